// The copy tools and the mirror on cell grids: where a linear series lays its copies, how an array
// is tiled, what a click on one cell lays, the mirror's halves, the keys of multiple copy, a
// region's empty cells, the preview of a long series and the frames.
#include "common/ColorTable.h"
#include "tests/tools/CellPictures.h"
#include "tests/tools/ToolViewDouble.h"
#include "tools/CopyTools.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using cellpictures::FromPicture;
using cellpictures::ToPicture;
using namespace tooltest;

namespace {

std::string Text(const std::vector<POINT>& points)
{
    std::string out;
    for (POINT p : points) out += "(" + std::to_string(p.x) + "," + std::to_string(p.y) + ")";
    return out;
}

TEST(CopyPositions, FollowTheDragDirection)
{
    struct Case
    {
        const char* what;
        POINT start, cur;
        int w, h;
        std::vector<POINT> positions;
    };
    const POINT s{10, 20};
    const Case cases[] = {
        {"7 right", s, {17, 20}, 3, 2, {{10, 20}, {13, 20}, {16, 20}}},
        {"7 left: one more", s, {3, 20}, 3, 2, {{10, 20}, {7, 20}, {4, 20}, {1, 20}}},
        {"down", s, {10, 25}, 3, 2, {{10, 20}, {10, 22}, {10, 24}}},
        {"up: one more", s, {10, 15}, 3, 2, {{10, 20}, {10, 18}, {10, 16}, {10, 14}}},
        {"down right", s, {16, 24}, 3, 2, {{10, 20}, {13, 22}}},
        {"up right", s, {16, 16}, 3, 2, {{10, 20}, {13, 18}}},
        {"up left", s, {4, 16}, 3, 2, {{10, 20}, {7, 18}, {4, 16}}},
        {"down left", s, {4, 24}, 3, 2, {{10, 20}, {7, 22}, {4, 24}}},
        // tan = 2: the columns step by trunc(3 / 2) = 1.
        {"steep down", s, {15, 30}, 2, 3, {{10, 20}, {11, 23}, {12, 26}, {13, 29}}},
        {"steep up", s, {15, 10}, 2, 3, {{10, 20}, {11, 17}, {12, 14}, {13, 11}, {14, 8}}},
        // tan = 0.5: the rows step by trunc(0.5 * 3) = 1.
        {"shallow right", s, {22, 26}, 3, 5, {{10, 20}, {13, 21}, {16, 22}, {19, 23}}},
        {"no drag", s, s, 3, 2, {}},
    };
    for (const Case& c : cases) {
        const std::vector<POINT> got = CSelectCopy::ComputeCopyPositions(c.start, c.cur, c.w, c.h).Positions();
        EXPECT_TRUE(got == c.positions) << c.what << ": " << Text(got);
    }
}

class CopyTools : public ::testing::Test
{
protected:
    // The source of the blocks: a 3 × 2 block at the top-left.
    CopyTools() : source(FromPicture("RGB.......\n"
                                     "YKW.......\n"
                                     "..........\n"
                                     "..........\n"
                                     "..........\n"
                                     "..........\n"
                                     "..........")),
                  view(10, 7)
    {
    }

    // The tool takes the 3 × 2 block from the source, as the tool factory hands a selection over.
    void HandOver(CMoveTool& tool)
    {
        tool.m_nLayerWidth = source.Width();
        tool.m_nLayerHeight = source.Height();
        tool.SetSelection(&source, 0, 0, 2, 1);
    }
    // A press at a, a move to b and the release there.
    void Series(CMoveTool& tool, POINT a, POINT b)
    {
        tool.OnLButtonDown(&view, MK_LBUTTON, a.x, a.y);
        tool.OnMouseMove(&view, MK_LBUTTON, b.x, b.y);
        tool.OnLButtonUp(&view, 0, b.x, b.y);
    }
    // What Apply draws on a blank layer of the source's size.
    std::string Applied(CMoveTool& tool)
    {
        CCellLayer layer(source.Width(), source.Height());
        tool.Apply(layer);
        return ToPicture(layer);
    }

