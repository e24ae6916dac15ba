// Input taken in the order it was given, through the window system: sequences of keys that open a
// dialog, fill it and end it, and what comes right after, do what they do one by one, however
// they reach the program: each sequence is sent twice, once while the program is stopped (it
// reads it all at once when it goes on, as after a busy moment) and once as it runs, with no
// delay between the keys. The outcome is read from the state the program reaches: the size the
// status bar names, the window title, a file written and read back.
#include "shell/FrameCommands.h"
#include "shell/widgets/CommandIcons.h"
#include "tests/support/TestSupport.h"
#include "tests/xdisplay/Driver.h"
#include "tests/xdisplay/Patterns.h"
#include "tools/ToolIds.h"

#include <QDir>
#include <QFileInfo>

#include <array>
#include <functional>
#include <string>
#include <vector>

// Kept apart from the other test files built into the same translation unit.
namespace input_order_test {

namespace {

using namespace xdisplay;

constexpr int kWidth = 40;
constexpr int kHeight = 30;

// How a sequence reaches the program.
enum class Burst
{
    Stopped,
    Unstopped,
};
constexpr std::array kBursts = {Burst::Stopped, Burst::Unstopped};
const char* Described(Burst burst) { return burst == Burst::Stopped ? "sent while the program is stopped" : "sent with no delay"; }

class InputOrderThroughX;

// One sequence: what is made ready (not timed), the input sent at once, and the state it leads
// to. run is 0 for the first of the two sends, 1 for the second.
struct Sequence
{
    const char* name;
    bool kelvary; // run in the heel editor, started on its own, else in Hosmera
    std::function<void(InputOrderThroughX&, int run)> prepare;
    std::function<std::vector<std::function<void()>>(InputOrderThroughX&, int run)> input;
    std::function<void(InputOrderThroughX&, int run)> expect;
};

class InputOrderThroughX : public XDisplayTest, public ::testing::WithParamInterface<Sequence>
{
public:
    // For the table's steps.
    using XDisplayTest::Focus;
    using XDisplayTest::MainTitle;
    using XDisplayTest::Path;
    using XDisplayTest::Pid;
    using XDisplayTest::ShowsText;
    using XDisplayTest::WaitForMainWindow;
    using XDisplayTest::WaitForWindowGone;
    using XDisplayTest::WaitForButton;
    using XDisplayTest::X;

    void Open(bool heelEditor)
    {
        if (heelEditor) {
            kelvary = true;
            hosmera = Start(QStringLiteral("kelvary"), {}, QStringLiteral("en_US.UTF-8"));
            ASSERT_TRUE(hosmera);
            main = WaitForMainWindow(Pid(hosmera));
            ASSERT_TRUE(main) << "Kelvary's window did not show";
            return;
        }
        file = WriteSavablePattern(Path(QStringLiteral("docs/ORDER.PAT")), kWidth, kHeight);
        other = WriteSavablePattern(Path(QStringLiteral("docs/OTHER.PAT")), kWidth, kHeight);
        main = StartHosmera(&hosmera, {file}, QStringLiteral("en_US.UTF-8"));
        ASSERT_TRUE(main);
        ASSERT_TRUE(WaitUntil([&] { return MainTitle(Pid(hosmera)).contains(QStringLiteral("ORDER")); }, kWaitMs));
    }

    void Send(Burst burst, const std::vector<std::function<void()>>& steps)
    {
        if (burst == Burst::Stopped) {
            ASSERT_NO_FATAL_FAILURE(SendWhileStopped(Pid(hosmera), [&] {
                for (const auto& step : steps)
                    step();
            }));
            return;
        }
        for (const auto& step : steps)
            step();
        X().Sync();
    }

    // The dialog that shows now, once it has the keyboard.
    std::optional<TopWindow> FocusedDialog()
    {
        const std::optional<TopWindow> dialog = WaitForDialog(Pid(hosmera), qint64(main->id));
        if (!dialog || !WaitUntil([&] { return X().FocusedTopWindow() == dialog->id; }, kWaitMs))
            return std::nullopt;
        return Settled(*dialog);
    }

    // No dialog is up and the main window takes keys: Alt+F opens the File menu (Kelvary's Alt+H
    // its Help menu, its only one), which Escape closes.
    void ExpectTheMainWindowTakesKeys()
    {
        main = WaitForMainWindow(Pid(hosmera));
        ASSERT_TRUE(main);
        X().Key(kelvary ? QStringLiteral("alt+h") : QStringLiteral("alt+f"));
        const std::optional<TopWindow> menu = WaitForPopup(Pid(hosmera));
        ASSERT_TRUE(menu) << "the menu did not open: a dialog is still up, or the keys went elsewhere";
        if (!kelvary) {
            EXPECT_TRUE(WaitForText(menu->rect, QStringLiteral("Open"))) << "not the File menu";
        }
        X().Key(QStringLiteral("Escape"));
        ASSERT_TRUE(WaitForNoPopup(Pid(hosmera)));
    }

