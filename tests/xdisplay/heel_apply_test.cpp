// The heel hand-over through the window system: a temporary copy that the copy timer makes while
// Hosmera waits for Kelvary shows no box, even for a heel layer whose boundary the save refuses,
// and Hosmera takes input again once Kelvary ends; a heel applied with gaps is saved as applied,
// also after a switch to another pattern and back while it still floats; with Kelvary's pen
// current, Ctrl+Z and Ctrl+Y change the picture by their commands alone; blocks that another
// process changes while Kelvary holds them are refused by Hosmera, and the layer stays; a refused
// write-back after a Yes to the apply's question keeps Kelvary open with the drawing; an unedited
// apply gives the layer back in every cell, and cells of colour 8 are named before they go;
// blocks shorter than their size are refused at Kelvary's start.
#include "heeleditor/CanvasHandoff.h"
#include "heeleditor/HeelColours.h"
#include "heeleditor/widgets/HeelIcons.h"
#include "platform/NamedMapping.h"
#include "shell/ToolBoxContent.h"
#include "tests/xdisplay/Driver.h"
#include "tests/xdisplay/Patterns.h"
#include "tools/ToolIds.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>

#include <functional>
#include <sstream>

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

namespace {

using namespace xdisplay;
using namespace tooltype;

constexpr int kWidth = 40;
constexpr int kHeight = 30;

// Kelvary's Apply button (the first of its toolbar), from its window's top-left.
const QPoint kKelvaryApply(24, 38);

// Kelvary's canvas on the screen at its starting cell size: cell (c, r) covers the pixels from
// origin + 6 (c, r) + (1, 1) to origin + 6 (c, r) + (5, 5), with a grey grid line before it.
struct KelvaryCanvas
{
    static constexpr int kCell = 6;
    QPoint origin;
    int width = 0;
    int height = 0;
    // The middle of a cell, where a click goes.
    QPoint At(int col, int row) const { return origin + QPoint(col * kCell + 3, row * kCell + 3); }
};

// Cells of a heel picture, row by row: colour indices, -1 where the screen shows no colour of the
// heel colour table.
using HeelCells = std::vector<int>;

std::string DescribeHeel(const HeelCells& cells, int width)
{
    std::ostringstream out;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        out << (cells[i] < 0 ? '?' : cells[i] == 0 ? '.' : char('0' + cells[i] % 10));
        if ((i + 1) % std::size_t(width) == 0) out << '\n';
    }
    return out.str();
}

class HeelApplyThroughX : public XDisplayTest
{
protected:
    // Sets the installation's interval of the temporary copies (milliseconds).
    void SetCopyInterval(int milliseconds)
    {
        const QString ini = ProgramDir() + QStringLiteral("/manufactory.ini");
        QFile file(ini);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        QString text = QString::fromUtf8(file.readAll());
        file.close();
        const qsizetype at = text.indexOf(QStringLiteral("timegap="));
        ASSERT_GE(at, 0);
        const qsizetype end = text.indexOf(u'\n', at);
        text.replace(at, end - at, QStringLiteral("timegap=%1").arg(milliseconds));
        ASSERT_TRUE(testsupport::WriteAll(ini, text.toUtf8()));
    }

    // Where Kelvary draws its canvas: found from two cells of one colour that the picture holds
    // alone, at first and second (no other 5 x 5 square of that colour lies that far apart).
    std::optional<KelvaryCanvas> FindKelvaryCanvas(const TopWindow& kelvary, QPoint first, QPoint second, int colour,
                                                   int width, int height) const
    {
        const QImage window = Steady(kelvary.rect).convertToFormat(QImage::Format_RGB32);
        const QRgb rgb = kelvary::HeelColorTableRgb().value(colour) | 0xFF000000u;
        auto is = [&](int x, int y) {
            return x >= 0 && y >= 0 && x < window.width() && y < window.height() && (window.pixel(x, y) | 0xFF000000u) == rgb;
        };
        // The top-left corners of the 5 x 5 squares of the colour.
        std::vector<QPoint> squares;
        for (int y = 0; y < window.height(); ++y)
            for (int x = 0; x < window.width(); ++x) {
                if (!is(x, y) || is(x - 1, y) || is(x, y - 1) || is(x + 5, y) || is(x, y + 5)) continue;
                bool whole = true;
                for (int dy = 0; dy < 5 && whole; ++dy)
                    for (int dx = 0; dx < 5 && whole; ++dx) whole = is(x + dx, y + dy);
                if (whole) squares.push_back(QPoint(x, y));
            }
        const QPoint apart = (second - first) * KelvaryCanvas::kCell;
        for (const QPoint& a : squares)
            for (const QPoint& b : squares)
                if (b - a == apart)
                    return KelvaryCanvas{kelvary.rect.topLeft() + a - first * KelvaryCanvas::kCell - QPoint(1, 1), width, height};
        return std::nullopt;
    }

    // The cells Kelvary's canvas shows, read a pixel off each cell's middle: the cross-hair
    // through a pointer at a cell's middle never covers that pixel.
    HeelCells ShownHeelCells(const KelvaryCanvas& canvas) const
    {
        const QImage shown = X().Grab(QRect(canvas.origin, QSize(canvas.width, canvas.height) * KelvaryCanvas::kCell))
                                 .convertToFormat(QImage::Format_RGB32);
        const QList<QRgb>& colours = kelvary::HeelColorTableRgb();
        HeelCells cells;
        for (int r = 0; r < canvas.height; ++r)
            for (int c = 0; c < canvas.width; ++c) {
                const QRgb rgb = shown.pixel(c * KelvaryCanvas::kCell + 1, r * KelvaryCanvas::kCell + 1) | 0xFF000000u;
                int index = -1;
                for (qsizetype i = 0; i < colours.size() && index < 0; ++i)
                    if ((colours[i] | 0xFF000000u) == rgb) index = int(i);
                cells.push_back(index);
            }
        return cells;
    }

    // The newest temporary copy in the program folder written after since, if any.
    std::optional<QFileInfo> CopyWrittenAfter(const QDateTime& since) const
    {
        for (const QFileInfo& info : QDir(ProgramDir()).entryInfoList({QStringLiteral("TMP_*.TMP")}, QDir::Files))
            if (info.lastModified() > since && info.size() > 0) return info;
        return std::nullopt;
    }

