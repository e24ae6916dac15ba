// The needle-selection data editor: the 20 needle-selection rows of a chain as bit pictures,
// one needle per bit. Openers hand it a copy of the rows and take it back when it changed.
#pragma once

#include "chain/ChainBlock.h"

class QWidget;

using NeedleSelectionRows = BYTE[kSelectionRows][kSelectionRowBytes];

// Opens the editor modally on a copy of rows for a cylinder of needles needles; canEdit is
// the editor's advanced right. True when the designer confirmed a change: rows then holds it.
// False (rows untouched) after Cancel, a close, or OK with nothing changed.
bool RunNeedleSelectionEditor(QWidget* parent, NeedleSelectionRows& rows, int needles, bool canEdit);
