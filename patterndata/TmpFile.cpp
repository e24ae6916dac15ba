// TMP temporary copies.
#include "patterndata/TmpFile.h"

#include "common/TextHelpers.h"
#include "patterndata/FileImage.h"
#include "patterndata/FileTypes.h"
#include "platform/LastError.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace {

using namespace fileimage;

// The cell byte of each layer: view kinds 0 to 8, then 9 to 12 (byte 9 is not stored).
int CellByteOfLayer(int layer)
{
    // Write and Read both go through this mapping, so they agree on the gap: layer 8 is cell byte
    // 8, but layer 9 is cell byte 10.
    return PatternCellByteOfViewKind(layer);
}

// A file with 3 loops gets a table of 20 entries in memory, while its counts stay 3.
constexpr DWORD kMinLoopEntries = 20;

} // namespace

CTMPDocX::CTMPDocX()
    : CBaseDocX(kFileTypeTMP)
{
}

// Lays the sections out in the order Read expects: header, column map, layer mask, one plane per
// layer, feeder masks, loop entries, extra words. The fileType argument only picks the type name
// stored in the header; it does not change the layout.
BOOL CTMPDocX::Write(QByteArray& out, const CBASEDATA* data, int fileType, int, DocWriteReport*)
{
    if (!data) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const DWORD width = data->m_nWidth;
    const DWORD height = data->m_nHeight;
    const std::uint64_t cellCount = std::uint64_t{width} * height;
    const DWORD groups = data->m_nColumnGroups;
    const DWORD mapCount = ColumnMapEntryCount(groups);
    // An absent table counts as 0 entries here, so the copy loops below never touch a null pointer
    // even if a count were left set.
    const DWORD loops = data->m_pLoopTable ? data->m_nLoopCount : 0;
    const DWORD extras = data->m_pExtra ? data->m_nExtraCount : 0;
    // Counts the header cannot hold are refused, never cut.
    if (cellCount == 0 || width > kMaxPatternWidth || height > kMaxPatternHeight || !data->m_pColumnMap
        || groups == 0 || groups > kTmpMaxColumnGroups || loops > 255 || extras > kMaxExtraWords) {
        // The loop limit follows from the one-byte header field: 256 entries would be stored as 0.
        SetLastError(ERROR_INVALID_DATA);
        return FALSE;
    }

    const std::uint64_t maskBytes = TmpMaskBytes(kTmpLayerCount);
    // This sum has to match the sections written below, because they advance a raw pointer through
    // the buffer. With 6 groups, for example, the map takes 17 words or 34 bytes and the feeder
    // masks take 6 bytes.
    const std::uint64_t total = sizeof(TmpFileHeader) + 2 * std::uint64_t{mapCount} + maskBytes
                                + kTmpLayerCount * cellCount + groups + 6 * std::uint64_t{loops}
                                + 4 * std::uint64_t{extras};
    try {
        // The zero fill matters: the layer mask is built by OR-ing bits into it, and planes
        // without cells or feeder masks without a source byte are simply left as 0.
        out = QByteArray(static_cast<qsizetype>(total), '\0');
    } catch (const std::bad_alloc&) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return FALSE;
    }
    BYTE* file = reinterpret_cast<BYTE*>(out.data());

    // Fields not assigned below stay 0, among them hasMainBlock and courseRecordBytes, so Read
    // gives the chain block and the course records no space.
    TmpFileHeader header{};
    const char* type = (fileType >= 0 && fileType < kFileTypeCount) ? FileTypeExtensions[fileType] : "TMP";
    WideToGbk(static_cast<int>(sizeof(header.fileType)), header.fileType, QString::fromLatin1(type));
    header.columnGroups = static_cast<WORD>(groups);
    header.columnMapCount = static_cast<WORD>(mapCount);
    header.width = width;
    header.height = height;
    header.layerCount = kTmpLayerCount;
    header.feederLead = data->m_nFeederLead;
    header.feederOverlap = data->m_nFeederOverlap;
    header.loopCount = static_cast<BYTE>(loops);
    header.extraCount = extras;
    // The memcpy calls below, and the matching ones at the end of Read, rely on these sizes being
    // equal.
    static_assert(sizeof(header.heelColor) == sizeof(data->m_heelColor));
    static_assert(sizeof(header.tuckLoop) == sizeof(data->m_tuckLoop));
    static_assert(sizeof(header.heelTerry) == sizeof(data->m_heelTerry));
    std::memcpy(header.heelColor, data->m_heelColor, sizeof(header.heelColor));
    std::memcpy(header.tuckLoop, data->m_tuckLoop, sizeof(header.tuckLoop));
    std::memcpy(header.heelTerry, data->m_heelTerry, sizeof(header.heelTerry));
    std::memcpy(file, &header, sizeof(header));

    BYTE* at = file + sizeof(header);
    for (DWORD i = 0; i < mapCount; ++i, at += 2)
        PutWord(at, data->m_pColumnMap[i]);
    // Marks every layer as present, lowest bit first: layer 9 is bit 1 of the second mask byte.
    for (int k = 0; k < kTmpLayerCount; ++k)
        at[k / 8] = static_cast<BYTE>(at[k / 8] | (1u << (k % 8)));
    at += maskBytes;
    const std::size_t n = static_cast<std::size_t>(cellCount);
    if (data->m_pCells) {
        const PatternCell* cells = data->m_pCells.get();
        // Turns the cell records into separate planes: the value of cell i in layer k lands at
        // offset k * n + i.
        for (int k = 0; k < kTmpLayerCount; ++k) {
            const int byte = CellByteOfLayer(k);
            BYTE* layer = at + static_cast<std::size_t>(k) * n;
            for (std::size_t i = 0; i < n; ++i)
                layer[i] = cells[i].value[byte];
        }
    }
    at += kTmpLayerCount * n;
    // The section is always one byte per group: with 6 groups and 8 masks the first 6 are stored,
    // and with 4 masks the last 2 bytes stay 0.
    if (data->m_pFeederMasks)
        std::memcpy(at, data->m_pFeederMasks.get(), std::min<DWORD>(groups, data->m_nFeederMaskCount));
    at += groups;
    for (DWORD i = 0; i < loops; ++i, at += 6) {
        PutWord(at, data->m_pLoopTable[i].loopStart);
        PutWord(at + 2, data->m_pLoopTable[i].loopEnd);
        PutWord(at + 4, data->m_pLoopTable[i].loopCount);
    }
    for (DWORD i = 0; i < extras; ++i, at += 4)
        PutDword(at, data->m_pExtra[i]);
    SetLastError(ERROR_SUCCESS);
    return TRUE;
}

