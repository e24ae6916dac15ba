// Input taken in the order it was given, through the window system: sequences of keys that open a
// dialog, fill it and end it, and what comes right after, do what they do one by one, however
// they reach the program: each sequence is sent twice, once while the program is stopped (it
// reads it all at once when it goes on, as after a busy moment) and once as it runs, with no
// delay between the keys. The outcome is read from the state the program reaches: the size the
// status bar names, the window title, a file written and read back.
#include "shell/FrameCommands.h"
#include "shell/ToolBoxContent.h"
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
    using XDisplayTest::AnswerUntilGone;
    using XDisplayTest::ChooseTool;
    using XDisplayTest::CommandButton;
    using XDisplayTest::FindPicture;
    using XDisplayTest::Focus;
    using XDisplayTest::LocatePattern;
    using XDisplayTest::MainTitle;
    using XDisplayTest::OtherDialog;
    using XDisplayTest::Path;
    using XDisplayTest::Pid;
    using XDisplayTest::PointerAway;
    using XDisplayTest::SaveAndReadPattern;
    using XDisplayTest::Settled;
    using XDisplayTest::ShownCells;
    using XDisplayTest::ShownTextOf;
    using XDisplayTest::ShowsText;
    using XDisplayTest::ToolButton;
    using XDisplayTest::WaitForCells;
    using XDisplayTest::WaitForMainWindow;
    using XDisplayTest::WaitForSavedPattern;
    using XDisplayTest::WaitForText;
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

    // Opens the menu of the menu bar that keys (Alt and its letter) open and clicks its entry.
    void ChooseFromMenuBar(const char* keys, const QString& entry)
    {
        Focus(*main);
        X().Key(QString::fromLatin1(keys));
        const std::optional<TopWindow> menu = WaitForPopup(Pid(hosmera));
        ASSERT_TRUE(menu) << keys << " opened no menu";
        Steady(menu->rect);
        const std::optional<QPoint> at = WaitForText(menu->rect, entry);
        ASSERT_TRUE(at) << "the menu shows no " << entry.toStdString();
        X().MoveTo(*at);
        X().Click(*at);
        ASSERT_TRUE(WaitForNoPopup(Pid(hosmera))) << "the menu stayed open";
    }

    // The pattern view of the active pattern, its cells found on the screen, and the Pencil
    // chosen in the tool box; its button goes to pencil.
    void TakeThePencil()
    {
        grid = LocatePattern(*main, kWidth, kHeight);
        ASSERT_TRUE(grid) << "the pattern is not shown";
        PointerAway();
        pencil = ToolButton(*main, tooltype::kFreePen);
        ASSERT_TRUE(pencil) << "no Pencil in the tool box";
        ASSERT_NO_FATAL_FAILURE(ChooseTool(*main, tooltype::kFreePen));
    }

    // The Pencil's button shows it is the chosen tool (not lit by the pointer over it).
    bool PencilChosen()
    {
        PointerAway();
        const QRect around(*pencil - QPoint(kToolBoxImageSize, kToolBoxImageSize), QSize(2, 2) * kToolBoxImageSize);
        return FindPicture(ToolBoxPicture(tooltype::kFreePen, ToolBoxImage::Selected), around).has_value();
    }

    // Waits until the view shows cells; false (with what it shows) when it does not.
    ::testing::AssertionResult Shows(const std::vector<Shown>& cells)
    {
        PointerAway();
        if (WaitForCells(*grid, cells)) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "the view shows\n" << Describe(ShownCells(*grid), kWidth);
    }

    // Ctrl+Tab until the pattern whose title holds mark is the active one.
    void ActivatePattern(const QString& mark)
    {
        Focus(*main);
        for (int i = 0; i < 4 && !MainTitle(Pid(hosmera)).contains(mark); ++i) {
            const QString was = MainTitle(Pid(hosmera));
            X().Key(QStringLiteral("ctrl+Tab"));
            WaitUntil([&] { return MainTitle(Pid(hosmera)) != was; }, kWaitMs);
        }
        ASSERT_TRUE(MainTitle(Pid(hosmera)).contains(mark)) << "not active again: " << mark.toStdString();
        main = WaitForMainWindow(Pid(hosmera));
        ASSERT_TRUE(main);
    }

    // The chain editor F2 opened over the main window, once it has the keys.
    void WaitForChainEditor()
    {
        editor = FocusedDialog();
        ASSERT_TRUE(editor) << "no chain editor opened";
        ASSERT_TRUE(editor->title.startsWith(QStringLiteral("CAT Editor"))) << "not the chain editor: " << editor->title.toStdString();
    }
    // Where the editor shows the current part's fields.
    QRect ChainFields() const
    {
        return QRect(editor->rect.topLeft() + QPoint(editor->rect.width() / 5, 0), QSize(editor->rect.width() / 2, 220));
    }
    // The speed field of the current part shows speed, not the one the chain came with.
    bool ShowsSpeed(int speed) const
    {
        return ShownTextOf(ChainFields(), {QString::number(kChainSpeed), QString::number(speed)}) == QString::number(speed);
    }
    // OK on the chain editor; its questions answered with their defaults (Yes to keep the
    // changes) until it is gone.
    void ChainEditorOk()
    {
        X().Click(editor->rect.bottomRight() - QPoint(137, 22));
        ASSERT_TRUE(AnswerUntilGone(Pid(hosmera), qint64(main->id), *editor, kLongWaitMs)) << "the chain editor stayed open";
        main = WaitForMainWindow(Pid(hosmera));
        ASSERT_TRUE(main);
    }

    // The speed of the chain's first part (each part of the files written here runs at 100).
    static constexpr int kChainSpeed = 100;

    // The pattern file once the save asked for has rewritten it (the boxes it brings answered),
    // read back as a pattern of machineType; null, with a failure added, when it was not saved.
    std::unique_ptr<CBASEDATA> SavedPattern(int machineType = kMachine6F)
    {
        if (!WaitForSavedPattern(Pid(hosmera), qint64(main->id), file, before)) {
            ADD_FAILURE() << "the pattern was not saved";
            return nullptr;
        }
        // A box that still comes is answered too.
        if (!WaitForFile([] { return true; })) {
            ADD_FAILURE() << "a box stayed up after the save";
            return nullptr;
        }
        return ReadPattern(file, kFileTypePAT, machineType);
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
    using XDisplayTest::FindText;
    using XDisplayTest::OpenHeelView;
    using XDisplayTest::PickForeground;
    using XDisplayTest::SendWhileStopped;
    using XDisplayTest::StartHosmera;
    using XDisplayTest::Steady;
    using XDisplayTest::WaitForKelvary;
    using XDisplayTest::WaitForNoPopup;
    using XDisplayTest::WaitForPopup;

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
    std::optional<TopWindow> editor;  // the chain editor
    std::optional<PatternGrid> grid;  // the cells of the active pattern's view
    std::optional<QPoint> pencil;     // the Pencil's tool box button
    std::vector<QPoint> points;       // other places the input goes to
    QByteArray before;                // the pattern's file before the input
    std::vector<Shown> cells;         // the cells the pattern holds before the input
    int number = 0;                   // a value made ready (a cell size, say)
};

