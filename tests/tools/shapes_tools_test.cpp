// The shape tools: each drag shape in each fill mode with the outline on and off, the square
// made by Shift (kept by the tool for every replay), the preview, the layer's edges, and the
// polygon built click by click and finished by the double click.
#include "common/ColorTable.h"
#include "tests/tools/CellPictures.h"
#include "tests/tools/ToolViewDouble.h"
#include "tools/Shapes.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>

using cellpictures::FromPicture;
using cellpictures::ToPicture;
using namespace tooltest;

namespace {

constexpr int kW = 12;
constexpr int kH = 10;
constexpr BYTE kGround = 6; // 'W': the cells the shapes are drawn over

// Fore R, back G, width 1, like the fill-mode commands set the switches.
void SetMode(CMoveTool& tool, int mode, bool outline)
{
    tool.m_settings.m_crFore = ColorTable[1];
    tool.m_settings.m_crBack = ColorTable[2];
    tool.m_settings.m_nLineWidth = 1;
    tool.m_settings.m_nFillMode = BYTE(mode);
    tool.m_settings.m_bFilled = mode == 0 ? 0 : 1;
    tool.m_settings.m_bOutline = outline ? 1 : 0;
    tool.m_settings.m_bBitmapTransparent = 1;
}

CCellLayer Ground()
{
    CCellLayer layer(kW, kH);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            layer.Set(x, y, kGround);
    return layer;
}

// The picture of the picture fills: B Y over K and a white cell.
const CCellLayer& Tile()
{
    static const CCellLayer tile = FromPicture("BY\nK.\n");
    return tile;
}

std::unique_ptr<CDragShape> MakeShape(int type)
{
    switch (type) {
    case 7: return std::make_unique<CRectangle>();
    case 8: return std::make_unique<CEllipse>();
    case 9: return std::make_unique<CRoundRect>();
    default: return std::make_unique<CRhomb>();
    }
}

// A press, the moves and the release with the flags given.
void DragWith(CMoveTool& tool, IToolView& view, POINT from, POINT to, UINT down, UINT move, UINT up)
{
    tool.OnLButtonDown(&view, MK_LBUTTON | down, from.x, from.y);
    tool.RouteMouseMove(&view, MK_LBUTTON | move, to.x, to.y);
    tool.OnLButtonUp(&view, up, to.x, to.y);
}

// Which cells a shape covers, '#' marks a cell.
struct ShapeCase
{
    int type;
    const char* fill;    // the colour fill (mode 1, outline off)
    const char* outline; // the outline (mode 0, outline on)
};

// Dragged from (10, 8) to (1, 1): a box of 10 × 8 cells. The picture fills cover the cells of the
// colour fill.
const ShapeCase kShapes[] = {
    {7,
     "............\n"
     ".##########.\n"
     ".##########.\n"
     ".##########.\n"
     ".##########.\n"
     ".##########.\n"
     ".##########.\n"
     ".##########.\n"
     ".##########.\n"
     "............\n",
     "............\n"
     ".##########.\n"
     ".#........#.\n"
     ".#........#.\n"
     ".#........#.\n"
     ".#........#.\n"
     ".#........#.\n"
     ".#........#.\n"
     ".##########.\n"
     "............\n"},
    {8,
     "............\n"
     "....####....\n"
     "..########..\n"
     ".##########.\n"
     ".##########.\n"
     ".##########.\n"
     ".##########.\n"
     "..########..\n"
     "....####....\n"
     "............\n",
     "............\n"
     "....####....\n"
     "..##....##..\n"
     ".##......##.\n"
     ".#........#.\n"
     ".#........#.\n"
     ".##......##.\n"
     "..##....##..\n"
     "....####....\n"
     "............\n"},
    {9,
     "............\n"
     "...######...\n"
     "..########..\n"
     ".##########.\n"
     ".##########.\n"
     ".##########.\n"
     ".##########.\n"
     "..########..\n"
     "...######...\n"
     "............\n",
     "............\n"
     "...######...\n"
     "..#......#..\n"
     ".#........#.\n"
     ".#........#.\n"
     ".#........#.\n"
     ".#........#.\n"
     "..#......#..\n"
     "...######...\n"
     "............\n"},
    {10,
     "............\n"
     ".....##.....\n"
     "....####....\n"
     "...######...\n"
     ".##########.\n"
     ".##########.\n"
     "...######...\n"
     "....####....\n"
     ".....##.....\n"
     "............\n",
     "............\n"
     ".....##.....\n"
     "...##..#....\n"
     "..#.....##..\n"
     ".#........#.\n"
     ".#........#.\n"
     "..##.....#..\n"
     "....#..##...\n"
     ".....##.....\n"
     "............\n"},
};

bool Marked(const char* mask, int x, int y)
{
    const std::string_view m(mask);
    return m.size() == std::size_t(kH * (kW + 1)) && m[std::size_t(y * (kW + 1) + x)] == '#';
}

// What the table expects: the colour fill in the fill colour, then the outline in the
// foreground; the picture fills tile the picture from the press cell over the filled cells.
std::string Expected(const ShapeCase& shape, int mode, bool outline, POINT press)
{
    CCellLayer layer = Ground();
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            if (mode == 3 || mode == 4) {
                if (!Marked(shape.fill, x, y)) continue;
                const int v = Tile().Get(((x - press.x) % 2 + 2) % 2, ((y - press.y) % 2 + 2) % 2);
                if (mode == 4 && v == 0) continue; // white left out
                layer.Set(x, y, BYTE(v));
                continue;
            }
            if (mode != 0 && Marked(shape.fill, x, y)) layer.Set(x, y, mode == 2 ? 2 : 1);
            if (outline && Marked(shape.outline, x, y)) layer.Set(x, y, 1);
        }
    return ToPicture(layer);
}

