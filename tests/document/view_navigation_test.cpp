// Zoom steps, keeping the cell under the cursor while zooming, the navigation codes and the
// scrolling while a drag nears the window's edge.
#include "document/ViewNavigation.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(ViewNavigation, CellSizeSteps)
{
    std::vector<int> in{1};
    for (int i = 0; i < 11; ++i)
        in.push_back(NextCellSize(in.back(), navcode::kZoomIn));
    EXPECT_EQ(in, (std::vector<int>{1, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 20}));
    std::vector<int> out{20};
    for (int i = 0; i < 11; ++i)
        out.push_back(NextCellSize(out.back(), navcode::kZoomOut));
    EXPECT_EQ(out, (std::vector<int>{20, 18, 16, 14, 12, 10, 8, 6, 4, 2, 1, 1}));
    EXPECT_EQ(NextCellSize(6, navcode::kZoomToggle), 1);
    EXPECT_EQ(NextCellSize(1, navcode::kZoomToggle), 20);
    EXPECT_EQ(NextCellSize(20, navcode::kZoomToggle), 1);
    EXPECT_EQ(NextCellSize(6, 3), 6);
}

// The cell under a client point at a cell size and scroll position.
QPoint CellAt(QPoint client, QPoint scroll, int z) { return (client + scroll) / z; }

TEST(ViewNavigation, ZoomKeepsTheAnchorCellUnderTheCursor)
{
    // A 400 × 1000-cell layer in a 300 × 200 window, zoomed from 2 to 4 over cell (40, 100).
    ZoomInput input;
    input.anchor = QPoint(80, 100);
    input.zoomScroll = QPoint(0, 100);
    input.oldCellSize = 2;
    input.newCellSize = 4;
    input.layerCells = QSize(400, 1000);
    input.client = QSize(300, 200);
    input.moveCursor = true;
    ZoomResult r = ZoomAtAnchor(input);
    ASSERT_TRUE(r.scrollX && r.scrollY);
    EXPECT_EQ(QPoint(*r.scrollX, *r.scrollY), QPoint(10, 300));
    EXPECT_EQ(r.cursor, QPoint(150, 100)); // the centre
    EXPECT_TRUE(r.cursorX);

    // Every anchor cell, at the edges too, stays under the cursor, and the scroll stays in range.
    for (int z : {1, 2, 6, 20})
        for (QPoint cell : {QPoint(0, 0), QPoint(3, 5), QPoint(40, 100), QPoint(399, 999), QPoint(397, 0)}) {
            SCOPED_TRACE(testing::Message() << "z " << z << " cell " << cell.x() << "," << cell.y());
            input.oldCellSize = 1;
            input.newCellSize = NextCellSize(z, navcode::kZoomIn);
            input.zoomScroll = QPoint(0, 0);
            input.anchor = cell;
            r = ZoomAtAnchor(input);
            const int nz = input.newCellSize;
            const QPoint scroll(r.scrollX.value_or(0), r.scrollY.value_or(0));
            EXPECT_EQ(CellAt(r.cursor, scroll, nz), cell);
            EXPECT_GE(scroll.x(), 0);
            EXPECT_GE(scroll.y(), 0);
            EXPECT_LE(scroll.x(), 400 * nz - 300);
            EXPECT_LE(scroll.y(), 1000 * nz - 200);
        }
}

TEST(ViewNavigation, ZoomOfAFittingLayerTheStripAndNoChange)
{
    // A layer that fits does not scroll; the cursor goes to the cell.
    ZoomInput input;
    input.anchor = QPoint(30, 20);
    input.oldCellSize = 2;
    input.newCellSize = 4;
    input.layerCells = QSize(50, 40);
    input.client = QSize(300, 200);
    ZoomResult r = ZoomAtAnchor(input);
    EXPECT_FALSE(r.scrollX);
    EXPECT_FALSE(r.scrollY);
    EXPECT_EQ(r.cursor, QPoint(60, 40));
    EXPECT_FALSE(r.cursorX);

    // The strip never scrolls sideways and keeps the anchor at the pattern view's centre.
    input.controlStrip = true;
    input.layerCells = QSize(7, 1000);
    input.client = QSize(60, 216);
    input.scroll = QPoint(8, 0);
    input.anchor = QPoint(20, 150);
    input.centreY = 100;
    input.centreHeight = 200;
    r = ZoomAtAnchor(input);
    EXPECT_FALSE(r.scrollX);
    ASSERT_TRUE(r.scrollY);
    EXPECT_EQ(*r.scrollY, 75 * 4 - 100);
    EXPECT_EQ(r.cursor, QPoint(10 * 4 - 8, 100));
    // Near the bottom it stops where the pattern view stops.
    input.anchor = QPoint(0, 1998);
    r = ZoomAtAnchor(input);
    EXPECT_EQ(r.scrollY, 4000 - 200);

    input.newCellSize = input.oldCellSize;
    r = ZoomAtAnchor(input);
    EXPECT_FALSE(r.scrollX || r.scrollY);
    EXPECT_EQ(r.cursor, input.anchor);
}

