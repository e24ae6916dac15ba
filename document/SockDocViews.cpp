// Shown views, draw targets, the part-row map and the cell tip of the pattern document.
#include "document/SockDoc.h"

#include "common/StringTable.h"
#include "document/DocumentStrings.h"
#include "document/SockDocSync.h"
#include "machines/MachineTables.h"

#include <algorithm>
#include <cstring>

namespace {

// Whether the machine type has views of the kind at all.
bool MachineHasView(int machineType, int kind) { return GetViewAvailability(machineType, kind) != 0; }

} // namespace

BOOL CSockDoc::IsViewShown(int kind) const { return m_presentViews.count(kind) ? TRUE : FALSE; }

void CSockDoc::ShowView(int kind)
{
    if (kind < 0 || kind > 13)
        return;
    if (kind > 12 || GetViewAvailability(MachineType(), kind) != 0) {
        m_presentViews.insert(kind);
        EnsureViewLayers(kind);
    }
}

void CSockDoc::ToggleView(int kind)
{
    if (kind < 0 || kind > 13)
        return;
    if (m_presentViews.count(kind))
        m_presentViews.erase(kind);
    else
        m_presentViews.insert(kind);
    if (kind < 13 && GetViewAvailability(MachineType(), kind) == 0)
        m_presentViews.erase(kind);
    if (m_presentViews.count(kind))
        EnsureViewLayers(kind);
    DocumentShell().OnShownViewsChanged(*this);
}

void CSockDoc::SetDrawTarget(int kind)
{
    if (kind >= 0 && kind <= 12)
        m_drawTargets = {kind};
}

BOOL CSockDoc::IsDrawTarget(int kind) const { return m_drawTargets.count(kind) ? TRUE : FALSE; }

int CSockDoc::GetFirstDrawTarget() const { return m_drawTargets.empty() ? 255 : *m_drawTargets.begin(); }

void CSockDoc::OnDrawToView(int kind)
{
    if (kind < 0 || kind > 9)
        return;
    SetDrawTarget(kind);
    if (!IsViewShown(kind))
        ToggleView(kind);
    // The actions now go to this kind: its view needs its layers even where the machine lacks it.
    EnsureViewLayers(kind);
    for (IDocumentView* view : m_pViews)
        if (view)
            view->Invalidate();
    if (GetView(kind) && DocumentShell().HasMainWindow())
        DocumentShell().OnDrawToViewChosen(*this, kind);
}

bool CSockDoc::IsAllViewsChecked() const
{
    const IDocumentShell& shell = DocumentShell();
    for (int kind = 3; kind <= 12; ++kind) {
        if (!MachineHasView(MachineType(), kind) || (kind >= 4 && kind <= 8 && !shell.IsColourViewEnabled(kind)))
            continue;
        if (!IsViewShown(kind))
            return false;
    }
    return true;
}

void CSockDoc::OnOpenAllViews()
{
    // Only the kinds the machine has can be shown: a kind it lacks never counts against "all
    // shown", or the second press would never hide them.
    bool all = true;
    for (int kind = 3; kind <= 12; ++kind)
        all = all && (!MachineHasView(MachineType(), kind) || IsViewShown(kind));
    for (int kind = 3; kind <= 12; ++kind)
        if (MachineHasView(MachineType(), kind) && (all || !IsViewShown(kind)))
            ToggleView(kind);
}

QString CSockDoc::LockStateText() const
{
    const QStringList states = LoadResString(kIdsLockStates, QStringLiteral("Locked\nUnlocked")).split(QLatin1Char('\n'));
    const int index = m_bLockDrawTarget ? 0 : 1;
    return index < states.size() ? states[index] : QString();
}

namespace {

// The view kind a view command toggles; -1 for another id.
int ToggledKind(UINT id)
{
    if (id >= ID_VIEW_1F && id <= ID_VIEW_1F + 5)
        return int(id - ID_VIEW_1F) + 3;
    if (id == ID_VIEW_HEEL_TERRY)
        return 9;
    if (id >= ID_VIEW_SINKER && id <= ID_VIEW_SINKER + 2)
        return int(id - ID_VIEW_SINKER) + 10;
    return -1;
}

} // namespace

