// Opening a large pattern through the window system: while it is read and its layers are made,
// the pointer over the window shows the wait cursor (read from the server with XFixes), and
// afterwards the ordinary cursor again; the mouse still opens the File menu.
#include "tests/xdisplay/Driver.h"
#include "tests/xdisplay/Patterns.h"

#include <QElapsedTimer>

#include <algorithm>
#include <vector>

namespace {

using namespace xdisplay;

class OpeningThroughX : public XDisplayTest
{
};

TEST_F(OpeningThroughX, TheWaitCursorShowsWhileALargePatternOpens)
{
    // Large enough that the open takes a while even on a fast machine.
    constexpr int kWidth = 512;
    constexpr int kHeight = 30000;
    const QString file = WriteSavablePattern(Path(QStringLiteral("docs/LARGE.PAT")), kWidth, kHeight);
    QProcess* hosmera = nullptr;
    const std::optional<TopWindow> main = StartHosmera(&hosmera, {}, QStringLiteral("en_US.UTF-8"));
    ASSERT_TRUE(main);
    Focus(*main);

    // The pointer rests on the status bar, away from the open dialog; the cursor there now is the
    // designer's ordinary one.
    const QPoint rest(main->rect.left() + main->rect.width() / 3, main->rect.bottom() - 8);
    X().MoveTo(rest);
    X().MoveTo(rest + QPoint(1, 0));
    X().MoveTo(rest);
    QImage idle;
    ASSERT_TRUE(WaitUntil([&] { return !(idle = X().CursorImage()).isNull(); }, kWaitMs)) << "no XFixes cursor image";

    X().Key(QStringLiteral("ctrl+o"));
    const std::optional<TopWindow> chooser = WaitForDialog(Pid(hosmera), qint64(main->id));
    ASSERT_TRUE(chooser) << "no open dialog";
    ASSERT_TRUE(WaitUntil([&] { return X().FocusedTopWindow() == chooser->id; }, kWaitMs));
    ASSERT_FALSE(chooser->rect.contains(rest)) << "the open dialog covers the status bar";
    X().Type(file);
    X().Key(QStringLiteral("Return"));

    // Until the pattern is shown, the cursor under the pointer is sampled: the wait cursor is
    // another picture than the ordinary one, with its hot spot in its middle (an arrow has it at
    // its tip).
    const auto isWait = [&](const QImage& image) {
        const QStringList hot = image.text(QStringLiteral("hot")).split(u',');
        return !image.isNull() && image != idle && hot.size() == 2 && qAbs(hot[0].toInt() * 2 - image.width()) <= 2 &&
               qAbs(hot[1].toInt() * 2 - image.height()) <= 2;
    };
    bool waited = false;
    const QString shown = QStringLiteral("W = %1, H = %2").arg(kWidth).arg(kHeight);
    QElapsedTimer timer;
    timer.start();
    bool opened = false;
    std::vector<QImage> seen; // the cursors seen meanwhile, for the message
    while (!opened && timer.elapsed() < 120000) {
        for (int i = 0; i < 40 && !waited; ++i) {
            const QImage now = X().CursorImage();
            waited = isWait(now);
            if (std::find(seen.begin(), seen.end(), now) == seen.end()) seen.push_back(now);
        }
        opened = ShowsText(main->rect, shown);
    }
    ASSERT_TRUE(opened) << "the pattern did not open";
    QString cursors;
    for (const QImage& image : seen)
        cursors += QStringLiteral(" %1x%2 hot %3").arg(image.width()).arg(image.height()).arg(image.text(QStringLiteral("hot")));
    EXPECT_TRUE(waited) << "no wait cursor while the pattern opened; the ordinary one is " << idle.width() << "x"
                        << idle.height() << " hot " << idle.text(QStringLiteral("hot")).toStdString()
                        << ", seen:" << cursors.toStdString();
    // Once the pattern is open the ordinary cursor is back.
    EXPECT_TRUE(WaitUntil([&] { return X().CursorImage() == idle; }, kWaitMs)) << "the wait cursor stayed";

    EXPECT_FILE_MENU_OPENS(*main);
}

} // namespace
