// The flood fill tool (colour and picture sources, the picture's alignment, areas far larger than
// a fixed stack of pending seeds would hold, seeds beyond the edges) and the text tool (only the
// foreground index written, flips and turns as relations between the cells, the mouse and key
// states, the angle dragged in rotate mode).
#include "common/ColorTable.h"
#include "tests/tools/CellPictures.h"
#include "tests/tools/ToolViewDouble.h"
#include "tools/FillFlood.h"
#include "tools/Rotate.h"
#include "tools/Text.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

using cellpictures::FromPicture;
using cellpictures::ToPicture;
using namespace tooltest;

namespace {

// --- Flood fill ----------------------------------------------------------------------------------

// The picture fill as defined: every cell 4-connected to the seed through its value takes the
// tiled picture's cell, found by a breadth-first walk over the unchanged cells.
CCellLayer ReferenceFill(const CCellLayer& in, POINT seed, const CCellLayer& picture)
{
    CCellLayer out = in;
    if (!in.Contains(seed.x, seed.y)) return out;
    const int w = in.Width(), v = in.Get(seed.x, seed.y);
    std::vector<char> seen(std::size_t(w) * in.Height(), 0);
    std::deque<POINT> queue{seed};
    seen[std::size_t(seed.y) * w + seed.x] = 1;
    while (!queue.empty()) {
        const POINT p = queue.front();
        queue.pop_front();
        out.Set(p.x, p.y, BYTE(picture.Get(p.x % picture.Width(), p.y % picture.Height())));
        for (POINT d : {POINT{1, 0}, POINT{-1, 0}, POINT{0, 1}, POINT{0, -1}}) {
            const POINT n{p.x + d.x, p.y + d.y};
            if (in.Get(n.x, n.y) == v && !seen[std::size_t(n.y) * w + n.x]) {
                seen[std::size_t(n.y) * w + n.x] = 1;
                queue.push_back(n);
            }
        }
    }
    return out;
}

CFillFlood MakeFill(POINT seed, int source, const CCellLayer& layer, COLORREF fore = ColorTable[3])
{
    CFillFlood fill;
    fill.m_ptStart = seed;
    fill.m_settings.m_nFillSource = source;
    fill.m_settings.m_crFore = fore;
    fill.m_nLayerWidth = layer.Width();
    fill.m_nLayerHeight = layer.Height();
    return fill;
}

constexpr std::string_view kRooms = "....R....\n"
                                    ".RR.R.RR.\n"
                                    ".R..R..R.\n"
                                    ".RRRRR.R.\n"
                                    "...R...R.\n"
                                    "R..R.RRR.\n";

TEST(FillFloodColour, FillsTheSeedsAreaOnly)
{
    struct Case
    {
        const char* name;
        POINT seed;
        std::string_view expected;
    };
    const Case cases[] = {
        // The left room, reaching the bottom row and coming back up elsewhere; a corner contact
        // (the cell at the bottom left) does not connect.
        {"left room", {0, 0},
         "BBBBR....\n"
         "BRRBR.RR.\n"
         "BRBBR..R.\n"
         "BRRRRR.R.\n"
         "BBBR...R.\n"
         "RBBR.RRR.\n"},
        // A U-shaped room entered from one arm fills the other arm through its bottom.
        {"U from an arm", {5, 0},
         "....RBBBB\n"
         ".RR.RBRRB\n"
         ".R..RBBRB\n"
         ".RRRRRBRB\n"
         "...RBBBRB\n"
         "R..RBRRRB\n"},
        {"the walls", {4, 0},
         "....B....\n"
         ".BB.B.RR.\n"
         ".B..B..R.\n"
         ".BBBBB.R.\n"
         "...B...R.\n"
         "R..B.RRR.\n"},
        // One cell beyond the last column, the last row, or both: no cell of the layer.
        {"column = width", {9, 0}, kRooms},
        {"row = height", {0, 6}, kRooms},
        {"both beyond", {9, 6}, kRooms},
        {"left of column 0", {-1, 2}, kRooms},
    };
    for (const Case& c : cases) {
        CCellLayer layer = FromPicture(kRooms);
        CFillFlood fill = MakeFill(c.seed, 0, layer);
        fill.Apply(layer);
        EXPECT_EQ(ToPicture(layer), c.expected) << c.name;
    }
}

TEST(FillFloodPicture, TilesFromTheLayersTopLeftOverTheAreaOnly)
{
    const CCellLayer picture = FromPicture("GY.\n"
                                           "B.K\n");
    for (const int source : {1, 2}) {
        for (const POINT seed : {POINT{0, 0}, POINT{5, 0}, POINT{4, 0}, POINT{2, 4}}) {
            CCellLayer layer = FromPicture(kRooms);
            CFillFlood fill = MakeFill(seed, source, layer);
            (source == 1 ? fill.m_hPicture : fill.m_hPattern) = picture;
            const CCellLayer expected = ReferenceFill(layer, seed, picture);
            fill.Apply(layer);
            EXPECT_EQ(ToPicture(layer), ToPicture(expected)) << "source " << source << " seed " << seed.x << "," << seed.y;
        }
    }

    // Two neighbouring rooms filled one after the other join seamlessly: together they show the
    // picture as one fill of both would, and the cells of the picture that hold the seed's own
    // value (the '.' cells) are taken once, neither refilled nor leaking past the walls.
    CCellLayer layer = FromPicture(kRooms);
    for (const POINT seed : {POINT{0, 0}, POINT{5, 0}}) {
        CFillFlood fill = MakeFill(seed, 1, layer);
        fill.m_hPicture = picture;
        fill.Apply(layer);
    }
    // Every empty cell of the two rooms shows the picture cell of its own position.
    CCellLayer expected = FromPicture(kRooms);
    for (int y = 0; y < expected.Height(); ++y)
        for (int x = 0; x < expected.Width(); ++x)
            if (expected.Get(x, y) == 0) expected.Set(x, y, BYTE(picture.Get(x % 3, y % 2)));
    EXPECT_EQ(ToPicture(layer), ToPicture(expected));

    // No picture, or a seed beyond the edges: nothing changes.
    for (const POINT seed : {POINT{0, 0}, POINT{9, 0}, POINT{0, 6}}) {
        CCellLayer same = FromPicture(kRooms);
        CFillFlood fill = MakeFill(seed, 1, same);
        if (seed.x != 0 || seed.y != 0) fill.m_hPicture = picture;
        fill.Apply(same);
        EXPECT_EQ(ToPicture(same), kRooms);
    }
}

// A comb: row 0 is the back, every other column below it a wall, so the fill of the back has one
// stretch pending for each of the 15,000 teeth at once, far more than the 10,000 a fixed stack
// would hold.
TEST(FillFloodPicture, ACombWithFarMoreStretchesThanAFixedStackFillsCompletely)
{
    constexpr int kWidth = 30000, kHeight = 5;
    CCellLayer layer(kWidth, kHeight, 0);
    for (int y = 1; y < kHeight; ++y)
        for (int x = 1; x < kWidth; x += 2) layer.Set(x, y, 4);
    const CCellLayer picture = FromPicture("GB\nRK\n");
    for (const int source : {0, 1}) {
        CCellLayer filled = layer;
        CFillFlood fill = MakeFill(POINT{kWidth - 2, kHeight - 1}, source, filled);
        fill.m_hPicture = picture;
        fill.Apply(filled);
        const CCellLayer colour = FromPicture("B\n");
        EXPECT_TRUE(filled == ReferenceFill(layer, POINT{0, 0}, source == 0 ? colour : picture)) << "source " << source;
    }
}

TEST(FillFloodTool, APressMakesTheSeedWithInclusiveBoundsAndCloneRepeatsIt)
{
    CToolViewDouble view(9, 6);
    struct Case
    {
        POINT cell;
        bool ready;
    };
    for (const Case c : {Case{{0, 0}, true}, Case{{9, 6}, true}, Case{{10, 0}, false}, Case{{0, 7}, false},
                         Case{{-1, 0}, false}}) {
        CFillFlood fill;
        fill.OnLButtonDown(&view, MK_LBUTTON, c.cell.x, c.cell.y);
        EXPECT_EQ(fill.m_bReady != 0, c.ready) << c.cell.x << "," << c.cell.y;
        if (c.ready) {
            EXPECT_EQ(fill.m_ptStart.x, c.cell.x);
        }
    }
    view.m_bCanCapture = false;
    CFillFlood refused;
    refused.OnLButtonDown(&view, MK_LBUTTON, 1, 1);
    EXPECT_EQ(refused.m_bReady, 0) << "without the capture";

    // The clone carries the seed, the settings and the picture: it fills the same cells.
    CCellLayer a = FromPicture(kRooms), b = a;
    CFillFlood fill = MakeFill(POINT{5, 0}, 1, a);
    fill.m_hPicture = FromPicture("GB\n");
    fill.Apply(a);
    fill.Clone()->Apply(b);
    EXPECT_EQ(a, b);
}

// --- Text ----------------------------------------------------------------------------------------

CText MakeText(const QString& text, POINT anchor, COLORREF fore = ColorTable[2])
{
    CText tool;
    tool.m_settings.SetText(text);
    tool.m_settings.m_lf.lfHeight = -12;
    tool.m_settings.m_crFore = fore;
    tool.m_settings.m_crBack = ColorTable[0];
    tool.m_ptAnchor = anchor;
    return tool;
}

// The layer with the text drawn by a tool whose settings are changed by how.
template <class How> CCellLayer Drawn(POINT anchor, How how)
{
    CText tool = MakeText("Fg", anchor);
    how(tool);
    CCellLayer layer(80, 80, 5);
    tool.Apply(layer);
    return layer;
}

TEST(TextTool, WritesOnlyTheForegroundIndexOnTheGlyphCells)
{
    CText tool = MakeText("Fg", POINT{10, 10});
    const CCellLayer& mask = tool.TextMask();
    ASSERT_FALSE(mask.IsEmpty());
    CCellLayer layer(80, 80, 5);
    tool.Apply(layer);
    int ink = 0;
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 80; ++x) {
            const int v = layer.Get(x, y);
            ASSERT_TRUE(v == 5 || v == 2) << "no smoothing index at " << x << "," << y;
            EXPECT_EQ(v == 2, mask.Get(x - 10, y - 10) == 1) << x << "," << y;
            ink += v == 2;
        }
    EXPECT_GT(ink, 10);