    // A 40 x 30 pattern of the seven-feeder machine (type 52) whose heel layer holds plane, row by row.
    QString WriteHeelPattern(const QString& name, const std::vector<BYTE>& plane)
    {
        const QString path = WriteSavablePattern(Path(name), kWidth, kHeight, 6, kMachine7F, [&](CBASEDATA& data) {
            for (std::size_t i = 0; i < plane.size(); ++i) data.m_pCells[i].value[kCellWgColor] = plane[i];
        });
        const std::unique_ptr<CBASEDATA> back = ReadPattern(path, kFileTypePAT, kMachine7F);
        if (!back) return QString();
        std::vector<BYTE> stored;
        for (std::size_t i = 0; i < plane.size(); ++i) stored.push_back(back->m_pCells[i].value[kCellWgColor]);
        EXPECT_EQ(stored, plane) << "the heel layer is not kept in the file";
        return path;
    }

    // Kelvary's pen, chosen from its tool box.
    void ChooseKelvaryPen(const TopWindow& kelvary)
    {
        PointerAway();
        const QImage pen = kelvary::ToolBoxIcon(3).pixmap(kelvary::kToolIconSize).toImage();
        std::optional<QPoint> penButton;
        ASSERT_TRUE(WaitUntil([&] { return (penButton = FindPicture(pen, kelvary.rect)).has_value(); }, kWaitMs))
            << "no pen in Kelvary's tool box";
        X().Click(*penButton + QPoint(kelvary::kToolIconSize / 2, kelvary::kToolIconSize / 2));
        PointerAway();
    }

    // Types the left and the right gap into the heel settings pane at Kelvary's right and takes
    // them with its 应用配置 button. The pane's edits are the white runs down its right side:
    // start row, then (past the heel type's disabled box) the left and the right gap, the
    // overlaps and the pattern's size; the button is the first dark run below them.
    void TakeGaps(const TopWindow& kelvary, int left, int right)
    {
        struct Run { int top; int bottom; };
        std::vector<Run> fields;
        std::optional<QPoint> takeSettings;
        const int fieldX = kelvary.rect.width() - 30;
        const int buttonX = kelvary.rect.width() - 120;
        ASSERT_TRUE(WaitUntil(
            [&] {
                const QImage window = Steady(kelvary.rect);
                fields.clear();
                int start = -1;
                for (int y = 60; y < window.height(); ++y) {
                    const bool white = qGray(window.pixel(fieldX, y)) >= 250;
                    if (white && start < 0) start = y;
                    if (!white && start >= 0) {
                        if (y - start >= 14) fields.push_back({start, y - 1});
                        start = -1;
                    }
                }
                if (fields.size() < 7) return false;
                start = -1;
                for (int y = fields[6].bottom + 1; y < window.height() && !takeSettings; ++y) {
                    const bool dark = qGray(window.pixel(buttonX, y)) < 120;
                    if (dark && start < 0) start = y;
                    if (!dark && start >= 0) {
                        if (y - start >= 14) takeSettings = kelvary.rect.topLeft() + QPoint(buttonX, (start + y) / 2);
                        start = -1;
                    }
                }
                return takeSettings.has_value();
            },
            kWaitMs))
            << "no gap fields and 应用配置 button in Kelvary (" << fields.size() << " fields)";
        for (const auto& [field, value] : {std::pair{fields[1], QString::number(left)}, std::pair{fields[2], QString::number(right)}}) {
            X().Click(kelvary.rect.topLeft() + QPoint(fieldX, (field.top + field.bottom) / 2));
            X().Key(QStringLiteral("ctrl+a"));
            X().Type(value);
        }
        X().Click(*takeSettings);
        PointerAway();
        Steady(kelvary.rect);
    }
};

TEST_F(HeelApplyThroughX, ACopyDuringTheWaitOfARefusedHeelShowsNoBoxAndHosmeraTakesInputAfterwards)
{
    // The shortest interval the installation's settings allow: a minute.
    SetCopyInterval(60000);

    // A heel layer the boundary check refuses: in row 5 a 9 with an 8 right after it, which
    // bounds nothing. A band of colour 2 besides, in the last rows.
    std::vector<BYTE> plane(std::size_t(kWidth * kHeight), 0);
    plane[std::size_t(5 * kWidth + 3)] = 9;
    plane[std::size_t(5 * kWidth + 4)] = 8;
    for (int y = 25; y < kHeight; ++y)
        for (int x = 12; x <= 18; ++x) plane[std::size_t(y * kWidth + x)] = 2;
    const QString file = WriteHeelPattern(QStringLiteral("refused.pat"), plane);
    ASSERT_FALSE(file.isEmpty());

    QProcess* hosmera = nullptr;
    std::optional<TopWindow> main = StartHosmera(&hosmera, {file}, QStringLiteral("zh_CN.UTF-8"), ShippedMachine::SevenFeederTerry);
    ASSERT_TRUE(main);
    const qint64 pid = Pid(hosmera);

    const std::optional<QPoint> handOver = OpenHeelView(pid, *main, true);
    ASSERT_TRUE(handOver) << "no heel jacquard view with its hand-over button";
    const std::optional<PatternGrid> grid = LocatePattern(*main, kWidth, kHeight);
    ASSERT_TRUE(grid) << "the heel jacquard layer is not shown";
    PointerAway();
    const std::vector<Shown> before = ShownCells(*grid);

    X().Click(*handOver);
    const std::optional<TopWindow> kelvary = WaitForKelvary(pid);
    ASSERT_TRUE(kelvary) << "Kelvary did not come";
    const QDateTime came = QDateTime::currentDateTime();

    // The copy timer fires while Hosmera waits: a copy is written, Kelvary is still there, and
    // Hosmera shows no box.
    std::optional<QFileInfo> copy;
    ASSERT_TRUE(WaitUntil([&] { return (copy = CopyWrittenAfter(came)).has_value(); }, kLongWaitMs))
        << "no temporary copy was written during the wait";
    bool kelvaryThere = false;
    for (const TopWindow& w : X().Windows())
        if (w.id == kelvary->id) kelvaryThere = true;
    ASSERT_TRUE(kelvaryThere) << "Kelvary ended before the copy";
    EXPECT_FALSE(WaitForDialog(pid, qint64(main->id), 3000)) << "Hosmera shows a box during the wait";

    // Kelvary ends with Apply and nothing changed, after a Yes to its question, which names the
    // lone marks the apply removes. What comes back is the layer collapsed and expanded again with
    // the settings Kelvary starts with (no gaps, so the lone marks go), placed by the tool change
    // below.
    const std::optional<std::vector<BYTE>> shownInKelvary = kelvary::DisplayFromCanvas(plane, kWidth, kHeight);
    ASSERT_TRUE(shownInKelvary);
    const std::optional<std::vector<BYTE>> back =
        kelvary::CanvasFromDisplay(*shownInKelvary, kWidth, kHeight, kelvary::HeelSettings{});
    ASSERT_TRUE(back);
    std::vector<Shown> expected;
    for (BYTE v : *back) expected.push_back(v == 0 ? Shown::Empty : v == 1 ? Shown::Ink : Shown::Other);
    ASSERT_EQ(expected[std::size_t(25 * kWidth + 12)], Shown::Other) << "the band of colour 2 is not in the layer that comes back";
    X().Click(kelvary->rect.topLeft() + kKelvaryApply);
    const std::optional<TopWindow> question = WaitForDialog(kelvary->pid, qint64(kelvary->id), kLongWaitMs);
    ASSERT_TRUE(question) << "Apply did not name the marks it removes";
    PressOn(*question);
    ASSERT_TRUE(WaitForWindowGone(kelvary->id, kLongWaitMs)) << "Kelvary did not end on Apply";

    // Hosmera takes input again: a tool can be chosen, the File menu opens; the layer is the one
    // Kelvary applied, with no stray row at row 0.
    main = WaitForMainWindow(pid);
    ASSERT_TRUE(main);
    EXPECT_FALSE(WaitForDialog(pid, qint64(main->id), 2000)) << "Hosmera shows a box after the wait";
    ChooseTool(*main, kLine);
    const std::optional<QPoint> line = ToolButton(*main, kLine);
    ASSERT_TRUE(line);
    const QRect lineArea(*line - QPoint(kToolBoxImageSize, kToolBoxImageSize), QSize(60, 60));
    EXPECT_TRUE(WaitUntil([&] { return FindPicture(ToolBoxPicture(kLine, ToolBoxImage::Selected), lineArea).has_value(); }, kWaitMs))
        << "the tool box takes no click after the wait";
    PointerAway();
    EXPECT_NE(before, expected);
    EXPECT_TRUE(WaitForCells(*grid, expected)) << Describe(ShownCells(*grid), kWidth);
    EXPECT_FILE_MENU_OPENS(*main);
}

