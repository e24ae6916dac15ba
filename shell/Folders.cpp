/*
 * Finds the folders the program works with, for backups, chain templates and patterns, and opens
 * folders and the version notes through the desktop. A folder stored in the settings wins while it
 * still exists; otherwise a default is built from the backup drive and the machine's client. The
 * backup functions build on GetBackupDir and mirror its result into the global tool settings,
 * which must exist before EnsureBackupDir or ResetBackupDir runs. Changes go to the settings store
 * in memory, and only ResetBackupFolder asks it to write its file.
 */
#include "shell/Folders.h"

#include "common/DriveHelpers.h"
#include "common/InstallPaths.h"
#include "common/PathHelpers.h"
#include "common/StringTable.h"
#include "common/TextHelpers.h"
#include "machines/ClientNames.h"
#include "machines/Machine.h"
#include "machines/MachineFiles.h"
#include "patterndata/FileTypes.h"
#include "platform/MessageBox.h"
#include "platform/ProgramFolder.h"
#include "platform/SettingsStore.h"
#include "shell/AppContext.h"
#include "shell/FrameStrings.h"
#include "tools/ToolSettings.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace {

const QString kUsbBackupDir = QStringLiteral("UsbBackupDir");

QString WithSlash(const QString& path)
{
    // An empty path stays empty: a slash added to it would name the root of the file system.
    if (path.isEmpty() || path.endsWith(u'/')) return path;
    return path + u'/';
}

bool IsFolder(const QString& path) { return !path.isEmpty() && QFileInfo(path).isDir(); }

// A folder on a network file system (or named the network way) is never created here.
bool IsNetworkPath(const QString& path)
{
    if (path.startsWith(QStringLiteral("//"))) return true;
    const QString root = GetDriveRoot(QFileInfo(path).absoluteFilePath());
    return !root.isEmpty() && GetDriveType(root) == DRIVE_REMOTE;
}

QString TemplateKey(int n) { return QStringLiteral("%1.%2").arg(QStringLiteral("tpl")).arg(n); }

} // namespace

QString GetProgramFolder() { return ProgramFolder(); }

QString GetProgramFileName() { return QFileInfo(QCoreApplication::applicationFilePath()).fileName(); }

QString GetPatternFolder() { return GetProgramPatternFolder(ProgramFolder()); }

// Without a machine that has a client, a temporary machine of type 5 is built just to read its
// client's id, and is destroyed on return.
int GetCurrentClientId()
{
    if (const CMachine* machine = CurrentMachine(); machine && machine->GetClient())
        return machine->GetClient()->m_nId;
    const std::unique_ptr<CMachine> fallback = CreateMachine(5);
    if (fallback && fallback->GetClient()) return fallback->GetClient()->m_nId;
    return kUnknownClientIndex;
}

QString GetBackupDir(const CSettingsStore& settings)
{
    QString dir = settings.GetString(QString::fromLatin1(kSettingsSection), kUsbBackupDir);
    // A stored folder that has gone, such as one on an unplugged drive, is passed over but not
    // erased, so it counts again once it is back. The default is returned without a check that it
    // exists.
    if (!IsFolder(dir)) {
        const CMachine* machine = CurrentMachine();
        if (machine && machine->GetClient())
            dir = GetUsbBackupFolder(machine->GetClient(), GetBackupDrive());
        else
            dir = GetBackupDrive() + QStringLiteral("Velta/USB Backup/");
    }
    return WithSlash(dir);
}

bool EnsureBackupDir(CSettingsStore& settings)
{
    const QString dir = GetBackupDir(settings);
    // Set before the checks, so the tool settings name the folder even when it cannot be created.
    g_pToolSettings->m_strBackupDir = dir;
    // True for a network path does not mean that the folder is there, only that it is not to be
    // created; callers that need it must test it themselves.
    if (IsFolder(dir) || IsNetworkPath(dir)) return true;
    if (!CreateFolderPath(dir)) return false;
    settings.SetValue(QString::fromLatin1(kSettingsSection), kUsbBackupDir, dir);
    return true;
}

// A choice that is no existing folder changes nothing. Otherwise the path is stored as given, and
// the tool settings get it back through GetBackupDir, with its closing slash.
bool ResetBackupDir(CSettingsStore& settings, const QString& chosen)
{
    if (!IsFolder(chosen)) return false;
    settings.SetValue(QString::fromLatin1(kSettingsSection), kUsbBackupDir, chosen);
    g_pToolSettings->m_strBackupDir = GetBackupDir(settings);
    return true;
}

bool OpenBackupFolder(CSettingsStore& settings, const std::function<void()>& chooseFolder,
                      const std::function<bool(const QString& folder)>& openFolder)
{
    if (!EnsureBackupDir(settings) && chooseFolder) chooseFolder();
    // Read again because chooseFolder may have stored another folder, and tested again because
    // EnsureBackupDir also accepts a network folder that is absent.
    const QString dir = GetBackupDir(settings);
    if (!IsFolder(dir) || !openFolder) return false;
    return openFolder(dir);
}

