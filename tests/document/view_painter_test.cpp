// The headless painter of the cell views: cells at every cell size and scroll position, the tool's
// preview, the merged layer, the strip's derived column, marks, grid, part-row markers, cross-hair
// and cell tip.
#include "common/ColorTable.h"
#include "document/ViewPainter.h"

#include <QPainter>
#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <cstdlib>

namespace {

QRgb Colour(int index) { return ColorRefToRgb(ColorTable[index]); }

constexpr QRgb kFine = 0xFFDCDCDC;
constexpr QRgb kTens = 0xFF969696;
constexpr QRgb kQuarter = 0xFFFF8080;

CCellLayer Layer(int width, int height, int (*cell)(int x, int y))
{
    CCellLayer layer(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            layer.Set(x, y, BYTE(cell(x, y)));
    return layer;
}

int Mixed(int x, int y) { return (x * 7 + y * 3) % 20; }

ViewPaintInput Input(const CCellLayer& layer, int cellSize, QPoint scroll, QSize viewport)
{
    ViewPaintInput in;
    in.layer = &layer;
    in.cellSize = cellSize;
    in.scroll = scroll;
    in.viewport = viewport;
    in.pixelWidth = layer.Width() * cellSize;
    in.pixelHeight = layer.Height() * cellSize;
    in.showGrid = false;
    return in;
}

QImage Paint(const ViewPaintInput& in)
{
    QImage image;
    PaintCellView(image, in);
    return image;
}

// Every image pixel shows the cell under it, or the background outside the canvas.
void ExpectCellsShown(const QImage& image, const ViewPaintInput& in, int (*cell)(int x, int y))
{
    ASSERT_EQ(image.size(), in.viewport);
    ASSERT_EQ(image.format(), QImage::Format_RGB32);
    for (int iy = 0; iy < image.height(); ++iy)
        for (int ix = 0; ix < image.width(); ++ix) {
            const int x = ix + in.scroll.x(), y = iy + in.scroll.y();
            const bool inside = x < in.pixelWidth && y < in.pixelHeight;
            const QRgb expected = inside ? Colour(cell(x / in.cellSize, y / in.cellSize)) : kViewBackground;
            ASSERT_EQ(image.pixel(ix, iy), expected) << "pixel " << ix << "," << iy;
        }
}

TEST(ViewPainter, EveryCanvasPixelShowsItsCell)
{
    // A 400-row layer, narrower than the viewport at the larger cell sizes.
    const CCellLayer layer = Layer(37, 400, Mixed);
    struct Case
    {
        int z;
        QPoint scroll;
    };
    const Case cases[] = {
        {4, {0, 0}},   {4, {6, 1401}}, {4, {3, 1550}}, // top, an offset off the cell grid, the bottom edge
        {1, {5, 333}}, {5, {7, 1993}}, {20, {13, 7931}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "z " << c.z << " scroll " << c.scroll.x() << "," << c.scroll.y());
        const ViewPaintInput in = Input(layer, c.z, c.scroll, QSize(190, 130));
        ExpectCellsShown(Paint(in), in, Mixed);
    }
    // Cell (0, 0) fills canvas pixels 0..3 both ways at cell size 4.
    const QImage top = Paint(Input(layer, 4, {0, 0}, QSize(8, 8)));
    EXPECT_EQ(top.pixel(3, 3), Colour(Mixed(0, 0)));
    EXPECT_EQ(top.pixel(4, 3), Colour(Mixed(1, 0)));
    EXPECT_EQ(top.pixel(3, 4), Colour(Mixed(0, 1)));
}

TEST(ViewPainter, NothingButBackgroundWithoutVisibleCells)
{
    const CCellLayer layer = Layer(10, 10, Mixed);
    const CCellLayer empty;
    struct Case
    {
        const CCellLayer* layer;
        int z;
        QPoint scroll;
    };
    const Case cases[] = {
        {nullptr, 4, {0, 0}},  {&empty, 4, {0, 0}},     {&layer, 0, {0, 0}},           {&layer, -3, {0, 0}},
        {&layer, 4, {-1, 0}},  {&layer, 4, {0, -9}},    {&layer, 4, {40, 0}},          {&layer, 4, {0, 40}},
        {&layer, 4, {INT_MAX, INT_MAX}}, {&layer, 4, {INT_MIN, INT_MIN}},
    };
    for (const Case& c : cases) {
        ViewPaintInput in;
        in.layer = c.layer;
        in.cellSize = c.z;
        in.scroll = c.scroll;
        in.viewport = QSize(30, 20);
        in.pixelWidth = in.pixelHeight = 40;
        in.showGrid = true;
        in.crossHair = true; // the cursor is not over the view
        std::vector<tagCATMAP> parts{{0, 3}};
        in.partRows = &parts;
        QImage expected(in.viewport, QImage::Format_RGB32);
        expected.fill(kViewBackground);
        EXPECT_EQ(Paint(in), expected) << "z " << c.z << " scroll " << c.scroll.x() << "," << c.scroll.y();
    }
    // An empty viewport gives no image; an image of another size is made anew.
    ViewPaintInput in = Input(layer, 4, {0, 0}, QSize(0, 5));
    QImage image(3, 3, QImage::Format_ARGB32);
    PaintCellView(image, in);
    EXPECT_TRUE(image.isNull());
    in.viewport = QSize(12, 9);
    PaintCellView(image, in);
    EXPECT_EQ(image.size(), QSize(12, 9));
}

TEST(ViewPainter, VisibleCells)
{
    struct Case
    {
        int w, h, z;
        QPoint scroll;
        QSize viewport;
        int col0, row0, columns, rows;
    };
    const Case cases[] = {
        {10, 400, 4, {0, 0}, {20, 20}, 0, 0, 5, 5},
        {10, 400, 4, {6, 1401}, {20, 20}, 1, 350, 6, 6},   // partial cells at both ends
        {10, 400, 4, {0, 1590}, {100, 100}, 0, 397, 10, 3}, // cut to the layer
        {10, 400, 1, {9, 399}, {5, 5}, 9, 399, 1, 1},
        {10, 400, 4, {-1, 0}, {20, 20}, 0, 0, 0, 0},
        {10, 400, 4, {0, -4}, {20, 20}, 0, 0, 0, 0},
        {10, 400, 4, {40, 0}, {20, 20}, 0, 0, 0, 0},
        {10, 400, 4, {0, 1600}, {20, 20}, 0, 0, 0, 0},
        {10, 400, 4, {0, 0}, {0, 20}, 0, 0, 0, 0},
        {10, 400, 0, {0, 0}, {20, 20}, 0, 0, 0, 0},
        {0, 400, 4, {0, 0}, {20, 20}, 0, 0, 0, 0},
        {INT_MAX, INT_MAX, 20, {INT_MAX, INT_MAX}, {INT_MAX, INT_MAX}, 107374182, 107374182, 107374183, 107374183},
    };
    for (const Case& c : cases) {
        const VisibleCells v = ComputeVisibleCells(c.w, c.h, c.z, c.scroll, c.viewport);
        EXPECT_EQ((std::array{v.col0, v.row0, v.columns, v.rows}), (std::array{c.col0, c.row0, c.columns, c.rows}))
            << c.w << "x" << c.h << " z " << c.z << " scroll " << c.scroll.x() << "," << c.scroll.y();
    }
}

TEST(ViewPainter, GridLinesPerCellSize)
{
    // 44 columns: quarter columns 11, 22 and 33; column 10 and row 10 are tenths, column and row 1 plain.
    const CCellLayer layer(44, 30, 0);
    struct Case
    {
        int z;
        bool fine, tens, quarter;
    };
    const Case cases[] = {{1, false, false, false}, {2, false, false, true}, {3, false, false, true},
                          {4, false, true, true},   {5, false, true, true},  {6, true, true, true}};
    const QRgb white = Colour(0);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "z " << c.z);
        const GridClasses g = GridClassesFor(c.z);
        EXPECT_EQ((std::array{g.fine, g.tens, g.quarter}), (std::array{c.fine, c.tens, c.quarter}));
        ViewPaintInput in = Input(layer, c.z, {0, 0}, QSize(44 * c.z + 9, 30 * c.z + 9));
        in.showGrid = true;
        const QImage image = Paint(in);
        const int z = c.z, inside = 5 * z + 1; // a pixel inside a cell, off every line
        if (z > 1) {
            EXPECT_EQ(image.pixel(inside, 1 * z), c.fine ? kFine : white);
            EXPECT_EQ(image.pixel(inside, 10 * z), c.tens ? kTens : white);
            EXPECT_EQ(image.pixel(1 * z, inside), c.fine ? kFine : white);
            EXPECT_EQ(image.pixel(10 * z, inside), c.tens ? kTens : white);
            for (int q : {11, 22, 33})
                EXPECT_EQ(image.pixel(q * z, inside), c.quarter ? kQuarter : white) << q;
        } else {
            in.showGrid = false;
            EXPECT_EQ(image, Paint(in));
        }
        // The grid is closed at the canvas' right edge (column 44: fine) and bottom edge (row 30:
        // tens), one pixel beyond the last cell, the two meeting at the corner; nothing further out.
        if (z > 1) {
            EXPECT_EQ(image.pixel(44 * z, inside), c.fine ? kFine : kViewBackground);
            EXPECT_EQ(image.pixel(inside, 30 * z), c.tens ? kTens : kViewBackground);
            EXPECT_EQ(image.pixel(44 * z, 30 * z), c.fine ? kFine : c.tens ? kTens : kViewBackground);
            EXPECT_EQ(image.pixel(11 * z, 30 * z), c.tens ? kTens : kViewBackground) << "where the quarter column ends";
        }
        for (const QPoint beyond : {QPoint(44 * z + 1, inside), QPoint(inside, 30 * z + 1), QPoint(44 * z + 1, 30 * z + 1)})
            EXPECT_EQ(image.pixel(beyond), kViewBackground) << beyond.x() << "," << beyond.y();
    }
    // Both closing lines follow the scroll, and a quarter, tens or plain column closes in its own
    // pen: 40 columns at cell size 6 close in the tens pen, 41 rows in the fine one.
    const CCellLayer forty(40, 41, 0);
    ViewPaintInput closing = Input(forty, 6, {200, 190}, QSize(60, 80));
    closing.showGrid = true;
    const QImage closed = Paint(closing);
    EXPECT_EQ(closed.pixel(240 - 200, 5), kTens);
    EXPECT_EQ(closed.pixel(5, 246 - 190), kFine);
    EXPECT_EQ(closed.pixel(241 - 200, 5), kViewBackground);
    EXPECT_EQ(closed.pixel(5, 247 - 190), kViewBackground);
    // Three columns at cell size 2: W / 4 = 0, so column 0 is a quarter column (as are 1 and 2).
    const CCellLayer three(3, 3, 0);
    ViewPaintInput narrow = Input(three, 2, {0, 0}, QSize(10, 10));
    narrow.showGrid = true;
    const QImage image = Paint(narrow);
    EXPECT_EQ(image.pixel(0, 1), kQuarter);
    EXPECT_EQ(image.pixel(1, 1), white);
    EXPECT_EQ(image.pixel(0, 6), kViewBackground);
    // Scrolled: lines stay on the canvas grid.
    ViewPaintInput scrolled = Input(layer, 6, {7, 13}, QSize(50, 50));
    scrolled.showGrid = true;
    const QImage moved = Paint(scrolled);
    EXPECT_EQ(moved.pixel(6 * 2 - 7, 20), kFine);  // column 2
    EXPECT_EQ(moved.pixel(20, 6 * 10 - 13), kTens); // row 10
}

