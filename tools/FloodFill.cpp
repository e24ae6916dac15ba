#include "tools/FloodFill.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <optional>
#include <unordered_map>

FloodFillEngine::FloodFillEngine()
{
    std::memset(m_mask, 0xFF, sizeof m_mask);
}

void FloodFillEngine::Free()
{
    m_pending = std::deque<FillSegment>();
    m_visited = std::vector<FillSpan>();
    m_dib.DeleteObject();
    m_nLastRow = -1;
}

void FloodFillEngine::SetMask(const BYTE mask[8])
{
    std::memcpy(m_mask, mask, sizeof m_mask);
}

void FloodFillEngine::SetPattern(const CDibData* pattern, COLORREF transparent)
{
    m_pPattern = pattern;
    m_crTransparent = transparent;
}

namespace {

// The values a tiled pattern puts into the target; -1 where the target keeps its cell.
class PatternValues
{
public:
    PatternValues(const CDibData& pattern, COLORREF transparent, const CDibData& target, DibValue opaque)
        : m_pattern(pattern), m_transparent(transparent), m_target(target), m_opaque(opaque)
    {
        if (pattern.BitCount() <= 8) {
            m_byIndex.assign(std::size_t{1} << pattern.BitCount(), -1);
            for (std::size_t i = 0; i < m_byIndex.size(); ++i) m_byIndex[i] = Map(pattern.ValueToColor(static_cast<DibValue>(i)));
        }
    }

    DibValue At(int x, int y)
    {
        const DibValue raw = m_pattern.GetPixelValue(x % m_pattern.Width(), y % m_pattern.Height());
        if (raw < 0) return -1;
        if (!m_byIndex.empty()) return m_byIndex[static_cast<std::size_t>(raw)];
        const COLORREF c = m_pattern.ValueToColor(raw);
        auto it = m_cache.find(c);
        if (it != m_cache.end()) return it->second;
        const DibValue v = Map(c);
        m_cache.emplace(c, v);
        return v;
    }

private:
    DibValue Map(COLORREF c) const
    {
        if (c == CDibData::NoColor || c == m_transparent) return -1;
        const DibValue v = m_target.ColorToValue(c);
        return v < 0 ? v : (v | m_opaque);
    }

    const CDibData& m_pattern;
    COLORREF m_transparent;
    const CDibData& m_target;
    DibValue m_opaque;
    std::vector<DibValue> m_byIndex;
    std::unordered_map<COLORREF, DibValue> m_cache;
};

struct FillState
{
    FloodFillEngine& e;
    CDibData& dib;
    DibValue seed;
    DibValue mark;     // the value the first pass writes
    bool deferred;     // cells get their final values in a second pass over the kept spans
    bool filledAny = false;

    bool Room(std::size_t size) const { return size < e.m_nRecordLimit; }

    void Push(int x1, int x2, int y, int dy)
    {
        if (e.m_bOutOfMemory) return;
        if (!Room(e.m_pending.size())) {
            e.m_bOutOfMemory = true;
            return;
        }
        try {
            e.m_pending.push_back(FillSegment{x1, x2, y, dy});
        } catch (const std::bad_alloc&) {
            e.m_bOutOfMemory = true;
        }
    }

