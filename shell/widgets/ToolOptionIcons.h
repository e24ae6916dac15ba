// The pictures of the tool-options buttons: simple flat glyphs drawn for this program, one per
// option command id, on the same 16-pixel grid as the main window's command pictures.
#pragma once

#include "platform/WinTypes.h"

#include <QIcon>

// The picture of an option command; a null icon for an id without one.
QIcon ToolOptionIcon(UINT id);
