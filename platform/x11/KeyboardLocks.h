// The lock keys' states as the display server keeps them, for the status bar's CAP, NUM and
// SCRL panes.
#pragma once

struct KeyboardLocks
{
    bool caps = false;
    bool num = false;
    bool scroll = false;

    bool operator==(const KeyboardLocks&) const = default;
};

// On the X server (the xcb platform): its Caps Lock, Num Lock and Scroll Lock indicators. On any
// other platform (offscreen), or when the server cannot tell: all off.
KeyboardLocks QueryKeyboardLocks();