TEST(ViewPainter, StripGrid)
{
    // Lines between rows (not above the first), between columns from cell size 6 on the last
    // pixel of a cell, only across the strip's columns.
    const CCellLayer strip(7, 20, 0);
    ViewPaintInput in = Input(strip, 6, {0, 0}, QSize(60, 70));
    in.kind = 13;
    in.stripColumns = 7;
    in.showGrid = true;
    const QImage image = Paint(in);
    const QRgb white = Colour(0);
    EXPECT_EQ(image.pixel(2, 0), white);
    EXPECT_EQ(image.pixel(2, 6), kFine);
    EXPECT_EQ(image.pixel(2, 60), kTens);
    EXPECT_EQ(image.pixel(0, 2), white);
    EXPECT_EQ(image.pixel(5, 2), kFine);
    EXPECT_EQ(image.pixel(6, 2), white);
    EXPECT_EQ(image.pixel(41, 2), white); // after the last column
    EXPECT_EQ(image.pixel(44, 6), kViewBackground);
    in.cellSize = 4;
    in.pixelWidth = 28;
    in.pixelHeight = 80;
    const QImage small = Paint(in);
    EXPECT_EQ(small.pixel(3, 2), white);
    EXPECT_EQ(small.pixel(2, 40), kTens);
    EXPECT_EQ(small.pixel(2, 4), white);
}

