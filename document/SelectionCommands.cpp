#include "document/SelectionCommands.h"

#include "document/SockDoc.h"
#include "document/ToolFactory.h"
#include "document/ViewInput.h"
#include "machines/StringList.h"
#include "tools/Cutout.h"
#include "tools/SelMove.h"
#include "tools/ToolIds.h"
#include "tools/ToolSettings.h"

#include <algorithm>

namespace {

// Where a floating block was lifted from in the layer: the selection's corners (inclusive) and,
// for a free-form selection, its area.
struct LiftedArea
{
    RECT rect{-1, -1, -1, -1};
    std::optional<CCellRegion> region;
};

std::optional<LiftedArea> AreaOfRegion(const std::optional<CCellRegion>& region)
{
    if (!region || region->IsEmpty())
        return std::nullopt;
    const RECT box = region->Box(); // right and bottom exclusive
    return LiftedArea{RECT{box.left, box.top, box.right - 1, box.bottom - 1}, region};
}

// The area the tool's block came from, which Delete erases; none when the designer made the block
// a copy (the source is to stay), when the block did not come from the layer (a pasted picture,
// the copy tools' stamp) or when there is no selection.
std::optional<LiftedArea> LiftedAreaOf(const CMoveTool& tool)
{
    switch (tool.m_nToolType) {
    case tooltype::kSelMove:
        if (const auto* select = dynamic_cast<const CSelMove*>(&tool); select && select->m_bKeepSource)
            return std::nullopt;
        [[fallthrough]];
    case tooltype::kRotate:
    case tooltype::kFlip:
    case tooltype::kRoll: {
        if (!tool.HasSelection())
            return std::nullopt;
        const RECT r{std::min(tool.m_ptSel1.x, tool.m_ptSel2.x), std::min(tool.m_ptSel1.y, tool.m_ptSel2.y),
                     std::max(tool.m_ptSel1.x, tool.m_ptSel2.x), std::max(tool.m_ptSel1.y, tool.m_ptSel2.y)};
        return LiftedArea{r, tool.m_hSelRgn};
    }
    case tooltype::kCutout: {
        const auto* cutout = dynamic_cast<const CCutout*>(&tool);
        if (!cutout || cutout->m_bKeepSource)
            return std::nullopt;
        return AreaOfRegion(cutout->m_sourceRgn);
    }
    case tooltype::kMagicWand: {
        const auto* wand = dynamic_cast<const CMagicWand*>(&tool);
        return wand ? AreaOfRegion(wand->m_sourceRgn) : std::nullopt;
    }
    default:
        return std::nullopt;
    }
}

// The erase of Delete: within the area, the cells of the marked colours (every cell when none is
// marked) become the empty colour; the others keep theirs.
void SetUpErase(CMoveTool& clear, IInputView& view, const LiftedArea& area)
{
    clear.m_nToolType = tooltype::kClear;
    clear.m_nViewKind = view.Kind();
    clear.m_settings = static_cast<const ToolSettings&>(*GetToolSettings());
    clear.m_pTarget = &view.Layers().m_bmpWork;
    clear.SetSelRect(area.rect.left, area.rect.top, area.rect.right, area.rect.bottom);
    // The cells as they are: their colours tell which are marked.
    clear.m_hBlock = clear.CaptureSelection();
    clear.m_bCaptured = 0;
    clear.m_hSelRgn = area.region;
    clear.m_bReady = 1;
}

// The tool lets go of its selection and block; the layer stays as it is.
void DropSelection(IInputView& view, CMoveTool& tool)
{
    tool.Reset();
    tool.m_bReady = 0;
    DocumentShell().UpdateContextToolbar(false);
    view.Invalidate();
}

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

bool DeleteSelectionInView(IInputView& view)
{
    CSockDoc* doc = view.Document();
    CMoveTool* tool = doc ? doc->GetTool() : nullptr;
    if (!tool || (!tool->HasSelection() && !tool->HasFloatingBitmap()))
        return false;
    const std::optional<LiftedArea> area = LiftedAreaOf(*tool);
    if (!area) {
        DropSelection(view, *tool);
        return false;
    }
    // An erase that changes no cell leaves no undo entry.
    std::unique_ptr<CMoveTool> probe = CreateTool(tooltype::kClear);
    if (!probe)
        return false;
    SetUpErase(*probe, view, *area);
    CCellLayer erased = view.Layers().m_bmpWork;
    probe->Apply(erased);
    if (erased == view.Layers().m_bmpWork) {
        DropSelection(view, *tool);
        return false;
    }
    doc->SetTool(tooltype::kClear, false);
    CMoveTool* clear = doc->GetTool();
    if (!clear || clear->m_nToolType != tooltype::kClear)
        return false;
    SetUpErase(*clear, view, *area);
    const bool done = viewinput::CommitToolAction(view);
    DocumentShell().UpdateContextToolbar(false);
    view.Invalidate();
    return done;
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
