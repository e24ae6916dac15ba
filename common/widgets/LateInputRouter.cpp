#include "common/widgets/LateInputRouter.h"

#include "common/LateInput.h"
#include "platform/x11/XcbKeyEvents.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPlatformSurfaceEvent>
#include <QThread>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace {

// How many closed windows are remembered: only the last few can still have input on the way.
constexpr size_t kRemembered = 16;
// How often held input looks whether the program has returned from the loop it waits for.
constexpr int kReturnCheckMs = 10;
// The event loop level a top-level window was shown at (the level of the loop that showed it; a
// dialog's own loop runs one level above).
constexpr char kShownLevel[] = "lateInputShownLevel";

int LoopLevel() { return QThread::currentThread()->loopLevel(); }

bool IsKey(QEvent::Type type) { return type == QEvent::KeyPress || type == QEvent::KeyRelease; }

QWidget* WidgetOf(const QWindow* window)
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->windowHandle() == window)
            return widget;
    return nullptr;
}

// A modal dialog or a menu of the program: the windows whose late input is handed on. The helpers
// other widgets open (a completer's list, a combo box's list) are left alone: their owners take
// over the keys for them; so is the drag's picture window, whose clicks the drag code keeps.
bool IsDialogOrMenu(const QWindow* window)
{
    if (!window->isTopLevel())
        return false;
    if (window->modality() != Qt::NonModal)
        return true;
    const QWidget* widget = WidgetOf(window);
    return widget && widget->inherits("QMenu");
}

// Such a window that input came for although it no longer shows.
bool IsClosedWindow(const QObject* object)
{
    if (!object->isWindowType())
        return false;
    const auto* window = static_cast<const QWindow*>(object);
    return !window->isVisible() && IsDialogOrMenu(window);
}

// Makes target the active window of the program, so that its shortcuts answer the keys, unless
// a shown window has the focus already.
void GiveKeys(QWindow* target)
{
    const QWindow* focus = QGuiApplication::focusWindow();
    if (focus && focus->isVisible())
        return;
    if (QWidget* widget = WidgetOf(target); widget && QApplication::activeWindow() != widget)
        QApplication::setActiveWindow(widget);
}

bool IsLiveNativeWindow(unsigned long id)
{
    const QWindowList windows = QGuiApplication::allWindows();
    return std::any_of(windows.begin(), windows.end(), [id](QWindow* w) { return w->handle() && w->winId() == id; });
}

} // namespace

CLateInputRouter::CLateInputRouter()
{
    // Not at once and again: a box the dialog's OK opens may keep the program in its loop long.
    m_waitForReturn.setInterval(kReturnCheckMs);
    connect(&m_waitForReturn, &QTimer::timeout, this, [this] {
        if (LoopLevel() <= m_holdLevel)
            HandOnHeld();
    });
    qApp->installEventFilter(this);
    qApp->installNativeEventFilter(this);
}

CLateInputRouter::~CLateInputRouter()
{
    if (qApp) {
        qApp->removeNativeEventFilter(this);
        qApp->removeEventFilter(this);
    }
}

void CLateInputRouter::NoteClosing(QWindow* window)
{
    const unsigned long id = window->winId();
    std::erase_if(m_closed, [id](const auto& entry) { return entry.first == id; });
    m_closed.emplace_back(id, window->transientParent());
    if (m_closed.size() > kRemembered)
        m_closed.pop_front();
}

bool CLateInputRouter::ReturnTo(unsigned long id, QWindow** returnTo) const
{
    for (const auto& [closedId, window] : m_closed)
        if (closedId == id) {
            *returnTo = window;
            return true;
        }
    return false;
}

