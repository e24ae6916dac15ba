#include "document/SelectionCommands.h"

#include "document/SockDoc.h"
#include "document/ViewInput.h"
#include "machines/StringList.h"
#include "tools/SelMove.h"
#include "tools/ToolIds.h"
#include "tools/ToolSettings.h"

namespace {

CSelMove* SelectionTool(const CSockDoc& doc)
{
    CMoveTool* tool = doc.GetTool();
    return tool && tool->m_nToolType == tooltype::kSelMove ? dynamic_cast<CSelMove*>(tool) : nullptr;
}

} // namespace

bool SelectAllInView(IInputView& view)
{
    IDocumentShell& shell = DocumentShell();
    shell.ActivateTool(tooltype::kSelMove);
    CSockDoc* doc = view.Document();
    CSelMove* tool = doc ? SelectionTool(*doc) : nullptr;
    if (!tool)
        return false;
    tool->m_nViewKind = view.Kind();
    tool->m_settings = static_cast<const ToolSettings&>(*GetToolSettings());
    tool->m_pTarget = &view.Layers().m_bmpWork;
    tool->SelectAll(&view);
    view.Invalidate();
    if (view.Kind() != kControlStripKind && tool->HasFloatingBitmap()) {
        view.RefreshFloatingColours();
        tool->m_bCaptured = 0;
        tool->m_settings = static_cast<const ToolSettings&>(*GetToolSettings());
        shell.UpdateContextToolbar(true);
    } else {
        shell.UpdateContextToolbar(false);
    }
    return true;
}

bool CanToggleCopySwitch(const CSockDoc& doc)
{
    const CSelMove* tool = SelectionTool(doc);
    return tool && tool->HasSelection() && tool->HasFloatingBitmap();
}

bool ToggleCopySwitch(CSockDoc& doc)
{
    if (!CanToggleCopySwitch(doc))
        return false;
    SelectionTool(doc)->ToggleKeepSource();
    for (IDocumentView* view : doc.m_pViews)
        if (view)
            view->Invalidate();
    return true;
}

QString CopySwitchText(const CSockDoc& doc)
{
    const CSelMove* tool = SelectionTool(doc);
    QStringList names;
    if (!tool || LoadStringList(names, IDS_COPY_SWITCH_NAMES) != 2)
        return {};
    return names[tool->m_bKeepSource ? 1 : 0];
}
