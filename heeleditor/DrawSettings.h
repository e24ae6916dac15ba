// The heel editor's drawing settings: the block of tool options that the view copies into every
// tool before it forwards a press, the two drawing colours, and the selection mode setter.
#pragma once

#include "platform/WinTypes.h"

#include <cstdint>

namespace kelvary {

// The tool options. Every tool works on its own copy; the view refreshes the copy before each
// button press. Fields without a stated default start at 0.
struct SettingsBlock
{
    // Row and column tools: columns inserted or removed at a press.
    std::int16_t insertCount = 1;
    std::int16_t removeCount = 1;
    // Dash length and gap length in cells (line type 0 = solid); the line-type dialog sets them,
    // choosing a line tool after another tool resets them.
    std::int16_t lineType = 0;
    std::int16_t lineGap = 0;
    // The gaps of a dashed area fill leave the cells under them unchanged.
    BYTE gapsSeeThrough = 0;
    // Line width in cells; end caps: 1 square, 2 round, any other value flat.
    std::int16_t penWidth = 1;
    int capStyle = 1;
    // A rectangle is drawn around its press point.
    BYTE centreMode = 0;
    // Fill tool: follow the clicked colour (0: the whole area), only the connected region (0: every
    // cell of the clicked colour in the area), filling allowed on a cell of index 0.
    BYTE fillByColour = 1;
    BYTE connectedFill = 1;
    BYTE fillOnIndex0 = 1;
    // Column tool by pattern (0: a plain block of columns).
    BYTE columnPattern = 0;
    std::int16_t rangeFirstColumn = 0;
    std::int16_t rangeLastColumn = 0;
    // Rows the pattern works on, counted from the bottom row; rowBand 0 = all rows.
    std::int16_t bandFirstRow = 0;
    std::int16_t bandLastRow = 0;
    int rowBand = 0;
    // Inserted columns take the clipboard picture; removal takes only marked columns.
    int clipboardPicture = 0;
    // Inserted columns take the clipboard picture only where the following group's first cell is set.
    int pictureMask = 0;
    // Columns inserted or removed per group (read as 16-bit), columns kept per group.
    int runWidth = 0;
    std::int16_t groupWidth = 0;
    int growingRuns = 0;
    int growingGroups = 0;
    // Colour index that marks a column for removal.
    BYTE markerIndex = 0;
    // A finished stroke widens its press and current point to the stroke's bounding box.
    int strokeBoundingBox = 0;
    // 0 outline, 1 filled, 2 filled with the background colour and outlined.
    BYTE rectangleFillMode = 0;
    // Size for the resize tool of the adjust-height command.
    int targetWidth = 0;
    int targetHeight = 0;
    // Selection flags 1..5 (index 0..4): flag 3 the roll direction, flag 4 the repeat kind, flag 5
    // whether the selection is drawn without its frame; and the selection mode 0..9.
    BYTE selectionFlags[5] = {1, 1, 0, 0, 0};
    BYTE selectionMode = 0;
};

// The program's one settings record: the block, the two colours (table entries 1 and 0 at start)
// and four bytes the editor keeps beside them.
struct DrawSettings
{
    SettingsBlock block;
    COLORREF foreground = RGB(255, 0, 0);
    COLORREF background = RGB(255, 255, 255);
    BYTE extra[4] = {1, 10, 1, 0};
};

// The record of this run. Tests may assign a fresh DrawSettings to it.
DrawSettings& TheDrawSettings();

// Stores mode (0..9, anything else becomes 0) as the block's selection mode, sets the selection
// flags as the mode asks and returns the previous mode.
int SetSelectionMode(SettingsBlock& block, int mode);

} // namespace kelvary
