#include "document/ToolSelection.h"

#include "document/SockDoc.h"
#include "tools/Cutout.h"
#include "tools/MoveTool.h"
#include "tools/Rotate.h"
#include "tools/SmallTools.h"
#include "tools/ToolIds.h"

namespace {

// The block a rotate, flip or roll tool lifted itself (it still has the selection it came from)
// and changed: turned, flipped, rolled or picked up.
bool HoldsChangedTransform(const CMoveTool& tool)
{
    const auto* rotate = dynamic_cast<const CRotate*>(&tool);
    if (!rotate || !tool.HasFloatingBitmap() || !tool.HasSelection())
        return false;
    switch (tool.m_nToolType) {
    case tooltype::kRotate:
        return tool.m_bFlagA != 0 || tool.m_bDragging != 0 || tool.m_fAngle != 0;
    case tooltype::kFlip:
        return tool.m_bDragging != 0 || (tool.m_settings.m_nFlip & 3) != 0;
    case tooltype::kRoll:
        if (const auto* roll = dynamic_cast<const CRoll*>(&tool))
            return roll->m_nRollX != 0 || roll->m_nRollY != 0;
        return false;
    default:
        return false;
    }
}

} // namespace

bool HoldsFloatingBlock(const CMoveTool* tool)
{
    if (!tool)
        return false;
    if (const auto* cutout = dynamic_cast<const CCutout*>(tool); cutout && tool->m_nToolType == tooltype::kCutout)
        return cutout->IsMoved();
    if (const auto* wand = dynamic_cast<const CMagicWand*>(tool); wand && tool->m_nToolType == tooltype::kMagicWand)
        return wand->IsMoved();
    if (const auto* clip = dynamic_cast<const CClipboardMove*>(tool); clip && tool->m_nToolType == tooltype::kClipboardMove)
        return clip->m_nPasteState == CClipboardMove::kPasted && clip->HasFloatingBitmap();
    if (HoldsChangedTransform(*tool))
        return true;
    if (tool->m_nToolType != tooltype::kSelMove)
        return false;
    RECT sel{};
    tool->GetSelRect(&sel);
    const bool hasSelection = !(sel.left == -1 && sel.top == -1 && sel.right == -1 && sel.bottom == -1);
    // The selection tool's first flag is its moved flag.
    return hasSelection && tool->HasFloatingBitmap() && tool->m_bFlagA != 0;
}

bool CommitFloatingBlock(CSockDoc& doc, int viewKind)
{
    CMoveTool* tool = doc.GetTool();
    if (!HoldsFloatingBlock(tool))
        return false;
    // A lasso or wand block still on the mouse lands where it is shown.
    if (auto* cutout = dynamic_cast<CCutout*>(tool))
        cutout->EndDrag();
    else if (auto* wand = dynamic_cast<CMagicWand*>(tool))
        wand->EndDrag();
    // A turn that still follows the mouse stays at the angle shown.
    if (auto* rotate = dynamic_cast<CRotate*>(tool))
        rotate->m_bRotating = 0;
    tool->m_bReady = 1;
    return doc.Editing().CommitToolAction(doc, viewKind >= 0 ? viewKind : tool->m_nViewKind);
}

bool PlaceFloatingBlockBefore(CSockDoc& doc, const QString& note)
{
    IDocumentEditing& editing = doc.Editing();
    editing.SetRefusalNote(note);
    CommitFloatingBlock(doc);
    editing.SetRefusalNote(QString());
    return !editing.BlockRefused();
}

bool SelectTool(CSockDoc& doc, int toolId, int viewKind)
{
    const bool committed = CommitFloatingBlock(doc, viewKind);
    // After a commit the document's next tool is the one the history made; the chosen tool
    // follows too, so that the document, the tool box and the options agree. A tool the history
    // keeps on the mouse after its commit (a stamp) is not the designer's choice either.
    if (!committed || doc.Editing().CurrentToolId() != toolId || HoldsFloatingBlock(doc.GetTool()))
        doc.SetTool(toolId, true);
    for (IDocumentView* view : doc.m_pViews)
        if (view)
            view->Invalidate();
    return committed;
}
