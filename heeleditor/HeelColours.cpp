/*
 * Builds the heel palette from the shared colour table at compile time and translates between
 * colours and indices. Exact lookups use a hash map filled on first use; the nearest lookup tries
 * that map first and scans the table only on a miss. The map and the Qt list are function-local
 * statics, so each is built once and then shared by reference.
 */
#include "heeleditor/HeelColours.h"

#include <cstdlib>
#include <unordered_map>

namespace kelvary {

namespace {

constexpr CColorTable MakeHeelTable()
{
    CColorTable table = ::ColorTable;
    const COLORREF a = table.m_colors[kBlackIndex];
    table.m_colors[kBlackIndex] = table.m_colors[kDarkBlueIndex];
    table.m_colors[kDarkBlueIndex] = a;
    return table;
}

constexpr CColorTable kHeelTable = MakeHeelTable();
// Stops the build if the shared table changes so that these four entries no longer hold the
// colours expected after the exchange.
static_assert(kHeelTable[kBlackIndex] == RGB(0, 0, 0) && kHeelTable[kDarkBlueIndex] == RGB(1, 6, 216));
static_assert(kHeelTable[0] == RGB(255, 255, 255) && kHeelTable[1] == RGB(255, 0, 0));

const std::unordered_map<COLORREF, int>& IndexMap()
{
    static const std::unordered_map<COLORREF, int> map = [] {
        std::unordered_map<COLORREF, int> m;
        m.reserve(kColorTableSize * 2);
        for (int i = 0; i < kColorTableSize; ++i)
            m.emplace(kHeelTable.m_colors[i] & 0xFFFFFF, i); // the first index of a colour wins
        return m;
    }();
    return map;
}

} // namespace

const CColorTable& HeelColorTable() { return kHeelTable; }

COLORREF HeelColor(int index) { return kHeelTable[index]; }

int HeelColorIndex(COLORREF color)
{
    const auto& map = IndexMap();
    // The mask has to match the one applied to the keys: 0x02FFFFFF is looked up as 0xFFFFFF,
    // white, and gives index 0.
    const auto it = map.find(color & 0xFFFFFF);
    return it == map.end() ? -1 : it->second;
}

BYTE HeelNearestIndex(COLORREF color)
{
    const int exact = HeelColorIndex(color);
    if (exact >= 0) return static_cast<BYTE>(exact);
    int best = 0;
    // Larger than the greatest possible distance, 3 * 255 = 765, so entry 0 replaces it at once.
    int bestDistance = 1 << 30;
    for (int i = 0; i < kColorTableSize; ++i) {
        const COLORREF c = kHeelTable.m_colors[i];
        const int d = std::abs(int(GetRValue(c)) - int(GetRValue(color))) +
                      std::abs(int(GetGValue(c)) - int(GetGValue(color))) +
                      std::abs(int(GetBValue(c)) - int(GetBValue(color)));
        if (d < bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    return static_cast<BYTE>(best);
}

const QList<QRgb>& HeelColorTableRgb()
{
    static const QList<QRgb> rgb = [] {
        QList<QRgb> list;
        list.reserve(kColorTableSize);
        for (COLORREF c : kHeelTable) list.append(ColorRefToRgb(c));
        return list;
    }();
    return rgb;
}

} // namespace kelvary
