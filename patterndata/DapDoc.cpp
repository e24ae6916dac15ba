// DAP, DAT and DAQ pattern files.
#include "patterndata/DapDoc.h"

#include "chain/ChainBlock.h"
#include "common/StringTable.h"
#include "common/TextHelpers.h"
#include "patterndata/CellRecordStore.h"
#include "patterndata/FileTypes.h"
#include "platform/LastError.h"

#include <algorithm>
#include <array>
#include <cstring>

#if defined(__SSE2__)
#include <immintrin.h>
#endif

using fileimage::ByteAt;
using fileimage::PutWord;
using fileimage::WordAt;
using namespace dapfile;

namespace {

// Header offsets that differ between the formats.
constexpr std::size_t kDapNameBytes = 18;
constexpr std::size_t kDaqNameBytes = 12;
constexpr std::size_t kDapMaskOffset = 262; // inside the key: masks, lead, overlap
constexpr std::size_t kDapRandomOffset = 271;
constexpr std::size_t kDaqFillOffset = 175; // seven 0xFF bytes
constexpr std::size_t kDaqMaskOffset = 183;
constexpr std::size_t kDaqLeadOffset = 190;
constexpr std::size_t kDaqOverlapOffset = 191;

// Course record bits, both formats.
constexpr unsigned kCourseRubber = 1u << 0;
constexpr unsigned kCourseBlow = 1u << 1;
constexpr unsigned kCoursePH1 = 1u << 2;
constexpr unsigned kCoursePH2 = 1u << 3;
constexpr unsigned kCourseSpeedShift = 4;  // 2 bits
constexpr unsigned kCourseFeed2Shift = 6;  // DAQ, 2 bits
constexpr unsigned kCourseAirDoor = 1u << 8; // DAQ

// The colour bits of a DAP cell that mean "no colour".
constexpr BYTE kDapNoColour = 15;
constexpr WORD kDaqColourZero = 0x8000; // with colour bits 0: colour 0, not "no colour"

// The highest colour both formats keep: four colour bits, of which 15 stands for no colour.
constexpr int kCompactLastColour = 14;

bool CompactFileHoldsColour(BYTE colour)
{
    return colour <= kCompactLastColour || colour == kNoColour;
}

BYTE Bit(unsigned value) { return value != 0 ? 1 : 0; }

// Column map of the handlers: 1, 2, 3, … skipping indexes 2 and 5, then 0 and the empty marker.
void BuildNumberedMap(CBaseDocX& handler, int machineType, WORD emptyMarker)
{
    const DWORD count = ColumnMapEntryCount(static_cast<DWORD>(GetColorGroupCount(machineType)));
    std::vector<WORD> map(count, kColumnMapNoColumn);
    WORD next = 1;
    for (DWORD i = 0; i < count; ++i)
        if (i != 2 && i != 5)
            map[i] = next++;
    map[count - 2] = kColumnMapBaseColour;
    map[count - 1] = emptyMarker;
    handler.SetColumnMap(map.data(), count);
}

// A stored 0-based row as a 1-based one, saturated at the largest row a table entry holds.
WORD OneBasedRow(WORD stored)
{
    return static_cast<WORD>(std::min<DWORD>(DWORD{stored} + 1, 0xFFFF));
}

// What a reader allocates for the parts the file gives it; false for sizes beyond the pattern
// limits or more than the file's length justifies.
bool ReadSizesAcceptable(DWORD width, DWORD height, bool rows, bool cells, std::uint64_t fileLength)
{
    if (!CheckPatternSizeRecord(PatternSizeRecord{width, height, 6, 0, kFeederMasks, 0, kLoopEntries}))
        return false;
    std::uint64_t bytes = 0;
    if (rows)
        bytes += std::uint64_t{height} * sizeof(PatternRow);
    if (cells)
        bytes += std::uint64_t{width} * height * sizeof(PatternCell);
    return fileimage::FileJustifies(bytes, fileLength);
}

// ---------------------------------------------------------------------------------------------
// The fast coder: the body is unscrambled one key length at a time into a small buffer that is
// decoded straight into the records; cells are decoded through tables of whole records.

using cellstore::CellImage;

// DAP cell byte -> record.
struct DapCellTable
{
    CellImage entry[256];
    DapCellTable()
    {
        for (unsigned v = 0; v < 256; ++v) {
            const unsigned colour = v & 0x0F;
            entry[v].Set(kCellColour, colour == kDapNoColour ? kNoColour : colour);
            entry[v].Set(kCellRingle, (v >> 4) & 7);
            entry[v].Set(kCellRubber, v >> 7);
        }
    }
};

// DAQ cell word -> record, as two halves ORed: the low byte with bit 15 (colour, ringle, 1F) and
// the high byte (rubber, 1C..5C; bit 15 is left to the first).
struct DaqCellTables
{
    CellImage low[512];
    CellImage high[256];
    DaqCellTables()
    {
        for (unsigned i = 0; i < 512; ++i) {
            const unsigned colour = i & 0x0F;
            const unsigned bit15 = i >> 8;
            if (colour == 0) {
                low[i].Set(kCellColour, bit15 ? 0u : kNoColour);
            } else {
                low[i].Set(kCellColour, colour);
                low[i].Set(kCell1F, bit15);
            }
            low[i].Set(kCellRingle, (i >> 4) & 7);
        }
        for (unsigned h = 0; h < 256; ++h) {
            high[h].Set(kCellRubber, h & 3);
            for (int b = 0; b < 5; ++b)
                high[h].Set(kCell1C + b, (h >> (2 + b)) & 1);
        }
    }
};

void DecodeRow(unsigned v, bool daq, PatternRow& record)
{
    std::memset(record.value, 0, sizeof(record.value));
    BYTE* row = record.value;
    row[kRowRubber] = Bit(v & kCourseRubber);
    row[kRowBlow] = Bit(v & kCourseBlow);
    row[kRowPH1] = Bit(v & kCoursePH1);
    row[kRowPH2] = Bit(v & kCoursePH2);
    row[kRowSpeed] = static_cast<BYTE>((v >> kCourseSpeedShift) & 3);
    if (daq) {
        row[kRowFeed2] = static_cast<BYTE>((v >> kCourseFeed2Shift) & 3);
        row[kRowAirDoor] = Bit(v & kCourseAirDoor);
    }
}

// Decodes `count` DAP cell bytes into cells[0 .. count - 1].
void DecodeDapCells(const BYTE* plain, std::size_t count, PatternCell* cells)
{
    static const DapCellTable table;
    cellstore::StoreCells(cells, count, [&](std::size_t k) { return table.entry[plain[k]]; });
}

// The same for `count` DAQ cell words.
void DecodeDaqCells(const BYTE* plain, std::size_t count, PatternCell* cells)
{
    static const DaqCellTables tables;
    cellstore::StoreCells(cells, count, [&](std::size_t k) {
        const unsigned lo = plain[2 * k];
        const unsigned hi = plain[2 * k + 1];
        return tables.low[lo | ((hi & 0x80) << 1)] | tables.high[hi];
    });
}

// Decodes the course and cell records of a file, either array may be missing. Bytes beyond the
// file's end count as 0, as the header fields do.
void DecodeBody(std::span<const BYTE> file, bool daq, std::uint64_t rows, std::uint64_t cells, PatternRow* rowOut,
                PatternCell* cellOut)
{
    const std::uint64_t recordSize = daq ? 2 : 1;
    const std::uint64_t rowBytes = rows * recordSize; // the cells follow the courses
    const std::uint64_t bodyBytes = cellOut ? rowBytes + cells * recordSize : rowOut ? rowBytes : 0;
    if (bodyBytes == 0)
        return;
    const BYTE* key = file.data() + kKeyOffset;
    const std::uint64_t stored = file.size() - kHeaderSize;
    const BYTE* body = file.data() + kHeaderSize;
    BYTE plain[kKeySize];
    // Every piece starts at a multiple of the key length, so at key byte 0, and on a record
    // boundary (the key length is even).
    for (std::uint64_t at = 0; at < bodyBytes; at += kKeySize) {
        const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(kKeySize, bodyBytes - at));
        const std::size_t have = at < stored ? static_cast<std::size_t>(std::min<std::uint64_t>(n, stored - at)) : 0;
        if (have == kKeySize) {
            for (std::size_t j = 0; j < kKeySize; ++j)
                plain[j] = body[at + j] ^ key[j];
        } else {
            for (std::size_t j = 0; j < have; ++j)
                plain[j] = body[at + j] ^ key[j];
            std::memset(plain + have, 0, kKeySize - have);
        }
        const std::size_t rowEnd = at < rowBytes ? static_cast<std::size_t>(std::min<std::uint64_t>(n, rowBytes - at)) : 0;
        if (rowOut) {
            for (std::size_t j = 0; j < rowEnd; j += recordSize) {
                const unsigned v = daq ? plain[j] | (unsigned{plain[j + 1]} << 8) : plain[j];
                DecodeRow(v, daq, rowOut[(at + j) / recordSize]);
            }
        }
        const std::size_t j = rowEnd;
        if (j < n) {
            const std::uint64_t first = (at + j - rowBytes) / recordSize;
            const std::size_t count = (n - j) / recordSize;
            if (daq)
                DecodeDaqCells(plain + j, count, cellOut + first);
            else
                DecodeDapCells(plain + j, count, cellOut + first);
        }
    }
}