bool CSockDoc::OnViewCommand(UINT id)
{
    if (const int kind = ToggledKind(id); kind >= 0) {
        ToggleView(kind);
        return true;
    }
    if (id == ID_VIEW_ALL) {
        OnOpenAllViews();
        return true;
    }
    if (id >= ID_DRAW_TO_VIEW && id <= ID_DRAW_TO_VIEW + 9) {
        OnDrawToView(int(id - ID_DRAW_TO_VIEW));
        return true;
    }
    if (id == ID_LOCK_DRAW_TARGET) {
        OnToggleLockDrawTarget();
        return true;
    }
    return false;
}

bool CSockDoc::IsViewCommandChecked(UINT id) const
{
    if (const int kind = ToggledKind(id); kind >= 0)
        return IsViewShown(kind);
    if (id == ID_VIEW_ALL)
        return IsAllViewsChecked();
    if (id >= ID_DRAW_TO_VIEW && id <= ID_DRAW_TO_VIEW + 9) {
        const int first = GetFirstDrawTarget();
        return first != 255 && UINT(first) + ID_DRAW_TO_VIEW == id;
    }
    if (id == ID_LOCK_DRAW_TARGET)
        return m_bLockDrawTarget != 0;
    return false;
}

int CSockDoc::RefreshCatMap()
{
    m_catMap.clear();
    const IDocumentShell& shell = DocumentShell();
    if (const MainLoopTable* dialogTable = shell.VisibleLoopDialogTable()) {
        m_pCatLoopTable = dialogTable;
    } else {
        m_catLoopCopy = MainLoopTable{};
        if (m_pData && m_pData->m_pLoopTable)
            std::memcpy(m_catLoopCopy.entries, m_pData->m_pLoopTable.get(),
                        std::min<DWORD>(m_pData->m_nLoopCount, kMainLoopEntries) * sizeof(MainLoopEntry));
        m_pCatLoopTable = m_pData ? &m_catLoopCopy : nullptr;
    }
    if (m_nCatPart <= 0 || m_nCatPart > 72)
        return 0;
    if (!m_pCatBlock || !shell.IsChainPaneVisible())
        m_pCatBlock = GetChainBlock();
    m_nCatHeight = m_pData ? int(m_pData->m_nHeight) : 0;
    if (m_pCatBlock) {
        std::vector<tagSIZE> ranges;
        CollectPartPatternRows(m_nCatPart - 1, *m_pCatBlock, m_pCatLoopTable, ranges);
        for (const tagSIZE& range : ranges)
            m_catMap.push_back(tagCATMAP{range.cx, range.cy});
    }
    return int(m_catMap.size());
}

void CSockDoc::SetCatChain(PatternMainBlock* block, int part)
{
    m_pCatBlock = block;
    m_nCatPart = part;
    m_bCatStale = 1;
}

void CSockDoc::OnChainEditorClosed(const PatternMainBlock* workingCopy)
{
    if (workingCopy && m_pCatBlock == workingCopy) {
        m_pCatBlock = nullptr;
        m_bCatStale = 1;
    }
}

QString CSockDoc::GetCellInfoText(int x, int y) const
{
    const int width = m_pData ? int(m_pData->m_nWidth) : 0;
    const int height = m_pData ? int(m_pData->m_nHeight) : 0;
    if (x < 0 || y < 0 || x >= width || y >= height)
        return {};
    const int machineType = MachineType();
    QStringList names;
    GetViewNames(names, machineType);
    QStringList entries;
    for (int kind = 0; kind <= 12; ++kind) {
        const IDocumentView* view = GetView(kind);
        if (!view || GetViewAvailability(machineType, kind) == 0)
            continue;
        const QString text = view->GetCellText(x, y);
        if (!text.isEmpty())
            entries << (kind < names.size() ? names[kind] : QString()) + QStringLiteral("\t: ") + text;
    }
    QString result = QStringLiteral("(x= %1,y= %2)").arg(x + 1).arg(y + 1);
    if (!entries.isEmpty())
        result += QStringLiteral("\n") + entries.join(QStringLiteral(";\n")) + QStringLiteral(".\n");
    return result;
}

