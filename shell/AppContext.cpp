/*
 * Holds the process-wide state in file-local variables, reached through plain getter and setter
 * functions. The machine is owned here, while the settings store, the recent-file list and the
 * main window are borrowed pointers that their owners must clear or outlive. Definition, language
 * and the other values are stored independently: setting one does not update another, so whoever
 * changes the machine sets its definition and the values derived from it as well. Access takes no
 * lock.
 */
#include "shell/AppContext.h"

namespace {
std::unique_ptr<CMachine> g_machine;
MachineDefinition g_definition;
LCID g_language = 2052;
int g_fileType = 12;
CSettingsStore* g_settings = nullptr;
VIRecentFileList* g_recentFiles = nullptr;
CMainFrame* g_mainFrame = nullptr;
std::function<QString()> g_titleSource;
QString g_appName = QString::fromLatin1(kProfileName);
QString g_configName;
int g_stripColumns = 7;
QStringList g_templateDirs;
AutoSaveSettings g_autoSave;
} // namespace

CMachine* CurrentMachine() { return g_machine.get(); }
// The machine held before is destroyed here, so pointers taken earlier from CurrentMachine() must
// not be used afterwards.
void SetCurrentMachine(std::unique_ptr<CMachine> machine) { g_machine = std::move(machine); }
int GetCurrentMachineType() { return g_machine ? g_machine->m_nType : -1; }

const MachineDefinition& CurrentMachineDefinition() { return g_definition; }
void SetCurrentMachineDefinition(const MachineDefinition& definition) { g_definition = definition; }

BOOL IsColourViewEnabled(int k)
{
    const BYTE counts[5] = {g_definition.T1C, g_definition.T2C, g_definition.T3C, g_definition.T4C,
                            g_definition.T5C};
    // The range is tested before the array is indexed, so any k may be passed; outside 0..4 the
    // answer is FALSE.
    return k >= 0 && k < 5 && counts[k] != 0;
}

LCID CurrentLanguage() { return g_language; }
int CurrentLanguageIndex()
{
    // A language that is not found gives kLanguageCount, one past the last valid index, so callers
    // must check before indexing a table with it.
    const int index = FindLanguageIndex(g_language);
    return index < 0 ? kLanguageCount : index;
}
void SetCurrentLanguage(LCID lcid) { g_language = lcid; }

QString MachineDisplayName()
{
    return g_language == 2052 ? g_definition.ChineseName : g_definition.EnglishName;
}

int CurrentFileType() { return g_fileType; }
void SetCurrentFileType(int fileType) { g_fileType = fileType; }

CSettingsStore* AppSettings() { return g_settings; }
void SetAppSettings(CSettingsStore* settings) { g_settings = settings; }
VIRecentFileList* RecentFileList() { return g_recentFiles; }
void SetRecentFileList(VIRecentFileList* list) { g_recentFiles = list; }

CMainFrame* GetMainWindow() { return g_mainFrame; }
void SetMainWindow(CMainFrame* frame) { g_mainFrame = frame; }

// The source is called only while a main window is set, so it may stay installed after the window
// is cleared.
QString MainWindowTitle() { return g_mainFrame && g_titleSource ? g_titleSource() : QString(); }
void SetMainWindowTitleSource(std::function<QString()> source) { g_titleSource = std::move(source); }

QString ApplicationName() { return g_appName; }
void SetApplicationName(const QString& name) { g_appName = name; }

int CAppNameCaptions::Show(const QString& text, const QString& caption, UINT flags)
{
    // The name is looked up at each call, so a box shown after SetApplicationName carries the new
    // name.
    return m_shown.Show(text, caption.isEmpty() ? ApplicationName() : caption, flags);
}

QString MachineConfigName() { return g_configName; }
void SetMachineConfigName(const QString& name) { g_configName = name; }

int ControlStripColumns() { return g_stripColumns; }
void SetControlStripColumns(int columns) { g_stripColumns = columns; }

const QStringList& TemplateDirs() { return g_templateDirs; }
void SetTemplateDirs(const QStringList& dirs) { g_templateDirs = dirs; }

const AutoSaveSettings& CurrentAutoSave() { return g_autoSave; }
void SetCurrentAutoSave(const AutoSaveSettings& settings) { g_autoSave = settings; }

void ResetAppContext()
{
    // The values below repeat the initialisers at the top of the file; a changed default or a new
    // variable has to be entered in both places.
    g_machine.reset();
    g_definition = MachineDefinition();
    g_language = 2052;
    g_fileType = 12;
    g_settings = nullptr;
    g_recentFiles = nullptr;
    g_mainFrame = nullptr;
    g_titleSource = nullptr;
    g_appName = QString::fromLatin1(kProfileName);
    g_configName.clear();
    g_stripColumns = 7;
    g_templateDirs.clear();
    g_autoSave = AutoSaveSettings();
}
