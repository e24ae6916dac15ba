// The pattern-loop dialog's editing rules without its window: rows picked in a view, the row
// commands, and the check with its correction.
#include "chain/MainLoopEditor.h"
#include "tests/chain/ChainTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>

using namespace chaintest;

namespace {

CMainLoopEditor Editor(std::initializer_list<MainLoopEntry> entries, int height)
{
    MainLoopTable t{};
    int i = 0;
    for (const MainLoopEntry& e : entries)
        t.entries[i++] = e;
    CMainLoopEditor editor;
    editor.Load(t.entries, kMainLoopEntries, height);
    return editor;
}

bool Same(const MainLoopEntry& a, const MainLoopEntry& b)
{
    return a.loopStart == b.loopStart && a.loopEnd == b.loopEnd && a.loopCount == b.loopCount;
}

} // namespace

TEST(MainLoopEditor, StartsWithOneRowAndLoadsMinOfTheEntries)
{
    CMainLoopEditor fresh;
    EXPECT_TRUE(Same(fresh.Table().entries[0], {1, 1, 1}));
    EXPECT_EQ(fresh.PatternHeight(), 1);

    // A short table fills the first entries; the rest stay zero.
    const MainLoopEntry shortTable[2] = {{1, 40, 40}, {5, 9, 3}};
    CMainLoopEditor editor;
    EXPECT_TRUE(editor.Load(shortTable, 2, 40));
    EXPECT_EQ(editor.PatternHeight(), 40);
    EXPECT_TRUE(Same(editor.Table().entries[1], {5, 9, 3}));
    EXPECT_TRUE(Same(editor.Table().entries[2], {0, 0, 0}));
    // More than twenty entries: twenty are taken.
    std::vector<MainLoopEntry> longTable(30, MainLoopEntry{2, 3, 4});
    EXPECT_TRUE(editor.Load(longTable.data(), 30, 40));
    EXPECT_TRUE(Same(editor.Table().entries[19], {2, 3, 4}));
    // No table: the height, and zeros.
    EXPECT_FALSE(editor.Load(nullptr, 0, 70));
    EXPECT_EQ(editor.PatternHeight(), 70);
    EXPECT_FALSE(editor.HasValues());
}

