// Pictures of the heel editor's standard toolbar, drawn for this program (16 x 16).
#pragma once

#include "platform/WinTypes.h"

#include <QIcon>

namespace kelvary {

// The picture of a toolbar command; an empty icon for a command without one.
QIcon FrameCommandIcon(UINT id);

} // namespace kelvary
