// The docked chain editor's link to its document, without a window: which edit reaches the
// document's chain when, the three-way merge that keeps newer changes made elsewhere, and a
// document without a chain block.
#include "chain/ChainEditSession.h"
#include "chain/ChainPaneSync.h"
#include "common/StringTable.h"
#include "platform/MessageBox.h"
#include "tests/chain/ChainTestSupport.h"
#include "tests/support/TestSupport.h"

#include <QDir>

#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <functional>

// Kept apart from the other test files built into the same translation unit.
namespace chain_pane_sync_test {

using namespace chaintest;

namespace {

constexpr int kType = 13;

bool Same(const PatternMainBlock& a, const PatternMainBlock& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Start, leg, foot, end; the leg and the foot run actions 3 and 7, command set 1 of the leg
// belongs to its first circle-control row.
PatternMainBlock PaneChain()
{
    PatternMainBlock block = MakeChain({0, 5, 7, 12});
    for (int slot = 0; slot < 4; ++slot)
        SetRows(block.parts[slot], {Row(3, 2), Row(7, 1)});
    block.parts[1].commandSetCY[0] = 1;
    block.parts[1].commandSets[0][0] = BIT_CMD_UNION::Make(1, 50);
    block.actions[2].valveCount = 1;
    block.actions[2].valves[0] = WORD(5 | (100 << 7));
    return block;
}

// ---------------------------------------------------------------------------------------------
// The merge

struct MergeCase
{
    const char* name;
    std::function<void(PatternMainBlock&)> pane;
    std::function<void(PatternMainBlock&)> document;
    bool conflict;
    std::function<void(const PatternMainBlock&)> check;
};

TEST(ChainMerge, EachSideKeepsWhatOnlyItChangedAndTheDocumentWinsWhereBothDid)
{
    const MergeCase cases[] = {
        {"pane parts, document densities", [](PatternMainBlock& b) { b.parts[1].speed = 77; },
         [](PatternMainBlock& b) { b.cylinderDensity[0] = 9; }, false,
         [](const PatternMainBlock& m) {
             EXPECT_EQ(m.parts[1].speed, 77);
             EXPECT_EQ(m.cylinderDensity[0], 9);
         }},
        {"pane action 3, document action 7", [](PatternMainBlock& b) { b.actions[2].valveCount = 2; },
         [](PatternMainBlock& b) { b.actions[6].valveCount = 3; }, false,
         [](const PatternMainBlock& m) {
             EXPECT_EQ(m.actions[2].valveCount, 2u);
             EXPECT_EQ(m.actions[6].valveCount, 3u);
         }},
        {"both change the parts", [](PatternMainBlock& b) { b.parts[1].speed = 77; },
         [](PatternMainBlock& b) { b.parts[2].speed = 55; }, true,
         [](const PatternMainBlock& m) {
             EXPECT_EQ(m.parts[1].speed, 100) << "the document's newer part list is kept whole";
             EXPECT_EQ(m.parts[2].speed, 55);
         }},
        {"both make the same change", [](PatternMainBlock& b) { b.edgeDensity[3] = 4; },
         [](PatternMainBlock& b) { b.edgeDensity[3] = 4; }, false,
         [](const PatternMainBlock& m) { EXPECT_EQ(m.edgeDensity[3], 4); }},
        {"only the document changed", [](PatternMainBlock&) {}, [](PatternMainBlock& b) { SetChainName(QStringLiteral("NEW"), b); },
         false, [](const PatternMainBlock& m) { EXPECT_EQ(GetChainName(m), QStringLiteral("NEW")); }},
        {"the same action changed on both sides", [](PatternMainBlock& b) { b.actions[2].valveStates = 1; },
         [](PatternMainBlock& b) { b.actions[2].valveCount = 0; }, true,
         [](const PatternMainBlock& m) {
             EXPECT_EQ(m.actions[2].valveStates, 0u);
             EXPECT_EQ(m.actions[2].valveCount, 0u);
         }},
    };
    for (const MergeCase& c : cases) {
        SCOPED_TRACE(c.name);
        const PatternMainBlock base = PaneChain();
        PatternMainBlock pane = base, document = base;
        c.pane(pane);
        c.document(document);
        const ChainMergeResult result = MergeChainBlocks(base, pane, document);
        EXPECT_EQ(result.conflict, c.conflict);
        c.check(result.merged);
    }
}

// ---------------------------------------------------------------------------------------------
// The pane on a document

class ChainPaneLinkTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_saved = CurrentStringTable();
        CurrentStringTable().LoadFile(CStringTable::TablePath(QDir(testsupport::BuildBinDir()).filePath(QStringLiteral("Language")),
                                                             QStringLiteral("Hosmera"), QStringLiteral("CHS")));
        ASSERT_FALSE(CurrentStringTable().Get(46381).isEmpty()) << "the built Chinese table";
        m_doc = PaneChain();
        LoadPane();
    }
    void TearDown() override { CurrentStringTable() = m_saved; }

