/*
 * Supplies the wording of the launcher's error boxes. At start, ScanLanguageFiles indexes the
 * language files by locale, ChooseLanguageFile picks one and LoadLauncherStrings fills the text
 * table from it, or SetDefaultLauncherTexts does so with built-in texts. On a failure the message
 * is looked up, given the maker's folder if it needs one, and joined by RefusalText with the path
 * and reason. The reasons come from the shared current string table, which UseReasonTextsOf
 * refills apart from the launcher's own table.
 */
#include "launcher/LauncherTexts.h"

#include "common/LanguageCodes.h"
#include "common/StringTable.h"
#include "platform/PrivateProfile.h"
#include "platform/ReasonTexts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

QStringList SplitBarSeparatedList(const QString& text)
{
    return text.split(QLatin1Char('|'), Qt::SkipEmptyParts);
}

int ScanLanguageFiles(LanguageIndex& index, const QString& folder)
{
    const QFileInfo info(folder);
    if (!info.isDir())
        return 0;
    QDir dir(folder);
    // Name filters compare without regard to letter case, as the file search does.
    const QFileInfoList files =
        dir.entryInfoList({QStringLiteral("*.ini")}, QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    if (files.isEmpty())
        return 0;
    // Cleared only once there are files to index: a return of 0 for a missing or empty folder
    // leaves the caller's index as it was.
    index.clear();
    for (const QFileInfo& file : files) {
        const QString path = file.absoluteFilePath();
        // A file that states no lcid is indexed under -1.
        const int lcid = GetPrivateProfileInt(QStringLiteral("Language"), QStringLiteral("lcid"), -1, path);
        index.emplace(lcid, path);
    }
    return static_cast<int>(index.size());
}

QString ChooseLanguageFile(const LanguageIndex& index, int userLcid, int localLcid)
{
    // The order is the preference: with files for 1033 and 2052, user 1031 and local 2052 give the
    // 2052 file. The closing 1033 lets an English file serve when neither locale has one.
    for (const int lcid : {userLcid, localLcid, 1033}) {
        const auto it = index.find(lcid);
        if (it != index.end())
            return it->second;
    }
    return {};
}

int LoadLauncherStrings(const QString& path, LauncherTextTable& table)
{
    const QFileInfo info(path);
    // Returning before the clear keeps the old table; the caller takes the 0 as its cue to load
    // the built-in texts.
    if (path.isEmpty() || !info.exists() || info.isDir())
        return 0;
    table.clear();
    table.emplace(QString::fromLatin1(kCaptionError),
                  GetPrivateProfileString(QStringLiteral("strings"), QString::fromLatin1(kCaptionError),
                                          QStringLiteral("Error"), path));
    for (const char* key : {kErrorInvalidOperation, kErrorInvalidFileType, kErrorDamagedFile, kErrorInvalidClient,
                            kErrorAppNotFound}) {
        const QString name = QString::fromLatin1(key);
        // A message the file lacks is stored as its own key name, so after a load the box shows
        // that name and the fallback of LookUpLauncherText is not reached for it.
        table.emplace(name, GetPrivateProfileString(QStringLiteral("error"), name, name, path));
    }
    return static_cast<int>(table.size());
}

void SetDefaultLauncherTexts(LauncherTextTable& table)
{
    table.clear();
    table.emplace(QString::fromLatin1(kCaptionError), QStringLiteral("错误提示(Error)"));
    table.emplace(QString::fromLatin1(kErrorInvalidOperation),
                  QStringLiteral("当前操作无效或文件不存在 !!!\nInvalid operation or the selected file cannot be found !!!"));
    table.emplace(QString::fromLatin1(kErrorInvalidFileType),
                  QStringLiteral("文件类型不符,非PAT或COL文件!!!\nInvalid filetype ! Please select PAT file or COL file !!!"));
    table.emplace(QString::fromLatin1(kErrorDamagedFile), QStringLiteral("文件损坏，无法打开!!!\nThe file is damaged !!!"));
    table.emplace(QString::fromLatin1(kErrorInvalidClient),
                  QStringLiteral("无法识别厂家标记!!!\nCannot find the right application !!!"));
    table.emplace(QString::fromLatin1(kErrorAppNotFound),
                  QStringLiteral("找不到%s对应制版程序!!!\nCannot find the right application to open the selected %s file!!!"));
}

QString LookUpLauncherText(const LauncherTextTable& table, const QString& key, const QString& fallback)
{
    const auto it = table.find(key);
    // The fallback stands in for an absent key only; a text that is present but empty is returned
    // empty.
    return it != table.end() ? it->second : fallback;
}

QString FillAppNotFoundText(const QString& text, const QString& makerFolder)
{
    QString out = text;
    // Replaces each "%s", since the built-in text has one in its Chinese line and another in its
    // English line. Being a plain replacement, not a format call, it leaves other percent signs
    // alone.
    return out.replace(QStringLiteral("%s"), makerFolder);
}

void UseReasonTextsOf(int lcid)
{
    // The launcher has no string table of its own: the current table holds the reasons alone.
    CStringTable& current = CurrentStringTable();
    // Cleared before the language is checked, so that each early return below leaves an empty
    // table and no reasons of a language set earlier.
    current.Clear();
    if (LanguageLocale(LCID(lcid)).language() != QLocale::Chinese) return;
    // Part of the program, a few hundred kilobytes at most.
    constexpr qint64 kMaxBuiltInBytes = 16 * 1024 * 1024;
    QFile file(QStringLiteral(":/hosmera/strings/HosmeraCHS.strings"));
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxBuiltInBytes) return;
    // The resource is parsed into a table of its own, because only the two id ranges of reasons
    // are wanted from it; if parsing fails, nothing has been copied.
    CStringTable chinese;
    if (!chinese.LoadText(file.readAll())) return;
    for (UINT id = reasontext::kFirstReasonId; id <= reasontext::kLastReasonId; ++id)
        if (chinese.Has(id)) current.Set(id, chinese.Get(id));
    for (UINT id = kLauncherReasonFirst; id <= kLauncherReasonLast; ++id)
        if (chinese.Has(id)) current.Set(id, chinese.Get(id));
}

QString RefusalText(const QString& message, const QString& path, const QString& reason)
{
    QString text = message;
    QStringList lines;
    if (!path.isEmpty()) lines << QDir::toNativeSeparators(path);
    if (!reason.isEmpty()) lines << reason;
    // The path and reason follow after a blank line, one per line. With both empty the message
    // stays unchanged, without trailing line breaks.
    if (!lines.isEmpty()) text += QStringLiteral("\n\n") + lines.join(u'\n');
    return text;
}
