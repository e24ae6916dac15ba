// A picture of the editing grids for the screenshots: the valve rows of an action with a valve
// number that was refused and a position at its limit, and the selector rows with a data index
// out of range, in the loaded language.
#pragma once

#include <QImage>

class QWidget;

// The two grids in a window of their own; the caller deletes it.
QWidget* CreateGridShotWidget();

// The picture of that window (null when it could not be drawn).
QImage RenderGridShot();
