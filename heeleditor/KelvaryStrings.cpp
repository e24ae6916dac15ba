/*
 * Finds and loads the heel editor's text table and supplies the tool names from it.
 * LoadKelvaryStringTable replaces the current table only once a new one has been read, so it
 * should run before texts are fetched. KelvaryToolNames looks its text up afresh on each call and
 * keeps only the English names between calls.
 */
#include "heeleditor/KelvaryStrings.h"

#include "common/StringTable.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <utility>

namespace kelvary {

QString KelvaryLanguageFolder(const QString& exeFolder)
{
    return QDir(QDir(exeFolder).filePath(QStringLiteral("cotton"))).filePath(QStringLiteral("Language"));
}

QString KelvaryTablePath(const QString& languageFolder, const QString& abbrev)
{
    return CStringTable::TablePath(languageFolder, QStringLiteral("Kelvary"), abbrev);
}

QStringList KelvaryLanguageFolders(const QString& exeFolder)
{
    return {KelvaryLanguageFolder(exeFolder),
            QDir::cleanPath(QDir(exeFolder).filePath(QStringLiteral("../share/hosmera/cotton/Language")))};
}

bool LoadKelvaryStringTable(const QString& abbrev, const QString& languageFolder)
{
    QString path;
    if (!languageFolder.isEmpty()) {
        path = KelvaryTablePath(languageFolder, abbrev);
    } else {
        for (const QString& folder : KelvaryLanguageFolders(QCoreApplication::applicationDirPath())) {
            path = KelvaryTablePath(folder, abbrev);
            if (QFileInfo(path).isFile()) break;
        }
    }
    // When no folder holds the table, the loop leaves the last path tried, so the file is tested
    // again here.
    if (!QFileInfo(path).isFile()) return false;
    CStringTable table;
    // Read into a local table first: a failed or empty load must not disturb the current one.
    if (!table.LoadFile(path) || table.Count() == 0) return false;
    CurrentStringTable() = std::move(table);
    return true;
}

QStringList KelvaryToolNames()
{
    static const QStringList kEnglish = {
        QStringLiteral("No Operation"), QStringLiteral("Rectangle Select"), QStringLiteral("Clear Pattern"),
        QStringLiteral("Pen"), QStringLiteral("Line"), QStringLiteral("Rectangle"),
        QStringLiteral("Add/Remove Rows"), QStringLiteral("Add/Remove Columns"), QStringLiteral("Fill")};
    QStringList names = LoadResString(IDS_TOOL_NAMES).split(QLatin1Char('\n'));
    for (qsizetype i = 0; i < kEnglish.size(); ++i) {
        if (i >= names.size())
            names.append(kEnglish[i]);
        else if (names[i].isEmpty())
            names[i] = kEnglish[i];
    }
    // Cuts surplus lines, such as the empty tenth entry that a newline after the ninth name
    // produces.
    names.resize(kEnglish.size());
    return names;
}

} // namespace kelvary
