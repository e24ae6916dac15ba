// The chain editor's session without its window: the part list over chains with empty slots
// inside, part commands, field widths, the command, circle-control, valve and selector rows,
// the action switch, the needle count and the confirm and close decisions, on chains that went
// through the program's own PAT writer and reader.
#include "chain/ChainEditSession.h"
#include "chain/ChainText.h"
#include "common/StringTable.h"
#include "patterndata/DocHandlers.h"
#include "patterndata/FileTypes.h"
#include "patterndata/PatFile.h"
#include "patterndata/PatternData.h"
#include "platform/MessageBox.h"
#include "tests/chain/ChainTestSupport.h"
#include "tests/support/TestSupport.h"

#include <QDir>

#include <gtest/gtest.h>

#include <cstring>

// Kept apart from the other test files built into the same translation unit.
namespace chain_edit_session_test {

using namespace chaintest;

namespace {

constexpr int kType = 13;

// The expected names come from the loaded string table, so this needs the fixture's SetUp first. A
// type outside the list gives an empty string.
QString PartTypeNameOf(int type) { return ChainStringList(CurrentStringTable(), 564).value(type); }

// The chain as it comes back from a PAT file our writer wrote.
PatternMainBlock ThroughPatFile(const PatternMainBlock& chain)
{
    // Registered on each call, so that whichever test runs first finds the PAT handler.
    RegisterDocHandlers();
    CBASEDATA data;
    PatternSizeRecord sizes;
    // The pattern is made as wide as the chain has needles, so that the two agree in the file.
    sizes.width = DWORD(GetChainTotalNeedles(chain));
    sizes.height = 20;
    sizes.columnGroups = 6;
    sizes.feederMaskCount = 8;
    sizes.heelFeederMaskCount = 8;
    sizes.loopCount = 20;
    EXPECT_TRUE(data.Create(sizes));
    // std::copy writes all 17 entries without a bounds check, so Create must have allocated the
    // map before.
    const WORD map[17] = {1, 2, 0xFFFF, 3, 4, 0xFFFF, 5, 6, 7, 8, 9, 10, 11, 12, 13, 0, 16};
    std::copy(std::begin(map), std::end(map), data.m_pColumnMap.get());
    data.m_pszClientName = QStringLiteral("Corvane7F");
    // The document owns its own copy; the caller's chain is not touched by the writer.
    data.m_pMainBlock = std::make_unique<PatternMainBlock>(chain);
    QByteArray file;
    EXPECT_TRUE(PatDocHandler()->Write(file, &data, kFileTypePAT, -1, nullptr));
    // The span only borrows the bytes of file, which therefore has to outlive the read.
    const auto read = PatDocHandler()->Read(
        std::span<const BYTE>(reinterpret_cast<const BYTE*>(file.constData()), std::size_t(file.size())), kFileTypePAT, -1);
    EXPECT_TRUE(read && read->m_pMainBlock);
    // A failed read is already recorded by the EXPECT above. Returning the input then lets the
    // test go on without dereferencing null; ASSERT cannot be used in a function that returns a
    // value.
    return read && read->m_pMainBlock ? *read->m_pMainBlock : chain;
}

// Start, leg, heel, foot, end with working rows: circle rows on actions 3 and 7, command set 1
// linked to row 1, valve rows in both actions.
PatternMainBlock WorkingChain()
{
    // The five parts sit in slots 0 to 4 without a gap, so item and slot numbers agree in the
    // tests that use this chain.
    PatternMainBlock block = MakeChain({0, 5, 6, 7, 12});
    for (int slot = 0; slot < 5; ++slot)
        SetRows(block.parts[slot], {Row(3, 2), Row(7, 1)});
    // Links count circle rows from 1, and 0 means no link: set 1 belongs to the row that runs
    // action 3.
    block.parts[1].commandSetCY[0] = 1;
    block.parts[1].commandSets[0][0] = BIT_CMD_UNION::Make(1, 50);
    // Word 1 stays empty on purpose. The session shows no row for it and closes the gap when the
    // set is stored, which the command tests rely on.
    block.parts[1].commandSets[0][2] = BIT_CMD_UNION::Make(2, 60, 1);
    block.parts[1].commandSets[0][8] = BIT_CMD_UNION::Make(3, 7); // a reserved word
    for (int a : {3, 7}) {
        // Action numbers count from 1 and the array from 0, so action 3 is actions[2].
        tagChainAction& action = block.actions[a - 1];
        action.valveCount = 2;
        // The valve number takes the low seven bits and the position starts at bit 7: 5 + 100 *
        // 128 = 12805.
        action.valves[0] = WORD(5 | (100 << 7));
        action.valves[1] = WORD(6 | (200 << 7));
    }
    return ThroughPatFile(block);
}

// Every message box of the session goes to m_boxes, which takes its answers from a queue and
// records what was shown. A test therefore has to fill answers before a call that asks, and clear
// shown before it looks for a new message.
class ChainEditSessionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The string table is global to the program. It is saved before the Chinese one replaces
        // it and put back in TearDown, so that other tests do not depend on the order of the run.
        m_saved = CurrentStringTable();
        CurrentStringTable().LoadFile(CStringTable::TablePath(QDir(testsupport::BuildBinDir()).filePath(QStringLiteral("Language")),
                                                             QStringLiteral("Hosmera"), QStringLiteral("CHS")));
        // Stops here when the table did not load; otherwise comparisons of message texts would
        // compare empty strings.
        ASSERT_FALSE(Text(647).isEmpty()) << "the built Chinese table";
    }
    void TearDown() override { CurrentStringTable() = m_saved; }

    static QString Text(UINT id) { return CurrentStringTable().Get(id); }
    bool Shown(UINT id) const
    {
        // Looks at all boxes recorded since the last clear and matches a part of the text, because
        // a message may carry more than the table's string.
        for (const auto& box : m_boxes.shown)
            if (box.text.contains(Text(id)))
                return true;
        return false;
    }

    // m_scope points to m_boxes and is declared after it, so it is destroyed first and the service
    // does not outlive its boxes.
    CStringTable m_saved;
    CScriptedMessageBoxes m_boxes;
    CMessageBoxServiceScope m_scope{&m_boxes};
};

