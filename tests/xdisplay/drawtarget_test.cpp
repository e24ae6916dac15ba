// The layer a stroke goes to through the window system: a second view shown from the colour-views
// menu, its tab brought to the front and the view hidden again; the stroke then lands in the
// layer of the tab that is left in front, and the hidden view's layer stays as it was.
#include "tests/xdisplay/Driver.h"
#include "tests/xdisplay/Patterns.h"
#include "tools/ToolIds.h"

#include <QThread>

// Kept apart from the other test files built into the same translation unit.
namespace drawtarget_test {

namespace {

using namespace xdisplay;
using namespace tooltype;

constexpr int kWidth = 40;
constexpr int kHeight = 30;

class DrawTargetThroughX : public XDisplayTest
{
protected:
    // Opens the colour-views menu from its title in the menu bar and clicks its entry that
    // reads label.
    void ClickViewEntry(const TopWindow& window, const QString& label)
    {
        PointerAway();
        const QRect menuBar(window.rect.topLeft(), QSize(window.rect.width(), 24));
        const std::optional<QPoint> title = WaitForText(menuBar, QStringLiteral("Colour Views"));
        ASSERT_TRUE(title) << "no colour-views menu in the menu bar";
        X().Click(*title);
        const std::optional<TopWindow> menu = WaitForPopup(window.pid);
        ASSERT_TRUE(menu) << "the colour-views menu did not open";
        Steady(menu->rect);
        std::optional<QPoint> entry;
        ASSERT_TRUE(WaitUntil([&] { return (entry = FindText(menu->rect, label)).has_value(); }, kWaitMs))
            << "no entry " << label.toStdString() << " in the colour-views menu";
        X().MoveTo(*entry);
        QThread::msleep(60);
        X().Click(*entry);
        ASSERT_TRUE(WaitForNoPopup(window.pid)) << "the colour-views menu stayed open";
    }

    // The byte of a layer in every cell, row by row.
    static std::vector<int> LayerCells(const CBASEDATA& data, int byte)
    {
        std::vector<int> cells;
        const std::size_t count = std::size_t(data.m_nWidth) * data.m_nHeight;
        for (std::size_t i = 0; i < count; ++i) cells.push_back(data.m_pCells[i].value[byte]);
        return cells;
    }
};

TEST_F(DrawTargetThroughX, AStrokeAfterTheFrontViewIsHiddenGoesToTheTabLeftInFront)
{
    const QString file = WriteSavablePattern(Path(QStringLiteral("docs/TARGET.PAT")), kWidth, kHeight);
    const QByteArray before = testsupport::ReadAll(file);
    const std::unique_ptr<CBASEDATA> original = ReadPattern(file, kFileTypePAT);
    ASSERT_TRUE(original);
    QProcess* hosmera = nullptr;
    std::optional<TopWindow> main = StartHosmera(&hosmera, {file}, QStringLiteral("en_US.UTF-8"));
    ASSERT_TRUE(main);
    const qint64 pid = Pid(hosmera);
    Focus(*main);
    ASSERT_TRUE(LocatePattern(*main, kWidth, kHeight)) << "the pattern is not shown";

    // The 1F view opens as a new tab under the pattern: the lowest piece of the window that
    // changes.
    PointerAway();
    const QRect inside = main->rect.adjusted(0, 0, 0, -26); // without the status bar
    const QImage withoutTab = Steady(inside);
    ASSERT_NO_FATAL_FAILURE(ClickViewEntry(*main, QStringLiteral("1F Main Feed")));
    PointerAway();
    QRect tab;
    ASSERT_TRUE(WaitUntil(
        [&] {
            for (const QRect& piece : ChangedPieces(withoutTab, Steady(inside)))
                if (piece.width() > 20 && piece.bottom() > tab.bottom()) tab = piece;
            return !tab.isNull();
        },
        kWaitMs))
        << "no tab for the 1F view";
    const QImage beforeFront = Steady(inside);
    X().Click(inside.topLeft() + tab.center());
    PointerAway();
    ASSERT_TRUE(WaitUntil([&] { return Differ(beforeFront, Steady(inside)); }, kWaitMs))
        << "the 1F tab did not come to the front";

    // Hidden again from the menu while in front: the tab widget shows its neighbour, the rubber
    // view, whose layer the stroke then goes to.
    const QImage withFront = Steady(inside);
    ASSERT_NO_FATAL_FAILURE(ClickViewEntry(*main, QStringLiteral("1F Main Feed")));
    PointerAway();
    ASSERT_TRUE(WaitUntil([&] { return Differ(withFront, Steady(inside)); }, kWaitMs))
        << "hiding the 1F view changed nothing";
    main = WaitForMainWindow(pid);
    ASSERT_TRUE(main);

    const std::optional<PatternGrid> grid = LocatePattern(*main, kWidth, kHeight);
    ASSERT_TRUE(grid) << "no pattern in front after the 1F view is hidden";
    ChooseTool(*main, kFreePen);
    X().Drag({grid->At(2, 2), grid->At(8, 2)});
    PointerAway();
    std::vector<int> drawn(std::size_t(kWidth) * kHeight, 0);
    for (int c = 2; c <= 8; ++c) drawn[std::size_t(2 * kWidth + c)] = 1;
    ASSERT_TRUE(WaitForCells(*grid, AsShown(drawn))) << Describe(ShownCells(*grid), kWidth);

    // Ctrl+S, the save's message boxes answered with their default button.
    Focus(*main);
    X().Key(QStringLiteral("ctrl+s"));
    const bool saved = WaitForSavedPattern(pid, qint64(main->id), file, before);
    ASSERT_TRUE(saved) << "the pattern was not saved";
    const std::unique_ptr<CBASEDATA> back = ReadPattern(file, kFileTypePAT);
    ASSERT_TRUE(back);
    EXPECT_EQ(LayerCells(*back, kCellRubber), drawn) << "the stroke is not in the rubber layer";
    EXPECT_EQ(ColourCells(*back), ColourCells(*original)) << "the colour layer changed";
    EXPECT_EQ(LayerCells(*back, kCell1F), LayerCells(*original, kCell1F)) << "the hidden 1F layer changed";

    EXPECT_FILE_MENU_OPENS(*main);
}

} // namespace

} // namespace drawtarget_test
