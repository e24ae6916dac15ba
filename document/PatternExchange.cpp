/*
 * Carries other pattern files into the open pattern and writes the open pattern out to other
 * files. Each command has two halves: one asks for a path, the other does the work for a given
 * path and can be called alone. An import reads the file into a separate CBASEDATA and lets the
 * conversion dialog pick groups and colours. It then brings the pattern records up to date from
 * the views, merges the chosen groups and reloads the affected views. That order matters, because
 * the records and the view layers hold the same cells and whichever is written last wins. An
 * export syncs the same way and then hands the records to the handler of the file's type.
 */
#include "document/PatternExchange.h"

#include "common/StringTable.h"
#include "common/WaitCursor.h"
#include "document/ColourLegend.h"
#include "document/DocumentStrings.h"
#include "document/SockDoc.h"
#include "document/ToolSelection.h"
#include "patterndata/DocHandler.h"
#include "patterndata/FileTypes.h"
#include "platform/MessageBox.h"
#include "platform/SafeFile.h"
#include "tools/MoveTool.h"

#include <QFileInfo>

#include <algorithm>
#include <cstring>

namespace {

// The static lives inside the function, so it is constructed on first use and can be set at any
// point of program start. The reference lets the setter replace the stored chooser.
PatternExchangeFileChooser& Chooser()
{
    static PatternExchangeFileChooser chooser;
    return chooser;
}

bool ChooseFile(FileDialogRequest& request)
{
    // An empty std::function tests false, so the pattern file dialogs serve until a chooser is
    // installed, and again after an empty one is set.
    if (const PatternExchangeFileChooser& chooser = Chooser())
        return chooser(request);
    return PatternFileDialogs().Run(request);
}

QString Caption() { return LoadResString(kIdsPrompt, QStringLiteral("Prompt")); }

// The document's layer kind a layer group stands for.
constexpr int KindOfGroup(int group) { return group; }

} // namespace

// Main-layer cells of 3, 3 and 25 set only used[3]: repeats collapse into one flag, and values
// from 20 up have no entry in the colour map. A file without cells gives all zeros.
std::array<BYTE, kImportColourCount> UsedImportColours(const CBASEDATA& file)
{
    std::array<BYTE, kImportColourCount> used{};
    if (!file.m_pCells)
        return used;
    // The width is widened before multiplying, so the product is not formed in DWORD arithmetic.
    const std::size_t count = std::size_t(file.m_nWidth) * file.m_nHeight;
    for (std::size_t i = 0; i < count; ++i) {
        const BYTE value = file.m_pCells[i].value[kCellColour];
        if (value < kImportColourCount)
            used[value] = 1;
    }
    return used;
}

