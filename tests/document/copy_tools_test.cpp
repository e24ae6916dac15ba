// The copy tools and the mirror in a document: made by the tool factory, driven through the views'
// routing, one undo entry per stamp or series, the tool kept with its block after each commit,
// and every action replayed (undo, redo, the fold) to the same cells.
#include "tests/document/ToolDocFixture.h"
#include "tools/CopyTools.h"

namespace {

using edittest::ToolDocFixture;

// Starting picture of both copy tests, 12 columns by 8 rows with the dots as background. Dragging
// from (1,1) to (3,2) picks up a block three cells wide and two high: RGB above YKW.
constexpr const char* kBlock = "............\n"
                               ".RGB........\n"
                               ".YKW........\n"
                               "............\n"
                               "............\n"
                               "............\n"
                               "............\n"
                               "............\n";

TEST_F(ToolDocFixture, MultipleCopyCommitsOneEntryPerClick)
{
    SetLayer(kBlock);
    Choose(tooltype::kMultipleCopy);
    Drag({POINT{1, 1}, POINT{3, 2}});
    EXPECT_EQ(UndoCount(), 0) << "selecting commits nothing";

    // The block's top left cell lands on the pressed cell, so a press at (6,4) fills columns 6 to
    // 8 of rows 4 and 5.
    Move(6, 4, 0, 0);
    Down(6, 4);
    EXPECT_EQ(UndoCount(), 1) << "stamped at the press";
    Up(6, 4);
    EXPECT_EQ(UndoCount(), 1) << "the release commits nothing more";
    const CMultipleCopy* tool = ToolAs<CMultipleCopy>();
    ASSERT_TRUE(tool) << "the tool stays";
    EXPECT_TRUE(tool->HasFloatingBitmap()) << "with its block";

    // Taken after the first stamp, because the replay check at the end compares against the state
    // just before the second entry, not against kBlock.
    const std::string before = Picture();
    Move(8, 0, 0, 0);
    Down(8, 0);
    Up(8, 0);
    EXPECT_EQ(UndoCount(), 2);
    // The second stamp covers columns 8 to 10 of rows 0 and 1, so row 1 shows the source block and
    // the stamp's lower half side by side. The first stamp must still be there.
    EXPECT_EQ(Picture(), "........RGB.\n"
                         ".RGB....YKW.\n"
                         ".YKW........\n"
                         "............\n"
                         "......RGB...\n"
                         "......YKW...\n"
                         "............\n"
                         "............\n");
    ExpectReplaysSame(before, POINT{0, 7});
}

TEST_F(ToolDocFixture, SelectCopyLaysASeriesAtTheRelease)
{
    SetLayer(kBlock);
    Choose(tooltype::kSelectCopy);
    Drag({POINT{1, 1}, POINT{3, 2}});
    Down(1, 5);
    EXPECT_EQ(UndoCount(), 0) << "nothing at the press";
    Move(5, 5);
    Move(8, 5);
    Up(8, 5);
    EXPECT_EQ(UndoCount(), 1);
    // The series repeats at the block's width of three from the pressed column: copies start at
    // columns 1, 4 and 7. The last one covers the release column 8; a fourth would start at 10,
    // beyond it.
    EXPECT_EQ(Picture(), "............\n"
                         ".RGB........\n"
                         ".YKW........\n"
                         "............\n"
                         "............\n"
                         ".RGBRGBRGB..\n"
                         ".YKWYKWYKW..\n"
                         "............\n");
    const CSelectCopy* tool = ToolAs<CSelectCopy>();
    ASSERT_TRUE(tool) << "the tool stays";
    EXPECT_TRUE(tool->HasFloatingBitmap());
    EXPECT_EQ(tool->m_bSeries, 0) << "its copy hangs at the mouse again";
    ExpectReplaysSame(kBlock, POINT{11, 0});
}

TEST_F(ToolDocFixture, TheMirrorDrawsIntoItsOwnView)
{
    constexpr const char* before = "RGB.........\n"
                                   "YK..........\n"
                                   "W...........\n"
                                   "............\n"
                                   "............\n"
                                   "............\n"
                                   "...........R\n"
                                   "............\n";
    SetLayer(before, 2);
    shell.activeViewDocument = doc.get();
    GetToolSettings()->m_nMirrorMode = 1;
    Choose(tooltype::kMirrorV, 2); // no selection: the whole layer of the active view
    // The draw target has to differ from the pressed view 2, otherwise the picture checks below
    // could not tell which of the two layers the mirror writes to.
    ASSERT_EQ(doc->GetFirstDrawTarget(), 0);
    Down(4, 3, 2);
    Up(4, 3, 2);
    EXPECT_EQ(UndoCount(), 1);
    // Column x is reflected to 11 - x, so R, G and B from columns 0 to 2 arrive at 11, 10 and 9.
    // Background is reflected too: the empty cell (0,6) wipes the R at (11,6).
    EXPECT_EQ(Picture(2), "RGB......BGR\n"
                          "YK........KY\n"
                          "W..........W\n"
                          "............\n"
                          "............\n"
                          "............\n"
                          "............\n"
                          "............\n");
    EXPECT_EQ(Picture(0), cellpictures::ToPicture(CCellLayer(12, 8)))
        << "the draw target is left alone";
    EXPECT_TRUE(ToolAs<CMirrorV>()) << "the mirror stays";
    ExpectReplaysSame(before, POINT{0, 7}, 2);
}

} // namespace
