// A settings file that is no regular file, through the window system: Hosmera and Kelvary each
// started with a FIFO, a folder, a device or a link to a device where their settings file
// belongs show their window and a message that names the file, work, end, and leave the file
// as it was (the FIFO still a FIFO, the link still leading to the device, the device itself).
// Kelvary started by Hosmera's heel hand-over with a FIFO for its settings does not keep Hosmera
// waiting. A settings file swapped for a FIFO while Hosmera runs is said at File > Exit, and
// left as it is.
#include "platform/ProcessRun.h"
#include "tests/support/TestSupport.h"
#include "tests/xdisplay/Driver.h"
#include "tests/xdisplay/Patterns.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

#include <sys/stat.h>

// Kept apart from the other test files built into the same translation unit.
namespace settings_file_test {

namespace {

using namespace xdisplay;

enum class Kind
{
    Fifo,
    Folder,
    Device,
    LinkToDevice,
};

const struct
{
    const char* name;
    Kind kind;
} kKinds[] = {
    {"FIFO", Kind::Fifo},
    {"folder", Kind::Folder},
    {"device", Kind::Device},
    {"link to a device", Kind::LinkToDevice},
};

using testsupport::LookAt;
using testsupport::PathEntry;

class SettingsFileThroughX : public XDisplayTest
{
protected:
    // Puts a thing of the kind where the settings file belongs; false (the case is left out)
    // when no device can be made.
    bool Make(Kind kind, const QString& file)
    {
        const QString device = Path(QStringLiteral("device"));
        QFile::remove(file);
        if (QFileInfo(file).isDir() && !QFileInfo(file).isSymLink()) QDir(file).removeRecursively();
        EXPECT_TRUE(QDir().mkpath(QFileInfo(file).absolutePath()));
        switch (kind) {
        case Kind::Fifo: return ::mkfifo(QFile::encodeName(file).constData(), 0644) == 0;
        case Kind::Folder: return QDir().mkpath(file);
        case Kind::Device: return testsupport::MakeOwnDevice(file);
        case Kind::LinkToDevice:
            if (!QFileInfo::exists(device) && !testsupport::MakeOwnDevice(device)) return false;
            return QFile::link(device, file);
        }
        return false;
    }

    // The file and what it leads to are as they were.
    void ExpectUntouched(const QString& file, const PathEntry& before, const PathEntry& targetBefore, const QString& target) const
    {
        EXPECT_EQ(LookAt(file), before);
        EXPECT_EQ(LookAt(target), targetBefore);
        EXPECT_FALSE(S_ISREG(LookAt(target).mode));
    }

