// PAT and COL pattern files.
#include "patterndata/PatFile.h"

#include "common/StringTable.h"
#include "common/TextHelpers.h"
#include "machines/Machine.h"
#include "patterndata/FileTypes.h"
#include "platform/LastError.h"

#include <algorithm>
#if defined(__x86_64__)
#include <immintrin.h>
#endif
#include <bit>
#include <cstring>
#include <new>
#include <vector>

namespace {

using namespace fileimage;

constexpr std::size_t kChainChecksumOffset = 16368;

// Where the info block fields sit.
constexpr std::size_t kInfoWidth = offsetof(PatternInfoBlock, width);
constexpr std::size_t kInfoHeight = offsetof(PatternInfoBlock, height);
constexpr std::size_t kInfoColumnMap = offsetof(PatternInfoBlock, columnMap);
constexpr std::size_t kInfoFeederMasks = offsetof(PatternInfoBlock, feederMasks);
constexpr std::size_t kInfoFeederLead = offsetof(PatternInfoBlock, feederLead);
constexpr std::size_t kInfoFeederOverlap = offsetof(PatternInfoBlock, feederOverlap);
constexpr std::size_t kInfoLoops = offsetof(PatternInfoBlock, loops);
constexpr std::size_t kInfoHeelSteps = offsetof(PatternInfoBlock, heelSteps);
constexpr std::size_t kInfoHeelCodes = offsetof(PatternInfoBlock, heelCodes);
constexpr std::size_t kInfoTuckLoop = offsetof(PatternInfoBlock, tuckLoop);
constexpr std::size_t kInfoHeelTerry = offsetof(PatternInfoBlock, heelTerry);
constexpr std::size_t kInfoHeelFeederMasks = offsetof(PatternInfoBlock, heelFeederMasks);
constexpr std::size_t kInfoClientTag = offsetof(PatternInfoBlock, clientTag);
constexpr std::size_t kInfoChecksum = offsetof(PatternInfoBlock, checksum);
constexpr int kClientTagBytes = sizeof(PatternInfoBlock::clientTag);
constexpr int kInfoLoopEntries = 20;
constexpr int kInfoFeederMasks8 = 8;

// Row word bits.
constexpr WORD kRowBlowBit = 1u << 8;
constexpr WORD kCellNoColourBit = 1u << 13;

enum class Feed2Bits { None, Bits6To7, Bits9To11 };

Feed2Bits Feed2BitsOf(int machineType)
{
    switch (machineType) {
    case 4: case 5: case 30: case 51: case 52:
        return Feed2Bits::Bits6To7;
    case 14: case 24: case 54:
        return Feed2Bits::Bits9To11;
    default:
        return Feed2Bits::None;
    }
}

// How cell words are coded for a machine type; decided once per file.
struct CellCoding
{
    explicit CellCoding(int machineType)
        : bitPlane(PatHasBitPlane(machineType))
        , bytePlane(PatHasBytePlane(machineType))
        , type48(machineType == 48)
        , markerInC3(UsesMarkerColour(machineType, kCell1F))
        , markerInC4(UsesMarkerColour(machineType, kCell1C))
    {
    }
    bool bitPlane;
    bool bytePlane;
    bool type48;
    bool markerInC3;
    bool markerInC4;
};

WORD EncodeRow(const PatternRow& row, Feed2Bits feed2)
{
    const BYTE* v = row.value;
    WORD word = static_cast<WORD>((v[kRowRubber] & 3) | ((v[kRowPH1] & 1) << 2) | ((v[kRowPH2] & 1) << 3)
                                  | ((v[kRowSpeed] & 3) << 4) | ((v[kRowBlow] & 1) << 8));
    if (feed2 == Feed2Bits::Bits6To7)
        word |= static_cast<WORD>((v[kRowFeed2] & 3) << 6);
    else if (feed2 == Feed2Bits::Bits9To11)
        word |= static_cast<WORD>((v[kRowFeed2] & 7) << 9);
    return word;
}

void DecodeRow(WORD word, Feed2Bits feed2, PatternRow& row)
{
    std::memset(&row, 0, sizeof(row));
    BYTE* v = row.value;
    v[kRowRubber] = static_cast<BYTE>(word & 3);
    v[kRowPH1] = static_cast<BYTE>((word >> 2) & 1);
    v[kRowPH2] = static_cast<BYTE>((word >> 3) & 1);
    v[kRowSpeed] = static_cast<BYTE>((word >> 4) & 3);
    v[kRowBlow] = static_cast<BYTE>((word & kRowBlowBit) ? 1 : 0);
    if (feed2 == Feed2Bits::Bits6To7)
        v[kRowFeed2] = static_cast<BYTE>((word >> 6) & 3);
    else if (feed2 == Feed2Bits::Bits9To11)
        v[kRowFeed2] = static_cast<BYTE>((word >> 9) & 7);
}

WORD EncodeCell(const PatternCell& cell, const CellCoding& coding)
{
    const BYTE* c = cell.value;
    const BYTE colour = c[kCellColour];
    WORD word = colour == kNoColour ? kCellNoColourBit : static_cast<WORD>(colour & 0xF);
    word |= static_cast<WORD>(((c[kCell1C] & 1) << 4) | ((c[kCell2C] & 1) << 5) | ((c[kCell3C] & 1) << 6)
                              | ((c[kCell4C] & 1) << 7) | ((c[kCell5C] & 1) << 8) | ((c[kCell1F] & 1) << 9)
                              | ((c[kCellRingle] & 7) << 10) | ((c[kCellRubber] & 3) << 14));
    if (coding.type48)
        word |= static_cast<WORD>((c[kCellHeelPattern] & 1) << 12);
    if (coding.markerInC4) // bit 5 says whether the cell has colour 15; the 2C layer is not stored
        word = static_cast<WORD>((word & ~(1u << 5)) | (colour == 15 ? 1u << 5 : 0u));
    return word;
}

// The cell comes zeroed from its allocation; only the stored bytes are set.
void DecodeCell(WORD word, const CellCoding& coding, BYTE marker, PatternCell& cell)
{
    BYTE* c = cell.value;
    c[kCellColour] = (word & kCellNoColourBit) ? kNoColour : static_cast<BYTE>(word & 0xF);
    c[kCell1C] = static_cast<BYTE>((word >> 4) & 1);
    c[kCell2C] = static_cast<BYTE>((word >> 5) & 1);
    c[kCell3C] = static_cast<BYTE>((word >> 6) & 1);
    c[kCell4C] = static_cast<BYTE>((word >> 7) & 1);
    c[kCell5C] = static_cast<BYTE>((word >> 8) & 1);
    c[kCell1F] = static_cast<BYTE>((word >> 9) & 1);
    c[kCellRubber] = static_cast<BYTE>((word >> 14) & 3);
    if (coding.type48) {
        c[kCellRingle] = static_cast<BYTE>((word >> 10) & 3);
        if (!coding.bitPlane)
            c[kCellHeelPattern] = static_cast<BYTE>((word >> 12) & 1);
    } else {
        c[kCellRingle] = static_cast<BYTE>((word >> 10) & 7);
    }
    if (coding.markerInC3 && (word & (1u << 9)))
        c[kCell1F] = marker;
    if (coding.markerInC4 && (word & (1u << 4)))
        c[kCell1C] = marker;
}

WORD LoWord(std::span<const BYTE> image, std::uint64_t offset) { return WordAt(image, offset); }

// ---------------------------------------------------------------------------------------------
// The fast paths: the image is unscrambled on the fly while the records are decoded or encoded,
// one pass over the cells, with the cell coding turned into tables once per file. Cells are
// worked in runs of 416, a whole number of key lengths for the cell words (2 bytes a cell), the
// byte plane (1 byte) and the bit plane (1/8 byte), so that within a run every stream's key
// bytes are the same for every run.

constexpr std::size_t kRunCells = 8 * kPatKeyBytes; // 416

// 16 bytes of a cell record: the record's 14 and 2 that the next record's store overwrites.
using CellVector = BYTE __attribute__((vector_size(16)));

// The key bytes that scramble count bytes from image offset on.
void KeyStream(const BYTE* key, std::uint64_t offset, BYTE* out, std::size_t count)
{
    std::size_t k = static_cast<std::size_t>(offset % kPatKeyBytes);
    for (std::size_t j = 0; j < count; ++j) {
        out[j] = key[k];
        if (++k == kPatKeyBytes)
            k = 0;
    }
}

// The key of each 2-byte word of count words from an even image offset on.
void WordKeyStream(const BYTE* key, std::uint64_t offset, WORD* out, std::size_t count)
{
    std::size_t k = static_cast<std::size_t>(offset % kPatKeyBytes);
    for (std::size_t j = 0; j < count; ++j) {
        out[j] = static_cast<WORD>(key[k] | (key[k + 1] << 8)); // k is even, so k + 1 < 52
        k += 2;
        if (k == kPatKeyBytes)
            k = 0;
    }
}

// The key bytes of one run of cells: its cell words, byte plane bytes and bit plane bytes.
struct RunKeys
{
    RunKeys(const BYTE* key, std::uint64_t wordOffset, std::uint64_t bitOffset, std::uint64_t byteOffset)
    {
        WordKeyStream(key, wordOffset, word, kRunCells);
        KeyStream(key, bitOffset, bit, kRunCells / 8);
        KeyStream(key, byteOffset, byte, kRunCells);
    }
    WORD word[kRunCells];
    BYTE bit[kRunCells / 8];
    BYTE byte[kRunCells];
};

CellVector Select(const PatternCell& cell, std::initializer_list<int> bytes)
{
    CellVector v = {};
    for (int b : bytes)
        v[b] = cell.value[b];
    return v;
}

// A decoded cell as the OR of table entries: the low byte of the word with its no-colour bit
// gives bytes 0 and 4 to 7, the high byte bytes 1, 2, 3, 8 and 10; a byte plane byte bytes 11 to
// 13; a bit plane bit byte 10. The entries come from the plain decoder, so both agree.
struct DecodeTables
{
    DecodeTables(const CellCoding& coding, BYTE marker)
    {
        for (unsigned i = 0; i < 512; ++i) {
            PatternCell cell{};
            DecodeCell(static_cast<WORD>((i & 0xFF) | ((i & 0x100) ? kCellNoColourBit : 0)), coding, marker, cell);
            low[i] = Select(cell, {kCellColour, kCell1C, kCell2C, kCell3C, kCell4C});
        }
        for (unsigned i = 0; i < 256; ++i) {
            PatternCell cell{};
            DecodeCell(static_cast<WORD>(i << 8), coding, marker, cell);
            high[i] = Select(cell, {kCellRingle, kCellRubber, kCell1F, kCell5C, kCellHeelPattern});
            plane[i] = CellVector{};
            plane[i][kCellSinker] = static_cast<BYTE>(i & 1);
            plane[i][kCellWgColor] = static_cast<BYTE>((i >> 1) & 0xF);
            plane[i][kCellPing] = static_cast<BYTE>((i >> 5) & 1);
        }
        bit[0] = CellVector{};
        bit[1] = CellVector{};
        bit[1][kCellHeelPattern] = 1;
    }
    CellVector low[512];
    CellVector high[256];
    CellVector plane[256];
    CellVector bit[2];
};

// Decodes n cells from the scrambled cell words at words and the planes that follow them; the
// caller has checked that the image holds all of them.
template <bool kBitPlane, bool kBytePlane>
void DecodeCellsFast(const BYTE* words, const BYTE* bits, const BYTE* bytes, std::size_t n, const DecodeTables& t,
                     const RunKeys& keys, PatternCell* cells)
{
    BYTE* out = reinterpret_cast<BYTE*>(cells);
    const auto decode = [&](std::size_t i, std::size_t j) {
        const unsigned w = static_cast<unsigned>(words[2 * i] | (words[2 * i + 1] << 8)) ^ keys.word[j];
        CellVector v = t.low[(w & 0xFF) | ((w >> 5) & 0x100)] | t.high[w >> 8];
        if constexpr (kBytePlane)
            v |= t.plane[bytes[i] ^ keys.byte[j]];
        if constexpr (kBitPlane)
            v |= t.bit[((bits[i >> 3] ^ keys.bit[j >> 3]) >> (j & 7)) & 1];
        return v;
    };
    // Every cell but the last is stored with 16 bytes, the next cell overwriting the extra two.
    const std::size_t last = n - 1;
    std::size_t i = 0;
    while (i < last) {
        const std::size_t end = std::min(i + kRunCells, last);
        for (std::size_t j = 0; i < end; ++i, ++j) {
            const CellVector v = decode(i, j);
            std::memcpy(out + sizeof(PatternCell) * i, &v, sizeof(v));
        }
    }
    const CellVector v = decode(last, last % kRunCells);
    std::memcpy(out + sizeof(PatternCell) * last, &v, sizeof(PatternCell));
}

// The part of a cell word that record bytes 0 (colour) and 1 (3 bits of ringle) give, with
// bit 5 for the marker coding, indexed by the low 11 bits of the record; bit 32 says whether the
// colour is one the word cannot hold.
struct EncodeTables
{
    explicit EncodeTables(const CellCoding& coding)
    {
        for (unsigned i = 0; i < 2048; ++i) {
            PatternCell cell{};
            const unsigned c = i & 0xFF;
            cell.value[kCellColour] = static_cast<BYTE>(c);
            cell.value[kCellRingle] = static_cast<BYTE>(i >> 8);
            low[i] = EncodeCell(cell, coding) | ((c > 15 && c != kNoColour) ? std::uint64_t{1} << 32 : 0);
        }
    }
    std::uint64_t low[2048];
};

// Bit 0 of record bytes 3 to 8 (in the 8 bytes from byte 3) gathered into word bits 9 and 4 to 8
// by one multiplication: every partial product lands on a bit of its own.
constexpr std::uint64_t kGatherBits = 0x0000010101010101;
constexpr std::uint64_t kGatherBitsNo2C = 0x0000010101000101; // byte 5 (2C) left out
constexpr std::uint64_t kGatherMultiplier = 0x0200102040810000;
constexpr int kGatherShift = 48;
constexpr std::uint64_t kGatherResult = 0x3F0; // bits 4..9

// Encodes n cells into scrambled cell words and planes, two words a step; returns how many
// colours did not fit. Words are stored in the host's order: the caller runs it on a
// little-endian host only.
template <bool kBitPlane, bool kBytePlane, bool kType48>
std::size_t EncodeCellsFast(const PatternCell* cells, std::size_t n, std::size_t start, const EncodeTables& t,
                            std::uint64_t gatherMask, const RunKeys& keys, BYTE* words, BYTE* bits, BYTE* bytes)
{
    const BYTE* in = reinterpret_cast<const BYTE*>(cells);
    // The words of the cells before start (a multiple of 16) are stored already; their planes are
    // stored here.
    if constexpr (kBitPlane) {
        for (std::size_t b = 0; b < start / 8; ++b) {
            unsigned v = 0;
            for (std::size_t k = 0; k < 8; ++k)
                v |= (in[sizeof(PatternCell) * (8 * b + k) + kCellHeelPattern] != 0 ? 1u : 0u) << k;
            bits[b] = static_cast<BYTE>(v ^ keys.bit[b % (kRunCells / 8)]);
        }
    }
    if constexpr (kBytePlane) {
        for (std::size_t i = 0; i < start; ++i) {
            const BYTE* c = in + sizeof(PatternCell) * i;
            bytes[i] = static_cast<BYTE>(((c[kCellSinker] & 1) | ((c[kCellWgColor] & 0xF) << 1) | ((c[kCellPing] & 1) << 5))
                                         ^ keys.byte[i % kRunCells]);
        }
    }
    std::size_t lost = 0;
    std::uint64_t lostInRun = 0; // bit 32 on counts the run's colours that did not fit
    unsigned bitByte = 0;
    // The word of cell i (j in its run) in the low 16 bits, unscrambled; its planes are stored.
    const auto encode = [&](std::size_t i, std::size_t j) {
        const BYTE* c = in + sizeof(PatternCell) * i;
        std::uint64_t x;
        std::uint64_t z;
        std::memcpy(&x, c, 8);
        std::memcpy(&z, c + 3, 8);
        const std::uint64_t e = t.low[x & 0x7FF];
        lostInRun += e;
        std::uint64_t w = e | ((x & 0x30000) >> 2) | ((((z & gatherMask) * kGatherMultiplier) >> kGatherShift) & kGatherResult);
        if constexpr (kType48)
            w |= std::uint64_t{c[kCellHeelPattern] & 1u} << 12;
        if constexpr (kBitPlane) {
            bitByte |= (c[kCellHeelPattern] != 0 ? 1u : 0u) << (j & 7);
            if ((j & 7) == 7) {
                bits[i >> 3] = static_cast<BYTE>(bitByte ^ keys.bit[j >> 3]);
                bitByte = 0;
            }
        }
        if constexpr (kBytePlane)
            bytes[i] = static_cast<BYTE>(((c[kCellSinker] & 1) | ((c[kCellWgColor] & 0xF) << 1) | ((c[kCellPing] & 1) << 5))
                                         ^ keys.byte[j]);
        return w;
    };
    std::size_t i = start;
    while (i < n) {
        std::size_t j = i % kRunCells;
        const std::size_t end = std::min(i - j + kRunCells, n);
        for (; i + 1 < end; i += 2, j += 2) {
            const std::uint64_t w0 = encode(i, j);
            const std::uint64_t w1 = encode(i + 1, j + 1);
            std::uint32_t key;
            std::memcpy(&key, keys.word + j, 4);
            const std::uint32_t pair = static_cast<std::uint32_t>((w0 & 0xFFFF) | (w1 << 16)) ^ key;
            std::memcpy(words + 2 * i, &pair, 4);
        }
        if (i < end) {
            const WORD word = static_cast<WORD>(encode(i, j) ^ keys.word[j]);
            std::memcpy(words + 2 * i, &word, 2);
            ++i;
        }
        lost += static_cast<std::size_t>(lostInRun >> 32);
        lostInRun = 0;
    }
    if constexpr (kBitPlane) {
        if (n % 8 != 0) {
            const std::size_t j = (n - 1) % kRunCells;
            bits[(n - 1) >> 3] = static_cast<BYTE>(bitByte ^ keys.bit[j >> 3]);
        }
    }
    return lost;
}

#if defined(__x86_64__)
// The AVX2 encoder: 16 cells a step, two cells a register. Each cell's bytes are placed by one
// shuffle so that two multiply-adds sum its fields into the word (the fields never overlap, so
// the sums are ORs); the no-colour bit and the colour that does not fit come from comparisons of
// the colour byte, the latter as bit 16 of the sum.
namespace avx2 {

// Where each byte of the shuffled cell comes from, and what is kept of it:
//  0 colour (4 bits)  1 1C  2 2C (marker coding: colour)  3 3C  4 4C  5 5C  6 1F  7 ringle (3 bits)
//  8 rubber (2 bits)  9 colour (no-colour flag)  10 colour (colour lost)  11..15 zero
constexpr char kZ = static_cast<char>(0x80);

[[gnu::target("avx2")]] inline __m256i LoadPair(const BYTE* cell)
{
    const __m128i lo = _mm_loadu_si128(reinterpret_cast<const __m128i*>(cell));
    const __m128i hi = _mm_loadu_si128(reinterpret_cast<const __m128i*>(cell + sizeof(PatternCell)));
    return _mm256_inserti128_si256(_mm256_castsi128_si256(lo), hi, 1);
}

template <bool kMarker, bool kType48>
[[gnu::target("avx2")]] inline __m256i EncodePair(__m256i v)
{
    const __m256i shuffle = _mm256_broadcastsi128_si256(_mm_setr_epi8(
        0, 4, kMarker ? 0 : 5, 6, 7, 8, 3, 1, 2, 0, 0, kZ, kZ, kZ, kZ, kZ));
    const __m256i keep = _mm256_broadcastsi128_si256(_mm_setr_epi8(
        0x0F, 1, kMarker ? 0 : 1, 1, 1, 1, 1, 7, 3, 0, 0, 0, 0, 0, 0, 0));
    const __m256i lostBit = _mm256_broadcastsi128_si256(_mm_setr_epi8(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 4, 0, 0, 0, 0, 0));
    // For the no-colour index: its low bits cleared, the no-colour flag set, the lost flag cleared.
    const __m256i noColour = _mm256_broadcastsi128_si256(
        _mm_setr_epi8(kNoColour & 0x0F, 0, 0, 0, 0, 0, 0, 0, 0, 1, 4, 0, 0, 0, 0, 0));
    // Byte weights: pairs (0,1) (2,3) (4,5) (6,7) (8,9) (10,11)
    const __m256i byteWeights = _mm256_broadcastsi128_si256(_mm_setr_epi8(1, 16, 1, 2, 1, 2, 1, 2, 2, 1, 1, 0, 0, 0, 0, 0));
    // Pair sums to word bits: 0..4, 5..6, 7..8, 9..12, 13..15, 16.
    const __m256i pairWeights = _mm256_broadcastsi128_si256(_mm_setr_epi16(1, 32, 128, 512, 8192, 16384, 0, 0));

    const __m256i s = _mm256_shuffle_epi8(v, shuffle);
    __m256i t = _mm256_and_si256(s, keep);
    const __m256i high = _mm256_cmpeq_epi8(_mm256_max_epu8(s, _mm256_set1_epi8(16)), s); // colour >= 16
    t = _mm256_or_si256(t, _mm256_and_si256(high, lostBit));
    if constexpr (kMarker) {
        const __m256i is15 = _mm256_cmpeq_epi8(s, _mm256_set1_epi8(15));
        t = _mm256_or_si256(t, _mm256_and_si256(is15, _mm256_broadcastsi128_si256(
                                                          _mm_setr_epi8(0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0))));
    }
    if constexpr (kType48) {
        // The heel-pattern bit ORed into bit 2 of the ringle byte (word bit 12).
        const __m256i heel = _mm256_shuffle_epi8(v, _mm256_broadcastsi128_si256(_mm_setr_epi8(
            kZ, kZ, kZ, kZ, kZ, kZ, kZ, kCellHeelPattern, kZ, kZ, kZ, kZ, kZ, kZ, kZ, kZ)));
        t = _mm256_or_si256(t, _mm256_and_si256(_mm256_slli_epi16(heel, 2), _mm256_set1_epi8(4)));
    }
    const __m256i none = _mm256_cmpeq_epi8(s, _mm256_set1_epi8(static_cast<char>(kNoColour)));
    t = _mm256_xor_si256(t, _mm256_and_si256(none, noColour));
    return _mm256_madd_epi16(_mm256_maddubs_epi16(t, byteWeights), pairWeights);
}

// Encodes the cells [0, count) (count a multiple of 16, and at least one more cell stored after
// them) into scrambled words; returns how many colours did not fit.
template <bool kMarker, bool kType48>
[[gnu::target("avx2")]] std::size_t EncodeWords(const PatternCell* cells, std::size_t count, const RunKeys& keys, BYTE* words)
{
    const BYTE* in = reinterpret_cast<const BYTE*>(cells);
    __m256i lost = _mm256_setzero_si256();
    const __m256i low16 = _mm256_set1_epi32(0xFFFF);
    for (std::size_t i = 0; i < count; i += 16) {
        const BYTE* c = in + sizeof(PatternCell) * i;
        __m256i q[8];
        for (int k = 0; k < 8; ++k)
            q[k] = EncodePair<kMarker, kType48>(LoadPair(c + 2 * sizeof(PatternCell) * static_cast<std::size_t>(k)));
        // Lane 0 holds the even cells, lane 1 the odd ones.
        const __m256i a = _mm256_hadd_epi32(_mm256_hadd_epi32(q[0], q[1]), _mm256_hadd_epi32(q[2], q[3])); // 0 2 4 6 | 1 3 5 7
        const __m256i b = _mm256_hadd_epi32(_mm256_hadd_epi32(q[4], q[5]), _mm256_hadd_epi32(q[6], q[7])); // 8..14 | 9..15
        lost = _mm256_add_epi32(lost, _mm256_add_epi32(_mm256_srli_epi32(a, 16), _mm256_srli_epi32(b, 16)));
        const __m256i packed = _mm256_packus_epi32(_mm256_and_si256(a, low16), _mm256_and_si256(b, low16));
        const __m128i even = _mm256_castsi256_si128(packed);
        const __m128i odd = _mm256_extracti128_si256(packed, 1);
        const __m256i w = _mm256_inserti128_si256(_mm256_castsi128_si256(_mm_unpacklo_epi16(even, odd)),
                                                  _mm_unpackhi_epi16(even, odd), 1);
        const __m256i key = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(keys.word + i % kRunCells));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(words + 2 * i), _mm256_xor_si256(w, key));
    }
    alignas(32) std::uint32_t sums[8];
    _mm256_store_si256(reinterpret_cast<__m256i*>(sums), lost);
    std::size_t total = 0;
    for (std::uint32_t s : sums)
        total += s;
    return total;
}

} // namespace avx2
#endif

