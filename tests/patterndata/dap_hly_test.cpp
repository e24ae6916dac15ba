// The DAP, DAT, DAQ, HLY and HMY handlers: round trips, the stored layout of the fields the
// machines read, the DAQ CRC and the header bytes that HLY and HMY carry with the pattern.
#include "chain/ChainBlock.h"
#include "patterndata/DapDoc.h"
#include "patterndata/FileTypes.h"
#include "patterndata/HlyDoc.h"
#include "patterndata/PatFile.h"
#include "machines/MachineTables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <random>
#include <vector>

// Kept apart from the other test files built into the same translation unit.
namespace dap_hly_test {

namespace {

using Bytes = std::vector<BYTE>;

// The span borrows the array's storage. Calls such as Span(WriteOrFail(...)) wrap a temporary that
// lives until the end of the full expression, so the pattern a reader returns must not point into
// the file.
std::span<const BYTE> Span(const QByteArray& a)
{
    return {reinterpret_cast<const BYTE*>(a.constData()), static_cast<std::size_t>(a.size())};
}

// Reads a 16-bit value stored low byte first: the bytes 0x90 0x01 give 0x0190 = 400. The casts to
// BYTE come before the shift because char may be signed, and a byte such as 0xFF would otherwise
// set the upper bits too.
WORD Word(const QByteArray& a, int at)
{
    return static_cast<WORD>(static_cast<BYTE>(a[at]) | (static_cast<BYTE>(a[at + 1]) << 8));
}

// The counterpart of Word: 0x01FF is stored as 0xFF at the offset and 0x01 after it. Both bytes
// must already lie inside the array.
void PutWordAt(QByteArray& a, int at, WORD v)
{
    a[at] = static_cast<char>(v & 0xFF);
    a[at + 1] = static_cast<char>(v >> 8);
}

// A new pattern as the editor makes one: every part allocated, the map numbered 0, 1, 2, …,
// loop entry 0 over the whole pattern.
std::unique_ptr<CBASEDATA> NewPattern(DWORD width, DWORD height, DWORD groups = 6)
{
    auto data = std::make_unique<CBASEDATA>();
    EXPECT_TRUE(data->Create(PatternSizeRecord{width, height, groups, 256, 8, 8, 20}));
    for (DWORD k = 0; k < ColumnMapEntryCount(groups); ++k)
        data->m_pColumnMap[k] = static_cast<WORD>(k);
    // Loop rows count from 1 and the end row belongs to the loop, so {1, height, height} spans the
    // whole pattern. The casts mean heights beyond 65535 do not fit an entry.
    data->m_pLoopTable[0] = MainLoopEntry{1, static_cast<WORD>(height), static_cast<WORD>(height)};
    // The masks run 0x11, 0x22 up to 0x88, each one different, so a swapped or shifted mask shows
    // in a comparison. The eighth has no place in the seven masks the DAP and DAQ readers return.
    for (int k = 0; k < 8; ++k)
        data->m_pFeederMasks[k] = static_cast<BYTE>(0x11 * (k + 1));
    data->m_nFeederLead = 25;
    data->m_nFeederOverlap = 7;
    return data;
}

// EXPECT rather than ASSERT, because ASSERT cannot be used in a function that returns a value. A
// refused write is recorded as a failure, and the caller goes on with whatever the array then
// holds.
QByteArray WriteOrFail(CBaseDocX& handler, const CBASEDATA& data, int fileType, int machineType = -1)
{
    QByteArray out;
    EXPECT_TRUE(handler.Write(out, &data, fileType, machineType, nullptr));
    return out;
}

// A zero key makes the scrambled body equal the plain one.
void ZeroKey(std::span<BYTE> key)
{
    std::fill(key.begin(), key.end(), BYTE{0});
}

// ---------------------------------------------------------------------------------------------
// Round trips: each format gets cells and courses that use every value it can hold.

using CellFill = std::function<void(std::mt19937&, PatternCell&, PatternRow&)>;

// Gives a value from 0 to n - 1; n must be above 0. It takes the remainder of the raw generator
// output instead of a standard distribution, whose results differ between library implementations,
// so a seed gives the same pattern on every platform.
int Pick(std::mt19937& rng, int n)
{
    return static_cast<int>(rng() % static_cast<unsigned>(n));
}

// Draws from one value more than there are colours and turns the extra one into the empty marker:
// with 15 colours, 0 to 14 are colours and 15 becomes kNoColour.
BYTE ColourOrNone(std::mt19937& rng, int colours)
{
    const int v = Pick(rng, colours + 1);
    return v == colours ? kNoColour : static_cast<BYTE>(v);
}

// The course values that the DAP, DAQ and HLY fills share: four flags of 0 or 1 and a speed from 0
// to 3. The order of the draws matters, since a changed order gives other patterns for the same
// seed.
void CommonRow(std::mt19937& rng, PatternRow& row)
{
    row.value[kRowRubber] = static_cast<BYTE>(Pick(rng, 2));
    row.value[kRowBlow] = static_cast<BYTE>(Pick(rng, 2));
    row.value[kRowPH1] = static_cast<BYTE>(Pick(rng, 2));
    row.value[kRowPH2] = static_cast<BYTE>(Pick(rng, 2));
    row.value[kRowSpeed] = static_cast<BYTE>(Pick(rng, 4));
}

// Stays within what DAP brings back unchanged: colour 15 would return as no colour, and a rubber
// value of 2 or 3 would return as 1. The layers 1F and 1C to 5C stay zero because a DAP file does
// not hold them.
void FillDap(std::mt19937& rng, PatternCell& c, PatternRow& row)
{
    c.value[kCellColour] = ColourOrNone(rng, 15); // 0..14 or none
    c.value[kCellRingle] = static_cast<BYTE>(Pick(rng, 8));
    c.value[kCellRubber] = static_cast<BYTE>(Pick(rng, 2));
    CommonRow(rng, row);
}

// DAQ takes more than DAP: rubber from 0 to 3, the layers 1F and 1C to 5C, and the feed-2 and air
// door columns of the course. The colour is drawn first because the range for 1F depends on it.
void FillDaq(std::mt19937& rng, PatternCell& c, PatternRow& row)
{
    c.value[kCellColour] = ColourOrNone(rng, 15);
    c.value[kCellRingle] = static_cast<BYTE>(Pick(rng, 8));
    c.value[kCellRubber] = static_cast<BYTE>(Pick(rng, 4));
    // c3 survives only beside a colour other than 0 and none.
    const BYTE colour = c.value[kCellColour];
    c.value[kCell1F] = (colour != 0 && colour != kNoColour) ? static_cast<BYTE>(Pick(rng, 2)) : BYTE{0};
    // Relies on the bytes from kCell1C to kCell5C lying next to each other in the cell.
    for (int b = kCell1C; b <= kCell5C; ++b)
        c.value[b] = static_cast<BYTE>(Pick(rng, 2));
    CommonRow(rng, row);
    row.value[kRowFeed2] = static_cast<BYTE>(Pick(rng, 4));
    row.value[kRowAirDoor] = static_cast<BYTE>(Pick(rng, 2));
}

// Adds the course bytes 4 and 7 to 14 to the common ones. Feed-2 and air door are not set by name,
// since HLY and HMY lose them and report that.
void HlyRow(std::mt19937& rng, PatternRow& row)
{
    CommonRow(rng, row);
    row.value[4] = static_cast<BYTE>(Pick(rng, 2));
    for (int b = 7; b <= 14; ++b)
        row.value[b] = static_cast<BYTE>(Pick(rng, 2));
}

// The colour count follows the group count, 3g - 2: 16 for six groups and 19 for seven, with
// colour 0 counted. Rubber is limited to 0 and 1, as the higher values would be saved as 1.
void FillHly(int colours, std::mt19937& rng, PatternCell& c, PatternRow& row)
{
    c.value[kCellColour] = ColourOrNone(rng, colours);
    for (int b : {kCellRubber, kCell1F, kCell1C, kCell2C, kCell3C, kCell4C, kCell5C, kCellHeelPattern, kCellSinker})
        c.value[b] = static_cast<BYTE>(Pick(rng, 2));
    HlyRow(rng, row);
}

// HMY takes what seven-group HLY takes and the byte kCellReserved on top, so it reuses that fill
// and adds one draw after it.
void FillHmy(std::mt19937& rng, PatternCell& c, PatternRow& row)
{
    FillHly(19, rng, c, row); // 7 groups: colours 0..18
    c.value[kCellReserved] = static_cast<BYTE>(Pick(rng, 2));
}

// One format under test. The factory gives each run a fresh handler, so nothing carries over from
// another case. The two flags say which side data comes back: HLY and HMY keep the name but not
// the feeder masks, and DAP, DAT and DAQ the reverse.
struct RoundTripCase
{
    const char* name;
    std::function<std::unique_ptr<CBaseDocX>()> make;
    int fileType;
    DWORD groups;
    CellFill fill;
    bool keepsName;
    bool keepsMasks;
};

class RoundTrip : public ::testing::TestWithParam<RoundTripCase> {};

TEST_P(RoundTrip, KeepsWhatTheFormatHolds)
{
    // Fills a pattern with values the format can hold, writes it, reads it back with the same
    // handler and compares the two. The size 13 x 9 has different odd sides, so mixing up width
    // and height or rounding to an even size would show.
    const RoundTripCase& tc = GetParam();
    std::unique_ptr<CBaseDocX> handler = tc.make();
    auto pattern = NewPattern(13, 9, tc.groups);
    std::mt19937 rng(1234);
    // The fill gets the course along with each cell, so the course is overwritten 13 times and
    // ends with the values drawn for its last cell. That is harmless, because the comparison uses
    // the finished pattern.
    for (DWORD r = 0; r < 9; ++r)
        for (DWORD col = 0; col < 13; ++col)
            tc.fill(rng, pattern->m_pCells[r * 13 + col], pattern->m_pRows[r]);
    // Entry 0 lies inside the pattern and entry 1 reaches its last row, 9, so the reader's
    // clamping to the height must leave both as they are.
    pattern->m_pLoopTable[0] = MainLoopEntry{2, 7, 11};
    pattern->m_pLoopTable[1] = MainLoopEntry{1, 9, 4};
    pattern->m_pszPatternName = QStringLiteral("袜A1");

    // Seven-group patterns are written for machine type 53 and the others with -1, while the read
    // below passes -1 throughout. The file must therefore be readable without knowing the type it
    // was written for.
    const QByteArray file = WriteOrFail(*handler, *pattern, tc.fileType, tc.groups == 7 ? 53 : -1);
    std::unique_ptr<CBASEDATA> back = handler->Read(Span(file), tc.fileType, -1);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->m_nWidth, 13u);
    EXPECT_EQ(back->m_nHeight, 9u);
    // These files hold no chain. The reader supplies the default one and sets its total needles to
    // the pattern's width, 13.
    EXPECT_EQ(back->m_bDefaultChain, 1);
    ASSERT_TRUE(back->m_pMainBlock);
    EXPECT_EQ(GetChainTotalNeedles(*back->m_pMainBlock), 13);
    ASSERT_TRUE(back->m_pCells && back->m_pRows);
    // The comparison covers whole cells, including bytes the format has no room for. The fills
    // leave those at their initial value, so a reader that put something there would fail here.
    for (DWORD i = 0; i < 13 * 9; ++i)
        ASSERT_EQ(0, std::memcmp(back->m_pCells[i].value, pattern->m_pCells[i].value, sizeof(PatternCell)))
            << "cell " << i;
    for (DWORD r = 0; r < 9; ++r)
        ASSERT_EQ(0, std::memcmp(back->m_pRows[r].value, pattern->m_pRows[r].value, sizeof(PatternRow)))
            << "row " << r;
    ASSERT_TRUE(back->m_pLoopTable);
    // The reader returns a table of 20 entries although just two were set here.
    EXPECT_EQ(back->m_nLoopCount, 20u);
    EXPECT_EQ(back->m_pLoopTable[0].loopStart, 2);
    EXPECT_EQ(back->m_pLoopTable[0].loopEnd, 7);
    EXPECT_EQ(back->m_pLoopTable[0].loopCount, 11);
    EXPECT_EQ(back->m_pLoopTable[1].loopEnd, 9);
    EXPECT_EQ(back->m_pLoopTable[1].loopCount, 4);
    // A missing name and an empty one count as the same, so a format without names may return
    // either.
    EXPECT_EQ(back->m_pszPatternName.value_or(QString()), tc.keepsName ? QStringLiteral("袜A1") : QString());
    if (tc.keepsMasks) {
        // ASSERT stops the test on a wrong count, before the loop indexes seven masks. The
        // pattern's eighth mask, 0x88, is not compared.
        ASSERT_EQ(back->m_nFeederMaskCount, 7);
        for (int k = 0; k < 7; ++k)
            EXPECT_EQ(back->m_pFeederMasks[k], pattern->m_pFeederMasks[k]);
        EXPECT_EQ(back->m_nFeederLead, 25);
        EXPECT_EQ(back->m_nFeederOverlap, 7);
    }
}

// The names become part of the test names, so they must differ and hold letters and digits alone.
// HLY appears once with six groups and once with seven, as its colour range changes with them.
INSTANTIATE_TEST_SUITE_P(
    Formats, RoundTrip,
    ::testing::Values(
        RoundTripCase{"DAP", [] { return std::make_unique<CDAPDocX>(); }, kFileTypeDAP, 6, FillDap, false, true},
        RoundTripCase{"DAT", [] { return std::make_unique<CDAPDocX>(); }, kFileTypeDAT, 6, FillDap, false, true},
        RoundTripCase{"DAQ", [] { return std::make_unique<CDAQDocX>(); }, kFileTypeDAQ, 6, FillDaq, false, true},
        RoundTripCase{"HLY6", [] { return std::make_unique<CHLYDocX>(); }, kFileTypeHLY, 6,
                      [](std::mt19937& g, PatternCell& c, PatternRow& r) { FillHly(16, g, c, r); }, true, false},
        RoundTripCase{"HLY7", [] { return std::make_unique<CHLYDocX>(); }, kFileTypeHLY, 7,
                      [](std::mt19937& g, PatternCell& c, PatternRow& r) { FillHly(19, g, c, r); }, true, false},
        RoundTripCase{"HMY", [] { return std::make_unique<CZORVAN7FDocX>(); }, kFileTypeHMY, 7, FillHmy, true,
                      false}),
    [](const ::testing::TestParamInfo<RoundTripCase>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------------
// Codes each handler accepts.

TEST(DapHlyHandlers, AcceptOnlyTheirCodes)
{
    // Gives each handler one code it takes and one it must refuse, both for writing and for
    // reading. A null pattern and a file one byte short of the 512-byte header must be refused
    // too.
    CDAPDocX dap;
    CDAQDocX daq;
    CHLYDocX hly;
    CZORVAN7FDocX hmy;
    auto pattern = NewPattern(4, 3);
    struct Case { CBaseDocX* handler; int accepted; int refused; };
    for (const Case& c : {Case{&dap, kFileTypeDAT, kFileTypeDAQ}, Case{&dap, kFileTypeDAP, kFileTypeHLY},
                          Case{&daq, kFileTypeDAQ, kFileTypeDAP}, Case{&hly, kFileTypeHLY, kFileTypeHMY},
                          Case{&hmy, kFileTypeHMY, kFileTypeHLY}}) {
        QByteArray out;
        EXPECT_TRUE(c.handler->Write(out, pattern.get(), c.accepted, -1, nullptr)) << c.accepted;
        EXPECT_TRUE(c.handler->Read(Span(out), c.accepted, -1)) << c.accepted;
        EXPECT_FALSE(c.handler->Write(out, pattern.get(), c.refused, -1, nullptr)) << c.refused;
        EXPECT_FALSE(c.handler->Read(Span(out), c.refused, -1)) << c.refused;
        EXPECT_FALSE(c.handler->Write(out, nullptr, c.accepted, -1, nullptr));
        // first(511) requires a span at least that long, so this line relies on the refused writes
        // above leaving the accepted file in the array.
        EXPECT_FALSE(c.handler->Read(Span(out).first(511), c.accepted, -1));
    }
    // The handlers' own maps as the program builds them.
    EXPECT_EQ(std::vector<WORD>(dap.m_pColumnMap.get(), dap.m_pColumnMap.get() + dap.m_nColumnMapCount),
              (std::vector<WORD>{1, 2, 0xFFFF, 3, 4, 0xFFFF, 5, 6, 7, 8, 9, 10, 11, 12, 13, 0, 15}));
    // A map has 3g - 1 entries, 17 for six groups and 20 for seven. Indexes 16 and 19 are thus the
    // last ones, where the empty marker stands.
    EXPECT_EQ(daq.m_pColumnMap[16], 16);
    EXPECT_EQ(hly.m_nColumnMapCount, 17u);
    EXPECT_EQ(hmy.m_nColumnMapCount, 20u);
    EXPECT_EQ(hmy.m_pColumnMap[19], 19);
}

// ---------------------------------------------------------------------------------------------
// DAP and DAQ.

TEST(DapFile, ColourFifteenAndColourZero)
{
    // Sends the same three cells through DAP and DAQ. Colour 15 and no colour come back alike, as
    // kNoColour, while colour 0 survives. That is why the round-trip fills for these formats stop
    // at colour 14.
    CDAPDocX dap;
    CDAQDocX daq;
    auto pattern = NewPattern(3, 1);
    const BYTE colours[3] = {15, 0, kNoColour};
    for (int i = 0; i < 3; ++i) {
        pattern->m_pCells[i].value[kCellColour] = colours[i];
        // 1F is set on all three cells. DAQ can hold it beside colours other than 0, 15 and none,
        // so here it is lost each time.
        pattern->m_pCells[i].value[kCell1F] = 1;
    }
    auto viaDap = dap.Read(Span(WriteOrFail(dap, *pattern, kFileTypeDAP)), kFileTypeDAP, -1);
    auto viaDaq = daq.Read(Span(WriteOrFail(daq, *pattern, kFileTypeDAQ)), kFileTypeDAQ, -1);
    ASSERT_TRUE(viaDap && viaDaq);
    const BYTE expected[3] = {kNoColour, 0, kNoColour};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(viaDap->m_pCells[i].value[kCellColour], expected[i]) << i;
        EXPECT_EQ(viaDaq->m_pCells[i].value[kCellColour], expected[i]) << i;
        EXPECT_EQ(viaDaq->m_pCells[i].value[kCell1F], 0) << "c3 is lost on colour 0 and none";
    }
}

TEST(DapFile, EmptyLoopEntryZeroCoversTheHeight)
{
    // An entry of zeros is treated differently by the two formats: DAP writes one that covers the
    // whole height in its place, and DAQ writes the zeros as they are.
    CDAPDocX dap;
    CDAQDocX daq;
    dap.SetKeyGenerator(ZeroKey);
    daq.SetKeyGenerator(ZeroKey);
    auto pattern = NewPattern(144, 400);
    pattern->m_pLoopTable[0] = MainLoopEntry{0, 0, 0};

    const QByteArray dapFile = WriteOrFail(dap, *pattern, kFileTypeDAP);
    // Rows are stored counted from 0 and the count as it is. The entry for rows 1 to 400, run 400
    // times, becomes 0 at 22, 399 at 24 and 400 at 102, and the reader adds the 1 back.
    EXPECT_EQ(Word(dapFile, 22), 0);
    EXPECT_EQ(Word(dapFile, 24), 399);
    EXPECT_EQ(Word(dapFile, 102), 400);
    auto back = dap.Read(Span(dapFile), kFileTypeDAP, -1);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->m_pLoopTable[0].loopStart, 1);
    EXPECT_EQ(back->m_pLoopTable[0].loopEnd, 400);
    EXPECT_EQ(back->m_pLoopTable[0].loopCount, 400);

    const QByteArray daqFile = WriteOrFail(daq, *pattern, kFileTypeDAQ);
    // The OR of the three words is 0 just when each of them is 0, so one comparison checks start,
    // end and count.
    EXPECT_EQ(Word(daqFile, 22) | Word(daqFile, 24) | Word(daqFile, 102), 0);
}

TEST(DapFile, HeaderOnlyFileHasSizesLoopsAndMasks)
{
    CDAPDocX dap;
    auto pattern = NewPattern(20, 30);
    // 512 bytes is the shortest length these readers take. The sizes, loops, masks and map lie in
    // the header and are still returned, while the cells and courses stay null.
    QByteArray file = WriteOrFail(dap, *pattern, kFileTypeDAP).left(512);
    auto back = dap.Read(Span(file), kFileTypeDAP, -1);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->m_nWidth, 20u);
    EXPECT_EQ(back->m_nHeight, 30u);
    EXPECT_FALSE(back->m_pCells);
    EXPECT_FALSE(back->m_pRows);
    EXPECT_EQ(back->m_pLoopTable[0].loopEnd, 30);
    EXPECT_EQ(back->m_nFeederMaskCount, 7);
    EXPECT_EQ(back->m_pFeederMasks[6], 0x77);
    // Column map: the stored bytes (255 for a missing column), base colour, empty marker 15.
    EXPECT_EQ(back->m_nColumnGroups, 6u);
    // NewPattern numbered entries 15 and 16 as 15 and 16, yet they come back as 0 and 15. These
    // two are therefore not taken from the pattern's map.
    EXPECT_EQ(back->m_pColumnMap[14], 14);
    EXPECT_EQ(back->m_pColumnMap[15], 0);
    EXPECT_EQ(back->m_pColumnMap[16], 15);
}

