// How a pattern view passes the mouse, the keys and the wheel on: mouse and key messages go in
// cell coordinates to the document's current tool, a finished action is committed through the
// undo history, the status texts follow the cell under the mouse, and the views of a document
// scroll and zoom together. Headless: the view widget hands its events to these functions through
// the IInputView interface it implements.
#pragma once

#include "document/ColourLegend.h"
#include "document/ViewLayers.h"
#include "tools/ToolInput.h"

#include <QPoint>
#include <QSize>
#include <QString>
#include <Qt>

#include <array>
#include <optional>
#include <vector>

class CMoveTool;
class CSockDoc;

// The command the view runs for a Delete key: erase the selection.
constexpr UINT ID_EDIT_CLEAR = 57632;

// A pattern view as input routing, scrolling and zooming see it. The document's views implement
// it; the document holds them as IDocumentView.
class IInputView : public IDocumentView, public IToolView
{
public:
    // The document (null while the view has none, or after it closed).
    virtual CSockDoc* Document() const = 0;
    // The view finished its initial update.
    virtual bool IsInitialised() const = 0;

    // Cell size 1..20; setting it makes pixel sizes and scroll ranges follow.
    virtual int CellSize() const = 0;
    virtual void SetCellSize(int cellSize) = 0;
    // The layer size in cells and in pixels (cells × cell size).
    virtual QSize LayerSize() const = 0;
    virtual QSize PixelSize() const = 0;
    // The scroll position; setting it stays within the scroll range and forwards nothing to the
    // other views.
    virtual QPoint ScrollPos() const = 0;
    virtual void SetScrollPos(QPoint position) = 0;
    // The client area (the part that shows the canvas).
    virtual QSize ClientSize() const = 0;
    // The scroll position the main window stored before a move or zoom.
    virtual QPoint ZoomScroll() const = 0;

    // The colour legend and the legend positions of the colours picked in this view.
    virtual const ColourLegend& Legend() const = 0;
    virtual int ForeLegendPos() const = 0;
    virtual int BackLegendPos() const = 0;
    virtual void SetLegendPos(bool foreground, int position) = 0;

    // The mouse cursor in client coordinates; puts the system cursor on a client point.
    virtual QPoint CursorPos() const = 0;
    virtual void MoveCursorTo(QPoint /*client*/) {}
    // Control strip: the client size of the pattern pane's active view (none without one).
    virtual std::optional<QSize> PatternPaneClient() const { return std::nullopt; }

    // The view becomes the active view of its window (focus follows the mouse).
    virtual void Activate() {}
    // Repaints at once, together with the partner view (strip and active pattern view) while
    // the mouse is over a view.
    virtual void RepaintWithPartner() { Invalidate(); }
    // Shows a string of the string table in an OK message box.
    virtual void ShowStringMessage(UINT /*stringId*/) {}

    // Commands and partners of the view that other parts provide; silent until they exist.
    virtual void ShowContextMenu(QPoint /*client*/) {}
    virtual void RunDeleteCommand() {}
    // The text tool's edit box on screen is emptied (the routing then empties the text itself).
    virtual void EndTextEdit() {}
    // The clipboard's picture for a flood fill, after the clipboard checks; false when there is
    // none or it fails them (the fill does not start).
    virtual bool TakeClipboardFillPicture(CCellLayer& /*picture*/) { return false; }
    // The floating block's colours are read again into the document's colour flags.
    virtual void RefreshFloatingColours() {}

    // The canvas point where a pan with the move tool started.
    QPoint m_ptHandAnchor;
};

// The view of a kind of the document as an input view; null when there is none.
IInputView* InputViewOf(const CSockDoc& doc, int kind);