TEST_F(HeelApplyThroughX, AHeelAppliedWithGapsIsSavedAsAppliedWithNoStrayRowAtTheTop)
{
    // The layer of a picture of two areas side by side, the right one reaching the picture's last
    // row (the expanded heel's last half-row holds colour).
    std::vector<BYTE> picture(std::size_t(kWidth * kHeight), 0);
    for (int y = 8; y < 16; ++y)
        for (int x = 4; x <= 12; ++x) picture[std::size_t(y * kWidth + x)] = 2;
    for (int y = 20; y < kHeight; ++y)
        for (int x = 22; x <= 30; ++x) picture[std::size_t(y * kWidth + x)] = 3;
    const std::optional<std::vector<BYTE>> layer = kelvary::CanvasFromDisplay(picture, kWidth, kHeight, kelvary::HeelSettings{});
    ASSERT_TRUE(layer);
    const QString file = WriteHeelPattern(QStringLiteral("areas.pat"), *layer);
    ASSERT_FALSE(file.isEmpty());
    const QByteArray before = testsupport::ReadAll(file);

    // What the apply with gaps left 2 and right 3 gives for the picture Kelvary shows.
    const std::optional<std::vector<BYTE>> shown = kelvary::DisplayFromCanvas(*layer, kWidth, kHeight);
    ASSERT_TRUE(shown);
    kelvary::HeelSettings gaps;
    gaps.leftGap = 2;
    gaps.rightGap = 3;
    const std::optional<std::vector<BYTE>> applied = kelvary::CanvasFromDisplay(*shown, kWidth, kHeight, gaps);
    ASSERT_TRUE(applied);

    QProcess* hosmera = nullptr;
    std::optional<TopWindow> main = StartHosmera(&hosmera, {file}, QStringLiteral("zh_CN.UTF-8"), ShippedMachine::SevenFeederTerry);
    ASSERT_TRUE(main);
    const qint64 pid = Pid(hosmera);
    const std::optional<QPoint> handOver = OpenHeelView(pid, *main, true);
    ASSERT_TRUE(handOver) << "no heel jacquard view with its hand-over button";
    X().Click(*handOver);
    const std::optional<TopWindow> kelvary = WaitForKelvary(pid);
    ASSERT_TRUE(kelvary) << "Kelvary did not come";

    ASSERT_NO_FATAL_FAILURE(TakeGaps(*kelvary, 2, 3));

    // Apply; Kelvary ends.
    X().Click(kelvary->rect.topLeft() + kKelvaryApply);
    ASSERT_TRUE(WaitForWindowGone(kelvary->id, kLongWaitMs)) << "Kelvary did not end on Apply";
    main = WaitForMainWindow(pid);
    ASSERT_TRUE(main);

    // A tool change places the heel; Ctrl+S saves it and reports success (a refused heel would
    // show its box and write nothing).
    ChooseTool(*main, kLine);
    const std::optional<QPoint> line = ToolButton(*main, kLine);
    ASSERT_TRUE(line);
    const QRect lineArea(*line - QPoint(kToolBoxImageSize, kToolBoxImageSize), QSize(60, 60));
    ASSERT_TRUE(WaitUntil([&] { return FindPicture(ToolBoxPicture(kLine, ToolBoxImage::Selected), lineArea).has_value(); }, kWaitMs))
        << "the line tool is not shown chosen";
    Focus(*main);
    X().Key(QStringLiteral("ctrl+s"));
    ASSERT_TRUE(WaitForSavedPattern(pid, qint64(main->id), file, before)) << "the applied heel was not saved";

    // The file holds the heel as applied, with nothing at row 0.
    const std::unique_ptr<CBASEDATA> saved = ReadPattern(file, kFileTypePAT, kMachine7F);
    ASSERT_TRUE(saved);
    std::vector<BYTE> heel;
    for (std::size_t i = 0; i < applied->size(); ++i) heel.push_back(saved->m_pCells[i].value[kCellWgColor]);
    EXPECT_EQ(heel, *applied);
    EXPECT_EQ(std::count(heel.begin(), heel.begin() + kWidth, BYTE(0)), kWidth) << "a stray row at row 0";
    EXPECT_NE(heel, *layer) << "the gaps were not applied";
    EXPECT_FILE_MENU_OPENS(*main);
}