// ScrambleBody one key length at a time (the fixed-length loop is vectorised).
void ScrambleBodyFast(BYTE* image, std::uint64_t size)
{
    if (size <= kHeaderSize)
        return;
    BYTE key[kKeySize];
    std::memcpy(key, image + kKeyOffset, kKeySize);
    for (std::uint64_t at = kHeaderSize; at < size; at += kKeySize) {
        BYTE* p = image + at;
        if (size - at >= kKeySize) {
            for (std::size_t j = 0; j < kKeySize; ++j)
                p[j] ^= key[j];
        } else {
            for (std::size_t j = 0; j < size - at; ++j)
                p[j] ^= key[j];
        }
    }
}

// Crc16Xmodem eight bytes at a time: table k holds the CRC of a byte followed by k zero bytes.
WORD Crc16XmodemFast(const BYTE* bytes, std::uint64_t size)
{
    static const auto tables = [] {
        std::array<std::array<WORD, 256>, 8> t{};
        for (unsigned i = 0; i < 256; ++i) {
            unsigned crc = i << 8;
            for (int b = 0; b < 8; ++b)
                crc = (crc & 0x8000) ? (crc << 1) ^ 0x1021 : crc << 1;
            t[0][i] = static_cast<WORD>(crc);
        }
        for (int k = 1; k < 8; ++k)
            for (unsigned i = 0; i < 256; ++i)
                t[k][i] = static_cast<WORD>((t[k - 1][i] << 8) ^ t[0][t[k - 1][i] >> 8]);
        return t;
    }();
    unsigned crc = 0;
    std::uint64_t i = 0;
    for (; i + 8 <= size; i += 8) {
        const BYTE* b = bytes + i;
        crc = tables[7][b[0] ^ (crc >> 8)] ^ tables[6][b[1] ^ (crc & 0xFF)] ^ tables[5][b[2]] ^ tables[4][b[3]]
              ^ tables[3][b[4]] ^ tables[2][b[5]] ^ tables[1][b[6]] ^ tables[0][b[7]];
    }
    for (; i < size; ++i)
        crc = ((crc << 8) ^ tables[0][((crc >> 8) ^ bytes[i]) & 0xFF]) & 0xFFFF;
    return static_cast<WORD>(crc);
}

// x^n modulo the CRC polynomial x^16 + 0x1021.
constexpr std::uint64_t PowerModCrc(int n)
{
    unsigned r = 1;
    for (int i = 0; i < n; ++i) {
        r <<= 1;
        if (r & 0x10000)
            r ^= 0x11021;
    }
    return r;
}

// CRC-16 table update of `crc` with `size` bytes.
unsigned Crc16Continue(unsigned crc, const BYTE* bytes, std::size_t size)
{
    static const auto table = [] {
        std::array<WORD, 256> t{};
        for (unsigned i = 0; i < 256; ++i) {
            unsigned v = i << 8;
            for (int b = 0; b < 8; ++b)
                v = (v & 0x8000) ? (v << 1) ^ 0x1021 : v << 1;
            t[i] = static_cast<WORD>(v);
        }
        return t;
    }();
    for (std::size_t i = 0; i < size; ++i)
        crc = ((crc << 8) ^ table[((crc >> 8) ^ bytes[i]) & 0xFF]) & 0xFFFF;
    return crc;
}

#if defined(__GNUC__) && defined(__x86_64__)
#define HOS_DAQ_CLMUL 1
// a * x^128 (k holding x^192 and x^128 modulo the polynomial) or a * x^512, reduced to 80 bits of
// the same remainder, plus the next block.
[[gnu::target("pclmul,ssse3")]] inline __m128i Fold(__m128i a, __m128i k, __m128i next)
{
    return _mm_xor_si128(_mm_xor_si128(_mm_clmulepi64_si128(a, k, 0x11), _mm_clmulepi64_si128(a, k, 0x00)), next);
}

