// Drawing with the mouse through the window system: a new pattern, strokes, shapes and a fill
// drawn into it, actions undone and redone from the drop-downs of the toolbar, a block selected
// and moved; after each scenario the mouse still opens the File menu.
#include "shell/FrameCommands.h"
#include "shell/widgets/CommandIcons.h"
#include "tests/xdisplay/Driver.h"
#include "tests/xdisplay/Patterns.h"
#include "tools/ToolIds.h"

#include <QThread>

// Kept apart from the other test files built into the same translation unit.
namespace drawing_test {

namespace {

using namespace xdisplay;
using namespace tooltype;

constexpr int kWidth = 40;
constexpr int kHeight = 30;

class DrawingThroughX : public XDisplayTest
{
protected:
    // The cells a scenario expects, all empty to begin with.
    struct Cells
    {
        std::vector<Shown> shown = std::vector<Shown>(std::size_t(kWidth) * kHeight, Shown::Empty);
        void Set(int c, int r, Shown s = Shown::Ink) { shown[std::size_t(r) * kWidth + c] = s; }
        void Row(int r, int c0, int c1) { for (int c = c0; c <= c1; ++c) Set(c, r); }
        void Column(int c, int r0, int r1) { for (int r = r0; r <= r1; ++r) Set(c, r); }
    };

    // The picture of an undo or redo button's command; the arrow of its drop-down is right of it.
    std::optional<QPoint> DropDownArrow(const TopWindow& main, UINT id)
    {
        const QImage picture = CommandIcon(id).pixmap(QSize(16, 16)).toImage();
        const QRect bars(main.rect.topLeft(), QSize(main.rect.width(), 90));
        const std::optional<QPoint> at = FindPicture(picture, bars);
        if (!at) return std::nullopt;
        return *at + QPoint(16 + 10, 8);
    }

    // Opens the drop-down and releases the mouse on its entry index (entry i names i + 1
    // actions).
    void ApplyFromDropDown(const TopWindow& main, UINT id, int index, int expectedEntries)
    {
        PointerAway();
        const std::optional<QPoint> arrow = DropDownArrow(main, id);
        ASSERT_TRUE(arrow) << "no button of command " << id;
        X().Click(*arrow);
        const std::optional<TopWindow> popup = WaitForPopup(main.pid);
        ASSERT_TRUE(popup) << "the drop-down did not open";
        // The list is painted after its window maps.
        std::vector<QPoint> rows;
        WaitUntil([&] { return int((rows = ListRows(*popup)).size()) == expectedEntries; }, kWaitMs);
        ASSERT_EQ(int(rows.size()), expectedEntries) << "entries of the drop-down";
        X().MoveTo(rows.front());
        X().MoveTo(rows[std::size_t(index)]);
        QThread::msleep(60);
        X().Click(rows[std::size_t(index)]);
        EXPECT_TRUE(WaitForNoPopup(main.pid)) << "the drop-down stayed open";
    }

