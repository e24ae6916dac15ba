// Freehand strokes made while the program is busy, through the window system: the moves of a
// stroke queued for a program that does not read its input (stopped meanwhile, or sent with no
// pause between them) reach the tool one by one, so an L-shaped stroke is drawn and saved as the
// L, never as the straight line between its ends. Once for Hosmera's pen, once for Kelvary's.
#include "heeleditor/CanvasHandoff.h"
#include "heeleditor/HeelColours.h"
#include "heeleditor/widgets/HeelIcons.h"
#include "tests/xdisplay/Driver.h"
#include "tests/xdisplay/Patterns.h"
#include "tools/ToolIds.h"

#include <QThread>

#include <sstream>

// Kept apart from the other test files built into the same translation unit.
namespace pointer_moves_test {

namespace {

using namespace xdisplay;

enum class Sent
{
    WhileStopped, // the program stopped while the stroke is sent, then let go on
    AtOnce,       // sent as fast as it goes, the program running
};

std::string NameOf(const ::testing::TestParamInfo<Sent>& info)
{
    return info.param == Sent::WhileStopped ? "SentWhileStopped" : "SentAtOnce";
}

// An L: pressed at the corner's start, along a row to the corner, down a column, released. The
// pixels of the moves between, every step pixels.
struct LStroke
{
    QPoint start, corner, end; // cells
    // The cells the L passes through, and cells of the straight line from start to end that
    // lie off it.
    std::vector<QPoint> OnTheL() const
    {
        std::vector<QPoint> cells;
        for (int c = start.x(); c <= corner.x(); ++c) cells.push_back(QPoint(c, start.y()));
        for (int r = corner.y(); r <= end.y(); ++r) cells.push_back(QPoint(corner.x(), r));
        return cells;
    }
    std::vector<QPoint> OnTheDiagonal() const
    {
        std::vector<QPoint> cells;
        for (int i = 1; i < 8; ++i) cells.push_back(start + (end - start) * i / 8);
        return cells;
    }
};

// Presses at the stroke's start, whose cell is at where(cell) on the screen, and takes the first
// move of the stroke, within the start's cell.
void PressAtStart(const LStroke& l, const std::function<QPoint(QPoint)>& where)
{
    XSession& x = XSession::Get();
    x.MoveTo(where(l.start));
    x.Press();
    x.MoveTo(where(l.start) + QPoint(1, 0));
}

// Lets the button go when a scenario ends before the stroke's release was sent.
struct ReleaseOnFailure
{
    bool released = false;
    ~ReleaseOnFailure()
    {
        if (!released) XSession::Get().Release();
    }
};

// The rest of the stroke once the press has been taken: the moves every step pixels without a
// pause between them, and the release.
void SendMovesAndRelease(const LStroke& l, const std::function<QPoint(QPoint)>& where, int step)
{
    const QPoint from = where(l.start), corner = where(l.corner), to = where(l.end);
    XSession& x = XSession::Get();
    for (QPoint p = from; p.x() < corner.x();) {
        p.setX(std::min(corner.x(), p.x() + step));
        x.MoveTo(p);
    }
    for (QPoint p = corner; p.y() < to.y();) {
        p.setY(std::min(to.y(), p.y() + step));
        x.MoveTo(p);
    }
    x.Release();
}

// The moves follow once the program shows the press and its first move: the window manager takes each press first
// and holds the pointer's events meanwhile, and the X server itself merges the moves it holds.
// What is tested is what the program does with the moves it is given.
class PointerMovesThroughX : public XDisplayTest, public ::testing::WithParamInterface<Sent>
{
protected:
    void Send(qint64 pid, const std::function<void()>& stroke)
    {
        if (GetParam() == Sent::WhileStopped)
            ASSERT_NO_FATAL_FAILURE(SendWhileStopped(pid, stroke));
        else
            stroke();
    }
};

// Hosmera's pen on a 6F pattern: pressed at cell (10, 20), along row 20 to column 50, down column
// 50 to row 60, released; shown and saved as that L.
TEST_P(PointerMovesThroughX, HosmerasPenDrawsAQueuedStrokeMoveByMove)
{
    constexpr int kWidth = 60;
    constexpr int kHeight = 70;
    const QString file = WriteSavablePattern(Path(QStringLiteral("docs/STROKE.PAT")), kWidth, kHeight);
    const QByteArray before = testsupport::ReadAll(file);
    QProcess* hosmera = nullptr;
    std::optional<TopWindow> main = StartHosmera(&hosmera, {file});
    ASSERT_TRUE(main);
    const qint64 pid = Pid(hosmera);
    const std::optional<PatternGrid> grid = LocatePattern(*main, kWidth, kHeight);
    ASSERT_TRUE(grid) << "the pattern is not shown";
    ChooseTool(*main, tooltype::kFreePen);

    const LStroke l{QPoint(10, 20), QPoint(50, 20), QPoint(50, 60)};
    const auto at = [&](const std::vector<Shown>& cells, QPoint c) { return cells[std::size_t(c.y() * kWidth + c.x())]; };
    const auto where = [&](QPoint c) { return grid->At(c.x(), c.y()); };
    ReleaseOnFailure button;
    PressAtStart(l, where);
    // The pointer's cross-hair runs through the middle of the start's cell: a pixel near its
    // corner shows the ink.
    const auto inkAtStart = [&] {
        const QRgb rgb = X().Grab(QRect(grid->origin + l.start * grid->cell + QPoint(1, 1), QSize(1, 1))).pixel(0, 0);
        return qRed(rgb) >= 200 && qGreen(rgb) <= 60 && qBlue(rgb) <= 60;
    };
    ASSERT_TRUE(WaitUntil(inkAtStart, kWaitMs)) << "the press is not shown";
    button.released = true;
    ASSERT_NO_FATAL_FAILURE(Send(pid, [&] { SendMovesAndRelease(l, where, 2); }));

    const auto drawnAsTheL = [&](const std::vector<Shown>& cells) {
        for (const QPoint& c : l.OnTheL())
            if (at(cells, c) != Shown::Ink) return false;
        for (const QPoint& c : l.OnTheDiagonal())
            if (at(cells, c) != Shown::Empty) return false;
        return true;
    };
    PointerAway();
    std::vector<Shown> shown;
    EXPECT_TRUE(WaitUntil([&] { return drawnAsTheL(shown = ShownCells(*grid)); }, kWaitMs))
        << "the stroke is not shown as the L:\n" << Describe(shown, kWidth);

    const std::unique_ptr<CBASEDATA> saved = SaveAndReadPattern(pid, *main, file, before);
    ASSERT_TRUE(saved) << "the stroke was not saved";
    EXPECT_TRUE(drawnAsTheL(AsShown(ColourCells(*saved)))) << "the stroke is not saved as the L:\n"
                                                           << Describe(AsShown(ColourCells(*saved)), kWidth);
    EXPECT_FILE_MENU_OPENS(*main);
}

// Kelvary's canvas on the screen at its starting cell size: cell (c, r) covers the pixels from
// origin + 6 (c, r) + (1, 1) to origin + 6 (c, r) + (5, 5), with a grey grid line before it.
struct KelvaryCanvas
{
    static constexpr int kCell = 6;
    QPoint origin;
    int width = 0;
    int height = 0;
    QPoint At(QPoint cell) const { return origin + cell * kCell + QPoint(3, 3); }
};

// Where Kelvary draws its canvas: found from two cells of one colour that the picture holds alone,
// at first and second.
std::optional<KelvaryCanvas> FindKelvaryCanvas(const QImage& window, QPoint windowAt, QPoint first, QPoint second,
                                               int colour, int width, int height)
{
    const QImage picture = window.convertToFormat(QImage::Format_RGB32);
    const QRgb rgb = kelvary::HeelColorTableRgb().value(colour) | 0xFF000000u;
    auto is = [&](int x, int y) {
        return x >= 0 && y >= 0 && x < picture.width() && y < picture.height() && (picture.pixel(x, y) | 0xFF000000u) == rgb;
    };
    std::vector<QPoint> squares; // the top-left corners of the 5 x 5 squares of the colour
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            if (!is(x, y) || is(x - 1, y) || is(x, y - 1) || is(x + 5, y) || is(x, y + 5)) continue;
            bool whole = true;
            for (int dy = 0; dy < 5 && whole; ++dy)
                for (int dx = 0; dx < 5 && whole; ++dx) whole = is(x + dx, y + dy);
            if (whole) squares.push_back(QPoint(x, y));
        }
    const QPoint apart = (second - first) * KelvaryCanvas::kCell;
    for (const QPoint& a : squares)
        for (const QPoint& b : squares)
            if (b - a == apart) return KelvaryCanvas{windowAt + a - first * KelvaryCanvas::kCell - QPoint(1, 1), width, height};
    return std::nullopt;
}

// Kelvary's pen on the heel of a 7F pattern, the same L in its smaller canvas.
TEST_P(PointerMovesThroughX, KelvarysPenDrawsAQueuedStrokeMoveByMove)
{
    constexpr int kWidth = 40;
    constexpr int kHeight = 30;
    // Two cells of colour 2 that show where the canvas is.
    const QPoint mark1(1, 1), mark2(37, 2);
    std::vector<BYTE> picture(std::size_t(kWidth * kHeight), 0);
    picture[std::size_t(mark1.y() * kWidth + mark1.x())] = 2;
    picture[std::size_t(mark2.y() * kWidth + mark2.x())] = 2;
    const std::optional<std::vector<BYTE>> layer = kelvary::CanvasFromDisplay(picture, kWidth, kHeight, kelvary::HeelSettings{});
    ASSERT_TRUE(layer);
    const QString file = WriteSavablePattern(Path(QStringLiteral("heel.pat")), kWidth, kHeight, 6, kMachine7F, [&](CBASEDATA& data) {
        for (std::size_t i = 0; i < layer->size(); ++i) data.m_pCells[i].value[kCellWgColor] = (*layer)[i];
    });

    QProcess* hosmera = nullptr;
    std::optional<TopWindow> main = StartHosmera(&hosmera, {file}, QStringLiteral("zh_CN.UTF-8"), ShippedMachine::SevenFeederTerry);
    ASSERT_TRUE(main);
    const qint64 pid = Pid(hosmera);
    const std::optional<QPoint> handOver = OpenHeelView(pid, *main, true);
    ASSERT_TRUE(handOver) << "no heel jacquard view with its hand-over button";
    X().Click(*handOver);
    const std::optional<TopWindow> kelvary = WaitForKelvary(pid);
    ASSERT_TRUE(kelvary) << "Kelvary did not come";

    PointerAway();
    const QImage pen = kelvary::ToolBoxIcon(3).pixmap(kelvary::kToolIconSize).toImage();
    std::optional<QPoint> penButton;
    ASSERT_TRUE(WaitUntil([&] { return (penButton = FindPicture(pen, kelvary->rect)).has_value(); }, kWaitMs))
        << "no pen in Kelvary's tool box";
    X().Click(*penButton + QPoint(kelvary::kToolIconSize / 2, kelvary::kToolIconSize / 2));
    PointerAway();
    std::optional<KelvaryCanvas> canvas;
    ASSERT_TRUE(WaitUntil(
        [&] {
            return (canvas = FindKelvaryCanvas(Steady(kelvary->rect), kelvary->rect.topLeft(), mark1, mark2, 2, kWidth, kHeight))
                .has_value();
        },
        kWaitMs))
        << "Kelvary's canvas with the two marks is not shown";

    // The cells shown, read a pixel off each cell's middle (never under the cross-hair).
    const auto shownCell = [&](const QImage& shown, QPoint c) {
        const QRgb rgb = shown.pixel(c.x() * KelvaryCanvas::kCell + 1, c.y() * KelvaryCanvas::kCell + 1) | 0xFF000000u;
        const QList<QRgb>& colours = kelvary::HeelColorTableRgb();
        for (qsizetype i = 0; i < colours.size(); ++i)
            if ((colours[i] | 0xFF000000u) == rgb) return int(i);
        return -1;
    };
    const auto canvasPicture = [&] {
        return X().Grab(QRect(canvas->origin, QSize(kWidth, kHeight) * KelvaryCanvas::kCell)).convertToFormat(QImage::Format_RGB32);
    };
    const LStroke l{QPoint(4, 5), QPoint(30, 5), QPoint(30, 26)};
    const auto where = [&](QPoint c) { return canvas->At(c); };
    ReleaseOnFailure button;
    PressAtStart(l, where);
    ASSERT_TRUE(WaitUntil([&] { return shownCell(canvasPicture(), l.start) == 1; }, kWaitMs)) << "the press is not shown";
    button.released = true;
    ASSERT_NO_FATAL_FAILURE(Send(kelvary->pid, [&] { SendMovesAndRelease(l, where, 2); }));
    PointerAway();
    std::string seen;
    EXPECT_TRUE(WaitUntil(
        [&] {
            const QImage shown = canvasPicture();
            std::ostringstream out;
            for (int r = 0; r < kHeight; ++r, out << '\n')
                for (int c = 0; c < kWidth; ++c) {
                    const int v = shownCell(shown, QPoint(c, r));
                    out << (v < 0 ? '?' : v == 0 ? '.' : char('0' + v % 10));
                }
            seen = out.str();
            for (const QPoint& c : l.OnTheL())
                if (shownCell(shown, c) != 1) return false;
            for (const QPoint& c : l.OnTheDiagonal())
                if (shownCell(shown, c) != 0) return false;
            return true;
        },
        kWaitMs))
        << "Kelvary shows the stroke not as the L:\n" << seen;
    X().CloseWindow(kelvary->id);
    AnswerUntilGone(pid, kelvary->id, *kelvary);
}

INSTANTIATE_TEST_SUITE_P(Input, PointerMovesThroughX, ::testing::Values(Sent::WhileStopped, Sent::AtOnce), NameOf);

} // namespace

} // namespace pointer_moves_test
