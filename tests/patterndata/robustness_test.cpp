// Reader robustness: every reader is fed small valid files written by our own writers, cut at
// every length and changed at random (seeded) places. No reader may crash, hang, leak or keep
// more memory than the file justifies; each gives either nothing or a pattern whose parts all
// match its counts. A new format adds one row to kFormats.
#include "patterndata/FileImage.h"
#include "patterndata/FileTypes.h"
#include "patterndata/PatFile.h"
#include "patterndata/TmpFile.h"
#include "tests/patterndata/PatternSamples.h"

#include <gtest/gtest.h>

#include <cstddef>

#if defined(__SANITIZE_ADDRESS__)
// From the AddressSanitizer runtime: the bytes allocated now.
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#define HOS_MEASURE_HEAP 1
#endif

#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

struct FormatCase
{
    const char* name;
    int fileType;    // the type the reader is given
    int machineType;
    std::function<std::unique_ptr<CBaseDocX>()> makeHandler;
    // Small valid files of the format, written by our own writer.
    std::function<std::vector<QByteArray>(CBaseDocX&)> samples;
    // Byte ranges (first, count) of the fields that give sizes and counts, changed more often.
    std::vector<std::pair<int, int>> sizeFields;
};

void PrintTo(const FormatCase& c, std::ostream* os)
{
    *os << c.name;
}

QByteArray WriteWith(CBaseDocX& handler, const CBASEDATA& data, int fileType, int machineType)
{
    QByteArray out;
    EXPECT_TRUE(handler.Write(out, &data, fileType, machineType, nullptr));
    return out;
}

std::unique_ptr<CBaseDocX> MakePat()
{
    auto pat = std::make_unique<CPATDocX>();
    pat->SetKeyGenerator([](std::span<BYTE> key) {
        for (std::size_t i = 0; i < key.size(); ++i)
            key[i] = static_cast<BYTE>(0xA5 ^ (i * 13));
    });
    return pat;
}

std::vector<QByteArray> PatSamples(CBaseDocX& handler, int machineType)
{
    return {WriteWith(handler, *samples::MakeFullPattern(5, 4, 6), kFileTypePAT, machineType)};
}

// PAT: width, height and the loop table of the info block, and the key.
const std::vector<std::pair<int, int>> kPatSizeFields = {{16384, 8}, {16384 + 78, 120}, {16844, 52}};

const FormatCase kFormats[] = {
    {"PAT", kFileTypePAT, 30, MakePat, [](CBaseDocX& h) { return PatSamples(h, 30); }, kPatSizeFields},
    {"PAT48", kFileTypePAT, 48, MakePat, [](CBaseDocX& h) { return PatSamples(h, 48); }, kPatSizeFields},
    {"COL", kFileTypeCOL, 0, MakePat,
     [](CBaseDocX& h) {
         const QByteArray image = PatSamples(h, 0).front();
         return std::vector<QByteArray>{samples::WrapInCol(image, static_cast<std::uint32_t>(image.size()))};
     },
     {{4, 4}, {78 + 16384, 8}, {78 + 16844, 52}}},
    {"TMP", kFileTypeTMP, 0, [] { return std::unique_ptr<CBaseDocX>(new CTMPDocX); },
     [](CBaseDocX& h) {
         return std::vector<QByteArray>{WriteWith(h, *samples::MakeFullPattern(6, 5, 6, 3), kFileTypeTMP, 0),
                                        WriteWith(h, *samples::MakeFullPattern(3, 2, 7, 0), kFileTypeTMP, 0)};
     },
     {{4, 28}, {436, 60}}},
};

// The memory a pattern holds by its counts.
std::uint64_t Footprint(const CBASEDATA& d)
{
    std::uint64_t bytes = 0;
    if (d.m_pCells)
        bytes += sizeof(PatternCell) * std::uint64_t{d.m_nWidth} * d.m_nHeight;
    if (d.m_pRows)
        bytes += sizeof(PatternRow) * std::uint64_t{d.m_nHeight};
    bytes += sizeof(WORD) * std::uint64_t{ColumnMapEntryCount(d.m_nColumnGroups)};
    bytes += sizeof(MainLoopEntry) * std::uint64_t{d.m_nLoopCount} + 4 * std::uint64_t{d.m_nExtraCount};
    bytes += d.m_nFeederMaskCount + d.m_nHeelFeederMaskCount;
    return bytes;
}

