// How a pattern view hands the mouse, the keys and the wheel on: the tool gets the events in
// cells, finished actions are committed, the control strip refuses codes its column does not
// take, the status texts, and the views scrolling and zooming together.
#include "document/ViewInput.h"

#include "document/ViewNavigation.h"
#include "tests/document/EditingTestSupport.h"
#include "tests/document/InputViewDouble.h"
#include "tests/document/ViewTestSupport.h"
#include "tools/FreePen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>

// Kept apart from the other test files built into the same translation unit.
namespace view_input_test {

namespace {

using namespace edittest;

constexpr int kWidth = 40;
constexpr int kHeight = 30;

// What the recording tools were asked, in order ("down 3,4", "up", "key", ...).
std::vector<std::string> g_calls;

// A tool that records its events, sets the cells it was moved over on Apply, and finishes when
// told to.
class CRecordingTool : public CMoveTool
{
public:
    std::unique_ptr<CMoveTool> Clone() const override
    {
        auto clone = std::make_unique<CRecordingTool>(*this);
        clone->m_bReady = 0;
        clone->m_cells.clear();
        return clone;
    }
    void OnMouseMove(IToolView*, UINT, int col, int row) override
    {
        g_calls.push_back("move " + Cell(col, row));
        if (m_nClicks)
            m_cells.push_back(POINT{col, row});
    }
    void OnLButtonDown(IToolView*, UINT flags, int col, int row) override
    {
        g_calls.push_back("down " + Cell(col, row) + ((flags & MK_SHIFT) ? " shift" : ""));
        m_nClicks = 1;
        m_cells.push_back(POINT{col, row});
        if (readyOnDown)
            m_bReady = 1;
    }
    void OnLButtonUp(IToolView*, UINT, int col, int row) override
    {
        g_calls.push_back("up " + Cell(col, row));
        m_nClicks = 0;
        m_bReady = 1;
    }
    void OnLButtonDblClk(IToolView*, UINT, int col, int row) override { g_calls.push_back("dblclk " + Cell(col, row)); }
    void OnRButtonDown(IToolView*, UINT, int col, int row) override
    {
        g_calls.push_back("rdown " + Cell(col, row));
        m_cells.push_back(POINT{col, row});
    }
    void OnRButtonUp(IToolView*, UINT, int x, int y) override
    {
        g_calls.push_back("rup " + Cell(x, y));
        m_bReady = 1;
    }
    int Reset() override
    {
        g_calls.push_back("reset");
        return 1;
    }
    bool WantsKey(const ToolKeyMessage& message) override { return message.key == VK_LEFT; }
    int OnKey(const ToolKeyMessage& message, IToolView*) override
    {
        g_calls.push_back("key " + std::to_string(message.key));
        if ((message.key == VK_RETURN && !enterKeepsGoing) || (message.key == VK_LEFT && readyOnKey))
            m_bReady = 1;
        return 1;
    }
    bool IsClickOutside(int, int, IToolView*) override { return clickOutside; }
    void Apply(CCellLayer& layer) override
    {
        for (const POINT& p : m_cells)
            layer.Set(p.x, p.y, m_nColour);
    }
    bool KeepAfterCommit() const override { return true; }

    static std::string Cell(int col, int row) { return std::to_string(col) + "," + std::to_string(row); }

    std::vector<POINT> m_cells;
    BYTE m_nColour = 1;
    bool readyOnDown = false;
    bool clickOutside = false;
    bool readyOnKey = false;      // a key finishes an action (painting a cell from the keyboard)
    bool enterKeepsGoing = false; // Enter is taken without finishing (a mode switch)
};

class CInputShell : public CEditingShell
{
public:
    int LastControlColumn() const override { return 6; }
    void SetCellStatus(const QString& text, bool coloured, QRgb background, QRgb textColour) override
    {
        cellText = text;
        cellColoured = coloured;
        cellBackground = background;
        cellTextColour = textColour;
    }
    void SetSelectionStatus(const QString& text) override { selectionText = text; }
    void SetInfoText(const QString& text) override { infoText = text; }
    void BroadcastMoveZoom(int code, bool flag) override { broadcasts.emplace_back(code, flag); }

