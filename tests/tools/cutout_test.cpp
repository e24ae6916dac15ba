// The cut-out and the magic wand: the lasso's area (concave, degenerate), lifting and moving it
// with the mouse and the keys, copy and move with marked colours, vertex handles and the zoom,
// the wand's 4-connected area (also one needing many pending seeds and one of index 255), a
// wand block dropped on another background, and the outlines the view draws over the preview.
#include "common/ColorTable.h"
#include "tests/tools/CellPictures.h"
#include "tests/tools/ToolViewDouble.h"
#include "tools/Cutout.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <set>
#include <string>

using cellpictures::FromPicture;
using cellpictures::ToPicture;
using namespace tooltest;

namespace {

// The cells of a region as a picture of the given size: 'R' inside, '.' outside.
std::string RegionPicture(const std::optional<CCellRegion>& region, int width, int height)
{
    CCellLayer cells(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (region && region->Contains(x, y)) cells.Set(x, y, 1);
    return ToPicture(cells);
}

// Drives a tool as the view does: the press, the moves and the release with the tool bound to
// the layer.
template <class Tool> class RegionToolTest : public ::testing::Test
{
protected:
    void Use(const CCellLayer& cells)
    {
        layer = cells;
        view.m_nWidth = layer.Width();
        view.m_nHeight = layer.Height();
        tool.m_nLayerWidth = layer.Width();
        tool.m_nLayerHeight = layer.Height();
        tool.m_nCellSize = 8;
        tool.m_nViewKind = 0;
    }
    void Use(const char* picture) { Use(FromPicture(picture)); }
    void Press(int col, int row)
    {
        tool.OnLButtonDown(&view, MK_LBUTTON, col, row);
        tool.m_pTarget = &layer;
    }
    void Move(int col, int row, UINT flags = MK_LBUTTON) { tool.OnMouseMove(&view, flags, col, row); }
    void Release(int col, int row) { tool.OnLButtonUp(&view, 0, col, row); }
    void Click(int col, int row)
    {
        Press(col, row);
        Release(col, row);
    }
    void Stroke(std::initializer_list<POINT> cells)
    {
        const POINT* p = cells.begin();
        Press(p->x, p->y);
        for (++p; p != cells.end(); ++p)
            Move(p->x, p->y);
        Release((p - 1)->x, (p - 1)->y);
    }
    // A block dragged press to press: grabbed at from, dropped at to.
    void DragBlock(POINT from, POINT to)
    {
        Click(from.x, from.y);
        Move(to.x, to.y, 0);
        Click(to.x, to.y);
    }
    int Key(UINT key)
    {
        const ToolKeyMessage msg = KeyDown(key);
        return tool.WantsKey(msg) ? tool.OnKey(msg, &view) : 0;
    }
    std::string Committed()
    {
        CCellLayer out = layer;
        tool.Apply(out);
        return ToPicture(out);
    }
    std::string Region() const { return RegionPicture(tool.GetSelRgn(), layer.Width(), layer.Height()); }

    CCellLayer layer;
    CToolViewDouble view{8, 8};
    Tool tool;
};

// --- Cut-out ---------------------------------------------------------------------------------------

using Cutout = RegionToolTest<CCutout>;

constexpr const char* kSquares = "........\n"
                                 ".RRB....\n"
                                 ".RBB....\n"
                                 ".BRR....\n"
                                 "........\n"
                                 "........\n"
                                 "........\n"
                                 "........";

TEST_F(Cutout, AConcaveOutlineSelectsExactlyItsInside)
{
    constexpr const char* kGreen = "..........\n"
                                   ".GGGGGGGG.\n"
                                   ".GGGGGGGG.\n"
                                   ".GGGGGGGG.\n"
                                   ".GGGGGGGG.\n"
                                   ".GGGGGGGG.\n"
                                   ".GGGGGGGG.\n"
                                   "..........\n";
    Use(FromPicture(kGreen));
    // A U: over the left arm, down into the gap, across its floor, up and over the right arm,
    // down its outer side and back along the bottom.
    Stroke({{1, 1}, {3, 1}, {3, 4}, {5, 4}, {5, 1}, {7, 1}, {7, 6}, {1, 6}});
    // The cells right of and below the outline's right and bottom edges are outside.
    EXPECT_EQ(Region(), "..........\n"
                        ".RR..RR...\n"
                        ".RR..RR...\n"
                        ".RR..RR...\n"
                        ".RRRRRR...\n"
                        ".RRRRRR...\n"
                        "..........\n"
                        "..........\n");
    RECT rect;
    EXPECT_EQ(*tool.GetSelRect(&rect), (RECT{1, 1, 6, 5})) << "the area's own box, edges included";
    EXPECT_EQ(tool.m_hBlock.Width(), 6);
    EXPECT_EQ(tool.m_hBlock.Height(), 5);
    EXPECT_EQ(ToPicture(tool.m_hBlock.m_mask), "RR..RR\n"
                                               "RR..RR\n"
                                               "RR..RR\n"
                                               "RRRRRR\n"
                                               "RRRRRR\n");
    EXPECT_EQ(tool.m_bKeepSource, 0) << "a lifted area moves";
    EXPECT_EQ(tool.m_sourcePoints, tool.m_points);
    EXPECT_EQ(ToPicture(layer), kGreen) << "lifting leaves the layer alone";

    // Moved one cell right and applied: cleared where it was, placed one cell further, the gap
    // moving along.
    Key(VK_RIGHT);
    EXPECT_EQ(Committed(), "..........\n"
                           "..GGG.GGG.\n"
                           "..GGG.GGG.\n"
                           "..GGG.GGG.\n"
                           "..GGGGGGG.\n"
                           "..GGGGGGG.\n"
                           ".GGGGGGGG.\n"
                           "..........\n");
}

TEST_F(Cutout, AnOutlineEnclosingNoCellSelectsNothingAndAppliesNothing)
{
    Use(kSquares);
    struct Case
    {
        const char* name;
        std::initializer_list<POINT> stroke;
    };
    const Case cases[] = {
        {"one point", {{2, 2}}},
        {"a line", {{1, 1}, {3, 3}}},
        {"there and back", {{1, 1}, {4, 1}, {1, 1}}},
    };
    for (const Case& c : cases) {
        tool.Reset();
        Stroke(c.stroke);
        EXPECT_FALSE(tool.GetSelRgn()) << c.name;
        EXPECT_FALSE(tool.HasFloatingBitmap()) << c.name;
        tool.OnLButtonDblClk(&view, MK_LBUTTON, 2, 2);
        EXPECT_EQ(tool.m_bReady, 1) << c.name;
        EXPECT_EQ(Committed(), ToPicture(FromPicture(kSquares))) << c.name;
        // A press where the area would be starts a new outline instead of a drag.
        Press(2, 2);
        EXPECT_FALSE(tool.m_bDragging) << c.name;
        EXPECT_EQ(tool.m_points.size(), 1u) << c.name;
        Release(2, 2);
    }
}

TEST_F(Cutout, ArrowsMoveTheAreaAndEnterFinishesOnlyAfterThem)
{
    Use(kSquares);
    Stroke({{1, 1}, {4, 1}, {4, 4}, {1, 4}});
    EXPECT_EQ(Key(VK_RETURN), 0);
    EXPECT_EQ(tool.m_bReady, 0) << "nothing was moved by the keys";
    EXPECT_EQ(Key(VK_RIGHT), 1);
    EXPECT_EQ(Key(VK_DOWN), 1);
    EXPECT_EQ(Key(VK_LEFT), 1);
    EXPECT_EQ(Key(VK_DOWN), 1);
    EXPECT_EQ(Key('A'), 0);
    EXPECT_EQ(Key(VK_RETURN), 1);
    EXPECT_EQ(tool.m_bReady, 1);
    EXPECT_EQ(Committed(), "........\n"
                           "........\n"
                           "........\n"
                           ".RRB....\n"
                           ".RBB....\n"
                           ".BRR....\n"
                           "........\n"
                           "........\n");
    RECT rect;
    EXPECT_EQ(*tool.GetSelRect(&rect), (RECT{1, 3, 3, 5}));
    EXPECT_EQ(Region(), RegionPicture(regionsel::BuildPolygonRegion(tool.m_points), 8, 8)) << "the area moved along";
    EXPECT_EQ(tool.OffsetPolygon(0, 0), 0);

    CCutout empty;
    empty.SetSelRect(1, 1, 2, 2);
    EXPECT_EQ(empty.OffsetPolygon(1, 0), -1);
    EXPECT_FALSE(empty.HasSelection());
}

TEST_F(Cutout, AMoveClearsOnlyTheMarkedColoursOfTheSourceAndShiftMakesACopy)
{
    struct Case
    {
        const char* name;
        std::set<COLORREF> marked, unmarked;
        bool shift;
        const char* result;
    };
    const Case cases[] = {
        {"move, nothing marked", {}, {}, false,
         "........\n"
         "........\n"
         "........\n"
         "....RRB.\n"
         "....RBB.\n"
         "....BRR.\n"
         "........\n"
         "........\n"},
        // Blue is left out of the move: it stays at the source and is not placed.
        {"move, red marked", {ColorTable[1]}, {ColorTable[3]}, false,
         "........\n"
         "...B....\n"
         "..BB....\n"
         ".B..RR..\n"
         "....R...\n"
         ".....RR.\n"
         "........\n"
         "........\n"},
        {"copy", {}, {}, true,
         "........\n"
         ".RRB....\n"
         ".RBB....\n"
         ".BRRRRB.\n"
         "....RBB.\n"
         "....BRR.\n"
         "........\n"
         "........\n"},
    };
    for (const Case& c : cases) {
        Use(kSquares);
        tool.Reset();
        tool.m_settings.m_setMarked = c.marked;
        tool.m_settings.m_setUnmarked = c.unmarked;
        Stroke({{1, 1}, {4, 1}, {4, 4}, {1, 4}});
        if (c.shift) {
            EXPECT_EQ(Key(VK_SHIFT), 1);
        }
        DragBlock(POINT{2, 2}, POINT{5, 4});
        EXPECT_FALSE(tool.m_bDragging) << c.name;
        tool.m_bReady = 1;
        EXPECT_EQ(Committed(), c.result) << c.name;
        EXPECT_EQ(Committed(), c.result) << c.name << ": applied again, the same cells";
    }

    // Shift does nothing once the drag has started.
    Use(kSquares);
    tool.Reset();
    Stroke({{1, 1}, {4, 1}, {4, 4}, {1, 4}});
    Click(2, 2);
    Key(VK_SHIFT);
    EXPECT_EQ(tool.m_bKeepSource, 0);
}

TEST_F(Cutout, VertexHandlesGrabOnlyWhereTheyAreShown)
{
    Use(kSquares);
    QImage canvas(200, 200, QImage::Format_ARGB32);
    auto paint = [&](int cellSize) {
        tool.m_nCellSize = cellSize;
        QPainter painter(&canvas);
        tool.DrawFrame(painter, cellSize);
    };
    Stroke({{1, 1}, {4, 1}, {4, 4}, {1, 4}});
    paint(8);
    ASSERT_EQ(tool.m_vertexRects.size(), 3u) << "no handle for the last point";
    EXPECT_EQ(tool.m_vertexRects[1], (RECT{33, 9, 40, 16}));

    // At cell size 8 the corner (4, 1) is grabbed and pulled out: the area is lifted again.
    Press(4, 1);
    EXPECT_EQ(tool.m_bVertexHit, 1);
    EXPECT_EQ(tool.m_nVertex, 1);
    Move(6, 1);
    Release(6, 1);
    EXPECT_EQ(tool.m_bVertexEdit, 0);
    EXPECT_EQ(tool.m_points[1], (POINT{6, 1}));
    EXPECT_EQ(tool.m_sourcePoints, tool.m_points);
    EXPECT_TRUE(tool.GetSelRgn()->Contains(5, 1));

    // Zoomed out to 4: the handles go, and a press on the old handle's cell does not grab.
    paint(4);
    EXPECT_TRUE(tool.m_vertexRects.empty());
    paint(8);
    ASSERT_FALSE(tool.m_vertexRects.empty());
    tool.m_nCellSize = 4; // zoomed without a paint in between: the rectangles of size 8 are stale
    Press(1, 1);
    EXPECT_EQ(tool.m_bVertexHit, 0);
    EXPECT_EQ(tool.m_bVertexEdit, 0);
    EXPECT_EQ(tool.m_bDragging, 1) << "a press inside the area drags it";
    EXPECT_TRUE(tool.m_vertexRects.empty());

    // After the first drag the handles are gone at any size: the moved outline is not lifted
    // again from the destination, so the source is still cleared on applying.
    Move(2, 3, 0);
    Click(2, 3);
    tool.m_nCellSize = 8;
    paint(8);
    EXPECT_TRUE(tool.m_vertexRects.empty());
    Press(2, 3); // the moved first vertex
    EXPECT_EQ(tool.m_bVertexHit, 0);
    Release(2, 3);
    EXPECT_EQ(tool.m_sourcePoints.front(), (POINT{1, 1}));
    tool.m_bReady = 1;
    const std::string out = Committed();
    EXPECT_EQ(out.substr(9, 8), "........") << out;
}

// --- Magic wand ------------------------------------------------------------------------------------

using MagicWand = RegionToolTest<CMagicWand>;

TEST_F(MagicWand, TheAreaIsFourConnected)
{
    Use("RRRRRRR.\n"
        "R.R.R.R.\n"
        "R.R.R.R.\n"
        ".R.....R\n"
        "R.R.....\n"
        "........\n"
        "........\n"
        "........");
    Click(2, 1);
    // Cells touching the comb only at a corner are not part of it.
    EXPECT_EQ(Region(), "RRRRRRR.\n"
                        "R.R.R.R.\n"
                        "R.R.R.R.\n"
                        "........\n"
                        "........\n"
                        "........\n"
                        "........\n"
                        "........\n");
    RECT rect;
    EXPECT_EQ(*tool.GetSelRect(&rect), (RECT{0, 0, 6, 2}));
    EXPECT_EQ(ToPicture(tool.m_hBlock.m_cells), "RRRRRRR\n"
                                                "R.R.R.R\n"
                                                "R.R.R.R\n");
    EXPECT_EQ(tool.m_hBlock.Get(1, 1), -1) << "the gaps are empty cells of the block";

    // The white cells: the gap open at its foot belongs to the background, the closed gap and
    // the cell walled in by red do not.
    tool.Reset();
    Click(3, 1);
    EXPECT_TRUE(tool.GetSelRgn()->Contains(3, 3));
    EXPECT_TRUE(tool.GetSelRgn()->Contains(7, 7));
    EXPECT_FALSE(tool.GetSelRgn()->Contains(1, 1));
    EXPECT_FALSE(tool.GetSelRgn()->Contains(0, 3));
}

TEST_F(MagicWand, AnAreaNeedingManyPendingSeeds)
{
    // A comb 20000 teeth wide: the back row alone leaves 10000 teeth pending at once.
    constexpr int w = 20000, h = 4;
    CCellLayer cells(w, h, 1);
    for (int y = 1; y < h; ++y)
        for (int x = 1; x < w; x += 2) cells.Set(x, y, 0);
    Use(cells);
    Click(0, 0);
    ASSERT_TRUE(tool.GetSelRgn());
    EXPECT_EQ(tool.GetSelRgn()->CellCount(), w + (h - 1) * (w / 2));
    EXPECT_EQ(tool.GetSelRgn()->Box(), (RECT{0, 0, w, h}));
    EXPECT_TRUE(tool.GetSelRgn()->Contains(w - 2, h - 1));
}

TEST_F(MagicWand, IndexTwoFiftyFiveIsAColourLikeAnyOther)
{
    // '9' stands for index 255: a U with a lone cell in its gap, and one beside a red L.
    CCellLayer cells = FromPicture("........\n"
                                   ".9...9R9\n"
                                   ".9.9.9R.\n"
                                   ".9...9RR\n"
                                   ".99999..\n"
                                   "........");
    for (int y = 0; y < cells.Height(); ++y)
        for (int x = 0; x < cells.Width(); ++x)
            if (cells.Get(x, y) == 9) cells.Set(x, y, 255);
    Use(cells);
    const CCellLayer before = layer;
    struct Case
    {
        POINT pick;
        const char* region;
    };
    const Case cases[] = {
        {{1, 1},
         "........\n"
         ".R...R..\n"
         ".R...R..\n"
         ".R...R..\n"
         ".RRRRR..\n"
         "........\n"},
        {{6, 1},
         "........\n"
         "......R.\n"
         "......R.\n"
         "......RR\n"
         "........\n"
         "........\n"},
        {{3, 2},
         "........\n"
         "........\n"
         "...R....\n"
         "........\n"
         "........\n"
         "........\n"},
    };
    for (const Case& c : cases) {
        tool.Reset();
        Click(c.pick.x, c.pick.y);
        EXPECT_EQ(Region(), c.region) << c.pick.x << "," << c.pick.y;
        EXPECT_EQ(layer, before) << "picking writes nothing into the layer";
    }
}

TEST_F(MagicWand, ADroppedBlockKeepsItsCellsAndLandsAtTheMovedCorners)
{
    Use("RR......\n"
        "R.......\n"
        "RRR.....\n"
        "..GBYKGB\n"
        "..BYKGBY\n"
        "..YKGBYK\n"
        "..KGBYKG\n"
        "..GBYKGB");
    Click(0, 0);
    ASSERT_TRUE(tool.GetSelRgn());
    // Grabbed at (0, 2), dropped at (3, 5) onto the patterned cells.
    DragBlock(POINT{0, 2}, POINT{3, 5});
    RECT rect;
    EXPECT_EQ(*tool.GetSelRect(&rect), (RECT{3, 3, 5, 5}));
    // The area moved with the block; searching the destination would have found none of it.
    EXPECT_EQ(Region(), "........\n"
                        "........\n"
                        "........\n"
                        "...RR...\n"
                        "...R....\n"
                        "...RRR..\n"
                        "........\n"
                        "........\n");
    EXPECT_EQ(tool.m_ptSeed, (POINT{3, 5}));
    EXPECT_EQ(Key(VK_LEFT), 0) << "the arrows do nothing";
    EXPECT_EQ(Key(VK_RETURN), 1);
    EXPECT_EQ(tool.m_bReady, 1);
    EXPECT_EQ(Committed(), "RR......\n"
                           "R.......\n"
                           "RRR.....\n"
                           "..GRRKGB\n"
                           "..BRKGBY\n"
                           "..YRRRYK\n"
                           "..KGBYKG\n"
                           "..GBYKGB\n");

    // Enter while the block is still dragged drops it first, where the mouse is.
    Use("RR......\n"
        "R.......\n"
        "........\n"
        "........\n"
        "........\n"
        "........\n"
        "........\n"
        "........");
    tool.Reset();
    Click(0, 0);
    Click(0, 0);
    Move(4, 4, 0);
    EXPECT_EQ(Key(VK_RETURN), 1);
    EXPECT_FALSE(tool.m_bDragging);
    EXPECT_EQ(Committed(), "RR......\n"
                           "R.......\n"
                           "........\n"
                           "........\n"
                           "....RR..\n"
                           "....R...\n"
                           "........\n"
                           "........\n");
}

TEST_F(MagicWand, OutlinesAreDrawnOverThePreviewOnTheVisibleCells)
{
    Use("........\n"
        ".RRRR...\n"
        ".RRRR...\n"
        ".RRRR...\n"
        ".RRRR...\n"
        "........\n"
        "........\n"
        "........");
    Click(2, 2);
    // The visible cells start at layer cell (1, 1); the block is dragged one cell right.
    Click(2, 2);
    Move(3, 2, 0);
    tool.m_ptScroll = POINT{1, 1};
    CCellLayer overlay = layer.Copy(RECT{1, 1, 7, 6});
    tool.DrawPreview(overlay);
    tool.DrawOutline(overlay);
    for (int y = 0; y < overlay.Height(); ++y)
        for (int x = 0; x < overlay.Width(); ++x)
            if (overlay.Get(x, y) == kMarkerColorIndex) overlay.Set(x, y, 9);
    EXPECT_EQ(ToPicture(overlay), "R9999.\n"
                                  "R9RR9.\n"
                                  "R9RR9.\n"
                                  "R9999.\n"
                                  "......\n");

    // The lasso's outline: open while it is drawn, closed once the area is lifted.
    CCutout cutout;
    cutout.m_nLayerWidth = cutout.m_nLayerHeight = 8;
    cutout.OnLButtonDown(&view, MK_LBUTTON, 1, 1);
    cutout.m_pTarget = &layer;
    for (const POINT p : {POINT{4, 1}, POINT{4, 4}, POINT{1, 4}}) cutout.OnMouseMove(&view, MK_LBUTTON, p.x, p.y);
    CCellLayer open(8, 8);
    cutout.DrawPolygon(open);
    cutout.OnLButtonUp(&view, 0, 1, 4);
    CCellLayer closed(8, 8);
    cutout.DrawPolygon(closed);
    auto marks = [](CCellLayer cells) {
        for (int y = 0; y < cells.Height(); ++y)
            for (int x = 0; x < cells.Width(); ++x)
                if (cells.Get(x, y) == kMarkerColorIndex) cells.Set(x, y, 9);
        return ToPicture(cells);
    };
    EXPECT_EQ(marks(open), "........\n"
                           ".9999...\n"
                           "....9...\n"
                           "....9...\n"
                           ".9999...\n"
                           "........\n"
                           "........\n"
                           "........\n");
    EXPECT_EQ(marks(closed), "........\n"
                             ".9999...\n"
                             ".9..9...\n"
                             ".9..9...\n"
                             ".9999...\n"
                             "........\n"
                             "........\n"
                             "........\n");
}

} // namespace

TEST_F(MagicWand, ALiftIntoReusedBuffersKeepsNoOldCells)
{
    // Large enough for a freed block's buffers to be reused by the next pick; an odd width
    // leaves row padding and a last part of each row shorter than 64 cells.
    constexpr int w = 1021, h = 1100;
    // The first pick takes all but the last two columns (another colour): a block 1019 wide,
    // so that every row has a padding byte.
    CCellLayer whole(w, h, 5);
    for (int y = 0; y < h; ++y) {
        whole.Set(w - 2, y, 6);
        whole.Set(w - 1, y, 6);
    }
    Use(whole);
    Click(0, 0);
    ASSERT_TRUE(tool.m_hBlock.IsValid());
    const BYTE* oldCells = static_cast<const CCellLayer&>(tool.m_hBlock.m_cells).Bits();
    const BYTE* oldMask = static_cast<const CCellLayer&>(tool.m_hBlock.m_mask).Bits();

    // The same box with holes: lone cells of the other colour.
    CCellLayer holes = whole;
    for (int y = 2; y < h; y += 5)
        for (int x = 3; x < w - 2; x += 7) holes.Set(x, y, 6);
    Use(holes);
    tool.Reset();
    Click(0, 0);
    const CFloatingBlock& block = tool.m_hBlock;
    ASSERT_EQ(block.Width(), w - 2);
    ASSERT_EQ(block.Height(), h);
    const std::set<const BYTE*> old{oldCells, oldMask};
    EXPECT_TRUE(old.count(static_cast<const CCellLayer&>(block.m_cells).Bits()) == 1
                || old.count(static_cast<const CCellLayer&>(block.m_mask).Bits()) == 1)
        << "the freed buffers are reused";
    int wrong = 0;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < block.m_cells.Stride(); ++x) {
            const bool inside = x < w - 2 && holes.Get(x, y) == 5;
            const BYTE cell = static_cast<const CCellLayer&>(block.m_cells).Row(y)[x];
            const BYTE mask = static_cast<const CCellLayer&>(block.m_mask).Row(y)[x];
            if (cell != (inside ? 5 : 0) || mask != (inside ? 1 : 0)) ++wrong;
        }
    }
    EXPECT_EQ(wrong, 0) << "cells outside the area and row padding are empty";
}

