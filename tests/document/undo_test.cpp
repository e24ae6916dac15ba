// The undo history and the tool factory of the pattern document: commit, undo, redo, the fold of
// the oldest record, the next tool after a commit and the selection carried into a new tool.
#include "tests/document/EditingTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>

// Kept apart from the other test files built into the same translation unit.
namespace undo_test {

namespace {

using namespace edittest;

constexpr int kWidth = 40;
constexpr int kHeight = 30;

class UndoHistory : public ::testing::Test
{
protected:
    UndoHistory()
    {
        SetDocumentShell(&shell);
        doc = std::make_unique<CSockDoc>();
        doc->m_pData = std::make_unique<CBASEDATA>();
        doc->m_pData->Create(PatternSizeRecord{kWidth, kHeight, 6, 0, 8, 8, 20});
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                PatternCell& cell = doc->m_pData->m_pCells[std::size_t(y) * kWidth + x];
                cell.value[0] = BYTE((x + 2 * y) % 7);
                cell.value[3] = BYTE((3 * x + y) % 5);
            }
        for (int y = 0; y < kHeight; ++y)
            doc->m_pData->m_pRows[std::size_t(y)].value[0] = BYTE(y % 9);
        for (int kind : {0, 3, kControlStripKind}) {
            views.push_back(std::make_unique<CCountingView>(kind));
            doc->AttachView(views.back().get());
        }
        doc->LoadViewsFromData();
        doc->SetModifiedFlag(FALSE);
        m_savedSettings = *GetToolSettings();
    }
    ~UndoHistory() override
    {
        static_cast<ToolSettings&>(*GetToolSettings()) = m_savedSettings;
        for (auto& view : views)
            doc->DetachView(view.get());
        doc.reset();
        SetDocumentShell(nullptr);
    }

    CDocumentEditing& Editing() { return dynamic_cast<CDocumentEditing&>(doc->Editing()); }
    CCellLayer& Work(int i = 0) { return views[std::size_t(i)]->Layers().m_bmpWork; }
    CCellLayer& Base(int i = 0) { return views[std::size_t(i)]->Layers().m_bmpBase; }

    // Stroke i: a bent line across the layer in its own colour.
    static CTestPen MakeStroke(int i)
    {
        CTestPen pen;
        pen.m_points = {POINT{i, 0}, POINT{kWidth / 2, (i * 7) % kHeight}, POINT{kWidth - 1 - i, kHeight - 1}};
        pen.m_nColour = BYTE(10 + i);
        return pen;
    }
    // Draws stroke i with a pen of the type and commits it.
    void Stroke(int i, int type = tooltype::kFreePen)
    {
        doc->SetTool(type, false);
        auto* pen = dynamic_cast<CTestPen*>(doc->GetTool());
        ASSERT_TRUE(pen);
        const CTestPen stroke = MakeStroke(i);
        pen->m_points = stroke.m_points;
        pen->m_nColour = stroke.m_nColour;
        ASSERT_TRUE(doc->Editing().CommitToolAction(*doc, 0));
    }