XSession& X() { return InputOrderThroughX::X(); }
std::function<void()> Key(const char* key) { return [key] { X().Key(QString::fromLatin1(key)); }; }
std::function<void()> Type(const QString& text) { return [text] { X().Type(text); }; }
std::function<void()> Click(QPoint at, int button = 1) { return [at, button] { X().Click(at, button); }; }
// A stroke pressed at the first cell of row from c0 and released on the last, c1, moving from
// cell to cell.
std::function<void()> Stroke(const PatternGrid& grid, int row, int c0, int c1)
{
    return [grid, row, c0, c1] {
        X().MoveTo(grid.At(c0, row));
        X().Press();
        for (int c = c0 + 1; c <= c1; ++c)
            X().MoveTo(grid.At(c, row));
        X().Release();
    };
}
// The cells of the pattern with cells c0..c1 of row inked besides them.
std::vector<Shown> WithRow(std::vector<Shown> cells, int row, int c0, int c1)
{
    for (int c = c0; c <= c1; ++c)
        cells[std::size_t(row) * kWidth + std::size_t(c)] = Shown::Ink;
    return cells;
}
std::vector<Shown> NoCells() { return std::vector<Shown>(std::size_t(kWidth) * kHeight, Shown::Empty); }
// The chain editor's focus is on the chain name when it opens; Tab goes to the part tree, to the
// first part's size and to its speed, which the value typed replaces; Return ends the edit.
std::vector<std::function<void()>> SpeedTypedIntoTheChainEditor(int speed)
{
    return {Key("Tab"), Key("Tab"), Key("Tab"), Type(QString::number(speed)), Key("Return")};
}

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
    // Return on the size dialog and a Pencil stroke over where the new pattern shows at once: the
    // stroke is drawn into the new pattern; the pattern left holds only the dots drawn into it
    // before (its file saved again and read back).
    {"PencilStrokeRightAfterTheNewDialogsReturn", false,
     [](InputOrderThroughX& t, int run) {
         ASSERT_NO_FATAL_FAILURE(t.TakeThePencil());
         if (run == 0) t.cells = NoCells();
         t.cells = WithRow(t.cells, kHeight - 3, 30 + run, 30 + run);
         X().Click(t.grid->At(30 + run, kHeight - 3));
         ASSERT_TRUE(t.Shows(t.cells)) << "the dot was not drawn";
         // A new pattern of the same size, which shows where this one does.
         t.Focus(*t.main);
         X().Key(QStringLiteral("ctrl+n"));
         t.dialog = t.FocusedDialog();
         ASSERT_TRUE(t.dialog) << "the size dialog did not take the keys";
         for (const int size : {kWidth, kHeight}) {
             X().Key(QStringLiteral("ctrl+a"));
             X().Type(QString::number(size));
             X().Key(QStringLiteral("Tab"));
         }
     },
     [](InputOrderThroughX& t, int) {
         // A new view shows its pattern where this one does, a pixel a cell.
         const PatternGrid shown{t.grid->origin, 1, kWidth, kHeight};
         return std::vector<std::function<void()>>{Key("Return"), Stroke(shown, 5, 3, 14)};
     },
     [](InputOrderThroughX& t, int) {
         ASSERT_TRUE(t.WaitForWindowGone(t.dialog->id, kWaitMs)) << "the size dialog stayed up";
         ASSERT_TRUE(WaitUntil([&] { return !t.MainTitle(t.Pid(t.hosmera)).contains(QStringLiteral("ORDER")); }, kWaitMs))
             << "no new pattern is active";
         t.main = t.WaitForMainWindow(t.Pid(t.hosmera));
         ASSERT_TRUE(t.main);
         const std::optional<PatternGrid> old = t.grid;
         t.grid = t.LocatePattern(*t.main, kWidth, kHeight);
         ASSERT_TRUE(t.grid) << "the new pattern is not shown";
         ASSERT_EQ(t.grid->origin, old->origin) << "the new pattern does not show where the old one did";
         EXPECT_TRUE(t.Shows(WithRow(NoCells(), 5, 3, 14))) << "the stroke is not in the new pattern";
         ASSERT_NO_FATAL_FAILURE(t.ActivatePattern(QStringLiteral("ORDER")));
         const std::unique_ptr<CBASEDATA> read = t.SaveAndReadPattern(t.Pid(t.hosmera), *t.main, t.file, testsupport::ReadAll(t.file));
         ASSERT_TRUE(read);
         EXPECT_EQ(AsShown(ColourCells(*read)), t.cells) << "the pattern left holds\n" << Describe(AsShown(ColourCells(*read)), kWidth);
     }},
    // Return on the size dialog and F2 at once: the chain editor that opens is the new pattern's
    // (its total needles are the new width; a new pattern's chain has no parts yet, so nothing is
    // typed into it); the pattern left is not touched.
    {"ChainEditorRightAfterTheNewDialogsReturn", false,
     [](InputOrderThroughX& t, int run) {
         t.before = testsupport::ReadAll(t.file);
         t.Focus(*t.main);
         X().Key(QStringLiteral("ctrl+n"));
         t.dialog = t.FocusedDialog();
         ASSERT_TRUE(t.dialog) << "the size dialog did not take the keys";
         X().Key(QStringLiteral("ctrl+a"));
         X().Type(QString::number(60 + run));
     },
     [](InputOrderThroughX&, int) { return std::vector<std::function<void()>>{Key("Return"), Key("F2")}; },
     [](InputOrderThroughX& t, int) {
         ASSERT_TRUE(t.WaitForWindowGone(t.dialog->id, kWaitMs)) << "the size dialog stayed up";
         ASSERT_NO_FATAL_FAILURE(t.WaitForChainEditor());
         EXPECT_FALSE(t.MainTitle(t.Pid(t.hosmera)).contains(QStringLiteral("ORDER"))) << "the pattern left is the active one";
         // The old pattern's chain lists its parts in the tree at the left; the new one's is empty.
         ASSERT_TRUE(t.WaitForText(t.editor->rect, QStringLiteral("Total needles"))) << "the chain editor is not painted";
         const QRect tree(t.editor->rect.topLeft(), QSize(t.editor->rect.width() / 5, t.editor->rect.height()));
         EXPECT_FALSE(t.ShowsText(t.Settled(*t.editor).rect.intersected(tree), QStringLiteral("Start"))) << "the chain editor shows the chain of the pattern left";
         X().Click(t.editor->rect.bottomRight() - QPoint(50, 22));
         ASSERT_TRUE(t.WaitForWindowGone(t.editor->id, kWaitMs)) << "Cancel did not close the chain editor";
         ASSERT_NO_FATAL_FAILURE(t.ExpectTheMainWindowTakesKeys());
         EXPECT_FALSE(t.MainTitle(t.Pid(t.hosmera)).contains(QStringLiteral("ORDER"))) << "the pattern left is the active one";
         EXPECT_EQ(testsupport::ReadAll(t.file), t.before) << "the pattern left was saved";
     }},
    // F2 and a speed typed ahead: the chain editor takes it; OK keeps it and Ctrl+S saves it.
    {"SpeedTypedAheadIntoTheChainEditor", false, {},
     [](InputOrderThroughX&, int run) {
         std::vector<std::function<void()>> steps{Key("F2")};
         for (auto& step : SpeedTypedIntoTheChainEditor(130 + run)) steps.push_back(step);
         return steps;
     },
     [](InputOrderThroughX& t, int run) {
         ASSERT_NO_FATAL_FAILURE(t.WaitForChainEditor());
         EXPECT_TRUE(WaitUntil([&] { return t.ShowsSpeed(130 + run); }, kWaitMs)) << "the speed typed is not shown";
         ASSERT_NO_FATAL_FAILURE(t.ChainEditorOk());
         t.Focus(*t.main);
         const std::unique_ptr<CBASEDATA> read = t.SaveAndReadPattern(t.Pid(t.hosmera), *t.main, t.file, testsupport::ReadAll(t.file));
         ASSERT_TRUE(read && read->m_pMainBlock);
         EXPECT_EQ(read->m_pMainBlock->parts[0].speed, 130 + run) << "the speed typed is not in the chain";
     }},
    // Yes on the question whether to keep the chain editor's changes, and Ctrl+S at once: the
    // file saved holds the changed chain.
    {"CtrlSRightAfterYesToKeepTheChainEditorsChanges", false,
     [](InputOrderThroughX& t, int run) {
         t.before = testsupport::ReadAll(t.file);
         X().Key(QStringLiteral("F2"));
         ASSERT_NO_FATAL_FAILURE(t.WaitForChainEditor());
         for (const auto& step : SpeedTypedIntoTheChainEditor(140 + run)) step();
         ASSERT_TRUE(WaitUntil([&] { return t.ShowsSpeed(140 + run); }, kWaitMs)) << "the speed typed is not shown";
         X().Click(t.editor->rect.bottomRight() - QPoint(137, 22));
         std::optional<TopWindow> box;
         ASSERT_TRUE(WaitUntil([&] { return (box = t.OtherDialog(t.Pid(t.hosmera), qint64(t.main->id), qint64(t.editor->id))).has_value(); }, kWaitMs))
             << "OK asked nothing";
         ASSERT_TRUE(WaitUntil([&] { return X().FocusedTopWindow() == box->id; }, kWaitMs)) << "the question took no focus";
         t.dialog = t.Settled(*box);
         ASSERT_TRUE(t.ShowsText(t.dialog->rect, QStringLiteral("keep the changes"))) << "not the question whether to keep the changes";
     },
     [](InputOrderThroughX&, int) { return std::vector<std::function<void()>>{Key("Return"), Key("ctrl+s")}; },
     [](InputOrderThroughX& t, int run) {
         ASSERT_TRUE(t.WaitForWindowGone(t.editor->id, kWaitMs)) << "Yes left the chain editor up";
         const std::unique_ptr<CBASEDATA> read = t.SavedPattern();
         ASSERT_TRUE(read && read->m_pMainBlock);
         EXPECT_EQ(read->m_pMainBlock->parts[0].speed, 140 + run) << "the file was saved without the chain's change";
     }},
    // OK on Clear Pattern's question, the Pencil and a stroke at once: the stroke is drawn after
    // the pattern was cleared, with the Pencil (the clear chose the selection tool).
    {"PencilAndStrokeRightAfterClearPatternsOk", false,
     [](InputOrderThroughX& t, int run) {
         ASSERT_NO_FATAL_FAILURE(t.TakeThePencil());
         X().Drag({t.grid->At(2, 10), t.grid->At(20, 10)});
         if (run == 0) t.cells = NoCells();
         t.cells = WithRow(t.cells, 10, 2, 20);
         ASSERT_TRUE(t.Shows(t.cells)) << "the first stroke was not drawn";
         ASSERT_NO_FATAL_FAILURE(t.ChooseFromMenuBar("alt+e", QStringLiteral("Clear Pattern")));
         t.dialog = t.FocusedDialog();
         ASSERT_TRUE(t.dialog) << "Clear Pattern asked nothing";
     },
     [](InputOrderThroughX& t, int run) {
         return std::vector<std::function<void()>>{Key("Return"), Click(*t.pencil), Stroke(*t.grid, 20 + run, 4, 16)};
     },
     [](InputOrderThroughX& t, int run) {
         ASSERT_TRUE(t.WaitForWindowGone(t.dialog->id, kWaitMs)) << "the question stayed up";
         t.cells = WithRow(NoCells(), 20 + run, 4, 16);
         EXPECT_TRUE(t.Shows(t.cells)) << "not the stroke alone in the cleared pattern";
         EXPECT_TRUE(WaitUntil([&] { return t.PencilChosen(); }, kWaitMs)) << "the Pencil is not the tool";
     }},
    // OK on Clear Pattern's question and Ctrl+S at once: the file saved holds the cleared pattern.
    {"CtrlSRightAfterClearPatternsOk", false,
     [](InputOrderThroughX& t, int) {
         ASSERT_NO_FATAL_FAILURE(t.TakeThePencil());
         X().Drag({t.grid->At(2, 10), t.grid->At(20, 10)});
         ASSERT_TRUE(t.Shows(WithRow(NoCells(), 10, 2, 20))) << "the stroke was not drawn";
         t.Focus(*t.main);
         const std::unique_ptr<CBASEDATA> stroked = t.SaveAndReadPattern(t.Pid(t.hosmera), *t.main, t.file, testsupport::ReadAll(t.file));
         ASSERT_TRUE(stroked);
         ASSERT_EQ(AsShown(ColourCells(*stroked)), WithRow(NoCells(), 10, 2, 20)) << "the stroke was not saved";
         t.before = testsupport::ReadAll(t.file);
         ASSERT_NO_FATAL_FAILURE(t.ChooseFromMenuBar("alt+e", QStringLiteral("Clear Pattern")));
         t.dialog = t.FocusedDialog();
         ASSERT_TRUE(t.dialog) << "Clear Pattern asked nothing";
     },
     [](InputOrderThroughX&, int) { return std::vector<std::function<void()>>{Key("Return"), Key("ctrl+s")}; },
     [](InputOrderThroughX& t, int) {
         ASSERT_TRUE(t.WaitForWindowGone(t.dialog->id, kWaitMs)) << "the question stayed up";
         const std::unique_ptr<CBASEDATA> read = t.SavedPattern();
         ASSERT_TRUE(read);
         EXPECT_EQ(AsShown(ColourCells(*read)), NoCells()) << "the file holds\n" << Describe(AsShown(ColourCells(*read)), kWidth);
     }},
    // Quit on the pattern-loop dialog, which leaves the main window usable while it shows, and
    // Ctrl+Z at once: the stroke drawn before is undone.
    {"CtrlZRightAfterQuitOnThePatternLoopDialog", false,
     [](InputOrderThroughX& t, int run) {
         ASSERT_NO_FATAL_FAILURE(t.TakeThePencil());
         X().Drag({t.grid->At(2, 12 + run), t.grid->At(20, 12 + run)});
         ASSERT_TRUE(t.Shows(WithRow(NoCells(), 12 + run, 2, 20))) << "the stroke was not drawn";
         ASSERT_NO_FATAL_FAILURE(t.ChooseFromMenuBar("alt+p", QStringLiteral("Pattern Loops")));
         t.dialog = t.FocusedDialog();
         ASSERT_TRUE(t.dialog) << "Pattern Loops opened no dialog";
         ASSERT_TRUE(t.WaitForText(t.dialog->rect, QStringLiteral("Courses"))) << "the dialog shows no loop table";
     },
     [](InputOrderThroughX& t, int) {
         return std::vector<std::function<void()>>{Click(t.dialog->rect.bottomRight() - QPoint(51, 22)), Key("ctrl+z")};
     },
     [](InputOrderThroughX& t, int) {
         ASSERT_TRUE(t.WaitForWindowGone(t.dialog->id, kWaitMs)) << "Quit left the dialog up";
         EXPECT_TRUE(t.Shows(NoCells())) << "the stroke was not undone";
     }},
    // Kelvary: Alt+H opens the Help menu, Return its About item, the next Return closes the box.
    {"AboutBoxOpenedAndClosedTypedAheadInKelvary", true, {},
     [](InputOrderThroughX&, int) { return std::vector<std::function<void()>>{Key("alt+h"), Key("Return"), Key("Return")}; },
     [](InputOrderThroughX& t, int) { ASSERT_NO_FATAL_FAILURE(t.ExpectTheMainWindowTakesKeys()); }},
};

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
         const std::optional<QPoint> button = run == 0 ? t.CommandButton(*t.main, ID_LINE_WIDTH) : std::optional<QPoint>(t.points[0]);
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
         t.ok = t.CommandButton(*t.main, ID_ZOOM_IN);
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
         const std::unique_ptr<CBASEDATA> saved = t.SavedPattern();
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
         const std::unique_ptr<CBASEDATA> saved = t.SavedPattern();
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
         const std::unique_ptr<CBASEDATA> saved = t.SavedPattern(kMachine7F);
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
