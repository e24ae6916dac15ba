/*
 * Answers the pattern document's questions about the application and passes its requests on to the
 * main window. Nothing is remembered here: the main window, the settings and the current machine
 * are looked up afresh at each call, so the object can be used before the window exists and after
 * it has gone. A request meant for a missing window is dropped, and a query gets a neutral answer
 * instead. The one field, the document manager, is a pointer that is not owned; it serves only to
 * name a document while no view shows one.
 */
#include "shell/widgets/HosmeraDocShell.h"

#include "common/StringTable.h"
#include "document/HosmeraDocManager.h"
#include "document/SockDoc.h"
#include "document/widgets/DrawView.h"
#include "machines/Machine.h"
#include "machines/MachineFiles.h"
#include "shell/FrameCommandRules.h"
#include "platform/SettingsStore.h"
#include "shell/AppContext.h"
#include "shell/FrameCommands.h"
#include "shell/Folders.h"
#include "shell/RecentFileList.h"
#include "shell/Startup.h"
#include "shell/widgets/ContextToolbar.h"
#include "shell/widgets/MainFrame.h"
#include "shell/widgets/ToolBox.h"

#include <QDockWidget>
#include <QMdiArea>
#include <QMdiSubWindow>

#include <algorithm>

int CHosmeraDocShell::CurrentMachineType() const { return GetCurrentMachineType(); }

int CHosmeraDocShell::CurrentClientId() const { return GetCurrentClientId(); }

int CHosmeraDocShell::FileType() const { return CurrentFileType(); }

void CHosmeraDocShell::SetFileType(int fileType) { SetCurrentFileType(fileType); }

// The leading :: picks the free function of the same name, which works from the settings; the
// member would hide it otherwise. Without settings the folder is an empty string, so callers must
// be ready for that.
QString CHosmeraDocShell::GetBackupDir() const
{
    const CSettingsStore* settings = AppSettings();
    return settings ? ::GetBackupDir(*settings) : QString();
}

// The folder passed in is not used: the free function receives only the settings, so this cannot
// be asked about some other folder. Without settings the answer is false.
bool CHosmeraDocShell::EnsureBackupDir(const QString& /*dir*/)
{
    CSettingsStore* settings = AppSettings();
    return settings && ::EnsureBackupDir(*settings);
}

QString CHosmeraDocShell::GetBackupFolder(const QString& backupDir, int fileType) const
{
    // The interface language is read at the call, so it is an input to the folder beside the two
    // arguments.
    return ::GetBackupFolder(backupDir, CurrentLanguage(), fileType);
}

void CHosmeraDocShell::ChooseBackupFolder()
{
    // The main window's reset-backup-folder command asks for the folder.
    if (CMainFrame* frame = GetMainWindow()) frame->RunCommand(ID_RESET_BACKUP_FOLDER);
}

QString CHosmeraDocShell::GetTemplateDir() const
{
    const CSettingsStore* settings = AppSettings();
    return settings ? ::GetTemplateDir(*settings) : QString();
}

bool CHosmeraDocShell::HasMainWindow() const { return GetMainWindow() != nullptr; }

void CHosmeraDocShell::RefreshTitle()
{
    if (CMainFrame* frame = GetMainWindow()) frame->UpdateTitle();
}

// Any link may be missing: no main window, a window whose document area is not created yet, or an
// area with no active child. Each of them ends in an empty title.
QString CHosmeraDocShell::ActiveFrameTitle() const
{
    const CMainFrame* frame = GetMainWindow();
    const QMdiArea* area = frame ? frame->MdiArea() : nullptr;
    const QMdiSubWindow* child = area ? area->activeSubWindow() : nullptr;
    return child ? child->windowTitle() : QString();
}

bool CHosmeraDocShell::IsColourViewEnabled(int kind) const
{
    // Kinds 4..8 are the views of colour feeds 1C..5C.
    if (kind < 4 || kind > 8) return true;
    // The free function counts from 0, so kind 4 asks for index 0 and kind 8 for index 4. Kinds
    // outside that range have already been answered with true.
    return ::IsColourViewEnabled(kind - 4) != FALSE;
}

// The active view's document comes first. The manager's first document is the fallback both
// without a main window and when the window has no active view with a document; a document of
// another class gives null through the cast.
CSockDoc* CHosmeraDocShell::ActiveViewDocument() const
{
    if (const CMainFrame* frame = GetMainWindow())
        if (const CDrawView* view = frame->GetActiveDrawView(); view && view->Document())
            return view->Document();
    // No view shows a document yet: one pattern is open at a time, and it stands for the active
    // view's.
    if (!m_pManager) return nullptr;
    const std::vector<CDocument*> documents = m_pManager->Documents();
    return documents.empty() ? nullptr : dynamic_cast<CSockDoc*>(documents.front());
}