TEST(ViewNavigation, NavigationCodes)
{
    struct Case
    {
        int code;
        bool flag;
        bool pattern;
        bool fits; // the layer fits in the window both ways
        std::optional<QPoint> target;
    };
    const std::optional<QPoint> none;
    // From (50, 60) at cell size 2, ten rows and columns per step: steps of 20 pixels.
    const Case cases[] = {
        {1, false, true, false, QPoint(30, 40)},  {2, false, true, false, QPoint(50, 40)},
        {3, false, true, false, QPoint(70, 40)},  {5, false, true, false, QPoint(30, 60)},
        {6, false, true, false, QPoint(0, 0)},    {7, false, true, false, QPoint(70, 60)},
        {9, false, true, false, QPoint(30, 80)},  {10, false, true, false, QPoint(50, 80)},
        {11, false, true, false, QPoint(70, 80)}, {12, true, true, false, QPoint(30, 60)},
        {13, true, true, false, QPoint(50, 40)},  {14, true, true, false, QPoint(70, 60)},
        {15, true, true, false, QPoint(50, 80)},  {12, false, true, false, none},
        {15, false, true, false, none},           {0, true, true, false, none},
        {4, true, true, false, none},             {8, true, true, false, none},
        {16, true, true, false, none},
        // A layer that fits: only the plain up and left codes move.
        {1, false, true, true, QPoint(30, 40)},   {2, false, true, true, QPoint(50, 40)},
        {5, false, true, true, QPoint(30, 60)},   {3, false, true, true, none},
        {6, false, true, true, none},             {7, false, true, true, none},
        {10, false, true, true, none},            {11, false, true, true, none},
        // The control strip moves sideways only as the view under the cursor.
        {1, false, false, false, QPoint(50, 40)}, {5, false, false, false, none},
        {7, false, false, false, none},           {6, false, false, false, QPoint(50, 0)},
        {9, false, false, false, QPoint(50, 80)}, {14, true, false, false, QPoint(70, 60)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "code " << c.code << " pattern " << c.pattern << " fits " << c.fits);
        NavigationInput input;
        input.code = c.code;
        input.flag = c.flag;
        input.patternView = c.pattern;
        input.cellSize = 2;
        input.scroll = QPoint(50, 60);
        input.window = QSize(300, 200);
        input.pixelSize = c.fits ? QSize(300, 200) : QSize(2000, 3000);
        EXPECT_EQ(NavigationTarget(input), c.target);
    }
    // Decreases stop at 0.
    NavigationInput input;
    input.code = 1;
    input.cellSize = 2;
    input.scroll = QPoint(5, 15);
    input.window = QSize(300, 200);
    input.pixelSize = QSize(2000, 3000);
    EXPECT_EQ(NavigationTarget(input), QPoint(0, 0));
}

TEST(ViewNavigation, AutoScrollNearTheEdges)
{
    struct Case
    {
        QPoint point;
        QPoint scroll;
        std::optional<int> x;
        std::optional<int> y;
        int canvasWidth = 1000;
    };
    // A 200 × 100 window over a 1000 × 400 canvas (scroll range 800 × 400) at cell size 4.
    const Case cases[] = {
        {QPoint(198, 50), QPoint(100, 100), 104, std::nullopt}, // right edge
        {QPoint(2, 2), QPoint(100, 100), 96, 96},               // top-left corner
        {QPoint(50, 97), QPoint(100, 100), std::nullopt, 104},  // bottom edge
        {QPoint(50, 50), QPoint(100, 100), std::nullopt, std::nullopt},
        {QPoint(1, 50), QPoint(0, 0), std::nullopt, std::nullopt},     // would go below 0
        {QPoint(198, 50), QPoint(800, 0), std::nullopt, std::nullopt}, // beyond the total size
        {QPoint(198, 50), QPoint(0, 0), std::nullopt, std::nullopt, 150}, // right of the canvas
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.point.x() << "," << c.point.y());
        AutoScrollInput input;
        input.point = c.point;
        input.scroll = c.scroll;
        input.client = QSize(200, 100);
        input.pixelSize = QSize(c.canvasWidth, 400);
        input.total = QSize(800, 400);
        input.cellSize = 4;
        const AutoScrollResult r = AutoScrollStep(input);
        EXPECT_EQ(r.x, c.x);
        EXPECT_EQ(r.y, c.y);
    }
}

} // namespace