TEST_F(MagicWand, AnAreaTakingItsWholeBoxIsLiftedWithoutAMaskAndActsAsTheMaskedBlock)
{
    // Each pick's area, and the same drag of its block: once as lifted, once with a mask of
    // every cell put on the lifted block. Odd widths leave row padding in the block.
    struct Case
    {
        const char* picture;
        POINT pick, grab, drop;
        bool whole; // the area takes its whole box
    };
    const Case cases[] = {
        {"RRRRR\n"
         "RRRRR\n"
         "RRRRR",
         {2, 1}, {0, 0}, {2, 1}, true},
        {"GGGGGGG\n"
         "GRRRGGG\n"
         "GRRRGBG\n"
         "GGGGGGG\n"
         "GGGGGGG",
         {2, 2}, {1, 1}, {3, 2}, true},
        {"GGGGG\n"
         "GGGGR\n"
         "GGGGR\n"
         "BBBBR",
         {4, 3}, {4, 1}, {1, 0}, true},
        {"GGGGG\n"
         "RRRRR\n"
         "RRRRR",
         {0, 2}, {3, 1}, {1, 0}, true},
        {"GGGGG\n"
         "GRRRG\n"
         "GRGGG\n"
         "GGGGG",
         {1, 1}, {1, 1}, {2, 2}, false},
    };
    for (const Case& c : cases) {
        Use(c.picture);
        tool.Reset();
        Click(c.pick.x, c.pick.y);
        ASSERT_TRUE(tool.m_hBlock.IsValid()) << c.picture;
        const CFloatingBlock lifted = tool.m_hBlock;
        EXPECT_EQ(lifted.HasMask(), !c.whole) << c.picture;
        const RECT box = tool.GetSelRgn()->Box();
        const CCellLayer& cells = lifted.m_cells;
        for (int y = 0; y < cells.Height(); ++y)
            for (int x = 0; x < cells.Stride(); ++x) {
                const bool in = tool.GetSelRgn()->Contains(box.left + x, box.top + y);
                EXPECT_EQ(lifted.Get(x, y), in ? layer.Get(box.left + x, box.top + y) : -1) << c.picture;
                EXPECT_EQ(cells.Row(y)[x], in ? layer.Get(box.left + x, box.top + y) : 0) << "padding is 0";
            }
        // The block keeps its cells when the layer is written to, and the layer its cells when
        // the block is.
        const BYTE first = layer.Value(box.left, box.top);
        layer.Set(box.left, box.top, first == 3 ? 4 : 3);
        EXPECT_EQ(tool.m_hBlock.m_cells.Get(0, 0), first) << c.picture;
        layer.Set(box.left, box.top, first);
        tool.m_hBlock.m_cells.Set(0, 0, 5);
        EXPECT_EQ(layer.Get(box.left, box.top), first) << c.picture;
        tool.m_hBlock = lifted;
        CFloatingBlock masked = lifted;
        if (!masked.HasMask()) masked.m_mask = CCellLayer(lifted.Width(), lifted.Height(), 1);
        EXPECT_EQ(lifted.Colors(), masked.Colors()) << c.picture;

        DragBlock(c.grab, c.drop);
        const std::string moved = Committed();
        const std::string region = Region();
        tool.Reset();
        Click(c.pick.x, c.pick.y);
        tool.m_hBlock = masked;
        DragBlock(c.grab, c.drop);
        EXPECT_EQ(Committed(), moved) << c.picture;
        EXPECT_EQ(Region(), region) << c.picture;
    }
}
