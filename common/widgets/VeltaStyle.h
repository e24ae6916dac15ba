// The program's visual style: flat greys (dialogs RGB 188, bars RGB 204, panes RGB 231) with
// push buttons, group-box captions, pane captions, tabs and grid headers drawn from the program's
// own PNG images. The main frame makes it the application's style at start-up
// (QApplication::setStyle(new CVeltaStyle)), so every window takes its look from it.
//
// A few looks depend on what a widget is for; the widgets say so with SetPaneId (the docking
// panes whose caption or toolbars look different) and SetVeltaRole.
#pragma once

#include "platform/WinTypes.h"

#include <QHash>
#include <QImage>
#include <QProxyStyle>

// Pane ids the style knows.
constexpr int kColourBarPaneId = 32804;   // caption: a frame only
constexpr int kToolBoxPaneId = 32805;
constexpr int kToolOptionsPaneId = 32806; // its toolbars keep the plain separators

// Marks a docking pane (or any widget) with its id; the style reads it from the nearest marked
// ancestor.
void SetPaneId(QWidget* pane, int id);
// The id of widget or of its nearest marked ancestor; 0 when there is none.
int GetPaneId(const QWidget* widget);

enum class VeltaRole
{
    None,
    TasksPane,        // a tasks-pane-like bar (the tool box): flat RGB 231 background
    ToolBoxButton,    // a tool-box button: image 352 while checked, nothing otherwise
    SecondKindButton, // a push button drawn whole from image 378 with dark text
};
void SetVeltaRole(QWidget* widget, VeltaRole role);
VeltaRole GetVeltaRole(const QWidget* widget);

class CVeltaStyle : public QProxyStyle
{
    Q_OBJECT
public:
    CVeltaStyle();
    ~CVeltaStyle() override;

    // The style's picture of that resource id; a null image when the resource is missing (the
    // element it draws is then left out).
    const QImage& GetImage(UINT id) const;

    // The palette of the style: window and button faces RGB 188, dark text.
    static QPalette MakePalette(const QPalette& base);

    QPalette standardPalette() const override;
    void polish(QPalette& palette) override;
    void polish(QWidget* widget) override;
    void unpolish(QWidget* widget) override;
    using QProxyStyle::polish;
    using QProxyStyle::unpolish;

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget = nullptr) const override;
    QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl sub,
                         const QWidget* widget = nullptr) const override;
    int pixelMetric(PixelMetric metric, const QStyleOption* option = nullptr,
                    const QWidget* widget = nullptr) const override;

protected:
    // Paints the tab-row background behind tab bars.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void DrawImage(QPainter* painter, const QRect& target, UINT id, const QRect& source = QRect()) const;
    bool DrawPushButtonBevel(const QStyleOption* option, QPainter* painter, const QWidget* widget) const;
    bool DrawPushButtonLabel(const QStyleOption* option, QPainter* painter, const QWidget* widget) const;
    bool DrawDockTitle(const QStyleOption* option, QPainter* painter, const QWidget* widget) const;
    bool DrawTabShape(const QStyleOption* option, QPainter* painter) const;
    bool DrawHeader(const QStyleOption* option, QPainter* painter) const;
    bool DrawGroupBox(const QStyleOptionComplex* option, QPainter* painter, const QWidget* widget) const;
    bool DrawToolButtonPanel(const QStyleOption* option, QPainter* painter, const QWidget* widget) const;
    bool DrawSeparator(const QStyleOption* option, QPainter* painter, const QWidget* widget) const;
    void PaintTabRow(QWidget* widget) const;

    QHash<UINT, QImage> m_images;
};
