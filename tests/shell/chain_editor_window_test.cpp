// The chain editor in the running program: opened from the main window's chain commands on a
// pattern our writer made, edited by keys in a part field and in the command, circle-control,
// valve and selector grids; after OK the edits are in the document and in the file it saves,
// after Cancel nothing changed. The action-level command asks for the access code once.
#include "chain/widgets/ChainEditorDlg.h"
#include "chain/widgets/PasswordDlg.h"
#include "common/widgets/GridCtrlExt.h"
#include "document/SockDoc.h"
#include "document/widgets/DrawView.h"
#include "machines/widgets/MachineDlg.h"
#include "patterndata/DocHandler.h"
#include "shell/FrameCommands.h"
#include "shell/widgets/HosmeraApp.h"
#include "shell/widgets/MainFrame.h"
#include "tests/shell/ShellTestSupport.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <functional>

using namespace shelltest;

namespace {

// A pattern of the client with a chain of start, leg and end: the leg runs action 3 (one valve
// row) and then action 7, command set 1 belongs to its first circle-control row.
QByteArray PatternWithChain(DWORD width, DWORD height)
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
    std::copy(std::begin(map), std::end(map), data.m_pColumnMap.get());
    data.m_pszClientName = QStringLiteral("Corvane7F");
    auto block = std::make_unique<PatternMainBlock>();
    InitChainBlock(*block);
    for (int slot = 0; slot < 3; ++slot) {
        ChainPart& part = block->parts[slot];
        ResetChainPart(part);
        part.partType = WORD(slot == 0 ? 0 : slot == 1 ? 5 : 12);
        part.size = 10;
        part.speed = 100;
        part.circleControl[0] = CircleControlWord::Make(3, 2);
        part.circleControl[1] = CircleControlWord::Make(7, 1);
    }
    block->parts[1].commandSetCY[0] = 1;
    block->parts[1].commandSets[0][0] = BIT_CMD_UNION::Make(1, 10);
    block->actions[2].valveCount = 1;
    block->actions[2].valves[0] = WORD(5 | (100 << 7));
    SetChainTotalNeedles(*block, int(width));
    SetChainName(QStringLiteral("T"), *block);
    data.m_pMainBlock = std::move(block);
    QByteArray file;
    EXPECT_TRUE(PatDocHandler()->Write(file, &data, kFileTypePAT, -1, nullptr));
    return file;
}

class ChainEditorWindow : public ShellFixture
{
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        InstallShipped();
    }

    // Runs work on the next modal window of type T once it is up.
    template <class T> void OnNextModal(std::function<void(T*)> work, int tries = 200)
    {
        QTimer::singleShot(10, &m_timers, [this, work, tries] {
            if (auto* dlg = qobject_cast<T*>(QApplication::activeModalWidget())) {
                work(dlg);
                return;
            }
            if (tries > 0)
                OnNextModal<T>(work, tries - 1);
        });
    }

    static void Type(QLineEdit* edit, const QString& text)
    {
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, Qt::Key_Tab);
        QApplication::processEvents();
    }

    // F2 on the cell opens its editor; the text replaces the value and Enter ends the edit.
    static void EditCell(CGridCtrlExt* grid, int row, int column, const QString& text)
    {
        grid->setFocus();
        grid->SetCurrentCell(row, column);
        QTest::keyClick(grid, Qt::Key_F2);
        QWidget* editor = QApplication::focusWidget();
        ASSERT_TRUE(editor && editor != grid) << "the cell's editor is open";
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(editor, text);
        QTest::keyClick(editor, Qt::Key_Return);
        QApplication::processEvents();
        QTest::qWait(20);
    }

    // The waits for modal windows end with the test.
    QObject m_timers;

    static QPushButton* Button(QWidget* dlg, const char* name) { return dlg->findChild<QPushButton*>(QString::fromLatin1(name)); }
};

