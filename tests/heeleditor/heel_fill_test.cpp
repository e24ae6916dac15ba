// The heel editor's fill tool: the three fill rules, the area of the selection, the dashes and
// the press that finishes the gesture.
#include "heeleditor/FillFlood.h"
#include "heeleditor/HeelColours.h"
#include "heeleditor/HeelToolFactory.h"
#include "heeleditor/KelvaryDoc.h"
#include "tests/tools/CellPictures.h"

#include <gtest/gtest.h>

#include <optional>

using namespace kelvary;
using cellpictures::FromPicture;
using cellpictures::ToPicture;

namespace {

// Black, entry 16, has no letter in the pictures: it shows as '?'.
struct Case
{
    const char* name;
    const char* before;
    POINT click;
    const char* after;
    // The m_bFinished expected after the press. With 0 the tool took the press but refused the
    // fill, so Click does not commit it.
    int finished = 1;
    std::optional<RECT> selection{};        // corners A and B (left, top) - (right, bottom), inclusive
    BYTE fillByColour = 1, connected = 1, onIndex0 = 1;
    std::int16_t lineType = 0, lineGap = 0;
    BYTE seeThrough = 0;
    // Passing this as the last value of a case is the way to test another foreground, as the black
    // dash does.
    COLORREF fore = HeelColor(2); // G
};

// Presses the tool as the view does (target = the picture, committed at once when finished).
void Click(CFillFlood& tool, CCellLayer& picture, const Case& c)
{
    // The size goes in before the press, because the tool checks the pressed cell against it and
    // ignores one outside.
    tool.m_nWidth = picture.Width();
    tool.m_nHeight = picture.Height();
    tool.m_pTarget = &picture;
    tool.m_crFore = c.fore;
    tool.m_settings.fillByColour = c.fillByColour;
    tool.m_settings.connectedFill = c.connected;
    tool.m_settings.fillOnIndex0 = c.onIndex0;
    tool.m_settings.lineType = c.lineType;
    tool.m_settings.lineGap = c.lineGap;
    tool.m_settings.gapsSeeThrough = c.seeThrough;
    // Without a selection the source keeps the tool's own default. The corners are handed over as
    // given, not sorted, so a case with A at (2, 2) and B at (1, 1) checks that the tool takes
    // them in either order.
    if (c.selection) {
        tool.m_nSelectionSource = kToolSelMove;
        tool.m_ptSelA = POINT{c.selection->left, c.selection->top};
        tool.m_ptSelB = POINT{c.selection->right, c.selection->bottom};
    }
    tool.OnLButtonDown(nullptr, 0, c.click.x, c.click.y);
    // Apply runs only for a finished tool, so a refused press must leave the picture as it was.
    if (tool.m_bFinished) tool.Apply(picture);
}

} // namespace

TEST(HeelFill, FactoryMakesTheFillTool)
{
    auto tool = CreateHeelTool(kToolFillFlood);
    ASSERT_TRUE(dynamic_cast<CFillFlood*>(tool.get()));
    EXPECT_EQ(tool->m_nType, kToolFillFlood);
}

