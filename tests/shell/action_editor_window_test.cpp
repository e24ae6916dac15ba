// The action editor in the running program: opened from the main window's action-management
// command on a pattern our writer made, the edit right taken with the editor's own button,
// a valve cell and a selector entry edited by keys, the action switched by keys in the tree;
// after OK the edits are in the document's chain, after Cancel nothing changed, and rows that
// cannot be stored keep the action and the editor open.
#include "chain/widgets/ActionEditorDlg.h"
#include "chain/widgets/PasswordDlg.h"
#include "common/StringTable.h"
#include "common/widgets/GridCtrlExt.h"
#include "document/SockDoc.h"
#include "machines/widgets/MachineDlg.h"
#include "patterndata/DocHandler.h"
#include "shell/FrameCommands.h"
#include "shell/widgets/HosmeraApp.h"
#include "shell/widgets/MainFrame.h"
#include "tests/shell/ShellTestSupport.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <functional>

using namespace shelltest;

namespace {

// Start, leg and end; the leg runs actions 3 and 7, action 3 has one valve row.
QByteArray PatternWithActions(DWORD width, DWORD height)
{
    RegisterDocHandlers();
    CBASEDATA data;
    PatternSizeRecord sizes;
    sizes.width = width;
    sizes.height = height;
    sizes.columnGroups = 6;
    sizes.feederMaskCount = 8;
    sizes.heelFeederMaskCount = 8;
    sizes.loopCount = 20;
    EXPECT_TRUE(data.Create(sizes));
    const WORD map[17] = {1, 2, 0xFFFF, 3, 4, 0xFFFF, 5, 6, 7, 8, 9, 10, 11, 12, 13, 0, 16};
    // The map gives three columns to each group. The first two groups use two and leave 0xFFFF in
    // the third place. The copy fills storage that belongs to data, so it comes after Create.
    std::copy(std::begin(map), std::end(map), data.m_pColumnMap.get());
    data.m_pszClientName = QStringLiteral("Corvane7F");
    auto block = std::make_unique<PatternMainBlock>();
    InitChainBlock(*block);
    for (int slot = 0; slot < 3; ++slot) {
        ChainPart& part = block->parts[slot];
        ResetChainPart(part);
        // Slot 0 becomes the start (type 0), slot 1 the leg (5) and slot 2 the end (12).
        part.partType = WORD(slot == 0 ? 0 : slot == 1 ? 5 : 12);
        part.size = 10;
        part.speed = 100;
    }
    // Action numbers count from 1 here, while the actions array counts from 0: action 3 of the leg
    // is actions[2], action 7 is actions[6]. The checks in the tests use the same shift.
    block->parts[1].circleControl[0] = CircleControlWord::Make(3, 2);
    block->parts[1].circleControl[1] = CircleControlWord::Make(7, 1);
    block->actions[2].valveCount = 1;
    // A valve word holds the valve number in its low seven bits and the position above them: 5 |
    // (100 << 7) is 12805, valve 5 at position 100.
    block->actions[2].valves[0] = WORD(5 | (100 << 7));
    block->actions[2].selectors[0].dataIndex = 1;
    SetChainTotalNeedles(*block, int(width));
    SetChainName(QStringLiteral("T"), *block);
    // The block changes owner here, so everything that is set through the local pointer has to be
    // set before this line, and the writer then finds it in data.
    data.m_pMainBlock = std::move(block);
    QByteArray file;
    EXPECT_TRUE(PatDocHandler()->Write(file, &data, kFileTypePAT, -1, nullptr));
    return file;
}

// Starts the whole program on a pattern file with two used actions and drives its action editor by
// keys and clicks. The editor is modal, so a test first queues its work with OnNextModal and then
// triggers the command, which returns once that work has closed the dialog. Results are read from
// the document afterwards.
class ActionEditorWindow : public ShellFixture
{
protected:
    void SetUp() override
    {
        // The base comes first: it points the home, settings and program folders at the temporary
        // folder, which the copied installation and the starting program then use.
        ShellFixture::SetUp();
        InstallShipped();
        m_app = std::make_unique<CHosmeraApp>(&m_boxes);
        // Answers the machine dialog with Cancel without showing it, so that no modal window waits
        // for input during the start.
        m_app->SetMachineDialogRunner([](CMachineDlg&) { return IDCANCEL; });
        ASSERT_TRUE(m_app->InitInstance({Write(QStringLiteral("actions.PAT"), PatternWithActions(60, 20))}));
        m_frame = m_app->MainFrame();
        ASSERT_TRUE(m_frame);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_frame));
        m_doc = dynamic_cast<CSockDoc*>(m_frame->ActiveDocument());
        ASSERT_TRUE(m_doc && m_doc->GetChainBlock());
        // Clears the flag after loading, so that a later IsModified() tells only what the editor
        // did.
        m_doc->SetModifiedFlag(FALSE);
        // Brings the commands' enabled state up to date with the loaded document before the check
        // of the action-management command below.
        m_frame->UpdateCommandUI();
        m_command = m_frame->Action(ID_ACTION_MANAGEMENT);
        ASSERT_TRUE(m_command && m_command->isEnabled());
    }
    void TearDown() override
    {
        // The program goes before the base puts back the environment and the program folder.
        // m_frame, m_doc and m_command point into the program and are not to be used after this.
        m_app.reset();
        ShellFixture::TearDown();
    }

    // Runs work on the next modal window of type T once it is up.
    template <class T> void OnNextModal(std::function<void(T*)> work, int tries = 200)
    {
        // Looks every 10 ms and queues itself again while no window of type T is the active modal
        // one. 200 tries make 201 looks, about two seconds; after that it gives up silently, so
        // tests set a flag in work and check it. Since work runs later, whatever it captures by
        // reference has to live until then.
        QTimer::singleShot(10, &m_timers, [this, work, tries] {
            if (auto* dlg = qobject_cast<T*>(QApplication::activeModalWidget())) {
                // Runs inside the dialog's own event loop. The work has to close the dialog in the
                // end, or the call that opened it does not return.
                work(dlg);
                return;
            }
            if (tries > 0)
                OnNextModal<T>(work, tries - 1);
        });
    }

    // F2 on the cell opens its editor; the text replaces the value and Enter ends the edit.
    static void EditCell(CGridCtrlExt* grid, int row, int column, const QString& text)
    {
        grid->setFocus();
        grid->SetCurrentCell(row, column);
        QTest::keyClick(grid, Qt::Key_F2);
        // The grid passes the focus to the cell's editor, which is how the editor is found without
        // knowing its type.
        QWidget* editor = QApplication::focusWidget();
        ASSERT_TRUE(editor && editor != grid) << "the cell's editor is open";
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(editor, text);
        QTest::keyClick(editor, Qt::Key_Return);
        // Lets events queued by the end of the edit run before the caller goes on to another cell
        // or action.
        QApplication::processEvents();
        QTest::qWait(20);
    }

    // Moves the tree's selection by keys to action.
    static void KeyToAction(QTreeWidget* tree, int action)
    {
        tree->setFocus();
        // Each item carries its action number, counted from 1, in Qt::UserRole. From action 1 to 3
        // this presses Down twice; the longest way through 50 actions takes 49 presses. When the
        // editor refuses to leave an action the number stays put and the guard ends the loop
        // without an error, so callers check the session's current action where it matters.
        for (int guard = 0; guard < 60; ++guard) {
            const int at = tree->currentItem() ? tree->currentItem()->data(0, Qt::UserRole).toInt() : 0;
            if (at == action)
                break;
            QTest::keyClick(tree, at < action ? Qt::Key_Down : Qt::Key_Up);
            QApplication::processEvents();
        }
    }

    // The editor's button asks for the code; the right one grants the edit right.
    void GrantRight(CActEditDlg* editor)
    {
        // Queued before the click below, because that click opens the modal code dialog and
        // returns only after it has closed.
        OnNextModal<CPasswordDlg>([](CPasswordDlg* dlg) {
            QTest::keyClicks(dlg->CodeEdit(), QStringLiteral("31946"));
            QTest::mouseClick(dlg->findChild<QPushButton*>(QStringLiteral("button1")), Qt::LeftButton);
        });
        QTest::mouseClick(Button(editor, "button32729"), Qt::LeftButton);
        // The keys go to the editor again once the code dialog has gone.
        editor->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(editor));
    }

    // Finds a button by its object name, null when there is none. In the editor button1 is OK,
    // button2 is Cancel and button32729 asks for the code.
    static QPushButton* Button(QWidget* dlg, const char* name) { return dlg->findChild<QPushButton*>(QString::fromLatin1(name)); }

    // Context object of the queued looks: a look still pending when it is destroyed is dropped.
    QObject m_timers;
    std::unique_ptr<CHosmeraApp> m_app;
    CMainFrame* m_frame = nullptr;
    CSockDoc* m_doc = nullptr;
    QAction* m_command = nullptr;
};