TEST(DragShapes, EachShapeInEachFillModeWithTheOutlineOnAndOff)
{
    const POINT press{10, 8};
    for (const ShapeCase& shape : kShapes)
        for (int mode = 0; mode <= 4; ++mode)
            for (bool outline : {false, true}) {
                SCOPED_TRACE("type " + std::to_string(shape.type) + " mode " + std::to_string(mode) +
                             (outline ? " outline" : ""));
                CToolViewDouble view(kW, kH);
                std::unique_ptr<CDragShape> tool = MakeShape(shape.type);
                SetMode(*tool, mode, outline);
                tool->m_hBlock = CFloatingBlock(Tile());
                tool->SetPatternBitmap(Tile());
                Drag(*tool, view, {press, POINT{4, 4}, POINT{1, 1}});
                ASSERT_TRUE(tool->m_bReady);
                CCellLayer layer = Ground();
                tool->Apply(layer);
                EXPECT_EQ(ToPicture(layer), Expected(shape, mode, outline, press));
            }
}

TEST(DragShapes, PictureFillsWithoutAPictureDrawNothing)
{
    // The view hands over only the template picture; nothing hands the area pattern over.
    for (const ShapeCase& shape : kShapes)
        for (int mode : {3, 4}) {
            CToolViewDouble view(kW, kH);
            std::unique_ptr<CDragShape> tool = MakeShape(shape.type);
            SetMode(*tool, mode, true);
            Drag(*tool, view, {POINT{1, 1}, POINT{10, 8}});
            CCellLayer layer = Ground();
            tool->Apply(layer);
            EXPECT_EQ(ToPicture(layer), ToPicture(Ground())) << shape.type << " mode " << mode;
            EXPECT_TRUE(tool->m_bReady) << "the step is still recorded";
        }
}

TEST(DragShapes, AWideOutlineOfTheRectangleStaysInsideTheBox)
{
    CToolViewDouble view(8, 6);
    CRectangle tool;
    SetMode(tool, 2, true);
    tool.m_settings.m_nLineWidth = 2;
    Drag(tool, view, {POINT{1, 1}, POINT{6, 4}});
    CCellLayer layer(8, 6);
    tool.Apply(layer);
    EXPECT_EQ(ToPicture(layer), "........\n"
                                ".RRRRRR.\n"
                                ".RRRRRR.\n"
                                ".RRRRRR.\n"
                                ".RRRRRR.\n"
                                "........\n");
}

