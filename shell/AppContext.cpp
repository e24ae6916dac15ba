#include "shell/AppContext.h"

namespace {
std::unique_ptr<CMachine> g_machine;
MachineDefinition g_definition;
LCID g_language = 2052;
int g_fileType = 12;
CSettingsStore* g_settings = nullptr;
VIRecentFileList* g_recentFiles = nullptr;
CMainFrame* g_mainFrame = nullptr;
} // namespace

CMachine* CurrentMachine() { return g_machine.get(); }
void SetCurrentMachine(std::unique_ptr<CMachine> machine) { g_machine = std::move(machine); }
int GetCurrentMachineType() { return g_machine ? g_machine->m_nType : -1; }

const MachineDefinition& CurrentMachineDefinition() { return g_definition; }
void SetCurrentMachineDefinition(const MachineDefinition& definition) { g_definition = definition; }

BOOL IsColourViewEnabled(int k)
{
    const BYTE counts[5] = {g_definition.T1C, g_definition.T2C, g_definition.T3C, g_definition.T4C,
                            g_definition.T5C};
    return k >= 0 && k < 5 && counts[k] != 0;
}

LCID CurrentLanguage() { return g_language; }
int CurrentLanguageIndex()
{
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
