/*
 * Derives the program's folders and files from the path of a module, and creates folders.
 * ModuleFilePath is the base: the folder and title functions split its result, and the language
 * and pattern folders are appended to the module's folder. A module path that cannot be used
 * throws, while AddBackslash and CreateFolderPath report failures through the last error.
 */
#include "common/PathHelpers.h"

#include "common/StringTable.h"
#include "platform/LastError.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <filesystem>
#include <stdexcept>
#include <system_error>

namespace {

// The module's full file path, checked against the path limit.
QString ModuleFilePath(const QString& moduleFile)
{
    QString path = moduleFile;
    if (path.isEmpty()) {
        // applicationFilePath needs an application object; before one exists, the /proc link names
        // the running executable.
        if (QCoreApplication::instance()) path = QCoreApplication::applicationFilePath();
        if (path.isEmpty()) path = QFile::symLinkTarget(QStringLiteral("/proc/self/exe"));
    }
    if (path.isEmpty()) throw std::invalid_argument("module path not available");
    // Made absolute before the length test, so a short relative name can still fail when its full
    // path has 260 characters or more.
    path = QFileInfo(path).absoluteFilePath();
    if (path.size() >= kMaxPathChars) throw std::invalid_argument("module path too long");
    return path;
}

DWORD ErrorFromErrno(int e)
{
    switch (e) {
    case EACCES:
    case EPERM:
    case EROFS: return ERROR_ACCESS_DENIED;
    case ENOENT:
    case ENOTDIR: return ERROR_PATH_NOT_FOUND;
    case EEXIST: return ERROR_ALREADY_EXISTS;
    case ENAMETOOLONG: return ERROR_FILENAME_EXCED_RANGE;
    case ENOSPC: return ERROR_WRITE_FAULT;
    case EINVAL: return ERROR_BAD_PATHNAME;
    default: return ERROR_INVALID_PARAMETER;
    }
}

} // namespace

QString AddBackslash(const QString& path)
{
    if (path.isEmpty()) return path;
    const QString result = path.endsWith(QLatin1Char('/')) ? path : path + QLatin1Char('/');
    if (result.size() >= kMaxPathChars) {
        SetLastError(ERROR_FILENAME_EXCED_RANGE);
        return {};
    }
    return result;
}

QString GetModuleFolder(const QString& moduleFile)
{
    const QFileInfo info(ModuleFilePath(moduleFile));
    QString folder = info.absolutePath();
    // The root folder already comes as "/", and a second slash must not be added.
    if (!folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
    return folder;
}

QString GetModuleFileTitle(const QString& moduleFile)
{
    return QFileInfo(ModuleFilePath(moduleFile)).fileName();
}

QString GetLanguageFolder(const QString& moduleFile)
{
    return GetModuleFolder(moduleFile) + QStringLiteral("Language/");
}

QString GetLanguageDllPath(LCID lcid, const QString& moduleFile, const QString& program)
{
    const QString name = program.isEmpty() ? QCoreApplication::applicationName() : program;
    return CStringTable::TablePath(GetLanguageFolder(moduleFile), name, GetLanguageAbbrev(lcid));
}

QString GetPatternFolder(const QString& moduleFile)
{
    const QString folder = GetModuleFolder(moduleFile);
    if (folder.isEmpty()) return {};
    return folder + QStringLiteral("pattern/");
}

BOOL CreateFolderPath(const QString& path)
{
    if (path.isEmpty()) {
        SetLastError(ERROR_BAD_PATHNAME);
        return FALSE;
    }
    if (path.size() >= kMaxPathChars) {
        SetLastError(ERROR_FILENAME_EXCED_RANGE);
        return FALSE;
    }
    const QFileInfo info(path);
    if (info.isDir()) return TRUE;
    if (info.exists()) {
        SetLastError(ERROR_ALREADY_EXISTS); // a file is in the way
        return FALSE;
    }

    std::error_code ec;
    // encodeName gives the bytes the file system uses for the name. With the error code argument,
    // file system errors are returned and not thrown.
    std::filesystem::create_directories(std::filesystem::path(QFile::encodeName(path).toStdString()), ec);
    if (ec) {
        SetLastError(ErrorFromErrno(ec.value()));
        return FALSE;
    }
    // Asks with a new QFileInfo, because info may still hold what it read before the folder was
    // made.
    return QFileInfo(path).isDir() ? TRUE : FALSE;
}