    // In the background colour the colour key takes every cell away.
    CText keyed = MakeText("Fg", POINT{10, 10}, ColorTable[0]);
    CCellLayer same(80, 80, 5);
    keyed.Apply(same);
    EXPECT_EQ(same, CCellLayer(80, 80, 5));
    // The preview draws the same cells on the visible part (cell (0, 0) = m_ptScroll).
    CCellLayer overlay(80, 80, 5);
    tool.m_bShowBlock = 1;
    tool.m_ptScroll = POINT{4, 3};
    tool.DrawPreview(overlay);
    for (int y = 0; y < 77; ++y)
        for (int x = 0; x < 76; ++x) ASSERT_EQ(overlay.Get(x, y), layer.Get(x + 4, y + 3));
}

TEST(TextTool, FlipsMirrorAndTurnsMoveTheUnflippedCells)
{
    const POINT a{30, 30};
    const CCellLayer plain = Drawn(a, [](CText&) {});
    const CText probe = MakeText("Fg", a);
    const int w = probe.TextMask().Width(), h = probe.TextMask().Height();
    struct Case
    {
        const char* name;
        std::function<void(CText&)> how;
        // Where the unflipped, unturned cell (dx, dy) of the text lands.
        std::function<POINT(int, int)> to;
    };
    const Case cases[] = {
        {"flip 1", [](CText& t) { t.m_settings.m_nTextFlip = 1; }, [&](int dx, int dy) { return POINT{a.x + w - 1 - dx, a.y + dy}; }},
        {"flip 2", [](CText& t) { t.m_settings.m_nTextFlip = 2; }, [&](int dx, int dy) { return POINT{a.x + dx, a.y + h - 1 - dy}; }},
        {"flip 3", [](CText& t) { t.m_settings.m_nTextFlip = 3; },
         [&](int dx, int dy) { return POINT{a.x + w - 1 - dx, a.y + h - 1 - dy}; }},
        // Vertical text: a quarter turn clockwise about the anchor.
        {"90 degrees", [](CText& t) { t.m_settings.m_fTextAngle = 90; }, [&](int dx, int dy) { return POINT{a.x - dy, a.y + dx}; }},
        {"450 degrees", [](CText& t) { t.m_settings.m_fTextAngle = 450; }, [&](int dx, int dy) { return POINT{a.x - dy, a.y + dx}; }},
        {"360 degrees", [](CText& t) { t.m_settings.m_fTextAngle = 360; }, [&](int dx, int dy) { return POINT{a.x + dx, a.y + dy}; }},
        // Rotate mode: the dragged angle (a half turn here).
        {"rotate 180", [](CText& t) { t.m_settings.m_bTextRotate = 1; t.m_fAngle = 180; },
         [&](int dx, int dy) { return POINT{a.x - dx, a.y - dy}; }},
    };
    for (const Case& c : cases) {
        const CCellLayer layer = Drawn(a, c.how);
        CCellLayer expected(80, 80, 5);
        for (int dy = 0; dy < h; ++dy)
            for (int dx = 0; dx < w; ++dx) {
                const POINT p = c.to(dx, dy);
                expected.Set(p.x, p.y, BYTE(plain.Get(a.x + dx, a.y + dy)));
            }
        EXPECT_EQ(ToPicture(layer), ToPicture(expected)) << c.name;
    }

    // Any other angle turns the text about its anchor: the anchor cell of a glyph-covered corner
    // stays and only the foreground index appears.
    const CCellLayer turned = Drawn(a, [](CText& t) { t.m_settings.m_bTextRotate = 1; t.m_fAngle = 33; });
    int ink = 0;
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 80; ++x) {
            ASSERT_TRUE(turned.Get(x, y) == 5 || turned.Get(x, y) == 2);
            ink += turned.Get(x, y) == 2;
        }
    EXPECT_GT(ink, 10);
    EXPECT_NE(turned, plain);
}