// Follows one gap through selecting, editing, retyping, removing and inserting. Items are numbered
// along the list and slots along the chain: here items 0, 1 and 2 stand for slots 0, 2 and 3, and
// mixing them up would write into the empty slot.
TEST_F(ChainEditSessionTest, AChainWithEmptySlotsInsideListsEachPartAtItsOwnSlot)
{
    PatternMainBlock block = MakeChain({0, 5, 5, 12});
    ResetChainPart(block.parts[1]); // an empty slot inside the chain
    block.parts[2].speed = 120;
    block = ThroughPatFile(block);
    CChainEditSession session(kType);
    session.Load(block, 20, true);
    ASSERT_EQ(session.ItemCount(), 3);
    // The label counts listed parts, so the part in slot 2 is shown as number 2 and not as 3.
    EXPECT_EQ(session.ItemText(1), QStringLiteral("2.") + PartTypeNameOf(5));

    // An edit of the second listed part lands in slot 2, the gap stays empty.
    ASSERT_TRUE(session.SelectItem(1));
    EXPECT_EQ(session.CurrentSlot(), 2);
    EXPECT_EQ(session.Field(PartField::Speed), 120);
    ASSERT_TRUE(session.SetField(PartField::Speed, 77));
    // Moving to another item stores the edited fields in the slot of the part that is left, so the
    // chain is read after this step.
    ASSERT_TRUE(session.SelectItem(2));
    EXPECT_EQ(session.Chain().parts[2].speed, 77);
    EXPECT_EQ(session.Chain().parts[1].partType, kPartTypeCount);

    // Retyping and removing the second item act on slot 2 as well.
    ASSERT_TRUE(session.RetypePart(1, 7));
    EXPECT_EQ(session.Chain().parts[2].partType, 7);
    EXPECT_EQ(session.Chain().parts[1].partType, kPartTypeCount);
    m_boxes.answers = {IDOK};
    ASSERT_TRUE(session.RemovePart(1));
    // The removal closes up slot 2 but does not squeeze out the older gap in slot 1: the chain is
    // now start, gap, end.
    EXPECT_EQ(session.Chain().parts[1].partType, kPartTypeCount);
    EXPECT_EQ(session.Chain().parts[2].partType, 12) << "the end part moved up into the removed slot";
    EXPECT_EQ(session.ItemCount(), 2);
    EXPECT_EQ(session.CurrentItem(), 1) << "the end part stays the current one";

    // An insert in front of an item goes into that item's slot.
    ASSERT_TRUE(session.InsertBlankPart(1));
    EXPECT_EQ(session.Chain().parts[2].partType, 14);
    EXPECT_EQ(session.Chain().parts[3].partType, 12);
    EXPECT_EQ(session.CurrentItem(), 2);
}

TEST_F(ChainEditSessionTest, RemovingAPartMovesTheLaterOnesUpAndShowsTheNewOne)
{
    PatternMainBlock block = MakeChain({0, 1, 2, 3, 12});
    block.parts[3].speed = 33;
    CChainEditSession session(kType);
    session.Load(ThroughPatFile(block), 20, false);
    // The part to be removed is the current one here. The selection keeps index 2, and the fields
    // must be loaded again from the part that moved up, with its speed of 33.
    ASSERT_TRUE(session.SelectItem(2));
    m_boxes.answers = {IDOK};
    ASSERT_TRUE(session.RemovePart(2));
    EXPECT_EQ(session.ItemCount(), 4);
    EXPECT_EQ(session.CurrentItem(), 2);
    EXPECT_EQ(session.CurrentPart().partType, 3);
    EXPECT_EQ(session.Field(PartField::Speed), 33);
    EXPECT_EQ(session.Chain().parts[4].partType, kPartTypeCount) << "slot 5 took what slot 6 held";
}

TEST_F(ChainEditSessionTest, PartInsertsAreRefusedWhereTheyCannotGo)
{
    // With all slots taken, each way of adding a part must fail, since moving the parts down would
    // push the last one out of the chain.
    PatternMainBlock full;
    InitChainBlock(full);
    for (int i = 0; i < kChainPartSlots; ++i)
        full.parts[i] = MakePart(5);
    CChainEditSession session(kType);
    session.Load(full, 20, false);
    EXPECT_FALSE(session.InsertBlankPart(0));
    EXPECT_TRUE(Shown(647));
    EXPECT_FALSE(session.AppendPart(5));
    EXPECT_FALSE(session.InsertNewPart(0, 7));

    // Inserting the copied part with an empty part clipboard inserts a blank block.
    CChainEditSession other(kType);
    other.Load(MakeChain({0, 5, 12}), 20, false);
    ASSERT_FALSE(other.HasClipPart());
    ASSERT_TRUE(other.InsertCopiedPart(1));
    EXPECT_EQ(other.Chain().parts[1].partType, 14);
    EXPECT_FALSE(other.HasClipPart());

    // A pasted part identical to the current one changes nothing.
    CChainEditSession paste(kType);
    paste.Load(MakeChain({0, 5, 12}), 20, false);
    ASSERT_TRUE(paste.CopyPart());
    m_boxes.answers = {IDOK};
    // Even with the question answered by OK, the session compares the parts, so pasting a part
    // onto itself does not ask to be saved later.
    ASSERT_TRUE(paste.PastePart());
    EXPECT_FALSE(paste.IsModified());
}

