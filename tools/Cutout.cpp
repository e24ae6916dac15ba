#include "tools/Cutout.h"
#include "tools/Coordinates.h"

#include "common/ColorTable.h"

#include <QPainter>

#include "tools/FloodFill.h"

#include <algorithm>
#include <bit>
#include <bitset>
#include <cstdint>
#include <cstring>
#include <limits>
#include <new>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr RECT kNoRect{-1, -1, -1, -1};

using toolcoords::FitsLong;

// The table indices whose colours are in the set.
std::bitset<256> IndicesOf(const std::set<COLORREF>& colors)
{
    std::bitset<256> bits;
    for (int i = 0; i < kColorTableSize && !colors.empty(); ++i)
        if (colors.count(ColorTable[i])) bits.set(size_t(i));
    return bits;
}

POINT DragOffset(const CMoveTool& tool)
{
    if (!tool.m_bDragging) return POINT{0, 0};
    return POINT{tool.m_ptCur.x - tool.m_ptStart.x, tool.m_ptCur.y - tool.m_ptStart.y};
}

// The view holds the press: it has the capture and the cell lies in its pattern, the far edges
// included.
bool PressAccepted(IToolView* view, int col, int row)
{
    return view && view->HasMouseCapture() && col >= 0 && col <= view->PatternWidth() && row >= 0 &&
           row <= view->PatternHeight();
}

// The last cell of the run of value v that holds row[from] (row holds width cells).
int RunEnd(const BYTE* row, int from, int width, BYTE v)
{
    int e = from;
    if (e + 1 >= width || row[e + 1] != v) return e;
    ++e;
    // Eight cells at a time while they all hold v.
    const std::uint64_t all = 0x0101010101010101ULL * v;
    while (e + 8 < width) {
        std::uint64_t next;
        std::memcpy(&next, row + e + 1, sizeof next);
        if (next != all) break;
        e += 8;
    }
    while (e + 1 < width && row[e + 1] == v) ++e;
    return e;
}

// The first cell of the run of value v that holds row[from].
int RunStart(const BYTE* row, int from, BYTE v)
{
    int l = from;
    if (l == 0 || row[l - 1] != v) return l;
    --l;
    const std::uint64_t all = 0x0101010101010101ULL * v;
    while (l >= 8) {
        std::uint64_t before;
        std::memcpy(&before, row + l - 8, sizeof before);
        if (before != all) break;
        l -= 8;
    }
    while (l > 0 && row[l - 1] == v) --l;
    return l;
}

// Places the tool's block at its region's top-left cell moved by `by`, without its unmarked
// colours, its empty cells and, with bitmap transparency on, its white cells.
void PlaceBlock(CMoveTool& tool, CCellLayer& layer, POINT by)
{
    const RECT box = regionsel::GetRegionBox(tool);
    if (!tool.m_hBlock.IsValid() || box == kNoRect) return;
    const POINT at{box.left + by.x, box.top + by.y};
    raster::CopyFilter filter = tool.BuildTransparentRemap();
    tool.SetColorKey(filter);
    raster::CopyBlock(layer, at, tool.m_hBlock.m_cells, filter);
}

} // namespace

// --- Shared routines -------------------------------------------------------------------------------