// ---------------------------------------------------------------------------------------------
// View layers

namespace {

// Kinds that always get their layers: the main layer (whose sizes every other layer follows) and
// the narrow control strip.
bool AlwaysHasLayers(int kind) { return kind == 0 || kind == kControlStripKind; }

bool HasNoLayers(const CViewLayers& layers) { return layers.m_bmpBase.IsEmpty() && layers.m_bmpWork.IsEmpty(); }

} // namespace

int CSockDoc::StripColumnCount() const { return std::max(DocumentShell().LastControlColumn() + 1, 0); }

bool CSockDoc::IsKindBlankInData(int kind) const
{
    if (!m_pData || kind < 0 || kind >= kViewKindCount)
        return true;
    const CBASEDATA& data = *m_pData;
    if (kind == kControlStripKind) {
        if (!data.m_pRows)
            return true;
        const PatternRow* rows = data.m_pRows.get();
        for (DWORD r = 0; r < data.m_nHeight; ++r)
            for (int byte : kControlStripRowBytes)
                if (rows[r].value[byte] != 0)
                    return false;
        return true;
    }
    if (!data.m_pCells)
        return true;
    const std::size_t count = std::size_t(data.m_nWidth) * data.m_nHeight;
    const BYTE* cell = data.m_pCells.get()->value + PatternCellByteOfViewKind(kind);
    for (std::size_t i = 0; i < count; ++i, cell += sizeof(PatternCell))
        if (*cell != 0)
            return false;
    return true;
}

namespace {

// Whether a view of the kind gets its layers from the pattern: its kind is shown, always has
// layers, or its bytes are not blank.
bool TakesLayers(const CSockDoc& doc, int kind, bool blank)
{
    return AlwaysHasLayers(kind) || doc.IsViewShown(kind) || !blank;
}

// A view's layers come from the pattern when its kind is shown or its bytes are not blank; else
// it keeps empty layers until the kind is shown. Returns whether the kind's bytes are blank.
bool LoadOrLeaveEmpty(CSockDoc& doc, IDocumentView& view)
{
    const int kind = view.Kind();
    CViewLayers& layers = view.Layers();
    const bool blank = doc.IsKindBlankInData(kind);
    if (TakesLayers(doc, kind, blank)) {
        if (!layers.LoadLayerFromData(kind, doc.m_pData.get(), doc.StripColumnCount())) {
            // Without a pattern (or without memory for the layer) the view shows nothing.
            layers.m_bmpBase.Clear();
            layers.m_bmpWork.Clear();
        }
    } else {
        layers.m_bmpBase.Clear();
        layers.m_bmpWork.Clear();
    }
    return blank;
}

} // namespace

void CSockDoc::InitialiseView(IDocumentView& view)
{
    AttachView(&view);
    const int kind = view.Kind();
    if (kind < 0 || kind >= kViewKindCount)
        return;
    bool blank = true;
    if (m_preparedBytes && kind < kControlStripKind && m_pData) {
        // Read with the other kinds when the window began to set up its views.
        blank = !((*m_preparedBytes >> PatternCellByteOfViewKind(kind)) & 1u);
        CCellLayer& prepared = m_preparedLayers[std::size_t(kind)];
        CViewLayers& layers = view.Layers();
        if (!prepared.IsEmpty()) {
            layers.m_bmpWork = std::move(prepared);
            prepared.Clear();
            layers.m_bmpBase.ShareFrom(layers.m_bmpWork);
        } else if (!TakesLayers(*this, kind, blank)) {
            layers.m_bmpBase.Clear();
            layers.m_bmpWork.Clear();
        } else {
            blank = LoadOrLeaveEmpty(*this, view);
        }
    } else {
        blank = LoadOrLeaveEmpty(*this, view);
    }
    if (kind >= 3 && kind <= 12 && !blank)
        ShowView(kind);
}

