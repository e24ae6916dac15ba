// The tools with little drawing of their own: the clipboard block (moved with the mouse or the
// keys, the cut), the resize tool (crop, extend, stretch, the control strip), the picture placing
// tool, the clear tool and the colour picker.
#include "common/ColorTable.h"
#include "tests/tools/CellPictures.h"
#include "tests/tools/ToolViewDouble.h"
#include "tools/SmallTools.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

using cellpictures::FromPicture;
using cellpictures::ToPicture;
using namespace tooltest;

namespace {

// Runs Apply on a copy and returns the result as text. The caller's layer stays as it was, so one
// layer can serve several cases, and a resize shows up as a picture of another size.
std::string Applied(CMoveTool& tool, const CCellLayer& layer)
{
    CCellLayer out = layer;
    tool.Apply(out);
    return ToPicture(out);
}

// --- clipboard block

class ClipboardBlock : public ::testing::Test
{
protected:
    ClipboardBlock()
    {
        tool.m_nToolType = 30;
        // The 2 x 2 block at (1, 1) occupies (1, 1)-(2, 2), corners included. Its lower right cell
        // is 0, the one cell that tells opaque placing from transparent placing.
        tool.SetUpPaste(CFloatingBlock(FromPicture("RG\nB.")), POINT{1, 1});
    }
    int Key(UINT key)
    {
        const ToolKeyMessage msg = KeyDown(key);
        return tool.WantsKey(msg) ? tool.OnKey(msg, &view) : 0;
    }
    RECT Rect() const
    {
        // GetSelRect fills the caller's RECT and returns a pointer, so the value is copied out
        // before the local goes. Both corners belong to the selection, and without one all four
        // values are -1.
        RECT r;
        return *tool.GetSelRect(&r);
    }

