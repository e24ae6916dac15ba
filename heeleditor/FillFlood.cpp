#include "heeleditor/FillFlood.h"

#include "heeleditor/HeelColours.h"
#include "tools/FloodFill.h"

#include <algorithm>
#include <span>

namespace kelvary {

std::unique_ptr<CMoveTool> CFillFlood::Clone() const
{
    return std::make_unique<CFillFlood>();
}

void CFillFlood::OnLButtonDown(IDrawView*, UINT, int col, int row)
{
    if (col < 0 || row < 0 || col >= m_nWidth || row >= m_nHeight) return;
    ++m_nPressCount;
    m_ptPress = m_ptCur = POINT{col, row};
    if (!m_settings.fillOnIndex0 && m_pTarget && m_pTarget->Get(col, row) == 0) return;
    m_bFinished = 1;
}

void CFillFlood::OnMouseMove(IDrawView*, UINT, int, int) {}
void CFillFlood::OnLButtonUp(IDrawView*, UINT, int, int) {}

void CFillFlood::Apply(CCellLayer& target)
{
    const int cell = target.Get(m_ptCur.x, m_ptCur.y);
    if (cell < 0) return;
    m_nSeedIndex = HeelColorIndex(HeelColor(cell));
    if (!m_settings.fillOnIndex0 && m_nSeedIndex == 0) return;
    const COLORREF fore = HeelColor(HeelNearestIndex(m_crFore));

    if (m_settings.fillByColour && m_settings.connectedFill) {
        // The 4-connected region of the seed index, in place on the picture's rows.
        FloodFillEngine engine;
        const CColorTable& table = HeelColorTable();
        FloodFillCells(engine, target.Bits(), target.Width(), target.Height(), target.Stride(),
                       std::span<const COLORREF>(table.begin(), table.end()), m_ptCur.x, m_ptCur.y, fore);
        return;
    }

    const RECT canvas = target.Bounds();
    const RECT sel = HasSelection() ? SelectionRect() : RECT{};
    const bool hasSel = HasSelection();
    const bool inSel = hasSel && m_ptCur.x >= sel.left && m_ptCur.x < sel.right && m_ptCur.y >= sel.top &&
                       m_ptCur.y < sel.bottom;
    const RECT area = inSel ? sel : canvas;
    // The cells before the fill, only where some of them are put back below.
    CCellLayer kept;
    if (m_settings.fillByColour || (hasSel && !inSel)) kept = target;
    FillArea(target, area);

    auto restore = [&](const RECT& r, bool onlyOthers) {
        const LONG left = std::max<LONG>(r.left, 0), right = std::min<LONG>(r.right, target.Width());
        const LONG top = std::max<LONG>(r.top, 0), bottom = std::min<LONG>(r.bottom, target.Height());
        for (LONG y = top; y < bottom; ++y) {
            BYTE* row = target.Row(y);
            const BYTE* old = kept.Row(y);
            for (LONG x = left; x < right; ++x)
                if (!onlyOthers || old[x] != m_nSeedIndex) row[x] = old[x];
        }
    };
    // The replacing rule: only cells of the seed index take the fill.
    if (m_settings.fillByColour) restore(area, true);
    // A click outside the selection fills everything but the selection.
    if (hasSel && !inSel) restore(sel, false);
}

void CFillFlood::FillArea(CCellLayer& target, const RECT& area) const
{
    const LONG left = std::max<LONG>(area.left, 0), right = std::min<LONG>(area.right, target.Width());
    const LONG top = std::max<LONG>(area.top, 0), bottom = std::min<LONG>(area.bottom, target.Height());
    const BYTE fore = HeelNearestIndex(m_crFore);
    // One period of the dashes, from the area's left column: dash cells take the foreground, gap
    // cells black, or keep their value when the gaps are see-through.
    const std::vector<COLORREF> period =
        m_settings.lineType > 0 ? DashBitmap(m_settings, m_crFore) : std::vector<COLORREF>{};
    const size_t dash = period.empty() ? 0 : size_t(m_settings.lineType);
    const BYTE gap = HeelNearestIndex(RGB(0, 0, 0));
    for (LONG y = top; y < bottom; ++y) {
        BYTE* row = target.Row(y);
        for (LONG x = left; x < right; ++x) {
            if (period.empty()) {
                row[x] = fore;
                continue;
            }
            const size_t i = size_t(x - area.left) % period.size();
            if (i < dash)
                row[x] = fore;
            else if (!m_settings.gapsSeeThrough)
                row[x] = gap;
        }
    }
}

} // namespace kelvary
