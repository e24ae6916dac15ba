// Kelvary's panes that hide at their side, through the window system: the pin on the caption of
// the settings pane collapses it to a tab on the right; the tab slides it out over the canvas,
// its fields take clicks and keys, and a click in the canvas slides it back; File > Exit ends the
// program with the pane out, and started again it shows the pane collapsed as it was left.
#include "common/widgets/AutoHidePanes.h"
#include "tests/xdisplay/Driver.h"

namespace {

using namespace xdisplay;

class KelvaryAutoHideThroughX : public XDisplayTest
{
protected:
    // The tab of a pane collapsed at the right side: the text written down it, the only dark
    // pixels in the band at the window's right edge, right of the canvas's scroll bar, between
    // the toolbar and the colour bar.
    std::optional<QPoint> RightTab(const TopWindow& main) const
    {
        const QRect band(main.rect.right() - 20, main.rect.top() + 45, 18, main.rect.height() * 2 / 3);
        const QImage shown = X().Grab(band);
        QRect dark;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x)
                if (qGray(shown.pixel(x, y)) < 100) dark |= QRect(x, y, 1, 1);
        if (dark.height() < 20) return std::nullopt;
        return band.topLeft() + dark.center();
    }
};

TEST_F(KelvaryAutoHideThroughX, TheSettingsPaneUnpinnedSlidesOutTakesAClickSlidesBackAndIsCollapsedAfterARestart)
{
    // Kelvary alone shows a blank canvas; its interface is Chinese, in the fonts of an English
    // system, which the driver reads.
    QProcess* kelvary = Start(QStringLiteral("kelvary"), {}, QStringLiteral("en_US.UTF-8"));
    ASSERT_TRUE(kelvary);
    std::optional<TopWindow> main = WaitForMainWindow(Pid(kelvary));
    ASSERT_TRUE(main) << "Kelvary's window did not show";
    PointerAway();
    const QRect rightHalf(main->rect.center().x(), main->rect.top(), main->rect.width() / 2, main->rect.height());
    ASSERT_TRUE(WaitUntil([&] { return ShowsText(rightHalf, QStringLiteral("(Start Row)")); }, kWaitMs))
        << "the settings pane is not docked at the start";

    // Its pin, upright while it is docked, on its caption at the top of the right half.
    const QRect caption(rightHalf.left(), rightHalf.top() + 40, rightHalf.width(), 60);
    const std::optional<QPoint> pin = FindPicture(PanePinPicture(true), caption);
    ASSERT_TRUE(pin) << "no pin on the settings pane's caption";
    X().Click(*pin + QPoint(8, 8));
    PointerAway();
    ASSERT_TRUE(WaitUntil([&] { return RightTab(*main).has_value(); }, kWaitMs))
        << "the settings pane did not collapse to a tab on the right";
    EXPECT_TRUE(WaitUntil([&] { return !ShowsText(rightHalf, QStringLiteral("(Start Row)")); }, kWaitMs))
        << "the settings pane is still shown";

    // Its tab slides it out over the canvas.
    Steady(main->rect);
    const std::optional<QPoint> tab = RightTab(*main);
    ASSERT_TRUE(tab);
    X().Click(*tab);
    std::optional<QPoint> startRow;
    ASSERT_TRUE(WaitUntil([&] { return (startRow = FindText(rightHalf, QStringLiteral("(Start Row)"))).has_value(); }, kWaitMs))
        << "the settings pane did not slide out";
    Steady(rightHalf);
    startRow = FindText(rightHalf, QStringLiteral("(Start Row)"));
    ASSERT_TRUE(startRow);
    // Out, its pin lies: a click on it would dock the pane again.
    EXPECT_TRUE(FindPicture(PanePinPicture(false), caption)) << "no lying pin on the slid-out pane's caption";

    // A click in its start-row field (right of the label, showing 0) gives it the keys; the
    // pane stays out meanwhile.
    const QRect field(startRow->x() + 40, startRow->y() - 12, 140, 24);
    const std::optional<QPoint> zero = FindText(field, QStringLiteral("0"));
    ASSERT_TRUE(zero) << "no start-row field showing 0";
    X().Click(*zero);
    X().Key(QStringLiteral("ctrl+a"));
    X().Type(QStringLiteral("37"));
    EXPECT_TRUE(WaitUntil([&] { return ShowsText(field, QStringLiteral("37")); }, kWaitMs)) << "the typed start row is not shown";
    EXPECT_TRUE(ShowsText(rightHalf, QStringLiteral("(Start Row)"))) << "the pane went back while it was used";

    // A click in the canvas (its left part, which the pane does not cover) slides it back.
    X().Click(main->rect.topLeft() + QPoint(main->rect.width() / 4, main->rect.height() / 2));
    PointerAway();
    EXPECT_TRUE(WaitUntil([&] { return !ShowsText(rightHalf, QStringLiteral("(Start Row)")); }, kWaitMs))
        << "the pane did not slide back";
    EXPECT_TRUE(RightTab(*main)) << "its tab is gone";
    EXPECT_FILE_MENU_OPENS(*main);

    // Out again, the pane does not keep File > Exit from ending the program: the press on the
    // menu bar sends it back, and Exit is the menu's last item.
    X().Click(*tab);
    ASSERT_TRUE(WaitUntil([&] { return ShowsText(rightHalf, QStringLiteral("(Start Row)")); }, kWaitMs))
        << "the settings pane did not slide out again";
    X().Click(main->rect.topLeft() + QPoint(20, 9));
    const std::optional<TopWindow> menu = WaitForPopup(Pid(kelvary));
    ASSERT_TRUE(menu) << "the File menu did not open";
    X().Click(QPoint(menu->rect.left() + 30, menu->rect.bottom() - 12));
    ASSERT_TRUE(WaitForEnd(kelvary)) << "Kelvary did not end on File > Exit";
    EXPECT_EQ(kelvary->exitStatus(), QProcess::NormalExit);

    // Started again, the pane is collapsed at the right as it was left.
    QProcess* again = Start(QStringLiteral("kelvary"), {}, QStringLiteral("en_US.UTF-8"));
    ASSERT_TRUE(again);
    main = WaitForMainWindow(Pid(again));
    ASSERT_TRUE(main) << "Kelvary's window did not show again";
    PointerAway();
    EXPECT_TRUE(WaitUntil([&] { return RightTab(*main).has_value(); }, kWaitMs)) << "no tab on the right after the restart";
    Steady(main->rect);
    EXPECT_FALSE(ShowsText(rightHalf, QStringLiteral("(Start Row)"))) << "the settings pane is docked after the restart";
    EXPECT_FILE_MENU_OPENS(*main);
}

} // namespace
