/*
 * Turns, mirrors and rolls a block of cells lifted from a selected rectangle, as three mouse tools
 * built on the same selection state. A press starts the rectangle, moves stretch it, and the
 * release clips and captures it in EndSelecting; later input alters the angle, position or roll
 * offsets. DrawTransformed works from that state alone, so the preview (shifted by the scroll
 * position) and the commit (unshifted) share one path. The difference m_ptCur - m_ptStart moves
 * the selection, but while m_bDragging is set the rotate and flip tools take m_ptCur as the
 * block's top-left cell. Rectangles here include their right and bottom cells, unlike the RECTs of
 * raster.
 */
#include "tools/Rotate.h"

#include "common/ColorTable.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPen>

#include <algorithm>
#include <bitset>
#include <cmath>
#include <cstdlib>

namespace {

// Marks a point not yet given. CRotate::OnLButtonDown tests the coordinates against -1 before it
// sets m_ptStart.
constexpr POINT kUnset{-1, -1};
// Pixel coordinates beyond this are not drawn (far outside any canvas).
constexpr qint64 kPixelLimit = qint64(1) << 28;

// The table indices whose colours are in the set.
std::bitset<256> IndicesOf(const std::set<COLORREF>& colors)
{
    // Marking goes by colour, so table entries that share a marked colour are all set. An empty
    // set gives no bits, which ClearSource takes as nothing marked.
    std::bitset<256> bits;
    if (colors.empty()) return bits;
    for (int i = 0; i < kColorTableSize; ++i)
        if (colors.count(ColorTable[i])) bits.set(static_cast<size_t>(i));
    return bits;
}

RECT Shifted(const RECT& r, POINT d)
{
    return RECT{r.left + d.x, r.top + d.y, r.right + d.x, r.bottom + d.y};
}

// Orders the corners so that a rectangle dragged up or to the left works as well. Both corners
// stay inclusive: a single cell gives left == right.
RECT Normalised(POINT a, POINT b)
{
    return RECT{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

// The rectangle of a block with its top-left cell at p (corners inclusive).
RECT RectAt(POINT p, const CFloatingBlock& block)
{
    // The -1 keeps the far corner inclusive: a block 4 cells wide at column 10 covers 10 to 13.
    return RECT{p.x, p.y, p.x + block.Width() - 1, p.y + block.Height() - 1};
}

// The % operator keeps the sign of v, so negative remainders are lifted into 0..m-1: for v = -1
// and m = 5, r is -1 and the result 4. m must be positive.
qint64 Mod(qint64 v, qint64 m)
{
    const qint64 r = v % m;
    return r < 0 ? r + m : r;
}

} // namespace

// =================================================================================================
// Rotate

CRotate::CRotate()
{
    m_bShowBlock = 1;
}

CRotate::~CRotate() = default;

// The copy starts with m_bDragging set, so BlockRect places it by m_ptCur and the block's size.
// That is why the selection corners and m_ptStart need not be copied.
std::unique_ptr<CMoveTool> CRotate::Clone() const
{
    auto tool = std::make_unique<CRotate>();
    tool->m_nToolType = m_nToolType;
    tool->m_ptCur = m_ptCur;
    tool->m_fAngle = m_fAngle;
    tool->m_bRotating = m_bRotating;
    tool->m_settings = m_settings;
    tool->m_hBlock = m_hBlock;
    tool->m_bDragging = 1;
    return tool;
}

// The settings survive. With manual rotation m_bRotating is armed again, so the next block follows
// the mouse with its angle before it can be dragged.
int CRotate::Reset()
{
    m_ptStart = m_ptCur = m_ptSel1 = m_ptSel2 = kUnset;
    m_hBlock = CFloatingBlock();
    // The region belongs to the selection just dropped.
    m_hSelRgn.reset();
    m_bCaptured = 0;
    m_fAngle = 0;
    m_bDragging = 0;
    m_bFlagA = m_bFlagB = 0;
    m_bReady = 0;
    m_bShowBlock = 0;
    m_nClicks = 0;
    m_bRotating = m_settings.m_bManualRotate ? 1 : 0;
    return 1;
}

// --- Geometry ------------------------------------------------------------------------------------

RECT CRotate::BlockRect() const
{
    // During a drag m_ptCur is the top-left cell itself. Otherwise the selection is moved by the
    // distance from m_ptStart to m_ptCur: columns 10 to 14 with start 3 and current 5 become 12 to
    // 16, and equal points leave it in place.
    if (m_bDragging) return RectAt(m_ptCur, m_hBlock);
    const RECT s = Normalised(m_ptSel1, m_ptSel2);
    return Shifted(s, POINT{m_ptCur.x - m_ptStart.x, m_ptCur.y - m_ptStart.y});
}

POINT CRotate::PivotPoint(const RECT& r) const
{
    // Values 0 to 3 name the corners clockwise from the top-left; every other value means the
    // centre.
    switch (m_settings.m_nPivot) {
    case 0: return POINT{r.left, r.top};
    case 1: return POINT{r.right, r.top};
    case 2: return POINT{r.right, r.bottom};
    case 3: return POINT{r.left, r.bottom};
    // The sum is taken in 64 bits so that it cannot overflow LONG. Halving cuts to a whole cell:
    // columns 10 to 13 give 11, the left of the two middle columns.
    default: return POINT{LONG((qint64(r.left) + r.right) / 2), LONG((qint64(r.top) + r.bottom) / 2)};
    }
}

float CRotate::AngleFromMouse(int col, int row) const
{
    if (!m_settings.m_bManualRotate) return 0;
    const POINT p = PivotPoint(BlockRect());
    // The two axes are answered first. This also gives the pivot cell itself the angle 0 and keeps
    // dx from being zero in the division below.
    if (row == p.y) return col < p.x ? 180.0f : 0.0f;
    if (col == p.x) return row > p.y ? 90.0f : 270.0f;
    constexpr float kPi = 3.1415927f;
    const float dx = float(std::abs(qint64(col) - p.x)), dy = float(std::abs(qint64(row) - p.y));
    const float t = std::atan(dy / dx) * 180.0f / kPi;
    // t is the angle to the horizontal within one quadrant, 0 to 90, and the mouse's side of the
    // pivot places it on the clockwise circle. Ten cells left of and ten below the pivot give t =
    // 45 and the result 135; ten left and ten above give 225.
    if (row > p.y) return col > p.x ? t : 180.0f - t;
    return col > p.x ? 360.0f - t : 180.0f + t;
}

std::optional<std::array<QPointF, 4>> CRotate::RotatedBlockRegion() const
{
    if (!HasSelection()) return std::nullopt;
    const RECT s = Normalised(m_ptSel1, m_ptSel2);
    // Every cell of the block, left..right × top..bottom, by their outer edges, moved with the
    // block and turned about the block's pivot.
    const RECT r = Shifted(s, POINT{m_ptCur.x - m_ptStart.x, m_ptCur.y - m_ptStart.y});
    const POINT p = PivotPoint(r);
    const QPointF pivot(p.x, p.y);
    // A cell reaches half a unit to each side of its point, so columns 10 to 13 span 9.5 to 13.5.
    // The pivot stays on a cell's centre, as it does when the block is drawn.
    const double l = r.left - 0.5, t = r.top - 0.5, rr = r.right + 0.5, b = r.bottom + 0.5;
    const double a = std::fmod(double(m_fAngle), 360.0);
    return std::array<QPointF, 4>{raster::RotateAbout(QPointF(l, t), pivot, a), raster::RotateAbout(QPointF(rr, t), pivot, a),
                                  raster::RotateAbout(QPointF(rr, b), pivot, a), raster::RotateAbout(QPointF(l, b), pivot, a)};
}

bool CRotate::IsInRotatedBlockRegion(int col, int row) const
{
    const auto region = RotatedBlockRegion();
    // Without a selection there is no region and no cell is inside. Cells whose centres fall on
    // the outline count as inside.
    return region && raster::PointInPolygon(QPointF(col, row), *region);
}

// The view's size comes first, then the layer size if both sides are positive, then the target
// layer. With none of them the size is 0 by 0.
SIZE CRotate::PatternSize(const IToolView* view) const
{
    if (view) return SIZE{view->PatternWidth(), view->PatternHeight()};
    if (m_nLayerWidth > 0 && m_nLayerHeight > 0) return SIZE{m_nLayerWidth, m_nLayerHeight};
    if (m_pTarget) return SIZE{m_pTarget->Width(), m_pTarget->Height()};
    return SIZE{0, 0};
}

void CRotate::EndSelecting(IToolView* view)
{
    const SIZE size = PatternSize(view);
    // Clipping comes before the capture, so the block is taken from the clipped corners.
    ClipSelection(size.cx, size.cy);
    m_hBlock = CFloatingBlock();
    // A rectangle of our own has no region.
    m_hSelRgn.reset();
    m_hBlock = CaptureSelection();
    m_bShowBlock = 1;
    m_bFlagB = 0;
}

// --- Drawing -------------------------------------------------------------------------------------

void CRotate::ClearSource(CCellLayer& layer, POINT shift)
{
    // Empties the place the block was lifted from. Without marked colours each cell becomes the
    // key index; with them, only marked cells and cells the block has no value for do, and the
    // others get the block's own index back. With index 5 marked, a 5 turns into the key and a 3
    // stays 3.
    if (!HasSelection() || layer.IsEmpty()) return;
    const RECT s = Shifted(Normalised(m_ptSel1, m_ptSel2), shift);
    const BYTE key = static_cast<BYTE>(KeyIndex());
    const std::bitset<256> marked = IndicesOf(m_settings.m_setMarked);
    const bool drawBack = m_hBlock.IsValid() && marked.any();
    // The far bounds are inclusive, hence Width() - 1 and the <= in the loops.
    const qint64 x0 = std::max<qint64>(s.left, 0), x1 = std::min<qint64>(s.right, layer.Width() - 1);
    const qint64 y0 = std::max<qint64>(s.top, 0), y1 = std::min<qint64>(s.bottom, layer.Height() - 1);
    for (qint64 y = y0; y <= y1; ++y) {
        BYTE* row = layer.Row(y);
        for (qint64 x = x0; x <= x1; ++x) {
            // The region is kept in unshifted coordinates, so the shift is taken off again before
            // the test. Cells of the rectangle outside the region keep what the layer holds.
            if (m_hSelRgn && !m_hSelRgn->Contains(x - shift.x, y - shift.y)) continue;
            // Block coordinates count from the selection's top-left cell, not from where the block
            // has been moved to.
            const int v = drawBack ? m_hBlock.Get(x - s.left, y - s.top) : -1;
            row[x] = v >= 0 && !marked.test(static_cast<size_t>(v)) ? static_cast<BYTE>(v) : key;
        }
    }
}

void CRotate::DrawRotatedBlock(CCellLayer& layer, const RECT& r, POINT pivot, POINT shift)
{
    // The source must be cleared before the block is drawn. The other way round, clearing would
    // wipe the part of the turned block that overlaps its old place.
    ClearSource(layer, shift);
    raster::CopyFilter filter = BuildTransparentRemap();
    SetColorKey(filter);
    const double a = std::fmod(double(m_fAngle), 360.0);
    // Only the cells under the turned block are visited (the overlay's, for the preview).
    raster::DrawRotatedBlock(layer, m_hBlock.m_cells, POINT{r.left, r.top}, QPointF(pivot.x, pivot.y), a, filter);
}

void CRotate::DrawTransformed(CCellLayer& layer, POINT shift)
{
    if (!m_hBlock.IsValid()) return;
    // The pivot is worked out from the shifted rectangle, so block and pivot are in the same
    // coordinates as the layer.
    const RECT r = Shifted(BlockRect(), shift);
    DrawRotatedBlock(layer, r, PivotPoint(r), shift);
}

void CRotate::DrawPreview(CCellLayer& overlay)
{
    // The overlay's cell (0, 0) shows the scroll position: with m_ptScroll.x at 20, column 25 is
    // drawn in overlay column 5.
    if (m_bShowBlock) DrawTransformed(overlay, POINT{-m_ptScroll.x, -m_ptScroll.y});
}

void CRotate::Apply(CCellLayer& layer)
{
    DrawTransformed(layer, POINT{0, 0});
}

// Angles above 180 are shown as the shorter turn the other way: 270 gives "-90.0", while 180 stays
// "+180.0".
QString CRotate::AngleLabel(float angle)
{
    // QString::asprintf formats numbers in the C locale.
    return angle > 180.0f ? QString::asprintf("-%.1f", double(360.0f - angle)) : QString::asprintf("+%.1f", double(angle));
}

QFont CRotate::AngleLabelFont()
{
    QFont font(QStringLiteral("Times New Roman"));
    font.setStyleHint(QFont::Serif);
    font.setPixelSize(12);
    font.setWeight(QFont::Normal);
    return font;
}

void CRotate::DrawFrame(QPainter& painter, int cellSize)
{
    if (!HasSelection()) return;
    const RECT r = BlockRect();
    const qint64 s = cellSize;
    // Outer pixels of the block, computed in 64 bits because the zoom multiplies the cell numbers.
    // Columns 10 to 13 at 8 pixels a cell run from pixel 80 to 111, both included.
    const qint64 left = s * r.left, top = s * r.top;
    const qint64 right = s * (qint64(r.right) + 1) - 1, bottom = s * (qint64(r.bottom) + 1) - 1;
    if (right < left || bottom < top || std::abs(left) > kPixelLimit || std::abs(top) > kPixelLimit ||
        std::abs(right) > kPixelLimit || std::abs(bottom) > kPixelLimit)
        return;
    // The block turns about the centre of its pivot cell; the outline turns with it.
    const POINT p = PivotPoint(r);
    const QPointF pivot(double(s * p.x) + s / 2.0, double(s * p.y) + s / 2.0);
    const QColor colour = QColor::fromRgba(kFrameColor);

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setBrush(Qt::NoBrush);
    QPen dashed(colour);
    dashed.setWidth(1);
    dashed.setStyle(Qt::DashDotLine);
    painter.setPen(dashed);
    // The inner save and restore confine the turn to the outline, so the sector and the label
    // below stay upright.
    painter.save();
    // While the rectangle is still being stretched there is no block to turn, so its outline is
    // drawn straight.
    if (!Selecting()) {
        // The painter applies these from the last to the first: the pivot moves to the origin, the
        // turn happens there, and the pivot moves back.
        painter.translate(pivot);
        painter.rotate(double(m_fAngle));
        painter.translate(-pivot);
    }
    // Through the centres of the outer pixels, as a one-pixel outline of the cells.
    painter.drawRect(QRectF(double(left) + 0.5, double(top) + 0.5, double(right - left), double(bottom - top)));
    painter.restore();

    if (!Selecting() && !m_bDragging && m_settings.m_bManualRotate) {
        const float a = m_fAngle;
        const int n = int(a);
        // Sector angles clockwise from the right; QPainter's run counter-clockwise in 1/16 degree.
        const double start = n > 180 ? double(a) : 0.0;
        // The sector covers the shorter way round. An angle of 90 starts at 0 and sweeps 90; an
        // angle of 270 starts at 270 and sweeps the remaining 90 up to 360.
        const double sweep = n > 180 ? 360.0 - double(a) : double(a);
        painter.setPen(QPen(colour, 1));
        // The radius is 100 pixels at every zoom. Both angles are negated because the painter
        // counts the other way round.
        painter.drawPie(QRectF(pivot.x() - 100, pivot.y() - 100, 200, 200), qRound(-start * 16), qRound(-sweep * 16));

        const QString label = AngleLabel(a);
        const QFont font = AngleLabelFont();
        const QFontMetricsF metrics(font, painter.device());
        const QSizeF size = metrics.size(Qt::TextSingleLine, label);
        painter.setFont(font);
        // The measured height is taken off so that the label's bottom-left corner lies on the
        // pivot.
        painter.drawText(QRectF(QPointF(pivot.x(), pivot.y() - size.height()), size), Qt::AlignLeft | Qt::AlignTop, label);
    }
    painter.restore();
}

// --- Mouse and keys ------------------------------------------------------------------------------

void CRotate::OnLButtonDown(IToolView* view, UINT, int col, int row)
{
    if (view) view->SetMouseCapture();
    // Without a block the press opens a new rectangle of one cell, which OnMouseMove stretches and
    // OnLButtonUp captures.
    if (!m_hBlock.IsValid()) {
        m_bFlagB = 1;
        m_bShowBlock = 0;
        m_ptSel1 = m_ptSel2 = POINT{col, row};
        return;
    }
    // This test comes before the drag test, so the press that ends turning cannot also pick the
    // block up, even when it lands on it.
    if (m_bRotating) {
        // The press fixes the angle.
        m_bRotating = 0;
        return;
    }
    // The hit test uses the turned outline. From here on BlockRect reads m_ptCur as the top-left
    // cell, so the block jumps there at once.
    if (IsInRotatedBlockRegion(col, row)) {
        m_bDragging = 1;
        m_bFlagA = 1;
        m_bShowBlock = 1;
        if (m_ptStart.x == -1 || m_ptStart.y == -1) m_ptStart = POINT{col, row};
        m_ptCur = POINT{col, row};
    }
    ++m_nClicks;
}

void CRotate::OnMouseMove(IToolView*, UINT, int col, int row)
{
    if (Selecting()) {
        m_ptSel2 = POINT{col, row};
        return;
    }
    m_bShowBlock = 1;
    // Turning needs no held button: the angle follows the mouse until the next press clears
    // m_bRotating. Only after that can moves shift the block.
    if (m_bRotating)
        m_fAngle = AngleFromMouse(col, row);
    else if (m_bDragging)
        m_ptCur = POINT{col, row};
}

void CRotate::OnLButtonUp(IToolView* view, UINT, int, int)
{
    if (view) view->ReleaseMouseCapture();
    if (Selecting()) EndSelecting(view);
}

void CRotate::OnRButtonDown(IToolView*, UINT, int, int)
{
    Reset();
}

bool CRotate::IsClickOutside(int col, int row, IToolView* view)
{
    // During a drag every cell counts as outside, even one on the block. Otherwise only cells
    // beyond the turned outline do, and without a selection or a view none does.
    if (m_bDragging) return true;
    if (!HasSelection() || !view) return false;
    return !IsInRotatedBlockRegion(col, row);
}

bool CRotate::WantsKey(const ToolKeyMessage& msg)
{
    if (msg.message != WM_KEYDOWN) return false;
    switch (msg.key) {
    case VK_CANCEL:
    case VK_RETURN:
    case VK_ESCAPE:
    // The arrows are claimed as well, although CRotate::OnKey answers 0 for them; CRoll::OnKey
    // rolls by them.
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN: return true;
    default: return false;
    }
}

int CRotate::OnKey(const ToolKeyMessage& msg, IToolView*)
{
    if (msg.message != WM_KEYDOWN) return 0;
    switch (msg.key) {
    case VK_CANCEL:
    case VK_ESCAPE: return Reset() != 0 ? 1 : 0;
    case VK_RETURN:
        // Return marks the tool ready only when there is a floating bitmap. Otherwise the result
        // is 0 and m_bReady is cleared.
        m_bReady = HasFloatingBitmap() ? 1 : 0;
        return m_bReady;
    default: return 0;
    }
}

bool CRotate::KeepAfterCommit() const
{
    return m_bDragging != 0;
}

// =================================================================================================
// Flip

CFlip::CFlip()
{
    m_bRotating = 0;
}

// As with CRotate, the copy counts as being dragged, so GetSelRect needs only m_ptCur and the
// block's size.
std::unique_ptr<CMoveTool> CFlip::Clone() const
{
    auto tool = std::make_unique<CFlip>();
    tool->m_nToolType = m_nToolType;
    tool->m_ptCur = m_ptCur;
    tool->m_bShowBlock = m_bShowBlock;
    tool->m_bFlagB = m_bFlagB;
    tool->m_settings = m_settings;
    tool->m_hBlock = m_hBlock;
    tool->m_bDragging = 1;
    return tool;
}

int CFlip::Reset()
{
    m_ptStart = m_ptCur = m_ptSel1 = m_ptSel2 = kUnset;
    m_hBlock = CFloatingBlock();
    m_hSelRgn.reset();
    m_bCaptured = 0;
    m_bDragging = 0;
    m_bFlagB = 0;
    return 1;
}

void CFlip::OnSelectionSet()
{
    // The top-left of the selection, whichever way its corners were given.
    const RECT s = Normalised(m_ptSel1, m_ptSel2);
    // Equal points mean no displacement. They must lie on the top-left cell, because
    // DrawTransformed puts the block's first cell at m_ptCur.
    m_ptStart = m_ptCur = POINT{s.left, s.top};
}

RECT* CFlip::GetSelRect(RECT* out) const
{
    // Returns its argument so that a call can be used in place, as DrawFrame does. A null pointer
    // comes straight back, and without a drag or a selection all four sides are -1.
    if (!out) return out;
    if (m_bDragging)
        *out = RectAt(m_ptCur, m_hBlock);
    else if (!HasSelection())
        *out = RECT{-1, -1, -1, -1};
    else
        *out = Shifted(Normalised(m_ptSel1, m_ptSel2), POINT{m_ptCur.x - m_ptStart.x, m_ptCur.y - m_ptStart.y});
    return out;
}

void CFlip::DrawTransformed(CCellLayer& layer, POINT shift)
{
    if (!m_hBlock.IsValid()) return;
    ClearSource(layer, shift);
    raster::CopyFilter filter = BuildTransparentRemap();
    SetColorKey(filter);
    // The block is read mirrored in place: only the cells of the layer under it are visited.
    const int flip = m_settings.m_nFlip & 3;
    const CCellLayer& cells = m_hBlock.m_cells;
    const qint64 w = cells.Width(), h = cells.Height();
    // m_ptCur is the block's top-left cell whether or not a drag is on. The far bounds below are
    // exclusive, unlike those in ClearSource.
    const qint64 ax = qint64(m_ptCur.x) + shift.x, ay = qint64(m_ptCur.y) + shift.y;
    const qint64 x0 = std::max<qint64>(ax, 0), x1 = std::min<qint64>(ax + w, layer.Width());
    const qint64 y0 = std::max<qint64>(ay, 0), y1 = std::min<qint64>(ay + h, layer.Height());
    for (qint64 y = y0; y < y1; ++y) {
        // Bit 1 reads the rows from the bottom: in a block 5 rows high, the first row drawn takes
        // source row 4. The offset counts from ay, not y0, so a block cut off at the layer's edge
        // still reads the right cells.
        const qint64 sy = (flip & 2) ? h - 1 - (y - ay) : y - ay;
        const BYTE* src = cells.Row(sy);
        BYTE* dst = layer.Row(y);
        for (qint64 x = x0; x < x1; ++x) {
            const qint64 sx = (flip & 1) ? w - 1 - (x - ax) : x - ax;
            // The filter is asked about the source cell, after mirroring. Cells it leaves out keep
            // what the layer already holds there.
            if (filter.Keeps(cells, sx, sy)) dst[x] = src[sx];
        }
    }
}

void CFlip::OnLButtonDown(IToolView* view, UINT, int col, int row)
{
    if (view) view->SetMouseCapture();
    if (!m_hBlock.IsValid()) {
        m_bFlagB = 1;
        m_ptSel1 = m_ptSel2 = POINT{col, row};
        return;
    }
    // The second press drops the block, so this must come before the test that would start a drag
    // again.
    if (m_bDragging) {
        // The drop: the view commits.
        m_ptCur = POINT{col, row};
        m_bReady = 1;
        return;
    }
    RECT r;
    GetSelRect(&r);
    if (IsPointInRect(col, row, r.left, r.top, r.right, r.bottom)) {
        // The block's top-left jumps to the press.
        m_ptCur = POINT{col, row};
        m_bDragging = 1;
    }
}

void CFlip::OnMouseMove(IToolView*, UINT, int col, int row)
{
    m_bShowBlock = 1;
    if (Selecting())
        m_ptSel2 = POINT{col, row};
    else if (m_bDragging)
        m_ptCur = POINT{col, row};
}

void CFlip::OnLButtonUp(IToolView* view, UINT, int, int)
{
    if (view) view->ReleaseMouseCapture();
    if (Selecting()) EndSelecting(view);
    // Runs after EndSelecting, so the anchor comes from the clipped corners. During a drag it is
    // skipped, or the block would snap back to the selection.
    if (!m_bDragging && m_hBlock.IsValid()) {
        const RECT s = Normalised(m_ptSel1, m_ptSel2);
        m_ptStart = m_ptCur = POINT{s.left, s.top};
    }
}

void CFlip::DrawFrame(QPainter& painter, int cellSize)
{
    RECT r;
    DrawMarquee(cellSize, *GetSelRect(&r), painter);
}

bool CFlip::IsClickOutside(int, int, IToolView*)
{
    // No press is ever reported as outside; a dragged block is dropped by the second press in
    // OnLButtonDown.
    return false;
}

// =================================================================================================
// Roll

CRoll::CRoll()
{
    m_bRotating = 0;
}

// Only the tool type is carried over. Block, roll offsets and settings start as in a new tool.
std::unique_ptr<CMoveTool> CRoll::Clone() const
{
    auto tool = std::make_unique<CRoll>();
    tool->m_nToolType = m_nToolType;
    return tool;
}

int CRoll::Reset()
{
    m_ptStart = m_ptCur = m_ptSel1 = m_ptSel2 = kUnset;
    m_hBlock = CFloatingBlock();
    m_hSelRgn.reset();
    m_bCaptured = 0;
    m_nRollX = m_nRollY = 0;
    m_bDragging = 0;
    m_bFlagA = m_bFlagB = 0;
    m_bReady = 0;
    return 1;
}

// Adds the step from m_ptStart to m_ptCur to the offsets, columns if bit 0 of the direction is set
// and rows if bit 1 is. Callers must then set m_ptStart to m_ptCur, or the next call counts the
// same step again. The offsets may grow past the block's size, as DrawTransformed reduces them.
void CRoll::AccumulateRoll()
{
    // Wraps rather than overflows (unreachable with real drags).
    if (m_settings.m_nMoveDir & 1) m_nRollX = std::int32_t(qint64(m_nRollX) + (qint64(m_ptCur.x) - m_ptStart.x));
    if (m_settings.m_nMoveDir & 2) m_nRollY = std::int32_t(qint64(m_nRollY) + (qint64(m_ptCur.y) - m_ptStart.y));
}

void CRoll::DrawTransformed(CCellLayer& layer, POINT shift)
{
    if (!m_hBlock.IsValid() || !HasSelection()) return;
    RECT r;
    GetSelRect(&r);
    r = Shifted(r, shift);
    const qint64 w = m_hBlock.Width(), h = m_hBlock.Height();
    const BYTE key = static_cast<BYTE>(KeyIndex());
    const CCellLayer& cells = m_hBlock.m_cells;
    // Only the cells of the layer inside the rectangle are visited (the overlay's, for the preview).
    const qint64 x0 = std::max<qint64>(r.left, 0), x1 = std::min<qint64>(qint64(r.left) + w, layer.Width());
    const qint64 y0 = std::max<qint64>(r.top, 0), y1 = std::min<qint64>(qint64(r.top) + h, layer.Height());
    for (qint64 y = y0; y < y1; ++y) {
        // Looks up which source row has rolled to this place. With an offset of 1 and 5 rows, row
        // 0 takes Mod(-1, 5) = 4, so the bottom row reappears at the top.
        const qint64 by = y - r.top, sy = Mod(by - m_nRollY, h);
        const BYTE* src = cells.Row(sy);
        BYTE* dst = layer.Row(y);
        for (qint64 x = x0; x < x1; ++x) {
            const qint64 bx = x - r.left, sx = Mod(bx - m_nRollX, w);
            // Each visited cell the block holds is written, with rolled content or with the key,
            // so the source needs no clearing first. A cell that neither receives content nor
            // belongs to the block is left alone.
            if (m_hBlock.Has(sx, sy))
                dst[x] = src[sx];
            else if (m_hBlock.Has(bx, by))
                dst[x] = key; // a region cell whose content rolled away
        }
    }
}

void CRoll::OnLButtonDown(IToolView* view, UINT, int col, int row)
{
    if (view) view->SetMouseCapture();
    m_bDragging = 0;
    bool selecting = true;
    // A press inside the rectangle of a captured block starts a roll. Any other press begins a new
    // selection.
    if (HasSelection() && m_hBlock.IsValid()) {
        RECT r;
        GetSelRect(&r);
        if (IsPointInRect(col, row, r.left, r.top, r.right, r.bottom)) {
            m_ptStart = m_ptCur = POINT{col, row};
            m_bDragging = 1;
            m_bFlagA = 1;
            selecting = false;
        }
    }
    if (selecting) {
        m_bFlagB = 1;
        m_bShowBlock = 0;
        m_ptSel1 = m_ptSel2 = POINT{col, row};
    }
}

void CRoll::OnMouseMove(IToolView*, UINT flags, int col, int row)
{
    if (Selecting()) {
        m_ptSel2 = POINT{col, row};
    } else if (m_bDragging && (flags & MK_LBUTTON)) {
        m_bShowBlock = 1;
        m_ptCur = POINT{col, row};
        AccumulateRoll();
        // Moving the start along makes each event add only its own step: columns 10, 12 and 15 add
        // 2 and then 3, 5 in all.
        m_ptStart = m_ptCur;
    }
}

void CRoll::OnLButtonUp(IToolView* view, UINT, int, int)
{
    if (view) view->ReleaseMouseCapture();
    if (Selecting())
        EndSelecting(view);
    else
        m_bDragging = 0;
}

void CRoll::DrawFrame(QPainter& painter, int cellSize)
{
    RECT r;
    DrawMarquee(cellSize, *GetSelRect(&r), painter);
}

bool CRoll::IsClickOutside(int col, int row, IToolView*)
{
    // As long as nothing has been moved, no press counts as outside.
    if (!HasSelection() || !Moved()) return false;
    RECT r;
    GetSelRect(&r);
    return !IsPointInRect(col, row, r.left, r.top, r.right, r.bottom);
}

int CRoll::OnKey(const ToolKeyMessage& msg, IToolView*)
{
    if (msg.message != WM_KEYDOWN) return 0;
    switch (msg.key) {
    case VK_CANCEL:
    case VK_ESCAPE: return Reset() != 0 ? 1 : 0;
    case VK_RETURN:
        m_bReady = HasFloatingBitmap() ? 1 : 0;
        return m_bReady;
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN: {
        // Nothing to roll without a block (the offsets would wait for the next selection).
        if (!HasSelection() || !m_hBlock.IsValid()) return 0;
        RECT r;
        GetSelRect(&r);
        // An arrow key acts as a drag of one cell: both points are set to the rectangle's corner,
        // the current one takes a step, and AccumulateRoll adds it. An arrow across the allowed
        // direction adds nothing but still returns 1.
        m_ptStart = m_ptCur = POINT{r.left, r.top};
        m_bDragging = 1;
        m_bFlagA = 1;
        m_bFlagB = 0;
        m_bShowBlock = 1;
        if (msg.key == VK_LEFT) --m_ptCur.x;
        else if (msg.key == VK_UP) --m_ptCur.y;
        else if (msg.key == VK_RIGHT) ++m_ptCur.x;
        else ++m_ptCur.y;
        AccumulateRoll();
        m_ptStart = m_ptCur;
        return 1;
    }
    default: return 0;
    }
}
