// The drawing tools in a document: made by the tool factory, driven as the view routes mouse and
// key messages, committed into the undo history, and replayed (undo, redo, the fold of the oldest
// action) to the same cells.
#include "document/DrawingTools.h"
#include "tests/document/EditingTestSupport.h"
#include "tests/tools/ToolViewDouble.h"
#include "tools/FreePen.h"
#include "tools/Line.h"
#include "tools/MoveMove.h"
#include "tools/SelMove.h"

#include <gtest/gtest.h>

namespace {

using namespace edittest;
using tooltest::CToolViewDouble;
using tooltest::KeyDown;

// Drives the registered drawing tools on a 20 x 12 document with two views, one of kind 0 and the
// control strip. LeftDown, MouseMove, LeftUp and Key pass a message to the document's current
// tool, and a tool that reports itself ready is committed: it becomes the newest undo record and
// another tool takes its place. A tool pointer read before a commit therefore points at the record
// afterwards, not at the current tool. The tests copy the work layer before and after an action
// and compare whole layers, while the base layer shows what has been folded out of a full history.
constexpr int kWidth = 20;
constexpr int kHeight = 12;

// The tool registry, the tool settings, the keyboard flag and the document shell are global, so
// the constructor puts them into a known state and the destructor undoes that for the next test.
class DrawingTools : public ::testing::Test
{
protected:
    DrawingTools()
    {
        // Starting from an empty registry means that the tools found later come from
        // RegisterDrawingTools alone.
        for (int type = 0; type < tooltype::kCount; ++type)
            UnregisterTool(type);
        RegisterDrawingTools();
        // The saved object is a plain ToolSettings, so just that base part of the ToolSettingsEx
        // is kept and later put back.
        m_savedSettings = *GetToolSettings();
        g_bKeyboardDraw = false;
        SetDocumentShell(&shell);
        doc = std::make_unique<CSockDoc>();
        doc->m_pData = std::make_unique<CBASEDATA>();
        doc->m_pData->Create(PatternSizeRecord{kWidth, kHeight, 6, 0, 8, 8, 20});
        // The pattern gives the indices 0 to 5, for example (3 + 3 * 4) % 6 = 3 at cell (3, 4).
        // Index 9, the foreground set below, does not occur, so a painted cell differs from what
        // was there.
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                doc->m_pData->m_pCells[std::size_t(y) * kWidth + x].value[0] = BYTE((x + 3 * y) % 6);
        for (int y = 0; y < kHeight; ++y)
            doc->m_pData->m_pRows[std::size_t(y)].value[0] = BYTE(3 + y % 4);
        for (int kind : {0, kControlStripKind}) {
            views.push_back(std::make_unique<CCountingView>(kind));
            doc->AttachView(views.back().get());
        }
        // This has to follow both the filling of the data and the attaching of the views, because
        // it carries the one over to the other.
        doc->LoadViewsFromData();
        ToolSettingsEx& settings = *GetToolSettings();
        settings.m_crFore = ColorTable[9];
        settings.m_crBack = ColorTable[0];
    }
    ~DrawingTools() override
    {
        // Members are destroyed in reverse order of declaration, which would take the views before
        // the document they are attached to. Detaching them and resetting the document here keeps
        // the document from outliving attached views.
        for (auto& view : views)
            doc->DetachView(view.get());
        doc.reset();
        SetDocumentShell(nullptr);
        static_cast<ToolSettings&>(*GetToolSettings()) = m_savedSettings;
        g_bKeyboardDraw = false;
        for (int type = 0; type < tooltype::kCount; ++type)
            UnregisterTool(type);
    }

    // The cast to a reference throws std::bad_cast if the document's editing object is of another
    // class, so a wrong type cannot go unnoticed.
    CDocumentEditing& Editing() { return dynamic_cast<CDocumentEditing&>(doc->Editing()); }
    // The argument is an index into views, not a view kind: 0 is the view of kind 0 and 1 is the
    // control strip.
    CCellLayer& Work(int i = 0) { return views[std::size_t(i)]->Layers().m_bmpWork; }
    CCellLayer& Base(int i = 0) { return views[std::size_t(i)]->Layers().m_bmpBase; }
    int Kind(int i) const { return views[std::size_t(i)]->Kind(); }

    // The tool box picks a tool.
    void Choose(int type, int view = 0)
    {
        shell.toolBoxId = type;
        doc->SetTool(type, false);
        ASSERT_TRUE(doc->GetTool());
        // SetTool is not told which view the tool is for, so the kind is set here, before the
        // first message.
        doc->GetTool()->m_nViewKind = Kind(view);
    }