// Each case tries one value at or past the edge of its field and checks the return value, the
// shown value, the message, the flag bit and finally the stored part.
TEST_F(ChainEditSessionTest, AValueWiderThanItsFieldIsRefusedNeverCut)
{
    const struct
    {
        PartField field;
        long long value;
        bool taken;
    } cases[] = {
        {PartField::Size, 65537, false},     {PartField::Size, 65535, true},   {PartField::Speed, 65541, false},
        {PartField::Rubber1, 200, false},    {PartField::Rubber1, 127, true},  {PartField::Rubber2, 255, true},
        {PartField::Rubber2, 256, false},    {PartField::HeelOffset, 300, false}, {PartField::HeelExtra, -1, false},
        {PartField::CylDensity1, 128, false}, {PartField::HeelCentre, 511, true},
    };
    for (const auto& c : cases) {
        CChainEditSession session(kType);
        PatternMainBlock block = MakeChain({0, 6, 12});
        // 0x85 is the flag 0x80 plus the value 5. The flag is set beforehand so that a value that
        // overwrites the whole byte is noticed.
        block.parts[0].rubberStart = 0x85; // gradual, 5
        session.Load(block, 20, false);
        const long long before = session.Field(c.field);
        m_boxes.shown.clear();
        EXPECT_EQ(session.SetField(c.field, c.value), c.taken) << int(c.field) << " " << c.value;
        EXPECT_EQ(session.Field(c.field), c.taken ? c.value : before);
        EXPECT_EQ(!m_boxes.shown.empty(), !c.taken) << "a refused value is told";
        EXPECT_TRUE(session.Flag(PartFlag::RubberGradual)) << "the flag bit is never touched by a value";
        // Leaving part 0 stores it, so that the check below sees the chain and not just the
        // editor's copy.
        ASSERT_TRUE(session.SelectItem(1));
        EXPECT_EQ(GetPartField(session.Chain().parts[0], c.field), c.taken ? c.value : before);
    }
}

// Rows are edited in the session and reach the chain when the part is left. The test checks both
// sides: a good set is stored packed, a bad one stops the change of part, and neither the typed
// nor the stored rows are lost.
TEST_F(ChainEditSessionTest, CommandRowsRoundTripAndABadValueKeepsTheWholeSet)
{
    CChainEditSession session(kType);
    session.Load(WorkingChain(), 20, true);
    ASSERT_TRUE(session.SelectItem(1));
    // Words 0 and 2 of the set hold commands, and they appear as rows 0 and 1.
    ASSERT_EQ(session.CommandRows(0).size(), 2u) << "the empty word between two commands shows no row";
    EXPECT_EQ(session.CommandRows(0)[1].code, 2);
    EXPECT_EQ(session.CommandRows(0)[1].state, 1);
    // Leaving the part writes the rows back without the gap: the command from word 2 is now in
    // word 1, and word 2 is zero.
    ASSERT_TRUE(session.SelectItem(2));
    const ChainPart& stored = session.Chain().parts[1];
    EXPECT_EQ(stored.commandSets[0][0].raw, BIT_CMD_UNION::Make(1, 50).raw);
    EXPECT_EQ(stored.commandSets[0][1].raw, BIT_CMD_UNION::Make(2, 60, 1).raw);
    EXPECT_EQ(stored.commandSets[0][2].raw, 0);
    EXPECT_EQ(stored.commandSets[0][8].raw, BIT_CMD_UNION::Make(3, 7).raw) << "the reserved words stay";

    // A value outside its range on the second of three rows: the part cannot be left, the
    // stored set keeps all its rows and the grid's rows stay as typed.
    ASSERT_TRUE(session.SelectItem(1));
    // Inserting at index 2 of two rows appends. In the cells below column 0 is the command code
    // and column 1 its value.
    ASSERT_TRUE(session.InsertCommandRow(0, 2));
    ASSERT_TRUE(session.SetCommandCell(0, 2, 0, 4));
    ASSERT_TRUE(session.SetCommandCell(0, 2, 1, 10));
    // 5000 is kept in the row although the value field of a command word ends at 511; the range is
    // checked when the set is stored.
    ASSERT_TRUE(session.SetCommandCell(0, 1, 1, 5000));
    m_boxes.shown.clear();
    EXPECT_FALSE(session.SelectItem(2));
    EXPECT_TRUE(Shown(46));
    EXPECT_EQ(session.CurrentItem(), 1);
    EXPECT_EQ(session.CommandRows(0).size(), 3u);
    // The good third row is not stored either: the set is written as a whole or not at all.
    EXPECT_EQ(session.Chain().parts[1].commandSets[0][1].raw, BIT_CMD_UNION::Make(2, 60, 1).raw);
    ASSERT_TRUE(session.SetCommandCell(0, 1, 1, 150));
    ASSERT_TRUE(session.SelectItem(2));
    EXPECT_EQ(session.Chain().parts[1].commandSets[0][1].raw, BIT_CMD_UNION::Make(2, 150, 1).raw);
    EXPECT_EQ(session.Chain().parts[1].commandSets[0][2].raw, BIT_CMD_UNION::Make(4, 10).raw);

    // Eight rows are the most a set holds.
    ASSERT_TRUE(session.SelectItem(1));
    // The ASSERT inside the loop also ends it: an insert that failed early would otherwise repeat
    // without end.
    while (session.CommandRows(0).size() < 8)
        ASSERT_TRUE(session.InsertCommandRow(0, 0));
    EXPECT_FALSE(session.InsertCommandRow(0, 0));
}

// A typed code no command has stays in its row as typed (the grid marks it); the set is not
// stored with it, and the message names the row and the code.
TEST_F(ChainEditSessionTest, ACommandCodeThatFitsNoCommandStaysAsTypedAndBlocksTheStore)
{
    CChainEditSession session(kType);
    session.Load(WorkingChain(), 20, false);
    ASSERT_TRUE(session.SelectItem(1));
    ASSERT_TRUE(session.SetCommandCell(0, 1, 0, 99));
    EXPECT_EQ(session.CommandRows(0)[1].code, 99);
    // Two limits apply: 65536 is refused by the cell at once and the old 99 stays, while 99 is
    // taken by the cell and refused when the set is stored.
    EXPECT_FALSE(session.SetCommandCell(0, 1, 0, 0x10000)) << "beyond the cell's 16 bits";
    EXPECT_EQ(session.CommandRows(0)[1].code, 99);
    m_boxes.shown.clear();
    EXPECT_FALSE(session.SelectItem(2));
    EXPECT_TRUE(Shown(46));
    // The message counts from 1: set 1, row 2, code 99.
    const QString where = FormatChainText(Text(46307), {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("99")});
    ASSERT_FALSE(m_boxes.shown.empty());
    EXPECT_TRUE(m_boxes.shown.back().text.contains(where)) << m_boxes.shown.back().text.toStdString();
    // The command is still in word 2, behind the gap, because the set has not been stored since it
    // was loaded. After the mended store below, it is found in word 1.
    EXPECT_EQ(session.Chain().parts[1].commandSets[0][2].raw, BIT_CMD_UNION::Make(2, 60, 1).raw) << "the stored set stays";
    // A row that has no valid command word cannot go to the clipboard either.
    EXPECT_FALSE(session.CommandClipRows(0, {1}).has_value());
    // Mended, the row is stored.
    ASSERT_TRUE(session.SetCommandCell(0, 1, 0, 4));
    ASSERT_TRUE(session.SetCommandCell(0, 1, 1, 10));
    EXPECT_TRUE(session.SelectItem(2));
    EXPECT_EQ(session.Chain().parts[1].commandSets[0][1].code(), 4);
    EXPECT_EQ(session.Chain().parts[1].commandSets[0][1].value(), 10);
}

