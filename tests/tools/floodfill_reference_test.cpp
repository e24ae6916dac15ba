// The plain 8-bit fill (the row sweep) against a breadth-first reference and against the general
// segment sweep, on random layers and combs of every width class (within one word, across word
// boundaries, with wide empty stretches between the runs of a row).
#include "tools/DibData.h"
#include "tools/FloodFill.h"

#include <deque>
#include <gtest/gtest.h>
#include <limits>
#include <random>
#include <vector>

namespace {

std::vector<COLORREF> Greys()
{
    std::vector<COLORREF> p;
    for (int i = 0; i < 256; ++i) p.push_back(RGB(i, i, i));
    return p;
}

struct Layer
{
    int width = 0;
    int height = 0;
    std::vector<BYTE> cells;

    BYTE& At(int x, int y) { return cells[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)]; }
};

// Breadth-first over the 4 neighbours, one cell at a time.
Layer ReferenceFill(Layer layer, int sx, int sy, BYTE fill)
{
    const BYTE seed = layer.At(sx, sy);
    if (seed == fill) return layer;
    std::deque<std::pair<int, int>> queue{{sx, sy}};
    layer.At(sx, sy) = fill;
    while (!queue.empty()) {
        const auto [x, y] = queue.front();
        queue.pop_front();
        const int nx[] = {x - 1, x + 1, x, x}, ny[] = {y, y, y - 1, y + 1};
        for (int k = 0; k < 4; ++k) {
            if (nx[k] < 0 || nx[k] >= layer.width || ny[k] < 0 || ny[k] >= layer.height) continue;
            BYTE& c = layer.At(nx[k], ny[k]);
            if (c != seed) continue;
            c = fill;
            queue.emplace_back(nx[k], ny[k]);
        }
    }
    return layer;
}

// The engine on a copy; a record limit below the maximum selects the general segment sweep.
Layer EngineFill(Layer layer, int sx, int sy, BYTE fill, bool general, int* result)
{
    FloodFillEngine e;
    if (general) e.m_nRecordLimit = std::numeric_limits<std::size_t>::max() - 1;
    *result = FloodFillCells(e, layer.cells.data(), layer.width, layer.height, layer.width, Greys(), sx, sy,
                             RGB(fill, fill, fill));
    return layer;
}

void ExpectAllAgree(const Layer& layer, int sx, int sy, BYTE fill)
{
    const Layer expect = ReferenceFill(layer, sx, sy, fill);
    const int expectResult = layer.cells[static_cast<std::size_t>(sy * layer.width + sx)] == fill ? FLOODFILL_NOTHING
                                                                                                    : FLOODFILL_DONE;
    for (bool general : {false, true}) {
        SCOPED_TRACE(general ? "segment sweep" : "row sweep");
        int result = 0;
        const Layer got = EngineFill(layer, sx, sy, fill, general, &result);
        EXPECT_EQ(result, expectResult);
        ASSERT_EQ(got.cells, expect.cells) << layer.width << " x " << layer.height << " seed " << sx << "," << sy;
    }
}

} // namespace

TEST(FloodFillReference, RandomLayers)
{
    std::mt19937 rng(20261215);
    for (int round = 0; round < 400; ++round) {
        SCOPED_TRACE(round);
        Layer layer;
        // Mostly up to 64 x 64; every fourth layer is wide, so rows span several words.
        layer.width = 1 + static_cast<int>(rng() % (round % 4 == 3 ? 300 : 64));
        layer.height = 1 + static_cast<int>(rng() % 64);
        // Speckled colours 0..3, or long runs of 0 with sparse cells of 1..3.
        const int kind = round % 3;
        for (int i = 0; i < layer.width * layer.height; ++i) {
            const unsigned r = rng();
            BYTE v = static_cast<BYTE>(r % 4);
            if (kind == 1) v = r % 5 == 0 ? static_cast<BYTE>(1 + r / 5 % 3) : 0;
            if (kind == 2) v = r % 12 == 0 ? static_cast<BYTE>(1 + r / 12 % 3) : 0;
            layer.cells.push_back(v);
        }
        const int sx = static_cast<int>(rng() % static_cast<unsigned>(layer.width));
        const int sy = static_cast<int>(rng() % static_cast<unsigned>(layer.height));
        // Fill values 0..3: often one that also lies outside the region, sometimes the seed's own.
        ExpectAllAgree(layer, sx, sy, static_cast<BYTE>(rng() % 4));
    }
}

TEST(FloodFillReference, Combs)
{
    // Teeth one column wide or wider hanging from a back row, or standing on a bottom row, and
    // a comb whose back alternates sides row by row (a serpentine); seeds in the back and in a tooth.
    for (int width : {7, 64, 65, 127, 130, 200}) {
        for (int period : {2, 3, 8}) {
            for (int shape = 0; shape < 3; ++shape) {
                SCOPED_TRACE(testing::Message() << "width " << width << " period " << period << " shape " << shape);
                Layer layer;
                layer.width = width;
                layer.height = 40;
                layer.cells.assign(static_cast<std::size_t>(width * layer.height), 1);
                for (int y = 0; y < layer.height; ++y)
                    for (int x = 0; x < width; ++x) {
                        bool wall = x % period == period - 1;
                        if (shape == 0) wall = wall && y > 0;
                        if (shape == 1) wall = wall && y < layer.height - 1;
                        if (shape == 2) wall = y % 2 == 1 && x != (y % 4 == 1 ? width - 1 : 0);
                        if (wall) layer.At(x, y) = 9;
                    }
                ExpectAllAgree(layer, 0, 0, 2);
                ExpectAllAgree(layer, width - 1, layer.height / 2, 2);
                ExpectAllAgree(layer, width / 2, layer.height - 1, 0);
            }
        }
    }
}

TEST(FloodFillReference, InPlaceOnPaddedRows)
{
    // A bottom-up DIB whose rows are padded: the sweep reads and writes only the cells.
    std::mt19937 rng(7);
    for (int width : {1, 5, 63, 66, 129}) {
        SCOPED_TRACE(width);
        const std::vector<COLORREF> greys = Greys();
        CDibData dib;
        ASSERT_TRUE(dib.Attach(CDibData::NewPackedDib(width, 9, 8, greys)));
        Layer layer;
        layer.width = width;
        layer.height = 9;
        for (int y = 0; y < 9; ++y) {
            for (int x = 0; x < width; ++x) {
                const BYTE v = static_cast<BYTE>(rng() % 4 == 0);
                dib.SetPixelValue(x, y, v);
                layer.cells.push_back(v);
            }
            // Padding holds the seed value: it must stay untouched and never connect.
            for (std::ptrdiff_t i = width; i < dib.Stride(); ++i) dib.Row(y)[i] = layer.cells[static_cast<std::size_t>(y * width)];
        }
        const Layer expect = ReferenceFill(layer, 0, 0, 3);
        FloodFillEngine e;
        ASSERT_EQ(FloodFillDib(e, dib, 0, 0, RGB(3, 3, 3)), FLOODFILL_DONE);
        for (int y = 0; y < 9; ++y) {
            for (int x = 0; x < width; ++x)
                ASSERT_EQ(dib.GetPixelValue(x, y), expect.cells[static_cast<std::size_t>(y * width + x)]) << x << "," << y;
            for (std::ptrdiff_t i = width; i < dib.Stride(); ++i)
                EXPECT_EQ(dib.Row(y)[i], layer.cells[static_cast<std::size_t>(y * width)]);
        }
    }
}
