/*
 * Checks a table of main-loop entries, each a start row, an end row and a number of courses, and
 * the mapping from a 1-based course to a pattern row. Fixed cases pin exact results, while two
 * random tests with constant seeds check rules over thousands of generated tables. CMainLoopData
 * works on the table whose address it is given, so the tests change or read the table directly and
 * see its effects there. The last test chains the steps: part sizes give a course range, and the
 * table turns that into rows.
 */
#include "chain/MainLoopTable.h"
#include "tests/chain/ChainTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <set>

using namespace chaintest;

namespace {

// Entries not listed stay all zero, which the code under test treats as unused. The list must not
// be longer than the entries array, because the index is not checked.
MainLoopTable Table(std::initializer_list<MainLoopEntry> entries)
{
    MainLoopTable t;
    std::memset(&t, 0, sizeof t);
    int i = 0;
    for (const MainLoopEntry& e : entries)
        t.entries[i++] = e;
    return t;
}

} // namespace

TEST(MainLoops, Init)
{
    MainLoopTable t;
    // The junk fill makes the zero checks below meaningful: entries 1..19 are zero only if
    // InitMainLoopTable writes them.
    std::memset(&t, 0x5A, sizeof t);
    InitMainLoopTable(&t, 100);
    EXPECT_EQ(t.entries[0].loopStart, 1);
    EXPECT_EQ(t.entries[0].loopEnd, 100);
    EXPECT_EQ(t.entries[0].loopCount, 100);
    for (int i = 1; i < 20; ++i)
        EXPECT_EQ(t.entries[i].loopStart | t.entries[i].loopEnd | t.entries[i].loopCount, 0);
    InitMainLoopTable(nullptr, 100); // nothing to do, no crash
    QString text;
    EXPECT_EQ(ValidateMainLoops(t, text, 100, Strings()), 1);
}

TEST(MainLoops, Validation)
{
    QString text = QStringLiteral("kept");
    // An end equal to the height is still valid, and a passing table leaves the caller's text as
    // it was.
    EXPECT_EQ(ValidateMainLoops(Table({{1, 100, 100}}), text, 100, Strings()), 1);
    EXPECT_EQ(text, QStringLiteral("kept"));

    // Every fault is listed, in entry order.
    MainLoopTable t = Table({{1, 100, 0}, {0, 0, 0}, {5, 3, 0}, {120, 10, 5}, {1, 101, 1}, {0, 7, 2}});
    // Only entry 0 must have all three values non-zero: {0, 0, 0} and {0, 7, 2} further down give
    // no message. An entry gets one message at most, so {120, 10, 5} is reported for its start
    // above 100 and not also for its start being after its end.
    EXPECT_EQ(ValidateMainLoops(t, text, 100, Strings()), 0);
    EXPECT_EQ(text, U("循环 1,开始、结束、圈数都不可为0!\n"
                      "循环 3,开始值大于结束值!\n"
                      "循环 4,开始值超出花型高度!\n"
                      "循环 5,结束值超出花型高度!\n"));

    // A non-zero entry 0 is range-tested too; entries 10..19 are not looked at.
    t = Table({{1, 101, 5}});
    // Start 50 after end 1 would be a fault in entries 0..9.
    t.entries[12] = MainLoopEntry{50, 1, 1};
    EXPECT_EQ(ValidateMainLoops(t, text, 100, Strings()), 0);
    EXPECT_EQ(text, U("循环 1,结束值超出花型高度!\n"));
}

