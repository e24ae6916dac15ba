// Editing drawn cells through the window system: a rectangle selection erased with Delete and
// brought back with Ctrl+Z, a magic-wand block moved and saved, a pasted block dragged and placed
// by a click outside it, each read from the screen or from the saved file; after each scenario
// the mouse still opens the File menu.
#include "tests/xdisplay/Driver.h"
#include "tests/xdisplay/Patterns.h"
#include "tools/ToolIds.h"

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

} // namespace