    // The size dialog has closed and Ctrl+S saved the new pattern, which has no file yet: the
    // Save As dialog asks for one; the pattern left stays as it was. Escape closes it.
    void ExpectTheNewPatternsSaveAs()
    {
        const QByteArray before = testsupport::ReadAll(file);
        ASSERT_TRUE(WaitForWindowGone(dialog->id, kWaitMs)) << "the size dialog stayed up";
        const std::optional<TopWindow> chooser = FocusedDialog();
        ASSERT_TRUE(chooser) << "Ctrl+S asked for no file";
        EXPECT_EQ(chooser->title, QStringLiteral("Save As")) << "not the Save As dialog";
        EXPECT_EQ(testsupport::ReadAll(file), before) << "the pattern left was saved";
        X().Key(QStringLiteral("Escape"));
        ASSERT_TRUE(WaitForWindowGone(chooser->id, kWaitMs));
        ASSERT_NO_FATAL_FAILURE(ExpectTheMainWindowTakesKeys());
        EXPECT_EQ(testsupport::ReadAll(file), before) << "the pattern left was saved";
    }

    // Answers the boxes that come until file exists; the boxes after it too.
    bool WaitForFile(const std::function<bool()>& exists)
    {
        const bool written = WaitUntil(
            [&] {
                if (exists()) return true;
                if (const std::optional<TopWindow> box = WaitForDialog(Pid(hosmera), qint64(main->id), 200)) {
                    if (exists()) return true;
                    PressOn(*box);
                    WaitForWindowGone(box->id, kWaitMs);
                }
                return exists();
            },
            kLongWaitMs);
        while (const std::optional<TopWindow> box = WaitForDialog(Pid(hosmera), qint64(main->id), 2000)) {
            PressOn(*box);
            if (!WaitForWindowGone(box->id, kWaitMs))
                return false;
        }
        return written;
    }

    // For the everyday sequences' steps.
    using XDisplayTest::ButtonsRightToLeft;
    using XDisplayTest::ChooseTool;
    using XDisplayTest::FindText;
    using XDisplayTest::OpenHeelView;
    using XDisplayTest::PickForeground;
    using XDisplayTest::PointerAway;
    using XDisplayTest::SendWhileStopped;
    using XDisplayTest::Settled;
    using XDisplayTest::ShownTextOf;
    using XDisplayTest::StartHosmera;
    using XDisplayTest::Steady;
    using XDisplayTest::ToolButton;
    using XDisplayTest::WaitForKelvary;
    using XDisplayTest::WaitForNoPopup;
    using XDisplayTest::WaitForPopup;
    using XDisplayTest::WaitForSavedPattern;
    using XDisplayTest::WaitForText;

    // Ends the program with File > Exit.
    void Exit()
    {
        Focus(*main);
        X().Key(QStringLiteral("alt+f"));
        const std::optional<TopWindow> menu = WaitForPopup(Pid(hosmera));
        ASSERT_TRUE(menu) << "the File menu did not open";
        Steady(menu->rect);
        X().Key(QStringLiteral("x"));
        ASSERT_TRUE(WaitForEnd(hosmera)) << "the program did not end";
    }

    // The pattern's cells on the screen, found again (the view may have been zoomed).
    void FindGrid()
    {
        grid = LocatePattern(*main, kWidth, kHeight);
        ASSERT_TRUE(grid) << "the pattern is not shown";
    }

    // The centre of the toolbar button of a command, by its picture.
    std::optional<QPoint> CommandButton(UINT id)
    {
        PointerAway();
        const QImage picture = CommandIcon(id).pixmap(QSize(16, 16)).toImage();
        const QRect bars(main->rect.topLeft(), QSize(main->rect.width(), 90));
        std::optional<QPoint> at;
        WaitUntil([&] { return (at = FindPicture(picture, bars)).has_value(); }, kWaitMs);
        return at ? std::optional<QPoint>(*at + QPoint(8, 8)) : std::nullopt;
    }

    // Opens an item of the Pattern menu with the mouse; the dialog it opens, once it has the keys.
    std::optional<TopWindow> OpenFromPatternMenu(const QString& item)
    {
        const QRect bar(main->rect.topLeft(), QSize(main->rect.width(), 22));
        const std::optional<QPoint> title = WaitForText(bar, QStringLiteral("Pattern"));
        if (!title) return std::nullopt;
        X().Click(*title);
        const std::optional<TopWindow> popup = WaitForPopup(Pid(hosmera));
        if (!popup) return std::nullopt;
        Steady(popup->rect);
        const std::optional<QPoint> at = WaitForText(popup->rect, item);
        if (!at) return std::nullopt;
        X().Click(*at);
        return FocusedDialog();
    }

    // Ctrl+S, the save waited for; the colours of the pattern read back (empty when it was not
    // saved).
    std::vector<int> SavedColours()
    {
        Focus(*main);
        const std::unique_ptr<CBASEDATA> saved = SaveAndReadPattern(Pid(hosmera), *main, file, testsupport::ReadAll(file));
        return saved ? ColourCells(*saved) : std::vector<int>{};
    }

    // The screen shows the first colour in cells c0..c1 of row r.
    bool WaitForInk(int r, int c0, int c1)
    {
        PointerAway();
        return WaitUntil([&] {
            const std::vector<Shown> shown = ShownCells(*grid);
            for (int c = c0; c <= c1; ++c)
                if (shown[std::size_t(r) * kWidth + c] != Shown::Ink) return false;
            return true;
        }, kWaitMs);
    }

