// The view's paint writes each pixel once (cells and grid together, the background only around
// the canvas); it must give the very picture of the step-by-step paint: random layers of edge
// widths at every cell size, scroll positions at cell edges and inside cells, with and without
// the grid, the strip's grid, a merged layer, a tool preview, marks and part rows, and an image
// reused between paints of different sizes.
#include "document/ViewLayers.h"
#include "document/ViewPainter.h"

#include <QPainter>
#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

CCellLayer RandomLayer(std::mt19937& random, int width, int height, int distinct)
{
    CCellLayer layer(width, height);
    std::uniform_int_distribution<int> value(0, distinct - 1);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            layer.Set(x, y, BYTE(value(random)));
    return layer;
}

struct Variant
{
    bool grid;
    bool strip;
    bool merged;
    bool preview;
    bool marks;
    bool partRows;
};

// Compares the fast paint with the plain one; the fast one paints into an image left over from
// another paint (so that nothing of an earlier picture may show through).
void ExpectSamePicture(const ViewPaintInput& in, QImage& reused, const char* what)
{
    QImage plain;
    PaintCellViewPlain(plain, in);
    PaintCellView(reused, in);
    ASSERT_EQ(reused.size(), plain.size()) << what;
    ASSERT_EQ(reused.format(), plain.format()) << what;
    for (int y = 0; y < plain.height(); ++y)
        for (int x = 0; x < plain.width(); ++x)
            if (reused.pixel(x, y) != plain.pixel(x, y)) {
                ADD_FAILURE() << what << ": cell size " << in.cellSize << ", scroll " << in.scroll.x() << ","
                              << in.scroll.y() << ", viewport " << in.viewport.width() << "x" << in.viewport.height()
                              << ": first difference at " << x << "," << y << std::hex << " fast " << reused.pixel(x, y)
                              << " plain " << plain.pixel(x, y);
                return;
            }
}

TEST(ViewPaintFast, SamePictureAsThePlainPaint)
{
    std::mt19937 random(515);
    const std::vector<QSize> layers{{1, 1}, {1, 30}, {7, 1}, {13, 9}, {40, 25}, {512, 3}};
    const std::vector<QSize> viewports{{1, 1}, {33, 17}, {120, 90}, {301, 77}};
    const std::vector<Variant> variants{{false, false, false, false, false, false}, {true, false, false, false, false, false},
                                        {true, true, false, false, false, false},   {true, false, true, false, false, true},
                                        {true, false, false, true, false, false},   {true, false, false, false, true, false},
                                        {false, true, false, false, false, true}};
    QImage reused(5, 5, QImage::Format_RGB32);
    reused.fill(0xFF123456);
    std::vector<tagCATMAP> partRows{{0, 2}, {3, 4}, {10, 1}};
    for (const QSize& size : layers) {
        const CCellLayer layer = RandomLayer(random, size.width(), size.height(), 20);
        const CCellLayer other = RandomLayer(random, size.width(), size.height(), 3);
        for (int z : {1, 2, 3, 4, 5, 6, 7, 10, 11, 20})
            for (const QSize& viewport : viewports) {
                const int pixelWidth = size.width() * z, pixelHeight = size.height() * z;
                std::uniform_int_distribution<int> sx(0, std::max(0, pixelWidth - 1));
                std::uniform_int_distribution<int> sy(0, std::max(0, pixelHeight - 1));
                // The origin, a cell's edge, a point inside a cell, beyond the canvas.
                const std::vector<QPoint> scrolls{{0, 0}, {z, 2 * z}, {sx(random), sy(random)}, {pixelWidth + 3, 0}};
                for (const QPoint& scroll : scrolls)
                    for (const Variant& v : variants) {
                        ViewPaintInput in;
                        in.layer = &layer;
                        in.kind = v.strip ? kControlStripKind : 0;
                        in.cellSize = z;
                        in.scroll = scroll;
                        in.viewport = viewport;
                        in.pixelWidth = pixelWidth;
                        in.pixelHeight = pixelHeight;
                        in.showGrid = v.grid;
                        in.stripColumns = v.strip ? std::max(1, size.width() - 2) : 0;
                        if (v.merged)
                            in.merged = &other;
                        if (v.marks)
                            in.drawTarget = &other;
                        if (v.partRows)
                            in.partRows = &partRows;
                        if (v.preview)
                            in.preview = [](CCellLayer& overlay, QPoint) {
                                for (int y = 0; y < overlay.Height(); y += 2)
                                    overlay.Set(0, y, 5);
                            };
                        ExpectSamePicture(in, reused, "paint");
                        if (HasFailure())
                            return;
                    }
            }
    }
}

// The cell view's real size: a 1,920 × 1,080 viewport over a 512-wide layer at the sizes the
// benchmark paints, scrolled to its middle and to a cut cell.
TEST(ViewPaintFast, SamePictureOnAFullViewport)
{
    std::mt19937 random(1920);
    const CCellLayer layer = RandomLayer(random, 512, 700, 20);
    QImage reused;
    for (int z : {1, 4, 6, 20})
        for (const QPoint& scroll : {QPoint(0, 0), QPoint(std::max(0, 512 * z - 1920) / 2, 700 * z / 2 + 1)}) {
            ViewPaintInput in;
            in.layer = &layer;
            in.cellSize = z;
            in.scroll = scroll;
            in.viewport = QSize(1920, 1080);
            in.pixelWidth = 512 * z;
            in.pixelHeight = 700 * z;
            in.showGrid = true;
            ExpectSamePicture(in, reused, "full viewport");
        }
}

} // namespace
