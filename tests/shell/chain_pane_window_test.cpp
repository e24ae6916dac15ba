// The docked chain editor in the running program, with two patterns open: a field edit reaches
// the active pattern's chain at once, a part change and OK take the whole chain, switching the
// pattern window shows the other pattern's chain, and nothing of one pattern lands in the other.
#include "chain/MainLoopTable.h"
#include "chain/widgets/CatPaneDlg.h"
#include "chain/widgets/GridClipboard.h"
#include "chain/widgets/PasswordDlg.h"
#include "common/widgets/GridCtrlExt.h"
#include "document/HosmeraDocManager.h"
#include "document/SockDoc.h"
#include "machines/widgets/MachineDlg.h"
#include "patterndata/DocHandler.h"
#include "shell/FrameCommands.h"
#include "shell/widgets/HosmeraApp.h"
#include "common/widgets/AutoHidePanes.h"
#include "shell/widgets/MainFrame.h"
#include "tests/shell/ShellTestSupport.h"

#include <QApplication>
#include <QDockWidget>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include <cstring>
#include <initializer_list>
#include <memory>
#include <vector>

using namespace shelltest;

namespace {

// A pattern of the client with a chain of start, leg and end at the given speed. A savable one
// passes the checks of a save: start, three legs and end, density data and a pattern-loop table
// of its height.
QByteArray PatternWithChain(int speed, bool savable = false)
{
    RegisterDocHandlers();
    CBASEDATA data;
    PatternSizeRecord sizes;
    sizes.width = 60;
    sizes.height = 20;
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
    const std::vector<WORD> types = savable ? std::vector<WORD>{0, 5, 5, 5, 12} : std::vector<WORD>{0, 5, 12};
    for (std::size_t slot = 0; slot < types.size(); ++slot) {
        ChainPart& part = block->parts[slot];
        ResetChainPart(part);
        part.partType = types[slot];
        part.size = 10;
        part.speed = WORD(speed);
        part.circleControl[0] = CircleControlWord::Make(3, 2);
    }
    SetChainTotalNeedles(*block, 60);
    SetChainName(QStringLiteral("T"), *block);
    if (savable) {
        block->cylinderDensity[0] = 10;
        UpdateChainChecksum(*block);
        MainLoopTable table{};
        InitMainLoopTable(&table, 20);
        std::memcpy(data.m_pLoopTable.get(), table.entries, sizeof(table));
    }
    data.m_pMainBlock = std::move(block);
    QByteArray file;
    EXPECT_TRUE(PatDocHandler()->Write(file, &data, kFileTypePAT, -1, nullptr));
    return file;
}

class ChainPaneWindow : public ShellFixture
{
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        InstallShipped();
    }

