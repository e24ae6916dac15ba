// The document fixture of the tool tests drives a real tool through the views' routing and the
// undo history.
#include "tests/document/ToolDocFixture.h"

namespace {

using edittest::ToolDocFixture;

TEST_F(ToolDocFixture, ABlockMovedWithTheSelectionReplaysToTheSameCells)
{
    const std::string before = "............\n"
                               ".RGB........\n"
                               ".BYK........\n"
                               ".RRR........\n"
                               "............\n"
                               "............\n"
                               "............\n"
                               "............\n";
    SetLayer(before);
    Choose(tooltype::kSelMove);
    Drag({POINT{1, 1}, POINT{3, 3}});
    Down(2, 2); // inside: the drag starts, and the next press drops
    Move(6, 4);
    Down(6, 4);
    Up(6, 4);
    Down(10, 7); // outside: the block is placed
    Up(10, 7);
    EXPECT_EQ(Picture(), "............\n"
                         "............\n"
                         "............\n"
                         ".....RGB....\n"
                         ".....BYK....\n"
                         ".....RRR....\n"
                         "............\n"
                         "............\n");
    ExpectReplaysSame(before, POINT{11, 0});
}

} // namespace
