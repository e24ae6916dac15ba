// The heel editor's canvas view: the heel picture as a scrolling, zoomable grid of cells that
// hands the mouse and the keys to the current drawing tool. What the view does lives in
// CDrawViewModel; this widget gives it a window (scroll bars, painting, cursors, the cell tip).
#pragma once

#include "heeleditor/DrawViewModel.h"

#include <QAbstractScrollArea>
#include <QCursor>

#include <deque>

namespace kelvary {

class CDrawView : public QAbstractScrollArea, public CDrawViewModel
{
    Q_OBJECT
public:
    explicit CDrawView(QWidget* parent = nullptr);
    ~CDrawView() override;

    // Binds the view to the document and loads the picture (width x height bytes, no row
    // padding), at cell size 6, with the frame's current tool.
    bool OnInitialUpdate(CKelvaryDoc* doc, int width, int height, const BYTE* cells, qint64 available,
                         int frameToolType);

    // The frame's zoom message: cursorInside when the cursor lies in the view.
    bool OnZoom(bool cursorInside, bool zoomIn) { return OnZoomMessage(cursorInside, zoomIn ? kZoomIn : kZoomOut); }
    // Whether the cursor lies inside the view's client area now.
    bool IsCursorInside() const;

    // The view's commands (zoom, cut, copy, paste): enabling and running.
    bool IsCommandEnabled(UINT id) const;
    bool RunCommand(UINT id);
    // The text of one of the view's commands.
    static QString CommandText(UINT id);

    // The cursor shown over the canvas for a tool type.
    static QCursor CursorForTool(int type);

    // --- the window's side of the model
    QPoint ScrollPos() const override;
    void SetScrollPos(QPoint scroll) override;
    QSize ClientSize() const override;
    bool WarpCursor(QPoint client) override;
    void Repaint() override;
    void ScrollSizesChanged() override;
    void ToolChanged() override;
    void FrameToolRequested(int type) override;
    void UndoListChanged() override;
    void SetMouseCapture() override;
    void ReleaseMouseCapture() override;

signals:
    // The tool box should show the type as chosen (after a cut or copy: the selection).
    void ToolBoxTypeRequested(int type);
    // The undo list changed: the toolbar refreshes its undo and redo buttons.
    void UndoListModified();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    bool event(QEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void ShowTip();
    // Gives the window system's grab back; the model's capture stays as the tool left it.
    void DropGrab();

    // The viewport is grabbed only while a button is held, so the window never stays deaf to the
    // mouse after the release, a lost focus or a hidden view.
    bool m_bGrabbed = false;
    Qt::MouseButtons m_heldButtons;
    QString m_strShownTip;
    // Pointer moves the view made itself, oldest first, whose echoes from the platform have not
    // come yet: an echo is not delivered twice. On a busy machine several arrow keys can come
    // before the first echo, and an echo may stand for several moves merged into one.
    std::deque<QPoint> m_pendingWarps;
};

} // namespace kelvary
