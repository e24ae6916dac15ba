/*
 * Computes where the parts of the machine selection dialog go and how a drag moves it, with plain
 * numbers and no window. The box from ComputeMachineDlgLayout is what the button and radio
 * placement and the drag test work on, so the layout has to come first. Only MachineDlgMove keeps
 * state between calls: the running drag and the offset of the pressed point.
 */
#include "machines/MachineDlgLayout.h"

#include <algorithm>

MachineDlgLayout ComputeMachineDlgLayout(int width, int height, int buttonHeight)
{
    MachineDlgLayout layout;
    const int h4 = height / 4;
    // Bottom of the contact panel, on which the caption, both lines and the box depend. With
    // height 400 and buttonHeight 30 it is 360 * 7 / 10 - 7 = 245, so the caption spans 246 to 261
    // and the box 262 to 360.
    const int l = (height - buttonHeight - 10) * 7 / 10 - 7;
    layout.header = MakeRect(0, 0, width, h4);
    layout.contact = MakeRect(10, h4 + 1, width - 10, l);
    layout.caption = MakeRect(10, l + 1, width - 10, l + 16);
    layout.box = MakeRect(10, l + 17, width - 10, height - buttonHeight - 10);
    layout.upperLineY = l + 8;
    layout.lowerLineY = l + 9;
    return layout;
}

MachineDlgButtons PlaceMachineDlgButtons(const RECT& box, SIZE button)
{
    MachineDlgButtons buttons;
    buttons.ok.x = box.right - 6 - button.cx;
    buttons.ok.y = box.bottom + 5;
    buttons.exit.x = buttons.ok.x - 15 - button.cx;
    buttons.exit.y = buttons.ok.y;
    return buttons;
}

std::vector<POINT> PlaceMachineDlgRadios(const RECT& box, int buttonTop, int count, SIZE radio)
{
    std::vector<POINT> points;
    const int n = std::clamp(count, 0, kMachineDlgRadioCount);
    if (n == 0) return points;
    const int left = box.left + 15;
    const int right = box.right - 15;
    const int top = box.top;
    // A buttonTop above the box would make the height negative; this way the rows collapse onto
    // the box's top edge.
    const int bottom = std::max(top, buttonTop);
    const int columnWidth = (right - left) / 3;
    const int height = bottom - top;
    for (int i = 0; i < n; ++i) {
        const int column = i % 3;
        const int row = i / 3;
        const int centreX = left + columnWidth * column + columnWidth / 2;
        const int centreY = n <= 3 ? top + height / 2 : top + height * (row + 1) / 3;
        POINT p;
        p.x = centreX - radio.cx / 2;
        p.y = centreY - radio.cy / 2;
        points.push_back(p);
    }
    return points;
}

int PreselectMachine(BOOL preselect, int storedIndex, int machineCount)
{
    if (!preselect) return -1;
    // An empty list gives 0 here as well; RadioForMachine then turns that into -1.
    if (storedIndex < 0 || storedIndex >= machineCount) return 0;
    return storedIndex;
}

int RadioForMachine(int machineIndex, int machineCount)
{
    if (machineIndex < 0 || machineIndex >= std::min(machineCount, kMachineDlgRadioCount)) return -1;
    return machineIndex;
}

BOOL IsMachineDlgDragPoint(const MachineDlgLayout& layout, POINT point)
{
    const RECT& b = layout.box;
    const bool inside = point.x >= b.left && point.x < b.right && point.y >= b.top && point.y < b.bottom;
    return inside ? FALSE : TRUE;
}

BOOL MachineDlgMove::Press(bool left, bool dragPoint, POINT global, POINT windowPos)
{
    if (!left) return FALSE;
    // A left press off the drag points also clears a move that is still marked as running.
    m_active = dragPoint;
    if (m_active) {
        m_offset.x = global.x - windowPos.x;
        m_offset.y = global.y - windowPos.y;
    }
    return m_active ? TRUE : FALSE;
}

std::optional<POINT> MachineDlgMove::Move(POINT global, bool leftHeld)
{
    if (!m_active) return std::nullopt;
    if (!leftHeld) {
        m_active = false;
        return std::nullopt;
    }
    POINT to;
    to.x = global.x - m_offset.x;
    to.y = global.y - m_offset.y;
    return to;
}

BOOL MachineDlgMove::Release(bool left)
{
    if (!left || !m_active) return FALSE;
    m_active = false;
    return TRUE;
}
