// The docked chain editor through the window system: its tab on the right side slides it out over
// the pattern, a part's speed edited by mouse and keys, another part chosen in its tree, the pattern
// saved with Ctrl+S and the chain read back from the file. F2 in the pane's tree opens the
// part-type picker, as in the modal editor, and not the modal editor of the main window. A part
// appended behind the end part in the pane takes a typed speed that the saved file holds, and Del
// removes it again, the chain's own parts as they were. Pinned beside the pattern, the pane
// leaves the colour bar too narrow for its colours: the bar scrolls sideways and its last colour
// (the tuck feeder's) is picked there with the mouse.
#include "shell/FrameCommands.h"
#include "tests/xdisplay/Driver.h"
#include "tests/xdisplay/Patterns.h"

#include <QThread>

// Kept apart from the other test files built into the same translation unit.
namespace chain_pane_test {

namespace {

using namespace xdisplay;

constexpr int kWidth = 40;
constexpr int kHeight = 30;

class ChainPaneThroughX : public XDisplayTest
{
protected:
    // Saves with Ctrl+S and reads the chain back; the report of the save goes away.
    std::unique_ptr<CBASEDATA> SaveAndRead(QProcess* hosmera, const TopWindow& main, const QString& file)
    {
        std::unique_ptr<CBASEDATA> read = SaveAndReadPattern(Pid(hosmera), main, file, testsupport::ReadAll(file));
        return read && read->m_pMainBlock ? std::move(read) : nullptr;
    }
};

TEST_F(ChainPaneThroughX, ASpeedEditedInTheDockedEditorIsInTheSavedFile)
{
    const QString file = WriteSavablePattern(Path(QStringLiteral("docs/PANE.PAT")), kWidth, kHeight);
    QProcess* hosmera = nullptr;
    const std::optional<TopWindow> main = StartHosmera(&hosmera, {file}, QStringLiteral("en_US.UTF-8"));
    ASSERT_TRUE(main);
    Focus(*main);

    const std::optional<QRect> shown = ShowChainPane(*main);
    ASSERT_TRUE(shown) << "the pane is not shown";
    const QRect side = *shown;
    const std::optional<QPoint> needles = WaitForText(side, QStringLiteral("Total needles"));
    const std::optional<QPoint> speedLabel = WaitForText(side, QStringLiteral("Speed"));
    ASSERT_TRUE(needles && speedLabel);
    // The speed field right of its label, the tree below the total needles.
    const QRect fields(speedLabel->x(), speedLabel->y() - 14, 130, 28);

    // The first part's speed (100) clicked and typed over; Tab ends the edit. A click on the
    // field's label first, which the label leaves to the pane: the pane stays out.
    const std::optional<QPoint> speed = WaitForText(fields, QStringLiteral("100"));
    ASSERT_TRUE(speed) << "no speed field showing 100";
    X().Click(*speedLabel);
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
    const std::unique_ptr<CBASEDATA> read = SaveAndRead(hosmera, *main, file);
    ASSERT_TRUE(read) << "the pattern was not saved";
    EXPECT_EQ(read->m_pMainBlock->parts[0].speed, 123);
    EXPECT_EQ(read->m_pMainBlock->parts[1].speed, 100) << "the other parts are as they were";

    EXPECT_FILE_MENU_OPENS(*main);
}

TEST_F(ChainPaneThroughX, PinnedBesideThePatternTheColourBarScrollsToItsLastColour)
{
    const QString file = WriteSavablePattern(Path(QStringLiteral("docs/NARROW.PAT")), kWidth, kHeight);
    QProcess* hosmera = nullptr;
    const std::optional<TopWindow> main = StartHosmera(&hosmera, {file}, QStringLiteral("en_US.UTF-8"));
    ASSERT_TRUE(main);
    Focus(*main);
    const std::optional<QRect> shown = ShowChainPane(*main);
    ASSERT_TRUE(shown) << "the pane is not shown";

    // The pane's lying pin docks it beside the pattern.
    std::optional<QPoint> lying;
    ASSERT_TRUE(WaitUntil([&] { return (lying = FindPicture(PanePinPicture(false), main->rect)).has_value(); }, kWaitMs))
        << "no lying pin on the slid-out pane";
    X().Click(*lying + QPoint(8, 8));
    PointerAway();
    const std::optional<QPoint> needles = WaitForText(main->rect, QStringLiteral("Total needles"));
    ASSERT_TRUE(needles) << "the pane did not stay shown";
    ASSERT_TRUE(WaitUntil([&] { return !FindPicture(PanePinPicture(false), main->rect).has_value(); }, kWaitMs))
        << "the pane was not pinned";

    // The colour bar lies left of the pane at the bottom of the window; the tuck feeder's black
    // swatch is out of sight until the bar is scrolled right.
    const std::optional<QPoint> caption = WaitForText(main->rect, QStringLiteral("Colour Bar"));
    ASSERT_TRUE(caption) << "no colour bar";
    const QRect bar(main->rect.left(), caption->y() + 8, needles->x() - 60 - main->rect.left(),
                    main->rect.bottom() - caption->y() - 30);
    const QRgb black = qRgb(0, 0, 0);
    EXPECT_FALSE(SolidSquareIn(Steady(bar), black, 5)) << "the tuck colour shows before the bar is scrolled";
    std::optional<QPoint> tuck;
    ASSERT_TRUE(WaitUntil(
        [&] {
            if ((tuck = SolidSquareIn(Steady(bar), black, 5)))
                return true;
            X().Click(bar.topLeft() + QPoint(bar.width() / 2, 40), 7); // the wheel turned right
            return false;
        },
        kWaitMs))
        << "the bar did not scroll to the tuck colour";
    X().Click(bar.topLeft() + *tuck + QPoint(2, 2));
    PointerAway();
    // Scrolled back to its start, the foreground swatch at its left end shows the colour.
    const QRect swatches(bar.topLeft(), QSize(70, bar.height()));
    EXPECT_TRUE(WaitUntil(
        [&] {
            if (SolidSquareIn(Steady(swatches), black, 16))
                return true;
            X().Click(bar.topLeft() + QPoint(bar.width() / 2, 40), 6); // the wheel turned left
            return false;
        },
        kWaitMs))
        << "the foreground did not take the tuck colour";

    EXPECT_FILE_MENU_OPENS(*main);
}

TEST_F(ChainPaneThroughX, FTwoInThePanesTreeOpensThePartTypePickerNotTheEditor)
{
    const QString file = WriteSavablePattern(Path(QStringLiteral("docs/PANEF2.PAT")), kWidth, kHeight);
    QProcess* hosmera = nullptr;
    const std::optional<TopWindow> main = StartHosmera(&hosmera, {file}, QStringLiteral("en_US.UTF-8"));
    ASSERT_TRUE(main);
    Focus(*main);
    const std::optional<QRect> side = ShowChainPane(*main);
    ASSERT_TRUE(side) << "the pane is not shown";
    Steady(*side);
    const std::optional<QPoint> second = FindText(*side, QStringLiteral("2.Leg"));
    ASSERT_TRUE(second) << "the pane's tree does not list the leg";
    X().Click(*second);

    // F2 with the focus in the tree: the part-type picker, not the modal chain editor.
    X().Key(QStringLiteral("F2"));
    const std::optional<TopWindow> picker = WaitForDialog(Pid(hosmera), qint64(main->id));
    ASSERT_TRUE(picker) << "F2 in the pane's tree opened nothing";
    EXPECT_TRUE(picker->title.contains(QStringLiteral("Knitting part"))) << picker->title.toStdString();
    X().CloseWindow(picker->id);
    ASSERT_TRUE(WaitForWindowGone(picker->id, kWaitMs)) << "the picker stayed open";
    EXPECT_FALSE(WaitForDialog(Pid(hosmera), qint64(main->id), 1000)) << "another window opened";

    EXPECT_FILE_MENU_OPENS(*main);
}

TEST_F(ChainPaneThroughX, ASpeedTypedIntoAPartAppendedBehindTheEndPartIsSavedAndDelRemovesIt)
{
    const QString file = WriteSavablePattern(Path(QStringLiteral("docs/PANEAPP.PAT")), kWidth, kHeight);
    QProcess* hosmera = nullptr;
    const std::optional<TopWindow> main = StartHosmera(&hosmera, {file}, QStringLiteral("en_US.UTF-8"));
    ASSERT_TRUE(main);
    Focus(*main);
    const std::optional<QRect> shown = ShowChainPane(*main);
    ASSERT_TRUE(shown) << "the pane is not shown";
    const QRect side = *shown;
    Steady(side);
    const std::optional<QPoint> speedLabel = FindText(side, QStringLiteral("Speed"));
    ASSERT_TRUE(speedLabel);
    const QRect fields(speedLabel->x(), speedLabel->y() - 14, 130, 28);
    const std::optional<QPoint> speed = FindText(fields, QStringLiteral("100"));
    ASSERT_TRUE(speed) << "no speed field showing 100";
    const std::optional<QPoint> end = FindText(side, QStringLiteral("4.End"));
    ASSERT_TRUE(end) << "the pane's tree does not list the end part";

    // Append from the tree's menu; a double click on Leg in the picker.
    X().Click(*end);
    X().Click(*end, 3);
    const std::optional<TopWindow> popup = WaitForPopup(Pid(hosmera));
    ASSERT_TRUE(popup) << "no menu on the tree";
    Steady(popup->rect);
    const std::optional<QPoint> append = FindText(popup->rect, QStringLiteral("Append"));
    ASSERT_TRUE(append) << "no Append in the tree's menu";
    X().Click(*append);
    ASSERT_TRUE(WaitForNoPopup(Pid(hosmera)));
    const std::optional<TopWindow> picker = WaitForDialog(Pid(hosmera), qint64(main->id));
    ASSERT_TRUE(picker) << "Append opened no picker";
    Steady(picker->rect);
    const std::optional<QPoint> leg = FindText(picker->rect, QStringLiteral("Leg"));
    ASSERT_TRUE(leg) << "the picker does not list Leg";
    X().MoveTo(*leg);
    X().Click(*leg);
    QThread::msleep(40);
    X().Click(*leg);
    X().CloseWindow(picker->id);
    ASSERT_TRUE(WaitForWindowGone(picker->id, kWaitMs)) << "the picker stayed open";
    Steady(side);

    // The appended part is the row below the end part: the Down key from the end part selects it
    // (its speed, 0, replaces the end part's 100), and a speed is typed into it.
    X().Click(*end);
    X().Key(QStringLiteral("Down"));
    ASSERT_TRUE(WaitUntil([&] { return !ShowsText(fields, QStringLiteral("100")); }, kWaitMs)) << "the appended part is not shown";
    X().Click(*speed);
    X().Key(QStringLiteral("ctrl+a"));
    X().Type(QStringLiteral("77"));
    X().Key(QStringLiteral("Tab"));
    ASSERT_TRUE(WaitUntil([&] { return ShowsText(fields, QStringLiteral("77")); }, kWaitMs)) << "the typed speed is not shown";

    std::unique_ptr<CBASEDATA> read = SaveAndRead(hosmera, *main, file);
    ASSERT_TRUE(read) << "the pattern was not saved";
    const int types[] = {0, 5, 5, 12, 5};
    const int speeds[] = {100, 100, 100, 100, 77};
    for (int slot = 0; slot < 5; ++slot) {
        EXPECT_EQ(read->m_pMainBlock->parts[slot].partType, types[slot]) << "slot " << slot;
        EXPECT_EQ(read->m_pMainBlock->parts[slot].speed, speeds[slot]) << "slot " << slot;
    }

    // Del on the appended part, its question answered with OK; saved again.
    X().Click(*end);
    X().Key(QStringLiteral("Down"));
    ASSERT_TRUE(WaitUntil([&] { return ShowsText(fields, QStringLiteral("77")); }, kWaitMs)) << "the appended part is not shown";
    X().Key(QStringLiteral("Delete"));
    const std::optional<TopWindow> question = WaitForDialog(Pid(hosmera), qint64(main->id));
    ASSERT_TRUE(question) << "Del asked nothing";
    WaitUntil([&] { return X().FocusedTopWindow() == question->id; }, kWaitMs);
    X().Key(QStringLiteral("Return"));
    ASSERT_TRUE(WaitForWindowGone(question->id, kWaitMs));
    Focus(*main);
    read = SaveAndRead(hosmera, *main, file);
    ASSERT_TRUE(read) << "the pattern was not saved after the removal";
    for (int slot = 0; slot < 4; ++slot) {
        EXPECT_EQ(read->m_pMainBlock->parts[slot].partType, types[slot]) << "slot " << slot;
        EXPECT_EQ(read->m_pMainBlock->parts[slot].speed, speeds[slot]) << "slot " << slot;
    }
    EXPECT_EQ(read->m_pMainBlock->parts[4].partType, kPartTypeCount) << "the appended part is still in the file";

    EXPECT_FILE_MENU_OPENS(*main);
}

} // namespace

} // namespace chain_pane_test