    QString cellText;
    bool cellColoured = false;
    QRgb cellBackground = 0;
    QRgb cellTextColour = 0;
    QString selectionText;
    QString infoText;
    std::vector<std::pair<int, bool>> broadcasts;
};

class ViewInput : public ::testing::Test
{
protected:
    ViewInput() : m_strings("CHS", {"document", "document-views"})
    {
        g_calls.clear();
        SetDocumentShell(&shell);
        shell.machineType = 0;
        shell.toolBoxId = tooltype::kFreePen;
        m_savedSettings = *GetToolSettings();
        for (int type = 0; type < tooltype::kCount; ++type)
            RegisterTool(type, [] { return std::make_unique<CRecordingTool>(); });
        doc = std::make_unique<CSockDoc>();
        doc->m_pData = std::make_unique<CBASEDATA>();
        doc->m_pData->Create(PatternSizeRecord{kWidth, kHeight, 6, 0, 8, 8, 20});
        // Pattern views larger than their windows (at cell size 4) and the narrow strip.
        for (int kind = 0; kind < kViewKindCount; ++kind) {
            const bool strip = kind == kControlStripKind;
            views.push_back(std::make_unique<CFakeView>(kind, doc.get(), strip ? QSize(7, kHeight) : QSize(kWidth, kHeight),
                                                        strip ? QSize(40, 50) : QSize(100, 50)));
            views.back()->SetCellSize(4);
            if (!strip)
                views.back()->legend = {tagCOLOROBJ(int(ColorTable[0]), QStringLiteral("底色")),
                                        tagCOLOROBJ(int(ColorTable[1]), QStringLiteral("红色"))};
            doc->AttachView(views.back().get());
        }
    }
    ~ViewInput() override
    {
        for (auto& view : views)
            doc->DetachView(view.get());
        doc.reset();
        for (int type = 0; type < tooltype::kCount; ++type)
            UnregisterTool(type);
        static_cast<ToolSettings&>(*GetToolSettings()) = m_savedSettings;
        SetDocumentShell(nullptr);
    }

    CFakeView& View(int kind) { return *views[std::size_t(kind)]; }
    CRecordingTool* Tool() { return dynamic_cast<CRecordingTool*>(doc->GetTool()); }
    // The current tool becomes one of the type, working in the view of the kind.
    CRecordingTool& UseTool(int type, int kind = 0)
    {
        doc->SetTool(type, false);
        CRecordingTool* tool = Tool();
        EXPECT_TRUE(tool);
        tool->m_nViewKind = kind;
        return *tool;
    }
    int Undoable() const { return int(doc->Editing().UndoNames().size()); }
    // Points of the view's client area at the middle of a cell (cell size 4, scrolled to 0).
    static QPoint At(int col, int row) { return QPoint(col * 4 + 1, row * 4 + 2); }

    CInputShell shell;
    std::unique_ptr<CSockDoc> doc;
    std::vector<std::unique_ptr<CFakeView>> views;

private:
    viewtest::CStringTableScope m_strings;
    ToolSettings m_savedSettings;
};

TEST_F(ViewInput, ClientPointsBecomeCellsWithTheScrollPosition)
{
    CFakeView& view = View(0);
    view.SetScrollPos(QPoint(10, 21));
    EXPECT_EQ(viewinput::ClientToCell(view, QPoint(0, 0)).x, 2);
    EXPECT_EQ(viewinput::ClientToCell(view, QPoint(0, 0)).y, 5);
    EXPECT_EQ(viewinput::ClientToCell(view, QPoint(2, 3)).x, 3);
    EXPECT_EQ(viewinput::ClientToCell(view, QPoint(2, 3)).y, 6);
}

TEST_F(ViewInput, WhichViewsATakesToolAndTheCursorItShows)
{
    struct Case
    {
        int type;
        int toolKind; // the tool's view kind
        int viewKind;
        bool works;
    };
    const Case cases[] = {
        {tooltype::kFreePen, 3, 3, true},   {tooltype::kFreePen, 3, 4, false},
        {tooltype::kInsertNullRow, 3, 7, true}, // the row tool works in every layer
        {tooltype::kNone, 3, 3, false},     // a kept tool no view takes
        {tooltype::kFreePen, 0, kControlStripKind, true}, {tooltype::kEreaser, 0, kControlStripKind, true},
        {tooltype::kLine, 0, kControlStripKind, true},    {tooltype::kRectangle, kControlStripKind, kControlStripKind, false},
        {tooltype::kInsertNullRow, 0, kControlStripKind, true}, // rows: the strip's courses shift too
    };
    for (const Case& c : cases) {
        doc->SetTool(c.type == tooltype::kNone ? tooltype::kFreePen : c.type, false);
        CRecordingTool* tool = Tool();
        ASSERT_TRUE(tool);
        tool->m_nToolType = c.type;
        tool->m_nViewKind = c.toolKind;
        g_calls.clear();
        viewinput::OnLButtonDown(View(c.viewKind), 0, At(1, 1));
        const bool pressed = !g_calls.empty();
        EXPECT_EQ(pressed, c.works) << "type " << c.type << " in view " << c.viewKind;
        EXPECT_EQ(viewinput::CursorFor(View(c.viewKind)),
                  c.works ? viewinput::ViewCursor::Arrow : viewinput::ViewCursor::Forbidden)
            << "type " << c.type << " in view " << c.viewKind;
    }
}

TEST_F(ViewInput, AStrokeIsCommittedAtTheReleaseAndUndone)
{
    UseTool(tooltype::kFreePen, 0);
    viewinput::OnLButtonDown(View(0), MK_LBUTTON | MK_SHIFT, At(2, 3));
    viewinput::OnMouseMove(View(0), MK_LBUTTON, At(3, 3));
    viewinput::OnMouseMove(View(0), MK_LBUTTON, At(4, 4));
    EXPECT_EQ(Undoable(), 0);
    viewinput::OnLButtonUp(View(0), 0, At(4, 4));
    EXPECT_EQ(g_calls, (std::vector<std::string>{"down 2,3 shift", "move 3,3", "move 4,4", "up 4,4"}));
    EXPECT_EQ(Undoable(), 1);
    const CCellLayer& work = View(0).Layers().m_bmpWork;
    for (const POINT p : {POINT{2, 3}, POINT{3, 3}, POINT{4, 4}})
        EXPECT_EQ(work.Get(p.x, p.y), 1);
    EXPECT_EQ(doc->Undo(1), 1);
    EXPECT_EQ(work.Get(3, 3), 0);
    EXPECT_EQ(doc->Redo(1), 1);
    EXPECT_EQ(work.Get(3, 3), 1);
}

TEST_F(ViewInput, ReleasesOfTheBlockToolsCommitNothing)
{
    for (int type : {tooltype::kSelMove, tooltype::kRotate, tooltype::kFlip, tooltype::kRoll}) {
        UseTool(type, 0);
        viewinput::OnLButtonUp(View(0), 0, At(1, 1));
        EXPECT_EQ(Undoable(), 0) << "type " << type;
    }
    // A press outside the lifted block commits it first; the next tool takes the press.
    CRecordingTool& select = UseTool(tooltype::kSelMove, 0);
    select.clickOutside = true;
    g_calls.clear();
    viewinput::OnLButtonDown(View(0), MK_LBUTTON, At(5, 6));
    EXPECT_EQ(Undoable(), 1);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"down 5,6"}));
}

