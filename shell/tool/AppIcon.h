// The pattern editor's icon: a sock with a jacquard band on a knitting grid, drawn in code. The
// build writes it as PNG files of every size; the program carries them as its window icon and the
// installation puts them into the desktop's icon theme, so both show one picture.
#pragma once

#include <QImage>

// The icon at size × size pixels (size at least 1), with transparent corners.
QImage DrawHosmeraIcon(int size);