// The heel handed back still floats when another pattern becomes active (a new one, Ctrl+N and
// Return) and this one again (Ctrl+Tab): it is placed, and the save writes it as applied.
TEST_F(HeelApplyThroughX, AHeelHandedBackIsKeptThroughASwitchToAnotherPatternAndBack)
{
    std::vector<BYTE> picture(std::size_t(kWidth * kHeight), 0);
    for (int y = 8; y < 16; ++y)
        for (int x = 4; x <= 12; ++x) picture[std::size_t(y * kWidth + x)] = 2;
    const std::optional<std::vector<BYTE>> layer = kelvary::CanvasFromDisplay(picture, kWidth, kHeight, kelvary::HeelSettings{});
    ASSERT_TRUE(layer);
    const QString file = WriteHeelPattern(QStringLiteral("SWITCHHEEL.PAT"), *layer);
    ASSERT_FALSE(file.isEmpty());
    const QByteArray before = testsupport::ReadAll(file);
    const std::optional<std::vector<BYTE>> shown = kelvary::DisplayFromCanvas(*layer, kWidth, kHeight);
    ASSERT_TRUE(shown);
    kelvary::HeelSettings gaps;
    gaps.leftGap = 2;
    gaps.rightGap = 3;
    const std::optional<std::vector<BYTE>> applied = kelvary::CanvasFromDisplay(*shown, kWidth, kHeight, gaps);
    ASSERT_TRUE(applied);
    ASSERT_NE(*applied, *layer);

    QProcess* hosmera = nullptr;
    std::optional<TopWindow> main = StartHosmera(&hosmera, {file}, QStringLiteral("zh_CN.UTF-8"), ShippedMachine::SevenFeederTerry);
    ASSERT_TRUE(main);
    const qint64 pid = Pid(hosmera);
    const std::optional<QPoint> handOver = OpenHeelView(pid, *main, true);
    ASSERT_TRUE(handOver) << "no heel jacquard view with its hand-over button";
    X().Click(*handOver);
    const std::optional<TopWindow> kelvary = WaitForKelvary(pid);
    ASSERT_TRUE(kelvary) << "Kelvary did not come";
    ASSERT_NO_FATAL_FAILURE(TakeGaps(*kelvary, 2, 3));
    X().Click(kelvary->rect.topLeft() + kKelvaryApply);
    ASSERT_TRUE(WaitForWindowGone(kelvary->id, kLongWaitMs)) << "Kelvary did not end on Apply";
    main = WaitForMainWindow(pid);
    ASSERT_TRUE(main);

    // A new pattern becomes the active one, then this one again.
    ASSERT_NO_FATAL_FAILURE(SwitchToANewPatternAndBack(pid, main, QStringLiteral("SWITCHHEEL")));

    // Ctrl+S saves the heel as applied, reporting success (the save would write nothing new, and
    // the wait fail, had the heel gone).
    Focus(*main);
    X().Key(QStringLiteral("ctrl+s"));
    ASSERT_TRUE(WaitForSavedPattern(pid, qint64(main->id), file, before)) << "the applied heel was not saved";
    const std::unique_ptr<CBASEDATA> saved = ReadPattern(file, kFileTypePAT, kMachine7F);
    ASSERT_TRUE(saved);
    std::vector<BYTE> heel;
    for (std::size_t i = 0; i < applied->size(); ++i) heel.push_back(saved->m_pCells[i].value[kCellWgColor]);
    EXPECT_EQ(heel, *applied);
    EXPECT_FILE_MENU_OPENS(*main);
}

// The pen current in Kelvary, three clicks, then Ctrl+Z and Ctrl+Y with the pointer over a
// clicked cell and over a blank one: the picture changes by the commands alone (the Ctrl of a
// shortcut is no tap of Ctrl, which would start and end a keyboard stroke at the pointer). A tap
// of Ctrl, the right arrow three times and a tap of Ctrl still draw four cells. What Apply gives
// Hosmera is saved and read back.
TEST_F(HeelApplyThroughX, CtrlZAndCtrlYWithThePenCurrentNeverDraw)
{
    // Two cells of colour 2 that show where the canvas is.
    const QPoint mark1(1, 1), mark2(31, 21);
    HeelCells picture(std::size_t(kWidth * kHeight), 0);
    auto at = [](HeelCells& cells, QPoint p) -> int& { return cells[std::size_t(p.y() * kWidth + p.x())]; };
    at(picture, mark1) = 2;
    at(picture, mark2) = 2;
    const std::vector<BYTE> pictureBytes(picture.begin(), picture.end());
    const std::optional<std::vector<BYTE>> layer = kelvary::CanvasFromDisplay(pictureBytes, kWidth, kHeight, kelvary::HeelSettings{});
    ASSERT_TRUE(layer);
    const std::optional<std::vector<BYTE>> shownBack = kelvary::DisplayFromCanvas(*layer, kWidth, kHeight);
    ASSERT_TRUE(shownBack && *shownBack == pictureBytes) << "Kelvary would not show the marks as drawn";
    const QString file = WriteHeelPattern(QStringLiteral("shortcuts.pat"), *layer);
    ASSERT_FALSE(file.isEmpty());
    const QByteArray before = testsupport::ReadAll(file);

    QProcess* hosmera = nullptr;
    std::optional<TopWindow> main = StartHosmera(&hosmera, {file}, QStringLiteral("zh_CN.UTF-8"), ShippedMachine::SevenFeederTerry);
    ASSERT_TRUE(main);
    const qint64 pid = Pid(hosmera);
    const std::optional<QPoint> handOver = OpenHeelView(pid, *main, true);
    ASSERT_TRUE(handOver) << "no heel jacquard view with its hand-over button";
    X().Click(*handOver);
    const std::optional<TopWindow> kelvary = WaitForKelvary(pid);
    ASSERT_TRUE(kelvary) << "Kelvary did not come";

    // The pen from Kelvary's tool box.
    PointerAway();
    const QImage pen = kelvary::ToolBoxIcon(3).pixmap(kelvary::kToolIconSize).toImage();
    std::optional<QPoint> penButton;
    ASSERT_TRUE(WaitUntil([&] { return (penButton = FindPicture(pen, kelvary->rect)).has_value(); }, kWaitMs))
        << "no pen in Kelvary's tool box";
    X().Click(*penButton + QPoint(kelvary::kToolIconSize / 2, kelvary::kToolIconSize / 2));
    PointerAway();
    std::optional<KelvaryCanvas> canvas;
    ASSERT_TRUE(WaitUntil([&] { return (canvas = FindKelvaryCanvas(*kelvary, mark1, mark2, 2, kWidth, kHeight)).has_value(); }, kWaitMs))
        << "Kelvary's canvas with the two marks is not shown";

    // The picture with the marks and the pen's colour 1 in the given cells.
    auto with = [&](std::initializer_list<QPoint> cells) {
        HeelCells out = picture;
        for (const QPoint& p : cells) at(out, p) = 1;
        return out;
    };
    auto expectShown = [&](const HeelCells& want, const char* what) {
        HeelCells shown;
        EXPECT_TRUE(WaitUntil([&] { return (shown = ShownHeelCells(*canvas)) == want; }, kWaitMs))
            << what << ":\n" << DescribeHeel(shown, kWidth) << "wanted:\n" << DescribeHeel(want, kWidth);
    };
    const QPoint a(5, 5), c(15, 5), b(10, 5), blank(20, 10);
    X().Click(canvas->At(a.x(), a.y()));
    expectShown(with({a}), "the first click");
    X().Click(canvas->At(c.x(), c.y()));
    expectShown(with({a, c}), "the second click");
    X().Click(canvas->At(b.x(), b.y()));
    expectShown(with({a, c, b}), "the third click");

    const struct
    {
        const char* keys;
        bool pointerOverBlank;
        HeelCells after;
    } steps[] = {
        {"ctrl+z", false, with({a, c})},
        {"ctrl+z", false, with({a})},
        {"ctrl+y", true, with({a, c})},
        {"ctrl+y", true, with({a, c, b})},
        {"ctrl+z", true, with({a, c})},
    };
    for (const auto& step : steps) {
        if (step.pointerOverBlank) X().MoveTo(canvas->At(blank.x(), blank.y()));
        X().Key(QString::fromLatin1(step.keys));
        expectShown(step.after, step.keys);
    }

    // The keyboard stroke: four cells from the pointer's.
    const QPoint from(5, 12);
    X().MoveTo(canvas->At(from.x(), from.y()));
    X().Key(QStringLiteral("Control_L"));
    for (int i = 0; i < 3; ++i) X().Key(QStringLiteral("Right"));
    X().Key(QStringLiteral("Control_L"));
    const HeelCells last = with({a, c, from, from + QPoint(1, 0), from + QPoint(2, 0), from + QPoint(3, 0)});
    expectShown(last, "the keyboard stroke");

    // Apply; a tool change in Hosmera places the heel, and the saved file holds what was applied.
    PointerAway();
    X().Click(kelvary->rect.topLeft() + kKelvaryApply);
    ASSERT_TRUE(WaitForWindowGone(kelvary->id, kLongWaitMs)) << "Kelvary did not end on Apply";
    main = WaitForMainWindow(pid);
    ASSERT_TRUE(main);
    ChooseTool(*main, kLine);
    Focus(*main);
    ASSERT_TRUE(SaveAndReadPattern(pid, *main, file, before)) << "the applied heel was not saved";
    const std::unique_ptr<CBASEDATA> saved = ReadPattern(file, kFileTypePAT, kMachine7F);
    ASSERT_TRUE(saved);
    const std::vector<BYTE> lastBytes(last.begin(), last.end());
    const std::optional<std::vector<BYTE>> applied = kelvary::CanvasFromDisplay(lastBytes, kWidth, kHeight, kelvary::HeelSettings{});
    ASSERT_TRUE(applied);
    std::vector<BYTE> heel;
    for (std::size_t i = 0; i < applied->size(); ++i) heel.push_back(saved->m_pCells[i].value[kCellWgColor]);
    EXPECT_EQ(heel, *applied);
    EXPECT_FILE_MENU_OPENS(*main);
}

} // namespace

