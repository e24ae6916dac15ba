/*
 * Draws lines, shapes, curves, blocks and text on small cell layers and compares the result with
 * text pictures, one letter per colour index: '.' is 0, R 1, G 2, B 3, Y 4. Most tests hand a
 * drawing call to Draw, which runs it on a new blank layer and returns the picture, so cases can't
 * affect one another. Tests that need a coloured ground, or several calls on one layer, build the
 * layer themselves. The clipping test needs no fixed pictures: it takes a larger layer as its
 * reference and checks the row padding, which pictures leave out. Text depends on the installed
 * fonts, so it is checked by size and cell counts.
 */
#include "tests/tools/CellPictures.h"
#include "tools/Raster.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

using namespace raster;
using cellpictures::FromPicture;
using cellpictures::ToPicture;

namespace {

// Gives both ends the same cap and leaves the other fields at the defaults of Pen, so a test that
// wants dashes sets dashOn and dashOff on the result.
Pen MakePen(BYTE index, int width, LineCap cap = LineCap::Flat)
{
    Pen pen;
    pen.index = index;
    pen.width = width;
    pen.startCap = pen.endCap = cap;
    return pen;
}

// Draws on a blank layer of the picture's size and returns the result as a picture.
std::string Draw(int w, int h, const std::function<void(CCellLayer&)>& draw)
{
    // The new layer holds index 0 throughout, so a '.' in an expected picture is a cell that was
    // not drawn or was drawn with 0.
    CCellLayer layer(w, h);
    draw(layer);
    return ToPicture(layer);
}

// A row takes Stride() bytes, of which the first Width() are cells. A write past the right edge
// can land in the rest, where no picture would show it. With a stride equal to the width there is
// nothing to look at and the result is true.
bool PaddingClear(const CCellLayer& layer)
{
    for (int y = 0; y < layer.Height(); ++y)
        for (int x = layer.Width(); x < layer.Stride(); ++x)
            if (layer.Row(y)[x] != 0) return false;
    return true;
}

} // namespace

// --- Lines ---------------------------------------------------------------------------------------

TEST(RasterLine, WidthAndEnds)
{
    // Both a and b are cells of the line, so a flat line from column 3 to column 8 is six cells
    // long.
    struct Case { const char* name; int w, h; POINT a, b; Pen pen; const char* expected; };
    // Worked numbers: the thin line drops 2 rows over 7 columns, so row = 2x/7 rounded, giving
    // columns 0-1, 2-5 and 6-7. A square end adds half the width rounded down: at width 5, columns
    // 3 to 8 become 1 to 10. At width 2 a line on row 1 covers rows 0 and 1, whichever end it is
    // drawn from.
    const Case cases[] = {
        {"thin shallow line holds both ends", 8, 3, {0, 0}, {7, 2}, MakePen(1, 1),
         "RR......\n"
         "..RRRR..\n"
         "......RR\n"},
        {"thin single point", 3, 3, {1, 1}, {1, 1}, MakePen(1, 1),
         "...\n"
         ".R.\n"
         "...\n"},
        {"width 3, round ends", 9, 5, {2, 2}, {6, 2}, MakePen(1, 3, LineCap::Round),
         ".........\n"
         ".RRRRRRR.\n"
         ".RRRRRRR.\n"
         ".RRRRRRR.\n"
         ".........\n"},
        {"width 3, round ends, sloped", 9, 8, {2, 2}, {6, 5}, MakePen(1, 3, LineCap::Round),
         ".........\n"
         ".RRR.....\n"
         ".RRRR....\n"
         ".RRRRR...\n"
         "...RRRRR.\n"
         "....RRRR.\n"
         ".....RRR.\n"
         ".........\n"},
        {"width 5, flat ends", 12, 7, {3, 3}, {8, 3}, MakePen(1, 5, LineCap::Flat),
         "............\n"
         "...RRRRRR...\n"
         "...RRRRRR...\n"
         "...RRRRRR...\n"
         "...RRRRRR...\n"
         "...RRRRRR...\n"
         "............\n"},
        {"width 5, square ends reach half the width further", 12, 7, {3, 3}, {8, 3}, MakePen(1, 5, LineCap::Square),
         "............\n"
         ".RRRRRRRRRR.\n"
         ".RRRRRRRRRR.\n"
         ".RRRRRRRRRR.\n"
         ".RRRRRRRRRR.\n"
         ".RRRRRRRRRR.\n"
         "............\n"},
        {"width 5, round ends", 12, 7, {3, 3}, {8, 3}, MakePen(1, 5, LineCap::Round),
         "............\n"
         "..RRRRRRRR..\n"
         ".RRRRRRRRRR.\n"
         ".RRRRRRRRRR.\n"
         ".RRRRRRRRRR.\n"
         "..RRRRRRRR..\n"
         "............\n"},
        {"even width: the extra row lies above", 6, 3, {1, 1}, {4, 1}, MakePen(1, 2),
         ".RRRR.\n"
         ".RRRR.\n"
         "......\n"},
        {"the same line drawn backwards", 6, 3, {4, 1}, {1, 1}, MakePen(1, 2),
         ".RRRR.\n"
         ".RRRR.\n"
         "......\n"},
    };
    for (const Case& c : cases) {
        // The cases share one expectation line, so the name is what tells them apart in a failure
        // message.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Draw(c.w, c.h, [&](CCellLayer& l) { DrawLine(l, c.a, c.b, c.pen); }), c.expected);
    }
}