    static void Type(QLineEdit* edit, const QString& text)
    {
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, Qt::Key_Tab);
        QApplication::processEvents();
    }
    static void Select(CCATPaneDlg* pane, int item)
    {
        pane->Tree()->setCurrentItem(pane->Tree()->topLevelItem(item));
        QApplication::processEvents();
    }
    static bool Same(const PatternMainBlock& a, const PatternMainBlock& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

    // The program on one pattern, its chain pane shown beside it.
    CCATPaneDlg* OpenWithPane(CHosmeraApp& app, const QString& path)
    {
        app.SetMachineDialogRunner([](CMachineDlg&) { return IDCANCEL; });
        if (!app.InitInstance({path}) || !app.MainFrame())
            return nullptr;
        CMainFrame* frame = app.MainFrame();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(frame));
        QDockWidget* dock = frame->Pane(ID_CHAIN_PANE);
        // Pinned: docked beside the pattern.
        frame->AutoHidePanes()->SetPinned(dock, true);
        dock->show();
        dock->raise();
        QApplication::processEvents();
        return frame->CatPane() ? frame->CatPane()->Dialog() : nullptr;
    }
    // Double-clicks the part type in the part-type picker once it shows (tries left: polls).
    static void PickPartType(int partType, int tries)
    {
        QTimer::singleShot(10, [partType, tries] {
            QWidget* picker = QApplication::activeModalWidget();
            auto* list = picker ? picker->findChild<QListWidget*>(QStringLiteral("list1763")) : nullptr;
            if (!list) {
                if (tries > 0)
                    PickPartType(partType, tries - 1);
                return;
            }
            emit list->itemDoubleClicked(list->item(partType));
            if (auto* dialog = qobject_cast<QDialog*>(picker); dialog && dialog->isVisible())
                dialog->accept();
        });
    }
    // Opens the part tree's menu on item and chooses the entry whose text (before its key) is
    // text; then picks the part type in the picker when one opens.
    static bool ChooseTreeMenu(CCATPaneDlg* pane, int item, const QString& text, int partType = -1)
    {
        bool found = false;
        QTimer::singleShot(0, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu)
                return;
            for (QAction* action : menu->actions())
                if (action->text().section(QLatin1Char('\t'), 0, 0) == text) {
                    found = true;
                    if (partType >= 0)
                        PickPartType(partType, 100);
                    menu->setActiveAction(action);
                    QTest::keyClick(menu, Qt::Key_Return);
                    return;
                }
            menu->close();
        });
        emit pane->Tree()->customContextMenuRequested(pane->Tree()->visualItemRect(pane->Tree()->topLevelItem(item)).center());
        QApplication::processEvents();
        return found;
    }
    // Opens a grid's context menu at the current cell and chooses the entry that reads text.
    static bool ChooseGridMenu(CTipGridCtrl* grid, const QString& text)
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
        const QModelIndex current = grid->currentIndex();
        emit grid->customContextMenuRequested(current.isValid() ? grid->visualRect(current).center() : QPoint(5, 5));
        QApplication::processEvents();
        return found;
    }
    static void EditCell(CGridCtrlExt* grid, int row, int column, const QString& text)
    {
        QApplication::setActiveWindow(grid->window());
        grid->setFocus();
        grid->SetCurrentCell(row, column);
        grid->edit(grid->currentIndex());
        QWidget* editor = QApplication::focusWidget();
        ASSERT_TRUE(editor && editor != grid) << "the cell's editor is open";
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(editor, text);
        QTest::keyClick(editor, Qt::Key_Return);
        QApplication::processEvents();
    }
    static std::unique_ptr<CBASEDATA> Saved(const QString& path)
    {
        return ReadPatternFile(path, FindDocHandler(kFileTypePAT), -1);
    }
};

