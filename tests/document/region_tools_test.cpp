// The cut-out and the magic wand in a document: a lasso moved and a wand block dragged through the
// views' routing, committed and replayed (undo, redo, the fold), and a wand's area handed to the
// block tools chosen after it.
#include "document/ToolSelection.h"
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

class RegionHandOver : public ToolDocFixture
{
protected:
    static constexpr const char* kMotif = "............\n"
                                          ".RGB........\n"
                                          ".G.R........\n"
                                          "............\n"
                                          "............\n"
                                          "............\n"
                                          "............\n"
                                          "............\n";
    // The lasso around the cells (1, 1)-(3, 2).
    void LassoMotif()
    {
        SetLayer(kMotif);
        Choose(tooltype::kCutout);
        Drag({POINT{1, 1}, POINT{4, 1}, POINT{4, 3}, POINT{1, 3}});
        ASSERT_TRUE(Tool()->HasFloatingBitmap());
    }
    // The tool box chooses a tool, as the designer does it (the view of kind 0 is the active one).
    void ChooseFromToolBox(int type)
    {
        shell.activeViewDocument = doc.get();
        shell.toolBoxId = type;
        SelectTool(*doc, type, 0);
        ASSERT_TRUE(Tool());
        ASSERT_EQ(Tool()->m_nToolType, type);
    }
};

TEST_F(RegionHandOver, TheLiftedAreaIsHandedOnAsItsOwnBox)
{
    LassoMotif();
    RECT rect;
    Tool()->GetSelRect(&rect);
    EXPECT_EQ(rect, (RECT{1, 1, 3, 2}));
    EXPECT_EQ(Tool()->m_hBlock.Width(), 3);
    EXPECT_EQ(Tool()->m_hBlock.Height(), 2);
    SetLayer(kMotif);
    Choose(tooltype::kMagicWand);
    Down(1, 1);
    Up(1, 1);
    Tool()->GetSelRect(&rect);
    EXPECT_EQ(rect, (RECT{1, 1, 1, 1}));
    EXPECT_EQ(Tool()->m_hBlock.Width(), 1);

    struct Case
    {
        const char* name;
        int type;
        const char* rows; // rows 1, 2, 4 and 5 afterwards
    };
    const Case cases[] = {
        // Turned over left to right in place.
        {"flip", tooltype::kFlip, ".BGR........\n.R.G........\n............\n............\n"},
        // Rolled one cell right within its own columns.
        {"roll", tooltype::kRoll, ".BRG........\n.RG.........\n............\n............\n"},
        // The left column drawn onto the right one about the middle column.
        {"mirror", tooltype::kMirrorV, ".RGR........\n.G.G........\n............\n............\n"},
        // A series 7 cells to the right: copies 3 cells apart.
        {"select copy", tooltype::kSelectCopy, ".RGB........\n.G.R........\n.RGBRGBRGB..\n.G.RG.RG.R..\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LassoMotif();
        ChooseFromToolBox(c.type);
        const int undo = UndoCount();
        switch (c.type) {
        case tooltype::kFlip:
            Tool()->m_settings.m_nFlip = 1;
            EXPECT_TRUE(Key(VK_RETURN));
            break;
        case tooltype::kRoll:
            EXPECT_TRUE(Key(VK_RIGHT));
            EXPECT_TRUE(Key(VK_RETURN));
            break;
        case tooltype::kMirrorV:
            Down(8, 6);

            Up(8, 6);
            break;
        default:
            Down(1, 4);
            Move(8, 4);
            Up(8, 4);
            break;
        }
        ASSERT_EQ(UndoCount(), undo + 1);
        const std::string picture = Picture();
        EXPECT_EQ(picture.substr(13, 26) + picture.substr(13 * 4, 26), c.rows);
    }
}

TEST_F(RegionHandOver, ChoosingAToolAfterMovingALassoOrWandBlockCommitsItFirst)
{
    // The lasso moved by the mouse and dropped: its source is cleared, the block lands there.
    LassoMotif();
    Down(2, 1); // grabs the block; the next press drops it
    Up(2, 1);
    Move(7, 4, 0, 0);
    Down(7, 4);
    Up(7, 4);
    ChooseFromToolBox(tooltype::kRotate);
    EXPECT_EQ(doc->Editing().UndoNames(), QStringList{tooltype::Label(tooltype::kCutout)});
    EXPECT_EQ(Picture(), "............\n"
                         "............\n"
                         "............\n"
                         "............\n"
                         "......RGB...\n"
                         "......G.R...\n"
                         "............\n"
                         "............\n");
    EXPECT_FALSE(Tool()->HasFloatingBitmap()) << "the rotate tool takes nothing from the dropped block";

    // A wand block still on the mouse lands where it is shown (a copy: the source stays).
    doc->Editing().ClearHistory();
    SetLayer(kMotif);
    Choose(tooltype::kMagicWand);
    Down(1, 1);
    Up(1, 1);
    Down(1, 1);
    Up(1, 1);
    Move(9, 6, 0, 0);
    ChooseFromToolBox(tooltype::kFlip);
    EXPECT_EQ(doc->Editing().UndoNames(), QStringList{tooltype::Label(tooltype::kMagicWand)});
    EXPECT_EQ(View().Layers().m_bmpWork.Get(9, 6), 1);
    EXPECT_EQ(View().Layers().m_bmpWork.Get(1, 1), 1);

    // A lasso only lifted, not moved, goes over to the next tool uncommitted.
    doc->Editing().ClearHistory();
    LassoMotif();
    ChooseFromToolBox(tooltype::kFlip);
    EXPECT_EQ(UndoCount(), 0);
    EXPECT_TRUE(Tool()->HasFloatingBitmap());
}

} // namespace
