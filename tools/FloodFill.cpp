#include "tools/FloodFill.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstdint>
#include <cstring>
#include <new>
#include <optional>
#include <unordered_map>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#endif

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

std::atomic<bool> g_referenceSweep{false};
std::atomic<bool> g_avx2Allowed{true};

#if defined(__SSE2__)
// The 64 cells at p compared with the seed: the cells and the compares kept for the store.
struct Cells64
{
    __m128i v[4];
    __m128i m[4];
    std::uint64_t bits;

    Cells64(const BYTE* p, __m128i seed)
    {
        const auto* q = reinterpret_cast<const __m128i*>(p);
        for (int i = 0; i < 4; ++i) {
            v[i] = _mm_loadu_si128(q + i);
            m[i] = _mm_cmpeq_epi8(v[i], seed);
        }
        bits = std::uint64_t{static_cast<unsigned>(_mm_movemask_epi8(m[0]))} |
               (std::uint64_t{static_cast<unsigned>(_mm_movemask_epi8(m[1]))} << 16) |
               (std::uint64_t{static_cast<unsigned>(_mm_movemask_epi8(m[2]))} << 32) |
               (std::uint64_t{static_cast<unsigned>(_mm_movemask_epi8(m[3]))} << 48);
    }
};
#endif

// The seed bits of the 64 cells at p.
inline std::uint64_t SeedBits64(const BYTE* p, BYTE seed)
{
#if defined(__SSE2__)
    return Cells64(p, _mm_set1_epi8(static_cast<char>(seed))).bits;
#else
    std::uint64_t bits = 0;
    for (int i = 0; i < 64; ++i)
        if (p[i] == seed) bits |= std::uint64_t{1} << i;
    return bits;
#endif
}

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define HOS_FILL_AVX2 1

bool HasAvx2()
{
    static const bool avx2 = __builtin_cpu_supports("avx2");
    return avx2 && g_avx2Allowed.load(std::memory_order_relaxed);
}

// The straight runs of the painters below with 32 cells a compare.
[[gnu::target("avx2")]] inline std::uint64_t SeedBitsAvx2(const __m256i* q, __m256i seed, __m256i* v, __m256i* m)
{
    v[0] = _mm256_loadu_si256(q);
    v[1] = _mm256_loadu_si256(q + 1);
    m[0] = _mm256_cmpeq_epi8(v[0], seed);
    m[1] = _mm256_cmpeq_epi8(v[1], seed);
    return std::uint64_t{static_cast<std::uint32_t>(_mm256_movemask_epi8(m[0]))} |
           (std::uint64_t{static_cast<std::uint32_t>(_mm256_movemask_epi8(m[1]))} << 32);
}

[[gnu::target("avx2")]] int StraightColourAvx2(BYTE* row, int w1, int w2, const std::uint64_t* bits, BYTE seedValue,
                                              BYTE fill)
{
    const __m256i seed = _mm256_set1_epi8(static_cast<char>(seedValue));
    const __m256i flip = _mm256_set1_epi8(static_cast<char>(seedValue ^ fill));
    for (int w = w1; w < w2; ++w) {
        auto* q = reinterpret_cast<__m256i*>(row + std::ptrdiff_t{w} * 64);
        __m256i v[2], m[2];
        const std::uint64_t s = SeedBitsAvx2(q, seed, v, m);
        if (s != bits[w]) return w;
        if (!s) continue;
        _mm256_storeu_si256(q, _mm256_xor_si256(v[0], _mm256_and_si256(m[0], flip)));
        _mm256_storeu_si256(q + 1, _mm256_xor_si256(v[1], _mm256_and_si256(m[1], flip)));
    }
    return w2;
}

[[gnu::target("avx2")]] int StraightPictureAvx2(BYTE* row, const BYTE* tile, int w1, int w2, const std::uint64_t* bits,
                                               BYTE seedValue)
{
    const __m256i seed = _mm256_set1_epi8(static_cast<char>(seedValue));
    for (int w = w1; w < w2; ++w) {
        auto* q = reinterpret_cast<__m256i*>(row + std::ptrdiff_t{w} * 64);
        __m256i v[2], m[2];
        const std::uint64_t s = SeedBitsAvx2(q, seed, v, m);
        if (s != bits[w]) return w;
        if (!s) continue;
        const auto* t = reinterpret_cast<const __m256i*>(tile + std::ptrdiff_t{w} * 64);
        _mm256_storeu_si256(q, _mm256_blendv_epi8(v[0], _mm256_loadu_si256(t), m[0]));
        _mm256_storeu_si256(q + 1, _mm256_blendv_epi8(v[1], _mm256_loadu_si256(t + 1), m[1]));
    }
    return w2;
}

