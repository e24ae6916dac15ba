#include "document/SockDoc.h"

#include "chain/ChainValidation.h"
#include "common/DriveHelpers.h"
#include "common/PathHelpers.h"
#include "common/StringTable.h"
#include "common/WaitCursor.h"
#include "document/DocumentStrings.h"
#include "document/SockDocSync.h"
#include "document/ToolSelection.h"
#include "tools/MoveTool.h"
#include "tools/ToolIds.h"
#include "machines/ClientNames.h"
#include "machines/MachineTables.h"
#include "patterndata/DocHandler.h"
#include "patterndata/FileTypes.h"
#include "platform/MessageBox.h"
#include "platform/ReasonTexts.h"
#include "platform/SafeFile.h"
#include "tools/ToolSettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <array>
#include <optional>
#include <span>
#include <cstring>
#include <utility>

namespace {

QString PromptCaption() { return LoadResString(kIdsPrompt, QStringLiteral("Prompt")); }

// The line below the message of a check that refuses a save.
QString NotSavedNote() { return LoadResString(kIdsPatternNotSaved, QStringLiteral("The pattern was not saved.")); }

// A refusal of the save: its message and, below it, that nothing was saved.
void TellRefusal(const QString& text, const QString& caption, UINT icon)
{
    HosMessageBox(text + QLatin1Char('\n') + NotSavedNote(), caption, MB_OK | icon);
}

// Why a file that no reader took did not open: the file, and on the next line what is wrong with
// it. A device, a pipe or a folder is not a regular file, a file past the largest pattern file is
// too large, and only a file that was read in full can be empty or damaged.
QString UnreadPatternFileText(const QString& path)
{
    QString reason;
    QByteArray head;
    if (!safefile::ReadFileHead(path, &head, 1, &reason)) {
        if (reason.isEmpty())
            reason = LoadResString(kIdsOpenBadFile, QStringLiteral("The file is truncated or damaged, or it is not a pattern of this kind."));
    } else if (const qint64 size = QFileInfo(path).size(); size > kMaxPatternFileBytes) {
        reason = reasontext::Text(reasontext::IDS_FILE_TOO_LARGE, QStringLiteral("The file is too large."));
    } else if (size == 0) {
        reason = LoadResString(kIdsOpenEmptyFile, QStringLiteral("The file is empty."));
    } else {
        reason = LoadResString(kIdsOpenBadFile, QStringLiteral("The file is truncated or damaged, or it is not a pattern of this kind."));
    }
    return QDir::toNativeSeparators(path) + QLatin1Char('\n') + reason;
}

QStringList CommandNames(int machineType)
{
    QStringList names;
    GetCmdNames(machineType, names);
    return names;
}

bool IsClientCheckedType(int type)
{
    return type == kFileTypePAT || type == kFileTypeCOL || type == kFileTypeCAM;
}

// The handler whose column map and defaults a new pattern takes: that of the current file type,
// unless that type has no map of its own (chain templates, temporary copies), then PAT's.
CBaseDocX* NewPatternHandler(int fileType)
{
    CBaseDocX* handler = nullptr;
    if (fileType != kFileTypeCAM && fileType != kFileTypeTMP)
        handler = FindDocHandler(fileType);
    if (!handler || !handler->m_pColumnMap)
        if (CBaseDocX* pat = FindDocHandler(kFileTypePAT))
            handler = pat;
    return handler;
}

} // namespace

CSockDoc::CSockDoc() : m_pEditing(MakeDocumentEditing())
{
    const int machineType = MachineType();
    for (int kind = 0; kind <= 12; ++kind)
        if (GetViewAvailability(machineType, kind) == 1)
            m_presentViews.insert(kind);
    m_pEditing->SetTool(*this, 0, false);
}

CSockDoc::~CSockDoc() = default;

int CSockDoc::MachineType() const { return DocumentShell().CurrentMachineType(); }

void CSockDoc::SetEditing(std::unique_ptr<IDocumentEditing> editing)
{
    m_pEditing = editing ? std::move(editing) : MakeDocumentEditing();
}

void CSockDoc::AddToRecentFiles(const QString& path) { DocumentShell().AddToRecentFiles(path); }

// ---------------------------------------------------------------------------------------------
// New pattern

