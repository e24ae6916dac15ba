// The canvas view without its window: zoom and its anchor, the cell tip, the routing of the
// mouse and keys to the tool, the commit into the undo list, the selection's paths and the
// enabling of cut and copy.
#include "heeleditor/DrawViewModel.h"
#include "heeleditor/HeelClipboard.h"
#include "tests/heeleditor/HeelViewTestTools.h"
#include "tests/tools/CellPictures.h"

#include <gtest/gtest.h>

using namespace kelvary;
using namespace heelviewtest;
using cellpictures::FromPicture;
using cellpictures::ToPicture;

namespace {

class TestViewModel : public CDrawViewModel
{
public:
    std::unique_ptr<CMoveTool> CreateTool(int type) const override { return MakeTestTool(type); }
    bool WarpCursor(QPoint client) override
    {
        m_warps.push_back(client);
        return CDrawViewModel::WarpCursor(client);
    }
    std::vector<QPoint> m_warps;
};

// A selection whose rectangle is given by the test; its block drawing writes colour 5 at the
// rectangle's top-left cell.
class FakeSelection : public CSelMove
{
public:
    std::unique_ptr<CMoveTool> Clone() const override { return std::make_unique<FakeSelection>(*this); }
    bool HasSelection() const override { return m_bHas; }
    void OnLButtonDown(IDrawView*, UINT, int, int) override
    {
        m_settings.selectionMode = 4;
        m_settings.selectionFlags[2] = 1;
        m_bFinished = m_bFinishAtPress;
    }
    void OnLButtonUp(IDrawView*, UINT, int, int) override { m_seenAtRelease = m_settings; }
    void Apply(CCellLayer& target) override { target.Set(m_ptSelA.x, m_ptSelA.y, 5); }
    bool m_bHas = true;
    int m_bFinishAtPress = 0;
    SettingsBlock m_seenAtRelease;
};

struct HeelViewModel : ::testing::Test
{
    CKelvaryDoc doc;
    TestViewModel view;
    void SetUp() override
    {
        TheDrawSettings() = DrawSettings{};
        view.SetClientSize(QSize(60, 60));
    }
    void Init(int w, int h, int tool, const CCellLayer* picture = nullptr)
    {
        std::vector<BYTE> bytes;
        if (picture)
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) bytes.push_back(BYTE(picture->Get(x, y)));
        ASSERT_TRUE(view.InitialUpdate(&doc, w, h, picture ? bytes.data() : nullptr, qint64(bytes.size()), tool));
    }
    // The client point at the middle of a cell.
    QPoint At(int col, int row) const
    {
        const int z = view.CellSize();
        return QPoint(col * z + z / 2, row * z + z / 2) - view.ScrollPos();
    }
};

} // namespace

TEST(HeelViewZoom, SequenceSkipsTwoAndStopsAtTheEnds)
{
    struct Case { int from, in, out; };
    const Case cases[] = {{1, 3, 1}, {3, 4, 1}, {4, 5, 3}, {6, 7, 5}, {11, 12, 10}, {12, 12, 11}};
    for (const Case& c : cases) {
        EXPECT_EQ(ZoomInCellSize(c.from), c.in) << c.from;
        EXPECT_EQ(ZoomOutCellSize(c.from), c.out) << c.from;
    }
    EXPECT_FALSE(CanZoomIn(12));
    EXPECT_TRUE(CanZoomIn(11));
    EXPECT_FALSE(CanZoomOut(1));
    EXPECT_TRUE(CanZoomOut(3));
}

TEST(HeelViewZoom, ScrollAxisKeepsTheCellInTheMiddleExceptNearTheEnds)
{
    struct Case { int pixel, scrollSize, client, expected; };
    const Case cases[] = {
        {500, 300, 400, 0},      // the axis fits: no scrolling
        {150, 3000, 400, 0},     // less than half the client from the start
        {200, 3000, 400, 0},     // exactly half: the middle rule gives 0 too
        {1000, 3000, 400, 800},  // the middle
        {2800, 3000, 400, 2600}, // exactly half before the end
        {2900, 3000, 400, 2600}, // beyond: the end
    };
    for (const Case& c : cases) EXPECT_EQ(ZoomScrollAxis(c.pixel, c.scrollSize, c.client), c.expected) << c.pixel;
}

