/*
 * Turns mouse input into a block of cells and lays that block into a layer. In the two copy tools
 * the first press and release draw a rectangle, whose cells end up in m_hBlock, and later presses
 * place that block; m_nClicks, m_bShowBlock and the validity of m_hBlock tell these phases apart.
 * The mirror has no drawing phase: its block comes from the selection handed to it. In all three
 * tools, Apply and DrawPreview end in the same drawing routine and differ only in the shift, which
 * is zero for the layer and minus the scroll position for the preview. Clones carry the state on
 * after a commit.
 */
#include "tools/CopyTools.h"

#include "common/ColorTable.h"

#include <QPainter>
#include <QPen>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// The angle of a series goes to degrees and back with pi rounded to single precision; where a
// step is cut to whole cells depends on it, so it stays this value.
constexpr double kPi = 3.1415927410125732;

// The dotted frame of the copy tools: blue (COLORREF 0xFF0000).
constexpr COLORREF kCopyFrameColor = 0xFF0000;

// Coordinates kept far inside the range of a LONG.
constexpr qint64 kCellLimit = qint64(1) << 30;

// The clamp comes before the narrowing cast, so a far-off 64-bit value ends at the limit instead
// of wrapping round to a visible cell.
LONG ToLong(qint64 v) { return LONG(std::clamp(v, -kCellLimit, kCellLimit)); }

// Truncation toward zero, kept to the cell range.
qint64 Trunc(double v)
{
    // Converting NaN, infinity or an oversized double to an integer is undefined in C++, so these
    // are dealt with while the value is still a double.
    if (!std::isfinite(v)) return 0;
    return qint64(std::clamp(std::trunc(v), -double(kCellLimit), double(kCellLimit)));
}

// A drag can run in any direction, so the corners are sorted. Right and bottom stay inclusive:
// (5,2) and (1,4) give 1..5 by 2..4, which is right - left + 1 = 5 columns wide.
RECT Normalised(POINT a, POINT b)
{
    return RECT{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

// Relies on the left, up, right and down key codes being consecutive.
bool IsArrow(UINT key) { return key >= VK_LEFT && key <= VK_DOWN; }

// A block of width × height cells with its top-left cell at (x, y) meets the layer.
bool MeetsLayer(const CCellLayer& layer, qint64 x, qint64 y, qint64 width, qint64 height)
{
    // x + width is the first column past the block, so a block ending exactly at column 0 does not
    // meet the layer. The sums are 64-bit and cannot overflow for cell coordinates.
    return x < layer.Width() && x + width > 0 && y < layer.Height() && y + height > 0;
}

// C++ division cuts toward zero, so one is taken off when there is a remainder and the signs
// differ: -7 / 2 gives -3, FloorDiv gives -4 and CeilDiv gives -3. The divisor must not be zero.
qint64 FloorDiv(qint64 a, qint64 b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0); }
qint64 CeilDiv(qint64 a, qint64 b) { return -FloorDiv(-a, b); }

// Narrows lo..hi to the i for which start + i * step lies strictly between -extent and limit
// (a copy extent cells long there meets the cells 0..limit - 1). False when none is left.
bool NarrowToLayer(qint64 start, qint64 step, qint64 extent, qint64 limit, qint64& lo, qint64& hi)
{
    // Example: start -5, step 3, extent 2, limit 4 gives the open interval (3, 9), so only i = 2
    // is left, a copy at cell 1. The copy at -2 ends before cell 0 and the one at 4 starts past
    // the last cell.
    qint64 a = -extent - start, b = limit - start; // i * step must lie in (a, b)
    // With no step every copy has the same coordinate, so either the whole range stays or nothing
    // does. This also keeps the divisions below from dividing by zero.
    if (step == 0) return a < 0 && 0 < b && lo <= hi;
    // Negating the step mirrors the interval: (a, b) becomes (-b, -a), and the formulas below need
    // to handle positive steps only.
    if (step < 0) {
        step = -step;
        std::swap(a, b);
        a = -a;
        b = -b;
    }
    // Both ends of the interval are excluded, hence the + 1 and - 1 even when the division is
    // exact. lo and hi are only ever tightened, so calls for the two axes can be chained.
    lo = std::max(lo, FloorDiv(a, step) + 1);
    hi = std::min(hi, CeilDiv(b, step) - 1);
    return lo <= hi;
}

// Cells of the block taken at topLeft that lie beyond the layer have no colour: the block's mask
// leaves them out, so that placing the block never writes a cell that was not there.
void MaskBeyondLayer(CFloatingBlock& block, const CCellLayer& layer, POINT topLeft)
{
    if (!block.IsValid()) return;
    const qint64 right = qint64(topLeft.x) + block.Width() - 1, bottom = qint64(topLeft.y) + block.Height() - 1;
    // The layer is a rectangle, so if two opposite corners of the block lie in it, all cells do,
    // and the block keeps the mask it has.
    if (layer.Contains(topLeft.x, topLeft.y) && layer.Contains(right, bottom)) return;
    CCellLayer mask(block.Width(), block.Height());
    // A cell must pass both tests, so cells the block already lacked are not brought back by the
    // new mask.
    for (int y = 0; y < block.Height(); ++y)
        for (int x = 0; x < block.Width(); ++x)
            if (block.Has(x, y) && layer.Contains(qint64(topLeft.x) + x, qint64(topLeft.y) + y)) mask.Set(x, y, 1);
    block.m_mask = std::move(mask);
}

} // namespace

