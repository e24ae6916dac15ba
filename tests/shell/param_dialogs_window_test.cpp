// The parameter commands in the running program: enabled on a pattern our writer made, each
// opening its dialog from the main window's action; a value typed into the heel terry dialog and
// confirmed is in the document, which is then modified; a density dialog cancelled leaves it as
// it was.
#include "dialogs/widgets/ParamDialogs.h"
#include "document/SockDoc.h"
#include "machines/widgets/MachineDlg.h"
#include "chain/MainLoopTable.h"
#include "patterndata/DocHandler.h"
#include "patterndata/DocHandlers.h"
#include "patterndata/FileTypes.h"
#include "patterndata/PatFile.h"
#include "shell/FrameCommands.h"
#include "shell/widgets/HosmeraApp.h"
#include "shell/widgets/MainFrame.h"
#include "tests/shell/ShellTestSupport.h"
#include "tests/chain/ChainTestSupport.h"

#include <QAction>
#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <cstring>
#include <functional>

using namespace shelltest;

namespace {

// Builds a pattern in memory and returns the bytes of its saved file, so the test opens it through
// the program's normal loading path. The height also sizes the loop table and the width goes into
// the chain; both must match the sizes record.
QByteArray SavablePattern(DWORD width, DWORD height)
{
    RegisterDocHandlers();
    CBASEDATA data;
    PatternSizeRecord sizes{width, height, 6, 0, 8, 8, 20};
    EXPECT_TRUE(data.Create(sizes));
    MainLoopTable table{};
    InitMainLoopTable(&table, int(height));
    // The copy takes the whole MainLoopTable, so the 20 loops requested in the sizes record must
    // give a buffer at least that large.
    std::memcpy(data.m_pLoopTable.get(), table.entries, sizeof(table));
    *data.m_pMainBlock = chaintest::MakeChain({0, 5, 5, 12}, int(width));
    // This 10 is the value the cancelled density dialog must leave in place. It is set before the
    // checksum is updated, because a later change to the block would leave the checksum stale.
    data.m_pMainBlock->cylinderDensity[0] = 10;
    UpdateChainChecksum(*data.m_pMainBlock);
    data.m_pszClientName = QStringLiteral("Corvane7F");
    QByteArray file;
    EXPECT_TRUE(PatDocHandler()->Write(file, &data, kFileTypePAT, -1, nullptr));
    return file;
}

class ParamDialogsWindow : public ShellFixture
{
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        InstallShipped();
    }

    // Must be called before the action is triggered: a modal dialog blocks trigger(), and the
    // timer fires inside the dialog's own event loop. It looks every 10 ms and retries up to 200
    // times, about two seconds, then gives up silently, so callers need a flag to prove that the
    // work ran.
    template <class T> void OnNextModal(std::function<void(T*)> work, int tries = 200)
    {
        QTimer::singleShot(10, &m_timers, [this, work, tries] {
            if (auto* dlg = qobject_cast<T*>(QApplication::activeModalWidget())) {
                dlg->activateWindow();
                EXPECT_TRUE(QTest::qWaitForWindowActive(dlg));
                work(dlg);
                // Closes a dialog the work left open, also after a failed ASSERT inside it, which
                // returns from the lambda alone. Otherwise trigger() would never return.
                if (dlg->isVisible())
                    dlg->reject();
                return;
            }
            if (tries > 0)
                OnNextModal<T>(work, tries - 1);
        });
    }

    // Context object of the timers: a shot still pending when the fixture is destroyed is dropped
    // instead of running on a dead object.
    QObject m_timers;
};

TEST_F(ParamDialogsWindow, TheCommandsOpenTheirDialogsAndAConfirmedEditReachesTheDocument)
{
    const QString pattern = Write(QStringLiteral("params.PAT"), SavablePattern(60, 20));
    CHosmeraApp app(&m_boxes);
    app.SetMachineDialogRunner([](CMachineDlg&) { return IDCANCEL; });
    ASSERT_TRUE(app.InitInstance({pattern}));
    CMainFrame* frame = app.MainFrame();
    ASSERT_TRUE(frame);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame));
    auto* doc = dynamic_cast<CSockDoc*>(frame->ActiveDocument());
    ASSERT_TRUE(doc && doc->m_pData);
    // Cleared so that the modified state checked later can come from the dialog alone.
    doc->SetModifiedFlag(FALSE);
    frame->UpdateCommandUI();
    for (UINT id : {ID_HEEL_COLOUR_CHANGE, ID_TUCK_PRESS_LOOPS, ID_HEEL_TERRY, ID_MAIN_FEEDER, ID_DENSITY_SETTINGS})
        EXPECT_TRUE(frame->Action(id) && frame->Action(id)->isEnabled()) << id;

    bool opened = false;
    OnNextModal<CWagenMaoDlg>([&](CWagenMaoDlg* dlg) {
        opened = true;
        CParamGridCtrl* grid = dlg->Grid();
        grid->setFocus();
        grid->SetCurrentCell(0, 2);
        // The first digit opens the cell's editor, which takes the rest.
        QTest::keyClick(grid, '1');
        QWidget* editor = grid->GetItemDelegate()->LastEditor();
        ASSERT_TRUE(editor);
        QTest::keyClick(editor, '2');
        QTest::keyClick(editor, Qt::Key_Return);
        QApplication::processEvents();
        EXPECT_EQ(grid->GetGridModel()->GetValue(0, 2).toString(), QStringLiteral("12"));
        QTest::mouseClick(dlg->OkButton(), Qt::LeftButton);
        EXPECT_FALSE(dlg->isVisible());
        // A message box raised during the edit or on OK is reported with its text.
        for (const auto& box : m_boxes.shown)
            ADD_FAILURE() << qPrintable(box.text);
    });
    frame->Action(ID_HEEL_TERRY)->trigger();
    EXPECT_TRUE(opened);
    // The typed value lands in the upper 16 bits of the entry: 12 << 16 is 786432, with the lower
    // half zero.
    EXPECT_EQ(doc->m_pData->m_heelTerry[0], 12u << 16);
    EXPECT_TRUE(doc->IsModified());
    EXPECT_TRUE(frame->Action(ID_FILE_SAVE)->isEnabled());

    doc->SetModifiedFlag(FALSE);
    opened = false;
    OnNextModal<CPatDenDlg>([&](CPatDenDlg* dlg) {
        opened = true;
        // The 5 is committed to the grid with Return before Cancel is clicked, so the dialog
        // really holds a changed value to discard.
        QTest::keyClick(dlg->Grid(0), '5');
        QWidget* editor = dlg->Grid(0)->GetItemDelegate()->LastEditor();
        ASSERT_TRUE(editor);
        QTest::keyClick(editor, Qt::Key_Return);
        QTest::mouseClick(dlg->CancelButton(), Qt::LeftButton);
    });
    frame->Action(ID_DENSITY_SETTINGS)->trigger();
    EXPECT_TRUE(opened);
    EXPECT_EQ(doc->GetChainBlock()->cylinderDensity[0], 10);
    EXPECT_FALSE(doc->IsModified());
}

} // namespace