TEST(MainLoops, AutoCorrect)
{
    // Entry 0 may not stay incomplete: its zero start becomes 1, its end 80 is cut to the height
    // 50 and its zero count becomes 50. In entry 2, 60 is cut to 50 and the pair is put in order,
    // giving 30..50.
    MainLoopTable t = Table({{0, 80, 0}, {0, 0, 0}, {60, 30, 7}});
    // Correction reaches past the ten entries that validation looks at; here both ends are cut to
    // 50.
    t.entries[15] = MainLoopEntry{90, 70, 3};
    ASSERT_TRUE(AutoCorrectMainLoops(&t, 50));
    EXPECT_EQ(t.entries[0].loopStart, 1);
    EXPECT_EQ(t.entries[0].loopEnd, 50);
    EXPECT_EQ(t.entries[0].loopCount, 50);
    // The OR is zero only when all three fields are, so an unused entry after the first is not
    // filled in.
    EXPECT_EQ(t.entries[1].loopStart | t.entries[1].loopEnd | t.entries[1].loopCount, 0);
    EXPECT_EQ(t.entries[2].loopStart, 30);
    EXPECT_EQ(t.entries[2].loopEnd, 50);
    EXPECT_EQ(t.entries[2].loopCount, 7);
    EXPECT_EQ(t.entries[15].loopStart, 50);
    EXPECT_EQ(t.entries[15].loopEnd, 50);

    // Entry 0 with its start after its end (both within the height) is ordered as well.
    t = Table({{40, 10, 5}});
    ASSERT_TRUE(AutoCorrectMainLoops(&t, 50));
    EXPECT_EQ(t.entries[0].loopStart, 10);
    EXPECT_EQ(t.entries[0].loopEnd, 40);

    // A refused call must leave the table byte for byte as it was.
    MainLoopTable before = t;
    EXPECT_FALSE(AutoCorrectMainLoops(&t, 0));
    EXPECT_FALSE(AutoCorrectMainLoops(nullptr, 50));
    EXPECT_EQ(std::memcmp(&before, &t, sizeof t), 0);
}

TEST(MainLoops, AutoCorrectThenValidateAlwaysPasses)
{
    // The constant seed repeats the same tables on each run, so the round number in a failure
    // message is enough to find the case again.
    std::mt19937 random(12345);
    std::uniform_int_distribution<int> heightOf(1, 700);
    std::uniform_int_distribution<int> coin(0, 3);
    for (int round = 0; round < 3000; ++round) {
        const int height = heightOf(random);
        // Values reach 100 above the height, and the coin adds a zero about one time in four, so
        // cut, reversed and incomplete entries all turn up.
        std::uniform_int_distribution<int> valueOf(0, height + 100);
        MainLoopTable t;
        for (MainLoopEntry& e : t.entries) {
            e.loopStart = static_cast<WORD>(coin(random) == 0 ? 0 : valueOf(random));
            e.loopEnd = static_cast<WORD>(coin(random) == 0 ? 0 : valueOf(random));
            e.loopCount = static_cast<WORD>(coin(random) == 0 ? 0 : valueOf(random));
        }
        ASSERT_TRUE(AutoCorrectMainLoops(&t, height));
        QString text;
        ASSERT_EQ(ValidateMainLoops(t, text, height, Strings()), 1) << round << ": " << text.toStdString();
    }
}

TEST(MainLoops, FollowHeightChangeAndRemove)
{
    MainLoopTable t = Table({{1, 100, 100}, {1, 100, 300}, {2, 100, 100}});
    t.entries[19] = MainLoopEntry{1, 100, 100};
    CMainLoopData data(&t);
    // An entry follows the height only if it starts at 1 and both its end and its count equal the
    // old height. Entry 1 differs only in its count and entry 2 only in its start, and both stay.
    data.FollowHeightChange(100, 120);
    EXPECT_EQ(t.entries[0].loopEnd, 120);
    EXPECT_EQ(t.entries[0].loopCount, 120);
    EXPECT_EQ(t.entries[1].loopEnd, 100);
    EXPECT_EQ(t.entries[1].loopCount, 300);
    EXPECT_EQ(t.entries[2].loopEnd, 100);
    EXPECT_EQ(t.entries[19].loopEnd, 120);

    // Assigning to t replaces the contents in place, so data still points at the current table.
    t = Table({{1, 1, 1}, {2, 2, 2}, {3, 3, 3}});
    t.entries[9] = MainLoopEntry{9, 9, 9};
    t.entries[10] = MainLoopEntry{10, 10, 10};
    // Entries 2..9 move down one place and entry 9 is cleared. Entry 10 lies outside the ten that
    // take part and must not be pulled in.
    data.RemoveEntry(1);
    EXPECT_EQ(t.entries[1].loopStart, 3);
    EXPECT_EQ(t.entries[8].loopStart, 9);
    EXPECT_EQ(t.entries[9].loopStart | t.entries[9].loopEnd | t.entries[9].loopCount, 0);
    EXPECT_EQ(t.entries[10].loopStart, 10);
    data.RemoveEntry(10); // ignored
    EXPECT_EQ(t.entries[10].loopStart, 10);
    // The count 10 of entry 10 is left out of the total.
    EXPECT_EQ(data.GetTotalCount(), 1 + 3 + 9);
    // Without a table the calls do nothing, and mapping reports no entry.
    CMainLoopData none;
    none.RemoveEntry(0);
    none.FollowHeightChange(1, 2);
    int row = 0;
    EXPECT_EQ(none.MapCourse(1, row), -1);
}