TEST_F(ViewInput, APressOneCellBeyondTheLayerWritesNothingOutsideIt)
{
    UseTool(tooltype::kFreePen, 0).readyOnDown = true;
    const CCellLayer before = View(0).Layers().m_bmpWork;
    viewinput::OnLButtonDown(View(0), MK_LBUTTON, At(kWidth, kHeight));
    ASSERT_EQ(Undoable(), 1);
    const CCellLayer& work = View(0).Layers().m_bmpWork;
    EXPECT_EQ(work, before);
    // The bytes that pad the rows stay 0 as well.
    for (int r = 0; r < work.Height(); ++r)
        for (int c = work.Width(); c < work.Stride(); ++c)
            EXPECT_EQ(work.Row(r)[c], 0);
}

TEST_F(ViewInput, TheControlStripWritesTheChosenColumnAndChecksItsCode)
{
    CFakeView& strip = View(kControlStripKind);
    ToolSettingsEx& settings = *GetToolSettings();
    struct Case
    {
        int type;
        bool right;
        int chosen; // the strip column the column commands chose
        int column; // where the press is
        int fore;   // colour-table indexes
        int back;
        int machineType;
        UINT refused; // string id, 0: the stroke starts in the chosen column
    };
    const Case cases[] = {
        // A press anywhere in the strip starts the stroke in the chosen column, whose codes count.
        {tooltype::kFreePen, false, 1, 0, 3, 0, 0, 166}, // blowing takes 0..1
        {tooltype::kFreePen, false, 1, 0, 1, 0, 0, 0},
        {tooltype::kFreePen, false, 2, 4, 3, 0, 0, 166}, // knife 1
        {tooltype::kFreePen, false, 0, 1, 3, 0, 0, 0},   // speed takes 0..3 though the press is on blowing
        {tooltype::kFreePen, false, 0, 0, 4, 0, 0, 167},
        {tooltype::kLine, false, 4, 0, 4, 0, 0, 741},
        {tooltype::kLine, false, 4, 2, 3, 0, 0, 0},
        // The feed-2 column by machine type.
        {tooltype::kFreePen, false, 6, 0, 4, 0, 14, 0},
        {tooltype::kFreePen, false, 6, 3, 4, 0, 4, 271},
        {tooltype::kFreePen, false, 6, 1, 9, 0, 7, 0},
        // The right button writes the background.
        {tooltype::kFreePen, true, 1, 0, 1, 2, 0, 166},
        {tooltype::kFreePen, true, 1, 0, 2, 1, 0, 0},
        // The eraser writes the background with either button.
        {tooltype::kEreaser, false, 1, 0, 3, 0, 0, 0},
        {tooltype::kEreaser, false, 4, 1, 1, 5, 0, 741},
        // Inserting rows draws nothing: never checked, and it keeps its row where it is pressed.
        {tooltype::kInsertNullRow, false, 0, 0, 4, 0, 0, 0},
        {tooltype::kInsertNullRow, true, 1, 1, 4, 5, 0, 0},
        // Beside the strip's cells nothing is written.
        {tooltype::kFreePen, false, 0, 9, 4, 0, 0, 0},
    };
    for (const Case& c : cases) {
        UseTool(c.type, kControlStripKind);
        shell.machineType = c.machineType;
        settings.m_nStripColumn = BYTE(c.chosen);
        settings.m_crFore = ColorTable[c.fore];
        settings.m_crBack = ColorTable[c.back];
        strip.messages.clear();
        g_calls.clear();
        if (c.right)
            viewinput::OnRButtonDown(strip, MK_RBUTTON, At(c.column, 2));
        else
            viewinput::OnLButtonDown(strip, MK_LBUTTON, At(c.column, 2));
        const std::string trace = "type " + std::to_string(c.type) + " column " + std::to_string(c.column) + " chosen " +
                                  std::to_string(c.chosen) + " fore " + std::to_string(c.fore);
        EXPECT_EQ(strip.messages, c.refused ? std::vector<UINT>{c.refused} : std::vector<UINT>{}) << trace;
        EXPECT_EQ(g_calls.empty(), c.refused != 0) << trace;
        // The stroke starts in the chosen column; the row insertion and a press beside the cells
        // keep theirs.
        const bool inside = c.column < kControlStripColumns;
        const int start = c.type == tooltype::kInsertNullRow || !inside ? c.column : c.chosen;
        if (!g_calls.empty()) {
            const std::string press = std::string(c.right ? "rdown " : "down ") + std::to_string(start) + ",2";
            EXPECT_NE(std::find(g_calls.begin(), g_calls.end(), press), g_calls.end()) << trace << ": " << g_calls.front();
        }
    }
    settings.m_nStripColumn = 0;
}

