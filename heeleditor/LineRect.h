// The heel editor's shape tools: a straight line and a rectangle between the cell where the button
// went down and the cell where it came up. With Shift the line snaps to a fixed direction and the
// rectangle becomes a square; the view hands them the colours swapped for the right button.
#pragma once

#include "heeleditor/MoveTool.h"

namespace kelvary {

// What both shape tools share: the Shift state of the last mouse message, which the drawing
// follows (kept in the tool so that a replay draws the same shape).
class CShapeTool : public CMoveTool
{
public:
    void DrawPreview(CCellLayer& visible) override;
    void Apply(CCellLayer& target) override;

    bool m_bShift = false;

protected:
    // Draws the shape between two points in the layer's coordinates.
    virtual void DrawShape(CCellLayer& layer, POINT press, POINT current) const = 0;
    bool InsideCanvas(int col, int row) const { return col >= 0 && row >= 0 && col < m_nWidth && row < m_nHeight; }
    void NoteFlags(UINT flags) { m_bShift = (flags & MK_SHIFT) != 0; }
};

class CLine : public CShapeTool
{
public:
    std::unique_ptr<CMoveTool> Clone() const override;
    void OnMouseMove(IDrawView* view, UINT flags, int col, int row) override;
    void OnLButtonDown(IDrawView* view, UINT flags, int col, int row) override;
    void OnLButtonUp(IDrawView* view, UINT flags, int col, int row) override;

protected:
    void DrawShape(CCellLayer& layer, POINT press, POINT current) const override;
};

class CRectangle : public CShapeTool
{
public:
    std::unique_ptr<CMoveTool> Clone() const override;
    void OnMouseMove(IDrawView* view, UINT flags, int col, int row) override;
    void OnLButtonDown(IDrawView* view, UINT flags, int col, int row) override;
    void OnLButtonUp(IDrawView* view, UINT flags, int col, int row) override;

    // The cells the rectangle covers between two points (right and bottom exclusive), after the
    // centre mode and the square of Shift.
    RECT CellBox(POINT press, POINT current) const;

protected:
    void DrawShape(CCellLayer& layer, POINT press, POINT current) const override;
};

} // namespace kelvary