namespace viewinput {

// --- cells and texts

// The cell under a client point: (point + scroll position) / cell size.
POINT ClientToCell(const IInputView& view, QPoint point);
// The colour of a cell of the view's working layer, CLR_INVALID outside it.
COLORREF GetCellColour(const IInputView& view, int col, int row);
// The text of a cell: its colour's legend name (string 590 when the colour is not in the
// legend), for the control strip the strip cell's text; empty outside the layer.
QString GetCellText(const IInputView& view, int col, int row);
// Status pane 2: "w x h" of the tool's selection, or of its drag for the line and shape tools;
// empty for 0 × 0.
QString SelectionSizeText(const CMoveTool& tool);

// --- mouse

void OnLButtonDown(IInputView& view, UINT flags, QPoint point);
void OnMouseMove(IInputView& view, UINT flags, QPoint point);
void OnLButtonUp(IInputView& view, UINT flags, QPoint point);
void OnLButtonDblClk(IInputView& view, UINT flags, QPoint point);
void OnRButtonDown(IInputView& view, UINT flags, QPoint point);
void OnRButtonUp(IInputView& view, UINT flags, QPoint point);
// The mouse left the view.
void OnMouseLeave(IInputView& view);

enum class ViewCursor
{
    Default,   // not over a view with a document and a tool
    Arrow,     // the current tool works here
    Forbidden, // it does not
};
ViewCursor CursorFor(const IInputView& view);

// A drag cut short (the window lost the mouse: a context menu, the focus, the view hidden): while
// the view holds the mouse capture, the tool's operation is cancelled as Escape cancels it and
// the capture is given back. Nothing without the capture.
void CancelToolDrag(IInputView& view);

// Commits the current tool's finished action (nothing while it is not ready); true when one
// was committed.
// The status bar's cell pane and information text for a cell of the view, or for the cell under
// the cursor (nothing when the cursor is not over the view).
void UpdateCellStatus(IInputView& view, POINT cell);
void UpdateCellStatus(IInputView& view);
bool CommitToolAction(IInputView& view);

// The settings take the colours at the view's picked legend positions (CLR_INVALID for a
// position outside the legend) and the document's current tool takes the settings. A view
// without a legend (the control strip) leaves the colours as they are.
void TakeLegendColours(IInputView& view);

// The view whose colours the colour bar offers while the designer works in view: the view of the
// layer the strokes go to (the document's first draw target), so that whatever is picked there is
// a colour of that layer; view itself when the target has no view ready. The control strip, which
// has no colours of its own and never becomes a target, offers those of the main window's active
// pattern view of the document. Null for null.
IInputView* ColourBarView(IInputView* view);

// --- keys

// A key of Qt as the tools see it (virtual key and modifiers).
ToolKeyMessage KeyMessageFromQt(int key, Qt::KeyboardModifiers modifiers, bool keyDown = true);
// The view takes the key before the window's shortcuts: Escape, Ctrl+Break, Enter and Delete,
// and the keys the current tool wants.
bool TakesKeyFirst(const IInputView& view, const ToolKeyMessage& message);
// A key-down: the tool's key path, then Delete runs the delete command. True when the key was
// used up.
bool OnKeyDown(IInputView& view, const ToolKeyMessage& message);
// The pen and the multiple copy move the cursor one cell with an arrow key: the pointer goes
// there when the point lies in the view, and the tool hears of the move at once (also where the
// pointer cannot be moved, and with its block shown when the point lies outside the view).
void MoveCursorByArrowKey(IInputView& view, const ToolKeyMessage& message);

// --- scrolling and zooming

// Whether a view of kind to follows a scroll of a view of kind from: horizontally the thirteen
// pattern views among themselves, vertically every view.
bool SharesScroll(int fromKind, int toKind, bool horizontal);

// Forwards a scroll that the user made in one view to the views that share it; guarded so that
// a forwarded scroll is never forwarded again.
class CScrollSync
{
public:
    void AddView(IInputView* view);
    void RemoveView(IInputView* view);
    // The user scrolled from to value in one direction.
    void OnUserScroll(IInputView& from, bool horizontal, int value);
    bool IsForwarding() const { return m_nGuard != -1; }

private:
    std::vector<IInputView*> m_views;
    int m_nGuard = -1;
};

// The mouse wheel over the view (delta > 0 away from the user; shift: sideways).
void OnMouseWheel(IInputView& view, int delta, bool shift);
// The document's zoom anchor becomes the cursor position, each coordinate cut to the pixel size
// minus one.
void RecordCursorAnchor(IInputView& view);
// The zoom commands: enabled while the cell size can grow (in) or shrink; they record the
// anchor and let the main window zoom every view of the window.
bool CanZoom(const IInputView& view, bool in);
void ZoomCommand(IInputView& view, bool in);
// One move or zoom code of the main window; flag: the view is the active one under the cursor.
void OnMoveZoom(IInputView& view, int code, bool flag);

// While a drag nears the edge: one cell further, for the views that share the scroll.
void AutoScroll(IInputView& view, QPoint point);

} // namespace viewinput