// The format keeps four colour bits; the caller is told what did not fit.
void ReportLostColours(std::size_t lostColours, DocWriteReport* report)
{
    if (lostColours && report)
        report->warnings.append(CountedWarning(lostColours, IDS_PAT_COLOURS_NOT_STORED,
                                               "%1 cells use colours above 15, which a PAT file cannot hold; they "
                                               "were saved as other colours.",
                                               IDS_PAT_COLOURS_NOT_STORED_ONE,
                                               "%1 cell uses a colour above 15, which a PAT file cannot hold; it was "
                                               "saved as another colour."));
}

} // namespace

bool PatHasBitPlane(int machineType)
{
    // The selectable-terry machines keep their heel-pattern bit in a plane of its own, except
    // type 52, whose byte plane carries it.
    return IsAnyTerryType(machineType - 7) && !PatHasBytePlane(machineType);
}

bool PatHasBytePlane(int machineType)
{
    return machineType == 48 || machineType == 52;
}

bool UsesMarkerColour(int machineType, int viewKind)
{
    switch (viewKind) {
    case kCell1F: return machineType == 22 || machineType == 23;
    case kCell1C: return Is7FTerryType(machineType) != FALSE;
    default: return false;
    }
}

std::uint64_t PatImageBytes(std::uint64_t width, std::uint64_t height, int machineType)
{
    const std::uint64_t cells = width * height; // both at most 32 bits: no wrap
    std::uint64_t bytes = kPatHeaderBytes + 2 * height + 2 * cells;
    if (PatHasBitPlane(machineType))
        bytes += (cells + 7) / 8;
    if (PatHasBytePlane(machineType))
        bytes += cells;
    return bytes;
}

