// The heel editor's toolbar customisation through the window system: the customise button at the
// end of its toolbar opens the customisation dialog, and so does the last entry, "Customize...",
// of the bars' menu that a right click on the toolbar opens; the line
// mode command is dragged out of the dialog's list onto the front of the toolbar. After a restart
// the button is still there and opens the line style dialog; then an Alt+drag moves it behind the
// next button (Apply), without the dialog.
#include "tests/xdisplay/Driver.h"

#include <QFont>
#include <QFontMetrics>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>
#include <QThread>

#include <algorithm>
#include <cstdlib>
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

    // The buttons of the standard toolbar as the settings keep them; empty when none are kept.
    std::vector<int> SavedStandardButtons() const
    {
        QSettings settings(KelvarySettingsFile(), QSettings::IniFormat);
        const QByteArray saved = settings.value(QStringLiteral("Settings/ToolbarLayout")).toString().toUtf8();
        std::vector<int> buttons;
        for (const QJsonValue bar : QJsonDocument::fromJson(saved).object().value(QStringLiteral("toolbars")).toArray())
            if (bar.toObject().value(QStringLiteral("id")).toInt() == 128)
                for (const QJsonValue id : bar.toObject().value(QStringLiteral("buttons")).toArray())
                    buttons.push_back(id.toInt());
        return buttons;
    }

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
        return found;
    }

    // The band of the window under its menu bar where the toolbar is drawn.
    QRect ToolbarBand() const { return QRect(main->rect.left(), main->rect.top() + 22, main->rect.width(), 30); }

    // Right clicks down the toolbar band at x until the bars' menu opens; its last entry,
    // "Customize...", is chosen with the keys and the dialog waited for. The point clicked is
    // kept.
    std::optional<TopWindow> OpenCustomize(int x)
    {
        const QRect band = ToolbarBand();
        for (int dy = 4; dy < band.height(); dy += 4) {
            const QPoint at(x, band.top() + dy);
            X().Click(at, 3);
            const std::optional<TopWindow> menu = WaitForPopup(Pid(kelvary), 3000);
            if (!menu) continue;
            clicked = at;
            QThread::msleep(200);
            X().Key(QStringLiteral("Up"));
            QThread::msleep(100);
            X().Key(QStringLiteral("Return"));
            EXPECT_TRUE(WaitForNoPopup(Pid(kelvary))) << "the bars' menu stayed open";
            return WaitForDialog(Pid(kelvary), qint64(main->id));
        }
        ADD_FAILURE() << "no bars' menu on the toolbar";
        return std::nullopt;
    }

    static int TextWidth(const QString& text)
    {
        QFont font(QStringLiteral("Sans Serif"));
        font.setPointSize(9);
        return QFontMetrics(font).horizontalAdvance(text);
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
    const QRect left(dialog->rect.topLeft(), QSize(dialog->rect.width() * 2 / 5, dialog->rect.height()));
    const QRect right(left.topRight() + QPoint(1, 0), QSize(dialog->rect.width() - left.width() - 1, dialog->rect.height()));
    std::optional<QPoint> category;
    ASSERT_TRUE(WaitUntil([&] { return (category = FindText(left, kDrawing)).has_value(); }, kWaitMs))
        << "no drawing menu in the dialog";
    X().Click(*category);
    std::optional<QPoint> command;
    ASSERT_TRUE(WaitUntil([&] { return (command = FindText(right, kLineModeText)).has_value(); }, kWaitMs))
        << "no line style command in the list";
    const QPoint drop(main->rect.left() + 12, clicked.y());
    // The drag is held over the toolbar: the dialog stays on the screen, drawn above the window.
    const auto shown = [&] {
        const std::vector<TopWindow> windows = X().Windows();
        const bool mapped = std::any_of(windows.begin(), windows.end(), [&](const TopWindow& w) { return w.id == dialog->id; });
        return mapped && FindText(left, kDrawing).has_value();
    };
    X().MoveTo(*command);
    QThread::msleep(30);
    X().Press();
    QPoint at = *command;
    for (const QPoint& to : {*command + QPoint(20, 0), drop}) {
        const QPoint d = to - at;
        const int steps = std::max(1, std::max(std::abs(d.x()), std::abs(d.y())) / 6);
        for (int i = 1; i <= steps; ++i) {
            X().MoveTo(at + d * i / steps);
            QThread::msleep(8);
        }
        at = to;
    }
    EXPECT_TRUE(WaitUntil(shown, kWaitMs)) << "the dialog left the screen during the drag";
    X().MoveTo(drop + QPoint(1, 0));
    QThread::msleep(30);
    X().Release();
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
    X().HoldKey(QStringLiteral("Alt_L"), true);
    QThread::msleep(100);
    X().Drag({*first, *first + QPoint(6, 0), *first + QPoint(16, 0),
              *first + QPoint(TextWidth(kLineModeText) / 2 + 30, 0)},
             3);
    X().HoldKey(QStringLiteral("Alt_L"), false);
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

TEST_F(KelvaryToolbarCustomizeThroughX, TheDialogStaysAboveTheWindowThatHosmeraStarted)
{
    overHosmera = true;
    Scenario();
}

} // namespace
