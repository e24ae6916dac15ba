// The change of the pattern size: the pattern properties command and the resize through the
// resize tool.
#include "document/SockDoc.h"

#include "chain/ChainBlock.h"
#include "chain/MainLoopTable.h"
#include "common/WaitCursor.h"
#include "tools/SmallTools.h"
#include "tools/ToolIds.h"

namespace {

constexpr int kMinPatternWidth = 30;
// The client whose pattern-loop table follows a change of the height.
constexpr int kLoopFollowClient = 2;

// This document's view that the main window shows as its active pattern view; NULL when none.
IDocumentView* ActivePatternView(const CSockDoc& doc)
{
    const IDocumentShell& shell = DocumentShell();
    if (!shell.HasMainWindow() || shell.ActiveViewDocument() != &doc)
        return nullptr;
    const int kind = shell.ActiveViewKind();
    return kind >= 0 && kind < kControlStripKind ? doc.GetView(kind) : nullptr;
}

} // namespace

BOOL CSockDoc::ResizePattern(int stretch, int width, int height)
{
    IDocumentView* view = ActivePatternView(*this);
    if (!view || !m_pData)
        return FALSE;
    if (width < kMinPatternWidth || DWORD(width) > kMaxPatternWidth || height < 1 || DWORD(height) > kMaxPatternHeight)
        return FALSE;
    if (DWORD(width) == m_pData->m_nWidth && DWORD(height) == m_pData->m_nHeight)
        return FALSE;
    SetTool(tooltype::kResize, true);
    auto* tool = dynamic_cast<CResize*>(GetTool());
    if (!tool)
        return FALSE;
    tool->m_nResizeMode = stretch ? CResize::kStretch : CResize::kCrop;
    tool->m_nNewWidth = width;
    tool->m_nNewHeight = height;
    tool->m_bReady = 1;
    // The active view commits it: every layer changes size, and the pattern follows its views.
    const CWaitCursor wait;
    Editing().CommitToolAction(*this, view->Kind());
    if (m_nNeedleState == 2)
        if (const PatternMainBlock* block = GetChainBlock(); block && GetChainTotalNeedles(*block) == int(m_pData->m_nWidth))
            m_nNeedleState = 0;
    return TRUE;
}

void CSockDoc::OnPatternProperties()
{
    if (!ActivePatternView(*this) || !m_pData)
        return;
    const int oldHeight = int(m_pData->m_nHeight);
    ResizeRequest request;
    request.width = int(m_pData->m_nWidth);
    request.height = oldHeight;
    if (!DocumentDialogs().RunResize(request))
        return;
    if (!ResizePattern(request.stretch, request.width, request.height) || request.height == oldHeight)
        return;

    // The loop entries over the whole old height cover the new one. A visible pattern-loop
    // dialog first stores its edits into the pattern and shows the result; a hidden one holds
    // nothing of this pattern and is not asked.
    IDocumentShell& shell = DocumentShell();
    if (shell.CurrentClientId() != kLoopFollowClient)
        return;
    const bool shown = shell.VisibleLoopDialogTable() != nullptr;
    if (shown)
        shell.SendMainLoopData(this, this);
    if (!m_pData->m_pLoopTable)
        return;
    MainLoopTable table = LoopTableCopy();
    CMainLoopData(&table).FollowHeightChange(oldHeight, request.height);
    SetMainLoopTable(&table);
    if (shown)
        shell.SendMainLoopData(nullptr, this);
}
