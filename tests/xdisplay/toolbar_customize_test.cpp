// The toolbar customisation through the window system: a right click on the standard toolbar
// opens the bars' menu, its last entry "Customize..." the customisation dialog; the machine-file command is
// dragged out of the dialog's list onto the front of the toolbar. After a restart the button is
// still there and opens the access-code dialog of that command; then an Alt+drag moves it behind
// the next button, without the dialog.
#include "tests/xdisplay/Driver.h"

#include <QFile>
#include <QThread>

#include <vector>

namespace {

using namespace xdisplay;

constexpr int kMachineFile = 33073;
constexpr int kFileNew = 57600;
constexpr int kFileOpen = 57601;
constexpr int kFileSave = 57603;

class ToolbarCustomizeThroughX : public XDisplayTest
{
protected:
    std::vector<int> SavedStandardButtons() const { return SavedToolbarButtons(SettingsFile()); }

    // The band of the window under its menu bar where the first row of toolbars is drawn.
    QRect ToolbarBand() const { return QRect(main->rect.left(), main->rect.top() + 18, main->rect.width(), 28); }

    std::optional<TopWindow> OpenCustomize(int x) { return OpenCustomizeFromBars(main->pid, *main, ToolbarBand(), x, &clicked); }

    void Quit(QProcess* process)
    {
        X().CloseWindow(main->id);
        ASSERT_TRUE(process->waitForFinished(60000)) << "Hosmera did not end";
    }

