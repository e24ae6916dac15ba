// The chain editor's keys and clipboard commands on the offscreen platform: rows and parts copied
// in one editor paste in another through the clipboard, Ctrl+V pastes only rows of the grid's own
// kind, Enter in the action number switches the action without closing the editor, the print
// button writes the chain or tells why it could not, a reload drops the advanced right, and the
// action editor pastes only valve rows from the clipboard.
#include "chain/ChainClipboard.h"
#include "chain/widgets/ActionEditorDlg.h"
#include "chain/widgets/ChainEditorDlg.h"
#include "chain/widgets/EditSelDataDlg.h"
#include "common/SaveOutcome.h"
#include "common/StringTable.h"
#include "common/widgets/GridCtrlExt.h"
#include "platform/MessageBox.h"
#include "platform/SafeFileSeam.h"
#include "tests/chain/ChainTestSupport.h"
#include "tests/support/KeyInput.h"
#include "tests/support/TestSupport.h"

#include <QApplication>
#include <cstring>
#include <QClipboard>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>

using namespace chaintest;

namespace {

// Start, leg (circle rows running actions 2 and 3, set 1 with two rows on row 1) and end;
// action 2 has two valve rows.
PatternMainBlock LegChain()
{
    PatternMainBlock block = MakeChain({0, 5, 12});
    SetRows(block.parts[1], {Row(2), Row(3)});
    block.parts[1].commandSetCY[0] = 1;
    block.parts[1].commandSets[0][0] = BIT_CMD_UNION::Make(1, 5);
    block.parts[1].commandSets[0][1] = BIT_CMD_UNION::Make(2, 6, 1);
    tagChainAction& a = block.actions[1];
    a.valveCount = 2;
    a.valves[0] = 5;
    a.valves[1] = 6 | (100 << 7);
    a.valveStates = 2;
    return block;
}

ChainEditorSetup EditorSetup(bool advanced)
{
    ChainEditorSetup setup;
    setup.machineType = 13;
    setup.advanced = advanced;
    return setup;
}

class ChainEditorKeysTest : public ::testing::Test
{
protected:
    void SetUp() override { QGuiApplication::clipboard()->clear(); }

    // An editor showing the leg and its action 2.
    std::unique_ptr<CControlData> Open(bool advanced)
    {
        auto dlg = std::make_unique<CControlData>(LegChain(), EditorSetup(advanced));
        dlg->show();
        dlg->Tree()->setCurrentItem(dlg->Tree()->topLevelItem(1));
        EXPECT_EQ(dlg->Session().CurrentItem(), 1);
        EXPECT_TRUE(dlg->Session().SelectAction(2));
        dlg->ActionEdit()->setText(QStringLiteral("2"));
        QTest::keyClick(dlg->ActionEdit(), Qt::Key_Return);
        return dlg;
    }

    // Opens the part tree's menu on item and chooses the entry with the text.
    static bool ChooseTreeMenu(CControlData& dlg, int item, const QString& text)
    {
        bool found = false;
        QTimer::singleShot(0, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu)
                return;
            for (QAction* action : menu->actions())
                if (action->text() == text) {
                    found = true;
                    menu->setActiveAction(action);
                    QTest::keyClick(menu, Qt::Key_Return);
                    return;
                }
            menu->close();
        });
        QTreeWidgetItem* it = dlg.Tree()->topLevelItem(item);
        emit dlg.Tree()->customContextMenuRequested(dlg.Tree()->visualItemRect(it).center());
        return found;
    }

    bool AskedAnything() const
    {
        for (const auto& box : m_boxes.shown)
            if (box.flags & MB_ICONQUESTION)
                return true;
        return false;
    }

    CScriptedMessageBoxes m_boxes;
    CMessageBoxServiceScope m_scope{&m_boxes};
};

} // namespace