TEST(MainLoops, MapCourse)
{
    struct Case
    {
        MainLoopTable table;
        int course, entry, row;
    };
    // Courses are used up entry by entry, rows repeat within an entry, and the whole table repeats
    // after its total. Course 25 of {1, 10, 25} is row (25 - 1) % 10 + 1 = 5; course 36 of 25 + 10
    // starts again at entry 0, row 1.
    const Case cases[] = {
        {Table({{1, 100, 100}}), 250, 0, 50},
        {Table({{1, 100, 100}}), 1, 0, 1},
        {Table({{1, 10, 25}, {11, 20, 10}}), 26, 1, 11},
        {Table({{1, 10, 25}, {11, 20, 10}}), 36, 0, 1},
        {Table({{1, 10, 25}, {11, 20, 10}}), 25, 0, 5},
        {Table({{1, 10, 0}, {3, 4, 5}}), 2, 1, 4},
        {Table({{1, 10, 0}}), 1, -1, 0},
        {Table({{1, 10, 5}}), 0, -1, 0},
        // A course inside an entry without rows knits no row; it never gives a row before
        // another entry's start.
        {Table({{1, 10, 5}, {0, 0, 5}, {20, 30, 5}}), 7, -1, 0},
        {Table({{1, 10, 5}, {8, 3, 5}, {20, 30, 5}}), 8, -1, 0},
        {Table({{1, 10, 5}, {0, 0, 5}, {20, 30, 5}}), 11, 2, 20},
    };
    for (const Case& c : cases) {
        // CMainLoopData needs a table it may write to, and the cases are const.
        MainLoopTable t = c.table;
        CMainLoopData data(&t);
        int row = 0;
        EXPECT_EQ(data.MapCourse(c.course, row), c.entry) << c.course;
        if (c.entry >= 0) {
            EXPECT_EQ(row, c.row) << c.course;
        }
    }
}

TEST(MainLoops, MapCourseStaysInItsEntry)
{
    std::mt19937 random(777);
    // Such a small range makes zero, reversed and overlapping entries frequent.
    std::uniform_int_distribution<int> small(0, 12);
    for (int round = 0; round < 2000; ++round) {
        MainLoopTable t;
        std::memset(&t, 0, sizeof t);
        for (int i = 0; i < 10; ++i)
            t.entries[i] = MainLoopEntry{static_cast<WORD>(small(random)), static_cast<WORD>(small(random)),
                                         static_cast<WORD>(small(random))};
        CMainLoopData data(&t);
        const int total = data.GetTotalCount();
        // The three courses past the total also exercise the wrap to the table's start.
        for (int c = 1; c <= total + 3; ++c) {
            // If MapCourse returned an entry without setting the row, -99 would fail the checks
            // below.
            int row = -99;
            const int i = data.MapCourse(c, row);
            if (i < 0)
                continue;
            ASSERT_GE(row, 1);
            ASSERT_GE(row, t.entries[i].loopStart);
            ASSERT_LE(row, t.entries[i].loopEnd);
        }
        // The row ranges of a course range are ordered pairs holding every mapped row.
        std::uniform_int_distribution<int> courseOf(1, total + 20);
        int a = courseOf(random);
        int b = courseOf(random);
        if (a > b)
            std::swap(a, b);
        std::vector<tagSIZE> pairs;
        data.MapCourseRange(tagSIZE{a, b}, pairs);
        for (const tagSIZE& p : pairs) {
            ASSERT_GE(p.cx, 1);
            ASSERT_LE(p.cx, p.cy);
        }
        for (int c = a; c <= b; ++c) {
            int row = 0;
            if (data.MapCourse(c, row) < 0)
                continue;
            const bool covered = std::any_of(pairs.begin(), pairs.end(),
                                             [&](const tagSIZE& p) { return row >= p.cx && row <= p.cy; });
            ASSERT_TRUE(covered) << "course " << c << " row " << row;
        }
    }
}

