#include "document/ColourCommands.h"

#include "common/ColorTable.h"
#include "document/SockDoc.h"
#include "document/ToolFactory.h"
#include "document/ViewInput.h"
#include "patterndata/PatFile.h"
#include "tools/MoveTool.h"
#include "tools/ToolIds.h"

#include <algorithm>
#include <bitset>

namespace {

ColourChangeSetup& ChangeSetup()
{
    static ColourChangeSetup setup;
    return setup;
}

bool IsMarkerLayer(int viewKind) { return UsesMarkerColour(DocumentShell().CurrentMachineType(), viewKind); }

// Puts the index's colours into the set for its mark and takes them out of the other.
void FileColours(ToolSettings& settings, int index, bool marked, bool markerLayer)
{
    for (COLORREF colour : FloatingIndexColours(index, markerLayer)) {
        (marked ? settings.m_setMarked : settings.m_setUnmarked).insert(colour);
        (marked ? settings.m_setUnmarked : settings.m_setMarked).erase(colour);
    }
}

// The region of the current tool's selection; none without a tool or a selection.
std::optional<CCellRegion> SelectionRegion(const IInputView& view)
{
    const CSockDoc* doc = view.Document();
    const CMoveTool* tool = doc ? doc->GetTool() : nullptr;
    if (!tool)
        return std::nullopt;
    if (tool->m_hSelRgn)
        return tool->m_hSelRgn;
    return tool->GetSelRgn();
}

} // namespace

int FloatingColourIndex(int value, bool markerLayer)
{
    if (value >= 0 && value < kFloatingColourCount)
        return value;
    if (markerLayer && value == kMarkerColorIndex)
        return 1;
    return -1;
}

QList<COLORREF> FloatingIndexColours(int index, bool markerLayer)
{
    if (index < 0 || index >= kFloatingColourCount)
        return {};
    QList<COLORREF> colours{ColorTable[index]};
    if (index == 1 && markerLayer)
        colours.append(kMarkerColor);
    return colours;
}

void RefreshFloatingColours(FloatingColourFlags& present, FloatingColourFlags& marked, ToolSettings& settings,
                            const CFloatingBlock* block, bool markerLayer)
{
    present.fill(0);
    marked.fill(0);
    settings.m_setMarked.clear();
    settings.m_setUnmarked.clear();
    if (!block || !block->IsValid())
        return;
    for (int y = 0; y < block->Height(); ++y) {
        for (int x = 0; x < block->Width(); ++x) {
            const int i = FloatingColourIndex(block->Get(x, y), markerLayer);
            if (i < 0 || present[std::size_t(i)])
                continue;
            present[std::size_t(i)] = 1;
            marked[std::size_t(i)] = i == 0 && settings.m_bBitmapTransparent ? 0 : 1;
            FileColours(settings, i, marked[std::size_t(i)] != 0, markerLayer);
        }
    }
}

void RefreshFloatingColours(CSockDoc& doc, int viewKind)
{
    const CMoveTool* tool = doc.GetTool();
    RefreshFloatingColours(doc.m_bColourPresent, doc.m_bColourMarked, *GetToolSettings(),
                           tool ? &tool->m_hBlock : nullptr, IsMarkerLayer(viewKind));
}

int GetUsedColours(const IInputView& view, ColourLegend& colours)
{
    colours.clear();
    const CCellLayer& layer = view.Layers().m_bmpWork;
    const std::optional<CCellRegion> selection = SelectionRegion(view);
    const CCellRegion region = selection ? *selection : CCellRegion::FromRect(layer.Bounds());
    if (region.IsEmpty())
        return 0;
    const RECT box = region.Box();
    std::bitset<kColorTableSize> found;
    for (qint64 y = std::max<LONG>(box.top, 0); y < std::min<qint64>(box.bottom, layer.Height()); ++y)
        for (qint64 x = std::max<LONG>(box.left, 0); x < std::min<qint64>(box.right, layer.Width()); ++x)
            if (region.Contains(x, y))
                found.set(layer.Value(x, y));
    for (int i = 0; i < kColorTableSize; ++i)
        if (found.test(std::size_t(i)))
            colours.append(tagCOLOROBJ(std::int32_t(ColorTable[i]), GetLegendName(view.Legend(), ColorTable[i])));
    return int(colours.size());
}

std::array<ContextColourButton, kContextColourButtons> ContextColourButtons(const CSockDoc& doc,
                                                                             const ColourLegend& legend,
                                                                             bool markerLayer)
{
    std::array<ContextColourButton, kContextColourButtons> buttons;
    for (int k = 0; k < kContextColourButtons; ++k) {
        ContextColourButton& b = buttons[std::size_t(k)];
        b.shown = doc.m_bColourPresent[std::size_t(k)] != 0;
        b.marked = doc.m_bColourMarked[std::size_t(k)] != 0;
        b.colour = FloatingIndexColours(k, markerLayer).last();
        b.label = k < legend.size() ? legend[k].m_strName : QString();
    }
    return buttons;
}

