#include "document/SockDocSync.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#if defined(__GNUC__) && defined(__x86_64__)
#define HOS_SYNC_AVX2 1
#include <immintrin.h>
#endif
#endif

namespace {

constexpr int kRecordBytes = int(sizeof(PatternCell));

// Zeros that stand in for a record byte no layer writes; as wide as any row.
alignas(32) constexpr BYTE kZeroRow[kMaxPatternWidth] = {};

// The rows and columns of the records a source covers.
DWORD SourceRows(const CellLayerSource& source, DWORD height)
{
    return DWORD(std::min<qint64>(height, source.layer->Height()));
}
DWORD SourceColumns(const CellLayerSource& source, DWORD width)
{
    return DWORD(std::min<qint64>(width, source.layer->Width()));
}

void WriteStrided(PatternCell* cells, const BYTE* in, int byte, DWORD columns)
{
    for (DWORD c = 0; c < columns; ++c)
        cells[c].value[byte] = in[c];
}

// The sync reads up to fourteen layer rows and rewrites a row of records at once: more streams
// than the processor's own prefetch follows, so it would wait on memory most of the time. The
// block loops ask for the records and layer bytes this many cells ahead (a little over a row of
// the widest pattern), which brings the sync close to the speed of its memory traffic.
constexpr std::size_t kPrefetchCells = 576;

// Asks for the line at base + ahead. Prefetching never faults, so the address may lie past the
// end of a buffer; it is formed as a number so that no pointer leaves its array.
template <int Write>
[[gnu::always_inline]] inline void PrefetchAt(const void* base, std::size_t ahead)
{
    __builtin_prefetch(reinterpret_cast<const void*>(reinterpret_cast<std::uintptr_t>(base) + ahead), Write, 3);
}

// The records of `cells` cells from `record` on, and the bytes of the layer rows in[] (not the
// zero row of the bytes no layer writes) of a 64-cell line when the column starts one,
// kPrefetchCells ahead.
[[gnu::always_inline]] inline void PrefetchAhead(const BYTE* record, int cells, const BYTE* const* in, DWORD c)
{
    constexpr std::size_t ahead = kPrefetchCells * kRecordBytes;
    for (int at = 0; at < cells * kRecordBytes; at += 64)
        PrefetchAt<1>(record, ahead + std::size_t(at));
    if ((c & 63) == 0)
        for (int p = 0; p < kRecordBytes; ++p)
            if (in[p] != kZeroRow)
                PrefetchAt<0>(in[p], c + kPrefetchCells);
}

#if defined(__SSE2__)
// A block is sixteen records: 224 bytes, fourteen 16-byte windows. The mask of every window
// (0xFF where a layer writes the record byte) repeats from block to block; a 32-byte window of
// two blocks takes the first 32 bytes at its offset within the block pair.
struct BlockMasks
{
    alignas(32) BYTE bytes[2 * 16 * kRecordBytes];
};

BlockMasks MakeBlockMasks(unsigned present)
{
    BlockMasks masks{};
    for (std::size_t j = 0; j < sizeof(masks.bytes); ++j)
        masks.bytes[j] = (present >> (j % kRecordBytes)) & 1u ? 0xFF : 0;
    return masks;
}

// The transposing network of the 16 x 16 bytes in a[p] (byte c of row p) into record[c] (byte p
// of record c), on 16-byte lanes: with 32-byte registers each lane is a block of its own. Rows 14
// and 15 are zero, so bytes 14 and 15 of every record are 0.
template <class V, class Ops>
[[gnu::always_inline]] inline void TransposeLanes(const V (&a)[16], V (&record)[16])
{
    V b[16];
    for (int p = 0; p < 16; p += 2) {
        b[p] = Ops::Unpacklo8(a[p], a[p + 1]);
        b[p + 1] = Ops::Unpackhi8(a[p], a[p + 1]);
    }
    V d[16];
    for (int g = 0; g < 16; g += 4) {
        d[g] = Ops::Unpacklo16(b[g], b[g + 2]);
        d[g + 1] = Ops::Unpackhi16(b[g], b[g + 2]);
        d[g + 2] = Ops::Unpacklo16(b[g + 1], b[g + 3]);
        d[g + 3] = Ops::Unpackhi16(b[g + 1], b[g + 3]);
    }
    // d[g + j] holds cells 4j..4j+3, bytes g..g+3 each.
    V e[16];
    for (int h = 0; h < 16; h += 8)
        for (int j = 0; j < 4; ++j) {
            e[h + 2 * j] = Ops::Unpacklo32(d[h + j], d[h + 4 + j]);
            e[h + 2 * j + 1] = Ops::Unpackhi32(d[h + j], d[h + 4 + j]);
        }
    // e[h + k] holds cells 2k, 2k+1, bytes h..h+7 each.
    for (int k = 0; k < 8; ++k) {
        record[2 * k] = Ops::Unpacklo64(e[k], e[8 + k]);
        record[2 * k + 1] = Ops::Unpackhi64(e[k], e[8 + k]);
    }
}

// Window k of a block: bytes 16k..16k+15 of its sixteen 14-byte records, end to end. They are
// the tail of record 16k / 14 from byte 16k % 14 on and the head of the record after it (bytes
// 14 and 15 of a record are 0, so the two are joined by an or).
template <class V, class Ops, std::size_t... K>
[[gnu::always_inline]] inline void PackLanes(const V (&record)[16], V (&window)[kRecordBytes], std::index_sequence<K...>)
{
    ((window[K] = Ops::Or(Ops::template ShiftDown<(16 * K) % kRecordBytes>(record[(16 * K) / kRecordBytes]),
                          Ops::template ShiftUp<kRecordBytes - (16 * K) % kRecordBytes>(
                              record[(16 * K) / kRecordBytes + 1]))),
     ...);
}

struct Sse2Ops
{
    using V = __m128i;
    static V Load(const BYTE* p) { return _mm_loadu_si128(reinterpret_cast<const V*>(p)); }
    static V Unpacklo8(V a, V b) { return _mm_unpacklo_epi8(a, b); }
    static V Unpackhi8(V a, V b) { return _mm_unpackhi_epi8(a, b); }
    static V Unpacklo16(V a, V b) { return _mm_unpacklo_epi16(a, b); }
    static V Unpackhi16(V a, V b) { return _mm_unpackhi_epi16(a, b); }
    static V Unpacklo32(V a, V b) { return _mm_unpacklo_epi32(a, b); }
    static V Unpackhi32(V a, V b) { return _mm_unpackhi_epi32(a, b); }
    static V Unpacklo64(V a, V b) { return _mm_unpacklo_epi64(a, b); }
    static V Unpackhi64(V a, V b) { return _mm_unpackhi_epi64(a, b); }
    static V Or(V a, V b) { return _mm_or_si128(a, b); }
    template <int N>
    static V ShiftDown(V a)
    {
        if constexpr (N == 0)
            return a;
        else
            return _mm_srli_si128(a, N);
    }
    template <int N>
    static V ShiftUp(V a)
    {
        return _mm_slli_si128(a, N);
    }
};

// One block of sixteen records from column c of the fourteen rows in[].
[[gnu::always_inline]] inline void WriteBlock16(BYTE* out, const BYTE* const* in, DWORD c, const BlockMasks& masks)
{
    using V = __m128i;
    V a[16];
    for (int p = 0; p < kRecordBytes; ++p)
        a[p] = Sse2Ops::Load(in[p] + c);
    a[14] = a[15] = _mm_setzero_si128();
    V record[16];
    TransposeLanes<V, Sse2Ops>(a, record);
    V window[kRecordBytes];
    PackLanes<V, Sse2Ops>(record, window, std::make_index_sequence<kRecordBytes>());
    for (int k = 0; k < kRecordBytes; ++k) {
        V* at = reinterpret_cast<V*>(out + 16 * k);
        const V mask = _mm_load_si128(reinterpret_cast<const V*>(masks.bytes + 16 * k));
        const V old = _mm_loadu_si128(at);
        _mm_storeu_si128(at, _mm_or_si128(_mm_and_si128(mask, window[k]), _mm_andnot_si128(mask, old)));
    }
}

// The blocks of one row from column 0 while a whole block fits in width; returns the first
// column left.
DWORD WriteBlocksSse2(PatternCell* row, const BYTE* const* in, DWORD width, const BlockMasks& masks)
{
    DWORD c = 0;
    for (; c + 16 <= width; c += 16) {
        PrefetchAhead(row[c].value, 16, in, c);
        WriteBlock16(row[c].value, in, c, masks);
    }
    return c;
}

#if defined(HOS_SYNC_AVX2)
// The same network and packing on 32-byte registers; each 16-byte lane is a block of its own.
[[gnu::always_inline, gnu::target("avx2")]] inline void TransposeLanes(const __m256i (&a)[16], __m256i (&record)[16])
{
    __m256i b[16];
    for (int p = 0; p < 16; p += 2) {
        b[p] = _mm256_unpacklo_epi8(a[p], a[p + 1]);
        b[p + 1] = _mm256_unpackhi_epi8(a[p], a[p + 1]);
    }
    __m256i d[16];
    for (int g = 0; g < 16; g += 4) {
        d[g] = _mm256_unpacklo_epi16(b[g], b[g + 2]);
        d[g + 1] = _mm256_unpackhi_epi16(b[g], b[g + 2]);
        d[g + 2] = _mm256_unpacklo_epi16(b[g + 1], b[g + 3]);
        d[g + 3] = _mm256_unpackhi_epi16(b[g + 1], b[g + 3]);
    }
    __m256i e[16];
    for (int h = 0; h < 16; h += 8)
        for (int j = 0; j < 4; ++j) {
            e[h + 2 * j] = _mm256_unpacklo_epi32(d[h + j], d[h + 4 + j]);
            e[h + 2 * j + 1] = _mm256_unpackhi_epi32(d[h + j], d[h + 4 + j]);
        }
    for (int k = 0; k < 8; ++k) {
        record[2 * k] = _mm256_unpacklo_epi64(e[k], e[8 + k]);
        record[2 * k + 1] = _mm256_unpackhi_epi64(e[k], e[8 + k]);
    }
}

template <int N>
[[gnu::always_inline, gnu::target("avx2")]] inline __m256i ShiftDown(__m256i a)
{
    if constexpr (N == 0)
        return a;
    else
        return _mm256_srli_si256(a, N);
}

template <std::size_t... K>
[[gnu::always_inline, gnu::target("avx2")]] inline void PackLanes(const __m256i (&record)[16], __m256i (&window)[kRecordBytes],
                                             std::index_sequence<K...>)
{
    ((window[K] = _mm256_or_si256(ShiftDown<(16 * K) % kRecordBytes>(record[(16 * K) / kRecordBytes]),
                                  _mm256_slli_si256(record[(16 * K) / kRecordBytes + 1],
                                                    kRecordBytes - (16 * K) % kRecordBytes))),
     ...);
}

// Two blocks (32 records) from the 32-byte rows a[0..13]: the low lanes make the first block,
// the high lanes the second; each 32-byte store joins two windows of one block.
[[gnu::always_inline, gnu::target("avx2")]] inline void WriteBlock32(BYTE* out, __m256i (&a)[16], const BlockMasks& masks)
{
    using V = __m256i;
    a[14] = a[15] = _mm256_setzero_si256();
    V record[16];
    TransposeLanes(a, record);
    V window[kRecordBytes];
    PackLanes(record, window, std::make_index_sequence<kRecordBytes>());
    constexpr std::size_t kBlock = 16 * kRecordBytes;
    for (int m = 0; m < kRecordBytes / 2; ++m) {
        const V mask = _mm256_load_si256(reinterpret_cast<const V*>(masks.bytes + 32 * m));
        V* first = reinterpret_cast<V*>(out + 32 * m);
        V* second = reinterpret_cast<V*>(out + kBlock + 32 * m);
        const V low = _mm256_permute2x128_si256(window[2 * m], window[2 * m + 1], 0x20);
        const V high = _mm256_permute2x128_si256(window[2 * m], window[2 * m + 1], 0x31);
        _mm256_storeu_si256(first, _mm256_blendv_epi8(_mm256_loadu_si256(first), low, mask));
        _mm256_storeu_si256(second, _mm256_blendv_epi8(_mm256_loadu_si256(second), high, mask));
    }
}

[[gnu::target("avx2")]] DWORD WriteBlocksAvx2(PatternCell* row, const BYTE* const* in, DWORD width, const BlockMasks& masks)
{
    using V = __m256i;
    DWORD c = 0;
    for (; c + 32 <= width; c += 32) {
        V a[16];
        for (int p = 0; p < kRecordBytes; ++p)
            a[p] = _mm256_loadu_si256(reinterpret_cast<const V*>(in[p] + c));
        PrefetchAhead(row[c].value, 32, in, c);
        WriteBlock32(row[c].value, a, masks);
    }
    for (; c + 16 <= width; c += 16) {
        PrefetchAhead(row[c].value, 16, in, c);
        WriteBlock16(row[c].value, in, c, masks);
    }
    return c;
}

#endif
#endif

#if defined(__SSE2__)
// Sixteen records from `record` on, as the sixteen 16-byte rows of which row p holds byte p of
// every record (rows 14 and 15 are not bytes of a record). Reads two bytes past the sixteenth
// record.
[[gnu::always_inline]] inline void SplitBlock16(const BYTE* record, __m128i (&plane)[16])
{
    __m128i a[16];
    for (int j = 0; j < 16; ++j)
        a[j] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(record + kRecordBytes * j));
    TransposeLanes<__m128i, Sse2Ops>(a, plane);
}
#endif

} // namespace