TEST(TextTool, DragAngleByQuadrant)
{
    struct Case
    {
        POINT cur;
        float angle;
        const char* label;
    };
    const Case cases[] = {
        {{15, 10}, 0.0f, "+0.0"},     {{5, 10}, 180.0f, "+180.0"}, {{10, 15}, 90.0f, "+90.0"},
        {{10, 5}, 270.0f, "-90.0"},   {{15, 15}, 45.0f, "+45.0"},  {{5, 15}, 135.0f, "+135.0"},
        {{15, 5}, 315.0f, "-45.0"},   {{5, 5}, 225.0f, "-135.0"},
    };
    CToolViewDouble view(40, 40);
    for (const Case& c : cases) {
        CText tool = MakeText("A", POINT{0, 0});
        tool.m_settings.m_bTextRotate = 1;
        tool.OnMouseMove(&view, 0, 3, 3);
        EXPECT_EQ(tool.m_ptAnchor.x, 3) << "the anchor follows before the first click";
        tool.OnLButtonDown(&view, MK_LBUTTON, 10, 10);
        tool.OnLButtonUp(&view, 0, 10, 10);
        EXPECT_EQ(tool.m_bReady, 0);
        tool.OnMouseMove(&view, 0, c.cur.x, c.cur.y);
        EXPECT_EQ(tool.m_ptAnchor.x, 10) << "the first click fixed it";
        EXPECT_NEAR(tool.m_fAngle, c.angle, 1e-3) << c.cur.x << "," << c.cur.y;
        EXPECT_EQ(CRotate::AngleLabel(tool.m_fAngle), QString::fromLatin1(c.label));
        tool.OnLButtonDown(&view, MK_LBUTTON, c.cur.x, c.cur.y);
        tool.OnLButtonUp(&view, 0, c.cur.x, c.cur.y);
        EXPECT_EQ(tool.m_bReady, 1) << "the second click finishes";
    }
}