TEST_F(ActionEditorWindow, KeyEditsOfTwoActionsReachTheDocumentAfterOk)
{
    // A failed ASSERT in the lambda leaves only the lambda, not the test. The flag is set near its
    // end and so tells whether all the steps before it were reached.
    bool edited = false;
    OnNextModal<CActEditDlg>([&](CActEditDlg* editor) {
        QTreeWidget* tree = editor->Tree();
        ASSERT_EQ(tree->topLevelItemCount(), 50);
        EXPECT_EQ(editor->Session().CurrentAction(), 1);
        EXPECT_FALSE(editor->Session().EditRight()) << "no code was given in this run";
        GrantRight(editor);
        ASSERT_TRUE(editor->Session().EditRight());
        EXPECT_FALSE(Button(editor, "button32729")->isEnabled());
        EXPECT_TRUE(tree->topLevelItem(0)->flags() & Qt::ItemIsUserCheckable) << "check boxes come with the right";

        KeyToAction(tree, 3);
        ASSERT_EQ(editor->Session().CurrentAction(), 3);
        EXPECT_TRUE(editor->InfoLabel()->text().contains(QStringLiteral("60")));
        EXPECT_TRUE(editor->UsageLabel()->text().contains(QStringLiteral("2:"))) << "the leg uses action 3";
        ASSERT_EQ(editor->ValveGrid()->GetGridModel()->GetRowCount(), 1);
        // Column 2 of the valve grid is the position, so the row goes from 100 to 150. In the
        // selector grid column 1 is the data index.
        EditCell(editor->ValveGrid(), 0, 2, QStringLiteral("150"));
        EditCell(editor->SelectorGrid(), 0, 1, QStringLiteral("3"));
        // Leaving action 3 has to store its rows, since OK is pressed later with action 7 on show.
        KeyToAction(tree, 7);
        ASSERT_EQ(editor->Session().CurrentAction(), 7);
        EXPECT_EQ(editor->ValveGrid()->GetGridModel()->GetRowCount(), 0) << "action 7 shows its own rows";
        EditCell(editor->SelectorGrid(), 1, 1, QStringLiteral("5"));
        edited = true;
        QTest::mouseClick(Button(editor, "button1"), Qt::LeftButton);
        // Closes an editor that OK left open, so that trigger() returns and the checks can fail
        // instead of the test hanging.
        if (editor->isVisible())
            editor->reject();
    });
    m_command->trigger();
    ASSERT_TRUE(edited);
    EXPECT_TRUE(m_boxes.shown.empty());
    const PatternMainBlock& chain = *m_doc->GetChainBlock();
    // The 1 is the row, counted from 1, not the valve's number, which is 5.
    EXPECT_EQ(GetValvePosition(1, chain.actions[2]), 150);
    EXPECT_EQ(chain.actions[2].selectors[0].dataIndex, 3);
    EXPECT_EQ(chain.actions[6].selectors[1].dataIndex, 5) << "OK stores the rows of the shown action";
    EXPECT_EQ(chain.parts[1].speed, 100) << "the parts are as they were";
    EXPECT_TRUE(m_doc->IsModified());
}