namespace regionsel {

CCellLayer PolygonMask(std::span<const POINT> points, POINT* origin)
{
    if (points.size() < 3) return CCellLayer();
    qint64 minX = points[0].x, maxX = minX, minY = points[0].y, maxY = minY;
    for (const POINT& p : points) {
        minX = std::min<qint64>(minX, p.x);
        maxX = std::max<qint64>(maxX, p.x);
        minY = std::min<qint64>(minY, p.y);
        maxY = std::max<qint64>(maxY, p.y);
    }
    // The cells lie left of and above the largest coordinates.
    const qint64 w = maxX - minX, h = maxY - minY;
    CCellLayer mask;
    if (w <= 0 || h <= 0 || !CCellLayer::IsValidSize(w, h) || !mask.Create(int(w), int(h))) return CCellLayer();
    std::vector<POINT> local;
    local.reserve(points.size());
    for (const POINT& p : points) local.push_back(POINT{LONG(p.x - minX), LONG(p.y - minY)});
    raster::FillPolygon(mask, std::span<const POINT>(local), raster::FillRule::EvenOdd, raster::Brush::Solid(1));
    if (origin) *origin = POINT{LONG(minX), LONG(minY)};
    return mask;
}

std::optional<CCellRegion> BuildPolygonRegion(std::span<const POINT> points)
{
    POINT origin{0, 0};
    const CCellLayer mask = PolygonMask(points, &origin);
    CCellRegion region = CCellRegion::FromMask(mask, origin);
    if (region.IsEmpty()) return std::nullopt;
    return region;
}

RECT GetRegionBox(const CMoveTool& tool)
{
    if (!tool.m_hSelRgn || tool.m_hSelRgn->IsEmpty()) return kNoRect;
    return tool.m_hSelRgn->Box();
}

void LiftRegionBlock(CMoveTool& tool, const CCellLayer& mask, POINT origin)
{
    LiftRegionBlock(tool, CCellRegion::FromMask(mask, origin));
}

void LiftRegionBlock(CMoveTool& tool, CCellRegion region)
{
    tool.m_hBlock = CFloatingBlock();
    tool.m_bCaptured = 0;
    tool.m_hSelRgn.reset();
    if (region.IsEmpty()) return;
    tool.m_hSelRgn = std::move(region);
    const CCellLayer* layer = tool.m_pTarget;
    if (!tool.HasSelection() || !layer || layer->IsEmpty()) return;
    const CCellRegion& rgn = *tool.m_hSelRgn;
    const RECT box = rgn.Box(); // right and bottom exclusive
    // The corners the tools chosen next take over: the region's cells, edges included, and a block
    // of just that size.
    tool.SetSelRect(box.left, box.top, box.right - 1, box.bottom - 1);
    const qint64 w = qint64(box.right) - box.left, h = qint64(box.bottom) - box.top;
    if (!CCellLayer::IsValidSize(w, h)) return;
    // A region that takes its whole box, the box lying on the layer: every cell of the block
    // belongs to it, so the block needs no mask and its rows are the layer's as they stand.
    if (box.left >= 0 && box.top >= 0 && box.right <= layer->Width() && box.bottom <= layer->Height()
        && rgn.TakesWholeBox()) {
        CCellLayer cells = layer->Copy(box);
        if (cells.IsEmpty()) return;
        tool.m_hBlock = CFloatingBlock(std::move(cells));
        // The block's colours are still to be read by the colour toolbar.
        tool.m_bCaptured = 1;
        return;
    }
    // Every byte of both buffers is written below, empty cells and row padding included, so they
    // need no clearing first (a buffer kept from a freed layer still holds its cells).
    CCellLayer cells, taken;
    if (!cells.CreateForOverwrite(int(w), int(h)) || !taken.CreateForOverwrite(int(w), int(h)))
        return;
    // Row by row over the part of the box that lies on the layer, 64 cells at a time; cells
    // beyond it have no colour and are empty.
    const qint64 x0 = std::max<qint64>(box.left, 0), x1 = std::min<qint64>(box.right, layer->Width());
    const qint64 y0 = std::max<qint64>(box.top, 0), y1 = std::min<qint64>(box.bottom, layer->Height());
    const qint64 stride = cells.Stride();
    const qint64 lo = std::clamp<qint64>(x0 - box.left, 0, stride);
    const qint64 hi = std::clamp<qint64>(x1 - box.left, lo, stride);
    // Rows wholly in the region, when the block's rows are the layer's rows: one copy of a whole
    // run of them (the layer's padding is 0, as the block's must be).
    const bool layerRows = box.left == 0 && box.right == layer->Width();
    const auto fullRow = [&](qint64 y) { return rgn.TakesRowSpan(y, x0, x1); };
    for (qint64 y = box.top; y < box.bottom; ++y) {
        if (layerRows && y >= y0 && y < y1 && x0 < x1 && fullRow(y)) {
            qint64 end = y + 1;
            while (end < y1 && fullRow(end)) ++end;
            const std::size_t bytes = std::size_t(end - y) * std::size_t(stride);
            std::memcpy(cells.Row(y - box.top), layer->Row(y), bytes);
            BYTE* got = taken.Row(y - box.top);
            std::memset(got, 1, bytes);
            if (stride > x1)
                for (qint64 r = 0; r < end - y; ++r) std::memset(got + r * stride + x1, 0, std::size_t(stride - x1));
            y = end - 1;
            continue;
        }
        BYTE* dstRow = cells.Row(y - box.top);
        BYTE* gotRow = taken.Row(y - box.top);
        if (y < y0 || y >= y1 || lo == hi) {
            std::memset(dstRow, 0, std::size_t(stride));
            std::memset(gotRow, 0, std::size_t(stride));
            continue;
        }
        std::memset(dstRow, 0, std::size_t(lo));
        std::memset(gotRow, 0, std::size_t(lo));
        std::memset(dstRow + hi, 0, std::size_t(stride - hi));
        std::memset(gotRow + hi, 0, std::size_t(stride - hi));
        const BYTE* src = layer->Row(y);
        BYTE* dst = dstRow - box.left;
        BYTE* got = gotRow - box.left;
        for (qint64 x = x0; x < x1; x += 64) {
            const int n = int(std::min<qint64>(64, x1 - x));
            std::uint64_t bits = rgn.Bits64(x, y);
            if (n < 64) bits &= (std::uint64_t{1} << n) - 1;
            if (bits == ~std::uint64_t{0}) {
                std::memcpy(dst + x, src + x, 64);
                std::memset(got + x, 1, 64);
                continue;
            }
            // Cells outside the region are empty; the cells inside are written over them.
            std::memset(dst + x, 0, std::size_t(n));
            std::memset(got + x, 0, std::size_t(n));
            if (!bits) continue;
            int i = 0;
#if defined(__SSE2__)
            const __m128i select = _mm_set_epi8(-128, 64, 32, 16, 8, 4, 2, 1, -128, 64, 32, 16, 8, 4, 2, 1);
            const __m128i one = _mm_set1_epi8(1);
            for (; i + 16 <= n; i += 16) {
                const unsigned part = unsigned(bits >> i) & 0xFFFF;
                if (!part) continue;
                __m128i b = _mm_cvtsi32_si128(int(part));
                b = _mm_unpacklo_epi8(b, b);
                b = _mm_unpacklo_epi16(b, b);
                b = _mm_unpacklo_epi32(b, b);
                const __m128i m = _mm_cmpeq_epi8(_mm_and_si128(b, select), select);
                const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + x + i));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + x + i), _mm_and_si128(m, v));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(got + x + i), _mm_and_si128(m, one));
            }
