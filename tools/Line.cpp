#include "tools/Line.h"
#include "tools/Coordinates.h"

#include "common/ColorTable.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <numbers>

namespace {

using toolcoords::kStripViewKind;

constexpr int kDashStyleSolid = 0;
constexpr int kDashStyleCustom = 5;
constexpr int kKindFree = 0;
constexpr int kKindHorizontal = 1;
constexpr int kKindVertical = 2;
constexpr int kKindFixedAngle = 3;

using toolcoords::Shifted;

// The integer part of a length in cells; a value a rounding error short of a whole cell counts
// as that cell, so a 45-degree diagonal keeps its last cell.
LONG WholeCells(double v)
{
    constexpr double kSlack = 1e-7;
    const double t = std::trunc(v + (v >= 0 ? kSlack : -kSlack));
    return LONG(std::clamp(t, -double(1 << 30), double(1 << 30)));
}

// The step a dashed fixed-angle line snaps its angle to.
int SnapStep(int a)
{
    if (a > 180 || a < -180) return a;
    const int m = std::abs(a);
    int s;
    if (m <= 15) s = 0;
    else if (m <= 30) s = 30;
    else if (m <= 45) s = 45;
    else if (m <= 75) s = 60;
    else if (m <= 105) s = 90;
    else if (m <= 120) s = 120;
    else if (m <= 135) s = 135;
    else if (m <= 165) s = 150;
    else return -180;
    return a < 0 ? -s : s;
}

// Exactly one of the two holds: the mouse lies left of the start, or above it. A fixed-angle
// line then turns the other way, so that it runs into the quadrant of the drag.
bool MirroredQuadrant(POINT start, POINT mouse) { return (mouse.x < start.x) != (mouse.y < start.y); }

} // namespace

// --- CLine ---------------------------------------------------------------------------------------

std::unique_ptr<CMoveTool> CLine::Clone() const
{
    return std::make_unique<CLine>();
}

POINT CLine::SnapAngleEnd(POINT start, POINT cur, POINT mouse, double angle)
{
    const int a = std::isfinite(angle) ? int(std::clamp(angle, -1e6, 1e6)) : 0;
    const int s = SnapStep(a);
    const double length = std::hypot(double(cur.x) - start.x, double(cur.y) - start.y);
    const double radians = double(s) * std::numbers::pi / 180.0;
    LONG vx = WholeCells(std::cos(radians) * length);
    LONG vy = WholeCells(std::sin(radians) * length);
    if (s == 90 || s == -90 || s == 135 || s == -45) ++vx;
    // The same turn as a solid fixed-angle line's: flipped up or down when the drag's quadrant is
    // mirrored, and pointing back when the drag does not go to the right.
    if (MirroredQuadrant(start, mouse)) vy = -vy;
    if (!(mouse.x > start.x)) {
        vx = -vx;
        vy = -vy;
    }
    return POINT{Shifted(start.x, vx), Shifted(start.y, vy)};
}

void CLine::DrawLine(CCellLayer& layer, POINT shift) const
{
    if (m_ptStart.x == -1 && m_ptStart.y == -1) return;
    const ToolSettings& s = m_settings;
    const POINT start = Shifted(m_ptStart, shift);
    const POINT cur = Shifted(m_ptCur, shift);
    const POINT mouse = Shifted(m_ptMouse, shift);
    const BYTE fore = GetNearestPaletteIndex(s.m_crFore);
    const int width = std::max(1, s.m_nLineWidth);

    if (s.m_nDashStyle == kDashStyleCustom && (s.m_nLineKind == kKindFree || s.m_nLineKind == kKindFixedAngle)) {
        const POINT end = s.m_nLineKind == kKindFixedAngle ? SnapAngleEnd(start, cur, mouse, s.m_dLineAngle) : cur;
        const int back = s.m_bBitmapTransparent ? -1 : int(GetNearestPaletteIndex(s.m_crBack));
        raster::DrawDashedCellLine(layer, start, end, width, fore, back, s.m_nDashOn, s.m_nDashOff);
        return;
    }

    // The end held to the line kind.
    POINT end = cur;
    switch (s.m_nLineKind) {
    case kKindHorizontal: end.y = start.y; break;
    case kKindVertical: end.x = start.x; break;
    case kKindFixedAngle: {
        const double dx = std::abs(double(cur.x) - start.x), dy = std::abs(double(cur.y) - start.y);
        const LONG length = WholeCells(std::sqrt(dx * dx + dy * dy));
        end = POINT{Shifted(start.x, cur.x > start.x ? length : -length), start.y};
        break;
    }
    default: break;
    }

    raster::Pen pen;
    pen.index = fore;
    pen.width = width;
    if (s.m_nDashStyle == kDashStyleSolid) {
        const int cap = s.m_nLineCap >= 0 && s.m_nLineCap <= 2 ? s.m_nLineCap : 0;
        pen.startCap = pen.endCap = static_cast<raster::LineCap>(cap);
    } else if (s.m_nDashStyle == kDashStyleCustom) {
        // Dashes and gaps measure the settings' cells whatever the width.
        pen.dashOn = s.m_nDashOn;
        pen.dashOff = s.m_nDashOff;
    }

    // A wide horizontal or vertical line lies below or to the right of the dragged cells.
    QPointF a(start.x, start.y), b(end.x, end.y);
    if (width > 1) {
        const int h = width / 2;
        if (start.y == end.y) {
            a.ry() += h;
            b.ry() += h;
        } else if (start.x == end.x) {
            a.rx() += h;
            b.rx() += h;
        }
    }
    if (s.m_nLineKind == kKindFixedAngle) {
        // The angle modulo 90, turned into the quadrant of the drag.
        const double e = std::isfinite(s.m_dLineAngle) ? double(int(std::clamp(s.m_dLineAngle, -1e6, 1e6)) % 90) : 0.0;
        const double turn = MirroredQuadrant(start, mouse) ? 360.0 - e : e;
        const QPointF pivot(start.x, start.y);
        a = raster::RotateAbout(a, pivot, turn);
        b = raster::RotateAbout(b, pivot, turn);
    }
    raster::DrawLine(layer, a, b, pen);
}