TEST(DapFile, KeyAreaHoldsMasksAndTheGeneratorsBytes)
{
    CDAPDocX dap;
    // One constant byte makes it visible which part of the key area the writer left as the
    // generator made it and which part it replaced.
    dap.SetKeyGenerator([](std::span<BYTE> key) { std::fill(key.begin(), key.end(), BYTE{0xA5}); });
    auto pattern = NewPattern(2, 2);
    pattern->m_nFeederMaskCount = 5; // the last two masks come from the handler's default
    const QByteArray file = WriteOrFail(dap, *pattern, kFileTypeDAP);
    // DAP uses one byte for a course and one for a cell: 2 courses and 4 cells after the 512-byte
    // header make 518 bytes.
    ASSERT_EQ(file.size(), 512 + 2 + 4);
    // Offsets 262 to 270 hold seven masks, then the lead 25 and the overlap 7. With the count cut
    // to 5, the pattern gives the first five masks and the handler's default 5 fills the two that
    // are left. These nine bytes must go in after the generator has run, or it would overwrite
    // them.
    const BYTE expected[9] = {0x11, 0x22, 0x33, 0x44, 0x55, 5, 5, 25, 7};
    for (int k = 0; k < 9; ++k)
        EXPECT_EQ(static_cast<BYTE>(file[262 + k]), expected[k]) << k;
    for (int i = 271; i < 512; ++i)
        ASSERT_EQ(static_cast<BYTE>(file[i]), 0xA5) << i;
    // In a DAQ file this range holds feeder bytes, as the expected header in the DAQ test below
    // shows. In DAP the feeder data lies at 262 instead.
    for (int i = 175; i < 192; ++i)
        EXPECT_EQ(file[i], 0) << "DAP leaves the DAQ feeder bytes zero";
}