TEST_F(ViewInput, ThePenPaintingTheStripFromTheKeyboardIsCheckedToo)
{
    RegisterTool(tooltype::kFreePen, [] { return std::make_unique<CFreePen>(); });
    RegisterTool(tooltype::kEreaser, [] { return std::make_unique<CEreaser>(); });
    g_bKeyboardDraw = false;
    CFakeView& strip = View(kControlStripKind);
    const CCellLayer before = strip.Layers().m_bmpWork;
    ToolSettingsEx& settings = *GetToolSettings();
    settings.m_crFore = ColorTable[9];
    settings.m_crBack = ColorTable[0];
    const auto use = [this](int type) {
        shell.toolBoxId = type;
        doc->SetTool(type, false);
        ASSERT_TRUE(dynamic_cast<CFreePen*>(doc->GetTool()));
        doc->GetTool()->m_nViewKind = kControlStripKind;
    };
    use(tooltype::kFreePen);
    strip.cursor = At(1, 3); // the blowing column
    EXPECT_TRUE(viewinput::OnKeyDown(strip, ToolKeyMessage{WM_KEYDOWN, VK_RETURN, 0}));
    EXPECT_EQ(strip.messages, std::vector<UINT>{166});
    // Down the column, each cell is refused again; nothing is written and no undo entry made.
    EXPECT_TRUE(viewinput::OnKeyDown(strip, ToolKeyMessage{WM_KEYDOWN, VK_DOWN, 0}));
    EXPECT_EQ(strip.messages, (std::vector<UINT>{166, 166}));
    EXPECT_EQ(strip.Layers().m_bmpWork, before);
    EXPECT_EQ(Undoable(), 0);
    // In the feed-2 column of a machine without a limit the code is taken.
    strip.cursor = At(6, 3);
    EXPECT_TRUE(viewinput::OnKeyDown(strip, ToolKeyMessage{WM_KEYDOWN, VK_DOWN, 0}));
    EXPECT_EQ(strip.messages.size(), 2u);
    EXPECT_EQ(strip.Layers().m_bmpWork.Get(6, 4), 9);
    EXPECT_EQ(Undoable(), 1);
    // The eraser paints the background: 5 is too much for the rubber column.
    g_bKeyboardDraw = false;
    settings.m_crBack = ColorTable[5];
    use(tooltype::kEreaser);
    strip.cursor = At(4, 6);
    EXPECT_TRUE(viewinput::OnKeyDown(strip, ToolKeyMessage{WM_KEYDOWN, VK_RETURN, 0}));
    ASSERT_FALSE(strip.messages.empty());
    EXPECT_EQ(strip.messages.back(), 741u);
    EXPECT_EQ(strip.Layers().m_bmpWork.Get(4, 6), 0);
    EXPECT_EQ(Undoable(), 1);
    g_bKeyboardDraw = false;
}

TEST_F(ViewInput, AFloodFillWithNothingToFillLeavesNoUndoEntry)
{
    ToolSettingsEx& settings = *GetToolSettings();
    View(0).Layers().m_bmpWork.Set(1, 1, 1);
    struct Case
    {
        int floodMode;
        int fillSource;
        COLORREF fore;
        COLORREF keep;
        QPoint at;
        bool committed;
    };
    const Case cases[] = {
        {0, 0, ColorTable[1], CLR_INVALID, At(1, 1), false}, // the cell has the fill colour
        {1, 0, ColorTable[2], ColorTable[1], At(1, 1), false}, // the cell has the colour kept
        {0, 1, ColorTable[2], CLR_INVALID, At(1, 1), false}, // no clipboard picture
        {0, 0, ColorTable[2], CLR_INVALID, At(kWidth + 3, 1), false}, // outside the layer
        {0, 0, ColorTable[2], CLR_INVALID, At(1, 1), true},
    };
    for (const Case& c : cases) {
        const int before = Undoable();
        UseTool(tooltype::kFillFlood, 0).readyOnDown = true;
        settings.m_nFloodMode = BYTE(c.floodMode);
        settings.m_nFillSource = c.fillSource;
        settings.m_crFore = c.fore;
        settings.m_crKeep = c.keep;
        viewinput::OnLButtonDown(View(0), MK_LBUTTON, c.at);
        EXPECT_EQ(Undoable() - before, c.committed ? 1 : 0) << "mode " << c.floodMode << " source " << c.fillSource;
    }
}

