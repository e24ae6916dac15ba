// The pattern editor's application: start-up from the settings and the command line to the shown
// main window, and shut-down back to the written settings. Each step of the start-up either
// succeeds or tells the user which file or step failed, and the start-up then ends before the
// main window is shown.
#pragma once

#include "platform/NamedLock.h"
#include "platform/WinTypes.h"

#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class CAppNameCaptions;
class CHosmeraDocManager;
class CHosmeraDocShell;
class CMachineDlg;
class CMainFrame;
class CMessageBoxServiceScope;
class CSettingsStore;
class IMessageBoxService;
class QObject;
class VIRecentFileList;

class CHosmeraApp
{
public:
    // Runs the set-up machine selection dialog and returns its result (IDOK after a choice).
    using MachineDialogRunner = std::function<int(CMachineDlg&)>;

    // messageBoxes (not owned; may be null) is the service every box of the run goes through; it is
    // installed at once and removed when the application object ends.
    explicit CHosmeraApp(IMessageBoxService* messageBoxes = nullptr);
    ~CHosmeraApp();
    CHosmeraApp(const CHosmeraApp&) = delete;
    CHosmeraApp& operator=(const CHosmeraApp&) = delete;

    // Replaces the runner of the machine selection dialog (by default its DoModal).
    void SetMachineDialogRunner(MachineDialogRunner runner) { m_runMachineDialog = std::move(runner); }

    // The start-up; arguments without the program's name. FALSE when it ended before the main
    // window was shown.
    BOOL InitInstance(const QStringList& arguments);
    // The shut-down: the main window and the documents go, the settings are written (only after a
    // complete start-up), the machine is destroyed and the lock given up. Returns the exit code.
    int ExitInstance();

    // The main frame, the document manager and the settings of the run (NULL before they exist).
    CMainFrame* MainFrame() const;
    CHosmeraDocManager* DocManager() const { return m_pDocManager.get(); }
    CSettingsStore* Settings() const { return m_pSettings.get(); }
    const CNamedLock& InstanceLock() const { return m_instanceLock; }
    int PreviewPages() const { return m_nPreviewPages; }
    // Whether the machine was taken from the command-line file without the dialog.
    bool MachineDialogShown() const { return m_bMachineDialogShown; }

    // Opens pattern files as the document manager does (dropped files, the command line).
    bool OpenDocumentFile(const QString& path);

private:
    bool ResolveProgramFolderStep();
    bool ChooseMachine(const QString& commandLineFile);
    bool CreateMainFrame();

    std::unique_ptr<CAppNameCaptions> m_pCaptions;
    std::unique_ptr<CMessageBoxServiceScope> m_pBoxScope;
    MachineDialogRunner m_runMachineDialog;
    std::unique_ptr<CSettingsStore> m_pSettings;
    std::unique_ptr<VIRecentFileList> m_pRecentFiles;
    CNamedLock m_instanceLock;
    std::unique_ptr<CHosmeraDocManager> m_pDocManager;
    std::unique_ptr<CHosmeraDocShell> m_pDocShell;
    // Owned; a frame that deletes itself on closing leaves no dangling pointer.
    QPointer<CMainFrame> m_pMainFrame;
    int m_nPreviewPages = 0;
    // The chosen machine-definition file; never taken from a previous run.
    QString m_strMachineConfigName = QStringLiteral("Config.xml");
    bool m_bStarted = false;
    bool m_bMachineDialogShown = false;
};