// A bit-by-bit CRC, independent of the table the handler uses.
WORD ReferenceCrc(const QByteArray& bytes, int from)
{
    // Starts from 0 and works from the top bit down with the polynomial 0x1021. For the single
    // byte 0x01 the register is 0x0100, seven shifts bring it to 0x8000, and the eighth pushes the
    // bit out and leaves 0x1021.
    unsigned crc = 0;
    for (int i = from; i < bytes.size(); ++i) {
        crc ^= static_cast<unsigned>(static_cast<BYTE>(bytes[i])) << 8;
        // The masks to 16 bits matter because the register is a wider unsigned: a bit shifted past
        // bit 15 would otherwise stay in it and spoil the result.
        for (int b = 0; b < 8; ++b)
            crc = (crc & 0x8000) ? ((crc << 1) ^ 0x1021) & 0xFFFF : (crc << 1) & 0xFFFF;
    }
    return static_cast<WORD>(crc);
}

TEST(DaqFile, CrcOfThePlainBytes)
{
    const char check[] = "123456789";
    // 0x31C3 is the published check value of this CRC for the nine digits. The length 9 leaves out
    // the terminating zero of the literal, which would change the result.
    EXPECT_EQ(Crc16Xmodem(std::span<const BYTE>(reinterpret_cast<const BYTE*>(check), 9)), 0x31C3);
    EXPECT_EQ(Crc16Xmodem({}), 0);

    // A 2 × 1 pattern by hand: with a key of 0x5A bytes the body is scrambled, and the CRC at 16
    // is that of the plain bytes 18 to the end.
    CDAQDocX daq;
    // The key repeats one byte, so the expected body can be computed with a single XOR value,
    // whichever key byte the handler uses at a position.
    daq.SetKeyGenerator([](std::span<BYTE> key) { std::fill(key.begin(), key.end(), BYTE{0x5A}); });
    auto pattern = NewPattern(2, 1);
    pattern->m_pRows[0].value[kRowAirDoor] = 1;
    pattern->m_pCells[0].value[kCellColour] = 3;
    pattern->m_pCells[0].value[kCell1F] = 1;
    pattern->m_pCells[1].value[kCellColour] = 0;
    const QByteArray file = WriteOrFail(daq, *pattern, kFileTypeDAQ);
    // DAQ uses a 16-bit word for a course and for a cell: one course takes 2 bytes and two cells
    // take 4.
    ASSERT_EQ(file.size(), 512 + 2 + 4);

    // Builds the expected file from zeros, field by field, without the handler's help. Bytes not
    // set below are therefore expected to be zero in the written header too.
    QByteArray plain(512, '\0');
    PutWordAt(plain, 18, 2);
    PutWordAt(plain, 20, 1);
    PutWordAt(plain, 22, 0);   // loop 1..1, 1 course
    PutWordAt(plain, 24, 0);
    PutWordAt(plain, 102, 1);
    for (int k = 0; k < 15; ++k)
        plain[142 + k] = static_cast<char>(k);
    // The seven feeder masks start at 183, with the lead and the overlap after them at 190 and
    // 191. The seven bytes from 175 are expected as 0xFF.
    for (int k = 0; k < 7; ++k) {
        plain[175 + k] = static_cast<char>(0xFF);
        plain[183 + k] = static_cast<char>(0x11 * (k + 1));
    }
    plain[190] = 25;
    plain[191] = 7;
    // In DAQ the key fills the whole range from 262 to the end of the header. DAP puts its masks
    // over the first nine of these bytes.
    for (int i = 262; i < 512; ++i)
        plain[i] = 0x5A;
    // The lengths are passed because the literals contain zero bytes, where a plain C string would
    // end. Read low byte first, the words are 0x0100 for the course and 0x8003 and 0x8000 for the
    // cells. The second cell has bit 15 set although no 1F was given to it, so on colour 0 this
    // bit does not stand for c3.
    plain.append(QByteArray("\x00\x01", 2));     // course word: Air Door
    plain.append(QByteArray("\x03\x80", 2));     // colour 3 with c3
    plain.append(QByteArray("\x00\x80", 2));     // colour 0
    // Computed once the body is in place and still unscrambled. The sum starts at 18, behind its
    // own word at 16, so storing it afterwards does not change what it covers.
    const WORD crc = ReferenceCrc(plain, 18);
    PutWordAt(plain, 16, crc);
    EXPECT_EQ(Word(file, 16), crc);
    EXPECT_EQ(file.left(512), plain.left(512));
    // The header is compared as it stands, but the body in the file is scrambled, so each expected
    // byte is XORed with the key byte: 0x03 is stored as 0x59.
    for (int i = 512; i < plain.size(); ++i)
        EXPECT_EQ(static_cast<BYTE>(file[i]), static_cast<BYTE>(plain[i] ^ 0x5A)) << i;

    // A zero-sized pattern is not written.
    auto empty = NewPattern(0, 5);
    QByteArray out;
    EXPECT_FALSE(daq.Write(out, empty.get(), kFileTypeDAQ, -1, nullptr));
}

TEST(DapFile, RefusesSizesTheFileCannotJustify)
{
    CDAPDocX dap;
    CDAQDocX daq;
    // length is the size of the whole file, header included. Both readers are expected to decide
    // the same way although DAQ needs twice the bytes for a cell.
    struct Case { WORD width; WORD height; int length; bool accepted; };
    const Case cases[] = {
        {0xFFFF, 0xFFFF, 600, false}, // beyond the width limit
        {513, 1, 2048, false},        // likewise
        {512, 0xFFFF, 600, false},    // within the limits, but far more than 600 bytes hold
        {512, 0xFFFF, 512, true},     // header only: nothing is allocated
        {100, 100, 512 + 100 + 5000, true}, // half the cells present: the rest read as 0
    };
    for (const Case& c : cases) {
        // Apart from the two sizes the file is zero, including the CRC word at 16, so the accepted
        // DAQ cases do not depend on a CRC being filled in. In the 100 x 100 case 5,100 bytes
        // follow the header: about half of what DAP needs and a quarter of what DAQ needs.
        QByteArray file(c.length, '\0');
        PutWordAt(file, 18, c.width);
        PutWordAt(file, 20, c.height);
        EXPECT_EQ(static_cast<bool>(dap.Read(Span(file), kFileTypeDAP, -1)), c.accepted) << c.width << "x" << c.height;
        EXPECT_EQ(static_cast<bool>(daq.Read(Span(file), kFileTypeDAQ, -1)), c.accepted) << c.width << "x" << c.height;
    }
}