namespace {

// The blocks of the hand-over that runs now, found under the prefix the test gave the programs.
struct HandOverBlocksNow
{
    QString size;
    QString cells;
};

std::optional<HandOverBlocksNow> FindHandOverBlocks()
{
    HandOverBlocksNow found;
    for (const QString& name : ExistingHandOverBlocks()) {
        if (name.endsWith(QLatin1String(kCanvasSizeMapping))) found.size = name;
        if (name.endsWith(QLatin1String(kCanvasDibMapping))) found.cells = name;
    }
    if (found.size.isEmpty() || found.cells.isEmpty()) return std::nullopt;
    return found;
}

} // namespace

// While Kelvary holds the hand-over, another process of the user (this test) changes the blocks:
// first the largest pattern size with a cell block grown to match, then colour noise over the
// cells. Kelvary is closed each time; Hosmera says the data does not fit and the layer stays as
// it was, with nothing floating over it.
TEST_F(HeelApplyThroughX, BlocksChangedWhileKelvaryHoldsThemAreRefusedAndTheLayerStays)
{
    const QString prefix = QStringLiteral("hosxdblk%1-").arg(QCoreApplication::applicationPid());
    SetProgramEnvironment(QStringLiteral("HOS_CANVAS_SHM_PREFIX"), prefix);
    qputenv(kCanvasMappingPrefixEnv, prefix.toLatin1());
    struct PrefixScope
    {
        ~PrefixScope() { qunsetenv(kCanvasMappingPrefixEnv); }
    } prefixScope;

    std::vector<BYTE> plane(std::size_t(kWidth * kHeight), 0);
    for (int x = 5; x <= 20; ++x) plane[std::size_t(10 * kWidth + x)] = 1;
    for (int y = 25; y < kHeight; ++y)
        for (int x = 12; x <= 18; ++x) plane[std::size_t(y * kWidth + x)] = 2;
    const QString file = WriteHeelPattern(QStringLiteral("tampered.pat"), plane);
    ASSERT_FALSE(file.isEmpty());

    QProcess* hosmera = nullptr;
    std::optional<TopWindow> main = StartHosmera(&hosmera, {file}, QStringLiteral("zh_CN.UTF-8"), ShippedMachine::SevenFeederTerry);
    ASSERT_TRUE(main);
    const qint64 pid = Pid(hosmera);
    const std::optional<QPoint> handOver = OpenHeelView(pid, *main, true);
    ASSERT_TRUE(handOver) << "no heel jacquard view with its hand-over button";
    const std::optional<PatternGrid> grid = LocatePattern(*main, kWidth, kHeight);
    ASSERT_TRUE(grid) << "the heel jacquard layer is not shown";
    PointerAway();
    const std::vector<Shown> before = ShownCells(*grid);
    ASSERT_EQ(before[std::size_t(10 * kWidth + 5)], Shown::Ink);
    ASSERT_EQ(before[std::size_t(26 * kWidth + 12)], Shown::Other);

    const auto growToTheLargestSize = [](const HandOverBlocksNow& blocks) {
        const CanvasSizeBlock large{512, 65535};
        const int fd = ::shm_open(CNamedMapping::SystemName(blocks.cells).toLatin1().constData(), O_RDWR, 0);
        ASSERT_GE(fd, 0);
        EXPECT_EQ(::ftruncate(fd, off_t(large.width) * large.height), 0);
        ::close(fd);
        CNamedMapping size;
        ASSERT_TRUE(size.OpenExisting(blocks.size));
        BYTE bytes[8];
        EncodeCanvasSize(large, bytes);
        ASSERT_TRUE(size.Write(0, bytes, 8));
    };
    const auto fillWithNoise = [](const HandOverBlocksNow& blocks) {
        CNamedMapping cells;
        ASSERT_TRUE(cells.OpenExisting(blocks.cells));
        ASSERT_EQ(cells.Size(), qint64(kWidth) * kHeight);
        std::vector<BYTE> noise(std::size_t(cells.Size()));
        for (std::size_t i = 0; i < noise.size(); ++i) noise[i] = BYTE(0xFF - i % 7);
        ASSERT_TRUE(cells.Write(0, noise.data(), qint64(noise.size())));
    };
    for (const auto& [what, change] : {std::pair{"the largest size", std::function<void(const HandOverBlocksNow&)>(growToTheLargestSize)},
                                       std::pair{"colour noise", std::function<void(const HandOverBlocksNow&)>(fillWithNoise)}}) {
        SCOPED_TRACE(what);
        X().Click(*handOver);
        const std::optional<TopWindow> kelvary = WaitForKelvary(pid);
        ASSERT_TRUE(kelvary) << "Kelvary did not come";
        const std::optional<HandOverBlocksNow> blocks = FindHandOverBlocks();
        ASSERT_TRUE(blocks) << "no blocks of the hand-over under " << prefix.toStdString();
        ASSERT_NO_FATAL_FAILURE(change(*blocks));

        // Kelvary closed with its close box (it ends normally, so the one box Hosmera can show
        // now is the refusal): Hosmera refuses what the blocks hold.
        X().CloseWindow(kelvary->id);
        ASSERT_TRUE(WaitForWindowGone(kelvary->id, kLongWaitMs)) << "Kelvary did not close";
        const std::optional<TopWindow> box = WaitForDialog(pid, qint64(main->id), kLongWaitMs);
        ASSERT_TRUE(box) << "Hosmera did not say that the data does not fit";
        PressOn(*box);
        ASSERT_TRUE(WaitForWindowGone(box->id, kWaitMs)) << "the box stayed";

        // Nothing floats: a tool change places nothing, and the layer shows what it held.
        main = WaitForMainWindow(pid);
        ASSERT_TRUE(main);
        ChooseTool(*main, kLine);
        PointerAway();
        EXPECT_TRUE(WaitForCells(*grid, before)) << Describe(ShownCells(*grid), kWidth);
        EXPECT_FALSE(FindHandOverBlocks()) << "the blocks of the hand-over were left behind";
        ChooseTool(*main, kFreePen);
    }
    EXPECT_FILE_MENU_OPENS(*main);
}

