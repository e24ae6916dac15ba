/*
 * Fills the rectangle between a press cell and the mouse with a small two-colour tile. The first
 * press inside the layer builds the tile from the current settings, moves shift m_ptCur, and the
 * release sets m_bReady. DrawPreview and Apply both go through FillStroke and differ in the shift
 * and in the m_bShowBlock test, so the preview and the result share one pattern.
 */
#include "tools/Rubber.h"
#include "tools/Coordinates.h"

#include "common/ColorTable.h"

#include <algorithm>

namespace {

// The cell index of a colour of the settings: its table entry, or 0 for a colour outside it.
BYTE IndexOf(COLORREF colour) { return static_cast<BYTE>(std::max(0, GetPaletteIndex(colour))); }

using toolcoords::Shifted;

} // namespace

std::unique_ptr<CMoveTool> CRubber::Clone() const
{
    return std::make_unique<CRubber>();
}

// With on 2 and off 1, column 0 reads fore, fore, back and column 1 reads back, fore, fore.
CCellLayer CRubber::BuildMeshBitmap(int on, int off, BYTE fore, BYTE back)
{
    const int n = on + off;
    // Each count is tested by itself because -1 and 3 would still add up to a positive size. The
    // empty tile makes FillStroke draw nothing.
    if (on < 0 || off < 0 || n <= 0) return {};
    CCellLayer tile(2, n, back);
    for (int y = 0; y < n; ++y) {
        tile.Set(0, y, y < on ? fore : back);
        tile.Set(1, y, y < off ? back : fore);
    }
    return tile;
}

CCellLayer CRubber::BuildStripeBitmap(int on, int off, BYTE fore, BYTE back)
{
    const int n = on + off;
    if (on < 0 || off < 0 || n <= 0) return {};
    CCellLayer tile(n, 1, back);
    for (int x = 0; x < on; ++x) tile.Set(x, 0, fore);
    return tile;
}

CCellLayer CRubber::BuildMosaicBitmap(int on, int off, BYTE fore, BYTE back)
{
    const int n = on + off;
    if (on < 0 || off < 0 || n <= 0) return {};
    CCellLayer tile(n, n, fore);
    // Cells outside the tile are left out by Set.
    for (int x = 0; x < on; ++x)
        for (int y = 0; y < on; ++y) {
            tile.Set(x, y, fore);
            tile.Set(x + off, y + on, fore);
        }
    // Back goes in second and wins where the blocks overlap, which happens when off exceeds on.
    // With on 2 and off 1 the rows are fore fore back, fore fore fore, back fore fore.
    for (int x = 0; x < off; ++x)
        for (int y = 0; y < off; ++y) {
            tile.Set(x, y + on, back);
            tile.Set(x + on, y, back);
        }
    return tile;
}

void CRubber::FillStroke(CCellLayer& layer, POINT shift) const
{
    if (m_hStroke.IsEmpty()) return;
    const POINT start{Shifted(m_ptStart.x, shift.x), Shifted(m_ptStart.y, shift.y)};
    const POINT cur{Shifted(m_ptCur.x, shift.x), Shifted(m_ptCur.y, shift.y)};
    // A drag may run in any direction: from column 5 to column 3 the box spans 3 to 6, the added
    // one taking in the press column.
    const RECT box{std::min(start.x, cur.x), std::min(start.y, cur.y), std::max(start.x, cur.x) + 1,
                   std::max(start.y, cur.y) + 1};
    // The tile is anchored at the press cell, not at the box's corner, so the pattern stands still
    // while the rectangle grows left or up.
    raster::FillRect(layer, box, raster::Brush::Tiled(m_hStroke, start));
}

void CRubber::DrawPreview(CCellLayer& overlay)
{
    if (!m_bShowBlock) return;
    FillStroke(overlay, POINT{-m_ptScroll.x, -m_ptScroll.y});
}

void CRubber::Apply(CCellLayer& layer)
{
    FillStroke(layer, POINT{0, 0});
}

void CRubber::OnLButtonDown(IToolView* view, UINT, int col, int row)
{
    if (!view) return;
    view->SetMouseCapture();
    if (!IsDragInLayer(view, col, row)) return;
    m_ptCur = POINT{col, row};
    if (m_nClicks == 0) {
        m_ptStart = POINT{col, row};
        const ToolSettings& s = m_settings;
        const BYTE fore = IndexOf(s.m_crFore), back = IndexOf(s.m_crBack);
        switch (s.m_nRubberShape) {
        case 0: m_hStroke = BuildMeshBitmap(s.m_nRubberOn, s.m_nRubberOff, fore, back); break;
        case 2: m_hStroke = BuildMosaicBitmap(s.m_nRubberOn, s.m_nRubberOff, fore, back); break;
        default: m_hStroke = BuildStripeBitmap(s.m_nRubberOn, s.m_nRubberOff, fore, back); break;
        }
        m_bShowBlock = 1;
    }
    ++m_nClicks;
}

void CRubber::OnMouseMove(IToolView*, UINT, int col, int row)
{
    if (m_nClicks != 1) return;
    m_ptCur = POINT{col, row};
    m_bShowBlock = 1;
}

void CRubber::OnLButtonUp(IToolView* view, UINT, int, int)
{
    if (view) view->ReleaseMouseCapture();
    // A press outside the layer was not counted, so its release only gives the capture back.
    if (m_nClicks > 0) {
        m_bReady = 1;
        m_nClicks = 0;
    }
}
