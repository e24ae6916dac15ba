/*
 * Answers the launcher's questions in turn: which type the document has, which application
 * Dorvin.ini assigns to its extension, and which executable is registered for that application and
 * maker. Nothing is cached, so each lookup reads its ini file again and sees the current contents.
 * A miss comes back as an empty string, -1 or the unknown type code, and the caller decides what
 * it means.
 */
#include "launcher/LauncherConfig.h"

#include "launcher/LauncherTexts.h"
#include "machines/ClientNames.h"
#include "patterndata/FileTypes.h"
#include "platform/PrivateProfile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace {

// The text after the last '.', the whole text when it has none.
QString AfterLastDot(const QString& text)
{
    const qsizetype dot = text.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? text : text.mid(dot + 1);
}

bool IniExists(const QString& iniPath)
{
    const QFileInfo info(iniPath);
    return !iniPath.isEmpty() && info.exists() && !info.isDir();
}

// Registry values hold full paths; read them with room for any path.
constexpr int kAppPathValueChars = 4097;

} // namespace

int GetLauncherFileType(const QString& documentPath)
{
    // Only a real extension counts: a file named just "PAT" has none. (The shell hands over a
    // full path, which never equals an extension when the name holds no dot.)
    const QString extension = GetDocumentExtension(documentPath).toUpper();
    if (extension.isEmpty())
        return kLauncherFileTypeUnknown;
    // The table index is itself the code, and the caller indexes FileTypeExtensions with it again.
    // The unknown code equals the count, one past the last index searched, so it must be ruled out
    // before such a use.
    for (int code = 0; code < kLauncherFileTypeCount; ++code) {
        if (extension.compare(QLatin1String(FileTypeExtensions[code]), Qt::CaseInsensitive) == 0)
            return code;
    }
    return kLauncherFileTypeUnknown;
}

QString GetDocumentExtension(const QString& documentPath)
{
    // Only the last path component is searched, so "/data/v1.2/PAT" has no extension, while
    // "a.1.PAT" gives "PAT". A name that ends in a dot gives an empty one too.
    const QString name = QFileInfo(documentPath).fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : name.mid(dot + 1);
}

int ReadDesignSystemApps(QStringList& list, const QString& iniPath)
{
    list.clear();
    if (!IniExists(iniPath))
        return 0;
    list = SplitBarSeparatedList(
        GetPrivateProfileString(QStringLiteral("DesignSystem"), QStringLiteral("key"), QString(), iniPath));
    return static_cast<int>(list.size());
}

int ReadAppFileTypes(QStringList& list, const QString& iniPath, const QString& application)
{
    list.clear();
    if (!IniExists(iniPath))
        return 0;
    list = SplitBarSeparatedList(
        GetPrivateProfileString(application, QStringLiteral("FileType"), QString(), iniPath));
    return static_cast<int>(list.size());
}

QString FindAppForExtension(const QString& iniPath, const QString& extension)
{
    // Takes an extension with or without its dot: ".PAT" and "PAT" look for the same entry. An
    // empty one matches nothing, since the lists are split without empty parts.
    const QString wanted = AfterLastDot(extension);
    QStringList apps;
    if (ReadDesignSystemApps(apps, iniPath) == 0)
        return {};
    for (const QString& app : apps) {
        QStringList types;
        ReadAppFileTypes(types, iniPath, app);
        // Letter case counts here, unlike in GetLauncherFileType: a document "a.pat" has a known
        // type, yet finds no application whose list holds only "PAT".
        if (types.contains(wanted, Qt::CaseSensitive))
            return app;
    }
    return {};
}

int ReadAttachMode(const QString& iniPath, const QString& application)
{
    if (!IniExists(iniPath))
        return -1;
    // A missing key gives the same -1 as a missing file; RunDecisionPath turns both into mode 0,
    // the search by maker.
    return GetPrivateProfileInt(application, QStringLiteral("AttachMode"), -1, iniPath);
}

QStringList AppPathsFileCandidates(const QString& executableFolder)
{
    QStringList candidates;
    if (!executableFolder.isEmpty())
        candidates << QDir::cleanPath(QDir(executableFolder).filePath(QStringLiteral(HOS_APP_PATHS_BESIDE_EXE)));
    candidates << QString::fromLatin1(kDefaultAppPathsFile);
    return candidates;
}

QString AppPathsFilePath()
{
    // The override is taken without checking that the file exists, so a wrong path there does not
    // fall back to the candidates.
    const QString overridden = qEnvironmentVariable(kAppPathsFileEnv);
    if (!overridden.isEmpty())
        return overridden;
    for (const QString& candidate : AppPathsFileCandidates(QCoreApplication::applicationDirPath())) {
        if (QFileInfo(candidate).isFile())
            return candidate;
    }
    return QString::fromLatin1(kDefaultAppPathsFile);
}

QString ReadAppPathValue(const QString& keyPath)
{
    QString section = keyPath;
    // FindEditorByApp passes a key path ending in a backslash, while the section is looked up
    // without one: "App Paths\Lomberg\" is read as "App Paths\Lomberg".
    while (section.endsWith(QLatin1Char('\\')))
        section.chop(1);
    if (section.isEmpty())
        return {};
    return GetPrivateProfileString(section, QStringLiteral("@"), QString(), AppPathsFilePath(), kAppPathValueChars);
}

namespace {

QString KeyPrefix(const QString& application)
{
    // Of a dotted application name only the last part is used: "Suite.Editor" gives a prefix
    // ending in "App Paths\Editor\". The closing backslash lets a maker's folder be appended
    // directly.
    return QString::fromLatin1(kAppPathsKey) + QLatin1Char('\\') + AfterLastDot(application) + QLatin1Char('\\');
}

} // namespace

QString FindEditorByMaker(int clientIndex, const QString& application)
{
    const QString prefix = KeyPrefix(application);
    QString path = ReadAppPathValue(prefix + dorvin::GetClientFolder(clientIndex));
    // The maker's own key has precedence; the shared names are tried only for these three clients,
    // and only when that key gave no path.
    if (path.isEmpty() && (clientIndex == 1 || clientIndex == 7 || clientIndex == 17)) {
        path = ReadAppPathValue(prefix + QStringLiteral("Hexley"));
        if (path.isEmpty())
            path = ReadAppPathValue(prefix + QStringLiteral("Pravik"));
    }
    return path;
}

QString FindEditorByApp(const QString& application)
{
    return ReadAppPathValue(KeyPrefix(application));
}

QString FindEditorPath(int attachMode, const QString& application, int clientIndex)
{
    switch (attachMode) {
    case 0:
        return FindEditorByMaker(clientIndex, application);
    case 1:
        return FindEditorByApp(application);
    default:
        // An unknown mode finds no editor, which the caller reports like a missing registration.
        return {};
    }
}
