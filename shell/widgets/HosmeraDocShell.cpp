#include "shell/widgets/HosmeraDocShell.h"

#include "common/StringTable.h"
#include "document/HosmeraDocManager.h"
#include "document/SockDoc.h"
#include "platform/SettingsStore.h"
#include "shell/AppContext.h"
#include "shell/Folders.h"
#include "shell/RecentFileList.h"
#include "shell/Startup.h"
#include "shell/widgets/MainFrame.h"

#include <QFileDialog>
#include <QMdiArea>
#include <QMdiSubWindow>

int CHosmeraDocShell::CurrentMachineType() const { return GetCurrentMachineType(); }

int CHosmeraDocShell::CurrentClientId() const { return GetCurrentClientId(); }

int CHosmeraDocShell::FileType() const { return CurrentFileType(); }

void CHosmeraDocShell::SetFileType(int fileType) { SetCurrentFileType(fileType); }

QString CHosmeraDocShell::GetBackupDir() const
{
    const CSettingsStore* settings = AppSettings();
    return settings ? ::GetBackupDir(*settings) : QString();
}

bool CHosmeraDocShell::EnsureBackupDir(const QString& /*dir*/)
{
    CSettingsStore* settings = AppSettings();
    return settings && ::EnsureBackupDir(*settings);
}

QString CHosmeraDocShell::GetBackupFolder(const QString& backupDir, int fileType) const
{
    return ::GetBackupFolder(backupDir, CurrentLanguage(), fileType);
}

void CHosmeraDocShell::ChooseBackupFolder()
{
    CSettingsStore* settings = AppSettings();
    if (!settings) return;
    const QString title =
        LoadResString(IDS_BACKUP_FOLDER_TITLE, QStringLiteral("Please reset the backup folder directory ..."));
    const QString chosen =
        QFileDialog::getExistingDirectory(GetMainWindow(), title, ::GetBackupDir(*settings), QFileDialog::ShowDirsOnly);
    if (!chosen.isEmpty()) ResetBackupDir(*settings, chosen);
}

bool CHosmeraDocShell::HasMainWindow() const { return GetMainWindow() != nullptr; }

void CHosmeraDocShell::RefreshTitle()
{
    if (CMainFrame* frame = GetMainWindow()) frame->UpdateTitle();
}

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
    return ::IsColourViewEnabled(kind - 4) != FALSE;
}

CSockDoc* CHosmeraDocShell::ActiveViewDocument() const
{
    // One pattern is open at a time; until it has views, its document is the active one.
    if (!m_pManager) return nullptr;
    const std::vector<CDocument*> documents = m_pManager->Documents();
    return documents.empty() ? nullptr : dynamic_cast<CSockDoc*>(documents.front());
}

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
    if (CMainFrame* frame = GetMainWindow()) frame->update();
}
