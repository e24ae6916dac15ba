/*
 * Keeps the selection and floating-block state concrete tools build on, and supplies neutral
 * defaults for the hooks they override. SetSelection and SetSelectionRgn store the corners and
 * source layer, lift the cells into m_hBlock and call OnSelectionSet. DrawSelection later blanks
 * the source cells, while BuildTransparentRemap and SetColorKey decide which block cells get
 * placed. Selection corners are inclusive with -1 for unset, but regions and the rectangles given
 * to layer code exclude right and bottom, hence the + 1 steps, done in 64 bits.
 */
#include "tools/MoveTool.h"
#include "tools/Coordinates.h"

#include "common/ColorTable.h"

#include <QPainter>
#include <QPen>

#include <algorithm>
#include <bitset>
#include <cstdlib>
#include <limits>

namespace {

// The table indices whose colours are in the set.
std::bitset<256> IndicesOf(const std::set<COLORREF>& colors)
{
    std::bitset<256> bits;
    if (colors.empty()) return bits;
    // A colour found at several table indices sets all of their bits; a colour missing from the
    // table sets none.
    for (int i = 0; i < kColorTableSize; ++i)
        if (colors.count(ColorTable[i])) bits.set(static_cast<size_t>(i));
    return bits;
}

using toolcoords::FitsLong;

// A GDI-style rectangle outline: the pixels left..right-1 × top..bottom-1 on its edges.
void OutlineRect(QPainter& painter, qint64 left, qint64 top, qint64 right, qint64 bottom)
{
    // With every coordinate within 2^28, the differences and the casts to int below cannot
    // overflow.
    constexpr qint64 lim = qint64(1) << 28;
    if (right - 1 < left || bottom - 1 < top || std::abs(left) > lim || std::abs(top) > lim || std::abs(right) > lim ||
        std::abs(bottom) > lim)
        return;
    // A one-pixel pen paints one column and row more than the QRect size: left 2 and right 5 give
    // width 2 and cover columns 2 to 4.
    painter.drawRect(QRect(int(left), int(top), int(right - 1 - left), int(bottom - 1 - top)));
}

} // namespace

CMoveTool::CMoveTool()
{
    Init();
}

void CMoveTool::Init()
{
    m_nToolType = -1;
    m_nViewKind = -1;
    m_nLayerWidth = m_nLayerHeight = 0;
    m_ptScroll = POINT{0, 0};
    m_nClicks = 0;
    m_bShowBlock = 0;
    m_bReady = 0;
    m_bDragging = m_bFlagA = m_bFlagB = 0;
    m_crKey = 0xFFFFFF;
    m_ptStart = m_ptCur = m_ptSel1 = m_ptSel2 = POINT{-1, -1};
    m_fAngle = 0;
    m_pTarget = nullptr;
    m_hBlock = CFloatingBlock();
    m_hPattern.Clear();
    m_hPicture.Clear();
    m_hSelRgn.reset();
    m_bCaptured = 0;
    m_bMoveForwarded = false;
}

// Ends the operation but keeps what describes the tool: type, layer size, angle, key colour,
// settings, pattern and picture survive, unlike in Init.
int CMoveTool::Reset()
{
    m_nViewKind = -1;
    m_ptScroll = POINT{0, 0};
    m_nClicks = 0;
    m_bShowBlock = 0;
    m_bReady = 0;
    m_bDragging = m_bFlagA = m_bFlagB = 0;
    m_ptStart = m_ptCur = m_ptSel1 = m_ptSel2 = POINT{-1, -1};
    m_pTarget = nullptr;
    m_hBlock = CFloatingBlock();
    // The region belongs to the selection just dropped; a later rectangle selection must not
    // erase through it.
    m_hSelRgn.reset();
    m_bCaptured = 0;
    // Lets the next mouse move through even if it repeats the last cell and flags.
    m_bMoveForwarded = false;
    return 1;
}

void CMoveTool::DrawPreview(CCellLayer&) {}
void CMoveTool::Apply(CCellLayer&) {}

bool CMoveTool::DrawsLayerSet() const { return false; }

unsigned CMoveTool::ApplyLayerSet(const std::array<CCellLayer*, kLayerSetSize>&) { return 0; }

