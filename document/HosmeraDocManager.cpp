/*
 * Opens pattern files so that one document takes the place of another, and prepares the file
 * dialogs. OpenDocumentFile cleans the path, asks the templates whether the file is open already
 * or which of them can read it, has the old document saved and closed, and only then loads the new
 * one. The user can stop this at the save question, and the old document then stays. After a
 * change of document the colour bar is bound anew, provided there is a main window.
 */
#include "document/HosmeraDocManager.h"

#include "common/StringTable.h"
#include "common/WaitCursor.h"
#include "document/DocumentServices.h"
#include "document/DocumentStrings.h"
#include "document/SockDoc.h"
#include "patterndata/FileTypes.h"
#include "platform/MessageBox.h"

#include <QFileInfo>

namespace {

void ShowFailedToOpen()
{
    HosMessageBox(LoadResString(kIdsFailedToOpen, QStringLiteral("Failed to open document.")),
                  LoadResString(kIdsPrompt, QStringLiteral("Prompt")), MB_OK | MB_ICONEXCLAMATION);
}

QString FileTitleOf(const QString& name) { return QFileInfo(name).completeBaseName(); }

} // namespace

std::unique_ptr<CDocTemplate> MakeSockDocTemplate()
{
    return std::make_unique<CDocTemplate>([] { return std::make_unique<CSockDoc>(); });
}

QString CHosmeraDocManager::NormalisePath(const QString& path)
{
    // Drops a leading quote, then cuts from the last quote left, which also removes whatever
    // follows it: "/p/a.pat" -x becomes /p/a.pat. A relative path is resolved against the current
    // directory.
    QString text = path;
    if (text.startsWith(QLatin1Char('"')))
        text.remove(0, 1);
    if (const qsizetype quote = text.lastIndexOf(QLatin1Char('"')); quote >= 0)
        text.truncate(quote);
    if (text.isEmpty())
        return {};
    const QFileInfo info(text);
    // A symbolic link stands for the file it points to.
    const QString target = info.isSymLink() ? info.symLinkTarget() : QString();
    return QFileInfo(target.isEmpty() ? text : target).absoluteFilePath();
}

CDocument* CHosmeraDocManager::OpenDocumentFile(const QString& pathIn)
{
    if (pathIn.isNull())
        return nullptr;
    const QString path = NormalisePath(pathIn);
    if (path.isEmpty())
        return nullptr;
    IDocumentShell& shell = DocumentShell();

    CDocTemplate* best = nullptr;
    CDocument* open = nullptr;
    // The first template that answers Yes is kept, but the search goes on, because a later one may
    // report the file as already open, and that answer wins.
    for (const auto& docTemplate : Templates()) {
        CDocument* match = nullptr;
        const DocMatch result = docTemplate->MatchDocType(path, match);
        if (result == DocMatch::AlreadyOpen) {
            open = match;
            best = docTemplate.get();
            break;
        }
        if (result == DocMatch::Yes && !best)
            best = docTemplate.get();
    }
    if (open) {
        // The file is open already: a refused or failed save keeps that document and brings it to
        // the front. Otherwise it is closed and read from disk again below.
        if (!open->SaveModified()) {
            if (auto* doc = dynamic_cast<CSockDoc*>(open))
                shell.ActivateDocumentFrame(*doc);
            if (shell.HasMainWindow())
                shell.RebindColourBar();
            return open;
        }
        open->OnCloseDocument();
    } else {
        if (!best) {
            ShowFailedToOpen();
            return nullptr;
        }
        // This runs only once a template for the new file is known, so a file of an unknown kind
        // never costs the user the open document.
        if (CSockDoc* active = shell.ActiveViewDocument()) {
            if (!active->SaveModified())
                return nullptr;
            active->OnCloseDocument();
        }
    }
    if (!best) {
        ShowFailedToOpen();
        return nullptr;
    }
    // Reading and decoding the largest patterns takes seconds.
    CWaitCursor wait;
    CDocument* doc = best->OpenDocumentFile(path);
    // Its window follows at once: one wait, without the arrow in between.
    if (doc)
        CWaitCursor::HoldUntilQueuedWorkIsDone();
    if (shell.HasMainWindow())
        shell.RebindColourBar();
    return doc;
}

BOOL CHosmeraDocManager::DoPromptFileName(QString& name, UINT titleId, DWORD flags, BOOL open, CDocTemplate*)
{
    FileDialogRequest request;
    request.open = open != FALSE;
    request.fileName = name;
    request.fileTitle = FileTitleOf(name);
    if (open) {
        request.title = LoadResString(titleId, QStringLiteral("Open"));
        QStringList extensions;
        // Without a single import extension there is nothing to offer, and the dialog is not
        // shown.
        if (GetImportExtensions(extensions) == 0)
            return FALSE;
        QString filter = MakeSeparateFilters(extensions);
        filter.chop(1); // the separate entries without their final "|"
        filter += LoadResString(kIdsAllPatterns, QStringLiteral("All pattern files")) + QStringLiteral("(")
            + MakeFilterPatterns(extensions) + QStringLiteral(")|") + MakeFilterPatterns(extensions)
            + QStringLiteral("||");
        request.filter = filter;
        request.flags = flags;
        // Filter indexes count from 1 and the entry for all patterns comes last: with 4 extensions
        // it is number 5, and it is the one preselected.
        request.filterIndex = int(extensions.size()) + 1;
    } else {
        request.title = LoadResString(titleId, QStringLiteral("Save As"));
        const QStringList extensions{QStringLiteral("PAT"), QStringLiteral("DAQ"), QStringLiteral("DAP"),
                                     QStringLiteral("DAT")};
        request.filter = MakeSeparateFilters(extensions);
        const int type = DocumentShell().FileType();
        // The type is checked against the table's range before it is used as an index into
        // FileTypeExtensions.
        const bool listed = type >= 0 && type < kFileTypeCount;
        // A type without an extension of its own saves as PAT, with no filter preselected.
        const QString extension = listed ? QString::fromLatin1(FileTypeExtensions[type]).toUpper() : QStringLiteral("PAT");
        request.defaultExtension = extension;
        request.flags = OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_EXTENSIONDIFFERENT | flags;
        // A DAQ type is at position 1 of the list and selects filter 2; an extension outside the
        // four gives -1 and so 0, no preselection.
        const qsizetype index = listed ? extensions.indexOf(extension) : -1;
        request.filterIndex = index >= 0 ? int(index) + 1 : 0;
    }
    if (!PatternFileDialogs().Run(request))
        return FALSE;
    // The caller's name changes only after the dialog was confirmed.
    name = request.fileName;
    return TRUE;
}

CDocument* CHosmeraDocManager::OnFileNew()
{
    CDocument* doc = CDocManager::OnFileNew();
    if (DocumentShell().HasMainWindow())
        DocumentShell().RebindColourBar();
    return doc;
}
