// The pattern view's context menu without a window: the items of the menu a right click opens in
// a view whose tool has no right-button use of its own, fitted to the moment: the block commands
// only for the rectangle selection holding a floating block, paste only with a picture on the
// clipboard, the copy switch named by what choosing it does, the re-colour command only in the
// main layer's view, the copy-to-another-view items named by the machine's views, and every
// command grey while nothing handles it.
#pragma once

#include "platform/WinTypes.h"

#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <vector>

class IInputView;

// The commands of the menu.
namespace ctxcmd {

inline constexpr UINT kCut = 57635;
inline constexpr UINT kCopy = 57634;
inline constexpr UINT kPaste = 57637;
inline constexpr UINT kCopySwitch = 32776;
inline constexpr UINT kSelectAll = 57642;
inline constexpr UINT kDelete = 57632;
inline constexpr UINT kClearPattern = 57633;
inline constexpr UINT kImportPattern = 33027;
inline constexpr UINT kImportBitmap = 33046;
inline constexpr UINT kExportBitmap = 33047;
inline constexpr UINT kSaveSelection = 33209;
inline constexpr UINT kSavePrintDocument = 33271;
inline constexpr UINT kRepeatColour = 33052;
inline constexpr UINT kReplaceColour = 33103;
inline constexpr UINT kSwapColours = 33104;
// The twelve items of "copy to another view": VIEW 1 .. VIEW 12.
inline constexpr UINT kTransferFirst = 33285;
inline constexpr UINT kTransferLast = 33296;

} // namespace ctxcmd

// The view kind an item of "copy to another view" copies into: the twelve items name the
// thirteen pattern kinds without the view's own (id - 33285 below the own kind, id - 33284 from
// it on); -1 for an id outside the twelve.
int TransferTargetKind(UINT id, int ownKind);

enum class ContextItemKind
{
    Command,
    Separator,
    Popup,
};

// One item of the menu as it is shown.
struct ContextMenuItem
{
    ContextItemKind kind = ContextItemKind::Command;
    UINT id = 0;      // commands only
    QString text;     // a tab separates the key the command also has
    bool enabled = true;
    bool checkable = false; // the strip column commands show which column drawing fills
    bool checked = false;
    std::vector<ContextMenuItem> items; // a popup's items
};

// What the menu is fitted to.
struct ContextMenuState
{
    int toolType = -1;          // the document's current tool type, -1 without a tool
    bool floatingBlock = false; // that tool holds a floating block
    bool keepSource = false;    // the rectangle selection copies its block (else moves it)
    QStringList copySwitchTexts; // the lines of string 812 (IDS_COPY_SWITCH_NAMES)
    bool clipboardBitmap = false; // the clipboard offers a picture
    int viewKind = 0;
    int machineType = -1;
    std::array<bool, 13> viewPresent{}; // the machine has view kind k (0..12)
    QStringList viewNames;              // the machine's names of view kinds 0..12
    // The control strip: the column drawing fills (m_nStripColumn), whether there is a current
    // machine and its last control column.
    int stripColumn = 0;
    bool hasMachine = false;
    int lastControlColumn = -1;
    // Whether a command has a handler that takes it now; null: every command has one.
    std::function<bool(UINT id)> commandEnabled;
};

// The machine's views and their names (GetViewAvailability, GetViewNames).
void SetMachineViews(ContextMenuState& state, int machineType);
// The state of a view of a document: its kind, the document's current tool, string 812 and the
// current machine's views; the clipboard and the command handlers are left to the caller.
ContextMenuState ContextMenuStateOf(const IInputView& view);

// The items of the menu for the state. The control strip's menu starts with the column
// commands, the one of the column drawing fills checked.
std::vector<ContextMenuItem> BuildViewContextMenu(const ContextMenuState& state);

// The command item of an id anywhere in the menu; NULL when the menu does not hold it.
const ContextMenuItem* FindContextItem(const std::vector<ContextMenuItem>& menu, UINT id);