BOOL CSockDoc::OnNewDocument()
{
    IDocumentShell& shell = DocumentShell();
    shell.RefreshTitle();
    FileNewRequest request;
    if (!DocumentDialogs().RunFileNew(request))
        return FALSE;
    // Making the layers of the largest patterns takes more than a second; the size dialog has
    // gone by now.
    const CWaitCursor wait;
    if (!CDocument::OnNewDocument())
        return FALSE;
    const DWORD width = static_cast<DWORD>(std::clamp(request.width, 30, int(kMaxPatternWidth)));
    const DWORD height = static_cast<DWORD>(std::clamp(request.height, 1, int(kMaxPatternHeight)));

    CBaseDocX* handler = NewPatternHandler(shell.FileType());
    m_pData.reset();
    auto data = std::make_unique<CBASEDATA>();
    if (!data->Create(PatternSizeRecord{width, height, 6, 256, 8, 8, 20}) || !data->m_pCells || !data->m_pRows
        || !data->m_pLoopTable) {
        HosMessageBox(LoadResString(kIdsInitFailed, QStringLiteral("Initialisation failed!")), PromptCaption(),
                      MB_OK | MB_ICONERROR);
        return FALSE;
    }
    data->m_nWidth = width;
    data->m_nHeight = height;

    // Column map of the machine's group count, copied from a handler whose map has that count
    // (the handler's own, or PAT's when the handler's format holds fewer groups).
    const DWORD groups = static_cast<DWORD>(GetColorGroupCount(MachineType()));
    const DWORD entries = ColumnMapEntryCount(groups);
    const CBaseDocX* mapHandler = handler ? FindColumnMapHandler(handler->m_nFileType, MachineType()) : nullptr;
    data->FreeColumnMap();
    data->m_pColumnMap = AllocShortArray(entries);
    if (data->m_pColumnMap) {
        data->m_nColumnGroups = groups;
        if (mapHandler && mapHandler->m_pColumnMap)
            std::memcpy(data->m_pColumnMap.get(), mapHandler->m_pColumnMap.get(),
                        std::min(entries, mapHandler->m_nColumnMapCount) * sizeof(WORD));
    }

    MainLoopTable table{};
    InitMainLoopTable(&table, static_cast<int>(height));
    std::memcpy(data->m_pLoopTable.get(), table.entries,
                std::min<DWORD>(data->m_nLoopCount, kMainLoopEntries) * sizeof(MainLoopEntry));

    // Without any handler the base handler's defaults hold.
    const std::uint32_t defaults[6] = {
        handler ? handler->m_nDefaultFeederMask : 5u,     handler ? handler->m_nDefaultFeederLead : 20u,
        handler ? handler->m_nDefaultFeederOverlap : 10u, handler ? handler->m_nDefaultHeelFeederMask : 129u,
        handler ? handler->m_nDefaultHeelFeederLead : 20u, handler ? handler->m_nDefaultHeelFeederOverlap : 10u};
    if (data->m_pFeederMasks)
        std::memset(data->m_pFeederMasks.get(), BYTE(defaults[0]), data->m_nFeederMaskCount);
    data->m_nFeederLead = BYTE(defaults[1]);
    data->m_nFeederOverlap = BYTE(defaults[2]);
    if (data->m_pHeelFeederMasks)
        std::memset(data->m_pHeelFeederMasks.get(), BYTE(defaults[3]), data->m_nHeelFeederMaskCount);
    data->m_nHeelFeederLead = BYTE(defaults[4]);
    data->m_nHeelFeederOverlap = BYTE(defaults[5]);

    if (data->m_pMainBlock)
        SetChainTotalNeedles(*data->m_pMainBlock, static_cast<int>(width));
    m_pData = std::move(data);
    m_nNeedleState = 1;
    m_pEditing->ClearHistory();
    LoadViewsFromData();
    SetModifiedFlag(TRUE);
    // Its window follows at once: one wait, without the arrow in between.
    CWaitCursor::HoldUntilQueuedWorkIsDone();
    return TRUE;
}

// ---------------------------------------------------------------------------------------------
// Open

BOOL CSockDoc::OnOpenDocument(const QString& path)
{
    m_bFromOtherClient = 0;
    m_bWarnOverwrite = 0;
    IDocumentShell& shell = DocumentShell();
    const int type = GetFileTypeFromPath(path);
    if (CBaseDocX* handler = FindDocHandler(type)) {
        QString ignored; // the load below reports a file that cannot be read
        if (std::unique_ptr<CBASEDATA> probe = ReadPatternFile(path, handler, MachineType(), &ignored)) {
            const QString client = probe->m_pszClientName.value_or(QString());
            const bool checksumOk = probe->m_bInfoChecksumOk != 0;
            if (IsClientCheckedType(type) && !IsClientName(shell.CurrentClientId(), client)) {
                const QString text = LoadResString(kIdsOtherClientFile);
                if (HosMessageBox(text, PromptCaption(), MB_YESNO | MB_ICONINFORMATION) != IDYES)
                    return FALSE;
                m_bFromOtherClient = 1;
                m_bWarnOverwrite = 1;
            }
            if (!checksumOk)
                HosMessageBox(LoadResString(kIdsChecksumFailed), PromptCaption(), MB_OK | MB_ICONWARNING);
            m_pOpenedData = std::move(probe);
            m_openedPath = path;
        }
    }
    const BOOL loaded = CDocument::OnOpenDocument(path);
    m_pOpenedData.reset();
    m_openedPath.clear();
    if (!loaded)
        return FALSE;
    if (m_bFromOtherClient)
        SetModifiedFlag(TRUE);
    return TRUE;
}