void CMoveTool::OnLButtonDown(IToolView* view, UINT, int, int)
{
    if (view) view->SetMouseCapture();
}

void CMoveTool::OnLButtonUp(IToolView* view, UINT, int, int)
{
    if (view) view->ReleaseMouseCapture();
}

void CMoveTool::OnLButtonDblClk(IToolView*, UINT, int, int) {}
void CMoveTool::OnRButtonDown(IToolView*, UINT, int, int) {}
void CMoveTool::OnRButtonUp(IToolView*, UINT, int, int) {}
void CMoveTool::DrawFrame(QPainter&, int) {}
int CMoveTool::SetHandleCursor(int) { return 0; }
int CMoveTool::HitTestHandle(int, int, int) { return 0; }
bool CMoveTool::IsClickOutside(int, int, IToolView*) { return false; }
bool CMoveTool::WantsKey(const ToolKeyMessage&) { return false; }
int CMoveTool::OnKey(const ToolKeyMessage&, IToolView*) { return 0; }

bool CMoveTool::HasSelection() const
{
    // A single -1 coordinate is enough to count as unset, while other negative values pass as real
    // corners.
    return m_ptSel1.x != -1 && m_ptSel1.y != -1 && m_ptSel2.x != -1 && m_ptSel2.y != -1;
}

bool CMoveTool::IsDialogDriven() const { return false; }
bool CMoveTool::IsCanvasTool() const { return true; }
bool CMoveTool::KeepAfterCommit() const { return false; }
bool CMoveTool::HasFloatingBlock() const { return false; }
void CMoveTool::OnSelectionSet() {}

bool CMoveTool::RouteMouseMove(IToolView* view, UINT flags, int col, int row)
{
    // Two moves at (4, 7) with equal flags reach the tool once; a changed button or key flag sends
    // the same cell again.
    if (m_bMoveForwarded && m_ptLastMove == POINT{col, row} && m_nLastMoveFlags == flags) return false;
    // Recorded before the call, so a Reset made inside OnMouseMove stays in force afterwards.
    m_bMoveForwarded = true;
    m_ptLastMove = POINT{col, row};
    m_nLastMoveFlags = flags;
    OnMouseMove(view, flags, col, row);
    return true;
}

RECT CMoveTool::NormalisedSelection() const
{
    return RECT{std::min(m_ptSel1.x, m_ptSel2.x), std::min(m_ptSel1.y, m_ptSel2.y), std::max(m_ptSel1.x, m_ptSel2.x),
                std::max(m_ptSel1.y, m_ptSel2.y)};
}

RECT* CMoveTool::GetSelRect(RECT* out) const
{
    if (!out) return out;
    *out = HasSelection() ? NormalisedSelection() : RECT{-1, -1, -1, -1};
    return out;
}

std::optional<CCellRegion> CMoveTool::GetSelRgn() const
{
    if (!HasSelection()) return std::nullopt;
    const RECT s = NormalisedSelection();
    // Columns 3 to 7 become left 3 and right 8. A corner at the largest LONG has no exclusive
    // edge, so it gives no region.
    const qint64 r = qint64(s.right) + 1, b = qint64(s.bottom) + 1;
    if (!FitsLong(r) || !FitsLong(b)) return std::nullopt;
    return CCellRegion::FromRect(RECT{s.left, s.top, LONG(r), LONG(b)});
}

void CMoveTool::SetSelRect(int x1, int y1, int x2, int y2)
{
    m_ptSel1 = POINT{x1, y1};
    m_ptSel2 = POINT{x2, y2};
}

void CMoveTool::SetSelRgn(const std::optional<CCellRegion>& region)
{
    m_hSelRgn = region;
}

// Lighter than Reset: the block, the region and m_pTarget stay in place.
int CMoveTool::ClearSelection()
{
    m_ptSel1 = m_ptSel2 = POINT{-1, -1};
    m_bShowBlock = 0;
    return -1;
}

void CMoveTool::SetPatternBitmap(const CCellLayer& pattern)
{
    m_hPattern = pattern;
}