TEST_F(ChainPaneWindow, EditsGoIntoTheActivePatternsChainAndFollowTheWindowSwitch)
{
    const QString first = Write(QStringLiteral("first.PAT"), PatternWithChain(100));
    const QString second = Write(QStringLiteral("second.PAT"), PatternWithChain(200));
    CHosmeraApp app(&m_boxes);
    app.SetMachineDialogRunner([](CMachineDlg&) { return IDCANCEL; });
    ASSERT_TRUE(app.InitInstance({first}));
    CMainFrame* frame = app.MainFrame();
    ASSERT_TRUE(frame);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame));
    auto* one = dynamic_cast<CSockDoc*>(frame->ActiveDocument());
    ASSERT_TRUE(one && one->GetChainBlock());
    // The open command keeps one pattern at a time; the document template opens a second beside
    // it, as the new-pattern command does.
    auto* two = dynamic_cast<CSockDoc*>(app.DocManager()->Templates().front()->OpenDocumentFile(second));
    frame->OnDocumentsChanged();
    QApplication::processEvents();
    ASSERT_EQ(frame->ActiveDocument(), two);
    ASSERT_TRUE(two && two != one && two->GetChainBlock());
    one->SetModifiedFlag(FALSE);
    two->SetModifiedFlag(FALSE);

    // The pane is docked beside the pattern and shows the active pattern's chain.
    QDockWidget* dock = frame->Pane(ID_CHAIN_PANE);
    ASSERT_TRUE(dock);
    frame->AutoHidePanes()->SetPinned(dock, true);
    dock->show();
    dock->raise();
    QApplication::processEvents();
    ASSERT_TRUE(frame->CatPane() && frame->CatPane()->Dialog());
    CCATPaneDlg* pane = frame->CatPane()->Dialog();
    EXPECT_TRUE(pane->isVisible());
    EXPECT_FALSE(pane->findChild<QWidget*>(QStringLiteral("actionArea"))->isVisible()) << "no action area";
    ASSERT_EQ(pane->Tree()->topLevelItemCount(), 3);
    EXPECT_TRUE(Same(pane->Chain(), *two->GetChainBlock()));

    // A click on the pane's dock gives it its working width again.
    frame->ResizeCatPane();
    QApplication::processEvents();
    const int working = dock->width();
    frame->resizeDocks({dock}, {working / 2}, Qt::Horizontal);
    QApplication::processEvents();
    ASSERT_LT(dock->width(), working);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(2, 30), dock->mapToGlobal(QPointF(2, 30)), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(dock, &release);
    for (int i = 0; i < 100 && dock->width() != working; ++i)
        QTest::qWait(10);
    EXPECT_EQ(dock->width(), working);

    // A speed edit of the leg reaches the second pattern at once.
    Select(pane, 1);
    Type(pane->FieldEdit(PartField::Speed), QStringLiteral("123"));
    EXPECT_EQ(two->GetChainBlock()->parts[1].speed, 123);
    EXPECT_TRUE(two->IsModified());
    // A sinker change waits for the next part change.
    Type(pane->FieldEdit(PartField::Sinker1), QStringLiteral("7"));
    EXPECT_EQ(two->GetChainBlock()->parts[1].sinkerMotorStart & 0x7F, 0);
    Select(pane, 2);
    EXPECT_EQ(two->GetChainBlock()->parts[1].sinkerMotorStart & 0x7F, 7);

    // The other pattern's window: the pane shows its chain, and an edit lands there only.
    frame->ActivateDocument(one);
    QApplication::processEvents();
    ASSERT_EQ(frame->ActiveDocument(), one);
    EXPECT_TRUE(Same(pane->Chain(), *one->GetChainBlock()));
    EXPECT_EQ(pane->Session().CurrentItem(), 0);
    Type(pane->FieldEdit(PartField::Size), QStringLiteral("44"));
    EXPECT_EQ(one->GetChainBlock()->parts[0].size, 44);
    EXPECT_EQ(two->GetChainBlock()->parts[0].size, 10);
    EXPECT_TRUE(one->IsModified());

    // An appended part reaches the pattern with OK.
    ASSERT_TRUE(pane->Session().AppendPart(3));
    QTest::mouseClick(pane->findChild<QPushButton*>(QStringLiteral("paneButton1")), Qt::LeftButton);
    EXPECT_EQ(one->GetChainBlock()->parts[3].partType, 3);
    EXPECT_EQ(two->GetChainBlock()->parts[3].partType, kPartTypeCount);

    frame->ActivateDocument(two);
    QApplication::processEvents();
    EXPECT_TRUE(Same(pane->Chain(), *two->GetChainBlock()));
    EXPECT_EQ(pane->Chain().parts[1].speed, 123);
    EXPECT_EQ(one->GetChainBlock()->parts[1].speed, 100);

    // Del on a part asks without an icon; Cancel keeps the part.
    Select(pane, 1);
    m_boxes.answers = {IDCANCEL};
    const std::size_t boxes = m_boxes.shown.size();
    pane->Tree()->setFocus();
    QTest::keyClick(pane->Tree(), Qt::Key_Delete);
    ASSERT_EQ(m_boxes.shown.size(), boxes + 1);
    EXPECT_EQ(m_boxes.shown.back().flags & MB_ICONMASK, 0u);
    EXPECT_EQ(pane->Tree()->topLevelItemCount(), 3);

    // "编辑动作" is the action-level chain command: it asks for the access code first.
    bool asked = false;
    QTimer::singleShot(50, frame, [&] {
        if (auto* dlg = qobject_cast<CPasswordDlg*>(QApplication::activeModalWidget())) {
            asked = true;
            dlg->reject();
        }
    });
    QTest::mouseClick(pane->findChild<QPushButton*>(QStringLiteral("paneButton32729")), Qt::LeftButton);
    EXPECT_TRUE(asked);

    // A language switch builds the pane again with the same chain.
    frame->OnLanguageChanged();
    pane = frame->CatPane()->Dialog();
    ASSERT_TRUE(pane);
    EXPECT_TRUE(Same(pane->Chain(), *two->GetChainBlock()));
    EXPECT_EQ(pane->Tree()->topLevelItemCount(), 3);

    // Closing the active pattern leaves the pane on the other one, never on the closed one.
    two->SetModifiedFlag(FALSE);
    frame->Action(ID_FILE_CLOSE)->trigger();
    QApplication::processEvents();
    QApplication::processEvents();
    EXPECT_EQ(frame->ActiveDocument(), one);
    EXPECT_TRUE(Same(pane->Chain(), *one->GetChainBlock()));
}