#endif
            for (std::uint64_t rest = i < 64 ? bits >> i : 0; rest; rest &= rest - 1) {
                const qint64 k = x + i + std::countr_zero(rest);
                dst[k] = src[k];
                got[k] = 1;
            }
        }
    }
    tool.m_hBlock = CFloatingBlock(std::move(cells), std::move(taken));
    // The block's colours are still to be read by the colour toolbar.
    tool.m_bCaptured = 1;
}

} // namespace regionsel

// --- Cut-out ----------------------------------------------------------------------------------------

std::unique_ptr<CMoveTool> CCutout::Clone() const
{
    return std::make_unique<CCutout>();
}

int CCutout::Reset()
{
    CMoveTool::Reset();
    m_bKeepSource = 1;
    m_bVertexEdit = 0;
    m_bVertexHit = 0;
    m_nVertex = -1;
    m_bShowVertexHandles = 0;
    m_points.clear();
    m_sourcePoints.clear();
    m_vertexRects.clear();
    m_sourceRgn.reset();
    return 1;
}

std::optional<CCellRegion> CCutout::GetSelRgn() const
{
    // Kept in step with the outline: lifted with it and moved with it.
    return m_hSelRgn;
}

int CCutout::OffsetPolygon(int dx, int dy)
{
    if (m_points.empty()) {
        m_ptSel1 = m_ptSel2 = POINT{-1, -1};
        return -1;
    }
    if (dx == 0 && dy == 0) return 0;
    for (POINT& p : m_points) p = POINT{p.x + dx, p.y + dy};
    m_ptSel1 = POINT{m_ptSel1.x + dx, m_ptSel1.y + dy};
    m_ptSel2 = POINT{m_ptSel2.x + dx, m_ptSel2.y + dy};
    if (m_hSelRgn && !m_hSelRgn->Offset(dx, dy)) m_hSelRgn.reset();
    return 0;
}

