// HLY and HMY pattern files.
#include "patterndata/HlyDoc.h"

#include "chain/ChainBlock.h"
#include "common/StringTable.h"
#include "common/TextHelpers.h"
#include "patterndata/CellRecordStore.h"
#include "patterndata/FileImage.h"
#include "patterndata/FileTypes.h"
#include "platform/LastError.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

using fileimage::ByteAt;
using fileimage::DwordAt;
using fileimage::PutDword;
using fileimage::PutWord;
using fileimage::WordAt;
using namespace hlyfile;

namespace {

constexpr DWORD kUnsetExtraWord = 0xCCCCCCCC;
constexpr WORD kSignature = 0x55AA;
// The empty-marker codes written after the columns.
constexpr WORD kHlyEmptyCode = 16;
constexpr WORD kHlyWideEmptyCode = 31; // HLY with so many groups that 16 is a colour code
constexpr WORD kHmyEmptyCode = 32;

// Course word bits.
constexpr unsigned kWordSpeed1 = 1u << 8;
constexpr unsigned kWordPH1 = 1u << 9;
constexpr unsigned kWordPH2 = 1u << 10;
constexpr unsigned kWordByte4 = 1u << 11;
constexpr unsigned kWordBlow = 1u << 12;
constexpr unsigned kWordRubber = 1u << 13;
constexpr unsigned kWordSpeed2 = 1u << 14;
constexpr unsigned kWordSpeed3 = 1u << 15;
constexpr int kRowLowBitsFirstByte = 7; // bits 0..7 are row bytes 7..14

BYTE Bit(unsigned value) { return value != 0 ? 1 : 0; }
unsigned Flag(BYTE value, int bit) { return value != 0 ? 1u << bit : 0u; }

// The colour index of a stored colour code for g groups: codes below 3g − 3 are colours 1
// upwards, 3g − 3 the base colour 0, anything above no colour.
BYTE ColourOfCode(unsigned code, int groups)
{
    if (groups < 2)
        return 0;
    const unsigned base = static_cast<unsigned>(3 * groups - 3);
    if (code < base)
        return static_cast<BYTE>(code + 1);
    return code == base ? BYTE{0} : kNoColour;
}

std::uint64_t PlaneBitBytes(std::uint64_t cells) { return (cells + 7) / 8; }

void DecodeCourseWord(unsigned w, BYTE* row)
{
    for (int b = 0; b < 8; ++b)
        row[kRowLowBitsFirstByte + b] = Bit(w & (1u << b));
    row[kRowSpeed] = (w & kWordSpeed1) ? 1 : (w & kWordSpeed2) ? 2 : (w & kWordSpeed3) ? 3 : 0;
    row[kRowPH1] = Bit(w & kWordPH1);
    row[kRowPH2] = Bit(w & kWordPH2);
    row[4] = Bit(w & kWordByte4);
    row[kRowBlow] = Bit(w & kWordBlow);
    row[kRowRubber] = Bit(w & kWordRubber);
}

WORD EncodeCourseWord(const BYTE* row)
{
    unsigned w = 0;
    for (int b = 0; b < 8; ++b)
        w |= Flag(row[kRowLowBitsFirstByte + b], b);
    if (row[kRowSpeed] == 1)
        w |= kWordSpeed1;
    else if (row[kRowSpeed] == 2)
        w |= kWordSpeed2;
    else if (row[kRowSpeed] == 3)
        w |= kWordSpeed3;
    w |= Flag(row[kRowPH1], 9) | Flag(row[kRowPH2], 10) | Flag(row[4], 11) | Flag(row[kRowBlow], 12)
         | Flag(row[kRowRubber], 13);
    return static_cast<WORD>(w);
}

WORD Sum16(const std::vector<BYTE>& image, std::size_t from)
{
    unsigned sum = 0;
    for (std::size_t i = from; i < image.size(); ++i)
        sum += image[i];
    return static_cast<WORD>(sum);
}

// The fast coder's decoding: each cell record ORed from a table entry for its colour byte, one
// for its plane byte and, for HLY, one for its bit-plane bit.
struct HlyCellTables
{
    cellstore::CellImage colour[256];
    cellstore::CellImage plane[256];
    cellstore::CellImage heel[2];
    // HLY: indexed by the plane byte's bits 0 to 4 and the bit-plane bit as bit 5.
    cellstore::CellImage planeHeel[64];

    HlyCellTables(int groups, bool sevenGroupVariant)
    {
        const unsigned codeMask = sevenGroupVariant ? 0x3F : 0x1F;
        for (unsigned v = 0; v < 256; ++v) {
            colour[v].Set(kCellColour, ColourOfCode(v & codeMask, groups));
            colour[v].Set(kCell1F, Bit(v & 0x40));
            colour[v].Set(kCellRubber, Bit(v & 0x80));
            for (int b = 0; b < 5; ++b)
                plane[v].Set(kCell1C + b, Bit(v & (1u << b)));
            if (sevenGroupVariant) {
                plane[v].Set(kCellReserved, Bit(v & 0x20));
                plane[v].Set(kCellSinker, Bit(v & 0x40));
                plane[v].Set(kCellHeelPattern, Bit(v & 0x80));
            } else {
                colour[v].Set(kCellSinker, Bit(v & 0x20));
            }
        }
        heel[1].Set(kCellHeelPattern, 1);
        for (unsigned v = 0; v < 64; ++v)
            planeHeel[v] = plane[v & 0x1F] | heel[v >> 5];
    }
};

#if defined(__x86_64__) || defined(__i386__)
#define HOS_HLY_SHUFFLE_DECODER 1

// The shuffle decoder: sixteen cells at a time, each cell's colour value, colour byte and plane
// byte gathered into four bytes, then each 16-byte piece of the eight records it writes shuffled
// from those, masked to its flag bits and clamped to 0 or 1 (the colour value passes as it is).
struct HlyShuffleConstants
{
    alignas(16) BYTE index[8][16]; // pieces 0 to 6; piece 3's cell 4 bytes in index[7]
    alignas(16) BYTE mask[7][16];
    alignas(16) BYTE clamp[7][16];

    explicit HlyShuffleConstants(bool sevenGroupVariant)
    {
        std::memset(index, 0x80, sizeof(index));
        for (int j = 0; j < 7; ++j) {
            for (int t = 0; t < 16; ++t) {
                const int p = 16 * j + t;
                const int cell = p / 14;
                const int field = p % 14;
                // Source: 0 colour value, 1 colour byte, 2 plane byte; -1 none.
                int source = -1;
                BYTE m = 0;
                if (field == kCellColour) {
                    source = 0;
                    m = 0xFF;
                } else if (field == kCellRubber || field == kCell1F) {
                    source = 1;
                    m = field == kCellRubber ? 0x80 : 0x40;
                } else if (field >= kCell1C && field < kCell1C + 5) {
                    source = 2;
                    m = static_cast<BYTE>(1u << (field - kCell1C));
                } else if (field == kCellReserved && sevenGroupVariant) {
                    source = 2;
                    m = 0x20;
                } else if (field == kCellHeelPattern) {
                    source = 2;
                    m = sevenGroupVariant ? 0x80 : 0x20;
                } else if (field == kCellSinker) {
                    source = sevenGroupVariant ? 2 : 1;
                    m = sevenGroupVariant ? 0x40 : 0x20;
                }
                mask[j][t] = m;
                clamp[j][t] = field == kCellColour ? 0xFF : 1;
                if (source < 0)
                    continue;
                const BYTE at = static_cast<BYTE>(4 * (cell % 4) + source);
                if (j == 3 && cell == 4)
                    index[7][t] = at;
                else
                    index[j][t] = at;
            }
        }
    }