std::optional<std::span<const BYTE>> ColImage(std::span<const BYTE> file)
{
    if (file.size() < kColLengthOffset + 4)
        return std::nullopt;
    const std::uint64_t length = DwordAt(file, kColLengthOffset);
    const std::uint64_t held = file.size() > kColImageOffset ? file.size() - kColImageOffset : 0;
    // The length is outside input: never more than the file holds.
    const std::size_t n = static_cast<std::size_t>(std::min(length, held));
    if (n == 0)
        return std::span<const BYTE>();
    return file.subspan(kColImageOffset, n);
}

std::int32_t PatternInfoChecksum(const BYTE* info)
{
    if (!info)
        return 0;
    return static_cast<std::int32_t>(ByteSum(std::span<const BYTE>(info, kPatInfoSummedBytes)));
}

BOOL PatternInfoChecksumOk(const BYTE* info)
{
    if (!info)
        return FALSE;
    const std::span<const BYTE> block(info, kPatInfoBytes);
    return static_cast<DWORD>(PatternInfoChecksum(info)) == DwordAt(block, kInfoChecksum) ? TRUE : FALSE;
}

BOOL UnscramblePatImage(std::span<BYTE> image)
{
    if (image.size() < kPatHeaderBytes)
        return FALSE;
    BYTE key[kPatKeyBytes];
    std::memcpy(key, image.data() + kPatKeyOffset, kPatKeyBytes);
    XorWithKey(image, key);
    return TRUE;
}