// The code typed at the editor's right button is kept by the main window: the next opening has
// the right without asking, and so have the other commands behind the code.
TEST_F(ActionEditorWindow, TheRightGrantedInTheEditorHoldsForTheNextOpening)
{
    bool first = false;
    OnNextModal<CActEditDlg>([&](CActEditDlg* editor) {
        EXPECT_FALSE(editor->Session().EditRight());
        GrantRight(editor);
        first = editor->Session().EditRight();
        // Leaves by Cancel on purpose: the right has to outlast the editor even when its edits are
        // dropped.
        editor->reject();
    });
    m_command->trigger();
    ASSERT_TRUE(first);
    EXPECT_TRUE(m_frame->AccessGrant().IsGranted(AccessClientIndex()));

    bool second = false;
    bool asked = false;
    // This watch is expected to find nothing. It looks 31 times, about 0.3 seconds, beside the
    // watch for the editor; should the code dialog appear, it is noted and closed so that the test
    // can go on.
    OnNextModal<CPasswordDlg>([&](CPasswordDlg* dlg) {
        asked = true;
        dlg->reject();
    }, 30);
    OnNextModal<CActEditDlg>([&](CActEditDlg* editor) {
        second = editor->Session().EditRight();
        EXPECT_FALSE(Button(editor, "button32729")->isEnabled());
        editor->reject();
    });
    m_command->trigger();
    EXPECT_TRUE(second) << "the right of the first opening";
    EXPECT_FALSE(asked);
}

