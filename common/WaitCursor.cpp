#include "common/WaitCursor.h"

#include "platform/x11/XcbKeyEvents.h"

#include <QCoreApplication>
#include <QCursor>
#include <QEvent>
#include <QGuiApplication>
#include <QObject>
#include <QWindow>

#include <memory>

namespace {

int g_waits = 0;  // wait cursor guards alive
int g_pauses = 0; // pauses alive that cover them
int g_shown = 0;  // times the first guard went up

bool HasGui() { return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr; }

// Holds a guard until its event comes: posted at the lowest priority, it is handled after the
// events queued before it, the paint requests among them.
class CQueuedRelease : public QObject
{
public:
    explicit CQueuedRelease(QObject* parent) : QObject(parent) {}

    bool event(QEvent* event) override
    {
        if (event->type() != QEvent::User)
            return QObject::event(event);
        // What the wait made is on the screen before the cursor changes back: the windows' paints
        // still pending are made now, not when their update timers fire after the release.
        if (HasGui())
            for (QWindow* window : QGuiApplication::topLevelWindows())
                if (window->isVisible() && window->isExposed()) {
                    QEvent update(QEvent::UpdateRequest);
                    QCoreApplication::sendEvent(window, &update);
                }
        m_wait.reset();
        deleteLater();
        return true;
    }

private:
    std::unique_ptr<CWaitCursor> m_wait = std::make_unique<CWaitCursor>();
};

} // namespace

CWaitCursor::CWaitCursor()
{
    if (g_waits++ != 0) return;
    ++g_shown;
    if (!HasGui()) return;
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    // The window system has the cursor before the command blocks the event loop: without the
    // round trip it may come only with the arrow that follows it. No event is read meanwhile: the
    // designer's input waits until the command is done.
    RoundTripToXServer();
}

CWaitCursor::~CWaitCursor()
{
    if (--g_waits == 0 && HasGui()) QGuiApplication::restoreOverrideCursor();
}

bool CWaitCursor::IsShown() { return g_waits > 0 && g_pauses == 0; }

int CWaitCursor::TimesShown() { return g_shown; }

void CWaitCursor::HoldUntilQueuedWorkIsDone()
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) return;
    QCoreApplication::postEvent(new CQueuedRelease(app), new QEvent(QEvent::User), Qt::LowEventPriority);
}

CWaitCursorPause::CWaitCursorPause()
{
    if (g_waits == 0) return;
    m_paused = true;
    if (g_pauses++ == 0 && HasGui()) QGuiApplication::setOverrideCursor(Qt::ArrowCursor);
}

CWaitCursorPause::~CWaitCursorPause()
{
    if (!m_paused) return;
    if (--g_pauses == 0 && HasGui()) QGuiApplication::restoreOverrideCursor();
}
