// The block placement tool: puts a ready-made block (the selection of one view, transformed for
// another) into the layer of its own view as one undoable action. While it is current the block
// can still be moved: picked up and carried press to press, or nudged with the arrow keys.
#pragma once

#include "tools/MoveTool.h"

class CSync : public CMoveTool
{
public:
    CSync() = default;

    // The same block at the same place, with the same settings and state.
    std::unique_ptr<CMoveTool> Clone() const override;
    // Drops the block, the rectangle and the drag.
    int Reset() override;
    // The block where it is now, on the visible cells, while it is shown.
    void DrawPreview(CCellLayer& overlay) override;
    // The block placed in layer without its unmarked colours (and without white with bitmap
    // transparency on).
    void Apply(CCellLayer& layer) override;
    // The carried block follows the mouse.
    void OnMouseMove(IToolView* view, UINT flags, int col, int row) override;
    // Drops a carried block (applied), picks the block up (inside) or applies it where it is
    // (outside).
    void OnLButtonDown(IToolView* view, UINT flags, int col, int row) override;
    // Inside the rectangle: applied; outside: Reset.
    void OnLButtonDblClk(IToolView* view, UINT flags, int col, int row) override;
    // Cancels everything (Reset).
    void OnRButtonDown(IToolView* view, UINT flags, int col, int row) override;
    // Ctrl+Break, Enter, Escape and the arrows.
    bool WantsKey(const ToolKeyMessage& msg) override;
    // Enter: ready when there is a block; arrows: the rectangle moves one cell.
    int OnKey(const ToolKeyMessage& msg, IToolView* view) override;
    bool IsCanvasTool() const override { return false; }

private:
    // The normalised rectangle holds the cell (edges included).
    bool RectContains(int col, int row) const;
    // The block with its top-left cell at the rectangle's, moved by the carry and by shift.
    void DrawSyncBlock(CCellLayer& layer, POINT shift);
};
