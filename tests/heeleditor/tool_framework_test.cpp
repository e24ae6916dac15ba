// The heel editor's tool base, its shared helpers, the settings record and the colour table.
#include "heeleditor/DrawSettings.h"
#include "heeleditor/HeelColours.h"
#include "heeleditor/MoveTool.h"
#include "tests/tools/CellPictures.h"

#include <gtest/gtest.h>

using namespace kelvary;
using cellpictures::FromPicture;
using cellpictures::ToPicture;

namespace {

// Gives CMoveTool a copying Clone and an empty mouse handler, so the tests can hold a tool by
// value and work just with the state and helpers it inherits.
class IdleTool : public CMoveTool
{
public:
    std::unique_ptr<CMoveTool> Clone() const override { return std::make_unique<IdleTool>(*this); }
    void OnMouseMove(IDrawView*, UINT, int, int) override {}
};

} // namespace

TEST(HeelColours, TableIsThePatternEditorsWithSixteenAndThirtyTwoExchanged)
{
    EXPECT_EQ(HeelColor(16), RGB(0, 0, 0));
    EXPECT_EQ(HeelColor(32), RGB(1, 6, 216));
    EXPECT_EQ(HeelColor(1), ColorTable[1]);
    EXPECT_EQ(HeelColor(255), ColorTable[255]);
    EXPECT_EQ(HeelColor(256), CLR_INVALID);
    EXPECT_EQ(HeelColorIndex(RGB(0, 0, 0)), 16);
    // The top byte takes no part in the comparison, so a colour with it filled still finds entry
    // 32.
    EXPECT_EQ(HeelColorIndex(RGB(1, 6, 216) | 0xFF000000u), 32);
    // Exact and nearest lookup differ on a miss: RGB(1, 1, 1) is not in the table, so
    // HeelColorIndex gives -1, while HeelNearestIndex settles on black at 16.
    EXPECT_EQ(HeelColorIndex(RGB(1, 1, 1)), -1);
    EXPECT_EQ(HeelNearestIndex(RGB(1, 1, 1)), 16);
}

TEST(HeelToolFramework, FreshToolHasNoSelectionEvenWithCorners)
{
    IdleTool tool;
    EXPECT_EQ(tool.m_crFore, HeelColor(1));
    EXPECT_EQ(tool.m_crBack, HeelColor(0));
    EXPECT_EQ(tool.m_nType, kToolNone);
    tool.m_ptSelA = POINT{2, 3};
    tool.m_ptSelB = POINT{4, 5};
    // Set corners do not count as a selection until m_nSelectionSource names a source.
    EXPECT_FALSE(tool.HasSelection());
    tool.m_nSelectionSource = kToolSelMove;
    EXPECT_TRUE(tool.HasSelection());
    EXPECT_EQ(tool.ClearSelection(), -1);
    EXPECT_FALSE(tool.HasSelection());
}

TEST(HeelToolFramework, FrameRunsThroughTheCornerCellCentres)
{
    // With 6-pixel cells the centre lies 3 pixels in: left is 2 * 6 + 3 = 15. The last column of
    // the exclusive rectangle is 4, whose centre 27 plus one gives right = 28, again exclusive.
    const RECT px = SelectionFramePixels(RECT{2, 3, 5, 6}, 6);
    EXPECT_EQ(px.left, 15);
    EXPECT_EQ(px.top, 21);
    EXPECT_EQ(px.right, 28);
    EXPECT_EQ(px.bottom, 34);
}

TEST(HeelToolFramework, SnapAngleSectors)
{
    struct Case { POINT to; POINT expected; };
    // The snapped point keeps the distance from the start, not the coordinates: (10, 3) is about
    // 10.44 long, which at 30 degrees gives 9.04 and 5.22, hence (9, 5).
    const Case cases[] = {
        {{10, 3}, {9, 5}},    // 16.7 degrees -> 30
        {{10, 1}, {10, 0}},   // 5.7 -> 0
        {{0, 10}, {1, 10}},   // 90, x one more
        {{0, -10}, {1, -10}}, // -90, x one more
        {{-10, 10}, {-9, 10}}, // 135, x one more
        {{10, -10}, {11, -10}}, // -45, x one more
        {{10, 10}, {10, 10}},   // 45 exactly
        {{-10, 0}, {-10, 0}},   // 180
        {{-10, -1}, {-10, 0}},  // -174 -> -180 (sin -180 is -0)
        {{10, -2}, {10, 0}},    // -11 -> 0
    };
    for (const Case& c : cases) {
        const POINT p = SnapAngle(POINT{0, 0}, c.to);
        EXPECT_EQ(p.x, c.expected.x) << c.to.x << "," << c.to.y;
        EXPECT_EQ(p.y, c.expected.y) << c.to.x << "," << c.to.y;
    }
}

