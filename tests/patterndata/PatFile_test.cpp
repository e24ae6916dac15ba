// PAT and COL files: the image layout by a hand-built image, round trips per machine type,
// loops, keys, checksums, the COL container and refused files.
#include "patterndata/PatFile.h"

#include "patterndata/DocHandlers.h"
#include "patterndata/FileTypes.h"
#include "platform/LastError.h"
#include "tests/patterndata/PatternSamples.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <cstring>
#include <vector>

namespace {

// The span only borrows the array's memory, so the array has to live until the call that takes the
// span returns. A temporary such as header.left(16895) does, since it is destroyed at the end of
// the full expression.
std::span<const BYTE> Bytes(const QByteArray& a)
{
    return {reinterpret_cast<const BYTE*>(a.constData()), static_cast<std::size_t>(a.size())};
}

// Gives the writer a repeatable key, so that a scrambled image does not change from run to run.
// Byte i is seed + 37 * i cut to eight bits: with seed 3, byte 1 is 40 and byte 7 is 262 - 256 =
// 6.
fileimage::KeyGenerator FixedKey(BYTE seed)
{
    return [seed](std::span<BYTE> key) {
        for (std::size_t i = 0; i < key.size(); ++i)
            key[i] = static_cast<BYTE>(seed + 37 * i);
    };
}

fileimage::KeyGenerator ZeroKey()
{
    return [](std::span<BYTE> key) { std::fill(key.begin(), key.end(), BYTE{0}); };
}

// The image with its scrambling removed.
QByteArray Plain(QByteArray image)
{
    // The key is not passed in because the image carries it at byte 16,844. The parameter is taken
    // by value, so the caller's scrambled image stays as it was and can still be read back
    // afterwards.
    UnscramblePatImage(std::span<BYTE>(reinterpret_cast<BYTE*>(image.data()), static_cast<std::size_t>(image.size())));
    return image;
}

using samples::Put16;
using samples::Put32;

// A 2 × 2 image for machine type 0 with an all-zero key, so that it is stored plainly.
QByteArray HandBuiltImage()
{
    // 16,896 bytes of chain and info blocks, two 16-bit row words and four 16-bit cell words make
    // 16,908. What is not set below stays zero, among it the chain block and the last cell.
    QByteArray image(16896 + 2 * 2 + 2 * 4, '\0');
    const int info = 16384;
    Put32(image, info + 0, 2);
    Put32(image, info + 4, 2);
    // The column map is stored as fifteen 32-bit entries. The first names column 1, the others
    // hold 0xFFFF for a missing column.
    Put32(image, info + 8, 1);
    for (int i = 1; i < 15; ++i)
        Put32(image, info + 8 + 4 * i, 0xFFFF);
    for (int i = 0; i < 8; ++i)
        image[info + 68 + i] = static_cast<char>(1 + i);
    image[info + 76] = 20;
    image[info + 77] = 10;
    // Rows are stored counting from 0 and read counting from 1, so the stored 0 and 1 come back as
    // 1 and 2. The count is stored unchanged.
    Put16(image, info + 78, 0); // loop 0: rows 1 to 2, twice
    Put16(image, info + 80, 1);
    Put16(image, info + 82, 2);
    // One heel colour step packed into 32 bits: main feeder from bit 0, in from bit 4, out from
    // bit 14, loops from bit 24. The four values differ so that a swapped field shows up.
    Put32(image, info + 198, 5u | (3u << 4) | (7u << 14) | (9u << 24));
    image[info + 262] = 4;
    Put16(image, info + 266, 0x1234);
    Put32(image, info + 298, 0xAABBCCDD);
    image[info + 448] = 'A';
    image[info + 449] = 'B';
    // The checksum is the plain sum of the first 456 bytes of the info block, so it has to be
    // computed after all the fields above are set.
    unsigned sum = 0;
    for (int i = 0; i < 456; ++i)
        sum += static_cast<BYTE>(image[info + i]);
    Put32(image, info + 456, sum);
    Put16(image, 16896, 2u | 4u | (3u << 4) | (1u << 8)); // rubber 2, PH-1, speed 3, blow
    // Cell 0 is 0x9605: colour 5 in bits 0 to 3, the 1F flag in bit 9, ringle 5 in bits 10 to 12
    // and rubber 2 in bits 14 and 15.
    Put16(image, 16900, 5u | (1u << 9) | (5u << 10) | (2u << 14));
    // Bit 13 alone marks a cell without colour. It needs its own bit because all sixteen values of
    // the colour field are colours.
    Put16(image, 16902, 1u << 13);
    // Bits 4 to 8 are the five flags 1C to 5C. The colour bits are 0, which is a real colour and
    // not the same as no colour.
    Put16(image, 16904, 0x1F0);
    return image;
}

// Both directions are compared with the same fixed bytes, so a mistake made alike in reader and
// writer cannot cancel out, as it could in the round trips below.
TEST(PatFile, HandBuiltImageReadsFieldByField)
{
    CPATDocX pat;
    const QByteArray image = HandBuiltImage();
    std::unique_ptr<CBASEDATA> data = pat.Read(Bytes(image), kFileTypePAT, 0);
    ASSERT_TRUE(data);
    EXPECT_EQ(data->m_nWidth, 2u);
    EXPECT_EQ(data->m_nHeight, 2u);
    EXPECT_EQ(data->m_bInfoChecksumOk, 1);
    // Six groups mean a map of 17 entries: 15 columns and two closing ones. The image holds just
    // the 15 columns; the reader adds 0 as entry 15 and 16 as entry 16.
    ASSERT_EQ(data->m_nColumnGroups, 6u);
    EXPECT_EQ(data->m_pColumnMap[0], 1);
    EXPECT_EQ(data->m_pColumnMap[14], 0xFFFF);
    EXPECT_EQ(data->m_pColumnMap[15], 0);
    EXPECT_EQ(data->m_pColumnMap[16], 16);
    ASSERT_EQ(data->m_nFeederMaskCount, 8);
    EXPECT_EQ(data->m_pFeederMasks[7], 8);
    EXPECT_EQ(data->m_nFeederLead, 20);
    EXPECT_EQ(data->m_nFeederOverlap, 10);
    // Heel feeder masks are stored for machine types with a byte plane, and type 0 has none.
    EXPECT_FALSE(data->m_pHeelFeederMasks);
    ASSERT_EQ(data->m_nLoopCount, 20u);
    EXPECT_EQ(data->m_pLoopTable[0].loopStart, 1);
    EXPECT_EQ(data->m_pLoopTable[0].loopEnd, 2);
    EXPECT_EQ(data->m_pLoopTable[0].loopCount, 2);
    EXPECT_EQ(data->m_pLoopTable[19].loopStart, 1); // unused entries repeat the last used rows
    EXPECT_EQ(data->m_pLoopTable[19].loopCount, 0);
    const HeelColorStep& step = data->m_heelColor[0].steps[0];
    EXPECT_EQ(step.mainFeeder, 5);
    EXPECT_EQ(step.in, 3);
    EXPECT_EQ(step.out, 7);
    EXPECT_EQ(step.loops, 9);
    EXPECT_EQ(data->m_heelColor[0].code, 4);
    EXPECT_EQ(data->m_tuckLoop[0][0][0], 0x1234);
    EXPECT_EQ(data->m_heelTerry[0], 0xAABBCCDDu);
    EXPECT_EQ(data->m_pszClientName, QStringLiteral("AB"));

    ASSERT_TRUE(data->m_pRows);
    const BYTE* row = data->m_pRows[0].value;
    EXPECT_EQ(row[kRowRubber], 2);
    EXPECT_EQ(row[kRowPH1], 1);
    EXPECT_EQ(row[kRowPH2], 0);
    EXPECT_EQ(row[kRowSpeed], 3);
    EXPECT_EQ(row[kRowBlow], 1);

    ASSERT_TRUE(data->m_pCells);
    const BYTE* c = data->m_pCells[0].value;
    EXPECT_EQ(c[kCellColour], 5);
    EXPECT_EQ(c[kCell1F], 1);
    EXPECT_EQ(c[kCellRingle], 5);
    EXPECT_EQ(c[kCellRubber], 2);
    EXPECT_EQ(data->m_pCells[1].value[kCellColour], kNoColour);
    for (int k : {kCell1C, kCell2C, kCell3C, kCell4C, kCell5C})
        EXPECT_EQ(data->m_pCells[2].value[k], 1) << k;
    EXPECT_EQ(data->m_pCells[2].value[kCellColour], 0);

    // Written back with an all-zero key, the pattern gives the same bytes.
    pat.SetKeyGenerator(ZeroKey());
    QByteArray out;
    // The values the reader filled in, such as the closing map entries and the repeated loop rows,
    // must turn back into the stored form here.
    ASSERT_TRUE(pat.Write(out, data.get(), kFileTypePAT, 0, nullptr));
    EXPECT_EQ(out, image);
}

// Read returns the full pattern even when the sum is wrong, so a caller that cares has to look at
// m_bInfoChecksumOk itself.
TEST(PatFile, WrongInfoChecksumIsReportedAndThePatternStillRead)
{
    CPATDocX pat;
    QByteArray image = HandBuiltImage();
    image[16384 + 456] = static_cast<char>(image[16384 + 456] + 1);
    std::unique_ptr<CBASEDATA> data = pat.Read(Bytes(image), kFileTypePAT, 0);
    ASSERT_TRUE(data);
    EXPECT_EQ(data->m_bInfoChecksumOk, 0);
    EXPECT_EQ(data->m_nWidth, 2u);
    EXPECT_EQ(data->m_pCells[0].value[kCellColour], 5);

    // The chain block's checksum is not checked on reading.
    image = HandBuiltImage();
    // Byte 100 lies in the chain block, outside the 456 bytes that the info checksum covers, so
    // that flag stays set.
    image[100] = 1;
    data = pat.Read(Bytes(image), kFileTypePAT, 0);
    ASSERT_TRUE(data);
    EXPECT_EQ(data->m_bInfoChecksumOk, 1);
}

// Declared ahead so that GoogleTest finds this PrintTo by argument-dependent lookup. Without it a
// failing parameter would be printed as raw bytes instead of its machine type.
struct RoundTripCase;
void PrintTo(const RoundTripCase& c, std::ostream* os);

// What a machine type stores: bit widths per cell and row byte (0: not stored), the cell byte
// that holds the marker index, whether bit 5 stands for colour 15.
struct RoundTripCase
{
    int machineType;
    std::vector<int> cellBits; // c0 .. c13; c0 is the colour
    std::vector<int> rowBits;  // bytes 0 .. 16
    // With -1 the comparison with the cell byte index never matches, so no byte is treated as a
    // marker.
    int markerByte = -1;
    bool colour15InBit5 = false;
};

// The widths add up to 15 bits. With the separate no-colour bit they fill the 16-bit cell word
// exactly: 4 + 3 + 2 + 6 * 1 + 1.
const std::vector<int> kPlainCells = {4, 3, 2, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0};
const std::vector<int> kPlainRows = {2, 2, 1, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};

// Works on a copy of the table, so a case states just how it differs from the plain layout. An
// index in changes has to lie within the table, as operator[] does not check it.
std::vector<int> With(std::vector<int> v, std::initializer_list<std::pair<int, int>> changes)
{
    for (auto [index, bits] : changes)
        v[static_cast<std::size_t>(index)] = bits;
    return v;
}

void PrintTo(const RoundTripCase& c, std::ostream* os)
{
    *os << "machine type " << c.machineType;
}

class PatRoundTrip : public testing::TestWithParam<RoundTripCase>
{
};

// The expected cells and rows are derived from the widths in the case, so a new machine type is
// covered by adding a RoundTripCase. Its widths must match what reader and writer store, or the
// comparison stops at the first differing byte.
TEST_P(PatRoundTrip, EveryStoredFieldSurvivesAndTheRestComesBackZero)
{
    const RoundTripCase& tc = GetParam();
    // The marker's cell byte is stored in one bit, so the reader has to supply the index from
    // m_nMarkerIndex. 51 does not fit in one bit and cannot come back by accident.
    const BYTE marker = 51;
    std::unique_ptr<CBASEDATA> source = samples::MakeFullPattern(9, 11, static_cast<DWORD>(GetColorGroupCount(tc.machineType)));
    ASSERT_TRUE(source);
    // Cells within what the type stores, so that they come back exactly; bytes not stored keep
    // their values and must come back 0.
    std::vector<PatternCell> expected(99);
    for (std::size_t i = 0; i < 99; ++i) {
        BYTE* c = source->m_pCells[i].value;
        // Cells 3, 10, 17 and so on get no colour; the others are cut to 0 to 15, the range of the
        // four colour bits.
        c[kCellColour] = (i % 7 == 3) ? kNoColour : static_cast<BYTE>(c[kCellColour] % 16);
        for (int k = 0; k < 14; ++k) {
            BYTE& e = expected[i].value[k];
            // The marker is tested before the width, because its byte has a nonzero width too and
            // would otherwise be masked. The colour is kept out of the masking so that kNoColour
            // survives. A 3-bit field is masked with (1 << 3) - 1 = 7.
            const int bits = tc.cellBits[static_cast<std::size_t>(k)];
            if (k == tc.markerByte)
                c[k] = e = (c[k] & 1) ? marker : 0;
            else if (bits > 0 && k != kCellColour)
                c[k] = e = static_cast<BYTE>(c[k] & ((1 << bits) - 1));
            else
                e = (k == kCellColour) ? c[k] : 0;
        }
        // Bit 5 follows the colour for such a type, so 2C comes back as 1 for colour 15 whatever
        // the source held. This has to come after the loop, which set the expected byte to 0.
        if (tc.colour15InBit5)
            expected[i].value[kCell2C] = c[kCellColour] == 15 ? 1 : 0;
    }
    for (DWORD r = 0; r < 11; ++r)
        for (int k = 0; k < 17; ++k) {
            const int bits = tc.rowBits[static_cast<std::size_t>(k)];
            // Fields of width 0 keep their full value in the source, so that the 0 expected after
            // reading shows they were dropped.
            source->m_pRows[r].value[k] = static_cast<BYTE>(source->m_pRows[r].value[k] & (bits ? (1 << bits) - 1 : 0xFF));
        }

    CPATDocX pat;
    pat.m_nMarkerIndex = marker;
    pat.SetKeyGenerator(FixedKey(3));
    QByteArray image;
    ASSERT_TRUE(pat.Write(image, source.get(), kFileTypePAT, tc.machineType, nullptr));
    // For type 0 this is 16,896 + 2 * 11 + 2 * 99 = 17,116 bytes.
    EXPECT_EQ(static_cast<std::uint64_t>(image.size()), PatImageBytes(9, 11, tc.machineType));
    std::unique_ptr<CBASEDATA> back = pat.Read(Bytes(image), kFileTypePAT, tc.machineType);
    ASSERT_TRUE(back);

    EXPECT_EQ(back->m_bInfoChecksumOk, 1);
    ASSERT_TRUE(back->m_pCells);
    for (std::size_t i = 0; i < 99; ++i)
        for (int k = 0; k < 14; ++k)
            ASSERT_EQ(back->m_pCells[i].value[k], expected[i].value[k]) << "cell " << i << " byte " << k;
    ASSERT_TRUE(back->m_pRows);
    for (DWORD r = 0; r < 11; ++r)
        for (int k = 0; k < 17; ++k) {
            const BYTE want = tc.rowBits[static_cast<std::size_t>(k)] ? source->m_pRows[r].value[k] : 0;
            ASSERT_EQ(back->m_pRows[r].value[k], want) << "row " << r << " byte " << k;
        }

    // The chain block, with the checksum the writer stored in the pattern's own block too.
    EXPECT_EQ(PatternMainBlockChecksum(source->m_pMainBlock.get()),
              [&] { std::int32_t v; std::memcpy(&v, reinterpret_cast<const BYTE*>(source->m_pMainBlock.get()) + 16368, 4); return v; }());
    EXPECT_EQ(samples::BlockBytes(*back->m_pMainBlock), samples::BlockBytes(*source->m_pMainBlock));

    const DWORD mapCount = ColumnMapEntryCount(back->m_nColumnGroups);
    ASSERT_EQ(back->m_nColumnGroups, source->m_nColumnGroups);
    for (DWORD i = 0; i < mapCount; ++i) {
        // The image has room for 15 map entries. With 7 groups the map has 20: entries 0 to 14
        // come from the source, 15 to 18 are 0, and entry 19 is the fixed 16.
        const WORD want = i == mapCount - 1 ? 16 : (i < 15 && i < mapCount - 2) ? source->m_pColumnMap[i] : 0;
        EXPECT_EQ(back->m_pColumnMap[i], want) << i;
    }
    ASSERT_EQ(back->m_nFeederMaskCount, 8);
    EXPECT_EQ(0, std::memcmp(back->m_pFeederMasks.get(), source->m_pFeederMasks.get(), 8));
    EXPECT_EQ(back->m_nFeederLead, source->m_nFeederLead);
    EXPECT_EQ(back->m_nFeederOverlap, source->m_nFeederOverlap);
    if (PatHasBytePlane(tc.machineType)) {
        ASSERT_EQ(back->m_nHeelFeederMaskCount, 8);
        EXPECT_EQ(0, std::memcmp(back->m_pHeelFeederMasks.get(), source->m_pHeelFeederMasks.get(), 8));
    } else {
        EXPECT_FALSE(back->m_pHeelFeederMasks);
    }
    ASSERT_EQ(back->m_nLoopCount, 20u);
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(back->m_pLoopTable[i].loopStart, source->m_pLoopTable[i].loopStart) << i;
        EXPECT_EQ(back->m_pLoopTable[i].loopEnd, source->m_pLoopTable[i].loopEnd) << i;
        EXPECT_EQ(back->m_pLoopTable[i].loopCount, source->m_pLoopTable[i].loopCount) << i;
    }
    EXPECT_EQ(0, std::memcmp(back->m_heelColor, source->m_heelColor, sizeof(back->m_heelColor)));
    EXPECT_EQ(0, std::memcmp(back->m_tuckLoop, source->m_tuckLoop, sizeof(back->m_tuckLoop)));
    EXPECT_EQ(0, std::memcmp(back->m_heelTerry, source->m_heelTerry, sizeof(back->m_heelTerry)));
    EXPECT_EQ(back->m_pszClientName, source->m_pszClientName);
    // The plane flags are kept on the handler and not in the pattern, so they have to be read
    // before the handler is used for another machine type.
    EXPECT_EQ(pat.m_bBitPlane, PatHasBitPlane(tc.machineType) ? 1 : 0);
    EXPECT_EQ(pat.m_bBytePlane, PatHasBytePlane(tc.machineType) ? 1 : 0);
}

