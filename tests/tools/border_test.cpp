// The area border tool: the outline around the clicked area, the edge rules, the selection, the
// colour outside the table, and areas far larger than the pending seeds of a fixed stack would
// hold, against a plain reference.
#include "common/ColorTable.h"
#include "tests/tools/CellPictures.h"
#include "tests/tools/ToolViewDouble.h"
#include "tools/Border.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

using cellpictures::FromPicture;
using cellpictures::ToPicture;
using namespace tooltest;

namespace {

// The outline as the tool defines it, found by a breadth-first walk: every cell 4-connected to
// the seed through its value; each one off the edges paints its eight neighbours of another value,
// one in the last column its left neighbour when that is outside the area.
CCellLayer ReferenceBorder(const CCellLayer& in, POINT seed, BYTE colour)
{
    const int w = in.Width(), h = in.Height();
    const int v = in.Get(seed.x, seed.y);
    std::vector<char> area(std::size_t(w) * h, 0);
    std::deque<POINT> queue{seed};
    // The seed must lie inside the layer, as nothing checks it here. A cell is marked when it is
    // queued, not when it is taken out, so it enters the queue at most once.
    area[std::size_t(seed.y) * w + seed.x] = 1;
    while (!queue.empty()) {
        const POINT p = queue.front();
        queue.pop_front();
        for (POINT d : {POINT{1, 0}, POINT{-1, 0}, POINT{0, 1}, POINT{0, -1}}) {
            const POINT n{p.x + d.x, p.y + d.y};
            // The value is compared first and area is indexed only on a match, so the walk relies
            // on Get giving, for a cell outside the layer, a value that differs from v.
            if (in.Get(n.x, n.y) == v && !area[std::size_t(n.y) * w + n.x]) {
                area[std::size_t(n.y) * w + n.x] = 1;
                queue.push_back(n);
            }
        }
    }
    // Paint goes into a copy while the values are read from the input, so a painted cell never
    // changes what a later cell sees.
    CCellLayer out = in;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (!area[std::size_t(y) * w + x])
                continue;
            if (x > 0 && x < w - 1 && y > 0 && y < h - 1) {
                // All eight neighbours exist here, so no bounds are checked. In a 3 x 3 block with
                // its corner at (2, 2), that corner paints (1, 1), (2, 1), (3, 1), (1, 2) and (1,
                // 3).
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx)
                        if (in.Get(x + dx, y + dy) != v)
                            out.Set(x + dx, y + dy, colour);
            } else if (x == w - 1 && x > 0 && !area[std::size_t(y) * w + x - 1]) {
                // A left neighbour of the same value would be 4-connected and so in the area; one
                // outside the area therefore has another value. The test for x > 0 keeps a layer
                // one column wide from painting column -1.
                out.Set(x - 1, y, colour);
            }
        }
    return out;
}

// Runs the tool without a mouse: the start cell is set directly, and the default selection of four
// -1 stands for none. The layer is copied, so a caller can use it again for the next click.
std::string Bordered(const CCellLayer& layer, POINT seed, COLORREF fore, RECT selection = RECT{-1, -1, -1, -1})
{
    CBorder tool;
    tool.m_settings.m_crFore = fore;
    tool.m_ptStart = seed;
    tool.SetSelRect(selection.left, selection.top, selection.right, selection.bottom);
    CCellLayer out = layer;
    tool.Apply(out);
    return ToPicture(out);
}