TEST(ViewPainter, MergedLayerShowsTheNearestTableColourOfTheBlend)
{
    for (int i = 0; i < 256; ++i)
        ASSERT_EQ(BlendedIndex(BYTE(i), BYTE(i)), i);
    EXPECT_EQ(BlendedIndex(0, 32), 255); // white over black: 0x808080
    EXPECT_EQ(BlendedIndex(32, 0), 255);

    const CCellLayer own = Layer(12, 9, [](int x, int) { return x; });
    const CCellLayer under = Layer(12, 9, [](int, int y) { return 20 + y; });
    ViewPaintInput in = Input(own, 3, {3, 6}, QSize(30, 20));
    in.merged = &under;
    const QImage image = Paint(in);
    for (int iy = 0; iy < 20; ++iy)
        for (int ix = 0; ix < 30; ++ix) {
            const int c = (ix + 3) / 3, r = (iy + 6) / 3;
            ASSERT_EQ(image.pixel(ix, iy), Colour(BlendedIndex(BYTE(c), BYTE(20 + r)))) << ix << "," << iy;
        }
    // Without a merged layer (or in the strip) the cells show unmerged.
    in.merged = nullptr;
    ExpectCellsShown(Paint(in), in, [](int x, int) { return x; });
    in.merged = &under;
    in.kind = 13;
    ExpectCellsShown(Paint(in), in, [](int x, int) { return x; });
}