void CCutout::EndDrag()
{
    if (!m_bDragging) return;
    OffsetPolygon(m_ptCur.x - m_ptStart.x, m_ptCur.y - m_ptStart.y);
    m_ptStart = m_ptCur;
    m_bDragging = 0;
}

bool CCutout::IsMoved() const
{
    if (!HasFloatingBitmap()) return false;
    return MovedByKeys() || m_points != m_sourcePoints || (m_bDragging && !(m_ptCur == m_ptStart));
}

void CCutout::Lift()
{
    POINT origin{0, 0};
    const CCellLayer mask = regionsel::PolygonMask(m_points, &origin);
    regionsel::LiftRegionBlock(*this, mask, origin);
    m_sourcePoints = m_points;
    m_sourceRgn = m_hSelRgn;
}

bool CCutout::HandlesShown(int cellSize) const
{
    return m_bShowVertexHandles && !MovedByKeys() && cellSize >= 6 && HasSelection() && m_points.size() >= 2;
}

std::vector<RECT> CCutout::VertexRects(int cellSize) const
{
    std::vector<RECT> rects;
    if (m_points.size() < 2) return rects;
    const POINT o = DragOffset(*this);
    const qint64 s = cellSize;
    rects.reserve(m_points.size() - 1);
    for (size_t i = 0; i + 1 < m_points.size(); ++i) {
        const qint64 x = qint64(m_points[i].x) + o.x, y = qint64(m_points[i].y) + o.y;
        const qint64 l = s * x + 1, t = s * y + 1, r = s * (x + 1), b = s * (y + 1);
        // A handle far off the canvas is kept as an empty rectangle, so that indices stay in step.
        if (!FitsLong(l) || !FitsLong(t) || !FitsLong(r) || !FitsLong(b)) rects.push_back(RECT{0, 0, -1, -1});
        else rects.push_back(RECT{LONG(l), LONG(t), LONG(r), LONG(b)});
    }
    return rects;
}

void CCutout::OnLButtonDown(IToolView* view, UINT, int col, int row)
{
    if (view) view->SetMouseCapture();
    if (!PressAccepted(view, col, row)) return;
    m_bVertexHit = 0;
    m_nVertex = -1;
    if (!m_points.empty()) {
        if (m_bDragging) {
            // The press that ends a drag drops the block where it is.
            OffsetPolygon(m_ptCur.x - m_ptStart.x, m_ptCur.y - m_ptStart.y);
            ++m_nClicks;
            m_ptStart = m_ptCur = POINT{col, row};
            m_bDragging = 0;
            return;
        }
        // A vertex is grabbed only where its handle is shown, at the cell size of this press.
        if (HandlesShown(m_nCellSize)) {
            const std::vector<RECT> rects = VertexRects(m_nCellSize);
            const qint64 px = qint64(col) * m_nCellSize + 1, py = qint64(row) * m_nCellSize + 1;
            for (size_t i = 0; i < rects.size(); ++i) {
                const RECT& r = rects[i];
                if (px < r.left || px > r.right || py < r.top || py > r.bottom) continue;
                ++m_nClicks;
                m_bVertexEdit = 1;
                m_bVertexHit = 1;
                m_nVertex = int(i);
                m_bDragging = 0;
                m_ptCur = m_ptStart = POINT{col, row};
                return;
            }
        } else {
            m_vertexRects.clear();
        }
        if (m_hSelRgn && m_hSelRgn->Contains(col, row)) {
            ++m_nClicks;
            m_bDragging = 1;
            m_ptStart = m_ptCur = POINT{col, row};
            m_bShowVertexHandles = 0;
            return;
        }
    }
    // A new outline; the old block is given up.
    m_bFlagB = 1;
    m_bFlagA = 0; // a key move of the old block does not count for the new one
    m_bDragging = 0;
    m_bVertexEdit = 0;
    m_bKeepSource = 1;
    m_points.assign(1, POINT{col, row});
    m_ptStart = m_ptCur = m_ptSel1 = m_ptSel2 = POINT{col, row};
    m_bShowVertexHandles = 1;
    m_hBlock = CFloatingBlock();
    m_hSelRgn.reset();
    m_nClicks = 1;
    m_bCaptured = 0;
}

