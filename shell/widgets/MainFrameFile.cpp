// The main window's commands that save the active pattern (Save, Save As, Save to USB), import a
// chain template into it, and open or reset the backup folder.
#include "shell/widgets/MainFrame.h"

#include "common/StringTable.h"
#include "document/DocumentStrings.h"
#include "document/SockDoc.h"
#include "document/widgets/ChildFrame.h"
#include "platform/MessageBox.h"
#include "platform/SettingsStore.h"
#include "shell/AppContext.h"
#include "shell/Folders.h"
#include "shell/FrameCommands.h"
#include "shell/FrameCommandRules.h"
#include "shell/Startup.h"

#include <QAction>
#include <QFileDialog>

namespace {

constexpr UINT IDS_NOT_A_FOLDER = 48351; // "%1\n不是文件夹..."

} // namespace

void CMainFrame::RegisterFileHandlers()
{
    // Every command here runs only with an active document and does nothing otherwise. The update
    // callback has no such guard: it hands IsFileCommandEnabled a null document when none is
    // active.
    const auto documentCommand = [this](UINT id, std::function<void(CSockDoc&)> run) {
        SetCommandHandler(
            id,
            [this, run] {
                if (CSockDoc* doc = ActiveSockDoc()) {
                    run(*doc);
                    // run returns nothing, so this refresh also follows a save that wrote no file,
                    // and it follows the chain import too.
                    AfterDocumentSaved(doc);
                }
            },
            [this, id](QAction& a) { a.setEnabled(IsFileCommandEnabled(id, ActiveSockDoc())); });
    };
    documentCommand(ID_FILE_SAVE, [](CSockDoc& doc) { doc.DoFileSave(); });
    documentCommand(ID_FILE_SAVE_AS, [](CSockDoc& doc) { doc.DoSave(QString(), TRUE); });
    documentCommand(ID_FILE_SAVE_USB, [](CSockDoc& doc) { doc.OnSaveToUsb(); });
    // The imported chain opens in the chain editor, with the rights already granted in this run.
    documentCommand(ID_IMPORT_CHAIN_TEMPLATE, [this](CSockDoc& doc) {
        // The chain editor opens only when the import reports success, and before
        // AfterDocumentSaved refreshes the title and commands.
        if (doc.OnImportChainTemplate())
            OnChainEdit(false);
    });

    SetCommandHandler(ID_OPEN_BACKUP_FOLDER, [this] { OnOpenBackupFolder(); });
    SetCommandHandler(ID_RESET_BACKUP_FOLDER, [this] { OnResetBackupFolder(); });
}

void CMainFrame::AfterDocumentSaved(CSockDoc* doc)
{
    // The document may have a new name; its window and the title show it.
    const auto it = m_documentWindows.find(doc);
    // A document may have no entry, or an entry whose window is null; the title and the commands
    // are still refreshed then.
    if (it != m_documentWindows.end() && it->second)
        it->second->Retitle();
    UpdateTitle();
    UpdateCommandUI();
}

// Replaces the folder dialog and the file manager by the caller's functions. An empty function
// brings the built-in one back, since each is tested at the moment of use.
void CMainFrame::SetBackupFolderServices(FolderChooser chooser, FolderOpener opener)
{
    m_chooseFolder = std::move(chooser);
    m_openFolder = std::move(opener);
}

void CMainFrame::OnOpenBackupFolder()
{
    CSettingsStore* settings = AppSettings();
    if (!settings)
        return;
    OpenBackupFolder(
        *settings, [this] { OnResetBackupFolder(); },
        [this](const QString& folder) { return m_openFolder ? m_openFolder(folder) : OpenFolderInFileManager(folder); });
}

void CMainFrame::OnResetBackupFolder()
{
    CSettingsStore* settings = AppSettings();
    if (!settings)
        return;
    const QString title =
        LoadResString(IDS_BACKUP_FOLDER_TITLE, QStringLiteral("Please reset the backup folder directory ..."));
    // The folder dialog starts in the backup folder now in force.
    const QString start = GetBackupDir(*settings);
    const QString chosen = m_chooseFolder
        ? m_chooseFolder(title, start)
        : QFileDialog::getExistingDirectory(this, title, start,
                                            QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog);
    // A cancelled dialog returns an empty string, which is passed on as it is. NotAFolder is the
    // one result that brings a message; any other ends the command silently.
    if (ResetBackupFolder(*settings, chosen) == BackupFolderReset::NotAFolder) {
        const QString text =
            LoadResString(IDS_NOT_A_FOLDER, QStringLiteral("%1\nis not a folder; the backup folder stays as it was."))
                .arg(chosen);
        HosMessageBox(text, LoadResString(kIdsPrompt, QStringLiteral("Prompt")), MB_OK | MB_ICONERROR);
    }
}
