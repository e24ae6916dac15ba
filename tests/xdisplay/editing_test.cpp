// Editing drawn cells through the window system: a rectangle selection erased with Delete and
// brought back with Ctrl+Z, a magic-wand block moved and saved, a pasted block dragged and placed
// by a click outside it, a pasted block kept through a switch to another pattern and back, a copy
// into a layer no tab showed before, each read from the screen or from the saved file; after each
// scenario the mouse still opens the File menu.
#include "machines/MachineTables.h"
#include "tests/xdisplay/Driver.h"
#include "tests/xdisplay/Patterns.h"
#include "tools/ToolIds.h"

// Kept apart from the other test files built into the same translation unit.
namespace editing_test {

namespace {

using namespace xdisplay;
using namespace tooltype;

constexpr int kWidth = 40;
constexpr int kHeight = 30;

class EditingThroughX : public XDisplayTest
{
protected:
    // Opens a pattern our writer made and finds its cells on the screen.
    void Open(const QString& name)
    {
        file = WriteSavablePattern(Path(QStringLiteral("docs/") + name), kWidth, kHeight);
        before = testsupport::ReadAll(file);
        main = StartHosmera(&hosmera, {file});
        ASSERT_TRUE(main);
        Focus(*main);
        grid = LocatePattern(*main, kWidth, kHeight);
        ASSERT_TRUE(grid) << "the pattern is not shown";
    }

    void Set(int c, int r, int colour = 1) { cells[std::size_t(r) * kWidth + c] = colour; }

    // A pen stroke through the cells of points, drawn into the expected cells too.
    void Stroke(const std::vector<QPoint>& through)
    {
        ChooseTool(*main, kFreePen);
        std::vector<QPoint> points;
        for (const QPoint& p : through) points.push_back(grid->At(p.x(), p.y()));
        X().Drag(points);
        for (std::size_t i = 1; i < through.size(); ++i) {
            const QPoint a = through[i - 1], b = through[i];
            for (int c = std::min(a.x(), b.x()); c <= std::max(a.x(), b.x()); ++c)
                for (int r = std::min(a.y(), b.y()); r <= std::max(a.y(), b.y()); ++r) Set(c, r);
        }
        Expect("the stroke");
    }

    void Expect(const char* step)
    {
        PointerAway();
        EXPECT_TRUE(WaitForCells(*grid, AsShown(cells))) << step << ":\n" << Describe(ShownCells(*grid), kWidth);
    }

    // Ctrl+S, the save's message boxes answered with their default button; the pattern read
    // back once the file holds another one.
    std::unique_ptr<CBASEDATA> SaveAndRead()
    {
        Focus(*main);
        X().Key(QStringLiteral("ctrl+s"));
        const bool saved = WaitForSavedPattern(Pid(hosmera), qint64(main->id), file, before);
        EXPECT_TRUE(saved) << "the pattern was not saved";
        return saved ? ReadPattern(file, kFileTypePAT) : nullptr;
    }

    // The colour transform that comes next, with the focus, ended with its OK button (above
    // Cancel in the bottom-right corner).
    void ConfirmTransform(qint64 pid)
    {
        std::optional<TopWindow> transform = WaitForDialog(pid, qint64(main->id));
        ASSERT_TRUE(transform) << "no colour transform";
        ASSERT_TRUE(WaitUntil([&] { return X().FocusedTopWindow() == transform->id; }, kWaitMs))
            << "the colour transform took no focus";
        transform = Settled(*transform);
        // Up from the bottom: the lines through Cancel, a line between the two, then OK's.
        std::optional<QPoint> ok;
        bool cancelSeen = false, gapSeen = false;
        for (int fromBottom = 10; fromBottom <= 120 && !ok; fromBottom += 2) {
            const std::vector<QPoint> line = ButtonsRightToLeft(pid, *transform, fromBottom);
            if (!line.empty() && gapSeen) ok = line.front();
            else if (!line.empty()) cancelSeen = true;
            else if (cancelSeen) gapSeen = true;
        }
        ASSERT_TRUE(ok) << "the colour transform shows no OK button";
        X().Click(*ok);
        ASSERT_TRUE(WaitForWindowGone(transform->id)) << "the colour transform stayed";
        // Keys sent before the pattern's window has the focus back would go to no window.
        ASSERT_TRUE(WaitUntil([&] { return X().FocusedTopWindow() == main->id; }, kWaitMs))
            << "the pattern's window did not take the focus back";
    }

