// The heel editor's freehand tools: the pen draws a stroke that follows the pointer in the
// foreground colour (the view hands it the colours swapped for the right button), the eraser draws
// such a stroke in colour-table entry 0. The pen can also be driven from the keyboard: a tap of Ctrl
// starts a stroke at the pointer, the arrow keys move the pointer, a second tap ends the stroke.
#pragma once

#include "heeleditor/MoveTool.h"

#include <vector>

namespace kelvary {

// The gesture and the drawing both freehand tools share.
class CStrokeTool : public CMoveTool
{
public:
    void DrawPreview(CCellLayer& visible) override;
    void Apply(CCellLayer& target) override;
    void OnMouseMove(IDrawView* view, UINT flags, int col, int row) override;
    // Starts a stroke at a cell of the canvas when none is in progress (no mouse capture).
    void OnLButtonDown(IDrawView* view, UINT flags, int col, int row) override;
    void OnLButtonUp(IDrawView* view, UINT flags, int col, int row) override;

    // The cells the pointer visited, in order (cells outside the canvas too).
    std::vector<POINT> m_stroke;

protected:
    // The colour the stroke is drawn in.
    virtual COLORREF StrokeColour() const = 0;
    // Whether the last point's cell is set as well, so that a click without a move draws one cell.
    virtual bool MarksLastCell() const = 0;
    // Draws the stroke with every point moved by (dx, dy); cells outside the layer are cut off.
    void DrawStroke(CCellLayer& layer, qint64 dx, qint64 dy) const;
};

class CFreePen : public CStrokeTool
{
public:
    std::unique_ptr<CMoveTool> Clone() const override;
    void OnLButtonDown(IDrawView* view, UINT flags, int col, int row) override;
    // Arrow key-downs, and the release of a Ctrl key tapped alone. Every other key message is only
    // noted: a key pressed while Ctrl is down makes Ctrl a modifier (Ctrl+Z, Ctrl+C ...), so its
    // release starts or ends nothing; auto-repeated Ctrl key-downs are ignored.
    bool WantsKey(const ToolKeyMessage& msg) override;
    // Arrows: handled (the view moves the pointer, and the move extends a stroke in progress).
    // Ctrl tapped: starts a stroke at the pointer's cell, or ends the one in progress through the
    // view's left-button release.
    bool OnKey(const ToolKeyMessage& msg, IDrawView* view) override;

    // A stroke started from the keyboard is in progress.
    int m_bKeyboardStroke = 0;
    // Ctrl is down and no other key or button was pressed since.
    bool m_bCtrlTapPending = false;

protected:
    COLORREF StrokeColour() const override { return m_crFore; }
    bool MarksLastCell() const override { return true; }
};

class CEreaser : public CStrokeTool
{
public:
    std::unique_ptr<CMoveTool> Clone() const override;
    void OnMouseMove(IDrawView* view, UINT flags, int col, int row) override;

protected:
    COLORREF StrokeColour() const override { return m_crEraser; }
    bool MarksLastCell() const override { return false; }
};

} // namespace kelvary