    CTestToolScope tools;
    CEditingShell shell;
    std::unique_ptr<CSockDoc> doc;
    std::vector<std::unique_ptr<CCountingView>> views;

private:
    ToolSettings m_savedSettings;
};

TEST_F(UndoHistory, DocumentsGetTheRealHistoryByDefault)
{
    EXPECT_NE(dynamic_cast<CDocumentEditing*>(&doc->Editing()), nullptr);
    EXPECT_EQ(doc->Editing().CurrentToolId(), 0); // the constructor's pan tool
    doc->SetEditing(nullptr);
    EXPECT_NE(dynamic_cast<CDocumentEditing*>(&doc->Editing()), nullptr);
}

TEST_F(UndoHistory, SixteenStrokesFoldTheOldestAndReplayLikeDrawingDirectly)
{
    // The layer after 0..16 strokes drawn straight onto it.
    std::vector<CCellLayer> direct{Work()};
    for (int i = 0; i < 16; ++i) {
        CCellLayer next = direct.back();
        MakeStroke(i).Apply(next);
        direct.push_back(next);
    }
    const CCellLayer other = Work(1);
    const CCellLayer strip = Work(2);
    for (int i = 0; i < 16; ++i)
        Stroke(i);

    EXPECT_EQ(Work(), direct[16]);
    EXPECT_EQ(Base(), direct[1]); // the first stroke went into the base copy
    EXPECT_EQ(Editing().UndoPos(), 15);
    EXPECT_EQ(Editing().Records().size(), 15u);
    for (int step = 1; step <= 15; ++step) {
        ASSERT_EQ(doc->Undo(1), 1);
        EXPECT_EQ(Work(), direct[std::size_t(16 - step)]) << "after undo " << step;
    }
    EXPECT_EQ(doc->Undo(1), 0); // the first stroke can no longer be undone
    EXPECT_EQ(Work(), direct[1]);
    EXPECT_EQ(doc->Redo(15), 15);
    EXPECT_EQ(Work(), direct[16]);
    EXPECT_EQ(doc->Undo(7), 7);
    EXPECT_EQ(Work(), direct[9]);
    EXPECT_EQ(doc->Redo(7), 7);
    EXPECT_EQ(Work(), direct[16]);
    EXPECT_EQ(Work(1), other);
    EXPECT_EQ(Work(2), strip);
}

TEST_F(UndoHistory, UndoGivesTheOriginalBackByteForByteAndRedoTheStroke)
{
    const CCellLayer original = Work();
    const std::vector<BYTE> originalBytes(original.Bits(), original.Bits() + original.ByteCount());
    std::vector<PatternCell> cells(doc->m_pData->m_pCells.get(), doc->m_pData->m_pCells.get() + kWidth * kHeight);

    Stroke(0);
    EXPECT_TRUE(doc->IsModified());
    EXPECT_NE(Work(), original);
    EXPECT_GT(views[0]->invalidations, 0);
    CCellLayer drawn = Work();

    EXPECT_EQ(doc->Undo(1), 1);
    ASSERT_EQ(Work().ByteCount(), original.ByteCount());
    EXPECT_EQ(std::memcmp(Work().Bits(), originalBytes.data(), originalBytes.size()), 0);
    ASSERT_TRUE(doc->SyncLayersToData());
    EXPECT_EQ(std::memcmp(doc->m_pData->m_pCells.get(), cells.data(), cells.size() * sizeof(PatternCell)), 0);
    EXPECT_EQ(shell.colourBarRepaints, 1);
    EXPECT_FALSE(Editing().CanUndo());
    EXPECT_TRUE(Editing().CanRedo());

    EXPECT_EQ(doc->Redo(1), 1);
    EXPECT_EQ(Work(), drawn);
    EXPECT_FALSE(Editing().CanRedo());
}

// An undo or redo next to the present place takes the layers back as they were and repaints only
// the views whose layers change; a base copy changed outside the history since is replayed on,
// as before.
TEST_F(UndoHistory, UndoAndRedoNextToThePresentRepaintOnlyTheChangedViews)
{
    const CCellLayer original = Work();
    Stroke(0);
    const CCellLayer one = Work();
    Stroke(1);
    const CCellLayer two = Work();
    for (auto& view : views)
        view->invalidations = 0;
    ASSERT_EQ(doc->Undo(1), 1);
    EXPECT_EQ(Work(), one);
    EXPECT_GT(views[0]->invalidations, 0);
    EXPECT_EQ(views[1]->invalidations, 0);
    EXPECT_EQ(views[2]->invalidations, 0);
    ASSERT_EQ(doc->Redo(1), 1);
    EXPECT_EQ(Work(), two);
    EXPECT_EQ(views[1]->invalidations, 0);
    ASSERT_EQ(doc->Undo(2), 2);
    EXPECT_EQ(Work(), original);
    ASSERT_EQ(doc->Redo(2), 2);
    EXPECT_EQ(Work(), two);

    // A cell of the base copy set outside the history, where neither stroke draws.
    CCellLayer expected = one;
    Base().Set(kWidth - 1, 1, 33);
    expected.Set(kWidth - 1, 1, 33);
    ASSERT_EQ(doc->Undo(1), 1);
    EXPECT_EQ(Work(), expected);
    ASSERT_EQ(doc->Redo(1), 1);
    expected = two;
    expected.Set(kWidth - 1, 1, 33);
    EXPECT_EQ(Work(), expected);
}

// A view that paints another view's layer with its own (a merged layer, the layer drawn into) is
// repainted whenever that layer changes: on the commit and on an undo or redo, whether the
// history takes a kept place back or replays.
TEST_F(UndoHistory, ViewsShowingAChangedLayerAreRepaintedWithIt)
{
    views[1]->alsoShows = 0;
    // A replay starts every view again from its base copy, so it repaints them all.
    const auto step = [&](const char* name, bool replays, const std::function<void()>& action) {
        for (auto& view : views)
            view->invalidations = 0;
        action();
        EXPECT_GT(views[0]->invalidations, 0) << name;
        EXPECT_GT(views[1]->invalidations, 0) << name << ": the view showing the changed layer";
        if (!replays) {
            EXPECT_EQ(views[2]->invalidations, 0) << name << ": a view showing nothing of it";
        }
    };
    step("commit", false, [&] { Stroke(0); });
    step("commit", false, [&] { Stroke(1); });
    step("undo to a kept place", false, [&] { EXPECT_EQ(doc->Undo(1), 1); });
    step("redo to a kept place", false, [&] { EXPECT_EQ(doc->Redo(1), 1); });
    step("undo by replay", true, [&] { EXPECT_EQ(doc->Undo(2), 2); });
}

TEST_F(UndoHistory, UndoAndRedoCountsAreCutToTheHistory)
{
    for (int i = 0; i < 5; ++i)
        Stroke(i);
    struct Step
    {
        bool undo;
        int n;
        int done;
        int pos;
        int redoLimit;
    };
    const Step steps[] = {
        {true, 0, 0, 5, 0},   {true, -2, 0, 5, 0},  {false, 1, 0, 5, 0}, {true, 99, 5, 0, 5},
        {true, 1, 0, 0, 5},   {false, -1, 0, 0, 5}, {false, 2, 2, 2, 5}, {false, 99, 3, 5, 0},
        {false, 1, 0, 5, 0},  {true, 6, 5, 0, 5},
    };
    for (const Step& step : steps) {
        const int done = step.undo ? doc->Undo(step.n) : doc->Redo(step.n);
        EXPECT_EQ(done, step.done) << (step.undo ? "undo " : "redo ") << step.n;
        EXPECT_EQ(Editing().UndoPos(), step.pos);
        EXPECT_EQ(Editing().RedoLimit(), step.redoLimit);
        EXPECT_EQ(doc->Editing().UndoNames().size(), step.pos);
    }
}

TEST_F(UndoHistory, NamesOrderAndTheCutAfterUndo)
{
    const int types[] = {5, 6, 7, 5, 6};
    for (int i = 0; i < 5; ++i)
        Stroke(i, types[i]);
    const auto label = [](int type) { return tooltype::Label(type); };
    EXPECT_EQ(doc->Editing().UndoNames(), (QStringList{label(6), label(5), label(7), label(6), label(5)}));
    EXPECT_TRUE(doc->Editing().RedoNames().isEmpty());

    doc->Undo(2);
    EXPECT_EQ(doc->Editing().UndoNames(), (QStringList{label(7), label(6), label(5)}));
    // The most recently undone first, so that redoing the first n names redoes those n.
    EXPECT_EQ(doc->Editing().RedoNames(), (QStringList{label(5), label(6)}));
    doc->Redo(1);
    EXPECT_EQ(doc->Editing().UndoNames().front(), label(5));
    EXPECT_EQ(doc->Editing().RedoNames(), (QStringList{label(6)}));
    doc->Redo(1);
    EXPECT_FALSE(Editing().CanRedo());
    EXPECT_EQ(Editing().RedoLimit(), 0);

    doc->Undo(3);
    const CCellLayer beforeNew = Work();
    Stroke(9, 7);
    EXPECT_EQ(Editing().Records().size(), 3u);
    EXPECT_FALSE(Editing().CanRedo());
    EXPECT_EQ(doc->Editing().UndoNames(), (QStringList{label(7), label(6), label(5)}));
    doc->Undo(1);
    EXPECT_EQ(Work(), beforeNew);
}

TEST_F(UndoHistory, NextToolAfterACommit)
{
    // A tool that keeps its state goes on as a clone in the committing view's kind.
    doc->SetTool(5, false);
    auto* pen = dynamic_cast<CTestPen*>(doc->GetTool());
    ASSERT_TRUE(pen);
    pen->m_bKeep = true;
    pen->m_nColour = 4;
    pen->m_points = {POINT{1, 1}};
    ASSERT_TRUE(doc->Editing().CommitToolAction(*doc, 3));
    auto* clone = dynamic_cast<CTestPen*>(doc->GetTool());
    ASSERT_TRUE(clone);
    EXPECT_NE(clone, Editing().Records().back().m_pTool.get());
    EXPECT_EQ(clone->m_nColour, 4);
    EXPECT_EQ(clone->m_nViewKind, 3);
    EXPECT_EQ(Editing().Records().back().m_pTool->m_nViewKind, 0);

    // Another tool is followed by a fresh tool of the tool box's id.
    shell.toolBoxId = 7;
    clone->m_bKeep = false;
    ASSERT_TRUE(doc->Editing().CommitToolAction(*doc, 0));
    auto* fresh = dynamic_cast<CTestPen*>(doc->GetTool());
    ASSERT_TRUE(fresh);
    EXPECT_EQ(fresh->m_nToolType, 7);
    EXPECT_TRUE(fresh->m_points.empty());

    // Multiple copy on a pattern layer keeps itself.
    doc->SetTool(tooltype::kMultipleCopy, false);
    CMoveTool* copy = doc->GetTool();
    ASSERT_TRUE(doc->Editing().CommitToolAction(*doc, 0));
    EXPECT_EQ(doc->Editing().CurrentToolId(), tooltype::kMultipleCopy);
    EXPECT_EQ(Editing().Records().back().m_pTool.get(), copy);

    // Without a tool nothing is committed.
    doc->SetTool(tooltype::kUnused32, false);
    EXPECT_FALSE(doc->Editing().CommitToolAction(*doc, 0));
}

TEST_F(UndoHistory, TargetLayersByToolAndView)
{
    struct Case
    {
        int type;
        int toolKind;
        int drawTarget;
        std::vector<int> layers;
    };
    const Case cases[] = {
        {tooltype::kFreePen, 3, 3, {3}},            // the draw target
        {tooltype::kFreePen, 0, 12, {}},            // a target without a view
        {tooltype::kEreaser, kControlStripKind, 0, {kControlStripKind}},
        {tooltype::kInsertNullRow, 0, 0, {0, 3, kControlStripKind}}, // every layer, rows of the strip too
        {tooltype::kMirrorV, 3, 0, {3}},            // the tool's own view
    };
    for (const Case& c : cases) {
        doc->SetDrawTarget(c.drawTarget);
        doc->SetTool(c.type, false);
        doc->GetTool()->m_nViewKind = c.toolKind;
        ASSERT_TRUE(doc->Editing().CommitToolAction(*doc, 0));
        std::vector<int> layers;
        for (int k = 0; k < kViewKindCount; ++k)
            if (Editing().Records().back().m_nLayers[std::size_t(k)] == k)
                layers.push_back(k);
        EXPECT_EQ(layers, c.layers) << "type " << c.type;
    }
}

TEST_F(UndoHistory, ResizeInEveryLayerIsUndoneWithTheSizes)
{
    const CCellLayer work0 = Work(0);
    const CCellLayer work2 = Work(2);
    doc->SetTool(tooltype::kResize, false);
    auto* resize = dynamic_cast<CTestResize*>(doc->GetTool());
    ASSERT_TRUE(resize);
    resize->m_nNewWidth = 20;
    resize->m_nNewHeight = 10;
    ASSERT_TRUE(doc->Editing().CommitToolAction(*doc, 0));
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(Work(i).Height(), 10);
        EXPECT_GT(views[std::size_t(i)]->sizeUpdates, 0);
    }
    EXPECT_EQ(Work(0).Width(), 20);
    doc->Undo(1);
    EXPECT_EQ(Work(0), work0);
    EXPECT_EQ(Work(2), work2);
}

