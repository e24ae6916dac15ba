// Choosing a tool while the rectangle selection holds a block: a moved block is dropped into the
// layer as one undoable action and the document goes on with the chosen tool; a block that was
// only selected is not committed.
#include "document/DrawingTools.h"
#include "document/ToolSelection.h"
#include "tests/document/EditingTestSupport.h"
#include "tests/tools/ToolViewDouble.h"
#include "tools/FreePen.h"
#include "tools/MoveMove.h"
#include "tools/SelMove.h"

#include <gtest/gtest.h>

namespace {

using namespace edittest;

constexpr int kWidth = 12;
constexpr int kHeight = 8;

class ToolSelection : public ::testing::Test
{
protected:
    ToolSelection()
    {
        for (int type = 0; type < tooltype::kCount; ++type)
            UnregisterTool(type);
        RegisterDrawingTools();
        SetDocumentShell(&shell);
        doc = std::make_unique<CSockDoc>();
        doc->m_pData = std::make_unique<CBASEDATA>();
        doc->m_pData->Create(PatternSizeRecord{kWidth, kHeight, 6, 0, 8, 8, 20});
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                doc->m_pData->m_pCells[std::size_t(y) * kWidth + x].value[0] = BYTE(1 + (x + y) % 5);
        doc->AttachView(&view);
        doc->LoadViewsFromData();
        original = Work();
    }
    ~ToolSelection() override
    {
        doc->DetachView(&view);
        doc.reset();
        SetDocumentShell(nullptr);
        for (int type = 0; type < tooltype::kCount; ++type)
            UnregisterTool(type);
    }

    CCellLayer& Work() { return view.Layers().m_bmpWork; }
    CDocumentEditing& Editing() { return dynamic_cast<CDocumentEditing&>(doc->Editing()); }

    // The selection tool lifts the cells (1, 1)-(5, 4); moved: the block is dragged by (5, 3).
    void LiftBlock(bool moved)
    {
        doc->SetTool(tooltype::kSelMove, false);
        CMoveTool* tool = doc->GetTool();
        ASSERT_TRUE(dynamic_cast<CSelMove*>(tool));
        tool->m_nViewKind = 0;
        tool->m_pTarget = &Work();
        tool->m_nCellSize = 5;
        tool->OnLButtonDown(&toolView, MK_LBUTTON, 1, 1);
        tool->RouteMouseMove(&toolView, MK_LBUTTON, 5, 4);
        tool->OnLButtonUp(&toolView, 0, 5, 4);
        if (!moved)
            return;
        tool->OnLButtonDown(&toolView, MK_LBUTTON, 3, 2);
        tool->RouteMouseMove(&toolView, MK_LBUTTON, 8, 5);
        tool->OnLButtonUp(&toolView, 0, 8, 5);
        ASSERT_TRUE(HoldsFloatingBlock(tool));
    }

    CEditingShell shell;
    std::unique_ptr<CSockDoc> doc;
    CCountingView view{0};
    tooltest::CToolViewDouble toolView{kWidth, kHeight};
    CCellLayer original;
};

TEST_F(ToolSelection, AMovedBlockIsCommittedAndTheDocumentFollowsTheChosenTool)
{
    // The tool box may already show the chosen tool when the history makes the next tool, or
    // still the selection: either way the document ends with the chosen tool.
    for (int toolBoxId : {tooltype::kFreePen, tooltype::kSelMove}) {
        SCOPED_TRACE(toolBoxId);
        doc->Editing().ClearHistory();
        doc->LoadViewsFromData();
        shell.toolBoxId = toolBoxId;
        LiftBlock(true);
        const int paints = view.invalidations;

        EXPECT_TRUE(SelectTool(*doc, tooltype::kFreePen, 0));
        EXPECT_EQ(Editing().UndoPos(), 1);
        EXPECT_EQ(doc->Editing().UndoNames(), QStringList{tooltype::Label(tooltype::kSelMove)});
        EXPECT_TRUE(dynamic_cast<CFreePen*>(doc->GetTool()));
        EXPECT_EQ(doc->Editing().CurrentToolId(), tooltype::kFreePen);
        EXPECT_GT(view.invalidations, paints);
        // Moved: the source is cleared and the block lies 5 columns right, 3 rows down.
        for (int y = 1; y <= 4; ++y)
            for (int x = 1; x <= 5; ++x) {
                EXPECT_EQ(Work().Get(x + 5, y + 3), original.Get(x, y)) << x << "," << y;
                EXPECT_EQ(Work().Get(x, y), 0) << x << "," << y;
            }
        EXPECT_EQ(doc->Undo(1), 1);
        EXPECT_EQ(Work(), original);
    }
}

TEST_F(ToolSelection, ABlockThatWasOnlySelectedIsNotCommitted)
{
    LiftBlock(false);
    EXPECT_FALSE(HoldsFloatingBlock(doc->GetTool()));
    EXPECT_FALSE(SelectTool(*doc, tooltype::kEreaser, 0));
    EXPECT_EQ(Editing().UndoPos(), 0);
    EXPECT_EQ(Work(), original);
    EXPECT_TRUE(dynamic_cast<CEreaser*>(doc->GetTool()));

    // A moved block in another tool type is not the selection's: no commit either.
    LiftBlock(true);
    doc->GetTool()->m_nToolType = tooltype::kCutout;
    EXPECT_FALSE(SelectTool(*doc, tooltype::kMoveMove, 0));
    EXPECT_EQ(Editing().UndoPos(), 0);
    EXPECT_TRUE(dynamic_cast<CMoveMove*>(doc->GetTool()));

    // An id without a tool leaves none; the next choice makes one again.
    EXPECT_FALSE(SelectTool(*doc, tooltype::kUnused32, 0));
    EXPECT_EQ(doc->GetTool(), nullptr);
    SelectTool(*doc, tooltype::kMoveMove, 0);
    EXPECT_TRUE(dynamic_cast<CMoveMove*>(doc->GetTool()));
}

} // namespace
