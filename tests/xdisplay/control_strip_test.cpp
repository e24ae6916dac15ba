// The control strip through the window system: shown from the View menu, its drawing column
// chosen from the drop-down beside its toolbar button, a code picked in the colour bar with the
// mouse and drawn with the pen. Wherever in the strip the stroke runs, it fills the chosen
// column; a column that does not allow the code refuses it with a message box and keeps its
// cells, the colour bar keeps offering the pattern view's colours after a stroke in the strip,
// and the saved file holds exactly what was drawn.
#include "document/ControlStrip.h"
#include "shell/FrameCommands.h"
#include "shell/widgets/CommandIcons.h"
#include "tests/xdisplay/Driver.h"
#include "tests/xdisplay/Patterns.h"
#include "tools/ToolIds.h"

#include <QThread>

// Kept apart from the other test files built into the same translation unit.
namespace control_strip_test {

namespace {

using namespace xdisplay;
using namespace tooltype;

constexpr int kWidth = 40;
constexpr int kHeight = 30;
// The strip columns of the six-feeder machine: speed, blow, knife 1, knife 2, rubber, air door,
// feed 2.
constexpr int kStripColumns = 7;
constexpr int kCode = 3;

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

    // Chooses the strip's drawing column from the drop-down beside the strip's toolbar button:
    // the arrow right of the button's picture opens it, entry index (which reads label) is clicked.
    void ChooseColumn(int index, const QString& label)
    {
        PointerAway();
        const QImage picture = CommandIcon(ID_VIEW_CONTROL_STRIP).pixmap(QSize(16, 16)).toImage();
        const QRect bars(main->rect.topLeft(), QSize(main->rect.width(), 120));
        // Found once: the button stays where it is, but looks pressed once its drop-down was open.
        if (!stripButton) {
            ASSERT_TRUE(WaitUntil([&] { return (stripButton = FindPicture(picture, bars)).has_value(); }, kWaitMs))
                << "no control strip button";
        }
        X().Click(*stripButton + QPoint(16 + 10, 8));
        const std::optional<TopWindow> menu = WaitForPopup(main->pid);
        ASSERT_TRUE(menu) << "the strip button's drop-down did not open";
        // Six entries of one height: speed, blow, knife 1, knife 2, rubber, feed 2.
        const int row = menu->rect.height() / 6;
        const QPoint entry(menu->rect.left() + menu->rect.width() / 2, menu->rect.top() + index * row + row / 2);
        EXPECT_TRUE(WaitUntil(
            [&] { return ShowsText(QRect(menu->rect.left(), entry.y() - row / 2, menu->rect.width(), row), label); }, kWaitMs))
            << "entry " << index << " does not read " << label.toStdString();
        X().MoveTo(entry);
        QThread::msleep(60);
        X().Click(entry);
        ASSERT_TRUE(WaitForNoPopup(main->pid)) << "the drop-down stayed open";
        PointerAway();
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
    std::optional<QPoint> stripButton;
};

TEST_F(ControlStripThroughX, TheChosenColumnTakesTheStrokeAndRefusesACodeItDoesNotAllow)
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
    const std::optional<QPoint> codeSwatch = PickForeground(*main, kCode);
    ASSERT_TRUE(codeSwatch);

    // The blow column allows only off and on (0 and 1): chosen, it refuses the code, though the
    // stroke runs down the speed column; nothing is drawn.
    ASSERT_NO_FATAL_FAILURE(ChooseColumn(1, QStringLiteral("Set Blow")));
    StrokeDown(stripcol::kSpeed, 3, 8);
    ASSERT_NO_FATAL_FAILURE(ExpectRefusal(QStringLiteral("Blow, knife and air door settings:")));
    for (int column : {stripcol::kSpeed, stripcol::kBlow})
        EXPECT_EQ(ShownColumn(column), std::vector<bool>(kHeight, false)) << "the refused code was drawn: " << Column(column);

    // Speed chosen, a stroke down the blow column fills the speed column.
    ASSERT_NO_FATAL_FAILURE(ChooseColumn(0, QStringLiteral("Set Speed")));
    StrokeDown(stripcol::kBlow, 3, 8);
    std::vector<bool> speedShown(kHeight, false);
    for (int r = 3; r <= 8; ++r) speedShown[std::size_t(r)] = true;
    EXPECT_TRUE(WaitUntil([&] { return ShownColumn(stripcol::kSpeed) == speedShown; }, kWaitMs))
        << "the speed stroke is not shown: " << Column(stripcol::kSpeed) << " in the strip at " << strip->origin.x() << ","
        << strip->origin.y() << " of cells of " << strip->cell;
    EXPECT_FALSE(WaitForDialog(Pid(hosmera), qint64(main->id), 1000)) << "the speed column refused the code";
    EXPECT_EQ(ShownColumn(stripcol::kBlow), std::vector<bool>(kHeight, false)) << Column(stripcol::kBlow);

    // The colour bar still offers the pattern view's colours after a stroke in the strip: the
    // code's swatch is where it was, and code 1 is picked from the same row of cells.
    const QRgb codeColour = PaletteRgb(kCode);
    EXPECT_TRUE(WaitUntil([&] { return SolidSquareIn(X().Grab(QRect(*codeSwatch, QSize(5, 5))), codeColour, 5).has_value(); },
                          kWaitMs))
        << "the colour bar lost its cells after the stroke in the strip";

    // Knife 1 chosen, code 1: a stroke down the rubber column fills the knife's.
    const std::optional<QPoint> oneSwatch = PickForeground(*main, 1);
    ASSERT_TRUE(oneSwatch);
    EXPECT_LE(std::abs(oneSwatch->y() - codeSwatch->y()), 2) << "code 1 was not picked in the colour bar";
    ASSERT_NO_FATAL_FAILURE(ChooseColumn(2, QStringLiteral("Set PH-1")));
    StrokeDown(stripcol::kRubber, 12, 15);
    std::vector<bool> knifeShown(kHeight, false);
    for (int r = 12; r <= 15; ++r) knifeShown[std::size_t(r)] = true;
    EXPECT_TRUE(WaitUntil([&] { return ShownColumn(stripcol::kKnife1) == knifeShown; }, kWaitMs))
        << "the knife stroke is not shown: " << Column(stripcol::kKnife1);

    const std::unique_ptr<CBASEDATA> saved = SaveAndRead();
    ASSERT_TRUE(saved && saved->m_pRows);
    std::vector<int> speed(kHeight, 0);
    for (int r = 3; r <= 8; ++r) speed[std::size_t(r)] = kCode;
    std::vector<int> knife = RowBytes(*original, kRowPH1);
    for (int r = 12; r <= 15; ++r) knife[std::size_t(r)] = 1;
    EXPECT_EQ(RowBytes(*saved, kRowSpeed), speed);
    EXPECT_EQ(RowBytes(*saved, kRowPH1), knife);
    EXPECT_EQ(RowBytes(*saved, kRowBlow), RowBytes(*original, kRowBlow)) << "the blow column changed";
    EXPECT_EQ(RowBytes(*saved, kRowRubber), RowBytes(*original, kRowRubber)) << "the rubber column changed";
    EXPECT_EQ(ColourCells(*saved), ColourCells(*original)) << "the pattern's cells changed";

    EXPECT_FILE_MENU_OPENS(*main);
}

} // namespace

} // namespace control_strip_test
