#include "tools/FloodFill.h"

#include <algorithm>
#include <bit>
#include <cstdint>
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
    m_pending = std::vector<FillSegment>();
    m_nPendingHead = 0;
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

// Row scans for the seed value through the DIB's own scans (any depth).
struct DibScans
{
    CDibData& dib;
    DibValue seed;
    int width;

    // First cell of the seed run that ends at x (x + 1 when cell x is not the seed).
    int LeftEdge(int x, int y) const { return dib.ScanLeftWhileEqual(x, y, 0, seed) + 1; }
    // First cell from x on that is not the seed (the width at the end of the row).
    int RightEnd(int x, int y) const { return dib.ScanRightWhileEqual(x, y, width - 1, seed); }
    // First seed cell in x..x2, x2 + 1 when none.
    int NextSeed(int x, int y, int x2) const { return dib.ScanRightUntilEqual(x, y, x2, seed); }
    void Fill(int x1, int x2, int y, DibValue v) { dib.FillRun(x1, x2, y, v); }
};

// The same scans straight on the rows of an 8-bit DIB: the layers' case, kept tight because a
// region of many narrow runs costs one round of these per run.
struct ByteScans
{
    CDibData& dib;
    BYTE seed;
    int width;

    static std::uint64_t Load(const BYTE* p)
    {
        std::uint64_t v;
        std::memcpy(&v, p, 8);
        return v;
    }
    std::uint64_t Pattern() const { return 0x0101010101010101ull * seed; }

    int LeftEdge(int x, int y) const
    {
        const BYTE* r = dib.Row(y);
        int i = x;
        for (; i >= 8; i -= 8) {
            const std::uint64_t diff = Load(r + i - 7) ^ Pattern();
            if (diff) return i - 7 + (63 - std::countl_zero(diff)) / 8 + 1;
        }
        while (i >= 0 && r[i] == seed) --i;
        return i + 1;
    }
    int RightEnd(int x, int y) const
    {
        const BYTE* r = dib.Row(y);
        int i = x;
        for (; i + 8 <= width; i += 8) {
            const std::uint64_t diff = Load(r + i) ^ Pattern();
            if (diff) return i + std::countr_zero(diff) / 8;
        }
        while (i < width && r[i] == seed) ++i;
        return i;
    }
    int NextSeed(int x, int y, int x2) const
    {
        const BYTE* r = dib.Row(y);
        while (x <= x2 && r[x] != seed) ++x;
        return x;
    }
    void Fill(int x1, int x2, int y, DibValue v)
    {
        BYTE* r = dib.Row(y) + x1;
        const int n = x2 - x1 + 1;
        const std::uint64_t p = 0x0101010101010101ull * static_cast<BYTE>(v);
        // Short runs with two overlapping stores: cheaper than a call for a few bytes.
        if (n >= 16) {
            std::memset(r, static_cast<BYTE>(v), static_cast<std::size_t>(n));
        } else if (n >= 8) {
            std::memcpy(r, &p, 8);
            std::memcpy(r + n - 8, &p, 8);
        } else if (n >= 4) {
            std::memcpy(r, &p, 4);
            std::memcpy(r + n - 4, &p, 4);
        } else if (n >= 2) {
            std::memcpy(r, &p, 2);
            std::memcpy(r + n - 2, &p, 2);
        } else if (n == 1) {
            r[0] = static_cast<BYTE>(v);
        }
    }
};

struct FillState
{
    FloodFillEngine& e;
    bool deferred;     // cells get their final values in a second pass over the kept spans
    bool filledAny = false;

    bool Room(std::size_t size) const { return size < e.m_nRecordLimit; }

    void Push(int x1, int x2, int y, int dy)
    {
        if (e.m_bOutOfMemory) return;
        if (!Room(e.m_pending.size() - e.m_nPendingHead)) {
            e.m_bOutOfMemory = true;
            return;
        }
        try {
            e.m_pending.push_back(FillSegment{x1, x2, y, dy});
        } catch (const std::bad_alloc&) {
            e.m_bOutOfMemory = true;
        }
    }

    bool Pop(FillSegment* s)
    {
        if (e.m_nPendingHead >= e.m_pending.size()) return false;
        *s = e.m_pending[e.m_nPendingHead++];
        if (e.m_nPendingHead == e.m_pending.size()) {
            e.m_pending.clear();
            e.m_nPendingHead = 0;
        } else if (e.m_nPendingHead >= 4096 && 2 * e.m_nPendingHead >= e.m_pending.size()) {
            e.m_pending.erase(e.m_pending.begin(), e.m_pending.begin() + static_cast<std::ptrdiff_t>(e.m_nPendingHead));
            e.m_nPendingHead = 0;
        }
        return true;
    }

    // Whether the run may be written: in the two-pass case it must first be kept.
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
        filledAny = true;
        return true;
    }
};

// The sweep: every cell 4-connected to the seed through seed cells gets the mark value.
template <class Scans>
void Sweep(FillState& run, Scans& scans, int x, int y, int height, DibValue mark)
{
    FloodFillEngine& e = run.e;
    const int left0 = scans.LeftEdge(x, y);
    const int right0 = scans.RightEnd(x, y) - 1;
    run.Push(left0, right0, y, +1);
    run.Push(left0, right0, y + 1, -1);

    // Oldest first: the region is swept row after row, which keeps the rows being read and
    // written in the cache however many separate runs a row holds.
    FillSegment s;
    while (!e.m_bOutOfMemory && run.Pop(&s)) {
        e.m_nLastRow = s.y;
        const int x1 = s.x1, x2 = s.x2, dy = s.dy;
        const int row = s.y + dy;
        if (row < 0 || row >= height) continue;

        int end;
        const int left = scans.LeftEdge(x1, row);
        if (left <= x1) {
            end = scans.RightEnd(x1 + 1, row);
            if (!run.Take(left, end - 1, row)) continue;
            scans.Fill(left, end - 1, row, mark);
            if (left < x1 - 1) run.Push(left, x1 - 2, row, -dy);
            if (end - 1 > x2 + 1) run.Push(x2 + 2, end - 1, row, -dy);
            run.Push(left, end - 1, row, dy);
        } else {
            end = x1;
        }
        while (end < x2) {
            const int next = scans.NextSeed(end + 1, row, x2);
            if (next > x2) break;
            end = scans.RightEnd(next + 1, row);
            if (!run.Take(next, end - 1, row)) break;
            scans.Fill(next, end - 1, row, mark);
            if (end - 1 > x2 + 1) run.Push(x2 + 2, end - 1, row, -dy);
            run.Push(next, end - 1, row, dy);
        }
    }
    e.m_pending.clear();
    e.m_nPendingHead = 0;
}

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
    e.m_nPendingHead = 0;
    e.m_visited.clear();
    if (e.m_nRecordLimit == 0) return FLOODFILL_OUTOFMEMORY;

    // With a mask or a pattern some cells keep the seed value; the first pass then marks the
    // region with another value (any will do: only seed cells are looked for) and keeps its runs.
    const bool deferred = pattern || masked;
    const DibValue mark = deferred ? (seed ^ 1) : fill;
    FillState run{e, deferred};
    if (dib.BitCount() == 8) {
        ByteScans scans{dib, static_cast<BYTE>(seed), dib.Width()};
        Sweep(run, scans, x, y, dib.Height(), mark);
    } else {
        DibScans scans{dib, seed, dib.Width()};
        Sweep(run, scans, x, y, dib.Height(), mark);
    }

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
