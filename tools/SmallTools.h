// The tools with little drawing of their own: the colour picker (the view picks the colour), the
// picture placing tool, the resize tool, the clear tool and the clipboard block.
#pragma once

#include "tools/MoveTool.h"

// The colour picker: the view reads the clicked cell's colour itself, so the tool does nothing
// with the mouse and draws nothing.
class CPickMove : public CMoveTool
{
public:
    CPickMove() = default;

    std::unique_ptr<CMoveTool> Clone() const override;
    void OnMouseMove(IToolView* view, UINT flags, int col, int row) override;
    // No capture is taken: the press only picks a colour.
    void OnLButtonDown(IToolView* view, UINT flags, int col, int row) override;
    void OnLButtonUp(IToolView* view, UINT flags, int col, int row) override;
};

// Places a picture given as cells: its bottom-left cell lands on the cell the mouse is over, and
// the first click places it.
class CLoadImg : public CMoveTool
{
public:
    CLoadImg() = default;

    // A new tool without a picture.
    std::unique_ptr<CMoveTool> Clone() const override;
    // The picture at the mouse, on the visible cells, while it is shown.
    void DrawPreview(CCellLayer& overlay) override;
    // The picture at the cell of the click.
    void Apply(CCellLayer& layer) override;
    // The picture follows the mouse.
    void OnMouseMove(IToolView* view, UINT flags, int col, int row) override;
    // The first press places the picture (the tool is ready).
    void OnLButtonDown(IToolView* view, UINT flags, int col, int row) override;
    bool IsCanvasTool() const override { return false; }

    // The picture to place: a copy of picture, its size in cells; it is shown under the mouse
    // until it is placed.
    void SetPicture(const CCellLayer& picture);

    CCellLayer m_bmpPicture;  // the picture's cells; empty: nothing to place
    int m_nPictureWidth = 0;  // its size in cells
    int m_nPictureHeight = 0;

private:
    // The picture with its bottom-left cell at m_ptCur, every cell moved by shift, copied as it is.
    void DrawPicture(CCellLayer& layer, POINT shift) const;
};

// Resizes the pattern: every layer it is applied to is cropped or extended (new cells 0) or
// stretched to the new size. The control strip keeps its width. The resize command sets it up and
// commits it at once.
class CResize : public CMoveTool
{
public:
    static constexpr int kCrop = 0;    // cells kept from the top-left, new cells 0
    static constexpr int kStretch = 1; // the whole layer scaled, each cell taken from its nearest source cell

    CResize() = default;

    // The same resize (the undo history can apply it again).
    std::unique_ptr<CMoveTool> Clone() const override;
    // Rebuilds layer at the new size; the control strip (view kind 13) keeps its width.
    void Apply(CCellLayer& layer) override;
    void OnMouseMove(IToolView* view, UINT flags, int col, int row) override;
    bool IsDialogDriven() const override { return true; }
    bool IsCanvasTool() const override { return false; }

    int m_nResizeMode = kCrop; // kCrop or kStretch; any other mode changes nothing
    int m_nNewWidth = 0;       // cells
    int m_nNewHeight = 0;
};

// Clears the selection handed over from the selection tool: its cells become the key colour.
class CClear : public CMoveTool
{
public:
    CClear() = default;

    std::unique_ptr<CMoveTool> Clone() const override;
    // The selection's cells in layer become white (DrawSelection).
    void Apply(CCellLayer& layer) override;
    void OnMouseMove(IToolView* view, UINT flags, int col, int row) override;
};

// The clipboard block. After a cut it clears the cut region of the layer (state 0, committed at
// once); after a paste it holds the pasted block (state 2), which is dragged from a press inside
// it to the release or moved with the arrow keys, and placed where it lies by a click outside it
// or by Enter.
class CClipboardMove : public CMoveTool
{
public:
    static constexpr int kClearCut = 0; // clears the cut region
    static constexpr int kEmpty = 1;    // holds nothing (a new tool)
    static constexpr int kPasted = 2;   // holds a pasted block

    CClipboardMove() = default;

    // A new, empty clipboard tool.
    std::unique_ptr<CMoveTool> Clone() const override;
    // Drops the block, the selection and the drag; the state stays.
    int Reset() override;
    // The pasted block where it is now, on the visible cells.
    void DrawPreview(CCellLayer& overlay) override;
    // State 0: the cut region's cells of layer become 0; state 2: the block is placed without its
    // unmarked colours (and without white with bitmap transparency on); state 1: nothing.
    void Apply(CCellLayer& layer) override;
    // The dragged block follows the mouse.
    void OnMouseMove(IToolView* view, UINT flags, int col, int row) override;
    // State 2: picks the block up (inside) or places it where it lies (outside).
    void OnLButtonDown(IToolView* view, UINT flags, int col, int row) override;
    // Gives the capture back; a drag ends here, the block staying where it was dropped.
    void OnLButtonUp(IToolView* view, UINT flags, int col, int row) override;
    // Gives the capture back.
    void OnLButtonDblClk(IToolView* view, UINT flags, int col, int row) override;
    // State 2: drops the block (Reset).
    void OnRButtonDown(IToolView* view, UINT flags, int col, int row) override;
    // The marquee around the block.
    void DrawFrame(QPainter& painter, int cellSize) override;
    // Ctrl+Break, Enter, Escape and the arrows while a pasted block's selection exists.
    bool WantsKey(const ToolKeyMessage& msg) override;
    // Enter: ready when there is a block; arrows: the block moves one cell.
    int OnKey(const ToolKeyMessage& msg, IToolView* view) override;
    // The block's rectangle where it is now (the selection moved by the drag).
    RECT* GetSelRect(RECT* out) const override;
    bool IsDialogDriven() const override { return m_nPasteState == kClearCut; }
    bool IsCanvasTool() const override { return false; }

    // Sets the tool up for the cut: state 0, the layer the cut was made in, a copy of the cut
    // region, ready to be committed.
    void SetUpCut(const CCellLayer* layer, const CCellRegion& region);
    // Sets the tool up for the paste: state 2 with a copy of block, its top-left cell at
    // firstVisible (the view's first visible cell), shown.
    void SetUpPaste(const CFloatingBlock& block, POINT firstVisible);

    int m_nPasteState = kEmpty;

private:
    // The block at its place, every cell moved by shift; nothing outside state 2 or without a
    // block.
    void DrawPastedBlock(CCellLayer& layer, POINT shift);
};