    // Takes the run; false (nothing written) when it could not be kept for the second pass.
    bool Take(int x1, int x2, int y)
    {
        if (deferred) {
            if (!Room(e.m_visited.size())) {
                e.m_bOutOfMemory = true;
                return false;
            }
            try {
                e.m_visited.push_back(FillSpan{y, x1, x2});
            } catch (const std::bad_alloc&) {
                e.m_bOutOfMemory = true;
                return false;
            }
        }
        dib.FillRun(x1, x2, y, mark);
        filledAny = true;
        return true;
    }
};

// The seed fill on a DIB with a usable fill value (or a pattern); opaque holds bits (the alpha
// of 32-bit pictures) that every value set gets. Returns a FLOODFILL_ result.
int FillRegion(FloodFillEngine& e, CDibData& dib, int x, int y, DibValue fill, bool* filledAny, DibValue opaque = 0)
{
    if (fill >= 0) fill |= opaque;
    *filledAny = false;
    const DibValue seed = dib.GetPixelValue(x, y);
    const bool pattern = e.m_pPattern && !e.m_pPattern->IsEmpty() && e.m_pPattern->Width() > 0
                         && e.m_pPattern->Height() > 0;
    bool masked = false;
    for (BYTE b : e.m_mask) masked = masked || b != 0xFF;
    if (seed < 0) return FLOODFILL_NOTHING;
    // Without a pattern an unusable fill value (-1) or the seed's own value has nothing to do.
    if (!pattern && (fill < 0 || fill == seed)) return FLOODFILL_NOTHING;

    e.m_bOutOfMemory = false;
    e.m_nLastRow = -1;
    e.m_pending.clear();
    e.m_visited.clear();
    if (e.m_nRecordLimit == 0) return FLOODFILL_OUTOFMEMORY;

    // With a mask or a pattern some cells keep the seed value; the first pass then marks the
    // region with another value (any will do: only seed cells are looked for) and keeps its runs.
    const bool deferred = pattern || masked;
    FillState run{e, dib, seed, deferred ? (seed ^ 1) : fill, deferred};
    const int width = dib.Width();
    const int height = dib.Height();

    const int left0 = dib.ScanLeftWhileEqual(x, y, 0, seed) + 1;
    const int right0 = dib.ScanRightWhileEqual(x, y, width - 1, seed) - 1;
    run.Push(left0, right0, y, +1);
    run.Push(left0, right0, y + 1, -1);

    // Oldest first: the region is swept row after row, which keeps the rows being read and
    // written in the cache however many separate runs a row holds.
    while (!e.m_pending.empty() && !e.m_bOutOfMemory) {
        const FillSegment s = e.m_pending.front();
        e.m_pending.pop_front();
        e.m_nLastRow = s.y;
        const int x1 = s.x1, x2 = s.x2, dy = s.dy;
        const int row = s.y + dy;
        if (row < 0 || row >= height) continue;

        int end;
        const int left = dib.ScanLeftWhileEqual(x1, row, 0, seed) + 1;
        if (left <= x1) {
            end = dib.ScanRightWhileEqual(x1 + 1, row, width - 1, seed);
            if (!run.Take(left, end - 1, row)) continue;
            if (left < x1 - 1) run.Push(left, x1 - 2, row, -dy);
            if (end - 1 > x2 + 1) run.Push(x2 + 2, end - 1, row, -dy);
            run.Push(left, end - 1, row, dy);
        } else {
            end = x1;
        }
        while (end < x2) {
            const int next = dib.ScanRightUntilEqual(end + 1, row, x2, seed);
            if (next > x2) break;
            end = dib.ScanRightWhileEqual(next + 1, row, width - 1, seed);
            if (!run.Take(next, end - 1, row)) break;
            if (end - 1 > x2 + 1) run.Push(x2 + 2, end - 1, row, -dy);
            run.Push(next, end - 1, row, dy);
        }
    }
    e.m_pending.clear();

    if (deferred) {
        std::optional<PatternValues> values;
        if (pattern) values.emplace(*e.m_pPattern, e.m_crTransparent, dib, opaque);
        for (const FillSpan& sp : e.m_visited) {
            const BYTE maskRow = e.m_mask[sp.y & 7];
            for (int cx = sp.x1; cx <= sp.x2; ++cx) {
                DibValue v = seed;
                if ((maskRow >> (7 - (cx & 7))) & 1) {
                    v = values ? values->At(cx, sp.y) : fill;
                    if (v < 0) v = seed;
                }
                dib.SetPixelValue(cx, sp.y, v);
            }
        }
        e.m_visited = std::vector<FillSpan>();
    }
    *filledAny = run.filledAny;
    return e.m_bOutOfMemory ? FLOODFILL_OUTOFMEMORY : FLOODFILL_DONE;
}

} // namespace

int FloodFillDib(FloodFillEngine& engine, CDibData& dib, int x, int y, COLORREF colour)
{
    if (dib.IsEmpty()) return FLOODFILL_UNREADABLE;
    bool filled = false;
    return FillRegion(engine, dib, x, y, dib.ColorToValue(colour), &filled);
}

int FloodFill(FloodFillEngine& engine, QImage* bitmap, int x, int y, COLORREF colour)
{
    engine.m_dib.DeleteObject();
    if (!bitmap || !engine.m_dib.CreateFromBitmap(*bitmap)) return FLOODFILL_UNREADABLE;
    bool filled = false;
    // Cells filled in a picture with an alpha channel are opaque.
    const DibValue opaque = engine.m_dib.BitCount() == 32 && bitmap->hasAlphaChannel() ? 0xFF000000 : 0;
    const int result = FillRegion(engine, engine.m_dib, x, y, engine.m_dib.ColorToValue(colour), &filled, opaque);
    if (filled) engine.m_dib.CopyToBitmap(bitmap);
    engine.Free();
    return result;
}

int FloodFillCells(FloodFillEngine& engine, BYTE* cells, int width, int height, std::ptrdiff_t stride,
                   std::span<const COLORREF> palette, int x, int y, COLORREF colour)
{
    engine.m_dib.DeleteObject();
    if (!engine.m_dib.CreateFromCells(cells, width, height, stride, palette)) return FLOODFILL_UNREADABLE;
    bool filled = false;
    const int result = FillRegion(engine, engine.m_dib, x, y, engine.m_dib.ColorToValue(colour), &filled);
    if (filled) engine.m_dib.CopyToCells(cells, width, height, stride);
    engine.Free();
    return result;
}