TEST_F(ViewInput, StatusTextsOfTheCellUnderTheMouse)
{
    UseTool(tooltype::kFreePen, 0);
    shell.mainWindow = true;
    View(0).Layers().m_bmpWork.Set(0, 0, 1);
    View(0).Layers().m_bmpWork.Set(2, 0, 5); // a colour the legend does not have
    viewinput::OnMouseMove(View(0), 0, At(0, 0));
    EXPECT_EQ(shell.cellText, QStringLiteral("(1,1) 红色"));
    EXPECT_TRUE(shell.cellColoured);
    EXPECT_EQ(shell.cellBackground, ColorRefToRgb(ColorTable[1]));
    EXPECT_EQ(shell.cellTextColour, 0xFF000000u);
    EXPECT_TRUE(shell.infoText.startsWith(QStringLiteral("(x= 1,y= 1)")));
    EXPECT_EQ(doc->m_bTrackingMouse, 1);
    viewinput::OnMouseMove(View(0), 0, At(2, 0));
    EXPECT_EQ(shell.cellText, QStringLiteral("(3,1) 无效"));
    EXPECT_FALSE(shell.cellColoured);
    viewinput::OnMouseLeave(View(0));
    EXPECT_EQ(doc->m_bTrackingMouse, 0);

    // The size of the drag for a line or shape tool, of the selection for the others.
    CMoveTool& line = UseTool(tooltype::kLine, 0);
    EXPECT_EQ(viewinput::SelectionSizeText(line), QString());
    line.m_ptStart = POINT{5, 2};
    line.m_ptCur = POINT{2, 6};
    EXPECT_EQ(viewinput::SelectionSizeText(line), QStringLiteral("4 x 5"));
    CMoveTool& select = UseTool(tooltype::kSelMove, 0);
    select.SetSelRect(1, 1, 3, 1);
    EXPECT_EQ(viewinput::SelectionSizeText(select), QStringLiteral("3 x 1"));
}

TEST_F(ViewInput, KeysReachTheToolFirstAndDeleteRunsOnce)
{
    UseTool(tooltype::kSelMove, 0);
    const ToolKeyMessage escape = viewinput::KeyMessageFromQt(Qt::Key_Escape, {});
    const ToolKeyMessage enter = viewinput::KeyMessageFromQt(Qt::Key_Return, {});
    const ToolKeyMessage left = viewinput::KeyMessageFromQt(Qt::Key_Left, {});
    const ToolKeyMessage del = viewinput::KeyMessageFromQt(Qt::Key_Delete, {});
    const ToolKeyMessage letter = viewinput::KeyMessageFromQt(Qt::Key_Q, {});
    EXPECT_EQ(viewinput::KeyMessageFromQt(Qt::Key_Pause, Qt::ControlModifier).key, VK_CANCEL);
    for (const ToolKeyMessage& m : {escape, enter, left, del})
        EXPECT_TRUE(viewinput::TakesKeyFirst(View(0), m)) << m.key;
    EXPECT_FALSE(viewinput::TakesKeyFirst(View(0), letter));

    EXPECT_TRUE(viewinput::OnKeyDown(View(0), escape));
    EXPECT_TRUE(viewinput::OnKeyDown(View(0), left));
    EXPECT_FALSE(viewinput::OnKeyDown(View(0), letter));
    EXPECT_EQ(g_calls, (std::vector<std::string>{"reset", "key " + std::to_string(VK_LEFT)}));
    // Enter finishes the operation: it is committed.
    EXPECT_TRUE(viewinput::OnKeyDown(View(0), enter));
    EXPECT_EQ(Undoable(), 1);
    // Delete runs the delete command once and goes no further.
    EXPECT_TRUE(viewinput::OnKeyDown(View(0), del));
    EXPECT_EQ(View(0).deletes, 1);
}

TEST_F(ViewInput, AnActionFinishedByAKeyIsCommittedAfterTheToolsHandlerAndEnterReachesItOnce)
{
    CRecordingTool& painter = UseTool(tooltype::kFreePen, 0);
    painter.readyOnKey = true;
    painter.m_cells = {POINT{2, 3}};
    EXPECT_TRUE(viewinput::OnKeyDown(View(0), viewinput::KeyMessageFromQt(Qt::Key_Left, {})));
    EXPECT_EQ(Undoable(), 1);
    EXPECT_EQ(View(0).Layers().m_bmpWork.Get(2, 3), 1);

    CRecordingTool& eraser = UseTool(tooltype::kEreaser, 0);
    eraser.enterKeepsGoing = true;
    g_calls.clear();
    EXPECT_TRUE(viewinput::OnKeyDown(View(0), viewinput::KeyMessageFromQt(Qt::Key_Return, {})));
    EXPECT_EQ(g_calls, (std::vector<std::string>{"key " + std::to_string(VK_RETURN)}));
    EXPECT_EQ(Undoable(), 1);
}

