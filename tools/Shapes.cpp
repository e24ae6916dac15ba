/*
 * Turns mouse messages into shapes drawn on a cell layer. The handlers only store points and
 * flags; the drawing is done by DrawShape and DrawPolygon, which DrawPreview and Apply both call
 * with a different shift, so preview and committed cells come from the same code. A drag shape
 * runs from press to release, then sets m_bReady, and its subclass draws the resulting box in
 * DrawBox. The polygon collects a vertex at each accepted press and becomes ready on the double
 * click. A picture fill replaces both the colour fill and the outline.
 */
#include "tools/Shapes.h"
#include "tools/Coordinates.h"

#include "common/ColorTable.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace {

// Fill modes of the settings.
constexpr int kFillNone = 0;
constexpr int kFillBack = 2;
constexpr int kFillArea = 3;
constexpr int kFillTemplate = 4;

using toolcoords::Shifted;

bool IsPictureFill(int mode) { return mode == kFillArea || mode == kFillTemplate; }

// The picture of a picture fill: the area pattern (the floating block, its empty cells left out)
// or the template picture (white left out with bitmap transparency on). nullptr when the tool
// holds none.
const CCellLayer* FillPicture(const CMoveTool& tool, raster::CopyFilter& filter)
{
    // The mask pointer and the returned picture both point into the tool, so they are good only
    // while its block and pattern stay as they are.
    if (tool.m_settings.m_nFillMode == kFillArea) {
        if (!tool.m_hBlock.IsValid()) return nullptr;
        if (tool.m_hBlock.HasMask()) filter.mask = &tool.m_hBlock.m_mask;
        return &tool.m_hBlock.m_cells;
    }
    if (tool.m_hPattern.IsEmpty()) return nullptr;
    tool.SetColorKey(filter);
    return &tool.m_hPattern;
}

// The colour a colour fill uses.
BYTE FillIndex(const ToolSettings& settings)
{
    return GetNearestPaletteIndex(settings.m_nFillMode == kFillBack ? settings.m_crBack : settings.m_crFore);
}

// The box of the cells left..right × top..bottom (inclusive) as the raster engine takes it.
RECT BoxOf(const RECT& cells) { return RECT{cells.left, cells.top, cells.right + 1, cells.bottom + 1}; }

} // namespace

// --- Drag shapes ---------------------------------------------------------------------------------

void CDragShape::Corners(POINT& c1, POINT& c2) const
{
    c1 = m_ptStart;
    c2 = m_ptCur;
    // Only the copies are squared. The stored points keep the raw drag, so letting go of Shift
    // during the drag brings the free rectangle back.
    if (m_bSquare) ConstrainSquare(c1, c2);
}

void CDragShape::DrawShape(CCellLayer& layer, POINT shift) const
{
    // Tested before the shift, since a scrolled start may rightly be negative: column 5 with a
    // scroll of 8 lands at -3.
    if (m_ptStart.x < 0 || m_ptStart.y < 0) return; // never pressed
    POINT c1, c2;
    Corners(c1, c2);
    c1 = Shifted(c1, shift);
    c2 = Shifted(c2, shift);
    // The drag may run in any direction: a press at (7, 2) and a current cell of (3, 9) give
    // columns 3..7 and rows 2..9.
    const RECT cells{std::min(c1.x, c2.x), std::min(c1.y, c2.y), std::max(c1.x, c2.x), std::max(c1.y, c2.y)};
    if (!IsPictureFill(m_settings.m_nFillMode)) {
        DrawBox(layer, cells, nullptr);
        return;
    }
    raster::CopyFilter filter;
    const CCellLayer* picture = FillPicture(*this, filter);
    // Without a picture nothing is drawn; there is no fallback to a colour.
    if (!picture) return;
    // The picture's top-left cell lies on the press cell and repeats from there.
    const raster::Brush brush = raster::Brush::Tiled(*picture, Shifted(m_ptStart, shift), filter);
    DrawBox(layer, cells, &brush);
}

void CDragShape::DrawPreview(CCellLayer& overlay)
{
    if (!m_bShowBlock) return;
    // Layer cells become overlay cells by taking off the scroll: with a scroll of 10, column 12 is
    // drawn at overlay column 2.
    DrawShape(overlay, POINT{-m_ptScroll.x, -m_ptScroll.y});
}

void CDragShape::Apply(CCellLayer& layer)
{
    DrawShape(layer, POINT{0, 0});
}