// Types 30, 48 and 52 need more than 16 bits a cell, so the cell word alone cannot hold them; for
// type 48 it is 4 + 2 + 2 + 6 + 1 + 1 + 4 + 1, plus the no-colour bit, 22 in all. Type 16 stores
// no row field, so all its row bytes must come back 0. The lambda gives names such as Type48;
// GoogleTest requires them to be unique and without punctuation.
INSTANTIATE_TEST_SUITE_P(
    MachineTypes, PatRoundTrip,
    testing::Values(
        RoundTripCase{0, kPlainCells, kPlainRows},
        RoundTripCase{4, kPlainCells, With(kPlainRows, {{kRowFeed2, 2}})},
        RoundTripCase{14, kPlainCells, With(kPlainRows, {{kRowFeed2, 3}})},
        RoundTripCase{16, kPlainCells, std::vector<int>(17, 0)},
        RoundTripCase{22, kPlainCells, kPlainRows, kCell1F},
        RoundTripCase{8, With(kPlainCells, {{kCell2C, 0}}), kPlainRows, kCell1C, true},
        RoundTripCase{30, With(kPlainCells, {{kCellHeelPattern, 1}}), With(kPlainRows, {{kRowFeed2, 2}})},
        RoundTripCase{48, With(kPlainCells, {{kCellRingle, 2}, {kCellHeelPattern, 1}, {kCellSinker, 1}, {kCellWgColor, 4}, {kCellPing, 1}}), kPlainRows},
        RoundTripCase{52, With(kPlainCells, {{kCellSinker, 1}, {kCellWgColor, 4}, {kCellPing, 1}}), With(kPlainRows, {{kRowFeed2, 2}})}),
    [](const testing::TestParamInfo<RoundTripCase>& info) { return "Type" + std::to_string(info.param.machineType); });

