// The commands of the tool-option buttons, combo boxes and edit boxes: each changes the global
// drawing settings and, for most options, copies them into the document's current tool at once
// ("push") and lets the views repaint. Their update rules give the enabled and checked states.
// The main frame routes the command ids below to RunToolOptionCommand and asks
// ToolOptionCommandState before menus open and when idle.
#pragma once

#include "platform/WinTypes.h"

#include <QString>

#include <vector>

class CSockDoc;

namespace toolopt {

// Line kind.
inline constexpr UINT kLineFree = 2001;
inline constexpr UINT kLineHorizontal = 2002;
inline constexpr UINT kLineVertical = 2003;
inline constexpr UINT kLineFixedAngle = 2004;
inline constexpr UINT kLineAngleCombo = 2005; // value.data = the chosen angle
inline constexpr UINT kDashCombo = 2006;      // value.index = the chosen item (-1 none)
inline constexpr UINT kDashLengthEdit = 2007; // value.text = the typed length
// Pen widths 1..7.
inline constexpr UINT kLineWidthFirst = 32671;
inline constexpr UINT kLineWidthLast = 32677;
// Bitmap transparency.
inline constexpr UINT kBitmapTransparent = 33051;
// Shapes: outline and fill.
inline constexpr UINT kOutline = 2040;
inline constexpr UINT kNoFill = 2025;
inline constexpr UINT kForegroundFill = 2023;
inline constexpr UINT kBackgroundFill = 2024;
// The shown selection: flip and the direction it may move in.
inline constexpr UINT kNoFlip = 33247;
inline constexpr UINT kFlipUpDown = 2033;
inline constexpr UINT kFlipLeftRight = 2034;
inline constexpr UINT kMoveUpDown = 2036;
inline constexpr UINT kMoveLeftRight = 2037;
inline constexpr UINT kMoveAny = 2038;
// What the flood fill pours.
inline constexpr UINT kFillSourceColour = 2068;
inline constexpr UINT kFillSourceClipboard = 2069;
inline constexpr UINT kFillSourceTemplate = 2070;
// Text.
inline constexpr UINT kFontName = 2013;      // value.text = the chosen face name
inline constexpr UINT kFontSize = 2014;      // value.data = size in twips, value.index = position, value.dpiY
inline constexpr UINT kBold = 2015;
inline constexpr UINT kItalic = 2016;
inline constexpr UINT kUnderline = 2017;
inline constexpr UINT kStrikeOut = 2018;
inline constexpr UINT kVerticalText = 2019;
inline constexpr UINT kTextEdit = 2020;      // value.text = the edit's text
inline constexpr UINT kTextNoFlip = 2042;
inline constexpr UINT kTextFlipHorizontal = 2043;
inline constexpr UINT kTextFlipVertical = 2044;
inline constexpr UINT kTextRotateByMouse = 2046;
// Rotation.
inline constexpr UINT kRotateByMouse = 2047;
inline constexpr UINT kRotationCombo = 2029; // value.data = the chosen item's angle
inline constexpr UINT kAngleDisplay = 2041;  // no action; its state's text is the angle
inline constexpr UINT kPivotTopLeft = 2049;  // .. 2053: top right, bottom right, bottom left, centre
inline constexpr UINT kPivotCentre = 2053;
// The colour picker sets the foreground or the background.
inline constexpr UINT kPickForeground = 32669;
inline constexpr UINT kPickBackground = 32670;

// The longest dash the edit box takes, in cells (a pattern's longest side).
inline constexpr int kMaxDashLength = 65535;
// The font sizes the size combo takes, in twips (1 to 1,638 points).
inline constexpr int kMinFontTwips = 20;
inline constexpr int kMaxFontTwips = 32760;

} // namespace toolopt

// What a combo box or an edit box hands to its command.
struct ToolOptionValue
{
    int index = -1;  // the chosen item's position (-1 none)
    int data = 0;    // the chosen item's data, or the font size in twips
    QString text;    // an edit box's text or the chosen font name
    int dpiY = 0;    // the vertical dots per inch of the pattern view of kind 0 (font size)
};

// The state a command's button, menu item or control shows.
struct CommandState
{
    bool enabled = false;
    bool checkable = false;
    bool checked = false;
    int comboIndex = -1; // the rotation combo: the item to select
    QString text;        // the angle display: its button text
};

// Every command id of the tool options, in table order.
const std::vector<UINT>& ToolOptionCommandIds();
bool IsToolOptionCommand(UINT id);

// Runs a command on the active document (nothing without one). False when the id is not a
// tool-option command, there is no document, or the value is refused (then nothing changed).
bool RunToolOptionCommand(CSockDoc* doc, UINT id, const ToolOptionValue& value = {});

// The state of a command: disabled without a document or for an id that is not one of them.
CommandState ToolOptionCommandState(const CSockDoc* doc, UINT id);

// The first button of the drawing-options toolbar after a width command: "3px".
QString LineWidthButtonText(int width);

// An angle in degrees brought into 0 <= a < 360.
double NormalisedAngle(double angle);

// The angle display: "+%.1f" of the angle when its whole degrees lie in 0..180, else "-%.1f" of
// 360 minus the angle (345 reads "-15.0").
QString RotationAngleText(double angle);

// The rotation combo's item for an angle: the position of its whole degrees in the settings'
// rotation angles, else the combo's last item (the one after the angles).
int RotationComboIndex(double angle);

// The size the rebuilt font-size combo keeps: the previous size when the current one is -2, 0..19
// twips or above 32,760 twips, else the current one.
int KeptFontSizeTwips(int currentTwips, int previousTwips);
