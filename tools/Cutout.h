// The two free-form selections: the cut-out (a lasso drawn with the button held, its closed outline
// the selection) and the magic wand (a click selects the 4-connected area of the clicked cell's
// colour). Both lift their area as a floating block whose cells outside the area are empty, let
// the designer drag it (press to press), and drop it into the layer as one undoable action; the
// cut-out moves the area (its source is cleared) unless Shift made it a copy, the wand always
// copies.
#pragma once

#include "tools/MoveTool.h"

#include <optional>
#include <span>
#include <vector>

// Routines both tools share.
namespace regionsel {

// The cells inside the closed outline through the points (even-odd rule; a cell belongs when its
// top-left corner lies inside, so the cells on the outline's right and bottom edges do not), as a
// mask of the outline's box whose top-left cell lies on layer cell *origin. Empty for fewer than
// three points or an outline without area.
CCellLayer PolygonMask(std::span<const POINT> points, POINT* origin);
// The same cells as a region; none when the outline encloses no cell.
std::optional<CCellRegion> BuildPolygonRegion(std::span<const POINT> points);
// The bounding box of the tool's region (right and bottom exclusive); all -1 without one.
RECT GetRegionBox(const CMoveTool& tool);
// Lifts the cells whose mask value is not 0 (the mask's top-left cell on layer cell origin) from
// the tool's target layer: the tool keeps them as its region (m_hSelRgn), its corners become the
// region's box (corners inclusive, the block exactly as large), and the block holds the region's
// cells, every other cell empty. The old block is dropped first; nothing more without a cell, a
// selection or a target.
void LiftRegionBlock(CMoveTool& tool, const CCellLayer& mask, POINT origin);
// The same for a region already found.
void LiftRegionBlock(CMoveTool& tool, CCellRegion region);

} // namespace regionsel

// The cut-out (lasso) selection.
class CCutout : public CMoveTool
{
public:
    CCutout() = default;

    // A new cut-out tool in its starting state.
    std::unique_ptr<CMoveTool> Clone() const override;
    // Drops the outline, the block and every drag; back to copy mode.
    int Reset() override;
    // The block at its place (the source cleared unless copying), on the visible cells.
    void DrawPreview(CCellLayer& overlay) override;
    // The same into layer: the source area cleared of its marked colours unless copying, then the
    // block placed without its unmarked colours. Uses only what the tool stored.
    void Apply(CCellLayer& layer) override;
    // Extends the outline while it is drawn, moves the grabbed vertex, or moves the dragged block.
    void OnMouseMove(IToolView* view, UINT flags, int col, int row) override;
    // Drops a dragged block, grabs a vertex, starts a drag inside the area, or starts an outline.
    void OnLButtonDown(IToolView* view, UINT flags, int col, int row) override;
    // Ends the outline or the vertex edit: the area is lifted (again).
    void OnLButtonUp(IToolView* view, UINT flags, int col, int row) override;
    // Finishes: the view commits.
    void OnLButtonDblClk(IToolView* view, UINT flags, int col, int row) override;
    // The vertex handles, from cell size 6 up while they are shown.
    void DrawFrame(QPainter& painter, int cellSize) override;
    // Enter, Shift, Escape, Ctrl+Break and the arrows while there is a selection.
    bool WantsKey(const ToolKeyMessage& msg) override;
    // Enter: ready after a key move; Shift: copy mode; arrows: move the area one cell.
    int OnKey(const ToolKeyMessage& msg, IToolView* view) override;
    // The area inside the outline where it is now; none for an outline enclosing nothing.
    std::optional<CCellRegion> GetSelRgn() const override;

    // Moves the outline, its area and the corners by (dx, dy). An empty outline clears the
    // corners and gives -1; otherwise 0.
    int OffsetPolygon(int dx, int dy);
    // A block on the mouse is dropped where it is now, as the next press would drop it.
    void EndDrag();
    // The lifted block is no longer where it was lifted: dragged, dropped elsewhere or moved by
    // the keys.
    bool IsMoved() const;
    // Draws the outline in the marker colour onto the visible cells (cell (0, 0) = layer cell
    // m_ptScroll), moved with the block while it is dragged, closed once the area is lifted.
    void DrawPolygon(CCellLayer& overlay) const;

