/*
 * Drives the programs on an X display as a user would: it starts them in a private folder tree,
 * sends mouse and key input, and reads the answers from window listings, screen pictures and saved
 * files. The programs paint at their own pace, so most steps poll through WaitUntil: a window is
 * found, left to settle, and then clicked at the place it kept. SetUp needs an empty screen, Start
 * puts each process into m_programs, and TearDown ends them and searches their logs. Icons are
 * matched pixel for pixel, text by its dark pixels with some tolerance.
 */
#include "tests/xdisplay/Driver.h"
#include "tests/xdisplay/Patterns.h"

#include "common/ColorTable.h"
#include "shell/ToolBoxContent.h"
#include "shell/widgets/CommandIcons.h"
#include "tests/shell/ShellTestSupport.h"
#include "tests/support/TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFontMetrics>
#include <QPainter>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>
#include <QThread>
#include <QTransform>

#include <atomic>
#include <deque>
#include <iostream>
#include <signal.h>

namespace xdisplay {

namespace {

// Counts the starts of the whole test run, not of one test, so the log names and hand-over
// prefixes made from it differ between all programs started here.
std::atomic<int> g_started{0};

// The programs' default font on the xcb platform: Sans Serif of 9 points at 96 dpi.
QFont ProgramFont()
{
    QFont font(QStringLiteral("Sans Serif"));
    font.setPointSizeF(9);
    return font;
}

QString ProgramPath(const QString& program) { return testsupport::BinaryDir() + QStringLiteral("/bin/") + program; }

// Menus and other popups bypass the window manager and carry overrideRedirect; they and the tool
// tips must not be taken for a main window or a dialog.
bool IsNormal(const TopWindow& w) { return !w.overrideRedirect && !w.IsToolTip(); }

// Grabs rect again and again until two pictures in a row are the same (painting has ended).
QImage SteadyPicture(const XSession& x, const QRect& rect, int timeoutMs = 5000)
{
    QImage last = x.Grab(rect);
    WaitUntil(
        [&] {
            // The pause gives the program time to paint between two pictures. Without it, two
            // grabs in quick succession could be equal while the painting has hardly begun.
            QThread::msleep(60);
            QImage now = x.Grab(rect);
            const bool same = !Differ(now, last);
            last = std::move(now);
            return same;
        },
        timeoutMs);
    // After a timeout this is just the latest picture. The caller is not told that the area never
    // came to rest, so something that keeps moving costs the whole time but does not fail here.
    return last;
}

// The dark pixels of a picture, and those within one pixel of a dark one: renderings of a text
// differ by a pixel here and there, so a dark pixel of one counts where the other is dark near it.
struct DarkMap
{
    int width = 0;
    int height = 0;
    std::vector<char> dark;
    std::vector<char> near;

    // Builds both maps in two passes, because near can be filled only once the dark pixels are
    // known. A dark pixel also marks itself, so whatever is dark is near as well. The conversion
    // to RGB32 is what allows a line to be read as an array of QRgb.
    static DarkMap Of(const QImage& picture)
    {
        DarkMap map;
        const QImage image = picture.convertToFormat(QImage::Format_RGB32);
        map.width = image.width();
        map.height = image.height();
        map.dark.assign(std::size_t(map.width) * map.height, 0);
        map.near.assign(map.dark.size(), 0);
        for (int y = 0; y < map.height; ++y) {
            const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
            for (int x = 0; x < map.width; ++x)
                map.dark[std::size_t(y) * map.width + x] = qGray(line[x]) < 120;
        }
        for (int y = 0; y < map.height; ++y)
            for (int x = 0; x < map.width; ++x) {
                if (!map.dark[std::size_t(y) * map.width + x]) continue;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int nx = x + dx, ny = y + dy;
                        if (nx >= 0 && ny >= 0 && nx < map.width && ny < map.height) map.near[std::size_t(ny) * map.width + nx] = 1;
                    }
            }
        return map;
    }
    bool Dark(int x, int y) const
    {
        // Places outside the picture count as not dark, so callers may ask beyond the edge without
        // a test of their own.
        return x >= 0 && y >= 0 && x < width && y < height && dark[std::size_t(y) * width + x];
    }
    bool DarkNear(int x, int y) const
    {
        return x >= 0 && y >= 0 && x < width && y < height && near[std::size_t(y) * width + x];
    }
};

} // namespace

// Groups the differing pixels into connected pieces by a flood fill and returns the bounding box
// of each. Pixels connect across their sides only, so two that touch at a corner make two pieces.
// The boxes come in the order in which their first pixel is met, from top to bottom and left to
// right.
std::vector<QRect> ChangedPieces(const QImage& before, const QImage& after)
{
    std::vector<QRect> pieces;
    // Pictures of different sizes give an empty list, which callers cannot tell from pictures that
    // are equal.
    if (before.size() != after.size()) return pieces;
    const int w = before.width(), h = before.height();
    const QImage a = before.convertToFormat(QImage::Format_RGB32), b = after.convertToFormat(QImage::Format_RGB32);
    // 0 stands for an equal pixel, 1 for a differing one not yet taken, and 2 for one that already
    // belongs to a piece.
    std::vector<char> diff(std::size_t(w) * h, 0);
    for (int y = 0; y < h; ++y) {
        const auto* la = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const auto* lb = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = 0; x < w; ++x)
            diff[std::size_t(y) * w + x] = la[x] != lb[x];
    }
    std::deque<QPoint> queue;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            if (diff[std::size_t(y) * w + x] != 1) continue;
            QRect box(x, y, 1, 1);
            queue.push_back({x, y});
            diff[std::size_t(y) * w + x] = 2;
            while (!queue.empty()) {
                const QPoint p = queue.front();
                queue.pop_front();
                box |= QRect(p, QSize(1, 1));
                for (const QPoint d : {QPoint(1, 0), QPoint(-1, 0), QPoint(0, 1), QPoint(0, -1)}) {
                    const QPoint q = p + d;
                    if (q.x() < 0 || q.y() < 0 || q.x() >= w || q.y() >= h) continue;
                    char& c = diff[std::size_t(q.y()) * w + q.x()];
                    if (c == 1) {
                        // Marked when it is queued and not when it is taken out, so a pixel with
                        // several neighbours in the piece enters the queue once.
                        c = 2;
                        queue.push_back(q);
                    }
                }
            }
            pieces.push_back(box);
        }
    }
    return pieces;
}

QImage XDisplayTest::Steady(const QRect& rect) const { return SteadyPicture(X(), rect); }

