#include "common/widgets/InputGate.h"

#include "common/LateInput.h"
#include "common/PointerMoves.h"
#include "platform/ProcessRun.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QKeyEvent>
#include <QLoggingCategory>
#include <QMouseEvent>
#include <QPlatformSurfaceEvent>
#include <QThread>
#include <QWheelEvent>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <cstdlib>

// What the gate does with each input, for finding out why input went where it did
// (QT_LOGGING_RULES="hos.inputgate.debug=true").
Q_LOGGING_CATEGORY(lcInputGate, "hos.inputgate", QtWarningMsg)

namespace {

// How many closed windows are remembered: only the last few can still have input on the way.
constexpr size_t kRemembered = 16;
// How many input events of the server are remembered for the order of the program's events.
constexpr size_t kLogged = 512;
// Where no event loop runs, how often waiting input looks whether it can go on.
constexpr int kNoLoopCheckMs = 10;
// A key sent again that has not come back by then is lost (its window went away meanwhile).
constexpr qint64 kInFlightMs = 2000;
// Keys wait this long at most for a modal dialog to become the active window; then they are
// handed on as they stand.
constexpr qint64 kWaitForKeysMs = 3000;
constexpr int kKeysReadyCheckMs = 20;
// Input waits this long at most for the window a closed dialog gave the keyboard to.
constexpr qint64 kWaitForFocusMs = 1000;
// The event loop level a top-level window was shown at (the level of the loop that showed it; a
// dialog's own loop runs one level above).
constexpr char kShownLevel[] = "inputGateShownLevel";
// A dialog whose hiding the gate watches.
constexpr char kHidingWatched[] = "inputGateHidingWatched";

int LoopLevel() { return QThread::currentThread()->loopLevel(); }

bool IsKey(QEvent::Type type) { return type == QEvent::KeyPress || type == QEvent::KeyRelease; }

bool IsGatedInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::ShortcutOverride:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
        return true;
    default:
        return false;
    }
}

QWidget* WidgetOf(const QWindow* window)
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->windowHandle() == window)
            return widget;
    return nullptr;
}

bool IsMenu(const QWindow* window)
{
    const QWidget* widget = WidgetOf(window);
    return widget && widget->inherits("QMenu");
}

// A dialog (modal or not) or a menu of the program: the windows whose late input is handed on.
// The helpers other widgets open (a completer's list, a combo box's list) are left alone: their
// owners take over the keys for them; so is the drag's picture window, whose clicks the drag code
// keeps.
bool IsDialogOrMenu(const QWindow* window)
{
    if (!window->isTopLevel())
        return false;
    if (window->modality() != Qt::NonModal)
        return true;
    const QWidget* widget = WidgetOf(window);
    return widget && (widget->inherits("QMenu") || widget->inherits("QDialog"));
}

// Such a window that input came for although it no longer shows.
bool IsClosedWindow(const QObject* object)
{
    if (!object->isWindowType())
        return false;
    const auto* window = static_cast<const QWindow*>(object);
    return !window->isVisible() && IsDialogOrMenu(window);
}

QWindow* VisibleModal()
{
    QWindow* modal = QGuiApplication::modalWindow();
    return modal && modal->isVisible() ? modal : nullptr;
}

// window stands over ancestor, or is it (through transient parents and parents).
bool StandsOver(const QWindow* window, const QWindow* ancestor)
{
    for (const QWindow* w = window; w; w = w->transientParent() ? w->transientParent() : w->parent())
        if (w == ancestor)
            return true;
    return false;
}

QWindow* WindowOfNative(unsigned long id)
{
    for (QWindow* window : QGuiApplication::allWindows())
        if (window->handle() && window->winId() == id)
            return window;
    return nullptr;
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

} // namespace

