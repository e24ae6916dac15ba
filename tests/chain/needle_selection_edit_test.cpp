// The needle-selection editor without its window: the bit and row commands stay within rows 1..20
// and needles 1..needle count, the two range copies refuse ranges beyond the needles instead of
// writing outside them, a change made and undone by hand is no change, and the strip's scroll and
// hit arithmetic.
#include "patterndata/NeedleSelectionEdit.h"

#include "chain/JacquardRows.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

// Rows whose row 1 has the given needles set (1-based); the other rows are empty.
struct Rows
{
    NeedleSelectionRows bits{};
    // Needle n is bit (n - 1) % 8 of byte (n - 1) / 8, lowest bit first: needle 100 is byte 12,
    // bit 3. Needles must be at least 1.
    explicit Rows(std::initializer_list<int> needles = {})
    {
        for (int n : needles)
            bits[0][(n - 1) / 8] |= BYTE(1u << ((n - 1) % 8));
    }
};

// Needles first..last of a row as '1' and '0'.
std::string Needles(const CNeedleSelectionEdit& edit, int row, int first, int last)
{
    std::string text;
    for (int n = first; n <= last; ++n)
        text += edit.GetBit(row, n) ? '1' : '0';
    return text;
}

// The rows are a plain array, where == would compare addresses instead of contents.
bool SameRows(const NeedleSelectionRows& a, const NeedleSelectionRows& b)
{
    return std::memcmp(a, b, sizeof(NeedleSelectionRows)) == 0;
}

TEST(NeedleSelectionEdit, RowCommandsRefuseARowOutsideOneToTwentyAndChangeNothing)
{
    Rows rows({1, 5});
    CNeedleSelectionEdit edit(rows.bits, 200);
    // The values lie just outside both ends of 1..20, plus a negative one.
    for (int row : {0, 21, -1}) {
        EXPECT_FALSE(edit.ToggleBit(row, 1)) << row;
        EXPECT_FALSE(edit.ClearRow(row)) << row;
        EXPECT_FALSE(edit.FillRow(row)) << row;
        EXPECT_FALSE(edit.CopyRow(row)) << row;
        EXPECT_FALSE(edit.PasteRow(row)) << row;
        // The needle ranges given here are valid, so the result can only come from the row.
        EXPECT_EQ(edit.DuplicateCopy(row, 1, 12), NeedleCopyResult::NoRow) << row;
        EXPECT_EQ(edit.LocalCopy(row, 1, 2, 3, 4), NeedleCopyResult::NoRow) << row;
        EXPECT_FALSE(edit.GetBit(row, 1)) << row;
    }
    EXPECT_FALSE(edit.IsChanged());
    EXPECT_TRUE(SameRows(edit.Rows(), rows.bits));
}

TEST(NeedleSelectionEdit, TogglingStaysWithinTheNeedlesAndTwiceIsNoChange)
{
    Rows rows;
    CNeedleSelectionEdit edit(rows.bits, 200);
    // Needles count from 1, so 0 and 201 are the nearest values outside a count of 200.
    EXPECT_FALSE(edit.ToggleBit(1, 0));
    EXPECT_FALSE(edit.ToggleBit(1, 201));
    EXPECT_FALSE(edit.IsChanged());

    EXPECT_TRUE(edit.ToggleBit(1, 200));
    EXPECT_TRUE(edit.ToggleBit(20, 33)); // the second word of the last row
    EXPECT_TRUE(edit.GetBit(1, 200));
    // Needle 33 is the lowest bit of byte 4, since (33 - 1) / 8 = 4.
    EXPECT_EQ(edit.Rows()[19][4], 0x01);
    EXPECT_TRUE(edit.IsChanged());
    edit.ToggleBit(1, 200);
    edit.ToggleBit(20, 33);
    EXPECT_FALSE(edit.IsChanged()) << "a change undone by hand is no change";
}

TEST(NeedleSelectionEdit, ClearAndFillKeepTheBitsAboveTheNeedleCount)
{
    Rows rows({3, 61, 62, 100});
    // A count of 60 ends in the middle of byte 7, which holds needles 57..64, so filling and
    // clearing must change only its low four bits.
    CNeedleSelectionEdit edit(rows.bits, 60);
    EXPECT_TRUE(edit.FillRow(1));
    EXPECT_EQ(Needles(edit, 1, 1, 60), std::string(60, '1'));
    EXPECT_EQ(edit.Rows()[0][7], 0x3F) << "needles 57..60 set, 61 and 62 as they were, 63 and 64 clear";
    EXPECT_TRUE(edit.ClearRow(1));
    EXPECT_EQ(Needles(edit, 1, 1, 60), std::string(60, '0'));
    // Clearing removes 0x0F, needles 57..60, and leaves 0x30, needles 61 and 62.
    EXPECT_EQ(edit.Rows()[0][7], 0x30);
    EXPECT_EQ(edit.Rows()[0][12], 0x08) << "needle 100 kept";
}