// The stored words and the table read back are checked separately, because the reader changes
// entries: it shifts rows to count from 1, fills unused ones and clamps.
TEST(PatFile, LoopTableIsWrittenAndReadAsStored)
{
    CPATDocX pat;
    pat.SetKeyGenerator(FixedKey(9));
    std::unique_ptr<CBASEDATA> data = samples::MakeFullPattern(4, 400, 6);
    data->m_pLoopTable[0] = MainLoopEntry{0, 0, 0};  // an empty first loop stands for the whole pattern
    data->m_pLoopTable[1] = MainLoopEntry{5, 9, 2};
    data->m_pLoopTable[2] = MainLoopEntry{0, 0, 0};  // unused: repeats the rows of the one before
    data->m_pLoopTable[3] = MainLoopEntry{7, 999, 3}; // beyond the pattern: clamped on reading
    QByteArray image;
    ASSERT_TRUE(pat.Write(image, data.get(), kFileTypePAT, 0, nullptr));
    const QByteArray plain = Plain(image);
    // The casts to BYTE keep a byte of 0x80 or more from turning negative where char is signed.
    // The stored 399 is such a case: 0x018F has the low byte 0x8F.
    auto word = [&](int at) { return static_cast<int>(static_cast<BYTE>(plain[at]) | (static_cast<BYTE>(plain[at + 1]) << 8)); };
    EXPECT_EQ(word(16384 + 78), 0);
    EXPECT_EQ(word(16384 + 80), 399);
    // The loop for the whole pattern gets the height as its count, so it comes back as 1, 400, 400
    // and not as the empty entry that went in.
    EXPECT_EQ(word(16384 + 82), 400);
    // An entry takes three 16-bit words, so entry 2 starts at 78 + 2 * 6 = 90 and has its count at
    // 94.
    EXPECT_EQ(word(16384 + 90), 0); // entry 2 left zero
    EXPECT_EQ(word(16384 + 94), 0);

    std::unique_ptr<CBASEDATA> back = pat.Read(Bytes(image), kFileTypePAT, 0);
    ASSERT_TRUE(back);
    const MainLoopEntry* t = back->m_pLoopTable.get();
    EXPECT_EQ((std::vector<int>{t[0].loopStart, t[0].loopEnd, t[0].loopCount}), (std::vector<int>{1, 400, 400}));
    EXPECT_EQ((std::vector<int>{t[1].loopStart, t[1].loopEnd, t[1].loopCount}), (std::vector<int>{5, 9, 2}));
    // The rows are copied from entry 1, but the count of 0 still tells that the entry is unused.
    EXPECT_EQ((std::vector<int>{t[2].loopStart, t[2].loopEnd, t[2].loopCount}), (std::vector<int>{5, 9, 0}));
    EXPECT_EQ((std::vector<int>{t[3].loopStart, t[3].loopEnd, t[3].loopCount}), (std::vector<int>{7, 400, 3}));
}

