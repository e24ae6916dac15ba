#include "common/WaitCursor.h"

#include "platform/x11/XcbKeyEvents.h"

#include <QCoreApplication>
#include <QCursor>
#include <QEvent>
#include <QGuiApplication>
#include <QObject>
#include <QWindow>

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace {

// Guards and pauses are numbered in the order they are made; the newest alive decides the shape.
std::uint64_t g_serial = 0;
std::vector<std::uint64_t> g_guards; // the guards alive
std::vector<std::uint64_t> g_pauses; // the pauses alive, modal windows shown among them
int g_shown = 0;                     // times the first guard went up

// The program's own entry on the override-cursor stack, when it has one, and its shape.
std::optional<Qt::CursorShape> g_entry;

bool HasGui() { return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr; }

std::uint64_t Newest(const std::vector<std::uint64_t>& serials)
{
    return serials.empty() ? 0 : *std::max_element(serials.begin(), serials.end());
}

void Forget(std::vector<std::uint64_t>& serials, std::uint64_t serial)
{
    if (const auto it = std::find(serials.begin(), serials.end(), serial); it != serials.end())
        serials.erase(it);
}

// What the guards and pauses alive call for.
std::optional<Qt::CursorShape> WantedShape()
{
    if (g_guards.empty())
        return std::nullopt;
    return Newest(g_pauses) > Newest(g_guards) ? Qt::ArrowCursor : Qt::WaitCursor;
}

// Brings the program's entry to the shape wanted now; true when the wait cursor went up.
bool ShowWantedShape()
{
    if (!HasGui())
        return false;
    // An entry taken off by other code (or an application made anew) is no longer there.
    if (g_entry && !QGuiApplication::overrideCursor())
        g_entry.reset();
    const std::optional<Qt::CursorShape> wanted = WantedShape();
    if (wanted == g_entry)
        return false;
    if (!wanted)
        QGuiApplication::restoreOverrideCursor();
    else if (!g_entry)
        QGuiApplication::setOverrideCursor(*wanted);
    else
        QGuiApplication::changeOverrideCursor(*wanted);
    g_entry = wanted;
    return wanted == Qt::WaitCursor;
}

// A window shown modally (a dialog's or box's own event loop) waits for the designer: it pauses
// the wait cursor while it is shown, whichever code showed it.
class CModalWindowWatch : public QObject
{
public:
    explicit CModalWindowWatch(QObject* parent) : QObject(parent) { parent->installEventFilter(this); }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show || event->type() == QEvent::Hide)
            if (auto* window = qobject_cast<QWindow*>(watched))
                event->type() == QEvent::Show && window->modality() != Qt::NonModal ? Shown(window) : Gone(window);
        return false;
    }

private:
    void Shown(QWindow* window)
    {
        if (m_windows.count(window))
            return;
        m_windows[window] = ++g_serial;
        g_pauses.push_back(m_windows[window]);
        connect(window, &QObject::destroyed, this, [this, window] { Gone(window); });
        ShowWantedShape();
    }

    void Gone(QWindow* window)
    {
        const auto it = m_windows.find(window);
        if (it == m_windows.end())
            return;
        Forget(g_pauses, it->second);
        m_windows.erase(it);
        disconnect(window, &QObject::destroyed, this, nullptr);
        ShowWantedShape();
    }

    std::map<QWindow*, std::uint64_t> m_windows; // the modal windows shown, with their pauses
};

void WatchModalWindows()
{
    static QObject* watchedApp = nullptr;
    QCoreApplication* app = QCoreApplication::instance();
    if (!HasGui() || watchedApp == app)
        return;
    watchedApp = app;
    new CModalWindowWatch(app);
}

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

CWaitCursor::CWaitCursor() : m_serial(++g_serial)
{
    if (g_guards.empty())
        ++g_shown;
    g_guards.push_back(m_serial);
    WatchModalWindows();
    if (!ShowWantedShape()) return;
    // The window system has the cursor before the command blocks the event loop: without the
    // round trip it may come only with the arrow that follows it. No event is read meanwhile: the
    // designer's input waits until the command is done.
    RoundTripToXServer();
}

CWaitCursor::~CWaitCursor()
{
    Forget(g_guards, m_serial);
    ShowWantedShape();
}

bool CWaitCursor::IsShown() { return WantedShape() == Qt::WaitCursor; }

int CWaitCursor::TimesShown() { return g_shown; }

void CWaitCursor::HoldUntilQueuedWorkIsDone()
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) return;
    QCoreApplication::postEvent(new CQueuedRelease(app), new QEvent(QEvent::User), Qt::LowEventPriority);
}

CWaitCursorPause::CWaitCursorPause() : m_serial(++g_serial)
{
    g_pauses.push_back(m_serial);
    ShowWantedShape();
}

CWaitCursorPause::~CWaitCursorPause()
{
    Forget(g_pauses, m_serial);
    ShowWantedShape();
}
