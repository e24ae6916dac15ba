// The designer's clicks and keys, taken in the order they were made, one by one, in both programs.
// The window system addresses input to the window that has the keyboard or the pointer when it is
// made; a busy program reads it later, when a key or click before it may have opened a dialog,
// ended one or closed a menu. The gate gives each input the window it would have had, read then:
// - Input is handed to the program only in a loop that takes input (not the loop of a dialog or
//   menu that has closed and runs on until the code after it runs) and only once what the input
//   before it set off is done (the code after a dialog returned, a box that follows, a new window
//   shown and laid out). Input that comes meanwhile waits, in order, and once anything waits,
//   later input waits behind it.
// - Keys go to the focus widget of the window that is active when they are handed on, the modal
//   dialog that shows first: keys typed ahead into a dialog that is opening reach its fields. Keys
//   for a window a modal dialog now stands over go to that dialog. Keys that wait are kept as the X
//   server gave them and sent to the program again through the server once the dialog has the
//   keyboard, so that the platform reads them as typed there.
// - Clicks and moves go to the window under the pointer (clicks on a window a modal dialog stands
//   over stay blocked, as one by one). A dialog, box or menu that closes (modal or not) hands the
//   input that still comes for it to the window the designer is returned to.
#pragma once

#include "platform/x11/XcbKeyEvents.h"

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QTimer>

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class QWindow;

class CInputGate : public QObject, public QAbstractNativeEventFilter
{
public:
    // Watches the input of the whole application while it lives.
    CInputGate();
    ~CInputGate() override;

protected:
    bool eventFilter(QObject* object, QEvent* event) override;
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;
    bool event(QEvent* event) override;

private:
    // Input that waits: a copy of the program's event, or a key as the X server gave it.
    struct Held
    {
        uint64_t order = 0;
        std::unique_ptr<QEvent> event;
        QByteArray xKey;
        unsigned long xWindow = 0;   // the window the server addressed the key to
        QPointer<QObject> receiver;  // the window the event came for
        QPointer<QWindow> returnTo;  // the window that one stood over
        // Where a click, move or wheel turn was made, read when it came: the point a pointer
        // event holds is the device's, which every later event of the device moves, copies too.
        QPointF globalPosition;
    };
    // An input event as the server gave it, for the place of the program's event in the order.
    struct Logged
    {
        uint64_t order = 0;
        XInputKind kind = XInputKind::None;
        uint32_t time = 0;
        uint32_t detail = 0;
        bool hasPlace = false; // a click or move: where it was made, in the screen's pixels
        int rootX = 0;
        int rootY = 0;
        bool used = false;
    };

    // The loop running at level is one that takes input.
    bool IsInputLoop(int level) const;
    // A modal dialog or a menu that shows runs the loop at level.
    bool IsOwnedLoop(int level) const;
    void ForgetEndedLoops();
    // The keys can go where they belong: no modal window shows, or it is the active one.
    bool KeysReady() const;
    // The window a key that waited goes to now.
    QWindow* KeysWindowNow(QObject* receiver, QWindow* returnTo, unsigned long xWindow) const;
    bool MustHoldKey(const XInputEvent& key) const;
    // A closed dialog gave the keyboard to a window that has not had it yet.
    bool FocusComing() const;
    uint64_t OrderOf(const QEvent* event);
    void Log(uint64_t order, const XInputEvent& input);
    bool WaitsBefore(uint64_t order) const;
    void Hold(Held held);
    void Passed();
    void Wake();
    // Input waits until the active window changes, or a moment has passed.
    void Park();
    void OnTopOfLoop();
    void Idle();
    void HandOn();
    void WatchHiding(QWindow* window);
    void NoteClosing(QWindow* window);
    // The window the designer is returned to from the dialog or menu of that native window, as
    // noted when it closed; false when no such window closed lately.
    bool ReturnTo(unsigned long id, QWindow** returnTo) const;
    // Hands input on to where it goes now; a click, move or wheel turn made at globalPosition.
    void Deliver(QEvent* event, QObject* receiver, QWindow* returnTo, QPointF globalPosition);

    int m_frontLevel = 0;            // the nested loop the gate's filter was put first for
    std::vector<int> m_closingLoops; // the levels of loops of dialogs and menus that have closed
    int m_xinputOpcode = -1;
    uint64_t m_lastOrder = 0;
    std::deque<Logged> m_log;
    std::deque<Held> m_held;
    // The native windows of the dialogs and menus that closed lately, the last last, with the
    // windows they stood over.
    std::deque<std::pair<unsigned long, QPointer<QWindow>>> m_closed;
    bool m_busy = false;       // input was handed to the program and what it set off may not be done
    int m_quietTops = 0;       // times the loop came round since then with nothing read
    int m_topsLevel = -1;      // the loop level they were counted at
    bool m_wakePosted = false;
    std::optional<uint32_t> m_inFlight; // a key sent again, on its way through the server
    bool m_parked = false;              // keys wait for a modal dialog to become active
    QElapsedTimer m_waitingForKeys; // since keys wait for a modal dialog to become active
    QElapsedTimer m_focusAsked;     // since a closed dialog gave the keyboard to another window
    bool m_delivering = false; // input handed on by the gate itself
    QTimer m_noLoopCheck;      // where no event loop runs (start-up, tests)
};
