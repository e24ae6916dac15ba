// The cell view: one layer of the open pattern as a grid of square cells, zoomable and
// scrollable, handing the mouse, the keys and the wheel to the document's current tool. The
// canvas is virtual: the scroll ranges are the layer's pixel size, and a paint covers only what
// the viewport shows.
#pragma once

#include "common/WindowMessages.h"
#include "document/ColourLegend.h"
#include "document/ViewInput.h"
#include "document/ViewLayers.h"

#include <QAbstractScrollArea>
#include <QImage>
#include <QList>
#include <QPoint>

class CChildFrame;
class CSockDoc;
class QMenu;

// The view handles VIEWMSG_CATMAPPATTERN (the chain editor's part-row map changed): a view with a
// document repaints its part-row markers.
class CDrawView : public QAbstractScrollArea, public IInputView, public CMessageTarget
{
    Q_OBJECT
public:
    explicit CDrawView(int kind, QWidget* parent = nullptr);
    ~CDrawView() override;

    // The view enters the document at its kind, builds its legend, sizes itself and takes its
    // layer; nothing without a document.
    void OnInitialUpdate(CSockDoc* doc);
    // The document closes: the view lets go of it.
    void DetachDocument();
    // Scroll ranges (pixel sizes less the client area; the control strip reaches as far down as
    // the pattern pane's active view), pages of 10 cells, steps of one cell; then a repaint.
    void OnUpdate();
    // The legend is built again (machine, language or file type changed).
    void RebuildLegend();
    // One move or zoom code of the main window; flag: this is the active view under the cursor.
    void OnMoveZoom(int code, bool flag);
    void SetZoomScroll(QPoint scroll) { m_ptZoomScroll = scroll; }
    // The view is the active one of its window (shows the cell tip).
    void SetActive(bool active);

    // --- the layer
    COLORREF GetCellColour(int col, int row) const { return viewinput::GetCellColour(*this, col, row); }
    CCellLayer GetLayerBits() const { return m_layers.GetLayerBits(); }
    bool IsLayerBlank() const;
    int CollectLayerColours(QList<COLORREF>& found) const;
    // The working copy starts again from the base copy; true when that changed the layer's size.
    bool ResetWorkFromBase();
    QStringList GetUndoNames() const;
    QStringList GetRedoNames() const;

    // --- IDocumentView
    int Kind() const override { return m_nKind; }
    CViewLayers& Layers() override { return m_layers; }
    const CViewLayers& Layers() const override { return m_layers; }
    QString GetCellText(int x, int y) const override { return viewinput::GetCellText(*this, x, y); }
    void Invalidate() override;
    void UpdateLayerSize() override;
    bool ShowsLayer(int kind) const override;

    // --- IToolView
    void SetMouseCapture() override;
    void ReleaseMouseCapture() override;
    bool HasMouseCapture() const override { return m_bCaptured; }
    int PatternWidth() const override { return m_nLayerWidth; }
    int PatternHeight() const override { return m_nLayerHeight; }
    POINT CursorCell() const override { return viewinput::ClientToCell(*this, CursorPos()); }
    void MoveCursorByArrowKey(const ToolKeyMessage& message) override { viewinput::MoveCursorByArrowKey(*this, message); }
    void SetToolCursor(int shape) override;

    // --- IInputView
    CSockDoc* Document() const override { return m_pDoc; }
    bool IsInitialised() const override { return m_bInitialised != 0; }
    int CellSize() const override { return m_nCellSize; }
    void SetCellSize(int cellSize) override;
    QSize LayerSize() const override { return {m_nLayerWidth, m_nLayerHeight}; }
    QSize PixelSize() const override { return {m_nPixelWidth, m_nPixelHeight}; }
    QPoint ScrollPos() const override;
    void SetScrollPos(QPoint position) override;
    QSize ClientSize() const override;
    QPoint ZoomScroll() const override { return m_ptZoomScroll; }
    const ColourLegend& Legend() const override { return m_legend; }
    int ForeLegendPos() const override { return m_nForeLegendPos; }
    int BackLegendPos() const override { return m_nBackLegendPos; }
    void SetLegendPos(bool foreground, int position) override;
    QPoint CursorPos() const override;
    void MoveCursorTo(QPoint client) override;
    std::optional<QSize> PatternPaneClient() const override;
    void Activate() override;
    void RepaintWithPartner() override;
    void ShowStringMessage(UINT stringId) override;
    void RefreshFloatingColours() override;
    // The text tool's edit box of the window's tool options is emptied.
    void EndTextEdit() override;
    // The Delete key: the delete command of the block (nothing without a selection or a block).
    void RunDeleteCommand() override;
    // The flood fill's clipboard picture, after the clipboard checks.
    bool TakeClipboardFillPicture(CCellLayer& picture) override;
    // The context menu at a client point: the chosen command goes to the main window's command
    // path, for this view as the active one; nothing when none was chosen. Only with a document.
    void ShowContextMenu(QPoint client) override;

    // The context menu as the view fits it to the moment (the caller owns it; parent: its
    // parent widget). Each command's action holds its id as data.
    QMenu* CreateContextMenu(QWidget* parent);

    // The members of the view, as the other parts of the editor use them.
    int m_bActive = 0;
    int m_nMergeView = -1;
    int m_nLayerWidth = 0;
    int m_nLayerHeight = 0;
    int m_nPixelWidth = 0;
    int m_nPixelHeight = 0;
    int m_nCellSize = 1;
    int m_nKind = -1;
    CViewLayers m_layers;
    QPoint m_ptZoomScroll;
    int m_nForeLegendPos = 1;
    int m_nBackLegendPos = 0;
    BYTE m_bInitialised = 0;
    ColourLegend m_legend;

signals:
    // The user scrolled this view (a scroll-bar action, not a position set by the program).
    void UserScrolled(CDrawView* view, bool horizontal, int value);
    // The scroll range changed (the control strip follows the pattern pane's).
    void RangeChanged(CDrawView* view);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    // The kinds of the other layers the view paints with its own: the merged layer, the layer
    // drawn into (when the view is no draw target itself) and the strip's derived rubber column;
    // -1 where there is none.
    int MergedKind() const;
    int ShownDrawTargetKind() const;
    int DerivedRubberKind() const;
    CChildFrame* Frame() const;
    // The other view whose cross-hair moves with this one: the strip for a pattern view, the
    // pattern pane's active view for the strip.
    CDrawView* Partner() const;
    void UpdateCursorShape();
    UINT MouseFlags(const QMouseEvent& event) const;

    // Gives the window system's grab back (the tool's capture flag stays as the tool left it).
    void DropGrab();
    // The window lost the mouse or the keys: a drag in progress (a button held with the capture)
    // is cancelled as Escape cancels it; any capture and grab are given back.
    void LoseMouse();

    CSockDoc* m_pDoc = nullptr;
    // The capture the tools take and give back (IToolView). The window system's grab of the
    // viewport goes with it only while a button is held: it goes at the release of the last
    // button, whatever the tool does, so the window never stays deaf to the mouse.
    bool m_bCaptured = false;
    bool m_bGrabbed = false;
    Qt::MouseButtons m_heldButtons; // the buttons the last mouse event held
    int m_nToolCursor = 0; // the cursor the tool asked for (ToolCursor)
    QImage m_image; // the picture of the viewport, reused between paints
    int m_nWheelRest = 0;
};