TEST_F(ActionEditorWindow, CancelAndUnchangedOkLeaveTheDocumentAsItWas)
{
    // A copy by value, compared byte by byte later, so that a change anywhere in the chain shows
    // and not only one in the edited action.
    const PatternMainBlock before = *m_doc->GetChainBlock();
    bool cancelled = false;
    OnNextModal<CActEditDlg>([&](CActEditDlg* editor) {
        GrantRight(editor);
        KeyToAction(editor->Tree(), 3);
        // The edit is finished with Enter before Cancel, so there is a real change to throw away.
        EditCell(editor->ValveGrid(), 0, 2, QStringLiteral("222"));
        cancelled = true;
        QTest::mouseClick(Button(editor, "button2"), Qt::LeftButton);
    });
    m_command->trigger();
    ASSERT_TRUE(cancelled);
    EXPECT_EQ(std::memcmp(&before, m_doc->GetChainBlock(), sizeof before), 0);
    EXPECT_FALSE(m_doc->IsModified());

    bool confirmed = false;
    // The second opening only moves to action 3 and confirms. Moving and OK both store the shown
    // rows, and storing equal rows must not mark the document as modified.
    OnNextModal<CActEditDlg>([&](CActEditDlg* editor) {
        KeyToAction(editor->Tree(), 3);
        confirmed = true;
        QTest::mouseClick(Button(editor, "button1"), Qt::LeftButton);
    });
    m_command->trigger();
    ASSERT_TRUE(confirmed);
    EXPECT_EQ(std::memcmp(&before, m_doc->GetChainBlock(), sizeof before), 0);
    EXPECT_FALSE(m_doc->IsModified()) << "nothing changed, nothing to save";
}

