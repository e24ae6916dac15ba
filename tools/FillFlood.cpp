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

// The picture's rows repeated across the tiled width, so that a run is one copy; kept only up to
// a bound (a large picture is copied from its own rows piece by piece instead).
class TiledRows
{
public:
    static constexpr qint64 kMaxBytes = qint64(8) << 20;

    TiledRows(const CCellLayer& picture, int tileWidth) : m_picture(picture), m_tileWidth(tileWidth)
    {
        if (picture.Width() >= 64 || qint64(tileWidth) * picture.Height() > kMaxBytes) return;
        m_rows.resize(std::size_t(tileWidth) * std::size_t(picture.Height()));
        for (int y = 0; y < picture.Height(); ++y) {
            const BYTE* src = picture.Row(y);
            BYTE* dst = m_rows.data() + std::size_t(y) * std::size_t(tileWidth);
            for (int x = 0, p = 0; x < tileWidth; ++x) {
                dst[x] = src[p];
                if (++p == picture.Width()) p = 0;
            }
        }
    }

    // Cells x1..x2 of row y take the tiled picture (cells beyond the tiled width keep their value).
    void Paint(BYTE* row, int y, int x1, int x2) const
    {
        x2 = std::min(x2, m_tileWidth - 1);
        if (x2 < x1) return;
        const int pw = m_picture.Width();
        const int py = y % m_picture.Height();
        if (!m_rows.empty()) {
            std::memcpy(row + x1, m_rows.data() + std::size_t(py) * std::size_t(m_tileWidth) + x1, std::size_t(x2 - x1 + 1));
            return;
        }
        const BYTE* picture = m_picture.Row(py);
        for (int x = x1, p = x1 % pw; x <= x2;) {
            const int n = std::min(pw - p, x2 - x + 1);
            std::memcpy(row + x, picture + p, std::size_t(n));
            x += n;
            p = 0;
        }
    }

private:
    const CCellLayer& m_picture;
    int m_tileWidth;
    std::vector<BYTE> m_rows;
};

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

namespace {

// The seed fill itself. With Marks, visited marks keep the cells whose picture value equals the
// seed's from being taken again; a picture without the seed's value needs none (every taken cell
// then differs from the seed's value).
template <bool Marks>
void SeedFill(CCellLayer& layer, POINT seed, BYTE c, const TiledRows& tiles, int tileHeight)
{
    const int w = layer.Width(), h = layer.Height();
    VisitedMarks visited(Marks ? w : 0, Marks ? h : 0);
    const auto free = [&](const BYTE* row, const std::uint64_t* marks, int x) {
        if constexpr (Marks)
            return row[x] == c && !VisitedMarks::Test(marks, x);
        else
            return row[x] == c;
    };
    const auto marksOf = [&](int y) -> std::uint64_t* {
        if constexpr (Marks)
            return visited.Row(y);
        else
            return nullptr;
    };

    // Last in, first out; each pending seed is the last cell of a stretch still to take.
    std::vector<POINT> seeds{seed};
    while (!seeds.empty()) {
        const POINT s = seeds.back();
        seeds.pop_back();
        BYTE* row = layer.Row(s.y);
        std::uint64_t* marks = marksOf(s.y);
        if (!free(row, marks, s.x)) continue;

        int right = s.x;
        while (right + 1 < w && free(row, marks, right + 1)) ++right;
        int left = s.x;
        while (left > 0 && free(row, marks, left - 1)) --left;
        if constexpr (Marks) VisitedMarks::Mark(marks, left, right);
        if (s.y < tileHeight) tiles.Paint(row, s.y, left, right);

        // One seed for each stretch of untaken cells of the seed's value next to the run: the
        // row below, then the row above; a stretch may reach past the run's end.
        for (const int ny : {s.y + 1, s.y - 1}) {
            if (ny < 0 || ny >= h) continue;
            const BYTE* next = layer.Row(ny);
            const std::uint64_t* nextMarks = marksOf(ny);
            for (int x = left; x <= right; ++x) {
                if (!free(next, nextMarks, x)) continue;
                while (x + 1 < w && free(next, nextMarks, x + 1)) ++x;
                seeds.push_back(POINT{x, ny});
            }
        }
    }
}

} // namespace

void CFillFlood::ScanLineFill(CCellLayer& layer, POINT seed, const CCellLayer& picture, int tileWidth, int tileHeight)
{
    if (!layer.Contains(seed.x, seed.y) || picture.IsEmpty()) return;
    const BYTE c = layer.Row(seed.y)[seed.x];
    const TiledRows tiles(picture, std::max(0, tileWidth));
    bool pictureHasSeedValue = false;
    for (int y = 0; y < picture.Height() && !pictureHasSeedValue; ++y)
        pictureHasSeedValue = std::memchr(picture.Row(y), c, std::size_t(picture.Width())) != nullptr;
    // Cells beyond the tiled part keep the seed's value when taken: they need the marks too.
    if (pictureHasSeedValue || tileWidth < layer.Width() || tileHeight < layer.Height()) {
        SeedFill<true>(layer, seed, c, tiles, tileHeight);
        return;
    }
    // Every taken cell then leaves the seed's value: the row sweep of the plain fill takes the
    // area, with one picture row repeated across the layer's width per picture row.
    const int w = layer.Width(), ph = picture.Height();
    std::vector<BYTE> repeated;
    std::vector<const BYTE*> rows(std::size_t(ph), nullptr);
    if (picture.Width() >= w) {
        for (int y = 0; y < ph; ++y) rows[std::size_t(y)] = picture.Row(y);
    } else if (qint64(w) * ph <= TiledRows::kMaxBytes) {
        repeated.resize(std::size_t(w) * std::size_t(ph));
        for (int y = 0; y < ph; ++y) {
            BYTE* dst = repeated.data() + std::size_t(y) * std::size_t(w);
            tiles.Paint(dst, y, 0, w - 1);
            rows[std::size_t(y)] = dst;
        }
    } else {
        SeedFill<false>(layer, seed, c, tiles, tileHeight);
        return;
    }
    FloodFillRowsWithTiles(layer.Bits(), w, layer.Height(), layer.Stride(), seed.x, seed.y,
                           std::span<const BYTE* const>(rows.data(), rows.size()));
}
