// The heel editor's frame through the window system: the Caps, Num and Scroll Lock panes of its
// status bar follow the keyboard of the X server, and its Help menu opens the about box.
#include "tests/xdisplay/Driver.h"

#include <QThread>

namespace {

using namespace xdisplay;

class KelvaryFrameThroughX : public XDisplayTest
{
protected:
    void TearDown() override
    {
        // The server's locks are shared by the scenarios after this one: they are put back.
        for (const QString& key : m_locked) X().Key(key);
        XDisplayTest::TearDown();
    }
    void Toggle(const QString& key)
    {
        X().Key(key);
        if (m_locked.contains(key))
            m_locked.removeOne(key);
        else
            m_locked.append(key);
    }
    QRect StatusBar() const { return QRect(main->rect.left(), main->rect.bottom() - 30, main->rect.width(), 31); }

    QStringList m_locked;
    QProcess* kelvary = nullptr;
    std::optional<TopWindow> main;
};

TEST_F(KelvaryFrameThroughX, TheLockPanesFollowTheKeyboardAndTheHelpMenuOpensTheAboutBox)
{
    kelvary = Start(QStringLiteral("kelvary"));
    ASSERT_TRUE(kelvary);
    main = WaitForMainWindow(Pid(kelvary));
    ASSERT_TRUE(main) << "Kelvary's window did not show";
    Focus(*main);
    PointerAway();
    // The locks are off: the panes are empty.
    EXPECT_FALSE(ShowsText(StatusBar(), QStringLiteral("CAP")));
    EXPECT_FALSE(ShowsText(StatusBar(), QStringLiteral("NUM")));

    Toggle(QStringLiteral("Caps_Lock"));
    EXPECT_TRUE(WaitUntil([&] { return ShowsText(StatusBar(), QStringLiteral("CAP")); }, kWaitMs)) << "no CAP after Caps Lock";
    Toggle(QStringLiteral("Num_Lock"));
    EXPECT_TRUE(WaitUntil([&] { return ShowsText(StatusBar(), QStringLiteral("NUM")); }, kWaitMs)) << "no NUM after Num Lock";
    Toggle(QStringLiteral("Caps_Lock"));
    EXPECT_TRUE(WaitUntil([&] { return !ShowsText(StatusBar(), QStringLiteral("CAP")); }, kWaitMs)) << "CAP stayed";
    EXPECT_TRUE(ShowsText(StatusBar(), QStringLiteral("NUM")));
    Toggle(QStringLiteral("Num_Lock"));
    EXPECT_TRUE(WaitUntil([&] { return !ShowsText(StatusBar(), QStringLiteral("NUM")); }, kWaitMs)) << "NUM stayed";

    // Help, the version item: the about box, which OK closes.
    Focus(*main);
    X().Key(QStringLiteral("alt+h"));
    const std::optional<TopWindow> menu = WaitForPopup(Pid(kelvary));
    ASSERT_TRUE(menu) << "the Help menu did not open";
    X().Key(QStringLiteral("Return"));
    const std::optional<TopWindow> about = WaitForDialog(Pid(kelvary), qint64(main->id));
    ASSERT_TRUE(about) << "no about box";
    X().Key(QStringLiteral("Return"));
    EXPECT_TRUE(WaitForWindowGone(about->id)) << "OK did not close the about box";

    EXPECT_FILE_MENU_OPENS(*main);
}

} // namespace
