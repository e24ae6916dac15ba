// The scan-line seed fill (a stack of row segments, each with the direction of the row still to
// examine) that pours a colour into the 4-connected region of one value around a seed cell. Used
// by the flood-fill tool on layers and by the magic wand to find the region of one colour.
#pragma once

#include "tools/DibData.h"

#include <QImage>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>
#include <vector>

// A run x1..x2 (inclusive) of row y whose neighbouring row y + dy is still to be examined.
struct FillSegment
{
    int x1 = 0;
    int x2 = 0;
    int y = 0;
    int dy = 0;
};

// A run x1..x2 of row y that the fill has taken (kept when cells are set in a second pass).
struct FillSpan
{
    int y = 0;
    int x1 = 0;
    int x2 = 0;
};

// Results of the fills.
constexpr int FLOODFILL_DONE = 0;
constexpr int FLOODFILL_NOTHING = -1;      // seed outside, no usable fill value, or fill = seed
constexpr int FLOODFILL_OUTOFMEMORY = -2;  // a segment could not be kept; what was filled stays
constexpr int FLOODFILL_UNREADABLE = -3;   // the bitmap's pixels could not be read

// The fill's working state; created by the caller, usually on the stack. The plain fill of an
// 8-bit bitmap (no mask, no pattern, no record limit) sweeps whole rows as bit sets and keeps its
// pending rows to itself; the segment and span lists below serve the other fills.
class FloodFillEngine
{
public:
    FloodFillEngine();
    ~FloodFillEngine() { Free(); }
    FloodFillEngine(const FloodFillEngine&) = delete;
    FloodFillEngine& operator=(const FloodFillEngine&) = delete;

    // Releases every segment and span record and the DIB.
    void Free();
    // Limits the cells that are set: bit 7 - (x mod 8) of byte (y mod 8); all set by default.
    void SetMask(const BYTE mask[8]);
    // Takes the cells' colours from a picture tiled from the layer's top-left cell instead of
    // the fill colour; cells under the transparent colour keep their value. Null: no pattern.
    void SetPattern(const CDibData* pattern, COLORREF transparent = CDibData::NoColor);

    CDibData m_dib;                      // the bitmap being filled (bitmap and cell fills)
    std::vector<FillSegment> m_pending;  // segments still to examine, oldest first from m_nPendingHead
    std::size_t m_nPendingHead = 0;
    std::vector<FillSpan> m_visited;     // runs taken, when cells are set in a second pass
    int m_nLastRow = -1;                 // row of the segment examined last
    bool m_bOutOfMemory = false;         // a segment or span could not be kept
    BYTE m_mask[8];
    const CDibData* m_pPattern = nullptr;
    COLORREF m_crTransparent = CDibData::NoColor;
    // The most segment and span records the fill may hold at once (the lists grow up to it);
    // a limit below the maximum always takes the segment sweep.
    std::size_t m_nRecordLimit = std::numeric_limits<std::size_t>::max();
};

// Fills the region of the seed cell (x, y) in the picture with the colour (for indexed pictures
// the nearest table entry) and writes the result back. One of the FLOODFILL_ results.
int FloodFill(FloodFillEngine& engine, QImage* bitmap, int x, int y, COLORREF colour);
inline int FloodFillSpans(FloodFillEngine& engine, QImage* bitmap, int x, int y, COLORREF colour)
{
    return FloodFill(engine, bitmap, x, y, colour);
}
// The same on a DIB in place (no copy in or out).
int FloodFillDib(FloodFillEngine& engine, CDibData& dib, int x, int y, COLORREF colour);
// The same on 8-bit cell rows whose values index the palette.
int FloodFillCells(FloodFillEngine& engine, BYTE* cells, int width, int height, std::ptrdiff_t stride,
                   std::span<const COLORREF> palette, int x, int y, COLORREF colour);

// The plain fill's row sweep for the other fills of 8-bit rows. Every cell 4-connected to (x, y)
// through cells of its value takes the cell of tiles[row mod tiles.size()] in its column (each
// tile row as wide as the rows); no tile cell may hold the seed's value. False when memory ran
// out (what was filled stays); a seed outside the rows fills nothing.
bool FloodFillRowsWithTiles(BYTE* cells, int width, int height, std::ptrdiff_t stride, int x, int y,
                            std::span<const BYTE* const> tiles);
// The region of the same cells, only found: plane gets (width + 63) / 64 words a row, bit x mod
// 64 of word x / 64 set for each of its cells, and box its bounding box (right and bottom
// exclusive; empty for a seed outside the rows, then the plane is empty too). False when memory
// ran out.
bool FindRegionBits(const BYTE* cells, int width, int height, std::ptrdiff_t stride, int x, int y,
                    std::vector<std::uint64_t>& plane, RECT* box);
// With on, the row sweeps above examine every row through a record of its own, as they did
// before rows under a record's cells were taken straight on: the plain path that the tests and
// the benchmark compare the fast one with. Off by default.
void FloodFillSetReferenceSweep(bool on);
// With false, the straight runs keep to SSE2 even where the processor has AVX2 (so that both
// are tested on one machine). True by default.
void FloodFillAllowAvx2(bool allowed);
