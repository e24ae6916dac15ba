// The heel editor's toolbar customisation through the window system: the customise button at the
// end of its toolbar opens the customisation dialog, and so does the last entry, "Customize...",
// of the bars' menu that a right click on the toolbar opens; the line
// mode command is dragged out of the dialog's list onto the front of the toolbar. After a restart
// the button is still there and opens the line style dialog; then an Alt+drag moves it behind the
// next button (Apply), without the dialog.
#include "tests/xdisplay/Driver.h"

#include <QThread>

#include <algorithm>
#include <vector>

namespace {

using namespace xdisplay;

constexpr int kLineMode = 32864;
constexpr int kApply = 32859;
// The heel editor speaks Chinese: its drawing menu and the line style command.
const QString kDrawing = QStringLiteral("画图编辑");
const QString kLineModeText = QStringLiteral("画线方式");

class KelvaryToolbarCustomizeThroughX : public XDisplayTest
{
protected:
    QString KelvarySettingsFile() const { return ConfigDir() + QStringLiteral("/Veltaworks/Kelvary.ini"); }

    std::vector<int> SavedStandardButtons() const { return SavedToolbarButtons(KelvarySettingsFile()); }

    // Kelvary on its own, or as Hosmera starts it: its window then a dialog-type window
    // transient for Hosmera's, which the customisation dialog has to stay above as well.
    std::optional<TopWindow> StartKelvary()
    {
        QStringList arguments;
        if (overHosmera) {
            if (!hosmeraMain) hosmeraMain = StartHosmera(&hosmera);
            if (!hosmeraMain) return std::nullopt;
            arguments << QStringLiteral("--parent-window") << QString::number(hosmeraMain->id);
        }
        kelvary = Start(QStringLiteral("kelvary"), arguments);
        if (!kelvary) return std::nullopt;
        if (!overHosmera) return WaitForMainWindow(Pid(kelvary));
        std::optional<TopWindow> found;
        WaitUntil(
            [&] {
                // The largest window of the process.
                for (const TopWindow& w : X().Windows(Pid(kelvary)))
                    if (!w.overrideRedirect && (!found || w.rect.width() * w.rect.height() > found->rect.width() * found->rect.height()))
                        found = w;
                return found.has_value();
            },
            60000);
        if (!found) return found;
        return Settled(*found);
    }

    // The band of the window under its menu bar where the toolbar is drawn.
    QRect ToolbarBand() const { return QRect(main->rect.left(), main->rect.top() + 22, main->rect.width(), 30); }

    std::optional<TopWindow> OpenCustomize(int x)
    {
        return OpenCustomizeFromBars(Pid(kelvary), *main, ToolbarBand(), x, &clicked);
    }

    void Quit()
    {
        X().CloseWindow(main->id);
        ASSERT_TRUE(kelvary->waitForFinished(60000)) << "Kelvary did not end";
    }

    void Scenario();

