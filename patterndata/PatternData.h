// The in-memory pattern: everything a pattern file of any supported format can hold, in one
// decoded form, with its cell and course records, its chain block, its parameter blocks and the
// small functions that allocate, free and check its parts.
#pragma once

#include "chain/ChainBlock.h"
#include "chain/MainLoopTable.h"
#include "platform/WinTypes.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <optional>
#include <set>
#include <span>

// ---------------------------------------------------------------------------------------------
// Size limits. Every size is checked in 64-bit arithmetic against these before anything is
// allocated; a pattern never grows beyond the new-canvas limits.

constexpr DWORD kMaxPatternWidth = 512;    // needles per course
constexpr DWORD kMaxPatternHeight = 65535; // courses
// Limits of the smaller parts, at the widest field any pattern file stores them in.
constexpr DWORD kMaxColumnGroups = 65535;
constexpr DWORD kMaxExtraWords = 65535;
constexpr DWORD kMaxFeederMasks = 255; // the counts are 8-bit
constexpr DWORD kMaxLoopEntries = 65535;

// ---------------------------------------------------------------------------------------------
// Cell and course records.

#pragma pack(push, 1)

// One needle in one course: one byte per layer value. Bytes 0 to 8 are view kinds 0 to 8, byte 9
// is reserved (always 0), bytes 10 to 13 are view kinds 9 to 12. View kind 13, the control strip,
// lives in PatternRow.
struct PatternCell
{
    BYTE value[14];
};

// The control values of one course, shown in the control strip. Bytes 4 and 7 to 15 are carried
// only by the HLY and HMY formats; other readers leave them 0.
struct PatternRow
{
    BYTE value[17];
};

// One step of a heel colour-change group.
struct HeelColorStep
{
    BYTE mainFeeder; // 0..15
    BYTE loops;      // 0..255
    WORD in;         // 0..1023
    WORD out;        // 0..1023
};

// One heel colour-change group (method): its code (start course) and four steps.
struct HeelColorGroup
{
    BYTE code;
    BYTE reserved;
    HeelColorStep steps[4];
};

#pragma pack(pop)

static_assert(sizeof(PatternCell) == 14);
static_assert(sizeof(PatternRow) == 17);
static_assert(sizeof(HeelColorStep) == 6);
static_assert(offsetof(HeelColorStep, loops) == 1);
static_assert(offsetof(HeelColorStep, in) == 2);
static_assert(offsetof(HeelColorStep, out) == 4);
static_assert(sizeof(HeelColorGroup) == 26);
static_assert(offsetof(HeelColorGroup, steps) == 2);
static_assert(sizeof(PatternMainBlock) == 16384);

// Byte indexes of PatternCell.
enum PatternCellByte : int {
    kCellColour = 0,      // view kind 0: colour index 0..15, or kNoColour
    kCellRingle = 1,      // view kind 1 (up to 3 bits)
    kCellRubber = 2,      // view kind 2 (up to 2 bits)
    kCell1F = 3,          // view kind 3
    kCell1C = 4,          // view kind 4 ("1C" or "7F")
    kCell2C = 5,          // view kind 5
    kCell3C = 6,          // view kind 6
    kCell4C = 7,          // view kind 7
    kCell5C = 8,          // view kind 8
    kCellReserved = 9,    // always 0
    kCellHeelPattern = 10, // view kind 9
    kCellSinker = 11,     // view kind 10 ("sinker" or "any Terry")
    kCellWgColor = 12,    // view kind 11
    kCellPing = 13,       // view kind 12 (up to 4 bits)
};

// The colour value of a cell without colour (the empty marker).
constexpr BYTE kNoColour = 32;

// The byte of PatternCell that holds view kind 0..12; -1 for any other kind (13 is in the row).
constexpr int PatternCellByteOfViewKind(int viewKind)
{
    if (viewKind >= 0 && viewKind <= 8)
        return viewKind;
    if (viewKind >= 9 && viewKind <= 12)
        return viewKind + 1;
    return -1;
}

// Byte indexes of PatternRow.
enum PatternRowByte : int {
    kRowRubber = 0,
    kRowSpeed = 1,
    kRowPH1 = 2,
    kRowPH2 = 3,
    kRowFeed2 = 5,
    kRowBlow = 6,
    kRowAirDoor = 16,
};

// The row byte shown in each of the control strip's seven columns.
inline constexpr int kControlStripRowBytes[7] = {kRowSpeed, kRowBlow, kRowPH1, kRowPH2,
                                                 kRowRubber, kRowAirDoor, kRowFeed2};

// A heel colour-change step as files pack it into one 32-bit word: bits 0-3 main feeder,
// 4-13 IN, 14-23 OUT, 24-31 loops. Fields wider than their bits keep their low bits.
DWORD PackHeelColorStep(const HeelColorStep& step);
HeelColorStep UnpackHeelColorStep(DWORD word);