// Dash lengths are cells and are not multiplied by the pen width; the gaps leave the layer as it
// was.
TEST(RasterLine, DashesAndAngles)
{
    Pen dashed = MakePen(1, 2);
    dashed.dashOn = 2;
    dashed.dashOff = 1;
    // The period is 2 + 1 = 3 cells, so ten cells hold three whole periods and one more dash cell.
    // Both rows of the width 2 pen break at the same columns.
    EXPECT_EQ(Draw(10, 3, [&](CCellLayer& l) { DrawLine(l, POINT{0, 1}, POINT{9, 1}, dashed); }),
              "RR.RR.RR.R\n"
              "RR.RR.RR.R\n"
              "..........\n");
    // A fixed-angle line: 45 degrees runs down to the right, 90 straight down.
    EXPECT_EQ(Draw(4, 4, [&](CCellLayer& l) { DrawLineAtAngle(l, QPointF(0, 0), std::sqrt(18.0), 45, MakePen(1, 1)); }),
              "R...\n.R..\n..R.\n...R\n");
    // The length runs from the centre of the first cell to that of the last, so length 3 covers
    // four cells, rows 0 to 3. In the same way sqrt(18) above is the diagonal from (0, 0) to (3,
    // 3).
    EXPECT_EQ(Draw(3, 4, [&](CCellLayer& l) { DrawLineAtAngle(l, QPointF(1, 0), 3, 90, MakePen(2, 1)); }),
              ".G.\n.G.\n.G.\n.G.\n");
}

// DrawDashedCellLine counts the pattern once per step along the longer axis, starting at the left
// end, or at the upper end of a steep line, whichever way the line was dragged. Its width grows
// down or to the right, whereas DrawLine puts the extra row of an even width above.
TEST(RasterLine, DashedCellLine)
{
    // The index for the gaps is back, and -1 there means that gap cells are not written. The
    // lengths on and off are counted in cells.
    struct Case { const char* name; int w, h; POINT a, b; int width, back, on, off; const char* expected; };
    // In the first case column x is a gap when x % 3 is 2, so columns 2, 5 and 8 are G although
    // the line changes rows between them. The second case is dragged from column 9 to 0: counting
    // from the right would give R.RR.RR.RR, so the expected picture fixes the left end as the
    // start.
    const Case cases[] = {
        {"two on, one off, gaps in the background index", 10, 3, {0, 0}, {9, 2}, 1, 2, 2, 1,
         "RRG.......\n"
         "...RRGR...\n"
         ".......RGR\n"},
        {"transparent gaps keep the layer", 10, 1, {9, 0}, {0, 0}, 1, -1, 2, 1, "RR.RR.RR.R\n"},
        {"no pattern paints every cell", 4, 1, {0, 0}, {3, 0}, 1, 2, 0, 0, "RRRR\n"},
        {"steep upwards counts from the upper end", 4, 7, {1, 6}, {2, 0}, 1, 2, 2, 1,
         "..R.\n"
         "..R.\n"
         "..G.\n"
         "..R.\n"
         ".R..\n"
         ".G..\n"
         ".R..\n"},
        {"width 2 runs down along columns", 5, 3, {0, 0}, {4, 0}, 2, 2, 1, 1,
         "RGRGR\n"
         "RGRGR\n"
         ".....\n"},
        {"width 2 runs right along rows", 3, 4, {0, 0}, {0, 3}, 2, -1, 1, 1,
         "RR.\n"
         "...\n"
         "RR.\n"
         "...\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Draw(c.w, c.h, [&](CCellLayer& l) { DrawDashedCellLine(l, c.a, c.b, c.width, 1, c.back, c.on, c.off); }),
                  c.expected);
    }
}

// --- Shapes --------------------------------------------------------------------------------------

