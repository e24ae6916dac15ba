// Input taken in the order it was given, through the window system: sequences of keys that open a
// dialog, fill it and end it, and what comes right after, do what they do one by one, however
// they reach the program: each sequence is sent twice, once while the program is stopped (it
// reads it all at once when it goes on, as after a busy moment) and once as it runs, with no
// delay between the keys. The outcome is read from the state the program reaches: the size the
// status bar names, the window title, a file written and read back.
#include "tests/support/TestSupport.h"
#include "tests/xdisplay/Driver.h"
#include "tests/xdisplay/Patterns.h"

#include <QDir>
#include <QFileInfo>

#include <array>
#include <functional>
#include <string>
#include <vector>

// Kept apart from the other test files built into the same translation unit.
namespace input_order_test {

namespace {

using namespace xdisplay;

constexpr int kWidth = 40;
constexpr int kHeight = 30;

// How a sequence reaches the program.
enum class Burst
{
    Stopped,
    Unstopped,
};
constexpr std::array kBursts = {Burst::Stopped, Burst::Unstopped};
const char* Described(Burst burst) { return burst == Burst::Stopped ? "sent while the program is stopped" : "sent with no delay"; }

class InputOrderThroughX;

// One sequence: what is made ready (not timed), the input sent at once, and the state it leads
// to. run is 0 for the first of the two sends, 1 for the second.
struct Sequence
{
    const char* name;
    bool kelvary; // run in the heel editor, started on its own, else in Hosmera
    std::function<void(InputOrderThroughX&, int run)> prepare;
    std::function<std::vector<std::function<void()>>(InputOrderThroughX&, int run)> input;
    std::function<void(InputOrderThroughX&, int run)> expect;
};

class InputOrderThroughX : public XDisplayTest, public ::testing::WithParamInterface<Sequence>
{
public:
    // For the table's steps.
    using XDisplayTest::Focus;
    using XDisplayTest::MainTitle;
    using XDisplayTest::Path;
    using XDisplayTest::Pid;
    using XDisplayTest::ShowsText;
    using XDisplayTest::WaitForMainWindow;
    using XDisplayTest::WaitForWindowGone;
    using XDisplayTest::WaitForButton;
    using XDisplayTest::X;

    void Open(bool heelEditor)
    {
        if (heelEditor) {
            kelvary = true;
            hosmera = Start(QStringLiteral("kelvary"), {}, QStringLiteral("en_US.UTF-8"));
            ASSERT_TRUE(hosmera);
            main = WaitForMainWindow(Pid(hosmera));
            ASSERT_TRUE(main) << "Kelvary's window did not show";
            return;
        }
        file = WriteSavablePattern(Path(QStringLiteral("docs/ORDER.PAT")), kWidth, kHeight);
        other = WriteSavablePattern(Path(QStringLiteral("docs/OTHER.PAT")), kWidth, kHeight);
        main = StartHosmera(&hosmera, {file}, QStringLiteral("en_US.UTF-8"));
        ASSERT_TRUE(main);
        ASSERT_TRUE(WaitUntil([&] { return MainTitle(Pid(hosmera)).contains(QStringLiteral("ORDER")); }, kWaitMs));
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
        for (const auto& step : steps)
            step();
        X().Sync();
    }

    // The dialog that shows now, once it has the keyboard.
    std::optional<TopWindow> FocusedDialog()
    {
        const std::optional<TopWindow> dialog = WaitForDialog(Pid(hosmera), qint64(main->id));
        if (!dialog || !WaitUntil([&] { return X().FocusedTopWindow() == dialog->id; }, kWaitMs))
            return std::nullopt;
        return Settled(*dialog);
    }

    // No dialog is up and the main window takes keys: Alt+F opens the File menu (Kelvary's Alt+H
    // its Help menu, its only one), which Escape closes.
    void ExpectTheMainWindowTakesKeys()
    {
        main = WaitForMainWindow(Pid(hosmera));
        ASSERT_TRUE(main);
        X().Key(kelvary ? QStringLiteral("alt+h") : QStringLiteral("alt+f"));
        const std::optional<TopWindow> menu = WaitForPopup(Pid(hosmera));
        ASSERT_TRUE(menu) << "the menu did not open: a dialog is still up, or the keys went elsewhere";
        if (!kelvary) {
            EXPECT_TRUE(WaitForText(menu->rect, QStringLiteral("Open"))) << "not the File menu";
        }
        X().Key(QStringLiteral("Escape"));
        ASSERT_TRUE(WaitForNoPopup(Pid(hosmera)));
    }

