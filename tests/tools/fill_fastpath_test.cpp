// The row-sweep paths of the picture fill and the magic wand's pick against plain references on
// seeded random layers and combs: widths 1, odd, across word boundaries and 512, height 1. The
// sweep's straight runs (rows taken under a record's cells without records of their own) against
// its plain path.
#include "ToolViewDouble.h"
#include "tools/CellRegion.h"
#include "tools/Cutout.h"
#include "tools/FillFlood.h"
#include "tools/FloodFill.h"

#include <deque>
#include <gtest/gtest.h>
#include <random>
#include <vector>

namespace {

// Random cells of a few values (few values make large, ragged areas), or a comb of value 1 with
// walls every period columns below row 0.
CCellLayer MakeLayer(std::mt19937& rng, int w, int h, int kind)
{
    CCellLayer layer(w, h, 1);
    if (kind == 0) {
        std::uniform_int_distribution<int> v(0, 2);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) layer.Set(x, y, BYTE(v(rng)));
    } else {
        const int period = kind == 1 ? 2 : 8;
        for (int y = 1; y < h; ++y)
            for (int x = period - 1; x < w; x += period) layer.Set(x, y, 9);
    }
    return layer;
}

// The seed's 4-connected area, breadth first, as a mask of the layer's size.
CCellLayer ReferenceArea(const CCellLayer& layer, POINT seed)
{
    CCellLayer area(layer.Width(), layer.Height());
    const int v = layer.Get(seed.x, seed.y);
    std::deque<POINT> queue{seed};
    area.Set(seed.x, seed.y, 1);
    while (!queue.empty()) {
        const POINT p = queue.front();
        queue.pop_front();
        const POINT next[] = {{p.x - 1, p.y}, {p.x + 1, p.y}, {p.x, p.y - 1}, {p.x, p.y + 1}};
        for (const POINT& n : next) {
            if (layer.Get(n.x, n.y) != v || area.Get(n.x, n.y) != 0) continue;
            area.Set(n.x, n.y, 1);
            queue.push_back(n);
        }
    }
    return area;
}

struct Size
{
    int w, h;
};
constexpr Size kSizes[] = {{1, 1}, {1, 37}, {7, 1}, {13, 9}, {63, 5}, {65, 11}, {130, 17}, {200, 3}, {512, 12}};

} // namespace

// The picture fill without visited marks (the picture lacks the seed's value) against the area
// found breadth first and painted cell by cell; pictures narrower and wider than the layer.
TEST(FillFastPath, PictureFillMatchesReference)
{
    std::mt19937 rng(20240611);
    for (const Size s : kSizes)
        for (int kind = 0; kind < 3; ++kind)
            for (const Size p : {Size{3, 2}, Size{1, 1}, Size{70, 3}, Size{600, 2}}) {
                const CCellLayer layer = MakeLayer(rng, s.w, s.h, kind);
                CCellLayer picture(p.w, p.h);
                std::uniform_int_distribution<int> pv(3, 8);
                for (int y = 0; y < p.h; ++y)
                    for (int x = 0; x < p.w; ++x) picture.Set(x, y, BYTE(pv(rng)));
                std::uniform_int_distribution<int> sx(0, s.w - 1), sy(0, s.h - 1);
                const POINT seed{sx(rng), sy(rng)};
                CCellLayer expect = layer;
                const CCellLayer area = ReferenceArea(layer, seed);
                for (int y = 0; y < s.h; ++y)
                    for (int x = 0; x < s.w; ++x)
                        if (area.Get(x, y)) expect.Set(x, y, BYTE(picture.Get(x % p.w, y % p.h)));
                CCellLayer got = layer;
                CFillFlood::ScanLineFill(got, seed, picture, s.w, s.h);
                ASSERT_EQ(got, expect) << s.w << " x " << s.h << " kind " << kind << " picture " << p.w << " x " << p.h
                                       << " seed " << seed.x << "," << seed.y;
            }
}