TEST_F(HeelViewModel, ZoomKeepsTheAnchoredCellUnderTheCentre)
{
    Init(200, 100, kToolFreePen);
    view.SetClientSize(QSize(300, 200));
    struct Case { QPoint scroll; bool zoomIn; };
    const Case cases[] = {{{300, 60}, true}, {{600, 300}, false}, {{0, 0}, true}, {{1100, 500}, false}};
    for (const Case& c : cases) {
        view.SetScrollPos(c.scroll);
        const int old = view.CellSize();
        const POINT anchored = ClientToCell(QPoint(150, 100), view.ScrollPos(), old);
        view.m_warps.clear();
        ASSERT_TRUE(view.ZoomAboutCentre(c.zoomIn, true));
        const int z = view.CellSize();
        EXPECT_EQ(z, c.zoomIn ? ZoomInCellSize(old) : ZoomOutCellSize(old));
        const QPoint scroll = view.ScrollPos();
        // Each axis either holds the cell at the centre or stands at its start or end.
        const int endX = 200 * z - 300, endY = 100 * z - 200;
        if (scroll.x() != 0 && scroll.x() != endX) {
            EXPECT_EQ(ClientToCell(QPoint(150, 100), scroll, z).x, anchored.x);
        }
        if (scroll.y() != 0 && scroll.y() != endY) {
            EXPECT_EQ(ClientToCell(QPoint(150, 100), scroll, z).y, anchored.y);
        }
        // The pointer goes onto the cell's new place.
        ASSERT_EQ(view.m_warps.size(), 1u);
        EXPECT_EQ(view.m_warps[0], QPoint(anchored.x * z, anchored.y * z) - scroll);
    }
    // Zooming out near the end of the canvas ends at the end on both axes.
    EXPECT_EQ(view.ScrollPos(), QPoint(200 * 6 - 300, 100 * 6 - 200));
}

TEST_F(HeelViewModel, ZoomAtTheEndsChangesNothing)
{
    Init(10, 10, kToolFreePen);
    while (view.OnZoomMessage(false, kZoomIn)) {}
    EXPECT_EQ(view.CellSize(), 12);
    EXPECT_FALSE(view.CanZoomInNow());
    while (view.OnZoomMessage(false, kZoomOut)) {}
    EXPECT_EQ(view.CellSize(), 1);
    EXPECT_FALSE(view.CanZoomOutNow());
    EXPECT_FALSE(view.OnZoomMessage(false, 1)); // neither code
    EXPECT_EQ(view.ScrollSize(), QSize(10, 10));
}

TEST(HeelViewTip, OnlyCellsOfTheCanvasHaveATip)
{
    EXPECT_EQ(CellTipText({0, 0}, 5, 4), "(1,1)");
    EXPECT_EQ(CellTipText({4, 3}, 5, 4), "(5,4)");
    EXPECT_EQ(CellTipText({5, 0}, 5, 4), "");
    EXPECT_EQ(CellTipText({0, 4}, 5, 4), "");
    EXPECT_EQ(CellTipText({-1, 0}, 5, 4), "");
}

TEST_F(HeelViewModel, TipFollowsTheMouseAndStopsPastTheLastCell)
{
    Init(5, 4, kToolFreePen);
    view.OnMouseMove(0, QPoint(0, 0));
    EXPECT_EQ(view.CurrentTip(), "(1,1)");
    view.OnMouseMove(0, At(4, 3));
    EXPECT_EQ(view.CurrentTip(), "(5,4)");
    view.OnMouseMove(0, At(5, 3)); // the grey beyond the canvas
    EXPECT_EQ(view.CurrentTip(), "");
    EXPECT_EQ(doc.m_bTrackingMouseLeave, 1);
    view.OnMouseLeave();
    EXPECT_EQ(doc.m_bTrackingMouseLeave, 0);
}