// The designer draws two areas side by side in the last rows, whose expansion runs past the
// canvas; meanwhile another process shrinks the cell block. Apply asks about the cut cells, Yes,
// and the write-back is refused; after OK Kelvary is still there with the drawing and takes the
// next click. With the block whole again the apply goes through, and the saved heel is the drawing
// as applied.
TEST_F(HeelApplyThroughX, AYesToTheApplyQuestionThenARefusalKeepsKelvaryOpenWithTheDrawing)
{
    const QString prefix = QStringLiteral("hosxdyes%1-").arg(QCoreApplication::applicationPid());
    SetProgramEnvironment(QStringLiteral("HOS_CANVAS_SHM_PREFIX"), prefix);
    qputenv(kCanvasMappingPrefixEnv, prefix.toLatin1());
    struct PrefixScope
    {
        ~PrefixScope() { qunsetenv(kCanvasMappingPrefixEnv); }
    } prefixScope;

    // Colour 2 in cell (1, 1) and down column 31 in the last three rows.
    HeelCells picture(std::size_t(kWidth * kHeight), 0);
    auto at = [](HeelCells& cells, int col, int row) -> int& { return cells[std::size_t(row * kWidth + col)]; };
    at(picture, 1, 1) = 2;
    for (int row = kHeight - 3; row < kHeight; ++row) at(picture, 31, row) = 2;
    const std::vector<BYTE> pictureBytes(picture.begin(), picture.end());
    const std::optional<std::vector<BYTE>> layer = kelvary::CanvasFromDisplay(pictureBytes, kWidth, kHeight, kelvary::HeelSettings{});
    ASSERT_TRUE(layer);
    const std::optional<std::vector<BYTE>> shownBack = kelvary::DisplayFromCanvas(*layer, kWidth, kHeight);
    ASSERT_TRUE(shownBack && *shownBack == pictureBytes) << "Kelvary would not show the picture as drawn";
    const QString file = WriteHeelPattern(QStringLiteral("yesrefused.pat"), *layer);
    ASSERT_FALSE(file.isEmpty());
    const QByteArray before = testsupport::ReadAll(file);

    QProcess* hosmera = nullptr;
    std::optional<TopWindow> main = StartHosmera(&hosmera, {file}, QStringLiteral("zh_CN.UTF-8"), ShippedMachine::SevenFeederTerry);
    ASSERT_TRUE(main);
    const qint64 pid = Pid(hosmera);
    const std::optional<QPoint> handOver = OpenHeelView(pid, *main, true);
    ASSERT_TRUE(handOver) << "no heel jacquard view with its hand-over button";
    X().Click(*handOver);
    const std::optional<TopWindow> kelvary = WaitForKelvary(pid);
    ASSERT_TRUE(kelvary) << "Kelvary did not come";
    const std::optional<HandOverBlocksNow> blocks = FindHandOverBlocks();
    ASSERT_TRUE(blocks) << "no blocks of the hand-over under " << prefix.toStdString();

    ASSERT_NO_FATAL_FAILURE(ChooseKelvaryPen(*kelvary));
    std::optional<KelvaryCanvas> canvas;
    ASSERT_TRUE(WaitUntil([&] { return (canvas = FindKelvaryCanvas(*kelvary, QPoint(1, 1), QPoint(31, kHeight - 3), 2, kWidth, kHeight)).has_value(); },
                          kWaitMs))
        << "Kelvary's canvas with the picture is not shown";
    const auto expectShown = [&](const HeelCells& want, const char* what) {
        HeelCells shown;
        EXPECT_TRUE(WaitUntil([&] { return (shown = ShownHeelCells(*canvas)) == want; }, kWaitMs))
            << what << ":\n" << DescribeHeel(shown, kWidth) << "wanted:\n" << DescribeHeel(want, kWidth);
    };
    // Colour 1 down column 5 beside it: two areas side by side in the last rows.
    HeelCells drawn = picture;
    for (int row = kHeight - 3; row < kHeight; ++row) {
        X().Click(canvas->At(5, row));
        at(drawn, 5, row) = 1;
        expectShown(drawn, "a click of the pen");
    }

    // Another process shrinks the cell block.
    const auto resizeCells = [&](off_t bytes) {
        const int fd = ::shm_open(CNamedMapping::SystemName(blocks->cells).toLatin1().constData(), O_RDWR, 0);
        ASSERT_GE(fd, 0);
        EXPECT_EQ(::ftruncate(fd, bytes), 0);
        ::close(fd);
    };
    ASSERT_NO_FATAL_FAILURE(resizeCells(100));

    // Apply, Yes to the question about the cut cells, OK to the refusal.
    PointerAway();
    X().Click(kelvary->rect.topLeft() + kKelvaryApply);
    const std::optional<TopWindow> question = WaitForDialog(kelvary->pid, qint64(kelvary->id), kLongWaitMs);
    ASSERT_TRUE(question) << "Apply asked nothing about the cut cells";
    PressOn(*question);
    ASSERT_TRUE(WaitForWindowGone(question->id, kWaitMs)) << "the question stayed";
    const std::optional<TopWindow> refusal = WaitForDialog(kelvary->pid, qint64(kelvary->id), kLongWaitMs);
    ASSERT_TRUE(refusal) << "the refused write-back was not reported";
    PressOn(*refusal);
    ASSERT_TRUE(WaitForWindowGone(refusal->id, kWaitMs)) << "the refusal stayed";

    // Kelvary stays, with the drawing, and its pen draws the next click.
    const auto kelvaryThere = [&] {
        for (const TopWindow& w : X().Windows())
            if (w.id == kelvary->id) return true;
        return false;
    };
    ASSERT_TRUE(kelvaryThere()) << "Kelvary ended after the refusal";
    PointerAway();
    expectShown(drawn, "the drawing after the refusal");
    X().Click(canvas->At(8, 10));
    at(drawn, 8, 10) = 1;
    expectShown(drawn, "a click after the refusal");
    ASSERT_TRUE(kelvaryThere()) << "Kelvary ended after the refusal";

    // The block whole again: Apply, Yes, and Kelvary ends with the drawing applied.
    ASSERT_NO_FATAL_FAILURE(resizeCells(off_t(kWidth) * kHeight));
    PointerAway();
    X().Click(kelvary->rect.topLeft() + kKelvaryApply);
    const std::optional<TopWindow> again = WaitForDialog(kelvary->pid, qint64(kelvary->id), kLongWaitMs);
    ASSERT_TRUE(again) << "Apply asked nothing about the cut cells";
    PressOn(*again);
    ASSERT_TRUE(WaitForWindowGone(kelvary->id, kLongWaitMs)) << "Kelvary did not end on Apply";
    main = WaitForMainWindow(pid);
    ASSERT_TRUE(main);
    ChooseTool(*main, kLine);
    Focus(*main);
    ASSERT_TRUE(SaveAndReadPattern(pid, *main, file, before)) << "the applied heel was not saved";
    const std::unique_ptr<CBASEDATA> saved = ReadPattern(file, kFileTypePAT, kMachine7F);
    ASSERT_TRUE(saved);
    const std::vector<BYTE> drawnBytes(drawn.begin(), drawn.end());
    const std::optional<std::vector<BYTE>> applied =
        kelvary::LayerForApply(drawnBytes, kWidth, kHeight, kelvary::HeelSettings{}, *layer);
    ASSERT_TRUE(applied);
    std::vector<BYTE> heel;
    for (std::size_t i = 0; i < applied->size(); ++i) heel.push_back(saved->m_pCells[i].value[kCellWgColor]);
    EXPECT_EQ(heel, *applied) << DescribeHeel(HeelCells(heel.begin(), heel.end()), kWidth) << "wanted:\n"
                              << DescribeHeel(HeelCells(applied->begin(), applied->end()), kWidth);
    EXPECT_FILE_MENU_OPENS(*main);
}