// The CRC of a DAQ image (bytes 18 to the end; bytes 16 and 17 must be 0 and are covered as
// leading zeros, which leave a CRC with initial value 0 unchanged) and the body scrambled, in one
// pass: the image is folded 16 bytes at a time with carry-less multiplies into a 128-bit value of
// the same remainder, whose CRC is then taken bytewise. The body is XORed with the key repeated
// to 2,000 bytes, a whole number of 16-byte blocks.
[[gnu::target("pclmul,ssse3")]] WORD CrcAndScrambleClmul(BYTE* image, std::uint64_t size)
{
    constexpr std::size_t kExtended = 2000;
    alignas(16) BYTE key[kExtended];
    for (std::size_t k = 0; k < kExtended; k += kKeySize)
        std::memcpy(key + k, image + kKeyOffset, kKeySize);
    const __m128i swap = _mm_setr_epi8(15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0);
    constexpr std::uint64_t kX128 = PowerModCrc(128), kX192 = PowerModCrc(192);
    constexpr std::uint64_t kX512 = PowerModCrc(512), kX576 = PowerModCrc(576);
    const __m128i k128 = _mm_set_epi64x(static_cast<long long>(kX192), static_cast<long long>(kX128));
    const __m128i k512 = _mm_set_epi64x(static_cast<long long>(kX576), static_cast<long long>(kX512));
    const auto load = [&](std::uint64_t at) {
        return _mm_loadu_si128(reinterpret_cast<const __m128i*>(image + at));
    };
    // The header from byte 16.
    __m128i acc = _mm_setzero_si128();
    for (std::uint64_t at = kCrcOffset; at < kHeaderSize; at += 16)
        acc = Fold(acc, k128, _mm_shuffle_epi8(load(at), swap));
    // The body: one plain block for the CRC, scrambled in place.
    std::size_t keyAt = 0;
    const auto body = [&](std::uint64_t at) {
        const __m128i plain = load(at);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(image + at),
                         _mm_xor_si128(plain, _mm_load_si128(reinterpret_cast<const __m128i*>(key + keyAt))));
        keyAt = keyAt + 16 == kExtended ? 0 : keyAt + 16;
        return plain;
    };
    std::uint64_t at = kHeaderSize;
    if (size - at >= 128) {
        // Four blocks in flight, each folded across 64 bytes.
        __m128i a0 = Fold(acc, k128, _mm_shuffle_epi8(body(at), swap));
        __m128i a1 = _mm_shuffle_epi8(body(at + 16), swap);
        __m128i a2 = _mm_shuffle_epi8(body(at + 32), swap);
        __m128i a3 = _mm_shuffle_epi8(body(at + 48), swap);
        for (at += 64; size - at >= 64; at += 64) {
            a0 = Fold(a0, k512, _mm_shuffle_epi8(body(at), swap));
            a1 = Fold(a1, k512, _mm_shuffle_epi8(body(at + 16), swap));
            a2 = Fold(a2, k512, _mm_shuffle_epi8(body(at + 32), swap));
            a3 = Fold(a3, k512, _mm_shuffle_epi8(body(at + 48), swap));
        }
        acc = Fold(Fold(Fold(a0, k128, a1), k128, a2), k128, a3);
    }
    for (; size - at >= 16; at += 16)
        acc = Fold(acc, k128, _mm_shuffle_epi8(body(at), swap));
    alignas(16) BYTE folded[16];
    _mm_store_si128(reinterpret_cast<__m128i*>(folded), _mm_shuffle_epi8(acc, swap));
    unsigned crc = Crc16Continue(0, folded, 16);
    crc = Crc16Continue(crc, image + at, static_cast<std::size_t>(size - at));
    for (std::size_t j = 0; at + j < size; ++j)
        image[at + j] ^= key[keyAt + j];
    return static_cast<WORD>(crc);
}
#endif

#if defined(__SSE2__)
// Bytes 0..8 of sixteen cell records as one vector per record byte: p[k] holds byte k of every
// record. Reads 16 bytes from each record, so two bytes past the sixteenth one.
inline void TransposeCells16(const BYTE* c, __m128i p[9])
{
    __m128i r[16];
    for (int j = 0; j < 16; ++j)
        r[j] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(c + j * sizeof(PatternCell)));
    // Bytes 0..7 and 8..15 of two records, interleaved.
    __m128i a[8], b[8];
    for (int j = 0; j < 8; ++j) {
        a[j] = _mm_unpacklo_epi8(r[2 * j], r[2 * j + 1]);
        b[j] = _mm_unpackhi_epi8(r[2 * j], r[2 * j + 1]);
    }
    // Per four records: bytes 0..3, 4..7 and 8..11.
    __m128i l[4], h[4], e[4];
    for (int j = 0; j < 4; ++j) {
        l[j] = _mm_unpacklo_epi16(a[2 * j], a[2 * j + 1]);
        h[j] = _mm_unpackhi_epi16(a[2 * j], a[2 * j + 1]);
        e[j] = _mm_unpacklo_epi16(b[2 * j], b[2 * j + 1]);
    }
    // Per eight records: bytes 0-1, 2-3, 4-5, 6-7, 8-9.
    __m128i q[2][5];
    for (int j = 0; j < 2; ++j) {
        q[j][0] = _mm_unpacklo_epi32(l[2 * j], l[2 * j + 1]);
        q[j][1] = _mm_unpackhi_epi32(l[2 * j], l[2 * j + 1]);
        q[j][2] = _mm_unpacklo_epi32(h[2 * j], h[2 * j + 1]);
        q[j][3] = _mm_unpackhi_epi32(h[2 * j], h[2 * j + 1]);
        q[j][4] = _mm_unpacklo_epi32(e[2 * j], e[2 * j + 1]);
    }
    for (int k = 0; k < 4; ++k) {
        p[2 * k] = _mm_unpacklo_epi64(q[0][k], q[1][k]);
        p[2 * k + 1] = _mm_unpackhi_epi64(q[0][k], q[1][k]);
    }
    p[8] = _mm_unpacklo_epi64(q[0][4], q[1][4]);
}

// The cells among sixteen whose colour the compact formats hold (0..14 or kNoColour), as 0xFF.
inline __m128i ColourKept16(__m128i colour)
{
    const __m128i upTo14 = _mm_cmpeq_epi8(_mm_min_epu8(colour, _mm_set1_epi8(kCompactLastColour)), colour);
    return _mm_or_si128(upTo14, _mm_cmpeq_epi8(colour, _mm_set1_epi8(static_cast<char>(kNoColour))));
}

