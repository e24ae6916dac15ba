// Combo box buttons of the toolbars: a combo box in a tall toolbar button with the button's
// caption drawn below it. CBCGPToolbarComboBoxButtonEx holds the option lists of the tool-options
// pane, with the combo in the lower half of the button; the font name and font size combos of the
// text tool sit 7 pixels below the button's top. Each is a widget for QToolBar::addWidget.
#pragma once

#include "common/widgets/ComboButtonLayout.h"
#include "platform/WinTypes.h"

#include <QString>
#include <QWidget>

class QComboBox;
class QFontComboBox;

class CBCGPToolbarComboBoxButtonEx : public QWidget
{
    Q_OBJECT
public:
    // A button of command id, width pixels wide, with a drop-down list (or an editable combo).
    CBCGPToolbarComboBoxButtonEx(UINT id, int width, bool editable = false, QWidget* parent = nullptr);
    ~CBCGPToolbarComboBoxButtonEx() override;

    UINT GetID() const { return m_nID; }
    QComboBox* GetComboBox() const { return m_pCombo; }

    // The caption, drawn below the combo while the button shows its text below (the toolbar's
    // text labels).
    void SetText(const QString& text);
    const QString& GetText() const { return m_strText; }
    void SetTextBelow(bool below);
    bool IsTextBelow() const { return m_bTextBelow; }

    // The button's width becomes width and the combo is placed again.
    void OnSize(int width);
    int GetWidth() const { return m_nWidth; }

    // The combo's rectangle in the button; empty while no combo is placed (a vertical toolbar).
    QRect GetComboRect() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    CBCGPToolbarComboBoxButtonEx(UINT id, int width, QComboBox* combo, ComboButtonTop top, QWidget* parent);

    // Places the combo by the button's rule (on every size change and orientation change).
    void OnMove();
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    bool event(QEvent* event) override;

private:
    bool IsHorizontal() const;
    bool ShowsCaption() const { return m_bTextBelow && !m_strText.isEmpty(); }
    void FollowToolbar();

    UINT m_nID;
    int m_nWidth;
    QComboBox* m_pCombo;
    ComboButtonTop m_top;
    QString m_strText;
    bool m_bTextBelow = false;
    bool m_bHighlighted = false;
    ComboButtonLayout m_layout;
};

// The text tool's font-name combo: the installed font families, the combo 7 pixels below the top.
class CBCGPToolbarFontComboEx : public CBCGPToolbarComboBoxButtonEx
{
    Q_OBJECT
public:
    CBCGPToolbarFontComboEx(UINT id, int width, QWidget* parent = nullptr);
    QFontComboBox* GetFontComboBox() const;
};

// The text tool's font-size combo: the point sizes of one font, the combo 7 pixels below the top.
class CBCGPToolbarFontSizeComboEx : public CBCGPToolbarComboBoxButtonEx
{
    Q_OBJECT
public:
    CBCGPToolbarFontSizeComboEx(UINT id, int width, QWidget* parent = nullptr);
    // Lists the sizes of family (the standard sizes for a scalable font), keeping the typed size.
    void RebuildFontSizes(const QString& family);
};
