// What a tool receives from the view it works in: mouse flags, key messages and the view itself.
#pragma once

#include "platform/WinTypes.h"

// Flags of a mouse message: the buttons and modifier keys held.
inline constexpr UINT MK_LBUTTON = 0x0001;
inline constexpr UINT MK_RBUTTON = 0x0002;
inline constexpr UINT MK_SHIFT = 0x0004;
inline constexpr UINT MK_CONTROL = 0x0008;

// Key messages and the virtual keys the tools handle.
inline constexpr UINT WM_KEYDOWN = 0x0100;
inline constexpr UINT WM_KEYUP = 0x0101;
inline constexpr UINT VK_CANCEL = 0x03; // Ctrl+Break
inline constexpr UINT VK_RETURN = 0x0D;
inline constexpr UINT VK_SHIFT = 0x10;
inline constexpr UINT VK_CONTROL = 0x11;
inline constexpr UINT VK_ESCAPE = 0x1B;
inline constexpr UINT VK_LEFT = 0x25;
inline constexpr UINT VK_UP = 0x26;
inline constexpr UINT VK_RIGHT = 0x27;
inline constexpr UINT VK_DOWN = 0x28;
inline constexpr UINT VK_DELETE = 0x2E;

// One key message as the view hands it on.
struct ToolKeyMessage
{
    UINT message = WM_KEYDOWN;
    UINT key = 0;       // virtual key
    UINT modifiers = 0; // MK_SHIFT, MK_CONTROL
    bool autoRepeat = false; // a key-down the keyboard repeats while the key is held
};

// Cursors a tool asks its view to show over the canvas (the view maps them to its own shapes).
enum ToolCursor : int
{
    kToolCursorDefault = 0, // the view's own cursor
    kToolCursorSizeAll,     // move in any direction
    kToolCursorSizeNWSE,    // top-left or bottom-right corner
    kToolCursorSizeNESW,    // top-right or bottom-left corner
    kToolCursorSizeNS,      // top or bottom edge
    kToolCursorSizeWE,      // left or right edge
};

// The view a tool works in, as far as tools need it: the mouse capture of its window, the size
// of the pattern it shows, and the mouse cursor over it. The pattern view implements it.
class IToolView
{
public:
    virtual ~IToolView() = default;
    // Takes the mouse capture for the view's window (a press of a tool).
    virtual void SetMouseCapture() = 0;
    // Gives the capture back (the release of a tool).
    virtual void ReleaseMouseCapture() = 0;
    virtual bool HasMouseCapture() const = 0;
    // The pattern's size in cells as the view shows it.
    virtual int PatternWidth() const = 0;
    virtual int PatternHeight() const = 0;
    // The cell under the mouse cursor ((client point + scroll position) / cell size), for
    // painting from the keyboard; (-1, -1) when the view cannot tell.
    virtual POINT CursorCell() const { return POINT{-1, -1}; }
    // Moves the mouse cursor one cell in the direction of an arrow key (VK_LEFT .. VK_DOWN).
    virtual void MoveCursorByArrowKey(const ToolKeyMessage&) {}
    // Shows a ToolCursor over the canvas until the tool asks for another one.
    virtual void SetToolCursor(int) {}
};
