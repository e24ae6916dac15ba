// The parameter dialogs through the window system: the density tables, the heel terry, heel colour
// change, tuck/press loop and main feeder dialogs opened from the Pattern menu with the mouse on a
// pattern our writer made, values typed into their grids and edits and clicked in, confirmed with
// OK, saved with Ctrl+S and read back from the file.
#include "tests/xdisplay/Driver.h"
#include "tests/xdisplay/Patterns.h"

#include <QDir>
#include <QFileInfo>
#include <QThread>

namespace {

using namespace xdisplay;

constexpr int kWidth = 40;
constexpr int kHeight = 30;

class ParamDialogsThroughX : public XDisplayTest
{
protected:
    void Open(const QString& name, ShippedMachine machine = ShippedMachine::SixFeeder,
              const QString& locale = QStringLiteral("en_US.UTF-8"))
    {
        file = WriteSavablePattern(Path(QStringLiteral("docs/") + name), kWidth, kHeight);
        before = testsupport::ReadAll(file);
        main = StartHosmera(&hosmera, {file}, locale, machine);
        ASSERT_TRUE(main);
        Focus(*main);
    }

    // Opens the Pattern menu by a click on its title and clicks the item that shows text; the
    // dialog it opens.
    std::optional<TopWindow> OpenFromPatternMenu(const QString& text)
    {
        const QRect bar(main->rect.topLeft(), QSize(main->rect.width(), 22));
        const std::optional<QPoint> title = WaitForText(bar, QStringLiteral("Pattern"));
        EXPECT_TRUE(title) << "no Pattern menu title";
        if (!title)
            return std::nullopt;
        X().Click(*title);
        const std::optional<TopWindow> popup = WaitForPopup(Pid(hosmera));
        EXPECT_TRUE(popup) << "the Pattern menu did not open";
        if (!popup)
            return std::nullopt;
        Steady(popup->rect);
        const std::optional<QPoint> item = WaitForText(popup->rect, text);
        EXPECT_TRUE(item) << "the Pattern menu shows no " << qPrintable(text);
        if (!item) {
            X().Key(QStringLiteral("Escape"));
            return std::nullopt;
        }
        X().Click(*item);
        const std::optional<TopWindow> dialog = WaitForDialog(Pid(hosmera), qint64(main->id));
        EXPECT_TRUE(dialog) << qPrintable(text) << " opened no dialog";
        if (dialog) {
            EXPECT_TRUE(WaitUntil([&] { return X().FocusedTopWindow() == dialog->id; }, kWaitMs)) << "the dialog took no focus";
        }
        return dialog;
    }

    // Clicks the dialog's OK button and waits until the dialog is gone.
    void ConfirmWithOk(const TopWindow& dialog)
    {
        // OK left of Cancel in the bottom-right corner (light text on dark buttons).
        X().Click(dialog.rect.bottomRight() - QPoint(137, 22));
        ASSERT_TRUE(WaitForWindowGone(dialog.id, kWaitMs)) << "OK did not close the dialog";
    }

    void SaveWithCtrlS()
    {
        Focus(*main);
        X().Key(QStringLiteral("ctrl+s"));
        const bool saved = WaitForSavedPattern(Pid(hosmera), qint64(main->id), file, before);
        ASSERT_TRUE(saved) << "the pattern was not saved";
        while (const std::optional<TopWindow> box = WaitForDialog(Pid(hosmera), qint64(main->id), 2000)) {
            PressOn(*box);
            ASSERT_TRUE(WaitForWindowGone(box->id, kWaitMs));
        }
    }

    // Double click on a grid cell, its value typed over, Return.
    void EditCell(const TopWindow& dialog, QPoint cell, const QString& value)
    {
        X().DoubleClick(cell);
        X().Key(QStringLiteral("ctrl+a"));
        X().Type(value);
        X().Key(QStringLiteral("Return"));
        EXPECT_TRUE(WaitUntil([&] { return ShowsText(dialog.rect, value); }, kWaitMs)) << "the typed " << value.toStdString() << " is not shown";
    }