// Leaves m_bCaptured as it was, whereas SetFloatingBitmap clears it.
void CMoveTool::CopyFloatingBitmap(const CFloatingBlock& block)
{
    m_hBlock = block;
}

const CFloatingBlock& CMoveTool::SetFloatingBitmap(const CFloatingBlock& block)
{
    m_hBlock = block;
    m_bCaptured = 0;
    return m_hBlock;
}

CFloatingBlock CMoveTool::CaptureSelection()
{
    if (!HasSelection() || !m_pTarget || m_pTarget->IsEmpty()) return CFloatingBlock();
    // Set before the range check, so it can be 1 even when the returned block is empty.
    m_bCaptured = 1;
    const RECT s = NormalisedSelection();
    const qint64 r = qint64(s.right) + 1, b = qint64(s.bottom) + 1;
    if (!FitsLong(r) || !FitsLong(b)) return CFloatingBlock();
    return CFloatingBlock(m_pTarget->Copy(RECT{s.left, s.top, LONG(r), LONG(b)}));
}

void CMoveTool::SetSelection(const CCellLayer* layer, int x1, int y1, int x2, int y2)
{
    if (!layer || layer->IsEmpty()) return;
    SetSelRect(x1, y1, x2, y2);
    // An unset coordinate selects the whole layer: 40 × 30 cells give (0, 0)-(39, 29).
    if (!HasSelection()) SetSelRect(0, 0, layer->Width() - 1, layer->Height() - 1);
    m_pTarget = layer;
    m_hBlock = CFloatingBlock();
    // A rectangle selection has no region; an old one must not decide what DrawSelection erases.
    m_hSelRgn.reset();
    m_bCaptured = 0;
    // Reads the corners and m_pTarget, so both must be set first; it also turns m_bCaptured back
    // to 1.
    m_hBlock = CaptureSelection();
    // Called last, so an override sees the finished corners and block.
    OnSelectionSet();
}