TEST(HeelToolFramework, ClampResizeAndClearRegion)
{
    IdleTool tool;
    POINT p{-3, 40};
    tool.ClampPoint(p); // size unknown: unchanged
    EXPECT_EQ(p.x, -3);
    tool.m_nWidth = 10;
    tool.m_nHeight = 20;
    // With a size set, a point is held to 0..width-1 and 0..height-1, so 40 becomes 19 in a height
    // of 20.
    tool.ClampPoint(p);
    EXPECT_EQ(p.x, 0);
    EXPECT_EQ(p.y, 19);

    CCellLayer picture = FromPicture("RGB\nYKW\n");
    ASSERT_TRUE(ResizeLayerCrop(picture, 4, 1));
    EXPECT_EQ(ToPicture(picture), "RGB.\n");
    // Cropping loses cells for good: the second row dropped above comes back blank when the layer
    // grows to three rows.
    ASSERT_TRUE(ResizeLayerCrop(picture, 2, 3));
    EXPECT_EQ(ToPicture(picture), "RG\n..\n..\n");
    EXPECT_FALSE(ResizeLayerCrop(picture, -1, 3));
    EXPECT_EQ(picture.Width(), 2);

    CCellLayer grid = FromPicture("RRRR\nRRRR\nRRRR\n");
    ClearRegionCells(grid, CCellRegion::FromRect(RECT{1, 1, 9, 9}));
    EXPECT_EQ(ToPicture(grid), "RRRR\nR...\nR...\n");
}

TEST(HeelToolFramework, BlocksCarryTableColoursAndDrawClipped)
{
    const CCellLayer picture = FromPicture("RG\nBY\n");
    const QImage block = BlockFromRect(picture, RECT{1, 0, 3, 2}); // one column beyond the picture
    ASSERT_EQ(block.size(), QSize(2, 2));
    // Cell G holds index 2, and the block stores its table colour. The column beyond the picture
    // becomes transparent pixels, which DrawBlock skips.
    EXPECT_EQ(block.pixel(0, 0), HeelColorTableRgb()[2]);
    EXPECT_EQ(qAlpha(block.pixel(1, 0)), 0);

    CCellLayer target(3, 3, 0);
    DrawBlock(target, block, POINT{2, 2}); // only the top-left pixel lands
    EXPECT_EQ(ToPicture(target), "...\n...\n..G\n");
    DrawBlock(target, block, POINT{0, -1}); // the bottom-left pixel (Y) lands at (0, 0); alpha 0 leaves cells
    EXPECT_EQ(ToPicture(target), "Y..\n...\n..G\n");
}

TEST(HeelDrawSettings, SelectionModeSetterTable)
{
    SettingsBlock block;
    EXPECT_EQ(SetSelectionMode(block, 6), 0);
    EXPECT_EQ(block.selectionMode, 6);
    block.selectionFlags[3] = 2;
    // The return value is the mode before the call. The array counts from zero, so flag 2 in the
    // note is selectionFlags[1].
    EXPECT_EQ(SetSelectionMode(block, 3), 6); // flag 2, 4, 5 cleared, 1 and 3 kept
    EXPECT_EQ(block.selectionFlags[0], 1);
    EXPECT_EQ(block.selectionFlags[1], 0);
    EXPECT_EQ(block.selectionFlags[3], 0);
    block.selectionFlags[2] = 1;
    EXPECT_EQ(SetSelectionMode(block, 42), 3); // out of range: mode 0
    EXPECT_EQ(block.selectionMode, 0);
    EXPECT_EQ(block.selectionFlags[2], 0);
    block.selectionFlags[4] = 1;
    SetSelectionMode(block, 7); // unchanged flags
    EXPECT_EQ(block.selectionFlags[4], 1);
    SetSelectionMode(block, 1);
    EXPECT_EQ(block.selectionFlags[0], 1);
    EXPECT_EQ(block.selectionFlags[1], 1);
    EXPECT_EQ(block.selectionFlags[4], 0);
}
