// The heel hand-over through the window system: Hosmera starts the real Kelvary for the heel
// jacquard layer of a 7F pattern; clicks made into Hosmera while it waits change nothing; a
// stroke drawn in Kelvary and applied comes back into the layer.
#include "shell/ToolBoxContent.h"
#include "tests/xdisplay/Driver.h"
#include "tests/xdisplay/Patterns.h"
#include "tools/ToolIds.h"

#include <QThread>

#include <cstdlib>


namespace {

using namespace xdisplay;
using namespace tooltype;

constexpr int kWidth = 40;
constexpr int kHeight = 30;

// Kelvary's fixed layout, from its window's top-left: the Apply button (the first of its
// toolbar), the pen of its tool box and the first cell of its canvas, cells of 6 pixels.
const QPoint kKelvaryApply(24, 38);
const QPoint kKelvaryPen(19, 136);
const QPoint kKelvaryCanvas(112, 48);
constexpr int kKelvaryCell = 6;

QPoint KelvaryCell(const TopWindow& kelvary, int col, int row)
{
    return kelvary.rect.topLeft() + kKelvaryCanvas + QPoint(col * kKelvaryCell + kKelvaryCell / 2, row * kKelvaryCell + kKelvaryCell / 2);
}

class HandOverThroughX : public XDisplayTest
{
protected:
    // Opens the heel jacquard view of the pattern in main and finds the colour bar's hand-over
    // button; where to click it.
    std::optional<QPoint> OpenHeelView(qint64 pid, const TopWindow& main)
    {
        // The heel jacquard view, the eighth entry of the colour-views menu, opens as a new tab
        // under the pattern: the lowest piece of the window that changes.
        Focus(main);
        PointerAway();
        const QRect inside = main.rect.adjusted(0, 0, 0, -26); // without the status bar
        const QImage withoutTab = Steady(inside);
        X().Key(QStringLiteral("alt+c"));
        if (!WaitForPopup(pid)) return std::nullopt; // the colour-views menu did not open
        for (int i = 0; i < 7; ++i) X().Key(QStringLiteral("Down"));
        X().Key(QStringLiteral("Return"));
        if (!WaitForNoPopup(pid)) return std::nullopt;
        QRect tab;
        if (!WaitUntil(
            [&] {
                for (const QRect& piece : ChangedPieces(withoutTab, Steady(inside)))
                    if (piece.width() > 20 && piece.bottom() > tab.bottom()) tab = piece;
                return !tab.isNull();
            },
            kWaitMs))
            return std::nullopt; // no tab for the heel jacquard view
        const QImage beforeActivation = Steady(inside);
        X().Click(inside.topLeft() + tab.center());
        PointerAway();

        // The hand-over button shows in the colour bar, right of the colours: the rightmost piece of
        // the bar that changes and is as large as a push button. The bar spans the window's width
        // when the docked panes are collapsed at the side, the document area left of them when not;
        // the pin of the bar's title does not change.
        const QRect bar(QPoint(0, tab.bottom() + 12), QPoint(inside.width() - 1, inside.height() - 1));
        QRect button;
        if (!WaitUntil(
            [&] {
                const QImage now = Steady(inside).copy(bar);
                button = QRect();
                for (const QRect& piece : ChangedPieces(beforeActivation.copy(bar), now))
                    if (piece.width() >= 40 && piece.height() >= 12 && piece.right() > button.right()) button = piece;
                return !button.isNull();
            },
            kWaitMs))
            return std::nullopt; // no hand-over button
        return inside.topLeft() + bar.topLeft() + button.center();
    }

