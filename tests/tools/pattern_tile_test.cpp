// The pattern tile control's rules without a window: which cell a point of the enlarged grid
// hits, painting a cell of the owner's bitmap, and the enlarged picture with its grid.
#include "tools/PatternTile.h"
#include "tools/TemplateShapes.h"

#include <gtest/gtest.h>

namespace {

// A 5 x 5 white-ground shape bitmap shown enlarged by 10.
struct Enlarged
{
    Enlarged(int size = 5, int cellSize = 10)
        : bitmap(CreateMonoBitmap(size, RGB(0, 0, 0), RGB(255, 255, 255)))
    {
        tile.SetBitmap(&bitmap);
        tile.m_nMode = CPatTileLogic::ModeEnlarged;
        tile.m_nCellSize = cellSize;
    }
    QImage bitmap;
    CPatTileLogic tile;
};

bool IsBlack(const QImage& image, int x, int y) { return qGray(image.pixel(x, y)) < 128; }

} // namespace

TEST(PatternTile, HitTestCell)
{
    struct Case
    {
        int mode;
        int cellSize;
        POINT point;
        POINT cell; // (-1, -1): no cell
    };
    const Case cases[] = {
        {2, 10, {10, 5}, {0, 0}},  // a grid line belongs to the cell left of it
        {2, 10, {11, 5}, {1, 0}},
        {2, 10, {9, 9}, {0, 0}},
        {2, 10, {0, 0}, {0, 0}},   // the left and top pixels are cell 0's
        {2, 10, {5, 20}, {0, 1}},
        {2, 10, {49, 49}, {4, 4}},
        {2, 10, {50, 5}, {-1, -1}}, // right edge excluded
        {2, 10, {5, 50}, {-1, -1}},
        {2, 10, {-1, 5}, {-1, -1}},
        {2, 1, {0, 0}, {0, 0}},    // without room for grid lines every pixel is its own cell
        {2, 1, {4, 4}, {4, 4}},
        {0, 10, {15, 15}, {-1, -1}}, // only the enlarged grid has cells
        {1, 10, {15, 15}, {-1, -1}},
    };
    for (const Case& c : cases) {
        Enlarged e(5, c.cellSize);
        e.tile.m_nMode = c.mode;
        POINT cell{7, 7};
        const bool hit = e.tile.HitTestCell(c.point, &cell);
        EXPECT_EQ(hit, c.cell.x >= 0) << c.point.x << "," << c.point.y;
        EXPECT_EQ(cell.x, c.cell.x) << c.point.x << "," << c.point.y;
        EXPECT_EQ(cell.y, c.cell.y) << c.point.x << "," << c.point.y;
    }
}

TEST(PatternTile, PaintingCellsSetsTheModifiedFlagOnlyOnAChange)
{
    Enlarged e;
    EXPECT_EQ(e.tile.Width(), 5);
    EXPECT_FALSE(e.tile.m_bModified);

    // A press paints black into the owner's bitmap.
    EXPECT_TRUE(e.tile.OnLButtonDown(POINT{25, 35}));
    EXPECT_TRUE(e.tile.m_bModified);
    EXPECT_TRUE(IsBlack(e.bitmap, 2, 3));
    EXPECT_EQ(e.bitmap.format(), QImage::Format_Mono);

    // Black on black changes nothing and leaves a clear flag clear.
    e.tile.m_bModified = FALSE;
    EXPECT_FALSE(e.tile.OnMouseDrag(POINT{21, 31}));
    EXPECT_FALSE(e.tile.m_bModified);

    // A double click turns it back to white; outside the grid nothing happens.
    EXPECT_TRUE(e.tile.OnLButtonDblClk(POINT{25, 35}));
    EXPECT_FALSE(IsBlack(e.bitmap, 2, 3));
    e.tile.m_bModified = FALSE;
    EXPECT_FALSE(e.tile.OnLButtonDown(POINT{55, 5}));
    EXPECT_FALSE(e.tile.m_bModified);

    // Not enlarged, or without a bitmap: no painting.
    e.tile.m_nMode = CPatTileLogic::ModeTile;
    EXPECT_FALSE(e.tile.OnLButtonDown(POINT{5, 5}));
    EXPECT_FALSE(IsBlack(e.bitmap, 0, 0));
    CPatTileLogic empty;
    EXPECT_FALSE(empty.SetBitmap(nullptr));
    empty.m_nMode = CPatTileLogic::ModeEnlarged;
    EXPECT_FALSE(empty.OnLButtonDown(POINT{0, 0}));
}

TEST(PatternTile, PatternRectAndZoomedGrid)
{
    Enlarged e(4, 4);
    const RECT client{0, 0, 100, 80};
    const RECT pattern = e.tile.GetPatternRect(client);
    EXPECT_EQ(pattern.right, 16);
    EXPECT_EQ(pattern.bottom, 16);
    e.tile.m_nMode = CPatTileLogic::ModePreview;
    EXPECT_EQ(e.tile.GetPatternRect(client).right, 100);
    e.tile.m_nMode = CPatTileLogic::ModeEnlarged;

    EXPECT_EQ(CPatTileLogic::GridLines(4, 4), (std::vector<int>{4, 8, 12}));
    e.bitmap.setPixel(1, 0, 0); // cell (1, 0) ink
    const QImage zoomed = e.tile.DrawZoomed();
    ASSERT_EQ(zoomed.size(), QSize(16, 16));
    // Ground inside a cell stays white, ink is black, the grid line inverts both.
    EXPECT_FALSE(IsBlack(zoomed, 1, 1));
    EXPECT_TRUE(IsBlack(zoomed, 5, 1));
    EXPECT_TRUE(IsBlack(zoomed, 8, 1));  // a line over ground
    EXPECT_FALSE(IsBlack(zoomed, 4, 1)); // a line over ink
    EXPECT_TRUE(IsBlack(zoomed, 1, 4));
    EXPECT_FALSE(IsBlack(zoomed, 4, 4)); // crossing lines invert twice
    // The border along the right and bottom edge is black.
    EXPECT_TRUE(IsBlack(zoomed, 15, 1));
    EXPECT_TRUE(IsBlack(zoomed, 1, 15));
}
