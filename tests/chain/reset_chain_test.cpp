// The reset chain as the chain editor's session edits it: the section taken into the editor's
// chain and back, the single fast-reset part whatever type was stored, the eight actions (the
// others never loaded nor written), the selector rows per machine type with their feeder labels,
// and commits that refuse what cannot be stored.
#include "chain/ResetChain.h"
#include "common/StringTable.h"
#include "patterndata/MacEditSession.h"
#include "patterndata/MachineParams.h"
#include "platform/MessageBox.h"
#include "tests/chain/ChainTestSupport.h"
#include "tests/support/TestSupport.h"

#include <QDir>

#include <gtest/gtest.h>

#include <cstring>

// Kept apart from the other test files built into the same translation unit.
namespace reset_chain_test {

using namespace chaintest;

namespace {

// A section with something in every record: part fields and circle rows on actions 2 and 12,
// each action's valve count and first selector, and a pattern of needles in the rows.
MacChainSection MadeSection(int storedType)
{
    MacChainSection section;
    InitMacChainSection(section);
    section.part.partType = WORD(storedType);
    section.part.size = 17;
    section.part.speed = 90;
    SetRows(section.part, {Row(2, 3), Row(12, 1)});
    for (int k = 0; k < kMacChainActions; ++k) {
        section.actions[k].valveCount = DWORD(k % 3);
        section.actions[k].valves[0] = WORD(5 | ((10 * k) << 7));
        section.actions[k].selectors[0].dataIndex = BYTE(k + 1);
    }
    for (int r = 0; r < kSelectionRows; ++r)
        for (int b = 0; b < kSelectionRowBytes; ++b)
            section.needleSelection[r][b] = BYTE(r * 7 + b);
    return section;
}

bool Same(const void* a, const void* b, std::size_t size) { return std::memcmp(a, b, size) == 0; }

class ResetChainTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_saved = CurrentStringTable();
        CurrentStringTable().LoadFile(CStringTable::TablePath(QDir(testsupport::BuildBinDir()).filePath(QStringLiteral("Language")),
                                                             QStringLiteral("Hosmera"), QStringLiteral("CHS")));
        ASSERT_FALSE(CurrentStringTable().Get(564).isEmpty()) << "the built Chinese table";
    }
    void TearDown() override { CurrentStringTable() = m_saved; }

    // A session on the section as the reset page makes it.
    static void Open(CChainEditSession& session, const MacChainSection& section, int needles = 200, bool advanced = true)
    {
        PrepareResetSession(session, &GetFeederLabel);
        session.Load(MakeResetEditorChain(section.part, section.actions, section.needleSelection, needles), 0, advanced);
    }
    static bool Commit(CChainEditSession& session, MacChainSection& section)
    {
        return CommitResetChain(session, section.part, section.actions, section.needleSelection);
    }

    CStringTable m_saved;
    CScriptedMessageBoxes m_boxes;
    CMessageBoxServiceScope m_scope{&m_boxes};
};

TEST_F(ResetChainTest, WhateverTypeWasStoredThePageListsOneFastResetPartAndStoresType13)
{
    const QString name = QStringLiteral("1.") + ChainStringList(CurrentStringTable(), 564).value(kPartFastReset);
    ASSERT_EQ(name, QStringLiteral("1.快速复位"));
    for (int stored : {0, 5, 13, 14, 200, 0xFFFF}) {
        const MacChainSection section = MadeSection(stored);
        const PatternMainBlock chain = MakeResetEditorChain(section.part, section.actions, section.needleSelection, 200);
        EXPECT_EQ(GetChainTotalNeedles(chain), 200);
        EXPECT_TRUE(Same(chain.actions, section.actions, sizeof section.actions));
        EXPECT_TRUE(Same(chain.needleSelection, section.needleSelection, sizeof section.needleSelection));
        PatternMainBlock fresh;
        InitChainBlock(fresh);
        EXPECT_TRUE(Same(chain.actions + kMacChainActions, fresh.actions + kMacChainActions,
                         sizeof(tagChainAction) * (kChainActions - kMacChainActions)))
            << "actions 9..50 are the block's own, never the file's";

        CChainEditSession session(0);
        Open(session, section);
        ASSERT_EQ(session.ItemCount(), 1) << stored;
        EXPECT_EQ(session.ItemText(0), name) << stored;

        MacChainSection out = section;
        ASSERT_TRUE(Commit(session, out)) << stored;
        EXPECT_EQ(out.part.partType, kPartFastReset) << stored;
        ChainPart expected = section.part;
        expected.partType = kPartFastReset;
        EXPECT_TRUE(Same(&out.part, &expected, sizeof expected)) << "nothing else of the part changes";
        EXPECT_TRUE(Same(out.actions, section.actions, sizeof section.actions));
        EXPECT_TRUE(Same(out.needleSelection, section.needleSelection, sizeof section.needleSelection));
    }
}

