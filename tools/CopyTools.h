// The tools that copy a block of a layer without cutting it: multiple copy (a copy hangs at the
// mouse and every click stamps it), select copy (a press-drag-release lays a series of copies, in
// a line or as a tiled array) and the mirror (the left half of the selection, or of the layer,
// drawn onto its right half, unchanged or flipped). After every commit the document goes on with
// a clone of the tool, so the designer can keep stamping with the same block.
#pragma once

#include "tools/MoveTool.h"

#include <vector>

// A series of block copies: top-left cells start + i * step for i = 0 .. count - 1.
struct CopySeries
{
    POINT start{0, 0};
    POINT step{0, 0};
    int count = 0;

    // Every top-left cell of the series, in order.
    std::vector<POINT> Positions() const;
};

// What the two copy tools share: drawing the rectangle to copy, the copy following the mouse,
// the right button clearing everything, the hand-over of a selection, and the dotted frame.
class CBlockCopyTool : public CMoveTool
{
public:
    // Selecting: the second corner follows the mouse; a hanging copy: the copy follows it.
    void OnMouseMove(IToolView* view, UINT flags, int col, int row) override;
    // Clears the block, the selection and every drag point.
    void OnRButtonDown(IToolView* view, UINT flags, int col, int row) override;
    // Takes the selection's cells as the block, which then hangs at the selection's place. Cells of
    // the rectangle beyond the layer are not part of the block.
    void SetSelection(const CCellLayer* layer, int x1, int y1, int x2, int y2) override;

    int m_bSelecting = 0; // the rectangle is being drawn

protected:
    CBlockCopyTool();
    // A press with no block: the rectangle to copy starts at c.
    void StartRectangle(POINT c);
    // The release that ends the rectangle: the selection is cut to the pattern of view, its cells
    // become the block, and the corners and drag points are put in order, so that the copy first
    // hangs with its top-left at the far corner of the selection.
    void FinishRectangle(IToolView* view);
    // The block once with its top-left at m_ptCur + shift (the preview shifts by the scroll).
    void DrawSingleCopy(CCellLayer& layer, POINT shift);
    // The filter for placing the block: unmarked colours, empty cells and, with bitmap
    // transparency, the key colour left out.
    raster::CopyFilter PlacingFilter();
    // The state the clones take over (the block included).
    void CopyStateTo(CBlockCopyTool& to) const;
    // The dotted blue rectangle through the centres of the corner cells of r (corners inclusive).
    static void DrawDottedFrame(QPainter& painter, int cellSize, const RECT& r);
};

// Multiple copy: select a rectangle, then every press stamps the hanging copy at the mouse.
class CMultipleCopy : public CBlockCopyTool
{
public:
    CMultipleCopy() = default;

    // A new tool holding the block and the selection; a clone never takes over the ready flag,
    // so a click is committed once.
    std::unique_ptr<CMoveTool> Clone() const override;
    // The hanging copy on the visible cells.
    void DrawPreview(CCellLayer& overlay) override;
    // The copy stamped into the layer at m_ptCur.
    void Apply(CCellLayer& layer) override;
    // With a block: the copy is stamped here (ready). Otherwise a rectangle starts.
    void OnLButtonDown(IToolView* view, UINT flags, int col, int row) override;
    // Ends the rectangle (the block is taken).
    void OnLButtonUp(IToolView* view, UINT flags, int col, int row) override;
    // The rectangle, moved along with the hanging copy.
    void DrawFrame(QPainter& painter, int cellSize) override;
    // Ctrl+Break, Enter, Escape and the arrows.
    bool WantsKey(const ToolKeyMessage& msg) override;
    // Escape and Ctrl+Break cancel, Enter stamps the copy at the mouse, the arrows move the mouse
    // one cell.
    int OnKey(const ToolKeyMessage& msg, IToolView* view) override;
};

