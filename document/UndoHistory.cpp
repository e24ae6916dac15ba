#include "document/UndoHistory.h"

#include "common/ColorTable.h"
#include "common/StringTable.h"
#include "document/ColourLegend.h"
#include "document/DocumentStrings.h"
#include "document/SockDoc.h"
#include "document/ToolFactory.h"
#include "document/ToolSelection.h"
#include "document/ViewInput.h"
#include "machines/MachineTables.h"
#include "platform/MessageBox.h"
#include "tools/Rotate.h"
#include "tools/ToolIds.h"
#include "tools/ToolSettings.h"

#include <algorithm>

namespace {

bool IsResizeType(int type) { return type == tooltype::kResize || type == tooltype::kAdjustStrip; }

// The view the main window shows as active, when it is one of this document's.
IDocumentView* ActiveView(const CSockDoc& doc)
{
    const IDocumentShell& shell = DocumentShell();
    if (shell.ActiveViewDocument() != &doc)
        return nullptr;
    return doc.GetView(shell.ActiveViewKind());
}

// One action of a tool that draws on a layer set, on every layer of one generation: the working
// copies, or the base copies when the history folds. Returns the kinds it wrote to.
unsigned ApplyToLayerSet(CSockDoc& doc, CMoveTool& tool, bool bases)
{
    std::array<CCellLayer*, CMoveTool::kLayerSetSize> layers{};
    for (int k = 0; k < kViewKindCount && k < CMoveTool::kLayerSetSize; ++k) {
        if (IDocumentView* view = doc.GetView(k)) {
            CCellLayer& layer = bases ? view->Layers().m_bmpBase : view->Layers().m_bmpWork;
            if (!layer.IsEmpty())
                layers[std::size_t(k)] = &layer;
        }
    }
    return tool.ApplyLayerSet(layers);
}

static_assert(kViewKindCount <= 32, "a kind mask is one bit a kind");

// Repaints every view that paints a working layer of the kinds in the mask (bit k: kind k).
void RepaintViewsShowing(const CSockDoc& doc, unsigned kinds)
{
    if (kinds == 0)
        return;
    for (IDocumentView* view : doc.m_pViews) {
        if (!view)
            continue;
        for (int k = 0; k < kViewKindCount; ++k)
            if ((kinds >> k & 1u) && view->ShowsLayer(k)) {
                view->Invalidate();
                break;
            }
    }
}

} // namespace

bool IsToolForView(int viewKind, const CMoveTool& tool)
{
    const int type = tool.m_nToolType;
    if (viewKind == kControlStripKind)
        return type == tooltype::kEreaser || type == tooltype::kFreePen || type == tooltype::kLine
               || (type == tooltype::kInsertNullRow && !tool.m_settings.m_bColumns);
    return type == tooltype::kInsertNullRow || tool.m_nViewKind == viewKind;
}

// ---------------------------------------------------------------------------------------------
// Tool selection

void CDocumentEditing::SetTool(CSockDoc& doc, int toolId, bool keepSelection)
{
    MakeTool(doc, toolId, keepSelection ? m_pTool.get() : nullptr);
}