void CSockDoc::PrepareViewLayers()
{
    DropPreparedViewLayers();
    if (!m_pData || !m_pData->m_pCells)
        return;
    const CBASEDATA& data = *m_pData;
    const unsigned used = CellBytesInUse(data.m_pCells.get(), std::size_t(data.m_nWidth) * data.m_nHeight);
    const int width = int(std::min<DWORD>(data.m_nWidth, kMaxPatternWidth));
    const int height = int(std::min<DWORD>(data.m_nHeight, kMaxPatternHeight));
    std::vector<CellLayerTarget> targets;
    for (int kind = 0; kind < kControlStripKind; ++kind) {
        const int byte = PatternCellByteOfViewKind(kind);
        const bool blank = !((used >> byte) & 1u);
        if (!TakesLayers(*this, kind, blank))
            continue;
        CCellLayer& layer = m_preparedLayers[std::size_t(kind)];
        // A layer there is no memory for is left to the view's own load, which says so.
        if (layer.CreateForOverwrite(width, height) && !layer.IsEmpty())
            targets.push_back(CellLayerTarget{&layer, byte});
    }
    ReadCellsToLayers(data.m_pCells.get(), data.m_nWidth, data.m_nHeight, targets);
    m_preparedBytes = used;
}

void CSockDoc::DropPreparedViewLayers()
{
    m_preparedBytes.reset();
    for (CCellLayer& layer : m_preparedLayers)
        layer.Clear();
}

void CSockDoc::LoadViewsFromData()
{
    for (IDocumentView* view : m_pViews) {
        if (!view)
            continue;
        const int kind = view->Kind();
        const CCellLayer& work = view->Layers().m_bmpWork;
        const int oldWidth = work.Width();
        const int oldHeight = work.Height();
        const bool blank = LoadOrLeaveEmpty(*this, *view);
        if (kind >= 3 && kind <= 12 && !blank)
            ShowView(kind);
        // The main layer's size is the pattern's: a main layer that could not be made must not
        // give the pattern its empty size.
        if ((work.Width() != oldWidth || work.Height() != oldHeight) && !(kind == 0 && work.IsEmpty()))
            view->UpdateLayerSize();
        view->Invalidate();
    }
}

void CSockDoc::EnsureViewLayers(int kind)
{
    IDocumentView* view = GetView(kind);
    if (!view || !m_pData || !HasNoLayers(view->Layers()))
        return;
    CViewLayers& layers = view->Layers();
    if (!IsKindBlankInData(kind)) {
        layers.LoadLayerFromData(kind, m_pData.get(), StripColumnCount());
    } else {
        // Blank at the main layer's sizes, base and working copy each its own, so that undo and
        // redo replay the history onto this layer as onto the main one.
        int baseWidth = int(std::min<DWORD>(m_pData->m_nWidth, kMaxPatternWidth));
        int baseHeight = int(std::min<DWORD>(m_pData->m_nHeight, kMaxPatternHeight));
        int workWidth = baseWidth;
        int workHeight = baseHeight;
        if (const IDocumentView* main = GetView(0); main && main != view && !HasNoLayers(main->Layers())) {
            baseWidth = main->Layers().m_bmpBase.Width();
            baseHeight = main->Layers().m_bmpBase.Height();
            workWidth = main->Layers().m_bmpWork.Width();
            workHeight = main->Layers().m_bmpWork.Height();
        }
        if (kind == kControlStripKind)
            baseWidth = workWidth = StripColumnCount();
        layers.m_bmpBase = CCellLayer(baseWidth, baseHeight, 0);
        layers.m_bmpWork = CCellLayer(workWidth, workHeight, 0);
    }
    if (layers.m_bmpWork.IsEmpty())
        return; // no memory for the layer: the view stays as it was
    view->UpdateLayerSize();
    view->Invalidate();
}