TEST_F(ViewInput, ScrollsOfTheUserReachTheViewsThatShareThem)
{
    viewinput::CScrollSync sync;
    for (auto& view : views)
        sync.AddView(view.get());
    // A view that forwards what is set on it, as a careless window would: the guard stops it.
    int reentries = 0;
    View(5).onScrollSet = [&] {
        ++reentries;
        sync.OnUserScroll(View(5), false, 3);
    };
    View(3).SetScrollPos(QPoint(20, 0));
    sync.OnUserScroll(View(3), true, 20);
    for (int kind = 0; kind < kControlStripKind; ++kind)
        EXPECT_EQ(View(kind).ScrollPos().x(), 20) << kind;
    EXPECT_EQ(View(kControlStripKind).ScrollPos().x(), 0);
    View(3).SetScrollPos(QPoint(20, 40));
    sync.OnUserScroll(View(3), false, 40);
    for (int kind = 0; kind < kViewKindCount; ++kind)
        EXPECT_EQ(View(kind).ScrollPos().y(), kind == kControlStripKind ? std::min(40, kHeight * 4 - 50) : 40) << kind;
    EXPECT_EQ(reentries, 2);
    EXPECT_FALSE(sync.IsForwarding());
    // The strip scrolled sideways takes no pattern view with it.
    sync.OnUserScroll(View(kControlStripKind), true, 0);
    EXPECT_EQ(View(0).ScrollPos().x(), 20);
}

TEST_F(ViewInput, TheWheelScrollsSidewaysWithShiftAndNeverTakesTheStripAlong)
{
    // Pattern views wider than their windows but lower: they still scroll sideways.
    for (int kind = 0; kind < kControlStripKind; ++kind) {
        View(kind).SetClient(QSize(100, 200));
        View(kind).SetScrollPos(QPoint(50, 0));
    }
    viewinput::OnMouseWheel(View(2), -120, true);
    for (int kind = 0; kind < kControlStripKind; ++kind)
        EXPECT_EQ(View(kind).ScrollPos().x(), kWidth * 4 - 100) << kind;
    EXPECT_EQ(View(kControlStripKind).ScrollPos().x(), 0);
    viewinput::OnMouseWheel(View(2), 120, true);
    EXPECT_EQ(View(7).ScrollPos().x(), kWidth * 4 - 100 - 40);
    EXPECT_EQ(View(kControlStripKind).ScrollPos().x(), 0);
    // Over the strip only the strip moves (this one is narrower than its window).
    viewinput::OnMouseWheel(View(kControlStripKind), -120, true);
    EXPECT_EQ(View(7).ScrollPos().x(), kWidth * 4 - 100 - 40);
    // Without Shift every view moves down.
    for (int kind = 0; kind < kControlStripKind; ++kind)
        View(kind).SetClient(QSize(100, 50));
    viewinput::OnMouseWheel(View(2), -120, false);
    for (int kind = 0; kind < kViewKindCount; ++kind)
        EXPECT_EQ(View(kind).ScrollPos().y(), 40) << kind;
}

TEST_F(ViewInput, ADragNearTheEdgeScrollsThePatternViewsOneCell)
{
    CRecordingTool& tool = UseTool(tooltype::kFreePen, 0);
    tool.m_bShowBlock = 1;
    viewinput::OnMouseMove(View(0), MK_LBUTTON, QPoint(98, 48));
    for (int kind = 0; kind < kControlStripKind; ++kind)
        EXPECT_EQ(View(kind).ScrollPos(), QPoint(4, 4)) << kind;
    EXPECT_EQ(View(kControlStripKind).ScrollPos(), QPoint(0, 4));
}

TEST_F(ViewInput, ThePanOfClientEightKeepsEveryViewInStep)
{
    shell.clientId = 8;
    UseTool(tooltype::kMoveMove, 0);
    viewinput::OnLButtonDown(View(0), MK_LBUTTON, QPoint(50, 40));
    viewinput::OnMouseMove(View(0), MK_LBUTTON, QPoint(30, 30));
    for (int kind = 0; kind < kControlStripKind; ++kind)
        EXPECT_EQ(View(kind).ScrollPos(), QPoint(20, 10)) << kind;
    EXPECT_EQ(View(kControlStripKind).ScrollPos(), QPoint(0, 10));
    // Its wheel zooms.
    viewinput::OnMouseWheel(View(0), 120, false);
    ASSERT_EQ(shell.broadcasts.size(), 1u);
    EXPECT_EQ(shell.broadcasts[0].first, navcode::kZoomIn);
}