void CCutout::OnMouseMove(IToolView* view, UINT, int col, int row)
{
    POINT p{col, row};
    ClampPoint(p);
    m_bShowBlock = 1;
    if (Selecting() || m_bVertexEdit) {
        if (!IsDragInLayer(view, p.x, p.y)) return;
        if (m_bVertexHit) {
            if (m_nVertex >= 0 && size_t(m_nVertex) < m_points.size()) m_points[size_t(m_nVertex)] = p;
        } else if (m_points.empty() || !(m_points.back() == p)) {
            m_points.push_back(p);
        }
    } else if (m_bDragging) {
        m_ptCur = p;
    }
}

void CCutout::OnLButtonUp(IToolView* view, UINT, int, int)
{
    if (view) view->ReleaseMouseCapture();
    if (Selecting()) {
        Lift();
        m_bKeepSource = 0;
        m_bFlagB = 0;
        m_bShowBlock = 1;
    } else if (m_bVertexEdit) {
        // The reshaped area is lifted again where it is; copy or move stays as the designer set it.
        m_bVertexEdit = 0;
        Lift();
        m_bShowBlock = 1;
    }
}

void CCutout::OnLButtonDblClk(IToolView*, UINT, int, int)
{
    m_bReady = 1;
}

bool CCutout::WantsKey(const ToolKeyMessage& msg)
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

int CCutout::OnKey(const ToolKeyMessage& msg, IToolView*)
{
    if (!WantsKey(msg)) return 0;
    switch (msg.key) {
    case VK_RETURN:
        m_bReady = MovedByKeys() && HasFloatingBitmap() ? 1 : 0;
        return m_bReady;
    case VK_SHIFT:
        if (!m_bKeepSource && !m_bDragging) m_bKeepSource = 1;
        return 1;
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN:
        m_bFlagA = 1;
        m_bShowBlock = 1;
        OffsetPolygon(msg.key == VK_LEFT ? -1 : msg.key == VK_RIGHT ? 1 : 0,
                      msg.key == VK_UP ? -1 : msg.key == VK_DOWN ? 1 : 0);
        return 1;
    default: return 0;
    }
}

void CCutout::DrawCutout(CCellLayer& layer, POINT shift, POINT offset)
{
    if (!m_bKeepSource && m_sourceRgn && !layer.IsEmpty()) {
        // The source area is cleared as a rectangle selection clears its source: marked colours
        // (every colour when none is marked) become the key colour, the others stay.
        const std::bitset<256> marked = IndicesOf(m_settings.m_setMarked);
        const bool keepUnmarked = m_hBlock.IsValid() && marked.any();
        const BYTE key = static_cast<BYTE>(KeyIndex());
        const RECT box = m_sourceRgn->Box();
        const qint64 y0 = std::max<qint64>(box.top, -qint64(shift.y));
        const qint64 y1 = std::min<qint64>(box.bottom, qint64(layer.Height()) - shift.y);
        const qint64 x0 = std::max<qint64>(box.left, -qint64(shift.x));
        const qint64 x1 = std::min<qint64>(box.right, qint64(layer.Width()) - shift.x);
        for (qint64 y = y0; y < y1; ++y) {
            BYTE* row = layer.Row(y + shift.y);
            for (qint64 x = x0; x < x1; ++x) {
                if (!m_sourceRgn->Contains(x, y)) continue;
                const int v = keepUnmarked ? m_hBlock.Get(x - box.left, y - box.top) : -1;
                if (v < 0 || marked.test(size_t(v))) row[x + shift.x] = key;
            }
        }
    }
    PlaceBlock(*this, layer, POINT{offset.x + shift.x, offset.y + shift.y});
}