void XDisplayTest::SetUp()
{
    ASSERT_TRUE(X().Ok()) << X().Error().toStdString();
    ASSERT_TRUE(m_dir.isValid());
    for (const char* folder : {"home", "config", "data", "cache", "run", "program"})
        ASSERT_TRUE(QDir().mkpath(Path(QString::fromLatin1(folder))));
    // The XDG rules ask for a runtime folder that only its owner can use, so the permissions are
    // set here and not left to the umask.
    ASSERT_TRUE(QFile::setPermissions(Path(QStringLiteral("run")),
                                      QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    // The test gets its own copy of the installation, so whatever a program writes into its folder
    // does not reach the next test.
    ASSERT_TRUE(shelltest::CopyTree(shelltest::ShippedInstallation(), ProgramDir()));
    // Nothing of an earlier test is left on the screen.
    ASSERT_TRUE(WaitUntil([&] { return X().Windows().empty(); }, kWaitMs)) << "windows of an earlier test are still shown";
    PointerAway();
}

void XDisplayTest::TearDown()
{
    // The picture and the listings come before any process is killed, since the windows vanish
    // from the screen with their programs.
    if (HasFailure()) {
        SaveFailurePicture();
        for (const TopWindow& w : X().Windows())
            std::cerr << "window " << w.id << " of " << w.pid << " at " << w.rect.x() << "," << w.rect.y() << " "
                      << w.rect.width() << "x" << w.rect.height() << (w.overrideRedirect ? " popup " : " ")
                      << w.types.join(u',').toStdString() << " \"" << w.title.toStdString() << "\"\n";
        for (auto& process : m_programs)
            std::cerr << "process " << process->processId() << (process->state() == QProcess::Running ? " runs" : " ended")
                      << "\n";
    }
    // Every program of the test ends, the heel editor that Hosmera started among them.
    std::vector<qint64> others;
    // Processes that the driven programs started are known only by their windows, so they are
    // collected while the windows still exist. A pid of 0 means the window names no process; it
    // must stay out, because kill with pid 0 signals the whole process group of the test.
    for (const TopWindow& w : X().Windows()) {
        const bool ours = std::any_of(m_programs.begin(), m_programs.end(), [&](auto& p) { return p->processId() == w.pid; });
        if (w.pid != 0 && !ours) others.push_back(w.pid);
    }
    for (auto& process : m_programs) {
        if (process->state() != QProcess::NotRunning) {
            process->kill();
            process->waitForFinished(10000);
        }
    }
    // Through the system call: a minimal system has no kill program.
    for (qint64 pid : others) ::kill(pid_t(pid), SIGKILL);
    WaitUntil([&] { return X().Windows().empty(); }, kWaitMs);
    // A sanitiser report of a driven program fails the test that drove it.
    for (const QString& log : QDir(m_dir.path()).entryList({QStringLiteral("*.log")}, QDir::Files)) {
        const QByteArray text = testsupport::ReadAll(Path(log));
        if (text.contains("ERROR: AddressSanitizer") || text.contains("runtime error:") || text.contains("ERROR: LeakSanitizer"))
            ADD_FAILURE() << log.toStdString() << ":\n" << text.right(6000).toStdString();
        else if (HasFailure())
            std::cerr << "--- " << log.toStdString() << " (end)\n" << text.right(3000).toStdString() << "\n";
    }
    m_programs.clear();
}

void XDisplayTest::SaveFailurePicture() const
{
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    const QString folder = testsupport::BinaryDir() + QStringLiteral("/xdisplay-failures");
    QDir().mkpath(folder);
    // The name of a parameterised test contains a slash, which would be read as a folder: Name/0
    // becomes Name_0 in the file name.
    const QString file = QStringLiteral("%1/%2.%3.png").arg(folder, QString::fromLatin1(info->test_suite_name()),
                                                            QString::fromLatin1(info->name()).replace(u'/', u'_'));
    if (XSession::Get().Grab(QRect(QPoint(0, 0), XSession::Get().ScreenSize())).save(file))
        std::cerr << "the screen at the failure: " << file.toStdString() << "\n";
}

// Starts a program from the bin folder with the caller's environment, changed in three steps:
// variables of the surrounding desktop are removed, those of the test are set, and m_environment
// comes last so that a test can override both. Returns null after adding a failure when the
// program does not start.
QProcess* XDisplayTest::Start(const QString& program, const QStringList& arguments, const QString& locale)
{
    auto process = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"WAYLAND_DISPLAY", "XAUTHORITY", "SESSION_MANAGER", "QT_IM_MODULE", "XMODIFIERS",
                             "QT_QPA_PLATFORMTHEME", "QT_SCALE_FACTOR", "QT_SCREEN_SCALE_FACTORS", "HOS_KELVARY_PROGRAM",
                             "HOS_KELVARY_SCRIPT", "LANGUAGE"})
        env.remove(QString::fromLatin1(name));
    // Taken once and used for both the hand-over prefix and the log name, so the two belong
    // together: the second start of the run, if it is hosmera, writes hosmera-2.log.
    const int number = ++g_started;
    const auto set = [&](const char* name, const QString& value) { env.insert(QString::fromLatin1(name), value); };
    set("DISPLAY", X().DisplayName());
    set("QT_QPA_PLATFORM", QStringLiteral("xcb"));
    set("QT_XCB_GL_INTEGRATION", QStringLiteral("none"));
    set("QT_ACCESSIBILITY", QStringLiteral("0"));
    set("NO_AT_BRIDGE", QStringLiteral("1"));
    set("DBUS_SESSION_BUS_ADDRESS", QStringLiteral("disabled:"));
    set("HOME", Path(QStringLiteral("home")));
    set("HOS_CONFIG_DIR", ConfigDir());
    set("HOS_PROGRAM_DIR", ProgramDir());
    set("XDG_CONFIG_HOME", ConfigDir());
    set("XDG_DATA_HOME", Path(QStringLiteral("data")));
    set("XDG_CACHE_HOME", Path(QStringLiteral("cache")));
    set("XDG_RUNTIME_DIR", Path(QStringLiteral("run")));
    // Hand-over blocks of this run alone, whatever else runs on the machine.
    set("HOS_CANVAS_SHM_PREFIX", QStringLiteral("hosxd%1-%2-").arg(QCoreApplication::applicationPid()).arg(number));
    set("LANG", locale);
    set("LC_ALL", locale);
    // The programs are ended by the test, and the heel editor's exit code is its answer to
    // Hosmera: the leak check of the offscreen runners covers them, not this layer.
    set("ASAN_OPTIONS", QStringLiteral("detect_leaks=0:abort_on_error=0"));
    set("UBSAN_OPTIONS", QStringLiteral("print_stacktrace=1:halt_on_error=1"));
    // A null value removes the variable, while an empty one that is not null sets it to an empty
    // text.
    for (const auto& [name, value] : m_environment) {
        if (value.isNull())
            env.remove(name);
        else
            env.insert(name, value);
    }
    process->setProcessEnvironment(env);
    process->setWorkingDirectory(Path(QStringLiteral("home")));
    const QString log = Path(QStringLiteral("%1-%2.log").arg(program).arg(number));
    process->setStandardOutputFile(log);
    // Both streams share one file. The error stream appends, since opening it in the default way
    // would truncate what the other stream writes.
    process->setStandardErrorFile(log, QIODevice::Append);
    process->start(ProgramPath(program), arguments);
    if (!process->waitForStarted(20000)) {
        ADD_FAILURE() << program.toStdString() << " did not start: " << process->errorString().toStdString();
        return nullptr;
    }
    // m_programs owns the process from here on. The returned pointer stays valid when the vector
    // grows, because only the unique pointers move, and it ends when TearDown clears the vector.
    m_programs.push_back(std::move(process));
    return m_programs.back().get();
}

// Waits until the picture of the window is steady and its rectangle is the same in the listing
// taken afterwards; a window that moved gets another round at its new place. The last known state
// is returned even if the window has gone or the time has run out, so the result does not prove
// that the window still exists.
TopWindow XDisplayTest::Settled(const TopWindow& shown, int timeoutMs) const
{
    TopWindow settled = shown;
    // A listing taken while a window of the program maps or unmaps may miss a window: it is gone
    // only when a few listings in a row miss it.
    int misses = 0;
    WaitUntil(
        [&] {
            SteadyPicture(XSession::Get(), settled.rect);
            for (const TopWindow& w : XSession::Get().Windows(shown.pid))
                if (w.id == settled.id) {
                    misses = 0;
                    const bool moved = w.rect != settled.rect;
                    settled = w;
                    return !moved;
                }
            return ++misses >= 3;
        },
        timeoutMs);
    return settled;
}

// Takes the largest of the program's normal windows that is no dialog, since a small window can be
// listed beside the main one. This is a single look without waiting, and it is empty when the
// listing has no such window.
std::optional<TopWindow> XDisplayTest::MainWindow(qint64 pid) const
{
    std::optional<TopWindow> best;
    for (const TopWindow& w : XSession::Get().Windows(pid)) {
        if (!IsNormal(w) || w.types.contains(QStringLiteral("DIALOG"))) continue;
        if (!best || w.rect.width() * w.rect.height() > best->rect.width() * best->rect.height()) best = w;
    }
    return best;
}

