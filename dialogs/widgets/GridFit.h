// The size of the parameter dialogs' grids: as wide as their columns, as high as the rows asked
// for in view, a column widened where its title or a cell's text would be cut off, also the text
// of a refused value.
#pragma once

class CGridCtrlExt;

// How the grid takes the width of its columns: exactly (the grid keeps that size), or as its
// least width (the layout may make it wider).
enum class GridFitWidth { Fixed, Minimum };

// Widens each column that is narrower than its title, a cell's text or the text an editable
// number cell shows when its value is refused, in the fonts shown (a column is never made
// narrower), then sizes the grid to the columns and to rows rows, without a horizontal scroll bar.
void FitGrid(CGridCtrlExt& grid, int rows, GridFitWidth width);
