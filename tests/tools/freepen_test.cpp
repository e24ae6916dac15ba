// The pen and the eraser: strokes from the mouse (colours, widths, ends, the control strip, the
// layer's edges), their preview, and painting cell by cell from the keyboard.
#include "common/ColorTable.h"
#include "tests/tools/CellPictures.h"
#include "tests/tools/ToolViewDouble.h"
#include "tools/FreePen.h"
#include "tools/MoveMove.h"

#include <gtest/gtest.h>

#include <vector>

using cellpictures::FromPicture;
using cellpictures::ToPicture;
using namespace tooltest;

namespace {

// With this view kind a stroke keeps to the column of the press and is one cell wide, whatever
// line width is set.
constexpr int kStripKind = 13;

// The two colours differ so that a picture shows which one was used: R for the pen's left button,
// G for its right button and for the eraser.
std::unique_ptr<CFreePen> MakeTool(bool eraser)
{
    std::unique_ptr<CFreePen> tool = eraser ? std::make_unique<CEreaser>() : std::make_unique<CFreePen>();
    tool->m_settings.m_crFore = ColorTable[1]; // R
    tool->m_settings.m_crBack = ColorTable[2]; // G
    tool->m_nViewKind = 0;
    return tool;
}

// The bytes after the last column of every row are 0.
bool PaddingIsClear(const CCellLayer& layer)
{
    // A write past the right edge lands in these bytes, where a comparison of pictures would not
    // see it.
    for (int y = 0; y < layer.Height(); ++y)
        for (int x = layer.Width(); x < layer.Stride(); ++x)
            if (layer.Row(y)[x] != 0) return false;
    return true;
}

// Plays the view's part around a tool: a key or click goes to the tool, and a finished stroke is
// applied to the layer and counted. The tool is replaced after each commit, so whatever has to
// last from key to key must live outside it, as g_bKeyboardDraw and the view's cursor do.
class KeyboardDrawing : public ::testing::Test
{
protected:
    // The mode is a global and outlives both tool and fixture, so it is cleared before and after
    // each test. Otherwise the first Return of the next test could switch it off instead of on.
    KeyboardDrawing() { g_bKeyboardDraw = false; }
    ~KeyboardDrawing() override { g_bKeyboardDraw = false; }

    // What the view does with a key: the tool handles it and, when it is ready afterwards, the
    // view commits it (here: the stroke goes into the layer and a fresh tool takes over).
    int Key(UINT key, UINT modifiers = 0)
    {
        const ToolKeyMessage msg = KeyDown(key, modifiers);
        // A key the tool does not want never reaches OnKey and counts as unused.
        if (!tool->WantsKey(msg)) return 0;
        const int used = tool->OnKey(msg, &view);
        CommitWhenReady();
        return used;
    }
    void Click(int col, int row)
    {
        Drag(*tool, view, {POINT{col, row}});
        CommitWhenReady();
    }
    void CommitWhenReady()
    {
        // Not every key or click finishes a stroke. Without this check the tool would be replaced
        // and a commit counted for a plain cursor move.
        if (!tool->m_bReady) return;
        tool->Apply(layer);
        ++commits;
        // The kind is read before the assignment below destroys the old tool.
        const bool eraser = dynamic_cast<CEreaser*>(tool.get()) != nullptr;
        tool = MakeTool(eraser);
    }

