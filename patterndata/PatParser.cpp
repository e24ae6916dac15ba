/*
 * Loads the head of a PAT image, finds out which client and which column counts it carries, and
 * ranks machines by how closely their column counts match. ReadFile narrows the file to its image,
 * unscrambles it in place and hands it to Parse, which expects unscrambled bytes. Parse first
 * clears the parser, then works from the chain block to the info block, row words and cell words,
 * raising the progress code after each part is stored, so a short image or a failed allocation
 * leaves the earlier parts usable. The column counts it stores have the record type that
 * FindBestMachines takes as its pattern.
 */
#include "patterndata/PatParser.h"

#include "common/TextHelpers.h"
#include "machines/ClientNames.h"
#include "patterndata/FileTypes.h"
#include "patterndata/PatternData.h"
#include "platform/SafeFile.h"

#include <QByteArray>

#include <algorithm>
#include <cstring>
#include <new>
#include <optional>
#include <span>

namespace {

// The PAT layout in the offset type of Parse.
constexpr qint64 kMainBytes = static_cast<qint64>(kPatInfoOffset);
constexpr qint64 kInfoBytes = static_cast<qint64>(kPatInfoBytes);
constexpr qint64 kHeaderBytes = static_cast<qint64>(kPatHeaderBytes);

// The caller must guarantee four readable bytes at p, because the span's length is asserted here
// and not checked.
DWORD ReadDword(const BYTE* p)
{
    return fileimage::DwordAt(std::span<const BYTE>(p, 4), 0);
}

// a x b limited to cap, without overflow (all values unsigned 64-bit).
std::uint64_t CappedProduct(std::uint64_t a, std::uint64_t b, std::uint64_t cap)
{
    if (a == 0 || b == 0)
        return 0;
    // Dividing first avoids a wrapped product: with a = 4, b = 3 and cap = 10, cap / b is 3, so 4
    // exceeds it and the cap is returned. The zero test above also keeps this division valid.
    if (a > cap / b)
        return cap;
    return std::min(a * b, cap);
}

} // namespace

ColumnCountRecord& CountPatternColumns(const DWORD entries[kPatInfoColumnMapEntries], ColumnCountRecord& record)
{
    record.fill(0);
    if (!entries)
        return record;
    for (int g = 0; g < 5; ++g) {
        for (int k = 0; k < 3; ++k) {
            // The mask keeps the map's 16-bit value; the missing-column mark 0xFFFF then falls
            // outside 1..15 and is not counted.
            const DWORD value = entries[3 * g + k] & 0xFFFF;
            if (value >= 1 && value <= 15)
                ++record[static_cast<std::size_t>(g)];
        }
    }
    return record;
}

ColumnMapLocation LocateColumnMapEntry(int groups, int index)
{
    if (groups <= 1)
        return {-4, 0};
    // Widened to 64 bits so that a large group count cannot overflow. With 6 groups the base is
    // 15: index 7 gives group 3, position 1, and index 15 gives group 0.
    const std::int64_t base = 3 * static_cast<std::int64_t>(groups) - 3;
    if (index >= 0 && index < base)
        return {index / 3 + 1, index % 3};
    if (index == base)
        return {0, 0};
    return {-1, 0};
}

int MachineFitScore(const ColumnCountRecord& machine, const ColumnCountRecord& pattern)
{
    int larger = 0;
    for (std::size_t g = 0; g < machine.size(); ++g) {
        if (machine[g] < pattern[g])
            return 0;
        // Extra columns count only in the groups the pattern uses.
        if (pattern[g] > 0 && machine[g] > pattern[g])
            ++larger;
    }
    return 1 + larger;
}

void FindBestMachines(const ColumnCountRecord& pattern, std::vector<int>& result,
                      const ColumnCountRecord* machines, int count)
{
    result.clear();
    if (!machines || count <= 0)
        return;
    // Two passes are needed because the best score is known only after every machine is scored:
    // scores 0, 3, 2, 2 give best 2 and the result {2, 3}.
    std::vector<int> scores(static_cast<std::size_t>(count));
    int best = 0;
    for (int i = 0; i < count; ++i) {
        const int score = MachineFitScore(machines[i], pattern);
        scores[static_cast<std::size_t>(i)] = score;
        // Machines that do not fit take no part in the choice of the best score.
        if (score > 0 && (best == 0 || score < best))
            best = score;
    }
    if (best == 0)
        return;
    for (int i = 0; i < count; ++i) {
        if (scores[static_cast<std::size_t>(i)] == best)
            result.push_back(i);
    }
}

// NoClientIndex reads m_table, so m_table must stay declared before m_nClientIndex in the class.
CPatParser::CPatParser(ClientTable table)
    : m_table(table), m_nClientIndex(NoClientIndex())
{
}

CPatParser::~CPatParser() = default;

int CPatParser::NoClientIndex() const
{
    return m_table == ClientTable::Launcher ? dorvin::kLauncherUnknownClientIndex : kUnknownClientIndex;
}

// The table choice is kept, so the client index goes back to the "no client" value of the same
// table.
void CPatParser::Destroy()
{
    m_pMainBlock.reset();
    m_pInfoBlock.reset();
    m_rowWords = {};
    m_cellWords = {};
    m_nProgress = kProgressNothing;
    m_nClientIndex = NoClientIndex();
    m_bMainChecksumOk = 0;
    m_bInfoChecksumOk = 0;
    m_columnCounts.fill(0);
    m_nWidth = 0;
    m_nHeight = 0;
}

WORD CPatParser::RowWord(std::uint64_t row) const
{
    return row < m_rowWords.size() ? m_rowWords[static_cast<std::size_t>(row)] : 0;
}

