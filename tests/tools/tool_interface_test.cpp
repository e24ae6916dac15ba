/*
 * Checks the state and cell operations that tools inherit from CMoveTool, using a minimal subclass
 * and a view that only records capture. Selecting on a layer stores the corners and captures a
 * block; DrawSelection then erases the source cells, and the block is placed with
 * raster::CopyBlock through a filter from BuildTransparentRemap. Layers are written and compared
 * as letter pictures, where '.' is index 0. Selection corners are inclusive and -1 means none,
 * while region boxes exclude their right and bottom edges. The global tool settings and the string
 * table outlive a test, so tests that change them put them back or clear them.
 */
#include "common/ColorTable.h"
#include "common/StringTable.h"
#include "tests/support/TestSupport.h"
#include "tests/tools/CellPictures.h"
#include "tools/MoveTool.h"
#include "tools/Raster.h"
#include "tools/ToolIds.h"

#include <QDir>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <string>

using cellpictures::FromPicture;
using cellpictures::ToPicture;

namespace {

// Colours at the indices the pictures write as R, G and B, so a set of marked colours can be
// matched with the letters in a layer.
const COLORREF kRed = ColorTable[1];
const COLORREF kGreen = ColorTable[2];
const COLORREF kBlue = ColorTable[3];

// The smallest tool: counts its moves.
class CTestTool : public CMoveTool
{
public:
    // Copies the whole object, so a clone starts with the base class state and the move count of
    // its original.
    std::unique_ptr<CMoveTool> Clone() const override { return std::make_unique<CTestTool>(*this); }
    void OnMouseMove(IToolView*, UINT, int col, int row) override
    {
        // Reached through RouteMouseMove, so the count tells how many moves passed its filter.
        ++m_nMoves;
        m_ptCur = POINT{col, row};
    }
    int m_nMoves = 0;
};

// Capture is a plain flag the tests can read. The 10 x 8 pattern size sets the limits that
// IsDragInLayer is tested against.
class CFakeView : public IToolView
{
public:
    void SetMouseCapture() override { m_bCapture = true; }
    void ReleaseMouseCapture() override { m_bCapture = false; }
    bool HasMouseCapture() const override { return m_bCapture; }
    int PatternWidth() const override { return 10; }
    int PatternHeight() const override { return 8; }
    bool m_bCapture = false;
};

// Returns the selection by value, sorted to left, top, right, bottom whatever order the corners
// were given in.
RECT SelRect(const CMoveTool& tool)
{
    RECT r;
    return *tool.GetSelRect(&r);
}

// A region from a picture: the cells that are not '.', the picture's top-left on origin.
CCellRegion RegionFromPicture(const char* picture, POINT origin)
{
    // Any index but 0 counts as inside, so the letter used in a region picture does not matter.
    return CCellRegion::FromMask(FromPicture(picture), origin);
}

TEST(ToolSelection, CornersInAnyOrderGiveTheSameRectangleAndBlock)
{
    const CCellLayer layer(8, 9);
    // The four ways to name the same two opposite corners. Columns 1 to 4 and rows 2 to 6 are
    // inclusive, which makes the block 4 wide and 5 high.
    const int corners[4][4] = {{1, 2, 4, 6}, {4, 6, 1, 2}, {4, 2, 1, 6}, {1, 6, 4, 2}};
    for (const auto& c : corners) {
        CTestTool tool;
        tool.SetSelection(&layer, c[0], c[1], c[2], c[3]);
        EXPECT_EQ(SelRect(tool), (RECT{1, 2, 4, 6}));
        // Sorting happens when the rectangle is read, so code that uses m_ptSel1 directly can't
        // take it for the top left.
        EXPECT_EQ(tool.m_ptSel1, (POINT{c[0], c[1]})) << "corners are stored as given";
        EXPECT_EQ(tool.m_hBlock.Width(), 4);
        EXPECT_EQ(tool.m_hBlock.Height(), 5);
        // The tool keeps the address of the layer, not a copy, so the layer has to outlive its use
        // through m_pTarget.
        EXPECT_EQ(tool.m_pTarget, &layer);
    }
}

TEST(ToolSelection, WholeLayerNoLayerAndNoSelection)
{
    const CCellLayer layer = FromPicture("RG.\n.BY\n");
    CTestTool tool;
    EXPECT_EQ(SelRect(tool), (RECT{-1, -1, -1, -1}));
    EXPECT_FALSE(tool.GetSelRgn());
    // Capturing with no selection yields an empty block and leaves the captured flag at 0.
    EXPECT_TRUE(tool.CaptureSelection().m_cells.IsEmpty());
    EXPECT_EQ(tool.m_bCaptured, 0);

    tool.SetSelection(nullptr, 0, 0, 1, 1);
    EXPECT_FALSE(tool.HasSelection()) << "no layer: nothing happens";

    // Four times -1 has two meanings: passed to SetSelection with a layer it selects all of it,
    // here (0, 0)-(2, 1), but returned by GetSelRect it means there is no selection.
    tool.SetSelection(&layer, -1, -1, -1, -1);
    EXPECT_EQ(SelRect(tool), (RECT{0, 0, 2, 1}));
    EXPECT_EQ(ToPicture(tool.m_hBlock.m_cells), "RG.\n.BY\n");
    EXPECT_TRUE(tool.HasFloatingBitmap());

    tool.ClearSelection();
    EXPECT_FALSE(tool.HasSelection());
    // The return value tells the caller that there was no selection left to clear.
    EXPECT_EQ(tool.ClearSelection(), -1);
}

TEST(ToolSelection, SelectionRegionCoversTheCornerCells)
{
    CTestTool tool;
    tool.SetSelRect(5, 7, 2, 3);
    const std::optional<CCellRegion> rgn = tool.GetSelRgn();
    // Stops here if there is no region, because the checks below dereference the optional.
    ASSERT_TRUE(rgn);
    EXPECT_TRUE(rgn->Contains(5, 7));
    EXPECT_TRUE(rgn->Contains(2, 3));
    EXPECT_FALSE(rgn->Contains(6, 7));
    EXPECT_FALSE(rgn->Contains(5, 8));
    // The inclusive corners (2, 3) and (5, 7) become a box with exclusive right and bottom edges,
    // hence 5 + 1 and 7 + 1.
    EXPECT_EQ(rgn->Box(), (RECT{2, 3, 6, 8}));
}

TEST(ToolSelection, RegionSelectionBuildsAMaskedBlockCutToTheLayer)
{
    const CCellLayer layer = FromPicture("RGB\nYKW\nRRR\n");
    CTestTool tool;
    // Set beforehand so that the 0 checked below shows the call clearing the flag, not just its
    // initial value.
    tool.m_bCaptured = 1;
    // The region reaches beyond the layer and the corners are reversed.
    const CCellRegion rgn = RegionFromPicture("R..\nRR.\n.RR\n", POINT{1, 0});
    // The cells are (1, 0), (1, 1), (2, 1), (2, 2) and (3, 2). The last lies beyond the 3 x 3
    // layer, so the selection ends at column 2 and the block is 2 wide.
    EXPECT_EQ(rgn.Box(), (RECT{1, 0, 4, 3}));
    EXPECT_EQ(rgn.CellCount(), 5);
    tool.SetSelectionRgn(&layer, rgn, 3, 2, 1, 0);
    EXPECT_EQ(SelRect(tool), (RECT{1, 0, 2, 2}));
    ASSERT_TRUE(tool.m_hBlock.HasMask());
    EXPECT_EQ(ToPicture(tool.m_hBlock.m_cells), "G.\nKW\n.R\n");
    EXPECT_EQ(ToPicture(tool.m_hBlock.m_mask), "R.\nRR\n.R\n");
    // In m_cells this cell reads 0, the same as white. Only the mask tells a cell that is not part
    // of the block from a white one, and Get reports it as -1.
    EXPECT_EQ(tool.m_hBlock.Get(1, 0), -1) << "cells outside the region are empty";
    // White is missing because the 0 cells here are outside the mask.
    EXPECT_EQ(tool.m_hBlock.Colors(), (std::set<COLORREF>{kGreen, ColorTable[5], ColorTable[6], kRed}));
    // The region is stored whole, with the cell beyond the layer; only the rectangle and the block
    // are cut.
    EXPECT_TRUE(tool.m_hSelRgn && *tool.m_hSelRgn == rgn);
    EXPECT_EQ(tool.m_bCaptured, 0);
    EXPECT_EQ(tool.m_bShowBlock, 1);
    EXPECT_EQ(tool.m_nClicks, 1);
    EXPECT_EQ(tool.m_ptStart, (POINT{1, 0}));
    EXPECT_EQ(tool.m_ptCur, (POINT{1, 0}));

    // A later rectangle selection drops the region.
    tool.SetSelection(&layer, 0, 0, 1, 1);
    // Were the old region kept, it would no longer match the new corners and would restrict a
    // later erase to the wrong cells.
    EXPECT_FALSE(tool.m_hSelRgn);
    EXPECT_FALSE(tool.m_hBlock.HasMask());
}

// One erase: which colours are marked and unmarked, whether the selection is a region or a
// rectangle, and whether the tool still holds its block.
struct EraseCase
{
    const char* name;
    std::set<COLORREF> marked;
    std::set<COLORREF> unmarked;
    bool region;
    bool keepBlock;
    const char* expected;
};

// A 4 x 4 layer, the selection (1, 1)-(2, 2); the region is the L of (1, 1), (1, 2) and (2, 2).
TEST(ToolSelection, DrawSelectionErasesOnlyMarkedColoursAndOnlyInsideTheRegion)
{
    const char* const picture = "GGGG\n"
                                "GRBG\n"
                                "GBRG\n"
                                "GGGG\n";
    // With both sets empty, every selected cell is erased. Marks count only while there is a
    // block: "no block" has the same marks as the case before it, yet clears all four cells. With
    // the region, the B at (2, 1) is outside it and survives even when blue is marked.
    const EraseCase cases[] = {
        {"nothing marked", {}, {}, false, true, "GGGG\nG..G\nG..G\nGGGG\n"},
        {"red marked, blue not", {kRed}, {kBlue}, false, true, "GGGG\nG.BG\nGB.G\nGGGG\n"},
        {"no block", {kRed}, {kBlue}, false, false, "GGGG\nG..G\nG..G\nGGGG\n"},
        {"region, red marked", {kRed}, {kBlue}, true, true, "GGGG\nG.BG\nGB.G\nGGGG\n"},
        {"region, blue marked", {kBlue}, {kRed}, true, true, "GGGG\nGRBG\nG.RG\nGGGG\n"},
        {"region, nothing marked", {}, {}, true, true, "GGGG\nG.BG\nG..G\nGGGG\n"},
    };
    for (const EraseCase& c : cases) {
        SCOPED_TRACE(c.name);
        // DrawSelection writes into the layer, so each case needs a fresh one.
        CCellLayer layer = FromPicture(picture);
        CTestTool tool;
        tool.m_settings.m_setMarked = c.marked;
        tool.m_settings.m_setUnmarked = c.unmarked;
        if (c.region)
            tool.SetSelectionRgn(&layer, RegionFromPicture("R.\nRR\n", POINT{1, 1}), 1, 1, 2, 2);
        else
            tool.SetSelection(&layer, 1, 1, 2, 2);
        // Done after selecting, because selecting captures a block.
        if (!c.keepBlock) tool.m_hBlock = CFloatingBlock();
        tool.DrawSelection(layer);
        EXPECT_EQ(ToPicture(layer), c.expected);
    }
}

TEST(ToolSelection, DrawSelectionWritesOnlyTheLayerItIsGivenAndClipsToIt)
{
    const CCellLayer source = FromPicture("RR\nRR\n");
    CCellLayer other = FromPicture("BBB\nBBB\n");
    CTestTool tool;
    tool.SetSelection(&source, 0, 0, 1, 1);
    // Changes only the corners; the block captured from the source stays. The rectangle now
    // reaches past all four edges of the 3 x 2 layer, so the erase has to cut it to that layer
    // before writing.
    tool.SetSelRect(-2, -2, 5, 9); // beyond every edge of the layer written
    tool.DrawSelection(other);
    EXPECT_EQ(ToPicture(other), "...\n...\n");
    EXPECT_EQ(ToPicture(source), "RR\nRR\n");
}

// A flip of a U-shaped region selection: the source is erased and the mirrored block placed. The
// cell inside the bounding box but outside the region keeps its colour.
TEST(ToolSelection, FlippingARegionKeepsTheCellsOutsideIt)
{
    CCellLayer layer = FromPicture("YYYYY\n"
                                   "YRBGY\n"
                                   "YGKRY\n"
                                   "YYYYY\n");
    CTestTool tool;
    // Marks the colours found in the region: R, G and K. Blue, which occurs only in the cell
    // between the arms of the U, is not among them.
    tool.m_settings.MarkColorsFromBlock({kRed, kGreen, ColorTable[5]});
    tool.SetSelectionRgn(&layer, RegionFromPicture("R.R\nRRR\n", POINT{1, 1}), 1, 1, 3, 2);
    // The erase has to come before the copy, since source and target are the same cells;
    // afterwards it would wipe the mirrored block.
    tool.DrawSelection(layer);
    EXPECT_EQ(ToPicture(layer), "YYYYY\nY.B.Y\nY...Y\nYYYYY\n");

    // Mode 1 mirrors left to right: the rows "R.G" and "GKR" become "G.R" and "RKG".
    const CFloatingBlock flipped = tool.m_hBlock.Flipped(1);
    // Built from the flipped block rather than the one the tool holds, so that the mask lines up
    // with the cells copied. The masked-out cell at (2, 1) is then skipped and the B stays.
    raster::CopyFilter filter = tool.BuildTransparentRemap(&flipped);
    raster::CopyBlock(layer, POINT{1, 1}, flipped.m_cells, filter);
    EXPECT_EQ(ToPicture(layer), "YYYYY\nYGBRY\nYRKGY\nYYYYY\n");
}

TEST(ToolSelection, PlacingABlockLeavesUnmarkedAndEmptyCellsOut)
{
    // Filled with index 4, Y, so cells the block leaves out show as Y and cells it writes as white
    // show as '.'.
    CCellLayer layer(3, 2, 4);
    CTestTool tool;
    tool.m_settings.m_setUnmarked = {kBlue};
    // The second picture is the mask. The white cell at (2, 0) is inside it and is placed; the G
    // at (2, 1) is outside and is not. Both B cells are left out because blue is unmarked.
    tool.SetFloatingBitmap(CFloatingBlock(FromPicture("RB.\nBRG\n"), FromPicture("RRR\nRR.\n")));
    const raster::CopyFilter filter = tool.BuildTransparentRemap();
    raster::CopyBlock(layer, POINT{0, 0}, tool.m_hBlock.m_cells, filter);
    EXPECT_EQ(ToPicture(layer), "RY.\nYRY\n");
    // Building the filter also adds the key colour to the tool's own unmarked set, a side effect
    // that callers have to expect.
    EXPECT_TRUE(tool.m_settings.m_setUnmarked.count(g_KeyColor));

    raster::CopyFilter keyed;
    tool.SetColorKey(keyed);
    // -1 means no index is treated as transparent; this is the result while the bitmap transparent
    // setting is off.
    EXPECT_EQ(keyed.keyIndex, -1);
    tool.m_settings.m_bBitmapTransparent = 1;
    tool.SetColorKey(keyed);
    EXPECT_EQ(keyed.keyIndex, 0) << "white is the key colour";
}

// Puts values other than the initial ones into the tool before Reset, so that each later check
// shows a field being cleared and not one that was never touched.
TEST(ToolState, ConstructionResetAndFlags)
{
    CTestTool tool;
    EXPECT_EQ(tool.m_nToolType, -1);
    EXPECT_EQ(tool.m_nViewKind, -1);
    // White is the initial key colour.
    EXPECT_EQ(tool.m_crKey, 0xFFFFFFu);
    EXPECT_EQ(tool.m_ptStart, (POINT{-1, -1}));
    EXPECT_EQ(tool.m_ptCur, (POINT{-1, -1}));
    EXPECT_FALSE(tool.HasSelection());
    EXPECT_FALSE(tool.HasFloatingBitmap());
    EXPECT_EQ(tool.m_bReady, 0);
    EXPECT_TRUE(tool.IsCanvasTool());
    EXPECT_FALSE(tool.IsDialogDriven() || tool.KeepAfterCommit() || tool.HasFloatingBlock());

    // The changed flag: set by a capture from the layer, cleared by a block from outside.
    const CCellLayer layer(4, 4, 2);
    tool.SetSelection(&layer, 0, 0, 1, 1);
    EXPECT_EQ(tool.m_bCaptured, 1);
    // This block does not come from the layer, so the flag that marks a capture has to go, though
    // the selection was set just before.
    tool.SetFloatingBitmap(CFloatingBlock(CCellLayer(3, 1, 1)));
    EXPECT_EQ(tool.m_bCaptured, 0);
    EXPECT_EQ(tool.m_hBlock.Width(), 3);
    tool.CopyFloatingBitmap(CFloatingBlock(CCellLayer(2, 2, 1)));
    EXPECT_EQ(tool.m_hBlock.Width(), 2);

    tool.m_nToolType = 1;
    tool.m_nViewKind = 3;
    tool.m_bReady = 1;
    tool.m_bShowBlock = 1;
    tool.m_bFlagA = tool.m_bFlagB = tool.m_bDragging = 1;
    tool.m_ptStart = tool.m_ptCur = POINT{1, 1};
    tool.m_ptScroll = POINT{4, 4};
    tool.SetSelRgn(CCellRegion::FromRect(RECT{0, 0, 1, 1}));
    EXPECT_EQ(tool.Reset(), 1);
    EXPECT_EQ(tool.m_nToolType, 1) << "the type stays";
    EXPECT_EQ(tool.m_nViewKind, -1);
    EXPECT_EQ(tool.m_bReady, 0);
    EXPECT_EQ(tool.m_bShowBlock, 0);
    // The flags were each set to 1 above; one sum checks all three.
    EXPECT_EQ(tool.m_bFlagA + tool.m_bFlagB + tool.m_bDragging, 0);
    EXPECT_EQ(tool.m_ptStart, (POINT{-1, -1}));
    EXPECT_EQ(tool.m_ptScroll, (POINT{0, 0}));
    // Reset must also let go of the layer's address, or the tool could later reach a layer that is
    // gone.
    EXPECT_EQ(tool.m_pTarget, nullptr);
    EXPECT_FALSE(tool.HasSelection() || tool.HasFloatingBitmap() || tool.m_hSelRgn);
}

TEST(ToolState, SettingsCopyAndCloneAreTheToolsOwn)
{
    ToolSettingsEx& global = *GetToolSettings();
    // GetToolSettings returns shared settings, so the two fields changed here are saved and put
    // back at the end. The checks between are EXPECTs, which carry on after a failure, so the
    // restore is still reached.
    const COLORREF savedFore = global.m_crFore;
    const int savedWidth = global.m_nLineWidth;
    global.m_crFore = kBlue;
    global.m_nLineWidth = 5;

    CTestTool tool;
    // Takes a snapshot: the change to the global colour on the next line must not reach the tool.
    tool.m_settings = global;
    global.m_crFore = kGreen;
    EXPECT_EQ(tool.m_settings.m_crFore, kBlue);
    EXPECT_EQ(tool.m_settings.m_nLineWidth, 5);
    // Called for its side effect of adding the key colour to the unmarked set, which must stay
    // within the tool's copy of the settings.
    tool.BuildTransparentRemap();
    EXPECT_FALSE(global.m_setUnmarked.count(g_KeyColor)) << "only the tool's copy changes";

    const CCellLayer layer = FromPicture("RG\nBY\n");
    tool.SetSelection(&layer, 0, 0, 1, 1);
    tool.m_nToolType = 17;
    std::unique_ptr<CMoveTool> clone = tool.Clone();
    // Writes to the clone's block. If the cells were shared, the original's (0, 0) would turn from
    // 1 to 6.
    clone->m_hBlock.m_cells.Set(0, 0, 6);
    clone->m_settings.m_crFore = kRed;
    EXPECT_EQ(clone->m_nToolType, 17);
    EXPECT_EQ(SelRect(*clone), (RECT{0, 0, 1, 1}));
    EXPECT_EQ(tool.m_hBlock.m_cells.Get(0, 0), 1) << "the clone has its own block";
    EXPECT_EQ(tool.m_settings.m_crFore, kBlue);

    global.m_crFore = savedFore;
    global.m_nLineWidth = savedWidth;
}

TEST(ToolState, MouseCaptureDragTestAndMoveFilter)
{
    CFakeView view;
    CTestTool tool;
    tool.OnLButtonDown(&view, MK_LBUTTON, 1, 1);
    // The press takes the capture and the release gives it back; a drag counts as one only in
    // between.
    EXPECT_TRUE(view.m_bCapture);
    // The limit is the pattern size itself, (10, 8), although the last cell is (9, 7).
    EXPECT_TRUE(CMoveTool::IsDragInLayer(&view, 10, 8)) << "both ends included";
    EXPECT_FALSE(CMoveTool::IsDragInLayer(&view, 11, 0));
    EXPECT_FALSE(CMoveTool::IsDragInLayer(&view, 0, -1));
    tool.OnLButtonUp(&view, 0, 1, 1);
    EXPECT_FALSE(view.m_bCapture);
    // (1, 1) is within the pattern, so the answer comes from the missing capture.
    EXPECT_FALSE(CMoveTool::IsDragInLayer(&view, 1, 1));
    EXPECT_FALSE(CMoveTool::IsDragInLayer(nullptr, 1, 1));

    EXPECT_TRUE(tool.RouteMouseMove(&view, 0, 2, 2));
    // A move with the same cell and the same flags is dropped. A change in either lets it through,
    // so pressing Shift without moving still reaches the tool: three of the four calls count.
    EXPECT_FALSE(tool.RouteMouseMove(&view, 0, 2, 2));
    EXPECT_TRUE(tool.RouteMouseMove(&view, MK_SHIFT, 2, 2));
    EXPECT_TRUE(tool.RouteMouseMove(&view, MK_SHIFT, 3, 2));
    EXPECT_EQ(tool.m_nMoves, 3);
    EXPECT_EQ(tool.m_ptCur, (POINT{3, 2}));
}

TEST(ToolGeometry, ClipSelection)
{
    struct Case
    {
        // Holds two inclusive corners, not the usual RECT with exclusive edges.
        RECT corners; // x1, y1, x2, y2
        RECT expected;
    };
    // In a 10 x 10 layer the last cell is 9, so (8, -4)-(14, 3) becomes (8, 0)-(9, 3). A selection
    // with no cell in the layer is dropped rather than squeezed onto the edge.
    const Case cases[] = {
        {{-3, -3, 2, 2}, {0, 0, 2, 2}},
        {{12, 12, 15, 15}, {-1, -1, -1, -1}},
        {{8, -4, 14, 3}, {8, 0, 9, 3}},    // overlaps without a corner inside
        {{3, 4, 6, 7}, {3, 4, 6, 7}},      // inside
        {{-5, -5, -1, -1}, {-1, -1, -1, -1}},
    };
    for (const Case& c : cases) {
        CTestTool tool;
        tool.SetSelRect(c.corners.left, c.corners.top, c.corners.right, c.corners.bottom);
        tool.ClipSelection(10, 10);
        EXPECT_EQ(SelRect(tool), c.expected) << c.corners.left << "," << c.corners.top;
    }
}

TEST(ToolGeometry, ClampPointConstrainSquareAndPointInRect)
{
    CTestTool tool;
    POINT p{15, -3};
    // While the layer size is unknown the point is left alone; clamping to a size that is not set
    // would give a meaningless cell.
    tool.ClampPoint(p);
    EXPECT_EQ(p, (POINT{15, -3})) << "no pattern size yet";
    tool.m_nLayerWidth = 10;
    tool.m_nLayerHeight = 6;
    tool.ClampPoint(p);
    // 15 goes to the last column, 10 - 1 = 9, and -3 to row 0.
    EXPECT_EQ(p, (POINT{9, 0}));

    struct Case
    {
        POINT end, expected;
    };
    // The shorter of the two distances wins and each axis keeps its direction: from (0, 0), the
    // end (3, -7) becomes (3, -3).
    const Case squares[] = {
        {{5, 2}, {2, 2}}, {{-5, 2}, {-2, 2}}, {{2, 5}, {2, 2}}, {{3, -7}, {3, -3}}, {{4, 4}, {4, 4}}};
    for (const Case& c : squares) {
        POINT end = c.end;
        CMoveTool::ConstrainSquare(POINT{0, 0}, end);
        EXPECT_EQ(end, c.expected) << c.end.x << "," << c.end.y;
    }

    // Both corners belong to the rectangle, so one with equal corners still holds a single cell.
    EXPECT_TRUE(CMoveTool::IsPointInRect(3, 4, 3, 4, 3, 4));
    EXPECT_FALSE(CMoveTool::IsPointInRect(4, 4, 3, 4, 3, 4));
}

TEST(ToolGeometry, RhombPoints)
{
    using P = std::array<POINT, 8>;
    // Points come in pairs for the top, right, bottom and left tips. Columns 0 to 4 have one
    // middle, 2, so the pair repeats the same point.
    EXPECT_EQ(CMoveTool::RhombPoints(0, 4, 0, 2), (P{{{2, 0}, {2, 0}, {4, 1}, {4, 1}, {2, 2}, {2, 2}, {0, 1}, {0, 1}}}));
    // Corners may be reversed. Columns 0 to 5 have two middle cells, 2 and 3, and rows 0 to 3 have
    // 1 and 2, so each tip is two cells wide. The pairs run clockwise, which is why the bottom one
    // goes from 3 to 2.
    EXPECT_EQ(CMoveTool::RhombPoints(5, 0, 3, 0), (P{{{2, 0}, {3, 0}, {5, 1}, {5, 2}, {3, 3}, {2, 3}, {0, 2}, {0, 1}}}));
    // Reaching left of the layer: the two tip points stay in order along the outline.
    EXPECT_EQ(CMoveTool::RhombPoints(-4, 1, 0, 2),
              (P{{{-2, 0}, {-1, 0}, {1, 1}, {1, 1}, {-1, 2}, {-2, 2}, {-4, 1}, {-4, 1}}}));
}

TEST(ToolLayers, RegionCellsResizeAndRegionBitmap)
{
    CCellLayer layer = FromPicture("RRRR\nRRRR\nRRRR\n");
    // The region covers (3, 1), (2, 2) and (3, 2); the empty corner of its picture, (2, 1), must
    // keep its R.
    CMoveTool::ClearRegionCells(layer, RegionFromPicture(".R\nRR\n", POINT{2, 1}));
    EXPECT_EQ(ToPicture(layer), "RRRR\nRRR.\nRR..\n");
    CMoveTool::ClearRegionCells(layer, RegionFromPicture("RR\n", POINT{3, 2})); // partly beyond the edge
    EXPECT_EQ(ToPicture(layer), "RRRR\nRRR.\nRR..\n");

    CCellLayer crop = FromPicture("RG\nBY\n");
    // Cropping works per axis: the third column is added as 0 while the second row is cut off.
    ASSERT_TRUE(CMoveTool::ResizeLayerCrop(crop, 3, 1));
    EXPECT_EQ(ToPicture(crop), "RG.\n");
    CCellLayer stretch = FromPicture("RG\nBY\n");
    ASSERT_TRUE(CMoveTool::ResizeLayerStretch(stretch, 4, 4));
    EXPECT_EQ(ToPicture(stretch), "RRGG\nRRGG\nBBYY\nBBYY\n");
    // A size of 0 is refused, and the layer keeps the size from the stretch before.
    EXPECT_FALSE(CMoveTool::ResizeLayerStretch(stretch, 0, 4));
    EXPECT_EQ(stretch.Width(), 4);

    const CCellLayer source = FromPicture("RGB\nYKW\n");
    // A region's RECT excludes its right and bottom edges, so {0, 0, 3, 2} covers the whole 3 x 2
    // layer.
    const CCellRegion rect = CCellRegion::FromRect(RECT{0, 0, 3, 2});
    const CFloatingBlock block = CMoveTool::CreateRegionBitmap(&rect, &source);
    EXPECT_EQ(ToPicture(block.m_cells), "RGB\nYKW\n");
    EXPECT_EQ(ToPicture(block.m_mask), "RRR\nRRR\n") << "the box's own size, right and bottom exclusive";
    // The block starts at the region's box, not at the layer's origin: its cell (0, 0) is the
    // layer's (1, 1), the K.
    const CCellRegion corner = CCellRegion::FromRect(RECT{1, 1, 3, 2});
    const CFloatingBlock part = CMoveTool::CreateRegionBitmap(&corner, &source);
    EXPECT_EQ(ToPicture(part.m_cells), "KW\n");
    EXPECT_EQ(ToPicture(part.m_mask), "RR\n");
    const CCellRegion empty;
    // An empty region, no region and no source all give an invalid block, so callers must check
    // IsValid before using the result.
    EXPECT_FALSE(CMoveTool::CreateRegionBitmap(&empty, &source).IsValid());
    EXPECT_FALSE(CMoveTool::CreateRegionBitmap(nullptr, &source).IsValid());
    EXPECT_FALSE(CMoveTool::CreateRegionBitmap(&rect, nullptr).IsValid());
}

TEST(ToolFrame, MarqueeRunsThroughTheCornerCellCentres)
{
    QImage image(40, 40, QImage::Format_RGB32);
    // On white, inverting the pixels gives pure black, the only other colour the loop accepts.
    image.fill(Qt::white);
    {
        // The painter ends with this block, so drawing is finished before the pixels are read.
        QPainter painter(&image);
        CMoveTool::DrawMarquee(4, RECT{-1, -1, -1, -1}, painter);
        // At 4 pixels a cell the centre is cell * 4 + 2: columns 1 and 3 give x = 6 and 14, rows 1
        // and 2 give y = 6 and 10.
        CMoveTool::DrawMarquee(4, RECT{1, 1, 3, 2}, painter);
    }
    // The outline runs from (6, 6) to (14, 10): every inverted pixel lies on it, and each side has
    // some (the dash pattern leaves gaps).
    int sides[4] = {};
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) == qRgb(255, 255, 255)) continue;
            EXPECT_EQ(image.pixel(x, y), qRgb(0, 0, 0));
            const bool inside = x >= 6 && x <= 14 && y >= 6 && y <= 10;
            const bool edge = x == 6 || x == 14 || y == 6 || y == 10;
            EXPECT_TRUE(inside && edge) << x << "," << y;
            // Adds 1 when the pixel is on that side; a corner pixel counts for two sides.
            sides[0] += y == 6;
            sides[1] += y == 10;
            sides[2] += x == 6;
            sides[3] += x == 14;
        }
    // Only the presence of pixels is asked for, since how many there are depends on the dash
    // pattern.
    for (int n : sides) EXPECT_GT(n, 0);
}

