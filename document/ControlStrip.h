// The control strip: one row per course with the per-course machine settings (speed, blowing,
// the knives, rubber, air door, additional feed). Which codes each column accepts, the text that
// names a cell, and the rubber column as the rubber layer shows it.
#pragma once

#include "tools/CellLayer.h"

#include <QString>

// Columns of the strip.
namespace stripcol {
constexpr int kSpeed = 0;
constexpr int kBlow = 1;
constexpr int kKnife1 = 2;
constexpr int kKnife2 = 3;
constexpr int kRubber = 4;
constexpr int kAirDoor = 5;
constexpr int kFeed2 = 6;
} // namespace stripcol

// The string id that explains the allowed codes when code may not be drawn into the column on
// that machine type (code -1: a colour not in the table); 0 when it may, and for columns 7 and
// above.
int CheckStripValue(int code, int column, int machineType);

// The text naming strip cell (col, row) holding value, e.g. "12行,吹气 开"; empty when col is
// beyond lastControlColumn. Names come from the string table (English fallbacks).
QString GetStripCellText(int col, int row, int value, int lastControlColumn);

// The rubber column as shown: 1 for a course whose row in the rubber layer holds any cell other
// than background, else 0 (also without a rubber layer or for a course outside it).
BYTE DerivedRubberValue(const CCellLayer* rubberLayer, int background, int row);
