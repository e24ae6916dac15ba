// Zooming and paging from the keyboard through the window system: the mouse rests over a cell
// and the zoom keys of the main window (F12, =, keypad +, -, keypad -, F11, F10) and a page down
// are pressed in turn without touching the mouse; after each zoom the cell stays under the
// pointer, and after every key the cross-hair is at the pointer and the status bar's cell label
// names the cell under it.
#include "tests/xdisplay/Driver.h"
#include "tests/xdisplay/Patterns.h"

// Kept apart from the other test files built into the same translation unit.
namespace zoom_test {

namespace {

using namespace xdisplay;

constexpr int kWidth = 40;
// Tall enough that at the largest cells the pattern outgrows the view of any screen's window.
constexpr int kHeight = 80;

class ZoomThroughX : public XDisplayTest
{
protected:
    // The cell label of the status bar names the cell.
    bool StatusNames(const TopWindow& main, const QString& label) const
    {
        const QRect bar(main.rect.left(), main.rect.bottom() - 26, main.rect.width() / 2, 27);
        return ShowsText(bar, label);
    }

    // The cross-hair: a vertical and a horizontal line through the pointer, drawn over the
    // cells, which on either side of it are alike.
    bool CrossHairAtPointer(const TopWindow& main) const
    {
        const QPoint at = X().Pointer() - main.rect.topLeft();
        const QImage picture = X().Grab(main.rect);
        const auto differs = [&](QPoint line, QPoint beside) {
            const QRect inside = picture.rect().adjusted(1, 1, -1, -1);
            return inside.contains(line) && inside.contains(beside) && picture.pixel(line) != picture.pixel(beside);
        };
        // Far enough from the pointer that the label is not in the way.
        int vertical = 0;
        int horizontal = 0;
        for (int d = 60; d <= 100; d += 10) {
            if (differs(at + QPoint(0, d), at + QPoint(3, d)) || differs(at + QPoint(0, -d), at + QPoint(3, -d)))
                ++vertical;
            if (differs(at + QPoint(d, 0), at + QPoint(d, 3)) || differs(at + QPoint(-d, 0), at + QPoint(-d, 3)))
                ++horizontal;
        }
        return vertical >= 3 && horizontal >= 3;
    }
};

TEST_F(ZoomThroughX, ZoomAndPageKeysKeepTheCrossHairAndCellLabelWithTheRestingPointer)
{
    const QString file = WriteSavablePattern(Path(QStringLiteral("docs/ZOOM.PAT")), kWidth, kHeight);
    QProcess* hosmera = nullptr;
    const std::optional<TopWindow> main = StartHosmera(&hosmera, {file}, QStringLiteral("en_US.UTF-8"));
    ASSERT_TRUE(main);
    Focus(*main);
    const std::optional<PatternGrid> grid = LocatePattern(*main, kWidth, kHeight);
    ASSERT_TRUE(grid) << "the pattern is not shown";

    // The mouse comes to rest over cell (12, 9): its label is "13,10".
    const QString label = QStringLiteral("(13,10)");
    X().MoveTo(grid->At(12, 9) + QPoint(1, 0));
    X().MoveTo(grid->At(12, 9));
    ASSERT_TRUE(WaitUntil([&] { return StatusNames(*main, label); }, kWaitMs)) << "no cell label for the resting pointer";
    ASSERT_TRUE(WaitUntil([&] { return CrossHairAtPointer(*main); }, kWaitMs)) << "no cross-hair at the resting pointer";
    // The label's picture, to tell it from a label one digit apart.
    const QRect bar(main->rect.left(), main->rect.bottom() - 26, main->rect.width() / 2, 27);
    const std::optional<QPoint> labelAt = FindText(bar, label);
    ASSERT_TRUE(labelAt);
    const QRect labelRect(*labelAt - QPoint(30, 8), QSize(60, 16));
    const QImage restingLabel = Steady(labelRect);

    // In, in and in (F12, =, keypad +), out, out and out (-, keypad -, F11), to the smallest, to
    // the largest (the pattern outgrows the window and scrolls) and back (F10): the mouse is not
    // moved in between.
    const char* const keys[] = {"F12", "equal", "KP_Add", "minus", "KP_Subtract", "F11", "F10", "F10", "F10"};
    for (const char* key : keys) {
        SCOPED_TRACE(key);
        const QImage before = X().Grab(main->rect);
        const QPoint pointer = X().Pointer();
        X().Key(QString::fromLatin1(key));
        ASSERT_TRUE(WaitUntil([&] { return X().Pointer() != pointer || Differ(X().Grab(main->rect), before); }, kWaitMs))
            << "the view did not zoom";
        EXPECT_TRUE(WaitUntil([&] { return StatusNames(*main, label); }, kWaitMs))
            << "the cell label does not name the cell kept under the pointer";
        EXPECT_TRUE(WaitUntil([&] { return CrossHairAtPointer(*main); }, kWaitMs))
            << "the cross-hair is not at the pointer";
    }

    // Largest cells again, the pattern larger than the window: a page down from the keyboard
    // brings another row of the same column under the resting pointer, and the label follows.
    {
        const QImage before = X().Grab(main->rect);
        X().Key(QStringLiteral("F10"));
        ASSERT_TRUE(WaitUntil([&] { return Differ(X().Grab(main->rect), before); }, kWaitMs)) << "F10 did not zoom";
        ASSERT_TRUE(WaitUntil([&] { return StatusNames(*main, label); }, kWaitMs)) << "F10: the cell label";
    }
    const QImage before = X().Grab(main->rect);
    X().Key(QStringLiteral("Next"));
    ASSERT_TRUE(WaitUntil([&] { return Differ(X().Grab(main->rect), before); }, kWaitMs)) << "the page down did not scroll";
    // A row further down, as far as the pattern reaches.
    const auto namesALowerRow = [&] {
        for (int row = 11; row <= kHeight; ++row)
            if (StatusNames(*main, QStringLiteral("(13,%1)").arg(row))) return true;
        return false;
    };
    EXPECT_TRUE(WaitUntil([&] { return Differ(X().Grab(labelRect), restingLabel) && namesALowerRow(); }, kWaitMs))
        << "the cell label still names the cell scrolled away";
    EXPECT_TRUE(WaitUntil([&] { return CrossHairAtPointer(*main); }, kWaitMs)) << "the cross-hair is not at the pointer";

    EXPECT_FILE_MENU_OPENS(*main);
}

} // namespace

} // namespace zoom_test