[[gnu::target("avx2")]] int StraightMarksAvx2(const BYTE* row, std::uint64_t* marks, int w1, int w2,
                                             const std::uint64_t* bits, BYTE seedValue)
{
    const __m256i seed = _mm256_set1_epi8(static_cast<char>(seedValue));
    for (int w = w1; w < w2; ++w) {
        __m256i v[2], m[2];
        const std::uint64_t s = SeedBitsAvx2(reinterpret_cast<const __m256i*>(row + std::ptrdiff_t{w} * 64), seed, v, m);
        if ((s & ~marks[w]) != bits[w]) return w;
        marks[w] |= bits[w];
    }
    return w2;
}
#endif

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

// The plain fill of an 8-bit layer (no mask, no pattern), a row at a time with the row's cells
// as bit sets: the seed cells of a row come from byte compares, the runs they open from one
// carry through a multi-word addition, and a pending record holds the newly filled cells of a
// row as bits together with the direction still to examine. A row of many narrow runs (a comb)
// then costs a few word operations per 64 cells instead of a round of scans per run.
//
// What the region's cells become is the painter's: a colour, a tiled picture, or only marks in a
// bit plane (the rows then stay as they are). Every painter leaves a taken cell out of the seed
// bits afterwards (its value no longer the seed's, or its mark set).
template <class Paint>
class RowBitSweep
{
public:
    RowBitSweep(BYTE* row0, std::ptrdiff_t step, int width, int height, BYTE seed, Paint& paint)
        : m_row0(row0), m_step(step), m_paint(paint), m_seed(seed), m_width(width), m_height(height),
          m_words(static_cast<int>((std::int64_t{width} + 63) / 64))
    {
    }

    // Fills the region around (x, y); false when memory ran out (what was filled stays).
    // *filledAny tells whether any cell was set.
    bool Run(int x, int y, int* lastRow, bool* filledAny)
    {
        *filledAny = false;
        try {
            const std::size_t n = static_cast<std::size_t>(m_words);
            m_s.assign(n, 0);
            m_n.assign(n, 0);
            m_p.assign(n, 0);
            m_o.assign(n, 0);
        } catch (const std::bad_alloc&) {
            return false;
        }
        // The seed run: the run of row y around cell x, looked at in both directions.
        const int wx = x / 64;
        m_p[static_cast<std::size_t>(wx)] = std::uint64_t{1} << (x % 64);
        Examine(y, +1, wx, wx, /*parentKnown=*/false);
        *filledAny = true;
        const bool straight = !g_referenceSweep.load(std::memory_order_relaxed);
        while (!m_bOutOfMemory && !m_records.empty()) {
            const Record r = m_records.back();
            m_records.pop_back();
            std::copy_n(m_pool.begin() + static_cast<std::ptrdiff_t>(r.offset), r.count,
                        m_p.begin() + r.first);
            m_pool.resize(r.offset);
            *lastRow = r.y;
            const int p1 = r.first, p2 = r.first + r.count - 1;
            int row = r.y + r.dy;
            int painted = p1;
            if (straight) {
                // Rows on in the record's direction while they hold seed cells exactly under its
                // cells and nowhere next to them: those rows need no record of their own.
                const int x1 = p1 * 64 + std::countr_zero(m_p[static_cast<std::size_t>(p1)]);
                const int x2 = p2 * 64 + 63 - std::countl_zero(m_p[static_cast<std::size_t>(p2)]);
                for (; row >= 0 && row < m_height; row += r.dy) {
                    bool closed = false;
                    painted = Straight(row, p1, p2, &closed);
                    if (painted <= p2 || !closed) break;
                    m_paint.Note(row, x1, x2);
                    *lastRow = row;
                    painted = p1;
                }
            }
            Examine(row, r.dy, p1, p2, true, painted);
        }
        return !m_bOutOfMemory;
    }

private:
    struct Record
    {
        int y;            // the row whose newly filled cells the bits are
        int dy;           // the row still to examine is y + dy
        int first;        // first word of the bits
        int count;        // words of bits kept in the pool from offset
        std::size_t offset;
    };

    static constexpr std::uint64_t kAll = ~std::uint64_t{0};

