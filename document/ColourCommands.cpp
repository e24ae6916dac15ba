/*
 * Finds which colours a floating block, a selection or a layer uses, keeps their marks, and runs
 * the colour-change and re-colouring actions. Marks live in two places that must agree: the
 * document's present and marked flags, and the marked and unmarked colour sets in the shared tool
 * settings. Both actions follow one order: read the region from the current tool, switch to the
 * action's tool, fill in its inputs, set it ready and commit it through the view. Re-colouring
 * first collects colours and columns into a request, lets a dialog edit it, then applies it.
 */
#include "document/ColourCommands.h"

#include "common/ColorTable.h"
#include "document/SockDoc.h"
#include "document/ToolFactory.h"
#include "document/ViewInput.h"
#include "machines/MachineTables.h"
#include "patterndata/PatFile.h"
#include "tools/ColourTools.h"
#include "tools/MoveTool.h"
#include "tools/ToolIds.h"

#include <algorithm>
#include <array>
#include <bitset>
#include <cstdint>
#include <cstring>

namespace {

// The w cells of row all hold the index repeated in every byte of run; a loop the compiler
// widens, for a layer-sized block of one colour.
bool RowIsRun(const BYTE* row, int w, std::uint64_t run)
{
    // Differences are gathered without leaving early; one differing bit anywhere makes the result
    // nonzero.
    std::uint64_t diff = 0;
    int x = 0;
    for (; x + 8 <= w; x += 8) {
        std::uint64_t cells;
        // Copying the bytes avoids an unaligned or wrongly typed read, since a row pointer need
        // not be aligned for 64 bits.
        std::memcpy(&cells, row + x, 8);
        diff |= cells ^ run;
    }
    // The last w mod 8 cells are compared singly with the low byte of run, which equals all its
    // other bytes.
    for (; x < w; ++x)
        diff |= row[x] ^ (run & 0xFF);
    return diff == 0;
}

// The distinct indices of the cells that belong to the block, in the order a row-by-row scan
// first meets them; runs of the last index found are passed over 32 or 8 cells at a time, so that
// a layer-sized block of few colours is read at memory speed.
std::vector<BYTE> IndicesInOrder(const CFloatingBlock& block)
{
    std::vector<BYTE> order;
    std::array<bool, 256> seen{};
    const bool masked = block.HasMask();
    // Cells outside a smaller mask do not belong to the block.
    const int w = masked ? std::min(block.Width(), block.m_mask.Width()) : block.Width();
    const int h = masked ? std::min(block.Height(), block.m_mask.Height()) : block.Height();
    constexpr std::uint64_t kOnes = 0x0101010101010101ull;
    std::uint64_t run = 0; // the last index found, in every byte
    // Needed because run starts as 0, which looks like a run of index 0: without this flag a block
    // beginning with zeros would skip them and never report index 0.
    bool any = false;
    for (int y = 0; y < h; ++y) {
        const BYTE* row = block.m_cells.Row(y);
        const BYTE* mask = masked ? block.m_mask.Row(y) : nullptr;
        // Whole-row skipping is for unmasked blocks only; with a mask, cells of other indices may
        // lie outside the block and need the finer tests.
        if (!mask && any && RowIsRun(row, w, run))
            continue;
        int x = 0;
        while (x < w) {
            if (any && x + 32 <= w) {
                // Thirty-two cells at once, by the same test for each eight of them.
                std::uint64_t cells[4], bits[4] = {kOnes, kOnes, kOnes, kOnes};
                std::memcpy(cells, row + x, sizeof cells);
                if (mask)
                    std::memcpy(bits, mask + x, sizeof bits);
                bool known = true;
                // Each group of eight must be wholly outside the mask, or wholly inside and equal
                // to run. Mixed groups, and mask bytes other than 0 and 1, go to the slower paths,
                // where any nonzero mask byte counts as inside.
                for (int i = 0; i < 4; ++i)
                    known &= (bits[i] == 0) | ((bits[i] == kOnes) & (cells[i] == run));
                if (known) {
                    x += 32;
                    continue;
                }
            }
            if (any && x + 8 <= w) {
                // Eight cells at once when none of them is new: all outside the mask, or all in
                // it (mask bytes 1) holding the last index found.
                std::uint64_t cells = 0, bits = kOnes;
                std::memcpy(&cells, row + x, 8);
                if (mask)
                    std::memcpy(&bits, mask + x, 8);
                if (bits == 0 || (bits == kOnes && cells == run)) {
                    x += 8;
                    continue;
                }
            }
            // Takes one group of eight cell by cell, or what is left of the row: with w = 13 and x
            // = 8 it stops at 13. Afterwards the fast tests get another try.
            const int end = std::min(w, (x & ~7) + 8);
            for (; x < end; ++x) {
                if (mask && mask[x] == 0)
                    continue;
                const BYTE v = row[x];
                if (!seen[v]) {
                    seen[v] = true;
                    order.push_back(v);
                }
                // Follows the latest cell in the block even when its index was already seen, so
                // the fast tests match the colour being crossed now. Index 5 becomes
                // 0x0505050505050505.
                run = kOnes * v;
                any = true;
            }
        }
    }
    return order;
}

ColourChangeSetup& ChangeSetup()
{
    // One setup shared by the whole program, created on first use; colour change stays disabled
    // until SetColourChangeSetup supplies one.
    static ColourChangeSetup setup;
    return setup;
}

bool IsMarkerLayer(int viewKind) { return UsesMarkerColour(DocumentShell().CurrentMachineType(), viewKind); }

// Puts the index's colours into the set for its mark and takes them out of the other.
void FileColours(ToolSettings& settings, int index, bool marked, bool markerLayer)
{
    // Inserting into one set and erasing from the other keeps a colour from being both marked and
    // unmarked.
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
    // A region held in m_hSelRgn takes precedence; GetSelRgn is asked only when there is none.
    if (tool->m_hSelRgn)
        return tool->m_hSelRgn;
    return tool->GetSelRgn();
}

} // namespace

