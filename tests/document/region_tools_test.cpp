// The cut-out and the magic wand in a document: a lasso moved and a wand block dragged through the
// views' routing, committed and replayed (undo, redo, the fold), and a wand's area handed to the
// block tools chosen after it.
#include "tests/document/ToolDocFixture.h"
#include "tools/Cutout.h"

namespace {

using edittest::ToolDocFixture;

class RegionTools : public ToolDocFixture
{
protected:
    static constexpr const char* kBefore = "............\n"
                                           ".RRG........\n"
                                           ".RGG........\n"
                                           ".GRR........\n"
                                           "............\n"
                                           "....BBBBBB..\n"
                                           "....BYBYBY..\n"
                                           "............\n";
};

TEST_F(RegionTools, ALassoMovedByTheMouseReplaysToTheSameCells)
{
    SetLayer(kBefore);
    GetToolSettings()->m_setMarked = {ColorTable[1]}; // only red moves; green stays behind
    GetToolSettings()->m_setUnmarked = {ColorTable[2]};
    Choose(tooltype::kCutout);
    Drag({POINT{1, 1}, POINT{4, 1}, POINT{4, 4}, POINT{1, 4}});
    ASSERT_TRUE(ToolAs<CCutout>());
    EXPECT_TRUE(Tool()->HasFloatingBitmap());
    Down(2, 2); // grabs the block; the next press drops it
    Up(2, 2);
    Move(7, 4, 0, 0);
    Down(7, 4);
    Up(7, 4);
    EXPECT_EQ(UndoCount(), 0) << "nothing is committed before the double click";
    EXPECT_EQ(Picture(), kBefore) << "the layer is untouched while the block floats";
    // A double click: press, release, double click, release.
    Down(7, 4);
    Up(7, 4);
    DblClk(7, 4);
    Up(7, 4);
    EXPECT_EQ(UndoCount(), 1);
    EXPECT_EQ(Picture(), "............\n"
                         "...G........\n"
                         "..GG........\n"
                         ".G....RR....\n"
                         "......R.....\n"
                         "....BBBRRB..\n"
                         "....BYBYBY..\n"
                         "............\n");
    ExpectReplaysSame(kBefore, POINT{11, 0});
}

TEST_F(RegionTools, AWandBlockDraggedAndFinishedByEnterReplaysToTheSameCells)
{
    SetLayer(kBefore);
    Choose(tooltype::kMagicWand);
    Down(1, 1);
    Up(1, 1);
    ASSERT_TRUE(ToolAs<CMagicWand>());
    ASSERT_TRUE(Tool()->GetSelRgn());
    EXPECT_EQ(Tool()->GetSelRgn()->CellCount(), 3);
    Down(1, 2); // inside the red area
    Up(1, 2);
    Move(6, 5, 0, 0);
    Down(6, 5);
    Up(6, 5);
    EXPECT_EQ(Picture(), kBefore);
    EXPECT_TRUE(Key(VK_RETURN));
    EXPECT_EQ(UndoCount(), 1);
    // A copy: the source stays, the block lands with its own cells over the blue and yellow.
    EXPECT_EQ(Picture(), "............\n"
                         ".RRG........\n"
                         ".RGG........\n"
                         ".GRR........\n"
                         "......RR....\n"
                         "....BBRBBB..\n"
                         "....BYBYBY..\n"
                         "............\n");
    ExpectReplaysSame(kBefore, POINT{11, 0});
}

// A block tool for the hand-over while the real ones are not in the factory.
class CHandOverProbe : public CMoveTool
{
public:
    std::unique_ptr<CMoveTool> Clone() const override { return std::make_unique<CHandOverProbe>(*this); }
    void OnMouseMove(IToolView*, UINT, int, int) override {}
};

TEST_F(RegionTools, TheToolChosenAfterTheWandTakesItsArea)
{
    SetLayer(kBefore);
    for (const int type : {tooltype::kMultipleCopy, tooltype::kSelectCopy, tooltype::kMirrorV, tooltype::kRotate,
                           tooltype::kFlip, tooltype::kRoll}) {
        if (!IsToolRegistered(type))
            RegisterTool(type, [] { return std::make_unique<CHandOverProbe>(); });
        Choose(tooltype::kMagicWand);
        Down(1, 1);
        Up(1, 1);
        // Moved before the switch: the area goes over where the block is now.
        Down(1, 1);
        Up(1, 1);
        Move(3, 2, 0, 0);
        Down(3, 2);
        Up(3, 2);
        const std::optional<CCellRegion> area = Tool()->GetSelRgn();
        ASSERT_TRUE(area);
        EXPECT_EQ(area->Box(), (RECT{3, 2, 5, 4}));

        doc->SetTool(type, true);
        CMoveTool* next = Tool();
        ASSERT_TRUE(next) << type;
        ASSERT_TRUE(next->m_hSelRgn) << type;
        EXPECT_EQ(*next->m_hSelRgn, *area) << type;
        EXPECT_EQ(next->m_pTarget, &View().Layers().m_bmpWork) << type;
        RECT rect;
        next->GetSelRect(&rect);
        EXPECT_EQ(rect.left, 3) << type;
        EXPECT_EQ(rect.top, 2) << type;
        EXPECT_TRUE(next->m_hBlock.Has(0, 0)) << type;
        EXPECT_TRUE(next->m_hBlock.Has(0, 1)) << type;
        EXPECT_FALSE(next->m_hBlock.Has(1, 1)) << type << ": cells outside the area are empty";
    }
}

} // namespace
