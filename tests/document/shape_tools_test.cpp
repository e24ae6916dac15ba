// The shape tools in a document: made by the tool factory, driven through the views' routing with
// Shift carried by the mouse messages, the template picture handed over at the press, one undo
// entry per shape, and every shape replayed (undo, redo, the fold) to the same cells although no
// key is held then.
#include "tests/document/ToolDocFixture.h"
#include "tools/Shapes.h"
#include "tools/TemplateShapes.h"

namespace {

using edittest::ToolDocFixture;

class ShapeTools : public ToolDocFixture
{
protected:
    // The fill-mode command: the mode, the filled switch with it, the outline on.
    static void SetFillMode(int mode, bool outline = true)
    {
        ToolSettingsEx& settings = *GetToolSettings();
        settings.m_nFillMode = BYTE(mode);
        settings.m_bFilled = mode == 0 ? 0 : 1;
        settings.m_bOutline = outline ? 1 : 0;
        settings.m_nLineWidth = 1;
    }
    // A drag with Shift held from the press to the release (the release's flags as well).
    void ShiftDrag(POINT from, POINT to)
    {
        Down(from.x, from.y, 0, MK_SHIFT);
        Move((from.x + to.x) / 2, (from.y + to.y) / 2, 0, MK_LBUTTON | MK_SHIFT);
        Move(to.x, to.y, 0, MK_LBUTTON | MK_SHIFT);
        viewinput::OnLButtonUp(View(), MK_SHIFT, At(to.x, to.y));
    }
};

TEST_F(ShapeTools, EachDragShapeHeldSquareByShiftReplaysSquare)
{
    struct Case
    {
        int type;
        const char* expected;
    };
    // A drag of 8 × 5 cells from (9, 6) up to the left: squares of 5 × 5 at the press cell.
    const Case cases[] = {
        {tooltype::kRectangle,
         "............\n"
         "............\n"
         ".....RRRRR..\n"
         ".....RGGGR..\n"
         ".....RGGGR..\n"
         ".....RGGGR..\n"
         ".....RRRRR..\n"
         "............\n"},
        {tooltype::kEllipse,
         "............\n"
         "............\n"
         "......RRR...\n"
         ".....RGGGR..\n"
         ".....RGGGR..\n"
         ".....RGGGR..\n"
         "......RRR...\n"
         "............\n"},
        // The corner ellipse is cut to the box: a square this small comes out round.
        {tooltype::kRoundRect,
         "............\n"
         "............\n"
         "......RRR...\n"
         ".....RGGGR..\n"
         ".....RGGGR..\n"
         ".....RGGGR..\n"
         "......RRR...\n"
         "............\n"},
        {tooltype::kRhomb,
         "............\n"
         "............\n"
         ".......R....\n"
         "......RGR...\n"
         ".....RGGGR..\n"
         "......RGR...\n"
         ".......R....\n"
         "............\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        MakeDocument(kDefaultWidth, kDefaultHeight);
        SetFillMode(2);
        GetToolSettings()->m_crFore = ColorTable[1];
        GetToolSettings()->m_crBack = ColorTable[2];
        Choose(c.type);
        ShiftDrag(POINT{9, 6}, POINT{2, 2});
        ASSERT_EQ(UndoCount(), 1);
        EXPECT_EQ(doc->Editing().UndoNames().back(), tooltype::Label(c.type));
        EXPECT_EQ(Picture(), c.expected);
        EXPECT_TRUE(dynamic_cast<CDragShape*>(Tool())) << "a fresh shape tool follows";
        ExpectReplaysSame(kBlank, POINT{0, 7});
    }
}

TEST_F(ShapeTools, TheTemplatePictureIsHandedOverAtThePressAndItsWhiteLeftOut)
{
    // A 4 × 4 template with ink on its diagonal; the ground is the background colour, white.
    ToolSettingsEx& settings = *GetToolSettings();
    settings.m_pShapes[0] = MakeDefaultShapes(4);
    for (int i = 0; i < 4; ++i)
        settings.m_pShapes[0]->SetCell(0, i, i, false);
    settings.m_nTemplateSize = 4;
    settings.m_nTemplateShape = 0;
    settings.m_bBitmapTransparent = 1;
    constexpr const char* before = "GGGGGGGGGGGG\n"
                                   "GGGGGGGGGGGG\n"
                                   "GGGGGGGGGGGG\n"
                                   "GGGGGGGGGGGG\n"
                                   "GGGGGGGGGGGG\n"
                                   "GGGGGGGGGGGG\n"
                                   "GGGGGGGGGGGG\n"
                                   "GGGGGGGGGGGG\n";
    SetLayer(before);
    SetFillMode(4);
    Choose(tooltype::kRectangle);
    Drag({POINT{2, 1}, POINT{6, 3}, POINT{9, 6}});
    EXPECT_EQ(Picture(), "GGGGGGGGGGGG\n"
                         "GGRGGGRGGGGG\n"
                         "GGGRGGGRGGGG\n"
                         "GGGGRGGGRGGG\n"
                         "GGGGGRGGGRGG\n"
                         "GGRGGGRGGGGG\n"
                         "GGGRGGGRGGGG\n"
                         "GGGGGGGGGGGG\n");
    settings.m_pShapes[0].reset(); // the template may change: the record keeps its own copy
    ExpectReplaysSame(before, POINT{0, 7});
}

TEST_F(ShapeTools, ThePolygonIsFinishedByTheDoubleClick)
{
    SetFillMode(1);
    Choose(tooltype::kFillPolygen);
    const POINT vertices[] = {{1, 1}, {8, 1}, {8, 6}};
    for (const POINT& v : vertices) {
        Move(v.x, v.y, 0, 0);
        Down(v.x, v.y);
        Up(v.x, v.y);
    }
    EXPECT_EQ(UndoCount(), 0) << "clicks only add vertices";
    // The second click of a double click: the view hands it to the double-click handler only.
    DblClk(8, 6);
    Up(8, 6);
    ASSERT_EQ(UndoCount(), 1);
    EXPECT_EQ(Picture(), "............\n"
                     ".RRRRRRRR...\n"
                     "..RRRRRRR...\n"
                     "....RRRRR...\n"
                     ".....RRRR...\n"
                     "......RRR...\n"
                     "........R...\n"
                     "............\n");
    EXPECT_TRUE(dynamic_cast<CFillPolygen*>(Tool()));
    ExpectReplaysSame(kBlank, POINT{0, 7});
}

} // namespace