TEST_F(ChainEditorKeysTest, CommandRowsCopiedInOneEditorPasteInAnother)
{
    auto from = Open(false);
    auto to = Open(false);
    CTipGridCtrl* source = from->CommandGrid(0);
    source->selectRow(1);
    QTest::keyClick(source, Qt::Key_C, Qt::ControlModifier);
    ASSERT_TRUE(QGuiApplication::clipboard()->mimeData()->hasFormat(CommandRowsFormat()));

    // In the valve grid command rows are not pasted, and nothing is asked.
    m_boxes.shown.clear();
    QTest::keyClick(to->ValveGrid(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_TRUE(m_boxes.shown.empty());
    EXPECT_EQ(to->Session().ValveRows().size(), 2u);

    // Pasted above the selected first row, after the question.
    CTipGridCtrl* target = to->CommandGrid(0);
    target->selectRow(0);
    m_boxes.answers = {IDOK};
    QTest::keyClick(target, Qt::Key_V, Qt::ControlModifier);
    ASSERT_EQ(to->Session().CommandRows(0).size(), 3u);
    EXPECT_EQ(target->GetGridModel()->GetRowCount(), 3);
    ASSERT_TRUE(to->Session().CommitCurrentEdits());
    const BIT_CMD_UNION* words = to->Chain().parts[1].commandSets[0];
    EXPECT_EQ(words[0].raw, BIT_CMD_UNION::Make(2, 6, 1).raw);
    EXPECT_EQ(words[1].raw, BIT_CMD_UNION::Make(1, 5).raw);
    EXPECT_EQ(words[2].raw, BIT_CMD_UNION::Make(2, 6, 1).raw);

    // Ctrl+A selects every row of the grid with the focus.
    QTest::keyClick(target, Qt::Key_A, Qt::ControlModifier);
    std::set<int> rows;
    CGridCtrlExt::GetSelectedRowSet(*target, rows);
    EXPECT_EQ(rows, (std::set<int>{0, 1, 2}));
}

// A command code typed that no command has stays in its cell as "99:" with the fault word, in
// red, until the designer mends it.
TEST_F(ChainEditorKeysTest, ATypedCommandCodeThatFitsNoCommandIsShownMarked)
{
    auto dlg = Open(false);
    QApplication::setActiveWindow(dlg.get());
    CTipGridCtrl* grid = dlg->CommandGrid(0);
    testsupport::TypeInCell(grid, 0, 0, QStringLiteral("99"));
    QApplication::processEvents();
    EXPECT_EQ(dlg->Session().CommandRows(0)[0].code, 99);
    const QModelIndex cell = grid->GetGridModel()->index(0, 0);
    EXPECT_EQ(cell.data(Qt::DisplayRole).toString(), QStringLiteral("99:") + LoadResString(590, QStringLiteral("Invalid")));
    const auto* item = grid->GetGridModel()->GetItem(0, 0);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->GetCellBackground(), kInvalidCellColour);
}

TEST_F(ChainEditorKeysTest, ValveRowsPasteOnlyWithTheRightAndAfterTheQuestion)
{
    auto from = Open(true);
    auto to = Open(false);
    from->ValveGrid()->selectRow(1);
    QTest::keyClick(from->ValveGrid(), Qt::Key_C, Qt::ControlModifier);
    ASSERT_TRUE(QGuiApplication::clipboard()->mimeData()->hasFormat(ValveRowsFormat()));

    m_boxes.shown.clear();
    QTest::keyClick(to->ValveGrid(), Qt::Key_V, Qt::ControlModifier);
    ASSERT_EQ(m_boxes.shown.size(), 1u);
    EXPECT_FALSE(AskedAnything()) << "the missing right is told before any question";
    EXPECT_EQ(to->Session().ValveRows().size(), 2u);

    to->Session().SetAdvanced(true);
    m_boxes.shown.clear();
    m_boxes.answers = {IDOK};
    QTest::keyClick(to->ValveGrid(), Qt::Key_V, Qt::ControlModifier); // nothing selected: appended
    EXPECT_TRUE(AskedAnything());
    ASSERT_EQ(to->Session().ValveRows().size(), 3u);
    EXPECT_EQ(to->ValveGrid()->GetGridModel()->GetRowCount(), 3);
    ASSERT_TRUE(to->Session().CommitCurrentEdits());
    const tagChainAction& a = to->Chain().actions[1];
    EXPECT_EQ(a.valveCount, 3u);
    EXPECT_EQ(a.valves[2], a.valves[1]);
    EXPECT_EQ((a.valveStates >> 2) & 1u, 1u);
}

TEST_F(ChainEditorKeysTest, APartCopiedInOneEditorPastesInAnother)
{
    auto from = Open(false);
    auto to = Open(false);
    ASSERT_TRUE(from->Session().SetField(PartField::Speed, 77));
    ASSERT_TRUE(ChooseTreeMenu(*from, 1, LoadResString(33041, QStringLiteral("Copy"))));
    ASSERT_TRUE(QGuiApplication::clipboard()->mimeData()->hasFormat(PartFormat()));
    EXPECT_FALSE(to->Session().HasClipPart());

    m_boxes.answers = {IDOK};
    ASSERT_TRUE(ChooseTreeMenu(*to, 2, LoadResString(33042, QStringLiteral("Paste"))));
    EXPECT_EQ(to->Chain().parts[2].partType, 5);
    EXPECT_EQ(to->Chain().parts[2].speed, 77);
    EXPECT_EQ(to->Tree()->topLevelItem(2)->text(0), to->Session().ItemText(2));

    // A block under the part format that is not one part is not offered for pasting.
    auto* data = new QMimeData;
    data->setData(PartFormat(), QByteArray(16, '\x7f'));
    QGuiApplication::clipboard()->setMimeData(data);
    auto fresh = Open(false);
    EXPECT_FALSE(ChooseTreeMenu(*fresh, 2, LoadResString(33042, QStringLiteral("Paste"))));
    EXPECT_EQ(fresh->Chain().parts[2].partType, 12);
}

TEST_F(ChainEditorKeysTest, EnterInTheActionNumberSwitchesTheActionAndKeepsTheEditorOpen)
{
    auto dlg = Open(true);
    dlg->ActionEdit()->setText(QStringLiteral("3"));
    QTest::keyClick(dlg->ActionEdit(), Qt::Key_Return);
    EXPECT_EQ(dlg->Session().CurrentAction(), 3);
    EXPECT_EQ(dlg->ActionEdit()->selectedText(), QStringLiteral("3"));
    for (QWidget* w : {static_cast<QWidget*>(dlg->FieldEdit(PartField::Size)), static_cast<QWidget*>(dlg->Tree()),
                       static_cast<QWidget*>(dlg->ValveGrid())})
        QTest::keyClick(w, Qt::Key_Return);
    EXPECT_TRUE(dlg->isVisible());
}

TEST_F(ChainEditorKeysTest, TheMenusClearAGridAndTheSelectedPartStaysMarked)
{
    auto dlg = Open(false);
    m_boxes.answers = {IDOK};
    dlg->SetContextGrid(CChainEditSession::kGridCommandSet);
    dlg->ClearGrid();
    EXPECT_EQ(dlg->CommandGrid(0)->GetGridModel()->GetRowCount(), 0);
    m_boxes.shown.clear();
    dlg->SetContextGrid(CChainEditSession::kGridValves);
    dlg->ClearGrid();
    EXPECT_FALSE(AskedAnything());
    EXPECT_EQ(dlg->ValveGrid()->GetGridModel()->GetRowCount(), 2);

    const QPalette p = dlg->Tree()->palette();
    EXPECT_EQ(p.color(QPalette::Inactive, QPalette::Highlight), QColor(51, 153, 255));
    EXPECT_EQ(p.color(QPalette::Inactive, QPalette::HighlightedText), QColor(Qt::white));
}

TEST_F(ChainEditorKeysTest, ThePrintButtonWritesTheChainOrTellsWhy)
{
    QTemporaryDir dir;
    auto dlg = Open(false);
    ASSERT_TRUE(dlg->Session().SetField(PartField::Speed, 123));
    auto* print = dlg->findChild<QPushButton*>(QStringLiteral("button57609"));
    ASSERT_TRUE(print);

    dlg->SetPrintFileChooser([] { return QString(); }); // cancelled
    QTest::mouseClick(print, Qt::LeftButton);
    EXPECT_TRUE(QDir(dir.path()).isEmpty());

    const QString path = dir.filePath(QStringLiteral("chain"));
    dlg->SetPrintFileChooser([&] { return path; });
    m_boxes.shown.clear();
    QTest::mouseClick(print, Qt::LeftButton);
    EXPECT_TRUE(m_boxes.shown.empty());
    QFile file(path + QStringLiteral(".TXT"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    EXPECT_TRUE(text.endsWith("\r\n"));
    EXPECT_TRUE(text.contains("123")) << "the edit on screen is printed";

    dlg->SetPrintFileChooser([&] { return dir.filePath(QStringLiteral("missing/chain.TXT")); });
    QTest::mouseClick(print, Qt::LeftButton);
    ASSERT_EQ(m_boxes.shown.size(), 1u);
    EXPECT_TRUE(m_boxes.shown[0].flags & MB_ICONERROR);
    EXPECT_TRUE(m_boxes.shown[0].text.contains(QStringLiteral("chain.TXT")));

    // A printout in place whose folder could not be flushed is written, with a warning.
    const QString flushed = dir.filePath(QStringLiteral("flushed.TXT"));
    dlg->SetPrintFileChooser([&] { return flushed; });
    m_boxes.shown.clear();
    safefile::SafeFileOps ops = safefile::CurrentFileOps();
    ops.syncFolder = [](int) {
        errno = EIO;
        return -1;
    };
    {
        safefile::ScopedFileOps scoped(ops);
        QTest::mouseClick(print, Qt::LeftButton);
    }
    ASSERT_EQ(m_boxes.shown.size(), 1u);
    EXPECT_EQ(m_boxes.shown[0].text, FolderNotFlushedText(flushed));
    EXPECT_EQ(m_boxes.shown[0].flags & MB_ICONMASK, MB_ICONWARNING);
    EXPECT_TRUE(testsupport::ReadAll(flushed).contains("123")) << "the whole printout is in place";
}

TEST_F(ChainEditorKeysTest, AReloadDropsTheAdvancedRight)
{
    auto dlg = Open(true);
    const QString advancedTitle = dlg->windowTitle();
    dlg->ReloadAll();
    EXPECT_FALSE(dlg->Session().IsAdvanced());
    EXPECT_NE(dlg->windowTitle(), advancedTitle);
    EXPECT_TRUE(dlg->findChild<QPushButton*>(QStringLiteral("button32729"))->isVisible());
    EXPECT_TRUE(dlg->findChild<QLineEdit*>(QStringLiteral("edit32689"))->isReadOnly());
    EXPECT_EQ(dlg->Session().CurrentItem(), 0);
    EXPECT_EQ(dlg->ContextGrid(), 0);
}

TEST_F(ChainEditorKeysTest, TheGridMenusOfferTheClipboardCommands)
{
    auto dlg = Open(true);
    // The entries of a grid's menu, after the choice of the one with text (nothing chosen when
    // text is empty).
    auto menuOf = [&](CTipGridCtrl* grid, const QString& text) {
        QStringList entries;
        QTimer::singleShot(0, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu)
                return;
            for (QAction* action : menu->actions())
                entries << action->text();
            for (QAction* action : menu->actions())
                if (!text.isEmpty() && action->text() == text) {
                    menu->setActiveAction(action);
                    QTest::keyClick(menu, Qt::Key_Return);
                    return;
                }
            menu->close();
        });
        emit grid->customContextMenuRequested(grid->visualRect(grid->model()->index(0, 1)).center());
        return entries;
    };
    const QString copy = LoadResString(47803, QStringLiteral("Copy"));
    const QString paste = LoadResString(47804, QStringLiteral("Paste"));

    // Nothing on the clipboard: no paste; the row under the mouse is copied.
    const QStringList before = menuOf(dlg->ValveGrid(), copy);
    EXPECT_TRUE(before.contains(copy));
    EXPECT_FALSE(before.contains(paste));
    ASSERT_TRUE(QGuiApplication::clipboard()->mimeData()->hasFormat(ValveRowsFormat()));
    EXPECT_EQ(dlg->ContextGrid(), CChainEditSession::kGridValves);

    // Valve rows on the clipboard: the valve grid offers a paste, the command grid does not.
    EXPECT_FALSE(menuOf(dlg->CommandGrid(0), QString()).contains(paste));
    m_boxes.answers = {IDOK};
    EXPECT_TRUE(menuOf(dlg->ValveGrid(), paste).contains(paste));
    EXPECT_EQ(dlg->Session().ValveRows().size(), 3u);
}

namespace {

// The action editor's valve grid follows the chain editor's rule: Ctrl+V and the menu's Paste
// only while the clipboard holds valve rows. Without the edit right, such rows are refused with
// the right's message; anything else on the clipboard is left to the grid and asks nothing.
TEST_F(ChainEditorKeysTest, TheActionEditorPastesOnlyValveRowsFromTheClipboard)
{
    ActionEditorSetup setup;
    setup.machineType = 13;
    setup.firstAction = 2;
    setup.editRight = false;
    CActEditDlg editor(LegChain(), setup);
    editor.show();
    ASSERT_EQ(editor.Session().CurrentAction(), 2);
    CTipGridCtrl* valves = editor.ValveGrid();
    ASSERT_EQ(valves->GetGridModel()->GetRowCount(), 2);
    const QString paste = LoadResString(47804, QStringLiteral("Paste"));
    auto menuOffersPaste = [&] {
        bool offered = false;
        QTimer::singleShot(0, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu)
                return;
            for (QAction* action : menu->actions())
                offered = offered || action->text() == paste;
            menu->close();
        });
        emit valves->customContextMenuRequested(valves->visualRect(valves->model()->index(0, 1)).center());
        return offered;
    };
    const struct
    {
        const char* clipboard;
        std::function<void()> fill;
        bool pastes;
    } cases[] = {
        {"nothing", [] { QGuiApplication::clipboard()->clear(); }, false},
        {"text", [] { QGuiApplication::clipboard()->setText(QStringLiteral("5\t100")); }, false},
        {"valve rows",
         [&] {
             valves->setFocus();
             QTest::keyClick(valves, Qt::Key_A, Qt::ControlModifier);
             QTest::keyClick(valves, Qt::Key_C, Qt::ControlModifier); // copying needs no right
             ASSERT_TRUE(ClipboardHas(ValveRowsFormat()));
         },
         true},
    };
    for (const auto& c : cases) {
        c.fill();
        m_boxes.shown.clear();
        valves->setFocus();
        QTest::keyClick(valves, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(m_boxes.shown.size(), c.pastes ? 1u : 0u) << c.clipboard;
        EXPECT_FALSE(AskedAnything()) << c.clipboard;
        EXPECT_EQ(valves->GetGridModel()->GetRowCount(), 2) << c.clipboard << ": nothing pasted without the right";
        EXPECT_EQ(menuOffersPaste(), c.pastes) << c.clipboard;
    }
}

// The density tables and the action manager work on the editor's copy of the chain: what they
// give back is in the chain and marks it modified; a cancelled one changes nothing.
TEST(ChainEditorSubEditors, DensityTablesAndActionsComeBackIntoTheEditedChain)
{
    bool confirm = true;
    ChainEditorSetup setup = EditorSetup(true);
    setup.editDensity = [&](std::array<BYTE, 16>& cylinder, std::array<BYTE, 16>&, std::array<BYTE, 16>& sinker) {
        cylinder[0] = 42;
        sinker[15] = 7;
        return confirm;
    };
    CControlData dlg(LegChain(), setup);
    dlg.show();
    auto* density = dlg.findChild<QPushButton*>(QStringLiteral("button1735"));
    ASSERT_TRUE(density && density->isEnabled());
    confirm = false;
    QTest::mouseClick(density, Qt::LeftButton);
    EXPECT_EQ(dlg.Chain().cylinderDensity[0], LegChain().cylinderDensity[0]);
    EXPECT_FALSE(dlg.Session().IsModified());
    confirm = true;
    QTest::mouseClick(density, Qt::LeftButton);
    EXPECT_EQ(dlg.Chain().cylinderDensity[0], 42);
    EXPECT_EQ(dlg.Chain().sinkerDensity[15], 7);
    EXPECT_TRUE(dlg.Session().IsModified());

    // The action manager: Cancel first, then a needle-selection row changed and OK.
    auto* manager = dlg.findChild<QPushButton*>(QStringLiteral("button1035"));
    ASSERT_TRUE(manager);
    const PatternMainBlock before = dlg.Chain();
    for (const bool ok : {false, true}) {
        bool opened = false;
        QTimer::singleShot(0, [&] {
            auto* editor = qobject_cast<CActEditDlg*>(QApplication::activeModalWidget());
            if (!editor)
                return;
            opened = true;
            NeedleSelectionRows rows;
            std::memcpy(rows, editor->Session().Chain().needleSelection, sizeof rows);
            rows[0][0] ^= 1;
            editor->Session().SetNeedleSelection(rows);
            QTest::mouseClick(editor->findChild<QPushButton*>(ok ? QStringLiteral("button1") : QStringLiteral("button2")), Qt::LeftButton);
            if (editor->isVisible())
                editor->reject(); // a question on Cancel is not this test's business
        });
        QTest::mouseClick(manager, Qt::LeftButton);
        EXPECT_TRUE(opened);
        EXPECT_EQ(dlg.Chain().needleSelection[0][0], ok ? BYTE(before.needleSelection[0][0] ^ 1) : before.needleSelection[0][0]);
        EXPECT_EQ(std::memcmp(dlg.Chain().actions, before.actions, sizeof before.actions), 0);
    }
}

} // namespace

