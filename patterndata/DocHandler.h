// Format handlers: one object per pattern format turns a file image into a CBASEDATA and back,
// found by file-type code in the handler registry; and the two entry points that read and
// write a pattern file through its handler.
#pragma once

#include "patterndata/PatternData.h"
#include "platform/WinTypes.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

// What a writer tells its caller beyond success: things the file could not hold as they are,
// so that the save can warn.
struct DocWriteReport
{
    QStringList warnings;
    // Why a write was refused, when the writer can say (a COL file, for instance, is never
    // written); empty otherwise.
    QString error;
};

// Adds to report (when given) the warning that count cells use colours above highest, which a
// file of the given type cannot hold, so that they were saved as other colours or as empty cells.
// Nothing for a count of 0.
void ReportColoursNotStored(DocWriteReport* report, std::uint64_t count, int highest, int fileType);

// The text of a warning that counts things, count put in its %1: the entry for one thing when
// count is 1 (English says "1 cell", not "1 cells"), else the entry for several; each falls back
// to its built-in text. The caller fills the other placeholders.
QString CountedWarning(std::uint64_t count, UINT manyId, const char* manyFallback, UINT oneId, const char* oneFallback);

// Adds to report (when given) that count cells of the layer of a view kind (0 to 12) were not
// saved because a file of the given type does not hold the layer, the layer named as the
// machine type names it. Nothing for a count of 0.
void ReportLayerNotStored(DocWriteReport* report, std::uint64_t count, int viewKind, int machineType, int fileType);

// Adds to report (when given) that count rubber cells of value 2 or 3 were saved as 1 in a file
// of the given type, which keeps one rubber bit. Nothing for a count of 0.
void ReportRubberReduced(DocWriteReport* report, std::uint64_t count, int fileType);

// Adds to report (when given) the courses whose control strip holds a value in the air door or
// the feed-2 column (course bytes 16 and 5), which a file of the given type does not store, for
// each column by its name. Nothing for a column without such courses.
void ReportStripColumnsNotStored(DocWriteReport* report, const CBASEDATA& data, int fileType);

// The pattern's chain is the one a new pattern gets and a reader of a format without chain
// gives back: every byte of its block as a fresh block's but the total needles (the pattern's
// width) and the checksum. True without a block.
bool HoldsDefaultChain(const CBASEDATA& data);

// Adds to report (when given) what a file of the given type without chain block and heel
// tables leaves out of the pattern: its chain when that is not the default one (loaded from a
// PAT file or edited), and the heel colour change, the tuck and press loops and the heel terry
// table when they are set.
void ReportChainAndHeelTablesNotStored(DocWriteReport* report, const CBASEDATA& data, int fileType);

// The report texts shared by the writers; those that count have an entry for one thing too.
constexpr UINT IDS_FILE_COLOURS_NOT_STORED = 40303;
constexpr UINT IDS_FILE_COLOURS_NOT_STORED_ONE = 40323;
constexpr UINT IDS_FILE_1F_NOT_STORED = 40305;      // DAQ: 1F cells where the colour bits leave no room
constexpr UINT IDS_FILE_1F_NOT_STORED_ONE = 40325;
constexpr UINT IDS_FILE_RUBBER_REDUCED = 40306;    // DAP, HLY, HMY: rubber values 2 and 3 saved as 1
constexpr UINT IDS_FILE_RUBBER_REDUCED_ONE = 40326;
constexpr UINT IDS_FILE_LAYERS_NOT_STORED = 40307; // DAP: the layers 1F and 1C..5C
constexpr UINT IDS_FILE_LAYERS_NOT_STORED_ONE = 40327;
constexpr UINT IDS_FILE_TERRY_NOT_STORED = 40310;  // DAP, DAT, DAQ, HLY, HMY: the heel terry table
constexpr UINT IDS_FILE_HEEL_COLOUR_NOT_STORED = 40311; // the same: the heel colour change
constexpr UINT IDS_FILE_TUCK_LOOP_NOT_STORED = 40312;   // the same: the tuck and press loops
constexpr UINT IDS_FILE_LAYER_NOT_STORED = 40313;       // the cells of one layer the format does not hold
constexpr UINT IDS_FILE_LAYER_NOT_STORED_ONE = 40333;
constexpr UINT IDS_FILE_CHAIN_NOT_STORED = 40314;       // DAP, DAT, DAQ, HLY, HMY: a chain of the pattern's own
constexpr UINT IDS_FILE_STRIP_NOT_STORED = 40315;       // DAP, DAT, HLY, HMY: the courses of one control strip column
constexpr UINT IDS_FILE_STRIP_NOT_STORED_ONE = 40335;