// The wand's pick (bit plane and word-wise lift) against the layer-sized mask of BuildRegion
// lifted by the mask routine: the same region, box, corners and block.
TEST(FillFastPath, WandPickMatchesMaskPick)
{
    std::mt19937 rng(77);
    for (const Size s : kSizes)
        for (int kind = 0; kind < 3; ++kind)
            for (int trial = 0; trial < 3; ++trial) {
                const CCellLayer layer = MakeLayer(rng, s.w, s.h, kind);
                std::uniform_int_distribution<int> sx(0, s.w - 1), sy(0, s.h - 1);
                const POINT seed{sx(rng), sy(rng)};
                tooltest::CToolViewDouble view(s.w, s.h);

                CMagicWand wand;
                wand.m_pTarget = &layer;
                wand.OnLButtonDown(&view, MK_LBUTTON, seed.x, seed.y);
                wand.OnLButtonUp(&view, 0, seed.x, seed.y);

                CMagicWand plain;
                plain.m_pTarget = &layer;
                plain.OnLButtonDown(&view, MK_LBUTTON, seed.x, seed.y);
                const CCellLayer mask = plain.BuildRegion();
                ASSERT_EQ(mask, ReferenceArea(layer, seed));
                regionsel::LiftRegionBlock(plain, mask, POINT{0, 0});

                SCOPED_TRACE(testing::Message() << s.w << " x " << s.h << " kind " << kind << " seed " << seed.x << ","
                                                << seed.y);
                ASSERT_TRUE(wand.m_hSelRgn && plain.m_hSelRgn);
                EXPECT_EQ(*wand.m_hSelRgn, *plain.m_hSelRgn);
                EXPECT_EQ(wand.m_hSelRgn->CellCount(), plain.m_hSelRgn->CellCount());
                EXPECT_EQ(wand.m_hSelRgn->Box(), plain.m_hSelRgn->Box());
                EXPECT_EQ(wand.m_ptSel1, plain.m_ptSel1);
                EXPECT_EQ(wand.m_ptSel2, plain.m_ptSel2);
                EXPECT_EQ(wand.m_hBlock, plain.m_hBlock);
                for (int y = -1; y <= s.h; ++y)
                    for (int x = -1; x <= s.w; ++x) ASSERT_EQ(wand.m_hSelRgn->Contains(x, y), mask.Get(x, y) == 1);
            }
}

// A region kept as bits answers the same wherever its box lies: moved to negative and odd
// places, its cells, count and 64-cell words follow it.
TEST(FillFastPath, RegionBitsFollowOffsets)
{
    std::mt19937 rng(5);
    CCellLayer mask(131, 7);
    std::bernoulli_distribution bit(0.4);
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 131; ++x) mask.Set(x, y, bit(rng) ? 1 : 0);
    const CCellRegion at = CCellRegion::FromMask(mask, POINT{0, 0});
    for (const POINT d : {POINT{-70, -3}, POINT{5, 2}, POINT{-1, 0}, POINT{64, 1}}) {
        CCellRegion moved = CCellRegion::FromMask(mask, POINT{0, 0});
        ASSERT_TRUE(moved.Offset(d.x, d.y));
        EXPECT_EQ(moved, CCellRegion::FromMask(mask, d));
        EXPECT_EQ(moved.CellCount(), at.CellCount());
        for (int y = -1; y <= 7; ++y)
            for (int x = -1; x <= 131; ++x) {
                ASSERT_EQ(moved.Contains(x + d.x, y + d.y), mask.Get(x, y) == 1) << x << "," << y;
                std::uint64_t expect = 0;
                for (int i = 0; i < 64; ++i)
                    if (mask.Get(x + i, y) == 1) expect |= std::uint64_t{1} << i;
                ASSERT_EQ(moved.Bits64(x + d.x, y + d.y), expect) << x << "," << y;
            }
    }
}

namespace {

// The row sweep's plain path while it lives.
struct PlainSweep
{
    PlainSweep() { FloodFillSetReferenceSweep(true); }
    ~PlainSweep() { FloodFillSetReferenceSweep(false); }
    PlainSweep(const PlainSweep&) = delete;
    PlainSweep& operator=(const PlainSweep&) = delete;
};

// Layers on which most rows repeat the one before, so the straight runs carry the sweep, but some
// rows break them: teeth of a random period that now and then widen, narrow or join; pillars at
// the ends of 64-cell words that join the next word's first cells on some rows (on either side);
// and cells touching only corner to corner (a checkerboard, diagonal stripes), which must never
// join.
CCellLayer MakeStraightLayer(std::mt19937& rng, int w, int h, int kind)
{
    CCellLayer layer(w, h, 1);
    std::uniform_int_distribution<int> percent(0, 99);
    if (kind == 0) {
        const int period = 1 + static_cast<int>(rng() % 9);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                bool wall = y > 0 && x % period == period - 1;
                if (percent(rng) < 3) wall = !wall;
                if (wall) layer.Set(x, y, 9);
            }
    } else if (kind == 1) {
        // Every 192 cells a pillar at the end of one word and one at the start of the word after
        // the next; on some rows each reaches into the word beside it, under cells of no seed.
        for (int y = 0; y < h; ++y) {
            const bool right = percent(rng) < 15, left = percent(rng) < 15;
            for (int x = 0; x < w; ++x) {
                const int b = x % 192;
                const bool seed = (b >= 58 && b < 64) || (b >= 128 && b < 134) || (right && b >= 64 && b < 67) ||
                                  (left && b >= 125 && b < 128);
                if (!seed) layer.Set(x, y, 9);
            }
        }
    } else if (kind == 2) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if ((x + y) % 2) layer.Set(x, y, 9);
    } else {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if ((x + y) % 3) layer.Set(x, y, 9);
    }
    return layer;
}

