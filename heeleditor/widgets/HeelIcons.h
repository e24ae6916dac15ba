// Icons of the heel editor's bars, drawn for this program: the colour bar's icon strip (reset at
// x 0, swap at x 11, 11 pixels each) and the nine tool-box images.
#pragma once

#include <QIcon>
#include <QPixmap>

namespace kelvary {

// The 22 x 11 icon strip of the colour bar.
QPixmap ColorBarIconStrip();
// The tool-box image of a tool type 0..8 (23 x 23); an empty icon for any other type.
QIcon ToolBoxIcon(int toolType);
inline constexpr int kToolIconSize = 23;

// The program's own icon (icon 128): a sock heel in jacquard stripes, at 16, 32 and 48 pixels.
// The main window and the about box show it, whoever started the program.
QIcon KelvaryProgramIcon();

} // namespace kelvary
