// The heel editor's canvas view without its window: the working and base pictures, the cell
// mapping and zoom of a scrolled grid of cells, the current tool with the embedded selection, the
// routing of the mouse and the keys to the tool, the commit of finished actions into the
// document's undo list, the clipboard commands and the picture of the visible cells. The widget
// (heeleditor/widgets/DrawView.h) derives from it and supplies the window's side through the
// hooks; tests drive it directly.
#pragma once

#include "heeleditor/KelvaryDoc.h"
#include "heeleditor/MoveTool.h"
#include "heeleditor/SelMove.h"

#include <QImage>
#include <QPoint>
#include <QSize>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace kelvary {

// Zoom: cell sizes 1, 3, 4 .. 12 (2 is skipped).
inline constexpr int kMinCellSize = 1;
inline constexpr int kMaxCellSize = 12;
inline constexpr int kInitialCellSize = 6;
// Codes of the zoom message.
inline constexpr int kZoomIn = 2;
inline constexpr int kZoomOut = 0;
// Commands of the view.
inline constexpr UINT kIdZoomIn = 32851;
inline constexpr UINT kIdZoomOut = 32853;
inline constexpr UINT kIdEditCut = 57635;
inline constexpr UINT kIdEditCopy = 57634;
inline constexpr UINT kIdEditPaste = 57637;
// The line list naming the undo entries by tool type.
inline constexpr UINT kIdsToolNames = 104;

// The cell size after one zoom step in (1 -> 3, then +1 up to 12) or out (3 -> 1, then -1 down to 1).
int ZoomInCellSize(int cellSize);
int ZoomOutCellSize(int cellSize);
inline bool CanZoomIn(int cellSize) { return cellSize < kMaxCellSize; }
inline bool CanZoomOut(int cellSize) { return cellSize > kMinCellSize; }

// The scroll position on one axis that brings the cell (whose new pixel position is pixel) under
// the middle of the client: 0 near the start, the end near the end; 0 when the whole axis fits.
int ZoomScrollAxis(int pixel, int scrollSize, int clientSize);

// The cell under a client point: (client + scroll) / cell size, integer division.
POINT ClientToCell(QPoint client, QPoint scroll, int cellSize);

// The cell tip "(column,row)", 1-based; empty for a point outside the canvas.
QString CellTipText(POINT cell, int width, int height);

// Whether cut and copy are enabled: the selection is the current tool, a selection exists, and
// it is finished or, in the selection's settings, the mode is not 6 (repeat) and flag 4 (the
// repeat kind) is not 1, 2 or 3.
bool CutCopyEnabled(int toolType, bool hasSelection, bool finished, const SettingsBlock& selectionSettings);

// A Qt key event as the key message the tools take (virtual key, MK_SHIFT / MK_CONTROL); key 0
// for a key no tool knows.
ToolKeyMessage HeelKeyMessage(int qtKey, Qt::KeyboardModifiers modifiers, bool keyDown);

// The undo name of a committed tool: the item at its type in the tool-name line list.
QString UndoNameForTool(int type);

// What a cut, copy or paste hands to a fresh clipboard tool (type 22). The base fields (region,
// corners, finished and moved flags) are set on the tool by the view; the setup hook fills the
// clipboard tool's own members.
struct ClipboardToolRequest
{
    enum Mode
    {
        Cut = 0,
        Copy = 1,
        Paste = 2
    };
    Mode mode = Copy;
    // Cut: clear the region's cells when applied.
    bool clearSource = false;
    // The block to put on the clipboard, or the pasted picture (32-bit, one pixel per cell).
    QImage block;
};

// The clipboard and the clipboard tool as the view's commands use them. They are installed where
// those live (the clipboard unit); while a member is empty the commands that need it do nothing.
struct ViewClipboardHooks
{
    // The bitmap on the clipboard; a null image when there is none or it cannot be read.
    std::function<QImage()> clipboardBitmap;
    // Whether the clipboard offers a bitmap (the paste command's enabling).
    std::function<bool()> clipboardHasBitmap;
    // Fills a fresh clipboard tool for the request; false refuses it.
    std::function<bool(CMoveTool& tool, const ClipboardToolRequest& request)> setupTool;
};
ViewClipboardHooks& TheViewClipboardHooks();

