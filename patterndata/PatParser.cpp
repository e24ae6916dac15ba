#include "patterndata/PatParser.h"

#include "common/TextHelpers.h"
#include "machines/ClientNames.h"
#include "patterndata/PatternData.h"

#include <QIODevice>

#include <algorithm>
#include <cstring>
#include <new>

namespace {

DWORD ReadDword(const BYTE* p)
{
    return static_cast<DWORD>(p[0]) | (static_cast<DWORD>(p[1]) << 8) | (static_cast<DWORD>(p[2]) << 16) |
           (static_cast<DWORD>(p[3]) << 24);
}

// Reads up to `wanted` bytes at `offset` into `out`; the number of bytes read, -1 on a device error.
qint64 ReadAt(QIODevice* file, qint64 offset, BYTE* out, qint64 wanted)
{
    if (!file->seek(offset))
        return 0; // nothing there: the file is shorter than the offset
    qint64 total = 0;
    while (total < wanted) {
        const qint64 got = file->read(reinterpret_cast<char*>(out) + total, wanted - total);
        if (got < 0)
            return -1;
        if (got == 0)
            break;
        total += got;
    }
    return total;
}

// a x b limited to cap, without overflow (all values unsigned 64-bit).
std::uint64_t CappedProduct(std::uint64_t a, std::uint64_t b, std::uint64_t cap)
{
    if (a == 0 || b == 0)
        return 0;
    if (a > cap / b)
        return cap;
    return std::min(a * b, cap);
}

} // namespace

void UnscramblePatImage(BYTE* image, qint64 length)
{
    if (!image || length < kPatImageKeyOffset + kPatKeyBytes)
        return;
    BYTE key[kPatKeyBytes];
    std::memcpy(key, image + kPatImageKeyOffset, sizeof(key));
    for (qint64 i = 0; i < length; ++i)
        image[i] ^= key[i % kPatKeyBytes];
}

std::int32_t PatternInfoChecksum(const BYTE* info)
{
    if (!info)
        return 0;
    std::uint32_t sum = 0;
    for (int i = 0; i < kPatInfoChecksumOffset; ++i)
        sum += info[i];
    return static_cast<std::int32_t>(sum);
}

BOOL PatternInfoChecksumOk(const BYTE* info)
{
    if (!info)
        return 0;
    return static_cast<DWORD>(PatternInfoChecksum(info)) == ReadDword(info + kPatInfoChecksumOffset) ? 1 : 0;
}

