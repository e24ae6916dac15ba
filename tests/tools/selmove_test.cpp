// The rectangle selection: selecting and lifting, moving with the mouse and the arrow keys,
// resizing by the handles, copy and move, dropping (also partly beyond the layer), the colour
// sets of placing, the preview, the frame and the cursors.
#include "common/ColorTable.h"
#include "tests/tools/CellPictures.h"
#include "tests/tools/ToolViewDouble.h"
#include "tools/SelMove.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <bitset>
#include <set>
#include <string>

// Kept apart from the other test files built into the same translation unit.
namespace selmove_test {

using cellpictures::FromPicture;
using cellpictures::ToPicture;
using namespace tooltest;

namespace {

constexpr const char* kLayer = "RRGG....\n"
                               "RRGG....\n"
                               "BBYY....\n"
                               "........\n"
                               "........\n"
                               "........";

// Drives the tool the way a view would and reads the result by applying it to a copy. Selecting
// and moving leave the layer alone, so a test can call Reset, select again and start from the same
// cells.
class SelMove : public ::testing::Test
{
protected:
    SelMove() { Use(kLayer); }

    void Use(const char* picture) { Use(FromPicture(picture)); }
    // Sizes the view and the tool from the new cells. The tool holds a pointer to the fixture's
    // layer, so the cells are assigned into that object and the pointer stays good.
    void Use(const CCellLayer& cells)
    {
        layer = cells;
        view.m_nWidth = layer.Width();
        view.m_nHeight = layer.Height();
        tool.m_pTarget = &layer;
        tool.m_nLayerWidth = layer.Width();
        tool.m_nLayerHeight = layer.Height();
        tool.m_nCellSize = 5; // no handle tolerance
        tool.m_nViewKind = 0;
    }
    // A press as the view routes it: a press outside a moved block commits the block instead
    // (true), else the tool gets the press.
    bool Press(int col, int row)
    {
        if (tool.IsClickOutside(col, row, &view)) {
            tool.m_bReady = 1;
            return true;
        }
        tool.OnLButtonDown(&view, MK_LBUTTON, col, row);
        return false;
    }
    void Move(int col, int row) { tool.OnMouseMove(&view, MK_LBUTTON, col, row); }
    void Release(int col, int row)
    {
        tool.m_pTarget = &layer;
        tool.OnLButtonUp(&view, 0, col, row);
    }
    // Corners are inclusive and may come in either order. After a block has moved, call Reset
    // first: a press outside it would count as a commit and start no new rectangle.
    void Select(int x1, int y1, int x2, int y2)
    {
        Press(x1, y1);
        Move(x2, y2);
        Release(x2, y2);
    }
    int Key(UINT key)
    {
        const ToolKeyMessage msg = KeyDown(key);
        return tool.WantsKey(msg) ? tool.OnKey(msg, &view) : 0;
    }
    // Edges are inclusive: one cell at (1, 1) is {1, 1, 1, 1}. Needs a selection, as the returned
    // pointer is read directly.
    RECT Rect() const
    {
        RECT r;
        return *tool.GetSelRect(&r);
    }
    // The layer as the commit leaves it (the layer itself is not touched).
    std::string Committed()
    {
        CCellLayer out = layer;
        tool.Apply(out);
        return ToPicture(out);
    }