TEST_F(UndoHistory, UndoCommandCancelsTheToolAndLeavesTheMirror)
{
    Stroke(0);
    Stroke(1);
    doc->SetTool(tooltype::kMirrorV, false);
    doc->Editing().OnEditUndo(*doc);
    EXPECT_EQ(shell.activated, std::vector<int>{0});
    EXPECT_EQ(Editing().UndoPos(), 1);
    doc->Editing().OnEditRedo(*doc);
    EXPECT_EQ(shell.activated, (std::vector<int>{0, 0}));
    EXPECT_EQ(Editing().UndoPos(), 2);
}

TEST_F(UndoHistory, ClearHistoryKeepsTheTool)
{
    Stroke(0);
    CMoveTool* tool = doc->GetTool();
    doc->Editing().ClearHistory();
    EXPECT_FALSE(Editing().CanUndo());
    EXPECT_EQ(doc->Undo(1), 0);
    EXPECT_EQ(doc->GetTool(), tool);
}

// --- tool selection

TEST_F(UndoHistory, RectangleSelectionGoesToTheRotateTool)
{
    doc->SetTool(tooltype::kSelMove, true);
    doc->GetTool()->SetSelection(&Work(), 2, 3, 10, 12);
    doc->SetTool(tooltype::kRotate, true);
    CMoveTool* rotate = doc->GetTool();
    ASSERT_TRUE(rotate);
    EXPECT_EQ(rotate->m_nToolType, tooltype::kRotate);
    RECT rect;
    rotate->GetSelRect(&rect);
    EXPECT_EQ(rect.left, 2);
    EXPECT_EQ(rect.top, 3);
    EXPECT_EQ(rect.right, 10);
    EXPECT_EQ(rect.bottom, 12);
    EXPECT_EQ(rotate->m_pTarget, &Work());
    EXPECT_EQ(rotate->m_fAngle, 0);
    EXPECT_EQ(rotate->m_nLayerWidth, kWidth);
    EXPECT_EQ(rotate->m_nLayerHeight, kHeight);
}