void CLateInputRouter::Deliver(QEvent* event, QObject* receiver, QWindow* returnTo)
{
    auto* window = receiver && receiver->isWindowType() ? static_cast<QWindow*>(receiver) : nullptr;
    // A closed window that shows again takes its input itself; one that is gone is none.
    if (!window || !window->isVisible()) {
        if (IsKey(event->type()))
            window = LateKeysTarget(window, returnTo);
        else
            window = LateClickTarget(window, static_cast<QMouseEvent*>(event)->globalPosition());
    }
    if (!window)
        return;
    const bool delivering = std::exchange(m_delivering, true);
    if (IsKey(event->type())) {
        // To the focus widget as the program's own key press: the shortcuts of the window's
        // active window are tried first, as for a key from the window system.
        GiveKeys(window);
        QObject* focus = window->focusObject();
        const auto* key = static_cast<const QKeyEvent*>(event);
        QKeyEvent copy(key->type(), key->key(), key->modifiers(), key->nativeScanCode(), key->nativeVirtualKey(),
                       key->nativeModifiers(), key->text(), key->isAutoRepeat(), key->count(), key->device());
        copy.setTimestamp(key->timestamp());
        QCoreApplication::sendEvent(focus ? focus : window, &copy);
        event->setAccepted(copy.isAccepted());
    } else {
        auto* mouse = static_cast<QMouseEvent*>(event);
        const QPointF local = window->mapFromGlobal(mouse->globalPosition());
        QMouseEvent copy(mouse->type(), local, local, mouse->globalPosition(), mouse->button(), mouse->buttons(),
                         mouse->modifiers(), mouse->pointingDevice());
        copy.setTimestamp(mouse->timestamp());
        QCoreApplication::sendEvent(window, &copy);
        event->setAccepted(copy.isAccepted());
    }
    m_delivering = delivering;
}

void CLateInputRouter::Hold(QEvent* event, QObject* receiver, QWindow* returnTo, int level)
{
    if (m_held.empty())
        m_holdLevel = level;
    else
        m_holdLevel = std::min(m_holdLevel, level);
    m_held.push_back({std::unique_ptr<QEvent>(event->clone()), receiver, returnTo});
    m_waitForReturn.start();
}

void CLateInputRouter::HandOnHeld()
{
    m_waitForReturn.stop();
    // Input handed on may open a dialog whose loop takes new input: that goes its own way.
    std::vector<Held> held;
    held.swap(m_held);
    for (Held& h : held)
        Deliver(h.event.get(), h.receiver, h.returnTo);
}

bool CLateInputRouter::eventFilter(QObject* object, QEvent* event)
{
    const QEvent::Type type = event->type();
    switch (type) {
    case QEvent::Show:
        if (object->isWindowType() && static_cast<QWindow*>(object)->isTopLevel())
            object->setProperty(kShownLevel, LoopLevel());
        return false;
    case QEvent::Hide:
    case QEvent::PlatformSurface: {
        if (!object->isWindowType())
            return false;
        auto* window = static_cast<QWindow*>(object);
        if (type == QEvent::PlatformSurface
            && static_cast<QPlatformSurfaceEvent*>(event)->surfaceEventType() != QPlatformSurfaceEvent::SurfaceAboutToBeDestroyed)
            return false;
        if (!window->handle() || !IsDialogOrMenu(window))
            return false;
        NoteClosing(window);
        // A modal dialog has ended: the window below takes the keys once the dialog is gone, unless
        // the window system has given them to a shown window by then.
        if (type == QEvent::Hide && window->modality() != Qt::NonModal) {
            QPointer<QWindow> returnTo = window->transientParent();
            QTimer::singleShot(0, this, [returnTo] {
                const QWindow* focus = QGuiApplication::focusWindow();
                if (focus && focus->isVisible())
                    return;
                if (QWindow* target = LateKeysTarget(nullptr, returnTo)) {
                    GiveKeys(target);
                    target->requestActivate();
                }
            });
        }
        return false;
    }
    case QEvent::ShortcutOverride:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick: {
        if (m_delivering || !event->spontaneous() || !object->isWindowType())
            return false;
        if (!IsClosedWindow(object))
            return false;
        // The key press that follows is handed on, and the shortcuts are tried then.
        if (type == QEvent::ShortcutOverride) {
            event->accept();
            return true;
        }
        auto* window = static_cast<QWindow*>(object);
        // Input for a dialog whose own event loop still runs waits until the program has
        // returned from that loop, and input for closed windows after it waits behind it.
        const QVariant shownLevel = window->property(kShownLevel);
        if (!m_held.empty() || (shownLevel.isValid() && LoopLevel() > shownLevel.toInt())) {
            Hold(event, object, window->transientParent(), m_held.empty() ? shownLevel.toInt() : m_holdLevel);
            return true;
        }
        Deliver(event, object, window->transientParent());
        return true;
    }
    default:
        return false;
    }
}

bool CLateInputRouter::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*)
{
    const unsigned long id = XKeyEventWindow(eventType, message);
    QWindow* returnTo = nullptr;
    if (!id || IsLiveNativeWindow(id) || !ReturnTo(id, &returnTo))
        return false;
    // The dialog or menu the key was addressed to is gone; the platform would drop the key.
    if (QWindow* target = LateKeysTarget(nullptr, returnTo)) {
        GiveKeys(target);
        ReaddressXKeyEvent(message, target->winId());
    }
    return false;
}