// Maps a cell value to its position in the flag arrays, or -1 for a value that cannot be marked.
// On marker layers the marker value shares position 1 with the ordinary value 1, so one mark
// governs both.
int FloatingColourIndex(int value, bool markerLayer)
{
    if (value >= 0 && value < kMarkableColorCount)
        return value;
    if (value == kTuckColourValue)
        return kTuckColourFlag;
    if (markerLayer && value == kMarkerColorIndex)
        return 1;
    return -1;
}

QList<COLORREF> FloatingIndexColours(int index, bool markerLayer)
{
    if (index < 0 || index >= kFloatingColourCount)
        return {};
    // The reverse of FloatingColourIndex: the tuck flag is turned back into its colour value
    // before the table lookup. The table colour comes first and the marker colour last, an order
    // ContextColourButtons relies on.
    QList<COLORREF> colours{ColorTable[index == kTuckColourFlag ? kTuckColourValue : index]};
    if (index == 1 && markerLayer)
        colours.append(kMarkerColor);
    return colours;
}

// Rebuilds flags and sets from nothing, so earlier toggles are lost. A missing or invalid block
// leaves all four empty.
void RefreshFloatingColours(FloatingColourFlags& present, FloatingColourFlags& marked, ToolSettings& settings,
                            const CFloatingBlock* block, bool markerLayer)
{
    present.fill(0);
    marked.fill(0);
    settings.m_setMarked.clear();
    settings.m_setUnmarked.clear();
    if (!block || !block->IsValid())
        return;
    // The block's indices in the order a row-by-row scan first meets them.
    for (const BYTE value : IndicesInOrder(*block)) {
        const int i = FloatingColourIndex(value, markerLayer);
        // Two cell values can share a position, as 1 and the marker value do on marker layers; the
        // second is skipped.
        if (i < 0 || present[std::size_t(i)])
            continue;
        present[std::size_t(i)] = 1;
        // Every colour starts marked, except index 0 when the bitmap is transparent.
        marked[std::size_t(i)] = i == 0 && settings.m_bBitmapTransparent ? 0 : 1;
        FileColours(settings, i, marked[std::size_t(i)] != 0, markerLayer);
    }
}

// Takes the block from the document's current tool; without a tool the null block clears all flags
// and sets.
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
    // Without a selection the whole work layer counts.
    const CCellRegion region = selection ? *selection : CCellRegion::FromRect(layer.Bounds());
    if (region.IsEmpty())
        return 0;
    const RECT box = region.Box();
    std::bitset<kColorTableSize> found;
    // The region's box is cut to the layer because a selection may reach past its edges, where
    // there are no cells to read.
    for (qint64 y = std::max<LONG>(box.top, 0); y < std::min<qint64>(box.bottom, layer.Height()); ++y)
        for (qint64 x = std::max<LONG>(box.left, 0); x < std::min<qint64>(box.right, layer.Width()); ++x)
            if (region.Contains(x, y))
                found.set(layer.Value(x, y));
    // Going through the table gives each colour once and in table order, not in the order met:
    // cells 7, 2, 7 yield the colours of 2 and then 7, and the result is 2.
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
    std::size_t next = 0;
    // Buttons fill up from the front in flag order. Present colours beyond the last button are
    // left out, and spare buttons keep their default state.
    for (int flag = 0; flag < kFloatingColourCount && next < buttons.size(); ++flag) {
        if (!doc.m_bColourPresent[std::size_t(flag)])
            continue;
        ContextColourButton& b = buttons[next++];
        b.shown = true;
        b.marked = doc.m_bColourMarked[std::size_t(flag)] != 0;
        b.flag = flag;
        // On a marker layer index 1 has two colours, and the last, the marker colour, is the one
        // shown.
        b.colour = FloatingIndexColours(flag, markerLayer).last();
        // The legend lists colours, not indexes: the name is the one of the button's colour.
        b.label = GetLegendName(legend, b.colour);
        // A colour the legend does not name is labelled with its cell value; for the tuck colour
        // that is the value, not its flag position.
        if (b.label.isEmpty())
            b.label = QString::number(flag == kTuckColourFlag ? kTuckColourValue : flag);
    }
    return buttons;
}