    CCellLayer source;
    CToolViewDouble view;
};

TEST_F(CopyTools, SeriesLayTheirCopies)
{
    struct Case
    {
        const char* what;
        int mode;
        POINT start, cur;
        const char* cells;
    };
    const Case cases[] = {
        {"linear, 7 right", 0, {0, 3}, {7, 3},
         "..........\n"
         "..........\n"
         "..........\n"
         "RGBRGBRGB.\n"
         "YKWYKWYKW.\n"
         "..........\n"
         "..........\n"},
        {"array from the top-left: cut at the far edges", 1, {1, 1}, {7, 5},
         "..........\n"
         ".RGBRGBR..\n"
         ".YKWYKWY..\n"
         ".RGBRGBR..\n"
         ".YKWYKWY..\n"
         ".RGBRGBR..\n"
         "..........\n"},
        {"array from the bottom-right: aligned at the start", 1, {7, 5}, {2, 1},
         "..........\n"
         "..GBRGBR..\n"
         "..KWYKWY..\n"
         "..GBRGBR..\n"
         "..KWYKWY..\n"
         "..GBRGBR..\n"
         "..........\n"},
        {"linear, one cell: nothing", 0, {4, 3}, {4, 3},
         "..........\n"
         "..........\n"
         "..........\n"
         "..........\n"
         "..........\n"
         "..........\n"
         "..........\n"},
        {"array, one cell: the block's first cell", 1, {4, 3}, {4, 3},
         "..........\n"
         "..........\n"
         "..........\n"
         "....R.....\n"
         "..........\n"
         "..........\n"
         "..........\n"},
    };
    for (const Case& c : cases) {
        CSelectCopy tool;
        HandOver(tool);
        tool.m_settings.m_nCopyMode = BYTE(c.mode);
        Series(tool, c.start, c.cur);
        EXPECT_TRUE(tool.m_bReady) << c.what;
        EXPECT_EQ(Applied(tool), c.cells) << c.what;
        // The clone that goes on hangs a single copy at the release cell.
        const auto next = tool.Clone();
        EXPECT_FALSE(next->m_bReady) << c.what;
        EXPECT_EQ(static_cast<CSelectCopy&>(*next).m_bSeries, 0) << c.what;
        EXPECT_EQ(next->m_ptCur, c.cur) << c.what;
    }
}

TEST_F(CopyTools, ALongSeriesPreviewsOnlyTheVisibleCopies)
{
    // A 1 × 1 block dragged down a tall layer: tens of thousands of copies, a few of them visible.
    CCellLayer tall(4, 60000);
    tall.Set(1, 0, 3);
    CSelectCopy tool;
    tool.SetSelection(&tall, 1, 0, 1, 0);
    Series(tool, POINT{2, 0}, POINT{2, 59999});
    tool.m_ptScroll = POINT{0, 30000};
    CCellLayer overlay(4, 5);
    tool.DrawPreview(overlay);
    EXPECT_EQ(ToPicture(overlay), "..B.\n..B.\n..B.\n..B.\n..B.\n");
    CCellLayer layer = tall;
    tool.Apply(layer);
    // One copy per row from the press down to the row above the release.
    EXPECT_EQ(layer.Get(2, 0), 3);
    EXPECT_EQ(layer.Get(2, 59998), 3);
    EXPECT_EQ(layer.Get(2, 59999), 0);
}

TEST_F(CopyTools, PreviewWindowsShowTheSeriesAsCommitted)
{
    // Every copy of the series drawn one by one, against the preview of windows of the layer.
    CCellLayer big(40, 300);
    big.Set(0, 0, 1), big.Set(1, 0, 2), big.Set(0, 1, 3), big.Set(1, 2, 4);
    struct Drag
    {
        POINT start, cur;
    };
    for (const Drag& series : {Drag{{30, 250}, {2, 10}}, Drag{{2, 10}, {35, 280}}, Drag{{30, 20}, {0, 29}},
                               Drag{{5, 200}, {39, 195}}}) {
        CSelectCopy tool;
        tool.SetSelection(&big, 0, 0, 1, 2);
        Series(tool, series.start, series.cur);
        CCellLayer expected(40, 300);
        for (POINT p : CSelectCopy::ComputeCopyPositions(series.start, series.cur, 2, 3).Positions())
            raster::CopyBlock(expected, p, tool.m_hBlock.m_cells);
        for (POINT scroll : {POINT{0, 0}, POINT{10, 100}, POINT{25, 240}, POINT{33, 12}}) {
            tool.m_ptScroll = scroll;
            const RECT visible{scroll.x, scroll.y, scroll.x + 7, scroll.y + 9};
            CCellLayer overlay(7, 9);
            tool.DrawPreview(overlay);
            EXPECT_EQ(ToPicture(overlay), ToPicture(expected.Copy(visible)))
                << "series to " << series.cur.x << "," << series.cur.y << ", window at " << scroll.x << "," << scroll.y;
        }
    }
}

TEST_F(CopyTools, MultipleCopyStampsAtTheMouse)
{
    CMultipleCopy tool;
    tool.m_pTarget = &source;
    // Its own rectangle: the copy then hangs at the far corner.
    Series(tool, POINT{2, 1}, POINT{0, 0});
    EXPECT_EQ(tool.m_ptCur, (POINT{2, 1}));
    EXPECT_FALSE(tool.m_bReady);
    tool.OnMouseMove(&view, 0, 5, 4);
    tool.OnLButtonDown(&view, MK_LBUTTON, 5, 4);
    EXPECT_TRUE(tool.m_bReady) << "ready at the press";
    const auto clone = tool.Clone();
    EXPECT_FALSE(clone->m_bReady) << "the clone does not commit the release again";
    EXPECT_EQ(Applied(*clone), Applied(tool));
    EXPECT_EQ(Applied(tool), "..........\n"
                             "..........\n"
                             "..........\n"
                             "..........\n"
                             ".....RGB..\n"
                             ".....YKW..\n"
                             "..........\n");

    // Enter stamps at the mouse as well; the arrows move the mouse; Escape clears.
    CMultipleCopy keys;
    HandOver(keys);
    keys.OnMouseMove(&view, 0, 6, 2);
    ASSERT_TRUE(keys.WantsKey(KeyDown(VK_RETURN)));
    EXPECT_EQ(keys.OnKey(KeyDown(VK_RETURN), &view), 1);
    EXPECT_TRUE(keys.m_bReady);
    EXPECT_EQ(Applied(keys), "..........\n"
                             "..........\n"
                             "......RGB.\n"
                             "......YKW.\n"
                             "..........\n"
                             "..........\n"
                             "..........\n");
    EXPECT_EQ(keys.OnKey(KeyDown(VK_LEFT), &view), 1);
    EXPECT_EQ(view.m_nCursorMoves, 1);
    EXPECT_FALSE(keys.WantsKey(KeyDown('A')));
    EXPECT_EQ(keys.OnKey(KeyDown(VK_ESCAPE), &view), 1);
    EXPECT_FALSE(keys.HasFloatingBitmap());
    EXPECT_EQ(keys.m_nClicks, 0);
}

TEST_F(CopyTools, TheRightButtonAndEscapeClearTheCopyTools)
{
    CMultipleCopy multiple;
    CSelectCopy select;
    for (CBlockCopyTool* tool : {static_cast<CBlockCopyTool*>(&multiple), static_cast<CBlockCopyTool*>(&select)}) {
        HandOver(*tool);
        tool->OnRButtonDown(&view, MK_RBUTTON, 3, 3);
        EXPECT_FALSE(tool->HasSelection());
        EXPECT_FALSE(tool->HasFloatingBitmap());
        EXPECT_EQ(tool->m_nClicks, 0);
        EXPECT_EQ(tool->m_bShowBlock, 0);
    }
    HandOver(select);
    select.OnLButtonDown(&view, MK_LBUTTON, 4, 4); // a series starts
    EXPECT_EQ(select.OnKey(KeyDown(VK_ESCAPE), &view), 1);
    EXPECT_EQ(select.m_bReady, 0);
    EXPECT_EQ(select.m_bSeries, 0);
    EXPECT_EQ(select.OnKey(KeyDown(VK_LEFT), &view), 0) << "select copy leaves the arrows alone";
    EXPECT_FALSE(select.WantsKey(KeyDown(VK_RETURN)));
}

TEST_F(CopyTools, ARegionSelectionCopiesItsCellsOnly)
{
    // The region: the top row of the block and the block's middle cell below it.
    CCellLayer mask = FromPicture("RRR\n.R.");
    CMultipleCopy multiple;
    CSelectCopy select;
    for (CMoveTool* tool : {static_cast<CMoveTool*>(&multiple), static_cast<CMoveTool*>(&select)}) {
        tool->SetSelectionRgn(&source, CCellRegion::FromMask(mask, POINT{0, 0}), 0, 0, 2, 1);
        EXPECT_EQ(tool->m_nClicks, 1);
        tool->OnMouseMove(&view, 0, 4, 3);
        // Stamped onto cells that are all set: the region's empty cells leave them as they are.
        CCellLayer layer(10, 7, 9);
        tool->Apply(layer);
        EXPECT_EQ(ToPicture(layer.Copy(RECT{3, 2, 8, 6})), "99999\n"
                                                           "9RGB9\n"
                                                           "99K99\n"
                                                           "99999\n");
    }
}

TEST_F(CopyTools, ASelectionBeyondTheLayerCopiesOnlyTheLayersCells)
{
    CMultipleCopy tool;
    tool.SetSelection(&source, -2, 0, 1, 1); // columns -2 and -1 lie beyond the layer
    ASSERT_TRUE(tool.HasFloatingBitmap());
    tool.OnMouseMove(&view, 0, 5, 3);
    CCellLayer layer(10, 7, 9);
    tool.Apply(layer);
    EXPECT_EQ(ToPicture(layer.Copy(RECT{4, 2, 9, 6})), "99999\n"
                                                       "999RG\n"
                                                       "999YK\n"
                                                       "99999\n");
}

// A row of 145 cells, 1..9 over and over.
CCellLayer WideRow()
{
    CCellLayer row(145, 1);
    for (int x = 0; x < 145; ++x) row.Set(x, 0, BYTE(1 + x % 9));
    return row;
}

TEST(Mirror, TheLeftHalfGoesOntoTheRightHalf)
{
    for (int mode : {0, 1}) {
        const CCellLayer before = WideRow();
        CMirrorV tool;
        tool.m_settings.m_nMirrorMode = BYTE(mode);
        tool.SetSelection(&before, -1, -1, -1, -1);
        tool.m_nLayerWidth = 145;
        tool.m_nLayerHeight = 1;
        CToolViewDouble view(145, 1);
        tool.OnLButtonDown(&view, MK_LBUTTON, 100, 0);
        EXPECT_TRUE(tool.m_bReady);
        CCellLayer after = before;
        tool.Apply(after);
        for (int x = 0; x <= 72; ++x) EXPECT_EQ(after.Get(x, 0), before.Get(x, 0)) << "mode " << mode << ", column " << x;
        for (int x = 0; x <= 71; ++x)
            EXPECT_EQ(after.Get(73 + x, 0), before.Get(mode == 0 ? x : 71 - x, 0)) << "mode " << mode << ", column " << x;
    }
}

TEST(Mirror, ASelectionMirrorsAboutItsOwnMiddle)
{
    const CCellLayer layer = FromPicture("RGBYKW789.\n"
                                         "GBYKW789..\n");
    CMirrorV tool;
    tool.m_settings.m_nMirrorMode = 1;
    tool.SetSelection(&layer, 6, 1, 2, 0); // five columns 2..6: 2 and 3 go to 5 and 6
    CCellLayer after = layer;
    tool.Apply(after);
    EXPECT_EQ(ToPicture(after), "RGBYKYB89.\n"
                                "GBYKWKY9..\n");

    // The clone that stays after the commit has no block: it draws nothing.
    const auto clone = tool.Clone();
    EXPECT_FALSE(clone->HasFloatingBitmap());
    EXPECT_TRUE(clone->KeepAfterCommit());
    CCellLayer again = layer;
    clone->Apply(again);
    EXPECT_EQ(again, layer);

    // A region: only its cells go over.
    CMirrorV region;
    region.SetSelectionRgn(&layer, CCellRegion::FromMask(FromPicture("R.\n.R"), POINT{2, 0}), 2, 0, 6, 1);
    CCellLayer regionAfter = layer;
    region.Apply(regionAfter);
    EXPECT_EQ(ToPicture(regionAfter), "RGBYKB789.\n"
                                      "GBYKW7K9..\n");
}

TEST(Mirror, ThePreviewShowsTheResultOnTheVisibleCells)
{
    const CCellLayer layer = WideRow();
    CMirrorV tool;
    tool.SetSelection(&layer, -1, -1, -1, -1);
    CCellLayer committed = layer;
    tool.Apply(committed);
    tool.m_ptScroll = POINT{70, 0};
    CCellLayer overlay = layer.Copy(RECT{70, 0, 80, 1});
    tool.DrawPreview(overlay);
    EXPECT_EQ(overlay, committed.Copy(RECT{70, 0, 80, 1}));
}

TEST_F(CopyTools, FramesShowTheBlockAndTheAxis)
{
    constexpr int s = 10;
    const QRgb grey = qRgb(128, 128, 128);
    const auto frame = [&](CMoveTool& tool) {
        QImage image(10 * s, 7 * s, QImage::Format_RGB32);
        image.fill(grey);
        QPainter painter(&image);
        tool.DrawFrame(painter, s);
        return image;
    };
    const auto painted = [&](const QImage& image) {
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) n += image.pixel(x, y) != grey;
        return n;
    };
    // Multiple copy: the dotted blue rectangle follows the copy, through its corner cells' centres.
    CMultipleCopy multiple;
    HandOver(multiple);
    multiple.OnMouseMove(&view, 0, 4, 3);
    const QImage image = frame(multiple);
    const QRgb blue = qRgb(0, 0, 255);
    const auto dotsOnRow = [&](int y, int x0, int x1) {
        int n = 0;
        for (int x = x0; x <= x1; ++x) n += image.pixel(x, y) == blue;
        return n;
    };
    EXPECT_GT(dotsOnRow(35, 45, 65), 3) << "top edge";
    EXPECT_LT(dotsOnRow(35, 45, 65), 21) << "dotted";
    EXPECT_GT(dotsOnRow(45, 45, 65), 3) << "bottom edge";
    EXPECT_EQ(dotsOnRow(34, 0, 99) + dotsOnRow(36, 0, 99) + dotsOnRow(46, 0, 99), 0);
    EXPECT_EQ(painted(image), painted(image.copy(45, 35, 21, 11))) << "nothing beyond the rectangle";

    // Select copy: none while a series is dragged.
    CSelectCopy select;
    HandOver(select);
    select.OnLButtonDown(&view, MK_LBUTTON, 4, 3);
    EXPECT_EQ(painted(frame(select)), 0);

    // Mirror: the axis in the middle of the pattern inverts what it crosses.
    CMirrorV mirror;
    mirror.SetSelection(&source, -1, -1, -1, -1);
    mirror.m_nLayerWidth = 10;
    mirror.m_nLayerHeight = 7;
    const QImage axis = frame(mirror);
    EXPECT_EQ(axis.pixel(50, 0), qRgb(127, 127, 127));
    EXPECT_EQ(axis.pixel(51, 0), grey);
}

} // namespace