void CMoveTool::SetSelectionRgn(const CCellLayer* layer, CCellRegion region, int x1, int y1, int x2, int y2)
{
    if (!layer || layer->IsEmpty()) return;
    SetSelRect(x1, y1, x2, y2);
    if (!HasSelection()) SetSelRect(0, 0, layer->Width() - 1, layer->Height() - 1);
    m_pTarget = layer;
    m_hBlock = CFloatingBlock();
    // Stays 0 here because the block is built below, not through CaptureSelection.
    m_bCaptured = 0;

    // The block covers the selection cut to the layer; the corners follow, so that the block is
    // always as large as the selection.
    RECT s = NormalisedSelection();
    s.left = std::max<LONG>(s.left, 0);
    s.top = std::max<LONG>(s.top, 0);
    s.right = std::min<LONG>(s.right, layer->Width() - 1);
    s.bottom = std::min<LONG>(s.bottom, layer->Height() - 1);
    // A selection wholly beside the layer skips this part: its corners stay uncut and the block
    // stays empty.
    if (s.left <= s.right && s.top <= s.bottom) {
        SetSelRect(s.left, s.top, s.right, s.bottom);
        // Both corners count, so columns 3 to 7 make a block 5 wide.
        const int w = s.right - s.left + 1, h = s.bottom - s.top + 1;
        CCellLayer cells(w, h), mask(w, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (region.Contains(qint64(s.left) + x, qint64(s.top) + y)) {
                    cells.Set(x, y, layer->Value(s.left + x, s.top + y));
                    // Index 0 is an ordinary colour, so the cell values alone could not show which
                    // cells are selected.
                    mask.Set(x, y, 1);
                }
        m_hBlock = CFloatingBlock(std::move(cells), std::move(mask));
    }

    // An override sees the new corners and block, but not yet the new region, and what it writes
    // to the members set below is overwritten.
    OnSelectionSet();
    // Moved only now because the loop above still needs the region.
    m_hSelRgn = std::move(region);
    m_nClicks = 1;
    m_bShowBlock = 1;
    // Start and current cell coincide, so the drag begins with no offset.
    m_ptStart = m_ptCur = m_ptSel1;
}

int CMoveTool::KeyIndex() const
{
    const int i = GetPaletteIndex(m_crKey);
    // A key colour that is not in the table falls back to index 0.
    return i < 0 ? 0 : i;
}

// Apply runs twice on this same tool, so any change it makes to the tool's own state happens
// twice.
std::bitset<256> CMoveTool::IndicesApplyWrites(int width, int height)
{
    std::bitset<256> written;
    CCellLayer low(width, height, 0);
    CCellLayer high(width, height, 255);
    if (low.IsEmpty() || high.IsEmpty()) return written;
    Apply(low);
    Apply(high);
    for (int y = 0; y < height; ++y) {
        const BYTE* a = low.Row(y);
        const BYTE* b = high.Row(y);
        for (int x = 0; x < width; ++x)
            if (a[x] == b[x]) written.set(a[x]);
    }
    return written;
}

void CMoveTool::DrawSelection(CCellLayer& layer)
{
    if (!HasSelection() || layer.IsEmpty()) return;
    const RECT s = NormalisedSelection();
    const BYTE key = static_cast<BYTE>(KeyIndex());
    const std::bitset<256> marked = IndicesOf(m_settings.m_setMarked);
    // Without a valid block or a marked colour nothing is drawn back, and the whole selection
    // takes the key colour.
    const bool drawBack = m_hBlock.IsValid() && marked.any();
    // Clipping here keeps the row access within the layer when the selection hangs over an edge;
    // both ends are inclusive.
    const qint64 x0 = std::max<qint64>(s.left, 0), x1 = std::min<qint64>(s.right, layer.Width() - 1);
    const qint64 y0 = std::max<qint64>(s.top, 0), y1 = std::min<qint64>(s.bottom, layer.Height() - 1);
    for (qint64 y = y0; y <= y1; ++y) {
        BYTE* row = layer.Row(y);
        for (qint64 x = x0; x <= x1; ++x) {
            if (m_hSelRgn && !m_hSelRgn->Contains(x, y)) continue;
            // Block cells count from the normalised top-left corner: with the selection starting
            // at column 10, layer column 12 is block column 2.
            const int v = drawBack ? m_hBlock.Get(x - s.left, y - s.top) : -1;
            // With index 5 marked, a block cell of 5 becomes the key colour and one of 9 is
            // written back as 9. A negative value also gives the key colour.
            row[x] = v >= 0 && !marked.test(static_cast<size_t>(v)) ? static_cast<BYTE>(v) : key;
        }
    }
}

raster::CopyFilter CMoveTool::BuildTransparentRemap(const CFloatingBlock* block)
{
    // Must come before IndicesOf, or the key colour would not be skipped. The entry stays in
    // m_settings after the call.
    m_settings.m_setUnmarked.insert(g_KeyColor);
    raster::CopyFilter filter;
    filter.skip = IndicesOf(m_settings.m_setUnmarked);
    if (!block) block = &m_hBlock;
    if (block->HasMask()) filter.mask = &block->m_mask;
    return filter;
}

void CMoveTool::SetColorKey(raster::CopyFilter& filter) const
{
    // Through the fallback in KeyIndex, a key colour outside the table makes index 0 the
    // transparent one.
    if (m_settings.m_bBitmapTransparent) filter.keyIndex = KeyIndex();
}

// Changes the corners only; the block and the region are not cut to match.
void CMoveTool::ClipSelection(int width, int height)
{
    // The ranges are half-open and also take a negative size: width -5 spans columns -5 to -1.
    const LONG al = std::min(0, width), ar = std::max(0, width);
    const LONG at = std::min(0, height), ab = std::max(0, height);
    auto inArea = [&](POINT p) { return p.x >= al && p.x < ar && p.y >= at && p.y < ab; };
    const RECT s = NormalisedSelection();
    // Catches a selection that surrounds or crosses the area with both corners outside, such as
    // (-5, -5)-(50, 50) over 20 × 20 cells.
    const bool overlaps = s.left < ar && s.top < ab && s.right >= al && s.bottom >= at;
    if (!inArea(m_ptSel1) && !inArea(m_ptSel2) && !overlaps) {
        m_ptSel1 = m_ptSel2 = POINT{-1, -1};
        return;
    }
    for (POINT* p : {&m_ptSel1, &m_ptSel2}) {
        if (inArea(*p)) continue;
        // With width 20, column -5 moves to 0 and 50 to 19. The inner max keeps the upper bound
        // from falling below 0, which std::clamp requires.
        p->x = std::clamp<LONG>(p->x, 0, std::max(width - 1, 0));
        p->y = std::clamp<LONG>(p->y, 0, std::max(height - 1, 0));
    }
}

void CMoveTool::ClampPoint(POINT& point) const
{
    // A size of 0 would have no valid cell to move the point to.
    if (m_nLayerWidth <= 0 || m_nLayerHeight <= 0) return;
    if (point.x >= m_nLayerWidth) point.x = m_nLayerWidth - 1;
    if (point.x < 0) point.x = 0;
    if (point.y >= m_nLayerHeight) point.y = m_nLayerHeight - 1;
    if (point.y < 0) point.y = 0;
}

void CMoveTool::ClearRegionCells(CCellLayer& layer, const CCellRegion& region)
{
    if (region.IsEmpty()) return;
    const RECT box = region.Box();
    // The box already excludes its right and bottom edges, so no 1 is subtracted here as it is in
    // DrawSelection.
    const qint64 x0 = std::max<qint64>(box.left, 0), x1 = std::min<qint64>(box.right, layer.Width());
    const qint64 y0 = std::max<qint64>(box.top, 0), y1 = std::min<qint64>(box.bottom, layer.Height());
    for (qint64 y = y0; y < y1; ++y)
        for (qint64 x = x0; x < x1; ++x)
            if (region.Contains(x, y)) layer.Row(y)[x] = 0;
}

bool CMoveTool::ResizeLayerCrop(CCellLayer& layer, int width, int height)
{
    if (width < 1 || height < 1) return false;
    // The result is built apart and moved in at the end, so a refused size leaves the caller's
    // layer intact.
    CCellLayer fresh;
    if (!fresh.Create(width, height)) return false;
    raster::CopyBlock(fresh, POINT{0, 0}, layer);
    layer = std::move(fresh);
    return true;
}

bool CMoveTool::ResizeLayerStretch(CCellLayer& layer, int width, int height)
{
    if (width < 1 || height < 1) return false;
    CCellLayer fresh;
    if (!fresh.Create(width, height)) return false;
    // An empty layer has no rows to sample; the new layer then keeps the contents Create gave it.
    if (!layer.IsEmpty()) {
        for (int y = 0; y < height; ++y) {
            // Going from 4 rows to 8, new row 5 reads old row 5 * 4 / 8 = 2. As y stays below
            // height, the source row stays inside the layer.
            const BYTE* src = layer.Row(qint64(y) * layer.Height() / height);
            BYTE* dst = fresh.Row(y);
            for (int x = 0; x < width; ++x) dst[x] = src[qint64(x) * layer.Width() / width];
        }
    }
    layer = std::move(fresh);
    return true;
}

CFloatingBlock CMoveTool::CreateRegionBitmap(const CCellRegion* region, const CCellLayer* layer)
{
    if (!region || region->IsEmpty() || !layer || layer->IsEmpty()) return CFloatingBlock();
    const RECT box = region->Box();
    // The box is right and bottom exclusive: the block is the selection's own size.
    const qint64 w = qint64(box.right) - box.left, h = qint64(box.bottom) - box.top;
    CCellLayer cells, mask;
    // The size is checked in 64 bits before it is narrowed to int, since a box can be wider than a
    // layer allows.
    if (!CCellLayer::IsValidSize(w, h) || !cells.Create(int(w), int(h)) || !mask.Create(int(w), int(h)))
        return CFloatingBlock();
    for (qint64 y = 0; y < h; ++y)
        for (qint64 x = 0; x < w; ++x) {
            const qint64 lx = box.left + x, ly = box.top + y;
            // Region cells beyond the layer have no colour: they stay empty.
            if (!region->Contains(lx, ly) || !layer->Contains(lx, ly)) continue;
            cells.Set(x, y, layer->Value(lx, ly));
            mask.Set(x, y, 1);
        }
    return CFloatingBlock(std::move(cells), std::move(mask));
}

void CMoveTool::DrawMarquee(int cellSize, const RECT& sel, QPainter& painter)
{
    if (sel == RECT{-1, -1, -1, -1}) return;
    const qint64 s = cellSize, half = cellSize / 2;
    // With 8-pixel cells and columns 2 to 4, x1 is 20 and x2 is 37, so the outline runs from pixel
    // 20 to 36, through the centres of both end cells.
    const qint64 x1 = sel.left * s + half, y1 = sel.top * s + half;
    const qint64 x2 = (qint64(sel.right) + 1) * s + 1 - half, y2 = (qint64(sel.bottom) + 1) * s + 1 - half;
    // The outline covers x1..x2 - 1 and y1..y2 - 1.
    constexpr qint64 lim = 1 << 28;
    if (x2 - 1 < x1 || y2 - 1 < y1 || std::abs(x1) > lim || std::abs(x2) > lim || std::abs(y1) > lim ||
        std::abs(y2) > lim)
        return;
    painter.save();
    QPen pen{QColor::fromRgb(ColorRefToRgb(kMarkerColor))};
    pen.setStyle(Qt::DashDotLine);
    pen.setWidth(1);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.setRenderHint(QPainter::Antialiasing, false);
    // This mode ignores the pen's colour; the dash pattern alone decides which pixels are
    // inverted.
    painter.setCompositionMode(QPainter::RasterOp_NotDestination);
    painter.drawRect(QRect(int(x1), int(y1), int(x2 - 1 - x1), int(y2 - 1 - y1)));
    painter.restore();
}

// Leaves its brush and pen set on the painter, unlike DrawMarquee, which restores the painter's
// state.
void CMoveTool::DrawHandleBox(QPainter& painter, qint64 left, qint64 top, qint64 right, qint64 bottom)
{
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Qt::white, 1));
    OutlineRect(painter, left, top, right, bottom);
    painter.setPen(QPen(Qt::black, 1));
    OutlineRect(painter, left - 1, top - 1, right + 1, bottom + 1);
    // For left 10 and right 16 the white frame is on columns 10 and 15, the black ones on 9 and 16
    // and on 11 and 14. In a box two pixels wide OutlineRect drops the inner frame.
    OutlineRect(painter, left + 1, top + 1, right - 1, bottom - 1);
}

