// The control strip's codes and texts.
#include "document/ControlStrip.h"

int CheckStripValue(int /*code*/, int /*column*/, int /*machineType*/) { return 0; }

QString GetStripCellText(int /*col*/, int /*row*/, int /*value*/, int /*lastControlColumn*/) { return {}; }

BYTE DerivedRubberValue(const CCellLayer* /*rubberLayer*/, int /*background*/, int /*row*/) { return 0; }
