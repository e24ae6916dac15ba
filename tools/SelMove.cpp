/*
 * Selects a rectangle of cells, lifts them as a block and moves or copies them. A press outside
 * the block starts a rectangle and its release lifts the cells; a press inside picks the block up,
 * it then follows the mouse without the button, and the next press drops it. The corners m_ptSel1
 * and m_ptSel2 stay at the source while m_ptCur - m_ptStart holds the displacement, and
 * m_bKeepSource decides whether drawing clears the source. DrawPreview and Apply share DrawBlock,
 * so both show the same result.
 */
#include "tools/SelMove.h"

#include "common/ColorTable.h"

#include <QPainter>
#include <QPen>

#include <algorithm>
#include <bitset>
#include <cstdlib>

namespace {

// Handle tolerance (search) and margin (drawing) in cells or pixels for a cell size.
int HandleReach(int cellSize)
{
    // Small cells get a wider reach so that a handle can still be hit: at cell size 1 the mouse
    // may be three cells off on each axis, from size 5 up it must be on the handle's cell.
    if (cellSize <= 1) return 3;
    if (cellSize == 2) return 2;
    if (cellSize <= 4) return 1;
    return 0;
}

// Relies on the eight handle codes being consecutive, with the inside and outside codes beyond
// that range.
bool IsResizeCode(int code) { return code >= CSelMove::kHitTopLeft && code <= CSelMove::kHitLeft; }

} // namespace

std::unique_ptr<CMoveTool> CSelMove::Clone() const
{
    return std::make_unique<CSelMove>();
}

int CSelMove::Reset()
{
    // Equal points mean no displacement, and -1 tells the next pick-up in OnLButtonDown that no
    // start has been fixed yet.
    m_ptStart = m_ptCur = POINT{-1, -1};
    ClearSelection();
    m_hBlock = CFloatingBlock();
    m_hSelRgn.reset();
    m_bReady = 0;
    m_nClicks = 0;
    m_bDragging = 0;
    m_bFlagA = m_bFlagB = 0;
    m_bResizing = 0;
    m_bCaptured = 0;
    m_bKeepSource = 1;
    return 1;
}

// --- Geometry ------------------------------------------------------------------------------------

RECT CSelMove::SourceRect() const
{
    return RECT{std::min(m_ptSel1.x, m_ptSel2.x), std::min(m_ptSel1.y, m_ptSel2.y), std::max(m_ptSel1.x, m_ptSel2.x),
                std::max(m_ptSel1.y, m_ptSel2.y)};
}

// Corners are inclusive. A source of columns 2 to 5 with m_ptStart.x 4 and m_ptCur.x 10 is
// displaced by 6 and lies on columns 8 to 11.
RECT CSelMove::MovedRect() const
{
    const RECT s = SourceRect();
    const LONG dx = m_ptCur.x - m_ptStart.x, dy = m_ptCur.y - m_ptStart.y;
    return RECT{s.left + dx, s.top + dy, s.right + dx, s.bottom + dy};
}

RECT* CSelMove::GetSelRect(RECT* out) const
{
    if (!out) return out;
    *out = HasSelection() ? MovedRect() : RECT{-1, -1, -1, -1};
    return out;
}

// The target layer's own size comes before the stored one. A size of 0 by 0 means unknown, and
// callers then skip their limits or do nothing.
SIZE CSelMove::LayerSize() const
{
    if (m_pTarget && !m_pTarget->IsEmpty()) return SIZE{m_pTarget->Width(), m_pTarget->Height()};
    if (m_nLayerWidth > 0 && m_nLayerHeight > 0) return SIZE{m_nLayerWidth, m_nLayerHeight};
    return SIZE{0, 0};
}

// Tests a candidate for m_ptCur before it is stored: at least one cell of the displaced rectangle
// must stay on the layer. Columns 2 to 5 on a layer 10 wide may move from -5 to +7. The sums are
// 64-bit so that far coordinates cannot overflow.
bool CSelMove::KeepsCellOnLayer(POINT cur) const
{
    const SIZE size = LayerSize();
    if (size.cx <= 0 || size.cy <= 0 || !HasSelection()) return true;
    const RECT s = SourceRect();
    const qint64 dx = qint64(cur.x) - m_ptStart.x, dy = qint64(cur.y) - m_ptStart.y;
    return s.left + dx < size.cx && s.right + dx >= 0 && s.top + dy < size.cy && s.bottom + dy >= 0;
}

