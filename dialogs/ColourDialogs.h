// What the colour replace dialog and the re-colour (multiple needle selection) dialog decide,
// without widgets: their texts, the refusal of a colour pair and the re-colour result.
#pragma once

#include "document/DocumentServices.h"
#include "platform/WinTypes.h"

#include <QString>

#include <array>
#include <vector>

constexpr UINT IDS_INVALID_SETTING = 525;        // "无效设置!"
constexpr UINT IDS_COLOUR_COLUMN = 608;          // "颜色"
constexpr UINT IDS_COLOUR_REPLACE_CAPTION = 656; // "颜色替换"
constexpr UINT IDS_COLOUR_SWAP_CAPTION = 657;    // "颜色交换"
constexpr UINT IDS_COLOUR_SOURCE = 47610;        // "源色"
constexpr UINT IDS_COLOUR_TARGET = 47611;        // "替换成"
constexpr UINT IDS_COLOUR_EXIT = 47613;          // "退出"
constexpr UINT IDS_RECOLOUR_CAPTION = 47614;     // "多重选针"
constexpr UINT IDS_RECOLOUR_RUN = 47615;         // "执行"

// The caption and the arrow between the two colours for a mode (0 replace, 1 swap); both empty
// for another mode.
QString ColourChangeCaption(int mode);
QString ColourChangeArrow(int mode);
// A pair the replace dialog takes: two colours, both chosen, not the same.
bool IsColourPairValid(COLORREF source, COLORREF target);

// The rows of the re-colour dialog: one per colour, in ascending colour order, each once.
std::vector<ColourViewSelection> RecolourRows(const std::vector<ColourViewSelection>& colours);
// The re-colour result: the rows with at least one tick, their flags the ticks (flag j for the
// column of kind j + 3). ticks holds one entry per row.
std::vector<ColourViewSelection> RecolourResult(const std::vector<ColourViewSelection>& rows,
                                                const std::vector<std::array<bool, 10>>& ticks);
// The title of a layer column: its name, with "*" before it when the layer holds cells.
QString RecolourColumnTitle(const RecolourColumn& column);
