// The pattern editor's icon: a sock with a jacquard band on a knitting grid, drawn in code so that
// the window icon and the installed desktop icons are one picture.
#pragma once

#include <QImage>
#include <QList>

// The icon at size × size pixels (size at least 1), with transparent corners.
QImage DrawHosmeraIcon(int size);

// The sizes the program and the installation provide.
QList<int> HosmeraIconSizes();
