/*
 * Supplies the texts and the data steps behind two colour dialogs. For re-colouring, RecolourRows
 * first builds the sorted row list; the ticks are then gathered in that same order, and
 * RecolourResult joins both lists by index. Nothing is kept between calls, so the caller holds the
 * rows.
 */
#include "dialogs/ColourDialogs.h"

#include "common/StringTable.h"

#include <algorithm>

QString ColourChangeCaption(int mode)
{
    if (mode == 0)
        return LoadResString(IDS_COLOUR_REPLACE_CAPTION, QStringLiteral("Replace Colour"));
    if (mode == 1)
        return LoadResString(IDS_COLOUR_SWAP_CAPTION, QStringLiteral("Swap Colours"));
    return {};
}

QString ColourChangeArrow(int mode)
{
    if (mode == 0)
        return QStringLiteral("===>");
    if (mode == 1)
        return QStringLiteral("<===>");
    return {};
}

bool IsColourPairValid(COLORREF source, COLORREF target)
{
    return source != CLR_INVALID && target != CLR_INVALID && source != target;
}

// Flags of the input are dropped: each row starts with cleared flags. The order is that of the
// COLORREF number, where blue is the high byte, so pure red (0x0000FF) comes before pure blue
// (0xFF0000).
std::vector<ColourViewSelection> RecolourRows(const std::vector<ColourViewSelection>& colours)
{
    std::vector<ColourViewSelection> rows;
    for (const ColourViewSelection& c : colours)
        if (std::none_of(rows.begin(), rows.end(), [&](const ColourViewSelection& r) { return r.colour == c.colour; }))
            rows.push_back(ColourViewSelection{c.colour, {}});
    std::sort(rows.begin(), rows.end(),
              [](const ColourViewSelection& a, const ColourViewSelection& b) { return a.colour < b.colour; });
    return rows;
}

// Stops at the shorter list, so surplus rows or ticks are ignored. Since j runs over the flags,
// these may hold no more than the 10 entries of a tick row.
std::vector<ColourViewSelection> RecolourResult(const std::vector<ColourViewSelection>& rows,
                                                const std::vector<std::array<bool, 10>>& ticks)
{
    std::vector<ColourViewSelection> result;
    for (std::size_t i = 0; i < rows.size() && i < ticks.size(); ++i) {
        ColourViewSelection row{rows[i].colour, {}};
        bool any = false;
        for (std::size_t j = 0; j < row.flags.size(); ++j) {
            row.flags[j] = ticks[i][j] ? 1 : 0;
            any = any || ticks[i][j];
        }
        if (any)
            result.push_back(row);
    }
    return result;
}

QString RecolourColumnTitle(const RecolourColumn& column)
{
    return column.hasCells ? QStringLiteral("*") + column.name : column.name;
}