TEST(NeedleSelectionEdit, PasteBeforeAnyCopyEmptiesTheRowAndACopyCarriesAllItsBytes)
{
    Rows rows({2, 300});
    CNeedleSelectionEdit edit(rows.bits, 200);
    // Unlike clearing, pasting replaces the whole row: needle 300 goes too, although the count is
    // 200.
    EXPECT_TRUE(edit.PasteRow(1));
    const BYTE zero[kSelectionRowBytes] = {};
    EXPECT_EQ(std::memcmp(edit.Rows()[0], zero, kSelectionRowBytes), 0);
    // Restore returns to the rows given to the constructor, so the paste no longer counts as a
    // change.
    edit.Restore();
    EXPECT_FALSE(edit.IsChanged());

    EXPECT_TRUE(edit.CopyRow(1));
    EXPECT_TRUE(edit.PasteRow(7));
    // The comparison covers all bytes of the row, so needle 300 above the count must have been
    // copied as well.
    EXPECT_EQ(std::memcmp(edit.Rows()[6], rows.bits[0], kSelectionRowBytes), 0);
    EXPECT_TRUE(edit.IsChanged());
    edit.Restore();
    EXPECT_TRUE(SameRows(edit.Rows(), rows.bits));
}

TEST(NeedleSelectionEdit, DuplicateCopyRepeatsARangeOverTheRowAndRefusesOneBeyondTheNeedles)
{
    struct Case
    {
        int needles, first, last;
        NeedleCopyResult result;
        std::string start; // needles 1..24 afterwards
        std::string end;   // the last 12 needles afterwards
    };
    // Row 1 has needles 1, 3 and 190, 200 set.
    const std::string unit = "101000000000";
    // The range is put in order and cut to the needles before it is repeated from needle 1; only a
    // range wholly outside is refused. 190..300 becomes 190..200, an 11-needle unit. Eighteen
    // units fill 1..198, and needles 199 and 200 take the unit's first two, "10".
    const std::vector<Case> cases = {
        {200, 1, 12, NeedleCopyResult::Done, unit + unit, "000010100000"},
        {200, 12, 1, NeedleCopyResult::Done, unit + unit, "000010100000"},
        {200, 0, 12, NeedleCopyResult::Done, unit + unit, "000010100000"},
        {200, 190, 300, NeedleCopyResult::Done, "10000000001" "10000000001" "10", "000000000110"},
        {200, 300, 400, NeedleCopyResult::OutOfRange, "101000000000000000000000", "010000000001"},
        {200, 201, 201, NeedleCopyResult::OutOfRange, "101000000000000000000000", "010000000001"},
        {200, -5, -1, NeedleCopyResult::OutOfRange, "101000000000000000000000", "010000000001"},
    };
    for (const Case& c : cases) {
        Rows rows({1, 3, 190, 200});
        CNeedleSelectionEdit edit(rows.bits, c.needles);
        EXPECT_EQ(edit.DuplicateCopy(1, c.first, c.last), c.result) << c.first << ".." << c.last;
        EXPECT_EQ(Needles(edit, 1, 1, 24), c.start) << c.first << ".." << c.last;
        // For the 12-needle unit, sixteen repeats end at 192 and the last one is cut after eight
        // needles, which gives the tail 000010100000.
        EXPECT_EQ(Needles(edit, 1, c.needles - 11, c.needles), c.end) << c.first << ".." << c.last;
        EXPECT_EQ(edit.IsChanged(), c.result == NeedleCopyResult::Done) << c.first << ".." << c.last;
        // The command must not reach into any other row.
        for (int r = 2; r <= kSelectionRows; ++r)
            EXPECT_EQ(Needles(edit, r, 1, c.needles), std::string(std::size_t(c.needles), '0'));
    }
}