TEST(DapFile, LoopRowsAtTheTopOfTheRangeAreClampedNotWrapped)
{
    for (const bool compactWords : {false, true}) {
        SCOPED_TRACE(compactWords ? "DAQ" : "DAP");
        QByteArray file(512, '\0');
        PutWordAt(file, 18, 4);
        PutWordAt(file, 20, 10);
        // Adding the 1 back to 0xFFFF in 16 bits would wrap to 0. The sum has to be wider and then
        // limited to the height, 10. Entry 0 thus becomes 10 to 10, and entry 1, stored as 2 and
        // 0xFFFF, becomes 3 to 10.
        const WORD entries[2][3] = {{0xFFFF, 0xFFFF, 1}, {2, 0xFFFF, 3}}; // stored start - 1, end - 1, count
        for (int k = 0; k < 2; ++k) {
            // Start and end lie side by side, four bytes for an entry from 22 on. The counts form
            // a separate table of two-byte words from 102 on.
            PutWordAt(file, 22 + 4 * k, entries[k][0]);
            PutWordAt(file, 24 + 4 * k, entries[k][1]);
            PutWordAt(file, 102 + 2 * k, entries[k][2]);
        }
        CDAPDocX dap;
        CDAQDocX daq;
        auto data = compactWords ? daq.Read(Span(file), kFileTypeDAQ, -1) : dap.Read(Span(file), kFileTypeDAP, -1);
        ASSERT_TRUE(data);
        EXPECT_EQ(data->m_pLoopTable[0].loopStart, 10);
        EXPECT_EQ(data->m_pLoopTable[0].loopEnd, 10);
        EXPECT_EQ(data->m_pLoopTable[1].loopStart, 3);
        EXPECT_EQ(data->m_pLoopTable[1].loopEnd, 10);
    }
}

// ---------------------------------------------------------------------------------------------
// What the writers report.

TEST(CompactWriters, ReportColoursTheyCannotHold)
{
    // lost is the number of listed colours the format cannot hold, and 0 means that no warning may
    // appear. The kNoColour cell at the end of each list must not be counted.
    struct Case
    {
        const char* type;
        std::function<std::unique_ptr<CBaseDocX>()> make;
        int fileType;
        DWORD groups;
        std::vector<BYTE> colours;
        int lost;
    };
    const BYTE none = kNoColour;
    // DAP, DAT and DAQ hold colours up to 14, so 15, 16 and 31 are lost. HLY holds up to 15 with
    // six groups and up to 18 with seven. The last case passes with 16 and 18 in a six-group
    // pattern because HMY is written with seven groups whatever the pattern has.
    const Case cases[] = {
        {"DAP", [] { return std::make_unique<CDAPDocX>(); }, kFileTypeDAP, 6, {0, 14, 15, 16, 31, none}, 3},
        {"DAT", [] { return std::make_unique<CDAPDocX>(); }, kFileTypeDAT, 6, {0, 14, 15, 16, 31, none}, 3},
        {"DAQ", [] { return std::make_unique<CDAQDocX>(); }, kFileTypeDAQ, 6, {0, 14, 15, 16, 31, none}, 3},
        {"HLY", [] { return std::make_unique<CHLYDocX>(); }, kFileTypeHLY, 6, {0, 15, 16, 31, none}, 2},
        {"HLY", [] { return std::make_unique<CHLYDocX>(); }, kFileTypeHLY, 7, {0, 18, 19, none}, 1},
        {"HMY", [] { return std::make_unique<CZORVAN7FDocX>(); }, kFileTypeHMY, 7, {0, 18, 19, 40, none}, 2},
        {"HMY", [] { return std::make_unique<CZORVAN7FDocX>(); }, kFileTypeHMY, 6, {0, 15, 16, 18, none}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.type << ", " << c.groups << " groups");
        std::unique_ptr<CBaseDocX> handler = c.make();
        // One course, as wide as the list, puts one colour in each cell, so the count in the
        // warning equals the number of lost list entries.
        auto pattern = NewPattern(static_cast<DWORD>(c.colours.size()), 1, c.groups);
        for (std::size_t i = 0; i < c.colours.size(); ++i)
            pattern->m_pCells[i].value[kCellColour] = c.colours[i];
        QByteArray file;
        DocWriteReport report;
        ASSERT_TRUE(handler->Write(file, pattern.get(), c.fileType, -1, &report));
        if (c.lost == 0) {
            EXPECT_TRUE(report.warnings.isEmpty());
            continue;
        }
        // The cells with lost colours share one warning, which must name both their number and the
        // file type.
        ASSERT_EQ(report.warnings.size(), 1);
        EXPECT_TRUE(report.warnings[0].contains(QString::number(c.lost))) << report.warnings[0].toStdString();
        EXPECT_TRUE(report.warnings[0].contains(QLatin1String(c.type))) << report.warnings[0].toStdString();
    }
}

// Beyond the colours: what DAQ, DAP, HLY and HMY cannot hold is listed with the colour warning,
// and a rubber cell of the formats with one rubber bit stays a rubber cell whatever its value.
TEST(CompactWriters, ReportLayersAndValuesTheyCannotHold)
{
    // The fields of a cell that the formats treat differently. The remaining bytes keep the values
    // NewPattern gave them.
    struct Cell
    {
        BYTE colour;
        BYTE rubber;
        BYTE f1;
        BYTE c1;
        BYTE c5;
    };
    const BYTE none = kNoColour;
    const std::vector<Cell> cells = {
        {none, 0, 1, 0, 0}, // 1F where there is no colour
        {0, 0, 1, 0, 0},    // 1F on colour 0
        {3, 2, 1, 0, 0},    // 1F on a colour; rubber 2
        {4, 3, 0, 1, 0},    // rubber 3; 1C
        {5, 1, 0, 0, 1},    // 5C
        {6, 0, 0, 0, 0},
    };
    struct Case
    {
        const char* type;
        std::function<std::unique_ptr<CBaseDocX>()> make;
        int fileType;
        std::vector<QString> expected; // the numbers the warnings name, in order
        std::vector<BYTE> rubberBack;
    };
    // DAQ holds rubber up to 3 and loses just the 1F of the first two cells. DAP loses the values
    // of two rubber cells and the layers of the first five cells, each cell counted once. HLY and
    // HMY keep the layers, so the two rubber cells are their whole report.
    const Case cases[] = {
        {"DAQ", [] { return std::make_unique<CDAQDocX>(); }, kFileTypeDAQ, {QStringLiteral("2 ")}, {0, 0, 2, 3, 1, 0}},
        {"DAP", [] { return std::make_unique<CDAPDocX>(); }, kFileTypeDAP,
         {QStringLiteral("2 rubber"), QStringLiteral("5 cells of the layers")}, {0, 0, 1, 1, 1, 0}},
        {"DAT", [] { return std::make_unique<CDAPDocX>(); }, kFileTypeDAT,
         {QStringLiteral("2 rubber"), QStringLiteral("5 cells of the layers")}, {0, 0, 1, 1, 1, 0}},
        {"HLY", [] { return std::make_unique<CHLYDocX>(); }, kFileTypeHLY, {QStringLiteral("2 rubber")}, {0, 0, 1, 1, 1, 0}},
        {"HMY", [] { return std::make_unique<CZORVAN7FDocX>(); }, kFileTypeHMY, {QStringLiteral("2 rubber")},
         {0, 0, 1, 1, 1, 0}},
    };
    for (const Case& c : cases) {
        // Runs each case with both codings of the handler. They must give the same warnings and
        // the same rubber values, so a change to one has to be matched in the other.
        for (const bool reference : {false, true}) {
            SCOPED_TRACE(testing::Message() << c.type << (reference ? " reference" : " fast"));
            std::unique_ptr<CBaseDocX> handler = c.make();
            // The switch is reached through the concrete classes, hence the casts from the base
            // pointer. CHlyFamilyDocX covers HLY and HMY together.
            if (auto* compact = dynamic_cast<CDAPDocX*>(handler.get()))
                compact->SetReferenceCoding(reference);
            else if (auto* daq = dynamic_cast<CDAQDocX*>(handler.get()))
                daq->SetReferenceCoding(reference);
            else if (auto* hly = dynamic_cast<CHlyFamilyDocX*>(handler.get()))
                hly->SetReferenceCoding(reference);
            auto pattern = NewPattern(static_cast<DWORD>(cells.size()), 1, 6);
            for (std::size_t i = 0; i < cells.size(); ++i) {
                BYTE* v = pattern->m_pCells[i].value;
                v[kCellColour] = cells[i].colour;
                v[kCellRubber] = cells[i].rubber;
                v[kCell1F] = cells[i].f1;
                v[kCell1C] = cells[i].c1;
                v[kCell5C] = cells[i].c5;
            }
            QByteArray file;
            DocWriteReport report;
            ASSERT_TRUE(handler->Write(file, pattern.get(), c.fileType, -1, &report));
            // Has to be an ASSERT: the loop below indexes the warnings by the expected count,
            // which would run past a shorter list.
            ASSERT_EQ(std::size_t(report.warnings.size()), c.expected.size()) << report.warnings.join('|').toStdString();
            for (std::size_t k = 0; k < c.expected.size(); ++k) {
                // startsWith ties each warning to its place in the list, so the order of the
                // report is checked as well as the numbers.
                EXPECT_TRUE(report.warnings[qsizetype(k)].startsWith(c.expected[k])) << report.warnings[qsizetype(k)].toStdString();
                EXPECT_TRUE(report.warnings[qsizetype(k)].contains(QLatin1String(c.type)));
            }
            const auto back = handler->Read(Span(file), c.fileType, -1);
            ASSERT_TRUE(back && back->m_pCells);
            for (std::size_t i = 0; i < cells.size(); ++i)
                EXPECT_EQ(back->m_pCells[i].value[kCellRubber], c.rubberBack[i]) << "cell " << i;
        }
    }
}

