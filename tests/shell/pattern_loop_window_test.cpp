// The pattern-loop dialog in the running program: opened by its command on the active pattern,
// edited by keys and confirmed, the table is in the document; Cancel leaves the document as it
// was, and the hidden dialog never writes into it afterwards; while it is shown it follows a
// switch between two open patterns, storing into the one left and loading the other.
#include "chain/widgets/SetMainLoopDlg.h"
#include "common/GridModel.h"
#include "common/widgets/GridCtrlExt.h"
#include "dialogs/widgets/SmallValueDialogs.h"
#include "document/DocumentFrame.h"
#include "document/HosmeraDocManager.h"
#include "document/SockDoc.h"
#include "machines/widgets/MachineDlg.h"
#include "patterndata/DocHandler.h"
#include "shell/FrameCommands.h"
#include "shell/widgets/HosmeraApp.h"
#include "shell/widgets/MainFrame.h"
#include "tests/shell/ShellTestSupport.h"
#include "tools/MoveTool.h"
#include "tools/ToolIds.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>
#include <QTimer>
#include <QTest>

#include <algorithm>
#include <tuple>

using namespace shelltest;
using namespace tooltype;

namespace {

QByteArray PatternWithLoops(DWORD width, DWORD height, MainLoopEntry second)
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
    data.m_pLoopTable[0] = MainLoopEntry{1, WORD(height), WORD(height)};
    data.m_pLoopTable[1] = second;
    QByteArray file;
    EXPECT_TRUE(PatDocHandler()->Write(file, &data, kFileTypePAT, -1, nullptr));
    return file;
}

MainLoopEntry Entry(const CSockDoc& doc, int index)
{
    return doc.m_pData && doc.m_pData->m_pLoopTable && DWORD(index) < doc.m_pData->m_nLoopCount
               ? doc.m_pData->m_pLoopTable[index]
               : MainLoopEntry{};
}

std::tuple<int, int, int> T(const MainLoopEntry& e)
{
    return {e.loopStart, e.loopEnd, e.loopCount};
}

class PatternLoopWindow : public ShellFixture
{
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        InstallShipped();
    }

    // F2 on the cell opens its editor; the text replaces the value and Enter ends the edit.
    static void EditCell(CGridCtrlExt* grid, int row, int column, const QString& text)
    {
        QApplication::setActiveWindow(grid->window());
        grid->setFocus();
        grid->SetCurrentCell(row, column);
        QTest::keyClick(grid, Qt::Key_F2);
        QWidget* editor = QApplication::focusWidget();
        ASSERT_TRUE(editor && editor != grid) << "the cell's editor is open";
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(editor, text);
        QTest::keyClick(editor, Qt::Key_Return);
        QApplication::processEvents();
    }

    static QPushButton* Button(QWidget* dlg, const char* name) { return dlg->findChild<QPushButton*>(QString::fromLatin1(name)); }
};