TEST(DragShapes, ShiftMakesASquareFromTheMouseFlagsAndKeepsItForEveryReplay)
{
    // A 5 × 3 drag from (5, 3) up to the left: the square of 3 × 3 lies at the press cell.
    constexpr const char* square = "........\n"
                                   "...RRR..\n"
                                   "...R.R..\n"
                                   "...RRR..\n"
                                   "........\n";
    constexpr const char* box = "........\n"
                                ".RRRRR..\n"
                                ".R...R..\n"
                                ".RRRRR..\n"
                                "........\n";
    struct Case
    {
        UINT down, move, up;
        const char* expected;
    };
    const Case cases[] = {
        {MK_SHIFT, MK_SHIFT, MK_SHIFT, square},
        {0, 0, MK_SHIFT, square}, // held when the button goes up: the shape is committed square
        {MK_SHIFT, MK_SHIFT, 0, box}, // let go before the button: a box
        {0, 0, 0, box},
    };
    for (const Case& c : cases) {
        CToolViewDouble view(8, 5);
        CRectangle tool;
        SetMode(tool, 0, true);
        DragWith(tool, view, POINT{5, 3}, POINT{1, 1}, c.down, c.move, c.up);
        CCellLayer first(8, 5);
        tool.Apply(first);
        EXPECT_EQ(ToPicture(first), c.expected);
        // A replay (undo, redo, the fold) draws from what the tool keeps, nothing else.
        CCellLayer replay(8, 5);
        tool.Apply(replay);
        EXPECT_EQ(ToPicture(replay), c.expected);
    }

    // The preview follows the flags of the moves.
    CToolViewDouble view(8, 5);
    CEllipse ellipse;
    SetMode(ellipse, 0, true);
    ellipse.OnLButtonDown(&view, MK_LBUTTON, 0, 0);
    ellipse.RouteMouseMove(&view, MK_LBUTTON | MK_SHIFT, 7, 4);
    CCellLayer overlay(8, 5);
    ellipse.DrawPreview(overlay);
    EXPECT_EQ(ToPicture(overlay), ".RRR....\n"
                                  "R...R...\n"
                                  "R...R...\n"
                                  "R...R...\n"
                                  ".RRR....\n");
}

TEST(DragShapes, PreviewStartsAtThePressForTheRectangleAndAtTheFirstMoveForTheOthers)
{
    for (int type = 7; type <= 10; ++type) {
        CToolViewDouble view(kW, kH);
        std::unique_ptr<CDragShape> tool = MakeShape(type);
        SetMode(*tool, 1, true);
        tool->OnLButtonDown(&view, MK_LBUTTON, 2, 2);
        EXPECT_EQ(tool->m_bShowBlock, type == 7 ? 1 : 0) << type;
        tool->RouteMouseMove(&view, MK_LBUTTON, 6, 5);
        EXPECT_EQ(tool->m_bShowBlock, 1) << type;

        // The preview is the committed shape seen from the first visible cell.
        tool->m_ptScroll = POINT{2, 1};
        CCellLayer overlay(kW, kH);
        tool->DrawPreview(overlay);
        tool->OnLButtonUp(&view, 0, 6, 5);
        CCellLayer layer(kW, kH);
        tool->Apply(layer);
        for (int y = 0; y + 1 < kH; ++y)
            for (int x = 0; x + 2 < kW; ++x)
                ASSERT_EQ(overlay.Get(x, y), layer.Get(x + 2, y + 1)) << type << " at " << x << "," << y;
    }
}

TEST(DragShapes, PressesBeyondTheLayerAndShapesReachingOutOfIt)
{
    CToolViewDouble view(6, 4);
    CRectangle tool;
    SetMode(tool, 1, true);
    tool.OnLButtonDown(&view, MK_LBUTTON, 7, 2);
    EXPECT_EQ(tool.m_nClicks, 0) << "two cells beyond the right edge";
    tool.OnLButtonDown(&view, MK_LBUTTON, 6, 4); // one beyond the edge: accepted
    tool.RouteMouseMove(&view, MK_LBUTTON, -50000, -3);
    tool.OnLButtonUp(&view, 0, -50000, -3);
    ASSERT_TRUE(tool.m_bReady);
    CCellLayer layer(6, 4);
    tool.Apply(layer);
    EXPECT_EQ(ToPicture(layer), "RRRRRR\n"
                                "RRRRRR\n"
                                "RRRRRR\n"
                                "RRRRRR\n");
    CCellLayer other(6, 4);
    CEllipse far;
    SetMode(far, 3, true);
    far.m_hBlock = CFloatingBlock(Tile());
    far.m_ptStart = POINT{1 << 30, 1 << 30};
    far.m_ptCur = POINT{-(1 << 30), -(1 << 30)};
    far.Apply(other); // clipped, and quick
}

