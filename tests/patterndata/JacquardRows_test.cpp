// Needle-selection rows: resampling to another needle count and the row editor.
#include "chain/JacquardRows.h"
#include "patterndata/JacquardManager.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>

namespace {

using Rows = BYTE[kSelectionRows][kSelectionRowBytes];

bool Bit(const BYTE* row, int n)
{
    return (row[n / 8] >> (n % 8)) & 1;
}

void PutBit(BYTE* row, int n, bool on)
{
    if (on)
        row[n / 8] = static_cast<BYTE>(row[n / 8] | (1 << (n % 8)));
    else
        row[n / 8] = static_cast<BYTE>(row[n / 8] & ~(1 << (n % 8)));
}

// Bits first..last-1 of the row set from the 12-character unit ('1' = set), from the unit's start.
void FillUnit(BYTE* row, int first, int last, const char* unit)
{
    for (int n = first; n < last; ++n)
        PutBit(row, n, unit[(n - first) % 12] == '1');
}

int FirstBitFrom(const BYTE* row, int from)
{
    for (int n = from; n < kSelectionRowBits; ++n)
        if (Bit(row, n))
            return n;
    return -1;
}

TEST(ResampleJacquardRows, RepeatedUnitsSurviveAStretchAndItsReverse)
{
    Rows rows = {};
    const char* units[] = {"100000000000", "110011001100", "101010101010", "111111000000"};
    for (int r = 0; r < kSelectionRows; ++r)
        FillUnit(rows[r], 0, 144, units[r % 4]);
    Rows original;
    std::memcpy(original, rows, sizeof rows);

    ASSERT_TRUE(ResampleJacquardRows(144, 200, rows));
    for (int r = 0; r < kSelectionRows; ++r) {
        for (int n = 0; n < 200; ++n)
            ASSERT_EQ(Bit(rows[r], n), units[r % 4][n % 12] == '1') << "row " << r << " bit " << n;
        EXPECT_EQ(FirstBitFrom(rows[r], 200), -1) << "row " << r;
    }

    ASSERT_TRUE(ResampleJacquardRows(200, 144, rows));
    EXPECT_EQ(std::memcmp(rows, original, sizeof rows), 0);
}

TEST(ResampleJacquardRows, TheLastRunEndsInStepWithTheLastNeedle)
{
    Rows rows = {};
    const char* a = "100000000000";
    const char* b = "011000000001";
    FillUnit(rows[0], 0, 60, a);
    FillUnit(rows[0], 60, 144, b);

    ASSERT_TRUE(ResampleJacquardRows(144, 288, rows));
    for (int n = 0; n < 120; ++n)
        ASSERT_EQ(Bit(rows[0], n), a[n % 12] == '1') << n;
    // The last twelve source bits are b itself; laid out so that its last bit is needle 288.
    for (int n = 120; n < 288; ++n)
        ASSERT_EQ(Bit(rows[0], n), b[11 - ((287 - n) % 12)] == '1') << n;
    EXPECT_EQ(FirstBitFrom(rows[0], 288), -1);
}

TEST(ResampleJacquardRows, EqualCountsOutOfRangeCountsAndNoRows)
{
    Rows rows;
    std::memset(rows, 0x5A, sizeof rows);
    Rows original;
    std::memcpy(original, rows, sizeof rows);

    EXPECT_TRUE(ResampleJacquardRows(200, 200, rows));
    EXPECT_EQ(std::memcmp(rows, original, sizeof rows), 0);
    EXPECT_FALSE(ResampleJacquardRows(144, 200, nullptr));
    // Counts from a damaged block never read or write beyond the 1,024 bits of a row.
    for (const auto& [from, to] : {std::pair{5000, 200}, {200, 5000}, {0, 200}, {200, -1}}) {
        EXPECT_FALSE(ResampleJacquardRows(from, to, rows)) << from << " -> " << to;
        EXPECT_EQ(std::memcmp(rows, original, sizeof rows), 0);
    }
}

TEST(ResampleJacquardRows, RowsWithoutRepeatsStayWithinTheNewCount)
{
    std::mt19937 random(7);
    for (const auto& [from, to] : {std::pair{288, 144}, {200, 150}, {144, 512}, {1024, 30}, {30, 1024}, {5, 17}}) {
        Rows rows;
        for (auto& row : rows)
            for (BYTE& byte : row)
                byte = static_cast<BYTE>(random());
        ASSERT_TRUE(ResampleJacquardRows(from, to, rows));
        for (int r = 0; r < kSelectionRows; ++r)
            EXPECT_EQ(FirstBitFrom(rows[r], to), -1) << from << " -> " << to << " row " << r;
    }
}

// --- The row editor --------------------------------------------------------------------------

TEST(JacquardManager, ClearAndSetStopAtTheNeedleCount)
{
    Rows rows;
    std::memset(rows, 0xFF, sizeof rows);
    CJacquardManager manager(150, rows);
    manager.ClearRow(3);
    for (int n = 0; n < 150; ++n)
        ASSERT_FALSE(Bit(rows[3], n)) << n;
    for (int n = 150; n < kSelectionRowBits; ++n)
        ASSERT_TRUE(Bit(rows[3], n)) << n;
    EXPECT_EQ(rows[2][0], 0xFF);

    std::memset(rows, 0, sizeof rows);
    manager.SetRow(19);
    EXPECT_EQ(FirstBitFrom(rows[19], 150), -1);
    for (int n = 0; n < 150; ++n)
        ASSERT_TRUE(Bit(rows[19], n)) << n;

    // Invalid rows and no buffer change nothing.
    manager.SetRow(-1);
    manager.SetRow(20);
    CJacquardManager none(150, nullptr);
    none.SetRow(0);
    none.ToggleBit(1, 0);
    none.RepeatBits(1, 2, 3, 4, 0);
    EXPECT_EQ(FirstBitFrom(rows[0], 0), -1);
}

TEST(JacquardManager, NeedleCountsBeyondTheRowAreBounded)
{
    // A count taken from a file cannot make the editor write past the last row.
    Rows rows = {};
    CJacquardManager manager(5000, rows);
    EXPECT_EQ(manager.m_nBitsPerRow, kSelectionRowBits);
    manager.SetRow(19);
    manager.ToggleBit(5000, 19);
    manager.RepeatBits(1, 5000, 1, 5000, 19);
    for (int n = 0; n < kSelectionRowBits; ++n)
        ASSERT_TRUE(Bit(rows[19], n));
    EXPECT_EQ(CJacquardManager(-3, rows).m_nBitsPerRow, 0);
}

TEST(JacquardManager, ToggleOnlyInsideTheNeedles)
{
    Rows rows = {};
    CJacquardManager manager(200, rows);
    manager.ToggleBit(0, 0);
    manager.ToggleBit(201, 0);
    EXPECT_EQ(FirstBitFrom(rows[0], 0), -1);
    manager.ToggleBit(1, 0);
    manager.ToggleBit(200, 0);
    EXPECT_TRUE(Bit(rows[0], 0));
    EXPECT_TRUE(Bit(rows[0], 199));
    EXPECT_TRUE(manager.GetBit(200, 0));
    manager.ToggleBit(200, 0);
    EXPECT_FALSE(Bit(rows[0], 199));
}

TEST(JacquardManager, RepeatBits)
{
    // Source needles 3, 4, 5 are "1", "0", "1"; the rest of the row starts as '.' (clear) or as
    // given; results are needles 1..16 as characters.
    struct Case
    {
        int from, to, targetFrom, targetTo;
        const char* expected; // needles 1..16
    };
    const Case cases[] = {
        {5, 3, 1, 10, "1011011011......"},  // swapped source, unit "101" over 1..10
        {3, 5, 10, 1, "1011011011......"},  // target backwards
        {0, 3, 6, 11, "..1.1001001....."}, // from 0 taken as 1: needles 1..3 over 6..11
        {3, 5, 14, 40, "..1.1........101"}, // the target stops at the 16 needles
        {3, 5, 7, 8, "..1.1.10........"},   // a unit longer than its target
        {300, 400, 1, 16, "..1.1..........."}, // clipped backwards: nothing
        {3, 5, 17, 20, "..1.1..........."},  // a target beyond the needles: nothing
        {4, 5, 3, 6, "..0101.........."},    // overlapping source and target
    };
    for (const Case& c : cases) {
        Rows rows = {};
        PutBit(rows[1], 2, true);
        PutBit(rows[1], 4, true);
        CJacquardManager manager(16, rows);
        manager.RepeatBits(c.from, c.to, c.targetFrom, c.targetTo, 1);
        std::string got;
        for (int n = 0; n < 16; ++n)
            got += Bit(rows[1], n) ? '1' : (std::string(c.expected)[n] == '0' ? '0' : '.');
        EXPECT_EQ(got, c.expected) << c.from << "," << c.to << " -> " << c.targetFrom << "," << c.targetTo;
        EXPECT_EQ(FirstBitFrom(rows[1], 16), -1);
    }
}

} // namespace
