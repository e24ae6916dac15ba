// The commands that choose a block tool with a preset (the view's context menu offers them):
// multiple copy, select and copy, the two mirror modes, roll, the three rotations and the two
// flips. Each selects its tool on the tool box, shows the tool's options pane, makes the tool
// current and, when the tool box took the choice, presets the mirror mode, the flip or the
// rotate tool's angle.
#pragma once

#include "platform/WinTypes.h"

#include <vector>

class CSockDoc;

namespace toolcmd {

inline constexpr UINT kRotateRight = 2030;
inline constexpr UINT kRotateLeft = 2031;
inline constexpr UINT kRotate180 = 2048;
inline constexpr UINT kRoll = 2054;
inline constexpr UINT kMultipleCopy = 2055;
inline constexpr UINT kSelectCopy = 2056;
inline constexpr UINT kFlipHorizontal = 2057;
inline constexpr UINT kFlipVertical = 2058;
inline constexpr UINT kMirrorSame = 2059;
inline constexpr UINT kMirrorReflect = 2060;

} // namespace toolcmd

enum class ToolPreset
{
    None,
    MirrorMode, // the settings' mirror mode, when the current tool is the mirror tool
    Flip,       // the settings' flip, when the current tool is the flip tool
    Angle,      // the current rotate tool's angle
};

// One tool command: its tool type, the options pane the tool shows (its toolbar and pictures;
// toolbar 0 is the empty pane) and its preset.
struct ToolCommandRow
{
    UINT id;
    int toolType;
    UINT toolbarId;
    UINT cold;
    UINT disabled;
    UINT hot;
    ToolPreset preset;
    int value; // the mirror mode, the flip bits or the angle in degrees
};

// The ten commands in their menu's order.
const std::vector<ToolCommandRow>& ToolCommandTable();
// The row of a command id; NULL for another id.
const ToolCommandRow* FindToolCommand(UINT id);

// What a tool command asks of the main window.
class IToolCommandHost
{
public:
    virtual ~IToolCommandHost() = default;
    // Selects the tool's button on the first page of the tool box; false when the tool box
    // refused it (or there is none).
    virtual bool SelectToolBoxButton(int toolType) = 0;
    // The toolbar id the tool-options pane shows now.
    virtual UINT OptionsPaneToolbar() const = 0;
    // A new tool-options pane in place of the shown one.
    virtual void CreatePropertiesBar(UINT toolbarId, UINT cold, UINT disabled, UINT hot) = 0;
    // The tool becomes the current one (a moved selection block is dropped first).
    virtual void SelectTool(int toolType) = 0;
    // The active document, NULL when none.
    virtual CSockDoc* Document() const = 0;
};

// Runs a tool command: the tool box, the options pane, the tool, then the preset when the tool
// box took the choice. False for an id that is no tool command.
bool RunToolCommand(UINT id, IToolCommandHost& host);
// The row's preset on the document's current tool; false (nothing changed) when the current tool
// is not the row's tool or the row has no preset.
bool ApplyToolPreset(const ToolCommandRow& row, CSockDoc* doc);
