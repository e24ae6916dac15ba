// TMP temporary copies: size, round trip, and headers that must be refused.
#include "patterndata/TmpFile.h"

#include "patterndata/FileTypes.h"
#include "platform/LastError.h"
#include "tests/patterndata/PatternSamples.h"

#include <gtest/gtest.h>

#include <cstring>

// Kept apart from the other test files built into the same translation unit.
namespace TmpFile_test {

namespace {

// Writes sample patterns as TMP files, reads them back and damages single header fields to see
// what the reader refuses, repairs or keeps. Bytes gives the reader a view into a QByteArray
// without copying, so the array has to outlive the call. The fixed offsets in the cases follow the
// file's order: a header of 436 bytes, column map, layer mask, layers, feeder masks, loops and
// extra words.
std::span<const BYTE> Bytes(const QByteArray& a)
{
    return {reinterpret_cast<const BYTE*>(a.constData()), static_cast<std::size_t>(a.size())};
}

using samples::Put16;
using samples::Put32;

TEST(TmpFile, SizeAndHeaderFollowThePattern)
{
    std::unique_ptr<CBASEDATA> data = samples::MakeFullPattern(144, 400, 6, 35);
    CTMPDocX tmp;
    QByteArray out;
    ASSERT_TRUE(tmp.Write(out, data.get(), kFileTypeTMP, 0, nullptr));
    // The parts are the header, 17 map entries of 2 bytes, 16 mask bytes, 13 layers of 144 * 400
    // cells, one feeder mask for each of the 6 groups, 20 loops of 6 bytes and 35 extra words of 4
    // bytes. The sample holds 8 feeder masks, but only 6 are written.
    EXPECT_EQ(out.size(), 436 + 34 + 16 + 13 * 57600 + 6 + 120 + 140);
    EXPECT_EQ(out.left(4), QByteArray("TMP\0", 4));
    EXPECT_EQ(static_cast<BYTE>(out[4]), 6);
    EXPECT_EQ(static_cast<BYTE>(out[6]), 17);
    EXPECT_EQ(static_cast<BYTE>(out[20]), 13);
    EXPECT_EQ(static_cast<BYTE>(out[27]), 20);
    EXPECT_EQ(static_cast<BYTE>(out[28]), 35);
    // Thirteen layers set thirteen bits: eight in the first byte and five in the second, 0x1F. The
    // rest of the 16 reserved bytes stay 0.
    EXPECT_EQ(static_cast<BYTE>(out[436 + 34]), 0xFF); // layer mask
    EXPECT_EQ(static_cast<BYTE>(out[436 + 35]), 0x1F);
    EXPECT_EQ(static_cast<BYTE>(out[436 + 36]), 0);

    // The type text names the type written; codes outside the table write "TMP".
    ASSERT_TRUE(tmp.Write(out, data.get(), kFileTypePAT, 0, nullptr));
    EXPECT_EQ(out.left(4), QByteArray("PAT\0", 4));
    for (int code : {-5, int{kFileTypeUnknown}, 1000}) {
        ASSERT_TRUE(tmp.Write(out, data.get(), code, 0, nullptr));
        EXPECT_EQ(out.left(4), QByteArray("TMP\0", 4)) << code;
    }
}

TEST(TmpFile, MaskSizesCountBitsAsBytes)
{
    EXPECT_EQ(TmpMaskBytes(0), 0u);
    EXPECT_EQ(TmpMaskBytes(8), 8u);
    // The bit count is rounded up to a multiple of 8 and that number is taken as bytes, so 13
    // layers reserve 16 bytes and not 2. Readers and writers must agree on this or every later
    // part shifts.
    EXPECT_EQ(TmpMaskBytes(13), 16u);
    EXPECT_EQ(TmpMaskBytes(16), 16u);
}

TEST(TmpFile, RoundTripKeepsLayersAndParametersButNoRowsOrChain)
{
    std::unique_ptr<CBASEDATA> data = samples::MakeFullPattern(13, 17, 7, 9);
    CTMPDocX tmp;
    QByteArray out;
    ASSERT_TRUE(tmp.Write(out, data.get(), kFileTypeTMP, 48, nullptr));
    std::unique_ptr<CBASEDATA> back = tmp.Read(Bytes(out), kFileTypeTMP, 48);
    ASSERT_TRUE(back);
    ASSERT_EQ(back->m_nWidth, 13u);
    ASSERT_EQ(back->m_nHeight, 17u);
    ASSERT_TRUE(back->m_pCells);
    // A cell has 14 values but the file has 13 layers. The reserved value is the one left out, so
    // it has to come back as 0 whatever the sample held.
    for (std::size_t i = 0; i < 13 * 17; ++i)
        for (int k = 0; k < 14; ++k)
            ASSERT_EQ(back->m_pCells[i].value[k], k == kCellReserved ? 0 : data->m_pCells[i].value[k])
                << "cell " << i << " byte " << k;
    ASSERT_EQ(back->m_nColumnGroups, 7u);
    EXPECT_EQ(0, std::memcmp(back->m_pColumnMap.get(), data->m_pColumnMap.get(), 20 * sizeof(WORD)));
    // The sample has 8 masks, yet 7 come back, because the file stores one for each column group.
    ASSERT_EQ(back->m_nFeederMaskCount, 7);
    EXPECT_EQ(0, std::memcmp(back->m_pFeederMasks.get(), data->m_pFeederMasks.get(), 7));
    EXPECT_EQ(back->m_nFeederLead, data->m_nFeederLead);
    EXPECT_EQ(back->m_nFeederOverlap, data->m_nFeederOverlap);
    ASSERT_EQ(back->m_nLoopCount, 20u);
    EXPECT_EQ(0, std::memcmp(back->m_pLoopTable.get(), data->m_pLoopTable.get(), 20 * sizeof(MainLoopEntry)));
    ASSERT_EQ(back->m_nExtraCount, 9u);
    EXPECT_EQ(0, std::memcmp(back->m_pExtra.get(), data->m_pExtra.get(), 9 * sizeof(DWORD)));
    EXPECT_EQ(0, std::memcmp(back->m_heelColor, data->m_heelColor, sizeof(back->m_heelColor)));
    EXPECT_EQ(0, std::memcmp(back->m_tuckLoop, data->m_tuckLoop, sizeof(back->m_tuckLoop)));
    EXPECT_EQ(0, std::memcmp(back->m_heelTerry, data->m_heelTerry, sizeof(back->m_heelTerry)));

    // Not carried: course records, the chain (a default one comes back), names.
    EXPECT_FALSE(back->m_pRows);
    ASSERT_TRUE(back->m_pMainBlock);
    EXPECT_EQ(samples::BlockBytes(*back->m_pMainBlock), samples::BlockBytes(*CreatePatternMainBlock()));
    EXPECT_FALSE(back->m_pszClientName);
    EXPECT_FALSE(back->m_pszPatternName);
}

TEST(TmpFile, BothLoopCountsAreTheFilesAndSurviveAnotherSave)
{
    std::unique_ptr<CBASEDATA> data = samples::MakeFullPattern(4, 3, 6, 2);
    data->m_nLoopCount = 5; // of the 20 entries allocated
    data->m_nLoopUsed = 5;
    CTMPDocX tmp;
    QByteArray file;
    ASSERT_TRUE(tmp.Write(file, data.get(), kFileTypeTMP, 0, nullptr));
    ASSERT_EQ(static_cast<BYTE>(file[27]), 5);

    std::unique_ptr<CBASEDATA> back = tmp.Read(Bytes(file), kFileTypeTMP, 0);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->m_nLoopCount, 5u);
    EXPECT_EQ(back->m_nLoopUsed, 5u);
    EXPECT_EQ(0, std::memcmp(back->m_pLoopTable.get(), data->m_pLoopTable.get(), 5 * sizeof(MainLoopEntry)));
    for (int i = 5; i < 20; ++i)
        EXPECT_EQ(back->m_pLoopTable[i].loopCount, 0) << "room for 20, the rest unused";

