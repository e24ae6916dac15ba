// The action editor's session without its window: the action switch and OK storing the shown
// rows (and refusing when they cannot be stored), the whole-action commands with their
// questions and rights, action files, the texts of the labels and the close decisions.
#include "chain/widgets/ActionEditSession.h"
#include "common/SaveOutcome.h"
#include "common/StringTable.h"
#include "patterndata/ChainFiles.h"
#include "platform/MessageBox.h"
#include "platform/SafeFileSeam.h"
#include "tests/chain/ChainTestSupport.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

using namespace chaintest;

namespace {

// Passed to each session here and to SelectorFeederLabel in the refusal test, so the expected
// label is built for the same type as the session's own.
constexpr int kType = 13;

// Start, leg, heel, end: the leg uses actions 3 and 7, the heel action 9; actions 3, 7 and 9
// have two valve rows each and selector 1 on row 4.
PatternMainBlock ActionChain()
{
    // The types land in slots 0 to 3, so parts[1] below is the type 5 part and parts[2] the type 7
    // part.
    PatternMainBlock block = MakeChain({0, 5, 7, 12});
    SetRows(block.parts[1], {Row(3, 2), Row(7, 1)});
    SetRows(block.parts[2], {Row(9, 2)});
    for (int a : {3, 7, 9}) {
        // Action numbers start at 1 and the array at 0: action 3 is actions[2], action 9 is
        // actions[8]. The checks below use the same shift.
        tagChainAction& action = block.actions[a - 1];
        action.valveCount = 2;
        // The valve number sits in the low seven bits and the position above them: 5 | (100 << 7)
        // is 12805, read back as valve 5 at position 100. Nine bits remain for the position, so
        // values up to 511 fit the WORD.
        action.valves[0] = WORD(5 | (100 << 7));
        action.valves[1] = WORD(6 | (200 << 7));
        action.selectors[0].dataIndex = 4;
    }
    block.needleSelection[0][0] = 0x0F;
    return block;
}

// Gives each test the Chinese texts, message boxes that answer from a script, and a fresh chain in
// m_given. Tests load m_given into a session and later compare the session's own chain with it, so
// m_given itself must stay unedited.
class ActionEditSessionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The string table is shared by the whole process and LoadFile replaces its content, so a
        // copy is kept for TearDown to put back.
        m_saved = CurrentStringTable();
        CurrentStringTable().LoadFile(CStringTable::TablePath(QDir(testsupport::BuildBinDir()).filePath(QStringLiteral("Language")),
                                                             QStringLiteral("Hosmera"), QStringLiteral("CHS")));
        // With an empty table the text checks would prove nothing, since any box text contains an
        // empty string. A fatal failure here also keeps the test body from running.
        ASSERT_FALSE(Text(751).isEmpty()) << "the built Chinese table";
        m_given = ActionChain();
    }
    void TearDown() override { CurrentStringTable() = m_saved; }

    static QString Text(UINT id) { return CurrentStringTable().Get(id); }
    bool Shown(UINT id) const
    {
        // Looks through all boxes since the last clear, so a text counts wherever it appeared, not
        // just in the latest box.
        for (const auto& box : m_boxes.shown)
            if (box.text.contains(Text(id)))
                return true;
        return false;
    }
    QString LastText() const { return m_boxes.shown.empty() ? QString() : m_boxes.shown.back().text; }
    bool SameActions(const CActionEditSession& s) const
    {
        // A byte compare of the whole action array, so a change to any action shows up, not just
        // to the current one. It is meaningful only for a session loaded from m_given.
        return std::memcmp(s.Chain().actions, m_given.actions, sizeof m_given.actions) == 0;
    }

    CStringTable m_saved;
    CScriptedMessageBoxes m_boxes;
    // Holds a pointer to m_boxes, so it is declared after it: members are destroyed in reverse
    // order, and the scope ends while the boxes still exist.
    CMessageBoxServiceScope m_scope{&m_boxes};
    PatternMainBlock m_given{};
};

