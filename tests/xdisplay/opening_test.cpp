// Opening a large pattern, or making a large new one, through the window system: while it is read,
// its layers are made and its window is drawn, the pointer over the window shows the wait cursor
// (read from the server with XFixes), and afterwards the ordinary cursor again; the mouse still
// opens the File menu. What the wait cursor looks like depends on the display (a cursor theme, or
// the X server's own cursor font where none is installed): the scenario learns it from a small
// window of its own that shows Qt's wait cursor, and runs once with the cursors installed and once
// with no cursor theme at all.
#include "tests/xdisplay/Driver.h"
#include "tests/xdisplay/Patterns.h"

#include <QDir>
#include <QElapsedTimer>

#include <signal.h>

#include <algorithm>
#include <optional>
#include <vector>

namespace {

using namespace xdisplay;

enum class Cursors
{
    Installed, // whatever the machine has: a cursor theme where one is installed
    NoTheme,   // no cursor theme found: Qt takes the X server's cursor font
};

class OpeningThroughX : public XDisplayTest, public ::testing::WithParamInterface<Cursors>
{
protected:
    void SetUp() override
    {
        XDisplayTest::SetUp();
        if (GetParam() == Cursors::NoTheme) {
            const QString empty = Path(QStringLiteral("no-cursors"));
            QDir().mkpath(empty);
            SetProgramEnvironment(QStringLiteral("XCURSOR_PATH"), empty);
            SetProgramEnvironment(QStringLiteral("XCURSOR_THEME"), QString());
        }
    }

    static bool SameCursor(const QImage& a, const QImage& b)
    {
        return !a.isNull() && a == b && a.text(QStringLiteral("hot")) == b.text(QStringLiteral("hot"));
    }

    static QString Describe(const QImage& image)
    {
        return QStringLiteral("%1x%2 hot %3").arg(image.width()).arg(image.height()).arg(image.text(QStringLiteral("hot")));
    }

    // What Qt's cursor of shape (a name of Qt::CursorShape without "Cursor") looks like on this
    // display: the pictures the server shows with the pointer over a window of the probe, other
    // than before (the cursor where the pointer rested until then). A theme's cursor may be
    // animated: its frames are gathered until no new one has come for a while.
    std::vector<QImage> LearnCursor(const QString& shape, const QImage& before)
    {
        QProcess* probe = Start(QStringLiteral("cursor_probe"), {shape});
        if (!probe) return {};
        const std::optional<TopWindow> window = WaitForMainWindow(Pid(probe));
        if (!window) {
            ADD_FAILURE() << "the cursor probe shows no window";
            return {};
        }
        const QPoint inside = window->rect.center();
        std::vector<QImage> frames;
        QElapsedTimer sinceNew;
        WaitUntil(
            [&] {
                X().MoveTo(inside);
                const QImage now = X().CursorImage();
                if (!now.isNull() && !SameCursor(now, before) &&
                    std::none_of(frames.begin(), frames.end(), [&](const QImage& f) { return SameCursor(f, now); })) {
                    frames.push_back(now);
                    sinceNew.start();
                }
                return !frames.empty() && sinceNew.elapsed() > 2000;
            },
            kWaitMs);
        X().CloseWindow(window->id);
        EXPECT_TRUE(WaitForEnd(probe)) << "the cursor probe did not end";
        if (frames.empty())
            ADD_FAILURE() << "the probe's " << shape.toStdString() << " cursor was never seen; the one before is "
                          << Describe(before).toStdString();
        return frames;
    }

    // Qt's wait cursor as this display shows it, learnt before the program starts; then Hosmera
    // with the pointer resting on its status bar, where the designer's ordinary cursor shows.
    void StartWithPointerAtRest()
    {
        PointerAway();
        const QImage screen = X().CursorImage();
        ASSERT_FALSE(screen.isNull()) << "no XFixes cursor image";
        wait = LearnCursor(QStringLiteral("Wait"), screen);
        ASSERT_FALSE(wait.empty());
        main = StartHosmera(&hosmera, {}, QStringLiteral("en_US.UTF-8"));
        ASSERT_TRUE(main);
        Focus(*main);
        rest = QPoint(main->rect.left() + main->rect.width() / 3, main->rect.bottom() - 8);
        X().MoveTo(rest);
        X().MoveTo(rest + QPoint(1, 0));
        X().MoveTo(rest);
        ASSERT_TRUE(WaitUntil([&] { return !(idle = X().CursorImage()).isNull(); }, kWaitMs)) << "no XFixes cursor image";
    }