// --- Handles -------------------------------------------------------------------------------------

int CSelMove::FindHandle(int col, int row)
{
    const int t = HandleReach(m_nCellSize);
    const RECT r = MovedRect();
    const LONG midX = (r.left + r.right) / 2, midY = (r.top + r.bottom) / 2;
    struct Handle
    {
        LONG x, y;
        // The index is the entry's position in the table below, kept in m_nHandleIndex; the code
        // is what callers receive.
        int index, code;
    };
    // The first match wins, so corners stand before edge middles: on a block one cell in size all
    // eight handles coincide and the top-left one is taken.
    const Handle handles[] = {
        {r.left, r.top, 1, kHitTopLeft},      {r.left, r.bottom, 2, kHitBottomLeft}, {r.right, r.bottom, 3, kHitBottomRight},
        {r.right, r.top, 4, kHitTopRight},    {r.left, midY, 5, kHitLeft},           {midX, r.bottom, 6, kHitBottom},
        {r.right, midY, 7, kHitRight},        {midX, r.top, 8, kHitTop},
    };
    for (const Handle& h : handles)
        if (std::abs(qint64(col) - h.x) <= t && std::abs(qint64(row) - h.y) <= t) {
            m_nHandleIndex = h.index;
            return h.code;
        }
    m_nHandleIndex = 0;
    return 0;
}

int CSelMove::HitTestHandle(int col, int row, int hasBlock)
{
    // Without a block every cell counts as outside, which makes the next press start a rectangle.
    if (!hasBlock) return kHitOutside;
    // Handles lie on the block's own border cells, so they must be tried before the inside test or
    // they could not be reached.
    if (const int code = FindHandle(col, row)) return code;
    const RECT r = MovedRect();
    // The inside region runs one cell past the right and bottom edges: a block on columns 2 to 5
    // also accepts column 6.
    if (col >= r.left && qint64(col) <= qint64(r.right) + 1 && row >= r.top && qint64(row) <= qint64(r.bottom) + 1)
        return kHitInside;
    return kHitOutside;
}

int CSelMove::SetHandleCursor(int hit)
{
    switch (hit) {
    case kHitInside: return kToolCursorSizeAll;
    case kHitTopLeft:
    case kHitBottomRight: return kToolCursorSizeNWSE;
    case kHitTopRight:
    case kHitBottomLeft: return kToolCursorSizeNESW;
    case kHitTop:
    case kHitBottom: return kToolCursorSizeNS;
    case kHitRight:
    case kHitLeft: return kToolCursorSizeWE;
    default: return kToolCursorDefault;
    }
}

void CSelMove::ResizeByHandle(int code, POINT p)
{
    if (!HasBlock() || !IsResizeCode(code)) return;
    // Works on the displaced rectangle, since that is where the mouse meets the handles. A corner
    // code moves two edges, an edge code one.
    RECT r = MovedRect();
    const bool left = code == kHitTopLeft || code == kHitBottomLeft || code == kHitLeft;
    const bool right = code == kHitTopRight || code == kHitBottomRight || code == kHitRight;
    const bool top = code == kHitTopLeft || code == kHitTop || code == kHitTopRight;
    const bool bottom = code == kHitBottomRight || code == kHitBottom || code == kHitBottomLeft;
    // An edge never passes the opposite one.
    if (left && p.x <= r.right) r.left = p.x;
    if (right && p.x >= r.left) r.right = p.x;
    if (top && p.y <= r.bottom) r.top = p.y;
    if (bottom && p.y >= r.top) r.bottom = p.y;
    // The resized block keeps to the layer, so that every handle stays where it can be reached.
    const SIZE size = LayerSize();
    if (size.cx > 0 && size.cy > 0) {
        const RECT cut{std::max<LONG>(r.left, 0), std::max<LONG>(r.top, 0), std::min<LONG>(r.right, size.cx - 1),
                       std::min<LONG>(r.bottom, size.cy - 1)};
        // A rectangle wholly off the layer would give an empty cut, so it is then left as it is.
        if (cut.left <= cut.right && cut.top <= cut.bottom) r = cut;
    }
    // The displacement is taken off again before the corners are stored. With a displacement of 3,
    // an edge dragged to column 10 is stored as 7, and MovedRect returns 10.
    const LONG dx = m_ptCur.x - m_ptStart.x, dy = m_ptCur.y - m_ptStart.y;
    m_ptSel1 = POINT{r.left - dx, r.top - dy};
    m_ptSel2 = POINT{r.right - dx, r.bottom - dy};
}

