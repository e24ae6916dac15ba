// The DAP, DAT, DAQ, HLY and HMY readers given damaged files: every truncation of a good file,
// a few hundred seeded random byte changes, and hostile header sizes. A reader either refuses
// the file or returns a pattern within the size limits whose parts the file justifies; what it
// returns can be written again. Crashes, leaks and overruns are the sanitisers' to catch.
#include "patterndata/DapDoc.h"
#include "patterndata/FileTypes.h"
#include "patterndata/HlyDoc.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>

namespace {

struct FormatCase
{
    const char* name;
    std::function<std::unique_ptr<CBaseDocX>()> make;
    int fileType;
    DWORD groups;
    // Offsets of the header's 16-bit width, height and (HLY, HMY) group count; -1 for none.
    int widthOffset;
    int heightOffset;
    int groupsOffset;
};

std::span<const BYTE> Span(const QByteArray& a)
{
    return {reinterpret_cast<const BYTE*>(a.constData()), static_cast<std::size_t>(a.size())};
}

// A good file of a 16 × 12 pattern with varied cells and courses.
QByteArray GoodFile(CBaseDocX& handler, const FormatCase& fc)
{
    CBASEDATA data;
    EXPECT_TRUE(data.Create(PatternSizeRecord{16, 12, fc.groups, 35, 8, 0, 20}));
    for (DWORD k = 0; k < ColumnMapEntryCount(fc.groups); ++k)
        data.m_pColumnMap[k] = static_cast<WORD>(k);
    data.m_pLoopTable[0] = MainLoopEntry{1, 12, 30};
    data.m_pLoopTable[1] = MainLoopEntry{3, 5, 2};
    std::mt19937 rng(77);
    for (DWORD i = 0; i < 16 * 12; ++i)
        for (BYTE& b : data.m_pCells[i].value)
            b = static_cast<BYTE>(rng() % 4);
    for (DWORD r = 0; r < 12; ++r)
        for (BYTE& b : data.m_pRows[r].value)
            b = static_cast<BYTE>(rng() % 3);
    data.m_pszPatternName = QStringLiteral("R");
    QByteArray out;
    EXPECT_TRUE(handler.Write(out, &data, fc.fileType, -1, nullptr));
    return out;
}

// What a returned pattern must satisfy for a file of the given length.
void CheckPattern(CBaseDocX& handler, const FormatCase& fc, const CBASEDATA& data, std::size_t length)
{
    ASSERT_LE(data.m_nWidth, kMaxPatternWidth);
    ASSERT_LE(data.m_nHeight, kMaxPatternHeight);
    std::uint64_t allocated = 0;
    if (data.m_pCells)
        allocated += std::uint64_t{data.m_nWidth} * data.m_nHeight * sizeof(PatternCell);
    if (data.m_pRows)
        allocated += std::uint64_t{data.m_nHeight} * sizeof(PatternRow);
    ASSERT_LE(allocated, std::uint64_t{length} * 16 + (64 << 10)) << "more than the file justifies";
    if (data.m_pCells) {
        for (std::uint64_t i = 0; i < std::uint64_t{data.m_nWidth} * data.m_nHeight; ++i) {
            const BYTE colour = data.m_pCells[i].value[kCellColour];
            ASSERT_TRUE(colour < 19 || colour == kNoColour);
        }
    }
    if (data.m_pLoopTable && data.m_nHeight != 0) {
        for (DWORD k = 0; k < data.m_nLoopCount; ++k)
            ASSERT_LE(data.m_pLoopTable[k].loopEnd, data.m_nHeight);
    }
    ASSERT_GE(data.m_nColumnGroups, 2u);
    ASSERT_LE(data.m_nColumnGroups, 7u);
    // Whatever was read can be saved again (a DAQ pattern of zero size is refused by design).
    QByteArray again;
    const BOOL written = handler.Write(again, &data, fc.fileType, -1, nullptr);
    if (fc.fileType != kFileTypeDAQ || std::uint64_t{data.m_nWidth} * data.m_nHeight != 0) {
        ASSERT_TRUE(written);
    }
}

void ReadAndCheck(CBaseDocX& handler, const FormatCase& fc, const QByteArray& file)
{
    std::unique_ptr<CBASEDATA> data = handler.Read(Span(file), fc.fileType, -1);
    if (data)
        CheckPattern(handler, fc, *data, static_cast<std::size_t>(file.size()));
}

class CompactReaderRobustness : public ::testing::TestWithParam<FormatCase> {};

TEST_P(CompactReaderRobustness, EveryTruncation)
{
    const FormatCase& fc = GetParam();
    std::unique_ptr<CBaseDocX> handler = fc.make();
    const QByteArray good = GoodFile(*handler, fc);
    ASSERT_TRUE(handler->Read(Span(good), fc.fileType, -1));
    for (qsizetype n = 0; n <= good.size(); ++n) {
        SCOPED_TRACE(n);
        ReadAndCheck(*handler, fc, good.left(n));
        if (HasFatalFailure())
            return;
    }
    EXPECT_FALSE(handler->Read(Span(good.left(511)), fc.fileType, -1));
}

TEST_P(CompactReaderRobustness, SeededByteChanges)
{
    const FormatCase& fc = GetParam();
    std::unique_ptr<CBaseDocX> handler = fc.make();
    const QByteArray good = GoodFile(*handler, fc);
    std::mt19937 rng(20261215);
    for (int round = 0; round < 400; ++round) {
        QByteArray file = good;
        const int changes = 1 + static_cast<int>(rng() % 8);
        for (int c = 0; c < changes; ++c) {
            // Half the changes hit the header, where the sizes and counts are.
            const bool header = rng() % 2 == 0;
            const auto at = static_cast<qsizetype>(rng() % (header ? 512u : static_cast<unsigned>(file.size())));
            file[at] = static_cast<char>(rng());
        }
        if (rng() % 4 == 0)
            file.truncate(static_cast<qsizetype>(512 + rng() % static_cast<unsigned>(file.size() - 511)));
        SCOPED_TRACE(round);
        ReadAndCheck(*handler, fc, file);
        if (HasFatalFailure())
            return;
    }
}

TEST_P(CompactReaderRobustness, HostileHeaderSizes)
{
    const FormatCase& fc = GetParam();
    std::unique_ptr<CBaseDocX> handler = fc.make();
    const QByteArray good = GoodFile(*handler, fc);
    const WORD values[] = {0, 1, 2, 7, 8, 511, 512, 513, 0x7FFF, 0x8000, 0xFFFF};
    const auto put = [](QByteArray& f, int at, WORD v) {
        f[at] = static_cast<char>(v & 0xFF);
        f[at + 1] = static_cast<char>(v >> 8);
    };
    for (WORD w : values)
        for (WORD h : values) {
            QByteArray file = good;
            put(file, fc.widthOffset, w);
            put(file, fc.heightOffset, h);
            for (WORD g : {WORD{6}, WORD{0}, WORD{0xFFFF}}) {
                if (fc.groupsOffset >= 0)
                    put(file, fc.groupsOffset, g);
                SCOPED_TRACE(testing::Message() << w << " x " << h << ", groups " << g);
                ReadAndCheck(*handler, fc, file);
                if (HasFatalFailure())
                    return;
                if (fc.groupsOffset < 0)
                    break;
            }
        }
}

INSTANTIATE_TEST_SUITE_P(
    Formats, CompactReaderRobustness,
    ::testing::Values(
        FormatCase{"DAP", [] { return std::make_unique<CDAPDocX>(); }, kFileTypeDAP, 6, 18, 20, -1},
        FormatCase{"DAT", [] { return std::make_unique<CDAPDocX>(); }, kFileTypeDAT, 6, 18, 20, -1},
        FormatCase{"DAQ", [] { return std::make_unique<CDAQDocX>(); }, kFileTypeDAQ, 6, 18, 20, -1},
        FormatCase{"HLY", [] { return std::make_unique<CHLYDocX>(); }, kFileTypeHLY, 6, 22, 24, 28},
        FormatCase{"HMY", [] { return std::make_unique<CZORVAN7FDocX>(); }, kFileTypeHMY, 7, 22, 24, 28}),
    [](const ::testing::TestParamInfo<FormatCase>& info) { return std::string(info.param.name); });

} // namespace
