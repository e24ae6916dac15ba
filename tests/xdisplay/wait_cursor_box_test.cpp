// The wait cursor and the boxes that wait for the designer, through the window system, the cursor
// read from the server (XFixes): a new pattern not saved, Ctrl+O, another file, Return: the
// question whether to save the changes shows the arrow over itself and over the main window until
// it is answered, Escape leaves the arrow; answered with No, the wait cursor comes back while the
// other pattern opens, and goes once it is shown.
#include "tests/xdisplay/Driver.h"
#include "tests/xdisplay/Patterns.h"

#include <QElapsedTimer>

#include <algorithm>
#include <optional>
#include <vector>

// Kept apart from the other test files built into the same translation unit.
namespace wait_cursor_box_test {

namespace {

using namespace xdisplay;

bool SameCursor(const QImage& a, const QImage& b)
{
    return !a.isNull() && a == b && a.text(QStringLiteral("hot")) == b.text(QStringLiteral("hot"));
}

QString Describe(const QImage& image)
{
    return QStringLiteral("%1x%2 hot %3").arg(image.width()).arg(image.height()).arg(image.text(QStringLiteral("hot")));
}

class WaitCursorOverBoxesThroughX : public XDisplayTest
{
protected:
    // What Qt's wait cursor looks like on this display: the pictures the server shows with the
    // pointer over the probe's window, other than before; an animated one's frames are gathered
    // until no new one has come for a while.
    std::vector<QImage> LearnWaitCursor(const QImage& before)
    {
        QProcess* probe = Start(QStringLiteral("cursor_probe"), {QStringLiteral("Wait")});
        if (!probe) return {};
        const std::optional<TopWindow> window = WaitForMainWindow(Pid(probe));
        if (!window) {
            ADD_FAILURE() << "the cursor probe shows no window";
            return {};
        }
        std::vector<QImage> frames;
        QElapsedTimer sinceNew;
        WaitUntil(
            [&] {
                X().MoveTo(window->rect.center());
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
        EXPECT_FALSE(frames.empty()) << "the probe's wait cursor was never seen";
        return frames;
    }

    bool IsWait(const QImage& image) const
    {
        return std::any_of(wait.begin(), wait.end(), [&](const QImage& frame) { return SameCursor(image, frame); });
    }

    // The cursor at point comes to be the designer's arrow; what was seen meanwhile, for the
    // message, when it does not.
    void ExpectArrowAt(QPoint point, const char* where)
    {
        X().MoveTo(point);
        QImage now;
        bool waitSeen = false;
        const bool arrow = WaitUntil(
            [&] {
                now = X().CursorImage();
                waitSeen = waitSeen || IsWait(now);
                return SameCursor(now, idle);
            },
            kWaitMs);
        EXPECT_TRUE(arrow) << "not the arrow " << where << " but " << Describe(now).toStdString()
                           << (IsWait(now) ? " (the wait cursor)" : "");
    }

    // Ctrl+O, the file typed into the open dialog, Return: the question whether to save the new
    // pattern comes over the main window.
    std::optional<TopWindow> AskToOpen(const QString& file)
    {
        Focus(*main);
        X().MoveTo(rest);
        X().Key(QStringLiteral("ctrl+o"));
        const std::optional<TopWindow> chooser = WaitForDialog(Pid(hosmera), qint64(main->id));
        if (!chooser) {
            ADD_FAILURE() << "no open dialog";
            return std::nullopt;
        }
        WaitUntil([&] { return X().FocusedTopWindow() == chooser->id; }, kWaitMs);
        X().Type(file);
        X().Key(QStringLiteral("Return"));
        if (!WaitForWindowGone(chooser->id)) {
            ADD_FAILURE() << "the open dialog stayed";
            return std::nullopt;
        }
        const std::optional<TopWindow> box = WaitForDialog(Pid(hosmera), qint64(main->id));
        if (!box) {
            ADD_FAILURE() << "no question whether to save the changes";
            return std::nullopt;
        }
        return Settled(*box);
    }

    std::vector<QImage> wait;
    QProcess* hosmera = nullptr;
    std::optional<TopWindow> main;
    QPoint rest; // on the status bar, where the designer's arrow shows
    QImage idle;
};

TEST_F(WaitCursorOverBoxesThroughX, TheSaveQuestionOfAnOpenShowsTheArrowAndTheOpenAfterItTheWaitCursor)
{
    // Large enough that the open takes a while even on a fast machine.
    constexpr int kWidth = 512;
    constexpr int kHeight = 30000;
    const QString file = WriteSavablePattern(Path(QStringLiteral("docs/LARGE.PAT")), kWidth, kHeight);
    PointerAway();
    const QImage screen = X().CursorImage();
    ASSERT_FALSE(screen.isNull()) << "no XFixes cursor image";
    wait = LearnWaitCursor(screen);
    ASSERT_FALSE(wait.empty());
    main = StartHosmera(&hosmera, {}, QStringLiteral("en_US.UTF-8"));
    ASSERT_TRUE(main);
    const qint64 pid = Pid(hosmera);
    rest = QPoint(main->rect.left() + main->rect.width() / 3, main->rect.bottom() - 8);
    Focus(*main);
    X().MoveTo(rest);
    X().MoveTo(rest + QPoint(1, 0));
    X().MoveTo(rest);
    ASSERT_TRUE(WaitUntil([&] { return !(idle = X().CursorImage()).isNull() && !IsWait(idle); }, kWaitMs))
        << "no arrow on the status bar";

    // A new pattern, not saved.
    X().Key(QStringLiteral("ctrl+n"));
    const std::optional<TopWindow> size = WaitForDialog(pid, qint64(main->id));
    ASSERT_TRUE(size) << "no size dialog";
    PressOn(*size);
    ASSERT_TRUE(WaitForWindowGone(size->id));
    main = WaitForMainWindow(pid);
    ASSERT_TRUE(main);
    const QString title = MainTitle(pid);
    ASSERT_TRUE(WaitUntil([&] { return SameCursor(X().CursorImage(), idle); }, kWaitMs)) << "the wait for the new pattern stayed";

    // Asked, and left with Escape.
    std::optional<TopWindow> box = AskToOpen(file);
    ASSERT_TRUE(box);
    ASSERT_FALSE(box->rect.contains(rest)) << "the box covers the status bar";
    ExpectArrowAt(box->rect.center(), "over the box");
    ExpectArrowAt(rest, "over the main window");
    PressOn(*box, QStringLiteral("Escape"));
    ASSERT_TRUE(WaitForWindowGone(box->id)) << "Escape did not close the box";
    ExpectArrowAt(rest, "after Escape");
    EXPECT_EQ(MainTitle(pid), title) << "the new pattern did not stay";

    // Asked again and answered No: the other pattern opens under the wait cursor.
    box = AskToOpen(file);
    ASSERT_TRUE(box);
    ExpectArrowAt(box->rect.center(), "over the box asked again");
    X().MoveTo(rest);
    PressOn(*box, QStringLiteral("n"));
    const QString shown = QStringLiteral("W = %1, H = %2").arg(kWidth).arg(kHeight);
    bool waited = false;
    ASSERT_TRUE(WaitUntil(
        [&] {
            waited = waited || IsWait(X().CursorImage());
            return ShowsText(main->rect, shown);
        },
        kLongWaitMs))
        << "the other pattern was not opened";
    EXPECT_TRUE(waited) << "no wait cursor while the other pattern opened";
    ExpectArrowAt(rest, "once the other pattern is shown");
    EXPECT_FILE_MENU_OPENS(*main);
}

} // namespace

} // namespace wait_cursor_box_test
