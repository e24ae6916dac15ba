#include "tools/FillFlood.h"

#include "common/ColorTable.h"
#include "tools/FloodFill.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

namespace {

// One bit per cell of a row: the cells the picture fill has taken.
class VisitedMarks
{
public:
    VisitedMarks(int width, int height)
        : m_words(std::size_t(width + 63) / 64), m_bits(m_words * std::size_t(height), 0)
    {
    }
    std::uint64_t* Row(int y) { return m_bits.data() + std::size_t(y) * m_words; }
    static bool Test(const std::uint64_t* row, int x) { return (row[x >> 6] >> (x & 63)) & 1; }
    // Marks the cells x1..x2 (inclusive).
    static void Mark(std::uint64_t* row, int x1, int x2)
    {
        const int w1 = x1 >> 6, w2 = x2 >> 6;
        const std::uint64_t first = ~std::uint64_t{0} << (x1 & 63);
        const std::uint64_t last = ~std::uint64_t{0} >> (63 - (x2 & 63));
        if (w1 == w2) {
            row[w1] |= first & last;
            return;
        }
        row[w1] |= first;
        for (int w = w1 + 1; w < w2; ++w) row[w] = ~std::uint64_t{0};
        row[w2] |= last;
    }

private:
    std::size_t m_words;
    std::vector<std::uint64_t> m_bits;
};

// Cells x1..x2 of row take the tiled picture row (cells beyond tileWidth keep their value).
void PaintTiled(BYTE* row, int x1, int x2, const BYTE* picture, int pictureWidth, int tileWidth)
{
    x2 = std::min(x2, tileWidth - 1);
    if (x2 < x1) return;
    int p = x1 % pictureWidth;
    if (pictureWidth >= 16) {
        for (int x = x1; x <= x2;) {
            const int n = std::min(pictureWidth - p, x2 - x + 1);
            std::memcpy(row + x, picture + p, std::size_t(n));
            x += n;
            p = 0;
        }
        return;
    }
    for (int x = x1; x <= x2; ++x) {
        row[x] = picture[p];
        if (++p == pictureWidth) p = 0;
    }
}

} // namespace

std::unique_ptr<CMoveTool> CFillFlood::Clone() const
{
    auto copy = std::make_unique<CFillFlood>();
    copy->m_nToolType = m_nToolType;
    copy->m_ptStart = m_ptStart;
    copy->m_nLayerWidth = m_nLayerWidth;
    copy->m_nLayerHeight = m_nLayerHeight;
    copy->m_settings = m_settings;
    copy->m_hPicture = m_hPicture;
    copy->m_hPattern = m_hPattern;
    copy->m_bReady = m_bReady;
    return copy;
}

void CFillFlood::Apply(CCellLayer& layer)
{
    DoFill(layer);
}

void CFillFlood::OnMouseMove(IToolView*, UINT, int, int) {}

void CFillFlood::OnLButtonDown(IToolView* view, UINT, int col, int row)
{
    if (!view) return;
    view->SetMouseCapture();
    if (!IsDragInLayer(view, col, row)) return;
    ++m_nClicks;
    m_ptStart = POINT{col, row};
    m_bReady = 1;
}

void CFillFlood::OnLButtonUp(IToolView* view, UINT, int, int)
{
    if (view) view->ReleaseMouseCapture();
    m_bReady = 0;
}

void CFillFlood::DoFill(CCellLayer& layer) const
{
    // A seed one cell beyond the last column or row (the press accepts it) finds no cell.
    if (!layer.Contains(m_ptStart.x, m_ptStart.y)) return;
    switch (m_settings.m_nFillSource) {
    case 1:
        FillWithPicture(layer, m_hPicture);
        break;
    case 2:
        FillWithPicture(layer, m_hPattern);
        break;
    default:
        FillWithColour(layer);
        break;
    }
}

void CFillFlood::FillWithColour(CCellLayer& layer) const
{
    if (layer.IsEmpty()) return;
    FloodFillEngine engine;
    FloodFillCells(engine, layer.Bits(), layer.Width(), layer.Height(), layer.Stride(),
                   std::span<const COLORREF>(ColorTable.begin(), ColorTable.end()), m_ptStart.x, m_ptStart.y,
                   m_settings.m_crFore);
}

void CFillFlood::FillWithPicture(CCellLayer& layer, const CCellLayer& picture) const
{
    const int tileWidth = m_nLayerWidth > 0 ? std::min(m_nLayerWidth, layer.Width()) : layer.Width();
    const int tileHeight = m_nLayerHeight > 0 ? std::min(m_nLayerHeight, layer.Height()) : layer.Height();
    ScanLineFill(layer, m_ptStart, picture, tileWidth, tileHeight);
}

void CFillFlood::ScanLineFill(CCellLayer& layer, POINT seed, const CCellLayer& picture, int tileWidth, int tileHeight)
{
    if (!layer.Contains(seed.x, seed.y) || picture.IsEmpty()) return;
    const int w = layer.Width(), h = layer.Height();
    const int pw = picture.Width(), ph = picture.Height();
    const BYTE c = layer.Row(seed.y)[seed.x];
    VisitedMarks visited(w, h);

    // Last in, first out; each pending seed is the last cell of a stretch still to take.
    std::vector<POINT> seeds{seed};
    while (!seeds.empty()) {
        const POINT s = seeds.back();
        seeds.pop_back();
        BYTE* row = layer.Row(s.y);
        std::uint64_t* marks = visited.Row(s.y);
        if (row[s.x] != c || VisitedMarks::Test(marks, s.x)) continue;

        int right = s.x;
        while (right + 1 < w && row[right + 1] == c && !VisitedMarks::Test(marks, right + 1)) ++right;
        int left = s.x;
        while (left > 0 && row[left - 1] == c && !VisitedMarks::Test(marks, left - 1)) --left;
        VisitedMarks::Mark(marks, left, right);
        if (s.y < tileHeight) PaintTiled(row, left, right, picture.Row(s.y % ph), pw, tileWidth);

        // One seed for each stretch of untaken cells of the seed's value next to the run: the
        // row below, then the row above; a stretch may reach past the run's end.
        for (const int ny : {s.y + 1, s.y - 1}) {
            if (ny < 0 || ny >= h) continue;
            const BYTE* next = layer.Row(ny);
            const std::uint64_t* nextMarks = visited.Row(ny);
            for (int x = left; x <= right; ++x) {
                if (next[x] != c || VisitedMarks::Test(nextMarks, x)) continue;
                while (x + 1 < w && next[x + 1] == c && !VisitedMarks::Test(nextMarks, x + 1)) ++x;
                seeds.push_back(POINT{x, ny});
            }
        }
    }
}