// A heel layer of the seven-feeder machine with cells at (0, 0) and (5, 0), which Kelvary's
// picture does not show, handed over and applied without an edit: the layer comes back in every
// cell. Handed over again, with two cells of colour 8 drawn from Kelvary's colour bar: the apply
// asks, naming them, and after a Yes the saved heel holds the layer as applied, the two cells of
// the first half-row as they were.
TEST_F(HeelApplyThroughX, AnUneditedApplyGivesTheLayerBackAndColour8CellsAreNamedBeforeTheyGo)
{
    std::vector<BYTE> picture(std::size_t(kWidth * kHeight), 0);
    for (int y = 8; y < 16; ++y)
        for (int x = 4; x <= 12; ++x) picture[std::size_t(y * kWidth + x)] = 2;
    kelvary::HeelSettings gaps;
    gaps.leftGap = 1;
    gaps.rightGap = 2;
    std::optional<std::vector<BYTE>> layer = kelvary::CanvasFromDisplay(picture, kWidth, kHeight, gaps);
    ASSERT_TRUE(layer);
    (*layer)[0] = 3;
    (*layer)[5] = 5;
    const QString file = WriteHeelPattern(QStringLiteral("unedited.pat"), *layer);
    ASSERT_FALSE(file.isEmpty());
    const QByteArray before = testsupport::ReadAll(file);

    QProcess* hosmera = nullptr;
    std::optional<TopWindow> main = StartHosmera(&hosmera, {file}, QStringLiteral("zh_CN.UTF-8"), ShippedMachine::SevenFeederTerry);
    ASSERT_TRUE(main);
    const qint64 pid = Pid(hosmera);
    const std::optional<QPoint> handOver = OpenHeelView(pid, *main, true);
    ASSERT_TRUE(handOver) << "no heel jacquard view with its hand-over button";
    const std::optional<PatternGrid> grid = LocatePattern(*main, kWidth, kHeight);
    ASSERT_TRUE(grid) << "the heel jacquard layer is not shown";
    PointerAway();
    const std::vector<Shown> shownBefore = ShownCells(*grid);
    ASSERT_EQ(shownBefore[0], Shown::Other);
    ASSERT_EQ(shownBefore[5], Shown::Other);

    // Apply at once; a tool change places what came back: the layer as it was.
    X().Click(*handOver);
    std::optional<TopWindow> kelvary = WaitForKelvary(pid);
    ASSERT_TRUE(kelvary) << "Kelvary did not come";
    PointerAway();
    X().Click(kelvary->rect.topLeft() + kKelvaryApply);
    ASSERT_TRUE(WaitForWindowGone(kelvary->id, kLongWaitMs)) << "Kelvary did not end on Apply";
    main = WaitForMainWindow(pid);
    ASSERT_TRUE(main);
    ChooseTool(*main, kLine);
    PointerAway();
    EXPECT_TRUE(WaitForCells(*grid, shownBefore)) << Describe(ShownCells(*grid), kWidth);

    // Again: a cell of the pen's colour 1, then two cells of colour 8 from Kelvary's colour bar.
    X().Click(*handOver);
    kelvary = WaitForKelvary(pid);
    ASSERT_TRUE(kelvary) << "Kelvary did not come again";
    ASSERT_NO_FATAL_FAILURE(ChooseKelvaryPen(*kelvary));
    std::optional<KelvaryCanvas> canvas;
    ASSERT_TRUE(WaitUntil([&] { return (canvas = FindKelvaryCanvas(*kelvary, QPoint(4, 8), QPoint(12, 15), 2, kWidth, kHeight)).has_value(); },
                          kWaitMs))
        << "Kelvary's canvas with the heel is not shown";
    HeelCells drawn(picture.begin(), picture.end());
    const auto draw = [&](int col, int row, int colour) {
        X().Click(canvas->At(col, row));
        drawn[std::size_t(row * kWidth + col)] = colour;
        HeelCells shown;
        EXPECT_TRUE(WaitUntil([&] { return (shown = ShownHeelCells(*canvas)) == drawn; }, kWaitMs))
            << DescribeHeel(shown, kWidth) << "wanted:\n" << DescribeHeel(drawn, kWidth);
    };
    draw(30, 25, 1);
    const QRgb mark = kelvary::HeelColorTableRgb().value(8) | 0xFF000000u;
    std::optional<QPoint> swatch;
    // The swatch's number leaves its corners to the colour; the canvas's cells are smaller.
    ASSERT_TRUE(WaitUntil([&] { return (swatch = SolidSquareIn(Steady(kelvary->rect).convertToFormat(QImage::Format_RGB32), mark, 6)).has_value(); },
                          kWaitMs))
        << "no swatch of colour 8 in Kelvary's colour bar";
    X().Click(kelvary->rect.topLeft() + *swatch + QPoint(3, 3));
    PointerAway();
    draw(20, 20, 8);
    draw(22, 20, 8);
    PointerAway();
    X().Click(kelvary->rect.topLeft() + kKelvaryApply);
    const std::optional<TopWindow> question = WaitForDialog(kelvary->pid, qint64(kelvary->id), kLongWaitMs);
    ASSERT_TRUE(question) << "Apply did not name the cells of colour 8 it removes";
    EXPECT_TRUE(WaitForText(question->rect, QString::fromUtf8("的针格将在展开时被去掉"), kWaitMs)) << "the question does not name them";
    PressOn(*question);
    ASSERT_TRUE(WaitForWindowGone(kelvary->id, kLongWaitMs)) << "Kelvary did not end on Yes";

    // Placed by a tool change and saved: the heel as applied, without the two cells of colour 8
    // and with the first half-row as it was sent.
    main = WaitForMainWindow(pid);
    ASSERT_TRUE(main);
    ChooseTool(*main, kFreePen);
    Focus(*main);
    ASSERT_TRUE(SaveAndReadPattern(pid, *main, file, before)) << "the applied heel was not saved";
    const std::unique_ptr<CBASEDATA> saved = ReadPattern(file, kFileTypePAT, kMachine7F);
    ASSERT_TRUE(saved);
    kelvary::HeelSettings inferred;
    kelvary::InferGapsFromCanvas(*layer, kWidth, kHeight, inferred);
    const std::vector<BYTE> drawnBytes(drawn.begin(), drawn.end());
    const std::optional<std::vector<BYTE>> applied = kelvary::LayerForApply(drawnBytes, kWidth, kHeight, inferred, *layer);
    ASSERT_TRUE(applied);
    std::vector<BYTE> heel;
    for (std::size_t i = 0; i < applied->size(); ++i) heel.push_back(saved->m_pCells[i].value[kCellWgColor]);
    EXPECT_EQ(heel, *applied);
    EXPECT_EQ(heel[0], 3);
    EXPECT_EQ(heel[5], 5);
    EXPECT_FILE_MENU_OPENS(*main);
}