TEST_F(ChainEditorWindow, KeyEditsReachTheDocumentAfterOkAndTheSavedFileAndNothingAfterCancel)
{
    const QString pattern = Write(QStringLiteral("chain.PAT"), PatternWithChain(60, 20));
    CHosmeraApp app(&m_boxes);
    app.SetMachineDialogRunner([](CMachineDlg&) { return IDCANCEL; });
    ASSERT_TRUE(app.InitInstance({pattern}));
    CMainFrame* frame = app.MainFrame();
    ASSERT_TRUE(frame);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame));
    auto* doc = dynamic_cast<CSockDoc*>(frame->ActiveDocument());
    ASSERT_TRUE(doc && doc->GetChainBlock());
    doc->SetModifiedFlag(FALSE);
    frame->UpdateCommandUI();
    QAction* actionLevel = frame->Action(ID_CHAIN_ACTION_EDIT);
    QAction* commandLevel = frame->Action(ID_CHAIN_COMMAND_EDIT);
    ASSERT_TRUE(actionLevel && actionLevel->isEnabled());
    ASSERT_TRUE(commandLevel && commandLevel->isEnabled());

    // The action level asks for the access code: a wrong one is told and can be typed again.
    bool askedForCode = false;
    bool edited = false;
    OnNextModal<CPasswordDlg>([&](CPasswordDlg* dlg) {
        askedForCode = true;
        dlg->CodeEdit()->setText(QStringLiteral("1"));
        QTest::mouseClick(Button(dlg, "button1"), Qt::LeftButton);
        EXPECT_TRUE(dlg->isVisible()) << "a wrong code keeps the dialog open";
        EXPECT_TRUE(dlg->CodeEdit()->text().isEmpty()) << "the typed code is not kept";
        QTest::keyClicks(dlg->CodeEdit(), QStringLiteral("31946"));
        OnNextModal<CControlData>([&](CControlData* editor) {
            QTreeWidget* tree = editor->Tree();
            ASSERT_EQ(tree->topLevelItemCount(), 3);
            tree->setFocus();
            tree->setCurrentItem(tree->topLevelItem(1));
            QApplication::processEvents();
            Type(editor->FieldEdit(PartField::Speed), QStringLiteral("123"));
            EditCell(editor->CommandGrid(0), 0, 1, QStringLiteral("25"));
            EditCell(editor->CircleGrid(), 0, 2, QStringLiteral("5"));
            EditCell(editor->ValveGrid(), 0, 2, QStringLiteral("150"));
            EditCell(editor->SelectorGrid(), 0, 1, QStringLiteral("3"));
            edited = true;
            m_boxes.answers = {IDYES, IDYES};
            QTest::mouseClick(Button(editor, "button1"), Qt::LeftButton);
            if (editor->isVisible())
                editor->reject();
        });
        QTest::mouseClick(Button(dlg, "button1"), Qt::LeftButton);
    });
    actionLevel->trigger();
    m_boxes.answers.clear();
    EXPECT_TRUE(askedForCode);
    ASSERT_TRUE(edited);
    const PatternMainBlock& chain = *doc->GetChainBlock();
    EXPECT_EQ(chain.parts[1].speed, 123);
    EXPECT_EQ(chain.parts[1].commandSets[0][0].value(), 25);
    EXPECT_EQ(chain.parts[1].circleControl[0].loops(), 5);
    EXPECT_EQ(GetValvePosition(1, chain.actions[2]), 150);
    EXPECT_EQ(chain.actions[2].selectors[0].dataIndex, 3);
    EXPECT_EQ(chain.parts[0].speed, 100) << "the other parts are as they were";
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(doc->m_nNeedleState, 0);
    EXPECT_EQ(doc->m_pCatBlock == nullptr || doc->m_pCatBlock == doc->GetChainBlock(), true)
        << "the document keeps no pointer into the closed editor";

    // The saved file holds the edited chain.
    const QString saved = Path(QStringLiteral("saved.PAT"));
    ASSERT_TRUE(doc->DoSave(saved));
    const auto read = ReadPatternFile(saved, PatDocHandler(), -1);
    ASSERT_TRUE(read && read->m_pMainBlock);
    EXPECT_EQ(std::memcmp(read->m_pMainBlock->parts, chain.parts, sizeof chain.parts), 0);
    EXPECT_EQ(std::memcmp(read->m_pMainBlock->actions, chain.actions, sizeof chain.actions), 0);

    // Cancel after edits leaves the document as it was; the rights are not asked for again.
    const PatternMainBlock before = chain;
    doc->SetModifiedFlag(FALSE);
    bool cancelled = false;
    askedForCode = false;
    OnNextModal<CPasswordDlg>([&](CPasswordDlg* dlg) {
        askedForCode = true;
        dlg->reject();
    });
    OnNextModal<CControlData>([&](CControlData* editor) {
        editor->Tree()->setCurrentItem(editor->Tree()->topLevelItem(1));
        QApplication::processEvents();
        Type(editor->FieldEdit(PartField::Speed), QStringLiteral("99"));
        cancelled = true;
        QTest::mouseClick(Button(editor, "button2"), Qt::LeftButton);
    });
    actionLevel->trigger();
    EXPECT_TRUE(cancelled);
    EXPECT_FALSE(askedForCode);
    EXPECT_EQ(std::memcmp(&before, doc->GetChainBlock(), sizeof before), 0);
    EXPECT_FALSE(doc->IsModified());

    // F2 in the main window opens the editor as the command level does, with the rights granted.
    bool opened = false;
    OnNextModal<CControlData>([&](CControlData* editor) {
        opened = editor->Session().IsAdvanced();
        editor->reject();
    });
    frame->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame));
    QTest::keyClick(frame->GetActiveDrawView() ? static_cast<QWidget*>(frame->GetActiveDrawView()) : frame, Qt::Key_F2);
    EXPECT_TRUE(opened);
    EXPECT_FALSE(doc->IsModified());
}

} // namespace