// Select copy: select a rectangle, then a press-drag-release lays a series of copies from the
// press to the release, in a line (copy mode 0) or as an array (copy mode 1).
class CSelectCopy : public CBlockCopyTool
{
public:
    CSelectCopy() = default;

    // A new tool holding the block and the selection, with no series.
    std::unique_ptr<CMoveTool> Clone() const override;
    // The hanging copy, or the series being dragged, on the visible cells (copies wholly outside
    // them are skipped).
    void DrawPreview(CCellLayer& overlay) override;
    // The series into the layer.
    void Apply(CCellLayer& layer) override;
    // With a block: a series starts here (ready at the release). Otherwise a rectangle starts.
    void OnLButtonDown(IToolView* view, UINT flags, int col, int row) override;
    // Ends the rectangle, or ends the series at the release cell.
    void OnLButtonUp(IToolView* view, UINT flags, int col, int row) override;
    // Clears everything, the series included.
    void OnRButtonDown(IToolView* view, UINT flags, int col, int row) override;
    // The rectangle at the hanging copy (none while a series is dragged).
    void DrawFrame(QPainter& painter, int cellSize) override;
    // Ctrl+Break, Escape and the arrows.
    bool WantsKey(const ToolKeyMessage& msg) override;
    // Escape clears everything; other keys are not handled.
    int OnKey(const ToolKeyMessage& msg, IToolView* view) override;

    // The top-left cells of a linear series of width × height copies from start towards cur:
    // along the dominant direction one copy per block size, the other coordinate following the
    // angle; towards the right and down the last copy reaches cur, towards the left and up one
    // more copy is laid. No copies when cur is start.
    static CopySeries ComputeCopyPositions(POINT start, POINT cur, int width, int height);

    int m_bSeries = 0; // the current press started a series

private:
    // The picture of Apply and DrawPreview, every cell moved by shift.
    void DrawCopies(CCellLayer& layer, POINT shift);
    // Copies of the block tiled over the rectangle from start to cur, aligned at start.
    void DrawArrayCopies(CCellLayer& layer, POINT shift);
    // The block at every position of ComputeCopyPositions.
    void DrawLinearCopies(CCellLayer& layer, POINT shift);
};

// Mirror: the left half of the selection (or of the whole layer) is drawn onto its right half on
// a click, unchanged (mirror mode 0) or flipped left to right (mode 1); with an odd width the
// middle column keeps its cells.
class CMirrorV : public CMoveTool
{
public:
    CMirrorV();

    // A new mirror on the same selection, without a block: further clicks draw nothing until
    // the tool is chosen again.
    std::unique_ptr<CMoveTool> Clone() const override;
    // Drops the selection, the block and the pattern size. Returns 1.
    int Reset() override;
    // The mirrored half on the visible cells.
    void DrawPreview(CCellLayer& overlay) override;
    // The mirrored half into the layer.
    void Apply(CCellLayer& layer) override;
    // Nothing: the result does not depend on the mouse.
    void OnMouseMove(IToolView* view, UINT flags, int col, int row) override;
    // Every click finishes the action (ready); where it lands does not matter.
    void OnLButtonDown(IToolView* view, UINT flags, int col, int row) override;
    // The marquee around the selection and the axis in the middle of the pattern.
    void DrawFrame(QPainter& painter, int cellSize) override;
    bool IsCanvasTool() const override { return false; }
    bool KeepAfterCommit() const override { return true; }
    // The left half of the region's cells inside the rectangle (the whole layer for -1s) as the
    // block; cells outside the region are empty.
    void SetSelectionRgn(const CCellLayer* layer, CCellRegion region, int x1, int y1, int x2, int y2) override;
    // The left half of the rectangle (the whole layer for -1s) as the block. Nothing without a
    // layer.
    void SetSelection(const CCellLayer* layer, int x1, int y1, int x2, int y2) override;

private:
    // The picture of Apply and DrawPreview, every cell moved by shift.
    void DrawMirror(CCellLayer& layer, POINT shift);
};