// --- Lifting ---------------------------------------------------------------------------------------

CFloatingBlock CSelMove::CaptureInLayer()
{
    CFloatingBlock block = CaptureSelection();
    if (!block.IsValid() || !m_pTarget) return block;
    // Cells of the rectangle beyond the layer have no colour: they are not part of the block, so
    // placing it never writes a cell that was not there.
    const RECT s = SourceRect();
    // The layer is a rectangle, so two opposite corners on it prove that every cell between them
    // is on it too.
    if (m_pTarget->Contains(s.left, s.top) && m_pTarget->Contains(s.right, s.bottom)) return block;
    // The mask marks the cells that exist on the layer: columns 8 to 11 on a layer 10 wide set
    // mask columns 0 and 1 and leave 2 and 3 clear.
    CCellLayer mask(block.Width(), block.Height());
    for (int y = 0; y < block.Height(); ++y)
        for (int x = 0; x < block.Width(); ++x)
            if (m_pTarget->Contains(qint64(s.left) + x, qint64(s.top) + y)) mask.Set(x, y, 1);
    block.m_mask = std::move(mask);
    return block;
}

// Lifts the cells again after the corners have changed, so the new corners must be stored before
// the call.
void CSelMove::RecaptureBlock()
{
    m_hBlock = CFloatingBlock();
    m_bCaptured = 0;
    m_hBlock = CaptureInLayer();
}

void CSelMove::SelectAll(IToolView* view)
{
    const SIZE size = view ? SIZE{view->PatternWidth(), view->PatternHeight()} : LayerSize();
    if (size.cx <= 0 || size.cy <= 0) return;
    // Corners are inclusive, hence the last cell is one less than the size.
    SetSelRect(0, 0, size.cx - 1, size.cy - 1);
    RecaptureBlock();
    m_nClicks = 0;
    m_bKeepSource = 0;
    m_bReady = 0;
    m_bShowBlock = 1;
}

// --- Mouse ---------------------------------------------------------------------------------------

void CSelMove::OnLButtonDown(IToolView* view, UINT, int col, int row)
{
    if (view) view->SetMouseCapture();
    if (m_bResizing) {
        // The press after a handle drag lifts the cells under the resized rectangle; the copy or
        // move mode stays as the designer set it.
        m_bResizing = 0;
        m_nActiveHandle = 0;
        RecaptureBlock();
        m_bShowBlock = 1;
        return;
    }
    const int code = HitTestHandle(col, row, HasBlock());
    // Remembered because OnMouseMove resizes by the handle that was pressed, not by the one under
    // the mouse at that moment.
    m_nActiveHandle = code;
    m_bFlagB = code == kHitOutside ? 1 : 0;
    if (code == kHitOutside) {
        ++m_nClicks;
        m_bFlagA = 0;
        m_bResizing = 0;
        m_bShowBlock = 0;
        // Both corners start on the press cell, so a click without movement selects a single cell.
        m_ptSel1 = m_ptSel2 = POINT{col, row};
        m_bDragging = 0;
    } else if (IsResizeCode(code)) {
        m_bResizing = 1;
        m_bShowBlock = 0;
        m_bDragging = 0;
    } else if (!m_bDragging) {
        // The displacement so far, for instance from arrow keys, has to be read before m_ptCur is
        // overwritten.
        const POINT d{m_ptCur.x - m_ptStart.x, m_ptCur.y - m_ptStart.y};
        if (m_ptStart.x == -1 || m_ptStart.y == -1) m_ptStart = POINT{col, row};
        m_bDragging = 1;
        m_ptCur = POINT{col, row};
        // Moves the start so that a displaced block does not jump when picked up: with d.x 3 and a
        // press at column 10 the start becomes 7, and the difference is still 3.
        if (d.x != 0 || d.y != 0) m_ptStart = POINT{col - d.x, row - d.y};
        ++m_nClicks;
        m_bFlagA = 1;
        m_bShowBlock = 1;
    } else {
        // The press that ends a drag drops the block where it is.
        if (KeepsCellOnLayer(POINT{col, row})) m_ptCur = POINT{col, row};
        // If the press cell would have taken the block off the layer, it drops at the last
        // accepted position. The drop does not commit: m_bReady is left alone.
        m_bDragging = 0;
    }
}