CInputGate::CInputGate()
{
    // A stroke drawn while the program was busy reaches the tools move by move.
    DeliverEveryPointerMove();
    m_xinputOpcode = XInputOpcode();
    m_noLoopCheck.setInterval(kNoLoopCheckMs);
    connect(&m_noLoopCheck, &QTimer::timeout, this, [this] {
        ForgetEndedLoops();
        if (LoopLevel() == 0)
            Idle();
    });
    if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance())
        connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, &CInputGate::OnTopOfLoop);
    // Keys that wait for a dialog go on once it is the active window.
    connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow* focus) {
        if (focus && focus->isVisible())
            m_focusAsked.invalidate();
        m_parked = false;
        if (!m_held.empty())
            Wake();
    });
    qApp->installEventFilter(this);
    qApp->installNativeEventFilter(this);
}

CInputGate::~CInputGate()
{
    if (qApp) {
        qApp->removeNativeEventFilter(this);
        qApp->removeEventFilter(this);
    }
}

bool CInputGate::IsOwnedLoop(int level) const
{
    // A modal window or a menu that shows owns the loop one level above the one that showed it.
    for (QWindow* window : QGuiApplication::topLevelWindows()) {
        if (!window->isVisible() || (window->modality() == Qt::NonModal && !IsMenu(window)))
            continue;
        const QVariant shown = window->property(kShownLevel);
        if (shown.isValid() && shown.toInt() + 1 == level)
            return true;
    }
    return false;
}

bool CInputGate::IsInputLoop(int level) const
{
    if (IsOwnedLoop(level))
        return true;
    // The loop of a dialog or menu that has closed runs on a little: the code after it has not
    // run yet. Every other loop takes input (the main loop, a drag's loop).
    return std::find(m_closingLoops.begin(), m_closingLoops.end(), level) == m_closingLoops.end();
}

void CInputGate::ForgetEndedLoops()
{
    const int level = LoopLevel();
    std::erase_if(m_closingLoops, [level](int closing) { return closing > level; });
}

bool CInputGate::KeysReady() const
{
    QWindow* modal = VisibleModal();
    if (!modal || (m_waitingForKeys.isValid() && m_waitingForKeys.elapsed() > kWaitForKeysMs))
        return true;
    return StandsOver(QGuiApplication::focusWindow(), modal);
}

QWindow* CInputGate::KeysWindowNow(QObject* receiver, QWindow* returnTo, unsigned long xWindow) const
{
    auto* window = receiver && receiver->isWindowType() ? static_cast<QWindow*>(receiver) : nullptr;
    if (!window && xWindow)
        window = WindowOfNative(xWindow);
    QWindow* focus = QGuiApplication::focusWindow();
    const bool focusShown = focus && focus->isVisible();
    if (QWindow* modal = VisibleModal())
        return focusShown && StandsOver(focus, modal) ? focus : modal;
    if (QWidget* popup = QApplication::activePopupWidget(); popup && popup->windowHandle())
        return popup->windowHandle();
    if (focusShown)
        return focus;
    if (window && window->isVisible())
        return window;
    if (!returnTo && xWindow)
        ReturnTo(xWindow, &returnTo);
    if (!returnTo && window)
        returnTo = window->transientParent();
    return LateKeysTarget(window, returnTo);
}

bool CInputGate::MustHoldKey(const XInputEvent& key) const
{
    if (m_busy || m_inFlight || !m_held.empty() || !IsInputLoop(LoopLevel()) || !KeysReady() || FocusComing())
        return true;
    // A key for a window a modal dialog now stands over goes to that dialog: the platform would
    // hand it to the blocked window, which drops it.
    QWindow* modal = VisibleModal();
    QWindow* window = WindowOfNative(key.window);
    return modal && window && !StandsOver(window, modal);
}

void CInputGate::Log(uint64_t order, const XInputEvent& input)
{
    m_log.push_back({order, input.kind, input.time, input.detail, input.hasPlace, input.rootX, input.rootY, false});
    if (m_log.size() > kLogged)
        m_log.pop_front();
}

