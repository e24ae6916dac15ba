#include "document/SockDocChain.h"

#include "chain/ChainBlock.h"
#include "chain/CommandRules.h"
#include "common/PathHelpers.h"
#include "common/StringTable.h"
#include "document/DocumentStrings.h"
#include "document/PatternExchange.h"
#include "document/SockDoc.h"
#include "machines/ClientNames.h"
#include "patterndata/DocHandler.h"
#include "patterndata/FileTypes.h"
#include "platform/MessageBox.h"

#include <QFileInfo>

#include <cstring>

namespace {

QString PromptCaption() { return LoadResString(kIdsPrompt, QStringLiteral("Prompt")); }

bool Taken(const LoadChainRequest& choice, int section) { return choice.sections[std::size_t(section)] != 0; }

} // namespace

bool MergeChainTemplate(PatternMainBlock& block, const PatternMainBlock& file, const LoadChainRequest& choice,
                        int targetNeedles, int machineType)
{
    PatternMainBlock merged;
    std::memcpy(&merged, &file, sizeof merged);
    if (!Taken(choice, kChainSectionCylinderDensity))
        std::memcpy(merged.cylinderDensity, block.cylinderDensity, sizeof merged.cylinderDensity);
    if (!Taken(choice, kChainSectionEdgeDensity))
        std::memcpy(merged.edgeDensity, block.edgeDensity, sizeof merged.edgeDensity);
    // The designer asked for the pattern's needle count: a chain that cannot be moved to it is
    // not taken with the file's count instead.
    if (choice.needleChoice == 1 && !ChangeChainNeedleCount(machineType, merged, targetNeedles)) {
        QString text = LoadResString(kIdsNeedleChangeFailed,
                                     QStringLiteral("The chain's total needles could not be changed to %d: nothing was imported."));
        text.replace(QStringLiteral("%d"), QString::number(targetNeedles));
        HosMessageBox(text, PromptCaption(), MB_OK | MB_ICONERROR);
        return false;
    }
    std::memcpy(&block, &merged, sizeof block);
    return true;
}

bool TakeChainFileTables(CBASEDATA& pattern, const CBASEDATA& file, const LoadChainRequest& choice)
{
    bool written = false;
    if (Taken(choice, kChainSectionHeelColour)) {
        std::memcpy(pattern.m_heelColor, file.m_heelColor, sizeof pattern.m_heelColor);
        written = true;
    }
    if (Taken(choice, kChainSectionTuckLoop)) {
        pattern.ClearExtraSettings();
        std::memcpy(pattern.m_tuckLoop, file.m_tuckLoop, sizeof pattern.m_tuckLoop);
        written = true;
    }
    if (Taken(choice, kChainSectionHeelTerry)) {
        std::memcpy(pattern.m_heelTerry, file.m_heelTerry, sizeof pattern.m_heelTerry);
        written = true;
    }
    return written;
}

bool ApplyChainTemplate(CBASEDATA& pattern, const CBASEDATA& file, const LoadChainRequest& choice, int machineType)
{
    if (!pattern.m_pMainBlock || !file.m_pMainBlock)
        return false;
    if (!MergeChainTemplate(*pattern.m_pMainBlock, *file.m_pMainBlock, choice, int(pattern.m_nWidth), machineType))
        return false;
    TakeChainFileTables(pattern, file, choice);
    return true;
}

