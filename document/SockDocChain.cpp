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

bool ApplyChainTemplate(CBASEDATA& pattern, const CBASEDATA& file, const LoadChainRequest& choice, int machineType)
{
    if (!pattern.m_pMainBlock || !file.m_pMainBlock)
        return false;
    PatternMainBlock& block = *pattern.m_pMainBlock;
    BYTE cylinder[sizeof block.cylinderDensity];
    BYTE edge[sizeof block.edgeDensity];
    std::memcpy(cylinder, block.cylinderDensity, sizeof cylinder);
    std::memcpy(edge, block.edgeDensity, sizeof edge);
    std::memcpy(&block, file.m_pMainBlock.get(), sizeof block);
    if (!Taken(choice, kChainSectionCylinderDensity))
        std::memcpy(block.cylinderDensity, cylinder, sizeof cylinder);
    if (!Taken(choice, kChainSectionEdgeDensity))
        std::memcpy(block.edgeDensity, edge, sizeof edge);
    // A chain that cannot be rescaled stays as imported; saving it then names the needle count
    // that differs from the width.
    if (choice.needleChoice == 1)
        ChangeChainNeedleCount(machineType, block, int(pattern.m_nWidth));
    if (Taken(choice, kChainSectionHeelColour))
        std::memcpy(pattern.m_heelColor, file.m_heelColor, sizeof pattern.m_heelColor);
    if (Taken(choice, kChainSectionTuckLoop)) {
        pattern.ClearExtraSettings();
        std::memcpy(pattern.m_tuckLoop, file.m_tuckLoop, sizeof pattern.m_tuckLoop);
    }
    if (Taken(choice, kChainSectionHeelTerry))
        std::memcpy(pattern.m_heelTerry, file.m_heelTerry, sizeof pattern.m_heelTerry);
    return true;
}

bool CSockDoc::OnImportChainTemplate()
{
    if (!m_pData || !m_pData->m_pMainBlock)
        return false;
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
        return false;
    const QString path = request.fileName;

    const int type = GetFileTypeFromPath(path);
    CBaseDocX* handler = FindDocHandler(type);
    if (!handler)
        return false;
    const int machineType = MachineType();
    QString error;
    std::unique_ptr<CBASEDATA> file = ReadPatternFile(path, handler, machineType, &error);
    if (!file) {
        // A damaged or cut-off file: say why nothing happens.
        QString text = LoadResString(kIdsImportUnreadable,
                                     QStringLiteral("%1\nis not a readable pattern file: it is incomplete or damaged."))
                           .arg(QFileInfo(path).fileName());
        if (!error.isEmpty())
            text += QStringLiteral("\n") + error;
        HosMessageBox(text, PromptCaption(), MB_OK | MB_ICONERROR);
        return false;
    }
    if (!file->m_pMainBlock)
        return false;
    if ((type == kFileTypeCAM || type == kFileTypePAT || type == kFileTypeCOL)
        && !IsClientName(shell.CurrentClientId(), file->m_pszClientName.value_or(QString()))) {
        HosMessageBox(LoadResString(kIdsNotOwnClientChain, QStringLiteral("Not a file of the current maker!")),
                      PromptCaption(), MB_OK | MB_ICONWARNING);
        return false;
    }

    LoadChainRequest choice;
    handler->GetChainSectionFlags(choice.sections.data(), int(choice.sections.size()));
    const int width = int(m_pData->m_nWidth);
    const int fileNeedles = GetChainTotalNeedles(*file->m_pMainBlock);
    choice.needleChoice = width == fileNeedles ? -1 : 0;
    choice.currentNeedles = width;
    choice.fileNeedles = fileNeedles;
    if (!DocumentDialogs().RunLoadChain(choice))
        return false;
    if (!ApplyChainTemplate(*m_pData, *file, choice, machineType))
        return false;
    file.reset();

    shell.SetChainName(GetChainName());
    shell.UpdateCatPane();
    m_nNeedleState = 0;
    // The chain block is already replaced: closing must not drop the import without asking.
    SetModifiedFlag(TRUE);
    return true;
}
