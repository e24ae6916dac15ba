// The line and the curve: a straight line dragged from the press cell to the release cell, and a
// curve (or polyline) through the cells clicked, finished by a double click.
#pragma once

#include "tools/MoveTool.h"

#include <vector>

// The line: free, horizontal, vertical or at the settings' fixed angle, solid with the settings'
// end caps or dashed. Dashed free and fixed-angle lines are drawn cell by cell with the gaps in the
// background colour (left alone while bitmap transparency is on).
class CLine : public CMoveTool
{
public:
    CLine() = default;

    // A new, empty line.
    std::unique_ptr<CMoveTool> Clone() const override;
    // The line while it is dragged, shifted onto the visible cells.
    void DrawPreview(CCellLayer& overlay) override;
    // The finished line from the stored cells and settings; only cells of layer are written.
    void Apply(CCellLayer& layer) override;
    // Moves the end while the button is held; in the control strip the line stays in the start
    // column and is drawn vertical, one cell wide.
    void OnMouseMove(IToolView* view, UINT flags, int col, int row) override;
    // Fixes the start (within the pattern or one cell beyond its right or bottom edge).
    void OnLButtonDown(IToolView* view, UINT flags, int col, int row) override;
    // Finishes the line at the release cell.
    void OnLButtonUp(IToolView* view, UINT flags, int col, int row) override;
    // Finishes the line at the last moved cell (the right button released during a drag).
    void OnRButtonUp(IToolView* view, UINT flags, int col, int row) override;

    // The far end of a dashed fixed-angle line: the settings' angle snapped to the nearest step of
    // 30, 45, 60, 90 ... degrees, at the distance from start to cur, mirrored into the quadrant
    // of the drag (start to mouse) as a solid fixed-angle line is.
    static POINT SnapAngleEnd(POINT start, POINT cur, POINT mouse, double angle);

    POINT m_ptMouse{-1, -1}; // the last mouse cell as delivered

private:
    // The line with the stored cells moved by shift.
    void DrawLine(CCellLayer& layer, POINT shift) const;
    // In the control strip: the end in the start column, width 1, vertical.
    void KeepToStrip();
};

// The curve: a cardinal spline (tension 0.5) through the clicked cells, or straight segments
// with the polygon switch; a rubber-band point follows the mouse until the double click.
class CCurveLine : public CMoveTool
{
public:
    CCurveLine() = default;

    // A new, empty curve.
    std::unique_ptr<CMoveTool> Clone() const override;
    // Drops the vertices and every drag state.
    int Reset() override;
    // The curve through the vertices and the rubber-band point, shifted onto the visible cells.
    void DrawPreview(CCellLayer& overlay) override;
    // The finished curve through the stored vertices (never the rubber-band point).
    void Apply(CCellLayer& layer) override;
    // Drags the rubber-band point.
    void OnMouseMove(IToolView* view, UINT flags, int col, int row) override;
    // Adds a vertex; the first press starts a new curve.
    void OnLButtonDown(IToolView* view, UINT flags, int col, int row) override;
    // Finishes the curve (its press has already added the last vertex).
    void OnLButtonDblClk(IToolView* view, UINT flags, int col, int row) override;

    std::vector<POINT> m_points; // the vertices in the order clicked

private:
    void DrawCurve(CCellLayer& layer, POINT shift, bool withRubberBand) const;
};