// Sixteen DAP cells coded into 16 bytes at out (reads two bytes past the sixteenth record).
// Adds to `kept` the number of cells whose colour the file holds.
inline void EncodeDapCells16(const BYTE* c, BYTE* out, __m128i& kept)
{
    __m128i p[9];
    TransposeCells16(c, p);
    const __m128i colour = p[kCellColour];
    const __m128i isNone = _mm_cmpeq_epi8(colour, _mm_set1_epi8(static_cast<char>(kNoColour)));
    const __m128i bits = _mm_or_si128(_mm_and_si128(colour, _mm_set1_epi8(0x0F)),
                                      _mm_and_si128(isNone, _mm_set1_epi8(kDapNoColour)));
    // Ringle below 8 and rubber below 2 before the 16-bit shifts, which so stay inside the bytes.
    const __m128i ringle = _mm_slli_epi16(_mm_and_si128(p[kCellRingle], _mm_set1_epi8(7)), 4);
    // Any rubber value is a rubber cell: the one bit is set for 1, 2 and 3 alike.
    const __m128i rubber = _mm_slli_epi16(_mm_min_epu8(p[kCellRubber], _mm_set1_epi8(1)), 7);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_or_si128(_mm_or_si128(bits, ringle), rubber));
    kept = _mm_add_epi64(kept, _mm_sad_epu8(_mm_and_si128(ColourKept16(colour), _mm_set1_epi8(1)), _mm_setzero_si128()));
}

// Sixteen DAQ cells coded into 32 bytes at out, every word built sixteen at a time (reads two
// bytes past the sixteenth record). Adds to `kept` the number of cells whose colour the file
// holds.
inline void EncodeDaqCells16(const BYTE* c, BYTE* out, __m128i& kept)
{
    __m128i p[9];
    TransposeCells16(c, p);

    const __m128i one = _mm_set1_epi8(1);
    const __m128i colour = p[kCellColour];
    const __m128i low4 = _mm_and_si128(colour, _mm_set1_epi8(0x0F));
    const __m128i is15 = _mm_cmpeq_epi8(low4, _mm_set1_epi8(0x0F));
    const __m128i isZero = _mm_cmpeq_epi8(low4, _mm_setzero_si128());
    const __m128i isNone = _mm_cmpeq_epi8(colour, _mm_set1_epi8(static_cast<char>(kNoColour)));
    // Colour 0 sets bit 15; colours 1..14 carry 1F there; no colour (15 or kNoColour) neither.
    const __m128i zeroColour = _mm_andnot_si128(isNone, isZero);
    const __m128i hasColour = _mm_andnot_si128(_mm_or_si128(isZero, is15), _mm_set1_epi8(-1));
    const __m128i f1 = _mm_cmpeq_epi8(_mm_and_si128(p[kCell1F], one), one);
    const __m128i bit15 = _mm_and_si128(_mm_or_si128(zeroColour, _mm_and_si128(hasColour, f1)),
                                        _mm_set1_epi8(static_cast<char>(0x80)));
    // Bytes hold at most 7 bits before each shift, so the 16-bit shifts stay inside the bytes.
    const __m128i lo = _mm_or_si128(_mm_andnot_si128(is15, low4),
                                    _mm_slli_epi16(_mm_and_si128(p[kCellRingle], _mm_set1_epi8(7)), 4));
    __m128i planes = _mm_and_si128(p[kCell1C + 4], one);
    for (int b = 3; b >= 0; --b)
        planes = _mm_add_epi8(_mm_add_epi8(planes, planes), _mm_and_si128(p[kCell1C + b], one));
    const __m128i hi = _mm_or_si128(_mm_or_si128(_mm_and_si128(p[kCellRubber], _mm_set1_epi8(3)),
                                                 _mm_slli_epi16(planes, 2)),
                                    bit15);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_unpacklo_epi8(lo, hi));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 16), _mm_unpackhi_epi8(lo, hi));
    kept = _mm_add_epi64(kept, _mm_sad_epu8(_mm_and_si128(ColourKept16(colour), one), _mm_setzero_si128()));
}
#endif

// The course and cell bytes of a DAP file, plain; zeros where the pattern has no records.
std::uint64_t EncodeDapBody(const CBASEDATA& data, BYTE* body)
{
    const DWORD height = data.m_nHeight;
    const std::uint64_t cells = std::uint64_t{data.m_nWidth} * height;
    if (data.m_pRows) {
        for (DWORD r = 0; r < height; ++r) {
            const BYTE* row = data.m_pRows[r].value;
            body[r] = static_cast<BYTE>((row[kRowRubber] & 1) | ((row[kRowBlow] & 1) << 1) | ((row[kRowPH1] & 1) << 2)
                                        | ((row[kRowPH2] & 1) << 3) | ((row[kRowSpeed] & 3) << kCourseSpeedShift));
        }
    } else {
        std::memset(body, 0, height);
    }
    BYTE* out = body + height;
    if (!data.m_pCells) {
        std::memset(out, 0, cells);
        return 0;
    }
    // Per colour byte: the colour bits and, in bit 8, whether the colour is lost (no branches on
    // the cells' colours).
    static const auto colourBits = [] {
        std::array<std::uint16_t, 256> t{};
        for (unsigned c0 = 0; c0 < 256; ++c0)
            t[c0] = static_cast<std::uint16_t>((c0 == kNoColour ? kDapNoColour : (c0 & 0x0F))
                                               | (CompactFileHoldsColour(static_cast<BYTE>(c0)) ? 0 : 0x100));
        return t;
    }();
    std::uint64_t lost = 0;
    std::uint64_t i = 0;
#if defined(__SSE2__)
    // Sixteen at a time while a record follows the sixteenth (the loads read two bytes into it).
    __m128i kept = _mm_setzero_si128();
    for (; i + 16 < cells; i += 16)
        EncodeDapCells16(data.m_pCells[i].value, out + i, kept);
    lost = i - static_cast<std::uint64_t>(_mm_cvtsi128_si64(kept))
           - static_cast<std::uint64_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(kept, kept)));
#endif
    const BYTE* c = data.m_pCells[i].value;
    for (; i < cells; ++i, c += sizeof(PatternCell)) {
        const unsigned e = colourBits[c[kCellColour]];
        lost += e >> 8;
        out[i] = static_cast<BYTE>(e | ((c[kCellRingle] & 7u) << 4) | (Bit(c[kCellRubber]) << 7));
    }
    return lost;
}

