// The in-memory pattern and the functions that allocate, free and check its parts.
#include "patterndata/PatternData.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace {

// new[] of count value-initialised elements that never throws; empty for 0.
template <typename T>
std::unique_ptr<T[]> AllocZeroed(std::uint64_t count)
{
    if (count == 0)
        return nullptr;
    return std::unique_ptr<T[]>(new (std::nothrow) T[count]());
}

} // namespace

DWORD PackHeelColorStep(const HeelColorStep& step)
{
    return (DWORD{step.mainFeeder} & 0xF) | ((DWORD{step.in} & 0x3FF) << 4)
           | ((DWORD{step.out} & 0x3FF) << 14) | (DWORD{step.loops} << 24);
}

HeelColorStep UnpackHeelColorStep(DWORD word)
{
    HeelColorStep step{};
    step.mainFeeder = static_cast<BYTE>(word & 0xF);
    step.in = static_cast<WORD>((word >> 4) & 0x3FF);
    step.out = static_cast<WORD>((word >> 14) & 0x3FF);
    step.loops = static_cast<BYTE>(word >> 24);
    return step;
}

int GetColorGroupCount(int machineType)
{
    return (machineType == 48 || machineType == 53) ? 7 : 6;
}

int GetColorGroupCount(const int* machineType)
{
    return machineType ? GetColorGroupCount(*machineType) : 6;
}

bool CheckPatternSizeRecord(const PatternSizeRecord& sizes)
{
    // Each limit is compared as its own 64-bit value, so no product or sum can wrap.
    const std::uint64_t cells = std::uint64_t{sizes.width} * sizes.height;
    return sizes.width <= kMaxPatternWidth && sizes.height <= kMaxPatternHeight
           && cells <= std::uint64_t{kMaxPatternWidth} * kMaxPatternHeight
           && sizes.columnGroups <= kMaxColumnGroups && sizes.extraCount <= kMaxExtraWords
           && sizes.feederMaskCount <= kMaxFeederMasks
           && sizes.heelFeederMaskCount <= kMaxFeederMasks && sizes.loopCount <= kMaxLoopEntries;
}

CBASEDATA::CBASEDATA()
{
    std::memset(m_heelColor, 0, sizeof(m_heelColor));
    std::memset(m_tuckLoop, 0, sizeof(m_tuckLoop));
    std::memset(m_heelTerry, 0, sizeof(m_heelTerry));
}

CBASEDATA::~CBASEDATA() = default;

BOOL CBASEDATA::Create(const PatternSizeRecord& sizes)
{
    if (!CheckPatternSizeRecord(sizes))
        return FALSE;

    // Cells and course records.
    m_pCells.reset();
    m_pRows.reset();
    m_nWidth = sizes.width;
    m_nHeight = sizes.height;
    m_pCells = AllocCellGrid(sizes.width, sizes.height);
    m_pRows = AllocRowRecords(sizes.height);

    // Column map; its entries are for the caller to fill.
    FreeColumnMap();
    m_pColumnMap = AllocShortArray(ColumnMapEntryCount(sizes.columnGroups));
    if (m_pColumnMap)
        m_nColumnGroups = sizes.columnGroups;

    // Extra words, every byte 0xCC.
    m_pExtra.reset();
    m_nExtraCount = 0;
    if (sizes.extraCount != 0) {
        m_pExtra.reset(new (std::nothrow) DWORD[sizes.extraCount]);
        if (m_pExtra) {
            std::memset(m_pExtra.get(), 0xCC, std::size_t{sizes.extraCount} * sizeof(DWORD));
            m_nExtraCount = sizes.extraCount;
        }
    }

    // A fresh chain block.
    FreeMainBlock();
    m_pMainBlock = CreatePatternMainBlock();

    // Loop table; its entries are for the caller to fill.
    FreeLoopTable();
    m_pLoopTable = AllocLoopTable(sizes.loopCount);
    if (m_pLoopTable) {
        m_nLoopCount = sizes.loopCount;
        m_nLoopUsed = sizes.loopCount;
    }

    // Both feeder mask lists, zeroed.
    FreeFeederMasks();
    m_pFeederMasks = AllocZeroed<BYTE>(sizes.feederMaskCount);
    if (m_pFeederMasks)
        m_nFeederMaskCount = static_cast<BYTE>(sizes.feederMaskCount);
    FreeHeelFeederMasks();
    m_pHeelFeederMasks = AllocZeroed<BYTE>(sizes.heelFeederMaskCount);
    if (m_pHeelFeederMasks)
        m_nHeelFeederMaskCount = static_cast<BYTE>(sizes.heelFeederMaskCount);

    std::memset(m_heelColor, 0, sizeof(m_heelColor));
    std::memset(m_tuckLoop, 0, sizeof(m_tuckLoop));
    std::memset(m_heelTerry, 0, sizeof(m_heelTerry));
    FreeClientName();
    FreePatternName();
    return TRUE;
}

