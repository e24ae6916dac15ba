// The grid commands of the chain editor's keys and menus without a window: which need the
// advanced right, what is asked before a paste or a clear, and what a cleared grid leaves.
#include "chain/ChainEditSession.h"
#include "platform/MessageBox.h"
#include "tests/chain/ChainTestSupport.h"

#include <gtest/gtest.h>

#include <functional>

// Kept apart from the other test files built into the same translation unit.
namespace chain_grid_commands_test {

using namespace chaintest;

namespace {

// Start, leg (two circle rows, set 1 linked to row 2, two command rows) and end; action 2 has
// two valve rows.
PatternMainBlock LegChain()
{
    // Part 1 is the leg, type 5 between the start (0) and the end (12); the tests select it and
    // look at parts[1] after a commit.
    PatternMainBlock block = MakeChain({0, 5, 12});
    SetRows(block.parts[1], {Row(2), Row(3)});
    block.parts[1].commandSetCY[0] = 2;
    // Codes 1 and 2 differ so that a test can tell from the order which rows are old and where a
    // pasted one landed.
    block.parts[1].commandSets[0][0] = BIT_CMD_UNION::Make(1, 5);
    block.parts[1].commandSets[0][1] = BIT_CMD_UNION::Make(2, 6);
    tagChainAction& a = block.actions[1];
    a.valveCount = 2;
    // Valve numbers 5 and 6 serve the same purpose. Index 1 here is the action that
    // SelectAction(2) picks, as that call counts from one.
    a.valves[0] = 5;
    a.valves[1] = 6;
    return block;
}

class ChainGridCommandsTest : public ::testing::Test
{
protected:
    // Returns a fresh session standing on the leg and on the action with valve rows, so every grid
    // has something to paste into or clear. The checks are EXPECT_TRUE because a fatal ASSERT
    // cannot be used in a function that returns a value.
    CChainEditSession Open(bool advanced)
    {
        CChainEditSession s(13);
        s.Load(LegChain(), 20, advanced);
        EXPECT_TRUE(s.SelectItem(1));
        EXPECT_TRUE(s.SelectAction(2));
        return s;
    }
    // Tells a question from a plain notice by the icon flag. It looks at every box recorded so
    // far, so a test empties m_boxes.shown before the command it wants to judge.
    bool AskedAnything() const
    {
        for (const auto& box : m_boxes.shown)
            if (box.flags & MB_ICONQUESTION)
                return true;
        return false;
    }