    static const HlyShuffleConstants& Get(bool sevenGroupVariant)
    {
        static const HlyShuffleConstants hly(false);
        static const HlyShuffleConstants hmy(true);
        return sevenGroupVariant ? hmy : hly;
    }
};

// Decodes count cells (a multiple of 16) from their colour bytes and plane bytes (HLY: bits 0
// to 4 and the bit-plane bit as bit 5) into out.
[[gnu::target("ssse3")]] void DecodeCellsShuffled(const BYTE* colourBytes, const BYTE* planeBytes,
                                                  const BYTE* bitPlane, std::uint64_t firstIndex, std::size_t count,
                                                  PatternCell* out, int groups, unsigned codeMask,
                                                  const HlyShuffleConstants& k)
{
    // Colour values: codes below the base are colours 1 upwards, the base colour 0, the others none.
    const int base = 3 * groups - 3;
    const __m128i baseV = _mm_set1_epi8(static_cast<char>(std::min(base, 127)));
    const __m128i codeMaskV = _mm_set1_epi8(static_cast<char>(codeMask));
    const __m128i one = _mm_set1_epi8(1);
    const __m128i none = _mm_set1_epi8(static_cast<char>(kNoColour));
    const __m128i zero = _mm_setzero_si128();
    const __m128i heelBytes = _mm_setr_epi8(0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1);
    const __m128i heelBits = _mm_setr_epi8(1, 2, 4, 8, 16, 32, 64, -128, 1, 2, 4, 8, 16, 32, 64, -128);
    const __m128i low5 = _mm_set1_epi8(0x1F);
    const __m128i bit5 = _mm_set1_epi8(0x20);
    __m128i index[8], mask[7], clamp[7];
    for (int j = 0; j < 8; ++j)
        index[j] = _mm_load_si128(reinterpret_cast<const __m128i*>(k.index[j]));
    for (int j = 0; j < 7; ++j) {
        mask[j] = _mm_load_si128(reinterpret_cast<const __m128i*>(k.mask[j]));
        clamp[j] = _mm_load_si128(reinterpret_cast<const __m128i*>(k.clamp[j]));
    }
    BYTE* at = out->value;
    for (std::size_t i = 0; i < count; i += 16) {
        const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(colourBytes + i));
        __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(planeBytes + i));
        if (bitPlane) {
            // HLY: the plane bytes' bits 0 to 4, the bit-plane bits as bit 5.
            const std::uint64_t at = firstIndex + i;
            std::uint64_t word;
            std::memcpy(&word, bitPlane + at / 8, 8);
            const int bits = static_cast<int>((word >> (at % 8)) & 0xFFFF);
            const __m128i spread = _mm_shuffle_epi8(_mm_cvtsi32_si128(bits), heelBytes);
            const __m128i heel = _mm_cmpeq_epi8(_mm_and_si128(spread, heelBits), heelBits);
            p = _mm_or_si128(_mm_and_si128(p, low5), _mm_and_si128(heel, bit5));
        }
        __m128i v = zero;
        if (groups >= 2) {
            const __m128i code = _mm_and_si128(c, codeMaskV);
            const __m128i below = _mm_cmpgt_epi8(baseV, code);
            const __m128i above = _mm_cmpgt_epi8(code, baseV);
            v = _mm_or_si128(_mm_and_si128(below, _mm_add_epi8(code, one)), _mm_and_si128(above, none));
        }
        const __m128i vc0 = _mm_unpacklo_epi8(v, c);
        const __m128i vc1 = _mm_unpackhi_epi8(v, c);
        const __m128i p0 = _mm_unpacklo_epi8(p, zero);
        const __m128i p1 = _mm_unpackhi_epi8(p, zero);
        const __m128i d[4] = {_mm_unpacklo_epi16(vc0, p0), _mm_unpackhi_epi16(vc0, p0), _mm_unpacklo_epi16(vc1, p1),
                              _mm_unpackhi_epi16(vc1, p1)};
        for (int half = 0; half < 2; ++half) {
            const __m128i lo = d[2 * half];
            const __m128i hi = d[2 * half + 1];
            for (int j = 0; j < 7; ++j) {
                __m128i piece = j < 3 ? _mm_shuffle_epi8(lo, index[j]) : _mm_shuffle_epi8(hi, index[j]);
                if (j == 3)
                    piece = _mm_or_si128(_mm_shuffle_epi8(lo, index[3]), _mm_shuffle_epi8(hi, index[7]));
                piece = _mm_min_epu8(_mm_and_si128(piece, mask[j]), clamp[j]);
                _mm_storeu_si128(reinterpret_cast<__m128i*>(at + 16 * j), piece);
            }
            at += 8 * sizeof(PatternCell);
        }
    }
}

// The same, 32 cells at a time: the two halves of each register decode 16 cells each.
[[gnu::target("avx2")]] void DecodeCellsShuffledAvx2(const BYTE* colourBytes, const BYTE* planeBytes,
                                                     const BYTE* bitPlane, std::uint64_t firstIndex, std::size_t count,
                                                     PatternCell* out, int groups, unsigned codeMask,
                                                     const HlyShuffleConstants& k)
{
    const int base = 3 * groups - 3;
    const __m256i baseV = _mm256_set1_epi8(static_cast<char>(std::min(base, 127)));
    const __m256i codeMaskV = _mm256_set1_epi8(static_cast<char>(codeMask));
    const __m256i one = _mm256_set1_epi8(1);
    const __m256i none = _mm256_set1_epi8(static_cast<char>(kNoColour));
    const __m256i zero = _mm256_setzero_si256();
    const __m256i heelBytes = _mm256_setr_epi8(0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 2, 2, 2, 3, 3,
                                               3, 3, 3, 3, 3, 3);
    const __m256i heelBits = _mm256_setr_epi8(1, 2, 4, 8, 16, 32, 64, -128, 1, 2, 4, 8, 16, 32, 64, -128, 1, 2, 4, 8, 16,
                                              32, 64, -128, 1, 2, 4, 8, 16, 32, 64, -128);
    const __m256i low5 = _mm256_set1_epi8(0x1F);
    const __m256i bit5 = _mm256_set1_epi8(0x20);
    __m256i index[8], mask[7], clamp[7];
    for (int j = 0; j < 8; ++j)
        index[j] = _mm256_broadcastsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i*>(k.index[j])));
    for (int j = 0; j < 7; ++j) {
        mask[j] = _mm256_broadcastsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i*>(k.mask[j])));
        clamp[j] = _mm256_broadcastsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i*>(k.clamp[j])));
    }
    BYTE* at = out->value;
    constexpr std::size_t kHalf = 16 * sizeof(PatternCell);
    // A grid far larger than the cache, not read back at once: where the records start on a
    // 16-byte boundary (so do all pieces) the stores bypass the cache.
    const bool aligned = (reinterpret_cast<std::uintptr_t>(at) & 15) == 0;
    for (std::size_t i = 0; i < count; i += 32, at += 2 * kHalf) {
        // The planes are read once from a file image larger than the nearer caches: fetched ahead.
        _mm_prefetch(reinterpret_cast<const char*>(colourBytes + i) + 2048, _MM_HINT_T0);
        _mm_prefetch(reinterpret_cast<const char*>(planeBytes + i) + 2048, _MM_HINT_T0);
        if (bitPlane)
            _mm_prefetch(reinterpret_cast<const char*>(bitPlane + (firstIndex + i) / 8) + 256, _MM_HINT_T0);
        // Bytes 0 to 15 in the low half, 16 to 31 in the high half: each half is a whole unit.
        const __m256i c = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(colourBytes + i));
        __m256i p = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(planeBytes + i));
        if (bitPlane) {
            const std::uint64_t at = firstIndex + i;
            std::uint64_t word;
            std::memcpy(&word, bitPlane + at / 8, 8);
            const int bits = static_cast<int>((word >> (at % 8)) & 0xFFFFFFFF);
            const __m256i spread = _mm256_shuffle_epi8(_mm256_set1_epi32(bits), heelBytes);
            const __m256i heel = _mm256_cmpeq_epi8(_mm256_and_si256(spread, heelBits), heelBits);
            p = _mm256_or_si256(_mm256_and_si256(p, low5), _mm256_and_si256(heel, bit5));
        }
        __m256i v = zero;
        if (groups >= 2) {
            const __m256i code = _mm256_and_si256(c, codeMaskV);
            const __m256i below = _mm256_cmpgt_epi8(baseV, code);
            const __m256i above = _mm256_cmpgt_epi8(code, baseV);
            v = _mm256_or_si256(_mm256_and_si256(below, _mm256_add_epi8(code, one)), _mm256_and_si256(above, none));
        }
        const __m256i vc0 = _mm256_unpacklo_epi8(v, c);
        const __m256i vc1 = _mm256_unpackhi_epi8(v, c);
        const __m256i p0 = _mm256_unpacklo_epi8(p, zero);
        const __m256i p1 = _mm256_unpackhi_epi8(p, zero);
        const __m256i d[4] = {_mm256_unpacklo_epi16(vc0, p0), _mm256_unpackhi_epi16(vc0, p0),
                              _mm256_unpacklo_epi16(vc1, p1), _mm256_unpackhi_epi16(vc1, p1)};
        for (int half = 0; half < 2; ++half) {
            const __m256i lo = d[2 * half];
            const __m256i hi = d[2 * half + 1];
            BYTE* group = at + 8 * sizeof(PatternCell) * static_cast<std::size_t>(half);
            for (int j = 0; j < 7; ++j) {
                __m256i piece = j < 3 ? _mm256_shuffle_epi8(lo, index[j]) : _mm256_shuffle_epi8(hi, index[j]);
                if (j == 3)
                    piece = _mm256_or_si256(_mm256_shuffle_epi8(lo, index[3]), _mm256_shuffle_epi8(hi, index[7]));
                piece = _mm256_min_epu8(_mm256_and_si256(piece, mask[j]), clamp[j]);
                auto* lowPiece = reinterpret_cast<__m128i*>(group + 16 * j);
                auto* highPiece = reinterpret_cast<__m128i*>(group + kHalf + 16 * j);
                if (aligned) {
                    _mm_stream_si128(lowPiece, _mm256_castsi256_si128(piece));
                    _mm_stream_si128(highPiece, _mm256_extracti128_si256(piece, 1));
                } else {
                    _mm_storeu_si128(lowPiece, _mm256_castsi256_si128(piece));
                    _mm_storeu_si128(highPiece, _mm256_extracti128_si256(piece, 1));
                }
            }
        }
    }
}

