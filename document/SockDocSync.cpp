#include "document/SockDocSync.h"

#include <algorithm>
#include <array>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr int kRecordBytes = int(sizeof(PatternCell));

// Zeros that stand in for a record byte no layer writes; wide enough for any row and one block.
alignas(16) constexpr BYTE kZeroRow[kMaxPatternWidth + 16] = {};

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

#if defined(__SSE2__)
// Sixteen records from sixteen rows of sixteen bytes: rows[p][c + i] becomes byte p of record[i].
[[gnu::always_inline]] inline void Transpose(const std::array<const BYTE*, 16>& rows, DWORD c, __m128i (&record)[16])
{
    __m128i a[16];
    for (int p = 0; p < 16; ++p)
        a[p] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(rows[std::size_t(p)] + c));
    __m128i b[16];
    for (int p = 0; p < 16; p += 2) {
        b[p] = _mm_unpacklo_epi8(a[p], a[p + 1]);
        b[p + 1] = _mm_unpackhi_epi8(a[p], a[p + 1]);
    }
    __m128i d[16];
    for (int g = 0; g < 16; g += 4) {
        d[g] = _mm_unpacklo_epi16(b[g], b[g + 2]);
        d[g + 1] = _mm_unpackhi_epi16(b[g], b[g + 2]);
        d[g + 2] = _mm_unpacklo_epi16(b[g + 1], b[g + 3]);
        d[g + 3] = _mm_unpackhi_epi16(b[g + 1], b[g + 3]);
    }
    // d[g + j] holds cells 4j..4j+3, bytes g..g+3 each.
    __m128i e[16];
    for (int h = 0; h < 16; h += 8)
        for (int j = 0; j < 4; ++j) {
            e[h + 2 * j] = _mm_unpacklo_epi32(d[h + j], d[h + 4 + j]);
            e[h + 2 * j + 1] = _mm_unpackhi_epi32(d[h + j], d[h + 4 + j]);
        }
    // e[h + k] holds cells 2k, 2k+1, bytes h..h+7 each.
    for (int k = 0; k < 8; ++k) {
        record[2 * k] = _mm_unpacklo_epi64(e[k], e[8 + k]);
        record[2 * k + 1] = _mm_unpackhi_epi64(e[k], e[8 + k]);
    }
}

// The blocks of sixteen records of one row from column 0, while a whole block fits in width and
// the last 16-byte window of a block in the records (end: records from the row's start to the
// end of the grid); returns the first column left. Each record is written as a 16-byte window
// whose bytes 14 and 15 belong to the next record: the bytes whose mask byte is 0 keep their
// value. Every old window of a block is read before its first store: a read overlapping a store
// just made would wait for it.
[[gnu::always_inline]] inline DWORD WriteBlocks(PatternCell* row, const std::array<const BYTE*, 16>& in,
                                                DWORD width, std::size_t end, __m128i mask)
{
    DWORD c = 0;
    for (; c + 16 <= width && c + 17 <= end; c += 16) {
        BYTE* out = row[c].value;
        __m128i record[16];
        Transpose(in, c, record);
        __m128i old[16];
        for (int i = 0; i < 16; ++i)
            old[i] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(out + std::size_t(i) * kRecordBytes));
        for (int i = 0; i < 16; ++i)
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + std::size_t(i) * kRecordBytes),
                             _mm_or_si128(_mm_and_si128(mask, record[i]), _mm_andnot_si128(mask, old[i])));
    }
    return c;
}

DWORD WriteBlocksSse2(PatternCell* row, const std::array<const BYTE*, 16>& in, DWORD width, std::size_t end,
                      __m128i mask)
{
    return WriteBlocks(row, in, width, end, mask);
}

#if defined(__GNUC__) && defined(__x86_64__)
#define HOS_SYNC_AVX2 1
// The same instructions in their three-operand form, which saves the register copies.
[[gnu::target("avx2")]] DWORD WriteBlocksAvx2(PatternCell* row, const std::array<const BYTE*, 16>& in, DWORD width,
                                              std::size_t end, __m128i mask)
{
    return WriteBlocks(row, in, width, end, mask);
}
#endif
#endif

} // namespace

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
    const std::size_t total = std::size_t(width) * height;
#if defined(HOS_SYNC_AVX2)
    static const bool avx2 = __builtin_cpu_supports("avx2");
#endif
    std::array<DWORD, 64> rows{};
    std::array<bool, 64> full{};
    for (std::size_t i = 0; i < sources.size(); ++i) {
        rows[i] = SourceRows(sources[i], height);
        full[i] = SourceColumns(sources[i], width) == width;
    }

    for (DWORD r = 0; r < height; ++r) {
        // Each record byte takes the last source that covers the whole row; a source that covers
        // part of it and comes later writes its columns afterwards.
        std::array<const BYTE*, 16> in{};
        in.fill(kZeroRow);
        std::array<int, 16> last{};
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
        for (int p = 0; p < kRecordBytes; ++p)
            if (last[std::size_t(p)] >= 0)
                present[std::size_t(presentCount++)] = p;

        PatternCell* row = cells + std::size_t(r) * width;
        DWORD c = 0;
#if defined(__SSE2__)
        if (presentCount > 0) {
            alignas(16) BYTE maskBytes[16] = {};
            for (int k = 0; k < presentCount; ++k)
                maskBytes[present[std::size_t(k)]] = 0xFF;
            const __m128i mask = _mm_load_si128(reinterpret_cast<const __m128i*>(maskBytes));
            // A block's last window reaches two bytes into the record after it: that record must
            // exist.
            const std::size_t end = total - std::size_t(r) * width;
#if defined(HOS_SYNC_AVX2)
            c = avx2 ? WriteBlocksAvx2(row, in, width, end, mask) : WriteBlocksSse2(row, in, width, end, mask);
#else
            c = WriteBlocksSse2(row, in, width, end, mask);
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