CPATDocX::CPATDocX()
    : CBaseDocX(kFileTypePAT)
{
    m_nDefaultFeederMask = 129;
}

void CPATDocX::InitColumnMap(int machineType)
{
    const DWORD count = ColumnMapEntryCount(static_cast<DWORD>(GetColorGroupCount(machineType)));
    std::vector<WORD> map(count);
    for (DWORD i = 0; i < count; ++i)
        map[i] = static_cast<WORD>(i + 1);
    map[count - 2] = kColumnMapBaseColour;
    map[count - 1] = kColumnMapEmptyMarker;
    SetColumnMap(map.data(), count);
}

void CPATDocX::GetChainSectionFlags(WORD* flags, int n)
{
    if (!flags)
        return;
    for (int i = 0; i < n; ++i)
        flags[i] = kChainSectionSupplied;
}

std::unique_ptr<CBASEDATA> CPATDocX::Read(std::span<const BYTE> file, int fileType, int machineType)
{
    if (fileType != kFileTypePAT && fileType != kFileTypeCOL) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return nullptr;
    }
    std::span<const BYTE> stored = file;
    if (fileType == kFileTypeCOL) {
        const std::optional<std::span<const BYTE>> inner = ColImage(file);
        if (!inner) {
            SetLastError(ERROR_BAD_FORMAT);
            return nullptr;
        }
        stored = *inner;
    }
    if (stored.size() < kPatHeaderBytes) {
        SetLastError(ERROR_BAD_FORMAT);
        return nullptr;
    }

    m_bBitPlane = PatHasBitPlane(machineType) ? 1 : 0;
    m_bBytePlane = PatHasBytePlane(machineType) ? 1 : 0;

    // The header decides every size; it is unscrambled on its own first, so that a file that
    // claims more than it can justify costs nothing.
    BYTE key[kPatKeyBytes];
    std::memcpy(key, stored.data() + kPatKeyOffset, kPatKeyBytes);
    BYTE info[sizeof(PatternInfoBlock)];
    std::memcpy(info, stored.data() + kPatInfoOffset, sizeof(info));
    for (std::size_t i = 0; i < sizeof(info); ++i)
        info[i] ^= key[(kPatInfoOffset + i) % kPatKeyBytes];
    const std::span<const BYTE> infoSpan(info, sizeof(info));
    const DWORD width = DwordAt(infoSpan, kInfoWidth);
    const DWORD height = DwordAt(infoSpan, kInfoHeight);
    if (width > kMaxPatternWidth || height > kMaxPatternHeight) {
        SetLastError(ERROR_BAD_FORMAT);
        return nullptr;
    }
    const std::uint64_t length = stored.size();
    const std::uint64_t cellCount = std::uint64_t{width} * height;
    const std::uint64_t rowOffset = kPatHeaderBytes;
    const std::uint64_t cellOffset = rowOffset + 2 * std::uint64_t{height};
    const bool haveRows = length > rowOffset && height != 0;
    const bool haveCells = length > cellOffset && cellCount != 0;
    // The image is decoded from a copy padded with zeros up to the end of the last part that
    // the file has begun.
    const std::uint64_t decoded = haveCells ? PatImageBytes(width, height, machineType)
                                  : haveRows ? cellOffset
                                             : length;
    const std::uint64_t padded = std::max(decoded, length);
    const std::uint64_t parts = (haveRows ? sizeof(PatternRow) * std::uint64_t{height} : 0)
                                + (haveCells ? sizeof(PatternCell) * cellCount : 0);
    if (!FileJustifies(parts + padded, length)) {
        SetLastError(ERROR_BAD_FORMAT);
        return nullptr;
    }

    // A file that holds every byte of its parts is decoded straight from the file, unscrambled
    // on the fly. Otherwise the image is unscrambled into a copy with what the file lacks of its
    // declared length as zeros.
    const bool fast = !m_bPlainCodec && length >= decoded;
    std::vector<BYTE> image;
    if (!fast) {
        try {
            image.reserve(static_cast<std::size_t>(padded));
            image.assign(stored.begin(), stored.end());
            image.resize(static_cast<std::size_t>(padded), 0);
        } catch (const std::bad_alloc&) {
            SetLastError(ERROR_NOT_ENOUGH_MEMORY);
            return nullptr;
        }
        XorWithKey(std::span<BYTE>(image.data(), stored.size()), key);
    }
    const std::span<const BYTE> img(image);

    auto data = std::unique_ptr<CBASEDATA>(new (std::nothrow) CBASEDATA);
    if (!data) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }

    // Chain block; its checksum is for the chain editor to judge.
    data->m_pMainBlock = CreatePatternMainBlock();
    if (data->m_pMainBlock && fast) {
        BYTE* const block = reinterpret_cast<BYTE*>(data->m_pMainBlock.get());
        std::memcpy(block, stored.data(), sizeof(PatternMainBlock));
        XorWithKey(std::span<BYTE>(block, sizeof(PatternMainBlock)), key);
    } else if (data->m_pMainBlock)
        std::memcpy(data->m_pMainBlock.get(), image.data(), sizeof(PatternMainBlock));
    else
        data->m_bDefaultChain = 1;

    data->m_nWidth = width;
    data->m_nHeight = height;

    // Column map: the file's 15 entries, then the base colour and the empty marker.
    const int groups = GetColorGroupCount(machineType);
    const DWORD mapCount = ColumnMapEntryCount(static_cast<DWORD>(groups));
    data->m_pColumnMap = AllocShortArray(mapCount);
    if (data->m_pColumnMap) {
        for (DWORD i = 0; i < mapCount && i < kPatInfoColumnMapEntries; ++i)
            data->m_pColumnMap[i] = static_cast<WORD>(DwordAt(infoSpan, kInfoColumnMap + 4 * i));
        data->m_pColumnMap[mapCount - 2] = kColumnMapBaseColour;
        data->m_pColumnMap[mapCount - 1] = kColumnMapEmptyMarker;
        data->m_nColumnGroups = static_cast<DWORD>(groups);
    }

    // Feeder masks.
    data->m_pFeederMasks.reset(new (std::nothrow) BYTE[kInfoFeederMasks8]);
    if (data->m_pFeederMasks) {
        std::memcpy(data->m_pFeederMasks.get(), info + kInfoFeederMasks, kInfoFeederMasks8);
        data->m_nFeederMaskCount = kInfoFeederMasks8;
    }
    data->m_nFeederLead = info[kInfoFeederLead];
    data->m_nFeederOverlap = info[kInfoFeederOverlap];
    if (m_bBytePlane) {
        data->m_pHeelFeederMasks.reset(new (std::nothrow) BYTE[kInfoFeederMasks8]);
        if (data->m_pHeelFeederMasks) {
            std::memcpy(data->m_pHeelFeederMasks.get(), info + kInfoHeelFeederMasks, kInfoFeederMasks8);
            data->m_nHeelFeederMaskCount = kInfoFeederMasks8;
        }
    }

    // Pattern loops: rows 1-based in memory; an unused entry repeats the last used one's rows.
    if (height != 0) {
        data->m_pLoopTable = AllocLoopTable(kInfoLoopEntries);
        if (data->m_pLoopTable) {
            DWORD lastStart = 0;
            DWORD lastEnd = 0;
            for (int i = 0; i < kInfoLoopEntries; ++i) {
                const std::size_t at = kInfoLoops + 6 * static_cast<std::size_t>(i);
                const WORD count = WordAt(infoSpan, at + 4);
                if (count != 0) {
                    lastStart = DWORD{WordAt(infoSpan, at)} + 1;
                    lastEnd = DWORD{WordAt(infoSpan, at + 2)} + 1;
                }
                DWORD start = std::min(lastStart, height);
                DWORD end = std::min(lastEnd, height);
                if (end < start)
                    std::swap(start, end);
                data->m_pLoopTable[i] = MainLoopEntry{static_cast<WORD>(start), static_cast<WORD>(end), count};
            }
            data->m_nLoopCount = kInfoLoopEntries;
            data->m_nLoopUsed = kInfoLoopEntries;
        }
    }

    // Heel colour change, tuck and press loops, heel terry.
    std::memset(data->m_heelColor, 0, sizeof(data->m_heelColor));
    for (int g = 0; g < 4; ++g) {
        data->m_heelColor[g].code = info[kInfoHeelCodes + static_cast<std::size_t>(g)];
        for (int s = 0; s < 4; ++s)
            data->m_heelColor[g].steps[s] = UnpackHeelColorStep(
                DwordAt(infoSpan, kInfoHeelSteps + 16 * static_cast<std::size_t>(g) + 4 * static_cast<std::size_t>(s)));
    }
    std::memcpy(data->m_tuckLoop, info + kInfoTuckLoop, sizeof(data->m_tuckLoop));
    std::memcpy(data->m_heelTerry, info + kInfoHeelTerry, sizeof(data->m_heelTerry));

    data->m_pszClientName = GbkFieldToString(info + kInfoClientTag, kClientTagBytes);
    data->m_bInfoChecksumOk = PatternInfoChecksumOk(info);

    if (haveRows) {
        data->m_pRows = AllocRowRecords(height);
        if (data->m_pRows && fast) {
            const Feed2Bits feed2 = Feed2BitsOf(machineType);
            WORD rowKeys[kPatKeyBytes / 2];
            WordKeyStream(key, rowOffset, rowKeys, std::size(rowKeys));
            const BYTE* words = stored.data() + rowOffset;
            for (DWORD r = 0, k = 0; r < height; ++r) {
                DecodeRow(static_cast<WORD>((words[2 * r] | (words[2 * r + 1] << 8)) ^ rowKeys[k]), feed2,
                          data->m_pRows[r]);
                if (++k == std::size(rowKeys))
                    k = 0;
            }
        } else if (data->m_pRows) {
            const Feed2Bits feed2 = Feed2BitsOf(machineType);
            for (DWORD r = 0; r < height; ++r)
                DecodeRow(LoWord(img, rowOffset + 2 * std::uint64_t{r}), feed2, data->m_pRows[r]);
        }
    }

    if (haveCells && fast) {
        // Every byte of every cell is written, so the grid is not zeroed first.
        const std::size_t n = static_cast<std::size_t>(cellCount);
        data->m_pCells.reset(new (std::nothrow) PatternCell[n]);
        const std::unique_ptr<DecodeTables> tables(new (std::nothrow) DecodeTables(CellCoding(machineType), m_nMarkerIndex));
        const std::uint64_t bitOffset = cellOffset + 2 * cellCount;
        const std::uint64_t byteOffset = bitOffset + (m_bBitPlane ? (cellCount + 7) / 8 : 0);
        const std::unique_ptr<RunKeys> keys(new (std::nothrow) RunKeys(key, cellOffset, bitOffset, byteOffset));
        if (!tables || !keys)
            data->m_pCells.reset();
        if (data->m_pCells) {
            const BYTE* words = stored.data() + cellOffset;
            const BYTE* bits = stored.data() + bitOffset;
            const BYTE* bytes = stored.data() + byteOffset;
            PatternCell* cells = data->m_pCells.get();
            if (m_bBitPlane && m_bBytePlane)
                DecodeCellsFast<true, true>(words, bits, bytes, n, *tables, *keys, cells);
            else if (m_bBitPlane)
                DecodeCellsFast<true, false>(words, bits, bytes, n, *tables, *keys, cells);
            else if (m_bBytePlane)
                DecodeCellsFast<false, true>(words, bits, bytes, n, *tables, *keys, cells);
            else
                DecodeCellsFast<false, false>(words, bits, bytes, n, *tables, *keys, cells);
        }
    } else if (haveCells) {
        data->m_pCells = AllocCellGrid(width, height);
        if (data->m_pCells) {
            const CellCoding coding(machineType);
            const std::size_t n = static_cast<std::size_t>(cellCount);
            const BYTE* words = image.data() + cellOffset;
            PatternCell* cells = data->m_pCells.get();
            for (std::size_t i = 0; i < n; ++i)
                DecodeCell(static_cast<WORD>(words[2 * i] | (words[2 * i + 1] << 8)), coding, m_nMarkerIndex,
                           cells[i]);
            std::size_t planeOffset = static_cast<std::size_t>(cellOffset) + 2 * n;
            if (coding.bitPlane) {
                const BYTE* bits = image.data() + planeOffset;
                for (std::size_t i = 0; i < n; ++i)
                    cells[i].value[kCellHeelPattern] = static_cast<BYTE>((bits[i / 8] >> (i % 8)) & 1);
                planeOffset += (n + 7) / 8;
            }
            if (coding.bytePlane) {
                const BYTE* bytes = image.data() + planeOffset;
                for (std::size_t i = 0; i < n; ++i) {
                    cells[i].value[kCellSinker] = static_cast<BYTE>(bytes[i] & 1);
                    cells[i].value[kCellWgColor] = static_cast<BYTE>((bytes[i] >> 1) & 0xF);
                    cells[i].value[kCellPing] = static_cast<BYTE>((bytes[i] >> 5) & 1);
                }
            }
        }
    }
    SetLastError(ERROR_SUCCESS);
    return data;
}