std::optional<TopWindow> XDisplayTest::WaitForMainWindow(qint64 pid, int timeoutMs) const
{
    std::optional<TopWindow> found;
    WaitUntil([&] { return (found = MainWindow(pid)).has_value(); }, timeoutMs);
    if (!found) return found;
    // The window is mapped maximized; on a busy machine the window manager may move and size it
    // only after it first showed, and a small window of the program may show before it. The main
    // window is the largest one still, once it keeps its place.
    WaitUntil(
        [&] {
            const TopWindow settled = Settled(*found);
            const std::optional<TopWindow> again = MainWindow(pid);
            if (!again) {
                found = settled;
                return false; // the listing missed it; asked again
            }
            // A larger window that was mapped while the first one settled has another id, so the
            // comparison fails and the next round settles that one. If the time runs out, the
            // latest window found is still returned.
            const bool same = again->id == settled.id && again->rect == settled.rect;
            found = again;
            return same;
        },
        kWaitMs);
    return found;
}

// Finds a dialog of the program other than mainId, the last one if several are listed, and then
// lets it settle. Each of the two waits may use the full timeoutMs, so the call can take about
// twice that time.
std::optional<TopWindow> XDisplayTest::WaitForDialog(qint64 pid, qint64 mainId, int timeoutMs) const
{
    std::optional<TopWindow> found;
    WaitUntil(
        [&] {
            for (const TopWindow& w : XSession::Get().Windows(pid))
                if (IsNormal(w) && qint64(w.id) != mainId && w.types.contains(QStringLiteral("DIALOG"))) found = w;
            return found.has_value();
        },
        timeoutMs);
    if (!found) return found;
    // A dialog can be placed or sized again once it shows: the place it keeps once its picture
    // has settled is the one clicks are aimed from.
    WaitUntil(
        [&] {
            SteadyPicture(XSession::Get(), found->rect);
            for (const TopWindow& w : XSession::Get().Windows(pid))
                if (w.id == found->id) {
                    const bool moved = w.rect != found->rect;
                    found = w;
                    return !moved;
                }
            // The dialog has closed again, so there is nothing more to wait for; the caller gets
            // the place where it last stood.
            return true;
        },
        timeoutMs);
    return found;
}

// Waits for a menu or list of the program. Popups of 20 pixels or less in either direction do not
// count, and WaitForNoPopup uses the same limits: if the two differed, a popup could be found by
// one and overlooked by the other.
std::optional<TopWindow> XDisplayTest::WaitForPopup(qint64 pid, int timeoutMs) const
{
    std::optional<TopWindow> found;
    WaitUntil(
        [&] {
            for (const TopWindow& w : XSession::Get().Windows(pid))
                if (w.overrideRedirect && !w.IsToolTip() && w.rect.width() > 20 && w.rect.height() > 20) found = w;
            return found.has_value();
        },
        timeoutMs);
    if (found) SteadyPicture(XSession::Get(), found->rect);
    return found;
}

bool XDisplayTest::WaitForNoPopup(qint64 pid, int timeoutMs) const
{
    return WaitUntil(
        [&] {
            for (const TopWindow& w : XSession::Get().Windows(pid))
                if (w.overrideRedirect && !w.IsToolTip() && w.rect.width() > 20 && w.rect.height() > 20) return false;
            return true;
        },
        timeoutMs);
}

bool XDisplayTest::WaitForEnd(QProcess* process, int timeoutMs) const
{
    // The state is asked first because waitForFinished returns false for a process that has
    // already ended. A null process, as Start returns after a failure, gives false.
    return process && (process->state() == QProcess::NotRunning || process->waitForFinished(timeoutMs));
}

bool XDisplayTest::WaitForWindowGone(unsigned long id, int timeoutMs) const
{
    return WaitUntil(
        [&] {
            for (const TopWindow& w : XSession::Get().Windows())
                if (w.id == id) return false;
            return true;
        },
        timeoutMs);
}

// Opens the context menu at point, finds the entry by its drawn text and clicks it. True means
// that the menu opened, held the text and closed again after the click; whether the command had
// its effect is for the caller to check.
bool XDisplayTest::ChooseFromMenu(qint64 pid, QPoint point, const QString& text) const
{
    X().Click(point, 3);
    const std::optional<TopWindow> popup = WaitForPopup(pid);
    if (!popup)
        return false;
    Steady(popup->rect);
    const std::optional<QPoint> entry = WaitForText(popup->rect, text);
    if (!entry) {
        // The menu is closed before giving up, since an open one would take the clicks and keys
        // that follow.
        X().Key(QStringLiteral("Escape"));
        WaitForNoPopup(pid);
        return false;
    }
    X().Click(*entry);
    return WaitForNoPopup(pid);
}

// Looks once for a dialog that is neither the main window nor the one at besideId, such as a
// question that a dialog has raised. It does not wait, so an empty result speaks only for this
// moment.
std::optional<TopWindow> XDisplayTest::OtherDialog(qint64 pid, qint64 mainId, qint64 besideId) const
{
    for (const TopWindow& w : X().Windows(pid))
        if (qint64(w.id) != besideId && qint64(w.id) != mainId && w.types.contains(QStringLiteral("DIALOG")))
            return w;
    return std::nullopt;
}

// Waits for a button by its place in the bottom row. fromRight counts from 0, so 0 is the
// rightmost button and 1 the one left of it. The window is looked up again in each round because
// it may have been moved, and a row painted only in part has too few buttons and is tried again.
std::optional<QPoint> XDisplayTest::WaitForButton(qint64 pid, const TopWindow& shown, int fromRight, int timeoutMs) const
{
    std::optional<QPoint> button;
    WaitUntil(
        [&] {
            TopWindow now = shown;
            for (const TopWindow& w : XSession::Get().Windows(pid))
                if (w.id == shown.id) now = w;
            const std::vector<QPoint> buttons = ButtonsRightToLeft(pid, now);
            if (int(buttons.size()) > fromRight)
                button = buttons[std::size_t(fromRight)];
            return button.has_value();
        },
        timeoutMs);
    return button;
}

// Answers with PressOn whatever other dialogs the program shows, until window itself has gone. The
// short wait of 200 ms at the end of a round lets the loop return quickly to a question that has
// come up meanwhile, without which the window would never close.
bool XDisplayTest::AnswerUntilGone(qint64 pid, qint64 mainId, const TopWindow& window, int timeoutMs) const
{
    return WaitUntil(
        [&] {
            for (const TopWindow& w : X().Windows(pid))
                if (w.id != window.id && qint64(w.id) != mainId && w.types.contains(QStringLiteral("DIALOG"))) {
                    PressOn(w);
                    WaitForWindowGone(w.id, kWaitMs);
                }
            return WaitForWindowGone(window.id, 200);
        },
        timeoutMs);
}

// Answers the boxes of a save until the file is written and its report is closed. before must be
// the content of the file ahead of the save, or empty for a new file. A save that writes the very
// same bytes is never taken as written, so the pattern has to be changed first.
bool XDisplayTest::WaitForSavedPattern(qint64 pid, qint64 mainId, const QString& path, const QByteArray& before,
                                       int timeoutMs, int fileType) const
{
    RegisterDocHandlers();
    const auto written = [&] {
        const QByteArray now = testsupport::ReadAll(path);
        // All three are needed: the file exists with some content, it is no longer the old one,
        // and it reads as a pattern, which a file caught half-written may not do.
        return !now.isEmpty() && now != before && ReadPatternFile(path, FindDocHandler(fileType), kMachine6F) != nullptr;
    };
    // A successful save reports itself in a box once the file is written; the questions before
    // it come while the file is not written yet. A box found while the file holds the new
    // pattern is the report, and the save has ended when it is answered.
    bool reported = false;
    return WaitUntil(
        [&] {
            if (const std::optional<TopWindow> box = WaitForDialog(pid, mainId, 200)) {
                // Looked at before the box is answered. The answer to a question can start the
                // writing, and a look afterwards would take that question for the report.
                const bool afterWrite = written();
                PressOn(*box);
                if (WaitForWindowGone(box->id, kWaitMs) && afterWrite)
                    reported = true;
            }
            return reported && written();
        },
        timeoutMs);
}