bool CMoveTool::IsPointInRect(int x, int y, int left, int top, int right, int bottom)
{
    // The edges are not sorted, so a rectangle with left beyond right contains no point.
    return left <= x && x <= right && top <= y && y <= bottom;
}

bool CMoveTool::IsDragInLayer(const IToolView* view, int col, int row)
{
    return view && view->HasMouseCapture() && col >= 0 && col <= view->PatternWidth() && row >= 0 &&
           row <= view->PatternHeight();
}

void CMoveTool::ConstrainSquare(POINT start, POINT& end)
{
    const qint64 dx = std::abs(qint64(end.x) - start.x), dy = std::abs(qint64(end.y) - start.y);
    // From (10, 10) to (4, 13) the sides are 6 and 3, so end.x becomes 7. Equal sides take the
    // other branch and change nothing; a purely horizontal drag shrinks to the start cell.
    if (dy < dx)
        end.x = LONG(end.x < start.x ? start.x - dy : start.x + dy);
    else
        end.y = LONG(end.y < start.y ? start.y - dx : start.y + dx);
}

std::array<POINT, 8> CMoveTool::RhombPoints(int x1, int x2, int y1, int y2)
{
    // Far beyond any pattern; keeps right + 1 and bottom + 1 representable.
    static constexpr LONG lim = LONG(1) << 30;
    auto c = [](int v) { return std::clamp<LONG>(v, -lim, lim); };
    const LONG left = std::min(c(x1), c(x2)), right = std::max(c(x1), c(x2));
    const LONG top = std::min(c(y1), c(y2)), bottom = std::max(c(y1), c(y2));
    // The cell corners are inclusive and the RECT is not: columns 2 to 6 are passed as left 2 and
    // right 7.
    return raster::RhombusPoints(RECT{left, top, right + 1, bottom + 1});
}