    // Bits of the cells of word w of the row that hold the seed value.
    std::uint64_t SeedBits(const BYTE* row, int w) const
    {
        const std::ptrdiff_t x0 = std::ptrdiff_t{w} * 64;
        const int n = static_cast<int>(std::min<std::ptrdiff_t>(64, m_width - x0));
        std::uint64_t bits = 0;
        int i = 0;
#if defined(__SSE2__)
        const __m128i seed = _mm_set1_epi8(static_cast<char>(m_seed));
        if (n == 64) {
            const auto* p = reinterpret_cast<const __m128i*>(row + x0);
            const auto m0 = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_loadu_si128(p), seed)));
            const auto m1 = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_loadu_si128(p + 1), seed)));
            const auto m2 = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_loadu_si128(p + 2), seed)));
            const auto m3 = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_loadu_si128(p + 3), seed)));
            return std::uint64_t{m0} | (std::uint64_t{m1} << 16) | (std::uint64_t{m2} << 32) | (std::uint64_t{m3} << 48);
        }
        for (; i + 16 <= n; i += 16) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + x0 + i));
            const auto m = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, seed)));
            bits |= std::uint64_t{m} << i;
        }
#endif
        for (; i < n; ++i)
            if (row[x0 + i] == m_seed) bits |= std::uint64_t{1} << i;
        return bits;
    }
    std::uint64_t SeedBits(const BYTE* row, int y, int w) const
    {
        return SeedBits(row, w) & ~m_paint.Taken(y, w);
    }

    // Seed bits of word w, computed once per examined row (the words looked at are contiguous).
    std::uint64_t S(const BYTE* row, int w)
    {
        while (w < m_s1) {
            --m_s1;
            m_s[static_cast<std::size_t>(m_s1)] = SeedBits(row, m_y, m_s1);
        }
        while (w > m_s2) {
            ++m_s2;
            m_s[static_cast<std::size_t>(m_s2)] = SeedBits(row, m_y, m_s2);
        }
        return m_s[static_cast<std::size_t>(w)];
    }

    // Extends the run that starts at bit b of word w (the cell before it holds the seed value)
    // down to its first cell.
    void ExtendDown(const BYTE* row, int w, int b)
    {
        if (b > 0) {
            const std::uint64_t below = (std::uint64_t{1} << b) - 1;
            const std::uint64_t gaps = ~S(row, w) & below;
            if (gaps) {
                const int a = 64 - std::countl_zero(gaps);
                m_n[static_cast<std::size_t>(w)] |= below & ~((std::uint64_t{1} << a) - 1);
                return;
            }
            m_n[static_cast<std::size_t>(w)] |= below;
        }
        for (int k = w - 1; k >= 0; --k) {
            const std::uint64_t s = S(row, k);
            if (k < m_n1) {
                m_n[static_cast<std::size_t>(k)] = 0;
                m_n1 = k;
            }
            if (!(s >> 63)) return;
            if (s == kAll) {
                m_n[static_cast<std::size_t>(k)] = kAll;
                continue;
            }
            const int a = 64 - std::countl_zero(~s);
            m_n[static_cast<std::size_t>(k)] |= kAll << a;
            return;
        }
    }

    // Whether cell x of the row holds the seed value and is not taken.
    bool IsSeed(const BYTE* row, int y, int x) const
    {
        return row[x] == m_seed && !((m_paint.Taken(y, x / 64) >> (x % 64)) & 1);
    }

    // Row rowIndex under the cells in m_p (words p1..p2) of the row before it: word by word, as
    // long as a word's seed cells are exactly those under it, they are all taken (each one
    // touches the row before) and set at once. Returns the first word not done that way (p2 + 1
    // when all were); *closed tells whether, all done, no seed cell lies next to their ends, so
    // that the row's new cells are exactly m_p's.
    int Straight(int rowIndex, int p1, int p2, bool* closed)
    {
        BYTE* row = m_row0 + std::ptrdiff_t{rowIndex} * m_step;
        const int whole = std::min(p2 + 1, m_width / 64);
        int w = p1 < whole ? m_paint.Straight(row, rowIndex, p1, whole, m_p.data(), m_seed) : p1;
        if (w < whole) return w;
        // The last word when the row ends inside it.
        for (; w <= p2; ++w) {
            const std::uint64_t p = m_p[static_cast<std::size_t>(w)];
            const std::uint64_t s = SeedBits(row, rowIndex, w);
            if (s != p) return w;
            if (p) m_paint.Word(row, rowIndex, w, p, s);
        }
        *closed = !((m_p[static_cast<std::size_t>(p2)] >> 63) && p2 + 1 < m_words && IsSeed(row, rowIndex, (p2 + 1) * 64)) &&
                  !((m_p[static_cast<std::size_t>(p1)] & 1) && p1 > 0 && IsSeed(row, rowIndex, p1 * 64 - 1));
        return w;
    }

    // Examines row `row` under the cells in m_p (words p1..p2) of the row before it (row - dy):
    // fills the runs they touch and keeps records for the rows on both sides. Without a known
    // parent (the seed) the runs are looked at in both directions. Words p1 up to painted were
    // already taken by Straight (their seed cells were exactly m_p's).
    void Examine(int rowIndex, int dy, int p1, int p2, bool parentKnown, int painted = 0)
    {
        if (rowIndex < 0 || rowIndex >= m_height) return;
        BYTE* row = m_row0 + std::ptrdiff_t{rowIndex} * m_step;
        m_y = rowIndex;
        m_s1 = p1;
        m_s2 = p2;

        // Upwards within each run from its first touched cell: S + X carries from the lowest
        // touched cell of a run out past its end, clearing the cells passed.
        std::uint64_t carry = 0, any = 0;
        painted = std::max(painted, p1);
        for (int w = p1; w <= p2; ++w) {
            const std::uint64_t s = w < painted ? m_p[static_cast<std::size_t>(w)] : SeedBits(row, rowIndex, w);
            m_s[static_cast<std::size_t>(w)] = s;
            const std::uint64_t x = m_p[static_cast<std::size_t>(w)] & s;
            const std::uint64_t t = s + x;
            const std::uint64_t sum = t + carry;
            carry = (t < s || sum < t) ? 1 : 0;
            const std::uint64_t u = (s & ~sum) | x;
            m_n[static_cast<std::size_t>(w)] = u;
            any |= u;
        }
        if (!any) return;
        m_n1 = p1;
        m_n2 = p2;
        for (int w = p2 + 1; carry && w < m_words; ++w) {
            const std::uint64_t s = S(row, w);
            m_n[static_cast<std::size_t>(w)] = s & ~(s + 1);
            carry = s == kAll ? 1 : 0;
            m_n2 = w;
        }

        // Downwards: a run whose first touched cell has a seed cell before it.
        for (int w = p1; w <= m_n2; ++w) {
            const std::uint64_t u = m_n[static_cast<std::size_t>(w)];
            if (!u) continue;
            const std::uint64_t prevTop = w - 1 >= m_n1 ? m_n[static_cast<std::size_t>(w - 1)] >> 63 : 0;
            const std::uint64_t starts = u & ~((u << 1) | prevTop);
            if (!starts) continue;
            const std::uint64_t sPrevTop = (starts & 1) && w > 0 ? S(row, w - 1) >> 63 : 0;
            for (std::uint64_t need = starts & ((m_s[static_cast<std::size_t>(w)] << 1) | sPrevTop); need; need &= need - 1)
                ExtendDown(row, w, std::countr_zero(need));
        }

        for (int w = m_n1; w <= m_n2; ++w) {
            const std::uint64_t n = m_n[static_cast<std::size_t>(w)];
            if (w >= p1 && w < painted) {
                // Set already; the painter still hears of them.
                if (n) m_paint.Note(rowIndex, w * 64 + std::countr_zero(n), w * 64 + 63 - std::countl_zero(n));
                continue;
            }
            if (n == kAll) {
                // Whole words of new cells in one go.
                const int stop = w < p1 && painted > p1 ? p1 : m_n2 + 1;
                int end = w + 1;
                while (end < stop && m_n[static_cast<std::size_t>(end)] == kAll) ++end;
                m_paint.Words(row, rowIndex, w, end);
                w = end - 1;
            } else if (n) {
                m_paint.Word(row, rowIndex, w, n, m_s[static_cast<std::size_t>(w)]);
            }
        }

        // The row before needs a look only under new cells that its own new cells did not cover.
        const int back = rowIndex - dy;
        if (back >= 0 && back < m_height) {
            std::uint64_t anyBack = 0;
            for (int w = m_n1; w <= m_n2; ++w) {
                const std::uint64_t parent = parentKnown && w >= p1 && w <= p2 ? m_p[static_cast<std::size_t>(w)] : 0;
                const std::uint64_t o = m_n[static_cast<std::size_t>(w)] & ~parent;
                m_o[static_cast<std::size_t>(w)] = o;
                anyBack |= o;
            }
            if (anyBack) Keep(rowIndex, -dy, m_o, m_n1, m_n2);
        }
        if (rowIndex + dy >= 0 && rowIndex + dy < m_height) Keep(rowIndex, dy, m_n, m_n1, m_n2);
    }

    // Keeps the set bits of words w1..w2 as records, split where two or more empty words lie
    // between them so that a record's words stay close to its cells.
    void Keep(int y, int dy, const std::vector<std::uint64_t>& bits, int w1, int w2)
    {
        int start = -1, last = -1;
        for (int w = w1; w <= w2; ++w) {
            if (!bits[static_cast<std::size_t>(w)]) continue;
            if (start >= 0 && w - last > 2) {
                Push(y, dy, bits, start, last);
                start = -1;
            }
            if (start < 0) start = w;
            last = w;
        }
        if (start >= 0) Push(y, dy, bits, start, last);
    }

    void Push(int y, int dy, const std::vector<std::uint64_t>& bits, int w1, int w2)
    {
        if (m_bOutOfMemory) return;
        try {
            m_records.push_back(Record{y, dy, w1, w2 - w1 + 1, m_pool.size()});
            m_pool.insert(m_pool.end(), bits.begin() + w1, bits.begin() + w2 + 1);
        } catch (const std::bad_alloc&) {
            m_bOutOfMemory = true;
        }
    }

    BYTE* m_row0;
    std::ptrdiff_t m_step;
    Paint& m_paint;
    BYTE m_seed;
    int m_y = 0;                     // the row examined
    int m_width;
    int m_height;
    int m_words;
    std::vector<std::uint64_t> m_s;  // seed bits of the row examined, words m_s1..m_s2
    int m_s1 = 0;
    int m_s2 = -1;
    std::vector<std::uint64_t> m_n;  // its newly filled cells, words m_n1..m_n2
    int m_n1 = 0;
    int m_n2 = -1;
    std::vector<std::uint64_t> m_p;  // the new cells of the row before (the record examined; only
                                     // its own words are read)
    std::vector<std::uint64_t> m_o;  // new cells to look back from
    std::vector<Record> m_records;   // pending records, newest last
    std::vector<std::uint64_t> m_pool;  // their bits, in the same order
    bool m_bOutOfMemory = false;
};

