#include "heeleditor/FreePen.h"

#include "heeleditor/HeelColours.h"
#include "tools/Raster.h"

#include <algorithm>

namespace kelvary {

namespace {

// A coordinate moved by a shift, kept far inside the int range (the raster engine draws nothing
// that far out).
LONG Shifted(LONG v, qint64 shift)
{
    constexpr qint64 lim = qint64(1) << 30;
    return LONG(std::clamp<qint64>(qint64(v) + shift, -lim, lim));
}

bool IsArrow(UINT key) { return key >= VK_LEFT && key <= VK_DOWN; }

} // namespace

void CStrokeTool::DrawStroke(CCellLayer& layer, qint64 dx, qint64 dy) const
{
    if (m_stroke.empty()) return;
    raster::Pen pen;
    pen.index = HeelNearestIndex(StrokeColour());
    pen.width = std::max(1, int(m_settings.penWidth));
    // A solid pen wider than one cell has round ends and joins.
    pen.startCap = pen.endCap = raster::LineCap::Round;

    // A point repeated in a row adds a line of no length, which draws nothing.
    std::vector<POINT> points;
    points.reserve(m_stroke.size());
    for (const POINT& p : m_stroke) {
        const POINT q{Shifted(p.x, dx), Shifted(p.y, dy)};
        if (points.empty() || points.back().x != q.x || points.back().y != q.y) points.push_back(q);
    }
    if (points.size() > 1) raster::DrawPolyline(layer, std::span<const POINT>(points), pen);
    if (MarksLastCell()) layer.Set(points.back().x, points.back().y, pen.index);
}

void CStrokeTool::DrawPreview(CCellLayer& visible)
{
    if (!m_bMoved) return;
    DrawStroke(visible, -qint64(m_nFirstCol), -qint64(m_nFirstRow));
}

void CStrokeTool::Apply(CCellLayer& target)
{
    DrawStroke(target, 0, 0);
    if (m_settings.strokeBoundingBox && m_bFinished && !m_stroke.empty()) {
        for (const POINT& p : m_stroke) {
            m_ptPress.x = std::min(m_ptPress.x, p.x);
            m_ptPress.y = std::min(m_ptPress.y, p.y);
            m_ptCur.x = std::max(m_ptCur.x, p.x);
            m_ptCur.y = std::max(m_ptCur.y, p.y);
        }
    }
}

void CStrokeTool::OnMouseMove(IDrawView*, UINT, int col, int row)
{
    if (m_nPressCount != 1) return;
    m_ptCur = POINT{col, row};
    m_bMoved = 1;
    m_stroke.push_back(POINT{col, row});
}

void CStrokeTool::OnLButtonDown(IDrawView*, UINT, int col, int row)
{
    if (col < 0 || row < 0 || col >= m_nWidth || row >= m_nHeight || m_nPressCount != 0) return;
    m_ptPress = m_ptCur = POINT{col, row};
    m_stroke.assign(1, POINT{col, row});
    m_nPressCount = 1;
}

void CStrokeTool::OnLButtonUp(IDrawView*, UINT, int, int)
{
    if (m_nPressCount > 0) m_bFinished = 1;
}

std::unique_ptr<CMoveTool> CFreePen::Clone() const
{
    auto pen = std::make_unique<CFreePen>();
    pen->m_nType = m_nType;
    pen->m_ptPress = m_ptPress;
    pen->m_ptCur = m_ptCur;
    pen->m_ptSelA = m_ptSelA;
    pen->m_ptSelB = m_ptSelB;
    pen->m_settings = m_settings;
    pen->m_bFinished = m_bFinished;
    pen->m_nPressCount = m_nPressCount;
    pen->m_bMoved = m_bMoved;
    pen->m_crFore = m_crFore;
    pen->m_nWidth = m_nWidth;
    pen->m_nHeight = m_nHeight;
    pen->m_stroke = m_stroke;
    pen->m_bKeyboardStroke = m_bKeyboardStroke;
    return pen;
}

void CFreePen::OnLButtonDown(IDrawView* view, UINT flags, int col, int row)
{
    // Ctrl held for a click is no tap of Ctrl.
    if (flags & MK_CONTROL) m_bCtrlTapPending = false;
    CStrokeTool::OnLButtonDown(view, flags, col, row);
}

bool CFreePen::WantsKey(const ToolKeyMessage& msg)
{
    if (msg.message == WM_KEYDOWN) {
        if (msg.key == VK_CONTROL) {
            if (!msg.autoRepeat) m_bCtrlTapPending = true;
            return false;
        }
        // Any other key pressed while Ctrl is down makes Ctrl its modifier.
        m_bCtrlTapPending = false;
        return IsArrow(msg.key);
    }
    return msg.message == WM_KEYUP && msg.key == VK_CONTROL && m_bCtrlTapPending;
}

bool CFreePen::OnKey(const ToolKeyMessage& msg, IDrawView* view)
{
    if (msg.message == WM_KEYDOWN && IsArrow(msg.key)) return true;
    if (msg.message != WM_KEYUP || msg.key != VK_CONTROL || !m_bCtrlTapPending) return false;
    m_bCtrlTapPending = false;
    const POINT cell = view ? view->CursorCell() : POINT{-1, -1};
    if (!m_bKeyboardStroke) {
        // A stroke starts at the pointer without a button; a pointer off the canvas starts none.
        const int before = m_nPressCount;
        OnLButtonDown(view, 0, cell.x, cell.y);
        if (before == 0 && m_nPressCount == 1) m_bKeyboardStroke = 1;
    } else if (view) {
        view->SendLButtonUp(cell);
    }
    return true;
}

std::unique_ptr<CMoveTool> CEreaser::Clone() const
{
    return std::make_unique<CEreaser>();
}

void CEreaser::OnMouseMove(IDrawView* view, UINT flags, int col, int row)
{
    m_ptCur = POINT{col, row};
    m_rcGesture = RECT{std::min(m_ptPress.x, m_ptCur.x), std::min(m_ptPress.y, m_ptCur.y),
                       std::max(m_ptPress.x, m_ptCur.x) + 1, std::max(m_ptPress.y, m_ptCur.y) + 1};
    CStrokeTool::OnMouseMove(view, flags, col, row);
}

} // namespace kelvary