std::unique_ptr<CBASEDATA> XDisplayTest::SaveAndReadPattern(qint64 pid, const TopWindow& main, const QString& path,
                                                            const QByteArray& before, int answerMs)
{
    X().Key(QStringLiteral("ctrl+s"));
    if (!WaitForSavedPattern(pid, qint64(main.id), path, before)) {
        ADD_FAILURE() << "the pattern was not saved";
        return nullptr;
    }
    // A report that comes after the file, which would keep the menus from opening.
    while (const std::optional<TopWindow> box = WaitForDialog(pid, qint64(main.id), answerMs)) {
        PressOn(*box);
        if (!WaitForWindowGone(box->id, kWaitMs)) {
            ADD_FAILURE() << "a box after the save stayed";
            return nullptr;
        }
    }
    return ReadPattern(path, kFileTypePAT);
}

std::optional<TopWindow> XDisplayTest::StartHosmera(QProcess** process, const QStringList& arguments, const QString& locale,
                                                    ShippedMachine machine)
{
    *process = Start(QStringLiteral("hosmera"), arguments, locale);
    if (!*process) return std::nullopt;
    return ChooseMachineIfAsked(Pid(*process), machine);
}

// Passes the machine dialog if it is the first window and returns the main window. A file that
// names a known machine brings the main window at once, and the dialog part is then skipped.
std::optional<TopWindow> XDisplayTest::ChooseMachineIfAsked(qint64 pid, ShippedMachine machine)
{
    // The machine dialog first, unless the file names a machine of the installation.
    std::optional<TopWindow> first;
    WaitUntil(
        [&] {
            for (const TopWindow& w : X().Windows(pid))
                if (IsNormal(w)) first = w;
            return first.has_value();
        },
        kLongWaitMs);
    if (!first) {
        ADD_FAILURE() << "Hosmera showed no window";
        return std::nullopt;
    }
    if (first->types.contains(QStringLiteral("DIALOG"))) {
        SteadyPicture(X(), first->rect);
        // Where it stands once painted.
        for (const TopWindow& w : X().Windows(pid))
            if (w.id == first->id) first = w;
        // The machines' buttons in rows of three under the contact texts of the fixed-size
        // dialog, OK in its bottom-right corner.
        const int index = int(machine);
        // The places are offsets from the corner of the dialog. With index 4 the column is 1 and
        // the row is 1, which gives (31 + 102, 257 + 30) = (133, 287). They hold only as long as
        // the dialog keeps its size and layout.
        X().Click(first->rect.topLeft() + QPoint(31 + 102 * (index % 3), 257 + 30 * (index / 3)));
        QThread::msleep(100);
        X().Click(first->rect.bottomRight() - QPoint(54, 16));
        if (!WaitForWindowGone(first->id)) {
            ADD_FAILURE() << "the machine dialog did not close";
            return std::nullopt;
        }
    }
    return WaitForMainWindow(pid);
}

int XDisplayTest::TextWidth(const QString& text) { return QFontMetrics(ProgramFont()).horizontalAdvance(text); }

// Reads the button ids of one toolbar from the layout, which is JSON text inside a value of the
// INI file. A missing file, a missing key or text that is not JSON gives an empty list and not an
// error, so a caller that expects buttons must check for them.
std::vector<int> XDisplayTest::SavedToolbarButtons(const QString& settingsFile, int toolbarId)
{
    QSettings settings(settingsFile, QSettings::IniFormat);
    const QByteArray saved = settings.value(QStringLiteral("Settings/ToolbarLayout")).toString().toUtf8();
    std::vector<int> buttons;
    for (const QJsonValue bar : QJsonDocument::fromJson(saved).object().value(QStringLiteral("toolbars")).toArray())
        if (bar.toObject().value(QStringLiteral("id")).toInt() == toolbarId)
            for (const QJsonValue id : bar.toObject().value(QStringLiteral("buttons")).toArray())
                buttons.push_back(id.toInt());
    return buttons;
}

// Tries a right click every 4 pixels down the column x until a menu opens, because some places of
// the band have none. clicked is written only when a menu was found, so that the caller can use
// the same place again.
std::optional<TopWindow> XDisplayTest::OpenCustomizeFromBars(qint64 pid, const TopWindow& main, const QRect& band, int x,
                                                             QPoint* clicked)
{
    for (int dy = 4; dy < band.height(); dy += 4) {
        const QPoint at(x, band.top() + dy);
        X().Click(at, 3);
        const std::optional<TopWindow> menu = WaitForPopup(pid, 3000);
        if (!menu) continue;
        *clicked = at;
        QThread::msleep(200);
        // Up in a freshly opened menu goes to its last entry, so the customize command is reached
        // by its place and not by its text.
        X().Key(QStringLiteral("Up"));
        QThread::msleep(100);
        X().Key(QStringLiteral("Return"));
        EXPECT_TRUE(WaitForNoPopup(pid)) << "the bars' menu stayed open";
        return WaitForDialog(pid, qint64(main.id));
    }
    ADD_FAILURE() << "no bars' menu on the toolbar";
    return std::nullopt;
}

std::optional<QPoint> XDisplayTest::FindCustomizeCommand(const TopWindow& dialog, const QString& menu,
                                                         const QString& command) const
{
    // The left two fifths hold the menus and the rest their commands. In a dialog 500 pixels wide
    // the left part takes 200 pixels, and the right one starts directly after it. They are
    // searched apart, since the same word may stand in both.
    const QRect menus(dialog.rect.topLeft(), QSize(dialog.rect.width() * 2 / 5, dialog.rect.height()));
    const QRect commands(menus.topRight() + QPoint(1, 0), QSize(dialog.rect.width() - menus.width() - 1, dialog.rect.height()));
    const std::optional<QPoint> category = WaitForText(menus, menu);
    if (!category) return std::nullopt;
    X().Click(*category);
    return WaitForText(commands, command);
}

// Drags with Alt held. The first short steps make the movement look like that of a hand, so the
// program can notice the start of the drag before the pointer arrives. Alt must be released at the
// end, since the display would otherwise keep it down for everything that follows.
void XDisplayTest::AltDrag(const QPoint& button, int dx) const
{
    X().HoldKey(QStringLiteral("Alt_L"), true);
    QThread::msleep(100);
    X().Drag({button, button + QPoint(6, 0), button + QPoint(16, 0), button + QPoint(dx, 0)}, 3);
    X().HoldKey(QStringLiteral("Alt_L"), false);
}

// Sends a whole drag and the click after it with fixed pauses of 25 ms and never looks at the
// screen. This matters when the program is stopped, since waiting for its reaction would then only
// run into a timeout. Alt is released before the mouse button, so the drop comes without it.
void XDisplayTest::QuickAltDrag(const QPoint& button, const QPoint& fileTitle, bool escape)
{
    const auto step = [] { QThread::msleep(25); };
    X().HoldKey(QStringLiteral("Alt_L"), true);
    X().MoveTo(button);
    step();
    X().Press();
    for (int dy : {8, 40, 160}) {
        step();
        X().MoveTo(button + QPoint(0, dy));
    }
    step();
    X().HoldKey(QStringLiteral("Alt_L"), false);
    if (escape) {
        step();
        X().Key(QStringLiteral("Escape"));
    }
    step();
    X().Release();
    step();
    X().Click(fileTitle);
}

// Runs the same burst twice, once against the running program and once with all events waiting for
// it when it resumes. Each time the click after the cancelled drag must open the File menu as
// usual, while the saved layout and the picture of the toolbar stay as they were.
void XDisplayTest::ExpectAltDragCancelledWithEscapeChangesNothing(const TopWindow& main, const QPoint& button, const QPoint& fileTitle,
                                                                  const QRect& band, const QString& settingsFile)
{
    const QImage before = Steady(band);
    const std::vector<int> kept = SavedToolbarButtons(settingsFile);
    const auto burst = [&] { QuickAltDrag(button, fileTitle, true); };
    for (const bool stopped : {false, true}) {
        SCOPED_TRACE(stopped ? "sent while the program was stopped" : "sent as it comes");
        if (stopped)
            SendWhileStopped(main.pid, burst);
        else
            burst();
        const std::optional<TopWindow> menu = WaitForPopup(main.pid);
        ASSERT_TRUE(menu) << "the File menu did not open";
        EXPECT_LT(std::abs(menu->rect.left() - main.rect.left()), 40) << "not the menu of the first title";
        EXPECT_GT(menu->rect.height(), 40) << "not a menu";
        X().Key(QStringLiteral("Escape"));
        ASSERT_TRUE(WaitForNoPopup(main.pid)) << "the File menu did not close";
        // This dialog must not come, so a passing run waits the full 1500 ms here.
        EXPECT_FALSE(WaitForDialog(main.pid, qint64(main.id), 1500)) << "a command of the File menu ran";
        EXPECT_EQ(SavedToolbarButtons(settingsFile), kept) << "the layout kept in the settings changed";
        // The pointer leaves the band first, since a button under it may be drawn as hovered and
        // would differ from the picture taken at the start.
        PointerAway();
        EXPECT_TRUE(WaitUntil([&] { return !Differ(X().Grab(band), before); }, kWaitMs)) << "the toolbar changed";
    }
}