// The same for DAQ's words.
std::uint64_t EncodeDaqBody(const CBASEDATA& data, BYTE* body)
{
    const DWORD height = data.m_nHeight;
    const std::uint64_t cells = std::uint64_t{data.m_nWidth} * height;
    if (data.m_pRows) {
        for (DWORD r = 0; r < height; ++r) {
            const BYTE* row = data.m_pRows[r].value;
            const unsigned v = (row[kRowRubber] & 1u) | ((row[kRowBlow] & 1u) << 1) | ((row[kRowPH1] & 1u) << 2)
                               | ((row[kRowPH2] & 1u) << 3) | ((row[kRowSpeed] & 3u) << kCourseSpeedShift)
                               | ((row[kRowFeed2] & 3u) << kCourseFeed2Shift) | ((row[kRowAirDoor] & 1u) << 8);
            PutWord(body + 2 * std::uint64_t{r}, static_cast<WORD>(v));
        }
    } else {
        std::memset(body, 0, 2 * std::uint64_t{height});
    }
    BYTE* out = body + 2 * std::uint64_t{height};
    if (!data.m_pCells) {
        std::memset(out, 0, 2 * cells);
        return 0;
    }
    // Per colour byte: the colour bits, whether bit 15 carries 1F, whether the colour is lost.
    static const auto colourBits = [] {
        std::array<std::uint32_t, 256> t{};
        for (unsigned c0 = 0; c0 < 256; ++c0) {
            const unsigned colour = c0 & 0x0F;
            std::uint32_t e = 0;
            if (c0 == kNoColour || colour == 15)
                e = 0;
            else if (colour == 0)
                e = kDaqColourZero;
            else
                e = colour | 0x10000u;
            if (!CompactFileHoldsColour(static_cast<BYTE>(c0)))
                e |= 0x20000u;
            t[c0] = e;
        }
        return t;
    }();
    std::uint64_t lost = 0;
    std::uint64_t i = 0;
#if defined(__SSE2__)
    // Sixteen at a time while a record follows the sixteenth (the loads read two bytes into it).
    __m128i kept = _mm_setzero_si128();
    for (; i + 16 < cells; i += 16)
        EncodeDaqCells16(data.m_pCells[i].value, out + 2 * i, kept);
    lost = i - static_cast<std::uint64_t>(_mm_cvtsi128_si64(kept))
           - static_cast<std::uint64_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(kept, kept)));
#endif
    const BYTE* c = data.m_pCells[i].value;
    for (; i < cells; ++i, c += sizeof(PatternCell)) {
        std::uint64_t w; // bytes 4..11
        std::memcpy(&w, c + 4, 8);
        // Bit 0 of bytes 4..8 gathered into bits 0..4.
        const unsigned planes = static_cast<unsigned>(((w & 0x0101010101ull) * 0x0102040810204080ull) >> 56);
        const std::uint32_t e = colourBits[c[kCellColour]];
        lost += e >> 17;
        unsigned v = ((c[kCellRingle] & 7u) << 4) | ((c[kCellRubber] & 3u) << 8) | (planes << 10) | (e & 0xFFFF);
        v |= ((e >> 16) & c[kCell1F] & 1u) << 15;
        out[2 * i] = static_cast<BYTE>(v);
        out[2 * i + 1] = static_cast<BYTE>(v >> 8);
    }
    return lost;
}

// The reader of both formats.
std::unique_ptr<CBASEDATA> ReadCompact(std::span<const BYTE> file, bool daq, WORD emptyMarker, bool reference)
{
    if (file.size() < kHeaderSize) {
        SetLastError(ERROR_BAD_FORMAT);
        return nullptr;
    }
    const std::uint64_t length = file.size();
    const DWORD width = WordAt(file, kWidthOffset);
    const DWORD height = WordAt(file, kHeightOffset);
    const std::size_t recordSize = daq ? 2 : 1;
    const std::uint64_t cellStart = kHeaderSize + std::uint64_t{height} * recordSize;
    const bool readRows = length > kHeaderSize && height != 0;
    const bool readCells = readRows && length > cellStart && width != 0;
    if (!ReadSizesAcceptable(width, height, readRows, readCells, length)) {
        SetLastError(ERROR_BAD_FORMAT);
        return nullptr;
    }

    // The plain image: the header as stored, the body unscrambled. The fast coder unscrambles
    // the body as it decodes it and reads the header from the file itself.
    std::vector<BYTE> plain;
    if (reference) {
        plain.assign(file.begin(), file.end());
        ScrambleBody(plain);
    }
    const std::span<const BYTE> image = reference ? std::span<const BYTE>(plain) : file;

    auto data = std::make_unique<CBASEDATA>();
    data->m_pMainBlock = CreatePatternMainBlock();
    data->m_bDefaultChain = 1;
    data->m_nWidth = width;
    data->m_nHeight = height;
    if (data->m_pMainBlock)
        SetChainTotalNeedles(*data->m_pMainBlock, static_cast<int>(width));

    // Column map: the 15 stored bytes, then the base colour and the format's empty marker.
    constexpr DWORD kGroups = 6;
    data->m_pColumnMap = AllocShortArray(ColumnMapEntryCount(kGroups));
    if (data->m_pColumnMap) {
        data->m_nColumnGroups = kGroups;
        for (std::size_t k = 0; k < kColumnMapBytes; ++k)
            data->m_pColumnMap[k] = ByteAt(image, kColumnMapOffset + k);
        data->m_pColumnMap[15] = 0;
        data->m_pColumnMap[16] = emptyMarker;
    }

    // Main feeder.
    const std::size_t maskOffset = daq ? kDaqMaskOffset : kDapMaskOffset;
    data->m_pFeederMasks.reset(new (std::nothrow) BYTE[kFeederMasks]);
    if (data->m_pFeederMasks) {
        data->m_nFeederMaskCount = kFeederMasks;
        for (int k = 0; k < kFeederMasks; ++k)
            data->m_pFeederMasks[k] = ByteAt(image, maskOffset + k);
    }
    data->m_nFeederLead = ByteAt(image, daq ? kDaqLeadOffset : kDapMaskOffset + 7);
    data->m_nFeederOverlap = ByteAt(image, daq ? kDaqOverlapOffset : kDapMaskOffset + 8);

    // Pattern loops, stored 0-based.
    if (height != 0) {
        MainLoopEntry loops[kLoopEntries] = {};
        for (int k = 0; k < kLoopEntries; ++k) {
            const WORD count = WordAt(image, kLoopCountsOffset + 2 * k);
            if (count == 0)
                continue;
            // Rows are stored 0-based: the last row, 0xFFFF, lies beyond any pattern and is
            // clamped to the height below, never wrapped to 0.
            loops[k].loopStart = OneBasedRow(WordAt(image, kLoopRowsOffset + 4 * k));
            loops[k].loopEnd = OneBasedRow(WordAt(image, kLoopRowsOffset + 4 * k + 2));
            loops[k].loopCount = count;
        }
        data->m_pLoopTable = ClampLoopTable(kLoopEntries, loops, height);
        if (data->m_pLoopTable) {
            data->m_nLoopCount = kLoopEntries;
            data->m_nLoopUsed = kLoopEntries;
        }
    }

    data->m_pszPatternName = GbkFieldToString(image.data(), static_cast<int>(daq ? kDaqNameBytes : kDapNameBytes));
    data->m_bInfoChecksumOk = 1;

    if (!reference) {
        if (readRows)
            data->m_pRows = AllocUninitialised<PatternRow>(height);
        if (readCells)
            data->m_pCells = AllocUninitialised<PatternCell>(std::uint64_t{width} * height);
        DecodeBody(file, daq, height, readCells ? std::uint64_t{width} * height : 0, data->m_pRows.get(),
                   data->m_pCells.get());
        return data;
    }

    // Course records.
    if (readRows) {
        data->m_pRows = AllocRowRecords(height);
        if (data->m_pRows) {
            for (DWORD r = 0; r < height; ++r) {
                const unsigned v = daq ? WordAt(image, kHeaderSize + 2 * std::uint64_t{r})
                                       : ByteAt(image, kHeaderSize + std::uint64_t{r});
                DecodeRow(v, daq, data->m_pRows[r]);
            }
        }
    }

    // Cell records, row-major.
    if (readCells) {
        data->m_pCells = AllocCellGrid(width, height);
        if (data->m_pCells) {
            const std::uint64_t cells = std::uint64_t{width} * height;
            for (std::uint64_t i = 0; i < cells; ++i) {
                BYTE* c = data->m_pCells[i].value;
                if (!daq) {
                    const BYTE v = ByteAt(image, cellStart + i);
                    const BYTE colour = v & 0x0F;
                    c[kCellColour] = colour == kDapNoColour ? kNoColour : colour;
                    c[kCellRingle] = (v >> 4) & 7;
                    c[kCellRubber] = v >> 7;
                    continue;
                }
                const WORD v = WordAt(image, cellStart + 2 * i);
                const BYTE colour = v & 0x0F;
                if (colour == 0) {
                    c[kCellColour] = (v & kDaqColourZero) ? BYTE{0} : kNoColour;
                } else {
                    c[kCellColour] = colour;
                    c[kCell1F] = static_cast<BYTE>(v >> 15);
                }
                c[kCellRingle] = (v >> 4) & 7;
                c[kCellRubber] = (v >> 8) & 3;
                for (int b = 0; b < 5; ++b)
                    c[kCell1C + b] = (v >> (10 + b)) & 1;
            }
        }
    }
    return data;
}

