// Small tools that drive the canvas view in its tests, and a factory that makes them by type.
#pragma once

#include "heeleditor/HeelColours.h"
#include "heeleditor/MoveTool.h"

#include <memory>
#include <vector>

namespace heelviewtest {

using namespace kelvary;

// A stroke: every cell the pointer crosses while pressed gets the tool's foreground colour;
// finished at the release. The preview shows the same cells.
class StrokeTool : public CMoveTool
{
public:
    std::unique_ptr<CMoveTool> Clone() const override { return std::make_unique<StrokeTool>(*this); }
    void OnLButtonDown(IDrawView* view, UINT flags, int col, int row) override
    {
        CMoveTool::OnLButtonDown(view, flags, col, row);
        m_nPressCount = 1;
        m_cells = {POINT{col, row}};
    }
    void OnMouseMove(IDrawView*, UINT, int col, int row) override
    {
        ++m_nMoves;
        if (m_nPressCount) m_cells.push_back(POINT{col, row});
    }
    void OnLButtonUp(IDrawView* view, UINT flags, int col, int row) override
    {
        CMoveTool::OnLButtonUp(view, flags, col, row);
        if (m_nPressCount) m_bFinished = 1;
        m_nPressCount = 0;
    }
    void Draw(CCellLayer& layer, int dx, int dy) const
    {
        for (POINT c : m_cells) layer.Set(c.x - dx, c.y - dy, HeelNearestIndex(m_crFore));
    }
    void DrawPreview(CCellLayer& visible) override
    {
        if (m_nPressCount) Draw(visible, m_nFirstCol, m_nFirstRow);
    }
    void Apply(CCellLayer& target) override { Draw(target, 0, 0); }
    bool WantsKey(const ToolKeyMessage& msg) override
    {
        m_keys.push_back(msg);
        return msg.key == VK_LEFT || msg.key == VK_RIGHT || msg.key == VK_UP || msg.key == VK_DOWN;
    }
    bool OnKey(const ToolKeyMessage&, IDrawView*) override { return true; }

    std::vector<POINT> m_cells;
    std::vector<ToolKeyMessage> m_keys;
    int m_nMoves = 0;
};

// A click: finished at the press (as the fill, row and column tools are); it paints the cell.
// The right button (rows and columns) marks the cell with colour 9.
class ClickTool : public CMoveTool
{
public:
    std::unique_ptr<CMoveTool> Clone() const override { return std::make_unique<ClickTool>(*this); }
    void OnMouseMove(IDrawView*, UINT, int, int) override {}
    void OnLButtonDown(IDrawView*, UINT, int col, int row) override { Press(col, row, HeelNearestIndex(m_crFore)); }
    void OnRButtonDown(IDrawView*, UINT, int col, int row) override { Press(col, row, 9); }
    void Press(int col, int row, BYTE value)
    {
        m_ptPress = POINT{col, row};
        m_value = value;
        m_bFinished = 1;
    }
    void Apply(CCellLayer& target) override { target.Set(m_ptPress.x, m_ptPress.y, m_value); }
    BYTE m_value = 0;
};

// A stroke whose changed mark never gets set: its commit keeps nothing.
class UnmarkedTool : public StrokeTool
{
public:
    std::unique_ptr<CMoveTool> Clone() const override { return std::make_unique<UnmarkedTool>(*this); }
    void MarkChanged(int) override {}
};

// A tool that changes nothing and is no drawing tool (as the idle and clipboard tools).
class IdleTool : public StrokeTool
{
public:
    std::unique_ptr<CMoveTool> Clone() const override { return std::make_unique<IdleTool>(*this); }
    bool IsDrawingTool() const override { return false; }
};

// The tools by type: strokes for the pen, line and rectangle, clicks for rows, columns and fill,
// an idle tool for type 0; none for the others.
inline std::unique_ptr<CMoveTool> MakeTestTool(int type)
{
    switch (type) {
    case kToolMoveMove: return std::make_unique<IdleTool>();
    case kToolEreaser:
    case kToolFreePen:
    case kToolLine:
    case kToolRectangle: return std::make_unique<StrokeTool>();
    case kToolInsertNullRow:
    case kToolInsertNullCol:
    case kToolFillFlood: return std::make_unique<ClickTool>();
    default: return nullptr;
    }
}

} // namespace heelviewtest