bool ShuffleDecoderAvailable()
{
    static const bool available = __builtin_cpu_supports("ssse3");
    return available;
}

bool WideShuffleDecoderAvailable()
{
    static const bool available = __builtin_cpu_supports("avx2");
    return available;
}
#endif

// Decodes the cells of a course that the shuffle decoder takes, a multiple of 16; returns how
// many.
std::size_t DecodeShuffled(const BYTE* colourBytes, const BYTE* planeBytes, const BYTE* bitPlane, std::uint64_t index,
                           DWORD width, PatternCell* out, int groups, bool sevenGroupVariant)
{
#if defined(HOS_HLY_SHUFFLE_DECODER)
    if (!ShuffleDecoderAvailable())
        return 0;
    const HlyShuffleConstants& constants = HlyShuffleConstants::Get(sevenGroupVariant);
    const unsigned codeMask = sevenGroupVariant ? 0x3F : 0x1F;
    std::size_t done = 0;
    if (WideShuffleDecoderAvailable()) {
        done = width & ~DWORD{31};
        DecodeCellsShuffledAvx2(colourBytes, planeBytes, bitPlane, index, done, out, groups, codeMask, constants);
    }
    const std::size_t count = width & ~DWORD{15};
    DecodeCellsShuffled(colourBytes + done, planeBytes + done, bitPlane, index + done, count - done, out + done, groups,
                        codeMask, constants);
    return count;
#else
    (void)colourBytes, (void)planeBytes, (void)bitPlane, (void)index, (void)width, (void)out, (void)groups,
        (void)sevenGroupVariant;
    return 0;
#endif
}

// Decodes the course records and cells of a whole image (every plane present) into storage of
// the reader's own, every byte of which it writes.
void DecodeRecords(const BYTE* image, DWORD width, DWORD height, int groups, bool sevenGroupVariant, PatternRow* rows,
                   PatternCell* cells)
{
    const HlyCellTables tables(groups, sevenGroupVariant);
    const std::uint64_t recordSize = std::uint64_t{width} + 2;
    const BYTE* bitPlane = image + kRecordsOffset + std::uint64_t{height} * recordSize;
    const BYTE* cellPlane = sevenGroupVariant ? bitPlane : bitPlane + PlaneBitBytes(std::uint64_t{width} * height);
    for (DWORD r = 0; r < height; ++r) {
        const BYTE* record = image + kRecordsOffset + r * recordSize;
        if (rows) {
            std::memset(rows[r].value, 0, sizeof(PatternRow));
            DecodeCourseWord(static_cast<unsigned>(record[width] | (record[width + 1] << 8)), rows[r].value);
        }
        if (!cells)
            continue;
        const std::uint64_t first = std::uint64_t{r} * width;
        const BYTE* planeRow = cellPlane + first;
        if (sevenGroupVariant) {
            const std::size_t done = DecodeShuffled(record, planeRow, nullptr, 0, width, cells + first, groups, true);
            cellstore::StoreCells(cells + first + done, width - done, [&](std::size_t k) {
                return tables.colour[record[done + k]] | tables.plane[planeRow[done + k]];
            });
        } else {
            const std::size_t done = DecodeShuffled(record, planeRow, bitPlane, first, width, cells + first, groups, false);
            cellstore::StoreCells(cells + first + done, width - done, [&](std::size_t k) {
                const std::uint64_t index = first + done + k;
                const unsigned heel = (bitPlane[index / 8] >> (index % 8)) & 1;
                return tables.colour[record[done + k]] | tables.planeHeel[(planeRow[done + k] & 0x1F) | heel << 5];
            });
        }
    }
    cellstore::FinishStores();
}

// The fast coder's encoding: for the mask of the zero bytes among a cell record's bytes 2 to 11,
// the flag bits of its colour byte (bits 0 to 7), its plane byte (bits 8 to 15) and, for HLY,
// its bit-plane bit (bit 16).
struct HlyEncodeTable
{
    std::uint32_t flags[1024];

    explicit HlyEncodeTable(bool sevenGroupVariant)
    {
        for (unsigned z = 0; z < 1024; ++z) {
            const auto set = [z](int cellByte) { return ((z >> (cellByte - 2)) & 1) == 0 ? 1u : 0u; };
            unsigned colour = set(kCell1F) << 6 | set(kCellRubber) << 7;
            unsigned plane = 0;
            for (int b = 0; b < 5; ++b)
                plane |= set(kCell1C + b) << b;
            unsigned heel = 0;
            if (sevenGroupVariant) {
                plane |= set(kCellReserved) << 5 | set(kCellSinker) << 6 | set(kCellHeelPattern) << 7;
            } else {
                colour |= set(kCellSinker) << 5;
                heel = set(kCellHeelPattern);
            }
            flags[z] = colour | plane << 8 | heel << 16;
        }
    }

    static const HlyEncodeTable& Get(bool sevenGroupVariant)
    {
        static const HlyEncodeTable hly(false);
        static const HlyEncodeTable hmy(true);
        return sevenGroupVariant ? hmy : hly;
    }
};

// What the encoder needs of a pattern's colours: the stored code of each colour index and
// whether the file loses it (1) or not (0).
struct HlyColourCodes
{
    std::uint8_t code[256];
    std::uint64_t lost[256];
    int lastColour = 0; // the highest colour index with a code of its own
};

// The flag bits and colour code of one cell record, 16 bytes readable at in; adds the colour to
// lost when the file loses it.
inline std::uint32_t EncodeCell(const BYTE* in, const HlyEncodeTable& table, const HlyColourCodes& colours,
                                std::uint64_t& lost)
{
#if defined(__SSE2__)
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
    const unsigned zeros = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_setzero_si128())));
#else
    unsigned zeros = 0;
    for (int b = 2; b < 12; ++b)
        zeros |= (in[b] == 0 ? 1u : 0u) << b;
#endif
    const unsigned c0 = in[0];
    lost += colours.lost[c0];
    return table.flags[(zeros >> 2) & 0x3FF] | colours.code[c0];
}

#if defined(__x86_64__) || defined(__i386__)
#define HOS_HLY_WIDE_ENCODER 1

