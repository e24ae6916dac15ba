#include "common/ColorTable.h"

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