std::unique_ptr<CBASEDATA> ChooseChainFile(int compareNeedles, int targetNeedles, LoadChainRequest& choice, QString* path)
{
    IDocumentShell& shell = DocumentShell();
    // The template folder is made when it is missing. The dialog opens in its usual place, so a
    // folder that cannot be made does not keep the designer from choosing a file elsewhere.
    if (const QString templateDir = shell.GetTemplateDir(); !templateDir.isEmpty() && !QFileInfo(templateDir).isDir())
        CreateFolderPath(templateDir);

    FileDialogRequest request;
    request.open = true;
    request.preview = false;
    request.title = LoadResString(kIdsChooseChainFile, QStringLiteral("Please choose a chain file..."));
    request.filter = LoadResString(kIdsChainWord, QStringLiteral("Chain"))
        + MakeCombinedFilter({QStringLiteral("CAM"), QStringLiteral("PAT"), QStringLiteral("COL")});
    request.flags = OFN_HIDEREADONLY | OFN_FILEMUSTEXIST | OFN_EXTENSIONDIFFERENT;
    if (!PatternFileDialogs().Run(request) || request.fileName.isEmpty())
        return nullptr;
    const QString chosen = request.fileName;

    const int type = GetFileTypeFromPath(chosen);
    CBaseDocX* handler = FindDocHandler(type);
    if (!handler)
        return nullptr;
    const int machineType = shell.CurrentMachineType();
    QString error;
    std::unique_ptr<CBASEDATA> file = ReadPatternFile(chosen, handler, machineType, &error);
    if (!file) {
        // A damaged or cut-off file: say why nothing happens.
        QString text = LoadResString(kIdsImportUnreadable,
                                     QStringLiteral("%1\nis not a readable pattern file: it is incomplete or damaged."))
                           .arg(QFileInfo(chosen).fileName());
        if (!error.isEmpty())
            text += QStringLiteral("\n") + error;
        HosMessageBox(text, PromptCaption(), MB_OK | MB_ICONERROR);
        return nullptr;
    }
    if (!file->m_pMainBlock)
        return nullptr;
    if ((type == kFileTypeCAM || type == kFileTypePAT || type == kFileTypeCOL)
        && !IsClientName(shell.CurrentClientId(), file->m_pszClientName.value_or(QString()))) {
        HosMessageBox(LoadResString(kIdsNotOwnClientChain, QStringLiteral("Not a file of the current maker!")),
                      PromptCaption(), MB_OK | MB_ICONWARNING);
        return nullptr;
    }

    choice = LoadChainRequest{};
    handler->GetChainSectionFlags(choice.sections.data(), int(choice.sections.size()));
    const int fileNeedles = GetChainTotalNeedles(*file->m_pMainBlock);
    choice.needleChoice = compareNeedles == fileNeedles ? -1 : 0;
    choice.currentNeedles = targetNeedles;
    // The dialog names the count the file holds, not the one the editors clamp it to.
    choice.fileNeedles = static_cast<long long>(file->m_pMainBlock->totalNeedles);
    if (!DocumentDialogs().RunLoadChain(choice))
        return nullptr;
    if (path)
        *path = chosen;
    return file;
}

bool LoadChainForEditor(CSockDoc* doc, PatternMainBlock& chain, QString* title)
{
    // The chain is rescaled to the pattern's width, or kept at its own count without a pattern.
    const int target = !doc ? GetChainTotalNeedles(chain) : doc->m_pData ? int(doc->m_pData->m_nWidth) : 0;
    LoadChainRequest choice;
    QString path;
    const std::unique_ptr<CBASEDATA> file = ChooseChainFile(GetChainTotalNeedles(chain), target, choice, &path);
    if (!file)
        return false;
    if (!MergeChainTemplate(chain, *file->m_pMainBlock, choice, target, DocumentShell().CurrentMachineType()))
        return false;
    UpdateChainChecksum(chain);
    // The pattern's tables change at once and are not undone by the editor's Cancel: the
    // document is changed and must say so.
    if (doc && doc->m_pData && TakeChainFileTables(*doc->m_pData, *file, choice))
        doc->SetModifiedFlag(TRUE);
    if (title)
        *title = QFileInfo(path).completeBaseName();
    return true;
}

bool CSockDoc::OnImportChainTemplate()
{
    if (!m_pData || !m_pData->m_pMainBlock)
        return false;
    const int width = int(m_pData->m_nWidth);
    LoadChainRequest choice;
    const std::unique_ptr<CBASEDATA> file = ChooseChainFile(width, width, choice, nullptr);
    if (!file || !ApplyChainTemplate(*m_pData, *file, choice, MachineType()))
        return false;

    IDocumentShell& shell = DocumentShell();
    shell.SetChainName(GetChainName());
    shell.UpdateCatPane();
    m_nNeedleState = 0;
    // The chain block is already replaced: closing must not drop the import without asking.
    SetModifiedFlag(TRUE);
    return true;
}