// The loop table and the column map bytes, as both writers store them.
void WriteColumnMapBytes(BYTE* image, const CBASEDATA& data, int machineType)
{
    const DWORD limit = ColumnMapEntryCount(static_cast<DWORD>(GetColorGroupCount(machineType)));
    const DWORD have = data.m_pColumnMap ? ColumnMapEntryCount(data.m_nColumnGroups) : 0;
    for (DWORD k = 0; k < kColumnMapBytes; ++k)
        image[kColumnMapOffset + k] = (k < limit && k < have) ? static_cast<BYTE>(data.m_pColumnMap[k]) : BYTE{0xFF};
}

void WriteLoopEntry(BYTE* image, int k, const MainLoopEntry& e)
{
    PutWord(image + kLoopCountsOffset + 2 * k, e.loopCount);
    PutWord(image + kLoopRowsOffset + 4 * k, e.loopStart == 0 ? WORD{0} : static_cast<WORD>(e.loopStart - 1));
    PutWord(image + kLoopRowsOffset + 4 * k + 2,
            (e.loopStart == 0 || e.loopEnd == 0) ? WORD{0} : static_cast<WORD>(e.loopEnd - 1));
}

// The pattern can be written: sizes within the limits (so every file offset fits).
bool WritableSizes(const CBASEDATA& data)
{
    return data.m_nWidth <= kMaxPatternWidth && data.m_nHeight <= kMaxPatternHeight;
}

BYTE MaskOrDefault(const CBASEDATA& data, int k, std::uint32_t fallback)
{
    return (data.m_pFeederMasks && k < data.m_nFeederMaskCount) ? data.m_pFeederMasks[k]
                                                                : static_cast<BYTE>(fallback);
}