// Removing, pasting and retyping a part in the pane marks the pattern modified at once; a save
// right after takes the pane's chain into the file, and closing asks, Cancel keeping the pattern
// with the edit, No dropping it, Yes saving it.
TEST_F(ChainPaneWindow, PartCommandsMarkThePatternAndItsSaveAndCloseTakeThePanesChain)
{
    const QString path = Write(QStringLiteral("pane.PAT"), PatternWithChain(100, true));
    CHosmeraApp app(&m_boxes);
    CCATPaneDlg* pane = OpenWithPane(app, path);
    ASSERT_TRUE(pane);
    CMainFrame* frame = app.MainFrame();
    auto* doc = dynamic_cast<CSockDoc*>(frame->ActiveDocument());
    ASSERT_TRUE(doc && doc->GetChainBlock());
    ASSERT_EQ(pane->Tree()->topLevelItemCount(), 5);
    const PatternMainBlock opened = *doc->GetChainBlock();
    const auto typeOf = [](const PatternMainBlock& chain, int slot) { return int(chain.parts[slot].partType); };

    // The first leg becomes type 7 from the tree's menu.
    doc->SetModifiedFlag(FALSE);
    Select(pane, 1);
    ASSERT_TRUE(ChooseTreeMenu(pane, 1, CurrentStringTable().Get(33043).section(QLatin1Char('\t'), 0, 0), 7));
    ASSERT_EQ(typeOf(pane->Chain(), 1), 7);
    EXPECT_TRUE(doc->IsModified()) << "retyped";
    EXPECT_TRUE(Same(*doc->GetChainBlock(), opened)) << "the chain itself waits for the part change";

    // That part copied and pasted over the second leg.
    ASSERT_TRUE(ChooseTreeMenu(pane, 1, CurrentStringTable().Get(33041)));
    Select(pane, 2);
    doc->SetModifiedFlag(FALSE);
    m_boxes.answers = {IDOK};
    ASSERT_TRUE(ChooseTreeMenu(pane, 2, CurrentStringTable().Get(33042)));
    ASSERT_EQ(typeOf(pane->Chain(), 2), 7);
    EXPECT_TRUE(doc->IsModified()) << "pasted";
    EXPECT_EQ(typeOf(*doc->GetChainBlock(), 2), 5) << "not yet in the pattern's chain";

    // The third leg removed with Del.
    Select(pane, 3);
    doc->SetModifiedFlag(FALSE);
    m_boxes.answers = {IDOK};
    pane->Tree()->setFocus();
    QTest::keyClick(pane->Tree(), Qt::Key_Delete);
    ASSERT_EQ(pane->Tree()->topLevelItemCount(), 4);
    EXPECT_TRUE(doc->IsModified()) << "removed";
    EXPECT_EQ(typeOf(*doc->GetChainBlock(), 4), 12) << "not yet in the pattern's chain";

    // Saved right after: the file holds the pane's chain.
    frame->UpdateCommandUI();
    ASSERT_TRUE(frame->Action(ID_FILE_SAVE)->isEnabled());
    frame->Action(ID_FILE_SAVE)->trigger();
    QApplication::processEvents();
    EXPECT_FALSE(doc->IsModified());
    std::unique_ptr<CBASEDATA> saved = Saved(path);
    ASSERT_TRUE(saved && saved->m_pMainBlock);
    EXPECT_EQ(typeOf(*saved->m_pMainBlock, 1), 7);
    EXPECT_EQ(typeOf(*saved->m_pMainBlock, 2), 7) << "the pasted part";
    EXPECT_EQ(typeOf(*saved->m_pMainBlock, 3), 12) << "the third leg is gone";
    EXPECT_EQ(typeOf(*saved->m_pMainBlock, 4), kPartTypeCount);

    // Closing after another removal asks; Cancel keeps the pattern, modified, with the edit.
    const auto removeSecond = [&] {
        Select(pane, 1);
        m_boxes.answers = {IDOK};
        pane->Tree()->setFocus();
        QTest::keyClick(pane->Tree(), Qt::Key_Delete);
    };
    removeSecond();
    ASSERT_EQ(pane->Tree()->topLevelItemCount(), 3);
    const std::size_t shown = m_boxes.shown.size();
    m_boxes.answers = {IDCANCEL};
    frame->Action(ID_FILE_CLOSE)->trigger();
    QApplication::processEvents();
    ASSERT_EQ(m_boxes.shown.size(), shown + 1);
    EXPECT_EQ(m_boxes.shown.back().flags & MB_TYPEMASK, UINT(MB_YESNOCANCEL));
    ASSERT_EQ(frame->ActiveDocument(), doc);
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(typeOf(*doc->GetChainBlock(), 3), kPartTypeCount) << "the close took the pane's chain";
    EXPECT_EQ(pane->Tree()->topLevelItemCount(), 3);

    // No: the pattern closes, the file keeps the last save.
    m_boxes.answers = {IDNO};
    frame->Action(ID_FILE_CLOSE)->trigger();
    QApplication::processEvents();
    QApplication::processEvents();
    EXPECT_EQ(frame->ActiveDocument(), nullptr);
    saved = Saved(path);
    ASSERT_TRUE(saved && saved->m_pMainBlock);
    EXPECT_EQ(typeOf(*saved->m_pMainBlock, 3), 12) << "No saved nothing";

    // Yes: the edit is in the file.
    doc = dynamic_cast<CSockDoc*>(app.DocManager()->Templates().front()->OpenDocumentFile(path));
    frame->OnDocumentsChanged();
    QApplication::processEvents();
    ASSERT_TRUE(doc && frame->ActiveDocument() == doc);
    pane = frame->CatPane()->Dialog();
    ASSERT_EQ(pane->Tree()->topLevelItemCount(), 4);
    removeSecond();
    ASSERT_EQ(pane->Tree()->topLevelItemCount(), 3);
    EXPECT_TRUE(doc->IsModified());
    m_boxes.answers = {IDYES};
    frame->Action(ID_FILE_CLOSE)->trigger();
    QApplication::processEvents();
    QApplication::processEvents();
    EXPECT_EQ(frame->ActiveDocument(), nullptr);
    saved = Saved(path);
    ASSERT_TRUE(saved && saved->m_pMainBlock);
    EXPECT_EQ(typeOf(*saved->m_pMainBlock, 2), 12);
    EXPECT_EQ(typeOf(*saved->m_pMainBlock, 3), kPartTypeCount) << "Yes saved the removal";
}