// A warning that counts one thing says it in the singular, two in the plural.
TEST(Writers, CountedWarningsSayOneInTheSingular)
{
    // set marks the first count cells with something the format cannot hold. The two strings are
    // the complete warnings for one and for two such cells, as verb, noun and pronoun all change
    // with the number.
    const struct
    {
        const char* name;
        std::function<std::unique_ptr<CBaseDocX>()> make;
        int fileType;
        std::function<void(PatternCell*, int count)> set; // on the first count cells
        QString one;
        QString two;
    } cases[] = {
        {"PAT colours", [] { return std::make_unique<CPATDocX>(); }, kFileTypePAT,
         [](PatternCell* c, int n) { for (int i = 0; i < n; ++i) c[i].value[kCellColour] = 17; },
         QStringLiteral("1 cell uses a colour above 15, which a PAT file cannot hold; it was saved as another colour."),
         QStringLiteral("2 cells use colours above 15, which a PAT file cannot hold; they were saved as other colours.")},
        {"DAQ colours", [] { return std::make_unique<CDAQDocX>(); }, kFileTypeDAQ,
         [](PatternCell* c, int n) { for (int i = 0; i < n; ++i) c[i].value[kCellColour] = 20; },
         QStringLiteral("1 cell uses a colour above 14, which a DAQ file cannot hold; it was saved as another colour or "
                        "as an empty cell."),
         QStringLiteral("2 cells use colours above 14, which a DAQ file cannot hold; they were saved as other colours or "
                        "as empty cells.")},
        {"DAQ 1F", [] { return std::make_unique<CDAQDocX>(); }, kFileTypeDAQ,
         [](PatternCell* c, int n) {
             for (int i = 0; i < n; ++i) {
                 c[i].value[kCellColour] = kNoColour;
                 c[i].value[kCell1F] = 1;
             }
         },
         QStringLiteral("1 cell of the 1F layer lies on a cell without a main colour or of colour 0 or 15, where a DAQ "
                        "file cannot hold it; it was left out."),
         QStringLiteral("2 cells of the 1F layer lie on cells without a main colour or of colour 0 or 15, where a DAQ "
                        "file cannot hold them; they were left out.")},
        {"DAP rubber", [] { return std::make_unique<CDAPDocX>(); }, kFileTypeDAP,
         [](PatternCell* c, int n) { for (int i = 0; i < n; ++i) c[i].value[kCellRubber] = 3; },
         QStringLiteral("1 rubber cell has the value 2 or 3, which a DAP file cannot hold; it was saved as 1."),
         QStringLiteral("2 rubber cells have the value 2 or 3, which a DAP file cannot hold; they were saved as 1.")},
        {"DAP layers", [] { return std::make_unique<CDAPDocX>(); }, kFileTypeDAP,
         [](PatternCell* c, int n) { for (int i = 0; i < n; ++i) c[i].value[kCell3C] = 1; },
         QStringLiteral("1 cell of the layers 1F and 1C to 5C was not saved: a DAP file does not hold these layers."),
         QStringLiteral("2 cells of the layers 1F and 1C to 5C were not saved: a DAP file does not hold these layers.")},
        {"HMY layer", [] { return std::make_unique<CZORVAN7FDocX>(); }, kFileTypeHMY,
         [](PatternCell* c, int n) { for (int i = 0; i < n; ++i) c[i].value[kCellRingle] = 4; },
         QStringLiteral("1 cell of the layer \"ringle\" was not saved: a HMY file does not hold this layer."),
         QStringLiteral("2 cells of the layer \"ringle\" were not saved: a HMY file does not hold this layer.")},
    };
    for (const auto& c : cases) {
        for (const int count : {1, 2}) {
            SCOPED_TRACE(testing::Message() << c.name << ", " << count);
            std::unique_ptr<CBaseDocX> handler = c.make();
            handler->InitColumnMap(-1);
            // Four cells leave at least two unmarked, so a writer that counted the whole pattern
            // would not arrive at 1 or 2.
            auto pattern = NewPattern(4, 1);
            c.set(pattern->m_pCells.get(), count);
            QByteArray file;
            DocWriteReport report;
            ASSERT_TRUE(handler->Write(file, pattern.get(), c.fileType, -1, &report));
            // Compares the complete list, so a second warning fails the test as surely as a wrong
            // word.
            EXPECT_EQ(report.warnings, QStringList{count == 1 ? c.one : c.two});
        }
    }
}

// The writers of the five types without chain block and heel tables, for the report tests.
struct ChainlessWriter
{
    const char* type;
    std::function<std::unique_ptr<CBaseDocX>()> make;
    int fileType;
};

// CDAPDocX appears twice, as it writes both DAP and DAT. The type string is what the report must
// call the file, so the warning has to follow the file type and not the handler's class.
const ChainlessWriter kChainlessWriters[] = {
    {"DAQ", [] { return std::make_unique<CDAQDocX>(); }, kFileTypeDAQ},
    {"DAP", [] { return std::make_unique<CDAPDocX>(); }, kFileTypeDAP},
    {"DAT", [] { return std::make_unique<CDAPDocX>(); }, kFileTypeDAT},
    {"HLY", [] { return std::make_unique<CHLYDocX>(); }, kFileTypeHLY},
    {"HMY", [] { return std::make_unique<CZORVAN7FDocX>(); }, kFileTypeHMY},
};

// None of the five types holds a chain, the heel colour change, the tuck and press loops or the
// heel terry table: a chain other than the default one (loaded or edited) and each table that is
// set (the heel terry dialog's 144 / 7 for method 2, say) are named in the report of the save;
// the default chain, one whose total needles follow the width, and tables left empty are not.
// The file read back has the default chain.
TEST(ChainlessWriters, ReportTheChainAndTheHeelTablesTheyCannotHold)
{
    // Each row changes one thing on a fresh pattern. named is the text the warning must contain,
    // and null marks a change that must not be reported.
    const struct
    {
        const char* table;
        const char* named;
        std::function<void(CBASEDATA&)> set;
    } tables[] = {
        {"none", nullptr, [](CBASEDATA&) {}},
        {"total needles at the width", nullptr, [](CBASEDATA& d) { SetChainTotalNeedles(*d.m_pMainBlock, 4); }},
        {"the default chain's checksum brought up to date", nullptr,
         [](CBASEDATA& d) {
             // 144 needles differ from this pattern's width of 4, and the checksum is brought up
             // to date afterwards. The chain must still count as the default one, so neither of
             // these two values may be taken for an edit.
             SetChainTotalNeedles(*d.m_pMainBlock, 144);
             UpdateChainChecksum(*d.m_pMainBlock);
         }},
        {"no chain block", nullptr, [](CBASEDATA& d) { d.FreeMainBlock(); }},
        {"a chain name", "chain", [](CBASEDATA& d) { d.m_pMainBlock->chainName[0] = 'C'; }},
        {"an edited chain part", "chain", [](CBASEDATA& d) { d.m_pMainBlock->parts[1].partType = 77; }},
        {"a density", "chain", [](CBASEDATA& d) { d.m_pMainBlock->cylinderDensity[3] = 40; }},
        {"heel colour change", "heel colour change", [](CBASEDATA& d) { d.m_heelColor[2].steps[1].in = 300; }},
        {"tuck and press loops", "tuck and press loops", [](CBASEDATA& d) { d.m_tuckLoop[1][0][1] = 4; }},
        {"heel terry", "heel terry", [](CBASEDATA& d) { d.m_heelTerry[1] = 144u | (7u << 16); }},
    };
    for (const auto& c : kChainlessWriters) {
        for (const auto& t : tables) {
            SCOPED_TRACE(testing::Message() << c.type << " with " << t.table);
            std::unique_ptr<CBaseDocX> handler = c.make();
            auto pattern = NewPattern(4, 2);
            t.set(*pattern);
            QByteArray file;
            DocWriteReport report;
            ASSERT_TRUE(handler->Write(file, pattern.get(), c.fileType, -1, &report));
            const auto back = handler->Read(Span(file), c.fileType, -1);
            ASSERT_TRUE(back);
            // Holds in the reported cases as well: whatever chain the pattern had, the file
            // carries none of it and the reader supplies the default.
            EXPECT_TRUE(HoldsDefaultChain(*back));
            if (!t.named) {
                EXPECT_TRUE(report.warnings.isEmpty()) << report.warnings.join('|').toStdString();
                continue;
            }
            // Exactly one warning: a change to one table must not cause a report about another.
            ASSERT_EQ(report.warnings.size(), 1) << report.warnings.join('|').toStdString();
            EXPECT_TRUE(report.warnings[0].contains(QLatin1String(t.named))) << report.warnings[0].toStdString();
            EXPECT_TRUE(report.warnings[0].contains(QLatin1String(c.type))) << report.warnings[0].toStdString();
        }
    }
}