TEST(PatFile, SavesWithDifferentKeysDifferAndReadBackTheSame)
{
    std::unique_ptr<CBASEDATA> data = samples::MakeFullPattern(16, 20, 6);
    CPATDocX pat;
    QByteArray first;
    QByteArray second;
    pat.SetKeyGenerator(FixedKey(1));
    ASSERT_TRUE(pat.Write(first, data.get(), kFileTypePAT, 30, nullptr));
    pat.SetKeyGenerator(FixedKey(2));
    ASSERT_TRUE(pat.Write(second, data.get(), kFileTypePAT, 30, nullptr));
    EXPECT_NE(first, second);
    // The key is stored plainly at 16,844.
    EXPECT_EQ(static_cast<BYTE>(first[16844 + 1]), 1 + 37);
    EXPECT_EQ(static_cast<BYTE>(second[16844 + 1]), 2 + 37);

    // Read back, both give the same pattern: written again with one key, the same bytes.
    std::unique_ptr<CBASEDATA> a = pat.Read(Bytes(first), kFileTypePAT, 30);
    std::unique_ptr<CBASEDATA> b = pat.Read(Bytes(second), kFileTypePAT, 30);
    ASSERT_TRUE(a && b);
    pat.SetKeyGenerator(ZeroKey());
    QByteArray ca;
    QByteArray cb;
    ASSERT_TRUE(pat.Write(ca, a.get(), kFileTypePAT, 30, nullptr));
    ASSERT_TRUE(pat.Write(cb, b.get(), kFileTypePAT, 30, nullptr));
    EXPECT_EQ(ca, cb);
    // Comparing with the first save as well catches a loss on reading that would damage a and b
    // alike.
    const QByteArray plainFirst = Plain(first);
    ASSERT_EQ(plainFirst.size(), ca.size());
    for (qsizetype i = 0; i < ca.size(); ++i)
        if (i < 16844 || i >= 16896) { // the key area holds the key, not pattern data
            ASSERT_EQ(plainFirst[i], ca[i]) << "byte " << i;
        }

    // The standard generator works too.
    pat.SetKeyGenerator({});
    QByteArray timed;
    ASSERT_TRUE(pat.Write(timed, data.get(), kFileTypePAT, 30, nullptr));
    // An empty generator makes the handler use a key the test does not know, so the comparison
    // ends where the key area starts.
    EXPECT_EQ(Plain(timed).mid(0, 16844), Plain(first).mid(0, 16844));
}

