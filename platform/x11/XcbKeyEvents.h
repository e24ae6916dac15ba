// Key events as the X server hands them to the program (Qt's native events of the xcb platform),
// read and addressed to another window before the platform handles them; and the round trip to
// the X server that reads no event.
#pragma once

#include <QByteArray>

// The window a key press or release is addressed to; 0 for any other event, or when the event
// is no X event (eventType is the native event filter's type, "xcb_generic_event_t" on X).
unsigned long XKeyEventWindow(const QByteArray& eventType, const void* message);
// Addresses that key event to window instead.
void ReaddressXKeyEvent(void* message, unsigned long window);
// Sends what the program has asked of the X server and waits until the server has handled it,
// without reading any event (the designer's input stays queued); nothing off X.
void RoundTripToXServer();