// The control strip's air door and feed-2 columns: DAQ keeps them; DAP, DAT, HLY and HMY have no
// bits for them, and the report names each column with its number of courses.
TEST(ChainlessWriters, NameTheControlStripColumnsTheyCannotHold)
{
    for (const auto& c : kChainlessWriters) {
        SCOPED_TRACE(c.type);
        std::unique_ptr<CBaseDocX> handler = c.make();
        auto pattern = NewPattern(4, 5);
        // Air door is set in one course and feed-2 in three, which exercises the singular and the
        // plural. Feed-2 gets the values 1, 2 and 2 in courses 0, 1 and 4, so the report has to
        // count courses with a value other than 0 and not add the values up.
        pattern->m_pRows[3].value[kRowAirDoor] = 1;
        for (const DWORD r : {0u, 1u, 4u})
            pattern->m_pRows[r].value[kRowFeed2] = BYTE(r % 3 + 1);
        // A column that all five formats hold, as a control: it must come back and must not appear
        // in the report.
        pattern->m_pRows[2].value[kRowBlow] = 1;
        QByteArray file;
        DocWriteReport report;
        ASSERT_TRUE(handler->Write(file, pattern.get(), c.fileType, -1, &report));
        const bool kept = c.fileType == kFileTypeDAQ;
        const QString type = QLatin1String(c.type);
        // Air door comes before feed-2 in the report, and DAQ, which holds both columns, reports
        // nothing.
        const QStringList expected =
            kept ? QStringList{}
                 : QStringList{QStringLiteral("1 course of the control strip column \"Air Door\" was not saved: a %1 "
                                              "file does not hold this column.")
                                   .arg(type),
                               QStringLiteral("3 courses of the control strip column \"Feed-2\" were not saved: a %1 "
                                              "file does not hold this column.")
                                   .arg(type)};
        EXPECT_EQ(report.warnings, expected) << report.warnings.join('|').toStdString();
        const auto back = handler->Read(Span(file), c.fileType, -1);
        ASSERT_TRUE(back && back->m_pRows);
        // Looks at all five courses, so a value that turned up in a course where it was not set
        // would be found too.
        for (DWORD r = 0; r < 5; ++r) {
            EXPECT_EQ(back->m_pRows[r].value[kRowAirDoor], kept ? pattern->m_pRows[r].value[kRowAirDoor] : 0) << r;
            EXPECT_EQ(back->m_pRows[r].value[kRowFeed2], kept ? pattern->m_pRows[r].value[kRowFeed2] : 0) << r;
            EXPECT_EQ(back->m_pRows[r].value[kRowBlow], r == 2 ? 1 : 0) << r;
        }
    }
}

// Neither DAP nor DAQ holds the heel layers (cell bytes 10 to 13): each layer with cells is named
// in the report of the save, by the machine type's name for it, with the number of its cells.
TEST(CompactWriters, NameTheHeelLayersTheyCannotHold)
{
    const struct
    {
        const char* type;
        std::function<std::unique_ptr<CBaseDocX>()> make;
        int fileType;
    } cases[] = {
        {"DAQ", [] { return std::make_unique<CDAQDocX>(); }, kFileTypeDAQ},
        {"DAP", [] { return std::make_unique<CDAPDocX>(); }, kFileTypeDAP},
        {"DAT", [] { return std::make_unique<CDAPDocX>(); }, kFileTypeDAT},
    };
    // Cell byte 10 in one cell, 11 in two, 12 in three (one of them also 11), 13 in none.
    const std::vector<std::pair<int, int>> marks = {{0, 10}, {1, 11}, {2, 11}, {2, 12}, {3, 12}, {5, 12}};
    // The layer names depend on the machine type, so the same pattern is saved for two types and
    // for -1, with the expected names taken from GetViewNames for the same value.
    for (const int machineType : {52, 48, -1}) {
        QStringList names;
        GetViewNames(names, machineType);
        // Guards the use of names[9] to names[11] further down.
        ASSERT_GE(names.size(), 13);
        for (const auto& c : cases) {
            for (const bool reference : {false, true}) {
                SCOPED_TRACE(testing::Message() << c.type << " on type " << machineType << (reference ? " reference" : ""));
                std::unique_ptr<CBaseDocX> handler = c.make();
                if (auto* dap = dynamic_cast<CDAPDocX*>(handler.get()))
                    dap->SetReferenceCoding(reference);
                else if (auto* daq = dynamic_cast<CDAQDocX*>(handler.get()))
                    daq->SetReferenceCoding(reference);
                // 3 x 2 gives cells 0 to 5, the range the marks use and the final check walks
                // through.
                auto pattern = NewPattern(3, 2);
                for (const auto& [cell, byte] : marks)
                    pattern->m_pCells[cell].value[byte] = 2;
                QByteArray file;
                DocWriteReport report;
                ASSERT_TRUE(handler->Write(file, pattern.get(), c.fileType, machineType, &report));
                const QString type = QLatin1String(c.type);
                // The name of cell byte b is at index b - 1, so byte 10 uses names[9]. Cell 2
                // carries bytes 11 and 12 and counts in both layers, which gives 1, 2 and 3 cells.
                // Byte 13 has no cells, so no warning is expected for it.
                const QStringList expected = {
                    QStringLiteral("1 cell of the layer \"%1\" was not saved: a %2 file does not hold this layer.").arg(names[9], type),
                    QStringLiteral("2 cells of the layer \"%1\" were not saved: a %2 file does not hold this layer.").arg(names[10], type),
                    QStringLiteral("3 cells of the layer \"%1\" were not saved: a %2 file does not hold this layer.").arg(names[11], type),
                };
                EXPECT_EQ(report.warnings, expected) << report.warnings.join('|').toStdString();
                const auto back = handler->Read(Span(file), c.fileType, machineType);
                ASSERT_TRUE(back && back->m_pCells);
                // Goes over the heel bytes of all six cells: what is reported as left out must be
                // zero after reading, not some other value.
                for (int cell = 0; cell < 6; ++cell)
                    for (int byte = 10; byte <= 13; ++byte)
                        EXPECT_EQ(back->m_pCells[cell].value[byte], 0) << cell << " " << byte;
            }
        }
    }
}

// ---------------------------------------------------------------------------------------------
// HLY and HMY.

// A hand-built HLY/HMY file of one course: header with g groups, the course's colour bytes.
QByteArray HandBuiltHly(int groups, const std::vector<BYTE>& colourBytes)
{
    // The width is the number of colour bytes given, and the bytes behind the colours stay zero.
    // The sums at 2 and 766 are left at 0 as well, and the readers take such files, so the tests
    // below can change header fields freely.
    const int width = static_cast<int>(colourBytes.size());
    QByteArray file(768 + width + 2 + 2 * width, '\0');
    file[0] = 'H';
    file[1] = 'L';
    PutWordAt(file, 22, static_cast<WORD>(width));
    PutWordAt(file, 24, 1);
    PutWordAt(file, 28, static_cast<WORD>(groups));
    for (int i = 0; i < width; ++i)
        file[768 + i] = static_cast<char>(colourBytes[static_cast<std::size_t>(i)]);
    return file;
}

TEST(HlyFile, ColourCodesOfEveryGroupCount)
{
    struct Case { int groups; CBaseDocX* handler; int fileType; };
    CHLYDocX hly;
    CZORVAN7FDocX hmy;
    for (const Case& c : {Case{6, &hly, kFileTypeHLY}, Case{7, &hly, kFileTypeHLY}, Case{6, &hmy, kFileTypeHMY},
                          Case{7, &hmy, kFileTypeHMY}, Case{0, &hly, kFileTypeHLY}, Case{1, &hly, kFileTypeHLY},
                          Case{1, &hmy, kFileTypeHMY}, Case{8, &hly, kFileTypeHLY}, Case{8, &hmy, kFileTypeHMY},
                          Case{100, &hly, kFileTypeHLY}}) {
        SCOPED_TRACE(testing::Message() << c.groups << " groups, type " << c.fileType);
        // Covers all codes of a five-bit field for HLY and of a six-bit field for HMY. Cell k
        // holds code k, so the cell index doubles as the code in the checks below.
        const int codes = c.fileType == kFileTypeHMY ? 64 : 32;
        std::vector<BYTE> bytes;
        for (int k = 0; k < codes; ++k)
            bytes.push_back(static_cast<BYTE>(k));
        QByteArray file = HandBuiltHly(c.groups, bytes);
        // The map words start at 46. The values 100 to 119 cannot be mistaken for the zeros
        // expected in the entries past the twentieth.
        for (int k = 0; k < 20; ++k)
            PutWordAt(file, 46 + 2 * k, static_cast<WORD>(100 + k));
        auto data = c.handler->Read(Span(file), c.fileType, -1);
        ASSERT_TRUE(data);
        // Below 2 groups every code is colour 0.
        const int base = 3 * c.groups - 3;
        for (int k = 0; k < codes; ++k) {
            const int expected = c.groups < 2 ? 0 : k < base ? k + 1 : k == base ? 0 : kNoColour;
            ASSERT_EQ(data->m_pCells[k].value[kCellColour], expected) << "code " << k;
        }
        // The map has 3g - 1 entries, the first 20 at most from the file, the rest zero.
        ASSERT_EQ(data->m_nColumnGroups, static_cast<DWORD>(c.groups));
        // Without groups there is no map at all, and the loop below does not run because its limit
        // is then -1. With 100 groups it checks 299 entries, 20 from the file and 279 zeros.
        ASSERT_EQ(data->m_pColumnMap != nullptr, c.groups != 0);
        for (int k = 0; k < 3 * c.groups - 1; ++k)
            ASSERT_EQ(data->m_pColumnMap[k], k < 20 ? 100 + k : 0) << "map entry " << k;
    }
}

