// The heel hand-over through the window system: Hosmera starts the real Kelvary for the heel
// jacquard layer of a 7F pattern; clicks made into Hosmera while it waits change nothing; a
// stroke drawn in Kelvary and applied comes back into the layer, is placed by a tool change, undone
// and redone, and saved into the pattern's file.
#include "shell/ToolBoxContent.h"
#include "tests/xdisplay/Driver.h"
#include "tests/xdisplay/Patterns.h"
#include "tools/ToolIds.h"

#include <QThread>

// Kept apart from the other test files built into the same translation unit.
namespace handover_test {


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
};

TEST_F(HandOverThroughX, ClicksDuringTheWaitChangeNothingAndTheAppliedHeelComesBack)
{
    // A saved 40 x 30 pattern of the 7F machine, so that Ctrl+S writes it again.
    const QString file = WriteSavablePattern(Path(QStringLiteral("docs/HANDOVER.PAT")), kWidth, kHeight, 6, kMachine7F);
    const QByteArray before = testsupport::ReadAll(file);
    QProcess* hosmera = nullptr;
    std::optional<TopWindow> main = StartHosmera(&hosmera, {file}, QStringLiteral("zh_CN.UTF-8"), ShippedMachine::SevenFeederTerry);
    ASSERT_TRUE(main);
    const qint64 pid = Pid(hosmera);

    // The heel jacquard view and the hand-over button in its colour bar.
    const std::optional<QPoint> handOver = OpenHeelView(pid, *main);
    ASSERT_TRUE(handOver) << "no heel jacquard view with its hand-over button";

    const std::optional<PatternGrid> grid = LocatePattern(*main, kWidth, kHeight);
    ASSERT_TRUE(grid) << "the heel jacquard layer is not shown";
    ChooseTool(*main, kFreePen);
    const std::optional<QPoint> lineTool = ToolButton(*main, kLine);
    ASSERT_TRUE(lineTool);

    // Kelvary comes.
    X().Click(*handOver);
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
    ASSERT_TRUE(WaitUntil(
        [&] {
            for (const TopWindow& w : X().Windows())
                if (w.id == kelvary->id && w.rect.left() == main->rect.left() + 430) kelvary = w;
            return kelvary->rect.left() == main->rect.left() + 430;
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

    // The heel floats; choosing the line tool places it as a click outside would: once the tool
    // box shows the line tool chosen, the stroke is still in the layer, Ctrl+Z takes the placed
    // heel back and Ctrl+Y brings it again.
    ChooseTool(*main, kLine);
    const QRect lineArea(*lineTool - QPoint(kToolBoxImageSize, kToolBoxImageSize), QSize(60, 60));
    ASSERT_TRUE(WaitUntil([&] { return FindPicture(ToolBoxPicture(kLine, ToolBoxImage::Selected), lineArea).has_value(); }, kWaitMs))
        << "the line tool is not shown chosen";
    PointerAway();
    EXPECT_TRUE(WaitUntil(strokeBack, kWaitMs)) << "the tool change dropped the heel:\n" << Describe(ShownCells(*grid), kWidth);
    Focus(*main);
    X().Key(QStringLiteral("ctrl+z"));
    const auto strokeGone = [&] {
        const std::vector<Shown> shown = ShownCells(*grid);
        for (int c = 2; c <= 8; ++c)
            if (shown[std::size_t(2 * kWidth + c)] == Shown::Ink) return false;
        return true;
    };
    EXPECT_TRUE(WaitUntil(strokeGone, kWaitMs)) << "Ctrl+Z did not take the placed heel back:\n" << Describe(ShownCells(*grid), kWidth);
    X().Key(QStringLiteral("ctrl+y"));
    EXPECT_TRUE(WaitUntil(strokeBack, kWaitMs)) << "Ctrl+Y did not bring the heel again:\n" << Describe(ShownCells(*grid), kWidth);

    // Saved with Ctrl+S: the file, read back, holds the heel in its heel jacquard plane.
    Focus(*main);
    X().Key(QStringLiteral("ctrl+s"));
    ASSERT_TRUE(WaitForSavedPattern(pid, qint64(main->id), file, before)) << "the pattern was not saved";
    const std::unique_ptr<CBASEDATA> saved = ReadPattern(file, kFileTypePAT, kMachine7F);
    ASSERT_TRUE(saved);
    std::vector<Shown> heel;
    for (std::size_t i = 0; i < std::size_t(kWidth) * kHeight; ++i)
        heel.push_back(saved->m_pCells[i].value[kCellWgColor] == 0 ? Shown::Empty : Shown::Ink);
    std::vector<Shown> expected(std::size_t(kWidth) * kHeight, Shown::Empty);
    for (int c = 2; c <= 8; ++c) expected[std::size_t(2 * kWidth + c)] = Shown::Ink;
    EXPECT_EQ(heel, expected) << Describe(heel, kWidth);

    EXPECT_FILE_MENU_OPENS(*main);
}

} // namespace

} // namespace handover_test