// Checks the header and the sizes before allocating anything. After that, a file that ends inside
// a layer or the chain block is still accepted, and a part that cannot be allocated stays empty
// while the read succeeds, so callers must test the pointers.
std::unique_ptr<CBASEDATA> CTMPDocX::Read(std::span<const BYTE> file, int, int)
{
    if (file.size() < sizeof(TmpFileHeader)) {
        SetLastError(ERROR_BAD_FORMAT);
        return nullptr;
    }
    TmpFileHeader header;
    std::memcpy(&header, file.data(), sizeof(header));
    const DWORD groups = header.columnGroups;
    const DWORD mapCount = header.columnMapCount;
    const DWORD width = header.width;
    const DWORD height = header.height;
    const DWORD layers = header.layerCount;
    const DWORD loops = header.loopCount;
    const DWORD extras = header.extraCount;
    // Refusing 0 groups also protects the map code below: one group gives 2 entries, so mapCount -
    // 2 cannot wrap. A width or height of 0 passes and yields a pattern without cells.
    if (width > kMaxPatternWidth || height > kMaxPatternHeight || groups == 0 || groups > kTmpMaxColumnGroups
        || mapCount != ColumnMapEntryCount(groups) || layers > kTmpLayerCount || extras > kMaxExtraWords) {
        SetLastError(ERROR_BAD_FORMAT);
        return nullptr;
    }

    // Section offsets, each in 64-bit arithmetic from sizes the header gives.
    const std::uint64_t cellCount = std::uint64_t{width} * height;
    const std::uint64_t mapOffset = sizeof(TmpFileHeader);
    const std::uint64_t layerMaskOffset = mapOffset + 2 * std::uint64_t{mapCount};
    const std::uint64_t layersOffset = layerMaskOffset + TmpMaskBytes(layers);
    const std::uint64_t fieldMaskOffset = layersOffset + std::uint64_t{layers} * cellCount;
    const std::uint64_t courseOffset = fieldMaskOffset + TmpMaskBytes(header.courseFieldCount);
    const std::uint64_t mainBlockOffset = courseOffset + std::uint64_t{header.courseRecordBytes} * height;
    const std::uint64_t masksOffset = mainBlockOffset + (header.hasMainBlock ? sizeof(PatternMainBlock) : 0);
    const std::uint64_t loopsOffset = masksOffset + groups;
    const std::uint64_t extrasOffset = loopsOffset + 6 * std::uint64_t{loops};

    const DWORD loopEntries = std::max(loops, kMinLoopEntries);
    const std::uint64_t parts = sizeof(PatternCell) * cellCount + 2 * std::uint64_t{mapCount} + groups
                                + sizeof(MainLoopEntry) * std::uint64_t{loopEntries} + 4 * std::uint64_t{extras};
    // The total is the memory the parts will need, not their size in the file: a cell costs its
    // full 14 bytes even when few layers are stored. Checking it first keeps a short file from
    // causing large allocations.
    if (!FileJustifies(parts, file.size())) {
        SetLastError(ERROR_BAD_FORMAT);
        return nullptr;
    }

    auto data = std::unique_ptr<CBASEDATA>(new (std::nothrow) CBASEDATA);
    if (!data) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }

    data->m_pColumnMap = AllocShortArray(mapCount);
    if (data->m_pColumnMap) {
        for (DWORD i = 0; i < mapCount; ++i)
            data->m_pColumnMap[i] = WordAt(file, mapOffset + 2 * std::uint64_t{i});
        // The last two entries are fixed whatever the file holds. With 6 groups these are entries
        // 15 and 16, so a map that ended in 15 comes back ending in 16.
        data->m_pColumnMap[mapCount - 2] = kColumnMapBaseColour;
        data->m_pColumnMap[mapCount - 1] = kColumnMapEmptyMarker;
        data->m_nColumnGroups = groups;
    }
    data->m_nWidth = width;
    data->m_nHeight = height;

    if (cellCount != 0) {
        data->m_pCells = AllocCellGrid(width, height);
        if (data->m_pCells) {
            PatternCell* cells = data->m_pCells.get();
            const std::size_t n = static_cast<std::size_t>(cellCount);
            for (DWORD k = 0; k < layers; ++k) {
                // A layer whose bit is clear leaves its cell byte 0. Its plane still takes up
                // space, since the start below depends on k and not on how many bits are set.
                if (!(ByteAt(file, layerMaskOffset + k / 8) & (1u << (k % 8))))
                    continue;
                const std::uint64_t start = layersOffset + std::uint64_t{k} * cellCount;
                // Later planes start even further on, so none of them can have data either.
                if (start >= file.size())
                    break;
                // If the file ends 300 bytes into a plane of 1000 cells, the first 300 are filled
                // and the rest keep the zeros from AllocCellGrid.
                const std::size_t present = static_cast<std::size_t>(std::min<std::uint64_t>(n, file.size() - start));
                const BYTE* layer = file.data() + start;
                const int byte = CellByteOfLayer(static_cast<int>(k));
                for (std::size_t i = 0; i < present; ++i)
                    cells[i].value[byte] = layer[i];
            }
        }
    }

    // Course records are not part of temporary copies and are skipped; a chain block is taken
    // when the file carries one.
    data->m_pMainBlock = CreatePatternMainBlock();
    // The block is already an empty chain, so bytes missing from a short file keep their
    // initialised values.
    if (data->m_pMainBlock && header.hasMainBlock && mainBlockOffset < file.size()) {
        const std::size_t present = static_cast<std::size_t>(
            std::min<std::uint64_t>(sizeof(PatternMainBlock), file.size() - mainBlockOffset));
        std::memcpy(data->m_pMainBlock.get(), file.data() + mainBlockOffset, present);
    }
    if (!data->m_pMainBlock)
        data->m_bDefaultChain = 1;

    data->m_pFeederMasks.reset(new (std::nothrow) BYTE[groups]);
    if (data->m_pFeederMasks) {
        CopyFrom(file, masksOffset, data->m_pFeederMasks.get(), groups);
        data->m_nFeederMaskCount = static_cast<BYTE>(groups);
    }
    data->m_nFeederLead = header.feederLead;
    data->m_nFeederOverlap = header.feederOverlap;

    // The file's n entries, both counts n; the table is always allocated at least as long as the
    // table its users take, the entries beyond n zero.
    data->m_pLoopTable = AllocLoopTable(loopEntries);
    if (data->m_pLoopTable) {
        for (DWORD i = 0; i < loops; ++i) {
            const std::uint64_t at = loopsOffset + 6 * std::uint64_t{i};
            // The height is at most 65535, so the cast loses nothing. For a height of 100, an
            // entry 120 to 80 is first limited to 100 to 80 and then swapped to 80 to 100.
            WORD start = std::min<WORD>(WordAt(file, at), static_cast<WORD>(height));
            WORD end = std::min<WORD>(WordAt(file, at + 2), static_cast<WORD>(height));
            if (end < start)
                std::swap(start, end);
            data->m_pLoopTable[i] = MainLoopEntry{start, end, WordAt(file, at + 4)};
        }
        // Set only when the table exists, so an absent table keeps both counts at 0.
        data->m_nLoopCount = loops;
        data->m_nLoopUsed = loops;
    }

    if (extras != 0) {
        data->m_pExtra.reset(new (std::nothrow) DWORD[extras]);
        if (data->m_pExtra) {
            for (DWORD i = 0; i < extras; ++i)
                data->m_pExtra[i] = DwordAt(file, extrasOffset + 4 * std::uint64_t{i});
            data->m_nExtraCount = extras;
        }
    }

    std::memcpy(data->m_heelColor, header.heelColor, sizeof(header.heelColor));
    std::memcpy(data->m_tuckLoop, header.tuckLoop, sizeof(header.tuckLoop));
    std::memcpy(data->m_heelTerry, header.heelTerry, sizeof(header.heelTerry));
    SetLastError(ERROR_SUCCESS);
    return data;
}
