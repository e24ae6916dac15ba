#include "platform/x11/XcbKeyEvents.h"

#include <QGuiApplication>

#include <xcb/xcb.h>
#include <xcb/xproto.h>

#include <cstdlib>

namespace {

// The type bits of an event; the top bit says the event was sent by another client.
constexpr uint8_t kTypeMask = 0x7f;

// Qt's own connection to the X server; null off X.
xcb_connection_t* Connection()
{
    auto* app = qGuiApp;
    if (!app)
        return nullptr;
    auto* x11 = app->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

} // namespace

unsigned long XKeyEventWindow(const QByteArray& eventType, const void* message)
{
    if (!message || eventType != "xcb_generic_event_t")
        return 0;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    const uint8_t type = event->response_type & kTypeMask;
    if (type != XCB_KEY_PRESS && type != XCB_KEY_RELEASE)
        return 0;
    // Presses and releases have one layout.
    return static_cast<const xcb_key_press_event_t*>(message)->event;
}

void ReaddressXKeyEvent(void* message, unsigned long window)
{
    auto* event = static_cast<xcb_key_press_event_t*>(message);
    event->event = xcb_window_t(window);
    event->child = XCB_NONE;
}

void RoundTripToXServer()
{
    xcb_connection_t* connection = Connection();
    if (!connection)
        return;
    xcb_flush(connection);
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
}
