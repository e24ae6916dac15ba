// The block transforms: rotate a selected block by any angle about one of five pivots, flip it
// horizontally, vertically or both, and roll its cells inside its own rectangle with wrap-around.
// Each works on the block handed over by the selection tool, or on a rectangle it selects itself
// when it starts without one; the rotated and flipped blocks can be dragged and stamped again and
// again.
#pragma once

#include "tools/MoveTool.h"

#include <QFont>
#include <QPointF>
#include <QString>

#include <array>
#include <optional>

// The rotate tool. The angle follows the mouse while m_bRotating is set (manual rotation) or is set
// from the common angles; a press fixes it, the next press inside the turned block picks the block
// up (its top-left cell jumps to the mouse), and from then on every press stamps it (the document
// keeps a clone on the mouse). Enter, or a press outside the turned block, commits it.
//
// Geometry on cells: the pivot is a cell, and the block turns about that cell's centre, so a turn
// by a multiple of 90 degrees keeps the pivot cell where it is and moves every cell exactly.
class CRotate : public CMoveTool
{
public:
    CRotate();
    ~CRotate() override;

    // A rotate tool dragging a copy of the block at the same angle and cell, with the same settings
    // (the stamp that stays on the mouse after a commit); it has no selection, so it never clears
    // the source again.
    std::unique_ptr<CMoveTool> Clone() const override;
    // Drops the block, the selection and every drag; the angle back to 0; the angle follows the
    // mouse again when manual rotation is on.
    int Reset() override;
    // The transformed block on the visible cells (cell (0, 0) = layer cell m_ptScroll).
    void DrawPreview(CCellLayer& overlay) override;
    // The transformed block drawn into the layer.
    void Apply(CCellLayer& layer) override;
    // Selecting: the rectangle follows. Otherwise the angle follows the mouse while rotating, else
    // the dragged block does (the button is not looked at: the block stays on the mouse).
    void OnMouseMove(IToolView* view, UINT flags, int col, int row) override;
    // Starts a rectangle without a block; fixes the angle while rotating; picks the block up
    // when the press lies in its hit region.
    void OnLButtonDown(IToolView* view, UINT flags, int col, int row) override;
    // Ends the rectangle: its cells are lifted.
    void OnLButtonUp(IToolView* view, UINT flags, int col, int row) override;
    // Cancels everything (Reset).
    void OnRButtonDown(IToolView* view, UINT flags, int col, int row) override;
    // The turned dash-dot outline of the block and, while the angle is not yet dragged away and
    // manual rotation is on, the angle's sector and its label.
    void DrawFrame(QPainter& painter, int cellSize) override;
    // While dragging every press commits; else a press outside the turned hit region does.
    bool IsClickOutside(int col, int row, IToolView* view) override;
    // Key-downs of Ctrl+Break, Enter, Escape and the arrows (no selection needed).
    bool WantsKey(const ToolKeyMessage& msg) override;
    // Ctrl+Break and Escape reset; Enter makes the tool ready when it holds a block.
    int OnKey(const ToolKeyMessage& msg, IToolView* view) override;
    // A dragged block stays on the mouse after its commit.
    bool KeepAfterCommit() const override;

    // Draws the tool's transform of the block into layer, every cell moved by shift (the
    // preview's visible cells). The rotation here; the flip and the roll override it.
    virtual void DrawTransformed(CCellLayer& layer, POINT shift);

    // The block's rectangle (corners inclusive): from m_ptCur in the block's size while dragging,
    // else the normalised corners moved by the drag offset m_ptCur - m_ptStart.
    RECT BlockRect() const;
    // The pivot of r by the setting m_nPivot: 0 top-left, 1 top-right, 2 bottom-right, 3
    // bottom-left, anything else the centre (integer halves).
    POINT PivotPoint(const RECT& r) const;
    // The angle from the pivot of the block to the cell, clockwise from the right in degrees,
    // 0 <= a < 360; 0 when manual rotation is off.
    float AngleFromMouse(int col, int row) const;
    // The outline of the press region: every cell of the block (the normalised corners,
    // inclusive), moved by the drag offset and turned by m_fAngle about the block's pivot. None
    // without a selection.
    std::optional<std::array<QPointF, 4>> RotatedBlockRegion() const;
    // The cell's centre lies in that region (its edges included).
    bool IsInRotatedBlockRegion(int col, int row) const;
    // Clears the source, then draws the block turned by m_fAngle about pivot, its top-left cell at
    // (r.left, r.top), with the colour key and the unmarked colours left out (nearest cell: only
    // the block's own indices appear). r and pivot are already moved by shift.
    void DrawRotatedBlock(CCellLayer& layer, const RECT& r, POINT pivot, POINT shift);

