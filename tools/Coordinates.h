#pragma once
// Coordinate helpers the tools share: moving a coordinate by a shift without leaving the range
// the raster engine works in, and the range check of a LONG coordinate.

#include "platform/WinTypes.h"

#include <QtGlobal>

#include <algorithm>
#include <limits>

namespace toolcoords {

// View kind of the control strip: strokes, lines and text there run down one column, one cell wide.
inline constexpr int kStripViewKind = 13;

// A coordinate moved by a shift, kept far inside the int range (the raster engine draws nothing
// for coordinates that far out).
inline LONG Shifted(qint64 v, qint64 shift)
{
    constexpr qint64 lim = qint64(1) << 30;
    return LONG(std::clamp<qint64>(v + shift, -lim, lim));
}

inline POINT Shifted(POINT p, POINT shift) { return POINT{Shifted(p.x, shift.x), Shifted(p.y, shift.y)}; }

inline bool FitsLong(qint64 v)
{
    return v >= std::numeric_limits<LONG>::min() && v <= std::numeric_limits<LONG>::max();
}

} // namespace toolcoords
