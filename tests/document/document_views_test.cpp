// Shown views, draw targets, the part-row map, the cell tip and the editing seam.
#include "DocTestSupport.h"

using namespace doctest;

namespace {

class DocumentViews : public DocumentTest
{
};

TEST_F(DocumentViews, ConstructionShowsTheKindsEveryNewDocumentShows)
{
    shell.machineType = 48;
    CSockDoc doc;
    EXPECT_EQ(doc.m_presentViews, (std::set<int>{0, 1, 2, 12}));
    EXPECT_EQ(doc.m_drawTargets, (std::set<int>{0}));
    EXPECT_EQ(doc.m_bCatStale, 1);
}

TEST_F(DocumentViews, DrawTargetRules)
{
    CSockDoc doc;
    // SetDrawTarget: kinds 0..12 replace the set; anything else leaves it.
    for (int kind = -1; kind <= 14; ++kind) {
        doc.m_drawTargets = {3, 7};
        doc.SetDrawTarget(kind);
        const bool takes = kind >= 0 && kind <= 12;
        const std::set<int> expected = takes ? std::set<int>{kind} : std::set<int>{3, 7};
        EXPECT_EQ(doc.m_drawTargets, expected) << kind;
    }
    doc.m_drawTargets = {7, 3};
    EXPECT_EQ(doc.GetFirstDrawTarget(), 3);
    EXPECT_TRUE(doc.IsDrawTarget(7));
    EXPECT_FALSE(doc.IsDrawTarget(0));
    doc.m_drawTargets.clear();
    EXPECT_EQ(doc.GetFirstDrawTarget(), 255);
    for (UINT id = ID_DRAW_TO_VIEW; id <= ID_DRAW_TO_VIEW + 9; ++id)
        EXPECT_FALSE(doc.IsViewCommandChecked(id));

    // Draw to view 1: the target becomes 1 and the view is shown; the check follows the target.
    shell.mainWindow = true;
    CLayerView kind1(1);
    doc.AttachView(&kind1);
    doc.m_presentViews.erase(1);
    EXPECT_TRUE(doc.OnViewCommand(ID_DRAW_TO_VIEW + 1));
    EXPECT_EQ(doc.m_drawTargets, std::set<int>{1});
    EXPECT_TRUE(doc.IsViewShown(1));
    EXPECT_EQ(shell.drawToViewKinds, std::vector<int>{1});
    EXPECT_TRUE(doc.IsViewCommandChecked(ID_DRAW_TO_VIEW + 1));
    EXPECT_FALSE(doc.IsViewCommandChecked(ID_DRAW_TO_VIEW));
    // A kind without a view: no colour-bar update.
    doc.OnDrawToView(4);
    EXPECT_EQ(shell.drawToViewKinds.size(), 1u);
    doc.DetachView(&kind1);

    // The lock toggles, with its text.
    EXPECT_EQ(doc.LockStateText(), QString::fromUtf8("解锁状态"));
    EXPECT_TRUE(doc.OnViewCommand(ID_LOCK_DRAW_TARGET));
    EXPECT_TRUE(doc.IsViewCommandChecked(ID_LOCK_DRAW_TARGET));
    EXPECT_EQ(doc.LockStateText(), QString::fromUtf8("锁定状态"));
}

TEST_F(DocumentViews, ShownViewRules)
{
    shell.machineType = 0; // no kinds 9..12
    CSockDoc doc;
    struct Row
    {
        UINT id;
        int kind;
        bool shownAfter;
    };
    for (const Row& row : {Row{ID_VIEW_1F, 3, true}, Row{ID_VIEW_1F + 5, 8, true}, Row{ID_VIEW_HEEL_TERRY, 9, false},
                           Row{ID_VIEW_SINKER + 2, 12, false}}) {
        SCOPED_TRACE(row.kind);
        EXPECT_TRUE(doc.OnViewCommand(row.id));
        EXPECT_EQ(bool(doc.IsViewShown(row.kind)), row.shownAfter);
        EXPECT_EQ(doc.IsViewCommandChecked(row.id), row.shownAfter);
    }
    EXPECT_TRUE(doc.OnViewCommand(ID_VIEW_1F));
    EXPECT_FALSE(doc.IsViewShown(3));
    doc.ShowView(9);
    EXPECT_FALSE(doc.IsViewShown(9));
    doc.ShowView(13);
    EXPECT_TRUE(doc.IsViewShown(13));
    EXPECT_FALSE(doc.OnViewCommand(1));

    // A colour view switched off in the configuration does not count for the check.
    shell.machineType = 48;
    CSockDoc all;
    for (int kind = 3; kind <= 12; ++kind)
        if (kind != 6)
            all.ShowView(kind);
    shell.disabledColourViews = {6};
    EXPECT_TRUE(all.IsAllViewsChecked());
    EXPECT_GT(shell.shownViewChanges, 0);
}

// Open all views on the shipped machines (2F 5, 6F 4, terry 30, 7F 52) and on type 48, which has
// every kind 3..12: the first press shows the kinds the machine has and checks the command, the
// second hides them all again; a kind the machine lacks is never shown.
TEST_F(DocumentViews, OpenAllViewsShowsAndHidesTheKindsTheMachineHas)
{
    const struct
    {
        int machineType;
        std::set<int> kinds; // of 3..12, the ones the machine has
    } cases[] = {
        {5, {3, 4, 5, 6, 7, 8}},
        {4, {3, 4, 5, 6, 7, 8}},
        {30, {3, 4, 5, 6, 7, 8, 9}},
        {52, {3, 4, 5, 6, 7, 8, 10, 11}},
        {48, {3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.machineType);
        shell.machineType = c.machineType;
        CSockDoc doc;
        const auto shownAbove = [&] {
            std::set<int> shown;
            for (int kind = 3; kind <= 12; ++kind)
                if (doc.IsViewShown(kind))
                    shown.insert(kind);
            return shown;
        };
        // One of the machine's kinds already shown: the press adds the others.
        doc.ToggleView(5);
        EXPECT_FALSE(doc.IsViewCommandChecked(ID_VIEW_ALL));
        EXPECT_TRUE(doc.OnViewCommand(ID_VIEW_ALL));
        EXPECT_EQ(shownAbove(), c.kinds);
        EXPECT_TRUE(doc.IsViewCommandChecked(ID_VIEW_ALL));
        EXPECT_TRUE(doc.OnViewCommand(ID_VIEW_ALL));
        EXPECT_EQ(shownAbove(), std::set<int>{});
        EXPECT_FALSE(doc.IsViewCommandChecked(ID_VIEW_ALL));
        // The views below 3 are not the command's.
        EXPECT_TRUE(doc.IsViewShown(0) && doc.IsViewShown(1) && doc.IsViewShown(2));
        EXPECT_TRUE(doc.OnViewCommand(ID_VIEW_ALL));
        EXPECT_EQ(shownAbove(), c.kinds);
    }
}

TEST_F(DocumentViews, PartRowMapOfAChainWithLoops)
{
    CSockDoc* doc = OpenGood("map.pat", MakeGoodPattern(144, 100));
    ASSERT_TRUE(doc);
    PatternMainBlock block = chaintest::MakeChain({0, 5, 6, 7, 12}, 144);
    block.parts[1].size = 40;
    block.parts[3].size = 30;
    for (int n : {1, 2, 3})
        block.parts[n].usesPattern = 1;
    doc->SetChainBlock(&block);

    // No part selected: nothing.
    EXPECT_EQ(doc->RefreshCatMap(), 0);
    EXPECT_TRUE(doc->m_catMap.empty());
    doc->m_nCatPart = 73;
    EXPECT_EQ(doc->RefreshCatMap(), 0);

    // Part 4 knits courses 42..71: with the pattern's table {1, 100, 100} rows 41..70.
    doc->m_nCatPart = 4;
    ASSERT_EQ(doc->RefreshCatMap(), 1);
    EXPECT_EQ(doc->m_catMap[0].firstRow, 41);
    EXPECT_EQ(doc->m_catMap[0].rowCount, 30);
    EXPECT_EQ(doc->m_nCatHeight, 100);
    EXPECT_EQ(doc->m_pCatBlock, doc->GetChainBlock());

    // The loop dialog's table while it is visible: rows 1..10 repeated.
    MainLoopTable looped{};
    looped.entries[0] = MainLoopEntry{1, 10, 100};
    shell.loopDialogTable = &looped;
    ASSERT_EQ(doc->RefreshCatMap(), 1);
    EXPECT_EQ(doc->m_catMap[0].firstRow, 0);
    EXPECT_EQ(doc->m_catMap[0].rowCount, 10);
    shell.loopDialogTable = nullptr;

    // The chain editor maps its working copy while its pane is visible; closing clears it.
    PatternMainBlock working = block;
    working.parts[3].size = 5; // courses 42..46
    shell.chainPaneVisible = true;
    doc->SetCatChain(&working, 4);
    ASSERT_EQ(doc->RefreshCatMap(), 1);
    EXPECT_EQ(doc->m_catMap[0].rowCount, 5);
    doc->OnChainEditorClosed(&block); // another editor's copy: kept
    EXPECT_EQ(doc->m_pCatBlock, &working);
    doc->OnChainEditorClosed(&working);
    EXPECT_EQ(doc->m_pCatBlock, nullptr);
    ASSERT_EQ(doc->RefreshCatMap(), 1);
    EXPECT_EQ(doc->m_catMap[0].rowCount, 30);
}

TEST_F(DocumentViews, CellInfoText)
{
    CSockDoc* doc = OpenGood("tip.pat");
    ASSERT_TRUE(doc);
    CLayerView colour(0), ringle(1);
    colour.m_cellNames = {{1, QStringLiteral("red")}};
    doc->AttachView(&colour);
    doc->AttachView(&ringle);
    doc->LoadViewsFromData();
    colour.Layers().m_bmpWork.Set(0, 0, 1);
    QStringList names;
    GetViewNames(names, 0);
    EXPECT_EQ(doc->GetCellInfoText(0, 0), QStringLiteral("(x= 1,y= 1)\n") + names[0] + QStringLiteral("\t: red.\n"));
    EXPECT_EQ(doc->GetCellInfoText(5, 6), QStringLiteral("(x= 6,y= 7)"));
    EXPECT_EQ(doc->GetCellInfoText(144, 0), QString());
    EXPECT_EQ(doc->GetCellInfoText(-1, 0), QString());
    doc->DetachView(&colour);
    doc->DetachView(&ringle);
    CSockDoc empty;
    EXPECT_EQ(empty.GetCellInfoText(0, 0), QString());
}

CRecordingEditing* g_lastEditing = nullptr;

TEST_F(DocumentViews, EditingSeamGetsToolZeroAndTheUndoCalls)
{
    SetDocumentEditingFactory([]() -> std::unique_ptr<IDocumentEditing> {
        auto editing = std::make_unique<CRecordingEditing>();
        g_lastEditing = editing.get();
        return editing;
    });
    {
        CSockDoc* doc = OpenGood("seam.pat");
        ASSERT_TRUE(doc && g_lastEditing);
        CRecordingEditing& editing = *g_lastEditing;
        ASSERT_FALSE(editing.toolCalls.empty());
        EXPECT_EQ(editing.toolCalls[0], (std::pair<int, bool>{0, false}));
        EXPECT_EQ(editing.clears, 1); // the load dropped the history
        doc->SetTool(5, true);
        EXPECT_EQ(doc->Editing().CurrentToolId(), 5);
        EXPECT_EQ(doc->Undo(3), 3);
        EXPECT_EQ(doc->Redo(2), 2);
        EXPECT_EQ(editing.undos, std::vector<int>{3});
        EXPECT_EQ(editing.redos, std::vector<int>{2});
    }
    SetDocumentEditingFactory(nullptr);
    CSockDoc plain;
    EXPECT_EQ(plain.Editing().CurrentToolId(), -1);
    EXPECT_EQ(plain.Undo(1), 0);
}

TEST_F(DocumentViews, LayersLoadFromThePatternAndReadWithinTheirSize)
{
    auto data = MakeGoodPattern(30, 3);
    data->m_pCells[2 * 30 + 29].value[13] = 4; // kind 12
    data->m_pRows[1].value[16] = 6;            // strip column 5
    CViewLayers layers;
    ASSERT_TRUE(layers.LoadLayerFromData(12, data.get()));
    EXPECT_EQ(layers.m_bmpWork.Width(), 30);
    EXPECT_EQ(layers.m_bmpWork.Value(29, 2), 4);
    EXPECT_EQ(layers.m_bmpBase, layers.m_bmpWork);
    ASSERT_TRUE(layers.LoadLayerFromData(13, data.get()));
    EXPECT_EQ(layers.m_bmpWork.Width(), 7);
    EXPECT_EQ(layers.m_bmpWork.Value(5, 1), 6);
    // A loaded layer costs its bytes once: base and working copy hold one buffer until the
    // working copy is drawn on, which leaves the base as loaded.
    EXPECT_TRUE(layers.m_bmpBase.IsShared());
    layers.m_bmpWork.Set(0, 0, 9);
    EXPECT_FALSE(layers.m_bmpBase.IsShared());
    EXPECT_EQ(layers.m_bmpBase.Value(0, 0), 0);
    layers.ResetWorkFromBase();
    EXPECT_EQ(layers.m_bmpWork.Value(0, 0), 0);
    layers.m_bmpBase.Set(1, 0, 8);
    EXPECT_EQ(layers.m_bmpWork.Value(1, 0), 0);
    layers.CommitWorkToBase();
    EXPECT_EQ(layers.m_bmpBase.Value(1, 0), 0);
    EXPECT_FALSE(layers.LoadLayerFromData(14, data.get()));
    EXPECT_FALSE(layers.LoadLayerFromData(0, nullptr));
}

} // namespace