TEST(ViewPainter, PreviewDrawsOnACopyOfTheVisibleCells)
{
    const CCellLayer layer = Layer(30, 30, Mixed);
    const CCellLayer before = layer;
    ViewPaintInput in = Input(layer, 4, {8, 13}, QSize(20, 20));
    QPoint first(-1, -1);
    QSize overlaySize;
    int firstValue = -1;
    in.preview = [&](CCellLayer& overlay, QPoint firstCell) {
        first = firstCell;
        overlaySize = QSize(overlay.Width(), overlay.Height());
        firstValue = overlay.Get(0, 0);
        overlay.Set(0, 0, 5);
        overlay.Set(1, 0, 6);
    };
    const QImage image = Paint(in);
    EXPECT_EQ(first, QPoint(2, 3));
    EXPECT_EQ(overlaySize, QSize(5, 6)); // canvas 8..27 × 13..32
    EXPECT_EQ(firstValue, Mixed(2, 3));
    EXPECT_EQ(image.pixel(0, 0), Colour(5));
    EXPECT_EQ(image.pixel(4, 2), Colour(6));
    EXPECT_EQ(image.pixel(8, 2), Colour(Mixed(4, 3)));
    EXPECT_EQ(layer, before);
    // A preview that changes the overlay's size is not shown.
    in.preview = [](CCellLayer& overlay, QPoint) { overlay.Create(1, 1, 9); };
    ExpectCellsShown(Paint(in), in, Mixed);
}

TEST(ViewPainter, StripShowsTheOverrideColumnOverItsCellsAndThePreview)
{
    const CCellLayer strip(7, 40, 2);
    ViewPaintInput in = Input(strip, 4, {0, 20}, QSize(28, 40));
    in.kind = 13;
    in.stripColumns = 7;
    in.overrideColumn = 4;
    in.overrideValue = [](int row) { return BYTE(row % 2); };
    in.preview = [](CCellLayer& overlay, QPoint) { overlay.Fill(3); };
    const QImage image = Paint(in);
    for (int iy = 0; iy < 40; iy += 3) {
        const int row = (iy + 20) / 4;
        EXPECT_EQ(image.pixel(4 * 4 + 1, iy), Colour(row % 2)) << row;
        EXPECT_EQ(image.pixel(3 * 4 + 1, iy), Colour(3)) << row;
    }
    // Not in a pattern view, and not when the column is out of sight.
    in.preview = nullptr;
    in.kind = 0;
    ExpectCellsShown(Paint(in), in, [](int, int) { return 2; });
    in.kind = 13;
    in.overrideColumn = 9;
    ExpectCellsShown(Paint(in), in, [](int, int) { return 2; });
}