    // The size dialog has closed and Ctrl+S saved the new pattern, which has no file yet: the
    // Save As dialog asks for one; the pattern left stays as it was. Escape closes it.
    void ExpectTheNewPatternsSaveAs()
    {
        const QByteArray before = testsupport::ReadAll(file);
        ASSERT_TRUE(WaitForWindowGone(dialog->id, kWaitMs)) << "the size dialog stayed up";
        const std::optional<TopWindow> chooser = FocusedDialog();
        ASSERT_TRUE(chooser) << "Ctrl+S asked for no file";
        EXPECT_EQ(chooser->title, QStringLiteral("Save As")) << "not the Save As dialog";
        EXPECT_EQ(testsupport::ReadAll(file), before) << "the pattern left was saved";
        X().Key(QStringLiteral("Escape"));
        ASSERT_TRUE(WaitForWindowGone(chooser->id, kWaitMs));
        ASSERT_NO_FATAL_FAILURE(ExpectTheMainWindowTakesKeys());
        EXPECT_EQ(testsupport::ReadAll(file), before) << "the pattern left was saved";
    }

    // Answers the boxes that come until file exists; the boxes after it too.
    bool WaitForFile(const std::function<bool()>& exists)
    {
        const bool written = WaitUntil(
            [&] {
                if (exists()) return true;
                if (const std::optional<TopWindow> box = WaitForDialog(Pid(hosmera), qint64(main->id), 200)) {
                    if (exists()) return true;
                    PressOn(*box);
                    WaitForWindowGone(box->id, kWaitMs);
                }
                return exists();
            },
            kLongWaitMs);
        while (const std::optional<TopWindow> box = WaitForDialog(Pid(hosmera), qint64(main->id), 2000)) {
            PressOn(*box);
            if (!WaitForWindowGone(box->id, kWaitMs))
                return false;
        }
        return written;
    }