void CCutout::DrawPreview(CCellLayer& overlay)
{
    if (m_bShowBlock) DrawCutout(overlay, POINT{-m_ptScroll.x, -m_ptScroll.y}, DragOffset(*this));
}

void CCutout::Apply(CCellLayer& layer)
{
    DrawCutout(layer, POINT{0, 0}, POINT{0, 0});
}

void CCutout::DrawPolygon(CCellLayer& overlay) const
{
    if (m_points.empty()) return;
    const POINT o = DragOffset(*this);
    std::vector<POINT> shown;
    shown.reserve(m_points.size());
    for (const POINT& p : m_points) shown.push_back(POINT{p.x + o.x - m_ptScroll.x, p.y + o.y - m_ptScroll.y});
    raster::Pen pen;
    pen.index = BYTE(kMarkerColorIndex);
    raster::DrawPolyline(overlay, std::span<const POINT>(shown), pen, m_hBlock.IsValid());
}

void CCutout::DrawFrame(QPainter& painter, int cellSize)
{
    // Only the handles drawn now can be grabbed; none are kept from an earlier paint.
    m_vertexRects.clear();
    if (!HandlesShown(cellSize)) return;
    m_vertexRects = VertexRects(cellSize);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    for (const RECT& r : m_vertexRects) DrawHandleBox(painter, r.left, r.top, r.right, r.bottom);
    painter.restore();
}

// --- Magic wand -------------------------------------------------------------------------------------

std::unique_ptr<CMoveTool> CMagicWand::Clone() const
{
    return std::make_unique<CMagicWand>();
}

int CMagicWand::Reset()
{
    CMoveTool::Reset();
    m_ptSeed = POINT{-1, -1};
    m_sourceRgn.reset();
    return 1;
}

void CMagicWand::EndDrag()
{
    if (!m_bDragging) return;
    Drop();
    m_ptSeed = m_ptCur;
}

bool CMagicWand::IsMoved() const
{
    if (!HasFloatingBitmap()) return false;
    return m_hSelRgn != m_sourceRgn || (m_bDragging && !(m_ptCur == m_ptStart));
}

std::optional<CCellRegion> CMagicWand::GetSelRgn() const
{
    // Found once at the pick and moved with the block; never searched again.
    return m_hSelRgn;
}

