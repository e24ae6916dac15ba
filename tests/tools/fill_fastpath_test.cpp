// The row-sweep paths of the picture fill and the magic wand's pick against plain references on
// seeded random layers and combs: widths 1, odd, across word boundaries and 512, height 1.
#include "ToolViewDouble.h"
#include "tools/CellRegion.h"
#include "tools/Cutout.h"
#include "tools/FillFlood.h"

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