TEST_F(HeelViewModel, InitialUpdateTakesTheCanvas)
{
    const CCellLayer picture = FromPicture("RG.B\n.Y..\n");
    Init(4, 2, kToolFreePen, &picture);
    EXPECT_EQ(view.CellSize(), 6);
    EXPECT_EQ(view.m_nViewMode, 0);
    EXPECT_EQ(doc.View(), &view);
    EXPECT_EQ(doc.m_nCanvasWidth, 4);
    EXPECT_EQ(doc.m_nCanvasHeight, 2);
    EXPECT_EQ(view.ScrollSize(), QSize(24, 12));
    EXPECT_EQ(ToPicture(view.m_base), ToPicture(picture));
    EXPECT_EQ(view.WorkingPixels(), (std::vector<BYTE>{1, 2, 0, 3, 0, 4, 0, 0}));
    ASSERT_NE(view.Tool(), nullptr);
    EXPECT_EQ(view.Tool()->m_nType, kToolFreePen);
    EXPECT_EQ(view.Tool()->m_pTarget, &view.m_working);

    TestViewModel refused;
    EXPECT_FALSE(refused.InitialUpdate(&doc, -1, 5, nullptr, 0, kToolFreePen));
    EXPECT_EQ(refused.CanvasWidth(), 0);
    EXPECT_TRUE(refused.WorkingPixels().empty());
    view.DetachDocument();
}

TEST_F(HeelViewModel, StrokeIsCommittedAtTheReleaseAndUndoRestores)
{
    Init(6, 3, kToolFreePen);
    view.OnLButtonDown(MK_LBUTTON, At(1, 1));
    view.OnMouseMove(MK_LBUTTON, At(2, 1));
    view.OnMouseMove(MK_LBUTTON, At(3, 1));
    EXPECT_EQ(ToPicture(view.m_working), "......\n......\n......\n"); // only the preview so far
    view.OnLButtonUp(0, At(3, 1));
    EXPECT_EQ(ToPicture(view.m_working), "......\n.RRR..\n......\n");
    ASSERT_EQ(doc.EntryCount(), 1);
    EXPECT_EQ(doc.Entry(0).viewIndex, 0);
    ASSERT_TRUE(doc.Entry(0).tool);
    EXPECT_FALSE(view.HasMouseCapture());
    // A fresh tool of the same type takes over.
    ASSERT_NE(view.Tool(), nullptr);
    EXPECT_NE(view.Tool(), doc.Entry(0).tool.get());
    EXPECT_EQ(view.Tool()->m_nType, kToolFreePen);
    // The kept tool replays the same picture.
    CCellLayer fresh(6, 3);
    doc.Entry(0).tool->Apply(fresh);
    EXPECT_EQ(fresh, view.m_working);
    doc.Undo();
    EXPECT_EQ(ToPicture(view.m_working), "......\n......\n......\n");
    doc.Redo();
    EXPECT_EQ(ToPicture(view.m_working), "......\n.RRR..\n......\n");
}

TEST_F(HeelViewModel, RightDragOfThePenDrawsWithTheBackgroundColour)
{
    TheDrawSettings().foreground = HeelColor(1);
    TheDrawSettings().background = HeelColor(3);
    Init(5, 2, kToolFreePen);
    view.OnRButtonDown(MK_RBUTTON, At(0, 0));
    view.OnMouseMove(MK_RBUTTON, At(1, 0));
    view.OnMouseMove(MK_RBUTTON, At(2, 0));
    view.OnRButtonUp(0, At(2, 0));
    EXPECT_EQ(ToPicture(view.m_working), "BBB..\n.....\n");
    // The left button draws with the foreground again.
    view.OnLButtonDown(MK_LBUTTON, At(4, 1));
    view.OnLButtonUp(0, At(4, 1));
    EXPECT_EQ(ToPicture(view.m_working), "BBB..\n....R\n");
    EXPECT_EQ(doc.EntryCount(), 2);
}

TEST_F(HeelViewModel, RightButtonOfLinesAndRectanglesClearsTheLeftButtonFlag)
{
    for (int type : {kToolLine, kToolRectangle, kToolFreePen}) {
        Init(5, 2, type);
        CMoveTool* tool = view.Tool();
        view.OnRButtonDown(MK_RBUTTON, At(0, 0));
        EXPECT_EQ(tool->m_bLeftButton, type == kToolFreePen ? 1 : 0) << type;
        view.OnRButtonUp(0, At(0, 0));
    }
}