unsigned CellBytesInUse(const PatternCell* cells, std::size_t count)
{
    if (!cells)
        return 0;
    const BYTE* bytes = cells[0].value;
    unsigned used = 0;
    std::size_t i = 0;
#if defined(__SSE2__)
    // Eight records are seven 16-byte windows; the or of every window at its place in the eight.
    constexpr int kWindows = 8 * kRecordBytes / 16;
    __m128i any[kWindows];
    for (__m128i& v : any)
        v = _mm_setzero_si128();
    for (; i + 8 <= count; i += 8) {
        const BYTE* eight = bytes + i * kRecordBytes;
        for (int k = 0; k < kWindows; ++k)
            any[k] = _mm_or_si128(any[k], _mm_loadu_si128(reinterpret_cast<const __m128i*>(eight + 16 * k)));
    }
    alignas(16) BYTE folded[16 * kWindows];
    for (int k = 0; k < kWindows; ++k)
        _mm_store_si128(reinterpret_cast<__m128i*>(folded + 16 * k), any[k]);
    for (int j = 0; j < 16 * kWindows; ++j)
        if (folded[j] != 0)
            used |= 1u << (j % kRecordBytes);
#endif
    for (; i < count; ++i)
        for (int p = 0; p < kRecordBytes; ++p)
            if (bytes[i * kRecordBytes + std::size_t(p)] != 0)
                used |= 1u << p;
    return used;
}

