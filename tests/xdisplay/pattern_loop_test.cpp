// The pattern-loop dialog through the window system: opened from the Pattern menu with the mouse,
// a cell of its table edited by a double click and the keys. Quit leaves the pattern's table as it
// was (the dialog opened again shows it), and so does its close box; OK stores the edit, and Ctrl+S writes
// it into the file.
#include "tests/xdisplay/Driver.h"
#include "tests/xdisplay/Patterns.h"

#include <QFont>
#include <QFontMetrics>
#include <QThread>

// Kept apart from the other test files built into the same translation unit.
namespace pattern_loop_test {

namespace {

using namespace xdisplay;

constexpr int kWidth = 40;
constexpr int kHeight = 30;

class PatternLoopThroughX : public XDisplayTest
{
protected:
    // Pattern, Pattern Loops, both with the mouse; the dialog when it shows.
    std::optional<TopWindow> OpenDialog()
    {
        // The main window active again, as after the dialog's last close.
        Focus(*main);
        PointerAway();
        const QRect menuBar(main->rect.topLeft(), QSize(main->rect.width(), 24));
        // The title without the P that carries the access key's line, which the search does
        // not draw.
        const std::optional<QPoint> title = WaitForText(menuBar, QStringLiteral("attern"));
        EXPECT_TRUE(title) << "no Pattern menu in the menu bar";
        if (!title) return std::nullopt;
        // A click that the menu bar takes before it follows the pointer may open nothing: once
        // more then.
        X().MoveTo(*title);
        X().Click(*title);
        std::optional<TopWindow> menu = WaitForPopup(main->pid, 3000);
        if (!menu) {
            X().Click(*title);
            menu = WaitForPopup(main->pid);
        }
        EXPECT_TRUE(menu) << "the Pattern menu did not open with a click at " << title->x() << "," << title->y();
        if (!menu) return std::nullopt;
        std::optional<QPoint> entry;
        EXPECT_TRUE(WaitUntil([&] { return (entry = FindText(menu->rect, QStringLiteral("Pattern Loops"))).has_value(); }, kWaitMs))
            << "no Pattern Loops entry in the Pattern menu";
        if (!entry) return std::nullopt;
        X().MoveTo(*entry);
        QThread::msleep(60);
        X().Click(*entry);
        EXPECT_TRUE(WaitForNoPopup(main->pid)) << "the Pattern menu stayed open";
        const std::optional<TopWindow> dialog = WaitForDialog(Pid(hosmera), qint64(main->id));
        EXPECT_TRUE(dialog) << "the menu entry opened no dialog";
        if (dialog) {
            EXPECT_TRUE(WaitUntil([&] { return ShowsText(dialog->rect, QStringLiteral("Courses")); }, kWaitMs))
                << "the dialog shows no loop table";
        }
        return dialog;
    }

    // The centre of the table cell in the first row under the column title, found on the
    // screen: the first row's value right under the title.
    std::optional<QPoint> FirstRowCell(const TopWindow& dialog, const QString& columnTitle)
    {
        const std::optional<QPoint> head = FindText(dialog.rect, columnTitle);
        if (!head) return std::nullopt;
        // Rows of the grid are the font's height and 6 pixels; the header about as high.
        const QFontMetrics metrics{QFont(QStringLiteral("Sans Serif"), 9)};
        return *head + QPoint(0, metrics.height() + 8);
    }

    // The centre of the table cell in row (0-based) under the column title: rows follow one
    // another at the grid's row height (the font's height and 6 pixels).
    std::optional<QPoint> RowCell(const TopWindow& dialog, const QString& columnTitle, int row)
    {
        const std::optional<QPoint> first = FirstRowCell(dialog, columnTitle);
        if (!first) return std::nullopt;
        const QFontMetrics metrics{QFont(QStringLiteral("Sans Serif"), 9)};
        return *first + QPoint(0, row * (metrics.height() + 6));
    }

    // Whether the row's cell under columnTitle shows text, read in the right part of the cell.
    bool RowShows(const TopWindow& dialog, const QString& columnTitle, int row, const QString& text)
    {
        const std::optional<QPoint> cell = RowCell(dialog, columnTitle, row);
        if (!cell) return false;
        return ShowsText(QRect(cell->x() - 30, cell->y() - 12, 96, 24), text);
    }

    // Whether the first row shows text in the column under columnTitle: in the right part of
    // the cell, where its value is drawn (the left neighbour's value ends left of it).
    bool FirstRowShows(const TopWindow& dialog, const QString& columnTitle, const QString& text)
    {
        const std::optional<QPoint> cell = FirstRowCell(dialog, columnTitle);
        if (!cell) return false;
        const QRect area(cell->x() - 30, cell->y() - 12, 96, 24);
        return ShowsText(area, text);
    }