    // Until the status bar names the pattern's size, the cursor under the pointer is sampled
    // for the wait cursor; afterwards the ordinary cursor is back. The wait lasts until the new
    // window is drawn: the server handles the program's requests in order, so once it shows the
    // ordinary cursor again the screen shows the pattern already, however busy the machine; the
    // program is stopped meanwhile, so that it cannot draw the pattern late before the look.
    void ExpectWaitCursorUntilShown(int width, int height, const char* what)
    {
        const auto isWait = [&](const QImage& image) {
            return std::any_of(wait.begin(), wait.end(), [&](const QImage& frame) { return SameCursor(image, frame); });
        };
        bool waited = false;
        std::optional<bool> drawnAtEnd; // the pattern on the screen when the ordinary cursor came back
        const QString shown = QStringLiteral("W = %1, H = %2").arg(width).arg(height);
        QElapsedTimer timer;
        timer.start();
        bool done = false;
        std::vector<QImage> seen; // the cursors seen meanwhile, for the message
        while (!done && timer.elapsed() < 120000) {
            for (int i = 0; i < 40 && !done; ++i) {
                const QImage now = X().CursorImage();
                if (isWait(now)) {
                    waited = true;
                } else if (waited && SameCursor(now, idle)) {
                    // Stopped at once, the program draws nothing more before the look.
                    ::kill(pid_t(Pid(hosmera)), SIGSTOP);
                    drawnAtEnd = ShowsText(main->rect, shown);
                    ::kill(pid_t(Pid(hosmera)), SIGCONT);
                    done = true;
                }
                if (std::find(seen.begin(), seen.end(), now) == seen.end()) seen.push_back(now);
            }
            if (!done) done = ShowsText(main->rect, shown);
        }
        ASSERT_TRUE(WaitUntil([&] { return ShowsText(main->rect, shown); }, kWaitMs)) << "the pattern is not shown: " << what;
        QString cursors;
        for (const QImage& image : seen) cursors += u' ' + Describe(image);
        EXPECT_TRUE(waited) << "no wait cursor while " << what << "; the ordinary one is " << Describe(idle).toStdString()
                            << ", the wait cursor " << Describe(wait.front()).toStdString() << " (" << wait.size()
                            << " frames)" << ", seen:" << cursors.toStdString();
        if (drawnAtEnd) {
            EXPECT_TRUE(*drawnAtEnd) << "the wait cursor went before the new window was drawn: " << what;
        }
        EXPECT_TRUE(WaitUntil([&] { return SameCursor(X().CursorImage(), idle); }, kWaitMs)) << "the wait cursor stayed";
    }

    std::vector<QImage> wait;
    QProcess* hosmera = nullptr;
    std::optional<TopWindow> main;
    QPoint rest;
    QImage idle;
};

TEST_P(OpeningThroughX, TheWaitCursorShowsWhileALargePatternOpens)
{
    // Large enough that the open takes a while even on a fast machine.
    constexpr int kWidth = 512;
    constexpr int kHeight = 30000;
    const QString file = WriteSavablePattern(Path(QStringLiteral("docs/LARGE.PAT")), kWidth, kHeight);
    ASSERT_NO_FATAL_FAILURE(StartWithPointerAtRest());

    X().Key(QStringLiteral("ctrl+o"));
    const std::optional<TopWindow> chooser = WaitForDialog(Pid(hosmera), qint64(main->id));
    ASSERT_TRUE(chooser) << "no open dialog";
    ASSERT_TRUE(WaitUntil([&] { return X().FocusedTopWindow() == chooser->id; }, kWaitMs));
    ASSERT_FALSE(chooser->rect.contains(rest)) << "the open dialog covers the status bar";
    X().Type(file);
    X().Key(QStringLiteral("Return"));
    ASSERT_NO_FATAL_FAILURE(ExpectWaitCursorUntilShown(kWidth, kHeight, "the pattern opened"));

    EXPECT_FILE_MENU_OPENS(*main);
}

// File > New of a large pattern: once its size is given, its layers are made under the wait
// cursor, as an opened pattern's are.
TEST_P(OpeningThroughX, TheWaitCursorShowsWhileALargeNewPatternIsMade)
{
    constexpr int kWidth = 512;
    constexpr int kHeight = 20000;
    ASSERT_NO_FATAL_FAILURE(StartWithPointerAtRest());

    X().Key(QStringLiteral("ctrl+n"));
    const std::optional<TopWindow> size = WaitForDialog(Pid(hosmera), qint64(main->id));
    ASSERT_TRUE(size) << "no size dialog";
    ASSERT_TRUE(WaitUntil([&] { return X().FocusedTopWindow() == size->id; }, kWaitMs)) << "the size dialog took no focus";
    ASSERT_FALSE(size->rect.contains(rest)) << "the size dialog covers the status bar";
    X().Key(QStringLiteral("ctrl+a"));
    X().Type(QString::number(kWidth));
    X().Key(QStringLiteral("Tab"));
    X().Key(QStringLiteral("ctrl+a"));
    X().Type(QString::number(kHeight));
    X().Key(QStringLiteral("Return"));
    ASSERT_NO_FATAL_FAILURE(ExpectWaitCursorUntilShown(kWidth, kHeight, "the new pattern was made"));

    EXPECT_FILE_MENU_OPENS(*main);
}

INSTANTIATE_TEST_SUITE_P(Cursors, OpeningThroughX, ::testing::Values(Cursors::Installed, Cursors::NoTheme),
                         [](const ::testing::TestParamInfo<Cursors>& info) {
                             return info.param == Cursors::Installed ? "InstalledCursors" : "NoCursorTheme";
                         });

} // namespace