TEST(PatFile, ShortAndHostileImagesAreRefused)
{
    CPATDocX pat;
    const QByteArray header = HandBuiltImage().left(16896);
    EXPECT_FALSE(pat.Read(Bytes(header.left(16895)), kFileTypePAT, 0));
    // The error code has to be read straight after the refused call, before another call can
    // change it.
    EXPECT_EQ(GetLastError(), ERROR_BAD_FORMAT);

    // Only the two blocks: width and height, no rows, no cells.
    std::unique_ptr<CBASEDATA> bare = pat.Read(Bytes(header), kFileTypePAT, 0);
    ASSERT_TRUE(bare);
    EXPECT_EQ(bare->m_nWidth, 2u);
    EXPECT_EQ(bare->m_nHeight, 2u);
    EXPECT_FALSE(bare->m_pRows);
    EXPECT_FALSE(bare->m_pCells);

    // Sizes beyond the pattern limits, or more than the file can hold.
    struct Hostile { unsigned width; unsigned height; int extra; };
    // The sizes fail for different reasons. In 32 bits 2 * 0x80000001 wraps to 2 and would look
    // like a tiny pattern. 513 is one over the width limit. 512 by 65535 is within the limits, as
    // the header-only case below shows, but needs far more than 20,000 bytes, and 65535 rows alone
    // take 131,070.
    for (const Hostile& h : {Hostile{0xFFFFFFFFu, 2, 100}, Hostile{2, 0x80000001u, 100}, Hostile{513, 1, 100},
                             Hostile{512, 65535, 20000}, Hostile{1, 65535, 1}}) {
        QByteArray image = header + QByteArray(h.extra, '\x11');
        // The info checksum is not updated. A wrong sum alone does not refuse an image, so the
        // refusal comes from the sizes.
        Put32(image, 16384, h.width);
        Put32(image, 16388, h.height);
        EXPECT_FALSE(pat.Read(Bytes(image), kFileTypePAT, 30)) << h.width << " x " << h.height;
    }
    // A huge pattern in a file with only its two blocks is still just a header.
    QByteArray big = header;
    Put32(big, 16384, 512);
    Put32(big, 16388, 65535);
    bare = pat.Read(Bytes(big), kFileTypePAT, 0);
    ASSERT_TRUE(bare);
    EXPECT_EQ(bare->m_nHeight, 65535u);
    EXPECT_FALSE(bare->m_pCells);

    // A file cut short inside its cells keeps what it holds; the rest reads as 0.
    std::unique_ptr<CBASEDATA> data = samples::MakeFullPattern(8, 8, 6);
    for (std::size_t i = 0; i < 64; ++i)
        data->m_pCells[i].value[kCellColour] = 7;
    pat.SetKeyGenerator(FixedKey(5));
    QByteArray image;
    ASSERT_TRUE(pat.Write(image, data.get(), kFileTypePAT, 0, nullptr));
    // Ten bytes are five cell words, so cells 59 to 63 are lost and 58 is the last one present.
    // Lost cells read as colour 0, not as kNoColour.
    std::unique_ptr<CBASEDATA> cut = pat.Read(Bytes(image.left(image.size() - 10)), kFileTypePAT, 0);
    ASSERT_TRUE(cut);
    EXPECT_EQ(cut->m_pCells[58].value[kCellColour], 7);
    EXPECT_EQ(cut->m_pCells[59].value[kCellColour], 0);

    // The type passed by the caller decides, not the bytes: an image accepted as PAT is refused
    // under another type.
    EXPECT_FALSE(pat.Read(Bytes(image), kFileTypeDAP, 0));
    EXPECT_FALSE(pat.Read(Bytes(image), kFileTypeTMP, 0));
}