void ReadCellsToLayers(const PatternCell* cells, DWORD width, DWORD height, std::span<const CellLayerTarget> targets)
{
    if (targets.empty())
        return;
    int rows = 0;
    for (const CellLayerTarget& target : targets)
        rows = std::max(rows, target.layer->Height());
    std::vector<BYTE*> out(targets.size());
    std::vector<DWORD> columns(targets.size());
    for (DWORD r = 0; r < DWORD(rows); ++r) {
        // Every target's row r (none past its height), and the columns the records give it.
        for (std::size_t t = 0; t < targets.size(); ++t) {
            CCellLayer& layer = *targets[t].layer;
            out[t] = qint64(r) < layer.Height() ? layer.Row(r) : nullptr;
            const bool valid = cells && r < height && targets[t].byte >= 0 && targets[t].byte < kRecordBytes;
            columns[t] = valid ? DWORD(std::min<qint64>(width, layer.Width())) : 0;
        }
        const BYTE* row = r < height && cells ? cells[std::size_t(r) * width].value : nullptr;
        DWORD c = 0;
#if defined(__SSE2__)
        // Blocks of sixteen records while every target takes whole blocks; the two bytes read past
        // a block must still be records of the pattern.
        DWORD common = width;
        for (std::size_t t = 0; t < targets.size(); ++t)
            if (out[t])
                common = std::min(common, columns[t]);
        const DWORD safe = r + 1 < height ? common : (common > 0 ? common - 1 : 0);
        for (; row && c + 16 <= safe; c += 16) {
            __m128i plane[16];
            SplitBlock16(row + std::size_t(c) * kRecordBytes, plane);
            for (std::size_t t = 0; t < targets.size(); ++t)
                if (out[t])
                    _mm_storeu_si128(reinterpret_cast<__m128i*>(out[t] + c), plane[targets[t].byte]);
        }
#endif
        for (std::size_t t = 0; t < targets.size(); ++t) {
            if (!out[t])
                continue;
            const int byte = targets[t].byte;
            for (DWORD k = c; k < columns[t]; ++k)
                out[t][k] = row[std::size_t(k) * kRecordBytes + std::size_t(byte)];
            const int stride = targets[t].layer->Stride();
            if (qint64(columns[t]) < stride)
                std::memset(out[t] + columns[t], 0, std::size_t(stride) - columns[t]);
        }
    }
}

