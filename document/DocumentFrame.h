// What the document window does beside its views: the steps when a document window becomes
// active or the last one goes, the keys that choose a layer tab, and the commands that choose the
// control-strip column the drawing tools fill. Headless; the window calls it.
#pragma once

#include "platform/WinTypes.h"

#include <QString>

#include <array>

class CSockDoc;

// The document window of gaining became the active one in place of that of losing (either may be
// null; the caller makes sure they differ): gaining takes the tool box's tool (a block still
// floating in it is committed first, as one undoable action, as a tool change does), the
// pattern-loop dialog stores its table back into losing and loads that of gaining, the chain name
// and the docked chain editor follow, and so does the view merge list.
void OnDocumentWindowActivated(CSockDoc* gaining, CSockDoc* losing);
// The last document window goes (doc: its document, null when it has none): the chain name is
// cleared, the colour bar unbound, the document's draw-target lock released with the main layer
// as its only target, and the docked chain editor emptied.
void OnLastDocumentWindowClosing(CSockDoc* doc);

// The layer tab for F3: the next shown tab after current (no wrap-around); -1 when there is none.
int NextShownTab(const std::array<bool, 13>& shown, int current);
// The layer tab for digit n (1..9): the n-th shown tab; when fewer are shown, tab n - 1 if it is
// shown (hidden tabs counted); -1 otherwise and for any other n.
int TabForDigit(const std::array<bool, 13>& shown, int n);

// The control-strip column commands: "only this column is drawn in the control strip".
constexpr UINT ID_STRIP_SPEED = 33065;
constexpr UINT ID_STRIP_BLOW = 33066;
constexpr UINT ID_STRIP_KNIFE1 = 33067;
constexpr UINT ID_STRIP_KNIFE2 = 33068;
constexpr UINT ID_STRIP_RUBBER = 33076;
constexpr UINT ID_STRIP_FEED2 = 33077;
constexpr std::array<UINT, 6> kStripColumnCommands{ID_STRIP_SPEED, ID_STRIP_BLOW,   ID_STRIP_KNIFE1,
                                                    ID_STRIP_KNIFE2, ID_STRIP_RUBBER, ID_STRIP_FEED2};
// The strip column a command chooses (0, 1, 2, 3, 4 or 6); -1 for another id.
int StripColumnOfCommand(UINT id);
// Enabled with a current machine whose last control column is above 3 (for the additional feed
// above 5).
bool IsStripColumnCommandEnabled(UINT id, bool hasMachine, int lastControlColumn);
// The string ids of the six commands' menu labels, in command order.
constexpr UINT kStripColumnLabelFirst = 45260;
// The menu label of a strip column command ("设置速度" ...), from the string table; empty for
// another id.
QString StripColumnCommandLabel(UINT id);
// The strip column a stroke in the strip writes: the column the column commands chose, when the
// strip has it; else the column the stroke starts in.
int StripStrokeColumn(int chosenColumn, int pressedColumn, int stripWidth);
