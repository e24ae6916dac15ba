// PAT and COL pattern files.
#include "patterndata/PatFile.h"

#include "common/StringTable.h"
#include "common/TextHelpers.h"
#include "machines/Machine.h"
#include "patterndata/FileTypes.h"
#include "platform/LastError.h"

#include <algorithm>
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

    // The image, unscrambled, with what the file lacks of its declared length as zeros.
    std::vector<BYTE> image;
    try {
        image.reserve(static_cast<std::size_t>(padded));
        image.assign(stored.begin(), stored.end());
        image.resize(static_cast<std::size_t>(padded), 0);
    } catch (const std::bad_alloc&) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    XorWithKey(std::span<BYTE>(image.data(), stored.size()), key);
    const std::span<const BYTE> img(image);

    auto data = std::unique_ptr<CBASEDATA>(new (std::nothrow) CBASEDATA);
    if (!data) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }

    // Chain block; its checksum is for the chain editor to judge.
    data->m_pMainBlock = CreatePatternMainBlock();
    if (data->m_pMainBlock)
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
        if (data->m_pRows) {
            const Feed2Bits feed2 = Feed2BitsOf(machineType);
            for (DWORD r = 0; r < height; ++r)
                DecodeRow(LoWord(img, rowOffset + 2 * std::uint64_t{r}), feed2, data->m_pRows[r]);
        }
    }

    if (haveCells) {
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
    try {
        out = QByteArray(static_cast<qsizetype>(total), '\0');
    } catch (const std::bad_alloc&) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return FALSE;
    }
    BYTE* image = reinterpret_cast<BYTE*>(out.data());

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

    // Row words.
    BYTE* rowWords = image + kPatHeaderBytes;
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
        // The format keeps four colour bits; the caller is told what did not fit.
        if (lostColours && report)
            report->warnings.append(
                LoadResString(IDS_PAT_COLOURS_NOT_STORED,
                              QStringLiteral("%1 cells use colours above 15, which a PAT file cannot hold; "
                                             "they were saved as other colours."))
                    .arg(lostColours));
    }

    // Scramble the whole image, the empty key area included, then store the key.
    BYTE key[kPatKeyBytes];
    DrawNewKey(key);
    XorWithKey(std::span<BYTE>(image, static_cast<std::size_t>(total)), key);
    std::memcpy(image + kPatKeyOffset, key, kPatKeyBytes);
    SetLastError(ERROR_SUCCESS);
    return TRUE;
}