uint64_t CInputGate::OrderOf(const QEvent* event)
{
    XInputKind kind = XInputKind::None;
    uint32_t detail = 0;
    bool byDetail = false;
    switch (event->type()) {
    case QEvent::ShortcutOverride:
    case QEvent::KeyPress:
        kind = XInputKind::KeyPress;
        break;
    case QEvent::KeyRelease:
        kind = XInputKind::KeyRelease;
        break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        kind = XInputKind::ButtonPress;
        break;
    case QEvent::MouseButtonRelease:
        kind = XInputKind::ButtonRelease;
        break;
    case QEvent::MouseMove:
        kind = XInputKind::Motion;
        break;
    default:
        break;
    }
    if (IsKey(event->type()) || event->type() == QEvent::ShortcutOverride) {
        detail = static_cast<const QKeyEvent*>(event)->nativeScanCode();
        byDetail = true;
    }
    const auto time = uint32_t(static_cast<const QInputEvent*>(event)->timestamp());
    // A click or move is told from the others of the same millisecond by where it was made: a
    // quick stroke's moves and its press come in one millisecond, and some of the server's events
    // never become the program's (a move over a window that has gone), so that the next unused
    // one of the kind may be another.
    std::optional<QPoint> place;
    if (event->isSinglePointEvent()) {
        const qreal ratio = qGuiApp->devicePixelRatio();
        place = (static_cast<const QSinglePointEvent*>(event)->globalPosition() * ratio).toPoint();
    }
    // A wheel turn comes as buttons or moves, as the server has it.
    bool byPlace = place.has_value();
    const auto matches = [&](const Logged& logged) {
        if (logged.time != time)
            return false;
        if (byPlace && logged.hasPlace && (std::abs(logged.rootX - place->x()) > 1 || std::abs(logged.rootY - place->y()) > 1))
            return false;
        if (kind == XInputKind::None)
            return logged.kind == XInputKind::ButtonPress || logged.kind == XInputKind::Motion;
        return logged.kind == kind && (!byDetail || logged.detail == detail);
    };
    // A ShortcutOverride shares the server's event with the key press that follows it, a double
    // click with the press before it, which took it already.
    // Where the place cannot tell (a screen scaled otherwise), the kind and the time do.
    for (int pass = 0; pass < 2; ++pass, byPlace = false) {
        if (event->type() != QEvent::MouseButtonDblClick)
            for (Logged& logged : m_log)
                if (!logged.used && matches(logged)) {
                    logged.used = event->type() != QEvent::ShortcutOverride;
                    return logged.order;
                }
        for (auto it = m_log.rbegin(); it != m_log.rend(); ++it)
            if (matches(*it))
                return it->order;
        if (!byPlace)
            break;
    }
    return ++m_lastOrder;
}

bool CInputGate::WaitsBefore(uint64_t order) const
{
    if (m_inFlight && *m_inFlight < uint32_t(order))
        return true;
    return !m_held.empty() && m_held.front().order < order;
}

void CInputGate::Hold(Held held)
{
    const uint64_t order = held.order;
    const auto at = std::upper_bound(m_held.begin(), m_held.end(), order,
                                     [](uint64_t o, const Held& h) { return o < h.order; });
    m_held.insert(at, std::move(held));
    if (!m_noLoopCheck.isActive())
        m_noLoopCheck.start();
    Wake();
}

void CInputGate::Passed()
{
    m_busy = true;
    m_quietTops = 0;
    if (!m_noLoopCheck.isActive())
        m_noLoopCheck.start();
}

void CInputGate::Wake()
{
    if (m_wakePosted)
        return;
    m_wakePosted = true;
    QCoreApplication::postEvent(this, new QEvent(QEvent::User), Qt::LowEventPriority);
}

bool CInputGate::event(QEvent* event)
{
    if (event->type() != QEvent::User)
        return QObject::event(event);
    // Only brings the loop round once more.
    m_wakePosted = false;
    if (LoopLevel() == 0)
        Idle();
    return true;
}