TEST_F(UndoHistory, LassoRegionOutlivesTheLassoTool)
{
    CCellLayer mask(6, 5, 0);
    for (int i = 0; i < 5; ++i)
        mask.Set(i, i, 1);
    const CCellRegion region = CCellRegion::FromMask(mask, POINT{4, 2});
    doc->SetTool(tooltype::kCutout, true);
    const RECT box = region.Box();
    doc->GetTool()->SetSelectionRgn(&Work(), region, box.left, box.top, box.right - 1, box.bottom - 1);
    const std::optional<CCellRegion> held = doc->GetTool()->GetSelRgn();
    ASSERT_TRUE(held);

    doc->SetTool(tooltype::kMultipleCopy, true); // frees the lasso
    CMoveTool* copy = doc->GetTool();
    ASSERT_TRUE(copy);
    const std::optional<CCellRegion> carried = copy->GetSelRgn();
    ASSERT_TRUE(carried);
    EXPECT_EQ(*carried, *held);
    RECT rect;
    copy->GetSelRect(&rect);
    EXPECT_EQ(rect.left, box.left);
    EXPECT_EQ(rect.bottom, box.bottom - 1);
    EXPECT_EQ(copy->m_pTarget, &Work());

    // Without the hand-over the next tool starts with no selection.
    doc->SetTool(tooltype::kSelectCopy, false);
    EXPECT_FALSE(doc->GetTool()->HasSelection());
}

