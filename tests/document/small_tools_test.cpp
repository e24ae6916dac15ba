// The area border, the pan tool and the change of the pattern size in a document: the border
// drawn through the views' routing (also into a draw target other than the clicked view) and
// replayed, a pan that changes nothing, the resize of every layer as one undoable action, and
// the pattern properties command with the pattern-loop table that follows the height.
#include "tests/document/ToolDocFixture.h"
#include "tools/SmallTools.h"

#include <cstring>
#include <functional>

namespace {

using edittest::ToolDocFixture;

class SmallToolsDoc : public ToolDocFixture
{
protected:
    // The main window shows view 0 of the document as its active pattern view.
    void ShowInMainWindow(edittest::CEditingShell& s)
    {
        s.mainWindow = true;
        s.activeViewDocument = doc.get();
        s.activeKind = 0;
    }
    // The size of the working copy, which follows a resize as well as its undo and redo.
    QSize LayerSize(int kind) { return QSize(View(kind).Layers().m_bmpWork.Width(), View(kind).Layers().m_bmpWork.Height()); }
};

TEST_F(SmallToolsDoc, TheBorderIsFoundAndPaintedInTheDrawTargetAndReplaysSame)
{
    // The clicked view shows other cells than the layer the drawing goes to.
    SetLayer("............\n"
             "............\n"
             "............\n"
             "...R........\n"
             "............\n"
             "............\n"
             "............\n"
             "............\n",
             0);
    // The clicked cell (3, 3) is red in layer 0 but lies in a green block of 3 by 3 cells here.
    // The second green block does not touch the first and must get no outline.
    const std::string before = "............\n"
                               "............\n"
                               "..GGG.......\n"
                               "..GGG.......\n"
                               "..GGG...GG..\n"
                               "........GG..\n"
                               "............\n"
                               "............\n";
    SetLayer(before, 3);
    doc->SetDrawTarget(3);
    doc->m_bLockDrawTarget = 1;
    GetToolSettings()->m_crFore = ColorTable[3];
    Choose(tooltype::kBorder, 0);
    Down(3, 3);
    Up(3, 3);
    ASSERT_EQ(UndoCount(), 1);
    // The area spans columns and rows 2..4, so its outline runs one cell outside it, along columns
    // and rows 1 and 5. The green cells themselves keep their colour.
    EXPECT_EQ(Picture(3), "............\n"
                          ".BBBBB......\n"
                          ".BGGGB......\n"
                          ".BGGGB......\n"
                          ".BGGGB..GG..\n"
                          ".BBBBB..GG..\n"
                          "............\n"
                          "............\n")
        << "the area and its outline are those of the draw target's layer";
    EXPECT_EQ(Picture(0), BasePicture(0)) << "the clicked view is untouched";
    ExpectReplaysSame(before, POINT{11, 7}, 3);
}

TEST_F(SmallToolsDoc, APanDragChangesNoLayerAndLeavesNoUndoEntry)
{
    SetLayer("RRRRRRRRRRRR\n"
             "............\n"
             "............\n"
             "............\n"
             "............\n"
             "............\n"
             "............\n"
             "GGGGGGGGGGGG\n");
    const std::string before = Picture();
    shell.clientId = 8; // the client whose move tool pans
    Choose(tooltype::kMoveMove);
    Drag({POINT{2, 2}, POINT{5, 4}, POINT{8, 6}});
    // A press and release in one cell, without any drag, must leave the layer and the history
    // alone as well.
    Down(1, 1);
    Up(1, 1);
    EXPECT_EQ(Picture(), before);
    EXPECT_EQ(UndoCount(), 0);
    EXPECT_EQ(Tool()->m_nToolType, tooltype::kMoveMove);
}

TEST_F(SmallToolsDoc, ResizingChangesEveryLayerInOneUndoableAction)
{
    SetLayer("RG..........\n"
             "BY..........\n"
             "............\n"
             "............\n"
             "............\n"
             "............\n"
             "............\n"
             "...........K\n");
    // Column 6 is the last one of the strip. The cell goes into the base as well as the working
    // copy, so that both agree before the first action and an undo can bring it back.
    View(kControlStripKind).Layers().m_bmpWork.Set(6, 1, 4);
    View(kControlStripKind).Layers().m_bmpBase.Set(6, 1, 4);
    // These are copies, not references, because the resize changes the layers themselves and the
    // undo is compared with the cells from before it.
    const CCellLayer main = View(0).Layers().m_bmpWork;
    const CCellLayer strip = View(kControlStripKind).Layers().m_bmpWork;
    ShowInMainWindow(shell);

    // Mode 0 keeps the cells at their places and cuts or adds at the right and the bottom. Going
    // from 8 rows to 5 loses the black cell at (11, 7), so the undo has to restore cells and not
    // only the size.
    ASSERT_TRUE(doc->ResizePattern(0, 40, 5));
    ASSERT_EQ(UndoCount(), 1);
    for (int kind = 0; kind < kControlStripKind; ++kind)
        EXPECT_EQ(LayerSize(kind), QSize(40, 5)) << kind;
    EXPECT_EQ(LayerSize(kControlStripKind), QSize(7, 5)) << "the strip keeps its columns";
    EXPECT_EQ(View(0).Layers().m_bmpWork.Get(1, 1), 4) << "the top-left cells stay";
    EXPECT_EQ(View(0).Layers().m_bmpWork.Get(39, 4), 0) << "new cells are 0";
    EXPECT_EQ(View(kControlStripKind).Layers().m_bmpWork.Get(6, 1), 4);
    EXPECT_EQ(Tool()->m_nToolType, tooltype::kSelMove) << "then the tool box's tool";

    doc->Undo(1);
    for (int kind = 0; kind < kControlStripKind; ++kind)
        EXPECT_EQ(LayerSize(kind), QSize(12, 8)) << kind;
    EXPECT_EQ(View(0).Layers().m_bmpWork, main);
    EXPECT_EQ(View(kControlStripKind).Layers().m_bmpWork, strip);
    doc->Redo(1);
    EXPECT_EQ(LayerSize(3), QSize(40, 5));
    EXPECT_EQ(LayerSize(kControlStripKind), QSize(7, 5));

    // Stretched: the cells of the strip keep their columns and follow the rows.
    doc->Undo(1);
    // Mode 1 stretches: 12 by 8 becomes 36 by 16, three times as wide and twice as high. Row 1 of
    // the strip fills rows 2 and 3, and the black cell at (11, 7) fills columns 33..35 of rows 14
    // and 15.
    ASSERT_TRUE(doc->ResizePattern(1, 36, 16));
    EXPECT_EQ(LayerSize(kControlStripKind), QSize(7, 16));
    EXPECT_EQ(View(kControlStripKind).Layers().m_bmpWork.Get(6, 2), 4);
    EXPECT_EQ(View(kControlStripKind).Layers().m_bmpWork.Get(6, 3), 4);
    EXPECT_EQ(View(0).Layers().m_bmpWork.Get(35, 15), 5);
    EXPECT_EQ(UndoCount(), 1) << "the undone resize is gone";
    // The spare cell (11, 0) is empty in both sizes: in the stretched layer it comes from column
    // 11 / 3 = 3, which holds nothing.
    ExpectReplaysSame(cellpictures::ToPicture(main), POINT{11, 0});
}

TEST_F(SmallToolsDoc, BlocksPicturesAndClearsReplaySame)
{
    const std::string before = "............\n"
                               ".KKKK.......\n"
                               ".KKKK.......\n"
                               "............\n"
                               "............\n"
                               "............\n"
                               "............\n"
                               "............\n";
    const CFloatingBlock block(cellpictures::FromPicture("RG\nBY"));
    // Each case must leave exactly one undo entry, and kind names the layer where its result is
    // expected. The actions look up the view and the tool when they run, because the loop makes a
    // new document before each of them.
    struct Case
    {
        const char* name;
        std::function<void()> act;
        int kind;
        const char* after;
    };
    const Case cases[] = {
        {"a pasted block dragged by (3, 2) and placed",
         [&] {
             Choose(tooltype::kClipboardMove);
             // The block covers (1, 1) to (2, 2), so the press at (2, 2) grabs it. The drag to (5,
             // 4) moves it by 3 columns and 2 rows, and its top left comes to (4, 3).
             ToolAs<CClipboardMove>()->SetUpPaste(block, POINT{1, 1});
             Down(2, 2);
             Move(4, 3);
             Move(5, 4);
             Up(5, 4); // the drop
             // The drop has let go of the block, so this move must not carry it along. The press
             // that follows is outside the block and commits it.
             Move(9, 6);
             Down(10, 7); // outside: placed where it was dropped
             Up(10, 7);
         },
         0,
         "............\n"
         ".KKKK.......\n"
         ".KKKK.......\n"
         "....RG......\n"
         "....BY......\n"
         "............\n"
         "............\n"
         "............\n"},
        {"the cut of a region",
         [&] {
             Choose(tooltype::kClipboardMove);
             // The mask is placed with its top left at (2, 1), so the region is the three cells
             // (2, 1), (2, 2) and (3, 2). The empty corner of the mask leaves the black at (3, 1)
             // in place.
             ToolAs<CClipboardMove>()->SetUpCut(&View(0).Layers().m_bmpWork,
                                                  CCellRegion::FromMask(cellpictures::FromPicture("R.\nRR"), POINT{2, 1}));
             viewinput::CommitToolAction(View(0));
         },
         0,
         "............\n"
         ".K.KK.......\n"
         ".K..K.......\n"
         "............\n"
         "............\n"
         "............\n"
         "............\n"
         "............\n"},
        {"a block placed in another view",
         [&] {
             Choose(tooltype::kSync);
             CMoveTool* sync = Tool();
             sync->SetFloatingBitmap(block);
             // The corners (3, 2) and (2, 1) span columns 2..3 and rows 1..2, the size of the
             // block.
             sync->SetSelRect(3, 2, 2, 1);
             // The kind set in the tool decides where the block lands: layer 3 receives it
             // although the commit below goes through view 0.
             sync->m_nViewKind = 3;
             // No mouse step prepares the tool in this case, so the test sets its state by hand
             // before the commit.
             sync->m_bReady = 1;
             sync->m_bShowBlock = 1;
             viewinput::CommitToolAction(View(0));
         },
         3,
         "............\n"
         ".KRGK.......\n"
         ".KBYK.......\n"
         "............\n"
         "............\n"
         "............\n"
         "............\n"
         "............\n"},
        {"a picture placed with its bottom-left at the click",
         [&] {
             Choose(tooltype::kLoadImg);
             ToolAs<CLoadImg>()->SetPicture(block.m_cells);
             Move(8, 5);
             Down(8, 5);
             // The picture is two rows high, so with its bottom left at (8, 5) it fills rows 4 and
             // 5 and columns 8 and 9.
             Up(8, 5);
         },
         0,
         "............\n"
         ".KKKK.......\n"
         ".KKKK.......\n"
         "............\n"
         "........RG..\n"
         "........BY..\n"
         "............\n"
         "............\n"},
        {"the selection cleared",
         [&] {
             Choose(tooltype::kSelMove);
             Drag({POINT{2, 1}, POINT{3, 2}});
             // The clear tool works on the rectangle selected just before, columns 2..3 of rows
             // 1..2. Another order would leave it without that area.
             Choose(tooltype::kClear, 0, true);
             Tool()->m_bReady = 1;
             viewinput::CommitToolAction(View(0));
         },
         0,
         "............\n"
         ".K..K.......\n"
         ".K..K.......\n"
         "............\n"
         "............\n"
         "............\n"
         "............\n"
         "............\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new document for each case keeps the count at one entry and leaves no cells of the
        // case before.
        MakeDocument(kDefaultWidth, kDefaultHeight);
        SetLayer(before, c.kind);
        c.act();
        ASSERT_EQ(UndoCount(), 1);
        EXPECT_EQ(Picture(c.kind), c.after);
        // Cell (11, 7) is empty in every expected picture, so the paints of the replay cover
        // nothing that is compared.
        ExpectReplaysSame(before, POINT{11, 7}, c.kind);
    }
}

TEST_F(SmallToolsDoc, ResizePatternRefusesWhatItCannotDo)
{
    struct Case
    {
        const char* name;
        bool mainWindow;
        int activeKind;
        int width, height;
    };
    const Case cases[] = {
        {"the same size", true, 0, 12, 8},
        {"no main window", false, 0, 20, 10},
        {"the control strip is no pattern view", true, kControlStripKind, 20, 10},
        {"too narrow", true, 0, 29, 10},
        {"too wide", true, 0, 513, 10},
        {"no courses", true, 0, 20, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The shell is first set to a valid main window and then changed by the case. The other
        // way round this call would overwrite what the case asks for.
        ShowInMainWindow(shell);
        shell.mainWindow = c.mainWindow;
        shell.activeKind = c.activeKind;
        EXPECT_FALSE(doc->ResizePattern(0, c.width, c.height));
        EXPECT_EQ(UndoCount(), 0);
        // A refusal must leave the size as well as the history as they were.
        EXPECT_EQ(LayerSize(0), QSize(12, 8));
    }
    // Another document's view is active.
    ShowInMainWindow(shell);
    CSockDoc other;
    shell.activeViewDocument = &other;
    EXPECT_FALSE(doc->ResizePattern(0, 20, 10));
}

// The canvas-size dialog answers as set.
class CResizeDialogs : public IDocumentDialogs
{
public:
    bool RunResize(ResizeRequest& request) override
    {
        // The request is copied before the answer replaces it, so a test can see which size the
        // dialog was offered.
        asked.push_back(request);
        if (!answer)
            return false;
        request = *answer;
        return true;
    }
    // Without a value the dialog counts as cancelled, and the request goes back unchanged.
    std::optional<ResizeRequest> answer;
    std::vector<ResizeRequest> asked;
};

// A pattern-loop dialog: it stores its table into one document and loads another's.
class CLoopDialogShell : public edittest::CEditingShell
{
public:
    // Storing comes before loading, so with the same document for both the dialog reads back the
    // table it has just stored. A null store only loads, and a null load only stores.
    void SendMainLoopData(CSockDoc* store, CSockDoc* load) override
    {
        sends.emplace_back(store, load);
        if (store)
            store->SetMainLoopTable(&table);
        // A document without a table leaves the dialog's entries as they are. Otherwise the whole
        // table is copied, so the document's array must hold as many entries as the dialog's.
        if (load && load->m_pData && load->m_pData->m_pLoopTable)
            std::memcpy(table.entries, load->m_pData->m_pLoopTable.get(), sizeof(table));
    }
    MainLoopTable table{};
    // The calls in the order they came, since the test checks the order and not just the number.
    std::vector<std::pair<CSockDoc*, CSockDoc*>> sends;
};

// The document in a main window with the canvas-size dialog and the pattern-loop dialog.
class PatternProperties : public SmallToolsDoc
{
protected:
    PatternProperties()
    {
        SetDocumentDialogs(&dialogs);
        // This second shell shares no fields with the one of the fixture, so it needs its own tool
        // box tool and active view before it takes over.
        loops.toolBoxId = tooltype::kSelMove;
        ShowInMainWindow(loops);
        SetDocumentShell(&loops);
    }
    ~PatternProperties() override
    {
        // The fixture's shell goes back in before the loop shell and the dialogs, both members of
        // this class, are destroyed, so neither stays registered after its end.
        SetDocumentShell(&shell);
        SetDocumentDialogs(nullptr);
    }

    CResizeDialogs dialogs;
    CLoopDialogShell loops;
};

TEST_F(PatternProperties, ResizesAndTheLoopTableFollowsTheHeight)
{
    // The dialog's table: one entry over the whole height, one over part of it.
    loops.table.entries[0] = MainLoopEntry{1, 8, 8};
    // The entry ends at row 5 and not at the height of 8, so a new height must not move its end.
    loops.table.entries[1] = MainLoopEntry{2, 5, 8};
    // A table set here stands for a loop dialog that is shown; the test of the hidden dialog sets
    // null.
    loops.loopDialogTable = &loops.table;

    struct Case
    {
        const char* name;
        int client;
        std::optional<ResizeRequest> answer;
        QSize size;
        int sends;
        MainLoopEntry first;
    };
    // Only the last case reaches the loop table, because it needs both a new height and client 2.
    // There the entry 1, 8, 8 becomes 1, 20, 20: its end was the old height, so end and count take
    // the new one.
    const Case cases[] = {
        {"Cancel", 2, std::nullopt, QSize(12, 8), 0, MainLoopEntry{1, 8, 8}},
        {"the same size", 2, ResizeRequest{12, 8, 1}, QSize(12, 8), 0, MainLoopEntry{1, 8, 8}},
        {"only wider", 2, ResizeRequest{30, 8, 0}, QSize(30, 8), 0, MainLoopEntry{1, 8, 8}},
        {"higher, another client", 0, ResizeRequest{30, 20, 0}, QSize(30, 20), 0, MainLoopEntry{1, 8, 8}},
        {"higher, client 2", 2, ResizeRequest{30, 20, 1}, QSize(30, 20), 2, MainLoopEntry{1, 20, 20}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case starts from the pattern as it was.
        while (UndoCount() > 0 && doc->Undo(1) == 1) {
        }
        // The dialog's table is not part of the document, so undoing the resize does not restore
        // it. The second entry keeps its values throughout and needs no reset.
        loops.table.entries[0] = MainLoopEntry{1, 8, 8};
        loops.sends.clear();
        loops.clientId = c.client;
        dialogs.asked.clear();
        dialogs.answer = c.answer;
        doc->OnPatternProperties();
        ASSERT_EQ(dialogs.asked.size(), 1u);
        // The dialog is offered the present size, which also shows that the undo loop has brought
        // the pattern back to 12 by 8.
        EXPECT_EQ(dialogs.asked[0].width, 12);
        EXPECT_EQ(dialogs.asked[0].height, 8);
        EXPECT_EQ(LayerSize(0), c.size);
        ASSERT_EQ(int(loops.sends.size()), c.sends);
        if (c.sends) {
            // The first call stores the dialog's table in the document, and the second only loads
            // it back. The table is fitted to the new height in between: stored later, the old 8
            // would overwrite the 20, and without the second call the dialog would still show 8.
            EXPECT_EQ(loops.sends[0], std::make_pair(doc.get(), doc.get()));
            EXPECT_EQ(loops.sends[1], std::make_pair(static_cast<CSockDoc*>(nullptr), doc.get()));
            const MainLoopEntry* stored = doc->m_pData->m_pLoopTable.get();
            EXPECT_EQ(stored[0].loopEnd, c.first.loopEnd);
            EXPECT_EQ(stored[0].loopCount, c.first.loopCount);
            EXPECT_EQ(stored[1].loopEnd, 5) << "entries over part of the height stay";
        }
        EXPECT_EQ(loops.table.entries[0].loopEnd, c.first.loopEnd) << "the dialog shows the table";
    }

    // Without an active pattern view the dialog is not shown.
    loops.mainWindow = false;
    dialogs.asked.clear();
    doc->OnPatternProperties();
    EXPECT_TRUE(dialogs.asked.empty());
}

} // namespace

TEST_F(PatternProperties, AHiddenLoopDialogNeverStoresAndThePatternsOwnTableFollows)
{
    // The hidden dialog still holds a cancelled table; the pattern has its own.
    loops.table.entries[0] = MainLoopEntry{1, 1, 1};
    loops.loopDialogTable = nullptr;
    MainLoopTable own{};
    own.entries[0] = MainLoopEntry{1, 8, 8};
    // This entry ends at row 6, short of the old height of 8, so all three of its values must
    // survive the resize, while the entry ending at 8 grows to 20.
    own.entries[1] = MainLoopEntry{3, 6, 9};
    doc->SetMainLoopTable(&own);
    loops.clientId = 2;
    dialogs.answer = ResizeRequest{30, 20, 0};
    doc->OnPatternProperties();
    ASSERT_EQ(LayerSize(0), QSize(30, 20));
    EXPECT_TRUE(loops.sends.empty()) << "the hidden dialog is not asked";
    const MainLoopEntry* stored = doc->m_pData->m_pLoopTable.get();
    EXPECT_EQ(stored[0].loopEnd, 20);
    EXPECT_EQ(stored[0].loopCount, 20);
    EXPECT_EQ(stored[1].loopStart, 3);
    EXPECT_EQ(stored[1].loopEnd, 6);
    EXPECT_EQ(stored[1].loopCount, 9);
}