class CDrawViewModel : public CHeelCanvas, public IDrawView
{
public:
    CDrawViewModel();
    ~CDrawViewModel() override;
    CDrawViewModel(const CDrawViewModel&) = delete;
    CDrawViewModel& operator=(const CDrawViewModel&) = delete;

    // Binds the view to the document and takes the canvas: size, cell size 6, both pictures from
    // cells (width x height bytes, unpadded; blank when null), then the tool of the frame.
    // A refused size leaves the view without pictures (it then shows only its background).
    bool InitialUpdate(CKelvaryDoc* doc, int width, int height, const BYTE* cells, qint64 available,
                       int frameToolType);
    // Lets go of the document (the view stays usable without one: nothing is committed).
    void DetachDocument();
    CKelvaryDoc* Document() const { return m_pDoc; }

    // --- tools
    // Creates the tool of the type as the current tool (the old one is destroyed). Type -1 keeps
    // the tool object but marks it as none; a type the editor does not know leaves no tool.
    void SelectTool(int type, bool destroyOld = true);
    // A fresh tool of the type (the editor's factory).
    virtual std::unique_ptr<CMoveTool> CreateTool(int type) const;
    // The tool box chose a type: it becomes the frame's type and the view's tool.
    void ChooseToolFromToolBox(int type);
    void SetFrameToolType(int type) { m_nFrameToolType = type; }
    int FrameToolType() const { return m_nFrameToolType; }
    // Makes a created tool the current one, as SelectTool does with the factory's tool.
    void InstallTool(std::unique_ptr<CMoveTool> tool, int type);
    int ToolType() const { return m_nToolType; }
    CMoveTool* Tool() const { return m_pTool.get(); }
    CSelMove& Selection() const { return *m_pSel; }
    // Replaces the embedded selection object (a selection prepared elsewhere).
    void ReplaceSelection(std::unique_ptr<CSelMove> selection);
    // Commits the current tool when it reports a finished action.
    void Commit();

    // --- mouse and keys, in client pixels; flags are MK_* of the message
    void OnMouseMove(UINT flags, QPoint client);
    void OnLButtonDown(UINT flags, QPoint client);
    void OnLButtonUp(UINT flags, QPoint client);
    void OnRButtonDown(UINT flags, QPoint client);
    void OnRButtonUp(UINT flags, QPoint client);
    void OnLButtonDblClk(UINT flags, QPoint client);
    // The mouse left the view: the cross-hair goes and the document forgets the tracking.
    void OnMouseLeave();
    // A key-down or key-up message; true when the tool handled it.
    bool OnKeyMessage(const ToolKeyMessage& msg);
    // A key-down that the window may take as a shortcut (Ctrl+Z, Ctrl+C ...) before the view
    // gets it as a key: the tool still hears of the key, so that the Ctrl held for it is taken
    // as the shortcut's modifier and its release draws nothing. Nothing else happens here.
    void OnShortcutKey(const ToolKeyMessage& msg);

    // --- zoom
    int CellSize() const { return m_nCellSize; }
    // The zoom message: cursorInside when the cursor lies in the view, code 2 in, 0 out. Keeps
    // the cell under the document's zoom anchor (taken at the scroll origin) at the anchor.
    // True when the cell size changed.
    bool OnZoomMessage(bool cursorInside, int code);
    // The zoom commands: the anchor becomes the client centre, then the zoom message follows.
    bool ZoomAboutCentre(bool zoomIn, bool cursorInside);
    bool CanZoomInNow() const { return CanZoomIn(m_nCellSize); }
    bool CanZoomOutNow() const { return CanZoomOut(m_nCellSize); }

    // --- clipboard commands
    bool CanCutOrCopy() const;
    bool CanPaste() const;
    // True when a clipboard tool was committed (cut, copy) or placed floating (paste).
    bool OnEditCut();
    bool OnEditCopy();
    bool OnEditPaste();
    bool PasteBitmap(const QImage& bitmap);

