/*
 * Moves chains, single parts and single actions between files and the editor's data, and decides
 * what of a loaded file is kept. A load is merged in two halves: one replaces the chain block, the
 * other copies chosen pattern tables into a document, both steered by the same set of section
 * flags. Saving a template wraps the chain in a temporary pattern document and sends it through
 * the general pattern writer. Part transfers go through the edit session, while action transfers
 * work on a plain action and check the caller's right first.
 */
#include "chain/widgets/ChainTemplateFiles.h"

#include "chain/ChainEditSession.h"
#include "chain/CommandRules.h"
#include "common/SaveOutcome.h"
#include "common/StringTable.h"
#include "patterndata/ChainFiles.h"
#include "patterndata/DocHandler.h"
#include "patterndata/PatternData.h"
#include "platform/LastError.h"
#include "platform/MessageBox.h"

#include <QFileInfo>

#include <algorithm>
#include <cstring>
#include <iterator>

// The dot counts as an extension only if it lies beyond the first character of the file name.
// "a.b/sock" has its dot at 1 and slash at 3, so it becomes "a.b/sock.CAM", while "sock.txt"
// becomes "sock.CAM". Applying it twice with the same extension changes nothing.
QString WithExtension(const QString& path, const QString& ext)
{
    const qsizetype slash = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    const QString stem = dot > slash + 1 ? path.left(dot) : path;
    return stem + QLatin1Char('.') + ext;
}

LoadedChainSections OfferedSections(int fileType)
{
    LoadedChainSections s;
    s.cylinderDensity = s.edgeDensity = true;
    if (fileType != kChainTemplateFileType)
        s.heelColorChange = s.tuckPressLoops = s.heelTerry = true;
    return s;
}

// The result is a choice, not a needle count: -1 for equal totals, 0 for different ones.
int LoadedNeedleChoice(const PatternMainBlock& file, const PatternMainBlock& chain)
{
    return file.totalNeedles == chain.totalNeedles ? -1 : 0;
}

bool MergeLoadedChain(PatternMainBlock& chain, const PatternMainBlock& file, const LoadedChainSections& taken,
                      bool rescale, int targetNeedles, int machineType)
{
    // Both tables must be saved before the assignment below overwrites the whole block. The sinker
    // table has no flag and so comes from the file.
    BYTE cylinder[16], edge[16];
    std::memcpy(cylinder, chain.cylinderDensity, sizeof cylinder);
    std::memcpy(edge, chain.edgeDensity, sizeof edge);
    chain = file;
    if (!taken.cylinderDensity)
        std::memcpy(chain.cylinderDensity, cylinder, sizeof cylinder);
    if (!taken.edgeDensity)
        std::memcpy(chain.edgeDensity, edge, sizeof edge);
    bool ok = true;
    // A failed rescale returns false with chain already replaced, so a caller that may need the
    // old chain must keep a copy.
    if (rescale)
        ok = ChangeChainNeedleCount(machineType, chain, targetNeedles) != FALSE;
    // Comes last, so that the checksum is taken over the restored tables and the new needle count.
    UpdateChainChecksum(chain);
    return ok;
}

// Returns true once a section is taken, even if its values equal the old ones.
bool ApplyPatternSections(CBASEDATA& document, const CBASEDATA& file, const LoadedChainSections& taken)
{
    bool changed = false;
    if (taken.heelColorChange) {
        std::copy(std::begin(file.m_heelColor), std::end(file.m_heelColor), std::begin(document.m_heelColor));
        changed = true;
    }
    if (taken.tuckPressLoops) {
        // Must precede the copy, so that clearing cannot touch the loops just taken.
        document.ClearExtraSettings();
        std::memcpy(document.m_tuckLoop, file.m_tuckLoop, sizeof document.m_tuckLoop);
        changed = true;
    }
    if (taken.heelTerry) {
        std::memcpy(document.m_heelTerry, file.m_heelTerry, sizeof document.m_heelTerry);
        changed = true;
    }
    return changed;
}