BackupFolderReset ResetBackupFolder(CSettingsStore& settings, const QString& chosen)
{
    if (chosen.isEmpty()) return BackupFolderReset::Cancelled;
    if (!ResetBackupDir(settings, chosen)) return BackupFolderReset::NotAFolder;
    settings.Sync();
    return BackupFolderReset::Stored;
}

bool OpenFolderInFileManager(const QString& folder)
{
    // Handed over as a URL, never through a command line.
    return !folder.isEmpty() && QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
}

// Builds root/name/date/ without creating it. PAT, COL and CAM files go under the machine's name
// in the given language, other known types under their extension; an unknown type or an unreadable
// name passes an empty name to MakeMachineFolderName. The three texts are filled in by one arg
// call, so a "%1" inside the root is not taken for a place to fill.
QString GetBackupFolder(const QString& root, LCID language, int fileType, const QDate& date)
{
    QString name;
    if (fileType == kFileTypePAT || fileType == kFileTypeCOL || fileType == kFileTypeCAM) {
        const QString config = GetMachineConfigPath(MachineConfigName());
        QStringList names;
        if (!MachineConfigName().isEmpty() && !config.isEmpty())
            GetMachineNameList({config}, &names, static_cast<WORD>(language));
        name = names.value(0);
    } else if (fileType >= 0 && fileType < kFileTypeCount) {
        name = QString::fromLatin1(FileTypeExtensions[fileType]);
    }
    // The name comes from a machine file: it must stay one folder below the root.
    return QStringLiteral("%1%2/%3/").arg(WithSlash(root), MakeMachineFolderName(name), FormatDateStamp(date));
}

QString GetBackupFolder(const QString& root, LCID language, int fileType)
{
    return GetBackupFolder(root, language, fileType, QDate::currentDate());
}

int LoadTemplateDirs(const CSettingsStore& settings, QStringList& dirs)
{
    dirs.clear();
    const QString section = QString::fromLatin1(kTemplateSection);
    // The count is outside input: a damaged value must not make us read without end.
    const int count = qBound(0, settings.GetInt(section, QStringLiteral("tpl.count"), 0), kMaxTemplateDirs);
    // The default folder stands in only for a count of 0. A positive count whose entries are all
    // empty leaves the list empty and returns 0, which GetTemplateDir handles with its own last
    // default.
    if (count != 0) {
        for (int n = 1; n <= count; ++n) {
            const QString dir = settings.GetString(section, TemplateKey(n));
            if (!dir.isEmpty()) dirs.append(dir);
        }
    } else {
        dirs.append(GetBackupDrive() + GetClientFolder(GetCurrentClientId()) + QStringLiteral("/Template/"));
    }
    return static_cast<int>(dirs.size());
}

// Entries are numbered from 1, as LoadTemplateDirs reads them. A shorter list leaves the old
// higher entries in place, but the count hides them: after saving two folders, tpl.3 is no longer
// read. Saving an empty list brings the default folder back at the next load.
void SaveTemplateDirs(CSettingsStore& settings, const QStringList& dirs)
{
    const QString section = QString::fromLatin1(kTemplateSection);
    settings.SetValue(section, QStringLiteral("tpl.count"), static_cast<int>(dirs.size()));
    for (qsizetype i = 0; i < dirs.size(); ++i)
        settings.SetValue(section, TemplateKey(static_cast<int>(i) + 1), dirs[i]);
}

QString GetTemplateDir(const CSettingsStore& settings)
{
    const QString last = settings.GetString(QString::fromLatin1(kTemplateSection), QStringLiteral("tpl.last"));
    // The last used folder counts only while it exists; the first of the list is returned
    // unchecked.
    if (IsFolder(last)) return last;
    QStringList dirs;
    if (LoadTemplateDirs(settings, dirs) > 0) return dirs.first();
    return GetBackupDrive() + QStringLiteral("Velta/Template/");
}

int LoadValveNames(QStringList& list) { return LoadValveNames(list, GetLanguageAbbrev(CurrentLanguage())); }

// True means that the desktop accepted the file. A missing file and a failed start each tell the
// user, while an empty path returns false without a message.
bool OpenFaqFile()
{
    const QString path = GetFaqFilePath();
    if (path.isEmpty()) return false;
    if (!QFileInfo(path).isFile()) {
        HosMessageBox(LoadResString(IDS_ABOUT_FAQ_MISSING, QStringLiteral("The version notes file %1 is missing from the program folder."))
                          .arg(QDir::toNativeSeparators(path)),
                      QString(), MB_OK | MB_ICONINFORMATION);
        return false;
    }
    // Handed over as a URL, never through a command line.
    if (QDesktopServices::openUrl(QUrl::fromLocalFile(path)))
        return true;
    HosMessageBox(LoadResString(IDS_ABOUT_FAQ_NOT_OPENED, QStringLiteral("The version notes file %1 could not be opened: no program to show it could start."))
                      .arg(QDir::toNativeSeparators(path)),
                  QString(), MB_OK | MB_ICONINFORMATION);
    return false;
}