void CDocumentEditing::MakeTool(CSockDoc& doc, int type, const CMoveTool* from)
{
    // What goes over is copied here, before the old tool is freed: the region is our own copy,
    // the target is a view's layer, which outlives the tool.
    RECT rect{-1, -1, -1, -1};
    const CCellLayer* target = nullptr;
    std::optional<CCellRegion> region;
    if (from) {
        const int oldType = from->m_nToolType;
        if (oldType == tooltype::kSelMove || oldType == tooltype::kCutout || oldType == tooltype::kMagicWand) {
            from->GetSelRect(&rect);
            target = from->m_pTarget;
            if (oldType != tooltype::kSelMove)
                region = from->GetSelRgn();
        }
    }
    from = nullptr;

    IDocumentShell& shell = DocumentShell();
    IDocumentView* active = ActiveView(doc);
    if (type != tooltype::kNone || !m_pTool) {
        m_pTool.reset();
        std::unique_ptr<CMoveTool> tool = CreateTool(type);
        ToolSettingsEx& settings = *GetToolSettings();
        const auto copySettings = [&] { tool->m_settings = static_cast<const ToolSettings&>(settings); };
        const auto handOver = [&](const CCellLayer* layer) {
            if (layer && region)
                tool->SetSelectionRgn(layer, *region, rect.left, rect.top, rect.right, rect.bottom);
            else
                tool->SetSelection(layer, rect.left, rect.top, rect.right, rect.bottom);
        };
        if (tool) {
            switch (type) {
            case tooltype::kFillFlood:
            case tooltype::kClear:
            case tooltype::kSync:
                tool->SetSelRect(rect.left, rect.top, rect.right, rect.bottom);
                break;
            case tooltype::kText:
            case tooltype::kFreePen:
            case tooltype::kEreaser: // erases from the keyboard with the chosen background at once
                copySettings();
                break;
            case tooltype::kMultipleCopy:
            case tooltype::kSelectCopy:
            case tooltype::kRoll:
                handOver(target);
                break;
            case tooltype::kRotate:
                handOver(target);
                tool->m_fAngle = 0;
                tool->m_settings.m_bManualRotate = settings.m_bManualRotate;
                // Its own switch: with manual rotation the angle follows the mouse at once.
                if (auto* rotate = dynamic_cast<CRotate*>(tool.get()))
                    rotate->m_bRotating = settings.m_bManualRotate ? 1 : 0;
                break;
            case tooltype::kFlip:
                handOver(target);
                settings.m_nFlip = 0;
                copySettings();
                break;
            case tooltype::kMirrorV:
                handOver(target ? target : active ? &active->Layers().m_bmpWork : nullptr);
                copySettings();
                break;
            default:
                break;
            }
        }
        m_pTool = std::move(tool);
    }
    if (!m_pTool)
        return;
    m_pTool->m_nToolType = type;
    if (active)
        m_pTool->m_nViewKind = active->Kind();
    if (doc.m_pData) {
        m_pTool->m_nLayerWidth = static_cast<int>(std::min<DWORD>(doc.m_pData->m_nWidth, kMaxPatternWidth));
        m_pTool->m_nLayerHeight = static_cast<int>(std::min<DWORD>(doc.m_pData->m_nHeight, kMaxPatternHeight));
    }
    shell.UpdateContextToolbar(m_pTool->m_hBlock.IsValid());
}

// ---------------------------------------------------------------------------------------------
// Commit

bool CDocumentEditing::ApplyTool(CSockDoc& doc, CMoveTool& tool, IDocumentView& view)
{
    CCellLayer& work = view.Layers().m_bmpWork;
    bool applied = false;
    if (work.IsEmpty()) {
        // A kind the pattern does not use has no layer yet: nothing to draw on. When it is shown
        // it gets a blank layer at the main layer's sizes, and replays then reach it as well.
    } else if (IsResizeType(tool.m_nToolType)) {
        // The resize tools rebuild the layer itself, at its new size.
        tool.m_pTarget = &work;
        tool.m_nViewKind = view.Kind();
        tool.Apply(work);
        view.UpdateLayerSize();
        applied = true;
    } else if (IsToolForView(view.Kind(), tool)) {
        tool.Apply(work);
        applied = true;
    }
    doc.SetModifiedFlag(TRUE);
    // Only this view's layer can have changed; it and the views that show it are repainted.
    if (applied)
        RepaintViewsShowing(doc, 1u << view.Kind());
    DocumentShell().InvalidateMainWindow();
    return applied;
}