// Adds to report what the file cannot hold beyond the colours: the chain when it is not the
// default one, and the heel colour change, the tuck and press loops and the heel terry table,
// which no file of these types carries; for DAP the control strip's air door and feed-2 columns,
// which its course byte has no bits for; for DAQ the 1F cells on cells whose colour bits leave no
// room for them (no colour, colour 0 or 15); for DAP the rubber values above 1 (saved as 1) and
// every cell of the layers 1F and 1C..5C, which DAP does not store; for both the cells of the
// heel layers (view kinds 9 to 12), which neither stores, each layer by the machine type's name
// for it.
void ReportCompactLosses(DocWriteReport* report, const CBASEDATA& data, bool daq, int fileType, int machineType)
{
    if (!report)
        return;
    ReportChainAndHeelTablesNotStored(report, data, fileType);
    if (!daq)
        ReportStripColumnsNotStored(report, data, fileType);
    if (!data.m_pCells)
        return;
    const QString type = QString::fromLatin1(FileTypeExtensions[fileType]);
    const std::uint64_t cells = std::uint64_t{data.m_nWidth} * data.m_nHeight;
    std::uint64_t lost1F = 0, rubber = 0, layers = 0;
    constexpr int kFirstHeelKind = 9;
    constexpr int kHeelKinds = 4; // kinds 9..12, cell bytes 10..13
    static_assert(PatternCellByteOfViewKind(kFirstHeelKind) == kCellHeelPattern
                  && PatternCellByteOfViewKind(kFirstHeelKind + kHeelKinds - 1) == kCellHeelPattern + kHeelKinds - 1);
    std::array<std::uint64_t, kHeelKinds> heel{};
    for (std::uint64_t i = 0; i < cells; ++i) {
        const BYTE* c = data.m_pCells[i].value;
        std::uint32_t heelBytes;
        std::memcpy(&heelBytes, c + kCellHeelPattern, sizeof heelBytes);
        if (heelBytes != 0)
            for (int k = 0; k < kHeelKinds; ++k)
                heel[std::size_t(k)] += c[kCellHeelPattern + k] != 0;
        if (daq) {
            const unsigned low4 = c[kCellColour] & 0x0Fu;
            if ((c[kCell1F] & 1) && (c[kCellColour] == kNoColour || low4 == 0 || low4 == 15))
                ++lost1F;
        } else {
            if (c[kCellRubber] > 1)
                ++rubber;
            if ((c[kCell1F] | c[kCell1C] | c[kCell1C + 1] | c[kCell1C + 2] | c[kCell1C + 3] | c[kCell1C + 4]) != 0)
                ++layers;
        }
    }
    if (lost1F)
        report->warnings.append(CountedWarning(lost1F, IDS_FILE_1F_NOT_STORED,
                                               "%1 cells of the 1F layer lie on cells without a main colour or of "
                                               "colour 0 or 15, where a %2 file cannot hold them; they were left out.",
                                               IDS_FILE_1F_NOT_STORED_ONE,
                                               "%1 cell of the 1F layer lies on a cell without a main colour or of "
                                               "colour 0 or 15, where a %2 file cannot hold it; it was left out.")
                                    .arg(type));
    ReportRubberReduced(report, rubber, fileType);
    if (layers)
        report->warnings.append(CountedWarning(layers, IDS_FILE_LAYERS_NOT_STORED,
                                               "%1 cells of the layers 1F and 1C to 5C were not saved: a %2 file does "
                                               "not hold these layers.",
                                               IDS_FILE_LAYERS_NOT_STORED_ONE,
                                               "%1 cell of the layers 1F and 1C to 5C was not saved: a %2 file does not "
                                               "hold these layers.")
                                    .arg(type));
    for (int k = 0; k < kHeelKinds; ++k)
        ReportLayerNotStored(report, heel[std::size_t(k)], kFirstHeelKind + k, machineType, fileType);
}

} // namespace

WORD Crc16Xmodem(std::span<const BYTE> bytes)
{
    return static_cast<WORD>(Crc16Continue(0, bytes.data(), bytes.size()));
}

void dapfile::ScrambleBody(std::span<BYTE> image)
{
    if (image.size() <= kHeaderSize)
        return;
    for (std::size_t i = kHeaderSize; i < image.size(); ++i)
        image[i] ^= image[kKeyOffset + (i - kHeaderSize) % kKeySize];
}

// ---------------------------------------------------------------------------------------------
// DAP

CDAPDocX::CDAPDocX()
    : CBaseDocX(kFileTypeDAP)
{
    InitColumnMap(-1);
}

void CDAPDocX::InitColumnMap(int machineType)
{
    BuildNumberedMap(*this, machineType, 15);
}

std::unique_ptr<CBASEDATA> CDAPDocX::Read(std::span<const BYTE> file, int fileType, int)
{
    if (fileType != kFileTypeDAT && fileType != kFileTypeDAP) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return ReadCompact(file, false, 15, m_bReferenceCoding);
}

