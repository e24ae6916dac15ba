// Dialogs through the window system, with the window manager running: Return and Escape leave
// the multiple needle-selection (re-colour) dialog and the pattern import conversion dialog, both
// on the program's dialog base, up; only their buttons close them. The template shape editor is a
// plain dialog: Escape cancels it (no shape file is written) and Return is its OK (the files are).
// Keys and clicks that come right after a dialog or a menu has closed, while the X server still
// addressed them to its window, do what they would have done one by one: Ctrl+S after the
// density dialog's OK saves, Alt+F after Escape on the size dialog opens the File menu, a click on
// the File title after Escape closed the File menu opens it again; each burst queued while the
// program is stopped, and sent a millisecond apart while it runs.
#include "shell/FrameCommands.h"
#include "shell/widgets/CommandIcons.h"
#include "tests/support/TestSupport.h"
#include "tests/xdisplay/Driver.h"
#include "tests/xdisplay/Patterns.h"

#include <QDir>
#include <QThread>

#include <array>
#include <functional>

// Kept apart from the other test files built into the same translation unit.
namespace dialog_keys_test {

namespace {

using namespace xdisplay;

constexpr int kWidth = 40;
constexpr int kHeight = 30;

// How a burst of input reaches the program: queued while it is stopped, or a millisecond apart
// while it runs.
enum class Burst
{
    Stopped,
    Quick,
};
constexpr std::array kBursts = {Burst::Stopped, Burst::Quick};
const char* Described(Burst burst) { return burst == Burst::Stopped ? "sent while the program is stopped" : "sent a millisecond apart"; }

class DialogKeysThroughX : public XDisplayTest
{
protected:
    void Open(const QString& name)
    {
        file = WriteSavablePattern(Path(QStringLiteral("docs/") + name), kWidth, kHeight);
        main = StartHosmera(&hosmera, {file}, QStringLiteral("en_US.UTF-8"));
        ASSERT_TRUE(main);
        Focus(*main);
    }
    bool Shown(const TopWindow& dialog) const
    {
        for (const TopWindow& w : X().Windows(Pid(hosmera)))
            if (w.id == dialog.id)
                return true;
        return false;
    }
    // The dialog takes the keys; Return and Escape are pressed; it is still up once its picture
    // has settled. Then its rightmost button (Cancel) closes it.
    void ExpectKeysLeaveItUp(const TopWindow& shown, const char* what, const QString& heading)
    {
        ASSERT_TRUE(WaitUntil([&] { return X().FocusedTopWindow() == shown.id; }, kWaitMs)) << what << " took no focus";
        const TopWindow dialog = Settled(shown);
        ASSERT_TRUE(WaitUntil([&] { return ShowsText(Settled(dialog).rect, heading); }, kWaitMs))
            << "the dialog shown is not " << what;
        X().Key(QStringLiteral("Return"));
        X().Key(QStringLiteral("Escape"));
        Settled(dialog);
        ASSERT_TRUE(Shown(dialog)) << "Return or Escape closed " << what;
        EXPECT_EQ(X().FocusedTopWindow(), dialog.id) << what << " lost the keys";
        std::vector<QPoint> buttons;
        for (int fromBottom = 18; fromBottom <= 44 && buttons.empty(); fromBottom += 2)
            buttons = ButtonsRightToLeft(Pid(hosmera), Settled(dialog), fromBottom);
        ASSERT_FALSE(buttons.empty()) << what << " shows no buttons";
        X().Click(buttons.front());
        ASSERT_TRUE(WaitForWindowGone(dialog.id, kWaitMs)) << "its Cancel did not close " << what;
    }