    // Double click on the first row's cell of the column, the value typed over, Return.
    void EditFirstRow(const TopWindow& dialog, const QString& columnTitle, const QString& value)
    {
        const std::optional<QPoint> cell = FirstRowCell(dialog, columnTitle);
        ASSERT_TRUE(cell) << "no column " << columnTitle.toStdString();
        X().Click(*cell);
        ASSERT_TRUE(WaitUntil([&] { return X().FocusedTopWindow() == dialog.id; }, kWaitMs)) << "the dialog took no focus";
        QThread::msleep(700); // apart from the first click, or the two make no double click
        X().DoubleClick(*cell);
        // The keys are handled after the double click that opens the cell's editor.
        X().Key(QStringLiteral("ctrl+a"));
        X().Type(value);
        X().Key(QStringLiteral("Return"));
        PointerAway();
        EXPECT_TRUE(WaitUntil([&] { return FirstRowShows(dialog, columnTitle, value); }, kWaitMs))
            << "the typed value is not in the table";
    }

    // OK and Quit side by side in the dialog's bottom-right corner (light text on dark buttons).
    void ClickOk(const TopWindow& dialog) { X().Click(dialog.rect.bottomRight() - QPoint(137, 22)); }
    void ClickQuit(const TopWindow& dialog) { X().Click(dialog.rect.bottomRight() - QPoint(51, 22)); }