// A command row the pane cannot store stops a save with the message of what is wrong; the row
// stays in the pane and the file as it was.
TEST_F(ChainPaneWindow, ASaveWithARowThePaneCannotStoreIsRefusedAndTheRowKept)
{
    const QString path = Write(QStringLiteral("rows.PAT"), PatternWithChain(100, true));
    const QByteArray before = testsupport::ReadAll(path);
    CHosmeraApp app(&m_boxes);
    CCATPaneDlg* pane = OpenWithPane(app, path);
    ASSERT_TRUE(pane);
    CMainFrame* frame = app.MainFrame();
    auto* doc = dynamic_cast<CSockDoc*>(frame->ActiveDocument());
    ASSERT_TRUE(doc);
    Select(pane, 1);
    ASSERT_TRUE(pane->Session().InsertCommandRow(0, 0));
    ASSERT_TRUE(pane->Session().SetCommandCell(0, 0, 0, 1));
    ASSERT_TRUE(pane->Session().SetCommandCell(0, 0, 1, 70000));
    m_boxes.shown.clear();
    EXPECT_FALSE(doc->DoFileSave());
    ASSERT_FALSE(m_boxes.shown.empty());
    EXPECT_TRUE(m_boxes.shown.front().text.contains(CurrentStringTable().Get(46))) << m_boxes.shown.front().text.toStdString();
    EXPECT_EQ(testsupport::ReadAll(path), before);
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(pane->Session().CommandRows(0)[0].value, 70000);
    doc->SetModifiedFlag(FALSE);
    m_boxes.answers = {IDNO};
}

// F2 while the pane holds a command row it cannot store (a code no command has): the message says
// so once, the chain editor does not open on a chain without the row, the row stays in the pane
// and a click in the pane's tree tells nothing more. Mended, F2 opens the editor.
TEST_F(ChainPaneWindow, FTwoBesideARowThePaneCannotStoreTellsItOnce)
{
    const QString path = Write(QStringLiteral("f2.PAT"), PatternWithChain(100, true));
    CHosmeraApp app(&m_boxes);
    CCATPaneDlg* pane = OpenWithPane(app, path);
    ASSERT_TRUE(pane);
    CMainFrame* frame = app.MainFrame();
    auto* doc = dynamic_cast<CSockDoc*>(frame->ActiveDocument());
    ASSERT_TRUE(doc);
    Select(pane, 1);
    ASSERT_TRUE(pane->Session().InsertCommandRow(0, 0));
    ASSERT_TRUE(pane->Session().SetCommandCell(0, 0, 0, 99));
    QAction* chainKey = frame->findChild<QAction*>(QStringLiteral("ChainEditorKey"));
    ASSERT_TRUE(chainKey);
    // The chain editor, should it open, is closed at once and counted.
    int editors = 0;
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            ++editors;
            dialog->reject();
        }
    });
    closer.start(20);

    m_boxes.shown.clear();
    chainKey->trigger();
    QApplication::processEvents();
    ASSERT_EQ(m_boxes.shown.size(), 1u);
    EXPECT_TRUE(m_boxes.shown[0].text.contains(CurrentStringTable().Get(46))) << m_boxes.shown[0].text.toStdString();
    EXPECT_EQ(editors, 0) << "the chain editor opened on a chain without the pane's row";
    ASSERT_FALSE(pane->Session().CommandRows(0).empty());
    EXPECT_EQ(pane->Session().CommandRows(0)[0].code, 99) << "the typed row is gone";
    QTreeWidget* tree = pane->Tree();
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(tree->topLevelItem(1)).center());
    QApplication::processEvents();
    EXPECT_EQ(m_boxes.shown.size(), 1u) << "the click in the tree told it again";

    // The row mended (code 1): F2 opens the editor and tells nothing.
    ASSERT_TRUE(pane->Session().SetCommandCell(0, 0, 0, 1));
    m_boxes.shown.clear();
    chainKey->trigger();
    QApplication::processEvents();
    EXPECT_TRUE(m_boxes.shown.empty());
    EXPECT_EQ(editors, 1);
    closer.stop();
    doc->SetModifiedFlag(FALSE);
    m_boxes.answers = {IDNO};
}