// Encodes groups of eight cell records, two records to a 32-byte compare, into their colour
// bytes, plane bytes and (HLY) bit-plane bytes; 4 bytes past the last group must be readable.
template <bool SevenGroupVariant>
[[gnu::target("avx2")]] void EncodeGroupsWide(const BYTE* in, std::size_t groups, BYTE* colourOut, BYTE* planeOut,
                                              BYTE* bitPlane, const HlyEncodeTable& table,
                                              const HlyColourCodes& colours, std::uint64_t& lost)
{
    const __m256i zero = _mm256_setzero_si256();
    constexpr unsigned heelZeros = 1u << kCellHeelPattern | 1u << (sizeof(PatternCell) + kCellHeelPattern);
    std::uint64_t lostHere = 0;
    for (std::size_t g = 0; g < groups; ++g, in += 8 * sizeof(PatternCell), colourOut += 8, planeOut += 8) {
        unsigned bits = 0;
        for (int h = 0; h < 8; h += 2) {
            const BYTE* p = in + h * sizeof(PatternCell);
            const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
            const unsigned zeros = static_cast<unsigned>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(v, zero)));
            const unsigned a = p[0];
            const unsigned b = p[sizeof(PatternCell)];
            const std::uint32_t f0 = table.flags[(zeros >> 2) & 0x3FF] | colours.code[a];
            const std::uint32_t f1 = table.flags[(zeros >> (sizeof(PatternCell) + 2)) & 0x3FF] | colours.code[b];
            lostHere += colours.lost[a] + colours.lost[b];
            colourOut[h] = static_cast<BYTE>(f0);
            colourOut[h + 1] = static_cast<BYTE>(f1);
            planeOut[h] = static_cast<BYTE>(f0 >> 8);
            planeOut[h + 1] = static_cast<BYTE>(f1 >> 8);
            // The zero bits of the two heel pattern bytes, at bits 10 + h and 24 + h.
            if constexpr (!SevenGroupVariant)
                bits |= (zeros & heelZeros) << h;
        }
        if constexpr (!SevenGroupVariant) {
            // Cell 2h's bit at 10 + 2h, cell 2h + 1's at 24 + 2h, moved to 11 + 2h.
            const unsigned zeroBits = ((bits | bits >> 13) >> kCellHeelPattern) & 0xFF;
            *bitPlane++ = static_cast<BYTE>(~zeroBits);
        }
    }
    lost += lostHere;
}

// The encoder for processors with AVX-512 byte permutes: sixteen cell records at a time, four to
// a 64-byte load. One permute puts each flag byte of four records where its bit lies in their
// colour bytes (mask bytes 0 to 3) and plane bytes (mask bytes 4 to 7), one test turns the bytes
// into those bits; the colour values of the sixteen records are gathered by two more permutes and
// coded all at once. HLY's bit-plane bit rides in the plane bytes' bit 7 until it is taken out.
struct HlyEncodeConstants512
{
    alignas(64) BYTE flagIndex[64];
    alignas(64) BYTE flagTest[64];
    alignas(64) BYTE colourIndex[64];

    explicit HlyEncodeConstants512(bool sevenGroupVariant)
    {
        static_assert(sizeof(PatternCell) == 14);
        std::memset(flagIndex, 0, sizeof(flagIndex));
        std::memset(flagTest, 0, sizeof(flagTest));
        std::memset(colourIndex, 0, sizeof(colourIndex));
        for (int p = 0; p < 64; ++p) {
            const int record = (p / 8) % 4;
            const bool plane = p >= 32;
            const int bit = p % 8;
            int field = -1;
            if (!plane) {
                if (bit == 7)
                    field = kCellRubber;
                else if (bit == 6)
                    field = kCell1F;
                else if (bit == 5 && !sevenGroupVariant)
                    field = kCellSinker;
            } else if (bit < 5) {
                field = kCell1C + bit;
            } else if (bit == 7) {
                field = kCellHeelPattern;
            } else if (sevenGroupVariant) {
                field = bit == 5 ? kCellReserved : kCellSinker;
            }
            if (field < 0)
                continue;
            flagIndex[p] = static_cast<BYTE>(14 * record + field);
            flagTest[p] = 0xFF;
        }
        // Records 0 to 3 of the first source, 4 to 7 of the second (indices 64 up).
        for (int r = 0; r < 8; ++r)
            colourIndex[r] = static_cast<BYTE>((r < 4 ? 0 : 64) + 14 * (r % 4));
    }

    static const HlyEncodeConstants512& Get(bool sevenGroupVariant)
    {
        static const HlyEncodeConstants512 hly(false);
        static const HlyEncodeConstants512 hmy(true);
        return sevenGroupVariant ? hmy : hly;
    }
};

// GCC 12's headers take the low part of a 512-bit register through an undefined value it then
// warns about.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wuninitialized"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"

#define HOS_HLY_AVX512_TARGET "avx512f,avx512bw,avx512vl,avx512vbmi,bmi2,popcnt"

// Encodes blocks of sixteen cell records into their colour bytes, plane bytes and (HLY) two
// bit-plane bytes each; 8 bytes past the last block must be readable.
template <bool SevenGroupVariant>
[[gnu::target(HOS_HLY_AVX512_TARGET)]] void EncodeBlocks512(const BYTE* in, std::size_t blocks, BYTE* colourOut,
                                                            BYTE* planeOut, BYTE* bitPlane,
                                                            const HlyColourCodes& colours, std::uint64_t& lost)
{
    const HlyEncodeConstants512& k = HlyEncodeConstants512::Get(SevenGroupVariant);
    const __m512i flagIndex = _mm512_load_si512(k.flagIndex);
    const __m512i flagTest = _mm512_load_si512(k.flagTest);
    const __m512i colourIndex = _mm512_load_si512(k.colourIndex);
    const __m128i zero = _mm_setzero_si128();
    const __m128i one = _mm_set1_epi8(1);
    const __m128i last = _mm_set1_epi8(static_cast<char>(colours.lastColour));
    const __m128i baseCode = _mm_set1_epi8(static_cast<char>(colours.code[0]));
    const __m128i noneCode = _mm_set1_epi8(static_cast<char>(colours.code[255]));
    const __m128i noColour = _mm_set1_epi8(static_cast<char>(kNoColour));
    const bool noColourHeld = colours.lost[kNoColour] == 0;
    constexpr std::uint64_t kLow = 0xFFFFFFFFull;
    // The records are read once, far more of them than the cache holds: fetched this far ahead,
    // they arrive before the permutes need them.
    constexpr std::size_t kPrefetchAhead = 4096;
    std::uint64_t lostHere = 0;
    for (std::size_t b = 0; b < blocks; ++b, in += 16 * sizeof(PatternCell), colourOut += 16, planeOut += 16) {
        __m512i r[4];
        std::uint64_t w[4];
        for (int line = 0; line < 4; ++line)
            _mm_prefetch(reinterpret_cast<const char*>(in) + kPrefetchAhead + 64 * line, _MM_HINT_T0);
        for (int q = 0; q < 4; ++q) {
            r[q] = _mm512_loadu_si512(in + 4 * q * sizeof(PatternCell));
            w[q] = _cvtmask64_u64(_mm512_test_epi8_mask(_mm512_maskz_permutexvar_epi8(~__mmask64{0}, flagIndex, r[q]), flagTest));
        }
        const std::uint64_t flags0 = (w[0] & kLow) | w[1] << 32;
        const std::uint64_t flags1 = (w[2] & kLow) | w[3] << 32;
        std::uint64_t plane0 = w[0] >> 32 | (w[1] & ~kLow);
        std::uint64_t plane1 = w[2] >> 32 | (w[3] & ~kLow);

        // The colour values: codes below the base for colours 1 upwards, the base code for 0,
        // the no-colour code for the others.
        const __m128i c = _mm_unpacklo_epi64(_mm512_castsi512_si128(_mm512_permutex2var_epi8(r[0], colourIndex, r[1])),
                                             _mm512_castsi512_si128(_mm512_permutex2var_epi8(r[2], colourIndex, r[3])));
        const __mmask16 isZero = _mm_cmpeq_epi8_mask(c, zero);
        const __mmask16 isColour = _mm_cmple_epu8_mask(c, last);
        __m128i code = _mm_mask_mov_epi8(noneCode, isColour, _mm_sub_epi8(c, one));
        code = _mm_mask_mov_epi8(code, isZero, baseCode);
        unsigned held = _cvtmask16_u32(isColour);
        if (noColourHeld)
            held |= _cvtmask16_u32(_mm_cmpeq_epi8_mask(c, noColour));
        lostHere += static_cast<unsigned>(_mm_popcnt_u32(~held & 0xFFFFu));

        const std::uint64_t colour0 = static_cast<std::uint64_t>(_mm_cvtsi128_si64(code)) | flags0;
        const std::uint64_t colour1 = static_cast<std::uint64_t>(_mm_extract_epi64(code, 1)) | flags1;
        std::memcpy(colourOut, &colour0, 8);
        std::memcpy(colourOut + 8, &colour1, 8);
        if constexpr (!SevenGroupVariant) {
            constexpr std::uint64_t kHeel = 0x8080808080808080ull;
            bitPlane[2 * b] = static_cast<BYTE>(_pext_u64(plane0, kHeel));
            bitPlane[2 * b + 1] = static_cast<BYTE>(_pext_u64(plane1, kHeel));
            plane0 &= ~kHeel;
            plane1 &= ~kHeel;
        }
        std::memcpy(planeOut, &plane0, 8);
        std::memcpy(planeOut + 8, &plane1, 8);
    }
    lost += lostHere;
}

