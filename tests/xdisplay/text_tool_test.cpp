// The text tool through the window system: a new pattern, the text tool chosen from the tool
// box, a click while its text box is empty, a text typed into the box and placed with a click,
// then placed again where it stands with a click and Enter; the undo drop-down names one action
// and one Ctrl+Z takes the text away.
#include "shell/FrameCommands.h"
#include "shell/widgets/CommandIcons.h"
#include "tests/xdisplay/Driver.h"
#include "tests/xdisplay/Patterns.h"
#include "tools/ToolIds.h"

#include <algorithm>

// Kept apart from the other test files built into the same translation unit.
namespace text_tool_test {

namespace {

using namespace xdisplay;
using namespace tooltype;

constexpr int kWidth = 40;
constexpr int kHeight = 30;

class TextToolThroughX : public XDisplayTest
{
protected:
    // The text box of the tool options pane, left of the pattern below the tool box: the first
    // white box of 150 pixels or more there (the font box below it is narrower).
    std::optional<QPoint> TextBox(const TopWindow& main, const PatternGrid& grid) const
    {
        const QRect left(main.rect.x(), main.rect.y() + 90, grid.origin.x() - main.rect.x() - 4, main.rect.height() - 200);
        const QImage picture = X().Grab(left);
        for (int y = 0; y < picture.height(); ++y) {
            int run = 0;
            for (int x = 0; x < picture.width(); ++x) {
                const QRgb rgb = picture.pixel(x, y);
                run = qRed(rgb) >= 250 && qGreen(rgb) >= 250 && qBlue(rgb) >= 250 ? run + 1 : 0;
                // A few lines into the box, clear of its frame.
                if (run >= 150) return left.topLeft() + QPoint(x - run / 2, y + 6);
            }
        }
        return std::nullopt;
    }

    // The cells show what want shows, the text tool's dotted frame aside: it runs through the
    // middle of the anchor's row and column and of the cells at its far sides, where a cell then
    // shows neither ink nor blank (in want or on the screen).
    bool ShowsInkOf(const PatternGrid& grid, const std::vector<Shown>& want) const
    {
        const std::vector<Shown> shown = ShownCells(grid);
        for (std::size_t i = 0; i < want.size(); ++i)
            if (shown[i] != want[i] && shown[i] != Shown::Other && want[i] != Shown::Other) return false;
        return true;
    }

    // The entries of the undo button's drop-down, which is closed again with Escape.
    int UndoEntries(const TopWindow& main, int expected)
    {
        PointerAway();
        const QImage picture = CommandIcon(ID_UNDO).pixmap(QSize(16, 16)).toImage();
        const QRect bars(main.rect.topLeft(), QSize(main.rect.width(), 90));
        std::optional<QPoint> button;
        if (!WaitUntil([&] { return (button = FindPicture(picture, bars)).has_value(); }, kWaitMs)) {
            ADD_FAILURE() << "no undo button ready";
            return -1;
        }
        // The arrow of the drop-down is right of the command's picture.
        X().Click(*button + QPoint(16 + 10, 8));
        const std::optional<TopWindow> popup = WaitForPopup(main.pid);
        if (!popup) {
            ADD_FAILURE() << "the drop-down did not open";
            return -1;
        }
        // The list is painted after its window maps.
        std::vector<QPoint> rows;
        WaitUntil([&] { return int((rows = ListRows(*popup)).size()) == expected; }, kWaitMs);
        X().Key(QStringLiteral("Escape"));
        EXPECT_TRUE(WaitForNoPopup(main.pid)) << "the drop-down stayed open";
        return int(rows.size());
    }
};

TEST_F(TextToolThroughX, AClickWithTheBoxEmptyAndATextPlacedAgainWhereItStandsMakeNoUndoEntry)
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
    const std::vector<Shown> empty(std::size_t(kWidth) * kHeight, Shown::Empty);

    ChooseTool(*main, kText);
    std::optional<QPoint> box;
    ASSERT_TRUE(WaitUntil([&] { return (box = TextBox(*main, *grid)).has_value(); }, kWaitMs)) << "no text box in the tool options";

    // A click in the pattern while the box is empty, then one with the box focused and empty.
    X().Click(grid->At(5, 5));
    X().Click(*box);
    X().Click(grid->At(6, 6));

    // The text typed into the box and placed with a click (the pointer on the pattern takes the
    // box's text).
    X().Click(*box);
    X().Type(QStringLiteral("AB"));
    X().MoveTo(grid->At(10, 10));
    X().Click(grid->At(10, 10));
    PointerAway();
    std::vector<Shown> placed;
    ASSERT_TRUE(WaitUntil([&] {
        placed = ShownCells(*grid);
        return std::count(placed.begin(), placed.end(), Shown::Ink) > 0;
    }, kWaitMs)) << "the text was not placed";

    // A second click on the same cell and Enter put the same text where it stands; they come
    // at once, as after a busy moment.
    X().MoveTo(grid->At(10, 10));
    SendWhileStopped(pid, [&] {
        X().Click(grid->At(10, 10));
        X().Key(QStringLiteral("Return"));
    });
    PointerAway();
    EXPECT_TRUE(WaitUntil([&] { return ShowsInkOf(*grid, placed); }, kWaitMs))
        << "the text again:\n" << Describe(ShownCells(*grid), kWidth) << "\nplaced:\n" << Describe(placed, kWidth);

    // One action to undo, and one Ctrl+Z undoes it.
    EXPECT_EQ(UndoEntries(*main, 1), 1) << "entries of the undo drop-down";
    Focus(*main);
    X().Key(QStringLiteral("ctrl+z"));
    PointerAway();
    EXPECT_TRUE(WaitUntil([&] { return ShowsInkOf(*grid, empty); }, kWaitMs))
        << "after one Ctrl+Z:\n" << Describe(ShownCells(*grid), kWidth);

    EXPECT_FILE_MENU_OPENS(*main);
}

} // namespace

} // namespace text_tool_test