// The handler base. Every object registers itself in DocHandlerRegistry when it is constructed
// (after those already there) and leaves it when it is destroyed. A handler keeps state between
// calls: its column map and the two plane flags.
//
// The standard handlers are built once at start, in the order PAT, DAQ, DAP, HLY, HMY, CAM, TMP,
// by RegisterDocHandlers (DocHandlers.h), which the programs call (objects of a static library
// that nothing refers to would not be linked in).
class CBaseDocX
{
public:
    explicit CBaseDocX(int fileType);
    virtual ~CBaseDocX();
    CBaseDocX(const CBaseDocX&) = delete;
    CBaseDocX& operator=(const CBaseDocX&) = delete;

    // Reads a whole file image of the given type into a new pattern; empty for a type the
    // handler does not accept or a file it cannot read, with a Win32 code as last error.
    virtual std::unique_ptr<CBASEDATA> Read(std::span<const BYTE> file, int fileType, int machineType);
    // Serialises the pattern into out as a file of the given type; FALSE for a type it does not
    // accept or a pattern it cannot write (out is then not to be used). Warnings go to report
    // when one is given.
    virtual BOOL Write(QByteArray& out, const CBASEDATA* data, int fileType, int machineType,
                       DocWriteReport* report);
    // Rebuilds the handler's column map for a machine type.
    virtual void InitColumnMap(int machineType);
    // Replaces the map by the groups × 3 − 1 entries 0, 1, 2, … (the HLY and HMY handlers).
    virtual void SetColumnGroups(int ignored, int groups);
    // Stores 0 and returns 0 for every handler.
    virtual int GetFlags(int* flags);
    // Fills n flags, one per importable chain section in the order cylinder density, edge
    // density, heel colour change, tuck/press loops, heel terry: kChainSectionSupplied when files
    // of this type carry the section, else 0. Base: all 0.
    virtual void GetChainSectionFlags(WORD* flags, int n);

    // Replaces the column map by a copy of count entries (none for an empty source).
    void SetColumnMap(const WORD* entries, DWORD count);

    int m_nFileType;
    // The handler's column map (layout as CBASEDATA::m_pColumnMap) and its entry count; empty
    // until built.
    std::unique_ptr<WORD[]> m_pColumnMap;
    DWORD m_nColumnMapCount = 0;
    BYTE m_bBitPlane = 0;  // the PAT bit plane is present for the machine type last read or written
    BYTE m_bBytePlane = 0; // likewise the byte plane
    // Defaults of a new pattern's feeder masks, lead and overlap, and of mask bytes missing on write.
    std::uint32_t m_nDefaultFeederMask = 5;
    std::uint32_t m_nDefaultFeederLead = 20;
    std::uint32_t m_nDefaultFeederOverlap = 10;
    std::uint32_t m_nDefaultHeelFeederMask = 129;
    std::uint32_t m_nDefaultHeelFeederLead = 20;
    std::uint32_t m_nDefaultHeelFeederOverlap = 10;
};

// A chain section that files of a handler's type supply.
constexpr WORD kChainSectionSupplied = 0x0101;
// The number of chain sections the chain-load dialog asks about.
constexpr int kChainSectionCount = 5;

// The registered handlers, in the order of registration.
const std::vector<CBaseDocX*>& DocHandlerRegistry();

// The first registered handler of a file type (0 is looked up as 1, 14 as 12); NULL when none.
CBaseDocX* FindDocHandler(int fileType);
CBaseDocX* FindDocHandler(const int* fileType); // NULL finds nothing

// The handler whose column map the patterns of a machine follow, on screen and when made: the
// file type's handler when its map has the machine's entries (3 x groups - 1), else the PAT
// handler when its map has them (it is built from the machine's definition), else the file
// type's handler as it is. A file type whose format holds fewer groups (DAP, DAT, DAQ: six)
// thus never narrows the map of a seven-group machine. NULL when the file type has no handler.
const CBaseDocX* FindColumnMapHandler(int fileType, int machineType);

// The largest file a reader is given: above the biggest image any format holds of the largest
// pattern.
constexpr std::int64_t kMaxPatternFileBytes = std::int64_t{16} * kMaxPatternWidth * kMaxPatternHeight + (4 << 20);

// Reads a pattern file through the handler, with the file type of its path. When the file
// cannot be opened the last error holds the cause and the file error is shown in a message box,
// or, when error is given, handed to the caller in it instead. A file larger than any pattern
// file is refused with ERROR_BAD_FORMAT. Empty on any failure.
std::unique_ptr<CBASEDATA> ReadPatternFile(const QString& path, CBaseDocX* handler, int machineType,
                                           QString* error = nullptr);

// Writes a pattern file through the handler, with the file type of its path. The image is built
// first and replaces the file only when all of it was written: a refused or failed write leaves
// the file that was there untouched, and a file that did not exist is not left behind. A file
// that cannot be written is reported like an open failure of ReadPatternFile.
BOOL WritePatternFile(const QString& path, CBaseDocX* handler, const CBASEDATA* data, int machineType,
                      DocWriteReport* report = nullptr, QString* error = nullptr);
