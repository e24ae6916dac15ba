// The control strip through the window system: shown from the View menu, a code picked in the
// colour bar with the mouse and drawn with the pen into strip columns. A column that does not
// allow the code refuses it with a message box and keeps its cells; the speed column takes the
// same code, and the saved file holds exactly that.
#include "common/ColorTable.h"
#include "document/ControlStrip.h"
#include "tests/xdisplay/Driver.h"
#include "tests/xdisplay/Patterns.h"
#include "tools/ToolIds.h"

#include <QThread>

namespace {

using namespace xdisplay;
using namespace tooltype;

constexpr int kWidth = 40;
constexpr int kHeight = 30;
// The strip columns of the six-feeder machine: speed, blow, knife 1, knife 2, rubber, air door,
// feed 2.
constexpr int kStripColumns = 7;
constexpr int kCode = 3;

QRgb ScreenColour(COLORREF c) { return qRgb(GetRValue(c), GetGValue(c), GetBValue(c)); }

class ControlStripThroughX : public XDisplayTest
{
protected:
    // Opens the View menu by its access key (its short title is no text the search tells apart
    // from its neighbours') and clicks its entry that reads label with the mouse.
    void ClickViewEntry(const QString& label)
    {
        PointerAway();
        Focus(*main);
        X().Key(QStringLiteral("alt+v"));
        const std::optional<TopWindow> menu = WaitForPopup(main->pid);
        ASSERT_TRUE(menu) << "the View menu did not open";
        std::optional<QPoint> entry;
        ASSERT_TRUE(WaitUntil([&] { return (entry = FindText(menu->rect, label)).has_value(); }, kWaitMs))
            << "no entry " << label.toStdString() << " in the View menu";
        X().MoveTo(*entry);
        QThread::msleep(60);
        X().Click(*entry);
        ASSERT_TRUE(WaitForNoPopup(main->pid)) << "the View menu stayed open";
    }

    // The strip's cells: the grid that Ctrl+G switches beside the pattern's, as many rows as the
    // pattern and cells of the pattern's size.
    std::optional<PatternGrid> LocateStrip()
    {
        const QRect rect = main->rect;
        for (int attempt = 0; attempt < 5; ++attempt) {
            Focus(*main);
            PointerAway();
            const QImage before = Steady(rect);
            X().Key(QStringLiteral("ctrl+g"));
            const bool changed = WaitUntil([&] { return Differ(X().Grab(rect), before); }, kWaitMs);
            const QImage after = Steady(rect);
            X().Key(QStringLiteral("ctrl+g"));
            WaitUntil([&] { return !Differ(X().Grab(rect), before); }, kWaitMs);
            if (!changed) continue;
            const int cell = grid->cell;
            for (const QRect& piece : ChangedPieces(before, after)) {
                if (std::abs(piece.width() - kStripColumns * cell) <= 2 && std::abs(piece.height() - kHeight * cell) <= 2 &&
                    !QRect(grid->origin - rect.topLeft(), QSize(kWidth, kHeight) * cell).intersects(piece))
                    return PatternGrid{rect.topLeft() + piece.topLeft(), cell, kStripColumns, kHeight};
            }
        }
        return std::nullopt;
    }

    // The top-left of the first square of size pixels in the main window that shows only the
    // colour rgb (every other pixel looked at).
    std::optional<QPoint> SolidSquare(const QImage& screen, QRgb rgb, int size) const
    {
        for (int y = 0; y + size <= screen.height(); ++y)
            for (int x = 0; x + size <= screen.width(); ++x) {
                bool all = true;
                for (int dy = 0; dy < size && all; dy += 2)
                    for (int dx = 0; dx < size && all; dx += 2)
                        all = (screen.pixel(x + dx, y + dy) | 0xFF000000u) == (rgb | 0xFF000000u);
                if (all) return main->rect.topLeft() + QPoint(x, y);
            }
        return std::nullopt;
    }

    // Clicks the colour bar's cell of palette colour code (its swatch, whose number leaves a
    // corner of the colour alone) and waits for the bar's foreground square to show the colour.
    void PickForeground(int code)
    {
        PointerAway();
        const QRgb want = ScreenColour(GetPaletteColor(code));
        const std::optional<QPoint> swatch = SolidSquare(Steady(main->rect), want, 5);
        ASSERT_TRUE(swatch) << "no swatch of colour " << code << " in the colour bar";
        X().Click(*swatch + QPoint(2, 2));
        PointerAway();
        EXPECT_TRUE(WaitUntil([&] { return SolidSquare(X().Grab(main->rect), want, 16).has_value(); }, kWaitMs))
            << "the foreground did not take colour " << code;
    }

    // A pen stroke down strip column from row r0 to r1.
    void StrokeDown(int column, int r0, int r1) { X().Drag({strip->At(column, r0), strip->At(column, r1)}); }

    // The message box that refuses a stroke: it names the codes allowed, and Return closes it.
    void ExpectRefusal(const QString& text)
    {
        const std::optional<TopWindow> box = WaitForDialog(Pid(hosmera), qint64(main->id), kWaitMs);
        ASSERT_TRUE(box) << "the stroke was not refused";
        EXPECT_TRUE(WaitUntil([&] { return ShowsText(box->rect, text); }, kWaitMs))
            << "the box does not say " << text.toStdString();
        PressOn(*box);
        ASSERT_TRUE(WaitForWindowGone(box->id, kWaitMs)) << "the refusal stayed";
        PointerAway();
    }

