#include "shell/widgets/HosmeraApp.h"

#include "shell/widgets/CommandIcons.h"

#include "common/CanvasSharedMemory.h"
#include "common/InstallPaths.h"
#include "common/QtTranslations.h"
#include "common/StringTable.h"
#include "common/widgets/FileDialogLocale.h"
#include "dialogs/widgets/DocumentDialogs.h"
#include "dialogs/PatternPreview.h"
#include "dialogs/widgets/PatFileDialog.h"
#include "document/DocumentServices.h"
#include "document/DrawingTools.h"
#include "document/HosmeraDocManager.h"
#include "machines/MacSelectorProfile.h"
#include "machines/widgets/MachineDlg.h"
#include "patterndata/DocHandlers.h"
#include "platform/MessageBox.h"
#include "platform/ProgramFolder.h"
#include "platform/SettingsStore.h"
#include "shell/AppContext.h"
#include "shell/ColumnMap.h"
#include "shell/Folders.h"
#include "shell/Languages.h"
#include "shell/RecentFileList.h"
#include "shell/Startup.h"
#include "shell/StartupMachine.h"
#include "shell/widgets/HosmeraDocShell.h"
#include "shell/widgets/MainFrame.h"
#include "tools/ToolSettings.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QIcon>

namespace {

// The dialogs the documents open (new pattern, canvas size, rubber ratio), over the main window.
CDocumentDialogs& ProgramDocumentDialogs()
{
    static CDocumentDialogs dialogs([]() -> QWidget* {
        if (CMainFrame* frame = GetMainWindow())
            return frame;
        return QApplication::activeWindow();
    });
    return dialogs;
}

// The pattern open and save dialogs of the document manager, over the main window.
CPatternFileDialogs& ProgramPatternFileDialogs()
{
    static CPatternFileDialogs dialogs([]() -> QWidget* {
        if (CMainFrame* frame = GetMainWindow())
            return frame;
        return QApplication::activeWindow();
    });
    return dialogs;
}

} // namespace

CHosmeraApp::CHosmeraApp(IMessageBoxService* messageBoxes)
    : m_pCaptions(messageBoxes ? std::make_unique<CAppNameCaptions>(*messageBoxes) : nullptr),
      m_pBoxScope(m_pCaptions ? std::make_unique<CMessageBoxServiceScope>(m_pCaptions.get()) : nullptr),
      m_runMachineDialog([](CMachineDlg& dlg) { return dlg.DoModal(); })
{
}

CHosmeraApp::~CHosmeraApp()
{
    if (m_pSettings || m_pMainFrame || m_pDocManager || m_instanceLock.IsOpen()) ExitInstance();
}

BOOL CHosmeraApp::InitInstance(const QStringList& arguments)
{
    m_bStarted = false;
    m_bMachineDialogShown = false;
    RegisterDocHandlers();
    RegisterDrawingTools();

    // Settings key, recent files and the interface language with its texts.
    m_pSettings = OpenAppSettings();
    SetAppSettings(m_pSettings.get());
    m_pRecentFiles = LoadRecentFileList(*m_pSettings, &m_nPreviewPages);
    SetRecentFileList(m_pRecentFiles.get());
    LoadLanguageSetting(*m_pSettings);
    const bool languageLoaded = LoadAppLanguageTable();
    // Qt's own texts in the language the program's texts are shown in.
    InstallQtTranslations(LanguageLocale(languageLoaded ? CurrentLanguage() : kBuiltInLanguage));
    // The file dialogs write sizes and dates in that language too, and name the kinds of the
    // program's own files as the program does.
    FollowInterfaceLocaleInFileDialogs();
    NamePatternFileKindsInFileDialogs();
    QApplication::setWindowIcon(DefaultFrameIcon());
    // A settings file that cannot be used is named in the interface language, and left alone.
    WarnOfUnusableSettings(*m_pSettings);
    TellSettingsNotKept(true);

    // Held while the program runs; a second copy starts as well.
    m_instanceLock.Create(QString::fromLatin1(kInstanceLockName));
    // The heel hand-over blocks a killed run of this user left behind go; those of a running
    // copy stay.
    RemoveStaleHandOverBlocks();

    if (!ResolveProgramFolderStep()) return FALSE;

    const QString file = CommandLineFile(arguments);
    m_strMachineConfigName.clear();
    if (!ChooseMachine(file)) return FALSE;

    if (!ReadChosenMachineDefinition(m_strMachineConfigName)) return FALSE;
    RebuildPatColumnMap();
    if (!CreateCurrentMachine()) {
        ShowStartupError(LoadResString(IDS_MACHINE_TYPE_UNKNOWN,
                                       QStringLiteral("The machine-definition file %1 names the machine type %2, "
                                                      "which this program does not know.\nThe program will end."))
                             .arg(QDir::toNativeSeparators(GetMachineConfigPath(m_strMachineConfigName)),
                                  QString::number(CurrentMachineDefinition().flag)));
        return FALSE;
    }

    // Folders and temporary-copy settings.
    g_pToolSettings->m_strBackupDir = GetBackupDir(*m_pSettings);
    QStringList templateDirs;
    LoadTemplateDirs(*m_pSettings, templateDirs);
    SetTemplateDirs(templateDirs);
    ReadAutoSaveSettings(GetManufactoryIniPath());

    // The one document template and the editor's own document manager.
    m_pDocManager = std::make_unique<CHosmeraDocManager>();
    m_pDocManager->AddDocTemplate(MakeSockDocTemplate());
    SetDocManager(m_pDocManager.get());
    m_pDocShell = std::make_unique<CHosmeraDocShell>(m_pDocManager.get());
    SetDocumentShell(m_pDocShell.get());
    SetDocumentDialogs(&ProgramDocumentDialogs());
    SetPatternFileDialogs(&ProgramPatternFileDialogs());

    if (!CreateMainFrame()) return FALSE;
    // From here on a later step that fails ends a run that has read everything it writes back.
    m_bStarted = true;

    if (!file.isEmpty()) {
        // The document tells the user itself why it could not be opened.
        if (!m_pDocManager->OpenDocumentFile(file)) {
            m_bStarted = false;
            return FALSE;
        }
        m_pMainFrame->OnDocumentsChanged();
    }

    m_pMainFrame->setAcceptDrops(true);
    m_pMainFrame->showMaximized();
    return TRUE;
}