#pragma GCC diagnostic pop

bool Avx512EncoderAvailable()
{
    static const bool available = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw")
                                  && __builtin_cpu_supports("avx512vl") && __builtin_cpu_supports("avx512vbmi")
                                  && __builtin_cpu_supports("bmi2") && __builtin_cpu_supports("popcnt");
    return available;
}

bool WideEncoderAvailable()
{
    static const bool available = __builtin_cpu_supports("avx2");
    return available;
}
#endif

// Encodes count cell records, 16 bytes readable at each, into their colour bytes, plane bytes
// and (HLY) bit-plane bits; index is the grid index of the first, heelBits the bits of the
// bit-plane byte begun before it. followed: another record follows the last in memory; avx512:
// the AVX-512 coder may be used. Returns the colours lost.
template <bool SevenGroupVariant>
std::uint64_t EncodeCells(const BYTE* in, DWORD count, std::uint64_t index, BYTE* colourOut, BYTE* planeOut,
                          BYTE* bitPlane, unsigned& heelBits, const HlyEncodeTable& table,
                          const HlyColourCodes& colours, bool followed, bool avx512)
{
    (void)avx512;
    // The sixteen-record blocks read 8 bytes past their last record.
    const std::size_t blockEnd = followed ? count : count - std::min<DWORD>(count, 1);
    std::uint64_t lost = 0;
    std::size_t k = 0;
    const auto one = [&] {
        const std::uint32_t f = EncodeCell(in + k * sizeof(PatternCell), table, colours, lost);
        colourOut[k] = static_cast<BYTE>(f);
        planeOut[k] = static_cast<BYTE>(f >> 8);
        if constexpr (!SevenGroupVariant) {
            const std::uint64_t at = index + k;
            heelBits |= (f >> 16) << (at & 7);
            if ((at & 7) == 7) {
                bitPlane[at >> 3] = static_cast<BYTE>(heelBits);
                heelBits = 0;
            }
        }
        ++k;
    };
    if constexpr (!SevenGroupVariant) {
        while (k < count && ((index + k) & 7) != 0)
            one();
        // Whole bit-plane bytes, eight records at a time.
        const BYTE* p = in + k * sizeof(PatternCell);
        BYTE* co = colourOut + k;
        BYTE* po = planeOut + k;
        BYTE* bo = bitPlane + ((index + k) >> 3);
#if defined(HOS_HLY_WIDE_ENCODER)
        if (avx512 && k + 16 <= blockEnd) {
            const std::size_t blocks = (blockEnd - k) / 16;
            EncodeBlocks512<false>(p, blocks, co, po, bo, colours, lost);
            k += 16 * blocks, p += 16 * blocks * sizeof(PatternCell), co += 16 * blocks, po += 16 * blocks,
                bo += 2 * blocks;
        }
        if (WideEncoderAvailable() && k + 9 <= count) {
            const std::size_t groups = (count - k - 9) / 8 + 1;
            EncodeGroupsWide<false>(p, groups, co, po, bo, table, colours, lost);
            k += 8 * groups, p += 8 * groups * sizeof(PatternCell), co += 8 * groups, po += 8 * groups, bo += groups;
        }
#endif
        for (; k + 8 <= count; k += 8, p += 8 * sizeof(PatternCell), co += 8, po += 8, ++bo) {
            unsigned bits = 0;
            for (std::size_t j = 0; j < 8; ++j) {
                const std::uint32_t f = EncodeCell(p + j * sizeof(PatternCell), table, colours, lost);
                co[j] = static_cast<BYTE>(f);
                po[j] = static_cast<BYTE>(f >> 8);
                bits |= ((f >> 16) & 1) << j;
            }
            *bo = static_cast<BYTE>(bits);
        }
    }
    if constexpr (SevenGroupVariant) {
        const BYTE* p = in;
#if defined(HOS_HLY_WIDE_ENCODER)
        if (avx512 && blockEnd >= 16) {
            const std::size_t blocks = blockEnd / 16;
            EncodeBlocks512<true>(p, blocks, colourOut, planeOut, nullptr, colours, lost);
            k = 16 * blocks;
            p += 16 * blocks * sizeof(PatternCell);
        }
        if (WideEncoderAvailable() && k + 9 <= count) {
            const std::size_t groups = (count - k - 9) / 8 + 1;
            EncodeGroupsWide<true>(p, groups, colourOut + k, planeOut + k, nullptr, table, colours, lost);
            k += 8 * groups;
            p += 8 * groups * sizeof(PatternCell);
        }
#endif
        for (; k < count; ++k, p += sizeof(PatternCell)) {
            const std::uint32_t f = EncodeCell(p, table, colours, lost);
            colourOut[k] = static_cast<BYTE>(f);
            planeOut[k] = static_cast<BYTE>(f >> 8);
        }
    }
    while (k < count)
        one();
    return lost;
}

unsigned ByteSum(const BYTE* p, std::uint64_t n);

// Writes the course records and planes of the pattern into the image (its header already
// written) and adds the sum of their bytes to sum, each course's while it is at hand. Returns
// the colours lost.
template <bool SevenGroupVariant>
std::uint64_t EncodeBodyOf(BYTE* image, const CBASEDATA& data, const HlyColourCodes& colours, bool allowAvx512,
                           std::uint64_t& sum)
{
#if defined(HOS_HLY_WIDE_ENCODER)
    const bool avx512 = allowAvx512 && Avx512EncoderAvailable();
#else
    const bool avx512 = false;
    (void)allowAvx512;
#endif
    const HlyEncodeTable& table = HlyEncodeTable::Get(SevenGroupVariant);
    const DWORD width = data.m_nWidth;
    const DWORD height = data.m_nHeight;
    const std::uint64_t cells = std::uint64_t{width} * height;
    const std::uint64_t recordSize = std::uint64_t{width} + 2;
    BYTE* bitPlane = image + kRecordsOffset + std::uint64_t{height} * recordSize;
    const std::uint64_t bitPlaneBytes = SevenGroupVariant ? 0 : PlaneBitBytes(cells);
    BYTE* cellPlane = bitPlane + bitPlaneBytes;
    const PatternCell* src = data.m_pCells.get();
    std::uint64_t lost = 0;
    unsigned heelBits = 0;
    // The course words first, reading the course records in one run.
    for (DWORD r = 0; r < height; ++r)
        PutWord(image + kRecordsOffset + r * recordSize + width,
                data.m_pRows ? EncodeCourseWord(data.m_pRows[r].value) : WORD{0});
    for (DWORD r = 0; r < height; ++r) {
        BYTE* record = image + kRecordsOffset + r * recordSize;
        if (!src) {
            std::memset(record, 0, width);
            sum += ByteSum(record + width, 2);
            continue;
        }
        const std::uint64_t first = std::uint64_t{r} * width;
        // The grid's last record has no 16 bytes to read at it: it goes through a copy.
        const DWORD whole = r + 1 == height ? width - 1 : width;
        lost += EncodeCells<SevenGroupVariant>(src[first].value, whole, first, record, cellPlane + first, bitPlane,
                                               heelBits, table, colours, r + 1 < height, avx512);
        if (whole < width) {
            BYTE last[16] = {};
            std::memcpy(last, src[first + whole].value, sizeof(PatternCell));
            lost += EncodeCells<SevenGroupVariant>(last, 1, first + whole, record + whole, cellPlane + first + whole,
                                                   bitPlane, heelBits, table, colours, false, avx512);
        }
        sum += ByteSum(record, recordSize) + ByteSum(cellPlane + first, width);
    }
    if (!src) {
        std::memset(bitPlane, 0, bitPlaneBytes + cells);
    } else {
        if (!SevenGroupVariant && cells % 8 != 0)
            bitPlane[cells / 8] = static_cast<BYTE>(heelBits);
        sum += ByteSum(bitPlane, bitPlaneBytes);
    }
    return lost;
}

