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
#include <cstring>
#include <vector>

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
    }
};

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
            cellstore::StoreCells(cells + first, width,
                                  [&](std::size_t k) { return tables.colour[record[k]] | tables.plane[planeRow[k]]; });
        } else {
            cellstore::StoreCells(cells + first, width, [&](std::size_t k) {
                const std::uint64_t index = first + k;
                return tables.colour[record[k]] | tables.plane[planeRow[k]]
                       | tables.heel[(bitPlane[index / 8] >> (index % 8)) & 1];
            });
        }
    }
    cellstore::FinishStores();
}

template <typename T>
std::unique_ptr<T[]> AllocUninitialised(std::uint64_t count)
{
    if (count == 0 || count > std::uint64_t{kMaxPatternWidth} * kMaxPatternHeight)
        return nullptr;
    return std::unique_ptr<T[]>(new (std::nothrow) T[count]);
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

BOOL CHlyFamilyDocX::Write(QByteArray& out, const CBASEDATA* data, int fileType, int, DocWriteReport* report)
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
    std::vector<BYTE> image(planes + bitPlaneBytes + cells, 0);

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

    std::memcpy(image.data(), header, kHeaderSize);
    if (carry)
        std::memcpy(image.data() + kHeaderSize, carry->block, kBlockSize);

    // Course records and planes.
    if (cells != 0) {
        const int mapEntries = std::min(3 * groups - 1, 20);
        const WORD baseCode = WordAt(std::span<const BYTE>(header), kColumnMapOffset + 2 * (mapEntries - 2));
        const WORD noColourCode = WordAt(std::span<const BYTE>(header), kColumnMapOffset + 2 * (mapEntries - 1));
        const unsigned codeMask = m_bSevenGroupVariant ? 0x3F : 0x1F;
        const int lastColour = 3 * groups - 3;
        // With fewer than 2 groups a reader takes every code for colour 0.
        const auto holds = [&](BYTE c0) { return groups < 2 ? c0 == 0 : (c0 <= lastColour || c0 == kNoColour); };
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
    return TRUE;
}