    // The message box over the window (or, without one, first of all) that names the file;
    // answered, and waited until it is gone.
    void AnswerTheMessage(qint64 pid, qint64 mainId, const QString& file, const QString& reason)
    {
        const std::optional<TopWindow> box = WaitForDialog(pid, mainId);
        ASSERT_TRUE(box) << "no message";
        for (const QString& shows : {file, reason})
            EXPECT_TRUE(WaitForText(box->rect, shows)) << "the message does not show " << shows.toStdString();
        PressOn(*box);
        ASSERT_TRUE(WaitForWindowGone(box->id)) << "the message stayed";
    }
};

TEST_F(SettingsFileThroughX, HosmeraNamesTheFileStartsAndLeavesItAsItIs)
{
    const QString file = SettingsFile();
    for (const auto& k : kKinds) {
        SCOPED_TRACE(k.name);
        if (!Make(k.kind, file)) {
            ASSERT_TRUE(k.kind == Kind::Device || k.kind == Kind::LinkToDevice) << "cannot make the " << k.name;
            continue;
        }
        const PathEntry before = LookAt(file);
        const QString target = QFileInfo(file).canonicalFilePath();
        const PathEntry targetBefore = LookAt(target);

        QProcess* hosmera = Start(QStringLiteral("hosmera"), {}, QStringLiteral("en_US.UTF-8"));
        ASSERT_TRUE(hosmera);
        // The message comes before any other window, and names the file.
        AnswerTheMessage(Pid(hosmera), 0, QStringLiteral("Hosmera.ini"), QStringLiteral("This is not a regular file."));
        std::optional<TopWindow> main = ChooseMachineIfAsked(Pid(hosmera));
        ASSERT_TRUE(main) << "no main window after the message";
        EXPECT_FILE_MENU_OPENS(*main);

        // File > Exit, which writes the settings of a run: nothing reaches the file.
        ASSERT_TRUE(WaitForNoPopup(Pid(hosmera)));
        X().Click(main->rect.topLeft() + QPoint(30, 9));
        ASSERT_TRUE(WaitForPopup(Pid(hosmera))) << "the File menu did not open";
        X().Key(QStringLiteral("x"));
        ASSERT_TRUE(WaitForEnd(hosmera)) << "Hosmera did not end on File > Exit";
        EXPECT_EQ(hosmera->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(hosmera->exitCode(), 0);
        ExpectUntouched(file, before, targetBefore, target);
        ASSERT_TRUE(WaitUntil([&] { return X().Windows().empty(); }, kWaitMs)) << "a window stayed";
    }
}

TEST_F(SettingsFileThroughX, HosmeraSaysAtExitThatASettingsFileSwappedForAFifoCannotKeepTheSettings)
{
    // Started with a usable settings file, which becomes a FIFO while the program runs: File >
    // Exit neither waits on the pipe nor replaces it, and says, naming the file, that the run's
    // settings cannot be kept.
    const QString file = SettingsFile();
    QProcess* hosmera = nullptr;
    const std::optional<TopWindow> main = StartHosmera(&hosmera, {}, QStringLiteral("en_US.UTF-8"));
    ASSERT_TRUE(main);
    QFile::remove(file);
    ASSERT_EQ(::mkfifo(QFile::encodeName(file).constData(), 0644), 0);
    const PathEntry before = LookAt(file);

    ASSERT_TRUE(WaitForNoPopup(Pid(hosmera)));
    X().Click(main->rect.topLeft() + QPoint(30, 9));
    ASSERT_TRUE(WaitForPopup(Pid(hosmera))) << "the File menu did not open";
    X().Key(QStringLiteral("x"));
    const std::optional<TopWindow> shown = WaitForDialog(Pid(hosmera), qint64(main->id), kLongWaitMs);
    ASSERT_TRUE(shown) << "File > Exit said nothing";
    // The box is placed and sized again once it shows: its text is looked for where it settles.
    const TopWindow box = Settled(*shown);
    // The message for a write (the words after the path may wrap with it: its own last line is
    // looked for) and the reason.
    for (const QString& shows : {QStringLiteral("The settings chosen"), QStringLiteral("This is not a regular file.")})
        EXPECT_TRUE(WaitForText(box.rect, shows)) << "the message does not show " << shows.toStdString();
    // The long path wraps at one of its slashes, where depends on the test's folder; the file's
    // name is looked for with what may stand before it on its line.
    const QStringList names{QStringLiteral("Hosmera.ini"), QStringLiteral("Corvane/Hosmera.ini"),
                            QStringLiteral("Veltaworks/Corvane/Hosmera.ini")};
    EXPECT_TRUE(WaitUntil([&] { return std::any_of(names.begin(), names.end(), [&](const QString& n) { return ShowsText(box.rect, n); }); },
                          kWaitMs))
        << "the message does not name the file";
    PressOn(box);
    ASSERT_TRUE(WaitForEnd(hosmera)) << "Hosmera did not end on File > Exit";
    EXPECT_EQ(hosmera->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(hosmera->exitCode(), 0);
    EXPECT_EQ(LookAt(file), before);
    ASSERT_TRUE(WaitUntil([&] { return X().Windows().empty(); }, kWaitMs)) << "a window stayed";
}

TEST_F(SettingsFileThroughX, KelvaryNamesTheFileStartsAndLeavesItAsItIs)
{
    const QString file = ConfigDir() + QStringLiteral("/Veltaworks/Kelvary.ini");
    for (const auto& k : kKinds) {
        SCOPED_TRACE(k.name);
        if (!Make(k.kind, file)) {
            ASSERT_TRUE(k.kind == Kind::Device || k.kind == Kind::LinkToDevice) << "cannot make the " << k.name;
            continue;
        }
        const PathEntry before = LookAt(file);
        const QString target = QFileInfo(file).canonicalFilePath();
        const PathEntry targetBefore = LookAt(target);

        // A system in English: the Latin letters of the file's name are drawn in the font the
        // texts are looked for in (a Chinese system draws them in its Chinese font).
        QProcess* kelvary = Start(QStringLiteral("kelvary"), {}, QStringLiteral("en_US.UTF-8"));
        ASSERT_TRUE(kelvary);
        const std::optional<TopWindow> main = WaitForMainWindow(Pid(kelvary));
        ASSERT_TRUE(main) << "Kelvary's window did not show";
        // Over the window: the message naming the file, in Chinese, the editor's language.
        AnswerTheMessage(Pid(kelvary), qint64(main->id), QStringLiteral("config/Veltaworks/Kelvary.ini"),
                         QString::fromUtf8("这不是普通文件。"));
        EXPECT_FILE_MENU_OPENS(*main);

        X().CloseWindow(main->id);
        ASSERT_TRUE(WaitForEnd(kelvary)) << "Kelvary did not end when its window closed";
        EXPECT_EQ(kelvary->exitStatus(), QProcess::NormalExit);
        ExpectUntouched(file, before, targetBefore, target);
        ASSERT_TRUE(WaitUntil([&] { return X().Windows().empty(); }, kWaitMs)) << "a window stayed";
    }
}


TEST_F(SettingsFileThroughX, KelvaryOfAHandOverDoesNotKeepHosmeraWaiting)
{
    const QString file = ConfigDir() + QStringLiteral("/Veltaworks/Kelvary.ini");
    ASSERT_TRUE(Make(Kind::Fifo, file));
    const PathEntry before = LookAt(file);
    const QString pattern = WriteSavablePattern(Path(QStringLiteral("docs/HEEL.PAT")), 40, 30, 6, kMachine7F);
    QProcess* hosmera = nullptr;
    const std::optional<TopWindow> main = StartHosmera(&hosmera, {pattern}, QStringLiteral("zh_CN.UTF-8"), ShippedMachine::SevenFeederTerry);
    ASSERT_TRUE(main);
    const qint64 pid = Pid(hosmera);
    const std::optional<QPoint> handOver = OpenHeelView(pid, *main);
    ASSERT_TRUE(handOver) << "no heel jacquard view with its hand-over button";
    X().Click(*handOver);

    // Kelvary's window and, over it, the message: its two windows, the message the smaller.
    std::vector<TopWindow> kelvary;
    ASSERT_TRUE(WaitUntil(
        [&] {
            kelvary.clear();
            for (const TopWindow& w : X().Windows())
                if (w.pid != pid && w.pid != 0 && !w.overrideRedirect) kelvary.push_back(w);
            return kelvary.size() == 2;
        },
        kLongWaitMs))
        << "Kelvary's window and its message did not come";
    std::sort(kelvary.begin(), kelvary.end(), [](const TopWindow& a, const TopWindow& b) {
        return a.rect.width() * a.rect.height() < b.rect.width() * b.rect.height();
    });
    const TopWindow box = Settled(kelvary[0]);
    EXPECT_TRUE(WaitForText(box.rect, QString::fromUtf8("这不是普通文件。"))) << "the message does not say why";
    PressOn(box);
    ASSERT_TRUE(WaitForWindowGone(box.id)) << "the message stayed";

    // Kelvary closed, Hosmera takes the mouse again; the FIFO is as it was.
    X().CloseWindow(kelvary[1].id);
    ASSERT_TRUE(WaitForWindowGone(kelvary[1].id)) << "Kelvary did not close";
    // Hosmera waits for Kelvary's process, which ends a while after its window on a busy machine;
    // a click before that is dropped, as it would be one by one.
    const qint64 kelvaryPid = kelvary[1].pid;
    ASSERT_TRUE(WaitUntil([&] { return !IsProcessRunning(kelvaryPid); }, kLongWaitMs)) << "Kelvary's process did not end";
    EXPECT_FILE_MENU_OPENS(*main);
    EXPECT_EQ(LookAt(file), before);
}

} // namespace

} // namespace settings_file_test