// The list is written to the settings and synchronised with every added path, not left to the
// shut-down. Without a settings store the path still enters the list in memory.
void CHosmeraDocShell::AddToRecentFiles(const QString& path)
{
    VIRecentFileList* list = RecentFileList();
    if (!list) return;
    list->Add(path);
    if (CSettingsStore* settings = AppSettings()) {
        list->WriteList(*settings);
        settings->Sync();
    }
}

void CHosmeraDocShell::InvalidateMainWindow()
{
    // The layers changed: the colour bar's marks of the used colours follow. The views whose
    // layers changed repaint themselves; the rest of the window shows nothing of the layers.
    if (CMainFrame* frame = GetMainWindow())
        frame->RepaintColourBar();
}

int CHosmeraDocShell::ActiveViewKind() const
{
    const CMainFrame* frame = GetMainWindow();
    const CDrawView* view = frame ? frame->GetActiveDrawView() : nullptr;
    // 0 is a valid view kind, so the absence of a view has to be -1.
    return view ? view->Kind() : -1;
}

// The frame ignores a document that has no window, and the active window then stays as it is.
void CHosmeraDocShell::ActivateDocumentFrame(CSockDoc& doc)
{
    if (CMainFrame* frame = GetMainWindow()) frame->ActivateDocument(&doc);
}

int CHosmeraDocShell::ToolBoxToolId() const
{
    const CMainFrame* frame = GetMainWindow();
    const CToolBoxBarEx* box = frame ? frame->ToolBox() : nullptr;
    // A negative selection is raised to 0, so callers see the same 0 for no selection, no tool box
    // and no main window.
    return box ? std::max(0, box->GetSelected()) : 0;
}

void CHosmeraDocShell::ActivateTool(int toolId)
{
    if (CMainFrame* frame = GetMainWindow()) frame->ActivateTool(toolId);
}

void CHosmeraDocShell::RepaintColourBar()
{
    if (CMainFrame* frame = GetMainWindow()) frame->RepaintColourBar();
}

// The type is not handed on: the frame refreshes the icon and tabs of each document window and
// then rebinds the colour bar.
void CHosmeraDocShell::OnFileTypeChanged(int /*fileType*/)
{
    if (CMainFrame* frame = GetMainWindow()) frame->OnFileTypeChanged();
}

// Without an active view the frame is given null, which unbinds the bar instead of leaving it on
// the former view.
void CHosmeraDocShell::RebindColourBar()
{
    CMainFrame* frame = GetMainWindow();
    if (frame) frame->UpdateColorBar(frame->GetActiveDrawView());
}

void CHosmeraDocShell::OnShownViewsChanged(CSockDoc& doc)
{
    if (CMainFrame* frame = GetMainWindow()) frame->OnShownViewsChanged(doc);
}

void CHosmeraDocShell::OnDrawToViewChosen(CSockDoc& doc, int kind)
{
    if (CMainFrame* frame = GetMainWindow()) frame->OnDrawToViewChosen(doc, kind);
}

// Without a current machine the interface's own default column holds.
int CHosmeraDocShell::LastControlColumn() const
{
    const CMachine* machine = CurrentMachine();
    return machine ? machine->m_nLastControlColumn : IDocumentShell::LastControlColumn();
}

// A view that is not one of the kinds 4 to 8 counts as one group, not as none.
int CHosmeraDocShell::ColourGroupCountOfView(int kind) const
{
    const MachineDefinition& definition = CurrentMachineDefinition();
    switch (kind) {
    case 4: return definition.T1C;
    case 5: return definition.T2C;
    case 6: return definition.T3C;
    case 7: return definition.T4C;
    case 8: return definition.T5C;
    default: return 1;
    }
}

bool CHosmeraDocShell::IsCrossCursorOn() const
{
    const CMainFrame* frame = GetMainWindow();
    return frame && frame->m_bCrossCursor;
}

// Unlike the cross cursor, the strip counts as shown while there is no main window; only a window
// with the flag off answers false.
bool CHosmeraDocShell::IsControlStripShown() const
{
    const CMainFrame* frame = GetMainWindow();
    return !frame || frame->m_bShowControlStrip;
}

// The two colours matter only when coloured is true; otherwise the pane returns to the status
// bar's own palette.
void CHosmeraDocShell::SetCellStatus(const QString& text, bool coloured, QRgb background, QRgb textColour)
{
    if (CMainFrame* frame = GetMainWindow()) frame->SetCellStatus(text, coloured, background, textColour);
}