// --- The polygon -------------------------------------------------------------------------------

class Polygon : public ::testing::Test
{
protected:
    // Clicks the vertices (a press and a release each), moves to the last one and double-clicks it
    // as the view does: the double click's first press adds the last vertex.
    void Build(std::initializer_list<POINT> vertices)
    {
        for (const POINT& v : vertices) {
            tool.RouteMouseMove(&view, 0, v.x, v.y);
            tool.OnLButtonDown(&view, MK_LBUTTON, v.x, v.y);
            tool.OnLButtonUp(&view, 0, v.x, v.y);
        }
        const POINT last = *(vertices.end() - 1);
        tool.OnLButtonDblClk(&view, MK_LBUTTON, last.x, last.y);
    }
    std::string Applied()
    {
        CCellLayer layer(8, 6);
        tool.Apply(layer);
        return ToPicture(layer);
    }

    CToolViewDouble view{8, 6};
    CFillPolygen tool;
};

TEST_F(Polygon, FillModesIgnoreTheFilledAndOutlineSwitches)
{
    struct Case
    {
        int mode;
        const char* expected;
    };
    const Case cases[] = {
        {0, "........\n.RRRRRR.\n.R....R.\n.R....R.\n.RRRRRR.\n........\n"},
        {1, "........\n.RRRRRR.\n.RRRRRR.\n.RRRRRR.\n.RRRRRR.\n........\n"},
        {2, "........\n.RRRRRR.\n.RGGGGR.\n.RGGGGR.\n.RRRRRR.\n........\n"},
        {3, "........\n..K.K...\n.YBYBY..\n..K.K...\n........\n........\n"}, // the area pattern tiled from the layer's top-left cell, no outline
        {4, "........\n........\n........\n........\n........\n........\n"}, // no template picture
    };
    for (const Case& c : cases) {
        tool = CFillPolygen();
        SetMode(tool, c.mode, false);
        tool.m_settings.m_bFilled = 0;
        tool.m_settings.m_nLineWidth = 4;
        tool.m_hBlock = CFloatingBlock(Tile());
        Build({POINT{1, 1}, POINT{6, 1}, POINT{6, 4}, POINT{1, 4}});
        ASSERT_TRUE(tool.m_bReady);
        EXPECT_EQ(Applied(), c.expected) << "mode " << c.mode;
    }
}

TEST_F(Polygon, VerticesComeFromPressesAndTheRubberBandPointFollowsTheMouse)
{
    SetMode(tool, 1, true);
    tool.OnLButtonDown(&view, MK_LBUTTON, 1, 1);
    tool.OnLButtonUp(&view, 0, 1, 1);
    EXPECT_EQ(tool.m_bShowBlock, 1);
    EXPECT_FALSE(tool.m_bReady) << "a release does not finish";
    tool.RouteMouseMove(&view, 0, 5, 1);
    tool.OnLButtonDown(&view, MK_LBUTTON, 5, 1);
    tool.OnLButtonUp(&view, 0, 5, 1);
    tool.RouteMouseMove(&view, 0, 5, 4);
    EXPECT_EQ(tool.m_points.size(), 2u);

    CCellLayer overlay(8, 6);
    tool.DrawPreview(overlay);
    EXPECT_EQ(ToPicture(overlay), "........\n"
                                  ".RRRRR..\n"
                                  "..RRRR..\n"
                                  "....RR..\n"
                                  ".....R..\n"
                                  "........\n");

    tool.OnLButtonDown(&view, MK_LBUTTON, 9, 4);
    EXPECT_EQ(tool.m_points.size(), 2u) << "two beyond the edge: refused";
    EXPECT_EQ(tool.Reset(), 1);
    EXPECT_TRUE(tool.m_points.empty());
    EXPECT_EQ(tool.m_nClicks, 0);
    EXPECT_EQ(tool.m_bShowBlock, 0);
    tool.OnLButtonDblClk(&view, MK_LBUTTON, 3, 3);
    EXPECT_FALSE(tool.m_bReady) << "no vertex, nothing to finish";
}

} // namespace
