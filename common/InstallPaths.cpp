/*
 * Builds the paths of installation files by joining names to the program folder. Configurable
 * names pass through ResolveInstallFile, while fixed names are appended directly; only
 * LoadValveNames looks whether its file exists.
 */
#include "common/InstallPaths.h"

#include "common/ManufactoryIni.h"

#include <QDir>
#include <QFileInfo>

namespace {

// An empty folder stays empty, so the joined path is relative and does not start at the root.
QString WithSlash(const QString& folder)
{
    if (folder.isEmpty() || folder.endsWith(u'/')) return folder;
    return folder + u'/';
}

} // namespace

QString ResolveInstallFile(const QString& relative, const QString& programFolder)
{
    QString name = relative;
    // Separators are changed first, so that the checks below also catch names written with '\'.
    name.replace(u'\\', u'/');
    if (name.isEmpty() || name.startsWith(u'/') || QDir::isAbsolutePath(name)) return {};
    QStringList parts;
    // Empty and "." parts fall away, so "sub\.\x.ini" gives "sub/x.ini". A ".." is refused even
    // where the path would stay inside, as in "a/../b".
    for (const QString& part : name.split(u'/', Qt::SkipEmptyParts)) {
        if (part == QStringLiteral("..")) return {};
        if (part == QStringLiteral(".")) continue;
        parts.append(part);
    }
    if (parts.isEmpty()) return {};
    return WithSlash(programFolder) + parts.join(u'/');
}

QString GetManufactoryIniPath(const QString& programFolder)
{
    return WithSlash(programFolder) + QStringLiteral("manufactory.ini");
}

QString GetMachineConfigPath(const QString& configName, const QString& programFolder)
{
    return ResolveInstallFile(configName, programFolder);
}

QString GetProgramPatternFolder(const QString& programFolder)
{
    return WithSlash(programFolder) + QStringLiteral("pattern/");
}

QString GetFaqFilePath(const QString& programFolder)
{
    return WithSlash(programFolder) + QStringLiteral("faq.txt");
}

QString GetContactIniPath(const QString& programFolder)
{
    const QString ini = GetManufactoryIniPath(programFolder);
    const QString folder = ReadContactFolder(ini);
    QString relative = folder.isEmpty() ? QString() : folder + u'/';
    relative += ReadContactFile(ini) + QStringLiteral(".ini");
    return ResolveInstallFile(relative, programFolder);
}

QString GetValveNamesIniPath(const QString& languageAbbrev, const QString& programFolder)
{
    const QString ini = GetManufactoryIniPath(programFolder);
    const QString folder = ReadValveFolder(ini);
    QString relative = folder.isEmpty() ? QString() : folder + u'/';
    // The abbreviation follows the file name without a separator: "valve" and "CHS" give
    // "valveCHS.ini".
    relative += ReadValveFile(ini) + languageAbbrev + QStringLiteral(".ini");
    return ResolveInstallFile(relative, programFolder);
}

int LoadValveNames(QStringList& list, const QString& languageAbbrev, const QString& programFolder)
{
    const QString ini = GetManufactoryIniPath(programFolder);
    // A count of -5 becomes 0 and 200 becomes 127.
    const int count = qBound(0, ReadValveCount(ini), kMaxValveNames);
    list.clear();
    // The empty names go in before the ini is looked for, so a missing file or section still
    // leaves count entries.
    for (int i = 0; i < count; ++i) list.append(QString());
    if (count == 0) return 0;

    const QString valveIni = GetValveNamesIniPath(languageAbbrev, programFolder);
    const QString section = ReadSelectedValveFile(ini);
    if (!valveIni.isEmpty() && QFileInfo(valveIni).isFile() && !section.isEmpty())
        ReadIniNumberedList(&list, valveIni, section, count);
    return static_cast<int>(list.size());
}