TEST(Border, OutlinesAroundTheClickedArea)
{
    constexpr COLORREF kNotInTable = 0x00123457;
    // The case with the unknown colour rests on this: a colour the table did hold would paint its
    // own index, while 255 has no letter and shows as '?'.
    ASSERT_LT(GetPaletteIndex(kNotInTable), 0);
    // The block fills columns 2 to 4 and rows 2 to 4 of a 7 x 7 layer, which leaves room for the
    // whole ring inside the edges.
    const char* block = ".......\n"
                        ".......\n"
                        "..GGG..\n"
                        "..GGG..\n"
                        "..GGG..\n"
                        ".......\n"
                        ".......";
    // Points give the column first. The input picture may leave out its last line break, but the
    // expected one must end with it, because ToPicture closes every row with one.
    struct Case
    {
        const char* name;
        const char* layer;
        POINT seed;
        COLORREF fore;
        RECT selection;
        const char* bordered;
    };
    const RECT none{-1, -1, -1, -1};
    // ColorTable[3] paints 'B', the letter of index 3. The reversed selection {5, 3, 1, 1} covers
    // columns 1 to 5 and rows 1 to 3, both ends included, so the ring stops after row 3 although
    // the block reaches row 4.
    const Case cases[] = {
        {"a 3 x 3 block gets a ring of 16", block, {3, 4}, ColorTable[3], none,
         ".......\n"
         ".BBBBB.\n"
         ".BGGGB.\n"
         ".BGGGB.\n"
         ".BGGGB.\n"
         ".BBBBB.\n"
         ".......\n"},
        {"the white around a red square paints its outer ring",
         "........\n"
         "........\n"
         "..RRRR..\n"
         "..RRRR..\n"
         "..RRRR..\n"
         "..RRRR..\n"
         "........\n"
         "........",
         {0, 0}, ColorTable[3], none,
         "........\n"
         "........\n"
         "..BBBB..\n"
         "..BRRB..\n"
         "..BRRB..\n"
         "..BBBB..\n"
         "........\n"
         "........\n"},
        {"top row: nothing from row 0, row 1 paints its upper diagonals",
         "..GG...\n"
         "..GG...\n"
         ".......\n"
         ".......",
         {2, 0}, ColorTable[3], none,
         ".BGGB..\n"
         ".BGGB..\n"
         ".BBBB..\n"
         ".......\n"},
        {"last column: only the left neighbours",
         ".....\n"
         "....G\n"
         "....G\n"
         "....G\n"
         ".....",
         {4, 2}, ColorTable[3], none,
         ".....\n"
         "...BG\n"
         "...BG\n"
         "...BG\n"
         ".....\n"},
        {"first column and bottom row: nothing",
         ".....\n"
         "G....\n"
         "G....\n"
         "GGGGG",
         {0, 1}, ColorTable[3], none,
         ".....\n"
         "G....\n"
         "G....\n"
         "GGGGG\n"},
        {"a cell of the value touching only at a corner is left alone",
         ".......\n"
         ".......\n"
         "..GG...\n"
         "..GG...\n"
         "....G..\n"
         ".......\n"
         ".......",
         {2, 2}, ColorTable[3], none,
         ".......\n"
         ".BBBB..\n"
         ".BGGB..\n"
         ".BGGB..\n"
         ".BBBG..\n"
         ".......\n"
         ".......\n"},
        {"a colour not in the table paints 255", block, {2, 2}, kNotInTable, none,
         ".......\n"
         ".?????.\n"
         ".?GGG?.\n"
         ".?GGG?.\n"
         ".?GGG?.\n"
         ".?????.\n"
         ".......\n"},
        {"a selection given reversed: only its cells change", block, {3, 3}, ColorTable[3], RECT{5, 3, 1, 1},
         ".......\n"
         ".BBBBB.\n"
         ".BGGGB.\n"
         ".BGGGB.\n"
         "..GGG..\n"
         ".......\n"
         ".......\n"},
        {"a selection outside the layer: nothing", block, {3, 3}, ColorTable[3], RECT{9, 9, 12, 12},
         ".......\n"
         ".......\n"
         "..GGG..\n"
         "..GGG..\n"
         "..GGG..\n"
         ".......\n"
         ".......\n"},
        {"a click outside the layer: nothing", "GG\nGG", {2, 0}, ColorTable[3], none, "GG\nGG\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Bordered(FromPicture(c.layer), c.seed, c.fore, c.selection), c.bordered);
    }
}

TEST(Border, FarMorePendingSeedsThanAFixedStackGiveTheReferenceOutline)
{
    // Full rows joined by rows of one-cell teeth: each full row leaves the teeth of the rows on
    // both sides waiting, so some ten thousand seeds are pending before the walk reaches the top.
    constexpr int kWidth = 512;
    constexpr int kHeight = 41;
    // Even rows are full and odd rows hold a tooth in each even column, so all cells of value 2
    // form one area. The 20 odd rows have 256 gaps each, and the outline fills all 5,120 of them
    // with index 1, which the comb itself does not use.
    CCellLayer comb(kWidth, kHeight);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            comb.Set(x, y, (y % 2 == 0 || x % 2 == 0) ? 2 : 0);
    const POINT seed{0, kHeight - 1};
    EXPECT_EQ(Bordered(comb, seed, ColorTable[1]), ToPicture(ReferenceBorder(comb, seed, 1)));

    // Small layers of three colours, clicked everywhere.
    unsigned state = 12345;
    // The fixed start gives the same layers on every run, and the unsigned product wraps by
    // definition. The upper bits are taken because the low bits of such a generator repeat after
    // short periods.
    const auto next = [&state] {
        state = state * 1103515245u + 12345u;
        return (state >> 16) % 3;
    };
    for (int n = 0; n < 20; ++n) {
        CCellLayer layer(9, 7);
        for (int y = 0; y < layer.Height(); ++y)
            for (int x = 0; x < layer.Width(); ++x)
                layer.Set(x, y, BYTE(next()));
        // Each layer has 63 cells, which makes 1,260 clicks over the 20 layers. The cells hold 0
        // to 2 and the paint is 5, so every painted cell shows; the first mismatch ends the test
        // and prints its layer.
        for (int y = 0; y < layer.Height(); ++y)
            for (int x = 0; x < layer.Width(); ++x)
                ASSERT_EQ(Bordered(layer, POINT{x, y}, ColorTable[5]), ToPicture(ReferenceBorder(layer, POINT{x, y}, 5)))
                    << ToPicture(layer) << "clicked at " << x << "," << y;
    }
}

TEST(Border, AClickOnThePatternMakesItReady)
{
    CToolViewDouble view{4, 3};
    CBorder tool;
    // Columns run from 0 to 3 in this view, so 4 is the first one outside.
    tool.OnLButtonDown(&view, MK_LBUTTON, 4, 1);
    EXPECT_EQ(tool.m_bReady, 0) << "beyond the last column";
    // SetMouseCapture of the view now leaves the capture unset, so a click on a valid cell must
    // still not make the tool ready.
    view.m_bCanCapture = false;
    tool.OnLButtonDown(&view, MK_LBUTTON, 1, 1);
    EXPECT_EQ(tool.m_bReady, 0) << "without the capture";
    view.m_bCanCapture = true;
    tool.OnLButtonDown(&view, MK_LBUTTON, 3, 2);
    EXPECT_EQ(tool.m_bReady, 1);
    EXPECT_EQ(tool.m_ptStart, (POINT{3, 2}));
    tool.m_settings.m_crFore = ColorTable[4];
    // Cloned only after the start cell and the colour are set, so the comparison below fails if
    // the clone lacks either.
    std::unique_ptr<CMoveTool> clone = tool.Clone();
    // By the rules of ReferenceBorder, a click at (3, 2) changes a single cell: the white area has
    // no cell off the edges, and in the last column only (3, 1) has a left neighbour outside the
    // area, so (2, 1) is painted.
    CCellLayer a = FromPicture("....\n.GG.\n...."), b = a;
    tool.Apply(a);
    clone->Apply(b);
    EXPECT_EQ(a, b) << "a clone draws the same outline";
}

} // namespace
