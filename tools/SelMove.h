// The rectangle selection: drag a rectangle over a layer, lift its cells as a floating block, move
// it with the mouse or the arrow keys, resize the rectangle by eight handles, switch between moving
// (the source is cleared) and copying (the source stays), and drop it into the layer as one
// undoable action.
#pragma once

#include "tools/MoveTool.h"

class CSelMove : public CMoveTool
{
public:
    // Hit codes of HitTestHandle, kept in m_nActiveHandle.
    static constexpr int kHitOutside = 1;     // outside the block, or no floating block
    static constexpr int kHitInside = 2;      // inside the block
    static constexpr int kHitTopLeft = 4;     // the handles, clockwise from the top-left corner
    static constexpr int kHitTop = 5;
    static constexpr int kHitTopRight = 6;
    static constexpr int kHitRight = 7;
    static constexpr int kHitBottomRight = 8;
    static constexpr int kHitBottom = 9;
    static constexpr int kHitBottomLeft = 10;
    static constexpr int kHitLeft = 11;

    CSelMove() = default;

    // A new selection tool in its starting state; nothing of this one's state goes over.
    std::unique_ptr<CMoveTool> Clone() const override;
    // Drops the selection, the block and every drag; back to copy mode. The layer is untouched.
    int Reset() override;
    // The block at its place (the source cleared in move mode), on the visible cells.
    void DrawPreview(CCellLayer& overlay) override;
    // The same into the layer: the source cleared in move mode, then the block placed without its
    // unmarked colours. Only cells of layer are written.
    void Apply(CCellLayer& layer) override;
    // Draws the rectangle while selecting, resizes while a handle is held, moves the block while
    // dragging (press to press: the button is not looked at).
    void OnMouseMove(IToolView* view, UINT flags, int col, int row) override;
    // Ends a resize, or starts a rectangle, a resize, a drag, or drops the dragged block.
    void OnLButtonDown(IToolView* view, UINT flags, int col, int row) override;
    // Ends the rectangle: its cells are lifted (move mode).
    void OnLButtonUp(IToolView* view, UINT flags, int col, int row) override;
    // Cancels everything (Reset).
    void OnRButtonDown(IToolView* view, UINT flags, int col, int row) override;
    // The marquee around the block and, before it was moved, the eight handles.
    void DrawFrame(QPainter& painter, int cellSize) override;
    // The ToolCursor of a hit code (kToolCursorDefault for codes without one).
    int SetHandleCursor(int hit) override;
    // The hit code of cell (col, row): kHitOutside without a block, else a handle, else inside
    // (one column and one row beyond the block count as inside), else outside.
    int HitTestHandle(int col, int row, int hasBlock) override;
    // A press there drops the moved block (the view commits first).
    bool IsClickOutside(int col, int row, IToolView* view) override;
    // Enter, Shift, Escape, Ctrl+Break and the arrows while there is a selection.
    bool WantsKey(const ToolKeyMessage& msg) override;
    // Enter: ready when the block was moved; Shift: copy mode; arrows: move the block one cell.
    int OnKey(const ToolKeyMessage& msg, IToolView* view) override;
    // In copy mode or while dragging (the erase command then removes the block).
    bool HasFloatingBlock() const override;
    // The block's rectangle where it is now (the selection moved by the drag).
    RECT* GetSelRect(RECT* out) const override;

    // Selects the whole pattern of the view and lifts it (move mode). The view binds the tool to
    // its layer first.
    void SelectAll(IToolView* view);
    // Lifts the block again from the target layer at the current corners.
    void RecaptureBlock();
    // The copy switch: copy mode on or off.
    void ToggleKeepSource() { m_bKeepSource = m_bKeepSource ? 0 : 1; }

    int m_bKeepSource = 1;   // 1 copy: the source stays; 0 move: the source is cleared
    int m_nHandleIndex = 0;  // handle found by the last search: 1 top-left, 2 bottom-left, 3
                             // bottom-right, 4 top-right, 5 left, 6 bottom, 7 right, 8 top; 0 none
    int m_nActiveHandle = 0; // hit code of the last press
    BYTE m_bResizing = 0;    // a handle is held, or was and the block is not lifted again yet

private:
    bool Moved() const { return m_bFlagA != 0; }
    bool Selecting() const { return m_bFlagB != 0; }
    bool HasBlock() const { return HasSelection() && m_hBlock.IsValid(); }
    // The selection's cells, normalised, where the block was lifted.
    RECT SourceRect() const;
    // The selection shifted by the drag offset m_ptCur - m_ptStart.
    RECT MovedRect() const;
    // The size of the layer the block belongs to (the target's, else the pattern's); 0 × 0 when
    // not known.
    SIZE LayerSize() const;
    // The block would keep at least one cell on the layer with the drag point at cur.
    bool KeepsCellOnLayer(POINT cur) const;
    // The handle at (col, row) with the cell size's tolerance: its hit code, 0 for none.
    int FindHandle(int col, int row);
    // Moves the edges of the handle code to p.
    void ResizeByHandle(int code, POINT p);
    // The selection's cells lifted from the target; cells beyond the layer are empty.
    CFloatingBlock CaptureInLayer();
    // The picture of Apply and DrawPreview: the source cleared in move mode, then the block placed
    // with its filters; every cell moved by shift (the preview's visible cells).
    void DrawBlock(CCellLayer& layer, POINT shift);
    // Clears the source rectangle as DrawSelection does (marked colours, or all, become the key
    // colour; the others keep the block's colour).
    void ClearSource(CCellLayer& layer, const RECT& source) const;
    void DrawHandles(QPainter& painter, int cellSize) const;
};