TEST(ViewPainter, DrawingTargetMarksFromCellSizeSixOutsideTheStrip)
{
    const CCellLayer layer(20, 20, 0);
    CCellLayer target(20, 20, 0);
    target.Set(2, 1, 7);
    target.Set(5, 3, 1);
    struct Case
    {
        int z;
        int kind;
        bool marks;
    };
    const Case cases[] = {{5, 0, false}, {6, 0, true}, {12, 4, true}, {12, 13, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "z " << c.z << " kind " << c.kind);
        ViewPaintInput in = Input(layer, c.z, {0, 0}, QSize(100, 60));
        in.kind = c.kind;
        const QImage plain = Paint(in);
        in.drawTarget = &target;
        const QImage marked = Paint(in);
        if (!c.marks) {
            EXPECT_EQ(marked, plain);
            continue;
        }
        // Dark pixels near the centres of the two coloured cells, none elsewhere.
        int nearMarks = 0;
        for (int y = 0; y < marked.height(); ++y)
            for (int x = 0; x < marked.width(); ++x) {
                if (marked.pixel(x, y) == plain.pixel(x, y))
                    continue;
                ASSERT_LT(qGray(marked.pixel(x, y)), qGray(plain.pixel(x, y)));
                const bool near = (std::abs(x - (2 * c.z + c.z / 2)) <= c.z && std::abs(y - (1 * c.z + c.z / 2)) <= c.z) ||
                                  (std::abs(x - (5 * c.z + c.z / 2)) <= c.z && std::abs(y - (3 * c.z + c.z / 2)) <= c.z);
                ASSERT_TRUE(near) << x << "," << y;
                ++nearMarks;
            }
        EXPECT_GT(nearMarks, 4);
    }
}

TEST(ViewPainter, PartRowMarkersInvertTheirRows)
{
    const CCellLayer layer(10, 20, 1);
    ViewPaintInput in = Input(layer, 4, {0, 0}, QSize(50, 90));
    // Rows 2..4 mark canvas rows 8 and 19; rows 0..0 only its last pixel row (row 0 is not marked);
    // ranges beyond the canvas or with hostile numbers mark nothing.
    const std::vector<tagCATMAP> parts{{2, 3}, {0, 1}, {30, 2}, {-5, 2}, {INT_MAX, INT_MAX}, {INT_MIN, -1}};
    in.partRows = &parts;
    const QImage image = Paint(in);
    const QRgb inverted = 0xFF000000 | (~Colour(1) & 0xFFFFFF);
    for (int y = 0; y < 90; ++y) {
        const bool marked = y == 3 || y == 8 || y == 19;
        const QRgb expected = y >= 80 ? kViewBackground : marked ? inverted : Colour(1);
        EXPECT_EQ(image.pixel(0, y), expected) << y;
        EXPECT_EQ(image.pixel(39, y), expected) << y;
        EXPECT_EQ(image.pixel(40, y), kViewBackground) << y; // not beyond the canvas
    }
}