TEST_F(HeelViewModel, ClickToolsAreCommittedAtThePressOnceEach)
{
    Init(4, 1, kToolFillFlood);
    for (int col : {0, 2, 3}) {
        view.OnLButtonDown(MK_LBUTTON, At(col, 0));
        view.OnLButtonUp(0, At(col, 0));
    }
    EXPECT_EQ(doc.EntryCount(), 3);
    EXPECT_EQ(ToPicture(view.m_working), "R.RR\n");
    doc.Undo();
    EXPECT_EQ(ToPicture(view.m_working), "R.R.\n");
}

TEST_F(HeelViewModel, RowsAndColumnsTakeTheRightButtonAsTheirOwnAndCommitAtOnce)
{
    for (int type : {kToolInsertNullRow, kToolInsertNullCol}) {
        Init(3, 1, type);
        CMoveTool* tool = view.Tool();
        const int before = doc.EntryCount();
        view.OnRButtonDown(MK_RBUTTON, At(1, 0));
        EXPECT_EQ(tool->m_bLeftButton, 0);
        EXPECT_EQ(doc.EntryCount(), before + 1) << type;
        EXPECT_EQ(ToPicture(view.m_working), ".9.\n");
        // The left release of these tools is theirs alone: nothing else is committed.
        view.OnLButtonDown(MK_LBUTTON, At(0, 0));
        view.OnLButtonUp(0, At(0, 0));
        EXPECT_EQ(doc.EntryCount(), before + 2);
    }
    // Other tools ignore the right button.
    Init(3, 1, kToolMoveMove);
    const int before = doc.EntryCount();
    view.OnRButtonDown(MK_RBUTTON, At(1, 0));
    view.OnRButtonUp(0, At(1, 0));
    EXPECT_EQ(doc.EntryCount(), before);
}

TEST_F(HeelViewModel, UnmarkedToolGivesAnEntryWithoutTool)
{
    Init(3, 1, kToolFreePen);
    view.InstallTool(std::make_unique<UnmarkedTool>(), kToolFreePen);
    view.OnLButtonDown(MK_LBUTTON, At(1, 0));
    view.OnLButtonUp(0, At(1, 0));
    ASSERT_EQ(doc.EntryCount(), 1);
    EXPECT_EQ(doc.Entry(0).viewIndex, -1);
    EXPECT_FALSE(doc.Entry(0).tool);
    EXPECT_EQ(ToPicture(view.m_working), "...\n");
    EXPECT_EQ(doc.UndoNames(), QStringList{QString()});
}

TEST_F(HeelViewModel, NonDrawingToolIsFollowedByTheFramesType)
{
    Init(3, 1, kToolFillFlood);
    view.InstallTool(std::make_unique<IdleTool>(), kToolMoveMove);
    view.OnLButtonDown(MK_LBUTTON, At(0, 0));
    view.OnLButtonUp(0, At(0, 0));
    EXPECT_EQ(doc.EntryCount(), 1);
    EXPECT_EQ(view.ToolType(), kToolFillFlood);
    // Without a document nothing is committed.
    view.DetachDocument();
    view.OnLButtonDown(MK_LBUTTON, At(1, 0));
    EXPECT_EQ(ToPicture(view.m_working), "R..\n");
    EXPECT_TRUE(view.Tool()->m_bFinished);
}

TEST_F(HeelViewModel, LineStartsSolidOnlyAfterAnotherTool)
{
    Init(4, 1, kToolFreePen);
    TheDrawSettings().block.lineType = 3;
    TheDrawSettings().block.lineGap = 2;
    view.ChooseToolFromToolBox(kToolLine);
    EXPECT_EQ(TheDrawSettings().block.lineType, 0);
    EXPECT_EQ(TheDrawSettings().block.lineGap, 0);
    TheDrawSettings().block.lineType = 3;
    TheDrawSettings().block.lineGap = 2;
    // The fresh line after a committed line keeps the dash.
    view.OnLButtonDown(MK_LBUTTON, At(0, 0));
    view.OnLButtonUp(0, At(1, 0));
    EXPECT_EQ(view.ToolType(), kToolLine);
    EXPECT_EQ(TheDrawSettings().block.lineType, 3);
    EXPECT_EQ(TheDrawSettings().block.lineGap, 2);
    EXPECT_EQ(view.Tool()->m_settings.lineType, 0); // the tool's copy is refreshed at its press
}