    // Kelvary's window once it shows.
    std::optional<TopWindow> WaitForKelvary(qint64 pid)
    {
        std::optional<TopWindow> kelvary;
        if (!WaitUntil(
                [&] {
                    for (const TopWindow& w : X().Windows())
                        if (w.pid != pid && w.pid != 0 && !w.overrideRedirect) kelvary = w;
                    return kelvary.has_value();
                },
                kLongWaitMs))
            return std::nullopt;
        Steady(kelvary->rect);
        return kelvary;
    }
};

TEST_F(HandOverThroughX, ClicksDuringTheWaitChangeNothingAndTheAppliedHeelComesBack)
{
    QProcess* hosmera = nullptr;
    std::optional<TopWindow> main = StartHosmera(&hosmera, {}, QStringLiteral("zh_CN.UTF-8"), ShippedMachine::SevenFeederTerry);
    ASSERT_TRUE(main);
    const qint64 pid = Pid(hosmera);

    // A new 40 x 30 pattern.
    Focus(*main);
    X().Key(QStringLiteral("ctrl+n"));
    const std::optional<TopWindow> size = WaitForDialog(pid, qint64(main->id));
    ASSERT_TRUE(size) << "no size dialog";
    // Keys sent before the dialog has the focus would go to the main window.
    ASSERT_TRUE(WaitUntil([&] { return X().FocusedTopWindow() == size->id; }, kWaitMs)) << "the size dialog took no focus";
    X().Key(QStringLiteral("ctrl+a"));
    X().Type(QString::number(kWidth));
    X().Key(QStringLiteral("Tab"));
    X().Key(QStringLiteral("ctrl+a"));
    X().Type(QString::number(kHeight));
    X().Key(QStringLiteral("Return"));
    ASSERT_TRUE(WaitForWindowGone(size->id));
    main = WaitForMainWindow(pid);
    ASSERT_TRUE(main);

    std::optional<QPoint> handOverAt = OpenHeelView(pid, *main);
    ASSERT_TRUE(handOverAt);
    const QPoint handOver = *handOverAt;

    const std::optional<PatternGrid> grid = LocatePattern(*main, kWidth, kHeight);
    ASSERT_TRUE(grid) << "the heel jacquard layer is not shown";
    ChooseTool(*main, kFreePen);
    const std::optional<QPoint> lineTool = ToolButton(*main, kLine);
    ASSERT_TRUE(lineTool);

    // Kelvary comes.
    X().Click(handOver);
    std::optional<TopWindow> kelvary = WaitForKelvary(pid);
    ASSERT_TRUE(kelvary) << "Kelvary did not come";

    // Kelvary shows maximized; restored and moved aside, it leaves the tool box and the layer of
    // Hosmera in sight: a click on the line tool and one on the layer while Hosmera waits.
    const QRect maximized = kelvary->rect;
    X().Unmaximize(kelvary->id);
    WaitUntil(
        [&] {
            for (const TopWindow& w : X().Windows())
                if (w.id == kelvary->id) kelvary = w;
            return kelvary->rect != maximized;
        },
        kWaitMs);
    Steady(kelvary->rect);
    X().MoveWindow(kelvary->id, QPoint(main->rect.left() + 430, kelvary->rect.top()));
    // (The window manager's frame puts the window itself a few pixels further in.)
    const auto movedAside = [&](const TopWindow& w) { return std::abs(w.rect.left() - (main->rect.left() + 430)) <= 16; };
    ASSERT_TRUE(WaitUntil(
        [&] {
            for (const TopWindow& w : X().Windows())
                if (w.id == kelvary->id && movedAside(w)) kelvary = w;
            return movedAside(*kelvary);
        },
        kWaitMs));
    Steady(kelvary->rect);
    X().Click(*lineTool);
    X().Click(grid->At(5, 5));
    QThread::msleep(300);

    // A stroke in Kelvary, applied.
    X().Click(kelvary->rect.topLeft() + kKelvaryPen);
    X().Drag({KelvaryCell(*kelvary, 2, 2), KelvaryCell(*kelvary, 8, 2)});
    PointerAway();
    EXPECT_TRUE(WaitUntil(
        [&] {
            const QRgb rgb = X().Grab(QRect(KelvaryCell(*kelvary, 5, 2), QSize(1, 1))).pixel(0, 0);
            return qRed(rgb) >= 200 && qGreen(rgb) <= 60 && qBlue(rgb) <= 60;
        },
        kWaitMs))
        << "the stroke in Kelvary is not shown";
    X().Click(kelvary->rect.topLeft() + kKelvaryApply);
    ASSERT_TRUE(WaitForWindowGone(kelvary->id, kLongWaitMs)) << "Kelvary did not end on Apply";

    // The stroke is back in the layer, and the pen is still the tool: the clicks were dropped.
    PointerAway();
    auto strokeBack = [&] {
        const std::vector<Shown> shown = ShownCells(*grid);
        for (int c = 2; c <= 8; ++c)
            if (shown[std::size_t(2 * kWidth + c)] != Shown::Ink) return false;
        return shown[std::size_t(5 * kWidth + 5)] == Shown::Empty;
    };
    EXPECT_TRUE(WaitUntil(strokeBack, kWaitMs)) << Describe(ShownCells(*grid), kWidth);
    const QRect penArea(*ToolButton(*main, kFreePen) - QPoint(kToolBoxImageSize, kToolBoxImageSize), QSize(60, 60));
    EXPECT_TRUE(FindPicture(ToolBoxPicture(kFreePen, ToolBoxImage::Selected), penArea)) << "the tool changed during the wait";

    EXPECT_FILE_MENU_OPENS(*main);
}

} // namespace