TEST_F(ResetChainTest, OnlyActionsOneToEightAreLoadedOrStored)
{
    MacChainSection section = MadeSection(kPartFastReset);
    CChainEditSession session(0);
    Open(session, section);
    EXPECT_EQ(session.MaxAction(), kMacChainActions);
    ASSERT_EQ(session.CurrentAction(), 2);
    EXPECT_EQ(session.SelectorRows().size(), 6u);

    // The second circle-control row runs action 12: it shows but loads nothing.
    ASSERT_TRUE(session.SelectCircleRow(1));
    EXPECT_EQ(session.CurrentAction(), 12);
    EXPECT_TRUE(session.SelectorRows().empty());
    EXPECT_TRUE(session.ValveRows().empty());
    EXPECT_FALSE(session.InsertValveRow(0));
    for (int action : {9, 50}) {
        ASSERT_TRUE(session.SelectAction(action));
        EXPECT_TRUE(session.SelectorRows().empty()) << action;
        EXPECT_FALSE(session.SetSelectorDataIndex(0, 3)) << action;
    }
    // Action 8 is the last the section holds.
    ASSERT_TRUE(session.SelectAction(8));
    ASSERT_EQ(session.SelectorRows().size(), 6u);
    EXPECT_EQ(session.SelectorRows()[0].dataIndex, 8);
    ASSERT_TRUE(session.SetSelectorDataIndex(0, 4));
    ASSERT_TRUE(session.SelectAction(12));

    MacChainSection out = section;
    ASSERT_TRUE(Commit(session, out));
    EXPECT_EQ(out.actions[7].selectors[0].dataIndex, 4);
    EXPECT_EQ(out.part.circleControl[1].action(), 12u) << "the row on action 12 is kept as it was";
    out.actions[7].selectors[0].dataIndex = 8;
    EXPECT_TRUE(Same(out.actions, section.actions, sizeof section.actions));
}

TEST_F(ResetChainTest, SelectorRowsFollowTheMachineTypeWithTheLabelsOfTheirOwnIndex)
{
    const struct
    {
        int machineType;
        QStringList labels;
    } cases[] = {
        {0, {"1C", "2C", "3C", "4C", "5C", "1F"}},
        {48, {"1C", "2C", "3C", "4C", "5C", "6C", "1F", "T1"}},
        {8, {"1C", "2C", "3C", "4C", "5C", "1F", "7F"}}, // selector 8 has no label here: left out
        {38, {"1C", "2C", "3C", "4C", "5C", "1F", "7F"}},
    };
    for (const auto& c : cases) {
        CChainEditSession session(c.machineType);
        Open(session, MadeSection(kPartFastReset));
        QStringList labels;
        for (int i = 0; i < int(session.SelectorRows().size()); ++i)
            labels << session.SelectorLabel(i);
        EXPECT_EQ(labels, c.labels) << c.machineType;
    }

    // Machines outside the list keep six selectors, whatever label the seventh would have.
    for (int type = 0; type < 64; ++type) {
        if (HasEightSelectors(type))
            continue;
        CChainEditSession session(type);
        Open(session, MadeSection(kPartFastReset));
        EXPECT_LE(session.SelectorRows().size(), 6u) << type;
    }

    // The mode marks follow the label.
    MacChainSection section = MadeSection(kPartFastReset);
    section.actions[1].selectors[0].mode = 1;
    section.actions[1].selectors[5].mode = 2;
    section.actions[1].selectors[7].mode = 3;
    CChainEditSession session(48);
    Open(session, section);
    EXPECT_EQ(session.SelectorLabel(0), QStringLiteral("1C *"));
    EXPECT_EQ(session.SelectorLabel(5), QStringLiteral("6C &"));
    EXPECT_EQ(session.SelectorLabel(7), QStringLiteral("T1 #"));
}

TEST_F(ResetChainTest, ACommitThatCannotStoreIsRefusedWithItsReasonAndLeavesTheSection)
{
    const MacChainSection section = MadeSection(kPartFastReset);
    CChainEditSession session(0);
    Open(session, section);
    ASSERT_TRUE(session.SetField(PartField::Size, 40));
    ASSERT_TRUE(session.SetSelectorDataIndex(0, 300)); // kept as typed, checked when stored
    MacChainSection out = section;
    EXPECT_FALSE(Commit(session, out));
    ASSERT_EQ(m_boxes.shown.size(), 1u);
    EXPECT_TRUE(m_boxes.shown[0].text.contains(QStringLiteral("1C"))) << qPrintable(m_boxes.shown[0].text);
    EXPECT_TRUE(Same(&out, &section, sizeof section));

    // A typed field that is no number or does not fit is refused, the field keeps its value.
    m_boxes.shown.clear();
    EXPECT_FALSE(session.SetFieldText(PartField::Speed, QStringLiteral("9o")));
    EXPECT_FALSE(session.SetFieldText(PartField::Rubber1, QStringLiteral("200")));
    ASSERT_EQ(m_boxes.shown.size(), 2u);
    EXPECT_TRUE(m_boxes.shown[0].text.contains(QStringLiteral("“9o”"))) << qPrintable(m_boxes.shown[0].text);
    EXPECT_EQ(session.Field(PartField::Speed), 90);
    EXPECT_TRUE(session.SetFieldText(PartField::Speed, QStringLiteral(" 120 ")));
    EXPECT_EQ(session.Field(PartField::Speed), 120);
}

} // namespace

} // namespace reset_chain_test