BOOL CDAPDocX::Write(QByteArray& out, const CBASEDATA* data, int fileType, int machineType,
                     DocWriteReport* report)
{
    if (!data || (fileType != kFileTypeDAT && fileType != kFileTypeDAP) || !WritableSizes(*data)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const DWORD width = data->m_nWidth;
    const DWORD height = data->m_nHeight;
    const std::uint64_t cells = std::uint64_t{width} * height;
    const std::uint64_t size = kHeaderSize + height + cells;
    std::vector<BYTE> image;
    QByteArray fast;
    if (m_bReferenceCoding)
        image.assign(size, 0);
    else
        fast = QByteArray(static_cast<qsizetype>(size), Qt::Uninitialized);
    BYTE* h = m_bReferenceCoding ? image.data() : reinterpret_cast<BYTE*>(fast.data());
    std::memset(h, 0, kHeaderSize);

    PutWord(h + kWidthOffset, static_cast<WORD>(width));
    PutWord(h + kHeightOffset, static_cast<WORD>(height));
    WriteColumnMapBytes(h, *data, machineType);
    for (int k = 0; k < kFeederMasks; ++k)
        h[kDapMaskOffset + k] = MaskOrDefault(*data, k, m_nDefaultFeederMask);
    h[kDapMaskOffset + 7] = data->m_nFeederLead;
    h[kDapMaskOffset + 8] = data->m_nFeederOverlap;

    // Pattern loops. An empty entry 0 stands for the whole pattern: rows 1..height, height courses.
    const DWORD loops = data->m_pLoopTable ? std::min<DWORD>(data->m_nLoopCount, kLoopEntries) : 0;
    for (DWORD k = 0; k < loops; ++k) {
        MainLoopEntry e = data->m_pLoopTable[k];
        if (k == 0 && (e.loopStart == 0 || e.loopEnd == 0 || e.loopCount == 0))
            e = MainLoopEntry{1, static_cast<WORD>(height), static_cast<WORD>(height)};
        if (e.loopCount == 0)
            continue;
        WriteLoopEntry(h, static_cast<int>(k), e);
    }

    ReportCompactLosses(report, *data, false, fileType, machineType);
    if (!m_bReferenceCoding) {
        const std::uint64_t lost = EncodeDapBody(*data, h + kHeaderSize);
        if (data->m_pCells)
            ReportColoursNotStored(report, lost, kCompactLastColour, fileType);
        std::array<BYTE, kHeaderSize - kDapRandomOffset> key{};
        DrawNewKey(key);
        std::memcpy(h + kDapRandomOffset, key.data(), key.size());
        ScrambleBodyFast(h, size);
        out = std::move(fast);
        return TRUE;
    }

    // Course and cell bytes.
    if (data->m_pRows) {
        for (DWORD r = 0; r < height; ++r) {
            const BYTE* row = data->m_pRows[r].value;
            h[kHeaderSize + r] = static_cast<BYTE>((row[kRowRubber] & 1) | ((row[kRowBlow] & 1) << 1)
                                                   | ((row[kRowPH1] & 1) << 2) | ((row[kRowPH2] & 1) << 3)
                                                   | ((row[kRowSpeed] & 3) << kCourseSpeedShift));
        }
    }
    if (data->m_pCells) {
        BYTE* body = h + kHeaderSize + height;
        std::uint64_t lostColours = 0;
        for (std::uint64_t i = 0; i < cells; ++i) {
            const BYTE* c = data->m_pCells[i].value;
            if (!CompactFileHoldsColour(c[kCellColour]))
                ++lostColours;
            const BYTE colour = c[kCellColour] == kNoColour ? kDapNoColour : (c[kCellColour] & 0x0F);
            body[i] = static_cast<BYTE>(colour | ((c[kCellRingle] & 7) << 4) | (Bit(c[kCellRubber]) << 7));
        }
        ReportColoursNotStored(report, lostColours, kCompactLastColour, fileType);
    }

    std::array<BYTE, kHeaderSize - kDapRandomOffset> key{};
    DrawNewKey(key);
    std::memcpy(h + kDapRandomOffset, key.data(), key.size());
    ScrambleBody(image);
    out = QByteArray(reinterpret_cast<const char*>(image.data()), static_cast<qsizetype>(image.size()));
    return TRUE;
}

// ---------------------------------------------------------------------------------------------
// DAQ

CDAQDocX::CDAQDocX()
    : CBaseDocX(kFileTypeDAQ)
{
    InitColumnMap(-1);
}

void CDAQDocX::InitColumnMap(int machineType)
{
    BuildNumberedMap(*this, machineType, kColumnMapEmptyMarker);
}

std::unique_ptr<CBASEDATA> CDAQDocX::Read(std::span<const BYTE> file, int fileType, int)
{
    if (fileType != kFileTypeDAQ) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return ReadCompact(file, true, kColumnMapEmptyMarker, m_bReferenceCoding);
}

BOOL CDAQDocX::Write(QByteArray& out, const CBASEDATA* data, int fileType, int machineType,
                     DocWriteReport* report)
{
    if (!data || fileType != kFileTypeDAQ || !WritableSizes(*data)
        || std::uint64_t{data->m_nWidth} * data->m_nHeight == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const DWORD width = data->m_nWidth;
    const DWORD height = data->m_nHeight;
    const std::uint64_t cells = std::uint64_t{width} * height;
    const std::uint64_t size = kHeaderSize + 2 * std::uint64_t{height} + 2 * cells;
    std::vector<BYTE> image;
    QByteArray fast;
    if (m_bReferenceCoding)
        image.assign(size, 0);
    else
        fast = QByteArray(static_cast<qsizetype>(size), Qt::Uninitialized);
    BYTE* h = m_bReferenceCoding ? image.data() : reinterpret_cast<BYTE*>(fast.data());
    std::memset(h, 0, kHeaderSize);

    PutWord(h + kWidthOffset, static_cast<WORD>(width));
    PutWord(h + kHeightOffset, static_cast<WORD>(height));
    WriteColumnMapBytes(h, *data, machineType);
    std::memset(h + kDaqFillOffset, 0xFF, kFeederMasks);
    for (int k = 0; k < kFeederMasks; ++k)
        h[kDaqMaskOffset + k] = MaskOrDefault(*data, k, m_nDefaultFeederMask);
    h[kDaqLeadOffset] = data->m_nFeederLead;
    h[kDaqOverlapOffset] = data->m_nFeederOverlap;

    const DWORD loops = data->m_pLoopTable ? std::min<DWORD>(data->m_nLoopCount, kLoopEntries) : 0;
    for (DWORD k = 0; k < loops; ++k)
        if (data->m_pLoopTable[k].loopCount != 0)
            WriteLoopEntry(h, static_cast<int>(k), data->m_pLoopTable[k]);

    ReportCompactLosses(report, *data, true, fileType, machineType);
    if (!m_bReferenceCoding) {
        const std::uint64_t lost = EncodeDaqBody(*data, h + kHeaderSize);
        if (data->m_pCells)
            ReportColoursNotStored(report, lost, kCompactLastColour, fileType);
        std::array<BYTE, kKeySize> key{};
        DrawNewKey(key);
        std::memcpy(h + kKeyOffset, key.data(), key.size());
#if defined(HOS_DAQ_CLMUL)
        static const bool clmul = __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("ssse3");
        if (clmul) {
            PutWord(h + kCrcOffset, CrcAndScrambleClmul(h, size));
            out = std::move(fast);
            return TRUE;
        }
#endif
        PutWord(h + kCrcOffset, Crc16XmodemFast(h + kCrcStart, size - kCrcStart));
        ScrambleBodyFast(h, size);
        out = std::move(fast);
        return TRUE;
    }

    if (data->m_pRows) {
        for (DWORD r = 0; r < height; ++r) {
            const BYTE* row = data->m_pRows[r].value;
            const unsigned v = (row[kRowRubber] & 1u) | ((row[kRowBlow] & 1u) << 1) | ((row[kRowPH1] & 1u) << 2)
                               | ((row[kRowPH2] & 1u) << 3) | ((row[kRowSpeed] & 3u) << kCourseSpeedShift)
                               | ((row[kRowFeed2] & 3u) << kCourseFeed2Shift) | ((row[kRowAirDoor] & 1u) << 8);
            PutWord(h + kHeaderSize + 2 * std::uint64_t{r}, static_cast<WORD>(v));
        }
    }
    if (data->m_pCells) {
        BYTE* body = h + kHeaderSize + 2 * std::uint64_t{height};
        std::uint64_t lostColours = 0;
        for (std::uint64_t i = 0; i < cells; ++i) {
            const BYTE* c = data->m_pCells[i].value;
            if (!CompactFileHoldsColour(c[kCellColour]))
                ++lostColours;
            unsigned v = ((c[kCellRingle] & 7u) << 4) | ((c[kCellRubber] & 3u) << 8);
            for (int b = 0; b < 5; ++b)
                v |= (c[kCell1C + b] & 1u) << (10 + b);
            const BYTE colour = c[kCellColour] & 0x0F;
            if (c[kCellColour] == kNoColour || colour == 15)
                ; // colour bits 0 and bit 15 clear: no colour
            else if (colour == 0)
                v |= kDaqColourZero;
            else
                v |= colour | ((c[kCell1F] & 1u) << 15);
            PutWord(body + 2 * i, static_cast<WORD>(v));
        }
        ReportColoursNotStored(report, lostColours, kCompactLastColour, fileType);
    }

    std::array<BYTE, kKeySize> key{};
    DrawNewKey(key);
    std::memcpy(h + kKeyOffset, key.data(), key.size());
    PutWord(h + kCrcOffset, Crc16Xmodem(std::span<const BYTE>(image).subspan(kCrcStart)));
    ScrambleBody(image);
    out = QByteArray(reinterpret_cast<const char*>(image.data()), static_cast<qsizetype>(image.size()));
    return TRUE;
}