void CInputGate::OnTopOfLoop()
{
    ForgetEndedLoops();
    // A nested loop that no dialog or menu owns (a drag's): the drag watches the input with a
    // filter of its own, put before this one; the gate goes before it again, so that the drag
    // reads its release and Escape in the order given.
    const int loop = LoopLevel();
    if (loop >= 2 && loop != m_frontLevel && !IsOwnedLoop(loop)) {
        m_frontLevel = loop;
        qApp->removeEventFilter(this);
        qApp->installEventFilter(this);
    } else if (loop < m_frontLevel) {
        m_frontLevel = 0;
    }
    if (!m_busy && (m_held.empty() || m_parked))
        return;
    const int level = LoopLevel();
    if (level != m_topsLevel) {
        m_topsLevel = level;
        m_quietTops = 0;
    }
    if (!IsInputLoop(level))
        return;
    // The loop came round twice with nothing read: the events the input before set off (the
    // window system's, those posted, the layouts and paints) have been handled.
    if (++m_quietTops < 2) {
        Wake();
        return;
    }
    Idle();
}

void CInputGate::Idle()
{
    qCDebug(lcInputGate) << "idle at level" << LoopLevel() << "waiting" << m_held.size();
    m_busy = false;
    m_quietTops = 0;
    if (m_held.empty())
        m_noLoopCheck.stop();
    HandOn();
}

bool CInputGate::FocusComing() const
{
    if (!m_focusAsked.isValid() || m_focusAsked.elapsed() > kWaitForFocusMs)
        return false;
    const QWindow* focus = QGuiApplication::focusWindow();
    return !focus || !focus->isVisible();
}

void CInputGate::Park()
{
    // Looked at again when the active window changes, and now and then meanwhile.
    m_parked = true;
    QTimer::singleShot(kKeysReadyCheckMs, this, [this] {
        m_parked = false;
        Wake();
    });
}

void CInputGate::HandOn()
{
    if (m_busy || m_inFlight || m_held.empty() || !IsInputLoop(LoopLevel()))
        return;
    if (FocusComing()) {
        Park();
        return;
    }
    if (!m_held.front().event) {
        // A key as the server gave it: sent again once it can go where it belongs.
        if (!KeysReady()) {
            if (!m_waitingForKeys.isValid()) {
                m_waitingForKeys.start();
                if (QWindow* target = KeysWindowNow(m_held.front().receiver, m_held.front().returnTo, m_held.front().xWindow))
                    target->requestActivate();
            }
            Park();
            return;
        }
        Held key = std::move(m_held.front());
        m_held.pop_front();
        m_waitingForKeys.invalidate();
        QWindow* target = KeysWindowNow(key.receiver, key.returnTo, key.xWindow);
        qCDebug(lcInputGate) << "key" << key.order << "sent again to" << target;
        if (target && target->handle() && ResendXKeyEvent(key.xKey, target->winId(), uint32_t(key.order))) {
            const auto mark = uint32_t(key.order);
            m_inFlight = mark;
            Passed();
            QTimer::singleShot(kInFlightMs, this, [this, mark] {
                if (m_inFlight == mark) {
                    m_inFlight.reset();
                    Wake();
                }
            });
        } else {
            Wake();
        }
        return;
    }
    Held held = std::move(m_held.front());
    m_held.pop_front();
    qCDebug(lcInputGate) << "handed on" << held.order << held.event->type() << "at" << held.globalPosition << "for" << held.receiver;
    Passed();
    Deliver(held.event.get(), held.receiver, held.returnTo, held.globalPosition);
}

void CInputGate::WatchHiding(QWindow* window)
{
    if (window->property(kHidingWatched).toBool() || !IsDialogOrMenu(window) || IsMenu(window))
        return;
    window->setProperty(kHidingWatched, true);
    // Said before the window is taken off the screen: a dialog that has the keyboard gives it to
    // the window the designer is returned to in the same breath, so that a key typed right after
    // its OK reaches that window. Left to the window manager, the keyboard would rest a moment on
    // the dialog's frame, which drops what is typed meanwhile.
    connect(window, &QWindow::visibleChanged, this, [this, window](bool visible) {
        if (visible)
            return;
        const QWindow* focus = QGuiApplication::focusWindow();
        if (focus && focus != window && focus->isVisible())
            return;
        QWindow* target = LateKeysTarget(window, window->transientParent());
        if (target && target != window && target->handle() && target->isExposed() && GiveXInputFocus(target->winId())) {
            // Until the window system says the window has the keyboard, the program counts no
            // window as active (no pattern is the active one, a tool chosen goes to none): input
            // waits for it, as the designer's next click would.
            m_focusAsked.start();
        }
    });
}

