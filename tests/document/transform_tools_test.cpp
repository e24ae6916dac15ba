// The rotate, flip and roll tools in a document: a block selected with the rectangle selection is
// handed over when the tool box switches tools, transformed through the views' routing and the
// option commands, committed, and replayed by undo, redo and the fold.
#include "document/ToolOptionCommands.h"
#include "tests/document/ToolDocFixture.h"
#include "tools/Rotate.h"

namespace {

using edittest::ToolDocFixture;

constexpr const char* kBefore = "............\n"
                                ".RGB........\n"
                                ".YKW........\n"
                                "............\n"
                                "............\n"
                                "............\n"
                                "............\n"
                                "............\n";

class TransformTools : public ToolDocFixture
{
protected:
    // The block (1, 1)-(3, 2) selected with the rectangle selection, then the tool box switches to
    // type, keeping the selection.
    void HandOver(int type)
    {
        SetLayer(kBefore);
        Choose(tooltype::kSelMove);
        Drag({POINT{1, 1}, POINT{3, 2}});
        shell.toolBoxId = type;
        doc->SetTool(type, true);
        ASSERT_TRUE(Tool());
        ASSERT_EQ(Tool()->m_nToolType, type);
        Tool()->m_nViewKind = 0; // the active view's, as Choose sets it
        ASSERT_TRUE(Tool()->HasFloatingBitmap());
    }
};

TEST_F(TransformTools, ABlockTurnedByAPresetAngleIsCommittedWithEnter)
{
    GetToolSettings()->m_bManualRotate = 1;
    HandOver(tooltype::kRotate);
    CRotate* rotate = ToolAs<CRotate>();
    ASSERT_TRUE(rotate);
    EXPECT_EQ(rotate->m_bRotating, 1) << "the angle follows the mouse with manual rotation on";
    EXPECT_TRUE(RunToolOptionCommand(doc.get(), toolopt::kRotateByMouse));
    EXPECT_EQ(rotate->m_bRotating, 0) << "the switch reaches the tool";
    ToolOptionValue angle;
    angle.data = 90;
    EXPECT_TRUE(RunToolOptionCommand(doc.get(), toolopt::kRotationCombo, angle));
    EXPECT_FLOAT_EQ(rotate->m_fAngle, 90.0f);
    Move(9, 6); // the angle stays
    EXPECT_TRUE(Key(VK_RETURN));
    EXPECT_EQ(Picture(), ".YR.........\n"
                         ".KG.........\n"
                         ".WB.........\n"
                         "............\n"
                         "............\n"
                         "............\n"
                         "............\n"
                         "............\n");
    EXPECT_EQ(UndoCount(), 1);
    EXPECT_FALSE(Tool()->HasFloatingBitmap()) << "a commit without a drag gives a fresh tool";
    ExpectReplaysSame(kBefore, POINT{11, 7});
}

TEST_F(TransformTools, AFlippedBlockIsDraggedAndDropped)
{
    HandOver(tooltype::kFlip);
    EXPECT_TRUE(RunToolOptionCommand(doc.get(), toolopt::kFlipLeftRight));
    EXPECT_EQ(Tool()->m_settings.m_nFlip, 1);
    Down(2, 1); // on the block: it is picked up by its top-left
    Up(2, 1);
    Move(6, 4, 0, 0);
    Down(6, 4); // the drop commits, and a copy stays on the mouse
    Up(6, 4);
    EXPECT_EQ(Picture(), "............\n"
                         "............\n"
                         "............\n"
                         "............\n"
                         "......BGR...\n"
                         "......WKY...\n"
                         "............\n"
                         "............\n");
    EXPECT_EQ(UndoCount(), 1);
    EXPECT_TRUE(Tool()->m_bDragging);
    ExpectReplaysSame(kBefore, POINT{11, 7});
}

TEST_F(TransformTools, ARolledBlockIsCommittedByAPressOutside)
{
    HandOver(tooltype::kRoll);
    Down(1, 1);
    Move(2, 1);
    Up(2, 1);
    Down(10, 7); // outside after a roll: the roll is committed first
    Up(10, 7);
    EXPECT_EQ(Picture(), "............\n"
                         ".BRG........\n"
                         ".WYK........\n"
                         "............\n"
                         "............\n"
                         "............\n"
                         "............\n"
                         "............\n");
    EXPECT_EQ(UndoCount(), 1);
    ExpectReplaysSame(kBefore, POINT{11, 7});
}

} // namespace
