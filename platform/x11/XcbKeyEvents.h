// Input events as the X server hands them to the program (Qt's native events of the xcb platform),
// read before the platform handles them: the keys addressed to another window or kept back and
// sent to the program again later, through the server, so that the platform reads them then; the
// pointer's presses and moves only read, for the order of all input. And a round trip to the
// server that handles no event.
#pragma once

#include <QByteArray>

#include <cstdint>

enum class XInputKind
{
    None,
    KeyPress,
    KeyRelease,
    ButtonPress,
    ButtonRelease,
    Motion,
};

struct XInputEvent
{
    XInputKind kind = XInputKind::None;
    unsigned long window = 0; // the window it is addressed to
    uint32_t time = 0;        // the server's time of the event
    uint32_t detail = 0;      // the key code or the button
    bool hasPlace = false;    // a button or motion event: where on the screen it was made
    int rootX = 0;
    int rootY = 0;
    bool fromSlave = false;   // an XInput 2 event of a physical device, which its master pointer repeats
    bool resent = false;      // a key this program sent itself again (ResendXKeyEvent)
    uint32_t mark = 0;        // the mark it was sent again with
};

// The window a key press or release is addressed to; 0 for any other event, or when the event
// is no X event (eventType is the native event filter's type, "xcb_generic_event_t" on X).
unsigned long XKeyEventWindow(const QByteArray& eventType, const void* message);
// Addresses that key event to window instead.
void ReaddressXKeyEvent(void* message, unsigned long window);

// What an input event is: a core key event, a core or XInput 2 button or motion event (xinputOpcode
// is the extension's major opcode, -1 when the server has none).
XInputEvent ReadXInputEvent(const QByteArray& eventType, const void* message, int xinputOpcode);
// The XInput extension's major opcode on the program's display connection; -1 without one (or
// off X).
int XInputOpcode();
// The bytes of a key event, to be sent again.
QByteArray CopyXKeyEvent(const void* message);
// Sends the key event to the program's own window through the server, addressed to that window and
// carrying mark; false off X.
bool ResendXKeyEvent(QByteArray event, unsigned long window, uint32_t mark);
// Gives the keyboard of the X server to the program's window at once, ahead of any request the
// program makes after it; false off X.
bool GiveXInputFocus(unsigned long window);
// Sends what the program has asked of the X server and waits until the server has handled it,
// without reading any event; nothing off X.
void RoundTripToXServer();