// Stops the process, sends the input and lets the process go on, so that it finds all the events
// waiting at once. input must not wait for a reaction of the program.
void XDisplayTest::SendWhileStopped(qint64 pid, const std::function<void()>& input) const
{
    ASSERT_EQ(::kill(pid_t(pid), SIGSTOP), 0);
    // The stop has taken hold once the process shows as stopped.
    const auto stopped = [pid] {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly)) return false;
        const QByteArray line = stat.readAll();
        // The second field is the program's name in brackets, which may itself contain brackets
        // and blanks, so the last closing one is taken. In "12 (a) b) T 1" the state T stands two
        // characters after it.
        const qsizetype close = line.lastIndexOf(')');
        return close > 0 && line.mid(close + 2, 1) == "T";
    };
    // Kept in a variable and asserted at the end: an assertion returns at once, and the process
    // would then stay stopped.
    const bool held = WaitUntil(stopped, kWaitMs);
    if (held) {
        input();
        // Makes sure that the display has received all of the input before the process runs again.
        X().Sync();
    }
    ::kill(pid_t(pid), SIGCONT);
    ASSERT_TRUE(held) << "process " << pid << " did not stop";
}

// Parks the pointer near the bottom right corner of the screen, so that no button is drawn as
// hovered in the pictures that are compared.
void XDisplayTest::PointerAway() { X().MoveTo(QPoint(X().ScreenSize().width() - 2, X().ScreenSize().height() - 2)); }

// Keys go to whichever window has the focus, and a new box gets it some time after it shows, so
// the focus is waited for first. The key is sent after the wait even if the focus has not come.
void XDisplayTest::PressOn(const TopWindow& window, const QString& key) const
{
    WaitUntil([&] { return X().FocusedTopWindow() == window.id; }, kWaitMs);
    X().Key(key);
}

void XDisplayTest::Focus(const TopWindow& window)
{
    // The click lands near the bottom edge, in the strip that OpenHeelView leaves out as the
    // status bar, so it does not draw on the pattern.
    X().Click(QPoint(window.rect.left() + 30, window.rect.bottom() - 8));
    // The program takes the focus when it handles the press; keys sent before would be lost.
    EXPECT_TRUE(WaitUntil([&] { return X().FocusedTopWindow() == window.id; }, kWaitMs))
        << "the window " << window.id << " at " << window.rect.x() << "," << window.rect.y() << " "
        << window.rect.width() << "x" << window.rect.height() << " did not take the focus (window "
        << X().FocusedTopWindow() << " has it)";
    QThread::msleep(100);
}

// Shows that the menu bar still answers the mouse. The menu has to start near the left edge of the
// window and about 22 pixels below its top, which tells it from a context menu opened elsewhere.
// The window must not have a popup open when this is called.
void XDisplayTest::ExpectFileMenuOpensWithTheMouse(const TopWindow& window)
{
    ASSERT_TRUE(WaitForNoPopup(window.pid)) << "a popup is still open";
    X().Click(window.rect.topLeft() + QPoint(30, 9));
    const std::optional<TopWindow> menu = WaitForPopup(window.pid);
    ASSERT_TRUE(menu) << "the File menu did not open";
    EXPECT_LT(std::abs(menu->rect.left() - window.rect.left()), 40) << "not the menu of the first title";
    EXPECT_LT(std::abs(menu->rect.top() - window.rect.top() - 22), 20) << "not a menu of the menu bar";
    X().Key(QStringLiteral("Escape"));
    // If Escape does not close the menu, a second click on its title does, so that the menu is not
    // left open for the steps after this one.
    if (!WaitForNoPopup(window.pid, 3000)) X().Click(window.rect.topLeft() + QPoint(30, 9));
    EXPECT_TRUE(WaitForNoPopup(window.pid)) << "the File menu did not close";
}

// Looks for an icon in the area and returns its top left corner on the screen, not its middle.
// Only the fully opaque pixels are compared, since the others are blended with a background that
// is not known here. The opaque ones must match exactly, so an icon drawn scaled or greyed is not
// found.
std::optional<QPoint> XDisplayTest::FindPicture(const QImage& picture, const QRect& area) const
{
    const QImage image = picture.convertToFormat(QImage::Format_ARGB32);
    struct Pixel
    {
        int x, y;
        QRgb rgb;
    };
    std::vector<Pixel> opaque;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) == 255) opaque.push_back({x, y, image.pixel(x, y) | 0xFF000000u});
    // Without opaque pixels there is nothing to compare, and the first place would match whatever
    // it shows.
    if (opaque.empty()) return std::nullopt;
    const QImage screen = X().Grab(area).convertToFormat(QImage::Format_RGB32);
    const auto at = [&](int x, int y) { return reinterpret_cast<const QRgb*>(screen.constScanLine(y))[x]; };
    for (int y = 0; y + image.height() <= screen.height(); ++y) {
        for (int x = 0; x + image.width() <= screen.width(); ++x) {
            bool all = true;
            for (const Pixel& p : opaque) {
                if ((at(x + p.x, y + p.y) | 0xFF000000u) != p.rgb) {
                    all = false;
                    break;
                }
            }
            if (all) return area.topLeft() + QPoint(x, y);
        }
    }
    return std::nullopt;
}

// Finds the button of a tool by its picture and returns the middle of it. All three states are
// tried because the button may be the chosen one or lie under the pointer. Only the left half of
// the window is searched, which keeps the search short but needs the tool box to be there.
std::optional<QPoint> XDisplayTest::ToolButton(const TopWindow& main, int toolId) const
{
    const QRect area(main.rect.topLeft(), QSize(main.rect.width() / 2, main.rect.height()));
    for (ToolBoxImage state : {ToolBoxImage::Normal, ToolBoxImage::Selected, ToolBoxImage::Highlighted}) {
        if (const std::optional<QPoint> at = FindPicture(ToolBoxPicture(toolId, state), area))
            return *at + QPoint(kToolBoxImageSize / 2, kToolBoxImageSize / 2);
    }
    return std::nullopt;
}

// Waits for the 16 pixel icon of the command within the top 90 pixels of the window, where the
// bars are searched. The 8 added in each direction turns its corner into its middle.
std::optional<QPoint> XDisplayTest::CommandButton(const TopWindow& main, UINT id)
{
    PointerAway();
    const QImage picture = CommandIcon(id).pixmap(QSize(16, 16)).toImage();
    const QRect bars(main.rect.topLeft(), QSize(main.rect.width(), 90));
    std::optional<QPoint> at;
    WaitUntil([&] { return (at = FindPicture(picture, bars)).has_value(); }, kWaitMs);
    return at ? std::optional<QPoint>(*at + QPoint(8, 8)) : std::nullopt;
}

void XDisplayTest::ChooseTool(const TopWindow& main, int toolId)
{
    PointerAway();
    const std::optional<QPoint> button = ToolButton(main, toolId);
    ASSERT_TRUE(button) << "no tool box button of tool " << toolId;
    X().Click(*button);
    PointerAway();
    // The button shows it is the chosen one.
    const QRect around(*button - QPoint(kToolBoxImageSize, kToolBoxImageSize), QSize(2, 2) * kToolBoxImageSize);
    // The area is two icon sizes wide and centred on the button, so it leaves half an icon free on
    // each side and holds no room for a button farther away.
    EXPECT_TRUE(WaitUntil([&] { return FindPicture(ToolBoxPicture(toolId, ToolBoxImage::Selected), around).has_value(); }, kWaitMs))
        << "tool " << toolId << " was not chosen";
}

