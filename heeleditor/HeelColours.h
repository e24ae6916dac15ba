// Kelvary's colour table: the pattern editor's 256 colours with entries 16 and 32 exchanged, so
// that entry 16 is black (the gaps of dashed fills) and entry 32 the dark blue. It is the palette
// of every picture the heel editor holds.
#pragma once

#include "common/ColorTable.h"

#include <QImage>
#include <QList>
#include <QRgb>

namespace kelvary {

// The table itself.
const CColorTable& HeelColorTable();
// The entry at index; CLR_INVALID outside 0..255.
COLORREF HeelColor(int index);
// The first index holding exactly that colour (the high byte of the COLORREF is ignored); -1
// when the table has none. One hash lookup, so that pasted pictures map quickly.
int HeelColorIndex(COLORREF color);
// The index a colour lands in when it is drawn into a picture: its own entry, else the nearest one
// (sum of the channel differences, the lower index on a tie).
BYTE HeelNearestIndex(COLORREF color);
// The table as opaque Qt colours (the palette of the canvas images).
const QList<QRgb>& HeelColorTableRgb();

// The two entries whose order differs from the pattern editor's table.
inline constexpr int kBlackIndex = 16;
inline constexpr int kDarkBlueIndex = 32;
// Cell values of a heel picture that are overlap marks, never colours.
inline constexpr BYTE kRightOverlapMark = 8;
inline constexpr BYTE kLeftOverlapMark = 9;

} // namespace kelvary