std::uint64_t EncodeBody(BYTE* image, const CBASEDATA& data, bool sevenGroupVariant, const HlyColourCodes& colours,
                         bool allowAvx512, std::uint64_t& sum)
{
    return sevenGroupVariant ? EncodeBodyOf<true>(image, data, colours, allowAvx512, sum)
                             : EncodeBodyOf<false>(image, data, colours, allowAvx512, sum);
}

#if defined(__x86_64__) || defined(__i386__)
[[gnu::target("avx2")]] std::uint64_t ByteSumAvx2(const BYTE* p, std::uint64_t& i, std::uint64_t n)
{
    const __m256i zero = _mm256_setzero_si256();
    __m256i acc = zero;
    for (; i + 32 <= n; i += 32)
        acc = _mm256_add_epi64(acc, _mm256_sad_epu8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + i)), zero));
    alignas(32) std::uint64_t lanes[4];
    _mm256_store_si256(reinterpret_cast<__m256i*>(lanes), acc);
    return lanes[0] + lanes[1] + lanes[2] + lanes[3];
}
#endif

// The sum of n bytes.
unsigned ByteSum(const BYTE* p, std::uint64_t n)
{
    std::uint64_t sum = 0;
    std::uint64_t i = 0;
#if defined(__x86_64__) || defined(__i386__)
    if (WideEncoderAvailable())
        sum = ByteSumAvx2(p, i, n);
#endif
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    __m128i acc = zero;
    for (; i + 16 <= n; i += 16)
        acc = _mm_add_epi64(acc, _mm_sad_epu8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i)), zero));
    std::uint64_t lanes[2];
    _mm_storeu_si128(reinterpret_cast<__m128i*>(lanes), acc);
    sum += lanes[0] + lanes[1];
#endif
    for (; i < n; ++i)
        sum += p[i];
    return static_cast<unsigned>(sum);
}

// The extra word k of the pattern, or the unset value where the pattern has none.
DWORD ExtraWord(const CBASEDATA& data, DWORD k)
{
    return (data.m_pExtra && k < data.m_nExtraCount) ? data.m_pExtra[k] : kUnsetExtraWord;
}

} // namespace

CHlyFamilyDocX::CHlyFamilyDocX(int fileType, bool sevenGroupVariant)
    : CBaseDocX(fileType)
    , m_bSevenGroupVariant(sevenGroupVariant)
{
}

CHLYDocX::CHLYDocX()
    : CHlyFamilyDocX(kFileTypeHLY, false)
{
    InitColumnMap(26);
}

CZORVAN7FDocX::CZORVAN7FDocX()
    : CHlyFamilyDocX(kFileTypeHMY, true)
{
    InitColumnMap(53);
}

void CHlyFamilyDocX::InitColumnMap(int machineType)
{
    SetColumnGroups(0, GetColorGroupCount(machineType));
}

void CHlyFamilyDocX::SetColumnGroups(int, int groups)
{
    if (groups <= 0 || static_cast<DWORD>(groups) > kMaxColumnGroups) {
        SetColumnMap(nullptr, 0);
        return;
    }
    const DWORD count = ColumnMapEntryCount(static_cast<DWORD>(groups));
    std::vector<WORD> map(count);
    for (DWORD i = 0; i < count; ++i)
        map[i] = static_cast<WORD>(i);
    SetColumnMap(map.data(), count);
}