// COLORREF has red in its lowest byte and QRgb has it above green and blue, so the channels are
// taken apart and put together again; a plain cast would swap red and blue.
QRgb XDisplayTest::PaletteRgb(int code)
{
    const COLORREF c = GetPaletteColor(code);
    return qRgb(GetRValue(c), GetGValue(c), GetBValue(c));
}

// Returns the corner of the first square of this size filled with rgb. Every second pixel is
// looked at in both directions, so a square of 5 needs 9 samples, at 0, 2 and 4. The alpha byte is
// set on both sides so that it plays no part.
std::optional<QPoint> XDisplayTest::SolidSquareIn(const QImage& picture, QRgb rgb, int size)
{
    for (int y = 0; y + size <= picture.height(); ++y)
        for (int x = 0; x + size <= picture.width(); ++x) {
            bool all = true;
            for (int dy = 0; dy < size && all; dy += 2)
                for (int dx = 0; dx < size && all; dx += 2)
                    all = (picture.pixel(x + dx, y + dy) | 0xFF000000u) == (rgb | 0xFF000000u);
            if (all) return QPoint(x, y);
        }
    return std::nullopt;
}

// Clicks the swatch of a palette colour and waits until the colour fills a square of 16 pixels,
// which is the sign that it became the foreground. A swatch needs only 5 pixels, so the two are
// told apart by size. The result is the corner of the swatch on the screen.
std::optional<QPoint> XDisplayTest::PickForeground(const TopWindow& main, int code)
{
    PointerAway();
    const QRgb want = PaletteRgb(code);
    const std::optional<QPoint> swatch = SolidSquareIn(Steady(main.rect), want, 5);
    EXPECT_TRUE(swatch) << "no swatch of colour " << code << " in the colour bar";
    if (!swatch) return std::nullopt;
    const QPoint at = main.rect.topLeft() + *swatch;
    X().Click(at + QPoint(2, 2));
    PointerAway();
    EXPECT_TRUE(WaitUntil([&] { return SolidSquareIn(X().Grab(main.rect), want, 16).has_value(); }, kWaitMs))
        << "the foreground did not take colour " << code;
    return at;
}

QString XDisplayTest::MainTitle(qint64 pid) const
{
    const std::optional<TopWindow> now = MainWindow(pid);
    return now ? now->title : QString();
}

// Creates a pattern with the default size and waits until the title shows it as the active one.
// titleMark must be a text that only the title of the earlier pattern contains. main is replaced
// at the end, because the window may have changed since it was passed in.
void XDisplayTest::MakeANewPatternActive(qint64 pid, std::optional<TopWindow>& main, const QString& titleMark)
{
    const auto title = [&] { return MainTitle(pid); };
    Focus(*main);
    X().Key(QStringLiteral("ctrl+n"));
    const std::optional<TopWindow> size = WaitForDialog(pid, qint64(main->id));
    ASSERT_TRUE(size) << "no size dialog";
    ASSERT_TRUE(WaitUntil([&] { return X().FocusedTopWindow() == size->id; }, kWaitMs)) << "the size dialog took no focus";
    X().Key(QStringLiteral("Return"));
    ASSERT_TRUE(WaitForWindowGone(size->id));
    // The bracket is asked for as well because MainTitle is empty when the listing misses the
    // window, and an empty title does not contain the mark either.
    ASSERT_TRUE(WaitUntil([&] { return !title().contains(titleMark) && title().contains(QLatin1Char('[')); }, kWaitMs))
        << "the new pattern is not the active one: " << title().toStdString();
    main = WaitForMainWindow(pid);
    ASSERT_TRUE(main);
}

void XDisplayTest::SwitchToANewPatternAndBack(qint64 pid, std::optional<TopWindow>& main, const QString& titleMark)
{
    // An assertion that fails inside a called function leaves only that function, so the macro is
    // needed to stop here too.
    ASSERT_NO_FATAL_FAILURE(MakeANewPatternActive(pid, main, titleMark));
    const auto title = [&] { return MainTitle(pid); };
    Focus(*main);
    X().Key(QStringLiteral("ctrl+Tab"));
    ASSERT_TRUE(WaitUntil([&] { return title().contains(titleMark); }, kWaitMs))
        << "the first pattern did not become active again: " << title().toStdString();
}

// Makes the pane visible and returns the part of the window in which it can be searched, not the
// rectangle of the pane. Whether it is open is told by one of its captions: if the caption shows
// already, no tab is clicked, since that click might slide the pane in again.
std::optional<QRect> XDisplayTest::ShowChainPane(const TopWindow& main)
{
    // The pane slides out over most of a small window.
    const QRect side(main.rect.left(), main.rect.top() + 60, main.rect.width(), main.rect.height() - 60);
    Steady(main.rect);
    if (!ShowsText(side, QStringLiteral("Total needles"))) {
        // Collapsed at the right side, its tab (written downwards) slides it out.
        const QRect strip(main.rect.right() - 60, main.rect.top() + 40, 61, main.rect.height() - 80);
        std::optional<QPoint> tab;
        WaitUntil([&] { return (tab = FindTextDownwards(strip, QStringLiteral("CAT Editor"))).has_value(); }, kWaitMs);
        if (!tab)
            return std::nullopt;
        X().Click(*tab);
    }
    if (!WaitUntil([&] { return ShowsText(side, QStringLiteral("Total needles")); }, kWaitMs))
        return std::nullopt;
    // The pane slides out. A busy machine can hold the slide's picture half-way for longer than a
    // steady picture takes, and the pane then jumps to its place: it stands there once its first
    // caption keeps its place over a few looks, longer apart than the slide lasts.
    std::optional<QPoint> at;
    int same = 0;
    WaitUntil(
        [&] {
            Steady(side);
            const std::optional<QPoint> now = FindText(side, QStringLiteral("Total needles"));
            // The first look is compared with an empty place and counts 0, so three looks at the
            // same place are needed to reach 2. A look that misses the caption starts the count
            // again.
            same = now && now == at ? same + 1 : 0;
            at = now;
            if (same >= 2) return true;
            QThread::msleep(200);
            return false;
        },
        kWaitMs);
    return side;
}

