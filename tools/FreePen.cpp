#include "tools/FreePen.h"
#include "tools/Coordinates.h"

#include "common/ColorTable.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

bool g_bKeyboardDraw = false;

namespace {

using toolcoords::kStripViewKind;

using toolcoords::Shifted;

bool IsArrow(UINT key) { return key >= VK_LEFT && key <= VK_DOWN; }

} // namespace

std::unique_ptr<CMoveTool> CFreePen::Clone() const
{
    return std::make_unique<CFreePen>();
}

std::unique_ptr<CMoveTool> CEreaser::Clone() const
{
    return std::make_unique<CEreaser>();
}

void CFreePen::DrawStroke(CCellLayer& layer, POINT shift) const
{
    if (m_points.empty()) return;
    raster::Pen pen;
    if (IsEraser()) {
        pen.index = GetNearestPaletteIndex(m_settings.m_crBack);
        pen.startCap = pen.endCap = raster::LineCap::Square;
    } else {
        pen.index = GetNearestPaletteIndex(m_settings.m_nButton == 2 ? m_settings.m_crBack : m_settings.m_crFore);
        pen.startCap = pen.endCap = raster::LineCap::Round;
    }
    pen.width = m_settings.m_nLineWidth;

    // A repeated cell adds a line of no length, which draws nothing.
    std::vector<POINT> points;
    points.reserve(m_points.size());
    for (const POINT& p : m_points) {
        const POINT q{Shifted(p.x, shift.x), Shifted(p.y, shift.y)};
        if (points.empty() || points.back() != q) points.push_back(q);
    }
    // One cell alone is that cell, whatever the width.
    if (points.size() > 1) raster::DrawPolyline(layer, std::span<const POINT>(points), pen);
    layer.Set(points.back().x, points.back().y, pen.index);
}

void CFreePen::DrawPreview(CCellLayer& overlay)
{
    if (!m_bShowBlock) return;
    DrawStroke(overlay, POINT{-m_ptScroll.x, -m_ptScroll.y});
}

void CFreePen::Apply(CCellLayer& layer)
{
    DrawStroke(layer, POINT{0, 0});
}

void CFreePen::OnLButtonDown(IToolView* view, UINT, int col, int row)
{
    if (!view) return;
    view->SetMouseCapture();
    // One cell beyond the right or bottom edge still starts a stroke; what falls outside the
    // layer is not drawn.
    if (!IsDragInLayer(view, col, row) || m_nClicks != 0) return;
    m_ptStart = POINT{col, row};
    if (!IsEraser()) g_bKeyboardDraw = false;
    m_points.clear();
    m_points.push_back(POINT{col, row});
    ++m_nClicks;
    if (!IsEraser()) m_bReady = 0;
    m_bShowBlock = 1;
}

void CFreePen::OnMouseMove(IToolView*, UINT, int col, int row)
{
    if (m_nClicks != 1) return;
    if (m_nViewKind == kStripViewKind) {
        col = m_ptStart.x;
        m_settings.m_nLineWidth = 1;
    }
    m_points.push_back(POINT{col, row});
}

void CFreePen::OnLButtonUp(IToolView* view, UINT, int, int)
{
    if (m_nClicks > 0) {
        m_bShowBlock = 0;
        m_bReady = 1;
        if (!IsEraser()) m_nClicks = 0;
    }
    if (view) view->ReleaseMouseCapture();
}

void CFreePen::OnRButtonDown(IToolView* view, UINT flags, int col, int row)
{
    OnLButtonDown(view, flags, col, row);
}

void CFreePen::OnRButtonUp(IToolView* view, UINT flags, int col, int row)
{
    OnLButtonUp(view, flags, col, row);
}

bool CFreePen::WantsKey(const ToolKeyMessage& msg)
{
    // Keys held with Ctrl belong to the commands (Ctrl+Z, Ctrl+C, ...), the Ctrl key itself to none.
    if (msg.message != WM_KEYDOWN || (msg.modifiers & MK_CONTROL)) return false;
    return msg.key == VK_RETURN || IsArrow(msg.key);
}

int CFreePen::OnKey(const ToolKeyMessage& msg, IToolView* view)
{
    if (!WantsKey(msg)) return 0;
    const POINT cursor = view ? view->CursorCell() : POINT{-1, -1};
    qint64 col = cursor.x, row = cursor.y;
    if (msg.key == VK_RETURN) {
        const bool wasOn = g_bKeyboardDraw;
        g_bKeyboardDraw = !wasOn;
        if (wasOn) return 1;
    } else {
        // The pen's cursor goes along to the cell it paints; the eraser's stays.
        if (!IsEraser() && view) view->MoveCursorByArrowKey(msg);
        if (!g_bKeyboardDraw) return 1;
        m_nClicks = 0;
        switch (msg.key) {
        case VK_LEFT: --col; break;
        case VK_UP: --row; break;
        case VK_RIGHT: ++col; break;
        default: ++row; break;
        }
    }
    // Only cells of the pattern are painted from the keyboard.
    if (!view || col < 0 || row < 0 || col >= view->PatternWidth() || row >= view->PatternHeight()) return 1;
    m_points.assign(1, POINT{LONG(col), LONG(row)});
    m_bReady = 1;
    m_settings.m_nButton = 1;
    return 1;
}