void CDragShape::OnLButtonDown(IToolView* view, UINT flags, int col, int row)
{
    if (!view) return;
    // Captured before the position is tested, so even a refused press holds the mouse; OnLButtonUp
    // releases it whether or not a drag was begun.
    view->SetMouseCapture();
    if (!IsDragInLayer(view, col, row)) return;
    m_ptCur = POINT{col, row};
    if (m_nClicks == 0) {
        m_ptStart = m_ptCur;
        if (ShowsAtPress()) m_bShowBlock = 1;
    }
    m_bSquare = (flags & MK_SHIFT) ? 1 : 0;
    ++m_nClicks;
}

void CDragShape::OnMouseMove(IToolView*, UINT flags, int col, int row)
{
    if (m_nClicks != 1) return;
    m_ptCur = POINT{col, row};
    m_bSquare = (flags & MK_SHIFT) ? 1 : 0;
    m_bShowBlock = 1;
}

// The release position is not used: the shape ends at the last cell stored by a press or a move. A
// press without a move therefore commits a shape of one cell.
void CDragShape::OnLButtonUp(IToolView* view, UINT flags, int, int)
{
    if (m_nClicks > 0) {
        // The shape is committed as it stands now: square when Shift is held at the release.
        m_bSquare = (flags & MK_SHIFT) ? 1 : 0;
        m_bReady = 1;
        m_nClicks = 0;
        m_bShowBlock = 0;
    }
    if (view) view->ReleaseMouseCapture();
}

std::unique_ptr<CMoveTool> CRectangle::Clone() const { return std::make_unique<CRectangle>(); }
std::unique_ptr<CMoveTool> CEllipse::Clone() const { return std::make_unique<CEllipse>(); }
std::unique_ptr<CMoveTool> CRoundRect::Clone() const { return std::make_unique<CRoundRect>(); }
std::unique_ptr<CMoveTool> CRhomb::Clone() const { return std::make_unique<CRhomb>(); }

void CRectangle::DrawBox(CCellLayer& layer, const RECT& cells, const raster::Brush* picture) const
{
    // Cells 3..5 become the box 3..6, three cells wide, because the box's right and bottom edges
    // are exclusive; a drag within one cell still gives a 1 × 1 box.
    const RECT box = BoxOf(cells);
    if (picture) {
        raster::FillRect(layer, box, *picture);
        return;
    }
    if (m_settings.m_bFilled) raster::FillRect(layer, box, raster::Brush::Solid(FillIndex(m_settings)));
    // The stroke lies inside the box.
    if (m_settings.m_bOutline)
        raster::FrameRect(layer, box, m_settings.m_nLineWidth, raster::Brush::Solid(GetNearestPaletteIndex(m_settings.m_crFore)));
}

void CEllipse::DrawBox(CCellLayer& layer, const RECT& cells, const raster::Brush* picture) const
{
    const RECT box = BoxOf(cells);
    if (picture) {
        raster::FillEllipse(layer, box, *picture);
        return;
    }
    if (m_settings.m_bFilled) raster::FillEllipse(layer, box, raster::Brush::Solid(FillIndex(m_settings)));
    if (m_settings.m_bOutline) {
        // The stroke is centred on the ellipse: a wide pen reaches out of the box by half its width.
        const int width = std::clamp(m_settings.m_nLineWidth, 1, raster::kMaxPenWidth);
        // The box grows by (width - 1) / 2 on each side: width 5 adds 2 cells, widths 1 and 2 add
        // none. The fill above keeps the ungrown box.
        const LONG grow = (width - 1) / 2;
        const RECT outer{box.left - grow, box.top - grow, box.right + grow, box.bottom + grow};
        raster::FrameEllipse(layer, outer, width, raster::Brush::Solid(GetNearestPaletteIndex(m_settings.m_crFore)));
    }
}

void CRoundRect::DrawBox(CCellLayer& layer, const RECT& cells, const raster::Brush* picture) const
{
    const RECT box = BoxOf(cells);
    const SIZE corner{m_nCorner, m_nCorner};
    if (picture) {
        raster::FillRoundRect(layer, box, corner, *picture);
        return;
    }
    if (m_settings.m_bFilled) raster::FillRoundRect(layer, box, corner, raster::Brush::Solid(FillIndex(m_settings)));
    if (m_settings.m_bOutline)
        raster::FrameRoundRect(layer, box, corner, m_settings.m_nLineWidth,
                               raster::Brush::Solid(GetNearestPaletteIndex(m_settings.m_crFore)));
}