    void LoadPane()
    {
        m_link.Load([this] { return m_hasBlock ? &m_doc : nullptr; }, [this] { ++m_marks; }, 20);
    }
    bool Shown(UINT id) const
    {
        for (const auto& box : m_boxes.shown)
            if (box.text.contains(CurrentStringTable().Get(id)))
                return true;
        return false;
    }

    CStringTable m_saved;
    CScriptedMessageBoxes m_boxes;
    CMessageBoxServiceScope m_scope{&m_boxes};
    PatternMainBlock m_doc{};
    bool m_hasBlock = true;
    int m_marks = 0;
    CChainEditSession m_session{kType};
    CChainPaneLink m_link{m_session};
};

// Which field edit of the second part reaches the document's second part at once.
TEST_F(ChainPaneLinkTest, FieldEditsReachTheDocumentsPartAtOnceExceptTheSinkerMotor)
{
    struct Case
    {
        const char* name;
        std::function<void(CChainEditSession&)> edit;
        std::function<bool(const ChainPart&)> inDocument;
        bool atOnce;
    };
    const Case cases[] = {
        {"speed", [](CChainEditSession& s) { s.SetField(PartField::Speed, 150); },
         [](const ChainPart& p) { return p.speed == 150; }, true},
        {"size", [](CChainEditSession& s) { s.SetField(PartField::Size, 33); }, [](const ChainPart& p) { return p.size == 33; }, true},
        {"rubber mode", [](CChainEditSession& s) { s.SetFlag(PartFlag::RubberGradual, true); },
         [](const ChainPart& p) { return (p.rubberStart & 0x80) != 0; }, true},
        {"rubber start keeps the mode bit",
         [](CChainEditSession& s) {
             s.SetFlag(PartFlag::RubberGradual, true);
             s.SetField(PartField::Rubber1, 20);
         },
         [](const ChainPart& p) { return p.rubberStart == (0x80 | 20); }, true},
        {"edge density end", [](CChainEditSession& s) { s.SetField(PartField::EdgeDensity2, 7); },
         [](const ChainPart& p) { return p.edgeDensityEnd == 7; }, true},
        {"pattern", [](CChainEditSession& s) { s.SetPatternFlag(true); }, [](const ChainPart& p) { return p.usesPattern == 1; }, true},
        {"command-set tab link", [](CChainEditSession& s) { s.RenameCommandSetTab(1, QStringLiteral("2:CY-2")); },
         [](const ChainPart& p) { return p.commandSetCY[1] == 2; }, true},
        {"sinker motor", [](CChainEditSession& s) { s.SetField(PartField::Sinker2, 9); },
         [](const ChainPart& p) { return p.sinkerMotorEnd == 9; }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_doc = PaneChain();
        m_marks = 0;
        LoadPane();
        ASSERT_TRUE(m_link.SelectItem(1));
        c.edit(m_session);
        EXPECT_FALSE(m_link.OnFieldEdited());
        EXPECT_EQ(c.inDocument(m_doc.parts[1]), c.atOnce);
        EXPECT_EQ(m_marks > 0, c.atOnce) << "the document is marked modified when it changed";
        // Leaving the part takes everything there.
        ASSERT_TRUE(m_link.SelectItem(2));
        EXPECT_TRUE(c.inDocument(m_doc.parts[1]));
        EXPECT_EQ(m_doc.parts[2].speed, 100) << "no other part changed";
    }
}

// Switching the command-set tab takes the whole current part into the document's part, its
// command rows and sinker motor too; newer changes made elsewhere are never overwritten.
TEST_F(ChainPaneLinkTest, ACommandTabChangeTakesTheWholeCurrentPartIntoTheDocument)
{
    struct Case
    {
        const char* name;
        std::function<void(PatternMainBlock&)> elsewhere;
        bool taken;
        bool told;
    };
    const Case cases[] = {
        {"the document as the pane last saw it", [](PatternMainBlock&) {}, true, false},
        {"the document's density tables changed", [](PatternMainBlock& b) { b.cylinderDensity[0] = 11; }, true, false},
        {"another part of the document changed", [](PatternMainBlock& b) { b.parts[3].speed = 99; }, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_doc = PaneChain();
        m_boxes.shown.clear();
        LoadPane();
        ASSERT_TRUE(m_link.SelectItem(1));
        ASSERT_TRUE(m_session.SetCommandCell(0, 0, 1, 60));
        ASSERT_TRUE(m_session.SetField(PartField::Sinker2, 9));
        m_marks = 0; // the row edit marked the document; what does the tab change do
        const PatternMainBlock elsewhere = [&] {
            PatternMainBlock b = m_doc;
            c.elsewhere(b);
            return b;
        }();
        m_doc = elsewhere;
        m_session.SetCurrentCommandSet(1);
        EXPECT_EQ(m_link.OnCommandTabChanged(), !Same(elsewhere, PaneChain()));
        EXPECT_EQ(m_doc.parts[1].commandSets[0][0].value() == 60, c.taken);
        EXPECT_EQ(m_doc.parts[1].sinkerMotorEnd == 9, c.taken);
        EXPECT_EQ(m_marks > 0, c.taken);
        EXPECT_EQ(Shown(46381), c.told);
        EXPECT_EQ(m_doc.cylinderDensity[0], elsewhere.cylinderDensity[0]);
        EXPECT_EQ(m_doc.parts[3].speed, elsewhere.parts[3].speed);
        EXPECT_EQ(m_doc.parts[2].speed, 100) << "no other part changed";
    }

    // Rows that cannot be stored wait in the pane without a word; the part change tells.
    m_doc = PaneChain();
    m_boxes.shown.clear();
    LoadPane();
    ASSERT_TRUE(m_link.SelectItem(1));
    ASSERT_TRUE(m_session.SetCommandCell(0, 0, 1, 5000));
    m_session.SetCurrentCommandSet(1);
    EXPECT_FALSE(m_link.OnCommandTabChanged());
    EXPECT_TRUE(Same(m_doc, PaneChain()));
    EXPECT_TRUE(m_boxes.shown.empty());
    EXPECT_EQ(m_session.CommandRows(0)[0].value, 5000);
}

// The docked editor asks and refuses the removal of a part without an icon; the modal editor
// shows its warning icon on both.
TEST_F(ChainPaneLinkTest, RemovingAPartAsksAndRefusesWithoutAnIconInTheDockedEditor)
{
    const struct
    {
        bool plain;
        UINT question;
        UINT refusal;
    } cases[] = {{true, 0, 0}, {false, MB_ICONWARNING, MB_ICONWARNING}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.plain);
        m_session.SetPlainRemoveBoxes(c.plain);
        LoadPane();
        m_boxes.shown.clear();
        m_boxes.answers = {IDCANCEL};
        EXPECT_FALSE(m_session.RemovePart(1));
        EXPECT_FALSE(m_session.RemovePart(9));
        ASSERT_EQ(m_boxes.shown.size(), 2u);
        EXPECT_EQ(m_boxes.shown[0].flags & MB_ICONMASK, c.question);
        EXPECT_EQ(m_boxes.shown[1].flags & MB_ICONMASK, c.refusal);
        EXPECT_EQ(m_session.ItemCount(), 4) << "Cancel keeps the part";
    }
}

TEST_F(ChainPaneLinkTest, AnInsertedPartReachesTheDocumentWithThePartChangeOrOk)
{
    ASSERT_TRUE(m_link.SelectItem(1));
    ASSERT_TRUE(m_session.InsertBlankPart(1));
    EXPECT_EQ(m_doc.parts[1].partType, 5) << "not before the part is left";
    ASSERT_TRUE(m_link.SelectItem(0));
    EXPECT_EQ(m_doc.parts[1].partType, 14);
    EXPECT_EQ(m_doc.parts[2].partType, 5);

    ASSERT_TRUE(m_session.AppendPart(3));
    ASSERT_TRUE(m_link.Confirm());
    EXPECT_EQ(m_doc.parts[5].partType, 3);
    EXPECT_TRUE(Same(m_doc, m_session.Chain()));
}

// After an insert the pane's second item is the document's third until the chain is copied: a
// field edit then carries the whole chain, so it changes the part the designer sees.
TEST_F(ChainPaneLinkTest, AFieldEditAfterAnInsertChangesThePartTheDesignerSees)
{
    ASSERT_TRUE(m_link.SelectItem(1));
    ASSERT_TRUE(m_session.InsertBlankPart(1));
    ASSERT_EQ(m_session.CurrentItem(), 2) << "the leg moved down";
    ASSERT_TRUE(m_session.SetField(PartField::Speed, 222));
    m_link.OnFieldEdited();
    EXPECT_EQ(m_doc.parts[2].partType, 5);
    EXPECT_EQ(m_doc.parts[2].speed, 222);
    EXPECT_EQ(m_doc.parts[1].partType, 14);
    EXPECT_EQ(m_doc.parts[1].speed, 0) << "the blank block the leg's old slot now holds is left alone";
}

TEST_F(ChainPaneLinkTest, APartWithACommandValueOutOfRangeIsNotLeftAndNothingIsLost)
{
    ASSERT_TRUE(m_link.SelectItem(1));
    ASSERT_TRUE(m_session.SetCommandCell(0, 0, 1, 5000));
    const PatternMainBlock before = m_doc;
    EXPECT_FALSE(m_link.SelectItem(2));
    EXPECT_TRUE(Shown(46));
    EXPECT_EQ(m_session.CurrentItem(), 1) << "the part stays selected with its edit";
    EXPECT_EQ(m_session.CommandRows(0)[0].value, 5000);
    EXPECT_TRUE(Same(m_doc, before));
    EXPECT_FALSE(m_link.Confirm());

    ASSERT_TRUE(m_session.SetCommandCell(0, 0, 1, 60));
    EXPECT_TRUE(m_link.SelectItem(2));
    EXPECT_EQ(m_doc.parts[1].commandSets[0][0].value(), 60);
}

// The document's chain changed behind the pane (the density question of a save, the action
// editor): the pane's next copy keeps those changes and shows them.
TEST_F(ChainPaneLinkTest, ChangesTheDocumentMadeElsewhereSurviveThePanesNextCopy)
{
    ASSERT_TRUE(m_link.SelectItem(1));
    ASSERT_TRUE(m_session.SetField(PartField::Speed, 150));
    m_link.OnFieldEdited();
    m_doc.cylinderDensity[0] = 11;
    m_doc.actions[6].valveCount = 4;
    ASSERT_TRUE(m_session.InsertBlankPart(0));
    ASSERT_TRUE(m_link.SelectItem(0));
    EXPECT_EQ(m_doc.cylinderDensity[0], 11);
    EXPECT_EQ(m_doc.actions[6].valveCount, 4u);
    EXPECT_EQ(m_doc.parts[0].partType, 14);
    EXPECT_EQ(m_doc.parts[2].speed, 150);
    EXPECT_TRUE(m_boxes.shown.empty());
    EXPECT_EQ(m_session.Chain().cylinderDensity[0], 11) << "the pane shows the document's chain again";
    EXPECT_EQ(m_session.CurrentItem(), 0);

    // A field edit after a change elsewhere merges as well, and the part's row edits not yet
    // stored go with it instead of being dropped by the reload.
    ASSERT_TRUE(m_link.SelectItem(2));
    m_doc.edgeDensity[1] = 3;
    ASSERT_TRUE(m_session.SetCircleCell(0, 2, 5));
    ASSERT_TRUE(m_session.SetField(PartField::Size, 44));
    EXPECT_TRUE(m_link.OnFieldEdited());
    EXPECT_EQ(m_doc.parts[2].size, 44);
    EXPECT_EQ(m_doc.parts[2].circleControl[0].loops(), 5);
    EXPECT_EQ(m_doc.edgeDensity[1], 3);
    EXPECT_EQ(m_session.Field(PartField::Size), 44);
    EXPECT_EQ(m_session.CircleRows()[0].loops, 5);

    // With rows that cannot be stored the edit waits in the pane: told, nothing dropped.
    m_doc.edgeDensity[2] = 4;
    ASSERT_TRUE(m_session.SetCircleCell(0, 2, 500));
    ASSERT_TRUE(m_session.SetField(PartField::Size, 45));
    EXPECT_FALSE(m_link.OnFieldEdited());
    EXPECT_TRUE(Shown(46));
    EXPECT_EQ(m_doc.parts[2].size, 44);
    EXPECT_EQ(m_session.Field(PartField::Size), 45);
    EXPECT_EQ(m_session.CircleRows()[0].loops, 500);
}

TEST_F(ChainPaneLinkTest, WhenBothChangedThePartsTheDocumentsNewerChainIsKeptAndTheDesignerTold)
{
    ASSERT_TRUE(m_link.SelectItem(1));
    ASSERT_TRUE(m_session.InsertBlankPart(1));
    m_doc.parts[3].speed = 99; // the modal editor, say
    ASSERT_TRUE(m_link.SelectItem(0));
    EXPECT_TRUE(Shown(46381));
    EXPECT_EQ(m_doc.parts[3].speed, 99);
    EXPECT_EQ(m_doc.parts[1].partType, 5);
    EXPECT_TRUE(Same(m_session.Chain(), m_doc)) << "the pane shows what the document holds";
}

TEST_F(ChainPaneLinkTest, DensityTablesReachTheDocumentAlsoWithAnEmptyTree)
{
    m_doc = MakeChain({});
    LoadPane();
    ASSERT_EQ(m_session.ItemCount(), 0);
    BYTE cylinder[16]{}, edge[16]{}, sinker[16]{};
    cylinder[0] = 5;
    edge[15] = 6;
    sinker[2] = 7;
    m_link.SetDensityTables(cylinder, edge, sinker);
    EXPECT_EQ(m_doc.cylinderDensity[0], 5);
    EXPECT_EQ(m_doc.edgeDensity[15], 6);
    EXPECT_EQ(m_doc.sinkerDensity[2], 7);
    EXPECT_EQ(m_marks, 1);
    EXPECT_EQ(m_session.Chain().sinkerDensity[2], 7);
}

// The density dialog's OK stores its tables while a command row of the current part cannot be
// stored: the row waits in the pane as typed, the part's field edits go in beside the tables.
TEST_F(ChainPaneLinkTest, DensityTablesAreStoredWhileARowOfThePartCannotBe)
{
    ASSERT_TRUE(m_link.SelectItem(1));
    ASSERT_TRUE(m_session.SetCommandCell(0, 0, 1, 600));
    ASSERT_TRUE(m_session.SetField(PartField::Speed, 177));
    const BIT_CMD_UNION storedRow = m_doc.parts[1].commandSets[0][0];
    m_boxes.shown.clear();
    m_marks = 0;
    BYTE cylinder[16]{}, edge[16]{}, sinker[16]{};
    cylinder[0] = 9;
    edge[3] = 4;
    m_link.SetDensityTables(cylinder, edge, sinker);
    EXPECT_EQ(m_doc.cylinderDensity[0], 9);
    EXPECT_EQ(m_doc.edgeDensity[3], 4);
    EXPECT_EQ(m_session.Chain().cylinderDensity[0], 9) << "the pane shows the tables too";
    EXPECT_EQ(m_doc.parts[1].speed, 177);
    EXPECT_EQ(m_doc.parts[1].commandSets[0][0].raw, storedRow.raw) << "the row that cannot be stored is not";
    EXPECT_GE(m_marks, 1);
    EXPECT_TRUE(m_boxes.shown.empty()) << "nothing is refused";
    EXPECT_EQ(m_session.CurrentItem(), 1);
    EXPECT_EQ(m_session.CommandRows(0)[0].value, 600) << "the typed row stays for the designer to mend";

    // Leaving the part still tells what is wrong with the row; mended, it goes in.
    EXPECT_FALSE(m_link.SelectItem(2));
    EXPECT_TRUE(Shown(46));
    ASSERT_TRUE(m_session.SetCommandCell(0, 0, 1, 60));
    EXPECT_TRUE(m_link.SelectItem(2));
    EXPECT_EQ(m_doc.parts[1].commandSets[0][0].value(), 60);
    EXPECT_EQ(m_doc.cylinderDensity[0], 9);
}

// A document without a chain block gives the pane a default chain, and the pane writes nowhere;
// nor once the block it was loaded from is gone.
TEST_F(ChainPaneLinkTest, WithoutAChainBlockThePaneHoldsADefaultChainAndWritesNowhere)
{
    m_hasBlock = false;
    LoadPane();
    PatternMainBlock fresh;
    InitChainBlock(fresh);
    EXPECT_TRUE(Same(m_session.Chain(), fresh));
    EXPECT_FALSE(m_link.HasDocument());
    ASSERT_TRUE(m_session.AppendPart(0));
    EXPECT_TRUE(m_link.Confirm());
    EXPECT_EQ(m_marks, 0);

    m_hasBlock = true;
    LoadPane();
    ASSERT_TRUE(m_link.SelectItem(1));
    m_hasBlock = false; // the pattern lost its chain block
    ASSERT_TRUE(m_session.SetField(PartField::Speed, 150));
    EXPECT_FALSE(m_link.OnFieldEdited());
    EXPECT_TRUE(m_link.SelectItem(2));
    EXPECT_EQ(m_marks, 0);
    EXPECT_EQ(m_doc.parts[1].speed, 100);
}

TEST_F(ChainPaneLinkTest, FlushStoresWhatThePaneHoldsBeforeAReload)
{
    ASSERT_TRUE(m_link.SelectItem(1));
    ASSERT_TRUE(m_session.InsertBlankPart(0));
    ASSERT_TRUE(m_session.SetField(PartField::Sinker1, 5));
    m_link.Flush();
    EXPECT_EQ(m_doc.parts[0].partType, 14);
    EXPECT_EQ(m_doc.parts[2].sinkerMotorStart & 0x7F, 5);

    // Rows that cannot be stored keep the part's fields.
    ASSERT_TRUE(m_session.SetCommandCell(0, 0, 1, 5000));
    ASSERT_TRUE(m_session.SetField(PartField::Speed, 180));
    m_link.Flush();
    EXPECT_TRUE(Shown(46));
    EXPECT_EQ(m_doc.parts[2].speed, 180);
    EXPECT_EQ(m_doc.parts[2].commandSets[0][0].value(), 50);
}

// A part command of the pane marks the document modified at once when it changed the chain; the
// chain itself goes in with the next part change (or OK, save, close), never before.
TEST_F(ChainPaneLinkTest, APartCommandThatChangedTheChainMarksTheDocumentAtOnce)
{
    struct Case
    {
        const char* name;
        std::deque<int> answers;
        std::function<void(CChainEditSession&, CChainPaneLink&)> command;
        bool marked;
        std::function<bool(const PatternMainBlock&)> inChain; // holds once the chain went in
    };
    const Case cases[] = {
        {"remove", {IDOK}, [](CChainEditSession& s, CChainPaneLink&) { s.RemovePart(1); }, true,
         [](const PatternMainBlock& b) { return b.parts[1].partType == 7; }},
        {"paste another part", {IDOK},
         [](CChainEditSession& s, CChainPaneLink& l) {
             ASSERT_TRUE(l.SelectItem(2));
             ASSERT_TRUE(s.CopyPart());
             ASSERT_TRUE(l.SelectItem(1));
             s.PastePart();
         },
         true, [](const PatternMainBlock& b) { return b.parts[1].partType == 7; }},
        {"retype", {}, [](CChainEditSession& s, CChainPaneLink&) { s.RetypePart(1, 6); }, true,
         [](const PatternMainBlock& b) { return b.parts[1].partType == 6; }},
        {"append", {}, [](CChainEditSession& s, CChainPaneLink&) { s.AppendPart(3); }, true,
         [](const PatternMainBlock& b) { return b.parts[4].partType == 3; }},
        {"insert a blank block", {}, [](CChainEditSession& s, CChainPaneLink&) { s.InsertBlankPart(1); }, true,
         [](const PatternMainBlock& b) { return b.parts[1].partType == 14 && b.parts[2].partType == 5; }},
        {"remove cancelled after a field edit went in", {IDCANCEL},
         [](CChainEditSession& s, CChainPaneLink& l) {
             ASSERT_TRUE(s.SetField(PartField::Speed, 150));
             l.OnFieldEdited();
             s.RemovePart(1);
         },
         false, [](const PatternMainBlock& b) { return b.parts[1].speed == 150 && b.parts[1].partType == 5; }},
        {"paste of the same part", {IDOK},
         [](CChainEditSession& s, CChainPaneLink&) {
             ASSERT_TRUE(s.CopyPart());
             s.PastePart();
         },
         false, [](const PatternMainBlock& b) { return b.parts[1].partType == 5; }},
        {"copy", {}, [](CChainEditSession& s, CChainPaneLink&) { s.CopyPart(); }, false,
         [](const PatternMainBlock& b) { return b.parts[1].partType == 5; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_doc = PaneChain();
        LoadPane();
        ASSERT_TRUE(m_link.SelectItem(1));
        m_boxes.answers = c.answers;
        c.command(m_session, m_link);
        m_marks = 0;
        const PatternMainBlock before = m_doc;
        EXPECT_EQ(m_link.OnChainEdited(), c.marked);
        EXPECT_EQ(m_marks > 0, c.marked);
        EXPECT_TRUE(Same(m_doc, before)) << "the chain waits for the part change";
        EXPECT_TRUE(m_link.Flush());
        EXPECT_TRUE(c.inChain(m_doc));
        EXPECT_TRUE(Same(m_doc, m_session.Chain()));
    }
}

// A row edit of the current part's grids marks the document modified at once, so that a save is
// offered; the rows go in with the save's flush (or the part change, or OK), never before.
TEST_F(ChainPaneLinkTest, ARowEditInThePartsGridsMarksTheDocumentAndTheFlushTakesIt)
{
    struct Case
    {
        const char* name;
        std::deque<int> answers;
        std::function<bool(CChainEditSession&)> edit;
        std::function<bool(const PatternMainBlock&)> inChain;
    };
    const Case cases[] = {
        {"rows pasted", {}, [](CChainEditSession& s) { return s.PasteCommandRows(0, 0, {BIT_CMD_UNION::Make(17, 20)}); },
         [](const PatternMainBlock& b) { return b.parts[1].commandSets[0][0].raw == BIT_CMD_UNION::Make(17, 20).raw; }},
        {"a command value typed", {}, [](CChainEditSession& s) { return s.SetCommandCell(0, 0, 1, 60); },
         [](const PatternMainBlock& b) { return b.parts[1].commandSets[0][0].value() == 60; }},
        {"a command row deleted", {IDOK}, [](CChainEditSession& s) { return s.DeleteCommandRows(0, {0}); },
         [](const PatternMainBlock& b) { return b.parts[1].commandSets[0][0].raw == 0; }},
        {"the command rows cleared", {IDOK}, [](CChainEditSession& s) { return s.ClearGridRows(CChainEditSession::kGridCommandSet); },
         [](const PatternMainBlock& b) { return b.parts[1].commandSets[0][0].raw == 0; }},
        {"a circle-control loop count typed", {}, [](CChainEditSession& s) { return s.SetCircleCell(0, 2, 9); },
         [](const PatternMainBlock& b) { return b.parts[1].circleControl[0].raw == Row(3, 9).raw; }},
        {"a circle-control row inserted", {}, [](CChainEditSession& s) { return s.InsertCircleRow(0); },
         [](const PatternMainBlock& b) { return b.parts[1].circleControl[1].raw == Row(3, 2).raw; }},
        {"a circle-control row deleted", {IDOK}, [](CChainEditSession& s) { return s.DeleteCircleRow(1); },
         [](const PatternMainBlock& b) { return b.parts[1].circleControl[1].raw == 0; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_doc = PaneChain();
        LoadPane();
        ASSERT_TRUE(m_link.SelectItem(1));
        const PatternMainBlock before = m_doc;
        m_marks = 0;
        m_boxes.answers = c.answers;
        ASSERT_TRUE(c.edit(m_session));
        EXPECT_GT(m_marks, 0) << "the document is not marked modified";
        EXPECT_TRUE(Same(m_doc, before)) << "the rows wait for the part change, OK or save";
        EXPECT_FALSE(c.inChain(m_doc));
        EXPECT_TRUE(m_link.Flush());
        EXPECT_TRUE(c.inChain(m_doc)) << "the flush of a save did not take the rows";
    }
    // Once the document is gone nothing is marked.
    m_doc = PaneChain();
    LoadPane();
    ASSERT_TRUE(m_link.SelectItem(1));
    m_link.Detach();
    m_marks = 0;
    ASSERT_TRUE(m_session.PasteCommandRows(0, 0, {BIT_CMD_UNION::Make(17, 20)}));
    EXPECT_EQ(m_marks, 0);
}

// A save or close takes the pane's chain first. Rows that cannot be stored stop neither: the
// fields go in, the rows wait in the pane, and the document stays marked, the message shown
// unless the flush is quiet, with the note of what the refusal stops below it.
TEST_F(ChainPaneLinkTest, AFlushBeforeASaveOrCloseLeavesRowsThatCannotBeStoredMarkedInThePane)
{
    const QString note = QStringLiteral("nothing was saved");
    for (const bool quiet : {false, true}) {
        SCOPED_TRACE(quiet);
        m_doc = PaneChain();
        LoadPane();
        ASSERT_TRUE(m_link.SelectItem(1));
        ASSERT_TRUE(m_session.SetCommandCell(0, 0, 1, 5000));
        ASSERT_TRUE(m_session.SetField(PartField::Speed, 140));
        m_marks = 0;
        m_boxes.shown.clear();
        EXPECT_FALSE(m_link.Flush(quiet, note));
        EXPECT_EQ(Shown(46), !quiet);
        if (!quiet) {
            ASSERT_EQ(m_boxes.shown.size(), 1u);
            EXPECT_TRUE(m_boxes.shown[0].text.endsWith(QLatin1Char('\n') + note)) << m_boxes.shown[0].text.toStdString();
        }
        EXPECT_GT(m_marks, 0);
        EXPECT_EQ(m_doc.parts[1].speed, 140) << "the fields went in";
        EXPECT_EQ(m_doc.parts[1].commandSets[0][0].value(), 50);
        EXPECT_EQ(m_session.CommandRows(0)[0].value, 5000) << "the rows wait in the pane";
    }
}

} // namespace

} // namespace chain_pane_sync_test