bool CDocumentEditing::ApplyToolToLayers(CSockDoc& doc, UndoRecord& record, int viewKind)
{
    if (!m_pTool)
        return false;
    record.m_pTool = std::move(m_pTool);
    CMoveTool& tool = *record.m_pTool;
    const int type = tool.m_nToolType;
    const int kind = tool.m_nViewKind;
    const auto applyTo = [&](int k) {
        if (k < 0 || k >= kViewKindCount)
            return;
        if (IDocumentView* view = doc.GetView(k)) {
            record.m_nLayers[std::size_t(k)] = k;
            ApplyTool(doc, tool, *view);
        }
    };

    bool mayClone = false;
    const ToolSettingsEx& settings = *GetToolSettings();
    if (tool.DrawsLayerSet()) {
        // One action over the layers of every kind; the record names the kinds it wrote.
        const unsigned written = ApplyToLayerSet(doc, tool, false);
        for (int k = 0; k < kViewKindCount; ++k)
            if (written & (1u << k))
                record.m_nLayers[std::size_t(k)] = k;
        RepaintViewsShowing(doc, written);
        doc.SetModifiedFlag(TRUE);
        DocumentShell().InvalidateMainWindow();
    } else if (type == tooltype::kInsertNullRow) {
        if (settings.m_bSingleView) {
            applyTo(kind);
        } else {
            // Rows shift in every layer, the control strip's per-course rows with them; columns
            // leave the strip alone (IsToolForView decides, here, in the replays and the fold).
            const bool type48 = DocumentShell().CurrentMachineType() == 48;
            for (int k = 0; k <= kControlStripKind; ++k)
                if (!(type48 && (k == 10 || k == 12)))
                    applyTo(k);
        }
    } else if (kind == kControlStripKind) {
        applyTo(kControlStripKind);
        mayClone = true;
    } else if (type == tooltype::kMirrorV) {
        applyTo(kind);
    } else if (type == tooltype::kResize) {
        for (int k = 0; k < kViewKindCount; ++k)
            applyTo(k);
        doc.SyncLayersToData();
    } else {
        const int k = type == tooltype::kSync ? kind : doc.GetFirstDrawTarget();
        if (k != 255) {
            tool.m_nViewKind = k;
            applyTo(k);
        }
        mayClone = true;
    }

    // The next tool: a clone where the tool goes on with its state, else a fresh tool of the tool
    // box's id that takes nothing from the committed one (it belongs to the record now).
    if (((type == tooltype::kMultipleCopy || type == tooltype::kSelectCopy) && mayClone) || tool.KeepAfterCommit()) {
        m_pTool = tool.Clone();
        const int activeKind = viewKind >= 0 ? viewKind : (ActiveView(doc) ? ActiveView(doc)->Kind() : -1);
        if (m_pTool && activeKind >= 0)
            m_pTool->m_nViewKind = activeKind;
    } else {
        MakeTool(doc, DocumentShell().ToolBoxToolId(), nullptr);
    }
    return true;
}

