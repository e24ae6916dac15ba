/*
 * Takes the program from its stored settings to a current machine, and writes the kept values back
 * at the end. Settings, language texts and the machine definition are loaded by separate steps,
 * which mostly hand on their results through application-wide state (current string table, machine
 * definition, machine, auto-save settings) instead of returning them. CreateCurrentMachine builds
 * from whatever definition is current, so ReadChosenMachineDefinition has to succeed first.
 * WriteExitSettings reads the same shared state, so it must run while that state and the tool
 * settings still exist.
 */
#include "shell/Startup.h"

#include "common/InstallPaths.h"
#include "common/ManufactoryIni.h"
#include "common/StringTable.h"
#include "machines/ClientNames.h"
#include "machines/Machine.h"
#include "machines/MachineFiles.h"
#include "platform/MessageBox.h"
#include "platform/PrivateProfile.h"
#include "platform/ProgramFolder.h"
#include "platform/SettingsStore.h"
#include "shell/AppContext.h"
#include "shell/Folders.h"
#include "shell/Languages.h"
#include "shell/RecentFileList.h"
#include "shell/TempCopies.h"
#include "tools/ToolSettings.h"

#include <QDir>
#include <QFileInfo>

namespace {

const QString kTmp = QStringLiteral("TMP");

QString Settings() { return QString::fromLatin1(kSettingsSection); }

} // namespace

std::unique_ptr<CSettingsStore> OpenAppSettings()
{
    // The client's folder is part of the location, so builds whose client folders differ keep
    // their settings apart under the same company key.
    return std::make_unique<CSettingsStore>(QString::fromLatin1(kCompanyKey),
                                            GetClientFolder(kBuildClientIndex) + u'/' + QString::fromLatin1(kProfileName));
}

std::unique_ptr<VIRecentFileList> LoadRecentFileList(const CSettingsStore& settings, int* previewPages)
{
    auto list = std::make_unique<VIRecentFileList>(QStringLiteral("Recent File List"), QStringLiteral("File%d"), 10, 30);
    list->ReadList(settings);
    const int pages = settings.GetInt(Settings(), QStringLiteral("PreviewPages"), 0);
    // The caller may pass no pointer; the list is read either way, and an absent entry gives 0
    // pages.
    if (previewPages) *previewPages = pages;
    return list;
}

bool LoadAppLanguageTable()
{
    if (LoadLanguageTable(CurrentLanguage())) return true;
    // No table of that language: the program's own texts.
    LoadBuiltInStringTable(CurrentStringTable());
    // False still leaves usable texts in the current table, so a caller can go on after it.
    return false;
}

void ShowStartupError(const QString& text) { HosMessageBox(text, ApplicationName(), MB_OK | MB_ICONERROR); }

bool WarnOfUnusableSettings(const CSettingsStore& settings)
{
    const QString message = settings.UnusableMessage();
    // The message is tested first, so a store with nothing to report does not use up its claim.
    // When the claim is refused, no box is shown and the result is false.
    if (message.isEmpty() || !settings.ClaimReport()) return false;
    HosMessageBox(message, ApplicationName(), MB_OK | MB_ICONWARNING);
    return true;
}

void TellSettingsNotKept(bool tell)
{
    if (!tell) {
        // The reporter goes before the record of told files is cleared, so clearing it cannot lead
        // to a repeated box during shut-down.
        CSettingsStore::SetReporter(nullptr);
        CSettingsStore::ForgetReports();
        return;
    }
    // The lambda asks for the application's name when a message comes, so a box shown after a
    // machine has been chosen carries that machine's name.
    CSettingsStore::SetReporter([](const QString& message) { HosMessageBox(message, ApplicationName(), MB_OK | MB_ICONWARNING); });
}

QString StartupStepFailedText(const QString& step)
{
    // A plain replace leaves a translated text without "%1" as it is and does not expand markers
    // inside the step's own name.
    return LoadResString(IDS_STARTUP_STEP_FAILED, QStringLiteral("Hosmera cannot start: %1.\nThe program will end."))
        .replace(QStringLiteral("%1"), step);
}