bool ApplyPatternImport(CBASEDATA& pattern, const CBASEDATA& file, const PatternImportChoice& choice)
{
    bool changed = false;
    // A 100 x 200 pattern and a 120 x 150 file share 100 x 150 cells. The file's last 20 columns
    // are dropped, and the pattern's rows from 150 on keep their cells.
    const DWORD width = std::min(pattern.m_nWidth, file.m_nWidth);
    const DWORD height = std::min(pattern.m_nHeight, file.m_nHeight);

    // The byte positions of the chosen layers are gathered once, so the cell loop touches no other
    // byte of a cell.
    std::vector<int> bytes;
    for (int group = 0; group <= 9; ++group)
        if (choice.groups[std::size_t(group)])
            bytes.push_back(PatternCellByteOfViewKind(KindOfGroup(group)));
    if (!bytes.empty() && pattern.m_pCells && file.m_pCells) {
        for (DWORD y = 0; y < height; ++y) {
            // Each grid is stepped by its own width. With widths 100 and 120, row 2 starts at cell
            // 200 in the pattern but at cell 240 in the file.
            PatternCell* to = pattern.m_pCells.get() + std::size_t(y) * pattern.m_nWidth;
            const PatternCell* from = file.m_pCells.get() + std::size_t(y) * file.m_nWidth;
            for (DWORD x = 0; x < width; ++x) {
                for (int byte : bytes) {
                    BYTE value = from[x].value[byte];
                    // Only the main colour byte goes through the map. With colourMap[4] = 7 a file
                    // value of 4 is stored as 7, while 25 skips the lookup, which would otherwise
                    // run past the array.
                    if (byte == kCellColour && value < kImportColourCount) {
                        const int mapped = choice.colourMap[value];
                        // Anything outside a byte's range, -1 included, keeps the file's value. A
                        // default-made choice holds zeros, not -1, and so would turn every index
                        // below 20 into 0.
                        if (mapped >= 0 && mapped <= 255)
                            value = BYTE(mapped);
                    }
                    to[x].value[byte] = value;
                }
            }
        }
    }
    // The result tells that a layer was chosen, not that a byte differs: importing identical cells
    // also returns true.
    if (!bytes.empty())
        changed = true;

    if (choice.groups[kImportGroupStrip]) {
        if (pattern.m_pRows && file.m_pRows)
            std::copy_n(file.m_pRows.get(), height, pattern.m_pRows.get());
        changed = true;
    }
    // A file without loop entries leaves the pattern's table alone, and the group then does not
    // count as taken.
    if (choice.groups[kImportGroupLoops] && file.m_pLoopTable && file.m_nLoopCount > 0) {
        // Every reader of the table reads 20 entries: a shorter table of the file is filled up.
        const DWORD count = std::max<DWORD>(file.m_nLoopCount, DWORD(kMainLoopEntries));
        // The new table is complete before the pattern's is replaced, so a failed allocation
        // leaves the old table and its counts matching. A file with 8 entries gets a table of 20,
        // of which the first 8 are copied.
        if (auto table = AllocLoopTable(count)) {
            std::copy_n(file.m_pLoopTable.get(), file.m_nLoopCount, table.get());
            pattern.m_pLoopTable = std::move(table);
            pattern.m_nLoopCount = count;
            pattern.m_nLoopUsed = std::min(file.m_nLoopUsed, count);
            changed = true;
        }
    }
    if (choice.groups[kImportGroupHeelColour]) {
        std::memcpy(pattern.m_heelColor, file.m_heelColor, sizeof(pattern.m_heelColor));
        // The memcpy brings the file's reserved values along too, so they are cleared afterwards.
        for (HeelColorGroup& group : pattern.m_heelColor)
            group.reserved = 0;
        changed = true;
    }
    if (choice.groups[kImportGroupTuckLoop]) {
        std::memcpy(pattern.m_tuckLoop, file.m_tuckLoop, sizeof(pattern.m_tuckLoop));
        changed = true;
    }
    // The mask list is taken at the file's length, not cut to the common height. List, count, lead
    // and overlap change together, or not at all when the file has no masks.
    if (choice.groups[kImportGroupFeeder] && file.m_pFeederMasks && file.m_nFeederMaskCount > 0) {
        auto masks = std::make_unique<BYTE[]>(file.m_nFeederMaskCount);
        std::copy_n(file.m_pFeederMasks.get(), file.m_nFeederMaskCount, masks.get());
        pattern.m_pFeederMasks = std::move(masks);
        pattern.m_nFeederMaskCount = file.m_nFeederMaskCount;
        pattern.m_nFeederLead = file.m_nFeederLead;
        pattern.m_nFeederOverlap = file.m_nFeederOverlap;
        changed = true;
    }
    if (choice.groups[kImportGroupHeelTerry]) {
        std::memcpy(pattern.m_heelTerry, file.m_heelTerry, sizeof(pattern.m_heelTerry));
        changed = true;
    }
    return changed;
}

QString PatternImportFilter()
{
    QStringList extensions;
    GetImportExtensions(extensions);
    return LoadResString(kIdsPatternFilterName, QStringLiteral("Pattern")) + MakeCombinedFilter(extensions);
}

QString PatternExportFilter()
{
    return MakeSeparateFilters({QStringLiteral("PAT"), QStringLiteral("DAQ"), QStringLiteral("DAP"),
                                QStringLiteral("DAT")});
}

void SetPatternExchangeFileChooser(PatternExchangeFileChooser chooser) { Chooser() = std::move(chooser); }