    CScriptedMessageBoxes m_boxes;
    // Declared after m_boxes because it holds its address: members are destroyed in reverse order,
    // so the scope ends while the boxes still exist.
    CMessageBoxServiceScope m_scope{&m_boxes};
};

} // namespace

TEST_F(ChainGridCommandsTest, ValveRowsNeedTheRightBeforeAnyQuestion)
{
    const std::vector<tagValveRowData> rows{{7, 100, 1}};
    CChainEditSession plain = Open(false);
    m_boxes.shown.clear();
    EXPECT_FALSE(plain.PasteValveRowsAsked(0, rows, false));
    ASSERT_EQ(m_boxes.shown.size(), 1u);
    EXPECT_FALSE(AskedAnything()) << "the missing right is told, nothing asked";
    EXPECT_EQ(plain.ValveRows().size(), 2u);

    // Each answer gets its own session, since an accepted paste changes the rows the next round
    // would start from.
    for (int answer : {IDCANCEL, IDOK}) {
        CChainEditSession s = Open(true);
        m_boxes.shown.clear();
        m_boxes.answers = {answer};
        // The paste at row 1 inserts and does not overwrite: with OK, valves 5, 6 become 5, 7, 6;
        // with Cancel they stay two.
        EXPECT_EQ(s.PasteValveRowsAsked(1, rows, false), answer == IDOK);
        ASSERT_EQ(m_boxes.shown.size(), 1u);
        EXPECT_EQ(m_boxes.shown[0].caption, QStringLiteral("Prompt"));
        ASSERT_EQ(s.ValveRows().size(), answer == IDOK ? 3u : 2u);
        if (answer == IDOK) {
            EXPECT_EQ(s.ValveRows()[1].valve, 7);
            EXPECT_EQ(s.ValveRows()[2].valve, 6);
            EXPECT_TRUE(s.IsModified());
        }
    }
}

// The delete question of each grid comes under the program's prompt caption, not the editor's
// title, and Cancel keeps the rows.
TEST_F(ChainGridCommandsTest, DeleteQuestionsOfTheGridsHaveThePromptCaption)
{
    struct Case
    {
        const char* grid;
        std::function<bool(CChainEditSession&)> remove;
        std::function<std::size_t(const CChainEditSession&)> rows;
    };
    // Each row pairs a delete of the grid's first row with the count that must shrink by one, so
    // one loop covers all three grids.
    const Case cases[] = {
        {"command set", [](CChainEditSession& s) { return s.DeleteCommandRows(0, {0}); },
         [](const CChainEditSession& s) { return s.CommandRows(0).size(); }},
        {"circle", [](CChainEditSession& s) { return s.DeleteCircleRow(0); },
         [](const CChainEditSession& s) { return std::size_t(s.CircleRowCount()); }},
        {"valves", [](CChainEditSession& s) { return s.DeleteValveRows({0}); },
         [](const CChainEditSession& s) { return s.ValveRows().size(); }},
    };
    for (const Case& c : cases) {
        for (int answer : {IDCANCEL, IDOK}) {
            CChainEditSession s = Open(true);
            // A title other than "Prompt" is set so that a question using the editor's title would
            // fail the caption check.
            s.SetCaption(QStringLiteral("CAT Editor"));
            const std::size_t before = c.rows(s);
            ASSERT_GT(before, 0u) << c.grid;
            m_boxes.shown.clear();
            m_boxes.answers = {answer};
            EXPECT_EQ(c.remove(s), answer == IDOK) << c.grid;
            ASSERT_EQ(m_boxes.shown.size(), 1u) << c.grid;
            EXPECT_EQ(m_boxes.shown[0].caption, QStringLiteral("Prompt")) << c.grid;
            EXPECT_TRUE(m_boxes.shown[0].flags & MB_ICONQUESTION) << c.grid;
            EXPECT_EQ(c.rows(s), answer == IDOK ? before - 1 : before) << c.grid;
        }
    }
}

TEST_F(ChainGridCommandsTest, CommandRowsThatDoNotFitAreRefusedBeforeTheQuestion)
{
    CChainEditSession s = Open(false); // no right needed for command rows
    const std::vector<BIT_CMD_UNION> seven(7, BIT_CMD_UNION::Make(3, 1));
    m_boxes.shown.clear();
    // No answer is queued here: the seven rows must be turned down before anything is asked, and
    // the two present rows stay.
    EXPECT_FALSE(s.PasteCommandRowsAsked(0, 0, seven));
    EXPECT_FALSE(AskedAnything());
    EXPECT_EQ(s.CommandRows(0).size(), 2u);

    m_boxes.answers = {IDOK};
    // Inserted at row 1 of the first set, the new command turns codes 1, 2 into 1, 3, 2.
    ASSERT_TRUE(s.PasteCommandRowsAsked(0, 1, {BIT_CMD_UNION::Make(3, 9, 1)}));
    ASSERT_EQ(s.CommandRows(0).size(), 3u);
    EXPECT_EQ(s.CommandRows(0)[1].code, 3);
    EXPECT_EQ(s.CommandRows(0)[2].code, 2);
    ASSERT_TRUE(s.CommitCurrentEdits());
    // Comparing raw covers the whole command, including the third argument of Make, which the code
    // checks above leave out.
    EXPECT_EQ(s.Chain().parts[1].commandSets[0][1].raw, BIT_CMD_UNION::Make(3, 9, 1).raw);
}

TEST_F(ChainGridCommandsTest, ClearingAGridNeedsTheRightOnlyForTheActionGrids)
{
    struct Case
    {
        int grid;
        bool advanced;
        bool cleared;
    };
    // The command set and circle grids belong to the part and clear without the right; valves and
    // selectors belong to the action and need it. With no grid chosen, even the right clears
    // nothing.
    const Case cases[] = {
        {CChainEditSession::kGridCommandSet, false, true}, {CChainEditSession::kGridCircle, false, true},
        {CChainEditSession::kGridValves, false, false},    {CChainEditSession::kGridValves, true, true},
        {CChainEditSession::kGridSelectors, false, false}, {CChainEditSession::kGridSelectors, true, true},
        {CChainEditSession::kGridNone, true, false},
    };
    for (const Case& c : cases) {
        CChainEditSession s = Open(c.advanced);
        m_boxes.shown.clear();
        // OK is queued for the refused rows too, so a grid that stays uncleared cannot be put down
        // to a Cancel.
        m_boxes.answers = {IDOK};
        EXPECT_EQ(s.ClearGridRows(c.grid), c.cleared) << c.grid << c.advanced;
        EXPECT_EQ(AskedAnything(), c.cleared) << c.grid << c.advanced;
        EXPECT_EQ(s.IsModified(), c.cleared);
    }

    // A cleared circle-control grid leaves no row for the linked set; cleared valve rows store
    // no rows, cleared selector rows store nothing, so the selectors keep their values.
    CChainEditSession s = Open(true);
    // One OK for each of the three clears below, which use them up in order.
    m_boxes.answers = {IDOK, IDOK, IDOK};
    const BYTE selectorBefore = s.Chain().actions[1].selectors[0].dataIndex;
    ASSERT_TRUE(s.ClearGridRows(CChainEditSession::kGridValves));
    ASSERT_TRUE(s.ClearGridRows(CChainEditSession::kGridSelectors));
    ASSERT_TRUE(s.CommitCurrentEdits());
    EXPECT_EQ(s.Chain().actions[1].valveCount, 0u);
    EXPECT_EQ(s.Chain().actions[1].selectors[0].dataIndex, selectorBefore);
    ASSERT_TRUE(s.ClearGridRows(CChainEditSession::kGridCircle));
    EXPECT_EQ(s.CircleRowCount(), 0);
    // The set was linked to circle row 2; with no rows left the link falls back to 0, already
    // before the commit.
    EXPECT_EQ(s.CommandSetCY(0), 0);
    ASSERT_TRUE(s.CommitCurrentEdits());
    EXPECT_EQ(s.Chain().parts[1].circleControl[0].raw, 0);

    // Cancel keeps the rows.
    CChainEditSession kept = Open(false);
    m_boxes.answers = {IDCANCEL};
    EXPECT_FALSE(kept.ClearGridRows(CChainEditSession::kGridCommandSet));
    EXPECT_EQ(kept.CommandRows(0).size(), 2u);
}

TEST_F(ChainGridCommandsTest, AResetDropsTheRightAndTheEditsBecomeTheBackup)
{
    CChainEditSession s = Open(true);
    ASSERT_TRUE(s.SetField(PartField::Speed, 77));
    // Fills the part clipboard first, otherwise the HasClipPart check after the reset would prove
    // nothing.
    ASSERT_TRUE(s.CopyPart());
    ASSERT_TRUE(s.CommitCurrentEdits());
    // The commit has to come before this: it puts speed 77 into the chain, which the reset then
    // takes as the new backup. The selection also returns from item 1 to item 0.
    s.ResetEditor(30);
    EXPECT_FALSE(s.IsAdvanced());
    EXPECT_FALSE(s.IsModified());
    EXPECT_FALSE(s.HasClipPart());
    EXPECT_EQ(s.PatternHeight(), 30);
    EXPECT_EQ(s.CurrentItem(), 0);
    EXPECT_EQ(s.Backup().parts[1].speed, 77);
}

} // namespace chain_grid_commands_test