#if defined(__SSE2__)
// The 16 bits as 16 bytes, 0xFF where the bit is set.
inline __m128i ExpandBits16(unsigned bits)
{
    const __m128i select = _mm_set_epi8(-128, 64, 32, 16, 8, 4, 2, 1, -128, 64, 32, 16, 8, 4, 2, 1);
    __m128i b = _mm_cvtsi32_si128(static_cast<int>(bits));
    b = _mm_unpacklo_epi8(b, b);
    b = _mm_unpacklo_epi16(b, b);
    b = _mm_unpacklo_epi32(b, b);
    return _mm_cmpeq_epi8(_mm_and_si128(b, select), select);
}
#endif

// Taken cells get one value (the plain fill).
struct ColourPaint
{
    BYTE m_seed;
    BYTE m_fill;
    int m_width;

    static std::uint64_t Taken(int, int) { return 0; }
    void Words(BYTE* row, int, int w1, int w2) const
    {
        std::memset(row + std::ptrdiff_t{w1} * 64, m_fill, static_cast<std::size_t>(w2 - w1) * 64);
    }
    void Word(BYTE* row, int, int w, std::uint64_t bits, std::uint64_t seedBits) const { FillWord(row, w, bits, seedBits); }
    static void Note(int, int, int) {}

    // Sets the seed cells of the whole words w1..w2 - 1 as long as they are exactly bits[w];
    // returns the first word where they are not (w2 when none).
    int Straight(BYTE* row, int, int w1, int w2, const std::uint64_t* bits, BYTE) const
    {
#if defined(HOS_FILL_AVX2)
        if (HasAvx2()) return StraightColourAvx2(row, w1, w2, bits, m_seed, m_fill);
#endif
#if defined(__SSE2__)
        const __m128i seed = _mm_set1_epi8(static_cast<char>(m_seed));
        const __m128i flip = _mm_set1_epi8(static_cast<char>(m_seed ^ m_fill));
        for (int w = w1; w < w2; ++w) {
            BYTE* r = row + std::ptrdiff_t{w} * 64;
            const Cells64 c(r, seed);
            if (c.bits != bits[w]) return w;
            if (!c.bits) continue;
            auto* q = reinterpret_cast<__m128i*>(r);
            for (int i = 0; i < 4; ++i) _mm_storeu_si128(q + i, _mm_xor_si128(c.v[i], _mm_and_si128(c.m[i], flip)));
        }
#else
        for (int w = w1; w < w2; ++w) {
            const std::uint64_t s = SeedBits64(row + std::ptrdiff_t{w} * 64, m_seed);
            if (s != bits[w]) return w;
            if (s) FillWord(row, w, s, s);
        }
#endif
        return w2;
    }

