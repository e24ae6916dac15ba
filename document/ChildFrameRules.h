// The rules of a pattern's document window: which layer tabs it offers, how wide its two panes
// are and which icon it shows.
#pragma once

#include <array>
#include <set>

// Whether each pattern tab 0..12 is shown: the kind is present in the document, a colour kind
// 4..8 has colour groups (colourGroups[kind - 4], the machine definition's T1C..T5C), and the
// machine type has the view.
std::array<bool, 13> ComputeTabStates(const std::set<int>& presentViews, const std::array<int, 5>& colourGroups,
                                      int machineType);

// The pattern pane's width in a client of width w: w − w / 5 while the control strip is shown,
// else w.
int PatternPaneWidth(int w, bool showControlStrip);

// Whether the kind of the tab that came to the front becomes the draw target: when the designer
// chose the tab, or when the tab states moved the front away from a tab they hid (frontMoved: a
// tab was at the front before); never while the draw target is locked.
bool FrontTabTakesDrawTarget(bool chosenByUser, bool frontMoved, bool locked);

// The icon resource of the document window for a file type: 133 DAP, 132 DAQ, 131 PAT and COL,
// 129 otherwise.
int DocumentTypeIconId(int fileType);
