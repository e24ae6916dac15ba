/*
 * Chooses the interface language, finds its string table on disk and makes it current on top of
 * the built-in one. At start LoadLanguageSetting sets the language id without loading texts, so
 * LoadLanguageTable has to be called as well; SwitchInterfaceLanguage does both and saves the
 * choice. The current language and the current string table are shared state that must change
 * together, which is why a failed load puts the old language back.
 */
#include "shell/Languages.h"

#include "common/PathHelpers.h"
#include "common/QtTranslations.h"
#include "common/StringTable.h"
#include "platform/MessageBox.h"
#include "platform/SettingsStore.h"
#include "shell/AppContext.h"
#include "shell/Folders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <optional>

namespace {

// The built-in table, compiled into the program as a resource.
const QString kBuiltInTable = QStringLiteral(":/hosmera/strings/HosmeraCHS.strings");
// Largest built-in table read (it is part of the program, a few kilobytes).
constexpr qint64 kMaxBuiltInBytes = 16 * 1024 * 1024;

std::optional<QStringList>& FolderOverride()
{
    static std::optional<QStringList> folders;
    return folders;
}

} // namespace

QStringList LanguageFolders()
{
    // An override is never stored empty, so the result has at least one folder.
    if (FolderOverride() && !FolderOverride()->isEmpty()) return *FolderOverride();
    const QString exe = QCoreApplication::applicationDirPath();
    return {QDir(exe).filePath(QStringLiteral("Language")),
            QDir::cleanPath(QDir(exe).filePath(QStringLiteral("../share/hosmera/Language")))};
}

void SetLanguageFolders(const QStringList& folders)
{
    if (folders.isEmpty())
        FolderOverride().reset();
    else
        FolderOverride() = folders;
}

QString LanguageTablePath(LCID lcid)
{
    const QString program = QString::fromLatin1(kProfileName);
    const QString abbrev = GetLanguageAbbrev(lcid);
    const QStringList folders = LanguageFolders();
    for (const QString& folder : folders) {
        const QString path = CStringTable::TablePath(folder, program, abbrev);
        if (QFileInfo(path).isFile()) return path;
    }
    // No folder has the file. The path in the first folder is returned all the same, so that a
    // message can name what was looked for.
    return CStringTable::TablePath(folders.value(0), program, abbrev);
}

bool LoadBuiltInStringTable(CStringTable& table)
{
    QFile file(kBuiltInTable);
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxBuiltInBytes) return false;
    return table.LoadText(file.readAll()) && table.Count() > 0;
}

bool LoadLanguageTable(LCID lcid, QString* tablePath)
{
    const QString path = LanguageTablePath(lcid);
    if (tablePath) *tablePath = path;
    // A file without a single entry is no table of the language.
    CStringTable file;
    // An existing file that fails to load or has no entries is treated like a missing one.
    const bool fromFile = QFileInfo(path).isFile() && file.LoadFile(path) && file.Count() > 0;
    if (!fromFile && lcid != kBuiltInLanguage) return false;
    // The built-in Chinese texts lie beneath the file's: an id the file lacks keeps its Chinese text.
    CStringTable table;
    const bool builtIn = LoadBuiltInStringTable(table);
    // Reached without a file for the built-in language alone. For a file that did load, a failing
    // built-in table is tolerated and the file's texts stand by themselves.
    if (!fromFile && !builtIn) return false;
    table.Overlay(file);
    // The current table is replaced as the last step, so each earlier return leaves the old texts
    // in use.
    CurrentStringTable() = std::move(table);
    return true;
}

LCID LoadLanguageSetting(const CSettingsStore& settings)
{
    const int stored = settings.GetInt(QString::fromLatin1(kSettingsSection), QStringLiteral("Language"),
                                       static_cast<int>(LOCALE_USER_DEFAULT));
    // A negative number cannot be a language id and would turn into a huge LCID in the cast, so it
    // counts as the user's locale.
    LCID lcid = stored < 0 ? LOCALE_USER_DEFAULT : static_cast<LCID>(stored);
    ValidateLanguageId(lcid);
    SetCurrentLanguage(lcid);
    return lcid;
}

LanguageSwitch SwitchInterfaceLanguage(int index, QString* tablePath)
{
    if (index < 0 || index >= kLanguageCount)
        return LanguageSwitch::Unchanged;
    LCID lcid = kLanguageIds[index];
    ValidateLanguageId(lcid);
    const LCID previous = CurrentLanguage();
    // Compared after validation, because the id in force was validated too when it was read from
    // the settings.
    if (lcid == previous)
        return LanguageSwitch::Unchanged;
    SetCurrentLanguage(lcid);
    QString path;
    if (!LoadLanguageTable(lcid, &path)) {
        if (tablePath) *tablePath = path;
        // The string table was not touched by the failed load, so the language id is all there is
        // to restore.
        SetCurrentLanguage(previous);
        return LanguageSwitch::Failed;
    }
    if (tablePath) *tablePath = path;
    InstallQtTranslations(LanguageLocale(lcid));
    // Without a settings store the switch still takes effect but is not remembered.
    if (CSettingsStore* settings = AppSettings()) {
        settings->SetValue(QString::fromLatin1(kSettingsSection), QStringLiteral("Language"), static_cast<int>(lcid));
        settings->Sync();
    }
    return LanguageSwitch::Switched;
}