CCellLayer CMagicWand::BuildRegion()
{
    m_ptSel1 = m_ptSel2 = POINT{-1, -1};
    const CCellLayer* layer = m_pTarget;
    if (!layer || !layer->Contains(m_ptStart.x, m_ptStart.y)) return CCellLayer();
    const int w = layer->Width(), h = layer->Height();
    const qint64 stride = layer->Stride();
    const BYTE* cells = layer->Bits();
    const BYTE v = cells[m_ptStart.y * stride + m_ptStart.x];
    try {
        // The cells taken so far (the same layout as the layer); the area is made from it, so no
        // cell outside it ever counts. A seed takes the whole run of the colour it lies in, so a
        // run is always taken as a whole or not at all.
        CCellLayer taken;
        if (!taken.Create(w, h)) return CCellLayer();
        BYTE* marks = taken.Bits();
        int left = m_ptStart.x, right = m_ptStart.x, top = m_ptStart.y, bottom = m_ptStart.y;
        // Pending seeds: the last cell of a run of the colour next to a span already taken. They
        // are taken oldest first, so that the search sweeps the rows in order.
        std::vector<POINT> seeds{m_ptStart};
        std::size_t head = 0;
        while (head < seeds.size()) {
            const POINT s = seeds[head++];
            if (head == seeds.size()) {
                seeds.clear();
                head = 0;
            } else if (head >= 4096 && head * 2 >= seeds.size()) {
                seeds.erase(seeds.begin(), seeds.begin() + std::ptrdiff_t(head));
                head = 0;
            }
            const qint64 at = s.y * stride;
            BYTE* mark = marks + at;
            const BYTE* row = cells + at;
            // A seed whose run was taken through another seed meanwhile adds nothing.
            if (mark[s.x]) continue;
            const int r = RunEnd(row, s.x, w, v);
            const int l = RunStart(row, s.x, v);
            if (r - l < 16) {
                for (int k = l; k <= r; ++k) mark[k] = 1;
            } else {
                std::memset(mark + l, 1, std::size_t(r - l + 1));
            }
            left = std::min(left, l);
            right = std::max(right, r);
            top = std::min<int>(top, s.y);
            bottom = std::max<int>(bottom, s.y);
            for (const LONG ny : {s.y + 1, s.y - 1}) {
                if (ny < 0 || ny >= h) continue;
                const BYTE* nextRow = cells + ny * stride;
                const BYTE* nextMark = marks + ny * stride;
                for (int k = l; k <= r; ++k) {
                    if (nextRow[k] != v) continue;
                    const int e = RunEnd(nextRow, k, w, v);
                    if (!nextMark[k]) seeds.push_back(POINT{e, ny});
                    k = e;
                }
            }
        }
        SetSelRect(left, top, right, bottom);
        return taken;
    } catch (const std::bad_alloc&) {
        // Too large to keep: no area is picked.
        return CCellLayer();
    }
}

void CMagicWand::OnLButtonDown(IToolView* view, UINT, int col, int row)
{
    if (view) view->SetMouseCapture();
    if (!PressAccepted(view, col, row)) return;
    if (m_hSelRgn) {
        if (m_bDragging) {
            Drop();
            ++m_nClicks;
            m_ptStart = m_ptCur = m_ptSeed = POINT{col, row};
            return;
        }
        if (m_hSelRgn->Contains(col, row)) {
            ++m_nClicks;
            m_bDragging = 1;
            m_ptStart = m_ptCur = POINT{col, row};
            return;
        }
    }
    // A new pick; the old block is given up.
    m_bFlagB = 1;
    m_bDragging = 0;
    m_ptStart = m_ptCur = m_ptSel1 = m_ptSel2 = m_ptSeed = POINT{col, row};
    m_hBlock = CFloatingBlock();
    m_hSelRgn.reset();
    m_sourceRgn.reset();
    m_nClicks = 1;
    m_bCaptured = 0;
}

void CMagicWand::OnMouseMove(IToolView*, UINT, int col, int row)
{
    POINT p{col, row};
    ClampPoint(p);
    m_bShowBlock = 1;
    if (m_bDragging) m_ptCur = p;
}

void CMagicWand::OnLButtonUp(IToolView* view, UINT, int, int)
{
    if (view) view->ReleaseMouseCapture();
    if (!Selecting()) return;
    // The area is found as a bit plane by the fill's row sweep and lifted from it.
    m_ptSel1 = m_ptSel2 = POINT{-1, -1};
    const CCellLayer* layer = m_pTarget;
    CCellRegion area;
    if (layer && layer->Contains(m_ptStart.x, m_ptStart.y)) {
        // The plane of an earlier pick is used again: a fresh one is mapped page by page.
        std::vector<std::uint64_t> plane = CCellRegion::RecycledPlane(
            std::size_t((qint64(layer->Width()) + 63) / 64) * std::size_t(layer->Height()));
        RECT box{};
        if (FindRegionBits(layer->Bits(), layer->Width(), layer->Height(), layer->Stride(), m_ptStart.x, m_ptStart.y,
                           plane, &box) &&
            !IsRectEmpty(box)) {
            SetSelRect(box.left, box.top, box.right - 1, box.bottom - 1);
            area = CCellRegion::FromBitPlane(std::move(plane), int((qint64(layer->Width()) + 63) / 64), box, POINT{0, 0});
        }
    }
    regionsel::LiftRegionBlock(*this, std::move(area));
    m_sourceRgn = m_hSelRgn;
    m_bShowBlock = 1;
    m_bFlagB = 0;
}

