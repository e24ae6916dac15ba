/*
 * Turns a press, a drag and a release into a line or a rectangle on a layer of palette cells. The
 * mouse handlers store the press cell, the current cell and the Shift state; drawing happens later
 * through DrawShape, which serves both the preview and the final change. The preview needs
 * m_bMoved and shifts both points by the first visible cell, while Apply needs m_bFinished from
 * the release and works in picture cells.
 */
#include "heeleditor/LineRect.h"

#include "heeleditor/HeelColours.h"
#include "tools/Raster.h"

#include <algorithm>
#include <cstdlib>

namespace kelvary {

namespace {

raster::LineCap CapOf(int capStyle)
{
    switch (capStyle) {
    case 1: return raster::LineCap::Square;
    case 2: return raster::LineCap::Round;
    default: return raster::LineCap::Flat;
    }
}

int PenWidthOf(const SettingsBlock& settings) { return std::max(1, int(settings.penWidth)); }

} // namespace

void CShapeTool::DrawPreview(CCellLayer& visible)
{
    if (!m_bMoved) return;
    const POINT shift{m_nFirstCol, m_nFirstRow};
    DrawShape(visible, POINT{m_ptPress.x - shift.x, m_ptPress.y - shift.y},
              POINT{m_ptCur.x - shift.x, m_ptCur.y - shift.y});
}

void CShapeTool::Apply(CCellLayer& target)
{
    // Only a finished gesture has both of its points.
    if (!m_bFinished) return;
    DrawShape(target, m_ptPress, m_ptCur);
}

// --- Line ---------------------------------------------------------------------------------------

std::unique_ptr<CMoveTool> CLine::Clone() const
{
    // A fresh tool comes back, not a copy: gesture, colours and settings start at their defaults.
    return std::make_unique<CLine>();
}

void CLine::OnLButtonDown(IDrawView*, UINT flags, int col, int row)
{
    if (!InsideCanvas(col, row)) return;
    NoteFlags(flags);
    if (m_nPressCount == 0) {
        m_nPressCount = 1;
        m_ptPress = POINT{col, row};
    } else {
        // A second press before the release takes the count to 2, and OnMouseMove then ignores the
        // pointer until the release fixes the end.
        ++m_nPressCount;
        m_ptCur = POINT{col, row};
    }
}

void CLine::OnMouseMove(IDrawView*, UINT flags, int col, int row)
{
    if (m_nPressCount != 1) return;
    NoteFlags(flags);
    m_ptCur = POINT{col, row};
    m_bMoved = 1;
}

void CLine::OnLButtonUp(IDrawView*, UINT flags, int col, int row)
{
    if (m_nPressCount <= 0) return;
    NoteFlags(flags);
    m_ptCur = POINT{col, row};
    m_bFinished = 1;
    m_nPressCount = 0;
}

void CLine::DrawShape(CCellLayer& layer, POINT press, POINT current) const
{
    const POINT end = m_bShift ? SnapAngle(press, current) : current;
    raster::Pen pen;
    pen.index = HeelNearestIndex(m_crFore);
    pen.width = PenWidthOf(m_settings);
    pen.startCap = pen.endCap = CapOf(m_settings.capStyle);
    raster::DrawLine(layer, press, end, pen);
}

// --- Rectangle ----------------------------------------------------------------------------------

std::unique_ptr<CMoveTool> CRectangle::Clone() const
{
    return std::make_unique<CRectangle>();
}

void CRectangle::OnLButtonDown(IDrawView*, UINT flags, int col, int row)
{
    if (!InsideCanvas(col, row)) return;
    NoteFlags(flags);
    // Set here because the release handler ignores its cell: a click without a move leaves both
    // points equal and gives a box of one cell.
    m_ptCur = POINT{col, row};
    if (m_nPressCount == 0) m_ptPress = POINT{col, row};
    ++m_nPressCount;
}

void CRectangle::OnMouseMove(IDrawView*, UINT flags, int col, int row)
{
    NoteFlags(flags);
    m_ptCur = POINT{col, row};
    m_rcGesture = RECT{std::min(m_ptPress.x, m_ptCur.x), std::min(m_ptPress.y, m_ptCur.y),
                       std::max(m_ptPress.x, m_ptCur.x) + 1, std::max(m_ptPress.y, m_ptCur.y) + 1};
    if (m_nPressCount == 1) m_bMoved = 1;
}

void CRectangle::OnLButtonUp(IDrawView*, UINT flags, int, int)
{
    if (m_nPressCount <= 0) return;
    NoteFlags(flags);
    m_bFinished = 1;
    m_nPressCount = 0;
}

// In centre mode the press is the middle: press (10, 10) and current (13, 12) mirror to (7, 8),
// giving {7, 8, 14, 13}. With Shift the longer side is cut to the shorter: press (2, 3) and
// current (9, 7) give {2, 3, 7, 8}, five cells each way.
RECT CRectangle::CellBox(POINT press, POINT current) const
{
    // 64 bits, so that the mirrored corner and the differences cannot overflow LONG.
    qint64 x1 = press.x, y1 = press.y, x2 = current.x, y2 = current.y;
    if (m_settings.centreMode) {
        x1 = 2 * qint64(press.x) - current.x;
        y1 = 2 * qint64(press.y) - current.y;
    }
    if (m_bShift) {
        const qint64 w = std::llabs(x2 - x1), h = std::llabs(y2 - y1);
        if (h < w)
            x2 = x2 >= x1 ? x1 + h : x1 - h;
        else
            y2 = y2 >= y1 ? y1 + w : y1 - w;
    }
    const qint64 left = std::min(x1, x2), top = std::min(y1, y2);
    const qint64 w = std::llabs(x2 - x1), h = std::llabs(y2 - y1);
    // The bound of 2^30 leaves room in LONG for the pen offsets added by DrawShape.
    auto c = [](qint64 v) { return LONG(std::clamp(v, -(qint64(1) << 30), qint64(1) << 30)); };
    // The outline at (left, top) with extent w x h covers columns left..left + w, rows top..top + h.
    return RECT{c(left), c(top), c(left + w + 1), c(top + h + 1)};
}

void CRectangle::DrawShape(CCellLayer& layer, POINT press, POINT current) const
{
    const int mode = m_settings.rectangleFillMode;
    if (mode > 2) return;
    const RECT box = CellBox(press, current);
    const BYTE fore = HeelNearestIndex(m_crFore);
    // Mode 1 is a plain fill, mode 2 a fill in the back colour with the outline drawn over it, and
    // mode 0 the outline alone.
    if (mode == 1 || mode == 2) {
        raster::FillRect(layer, box, raster::Brush::Solid(mode == 1 ? fore : HeelNearestIndex(m_crBack)));
        if (mode == 1) return;
    }
    // The pen is centred on the outline through the corner cells (an even width has its extra cell
    // on the upper or left side, as a wide line), with square corners.
    const int width = PenWidthOf(m_settings);
    // Width 4 gives out 2 and in 1, so a box {5, 5, 9, 9} gets the outer frame {3, 3, 10, 10};
    // width 1 leaves the box as it is.
    const LONG out = width / 2, in = (width - 1) / 2;
    const RECT outer{box.left - out, box.top - out, box.right + in, box.bottom + in};
    raster::FrameRect(layer, outer, width, raster::Brush::Solid(fore));
}

} // namespace kelvary