TEST_F(PatternLoopWindow, EditsByKeysReachTheDocumentOnOkAndCancelLeavesNothing)
{
    const QString first = Write(QStringLiteral("first.PAT"), PatternWithLoops(40, 30, {2, 5, 8}));
    CHosmeraApp app(&m_boxes);
    app.SetMachineDialogRunner([](CMachineDlg&) { return IDCANCEL; });
    ASSERT_TRUE(app.InitInstance({first}));
    CMainFrame* frame = app.MainFrame();
    ASSERT_TRUE(frame);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame));
    auto* one = dynamic_cast<CSockDoc*>(frame->ActiveDocument());
    ASSERT_TRUE(one && one->m_pData);
    one->SetModifiedFlag(FALSE);
    CSetMainLoop* dlg = frame->LoopDialog();
    ASSERT_TRUE(dlg);
    EXPECT_FALSE(dlg->isVisible()) << "created hidden";
    frame->UpdateCommandUI();
    QAction* command = frame->Action(ID_PATTERN_LOOPS);
    ASSERT_TRUE(command && command->isEnabled());

    // Opened with the wand current: the move tool takes over, so rows can be picked at once.
    ASSERT_TRUE(frame->ActivateTool(kMagicWand));
    command->trigger();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dlg));
    EXPECT_EQ(frame->CurrentTool(), kMoveMove);
    EXPECT_EQ(one->GetTool()->m_nToolType, kMoveMove);
    CGridCtrlExt* grid = dlg->Grid();
    EXPECT_EQ(grid->GetGridModel()->GetValue(1, 1).toInt(), 2) << "the pattern's table is shown";
    EXPECT_EQ(dlg->Editor().PatternHeight(), 30);

    // The command again while the dialog is shown keeps what was typed and not yet confirmed.
    EditCell(grid, 4, 1, QStringLiteral("3"));
    frame->ActivateTool(kMagicWand);
    command->trigger();
    EXPECT_TRUE(dlg->isVisible());
    EXPECT_EQ(grid->GetGridModel()->GetValue(4, 1).toInt(), 3) << "the typed entry was reloaded away";
    EXPECT_EQ(frame->CurrentTool(), kMagicWand) << "a shown dialog only comes forward";
    EditCell(grid, 4, 1, QStringLiteral("0"));
    EXPECT_EQ(grid->GetGridModel()->GetValue(4, 1).toInt(), 0);

    // Typed, then confirmed: the table is the pattern's.
    EditCell(grid, 1, 2, QStringLiteral("9"));
    EditCell(grid, 2, 1, QStringLiteral("3"));
    EditCell(grid, 2, 2, QStringLiteral("4"));
    EditCell(grid, 2, 3, QStringLiteral("6"));
    EXPECT_EQ(T(Entry(*one, 1)), std::make_tuple(2, 5, 8)) << "nothing reaches the pattern before OK";
    QTest::mouseClick(Button(dlg, "ok"), Qt::LeftButton);
    EXPECT_FALSE(dlg->isVisible());
    EXPECT_EQ(T(Entry(*one, 1)), std::make_tuple(2, 9, 8));
    EXPECT_EQ(T(Entry(*one, 2)), std::make_tuple(3, 4, 6));
    EXPECT_TRUE(one->IsModified());

    // A table that fails the check keeps the dialog open; the correction makes it confirmable.
    one->SetModifiedFlag(FALSE);
    command->trigger();
    EditCell(grid, 1, 1, QStringLiteral("12"));
    m_boxes.shown.clear();
    m_boxes.answers = {IDYES};
    QTest::mouseClick(Button(dlg, "ok"), Qt::LeftButton);
    ASSERT_EQ(m_boxes.shown.size(), 1u);
    EXPECT_TRUE(dlg->isVisible());
    EXPECT_EQ(T(dlg->Table().entries[1]), std::make_tuple(9, 12, 8)) << "corrected";
    EXPECT_EQ(T(Entry(*one, 1)), std::make_tuple(2, 9, 8)) << "not yet stored";
    QTest::mouseClick(Button(dlg, "ok"), Qt::LeftButton);
    EXPECT_FALSE(dlg->isVisible());
    EXPECT_EQ(T(Entry(*one, 1)), std::make_tuple(9, 12, 8));

    // Cancel after edits: nothing changed, and the hidden dialog's table goes nowhere later.
    one->SetModifiedFlag(FALSE);
    command->trigger();
    EditCell(grid, 1, 2, QStringLiteral("20"));
    QTest::mouseClick(Button(dlg, "cancel"), Qt::LeftButton);
    EXPECT_FALSE(dlg->isVisible());
    EXPECT_EQ(frame->OnSendMainLoopData(one, nullptr), -1);
    EXPECT_EQ(T(Entry(*one, 1)), std::make_tuple(9, 12, 8));
    EXPECT_FALSE(one->IsModified());

    // Shown again, the dialog follows a switch of the active pattern.
    // A second pattern beside the first (File New keeps the open one), with a table of its own.
    QTimer::singleShot(0, [] {
        auto* dlg = qobject_cast<CFileNew*>(QApplication::activeModalWidget());
        if (!dlg)
            return;
        for (const auto& [edit, text] : {std::pair{"edit1779", "40"}, std::pair{"edit1780", "50"}}) {
            auto* field = dlg->findChild<QLineEdit*>(QString::fromLatin1(edit));
            field->setFocus();
            QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(field, QString::fromLatin1(text));
        }
        QTest::keyClick(dlg->findChild<QLineEdit*>(QStringLiteral("edit1780")), Qt::Key_Return);
        if (dlg->isVisible())
            dlg->reject();
    });
    auto* two = dynamic_cast<CSockDoc*>(app.DocManager()->OnFileNew());
    ASSERT_TRUE(two && two != one && two->m_pData);
    ASSERT_EQ(two->m_pData->m_nHeight, 50u);
    MainLoopTable own{};
    own.entries[0] = MainLoopEntry{1, 50, 50};
    own.entries[1] = MainLoopEntry{10, 20, 30};
    two->SetMainLoopTable(&own);
    two->SetModifiedFlag(FALSE);
    frame->ActivateDocument(one);
    QApplication::processEvents();
    ASSERT_EQ(frame->ActiveDocument(), static_cast<CDocument*>(one));
    command->trigger();
    EXPECT_EQ(dlg->Editor().PatternHeight(), 30);
    EditCell(grid, 3, 1, QStringLiteral("7"));
    EditCell(grid, 3, 2, QStringLiteral("8"));
    EditCell(grid, 3, 3, QStringLiteral("2"));
    // The switch of the active document window, as the main window reports it.
    OnDocumentWindowActivated(two, one);
    EXPECT_TRUE(dlg->isVisible());
    EXPECT_EQ(T(Entry(*one, 3)), std::make_tuple(7, 8, 2)) << "stored into the pattern left";
    EXPECT_EQ(dlg->Editor().PatternHeight(), 50);
    EXPECT_EQ(grid->GetGridModel()->GetValue(1, 1).toInt(), 10) << "the other pattern's table is shown";
    EXPECT_FALSE(two->IsModified());
    EditCell(grid, 1, 3, QStringLiteral("40"));
    OnDocumentWindowActivated(one, two);
    EXPECT_EQ(T(Entry(*two, 1)), std::make_tuple(10, 20, 40));
    EXPECT_EQ(grid->GetGridModel()->GetValue(3, 1).toInt(), 7);
    dlg->hide();
}

} // namespace