    QString file;
    QString other;
    bool kelvary = false;
    QProcess* hosmera = nullptr; // the program the sequence runs in
    std::optional<TopWindow> main;
    std::optional<TopWindow> dialog; // made ready before the input
    std::optional<QPoint> ok;         // its OK button
    std::optional<PatternGrid> grid;  // the pattern's cells on the screen
    std::vector<QPoint> points;       // other places the input goes to
    QByteArray before;                // the file before the input
    int number = 0;                   // a value made ready (a cell size, say)
};

XSession& X() { return InputOrderThroughX::X(); }
std::function<void()> Key(const char* key) { return [key] { X().Key(QString::fromLatin1(key)); }; }
std::function<void()> Type(const QString& text) { return [text] { X().Type(text); }; }

const Sequence kSequences[] = {
    // Ctrl+N opens the size dialog; the size typed ahead fills its fields and Return makes it.
    {"SizeTypedAheadIntoTheNewDialog", false, {},
     [](InputOrderThroughX&, int run) {
         return std::vector<std::function<void()>>{Key("ctrl+n"), Type(QString::number(50 + run)), Key("Tab"),
                                                   Type(QString::number(40 - run)), Key("Return")};
     },
     [](InputOrderThroughX& t, int run) {
         const QString size = QStringLiteral("W = %1, H = %2").arg(50 + run).arg(40 - run);
         ASSERT_TRUE(WaitUntil([&] {
             const std::optional<TopWindow> main = t.WaitForMainWindow(t.Pid(t.hosmera), 2000);
             return main && t.ShowsText(main->rect, size);
         }, kWaitMs)) << "no " << size.toStdString() << " pattern was made";
         ASSERT_NO_FATAL_FAILURE(t.ExpectTheMainWindowTakesKeys());
     }},
    // Ctrl+N and Escape: the size dialog opens and closes, nothing is made.
    {"EscapeTypedAheadIntoTheNewDialog", false, {},
     [](InputOrderThroughX&, int) { return std::vector<std::function<void()>>{Key("ctrl+n"), Key("Escape")}; },
     [](InputOrderThroughX& t, int) {
         ASSERT_NO_FATAL_FAILURE(t.ExpectTheMainWindowTakesKeys());
         EXPECT_TRUE(t.MainTitle(t.Pid(t.hosmera)).contains(QStringLiteral("ORDER")))
             << "a new pattern was made: " << t.MainTitle(t.Pid(t.hosmera)).toStdString();
     }},
    // Return on the size dialog and Ctrl+S at once: the save is the new pattern's, which has no
    // file yet, so the Save As dialog asks for one; the pattern left stays as it was.
    {"CtrlSRightAfterTheNewDialogsReturn", false,
     [](InputOrderThroughX& t, int) {
         t.Focus(*t.main);
         X().Key(QStringLiteral("ctrl+n"));
         t.dialog = t.FocusedDialog();
         ASSERT_TRUE(t.dialog) << "the size dialog did not take the keys";
     },
     [](InputOrderThroughX&, int) { return std::vector<std::function<void()>>{Key("Return"), Key("ctrl+s")}; },
     [](InputOrderThroughX& t, int) { ASSERT_NO_FATAL_FAILURE(t.ExpectTheNewPatternsSaveAs()); }},
    // The same with a click on the size dialog's OK.
    {"CtrlSRightAfterTheNewDialogsOkClick", false,
     [](InputOrderThroughX& t, int) {
         t.Focus(*t.main);
         X().Key(QStringLiteral("ctrl+n"));
         t.dialog = t.FocusedDialog();
         ASSERT_TRUE(t.dialog) << "the size dialog did not take the keys";
         t.ok = t.WaitForButton(t.Pid(t.hosmera), *t.dialog, 1);
         ASSERT_TRUE(t.ok) << "the size dialog shows no OK";
     },
     [](InputOrderThroughX& t, int) {
         const QPoint ok = *t.ok;
         return std::vector<std::function<void()>>{[ok] { X().Click(ok); }, Key("ctrl+s")};
     },
     [](InputOrderThroughX& t, int) { ASSERT_NO_FATAL_FAILURE(t.ExpectTheNewPatternsSaveAs()); }},
    // Ctrl+Shift+S and a name typed ahead, Return: the pattern is saved under that whole name.
    {"NameTypedAheadIntoTheSaveAsDialog", false, {},
     [](InputOrderThroughX& t, int run) {
         return std::vector<std::function<void()>>{
             Key("ctrl+shift+s"), Type(t.Path(QStringLiteral("docs/QUICKNAME%1")).arg(run)), Key("Return")};
     },
     [](InputOrderThroughX& t, int run) {
         const QString name = QStringLiteral("QUICKNAME%1").arg(run);
         QDir docs(t.Path(QStringLiteral("docs")));
         const auto written = [&] {
             return !docs.entryList({name + QStringLiteral(".*")}, QDir::Files).isEmpty();
         };
         ASSERT_TRUE(t.WaitForFile(written)) << "nothing was saved as " << name.toStdString() << "; the folder holds "
                                             << docs.entryList(QDir::Files).join(u' ').toStdString();
         ASSERT_NO_FATAL_FAILURE(t.ExpectTheMainWindowTakesKeys());
     }},
    // Ctrl+O, a file's path typed ahead and Return: that file opens.
    {"PathTypedAheadIntoTheOpenDialog", false, {},
     [](InputOrderThroughX& t, int run) {
         const QString path = run == 0 ? t.other : t.file;
         return std::vector<std::function<void()>>{Key("ctrl+o"), Type(path), Key("Return")};
     },
     [](InputOrderThroughX& t, int run) {
         const QString name = run == 0 ? QStringLiteral("OTHER") : QStringLiteral("ORDER");
         ASSERT_TRUE(WaitUntil([&] { return t.MainTitle(t.Pid(t.hosmera)).contains(name); }, kWaitMs))
             << "the file typed was not opened: " << t.MainTitle(t.Pid(t.hosmera)).toStdString();
         ASSERT_NO_FATAL_FAILURE(t.ExpectTheMainWindowTakesKeys());
     }},
    // Kelvary: Alt+H opens the Help menu, Return its About item, the next Return closes the box.
    {"AboutBoxOpenedAndClosedTypedAheadInKelvary", true, {},
     [](InputOrderThroughX&, int) { return std::vector<std::function<void()>>{Key("alt+h"), Key("Return"), Key("Return")}; },
     [](InputOrderThroughX& t, int) { ASSERT_NO_FATAL_FAILURE(t.ExpectTheMainWindowTakesKeys()); }},
};

std::function<void()> Click(QPoint at, int button = 1) { return [at, button] { X().Click(at, button); }; }
std::function<void()> Drag(const std::vector<QPoint>& through) { return [through] { X().Drag(through); }; }

// The colours of a 40 x 30 pattern with the cells given set to colour.
struct Colours
{
    std::vector<int> cells = std::vector<int>(std::size_t(kWidth) * kHeight, 0);
    void Row(int r, int c0, int c1, int colour = 1) { for (int c = c0; c <= c1; ++c) cells[std::size_t(r) * kWidth + c] = colour; }
    void Column(int c, int r0, int r1, int colour = 1) { for (int r = r0; r <= r1; ++r) cells[std::size_t(r) * kWidth + c] = colour; }
};

// The saved pattern holds want.
void ExpectSaved(InputOrderThroughX& t, const Colours& want)
{
    const std::vector<int> saved = t.SavedColours();
    ASSERT_FALSE(saved.empty()) << "the pattern was not saved";
    EXPECT_EQ(saved, want.cells) << "saved:\n" << Describe(AsShown(saved), kWidth) << "wanted:\n" << Describe(AsShown(want.cells), kWidth);
}

// The stroke of the tool-box row: an L, from (2, r) along the row to (10, r) and down to (10, r + 3).
int StrokeRow(int run) { return 2 + 10 * run; }
// The colours of the colour-bar row, one a send.
constexpr int kStrokeColours[] = {3, 11};
// The widths of the line-width row, one a send, and the rows their strokes go along.
constexpr int kLineWidths[] = {3, 5};
constexpr int kWidthRows[] = {6, 18};

// Sequences of every day: a tool, a colour or a line width chosen and a stroke at once, undo and
// redo keys in a row, a menu after another, a context menu's item, two zoom clicks, a dialog's OK
// and the save after it, a name typed into the Save As dialog.
const Sequence kEverydaySequences[] = {
    // A click on the pen in the tool box and a drag on the canvas: the pen draws the L (the
    // selection tool, current before, would draw nothing).
    {"StrokeRightAfterAToolBoxClickDrawsWithThatTool", false,
     [](InputOrderThroughX& t, int) {
         ASSERT_NO_FATAL_FAILURE(t.FindGrid());
         t.ChooseTool(*t.main, tooltype::kSelMove);
         t.ok = t.ToolButton(*t.main, tooltype::kFreePen);
         ASSERT_TRUE(t.ok) << "no pen in the tool box";
     },
     [](InputOrderThroughX& t, int run) {
         const int r = StrokeRow(run);
         return std::vector<std::function<void()>>{Click(*t.ok), Drag({t.grid->At(2, r), t.grid->At(10, r), t.grid->At(10, r + 3)})};
     },
     [](InputOrderThroughX& t, int run) {
         Colours want;
         for (int i = 0; i <= run; ++i) {
             want.Row(StrokeRow(i), 2, 10);
             want.Column(10, StrokeRow(i), StrokeRow(i) + 3);
         }
         ASSERT_NO_FATAL_FAILURE(ExpectSaved(t, want));
     }},
    // A colour picked in the colour bar and a pen stroke at once: the stroke has that colour.
    {"StrokeRightAfterAColourPickedInTheColourBarHasThatColour", false,
     [](InputOrderThroughX& t, int run) {
         ASSERT_NO_FATAL_FAILURE(t.FindGrid());
         t.ChooseTool(*t.main, tooltype::kFreePen);
         const std::optional<QPoint> swatch = t.PickForeground(*t.main, kStrokeColours[run]);
         ASSERT_TRUE(swatch);
         t.ok = *swatch + QPoint(2, 2);
         // The first colour back as the one the pen draws with.
         ASSERT_TRUE(t.PickForeground(*t.main, 1));
     },
     [](InputOrderThroughX& t, int run) {
         const int r = 4 + 10 * run;
         return std::vector<std::function<void()>>{Click(*t.ok), Drag({t.grid->At(2, r), t.grid->At(20, r)})};
     },
     [](InputOrderThroughX& t, int run) {
         Colours want;
         for (int i = 0; i <= run; ++i) want.Row(4 + 10 * i, 2, 20, kStrokeColours[i]);
         ASSERT_NO_FATAL_FAILURE(ExpectSaved(t, want));
     }},
    // Three strokes drawn, then Ctrl+Z three times and Ctrl+Y: the first stroke alone is back.
    {"CtrlZThreeTimesAndCtrlYLeaveTheFirstOfThreeStrokes", false,
     [](InputOrderThroughX& t, int run) {
         ASSERT_NO_FATAL_FAILURE(t.FindGrid());
         t.ChooseTool(*t.main, tooltype::kFreePen);
         for (int k = 0; k < 3; ++k) {
             const int r = 3 + 10 * run + 2 * k;
             X().Drag({t.grid->At(2, r), t.grid->At(12, r)});
             ASSERT_TRUE(t.WaitForInk(r, 2, 12)) << "stroke " << k << " is not shown";
         }
         t.Focus(*t.main);
     },
     [](InputOrderThroughX&, int) {
         return std::vector<std::function<void()>>{Key("ctrl+z"), Key("ctrl+z"), Key("ctrl+z"), Key("ctrl+y")};
     },
     [](InputOrderThroughX& t, int run) {
         Colours want;
         for (int i = 0; i <= run; ++i) want.Row(3 + 10 * i, 2, 12);
         ASSERT_NO_FATAL_FAILURE(ExpectSaved(t, want));
     }},
    // Escape closes the File menu and Alt+E opens the Edit menu.
    {"AltERightAfterEscapeClosedTheFileMenuOpensTheEditMenu", false,
     [](InputOrderThroughX& t, int) {
         X().Key(QStringLiteral("alt+f"));
         const std::optional<TopWindow> menu = t.WaitForPopup(t.Pid(t.hosmera));
         ASSERT_TRUE(menu) << "the File menu did not open";
         ASSERT_TRUE(t.WaitForText(menu->rect, QStringLiteral("Open"))) << "not the File menu";
     },
     [](InputOrderThroughX&, int) { return std::vector<std::function<void()>>{Key("Escape"), Key("alt+e")}; },
     [](InputOrderThroughX& t, int) {
         std::optional<TopWindow> menu;
         ASSERT_TRUE(WaitUntil([&] { return (menu = t.WaitForPopup(t.Pid(t.hosmera), 500)) && t.FindText(menu->rect, QStringLiteral("Select All")); },
                               kWaitMs))
             << "the Edit menu did not open";
         EXPECT_GT(menu->rect.left() - t.main->rect.left(), 40) << "the menu shown is under the File title";
         X().Key(QStringLiteral("Escape"));
         ASSERT_TRUE(t.WaitForNoPopup(t.Pid(t.hosmera)));
         ASSERT_NO_FATAL_FAILURE(t.ExpectTheMainWindowTakesKeys());
     }},
    // A right click on a cell and a click on the view menu's Repeat Colour: its dialog opens.
    {"AContextMenuItemClickedRightAfterTheRightClickRunsItsCommand", false,
     [](InputOrderThroughX& t, int) {
         ASSERT_NO_FATAL_FAILURE(t.FindGrid());
         // Where the menu shows its item, from a menu opened at the same place and closed.
         const QPoint at = t.grid->At(5, 5);
         X().Click(at, 3);
         const std::optional<TopWindow> popup = t.WaitForPopup(t.Pid(t.hosmera));
         ASSERT_TRUE(popup) << "the view's menu did not open";
         t.Steady(popup->rect);
         const std::optional<QPoint> item = t.WaitForText(popup->rect, QStringLiteral("Repeat Colour"));
         ASSERT_TRUE(item) << "the view's menu shows no Repeat Colour";
         X().Key(QStringLiteral("Escape"));
         ASSERT_TRUE(t.WaitForNoPopup(t.Pid(t.hosmera)));
         // The burst's right click goes some cells away, so that it makes no double click with
         // this one; the menu opens at the pointer, its item as far from it.
         const QPoint there = t.grid->At(12, 12);
         t.points = {there, *item - at + there};
     },
     [](InputOrderThroughX& t, int) { return std::vector<std::function<void()>>{Click(t.points[0], 3), Click(t.points[1])}; },
     [](InputOrderThroughX& t, int) {
         const std::optional<TopWindow> shown = t.FocusedDialog();
         ASSERT_TRUE(shown) << "Repeat Colour opened no dialog";
         ASSERT_TRUE(WaitUntil([&] { return t.ShowsText(t.Settled(*shown).rect, QStringLiteral("1F Main Feed")); }, kWaitMs))
             << "the dialog shown is not the multiple needle-selection dialog";
         const TopWindow dialog = t.Settled(*shown);
         std::vector<QPoint> buttons;
         for (int fromBottom = 18; fromBottom <= 44 && buttons.empty(); fromBottom += 2)
             buttons = t.ButtonsRightToLeft(t.Pid(t.hosmera), dialog, fromBottom);
         ASSERT_FALSE(buttons.empty()) << "the dialog shows no buttons";
         X().Click(buttons.front());
         ASSERT_TRUE(t.WaitForWindowGone(dialog.id, kWaitMs)) << "its Cancel did not close the dialog";
         ASSERT_NO_FATAL_FAILURE(t.ExpectTheMainWindowTakesKeys());
     }},
    // The line-width button's list, a width in it, and a pen stroke at once: the stroke is as
    // wide as chosen.
    {"StrokeRightAfterALineWidthChosenFromTheToolbarIsThatWide", false,
     [](InputOrderThroughX& t, int run) {
         ASSERT_NO_FATAL_FAILURE(t.FindGrid());
         t.ChooseTool(*t.main, tooltype::kFreePen);
         // Once a width is chosen, the button keeps the dark look of a pressed one, which blends
         // the edges of its picture: it is where it was found the first time.
         const std::optional<QPoint> button = run == 0 ? t.CommandButton(ID_LINE_WIDTH) : std::optional<QPoint>(t.points[0]);
         ASSERT_TRUE(button) << "no line-width button";
         // Where the list shows the width, from the list opened and closed: its entries draw
         // lines of their widths, one to seven pixels, top to bottom.
         X().Click(*button);
         const std::optional<TopWindow> popup = t.WaitForPopup(t.Pid(t.hosmera));
         ASSERT_TRUE(popup) << "the line-width list did not open";
         const QImage list = t.Steady(popup->rect);
         const int x = list.width() - 12;
         std::vector<std::pair<int, int>> lines; // top, height
         for (int y = 0, start = -1; y <= list.height(); ++y) {
             const bool dark = y < list.height() && qGray(list.pixel(x, y)) < 80;
             if (dark && start < 0) start = y;
             if (!dark && start >= 0) {
                 lines.emplace_back(start, y - start);
                 start = -1;
             }
         }
         ASSERT_EQ(lines.size(), 7u) << "the lines of the line-width list";
         const auto& [top, height] = lines[std::size_t(kLineWidths[run] - 1)];
         X().Key(QStringLiteral("Escape"));
         ASSERT_TRUE(t.WaitForNoPopup(t.Pid(t.hosmera)));
         t.points = {*button, popup->rect.topLeft() + QPoint(x, top + height / 2)};
     },
     [](InputOrderThroughX& t, int run) {
         const int r = kWidthRows[run];
         return std::vector<std::function<void()>>{Click(t.points[0]), Click(t.points[1]),
                                                   Drag({t.grid->At(2, r), t.grid->At(18, r)})};
     },
     [](InputOrderThroughX& t, int run) {
         const std::vector<int> saved = t.SavedColours();
         ASSERT_FALSE(saved.empty()) << "the pattern was not saved";
         // Away from the round ends: the rows the widths cover, no more.
         for (int c = 6; c <= 14; ++c)
             for (int r = 0; r < kHeight; ++r) {
                 bool covered = false;
                 for (int i = 0; i <= run; ++i) covered = covered || std::abs(r - kWidthRows[i]) <= kLineWidths[i] / 2;
                 ASSERT_EQ(saved[std::size_t(r) * kWidth + c] != 0, covered)
                     << "cell (" << c << ", " << r << "):\n" << Describe(AsShown(saved), kWidth);
             }
     }},
    // Two quick clicks on Zoom In: the cells are two steps larger.
    {"TwoQuickZoomInClicksZoomTwoSteps", false,
     [](InputOrderThroughX& t, int) {
         ASSERT_NO_FATAL_FAILURE(t.FindGrid());
         t.number = t.grid->cell;
         ASSERT_LE(t.number + 4, 20) << "the cells are too large for two steps more";
         t.ok = t.CommandButton(ID_ZOOM_IN);
         ASSERT_TRUE(t.ok) << "no Zoom In button";
     },
     [](InputOrderThroughX& t, int) { return std::vector<std::function<void()>>{Click(*t.ok), Click(*t.ok)}; },
     [](InputOrderThroughX& t, int) {
         // The status bar names the zoom of the cells; once it names two steps, the cells are
         // found again.
         const QRect bar(t.main->rect.left(), t.main->rect.bottom() - 26, t.main->rect.width(), 27);
         QStringList sizes;
         for (int cell = t.number; cell <= t.number + 6; cell += 2) sizes << QStringLiteral("%1%").arg(cell * 100);
         const std::optional<QPoint> zoom = t.WaitForText(bar, sizes[2]);
         ASSERT_TRUE(zoom) << "the status bar does not name the zoom of two steps";
         const QRect pane(*zoom - QPoint(50, 10), QSize(100, 20));
         ASSERT_TRUE(WaitUntil([&] { return t.ShownTextOf(pane, sizes) == sizes[2]; }, kWaitMs))
             << "the zoom named is " << t.ShownTextOf(pane, sizes).toStdString() << ", not " << sizes[2].toStdString();
         ASSERT_NO_FATAL_FAILURE(t.FindGrid());
         EXPECT_EQ(t.grid->cell, t.number + 4) << "the cells are not two steps larger";
     }},
    // The Canvas Size dialog's OK and Ctrl+S at once: the pattern is saved at its new height.
    {"CtrlSRightAfterTheCanvasSizeDialogsOkSavesTheNewSize", false,
     [](InputOrderThroughX& t, int run) {
         t.before = testsupport::ReadAll(t.file);
         t.dialog = t.OpenFromPatternMenu(QStringLiteral("Pattern Properties"));
         ASSERT_TRUE(t.dialog) << "Pattern Properties opened no dialog";
         ASSERT_TRUE(t.ShowsText(t.dialog->rect, QStringLiteral("Height"))) << "not the Canvas Size dialog";
         const QString height = QString::number(36 + 6 * run);
         X().Key(QStringLiteral("Tab"));
         X().Key(QStringLiteral("ctrl+a"));
         X().Type(height);
         ASSERT_TRUE(WaitUntil([&] { return t.ShowsText(t.dialog->rect, height); }, kWaitMs)) << "the typed height is not shown";
         t.ok = t.WaitForButton(t.Pid(t.hosmera), *t.dialog, 1);
         ASSERT_TRUE(t.ok) << "the dialog shows no OK";
     },
     [](InputOrderThroughX& t, int) { return std::vector<std::function<void()>>{Click(*t.ok), Key("ctrl+s")}; },
     [](InputOrderThroughX& t, int run) {
         ASSERT_TRUE(t.WaitForWindowGone(t.dialog->id, kWaitMs)) << "OK did not close the dialog";
         ASSERT_TRUE(t.WaitForSavedPattern(t.Pid(t.hosmera), qint64(t.main->id), t.file, t.before)) << "Ctrl+S did not save";
         ASSERT_TRUE(t.WaitForFile([] { return true; }));
         const std::unique_ptr<CBASEDATA> saved = ReadPattern(t.file, kFileTypePAT);
         ASSERT_TRUE(saved);
         EXPECT_EQ(saved->m_nWidth, DWORD(kWidth));
         EXPECT_EQ(saved->m_nHeight, DWORD(36 + 6 * run)) << "saved at another height";
     }},
    // The density dialog's OK and Ctrl+S at once: the pattern is saved with the new density.
    {"CtrlSRightAfterTheDensityDialogsOkSavesTheNewDensity", false,
     [](InputOrderThroughX& t, int run) {
         t.before = testsupport::ReadAll(t.file);
         t.dialog = t.OpenFromPatternMenu(QStringLiteral("ensity Settings"));
         ASSERT_TRUE(t.dialog) << "Density Settings opened no dialog";
         // The first value cell of the cylinder table has the keyboard.
         const QString typed = QString::number(42 + run);
         X().Type(typed);
         X().Key(QStringLiteral("Return"));
         ASSERT_TRUE(WaitUntil([&] { return t.ShowsText(t.dialog->rect, typed); }, kWaitMs)) << "the typed density is not shown";
         // OK left of Cancel in the bottom-right corner.
         t.ok = t.dialog->rect.bottomRight() - QPoint(137, 22);
     },
     [](InputOrderThroughX& t, int) { return std::vector<std::function<void()>>{Click(*t.ok), Key("ctrl+s")}; },
     [](InputOrderThroughX& t, int run) {
         ASSERT_TRUE(t.WaitForWindowGone(t.dialog->id, kWaitMs)) << "OK did not close the dialog";
         ASSERT_TRUE(t.WaitForSavedPattern(t.Pid(t.hosmera), qint64(t.main->id), t.file, t.before)) << "Ctrl+S did not save";
         ASSERT_TRUE(t.WaitForFile([] { return true; }));
         const std::unique_ptr<CBASEDATA> saved = ReadPattern(t.file, kFileTypePAT);
         ASSERT_TRUE(saved && saved->m_pMainBlock);
         EXPECT_EQ(saved->m_pMainBlock->cylinderDensity[0], 42 + run) << "saved with another density";
     }},
    // The Save As dialog up, a name typed into it and Return: the pattern is saved under that
    // name, which the title then shows.
    {"NameTypedIntoTheSaveAsDialogAndReturnSaveUnderIt", false,
     [](InputOrderThroughX& t, int) {
         X().Key(QStringLiteral("ctrl+shift+s"));
         t.dialog = t.FocusedDialog();
         ASSERT_TRUE(t.dialog) << "Ctrl+Shift+S opened no dialog";
         ASSERT_EQ(t.dialog->title, QStringLiteral("Save As"));
     },
     [](InputOrderThroughX& t, int run) {
         return std::vector<std::function<void()>>{Type(t.Path(QStringLiteral("docs/EVERYDAY%1")).arg(run)), Key("Return")};
     },
     [](InputOrderThroughX& t, int run) {
         const QString name = QStringLiteral("EVERYDAY%1").arg(run);
         QDir docs(t.Path(QStringLiteral("docs")));
         const auto written = [&] { return !docs.entryList({name + QStringLiteral(".*")}, QDir::Files).isEmpty(); };
         ASSERT_TRUE(t.WaitForFile(written)) << "nothing was saved as " << name.toStdString() << "; the folder holds "
                                             << docs.entryList(QDir::Files).join(u' ').toStdString();
         const QString path = docs.filePath(docs.entryList({name + QStringLiteral(".*")}, QDir::Files).front());
         ASSERT_TRUE(WaitUntil([&] { return t.MainTitle(t.Pid(t.hosmera)).contains(name); }, kWaitMs))
             << "the title names another file: " << t.MainTitle(t.Pid(t.hosmera)).toStdString();
         const std::unique_ptr<CBASEDATA> saved = ReadPattern(path, kFileTypePAT);
         ASSERT_TRUE(saved) << "the file saved is no pattern";
         EXPECT_EQ(saved->m_nWidth, DWORD(kWidth));
         EXPECT_EQ(saved->m_nHeight, DWORD(kHeight));
         ASSERT_NO_FATAL_FAILURE(t.ExpectTheMainWindowTakesKeys());
     }},
    // Kelvary, started by Hosmera for the heel jacquard layer of a 7F pattern: a stroke in it and
    // Apply at once (Kelvary, the program the input goes to, stopped for the first send): the
    // stroke comes back into the layer and is saved with the pattern.
    {"ApplyRightAfterAStrokeInKelvaryGivesTheStrokeBack", false,
     [](InputOrderThroughX& t, int run) {
         if (run == 0) {
             // Hosmera again, for the seven-feeder machine, on a pattern of it.
             ASSERT_NO_FATAL_FAILURE(t.Exit());
             t.file = WriteSavablePattern(t.Path(QStringLiteral("docs/HEEL.PAT")), kWidth, kHeight, 6, kMachine7F);
             t.main = t.StartHosmera(&t.hosmera, {t.file}, QStringLiteral("en_US.UTF-8"), ShippedMachine::SevenFeederTerry);
             ASSERT_TRUE(t.main);
         }
         t.before = testsupport::ReadAll(t.file);
         // Shown by the first send, the view is hidden and shown again for the second.
         const std::optional<QPoint> handOver = t.OpenHeelView(t.Pid(t.hosmera), *t.main, run > 0);
         ASSERT_TRUE(handOver) << "no heel jacquard view with its hand-over button";
         X().Click(*handOver);
         t.dialog = t.WaitForKelvary(t.Pid(t.hosmera));
         ASSERT_TRUE(t.dialog) << "Kelvary did not come";
         X().Click(t.dialog->rect.topLeft() + QPoint(19, 136)); // its pen
         t.PointerAway();
     },
     [](InputOrderThroughX& t, int run) {
         // Kelvary's canvas from its window's top-left, cells of 6 pixels; Apply is the first
         // button of its toolbar.
         const TopWindow kelvary = *t.dialog;
         const auto cell = [kelvary](int c, int r) { return kelvary.rect.topLeft() + QPoint(112 + c * 6 + 3, 48 + r * 6 + 3); };
         const int r = 2 + 4 * run;
         const std::vector<std::function<void()>> steps = {Drag({cell(2, r), cell(8, r)}), Click(kelvary.rect.topLeft() + QPoint(24, 38))};
         if (run > 0) return steps;
         return std::vector<std::function<void()>>{[&t, kelvary, steps] {
             t.SendWhileStopped(qint64(kelvary.pid), [&] {
                 for (const auto& step : steps) step();
             });
         }};
     },
     [](InputOrderThroughX& t, int run) {
         ASSERT_TRUE(t.WaitForWindowGone(t.dialog->id, kLongWaitMs)) << "Kelvary did not end on Apply";
         t.main = t.WaitForMainWindow(t.Pid(t.hosmera));
         ASSERT_TRUE(t.main);
         // A tool change places the heel that came back.
         t.ChooseTool(*t.main, tooltype::kLine);
         t.Focus(*t.main);
         X().Key(QStringLiteral("ctrl+s"));
         ASSERT_TRUE(t.WaitForSavedPattern(t.Pid(t.hosmera), qint64(t.main->id), t.file, t.before)) << "the pattern was not saved";
         ASSERT_TRUE(t.WaitForFile([] { return true; }));
         const std::unique_ptr<CBASEDATA> saved = ReadPattern(t.file, kFileTypePAT, kMachine7F);
         ASSERT_TRUE(saved);
         std::vector<Shown> heel;
         for (std::size_t i = 0; i < std::size_t(kWidth) * kHeight; ++i)
             heel.push_back(saved->m_pCells[i].value[kCellWgColor] == 0 ? Shown::Empty : Shown::Ink);
         std::vector<Shown> want(std::size_t(kWidth) * kHeight, Shown::Empty);
         for (int i = 0; i <= run; ++i)
             for (int c = 2; c <= 8; ++c) want[std::size_t((2 + 4 * i) * kWidth + c)] = Shown::Ink;
         EXPECT_EQ(heel, want) << "saved:\n" << Describe(heel, kWidth) << "wanted:\n" << Describe(want, kWidth);
     }},
};

TEST_P(InputOrderThroughX, DoesWhatItDoesOneByOne)
{
    const Sequence& sequence = GetParam();
    ASSERT_NO_FATAL_FAILURE(Open(sequence.kelvary));
    int run = 0;
    for (const Burst burst : kBursts) {
        SCOPED_TRACE(Described(burst));
        main = WaitForMainWindow(Pid(hosmera));
        ASSERT_TRUE(main);
        Focus(*main);
        if (sequence.prepare) {
            ASSERT_NO_FATAL_FAILURE(sequence.prepare(*this, run));
        }
        ASSERT_NO_FATAL_FAILURE(Send(burst, sequence.input(*this, run)));
        ASSERT_NO_FATAL_FAILURE(sequence.expect(*this, run));
        ++run;
    }
    EXPECT_FILE_MENU_OPENS(*main);
}

INSTANTIATE_TEST_SUITE_P(Sequences, InputOrderThroughX, ::testing::ValuesIn(kSequences),
                         [](const ::testing::TestParamInfo<Sequence>& info) { return std::string(info.param.name); });
INSTANTIATE_TEST_SUITE_P(Everyday, InputOrderThroughX, ::testing::ValuesIn(kEverydaySequences),
                         [](const ::testing::TestParamInfo<Sequence>& info) { return std::string(info.param.name); });

} // namespace

} // namespace input_order_test