    QString file;
    QByteArray before;
    QProcess* hosmera = nullptr;
    std::optional<TopWindow> main;
};

TEST_F(ParamDialogsThroughX, ADensityAndAHeelTerryStartTypedInTheirDialogsAreInTheSavedFile)
{
    ASSERT_NO_FATAL_FAILURE(Open(QStringLiteral("PARAMS.PAT")));

    // The density tables: the first value cell of the cylinder table has the keyboard.
    const std::optional<TopWindow> density = OpenFromPatternMenu(QStringLiteral("ensity Settings"));
    ASSERT_TRUE(density);
    Steady(density->rect);
    X().Type(QStringLiteral("42"));
    X().Key(QStringLiteral("Return"));
    EXPECT_TRUE(WaitUntil([&] { return ShowsText(density->rect, QStringLiteral("42")); }, kWaitMs)) << "the typed density is not shown";
    ASSERT_NO_FATAL_FAILURE(ConfirmWithOk(*density));

    // The heel terry dialog: the start needle of method 0 has the keyboard.
    const std::optional<TopWindow> terry = OpenFromPatternMenu(QStringLiteral("Heel Terr"));
    ASSERT_TRUE(terry);
    Steady(terry->rect);
    ASSERT_TRUE(WaitForText(terry->rect, QStringLiteral("Start needle"))) << "no start needle column";
    X().Type(QStringLiteral("36"));
    X().Key(QStringLiteral("Return"));
    EXPECT_TRUE(WaitUntil([&] { return ShowsText(terry->rect, QStringLiteral("36")); }, kWaitMs)) << "the typed start is not shown";
    ASSERT_NO_FATAL_FAILURE(ConfirmWithOk(*terry));

    ASSERT_NO_FATAL_FAILURE(SaveWithCtrlS());
    const std::unique_ptr<CBASEDATA> read = ReadPattern(file, kFileTypePAT);
    ASSERT_TRUE(read && read->m_pMainBlock);
    EXPECT_EQ(read->m_pMainBlock->cylinderDensity[0], 42);
    EXPECT_EQ(read->m_pMainBlock->cylinderDensity[1], 0) << "the other densities are as they were";
    EXPECT_EQ(read->m_heelTerry[0] & 0xFFFF, 36u) << read->m_heelTerry[0];
    EXPECT_EQ(read->m_heelTerry[1], 0u);

    EXPECT_FILE_MENU_OPENS(*main);
}

TEST_F(ParamDialogsThroughX, ADensityStillBeingTypedWhenTheCloseBoxIsPressedIsAskedForAndSaved)
{
    ASSERT_NO_FATAL_FAILURE(Open(QStringLiteral("DENCLOSE.PAT")));
    const std::optional<TopWindow> density = OpenFromPatternMenu(QStringLiteral("ensity Settings"));
    ASSERT_TRUE(density);
    Steady(density->rect);
    // Typed into the first cylinder cell, no Return: the cell's editor is still open.
    X().Type(QStringLiteral("57"));
    ASSERT_TRUE(WaitUntil([&] { return ShowsText(density->rect, QStringLiteral("57")); }, kWaitMs)) << "the typed density is not shown";

    // The window's close box asks as for a committed value; Yes keeps it.
    X().CloseWindow(density->id);
    std::optional<TopWindow> question;
    ASSERT_TRUE(WaitUntil([&] { return (question = OtherDialog(Pid(hosmera), qint64(main->id), qint64(density->id))).has_value(); },
                          kWaitMs))
        << "the close box asked nothing";
    // Read where the box has settled: a busy window manager places it after it first shows.
    question = Settled(*question);
    EXPECT_TRUE(WaitForText(question->rect, QStringLiteral("The data has changed"))) << "not the question of a change";
    PressOn(*question, QStringLiteral("alt+y"));
    ASSERT_TRUE(WaitForWindowGone(density->id, kWaitMs)) << "Yes did not close the dialog";

    ASSERT_NO_FATAL_FAILURE(SaveWithCtrlS());
    const std::unique_ptr<CBASEDATA> read = ReadPattern(file, kFileTypePAT);
    ASSERT_TRUE(read && read->m_pMainBlock);
    EXPECT_EQ(read->m_pMainBlock->cylinderDensity[0], 57);
    EXPECT_FILE_MENU_OPENS(*main);
}

TEST_F(ParamDialogsThroughX, HeelColourTuckLoopAndMainFeederEditsByKeysAndMouseAreInTheSavedFile)
{
    ASSERT_NO_FATAL_FAILURE(Open(QStringLiteral("GRIDS.PAT")));
    const std::unique_ptr<CBASEDATA> original = ReadPattern(file, kFileTypePAT);
    ASSERT_TRUE(original && original->m_pFeederMasks);

    // Heel colour change: the first step's main feeder has the keyboard; the start loop of
    // method 0 is double-clicked under the Main Feeder title and typed over.
    const std::optional<TopWindow> heel = OpenFromPatternMenu(QStringLiteral("eel Colour"));
    ASSERT_TRUE(heel);
    Steady(heel->rect);
    X().Type(QStringLiteral("5"));
    X().Key(QStringLiteral("Return"));
    EXPECT_TRUE(WaitUntil([&] { return ShowsText(heel->rect, QStringLiteral("5")); }, kWaitMs));
    // The row labels are grey on grey: the rows are found from the typed value, 20 pixels apart.
    constexpr int kRowHeight = 20;
    const std::optional<QPoint> feederTitle = WaitForText(heel->rect, QStringLiteral("Main Feeder"));
    ASSERT_TRUE(feederTitle) << "the heel colour grid shows no Main Feeder column";
    const std::optional<QPoint> typed = WaitForText(QRect(feederTitle->x() - 40, feederTitle->y(), 80, 60), QStringLiteral("5"));
    ASSERT_TRUE(typed) << "the typed main feeder is not under its title";
    ASSERT_NO_FATAL_FAILURE(EditCell(*heel, QPoint(feederTitle->x(), typed->y() + 4 * kRowHeight), QStringLiteral("30")));
    ASSERT_NO_FATAL_FAILURE(ConfirmWithOk(*heel));

    // Tuck/press loops: method 0's left tuck has the keyboard; its right press is edited by mouse.
    const std::optional<TopWindow> tuck = OpenFromPatternMenu(QStringLiteral("ck/Press"));
    ASSERT_TRUE(tuck);
    Steady(tuck->rect);
    X().Type(QStringLiteral("12"));
    X().Key(QStringLiteral("Return"));
    EXPECT_TRUE(WaitUntil([&] { return ShowsText(tuck->rect, QStringLiteral("12")); }, kWaitMs));
    const std::optional<QPoint> pressTitle = WaitForText(tuck->rect, QStringLiteral("Press"));
    const std::optional<QPoint> tuckTyped = WaitForText(tuck->rect, QStringLiteral("12"));
    ASSERT_TRUE(pressTitle && tuckTyped) << "the tuck/press grid shows no Press column or the typed tuck";
    ASSERT_NO_FATAL_FAILURE(EditCell(*tuck, QPoint(pressTitle->x(), tuckTyped->y() + kRowHeight), QStringLiteral("20")));
    ASSERT_NO_FATAL_FAILURE(ConfirmWithOk(*tuck));

    // Main feeder: R2 of the first colour ticked by a click, the lead typed over in its edit.
    const std::optional<TopWindow> feeder = OpenFromPatternMenu(QStringLiteral("ain Feeder"));
    ASSERT_TRUE(feeder);
    Steady(feeder->rect);
    // Short titles like R1 and R2 look alike to the text search: the cell is found from the ID
    // title, with the ID column 30 pixels and each feeder column 35 pixels wide.
    const std::optional<QPoint> id = WaitForText(feeder->rect, QStringLiteral("ID"));
    const std::optional<QPoint> lead = WaitForText(feeder->rect, QStringLiteral("Lead:"));
    ASSERT_TRUE(id && lead) << "the main feeder dialog shows no ID column or Lead label";
    X().Click(QPoint(id->x() - 15 + 30 + 35 + 17, id->y() + kRowHeight));
    const QPoint leadEdit(lead->x() + 60, lead->y());
    X().Click(leadEdit);
    X().Key(QStringLiteral("ctrl+a"));
    // Escape and Return in the middle of the typing reach the edit and go no further: the dialog
    // neither cancels nor confirms, so the second digit still lands in the lead.
    X().Type(QStringLiteral("1"));
    X().Key(QStringLiteral("Escape"));
    X().Key(QStringLiteral("Return"));
    X().Type(QStringLiteral("2"));
    EXPECT_TRUE(WaitUntil([&] { return ShowsText(feeder->rect, QStringLiteral("12")); }, kWaitMs))
        << "the typed lead is not shown (Escape or Return closed the dialog?)";
    ASSERT_NO_FATAL_FAILURE(ConfirmWithOk(*feeder));

    ASSERT_NO_FATAL_FAILURE(SaveWithCtrlS());
    const std::unique_ptr<CBASEDATA> read = ReadPattern(file, kFileTypePAT);
    ASSERT_TRUE(read && read->m_pFeederMasks);
    EXPECT_EQ(read->m_heelColor[0].steps[0].mainFeeder, 5);
    EXPECT_EQ(read->m_heelColor[0].code, 30);
    EXPECT_EQ(read->m_tuckLoop[0][0][0], 12);
    EXPECT_EQ(read->m_tuckLoop[0][1][1], 20);
    EXPECT_EQ(read->m_nFeederLead, 12u);
    EXPECT_EQ(read->m_pFeederMasks[0], BYTE(original->m_pFeederMasks[0] ^ 0x02)) << "R2 of the first colour is toggled";
    EXPECT_EQ(read->m_pFeederMasks[1], original->m_pFeederMasks[1]);

    EXPECT_FILE_MENU_OPENS(*main);
}

TEST_F(ParamDialogsThroughX, TheFaceNeedleHeelFeedersOfASevenFeederMachineAreTickedByMouseAndKept)
{
    // A pattern our writer made, opened on the seven-feeder terry machine with Ctrl+O; the
    // question about its maker answered with Yes. (Saving it there asks for its chain to be
    // converted first; the saved masks are checked offscreen.)
    file = WriteSavablePattern(Path(QStringLiteral("docs/FACE.PAT")), kWidth, kHeight);
    before = testsupport::ReadAll(file);
    main = StartHosmera(&hosmera, {}, QStringLiteral("en_US.UTF-8"), ShippedMachine::SevenFeederTerry);
    ASSERT_TRUE(main);
    Focus(*main);
    X().Key(QStringLiteral("ctrl+o"));
    const std::optional<TopWindow> chooser = WaitForDialog(Pid(hosmera), qint64(main->id));
    ASSERT_TRUE(chooser) << "no open dialog";
    ASSERT_TRUE(WaitUntil([&] { return X().FocusedTopWindow() == chooser->id; }, kWaitMs));
    X().Type(file);
    X().Key(QStringLiteral("Return"));
    ASSERT_TRUE(WaitForWindowGone(chooser->id, kWaitMs)) << "the open dialog stayed";
    // The question about the pattern's maker, whenever it comes, is answered with Yes; the
    // pattern shows after it.
    ASSERT_TRUE(WaitUntil(
        [&] {
            if (const std::optional<TopWindow> box = WaitForDialog(Pid(hosmera), qint64(main->id), 200)) {
                PressOn(*box, QStringLiteral("alt+y"));
                WaitForWindowGone(box->id, kWaitMs);
            }
            return ShowsText(main->rect, QStringLiteral("W = 40, H = 30"));
        },
        kLongWaitMs))
        << "the pattern did not open";
    Focus(*main);

    // The face-needle heel feeders carry the name of the machine's heel view: R3 of colour 0
    // ticked by a click, found from the ID title (the ID column 30 pixels, each feeder 35 wide).
    const std::optional<TopWindow> feeder = OpenFromPatternMenu(QStringLiteral("1C-5C Heel"));
    ASSERT_TRUE(feeder);
    Steady(feeder->rect);
    const std::optional<QPoint> id = WaitForText(feeder->rect, QStringLiteral("ID"));
    ASSERT_TRUE(id) << "the face-needle heel dialog shows no ID column";
    const QPoint r3(id->x() - 15 + 30 + 35 + 17, id->y() + 20);
    const QRect box(r3 - QPoint(8, 8), QSize(16, 16));
    const QImage unticked = Steady(box);
    X().Click(r3);
    EXPECT_TRUE(WaitUntil([&] { return X().Grab(box) != unticked; }, kWaitMs)) << "the click ticked nothing";
    ASSERT_NO_FATAL_FAILURE(ConfirmWithOk(*feeder));

    // Opened again, the dialog shows what the pattern now holds; Cancel leaves it.
    const std::optional<TopWindow> again = OpenFromPatternMenu(QStringLiteral("1C-5C Heel"));
    ASSERT_TRUE(again);
    const QPoint shift = again->rect.topLeft() - feeder->rect.topLeft();
    EXPECT_TRUE(WaitUntil([&] { return X().Grab(box.translated(shift)) != unticked; }, kWaitMs)) << "the tick was not kept";
    X().Click(again->rect.bottomRight() - QPoint(51, 22));
    ASSERT_TRUE(WaitForWindowGone(again->id, kWaitMs)) << "Cancel did not close the dialog";
}

// The check boxes of one grid row that a window shows: on each line of the band, the runs of dark
// pixels as long as a box's top edge (a wider dark run is a colour cell); the most found on a line.
int CheckBoxesShown(const QImage& picture, int top, int bottom)
{
    int most = 0;
    for (int y = std::max(top, 0); y < std::min(bottom, picture.height()); ++y) {
        int boxes = 0, run = 0;
        for (int x = 0; x <= picture.width(); ++x) {
            if (x < picture.width() && qGray(picture.pixel(x, y)) < 90) {
                ++run;
                continue;
            }
            if (run >= 9 && run <= 16) ++boxes;
            run = 0;
        }
        most = std::max(most, boxes);
    }
    return most;
}

// In both languages the main feeder dialog, opened from the Pattern menu by its mnemonics, shows
// all eight feeder columns of each colour.
TEST_F(ParamDialogsThroughX, TheMainFeederDialogShowsEveryFeederColumnInBothLanguages)
{
    for (const char* locale : {"zh_CN.UTF-8", "en_US.UTF-8"}) {
        SCOPED_TRACE(locale);
        ASSERT_NO_FATAL_FAILURE(Open(QStringLiteral("FEEDERS.PAT"), ShippedMachine::SixFeeder, QString::fromLatin1(locale)));
        X().Key(QStringLiteral("alt+p"));
        ASSERT_TRUE(WaitForPopup(Pid(hosmera))) << "Alt+P opened no Pattern menu";
        X().Key(QStringLiteral("m"));
        const std::optional<TopWindow> feeder = WaitForDialog(Pid(hosmera), qint64(main->id));
        ASSERT_TRUE(feeder) << "M opened no main feeder dialog";
        const QImage shown = Steady(feeder->rect);
        const std::optional<QPoint> id = FindText(feeder->rect, QStringLiteral("ID"));
        ASSERT_TRUE(id) << "no ID column";
        const int top = id->y() - feeder->rect.top() + 8;
        EXPECT_EQ(CheckBoxesShown(shown, top, top + 24), 8) << "the first colour's row does not show eight boxes";
        const std::optional<QPoint> cancel = WaitForButton(Pid(hosmera), *feeder, 0);
        ASSERT_TRUE(cancel) << "no Cancel button";
        X().Click(*cancel);
        ASSERT_TRUE(WaitForWindowGone(feeder->id, kWaitMs)) << "Cancel did not close the dialog";
        EXPECT_FILE_MENU_OPENS(*main);
        hosmera->terminate();
        ASSERT_TRUE(hosmera->waitForFinished(30000));
    }
}

} // namespace