    // Sets the cells of word w whose bits are set; all of them hold the seed value.
    void FillWord(BYTE* row, int w, std::uint64_t bits, std::uint64_t seedBits) const
    {
        const std::ptrdiff_t x0 = std::ptrdiff_t{w} * 64;
        const int n = static_cast<int>(std::min<std::ptrdiff_t>(64, m_width - x0));
        int i = 0;
#if defined(__SSE2__)
        const __m128i seed = _mm_set1_epi8(static_cast<char>(m_seed));
        const __m128i flip = _mm_set1_epi8(static_cast<char>(m_seed ^ m_fill));
        for (; i + 16 <= n; i += 16) {
            const unsigned part = static_cast<unsigned>(bits >> i) & 0xFFFF;
            if (part == 0) continue;
            __m128i* p = reinterpret_cast<__m128i*>(row + x0 + i);
            const __m128i v = _mm_loadu_si128(p);
            // Where every seed cell of these 16 is taken, the compare is the mask.
            const __m128i m = part == (static_cast<unsigned>(seedBits >> i) & 0xFFFF) ? _mm_cmpeq_epi8(v, seed)
                                                                                     : ExpandBits16(part);
            _mm_storeu_si128(p, _mm_xor_si128(v, _mm_and_si128(m, flip)));
        }
#endif
        for (std::uint64_t rest = i < 64 ? bits >> i : 0; rest; rest &= rest - 1)
            row[x0 + i + std::countr_zero(rest)] = m_fill;
    }

};