namespace {

constexpr UINT kIdsBlockColoursLacking = 48450; // %1: the layer placed into, %2: the colours

// The one view kind a commit of tool writes, as ApplyToolToLayers chooses it for the tools that
// write one layer (the control strip, or the synchronise tool's own view, or the first draw
// target); -1 for the tools that write several or rebuild a layer, and where nothing would be
// drawn.
int SingleTargetKind(const CSockDoc& doc, const CMoveTool& tool)
{
    const int type = tool.m_nToolType;
    if (tool.DrawsLayerSet() || type == tooltype::kInsertNullRow || type == tooltype::kMirrorV || IsResizeType(type))
        return -1;
    const int kind = tool.m_nViewKind;
    if (kind == kControlStripKind && !IsToolForView(kind, tool))
        return -1;
    // Elsewhere the commit makes the chosen kind the tool's own.
    const int k = kind == kControlStripKind || type == tooltype::kSync ? kind : doc.GetFirstDrawTarget();
    return k >= 0 && k < kViewKindCount && doc.GetView(k) ? k : -1;
}

// The working layer of SingleTargetKind; null where there is none.
const CCellLayer* SingleTargetLayer(const CSockDoc& doc, const CMoveTool& tool)
{
    const int k = SingleTargetKind(doc, tool);
    return k >= 0 ? &doc.GetView(k)->Layers().m_bmpWork : nullptr;
}

// The kind of the layer a floating block was lifted from or pasted over: the view whose working
// layer the tool reads, else the view the tool was last driven in.
int BlockSourceKind(const CSockDoc& doc, const CMoveTool& tool)
{
    for (int k = 0; k < kViewKindCount; ++k)
        if (const IDocumentView* view = doc.GetView(k); view && tool.m_pTarget == &view->Layers().m_bmpWork)
            return k;
    return tool.m_nViewKind;
}

// The colours a view of the kind offers: its legend, or the kind's legend where the view has
// none yet.
ColourLegend LegendOf(const CSockDoc& doc, int kind)
{
    if (const IInputView* view = InputViewOf(doc, kind); view && !view->Legend().isEmpty())
        return view->Legend();
    return BuildLegend(kind);
}

// A floating block goes into the layer of another view than the one it floats over (a locked
// draw target, a draw-to-view command): the colour-table indices it would write there that the
// target's legend lacks. Within its own layer a block places whatever it holds. None when the
// target's colours are not known.
std::vector<int> ColoursTargetLacks(const CSockDoc& doc, CMoveTool& tool, int target)
{
    std::vector<int> lacking;
    if (target < 0 || target >= kControlStripKind || !tool.HasFloatingBitmap() || BlockSourceKind(doc, tool) == target)
        return lacking;
    const ColourLegend legend = LegendOf(doc, target);
    if (legend.isEmpty())
        return lacking;
    const CCellLayer& layer = doc.GetView(target)->Layers().m_bmpWork;
    const std::bitset<256> written = tool.IndicesApplyWrites(layer.Width(), layer.Height());
    for (int i = 0; i < kColorTableSize; ++i)
        if (written.test(std::size_t(i)) && FindLegendPos(legend, ColorTable[i]) < 0)
            lacking.push_back(i);
    return lacking;
}

// Says that the block stays where it floats: the target view holds none of these colours. They
// are named as the block's own layer names them.
void TellBlockNotPlaced(const CSockDoc& doc, const CMoveTool& tool, int target, const std::vector<int>& lacking,
                        const QString& note)
{
    const int source = BlockSourceKind(doc, tool);
    const ColourLegend legend = source >= 0 && source < kControlStripKind ? LegendOf(doc, source) : ColourLegend();
    QStringList colours;
    for (int i : lacking) {
        const QString name = GetLegendName(legend, ColorTable[i]);
        colours << (name.isEmpty() ? QString::number(i) : name);
    }
    QStringList views;
    GetViewNames(views, DocumentShell().CurrentMachineType());
    const QString view = target < views.size() ? views[target] : QString::number(target);
    const QString text = LoadResString(kIdsBlockColoursLacking,
                                       QStringLiteral("The floating block holds colours the layer \"%1\" does not have (%2): it "
                                                      "cannot be placed there.\nThe layer is unchanged."));
    QString message = text.arg(view, colours.join(QStringLiteral(", ")));
    if (!note.isEmpty())
        message += QLatin1Char('\n') + note;
    HosMessageBox(message, LoadResString(kIdsPrompt, QStringLiteral("Prompt")), MB_OK | MB_ICONWARNING);
}

} // namespace

bool CDocumentEditing::CommitToolAction(CSockDoc& doc, int viewKind)
{
    m_bBlockRefused = false;
    if (!m_pTool)
        return false;
    // An operation that changes no cell is no action: nothing to undo.
    if (m_pTool->ChangesNothing(SingleTargetLayer(doc, *m_pTool))) {
        m_pTool->m_bReady = 0;
        return false;
    }
    // Whatever lands in a layer is a colour that layer holds, as the pen's colours are: a block
    // with others is not placed and goes on floating, and no action is recorded.
    const int target = SingleTargetKind(doc, *m_pTool);
    if (const std::vector<int> lacking = ColoursTargetLacks(doc, *m_pTool, target); !lacking.empty()) {
        m_pTool->m_bReady = 0;
        m_bBlockRefused = true;
        TellBlockNotPlaced(doc, *m_pTool, target, lacking, m_refusalNote);
        return false;
    }
    // The place before the action, kept for its undo when the views hold what the history made.
    std::optional<Checkpoint> before;
    if (CheckpointsHold(doc))
        before = TakeCheckpoint(doc);
    // The older kept place goes before the tool writes, so that the copy the tool's first write
    // makes can take its buffer.
    m_checkpoints.clear();
    const quint64 epoch = m_nEpoch;
    UndoRecord record;
    if (!ApplyToolToLayers(doc, record, viewKind))
        return false;
    const QString name = tooltype::Label(record.m_pTool->m_nToolType);
    PushUndoRecord(doc, name, std::move(record));
    if (before && epoch == m_nEpoch) {
        // The oldest record may have folded into the base copies: the place before the new
        // record is always the one just below it.
        before->pos = m_nUndoPos - 1;
        NoteCheckpoint(doc, std::move(before));
    } else {
        m_checkpoints.clear();
    }
    // An action made in a layer that is not a draw target makes it the target, unless the target
    // is locked; the control strip never becomes one.
    if (!doc.m_bLockDrawTarget && viewKind >= 0 && viewKind < kControlStripKind && !doc.IsDrawTarget(viewKind))
        doc.SetDrawTarget(viewKind);
    if (IDocumentView* view = doc.GetView(viewKind))
        DocumentShell().UpdateColorBar(view);
    return true;
}

