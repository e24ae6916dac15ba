// The wait cursor of long commands: shown while a guard lives, shared by nested guards, back to
// the designer's cursor on every way out, and the arrow over a message box shown meanwhile.
#include "common/WaitCursor.h"
#include "common/widgets/QtMessageBoxes.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCursor>
#include <QDialog>
#include <QMessageBox>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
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

// The designer answers boxes and dialogs in their own event loops, where work queued before them
// runs too: whatever goes there, the box shows the arrow and the wait cursor comes back after it
// while the work goes on.
class WaitCursorOverBoxes : public ::testing::Test
{
protected:
    // Shows a box through the program's message service; inside its loop, first runs what is
    // queued, then inside(), then notes the cursor and answers it.
    void AskWhile(const std::function<void()>& inside = {})
    {
        overBox.clear();
        // A timer of the box's loop, not an event posted with the work queued before it.
        QTimer::singleShot(1, [&, inside] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_TRUE(box);
            overBox.push_back(OverrideShape());
            QCoreApplication::processEvents();
            QCoreApplication::processEvents();
            overBox.push_back(OverrideShape());
            if (inside) inside();
            overBox.push_back(OverrideShape());
            box->button(QMessageBox::Ok)->click();
        });
        CQtMessageBoxes boxes;
        EXPECT_EQ(boxes.Show(QStringLiteral("text"), QStringLiteral("caption"), MB_OK), IDOK);
    }

    void TearDown() override
    {
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        EXPECT_FALSE(OverrideShape()) << "a cursor stayed after the last guard";
        EXPECT_FALSE(CWaitCursor::IsShown());
    }

    std::vector<std::optional<Qt::CursorShape>> overBox;
};

TEST_F(WaitCursorOverBoxes, AWaitHeldPastACommandThatEndsInsideABoxLeavesTheBoxTheArrow)
{
    // A file dialog accepted holds the wait until the queued work is done; the command it
    // answered then asks a question (save the changes?) before the held wait has gone.
    {
        const CWaitCursor command;
        CWaitCursor::HoldUntilQueuedWorkIsDone();
    }
    ASSERT_EQ(OverrideShape(), Qt::WaitCursor);
    AskWhile();
    // The arrow while the held wait lives, the box's own cursor once it has gone.
    ASSERT_EQ(overBox.size(), 3u);
    for (const std::optional<Qt::CursorShape>& shape : overBox)
        EXPECT_NE(shape, Qt::WaitCursor) << "the wait cursor stood over the box";
    EXPECT_FALSE(OverrideShape()) << "the held wait went inside the box; nothing waits after it";
}

TEST_F(WaitCursorOverBoxes, TheWaitComesBackAfterTheBoxWhileTheWorkGoesOn)
{
    const auto command = std::make_unique<CWaitCursor>();
    CWaitCursor::HoldUntilQueuedWorkIsDone();
    // Work the box starts (a button that runs a command) waits with the wait cursor itself.
    AskWhile([] {
        const CWaitCursor work;
        EXPECT_EQ(OverrideShape(), Qt::WaitCursor);
        EXPECT_TRUE(CWaitCursor::IsShown());
    });
    EXPECT_EQ(overBox, (decltype(overBox){Qt::ArrowCursor, Qt::ArrowCursor, Qt::ArrowCursor}));
    EXPECT_EQ(OverrideShape(), Qt::WaitCursor);
    EXPECT_TRUE(CWaitCursor::IsShown());
    // A box inside a box, each answered in turn.
    AskWhile([this] {
        const std::vector<std::optional<Qt::CursorShape>> outer = overBox;
        AskWhile();
        EXPECT_EQ(overBox, (decltype(overBox){Qt::ArrowCursor, Qt::ArrowCursor, Qt::ArrowCursor}));
        overBox = outer;
    });
    EXPECT_EQ(OverrideShape(), Qt::WaitCursor);
}

TEST_F(WaitCursorOverBoxes, ADialogShownModallyDuringACommandHasTheArrow)
{
    // Not through the message service: a file dialog or any other one a command opens.
    const CWaitCursor command;
    QDialog dialog;
    std::optional<Qt::CursorShape> overDialog;
    QTimer::singleShot(0, [&] {
        overDialog = OverrideShape();
        dialog.accept();
    });
    dialog.exec();
    EXPECT_EQ(overDialog, Qt::ArrowCursor);
    EXPECT_EQ(OverrideShape(), Qt::WaitCursor) << "the wait cursor did not come back after the dialog";
    EXPECT_TRUE(CWaitCursor::IsShown());
}

TEST_F(WaitCursorOverBoxes, ACursorOfOtherCodeOnTopIsLeftAlone)
{
    // The what's-this mode keeps a cursor of its own over the program.
    QGuiApplication::setOverrideCursor(Qt::WhatsThisCursor);
    {
        const CWaitCursor command;
        EXPECT_EQ(OverrideShape(), Qt::WaitCursor);
    }
    EXPECT_EQ(OverrideShape(), Qt::WhatsThisCursor);
    QGuiApplication::restoreOverrideCursor();
}
