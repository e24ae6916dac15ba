// The rules of a pattern's document window.
#include "document/ChildFrameRules.h"

std::array<bool, 13> ComputeTabStates(const std::set<int>& /*presentViews*/, const std::array<int, 5>& /*colourGroups*/,
                                      int /*machineType*/)
{
    return {};
}

int PatternPaneWidth(int w, bool /*showControlStrip*/) { return w; }

int DocumentTypeIconId(int /*fileType*/) { return 129; }
