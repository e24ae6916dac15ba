// Where the keys move the current cell of an editing grid: to the next editable cell, row by
// row, wrapping round the grid.
#pragma once

#include <functional>

// The keys the grids move by.
enum class GridKey
{
    Tab,
    Enter,
    Space,
    Right,
    Left,
    Up,
    Down,
    Other,
};

struct GridCellPos
{
    int row = 0;
    int column = 0;
    friend bool operator==(const GridCellPos&, const GridCellPos&) = default;
};

// The cell the key moves to from {row, column} in a grid of rows × columns:
// - Tab, Enter, Space and Right: the next column, wrapping to column 1 of the next row and from
//   the last row to row 0; Left: the previous column, wrapping to the last column of the previous
//   row and from the first row to the last. Cells that are not editable are passed over; column 0
//   is never chosen. When no editable cell is met all the way round, the cell stays where it is.
// - Up and Down: the same column one row up or down, wrapping between the first and last row;
//   {0, 0} when that cell is not editable.
// - Any other key: {0, 1} when it is editable, else the cell stays where it is.
GridCellPos GetNextGridCell(int rows, int columns, const std::function<bool(int row, int column)>& editable,
                            int row, int column, GridKey key);