// Flips one mark and carries it to the document flags, the shared sets and the tool's own
// settings. Returns false, changing nothing, without a tool or for an index out of range.
bool ToggleContextColour(CSockDoc& doc, int index, bool markerLayer)
{
    CMoveTool* tool = doc.GetTool();
    if (!tool || index < 0 || index >= kFloatingColourCount)
        return false;
    int& mark = doc.m_bColourMarked[std::size_t(index)];
    mark = mark ? 0 : 1;
    ToolSettingsEx& settings = *GetToolSettings();
    FileColours(settings, index, mark != 0, markerLayer);
    // The tool works from its own copy, so this has to follow FileColours or the tool would keep
    // the old sets.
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

// Replaces one colour by another within the selection, or in the whole layer without one. It
// returns false before touching the document when no setup is installed or the tool type is not
// registered.
bool ChangeColours(IInputView& view, int mode, COLORREF from, COLORREF to)
{
    CSockDoc* doc = view.Document();
    if (!doc || !HasColourChangeSetup() || !IsToolRegistered(tooltype::kReplaceColor))
        return false;
    // Read before SetTool, because the selection belongs to the tool that is current until then.
    const CCellRegion region = ColourChangeRegion(view);
    doc->SetTool(tooltype::kReplaceColor, false);
    CMoveTool* tool = doc->GetTool();
    // Confirms that the switch took place before the replace tool's inputs are filled in.
    if (!tool || tool->m_nToolType != tooltype::kReplaceColor)
        return false;
    tool->m_nViewKind = view.Kind();
    tool->SetSelRgn(region);
    // A pointer into the view's own layer, not a copy, so the view has to outlive the tool's use
    // of it.
    tool->m_pTarget = &view.Layers().m_bmpWork;
    ChangeSetup()(*tool, from, to, mode);
    // Set once region, target and colours are all in place, just before the commit that acts on
    // them.
    tool->m_bReady = 1;
    viewinput::CommitToolAction(view);
    view.Invalidate();
    return true;
}

// Collects the colours to offer for re-colouring, in the order a row-by-row scan meets them,
// whereas GetUsedColours sorts by table index. Views other than kind 0 give an empty list.
std::vector<COLORREF> CollectRecolourColours(const IInputView& view)
{
    std::vector<COLORREF> colours;
    const CSockDoc* doc = view.Document();
    if (!doc || view.Kind() != 0)
        return colours;
    const CCellLayer& layer = view.Layers().m_bmpWork;
    const std::optional<CCellRegion> selection = SelectionRegion(view);
    // The pattern's own size counts when there is pattern data, otherwise the layer's. The limit
    // is applied while the value is still unsigned, so a huge width cannot turn negative as an
    // int.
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
            // Without a selection every cell counts. With one, a cell counts only if its index
            // lies within the flag array and is marked there.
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
        // A layer already on show is left alone, since toggling works on the current state, and it
        // keeps its scroll position.
        if (doc->IsViewShown(kind))
            continue;
        doc->ToggleView(kind);
        // Asked again because the toggle may not have shown the layer; only a layer now shown,
        // with an input view, takes over the main view's scroll position.
        if (doc->IsViewShown(kind))
            if (IInputView* other = InputViewOf(*doc, kind))
                other->SetScrollPos(view.ScrollPos());
    }
}

// Accepts a null view and answers false for it. The conditions match those ChangeColours needs,
// with the control strip ruled out as well.
bool IsColourChangeEnabled(const IInputView* view)
{
    return view && view->Document() && view->Kind() != kControlStripKind && HasColourChangeSetup()
           && IsToolRegistered(tooltype::kReplaceColor);
}