// Chooses the view in the menu, activates its tab and returns the middle of its hand-over button.
// No text or icon is searched for: the tab and the button are found by what changes between
// pictures, so nothing else in the window may change meanwhile. The menu entry works as a switch,
// and a view shown at load is therefore hidden first, to make its tab appear as a change.
std::optional<QPoint> XDisplayTest::OpenHeelView(qint64 pid, const TopWindow& main, bool shownAtLoad)
{
    Focus(main);
    PointerAway();
    const QRect inside = main.rect.adjusted(0, 0, 0, -26); // without the status bar
    const auto chooseEntry = [&] {
        X().Key(QStringLiteral("alt+c"));
        if (!WaitForPopup(pid)) return false;
        // The entry is reached by its position, so this count belongs to the order of the menu and
        // must follow it when entries are added above.
        for (int i = 0; i < 7; ++i) X().Key(QStringLiteral("Down"));
        X().Key(QStringLiteral("Return"));
        return WaitForNoPopup(pid);
    };
    if (shownAtLoad) {
        const QImage withTab = Steady(inside);
        if (!chooseEntry() || !WaitUntil([&] { return Differ(withTab, Steady(inside)); }, kWaitMs)) {
            ADD_FAILURE() << "the heel jacquard view was not hidden";
            return std::nullopt;
        }
    }
    // The view opens as a new tab under the pattern: the lowest piece of the window that changes.
    const QImage withoutTab = Steady(inside);
    if (!chooseEntry()) {
        ADD_FAILURE() << "the colour-views menu did not open";
        return std::nullopt;
    }
    // An empty rectangle has its bottom at -1, so the first piece that is wide enough is accepted,
    // and later ones only if they reach lower.
    QRect tab;
    if (!WaitUntil(
            [&] {
                for (const QRect& piece : ChangedPieces(withoutTab, Steady(inside)))
                    if (piece.width() > 20 && piece.bottom() > tab.bottom()) tab = piece;
                return !tab.isNull();
            },
            kWaitMs)) {
        ADD_FAILURE() << "no tab for the heel jacquard view";
        return std::nullopt;
    }
    const QImage beforeActivation = Steady(inside);
    X().Click(inside.topLeft() + tab.center());
    PointerAway();
    // The hand-over button shows in the colour bar, right of the colours: the rightmost piece of
    // the bar that changes and is as large as a push button. The bar spans the window's width
    // when the docked panes are collapsed at the side, the document area left of them when not;
    // the pin of the bar's title does not change.
    const QRect bar(QPoint(0, tab.bottom() + 12), QPoint(inside.width() - 1, inside.height() - 1));
    QRect button;
    if (!WaitUntil(
            [&] {
                const QImage now = Steady(inside).copy(bar);
                // Emptied in each round, so that a piece seen in a picture painted only in part
                // does not outlive it.
                button = QRect();
                for (const QRect& piece : ChangedPieces(beforeActivation.copy(bar), now))
                    if (piece.width() >= 40 && piece.height() >= 12 && piece.right() > button.right()) button = piece;
                return !button.isNull();
            },
            kWaitMs)) {
        ADD_FAILURE() << "no hand-over button";
        return std::nullopt;
    }
    // The button was found in the bar, and the bar is measured from the corner of inside, so both
    // offsets are added to get a place on the screen.
    return inside.topLeft() + bar.topLeft() + button.center();
}

// The heel editor is started by Hosmera and not by the test, so its pid is not known. It is
// recognised as a window that belongs to another process than pid, which works because SetUp found
// the screen empty; a further program started by the test would be taken for it.
std::optional<TopWindow> XDisplayTest::WaitForKelvary(qint64 pid)
{
    std::optional<TopWindow> kelvary;
    if (!WaitUntil(
            [&] {
                for (const TopWindow& w : X().Windows())
                    if (w.pid != pid && w.pid != 0 && !w.overrideRedirect) kelvary = w;
                return kelvary.has_value();
            },
            kLongWaitMs))
        return std::nullopt;
    return Settled(*kelvary, kWaitMs);
}

// Finds where the pattern lies and how large its cells are by switching the grid on and off and
// looking at what changed. If no grid shows or its cells are smaller than minCell, it zooms in one
// step with F12 and tries again, ten times at most. The second switch puts the grid back as it
// was.
std::optional<PatternGrid> XDisplayTest::LocatePattern(const TopWindow& main, int width, int height, int minCell)
{
    const QRect rect = main.rect;
    // The keys go to the window last clicked.
    Focus(main);
    // Cells too small show no grid, so a switch may change nothing: its picture is waited for a
    // while only. One seen late costs a step of zoom more, which the search allows.
    constexpr int kSwitchMs = 10000;
    for (int attempt = 0; attempt < 10; ++attempt) {
        PointerAway();
        const QImage before = SteadyPicture(X(), rect);
        X().Key(QStringLiteral("ctrl+g"));
        const bool changed = WaitUntil([&] { return Differ(X().Grab(rect), before); }, kSwitchMs);
        const QImage after = SteadyPicture(X(), rect);
        X().Key(QStringLiteral("ctrl+g"));
        // The grid goes again: the picture leaves the one with the grid and settles. It need not
        // come back to the very picture before (a label or hover mark may have changed meanwhile).
        if (changed)
            WaitUntil([&] { return Differ(X().Grab(rect), after); }, kWaitMs);
        else
            WaitUntil([&] { return !Differ(X().Grab(rect), before); }, kSwitchMs);
        SteadyPicture(X(), rect);
        std::optional<PatternGrid> grid;
        if (changed) {
            // The changed pixels that hang together; the pattern view's grid is the largest.
            QRect best;
            for (const QRect& piece : ChangedPieces(before, after))
                if (piece.width() * piece.height() > best.width() * best.height()) best = piece;
            // For a pattern 96 cells wide and a piece of 577 pixels this is 6.01, rounded to 6.
            // The check below then compares 577 with 96 * 6 = 576 and accepts the one pixel that a
            // closing grid line adds; the height must fit the same cell size.
            const int cell = int(std::lround(double(best.width()) / width));
            if (cell > 0 && std::abs(best.width() - width * cell) <= 1 && std::abs(best.height() - height * cell) <= 1)
                grid = PatternGrid{rect.topLeft() + best.topLeft(), cell, width, height};
        }
        if (grid && grid->cell >= minCell) return grid;
        // Cells too small for a grid, or for a designer's mouse: one step nearer.
        const QImage now = X().Grab(rect);
        X().Key(QStringLiteral("F12"));
        WaitUntil([&] { return Differ(X().Grab(rect), now); }, kSwitchMs);
    }
    return std::nullopt;
}

// Reads one pixel in the middle of each cell, which keeps clear of the grid lines at its edges.
// The result runs row by row, so column c of row r is at r * width + c, and lists to compare with
// it must have the same order. Light pixels count as Empty, strong red ones as Ink and the rest as
// Other.
std::vector<Shown> XDisplayTest::ShownCells(const PatternGrid& grid) const
{
    const QRect rect(grid.origin, QSize(grid.width * grid.cell, grid.height * grid.cell));
    const QImage picture = X().Grab(rect);
    std::vector<Shown> cells;
    for (int r = 0; r < grid.height; ++r) {
        for (int c = 0; c < grid.width; ++c) {
            const QRgb rgb = picture.pixel(c * grid.cell + grid.cell / 2, r * grid.cell + grid.cell / 2);
            if (qRed(rgb) >= 235 && qGreen(rgb) >= 235 && qBlue(rgb) >= 235)
                cells.push_back(Shown::Empty);
            else if (qRed(rgb) >= 200 && qGreen(rgb) <= 60 && qBlue(rgb) <= 60)
                cells.push_back(Shown::Ink);
            else
                cells.push_back(Shown::Other);
        }
    }
    return cells;
}

bool XDisplayTest::WaitForCells(const PatternGrid& grid, const std::vector<Shown>& want, int timeoutMs) const
{
    return WaitUntil([&] { return ShownCells(grid) == want; }, timeoutMs);
}

// Finds the buttons of a dialog by their dark outlines along one line of pixels, fromBottom above
// the lower edge. It goes from right to left, so the first entry is the rightmost button. The line
// has to cross the buttons; one that misses them gives an empty list.
std::vector<QPoint> XDisplayTest::ButtonsRightToLeft(qint64 pid, const TopWindow& shown, int fromBottom) const
{
    // Where the window is now (it may have been placed again since it showed).
    TopWindow window = shown;
    for (const TopWindow& w : X().Windows(pid))
        if (w.id == shown.id)
            window = w;
    const int y = window.rect.bottom() - fromBottom;
    const QImage line = Steady(QRect(window.rect.left(), y, window.rect.width(), 1));
    std::vector<QPoint> centres;
    int runEnd = -1, lastDark = -1;
    // The loop goes on to -1, a place that counts as light, so that a run which reaches the left
    // edge is closed too.
    for (int x = line.width() - 1; x >= -1; --x) {
        const bool dark = x >= 0 && qGray(line.pixel(x, 0)) < 150;
        if (dark) {
            if (runEnd < 0)
                runEnd = x;
            lastDark = x;
        } else if (runEnd >= 0 && (x < 0 || lastDark - x > 3)) {
            // A run ends only after more than 3 light pixels, so small gaps do not split a button,
            // and short runs are dropped as letters or lines. A run from 200 to 275 spans 75 and
            // gives the middle 237.
            if (runEnd - lastDark > 30)
                centres.push_back(QPoint(window.rect.left() + (runEnd + lastDark) / 2, y));
            runEnd = -1;
        }
    }
    return centres;
}

bool XDisplayTest::ShowsText(const QRect& area, const QString& text) const { return FindText(area, text).has_value(); }

