/*
 * Implements two tools that leave the picture alone and report themselves as non-drawing; the
 * first merely tracks presses and pointer position.
 */
#include "heeleditor/IdleTools.h"

namespace kelvary {

// Copies just the type; the press count and points start afresh.
std::unique_ptr<CMoveTool> CMoveMove::Clone() const
{
    auto tool = std::make_unique<CMoveMove>();
    tool->m_nType = m_nType;
    return tool;
}

void CMoveMove::OnMouseMove(IDrawView*, UINT, int col, int row)
{
    if (m_nPressCount > 0) m_ptCur = POINT{col, row};
}

void CMoveMove::OnLButtonDown(IDrawView*, UINT, int col, int row)
{
    ++m_nPressCount;
    m_ptPress = POINT{col, row};
}

// Zeroing, not decrementing, lets one release end tracking after several presses.
void CMoveMove::OnLButtonUp(IDrawView*, UINT, int, int) { m_nPressCount = 0; }

bool CMoveMove::IsDrawingTool() const { return false; }

std::unique_ptr<CMoveTool> CDesign::Clone() const
{
    auto tool = std::make_unique<CDesign>();
    tool->m_nType = m_nType;
    tool->m_bFinished = m_bFinished;
    return tool;
}

void CDesign::OnMouseMove(IDrawView*, UINT, int, int) {}
void CDesign::OnLButtonDown(IDrawView*, UINT, int, int) {}
void CDesign::OnLButtonUp(IDrawView*, UINT, int, int) {}
bool CDesign::IsDrawingTool() const { return false; }

} // namespace kelvary
