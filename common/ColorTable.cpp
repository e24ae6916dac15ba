/*
 * Looks colours up in the fixed 256-entry table and turns colour lists into Qt's QRgb form. The
 * nearest-colour search tries the exact search first and measures distances when that finds
 * nothing.
 */
#include "common/ColorTable.h"

#include <cstdlib>
#include <limits>

COLORREF GetPaletteColor(int index)
{
    return ColorTable[index];
}

int GetPaletteIndex(COLORREF color)
{
    for (int i = 0; i < kColorTableSize; ++i) {
        if (ColorTable.m_colors[i] == color) return i;
    }
    return -1;
}

BYTE GetNearestPaletteIndex(COLORREF color)
{
    const int exact = GetPaletteIndex(color);
    if (exact >= 0) return static_cast<BYTE>(exact);
    int best = 0, bestDistance = std::numeric_limits<int>::max();
    for (int i = 0; i < kColorTableSize; ++i) {
        const COLORREF c = ColorTable.m_colors[i];
        // The top byte takes no part in the distance, though the exact search compares it.
        // CLR_INVALID therefore has no exact match, yet it measures 0 from white and lands in
        // entry 0.
        const int d = std::abs(int(GetRValue(c)) - int(GetRValue(color))) +
                      std::abs(int(GetGValue(c)) - int(GetGValue(color))) +
                      std::abs(int(GetBValue(c)) - int(GetBValue(color)));
        if (d < bestDistance) {
            best = i;
            bestDistance = d;
        }
    }
    return static_cast<BYTE>(best);
}

QList<QRgb> ColorTableRgb()
{
    QList<QRgb> rgb;
    rgb.reserve(kColorTableSize);
    for (COLORREF c : ColorTable) rgb.append(ColorRefToRgb(c));
    return rgb;
}

QList<QRgb> CreatePaletteFromColors(int count, const COLORREF* colors)
{
    QList<QRgb> palette;
    if (!colors || count <= 0 || count > 0xFFFF) return palette;
    palette.reserve(count);
    for (int i = 0; i < count; ++i) palette.append(ColorRefToRgb(colors[i]));
    return palette;
}
