/*
 * Keeps the process's single settings record in a function-local static and turns a selection mode
 * into flag values through a table.
 */
#include "heeleditor/DrawSettings.h"

namespace kelvary {

DrawSettings& TheDrawSettings()
{
    static DrawSettings settings;
    return settings;
}

int SetSelectionMode(SettingsBlock& block, int mode)
{
    const int previous = block.selectionMode;
    if (mode < 0 || mode > 9) mode = 0;
    block.selectionMode = static_cast<BYTE>(mode);
    // -1 leaves a flag as it is.
    static constexpr signed char kFlags[10][5] = {
        {-1, -1, 0, 0, 0},   // 0
        {1, 1, 0, 0, 0},     // 1
        {-1, -1, -1, -1, -1}, // 2
        {-1, 0, -1, 0, 0},   // 3
        {-1, 0, 0, 0, -1},   // 4
        {1, -1, -1, 0, 0},   // 5
        {1, 1, 0, -1, 0},    // 6
        {-1, -1, -1, -1, -1}, // 7
        {-1, 0, 0, 0, 0},    // 8
        {-1, -1, 0, 0, 0},   // 9
    };
    // Mode 6 writes 1, 1, 0 and 0 to indexes 0, 1, 2 and 4 and keeps index 3; mode 2 changes no
    // flag.
    for (int i = 0; i < 5; ++i)
        if (kFlags[mode][i] >= 0) block.selectionFlags[i] = static_cast<BYTE>(kFlags[mode][i]);
    return previous;
}

} // namespace kelvary