TEST(TextTool, MouseAndKeys)
{
    CToolViewDouble view(40, 40);
    // An empty text: presses, releases and Enter finish nothing.
    CText empty = MakeText(QString(), POINT{0, 0});
    empty.OnMouseMove(&view, 0, 4, 4);
    empty.OnLButtonDown(&view, MK_LBUTTON, 4, 4);
    empty.OnLButtonUp(&view, 0, 4, 4);
    EXPECT_EQ(empty.m_bReady, 0);
    EXPECT_EQ(empty.OnKey(KeyDown(VK_RETURN), &view), 0);
    EXPECT_EQ(empty.m_bReady, 0);

    // Normal mode: the text follows the mouse and one click places it.
    CText tool = MakeText("A", POINT{0, 0});
    tool.m_nViewKind = 0;
    tool.OnMouseMove(&view, 0, 6, 7);
    EXPECT_EQ(tool.m_bShowBlock, 1);
    EXPECT_EQ(tool.m_ptAnchor.x, 6);
    EXPECT_EQ(tool.m_ptAnchor.y, 7);
    tool.OnLButtonDown(&view, MK_LBUTTON, 6, 7);
    EXPECT_EQ(tool.m_bReady, 0);
    tool.OnLButtonUp(&view, 0, 6, 7);
    EXPECT_EQ(tool.m_bReady, 1);
    EXPECT_FALSE(view.m_bCapture);

    // The clone follows on with the same anchor and settings.
    const std::unique_ptr<CMoveTool> next = tool.Clone();
    auto* text = dynamic_cast<CText*>(next.get());
    ASSERT_TRUE(text);
    EXPECT_EQ(text->m_bReady, 0);
    EXPECT_EQ(text->m_ptAnchor.x, 6);
    EXPECT_EQ(text->m_settings.Text(), QStringLiteral("A"));
    EXPECT_TRUE(text->KeepAfterCommit());

    // Escape resets and keeps the anchor; Enter finishes a non-empty text; arrows are wanted
    // but not handled.
    EXPECT_EQ(text->OnKey(KeyDown(VK_ESCAPE), &view), 1);
    EXPECT_EQ(text->m_ptAnchor.x, 6);
    EXPECT_EQ(text->m_nClicks, 0);
    EXPECT_TRUE(text->WantsKey(KeyDown(VK_LEFT)));
    EXPECT_FALSE(text->WantsKey(KeyDown('A')));
    EXPECT_EQ(text->OnKey(KeyDown(VK_LEFT), &view), 0);
    EXPECT_EQ(text->OnKey(KeyDown(VK_RETURN), &view), 1);
    EXPECT_EQ(text->m_bReady, 1);

    // A press beyond the pattern does not count; the control strip shows no preview.
    CText strip = MakeText("A", POINT{0, 0});
    strip.m_nViewKind = 13;
    strip.OnMouseMove(&view, 0, 2, 2);
    EXPECT_EQ(strip.m_bShowBlock, 0);
    strip.OnLButtonDown(&view, MK_LBUTTON, 41, 2);
    strip.OnLButtonUp(&view, 0, 41, 2);
    EXPECT_EQ(strip.m_bReady, 0);
}

} // namespace