// Edits wait in the shown rows and leave the chain alone until SelectAction or ConfirmOk stores
// them. Both routes are taken here, and each stored value is read back from the chain.
TEST_F(ActionEditSessionTest, EditsReachTheirActionOnSwitchAndOnOk)
{
    CActionEditSession s(kType);
    s.Load(m_given, 3, true);
    ASSERT_EQ(s.CurrentAction(), 3);
    ASSERT_EQ(s.Rows().ValveRows().size(), 2u);
    EXPECT_FALSE(s.IsPending());

    // Rows count from 0 and column 2 is the position. GetValvePosition counts rows from 1, so this
    // cell is read back below as position 1 of actions[2].
    ASSERT_TRUE(s.SetValveCell(0, 2, 321));
    ASSERT_TRUE(s.SetSelectorDataIndex(0, 12));
    EXPECT_TRUE(s.IsPending());
    ASSERT_TRUE(s.SelectAction(7));
    EXPECT_FALSE(s.IsPending());
    EXPECT_EQ(GetValvePosition(1, s.Chain().actions[2]), 321);
    EXPECT_EQ(s.Chain().actions[2].selectors[0].dataIndex, 12);
    EXPECT_EQ(s.Rows().ValveRows()[0].position, 100) << "action 7 shows its own rows";

    // Back on action 3 its stored rows are shown; an edit of action 7 is stored by OK.
    ASSERT_TRUE(s.SelectAction(3));
    EXPECT_EQ(s.Rows().ValveRows()[0].position, 321);
    ASSERT_TRUE(s.SelectAction(7));
    // Column 3 is the valve's state, stored as one bit per row: row 1 gives 1 << 1, the value 2
    // tested in valveStates below.
    ASSERT_TRUE(s.SetValveCell(1, 3, 1));
    ASSERT_TRUE(s.ConfirmOk());
    EXPECT_EQ(s.Chain().actions[6].valveStates & 2u, 2u);
    EXPECT_TRUE(s.IsChanged());
    // Storing rows that fit asks and tells nothing.
    EXPECT_TRUE(m_boxes.shown.empty());
}

TEST_F(ActionEditSessionTest, RowsThatCannotBeStoredRefuseTheSwitchOkAndYesUntilMended)
{
    CActionEditSession s(kType);
    s.Load(m_given, 3, true);
    ASSERT_TRUE(s.SetValveCell(0, 2, 55));
    // The row accepts 300 although a byte ends at 255; the limit is only enforced when the rows
    // are stored, which is why the refusal comes at the switch.
    ASSERT_TRUE(s.SetSelectorDataIndex(0, 300)); // more than the byte holds

    EXPECT_FALSE(s.SelectAction(7));
    EXPECT_EQ(LastText(), FormatChainText(Text(46305), {QStringLiteral("3"), SelectorFeederLabel(0, kType)}));
    EXPECT_EQ(s.CurrentAction(), 3) << "the old action stays shown with its edits";
    EXPECT_EQ(s.Rows().SelectorRows()[0].dataIndex, 300);
    EXPECT_EQ(s.Rows().ValveRows()[0].position, 55);
    EXPECT_TRUE(s.IsPending());

    EXPECT_FALSE(s.ConfirmOk()) << "OK stays open rather than dropping the edits";
    m_boxes.answers = {IDYES};
    EXPECT_EQ(s.ConfirmClose(), 0) << "Yes with rows that cannot be stored stays open";
    // Position 55 would have fitted, yet it is not in the chain either: the rows of an action are
    // stored together or not at all.
    EXPECT_TRUE(SameActions(s));

    // Once the selector fits, the same switch succeeds and also stores the valve edit that was
    // held back.
    ASSERT_TRUE(s.SetSelectorDataIndex(0, 20));
    ASSERT_TRUE(s.SelectAction(7));
    EXPECT_EQ(GetValvePosition(1, s.Chain().actions[2]), 55);
    EXPECT_TRUE(s.ConfirmOk());
}

