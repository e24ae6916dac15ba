// The area border tool: a click on a cell paints, in the foreground colour, every cell that
// touches the area of equal, 4-connected cells around it from outside.
#pragma once

#include "tools/MoveTool.h"

class CBorder : public CMoveTool
{
public:
    CBorder() = default;

    // The same click with the same settings.
    std::unique_ptr<CMoveTool> Clone() const override;
    // The outline of the area around the clicked cell, found in layer and painted into it.
    void Apply(CCellLayer& layer) override;
    void OnMouseMove(IToolView* view, UINT flags, int col, int row) override;
    // A click on a cell of the pattern makes the tool ready.
    void OnLButtonDown(IToolView* view, UINT flags, int col, int row) override;

    // The area is the set of cells 4-connected to m_ptStart through cells of its value. Each of
    // its cells off the layer's edges paints its eight neighbours outside the area (that have
    // another value) in the foreground colour's index (255 when the colour is not in the table);
    // a cell in the last column paints only its left neighbour, other edge cells nothing. With a
    // selection only the cells inside it change. Nothing for a click outside layer.
    void DrawBorder(CCellLayer& layer) const;
};