TEST(RasterShape, BoxShapes)
{
    // The lambdas below hold this brush by reference, so it has to outlive the table.
    const Brush red = Brush::Solid(1);
    struct Case { const char* name; int w, h; std::function<void(CCellLayer&)> draw; const char* expected; };
    // Right and bottom of a RECT are excluded: {1, 1, 6, 4} covers columns 1 to 5 and rows 1 to 3,
    // which is 5 x 3 cells. Frames grow inwards from the box: width 2 in {1, 1, 8, 8} takes
    // columns 1-2 and 6-7. In a box 4 cells wide two such sides already meet, so no hole is left.
    const Case cases[] = {
        {"ellipse 5 x 3", 7, 5, [&](CCellLayer& l) { FillEllipse(l, RECT{1, 1, 6, 4}, red); },
         ".......\n"
         "..RRR..\n"
         ".RRRRR.\n"
         "..RRR..\n"
         ".......\n"},
        {"ellipse 5 x 3 outline", 7, 5, [&](CCellLayer& l) { FrameEllipse(l, RECT{1, 1, 6, 4}, 1, red); },
         ".......\n"
         "..RRR..\n"
         ".R...R.\n"
         "..RRR..\n"
         ".......\n"},
        {"circle outline of 11 cells", 11, 11, [&](CCellLayer& l) { FrameEllipse(l, RECT{0, 0, 11, 11}, 1, red); },
         "...RRRRR...\n"
         "..R.....R..\n"
         ".R.......R.\n"
         "R.........R\n"
         "R.........R\n"
         "R.........R\n"
         "R.........R\n"
         "R.........R\n"
         ".R.......R.\n"
         "..R.....R..\n"
         "...RRRRR...\n"},
        {"rectangle outline of width 2 stays inside its box", 9, 9,
         [&](CCellLayer& l) { FrameRect(l, RECT{1, 1, 8, 8}, 2, red); },
         ".........\n"
         ".RRRRRRR.\n"
         ".RRRRRRR.\n"
         ".RR...RR.\n"
         ".RR...RR.\n"
         ".RR...RR.\n"
         ".RRRRRRR.\n"
         ".RRRRRRR.\n"
         ".........\n"},
        {"a frame wider than half the box fills it", 4, 3, [&](CCellLayer& l) { FrameRect(l, RECT{0, 0, 4, 3}, 2, red); },
         "RRRR\nRRRR\nRRRR\n"},
        {"rounded rectangle", 12, 9, [&](CCellLayer& l) { FrameRoundRect(l, RECT{1, 1, 11, 8}, SIZE{4, 4}, 1, red); },
         "............\n"
         "..RRRRRRRR..\n"
         ".R........R.\n"
         ".R........R.\n"
         ".R........R.\n"
         ".R........R.\n"
         ".R........R.\n"
         "..RRRRRRRR..\n"
         "............\n"},
        {"rhombus 5 x 3", 7, 5, [&](CCellLayer& l) { FillRhombus(l, RECT{1, 1, 6, 4}, red); },
         ".......\n"
         "...R...\n"
         ".RRRRR.\n"
         "...R...\n"
         ".......\n"},
        {"rhombus of even size has two-cell tips", 8, 6, [&](CCellLayer& l) { FillRhombus(l, RECT{1, 1, 7, 5}, red); },
         "........\n"
         "...RR...\n"
         ".RRRRRR.\n"
         ".RRRRRR.\n"
         "...RR...\n"
         "........\n"},
        {"rhombus outline", 7, 5, [&](CCellLayer& l) { FrameRhombus(l, RECT{0, 0, 7, 5}, 1, red); },
         "...R...\n"
         ".RR.RR.\n"
         "R.....R\n"
         ".RR.RR.\n"
         "...R...\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Draw(c.w, c.h, c.draw), c.expected);
    }
}

// The eight points are two per tip, clockwise from the top. An even side has no middle cell, so
// its two tip points are neighbours; with an odd side they coincide.
TEST(RasterShape, RhombusPointsAreSymmetricOnTheGrid)
{
    // Five columns have their middle at 2 and three rows at 1, so both points of a tip are the
    // same cell. The furthest cells are column 4 and row 2, as the box excludes 5 and 3.
    const std::array<POINT, 8> odd = RhombusPoints(RECT{0, 0, 5, 3});
    const std::array<POINT, 8> oddExpected = {POINT{2, 0}, {2, 0}, {4, 1}, {4, 1}, {2, 2}, {2, 2}, {0, 1}, {0, 1}};
    EXPECT_EQ(odd, oddExpected);
    // Six columns have the middle pair 2 and 3, four rows the pair 1 and 2.
    const std::array<POINT, 8> even = RhombusPoints(RECT{0, 0, 6, 4});
    const std::array<POINT, 8> evenExpected = {POINT{2, 0}, {3, 0}, {5, 1}, {5, 2}, {3, 3}, {2, 3}, {0, 2}, {0, 1}};
    EXPECT_EQ(even, evenExpected);
    // Left of and above the layer the tips keep their order, so the outline does not cross itself.
    const std::array<POINT, 8> negative = RhombusPoints(RECT{-6, -4, 0, 0});
    // These are the even points moved by (-6, -4). Halving has to round down for that: the left
    // middle column is (-6 + -1) / 2, which must become -4, while integer division in C++ cuts
    // towards zero and gives -3.
    const std::array<POINT, 8> negativeExpected = {POINT{-4, -4}, {-3, -4}, {-1, -3}, {-1, -2}, {-3, -1}, {-4, -1}, {-6, -2}, {-6, -3}};
    EXPECT_EQ(negative, negativeExpected);
}

TEST(RasterShape, PolygonWithAConcaveEdge)
{
    // The corner (3, 2) points into the shape and makes the notch in its lower side.
    const std::vector<POINT> pts = {{0, 0}, {6, 0}, {6, 4}, {3, 2}, {0, 4}};
    CCellLayer layer(8, 6);
    FillPolygon(layer, pts, FillRule::EvenOdd, Brush::Solid(1));
    // The inside only: cells on the right and bottom edges are left to the outline.
    EXPECT_EQ(ToPicture(layer),
              "RRRRRR..\n"
              "RRRRRR..\n"
              "RRR.RR..\n"
              "RR...R..\n"
              "........\n"
              "........\n");
    // The last argument closes the line from (0, 4) back to (0, 0). Drawn after the fill, the
    // outline covers the rim and adds cells that the fill left empty, such as column 6 and the
    // notch corner (3, 2).
    DrawPolyline(layer, pts, MakePen(2, 1), true);
    EXPECT_EQ(ToPicture(layer),
              "GGGGGGG.\n"
              "GRRRRRG.\n"
              "GRRGRRG.\n"
              "GGG.GGG.\n"
              "G.....G.\n"
              "........\n");
}

TEST(RasterShape, SelfCrossingPolygonByRule)
{
    // The five tips are joined by lines that cross, so the outline goes round the centre twice.
    // Two is even, hence outside by even-odd, and not zero, hence inside by winding.
    const std::vector<POINT> star = {{5, 0}, {8, 10}, {0, 3}, {10, 3}, {2, 10}};
    const std::string evenOdd = Draw(11, 11, [&](CCellLayer& l) { FillPolygon(l, star, FillRule::EvenOdd, Brush::Solid(1)); });
    const std::string winding = Draw(11, 11, [&](CCellLayer& l) { FillPolygon(l, star, FillRule::Winding, Brush::Solid(1)); });
    // Row 4 crosses the star's centre: a hole with even-odd, filled by winding.
    EXPECT_EQ(evenOdd.substr(12 * 4, 12), "..RR...RR..\n");
    // A row of the picture is 11 cells and a line break, 12 characters, so row 4 starts at 12 * 4.
    EXPECT_EQ(winding.substr(12 * 4, 12), "..RRRRRRR..\n");

    // PointInPolygon takes floating-point corners; the same star is used so that its answers can
    // be held against the two fills.
    std::vector<QPointF> f;
    for (const POINT& p : star) f.emplace_back(p.x, p.y);
    EXPECT_FALSE(PointInPolygon(QPointF(5, 5), f, FillRule::EvenOdd));
    EXPECT_TRUE(PointInPolygon(QPointF(5, 5), f, FillRule::Winding));
    EXPECT_TRUE(PointInPolygon(QPointF(10, 3), f)); // a vertex counts as inside
    // This point is a corner of the star's bounding box but lies outside its outline, so a test
    // against the box alone would get it wrong.
    EXPECT_FALSE(PointInPolygon(QPointF(0, 0), f));
}

TEST(RasterShape, PatternBrushTilesFromItsOrigin)
{
    const CCellLayer tile = FromPicture("RG\nB.\n");
    // With key index 0 the blank cell of the tile is left out, and the yellow ground shows there.
    CopyFilter skipBlank;
    skipBlank.keyIndex = 0;
    CCellLayer layer = FromPicture("YYYYY\nYYYYY\nYYYYY\n");
    // Cell (1, 1) takes tile cell (0, 0), which is R. Cell (0, 0) lies one before the origin in
    // both directions and wraps round to tile cell (1, 1), the blank one, so it stays Y. A
    // negative offset must therefore wrap into the tile, not become a negative index.
    FillRect(layer, RECT{0, 0, 5, 3}, Brush::Tiled(tile, POINT{1, 1}, skipBlank));
    EXPECT_EQ(ToPicture(layer),
              "YBYBY\n"
              "GRGRG\n"
              "YBYBY\n");
}

// --- Splines -------------------------------------------------------------------------------------

TEST(RasterCurve, SplineThroughItsPoints)
{
    const std::vector<QPointF> pts = {{0, 6}, {5, 1}, {11, 6}};
    // The result is the curve as a chain of short straight pieces, which can be searched for the
    // points it was made from.
    const std::vector<QPointF> flat = CardinalSpline(pts, 0.5);
    ASSERT_GE(flat.size(), 3u);
    EXPECT_EQ(flat.front(), pts.front());
    EXPECT_EQ(flat.back(), pts.back());
    // The middle point has to be a vertex of the chain itself; a curve that only came near it
    // would fail.
    EXPECT_NE(std::find(flat.begin(), flat.end(), pts[1]), flat.end());

    EXPECT_EQ(Draw(12, 7, [&](CCellLayer& l) { DrawCurve(l, pts, MakePen(1, 1)); }),
              "............\n"
              "....RRR.....\n"
              "...RR.RR....\n"
              "..R.....R...\n"
              ".R.......R..\n"
              ".R........R.\n"
              "R..........R\n");
    // Tension 0 is the polyline; collinear points give the straight line.
    const std::vector<POINT> bent = {{0, 0}, {4, 4}, {8, 0}};
    // Two straight legs with a sharp corner at (4, 4) show any rounding at once, so the two
    // pictures agree only if the curve stays on the polyline.
    EXPECT_EQ(Draw(9, 5, [&](CCellLayer& l) { DrawCurve(l, bent, MakePen(1, 1), 0.0); }),
              Draw(9, 5, [&](CCellLayer& l) { DrawPolyline(l, bent, MakePen(1, 1)); }));
    const std::vector<POINT> straight = {{0, 1}, {3, 1}, {7, 1}};
    EXPECT_EQ(Draw(8, 3, [&](CCellLayer& l) { DrawCurve(l, straight, MakePen(1, 1)); }), "........\nRRRRRRRR\n........\n");
    // A closed curve through four points fills a round area.
    const std::vector<QPointF> diamond = {{4, 0}, {8, 4}, {4, 8}, {0, 4}};
    const std::string round = Draw(9, 9, [&](CCellLayer& l) { FillClosedCurve(l, diamond, FillRule::EvenOdd, Brush::Solid(1)); });
    // Rows are 10 characters here, 9 cells and the line break. Column 8 is empty although the
    // curve reaches it, since fills leave out the right edge.
    EXPECT_EQ(round.substr(10 * 4, 10), "RRRRRRRR.\n"); // the widest row
    const std::string straightRhombus =
        Draw(9, 9, [&](CCellLayer& l) { FillPolygon(l, diamond, FillRule::EvenOdd, Brush::Solid(1)); });
    // The curve bulges beyond the straight sides. Asking for more than 4 extra cells keeps a
    // difference in rounding at the corners from passing as a bulge.
    EXPECT_GT(std::count(round.begin(), round.end(), 'R'), std::count(straightRhombus.begin(), straightRhombus.end(), 'R') + 4);
}

// --- Blocks --------------------------------------------------------------------------------------

TEST(RasterBlock, CopyLeavesOutKeyUnmarkedAndMaskedCells)
{
    const CCellLayer block = FromPicture("RG.\nBRY\n");
    struct Case { const char* name; CopyFilter filter; const char* expected; };
    CopyFilter key;
    key.keyIndex = 0;
    CopyFilter unmarked;
    // The set is indexed by colour, so both red cells of the block are left out.
    unmarked.skip.set(1); // red is unmarked
    const CCellLayer mask = FromPicture("R.R\n.RR\n");
    CopyFilter masked;
    // The filter keeps only the address of the mask, also when it is copied into the table, so the
    // mask must live as long as the cases.
    masked.mask = &mask;
    // In the masked case the empty mask cells (1, 0) and (0, 1) hold back G and B. The blank block
    // cell at (2, 0) is under a set mask cell and is copied, as that filter has no key.
    const Case cases[] = {
        {"plain copy", {}, "KKKK\nKRG.\nKBRY\n"},
        {"key colour left out", key, "KKKK\nKRGK\nKBRY\n"},
        {"unmarked colour left out", unmarked, "KKKK\nKKG.\nKBKY\n"},
        {"cells outside the region left out", masked, "KKKK\nKRK.\nKKRY\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The ground is K and not blank, so a copied '.' can be told from a cell that was left
        // out.
        CCellLayer layer = FromPicture("KKKK\nKKKK\nKKKK\n");
        CopyBlock(layer, POINT{1, 1}, block, c.filter);
        EXPECT_EQ(ToPicture(layer), c.expected);
    }
}

TEST(RasterBlock, Flips)
{
    const CCellLayer block = FromPicture("RGB\nYKW\n");
    const char* expected[] = {"RGB\nYKW\n", "BGR\nWKY\n", "YKW\nRGB\n", "WKY\nBGR\n"};
    // The flip number is two bits: 1 mirrors left to right, 2 mirrors top to bottom, and 3 does
    // both, which equals a half turn.
    for (int flip = 0; flip < 4; ++flip) EXPECT_EQ(ToPicture(Flipped(block, flip)), expected[flip]) << flip;
}

TEST(RasterBlock, RotationsKeepTheSourceIndices)
{
    // Six different letters make a mirrored result distinguishable from a turned one.
    const CCellLayer block = FromPicture("RGB\nYKW\n");
    // Positive angles turn clockwise on the screen: at 90 degrees an offset (dx, dy) from the
    // centre becomes (-dy, dx). R at (2, 2) has offset (-1, -1), which turns into (1, -1), so it
    // lands on (4, 2). At 30 degrees cells no longer map one to one: G and W appear twice, R and B
    // are lost, and no mixed colours arise.
    struct Case { double degrees; const char* expected; };
    // Block at (2, 2), turned about the cell (3, 3).
    const Case cases[] = {
        {0, ".......\n.......\n..RGB..\n..YKW..\n.......\n.......\n.......\n"},
        {90, ".......\n.......\n...YR..\n...KG..\n...WB..\n.......\n.......\n"},
        {180, ".......\n.......\n.......\n..WKY..\n..BGR..\n.......\n.......\n"},
        {270, ".......\n.......\n..BW...\n..GK...\n..RY...\n.......\n.......\n"},
        {-90, ".......\n.......\n..BW...\n..GK...\n..RY...\n.......\n.......\n"},
        {450, ".......\n.......\n...YR..\n...KG..\n...WB..\n.......\n.......\n"},
        {30, ".......\n.......\n..YGG..\n...KW..\n....W..\n.......\n.......\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.degrees);
        EXPECT_EQ(Draw(7, 7, [&](CCellLayer& l) { DrawRotatedBlock(l, block, POINT{2, 2}, QPointF(3, 3), c.degrees); }),
                  c.expected);
    }
    // A bar turned by 45 degrees about its middle becomes the diagonal.
    EXPECT_EQ(Draw(5, 5, [&](CCellLayer& l) { DrawRotatedBlock(l, FromPicture("RGB\n"), POINT{1, 2}, QPointF(2, 2), 45); }),
              ".....\n.R...\n..G..\n...B.\n.....\n");
    // Any angle: only the block's own indices appear, and the key colour is left out.
    const CCellLayer big = FromPicture("RGBY\nK.WR\nGGBB\n");
    CopyFilter key;
    key.keyIndex = 0;
    for (double a : {13.0, 37.5, 200.0, 333.0}) {
        // The ground is 9, an index the block does not contain, so untouched cells can be
        // separated from drawn ones.
        CCellLayer layer(12, 12, 9);
        DrawRotatedBlock(layer, big, POINT{4, 4}, QPointF(5, 5), a, key);
        std::set<int> seen;
        for (int y = 0; y < 12; ++y)
            for (int x = 0; x < 12; ++x) seen.insert(layer.Get(x, y));
        // The block has a blank cell inside it. A 0 on the layer would mean that this cell was
        // written in spite of the key.
        EXPECT_EQ(seen.count(0), 0u) << a;
        seen.erase(9);
        for (int v : seen) EXPECT_TRUE(v >= 1 && v <= 6) << a << " " << v;
    }
    // The corners for hit tests: a 90-degree turn of a 3 x 2 block about its top-left cell.
    const std::array<QPointF, 4> corners = RotatedBlockCorners(block, POINT{0, 0}, QPointF(0, 0), 90);
    // Corners are the outer edges of the cells, half a cell beyond their centres. The top-left one
    // is (-0.5, -0.5) before the turn and (0.5, -0.5) after it.
    EXPECT_EQ(corners[0], QPointF(0.5, -0.5));
    // Corner 2 is the bottom-right one: (2.5, 1.5) before the turn, so (-1.5, 2.5) after it.
    EXPECT_EQ(corners[2], QPointF(-1.5, 2.5));
}

// --- Clipping ------------------------------------------------------------------------------------

// Every primitive placed across each edge and corner of a layer writes the same cells as on a larger
// layer cut down to it, touches no row padding, and a primitive wholly outside writes nothing.
TEST(RasterClip, EveryPrimitiveClipsAtEveryEdge)
{
    const CCellLayer block = FromPicture("RGB\nYKW\nB.R\n");
    const CCellLayer tile = FromPicture("RG\nBY\n");
    // Primitives drawn around (0, 0); each reaches about 4 cells in every direction.
    const std::vector<std::pair<const char*, std::function<void(CCellLayer&, int, int)>>> prims = {
        {"thin line", [](CCellLayer& l, int x, int y) { DrawLine(l, POINT{x - 4, y - 3}, POINT{x + 4, y + 2}, MakePen(1, 1)); }},
        {"round line", [](CCellLayer& l, int x, int y) { DrawLine(l, POINT{x - 3, y + 3}, POINT{x + 3, y - 2}, MakePen(2, 3, LineCap::Round)); }},
        {"dashed line", [](CCellLayer& l, int x, int y) {
             // With its start off the layer the pattern must still count from the true end of the
             // line. Counting from the first visible cell would shift the gaps against the large
             // layer.
             Pen p = MakePen(3, 4, LineCap::Square); p.dashOn = 2; p.dashOff = 1;
             DrawLine(l, POINT{x - 4, y}, POINT{x + 4, y + 1}, p); }},
        {"dashed cell line", [](CCellLayer& l, int x, int y) { DrawDashedCellLine(l, POINT{x - 4, y + 4}, POINT{x + 1, y - 4}, 3, 1, 2, 2, 1); }},
        {"ellipse", [](CCellLayer& l, int x, int y) { FillEllipse(l, RECT{x - 4, y - 3, x + 5, y + 4}, Brush::Solid(4)); }},
        {"ellipse ring", [](CCellLayer& l, int x, int y) { FrameEllipse(l, RECT{x - 4, y - 3, x + 5, y + 4}, 2, Brush::Solid(5)); }},
        {"rounded rectangle", [](CCellLayer& l, int x, int y) { FrameRoundRect(l, RECT{x - 4, y - 4, x + 4, y + 3}, SIZE{4, 4}, 2, Brush::Solid(1)); }},
        {"tiled rectangle", [&](CCellLayer& l, int x, int y) { FillRect(l, RECT{x - 3, y - 3, x + 4, y + 2}, Brush::Tiled(tile, POINT{x, y})); }},
        {"rhombus", [](CCellLayer& l, int x, int y) { FrameRhombus(l, RECT{x - 4, y - 4, x + 5, y + 4}, 2, Brush::Solid(6)); }},
        {"polygon", [](CCellLayer& l, int x, int y) {
             const std::vector<POINT> p = {{x - 4, y - 4}, {x + 4, y - 2}, {x, y}, {x + 3, y + 4}, {x - 3, y + 3}};
             FillPolygon(l, p, FillRule::Winding, Brush::Solid(2)); }},
        {"curve", [](CCellLayer& l, int x, int y) {
             const std::vector<POINT> p = {{x - 4, y}, {x, y - 4}, {x + 4, y + 4}};
             DrawCurve(l, p, MakePen(3, 2, LineCap::Round)); }},
        {"block", [&](CCellLayer& l, int x, int y) { CopyBlock(l, POINT{x - 1, y - 1}, block); }},
        {"rotated block", [&](CCellLayer& l, int x, int y) { DrawRotatedBlock(l, block, POINT{x - 1, y - 1}, QPointF(x, y), 30); }},
    };
    // The margin of 8 exceeds the reach of the primitives, so on the large layer none of them is
    // cut off at the places below.
    const int W = 7, H = 6, M = 8; // a width with row padding, and a margin around it
    // The places are the four edges, three corner cells, the point just beyond the bottom-right
    // corner, and one inside.
    const POINT places[] = {{0, 2}, {W - 1, 2}, {3, 0}, {3, H - 1}, {0, 0}, {W, H}, {W - 1, 0}, {0, H - 1}, {3, 2}};
    for (const auto& [name, draw] : prims) {
        for (const POINT& at : places) {
            SCOPED_TRACE(testing::Message() << name << " at " << at.x << "," << at.y);
            CCellLayer small(W, H);
            draw(small, at.x, at.y);
            CCellLayer large(W + 2 * M, H + 2 * M);
            // The same call moved by the margin. The tiled rectangle takes its origin from the
            // position as well, so its pattern moves along and the pictures stay comparable.
            draw(large, at.x + M, at.y + M);
            EXPECT_EQ(ToPicture(small), ToPicture(large.Copy(RECT{M, M, M + W, M + H})));
            EXPECT_TRUE(PaddingClear(small));
        }
        SCOPED_TRACE(name);
        const CCellLayer blank(W, H);
        // These are 8 cells beyond an edge: at W + 7 = 14 a primitive reaching 4 to the left still
        // ends at column 10, right of the last column 6.
        for (const POINT& far : {POINT{-8, 2}, POINT{W + 7, 2}, POINT{3, -8}, POINT{3, H + 7}}) {
            CCellLayer layer(W, H);
            draw(layer, far.x, far.y);
            EXPECT_EQ(layer, blank) << far.x << "," << far.y;
        }
    }
}

TEST(RasterClip, PointsBeyondTheEdgeAndHugeCoordinates)
{
    // Valid cells are columns 0 to 3 and rows 0 to 2, so x = 4 and y = 3 are the first ones
    // outside.
    const CCellLayer blank(4, 3);
    CCellLayer layer(4, 3);
    // A press one cell beyond the right or bottom edge.
    DrawLine(layer, POINT{4, 1}, POINT{4, 1}, MakePen(1, 1));
    DrawLine(layer, POINT{1, 3}, POINT{1, 3}, MakePen(1, 1));
    DrawDashedCellLine(layer, POINT{4, 3}, POINT{4, 3}, 1, 1, 2, 0, 0);
    EXPECT_EQ(layer, blank);
    // Lines far outside and across end quickly and draw only their visible part.
    DrawLine(layer, POINT{-2000000000, 1}, POINT{2000000000, 1}, MakePen(1, 1));
    // The line before is 4,000,000,000 cells long, more than a 32-bit int holds, and converting
    // 1e300 to an int is undefined in C++. Ends have to be cut to the neighbourhood of the layer
    // before they become cell numbers.
    DrawLine(layer, QPointF(-1e300, 0), QPointF(1e300, 0), MakePen(1, 1));
    // NaN fails every ordered comparison, so a range check written as "too small or too large"
    // lets it through; it needs a check of its own.
    DrawLine(layer, QPointF(std::nan(""), 0), QPointF(1, 0), MakePen(1, 1));
    // One step per cell from the left end would be 200 million steps before the line is done,
    // hence the need to skip to the visible part.
    DrawDashedCellLine(layer, POINT{-100000000, 2}, POINT{100000000, 2}, 2, 2, -1, 0, 0);
    // The layer lies deep inside this ellipse, so its twelve cells turn to 3 whatever the lines
    // left there. The squares of such radii need more than 32 bits.
    FillEllipse(layer, RECT{-100000000, -100000000, 100000000, 100000000}, Brush::Solid(3));
    EXPECT_EQ(ToPicture(layer), "BBBB\nBBBB\nBBBB\n");
    // A layer made without a size has no rows to write to, so drawing has to stop before it
    // touches one.
    CCellLayer empty;
    DrawLine(empty, POINT{0, 0}, POINT{3, 3}, MakePen(1, 3));
    FillRect(empty, RECT{0, 0, 3, 3}, Brush::Solid(1));
    EXPECT_TRUE(empty.IsEmpty());
}

// --- Text ----------------------------------------------------------------------------------------

TEST(RasterText, RenderedWithoutSmoothing)
{
    QFont font;
    font.setPixelSize(12);
    // The size comes from the font found at run time, so the checks below compare with it and not
    // with fixed numbers.
    const QSize size = MeasureText("Ab", font);
    ASSERT_FALSE(size.isEmpty());
    const CCellLayer mask = RenderTextMask("Ab", font);
    ASSERT_EQ(QSize(mask.Width(), mask.Height()), size);
    int ink = 0;
    for (int y = 0; y < mask.Height(); ++y)
        for (int x = 0; x < mask.Width(); ++x) {
            // Smoothed glyph edges would give values between ground and ink. Holding cells to 0 or
            // 1 also makes the sum below a count of ink cells.
            ASSERT_TRUE(mask.Get(x, y) == 0 || mask.Get(x, y) == 1);
            ink += mask.Get(x, y);
        }
    EXPECT_GT(ink, 10);
    EXPECT_TRUE(RenderTextMask(QString(), font).IsEmpty());
    QFont huge;
    huge.setPixelSize(20000); // its image would be far too large: refused, nothing drawn
    EXPECT_TRUE(RenderTextMask("Ab", huge).IsEmpty());

    // Drawn at an anchor: only the text's index, only within its box; flip 3 is a half turn.
    CCellLayer layer(40, 30, 5);
    // After the anchor come the angle, the flip and the colour index.
    DrawText(layer, "Ab", font, POINT{3, 4}, 0, 0, 2);
    int drawn = 0;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x) {
            const int v = layer.Get(x, y);
            if (v == 2) {
                ++drawn;
                EXPECT_TRUE(x >= 3 && y >= 4 && x < 3 + size.width() && y < 4 + size.height());
            } else {
                EXPECT_EQ(v, 5);
            }
        }
    // Equal counts mean that no ink cell was lost, which holds only while the text at (3, 4) fits
    // wholly on the 40 x 30 layer.
    EXPECT_EQ(drawn, ink);
    CCellLayer turned(40, 30), flipped(40, 30);
    DrawText(turned, "Ab", font, POINT{20, 20}, 180, 0, 1);
    // A half turn about the anchor cell makes it the bottom-right cell of the box. A box 15 wide
    // would then cover columns 6 to 20, so its left column is 20 - 15 + 1 = 6, and likewise for
    // the rows.
    DrawText(flipped, "Ab", font, POINT{20 - size.width() + 1, 20 - size.height() + 1}, 0, 3, 1);
    EXPECT_EQ(turned, flipped);
    // Text in the key (background) colour leaves the layer alone.
    CCellLayer keyed(40, 30, 5);
    DrawText(keyed, "Ab", font, POINT{3, 4}, 0, 0, 5, 5);
    EXPECT_EQ(keyed, CCellLayer(40, 30, 5));
}
