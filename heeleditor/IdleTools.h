// The two tools that change nothing: the tool box's "no operation" entry, which only follows the
// mouse, and the design tool, which reacts to nothing. Neither ever finishes, so neither is
// committed; after a commit of another tool the view never recreates them on its own.
#pragma once

#include "heeleditor/MoveTool.h"

namespace kelvary {

// Counts presses and follows the pointer while a button is held.
class CMoveMove : public CMoveTool
{
public:
    std::unique_ptr<CMoveTool> Clone() const override;
    void OnMouseMove(IDrawView* view, UINT flags, int col, int row) override;
    void OnLButtonDown(IDrawView* view, UINT flags, int col, int row) override;
    void OnLButtonUp(IDrawView* view, UINT flags, int col, int row) override;
    bool IsDrawingTool() const override;
};

// Takes no mouse or key input.
class CDesign : public CMoveTool
{
public:
    std::unique_ptr<CMoveTool> Clone() const override;
    void OnMouseMove(IDrawView* view, UINT flags, int col, int row) override;
    void OnLButtonDown(IDrawView* view, UINT flags, int col, int row) override;
    void OnLButtonUp(IDrawView* view, UINT flags, int col, int row) override;
    bool IsDrawingTool() const override;
};

} // namespace kelvary