    QString file;
    QByteArray before;
    QProcess* hosmera = nullptr;
    std::optional<TopWindow> main;
    std::optional<PatternGrid> grid;
    std::vector<int> cells = std::vector<int>(std::size_t(kWidth) * kHeight, 0);
};

TEST_F(EditingThroughX, DeleteErasesTheSelectedCellsAndCtrlZBringsThemBack)
{
    ASSERT_NO_FATAL_FAILURE(Open(QStringLiteral("DELETE.PAT")));
    ASSERT_NO_FATAL_FAILURE(Stroke({{2, 2}, {12, 2}}));
    ASSERT_NO_FATAL_FAILURE(Stroke({{2, 6}, {12, 6}}));
    const std::vector<int> drawn = cells;

    // Columns 5..8 of rows 1..4 selected: the first stroke loses four cells, the second none.
    ChooseTool(*main, kSelMove);
    X().Drag({grid->At(5, 1), grid->At(8, 4)});
    X().Key(QStringLiteral("Delete"));
    for (int c = 5; c <= 8; ++c) Set(c, 2, 0);
    Expect("after Delete");

    X().Key(QStringLiteral("ctrl+z"));
    cells = drawn;
    Expect("after Ctrl+Z");

    EXPECT_FILE_MENU_OPENS(*main);
}

TEST_F(EditingThroughX, AWandBlockMovedByTheMouseIsSavedWhereItWasDropped)
{
    ASSERT_NO_FATAL_FAILURE(Open(QStringLiteral("WAND.PAT")));
    // An L of two straight strokes (a freehand corner is cut where the motion events are
    // merged): a row and a column down from its left end; a stroke apart that the wand leaves.
    ASSERT_NO_FATAL_FAILURE(Stroke({{2, 2}, {8, 2}}));
    ASSERT_NO_FATAL_FAILURE(Stroke({{2, 3}, {2, 5}}));
    ASSERT_NO_FATAL_FAILURE(Stroke({{20, 2}, {24, 2}}));

    // The wand picks the L; a press inside (apart from the first, or the two make a double
    // click) takes it on the mouse, the next press drops it 12 rows and 3 columns on, Return
    // places it (a copy: the source stays).
    ChooseTool(*main, kMagicWand);
    X().Click(grid->At(3, 2));
    X().Click(grid->At(7, 2));
    X().MoveTo(grid->At(8, 8));
    X().MoveTo(grid->At(10, 14));
    X().Click(grid->At(10, 14));
    X().Key(QStringLiteral("Return"));
    for (int c = 5; c <= 11; ++c) Set(c, 14);
    for (int r = 14; r <= 17; ++r) Set(5, r);
    Expect("the dropped block");

    const std::unique_ptr<CBASEDATA> saved = SaveAndRead();
    ASSERT_TRUE(saved);
    EXPECT_EQ(ColourCells(*saved), cells) << Describe(AsShown(ColourCells(*saved)), kWidth);

    EXPECT_FILE_MENU_OPENS(*main);
}

TEST_F(EditingThroughX, APastedBlockDraggedAndReleasedIsPlacedWhereItWasDroppedByAClickOutside)
{
    ASSERT_NO_FATAL_FAILURE(Open(QStringLiteral("PASTE.PAT")));
    ASSERT_NO_FATAL_FAILURE(Stroke({{2, 2}, {5, 2}}));

    // Columns 2..5 of rows 2..3 copied with Ctrl+C and pasted with Ctrl+V: the block floats at
    // the first visible cell, its top row red.
    ChooseTool(*main, kSelMove);
    X().Drag({grid->At(2, 2), grid->At(5, 3)});
    X().Key(QStringLiteral("ctrl+c"));
    X().Key(QStringLiteral("ctrl+v"));

    // Dragged by (20, 20) with the button held and released there; the pointer then wanders off
    // without the button, and a click outside the block places it where it was dropped.
    X().Drag({grid->At(1, 0), grid->At(8, 7), grid->At(15, 14), grid->At(21, 20)});
    X().MoveTo(grid->At(30, 8));
    X().MoveTo(grid->At(35, 5));
    X().Click(grid->At(35, 5));
    for (int c = 20; c <= 23; ++c) Set(c, 20);
    Expect("the placed block");

    const std::unique_ptr<CBASEDATA> saved = SaveAndRead();
    ASSERT_TRUE(saved);
    EXPECT_EQ(ColourCells(*saved), cells) << Describe(AsShown(ColourCells(*saved)), kWidth);

    EXPECT_FILE_MENU_OPENS(*main);
}

// A pasted block still floating is the designer's work: choosing another tool in the tool box
// places it where it floats, as a click outside would, and the save writes it; a second paste
// floating when Ctrl+S comes is placed and written by the save itself.
TEST_F(EditingThroughX, APastedBlockIsPlacedByAToolChangeAndBySavingWhileItFloats)
{
    ASSERT_NO_FATAL_FAILURE(Open(QStringLiteral("PASTETOOL.PAT")));
    ASSERT_NO_FATAL_FAILURE(Stroke({{2, 2}, {5, 2}}));

    ChooseTool(*main, kSelMove);
    X().Drag({grid->At(2, 2), grid->At(5, 3)});
    X().Key(QStringLiteral("ctrl+c"));
    X().Key(QStringLiteral("ctrl+v"));
    // Dragged by (10, 12) and released: it still floats there.
    X().Drag({grid->At(1, 0), grid->At(6, 6), grid->At(11, 12)});
    for (int c = 10; c <= 13; ++c) Set(c, 12);

    // The pen is chosen: the block lands where it floats.
    ChooseTool(*main, kLine);
    Expect("the block placed by the tool change");

    // Pasted again and dragged 25 rows down, then saved while it floats.
    X().Key(QStringLiteral("ctrl+v"));
    X().Drag({grid->At(1, 0), grid->At(1, 12), grid->At(1, 25)});
    for (int c = 0; c <= 3; ++c) Set(c, 25);

    const std::unique_ptr<CBASEDATA> saved = SaveAndRead();
    ASSERT_TRUE(saved);
    EXPECT_EQ(ColourCells(*saved), cells) << Describe(AsShown(ColourCells(*saved)), kWidth);

    EXPECT_FILE_MENU_OPENS(*main);
}

// A block pasted over the whole layer and moved by the arrow keys is the designer's work: a new
// pattern made active and this one again (Ctrl+Tab) places it where it floated, and the save
// writes it.
TEST_F(EditingThroughX, APastedBlockMovedByTheKeysIsKeptThroughASwitchToAnotherPatternAndBack)
{
    // A cell of a colour the main layer's legend lacks brings the colour transform to the paste.
    file = WriteSavablePattern(Path(QStringLiteral("docs/SWITCH.PAT")), kWidth, kHeight, 6, -1, [](CBASEDATA& data) {
        data.m_pCells[std::size_t(20 * kWidth + 30)].value[kCellColour] = 30;
    });
    before = testsupport::ReadAll(file);
    main = StartHosmera(&hosmera, {file});
    ASSERT_TRUE(main);
    const qint64 pid = Pid(hosmera);
    Focus(*main);
    grid = LocatePattern(*main, kWidth, kHeight);
    ASSERT_TRUE(grid) << "the pattern is not shown";
    cells[std::size_t(20 * kWidth + 30)] = 30;
    ASSERT_NO_FATAL_FAILURE(Stroke({{2, 2}, {5, 2}}));

    // Ctrl+A, Ctrl+C, Ctrl+V, OK in the colour transform: the block floats over the layer; three
    // presses of the right arrow key move it three cells on, the stroke's copy with it.
    X().Key(QStringLiteral("ctrl+a"));
    X().Key(QStringLiteral("ctrl+c"));
    X().Key(QStringLiteral("ctrl+v"));
    ASSERT_NO_FATAL_FAILURE(ConfirmTransform(pid));
    for (int i = 0; i < 3; ++i) X().Key(QStringLiteral("Right"));
    PointerAway();
    ASSERT_TRUE(WaitUntil([&] { return ShownCells(*grid)[std::size_t(2 * kWidth + 8)] == Shown::Ink; }, kWaitMs))
        << "the block did not move:\n" << Describe(ShownCells(*grid), kWidth);
    // Placed, the block (empty cells included) covers the layer from column 3 on: of the stroke
    // column 2 stays and its copy shows at 5..8; the odd colour moves on to (33, 20) in the
    // colour the transform gave it.
    const Shown odd = ShownCells(*grid)[std::size_t(20 * kWidth + 33)];
    EXPECT_NE(odd, Shown::Empty);
    std::vector<Shown> placed(cells.size(), Shown::Empty);
    for (int c : {2, 5, 6, 7, 8}) placed[std::size_t(2 * kWidth + c)] = Shown::Ink;
    placed[std::size_t(20 * kWidth + 33)] = odd;

    // A new pattern (Ctrl+N, Return) becomes the active one; Ctrl+Tab makes this one active again.
    ASSERT_NO_FATAL_FAILURE(SwitchToANewPatternAndBack(pid, main, QStringLiteral("SWITCH")));

    // The block is where it floated, and the save writes it.
    grid = LocatePattern(*main, kWidth, kHeight);
    ASSERT_TRUE(grid) << "the pattern is not shown again";
    PointerAway();
    EXPECT_TRUE(WaitForCells(*grid, placed)) << "after the switch:\n" << Describe(ShownCells(*grid), kWidth);
    Focus(*main);
    const std::unique_ptr<CBASEDATA> saved = SaveAndReadPattern(pid, *main, file, before);
    ASSERT_TRUE(saved);
    EXPECT_EQ(AsShown(ColourCells(*saved)), placed) << Describe(AsShown(ColourCells(*saved)), kWidth);

    EXPECT_FILE_MENU_OPENS(*main);
}

// The view's context menu copies a selection into the 1C layer, which no tab showed before: its
// tab comes to the front showing the copy, and the save writes the copy into the layer's cell
// byte.
TEST_F(EditingThroughX, ACopyIntoAViewNotShownBeforeLandsInItsLayerAndIsSaved)
{
    ASSERT_NO_FATAL_FAILURE(Open(QStringLiteral("TOVIEW.PAT")));
    const qint64 pid = Pid(hosmera);
    ASSERT_NO_FATAL_FAILURE(Stroke({{2, 2}, {5, 2}}));

    // Columns 1..7 of rows 1..4 selected; the context menu's last entry (同步到其他视图) opens
    // the list of the machine's other views, 1C重色 after those of kinds 1 to 3 that it has.
    ChooseTool(*main, kSelMove);
    X().Drag({grid->At(1, 1), grid->At(7, 4)});
    X().Click(grid->At(4, 3), 3);
    const std::optional<TopWindow> menu = WaitForPopup(pid);
    ASSERT_TRUE(menu) << "no context menu";
    Steady(menu->rect);
    X().Key(QStringLiteral("Up"));
    X().Key(QStringLiteral("Right"));
    int before1C = 0;
    for (int kind = 1; kind <= 3; ++kind)
        if (GetViewAvailability(kMachine6F, kind) != 0) ++before1C;
    for (int i = 0; i < before1C; ++i) X().Key(QStringLiteral("Down"));
    X().Key(QStringLiteral("Return"));
    ASSERT_NO_FATAL_FAILURE(ConfirmTransform(pid));
    EXPECT_TRUE(WaitForNoPopup(pid)) << "the menu stayed open";

    // The 1C tab is at the front and shows the stroke alone.
    main = WaitForMainWindow(pid);
    ASSERT_TRUE(main);
    grid = LocatePattern(*main, kWidth, kHeight);
    ASSERT_TRUE(grid) << "the 1C layer is not shown";
    Expect("the copy in the 1C layer");

    Focus(*main);
    const std::unique_ptr<CBASEDATA> saved = SaveAndReadPattern(pid, *main, file, before);
    ASSERT_TRUE(saved);
    std::vector<int> layer1C;
    for (std::size_t i = 0; i < cells.size(); ++i) layer1C.push_back(saved->m_pCells[i].value[4]);
    EXPECT_EQ(layer1C, cells) << Describe(AsShown(layer1C), kWidth);
    EXPECT_EQ(ColourCells(*saved), cells) << "the main layer keeps its stroke";

    EXPECT_FILE_MENU_OPENS(*main);
}

} // namespace

} // namespace editing_test
