// The rules of a pattern's document window.
#include "document/ChildFrameRules.h"

#include "machines/MachineTables.h"
#include "patterndata/FileTypes.h"

std::array<bool, 13> ComputeTabStates(const std::set<int>& presentViews, const std::array<int, 5>& colourGroups,
                                      int machineType)
{
    std::array<bool, 13> shown{};
    for (int kind = 0; kind < int(shown.size()); ++kind) {
        const bool colourKind = kind >= 4 && kind <= 8;
        // The conditions short-circuit, so colourGroups is indexed only for kinds 4..8. Kind 5
        // needs colourGroups[1] to be nonzero, while kind 9 ignores the groups altogether.
        shown[std::size_t(kind)] = presentViews.count(kind) != 0
                                   && (!colourKind || colourGroups[std::size_t(kind - 4)] != 0)
                                   && GetViewAvailability(machineType, kind) != 0;
    }
    return shown;
}

// The integer division rounds the strip's fifth down and leaves the rest to the pane: for w = 1003
// the pane gets 1003 - 200 = 803.
int PatternPaneWidth(int w, bool showControlStrip) { return showControlStrip ? w - w / 5 : w; }

bool FrontTabTakesDrawTarget(bool chosenByUser, bool frontMoved, bool locked)
{
    // The lock outranks both reasons, even a tab the user chose.
    return !locked && (chosenByUser || frontMoved);
}

int DocumentTypeIconId(int fileType)
{
    switch (fileType) {
    case kFileTypeDAP: return 133;
    case kFileTypeDAQ: return 132;
    case kFileTypePAT:
    case kFileTypeCOL: return 131;
    default: return 129;
    }
}