void CMagicWand::OnLButtonDblClk(IToolView*, UINT, int, int)
{
    m_bReady = 1;
}

void CMagicWand::Drop()
{
    const LONG dx = m_ptCur.x - m_ptStart.x, dy = m_ptCur.y - m_ptStart.y;
    if ((dx != 0 || dy != 0) && HasSelection()) {
        // The lifted area moves with its block: its cells stay its own wherever it lands.
        if (m_hSelRgn && !m_hSelRgn->Offset(dx, dy)) m_hSelRgn.reset();
        m_ptSel1 = POINT{m_ptSel1.x + dx, m_ptSel1.y + dy};
        m_ptSel2 = POINT{m_ptSel2.x + dx, m_ptSel2.y + dy};
    }
    m_ptStart = m_ptCur;
    m_bDragging = 0;
}

bool CMagicWand::WantsKey(const ToolKeyMessage& msg)
{
    if (msg.message != WM_KEYDOWN || !HasSelection()) return false;
    switch (msg.key) {
    case VK_CANCEL:
    case VK_RETURN:
    case VK_ESCAPE:
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN: return true;
    default: return false;
    }
}

int CMagicWand::OnKey(const ToolKeyMessage& msg, IToolView*)
{
    if (!WantsKey(msg) || msg.key != VK_RETURN) return 0;
    Drop();
    m_ptSeed = m_ptCur;
    m_bReady = 1;
    return 1;
}

void CMagicWand::DrawWand(CCellLayer& layer, POINT shift, POINT offset)
{
    PlaceBlock(*this, layer, POINT{offset.x + shift.x, offset.y + shift.y});
}

void CMagicWand::DrawPreview(CCellLayer& overlay)
{
    if (m_bShowBlock) DrawWand(overlay, POINT{-m_ptScroll.x, -m_ptScroll.y}, DragOffset(*this));
}

void CMagicWand::Apply(CCellLayer& layer)
{
    DrawWand(layer, POINT{0, 0}, POINT{0, 0});
}

void CMagicWand::DrawOutline(CCellLayer& overlay) const
{
    if (!m_hSelRgn || overlay.IsEmpty()) return;
    const CCellRegion& region = *m_hSelRgn;
    const POINT o = DragOffset(*this);
    // Area cell (x, y) shows on overlay cell (x + dx, y + dy).
    const qint64 dx = qint64(o.x) - m_ptScroll.x, dy = qint64(o.y) - m_ptScroll.y;
    const RECT box = region.Box();
    const qint64 x0 = std::max<qint64>(box.left, -dx), x1 = std::min<qint64>(box.right, overlay.Width() - dx);
    const qint64 y0 = std::max<qint64>(box.top, -dy), y1 = std::min<qint64>(box.bottom, overlay.Height() - dy);
    const BYTE marker = BYTE(kMarkerColorIndex);
    for (qint64 y = y0; y < y1; ++y) {
        BYTE* row = overlay.Row(y + dy);
        for (qint64 x = x0; x < x1; ++x) {
            if (!region.Contains(x, y)) continue;
            // A border cell: one of its eight neighbours lies outside the area.
            bool border = false;
            for (int ny = -1; ny <= 1 && !border; ++ny)
                for (int nx = -1; nx <= 1 && !border; ++nx)
                    border = (nx != 0 || ny != 0) && !region.Contains(x + nx, y + ny);
            if (border) row[x + dx] = marker;
        }
    }
}
