/*
 * Places a ready-made block into a layer, carrying it from one press to the next instead of
 * dragging it to a release. The block lies at the selection rectangle plus m_ptCur minus
 * m_ptStart, and the preview and Apply both draw it there through DrawSyncBlock. m_nClicks is 1
 * during a carry, m_bShowBlock turns the preview on, and m_bReady marks the block for placing.
 * Arrow keys move the rectangle itself, not the carry offset.
 */
#include "tools/Sync.h"
#include "tools/Coordinates.h"

#include <algorithm>

namespace {

using toolcoords::Shifted;

} // namespace

std::unique_ptr<CMoveTool> CSync::Clone() const
{
    auto copy = std::make_unique<CSync>();
    copy->m_nToolType = m_nToolType;
    // The drag points are part of the block's place: a copy with the corners alone would lose the
    // distance it was carried.
    copy->m_ptStart = m_ptStart;
    copy->m_ptCur = m_ptCur;
    copy->m_ptSel1 = m_ptSel1;
    copy->m_ptSel2 = m_ptSel2;
    copy->m_settings = m_settings;
    copy->m_bReady = m_bReady;
    copy->m_nClicks = m_nClicks;
    copy->m_bShowBlock = m_bShowBlock;
    copy->m_nLayerWidth = m_nLayerWidth;
    copy->m_nLayerHeight = m_nLayerHeight;
    copy->SetFloatingBitmap(m_hBlock);
    return copy;
}

int CSync::Reset()
{
    m_ptStart = m_ptCur = POINT{-1, -1};
    ClearSelection();
    m_hBlock = CFloatingBlock();
    m_bCaptured = 0;
    m_bReady = 0;
    m_bShowBlock = 0;
    m_nClicks = 0;
    return 1;
}

bool CSync::RectContains(int col, int row) const
{
    // The corners are sorted because they may be in either order. The carry offset is not added,
    // so this tests the rectangle as set.
    return IsPointInRect(col, row, std::min(m_ptSel1.x, m_ptSel2.x), std::min(m_ptSel1.y, m_ptSel2.y),
                         std::max(m_ptSel1.x, m_ptSel2.x), std::max(m_ptSel1.y, m_ptSel2.y));
}

void CSync::DrawSyncBlock(CCellLayer& layer, POINT shift)
{
    if (!m_hBlock.IsValid()) return;
    // A rectangle starting at column 10, picked up at 12 and carried to 20, gives dx 8 and lands
    // at 18; in a preview scrolled by 5 it is drawn at 13.
    const qint64 dx = qint64(m_ptCur.x) - m_ptStart.x + shift.x, dy = qint64(m_ptCur.y) - m_ptStart.y + shift.y;
    const POINT at{Shifted(std::min(m_ptSel1.x, m_ptSel2.x), dx), Shifted(std::min(m_ptSel1.y, m_ptSel2.y), dy)};
    raster::CopyFilter filter = BuildTransparentRemap();
    SetColorKey(filter);
    raster::CopyBlock(layer, at, m_hBlock.m_cells, filter);
}

void CSync::DrawPreview(CCellLayer& overlay)
{
    if (m_bShowBlock) DrawSyncBlock(overlay, POINT{-m_ptScroll.x, -m_ptScroll.y});
}

void CSync::Apply(CCellLayer& layer)
{
    DrawSyncBlock(layer, POINT{0, 0});
}

void CSync::OnMouseMove(IToolView*, UINT, int col, int row)
{
    if (m_nClicks != 1) return;
    if (!m_bShowBlock) m_ptSel2 = POINT{col, row};
    m_ptCur = POINT{col, row};
}

void CSync::OnLButtonDown(IToolView* view, UINT, int col, int row)
{
    if (view) view->SetMouseCapture();
    if (m_nClicks != 0) {
        // The press that ends a carry drops the block and applies it.
        m_ptCur = POINT{col, row};
        m_nClicks = 0;
        SetSelRect(std::min(m_ptSel1.x, m_ptSel2.x), std::min(m_ptSel1.y, m_ptSel2.y),
                   std::max(m_ptSel1.x, m_ptSel2.x), std::max(m_ptSel1.y, m_ptSel2.y));
        if (m_bShowBlock) {
            // The points are kept, since Apply still needs their difference to find where the
            // block was dropped.
            m_bReady = 1;
            m_bShowBlock = 0;
            if (view) view->ReleaseMouseCapture();
        } else {
            m_ptSel2 = POINT{col, row};
        }
        return;
    }
    if (!RectContains(col, row)) {
        m_bReady = 1;
        m_bShowBlock = 0;
    } else {
        m_bShowBlock = 1;
        m_bReady = 0;
        m_nClicks = 1;
    }
    // Both points start on the press, so the offset is zero: a press outside applies the block
    // exactly on its rectangle, and a carry starts without a jump.
    m_ptStart = m_ptCur = POINT{col, row};
}

void CSync::OnLButtonDblClk(IToolView*, UINT, int col, int row)
{
    if (RectContains(col, row)) {
        m_bShowBlock = 0;
        m_bReady = 1;
    } else {
        Reset();
    }
}

void CSync::OnRButtonDown(IToolView*, UINT, int, int)
{
    Reset();
}

bool CSync::WantsKey(const ToolKeyMessage& msg)
{
    if (msg.message != WM_KEYDOWN) return false;
    return msg.key == VK_CANCEL || msg.key == VK_RETURN || msg.key == VK_ESCAPE || (msg.key >= VK_LEFT && msg.key <= VK_DOWN);
}

int CSync::OnKey(const ToolKeyMessage& msg, IToolView*)
{
    if (msg.message != WM_KEYDOWN) return 0;
    // The step is collected first and then added to both corners, so the rectangle keeps its size.
    POINT d{0, 0};
    switch (msg.key) {
    case VK_RETURN:
        m_bReady = HasFloatingBitmap() ? 1 : 0;
        return m_bReady;
    case VK_LEFT: d.x = -1; break;
    case VK_RIGHT: d.x = 1; break;
    case VK_UP: d.y = -1; break;
    case VK_DOWN: d.y = 1; break;
    default: return 0;
    }
    // Corners that are not set stay unset.
    if (HasSelection())
        for (POINT* p : {&m_ptSel1, &m_ptSel2})
            *p = POINT{Shifted(p->x, d.x), Shifted(p->y, d.y)};
    // An arrow counts as handled even when there is no rectangle to move.
    return 1;
}
