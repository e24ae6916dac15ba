// The document's side of the chain editor: the copy handed to the editor and what an edited
// chain changes in the document.
#include "document/SockDoc.h"

#include <cstring>

BOOL CSockDoc::EditChain(bool advanced)
{
    PatternMainBlock* block = GetChainBlock();
    if (!m_pData || !block)
        return FALSE;
    PatternMainBlock edited = *block;
    bool scalePattern = false;
    const bool ok = DocumentDialogs().RunChainEditor(*this, edited, advanced, scalePattern);
    // The editor's working copy is gone: the part map reads the document's own block again.
    m_bCatStale = 1;
    if (ok && std::memcmp(&edited, block, sizeof edited) != 0) {
        std::memcpy(block, &edited, sizeof edited);
        SetModifiedFlag(TRUE);
        const int needles = GetChainTotalNeedles(*block);
        m_nNeedleState = needles != int(m_pData->m_nWidth) ? 2 : 0;
        if (scalePattern && m_nNeedleState == 2)
            ResizePattern(1, needles, int(m_pData->m_nHeight));
    }
    IDocumentShell& shell = DocumentShell();
    shell.SetChainName(::GetChainName(*block));
    shell.UpdateCatPane();
    return ok ? TRUE : FALSE;
}

BOOL CSockDoc::EditActions(bool editRight)
{
    PatternMainBlock* block = GetChainBlock();
    if (!m_pData || !block)
        return FALSE;
    PatternMainBlock edited = *block;
    if (!DocumentDialogs().RunActionEditor(*this, edited, editRight))
        return FALSE;
    if (std::memcmp(edited.actions, block->actions, sizeof edited.actions) != 0 ||
        std::memcmp(edited.needleSelection, block->needleSelection, sizeof edited.needleSelection) != 0) {
        std::memcpy(block->actions, edited.actions, sizeof edited.actions);
        std::memcpy(block->needleSelection, edited.needleSelection, sizeof edited.needleSelection);
        SetModifiedFlag(TRUE);
        m_bCatStale = 1;
        // The docked chain editor holds a copy of the chain: it takes the new actions now.
        DocumentShell().UpdateCatPane();
    }
    return TRUE;
}
