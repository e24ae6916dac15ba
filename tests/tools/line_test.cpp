// The line, the curve and the rubber pattern: cells of each kind, cap, width, dash and pattern,
// the quadrant of fixed-angle lines, the control strip, and previews that match the commit.
#include "common/ColorTable.h"
#include "tests/tools/CellPictures.h"
#include "tests/tools/ToolViewDouble.h"
#include "tools/Line.h"
#include "tools/Rubber.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Kept apart from the other test files built into the same translation unit.
namespace line_test {

using cellpictures::FromPicture;
using cellpictures::ToPicture;
using namespace tooltest;

namespace {

constexpr int kStripKind = 13;

// Settings of a tool: foreground R, background G.
void Colours(CMoveTool& tool)
{
    tool.m_settings.m_crFore = ColorTable[1];
    tool.m_settings.m_crBack = ColorTable[2];
    tool.m_nViewKind = 0;
}

// A blank layer of the size with the given cells set to 'R'.
std::string CellsPicture(int w, int h, const std::vector<POINT>& cells)
{
    CCellLayer layer(w, h);
    for (const POINT& p : cells) layer.Set(p.x, p.y, 1);
    return ToPicture(layer);
}

struct LineCase
{
    const char* name;
    int kind;
    int width;
    int cap;
    POINT from, to;
    const char* cells; // 11 × 6
};

class LineKinds : public ::testing::TestWithParam<LineCase> {};

TEST_P(LineKinds, DrawTheirCells)
{
    const LineCase& c = GetParam();
    CLine line;
    Colours(line);
    line.m_settings.m_nLineKind = c.kind;
    line.m_settings.m_nLineWidth = c.width;
    line.m_settings.m_nLineCap = c.cap;
    CToolViewDouble view(11, 6);
    Drag(line, view, {c.from, POINT{(c.from.x + c.to.x) / 2, c.from.y}, c.to});
    ASSERT_TRUE(line.m_bReady);
    CCellLayer layer(11, 6);
    line.Apply(layer);
    EXPECT_EQ(ToPicture(layer), c.cells);
}

INSTANTIATE_TEST_SUITE_P(
    Line, LineKinds,
    ::testing::Values(
        LineCase{"free", 0, 1, 0, {1, 1}, {5, 3},
                 "...........\n"
                 ".R.........\n"
                 "..RR.......\n"
                 "....RR.....\n"
                 "...........\n"
                 "...........\n"},
        LineCase{"horizontal", 1, 1, 0, {1, 1}, {5, 4},
                 "...........\n"
                 ".RRRRR.....\n"
                 "...........\n"
                 "...........\n"
                 "...........\n"
                 "...........\n"},
        LineCase{"vertical", 2, 1, 0, {1, 1}, {5, 4},
                 "...........\n"
                 ".R.........\n"
                 ".R.........\n"
                 ".R.........\n"
                 ".R.........\n"
                 "...........\n"},
        // Wide horizontal lines lie on the dragged row and below it.
        LineCase{"width3", 1, 3, 0, {1, 1}, {5, 1},
                 "...........\n"
                 ".RRRRR.....\n"
                 ".RRRRR.....\n"
                 ".RRRRR.....\n"
                 "...........\n"
                 "...........\n"},
        LineCase{"width2vertical", 2, 2, 0, {1, 1}, {1, 3},
                 "...........\n"
                 ".RR........\n"
                 ".RR........\n"
                 ".RR........\n"
                 "...........\n"
                 "...........\n"},
        LineCase{"flat5", 1, 5, 0, {3, 0}, {7, 0},
                 "...RRRRR...\n"
                 "...RRRRR...\n"
                 "...RRRRR...\n"
                 "...RRRRR...\n"
                 "...RRRRR...\n"
                 "...........\n"},
        LineCase{"square5", 1, 5, 1, {3, 0}, {7, 0},
                 ".RRRRRRRRR.\n"
                 ".RRRRRRRRR.\n"
                 ".RRRRRRRRR.\n"
                 ".RRRRRRRRR.\n"
                 ".RRRRRRRRR.\n"
                 "...........\n"},
        LineCase{"round5", 1, 5, 2, {3, 0}, {7, 0},
                 "..RRRRRRR..\n"
                 ".RRRRRRRRR.\n"
                 ".RRRRRRRRR.\n"
                 ".RRRRRRRRR.\n"
                 "..RRRRRRR..\n"
                 "...........\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// A fixed-angle line has the dragged length (cut to whole cells) and the setting's angle, turned
// into the quadrant of the drag; solid and dashed lines alike.
TEST(LineTool, FixedAngleLinesRunIntoTheQuadrantOfTheDrag)
{
    struct Case
    {
        int angle;
        POINT drag;                  // offset of the mouse from the start, down-right
        std::vector<POINT> solid;    // cells, offsets from the start, for a down-right drag
        std::vector<POINT> dashed;   // the dashed line's cells (1 on, 0 off: every cell a dash)
    };
    const Case cases[] = {
        {30, {4, 2}, {{0, 0}, {1, 1}, {2, 1}, {3, 2}}, {{0, 0}, {1, 1}, {2, 1}, {3, 2}}},
        {45, {3, 3}, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}},
        // A one-cell diagonal keeps its end cell.
        {45, {1, 1}, {{0, 0}, {1, 1}}, {{0, 0}, {1, 1}}},
        {60, {4, 2}, {{0, 0}, {1, 1}, {1, 2}, {2, 3}}, {{0, 0}, {1, 1}, {1, 2}, {2, 3}}},
    };
    const POINT start{5, 5};
    for (const Case& c : cases)
        for (const POINT q : {POINT{1, 1}, POINT{1, -1}, POINT{-1, 1}, POINT{-1, -1}})
            for (const bool dashed : {false, true}) {
                SCOPED_TRACE(testing::Message() << "angle " << c.angle << " quadrant " << q.x << "," << q.y
                                                << (dashed ? " dashed" : " solid"));
                CLine line;
                Colours(line);
                line.m_settings.m_nLineKind = 3;
                line.m_settings.m_dLineAngle = c.angle;
                line.m_settings.m_bBitmapTransparent = 1; // gaps keep their cells
                if (dashed) {
                    line.m_settings.m_nDashStyle = 5;
                    line.m_settings.m_nDashOn = 1;
                    line.m_settings.m_nDashOff = 0;
                }
                CToolViewDouble view(11, 11);
                Drag(line, view, {start, POINT{start.x + q.x * c.drag.x, start.y + q.y * c.drag.y}});
                CCellLayer layer(11, 11);
                line.Apply(layer);
                std::vector<POINT> cells;
                for (const POINT& p : dashed ? c.dashed : c.solid)
                    cells.push_back(POINT{start.x + q.x * p.x, start.y + q.y * p.y});
                EXPECT_EQ(ToPicture(layer), CellsPicture(11, 11, cells));
            }
}

// Dashed free lines are drawn cell by cell from their left end: dashes in the foreground,
// gaps in the background or left alone with bitmap transparency.
TEST(LineTool, DashedCellLinesCountFromTheirLeftOrUpperEnd)
{
    struct Case
    {
        POINT from, to;
        int width;
        bool transparent;
        const char* cells; // 8 × 6, on a layer of 'Y'
    };
    const Case cases[] = {
        {{0, 1}, {7, 1}, 1, false, "YYYYYYYY\nRRGRRGRR\nYYYYYYYY\nYYYYYYYY\nYYYYYYYY\nYYYYYYYY\n"},
        // Dragged right to left: the same cells.
        {{7, 1}, {0, 1}, 1, false, "YYYYYYYY\nRRGRRGRR\nYYYYYYYY\nYYYYYYYY\nYYYYYYYY\nYYYYYYYY\n"},
        {{0, 1}, {7, 1}, 1, true, "YYYYYYYY\nRRYRRYRR\nYYYYYYYY\nYYYYYYYY\nYYYYYYYY\nYYYYYYYY\n"},
        // Width along the minor axis: downwards for a line stepping along columns.
        {{0, 1}, {5, 1}, 2, false, "YYYYYYYY\nRRGRRGYY\nRRGRRGYY\nYYYYYYYY\nYYYYYYYY\nYYYYYYYY\n"},
        // A steep upward line counts from its upper end, to the right for its width.
        {{1, 5}, {1, 0}, 2, false, "YRRYYYYY\nYRRYYYYY\nYGGYYYYY\nYRRYYYYY\nYRRYYYYY\nYGGYYYYY\n"},
        {{1, 0}, {1, 5}, 1, false, "YRYYYYYY\nYRYYYYYY\nYGYYYYYY\nYRYYYYYY\nYRYYYYYY\nYGYYYYYY\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from.x << "," << c.from.y << " to " << c.to.x << "," << c.to.y);
        CLine line;
        Colours(line);
        line.m_settings.m_nDashStyle = 5;
        line.m_settings.m_nDashOn = 2;
        line.m_settings.m_nDashOff = 1;
        line.m_settings.m_nLineWidth = c.width;
        line.m_settings.m_bBitmapTransparent = c.transparent;
        CToolViewDouble view(8, 6);
        Drag(line, view, {c.from, c.to});
        CCellLayer layer(8, 6, 4);
        line.Apply(layer);
        EXPECT_EQ(ToPicture(layer), c.cells);
    }
}

TEST(LineTool, DashesOfWideHorizontalLinesMeasureWholeCells)
{
    // The dash pattern is not divided by the width: 2 on, 1 off stays 2 and 1 cells at width 3.
    CLine line;
    Colours(line);
    line.m_settings.m_nLineKind = 1;
    line.m_settings.m_nLineWidth = 3;
    line.m_settings.m_nDashStyle = 5;
    line.m_settings.m_nDashOn = 2;
    line.m_settings.m_nDashOff = 1;
    CToolViewDouble view(9, 4);
    Drag(line, view, {POINT{0, 0}, POINT{8, 2}});
    CCellLayer layer(9, 4);
    line.Apply(layer);
    EXPECT_EQ(ToPicture(layer), "RR.RR.RR.\n"
                                "RR.RR.RR.\n"
                                "RR.RR.RR.\n"
                                ".........\n");
}

TEST(LineTool, InTheControlStripALineIsOneCellWideInTheStartColumn)
{
    CLine line;
    Colours(line);
    line.m_nViewKind = kStripKind;
    line.m_settings.m_nLineWidth = 3;
    line.m_settings.m_nLineKind = 1;
    CToolViewDouble view(5, 5);
    Drag(line, view, {POINT{1, 0}, POINT{3, 2}, POINT{4, 4}});
    CCellLayer layer(5, 5);
    line.Apply(layer);
    EXPECT_EQ(ToPicture(layer), ".R...\n.R...\n.R...\n.R...\n.R...\n");
}

TEST(LineTool, RightReleaseFinishesAtTheLastMovedCell)
{
    CLine line;
    Colours(line);
    CToolViewDouble view(6, 3);
    line.OnLButtonDown(&view, MK_LBUTTON, 0, 1);
    line.RouteMouseMove(&view, MK_LBUTTON, 4, 1);
    line.OnRButtonUp(&view, 0, 200, 200); // the view hands the release on in pixels
    EXPECT_TRUE(line.m_bReady);
    EXPECT_FALSE(view.HasMouseCapture());
    CCellLayer layer(6, 3);
    line.Apply(layer);
    EXPECT_EQ(ToPicture(layer), "......\nRRRRR.\n......\n");
}

TEST(LineTool, PressesOutsideThePatternOrWithoutCaptureStartNothing)
{
    CLine line;
    Colours(line);
    CToolViewDouble view(4, 4);
    line.OnLButtonDown(&view, MK_LBUTTON, 5, 0);
    EXPECT_EQ(line.m_nClicks, 0);
    view.m_bCanCapture = false;
    line.OnLButtonDown(&view, MK_LBUTTON, 1, 1);
    EXPECT_EQ(line.m_nClicks, 0);
}

// The preview on the visible cells is the commit's cells seen through the scroll position, also
// for ends beyond the layer (one cell past its edge, or dragged out of the view).
TEST(LineTool, PreviewsMatchTheCommitAndEveryToolClipsAtTheLayer)
{
    auto check = [](CMoveTool& tool, std::initializer_list<POINT> drag, const char* what) {
        SCOPED_TRACE(what);
        Colours(tool);
        CToolViewDouble view(9, 7);
        auto it = drag.begin();
        tool.OnLButtonDown(&view, MK_LBUTTON, it->x, it->y);
        for (++it; it != drag.end(); ++it) tool.RouteMouseMove(&view, MK_LBUTTON, it->x, it->y);
        tool.m_ptScroll = POINT{3, 2};
        CCellLayer overlay(5, 4);
        tool.DrawPreview(overlay);
        tool.OnLButtonUp(&view, 0, (drag.end() - 1)->x, (drag.end() - 1)->y);
        CCurveLine* curve = dynamic_cast<CCurveLine*>(&tool);
        if (curve) curve->OnLButtonDblClk(&view, 0, 0, 0);
        CCellLayer layer(9, 7);
        tool.Apply(layer);
        EXPECT_EQ(ToPicture(overlay), ToPicture(layer.Copy(RECT{3, 2, 8, 6})));
        EXPECT_NE(ToPicture(layer), ToPicture(CCellLayer(9, 7)));
    };
    CLine wide;
    wide.m_settings.m_nLineWidth = 5;
    wide.m_settings.m_nLineCap = 2;
    check(wide, {POINT{9, 7}, POINT{-4, -3}}, "wide round line");
    CLine angled;
    angled.m_settings.m_nLineKind = 3;
    angled.m_settings.m_dLineAngle = 30;
    angled.m_settings.m_nLineWidth = 3;
    check(angled, {POINT{9, 0}, POINT{-20, 30}}, "fixed angle");
    CLine dashed;
    dashed.m_settings.m_nLineKind = 3;
    dashed.m_settings.m_nDashStyle = 5;
    dashed.m_settings.m_nDashOn = 2;
    dashed.m_settings.m_nDashOff = 1;
    dashed.m_settings.m_nLineWidth = 4;
    check(dashed, {POINT{9, 7}, POINT{-30, -30}}, "dashed fixed angle");
    CRubber rubber;
    rubber.m_settings.m_nRubberShape = 2;
    rubber.m_settings.m_nRubberOn = 2;
    rubber.m_settings.m_nRubberOff = 1;
    check(rubber, {POINT{9, 7}, POINT{-5, -9}}, "rubber");
}

// --- Curve ---------------------------------------------------------------------------------------

// Clicks at the cells, then a double click (its press adds the last one), as the view sends them.
void ClickCurve(CCurveLine& curve, IToolView& view, std::initializer_list<POINT> cells)
{
    for (const POINT& p : cells) {
        curve.OnLButtonDown(&view, MK_LBUTTON, p.x, p.y);
        curve.OnLButtonUp(&view, 0, p.x, p.y);
    }
    const POINT last = *(cells.end() - 1);
    curve.OnLButtonDblClk(&view, MK_LBUTTON, last.x, last.y);
}

TEST(CurveTool, TwoClicksAndADoubleClickGiveThreeVertices)
{
    CCurveLine curve;
    Colours(curve);
    curve.m_settings.m_bPolygon = 1;
    CToolViewDouble view(7, 4);
    ClickCurve(curve, view, {POINT{0, 0}, POINT{3, 3}, POINT{6, 0}});
    ASSERT_TRUE(curve.m_bReady);
    EXPECT_EQ(curve.m_points.size(), 3u);
    CCellLayer layer(7, 4);
    curve.Apply(layer);
    EXPECT_EQ(ToPicture(layer), "R.....R\n"
                                ".R...R.\n"
                                "..R.R..\n"
                                "...R...\n");
}

TEST(CurveTool, TheSplinePassesThroughItsPointsAndDropsTheRubberBand)
{
    CCurveLine curve;
    Colours(curve);
    CToolViewDouble view(9, 6);
    ClickCurve(curve, view, {POINT{0, 5}, POINT{2, 1}, POINT{5, 1}, POINT{8, 5}});
    curve.RouteMouseMove(&view, 0, 8, 0); // after the double click: not part of the curve
    curve.m_bReady = 0;                    // what Apply draws does not depend on the flag
    CCellLayer layer(9, 6);
    curve.Apply(layer);
    for (const POINT& p : curve.m_points) EXPECT_EQ(layer.Get(p.x, p.y), 1) << p.x << "," << p.y;
    EXPECT_EQ(layer.Get(8, 0), 0);
    // Smooth: not the polyline through the same points.
    CCurveLine straight = curve;
    straight.m_settings.m_bPolygon = 1;
    CCellLayer poly(9, 6);
    straight.Apply(poly);
    EXPECT_NE(ToPicture(layer), ToPicture(poly));
}

TEST(CurveTool, PreviewFollowsTheMouseAndResetDropsTheVertices)
{
    CCurveLine curve;
    Colours(curve);
    curve.m_settings.m_bPolygon = 1;
    CToolViewDouble view(6, 3);
    curve.OnLButtonDown(&view, MK_LBUTTON, 0, 1);
    curve.OnLButtonUp(&view, 0, 0, 1);
    curve.RouteMouseMove(&view, 0, 5, 1);
    CCellLayer overlay(6, 3);
    curve.DrawPreview(overlay);
    EXPECT_EQ(ToPicture(overlay), "......\nRRRRRR\n......\n");
    EXPECT_EQ(curve.Reset(), 1);
    EXPECT_TRUE(curve.m_points.empty());
    EXPECT_EQ(curve.m_nClicks, 0);
    CCellLayer after(6, 3);
    curve.Apply(after);
    EXPECT_EQ(ToPicture(after), ToPicture(CCellLayer(6, 3)));
}

// --- Rubber --------------------------------------------------------------------------------------

TEST(RubberTool, PatternsOfEachShapeAndRatio)
{
    struct Case
    {
        int shape, on, off;
        const char* tile; // R foreground, G background
    };
    const Case cases[] = {
        {0, 1, 1, "RG\nGR\n"},
        {0, 2, 1, "RG\nRR\nGR\n"},
        {0, 1, 3, "RG\nGG\nGG\nGR\n"},
        {1, 2, 1, "RRG\n"},
        {2, 1, 1, "RG\nGR\n"},
        {2, 2, 1, "RRG\nRRR\nGRR\n"},
        {2, 2, 3, "RRGGG\nRRGGG\nGGGGG\nGGGRR\nGGGRR\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "shape " << c.shape << " " << c.on << ":" << c.off);
        const CCellLayer tile = c.shape == 0   ? CRubber::BuildMeshBitmap(c.on, c.off, 1, 2)
                                : c.shape == 1 ? CRubber::BuildStripeBitmap(c.on, c.off, 1, 2)
                                               : CRubber::BuildMosaicBitmap(c.on, c.off, 1, 2);
        EXPECT_EQ(ToPicture(tile), c.tile);
    }
    EXPECT_TRUE(CRubber::BuildMeshBitmap(0, 0, 1, 2).IsEmpty());
    EXPECT_TRUE(CRubber::BuildStripeBitmap(0, 0, 1, 2).IsEmpty());
    EXPECT_TRUE(CRubber::BuildMosaicBitmap(0, 0, 1, 2).IsEmpty());
}

std::string RubberDrag(int shape, int on, int off, POINT from, POINT to)
{
    CRubber rubber;
    Colours(rubber);
    rubber.m_settings.m_nRubberShape = BYTE(shape);
    rubber.m_settings.m_nRubberOn = BYTE(on);
    rubber.m_settings.m_nRubberOff = BYTE(off);
    CToolViewDouble view(6, 4);
    rubber.OnLButtonDown(&view, MK_LBUTTON, from.x, from.y);
    // The view copies the settings again before every move: the pattern stays that of the press.
    rubber.m_settings.m_crFore = ColorTable[3];
    rubber.m_settings.m_nRubberOn = 1;
    rubber.RouteMouseMove(&view, MK_LBUTTON, to.x, to.y);
    rubber.OnLButtonUp(&view, 0, to.x, to.y);
    EXPECT_TRUE(rubber.m_bReady);
    CCellLayer layer(6, 4, 4);
    rubber.Apply(layer);
    return ToPicture(layer);
}

TEST(RubberTool, FillsTheRectangleWithThePatternAnchoredAtThePress)
{
    EXPECT_EQ(RubberDrag(0, 1, 1, {1, 1}, {4, 2}), "YYYYYY\nYRGRGY\nYGRGRY\nYYYYYY\n");
    // Stripes 2:1 repeat from the press cell, to its right and, by whole periods, to its left.
    EXPECT_EQ(RubberDrag(1, 2, 1, {0, 1}, {4, 2}), "YYYYYY\nRRGRRY\nRRGRRY\nYYYYYY\n");
    EXPECT_EQ(RubberDrag(1, 2, 1, {4, 2}, {0, 1}), "YYYYYY\nGRRGRY\nGRRGRY\nYYYYYY\n");
    // 0:0 draws nothing.
    EXPECT_EQ(RubberDrag(0, 0, 0, {0, 0}, {5, 3}), "YYYYYY\nYYYYYY\nYYYYYY\nYYYYYY\n");
}

} // namespace

} // namespace line_test
