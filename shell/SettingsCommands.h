// The main window's commands that set one drawing setting each, as the options panes, the
// drawing-settings toolbar and the template-shape popup offer them: the grid, the line width,
// line ends and the polygon switch, the fill modes and the template shapes, the flood-fill
// modes and the area pattern, the rubber tool's shape and ratio, rows or columns and their
// count, the single-view switch, linear or array copies, the colours the copy tools take, the
// mirror kind and the border kind. Each changes the global settings and copies them into the document's current tool
// when that tool is of the kind concerned; the update rules give the enabled and checked states.
#pragma once

#include "document/ToolOptionCommands.h"
#include "platform/WinTypes.h"

#include <vector>

class CSockDoc;
struct ToolSettings;

namespace settingscmd {

inline constexpr UINT kToggleGrid = 32860;
inline constexpr UINT kWidthOne = 32935;
inline constexpr UINT kRoundEnds = 32936;
inline constexpr UINT kSquareEnds = 32937;
inline constexpr UINT kPolygon = 32938;
inline constexpr UINT kNoFill = 32921;
inline constexpr UINT kForegroundFill = 32922;
inline constexpr UINT kBackgroundFill = 32923;
inline constexpr UINT kAreaPatternFill = 32924;
inline constexpr UINT kTemplateFill = 32925;
inline constexpr UINT kCreateAreaPattern = 32975;
inline constexpr UINT kFloodRegion = 32928;
inline constexpr UINT kFloodKeepColour = 32929;
inline constexpr UINT kMesh = 33223; // .. 33225: mesh, vertical stripes, mosaic
inline constexpr UINT kMosaic = 33225;
inline constexpr UINT kRatioCombo = 33226; // value.index = the chosen ratio
inline constexpr UINT kRows = 33235;
inline constexpr UINT kColumns = 33236;
inline constexpr UINT kCountEdit = 33237; // value.text = the typed count
inline constexpr UINT kSingleView = 33300;
inline constexpr UINT kLinear = 33238;
inline constexpr UINT kArray = 33239;
inline constexpr UINT kCopyAllColours = 33240; // .. 33242: the select-copy tool's colours
inline constexpr UINT kCopyOtherColours = 33242;
inline constexpr UINT kMultiAllColours = 33302; // .. 33304: the multiple-copy tool's colours
inline constexpr UINT kMultiOtherColours = 33304;
inline constexpr UINT kMirrorHalf = 33243;
inline constexpr UINT kMirrored = 33244;
inline constexpr UINT kBorderAll = 33273; // .. 33277: all sides, top, bottom, left, right
inline constexpr UINT kBorderRight = 33277;

// The largest count of rows or columns the count box takes.
inline constexpr int kMaxInsertCount = 100;
// The message a count above it shows once.
inline constexpr UINT IDS_INSERT_COUNT_LIMIT = 140;

} // namespace settingscmd

// What the update rules look at besides the settings.
struct SettingsCommandContext
{
    CSockDoc* doc = nullptr;  // the active document (its current tool takes the settings)
    int toolBoxToolId = 0;    // the tool chosen in the tool box
    bool hasActiveView = false;
    bool viewHoldsAreaPattern = false; // the active view keeps an area pattern to fill with
};

enum class SettingsCommandResult
{
    NotHandled, // not one of these commands, or refused without a message
    Done,
    CountTooLarge, // the count box's text is out of range: show message 140 (once)
    CountRefused,  // out of range again: nothing to show
    CustomRatio,   // the ratio combo's last entry: the rubber-stripe dialog asks for the counts
};

// The commands and their warn-once state of the count box.
class CSettingsCommands
{
public:
    static const std::vector<UINT>& Ids();
    static bool Handles(UINT id);

    SettingsCommandResult Run(UINT id, const SettingsCommandContext& context, const ToolOptionValue& value = {});
    static CommandState State(UINT id, const SettingsCommandContext& context);

    // The template shapes take a click while a view is active with the flood fill or a shape tool
    // chosen.
    static bool TemplateShapesEnabled(const SettingsCommandContext& context);

    bool WarnsOnce() const { return m_bWarnOnce; }

    // The rubber-stripe dialog stored its counts: the custom ratio is the rubber tool's.
    static void ApplyCustomRatio(const SettingsCommandContext& context);

private:
    bool m_bWarnOnce = true;
};

// A shape button of the template popup was clicked: the template becomes size and shape, and
// the shapes fill with the template (fill mode 4, fill and outline on).
void ChooseTemplateShape(ToolSettings& settings, int size, int shape);
// The shape is the current template.
bool IsCurrentTemplateShape(const ToolSettings& settings, int size, int shape);