// ---------------------------------------------------------------------------------------------
// History

void CDocumentEditing::PushUndoRecord(CSockDoc& doc, const QString& name, UndoRecord record)
{
    if (m_nUndoPos >= kUndoDepth && !m_undo.empty()) {
        // Fold the oldest action into the base copies, through the same test as its replays so
        // that what the views show does not change.
        UndoRecord& oldest = m_undo.front();
        if (oldest.m_pTool && oldest.m_pTool->DrawsLayerSet()) {
            ApplyToLayerSet(doc, *oldest.m_pTool, true);
        } else if (oldest.m_pTool) {
            CMoveTool& tool = *oldest.m_pTool;
            for (int k = 0; k < kViewKindCount; ++k) {
                IDocumentView* view = oldest.m_nLayers[std::size_t(k)] != -1 ? doc.GetView(k) : nullptr;
                if (!view)
                    continue;
                CCellLayer& base = view->Layers().m_bmpBase;
                if (base.IsEmpty() || (!IsResizeType(tool.m_nToolType) && !IsToolForView(k, tool)))
                    continue;
                tool.m_pTarget = &base;
                tool.m_nViewKind = k;
                tool.Apply(base);
            }
        }
        m_undo.pop_front();
        std::move(m_strActionNames.begin() + 1, m_strActionNames.end(), m_strActionNames.begin());
        m_strActionNames.back().clear();
        m_nUndoPos = kUndoDepth - 1;
    }
    m_strActionNames[std::size_t(m_nUndoPos)] = name;
    // The undone actions are gone.
    while (int(m_undo.size()) > m_nUndoPos)
        m_undo.pop_back();
    m_undo.push_back(std::move(record));
    ++m_nUndoPos;
    m_nRedoLimit = 0;
}

void CDocumentEditing::ResetViews(CSockDoc& doc)
{
    for (IDocumentView* view : doc.m_pViews) {
        if (!view)
            continue;
        CViewLayers& layers = view->Layers();
        const bool resized = layers.m_bmpWork.Width() != layers.m_bmpBase.Width()
                             || layers.m_bmpWork.Height() != layers.m_bmpBase.Height();
        layers.ResetWorkFromBase();
        if (resized)
            view->UpdateLayerSize();
        view->Invalidate();
    }
}

void CDocumentEditing::ReplayUndoRecord(CSockDoc& doc, int i)
{
    if (i < 0 || i >= int(m_undo.size()))
        return;
    UndoRecord& record = m_undo[std::size_t(i)];
    if (!record.m_pTool)
        return;
    if (record.m_pTool->DrawsLayerSet()) {
        ApplyToLayerSet(doc, *record.m_pTool, false);
        for (IDocumentView* view : doc.m_pViews)
            if (view)
                view->Invalidate();
        return;
    }
    for (int k = 0; k < kViewKindCount; ++k) {
        if (record.m_nLayers[std::size_t(k)] == -1)
            continue;
        if (IDocumentView* view = doc.GetView(k)) {
            ApplyTool(doc, *record.m_pTool, *view);
            view->Invalidate();
        }
    }
}

int CDocumentEditing::Undo(CSockDoc& doc, int n)
{
    n = std::clamp(n, 0, m_nUndoPos);
    if (n == 0)
        return 0;
    std::optional<Checkpoint> before;
    if (CheckpointsHold(doc))
        before = TakeCheckpoint(doc);
    if (!before || !RestoreCheckpoint(doc, m_nUndoPos - n)) {
        ResetViews(doc);
        for (int i = 0; i < m_nUndoPos - n; ++i)
            ReplayUndoRecord(doc, i);
    }
    if (m_nRedoLimit == 0)
        m_nRedoLimit = m_nUndoPos;
    m_nUndoPos -= n;
    // What the views hold now is the history's own, replayed or taken back.
    NoteCheckpoint(doc, std::move(before));
    doc.SetModifiedFlag(TRUE);
    if (m_nUndoPos == 0)
        DocumentShell().RepaintColourBar();
    return n;
}