    std::optional<TopWindow> main;
    QPoint clicked;
};

TEST_F(ToolbarCustomizeThroughX, ACommandDraggedOntoAToolbarStaysAfterARestartAndAltDragMovesIt)
{
    QProcess* hosmera = nullptr;
    main = StartHosmera(&hosmera, {}, QStringLiteral("en_US.UTF-8"));
    ASSERT_TRUE(main);
    Focus(*main);
    PointerAway();
    const QRect band = ToolbarBand();
    const QImage shipped = Steady(band);

    const std::optional<TopWindow> dialog = OpenCustomize(main->rect.left() + 24);
    ASSERT_TRUE(dialog) << "the customisation dialog did not open";
    // The machine-file command of the "Machine Files" menu, dragged onto the front of the toolbar.
    const std::optional<QPoint> command =
        FindCustomizeCommand(*dialog, QStringLiteral("Machine Files"), QStringLiteral("Machine File"));
    ASSERT_TRUE(command) << "no Machine File command under Machine Files in the dialog";
    const QPoint drop(main->rect.left() + 12, clicked.y());
    X().Drag({*command, *command + QPoint(20, 0), drop}, 6);
    ASSERT_TRUE(WaitUntil([&] { return SavedStandardButtons().size() > 0 && SavedStandardButtons().front() == kMachineFile; }, kWaitMs))
        << "the settings do not keep the command at the front of the standard toolbar";
    const std::optional<QPoint> close = WaitForButton(main->pid, *dialog, 0);
    ASSERT_TRUE(close);
    X().Click(*close);
    ASSERT_TRUE(WaitForWindowGone(dialog->id));
    PointerAway();
    const QImage customised = Steady(band);
    ASSERT_TRUE(Differ(shipped, customised)) << "the toolbar did not change";
    ASSERT_NO_FATAL_FAILURE(Quit(hosmera));

    // The next run shows the toolbar as the designer left it; its first button is the command.
    main = StartHosmera(&hosmera, {}, QStringLiteral("en_US.UTF-8"));
    ASSERT_TRUE(main);
    Focus(*main);
    PointerAway();
    EXPECT_TRUE(WaitUntil([&] { return !Differ(X().Grab(band), customised); }, kWaitMs)) << "the toolbar is not as it was left";
    // The command has no picture: its button shows its name.
    std::optional<QPoint> first;
    ASSERT_TRUE(WaitUntil([&] { return (first = FindText(band, QStringLiteral("Machine File"))).has_value(); }, kWaitMs))
        << "no Machine File button on the toolbar";
    X().Click(*first);
    const std::optional<TopWindow> code = WaitForDialog(main->pid, qint64(main->id));
    ASSERT_TRUE(code) << "the button did not run the machine-file command";
    EXPECT_TRUE(code->title.contains(QStringLiteral("password"), Qt::CaseInsensitive)) << code->title.toStdString();
    // Closed, which cancels the command.
    X().CloseWindow(code->id);
    ASSERT_TRUE(WaitForWindowGone(code->id));

    // Alt+drag, without the dialog: the button goes behind the next one (New).
    PointerAway();
    const QImage before = Steady(band);
    const auto moved = [&] {
        const std::vector<int> buttons = SavedStandardButtons();
        return buttons.size() > 1 && buttons[0] == kFileNew && buttons[1] == kMachineFile;
    };
    AltDrag(*first, TextWidth(QStringLiteral("Machine File")) / 2 + 36);
    WaitUntil(moved, kWaitMs);
    ASSERT_TRUE(moved()) << "the Alt+drag did not move the button behind New";
    PointerAway();
    EXPECT_TRUE(WaitUntil([&] { return Differ(X().Grab(band), before); }, kWaitMs)) << "the toolbar did not change";

    // An Alt+drag of it down into the pattern area, ended with Escape before the release: the
    // button stays where it is, on the screen and in the settings.
    std::optional<QPoint> second;
    ASSERT_TRUE(WaitUntil([&] { return (second = FindText(band, QStringLiteral("Machine File"))).has_value(); }, kWaitMs));
    X().HoldKey(QStringLiteral("Alt_L"), true);
    X().MoveTo(*second);
    X().Press();
    X().MoveTo(*second + QPoint(0, 8));
    X().MoveTo(*second + QPoint(0, 40));
    X().MoveTo(*second + QPoint(0, 160));
    X().HoldKey(QStringLiteral("Alt_L"), false);
    X().Key(QStringLiteral("Escape"));
    X().Release();
    PointerAway();
    EXPECT_FILE_MENU_OPENS(*main);
    EXPECT_TRUE(moved()) << "the drag cancelled with Escape took the button off";
    EXPECT_TRUE(WaitUntil([&] { return FindText(band, QStringLiteral("Machine File")).has_value(); }, kWaitMs))
        << "the button is gone from the toolbar";
}

// An Alt+drag of the New button down into the pattern area, cancelled with Escape before the
// release, and a click on the File menu's title right after, in one quick burst: the button stays,
// the layout is not kept changed, and the File menu opens (none of its commands runs). Sent as it
// comes, then while the program is stopped, so that it all comes at once: the platform then drops
// the moves between the press and the release. Without the Escape the drag ends in a drop there.
TEST_F(ToolbarCustomizeThroughX, AnAltDragCancelledWithEscapeKeepsTheButtonAndTheNextClickOpensTheFileMenu)
{
    QProcess* hosmera = nullptr;
    main = StartHosmera(&hosmera, {}, QStringLiteral("en_US.UTF-8"));
    ASSERT_TRUE(main);
    Focus(*main);
    PointerAway();
    const QRect band = ToolbarBand();
    // The first button of the toolbar row (New).
    const QPoint button = main->rect.topLeft() + QPoint(24, 34);
    const QPoint fileTitle = main->rect.topLeft() + QPoint(30, 9);
    ExpectAltDragCancelledWithEscapeChangesNothing(*main, button, fileTitle, band, SettingsFile());

    // The same burst without the Escape, while the program is stopped: the button is dropped
    // below the toolbar, which takes it off (New, and only New), and the click opens the menu.
    SendWhileStopped(main->pid, [&] { QuickAltDrag(button, fileTitle, false); });
    const std::optional<TopWindow> menu = WaitForPopup(main->pid);
    ASSERT_TRUE(menu) << "the File menu did not open";
    EXPECT_GT(menu->rect.height(), 40) << "not a menu";
    X().Key(QStringLiteral("Escape"));
    ASSERT_TRUE(WaitForNoPopup(main->pid)) << "the File menu did not close";
    const auto newTakenOff = [&] {
        const std::vector<int> buttons = SavedStandardButtons();
        return buttons.size() > 1 && buttons[0] == kFileOpen && buttons[1] == kFileSave;
    };
    EXPECT_TRUE(WaitUntil(newTakenOff, kWaitMs)) << "the layout kept is not the shipped one without New";
    EXPECT_FALSE(WaitForDialog(main->pid, qint64(main->id), 1500)) << "a command of the File menu ran";
    EXPECT_FILE_MENU_OPENS(*main);
}

} // namespace
