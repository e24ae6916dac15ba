// The colour bar: the legend of the bound pattern view as a row of numbered colour cells (grouped
// by colour feed in the main layer), the foreground and background swatches with the reset and
// swap glyphs, and red marks under the colours the layer uses. A left click picks the
// foreground, a right click the background; typing a cell's number picks the foreground while
// the bar has the focus. The main window docks it and binds it to the active view.
#pragma once

#include "document/ColourBarLayout.h"
#include "document/ColourLegend.h"

#include <QElapsedTimer>
#include <QImage>
#include <QList>
#include <QPointer>
#include <QScrollArea>
#include <QWidget>

class CDrawView;
class QPushButton;

class CColorBar : public QWidget
{
    Q_OBJECT
public:
    explicit CColorBar(QWidget* parent = nullptr);

    // Binds the view (null unbinds) and lays out its cells; the hand-over button shows for the
    // heel-jacquard layer of the machine types that have one.
    void SetActiveView(CDrawView* view);
    CDrawView* ActiveView() const { return m_pView; }
    // Lays out the cells of the bound view's legend again.
    void RebuildCells();
    // Reloads the colour-slot names of the current machine type; returns their count.
    int ReloadSlotNames();
    // The cell holding a point (bar client coordinates), -1 when none.
    int HitTestCell(QPoint point) const;
    // The settings take the colour, the bound view its legend position, the active tool the
    // settings; the bar is repainted.
    bool SetForegroundColour(COLORREF colour);
    bool SetBackgroundColour(COLORREF colour);
    // The layers may have changed: the colours they use are read again at the next paint.
    void OnLayersChanged();

    const QList<tagColorCell>& Cells() const { return m_layout.cells; }
    const std::vector<unsigned>& Separators() const { return m_layout.separators; }
    QRect HighlightRect() const;
    // The colours the bound view's layer uses, as the red marks show them.
    const QList<COLORREF>& UsedColours();
    QPushButton* HandOverButton() const { return m_pHandOver; }
    // The hand-over button's command: the bound heel-jacquard layer goes to the heel editor, and
    // what it applies comes back as a floating block.
    void OnEditHeelJacquard();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    IInputView* Bound() const;
    void PaintSwatch(QPainter& painter, const RECT& rect, COLORREF colour) const;
    void RetranslateButton();

    QPointer<CDrawView> m_pView;
    QStringList m_slotNames;
    colourbar::Layout m_layout;
    QImage m_frame;     // the cell frame, 24 × 24
    QImage m_separator; // the group separator, 2 × 78
    QImage m_glyphs;    // reset glyph at x 0, swap glyph at x 11, 11 × 11 each
    QPushButton* m_pHandOver = nullptr;
    colourbar::CDigitKeys m_digits;
    QElapsedTimer m_clock;
    QList<COLORREF> m_used;
    CUsedColourCache m_usedCache;
    bool m_bUsedStale = true;
    const IInputView* m_pUsedFor = nullptr;
};

// The bar where it is docked: a pane narrower than the bar scrolls it sideways, so that every
// cell stays within reach, and grows by the scroll bar's height while the scroll bar shows.
class CColorBarScroller : public QScrollArea
{
    Q_OBJECT
public:
    explicit CColorBarScroller(CColorBar* bar, QWidget* parent = nullptr);

    CColorBar* Bar() const { return m_pBar; }
    // The bar is wider than the pane: the scroll bar shows.
    bool Scrolls() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    CColorBar* m_pBar;
    bool m_bScrolled = false;
};