int CDocumentEditing::Redo(CSockDoc& doc, int n)
{
    const int available = m_nRedoLimit != 0 ? m_nRedoLimit - m_nUndoPos : 0;
    n = std::clamp(n, 0, available);
    if (n == 0)
        return 0;
    std::optional<Checkpoint> before;
    if (CheckpointsHold(doc))
        before = TakeCheckpoint(doc);
    if (!before || !RestoreCheckpoint(doc, m_nUndoPos + n)) {
        ResetViews(doc);
        for (int i = 0; i < m_nUndoPos + n; ++i)
            ReplayUndoRecord(doc, i);
    }
    m_nUndoPos += n;
    NoteCheckpoint(doc, std::move(before));
    if (m_nUndoPos == m_nRedoLimit)
        m_nRedoLimit = 0;
    doc.SetModifiedFlag(TRUE);
    return n;
}

// ---------------------------------------------------------------------------------------------
// Kept places

CDocumentEditing::Checkpoint CDocumentEditing::TakeCheckpoint(const CSockDoc& doc) const
{
    Checkpoint place;
    place.pos = m_nUndoPos;
    for (int k = 0; k < kViewKindCount; ++k) {
        if (IDocumentView* view = doc.GetView(k)) {
            place.views[std::size_t(k)] = view;
            place.work[std::size_t(k)].ShareFrom(view->Layers().m_bmpWork);
        }
    }
    return place;
}

bool CDocumentEditing::CheckpointsHold(const CSockDoc& doc)
{
    const auto drop = [&] {
        m_checkpoints.clear();
        return false;
    };
    if (m_checkpoints.empty()) {
        // Nothing applied and every working copy as its base copy: the views are the history's
        // first place.
        if (m_nUndoPos != 0)
            return false;
        for (int k = 0; k < kViewKindCount; ++k) {
            if (const IDocumentView* view = doc.GetView(k)) {
                const CViewLayers& layers = view->Layers();
                if (layers.m_bmpWork.Stamp() != layers.m_bmpBase.Stamp())
                    return false;
            }
        }
        NoteCheckpoint(doc, std::nullopt);
        return true;
    }
    const auto live = std::find_if(m_checkpoints.begin(), m_checkpoints.end(),
                                   [&](const Checkpoint& place) { return place.pos == m_nUndoPos; });
    if (live == m_checkpoints.end())
        return drop();
    for (int k = 0; k < kViewKindCount; ++k) {
        const IDocumentView* view = doc.GetView(k);
        if (view != live->views[std::size_t(k)])
            return drop();
        if (view
            && (view->Layers().m_bmpWork.Stamp() != live->work[std::size_t(k)].Stamp()
                || view->Layers().m_bmpBase.Stamp() != m_baseStamps[std::size_t(k)]))
            return drop();
    }
    return true;
}

void CDocumentEditing::NoteCheckpoint(const CSockDoc& doc, std::optional<Checkpoint> previous)
{
    // Two places are kept: the present one and the one the views came from, so that an undo and
    // its redo, or a redo and its undo, take their layers back without a replay.
    // The place the views came from is kept only while the layers it holds on its own (alike to
    // neither the present layers nor the base copies) stay within a bound: an action over every
    // layer of the largest pattern would otherwise keep hundreds of megabytes for one undo.
    constexpr qint64 kMaxOwnBytes = qint64(256) << 20;
    std::vector<Checkpoint> kept;
    kept.push_back(TakeCheckpoint(doc));
    if (previous && previous->pos != m_nUndoPos && previous->pos >= 0 && previous->pos <= int(m_undo.size())) {
        qint64 own = 0;
        for (int k = 0; k < kViewKindCount; ++k) {
            const CCellLayer& layer = previous->work[std::size_t(k)];
            const IDocumentView* view = doc.GetView(k);
            if (!layer.IsEmpty() && layer.Stamp() != kept.front().work[std::size_t(k)].Stamp()
                && (!view || layer.Stamp() != view->Layers().m_bmpBase.Stamp()))
                own += layer.ByteCount();
        }
        if (own <= kMaxOwnBytes)
            kept.push_back(std::move(*previous));
    }
    m_checkpoints = std::move(kept);
    for (int k = 0; k < kViewKindCount; ++k) {
        const IDocumentView* view = doc.GetView(k);
        m_baseStamps[std::size_t(k)] = view ? view->Layers().m_bmpBase.Stamp() : 0;
    }
}