bool SaveChainTemplate(const QString& path, const PatternMainBlock& chain, const QString& clientName,
                       int machineType, QString* error)
{
    // A code left by an earlier write must not be read as this one's.
    SetLastError(ERROR_SUCCESS);
    CBaseDocX* handler = FindDocHandler(kChainTemplateFileType);
    if (!handler) {
        if (error)
            *error = QStringLiteral("no chain template format");
        return false;
    }
    CBASEDATA pattern;
    pattern.m_pMainBlock = CreatePatternMainBlock();
    // This failure leaves error unset, so the caller needs a message of its own.
    if (!pattern.m_pMainBlock)
        return false;
    *pattern.m_pMainBlock = chain;
    if (!clientName.isEmpty())
        pattern.m_pszClientName = clientName;
    QString reason;
    const bool ok = WritePatternFile(path, handler, &pattern, machineType, nullptr, &reason) != FALSE;
    if (!ok && error)
        *error = reason.isEmpty() ? QStringLiteral("write failed") : reason;
    return ok;
}

// The editor asks about overwriting this path but passes on the raw choice; both sides must derive
// the same name.
QString PartFilePath(const QString& chosen) { return WithExtension(chosen, QStringLiteral("TSP")); }
QString ActionFilePath(const QString& chosen) { return WithExtension(chosen, QStringLiteral("TSA")); }

bool ImportChainPart(CChainEditSession& session, const QString& chosen)
{
    const QString path = PartFilePath(chosen);
    ChainPart part;
    ResetChainPart(part);
    if (!ReadChainPartFile(part, path)) {
        // Fetched at once, before the message calls can change it. Causes other than these two
        // return false without a message.
        const DWORD cause = GetLastError();
        if (cause == ERROR_FILE_NOT_FOUND || cause == ERROR_HANDLE_EOF)
            HosMessageBox(LoadResString(147, QStringLiteral("The file %1 does not exist or could not be loaded!\n")).arg(path),
                          QStringLiteral("Error"), MB_OK | MB_ICONERROR);
        return false;
    }
    return session.ReplaceCurrentPart(part);
}

namespace {

void TellNotLoaded(const QString& path)
{
    HosMessageBox(LoadResString(147, QStringLiteral("The file %1 does not exist or could not be loaded!\n")).arg(path),
                  QStringLiteral("Error"), MB_OK | MB_ICONERROR);
}

bool HasRight(bool advanced, const QString& caption)
{
    if (!advanced)
        HosMessageBox(LoadResString(500, QStringLiteral("You need higher rights to do this!")), caption, MB_OK | MB_ICONWARNING);
    return advanced;
}

} // namespace

bool ImportChainActionFile(tagChainAction& action, const QString& chosen, bool advanced, const QString& caption)
{
    if (!HasRight(advanced, caption))
        return false;
    const QString path = ActionFilePath(chosen);
    // Reading into a copy leaves the caller's action untouched when the read fails.
    tagChainAction read = action;
    QString error;
    if (!ReadChainActionFile(read, path, &error)) {
        const DWORD cause = GetLastError();
        if (cause == ERROR_FILE_NOT_FOUND || cause == ERROR_HANDLE_EOF || cause == ERROR_INVALID_DATA)
            TellNotLoaded(path);
        else
            HosMessageBox(error.isEmpty() ? path : error, QStringLiteral("Error"), MB_OK | MB_ICONERROR);
        return false;
    }
    action = read;
    return true;
}

bool ExportChainActionFile(const tagChainAction& action, const QString& chosen, bool advanced, const QString& caption)
{
    if (!HasRight(advanced, caption))
        return false;
    QString error;
    if (!WriteChainActionFile(ActionFilePath(chosen), action, &error)) {
        // Once this has told the user, the export counts as done and no error box follows.
        if (TellFolderNotFlushed(ActionFilePath(chosen), caption))
            return true;
        HosMessageBox(error, QStringLiteral("Error"), MB_OK | MB_ICONERROR);
        return false;
    }
    return true;
}

bool ExportChainPart(CChainEditSession& session, const QString& chosen)
{
    // The slot test guards the array index below. Committing first puts pending edits into the
    // written part; if that fails, no file is touched.
    if (session.CurrentSlot() < 0 || !session.CommitCurrentEdits())
        return false;
    QString error;
    if (!WriteChainPartFile(PartFilePath(chosen), session.Chain().parts[session.CurrentSlot()], &error)) {
        if (TellFolderNotFlushed(PartFilePath(chosen), QStringLiteral("Error")))
            return true;
        HosMessageBox(error, QStringLiteral("Error"), MB_OK | MB_ICONERROR);
        return false;
    }
    return true;
}
