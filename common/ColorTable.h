// The fixed table of 256 colours that gives every cell value of a colour-index layer its colour,
// the legend entry, and the marker colours. Colours are COLORREF (0x00BBGGRR) until they reach Qt.
#pragma once

#include "platform/WinTypes.h"

#include <QList>
#include <QRgb>
#include <QString>
#include <cstdint>

// The invalid colour: "no colour" in the indexed reads and the legend.
constexpr COLORREF CLR_INVALID = 0xFFFFFFFF;

// Marks cells without a colour in pictures and floating blocks built from regions.
constexpr COLORREF g_KeyColor = 0x010101;

// The colour that some pattern readers store, by its table position, for marked cells.
constexpr COLORREF kMarkerColor = 0xE8A200;
constexpr int kMarkerColorIndex = 51;

constexpr int kColorTableSize = 256;
// Entries 0..19 are the colours block operations can mark for processing.
constexpr int kMarkableColorCount = 20;

// 256 colours and the count word of the entries that can be read by index. Every index 0..255
// is readable from the start, so the count word is 256 and stays so.
struct CColorTable
{
    DWORD m_nCount;
    COLORREF m_colors[kColorTableSize];

    // The entry, or CLR_INVALID for an index outside the table.
    constexpr COLORREF operator[](int index) const
    {
        return index >= 0 && static_cast<DWORD>(index) < m_nCount && index < kColorTableSize
                   ? m_colors[index]
                   : CLR_INVALID;
    }
    static constexpr int size() { return kColorTableSize; }
    constexpr const COLORREF* begin() const { return m_colors; }
    constexpr const COLORREF* end() const { return m_colors + kColorTableSize; }
};

// Entry 0 (white) is the empty cell and the background, entry 1 (red) the default foreground.
inline constexpr CColorTable ColorTable = {
    kColorTableSize,
    {
        0xFFFFFF, 0x0000FF, 0x00FF00, 0xFF0000, 0x00FFFF, 0xFFFF00, 0xFF00FF, 0x000080, // 0
        0x008000, 0x800000, 0x008080, 0x800080, 0x808000, 0xC0C0C0, 0xC0DCC0, 0xF0CAA6, // 8
        0xD80601, 0x0000DF, 0x00DFDF, 0xDFDF00, 0x00DF00, 0x00BFBF, 0xBFBF00, 0xDF0000, // 16
        0x009F9F, 0x9F9F00, 0x9F009F, 0x00009F, 0x009FDF, 0x9FCD00, 0xDF009F, 0x9FC691, // 24
        0x000000, 0x454D40, 0x0000CA, 0x00B300, 0x4A5FBD, 0xE70000, 0x009FBF, 0x9FBF00, // 32
        0xBF009F, 0x055A23, 0xD76359, 0x007CB9, 0x8A8AFF, 0x9F9F9F, 0x7CBAB4, 0x035C0C, // 40
        0x43C6E7, 0xE48172, 0x00DF9F, 0xE8A200, 0x9F00DF, 0x9FDF00, 0x033C5C, 0x3F5F00, // 48
        0xBB007E, 0xB82E9F, 0x00DFBF, 0xDFBF00, 0x00BFDF, 0xBFDF00, 0xDF00BF, 0xA5D00F, // 56
        0x005F1F, 0xBB3D00, 0x1F005F, 0x031CC7, 0x5F9FDF, 0x9FDF5F, 0xDF5F9F, 0xDF9F5F, // 64
        0x9F5FDF, 0x5FDF9F, 0x63C7DC, 0x6C224B, 0x298000, 0x308D0C, 0x5F3FBF, 0x3FBF5F, // 72
        0xDDA67D, 0x59C1C1, 0x798DAC, 0x5EA489, 0x98BC4E, 0x9F1FBF, 0x5F1FBF, 0xFF4848, // 80
        0x1F1FBF, 0x7EBE98, 0x9D5E48, 0xF2DDED, 0xD92B33, 0x269342, 0x1FDF9F, 0x823FBE, // 88
        0xA5CBC5, 0x95AE97, 0x7BA9E1, 0xEF329E, 0x6657CE, 0xB4344E, 0x9D469D, 0x603C5F, // 96
        0x817C29, 0xD9A6BA, 0x7B3685, 0x243786, 0x95AEDD, 0x0528CF, 0x5EFFFF, 0x54DF54, // 104
        0xBB2FFF, 0x9C5263, 0x7558A9, 0xA23FA2, 0x5F3FA2, 0x3EA495, 0x1F3FA2, 0xDF1FA2, // 112
        0xBF1FA2, 0xA21FA2, 0x5F1FA2, 0x3F1FA2, 0x1F1FA2, 0xDFDF54, 0x612E6B, 0x3FBF1F, // 120
        0x1337D4, 0xDCB62D, 0x03D5DA, 0xF3BDE2, 0x428A6D, 0xDF541F, 0x6421AA, 0x3FAC1F, // 128
        0x384EA5, 0xAC541F, 0xACA21F, 0x3F541F, 0x89DD89, 0xDF3F1F, 0x0ECFC6, 0xAC3F1F, // 136
        0xAF7512, 0xB7EEA4, 0x640000, 0x3F5454, 0x1F5454, 0xDF3F54, 0xBF3F54, 0xA23F54, // 144
        0x543F54, 0x3F3F54, 0x1F3F54, 0xDF1F54, 0xBF1F54, 0xA21F54, 0x541F54, 0x3F1F54, // 152
        0x1F1F54, 0xDFDF3F, 0xBFDF3F, 0xA2DF3F, 0x54DF3F, 0x3FDF3F, 0x1FDF3F, 0xDFBF3F, // 160
        0xBFBF3F, 0xA2BF3F, 0x54BF3F, 0x3FBF3F, 0x1FBF3F, 0xDFA23F, 0xBFA23F, 0xA2A23F, // 168
        0x54A23F, 0x3FA23F, 0x1FA23F, 0xDF543F, 0xBF543F, 0xA2543F, 0x54543F, 0x3F543F, // 176
        0x1F543F, 0xDF3F3F, 0xBF3F3F, 0xA23F3F, 0x543F3F, 0x3F3F3F, 0x1F3F3F, 0xDF1F3F, // 184
        0xBF1F3F, 0xA21F3F, 0x541F3F, 0x3F1F3F, 0x1F1F3F, 0xDFDF1F, 0xBFDF1F, 0xA2DF1F, // 192
        0x54DF1F, 0x3FDF1F, 0x1FDF1F, 0xDFBF1F, 0xBFBF1F, 0xA2BF1F, 0x54BF1F, 0x40BF1F, // 200
        0x1437CA, 0xD3B62D, 0x03D6E4, 0xFDBDE3, 0x43806D, 0xE0541F, 0x6421A1, 0x3FA31F, // 208
        0x384EB0, 0xA4541F, 0xA4A21F, 0x3F5F1F, 0x8AD389, 0xE03F1F, 0x0ED0C6, 0xA33F1F, // 216
        0xB07512, 0xB7F9A4, 0x65000A, 0x024064, 0xCCEAC1, 0x236DA5, 0xEBA063, 0x7D000A, // 224
        0x74000A, 0x82000A, 0x6C0000, 0x770A0A, 0x6E000A, 0x8E0505, 0x67894B, 0x7B47F5, // 232
        0x43BD39, 0x63B8AB, 0xCCD2C4, 0x750000, 0x940000, 0x8A0000, 0x8C0000, 0x8B1414, // 240
        0x8D0A0A, 0x8E1E1E, 0x7C0000, 0x7D0A0A, 0x7E1414, 0xF0FBFF, 0xA4A0A0, 0x808080, // 248
    }};

