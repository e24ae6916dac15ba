#include "document/ToolSelection.h"

#include "document/SockDoc.h"
#include "tools/Cutout.h"
#include "tools/MoveTool.h"
#include "tools/ToolIds.h"

bool HoldsMovedBlock(const CMoveTool* tool)
{
    if (!tool)
        return false;
    if (const auto* cutout = dynamic_cast<const CCutout*>(tool); cutout && tool->m_nToolType == tooltype::kCutout)
        return cutout->IsMoved();
    if (const auto* wand = dynamic_cast<const CMagicWand*>(tool); wand && tool->m_nToolType == tooltype::kMagicWand)
        return wand->IsMoved();
    if (tool->m_nToolType != tooltype::kSelMove)
        return false;
    RECT sel{};
    tool->GetSelRect(&sel);
    const bool hasSelection = !(sel.left == -1 && sel.top == -1 && sel.right == -1 && sel.bottom == -1);
    // The selection tool's first flag is its moved flag.
    return hasSelection && tool->HasFloatingBitmap() && tool->m_bFlagA != 0;
}

bool SelectTool(CSockDoc& doc, int toolId, int viewKind)
{
    bool committed = false;
    if (CMoveTool* tool = doc.GetTool(); HoldsMovedBlock(tool)) {
        // A lasso or wand block still on the mouse lands where it is shown.
        if (auto* cutout = dynamic_cast<CCutout*>(tool))
            cutout->EndDrag();
        else if (auto* wand = dynamic_cast<CMagicWand*>(tool))
            wand->EndDrag();
        tool->m_bReady = 1;
        committed = doc.Editing().CommitToolAction(doc, viewKind);
    }
    // After a commit the document's next tool is the one the history made; the chosen tool
    // follows too, so that the document, the tool box and the options agree.
    if (!committed || doc.Editing().CurrentToolId() != toolId)
        doc.SetTool(toolId, true);
    for (IDocumentView* view : doc.m_pViews)
        if (view)
            view->Invalidate();
    return committed;
}