BOOL CSockDoc::LoadDocument(const QString& path)
{
    const int type = GetFileTypeFromPath(path);
    CBaseDocX* handler = FindDocHandler(type);
    QString error;
    std::unique_ptr<CBASEDATA> data;
    if (m_pOpenedData && m_openedPath == path)
        data = std::move(m_pOpenedData);
    else if (handler)
        data = ReadPatternFile(path, handler, MachineType(), &error);
    if (!data) {
        // A file no reader accepts does not open as an empty document.
        // The box names the file and what is wrong with it.
        QString text = LoadResString(kIdsFailedToOpen, QStringLiteral("Failed to open document."));
        if (error.isEmpty())
            error = UnreadPatternFileText(path);
        text += QLatin1Char('\n') + error;
        HosMessageBox(text, PromptCaption(), MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    // Another client's chain is never taken over.
    if (IsClientCheckedType(type)
        && !IsClientName(DocumentShell().CurrentClientId(), data->m_pszClientName.value_or(QString()))) {
        data->FreeMainBlock();
        data->m_pMainBlock = CreatePatternMainBlock();
        data->m_bDefaultChain = 0;
    }
    if (data->m_bDefaultChain)
        m_nNeedleState = 1;
    m_pData = std::move(data);
    DocumentShell().SetFileType(type);
    m_pEditing->ClearHistory();
    LoadViewsFromData();
    return TRUE;
}

// ---------------------------------------------------------------------------------------------
// Save

bool CSockDoc::ShowSaveFailed(const QString& path, const QString& reason)
{
    QString text = LoadResString(kIdsSaveFailed, QStringLiteral("Failed to save the file %s!"));
    text.replace(QStringLiteral("%s"), path);
    if (!reason.isEmpty())
        text += QLatin1Char('\n') + reason;
    HosMessageBox(text, PromptCaption(), MB_OK | MB_ICONERROR);
    return false;
}

BOOL CSockDoc::OnSaveDocument(const QString& path)
{
    const int type = GetFileTypeFromPath(path);
    if (!FindDocHandler(type)) {
        // No format writes this extension: refuse before anything is touched.
        return ShowSaveFailed(path);
    }
    // A block still floating is placed where the designer sees it, so that the file holds it; one
    // that cannot be placed stops the save, which would leave it out.
    if (!PlaceFloatingBlockBefore(*this, NotSavedNote()))
        return FALSE;
    // The docked chain editor's edits go in first, so that the checks and the file see them; rows
    // it cannot store yet stop the save with the message of what is wrong, and stay there.
    if (!DocumentShell().FlushChainPane(this, false, NotSavedNote()))
        return FALSE;
    if (!CheckBeforeSave(type))
        return FALSE;
    m_bSaveUnflushed = false;
    // The checks have just written the layers into the records, and nothing between them and
    // the write changes a layer: the store need not write them again.
    m_bLayersSyncedForSave = true;
    std::optional<CWaitCursor> wait(std::in_place); // writing a large pattern takes a second
    const BOOL stored = CDocument::OnSaveDocument(path);
    wait.reset();
    m_bLayersSyncedForSave = false;
    if (!stored)
        return FALSE;
    // The file is in place, but it is not sure to last: closing still asks, so that the designer
    // can save once more.
    if (m_bSaveUnflushed)
        SetModifiedFlag(TRUE);
    return TRUE;
}

BOOL CSockDoc::StoreDocument(const QString& path)
{
    if (!m_pData)
        return ShowSaveFailed(path);
    if (!std::exchange(m_bLayersSyncedForSave, false))
        SyncLayersToData();
    StampClientName();
    const QString name = QFileInfo(path).fileName();
    SetPatternName(&name);
    const int type = GetFileTypeFromPath(path);
    CBaseDocX* handler = FindDocHandler(type);
    if (!handler)
        return ShowSaveFailed(path);
    QString error;
    DocWriteReport report;
    // A code left by an earlier write must not be read as this one's.
    SetLastError(ERROR_SUCCESS);
    if (WritePatternFile(path, handler, m_pData.get(), MachineType(), &report, &error)) {
        // What the format could not keep is said beside the success, so the designer knows the
        // file differs from the screen.
        QString saved = LoadResString(kIdsSaveSucceeded, QStringLiteral("File saved."));
        if (!report.warnings.isEmpty())
            saved += QStringLiteral("\n\n") + report.warnings.join(QStringLiteral("\n"));
        HosMessageBox(saved, PromptCaption(), MB_OK | (report.warnings.isEmpty() ? MB_ICONINFORMATION : MB_ICONWARNING));
    } else if (safefile::WrittenButFolderNotFlushed()) {
        // The complete new file replaced the old one; only its folder is not on disk yet. The
        // file is the designer's save and stays.
        m_bSaveUnflushed = true;
        QString text = FolderNotFlushedText(path);
        if (!report.warnings.isEmpty())
            text += QStringLiteral("\n\n") + report.warnings.join(QStringLiteral("\n"));
        HosMessageBox(text, PromptCaption(), MB_OK | MB_ICONWARNING);
    } else {
        return ShowSaveFailed(path, error);
    }
    IDocumentShell& shell = DocumentShell();
    if (type != shell.FileType()) {
        shell.SetFileType(type);
        shell.OnFileTypeChanged(type);
    }
    return TRUE;
}

BOOL CSockDoc::DoSave(const QString& nameIn, BOOL replace)
{
    QString name = nameIn;
    if (name.isEmpty()) {
        name = GetPathName();
        if (name.isEmpty() && replace)
            name = GetTitle();
        CDocManager* manager = DocManager();
        if (!manager
            || !manager->DoPromptFileName(name, replace ? kIdsSaveAsTitle : kIdsSaveCopyAsTitle,
                                          OFN_HIDEREADONLY | OFN_PATHMUSTEXIST, FALSE, GetDocTemplate()))
            return FALSE;
    }
    const bool existed = QFileInfo::exists(name);
    if (!OnSaveDocument(name)) {
        // Only a file this save created is removed; a file that was there stays as it was.
        if (!existed && QFileInfo::exists(name))
            QFile::remove(name);
        return FALSE;
    }
    const QString root = GetDriveRoot(QFileInfo(name).absoluteFilePath());
    if (!root.isEmpty() && GetDriveType(root) == DRIVE_REMOVABLE)
        MakeBackupCopy(name);
    if (replace)
        SetPathName(name);
    return TRUE;
}

void CSockDoc::MakeBackupCopy(const QString& savedPath)
{
    IDocumentShell& shell = DocumentShell();
    const QString backupDir = shell.GetBackupDir();
    g_pToolSettings->m_strBackupDir = backupDir;
    const bool isFolder = !backupDir.isEmpty() && QFileInfo(backupDir).isDir();
    const QString dirRoot = GetDriveRoot(QFileInfo(backupDir).absoluteFilePath());
    const bool isNetwork = !dirRoot.isEmpty() && GetDriveType(dirRoot) == DRIVE_REMOTE;
    if (!isFolder && !isNetwork && !shell.EnsureBackupDir(backupDir))
        shell.ChooseBackupFolder();
    QString folder = shell.GetBackupFolder(g_pToolSettings->m_strBackupDir, shell.FileType());
    if (folder.isEmpty() || !CreateFolderPath(folder))
        folder = g_pToolSettings->m_strBackupDir;
    if (folder.isEmpty())
        return;
    CopyFileWithPrompt(savedPath, AddBackslash(folder) + QFileInfo(savedPath).fileName(), 0, FALSE);
}

BOOL CSockDoc::IsModified() const
{
    if (CDocument::IsModified())
        return TRUE;
    const CMoveTool* tool = m_pEditing ? m_pEditing->CurrentTool() : nullptr;
    if (!HoldsFloatingBlock(tool))
        return FALSE;
    // Placing a block marks the pattern by itself; the heel editor's own cells handed back
    // unchanged only count once they are moved from where they came.
    if (tool->m_nToolType == tooltype::kClipboardMove)
        return tool->m_ptCur.x != tool->m_ptStart.x || tool->m_ptCur.y != tool->m_ptStart.y;
    return TRUE;
}

BOOL CSockDoc::SaveModified()
{
    // Rows the editor cannot store yet leave the pattern modified: the question comes, a save
    // then tells what is wrong and keeps the pattern open.
    DocumentShell().FlushChainPane(this, true, QString());
    return CDocument::SaveModified();
}

BOOL CSockDoc::DoFileSave()
{
    if (m_bWarnOverwrite)
        HosMessageBox(LoadResString(kIdsOtherClientOverwrite), PromptCaption(), MB_OK | MB_ICONINFORMATION);
    const QFileInfo info(GetPathName());
    const bool readOnly = info.exists() && !info.isWritable();
    const BOOL saved = (readOnly || m_bWarnOverwrite || GetPathName().isEmpty()) ? DoSave(QString(), TRUE)
                                                                                 : DoSave(GetPathName(), TRUE);
    if (!saved)
        return FALSE;
    m_bWarnOverwrite = 0;
    return TRUE;
}

MainLoopTable CSockDoc::LoopTableCopy() const
{
    MainLoopTable table{};
    if (m_pData && m_pData->m_pLoopTable)
        std::memcpy(table.entries, m_pData->m_pLoopTable.get(),
                    std::min<DWORD>(m_pData->m_nLoopCount, kMainLoopEntries) * sizeof(MainLoopEntry));
    return table;
}

BOOL CSockDoc::CheckBeforeSave(int fileType)
{
    const QString caption = PromptCaption();
    const CStringTable& strings = CurrentStringTable();
    const int machineType = MachineType();
    if (!m_pData)
        return FALSE;
    // The layers go into the records for every type: a heel boundary error refuses the save
    // whatever the format.
    {
        const CWaitCursor wait; // the layers of a large pattern take a while
        if (!SyncLayersToData(false, NotSavedNote()))
            return FALSE;
    }
    if (fileType == kFileTypePAT) {
        PatternMainBlock* block = GetChainBlock();
        if (m_nNeedleState == 1 || !block) {
            TellRefusal(LoadResString(kIdsImportChainFirst), caption, MB_ICONWARNING);
            return FALSE;
        }
        if (m_nNeedleState == 2 || GetChainTotalNeedles(*block) != int(m_pData->m_nWidth)) {
            QString text = CChainException(kChainErrNeedleWidth).FormatMessage(strings, CommandNames(machineType));
            if (text.isEmpty())
                text = QStringLiteral("链条总针数与花样宽度不一致");
            text += QStringLiteral("\r\n") + LoadResString(kIdsHintEditNeedles) + LoadResString(kIdsHintOr)
                + LoadResString(kIdsHintEditWidth);
            TellRefusal(text, caption, MB_ICONWARNING);
            return FALSE;
        }
        if (!HasDensityData(*block)
            && HosMessageBox(LoadResString(kIdsAskDensity), caption, MB_YESNO | MB_ICONQUESTION) == IDYES) {
            if (RunDensityTables(DocumentDialogs(), block->cylinderDensity, block->edgeDensity, block->sinkerDensity))
                SetModifiedFlag(TRUE);
        }
        auto report = [&](CChainException& error) {
            QString text;
            error.GetErrorMessage(text, strings, CommandNames(machineType));
            TellRefusal(text, caption, MB_ICONWARNING);
            return FALSE;
        };
        CChainException error;
        if (!ValidateChain(*block, error, machineType))
            return report(error);
        if (::GetChainName(*block).trimmed().isEmpty()) {
            CChainException nameError(kChainErrNameEmpty);
            return report(nameError);
        }
        UpdateChainChecksum(*block);
        CChainException again;
        if (!ValidateChain(*block, again, machineType))
            return report(again);
        m_nNeedleState = 0;
    }

    const MainLoopTable table = LoopTableCopy();
    const int height = static_cast<int>(m_pData->m_nHeight);
    QString findings;
    if (ValidateMainLoops(table, findings, height, strings))
        return TRUE;
    const QString title = LoadResString(kIdsLoopSettings, QStringLiteral("Pattern Loop Data"));
    const QString question = title + findings + QStringLiteral("\n")
        + LoadResString(kIdsAskAutoCorrect, QStringLiteral("Do you want to auto correct those errors?"));
    if (HosMessageBox(question, caption, MB_YESNO | MB_ICONERROR) != IDYES) {
        // The designer keeps the table as it is: the save stops, and says so.
        HosMessageBox(NotSavedNote(), caption, MB_OK | MB_ICONINFORMATION);
        return FALSE;
    }
    if (!CorrectLoopTable()) {
        // No correction is possible: the save stops with the findings.
        TellRefusal(title + findings, caption, MB_ICONERROR);
        return FALSE;
    }
    return TRUE;
}

bool CSockDoc::CorrectLoopTable()
{
    if (!m_pData)
        return false;
    CBASEDATA& data = *m_pData;
    // Every start and end limited to the height and each entry ordered...
    MainLoopTable table = LoopTableCopy();
    std::unique_ptr<MainLoopEntry[]> clamped = ClampLoopTable(data.m_nLoopCount, data.m_pLoopTable.get(), data.m_nHeight);
    if (clamped)
        std::memcpy(table.entries, clamped.get(), std::min<DWORD>(data.m_nLoopCount, kMainLoopEntries) * sizeof(MainLoopEntry));
    // ...then what limiting cannot mend (an empty first entry, say) as the pattern-loop dialog
    // mends it: the table passes the check afterwards.
    if (!AutoCorrectMainLoops(&table, static_cast<int>(data.m_nHeight)))
        return false;
    if (clamped && data.m_nLoopCount > kMainLoopEntries) {
        // The entries beyond those the files hold stay, limited.
        std::memcpy(clamped.get(), table.entries, sizeof(MainLoopTable));
        data.m_pLoopTable = std::move(clamped);
        return true;
    }
    SetMainLoopTable(&table);
    return data.m_pLoopTable && data.m_nLoopCount == kMainLoopEntries;
}

// ---------------------------------------------------------------------------------------------
// Layers and pattern records

namespace {

// The view kind whose layer holds the heel colour byte of the records.
constexpr int kHeelColourKind = 11;
static_assert(PatternCellByteOfViewKind(kHeelColourKind) == kCellWgColor);

} // namespace

BOOL CSockDoc::SyncLayersToData(bool quiet, const QString& refusalNote)
{
    if (!m_pData)
        return FALSE;
    CBASEDATA& data = *m_pData;
    const DWORD width = data.m_nWidth;
    const DWORD height = data.m_nHeight;
    // The records stay: only the bytes of the views that exist are rewritten.
    if (!data.m_pCells)
        data.m_pCells = AllocCellGrid(width, height);
    if (!data.m_pRows)
        data.m_pRows = AllocRowRecords(height);

    // The layers to write, each read within its own size; one pass over the records writes all
    // of their bytes.
    std::array<CellLayerSource, kControlStripKind> cellSources{};
    std::size_t sourceCount = 0;
    for (int kind = 0; kind < kControlStripKind && data.m_pCells; ++kind)
        if (const IDocumentView* view = m_pViews[std::size_t(kind)])
            cellSources[sourceCount++] = CellLayerSource{&view->Layers().m_bmpWork, PatternCellByteOfViewKind(kind)};
    WriteLayersToCells(data.m_pCells.get(), width, height, std::span(cellSources.data(), sourceCount));
    if (const IDocumentView* view = m_pViews[kControlStripKind]; view && data.m_pRows) {
        const CCellLayer& layer = view->Layers().m_bmpWork;
        const int rows = static_cast<int>(std::min<qint64>(height, layer.Height()));
        const int columns = std::min(layer.Width(), kControlStripColumns);
        for (int r = 0; r < rows; ++r) {
            const BYTE* in = layer.Row(r);
            PatternRow& row = data.m_pRows[std::size_t(r)];
            for (int j = 0; j < columns; ++j)
                row.value[kControlStripRowBytes[j]] = in[j];
        }
    }

    const int machineType = MachineType();
    if (data.m_pCells && (machineType == 48 || machineType == 52)) {
        // The heel colour byte of each record row, as just written: the row of its layer where
        // that layer covers the whole row, else read back from the records.
        const IDocumentView* heelView = m_pViews[std::size_t(kHeelColourKind)];
        const CCellLayer* heel = heelView ? &heelView->Layers().m_bmpWork : nullptr;
        std::vector<BYTE> gathered[3];
        // Row r of the heel colour plane (r below the height).
        auto planeRow = [&](DWORD r) -> std::span<const BYTE> {
            if (heel && qint64(r) < heel->Height() && DWORD(heel->Width()) >= width)
                return std::span<const BYTE>(heel->Row(r), width);
            std::vector<BYTE>& buffer = gathered[r % 3];
            buffer.resize(width);
            const PatternCell* cells = data.m_pCells.get() + std::size_t(r) * width;
            for (DWORD c = 0; c < width; ++c)
                buffer[c] = cells[c].value[kCellWgColor];
            return std::span<const BYTE>(buffer);
        };
        std::set<int> rows;
        // A course runs from the middle of one row into the next: the check reads the rows on
        // either side too.
        std::span<const BYTE> previous;
        std::span<const BYTE> current = height > 0 && width > 0 ? planeRow(0) : std::span<const BYTE>();
        for (DWORD r = 0; r < height && width > 0; ++r) {
            const std::span<const BYTE> next = r + 1 < height ? planeRow(r + 1) : std::span<const BYTE>();
            if (HeelRowHasBoundaryError(previous, current, next))
                rows.insert(int(r));
            previous = current;
            current = next;
        }
        if (!rows.empty()) {
            if (quiet)
                return FALSE;
            QStringList numbers;
            for (int row : rows)
                numbers << QString::number(row + 1);
            const QString text = LoadResString(kIdsHeelColourChange) + QStringLiteral(",")
                + LoadResString(kIdsBoundaryError) + QStringLiteral("\r\n") + LoadResString(kIdsRow)
                + QStringLiteral(":\r\n") + numbers.join(QLatin1Char(',')) + QStringLiteral("\r\n") + refusalNote;
            HosMessageBox(text, QStringLiteral("Error"), MB_OK | MB_ICONERROR);
            return FALSE;
        }
    }
    return TRUE;
}

namespace {

// Gives the pattern a new size, keeping the cells and courses that both sizes hold.
void ReshapeRecords(CBASEDATA& data, DWORD width, DWORD height)
{
    if (data.m_pCells && (width != data.m_nWidth || height != data.m_nHeight)) {
        auto cells = AllocCellGrid(width, height);
        if (cells) {
            const DWORD rows = std::min(height, data.m_nHeight);
            const DWORD columns = std::min(width, data.m_nWidth);
            for (DWORD r = 0; r < rows; ++r)
                std::memcpy(cells.get() + std::size_t(r) * width, data.m_pCells.get() + std::size_t(r) * data.m_nWidth,
                            std::size_t(columns) * sizeof(PatternCell));
        }
        data.m_pCells = std::move(cells);
    }
    if (data.m_pRows && height != data.m_nHeight) {
        auto rows = AllocRowRecords(height);
        if (rows)
            std::memcpy(rows.get(), data.m_pRows.get(), std::size_t(std::min(height, data.m_nHeight)) * sizeof(PatternRow));
        data.m_pRows = std::move(rows);
    }
    data.m_nWidth = width;
    data.m_nHeight = height;
}

} // namespace

void CSockDoc::SetPatternWidth(int width)
{
    if (m_pData)
        ReshapeRecords(*m_pData, DWORD(std::clamp(width, 30, int(kMaxPatternWidth))), m_pData->m_nHeight);
}

void CSockDoc::SetPatternHeight(int height)
{
    if (m_pData)
        ReshapeRecords(*m_pData, m_pData->m_nWidth, DWORD(std::clamp(height, 1, int(kMaxPatternHeight))));
}

void CSockDoc::StampClientName()
{
    if (!m_pData)
        return;
    if (MachineType() == 51 && !GetPathName().isEmpty() && QFileInfo::exists(GetPathName()))
        return;
    const QString name = GetClientName(DocumentShell().CurrentClientId());
    m_pData->FreeClientName();
    if (!name.isEmpty())
        m_pData->m_pszClientName = name;
}

void CSockDoc::SetPatternName(const QString* text)
{
    if (!m_pData)
        return;
    m_pData->FreePatternName();
    if (text)
        m_pData->m_pszPatternName = *text;
}

PatternMainBlock* CSockDoc::GetChainBlock() const { return m_pData ? m_pData->m_pMainBlock.get() : nullptr; }

void CSockDoc::SetChainBlock(const PatternMainBlock* block)
{
    if (PatternMainBlock* own = GetChainBlock(); own && block && own != block)
        std::memcpy(own, block, sizeof(PatternMainBlock));
}

QString CSockDoc::GetChainName() const
{
    const PatternMainBlock* block = GetChainBlock();
    return block ? ::GetChainName(*block) : QString();
}

void CSockDoc::SetMainLoopTable(const MainLoopTable* table)
{
    if (!m_pData || !table)
        return;
    auto copy = AllocLoopTable(kMainLoopEntries);
    if (!copy)
        return;
    std::memcpy(copy.get(), table->entries, sizeof(MainLoopTable));
    m_pData->m_pLoopTable = std::move(copy);
    m_pData->m_nLoopCount = kMainLoopEntries;
    m_pData->m_nLoopUsed = kMainLoopEntries;
}

BOOL CSockDoc::SaveTempCopy(const QString& path)
{
    if (path.isEmpty() || !m_pData)
        return FALSE;
    // The copy keeps what is drawn since the last save: the layers go into the pattern first
    // (as a save does); the document's name and modified flag stay. A copy shows nothing: not the
    // heel boundary check's box either, which the timer would open at any moment (even while
    // the heel editor runs and no box can be answered).
    SyncLayersToData(true);
    QString error;
    SetLastError(ERROR_SUCCESS);
    if (WritePatternFile(path, FindDocHandler(kFileTypeTMP), m_pData.get(), MachineType(), nullptr, &error))
        return TRUE;
    // A copy in place whose folder could not be flushed is written: the timer shows nothing
    // either way, and the next tick writes it again.
    return safefile::WrittenButFolderNotFlushed() ? TRUE : FALSE;
}

BOOL CSockDoc::CopyFileWithPrompt(const QString& source, const QString& target, UINT flags, BOOL failIfExists)
{
    const bool exists = QFileInfo::exists(target);
    if ((flags & kCopyPromptFlag) && exists) {
        const QString text = LoadResString(kIdsFileExists, QStringLiteral("The file already exists.\nDo you want to replace it?"));
        if (HosMessageBox(text, PromptCaption(), MB_YESNO | MB_ICONQUESTION) != IDYES)
            return FALSE;
    }
    if (exists) {
        if (failIfExists)
            return FALSE;
        if (QFileInfo(source).absoluteFilePath() == QFileInfo(target).absoluteFilePath())
            return TRUE;
    }
    // The copy goes to a temporary beside the target, which replaces the target in one rename
    // once it is complete and on disk: a failed copy leaves the old target as it was.
    return safefile::CopyFile(source, target) ? TRUE : FALSE;
}

void CSockDoc::OnSaveToUsb()
{
    IDocumentShell& shell = DocumentShell();
    QString caption = shell.ActiveFrameTitle();
    if (caption.isEmpty())
        caption = QStringLiteral("Prompt");
    ListDrivesOfType(g_pToolSettings->m_arrUsbDrives, DRIVE_REMOVABLE);
    const QStringList drives = g_pToolSettings->m_arrUsbDrives;
    if (drives.isEmpty()) {
        HosMessageBox(LoadResString(kIdsNoUsbDrive, QStringLiteral("No USB flash drive detected !")), caption, MB_OK);
        return;
    }
    g_pToolSettings->m_strBackupDir = shell.GetBackupDir();
    const BOOL modified = IsModified();
    const QString path = GetPathName();
    const QString ownRoot = path.isEmpty() ? QString() : GetDriveRoot(QFileInfo(path).absoluteFilePath());
    if (!ownRoot.isEmpty() && GetDriveType(ownRoot) == DRIVE_REMOVABLE) {
        if (DoFileSave()) {
            SetModifiedFlag(FALSE);
        } else {
            SetModifiedFlag(modified);
            QString text = LoadResString(kIdsSaveFailed, QStringLiteral("Failed to save the file %s!"));
            HosMessageBox(text.replace(QStringLiteral("%s"), path), caption, MB_OK);
        }
        return;
    }
    const QString title = GetTitle();
    ClearPathName();
    QString target;
    if (drives.size() == 1) {
        const QString extension = QFileInfo(path).suffix();
        // A document never saved has no extension: its save is refused for want of a format.
        target = AddBackslash(drives.front()) + QFileInfo(title).completeBaseName();
        if (!extension.isEmpty())
            target += QLatin1Char('.') + extension;
    }
    if (!target.isEmpty() && QFileInfo::exists(target)) {
        const QString text = LoadResString(kIdsFileExists, QStringLiteral("The file already exists.\nDo you want to replace it?"));
        if (HosMessageBox(text, PromptCaption(), MB_YESNO | MB_ICONQUESTION) == IDYES)
            DoSave(target, TRUE);
    } else {
        DoSave(target, TRUE);
    }
    SetModifiedFlag(modified);
    if (!path.isEmpty())
        SetPathName(path);
    else
        ClearPathName();
    SetTitle(title);
}

// ---------------------------------------------------------------------------------------------
// Views

void CSockDoc::AttachView(IDocumentView* view)
{
    if (view && view->Kind() >= 0 && view->Kind() < kViewKindCount)
        m_pViews[std::size_t(view->Kind())] = view;
}

void CSockDoc::DetachView(IDocumentView* view)
{
    for (auto& slot : m_pViews)
        if (slot == view)
            slot = nullptr;
}

IDocumentView* CSockDoc::GetView(int kind) const
{
    return kind >= 0 && kind < kViewKindCount ? m_pViews[std::size_t(kind)] : nullptr;
}