static_assert(ColorTable[0] == 0xFFFFFF && ColorTable[1] == 0x0000FF);
static_assert(ColorTable[kMarkerColorIndex] == kMarkerColor && ColorTable[255] == 0x808080);

// The entry at index; CLR_INVALID for an index not in 0..255.
COLORREF GetPaletteColor(int index);
// The first table index holding exactly that colour; -1 when the table has none.
int GetPaletteIndex(COLORREF color);
// The table index a colour lands in when it is drawn into a cell layer: its own entry, else the
// nearest one (sum of the channel differences, the lower index on a tie).
BYTE GetNearestPaletteIndex(COLORREF color);

// COLORREF and Qt colours (opaque).
constexpr QRgb ColorRefToRgb(COLORREF c)
{
    return 0xFF000000u | (static_cast<QRgb>(GetRValue(c)) << 16) | (static_cast<QRgb>(GetGValue(c)) << 8) |
           GetBValue(c);
}
constexpr COLORREF RgbToColorRef(QRgb c) { return RGB(qRed(c), qGreen(c), qBlue(c)); }

// The 256 table colours as a Qt colour table (the palette of every 8-bit layer image).
QList<QRgb> ColorTableRgb();

// A palette of the given colours in their order (the logical palette of the colour dialogs).
// Empty when count is not in 1..65535 or there are no colours.
QList<QRgb> CreatePaletteFromColors(int count, const COLORREF* colors);

// One colour legend entry: a colour (a table colour, -1 = none) and its display name.
struct tagCOLOROBJ
{
    std::int32_t m_crColor = -1;
    QString m_strName;

    tagCOLOROBJ() = default;
    tagCOLOROBJ(std::int32_t color, const QString& name) : m_crColor(color), m_strName(name) {}
    friend bool operator==(const tagCOLOROBJ&, const tagCOLOROBJ&) = default;
};