    // --- the view's routing of mouse and key messages to the current tool

    void CopySettings(CMoveTool& tool) { tool.m_settings = static_cast<const ToolSettings&>(*GetToolSettings()); }
    // Commits the tool when it is ready, as the view does.
    void CommitWhenReady(int view)
    {
        CMoveTool* tool = doc->GetTool();
        if (tool && tool->m_bReady)
            doc->Editing().CommitToolAction(*doc, Kind(view));
    }
    // The selection tool takes its own path because its block may still be floating from an
    // earlier drag. Other tools are checked for readiness right after the press, whereas here a
    // selection tool is committed only when the press falls outside its block.
    void LeftDown(int col, int row, int view = 0)
    {
        GetToolSettings()->m_nButton = 1;
        CMoveTool* tool = doc->GetTool();
        tool->m_nCellSize = 5;
        if (tool->m_nToolType == tooltype::kSelMove) {
            // A press outside a moved block drops it first; the press goes to the next tool.
            if (tool->IsClickOutside(col, row, &toolView)) {
                tool->m_bReady = 1;
                CommitWhenReady(view);
                // The commit has handed the old tool to the history, so the pointer must be read
                // again. The press would otherwise reach the recorded block, and the new tool
                // needs its cell size too.
                tool = doc->GetTool();
                tool->m_nCellSize = 5;
            }
            tool->m_nViewKind = Kind(view);
            CopySettings(*tool);
            tool->OnLButtonDown(&toolView, MK_LBUTTON, col, row);
            return;
        }
        tool->m_nViewKind = Kind(view);
        CopySettings(*tool);
        tool->OnLButtonDown(&toolView, MK_LBUTTON, col, row);
        tool->m_pTarget = &Work(view);
        CommitWhenReady(view);
    }
    void MouseMove(int col, int row, int view = 0)
    {
        CMoveTool* tool = doc->GetTool();
        tool->m_nViewKind = Kind(view);
        // The selection tool keeps the settings it got at the press; the others get the current
        // ones with each move.
        if (tool->m_nToolType != tooltype::kSelMove)
            CopySettings(*tool);
        tool->RouteMouseMove(&toolView, MK_LBUTTON, col, row);
    }
    void LeftUp(int col, int row, int view = 0)
    {
        CMoveTool* tool = doc->GetTool();
        // A release does not commit the selection tool: the block goes on floating until a press
        // outside it.
        if (tool->m_nToolType == tooltype::kSelMove) {
            tool->m_pTarget = &Work(view);
            tool->OnLButtonUp(&toolView, 0, col, row);
            return;
        }
        tool->OnLButtonUp(&toolView, 0, col, row);
        CommitWhenReady(view);
    }
    void Drag(std::initializer_list<POINT> cells, int view = 0)
    {
        // The first cell is the press, the following ones are moves, and the release repeats the
        // last cell. After the loop p is one past the end, hence p - 1. The list must hold at
        // least one cell; with exactly one, press and release fall on the same cell.
        const POINT* p = cells.begin();
        LeftDown(p->x, p->y, view);
        for (++p; p != cells.end(); ++p)
            MouseMove(p->x, p->y, view);
        LeftUp((p - 1)->x, (p - 1)->y, view);
    }
    // A key: the tool handles it, and the view commits the tool once the handler has returned.
    int Key(UINT key, UINT modifiers = 0, int view = 0)
    {
        CMoveTool* tool = doc->GetTool();
        const ToolKeyMessage msg = KeyDown(key, modifiers);
        if (!tool || !tool->WantsKey(msg))
            return 0;
        const int used = tool->OnKey(msg, &toolView);
        // A key the tool did not use must not commit it. The tool is looked up again inside
        // CommitWhenReady, after OnKey has returned.
        if (used)
            CommitWhenReady(view);
        return used;
    }

