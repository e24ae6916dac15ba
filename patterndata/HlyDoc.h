// The HLY pattern format and its seven-group variant HMY: a 512-byte header, a 256-byte block,
// one record per course with the course's colour bytes and its control word, then the cell
// planes; no scrambling. The header bytes and the block this system does not interpret are kept
// with the pattern read (CBASEDATA::m_pFileCarry) and written back by its next save in the same
// format; a pattern without them writes zeros there.
#pragma once

#include "patterndata/DocHandler.h"
#include "platform/WinTypes.h"

#include <cstddef>

namespace hlyfile {
constexpr std::size_t kHeaderSize = 512;
constexpr std::size_t kBlockSize = 256;
constexpr std::size_t kRecordsOffset = 768;
constexpr std::size_t kHeaderSumOffset = 2;   // 16-bit sum of bytes 4 to the end
constexpr std::size_t kBodySumOffset = 766;   // 16-bit sum of bytes 768 to the end
constexpr std::size_t kNameOffset = 8;
constexpr std::size_t kNameBytes = 14;
constexpr std::size_t kWidthOffset = 22;
constexpr std::size_t kHeightOffset = 24;
constexpr std::size_t kGroupsOffset = 28;
constexpr std::size_t kColumnsPerGroupOffset = 30;
constexpr std::size_t kColumnMapOffset = 46;
constexpr std::size_t kLoopUsedOffset = 101;
constexpr std::size_t kLoopTableOffset = 102;
constexpr std::size_t kExtra33Offset = 222;
constexpr std::size_t kExtra34Offset = 226;
constexpr std::size_t kExtra32Offset = 230;
constexpr std::size_t kExtra0Offset = 234; // words 0 to 18
constexpr std::size_t kSignatureOffset = 310; // 0x55AA
constexpr int kLoopEntries = 20;
constexpr int kExtraWords = 35;
// The group count of HMY files, and the most an HLY file is written with: beyond it the empty
// marker 31 would no longer lie above every colour code.
constexpr int kWrittenGroups = 7;
} // namespace hlyfile

// What HLY and HMY share; the variant decides the group count, the code width and the planes.
class CHlyFamilyDocX : public CBaseDocX
{
public:
    // Reads any group count the file gives: with fewer than 2 groups every colour code is colour
    // 0. Refuses (empty, ERROR_BAD_FORMAT) a file shorter than the header, a size beyond the
    // pattern limits and a pattern or column map larger than the file justifies.
    std::unique_ptr<CBASEDATA> Read(std::span<const BYTE> file, int fileType, int machineType) override;
    // Refuses a pattern without column groups for HLY. A pattern with more groups than an HLY file
    // is written with, colours the file's groups cannot hold (saved as empty cells; with a single
    // group every cell reads back as colour 0), and what neither format holds (a chain of the
    // pattern's own, the heel tables, the cells of the main feeder layer and of view kinds 11 and
    // 12 by the machine type's names, rubber values above 1) are listed in report->warnings.
    BOOL Write(QByteArray& out, const CBASEDATA* data, int fileType, int machineType,
               DocWriteReport* report) override;
    // Entry i = i for the machine's 3 × groups − 1 entries.
    void InitColumnMap(int machineType) override;
    // Replaces the map by the groups × 3 − 1 entries 0, 1, 2, …; clears it for no groups.
    void SetColumnGroups(int ignored, int groups) override;
    // Codes the records with the straightforward record-by-record coder that the fast one is
    // checked against (tests and benchmarks); the files are the same byte for byte.
    void SetReferenceCoding(bool on) { m_bReferenceCoding = on; }
    // Lets the fast writer use AVX-512 where the processor has it (the default); off, it takes
    // the narrower vector coder, so that tests cover that one too on any processor.
    void SetAvx512Coding(bool on) { m_bAvx512Coding = on; }

protected:
    CHlyFamilyDocX(int fileType, bool sevenGroupVariant);
    bool m_bSevenGroupVariant; // HMY: 7 groups, 6-bit colour codes, no bit plane
    bool m_bReferenceCoding = false;
    bool m_bAvx512Coding = true;
};

// The report text of an HLY file written with fewer groups than its pattern has.
constexpr UINT IDS_HLY_GROUPS_REDUCED = 40304;

// The HLY handler (file type 17).
class CHLYDocX : public CHlyFamilyDocX
{
public:
    CHLYDocX();
};

// The HMY handler (file type 26), for the machines with seven column groups.
class CZORVAN7FDocX : public CHlyFamilyDocX
{
public:
    CZORVAN7FDocX();
};