bool ImportPattern(CSockDoc& doc)
{
    // Tested before the dialog, so that nobody chooses a file with no pattern to receive it.
    // ImportPatternFile tests again because it can be called directly.
    if (!doc.m_pData || !doc.m_pData->m_pCells)
        return false;
    FileDialogRequest request;
    request.open = true;
    request.filter = PatternImportFilter();
    request.flags = OFN_HIDEREADONLY | OFN_FILEMUSTEXIST;
    if (!ChooseFile(request) || request.fileName.isEmpty())
        return false;
    return ImportPatternFile(doc, request.fileName);
}

bool ImportPatternFile(CSockDoc& doc, const QString& path)
{
    if (!doc.m_pData || !doc.m_pData->m_pCells)
        return false;
    // The lookup gets just the upper-case extension: "rose.daq" is asked for as "DAQ".
    const int fileType = GetFileTypeFromPath(QFileInfo(path).suffix().toUpper());
    CBaseDocX* handler = FindDocHandler(fileType);
    if (!handler)
        return false;
    const int machineType = DocumentShell().CurrentMachineType();
    QString error;
    std::unique_ptr<CBASEDATA> file = ReadPatternFile(path, handler, machineType, &error);
    if (!file) {
        // A damaged or cut-off file gets no message from its reader: say why nothing happens.
        QString text = LoadResString(kIdsImportUnreadable,
                                     QStringLiteral("%1\nis not a readable pattern file: it is incomplete or damaged."))
                           .arg(QFileInfo(path).fileName());
        if (!error.isEmpty())
            text += QStringLiteral("\n") + error;
        HosMessageBox(text, Caption(), MB_OK | MB_ICONERROR);
        return false;
    }

    LoadConformRequest request;
    request.usedColours = UsedImportColours(*file);
    request.fileType = fileType;
    request.machineType = machineType;
    // Both colour lists start from the document's own legend. Without a view of kind 0 they stay
    // as the request made them.
    if (doc.GetView(0)) {
        request.sourceColours = BuildLegend(0);
        request.targetColours = request.sourceColours;
    }
    // Cancelling here leaves the document untouched, since only the separate file data has been
    // filled so far.
    if (!DocumentDialogs().RunLoadConform(request))
        return false;

    PatternImportChoice choice;
    choice.groups = request.rowFlags;
    choice.colourMap = request.colourMap;

    // A block still floating in a view would be drawn over the imported cells until the tool
    // changed: a moved block is put down first (as choosing another tool does), any other is let go.
    if (CMoveTool* tool = doc.GetTool(); tool && (tool->HasFloatingBitmap() || tool->HasFloatingBlock())) {
        // This has to precede SyncLayersToData: a block put down here lands in the layer that the
        // sync then copies into the records.
        SelectTool(doc, doc.Editing().CurrentToolId(), tool->m_nViewKind);
        DocumentShell().UpdateContextToolbar(false);
    }

    // The views hold the current layers: they go into the pattern first, so that the layers that
    // are not imported keep what they show and the imported ones keep their cells outside the
    // file's area.
    doc.SyncLayersToData();
    // When no group was taken, the views are not reloaded, the history stays and the document is
    // not marked as modified.
    if (!ApplyPatternImport(*doc.m_pData, *file, choice))
        return false;

    // The loop ends at the strip because the groups after it are settings held in the pattern,
    // with no layer to load here.
    for (int group = 0; group <= kImportGroupStrip; ++group) {
        if (!choice.groups[std::size_t(group)])
            continue;
        const int kind = group == kImportGroupStrip ? kControlStripKind : KindOfGroup(group);
        // The view is shown before GetView is asked, so one that attaches on being shown is loaded
        // in this same pass.
        if (kind >= 3 && kind <= 9)
            doc.ShowView(kind);
        // The reload is essential: a view left with its old layer would overwrite the imported
        // bytes at the next SyncLayersToData. A kind without a view needs none, as the sync skips
        // it and its bytes stay in the records.
        if (IDocumentView* view = doc.GetView(kind)) {
            view->Layers().LoadLayerFromData(kind, doc.m_pData.get(), doc.StripColumnCount());
            view->UpdateLayerSize();
        }
    }
    DocumentShell().OnShownViewsChanged(doc);
    // The import starts a new history, as opening a file does: the earlier actions were made on
    // the layers before it and would be replayed onto the imported ones. What every view shows
    // now becomes its base.
    for (IDocumentView* view : doc.m_pViews)
        if (view)
            view->Layers().CommitWorkToBase();
    doc.Editing().ClearHistory();
    for (IDocumentView* view : doc.m_pViews)
        if (view)
            view->Invalidate();
    // Imported content is new to the file: closing must ask before it is lost.
    doc.SetModifiedFlag(TRUE);
    return true;
}