// What the part tree's menu offers, in the modal and the docked editor.
TEST(PartTreeMenuTest, EntriesFollowTheSelectionTheClipboardAndAFullChain)
{
    struct Case
    {
        bool selected;
        int items;
        bool clip;
        bool docked;
        PartTreeMenuEntries want;
    };
    //                                  append remove insert copied copy paste change import export
    const PartTreeMenuEntries all{true, true, true, true, true, true, true, true, true};
    // Without a selected part only append and import are left, as these two need no part to work
    // on.
    const PartTreeMenuEntries none{true, false, false, false, false, false, false, true, false};
    PartTreeMenuEntries noClip = all;
    noClip.insertCopied = false;
    noClip.paste = false;
    PartTreeMenuEntries noClipDocked = all;
    noClipDocked.paste = false;
    PartTreeMenuEntries full = all;
    // 72 parts fill the chain, so the entries that add a part go. Paste stays, because it replaces
    // the current part.
    full.append = full.insertMenu = full.insertCopied = false;
    PartTreeMenuEntries fullNone = none;
    fullNone.append = false;
    const Case cases[] = {
        {true, 5, true, false, all},
        {true, 5, true, true, all},
        {false, 0, false, false, none}, // an empty tree: append and import stay
        {false, 5, true, true, none},
        {true, 5, false, false, noClip},
        {true, 5, false, true, noClipDocked}, // the docked editor keeps "insert copied part"
        {true, 72, true, false, full},
        {false, 72, false, true, fullNone},
    };
    for (const Case& c : cases) {
        const PartTreeMenuEntries got = PartTreeMenu(c.selected, c.items, c.clip, c.docked);
        // Puts the members into a vector that the test framework can compare and print. A member
        // added to the struct has to be added here too, or it goes unchecked.
        const auto flags = [](const PartTreeMenuEntries& e) {
            return std::vector<bool>{e.append, e.remove, e.insertMenu, e.insertCopied, e.copy, e.paste, e.change, e.import, e.exportPart};
        };
        EXPECT_EQ(flags(got), flags(c.want)) << c.selected << " " << c.items << " " << c.clip << " " << c.docked;
    }
}

TEST_F(ChainEditSessionTest, ACommandWithoutAValueKeepsItsStaleValueAndDoesNotBlock)
{
    PatternMainBlock block = MakeChain({0, 5, 12});
    // Command 24 takes no value, so the 300 left in its word must not be checked against a range.
    // Selecting the part and leaving it stores the set, and the word has to come back bit for bit.
    block.parts[1].commandSets[0][0] = BIT_CMD_UNION::Make(24, 300);
    CChainEditSession session(kType);
    session.Load(ThroughPatFile(block), 20, false);
    ASSERT_TRUE(session.SelectItem(1));
    ASSERT_TRUE(session.SelectItem(2));
    EXPECT_EQ(session.Chain().parts[1].commandSets[0][0].raw, BIT_CMD_UNION::Make(24, 300).raw);
}

// A command set is linked to a circle row by the row's number, so each insert or delete has to
// renumber the links behind it.
TEST_F(ChainEditSessionTest, CircleRowInsertsAndDeletesKeepTheCommandSetLinks)
{
    const struct
    {
        const char* name;
        std::array<int, 4> links;
        int rows;
        bool insert;
        int at;
        std::array<int, 4> expected;
    } cases[] = {
        {"delete row 2", {2, 0, 4, 0}, 5, false, 1, {0, 0, 3, 0}},
        {"insert before row 1", {0, 1, 0, 0}, 3, true, 0, {0, 2, 0, 0}},
        {"a link pushed past row 8 is dropped", {8, 0, 5, 0}, 7, true, 0, {0, 0, 6, 0}},
    };
    for (const auto& c : cases) {
        PatternMainBlock block = MakeChain({0, 5, 12});
        for (int i = 0; i < c.rows; ++i)
            block.parts[1].circleControl[i] = Row(i + 1);
        for (int s = 0; s < 4; ++s)
            block.parts[1].commandSetCY[s] = BYTE(c.links[std::size_t(s)]);
        CChainEditSession session(kType);
        session.Load(ThroughPatFile(block), 20, false);
        ASSERT_TRUE(session.SelectItem(1));
        m_boxes.answers = {IDOK};
        // The index counts from 0 and the links from 1, so index 1 is the row that a link calls 2.
        ASSERT_TRUE(c.insert ? session.InsertCircleRow(c.at) : session.DeleteCircleRow(c.at)) << c.name;
        for (int s = 0; s < 4; ++s)
            EXPECT_EQ(session.CommandSetCY(s), c.expected[std::size_t(s)]) << c.name << " set " << s + 1;
    }

    // Choosing a set for a row unlinks every other set from it.
    PatternMainBlock block = MakeChain({0, 5, 12});
    SetRows(block.parts[1], {Row(1), Row(2), Row(3)});
    block.parts[1].commandSetCY[3] = 3;
    CChainEditSession session(kType);
    session.Load(block, 20, false);
    ASSERT_TRUE(session.SelectItem(1));
    // Column 4 of a circle row chooses its command set. Index 2 is row 3, so set 2 gets link 3,
    // and set 4, which had it, is cleared: a row has one set at most.
    ASSERT_TRUE(session.SetCircleCell(2, 4, 2));
    EXPECT_EQ(session.CommandSetCY(3), 0);
    EXPECT_EQ(session.CommandSetCY(1), 3);
    EXPECT_EQ(CommandSetTabLabel(1, session.CommandSetCY(1)), QStringLiteral("2:CY-3"));
    EXPECT_EQ(CommandSetTabLabel(0, 0), QStringLiteral("1:NC"));
    // The link is read back from the tab's text: the number after CY- is the row, and NC stands
    // for no link.
    session.RenameCommandSetTab(0, QStringLiteral("1:CY-5"));
    EXPECT_EQ(session.CommandSetCY(0), 5);
    session.RenameCommandSetTab(0, QStringLiteral("1:NC"));
    EXPECT_EQ(session.CommandSetCY(0), 0);
}