void CLine::DrawPreview(CCellLayer& overlay)
{
    if (!m_bShowBlock) return;
    DrawLine(overlay, POINT{-m_ptScroll.x, -m_ptScroll.y});
}

void CLine::Apply(CCellLayer& layer)
{
    DrawLine(layer, POINT{0, 0});
}

void CLine::KeepToStrip()
{
    if (m_nViewKind != kStripViewKind) return;
    m_ptCur.x = m_ptMouse.x = m_ptStart.x;
    m_settings.m_nLineWidth = 1;
    m_settings.m_nLineKind = kKindVertical;
}

void CLine::OnLButtonDown(IToolView* view, UINT, int col, int row)
{
    if (!view) return;
    view->SetMouseCapture();
    if (!IsDragInLayer(view, col, row)) return;
    m_ptCur = m_ptMouse = POINT{col, row};
    if (m_nClicks == 0) m_ptStart = POINT{col, row};
    ++m_nClicks;
}

void CLine::OnMouseMove(IToolView*, UINT, int col, int row)
{
    if (m_nClicks != 1) return;
    m_ptCur = m_ptMouse = POINT{col, row};
    KeepToStrip();
    m_bShowBlock = 1;
}

void CLine::OnLButtonUp(IToolView* view, UINT, int col, int row)
{
    if (m_nClicks > 0) {
        m_bReady = 1;
        m_ptCur = m_ptMouse = POINT{col, row};
        KeepToStrip();
        m_nClicks = 0;
    }
    if (view) view->ReleaseMouseCapture();
}

void CLine::OnRButtonUp(IToolView* view, UINT, int, int)
{
    if (m_nClicks > 0) {
        m_bReady = 1;
        m_nClicks = 0;
    }
    if (view) view->ReleaseMouseCapture();
}

// --- CCurveLine ----------------------------------------------------------------------------------

std::unique_ptr<CMoveTool> CCurveLine::Clone() const
{
    return std::make_unique<CCurveLine>();
}

int CCurveLine::Reset()
{
    CMoveTool::Reset();
    m_points.clear();
    return 1;
}

void CCurveLine::DrawCurve(CCellLayer& layer, POINT shift, bool withRubberBand) const
{
    std::vector<QPointF> points;
    points.reserve(m_points.size() + 1);
    auto add = [&](POINT p) {
        const POINT q = Shifted(p, shift);
        const QPointF f(q.x, q.y);
        // A cell clicked twice in a row adds nothing to the curve's shape.
        if (points.empty() || points.back() != f) points.push_back(f);
    };
    for (const POINT& p : m_points) add(p);
    if (points.empty()) return;
    if (withRubberBand && !m_bReady) add(m_ptCur);

    raster::Pen pen;
    pen.index = GetNearestPaletteIndex(m_settings.m_crFore);
    pen.width = std::max(1, m_settings.m_nLineWidth);
    const int cap = m_settings.m_nLineCap >= 0 && m_settings.m_nLineCap <= 2 ? m_settings.m_nLineCap : 0;
    pen.startCap = pen.endCap = static_cast<raster::LineCap>(cap);
    if (m_settings.m_bPolygon)
        raster::DrawPolyline(layer, std::span<const QPointF>(points), pen);
    else
        raster::DrawCurve(layer, std::span<const QPointF>(points), pen, 0.5);
}

void CCurveLine::DrawPreview(CCellLayer& overlay)
{
    if (!m_bShowBlock) return;
    DrawCurve(overlay, POINT{-m_ptScroll.x, -m_ptScroll.y}, true);
}

void CCurveLine::Apply(CCellLayer& layer)
{
    DrawCurve(layer, POINT{0, 0}, false);
}

void CCurveLine::OnLButtonDown(IToolView* view, UINT, int col, int row)
{
    if (!view) return;
    view->SetMouseCapture();
    if (!IsDragInLayer(view, col, row)) return;
    if (m_nClicks == 0) {
        m_points.clear();
        m_nClicks = 1;
        m_ptStart = POINT{col, row};
        m_bShowBlock = 1;
    }
    m_ptCur = POINT{col, row};
    m_points.push_back(POINT{col, row});
}

void CCurveLine::OnMouseMove(IToolView*, UINT, int col, int row)
{
    if (m_nClicks == 1) m_ptCur = POINT{col, row};
}

void CCurveLine::OnLButtonDblClk(IToolView* view, UINT, int, int)
{
    m_bReady = 1;
    if (view) view->ReleaseMouseCapture();
}