std::vector<POINT> CopySeries::Positions() const
{
    std::vector<POINT> out;
    // A negative count would turn into a huge size_t, so it is raised to zero; the loop then adds
    // nothing either.
    out.reserve(size_t(std::max(count, 0)));
    for (int i = 0; i < count; ++i)
        out.push_back(POINT{ToLong(start.x + qint64(i) * step.x), ToLong(start.y + qint64(i) * step.y)});
    return out;
}

// --- Shared by the copy tools ---------------------------------------------------------------------

CBlockCopyTool::CBlockCopyTool() = default;

void CBlockCopyTool::OnMouseMove(IToolView*, UINT, int col, int row)
{
    // m_nClicks is 1 from the first press on. Until the release m_bShowBlock is 0 and the second
    // corner follows the mouse; afterwards the selection stays fixed and only m_ptCur moves.
    if (m_nClicks == 1) {
        if (!m_bShowBlock) m_ptSel2 = POINT{col, row};
        m_ptCur = POINT{col, row};
    } else if (m_bSelecting) {
        m_ptSel2 = POINT{col, row};
    }
}

void CBlockCopyTool::OnRButtonDown(IToolView*, UINT, int, int)
{
    // -1 stands for no corner. With m_nClicks back at 0 the next press starts a new rectangle, and
    // with an empty block its release takes new cells.
    m_ptSel1 = m_ptSel2 = m_ptStart = m_ptCur = POINT{-1, -1};
    m_bShowBlock = 0;
    m_nClicks = 0;
    m_bReady = 0;
    m_bSelecting = 0;
    m_hBlock = CFloatingBlock();
    m_bCaptured = 0;
}

void CBlockCopyTool::SetSelection(const CCellLayer* layer, int x1, int y1, int x2, int y2)
{
    // Leaves before anything is changed, so the tool keeps its earlier block and selection.
    if (!layer || layer->IsEmpty()) return;
    CMoveTool::SetSelection(layer, x1, y1, x2, y2);
    // The rectangle is read back from the base class because the corners it settled on may differ
    // from the arguments. m_ptSel1 must be the top-left cell before MaskBeyondLayer uses it as the
    // block's origin.
    RECT s;
    GetSelRect(&s);
    SetSelRect(s.left, s.top, s.right, s.bottom);
    MaskBeyondLayer(m_hBlock, *layer, m_ptSel1);
    // The same state as after a drawn rectangle, so the next press places the block. Equal start
    // and current points mean that the frame has not moved yet.
    m_nClicks = 1;
    m_bShowBlock = 1;
    m_ptStart = m_ptCur = m_ptSel1;
}