void CInputGate::NoteClosing(QWindow* window)
{
    const unsigned long id = window->winId();
    std::erase_if(m_closed, [id](const auto& entry) { return entry.first == id; });
    m_closed.emplace_back(id, window->transientParent());
    if (m_closed.size() > kRemembered)
        m_closed.pop_front();
}

bool CInputGate::ReturnTo(unsigned long id, QWindow** returnTo) const
{
    for (const auto& [closedId, window] : m_closed)
        if (closedId == id) {
            *returnTo = window;
            return true;
        }
    return false;
}

void CInputGate::Deliver(QEvent* event, QObject* receiver, QWindow* returnTo, QPointF globalPosition)
{
    auto* window = receiver && receiver->isWindowType() ? static_cast<QWindow*>(receiver) : nullptr;
    const bool delivering = std::exchange(m_delivering, true);
    if (IsKey(event->type())) {
        window = KeysWindowNow(receiver, returnTo, 0);
        if (window) {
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
        }
    } else if (event->type() == QEvent::Wheel) {
        auto* wheel = static_cast<QWheelEvent*>(event);
        if (!window || !window->isVisible() || IsClosedWindow(window))
            window = LateClickTarget(window, globalPosition);
        if (window) {
            const QPointF local = window->mapFromGlobal(globalPosition);
            QWheelEvent copy(local, globalPosition, wheel->pixelDelta(), wheel->angleDelta(), wheel->buttons(),
                             wheel->modifiers(), wheel->phase(), wheel->inverted(), wheel->source(), wheel->pointingDevice());
            copy.setTimestamp(wheel->timestamp());
            QCoreApplication::sendEvent(window, &copy);
        }
    } else {
        // A click or move goes to the window under the pointer; the window it came for takes it
        // while it shows.
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (!window || !window->isVisible() || IsClosedWindow(window))
            window = LateClickTarget(window, globalPosition);
        if (window) {
            const QPointF local = window->mapFromGlobal(globalPosition);
            QMouseEvent copy(mouse->type(), local, local, globalPosition, mouse->button(), mouse->buttons(),
                             mouse->modifiers(), mouse->pointingDevice());
            copy.setTimestamp(mouse->timestamp());
            if (lcInputGate().isDebugEnabled()) {
                const QWidget* top = WidgetOf(window);
                const QWidget* under = top ? top->childAt(local.toPoint()) : nullptr;
                qCDebug(lcInputGate) << "to" << under << "at" << local;
            }
            QCoreApplication::sendEvent(window, &copy);
            event->setAccepted(copy.isAccepted());
        }
    }
    m_delivering = delivering;
}

