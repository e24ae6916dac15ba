// A set of cells of a layer: the region of a lasso or magic-wand selection.
#pragma once

#include "platform/WinTypes.h"
#include "tools/CellLayer.h"

// Cells in layer coordinates, kept as a mask over their bounding box. An empty region holds no
// cell; "no region at all" is an absent std::optional<CCellRegion> where the difference matters.
class CCellRegion
{
public:
    CCellRegion() = default;

    // The cells of rect (right and bottom exclusive); empty for an empty or refused rectangle.
    static CCellRegion FromRect(const RECT& rect);
    // The cells whose mask value is not 0, the mask's top-left cell lying on layer cell origin.
    static CCellRegion FromMask(const CCellLayer& mask, POINT origin);

    bool IsEmpty() const { return m_mask.IsEmpty(); }
    // The smallest rectangle holding every cell (right and bottom exclusive); empty when the region is.
    RECT Box() const { return m_box; }
    bool Contains(qint64 x, qint64 y) const;
    qint64 CellCount() const;
    // Moves every cell by (dx, dy). False, and the region unchanged, when its box would leave the
    // coordinate range.
    bool Offset(qint64 dx, qint64 dy);

    bool operator==(const CCellRegion& other) const;

private:
    RECT m_box{};
    CCellLayer m_mask; // one byte per cell of m_box: 1 inside, 0 outside
};
