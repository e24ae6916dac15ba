#include "tools/Border.h"

#include "common/ColorTable.h"

#include <algorithm>
#include <vector>

namespace {

struct Cell
{
    int x;
    int y;
};

} // namespace

std::unique_ptr<CMoveTool> CBorder::Clone() const
{
    auto copy = std::make_unique<CBorder>();
    copy->m_nToolType = m_nToolType;
    copy->m_ptStart = m_ptStart;
    copy->m_nLayerWidth = m_nLayerWidth;
    copy->m_nLayerHeight = m_nLayerHeight;
    copy->m_settings = m_settings;
    copy->m_bReady = m_bReady;
    return copy;
}

void CBorder::Apply(CCellLayer& layer)
{
    DrawBorder(layer);
}

void CBorder::OnMouseMove(IToolView*, UINT, int, int) {}

void CBorder::OnLButtonDown(IToolView* view, UINT, int col, int row)
{
    if (!view) return;
    view->SetMouseCapture();
    if (!view->HasMouseCapture() || col < 0 || row < 0 || col >= view->PatternWidth() || row >= view->PatternHeight())
        return;
    m_ptStart = m_ptCur = POINT{col, row};
    ++m_nClicks;
    m_bReady = 1;
}

void CBorder::DrawBorder(CCellLayer& layer) const
{
    if (layer.IsEmpty() || !layer.Contains(m_ptStart.x, m_ptStart.y)) return;
    const int w = layer.Width(), h = layer.Height();
    CCellLayer work = layer;
    const BYTE v = work.Value(m_ptStart.x, m_ptStart.y);
    const int found = GetPaletteIndex(m_settings.m_crFore);
    const BYTE c = found < 0 ? BYTE(255) : BYTE(found);

    // 1 for the cells of the area.
    std::vector<BYTE> area(std::size_t(w) * std::size_t(h), 0);
    const auto inArea = [&](int x, int y) { return area[std::size_t(y) * std::size_t(w) + std::size_t(x)] != 0; };
    // Whether a cell of the layer has another value than the area (cells beyond the layer do not).
    const auto differs = [&](int x, int y) { return work.Contains(x, y) && work.Row(y)[x] != v; };

    // Scan-line walk that only marks. The pending seeds grow as the area needs (a comb-shaped
    // area leaves many stretches waiting at once).
    std::vector<Cell> seeds{Cell{m_ptStart.x, m_ptStart.y}};
    std::vector<Cell> border;
    while (!seeds.empty()) {
        const Cell seed = seeds.back();
        seeds.pop_back();
        const int y = seed.y;
        const BYTE* row = work.Row(y);
        BYTE* marks = &area[std::size_t(y) * std::size_t(w)];
        int right = seed.x;
        while (right < w && row[right] == v && !marks[right])
            marks[right++] = 1;
        int left = seed.x - 1;
        while (left >= 0 && row[left] == v && !marks[left])
            marks[left--] = 1;
        ++left;
        --right;
        if (right < left) continue;

        border.push_back(Cell{right, y});
        if (left != right) border.push_back(Cell{left, y});
        const bool edgeRow = y == 0 || y == h - 1;
        for (int x = left; x < right; ++x)
            if (edgeRow || differs(x - 1, y - 1) || differs(x, y - 1) || differs(x + 1, y - 1) || differs(x - 1, y + 1) ||
                differs(x, y + 1) || differs(x + 1, y + 1))
                border.push_back(Cell{x, y});

        // One seed for each stretch of unmarked cells of the area's value next to the run: the
        // row below, then the row above.
        for (const int ny : {y + 1, y - 1}) {
            if (ny < 0 || ny >= h) continue;
            const BYTE* next = work.Row(ny);
            const BYTE* nextMarks = &area[std::size_t(ny) * std::size_t(w)];
            for (int x = left; x <= right;) {
                if (next[x] != v || nextMarks[x]) {
                    ++x;
                    continue;
                }
                while (x + 1 <= right && next[x + 1] == v && !nextMarks[x + 1])
                    ++x;
                seeds.push_back(Cell{x, ny});
                ++x;
            }
        }
    }

    // Painting: neighbours outside the area take the colour; cells painted earlier keep their new
    // value for the tests of later ones.
    static constexpr Cell kNeighbours[] = {{1, 0}, {-1, 0}, {0, -1}, {0, 1}, {1, -1}, {-1, -1}, {1, 1}, {-1, 1}};
    for (const Cell& b : border) {
        if (b.x > 0 && b.x < w - 1 && b.y > 0 && b.y < h - 1) {
            for (const Cell& d : kNeighbours) {
                const int nx = b.x + d.x, ny = b.y + d.y;
                BYTE& cell = work.Row(ny)[nx];
                if (cell != v && !inArea(nx, ny)) cell = c;
            }
        } else if (b.x == w - 1 && b.x > 0 && !inArea(b.x - 1, b.y)) {
            work.Row(b.y)[b.x - 1] = c;
        }
    }

    if (!HasSelection()) {
        layer = std::move(work);
        return;
    }
    // Only the cells of the selection change.
    const int x1 = std::max(std::min(m_ptSel1.x, m_ptSel2.x), 0), x2 = std::min(std::max(m_ptSel1.x, m_ptSel2.x), w - 1);
    const int y1 = std::max(std::min(m_ptSel1.y, m_ptSel2.y), 0), y2 = std::min(std::max(m_ptSel1.y, m_ptSel2.y), h - 1);
    if (x1 > x2) return;
    for (int y = y1; y <= y2; ++y)
        std::copy(work.Row(y) + x1, work.Row(y) + x2 + 1, layer.Row(y) + x1);
}
