// The process-wide state of the pattern editor that start-up fills and the main frame, the
// document and the tools read: the current machine and its definition, the interface language,
// the current pattern file type, the user's settings and the recent-file list.
#pragma once

#include "common/LanguageCodes.h"
#include "machines/Machine.h"
#include "machines/MachineDefinition.h"
#include "platform/MessageBox.h"
#include "platform/WinTypes.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class CSettingsStore;
class VIRecentFileList;
class CMainFrame;

// The company part of the settings key.
inline constexpr char kCompanyKey[] = "Veltaworks";
// The client this build is made for.
constexpr int kBuildClientIndex = 2;

// The current machine (owned here), NULL before start-up has built one.
CMachine* CurrentMachine();
void SetCurrentMachine(std::unique_ptr<CMachine> machine);
// Type index 0..52 of the current machine, -1 without one.
int GetCurrentMachineType();

// The definition read from the chosen machine's file.
const MachineDefinition& CurrentMachineDefinition();
void SetCurrentMachineDefinition(const MachineDefinition& definition);
// Whether colour feed k + 1 (k = 0..4, views 1C..5C) has columns in the definition.
BOOL IsColourViewEnabled(int k);

// The interface language (one of the 13 supported LCIDs) and its index 0..12 (13 = none).
LCID CurrentLanguage();
int CurrentLanguageIndex();
void SetCurrentLanguage(LCID lcid);

// The machine's display name in the interface language: Chinese for 2052, else English.
QString MachineDisplayName();

// The file-type code of the current pattern file type (12, PAT, until a file says otherwise).
int CurrentFileType();
void SetCurrentFileType(int fileType);

// The user's settings store and the recent-file list; NULL until start-up creates them.
CSettingsStore* AppSettings();
void SetAppSettings(CSettingsStore* settings); // not owned
VIRecentFileList* RecentFileList();
void SetRecentFileList(VIRecentFileList* list); // not owned

// The main window, NULL when there is none.
CMainFrame* GetMainWindow();
void SetMainWindow(CMainFrame* frame); // not owned

// The title of the main window as it is shown (empty without a main window). The application
// installs the source once it has a main window; null removes it.
QString MainWindowTitle();
void SetMainWindowTitleSource(std::function<QString()> source);

// The profile name under the settings key: the application's title.
inline constexpr char kProfileName[] = "Hosmera";
// The look in force (the one visual style), written at shut-down.
constexpr int kApplicationLook = 32828;

// The application's name as messages show it: "Hosmera" until start-up replaces it by the
// machine's display name.
QString ApplicationName();
void SetApplicationName(const QString& name);

// The program's message boxes: one without a caption of its own is captioned with the
// application's name (the machine's name once start-up has chosen it), as the framework's are.
class CAppNameCaptions : public IMessageBoxService
{
public:
    explicit CAppNameCaptions(IMessageBoxService& shown) : m_shown(shown) {}
    int Show(const QString& text, const QString& caption, UINT flags) override;

private:
    IMessageBoxService& m_shown;
};

// The file name (relative to the program folder) of the chosen machine-definition file; empty
// until start-up has chosen a machine.
QString MachineConfigName();
void SetMachineConfigName(const QString& name);

// The columns of the control strip the drawing tools work on: the current machine's last
// control column + 1 (7 until a machine is built).
int ControlStripColumns();
void SetControlStripColumns(int columns);

// The chain-template folders, in the order they are offered.
const QStringList& TemplateDirs();
void SetTemplateDirs(const QStringList& dirs);

// The temporary-copy settings of manufactory.ini as start-up read them.
struct AutoSaveSettings
{
    int interval = 0;   // [TMP] timegap, milliseconds, 0 = off
    QString fileName;   // [TMP] filename; empty: none kept
    QString createTime; // [TMP] createTime, read only when that file exists
};
const AutoSaveSettings& CurrentAutoSave();
void SetCurrentAutoSave(const AutoSaveSettings& settings);

// Puts every value above back to its state before start-up (the machine destroyed, no settings,
// no list, no window), for a new start in the same process.
void ResetAppContext();
