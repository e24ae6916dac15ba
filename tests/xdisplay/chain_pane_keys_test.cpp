// The docked chain editor's command grid through the window system with the window manager
// running: a value cell's range tip stays up while the pointer rests on it; Ctrl+A, Ctrl+C and
// Ctrl+V in the grid select, copy and paste its command rows (the question answered with
// Return) and never the pattern, and a save right after the paste writes the pasted rows.
#include "chain/MainLoopTable.h"
#include "shell/FrameCommands.h"
#include "tests/xdisplay/Driver.h"
#include "tests/xdisplay/Patterns.h"

namespace {

using namespace xdisplay;

constexpr int kWidth = 40;
constexpr int kHeight = 30;

// The savable pattern of the other scenarios, its leg's first command set holding two rows:
// R-1 at 5 and Low Speed at 20.
QString WritePatternWithRows(const QString& path)
{
    RegisterDocHandlers();
    CBASEDATA data;
    PatternSizeRecord sizes;
    sizes.width = kWidth;
    sizes.height = kHeight;
    sizes.columnGroups = 6;
    sizes.feederMaskCount = 8;
    sizes.heelFeederMaskCount = 8;
    sizes.loopCount = 20;
    EXPECT_TRUE(data.Create(sizes));
    MainLoopTable table{};
    InitMainLoopTable(&table, kHeight);
    std::memcpy(data.m_pLoopTable.get(), table.entries, sizeof(table));
    *data.m_pMainBlock = chaintest::MakeChain({0, 5, 5, 12}, kWidth);
    data.m_pMainBlock->cylinderDensity[0] = 10;
    data.m_pMainBlock->parts[1].commandSets[0][0] = BIT_CMD_UNION::Make(1, 5);
    data.m_pMainBlock->parts[1].commandSets[0][1] = BIT_CMD_UNION::Make(17, 20);
    UpdateChainChecksum(*data.m_pMainBlock);
    data.m_pszClientName = GetClientName(kBuildClientIndex);
    QByteArray file;
    EXPECT_TRUE(PatDocHandler()->Write(file, &data, kFileTypePAT, -1, nullptr));
    EXPECT_TRUE(testsupport::WriteAll(path, file));
    return path;
}

class ChainPaneKeysThroughX : public XDisplayTest
{
protected:
    // Brings the docked editor out; the area it shows its fields in.
    std::optional<QRect> ShowPane(const TopWindow& main)
    {
        const QRect side(main.rect.left(), main.rect.top() + 60, main.rect.width(), main.rect.height() - 60);
        Steady(main.rect);
        if (!ShowsText(side, QStringLiteral("Total needles"))) {
            const QRect strip(main.rect.right() - 60, main.rect.top() + 40, 61, main.rect.height() - 80);
            std::optional<QPoint> tab;
            WaitUntil([&] { return (tab = FindTextDownwards(strip, QStringLiteral("CAT Editor"))).has_value(); }, kWaitMs);
            if (!tab)
                return std::nullopt;
            X().Click(*tab);
        }
        if (!WaitUntil([&] { return ShowsText(side, QStringLiteral("Total needles")); }, kWaitMs))
            return std::nullopt;
        Steady(side);
        return side;
    }

    // A tooltip window of pid.
    std::optional<TopWindow> ShownTip(qint64 pid) const
    {
        for (const TopWindow& w : X().Windows(pid))
            if (w.IsToolTip() || (w.overrideRedirect && !w.IsMenu() && w.rect.height() < 40))
                return w;
        return std::nullopt;
    }
};

TEST_F(ChainPaneKeysThroughX, TheGridsTipStaysAndItsKeysCopyAndPasteRowsNotThePattern)
{
    const QString file = WritePatternWithRows(Path(QStringLiteral("docs/ROWS.PAT")));
    const QByteArray before = testsupport::ReadAll(file);
    QProcess* hosmera = nullptr;
    const std::optional<TopWindow> main = StartHosmera(&hosmera, {file}, QStringLiteral("en_US.UTF-8"));
    ASSERT_TRUE(main);
    Focus(*main);
    const std::optional<QRect> shown = ShowPane(*main);
    ASSERT_TRUE(shown) << "the pane is not shown";
    const QRect side = *shown;
    const std::optional<QPoint> leg = WaitForText(side, QStringLiteral("2.Leg"));
    ASSERT_TRUE(leg) << "the pane's tree does not list the leg";
    X().Click(*leg);
    const std::optional<QPoint> lowSpeed = WaitForText(side, QStringLiteral("Low Speed"));
    ASSERT_TRUE(lowSpeed) << "the leg's command rows are not shown";

    // The pointer rests on the value cell of the row: its range tip shows and stays up.
    const QRect valueRow(lowSpeed->x() + 30, lowSpeed->y() - 10, 260, 20);
    const std::optional<QPoint> value = WaitForText(valueRow, QStringLiteral("20"));
    ASSERT_TRUE(value) << "no value 20 right of Low Speed";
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
    X().Key(QStringLiteral("ctrl+s"));
    ASSERT_TRUE(WaitForSavedPattern(Pid(hosmera), qint64(main->id), file, before)) << "the pattern was not saved";
    while (const std::optional<TopWindow> box = WaitForDialog(Pid(hosmera), qint64(main->id), 2000)) {
        PressOn(*box);
        ASSERT_TRUE(WaitForWindowGone(box->id, kWaitMs));
    }
    const std::unique_ptr<CBASEDATA> read = ReadPattern(file, kFileTypePAT);
    ASSERT_TRUE(read && read->m_pMainBlock);
    const BIT_CMD_UNION* rows = read->m_pMainBlock->parts[1].commandSets[0];
    for (int r = 0; r < 4; ++r)
        EXPECT_EQ(rows[r].raw, (r % 2 ? BIT_CMD_UNION::Make(17, 20) : BIT_CMD_UNION::Make(1, 5)).raw) << "row " << r;
    EXPECT_EQ(rows[4].raw, 0);
    // The pattern got no paste: its cells are as they were.
    for (int c : ColourCells(*read))
        ASSERT_EQ(c, 0) << "a cell of the pattern changed";

    EXPECT_FILE_MENU_OPENS(*main);
}

} // namespace
