/*
 * Tests cell membership, gathers colours and mirrors a block, with the mask deciding in all three
 * which cells count.
 */
#include "tools/FloatingBlock.h"

#include "common/ColorTable.h"
#include "tools/Raster.h"

#include <bitset>

bool CFloatingBlock::Has(qint64 x, qint64 y) const
{
    if (!m_cells.Contains(x, y)) return false;
    return !HasMask() || m_mask.Value(x, y, 0) != 0;
}

std::set<COLORREF> CFloatingBlock::Colors() const
{
    std::bitset<256> seen;
    for (int y = 0; y < Height(); ++y) {
        const BYTE* row = m_cells.Row(y);
        // Columns beyond a mask narrower than the cells count as empty.
        const BYTE* mask = HasMask() ? m_mask.Row(y) : nullptr;
        for (int x = 0; x < Width(); ++x)
            if (!HasMask() || (mask && x < m_mask.Width() && mask[x])) seen.set(row[x]);
    }
    std::set<COLORREF> colors;
    // Indices at or above kColorTableSize are dropped, and entries sharing a colour merge in the
    // set.
    for (int i = 0; i < kColorTableSize; ++i)
        if (seen.test(static_cast<size_t>(i))) colors.insert(ColorTable[i]);
    return colors;
}

CFloatingBlock CFloatingBlock::Flipped(int flip) const
{
    CFloatingBlock out(raster::Flipped(m_cells, flip));
    // Skipped without a mask, so the copy's mask stays empty and every cell still belongs.
    if (HasMask()) out.m_mask = raster::Flipped(m_mask, flip);
    return out;
}