// ConfirmClose returns IDOK after storing, IDCANCEL when the window may close without storing, and
// 0 when it must stay open.
TEST_F(ActionEditSessionTest, CloseDecidesByTheAnswer)
{
    struct Case
    {
        bool edit;
        int answer;
        int result;
        bool stored;
    };
    const Case cases[] = {
        {false, IDYES, IDCANCEL, false}, // nothing pending: closes as Cancel without asking
        {true, IDYES, IDOK, true},
        {true, IDNO, IDCANCEL, false},
        {true, IDCANCEL, 0, false},
    };
    for (const Case& c : cases) {
        m_boxes.shown.clear();
        CActionEditSession s(kType);
        s.Load(m_given, 3, true);
        if (c.edit) {
            ASSERT_TRUE(s.SetValveCell(0, 2, 77));
        }
        // Set anew for each case, because the first case asks nothing and leaves its answer
        // unused.
        m_boxes.answers = {c.answer};
        EXPECT_EQ(s.ConfirmClose(), c.result) << c.answer;
        EXPECT_EQ(m_boxes.shown.size(), c.edit ? 1u : 0u);
        if (c.edit) {
            EXPECT_TRUE(Shown(593) && Shown(594));
        }
        // The chain starts with position 100 here, so 77 can only come from the edit. The
        // comparison checks both directions: stored after Yes, untouched after No and Cancel.
        EXPECT_EQ(GetValvePosition(1, s.Chain().actions[2]) == 77, c.stored) << c.answer;
    }
}

// The last argument of Load is the edit right. Without it each command is refused with text 500
// before it does any work; the import shows this, as its missing file is never mentioned.
TEST_F(ActionEditSessionTest, ChangingCommandsNeedTheEditRight)
{
    CActionEditSession s(kType);
    s.Load(m_given, 3, false);
    m_boxes.answers = {IDOK, IDOK, IDOK};
    EXPECT_FALSE(s.SetValveCell(0, 2, 1));
    EXPECT_FALSE(s.SetSelectorDataIndex(0, 2));
    EXPECT_FALSE(s.RemoveActions({}));
    EXPECT_FALSE(s.PasteActions());
    EXPECT_FALSE(s.ImportAction(QStringLiteral("/nonexistent/a.TSA")));
    EXPECT_FALSE(s.ExportAction(QStringLiteral("/nonexistent/a.TSA")));
    // The grid paste is refused before it looks at the rows, also with none to paste.
    EXPECT_FALSE(s.PasteValveRows(0, {}, std::nullopt));
    EXPECT_FALSE(s.PasteValveRows(0, {tagValveRowData{7, 50, 1}}, false));
    EXPECT_FALSE(s.ClearGrid(CChainEditSession::kGridValves));
    EXPECT_FALSE(s.ClearGrid(CChainEditSession::kGridSelectors));
    for (const auto& box : m_boxes.shown)
        EXPECT_EQ(box.text, Text(500));
    // One box for each of the ten calls above. The loop alone would also pass if no box had been
    // shown.
    EXPECT_EQ(m_boxes.shown.size(), 10u);
    EXPECT_TRUE(SameActions(s));
    EXPECT_FALSE(s.IsPending());
}

// An empty grid means different things when stored: no valve rows sets valveCount to 0, while no
// selector rows leaves the action's selector bytes as they were.
TEST_F(ActionEditSessionTest, ClearedGridsStoreNoValveRowsButKeepTheSelectors)
{
    CActionEditSession s(kType);
    s.Load(m_given, 3, true);
    // Cancel must leave the rows unpending; only then do the two OK answers let both grids be
    // cleared.
    m_boxes.answers = {IDCANCEL};
    EXPECT_FALSE(s.ClearGrid(CChainEditSession::kGridValves));
    EXPECT_FALSE(s.IsPending());
    m_boxes.answers = {IDOK, IDOK};
    ASSERT_TRUE(s.ClearGrid(CChainEditSession::kGridValves));
    ASSERT_TRUE(s.ClearGrid(CChainEditSession::kGridSelectors));
    EXPECT_EQ(LastText(), Text(497));
    EXPECT_TRUE(s.IsPending());
    ASSERT_TRUE(s.ConfirmOk());
    EXPECT_EQ(s.Chain().actions[2].valveCount, 0);
    EXPECT_EQ(std::memcmp(s.Chain().actions[2].selectors, m_given.actions[2].selectors, sizeof m_given.actions[2].selectors), 0);
}