TEST(MainLoopEditor, RowsPickedInAView)
{
    struct Case
    {
        const char* name;
        MainLoopEntry before;
        int row, column, picked;
        int result;
        UINT message;
        MainLoopEntry after;
        int nextRow, nextColumn;
    };
    const Case cases[] = {
        {"end after a start, no count: the count follows, next row", {10, 0, 0}, 0, 2, 30, 0, 0, {10, 30, 21}, 1, 1},
        {"start: then the end of the row", {0, 0, 0}, 0, 1, 7, 0, 0, {7, 0, 0}, 0, 2},
        {"end without a start: then the start", {0, 0, 0}, 0, 2, 7, 0, 0, {0, 7, 0}, 0, 1},
        {"end with a count: then the count", {10, 0, 4}, 0, 2, 30, 0, 0, {10, 30, 4}, 0, 3},
        {"end before the start: refused, the cell keeps it", {10, 0, 0}, 0, 2, 5, -1, 667, {10, 5, 0}, -1, -1},
        {"a count cell", {10, 20, 0}, 0, 3, 5, -1, 738, {10, 20, 0}, -1, -1},
        {"the number column", {10, 20, 0}, 0, 0, 5, -1, 737, {10, 20, 0}, -1, -1},
        {"no selection", {10, 20, 0}, -1, -1, 5, -1, 737, {10, 20, 0}, -1, -1},
        {"the last row's end: no next row", {10, 0, 0}, 9, 2, 12, 0, 0, {10, 12, 3}, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MainLoopTable t{};
        const int row = c.row < 0 ? 0 : c.row;
        t.entries[row] = c.before;
        CMainLoopEditor editor;
        editor.Load(t.entries, kMainLoopEntries, 100);
        const MainLoopPick pick = editor.PickRow(c.row, c.column, c.picked);
        EXPECT_EQ(pick.result, c.result);
        EXPECT_EQ(pick.messageId, c.message);
        EXPECT_TRUE(Same(editor.Table().entries[row], c.after));
        EXPECT_EQ(pick.nextRow, c.nextRow);
        EXPECT_EQ(pick.nextColumn, c.nextColumn);
    }
}

TEST(MainLoopEditor, RowCommands)
{
    CMainLoopEditor editor = Editor({{1, 10, 10}, {2, 3, 4}, {}, {}, {}, {}, {}, {}, {}, {9, 9, 9}}, 50);
    editor.SetValue(12, kLoopColumnStart, 77); // carried, never shown

    editor.InsertRow(0);
    EXPECT_TRUE(Same(editor.Table().entries[0], {0, 0, 0}));
    EXPECT_TRUE(Same(editor.Table().entries[1], {1, 10, 10}));
    EXPECT_TRUE(Same(editor.Table().entries[2], {2, 3, 4}));
    EXPECT_TRUE(Same(editor.Table().entries[9], {0, 0, 0})) << "the tenth row is dropped";
    EXPECT_EQ(editor.Value(12, kLoopColumnStart), 77) << "the hidden entries stay";

    editor.RemoveRow(0);
    EXPECT_TRUE(Same(editor.Table().entries[0], {1, 10, 10}));

    editor.CopyRow(1);
    editor.PasteRow(4);
    EXPECT_TRUE(Same(editor.Table().entries[4], {2, 3, 4}));
    editor.PasteRow(-1); // no selection: nothing
    editor.InsertRow(10); // outside the shown rows: nothing
    EXPECT_TRUE(Same(editor.Table().entries[0], {1, 10, 10}));

    editor.ClearTable();
    EXPECT_TRUE(Same(editor.Table().entries[0], {1, 50, 50}));
    for (int i = 1; i < kMainLoopEntries; ++i)
        EXPECT_TRUE(Same(editor.Table().entries[i], {0, 0, 0})) << i;
    EXPECT_TRUE(editor.HasValues()) << "row 1 is not zero: clear stays offered";

    EXPECT_FALSE(editor.SetValue(0, kLoopColumnNumber, 3));
    EXPECT_FALSE(editor.SetValue(20, kLoopColumnStart, 3));
}

TEST(MainLoopEditor, ACorrectedTableCanAlwaysBeConfirmed)
{
    // The example of the dialog: loop 2 starts after its end.
    CMainLoopEditor editor = Editor({{1, 50, 50}, {5, 3, 4}}, 50);
    QString faults;
    EXPECT_EQ(editor.Validate(faults, Strings()), 0);
    EXPECT_EQ(faults, U("循环 2,开始值大于结束值!\n"));
    ASSERT_TRUE(editor.AutoCorrect());
    EXPECT_TRUE(Same(editor.Table().entries[1], {3, 5, 4}));
    EXPECT_EQ(editor.Validate(faults, Strings()), 1);

    // Whatever was typed, the correction leaves a table that passes.
    std::mt19937 random(35);
    for (int round = 0; round < 500; ++round) {
        const int height = 1 + int(random() % 400);
        CMainLoopEditor typed;
        typed.Load(nullptr, 0, height);
        for (int row = 0; row < kMainLoopLiveEntries; ++row)
            for (int column = kLoopColumnStart; column <= kLoopColumnCount; ++column)
                typed.SetValue(row, column, WORD(random() % 3 == 0 ? 0 : random() % 65536));
        QString text;
        if (typed.Validate(text, Strings()))
            continue;
        ASSERT_TRUE(typed.AutoCorrect());
        ASSERT_EQ(typed.Validate(text, Strings()), 1) << round << ": " << text.toStdString();
    }
}