// Taken cells of row y take the cells of tile row y mod the tile count (each as wide as the rows).
struct PicturePaint
{
    std::span<const BYTE* const> m_tiles;
    int m_width;

    static std::uint64_t Taken(int, int) { return 0; }
    static void Note(int, int, int) {}
    const BYTE* Tile(int y) const { return m_tiles[static_cast<std::size_t>(y) % m_tiles.size()]; }

    // Sets the seed cells of the whole words w1..w2 - 1 as long as they are exactly bits[w];
    // returns the first word where they are not (w2 when none).
    int Straight(BYTE* row, int y, int w1, int w2, const std::uint64_t* bits, BYTE seedValue) const
    {
        const BYTE* tile = Tile(y);
#if defined(HOS_FILL_AVX2)
        if (HasAvx2()) return StraightPictureAvx2(row, tile, w1, w2, bits, seedValue);
#endif
#if defined(__SSE2__)
        const __m128i seed = _mm_set1_epi8(static_cast<char>(seedValue));
        for (int w = w1; w < w2; ++w) {
            BYTE* r = row + std::ptrdiff_t{w} * 64;
            const Cells64 c(r, seed);
            if (c.bits != bits[w]) return w;
            if (!c.bits) continue;
            const auto* t = reinterpret_cast<const __m128i*>(tile + std::ptrdiff_t{w} * 64);
            auto* q = reinterpret_cast<__m128i*>(r);
            for (int i = 0; i < 4; ++i) {
                const __m128i tv = _mm_loadu_si128(t + i);
                _mm_storeu_si128(q + i, _mm_or_si128(_mm_and_si128(c.m[i], tv), _mm_andnot_si128(c.m[i], c.v[i])));
            }
        }
#else
        for (int w = w1; w < w2; ++w) {
            const std::uint64_t s = SeedBits64(row + std::ptrdiff_t{w} * 64, seedValue);
            if (s != bits[w]) return w;
            if (s) Word(row, y, w, s, s);
        }
#endif
        return w2;
    }
    void Words(BYTE* row, int y, int w1, int w2) const
    {
        const std::ptrdiff_t x0 = std::ptrdiff_t{w1} * 64;
        std::memcpy(row + x0, Tile(y) + x0, static_cast<std::size_t>(w2 - w1) * 64);
    }
    void Word(BYTE* row, int y, int w, std::uint64_t bits, std::uint64_t) const
    {
        const std::ptrdiff_t x0 = std::ptrdiff_t{w} * 64;
        const BYTE* tile = Tile(y) + x0;
        BYTE* r = row + x0;
        const int n = static_cast<int>(std::min<std::ptrdiff_t>(64, m_width - x0));
        int i = 0;
#if defined(__SSE2__)
        for (; i + 16 <= n; i += 16) {
            const unsigned part = static_cast<unsigned>(bits >> i) & 0xFFFF;
            if (part == 0) continue;
            auto* p = reinterpret_cast<__m128i*>(r + i);
            const __m128i t = _mm_loadu_si128(reinterpret_cast<const __m128i*>(tile + i));
            if (part == 0xFFFF) {
                _mm_storeu_si128(p, t);
                continue;
            }
            const __m128i m = ExpandBits16(part);
            const __m128i v = _mm_loadu_si128(p);
            _mm_storeu_si128(p, _mm_or_si128(_mm_and_si128(m, t), _mm_andnot_si128(m, v)));
        }
#endif
        for (std::uint64_t rest = i < 64 ? bits >> i : 0; rest; rest &= rest - 1) {
            const int k = i + std::countr_zero(rest);
            r[k] = tile[k];
        }
    }
};