    CEditingShell shell;
    std::unique_ptr<CSockDoc> doc;
    std::vector<std::unique_ptr<CCountingView>> views;
    CToolViewDouble toolView{kWidth, kHeight};

private:
    ToolSettings m_savedSettings;
};

TEST_F(DrawingTools, TheFactoryMakesEachRegisteredTool)
{
    doc->SetTool(tooltype::kMoveMove, false);
    EXPECT_TRUE(dynamic_cast<CMoveMove*>(doc->GetTool()));
    doc->SetTool(tooltype::kSelMove, false);
    EXPECT_TRUE(dynamic_cast<CSelMove*>(doc->GetTool()));
    doc->SetTool(tooltype::kFreePen, false);
    auto* pen = dynamic_cast<CFreePen*>(doc->GetTool());
    ASSERT_TRUE(pen);
    // The cast to CFreePen would also accept a class derived from it, so this makes sure that the
    // pen type does not yield an eraser.
    EXPECT_FALSE(dynamic_cast<CEreaser*>(pen));
    EXPECT_EQ(pen->m_settings.m_crFore, ColorTable[9]) << "a new pen takes the settings";
    doc->SetTool(tooltype::kEreaser, false);
    EXPECT_TRUE(dynamic_cast<CEreaser*>(doc->GetTool()));
    doc->SetTool(tooltype::kLine, false);
    EXPECT_TRUE(dynamic_cast<CLine*>(doc->GetTool()));
}

TEST_F(DrawingTools, AStrokeIsTheSameCellsAfterUndoRedoAndTheFold)
{
    // Work() returns a reference, so the copy is needed: the layer itself changes with the stroke.
    const CCellLayer original = Work();
    GetToolSettings()->m_nLineWidth = 3;
    Choose(tooltype::kFreePen);
    // The path holds a repeated cell, (6, 4), and ends at column 20, one beyond the last column
    // 19. The directly drawn pen below gets the same five points, so both cases are compared as
    // well.
    Drag({POINT{1, 1}, POINT{6, 4}, POINT{6, 4}, POINT{14, 4}, POINT{20, 9}});
    ASSERT_EQ(Editing().UndoPos(), 1);
    const CCellLayer stroke = Work();
    EXPECT_NE(stroke, original);
    // What the stroke should be: a pen with the same cells and settings, drawn straight on.
    CFreePen direct;
    direct.m_settings = static_cast<const ToolSettings&>(*GetToolSettings());
    direct.m_settings.m_nButton = 1;
    direct.m_points = {POINT{1, 1}, POINT{6, 4}, POINT{6, 4}, POINT{14, 4}, POINT{20, 9}};
    CCellLayer expected = original;
    direct.Apply(expected);
    EXPECT_EQ(stroke, expected);

    EXPECT_EQ(doc->Undo(1), 1);
    EXPECT_EQ(Work(), original);
    EXPECT_EQ(doc->Redo(1), 1);
    EXPECT_EQ(Work(), stroke);

    // Fifteen cells painted from the keyboard push the stroke into the base copy.
    toolView.m_ptCursor = POINT{0, 11};
    ASSERT_EQ(Key(VK_RETURN), 1);
    for (int i = 0; i < 14; ++i)
        ASSERT_EQ(Key(VK_RIGHT), 1);
    // The stroke and the 15 keyboard cells make 16 actions. The base copy must equal the stroke
    // alone, so exactly one action may have been folded, which holds for a depth of 15.
    EXPECT_EQ(Editing().UndoPos(), kUndoDepth);
    EXPECT_EQ(Base(), stroke) << "the fold draws the same stroke into the base copy";
    for (int x = 0; x < 15; ++x)
        EXPECT_EQ(Work().Get(x, 11), 9) << x;
    EXPECT_EQ(doc->Undo(kUndoDepth), kUndoDepth);
    EXPECT_EQ(Work(), stroke);
    EXPECT_EQ(Work(1), Base(1)) << "the strip was not drawn on";
}

TEST_F(DrawingTools, EveryCellFromTheKeyboardIsOneUndoStepCommittedAfterTheKey)
{
    const CCellLayer original = Work();
    Choose(tooltype::kFreePen);
    toolView.m_ptCursor = POINT{3, 2};
    // Kept to compare addresses after the commit: the record must own this very object, not a copy
    // of it.
    CMoveTool* handler = doc->GetTool();
    ASSERT_EQ(Key(VK_RETURN), 1);
    ASSERT_EQ(Editing().UndoPos(), 1);
    EXPECT_EQ(Editing().Records().back().m_pTool.get(), handler) << "the tool that took the key is the record";
    EXPECT_NE(doc->GetTool(), handler);
    EXPECT_EQ(doc->Editing().UndoNames(), QStringList{tooltype::Label(tooltype::kFreePen)});

    Key(VK_DOWN);
    Key(VK_DOWN);
    Key(VK_CONTROL, MK_CONTROL); // Ctrl alone, held, and Ctrl+Z as the keys arrive: nothing
    Key(VK_CONTROL, MK_CONTROL);
    Key('Z', MK_CONTROL);
    // Enter painted (3, 2) and the two Down keys (3, 3) and (3, 4), one entry each. The Ctrl
    // messages add none and leave the cursor where it was.
    EXPECT_EQ(Editing().UndoPos(), 3);
    EXPECT_EQ(toolView.m_ptCursor, (POINT{3, 4}));
    for (int y = 2; y <= 4; ++y)
        EXPECT_EQ(Work().Get(3, y), 9);

    EXPECT_EQ(doc->Undo(1), 1);
    EXPECT_EQ(Work().Get(3, 4), original.Get(3, 4));
    EXPECT_EQ(Work().Get(3, 3), 9);
    EXPECT_EQ(doc->Undo(2), 2);
    EXPECT_EQ(Work(), original);
}

TEST_F(DrawingTools, TheEraserOnTheControlStripErasesOneColumn)
{
    const CCellLayer strip = Work(1);
    GetToolSettings()->m_nLineWidth = 4;
    Choose(tooltype::kEreaser, 1);
    Drag({POINT{2, 1}, POINT{4, 3}, POINT{6, 8}}, 1);
    ASSERT_EQ(Editing().UndoPos(), 1);
    for (int y = 0; y < Work(1).Height(); ++y)
        for (int x = 0; x < Work(1).Width(); ++x) {
            // The drag wanders from column 2 to 6 and the line width is 4, yet the column stays
            // that of the press. Only the rows follow the mouse, from 1 to 8 without gaps between
            // the three points.
            const bool erased = x == 2 && y >= 1 && y <= 8;
            EXPECT_EQ(Work(1).Get(x, y), erased ? 0 : strip.Get(x, y)) << x << "," << y;
        }
    doc->Undo(1);
    EXPECT_EQ(Work(1), strip);
}

TEST_F(DrawingTools, AMovedBlockIsTheSameCellsAfterUndoRedoAndTheFold)
{
    const CCellLayer original = Work();
    Choose(tooltype::kSelMove);
    Drag({POINT{2, 2}, POINT{6, 5}}); // select and lift
    LeftDown(4, 3);                   // grab
    // The block was grabbed at (4, 3) and ends with the mouse at (19, 10), a shift of 15 columns
    // and 7 rows. Its corner (2, 2) thus goes to (17, 9), and its columns 17 to 21 and rows 9 to
    // 12 stick out of the layer on two sides.
    MouseMove(16, 9);
    LeftUp(16, 9);
    MouseMove(19, 10); // the block reaches beyond the right edge
    LeftDown(19, 10);  // drop
    LeftUp(19, 10);
    EXPECT_EQ(Editing().UndoPos(), 0) << "nothing is written before the commit";
    EXPECT_EQ(Work(), original);
    CMoveTool* block = doc->GetTool();
    LeftDown(0, 0); // outside: the block is committed, the press starts a new selection
    ASSERT_EQ(Editing().UndoPos(), 1);
    EXPECT_EQ(Editing().Records().back().m_pTool.get(), block);
    EXPECT_TRUE(dynamic_cast<CSelMove*>(doc->GetTool()));
    EXPECT_NE(doc->GetTool(), block);
    LeftUp(0, 0);

    // Moved: the source is cleared, the part that fits lands at (17, 8).
    CCellLayer expected = original;
    for (int y = 2; y <= 5; ++y)
        for (int x = 2; x <= 6; ++x)
            expected.Set(x, y, 0);
    // The values are read from original because the loop above has already set these cells of
    // expected to 0.
    for (int y = 2; y <= 5; ++y)
        for (int x = 2; x <= 6; ++x)
            expected.Set(x + 15, y + 7, BYTE(original.Get(x, y))); // beyond column 19 or row 11: not written
    const CCellLayer moved = Work();
    EXPECT_EQ(moved, expected);

    doc->Undo(1);
    EXPECT_EQ(Work(), original);
    doc->Redo(1);
    EXPECT_EQ(Work(), moved);

    Choose(tooltype::kFreePen);
    toolView.m_ptCursor = POINT{0, 0};
    Key(VK_RETURN);
    for (int i = 0; i < 14; ++i)
        Key(VK_RIGHT);
    // The move plus 15 painted cells is again one action more than the history holds, so the move
    // is the one folded into the base copy.
    EXPECT_EQ(Editing().UndoPos(), kUndoDepth);
    EXPECT_EQ(Base(), moved);
    doc->Undo(kUndoDepth);
    EXPECT_EQ(Work(), moved);
}

TEST_F(DrawingTools, APanDragWritesNothingAndMakesNoUndoEntry)
{
    const CCellLayer original = Work();
    Choose(tooltype::kMoveMove);
    Drag({POINT{3, 3}, POINT{8, 6}, POINT{1, 2}});
    EXPECT_EQ(Editing().UndoPos(), 0);
    EXPECT_EQ(Work(), original);
    // The pan tool never became ready, so neither the press nor the release replaced it.
    EXPECT_TRUE(dynamic_cast<CMoveMove*>(doc->GetTool()));
}

} // namespace