TEST(PatFile, ColIsReadThroughItsContainer)
{
    RegisterDocHandlers();
    CBaseDocX* handler = FindDocHandler(kFileTypeCOL);
    ASSERT_EQ(handler, PatDocHandler());
    // This is the registered handler itself and not a local one, so the generator stays set after
    // the test.
    PatDocHandler()->SetKeyGenerator(FixedKey(4));
    std::unique_ptr<CBASEDATA> data = samples::MakeFullPattern(30, 40, 6);
    QByteArray image;
    // Written as PAT and wrapped by the samples helper, since the handler refuses to write COL.
    ASSERT_TRUE(handler->Write(image, data.get(), kFileTypePAT, 0, nullptr));

    QTemporaryDir dir;
    const QString path = dir.filePath("a.col");
    ASSERT_TRUE(testsupport::WriteAll(path, samples::WrapInCol(image, static_cast<std::uint32_t>(image.size()))));
    std::unique_ptr<CBASEDATA> col = ReadPatternFile(path, handler, 0);
    std::unique_ptr<CBASEDATA> pat = handler->Read(Bytes(image), kFileTypePAT, 0);
    ASSERT_TRUE(col && pat);
    ASSERT_TRUE(col->m_pCells);
    EXPECT_EQ(0, std::memcmp(col->m_pCells.get(), pat->m_pCells.get(), 30 * 40 * sizeof(PatternCell)));
    EXPECT_EQ(col->m_pszClientName, data->m_pszClientName);

    // The length field says more than the container holds: the bytes there are parsed.
    const QByteArray part = image.left(17000);
    std::unique_ptr<CBASEDATA> shortCol = handler->Read(Bytes(samples::WrapInCol(part, 20000)), kFileTypeCOL, 0);
    std::unique_ptr<CBASEDATA> shortPat = handler->Read(Bytes(part), kFileTypePAT, 0);
    ASSERT_TRUE(shortCol && shortPat);
    ASSERT_TRUE(shortCol->m_pRows);
    EXPECT_EQ(0, std::memcmp(shortCol->m_pRows.get(), shortPat->m_pRows.get(), 40 * sizeof(PatternRow)));
    EXPECT_TRUE(handler->Read(Bytes(samples::WrapInCol(image, 0xFFFFFFFFu)), kFileTypeCOL, 0));
    // A length shorter than the blocks, and a container too short to hold the length.
    EXPECT_FALSE(handler->Read(Bytes(samples::WrapInCol(image, 16000)), kFileTypeCOL, 0));
    // The length field takes bytes 4 to 7, so 7 bytes are one too few.
    EXPECT_FALSE(handler->Read(Bytes(QByteArray(7, '\0')), kFileTypeCOL, 0));
    EXPECT_FALSE(handler->Read(Bytes(image), kFileTypeCOL, 0)); // a PAT image is not a container
}

