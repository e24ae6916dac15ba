// The line, the curve and the rubber pattern drawn through the views' routing: what each commits
// and that undo, redo and the fold give the same cells.
#include "tests/document/ToolDocFixture.h"

namespace {

using edittest::ToolDocFixture;

// The line's kind, width and tool are set before the press. Only the end points of the drag decide
// the result: the point at 4,5 on the way leaves no cell of its own.
TEST_F(ToolDocFixture, ALineIsDrawnFromThePressToTheRelease)
{
    GetToolSettings()->m_nLineKind = 1; // horizontal
    GetToolSettings()->m_nLineWidth = 2;
    Choose(tooltype::kLine);
    // A horizontal line stays on the row of the press, so the release row 6 is dropped. Columns 1
    // to 8 are filled on row 2, and width 2 adds row 3 below it.
    Drag({POINT{1, 2}, POINT{4, 5}, POINT{8, 6}});
    EXPECT_EQ(Picture(), "............\n"
                         "............\n"
                         ".RRRRRRRR...\n"
                         ".RRRRRRRR...\n"
                         "............\n"
                         "............\n"
                         "............\n"
                         "............\n");
    // The whole drag is one undo step, however many moves it had.
    EXPECT_EQ(UndoCount(), 1);
    ExpectReplaysSame(kBlank, POINT{11, 7});
}

TEST_F(ToolDocFixture, TheRightButtonFinishesALineAtTheLastMovedCell)
{
    Choose(tooltype::kLine);
    Down(1, 1);
    Move(6, 1);
    RightDown(9, 6); // the line tool ignores the right press: no menu, no end
    EXPECT_EQ(UndoCount(), 0);
    // The right release commits the line up to the last move, 6,1, and not up to its own cell 9,6.
    // That gives columns 1 to 6 of row 1.
    viewinput::OnRButtonUp(View(), 0, At(9, 6));
    EXPECT_EQ(UndoCount(), 1);
    EXPECT_EQ(Picture(), "............\n"
                         ".RRRRRR.....\n"
                         "............\n"
                         "............\n"
                         "............\n"
                         "............\n"
                         "............\n"
                         "............\n");
    Up(9, 6); // the left release afterwards draws nothing more
    EXPECT_EQ(UndoCount(), 1);
    ExpectReplaysSame(kBlank, POINT{11, 7});
}

TEST_F(ToolDocFixture, ACurveIsFinishedByADoubleClick)
{
    GetToolSettings()->m_bPolygon = 1;
    Choose(tooltype::kCurveLine);
    // Two full clicks set the corners 0,0 and 3,3. The move after them only hovers, so nothing is
    // committed yet.
    for (const POINT p : {POINT{0, 0}, POINT{3, 3}}) {
        Down(p.x, p.y);
        Move(p.x, p.y, 0, 0);
        Up(p.x, p.y);
    }
    Move(6, 0, 0, 0);
    EXPECT_EQ(UndoCount(), 0);
    // A double click arrives as press, release, double click, release. All of it falls on 6,0 and
    // must end the curve as a single undo step, with straight segments 0,0 to 3,3 and 3,3 to 6,0.
    Down(6, 0);
    Up(6, 0);
    DblClk(6, 0);
    Up(6, 0);
    EXPECT_EQ(UndoCount(), 1);
    EXPECT_EQ(Picture(), "R.....R.....\n"
                         ".R...R......\n"
                         "..R.R.......\n"
                         "...R........\n"
                         "............\n"
                         "............\n"
                         "............\n"
                         "............\n");
    ExpectReplaysSame(kBlank, POINT{11, 7});
}

TEST_F(ToolDocFixture, ARubberAreaKeepsThePatternOfItsPress)
{
    ToolSettingsEx& settings = *GetToolSettings();
    settings.m_nRubberShape = 1;
    settings.m_nRubberOn = 2;
    settings.m_nRubberOff = 1;
    Choose(tooltype::kRubber);
    // The pattern counts from the column of the press: two on, one off gives columns 2 and 3 on, 4
    // off, 5 and 6 on, 7 off. Had the drag taken the later value 1, columns 2, 4 and 6 would be
    // on.
    Down(2, 1);
    settings.m_nRubberOn = 1; // changed during the drag: the drag keeps its pattern
    settings.m_crFore = ColorTable[3];
    Move(7, 3);
    Up(7, 3);
    EXPECT_EQ(Picture(), "............\n"
                         "..RR.RR.....\n"
                         "..RR.RR.....\n"
                         "..RR.RR.....\n"
                         "............\n"
                         "............\n"
                         "............\n"
                         "............\n");
    ExpectReplaysSame(kBlank, POINT{11, 7});
}

} // namespace