    void Expect(const PatternGrid& grid, const Cells& cells, const char* step)
    {
        PointerAway();
        EXPECT_TRUE(WaitForCells(grid, cells.shown)) << step << ":\n" << Describe(ShownCells(grid), kWidth);
    }
};

TEST_F(DrawingThroughX, NewPatternStrokesShapesAndFillThenUndoThreeAndRedoTwoFromTheDropDowns)
{
    QProcess* hosmera = nullptr;
    std::optional<TopWindow> main = StartHosmera(&hosmera);
    ASSERT_TRUE(main);
    const qint64 pid = Pid(hosmera);

    // A new pattern of 40 x 30 from the keyboard.
    Focus(*main);
    X().Key(QStringLiteral("ctrl+n"));
    const std::optional<TopWindow> size = WaitForDialog(pid, qint64(main->id));
    ASSERT_TRUE(size) << "no size dialog";
    // Keys sent before the dialog has the focus would go to the main window.
    ASSERT_TRUE(WaitUntil([&] { return X().FocusedTopWindow() == size->id; }, kWaitMs)) << "the size dialog took no focus";
    X().Key(QStringLiteral("ctrl+a"));
    X().Type(QString::number(kWidth));
    X().Key(QStringLiteral("Tab"));
    X().Key(QStringLiteral("ctrl+a"));
    X().Type(QString::number(kHeight));
    X().Key(QStringLiteral("Return"));
    ASSERT_TRUE(WaitForWindowGone(size->id));
    main = WaitForMainWindow(pid);
    ASSERT_TRUE(main);
    const std::optional<PatternGrid> grid = LocatePattern(*main, kWidth, kHeight);
    ASSERT_TRUE(grid) << "the new pattern is not shown";
    Cells cells;
    Expect(*grid, cells, "the new pattern");

    // A pen stroke dragged along row 2.
    ChooseTool(*main, kFreePen);
    X().Drag({grid->At(2, 2), grid->At(8, 2)});
    cells.Row(2, 2, 8);
    Expect(*grid, cells, "the pen stroke");
    const Cells afterPen = cells;

    // A line along row 5.
    ChooseTool(*main, kLine);
    X().Drag({grid->At(2, 5), grid->At(12, 5)});
    cells.Row(5, 2, 12);
    Expect(*grid, cells, "the line");

    // A rectangle from (15, 10) to (25, 20).
    ChooseTool(*main, kRectangle);
    X().Drag({grid->At(15, 10), grid->At(25, 20)});
    cells.Row(10, 15, 25);
    cells.Row(20, 15, 25);
    cells.Column(15, 10, 20);
    cells.Column(25, 10, 20);
    Expect(*grid, cells, "the rectangle");
    const Cells afterRectangle = cells;

    // The fill of its inside.
    ChooseTool(*main, kFillFlood);
    X().Click(grid->At(20, 15));
    for (int r = 11; r <= 19; ++r) cells.Row(r, 16, 24);
    Expect(*grid, cells, "the fill");

    // Three actions undone at once: the pen stroke is left.
    ApplyFromDropDown(*main, ID_UNDO, 2, 4);
    Expect(*grid, afterPen, "three undone");
    // Two of them redone: the line and the rectangle are back, the fill is not.
    ApplyFromDropDown(*main, ID_REDO, 1, 3);
    Expect(*grid, afterRectangle, "two redone");

    EXPECT_FILE_MENU_OPENS(*main);
}

TEST_F(DrawingThroughX, ABlockSelectedByDragIsMovedAndDropped)
{
    const QString file = WriteSavablePattern(Path(QStringLiteral("docs/MOVE.PAT")), kWidth, kHeight);
    QProcess* hosmera = nullptr;
    const std::optional<TopWindow> main = StartHosmera(&hosmera, {file});
    ASSERT_TRUE(main);
    Focus(*main);
    const std::optional<PatternGrid> grid = LocatePattern(*main, kWidth, kHeight);
    ASSERT_TRUE(grid) << "the pattern is not shown";

    Cells cells;
    ChooseTool(*main, kFreePen);
    X().Drag({grid->At(2, 2), grid->At(8, 2)});
    cells.Row(2, 2, 8);
    Expect(*grid, cells, "the pen stroke");

    // Columns 1..4 of rows 1..3 lifted and moved six rows down; the next press drops the
    // block, a press outside it commits it.
    ChooseTool(*main, kSelMove);
    X().Drag({grid->At(1, 1), grid->At(4, 3)});
    X().Click(grid->At(2, 2));
    X().MoveTo(grid->At(2, 5));
    X().Click(grid->At(2, 8));
    X().Click(grid->At(30, 25));
    for (int c = 2; c <= 4; ++c) cells.Set(c, 2, Shown::Empty);
    cells.Row(8, 2, 4);
    Expect(*grid, cells, "the moved block");

    EXPECT_FILE_MENU_OPENS(*main);
}

} // namespace

} // namespace drawing_test
