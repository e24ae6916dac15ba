/*
 * Computes the cell a key leads to from the grid's size and a callback that tells which cells are
 * editable, keeping no state of its own.
 */
#include "common/GridNavigation.h"

GridCellPos GetNextGridCell(int rows, int columns, const std::function<bool(int, int)>& editable, int row,
                            int column, GridKey key)
{
    const GridCellPos start{row, column};
    if (rows <= 0 || columns <= 0)
        return start;
    // The bounds are tested first, so the callback is not asked about cells outside the grid.
    const auto isEditable = [&](GridCellPos p) {
        return p.row >= 0 && p.row < rows && p.column >= 0 && p.column < columns && editable(p.row, p.column);
    };

    switch (key) {
    case GridKey::Up:
    case GridKey::Down: {
        GridCellPos next{key == GridKey::Up ? row - 1 : row + 1, column};
        if (next.row < 0)
            next.row = rows - 1;
        else if (next.row >= rows)
            next.row = 0;
        return isEditable(next) ? next : GridCellPos{0, 0};
    }
    case GridKey::Other:
        return isEditable(GridCellPos{0, 1}) ? GridCellPos{0, 1} : start;
    default:
        break;
    }

    // The horizontal keys: step on until an editable cell; once round the whole grid at most.
    const bool back = key == GridKey::Left;
    GridCellPos p = start;
    // In 2 rows and 3 columns, Right from {1, 2} tries {0, 1}, then {0, 2}, then {1, 1}.
    for (long steps = 0; steps < long(rows) * long(columns); ++steps) {
        if (back) {
            if (--p.column < 1) {
                p.column = columns - 1;
                if (--p.row < 0)
                    p.row = rows - 1;
            }
        } else if (++p.column >= columns) {
            p.column = 1;
            if (++p.row >= rows)
                p.row = 0;
        }
        // In a grid of one column, Left wraps to column 0, which this test turns down.
        if (p.column >= 1 && isEditable(p))
            return p;
    }
    return start;
}