    // A strip column as the screen shows it: true where a cell holds a code's colour (a code's
    // colour is a saturated one; the grid and the column lines the strip draws are grey).
    std::vector<bool> ShownColumn(int column)
    {
        const QImage picture = X().Grab(QRect(strip->origin, QSize(strip->width, strip->height) * strip->cell));
        std::vector<bool> shown;
        for (int r = 0; r < kHeight; ++r) {
            bool coloured = false;
            for (int y = 1; y < strip->cell - 1 && !coloured; ++y)
                for (int x = 1; x < strip->cell - 1 && !coloured; ++x) {
                    const QRgb rgb = picture.pixel(column * strip->cell + x, r * strip->cell + y);
                    const int high = std::max({qRed(rgb), qGreen(rgb), qBlue(rgb)});
                    const int low = std::min({qRed(rgb), qGreen(rgb), qBlue(rgb)});
                    coloured = high - low > 100;
                }
            shown.push_back(coloured);
        }
        return shown;
    }

    // A strip column as the screen shows it: '#' a coloured cell, '.' another.
    std::string Column(int column)
    {
        std::string text;
        for (bool coloured : ShownColumn(column)) text += coloured ? '#' : '.';
        return text;
    }

    std::unique_ptr<CBASEDATA> SaveAndRead()
    {
        Focus(*main);
        X().Key(QStringLiteral("ctrl+s"));
        const bool saved = WaitForSavedPattern(Pid(hosmera), qint64(main->id), file, before);
        EXPECT_TRUE(saved) << "the pattern was not saved";
        return saved ? ReadPattern(file, kFileTypePAT) : nullptr;
    }

    static std::vector<int> RowBytes(const CBASEDATA& data, int byte)
    {
        std::vector<int> values;
        for (DWORD r = 0; r < data.m_nHeight; ++r) values.push_back(data.m_pRows[r].value[byte]);
        return values;
    }

    QString file;
    QByteArray before;
    QProcess* hosmera = nullptr;
    std::optional<TopWindow> main;
    std::optional<PatternGrid> grid;
    std::optional<PatternGrid> strip;
};

TEST_F(ControlStripThroughX, AColumnRefusesACodeItDoesNotAllowAndTheSpeedColumnTakesIt)
{
    file = WriteSavablePattern(Path(QStringLiteral("docs/STRIP.PAT")), kWidth, kHeight);
    before = testsupport::ReadAll(file);
    const std::unique_ptr<CBASEDATA> original = ReadPattern(file, kFileTypePAT);
    ASSERT_TRUE(original && original->m_pRows);
    main = StartHosmera(&hosmera, {file}, QStringLiteral("en_US.UTF-8"));
    ASSERT_TRUE(main);
    Focus(*main);
    grid = LocatePattern(*main, kWidth, kHeight);
    ASSERT_TRUE(grid) << "the pattern is not shown";

    // The strip starts hidden: View, Control Strip shows it beside the pattern.
    ASSERT_NO_FATAL_FAILURE(ClickViewEntry(QStringLiteral("Control Strip")));
    main = WaitForMainWindow(Pid(hosmera));
    ASSERT_TRUE(main);
    grid = LocatePattern(*main, kWidth, kHeight);
    ASSERT_TRUE(grid) << "the pattern is not shown beside the strip";
    strip = LocateStrip();
    ASSERT_TRUE(strip) << "no control strip of " << kStripColumns << " columns shown";

    ChooseTool(*main, kFreePen);
    ASSERT_NO_FATAL_FAILURE(PickForeground(kCode));

    // The blow and the first knife column allow only off and on (0 and 1): the code is refused,
    // nothing is drawn.
    const QString onOff = QStringLiteral("Blow, knife and air door settings:");
    for (int column : {stripcol::kBlow, stripcol::kKnife1}) {
        SCOPED_TRACE(column);
        StrokeDown(column, 3, 8);
        ASSERT_NO_FATAL_FAILURE(ExpectRefusal(onOff));
        EXPECT_EQ(ShownColumn(column), std::vector<bool>(kHeight, false)) << "the refused code was drawn: " << Column(column);
    }

    // The speed column allows 0..3: the same code is drawn there without a word.
    StrokeDown(stripcol::kSpeed, 3, 8);
    std::vector<bool> speedShown(kHeight, false);
    for (int r = 3; r <= 8; ++r) speedShown[std::size_t(r)] = true;
    EXPECT_TRUE(WaitUntil([&] { return ShownColumn(stripcol::kSpeed) == speedShown; }, kWaitMs))
        << "the speed stroke is not shown: " << Column(stripcol::kSpeed) << " in the strip at " << strip->origin.x() << ","
        << strip->origin.y() << " of cells of " << strip->cell;
    EXPECT_FALSE(WaitForDialog(Pid(hosmera), qint64(main->id), 1000)) << "the speed column refused the code";

    const std::unique_ptr<CBASEDATA> saved = SaveAndRead();
    ASSERT_TRUE(saved && saved->m_pRows);
    std::vector<int> speed(kHeight, 0);
    for (int r = 3; r <= 8; ++r) speed[std::size_t(r)] = kCode;
    EXPECT_EQ(RowBytes(*saved, kRowSpeed), speed);
    EXPECT_EQ(RowBytes(*saved, kRowBlow), RowBytes(*original, kRowBlow)) << "the blow column changed";
    EXPECT_EQ(RowBytes(*saved, kRowPH1), RowBytes(*original, kRowPH1)) << "the knife column changed";
    EXPECT_EQ(ColourCells(*saved), ColourCells(*original)) << "the pattern's cells changed";

    EXPECT_FILE_MENU_OPENS(*main);
}

} // namespace