    void Send(Burst burst, const std::vector<std::function<void()>>& steps)
    {
        if (burst == Burst::Stopped) {
            ASSERT_NO_FATAL_FAILURE(SendWhileStopped(Pid(hosmera), [&] {
                for (const auto& step : steps)
                    step();
            }));
            return;
        }
        for (const auto& step : steps) {
            step();
            X().Sync();
            QThread::msleep(1);
        }
    }
    QPoint FileTitle() const { return main->rect.topLeft() + QPoint(30, 9); }
    // The File menu has opened under its title; it is closed with Escape.
    void ExpectFileMenuOpenAndCloseIt()
    {
        const std::optional<TopWindow> menu = WaitForPopup(Pid(hosmera));
        ASSERT_TRUE(menu) << "the File menu did not open";
        EXPECT_LT(std::abs(menu->rect.left() - main->rect.left()), 40) << "not the menu of the first title";
        EXPECT_TRUE(WaitForText(menu->rect, QStringLiteral("Open"))) << "not the File menu";
        X().Key(QStringLiteral("Escape"));
        ASSERT_TRUE(WaitForNoPopup(Pid(hosmera))) << "the File menu did not close";
    }

    QString file;
    QProcess* hosmera = nullptr;
    std::optional<TopWindow> main;
};

TEST_F(DialogKeysThroughX, ReturnAndEscapeLeaveTheMultipleNeedleSelectionDialogUp)
{
    ASSERT_NO_FATAL_FAILURE(Open(QStringLiteral("RECOLOUR.PAT")));
    const std::optional<PatternGrid> grid = LocatePattern(*main, kWidth, kHeight);
    ASSERT_TRUE(grid) << "the pattern is not shown";
    // The view's menu by a right click on a cell: Repeat Colour opens the dialog.
    X().Click(grid->origin + QPoint(grid->cell * 5, grid->cell * 5), 3);
    const std::optional<TopWindow> popup = WaitForPopup(Pid(hosmera));
    ASSERT_TRUE(popup) << "the view's menu did not open";
    Steady(popup->rect);
    const std::optional<QPoint> item = WaitForText(popup->rect, QStringLiteral("Repeat Colour"));
    ASSERT_TRUE(item) << "the view's menu shows no Repeat Colour";
    X().Click(*item);
    const std::optional<TopWindow> dialog = WaitForDialog(Pid(hosmera), qint64(main->id));
    ASSERT_TRUE(dialog) << "Repeat Colour opened no dialog";
    ASSERT_NO_FATAL_FAILURE(ExpectKeysLeaveItUp(*dialog, "the multiple needle-selection dialog", QStringLiteral("1F Main Feed")));
    EXPECT_FILE_MENU_OPENS(*main);
}

TEST_F(DialogKeysThroughX, ReturnAndEscapeLeaveThePatternImportConversionDialogUp)
{
    const QString other = WriteSavablePattern(Path(QStringLiteral("docs/OTHER.PAT")), kWidth, kHeight);
    ASSERT_NO_FATAL_FAILURE(Open(QStringLiteral("IMPORT.PAT")));
    // File > Import Pattern, by the mouse; the other pattern's path typed into the file dialog.
    const QRect bar(main->rect.topLeft(), QSize(main->rect.width(), 22));
    const std::optional<QPoint> title = WaitForText(bar, QStringLiteral("ile"));
    ASSERT_TRUE(title) << "no File menu title";
    X().Click(*title);
    const std::optional<TopWindow> menu = WaitForPopup(Pid(hosmera));
    ASSERT_TRUE(menu) << "the File menu did not open";
    Steady(menu->rect);
    const std::optional<QPoint> item = WaitForText(menu->rect, QStringLiteral("Import Pattern"));
    ASSERT_TRUE(item) << "the File menu shows no Import Pattern";
    X().Click(*item);
    const std::optional<TopWindow> chooser = WaitForDialog(Pid(hosmera), qint64(main->id));
    ASSERT_TRUE(chooser) << "Import Pattern opened no file dialog";
    ASSERT_TRUE(WaitUntil([&] { return X().FocusedTopWindow() == chooser->id; }, kWaitMs)) << "the file dialog took no focus";
    Settled(*chooser);
    X().Type(other);
    X().Key(QStringLiteral("Return"));
    ASSERT_TRUE(WaitForWindowGone(chooser->id, kWaitMs)) << "the file dialog stayed";
    const std::optional<TopWindow> dialog = WaitForDialog(Pid(hosmera), qint64(main->id), kLongWaitMs);
    ASSERT_TRUE(dialog) << "no conversion dialog";
    ASSERT_NO_FATAL_FAILURE(ExpectKeysLeaveItUp(*dialog, "the pattern import conversion dialog", QStringLiteral("Convert to")));
    EXPECT_FILE_MENU_OPENS(*main);
}

TEST_F(DialogKeysThroughX, EscapeCancelsTheTemplateShapeEditorAndReturnIsItsOk)
{
    ASSERT_NO_FATAL_FAILURE(Open(QStringLiteral("SHAPES.PAT")));
    ASSERT_TRUE(LocatePattern(*main, kWidth, kHeight)) << "the pattern is not shown";
    // The shape files the editor's OK writes into the program's pattern folder; none to begin with.
    QDir folder(ProgramDir() + QStringLiteral("/pattern"));
    const auto shapeFiles = [&] { return folder.entryList({QStringLiteral("*.SHP")}, QDir::Files); };
    for (const QString& name : shapeFiles())
        ASSERT_TRUE(folder.remove(name));
    const QImage button = CommandIcon(ID_EDIT_TEMPLATE).pixmap(QSize(16, 16)).toImage();

    for (const char* key : {"Escape", "Return"}) {
        SCOPED_TRACE(key);
        PointerAway();
        std::optional<QPoint> at;
        ASSERT_TRUE(WaitUntil([&] { return (at = FindPicture(button, main->rect)).has_value(); }, kWaitMs))
            << "no button of the edit-template command";
        X().Click(*at + QPoint(8, 8));
        const std::optional<TopWindow> editor = WaitForDialog(Pid(hosmera), qint64(main->id));
        ASSERT_TRUE(editor) << "the button opened no dialog";
        ASSERT_TRUE(WaitUntil([&] { return X().FocusedTopWindow() == editor->id; }, kWaitMs)) << "the editor took no focus";
        ASSERT_TRUE(WaitUntil([&] { return ShowsText(Settled(*editor).rect, QStringLiteral("Overview")); }, kWaitMs))
            << "the dialog shown is not the template shape editor";
        X().Key(QString::fromLatin1(key));
        ASSERT_TRUE(WaitForWindowGone(editor->id, kWaitMs)) << key << " left the editor up";
        if (QByteArray(key) == "Escape") {
            // Cancelled: the command ends without writing; the main window has the keys again.
            ASSERT_TRUE(WaitUntil([&] { return X().FocusedTopWindow() == main->id; }, kWaitMs));
            Steady(main->rect);
            EXPECT_TRUE(shapeFiles().isEmpty()) << "Escape wrote " << shapeFiles().join(u' ').toStdString();
        } else {
            // OK: the shapes of all thirteen sizes are written.
            EXPECT_TRUE(WaitUntil([&] { return shapeFiles().size() == 13; }, kWaitMs))
                << "Return wrote " << shapeFiles().join(u' ').toStdString();
        }
    }
    EXPECT_FILE_MENU_OPENS(*main);
}

TEST_F(DialogKeysThroughX, CtrlSRightAfterTheDensityDialogsOkSaves)
{
    ASSERT_NO_FATAL_FAILURE(Open(QStringLiteral("DENSITY.PAT")));
    const QRect bar(main->rect.topLeft(), QSize(main->rect.width(), 22));
    const std::optional<QPoint> title = WaitForText(bar, QStringLiteral("Pattern"));
    ASSERT_TRUE(title) << "no Pattern menu title";
    int value = 42;
    for (const Burst burst : kBursts) {
        SCOPED_TRACE(Described(burst));
        const QByteArray before = testsupport::ReadAll(file);
        X().Click(*title);
        const std::optional<TopWindow> popup = WaitForPopup(Pid(hosmera));
        ASSERT_TRUE(popup) << "the Pattern menu did not open";
        Steady(popup->rect);
        const std::optional<QPoint> item = WaitForText(popup->rect, QStringLiteral("ensity Settings"));
        ASSERT_TRUE(item) << "the Pattern menu shows no Density Settings";
        X().Click(*item);
        const std::optional<TopWindow> density = WaitForDialog(Pid(hosmera), qint64(main->id));
        ASSERT_TRUE(density) << "Density Settings opened no dialog";
        ASSERT_TRUE(WaitUntil([&] { return X().FocusedTopWindow() == density->id; }, kWaitMs)) << "the dialog took no focus";
        Steady(density->rect);
        // The first value cell of the cylinder table has the keyboard.
        const QString typed = QString::number(value++);
        X().Type(typed);
        X().Key(QStringLiteral("Return"));
        ASSERT_TRUE(WaitUntil([&] { return ShowsText(density->rect, typed); }, kWaitMs)) << "the typed density is not shown";
        // OK left of Cancel in the bottom-right corner, and Ctrl+S at once.
        const QPoint ok = density->rect.bottomRight() - QPoint(137, 22);
        ASSERT_NO_FATAL_FAILURE(Send(burst, {[&] { X().Click(ok); }, [&] { X().Key(QStringLiteral("ctrl+s")); }}));
        ASSERT_TRUE(WaitForWindowGone(density->id, kWaitMs)) << "OK did not close the dialog";
        ASSERT_TRUE(WaitForSavedPattern(Pid(hosmera), qint64(main->id), file, before)) << "Ctrl+S did not save the pattern";
        while (const std::optional<TopWindow> box = WaitForDialog(Pid(hosmera), qint64(main->id), 2000)) {
            PressOn(*box);
            ASSERT_TRUE(WaitForWindowGone(box->id, kWaitMs));
        }
    }
    EXPECT_FILE_MENU_OPENS(*main);
}

TEST_F(DialogKeysThroughX, AltFRightAfterEscapeClosedTheSizeDialogOpensTheFileMenu)
{
    ASSERT_NO_FATAL_FAILURE(Open(QStringLiteral("SIZE.PAT")));
    for (const Burst burst : kBursts) {
        SCOPED_TRACE(Described(burst));
        Focus(*main);
        X().Key(QStringLiteral("ctrl+n"));
        const std::optional<TopWindow> size = WaitForDialog(Pid(hosmera), qint64(main->id));
        ASSERT_TRUE(size) << "no size dialog";
        ASSERT_TRUE(WaitUntil([&] { return X().FocusedTopWindow() == size->id; }, kWaitMs)) << "the size dialog took no focus";
        Settled(*size);
        ASSERT_NO_FATAL_FAILURE(Send(burst, {[] { X().Key(QStringLiteral("Escape")); }, [] { X().Key(QStringLiteral("alt+f")); }}));
        ASSERT_TRUE(WaitForWindowGone(size->id, kWaitMs)) << "Escape left the size dialog up";
        ASSERT_NO_FATAL_FAILURE(ExpectFileMenuOpenAndCloseIt());
    }
    EXPECT_FILE_MENU_OPENS(*main);
}

TEST_F(DialogKeysThroughX, AClickOnTheFileTitleRightAfterEscapeClosedTheFileMenuOpensItAgain)
{
    ASSERT_NO_FATAL_FAILURE(Open(QStringLiteral("MENU.PAT")));
    for (const Burst burst : kBursts) {
        SCOPED_TRACE(Described(burst));
        // Opened with the keys: a click here and the one of the burst could make a double click,
        // which opens the menu and closes it again.
        Focus(*main);
        X().Key(QStringLiteral("alt+f"));
        const std::optional<TopWindow> menu = WaitForPopup(Pid(hosmera));
        ASSERT_TRUE(menu) << "the File menu did not open";
        Steady(menu->rect);
        ASSERT_NO_FATAL_FAILURE(Send(burst, {[] { X().Key(QStringLiteral("Escape")); }, [&] { X().Click(FileTitle()); }}));
        // The menu closes and opens again; the main window's picture settles once both are done.
        Steady(main->rect);
        ASSERT_NO_FATAL_FAILURE(ExpectFileMenuOpenAndCloseIt());
    }
    EXPECT_FILE_MENU_OPENS(*main);
}

} // namespace

} // namespace dialog_keys_test