std::vector<COLORREF> GreyTable()
{
    std::vector<COLORREF> p;
    for (int i = 0; i < 256; ++i) p.push_back(RGB(i, i, i));
    return p;
}

struct Fills
{
    CCellLayer colour;
    CCellLayer picture;
    std::vector<std::uint64_t> plane;
    RECT box{};
    bool planeOk = false;
};

// The colour fill, the picture fill and the region's bit plane from one seed.
Fills RunFills(const CCellLayer& layer, POINT seed, const CCellLayer& picture)
{
    Fills f;
    f.colour = layer;
    FloodFillEngine engine;
    const std::vector<COLORREF> greys = GreyTable();
    FloodFillCells(engine, f.colour.Bits(), f.colour.Width(), f.colour.Height(), f.colour.Stride(), greys, seed.x,
                   seed.y, RGB(4, 4, 4));
    f.picture = layer;
    CFillFlood::ScanLineFill(f.picture, seed, picture, layer.Width(), layer.Height());
    f.planeOk = FindRegionBits(layer.Bits(), layer.Width(), layer.Height(), layer.Stride(), seed.x, seed.y, f.plane,
                               &f.box);
    return f;
}

} // namespace

// Every fill of the row sweep gives the same cells, plane and box with and without the straight
// runs (with AVX2 where the processor has it and with SSE2), and the area is the breadth-first one.
TEST(FillFastPath, StraightRunsMatchThePlainSweep)
{
    std::mt19937 rng(424242);
    const Size sizes[] = {{1, 1}, {1, 40}, {9, 1}, {512, 1}, {63, 30}, {64, 25}, {65, 33}, {127, 20},
                          {128, 21}, {191, 19}, {257, 15}, {512, 40}};
    CCellLayer picture(5, 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x) picture.Set(x, y, BYTE(20 + x + 5 * y));
    for (const Size s : sizes)
        for (int kind = 0; kind < 7; ++kind)
            for (int trial = 0; trial < 3; ++trial) {
                const CCellLayer layer = kind < 4 ? MakeStraightLayer(rng, s.w, s.h, kind) : MakeLayer(rng, s.w, s.h, kind - 4);
                std::uniform_int_distribution<int> sx(0, s.w - 1), sy(0, s.h - 1);
                POINT seed = trial == 0 ? POINT{0, 0} : POINT{sx(rng), sy(rng)};
                // On the pillars: the one at a word's end, then the one at a word's start.
                if (kind == 1 && trial > 0 && s.w > 130) seed.x = trial == 1 ? 60 : 130;
                SCOPED_TRACE(testing::Message() << s.w << " x " << s.h << " kind " << kind << " seed " << seed.x << ","
                                                << seed.y);
                const Fills fast = RunFills(layer, seed, picture);
                FloodFillAllowAvx2(false);
                const Fills narrow = RunFills(layer, seed, picture);
                FloodFillAllowAvx2(true);
                ASSERT_EQ(narrow.colour, fast.colour);
                ASSERT_EQ(narrow.picture, fast.picture);
                ASSERT_EQ(narrow.plane, fast.plane);
                ASSERT_EQ(narrow.box, fast.box);
                Fills plain;
                {
                    const PlainSweep reference;
                    plain = RunFills(layer, seed, picture);
                }
                ASSERT_EQ(fast.colour, plain.colour);
                ASSERT_EQ(fast.picture, plain.picture);
                ASSERT_TRUE(fast.planeOk && plain.planeOk);
                ASSERT_EQ(fast.plane, plain.plane);
                ASSERT_EQ(fast.box, plain.box);

                const CCellLayer area = ReferenceArea(layer, seed);
                const int words = (s.w + 63) / 64;
                for (int y = 0; y < s.h; ++y)
                    for (int x = 0; x < s.w; ++x) {
                        const bool in = area.Get(x, y) == 1;
                        ASSERT_EQ(fast.colour.Get(x, y), in ? 4 : layer.Get(x, y)) << x << "," << y;
                        ASSERT_EQ(fast.picture.Get(x, y), in ? picture.Get(x % 5, y % 3) : layer.Get(x, y)) << x << "," << y;
                        const std::uint64_t word = fast.plane[std::size_t(y) * std::size_t(words) + std::size_t(x / 64)];
                        ASSERT_EQ((word >> (x % 64)) & 1, in ? 1u : 0u) << x << "," << y;
                    }
            }
}