// Taken cells are only marked in a bit plane (one bit a cell, rows of whole words); the rows
// stay as they are. Keeps the box of the marks.
struct MarkPaint
{
    std::uint64_t* m_plane;
    int m_words;
    int m_left = std::numeric_limits<int>::max();
    int m_right = -1;
    int m_top = std::numeric_limits<int>::max();
    int m_bottom = -1;

    std::uint64_t* Row(int y) const { return m_plane + std::ptrdiff_t{y} * m_words; }
    std::uint64_t Taken(int y, int w) const { return Row(y)[w]; }

    // Marks the unmarked seed cells of the whole words w1..w2 - 1 as long as they are exactly
    // bits[w]; returns the first word where they are not (w2 when none). The box is the caller's.
    int Straight(const BYTE* row, int y, int w1, int w2, const std::uint64_t* bits, BYTE seed)
    {
        std::uint64_t* marks = Row(y);
#if defined(HOS_FILL_AVX2)
        if (HasAvx2()) return StraightMarksAvx2(row, marks, w1, w2, bits, seed);
#endif
        for (int w = w1; w < w2; ++w) {
            if ((SeedBits64(row + std::ptrdiff_t{w} * 64, seed) & ~marks[w]) != bits[w]) return w;
            marks[w] |= bits[w];
        }
        return w2;
    }
    void Note(int y, int x1, int x2)
    {
        m_left = std::min(m_left, x1);
        m_right = std::max(m_right, x2);
        m_top = std::min(m_top, y);
        m_bottom = std::max(m_bottom, y);
    }
    void Words(BYTE*, int y, int w1, int w2)
    {
        std::fill(Row(y) + w1, Row(y) + w2, ~std::uint64_t{0});
        Note(y, w1 * 64, w2 * 64 - 1);
    }
    void Word(BYTE*, int y, int w, std::uint64_t bits, std::uint64_t)
    {
        Row(y)[w] |= bits;
        Note(y, w * 64 + std::countr_zero(bits), w * 64 + 63 - std::countl_zero(bits));
    }
};

