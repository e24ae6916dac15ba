// The docked chain editor through the window system: its tab on the right side slides it out over
// the pattern, a part's speed edited by mouse and keys, another part chosen in its tree, the pattern
// saved with Ctrl+S and the chain read back from the file.
#include "shell/FrameCommands.h"
#include "tests/xdisplay/Driver.h"
#include "tests/xdisplay/Patterns.h"

namespace {

using namespace xdisplay;

constexpr int kWidth = 40;
constexpr int kHeight = 30;

class ChainPaneThroughX : public XDisplayTest
{
};

TEST_F(ChainPaneThroughX, ASpeedEditedInTheDockedEditorIsInTheSavedFile)
{
    const QString file = WriteSavablePattern(Path(QStringLiteral("docs/PANE.PAT")), kWidth, kHeight);
    const QByteArray before = testsupport::ReadAll(file);
    QProcess* hosmera = nullptr;
    const std::optional<TopWindow> main = StartHosmera(&hosmera, {file}, QStringLiteral("en_US.UTF-8"));
    ASSERT_TRUE(main);
    Focus(*main);

    // The pane slides out over most of a small window.
    const QRect side(main->rect.left(), main->rect.top() + 60, main->rect.width(), main->rect.height() - 60);
    Steady(main->rect);
    if (!ShowsText(side, QStringLiteral("Total needles"))) {
        // Collapsed at the right side, its tab (written downwards) slides it out.
        const QRect strip(main->rect.right() - 60, main->rect.top() + 40, 61, main->rect.height() - 80);
        std::optional<QPoint> tab;
        WaitUntil([&] { return (tab = FindTextDownwards(strip, QStringLiteral("CAT Editor"))).has_value(); }, kWaitMs);
        ASSERT_TRUE(tab) << "no tab of the docked chain editor";
        X().Click(*tab);
    }
    ASSERT_TRUE(WaitUntil([&] { return ShowsText(side, QStringLiteral("Total needles")); }, kWaitMs)) << "the pane is not shown";
    Steady(side);
    const std::optional<QPoint> needles = WaitForText(side, QStringLiteral("Total needles"));
    const std::optional<QPoint> speedLabel = WaitForText(side, QStringLiteral("Speed"));
    ASSERT_TRUE(needles && speedLabel);
    // The speed field right of its label, the tree below the total needles.
    const QRect fields(speedLabel->x(), speedLabel->y() - 14, 130, 28);

    // The first part's speed (100) clicked and typed over; Tab ends the edit.
    const std::optional<QPoint> speed = WaitForText(fields, QStringLiteral("100"));
    ASSERT_TRUE(speed) << "no speed field showing 100";
    X().Click(*speed);
    X().Key(QStringLiteral("ctrl+a"));
    X().Type(QStringLiteral("123"));
    X().Key(QStringLiteral("Tab"));
    EXPECT_TRUE(WaitUntil([&] { return ShowsText(fields, QStringLiteral("123")); }, kWaitMs)) << "the typed speed is not shown";

    // The second part chosen in the tree (its first row lies just below the total needles, the
    // Down key goes on to the second): the second part's own speed shows.
    X().Click(QPoint(needles->x() - 20, needles->y() + 25));
    X().Key(QStringLiteral("Down"));
    EXPECT_TRUE(WaitUntil([&] { return ShowsText(fields, QStringLiteral("100")) && !ShowsText(fields, QStringLiteral("123")); }, kWaitMs))
        << "the second part's fields are not shown";

    // Ctrl+S saves the pattern with the edited chain.
    X().Key(QStringLiteral("ctrl+s"));
    const bool saved = WaitForSavedPattern(Pid(hosmera), qint64(main->id), file, before);
    ASSERT_TRUE(saved) << "the pattern was not saved";
    const std::unique_ptr<CBASEDATA> read = ReadPattern(file, kFileTypePAT);
    ASSERT_TRUE(read && read->m_pMainBlock);
    EXPECT_EQ(read->m_pMainBlock->parts[0].speed, 123);
    EXPECT_EQ(read->m_pMainBlock->parts[1].speed, 100) << "the other parts are as they were";
    while (const std::optional<TopWindow> box = WaitForDialog(Pid(hosmera), qint64(main->id), 2000)) {
        PressOn(*box);
        ASSERT_TRUE(WaitForWindowGone(box->id, kWaitMs));
    }

    EXPECT_FILE_MENU_OPENS(*main);
}

} // namespace
