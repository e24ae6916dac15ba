/*
 * Keeps the bar's two colours and turns mouse points into colour changes for the caller to
 * announce. Clicks test the buttons and cells by rectangle, then go through the setters, which
 * return an empty list when nothing changed. RebuildCells must run before a cell can be hit, as
 * the constructor leaves their rectangles empty.
 */
#include "heeleditor/ColorBarModel.h"

#include "heeleditor/HeelColours.h"

#include <utility>

namespace kelvary {

// The reset button (2, 50)-(13, 61) moved by the area's corner (3, 3) becomes (5, 53)-(16, 64).
RECT CColorBarModel::Placed(const RECT& rect)
{
    RECT r = rect;
    OffsetRect(&r, kSwatchArea.left, kSwatchArea.top);
    return r;
}

// Cells adjoin without gaps: cell 0 ends at x 135, where cell 1 starts, and cell 9 spans 399 to
// 432.
RECT CColorBarModel::CellRect(int i)
{
    return RECT{102 + 33 * i, 23, 135 + 33 * i, 56};
}

CColorBarModel::CColorBarModel(COLORREF foreground, COLORREF background)
    : m_clrForeground(foreground), m_clrBackground(background)
{
}

std::vector<ColourChange> CColorBarModel::SetForeground(COLORREF color)
{
    if (color == m_clrForeground) return {};
    m_clrForeground = color;
    return {ColourChange{ColourSlot::Foreground, color}};
}

std::vector<ColourChange> CColorBarModel::SetBackground(COLORREF color)
{
    if (color == m_clrBackground) return {};
    m_clrBackground = color;
    return {ColourChange{ColourSlot::Background, color}};
}

void CColorBarModel::RebuildCells()
{
    for (int i = 0; i < kCellCount; ++i) {
        tagColorCell& cell = m_cells[static_cast<size_t>(i)];
        cell.m_nIndex = i;
        cell.m_color = HeelColor(i);
        cell.m_strName = QString::number(i);
        cell.m_rcCell = CellRect(i);
        cell.m_rcSecond = RECT{};
        cell.m_strTip.clear();
    }
}

int CColorBarModel::CellAt(POINT point) const
{
    for (int i = 0; i < kCellCount; ++i) {
        const RECT& rc = m_cells[static_cast<size_t>(i)].m_rcCell;
        if (!IsRectEmpty(rc) && PtInRect(rc, point)) return i;
    }
    return -1;
}

std::vector<ColourChange> CColorBarModel::LeftClick(POINT point)
{
    if (PtInRect(Placed(kResetButton), point)) {
        // The list holds only the colours that really differ, so a reset may announce none, one or
        // both.
        std::vector<ColourChange> out = SetForeground(HeelColor(1));
        for (const ColourChange& c : SetBackground(HeelColor(0))) out.push_back(c);
        return out;
    }
    if (PtInRect(Placed(kSwapButton), point)) {
        // The exchange bypasses the setters, so both changes are announced even when the two
        // colours are equal.
        std::swap(m_clrForeground, m_clrBackground);
        return {ColourChange{ColourSlot::Foreground, m_clrForeground},
                ColourChange{ColourSlot::Background, m_clrBackground}};
    }
    const int hit = CellAt(point);
    if (hit < 0) return {};
    const tagColorCell& cell = m_cells[static_cast<size_t>(hit)];
    // The pick is recorded even if the cell's colour is already the foreground and no change is
    // returned.
    m_nPickedIndex = cell.m_nIndex;
    m_strPickedName = cell.m_strName;
    return SetForeground(cell.m_color);
}

std::vector<ColourChange> CColorBarModel::RightClick(POINT point)
{
    const int hit = CellAt(point);
    if (hit < 0) return {};
    return SetBackground(m_cells[static_cast<size_t>(hit)].m_color);
}

bool CColorBarModel::MouseMove(POINT point)
{
    const int hit = CellAt(point);
    // Moves within one cell, or outside all of them, end here and cause no repaint.
    if (hit == m_nHotCell) return false;
    m_nHotCell = hit;
    if (hit < 0) {
        m_rcHot = RECT{};
        m_strToolTip.clear();
    } else {
        const tagColorCell& cell = m_cells[static_cast<size_t>(hit)];
        m_rcHot = cell.m_rcCell;
        if (!cell.m_strName.isEmpty()) m_strToolTip = cell.m_strName;
    }
    return true;
}

} // namespace kelvary