void CBASEDATA::FreeMainBlock()
{
    m_pMainBlock.reset();
    m_bDefaultChain = 0;
}

void CBASEDATA::FreeColumnMap()
{
    m_pColumnMap.reset();
    m_nColumnGroups = 0;
}

void CBASEDATA::FreeClientName()
{
    m_pszClientName.reset();
}

void CBASEDATA::FreePatternName()
{
    m_pszPatternName.reset();
}

void CBASEDATA::FreeLoopTable()
{
    m_pLoopTable.reset();
    m_nLoopCount = 0;
    m_nLoopUsed = 0;
}

void CBASEDATA::FreeFeederMasks()
{
    m_pFeederMasks.reset();
    m_nFeederMaskCount = 0;
    m_nFeederLead = 0;
    m_nFeederOverlap = 0;
}

void CBASEDATA::FreeHeelFeederMasks()
{
    m_pHeelFeederMasks.reset();
    m_nHeelFeederMaskCount = 0;
    m_nHeelFeederLead = 0;
    m_nHeelFeederOverlap = 0;
}

void CBASEDATA::ClearExtraSettings()
{
    std::memset(m_tuckLoop, 0, sizeof(m_tuckLoop));
}

std::unique_ptr<PatternMainBlock> CreatePatternMainBlock()
{
    std::unique_ptr<PatternMainBlock> block(new (std::nothrow) PatternMainBlock);
    InitPatternMainBlock(block.get());
    return block;
}

PatternMainBlock* InitPatternMainBlock(PatternMainBlock* block)
{
    if (block)
        InitChainBlock(*block);
    return block;
}

std::int32_t PatternMainBlockChecksum(const PatternMainBlock* block)
{
    if (!block)
        return 0;
    constexpr std::size_t kSummed = 16368;
    static_assert(kSummed <= sizeof(PatternMainBlock));
    BYTE bytes[sizeof(PatternMainBlock)];
    std::memcpy(bytes, block, sizeof(bytes));
    std::uint32_t sum = 0;
    for (std::size_t i = 0; i < kSummed; ++i)
        sum += bytes[i];
    return static_cast<std::int32_t>(sum);
}

std::unique_ptr<PatternCell[]> AllocCellGrid(DWORD width, DWORD height)
{
    if (width > kMaxPatternWidth || height > kMaxPatternHeight)
        return nullptr;
    return AllocZeroed<PatternCell>(std::uint64_t{width} * height);
}

std::unique_ptr<PatternRow[]> AllocRowRecords(DWORD count)
{
    if (count > kMaxPatternHeight)
        return nullptr;
    return AllocZeroed<PatternRow>(count);
}

std::unique_ptr<MainLoopEntry[]> AllocLoopTable(DWORD count)
{
    if (count > kMaxLoopEntries)
        return nullptr;
    return AllocZeroed<MainLoopEntry>(count);
}

std::unique_ptr<WORD[]> AllocShortArray(DWORD count)
{
    if (count > ColumnMapEntryCount(kMaxColumnGroups))
        return nullptr;
    return AllocZeroed<WORD>(count);
}

