// The pan tool: a drag with it scrolls the view (the view does the scrolling from the anchor), a
// click sends the clicked course to the pattern-loop dialog. It never draws.
#pragma once

#include "tools/MoveTool.h"

class CMoveMove : public CMoveTool
{
public:
    CMoveMove() = default;

    // A new pan tool; nothing of this one's state goes over.
    std::unique_ptr<CMoveTool> Clone() const override;
    // Follows the mouse while a button is down.
    void OnMouseMove(IToolView* view, UINT flags, int col, int row) override;
    // Starts a pan at the cell; the mouse capture is not taken.
    void OnLButtonDown(IToolView* view, UINT flags, int col, int row) override;
    // Ends the pan.
    void OnLButtonUp(IToolView* view, UINT flags, int col, int row) override;
    // Panning acts on the view, not on the canvas.
    bool IsCanvasTool() const override { return false; }

    POINT m_ptAnchor{0, 0}; // mouse position plus scroll position in pixels where the pan started (the view's)
};