TEST(ToolIds, ClassesAndLabels)
{
    EXPECT_STREQ(tooltype::ClassName(tooltype::kSelMove), "CSelMove");
    // Two tool types may share one class, so the class name does not identify the type.
    EXPECT_STREQ(tooltype::ClassName(23), tooltype::ClassName(24));
    EXPECT_STREQ(tooltype::ClassName(35), "CFillPolygen");
    for (int type : {27, 32, 34, -1, 36}) EXPECT_FALSE(tooltype::HasToolObject(type)) << type;

    // With an empty string table, Label falls back to its built-in English text. Clearing first
    // keeps strings loaded earlier out of these checks.
    CurrentStringTable().Clear();
    EXPECT_EQ(tooltype::Label(6), QStringLiteral("Line"));
    EXPECT_EQ(tooltype::Label(31), QStringLiteral("Synchronise Pattern"));

    const QString folder = QDir(testsupport::BuildBinDir()).filePath(QStringLiteral("Language"));
    // The language tables are read from the build's output folder, so they have to be there before
    // this runs.
    ASSERT_TRUE(CurrentStringTable().LoadFile(CStringTable::TablePath(folder, "Hosmera", "CHS")));
    EXPECT_EQ(tooltype::Label(0), QStringLiteral("移动"));
    EXPECT_EQ(tooltype::Label(19), QStringLiteral("移动"));
    EXPECT_EQ(tooltype::Label(1), QStringLiteral("矩形选择"));
    EXPECT_EQ(tooltype::Label(24), QStringLiteral("互换颜色"));
    EXPECT_EQ(tooltype::Label(31), QStringLiteral("同步花样"));
    // Having a class does not imply having a label: type 35 is named above, but its label is empty
    // even with a table loaded.
    for (int type : {32, 33, 34, 35, -1, 36}) EXPECT_TRUE(tooltype::Label(type).isEmpty()) << type;
    // The table is shared, so the loaded strings are removed for the tests that follow.
    CurrentStringTable().Clear();
}

} // namespace