std::optional<QPoint> XDisplayTest::WaitForText(const QRect& area, const QString& text, int timeoutMs) const
{
    std::optional<QPoint> found;
    WaitUntil([&] { return (found = FindText(area, text)).has_value(); }, timeoutMs);
    return found;
}

std::optional<QPoint> XDisplayTest::FindText(const QRect& area, const QString& text) const
{
    const std::optional<QPoint> at = FindTextIn(X().Grab(area), text);
    return at ? std::optional<QPoint>(area.topLeft() + *at) : std::nullopt;
}

std::optional<QPoint> XDisplayTest::FindTextDownwards(const QRect& area, const QString& text) const
{
    // Turned back a quarter to the left, the text reads across; a point (x, y) of the picture
    // is (y, width - 1 - x) of the turned one.
    const QImage screen = X().Grab(area);
    const std::optional<QPoint> at = FindTextIn(screen.transformed(QTransform().rotate(-90)), text);
    if (!at) return std::nullopt;
    // In a strip 61 pixels wide, a text found at (100, 20) of the turned picture lies at (61 - 1 -
    // 20, 100) = (40, 100) of the strip.
    return area.topLeft() + QPoint(screen.width() - 1 - at->y(), at->x());
}

namespace {

// A text drawn as the programs draw it, reduced to its dark pixels and the light ones away from
// them.
struct TextPixels
{
    DarkMap glyphs;
    std::vector<QPoint> dark;
    std::vector<QPoint> light;

    // Draws the text black on white with a margin of 2 pixels and sorts its pixels. Those beside a
    // dark one go into neither list, because there the edges of two renderings may differ.
    explicit TextPixels(const QString& text)
    {
        const QFont font = ProgramFont();
        const QFontMetrics metrics(font);
        QImage drawn(metrics.horizontalAdvance(text) + 4, metrics.height() + 4, QImage::Format_RGB32);
        drawn.fill(Qt::white);
        {
            // The inner block ends the painter before the picture is read, since it must not be
            // painted on any more by then.
            QPainter painter(&drawn);
            painter.setFont(font);
            painter.setPen(Qt::black);
            painter.drawText(QPoint(2, 2 + metrics.ascent()), text);
        }
        glyphs = DarkMap::Of(drawn);
        for (int y = 0; y < glyphs.height; ++y)
            for (int x = 0; x < glyphs.width; ++x) {
                if (glyphs.Dark(x, y))
                    dark.push_back(QPoint(x, y));
                else if (!glyphs.DarkNear(x, y))
                    light.push_back(QPoint(x, y));
            }
    }
};

} // namespace

std::optional<QPoint> XDisplayTest::FindTextIn(const QImage& picture, const QString& text)
{
    // The text drawn here as the program draws it, both reduced to dark and light pixels; a
    // place where nearly all dark pixels of the text are dark and nearly no light one is.
    const TextPixels pixels(text);
    const DarkMap& glyphs = pixels.glyphs;
    const std::vector<QPoint>& dark = pixels.dark;
    const std::vector<QPoint>& light = pixels.light;
    if (dark.empty()) return std::nullopt;
    // The picture's maps are made once: a search over a large area looks at every pixel many
    // times, which must stay quick in a sanitised build on a loaded machine.
    const DarkMap screen = DarkMap::Of(picture);
    // One in twenty may be wrong, counted separately for both kinds: with 200 dark pixels, 10 may
    // be missing and 10 light ones may be dark. A text with fewer than 20 dark pixels has to fit
    // without a miss.
    const std::size_t allowed = dark.size() / 20;
    for (int oy = 0; oy + glyphs.height <= screen.height; ++oy) {
        for (int ox = 0; ox + glyphs.width <= screen.width; ++ox) {
            std::size_t missed = 0;
            for (const QPoint& p : dark)
                if (!screen.DarkNear(ox + p.x(), oy + p.y()) && ++missed > allowed) break;
            if (missed > allowed) continue;
            std::size_t extra = 0;
            // Without this second count a solid dark area would match any text, as every dark
            // pixel of the text finds a dark one there.
            for (const QPoint& p : light)
                if (screen.Dark(ox + p.x(), oy + p.y()) && ++extra > allowed) break;
            // The first fitting place from the top is returned, as the middle of the text. A
            // longer text that contains this one can match as well, so callers keep the area small
            // where that matters.
            if (extra <= allowed) return QPoint(ox + glyphs.width / 2, oy + glyphs.height / 2);
        }
    }
    return std::nullopt;
}

// Returns a point to click for each text row of an open list, from top to bottom. The list is
// found along one column near the right edge, as the first stretch of white lines; up to 2 lines
// of another colour within it are passed over. A popup without white there gives no rows.
std::vector<QPoint> XDisplayTest::ListRows(const TopWindow& popup) const
{
    const QImage picture = X().Grab(popup.rect);
    const int w = picture.width(), h = picture.height();
    auto white = [&](int x, int y) {
        const QRgb rgb = picture.pixel(x, y);
        return qRed(rgb) >= 245 && qGreen(rgb) >= 245 && qBlue(rgb) >= 245;
    };
    // The list is the white box; its rows are the runs of lines with dark (text) pixels.
    const int probe = w - 14;
    int top = -1, bottom = -1;
    for (int y = 0; y < h; ++y) {
        if (white(probe, y)) {
            if (top < 0) top = y;
            bottom = y;
        } else if (top >= 0 && y - bottom > 2) {
            break;
        }
    }
    std::vector<QPoint> rows;
    if (top < 0) return rows;
    int runStart = -1;
    // One line beyond the list is visited and counts as light, so that a row of text at the very
    // bottom is closed too.
    for (int y = top; y <= bottom + 1; ++y) {
        bool dark = false;
        if (y <= bottom) {
            for (int x = 2; x < probe && !dark; ++x) {
                const QRgb rgb = picture.pixel(x, y);
                dark = qGray(rgb) < 140 && !white(x, y);
            }
        }
        if (dark && runStart < 0) runStart = y;
        if (!dark && runStart >= 0) {
            rows.push_back(popup.rect.topLeft() + QPoint(24, (runStart + y - 1) / 2));
            runStart = -1;
        }
    }
    return rows;
}

// Tells which of the candidates is shown, by the share of wrong pixels at the best place of each.
// FindTextIn would accept the first text that fits well enough, while this compares them all and
// can tell similar texts apart. The result is empty if none fits.
QString XDisplayTest::ShownTextOf(const QRect& area, const QStringList& candidates) const
{
    const DarkMap screen = DarkMap::Of(X().Grab(area));
    QString best;
    double bestShare = 1.0;
    for (const QString& candidate : candidates) {
        const TextPixels pixels(candidate);
        const std::size_t all = pixels.dark.size() + pixels.light.size();
        if (pixels.dark.empty()) continue;
        // Each place counts the text's dark pixels the screen lacks and its light ones the
        // screen has dark; the fewest at any place are the candidate's.
        for (int oy = 0; oy + pixels.glyphs.height <= screen.height; ++oy)
            for (int ox = 0; ox + pixels.glyphs.width <= screen.width; ++ox) {
                // The most wrong pixels this candidate may have and still beat the best so far,
                // which lets hopeless places end early. With a best share of 0.04 and 500 pixels
                // the limit is 20. Equal shares do not replace the best, so the earlier candidate
                // wins, and after a perfect match nothing can follow.
                const std::size_t limit = std::size_t(bestShare * double(all));
                std::size_t wrong = 0;
                for (const QPoint& p : pixels.dark)
                    if (!screen.DarkNear(ox + p.x(), oy + p.y()) && ++wrong >= limit) break;
                for (const QPoint& p : pixels.light) {
                    if (wrong >= limit) break;
                    if (screen.Dark(ox + p.x(), oy + p.y())) ++wrong;
                }
                if (wrong < limit) {
                    bestShare = double(wrong) / double(all);
                    best = candidate;
                }
            }
    }
    // A text of which a tenth is wrong even at its best place is not shown at all.
    return bestShare <= 0.1 ? best : QString();
}

} // namespace xdisplay