// Removal changes the chain at once, without waiting for a switch or OK, but still leaves the
// session pending so that closing asks.
TEST_F(ActionEditSessionTest, RemoveResetsTheCheckedActionsOrElseTheCurrentOne)
{
    {
        CActionEditSession s(kType);
        s.Load(m_given, 3, true);
        m_boxes.answers = {IDOK};
        ASSERT_TRUE(s.RemoveActions({}));
        EXPECT_EQ(LastText(), Text(499));
        EXPECT_EQ(s.Chain().actions[2].valveCount, 0u);
        EXPECT_EQ(s.Chain().actions[6].valveCount, 2u) << "only the current action";
        EXPECT_TRUE(s.Rows().ValveRows().empty());
        EXPECT_TRUE(s.IsPending());
    }
    {
        CActionEditSession s(kType);
        s.Load(m_given, 3, true);
        m_boxes.answers = {IDOK};
        // Valid actions run from 1 to 50, so 0 and 51 are dropped, and the rest are sorted: the
        // question lists 7,9. Action 3 is current but unchecked, so it keeps its two rows.
        ASSERT_TRUE(s.RemoveActions({9, 7, 0, 51}));
        EXPECT_EQ(LastText(), Text(759) + QStringLiteral("7,9 ?\n"));
        EXPECT_EQ(s.Chain().actions[6].valveCount, 0u);
        EXPECT_EQ(s.Chain().actions[8].valveCount, 0u);
        EXPECT_EQ(s.Chain().actions[2].valveCount, 2u);
        m_boxes.answers = {IDCANCEL};
        EXPECT_FALSE(s.RemoveActions({3}));
        EXPECT_EQ(s.Chain().actions[2].valveCount, 2u);
    }
}

TEST_F(ActionEditSessionTest, CopyAndPasteWholeActions)
{
    struct Case
    {
        bool right;
        std::vector<int> checked;
        QString listed; // the question's list; empty: nothing is asked
    };
    const Case cases[] = {
        {false, {7, 9}, QStringLiteral("3")}, // without the right only the selected action
        {true, {9, 7, 3}, QStringLiteral("3,7,9")},
        {true, {}, QString()},      // with the right and nothing checked: the current one, unasked
        {true, {0, 51}, QString()}, // checked items that name no action count as none
    };
    // A new session per case, with the boxes cleared after Load, so that only a question from
    // CopyActions is counted.
    for (const Case& c : cases) {
        CActionEditSession s(kType);
        s.Load(m_given, 3, c.right);
        m_boxes.shown.clear();
        m_boxes.answers = {IDOK};
        ASSERT_TRUE(s.CopyActions(c.checked));
        if (c.listed.isEmpty())
            EXPECT_TRUE(m_boxes.shown.empty()) << LastText().toStdString();
        else
            EXPECT_EQ(LastText(), Text(760) + c.listed + QStringLiteral(" ?\n"));
        EXPECT_TRUE(s.HasClipActions());
    }

    // Three actions pasted at action 49 overwrite 49 and 50; the third is dropped.
    PatternMainBlock block = m_given;
    // Different first valves make the copied actions distinguishable, so the checks after the
    // paste also prove their order: action 3 goes to 49 and action 7 to 50.
    block.actions[2].valves[0] = WORD(11 | (1 << 7));
    block.actions[6].valves[0] = WORD(12 | (2 << 7));
    CActionEditSession s(kType);
    s.Load(block, 3, true);
    m_boxes.answers = {IDOK};
    ASSERT_TRUE(s.CopyActions({3, 7, 9}));
    ASSERT_TRUE(s.SelectAction(49));
    m_boxes.answers = {IDOK};
    ASSERT_TRUE(s.PasteActions());
    // The question names the range really overwritten: three actions from 49 would reach 51, so it
    // ends at 50.
    EXPECT_EQ(LastText(), FormatChainText(Text(753), {QStringLiteral("49"), QStringLiteral("50")}));
    EXPECT_EQ(s.Chain().actions[48].valves[0], block.actions[2].valves[0]);
    EXPECT_EQ(s.Chain().actions[49].valves[0], block.actions[6].valves[0]);
    EXPECT_EQ(s.Rows().ValveRows()[0].valve, 11) << "the shown action follows the paste";

    // One action asks whether to change the current content; Cancel changes nothing.
    m_boxes.answers = {IDOK};
    ASSERT_TRUE(s.SelectAction(20));
    // Action 20 has no valve rows, so if the cancelled paste went through, action 3 would lose its
    // two rows and the last check would fail.
    ASSERT_TRUE(s.CopyActions({}));
    ASSERT_TRUE(s.SelectAction(3));
    m_boxes.answers = {IDCANCEL};
    EXPECT_FALSE(s.PasteActions());
    EXPECT_EQ(LastText(), Text(496));
    EXPECT_EQ(s.Chain().actions[2].valveCount, 2u);
}

