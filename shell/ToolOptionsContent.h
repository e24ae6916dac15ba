// The tool-options pane without a window: which options toolbar each drawing tool has, the
// buttons and controls of each toolbar in order, the entries of its combo boxes with the entry
// that matches the current settings, the tool's option bit, and the placement of the buttons in
// rows as wide as the pane.
#pragma once

#include "platform/WinTypes.h"

#include <QRect>
#include <QString>

#include <vector>

class CMoveTool;
struct ToolSettingsEx;

// The id of the pane.
constexpr UINT ID_TOOL_OPTIONS_PANE = 32806;

// The options toolbar of a tool kind: its resource id (0: the pane is empty) and its pictures
// (cold, disabled, hot).
struct ToolOptionsBar
{
    UINT toolbarId = 0;
    UINT cold = 0;
    UINT disabled = 0;
    UINT hot = 0;
    bool operator==(const ToolOptionsBar&) const = default;
};

// The toolbar of a tool id; the empty bar for a tool without options.
ToolOptionsBar ToolOptionsBarOf(int toolId);

// Every options toolbar resource id, in the order of the tool ids.
const std::vector<UINT>& OptionsToolbarIds();
// The buttons of an options toolbar in order; 0 is a separator. Empty for another id.
const std::vector<UINT>& OptionsToolbarButtons(UINT toolbarId);
// A button the text and line toolbars carry that names no command: the pane leaves it out.
constexpr UINT kUnnamedOptionButton = 33246;

// What stands at a button's place on a toolbar.
enum class OptionControl
{
    Button,
    Separator,
    LineAngleCombo, // 2005 on the line toolbar
    DashCombo,      // 2006
    FontNameCombo,  // 2013 on the text toolbar
    FontSizeCombo,  // 2014
    TextEdit,       // 2020
    RatioCombo,     // 33226 on the rubber toolbar
    CountEdit,      // 33237 on the rows-or-columns toolbar
    RotationCombo,  // 2029 on the rotate toolbar
    AngleText,      // 2041: a button that shows a text
};
OptionControl OptionControlOf(UINT toolbarId, UINT id);
// The width of a combo box or edit box in pixels; 0 for buttons and separators.
int OptionControlWidth(OptionControl control);

// The pane is made again: the toolbar differs from the pane's, or a rebuild is forced.
inline bool OptionsPaneNeedsRebuild(UINT paneToolbarId, UINT toolbarId, bool force)
{
    return force || paneToolbarId != toolbarId;
}

// The bit of a tool id that the option commands' update rules test: 2 → 2, 4 → 4, 5 → 512,
// 6 → 1, 7..10 → 8, 11 → 16, 12 → 1024, 13 → 32, 17 → 64, 18 → 128, 19 → 256; 0 for another.
DWORD GetToolOptionFlags(int toolId);

// --- combo boxes

struct OptionComboEntry
{
    QString text;
    int data = 0;
    bool operator==(const OptionComboEntry&) const = default;
};

// The line angles as " %d", ascending, each with its angle as data.
std::vector<OptionComboEntry> LineAngleEntries(const ToolSettingsEx& settings);
// The entry of the settings' line angle; -1 when the angle is not one of them.
int LineAngleEntryIndex(const ToolSettingsEx& settings);

// The first line of string 2006 ("无间隔", data 0), then " %d X %d" per dash pair, data its
// 1-based position.
std::vector<OptionComboEntry> DashEntries(const ToolSettingsEx& settings);
// 0 for solid lines; for a dash the entry of the pair that gives its lengths, -1 when none does.
int DashEntryIndex(const ToolSettingsEx& settings);

// The ratios of the rubber tool: lines 3 up to the one before the last of string 137 ("1:1" ..
// "4:1"), data the ratio index.
std::vector<OptionComboEntry> RatioEntries();
// The entry of the settings' ratio; -1 for the custom ratio.
int RatioEntryIndex(const ToolSettingsEx& settings);

// One entry per rotation angle a, ascending, data a: with f = a mod 360, "不旋转" (line 4 of
// string 792) when f = 0, "旋转 180" (line 3) when f = 180, "向左旋转 360-f" (line 2) when
// f > 180, else "向右旋转 f" (line 1); then line 1 alone with data -1.
std::vector<OptionComboEntry> RotationEntries(const ToolSettingsEx& settings);
// The entry of the tool's angle (the last entry for an angle not in the set); 0 without a tool.
int RotationEntryIndex(const CMoveTool* tool);

// The text of the angle button of the rotation options.
QString AngleButtonText();

// --- placement in rows

struct OptionFlowItem
{
    int width = 0;
    bool separator = false;
    bool wrap = false; // the next row starts 5 pixels lower
};
struct OptionFlowPlace
{
    QRect rect;
    bool shown = true;
};
// Places the items from the left edge (+1 pixel) in rows of rowHeight within width: an item
// that would cross the right edge starts a new row (unless it starts one already); a separator
// is hidden at the start of a row and after another shown separator. height receives the height
// of all rows.
std::vector<OptionFlowPlace> PlaceOptionItems(const std::vector<OptionFlowItem>& items, int width, int rowHeight,
                                              int* height = nullptr);