TEST_F(UndoHistory, ToolIdsWithoutAToolAndTheKeptTool)
{
    doc->SetTool(tooltype::kUnused32, true);
    EXPECT_EQ(doc->GetTool(), nullptr);
    EXPECT_EQ(doc->Editing().CurrentToolId(), -1);
    doc->SetTool(tooltype::kMoveMove, true);
    ASSERT_TRUE(doc->GetTool());
    EXPECT_EQ(doc->Editing().CurrentToolId(), 0);
    CMoveTool* tool = doc->GetTool();
    doc->SetTool(tooltype::kNone, true);
    EXPECT_EQ(doc->GetTool(), tool);
    EXPECT_EQ(doc->Editing().CurrentToolId(), -1);
    doc->SetTool(tooltype::kCurveLine, true); // not registered: no tool
    EXPECT_EQ(doc->GetTool(), nullptr);
    EXPECT_FALSE(RegisterTool(tooltype::kAdjustStrip, [] { return std::make_unique<CTestPen>(); }));
    EXPECT_EQ(CreateTool(99), nullptr);
}

TEST_F(UndoHistory, NewToolsTakeTheSettingsTheActiveViewAndTheContextToolbar)
{
    ToolSettingsEx& settings = *GetToolSettings();
    settings.m_nFillMode = 3;
    settings.m_nFlip = 2;
    shell.activeViewDocument = doc.get();
    shell.activeKind = 3;
    shell.contextToolbar.clear();

    doc->SetTool(tooltype::kText, true);
    EXPECT_EQ(doc->GetTool()->m_settings.m_nFillMode, 3);
    EXPECT_EQ(doc->GetTool()->m_nViewKind, 3);
    doc->SetTool(tooltype::kFlip, true);
    EXPECT_EQ(settings.m_nFlip, 0);
    EXPECT_EQ(doc->GetTool()->m_settings.m_nFlip, 0);
    EXPECT_EQ(shell.contextToolbar, (std::vector<bool>{false, false}));

    // The mirror without a selection takes the active view's working layer.
    doc->SetTool(tooltype::kMirrorV, true);
    EXPECT_EQ(doc->GetTool()->m_pTarget, &Work(1));
    EXPECT_TRUE(shell.contextToolbar.back());
}

} // namespace

} // namespace undo_test