// ---------------------------------------------------------------------------------------------
// Column map: for G column groups it holds 3G - 1 entries. Entries 0 to 3G - 4 are the columns of
// the colour-feed groups, three per group, each the column's number or kColumnMapNoColumn; entry
// 3G - 3 is the base colour (0) and the last entry the empty marker (16; 15 in maps taken from
// DAP files). HLY and HMY files carry a map of their own that is stored as read.

constexpr WORD kColumnMapNoColumn = 0xFFFF;
constexpr WORD kColumnMapBaseColour = 0;
constexpr WORD kColumnMapEmptyMarker = 16;

// 3 × groups − 1; 0 for no groups.
constexpr DWORD ColumnMapEntryCount(DWORD groups)
{
    return groups == 0 ? 0 : static_cast<DWORD>(std::uint64_t{groups} * 3 - 1);
}

// The number of column groups of a machine type: 7 for machine types 48 and 53, else 6.
int GetColorGroupCount(int machineType);
int GetColorGroupCount(const int* machineType); // NULL counts as no machine: 6

// ---------------------------------------------------------------------------------------------

// The sizes CBASEDATA::Create allocates for. A new pattern uses the new-canvas width and height,
// 6, 256, 8, 8, 20.
struct PatternSizeRecord
{
    DWORD width = 0;
    DWORD height = 0;
    DWORD columnGroups = 0;
    DWORD extraCount = 0;
    DWORD feederMaskCount = 0;
    DWORD heelFeederMaskCount = 0;
    DWORD loopCount = 0;
};

// True when every size of the record lies within the limits above (64-bit arithmetic).
bool CheckPatternSizeRecord(const PatternSizeRecord& sizes);

// The bytes of an HLY or HMY file that this system carries without interpreting them: the
// file's 512-byte header and the 256-byte block after it (zeros where the file ended). They stay
// with the pattern read from that file, so that its next save in the same format writes them
// back and never the bytes of another file read in between.
struct PatternFileCarry
{
    int fileType = 0; // the format the bytes came from
    BYTE header[512] = {};
    BYTE block[256] = {};
};

// The in-memory pattern. It owns every part; an empty pointer stands for a part that is absent.
// Counts always describe the part they belong to: a freed part has count 0.
class CBASEDATA
{
public:
    CBASEDATA();
    virtual ~CBASEDATA();
    CBASEDATA(const CBASEDATA&) = delete;
    CBASEDATA& operator=(const CBASEDATA&) = delete;

    // Allocates every part for the given sizes, releasing the old parts first. Refuses (FALSE,
    // nothing allocated or released) a record outside the size limits. A failed allocation leaves
    // that part empty with count 0; callers test the pointers.
    virtual BOOL Create(const PatternSizeRecord& sizes);

    void FreeMainBlock(); // also clears m_bDefaultChain
    void FreeColumnMap(); // also zeroes m_nColumnGroups
    void FreeClientName();
    void FreePatternName();
    void FreeLoopTable();       // also zeroes m_nLoopCount and m_nLoopUsed
    void FreeFeederMasks();     // also zeroes count, lead and overlap
    void FreeHeelFeederMasks(); // likewise for the second list
    void ClearExtraSettings();  // zeroes m_tuckLoop

    DWORD m_nColumnGroups = 0;
    std::unique_ptr<WORD[]> m_pColumnMap; // ColumnMapEntryCount(m_nColumnGroups) entries
    DWORD m_nWidth = 0;                   // needles per course
    DWORD m_nHeight = 0;                  // courses
    // m_nWidth × m_nHeight cells, row-major: row r, column c is entry r × width + c.
    std::unique_ptr<PatternCell[]> m_pCells;
    std::unique_ptr<PatternRow[]> m_pRows; // one per course
    std::unique_ptr<PatternMainBlock> m_pMainBlock;
    // Set by readers that gave the pattern a default chain; the chain must then be initialised
    // before the pattern can be saved as PAT.
    BYTE m_bDefaultChain = 0;

    // Main feeder masks, one byte per colour row: bit n set = main feeder R(n+1) serves it (for
    // machine type 48 bits 0-3 stand for R2-R5 and bits 4-7 for R2'-R5').
    BYTE m_nFeederMaskCount = 0;
    std::unique_ptr<BYTE[]> m_pFeederMasks;
    BYTE m_nFeederLead = 0;    // 5..40 as edited
    BYTE m_nFeederOverlap = 0; // 0..40 as edited
    // The same for the face-needle heel colour change (machine types 48 and 52).
    BYTE m_nHeelFeederMaskCount = 0;
    std::unique_ptr<BYTE[]> m_pHeelFeederMasks;
    BYTE m_nHeelFeederLead = 0;
    BYTE m_nHeelFeederOverlap = 0;