// The distance from one row of the DIB to the next (rows of a packed DIB are evenly spaced).
std::ptrdiff_t RowStep(const CDibData& dib)
{
    return dib.Height() > 1 ? dib.Row(1) - dib.Row(0) : 0;
}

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
    // The plain fill of an 8-bit layer takes the row sweep; a record limit set by the caller
    // counts the segment records of the general sweep, so it keeps that one.
    if (!deferred && dib.BitCount() == 8 && e.m_nRecordLimit == std::numeric_limits<std::size_t>::max()) {
        ColourPaint paint{static_cast<BYTE>(seed), static_cast<BYTE>(fill), dib.Width()};
        RowBitSweep<ColourPaint> sweep(dib.Row(0), RowStep(dib), dib.Width(), dib.Height(), static_cast<BYTE>(seed), paint);
        const bool complete = sweep.Run(x, y, &e.m_nLastRow, filledAny);
        if (!complete) e.m_bOutOfMemory = true;
        return complete ? FLOODFILL_DONE : FLOODFILL_OUTOFMEMORY;
    }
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
    bool masked = false;
    for (BYTE b : engine.m_mask) masked = masked || b != 0xFF;
    const bool plain = !masked && !(engine.m_pPattern && !engine.m_pPattern->IsEmpty()) &&
                       engine.m_nRecordLimit == std::numeric_limits<std::size_t>::max();
    if (plain && cells && width > 0 && height > 0 && stride >= width) {
        // The plain fill works on the cells' own rows. A one-cell DIB with the palette maps the
        // colour exactly as the full copy would, and the header check refuses the same sizes.
        BITMAPINFOHEADER h;
        h.biSize = sizeof(BITMAPINFOHEADER);
        h.biWidth = width;
        h.biHeight = -height;
        h.biPlanes = 1;
        h.biBitCount = 8;
        h.biClrUsed = static_cast<DWORD>(palette.size());
        DibLayout l;
        CDibData table;
        if (palette.size() > 256 || !ComputeLayout(h, &l) || l.totalSize > (std::int64_t{1} << 31) ||
            !table.CreateFromCells(cells, 1, 1, 1, palette))
            return FLOODFILL_UNREADABLE;
        engine.m_bOutOfMemory = false;
        engine.m_nLastRow = -1;
        if (x < 0 || y < 0 || x >= width || y >= height) return FLOODFILL_NOTHING;
        const BYTE seed = cells[std::ptrdiff_t{y} * stride + x];
        const DibValue fill = table.ColorToValue(colour);
        if (fill < 0 || fill == seed) return FLOODFILL_NOTHING;
        ColourPaint paint{seed, static_cast<BYTE>(fill), width};
        RowBitSweep<ColourPaint> sweep(cells, stride, width, height, seed, paint);
        bool filled = false;
        const bool complete = sweep.Run(x, y, &engine.m_nLastRow, &filled);
        engine.m_bOutOfMemory = !complete;
        return complete ? FLOODFILL_DONE : FLOODFILL_OUTOFMEMORY;
    }
    if (!engine.m_dib.CreateFromCells(cells, width, height, stride, palette)) return FLOODFILL_UNREADABLE;
    bool filled = false;
    const int result = FillRegion(engine, engine.m_dib, x, y, engine.m_dib.ColorToValue(colour), &filled);
    if (filled) engine.m_dib.CopyToCells(cells, width, height, stride);
    engine.Free();
    return result;
}

bool FloodFillRowsWithTiles(BYTE* cells, int width, int height, std::ptrdiff_t stride, int x, int y,
                            std::span<const BYTE* const> tiles)
{
    if (!cells || tiles.empty() || x < 0 || y < 0 || x >= width || y >= height) return true;
    const BYTE seed = cells[std::ptrdiff_t{y} * stride + x];
    PicturePaint paint{tiles, width};
    RowBitSweep<PicturePaint> sweep(cells, stride, width, height, seed, paint);
    int lastRow = -1;
    bool filled = false;
    return sweep.Run(x, y, &lastRow, &filled);
}

bool FindRegionBits(const BYTE* cells, int width, int height, std::ptrdiff_t stride, int x, int y,
                    std::vector<std::uint64_t>& plane, RECT* box)
{
    *box = RECT{0, 0, 0, 0};
    plane.clear();
    if (!cells || x < 0 || y < 0 || x >= width || y >= height) return true;
    const int words = static_cast<int>((std::int64_t{width} + 63) / 64);
    try {
        plane.assign(static_cast<std::size_t>(words) * static_cast<std::size_t>(height), 0);
    } catch (const std::bad_alloc&) {
        return false;
    }
    MarkPaint paint{plane.data(), words};
    // The rows are only read: the mark painter writes the plane alone.
    RowBitSweep<MarkPaint> sweep(const_cast<BYTE*>(cells), stride, width, height, cells[std::ptrdiff_t{y} * stride + x],
                                 paint);
    int lastRow = -1;
    bool filled = false;
    if (!sweep.Run(x, y, &lastRow, &filled)) return false;
    *box = RECT{paint.m_left, paint.m_top, paint.m_right + 1, paint.m_bottom + 1};
    return true;
}

void FloodFillSetReferenceSweep(bool on)
{
    g_referenceSweep.store(on, std::memory_order_relaxed);
}

void FloodFillAllowAvx2(bool allowed)
{
    g_avx2Allowed.store(allowed, std::memory_order_relaxed);
}