void CRhomb::DrawBox(CCellLayer& layer, const RECT& cells, const raster::Brush* picture) const
{
    const RECT box = BoxOf(cells);
    if (picture) {
        raster::FillRhombus(layer, box, *picture);
        return;
    }
    if (m_settings.m_bFilled) raster::FillRhombus(layer, box, raster::Brush::Solid(FillIndex(m_settings)));
    // The stroke lies inside the rhombus.
    if (m_settings.m_bOutline)
        raster::FrameRhombus(layer, box, m_settings.m_nLineWidth, raster::Brush::Solid(GetNearestPaletteIndex(m_settings.m_crFore)));
}

// --- Filled polygon ------------------------------------------------------------------------------

std::unique_ptr<CMoveTool> CFillPolygen::Clone() const { return std::make_unique<CFillPolygen>(); }

// The points go back to (-1, -1), which no accepted press is meant to store. The block, the
// pattern and the settings are left alone.
int CFillPolygen::Reset()
{
    m_ptStart = m_ptCur = m_ptSel1 = m_ptSel2 = POINT{-1, -1};
    m_nClicks = 0;
    m_bShowBlock = 0;
    m_bReady = 0;
    m_bDragging = m_bFlagA = m_bFlagB = 0;
    m_points.clear();
    return 1;
}

void CFillPolygen::DrawPolygon(CCellLayer& layer, POINT shift) const
{
    if (m_points.empty()) return;
    std::vector<POINT> points;
    points.reserve(m_points.size() + 1);
    for (const POINT& p : m_points)
        points.push_back(Shifted(p, shift));
    // Apply adds this point too, so m_ptCur is a corner of the committed polygon. When the mouse
    // has not moved since the last press, it repeats the last vertex and adds no area.
    points.push_back(Shifted(m_ptCur, shift)); // the rubber-band point
    const std::span<const POINT> outline(points);

    const int mode = m_settings.m_nFillMode;
    if (IsPictureFill(mode)) {
        raster::CopyFilter filter;
        const CCellLayer* picture = FillPicture(*this, filter);
        // The picture's tiles are laid from the layer's top-left cell.
        if (picture)
            raster::FillPolygon(layer, outline, raster::FillRule::EvenOdd, raster::Brush::Tiled(*picture, shift, filter));
        return;
    }
    if (mode != kFillNone)
        raster::FillPolygon(layer, outline, raster::FillRule::EvenOdd, raster::Brush::Solid(FillIndex(m_settings)));
    raster::Pen pen;
    pen.index = GetNearestPaletteIndex(m_settings.m_crFore);
    pen.width = 1;
    // A single press without a move gives two equal points, an outline without length; that case
    // is set by hand below.
    raster::DrawPolyline(layer, outline, pen, true);
    // A polygon of one cell is that cell.
    if (points.size() == 2 && points[0] == points[1]) layer.Set(points[0].x, points[0].y, pen.index);
}

void CFillPolygen::DrawPreview(CCellLayer& overlay)
{
    if (!m_bShowBlock) return;
    DrawPolygon(overlay, POINT{-m_ptScroll.x, -m_ptScroll.y});
}

void CFillPolygen::Apply(CCellLayer& layer)
{
    DrawPolygon(layer, POINT{0, 0});
}

void CFillPolygen::OnLButtonDown(IToolView* view, UINT, int col, int row)
{
    if (!view) return;
    view->SetMouseCapture();
    if (!IsDragInLayer(view, col, row)) return;
    // m_nClicks stays at 1 for the whole polygon instead of counting presses, so OnMouseMove keeps
    // moving the rubber-band point between them. Clearing m_points here keeps the vertices of an
    // earlier polygon out.
    if (m_nClicks == 0) {
        m_points.clear();
        m_nClicks = 1;
        m_ptStart = POINT{col, row};
        m_bShowBlock = 1;
    }
    m_ptCur = POINT{col, row};
    m_points.push_back(m_ptCur);
}

void CFillPolygen::OnMouseMove(IToolView*, UINT, int col, int row)
{
    if (m_nClicks != 1) return;
    m_ptCur = POINT{col, row};
}

void CFillPolygen::OnLButtonDblClk(IToolView*, UINT, int, int)
{
    // Only a polygon begun can finish (a double click with nothing clicked commits nothing).
    if (m_points.empty()) return;
    // The double click adds no vertex of its own and its position is not read. m_points stays
    // filled, as Apply draws from it.
    m_bReady = 1;
    m_bShowBlock = 0;
}