TEST_F(ViewInput, ZoomingKeepsTheCellUnderTheCursor)
{
    // Larger views: 200 × 300 cells at cell size 2 in a 300 × 200 window.
    for (auto& old : views)
        doc->DetachView(old.get());
    views.clear();
    for (int kind : {0, kControlStripKind}) {
        views.push_back(std::make_unique<CFakeView>(kind, doc.get(), QSize(kind ? 7 : 200, 300), QSize(300, 200)));
        views.back()->SetCellSize(2);
        doc->AttachView(views.back().get());
    }
    CFakeView& view = *views[0];
    view.SetScrollPos(QPoint(20, 120));
    view.cursor = QPoint(60, 80); // cell (40, 100)
    doc->m_bTrackingMouse = 1;
    viewinput::ZoomCommand(view, true);
    ASSERT_EQ(shell.broadcasts, (std::vector<std::pair<int, bool>>{{navcode::kZoomIn, true}}));
    view.zoomScroll = view.ScrollPos();
    viewinput::OnMoveZoom(view, navcode::kZoomIn, true);
    EXPECT_EQ(view.CellSize(), 4);
    const POINT cell = viewinput::ClientToCell(view, view.cursor);
    EXPECT_EQ(cell.x, 40);
    EXPECT_EQ(cell.y, 100);
    // Navigation codes move the view by the settings' steps; 12..15 only the flagged one.
    const QPoint before = view.ScrollPos();
    viewinput::OnMoveZoom(view, 14, false);
    EXPECT_EQ(view.ScrollPos(), before);
    viewinput::OnMoveZoom(view, 14, true);
    EXPECT_EQ(view.ScrollPos(), before + QPoint(40, 0));
}

TEST_F(ViewInput, TheCellLabelFollowsTheRestingPointerThroughZoomsAndScrolls)
{
    // 200 × 300 cells at cell size 2 in a 300 × 200 window; the pointer rests on client (60, 80).
    for (auto& old : views)
        doc->DetachView(old.get());
    views.clear();
    views.push_back(std::make_unique<CFakeView>(0, doc.get(), QSize(200, 300), QSize(300, 200)));
    CFakeView& view = *views[0];
    view.SetCellSize(2);
    doc->AttachView(&view);
    shell.mainWindow = true;
    doc->m_bTrackingMouse = 1;
    view.SetScrollPos(QPoint(20, 120));
    view.cursor = QPoint(60, 80);
    viewinput::OnMouseMove(view, 0, view.cursor);
    ASSERT_TRUE(shell.cellText.startsWith(QStringLiteral("(41,101) "))) << shell.cellText.toStdString();

    const auto label = [&] { return shell.cellText.section(u' ', 0, 0).toStdString(); };
    struct Step
    {
        int code;
        bool underMouse; // the message's flag: the view is the one under the pointer
        const char* cell; // the label afterwards
    };
    const Step steps[] = {
        {navcode::kZoomIn, true, "(41,101)"},  // the cell stays under the moved pointer
        {10, true, "(41,111)"},                // ten rows down under the resting pointer
        {14, true, "(51,111)"},                // ten columns right
        {7, false, "(51,111)"},                // not the view under the pointer: its label stays
        {navcode::kZoomToggle, true, "(61,111)"}, // the cell code 7 brought under the pointer
        {2, true, "(61,101)"},                 // ten rows up
    };
    for (const Step& step : steps) {
        view.zoomScroll = view.ScrollPos();
        doc->m_ptZoomAnchor = POINT{view.cursor.x(), view.cursor.y()};
        viewinput::OnMoveZoom(view, step.code, step.underMouse);
        EXPECT_EQ(label(), step.cell) << "code " << step.code;
    }
}

TEST_F(ViewInput, ZoomingOverTheStripTakesTheAnchorFromTheStrip)
{
    // 200 × 300 cells at cell size 2 in a 300 × 200 window, the strip's 7 columns in 40 × 200.
    for (auto& old : views)
        doc->DetachView(old.get());
    views.clear();
    for (int kind : {0, kControlStripKind}) {
        const bool strip = kind == kControlStripKind;
        views.push_back(std::make_unique<CFakeView>(kind, doc.get(), QSize(strip ? 7 : 200, 300),
                                                    strip ? QSize(40, 200) : QSize(300, 200)));
        views.back()->SetCellSize(2);
        doc->AttachView(views.back().get());
    }
    CFakeView& pattern = *views[0];
    CFakeView& strip = *views[1];
    pattern.SetScrollPos(QPoint(20, 120));
    strip.SetScrollPos(QPoint(0, 120));
    strip.patternPane = pattern.ClientSize();
    strip.cursor = QPoint(6, 80); // strip cell (3, 100)
    doc->m_bTrackingMouse = 1;

    viewinput::ZoomCommand(strip, true);
    EXPECT_EQ(doc->m_ptZoomAnchor.x, 6);
    EXPECT_EQ(doc->m_ptZoomAnchor.y, 80);
    const QPoint anchor(doc->m_ptZoomAnchor.x, doc->m_ptZoomAnchor.y);
    const ZoomScrolls from = ZoomScrollsFor(anchor, true, pattern.ScrollPos(), pattern.ClientSize(), strip.ScrollPos());
    pattern.zoomScroll = from.pattern;
    strip.zoomScroll = from.strip;
    viewinput::OnMoveZoom(pattern, navcode::kZoomIn, false);
    viewinput::OnMoveZoom(strip, navcode::kZoomIn, true);

    // The strip's cell stays under the pointer, which stays in the strip.
    const POINT cell = viewinput::ClientToCell(strip, strip.cursor);
    EXPECT_EQ(cell.x, 3);
    EXPECT_EQ(cell.y, 100);
    EXPECT_GE(strip.cursor.x(), 0);
    EXPECT_LT(strip.cursor.x(), strip.ClientSize().width());
    EXPECT_EQ(strip.ScrollPos().x(), 0);
    // The pattern view keeps its middle column sideways and the strip's row up and down.
    EXPECT_EQ(viewinput::ClientToCell(pattern, QPoint(150, 0)).x, 85);
    EXPECT_EQ(pattern.ScrollPos().y(), strip.ScrollPos().y());

    // Over a pattern view every view measures from the pattern's place.
    const ZoomScrolls fromPattern = ZoomScrollsFor(QPoint(60, 80), false, QPoint(20, 120), QSize(300, 200), QPoint(0, 120));
    EXPECT_EQ(fromPattern.pattern, QPoint(20, 120));
    EXPECT_EQ(fromPattern.strip, QPoint(20, 120));
}