// Every part matches its count: touching every byte lets the sanitizer catch a short part.
void ExpectConsistent(const CBASEDATA& d, const std::string& where)
{
    ASSERT_LE(d.m_nWidth, kMaxPatternWidth) << where;
    ASSERT_LE(d.m_nHeight, kMaxPatternHeight) << where;
    unsigned sum = 0;
    if (d.m_pCells) {
        const std::size_t n = std::size_t{d.m_nWidth} * d.m_nHeight;
        ASSERT_GT(n, 0u) << where;
        for (std::size_t i = 0; i < n; ++i)
            sum += d.m_pCells[i].value[0] + d.m_pCells[i].value[13];
    }
    if (d.m_pRows)
        for (DWORD r = 0; r < d.m_nHeight; ++r)
            sum += d.m_pRows[r].value[16];
    ASSERT_EQ(d.m_pColumnMap != nullptr, d.m_nColumnGroups != 0) << where;
    for (DWORD i = 0; i < ColumnMapEntryCount(d.m_nColumnGroups); ++i)
        sum += d.m_pColumnMap[i];
    ASSERT_EQ(d.m_pLoopTable != nullptr, d.m_nLoopCount != 0) << where;
    if (d.m_pLoopTable) {
        ASSERT_GE(d.m_nLoopCount, 20u) << where; // the table's users take 20 entries
        ASSERT_LE(d.m_nLoopUsed, d.m_nLoopCount) << where;
        for (DWORD i = 0; i < d.m_nLoopCount; ++i) {
            const MainLoopEntry& e = d.m_pLoopTable[i];
            if (d.m_nHeight != 0) {
                ASSERT_LE(e.loopStart, e.loopEnd) << where;
                ASSERT_LE(e.loopEnd, d.m_nHeight) << where;
            }
        }
    }
    for (DWORD i = 0; i < d.m_nFeederMaskCount; ++i)
        sum += d.m_pFeederMasks[i];
    for (DWORD i = 0; i < d.m_nHeelFeederMaskCount; ++i)
        sum += d.m_pHeelFeederMasks[i];
    ASSERT_EQ(d.m_pExtra != nullptr, d.m_nExtraCount != 0) << where;
    for (DWORD i = 0; i < d.m_nExtraCount; ++i)
        sum += d.m_pExtra[i];
    (void)sum;
}

class ReaderRobustness : public testing::TestWithParam<FormatCase>
{
protected:
    // Reads one file image and checks the result; the pattern is also written back, which must
    // not fail in any unsafe way either.
    void Feed(CBaseDocX& handler, const QByteArray& file, const std::string& where)
    {
        const std::span<const BYTE> bytes(reinterpret_cast<const BYTE*>(file.constData()),
                                          static_cast<std::size_t>(file.size()));
#ifdef HOS_MEASURE_HEAP
        const std::size_t before = __sanitizer_get_current_allocated_bytes();
#endif
        std::unique_ptr<CBASEDATA> data = handler.Read(bytes, GetParam().fileType, GetParam().machineType);
        if (!data)
            return;
        // What a pattern keeps, beyond its fixed parts, is bounded by its file.
        constexpr std::uint64_t kFixed = sizeof(CBASEDATA) + sizeof(PatternMainBlock) + 4096;
        const std::uint64_t budget = static_cast<std::uint64_t>(file.size()) * fileimage::kAllocBytesPerFileByte
                                     + fileimage::kAllocAllowance + kFixed;
        ASSERT_LE(Footprint(*data), budget) << where;
#ifdef HOS_MEASURE_HEAP
        ASSERT_LE(__sanitizer_get_current_allocated_bytes() - before, budget) << where;
#endif
        ExpectConsistent(*data, where);
        QByteArray out;
        const int writeType = GetParam().fileType == kFileTypeCOL ? kFileTypePAT : GetParam().fileType;
        handler.Write(out, data.get(), writeType, GetParam().machineType, nullptr);
    }
};

TEST_P(ReaderRobustness, TruncatedAndChangedFilesNeverBreakTheReader)
{
    const FormatCase& format = GetParam();
    std::unique_ptr<CBaseDocX> handler = format.makeHandler();
    std::mt19937 random(20261215);
    for (const QByteArray& sample : format.samples(*handler)) {
        ASSERT_FALSE(sample.isEmpty());
        // The sample itself reads.
        const std::span<const BYTE> whole(reinterpret_cast<const BYTE*>(sample.constData()),
                                          static_cast<std::size_t>(sample.size()));
        ASSERT_TRUE(handler->Read(whole, format.fileType, format.machineType)) << format.name;

        for (qsizetype n = 0; n < sample.size(); ++n) {
            Feed(*handler, sample.left(n), std::string(format.name) + " cut at " + std::to_string(n));
            if (HasFatalFailure())
                return;
        }
        // Random changes: one to four bytes anywhere, or in the fields that give sizes and
        // counts (every other round), with extreme values now and then; some files also cut.
        std::uniform_int_distribution<qsizetype> anywhere(0, sample.size() - 1);
        std::uniform_int_distribution<int> byteValue(0, 255);
        const BYTE extremes[] = {0x00, 0x01, 0x7F, 0x80, 0xFF};
        for (int round = 0; round < 400; ++round) {
            QByteArray file = sample;
            const int changes = 1 + round % 4;
            for (int c = 0; c < changes; ++c) {
                qsizetype at = anywhere(random);
                if (round % 2 == 0 && !format.sizeFields.empty()) {
                    const auto& [first, count] = format.sizeFields[static_cast<std::size_t>(at) % format.sizeFields.size()];
                    at = std::min<qsizetype>(sample.size() - 1, first + at % count);
                }
                file[at] = static_cast<char>(round % 3 == 0 ? extremes[byteValue(random) % 5] : byteValue(random));
            }
            if (round % 7 == 0)
                file.truncate(anywhere(random));
            Feed(*handler, file, std::string(format.name) + " change round " + std::to_string(round));
            if (HasFatalFailure())
                return;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, ReaderRobustness, testing::ValuesIn(kFormats),
                         [](const testing::TestParamInfo<FormatCase>& info) { return std::string(info.param.name); });

} // namespace