TEST(HlyFile, WritesColourCodesAndTheEmptyMarkerAboveTheBase)
{
    // groups, handler, code of colour 0, code of no colour, last colour
    struct Case { DWORD groups; bool hmy; WORD baseCode; WORD emptyCode; BYTE lastColour; };
    // Colour 0 gets the code 3g - 3, which is 15 for six groups and 18 for seven. The empty marker
    // is 16 with six groups, but with seven it is 31 in HLY and 32 in HMY, so it cannot be derived
    // from the base code alone.
    for (const Case& c : {Case{6, false, 15, 16, 15}, Case{7, false, 18, 31, 18}, Case{7, true, 18, 32, 18}}) {
        std::unique_ptr<CBaseDocX> handler;
        if (c.hmy)
            handler = std::make_unique<CZORVAN7FDocX>();
        else
            handler = std::make_unique<CHLYDocX>();
        const int type = c.hmy ? kFileTypeHMY : kFileTypeHLY;
        auto pattern = NewPattern(3, 1, c.groups);
        pattern->m_pCells[0].value[kCellColour] = 0;
        pattern->m_pCells[1].value[kCellColour] = kNoColour;
        pattern->m_pCells[2].value[kCellColour] = c.lastColour;
        const QByteArray file = WriteOrFail(*handler, *pattern, type);
        EXPECT_EQ(Word(file, 28), c.groups);
        // The words from 30 on give the columns of each group. For six groups the last one is at
        // 30 + 2 * 5 = 40.
        EXPECT_EQ(Word(file, 30 + 2 * (static_cast<int>(c.groups) - 1)), 1) << "the last group has one column";
        // The empty marker also stands in the last map entry, index 3g - 2. For six groups that is
        // entry 16, at 46 + 32 = 78.
        EXPECT_EQ(Word(file, 46 + 2 * (3 * static_cast<int>(c.groups) - 2)), c.emptyCode);
        EXPECT_EQ(static_cast<BYTE>(file[768]), c.baseCode);
        EXPECT_EQ(static_cast<BYTE>(file[769]), c.emptyCode);
        // Colours from 1 up are stored one lower, which leaves the code above the last colour free
        // for colour 0.
        EXPECT_EQ(static_cast<BYTE>(file[770]), c.lastColour - 1);
        EXPECT_EQ(Word(file, 310), 0x55AA);
    }
}

TEST(HlyFile, EightGroupsAreSavedAsSevenAndTheCallerIsTold)
{
    CHLYDocX hly;
    // Eight groups would allow colours up to 21, but the file is written with seven, which end at
    // 18. The three cells are the last colour that still fits, one that no longer does, and the
    // base colour.
    auto pattern = NewPattern(3, 1, 8);
    const BYTE colours[3] = {18, 21, 0};
    for (int i = 0; i < 3; ++i)
        pattern->m_pCells[i].value[kCellColour] = colours[i];
    QByteArray file;
    DocWriteReport report;
    ASSERT_TRUE(hly.Write(file, pattern.get(), kFileTypeHLY, -1, &report));
    EXPECT_EQ(Word(file, 28), 7);
    EXPECT_EQ(Word(file, 46 + 2 * 19), 31) << "the empty marker above the base colour's code 18";
    // Colour 18 is stored as 17, colour 21 falls back to the empty marker 31, and colour 0 takes
    // the base code 18 of seven groups. With eight groups that code would have been 21.
    EXPECT_EQ(static_cast<BYTE>(file[768]), 17);
    EXPECT_EQ(static_cast<BYTE>(file[769]), 31);
    EXPECT_EQ(static_cast<BYTE>(file[770]), 18);
    // The change of the group count is reported first and the lost colour second.
    ASSERT_EQ(report.warnings.size(), 2);
    EXPECT_TRUE(report.warnings[0].contains(QLatin1String("8")) && report.warnings[0].contains(QLatin1String("7")))
        << report.warnings[0].toStdString();
    EXPECT_TRUE(report.warnings[1].contains(QLatin1String("HLY"))) << report.warnings[1].toStdString();

    auto back = hly.Read(Span(file), kFileTypeHLY, -1);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->m_pCells[0].value[kCellColour], 18);
    EXPECT_EQ(back->m_pCells[1].value[kCellColour], kNoColour);
    EXPECT_EQ(back->m_pCells[2].value[kCellColour], 0);

    // Seven groups fit: nothing to tell.
    DocWriteReport quiet;
    ASSERT_TRUE(hly.Write(file, NewPattern(3, 1, 7).get(), kFileTypeHLY, -1, &quiet));
    EXPECT_TRUE(quiet.warnings.isEmpty());
}

// What HLY and HMY keep of the layers, per machine type: every layer the type has is filled
// (kind k in its first k cells, kind 0 with colour 2 in five), written and read back with our
// reader. A layer comes back whole or is named in the report, by the type's name for it, with
// its number of cells; the main feeder layer (kind 1) and kinds 11 and 12 are the ones named.
TEST(HlyFile, EveryLayerComesBackOrIsNamedWithItsCells)
{
    // Lists for each machine type the layer kinds that must be reported. A new type needs the
    // kinds in the order the writer names them, since the complete list is compared.
    const struct
    {
        int machineType;
        std::vector<int> leftOut; // the kinds the report names, in its order
    } machines[] = {
        {4, {1}}, {30, {1}}, {48, {1, 11, 12}}, {52, {1, 11}}, {0, {1}}, {8, {1}}, {42, {1}},
    };
    const struct
    {
        const char* type;
        std::function<std::unique_ptr<CHlyFamilyDocX>()> make;
        int fileType;
    } formats[] = {
        {"HLY", [] { return std::make_unique<CHLYDocX>(); }, kFileTypeHLY},
        {"HMY", [] { return std::make_unique<CZORVAN7FDocX>(); }, kFileTypeHMY},
    };
    // 16 cells are enough for the largest layer, kind 12 with 12 cells, and leave some untouched
    // in each layer.
    constexpr DWORD kWidth = 8, kHeight = 2;
    // The count identifies the layer in the report. Kind 0 would get no cells by this rule, so it
    // gets five.
    const auto cellsOf = [](int kind) { return kind == 0 ? 5 : kind; };
    for (const auto& m : machines) {
        QStringList names;
        GetViewNames(names, m.machineType);
        for (const auto& f : formats) {
            for (const bool reference : {false, true}) {
                SCOPED_TRACE(testing::Message() << f.type << " on type " << m.machineType << (reference ? " reference" : ""));
                std::unique_ptr<CHlyFamilyDocX> handler = f.make();
                handler->SetReferenceCoding(reference);
                auto pattern = NewPattern(kWidth, kHeight);
                std::vector<int> kinds;
                for (int kind = 0; kind <= 12; ++kind) {
                    // Kinds the machine type does not have are left empty and are not checked
                    // after reading.
                    if (GetViewAvailability(m.machineType, kind) == 0)
                        continue;
                    kinds.push_back(kind);
                    // The layers overlap on purpose: cell 0 carries a value in each available
                    // layer, so one that spilled into its neighbour's bits would be noticed on
                    // reading.
                    for (int i = 0; i < cellsOf(kind); ++i)
                        pattern->m_pCells[i].value[PatternCellByteOfViewKind(kind)] = kind == 0 ? 2 : 1;
                }
                QByteArray file;
                DocWriteReport report;
                ASSERT_TRUE(handler->Write(file, pattern.get(), f.fileType, m.machineType, &report));
                // Each arg call fills the lowest-numbered markers still open, so the calls must
                // keep the order count, noun, then name, verb and type.
                QStringList expected;
                for (const int kind : m.leftOut)
                    expected << QStringLiteral("%1 %2 of the layer \"%3\" %4 not saved: a %5 file does not hold this layer.")
                                    .arg(cellsOf(kind))
                                    .arg(cellsOf(kind) == 1 ? QStringLiteral("cell") : QStringLiteral("cells"))
                                    .arg(names[kind], cellsOf(kind) == 1 ? QStringLiteral("was") : QStringLiteral("were"),
                                         QLatin1String(f.type));
                EXPECT_EQ(report.warnings, expected) << report.warnings.join('|').toStdString();

                const auto back = handler->Read(Span(file), f.fileType, m.machineType);
                ASSERT_TRUE(back && back->m_pCells);
                for (const int kind : kinds) {
                    const int byte = PatternCellByteOfViewKind(kind);
                    const bool leftOut = std::find(m.leftOut.begin(), m.leftOut.end(), kind) != m.leftOut.end();
                    for (DWORD i = 0; i < kWidth * kHeight; ++i) {
                        // Expects 0 for a layer that is left out and for cells behind its filled
                        // ones, and otherwise the value written: 2 for the main colour and 1 for
                        // the other kinds.
                        const BYTE want = leftOut || int(i) >= cellsOf(kind) ? 0 : kind == 0 ? 2 : 1;
                        EXPECT_EQ(back->m_pCells[i].value[byte], want)
                            << "kind " << kind << ", cell " << i;
                    }
                }
            }
        }
    }
}

TEST(HlyFile, GroupCountsTheFileCannotJustifyAndPatternsWithoutGroups)
{
    CHLYDocX hly;
    CZORVAN7FDocX hmy;
    // 65,535 groups take a map of 196,604 entries: too much for a short file, not for a long one.
    QByteArray file = HandBuiltHly(0xFFFF, {1, 2, 3});
    EXPECT_FALSE(hly.Read(Span(file), kFileTypeHLY, -1));
    EXPECT_FALSE(hmy.Read(Span(file), kFileTypeHMY, -1));
    // The group count stays the same and just the length grows, from 779 to 30,779 bytes. The
    // limit on the map therefore depends on the file's size and is not a fixed maximum of groups.
    file.append(QByteArray(30000, '\0'));
    auto wide = hly.Read(Span(file), kFileTypeHLY, -1);
    ASSERT_TRUE(wide);
    EXPECT_EQ(wide->m_nColumnGroups, 0xFFFFu);

    // A pattern without column groups cannot be written as HLY; one group can.
    auto pattern = NewPattern(2, 2);
    // Freeing the column map takes the groups away from the pattern. HLY stores the pattern's own
    // group count and has to refuse, while HMY writes its seven regardless.
    pattern->FreeColumnMap();
    QByteArray out;
    EXPECT_FALSE(hly.Write(out, pattern.get(), kFileTypeHLY, -1, nullptr));
    EXPECT_TRUE(hmy.Write(out, pattern.get(), kFileTypeHMY, -1, nullptr)) << "HMY always has 7";
    // With a single group the codes 0, 5 and 31 are all read as colour 0, and this must still hold
    // after the pattern has been saved and read once more.
    auto single = hly.Read(Span(HandBuiltHly(1, {0, 5, 31})), kFileTypeHLY, -1);
    ASSERT_TRUE(single);
    auto back = hly.Read(Span(WriteOrFail(hly, *single, kFileTypeHLY)), kFileTypeHLY, -1);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->m_nColumnGroups, 1u);
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(back->m_pCells[k].value[kCellColour], 0) << k;
}

