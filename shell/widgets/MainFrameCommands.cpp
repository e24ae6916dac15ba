// The main window's commands that go to the active document's views (which views are shown, the
// view the drawing goes to, the lock of that choice), the about box and the pattern-loop table.
#include "shell/widgets/MainFrame.h"

#include "shell/widgets/CommandIcons.h"

#include "document/SockDoc.h"
#include "shell/FrameCommands.h"
#include "shell/widgets/AboutDlg.h"

#include <QAction>

namespace {

// The commands the document answers itself: the views it shows, "all views", the view the
// drawing goes to and the lock of that choice.
std::vector<UINT> DocumentViewCommands()
{
    std::vector<UINT> ids;
    for (UINT id = ID_SHOW_VIEW_1F; id <= ID_SHOW_VIEW_5C; ++id)
        ids.push_back(id);
    ids.push_back(ID_SHOW_VIEW_TERRY);
    for (UINT id = ID_SHOW_VIEW_SINKER; id <= ID_SHOW_VIEW_PLAIN; ++id)
        ids.push_back(id);
    ids.push_back(ID_SHOW_ALL_VIEWS);
    for (UINT id = ID_DRAW_TO_VIEW_FIRST; id <= ID_DRAW_TO_VIEW_6C; ++id)
        ids.push_back(id);
    ids.push_back(ID_LOCK_MAPPING);
    return ids;
}

} // namespace

void CMainFrame::RegisterFrameCommands()
{
    for (UINT id : DocumentViewCommands()) {
        if (QAction* action = Action(id))
            action->setCheckable(true);
        SetCommandHandler(
            id,
            [this, id] {
                if (CSockDoc* doc = ActiveSockDoc())
                    doc->OnViewCommand(id);
                UpdateCommandUI();
            },
            [this, id](QAction& a) {
                const CSockDoc* doc = ActiveSockDoc();
                a.setEnabled(doc != nullptr);
                a.setChecked(doc && doc->IsViewCommandChecked(id));
                // The lock button says whether the choice stays.
                if (id == ID_LOCK_MAPPING && doc) {
                    const QString state = doc->LockStateText();
                    if (a.iconText() != state) {
                        a.setIconText(state);
                        CommandIconOptions look;
                        look.unlocked = !doc->m_bLockDrawTarget;
                        a.setIcon(CommandIcon(ID_LOCK_MAPPING, look));
                    }
                }
            });
    }
    SetCommandHandler(ID_APP_ABOUT, [this] { OnAppAbout(); });
}

void CMainFrame::OnAppAbout()
{
    CAboutDlg dlg(this);
    dlg.exec();
}

int CMainFrame::OnSaveMainLoopData(const MainLoopTable* table)
{
    return SaveMainLoopData(ActiveSockDoc(), table);
}

int CMainFrame::OnSendMainLoopData(CSockDoc*, CSockDoc*)
{
    // The pattern-loop dialog has no window yet.
    return -1;
}