// Valve rows belong to the action of the selected circle row. Changing the row first stores the
// old action, and the change goes ahead only if that works.
TEST_F(ChainEditSessionTest, SwitchingActionsStoresTheOldActionAndABadRowStopsTheSwitch)
{
    CChainEditSession session(kType);
    session.Load(WorkingChain(), 20, true);
    ASSERT_TRUE(session.SelectItem(1));
    ASSERT_EQ(session.CurrentAction(), 3);
    ASSERT_EQ(session.ValveRows().size(), 2u);
    EXPECT_EQ(session.ValveRows()[1].position, 200);
    // Column 2 of a valve row is its position. The value stays in the session until the action is
    // left.
    ASSERT_TRUE(session.SetValveCell(0, 2, 321));
    ASSERT_TRUE(session.SelectCircleRow(1));
    EXPECT_EQ(session.CurrentAction(), 7);
    EXPECT_EQ(GetValvePosition(1, session.Chain().actions[2]), 321) << "the edit reached action 3 before 7 was shown";

    // A position too wide for its field keeps the action current and its rows for mending.
    ASSERT_TRUE(session.SetValveCell(1, 2, 5000));
    m_boxes.shown.clear();
    // The refused switch leaves three things to check: action 7 stays current, its row still shows
    // the typed 5000, and the chain keeps the stored 200.
    EXPECT_FALSE(session.SelectCircleRow(0));
    EXPECT_FALSE(m_boxes.shown.empty());
    EXPECT_EQ(session.CurrentAction(), 7);
    EXPECT_EQ(session.ValveRows()[1].position, 5000);
    EXPECT_EQ(GetValvePosition(2, session.Chain().actions[6]), 200);

    // A circle row on action 0 empties the valve and selector rows.
    ASSERT_TRUE(session.SetValveCell(1, 2, 300));
    // Column 1 of a circle row is the action number; changing it in the current row switches the
    // action at once.
    ASSERT_TRUE(session.SetCircleCell(1, 1, 0));
    EXPECT_EQ(session.CurrentAction(), 0);
    EXPECT_TRUE(session.ValveRows().empty());
    EXPECT_TRUE(session.SelectorRows().empty());
    EXPECT_EQ(GetValvePosition(2, session.Chain().actions[6]), 300);

    // Without advanced rights the valve rows cannot be edited.
    session.SetAdvanced(false);
    ASSERT_TRUE(session.SelectCircleRow(0));
    EXPECT_FALSE(session.SetValveCell(0, 2, 1));
    EXPECT_TRUE(Shown(500));
}

// A grid row must carry the number of its selector. With one selector left out, taking the row
// index as the selector would write the data one entry too low.
TEST_F(ChainEditSessionTest, SelectorRowsKeepTheirSelectorWhenALabelIsMissing)
{
    CChainEditSession session(kType);
    // Selector 2 gets an empty label and so no row. Rows 0 to 4 then stand for selectors 0, 1, 3,
    // 4 and 5, and row 2 is selector 3.
    session.SetFeederLabelSource([](int selector, int type) {
        return selector == 2 ? QString() : SelectorFeederLabel(selector, type);
    });
    session.Load(WorkingChain(), 20, true);
    ASSERT_TRUE(session.SelectItem(1));
    ASSERT_EQ(session.SelectorRows().size(), 5u);
    EXPECT_EQ(session.SelectorRows()[2].selector, 3);
    ASSERT_TRUE(session.SetSelectorDataIndex(2, 4));
    // The second argument is the mode to toggle: the first call sets mode 2, and the same call
    // after the part is selected again clears it to 0.
    ASSERT_TRUE(session.ToggleSelectorMode(2, 2));
    EXPECT_EQ(session.SelectorLabel(2), QStringLiteral("4C &"));
    // Leaving the part stores its action too, so the selectors can be checked in actions[2], which
    // is action 3.
    ASSERT_TRUE(session.SelectItem(2));
    const tagChainAction& action = session.Chain().actions[2];
    EXPECT_EQ(action.selectors[3].dataIndex, 4);
    EXPECT_EQ(action.selectors[3].mode, 2);
    EXPECT_EQ(action.selectors[2].dataIndex, 20) << "the selector without a row keeps its entry";

    // Six selector rows on type 13, eight on type 48; a mode toggled twice is cleared.
    EXPECT_EQ(SelectorFeederLabel(6, 13), QString());
    EXPECT_EQ(SelectorFeederLabel(7, 48), QStringLiteral("T1"));
    ASSERT_TRUE(session.SelectItem(1));
    ASSERT_TRUE(session.ToggleSelectorMode(2, 2));
    EXPECT_EQ(session.SelectorMode(2), 0);
}

TEST_F(ChainEditSessionTest, ARefusedNeedleCountIsToldAndTheChainKeepsItsOwn)
{
    CChainEditSession session(kType);
    session.Load(WorkingChain(), 20, true);
    m_boxes.shown.clear();
    // A count of 0 is refused with a message, and the chain must not be marked as changed by the
    // attempt.
    EXPECT_FALSE(session.ChangeNeedles(0));
    EXPECT_FALSE(m_boxes.shown.empty());
    EXPECT_EQ(session.TotalNeedles(), 200);
    EXPECT_FALSE(session.NeedlesChanged());

    ASSERT_TRUE(session.ChangeNeedles(400));
    EXPECT_TRUE(session.NeedlesChanged());
    // OK with the unchanged name is refused until the name is edited.
    m_boxes.shown.clear();
    // A chain with another needle count has to get a new name, so OK stays refused until the name
    // is edited, and the count of 400 is kept meanwhile.
    EXPECT_FALSE(session.ConfirmOk());
    EXPECT_TRUE(Shown(638));
    session.SetChainNameText(QStringLiteral("T400"));
    m_boxes.answers = {IDYES, IDYES};
    EXPECT_TRUE(session.ConfirmOk());
    EXPECT_EQ(GetChainTotalNeedles(session.Chain()), 400);
    EXPECT_EQ(GetChainName(session.Chain()), QStringLiteral("T400"));

    CChainEditSession plain(kType);
    plain.Load(WorkingChain(), 20, false);
    EXPECT_FALSE(plain.ChangeNeedles(300)) << "the count needs advanced rights";
}