TEST_F(HeelViewModel, ToolTakesTheSettingsAndColoursAtItsPress)
{
    Init(4, 1, kToolFreePen);
    TheDrawSettings().block.penWidth = 3;
    TheDrawSettings().foreground = HeelColor(2);
    CMoveTool* tool = view.Tool();
    tool->m_bMoved = 1; // a forced move keeps the colours the tool has
    view.OnLButtonDown(MK_LBUTTON, At(0, 0));
    EXPECT_EQ(tool->m_settings.penWidth, 3);
    EXPECT_EQ(tool->m_crFore, HeelColor(1));
    tool->m_bMoved = 0;
    view.OnLButtonUp(0, At(0, 0));
    view.OnLButtonDown(MK_LBUTTON, At(1, 0));
    EXPECT_EQ(view.Tool()->m_crFore, HeelColor(2));
    EXPECT_TRUE(view.Tool()->IsChanged(0));
    EXPECT_EQ(view.Tool()->m_nWidth, 4);
}

TEST_F(HeelViewModel, SelectionPathsCopySettingsBothWays)
{
    Init(6, 4, kToolSelMove);
    auto owned = std::make_unique<FakeSelection>();
    FakeSelection* sel = owned.get();
    view.ReplaceSelection(std::move(owned));
    TheDrawSettings().block.penWidth = 7;
    view.OnLButtonDown(MK_LBUTTON, At(1, 1));
    EXPECT_EQ(sel->m_settings.penWidth, 7);
    EXPECT_EQ(sel->m_nCellSize, 6);
    // The tool's selection group comes back into the program's settings.
    EXPECT_EQ(TheDrawSettings().block.selectionMode, 4);
    EXPECT_EQ(TheDrawSettings().block.selectionFlags[2], 1);
    // A release after a move still shows the selection the gesture's repeat kind (so that a repeat
    // or stretch is laid out), then clears flags 2 and 4 of the program's settings.
    TheDrawSettings().block.selectionFlags[3] = 2;
    sel->m_bBlockChanged = 1;
    view.OnLButtonUp(0, At(2, 1));
    EXPECT_EQ(sel->m_seenAtRelease.selectionFlags[1], 1);
    EXPECT_EQ(sel->m_seenAtRelease.selectionFlags[3], 2);
    EXPECT_EQ(TheDrawSettings().block.selectionFlags[1], 0);
    EXPECT_EQ(TheDrawSettings().block.selectionFlags[3], 0);
    EXPECT_EQ(doc.EntryCount(), 0); // the selection commits only at its double click
}

TEST_F(HeelViewModel, SelectionDoubleClickCommitsAClone)
{
    Init(6, 4, kToolSelMove);
    auto owned = std::make_unique<FakeSelection>();
    owned->m_ptSelA = POINT{2, 1};
    owned->m_ptSelB = POINT{3, 2};
    view.ReplaceSelection(std::move(owned));
    view.OnLButtonDblClk(MK_LBUTTON, At(2, 1));
    EXPECT_EQ(ToPicture(view.m_working), "......\n..K...\n......\n......\n");
    ASSERT_EQ(doc.EntryCount(), 1);
    ASSERT_TRUE(doc.Entry(0).tool);
    EXPECT_EQ(doc.Entry(0).viewIndex, 0);
    EXPECT_NE(doc.Entry(0).tool.get(), &view.Selection());
    EXPECT_EQ(view.ToolType(), kToolSelMove);
    EXPECT_EQ(view.Selection().m_bFinished, 0);
    doc.Undo();
    EXPECT_EQ(ToPicture(view.m_working), "......\n......\n......\n......\n");

    // A press that finishes the selection is followed by the double click.
    auto finishing = std::make_unique<FakeSelection>();
    finishing->m_ptSelA = finishing->m_ptSelB = POINT{0, 0};
    finishing->m_bFinishAtPress = 1;
    view.ReplaceSelection(std::move(finishing));
    view.OnLButtonDown(MK_LBUTTON, At(0, 0));
    EXPECT_EQ(doc.EntryCount(), 1); // the undone entry made way for it
    EXPECT_EQ(view.m_working.Get(0, 0), 5);

    // Without a selection the double click does nothing.
    auto empty = std::make_unique<FakeSelection>();
    empty->m_bHas = false;
    view.ReplaceSelection(std::move(empty));
    view.OnLButtonDblClk(MK_LBUTTON, At(1, 1));
    EXPECT_EQ(doc.EntryCount(), 1);
}