    // The angle label of the frame: "+%.1f" of the angle, or "-%.1f" of 360 minus the angle above
    // 180 degrees.
    static QString AngleLabel(float angle);
    // The label's font: Times New Roman (a serif face where it is missing), 12 pixels, normal.
    static QFont AngleLabelFont();
    // The frame's colour (opaque, 0xAARRGGBB).
    static constexpr unsigned kFrameColor = 0xFF00A2E8;

    BYTE m_bRotating = 0; // mouse movement sets m_fAngle until the next press

protected:
    bool Moved() const { return m_bFlagA != 0; }
    bool Selecting() const { return m_bFlagB != 0; }
    // Erases the unmoved source of the block as DrawSelection does (marked colours, or every
    // colour when none is marked, become the key colour; only the region's cells of a region
    // selection), every cell moved by shift.
    void ClearSource(CCellLayer& layer, POINT shift);
    // The release of a rectangle the tool drew itself: the rectangle is cut to the pattern and
    // its cells are lifted as the new block.
    void EndSelecting(IToolView* view);
    // The pattern's size: the view's, else the tool's, else the target layer's.
    SIZE PatternSize(const IToolView* view) const;
};

// The flip tool: the block mirrored by the setting m_nFlip (bit 0 left to right, bit 1 top to
// bottom, both a half turn). Enter flips it in place; a press inside picks it up (its top-left
// cell jumps to the mouse) and every later press stamps it.
class CFlip : public CRotate
{
public:
    CFlip();

    // A flip tool dragging a copy of the block at the same cell, with the same settings; it has
    // no selection, so it never clears the source again.
    std::unique_ptr<CMoveTool> Clone() const override;
    // Drops the block, the selection and every drag.
    int Reset() override;
    // Selecting: the rectangle follows; dragging: the block follows.
    void OnMouseMove(IToolView* view, UINT flags, int col, int row) override;
    // Starts a rectangle without a block; drops the dragged block (ready); picks the block up when
    // the press lies on it.
    void OnLButtonDown(IToolView* view, UINT flags, int col, int row) override;
    // Ends the rectangle; a block that is not dragged is placed at the corners' top-left.
    void OnLButtonUp(IToolView* view, UINT flags, int col, int row) override;
    // The marquee around the block where it is drawn.
    void DrawFrame(QPainter& painter, int cellSize) override;
    // Never: a press outside the block does not commit (Enter or a drop press does).
    bool IsClickOutside(int col, int row, IToolView* view) override;
    // The block is drawn from the selection's top-left.
    void OnSelectionSet() override;
    // From m_ptCur in the block's size while dragging, else the corners moved by the drag offset.
    RECT* GetSelRect(RECT* out) const override;
    // Clears the source, then draws the mirrored block with its top-left cell at m_ptCur.
    void DrawTransformed(CCellLayer& layer, POINT shift) override;
};

// The roll tool: the block's cells shifted inside its rectangle with wrap-around (what leaves one
// edge comes back at the opposite one), by dragging or by the arrow keys, in the directions the
// setting m_nMoveDir allows (1 left-right, 2 up-down, 3 any).
class CRoll : public CRotate
{
public:
    CRoll();

    // A new roll tool of the same type in its starting state.
    std::unique_ptr<CMoveTool> Clone() const override;
    // Drops the block, the selection, the drag and the offsets.
    int Reset() override;
    // Selecting: the rectangle follows; dragging with the button held: the offsets grow.
    void OnMouseMove(IToolView* view, UINT flags, int col, int row) override;
    // Starts a roll drag on the block, else a rectangle.
    void OnLButtonDown(IToolView* view, UINT flags, int col, int row) override;
    // Ends the rectangle or the drag.
    void OnLButtonUp(IToolView* view, UINT flags, int col, int row) override;
    // The marquee around the block.
    void DrawFrame(QPainter& painter, int cellSize) override;
    // After a roll, a press outside the block commits it.
    bool IsClickOutside(int col, int row, IToolView* view) override;
    // Ctrl+Break and Escape reset, Enter makes the tool ready, the arrows roll one cell.
    int OnKey(const ToolKeyMessage& msg, IToolView* view) override;
    // A roll is committed once; the next tool is a fresh one.
    bool KeepAfterCommit() const override { return false; }
    // The rectangle's cells replaced by the rolled block: each cell takes the block cell
    // ((x - left - m_nRollX) mod width, (y - top - m_nRollY) mod height). Every cell is moved,
    // whatever its colour, so a roll never duplicates or loses a cell; of a region block only the
    // region's cells move, and region cells nothing lands on take the key colour.
    void DrawTransformed(CCellLayer& layer, POINT shift) override;

    // Adds the drag step m_ptCur - m_ptStart to the offsets the move direction allows.
    void AccumulateRoll();

    std::int32_t m_nRollY = 0; // accumulated roll offsets in cells
    std::int32_t m_nRollX = 0;
};