std::vector<RecolourColumn> RecolourColumns(const CSockDoc& doc)
{
    const int machine = DocumentShell().CurrentMachineType();
    QStringList names;
    GetViewNames(names, machine);
    std::vector<RecolourColumn> columns;
    // Also bounded by the number of view names, so a machine type with a short name list yields
    // fewer columns.
    for (int kind = CChongSe::kFirstKind; kind <= CChongSe::kLastKind && kind < names.size(); ++kind) {
        RecolourColumn column;
        column.kind = kind;
        column.name = names[kind];
        if (const IDocumentView* view = doc.GetView(kind)) {
            const CCellLayer& layer = view->Layers().m_bmpWork;
            // Stops at the first row holding a nonzero cell, so a filled layer is rarely read to
            // its end.
            for (int y = 0; y < layer.Height() && !column.hasCells; ++y) {
                const BYTE* row = layer.Row(y);
                column.hasCells = std::any_of(row, row + layer.Width(), [](BYTE cell) { return cell != 0; });
            }
        }
        // Kinds 4 to 8 need their colour view enabled as well as being available on the machine;
        // other kinds depend on availability alone.
        column.visible = GetViewAvailability(machine, kind) != 0
                         && !(kind >= 4 && kind <= 8 && !DocumentShell().IsColourViewEnabled(kind));
        columns.push_back(column);
    }
    return columns;
}

bool PrepareRecolour(const IInputView& view, RecolourRequest& request)
{
    if (!IsRecolourEnabled(&view))
        return false;
    const std::vector<COLORREF> colours = CollectRecolourColours(view);
    if (colours.empty())
        return false;
    // The caller's request is overwritten only from here on; the earlier failures leave it as it
    // was.
    request = RecolourRequest();
    for (COLORREF colour : colours)
        request.colours.push_back(ColourViewSelection{std::int32_t(colour), {}});
    request.legend = view.Legend();
    request.columns = RecolourColumns(*view.Document());
    return true;
}

bool RecolourView(IInputView& view)
{
    RecolourRequest request;
    // The steps run left to right and stop at the first failure: nothing to re-colour means no
    // dialog, and a dialog that returns false means no change.
    return PrepareRecolour(view, request) && DocumentDialogs().RunRecolour(request) && ApplyRecolour(view, request);
}

bool ApplyRecolour(IInputView& view, const RecolourRequest& request)
{
    CSockDoc* doc = view.Document();
    // Tested again because a request can be applied without having come through PrepareRecolour.
    if (!IsRecolourEnabled(&view) || request.colours.empty())
        return false;
    // The region as it is now (the selection's, or the whole pattern).
    const std::optional<CCellRegion> region = SelectionRegion(view);

    std::vector<ColourSetEntry> sets;
    std::array<bool, 13> given{};
    for (const ColourViewSelection& selection : request.colours) {
        ColourSetEntry entry;
        entry.colour = COLORREF(selection.colour);
        // Flag j stands for layer kFirstKind + j. Flags are reduced to 0 or 1, and a layer counts
        // as given once any colour has its flag set.
        for (std::size_t j = 0; j < selection.flags.size(); ++j) {
            entry.flags[j] = selection.flags[j] ? 1 : 0;
            if (entry.flags[j])
                given[j + CChongSe::kFirstKind] = true;
        }
        sets.push_back(entry);
    }
    // A layer given a colour gets its cells before the action, so that the marks reach it now and
    // in every replay alike.
    for (int kind = CChongSe::kFirstKind; kind <= CChongSe::kLastKind; ++kind)
        if (given[std::size_t(kind)])
            doc->EnsureViewLayers(kind);

    // From here the former tool is no longer current, which is why the selection was read at the
    // start.
    doc->SetTool(tooltype::kChongSe, false);
    auto* tool = dynamic_cast<CChongSe*>(doc->GetTool());
    if (!tool)
        return false;
    tool->m_nViewKind = view.Kind();
    tool->SetSelRgn(region);
    tool->m_colourSets = std::move(sets);
    // Takes every kind's mark value from its view's legend, starting at the main layer; a kind
    // without an input view gets -1.
    for (int kind = 0; kind <= CChongSe::kLastKind; ++kind) {
        const IInputView* other = InputViewOf(*doc, kind);
        tool->m_marks[std::size_t(kind)] = other ? CChongSe::MarkValue(other->Legend()) : -1;
    }
    tool->m_bReady = 1;
    viewinput::CommitToolAction(view);
    // Layers are brought into view only after the commit, so a run that stopped earlier opens
    // none.
    ShowRecolouredLayers(view, given);
    view.Invalidate();
    return true;
}

// The one condition shared by PrepareRecolour and ApplyRecolour: a main-layer view with a
// document, and the re-colour tool registered.
bool IsRecolourEnabled(const IInputView* view)
{
    return view && view->Document() && view->Kind() == 0 && IsToolRegistered(tooltype::kChongSe);
}