WORD CPatParser::CellWord(std::uint64_t index) const
{
    return index < m_cellWords.size() ? m_cellWords[static_cast<std::size_t>(index)] : 0;
}

BOOL CPatParser::ReadFile(int fileType, const QString& path)
{
    if (fileType != kFileTypePAT && fileType != kFileTypeCOL)
        return 0;
    QByteArray bytes;
    if (!safefile::ReadFile(path, &bytes, kMaxPatternFileBytes))
        return 0;
    const std::span<BYTE> file(reinterpret_cast<BYTE*>(bytes.data()), static_cast<std::size_t>(bytes.size()));
    std::span<BYTE> image = file;
    if (fileType == kFileTypeCOL) {
        // The length field is outside input: it only ever narrows what the file holds.
        const std::optional<std::span<const BYTE>> inner = ColImage(file);
        if (!inner)
            return 0;
        // ColImage returns a read-only view, so only its length is used, to cut a writable view of
        // the same bytes for unscrambling.
        image = file.subspan(kColImageOffset, inner->size());
    }
    // Stricter than Parse, which accepts a bare chain block: the key sits at the end of the info
    // block, so unscrambling needs both blocks whole.
    if (image.size() < kPatHeaderBytes)
        return 0;
    UnscramblePatImage(image);
    return Parse(image.data(), static_cast<qint64>(image.size())) != kProgressNothing ? 1 : 0;
}

std::uint32_t CPatParser::Parse(const BYTE* image, qint64 length)
{
    Destroy();
    if (!image || length < kMainBytes)
        return m_nProgress;

    std::unique_ptr<PatternMainBlock> main = CreatePatternMainBlock();
    if (!main)
        return m_nProgress;
    std::memcpy(main.get(), image, sizeof(PatternMainBlock));
    m_pMainBlock = std::move(main);
    m_nProgress = kProgressMainBlock;
    // A mismatch is only recorded; parsing goes on, and callers must ask for the checksum result
    // themselves.
    m_bMainChecksumOk =
        static_cast<DWORD>(PatternMainBlockChecksum(m_pMainBlock.get())) == ReadDword(image + kChainChecksumBytes) ? 1 : 0;

    if (length < kMainBytes + 1)
        return m_nProgress;
    // The buffer starts zeroed, so fields beyond the end of a cut-off info block read as 0.
    std::unique_ptr<BYTE[]> info(new (std::nothrow) BYTE[kPatInfoBytes]());
    if (!info)
        return m_nProgress;
    const qint64 infoBytes = std::min(length - kMainBytes, kInfoBytes);
    std::memcpy(info.get(), image + kMainBytes, static_cast<std::size_t>(infoBytes));
    m_pInfoBlock = std::move(info);
    m_nProgress = kProgressInfoBlock;
    const BYTE* const block = m_pInfoBlock.get();
    const QString tag = GbkFieldToString(block + offsetof(PatternInfoBlock, clientTag), 8);
    m_nClientIndex = m_table == ClientTable::Launcher ? dorvin::GetClientIndex(tag) : GetClientIndex(tag);
    const DWORD width = ReadDword(block + offsetof(PatternInfoBlock, width));
    const DWORD height = ReadDword(block + offsetof(PatternInfoBlock, height));
    // The signed copies are for callers; the size arithmetic below uses the unsigned values.
    m_nWidth = static_cast<std::int32_t>(width);
    m_nHeight = static_cast<std::int32_t>(height);
    DWORD entries[kPatInfoColumnMapEntries];
    for (int i = 0; i < kPatInfoColumnMapEntries; ++i)
        entries[i] = ReadDword(block + offsetof(PatternInfoBlock, columnMap) + 4 * i);
    CountPatternColumns(entries, m_columnCounts);
    m_bInfoChecksumOk = PatternInfoChecksumOk(block);

    if (length - kMainBytes <= kInfoBytes)
        return m_nProgress;
    // Sizes come from the file: every amount is bounded by the bytes the image really holds.
    const std::uint64_t available = static_cast<std::uint64_t>(length - kHeaderBytes);
    const std::uint64_t rowBytes = 2 * static_cast<std::uint64_t>(height);
    const std::uint64_t rowCopied = std::min(rowBytes, available);
    try {
        // Rounded up so that an odd last byte still gets a word: 15 bytes make 8 words, the last
        // with a zero high byte.
        m_rowWords.assign(static_cast<std::size_t>((rowCopied + 1) / 2), 0);
    } catch (const std::bad_alloc&) {
        return m_nProgress;
    }
    if (rowCopied > 0)
        std::memcpy(m_rowWords.data(), image + kHeaderBytes, static_cast<std::size_t>(rowCopied));
    m_nProgress = kProgressRowWords;

    // With nothing left after the row words, the progress code stays at the row stage.
    if (rowBytes < available) {
        const std::uint64_t remaining = available - rowBytes;
        // Capping at the remaining byte count keeps the doubling from wrapping; the minimum below
        // then trims it. For 4 x 3 cells with 10 bytes left, the product is capped at 10, doubled
        // to 20 and trimmed to 10, giving 5 words.
        const std::uint64_t cellBytes = 2 * CappedProduct(width, height, remaining);
        const std::uint64_t cellCopied = std::min(cellBytes, remaining);
        try {
            m_cellWords.assign(static_cast<std::size_t>((cellCopied + 1) / 2), 0);
        } catch (const std::bad_alloc&) {
            return m_nProgress;
        }
        if (cellCopied > 0)
            std::memcpy(m_cellWords.data(), image + kHeaderBytes + rowBytes, static_cast<std::size_t>(cellCopied));
        m_nProgress = kProgressCellWords;
    }
    return m_nProgress;
}