    QString file;
    QByteArray before;
    QProcess* hosmera = nullptr;
    std::optional<TopWindow> main;
};

TEST_F(PatternLoopThroughX, AnEditConfirmedWithOkIsSavedAndOneLeftWithQuitIsNot)
{
    file = WriteSavablePattern(Path(QStringLiteral("docs/LOOPS.PAT")), kWidth, kHeight);
    before = testsupport::ReadAll(file);
    const std::unique_ptr<CBASEDATA> original = ReadPattern(file, kFileTypePAT);
    ASSERT_TRUE(original && original->m_pLoopTable);
    ASSERT_EQ(original->m_pLoopTable[0].loopCount, kHeight);
    main = StartHosmera(&hosmera, {file}, QStringLiteral("en_US.UTF-8"));
    ASSERT_TRUE(main);
    Focus(*main);

    const QString courses = QStringLiteral("Courses");
    const QString height = QString::number(kHeight);

    // An edit left with Quit: the dialog opened again shows the pattern's table.
    std::optional<TopWindow> dialog = OpenDialog();
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(FirstRowShows(*dialog, courses, height)) << "the dialog does not show the pattern's table";
    ASSERT_NO_FATAL_FAILURE(EditFirstRow(*dialog, courses, QStringLiteral("77")));
    ClickQuit(*dialog);
    ASSERT_TRUE(WaitForWindowGone(dialog->id)) << "Quit did not close the dialog";

    dialog = OpenDialog();
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(WaitUntil([&] { return FirstRowShows(*dialog, courses, height); }, kWaitMs))
        << "the edit left with Quit reached the pattern";

    // An edit confirmed with OK: the dialog closes, Ctrl+S writes the table.
    ASSERT_NO_FATAL_FAILURE(EditFirstRow(*dialog, courses, QStringLiteral("45")));
    ClickOk(*dialog);
    ASSERT_TRUE(WaitForWindowGone(dialog->id)) << "OK did not close the dialog";

    Focus(*main);
    X().Key(QStringLiteral("ctrl+s"));
    const bool saved = WaitForSavedPattern(Pid(hosmera), qint64(main->id), file, before);
    ASSERT_TRUE(saved) << "the pattern was not saved";
    const std::unique_ptr<CBASEDATA> read = ReadPattern(file, kFileTypePAT);
    ASSERT_TRUE(read && read->m_pLoopTable);
    ASSERT_GE(read->m_nLoopCount, DWORD(kMainLoopEntries));
    // The first entry knits 45 courses now; the others are as the file had them.
    for (int i = 0; i < kMainLoopEntries; ++i) {
        SCOPED_TRACE(i);
        const MainLoopEntry& was = original->m_pLoopTable[i];
        EXPECT_EQ(read->m_pLoopTable[i].loopStart, was.loopStart);
        EXPECT_EQ(read->m_pLoopTable[i].loopEnd, was.loopEnd);
        EXPECT_EQ(read->m_pLoopTable[i].loopCount, i == 0 ? 45 : was.loopCount);
    }
    EXPECT_EQ(ColourCells(*read), ColourCells(*original)) << "the pattern's cells changed";

    // Opened again, the dialog shows the stored table; an edit there left with the close box
    // (Escape does not close it) does not reach the pattern either.
    dialog = OpenDialog();
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(WaitUntil([&] { return FirstRowShows(*dialog, courses, QStringLiteral("45")); }, kWaitMs))
        << "the dialog does not show the stored table";
    ASSERT_NO_FATAL_FAILURE(EditFirstRow(*dialog, courses, QStringLiteral("99")));
    X().Key(QStringLiteral("Escape"));
    EXPECT_FALSE(WaitForWindowGone(dialog->id, 500)) << "Escape closed the dialog";
    X().CloseWindow(dialog->id);
    ASSERT_TRUE(WaitForWindowGone(dialog->id)) << "the close box did not close the dialog";
    dialog = OpenDialog();
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(WaitUntil([&] { return FirstRowShows(*dialog, courses, QStringLiteral("45")); }, kWaitMs))
        << "the edit left with the close box reached the pattern";
    ClickQuit(*dialog);
    ASSERT_TRUE(WaitForWindowGone(dialog->id)) << "Quit did not close the dialog";

    Focus(*main);
    EXPECT_FILE_MENU_OPENS(*main);
}

// A designer clicks a cell and types at once: with short pauses between click, typing and Return,
// or with everything sent back to back, every value lands in the cell clicked and no other cell
// changes; OK stores the table and Ctrl+S writes it.
TEST_F(PatternLoopThroughX, ValuesTypedRightAfterAClickLandInTheClickedCell)
{
    constexpr int kTall = 400;
    file = WriteSavablePattern(Path(QStringLiteral("docs/FAST.PAT")), kWidth, kTall);
    before = testsupport::ReadAll(file);
    main = StartHosmera(&hosmera, {file}, QStringLiteral("en_US.UTF-8"));
    ASSERT_TRUE(main);
    Focus(*main);
    const std::optional<TopWindow> dialog = OpenDialog();
    ASSERT_TRUE(dialog);
    const QString start = QStringLiteral("Start"), end = QStringLiteral("End"), courses = QStringLiteral("Courses");
    EXPECT_TRUE(RowShows(*dialog, end, 0, QStringLiteral("400"))) << "the dialog does not show the pattern's table";
    const std::optional<QPoint> start2 = RowCell(*dialog, start, 1), end2 = RowCell(*dialog, end, 1);
    const std::optional<QPoint> start3 = RowCell(*dialog, start, 2);
    ASSERT_TRUE(start2 && end2 && start3) << "no table columns";
    // The dialog has the keys before the first value is typed.
    Focus(*dialog);

    // Row 2 with a designer's pauses: its start, then its end (where Return moved the current cell
    // to) clicked and typed, then its courses.
    const auto pause = [] { QThread::msleep(200); };
    X().Click(*start2);
    pause();
    X().Type(QStringLiteral("30"));
    pause();
    X().Key(QStringLiteral("Return"));
    pause();
    X().Click(*end2);
    pause();
    X().Type(QStringLiteral("40"));
    pause();
    X().Key(QStringLiteral("Return"));
    pause();
    X().Type(QStringLiteral("11"));
    X().Key(QStringLiteral("Return"));
    // Row 3 back to back: its start is the current cell now, clicked and typed at once.
    X().Click(*start3);
    X().Type(QStringLiteral("50"));
    X().Key(QStringLiteral("Return"));
    X().Type(QStringLiteral("60"));
    X().Key(QStringLiteral("Return"));
    X().Type(QStringLiteral("11"));
    X().Key(QStringLiteral("Return"));
    PointerAway();
    EXPECT_TRUE(WaitUntil([&] { return RowShows(*dialog, courses, 2, QStringLiteral("11")); }, kWaitMs))
        << "the last value typed is not in the table";
    EXPECT_TRUE(RowShows(*dialog, end, 0, QStringLiteral("400"))) << "row 1's end was erased";
    EXPECT_TRUE(RowShows(*dialog, start, 2, QStringLiteral("50"))) << "the value typed after a click is lost";

    ClickOk(*dialog);
    ASSERT_TRUE(WaitForWindowGone(dialog->id)) << "OK did not close the dialog (the table failed its check)";

    // Opened again, the dialog shows the stored table.
    std::optional<TopWindow> again = OpenDialog();
    ASSERT_TRUE(again);
    EXPECT_TRUE(WaitUntil([&] { return RowShows(*again, end, 1, QStringLiteral("40")); }, kWaitMs))
        << "the stored table lacks row 2's end";
    EXPECT_TRUE(RowShows(*again, start, 2, QStringLiteral("50")));
    ClickQuit(*again);
    ASSERT_TRUE(WaitForWindowGone(again->id)) << "Quit did not close the dialog";

    Focus(*main);
    const std::unique_ptr<CBASEDATA> read = SaveAndReadPattern(Pid(hosmera), *main, file, before);
    ASSERT_TRUE(read && read->m_pLoopTable);
    ASSERT_GE(read->m_nLoopCount, DWORD(kMainLoopEntries));
    const MainLoopEntry want[] = {{1, kTall, kTall}, {30, 40, 11}, {50, 60, 11}};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(read->m_pLoopTable[i].loopStart, want[i].loopStart);
        EXPECT_EQ(read->m_pLoopTable[i].loopEnd, want[i].loopEnd);
        EXPECT_EQ(read->m_pLoopTable[i].loopCount, want[i].loopCount);
    }
    // The entries after them knit nothing.
    for (int i = 3; i < kMainLoopEntries; ++i)
        EXPECT_EQ(read->m_pLoopTable[i].loopCount, 0) << i;
}

} // namespace

} // namespace pattern_loop_test