TEST_F(ActionEditSessionTest, ActionFilesReplaceTheCurrentActionOnlyWhenRead)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    CActionEditSession s(kType);
    s.Load(m_given, 3, true);
    ASSERT_TRUE(s.SetValveCell(0, 2, 444));
    // Export stores the pending rows first; the chosen name takes the TSA extension.
    ASSERT_TRUE(s.ExportAction(dir.filePath(QStringLiteral("one.txt"))));
    ASSERT_TRUE(QFile::exists(dir.filePath(QStringLiteral("one.TSA"))));
    EXPECT_EQ(GetValvePosition(1, s.Chain().actions[2]), 444);

    ASSERT_TRUE(s.SelectAction(20));
    // The name is given without an extension, and the import adds TSA just as the export did.
    ASSERT_TRUE(s.ImportAction(dir.filePath(QStringLiteral("one"))));
    EXPECT_EQ(GetValvePosition(1, s.Chain().actions[19]), 444);
    EXPECT_EQ(s.Rows().ValveRows().size(), 2u);
    EXPECT_TRUE(s.IsPending());

    // A missing file and one shorter than an action are told with the path; nothing changes.
    QFile shortFile(dir.filePath(QStringLiteral("short.TSA")));
    ASSERT_TRUE(shortFile.open(QIODevice::WriteOnly));
    shortFile.write(QByteArray(91, '\0'));
    shortFile.close();
    for (const QString& name : {QStringLiteral("missing"), QStringLiteral("short")}) {
        m_boxes.shown.clear();
        // Action 3 holds 444 from the export, so a failed import that still replaced the action
        // would be seen.
        ASSERT_TRUE(s.SelectAction(3));
        EXPECT_FALSE(s.ImportAction(dir.filePath(name)));
        ASSERT_EQ(m_boxes.shown.size(), 1u) << name.toStdString();
        EXPECT_TRUE(LastText().contains(dir.filePath(name + QStringLiteral(".TSA"))));
        EXPECT_EQ(GetValvePosition(1, s.Chain().actions[2]), 444);
    }

    // A file that is there but cannot be read (a folder of that name) is told as a file error
    // naming it; nothing changes.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("folder.TSA")));
    m_boxes.shown.clear();
    EXPECT_FALSE(s.ImportAction(dir.filePath(QStringLiteral("folder"))));
    ASSERT_EQ(m_boxes.shown.size(), 1u);
    EXPECT_TRUE(LastText().contains(QDir::toNativeSeparators(dir.filePath(QStringLiteral("folder.TSA"))))) << LastText().toStdString();
    // The folder exists, so text 147 with its path must not be what the user is told.
    EXPECT_NE(LastText(), Text(147).arg(dir.filePath(QStringLiteral("folder.TSA"))));
    EXPECT_EQ(GetValvePosition(1, s.Chain().actions[2]), 444);
}

