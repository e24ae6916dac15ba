/*
 * Looks in the program folder for a help document named after the program, hands it to a viewer as
 * a local-file URL and turns the outcome into a message. OpenHelpDocument runs the search itself;
 * its result and path are what HelpOpenMessage takes. The viewer is a replaceable function held in
 * one static, while ContextHelpText stands apart and reads the string table alone.
 */
#include "shell/HelpCommands.h"

#include "common/StringTable.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>

QStringList HelpDocumentNames(const QString& programName)
{
    QStringList names;
    // A name with a separator could lead out of the program folder, so it yields no candidates and
    // the search ends as NotInstalled.
    if (programName.isEmpty() || programName.contains(QLatin1Char('/')) || programName.contains(QLatin1Char('\\')))
        return names;
    for (const char* extension : {".chm", ".pdf", ".html", ".htm"})
        names.append(programName + QLatin1String(extension));
    return names;
}

QString FindHelpDocument(const QString& programFolder, const QString& programName)
{
    // An empty path would make QDir mean the current directory.
    if (programFolder.isEmpty())
        return {};
    const QDir folder(programFolder);
    for (const QString& name : HelpDocumentNames(programName)) {
        const QFileInfo info(folder.filePath(name));
        // A folder or a device of that name is no document.
        if (info.isFile() && info.isReadable())
            return info.absoluteFilePath();
    }
    return {};
}

HelpOpen OpenHelpDocument(const QString& programFolder, const QString& programName, const UrlOpener& opener,
                          QString* path)
{
    const QString document = FindHelpDocument(programFolder, programName);
    // Written before the test below, so a search without a result also clears an old value in
    // path.
    if (path)
        *path = document;
    if (document.isEmpty())
        return HelpOpen::NotInstalled;
    // An empty opener counts as a refusal; calling it would throw.
    return opener && opener(QUrl::fromLocalFile(document)) ? HelpOpen::Opened : HelpOpen::NotOpened;
}

namespace {

UrlOpener& Opener()
{
    static UrlOpener opener;
    return opener;
}

} // namespace

void SetHelpUrlOpener(UrlOpener opener) { Opener() = std::move(opener); }

const UrlOpener& HelpUrlOpener()
{
    static const UrlOpener desktop = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
    return Opener() ? Opener() : desktop;
}

QString HelpOpenMessage(HelpOpen result, const QString& path)
{
    switch (result) {
    case HelpOpen::NotInstalled:
        return LoadResString(IDS_HELP_NOT_INSTALLED, QStringLiteral("No help document is installed."));
    case HelpOpen::NotOpened:
        return LoadResString(IDS_HELP_NOT_OPENED, QStringLiteral("The help document %1 could not be opened."))
            .replace(QStringLiteral("%1"), QDir::toNativeSeparators(path));
    case HelpOpen::Opened: break;
    }
    return {};
}

QString ContextHelpText(UINT id)
{
    if (id == 0)
        return {};
    const QString text = LoadResString(id);
    // "Opens a pattern\nOpen" gives "Opens a pattern"; a text that starts with the line break
    // gives an empty string.
    const qsizetype lf = text.indexOf(QLatin1Char('\n'));
    return (lf < 0 ? text : text.left(lf)).trimmed();
}