    bool overHosmera = false;
    QProcess* kelvary = nullptr;
    QProcess* hosmera = nullptr;
    std::optional<TopWindow> hosmeraMain;
    std::optional<TopWindow> main;
    QPoint clicked;
};

void KelvaryToolbarCustomizeThroughX::Scenario()
{
    main = StartKelvary();
    ASSERT_TRUE(main) << "Kelvary's window did not show";
    Focus(*main);
    PointerAway();
    const QRect band = ToolbarBand();
    const QImage shipped = Steady(band);

    // The customise button ends the toolbar: the rightmost dark stroke of the band's left half.
    int buttonX = -1;
    for (int x = shipped.width() / 2; x >= 0 && buttonX < 0; --x)
        for (int y = 4; y < shipped.height() - 4 && buttonX < 0; ++y)
            if (qGray(shipped.pixel(x, y)) < 90) buttonX = x - 3;
    ASSERT_GE(buttonX, 0) << "no customise button on the toolbar";
    X().Click(band.topLeft() + QPoint(buttonX, band.height() / 2));
    const std::optional<TopWindow> fromButton = WaitForDialog(Pid(kelvary), qint64(main->id));
    ASSERT_TRUE(fromButton) << "the customise button did not open the dialog";
    ASSERT_TRUE(WaitUntil([&] { return FindText(fromButton->rect, kDrawing).has_value(); }, kWaitMs)) << "the dialog shows no menus";
    const std::optional<QPoint> closeFirst = WaitForButton(Pid(kelvary), *fromButton, 0);
    ASSERT_TRUE(closeFirst);
    X().Click(*closeFirst);
    ASSERT_TRUE(WaitForWindowGone(fromButton->id)) << "Close did not close the dialog";

    // The bars' menu opens it too.
    const std::optional<TopWindow> dialog = OpenCustomize(main->rect.left() + 24);
    ASSERT_TRUE(dialog) << "the customisation dialog did not open";
    // The line mode command of the "Drawing" menu, dragged onto the front of the toolbar.
    const std::optional<QPoint> command = FindCustomizeCommand(*dialog, kDrawing, kLineModeText);
    ASSERT_TRUE(command) << "no line style command under the drawing menu in the dialog";
    const QRect left(dialog->rect.topLeft(), QSize(dialog->rect.width() * 2 / 5, dialog->rect.height()));
    const QPoint drop(main->rect.left() + 12, clicked.y());
    // The drag is held over the toolbar: the dialog stays on the screen, drawn above the window.
    const auto shown = [&] {
        const std::vector<TopWindow> windows = X().Windows();
        const bool mapped = std::any_of(windows.begin(), windows.end(), [&](const TopWindow& w) { return w.id == dialog->id; });
        return mapped && FindText(left, kDrawing).has_value();
    };
    X().Drag({*command, *command + QPoint(20, 0), drop, drop + QPoint(1, 0)}, 6,
             [&] { EXPECT_TRUE(WaitUntil(shown, kWaitMs)) << "the dialog left the screen during the drag"; });
    ASSERT_TRUE(WaitUntil([&] { return SavedStandardButtons().size() > 0 && SavedStandardButtons().front() == kLineMode; }, kWaitMs))
        << "the settings do not keep the command at the front of the toolbar";
    EXPECT_TRUE(WaitUntil(shown, kWaitMs)) << "the dialog left the screen on the drop";
    const std::optional<QPoint> close = WaitForButton(Pid(kelvary), *dialog, 0);
    ASSERT_TRUE(close);
    X().Click(*close);
    ASSERT_TRUE(WaitForWindowGone(dialog->id));
    PointerAway();
    const QImage customised = Steady(band);
    ASSERT_TRUE(Differ(shipped, customised)) << "the toolbar did not change";
    ASSERT_NO_FATAL_FAILURE(Quit());

    // The next run shows the toolbar as the designer left it; its first button is the command.
    main = StartKelvary();
    ASSERT_TRUE(main) << "Kelvary's window did not show again";
    Focus(*main);
    PointerAway();
    EXPECT_TRUE(WaitUntil([&] { return !Differ(X().Grab(band), customised); }, kWaitMs)) << "the toolbar is not as it was left";
    std::optional<QPoint> first;
    ASSERT_TRUE(WaitUntil([&] { return (first = FindText(band, kLineModeText)).has_value(); }, kWaitMs))
        << "no line style button on the toolbar";
    X().Click(*first);
    const std::optional<TopWindow> lineMode = WaitForDialog(Pid(kelvary), qint64(main->id));
    ASSERT_TRUE(lineMode) << "the button did not run the line style command";
    X().CloseWindow(lineMode->id);
    ASSERT_TRUE(WaitForWindowGone(lineMode->id));

    // Alt+drag, without the dialog: the button goes behind the next one (Apply).
    PointerAway();
    const QImage before = Steady(band);
    const auto moved = [&] {
        const std::vector<int> buttons = SavedStandardButtons();
        return buttons.size() > 1 && buttons[0] == kApply && buttons[1] == kLineMode;
    };
    AltDrag(*first, TextWidth(kLineModeText) / 2 + 30);
    WaitUntil(moved, kWaitMs);
    ASSERT_TRUE(moved()) << "the Alt+drag did not move the button behind Apply";
    PointerAway();
    EXPECT_TRUE(WaitUntil([&] { return Differ(X().Grab(band), before); }, kWaitMs)) << "the toolbar did not change";
    EXPECT_FILE_MENU_OPENS(*main);
}

TEST_F(KelvaryToolbarCustomizeThroughX, ACommandDraggedOntoTheToolbarStaysAfterARestartAndAltDragMovesIt)
{
    Scenario();
}

// An Alt+drag of the toolbar's first button (Apply) down into the drawing, cancelled with Escape
// before the release, and a click on the File menu's title right after, in one quick burst: the
// button stays, the layout is not kept changed, and the File menu opens. Sent as it comes, then
// while the program is stopped, so that it all comes at once.
TEST_F(KelvaryToolbarCustomizeThroughX, AnAltDragCancelledWithEscapeKeepsTheButtonAndTheNextClickOpensTheFileMenu)
{
    main = StartKelvary();
    ASSERT_TRUE(main) << "Kelvary's window did not show";
    Focus(*main);
    PointerAway();
    const QRect band = ToolbarBand();
    // The first button of the toolbar row (Apply).
    const QPoint button = main->rect.topLeft() + QPoint(24, 34);
    ExpectAltDragCancelledWithEscapeChangesNothing(*main, button, main->rect.topLeft() + QPoint(20, 9), band, KelvarySettingsFile());
    EXPECT_FILE_MENU_OPENS(*main);
}

TEST_F(KelvaryToolbarCustomizeThroughX, TheDialogStaysAboveTheWindowThatHosmeraStarted)
{
    overHosmera = true;
    Scenario();
}

} // namespace