void WriteLayersToCellsPlain(PatternCell* cells, DWORD width, DWORD height,
                             std::span<const CellLayerSource> sources)
{
    if (!cells)
        return;
    for (DWORD r = 0; r < height; ++r) {
        PatternCell* row = cells + std::size_t(r) * width;
        for (const CellLayerSource& source : sources)
            if (source.byte >= 0 && source.byte < kRecordBytes && r < SourceRows(source, height))
                WriteStrided(row, source.layer->Row(r), source.byte, SourceColumns(source, width));
    }
}

void WriteLayersToCells(PatternCell* cells, DWORD width, DWORD height, std::span<const CellLayerSource> sources)
{
    if (!cells || sources.empty() || width == 0 || height == 0)
        return;
    if (width > kMaxPatternWidth || sources.size() > 64) {
        WriteLayersToCellsPlain(cells, width, height, sources);
        return;
    }
#if defined(HOS_SYNC_AVX2)
    static const bool avx2 = __builtin_cpu_supports("avx2");
#endif
    std::array<DWORD, 64> rows{};
    std::array<bool, 64> full{};
    for (std::size_t i = 0; i < sources.size(); ++i) {
        rows[i] = SourceRows(sources[i], height);
        full[i] = SourceColumns(sources[i], width) == width;
    }

#if defined(__SSE2__)
    unsigned masksFor = 0;
    BlockMasks masks{};
#endif
    for (DWORD r = 0; r < height; ++r) {
        // Each record byte takes the last source that covers the whole row; a source that covers
        // part of it and comes later writes its columns afterwards.
        std::array<const BYTE*, kRecordBytes> in{};
        in.fill(kZeroRow);
        std::array<int, kRecordBytes> last{};
        last.fill(-1);
        for (std::size_t i = 0; i < sources.size(); ++i) {
            const int byte = sources[i].byte;
            if (byte < 0 || byte >= kRecordBytes || r >= rows[i] || !full[i])
                continue;
            in[std::size_t(byte)] = sources[i].layer->Row(r);
            last[std::size_t(byte)] = int(i);
        }
        std::array<int, kRecordBytes> present{};
        int presentCount = 0;
        unsigned presentBits = 0;
        for (int p = 0; p < kRecordBytes; ++p)
            if (last[std::size_t(p)] >= 0) {
                present[std::size_t(presentCount++)] = p;
                presentBits |= 1u << p;
            }

        PatternCell* row = cells + std::size_t(r) * width;
        DWORD c = 0;
#if defined(__SSE2__)
        if (presentBits != 0) {
            if (presentBits != masksFor) {
                masks = MakeBlockMasks(presentBits);
                masksFor = presentBits;
            }
#if defined(HOS_SYNC_AVX2)
            c = avx2 ? WriteBlocksAvx2(row, in.data(), width, masks) : WriteBlocksSse2(row, in.data(), width, masks);
#else
            c = WriteBlocksSse2(row, in.data(), width, masks);
#endif
        }
#endif
        for (; c < width && presentCount > 0; ++c)
            for (int k = 0; k < presentCount; ++k) {
                const int p = present[std::size_t(k)];
                row[c].value[p] = in[std::size_t(p)][c];
            }
        for (std::size_t i = 0; i < sources.size(); ++i) {
            const int byte = sources[i].byte;
            if (byte < 0 || byte >= kRecordBytes || r >= rows[i] || full[i] || int(i) < last[std::size_t(byte)])
                continue;
            WriteStrided(row, sources[i].layer->Row(r), byte, SourceColumns(sources[i], width));
        }
    }
}

