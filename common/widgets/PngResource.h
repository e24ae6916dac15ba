// The program's PNG pictures (the visual style's buttons, captions and tabs, the colour bar's
// frames), compiled into the program and found by resource id.
#pragma once

#include "platform/WinTypes.h"

#include <QImage>

// Loads the PNG resource with that id into image. The image is emptied first; FALSE, with the
// image left empty, when the program has no such resource or it cannot be decoded.
BOOL LoadPngFromResource(QImage& image, UINT resourceId);