namespace {

// Parts behind the end part are listed; Del in the tree removes the selected one.
TEST_F(ChainEditorKeysTest, DelRemovesAPartBehindTheEndPart)
{
    PatternMainBlock chain = LegChain();
    chain.parts[3] = MakePart(5);
    chain.parts[4] = MakePart(7);
    CControlData dlg(chain, EditorSetup(true));
    dlg.show();
    ASSERT_EQ(dlg.Tree()->topLevelItemCount(), 5);
    dlg.Tree()->setCurrentItem(dlg.Tree()->topLevelItem(4));
    ASSERT_EQ(dlg.Session().CurrentItem(), 4);
    m_boxes.answers = {IDOK};
    QTest::keyClick(dlg.Tree(), Qt::Key_Delete);
    EXPECT_EQ(dlg.Tree()->topLevelItemCount(), 4);
    EXPECT_EQ(dlg.Session().Chain().parts[1].partType, 5);
    EXPECT_EQ(dlg.Session().Chain().parts[2].partType, 12);
    EXPECT_EQ(dlg.Session().Chain().parts[3].partType, 5);
    EXPECT_EQ(dlg.Session().Chain().parts[4].partType, kPartTypeCount);
}

} // namespace

namespace {

// The order of events of a designer's mouse and keys: a press on a row behind the end part, a
// click into its speed field, typed digits, a press on the next row (the field loses the focus
// first and hands over its value), Del on that row. The speed lands in the part typed into, Del
// removes the selected part, and the chain's own parts stay as they were.
TEST_F(ChainEditorKeysTest, ASpeedTypedIntoAPartBehindTheEndPartAndDelOnTheNextOneWithMouseAndKeys)
{
    // Two legs as the part-type picker appends them behind the end part.
    PatternMainBlock chain = LegChain();
    for (int slot : {3, 4}) {
        ResetChainPart(chain.parts[slot]);
        chain.parts[slot].partType = 5;
    }
    CControlData dlg(chain, EditorSetup(true));
    dlg.show();
    dlg.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dlg));
    QTreeWidget* tree = dlg.Tree();
    ASSERT_EQ(tree->topLevelItemCount(), 5);
    const auto press = [&](int row) {
        const QRect rect = tree->visualItemRect(tree->topLevelItem(row));
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, rect.center());
    };

    press(3);
    ASSERT_EQ(dlg.Session().CurrentSlot(), 3);
    QLineEdit* speed = dlg.FieldEdit(PartField::Speed);
    QTest::mouseClick(speed, Qt::LeftButton);
    ASSERT_TRUE(speed->hasFocus());
    speed->selectAll();
    QTest::keyClicks(speed, QStringLiteral("77"));
    press(4);
    ASSERT_EQ(dlg.Session().CurrentItem(), 4);
    ASSERT_EQ(dlg.Session().CurrentSlot(), 4);
    EXPECT_EQ(dlg.Session().Chain().parts[3].speed, 77) << "the typed speed did not reach its part";
    EXPECT_TRUE(tree->hasFocus());

    m_boxes.answers = {IDOK};
    QTest::keyClick(tree, Qt::Key_Delete);
    ASSERT_EQ(tree->topLevelItemCount(), 4);
    const PatternMainBlock& after = dlg.Session().Chain();
    const int types[] = {0, 5, 12, 5};
    const int speeds[] = {100, 100, 100, 77};
    for (int slot = 0; slot < 4; ++slot) {
        EXPECT_EQ(after.parts[slot].partType, types[slot]) << "slot " << slot;
        EXPECT_EQ(after.parts[slot].speed, speeds[slot]) << "slot " << slot;
    }
    EXPECT_EQ(after.parts[4].partType, kPartTypeCount) << "the selected part was not removed";
    EXPECT_EQ(std::memcmp(&after.parts[1], &chain.parts[1], sizeof(ChainPart)), 0) << "the leg changed";
    EXPECT_EQ(dlg.Session().CurrentItem(), 3);
    EXPECT_EQ(speed->text(), QStringLiteral("77"));
}

} // namespace
