// The docked chain editor's command grid through the window system with the window manager
// running: a value cell's range tip stays up while the pointer rests on it; Ctrl+A, Ctrl+C and
// Ctrl+V in the grid select, copy and paste its command rows (the question answered with
// Return) and never the pattern, and a save right after the paste writes the pasted rows. The
// density dialog opened from the pane stores its tables also while a command row of the part
// lies out of range.
#include "shell/FrameCommands.h"
#include "tests/xdisplay/Driver.h"
#include "tests/xdisplay/Patterns.h"

// Kept apart from the other test files built into the same translation unit.
namespace chain_pane_keys_test {

namespace {

using namespace xdisplay;

constexpr int kWidth = 40;
constexpr int kHeight = 30;

// The savable pattern of the other scenarios, its leg's first command set holding two rows:
// R-1 at 5 and Low Speed at 20.
QString WritePatternWithRows(const QString& path)
{
    return WriteSavablePattern(path, kWidth, kHeight, 6, -1, [](CBASEDATA& data) {
        data.m_pMainBlock->parts[1].commandSets[0][0] = BIT_CMD_UNION::Make(1, 5);
        data.m_pMainBlock->parts[1].commandSets[0][1] = BIT_CMD_UNION::Make(17, 20);
    });
}

class ChainPaneKeysThroughX : public XDisplayTest
{
protected:
    // A tooltip window of pid.
    std::optional<TopWindow> ShownTip(qint64 pid) const
    {
        for (const TopWindow& w : X().Windows(pid))
            if (w.IsToolTip() || (w.overrideRedirect && !w.IsMenu() && w.rect.height() < 40))
                return w;
        return std::nullopt;
    }

    // Hosmera with the pattern of two leg rows written to docs/name, the docked editor shown and
    // the leg chosen in its tree; the leg's Low Speed row and its value cell (20) found.
    void OpenLegRows(const QString& name)
    {
        file = WritePatternWithRows(Path(QStringLiteral("docs/") + name));
        before = testsupport::ReadAll(file);
        main = StartHosmera(&hosmera, {file}, QStringLiteral("en_US.UTF-8"));
        ASSERT_TRUE(main);
        Focus(*main);
        const std::optional<QRect> shown = ShowChainPane(*main);
        ASSERT_TRUE(shown) << "the pane is not shown";
        side = *shown;
        const std::optional<QPoint> leg = WaitForText(side, QStringLiteral("2.Leg"));
        ASSERT_TRUE(leg) << "the pane's tree does not list the leg";
        X().Click(*leg);
        lowSpeed = WaitForText(side, QStringLiteral("Low Speed"));
        ASSERT_TRUE(lowSpeed) << "the leg's command rows are not shown";
        const QRect valueRow(lowSpeed->x() + 30, lowSpeed->y() - 10, 260, 20);
        value = WaitForText(valueRow, QStringLiteral("20"));
        ASSERT_TRUE(value) << "no value 20 right of Low Speed";
    }

