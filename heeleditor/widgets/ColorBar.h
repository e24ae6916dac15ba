// The heel editor's colour bar: a docked strip with the foreground and background swatches, a reset
// and a swap button and the ten colour cells. Left click picks the foreground, right click the
// background; every change is announced to the main frame by colourChosen.
#pragma once

#include "heeleditor/ColorBarModel.h"

#include <QDockWidget>
#include <QPixmap>
#include <QPointer>

namespace kelvary {

// The painted part of the bar: swatches, buttons and cells.
class CColorBarStrip : public QWidget
{
    Q_OBJECT
public:
    explicit CColorBarStrip(CColorBarModel& model, QWidget* parent = nullptr);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // The view the bar draws for; the swatches and cells are painted only while one is bound.
    void Bind(QWidget* view) { m_pView = view; update(); }
    bool IsBound() const { return !m_pView.isNull(); }

signals:
    // A colour the bar now holds: which 0 foreground, 1 background.
    void colourChosen(int which, quint32 color);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void Announce(const std::vector<ColourChange>& changes);
    void HoverAt(POINT point);

    CColorBarModel& m_model;
    QPointer<QWidget> m_pView;
    QPixmap m_icons;
};

class CColorBar : public QDockWidget
{
    Q_OBJECT
public:
    // Takes the colours of the drawing settings.
    explicit CColorBar(const QString& caption, QWidget* parent = nullptr);

    // Binds the bar to the view and rebuilds its ten cells (the view's initial update).
    void BindView(QWidget* view);
    // Store a colour that differs from the current one and announce it.
    void SetForeground(COLORREF color);
    void SetBackground(COLORREF color);

    const CColorBarModel& Model() const { return m_model; }
    CColorBarStrip* Strip() const { return m_pStrip; }

signals:
    // Relayed from the strip.
    void colourChosen(int which, quint32 color);

private:
    CColorBarModel m_model;
    CColorBarStrip* m_pStrip = nullptr;
};

} // namespace kelvary