TEST(HlyFile, LoopEntriesAndSizeChecks)
{
    CHLYDocX hly;
    QByteArray file = HandBuiltHly(6, {1, 2});
    PutWordAt(file, 24, 10); // ten courses, most of them beyond the end: they read as 0
    // The byte at 101 is the number of loop entries in use. 30 is more than the table holds, so
    // m_nLoopUsed is expected to be limited to 20.
    file[101] = 30;
    // In HLY the start, end and count of an entry lie together in six bytes, and 20 entries fill
    // 102 to 221. Rows are stored counted from 1, unlike in DAP: entry 19 holds start 20 and end
    // 50, and both become 10, the height.
    for (int k = 0; k < 20; ++k) {
        PutWordAt(file, 102 + 6 * k, static_cast<WORD>(k + 1));
        PutWordAt(file, 104 + 6 * k, 50);
        PutWordAt(file, 106 + 6 * k, 3);
    }
    auto data = hly.Read(Span(file), kFileTypeHLY, -1);
    ASSERT_TRUE(data);
    EXPECT_EQ(data->m_nLoopCount, 20u);
    EXPECT_EQ(data->m_nLoopUsed, 20u);
    EXPECT_EQ(data->m_pLoopTable[19].loopStart, 10);
    EXPECT_EQ(data->m_pLoopTable[19].loopEnd, 10) << "clamped to the height";
    EXPECT_EQ(data->m_pLoopTable[0].loopCount, 3);

    // One above the largest width, 512. The second check uses the allowed width and fails on the
    // length of the file instead.
    PutWordAt(file, 22, 513);
    EXPECT_FALSE(hly.Read(Span(file), kFileTypeHLY, -1));
    PutWordAt(file, 22, 512);
    PutWordAt(file, 24, 0xFFFF);
    EXPECT_FALSE(hly.Read(Span(file), kFileTypeHLY, -1)) << "a short file claiming 512 x 65535";
}

TEST(HlyFile, SumsAndWidthZero)
{
    CHLYDocX hly;
    auto pattern = NewPattern(5, 4);
    pattern->m_pCells[7].value[kCellColour] = 9;
    pattern->m_pRows[2].value[kRowSpeed] = 3;
    const QByteArray file = WriteOrFail(hly, *pattern, kFileTypeHLY);
    ASSERT_EQ(file.size(), 768 + 4 * 7 + 3 + 20);
    // The sums are built in a wider type and cut to 16 bits for the comparison, which equals
    // adding modulo 65536.
    unsigned body = 0;
    unsigned all = 0;
    for (int i = 768; i < file.size(); ++i)
        body += static_cast<BYTE>(file[i]);
    EXPECT_EQ(Word(file, 766), static_cast<WORD>(body));
    // This sum starts at 4, behind its own word at 2, and covers the body sum at 766. A writer
    // therefore has to store the body sum first, or this one would be wrong.
    for (int i = 4; i < file.size(); ++i)
        all += static_cast<BYTE>(file[i]);
    EXPECT_EQ(Word(file, 2), static_cast<WORD>(all));

    // A pattern of width 0 keeps its (zeroed) course records.
    auto narrow = NewPattern(0, 4);
    const QByteArray zeroWidth = WriteOrFail(hly, *narrow, kFileTypeHLY);
    // With no cells, each of the four courses still takes its two bytes, so the file has 776
    // bytes. The height can be read back, while the cells stay null.
    EXPECT_EQ(zeroWidth.size(), 768 + 4 * 2);
    auto back = hly.Read(Span(zeroWidth), kFileTypeHLY, -1);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->m_nHeight, 4u);
    EXPECT_FALSE(back->m_pCells);
}

TEST(HlyFile, ExtraWordsAreBoundedByThePatternsCount)
{
    CHLYDocX hly;
    auto pattern = NewPattern(2, 2);
    pattern->m_nExtraCount = 3;
    // The pattern takes ownership of the array. Its length must match m_nExtraCount, the bound the
    // writer has to respect: it may read three words and no more.
    pattern->m_pExtra.reset(new DWORD[3]{0x01020304, 0x0A0B0C0D, 0xCCCCCC00});
    const QByteArray file = WriteOrFail(hly, *pattern, kFileTypeHLY);
    // The low half of a word comes first, so 0x01020304 shows 0x0304 at 234. The next word starts
    // four bytes later, at 238.
    EXPECT_EQ(Word(file, 234), 0x0304);
    EXPECT_EQ(Word(file, 238), 0x0C0D);
    EXPECT_EQ(Word(file, 222) | Word(file, 230) | Word(file, 250), 0) << "words the pattern lacks stay zero";

    auto back = hly.Read(Span(file), kFileTypeHLY, -1);
    ASSERT_TRUE(back);
    // The reader returns 35 words whatever count the pattern had when it was written. Entry 25,
    // which the three-word pattern never set, comes back as 0xCCCCCCCC and not as zero.
    ASSERT_EQ(back->m_nExtraCount, 35u);
    EXPECT_EQ(back->m_pExtra[1], 0x0A0B0C0Du);
    EXPECT_EQ(back->m_pExtra[25], 0xCCCCCCCCu);
}

// ---------------------------------------------------------------------------------------------
// The header bytes and the block that HLY and HMY carry.

QByteArray WithCarriedBytes(QByteArray file, BYTE seed)
{
    // Marks the two ranges that must travel with a pattern: bytes 4 to 7 and 312 to 765. The fixed
    // word at 310 and the sum at 766 lie just outside and stay as written. The file is taken by
    // value, so the caller's copy is unchanged. The sum at 2 is not brought up to date, and the
    // readers accept that.
    for (int i : {4, 5, 6, 7})
        file[i] = static_cast<char>(seed + i);
    for (int i = 312; i < 766; ++i)
        file[i] = static_cast<char>(seed ^ i);
    return file;
}

// Must use the same formulas as WithCarriedBytes, with the same cut to eight bits. The ASSERT
// leaves this helper alone, not the calling test, and stops a mismatch from being reported
// hundreds of times.
void ExpectCarried(const QByteArray& file, BYTE seed)
{
    for (int i : {4, 5, 6, 7})
        EXPECT_EQ(static_cast<BYTE>(file[i]), static_cast<BYTE>(seed + i)) << i;
    for (int i = 312; i < 766; ++i)
        ASSERT_EQ(static_cast<BYTE>(file[i]), static_cast<BYTE>(seed ^ i)) << i;
}

// The counterpart for patterns that carry nothing: the same two ranges must be zero.
void ExpectZeros(const QByteArray& file)
{
    for (int i : {4, 5, 6, 7})
        EXPECT_EQ(file[i], 0) << i;
    for (int i = 312; i < 766; ++i)
        ASSERT_EQ(file[i], 0) << i;
}

TEST(HlyFile, CarriedBytesBelongToThePatternRead)
{
    // One handler object serves all the reads and writes of a format here, so bytes kept in the
    // handler instead of in the pattern would show up in the wrong file.
    for (const bool hmy : {false, true}) {
        std::unique_ptr<CBaseDocX> handler;
        if (hmy)
            handler = std::make_unique<CZORVAN7FDocX>();
        else
            handler = std::make_unique<CHLYDocX>();
        const int type = hmy ? kFileTypeHMY : kFileTypeHLY;

        // Before anything was read, a new pattern writes zeros there.
        auto fresh = NewPattern(4, 3, 7);
        ExpectZeros(WriteOrFail(*handler, *fresh, type));

        auto source = NewPattern(4, 3, 7);
        // Two seeds give the files different bytes at each marked position, so the checks below
        // can tell which file a saved byte came from.
        const QByteArray fileA = WithCarriedBytes(WriteOrFail(*handler, *source, type), 0x31);
        const QByteArray fileB = WithCarriedBytes(WriteOrFail(*handler, *source, type), 0x7C);
        auto patternA = handler->Read(Span(fileA), type, -1);
        ASSERT_TRUE(patternA);
        ExpectCarried(WriteOrFail(*handler, *patternA, type), 0x31);

        // Reading another file (a preview, an import) changes nothing in A's next save, nor in
        // a new pattern's.
        auto patternB = handler->Read(Span(fileB), type, -1);
        ASSERT_TRUE(patternB);
        // A was read before B. If the handler kept the bytes of the last file it read, this save
        // would show those of seed 0x7C.
        ExpectCarried(WriteOrFail(*handler, *patternA, type), 0x31);
        ExpectCarried(WriteOrFail(*handler, *patternB, type), 0x7C);
        ExpectZeros(WriteOrFail(*handler, *fresh, type));

        // A file of 512 bytes carries its header and a zero block.
        auto headerOnly = handler->Read(Span(fileA.left(512)), type, -1);
        ASSERT_TRUE(headerOnly);
        const QByteArray saved = WriteOrFail(*handler, *headerOnly, type);
        // Byte 400 lies within the 512 bytes that were read: 400 is 0x190, whose low byte 0x90 XOR
        // 0x31 gives 0xA1. Byte 600 lies in the part that was cut off, so it is written as zero.
        EXPECT_EQ(static_cast<BYTE>(saved[400]), static_cast<BYTE>(0x31 ^ 400));
        EXPECT_EQ(saved[600], 0);
    }

    // Bytes carried from an HLY file do not go into an HMY file.
    CHLYDocX hly;
    CZORVAN7FDocX hmy;
    auto source = NewPattern(4, 3, 7);
    auto fromHly = hly.Read(Span(WithCarriedBytes(WriteOrFail(hly, *source, kFileTypeHLY), 0x31)), kFileTypeHLY, -1);
    ASSERT_TRUE(fromHly);
    // The pattern itself can be saved in the other format, so the write must succeed. Just the
    // carried bytes are dropped, which means the pattern has to remember which format they came
    // from.
    ExpectZeros(WriteOrFail(hmy, *fromHly, kFileTypeHMY));
}

} // namespace

} // namespace dap_hly_test