std::unique_ptr<MainLoopEntry[]> ClampLoopTable(DWORD count, const MainLoopEntry* source, DWORD maxRow)
{
    if (!source || count == 0 || maxRow == 0)
        return nullptr;
    std::unique_ptr<MainLoopEntry[]> copy = AllocLoopTable(count);
    if (!copy)
        return nullptr;
    for (DWORD i = 0; i < count; ++i) {
        const MainLoopEntry& in = source[i];
        const WORD start = static_cast<WORD>(std::min<DWORD>(in.loopStart, maxRow));
        const WORD end = static_cast<WORD>(std::min<DWORD>(in.loopEnd, maxRow));
        copy[i] = end < start ? MainLoopEntry{end, start, in.loopCount}
                              : MainLoopEntry{start, end, in.loopCount};
    }
    return copy;
}

namespace {

// Whether the 9 at index mark of a course is a left mark as the heel editor writes it. The
// course's cells are head then tail; complete when the whole course lies inside the layer. The
// editor writes one colour's cells of a course, the 9 the right gap and one more cell before the
// first of them and the 8 the left gap and one more cell after the last (a gap of 0 writes no
// mark): so nothing comes before the 9, one empty cell at least lies between the 9 and the
// colour, the colour's stretch holds that colour and empty cells only, and an 8 after it follows
// an empty cell and is followed by empty cells only.
bool IsAppliedLeftMark(std::span<const BYTE> head, std::span<const BYTE> tail, std::size_t mark, bool complete)
{
    const std::size_t n = head.size() + tail.size();
    auto at = [&](std::size_t i) { return i < head.size() ? head[i] : tail[i - head.size()]; };
    for (std::size_t i = 0; i < mark; ++i)
        if (at(i) != 0) return false;
    std::size_t i = mark + 1;
    while (i < n && at(i) == 0) ++i;
    if (i == n)
        return !complete; // its colour would lie past the layer's last row
    if (i == mark + 1)
        return false; // no gap between the mark and what it bounds
    const BYTE colour = at(i);
    if (colour == 8 || colour == 9)
        return false; // it bounds no colour
    BYTE before = colour;
    for (++i; i < n; ++i) {
        const BYTE v = at(i);
        if (v == colour || v == 0) {
            before = v;
            continue;
        }
        if (v != 8 || before != 0)
            return false; // another colour or mark in the stretch, or an 8 without its gap
        for (++i; i < n; ++i)
            if (at(i) != 0) return false;
        return true;
    }
    return true;
}

} // namespace

bool HeelRowHasBoundaryError(std::span<const BYTE> previous, std::span<const BYTE> row, std::span<const BYTE> next)
{
    const std::size_t w = row.size();
    // Most rows hold no 9 at all (memchr scans many bytes at a time).
    if (w == 0 || !std::memchr(row.data(), 9, w))
        return false;
    // Course r of the layer runs from the middle of row r to the middle of row r + 1.
    const std::size_t half = w / 2;
    for (std::size_t x = 0; x < w; ++x) {
        if (row[x] == 8)
            return false; // the 8 of the course before comes first: the row is as it should be
        if (row[x] != 9)
            continue;
        bool applied = false;
        if (x < half) {
            // The tail of the previous row's course; the layer's first half-row belongs to none.
            applied = previous.size() == w
                && IsAppliedLeftMark(previous.subspan(half), row.first(half), w - half + x, true);
        } else {
            const bool complete = next.size() == w;
            applied = IsAppliedLeftMark(row.subspan(half), complete ? next.first(half) : std::span<const BYTE>(),
                                        x - half, complete);
        }
        if (!applied)
            return true;
    }
    return false;
}

void FindHeelBoundaryErrors(std::set<int>& rows, std::span<const BYTE> plane, int width, int height)
{
    rows.clear();
    if (plane.empty() || width <= 0 || height <= 0)
        return;
    const std::size_t w = static_cast<std::size_t>(width);
    const std::size_t wholeRows = std::min<std::size_t>(static_cast<std::size_t>(height), plane.size() / w);
    for (std::size_t i = 0; i < wholeRows; ++i) {
        const std::span<const BYTE> previous = i > 0 ? plane.subspan((i - 1) * w, w) : std::span<const BYTE>();
        const std::span<const BYTE> next = i + 1 < wholeRows ? plane.subspan((i + 1) * w, w) : std::span<const BYTE>();
        if (HeelRowHasBoundaryError(previous, plane.subspan(i * w, w), next))
            rows.insert(static_cast<int>(i));
    }
}