TEST(HeelViewClipboard, CutAndCopyEnablingRule)
{
    struct Case { int type; bool has, finished; int mode, repeatKind; bool enabled; };
    const Case cases[] = {
        {kToolSelMove, true, false, 0, 0, true},
        {kToolSelMove, true, false, 6, 0, false}, // repeating
        {kToolSelMove, true, false, 0, 1, false}, // a repeat kind
        {kToolSelMove, true, false, 0, 3, false},
        {kToolSelMove, true, false, 0, 4, true},
        {kToolSelMove, true, true, 6, 2, true}, // finished wins
        {kToolSelMove, false, true, 0, 0, false},
        {kToolFreePen, true, true, 0, 0, false},
    };
    for (const Case& c : cases) {
        SettingsBlock block;
        block.selectionMode = BYTE(c.mode);
        block.selectionFlags[3] = BYTE(c.repeatKind);
        EXPECT_EQ(CutCopyEnabled(c.type, c.has, c.finished, block), c.enabled)
            << c.type << " " << c.has << c.finished << " " << c.mode << " " << c.repeatKind;
    }
}

TEST_F(HeelViewModel, KeysGoToTheToolDownAndUpShiftOnlyToTheSelection)
{
    Init(10, 10, kToolFreePen);
    auto* pen = static_cast<StrokeTool*>(view.Tool());
    const ToolKeyMessage down{WM_KEYDOWN, UINT('A'), 0};
    const ToolKeyMessage up{WM_KEYUP, UINT('A'), 0};
    EXPECT_FALSE(view.OnKeyMessage(down));
    EXPECT_FALSE(view.OnKeyMessage(up));
    EXPECT_FALSE(view.OnKeyMessage(ToolKeyMessage{WM_KEYDOWN, VK_SHIFT, MK_SHIFT}));
    ASSERT_EQ(pen->m_keys.size(), 2u);
    EXPECT_EQ(pen->m_keys[1].message, WM_KEYUP);
    // The pen's handled arrows move the pointer by one cell; it then gets the move.
    view.OnMouseMove(0, At(2, 2));
    const int moves = pen->m_nMoves;
    EXPECT_TRUE(view.OnKeyMessage(ToolKeyMessage{WM_KEYDOWN, VK_RIGHT, 0}));
    ASSERT_EQ(view.m_warps.size(), 1u);
    EXPECT_EQ(view.m_warps[0], At(3, 2));
    EXPECT_EQ(pen->m_nMoves, moves + 1);
    // Beyond the client area the move is sent with the moved flag set for that one message.
    view.OnMouseMove(0, QPoint(57, 30));
    EXPECT_TRUE(view.OnKeyMessage(ToolKeyMessage{WM_KEYDOWN, VK_RIGHT, 0}));
    EXPECT_EQ(view.m_warps.size(), 1u);
    EXPECT_EQ(view.CurrentTip(), ""); // cell 10 lies past the canvas
    EXPECT_EQ(pen->m_bMoved, 0);
}

TEST_F(HeelViewModel, PasteNeedsTheClipboardTool)
{
    Init(4, 4, kToolFreePen);
    QImage bitmap(2, 2, QImage::Format_ARGB32);
    bitmap.fill(qRgb(255, 0, 0));
    // An empty clipboard offers nothing to paste, and without a clipboard tool (the test factory
    // makes none) a paste does nothing.
    struct EmptyClipboard : IHeelClipboard
    {
        bool SetImage(const QImage&) override { return false; }
        QImage Image() const override { return QImage(); }
        bool HasImage() const override { return false; }
    } empty;
    SetHeelClipboard(&empty);
    EXPECT_FALSE(view.CanPaste());
    EXPECT_FALSE(view.PasteBitmap(bitmap));
    SetHeelClipboard(nullptr);
    EXPECT_EQ(view.ToolType(), kToolFreePen);
}