    // Words carried for the HLY, HMY and TMP formats; every byte 0xCC when allocated.
    DWORD m_nExtraCount = 0;
    std::unique_ptr<DWORD[]> m_pExtra;

    // The pattern-loop table; rows 1-based in memory.
    DWORD m_nLoopCount = 0;
    DWORD m_nLoopUsed = 0; // entries in use as HLY and HMY record it; m_nLoopCount otherwise
    std::unique_ptr<MainLoopEntry[]> m_pLoopTable;

    HeelColorGroup m_heelColor[4];  // heel colour change, 104 bytes
    WORD m_tuckLoop[4][2][2];       // tuck and press loops: method, side (left, right), (tuck, press)
    DWORD m_heelTerry[4];           // heel terry per method: low half start needle, high half start course

    std::optional<QString> m_pszClientName;  // from the file's client tag (PAT, COL, CAM)
    std::optional<QString> m_pszPatternName; // name text of the file header (DAP, DAQ, HLY, HMY)
    BYTE m_bInfoChecksumOk = 1; // the file's info-block checksum matched, or the format has none
    // What the HLY or HMY file the pattern was read from carries uninterpreted; empty otherwise.
    std::unique_ptr<PatternFileCarry> m_pFileCarry;
};

static_assert(sizeof(CBASEDATA::m_heelColor) == 104);
static_assert(sizeof(CBASEDATA::m_tuckLoop) == 32);
static_assert(sizeof(CBASEDATA::m_heelTerry) == 16);

// ---------------------------------------------------------------------------------------------
// Main block.

// A new block initialised as an empty chain; empty when memory runs out.
std::unique_ptr<PatternMainBlock> CreatePatternMainBlock();
// Initialises the block as an empty chain and returns it; NULL stays NULL.
PatternMainBlock* InitPatternMainBlock(PatternMainBlock* block);
// Unsigned byte sum of bytes 0..16,367; 0 for NULL.
std::int32_t PatternMainBlockChecksum(const PatternMainBlock* block);

// ---------------------------------------------------------------------------------------------
// Allocators. Each refuses (empty result) a count outside the size limits above, and returns
// empty for a count of 0 or when memory runs out. Everything allocated is zeroed.

std::unique_ptr<PatternCell[]> AllocCellGrid(DWORD width, DWORD height);
std::unique_ptr<PatternRow[]> AllocRowRecords(DWORD count);
// Storage a reader fills completely itself, left uninitialised: null for 0, for more than the
// largest pattern's cells, or when memory is short.
template <typename T>
std::unique_ptr<T[]> AllocUninitialised(std::uint64_t count)
{
    if (count == 0 || count > std::uint64_t{kMaxPatternWidth} * kMaxPatternHeight)
        return nullptr;
    return std::unique_ptr<T[]>(new (std::nothrow) T[count]);
}
std::unique_ptr<MainLoopEntry[]> AllocLoopTable(DWORD count);
std::unique_ptr<WORD[]> AllocShortArray(DWORD count); // up to ColumnMapEntryCount(kMaxColumnGroups)

// A copy of count entries with every start and end limited to maxRow and each entry ordered so
// that start <= end; course counts unchanged. Empty for a NULL source, a count of 0 or outside
// the limits, or maxRow 0.
std::unique_ptr<MainLoopEntry[]> ClampLoopTable(DWORD count, const MainLoopEntry* source, DWORD maxRow);

// The heel boundary check. A row is right when no 9 comes in it before its first 8: in a heel
// layer every course runs from the middle of one row (column width / 2) to the middle of the next
// (the heel editor stores its expanded picture half a row on), with its left mark 9 before its
// colour and its right mark 8 after it, so a row reads the 8 of the course before and then the 9
// of its own course. The heel editor also writes rows that read a 9 first: a band's first course
// has no course before it, and a course's marks may both fall in one half of a row. Such a 9
// passes when its course is one the editor writes: nothing before the 9 in its course; then one
// empty cell at least (the gap); then one colour, its cells and empty cells only; then, if at
// all, one empty cell at least and an 8; then nothing. A course that runs past the layer's last
// row passes as far as it goes, and the layer's first half-row belongs to no course.
//
// Clears rows, then adds every row of the width × height byte plane that holds a 9 which fails
// this. Only rows that lie wholly inside the plane are scanned; nothing for an empty plane or a
// size that is not positive.
void FindHeelBoundaryErrors(std::set<int>& rows, std::span<const BYTE> plane, int width, int height);
// True when the row holds such a 9 (the test above for one row). previous and next: the layer's
// rows above and below, empty for its first and its last row.
bool HeelRowHasBoundaryError(std::span<const BYTE> previous, std::span<const BYTE> row, std::span<const BYTE> next);