    // The view has the same 6 x 4 cells as the layer, so cursor positions are layer cells.
    CToolViewDouble view{6, 4};
    CCellLayer layer = FromPicture("......\n......\n......\n......");
    std::unique_ptr<CFreePen> tool = MakeTool(false);
    int commits = 0;
};

TEST(FreePenStroke, CellsByToolButtonWidthAndView)
{
    struct Case
    {
        const char* name;
        bool eraser;
        bool right;
        int width;
        int viewKind;
        // The button goes down in the first cell, and the others are moves, in order.
        std::vector<POINT> cells;
        // Being ready does not mean that something was painted: a stroke wholly in the column
        // beyond the right edge is ready and leaves the layer empty.
        int ready;
        const char* picture;
    };
    // Width counts only once the stroke leaves its first cell: a click of width 5 paints one cell.
    // An even width takes its extra row above the line, so width 4 along row 2 covers rows 0 to 3.
    // A press may lie one cell beyond the right or bottom edge, but not two, and not above the
    // layer. A refused press stays refused when later moves come inside.
    const Case cases[] = {
        {"click", false, false, 1, 0, {{2, 2}}, 1, ".........\n.........\n..R......\n.........\n.........\n"},
        {"click, width 5", false, false, 5, 0, {{4, 2}}, 1, ".........\n.........\n....R....\n.........\n.........\n"},
        {"click with a move in the same cell, width 5", false, false, 5, 0, {{4, 2}, {4, 2}}, 1,
         ".........\n.........\n....R....\n.........\n.........\n"},
        {"bent stroke", false, false, 1, 0, {{1, 0}, {3, 2}, {3, 2}, {7, 2}}, 1,
         ".R.......\n..R......\n...RRRRR.\n.........\n.........\n"},
        {"right button: background colour", false, true, 1, 0, {{1, 1}, {4, 1}}, 1,
         ".........\n.GGGG....\n.........\n.........\n.........\n"},
        {"eraser, left button", true, false, 1, 0, {{1, 1}, {4, 1}}, 1,
         ".........\n.GGGG....\n.........\n.........\n.........\n"},
        {"eraser, right button", true, true, 1, 0, {{1, 1}, {4, 1}}, 1,
         ".........\n.GGGG....\n.........\n.........\n.........\n"},
        {"pen, width 5: round ends", false, false, 5, 0, {{2, 2}, {6, 2}}, 1,
         ".RRRRRRR.\nRRRRRRRRR\nRRRRRRRRR\nRRRRRRRRR\n.RRRRRRR.\n"},
        // An even width: the cell on the circle of a round end is taken at both ends alike.
        {"pen, width 2: both ends alike", false, false, 2, 0, {{2, 2}, {6, 2}}, 1,
         ".........\n..RRRRR..\n.RRRRRRR.\n.........\n.........\n"},
        {"pen, width 2, down a column", false, false, 2, 0, {{4, 1}, {4, 3}}, 1,
         "....R....\n...RR....\n...RR....\n...RR....\n....R....\n"},
        {"pen, width 4", false, false, 4, 0, {{3, 2}, {5, 2}}, 1,
         "...RRR...\n..RRRRR..\n.RRRRRRR.\n..RRRRR..\n.........\n"},
        {"pen, width 4, drawn the other way", false, false, 4, 0, {{5, 2}, {3, 2}}, 1,
         "...RRR...\n..RRRRR..\n.RRRRRRR.\n..RRRRR..\n.........\n"},
        {"eraser, width 5: square ends", true, false, 5, 0, {{2, 2}, {6, 2}}, 1,
         "GGGGGGGGG\nGGGGGGGGG\nGGGGGGGGG\nGGGGGGGGG\nGGGGGGGGG\n"},
        {"control strip: one column, one cell wide", false, false, 3, kStripKind, {{1, 0}, {2, 1}, {3, 2}, {4, 3}}, 1,
         ".R.......\n.R.......\n.R.......\n.R.......\n.........\n"},
        {"one cell beyond the right edge", false, false, 1, 0, {{9, 1}, {9, 3}}, 1,
         ".........\n.........\n.........\n.........\n.........\n"},
        {"one cell beyond the edges, width 3", false, false, 3, 0, {{9, 5}, {9, 2}}, 1,
         ".........\n........R\n........R\n........R\n........R\n"},
        {"two cells beyond: no stroke", false, false, 1, 0, {{10, 1}, {5, 1}}, 0,
         ".........\n.........\n.........\n.........\n.........\n"},
        {"above the layer: no stroke", false, false, 1, 0, {{3, -1}, {3, 3}}, 0,
         ".........\n.........\n.........\n.........\n.........\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CToolViewDouble view(9, 5);
        std::unique_ptr<CFreePen> tool = MakeTool(c.eraser);
        tool->m_settings.m_nLineWidth = c.width;
        tool->m_nViewKind = c.viewKind;
        auto it = c.cells.begin();
        tool->m_settings.m_nButton = c.right ? 2 : 1;
        if (c.right)
            tool->OnRButtonDown(&view, MK_RBUTTON, it->x, it->y);
        else
            tool->OnLButtonDown(&view, MK_LBUTTON, it->x, it->y);
        for (++it; it != c.cells.end(); ++it) tool->OnMouseMove(&view, MK_LBUTTON, it->x, it->y);
        // The release comes at (0, 0), away from the last move, yet the pictures expect the stroke
        // to end at that move: the release adds no point.
        if (c.right)
            tool->OnRButtonUp(&view, 0, 0, 0);
        else
            tool->OnLButtonUp(&view, 0, 0, 0);
        EXPECT_EQ(tool->m_bReady, c.ready);
        // Capture and block must be gone after each release, also where the press started no
        // stroke.
        EXPECT_FALSE(view.HasMouseCapture());
        EXPECT_EQ(tool->m_bShowBlock, 0);

        CCellLayer layer(9, 5);
        // Apply is called for refused strokes too and must then draw nothing.
        tool->Apply(layer);
        EXPECT_EQ(ToPicture(layer), c.picture);
        EXPECT_TRUE(PaddingIsClear(layer));
        // Apply draws the kept stroke again the same way (undo replays, the fold).
        CCellLayer again(9, 5);
        tool->Apply(again);
        EXPECT_EQ(again, layer);
    }
}

TEST(FreePenStroke, PressesThatStartNoStroke)
{
    CToolViewDouble view(9, 5);
    auto pen = MakeTool(false);
    pen->OnLButtonDown(&view, MK_LBUTTON, 1, 1);
    pen->OnMouseMove(&view, MK_LBUTTON, 3, 1);
    pen->OnLButtonDown(&view, MK_LBUTTON, 6, 4); // a second press while drawing
    // The second press neither adds (6, 4) nor restarts the stroke, so the points gathered so far
    // survive.
    EXPECT_EQ(pen->m_points, (std::vector<POINT>{{1, 1}, {3, 1}}));
    EXPECT_EQ(pen->m_ptStart, (POINT{1, 1}));

    view.m_bCanCapture = false; // the view did not get the capture
    auto other = MakeTool(false);
    other->OnLButtonDown(&view, MK_LBUTTON, 1, 1);
    other->OnMouseMove(&view, MK_LBUTTON, 3, 1);
    other->OnLButtonUp(&view, 0, 3, 1);
    // Without the capture the press is dropped, and the move and release after it must not start a
    // stroke of their own.
    EXPECT_TRUE(other->m_points.empty());
    EXPECT_EQ(other->m_bReady, 0);
}

TEST(FreePenStroke, PreviewFollowsTheScrolledViewUntilTheRelease)
{
    for (bool eraser : {false, true}) {
        SCOPED_TRACE(eraser ? "eraser" : "pen");
        CToolViewDouble view(9, 5);
        auto tool = MakeTool(eraser);
        tool->m_ptScroll = POINT{2, 1};
        tool->OnLButtonDown(&view, MK_LBUTTON, 3, 2);
        tool->OnMouseMove(&view, MK_LBUTTON, 5, 2);
        // The overlay covers only the visible part and is smaller than the layer, so the preview
        // has to subtract the scroll position: column 3 - 2 = 1, row 2 - 1 = 1.
        CCellLayer overlay(4, 3);
        tool->DrawPreview(overlay);
        // Layer cells (3..5, 2) are visible cells (1..3, 1).
        EXPECT_EQ(ToPicture(overlay), eraser ? "....\n.GGG\n....\n" : "....\n.RRR\n....\n");

        tool->OnLButtonUp(&view, 0, 5, 2);
        // A new layer is needed here, because the first one still holds the preview drawn during
        // the drag.
        CCellLayer after(4, 3);
        tool->DrawPreview(after);
        EXPECT_EQ(ToPicture(after), "....\n....\n....\n");
    }
}

TEST(FreePenStroke, ClonesAreEmptyToolsOfTheSameKind)
{
    CToolViewDouble view(9, 5);
    for (bool eraser : {false, true}) {
        auto tool = MakeTool(eraser);
        Drag(*tool, view, {POINT{1, 1}, POINT{2, 2}});
        std::unique_ptr<CMoveTool> clone = tool->Clone();
        auto* pen = dynamic_cast<CFreePen*>(clone.get());
        ASSERT_TRUE(pen);
        // The cast to CFreePen succeeds for an eraser as well, so this second cast is what tells
        // the two kinds apart.
        EXPECT_EQ(dynamic_cast<CEreaser*>(clone.get()) != nullptr, eraser);
        EXPECT_TRUE(pen->m_points.empty());
        EXPECT_EQ(pen->m_bReady, 0);
    }
}

TEST_F(KeyboardDrawing, PenPaintsCellByCellAndTheCursorGoesAlong)
{
    view.m_ptCursor = POINT{1, 1};
    EXPECT_EQ(Key(VK_RETURN), 1); // on: paints the cell under the cursor
    EXPECT_TRUE(g_bKeyboardDraw);
    EXPECT_EQ(Key(VK_RIGHT), 1);
    EXPECT_EQ(Key(VK_DOWN), 1);
    EXPECT_EQ(view.m_ptCursor, (POINT{2, 2}));
    // Return paints (1, 1), Right moves to (2, 1) and paints it, and Down does the same for (2,
    // 2).
    EXPECT_EQ(commits, 3); // one commit per cell
    EXPECT_EQ(ToPicture(layer), "......\n.RR...\n..R...\n......\n");

    view.m_ptCursor = POINT{5, 3};
    // (5, 3) is the last cell of the 6 x 4 view. The key still counts as used, so it is not passed
    // on, but no cell is painted again.
    EXPECT_EQ(Key(VK_RIGHT), 1); // would leave the view: nothing
    EXPECT_EQ(Key(VK_DOWN), 1);
    EXPECT_EQ(commits, 3);

    view.m_ptCursor = POINT{4, 3};
    EXPECT_EQ(Key(VK_RETURN), 1); // off: nothing painted
    EXPECT_FALSE(g_bKeyboardDraw);
    EXPECT_EQ(Key(VK_UP), 1);     // the cursor still moves, nothing is painted
    EXPECT_EQ(view.m_ptCursor, (POINT{4, 2}));
    EXPECT_EQ(commits, 3);

    EXPECT_EQ(Key(VK_RETURN), 1); // on again: (4, 2)
    Click(0, 3);                  // a press with the pen ends the mode (and paints its click)
    EXPECT_FALSE(g_bKeyboardDraw);
    EXPECT_EQ(Key(VK_LEFT), 1);
    // The two new commits are (4, 2) from Return and (0, 3) from the click. Left comes after the
    // mode has ended and only moves the cursor.
    EXPECT_EQ(commits, 5);
    EXPECT_EQ(ToPicture(layer), "......\n.RR...\n..R.R.\nR.....\n");
}

TEST_F(KeyboardDrawing, EraserErasesBesideTheCursorWhichStays)
{
    tool = MakeTool(true);
    // The layer starts full of R, so each G is a cell the eraser has touched.
    layer.Fill(1);
    view.m_ptCursor = POINT{2, 1};
    EXPECT_EQ(Key(VK_RETURN), 1);
    EXPECT_EQ(Key(VK_RIGHT), 1);
    EXPECT_EQ(Key(VK_RIGHT), 1); // the same neighbour again
    EXPECT_EQ(view.m_nCursorMoves, 0);
    // The cursor cell (2, 1) is erased by Return and (3, 1) by the first Right. The second Right
    // erases (3, 1) again and still makes a commit, although the picture does not change.
    EXPECT_EQ(commits, 3);
    EXPECT_EQ(ToPicture(layer), "RRRRRR\nRRGGRR\nRRRRRR\nRRRRRR\n");

    Click(5, 3); // an eraser press keeps the mode
    EXPECT_TRUE(g_bKeyboardDraw);
    EXPECT_EQ(Key(VK_UP), 1);
    // Up erases (2, 0), the cell above the cursor, which shows that the click at (5, 3) did not
    // move the cursor either.
    EXPECT_EQ(ToPicture(layer), "RRGRRR\nRRGGRR\nRRRRRR\nRRRRRG\n");
}

TEST_F(KeyboardDrawing, OnlyCellsOfThePatternArePainted)
{
    struct Case
    {
        POINT cursor;
        bool painted;
    };
    // Columns 0 to 5 and rows 0 to 3 exist. Unlike the mouse, the keyboard gets no extra cell
    // beyond the right or bottom edge: (6, 3) and (5, 4) paint nothing.
    const Case cases[] = {{{5, 3}, true}, {{6, 3}, false}, {{5, 4}, false}, {{0, 0}, true}, {{-1, 0}, false}};
    for (const Case& c : cases) {
        // Return toggles the mode, so it has to be off before each case for the key to switch it
        // on and paint.
        g_bKeyboardDraw = false;
        view.m_ptCursor = c.cursor;
        const int before = commits;
        // Return is used up even where nothing can be painted, as it still switches the mode.
        EXPECT_EQ(Key(VK_RETURN), 1);
        EXPECT_EQ(commits - before, c.painted ? 1 : 0) << c.cursor.x << "," << c.cursor.y;
    }
    EXPECT_TRUE(PaddingIsClear(layer));
}

TEST_F(KeyboardDrawing, CtrlAndOtherKeysDrawNothing)
{
    view.m_ptCursor = POINT{2, 2};
    const ToolKeyMessage keys[] = {
        KeyDown(VK_CONTROL, MK_CONTROL), KeyDown(VK_CONTROL, MK_CONTROL), KeyDown(VK_CONTROL, MK_CONTROL), // held
        KeyDown('Z', MK_CONTROL),        KeyDown('C', MK_CONTROL),        KeyDown(VK_RETURN, MK_CONTROL),
        KeyDown(VK_LEFT, MK_CONTROL),    KeyDown(VK_SHIFT, MK_SHIFT),     KeyDown(VK_ESCAPE),
        KeyDown(VK_CANCEL, MK_CONTROL),  ToolKeyMessage{WM_KEYUP, VK_RETURN, 0},
    };
    for (bool mode : {false, true}) {
        g_bKeyboardDraw = mode;
        for (const ToolKeyMessage& msg : keys) {
            SCOPED_TRACE(msg.key);
            // OnKey is called although WantsKey has refused the key, so each of them must turn it
            // down by itself. The release of Return is in the list as well: only the key going
            // down may toggle the mode.
            EXPECT_FALSE(tool->WantsKey(msg));
            EXPECT_EQ(tool->OnKey(msg, &view), 0);
            EXPECT_EQ(tool->m_bReady, 0);
            EXPECT_TRUE(tool->m_points.empty());
            // Checked in both modes, since a toggle could otherwise pass unnoticed in one of them.
            EXPECT_EQ(g_bKeyboardDraw, mode);
        }
    }
    EXPECT_EQ(view.m_nCursorMoves, 0);
    EXPECT_EQ(ToPicture(layer), "......\n......\n......\n......\n");
}

TEST(MoveMoveTool, PanFollowsTheDragAndDrawsNothing)
{
    CToolViewDouble view(9, 5);
    CMoveMove pan;
    pan.OnMouseMove(&view, 0, 4, 4); // no button: nothing
    // (-1, -1) is the position before any drag has begun.
    EXPECT_EQ(pan.m_ptCur, (POINT{-1, -1}));
    pan.OnLButtonDown(&view, MK_LBUTTON, 2, 3);
    // Unlike a pen stroke, the pan starts without taking the mouse capture.
    EXPECT_FALSE(view.HasMouseCapture());
    pan.OnMouseMove(&view, MK_LBUTTON, 6, 1);
    // The start stays at the press while the current point follows the mouse, so their difference,
    // here (4, -2), is the distance dragged.
    EXPECT_EQ(pan.m_ptStart, (POINT{2, 3}));
    EXPECT_EQ(pan.m_ptCur, (POINT{6, 1}));
    pan.OnLButtonUp(&view, 0, 6, 1);
    EXPECT_EQ(pan.m_nClicks, 0);
    pan.OnMouseMove(&view, 0, 7, 2);
    // After the release a move no longer counts, and the last drag position is kept.
    EXPECT_EQ(pan.m_ptCur, (POINT{6, 1}));
    EXPECT_EQ(pan.m_bReady, 0);
    EXPECT_FALSE(pan.IsCanvasTool());

    CCellLayer layer = FromPicture("RG.\n.BY");
    const CCellLayer before = layer;
    // Both drawing calls go to the same layer, and the copy taken before them shows that neither
    // changed a cell.
    pan.Apply(layer);
    pan.DrawPreview(layer);
    EXPECT_EQ(layer, before);
    EXPECT_TRUE(dynamic_cast<CMoveMove*>(pan.Clone().get()));
}

} // namespace