void CSelMove::OnMouseMove(IToolView* view, UINT, int col, int row)
{
    const bool hasBlock = HasBlock();
    const int code = HitTestHandle(col, row, hasBlock);
    if (view) view->SetToolCursor(hasBlock && IsResizeCode(code) ? SetHandleCursor(code) : kToolCursorDefault);
    // The free corner may run off the layer here; the release cuts it.
    if (Selecting()) m_ptSel2 = POINT{col, row};
    if (m_bResizing) {
        // The handle stays on the layer.
        POINT p{col, row};
        const SIZE size = LayerSize();
        if (size.cx > 0 && size.cy > 0)
            p = POINT{std::clamp<LONG>(p.x, 0, size.cx - 1), std::clamp<LONG>(p.y, 0, size.cy - 1)};
        ResizeByHandle(m_nActiveHandle, p);
    }
    // The block follows the mouse but never leaves the layer altogether.
    if (m_bDragging && KeepsCellOnLayer(POINT{col, row})) m_ptCur = POINT{col, row};
}

void CSelMove::OnLButtonUp(IToolView* view, UINT, int, int)
{
    if (view) view->ReleaseMouseCapture();
    if (Selecting()) {
        const SIZE size = view ? SIZE{view->PatternWidth(), view->PatternHeight()} : LayerSize();
        // Must come before the lift, which reads the corners.
        ClipSelection(size.cx, size.cy);
        m_hBlock = CFloatingBlock();
        m_hBlock = CaptureInLayer();
        // A fresh selection starts in move mode, its source being cleared on drawing; Shift turns
        // it into a copy.
        m_bKeepSource = 0;
        m_bShowBlock = 1;
        m_bFlagB = 0;
    } else if (m_bResizing) {
        // m_bResizing stays set after the release, so the edge goes on following the mouse until
        // the next press lifts the cells anew.
        m_bShowBlock = 0;
    }
}

void CSelMove::OnRButtonDown(IToolView*, UINT, int, int)
{
    Reset();
}

bool CSelMove::IsClickOutside(int col, int row, IToolView*)
{
    // Before the first move a press outside is not reported, as it starts a new rectangle instead.
    if (!HasSelection() || !Moved()) return false;
    const RECT r = MovedRect();
    return !IsPointInRect(col, row, r.left, r.top, r.right, r.bottom);
}

bool CSelMove::HasFloatingBlock() const
{
    return m_bKeepSource != 0 || m_bDragging != 0;
}

// --- Keys ----------------------------------------------------------------------------------------

bool CSelMove::WantsKey(const ToolKeyMessage& msg)
{
    if (msg.message != WM_KEYDOWN || !HasSelection()) return false;
    switch (msg.key) {
    case VK_CANCEL:
    case VK_RETURN:
    case VK_SHIFT:
    case VK_ESCAPE:
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN: return true;
    default: return false;
    }
}

int CSelMove::OnKey(const ToolKeyMessage& msg, IToolView*)
{
    if (!WantsKey(msg)) return 0;
    switch (msg.key) {
    case VK_RETURN:
        // Enter has an effect only once the block has been moved; otherwise there is nothing to
        // commit and 0 is returned.
        m_bReady = Moved() && HasFloatingBitmap() ? 1 : 0;
        return m_bReady;
    case VK_SHIFT:
        // Switches from move to copy, and not back. During a drag the mode is left as it is,
        // though the key still counts as handled.
        if (!m_bKeepSource && !m_bDragging) m_bKeepSource = 1;
        return 1;
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN: {
        // The step is tried on a copy so that a refused one leaves m_ptCur untouched. It also
        // works before any pick-up: from -1 and -1, one step right gives 0 and -1, a displacement
        // of one column.
        POINT cur = m_ptCur;
        if (msg.key == VK_LEFT) --cur.x;
        else if (msg.key == VK_UP) --cur.y;
        else if (msg.key == VK_RIGHT) ++cur.x;
        else ++cur.y;
        m_bFlagA = 1;
        m_bShowBlock = 1;
        // A step that would take the block off the layer altogether is not made.
        if (KeepsCellOnLayer(cur)) m_ptCur = cur;
        return 1;
    }
    default: return 0;
    }
}