ColumnCountRecord& CountPatternColumns(const DWORD entries[kPatInfoColumnMapEntries], ColumnCountRecord& record)
{
    record.fill(0);
    if (!entries)
        return record;
    for (int g = 0; g < 5; ++g) {
        for (int k = 0; k < 3; ++k) {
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

CPatParser::CPatParser(ClientTable table)
    : m_table(table), m_nClientIndex(NoClientIndex())
{
}

CPatParser::~CPatParser() = default;

int CPatParser::NoClientIndex() const
{
    return m_table == ClientTable::Launcher ? dorvin::kLauncherUnknownClientIndex : kUnknownClientIndex;
}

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

BOOL CPatParser::ReadFile(int fileType, QIODevice* file)
{
    if (!file || !file->isOpen() || !file->isReadable())
        return 0;
    if (fileType != kPatParserTypePAT && fileType != kPatParserTypeCOL)
        return 0;

    qint64 start = 0;
    qint64 imageLength = kPatHeaderBytes;
    if (fileType == kPatParserTypeCOL) {
        BYTE field[4];
        if (ReadAt(file, kColLengthOffset, field, 4) != 4)
            return 0;
        // The length field is outside input: it only ever narrows what is read.
        imageLength = std::min<qint64>(ReadDword(field), kPatHeaderBytes);
        start = kColImageOffset;
    }

    // The header is all the fit needs; the rest of the image is never read.
    std::unique_ptr<BYTE[]> image(new (std::nothrow) BYTE[static_cast<std::size_t>(kPatHeaderBytes)]);
    if (!image)
        return 0;
    const qint64 got = ReadAt(file, start, image.get(), imageLength);
    if (got < kPatHeaderBytes)
        return 0;
    UnscramblePatImage(image.get(), got);
    return Parse(image.get(), got) != kProgressNothing ? 1 : 0;
}

std::uint32_t CPatParser::Parse(const BYTE* image, qint64 length)
{
    Destroy();
    if (!image || length < kPatMainBlockBytes)
        return m_nProgress;

    std::unique_ptr<PatternMainBlock> main = CreatePatternMainBlock();
    if (!main)
        return m_nProgress;
    std::memcpy(main.get(), image, sizeof(PatternMainBlock));
    m_pMainBlock = std::move(main);
    m_nProgress = kProgressMainBlock;
    m_bMainChecksumOk =
        static_cast<DWORD>(PatternMainBlockChecksum(m_pMainBlock.get())) == ReadDword(image + kChainChecksumBytes) ? 1 : 0;

    if (length < kPatMainBlockBytes + 1)
        return m_nProgress;
    std::unique_ptr<BYTE[]> info(new (std::nothrow) BYTE[kPatInfoBlockBytes]());
    if (!info)
        return m_nProgress;
    const qint64 infoBytes = std::min(length - kPatMainBlockBytes, kPatInfoBlockBytes);
    std::memcpy(info.get(), image + kPatMainBlockBytes, static_cast<std::size_t>(infoBytes));
    m_pInfoBlock = std::move(info);
    m_nProgress = kProgressInfoBlock;
    const BYTE* const block = m_pInfoBlock.get();
    const QString tag = GbkFieldToString(block + kPatInfoClientTagOffset, 8);
    m_nClientIndex = m_table == ClientTable::Launcher ? dorvin::GetClientIndex(tag) : GetClientIndex(tag);
    const DWORD width = ReadDword(block + kPatInfoWidthOffset);
    const DWORD height = ReadDword(block + kPatInfoHeightOffset);
    m_nWidth = static_cast<std::int32_t>(width);
    m_nHeight = static_cast<std::int32_t>(height);
    DWORD entries[kPatInfoColumnMapEntries];
    for (int i = 0; i < kPatInfoColumnMapEntries; ++i)
        entries[i] = ReadDword(block + kPatInfoColumnMapOffset + 4 * i);
    CountPatternColumns(entries, m_columnCounts);
    m_bInfoChecksumOk = PatternInfoChecksumOk(block);

    if (length - kPatMainBlockBytes <= kPatInfoBlockBytes)
        return m_nProgress;
    // Sizes come from the file: every amount is bounded by the bytes the image really holds.
    const std::uint64_t available = static_cast<std::uint64_t>(length - kPatHeaderBytes);
    const std::uint64_t rowBytes = 2 * static_cast<std::uint64_t>(height);
    const std::uint64_t rowCopied = std::min(rowBytes, available);
    try {
        m_rowWords.assign(static_cast<std::size_t>((rowCopied + 1) / 2), 0);
    } catch (const std::bad_alloc&) {
        return m_nProgress;
    }
    if (rowCopied > 0)
        std::memcpy(m_rowWords.data(), image + kPatHeaderBytes, static_cast<std::size_t>(rowCopied));
    m_nProgress = kProgressRowWords;

    if (rowBytes < available) {
        const std::uint64_t remaining = available - rowBytes;
        const std::uint64_t cellBytes = 2 * CappedProduct(width, height, remaining);
        const std::uint64_t cellCopied = std::min(cellBytes, remaining);
        try {
            m_cellWords.assign(static_cast<std::size_t>((cellCopied + 1) / 2), 0);
        } catch (const std::bad_alloc&) {
            return m_nProgress;
        }
        if (cellCopied > 0)
            std::memcpy(m_cellWords.data(), image + kPatHeaderBytes + rowBytes, static_cast<std::size_t>(cellCopied));
        m_nProgress = kProgressCellWords;
    }
    return m_nProgress;
}