TEST_F(ActionEditorWindow, RowsThatCannotBeStoredKeepTheActionAndTheEditorOpen)
{
    const PatternMainBlock before = *m_doc->GetChainBlock();
    bool checked = false;
    OnNextModal<CActEditDlg>([&](CActEditDlg* editor) {
        GrantRight(editor);
        KeyToAction(editor->Tree(), 3);
        EditCell(editor->ValveGrid(), 0, 2, QStringLiteral("160"));
        // A value no grid cell offers but a record cannot carry either.
        ASSERT_TRUE(editor->Session().SetSelectorDataIndex(0, 300));
        // Down would lead to action 4, but the rows of action 3 have to be stored first. The index
        // 300 makes that fail, with one message, and both the session and the tree have to stay on
        // 3.
        editor->Tree()->setFocus();
        QTest::keyClick(editor->Tree(), Qt::Key_Down);
        QTest::qWait(20);
        EXPECT_EQ(editor->Session().CurrentAction(), 3);
        EXPECT_EQ(editor->Tree()->currentItem()->data(0, Qt::UserRole).toInt(), 3) << "the tree stays on the action";
        EXPECT_EQ(m_boxes.shown.size(), 1u);
        // OK meets the same rows and fails the same way, which brings the second message.
        QTest::mouseClick(Button(editor, "button1"), Qt::LeftButton);
        EXPECT_TRUE(editor->isVisible()) << "OK does not close over rows it could not store";
        EXPECT_EQ(m_boxes.shown.size(), 2u);
        checked = true;
        // Mended, OK closes and both edits arrive.
        EditCell(editor->SelectorGrid(), 0, 1, QStringLiteral("4"));
        QTest::mouseClick(Button(editor, "button1"), Qt::LeftButton);
        if (editor->isVisible())
            editor->reject();
    });
    m_command->trigger();
    ASSERT_TRUE(checked);
    // The valve edit was made before the two refusals, so 160 arriving here shows that a refused
    // store does not lose the other edits.
    const PatternMainBlock& chain = *m_doc->GetChainBlock();
    EXPECT_EQ(GetValvePosition(1, chain.actions[2]), 160);
    EXPECT_EQ(chain.actions[2].selectors[0].dataIndex, 4);
    EXPECT_EQ(std::memcmp(&before.parts, &chain.parts, sizeof chain.parts), 0);
}

} // namespace

TEST_F(ActionEditorWindow, ValveRowsCopiedByKeysPasteIntoAnotherActionOnlyWithTheRight)
{
    bool pasted = false;
    OnNextModal<CActEditDlg>([&](CActEditDlg* editor) {
        // The same grid serves all actions and shows the rows of the current one, so the pointer
        // stays good after the move to action 7.
        CGridCtrlExt* valves = editor->ValveGrid();
        KeyToAction(editor->Tree(), 3);
        valves->setFocus();
        QTest::keyClick(valves, Qt::Key_A, Qt::ControlModifier);
        // Copying needs no right.
        QTest::keyClick(valves, Qt::Key_C, Qt::ControlModifier);
        KeyToAction(editor->Tree(), 7);
        ASSERT_EQ(editor->Session().CurrentAction(), 7);
        valves->setFocus();
        QTest::keyClick(valves, Qt::Key_V, Qt::ControlModifier);
        // Checked with ASSERT because back() on the next line needs a message to be there.
        ASSERT_EQ(m_boxes.shown.size(), 1u);
        EXPECT_EQ(m_boxes.shown.back().text, LoadResString(500)) << "no paste without the edit right";
        EXPECT_EQ(valves->GetGridModel()->GetRowCount(), 0);

        GrantRight(editor);
        valves->setFocus();
        // Nothing is copied again: the row copied in action 3 has to outlast both the refused
        // paste and the code dialog.
        QTest::keyClick(valves, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(m_boxes.shown.size(), 1u) << "the paste asks nothing";
        ASSERT_EQ(valves->GetGridModel()->GetRowCount(), 1);
        pasted = true;
        QTest::mouseClick(Button(editor, "button1"), Qt::LeftButton);
        if (editor->isVisible())
            editor->reject();
    });
    m_command->trigger();
    ASSERT_TRUE(pasted);
    const PatternMainBlock& chain = *m_doc->GetChainBlock();
    ASSERT_EQ(chain.actions[6].valveCount, 1);
    // Compares the whole words, so valve number and position are checked at once.
    EXPECT_EQ(chain.actions[6].valves[0], chain.actions[2].valves[0]) << "valve 5 at 100 as in action 3";
    EXPECT_EQ(chain.actions[2].valveCount, 1) << "the copied action is as it was";
    EXPECT_TRUE(m_doc->IsModified());
}
