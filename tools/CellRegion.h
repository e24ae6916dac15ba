// A set of cells of a layer: the region of a lasso or magic-wand selection.
#pragma once

#include "platform/WinTypes.h"
#include "tools/CellLayer.h"

#include <cstdint>
#include <memory>
#include <vector>

// Cells in layer coordinates, kept as one bit per cell in rows of whole words over their
// bounding box (or a plane whose bits lie at a fixed place in it). An empty region holds no
// cell; "no region at all" is an absent std::optional<CCellRegion> where the difference matters.
class CCellRegion
{
public:
    CCellRegion() = default;

    // The cells of rect (right and bottom exclusive); empty for an empty or refused rectangle.
    static CCellRegion FromRect(const RECT& rect);
    // The cells whose mask value is not 0, the mask's top-left cell lying on layer cell origin.
    static CCellRegion FromMask(const CCellLayer& mask, POINT origin);
    // The cells of a bit plane (words per row words a row, bit x mod 64 of word x / 64 for
    // column x, height rows, no set bit at or beyond column width) whose bit (0, 0) lies on layer
    // cell origin; box is the set bits' bounding box in plane coordinates (right and bottom
    // exclusive). The plane is taken over as it stands.
    static CCellRegion FromBitPlane(std::vector<std::uint64_t> plane, int wordsPerRow, const RECT& box, POINT origin);
    // Storage for a plane of words words: the storage of a large plane whose regions are all
    // gone when one fits (its old bits still in it, so the caller writes every word), else none.
    // A new plane of a pattern's size would be mapped afresh page by page at its first touch.
    static std::vector<std::uint64_t> RecycledPlane(std::size_t words);

    bool IsEmpty() const { return m_box.right <= m_box.left || m_box.bottom <= m_box.top; }
    // The smallest rectangle holding every cell (right and bottom exclusive); empty when the region is.
    RECT Box() const { return m_box; }
    bool Contains(qint64 x, qint64 y) const;
    qint64 CellCount() const;
    // Every cell of the box is in the region (false for an empty region).
    bool TakesWholeBox() const;
    // Every cell x0..x1 - 1 of row y is in the region (true for an empty span).
    bool TakesRowSpan(qint64 y, qint64 x0, qint64 x1) const;
    // The cells x..x + 63 of row y as bits (bit i for cell x + i); cells outside are 0.
    std::uint64_t Bits64(qint64 x, qint64 y) const;
    // Moves every cell by (dx, dy). False, and the region unchanged, when its box would leave the
    // coordinate range.
    bool Offset(qint64 dx, qint64 dy);

    bool operator==(const CCellRegion& other) const;

private:
    RECT m_box{};
    POINT m_origin{};                  // layer cell of bit 0 of the plane's first row
    int m_words = 0;                   // words a row
    // Rows of m_words words; only cells of the box are set. The bits never change once made, so
    // copies of a region hold one plane.
    std::shared_ptr<const std::vector<std::uint64_t>> m_bits;
    static std::shared_ptr<const std::vector<std::uint64_t>> Hold(std::vector<std::uint64_t> plane);
};