TEST(HeelFill, Rules)
{
    // Cases list their values in the order of the members of Case, and those left out at the end
    // take the defaults. For dashes, lineType is the dash length and lineGap the gap: with 1 + 1
    // and a selection of columns 1 to 4, columns 1 and 3 turn G, columns 2 and 4 turn black, and
    // columns 0 and 5 stay R.
    const Case cases[] = {
        {"defaults fill the inside of a closed shape, the border stays", "KKKKK.\nK...K.\nK.KKK.\nKKK...\n", {1, 1},
         "KKKKK.\nKGGGK.\nKGKKK.\nKKK...\n"},
        {"the connected fill does not pass diagonally", "R.R\n.R.\nR.R\n", {1, 1}, "R.R\n.G.\nR.R\n"},
        {"a cell of the foreground colour: nothing changes, still finished", "GG.\n...\n", {0, 0}, "GG.\n...\n"},
        {"index 0 not allowed: a blank cell is not filled and not finished", "R..\n...\n", {1, 0}, "R..\n...\n", 0,
         {}, 1, 1, 0},
        {"index 0 not allowed: other colours still fill", "R..\n...\n", {0, 0}, "G..\n...\n", 1, {}, 1, 1, 0},
        {"fill by colour off, no selection: the whole canvas", "R.B\n.Y.\n", {1, 0}, "GGG\nGGG\n", 1, {}, 0},
        {"fill by colour off, click in the selection: the selection", "R...\n.RR.\n....\n", {2, 1},
         "R...\n.GG.\n.GG.\n", 1, RECT{1, 1, 2, 2}, 0},
        {"fill by colour off, click outside: all but the selection", "R...\n.RR.\n....\n", {0, 0},
         "GGGG\nGRRG\nG..G\n", 1, RECT{2, 2, 1, 1}, 0},
        {"not connected: every cell of the clicked colour", "R.R.\n.R..\n...R\n", {0, 0}, "G.G.\n.G..\n...G\n", 1,
         {}, 1, 0},
        {"not connected in the selection: its cells of the colour only", "RRRR\nRRRR\n", {1, 0}, "RGGR\nRRRR\n", 1,
         RECT{1, 0, 2, 0}, 1, 0},
        {"not connected, clicked outside: the selection keeps its cells", "RRRR\nR.RR\n", {0, 0}, "GRRG\nG.GG\n", 1,
         RECT{1, 0, 2, 0}, 1, 0},
        {"dashes 2 + 1 on the replacing rule: columns 2, 5, 8 black", "RRRRRRRRR\nR.R.R.R.R\n", {0, 0},
         "GG?GG?GG?\nG.?.G.G.?\n", 1, {}, 1, 0, 1, 2, 1},
        {"dashes count from the area's left column", "RRRRRR\n", {2, 0}, "RG?G?R\n", 1, RECT{1, 0, 4, 0}, 1, 0, 1, 1,
         1},
        {"dashes over a whole area", "RB..\n", {3, 0}, "G?G?\n", 1, {}, 0, 1, 1, 1, 1},
        {"see-through gaps keep the cells under them", "RBYRBY\n", {0, 0}, "GBYGBY\n", 1, {}, 0, 1, 1, 1, 2, 1},
        {"a black dash with see-through gaps still draws", "RRRR\n", {0, 0}, "?R?R\n", 1, {}, 0, 1, 1, 1, 1, 1,
         RGB(0, 0, 0)},
        {"a dash length without gap is solid", "RRR\n", {0, 0}, "GGG\n", 1, {}, 0, 1, 1, 3, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CCellLayer before = FromPicture(c.before);
        CCellLayer picture = before;
        // A new tool for each case, so no selection or press count carries over from the one
        // before.
        CFillFlood tool;
        Click(tool, picture, c);
        EXPECT_EQ(tool.m_bFinished, c.finished);
        // The press counts even when the fill was refused, as long as it fell inside the picture.
        EXPECT_EQ(tool.m_nPressCount, 1);
        EXPECT_EQ(ToPicture(picture), c.after);
        // A replay on the picture before gives the same picture.
        CCellLayer again = before;
        // Apply is called here even for an unfinished tool, which must then change nothing.
        tool.Apply(again);
        EXPECT_EQ(ToPicture(again), c.after);
    }
}

TEST(HeelFill, PressOutsideIsIgnoredAndNothingElseActs)
{
    CCellLayer picture = FromPicture("R.\n..\n");
    CFillFlood tool;
    // Only columns and rows 0 and 1 exist, so the presses below fall one cell past the right edge
    // and one above the top.
    tool.m_nWidth = tool.m_nHeight = 2;
    tool.m_pTarget = &picture;
    tool.OnLButtonDown(nullptr, 0, 2, 0);
    tool.OnLButtonDown(nullptr, 0, 0, -1);
    EXPECT_EQ(tool.m_nPressCount, 0);
    EXPECT_EQ(tool.m_bFinished, 0);
    tool.OnMouseMove(nullptr, 0, 0, 0);
    tool.OnLButtonUp(nullptr, 0, 0, 0);
    EXPECT_EQ(tool.m_bFinished, 0);
    tool.Clone()->Apply(picture); // an idle clone has no cell to fill
    EXPECT_EQ(ToPicture(picture), "R.\n..\n");
}

TEST(HeelFill, EveryClickIsOneUndoEntry)
{
    CHeelCanvas canvas;
    canvas.m_working = FromPicture("KKK\nK.K\nKKK\n");
    // Both layers start out equal, so taking back all the entries has to end at this picture.
    canvas.m_base = canvas.m_working;
    CKelvaryDoc doc;
    doc.SetView(&canvas);
    for (COLORREF fore : {HeelColor(2), HeelColor(2), HeelColor(3)}) {
        auto tool = std::make_unique<CFillFlood>();
        // Only the click and the settings matter here. The empty pictures are not read by Click.
        Case c{"", "", {1, 1}, ""};
        c.fore = fore;
        // Click commits the finished tool to the layer it is given. The copy takes that, so the
        // working layer changes only through the replay below.
        CCellLayer scratch = canvas.m_working;
        Click(*tool, scratch, c);
        ASSERT_TRUE(tool->m_bFinished);
        canvas.ReplayOnWorking(*tool);
        doc.PushUndoEntry(QString(), UndoEntry{0, std::move(tool)});
    }
    EXPECT_EQ(doc.EntryCount(), 3); // the second click changed nothing but is an entry
    EXPECT_EQ(ToPicture(canvas.m_working), "KKK\nKBK\nKKK\n");
    // This takes back the fill with HeelColor(3), and the G of the two earlier clicks shows again.
    doc.Undo(1);
    EXPECT_EQ(ToPicture(canvas.m_working), "KKK\nKGK\nKKK\n");
    // Two entries must go to reach the blank cell, as the second click left an entry of its own.
    doc.Undo(2);
    EXPECT_EQ(ToPicture(canvas.m_working), "KKK\nK.K\nKKK\n");
    doc.Redo(3);
    EXPECT_EQ(ToPicture(canvas.m_working), "KKK\nKBK\nKKK\n");
}