// With the focus in the pane's command grid, Ctrl+A, Ctrl+C and Ctrl+V are the editor's: they
// select and copy the grid's rows, and a cell block on the clipboard is not pasted into the
// pattern; the main window's select all, copy and paste never run.
TEST_F(ChainPaneWindow, TheEditorsKeysInThePanesGridNeverReachThePattern)
{
    const QString path = Write(QStringLiteral("keys.PAT"), PatternWithChain(100));
    CHosmeraApp app(&m_boxes);
    CCATPaneDlg* pane = OpenWithPane(app, path);
    ASSERT_TRUE(pane);
    CMainFrame* frame = app.MainFrame();
    auto* doc = dynamic_cast<CSockDoc*>(frame->ActiveDocument());
    ASSERT_TRUE(doc && doc->GetChainBlock());
    doc->GetChainBlock()->parts[1].commandSets[0][0] = BIT_CMD_UNION::Make(1, 5);
    doc->GetChainBlock()->parts[1].commandSets[0][1] = BIT_CMD_UNION::Make(2, 6);
    frame->UpdateCatPane();
    Select(pane, 1);
    // A pattern selection and a cell block on the clipboard, as the designer left them.
    frame->UpdateCommandUI();
    frame->Action(ID_EDIT_SELECT_ALL)->trigger();
    frame->UpdateCommandUI();
    frame->Action(ID_EDIT_COPY)->trigger();
    frame->UpdateCommandUI();
    ASSERT_TRUE(frame->Action(ID_EDIT_PASTE)->isEnabled()) << "a cell block is on the clipboard";

    int patternCommands = 0;
    for (UINT id : {ID_EDIT_SELECT_ALL, ID_EDIT_COPY, ID_EDIT_PASTE})
        QObject::connect(frame->Action(id), &QAction::triggered, frame, [&patternCommands] { ++patternCommands; });
    const int set = pane->Session().CurrentCommandSet();
    ASSERT_GE(set, 0);
    CTipGridCtrl* grid = pane->CommandGrid(set);
    ASSERT_EQ(grid->GetGridModel()->rowCount(), 2);
    grid->setFocus();
    QApplication::processEvents();
    ASSERT_TRUE(grid->hasFocus());

    QTest::keyClick(grid, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(SelectedGridRows(grid), (std::set<int>{0, 1})) << "the grid's rows are selected";
    QTest::keyClick(grid, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(ClipboardCommandRows().size(), 2u) << "the command rows are on the clipboard";

    // A cell block on the clipboard again: Ctrl+V in the grid pastes nothing anywhere.
    frame->UpdateCommandUI();
    frame->Action(ID_EDIT_SELECT_ALL)->trigger();
    frame->UpdateCommandUI();
    frame->Action(ID_EDIT_COPY)->trigger();
    ASSERT_TRUE(ClipboardCommandRows().empty());
    grid->setFocus();
    patternCommands = 0;
    QTest::keyClick(grid, Qt::Key_V, Qt::ControlModifier);
    QApplication::processEvents();
    EXPECT_EQ(patternCommands, 0) << "the main window's select all, copy or paste ran";
    EXPECT_EQ(pane->Session().CommandRows(set).size(), 2u);
    doc->SetModifiedFlag(FALSE);
    m_boxes.answers = {IDNO};
}

// Rows pasted with Ctrl+V into the pane's command grid are in the file that a save right after
// the paste writes, without another part chosen first.
TEST_F(ChainPaneWindow, RowsPastedIntoThePanesGridAreInASaveRightAfterThePaste)
{
    const QString path = Write(QStringLiteral("paste.PAT"), PatternWithChain(100, true));
    CHosmeraApp app(&m_boxes);
    CCATPaneDlg* pane = OpenWithPane(app, path);
    ASSERT_TRUE(pane);
    CMainFrame* frame = app.MainFrame();
    auto* doc = dynamic_cast<CSockDoc*>(frame->ActiveDocument());
    ASSERT_TRUE(doc && doc->GetChainBlock());
    doc->GetChainBlock()->parts[1].commandSets[0][0] = BIT_CMD_UNION::Make(1, 5);
    doc->GetChainBlock()->parts[1].commandSets[0][1] = BIT_CMD_UNION::Make(17, 20);
    UpdateChainChecksum(*doc->GetChainBlock());
    frame->UpdateCatPane();
    Select(pane, 1);
    const int set = pane->Session().CurrentCommandSet();
    ASSERT_EQ(set, 0);
    CTipGridCtrl* grid = pane->CommandGrid(set);
    ASSERT_EQ(grid->GetGridModel()->rowCount(), 2);
    grid->setFocus();
    QApplication::processEvents();
    QTest::keyClick(grid, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(grid, Qt::Key_C, Qt::ControlModifier);
    ASSERT_EQ(ClipboardCommandRows().size(), 2u);
    m_boxes.answers = {IDOK};
    QTest::keyClick(grid, Qt::Key_V, Qt::ControlModifier);
    QApplication::processEvents();
    ASSERT_EQ(pane->Session().CommandRows(set).size(), 4u) << "the rows were not pasted";
    EXPECT_TRUE(doc->IsModified()) << "the paste did not mark the pattern";

    m_boxes.answers = {};
    frame->UpdateCommandUI();
    ASSERT_TRUE(frame->Action(ID_FILE_SAVE)->isEnabled()) << "Save is not offered after the paste";
    frame->Action(ID_FILE_SAVE)->trigger();
    QApplication::processEvents();
    const std::unique_ptr<CBASEDATA> saved = Saved(path);
    ASSERT_TRUE(saved && saved->m_pMainBlock);
    const BIT_CMD_UNION* rows = saved->m_pMainBlock->parts[1].commandSets[0];
    for (int r = 0; r < 4; ++r)
        EXPECT_EQ(rows[r].raw, (r % 2 ? BIT_CMD_UNION::Make(17, 20) : BIT_CMD_UNION::Make(1, 5)).raw) << "row " << r;
    EXPECT_EQ(rows[4].raw, 0u);
    EXPECT_FALSE(doc->IsModified());
}

// What the pane's grids and fields hold for the current part, without a part change or OK, is
// what the modal chain editor opened next shows, what stays in the pane after it is cancelled,
// and what the saved file holds: circle-control rows inserted from the grid's menu (empty ones
// before a used row keep their place) and an action typed into one, a command row inserted and
// its value typed, a field typed.
TEST_F(ChainPaneWindow, ThePanesEditsAreInTheModalEditorOpenedNextAndInTheSave)
{
    const QString path = Write(QStringLiteral("modal.PAT"), PatternWithChain(100, true));
    CHosmeraApp app(&m_boxes);
    CCATPaneDlg* pane = OpenWithPane(app, path);
    ASSERT_TRUE(pane);
    CMainFrame* frame = app.MainFrame();
    auto* doc = dynamic_cast<CSockDoc*>(frame->ActiveDocument());
    ASSERT_TRUE(doc && doc->GetChainBlock());
    Select(pane, 1);

    // Five rows inserted before the leg's row 1 (action 3), action 4 typed into the first.
    CTipGridCtrl* circle = pane->CircleGrid();
    for (int i = 0; i < 5; ++i) {
        circle->setFocus();
        circle->SetCurrentCell(0, 1);
        ASSERT_TRUE(ChooseGridMenu(circle, CurrentStringTable().Get(33044))) << "no Insert in the circle grid's menu";
    }
    ASSERT_EQ(pane->Session().CircleRowCount(), 6);
    ASSERT_NO_FATAL_FAILURE(EditCell(circle, 0, 1, QStringLiteral("4")));
    // A command row inserted into set 1 and a value typed.
    CTipGridCtrl* commands = pane->CommandGrid(0);
    commands->setFocus();
    ASSERT_TRUE(ChooseGridMenu(commands, CurrentStringTable().Get(33044))) << "no Insert in the command grid's menu";
    ASSERT_EQ(pane->Session().CommandRows(0).size(), 1u);
    // The code through the session (its cell is a list of the machine's command names).
    ASSERT_TRUE(pane->Session().SetCommandCell(0, 0, 0, 1));
    ASSERT_NO_FATAL_FAILURE(EditCell(commands, 0, 1, QStringLiteral("50")));
    Type(pane->FieldEdit(PartField::Size), QStringLiteral("33"));

    const auto holdsTheEdits = [](const PatternMainBlock& chain) {
        const ChainPart& leg = chain.parts[1];
        return leg.circleControl[0].action() == 4 && leg.circleControl[4].raw == 0
               && leg.circleControl[5].raw == CircleControlWord::Make(3, 2).raw && leg.commandSets[0][0].code() == 1
               && leg.commandSets[0][0].value() == 50 && leg.size == 33;
    };
    bool opened = false, shown = false;
    QTimer::singleShot(0, frame, [&] {
        auto* editor = qobject_cast<CControlData*>(QApplication::activeModalWidget());
        if (!editor)
            return;
        opened = true;
        editor->Tree()->setCurrentItem(editor->Tree()->topLevelItem(1));
        QApplication::processEvents();
        shown = holdsTheEdits(editor->Chain()) && editor->Session().CircleRowCount() == 6;
        editor->reject();
    });
    frame->RunCommand(ID_CHAIN_COMMAND_EDIT);
    QApplication::processEvents();
    ASSERT_TRUE(opened) << "no chain editor";
    EXPECT_TRUE(shown) << "the modal editor lacks the pane's edits";
    EXPECT_TRUE(holdsTheEdits(*doc->GetChainBlock()));
    pane = frame->CatPane()->Dialog();
    EXPECT_TRUE(holdsTheEdits(pane->Chain())) << "the pane lost its edits after the modal editor";

    m_boxes.answers = {};
    frame->UpdateCommandUI();
    ASSERT_TRUE(frame->Action(ID_FILE_SAVE)->isEnabled());
    frame->Action(ID_FILE_SAVE)->trigger();
    QApplication::processEvents();
    const std::unique_ptr<CBASEDATA> saved = Saved(path);
    ASSERT_TRUE(saved && saved->m_pMainBlock);
    EXPECT_TRUE(holdsTheEdits(*saved->m_pMainBlock));
}

// A left-button release on any child of the pane (a field, the tree) lays the pane out at its
// working width again, as one on its dock does; a release elsewhere in the window does not.
TEST_F(ChainPaneWindow, AReleaseOnAChildOfThePaneGivesItItsWorkingWidth)
{
    const QString path = Write(QStringLiteral("wide.PAT"), PatternWithChain(100));
    CHosmeraApp app(&m_boxes);
    CCATPaneDlg* pane = OpenWithPane(app, path);
    ASSERT_TRUE(pane);
    CMainFrame* frame = app.MainFrame();
    QDockWidget* dock = frame->Pane(ID_CHAIN_PANE);
    frame->ResizeCatPane();
    QApplication::processEvents();
    const int working = dock->width();
    const auto narrow = [&] {
        frame->resizeDocks({dock}, {working / 2}, Qt::Horizontal);
        QApplication::processEvents();
        ASSERT_LT(dock->width(), working);
    };
    const auto release = [](QWidget* target, Qt::MouseButton button) {
        QMouseEvent event(QEvent::MouseButtonRelease, QPointF(3, 3), target->mapToGlobal(QPointF(3, 3)), button, Qt::NoButton,
                          Qt::NoModifier);
        QApplication::sendEvent(target, &event);
        for (int i = 0; i < 5; ++i)
            QTest::qWait(10);
    };
    for (QWidget* child : std::initializer_list<QWidget*>{pane->FieldEdit(PartField::Speed), pane->Tree()->viewport()}) {
        SCOPED_TRACE(child->objectName().toStdString());
        narrow();
        release(child, Qt::LeftButton);
        for (int i = 0; i < 100 && dock->width() != working; ++i)
            QTest::qWait(10);
        EXPECT_EQ(dock->width(), working);
    }
    narrow();
    const int narrowed = dock->width();
    release(pane->Tree()->viewport(), Qt::RightButton);
    release(frame->centralWidget(), Qt::LeftButton);
    EXPECT_EQ(dock->width(), narrowed) << "only a left release inside the pane";
}

} // namespace
