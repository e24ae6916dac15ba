// A view for driving tools in tests: mouse capture, the pattern's size, a mouse cursor that the
// arrow keys move one cell, and the cursor shapes the tool asked for.
#pragma once

#include "tools/MoveTool.h"
#include "tools/ToolInput.h"

#include <vector>

namespace tooltest {

class CToolViewDouble : public IToolView
{
public:
    CToolViewDouble(int width, int height) : m_nWidth(width), m_nHeight(height) {}

    void SetMouseCapture() override { m_bCapture = m_bCanCapture; }
    void ReleaseMouseCapture() override { m_bCapture = false; }
    bool HasMouseCapture() const override { return m_bCapture; }
    int PatternWidth() const override { return m_nWidth; }
    int PatternHeight() const override { return m_nHeight; }
    POINT CursorCell() const override { return m_ptCursor; }
    void MoveCursorByArrowKey(const ToolKeyMessage& msg) override
    {
        ++m_nCursorMoves;
        switch (msg.key) {
        case VK_LEFT: --m_ptCursor.x; break;
        case VK_UP: --m_ptCursor.y; break;
        case VK_RIGHT: ++m_ptCursor.x; break;
        case VK_DOWN: ++m_ptCursor.y; break;
        default: break;
        }
    }
    void SetToolCursor(int shape) override { m_cursors.push_back(shape); }

    int m_nWidth;
    int m_nHeight;
    bool m_bCanCapture = true;
    bool m_bCapture = false;
    POINT m_ptCursor{-1, -1};
    int m_nCursorMoves = 0;
    std::vector<int> m_cursors;
};

inline ToolKeyMessage KeyDown(UINT key, UINT modifiers = 0)
{
    return ToolKeyMessage{WM_KEYDOWN, key, modifiers};
}

// A press, moves through the cells and a release, as the view sends them.
inline void Drag(CMoveTool& tool, IToolView& view, std::initializer_list<POINT> cells, bool right = false)
{
    auto it = cells.begin();
    if (it == cells.end()) return;
    tool.m_settings.m_nButton = right ? 2 : 1;
    if (right)
        tool.OnRButtonDown(&view, MK_RBUTTON, it->x, it->y);
    else
        tool.OnLButtonDown(&view, MK_LBUTTON, it->x, it->y);
    POINT last = *it;
    for (++it; it != cells.end(); ++it) {
        tool.RouteMouseMove(&view, right ? MK_RBUTTON : MK_LBUTTON, it->x, it->y);
        last = *it;
    }
    if (right)
        tool.OnRButtonUp(&view, 0, last.x, last.y);
    else
        tool.OnLButtonUp(&view, 0, last.x, last.y);
}

} // namespace tooltest
