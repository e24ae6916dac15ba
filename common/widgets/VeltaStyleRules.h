// The rules and colours of the program's visual style that do not need a widget: which image
// state a push button shows, how wide a group box's caption band is, where a toolbar separator's
// lines lie, which tabs get an edge line and how a toolbar button is filled.
#pragma once

#include "platform/WinTypes.h"

// Colours of the style.
constexpr COLORREF kVeltaBarBackground = RGB(204, 204, 204);
constexpr COLORREF kVeltaDialogBackground = RGB(188, 188, 188); // also the push-button face
constexpr COLORREF kVeltaHighlightedButton = RGB(133, 133, 133);
constexpr COLORREF kVeltaPaneBackground = RGB(231, 231, 231);
constexpr COLORREF kVeltaFrame = RGB(116, 116, 116); // status bar and colour-bar caption frame
constexpr COLORREF kVeltaSeparatorDark = RGB(135, 135, 135);
constexpr COLORREF kVeltaSeparatorLight = RGB(232, 232, 232);
constexpr COLORREF kVeltaGroupBody = RGB(210, 210, 210);
constexpr COLORREF kVeltaGroupFrame = RGB(160, 160, 160);
constexpr COLORREF kVeltaButtonText = RGB(255, 255, 255);       // push button, first kind
constexpr COLORREF kVeltaButtonText2 = RGB(48, 48, 48);         // push button, second kind
constexpr COLORREF kVeltaButtonTextDisabled = RGB(188, 188, 188);
// Fills of toolbar buttons outside the panes.
constexpr COLORREF kVeltaPressedButton = RGB(112, 112, 112);
constexpr COLORREF kVeltaCheckedButton = RGB(160, 160, 160);
constexpr COLORREF kVeltaCheckedHighlightedButton = RGB(145, 145, 145);
constexpr COLORREF kVeltaButtonBorder = RGB(96, 96, 96);
// Frame colours of tabs.
constexpr COLORREF kVeltaTabDark = RGB(128, 128, 128);
constexpr COLORREF kVeltaTabBlack = RGB(0, 0, 0);

// PNG resources of the style.
enum VeltaImage : UINT
{
    IDB_VELTA_PANE_CAPTION = 347,       // 221 x 30: caption of a pane with a title
    IDB_VELTA_PANE_LINE = 349,          // 220 x 2: caption of a pane without a title
    IDB_VELTA_TOOLBOX_SELECTED = 352,   // 41 x 41: selected tool-box button
    IDB_VELTA_PANE_BUTTON_CHECKED = 353, // 35 x 35: checked button in a pane
    IDB_VELTA_COLOURBAR_CAPTION = 356,  // 1148 x 20: only its height is used
    IDB_VELTA_BUTTON_LEFT = 369,        // 13 x 72: three states of 13 x 24
    IDB_VELTA_GROUP_LEFT = 370,         // 19 x 24
    IDB_VELTA_GROUP_MIDDLE = 371,       // 19 x 24
    IDB_VELTA_GROUP_RIGHT = 372,        // 19 x 24
    IDB_VELTA_HEADER_PRESSED = 373,     // 20 x 26, loaded only
    IDB_VELTA_HEADER = 374,             // 20 x 26
    IDB_VELTA_HEADER_HOT = 375,         // 20 x 26, loaded only
    IDB_VELTA_BUTTON2 = 378,            // 143 x 90: three states of 143 x 30
    IDB_VELTA_BUTTON_MIDDLE = 379,      // 13 x 72
    IDB_VELTA_BUTTON_RIGHT = 380,       // 13 x 72
    IDB_VELTA_TAB_ROW = 389,            // 178 x 26
    IDB_VELTA_TAB_ACTIVE = 390,         // 48 x 26
};

constexpr int kVeltaButtonEndWidth = 13;
constexpr int kVeltaButtonStateHeight = 24;
constexpr int kVeltaButton2StateHeight = 30;
constexpr int kVeltaGroupBandHeight = 24;
constexpr int kVeltaGroupEndWidth = 19;
constexpr int kVeltaGroupTextIndent = 5;
constexpr int kVeltaPaneCaptionHeight = 30;
constexpr int kVeltaColourBarCaptionHeight = 20;
constexpr int kVeltaHeaderImageWidth = 20;

// The image state of a push button: 2 when it is pushed with the mouse over it or checked, 1
// when the mouse is over it or it has the focus, else 0; a disabled button shows state 0.
int PushButtonImageState(bool enabled, bool pushed, bool mouseOver, bool checked, bool focused);

// The width of a group box's caption band for a caption textWidth pixels wide: text + 15 from
// 66 pixels on, else 81.
int GroupCaptionBandWidth(int textWidth);

// The two lines of a toolbar separator in rc: dark first, then light, each a 1-pixel rectangle.
// In a horizontal bar they are vertical, at the middle, from a fifth of the height less one down
// to as far from the bottom; in a vertical bar they are horizontal at the middle, from the menu
// image width + 12 to the right edge. Empty rectangles when rc leaves no room.
struct SeparatorLines
{
    RECT dark{};
    RECT light{};
};
SeparatorLines ToolbarSeparatorLines(const RECT& rc, bool horizontalBar, int menuImageWidth);

// Whether a tab gets the dark line along its right edge: every tab but the one just left of the
// active tab and the last one.
bool TabHasEdgeLine(bool nextIsActive, bool isLast);

// How a toolbar button's interior is filled.
enum class ToolButtonFill
{
    None,
    Pressed,            // kVeltaPressedButton
    Highlighted,        // kVeltaHighlightedButton
    Checked,            // kVeltaCheckedButton
    CheckedHighlighted, // kVeltaCheckedHighlightedButton
    PaneImage,          // image 353 stretched over the button
};
struct ToolButtonPaint
{
    ToolButtonFill fill = ToolButtonFill::None;
    bool shrink = false; // the fill leaves a 1-pixel margin
    bool border = false; // a frame around the fill
};
// A button that is neither pressed, highlighted nor checked gets nothing. Checked wins over
// pressed; a checked button in a docking pane shows image 353; an unchecked one there gets no
// fill; buttons in panes have no border.
ToolButtonPaint ChooseToolButtonPaint(bool pressed, bool highlighted, bool checked, bool inPane);