    QString file;
    QString other;
    bool kelvary = false;
    QProcess* hosmera = nullptr; // the program the sequence runs in
    std::optional<TopWindow> main;
    std::optional<TopWindow> dialog; // made ready before the input
    std::optional<QPoint> ok;         // its OK button
};

XSession& X() { return InputOrderThroughX::X(); }
std::function<void()> Key(const char* key) { return [key] { X().Key(QString::fromLatin1(key)); }; }
std::function<void()> Type(const QString& text) { return [text] { X().Type(text); }; }

const Sequence kSequences[] = {
    // Ctrl+N opens the size dialog; the size typed ahead fills its fields and Return makes it.
    {"SizeTypedAheadIntoTheNewDialog", false, {},
     [](InputOrderThroughX&, int run) {
         return std::vector<std::function<void()>>{Key("ctrl+n"), Type(QString::number(50 + run)), Key("Tab"),
                                                   Type(QString::number(40 - run)), Key("Return")};
     },
     [](InputOrderThroughX& t, int run) {
         const QString size = QStringLiteral("W = %1, H = %2").arg(50 + run).arg(40 - run);
         ASSERT_TRUE(WaitUntil([&] {
             const std::optional<TopWindow> main = t.WaitForMainWindow(t.Pid(t.hosmera), 2000);
             return main && t.ShowsText(main->rect, size);
         }, kWaitMs)) << "no " << size.toStdString() << " pattern was made";
         ASSERT_NO_FATAL_FAILURE(t.ExpectTheMainWindowTakesKeys());
     }},
    // Ctrl+N and Escape: the size dialog opens and closes, nothing is made.
    {"EscapeTypedAheadIntoTheNewDialog", false, {},
     [](InputOrderThroughX&, int) { return std::vector<std::function<void()>>{Key("ctrl+n"), Key("Escape")}; },
     [](InputOrderThroughX& t, int) {
         ASSERT_NO_FATAL_FAILURE(t.ExpectTheMainWindowTakesKeys());
         EXPECT_TRUE(t.MainTitle(t.Pid(t.hosmera)).contains(QStringLiteral("ORDER")))
             << "a new pattern was made: " << t.MainTitle(t.Pid(t.hosmera)).toStdString();
     }},
    // Return on the size dialog and Ctrl+S at once: the save is the new pattern's, which has no
    // file yet, so the Save As dialog asks for one; the pattern left stays as it was.
    {"CtrlSRightAfterTheNewDialogsReturn", false,
     [](InputOrderThroughX& t, int) {
         t.Focus(*t.main);
         X().Key(QStringLiteral("ctrl+n"));
         t.dialog = t.FocusedDialog();
         ASSERT_TRUE(t.dialog) << "the size dialog did not take the keys";
     },
     [](InputOrderThroughX&, int) { return std::vector<std::function<void()>>{Key("Return"), Key("ctrl+s")}; },
     [](InputOrderThroughX& t, int) { ASSERT_NO_FATAL_FAILURE(t.ExpectTheNewPatternsSaveAs()); }},
    // The same with a click on the size dialog's OK.
    {"CtrlSRightAfterTheNewDialogsOkClick", false,
     [](InputOrderThroughX& t, int) {
         t.Focus(*t.main);
         X().Key(QStringLiteral("ctrl+n"));
         t.dialog = t.FocusedDialog();
         ASSERT_TRUE(t.dialog) << "the size dialog did not take the keys";
         t.ok = t.WaitForButton(t.Pid(t.hosmera), *t.dialog, 1);
         ASSERT_TRUE(t.ok) << "the size dialog shows no OK";
     },
     [](InputOrderThroughX& t, int) {
         const QPoint ok = *t.ok;
         return std::vector<std::function<void()>>{[ok] { X().Click(ok); }, Key("ctrl+s")};
     },
     [](InputOrderThroughX& t, int) { ASSERT_NO_FATAL_FAILURE(t.ExpectTheNewPatternsSaveAs()); }},
    // Ctrl+Shift+S and a name typed ahead, Return: the pattern is saved under that whole name.
    {"NameTypedAheadIntoTheSaveAsDialog", false, {},
     [](InputOrderThroughX& t, int run) {
         return std::vector<std::function<void()>>{
             Key("ctrl+shift+s"), Type(t.Path(QStringLiteral("docs/QUICKNAME%1")).arg(run)), Key("Return")};
     },
     [](InputOrderThroughX& t, int run) {
         const QString name = QStringLiteral("QUICKNAME%1").arg(run);
         QDir docs(t.Path(QStringLiteral("docs")));
         const auto written = [&] {
             return !docs.entryList({name + QStringLiteral(".*")}, QDir::Files).isEmpty();
         };
         ASSERT_TRUE(t.WaitForFile(written)) << "nothing was saved as " << name.toStdString() << "; the folder holds "
                                             << docs.entryList(QDir::Files).join(u' ').toStdString();
         ASSERT_NO_FATAL_FAILURE(t.ExpectTheMainWindowTakesKeys());
     }},
    // Ctrl+O, a file's path typed ahead and Return: that file opens.
    {"PathTypedAheadIntoTheOpenDialog", false, {},
     [](InputOrderThroughX& t, int run) {
         const QString path = run == 0 ? t.other : t.file;
         return std::vector<std::function<void()>>{Key("ctrl+o"), Type(path), Key("Return")};
     },
     [](InputOrderThroughX& t, int run) {
         const QString name = run == 0 ? QStringLiteral("OTHER") : QStringLiteral("ORDER");
         ASSERT_TRUE(WaitUntil([&] { return t.MainTitle(t.Pid(t.hosmera)).contains(name); }, kWaitMs))
             << "the file typed was not opened: " << t.MainTitle(t.Pid(t.hosmera)).toStdString();
         ASSERT_NO_FATAL_FAILURE(t.ExpectTheMainWindowTakesKeys());
     }},
    // Kelvary: Alt+H opens the Help menu, Return its About item, the next Return closes the box.
    {"AboutBoxOpenedAndClosedTypedAheadInKelvary", true, {},
     [](InputOrderThroughX&, int) { return std::vector<std::function<void()>>{Key("alt+h"), Key("Return"), Key("Return")}; },
     [](InputOrderThroughX& t, int) { ASSERT_NO_FATAL_FAILURE(t.ExpectTheMainWindowTakesKeys()); }},
};

TEST_P(InputOrderThroughX, DoesWhatItDoesOneByOne)
{
    const Sequence& sequence = GetParam();
    ASSERT_NO_FATAL_FAILURE(Open(sequence.kelvary));
    int run = 0;
    for (const Burst burst : kBursts) {
        SCOPED_TRACE(Described(burst));
        main = WaitForMainWindow(Pid(hosmera));
        ASSERT_TRUE(main);
        Focus(*main);
        if (sequence.prepare) {
            ASSERT_NO_FATAL_FAILURE(sequence.prepare(*this, run));
        }
        ASSERT_NO_FATAL_FAILURE(Send(burst, sequence.input(*this, run)));
        ASSERT_NO_FATAL_FAILURE(sequence.expect(*this, run));
        ++run;
    }
    EXPECT_FILE_MENU_OPENS(*main);
}

INSTANTIATE_TEST_SUITE_P(Sequences, InputOrderThroughX, ::testing::ValuesIn(kSequences),
                         [](const ::testing::TestParamInfo<Sequence>& info) { return std::string(info.param.name); });

} // namespace

} // namespace input_order_test
