// The pattern-file header reader: reads just enough of a PAT or COL file to learn which client
// wrote it and how many columns of each colour-feed group the pattern uses, and the machine fit
// that compares those counts with the candidate machines'.
#pragma once

#include "chain/ChainBlock.h"
#include "patterndata/PatFile.h"
#include "platform/WinTypes.h"

#include <QString>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

// The image layout, its scrambling and the info-block checksum are those of the PAT handler
// (patterndata/PatFile.h).

// Number of used columns in colour-feed groups 1 to 5, in the order of T1C to T5C.
using ColumnCountRecord = std::array<BYTE, 5>;

// Count of group g (0..4) = how many of the entries 3g .. 3g + 2 hold (in their low 16 bits, the
// column map's value) a column 1..15. Fills and returns the record.
ColumnCountRecord& CountPatternColumns(const DWORD entries[kPatInfoColumnMapEntries], ColumnCountRecord& record);

// Where index i of a column map with `groups` groups lies: colour-feed group i / 3 + 1 at position
// i mod 3 while that group is below `groups`; group 0 (position 0) for the base column
// 3 * groups - 3; group -1 for any other index; group -4 when groups is 1 or less.
struct ColumnMapLocation
{
    int group = -4;
    int position = 0;
};
ColumnMapLocation LocateColumnMapEntry(int groups, int index);

// 0 when the machine has fewer columns than the pattern in any group; otherwise 1 plus the number
// of groups the pattern uses in which the machine has more (1 = exact fit): pattern (2, 2, 0, 0, 0)
// on machine (3, 3, 3, 3, 3) scores 3.
int MachineFitScore(const ColumnCountRecord& machine, const ColumnCountRecord& pattern);

// Fills result with the indices, in order, of the machines with the smallest non-zero score;
// empty when no machine fits (or there are none). A machine that does not fit never hides one
// that does.
void FindBestMachines(const ColumnCountRecord& pattern, std::vector<int>& result,
                      const ColumnCountRecord* machines, int count);

class CPatParser
{
public:
    // Progress codes of Parse.
    static constexpr std::uint32_t kProgressNothing = 0;
    static constexpr std::uint32_t kProgressMainBlock = 0x7000000;
    static constexpr std::uint32_t kProgressInfoBlock = 0x700FC00;
    static constexpr std::uint32_t kProgressRowWords = 0x700FE00;
    static constexpr std::uint32_t kProgressCellWords = 0x700FFFF;

    // Which client table turns the client tag into an index: the editor's (no client = 37) or
    // the launcher's older edition (no client = 36).
    enum class ClientTable { Editor, Launcher };

    explicit CPatParser(ClientTable table = ClientTable::Editor);
    virtual ~CPatParser();
    CPatParser(const CPatParser&) = delete;
    CPatParser& operator=(const CPatParser&) = delete;

    // Reads a PAT (type 12) or COL (type 14) file: the PAT image is the whole file; the COL image
    // starts at offset 78 and is as long as the length at offset 4 says and the file holds. The
    // whole image is unscrambled and parsed, so a complete file gives its row and cell words too.
    // FALSE for another type, a file that cannot be read or is larger than any pattern file, a
    // COL file too short for its length field, or fewer than 16,896 bytes of image; otherwise the
    // result of Parse.
    BOOL ReadFile(int fileType, const QString& path);

    // Rebuilds the parser from an unscrambled image of length bytes and returns (and keeps) the
    // progress code. Row and cell words are copied only as far as the image holds them.
    std::uint32_t Parse(const BYTE* image, qint64 length);

    // Releases every buffer and resets every field.
    void Destroy();

    std::uint32_t Progress() const { return m_nProgress; }
    int ClientIndex() const { return m_nClientIndex; }
    // The client index of a parser that has recognised no client.
    int NoClientIndex() const;
    BOOL MainChecksumOk() const { return m_bMainChecksumOk; }
    BOOL InfoChecksumOk() const { return m_bInfoChecksumOk; }
    const ColumnCountRecord& ColumnCounts() const { return m_columnCounts; }
    std::int32_t Width() const { return m_nWidth; }
    std::int32_t Height() const { return m_nHeight; }
    const PatternMainBlock* MainBlock() const { return m_pMainBlock.get(); }
    // The 512-byte info block; NULL before it is read.
    const BYTE* InfoBlock() const { return m_pInfoBlock.get(); }

    // The row and cell words copied from the image. The arrays stand for height and
    // width x height words; words the image did not hold are 0 and are not stored.
    const std::vector<WORD>& RowWords() const { return m_rowWords; }
    const std::vector<WORD>& CellWords() const { return m_cellWords; }
    WORD RowWord(std::uint64_t row) const;
    WORD CellWord(std::uint64_t index) const;

private:
    ClientTable m_table;
    std::uint32_t m_nProgress = kProgressNothing;
    int m_nClientIndex;
    BOOL m_bMainChecksumOk = 0;
    BOOL m_bInfoChecksumOk = 0;
    ColumnCountRecord m_columnCounts{};
    std::int32_t m_nWidth = 0;
    std::int32_t m_nHeight = 0;
    std::unique_ptr<PatternMainBlock> m_pMainBlock;
    std::unique_ptr<BYTE[]> m_pInfoBlock;
    std::vector<WORD> m_rowWords;
    std::vector<WORD> m_cellWords;
};
