/*
 * Counts left presses to tell a drag from plain movement: moves update the current cell only
 * between a press and its release.
 */
#include "tools/MoveMove.h"

std::unique_ptr<CMoveTool> CMoveMove::Clone() const
{
    return std::make_unique<CMoveMove>();
}

void CMoveMove::OnMouseMove(IToolView*, UINT, int col, int row)
{
    if (m_nClicks > 0) m_ptCur = POINT{col, row};
}

void CMoveMove::OnLButtonDown(IToolView*, UINT, int col, int row)
{
    ++m_nClicks;
    m_ptStart = POINT{col, row};
}

void CMoveMove::OnLButtonUp(IToolView*, UINT, int, int)
{
    m_nClicks = 0;
}
