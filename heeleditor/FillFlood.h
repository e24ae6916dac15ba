// The heel editor's fill tool: a click fills with the foreground colour, by one of three rules
// from the settings: the connected region of the clicked colour, every cell of the clicked colour
// in an area, or the whole area. The area is the selection when the click lies in it, else the
// canvas without the selection. A line type turns the area fills into dashes. The press finishes
// the gesture, so every click is one undo entry.
#pragma once

#include "heeleditor/MoveTool.h"

namespace kelvary {

class CFillFlood : public CMoveTool
{
public:
    std::unique_ptr<CMoveTool> Clone() const override;
    // Finishes at once, unless filling on index 0 is off and the clicked cell of the view's
    // picture holds 0.
    void OnLButtonDown(IDrawView* view, UINT flags, int col, int row) override;
    void OnMouseMove(IDrawView* view, UINT flags, int col, int row) override;
    void OnLButtonUp(IDrawView* view, UINT flags, int col, int row) override;
    void Apply(CCellLayer& target) override;

    // The colour-table index of the clicked cell as the last Apply found it; -1 before.
    int m_nSeedIndex = -1;

private:
    // Fills the area (right and bottom exclusive) with the foreground colour or its dashes.
    void FillArea(CCellLayer& target, const RECT& area) const;
};

} // namespace kelvary