std::unique_ptr<CBASEDATA> CHlyFamilyDocX::Read(std::span<const BYTE> file, int fileType, int)
{
    if (fileType != m_nFileType) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    if (file.size() < kHeaderSize) {
        SetLastError(ERROR_BAD_FORMAT);
        return nullptr;
    }
    const std::uint64_t length = file.size();
    const DWORD width = WordAt(file, kWidthOffset);
    const DWORD height = WordAt(file, kHeightOffset);
    const int groups = WordAt(file, kGroupsOffset);
    const bool hasCells = width != 0 && height != 0;
    if (!CheckPatternSizeRecord(
            PatternSizeRecord{width, height, static_cast<DWORD>(groups), kExtraWords, 8, 0, kLoopEntries})) {
        SetLastError(ERROR_BAD_FORMAT);
        return nullptr;
    }
    // The column map takes 3g - 1 entries whatever the file holds of it; the cells and courses
    // only when there are any.
    const std::uint64_t cells = std::uint64_t{width} * height;
    std::uint64_t allocation = sizeof(WORD) * std::uint64_t{ColumnMapEntryCount(static_cast<DWORD>(groups))};
    if (hasCells)
        allocation += cells * sizeof(PatternCell) + std::uint64_t{height} * sizeof(PatternRow);
    if (!fileimage::FileJustifies(allocation, length)) {
        SetLastError(ERROR_BAD_FORMAT);
        return nullptr;
    }

    auto data = std::make_unique<CBASEDATA>();
    data->m_pMainBlock = CreatePatternMainBlock();
    data->m_bDefaultChain = 1;
    data->m_bInfoChecksumOk = 1;

    // The uninterpreted bytes go with this pattern.
    data->m_pFileCarry = std::make_unique<PatternFileCarry>();
    data->m_pFileCarry->fileType = m_nFileType;
    std::memcpy(data->m_pFileCarry->header, file.data(), kHeaderSize);
    for (std::size_t i = 0; i < kBlockSize; ++i)
        data->m_pFileCarry->block[i] = ByteAt(file, kHeaderSize + i);

    data->m_pszPatternName = GbkFieldToString(file.data() + kNameOffset, static_cast<int>(kNameBytes));
    data->m_nWidth = width;
    data->m_nHeight = height;
    if (data->m_pMainBlock)
        SetChainTotalNeedles(*data->m_pMainBlock, static_cast<int>(width));

    // Column map as stored.
    const DWORD mapCount = ColumnMapEntryCount(static_cast<DWORD>(groups));
    data->m_pColumnMap = AllocShortArray(mapCount);
    if (data->m_pColumnMap) {
        data->m_nColumnGroups = static_cast<DWORD>(groups);
        for (DWORD k = 0; k < std::min<DWORD>(mapCount, 20); ++k)
            data->m_pColumnMap[k] = WordAt(file, kColumnMapOffset + 2 * k);
    }

    // Main feeder: the file carries none, so the handler's defaults.
    constexpr int kMasks = 8;
    data->m_pFeederMasks.reset(new (std::nothrow) BYTE[kMasks]);
    if (data->m_pFeederMasks) {
        data->m_nFeederMaskCount = kMasks;
        std::memset(data->m_pFeederMasks.get(), static_cast<BYTE>(m_nDefaultFeederMask), kMasks);
    }
    data->m_nFeederLead = static_cast<BYTE>(m_nDefaultFeederLead);
    data->m_nFeederOverlap = static_cast<BYTE>(m_nDefaultFeederOverlap);

    // Pattern loops, stored 1-based.
    const DWORD used = std::min<DWORD>(ByteAt(file, kLoopUsedOffset), kLoopEntries);
    MainLoopEntry loops[kLoopEntries] = {};
    for (DWORD k = 0; k < used; ++k) {
        const std::size_t at = kLoopTableOffset + 6 * std::size_t{k};
        loops[k] = MainLoopEntry{WordAt(file, at), WordAt(file, at + 2), WordAt(file, at + 4)};
    }
    data->m_pLoopTable = height != 0 ? ClampLoopTable(kLoopEntries, loops, height) : AllocLoopTable(kLoopEntries);
    if (data->m_pLoopTable) {
        if (height == 0)
            std::memcpy(data->m_pLoopTable.get(), loops, sizeof(loops));
        data->m_nLoopCount = kLoopEntries;
        data->m_nLoopUsed = used;
    }

    // Extra words.
    data->m_pExtra.reset(new (std::nothrow) DWORD[kExtraWords]);
    if (data->m_pExtra) {
        data->m_nExtraCount = kExtraWords;
        std::fill_n(data->m_pExtra.get(), kExtraWords, kUnsetExtraWord);
        data->m_pExtra[33] = DwordAt(file, kExtra33Offset);
        data->m_pExtra[34] = DwordAt(file, kExtra34Offset);
        data->m_pExtra[32] = DwordAt(file, kExtra32Offset);
        for (int k = 0; k <= 18; ++k)
            data->m_pExtra[k] = DwordAt(file, kExtra0Offset + 4 * std::size_t(k));
    }

    if (!hasCells)
        return data;

    // Course records, then the planes.
    const std::uint64_t recordSize = std::uint64_t{width} + 2;
    if (!m_bReferenceCoding) {
        // A file cut short reads as if zeros followed it: the part held is copied out first.
        const std::uint64_t end = kRecordsOffset + std::uint64_t{height} * recordSize
                                  + (m_bSevenGroupVariant ? 0 : PlaneBitBytes(cells)) + cells;
        std::vector<BYTE> padded;
        const BYTE* image = file.data();
        if (length < end) {
            padded.assign(end, 0);
            std::memcpy(padded.data(), file.data(), file.size());
            image = padded.data();
        }
        data->m_pCells = AllocUninitialised<PatternCell>(cells);
        data->m_pRows = AllocUninitialised<PatternRow>(height);
        DecodeRecords(image, width, height, groups, m_bSevenGroupVariant, data->m_pRows.get(), data->m_pCells.get());
        return data;
    }
    data->m_pCells = AllocCellGrid(width, height);
    data->m_pRows = AllocRowRecords(height);
    const std::uint64_t planes = kRecordsOffset + std::uint64_t{height} * recordSize;
    const std::uint64_t bitPlane = planes;
    const std::uint64_t cellPlane = m_bSevenGroupVariant ? planes : planes + PlaneBitBytes(cells);
    const unsigned codeMask = m_bSevenGroupVariant ? 0x3F : 0x1F;
    for (DWORD r = 0; r < height; ++r) {
        const std::uint64_t record = kRecordsOffset + r * recordSize;
        if (data->m_pRows)
            DecodeCourseWord(WordAt(file, record + width), data->m_pRows[r].value);
        if (!data->m_pCells)
            continue;
        for (DWORD col = 0; col < width; ++col) {
            const std::uint64_t index = std::uint64_t{r} * width + col;
            BYTE* c = data->m_pCells[index].value;
            const BYTE colourByte = ByteAt(file, record + col);
            const BYTE plane = ByteAt(file, cellPlane + index);
            c[kCellColour] = ColourOfCode(colourByte & codeMask, groups);
            c[kCell1F] = Bit(colourByte & 0x40);
            c[kCellRubber] = Bit(colourByte & 0x80);
            for (int b = 0; b < 5; ++b)
                c[kCell1C + b] = Bit(plane & (1u << b));
            if (m_bSevenGroupVariant) {
                c[kCellReserved] = Bit(plane & 0x20);
                c[kCellSinker] = Bit(plane & 0x40);
                c[kCellHeelPattern] = Bit(plane & 0x80);
            } else {
                c[kCellSinker] = Bit(colourByte & 0x20);
                c[kCellHeelPattern] = Bit(ByteAt(file, bitPlane + index / 8) & (1u << (index % 8)));
            }
        }
    }
    return data;
}

namespace {

// Adds to report what an HLY or HMY file leaves out beyond the colours and the groups: the chain
// when it is not the default one and the heel tables, which neither format carries; the control
// strip's air door and feed-2 columns, which the course word has no bits for; the cells of
// the layers neither stores (view kind 1, the main feeder, and view kinds 11 and 12: cell bytes
// 1, 12 and 13), each layer by the machine type's name for it; and the rubber values above 1,
// which the one rubber bit saves as 1. Every other layer has its bit in the file (byte 9 is no
// layer's: HMY keeps it, HLY never finds it set).
void ReportHlyLosses(DocWriteReport* report, const CBASEDATA& data, int fileType, int machineType)
{
    if (!report)
        return;
    ReportChainAndHeelTablesNotStored(report, data, fileType);
    ReportStripColumnsNotStored(report, data, fileType);
    if (!data.m_pCells)
        return;
    constexpr int kDroppedKinds[] = {1, 11, 12};
    static_assert(PatternCellByteOfViewKind(1) == kCellRingle && PatternCellByteOfViewKind(11) == kCellWgColor
                  && PatternCellByteOfViewKind(12) == kCellPing);
    std::uint64_t dropped[3] = {};
    std::uint64_t rubber = 0;
    const std::uint64_t cells = std::uint64_t{data.m_nWidth} * data.m_nHeight;
    for (std::uint64_t i = 0; i < cells; ++i) {
        const BYTE* c = data.m_pCells[i].value;
        if ((c[kCellRingle] | c[kCellWgColor] | c[kCellPing] | (c[kCellRubber] & ~1u)) == 0)
            continue;
        dropped[0] += c[kCellRingle] != 0;
        dropped[1] += c[kCellWgColor] != 0;
        dropped[2] += c[kCellPing] != 0;
        rubber += c[kCellRubber] > 1;
    }
    ReportRubberReduced(report, rubber, fileType);
    for (std::size_t k = 0; k < std::size(kDroppedKinds); ++k)
        ReportLayerNotStored(report, dropped[k], kDroppedKinds[k], machineType, fileType);
}

} // namespace

