// The pictures of the main window's commands: simple flat glyphs drawn for this program, one per
// command id, at 16 and 22 pixels, and the window icon of the pattern editor.
#pragma once

#include "platform/WinTypes.h"

#include <QIcon>

#include <functional>

class QPainter;

struct CommandIconOptions
{
    // The view toolbar's 7F picture set: the 1C button reads "7F".
    bool terry7F = false;
    // Hot pictures for the pointer above a button (the high-colour sets).
    bool hot = true;
    // The lock button of the draw target: an open padlock while the choice is not kept.
    bool unlocked = false;
};

// The picture of a command; a null icon for a command without one.
QIcon CommandIcon(UINT id, const CommandIconOptions& options = {});
// A picture drawn on a 16 x 16 grid as an icon at 16, 22 and 32 pixels, with a brighter hot
// picture for the pointer above a button when hot is set.
QIcon GlyphIcon(const std::function<void(QPainter&)>& glyph, bool hot = true);
// The program's own icon, the pictures it carries (also the window icon of every machine).
QIcon DefaultFrameIcon();
// The icon of a document window by its resource id: 131 patterns (PAT, COL), 132 DAQ, 133 DAP,
// each a sheet of coloured cells under a band of its own colour; any other id the program's icon.
QIcon DocumentTypeIcon(int iconId);