// Kelvary started on blocks whose cells are fewer than their size says, or whose size block is
// short, says that the data is no heel layer, opens no window of its own, and ends once the
// message is answered; the blocks keep what they held.
TEST_F(HeelApplyThroughX, BlocksShorterThanTheirSizeAreRefusedWithAMessage)
{
    const QString prefix = QStringLiteral("hosxdshort%1-").arg(QCoreApplication::applicationPid());
    SetProgramEnvironment(QStringLiteral("HOS_CANVAS_SHM_PREFIX"), prefix);
    qputenv(kCanvasMappingPrefixEnv, prefix.toLatin1());
    struct PrefixScope
    {
        ~PrefixScope() { qunsetenv(kCanvasMappingPrefixEnv); }
    } prefixScope;
    struct Case
    {
        CanvasSizeBlock size;
        qint64 sizeBytes;
        qint64 cellBytes;
    };
    int n = 0;
    for (const Case& c : {Case{{40, 30}, 8, 100}, Case{{40, 30}, 4, 1200}, Case{{40, 31}, 8, 1200}}) {
        SCOPED_TRACE(testing::Message() << c.size.width << " x " << c.size.height << ", " << c.sizeBytes << " + "
                                        << c.cellBytes << " bytes");
        const QString tag = prefix + QStringLiteral("hos%1-7d%2-").arg(QCoreApplication::applicationPid()).arg(++n);
        const CanvasBlockNames names{tag + QLatin1String(kCanvasSizeMapping), tag + QLatin1String(kCanvasDibMapping)};
        CNamedMapping size, cells;
        ASSERT_TRUE(size.CreateNew(names.size, c.sizeBytes));
        BYTE bytes[8];
        EncodeCanvasSize(c.size, bytes);
        ASSERT_TRUE(size.Write(0, bytes, std::min<qint64>(c.sizeBytes, 8)));
        const std::vector<BYTE> heel(std::size_t(c.cellBytes), 2);
        ASSERT_TRUE(cells.CreateNew(names.cells, c.cellBytes));
        ASSERT_TRUE(cells.Write(0, heel.data(), c.cellBytes));

        QProcess* kelvary = Start(QStringLiteral("kelvary"), CanvasBlockArguments(names));
        const std::optional<TopWindow> box = WaitForDialog(Pid(kelvary), 0, kLongWaitMs);
        ASSERT_TRUE(box) << "Kelvary did not say why";
        EXPECT_TRUE(WaitForText(box->rect, QString::fromUtf8("不是花样的袜跟层"), kWaitMs)) << "the message is not the refusal";
        for (const TopWindow& w : X().Windows(Pid(kelvary)))
            EXPECT_TRUE(w.id == box->id || w.overrideRedirect) << "Kelvary shows a window besides its message";
        PressOn(*box);
        ASSERT_TRUE(WaitForEnd(kelvary)) << "Kelvary did not end";
        EXPECT_EQ(kelvary->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(kelvary->exitCode(), 0);
        std::vector<BYTE> back(heel.size(), 0);
        ASSERT_TRUE(cells.Read(0, back.data(), qint64(back.size())));
        EXPECT_EQ(back, heel);
    }
}