bool CDocumentEditing::RestoreCheckpoint(CSockDoc& doc, int pos)
{
    const auto place = std::find_if(m_checkpoints.begin(), m_checkpoints.end(),
                                    [&](const Checkpoint& kept) { return kept.pos == pos; });
    if (place == m_checkpoints.end())
        return false;
    for (int k = 0; k < kViewKindCount; ++k)
        if (doc.GetView(k) != place->views[std::size_t(k)])
            return false;
    unsigned changed = 0;
    for (int k = 0; k < kViewKindCount; ++k) {
        IDocumentView* view = doc.GetView(k);
        if (!view)
            continue;
        CCellLayer& work = view->Layers().m_bmpWork;
        const CCellLayer& kept = place->work[std::size_t(k)];
        // A layer the actions between the two places left alone is not touched; only the views
        // that show a layer taken back are repainted.
        if (work.Stamp() == kept.Stamp())
            continue;
        const bool resized = work.Width() != kept.Width() || work.Height() != kept.Height();
        work.ShareFrom(kept);
        if (resized)
            view->UpdateLayerSize();
        changed |= 1u << k;
    }
    RepaintViewsShowing(doc, changed);
    if (changed)
        DocumentShell().InvalidateMainWindow();
    return true;
}

int CDocumentEditing::GetUndoNames(QStringList& names) const
{
    for (int i = m_nUndoPos - 1; i >= 0; --i)
        names << m_strActionNames[std::size_t(i)];
    return m_nUndoPos;
}

int CDocumentEditing::GetRedoNames(QStringList& names) const
{
    if (m_nRedoLimit == 0)
        return 0;
    // The most recently undone action first: redoing n actions redoes the first n names.
    for (int i = m_nUndoPos; i < m_nRedoLimit; ++i)
        names << m_strActionNames[std::size_t(i)];
    return m_nRedoLimit - m_nUndoPos;
}

QStringList CDocumentEditing::UndoNames() const
{
    QStringList names;
    GetUndoNames(names);
    return names;
}

QStringList CDocumentEditing::RedoNames() const
{
    QStringList names;
    GetRedoNames(names);
    return names;
}

void CDocumentEditing::ClearHistory()
{
    m_checkpoints.clear();
    ++m_nEpoch;
    m_undo.clear();
    for (QString& name : m_strActionNames)
        name.clear();
    m_nUndoPos = 0;
    m_nRedoLimit = 0;
}

bool CDocumentEditing::CanUndo() const
{
    return m_nUndoPos > 0 || HoldsFloatingBlock(m_pTool.get());
}

void CDocumentEditing::OnEditUndo(CSockDoc& doc)
{
    if (HoldsFloatingBlock(m_pTool.get())) {
        // The block placed last (pasted, moved, turned) is the step to take back: it is
        // dropped, the layer keeps what it held, and the action before it stays.
        m_pTool->Reset();
        DocumentShell().UpdateContextToolbar(false);
        for (IDocumentView* view : doc.m_pViews)
            if (view)
                view->Invalidate();
        return;
    }
    if (m_pTool) {
        m_pTool->Reset();
        if (m_pTool->m_nToolType == tooltype::kMirrorV)
            DocumentShell().ActivateTool(0);
    }
    Undo(doc, 1);
}

void CDocumentEditing::OnEditRedo(CSockDoc& doc)
{
    if (m_pTool && m_pTool->Reset() != 0 && m_pTool->m_nToolType == tooltype::kMirrorV)
        DocumentShell().ActivateTool(0);
    Redo(doc, 1);
}