// --- Drawing -------------------------------------------------------------------------------------

void CSelMove::DrawBlock(CCellLayer& layer, POINT shift)
{
    if (!HasSelection()) return;
    const auto moved = [&](RECT r) {
        return RECT{r.left + shift.x, r.top + shift.y, r.right + shift.x, r.bottom + shift.y};
    };
    // The source is cleared first; where the displaced block overlaps it, the other order would
    // erase cells just placed.
    if (!m_bKeepSource) ClearSource(layer, moved(SourceRect()));
    if (m_hBlock.IsValid()) {
        const RECT r = moved(MovedRect());
        raster::CopyFilter filter = BuildTransparentRemap();
        SetColorKey(filter);
        raster::CopyBlock(layer, POINT{r.left, r.top}, m_hBlock.m_cells, filter);
    }
}

void CSelMove::ClearSource(CCellLayer& layer, const RECT& source) const
{
    // As DrawSelection does for a rectangle: marked colours (every colour when none is marked)
    // become the key colour, the others stay as the block holds them.
    std::bitset<256> marked;
    // With no marked colours the loop does not run and the set stays empty, which below means that
    // the whole source is cleared.
    for (int i = 0; i < kColorTableSize && !m_settings.m_setMarked.empty(); ++i)
        if (m_settings.m_setMarked.count(ColorTable[i])) marked.set(size_t(i));
    const bool keepUnmarked = m_hBlock.IsValid() && marked.any();
    const BYTE key = static_cast<BYTE>(KeyIndex());
    // Cells are written straight through the row pointer, so the range has to be cut to the layer
    // first.
    const qint64 x0 = std::max<qint64>(source.left, 0), x1 = std::min<qint64>(source.right, layer.Width() - 1);
    const qint64 y0 = std::max<qint64>(source.top, 0), y1 = std::min<qint64>(source.bottom, layer.Height() - 1);
    for (qint64 y = y0; y <= y1; ++y) {
        BYTE* row = layer.Row(y);
        for (qint64 x = x0; x <= x1; ++x) {
            // Subtracting the uncut corner gives the block's own cell even when scrolling puts
            // part of the source off the overlay: with source.left -3, overlay column 0 reads
            // block column 3. A negative result, where the block holds no cell, becomes the key
            // colour.
            const int v = keepUnmarked ? m_hBlock.Get(x - source.left, y - source.top) : -1;
            row[x] = v >= 0 && !marked.test(size_t(v)) ? static_cast<BYTE>(v) : key;
        }
    }
}

void CSelMove::DrawPreview(CCellLayer& overlay)
{
    // While the block is hidden, as during a resize, the source is not cleared in the preview
    // either.
    if (m_bShowBlock) DrawBlock(overlay, POINT{-m_ptScroll.x, -m_ptScroll.y});
}

// Does not look at m_bShowBlock, which concerns the preview alone.
void CSelMove::Apply(CCellLayer& layer)
{
    DrawBlock(layer, POINT{0, 0});
}

void CSelMove::DrawFrame(QPainter& painter, int cellSize)
{
    RECT r;
    DrawMarquee(cellSize, *GetSelRect(&r), painter);
    DrawHandles(painter, cellSize);
}

void CSelMove::DrawHandles(QPainter& painter, int cellSize) const
{
    // Handles vanish once the block has been moved, leaving just the marquee.
    if (!HasBlock() || Moved()) return;
    const qint64 s = cellSize, m = HandleReach(cellSize);
    const RECT r = MovedRect();
    const LONG midX = (r.left + r.right) / 2, midY = (r.top + r.bottom) / 2;
    const POINT cells[] = {{r.left, r.top}, {r.right, r.top}, {r.left, r.bottom}, {r.right, r.bottom},
                           {midX, r.top},   {r.left, midY},   {midX, r.bottom},   {r.right, midY}};
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    // Each box covers its cell plus the margin in pixels: at cell size 2 the margin is 2, and
    // column 5 gives a box from 8 to 15.
    for (const POINT& c : cells)
        DrawHandleBox(painter, s * c.x - m, s * c.y - m, s * (qint64(c.x) + 1) + m + 1, s * (qint64(c.y) + 1) + m + 1);
    painter.restore();
}
