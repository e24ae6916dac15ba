// The steps of the pattern editor's start-up and shut-down that need no window: the settings
// store, the recent-file list, the language's string table, the chosen machine's definition and
// the current machine, the temporary-copy settings, and the values written back at the end.
// Each step that can fail tells the user why, naming the file or the step.
#pragma once

#include "platform/WinTypes.h"

#include <QString>

#include <memory>

class CMachine;
class CSettingsStore;
class VIRecentFileList;

// String ids of the start-up messages.
constexpr UINT IDS_CANNOT_OPEN_FILE = 20701;        // "%1" the file, "%2" the reason
constexpr UINT IDS_MACHINE_FILE_UNREADABLE = 20702; // "%1" the file, "%2" what is wrong
constexpr UINT IDS_MACHINE_TYPE_UNKNOWN = 20703;    // "%1" the file, "%2" the type index
constexpr UINT IDS_STARTUP_STEP_FAILED = 20704;     // "%1" the step
constexpr UINT IDS_STEP_MAIN_WINDOW = 20705;
constexpr UINT IDS_STEP_PROGRAM_FOLDER = 20706;
constexpr UINT IDS_BACKUP_FOLDER_TITLE = 802;       // the backup folder browser's title

// The name of the lock the editor holds while it runs.
inline constexpr char kInstanceLockName[] = "Global\\{223A8350-7EFB-4b43-B9A1-F7B6E5F0A2DE}";

// The user's settings: the key of the company and the build's client, then the profile name.
std::unique_ptr<CSettingsStore> OpenAppSettings();

// Creates the recent-file list (section "Recent File List", entries "File1".."File10", 30
// characters shown) and reads it; previewPages (when given) takes "PreviewPages" of "Settings".
std::unique_ptr<VIRecentFileList> LoadRecentFileList(const CSettingsStore& settings, int* previewPages = nullptr);

// Loads the string table of the current language; when its file is missing or unreadable the
// program's own (Chinese) texts are used. True when the language's own texts were loaded (for
// Chinese, from its file or the program's own).
bool LoadAppLanguageTable();

// Shows a start-up failure: the text in an error box captioned with the application's name.
void ShowStartupError(const QString& text);
// When the settings file cannot be used, says which file and why in a warning box captioned with
// the application's name; the run goes on with the defaults. True when it was said.
bool WarnOfUnusableSettings(const CSettingsStore& settings);
// While on, a settings store that cannot write its file says so (once per file) in a warning box
// captioned with the application's name. Turned off at the end of a run, which forgets what
// was told.
void TellSettingsNotKept(bool tell);
// The message of a failed start-up step ("%1" of IDS_STARTUP_STEP_FAILED).
QString StartupStepFailedText(const QString& step);

// Reads the chosen machine's definition (program folder + configName) into the application.
// A file that is missing, unreadable or broken is not taken for a machine: the user is told
// which file and what is wrong, and the result is false. On success the application's name
// becomes the machine's display name.
bool ReadChosenMachineDefinition(const QString& configName);

// Destroys the current machine and builds a new one from the definition; when one is made its
// control strip width becomes the tools' strip width. NULL when the type index names no
// machine (or memory runs out).
CMachine* CreateCurrentMachine();

// Reads [TMP] timegap, filename and (when that file exists in the program folder) createTime of
// manufactory.ini into the application.
void ReadAutoSaveSettings(const QString& manufactoryIni);

// Writes what the editor keeps between runs: "Language", "ApplicationLook", "UsbBackupDir",
// the template folders, "InstallDir" and "InstallName" into the settings, the recent-file list
// when one is given, and [TMP] timegap and filename into manufactory.ini when it exists.
void WriteExitSettings(CSettingsStore& settings, const QString& manufactoryIni, const VIRecentFileList* recentFiles);
