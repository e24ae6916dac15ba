// The tool type ids: the tool box, the document's tool factory and the undo history name tools
// by them. The label of a type is item `type` of the newline-separated string 114 and is also the
// name of its undo entry.
#pragma once

#include <QString>

namespace tooltype {

inline constexpr int kNone = -1;          // a kept tool the views ignore
inline constexpr int kMoveMove = 0;       // CMoveMove: pan the view
inline constexpr int kSelMove = 1;        // CSelMove: rectangle select and move
inline constexpr int kEreaser = 2;        // CEreaser: eraser
inline constexpr int kFillFlood = 3;      // CFillFlood: flood fill
inline constexpr int kText = 4;           // CText: text
inline constexpr int kFreePen = 5;        // CFreePen: freehand pen
inline constexpr int kLine = 6;           // CLine: line
inline constexpr int kRectangle = 7;      // CRectangle: rectangle
inline constexpr int kEllipse = 8;        // CEllipse: ellipse
inline constexpr int kRoundRect = 9;      // CRoundRect: rounded rectangle
inline constexpr int kRhomb = 10;         // CRhomb: rhombus
inline constexpr int kInsertNullRow = 11; // CInsertNullRow: add or remove rows or columns
inline constexpr int kPickMove = 12;      // CPickMove: colour picker
inline constexpr int kRubber = 13;        // CRubber: rubber-thread strokes
inline constexpr int kMultipleCopy = 14;  // CMultipleCopy: multiple copy
inline constexpr int kSelectCopy = 15;    // CSelectCopy: select and copy
inline constexpr int kMirrorV = 16;       // CMirrorV: mirror
inline constexpr int kRotate = 17;        // CRotate: rotate
inline constexpr int kFlip = 18;          // CFlip: flip
inline constexpr int kRoll = 19;          // CRoll: roll the block contents
inline constexpr int kBorder = 20;        // CBorder: area border
inline constexpr int kCutout = 21;        // CCutout: lasso selection
inline constexpr int kMagicWand = 22;     // CMagicWand: magic wand
inline constexpr int kReplaceColor = 23;  // CReplaceColor: replace colour
inline constexpr int kSwapColors = 24;    // CReplaceColor: swap colours
inline constexpr int kLoadImg = 25;       // CLoadImg: place an imported picture
inline constexpr int kResize = 26;        // CResize: resize the pattern
inline constexpr int kAdjustStrip = 27;   // no tool object
inline constexpr int kChongSe = 28;       // CChongSe: re-colour by colour sets
inline constexpr int kClear = 29;         // CClear: clear the selection
inline constexpr int kClipboardMove = 30; // CClipboardMove: clipboard block
inline constexpr int kSync = 31;          // CSync: copy the selection to the other views
inline constexpr int kUnused32 = 32;      // no tool object
inline constexpr int kCurveLine = 33;     // CCurveLine: curve
inline constexpr int kUnused34 = 34;      // no tool object
inline constexpr int kFillPolygen = 35;   // CFillPolygen: filled polygon

inline constexpr int kCount = 36;

// The string holding the labels, one a line, in type order.
inline constexpr unsigned kLabelStringId = 114;

// The class the factory creates for a type, e.g. "CSelMove"; nullptr for 27, 32, 34 and every value
// outside 0..35 (no tool object).
const char* ClassName(int type);
// Whether the factory creates a tool object for the type.
inline bool HasToolObject(int type) { return ClassName(type) != nullptr; }
// The type's label from string 114 (the English labels when the table lacks it); empty for types
// without a label (32..35) and outside 0..35. Also the name of the type's undo entry.
QString Label(int type);

} // namespace tooltype