TEST(MainLoops, MapCourseRange)
{
    struct Case
    {
        MainLoopTable table;
        tagSIZE range;
        std::vector<tagSIZE> pairs;
    };
    // Once a range has at least as many courses as the entry has rows, the whole entry is given:
    // 8..20 is 13 courses over 10 rows. An entry with fewer courses than rows gives only those it
    // reaches, so {1, 10, 3} yields 1..3.
    const Case cases[] = {
        {Table({{1, 100, 100}}), {42, 71}, {{42, 71}}},
        {Table({{1, 100, 100}}), {250, 260}, {{50, 60}}},
        // Wrapping inside an entry.
        {Table({{1, 10, 25}}), {8, 14}, {{8, 10}, {1, 4}}},
        {Table({{1, 10, 25}}), {8, 20}, {{1, 10}}},
        // Running into the next entry.
        {Table({{1, 10, 25}, {11, 20, 10}}), {24, 28}, {{4, 5}, {11, 13}}},
        // A long range covers what every entry knits.
        {Table({{1, 10, 3}, {11, 20, 10}}), {1, 5000}, {{1, 3}, {11, 20}}},
        {Table({{1, 10, 0}}), {1, 5}, {}},
        {Table({{1, 10, 5}}), {5, 4}, {}},
    };
    for (const Case& c : cases) {
        MainLoopTable t = c.table;
        CMainLoopData data(&t);
        std::vector<tagSIZE> pairs;
        EXPECT_EQ(data.MapCourseRange(c.range, pairs), static_cast<int>(c.pairs.size()));
        EXPECT_EQ(pairs, c.pairs) << c.range.cx << ".." << c.range.cy;
    }
}

TEST(MainLoops, PartRows)
{
    // start (no pattern), leg of 40 with pattern, heel with pattern, foot of 30 with pattern.
    PatternMainBlock block = MakeChain({0, 5, 6, 7, 12});
    block.parts[1].size = 40;
    block.parts[3].size = 30;
    for (int n : {1, 2, 3})
        block.parts[n].usesPattern = 1;
    // Only parts with a pattern use up courses: the leg takes 1..40, the heel 41 and the foot
    // 42..71. The start part takes none and has no range.
    EXPECT_EQ(GetPartCourseRange(block, 3), (tagSIZE{42, 71}));
    EXPECT_EQ(GetPartCourseRange(block, 2), (tagSIZE{41, 41}));
    EXPECT_EQ(GetPartCourseRange(block, 0), (tagSIZE{-1, -1}));
    EXPECT_EQ(GetPartCourseRange(block, 72), (tagSIZE{-1, -1}));

    const MainLoopTable t = Table({{1, 100, 100}});
    std::vector<tagSIZE> rows{{7, 7}};
    EXPECT_TRUE(CollectPartPatternRows(3, block, &t, rows));
    // Results are appended after what rows already holds. Each pair is a 0-based first row and a
    // count, so rows 42..71 become {41, 30}.
    EXPECT_EQ(rows, (std::vector<tagSIZE>{{7, 7}, {41, 30}}));

    // A wrapping range gives only ordered pairs with positive counts.
    const MainLoopTable small = Table({{1, 10, 100}});
    rows.clear();
    EXPECT_TRUE(CollectPartPatternRows(3, block, &small, rows));
    // Thirty courses over a ten-row loop touch every row, so one pair covers them all.
    EXPECT_EQ(rows, (std::vector<tagSIZE>{{0, 10}}));
    rows.clear();
    block.parts[3].size = 5; // courses 42..46: rows 2..6
    EXPECT_TRUE(CollectPartPatternRows(3, block, &small, rows));
    EXPECT_EQ(rows, (std::vector<tagSIZE>{{1, 5}}));

    EXPECT_FALSE(CollectPartPatternRows(0, block, &t, rows));
    EXPECT_FALSE(CollectPartPatternRows(3, block, nullptr, rows));
    EXPECT_FALSE(CollectPartPatternRows(-1, block, &t, rows));
    block.parts[3].size = 0;
    EXPECT_FALSE(CollectPartPatternRows(3, block, &t, rows));
}