    QString file;
    QByteArray before;
    QProcess* hosmera = nullptr;
    std::optional<TopWindow> main;
    QRect side;
    std::optional<QPoint> lowSpeed;
    std::optional<QPoint> value;
};

TEST_F(ChainPaneKeysThroughX, TheGridsTipStaysAndItsKeysCopyAndPasteRowsNotThePattern)
{
    ASSERT_NO_FATAL_FAILURE(OpenLegRows(QStringLiteral("ROWS.PAT")));

    // The pointer rests on the value cell of the row: its range tip shows and stays up.
    X().MoveTo(*value + QPoint(0, -2));
    X().MoveTo(*value);
    std::optional<TopWindow> tip;
    ASSERT_TRUE(WaitUntil([&] { return (tip = ShownTip(Pid(hosmera))).has_value(); }, kWaitMs)) << "no tip over the value cell";
    EXPECT_TRUE(tip->rect.adjusted(-4, -4, 4, 4).contains(*value)) << "the tip is not over the value cell";
    Steady(side);
    EXPECT_TRUE(ShownTip(Pid(hosmera)).has_value()) << "the tip went while the pointer rested on it";

    // The row clicked (the focus goes to the grid), then the editor's keys: all rows selected,
    // copied, and pasted in front of the first.
    X().Click(*lowSpeed);
    X().Key(QStringLiteral("ctrl+a"));
    X().Key(QStringLiteral("ctrl+c"));
    X().Key(QStringLiteral("ctrl+v"));
    // Pasting rows asks whether to change the content; Return answers OK. (The pattern's paste
    // asks nothing.)
    const std::optional<TopWindow> question = WaitForDialog(Pid(hosmera), qint64(main->id));
    ASSERT_TRUE(question) << "Ctrl+V in the grid asked nothing: the rows were not pasted";
    PressOn(*question);
    ASSERT_TRUE(WaitForWindowGone(question->id, kWaitMs));

    // Ctrl+S at once, the leg still chosen: the save takes the pasted rows, and the leg's first
    // set holds its two rows twice.
    const std::unique_ptr<CBASEDATA> read = SaveAndReadPattern(Pid(hosmera), *main, file, before);
    ASSERT_TRUE(read && read->m_pMainBlock) << "the pattern was not saved";
    const BIT_CMD_UNION* rows = read->m_pMainBlock->parts[1].commandSets[0];
    for (int r = 0; r < 4; ++r)
        EXPECT_EQ(rows[r].raw, (r % 2 ? BIT_CMD_UNION::Make(17, 20) : BIT_CMD_UNION::Make(1, 5)).raw) << "row " << r;
    EXPECT_EQ(rows[4].raw, 0);
    // The pattern got no paste: its cells are as they were.
    for (int c : ColourCells(*read))
        ASSERT_EQ(c, 0) << "a cell of the pattern changed";

    EXPECT_FILE_MENU_OPENS(*main);
}

// A command value out of range (600) typed into the leg's row, then the density dialog of the
// pane: its OK stores the tables, nothing is refused, and the row stays as typed. Once the row is
// mended, Ctrl+S saves both.
TEST_F(ChainPaneKeysThroughX, DensityTablesConfirmedBesideARowOutOfRangeAreStoredAndSaved)
{
    ASSERT_NO_FATAL_FAILURE(OpenLegRows(QStringLiteral("DENSITY.PAT")));

    // 600 typed over the value.
    X().Click(*value);
    X().Type(QStringLiteral("600"));
    X().Key(QStringLiteral("Return"));
    // A value out of range shows on red.
    const auto markedRed = [&] {
        const QColor c = X().Grab(QRect(*value + QPoint(-12, 0), QSize(1, 1))).pixelColor(0, 0);
        return c.red() > 200 && c.green() < 60 && c.blue() < 60;
    };
    ASSERT_TRUE(WaitUntil(markedRed, kWaitMs)) << "the typed 600 is not shown marked";

    // The pane's density button; the first cylinder density has the keyboard.
    // (Light text on a dark button: read in the inverted picture.)
    std::optional<QPoint> button;
    WaitUntil(
        [&] {
            QImage picture = X().Grab(side);
            picture.invertPixels();
            if (const std::optional<QPoint> at = FindTextIn(picture, QStringLiteral("Density Data")))
                button = side.topLeft() + *at;
            return button.has_value();
        },
        kWaitMs);
    ASSERT_TRUE(button) << "no density button in the pane";
    X().Click(*button);
    const std::optional<TopWindow> density = WaitForDialog(Pid(hosmera), qint64(main->id));
    ASSERT_TRUE(density) << "the density button opened no dialog";
    ASSERT_TRUE(WaitUntil([&] { return X().FocusedTopWindow() == density->id; }, kWaitMs)) << "the dialog took no focus";
    Steady(density->rect);
    X().Type(QStringLiteral("42"));
    X().Key(QStringLiteral("Return"));
    ASSERT_TRUE(WaitUntil([&] { return ShowsText(density->rect, QStringLiteral("42")); }, kWaitMs)) << "the typed density is not shown";
    // OK left of Cancel in the bottom-right corner, where the dialog stands once settled.
    const auto clickOk = [&](const TopWindow& dialog) {
        QRect at = dialog.rect;
        for (const TopWindow& w : X().Windows(Pid(hosmera)))
            if (w.id == dialog.id)
                at = w.rect;
        Steady(at);
        X().Click(at.bottomRight() - QPoint(137, 22));
        return WaitForWindowGone(dialog.id, kWaitMs);
    };
    ASSERT_TRUE(clickOk(*density)) << "OK did not close the density dialog";

    // Nothing was refused: no message, and the row still shows 600 for the designer to mend
    // (the pane, which slid away while the dialog had the focus, brought back).
    EXPECT_FALSE(WaitForDialog(Pid(hosmera), qint64(main->id), 0).has_value()) << "a message came up";
    ASSERT_TRUE(ShowChainPane(*main)) << "the pane is not shown again";
    ASSERT_TRUE(WaitUntil(markedRed, kWaitMs)) << "the typed row is gone";

    // The row mended to 30; Ctrl+S writes the tables and the row.
    X().Click(*value);
    X().Type(QStringLiteral("30"));
    X().Key(QStringLiteral("Return"));
    ASSERT_TRUE(WaitUntil([&] { return !markedRed(); }, kWaitMs)) << "the mended row is still marked";
    const std::unique_ptr<CBASEDATA> read = SaveAndReadPattern(Pid(hosmera), *main, file, before);
    ASSERT_TRUE(read && read->m_pMainBlock) << "the pattern was not saved";
    EXPECT_EQ(read->m_pMainBlock->cylinderDensity[0], 42);
    EXPECT_EQ(read->m_pMainBlock->parts[1].commandSets[0][0].raw, BIT_CMD_UNION::Make(1, 5).raw);
    EXPECT_EQ(read->m_pMainBlock->parts[1].commandSets[0][1].raw, BIT_CMD_UNION::Make(17, 30).raw);

    EXPECT_FILE_MENU_OPENS(*main);
}

} // namespace

} // namespace chain_pane_keys_test