bool CInputGate::eventFilter(QObject* object, QEvent* event)
{
    // Any event here shows the loop level the program is at: the loops above it have ended.
    if (!m_closingLoops.empty())
        ForgetEndedLoops();
    const QEvent::Type type = event->type();
    switch (type) {
    case QEvent::Show:
        if (object->isWindowType() && static_cast<QWindow*>(object)->isTopLevel()) {
            object->setProperty(kShownLevel, LoopLevel());
            WatchHiding(static_cast<QWindow*>(object));
        }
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
        ForgetEndedLoops();
        if (type == QEvent::Hide) {
            const QVariant shown = window->property(kShownLevel);
            // Its own loop is the one running now (a modeless dialog has none).
            if (shown.isValid() && LoopLevel() == shown.toInt() + 1 && (window->modality() != Qt::NonModal || IsMenu(window)))
                m_closingLoops.push_back(LoopLevel());
        }
        // A dialog has ended: the window below takes the keys once the dialog is gone, unless the
        // window system has given them to a shown window by then.
        if (type == QEvent::Hide && !IsMenu(window)) {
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
    default:
        break;
    }
    if (!IsGatedInput(type) || m_delivering || !event->spontaneous() || !object->isWindowType() || IsDroppingInput())
        return false;
    auto* window = static_cast<QWindow*>(object);
    const uint64_t order = OrderOf(event);
    const bool closed = IsClosedWindow(window);
    // Input waits behind input that came before it, and in a loop that takes none.
    const bool hold = WaitsBefore(order) || !IsInputLoop(LoopLevel()) || FocusComing();
    if (type == QEvent::ShortcutOverride) {
        // The key press that follows is held or handed on, and the shortcuts are tried then.
        if (hold || closed) {
            event->accept();
            return true;
        }
        return false;
    }
    qCDebug(lcInputGate) << type << order << "for" << object << (hold ? "held" : closed ? "handed on" : "passed") << "level"
                         << LoopLevel();
    // Where a click, move or wheel turn was made, read now: the point the event holds is the
    // device's, which later events move.
    const QPointF at = IsKey(type) ? QPointF() : static_cast<const QSinglePointEvent*>(event)->globalPosition();
    if (hold) {
        Held held;
        held.order = order;
        held.event.reset(event->clone());
        held.globalPosition = at;
        held.receiver = object;
        held.returnTo = window->transientParent();
        Hold(std::move(held));
        return true;
    }
    Passed();
    if (m_inFlight && *m_inFlight == uint32_t(order))
        m_inFlight.reset();
    if (closed) {
        Deliver(event, object, window->transientParent(), at);
        return true;
    }
    return false;
}

bool CInputGate::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*)
{
    const XInputEvent input = ReadXInputEvent(eventType, message, m_xinputOpcode);
    if (input.kind == XInputKind::None || IsDroppingInput())
        return false;
    const bool key = input.kind == XInputKind::KeyPress || input.kind == XInputKind::KeyRelease;
    if (!key) {
        // The pointer's input goes through the platform; its place in the order is noted. The
        // server sends each pointer event twice, as the device's and as the master pointer's; the
        // program's clicks and moves are the master's, which a grab of the window manager can
        // hold back while the device's own go on.
        if (!input.fromSlave) {
            Log(++m_lastOrder, input);
            qCDebug(lcInputGate) << "X pointer" << m_lastOrder << int(input.kind) << input.time << input.rootX << input.rootY;
        }
        Passed();
        return false;
    }
    uint64_t order = 0;
    if (input.resent) {
        // A key that waited, back from the server: the platform reads it now.
        order = input.mark;
        if (m_inFlight == input.mark)
            m_inFlight.reset();
    } else {
        order = ++m_lastOrder;
        if (MustHoldKey(input)) {
            qCDebug(lcInputGate) << "X key" << order << "held; busy" << m_busy << "in flight" << m_inFlight.has_value()
                                 << "waiting" << m_held.size() << "ready" << KeysReady();
            Held held;
            held.order = order;
            held.xKey = CopyXKeyEvent(message);
            held.xWindow = input.window;
            Hold(std::move(held));
            return true;
        }
    }
    qCDebug(lcInputGate) << "X key" << order << (input.resent ? "back" : "read") << input.detail << input.time << "for"
                         << WindowOfNative(input.window) << "focus" << QGuiApplication::focusWindow();
    Log(order, input);
    Passed();
    // A key for the native window of a dialog or menu that is gone altogether: the platform would
    // drop it.
    QWindow* returnTo = nullptr;
    if (WindowOfNative(input.window) || !ReturnTo(input.window, &returnTo))
        return false;
    if (QWindow* target = LateKeysTarget(nullptr, returnTo)) {
        GiveKeys(target);
        ReaddressXKeyEvent(message, target->winId());
    }
    return false;
}