// Runs both ways out of the editor with each answer. ConfirmClose gives IDCANCEL when the editor
// closes without changes to keep, IDOK when they are kept, and 0 when it stays open; ConfirmOk
// gives true when the editor may close.
TEST_F(ChainEditSessionTest, ConfirmAndCloseDecideByTheAnswers)
{
    const PatternMainBlock original = WorkingChain();
    const struct
    {
        const char* name;
        bool close;
        bool edit;
        std::deque<int> answers;
        int result; // ConfirmClose's answer, or 1/0 for ConfirmOk
        bool edited;
    } cases[] = {
        {"close without changes", true, false, {}, IDCANCEL, false},
        {"close, changed, No", true, true, {IDNO}, IDCANCEL, false},
        {"close, changed, Cancel", true, true, {IDCANCEL}, 0, true},
        {"close, changed, Yes", true, true, {IDYES, IDYES}, IDOK, true},
        {"OK, changed, No", false, true, {IDNO}, 1, false},
        {"OK, changed, Yes", false, true, {IDYES, IDYES}, 1, true},
    };
    for (const auto& c : cases) {
        CChainEditSession session(kType);
        session.Load(original, 20, false);
        ASSERT_TRUE(session.SelectItem(1));
        if (c.edit) {
            ASSERT_TRUE(session.SetField(PartField::Speed, 222));
        }
        m_boxes.answers = c.answers;
        const int result = c.close ? session.ConfirmClose() : int(session.ConfirmOk());
        EXPECT_EQ(result, c.result) << c.name;
        // After Cancel the edit is still in the editor only, so the chain does not hold 222 yet
        // although the edit is not lost. That is why a result of 0 counts as not edited here.
        EXPECT_EQ(session.Chain().parts[1].speed == 222, c.edited && result != 0) << c.name;
    }
}

TEST_F(ChainEditSessionTest, TheNameAndTheStartPartAreCheckedOnConfirm)
{
    const struct
    {
        const char* name;
        bool accepted;
    } names[] = {{"", false}, {"六个汉字名称", true}, {"七个汉字的名称", false}, {"ABCDEFGHIJKL", true}, {"ABCDEFGHIJKLM", false}};
    for (const auto& n : names) {
        CChainEditSession session(kType);
        // Loaded with the advanced right, as an empty name would otherwise be replaced by a
        // default one and not refused.
        session.Load(WorkingChain(), 20, true);
        session.SetChainNameText(QString::fromUtf8(n.name));
        m_boxes.answers = {IDYES, IDYES};
        m_boxes.shown.clear();
        EXPECT_EQ(session.ConfirmOk(), n.accepted) << n.name;
        if (!n.accepted) {
            // Too long in bytes, whatever the characters: the one message of chain error 4.
            ChainFault fault;
            // An empty string starts with its terminating zero, so the first character tells the
            // two faults apart.
            fault.errorType = *n.name ? kChainErrNameTooLong : kChainErrNameEmpty;
            ASSERT_FALSE(m_boxes.shown.empty()) << n.name;
            EXPECT_EQ(m_boxes.shown.back().text, session.FaultText(fault)) << n.name;
        }
    }

    // A first part that is not a start part: Yes makes it one, in the chain and in the editor.
    PatternMainBlock block = WorkingChain();
    block.parts[0].partType = 1;
    CChainEditSession session(kType);
    session.Load(block, 20, false);
    ASSERT_TRUE(session.SetField(PartField::Speed, 99));
    // Yes keeps the changes and No declines to turn the first part into the start part, which
    // refuses OK as a whole.
    m_boxes.answers = {IDYES, IDNO};
    EXPECT_FALSE(session.ConfirmOk());
    // The same session is asked again, so a refused OK must leave it usable. The three answers
    // keep the changes, change the part and save despite the faults.
    m_boxes.answers = {IDYES, IDYES, IDYES};
    EXPECT_TRUE(session.ConfirmOk());
    EXPECT_EQ(session.Chain().parts[0].partType, kPartStart);
    // The shown part is a copy of the one in the chain. If it kept the old type, the next store
    // would undo the change.
    EXPECT_EQ(session.CurrentPart().partType, kPartStart);
    EXPECT_TRUE(session.ItemText(0).startsWith(QStringLiteral("1.") + PartTypeNameOf(0)));
}