BOOL CHlyFamilyDocX::Write(QByteArray& out, const CBASEDATA* data, int fileType, int machineType,
                            DocWriteReport* report)
{
    if (!data || fileType != m_nFileType || data->m_nWidth > kMaxPatternWidth || data->m_nHeight > kMaxPatternHeight) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // The group count of the file: 7 for HMY; for HLY the pattern's, at most 7.
    const int groups = m_bSevenGroupVariant
                           ? kWrittenGroups
                           : static_cast<int>(std::min<DWORD>(data->m_nColumnGroups, kWrittenGroups));
    if (groups < 1) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (!m_bSevenGroupVariant && data->m_nColumnGroups > static_cast<DWORD>(groups) && report)
        report->warnings.append(
            LoadResString(IDS_HLY_GROUPS_REDUCED,
                          QStringLiteral("The pattern has %1 column groups, more than an HLY file holds; it was "
                                         "saved with %2 groups."))
                .arg(data->m_nColumnGroups)
                .arg(groups));
    const DWORD width = data->m_nWidth;
    const DWORD height = data->m_nHeight;
    const std::uint64_t cells = std::uint64_t{width} * height;
    const std::uint64_t recordSize = std::uint64_t{width} + 2;
    const std::uint64_t planes = kRecordsOffset + std::uint64_t{height} * recordSize;
    const std::uint64_t bitPlaneBytes = m_bSevenGroupVariant ? 0 : PlaneBitBytes(cells);

    // Header: the pattern's own carried bytes when it was read from a file of this format.
    const PatternFileCarry* carry =
        (data->m_pFileCarry && data->m_pFileCarry->fileType == m_nFileType) ? data->m_pFileCarry.get() : nullptr;
    BYTE header[kHeaderSize] = {};
    if (carry)
        std::memcpy(header, carry->header, kHeaderSize);
    header[0] = 'H';
    header[1] = 'L';
    WideToGbk(static_cast<int>(kNameBytes), header + kNameOffset, data->m_pszPatternName.value_or(QString()));
    PutWord(header + kWidthOffset, static_cast<WORD>(width));
    PutWord(header + kHeightOffset, static_cast<WORD>(height));

    // Groups, columns per group and the column map: the columns numbered in order, then the
    // empty marker, which must lie above the base colour's code.
    std::memset(header + kGroupsOffset, 0, 58);
    PutWord(header + kGroupsOffset, static_cast<WORD>(groups));
    for (int i = 0; i < groups; ++i)
        PutWord(header + kColumnsPerGroupOffset + 2 * i, i + 1 < groups ? 3 : 1);
    const int columns = 3 * groups - 2;
    for (int k = 0; k < columns; ++k)
        PutWord(header + kColumnMapOffset + 2 * k, static_cast<WORD>(k));
    const WORD emptyCode = m_bSevenGroupVariant ? kHmyEmptyCode
                           : kHlyEmptyCode > columns - 1 ? kHlyEmptyCode
                                                         : kHlyWideEmptyCode;
    PutWord(header + kColumnMapOffset + 2 * columns, emptyCode);
    if (data->m_pExtra) {
        for (DWORD k = 0; k <= 16; ++k)
            if ((ExtraWord(*data, k + 1) & 0xFFFFFF) != (kUnsetExtraWord & 0xFFFFFF))
                PutWord(header + kColumnMapOffset + 2 * k, static_cast<WORD>(k));
    }

    // Loops and extra words.
    header[kLoopUsedOffset] = static_cast<BYTE>(std::min<DWORD>(data->m_nLoopUsed, kLoopEntries));
    std::memset(header + kLoopTableOffset, 0, 6 * kLoopEntries);
    if (data->m_pLoopTable) {
        const DWORD n = std::min<DWORD>(data->m_nLoopCount, kLoopEntries);
        for (DWORD k = 0; k < n; ++k) {
            const MainLoopEntry& e = data->m_pLoopTable[k];
            BYTE* at = header + kLoopTableOffset + 6 * k;
            PutWord(at, e.loopStart);
            PutWord(at + 2, e.loopEnd);
            PutWord(at + 4, e.loopCount);
        }
    }
    if (data->m_pExtra) {
        const auto putExtra = [&](std::size_t offset, DWORD k) {
            if (k < data->m_nExtraCount)
                PutDword(header + offset, data->m_pExtra[k]);
        };
        putExtra(kExtra33Offset, 33);
        putExtra(kExtra34Offset, 34);
        putExtra(kExtra32Offset, 32);
        for (DWORD k = 0; k <= 18; ++k)
            putExtra(kExtra0Offset + 4 * k, k);
    }
    PutWord(header + kSignatureOffset, kSignature);

    // The colour codes: the base colour's and the empty marker's as the map in the header gives
    // them.
    const int mapEntries = std::min(3 * groups - 1, 20);
    const WORD baseCode = WordAt(std::span<const BYTE>(header), kColumnMapOffset + 2 * (mapEntries - 2));
    const WORD noColourCode = WordAt(std::span<const BYTE>(header), kColumnMapOffset + 2 * (mapEntries - 1));
    const unsigned codeMask = m_bSevenGroupVariant ? 0x3F : 0x1F;
    const int lastColour = 3 * groups - 3;
    // With fewer than 2 groups a reader takes every code for colour 0.
    const auto holds = [&](BYTE c0) { return groups < 2 ? c0 == 0 : (c0 <= lastColour || c0 == kNoColour); };

    if (!m_bReferenceCoding) {
        const std::uint64_t size = planes + bitPlaneBytes + cells;
        out = QByteArray(static_cast<qsizetype>(size), Qt::Uninitialized);
        BYTE* bytes = reinterpret_cast<BYTE*>(out.data());
        std::memcpy(bytes, header, kHeaderSize);
        if (carry)
            std::memcpy(bytes + kHeaderSize, carry->block, kBlockSize);
        else
            std::memset(bytes + kHeaderSize, 0, kBlockSize);
        HlyColourCodes colours;
        for (unsigned c0 = 0; c0 < 256; ++c0) {
            const unsigned code = c0 == 0 ? baseCode : c0 > static_cast<unsigned>(lastColour) ? noColourCode : c0 - 1u;
            colours.code[c0] = static_cast<std::uint8_t>(code & codeMask);
            colours.lost[c0] = holds(static_cast<BYTE>(c0)) ? 0 : 1;
        }
        colours.lastColour = std::max(lastColour, 0);
        std::uint64_t bodySum = 0;
        if (cells != 0) {
            const std::uint64_t lostColours =
                EncodeBody(bytes, *data, m_bSevenGroupVariant, colours, m_bAvx512Coding, bodySum);
            ReportColoursNotStored(report, lostColours, std::max(lastColour, 0), m_nFileType);
        } else {
            // A pattern without cells (width or height 0) is header and block only: its course
            // records stay zero, as a reader of such a file expects nothing in them.
            std::memset(bytes + kRecordsOffset, 0, size - kRecordsOffset);
        }
        const auto body = static_cast<unsigned>(bodySum);
        PutWord(bytes + kBodySumOffset, static_cast<WORD>(body));
        PutWord(bytes + kHeaderSumOffset, static_cast<WORD>(body + ByteSum(bytes + 4, kRecordsOffset - 4)));
        ReportHlyLosses(report, *data, m_nFileType, machineType);
        return TRUE;
    }

    std::vector<BYTE> image(planes + bitPlaneBytes + cells, 0);
    std::memcpy(image.data(), header, kHeaderSize);
    if (carry)
        std::memcpy(image.data() + kHeaderSize, carry->block, kBlockSize);

    // Course records and planes.
    if (cells != 0) {
        std::uint64_t lostColours = 0;
        BYTE* bitPlane = image.data() + planes;
        BYTE* cellPlane = bitPlane + bitPlaneBytes;
        for (DWORD r = 0; r < height; ++r) {
            BYTE* record = image.data() + kRecordsOffset + r * recordSize;
            if (data->m_pRows)
                PutWord(record + width, EncodeCourseWord(data->m_pRows[r].value));
            if (!data->m_pCells)
                continue;
            for (DWORD col = 0; col < width; ++col) {
                const std::uint64_t index = std::uint64_t{r} * width + col;
                const BYTE* c = data->m_pCells[index].value;
                const BYTE c0 = c[kCellColour];
                if (!holds(c0))
                    ++lostColours;
                const unsigned code = c0 == 0 ? baseCode : c0 > lastColour ? noColourCode : c0 - 1u;
                unsigned colourByte = (code & codeMask) | Flag(c[kCell1F], 6) | Flag(c[kCellRubber], 7);
                unsigned plane = 0;
                for (int b = 0; b < 5; ++b)
                    plane |= Flag(c[kCell1C + b], b);
                if (m_bSevenGroupVariant) {
                    plane |= Flag(c[kCellReserved], 5) | Flag(c[kCellSinker], 6) | Flag(c[kCellHeelPattern], 7);
                } else {
                    colourByte |= Flag(c[kCellSinker], 5);
                    if (c[kCellHeelPattern] != 0)
                        bitPlane[index / 8] |= static_cast<BYTE>(1u << (index % 8));
                }
                record[col] = static_cast<BYTE>(colourByte);
                cellPlane[index] = static_cast<BYTE>(plane);
            }
        }
        ReportColoursNotStored(report, lostColours, std::max(lastColour, 0), m_nFileType);
    }

    PutWord(image.data() + kBodySumOffset, Sum16(image, kRecordsOffset));
    PutWord(image.data() + kHeaderSumOffset, Sum16(image, 4));
    out = QByteArray(reinterpret_cast<const char*>(image.data()), static_cast<qsizetype>(image.size()));
    ReportHlyLosses(report, *data, m_nFileType, machineType);
    return TRUE;
}
