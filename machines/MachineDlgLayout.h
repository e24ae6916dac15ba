// The arithmetic of the machine selection dialog: where its header, contact panel, box caption
// and selection box lie, where its buttons go, which machine it opens with checked and which
// points drag it. Kept apart from the widgets so that it is checked without a window.
#pragma once

#include "platform/WinTypes.h"

#include <optional>
#include <vector>

// Radio buttons the dialog offers: machines after the fifth are not offered.
constexpr int kMachineDlgRadioCount = 5;
// Smallest font size, in pixels, the painted texts shrink to.
constexpr int kMachineDlgMinFontSize = 6;

struct MachineDlgLayout
{
    RECT header{};    // the painted header with icon and title
    RECT contact{};   // the contact panel
    RECT caption{};   // the strip of the selection box's caption
    RECT box{};       // the selection box holding the radio buttons
    int upperLineY = 0; // the etched line around the caption: dark line
    int lowerLineY = 0; //                                     white line
};

// The layout of a client area of width x height whose buttons are buttonHeight high.
MachineDlgLayout ComputeMachineDlgLayout(int width, int height, int buttonHeight);

// Where OK and Exit go (top-left corners) for buttons of that size: OK's right edge 6 pixels
// left of the box's right edge, its top 5 pixels below the box; Exit 15 pixels left of OK.
struct MachineDlgButtons
{
    POINT ok{};
    POINT exit{};
};
MachineDlgButtons PlaceMachineDlgButtons(const RECT& box, SIZE button);

// Top-left corners of the first min(count, 5) radio buttons of that size: a grid of three equal
// columns inside the box between 15-pixel margins left and right and above buttonTop; up to
// three machines in one row across the middle, four or five in two rows at one and two thirds
// of the height; each button centred on its column and vertically on its row.
std::vector<POINT> PlaceMachineDlgRadios(const RECT& box, int buttonTop, int count, SIZE radio);

// The machine checked when the dialog opens: with preselect the stored index (0 when it is
// negative or not below the number of machines), else -1.
int PreselectMachine(BOOL preselect, int storedIndex, int machineCount);

// The radio button (0..4) of a machine index; -1 for an index that has none.
int RadioForMachine(int machineIndex, int machineCount);

// TRUE when a press at that client point moves the dialog: every point outside the box.
BOOL IsMachineDlgDragPoint(const MachineDlgLayout& layout, POINT point);

// A move of the dialog by the pointer. It starts with a left press on a drag point and follows
// the pointer while that button is held; it ends with the left button's release, wherever and
// whenever it comes. A release the dialog never hears of (taken by another window, or made
// while the dialog was busy and lost) ends it at the first pointer move that shows the button
// no longer held, so that the dialog never follows a pointer with no button down.
class MachineDlgMove
{
public:
    // A press of a button (left: the left one) at a global point, on a drag point or not, while
    // the window's top-left corner stands at windowPos. TRUE when it starts a move.
    BOOL Press(bool left, bool dragPoint, POINT global, POINT windowPos);
    // A pointer move to a global point, the left button held or not as the move reports it. The
    // window's new top-left corner while a move lasts; nothing when there is none (a move that
    // shows the button up ends here).
    std::optional<POINT> Move(POINT global, bool leftHeld);
    // A release of a button; the left one ends the move. TRUE when it ended one.
    BOOL Release(bool left);
    // Ends a move without a release (the dialog is hidden or loses the pointer to another window).
    void Cancel() { m_active = false; }
    bool Active() const { return m_active; }

private:
    bool m_active = false;
    POINT m_offset{}; // from the window's top-left corner to the pressed point
};