    int m_bKeepSource = 1;          // 1: applying leaves the source area; 0: it is cleared first
    int m_bVertexEdit = 0;          // a vertex is held; the release lifts the area again
    int m_bVertexHit = 0;           // the current press hit a vertex handle
    int m_nVertex = -1;             // index of the held vertex
    int m_bShowVertexHandles = 0;   // the vertex handles are shown (until the first drag)
    std::vector<POINT> m_points;    // the outline in drawing order, implicitly closed
    std::vector<POINT> m_sourcePoints; // the outline where the area was lifted
    std::vector<RECT> m_vertexRects;   // pixel rectangles of the handles drawn last; empty when
                                       // none are shown
    std::optional<CCellRegion> m_sourceRgn; // the area where it was lifted (cleared by a move)

private:
    bool MovedByKeys() const { return m_bFlagA != 0; }
    bool Selecting() const { return m_bFlagB != 0; }
    // The vertex handles can be grabbed at the cell size: shown, not moved by keys, size >= 6.
    bool HandlesShown(int cellSize) const;
    // The handles' pixel rectangles at the cell size: one per outline point but the last.
    std::vector<RECT> VertexRects(int cellSize) const;
    // Lifts the area inside the outline and takes it as the source.
    void Lift();
    // The picture of Apply and DrawPreview, every cell moved by shift; the block moved by offset.
    void DrawCutout(CCellLayer& layer, POINT shift, POINT offset);
};

// The magic wand selection.
class CMagicWand : public CMoveTool
{
public:
    CMagicWand() = default;

    // A new wand in its starting state.
    std::unique_ptr<CMoveTool> Clone() const override;
    // Drops the area, the block and every drag.
    int Reset() override;
    // The block at its place, on the visible cells (the source always stays).
    void DrawPreview(CCellLayer& overlay) override;
    // The block placed into layer without its unmarked colours; uses only what the tool stored.
    void Apply(CCellLayer& layer) override;
    // Moves the dragged block.
    void OnMouseMove(IToolView* view, UINT flags, int col, int row) override;
    // Drops a dragged block, starts a drag inside the area, or starts a new pick.
    void OnLButtonDown(IToolView* view, UINT flags, int col, int row) override;
    // Ends a pick: the area is found and lifted.
    void OnLButtonUp(IToolView* view, UINT flags, int col, int row) override;
    // Finishes: the view commits.
    void OnLButtonDblClk(IToolView* view, UINT flags, int col, int row) override;
    // Enter, Escape, Ctrl+Break and the arrows while there is a selection.
    bool WantsKey(const ToolKeyMessage& msg) override;
    // Enter drops a dragged block and finishes; the arrows do nothing.
    int OnKey(const ToolKeyMessage& msg, IToolView* view) override;
    // The picked area where the block is now.
    std::optional<CCellRegion> GetSelRgn() const override;

    // Finds the 4-connected area of the colour of the cell m_ptStart in the target layer: a mask
    // of the layer's size, 1 for the area's cells (empty when there is none). The corners become
    // its bounding box (inclusive), all -1 without one. A pick finds its area once and lifts it;
    // it is never searched again.
    CCellLayer BuildRegion();
    // Draws the area's border cells in the marker colour onto the visible cells (cell (0, 0) =
    // layer cell m_ptScroll), moved with the block while it is dragged.
    void DrawOutline(CCellLayer& overlay) const;
    // A block on the mouse is dropped where it is now, as the next press would drop it.
    void EndDrag();
    // The lifted block is no longer where it was picked: dragged or dropped elsewhere.
    bool IsMoved() const;

    POINT m_ptSeed{-1, -1}; // where the area was picked, moved with the block
    std::optional<CCellRegion> m_sourceRgn; // the area where it was picked (stays when it moves)

private:
    bool Selecting() const { return m_bFlagB != 0; }
    // Moves the area and the corners by the drag offset and ends the drag.
    void Drop();
    // The picture of Apply and DrawPreview, every cell moved by shift; the block moved by offset.
    void DrawWand(CCellLayer& layer, POINT shift, POINT offset);
};