bool ReadChosenMachineDefinition(const QString& configName)
{
    const QString path = GetMachineConfigPath(configName);
    const QString shown = QDir::toNativeSeparators(path.isEmpty() ? configName : path);
    // Starting from Missing sends an empty path, for which nothing is read, into the general
    // failure branch below.
    MachineDefinitionStatus status = MachineDefinitionStatus::Missing;
    QString detail;
    const MachineDefinition definition =
        path.isEmpty() ? MachineDefinition() : ReadMachineDefinition(path, &status, &detail);
    // Tested before the general failure because its message names the type. Both values go in
    // through one arg call, so a "%2" inside the file's path is not taken for a marker.
    if (status == MachineDefinitionStatus::UnknownType) {
        // The type as the file writes it: a number past the byte range is not shown as its low byte.
        ShowStartupError(LoadResString(IDS_MACHINE_TYPE_UNKNOWN,
                                       QStringLiteral("The machine-definition file %1 names the machine type %2, "
                                                      "which this program does not know.\nThe program will end."))
                             .arg(shown, detail.isEmpty() ? QString::number(definition.flag) : detail));
        return false;
    }
    if (status != MachineDefinitionStatus::Ok) {
        // A name that gives no file in the program folder (a whole path, a step up) is not looked for.
        const QString reason = path.isEmpty() && !configName.trimmed().isEmpty() ? MachineFileNameReason(configName)
                                                                                 : MachineDefinitionReason(status, path);
        ShowStartupError(LoadResString(IDS_MACHINE_FILE_UNREADABLE,
                                       QStringLiteral("The machine-definition file %1 cannot be used: %2.\n"
                                                      "The program will end."))
                             .arg(shown, reason));
        return false;
    }
    // This function sets application state from here on, after both failure exits; a refused file
    // therefore leaves the former name and definition in place.
    SetMachineConfigName(configName);
    SetCurrentMachineDefinition(definition);
    // Asked after the name and definition are set, since the call takes neither as an argument. An
    // empty display name keeps the present application name.
    if (const QString name = MachineDisplayName(); !name.isEmpty()) SetApplicationName(name);
    return true;
}

CMachine* CreateCurrentMachine()
{
    // Clearing first ends the old machine before the new one is built, so the two do not exist
    // side by side.
    SetCurrentMachine(nullptr);
    SetCurrentMachine(CreateMachineFromDefinition(CurrentMachineDefinition()));
    if (CMachine* machine = CurrentMachine()) {
        // The member is a zero-based index and the strip wants a count: a last column of 7 gives 8
        // columns.
        SetControlStripColumns(machine->m_nLastControlColumn + 1);
        return machine;
    }
    return nullptr;
}

void ReadAutoSaveSettings(const QString& manufactoryIni)
{
    AutoSaveSettings settings;
    // manufactory.ini is outside input: a gap below a minute counts as a minute, 0 stays off.
    settings.interval = TempCopyPeriod(GetPrivateProfileInt(kTmp, QStringLiteral("timegap"), 0, manufactoryIni));
    settings.fileName = ReadAutoSaveFileName(manufactoryIni);
    if (!settings.fileName.isEmpty()) {
        const QString copy = ResolveInstallFile(settings.fileName);
        // A creation time without its file would describe nothing, so it is read only when the
        // named copy still exists.
        if (!copy.isEmpty() && QFileInfo(copy).isFile()) settings.createTime = ReadAutoSaveCreateTime(manufactoryIni);
    }
    SetCurrentAutoSave(settings);
}

void WriteExitSettings(CSettingsStore& settings, const QString& manufactoryIni, const VIRecentFileList* recentFiles)
{
    // The language is stored as its enumerator's number; renumbering the enumeration would change
    // the meaning of settings already saved.
    settings.SetValue(Settings(), QStringLiteral("Language"), static_cast<int>(CurrentLanguage()));
    settings.SetValue(Settings(), QStringLiteral("ApplicationLook"), kApplicationLook);
    settings.SetValue(Settings(), QStringLiteral("UsbBackupDir"), g_pToolSettings->m_strBackupDir);
    SaveTemplateDirs(settings, TemplateDirs());
    settings.SetValue(Settings(), QStringLiteral("InstallDir"), GetProgramFolder());
    settings.SetValue(Settings(), QStringLiteral("InstallName"), GetProgramFileName());
    if (recentFiles) recentFiles->WriteList(settings);
    // Synced before the early return below, so the settings are stored even where there is no ini
    // file.
    settings.Sync();

    // An installation without manufactory.ini gets none from shutting down.
    if (manufactoryIni.isEmpty() || !QFileInfo(manufactoryIni).isFile()) return;
    WriteAutoSaveInterval(manufactoryIni, CurrentAutoSave().interval);
    // The old key is removed first, so an empty current name leaves no earlier name behind.
    DeletePrivateProfileKey(kTmp, QStringLiteral("filename"), manufactoryIni);
    if (!CurrentAutoSave().fileName.isEmpty())
        WritePrivateProfileString(kTmp, QStringLiteral("filename"), CurrentAutoSave().fileName, manufactoryIni);
}