void CHosmeraDocShell::SetSelectionStatus(const QString& text)
{
    if (CMainFrame* frame = GetMainWindow()) frame->SetSelectionStatus(text);
}

void CHosmeraDocShell::SetInfoText(const QString& text)
{
    if (CMainFrame* frame = GetMainWindow()) frame->SetInfoText(text);
}

void CHosmeraDocShell::UpdateColorBar(IDocumentView* view)
{
    if (CMainFrame* frame = GetMainWindow()) frame->UpdateColorBar(view);
}

void CHosmeraDocShell::UpdateViewMergeList()
{
    if (CMainFrame* frame = GetMainWindow()) frame->UpdateViewMergeList();
}

// Only the active document window's views receive the code, not those of other windows.
void CHosmeraDocShell::BroadcastMoveZoom(int code, bool flag)
{
    if (CMainFrame* frame = GetMainWindow()) frame->BroadcastMoveZoom(code, flag);
}

std::set<int> CHosmeraDocShell::CurrentCommandCodes() const
{
    std::set<int> codes;
    if (const CMachine* machine = CurrentMachine())
        machine->GetCmdSet(codes);
    return codes;
}

// The raw names are loaded first and the numbered list is then made from them; only the numbered
// one is returned.
QStringList CHosmeraDocShell::CurrentValveNames() const
{
    QStringList names, numbered;
    LoadValveNames(names);
    MakeNumberedList(numbered, names);
    return numbered;
}

bool CHosmeraDocShell::CheckAccessCode(const QString& code) const { return CheckCurrentAccessCode(code); }

// The grant lives in the main window and is given for the client index of the moment.
// IsAccessGranted takes its index from the same function, so both must keep using it. Without a
// window nothing is granted.
void CHosmeraDocShell::GrantAccess()
{
    if (CMainFrame* frame = GetMainWindow())
        frame->AccessGrant().Grant(AccessClientIndex());
}

bool CHosmeraDocShell::IsAccessGranted() const
{
    const CMainFrame* frame = GetMainWindow();
    return frame && frame->AccessGrant().IsGranted(AccessClientIndex());
}

void CHosmeraDocShell::SetChainName(const QString& name)
{
    if (CMainFrame* frame = GetMainWindow()) frame->SetChainName(name);
}

void CHosmeraDocShell::UpdateCatPane()
{
    if (CMainFrame* frame = GetMainWindow()) frame->UpdateCatPane();
}

// True means the caller may go on. No main window means no pane with pending input, so that counts
// as success; a false can only come from the frame.
bool CHosmeraDocShell::FlushChainPane(CSockDoc* document, bool quiet, const QString& refusalNote)
{
    CMainFrame* frame = GetMainWindow();
    return !frame || frame->FlushCatPaneInto(document, quiet, refusalNote);
}

bool CHosmeraDocShell::IsChainPaneVisible() const
{
    const CMainFrame* frame = GetMainWindow();
    const QDockWidget* pane = frame ? frame->Pane(ID_CHAIN_PANE) : nullptr;
    return pane && pane->isVisible();
}

bool CHosmeraDocShell::IsContextToolbarVisible() const
{
    const CMainFrame* frame = GetMainWindow();
    return frame && frame->ContextToolbar() && frame->ContextToolbar()->isVisible();
}

void CHosmeraDocShell::UpdateContextToolbar(bool show)
{
    if (CMainFrame* frame = GetMainWindow()) frame->UpdateContextToolbar(show);
}

// Asking is not a pure read: the frame runs the command's update function on its action, which is
// why the frame pointer is not const here.
bool CHosmeraDocShell::IsCommandEnabled(UINT id) const
{
    CMainFrame* frame = GetMainWindow();
    return frame && frame->IsCommandEnabled(id);
}

void CHosmeraDocShell::RunCommand(UINT id)
{
    if (CMainFrame* frame = GetMainWindow()) frame->RunCommand(id);
}

const MainLoopTable* CHosmeraDocShell::VisibleLoopDialogTable() const
{
    const CMainFrame* frame = GetMainWindow();
    return frame ? frame->VisibleLoopDialogTable() : nullptr;
}

bool CHosmeraDocShell::IsLoopDialogVisible() const
{
    const CMainFrame* frame = GetMainWindow();
    return frame && frame->IsLoopDialogVisible();
}

void CHosmeraDocShell::AddMainLoopSetting(int course)
{
    if (CMainFrame* frame = GetMainWindow())
        frame->OnAddMainLoopSetting(course);
}

void CHosmeraDocShell::SendMainLoopData(CSockDoc* store, CSockDoc* load)
{
    if (CMainFrame* frame = GetMainWindow())
        frame->OnSendMainLoopData(store, load);
}