// A new pattern's chain has no name, and without the right none can be typed: OK keeps the
// edits under the name "default", through either way of closing. A refused OK changes nothing:
// the first part stays what it was, the backup too, and a later No still returns the chain as
// the editor got it.
TEST_F(ChainEditSessionTest, WithoutTheRightAnEmptyNameIsDefaultAndARefusedOkChangesNothing)
{
    // A chain with 200 needles but no name and no part, so the part appended below lands in slot 0
    // and is not a start part.
    PatternMainBlock fresh;
    InitChainBlock(fresh);
    SetChainTotalNeedles(fresh, 200);
    for (const bool close : {false, true}) {
        SCOPED_TRACE(close ? "close box" : "OK");
        CChainEditSession session(kType);
        session.Load(fresh, 20, false);
        ASSERT_TRUE(session.AppendPart(1)); // Welt
        ASSERT_TRUE(session.SelectItem(0));
        ASSERT_TRUE(session.SetField(PartField::Size, 77));
        // Keep the changes, make the Welt the start part, save despite the chain's faults.
        m_boxes.answers = {IDYES, IDYES, IDYES};
        const bool accepted = close ? session.ConfirmClose() == IDOK : session.ConfirmOk();
        ASSERT_TRUE(accepted);
        EXPECT_EQ(GetChainName(session.Chain()), QStringLiteral("default"));
        EXPECT_EQ(session.Chain().parts[0].size, 77);
        EXPECT_EQ(session.Chain().parts[0].partType, kPartStart);
    }

    // With the right the name can be typed, so an empty one is refused.
    CChainEditSession advanced(kType);
    advanced.Load(fresh, 20, true);
    ASSERT_TRUE(advanced.AppendPart(1));
    m_boxes.answers = {IDYES, IDYES};
    EXPECT_FALSE(advanced.ConfirmOk());

    const struct
    {
        const char* name;
        const char* chainName;
        std::deque<int> answers;
    } refusals[] = {
        {"a name too long", "ABCDEFGHIJKLM", {IDYES, IDYES}},
        {"the faults not to be saved", "W", {IDYES, IDYES, IDNO}},
    };
    for (const auto& r : refusals) {
        SCOPED_TRACE(r.name);
        PatternMainBlock welt = fresh;
        welt.parts[0] = MakePart(1);
        CChainEditSession session(kType);
        session.Load(welt, 20, true);
        ASSERT_TRUE(session.SetField(PartField::Size, 77));
        session.SetChainNameText(QString::fromUtf8(r.chainName));
        m_boxes.answers = r.answers;
        EXPECT_FALSE(session.ConfirmOk());
        // The type is checked in the chain and in the shown part, since either one could have been
        // changed too early.
        EXPECT_EQ(session.Chain().parts[0].partType, 1) << "a refused OK made part 1 the start part";
        EXPECT_EQ(session.CurrentPart().partType, 1);
        // 10 is the size the part was loaded with. Had the refused OK taken 77 into the backup,
        // the No below could not bring the old value back.
        EXPECT_EQ(session.Backup().parts[0].size, 10);
        m_boxes.answers = {IDNO};
        // No counts as a successful OK: the editor may close, with the chain restored from the
        // backup.
        EXPECT_TRUE(session.ConfirmOk());
        EXPECT_EQ(session.Chain().parts[0].size, 10) << "No returns the chain the editor got";
    }
}

// The three functions passed in answer whether the right is held, ask for the code and report
// success. The counters show that a held right calls neither of the last two, and that a refusal
// is not reported as a success.
TEST(AdvancedRightRequestTest, AHeldRightIsTakenWithoutAskingElseTheAnswerDecides)
{
    const struct
    {
        const char* name;
        bool held;
        bool passes;
        bool granted;
        int asked;
        int told;
    } cases[] = {
        {"held by the main window", true, false, true, 0, 0},
        {"asked, code passes", false, true, true, 1, 1},
        {"asked, refused or cancelled", false, false, false, 1, 0},
    };
    for (const auto& c : cases) {
        int asked = 0, told = 0;
        const bool granted = RequestAdvancedRight({[&] { return c.held; }, [&] { ++asked; return c.passes; }, [&] { ++told; }});
        EXPECT_EQ(granted, c.granted) << c.name;
        EXPECT_EQ(asked, c.asked) << c.name;
        EXPECT_EQ(told, c.told) << c.name;
    }
}

// Try clears the caller's string whether the code was right or wrong, so the code does not stay in
// memory that the caller owns and the user starts again from an empty field.
TEST_F(ChainEditSessionTest, TheAccessCodeIsWipedOnceCheckedAndCanBeRetyped)
{
    CAccessCodeCheck check([](const QString& code) { return code == QStringLiteral("4711"); });
    QString typed = QStringLiteral("1234");
    EXPECT_FALSE(check.Try(typed));
    EXPECT_TRUE(typed.isEmpty());
    QString empty;
    EXPECT_FALSE(check.Try(empty));
    typed = QStringLiteral("4711");
    EXPECT_TRUE(check.Try(typed));
    EXPECT_TRUE(typed.isEmpty());
    EXPECT_TRUE(check.IsGranted());
}

} // namespace

// The list does not end at the end part. If it did, an appended part would be in the chain without
// being shown, and nobody could select or remove it.
TEST_F(ChainEditSessionTest, PartsAppendedAfterTheEndPartAreListedWhereTheyLand)
{
    CChainEditSession session(kType);
    session.Load(ThroughPatFile(MakeChain({0, 5, 12})), 20, true);
    ASSERT_EQ(session.ItemCount(), 3);
    // Two appends, two parts: each lands in the slot after the last listed one and is listed.
    ASSERT_TRUE(session.AppendPart(7));
    ASSERT_TRUE(session.AppendPart(9));
    ASSERT_EQ(session.ItemCount(), 5);
    // The end part is in slot 2, so the two appends go to slots 3 and 4 and do not overwrite each
    // other.
    EXPECT_EQ(session.Items()[3].slot, 3);
    EXPECT_EQ(session.Items()[4].slot, 4);
    EXPECT_EQ(session.Chain().parts[3].partType, 7);
    EXPECT_EQ(session.Chain().parts[4].partType, 9);
    EXPECT_EQ(session.ItemText(4), QStringLiteral("5.") + PartTypeNameOf(9));

    // The appended part can be selected and edited in its own slot ...
    ASSERT_TRUE(session.SelectItem(3));
    EXPECT_EQ(session.CurrentSlot(), 3);
    ASSERT_TRUE(session.SetField(PartField::Speed, 88));
    // Stores the shown part without leaving it, so the chain can be read while item 3 stays
    // selected.
    ASSERT_TRUE(session.CommitCurrentEdits());
    EXPECT_EQ(session.Chain().parts[3].speed, 88);
    // ... a chain read back lists it again, and it can be removed.
    CChainEditSession reread(kType);
    reread.Load(ThroughPatFile(session.Chain()), 20, true);
    ASSERT_EQ(reread.ItemCount(), 5);
    EXPECT_EQ(reread.Chain().parts[3].speed, 88);
    m_boxes.answers = {IDOK};
    ASSERT_TRUE(reread.RemovePart(3));
    EXPECT_EQ(reread.ItemCount(), 4);
    // The part of type 9 moved up from slot 4 into the removed one's place.
    EXPECT_EQ(reread.Chain().parts[3].partType, 9);
    // Nothing can be inserted behind the end part.
    EXPECT_FALSE(reread.InsertBlankPart(3));
    EXPECT_TRUE(Shown(646));
}

