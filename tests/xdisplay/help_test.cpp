// The help commands through the window system: F1 says that no help document is installed;
// Shift+F1 starts the context help, in which a click on a toolbar button shows the button's
// prompt instead of running it; Escape leaves the mode, after which the button runs again.
#include "shell/FrameCommands.h"
#include "tests/xdisplay/Driver.h"

#include <QThread>

namespace {

using namespace xdisplay;

class HelpThroughX : public XDisplayTest
{
protected:
    // The status bar at the bottom of the main window.
    QRect StatusBar() const { return QRect(main->rect.left(), main->rect.bottom() - 30, main->rect.width(), 31); }

    QProcess* hosmera = nullptr;
    std::optional<TopWindow> main;
};

TEST_F(HelpThroughX, F1SaysNoHelpIsInstalledAndContextHelpShowsAPromptInsteadOfRunning)
{
    main = StartHosmera(&hosmera, {}, QStringLiteral("en_US.UTF-8"));
    ASSERT_TRUE(main);
    Focus(*main);

    // The installation has no help document: F1 says so, and Return closes the message.
    X().Key(QStringLiteral("F1"));
    std::optional<TopWindow> box = WaitForDialog(Pid(hosmera), qint64(main->id));
    ASSERT_TRUE(box) << "F1 showed nothing";
    EXPECT_TRUE(WaitUntil([&] { return ShowsText(box->rect, QStringLiteral("No help document is installed.")); }, kWaitMs));
    X().Key(QStringLiteral("Return"));
    ASSERT_TRUE(WaitForWindowGone(box->id));

    const std::optional<QPoint> about = CommandButton(*main, ID_APP_ABOUT);
    ASSERT_TRUE(about) << "no about button on the standard toolbar";

    // Shift+F1: the status bar tells what the next click does.
    Focus(*main);
    PointerAway();
    X().Key(QStringLiteral("shift+F1"));
    ASSERT_TRUE(WaitUntil([&] { return ShowsText(StatusBar(), QStringLiteral("Show help on the item clicked")); }, kWaitMs))
        << "the context help did not start";
    // A click on the about button shows its prompt; the about box does not open.
    X().MoveTo(*about);
    QThread::msleep(60);
    X().Click(*about);
    EXPECT_TRUE(WaitUntil([&] { return ShowsText(main->rect, QStringLiteral("Show the program's version")); }, kWaitMs))
        << "the prompt of the about button is not shown";
    EXPECT_FALSE(WaitForDialog(Pid(hosmera), qint64(main->id), 2000)) << "the about box opened in the context help";
    X().Key(QStringLiteral("Escape")); // the prompt's note closes
    WaitForNoPopup(Pid(hosmera), kWaitMs);

    // Shift+F1 again, then Escape: the mode ends without a click, and the button runs its command.
    Focus(*main);
    PointerAway();
    X().Key(QStringLiteral("shift+F1"));
    ASSERT_TRUE(WaitUntil([&] { return ShowsText(StatusBar(), QStringLiteral("Show help on the item clicked")); }, kWaitMs));
    X().Key(QStringLiteral("Escape"));
    X().MoveTo(*about);
    QThread::msleep(60);
    X().Click(*about);
    box = WaitForDialog(Pid(hosmera), qint64(main->id), kWaitMs);
    ASSERT_TRUE(box) << "the about button did not run after Escape";
    const std::optional<QPoint> ok = WaitForButton(Pid(hosmera), *box, 0);
    ASSERT_TRUE(ok) << "no OK button in the about box";
    X().Click(*ok);
    ASSERT_TRUE(WaitForWindowGone(box->id));

    EXPECT_FILE_MENU_OPENS(*main);
}

} // namespace