TEST_F(ViewInput, TheColourBarTakesTheLegendColoursExceptInTheStrip)
{
    ToolSettingsEx& settings = *GetToolSettings();
    UseTool(tooltype::kFreePen, 0);
    settings.m_crFore = ColorTable[7];
    settings.m_crBack = ColorTable[8];
    viewinput::TakeLegendColours(View(kControlStripKind));
    EXPECT_EQ(settings.m_crFore, ColorTable[7]);
    View(0).back = 5; // beyond the legend
    viewinput::TakeLegendColours(View(0));
    EXPECT_EQ(settings.m_crFore, ColorTable[1]);
    EXPECT_EQ(settings.m_crBack, CLR_INVALID);
    EXPECT_EQ(Tool()->m_settings.m_crFore, ColorTable[1]);
}

TEST_F(ViewInput, TheColourBarOffersTheColoursOfTheLayerTheStrokesGoTo)
{
    struct Case
    {
        const char* what;
        std::set<int> targets;
        bool locked;
        int viewKind;
        int activeKind; // the main window's active pattern view of the document (-1: none)
        int offered;
    };
    const Case cases[] = {
        {"the tab drawn in is the target", {0}, false, 0, 0, 0},
        {"locked to the main feeder, drawn in the plating tab", {1}, true, 0, 0, 1},
        {"locked, from another tab", {1}, true, 4, 4, 1},
        {"the next action only, sent to the main feeder", {1}, false, 0, 0, 1},
        {"the strip offers the target's colours", {0}, false, kControlStripKind, 0, 0},
        {"the strip under the lock", {1}, true, kControlStripKind, 0, 1},
        {"no target: the view itself", {}, false, 3, 0, 3},
        {"no target: the strip offers the active pattern view's", {}, false, kControlStripKind, 2, 2},
        {"no target and no active view: the strip stays", {}, false, kControlStripKind, -1, kControlStripKind},
    };
    for (const Case& c : cases) {
        doc->m_drawTargets = c.targets;
        doc->m_bLockDrawTarget = c.locked ? 1 : 0;
        shell.activeKind = c.activeKind;
        shell.activeViewDocument = c.activeKind >= 0 ? doc.get() : nullptr;
        EXPECT_EQ(viewinput::ColourBarView(&View(c.viewKind)), &View(c.offered)) << c.what;
    }
    EXPECT_EQ(viewinput::ColourBarView(nullptr), nullptr);
}

TEST_F(ViewInput, UnderALockedTargetThePickerTakesOnlyColoursOfTheTargetLayer)
{
    shell.mainWindow = true;
    ToolSettingsEx& settings = *GetToolSettings();
    settings.m_bPickForeground = 1;
    View(1).legend.clear();
    for (int i = 0; i < 7; ++i)
        View(1).legend.append(tagCOLOROBJ(int(ColorTable[i]), QString::number(i + 1)));
    View(0).Layers().m_bmpWork.Set(1, 1, 11); // a plating colour the main feeder lacks
    View(0).Layers().m_bmpWork.Set(2, 1, 3);
    doc->m_bLockDrawTarget = 1;
    doc->SetDrawTarget(1);
    UseTool(tooltype::kPickMove, 0);
    settings.m_crFore = ColorTable[1];

    viewinput::OnLButtonDown(View(0), 0, At(1, 1));
    EXPECT_EQ(settings.m_crFore, ColorTable[1]) << "a colour the target layer cannot hold was picked";
    viewinput::OnLButtonDown(View(0), 0, At(2, 1));
    EXPECT_EQ(settings.m_crFore, ColorTable[3]);
    EXPECT_EQ(View(1).fore, 3) << "the pick belongs to the target's legend";
    EXPECT_EQ(View(0).fore, 1);

    // Unlocked the tab drawn in is the target: its own legend takes the pick, whatever it holds.
    doc->m_bLockDrawTarget = 0;
    doc->SetDrawTarget(0);
    viewinput::OnLButtonDown(View(0), 0, At(1, 1));
    EXPECT_EQ(settings.m_crFore, ColorTable[11]);
    EXPECT_EQ(View(0).fore, -1);
}

} // namespace

} // namespace view_input_test
