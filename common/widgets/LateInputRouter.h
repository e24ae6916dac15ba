// Keys and clicks that come for a dialog or menu of the program that has just closed. The window
// system addresses them to the window that has the keyboard or the pointer when they are made; a
// busy program (or one that closes a dialog on a click and gets a key a moment later) reads them
// after the click or key that closed it, and the platform would drop them or hand them to the
// hidden window. Here they go to the window the designer is returned to (the dialog below, else the
// window the closed one stood over; a click to the window under the pointer), as they would have
// one by one: input that comes while the closed dialog's own event loop still runs waits until the
// program has returned from it, so that what its OK does is done before. A modal dialog that closes
// gives that window the keys at once, so that its shortcuts work without a click on it.
#pragma once

#include <QAbstractNativeEventFilter>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <deque>
#include <memory>
#include <utility>
#include <vector>

class QWindow;

class CLateInputRouter : public QObject, public QAbstractNativeEventFilter
{
public:
    // Watches the input of the whole application while it lives.
    CLateInputRouter();
    ~CLateInputRouter() override;

protected:
    bool eventFilter(QObject* object, QEvent* event) override;
    // Key events for a native window that is gone altogether (the platform drops them).
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    // An input event kept until the program has returned from a closed dialog's event loop.
    struct Held
    {
        std::unique_ptr<QEvent> event;
        QPointer<QObject> receiver; // the closed window it came for
        QPointer<QWindow> returnTo; // the window that one stood over
    };

    void NoteClosing(QWindow* window);
    // The window the designer is returned to from the dialog or menu of that native window, as
    // noted when it closed; false when no such window closed lately.
    bool ReturnTo(unsigned long id, QWindow** returnTo) const;
    // Hands input for the closed window receiver on to where it goes (to receiver itself when it
    // shows again).
    void Deliver(QEvent* event, QObject* receiver, QWindow* returnTo);
    void Hold(QEvent* event, QObject* receiver, QWindow* returnTo, int level);
    void HandOnHeld();

    // The native windows of the dialogs and menus that closed lately, the last last, with the
    // windows they stood over.
    std::deque<std::pair<unsigned long, QPointer<QWindow>>> m_closed;
    std::vector<Held> m_held;
    int m_holdLevel = 0;      // the event loop level the held input waits for
    bool m_delivering = false; // input handed on by this router itself
    QTimer m_waitForReturn;
};