bool ExportPattern(CSockDoc& doc)
{
    // Cells are not required here, unlike for the import, because SyncLayersToData allocates a
    // missing grid.
    if (!doc.m_pData)
        return false;
    FileDialogRequest request;
    request.open = false;
    request.filter = PatternExportFilter();
    request.defaultExtension = QStringLiteral(".DAQ");
    // An existing file is replaced only after the dialog asked.
    request.flags = OFN_HIDEREADONLY | OFN_EXTENSIONDIFFERENT | OFN_OVERWRITEPROMPT;
    if (!ChooseFile(request) || request.fileName.isEmpty())
        return false;
    return ExportPatternFile(doc, request.fileName);
}

// Takes the steps of StoreDocument but sets neither file type, path nor modified flag. The pattern
// name in the records does become the exported file's name, until the next save or export sets its
// own.
bool ExportPatternFile(CSockDoc& doc, const QString& path)
{
    if (!doc.m_pData)
        return false;
    // Writing a large pattern takes a second; the boxes below have the arrow.
    const CWaitCursor wait;
    doc.SyncLayersToData();
    doc.StampClientName();
    const QString fileName = QFileInfo(path).fileName();
    doc.SetPatternName(&fileName);
    // A name without an extension gives an empty suffix, so an unknown type is looked up once more
    // from the whole path.
    int fileType = GetFileTypeFromPath(QFileInfo(path).suffix());
    if (fileType == kFileTypeUnknown)
        fileType = GetFileTypeFromPath(path);
    CBaseDocX* handler = FindDocHandler(fileType);
    QString error;
    DocWriteReport report;
    // Clears any code from an earlier call, so that the folder check below judges this write
    // alone.
    SetLastError(ERROR_SUCCESS);
    // An unknown type has no handler. The write is then skipped, and the failure message at the
    // end reports it.
    const bool written = handler && WritePatternFile(path, handler, doc.m_pData.get(),
                                                     DocumentShell().CurrentMachineType(), &report, &error);
    if (!written && handler && safefile::WrittenButFolderNotFlushed()) {
        // The exported file is complete and in place; only its folder is not on disk yet.
        QString text = FolderNotFlushedText(path);
        if (!report.warnings.isEmpty())
            text += QStringLiteral("\n\n") + report.warnings.join(QLatin1Char('\n'));
        HosMessageBox(text, Caption(), MB_OK | MB_ICONWARNING);
        return true;
    }
    if (written) {
        QString text = LoadResString(kIdsSaveSucceeded, QStringLiteral("File saved."));
        if (!report.warnings.isEmpty())
            text += QStringLiteral("\n\n") + report.warnings.join(QLatin1Char('\n'));
        HosMessageBox(text, Caption(), MB_OK | (report.warnings.isEmpty() ? MB_ICONINFORMATION : MB_ICONWARNING));
        return true;
    }
    QString text = LoadResString(kIdsSaveFailed, QStringLiteral("%s could not be saved!"));
    text.replace(QStringLiteral("%s"), fileName);
    // The writer's report goes before the general error text, and only one of them is shown.
    if (!report.error.isEmpty())
        text += QStringLiteral("\n") + report.error;
    else if (!error.isEmpty())
        text += QStringLiteral("\n") + error;
    HosMessageBox(text, Caption(), MB_OK | MB_ICONERROR);
    return false;
}
