#include "platform/x11/KeyboardLocks.h"

#include <QGuiApplication>

// Xlib last: its macros (None, Bool, Status ...) would clash with the Qt headers.
#include <X11/XKBlib.h>

namespace {

// The state of the server's indicator of that name; off when the server has no such indicator.
bool NamedIndicator(Display* display, const char* name)
{
    const Atom atom = XInternAtom(display, name, True);
    if (atom == 0)
        return false;
    int index = 0;
    Bool on = False;
    Bool real = False;
    if (!XkbGetNamedIndicator(display, atom, &index, &on, nullptr, &real))
        return false;
    return on != False;
}

} // namespace

KeyboardLocks QueryKeyboardLocks()
{
    KeyboardLocks locks;
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    auto* x11 = app ? app->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    Display* display = x11 ? x11->display() : nullptr;
    if (!display)
        return locks;
    locks.caps = NamedIndicator(display, "Caps Lock");
    locks.num = NamedIndicator(display, "Num Lock");
    locks.scroll = NamedIndicator(display, "Scroll Lock");
    return locks;
}