    // The K at (5, 4) lies where the block's empty cell ends up once the block stands at (4, 3).
    // An opaque block overwrites it with 0, a transparent one leaves it.
    const CCellLayer layer = FromPicture("........\n"
                                         "........\n"
                                         "........\n"
                                         "........\n"
                                         ".....K..\n"
                                         "........");
    // Same size as the layer above, so view cells and layer cells agree.
    CToolViewDouble view{8, 6};
    CClipboardMove tool;
};

// Each case takes the block from (1, 1) to (4, 3) by a different route, so the ready flag, the
// rectangle and the placed cells can be checked once, after the move.
TEST_F(ClipboardBlock, ThePastedBlockMovesByMouseOrKeysAndIsPlacedThere)
{
    struct Case
    {
        const char* name;
        // A plain function pointer is enough because the lambdas capture nothing. They return
        // void, which ASSERT_TRUE needs; a failed one leaves only the lambda, and the checks after
        // the move still run.
        void (*move)(CClipboardMove&, CToolViewDouble&);
        int transparent;
        const char* placed;
    };
    const Case cases[] = {
        {"press inside, drag by (3, 2), release, click outside",
         [](CClipboardMove& t, CToolViewDouble& v) {
             // The press is on the block's top-left cell, so the block's origin follows the mouse
             // exactly: (4, 3) at the release.
             t.OnLButtonDown(&v, MK_LBUTTON, 1, 1);
             EXPECT_EQ(t.m_bReady, 0) << "inside: picked up";
             t.RouteMouseMove(&v, MK_LBUTTON, 3, 2);
             t.RouteMouseMove(&v, MK_LBUTTON, 4, 3);
             t.OnLButtonUp(&v, 0, 4, 3); // the drop
             EXPECT_FALSE(v.HasMouseCapture());
             // Moves without the button leave the block where it was dropped.
             t.RouteMouseMove(&v, 0, 7, 5);
             EXPECT_EQ(t.m_bReady, 0);
             // (7, 5) is outside (4, 3)-(5, 4). Such a press commits the block and starts no drag,
             // hence no capture.
             t.OnLButtonDown(&v, MK_LBUTTON, 7, 5); // outside: placed where it was dropped
             EXPECT_FALSE(v.HasMouseCapture());
         },
         0, "........\n"
            "........\n"
            "........\n"
            "....RG..\n"
            "....B...\n"
            "........\n"},
        {"released where the drag ended, though the last move was reported elsewhere",
         [](CClipboardMove& t, CToolViewDouble& v) {
             // Grabbed by the G, one cell right of the origin. The release at (5, 3) therefore
             // puts the origin at (5 - 1, 3 - 0) = (4, 3); the last reported move alone would have
             // left it at (3, 2).
             t.OnLButtonDown(&v, MK_LBUTTON, 2, 1);
             t.RouteMouseMove(&v, MK_LBUTTON, 4, 2);
             t.OnLButtonUp(&v, 0, 5, 3);
             // If this release still moved the block, its origin would end at (6, 5).
             t.OnLButtonUp(&v, 0, 7, 5); // a second release changes nothing
             t.OnLButtonDown(&v, MK_LBUTTON, 0, 5);
         },
         0, "........\n"
            "........\n"
            "........\n"
            "....RG..\n"
            "....B...\n"
            "........\n"},
        {"three right, two down, Enter",
         [](CClipboardMove& t, CToolViewDouble& v) {
             // Each arrow key shifts the block by one cell, so the mixed order still adds up to (1
             // + 3, 1 + 2) = (4, 3).
             for (UINT key : {VK_RIGHT, VK_RIGHT, VK_DOWN, VK_RIGHT, VK_DOWN}) {
                 const ToolKeyMessage msg = KeyDown(key);
                 ASSERT_TRUE(t.WantsKey(msg));
                 EXPECT_EQ(t.OnKey(msg, &v), 1);
             }
             // Arrow keys only move the block; it is Enter that makes the tool ready to apply.
             EXPECT_EQ(t.m_bReady, 0);
             EXPECT_EQ(t.OnKey(KeyDown(VK_RETURN), &v), 1);
         },
         0, "........\n"
            "........\n"
            "........\n"
            "....RG..\n"
            "....B...\n"
            "........\n"},
        {"moved again after a drop, bitmap transparent",
         [](CClipboardMove& t, CToolViewDouble& v) {
             // The grab is at the block's lower right cell, offset (1, 1), so the drop at (3, 3)
             // puts the origin at (2, 2).
             t.OnLButtonDown(&v, MK_LBUTTON, 2, 2);
             t.RouteMouseMove(&v, MK_LBUTTON, 3, 3);
             t.OnLButtonUp(&v, 0, 3, 3);
             // The next grab keeps the offset of the first.
             t.OnLButtonDown(&v, MK_LBUTTON, 3, 3);
             // With the offset still (1, 1), the mouse at (5, 4) means the origin is at (4, 3).
             t.RouteMouseMove(&v, MK_LBUTTON, 5, 4);
             t.OnLButtonUp(&v, 0, 5, 4);
             t.OnLButtonDown(&v, MK_LBUTTON, 0, 0);
         },
         1, "........\n"
            "........\n"
            "........\n"
            "....RG..\n"
            "....BK..\n"
            "........\n"},
        {"a click inside without a drag, then Enter",
         [](CClipboardMove& t, CToolViewDouble& v) {
             // Press and release on the same cell give a shift of zero, so the keys below start
             // from (1, 1) again.
             t.OnLButtonDown(&v, MK_LBUTTON, 1, 1);
             t.OnLButtonUp(&v, 0, 1, 1);
             t.RouteMouseMove(&v, 0, 6, 5); // the block does not follow
             for (UINT key : {VK_RIGHT, VK_RIGHT, VK_RIGHT, VK_DOWN, VK_DOWN})
                 EXPECT_EQ(t.OnKey(KeyDown(key), &v), 1);
             EXPECT_EQ(t.OnKey(KeyDown(VK_RETURN), &v), 1);
         },
         0, "........\n"
            "........\n"
            "........\n"
            "....RG..\n"
            "....B...\n"
            "........\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The fixture's tool is shared by all cases. The block, the drag points and the ready flag
        // are put back here, so that no case starts from where the one before it ended.
        tool.SetUpPaste(CFloatingBlock(FromPicture("RG\nB.")), POINT{1, 1});
        tool.m_ptStart = tool.m_ptCur = POINT{-1, -1};
        tool.m_bReady = 0;
        tool.m_settings.m_bBitmapTransparent = c.transparent;
        c.move(tool, view);
        EXPECT_EQ(tool.m_bReady, 1);
        // Corners are inclusive: a 2 x 2 block at (4, 3) ends at (5, 4).
        EXPECT_EQ(Rect(), (RECT{4, 3, 5, 4}));
        EXPECT_EQ(Applied(tool, layer), c.placed);
    }
}

// A right click gives up the block even when it is inside it. Keys are wanted only for a key press
// the tool knows, and only while there is a selection, so Enter is refused after the drop.
TEST_F(ClipboardBlock, TheRightButtonDropsTheBlockAndTheKeysNeedASelection)
{
    EXPECT_TRUE(tool.WantsKey(KeyDown(VK_ESCAPE)));
    EXPECT_FALSE(tool.WantsKey(KeyDown('A')));
    EXPECT_FALSE(tool.WantsKey(ToolKeyMessage{WM_KEYUP, VK_RIGHT, 0}));
    tool.OnRButtonDown(&view, MK_RBUTTON, 1, 1);
    // The paste state does not tell whether there is still a block; HasFloatingBitmap and the
    // selection do.
    EXPECT_EQ(tool.m_nPasteState, CClipboardMove::kPasted) << "the state stays";
    EXPECT_FALSE(tool.HasFloatingBitmap());
    EXPECT_EQ(Rect(), (RECT{-1, -1, -1, -1}));
    EXPECT_FALSE(tool.WantsKey(KeyDown(VK_RETURN)));
    EXPECT_EQ(Applied(tool, layer), ToPicture(layer));

    // A new tool holds nothing and draws nothing.
    CClipboardMove empty;
    EXPECT_EQ(empty.m_nPasteState, CClipboardMove::kEmpty);
    // With no block there is nothing to be outside of, so this press does not make the tool ready
    // as a press beside a block would.
    empty.OnLButtonDown(&view, MK_LBUTTON, 1, 1);
    EXPECT_EQ(empty.m_bReady, 0);
    EXPECT_FALSE(view.HasMouseCapture());
    EXPECT_EQ(Applied(empty, layer), ToPicture(layer));
}

TEST_F(ClipboardBlock, TheCutClearsExactlyTheRegionInTheLayerGiven)
{
    const CCellLayer source = FromPicture("RRRR\n"
                                          "RRRR\n"
                                          "RRRR");
    // An L-shaped region (the cut-out of a lasso) reaching beyond the layer.
    const CCellRegion region = CCellRegion::FromMask(FromPicture("R.\nRR\nRR"), POINT{2, 1});
    CClipboardMove cut;
    // The region covers (2, 1), (2, 2), (3, 2), (2, 3) and (3, 3). The layers have rows 0 to 2, so
    // the last two cells must be skipped.
    cut.SetUpCut(&source, region);
    // A cut needs no click or key: it is ready as soon as it is set up.
    EXPECT_EQ(cut.m_bReady, 1);
    EXPECT_TRUE(cut.IsDialogDriven());
    // Filled differently from the cut's source, so the result shows that cells outside the region
    // come from the layer passed to Apply and not from the source.
    const CCellLayer other = FromPicture("GGGG\n"
                                         "GBGG\n"
                                         "GGGG");
    EXPECT_EQ(Applied(cut, other), "GGGG\n"
                                   "GB.G\n"
                                   "GG..\n");
    EXPECT_EQ(ToPicture(source), "RRRR\nRRRR\nRRRR\n") << "the cut's own layer is read only";
    EXPECT_FALSE(CClipboardMove().IsDialogDriven());
}

// --- resize

TEST(Resize, CropExtendAndStretchKeepTheTopLeftAndOnlySourceIndices)
{
    // The stretch results follow source = cell * old size / new size, rounded down. From 4 columns
    // to 2, columns 0 and 1 read 0 and 2, giving "RB"; from 2 rows to 3, rows 0, 1 and 2 read 0, 0
    // and 1.
    struct Case
    {
        const char* name;
        const char* layer;
        // The kind goes into m_nViewKind. Kind 13 is the control strip, where the width asked for
        // is ignored and only the height changes: 9 x 3 asked of a 3 x 2 strip gives 3 x 3.
        int mode, width, height, kind;
        const char* resized;
    };
    const Case cases[] = {
        {"crop", "RGB\nYKW\n789", CResize::kCrop, 2, 2, 0, "RG\nYK\n"},
        {"extend: new cells 0", "RG\nYK", CResize::kCrop, 3, 3, 0, "RG.\nYK.\n...\n"},
        {"crop and extend", "RGB\nYKW", CResize::kCrop, 2, 3, 5, "RG\nYK\n..\n"},
        {"stretch narrower: nearest cells", "RGBY", CResize::kStretch, 2, 1, 0, "RB\n"},
        {"stretch wider and higher", "RG\nBY", CResize::kStretch, 4, 3, 0, "RRGG\nRRGG\nBBYY\n"},
        {"stretch both ways", "RGBY\nKW78", CResize::kStretch, 3, 1, 0, "RGB\n"},
        {"control strip keeps its width (crop)", "RGB\nYKW", CResize::kCrop, 9, 3, 13, "RGB\nYKW\n...\n"},
        {"control strip keeps its width (stretch)", "RGB\nYKW", CResize::kStretch, 9, 4, 13, "RGB\nRGB\nYKW\nYKW\n"},
        {"other mode: nothing", "RG\nBY", 2, 3, 3, 0, "RG\nBY\n"},
        {"size 0: nothing", "RG\nBY", CResize::kCrop, 0, 3, 0, "RG\nBY\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CResize tool;
        tool.m_nToolType = 26;
        tool.m_nResizeMode = c.mode;
        tool.m_nNewWidth = c.width;
        tool.m_nNewHeight = c.height;
        tool.m_bReady = 1;
        tool.m_nViewKind = c.kind;
        const CCellLayer source = FromPicture(c.layer);
        EXPECT_EQ(Applied(tool, source), c.resized);
        // The undo history applies a clone of the same resize to the same cells.
        std::unique_ptr<CMoveTool> clone = tool.Clone();
        // Set again so that the strip cases do not depend on whether Clone carries the view kind.
        clone->m_nViewKind = c.kind;
        EXPECT_EQ(Applied(*clone, source), c.resized);
        EXPECT_EQ(clone->m_bReady, 1);
    }

    // A stretch never makes an index that is not in the source (shrinking picks cells, it does
    // not mix them).
    CCellLayer source(37, 23);
    std::set<int> used;
    for (int y = 0; y < source.Height(); ++y)
        for (int x = 0; x < source.Width(); ++x) {
            // Powers of two make mixing visible. Cells (1, 0) and (2, 0) hold 128 and 64; their
            // average, 96, is no index of the source.
            const BYTE v = BYTE(1 << ((x * 7 + y * 3) % 8));
            source.Set(x, y, v);
            used.insert(v);
        }
    CResize shrink;
    shrink.m_nResizeMode = CResize::kStretch;
    shrink.m_nNewWidth = 11;
    shrink.m_nNewHeight = 5;
    // Kind 0 takes the new width as asked, as in the table above; the strip's kind would keep 37
    // columns.
    shrink.m_nViewKind = 0;
    CCellLayer out = source;
    shrink.Apply(out);
    // Without this the loop below would also pass on a layer that was never shrunk.
    ASSERT_EQ(out.Width(), 11);
    for (int y = 0; y < out.Height(); ++y)
        for (int x = 0; x < out.Width(); ++x)
            EXPECT_TRUE(used.count(out.Get(x, y))) << x << "," << y;
}

// --- picture

TEST(LoadImg, ThePictureIsPlacedWithItsBottomLeftAtTheClickedCell)
{
    const CCellLayer layer(6, 5);
    CToolViewDouble view{6, 5};
    CLoadImg tool;
    // Without a picture a click places nothing.
    tool.OnLButtonDown(&view, MK_LBUTTON, 2, 3);
    EXPECT_EQ(tool.m_bReady, 1);
    // Being ready does not imply a picture: Apply has to cope with a ready tool that has none.
    EXPECT_EQ(Applied(tool, layer), ToPicture(layer));

    CLoadImg place;
    place.SetPicture(FromPicture("RGB\nY.K"));
    EXPECT_EQ(place.m_nPictureWidth, 3);
    EXPECT_EQ(place.m_nPictureHeight, 2);
    // Shown under the mouse, on the visible cells from (1, 1).
    place.m_ptScroll = POINT{1, 1};
    // The mouse cell (2, 2) is the picture's bottom left, so with a height of 2 its top left is
    // (2, 1). Minus the scroll of (1, 1) that is (1, 0) in the overlay.
    place.RouteMouseMove(&view, 0, 2, 2);
    CCellLayer overlay(5, 4);
    place.DrawPreview(overlay);
    EXPECT_EQ(ToPicture(overlay), ".RGB.\n"
                                  ".Y.K.\n"
                                  ".....\n"
                                  ".....\n");
    // The picture covers (4, 2)-(6, 3), but the last column is 5, so B and K fall away. The scroll
    // of (1, 1) shifts only the preview, not the placed cells.
    place.OnLButtonDown(&view, MK_LBUTTON, 4, 3);
    EXPECT_EQ(place.m_bReady, 1) << "the first click places";
    EXPECT_TRUE(view.HasMouseCapture());
    const std::string placed = "......\n"
                               "......\n"
                               "....RG\n"
                               "....Y.\n"
                               "......\n";
    EXPECT_EQ(Applied(place, layer), placed) << "cut at the right edge";
    place.OnLButtonDown(&view, MK_LBUTTON, 1, 1);
    EXPECT_EQ(place.m_bReady, 0) << "only the first click places";
    // The clone carries the ready flag as it stands after the second click.
    EXPECT_EQ(place.Clone()->m_bReady, 0);
}

// --- clear and colour picker

TEST(ClearAndPick, ClearWhitensTheSelectionAndThePickerLeavesTheMouseAlone)
{
    CClear clear;
    // Sorted, this is (1, 1)-(3, 2) with both corners included: three columns by two rows are
    // cleared.
    clear.SetSelRect(3, 2, 1, 1); // given reversed
    EXPECT_EQ(Applied(clear, FromPicture("RRRR\nRRRR\nRRRR")), "RRRR\n"
                                                               "R...\n"
                                                               "R...\n");
    EXPECT_EQ(Applied(*CClear().Clone(), FromPicture("RR\nRR")), "RR\nRR\n") << "no selection: nothing";

    CToolViewDouble view{4, 3};
    CPickMove pick;
    // For the picker neither press nor move may capture the mouse or make it ready, and Apply
    // leaves the layer as it is.
    pick.OnLButtonDown(&view, MK_LBUTTON, 1, 1);
    pick.RouteMouseMove(&view, MK_LBUTTON, 2, 1);
    EXPECT_FALSE(view.HasMouseCapture());
    EXPECT_EQ(pick.m_bReady, 0);
    EXPECT_EQ(Applied(pick, FromPicture("RR\nRR")), "RR\nRR\n");
}

} // namespace