TEST_F(ChainEditSessionTest, APartOfNoKnownTypeIsRefusedAndTheChainStays)
{
    CChainEditSession session(kType);
    session.Load(MakeChain({0, 5, 12}), 20, false);
    ASSERT_TRUE(session.SelectItem(1));
    const PatternMainBlock before = session.Chain();
    // 15 is the type of an empty slot and 0xFFFF the largest a WORD can hold; neither is a part
    // that can be put into the chain.
    for (WORD type : {WORD(15), WORD(0xFFFF)}) {
        ChainPart part;
        // All other bytes are 0xFF, so if any of the part were taken over, the comparison of the
        // whole chain would show it.
        std::memset(&part, 0xFF, sizeof part);
        part.partType = type;
        m_boxes.shown.clear();
        // An OK is ready on purpose: if the session asked before checking the type, the answer
        // would let the part in and a second box would be counted.
        m_boxes.answers = {IDOK};
        EXPECT_FALSE(session.ReplaceCurrentPart(part)) << type;
        ASSERT_EQ(m_boxes.shown.size(), 1u) << "told, and nothing asked";
        EXPECT_TRUE(m_boxes.shown[0].text.contains(QString::number(type)));
        EXPECT_EQ(std::memcmp(&session.Chain(), &before, sizeof before), 0);
        EXPECT_EQ(session.ItemCount(), 3);
        EXPECT_FALSE(session.IsModified());
    }
}

TEST_F(ChainEditSessionTest, TheRemovalAsksAndRefusesWithAWarning)
{
    CChainEditSession session(kType);
    session.Load(MakeChain({0, 5, 12}), 20, false);
    // The first removal is asked about and cancelled. The second has no item, index -1, and is
    // refused without using up an answer, so two boxes are expected in this order.
    m_boxes.answers = {IDCANCEL};
    EXPECT_FALSE(session.RemovePart(1));
    EXPECT_FALSE(session.RemovePart(-1));
    ASSERT_EQ(m_boxes.shown.size(), 2u);
    // The icon is one field within the flags, so it is masked out before comparing; the buttons
    // may differ between the two boxes.
    for (const auto& box : m_boxes.shown)
        EXPECT_EQ(box.flags & MB_ICONMASK, UINT(MB_ICONWARNING)) << qPrintable(box.text);
    EXPECT_TRUE(m_boxes.shown[0].text.contains(Text(499)));
    EXPECT_TRUE(m_boxes.shown[1].text.contains(Text(498)));
}

TEST_F(ChainEditSessionTest, MessagesNameThePartsByTheNumbersOfTheList)
{
    // Start, leg, an empty slot, a leg and the end: the list shows the end part as part 4.
    PatternMainBlock block = MakeChain({0, 5, 5, 5, 12});
    ResetChainPart(block.parts[2]);
    // The slots 0, 1, 3 and 4 are numbered 1 to 4. Slot 3 is therefore part 3, where slot + 1
    // would say 4.
    EXPECT_EQ(ChainPartNumber(block, 0), 1);
    EXPECT_EQ(ChainPartNumber(block, 3), 3);
    EXPECT_EQ(ChainPartNumber(block, 4), 4);
    EXPECT_EQ(ChainPartNumber(block, 2), 3) << "a gap gets the number of the part after it";

    ChainFault fault;
    // The gap makes the chain invalid. The fault carries both numbers: partIndex is the slot, for
    // finding the part, and partNumber is the one to show.
    ASSERT_FALSE(ValidateChain(block, fault, kType));
    EXPECT_EQ(fault.partIndex, 2);
    EXPECT_EQ(fault.partNumber, 3);

    CChainEditSession session(kType);
    session.Load(block, 20, false);
    struct Case
    {
        int errorType;
        int slot;
        std::vector<unsigned int> heelSlots;
        QString expected;
    };
    // Because of the gap, slots 3 and 4 are also parts 3 and 4 of the list. A text that used slot
    // + 1 would say 4 and 5 and fail here.
    const Case cases[] = {
        {kChainErrPart, 3, {}, FormatChainText(Text(725), {QStringLiteral("3")})},
        {kChainErrPart, 4, {}, FormatChainText(Text(725), {QStringLiteral("4")})},
        {kChainErrHeelContinuous, 0, {3, 4}, QStringLiteral("3,4")},
    };
    for (const Case& c : cases) {
        ChainFault f;
        f.errorType = c.errorType;
        f.partIndex = c.slot;
        f.partFault.code = 3;
        f.heelParts = c.heelSlots;
        const QString text = session.FaultText(f);
        EXPECT_TRUE(text.contains(c.expected)) << qPrintable(text);
    }

    // The action manager's usage list counts the listed parts as well.
    SetRows(block.parts[3], {Row(4)});
    QStringList usage;
    BuildActionUsage(block, usage, ChainStringList(CurrentStringTable(), 564));
    EXPECT_EQ(usage[3], QStringLiteral("3:") + PartTypeNameOf(5));
}

// Printing works on a copy that takes in the edits on show. Rows that cannot be stored would
// normally stop with a message; here they fall back to the words in the chain, and nobody is
// asked.
TEST_F(ChainEditSessionTest, ThePrintedChainHoldsTheShownEditsAndKeepsRowsThatCannotBeStored)
{
    PatternMainBlock block = WorkingChain();
    // A command value far outside its range, as a file may hold it.
    block.parts[1].commandSets[0][0] = BIT_CMD_UNION::Make(1, 500);
    CChainEditSession session(kType);
    session.Load(block, 20, false);
    ASSERT_TRUE(session.SelectItem(1));
    ASSERT_TRUE(session.SetField(PartField::Speed, 123));
    // Taken after the speed was typed and before printing, so the comparison proves that printing
    // does not store the pending edit in the session's own chain.
    const PatternMainBlock before = session.Chain();
    m_boxes.shown.clear();
    const PatternMainBlock printed = session.PrintedChain();
    EXPECT_TRUE(m_boxes.shown.empty());
    EXPECT_EQ(std::memcmp(&session.Chain(), &before, sizeof before), 0) << "nothing changes";
    EXPECT_EQ(printed.parts[1].speed, 123) << "the shown field";
    EXPECT_EQ(printed.parts[1].commandSets[0][0].value(), 500) << "the stored row";
    EXPECT_EQ(printed.parts[1].commandSets[0][0].code(), 1);
}

} // namespace chain_edit_session_test
