// The wait cursor of long commands: shown while a guard lives, shared by nested guards, back to
// the designer's cursor on every way out, and the arrow over a message box shown meanwhile.
#include "common/WaitCursor.h"
#include "common/widgets/QtMessageBoxes.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCursor>
#include <QMessageBox>
#include <QTimer>

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <vector>

namespace {

std::optional<Qt::CursorShape> OverrideShape()
{
    const QCursor* cursor = QGuiApplication::overrideCursor();
    return cursor ? std::optional<Qt::CursorShape>(cursor->shape()) : std::nullopt;
}

} // namespace

TEST(WaitCursor, ShownWhileAGuardLivesAndGoneOnEveryWayOut)
{
    ASSERT_FALSE(OverrideShape());
    const int before = CWaitCursor::TimesShown();
    {
        const CWaitCursor outer;
        EXPECT_TRUE(CWaitCursor::IsShown());
        EXPECT_EQ(OverrideShape(), Qt::WaitCursor);
        {
            const CWaitCursor inner;
            EXPECT_EQ(OverrideShape(), Qt::WaitCursor);
        }
        EXPECT_EQ(OverrideShape(), Qt::WaitCursor) << "the inner guard took the outer one's cursor away";
    }
    EXPECT_FALSE(CWaitCursor::IsShown());
    EXPECT_FALSE(OverrideShape());
    EXPECT_EQ(CWaitCursor::TimesShown(), before + 1);

    // A command that fails with an exception halfway.
    EXPECT_THROW(
        {
            const CWaitCursor wait;
            throw std::runtime_error("failed");
        },
        std::runtime_error);
    EXPECT_FALSE(OverrideShape());

    // A pause with no wait cursor shown changes nothing.
    {
        const CWaitCursorPause pause;
        EXPECT_FALSE(OverrideShape());
    }
    EXPECT_FALSE(OverrideShape());
}

TEST(WaitCursor, AMessageBoxShownDuringALongCommandHasTheArrow)
{
    const CWaitCursor wait;
    std::optional<Qt::CursorShape> overBox;
    bool boxShown = false;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) return;
        boxShown = true;
        overBox = OverrideShape();
        EXPECT_FALSE(CWaitCursor::IsShown());
        box->button(QMessageBox::Ok)->click();
    });
    CQtMessageBoxes boxes;
    EXPECT_EQ(boxes.Show(QStringLiteral("text"), QStringLiteral("caption"), MB_OK), IDOK);
    ASSERT_TRUE(boxShown);
    EXPECT_EQ(overBox, Qt::ArrowCursor);
    // The command goes on waiting after the answer.
    EXPECT_TRUE(CWaitCursor::IsShown());
    EXPECT_EQ(OverrideShape(), Qt::WaitCursor);
}

TEST(WaitCursor, AHeldWaitLastsUntilTheWorkQueuedBeforeItIsDone)
{
    ASSERT_FALSE(CWaitCursor::IsShown());
    const int before = CWaitCursor::TimesShown();
    // What a window shown by the command queues: work at the normal priority and a paint request
    // at the low one, both before the command ends.
    std::vector<bool> shownAtWork;
    struct Watch : QObject
    {
        std::vector<bool>* log = nullptr;
        bool event(QEvent* e) override
        {
            if (e->type() != QEvent::User + 1) return QObject::event(e);
            log->push_back(CWaitCursor::IsShown());
            return true;
        }
    } watch;
    watch.log = &shownAtWork;
    {
        const CWaitCursor wait;
        QCoreApplication::postEvent(&watch, new QEvent(QEvent::Type(QEvent::User + 1)));
        QCoreApplication::postEvent(&watch, new QEvent(QEvent::Type(QEvent::User + 1)), Qt::LowEventPriority);
        CWaitCursor::HoldUntilQueuedWorkIsDone();
    }
    EXPECT_TRUE(CWaitCursor::IsShown()) << "the wait ended with the command";
    EXPECT_EQ(OverrideShape(), Qt::WaitCursor);
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(shownAtWork, (std::vector<bool>{true, true})) << "queued work ran without the wait cursor";
    EXPECT_FALSE(CWaitCursor::IsShown());
    EXPECT_FALSE(OverrideShape());
    EXPECT_EQ(CWaitCursor::TimesShown(), before + 1) << "the held wait is the command's, not a second one";
}
