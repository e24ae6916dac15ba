// The pen and the eraser: freehand strokes through the cells the mouse passes over, and painting
// cell by cell from the keyboard.
#pragma once

#include "tools/MoveTool.h"

#include <vector>

// The keyboard drawing mode of the pen and the eraser: Enter switches it on (painting the cell
// under the cursor) and off again, a press with the pen switches it off. Tools are made anew after
// every commit, so the mode lives outside them.
extern bool g_bKeyboardDraw;

// The pen: draws its stroke in the foreground colour (the background colour with the right
// button), the settings' width, round ends. Every stroke and every cell painted from the keyboard
// is one undo step.
class CFreePen : public CMoveTool
{
public:
    CFreePen() = default;

    // A new, empty pen.
    std::unique_ptr<CMoveTool> Clone() const override;
    // The stroke while it is drawn, shifted onto the visible cells.
    void DrawPreview(CCellLayer& overlay) override;
    // The finished stroke, as stored; only cells of layer are written.
    void Apply(CCellLayer& layer) override;
    // Adds the cell to the stroke in progress.
    void OnMouseMove(IToolView* view, UINT flags, int col, int row) override;
    // Starts a stroke at the cell: within the pattern or one cell beyond its right or bottom edge.
    void OnLButtonDown(IToolView* view, UINT flags, int col, int row) override;
    // Ends the stroke: the tool is ready to be committed.
    void OnLButtonUp(IToolView* view, UINT flags, int col, int row) override;
    // The right button draws as the left one does (the view sets the button in the settings).
    void OnRButtonDown(IToolView* view, UINT flags, int col, int row) override;
    void OnRButtonUp(IToolView* view, UINT flags, int col, int row) override;
    // Enter and the arrow keys, pressed without Ctrl.
    bool WantsKey(const ToolKeyMessage& msg) override;
    // Keyboard drawing. A painted cell leaves the tool ready (m_bReady): the view commits it after
    // this returns. Non-zero when the key was used.
    int OnKey(const ToolKeyMessage& msg, IToolView* view) override;

    std::vector<POINT> m_points; // the stroke's cells in the order the mouse gave them, repeats kept

protected:
    // The eraser keeps the keyboard mode and the ready flag at a press, keeps its press count at
    // the release, leaves the mouse cursor where it is on an arrow key, and erases with square
    // ends in the background colour.
    virtual bool IsEraser() const { return false; }

private:
    // The stroke with every point moved by shift.
    void DrawStroke(CCellLayer& layer, POINT shift) const;
};

// The eraser: the pen's stroke in the background colour with square ends, whatever the button.
class CEreaser : public CFreePen
{
public:
    CEreaser() = default;

    // A new, empty eraser.
    std::unique_ptr<CMoveTool> Clone() const override;

protected:
    bool IsEraser() const override { return true; }
};
