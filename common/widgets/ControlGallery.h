// A picture of the program's own controls under its visual style, for the screenshots: push
// buttons of both kinds and states, group boxes, caption labels, colour pickers, tab windows, a
// toolbar with the combo buttons, docking panes with and without a title, a grid header and a
// status bar.
#pragma once

#include <QString>

class QWidget;

// Builds the gallery (a window of its own, styled with CVeltaStyle whatever the application's
// style is); the caller deletes it.
QWidget* CreateControlGallery();

// Renders the gallery into <folder>/controls.png; false when the picture could not be written.
bool RenderControlGallery(const QString& folder);