TEST(PatFile, ColIsNeverWrittenAndTheCallerIsTold)
{
    CPATDocX pat;
    std::unique_ptr<CBASEDATA> data = samples::MakeFullPattern(4, 4, 6);
    QByteArray out;
    DocWriteReport report;
    EXPECT_FALSE(pat.Write(out, data.get(), kFileTypeCOL, 0, &report));
    EXPECT_EQ(GetLastError(), ERROR_NOT_SUPPORTED);
    EXPECT_FALSE(report.error.isEmpty());

    QTemporaryDir dir;
    const QString path = dir.filePath("old.col");
    ASSERT_TRUE(testsupport::WriteAll(path, "container"));
    DocWriteReport fileReport;
    // The refusal has to come before the target is replaced, so that the old file survives a
    // failed save.
    EXPECT_FALSE(WritePatternFile(path, &pat, data.get(), 0, &fileReport));
    EXPECT_EQ(testsupport::ReadAll(path), QByteArray("container"));
    EXPECT_FALSE(fileReport.error.isEmpty());

    // No pattern, no chain block, another type.
    EXPECT_FALSE(pat.Write(out, nullptr, kFileTypePAT, 0, nullptr));
    EXPECT_FALSE(pat.Write(out, data.get(), kFileTypeTMP, 0, nullptr));
    // Done last because it takes the chain block out of the pattern; the refusals above must fail
    // for their own reasons.
    data->FreeMainBlock();
    EXPECT_FALSE(pat.Write(out, data.get(), kFileTypePAT, 0, nullptr));
}

