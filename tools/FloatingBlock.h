// The floating block of a selection: the lifted, pasted or imported cells a tool moves around.
#pragma once

#include "platform/WinTypes.h"
#include "tools/CellLayer.h"

#include <set>

// Cells as colour-table indices plus, for blocks built from a region, a mask of the cells that
// belong to the block; a cell outside the mask stands for the key colour (g_KeyColor): an empty
// cell that is never drawn. A block without cells is "no block".
struct CFloatingBlock
{
    CCellLayer m_cells;
    CCellLayer m_mask; // empty: every cell belongs to the block; else 1 belongs, 0 empty

    CFloatingBlock() = default;
    explicit CFloatingBlock(CCellLayer cells) : m_cells(std::move(cells)) {}
    CFloatingBlock(CCellLayer cells, CCellLayer mask) : m_cells(std::move(cells)), m_mask(std::move(mask)) {}

    bool IsValid() const { return !m_cells.IsEmpty(); }
    int Width() const { return m_cells.Width(); }
    int Height() const { return m_cells.Height(); }
    bool HasMask() const { return !m_mask.IsEmpty(); }
    // The cell belongs to the block (false outside it and for empty cells).
    bool Has(qint64 x, qint64 y) const;
    // The cell's index, or -1 outside the block or for an empty cell.
    int Get(qint64 x, qint64 y) const { return Has(x, y) ? m_cells.Get(x, y) : -1; }

    // The table colours of the cells that belong to the block (for marking the block's colours).
    std::set<COLORREF> Colors() const;
    // The block mirrored with its mask: bit 0 left to right, bit 1 top to bottom.
    CFloatingBlock Flipped(int flip) const;

    bool operator==(const CFloatingBlock& other) const = default;
};
