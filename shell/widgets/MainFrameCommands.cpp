// The main window's commands that go to the active document's views (which views are shown, the
// view the drawing goes to, the lock of that choice), the pattern's size, the about box and the
// pattern-loop table.
#include "shell/widgets/MainFrame.h"

#include "shell/widgets/CommandIcons.h"

#include "common/WaitCursor.h"
#include "document/DocumentServices.h"
#include "document/SockDoc.h"
#include "document/widgets/DrawView.h"
#include "shell/FrameCommands.h"
#include "shell/FrameLayout.h"
#include "shell/Folders.h"
#include "platform/MessageBox.h"
#include "shell/widgets/AboutDlg.h"
#include "chain/widgets/PasswordDlg.h"
#include "chain/widgets/SetMainLoopDlg.h"
#include "dialogs/widgets/MacDlg.h"
#include "machines/MachineFiles.h"
#include "machines/MachineTables.h"
#include "shell/AppContext.h"
#include "shell/FrameCommandRules.h"
#include "tools/ToolIds.h"
#include "tools/ToolSettings.h"
#include "tools/widgets/ShapeEditorDlg.h"

#include <QApplication>

#include <QAction>
#include <QEvent>
#include <QLabel>

#include <cstring>

#include <functional>

namespace {

// Runs a command when the widget it watches is double-clicked (the status bar's panes).
class CDoubleClickCommand : public QObject
{
public:
    CDoubleClickCommand(QObject* parent, std::function<void()> command) : QObject(parent), m_command(std::move(command)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonDblClick) {
            m_command();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_command;
};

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

// The machine parameter file editor behind the access code: asked once in a run for the current
// machine's client; without a machine or client there is no file to edit.
void RunMachineFileEditor(CMainFrame* frame)
{
    const CMachine* machine = CurrentMachine();
    const int client = AccessClientIndex();
    if (!machine || client < 0)
        return;
    if (!frame->EnsureAccess(client))
        return;
    const IDocumentShell& shell = DocumentShell();
    MacEditorSetup setup;
    setup.editionClient = *machine->GetClient();
    setup.clientIndex = client;
    setup.machineType = shell.CurrentMachineType();
    setup.accessGranted = true;
    setup.valveNames = shell.CurrentValveNames();
    GetColorSlotNames(setup.slotNames, setup.machineType);
    setup.chain.commandCodes = shell.CurrentCommandCodes();
    setup.chain.accessCheck = &CheckCurrentAccessCode;
    CMacDlg dlg(std::move(setup), frame);
    dlg.DoModal();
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
    SetCommandHandler(ID_MACHINE_FILE, [this] {
        RunMachineFileEditor(this);
        UpdateCommandUI();
    }, [](QAction& a) { a.setEnabled(AccessClientIndex() >= 0); });
    const auto chainEnabled = [this](QAction& a) {
        const CSockDoc* doc = ActiveSockDoc();
        a.setEnabled(doc && doc->m_pData && doc->GetChainBlock());
    };
    SetCommandHandler(ID_CHAIN_COMMAND_EDIT, [this] { OnChainEdit(false); }, chainEnabled);
    SetCommandHandler(ID_CHAIN_ACTION_EDIT, [this] { OnChainEdit(true); }, chainEnabled);
    SetCommandHandler(ID_ACTION_MANAGEMENT, [this] { OnActionManagement(); }, chainEnabled);
    auto* chainKey = new QAction(this);
    chainKey->setObjectName(QStringLiteral("ChainEditorKey"));
    chainKey->setShortcut(QKeySequence(Qt::Key_F2));
    connect(chainKey, &QAction::triggered, this, [this] { OnChainEdit(false); });
    addAction(chainKey);
    // The pattern-loop dialog lives as long as the window and follows the active document.
    m_pLoopDlg = new CSetMainLoop(this);
    m_pLoopDlg->SetSaveHandler([this](const MainLoopTable& table) { return OnSaveMainLoopData(&table); });
    m_pLoopDlg->SetEditedHandler([this] {
        if (CSockDoc* doc = ActiveSockDoc())
            doc->m_bCatStale = 1;
        if (CDrawView* view = GetActiveDrawView())
            view->viewport()->update();
    });
    connect(m_pLoopDlg, &CSetMainLoop::dialogHidden, this, [this] {
        m_pLoopDoc = nullptr;
        UpdateCommandUI();
    });
    SetCommandHandler(ID_PATTERN_LOOPS, [this] { OnPatternLoops(); },
                      [this](QAction& a) { a.setEnabled(ActiveSockDoc() && ActiveSockDoc()->m_pData); });
    // The parameter dialogs of the active pattern, each enabled while the pattern has what it edits.
    const auto paramCommand = [this](UINT id, bool (CSockDoc::*run)(), bool (CSockDoc::*can)() const) {
        SetCommandHandler(
            id,
            [this, run, can] {
                CSockDoc* doc = ActiveSockDoc();
                if (doc && (doc->*can)() && (doc->*run)())
                    UpdateTitle();
                UpdateCommandUI();
            },
            [this, can](QAction& a) {
                const CSockDoc* doc = ActiveSockDoc();
                a.setEnabled(doc && (doc->*can)());
            });
    };
    paramCommand(ID_HEEL_COLOUR_CHANGE, &CSockDoc::OnHeelColourChange, &CSockDoc::CanEditParams);
    paramCommand(ID_TUCK_PRESS_LOOPS, &CSockDoc::OnTuckPressLoop, &CSockDoc::CanEditTuckLoops);
    paramCommand(ID_HEEL_TERRY, &CSockDoc::OnHeelTerry, &CSockDoc::CanEditParams);
    paramCommand(ID_MAIN_FEEDER, &CSockDoc::OnMainFeederConfig, &CSockDoc::CanEditMainFeeders);
    paramCommand(ID_FACE_HEEL_FEEDERS, &CSockDoc::OnFaceHeelFeeders, &CSockDoc::CanEditHeelFeeders);
    paramCommand(ID_DENSITY_SETTINGS, &CSockDoc::OnDensitySettings, &CSockDoc::CanEditDensities);
    SetCommandHandler(ID_EDIT_TEMPLATE, [this] { OnEditTemplate(); },
                      [this](QAction& a) { a.setEnabled(GetActiveDrawView() != nullptr); });

    // The pattern's size: the menu command and a double click on the status bar's size pane.
    for (UINT id : {ID_PATTERN_PROPERTIES, ID_INDICATOR_SIZE})
        SetCommandHandler(
            id,
            [this] {
                if (CSockDoc* doc = ActiveSockDoc())
                    doc->OnPatternProperties();
                UpdateCommandUI();
            },
            [this](QAction& a) { a.setEnabled(GetActiveDrawView() != nullptr); });
    for (int i = 0; i < kStatusPaneCount; ++i)
        if (QLabel* pane = StatusPane(i); pane && StatusPanes()[std::size_t(i)].indicator == ID_INDICATOR_SIZE)
            pane->installEventFilter(new CDoubleClickCommand(pane, [this] { OnCommand(ID_INDICATOR_SIZE); }));
}

void CMainFrame::OnEditTemplate()
{
    ToolSettingsEx& settings = *GetToolSettings();
    CShapeEditorDlg dlg(this);
    dlg.FreeShapes();
    CloneShapes(dlg.m_pShapeCopies, settings.m_pShapes);
    dlg.m_nSize = settings.m_nTemplateSize;
    dlg.SelectShape(settings.m_nTemplateShape);
    if (dlg.DoModal() != IDOK)
        return;
    {
        // The box of a failed save waits for the designer with the arrow.
        const CWaitCursor wait;
        // A failed save has been shown; the edited shapes stay in use for this run.
        ApplyShapeEditorResult(settings, dlg, GetPatternFolder());
    }
    UpdateCommandUI();
}

bool CMainFrame::EnsureAccess(int client)
{
    if (m_accessGrant.IsGranted(client))
        return true;
    CPasswordDlg dlg(&CheckCurrentAccessCode, this);
    if (dlg.exec() != QDialog::Accepted || !dlg.IsGranted())
        return false;
    m_accessGrant.Grant(client);
    return true;
}

void CMainFrame::OnChainEdit(bool actionLevel)
{
    CSockDoc* doc = ActiveSockDoc();
    if (!doc || !doc->m_pData || !doc->GetChainBlock())
        return;
    const int client = AccessClientIndex();
    if (actionLevel && !EnsureAccess(client))
        return;
    // Rows of the docked editor that cannot be stored yet are told once and stay there to be
    // mended; the chain is not edited elsewhere meanwhile (closing that editor would tell them
    // again).
    if (!FlushCatPaneInto(m_pCatDoc, false))
        return;
    doc->EditChain(m_accessGrant.IsGranted(client));
    UpdateCommandUI();
}

void CMainFrame::OnActionManagement()
{
    CSockDoc* doc = ActiveSockDoc();
    if (!doc || !doc->m_pData || !doc->GetChainBlock())
        return;
    // The right of a code granted earlier in this run for the current machine's client; without
    // it the editor's own button asks for the code.
    doc->EditActions(m_accessGrant.IsGranted(AccessClientIndex()));
    UpdateCommandUI();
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

int CMainFrame::OnSendMainLoopData(CSockDoc* store, CSockDoc* load)
{
    if (!m_pLoopDlg)
        return -1;
    // Only a visible dialog holds edits, and only of the document it was loaded from: a hidden
    // one keeps a cancelled or stale table that must never reach a pattern.
    if (store && store == m_pLoopDoc && m_pLoopDlg->isVisible() && store->m_pData) {
        const MainLoopTable& table = m_pLoopDlg->Table();
        const CBASEDATA& data = *store->m_pData;
        MainLoopTable stored{};
        if (data.m_pLoopTable)
            std::memcpy(stored.entries, data.m_pLoopTable.get(),
                        std::min<DWORD>(data.m_nLoopCount, kMainLoopEntries) * sizeof(MainLoopEntry));
        if (!data.m_pLoopTable || std::memcmp(&stored, &table, sizeof table) != 0) {
            store->SetMainLoopTable(&table);
            store->SetModifiedFlag(TRUE);
        }
    }
    m_pLoopDoc = nullptr;
    if (!load || !load->m_pData) {
        m_pLoopDlg->ClearTable();
        return -1;
    }
    const CBASEDATA& data = *load->m_pData;
    m_pLoopDoc = load;
    return m_pLoopDlg->LoadTable(data.m_pLoopTable.get(), int(data.m_pLoopTable ? data.m_nLoopCount : 0), int(data.m_nHeight)) ? 0
                                                                                                                             : -1;
}

void CMainFrame::OnPatternLoops()
{
    CSockDoc* doc = ActiveSockDoc();
    if (!m_pLoopDlg || !doc)
        return;
    // A shown dialog holds entries typed but not yet confirmed: the command only brings it
    // forward, it never reloads the table over them.
    if (m_pLoopDlg->isVisible()) {
        m_pLoopDlg->raise();
        m_pLoopDlg->activateWindow();
        return;
    }
    if (OnSendMainLoopData(nullptr, doc) != 0) {
        m_pLoopDoc = nullptr;
        return;
    }
    // Rows are picked from the pattern with the move tool.
    ActivateTool(tooltype::kMoveMove);
    m_pLoopDlg->show();
    m_pLoopDlg->raise();
    m_pLoopDlg->activateWindow();
    // The dialog now holds this document's table.
    m_pLoopDoc = doc;
}

bool CMainFrame::IsLoopDialogVisible() const
{
    return m_pLoopDlg && m_pLoopDlg->isVisible();
}

const MainLoopTable* CMainFrame::VisibleLoopDialogTable() const
{
    return IsLoopDialogVisible() ? &m_pLoopDlg->Table() : nullptr;
}

int CMainFrame::OnAddMainLoopSetting(int patternRow)
{
    return IsLoopDialogVisible() ? m_pLoopDlg->AddMainLoopSetting(patternRow) : -1;
}
