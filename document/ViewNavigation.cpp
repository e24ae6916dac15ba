// Zooming and scrolling arithmetic of the cell views.
#include "document/ViewNavigation.h"

int NextCellSize(int z, int /*code*/) { return z; }

ZoomResult ZoomAtAnchor(const ZoomInput& /*input*/) { return {}; }

std::optional<QPoint> NavigationTarget(const NavigationInput& /*input*/) { return std::nullopt; }

AutoScrollResult AutoScrollStep(const AutoScrollInput& /*input*/) { return {}; }
