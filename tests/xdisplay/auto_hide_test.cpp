// Panes that hide at their side, through the window system: the docked chain editor starts as a
// tab on the right side; the tool box's pin collapses it to a tab on the left; the chain editor's
// tab slides it out over the views, its speed field takes the keys, and a click in the pattern
// view slides it back. The state is in the settings at once, and after File > Exit the program
// started again shows the tool box collapsed as it was left.
#include "common/widgets/AutoHidePanes.h"
#include "tests/xdisplay/Driver.h"
#include "tests/xdisplay/Patterns.h"

#include <QSettings>

// Kept apart from the other test files built into the same translation unit.
namespace auto_hide_test {

namespace {

using namespace xdisplay;

constexpr int kWidth = 40;
constexpr int kHeight = 30;

class AutoHideThroughX : public XDisplayTest
{
protected:
    // The strips at the left and right edges of the window, where the tabs of collapsed panes sit.
    static QRect LeftStrip(const TopWindow& main) { return QRect(main.rect.left(), main.rect.top() + 40, 60, main.rect.height() - 80); }
    static QRect RightStrip(const TopWindow& main)
    {
        return QRect(main.rect.right() - 60, main.rect.top() + 40, 61, main.rect.height() - 80);
    }
};

TEST_F(AutoHideThroughX, APaneUnpinnedSlidOutUsedAndSlidBackIsKeptInTheSettings)
{
    const QString file = WriteSavablePattern(Path(QStringLiteral("docs/HIDE.PAT")), kWidth, kHeight);
    const QByteArray before = testsupport::ReadAll(file);
    QProcess* hosmera = nullptr;
    std::optional<TopWindow> main = StartHosmera(&hosmera, {file}, QStringLiteral("en_US.UTF-8"));
    ASSERT_TRUE(main);
    Focus(*main);
    PointerAway();

    // The chain editor and the view merge list start as tabs on the right side.
    ASSERT_TRUE(WaitUntil([&] { return FindTextDownwards(RightStrip(*main), QStringLiteral("CAT Editor")).has_value(); }, kWaitMs))
        << "no tab of the docked chain editor on the right";
    EXPECT_TRUE(FindTextDownwards(RightStrip(*main), QStringLiteral("View Merge")));
    // The pane slides out over most of a small window.
    const QRect side(main->rect.left(), main->rect.top() + 60, main->rect.width(), main->rect.height() - 60);
    EXPECT_FALSE(ShowsText(side, QStringLiteral("Total needles"))) << "the chain editor is out at the start";

    // The tool box's pin (upright: docked) collapses it to a tab on the left.
    const QRect toolTitle(main->rect.left(), main->rect.top() + 40, main->rect.width() / 3, main->rect.height() / 2);
    const std::optional<QPoint> pin = FindPicture(PanePinPicture(true), toolTitle);
    ASSERT_TRUE(pin) << "no pin on the tool box's caption";
    X().Click(*pin + QPoint(8, 8));
    ASSERT_TRUE(WaitUntil([&] { return FindTextDownwards(LeftStrip(*main), QStringLiteral("Tools")).has_value(); }, kWaitMs))
        << "the tool box did not collapse to a tab on the left";
    EXPECT_TRUE(WaitUntil([&] { return !ToolButton(*main, 1).has_value(); }, kWaitMs)) << "the tool box is still shown";
    // Kept at once for the next run.
    EXPECT_TRUE(WaitUntil(
        [&] {
            QSettings settings(SettingsFile(), QSettings::IniFormat);
            return settings.value(QStringLiteral("Panes/AutoHide")).toString().contains(QStringLiteral("32805=L0"));
        },
        10000))
        << "the state is not in the settings";

    // The chain editor's tab slides it out over the views.
    const std::optional<QPoint> tab = FindTextDownwards(RightStrip(*main), QStringLiteral("CAT Editor"));
    ASSERT_TRUE(tab);
    X().Click(*tab);
    ASSERT_TRUE(WaitUntil([&] { return ShowsText(side, QStringLiteral("Total needles")); }, kWaitMs)) << "the pane did not slide out";
    Steady(side);
    const std::optional<QPoint> speedLabel = FindText(side, QStringLiteral("Speed"));
    ASSERT_TRUE(speedLabel);
    const QRect fields(speedLabel->x(), speedLabel->y() - 14, 130, 28);
    const std::optional<QPoint> speed = FindText(fields, QStringLiteral("100"));
    ASSERT_TRUE(speed) << "no speed field showing 100";
    // A click in it works: the field takes the keys, and the pane stays out meanwhile.
    X().Click(*speed);
    X().Key(QStringLiteral("ctrl+a"));
    X().Type(QStringLiteral("123"));
    X().Key(QStringLiteral("Tab"));
    EXPECT_TRUE(WaitUntil([&] { return ShowsText(fields, QStringLiteral("123")); }, kWaitMs)) << "the typed speed is not shown";
    EXPECT_TRUE(ShowsText(side, QStringLiteral("Total needles")));

    // A click in the pattern view (left of the pane, below the pattern) takes the focus there:
    // the pane slides back behind its tab.
    X().Click(QPoint(main->rect.left() + 90, main->rect.center().y() + 60));
    EXPECT_TRUE(WaitUntil([&] { return !ShowsText(side, QStringLiteral("Total needles")); }, kWaitMs)) << "the pane did not slide back";
    EXPECT_TRUE(FindTextDownwards(RightStrip(*main), QStringLiteral("CAT Editor"))) << "its tab is gone";

    // The edit went into the pattern.
    X().Key(QStringLiteral("ctrl+s"));
    ASSERT_TRUE(WaitForSavedPattern(Pid(hosmera), qint64(main->id), file, before)) << "the pattern was not saved";
    const std::unique_ptr<CBASEDATA> read = ReadPattern(file, kFileTypePAT);
    ASSERT_TRUE(read && read->m_pMainBlock);
    EXPECT_EQ(read->m_pMainBlock->parts[0].speed, 123);
    // The report that follows the write ("File saved."), which would keep the menus from opening.
    while (const std::optional<TopWindow> box = WaitForDialog(Pid(hosmera), qint64(main->id), 5000)) {
        X().Key(QStringLiteral("Return"));
        ASSERT_TRUE(WaitForWindowGone(box->id, kWaitMs)) << "the save's report stayed";
    }

    EXPECT_FILE_MENU_OPENS(*main);

    // File > Exit, as a designer leaves: the program ends.
    ASSERT_TRUE(WaitForNoPopup(Pid(hosmera)));
    X().Click(main->rect.topLeft() + QPoint(30, 9));
    ASSERT_TRUE(WaitForPopup(Pid(hosmera))) << "the File menu did not open";
    X().Key(QStringLiteral("x"));
    ASSERT_TRUE(WaitForEnd(hosmera)) << "Hosmera did not end on File > Exit";
    EXPECT_EQ(hosmera->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(hosmera->exitCode(), 0);

    // Started again, the tool box is a tab on the left as it was left.
    QProcess* again = nullptr;
    main = StartHosmera(&again, {file}, QStringLiteral("en_US.UTF-8"));
    ASSERT_TRUE(main);
    PointerAway();
    EXPECT_TRUE(WaitUntil([&] { return FindTextDownwards(LeftStrip(*main), QStringLiteral("Tools")).has_value(); }, kWaitMs))
        << "the tool box is not collapsed after the restart";
    EXPECT_FALSE(ToolButton(*main, 1)) << "the tool box is shown after the restart";
    EXPECT_TRUE(FindTextDownwards(RightStrip(*main), QStringLiteral("CAT Editor")));
    EXPECT_FILE_MENU_OPENS(*main);
}

// With two patterns open (one from a file, one new), the tool box unpinned, slid out by its tab
// and pinned again: the pattern that was active stays the active one, as the window's title
// names it.
TEST_F(AutoHideThroughX, PinningAPaneAgainKeepsTheActivePattern)
{
    const QString first = WriteSavablePattern(Path(QStringLiteral("docs/FIRST.PAT")), kWidth, kHeight);
    QProcess* hosmera = nullptr;
    std::optional<TopWindow> main = StartHosmera(&hosmera, {first}, QStringLiteral("en_US.UTF-8"));
    ASSERT_TRUE(main);
    const qint64 pid = Pid(hosmera);
    const auto title = [&] { return MainTitle(pid); };
    ASSERT_TRUE(WaitUntil([&] { return title().contains(QStringLiteral("FIRST")); }, kWaitMs)) << title().toStdString();

    // A new pattern, which becomes the active one.
    ASSERT_NO_FATAL_FAILURE(MakeANewPatternActive(pid, main, QStringLiteral("FIRST")));
    const QString active = title();
    Focus(*main);
    PointerAway();

    const QRect toolTitle(main->rect.left(), main->rect.top() + 40, main->rect.width() / 3, main->rect.height() / 2);
    std::optional<QPoint> pin;
    ASSERT_TRUE(WaitUntil([&] { return (pin = FindPicture(PanePinPicture(true), toolTitle)).has_value(); }, kWaitMs))
        << "no pin on the tool box's caption";
    X().Click(*pin + QPoint(8, 8));
    PointerAway();
    std::optional<QPoint> tab;
    ASSERT_TRUE(WaitUntil([&] { return (tab = FindTextDownwards(LeftStrip(*main), QStringLiteral("Tools"))).has_value(); }, kWaitMs))
        << "the tool box did not collapse to a tab on the left";
    EXPECT_EQ(title().toStdString(), active.toStdString()) << "unpinning switched the pattern";

    // Slid out by its tab, then pinned by its lying pin.
    X().Click(*tab);
    std::optional<QPoint> lying;
    ASSERT_TRUE(WaitUntil([&] { return (lying = FindPicture(PanePinPicture(false), toolTitle)).has_value(); }, kWaitMs))
        << "the tool box did not slide out with a lying pin";
    Steady(toolTitle);
    lying = FindPicture(PanePinPicture(false), toolTitle);
    ASSERT_TRUE(lying);
    X().Click(*lying + QPoint(8, 8));
    PointerAway();
    ASSERT_TRUE(WaitUntil([&] { return !FindTextDownwards(LeftStrip(*main), QStringLiteral("Tools")).has_value() && ToolButton(*main, 1).has_value(); },
                          kWaitMs))
        << "the tool box is not docked again";
    EXPECT_EQ(title().toStdString(), active.toStdString()) << "pinning switched the pattern";
    EXPECT_FILE_MENU_OPENS(*main);
    EXPECT_EQ(title().toStdString(), active.toStdString());
}

} // namespace

} // namespace auto_hide_test