bool CHosmeraApp::ResolveProgramFolderStep()
{
    const ProgramFolderResolution resolved = ResolveProgramFolder(DefaultProgramFolderSources(QStringLiteral("Hosmera")));
    SetProgramFolder(resolved.folder);
    if (resolved.folder.isEmpty() || (!resolved.error.isEmpty() && !QFileInfo(GetManufactoryIniPath()).isFile())) {
        QString step = LoadResString(IDS_STEP_PROGRAM_FOLDER, QStringLiteral("the program folder could not be set up"));
        if (!resolved.error.isEmpty()) step += QStringLiteral(" (") + resolved.error + u')';
        ShowStartupError(StartupStepFailedText(step));
        return false;
    }
    return true;
}

bool CHosmeraApp::ChooseMachine(const QString& commandLineFile)
{
    LCID language = CurrentLanguage();
    const CMacSelectorProfile profile(GetManufactoryIniPath(), &language);
    BOOL preselect = TRUE;
    if (!commandLineFile.isEmpty()) {
        const CommandLineFileInfo info = ExamineCommandLineFile(commandLineFile, profile, GetProgramFolder());
        if (!info.opened) {
            ShowStartupError(LoadResString(IDS_CANNOT_OPEN_FILE, QStringLiteral("Cannot open the file %1.\n%2"))
                                 .arg(QDir::toNativeSeparators(commandLineFile), info.error));
            return false;
        }
        SetCurrentFileType(info.fileType);
        m_strMachineConfigName = info.choice.configName;
        preselect = info.choice.preselect;
    }

    const QString path = GetMachineConfigPath(m_strMachineConfigName);
    if (m_strMachineConfigName.isEmpty() || path.isEmpty() || !QFileInfo(path).isFile()) {
        CMachineDlg dlg;
        dlg.SetInterfaceLanguage(CurrentLanguage());
        dlg.SetPreselect(preselect);
        m_bMachineDialogShown = true;
        // Cancel ends the start-up; a dialog that cannot run has told the user why.
        if (m_runMachineDialog(dlg) != IDOK) return false;
        m_strMachineConfigName = dlg.GetSelectedMachineFile();
    }
    return true;
}

bool CHosmeraApp::CreateMainFrame()
{
    m_pMainFrame = new CMainFrame;
    if (!m_pMainFrame->LoadFrame()) {
        delete m_pMainFrame.data();
        ShowStartupError(StartupStepFailedText(
            LoadResString(IDS_STEP_MAIN_WINDOW, QStringLiteral("the main window could not be created"))));
        return false;
    }
    CMainFrame* frame = m_pMainFrame.data();
    SetMainWindow(frame);
    SetMainWindowTitleSource([frame] { return frame->windowTitle(); });
    return true;
}

CMainFrame* CHosmeraApp::MainFrame() const { return m_pMainFrame.data(); }

bool CHosmeraApp::OpenDocumentFile(const QString& path)
{
    if (!m_pDocManager) return false;
    const bool opened = m_pDocManager->OpenDocumentFile(path) != nullptr;
    if (m_pMainFrame) m_pMainFrame->OnDocumentsChanged();
    return opened;
}

int CHosmeraApp::ExitInstance()
{
    // The main window goes first, then the documents it showed.
    delete m_pMainFrame.data();
    SetMainWindow(nullptr);
    SetMainWindowTitleSource(nullptr);
    m_pDocManager.reset();
    SetDocManager(nullptr);
    SetDocumentShell(nullptr);
    SetDocumentDialogs(nullptr);
    SetPatternFileDialogs(nullptr);
    m_pDocShell.reset();

    // Only a run that read the settings writes them back: an ended start-up leaves them alone.
    if (m_bStarted && m_pSettings) WriteExitSettings(*m_pSettings, GetManufactoryIniPath(), m_pRecentFiles.get());
    m_bStarted = false;

    SetCurrentAutoSave(AutoSaveSettings());
    SetCurrentMachine(nullptr);
    m_instanceLock.Release();

    SetRecentFileList(nullptr);
    m_pRecentFiles.reset();
    SetAppSettings(nullptr);
    m_pSettings.reset();
    TellSettingsNotKept(false);
    ResetAppContext();
    return 0;
}