void CBlockCopyTool::StartRectangle(POINT c)
{
    m_ptSel1 = m_ptSel2 = c;
    m_bSelecting = 1;
    // The old block has to go, because the release calls FinishRectangle only while no valid block
    // is held.
    m_hBlock = CFloatingBlock();
    ++m_nClicks;
    m_ptStart = m_ptCur = c;
    m_bCaptured = 0;
}

void CBlockCopyTool::FinishRectangle(IToolView* view)
{
    // A rectangle cancelled while it was drawn has lost its first corner: there is nothing to take.
    if (!HasSelection()) return;
    const int width = view ? view->PatternWidth() : m_nLayerWidth;
    const int height = view ? view->PatternHeight() : m_nLayerHeight;
    // Clipping comes before capturing, so that the block is taken from the cut rectangle. The
    // selection is tested again afterwards because clipping may leave nothing of it.
    ClipSelection(width, height);
    m_hBlock = CaptureSelection();
    if (HasSelection()) {
        const RECT s = Normalised(m_ptSel1, m_ptSel2);
        SetSelRect(s.left, s.top, s.right, s.bottom);
    }
    // A drag from (5,2) to (1,4) gives start (1,2) and current (5,4). The difference of the two is
    // how far CMultipleCopy moves its frame from the selection.
    const RECT d = Normalised(m_ptStart, m_ptCur);
    m_ptStart = POINT{d.left, d.top};
    m_ptCur = POINT{d.right, d.bottom};
}

raster::CopyFilter CBlockCopyTool::PlacingFilter()
{
    raster::CopyFilter filter = BuildTransparentRemap();
    SetColorKey(filter);
    return filter;
}

void CBlockCopyTool::DrawSingleCopy(CCellLayer& layer, POINT shift)
{
    if (!m_hBlock.IsValid()) return;
    const qint64 x = qint64(m_ptCur.x) + shift.x, y = qint64(m_ptCur.y) + shift.y;
    // Besides skipping useless work, this test bounds x and y by the layer and block sizes, so the
    // casts to LONG below lose nothing.
    if (!MeetsLayer(layer, x, y, m_hBlock.Width(), m_hBlock.Height())) return;
    raster::CopyBlock(layer, POINT{LONG(x), LONG(y)}, m_hBlock.m_cells, PlacingFilter());
}

void CBlockCopyTool::CopyStateTo(CBlockCopyTool& to) const
{
    // Fields are copied one by one: a new field that has to outlive a commit needs a line here.
    // The click count and the block go together, so the clone's next press places the block
    // instead of starting a rectangle.
    to.m_nToolType = m_nToolType;
    to.m_ptStart = m_ptStart;
    to.m_ptCur = m_ptCur;
    to.m_ptSel1 = m_ptSel1;
    to.m_ptSel2 = m_ptSel2;
    to.m_settings = m_settings;
    to.m_nClicks = m_nClicks;
    to.m_bShowBlock = m_bShowBlock;
    to.m_nLayerWidth = m_nLayerWidth;
    to.m_nLayerHeight = m_nLayerHeight;
    to.m_pTarget = m_pTarget;
    to.m_bSelecting = m_bSelecting;
    to.m_hBlock = m_hBlock;
}

void CBlockCopyTool::DrawDottedFrame(QPainter& painter, int cellSize, const RECT& r)
{
    // With 10-pixel cells, columns 2..4 give left = 25 and right = 46, so the outline runs from
    // pixel 25 to 45, the centres of the two outer cells.
    const qint64 s = cellSize, half = cellSize / 2;
    const qint64 left = s * r.left + half, top = s * r.top + half;
    const qint64 right = s * (qint64(r.right) + 1) - half + 1, bottom = s * (qint64(r.bottom) + 1) - half + 1;
    // The outline covers left..right - 1 and top..bottom - 1.
    constexpr qint64 lim = qint64(1) << 28;
    // Drops inverted rectangles and those too far out for the int coordinates of QRect below.
    if (right - 1 < left || bottom - 1 < top || std::abs(left) > lim || std::abs(top) > lim || std::abs(right) > lim ||
        std::abs(bottom) > lim)
        return;
    painter.save();
    QPen pen{QColor::fromRgb(ColorRefToRgb(kCopyFrameColor))};
    pen.setStyle(Qt::DotLine);
    pen.setWidth(1);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.setRenderHint(QPainter::Antialiasing, false);
    // With a one-pixel pen the outline covers one pixel more than the given width, so right - 1 -
    // left puts its last column on right - 1.
    painter.drawRect(QRect(int(left), int(top), int(right - 1 - left), int(bottom - 1 - top)));
    painter.restore();
}