TEST(PatFile, ColoursACellWordCannotHoldAreReported)
{
    CPATDocX pat;
    pat.SetKeyGenerator(FixedKey(6));
    std::unique_ptr<CBASEDATA> data = samples::MakeFullPattern(3, 2, 7);
    // Cells 0 to 2 get 16, 17 and 18, which need a fifth bit. Cell 3 has no colour and cells 4 and
    // 5 have 15, the highest that fits, so these must not be counted.
    for (std::size_t i = 0; i < 6; ++i)
        data->m_pCells[i].value[kCellColour] = static_cast<BYTE>(i < 3 ? 16 + i : (i == 3 ? kNoColour : 15));
    QByteArray out;
    DocWriteReport report;
    ASSERT_TRUE(pat.Write(out, data.get(), kFileTypePAT, 48, &report));
    // One warning covers the three cells together. Write still succeeds, so a caller has to look
    // at the report to learn that colours were cut, here 18 to 18 & 15 = 2.
    ASSERT_EQ(report.warnings.size(), 1);
    EXPECT_TRUE(report.warnings[0].contains('3')) << report.warnings[0].toStdString();
    // The format is kept: the low four bits are stored.
    std::unique_ptr<CBASEDATA> back = pat.Read(Bytes(out), kFileTypePAT, 48);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->m_pCells[0].value[kCellColour], 0);
    EXPECT_EQ(back->m_pCells[2].value[kCellColour], 2);
    EXPECT_EQ(back->m_pCells[3].value[kCellColour], kNoColour);

    // Colours within the format: no warning.
    data->m_pCells[0].value[kCellColour] = 1;
    data->m_pCells[1].value[kCellColour] = 1;
    data->m_pCells[2].value[kCellColour] = 1;
    DocWriteReport quiet;
    ASSERT_TRUE(pat.Write(out, data.get(), kFileTypePAT, 48, &quiet));
    EXPECT_TRUE(quiet.warnings.isEmpty());
}

TEST(PatFile, ColumnMapAndChainSections)
{
    CPATDocX pat;
    EXPECT_EQ(pat.m_nDefaultFeederMask, 129u);
    EXPECT_FALSE(pat.m_pColumnMap);
    pat.InitColumnMap(48);
    // Seven groups give 18 columns, numbered from 1, and the closing 0 and 16.
    ASSERT_EQ(pat.m_nColumnMapCount, 20u);
    EXPECT_EQ(pat.m_pColumnMap[0], 1);
    EXPECT_EQ(pat.m_pColumnMap[17], 18);
    EXPECT_EQ(pat.m_pColumnMap[18], 0);
    EXPECT_EQ(pat.m_pColumnMap[19], 16);
    pat.InitColumnMap(0);
    // A second call replaces the map: six groups, 15 + 2 entries.
    EXPECT_EQ(pat.m_nColumnMapCount, 17u);
    WORD flags[kChainSectionCount] = {};
    pat.GetChainSectionFlags(flags, kChainSectionCount);
    for (WORD f : flags)
        EXPECT_EQ(f, kChainSectionSupplied);
}

TEST(PatFile, MissingMasksTakeTheHandlerDefaults)
{
    CPATDocX pat;
    pat.SetKeyGenerator(ZeroKey());
    std::unique_ptr<CBASEDATA> data = samples::MakeFullPattern(2, 2, 7);
    data->FreeFeederMasks();
    data->FreeHeelFeederMasks();
    data->FreeColumnMap();
    QByteArray out;
    ASSERT_TRUE(pat.Write(out, data.get(), kFileTypePAT, 52, nullptr));
    // The last of the eight feeder masks takes the value of m_nDefaultFeederMask.
    EXPECT_EQ(static_cast<BYTE>(out[16384 + 68 + 7]), 129);
    EXPECT_EQ(static_cast<BYTE>(out[16384 + 314]), 129);
    EXPECT_EQ(static_cast<BYTE>(out[16384 + 8]), 0xFF); // no map: every column missing
    // The entry is 32 bits wide but holds the 16-bit 0xFFFF, so its upper bytes stay 0.
    EXPECT_EQ(static_cast<BYTE>(out[16384 + 10]), 0);
}

} // namespace