    CCellLayer layer;
    CToolViewDouble view{8, 6};
    CSelMove tool;
};

TEST_F(SelMove, ARectangleIsLiftedAtTheReleaseAndClippedToThePattern)
{
    struct Case
    {
        POINT press, release;
        RECT rect;
        const char* block;
    };
    const Case cases[] = {
        {{1, 1}, {1, 1}, {1, 1, 1, 1}, "R\n"},                // one cell
        {{3, 2}, {1, 0}, {1, 0, 3, 2}, "RGG\nRGG\nBYY\n"},    // dragged up and left
        {{6, 4}, {12, 9}, {6, 4, 7, 5}, "..\n..\n"},          // past the edge
        {{-3, -2}, {1, 1}, {0, 0, 1, 1}, "RR\nRR\n"},         // from beyond the top-left
    };
    for (const Case& c : cases) {
        tool.Reset();
        Select(c.press.x, c.press.y, c.release.x, c.release.y);
        EXPECT_EQ(Rect(), c.rect);
        EXPECT_EQ(ToPicture(tool.m_hBlock.m_cells), c.block);
        EXPECT_EQ(tool.m_bKeepSource, 0) << "a lifted block moves";
        EXPECT_EQ(tool.m_bShowBlock, 1);
        EXPECT_FALSE(tool.m_hBlock.HasMask());
        EXPECT_FALSE(view.HasMouseCapture());
    }
    EXPECT_EQ(ToPicture(layer), ToPicture(FromPicture(kLayer))) << "lifting leaves the layer alone";

    tool.Reset();
    Select(9, 7, 12, 9); // wholly outside
    EXPECT_FALSE(tool.HasSelection());
    EXPECT_FALSE(tool.HasFloatingBitmap());
    EXPECT_EQ(Committed(), ToPicture(layer));

    tool.Reset();
    tool.SelectAll(&view);
    EXPECT_EQ(Rect(), (RECT{0, 0, 7, 5}));
    EXPECT_EQ(tool.m_hBlock.m_cells, layer);
    EXPECT_EQ(tool.m_bKeepSource, 0);
}

TEST_F(SelMove, TheMouseDragsFromPressToPressAndAPressOutsideDrops)
{
    // Three by three, so that (1, 1) is a cell without a handle; pressing it grabs the block
    // instead of resizing it.
    Select(0, 0, 2, 2);
    EXPECT_FALSE(Press(1, 1)); // grab
    Move(4, 3);
    Release(4, 3); // the release does not drop
    // The drag outlasts the release and goes on until the next press. The pointer has now gone
    // from (1, 1) to (5, 4), so the rectangle has moved by (4, 3).
    Move(5, 4);
    EXPECT_EQ(Rect(), (RECT{4, 3, 6, 5}));
    EXPECT_TRUE(tool.HasFloatingBlock()) << "dragging";
    EXPECT_FALSE(Press(5, 4)); // the drop
    Move(7, 5);
    EXPECT_EQ(Rect(), (RECT{4, 3, 6, 5}));
    EXPECT_FALSE(tool.HasFloatingBlock());

    // Grabbing again keeps the offset.
    EXPECT_FALSE(Press(5, 4));
    Move(4, 3);
    EXPECT_FALSE(Press(4, 3));
    EXPECT_EQ(Rect(), (RECT{3, 2, 5, 4}));

    // The commit clears the source, columns 0 to 2 and rows 0 to 2, and puts the block at columns
    // 3 to 5 and rows 2 to 4, where its first row covers the Y at (3, 2).
    EXPECT_TRUE(Press(0, 5)); // outside: the view commits
    EXPECT_EQ(Committed(), "...G....\n"
                           "...G....\n"
                           "...RRG..\n"
                           "...RRG..\n"
                           "...BBY..\n"
                           "........\n");
}

TEST_F(SelMove, ArrowKeysMoveTheBlockAndEnterCommitsOnlyAMovedBlock)
{
    EXPECT_EQ(Key(VK_RIGHT), 0) << "no selection: no key";
    Select(2, 0, 3, 1);
    EXPECT_EQ(Key(VK_RETURN), 0);
    EXPECT_EQ(tool.m_bReady, 0);
    EXPECT_EQ(Key(VK_RIGHT), 1);
    EXPECT_EQ(Key(VK_RIGHT), 1);
    EXPECT_EQ(Key(VK_DOWN), 1);
    EXPECT_EQ(Key(VK_LEFT), 1);
    EXPECT_EQ(Key(VK_RIGHT), 1);
    EXPECT_EQ(Rect(), (RECT{4, 1, 5, 2}));
    EXPECT_EQ(Key(VK_ESCAPE), 0) << "Escape is the view's";
    EXPECT_EQ(Key(VK_RETURN), 1);
    EXPECT_EQ(tool.m_bReady, 1);
    EXPECT_EQ(Committed(), "RR......\n"
                           "RR..GG..\n"
                           "BBYYGG..\n"
                           "........\n"
                           "........\n"
                           "........\n");
}

TEST_F(SelMove, ShiftCopiesOnlyBeforeADragAndTheSwitchTogglesBothWays)
{
    struct Case
    {
        const char* name;
        bool shiftBefore;
        bool shiftWhileDragging;
        int toggles;
        int keep;
    };
    const Case cases[] = {
        {"move", false, false, 0, 0},
        {"Shift: copy", true, false, 0, 1},
        {"Shift while dragging: still move", false, true, 0, 0},
        {"Shift, then the switch: move", true, false, 1, 0},
        {"the switch twice: move", false, false, 2, 0},
        {"the switch: copy", false, false, 1, 1},
    };
    const char* moved = "...G....\n...G....\n...Y....\n....RRG.\n....RRG.\n....BBY.\n";
    const char* copied = "RRGG....\nRRGG....\nBBYY....\n....RRG.\n....RRG.\n....BBY.\n";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A copy case leaves m_bKeepSource at 1. Lifting the new selection sets it to 0 again, so
        // a case without Shift starts as a move.
        tool.Reset();
        Select(0, 0, 2, 2);
        if (c.shiftBefore) {
            EXPECT_EQ(Key(VK_SHIFT), 1);
        }
        Press(1, 1);
        Move(3, 3);
        if (c.shiftWhileDragging) {
            EXPECT_EQ(Key(VK_SHIFT), 1);
        }
        Move(5, 4);
        EXPECT_FALSE(Press(5, 4));
        // The switch still works after the drop, because the source is cleared only when the block
        // is applied. Shift sets 1 and one toggle brings it back to 0; two toggles from 0 end at
        // 0.
        for (int i = 0; i < c.toggles; ++i) tool.ToggleKeepSource();
        EXPECT_EQ(tool.m_bKeepSource, c.keep);
        EXPECT_EQ(tool.HasFloatingBlock(), c.keep != 0);
        EXPECT_EQ(Committed(), c.keep ? copied : moved);
    }
}

TEST_F(SelMove, AHandleResizesTheRectangleAndTheNextPressLiftsItsCells)
{
    Select(0, 0, 1, 1);
    EXPECT_FALSE(Press(1, 1)); // the bottom-right handle
    EXPECT_EQ(tool.m_nActiveHandle, CSelMove::kHitBottomRight);
    EXPECT_EQ(tool.m_bShowBlock, 0) << "the block hides while the rectangle is resized";
    Move(2, 1);
    Release(2, 1);
    EXPECT_EQ(tool.m_bShowBlock, 0);
    Move(3, 2); // still resizing until the next press
    EXPECT_EQ(Rect(), (RECT{0, 0, 3, 2}));
    EXPECT_EQ(ToPicture(tool.m_hBlock.m_cells), "RR\nRR\n") << "not resampled";
    // This press only ends the resize. It lies outside the rectangle, but the block has not moved,
    // so it is no commit: the cells of columns 0 to 3 and rows 0 to 2 are lifted anew and the
    // block shows again.
    Press(6, 5);
    EXPECT_EQ(tool.m_bShowBlock, 1);
    EXPECT_EQ(ToPicture(tool.m_hBlock.m_cells), "RRGG\nRRGG\nBBYY\n");
    EXPECT_EQ(tool.m_bResizing, 0);
}

TEST_F(SelMove, HandlesNeverPassTheOppositeEdgeNorLeaveTheLayer)
{
    struct Case
    {
        POINT grab, to;
        RECT rect;
    };
    // Each edge is judged by itself. In the last case the bottom-left handle goes to (0, 0): the
    // left edge takes column 0, but row 0 lies above the top edge at row 1, so the bottom edge
    // keeps row 3. A position beyond the layer is cut to the layer's edge, so column 12 becomes 7,
    // whereas one past the opposite edge is ignored.
    const Case cases[] = {
        {{2, 1}, {7, 5}, {2, 1, 4, 3}},   // top-left past bottom-right: stays
        {{2, 1}, {3, 2}, {3, 2, 4, 3}},   // top-left inwards
        {{2, 1}, {-4, -4}, {0, 0, 4, 3}}, // top-left beyond the layer: its edge
        {{4, 2}, {0, 2}, {2, 1, 4, 3}},   // right edge past the left edge: stays
        {{4, 2}, {12, 9}, {2, 1, 7, 3}},  // right edge beyond the layer: its last column
        {{3, 3}, {3, 9}, {2, 1, 4, 5}},   // bottom edge beyond the layer
        {{2, 3}, {0, 0}, {0, 1, 4, 3}},   // bottom-left: left moves, bottom would pass the top and stays
    };
    for (const Case& c : cases) {
        tool.Reset();
        Select(2, 1, 4, 3);
        Press(c.grab.x, c.grab.y);
        ASSERT_EQ(tool.m_bResizing, 1) << c.grab.x << "," << c.grab.y;
        Move(c.to.x, c.to.y);
        EXPECT_EQ(Rect(), c.rect) << c.grab.x << "," << c.grab.y << " to " << c.to.x << "," << c.to.y;
    }
}

TEST_F(SelMove, HandleToleranceByCellSize)
{
    Use(CCellLayer(40, 40));
    Select(10, 10, 20, 20);
    // The smaller the cells on screen, the further from a handle a press may land. At size 2 the
    // reach is 2 cells: (8, 8) still hits the handle at (10, 10), (7, 7) does not. Entry 0 is a
    // filler, as the sizes start at 1.
    const int tolerance[] = {0, 3, 2, 1, 1, 0, 0}; // by cell size 1..6
    for (int size = 1; size <= 6; ++size)
        for (int d = 0; d <= 4; ++d) {
            tool.m_nCellSize = size;
            const int expected = d <= tolerance[size] ? CSelMove::kHitTopLeft : CSelMove::kHitOutside;
            EXPECT_EQ(tool.HitTestHandle(10 - d, 10 - d, 1), expected) << "cell size " << size << ", distance " << d;
        }
    // The first handle in the search order wins where several are in reach.
    tool.m_nCellSize = 1;
    tool.Reset();
    Select(5, 5, 6, 6);
    // Cell (6, 6) is the bottom-right corner itself, yet with a reach of 3 the top-left handle at
    // (5, 5) is near enough and is tried first.
    EXPECT_EQ(tool.HitTestHandle(6, 6, 1), CSelMove::kHitTopLeft);
    EXPECT_EQ(tool.HitTestHandle(6, 6, 0), CSelMove::kHitOutside) << "no block";
}

TEST_F(SelMove, OneCellBeyondTheBlockIsInsideUntilTheBlockHasMoved)
{
    Select(2, 2, 4, 4);
    const POINT beyond[] = {{5, 3}, {3, 5}, {5, 5}};
    for (const POINT& p : beyond) {
        EXPECT_EQ(tool.HitTestHandle(p.x, p.y, 1), CSelMove::kHitInside);
        EXPECT_FALSE(tool.IsClickOutside(p.x, p.y, &view));
    }
    EXPECT_EQ(tool.HitTestHandle(6, 3, 1), CSelMove::kHitOutside);
    Key(VK_RIGHT);
    // The rectangle is back at 2 to 4, so the answer depends on the block having moved and not on
    // its place. The extra cell to the right and below is gone, while the corners still count as
    // inside.
    Key(VK_LEFT); // moved, back where it was
    for (const POINT& p : beyond) EXPECT_TRUE(tool.IsClickOutside(p.x, p.y, &view));
    EXPECT_FALSE(tool.IsClickOutside(4, 4, &view));
    EXPECT_FALSE(tool.IsClickOutside(2, 2, &view));
}

TEST_F(SelMove, ABlockDroppedPartlyOutsideKeepsThePartInside)
{
    Select(0, 0, 3, 1);
    Press(2, 1);
    Move(8, 5);
    EXPECT_FALSE(Press(8, 5));
    // The block was grabbed at its cell (2, 1), so a pointer at (8, 5) puts its corner at (6, 4).
    // Columns 8 and 9 lie off the layer, and only the RR of each RRGG row is placed.
    EXPECT_EQ(Rect(), (RECT{6, 4, 9, 5}));
    CCellLayer out = layer;
    tool.Apply(out);
    EXPECT_EQ(ToPicture(out), "........\n"
                              "........\n"
                              "BBYY....\n"
                              "........\n"
                              "......RR\n"
                              "......RR\n");
    // Columns 8 and 9 of the block must not end up in the bytes between the width and the stride,
    // where the picture would not show them.
    for (int y = 0; y < out.Height(); ++y)
        for (int x = out.Width(); x < out.Stride(); ++x) EXPECT_EQ(out.Row(y)[x], 0) << "row padding";

    // The block never leaves the layer altogether: such moves are not made.
    EXPECT_FALSE(Press(8, 5));
    // This would put the corner at (28, 29). The step is refused as a whole instead of being cut
    // to the nearest allowed place, so the rectangle keeps its last position.
    Move(30, 30);
    EXPECT_EQ(Rect(), (RECT{6, 4, 9, 5}));
    Move(9, 5);
    EXPECT_EQ(Rect(), (RECT{7, 4, 10, 5}));

    tool.Reset();
    Select(0, 0, 3, 1);
    for (int i = 0; i < 10; ++i) Key(VK_RIGHT);
    // Ten steps right stop at column 7, where the block's first column is still on the layer.
    // Twenty steps left stop at -3, where its last column lies on column 0; with its top row on
    // row 5, a single G is placed.
    EXPECT_EQ(Rect(), (RECT{7, 0, 10, 1}));
    for (int i = 0; i < 10; ++i) Key(VK_DOWN);
    EXPECT_EQ(Rect(), (RECT{7, 5, 10, 6}));
    for (int i = 0; i < 20; ++i) Key(VK_LEFT);
    EXPECT_EQ(Rect(), (RECT{-3, 5, 0, 6}));
    EXPECT_EQ(Committed(), "........\n........\nBBYY....\n........\n........\nG.......\n");
}

TEST_F(SelMove, AResizeAfterAMoveLiftsNoCellFromBeyondTheLayerAndKeepsCopyMode)
{
    Use("RRGGBBYY\n"
        "RRGGBBYY\n"
        "KKWWKKWW");
    Select(4, 0, 7, 2);
    EXPECT_EQ(Key(VK_SHIFT), 1); // copy
    for (int i = 0; i < 4; ++i) Key(VK_LEFT);
    EXPECT_EQ(Rect(), (RECT{0, 0, 3, 2}));
    Press(3, 1); // the right edge's handle
    ASSERT_EQ(tool.m_nActiveHandle, CSelMove::kHitRight);
    Move(12, 1);
    Release(12, 1);
    EXPECT_EQ(Rect(), (RECT{0, 0, 7, 2}));
    // The block stands 4 columns left of its source, so the rectangle at 0 to 7 stands for source
    // columns 4 to 11. Only 4 to 7 exist; the mask leaves out the rest, and the commit therefore
    // keeps the layer's own cells in columns 4 to 7.
    Press(0, 0); // lifts the cells under the resized rectangle, which reaches beyond the layer
    EXPECT_EQ(tool.m_bKeepSource, 1);
    EXPECT_TRUE(tool.m_hBlock.HasMask());
    EXPECT_EQ(Key(VK_RETURN), 1);
    EXPECT_EQ(Committed(), "BBYYBBYY\n"
                           "BBYYBBYY\n"
                           "KKWWKKWW\n");
}

TEST_F(SelMove, MarkedColoursLeaveTheSourceAndUnmarkedOnesAreNotPlaced)
{
    Use("RB....\n"
        "......\n"
        "GGGGGG");
    struct Case
    {
        const char* name;
        std::set<COLORREF> marked, unmarked;
        bool transparent;
        const char* picture;
    };
    const COLORREF red = ColorTable[1], blue = ColorTable[3], white = ColorTable[0];
    // The block is R, B and white, moved to row 2. With nothing marked, everything leaves and
    // everything is placed, the white cell too. With red marked and blue unmarked, B stays in row
    // 0 and is not placed, so the G under it survives: RG.GGG. In the last case white is not
    // placed, which leaves the third G standing.
    const Case cases[] = {
        {"nothing marked", {}, {}, false, "......\n......\nRB.GGG\n"},
        {"red marked, blue unmarked", {red}, {blue}, false, ".B....\n......\nRG.GGG\n"},
        {"bitmap transparent", {red, blue}, {white}, true, "......\n......\nRBGGGG\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tool.Reset();
        Select(0, 0, 2, 0);
        tool.m_settings.m_setMarked = c.marked;
        tool.m_settings.m_setUnmarked = c.unmarked;
        tool.m_settings.m_bBitmapTransparent = c.transparent ? 1 : 0;
        Key(VK_DOWN);
        Key(VK_DOWN);
        EXPECT_EQ(Committed(), c.picture);
    }
}

// The colours a commit would bring into a layer, as the document asks before it places a block
// in another view's layer: exactly those Apply writes, found without touching any layer.
TEST_F(SelMove, TheColoursAPlacementWritesAreThoseApplyWrites)
{
    Use("RB....\n"
        "......\n"
        "GGGGGG");
    struct Case
    {
        const char* name;
        bool copy;
        std::set<COLORREF> unmarked;
        bool transparent;
        std::set<int> written;
    };
    const COLORREF blue = ColorTable[3];
    // Index 0 comes from two sources: the cleared cells of a moved block and its white cell. A
    // copy clears nothing but still places white; with white transparent and blue unmarked only
    // red, index 1, is left.
    const Case cases[] = {
        {"moved: the cleared source, the block's colours and its white cell", false, {}, false, {0, 1, 3}},
        {"copied without the unmarked blue", true, {blue}, false, {0, 1}},
        {"copied, white transparent, blue unmarked", true, {blue}, true, {1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tool.Reset();
        Select(0, 0, 2, 0);
        if (c.copy)
            Key(VK_SHIFT);
        tool.m_settings.m_setUnmarked = c.unmarked;
        tool.m_settings.m_bBitmapTransparent = c.transparent ? 1 : 0;
        Key(VK_DOWN);
        Key(VK_DOWN);
        const CCellLayer before = layer;
        const std::bitset<256> written = tool.IndicesApplyWrites(layer.Width(), layer.Height());
        std::set<int> got;
        for (int i = 0; i < 256; ++i)
            if (written.test(std::size_t(i)))
                got.insert(i);
        EXPECT_EQ(got, c.written);
        EXPECT_EQ(layer, before);
    }
    EXPECT_TRUE(tool.IndicesApplyWrites(0, 0).none());
}

TEST_F(SelMove, ThePreviewShowsOnTheVisibleCellsWhatTheCommitWrites)
{
    Select(0, 0, 2, 2);
    tool.m_settings.m_setMarked = {ColorTable[1], ColorTable[2]};
    Press(1, 1);
    Move(4, 3);
    // The scroll position is the layer cell shown at the overlay's top-left, so it has to match
    // visible: the block at (3, 2) is drawn at overlay cell (1, 1).
    tool.m_ptScroll = POINT{2, 1};
    const RECT visible{2, 1, 7, 5};
    CCellLayer overlay = layer.Copy(visible);
    tool.DrawPreview(overlay);
    CCellLayer committed = layer;
    tool.Apply(committed);
    EXPECT_EQ(ToPicture(overlay), ToPicture(committed.Copy(visible)));
    EXPECT_EQ(Rect(), (RECT{3, 2, 5, 4})) << "the preview leaves the tool as it was";

    // With the block hidden the preview must not clear the source cells either.
    tool.m_bShowBlock = 0;
    CCellLayer hidden = layer.Copy(visible);
    tool.DrawPreview(hidden);
    EXPECT_EQ(hidden, layer.Copy(visible));
}

TEST_F(SelMove, TheFrameShowsHandlesOnlyBeforeTheBlockMoves)
{
    constexpr int s = 10;
    const QRgb grey = qRgb(128, 128, 128);
    const auto frame = [&] {
        QImage image(8 * s, 6 * s, QImage::Format_RGB32);
        image.fill(grey);
        QPainter painter(&image);
        tool.DrawFrame(painter, s);
        return image;
    };
    Select(1, 1, 3, 2);
    const QImage before = frame();
    // The top-left handle: white on the cell's edges, black just outside and inside.
    EXPECT_EQ(before.pixel(15, 10), qRgb(255, 255, 255));
    EXPECT_EQ(before.pixel(15, 9), qRgb(0, 0, 0));
    EXPECT_EQ(before.pixel(15, 11), qRgb(0, 0, 0));
    Key(VK_RIGHT);
    const QImage after = frame();
    EXPECT_EQ(after.pixel(15, 10), grey);
    int marquee = 0; // the marquee's top edge runs through the centres of the top cells
    for (int x = 25; x <= 45; ++x) marquee += after.pixel(x, 15) != grey;
    EXPECT_GT(marquee, 0);
}

TEST_F(SelMove, HandlesShowTheirCursors)
{
    // Five by three gives each of the eight handles a cell of its own and leaves free cells such
    // as (3, 2) inside.
    Select(2, 1, 6, 3);
    struct Case
    {
        POINT cell;
        int cursor;
    };
    const Case cases[] = {
        {{2, 1}, kToolCursorSizeNWSE}, {{6, 3}, kToolCursorSizeNWSE}, {{6, 1}, kToolCursorSizeNESW},
        {{2, 3}, kToolCursorSizeNESW}, {{4, 1}, kToolCursorSizeNS},   {{4, 3}, kToolCursorSizeNS},
        {{2, 2}, kToolCursorSizeWE},   {{6, 2}, kToolCursorSizeWE},   {{3, 2}, kToolCursorDefault},
        {{7, 5}, kToolCursorDefault},
    };
    for (const Case& c : cases) {
        tool.OnMouseMove(&view, 0, c.cell.x, c.cell.y);
        ASSERT_FALSE(view.m_cursors.empty());
        EXPECT_EQ(view.m_cursors.back(), c.cursor) << c.cell.x << "," << c.cell.y;
    }
    // Asked directly, the inside maps to the move cursor, though hovering over (3, 2) without a
    // button shows the default one.
    EXPECT_EQ(tool.SetHandleCursor(CSelMove::kHitInside), kToolCursorSizeAll);
    EXPECT_EQ(tool.SetHandleCursor(CSelMove::kHitOutside), kToolCursorDefault);
}

TEST_F(SelMove, ResetAndTheRightButtonDropEverythingButTheLayer)
{
    Select(0, 0, 1, 1);
    Key(VK_SHIFT);
    Press(0, 0);
    Move(3, 3);
    tool.OnRButtonDown(&view, MK_RBUTTON, 3, 3);
    EXPECT_FALSE(tool.HasSelection());
    EXPECT_FALSE(tool.HasFloatingBitmap());
    EXPECT_EQ(tool.m_bDragging, 0);
    EXPECT_EQ(tool.m_bKeepSource, 1);
    EXPECT_EQ(tool.m_ptCur, (POINT{-1, -1}));
    EXPECT_EQ(Committed(), ToPicture(layer));
    // dynamic_cast gives null for an unrelated type, so this checks that the clone is again a
    // CSelMove.
    EXPECT_TRUE(dynamic_cast<CSelMove*>(tool.Clone().get()));
}

} // namespace

} // namespace selmove_test