// --- Multiple copy ------------------------------------------------------------------------------

std::unique_ptr<CMoveTool> CMultipleCopy::Clone() const
{
    auto clone = std::make_unique<CMultipleCopy>();
    CopyStateTo(*clone);
    return clone;
}

void CMultipleCopy::DrawPreview(CCellLayer& overlay)
{
    // m_bShowBlock is 0 until the first release, so nothing hangs at the mouse while the rectangle
    // is drawn.
    if (m_bShowBlock) DrawSingleCopy(overlay, POINT{-m_ptScroll.x, -m_ptScroll.y});
}

void CMultipleCopy::Apply(CCellLayer& layer)
{
    DrawSingleCopy(layer, POINT{0, 0});
}

void CMultipleCopy::OnLButtonDown(IToolView* view, UINT, int col, int row)
{
    if (view) view->SetMouseCapture();
    if (m_nClicks != 0) {
        // The press sets the position itself, so the stamp lands where the button went down even
        // if no mouse move came before it.
        m_ptCur = POINT{col, row};
        m_bReady = 1;
    } else {
        StartRectangle(POINT{col, row});
    }
}

void CMultipleCopy::OnLButtonUp(IToolView* view, UINT, int, int)
{
    m_bSelecting = 0;
    m_bShowBlock = 1;
    // A valid block means that this release follows a stamp, not a rectangle; the block is then
    // kept and not taken again.
    if (!m_hBlock.IsValid()) FinishRectangle(view);
    if (view) view->ReleaseMouseCapture();
}