    // --- picture and document
    int CanvasWidth() const { return m_nCanvasWidth; }
    int CanvasHeight() const { return m_nCanvasHeight; }
    QSize ScrollSize() const { return QSize(m_nScrollWidth, m_nScrollHeight); }
    // A width x height copy of the working picture without row padding.
    std::vector<BYTE> WorkingPixels() const;
    QStringList UndoNames() const;
    QStringList RedoNames() const;
    // The cell tip for the last cell the mouse entered (empty outside the canvas).
    QString CurrentTip() const { return m_strTip; }
    // The first visible cell (scroll position / cell size).
    POINT FirstVisibleCell() const;

    // The picture of the client area: grey background, the visible cells with the tool's preview
    // scaled to the cell size, the grid above cell size 4, the tool's frame, and the cross-hair
    // through the cursor when it is in the view.
    QImage RenderClient() const;

    // --- IUndoView / CHeelCanvas
    void PictureReplayed() override;
    void SizeChanged() override;

    // --- IDrawView
    void SetMouseCapture() override;
    void ReleaseMouseCapture() override;
    bool HasMouseCapture() const override { return m_bCaptured; }
    int PatternWidth() const override { return m_nCanvasWidth; }
    int PatternHeight() const override { return m_nCanvasHeight; }
    POINT CursorCell() const override;
    void SendLButtonUp(POINT cell) override;

    // --- the window's side; the defaults keep the state in the model (tests, no window)
    virtual QPoint ScrollPos() const { return m_ptScroll; }
    virtual void SetScrollPos(QPoint scroll);
    virtual QSize ClientSize() const { return m_szClient; }
    void SetClientSize(QSize size) { m_szClient = size; }
    // Where the cursor is, in client pixels (the last mouse position by default).
    virtual QPoint CursorClientPos() const { return m_ptCursor; }
    // Moves the pointer to a client point; false when the platform cannot.
    virtual bool WarpCursor(QPoint client);
    virtual void Repaint() {}
    virtual void ScrollSizesChanged() {}
    virtual void ToolChanged() {}
    // The tool box should show the type as chosen (a cut or copy goes back to the selection).
    virtual void FrameToolRequested(int) {}
    // The undo list changed (the toolbar refreshes its undo and redo buttons).
    virtual void UndoListChanged() {}

    int m_nViewMode = -1;

protected:
    // The tool that gets the mouse: the embedded selection for type 1, else the current tool.
    CMoveTool* MouseTarget() const;
    void PrepareForMouse(CMoveTool& tool) const;
    void PressTool(CMoveTool& tool, UINT flags, POINT cell, bool rightButton);
    void MouseMoveAtCell(UINT flags, POINT cell, QPoint client);
    void LButtonUpAtCell(UINT flags, POINT cell);
    void LButtonDblClkAtCell(UINT flags, POINT cell);
    void UpdateScrollSizes();
    bool MakeClipboardTool(ClipboardToolRequest::Mode mode);
    QPoint CellToClient(POINT cell) const;

    CKelvaryDoc* m_pDoc = nullptr;
    int m_nCanvasWidth = 0;
    int m_nCanvasHeight = 0;
    int m_nScrollWidth = 0;
    int m_nScrollHeight = 0;
    int m_nCellSize = 1;
    int m_nToolType = kToolNone;
    int m_nFrameToolType = kToolMoveMove;
    // The selection object's type once the selection has been chosen, else -1.
    int m_nSelectionSource = -1;
    std::unique_ptr<CMoveTool> m_pTool;
    std::unique_ptr<CSelMove> m_pSel;
    POINT m_ptLastTip{-1, -1};
    QString m_strTip;
    bool m_bCaptured = false;
    QPoint m_ptScroll;
    QSize m_szClient{400, 300};
    QPoint m_ptCursor{-1, -1};
    bool m_bMouseInside = false;
};

} // namespace kelvary