TEST(NeedleSelectionEdit, LocalCopyWritesOnlyTheTargetWithinTheNeedles)
{
    struct Case
    {
        int from, to, targetFrom, targetTo;
        NeedleCopyResult result;
        std::string row; // needles 1..16 afterwards, or the last 8 where tail is set
        bool tail = false;
    };
    // 100 needles; row 1 has needles 1, 2 and 4 set (and 101, above the count).
    const std::string before = "1101000000000000";
    // The source repeats until the target is full: needles 1..4 are 1101 and fill 9..16 twice.
    // Reversed ends mean the same range. A target partly outside is cut, but a source or target
    // wholly outside refuses the copy, even though needle 101 itself is set.
    const std::vector<Case> cases = {
        {1, 4, 9, 16, NeedleCopyResult::Done, "1101000011011101"},
        {4, 1, 16, 9, NeedleCopyResult::Done, "1101000011011101"},
        {1, 2, 0, 6, NeedleCopyResult::Done, "1111110000000000"},
        {1, 3, 95, 300, NeedleCopyResult::Done, "00110110", true}, // 93..100: the target stops at 100
        {101, 110, 1, 8, NeedleCopyResult::OutOfRange, before},
        {1, 4, 101, 120, NeedleCopyResult::OutOfRange, before},
        {1, 4, -9, -2, NeedleCopyResult::OutOfRange, before},
    };
    for (const Case& c : cases) {
        Rows rows({1, 2, 4, 101});
        CNeedleSelectionEdit edit(rows.bits, 100);
        const auto where = ::testing::Message() << c.from << ".." << c.to << " -> " << c.targetFrom << ".." << c.targetTo;
        EXPECT_EQ(edit.LocalCopy(1, c.from, c.to, c.targetFrom, c.targetTo), c.result) << where;
        EXPECT_EQ(c.tail ? Needles(edit, 1, 93, 100) : Needles(edit, 1, 1, 16), c.row) << where;
        // Needle 101 is bit 4 of byte 12, hence 0x10. It must survive even the target 95..300,
        // which asks for it.
        EXPECT_EQ(edit.Rows()[0][12] & 0x10, 0x10) << where << ": needle 101, above the count, kept";
    }
}

TEST(NeedleSelectionEdit, OnlyThirtyToFiveHundredTwelveNeedlesAreEditable)
{
    const NeedleSelectionRows rows{};
    // Both limits are included, so each is tested with its neighbour just outside.
    for (auto [needles, editable] : std::vector<std::pair<int, bool>>{{29, false}, {30, true}, {512, true}, {513, false}, {0, false}})
        EXPECT_EQ(CNeedleSelectionEdit(rows, needles).IsEditableCount(), editable) << needles;
    // The count is held to 0..kSelectionRowBits separately from the editable limits, so a count
    // can be kept in full and still not be editable.
    EXPECT_EQ(CNeedleSelectionEdit(rows, 5000).Needles(), kSelectionRowBits) << "never more needles than a row holds";
    EXPECT_EQ(CNeedleSelectionEdit(rows, -3).Needles(), 0);
}

TEST(NeedleSelectionEdit, TheStripScrollsOverTheNeedlesBeyondEightyEight)
{
    struct Case
    {
        int needles, position;
        bool bar;
        int maximum, first, last;
    };
    // The strip shows 88 needles at a time, so the highest position is the count less 88: 200
    // gives 112, with 113..200 in view. Positions outside 0..maximum are pulled to the nearer end.
    // With 80 needles the last place is still 88, beyond the real needles.
    for (const Case& c : std::vector<Case>{
             {80, 0, false, 0, 1, 88},
             {88, 5, false, 0, 1, 88},
             {89, 1, true, 1, 2, 89},
             {200, 112, true, 112, 113, 200},
             {200, 500, true, 112, 113, 200},
             {200, -4, true, 112, 1, 88},
         }) {
        NeedleStripLayout strip{c.needles};
        strip.ScrollTo(c.position);
        EXPECT_EQ(strip.HasScrollBar(), c.bar) << c.needles;
        EXPECT_EQ(strip.ScrollMaximum(), c.maximum) << c.needles;
        EXPECT_EQ(strip.firstNeedle, c.first) << c.needles << " at " << c.position;
        EXPECT_EQ(strip.LastNeedle(), c.last) << c.needles << " at " << c.position;
    }

    NeedleStripLayout strip{200};
    strip.ScrollTo(10);
    for (int k : {0, 1, 87})
        EXPECT_EQ(strip.NeedleAt(12 + 9 * k), 11 + k);
    EXPECT_EQ(strip.NeedleAt(12 + 8), 11) << "the gap right of a bar belongs to its needle";
    // Left of the first bar there is no needle, which is reported as 0.
    EXPECT_EQ(strip.NeedleAt(11), 0);
    // This depends on the count and not on the scroll position: needles 1 and 200 are both out of
    // view here.
    for (auto [needle, exists] : std::vector<std::pair<int, bool>>{{0, false}, {1, true}, {200, true}, {201, false}, {-1, false}})
        EXPECT_EQ(strip.IsNeedle(needle), exists) << needle;
    EXPECT_TRUE(NeedleStripLayout::InStrip(12, 35));
    // 88 needles of 9 units starting at 12 end at 803, so 804 is the first x outside.
    EXPECT_FALSE(NeedleStripLayout::InStrip(804, 50));
    EXPECT_FALSE(NeedleStripLayout::InStrip(100, 69));
}

} // namespace