TEST(ViewPainter, FrameCrossHairAndCellTip)
{
    const CCellLayer layer(50, 50, 0);
    ViewPaintInput in = Input(layer, 4, {40, 24}, QSize(120, 80));
    // The frame is drawn in canvas coordinates, not in the strip.
    in.frame = [](QPainter& p, int cellSize) { p.fillRect(QRect(50, 30, cellSize, 1), Qt::black); };
    QImage image = Paint(in);
    EXPECT_EQ(image.pixel(10, 6), 0xFF000000);
    EXPECT_EQ(image.pixel(13, 6), 0xFF000000);
    EXPECT_EQ(image.pixel(14, 6), Colour(0));
    in.kind = 13;
    EXPECT_EQ(Paint(in).pixel(10, 6), Colour(0));
    in.kind = 0;
    in.frame = nullptr;

    // The cross-hair XORs grey across the viewport; its crossing point is XORed twice.
    in.cursor = QPoint(30, 20);
    in.crossHair = true;
    image = Paint(in);
    const QRgb xored = Colour(0) ^ 0x808080;
    EXPECT_EQ(image.pixel(30, 0), xored);
    EXPECT_EQ(image.pixel(30, 79), xored);
    EXPECT_EQ(image.pixel(0, 20), xored);
    EXPECT_EQ(image.pixel(119, 20), xored);
    EXPECT_EQ(image.pixel(30, 20), Colour(0));
    EXPECT_EQ(image.pixel(31, 21), Colour(0));
    // A partner view shares only the cursor's row: just the horizontal line.
    in.cursor = QPoint(-1, 20);
    image = Paint(in);
    EXPECT_EQ(image.pixel(0, 20), xored);
    EXPECT_EQ(image.pixel(30, 0), Colour(0));
    in.crossHair = false;

    // The tip: its bottom-right corner at the cursor, flipped at the left and top edges.
    in.tipText = QStringLiteral("12,34");
    in.cursor = QPoint(100, 60);
    image = Paint(in);
    bool darkAboveLeft = false;
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 120; ++x)
            if (qGray(image.pixel(x, y)) < 128) {
                ASSERT_TRUE(x < 100 && y < 60) << x << "," << y;
                darkAboveLeft = true;
            }
    EXPECT_TRUE(darkAboveLeft);
    in.cursor = QPoint(2, 2);
    image = Paint(in);
    bool darkBelowRight = false;
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 120; ++x)
            if (qGray(image.pixel(x, y)) < 128) {
                ASSERT_TRUE(x >= 2 && y >= 2) << x << "," << y;
                darkBelowRight = true;
            }
    EXPECT_TRUE(darkBelowRight);
}

// The tip names a cell: over the grey area outside the pattern it is not drawn.
TEST(ViewPainter, NoCellTipOutsideThePattern)
{
    const CCellLayer layer(10, 5, 0);
    ViewPaintInput in = Input(layer, 4, {0, 0}, QSize(120, 80));
    in.tipText = QStringLiteral("12,34");
    const auto dark = [](const QImage& image) {
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (qGray(image.pixel(x, y)) < 100)
                    return true;
        return false;
    };
    for (const QPoint outside : {QPoint(100, 60), QPoint(60, 10), QPoint(20, 40)}) {
        in.cursor = outside;
        EXPECT_FALSE(dark(Paint(in))) << outside.x() << "," << outside.y();
    }
    in.cursor = QPoint(38, 18);
    EXPECT_TRUE(dark(Paint(in))) << "over the last cell";
}

TEST(ViewPainter, CellTipPlacement)
{
    struct Case
    {
        QPoint cursor;
        QRect visible;
        QRect rect;
        bool blanksFirst;
    };
    const QSize text(30, 10);
    const Case cases[] = {
        {{100, 100}, {0, 0, 200, 200}, {70, 90, 30, 10}, false},
        {{20, 100}, {0, 0, 200, 200}, {20, 90, 30, 10}, true},    // would start left of the view
        {{100, 5}, {0, 0, 200, 200}, {70, 5, 30, 10}, false},     // would start above it
        {{20, 5}, {0, 0, 200, 200}, {20, 5, 30, 10}, true},
        {{530, 410}, {510, 405, 200, 200}, {530, 410, 30, 10}, true}, // scrolled
        {{530, 410}, {490, 390, 200, 200}, {500, 400, 30, 10}, false},
        {{INT_MIN, INT_MIN}, {INT_MIN, INT_MIN, 10, 10}, {INT_MIN, INT_MIN, 30, 10}, true},
    };
    for (const Case& c : cases) {
        const CellTipPlacement p = PlaceCellTip(c.cursor, text, c.visible);
        EXPECT_EQ(p.rect, c.rect) << c.cursor.x() << "," << c.cursor.y();
        EXPECT_EQ(p.blanksFirst, c.blanksFirst) << c.cursor.x() << "," << c.cursor.y();
    }
}

} // namespace