    // The next temporary copy of what was read is the same file.
    QByteArray again;
    // If the reader reported the 20 entries it allocates instead of the 5 in the file, this second
    // copy would be 15 * 6 = 90 bytes longer.
    ASSERT_TRUE(tmp.Write(again, back.get(), kFileTypeTMP, 0, nullptr));
    EXPECT_EQ(again, file);
}

// A small valid file whose header the cases below change.
QByteArray SmallFile()
{
    // The result is 776 bytes: 436 + 34 + 16 + 13 * 12 + 6 + 120 + 8. The sample is deterministic,
    // so each call gives the same file and the cases can compare against it.
    std::unique_ptr<CBASEDATA> data = samples::MakeFullPattern(4, 3, 6, 2);
    CTMPDocX tmp;
    QByteArray out;
    tmp.Write(out, data.get(), kFileTypeTMP, 0, nullptr);
    return out;
}

TEST(TmpFile, HeadersOutOfRangeAreRefused)
{
    CTMPDocX tmp;
    const QByteArray good = SmallFile();
    // The unchanged file must be readable first; otherwise the refusals below would prove nothing
    // about the changed field. The next line is one byte short of a full header.
    ASSERT_TRUE(tmp.Read(Bytes(good), kFileTypeTMP, 0));
    EXPECT_FALSE(tmp.Read(Bytes(good.left(435)), kFileTypeTMP, 0));
    EXPECT_FALSE(tmp.Read({}, kFileTypeTMP, 0));

    struct Case { const char* what; int offset; int bytes; unsigned value; };
    // Every case changes one field. For 6 groups the map count must be 17, so 16 is refused. The
    // last two ask for more data than the 776 bytes hold: 60000 extra words need 240000 bytes, and
    // 60000 rows of 4 cells in 13 layers need 3120000.
    const Case cases[] = {
        {"no column groups", 4, 2, 0},
        {"map count 0", 6, 2, 0},
        {"map count 1", 6, 2, 1},
        {"map count not 3g - 1", 6, 2, 16},
        {"too many groups", 4, 2, 300},
        {"width beyond the limit", 8, 4, 513},
        {"height beyond the limit", 16, 4, 0x80000001u},
        {"more layers than a cell holds", 20, 2, 200},
        {"14 layers", 20, 2, 14},
        {"extra words beyond any file", 28, 4, 0xFFFFFFFFu},
        {"extra words beyond this file", 28, 4, 60000},
        {"cells beyond this file", 16, 4, 60000},
    };
    for (const Case& c : cases) {
        QByteArray file = good;
        if (c.bytes == 2)
            Put16(file, c.offset, c.value);
        else
            Put32(file, c.offset, c.value);
        EXPECT_FALSE(tmp.Read(Bytes(file), kFileTypeTMP, 0)) << c.what;
        EXPECT_EQ(GetLastError(), ERROR_BAD_FORMAT) << c.what;
    }
}

TEST(TmpFile, FewLayersFewLoopsAndShortFilesGiveSafePatterns)
{
    CTMPDocX tmp;
    const QByteArray good = SmallFile();

    // No layers: the cells come back zeroed.
    QByteArray noLayers = good;
    Put16(noLayers, 20, 0);
    std::unique_ptr<CBASEDATA> data = tmp.Read(Bytes(noLayers), kFileTypeTMP, 0);
    ASSERT_TRUE(data);
    ASSERT_TRUE(data->m_pCells);
    for (std::size_t i = 0; i < 12; ++i)
        for (int k = 0; k < 14; ++k)
            ASSERT_EQ(data->m_pCells[i].value[k], 0);

    // No loops: both counts 0, and the table still has the 20 entries its users take, all unused.
    QByteArray noLoops = good;
    noLoops[27] = 0;
    data = tmp.Read(Bytes(noLoops), kFileTypeTMP, 0);
    ASSERT_TRUE(data);
    EXPECT_EQ(data->m_nLoopCount, 0u);
    EXPECT_EQ(data->m_nLoopUsed, 0u);
    ASSERT_TRUE(data->m_pLoopTable);
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(data->m_pLoopTable[i].loopCount, 0);

    // Loops beyond the pattern are clamped to its height.
    QByteArray wide = good;
    // This is where the loop table starts, 648 bytes in. The first entry is set to run from 9 to
    // 400, and with a height of 3 both ends are clamped to 3.
    const int loops = 436 + 34 + 16 + 13 * 12 + 6;
    Put16(wide, loops, 9);
    Put16(wide, loops + 2, 400);
    data = tmp.Read(Bytes(wide), kFileTypeTMP, 0);
    ASSERT_TRUE(data);
    EXPECT_EQ(data->m_pLoopTable[0].loopStart, 3);
    EXPECT_EQ(data->m_pLoopTable[0].loopEnd, 3);

    // A file cut inside its layers keeps what is there.
    data = tmp.Read(Bytes(good.left(436 + 34 + 16 + 12 + 5)), kFileTypeTMP, 0);
    ASSERT_TRUE(data);
    ASSERT_TRUE(data->m_pCells);
    std::unique_ptr<CBASEDATA> whole = tmp.Read(Bytes(good), kFileTypeTMP, 0);
    EXPECT_EQ(data->m_pCells[4].value[1], whole->m_pCells[4].value[1]);
    EXPECT_EQ(data->m_pCells[5].value[1], 0);
    ASSERT_EQ(data->m_nExtraCount, 2u);
    EXPECT_EQ(data->m_pExtra[1], 0u);

    // Course records and a chain block written by another writer are skipped or taken by size.
    QByteArray withChain = good;
    // The layers end at 642. Course records of 2 bytes for 3 rows and then the 16384 bytes of the
    // chain go in there, ahead of the feeder masks. The checks on the masks and extra words show
    // that the reader moved past both by their sizes.
    const int masksAt = 436 + 34 + 16 + 13 * 12;
    Put32(withChain, 12, 2); // two bytes per course record
    withChain[23] = 1;
    QByteArray chain(16384, '\x42');
    withChain = withChain.left(masksAt) + QByteArray(2 * 3, '\x7E') + chain + withChain.mid(masksAt);
    data = tmp.Read(Bytes(withChain), kFileTypeTMP, 0);
    ASSERT_TRUE(data);
    EXPECT_EQ(samples::BlockBytes(*data->m_pMainBlock), chain);
    EXPECT_EQ(data->m_pFeederMasks[0], whole->m_pFeederMasks[0]);
    EXPECT_EQ(data->m_pExtra[1], whole->m_pExtra[1]);
}

TEST(TmpFile, WriterRefusesWhatTheHeaderCannotHold)
{
    CTMPDocX tmp;
    QByteArray out;
    EXPECT_FALSE(tmp.Write(out, nullptr, kFileTypeTMP, 0, nullptr));
    CBASEDATA empty;
    EXPECT_FALSE(tmp.Write(out, &empty, kFileTypeTMP, 0, nullptr));

    std::unique_ptr<CBASEDATA> data = samples::MakeFullPattern(4, 3, 6);
    data->m_nLoopCount = 0; // a table the header's 8-bit count cannot describe
    data->m_pLoopTable = AllocLoopTable(300);
    // The count has one byte in the header, where 300 would be stored as 44, so the writer has to
    // refuse instead of cutting it.
    data->m_nLoopCount = 300;
    EXPECT_FALSE(tmp.Write(out, data.get(), kFileTypeTMP, 0, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_DATA);

    data = samples::MakeFullPattern(4, 3, 6);
    data->FreeColumnMap();
    EXPECT_FALSE(tmp.Write(out, data.get(), kFileTypeTMP, 0, nullptr));
}

} // namespace

} // namespace TmpFile_test