void CMultipleCopy::DrawFrame(QPainter& painter, int cellSize)
{
    if (!HasSelection()) return;
    RECT r = Normalised(m_ptSel1, m_ptSel2);
    if (m_bShowBlock) {
        // The frame keeps the selection's size and moves by the distance the copy has travelled
        // from m_ptStart.
        const LONG dx = m_ptCur.x - m_ptStart.x, dy = m_ptCur.y - m_ptStart.y;
        r = RECT{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
    }
    DrawDottedFrame(painter, cellSize, r);
}

bool CMultipleCopy::WantsKey(const ToolKeyMessage& msg)
{
    // Key releases are turned down, so one keystroke acts once.
    if (msg.message != WM_KEYDOWN) return false;
    return msg.key == VK_CANCEL || msg.key == VK_RETURN || msg.key == VK_ESCAPE || IsArrow(msg.key);
}

int CMultipleCopy::OnKey(const ToolKeyMessage& msg, IToolView* view)
{
    if (!WantsKey(msg)) return 0;
    switch (msg.key) {
    case VK_CANCEL:
    case VK_ESCAPE: return CMoveTool::Reset() != 0 ? 1 : 0;
    // m_ptCur is left alone, so the copy goes to the cell the mouse reached last.
    case VK_RETURN: m_bReady = 1; return 1;
    default:
        // The view moves the mouse one cell; the copy follows it there.
        if (view) view->MoveCursorByArrowKey(msg);
        // An arrow counts as handled even when there is no view to move the mouse in.
        return 1;
    }
}

// --- Select copy --------------------------------------------------------------------------------

std::unique_ptr<CMoveTool> CSelectCopy::Clone() const
{
    auto clone = std::make_unique<CSelectCopy>();
    CopyStateTo(*clone);
    // Without this the clone would draw a series again instead of a single hanging copy.
    clone->m_bSeries = 0;
    return clone;
}

void CSelectCopy::DrawPreview(CCellLayer& overlay)
{
    if (m_bShowBlock) DrawCopies(overlay, POINT{-m_ptScroll.x, -m_ptScroll.y});
}

void CSelectCopy::Apply(CCellLayer& layer)
{
    DrawCopies(layer, POINT{0, 0});
}

void CSelectCopy::OnLButtonDown(IToolView* view, UINT, int col, int row)
{
    if (view) view->SetMouseCapture();
    if (m_nClicks != 0) {
        // Ready is set at the press already, but the end of the series still moves until
        // OnLButtonUp stores the release cell. Start and current point coincide here, so a linear
        // series has no copies until the mouse moves.
        m_bReady = 1;
        m_bSeries = 1;
        m_ptStart = m_ptCur = POINT{col, row};
    } else {
        m_bSeries = 0;
        StartRectangle(POINT{col, row});
    }
}

void CSelectCopy::OnLButtonUp(IToolView* view, UINT, int col, int row)
{
    m_bSelecting = 0;
    m_bShowBlock = 1;
    // Three cases: no block yet, so the rectangle ends; a block and a series, so the end cell is
    // stored; a block without a series, so m_ptCur stays as it is.
    if (!m_hBlock.IsValid())
        FinishRectangle(view);
    else if (m_bSeries)
        m_ptCur = POINT{col, row};
    if (view) view->ReleaseMouseCapture();
}

void CSelectCopy::OnRButtonDown(IToolView* view, UINT flags, int col, int row)
{
    CBlockCopyTool::OnRButtonDown(view, flags, col, row);
    m_bSeries = 0;
}

void CSelectCopy::DrawFrame(QPainter& painter, int cellSize)
{
    // A dragged series overwrites m_ptStart and m_ptCur with its own end points, so there is no
    // single copy to frame.
    if (!HasSelection() || m_bSeries) return;
    RECT r = Normalised(m_ptSel1, m_ptSel2);
    if (m_bShowBlock) r = RECT{m_ptCur.x, m_ptCur.y, m_ptCur.x + (r.right - r.left), m_ptCur.y + (r.bottom - r.top)};
    DrawDottedFrame(painter, cellSize, r);
}

bool CSelectCopy::WantsKey(const ToolKeyMessage& msg)
{
    if (msg.message != WM_KEYDOWN) return false;
    return msg.key == VK_CANCEL || msg.key == VK_ESCAPE || IsArrow(msg.key);
}

int CSelectCopy::OnKey(const ToolKeyMessage& msg, IToolView* view)
{
    if (msg.message != WM_KEYDOWN || msg.key != VK_ESCAPE) return 0;
    // The flags and the position are fillers; clearing uses neither.
    OnRButtonDown(view, 0, 0, 0);
    return 1;
}

CopySeries CSelectCopy::ComputeCopyPositions(POINT s, POINT c, int width, int height)
{
    CopySeries series;
    series.start = s;
    // The default count of 0 is returned, and the divisions by width and height below are never
    // reached with zero.
    if (width < 1 || height < 1) return series;
    const qint64 w = width, h = height;
    const qint64 dx = qint64(c.x) - s.x, dy = qint64(c.y) - s.y;
    const double a = std::atan2(double(dy), double(dx)) * 180.0 / kPi;
    // The number of block widths needed to cover the distance, rounded up: 25 columns with a block
    // 10 wide give 3. The axis with the larger number leads.
    const qint64 nx = qint64(std::ceil(double(std::llabs(dx)) / double(w)));
    const qint64 ny = qint64(std::ceil(double(std::llabs(dy)) / double(h)));
    const double t = std::tan(a * kPi / 180.0);
    qint64 sx = 0, sy = 0, n = 0;
    // From (0,0) to (25,8) with 10 × 10 blocks, nx = 3 and ny = 1. The slope 0.32 gives a row step
    // of 3, so copies start at (0,0), (10,3) and (20,6), and the last one covers column 25.
    if (c.x > s.x && nx > ny) {
        sx = w, sy = Trunc(t * double(w)), n = nx;
    } else if (c.x < s.x && nx > ny) {
        sx = -w, sy = -Trunc(t * double(w)), n = nx + 1;
    } else if (c.y > s.y && nx < ny) {
        sx = Trunc(double(h) / t), sy = h, n = ny;
    } else if (c.y < s.y && nx < ny) {
        sx = -Trunc(double(h) / t), sy = -h, n = ny + 1;
    } else if (nx == ny && c.x > s.x && c.y > s.y) {
        sx = w, sy = h, n = ny;
    } else if (nx == ny && c.x > s.x && c.y < s.y) {
        sx = w, sy = -h, n = ny;
    } else if (nx == ny && c.x < s.x && c.y < s.y) {
        sx = -w, sy = -h, n = ny + 1;
    } else if (nx == ny && c.x < s.x && c.y > s.y) {
        sx = -w, sy = h, n = ny + 1;
    }
    series.step = POINT{ToLong(sx), ToLong(sy)};
    series.count = int(std::min<qint64>(n, kCellLimit));
    return series;
}

void CSelectCopy::DrawCopies(CCellLayer& layer, POINT shift)
{
    if (!m_bSeries)
        DrawSingleCopy(layer, shift);
    else if (m_settings.m_nCopyMode == 1)
        DrawArrayCopies(layer, shift);
    else
        DrawLinearCopies(layer, shift);
}

void CSelectCopy::DrawArrayCopies(CCellLayer& layer, POINT shift)
{
    if (!m_hBlock.IsValid() || layer.IsEmpty()) return;
    // The drag may run in any direction, so the corners are sorted for the fill. The + 1 below
    // turns the inclusive right and bottom into the exclusive ends of the filled rectangle, which
    // is also cut to the layer.
    const RECT d = Normalised(m_ptStart, m_ptCur);
    const qint64 left = std::max<qint64>(qint64(d.left) + shift.x, 0);
    const qint64 top = std::max<qint64>(qint64(d.top) + shift.y, 0);
    const qint64 right = std::min<qint64>(qint64(d.right) + shift.x + 1, layer.Width());
    const qint64 bottom = std::min<qint64>(qint64(d.bottom) + shift.y + 1, layer.Height());
    if (left >= right || top >= bottom) return;
    // The tiles line up at the series start, wherever the rectangle is cut.
    const POINT origin{ToLong(qint64(m_ptStart.x) + shift.x), ToLong(qint64(m_ptStart.y) + shift.y)};
    const raster::CopyFilter filter = PlacingFilter();
    raster::FillRect(layer, RECT{LONG(left), LONG(top), LONG(right), LONG(bottom)},
                     raster::Brush::Tiled(m_hBlock.m_cells, origin, filter));
}

void CSelectCopy::DrawLinearCopies(CCellLayer& layer, POINT shift)
{
    if (!m_hBlock.IsValid() || layer.IsEmpty()) return;
    const RECT sel = Normalised(m_ptSel1, m_ptSel2);
    // Spacing comes from the selection's size, while the tests against the layer use the size of
    // the block itself.
    const CopySeries series = ComputeCopyPositions(m_ptStart, m_ptCur, int(std::min<qint64>(qint64(sel.right) - sel.left + 1, kCellLimit)),
                                                   int(std::min<qint64>(qint64(sel.bottom) - sel.top + 1, kCellLimit)));
    if (series.count <= 0) return;
    const raster::CopyFilter filter = PlacingFilter();
    const qint64 bw = m_hBlock.Width(), bh = m_hBlock.Height();
    // A series may hold tens of thousands of copies: only those that meet the layer (the visible
    // cells in the preview) are drawn.
    const qint64 sx = qint64(series.start.x) + shift.x, sy = qint64(series.start.y) + shift.y;
    qint64 lo = 0, hi = qint64(series.count) - 1;
    // Both calls tighten the same lo..hi, so the copies left over meet the layer in both
    // directions. Going right from column 0 with step and block width 10 on a layer 400 wide, only
    // i = 0..39 remain, however long the series is.
    if (!NarrowToLayer(sx, series.step.x, bw, layer.Width(), lo, hi) ||
        !NarrowToLayer(sy, series.step.y, bh, layer.Height(), lo, hi))
        return;
    for (qint64 i = lo; i <= hi; ++i) {
        const qint64 x = qint64(series.start.x) + i * series.step.x + shift.x;
        const qint64 y = qint64(series.start.y) + i * series.step.y + shift.y;
        if (MeetsLayer(layer, x, y, bw, bh)) raster::CopyBlock(layer, POINT{LONG(x), LONG(y)}, m_hBlock.m_cells, filter);
    }
}

// --- Mirror -------------------------------------------------------------------------------------

CMirrorV::CMirrorV()
{
    // The mirror is never drawn by a drag, so the preview has to be on from the start.
    m_bShowBlock = 1;
}

std::unique_ptr<CMoveTool> CMirrorV::Clone() const
{
    auto clone = std::make_unique<CMirrorV>();
    clone->m_nToolType = m_nToolType;
    // The selection and the layer size go along so that DrawFrame can still show the marquee and
    // the axis.
    clone->m_ptSel1 = m_ptSel1;
    clone->m_ptSel2 = m_ptSel2;
    clone->m_nLayerWidth = m_nLayerWidth;
    clone->m_nLayerHeight = m_nLayerHeight;
    clone->m_bShowBlock = 1;
    return clone;
}

int CMirrorV::Reset()
{
    m_ptSel1 = m_ptSel2 = POINT{-1, -1};
    // A zero size makes DrawFrame leave out the axis.
    m_nLayerWidth = m_nLayerHeight = 0;
    m_hBlock = CFloatingBlock();
    m_bCaptured = 0;
    return 1;
}

void CMirrorV::DrawPreview(CCellLayer& overlay)
{
    if (m_bShowBlock) DrawMirror(overlay, POINT{-m_ptScroll.x, -m_ptScroll.y});
}

void CMirrorV::Apply(CCellLayer& layer)
{
    DrawMirror(layer, POINT{0, 0});
}

void CMirrorV::OnMouseMove(IToolView*, UINT, int, int) {}

void CMirrorV::OnLButtonDown(IToolView* view, UINT, int col, int row)
{
    if (view) view->SetMouseCapture();
    m_ptStart = m_ptCur = POINT{col, row};
    m_bReady = 1;
}

void CMirrorV::SetSelection(const CCellLayer* layer, int x1, int y1, int x2, int y2)
{
    if (!layer || layer->IsEmpty()) return;
    RECT s = Normalised(POINT{x1, y1}, POINT{x2, y2});
    // One -1 among the raw arguments is enough to select the whole layer, whatever the sorted
    // rectangle above holds.
    if (x1 == -1 || y1 == -1 || x2 == -1 || y2 == -1) s = RECT{0, 0, layer->Width() - 1, layer->Height() - 1};
    SetSelRect(s.left, s.top, s.right, s.bottom);
    m_pTarget = layer;
    m_hSelRgn.reset();
    m_hBlock = CFloatingBlock();
    // An odd width is rounded down: 7 columns give a half of 3. A selection one column wide gives
    // 0, and the block stays empty so that nothing is drawn.
    const qint64 half = (qint64(s.right) - s.left + 1) / 2, height = qint64(s.bottom) - s.top + 1;
    if (half > 0 && half <= kCellLimit && height <= kCellLimit) {
        m_hBlock = CFloatingBlock(layer->Copy(RECT{s.left, s.top, LONG(s.left + half), LONG(s.top + height)}));
        MaskBeyondLayer(m_hBlock, *layer, m_ptSel1);
    }
    m_bCaptured = 0;
}

void CMirrorV::SetSelectionRgn(const CCellLayer* layer, CCellRegion region, int x1, int y1, int x2, int y2)
{
    if (!layer || layer->IsEmpty()) return;
    SetSelRect(x1, y1, x2, y2);
    if (!HasSelection()) SetSelRect(0, 0, layer->Width() - 1, layer->Height() - 1);
    m_pTarget = layer;
    m_hBlock = CFloatingBlock();
    m_bCaptured = 0;
    const RECT s = Normalised(m_ptSel1, m_ptSel2);
    const qint64 half = (qint64(s.right) - s.left + 1) / 2, height = qint64(s.bottom) - s.top + 1;
    CCellLayer cells, mask;
    // Size and allocation are checked before any cell is written. If one of them fails, the block
    // stays empty and DrawMirror does nothing.
    if (half > 0 && CCellLayer::IsValidSize(half, height) && cells.Create(int(half), int(height)) &&
        mask.Create(int(half), int(height))) {
        for (qint64 y = 0; y < height; ++y)
            for (qint64 x = 0; x < half; ++x) {
                const qint64 lx = s.left + x, ly = s.top + y;
                if (!region.Contains(lx, ly) || !layer->Contains(lx, ly)) continue;
                // A cell's value and its mask mark are set together; skipped cells get neither,
                // which keeps them out of the block.
                cells.Set(x, y, layer->Value(lx, ly));
                mask.Set(x, y, 1);
            }
        m_hBlock = CFloatingBlock(std::move(cells), std::move(mask));
    }
    OnSelectionSet();
    // The region is moved from here, so this has to come after the loop that asks it for its
    // cells.
    m_hSelRgn = std::move(region);
    m_nClicks = 1;
    m_bShowBlock = 1;
    m_ptStart = m_ptCur = m_ptSel1;
}

void CMirrorV::DrawMirror(CCellLayer& layer, POINT shift)
{
    qint64 x0 = 0, y0 = 0;
    if (HasSelection()) {
        const RECT s = Normalised(m_ptSel1, m_ptSel2);
        // Columns 0..6 give 4, so the half 0..2 lands on 4..6 and column 3 is kept. Columns 0..7
        // also give 4, and 0..3 lands on 4..7.
        x0 = (qint64(s.left) + s.right) / 2 + 1;
        y0 = s.top;
    } else {
        x0 = (qint64(m_nLayerWidth) - 1) / 2 + 1;
    }
    x0 += shift.x;
    y0 += shift.y;
    if (!m_hBlock.IsValid() || !MeetsLayer(layer, x0, y0, m_hBlock.Width(), m_hBlock.Height())) return;
    // The flip goes into a local block, so m_hBlock stays as it was taken and repeated previews do
    // not flip it back and forth.
    const CFloatingBlock flipped = m_settings.m_nMirrorMode == 1 ? m_hBlock.Flipped(1) : CFloatingBlock();
    const CFloatingBlock& block = m_settings.m_nMirrorMode == 1 ? flipped : m_hBlock;
    // The filter is given the block that is really drawn, so that what it takes from the block
    // lines up with the flipped cells.
    raster::CopyFilter filter = BuildTransparentRemap(&block);
    SetColorKey(filter);
    raster::CopyBlock(layer, POINT{LONG(x0), LONG(y0)}, block.m_cells, filter);
}

void CMirrorV::DrawFrame(QPainter& painter, int cellSize)
{
    RECT r;
    DrawMarquee(cellSize, *GetSelRect(&r), painter);
    // The axis in the middle of the pattern.
    if (qint64(m_nLayerWidth) * m_nLayerHeight == 0) return;
    // The axis follows the pattern, not the selection. It lies on the left edge of column width /
    // 2: between columns 3 and 4 for a width of 8, left of the middle column 3 for a width of 7.
    const qint64 x = qint64(cellSize) * (m_nLayerWidth / 2), bottom = qint64(cellSize) * m_nLayerHeight;
    constexpr qint64 lim = qint64(1) << 28;
    if (x > lim || bottom > lim || bottom < 1) return;
    painter.save();
    QPen pen{QColor::fromRgb(ColorRefToRgb(kMarkerColor))};
    pen.setStyle(Qt::DashDotLine);
    pen.setWidth(1);
    painter.setPen(pen);
    painter.setRenderHint(QPainter::Antialiasing, false);
    // This mode inverts the pixels under the line, so the axis shows on light and dark cells alike
    // and the pen's colour has no effect. restore() keeps the mode from leaking into later
    // drawing.
    painter.setCompositionMode(QPainter::RasterOp_NotDestination);
    // The end point is left out, as on a line drawn to it.
    painter.drawLine(QPoint(int(x), 0), QPoint(int(x), int(bottom - 1)));
    painter.restore();
}
