// The layer a stroke goes to through the window system: a second view shown from the colour-views
// menu, its tab brought to the front and the view hidden again; the stroke then lands in the
// layer of the tab that is left in front, and the hidden view's layer stays as it was. Locked to
// the main feeder view from the toolbar, every stroke made in the plating tab goes to the main
// feeder layer in a colour picked among that layer's, and the file holds what its tab shows; a
// block pasted in the plating tab goes there only when that layer holds its colours.
#include "common/ColorTable.h"
#include "shell/FrameCommands.h"
#include "shell/widgets/CommandIcons.h"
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

    // Clicks the toolbar button of a command, found by its picture as it is drawn now (look).
    void ClickCommandButton(const TopWindow& window, UINT id, const CommandIconOptions& look = {})
    {
        PointerAway();
        const QImage picture = CommandIcon(id, look).pixmap(QSize(16, 16)).toImage();
        const QRect bars(window.rect.topLeft(), QSize(window.rect.width(), 120));
        std::optional<QPoint> at;
        ASSERT_TRUE(WaitUntil([&] { return (at = FindPicture(picture, bars)).has_value(); }, kWaitMs))
            << "no toolbar button of command " << id;
        X().Click(*at + QPoint(8, 8));
        PointerAway();
    }

    // The palette colour every cell of the grid shows, row by row (-1: no palette colour), read
    // at the cell's centre, or one pixel up and left of it (offCentre), off the dash-dot frame
    // of a floating block, which runs through the centres of its edge cells.
    std::vector<int> ShownPalette(const PatternGrid& grid, bool offCentre = false) const
    {
        const QImage picture = X().Grab(QRect(grid.origin, QSize(grid.width, grid.height) * grid.cell));
        const int at = grid.cell / 2 - (offCentre ? 1 : 0);
        std::vector<int> cells;
        for (int r = 0; r < grid.height; ++r)
            for (int c = 0; c < grid.width; ++c) {
                const QRgb rgb = picture.pixel(c * grid.cell + at, r * grid.cell + at) | 0xFF000000u;
                cells.push_back(FirstCode(rgb));
            }
        return cells;
    }
    // The first palette code that shows as rgb (-1: none); a code as ShownPalette reads it back.
    static int FirstCode(QRgb rgb)
    {
        for (int i = 0; i < 256; ++i)
            if ((PaletteRgb(i) | 0xFF000000u) == (rgb | 0xFF000000u)) return i;
        return -1;
    }
    static int AsShownCode(int code) { return FirstCode(PaletteRgb(code)); }

    // The layer tab whose text is name, below the pattern grid, brought to the front.
    std::optional<PatternGrid> ShowTab(const TopWindow& main, const PatternGrid& grid, const QString& name)
    {
        const QRect below(main.rect.left(), grid.origin.y() + grid.height * grid.cell, main.rect.width(),
                          main.rect.bottom() - grid.origin.y() - grid.height * grid.cell - 24);
        const std::optional<QPoint> tab = WaitForText(below, name);
        if (!tab) return std::nullopt;
        X().Click(*tab);
        PointerAway();
        return LocatePattern(main, grid.width, grid.height);
    }

    static std::string Rows(const std::vector<int>& cells, int width)
    {
        std::string text;
        for (std::size_t i = 0; i < cells.size(); ++i) {
            text += cells[i] < 0 ? std::string("?") : std::to_string(cells[i]);
            text += (i + 1) % std::size_t(width) == 0 ? '\n' : ' ';
        }
        return text;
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

TEST_F(DrawTargetThroughX, LockedToTheMainFeederEveryStrokeInThePlatingTabIsSavedAsTheMainFeederTabShowsIt)
{
    constexpr int width = 30;
    constexpr int height = 12;
    // A plating colour the main feeder layer cannot hold, and a main feeder colour.
    constexpr int platingCode = 11;
    constexpr int feederCode = 3;
    const QString file = WriteSavablePattern(Path(QStringLiteral("docs/LOCKED.PAT")), width, height);
    const QByteArray before = testsupport::ReadAll(file);
    const std::unique_ptr<CBASEDATA> original = ReadPattern(file, kFileTypePAT);
    ASSERT_TRUE(original);
    QProcess* hosmera = nullptr;
    std::optional<TopWindow> main = StartHosmera(&hosmera, {file}, QStringLiteral("en_US.UTF-8"));
    ASSERT_TRUE(main);
    const qint64 pid = Pid(hosmera);
    Focus(*main);
    const std::optional<PatternGrid> plating = LocatePattern(*main, width, height);
    ASSERT_TRUE(plating) << "the pattern is not shown";
    ChooseTool(*main, kFreePen);
    ASSERT_TRUE(PickForeground(*main, platingCode));

    // The lock on, then "M": the colour bar offers the main feeder's colours, one is picked.
    CommandIconOptions unlocked;
    unlocked.unlocked = true;
    ASSERT_NO_FATAL_FAILURE(ClickCommandButton(*main, ID_LOCK_MAPPING, unlocked));
    const QImage picture = CommandIcon(ID_LOCK_MAPPING).pixmap(QSize(16, 16)).toImage();
    const QRect bars(main->rect.topLeft(), QSize(main->rect.width(), 120));
    ASSERT_TRUE(WaitUntil([&] { return FindPicture(picture, bars).has_value(); }, kWaitMs)) << "the lock did not close";
    ASSERT_NO_FATAL_FAILURE(ClickCommandButton(*main, ID_DRAW_TO_VIEW_FIRST + 1));
    // The main feeder has no swatch of the plating colour, and its foreground is one of its own.
    ASSERT_TRUE(WaitUntil([&] { return !SolidSquareIn(X().Grab(main->rect), PaletteRgb(platingCode), 5); }, kWaitMs))
        << "the colour bar did not change to the main feeder's colours";
    ASSERT_TRUE(PickForeground(*main, feederCode));

    // Three strokes in the plating tab.
    std::vector<int> drawn(std::size_t(width) * height, 0);
    for (int row : {2, 5, 8}) {
        X().Drag({plating->At(3, row), plating->At(20, row)});
        for (int c = 3; c <= 20; ++c) drawn[std::size_t(row * width + c)] = feederCode;
    }
    PointerAway();

    // The main feeder tab shows them, cell for cell, in the colour picked.
    const QRect below(main->rect.left(), plating->origin.y() + height * plating->cell, main->rect.width(),
                      main->rect.bottom() - plating->origin.y() - height * plating->cell - 24);
    const std::optional<QPoint> tab = WaitForText(below, QStringLiteral("Main Feeder"));
    ASSERT_TRUE(tab) << "no main feeder tab";
    X().Click(*tab);
    PointerAway();
    const std::optional<PatternGrid> feeder = LocatePattern(*main, width, height);
    ASSERT_TRUE(feeder) << "the main feeder tab shows no pattern";
    std::vector<int> shown;
    EXPECT_TRUE(WaitUntil([&] { return (shown = ShownPalette(*feeder)) == drawn; }, kWaitMs))
        << "the main feeder tab shows\n" << Rows(shown, width);

    // Saved and read back: the main feeder layer holds what its tab shows; the plating layer is
    // as it was.
    Focus(*main);
    X().Key(QStringLiteral("ctrl+s"));
    ASSERT_TRUE(WaitForSavedPattern(pid, qint64(main->id), file, before)) << "the pattern was not saved";
    const std::unique_ptr<CBASEDATA> back = ReadPattern(file, kFileTypePAT);
    ASSERT_TRUE(back);
    EXPECT_EQ(LayerCells(*back, kCellRingle), shown) << "saved:\n" << Rows(LayerCells(*back, kCellRingle), width);
    EXPECT_EQ(ColourCells(*back), ColourCells(*original)) << "the plating layer changed";

    EXPECT_FILE_MENU_OPENS(*main);
}

TEST_F(DrawTargetThroughX, LockedToTheMainFeederAPastedPlatingBlockOfColoursItLacksIsRefusedAndOneOfItsColoursLands)
{
    constexpr int width = 30;
    constexpr int height = 12;
    constexpr int tuck = 32;   // the plating layer's tuck
    constexpr int feederCode = 3; // a colour both layers hold
    // The plating tab: colour 11 on row 0, the tuck on row 1, a colour the main feeder holds on
    // row 2, columns 2..4 each.
    const QString file = WriteSavablePattern(Path(QStringLiteral("docs/BLOCK.PAT")), width, height, 6, -1, [](CBASEDATA& data) {
        for (int c = 2; c <= 4; ++c) {
            data.m_pCells[std::size_t(0 * width + c)].value[kCellColour] = 11;
            data.m_pCells[std::size_t(1 * width + c)].value[kCellColour] = tuck;
            data.m_pCells[std::size_t(2 * width + c)].value[kCellColour] = feederCode;
        }
    });
    const QByteArray before = testsupport::ReadAll(file);
    const std::unique_ptr<CBASEDATA> original = ReadPattern(file, kFileTypePAT);
    ASSERT_TRUE(original);
    QProcess* hosmera = nullptr;
    std::optional<TopWindow> main = StartHosmera(&hosmera, {file}, QStringLiteral("en_US.UTF-8"));
    ASSERT_TRUE(main);
    const qint64 pid = Pid(hosmera);
    Focus(*main);
    const std::optional<PatternGrid> plating = LocatePattern(*main, width, height);
    ASSERT_TRUE(plating) << "the pattern is not shown";
    std::vector<int> platingShown(std::size_t(width) * height, AsShownCode(0));
    for (int c = 2; c <= 4; ++c) {
        platingShown[std::size_t(0 * width + c)] = AsShownCode(11);
        platingShown[std::size_t(1 * width + c)] = AsShownCode(tuck);
        platingShown[std::size_t(2 * width + c)] = AsShownCode(feederCode);
    }
    std::vector<int> shown;
    ASSERT_TRUE(WaitUntil([&] { return (shown = ShownPalette(*plating, true)) == platingShown; }, kWaitMs))
        << "the plating tab shows\n" << Rows(shown, width);

    // The lock on, then "M".
    CommandIconOptions unlocked;
    unlocked.unlocked = true;
    ASSERT_NO_FATAL_FAILURE(ClickCommandButton(*main, ID_LOCK_MAPPING, unlocked));
    const QImage locked = CommandIcon(ID_LOCK_MAPPING).pixmap(QSize(16, 16)).toImage();
    const QRect bars(main->rect.topLeft(), QSize(main->rect.width(), 120));
    ASSERT_TRUE(WaitUntil([&] { return FindPicture(locked, bars).has_value(); }, kWaitMs)) << "the lock did not close";
    ASSERT_NO_FATAL_FAILURE(ClickCommandButton(*main, ID_DRAW_TO_VIEW_FIRST + 1));

    // Rows 0 and 1 selected, Ctrl+C, Ctrl+V; the pasted block dragged to columns 5..7 of rows 4
    // and 5 and let go there, then a click outside it places it.
    ChooseTool(*main, kSelMove);
    X().Drag({plating->At(2, 0), plating->At(4, 1)});
    X().Key(QStringLiteral("ctrl+c"));
    X().Key(QStringLiteral("ctrl+v"));
    X().Drag({plating->At(1, 0), plating->At(4, 2), plating->At(6, 4)});
    std::vector<int> floating = platingShown;
    for (int c = 5; c <= 7; ++c) {
        floating[std::size_t(4 * width + c)] = AsShownCode(11);
        floating[std::size_t(5 * width + c)] = AsShownCode(tuck);
    }
    PointerAway();
    ASSERT_TRUE(WaitUntil([&] { return (shown = ShownPalette(*plating, true)) == floating; }, kWaitMs))
        << "the pasted block does not float where it was dropped:\n" << Rows(shown, width);
    X().Click(plating->At(15, 9));

    // Refused: the message says so, and the block goes on floating where it was.
    const std::optional<TopWindow> box = WaitForDialog(pid, qint64(main->id), kWaitMs);
    ASSERT_TRUE(box) << "the block was placed without a word";
    EXPECT_TRUE(WaitUntil([&] { return ShowsText(box->rect, QStringLiteral("The layer is unchanged.")); }, kWaitMs))
        << "the box does not say that the layer is unchanged";
    PressOn(*box);
    ASSERT_TRUE(WaitForWindowGone(box->id, kWaitMs)) << "the message stayed";
    PointerAway();
    EXPECT_TRUE(WaitUntil([&] { return (shown = ShownPalette(*plating, true)) == floating; }, kWaitMs))
        << "the refused block no longer floats:\n" << Rows(shown, width);
    // Escape drops it.
    Focus(*main);
    X().Key(QStringLiteral("Escape"));
    PointerAway();
    ASSERT_TRUE(WaitUntil([&] { return (shown = ShownPalette(*plating, true)) == platingShown; }, kWaitMs))
        << "Escape left\n" << Rows(shown, width);

    // Row 2, of a colour the main feeder holds, copied, pasted, dragged to row 8 and placed: it
    // lands in the main feeder layer.
    ChooseTool(*main, kSelMove);
    X().Drag({plating->At(2, 2), plating->At(4, 2)});
    X().Key(QStringLiteral("ctrl+c"));
    X().Key(QStringLiteral("ctrl+v"));
    X().Drag({plating->At(1, 0), plating->At(4, 4), plating->At(6, 8)});
    floating = platingShown;
    for (int c = 5; c <= 7; ++c) floating[std::size_t(8 * width + c)] = AsShownCode(feederCode);
    PointerAway();
    ASSERT_TRUE(WaitUntil([&] { return (shown = ShownPalette(*plating, true)) == floating; }, kWaitMs))
        << "the second block does not float where it was dropped:\n" << Rows(shown, width);
    X().Click(plating->At(15, 10));
    PointerAway();

    // The main feeder tab shows the placed row alone, in the colour it has.
    const std::optional<PatternGrid> feeder = ShowTab(*main, *plating, QStringLiteral("Main Feeder"));
    ASSERT_TRUE(feeder) << "no main feeder tab with the pattern";
    std::vector<int> feederShown(std::size_t(width) * height, AsShownCode(0));
    for (int c = 5; c <= 7; ++c) feederShown[std::size_t(8 * width + c)] = AsShownCode(feederCode);
    EXPECT_TRUE(WaitUntil([&] { return (shown = ShownPalette(*feeder)) == feederShown; }, kWaitMs))
        << "the main feeder tab shows\n" << Rows(shown, width);

    // Saved and read back: the main feeder layer holds what its tab shows, the plating layer is
    // as it was.
    Focus(*main);
    X().Key(QStringLiteral("ctrl+s"));
    ASSERT_TRUE(WaitForSavedPattern(pid, qint64(main->id), file, before)) << "the pattern was not saved";
    const std::unique_ptr<CBASEDATA> back = ReadPattern(file, kFileTypePAT);
    ASSERT_TRUE(back);
    std::vector<int> feederFile(std::size_t(width) * height, 0);
    for (int c = 5; c <= 7; ++c) feederFile[std::size_t(8 * width + c)] = feederCode;
    EXPECT_EQ(LayerCells(*back, kCellRingle), feederFile) << "saved:\n" << Rows(LayerCells(*back, kCellRingle), width);
    EXPECT_EQ(ColourCells(*back), ColourCells(*original)) << "the plating layer changed";

    EXPECT_FILE_MENU_OPENS(*main);
}

} // namespace

} // namespace drawtarget_test
