#include "platform/x11/XcbKeyEvents.h"

#include <QGuiApplication>

#include <cstddef>
#include <cstdlib>
#include <cstring>

#include <xcb/xcb.h>
#include <xcb/xproto.h>

namespace {

// The type bits of an event; the top bit says the event was sent by another client.
constexpr uint8_t kTypeMask = 0x7f;
constexpr uint8_t kSentByClient = 0x80;
// The byte of a key event that the protocol leaves unused: set on the keys this program sends
// itself again.
constexpr uint8_t kResentMark = 0xa5;
constexpr size_t kEventBytes = 32;

// The XInput 2 device events: their type and the fields read here.
constexpr uint16_t kXiButtonPress = 4;
constexpr uint16_t kXiButtonRelease = 5;
constexpr uint16_t kXiMotion = 6;
struct XiDeviceEvent
{
    uint8_t responseType;
    uint8_t extension;
    uint16_t sequence;
    uint32_t length;
    uint16_t eventType;
    uint16_t deviceId;
    uint32_t time;
    uint32_t detail;
    uint32_t root;
    uint32_t event;
    uint32_t child;
    uint32_t fullSequence; // put in by xcb at byte 32, ahead of the rest of the event
    int32_t rootX;         // fixed point, 16 bits of fraction
    int32_t rootY;
    int32_t eventX;
    int32_t eventY;
    uint16_t buttonsLength;
    uint16_t valuatorsLength;
    uint16_t sourceId;
};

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

XInputEvent ReadXInputEvent(const QByteArray& eventType, const void* message, int xinputOpcode)
{
    XInputEvent read;
    if (!message || eventType != "xcb_generic_event_t")
        return read;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    const uint8_t type = event->response_type & kTypeMask;
    switch (type) {
    case XCB_KEY_PRESS:
    case XCB_KEY_RELEASE: {
        const auto* key = static_cast<const xcb_key_press_event_t*>(message);
        read.kind = type == XCB_KEY_PRESS ? XInputKind::KeyPress : XInputKind::KeyRelease;
        read.window = key->event;
        read.time = key->time;
        read.detail = key->detail;
        read.resent = (event->response_type & kSentByClient) && key->pad0 == kResentMark;
        read.mark = read.resent ? key->child : 0;
        return read;
    }
    case XCB_BUTTON_PRESS:
    case XCB_BUTTON_RELEASE:
    case XCB_MOTION_NOTIFY: {
        // Buttons and moves have the key's layout.
        const auto* button = static_cast<const xcb_button_press_event_t*>(message);
        read.kind = type == XCB_BUTTON_PRESS     ? XInputKind::ButtonPress
                    : type == XCB_BUTTON_RELEASE ? XInputKind::ButtonRelease
                                                 : XInputKind::Motion;
        read.window = button->event;
        read.time = button->time;
        read.detail = button->detail;
        read.hasPlace = true;
        read.rootX = button->root_x;
        read.rootY = button->root_y;
        return read;
    }
    case XCB_GE_GENERIC: {
        const auto* generic = static_cast<const xcb_ge_generic_event_t*>(message);
        if (xinputOpcode < 0 || generic->extension != xinputOpcode)
            return read;
        const auto* device = static_cast<const XiDeviceEvent*>(message);
        switch (device->eventType) {
        case kXiButtonPress: read.kind = XInputKind::ButtonPress; break;
        case kXiButtonRelease: read.kind = XInputKind::ButtonRelease; break;
        case kXiMotion: read.kind = XInputKind::Motion; break;
        default: return read;
        }
        read.window = device->event;
        read.time = device->time;
        read.detail = device->detail;
        // The place lies past the first 32 bytes: read only where the event's length holds it
        // (xcb keeps 32 bytes, its sequence field and length words of 4 bytes).
        const size_t size = sizeof(xcb_ge_generic_event_t) + size_t(generic->length) * 4;
        if (size >= offsetof(XiDeviceEvent, rootY) + sizeof(int32_t)) {
            read.hasPlace = true;
            read.rootX = device->rootX >> 16;
            read.rootY = device->rootY >> 16;
        }
        // A physical device's own event is its own source; the master pointer's copy, which the
        // program's mouse input is made of, names the device as its source.
        if (size >= offsetof(XiDeviceEvent, sourceId) + sizeof(uint16_t))
            read.fromSlave = device->sourceId == device->deviceId;
        return read;
    }
    default:
        return read;
    }
}

int XInputOpcode()
{
    xcb_connection_t* connection = Connection();
    if (!connection)
        return -1;
    static const char kName[] = "XInputExtension";
    const xcb_query_extension_cookie_t cookie = xcb_query_extension(connection, sizeof kName - 1, kName);
    xcb_query_extension_reply_t* reply = xcb_query_extension_reply(connection, cookie, nullptr);
    const int opcode = reply && reply->present ? reply->major_opcode : -1;
    std::free(reply);
    return opcode;
}

QByteArray CopyXKeyEvent(const void* message)
{
    return QByteArray(static_cast<const char*>(message), kEventBytes);
}

bool ResendXKeyEvent(QByteArray event, unsigned long window, uint32_t mark)
{
    xcb_connection_t* connection = Connection();
    if (!connection || event.size() != int(kEventBytes))
        return false;
    auto* key = reinterpret_cast<xcb_key_press_event_t*>(event.data());
    key->response_type &= kTypeMask;
    key->event = xcb_window_t(window);
    key->child = mark;
    key->pad0 = kResentMark;
    xcb_send_event(connection, false, xcb_window_t(window), XCB_EVENT_MASK_NO_EVENT, event.constData());
    xcb_flush(connection);
    return true;
}

bool GiveXInputFocus(unsigned long window)
{
    xcb_connection_t* connection = Connection();
    if (!connection || !window)
        return false;
    // The current server time is never earlier than the last change of the focus, so the server
    // does not ignore the request.
    xcb_set_input_focus(connection, XCB_INPUT_FOCUS_PARENT, xcb_window_t(window), XCB_CURRENT_TIME);
    return true;
}

void RoundTripToXServer()
{
    xcb_connection_t* connection = Connection();
    if (!connection)
        return;
    xcb_flush(connection);
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
}