bool ToggleContextColour(CSockDoc& doc, int index, bool markerLayer)
{
    CMoveTool* tool = doc.GetTool();
    if (!tool || index < 0 || index >= kFloatingColourCount)
        return false;
    int& mark = doc.m_bColourMarked[std::size_t(index)];
    mark = mark ? 0 : 1;
    ToolSettingsEx& settings = *GetToolSettings();
    FileColours(settings, index, mark != 0, markerLayer);
    tool->m_settings = static_cast<const ToolSettings&>(settings);
    for (IDocumentView* view : doc.m_pViews)
        if (view)
            view->Invalidate();
    return true;
}

// ---------------------------------------------------------------------------------------------
// Colour change and re-colouring

CCellRegion ColourChangeRegion(const IInputView& view)
{
    if (std::optional<CCellRegion> selection = SelectionRegion(view))
        return *selection;
    return CCellRegion::FromRect(view.Layers().m_bmpWork.Bounds());
}

void SetColourChangeSetup(ColourChangeSetup setup) { ChangeSetup() = std::move(setup); }

bool HasColourChangeSetup() { return bool(ChangeSetup()); }

bool ChangeColours(IInputView& view, int mode, COLORREF from, COLORREF to)
{
    CSockDoc* doc = view.Document();
    if (!doc || !HasColourChangeSetup() || !IsToolRegistered(tooltype::kReplaceColor))
        return false;
    const CCellRegion region = ColourChangeRegion(view);
    doc->SetTool(tooltype::kReplaceColor, false);
    CMoveTool* tool = doc->GetTool();
    if (!tool || tool->m_nToolType != tooltype::kReplaceColor)
        return false;
    tool->m_nViewKind = view.Kind();
    tool->SetSelRgn(region);
    tool->m_pTarget = &view.Layers().m_bmpWork;
    ChangeSetup()(*tool, from, to, mode);
    tool->m_bReady = 1;
    viewinput::CommitToolAction(view);
    view.Invalidate();
    return true;
}

std::vector<COLORREF> CollectRecolourColours(const IInputView& view)
{
    std::vector<COLORREF> colours;
    const CSockDoc* doc = view.Document();
    if (!doc || view.Kind() != 0)
        return colours;
    const CCellLayer& layer = view.Layers().m_bmpWork;
    const std::optional<CCellRegion> selection = SelectionRegion(view);
    const int width = doc->m_pData ? int(std::min<DWORD>(doc->m_pData->m_nWidth, kMaxPatternWidth)) : layer.Width();
    const int height = doc->m_pData ? int(std::min<DWORD>(doc->m_pData->m_nHeight, kMaxPatternHeight)) : layer.Height();
    const CCellRegion region = selection ? *selection : CCellRegion::FromRect(RECT{0, 0, width, height});
    const RECT box = region.Box();
    if (region.IsEmpty() || box.right <= box.left || box.bottom <= box.top)
        return colours;
    std::bitset<kColorTableSize> met;
    for (qint64 y = std::max<LONG>(box.top, 0); y < std::min<qint64>(box.bottom, layer.Height()); ++y) {
        for (qint64 x = std::max<LONG>(box.left, 0); x < std::min<qint64>(box.right, layer.Width()); ++x) {
            if (!region.Contains(x, y))
                continue;
            const int index = layer.Value(x, y);
            const bool marked = !selection || (index < kFloatingColourCount && doc->m_bColourMarked[std::size_t(index)]);
            if (marked && !met.test(std::size_t(index))) {
                met.set(std::size_t(index));
                colours.push_back(ColorTable[index]);
            }
        }
    }
    return colours;
}

void ShowRecolouredLayers(IInputView& view, const std::array<bool, 13>& given)
{
    CSockDoc* doc = view.Document();
    if (!doc)
        return;
    for (int kind = 3; kind <= 12; ++kind) {
        if (!given[std::size_t(kind)])
            continue;
        if (doc->IsViewShown(kind))
            continue;
        doc->ToggleView(kind);
        if (doc->IsViewShown(kind))
            if (IInputView* other = InputViewOf(*doc, kind))
                other->SetScrollPos(view.ScrollPos());
    }
}

bool IsColourChangeEnabled(const IInputView* view)
{
    return view && view->Document() && view->Kind() != kControlStripKind && HasColourChangeSetup()
           && IsToolRegistered(tooltype::kReplaceColor);
}
