/*
 * Works out the one folder the process reads its settings from and writes them to, and remembers
 * it. DefaultProgramFolderSources collects the candidates from the environment and the system, and
 * ResolveProgramFolder chooses using only the struct it is given, so it can also be run with other
 * sources. Only the per-user choice changes the disk, through Seed and CopyMissing. ProgramFolder
 * and SetProgramFolder share a cached string under a mutex, where an empty string means "not
 * resolved yet".
 */
#include "platform/ProgramFolder.h"

#include "platform/SafeFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QStandardPaths>

namespace {

const QString kManufactoryIni = QStringLiteral("manufactory.ini");

QString WithSlash(const QString& folder)
{
    // Empty must stay empty: adding a slash would turn "no folder" into the root folder "/".
    if (folder.isEmpty() || folder.endsWith(u'/')) return folder;
    return folder + u'/';
}

bool IsWritableFolder(const QString& folder)
{
    const QFileInfo info(folder);
    return info.isDir() && info.isWritable();
}

// Copies what target lacks of source, recursively; symbolic links are left out. manufactory.ini
// of the top folder is copied last by the caller.
bool CopyMissing(const QString& source, const QString& target, bool top, QString* error)
{
    QDir src(source);
    const QFileInfoList entries =
        src.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System, QDir::Name);
    for (const QFileInfo& entry : entries) {
        if (entry.isSymLink()) continue;
        // Only the top level skips it; a manufactory.ini in a subfolder is copied like any other
        // file.
        if (top && entry.fileName() == kManufactoryIni) continue;
        const QString to = QDir(target).filePath(entry.fileName());
        if (entry.isDir()) {
            if (!QDir().mkpath(to)) {
                *error = QStringLiteral("Cannot create the folder %1.").arg(to);
                return false;
            }
            // The first failure ends the whole copy but removes nothing; a later run keeps what is
            // there and adds the rest.
            if (!CopyMissing(entry.filePath(), to, false, error)) return false;
        } else if (entry.isFile()) {
            if (QFileInfo::exists(to)) continue;
            // A finished copy or none: an interrupted start never leaves a cut-off file behind.
            if (!safefile::CopyFile(entry.filePath(), to)) {
                *error = QStringLiteral("Cannot copy %1 to %2.").arg(entry.filePath(), to);
                return false;
            }
            // The copy must be the user's to change, whatever the installation's modes are.
            QFile::setPermissions(to, QFile::permissions(to) | QFile::ReadOwner | QFile::WriteOwner);
        }
    }
    return true;
}

bool Seed(const QString& installation, const QString& target, QString* error)
{
    if (installation.isEmpty() || !QFileInfo(installation).isDir()) {
        *error = QStringLiteral("The installation folder %1 does not exist.").arg(installation);
        return false;
    }
    if (!CopyMissing(installation, target, true, error)) return false;
    const QString ini = QDir(installation).filePath(kManufactoryIni);
    const QString to = QDir(target).filePath(kManufactoryIni);
    const QFileInfo iniInfo(ini);
    // The copied ini marks the seeding as complete, since ResolveProgramFolder seeds only while it
    // is missing. An installation without one still counts as success, but is gone through again
    // at the next resolve.
    if (iniInfo.isFile() && !iniInfo.isSymLink() && !QFileInfo::exists(to)) {
        if (!safefile::CopyFile(ini, to)) {
            *error = QStringLiteral("Cannot copy %1 to %2.").arg(ini, to);
            return false;
        }
        QFile::setPermissions(to, QFile::permissions(to) | QFile::ReadOwner | QFile::WriteOwner);
    }
    return true;
}

QMutex g_mutex;
QString g_programFolder;

} // namespace

ProgramFolderSources DefaultProgramFolderSources(const QString& programName, const QString& installationDir)
{
    ProgramFolderSources sources;
    sources.overrideDir = qEnvironmentVariable(kProgramFolderEnv);
    // Needs an existing QCoreApplication; without one Qt returns an empty path, and the checks for
    // an empty executableDir take over.
    sources.executableDir = QCoreApplication::applicationDirPath();
    const QString dataRoot = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (!dataRoot.isEmpty()) sources.userDataDir = QDir(dataRoot).filePath(programName);
    sources.installationDir = installationDir;
    if (sources.installationDir.isEmpty()) {
        const QString relative = programName.toLower() + QStringLiteral("/installation");
        // For example, "Hosmera" run from /usr/bin gives /usr/bin/../share/hosmera/installation,
        // cleaned below to /usr/share/hosmera/installation.
        const QString beside = QDir(sources.executableDir).filePath(QStringLiteral("../share/") + relative);
        if (!sources.executableDir.isEmpty() && QFileInfo(beside).isDir())
            sources.installationDir = QDir::cleanPath(beside);
        else
            sources.installationDir =
                QStandardPaths::locate(QStandardPaths::GenericDataLocation, relative, QStandardPaths::LocateDirectory);
    }
    return sources;
}

ProgramFolderResolution ResolveProgramFolder(const ProgramFolderSources& sources)
{
    ProgramFolderResolution result;
    if (!sources.overrideDir.isEmpty()) {
        result.kind = ProgramFolderKind::Override;
        // A relative override is taken from the current folder. It is neither created nor checked
        // for existence.
        result.folder = WithSlash(QDir::cleanPath(QDir(sources.overrideDir).absolutePath()));
        return result;
    }
    if (!sources.executableDir.isEmpty()) {
        const QFileInfo ini(QDir(sources.executableDir).filePath(kManufactoryIni));
        // A writable ini alone is not enough: safefile replaces a file through a temporary beside
        // it, which needs a writable folder.
        if (ini.isFile() && ini.isWritable() && IsWritableFolder(sources.executableDir)) {
            result.kind = ProgramFolderKind::Executable;
            result.folder = WithSlash(QDir::cleanPath(QDir(sources.executableDir).absolutePath()));
            return result;
        }
    }
    result.kind = ProgramFolderKind::UserData;
    if (sources.userDataDir.isEmpty()) {
        result.error = QStringLiteral("There is no per-user data folder.");
        return result;
    }
    const QString user = QDir::cleanPath(QDir(sources.userDataDir).absolutePath());
    if (!QDir().mkpath(user)) {
        result.error = QStringLiteral("Cannot create the folder %1.").arg(user);
        return result;
    }
    // Set before seeding, so a failed seed still yields a usable folder, with error telling what
    // went wrong. When the ini is already there, seeded stays false and error stays empty.
    result.folder = WithSlash(user);
    if (!QFileInfo::exists(QDir(user).filePath(kManufactoryIni))) {
        result.seeded = Seed(sources.installationDir, user, &result.error);
    }
    return result;
}

QString ProgramFolder()
{
    // Held through the whole resolve, so a second thread waits instead of seeding at the same
    // time. The mutex is not recursive: nothing called while resolving may call ProgramFolder.
    QMutexLocker lock(&g_mutex);
    // A resolve that finds no folder leaves the string empty, so the next call tries again.
    if (g_programFolder.isEmpty())
        g_programFolder = ResolveProgramFolder(DefaultProgramFolderSources(QStringLiteral("Hosmera"))).folder;
    return g_programFolder;
}

void SetProgramFolder(const QString& folder)
{
    QMutexLocker lock(&g_mutex);
    // Stored without being made absolute or checked.
    g_programFolder = WithSlash(folder);
}