BOOL CPATDocX::Write(QByteArray& out, const CBASEDATA* data, int fileType, int machineType,
                     DocWriteReport* report)
{
    if (fileType == kFileTypeCOL) {
        // A COL file is a container this program only reads; saving over it would lose it.
        SetLastError(ERROR_NOT_SUPPORTED);
        if (report)
            report->error = LoadResString(IDS_COL_NOT_WRITABLE,
                                          QStringLiteral("COL files cannot be saved. Save the pattern as a PAT file."));
        return FALSE;
    }
    if (fileType != kFileTypePAT || !data) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (!data->m_pMainBlock || data->m_nWidth > kMaxPatternWidth || data->m_nHeight > kMaxPatternHeight) {
        SetLastError(ERROR_INVALID_DATA);
        return FALSE;
    }
    m_bBitPlane = PatHasBitPlane(machineType) ? 1 : 0;
    m_bBytePlane = PatHasBytePlane(machineType) ? 1 : 0;

    const DWORD width = data->m_nWidth;
    const DWORD height = data->m_nHeight;
    const std::uint64_t cellCount = std::uint64_t{width} * height;
    const std::uint64_t total = PatImageBytes(width, height, machineType);
    // The fast path writes every byte of the image, scrambled as it goes, so the buffer is not
    // zeroed first and one the caller passes in is used again when it is large enough.
    const bool fast = !m_bPlainCodec && data->m_pCells && cellCount != 0 && std::endian::native == std::endian::little;
    try {
        if (!fast)
            out = QByteArray(static_cast<qsizetype>(total), '\0');
        else if (out.isDetached() && out.capacity() >= static_cast<qsizetype>(total))
            out.resize(static_cast<qsizetype>(total));
        else
            out = QByteArray(static_cast<qsizetype>(total), Qt::Uninitialized);
    } catch (const std::bad_alloc&) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return FALSE;
    }
    BYTE* image = reinterpret_cast<BYTE*>(out.data());
    BYTE key[kPatKeyBytes];
    DrawNewKey(key);

    // Chain block with a fresh checksum, kept in the pattern's own block too.
    PatternMainBlock* block = data->m_pMainBlock.get();
    const std::int32_t chainSum = PatternMainBlockChecksum(block);
    std::memcpy(reinterpret_cast<BYTE*>(block) + kChainChecksumOffset, &chainSum, sizeof(chainSum));
    std::memcpy(image, block, sizeof(PatternMainBlock));

    // Info block.
    BYTE info[sizeof(PatternInfoBlock)] = {};
    PutDword(info + kInfoWidth, width);
    PutDword(info + kInfoHeight, height);
    const DWORD mapCount = std::min(ColumnMapEntryCount(static_cast<DWORD>(GetColorGroupCount(machineType))),
                                    ColumnMapEntryCount(data->m_nColumnGroups));
    for (DWORD i = 0; i < kPatInfoColumnMapEntries; ++i) {
        const WORD entry = (data->m_pColumnMap && i < mapCount) ? data->m_pColumnMap[i] : kColumnMapNoColumn;
        PutDword(info + kInfoColumnMap + 4 * i, entry);
    }
    std::memset(info + kInfoFeederMasks, static_cast<BYTE>(m_nDefaultFeederMask), kInfoFeederMasks8);
    if (data->m_pFeederMasks)
        std::memcpy(info + kInfoFeederMasks, data->m_pFeederMasks.get(),
                    std::min<std::size_t>(data->m_nFeederMaskCount, kInfoFeederMasks8));
    info[kInfoFeederLead] = data->m_nFeederLead;
    info[kInfoFeederOverlap] = data->m_nFeederOverlap;
    if (m_bBytePlane) {
        std::memset(info + kInfoHeelFeederMasks, static_cast<BYTE>(m_nDefaultHeelFeederMask), kInfoFeederMasks8);
        if (data->m_pHeelFeederMasks)
            std::memcpy(info + kInfoHeelFeederMasks, data->m_pHeelFeederMasks.get(),
                        std::min<std::size_t>(data->m_nHeelFeederMaskCount, kInfoFeederMasks8));
    }
    if (data->m_pLoopTable) {
        const DWORD loops = std::min<DWORD>(data->m_nLoopCount, kInfoLoopEntries);
        for (DWORD i = 0; i < loops; ++i) {
            MainLoopEntry entry = data->m_pLoopTable[i];
            if (i == 0 && (entry.loopStart == 0 || entry.loopEnd == 0 || entry.loopCount == 0))
                entry = MainLoopEntry{1, static_cast<WORD>(height), static_cast<WORD>(height)};
            if (entry.loopCount == 0)
                continue;
            BYTE* at = info + kInfoLoops + 6 * i;
            PutWord(at, static_cast<WORD>(entry.loopStart ? entry.loopStart - 1 : 0));
            PutWord(at + 2, static_cast<WORD>(entry.loopEnd ? entry.loopEnd - 1 : 0));
            PutWord(at + 4, entry.loopCount);
        }
    }
    for (std::size_t g = 0; g < 4; ++g) {
        info[kInfoHeelCodes + g] = data->m_heelColor[g].code;
        for (std::size_t s = 0; s < 4; ++s)
            PutDword(info + kInfoHeelSteps + 16 * g + 4 * s, PackHeelColorStep(data->m_heelColor[g].steps[s]));
    }
    std::memcpy(info + kInfoTuckLoop, data->m_tuckLoop, sizeof(data->m_tuckLoop));
    std::memcpy(info + kInfoHeelTerry, data->m_heelTerry, sizeof(data->m_heelTerry));
    if (data->m_pszClientName)
        WideToGbk(kClientTagBytes, info + kInfoClientTag, *data->m_pszClientName);
    PutDword(info + kInfoChecksum, static_cast<DWORD>(PatternInfoChecksum(info)));
    std::memcpy(image + kPatInfoOffset, info, sizeof(info));

    BYTE* rowWords = image + kPatHeaderBytes;
    if (fast) {
        // Scramble the header, the empty key area included, then store the key.
        XorWithKey(std::span<BYTE>(image, kPatHeaderBytes), key);
        std::memcpy(image + kPatKeyOffset, key, kPatKeyBytes);

        const Feed2Bits feed2 = Feed2BitsOf(machineType);
        const bool rows = data->m_pRows && machineType != 16;
        WORD rowKeys[kPatKeyBytes / 2];
        WordKeyStream(key, kPatHeaderBytes, rowKeys, std::size(rowKeys));
        for (DWORD r = 0, k = 0; r < height; ++r) {
            const WORD word = rows ? EncodeRow(data->m_pRows[r], feed2) : WORD{0};
            PutWord(rowWords + 2 * std::size_t{r}, static_cast<WORD>(word ^ rowKeys[k]));
            if (++k == std::size(rowKeys))
                k = 0;
        }

        const CellCoding coding(machineType);
        const std::size_t n = static_cast<std::size_t>(cellCount);
        const std::uint64_t cellOffset = kPatHeaderBytes + 2 * std::uint64_t{height};
        const std::uint64_t bitOffset = cellOffset + 2 * cellCount;
        const std::uint64_t byteOffset = bitOffset + (coding.bitPlane ? (cellCount + 7) / 8 : 0);
        const std::unique_ptr<EncodeTables> tables(new (std::nothrow) EncodeTables(coding));
        const std::unique_ptr<RunKeys> keys(new (std::nothrow) RunKeys(key, cellOffset, bitOffset, byteOffset));
        if (!tables || !keys) {
            SetLastError(ERROR_NOT_ENOUGH_MEMORY);
            return FALSE;
        }
        const std::uint64_t gather = coding.markerInC4 ? kGatherBitsNo2C : kGatherBits;
        const PatternCell* cells = data->m_pCells.get();
        BYTE* words = image + cellOffset;
        BYTE* bits = image + bitOffset;
        BYTE* bytes = image + byteOffset;
        // The words of all but the last cells 16 at a time where the processor allows; the
        // rest, and the planes, cell by cell.
        std::size_t lostColours = 0;
        std::size_t start = 0;
#if defined(__x86_64__)
        if (m_bVectorCodec && n > 16 && __builtin_cpu_supports("avx2")) {
            start = (n - 1) / 16 * 16;
            if (coding.markerInC4)
                lostColours = coding.type48 ? avx2::EncodeWords<true, true>(cells, start, *keys, words)
                                            : avx2::EncodeWords<true, false>(cells, start, *keys, words);
            else
                lostColours = coding.type48 ? avx2::EncodeWords<false, true>(cells, start, *keys, words)
                                            : avx2::EncodeWords<false, false>(cells, start, *keys, words);
        }
#endif
        const auto encode = [&]<bool kBit, bool kByte, bool k48>() {
            return EncodeCellsFast<kBit, kByte, k48>(cells, n, start, *tables, gather, *keys, words, bits, bytes);
        };
        if (coding.bitPlane && coding.bytePlane)
            lostColours += coding.type48 ? encode.operator()<true, true, true>() : encode.operator()<true, true, false>();
        else if (coding.bitPlane)
            lostColours += coding.type48 ? encode.operator()<true, false, true>() : encode.operator()<true, false, false>();
        else if (coding.bytePlane)
            lostColours += coding.type48 ? encode.operator()<false, true, true>() : encode.operator()<false, true, false>();
        else
            lostColours += coding.type48 ? encode.operator()<false, false, true>() : encode.operator()<false, false, false>();
        ReportLostColours(lostColours, report);
        SetLastError(ERROR_SUCCESS);
        return TRUE;
    }

    // Row words.
    if (data->m_pRows && machineType != 16) {
        const Feed2Bits feed2 = Feed2BitsOf(machineType);
        for (DWORD r = 0; r < height; ++r)
            PutWord(rowWords + 2 * std::size_t{r}, EncodeRow(data->m_pRows[r], feed2));
    }

    // Cell words and planes.
    if (data->m_pCells && cellCount != 0) {
        const CellCoding coding(machineType);
        const std::size_t n = static_cast<std::size_t>(cellCount);
        const PatternCell* cells = data->m_pCells.get();
        BYTE* words = rowWords + 2 * std::size_t{height};
        std::size_t lostColours = 0;
        for (std::size_t i = 0; i < n; ++i) {
            const BYTE colour = cells[i].value[kCellColour];
            if (colour > 15 && colour != kNoColour)
                ++lostColours;
            const WORD word = EncodeCell(cells[i], coding);
            words[2 * i] = static_cast<BYTE>(word);
            words[2 * i + 1] = static_cast<BYTE>(word >> 8);
        }
        BYTE* plane = words + 2 * n;
        if (coding.bitPlane) {
            for (std::size_t i = 0; i < n; ++i)
                if (cells[i].value[kCellHeelPattern] != 0)
                    plane[i / 8] = static_cast<BYTE>(plane[i / 8] | (1u << (i % 8)));
            plane += (n + 7) / 8;
        }
        if (coding.bytePlane) {
            for (std::size_t i = 0; i < n; ++i) {
                const BYTE* c = cells[i].value;
                plane[i] = static_cast<BYTE>((c[kCellSinker] & 1) | ((c[kCellWgColor] & 0xF) << 1)
                                             | ((c[kCellPing] & 1) << 5));
            }
        }
        ReportLostColours(lostColours, report);
    }

    // Scramble the whole image, the empty key area included, then store the key.
    XorWithKey(std::span<BYTE>(image, static_cast<std::size_t>(total)), key);
    std::memcpy(image + kPatKeyOffset, key, kPatKeyBytes);
    SetLastError(ERROR_SUCCESS);
    return TRUE;
}
