// The process-wide state of the pattern editor that start-up fills and the main frame, the
// document and the tools read: the current machine and its definition, the interface language,
// the current pattern file type, the user's settings and the recent-file list.
#pragma once

#include "common/LanguageCodes.h"
#include "machines/Machine.h"
#include "machines/MachineDefinition.h"
#include "platform/WinTypes.h"

#include <QString>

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