// An action file in place whose folder could not be flushed is exported, with a warning.
TEST_F(ActionEditSessionTest, AnActionFileWhoseFolderIsNotFlushedIsExportedAndTold)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    CActionEditSession s(kType);
    s.Load(m_given, 3, true);
    // Starts from the current operations and replaces only the folder flush, so the file itself is
    // really written.
    safefile::SafeFileOps ops = safefile::CurrentFileOps();
    ops.syncFolder = [](int) {
        errno = EIO;
        return -1;
    };
    m_boxes.shown.clear();
    bool exported = false;
    {
        // The replaced operations last only for this block; the checks below run with the former
        // ones.
        safefile::ScopedFileOps scoped(ops);
        exported = s.ExportAction(dir.filePath(QStringLiteral("flush")));
    }
    EXPECT_TRUE(exported);
    ASSERT_EQ(m_boxes.shown.size(), 1u);
    EXPECT_EQ(LastText(), FolderNotFlushedText(dir.filePath(QStringLiteral("flush.TSA"))));
    EXPECT_EQ(m_boxes.shown[0].flags & MB_ICONMASK, MB_ICONWARNING);
    // The file is exactly one action record, with no header or trailer.
    EXPECT_EQ(QFileInfo(dir.filePath(QStringLiteral("flush.TSA"))).size(), qint64(sizeof(tagChainAction)));
}

// Covers the texts built from the chain and the limits of the action number, at loading and when
// selecting.
TEST_F(ActionEditSessionTest, LabelTextsAndTreeItems)
{
    CActionEditSession s(kType);
    s.Load(m_given, 0, true);
    EXPECT_EQ(s.CurrentAction(), 1) << "an invalid first action shows action 1";
    ASSERT_TRUE(s.SelectAction(3));
    // The number is padded to three places: two spaces before 7, one before 42.
    EXPECT_EQ(s.ActionItemText(7), Text(752) + QStringLiteral("  7"));
    EXPECT_EQ(s.ActionItemText(42), Text(752) + QStringLiteral(" 42"));
    EXPECT_EQ(s.InfoText(), FormatChainText(Text(750), {QStringLiteral("200"), QStringLiteral("3"), QStringLiteral("2")}));
    const QString usage = s.UsageText();
    EXPECT_TRUE(usage.startsWith(Text(768) + QStringLiteral(":\n\n"))) << usage.toStdString();
    EXPECT_TRUE(usage.contains(QStringLiteral("2:"))) << "the leg is part 2";
    ASSERT_TRUE(s.SelectAction(30));
    EXPECT_FALSE(s.UsageText().contains(QStringLiteral("2:"))) << "an unused action lists no part";
    EXPECT_FALSE(s.SelectAction(51));
    // A refused number leaves the current action where it was.
    EXPECT_EQ(s.CurrentAction(), 30);
}

TEST_F(ActionEditSessionTest, NeedleSelectionRowsComeBackAsAChange)
{
    CActionEditSession s(kType);
    s.Load(m_given, 3, true);
    BYTE rows[kSelectionRows][kSelectionRowBytes];
    std::memcpy(rows, m_given.needleSelection, sizeof rows);
    // Handing back identical rows must not count as a change, so the session has to compare the
    // bytes rather than note the call.
    s.SetNeedleSelection(rows);
    EXPECT_FALSE(s.IsChanged());
    EXPECT_FALSE(s.IsPending());
    // A byte far from the only one ActionChain sets, so a comparison or copy that covered just the
    // first rows would fail here.
    rows[19][127] = 0x80;
    s.SetNeedleSelection(rows);
    EXPECT_TRUE(s.IsChanged());
    EXPECT_EQ(s.Chain().needleSelection[19][127], 0x80);
    ASSERT_TRUE(s.ConfirmOk());
}

} // namespace
