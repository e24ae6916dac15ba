/*
 * Builds a view's context menu as a tree of plain items and fits it to the view, its tool and the
 * machine. ContextMenuStateOf gathers those facts into a ContextMenuState; BuildViewContextMenu
 * then starts from the full menu and enables, renames, removes or adds items according to that
 * state. The order of its steps matters: the control strip's column commands go in last, after the
 * enabling pass and after the search for the last submenu. TransferTargetKind ties the transfer
 * commands to view kinds, and FindContextItem looks a command up in a finished tree.
 */
#include "document/ViewContextMenu.h"

#include "common/StringTable.h"
#include "document/DocumentFrame.h"
#include "document/SelectionCommands.h"
#include "document/SockDoc.h"
#include "document/ToolCommands.h"
#include "document/ViewInput.h"
#include "document/ViewLayers.h"
#include "machines/MachineTables.h"
#include "machines/StringList.h"
#include "tools/ToolSettings.h"
#include "tools/MoveTool.h"
#include "tools/SelMove.h"
#include "tools/ToolIds.h"

namespace {

using K = ContextItemKind;

// The labels of the menu's items (string-table ids).
constexpr UINT IDS_CTX_CUT = 45400;
constexpr UINT IDS_CTX_COPY = 45401;
constexpr UINT IDS_CTX_PASTE = 45402;
constexpr UINT IDS_CTX_COPY_SWITCH = 45403;
constexpr UINT IDS_CTX_SELECT_ALL = 45404;
constexpr UINT IDS_CTX_DELETE = 45405;
constexpr UINT IDS_CTX_CLEAR_PATTERN = 45406;
constexpr UINT IDS_CTX_IMPORT_PATTERN = 45407;
constexpr UINT IDS_CTX_IMPORT_BITMAP = 45408;
constexpr UINT IDS_CTX_EXPORT_BITMAP = 45409;
constexpr UINT IDS_CTX_SAVE_SELECTION = 45410;
constexpr UINT IDS_CTX_SAVE_PRINT = 45411;
constexpr UINT IDS_CTX_MULTIPLE_COPY = 45412;
constexpr UINT IDS_CTX_SELECT_COPY = 45413;
constexpr UINT IDS_CTX_MIRROR = 45414;
constexpr UINT IDS_CTX_MIRROR_SAME = 45415;
constexpr UINT IDS_CTX_MIRROR_REFLECT = 45416;
constexpr UINT IDS_CTX_ROTATE = 45417;
constexpr UINT IDS_CTX_ROTATE_RIGHT = 45418;
constexpr UINT IDS_CTX_ROTATE_LEFT = 45419;
constexpr UINT IDS_CTX_ROTATE_180 = 45420;
constexpr UINT IDS_CTX_FLIP = 45421;
constexpr UINT IDS_CTX_FLIP_HORIZONTAL = 45422;
constexpr UINT IDS_CTX_FLIP_VERTICAL = 45423;
constexpr UINT IDS_CTX_ROLL = 45424;
constexpr UINT IDS_CTX_REPEAT_COLOUR = 45425;
constexpr UINT IDS_CTX_REPLACE_COLOUR = 45426;
constexpr UINT IDS_CTX_SWAP_COLOURS = 45427;
constexpr UINT IDS_CTX_TRANSFER = 45428;

ContextMenuItem Cmd(UINT id, UINT labelId, const char* fallback)
{
    // The fallback labels are decoded as UTF-8 because some hold characters outside ASCII, such as
    // the degree sign in the rotate items.
    return {K::Command, id, LoadResString(labelId, QString::fromUtf8(fallback)), true, false, false, {}};
}
ContextMenuItem Sep() { return {K::Separator, 0, {}, true, false, false, {}}; }
ContextMenuItem Pop(UINT labelId, const char* fallback, std::vector<ContextMenuItem> items)
{
    return {K::Popup, 0, LoadResString(labelId, QString::fromUtf8(fallback)), true, false, false, std::move(items)};
}

// The first submenu of menu 130 as its resource holds it.
std::vector<ContextMenuItem> MenuResource()
{
    std::vector<ContextMenuItem> transfer;
    // These labels are placeholders: BuildViewContextMenu gives each entry the name of its target
    // view or removes it. The commands run from kTransferFirst to kTransferLast inclusive.
    for (UINT id = ctxcmd::kTransferFirst; id <= ctxcmd::kTransferLast; ++id)
        transfer.push_back({K::Command, id, QStringLiteral("VIEW %1").arg(id - ctxcmd::kTransferFirst + 1), true, false, false, {}});
    return {
        Cmd(ctxcmd::kCut, IDS_CTX_CUT, "Cut\tCtrl+X"),
        Cmd(ctxcmd::kCopy, IDS_CTX_COPY, "Copy\tCtrl+C"),
        Cmd(ctxcmd::kPaste, IDS_CTX_PASTE, "Paste\tCtrl+V"),
        Sep(),
        Cmd(ctxcmd::kCopySwitch, IDS_CTX_COPY_SWITCH, "Copy Switch\tShift"),
        Sep(),
        Cmd(ctxcmd::kSelectAll, IDS_CTX_SELECT_ALL, "Select All\tCtrl+A"),
        Cmd(ctxcmd::kDelete, IDS_CTX_DELETE, "Delete\tDel"),
        Cmd(ctxcmd::kClearPattern, IDS_CTX_CLEAR_PATTERN, "Clear Pattern"),
        Sep(),
        Cmd(ctxcmd::kImportPattern, IDS_CTX_IMPORT_PATTERN, "Import Pattern"),
        Cmd(ctxcmd::kImportBitmap, IDS_CTX_IMPORT_BITMAP, "Import Bitmap"),
        Cmd(ctxcmd::kExportBitmap, IDS_CTX_EXPORT_BITMAP, "Export Bitmap"),
        Cmd(ctxcmd::kSaveSelection, IDS_CTX_SAVE_SELECTION, "Save Selection as Pattern"),
        Cmd(ctxcmd::kSavePrintDocument, IDS_CTX_SAVE_PRINT, "Save Print Document"),
        Sep(),
        Cmd(toolcmd::kMultipleCopy, IDS_CTX_MULTIPLE_COPY, "Multiple Copy"),
        Cmd(toolcmd::kSelectCopy, IDS_CTX_SELECT_COPY, "Select and Copy"),
        Pop(IDS_CTX_MIRROR, "Symmetric Drawing",
            {Cmd(toolcmd::kMirrorSame, IDS_CTX_MIRROR_SAME, "Left and Right the Same"),
             Cmd(toolcmd::kMirrorReflect, IDS_CTX_MIRROR_REFLECT, "Left and Right Mirrored")}),
        Pop(IDS_CTX_ROTATE, "Rotate",
            {Cmd(toolcmd::kRotateRight, IDS_CTX_ROTATE_RIGHT, "Rotate Right 90°"),
             Cmd(toolcmd::kRotateLeft, IDS_CTX_ROTATE_LEFT, "Rotate Left 90°"),
             Cmd(toolcmd::kRotate180, IDS_CTX_ROTATE_180, "Rotate 180°")}),
        Pop(IDS_CTX_FLIP, "Flip",
            {Cmd(toolcmd::kFlipHorizontal, IDS_CTX_FLIP_HORIZONTAL, "Flip Horizontally"),
             Cmd(toolcmd::kFlipVertical, IDS_CTX_FLIP_VERTICAL, "Flip Vertically")}),
        Cmd(toolcmd::kRoll, IDS_CTX_ROLL, "Roll"),
        Cmd(ctxcmd::kRepeatColour, IDS_CTX_REPEAT_COLOUR, "Repeat Colour"),
        Cmd(ctxcmd::kReplaceColour, IDS_CTX_REPLACE_COLOUR, "Replace Colour"),
        Cmd(ctxcmd::kSwapColours, IDS_CTX_SWAP_COLOURS, "Swap Colours"),
        Sep(),
        Pop(IDS_CTX_TRANSFER, "Copy to Another View", std::move(transfer)),
    };
}

// The commands that work on the rectangle selection's floating block.
bool IsBlockCommand(UINT id)
{
    switch (id) {
    case ctxcmd::kDelete:
    case ctxcmd::kCopySwitch:
    case ctxcmd::kCut:
    case ctxcmd::kCopy:
    case ctxcmd::kSaveSelection: return true;
    // Paste falls through to here on purpose of the split in Fit, which ties it to the clipboard
    // and not to a floating block.
    default: return false;
    }
}

// Sets the enabled flag of the commands at every depth by recursing into the submenus. Separators
// and the submenus themselves keep their flag, so a submenu stays enabled even when all its
// commands are disabled.
void Fit(std::vector<ContextMenuItem>& items, const ContextMenuState& state, bool blockItems)
{
    for (ContextMenuItem& item : items) {
        if (item.kind == K::Popup) {
            Fit(item.items, state, blockItems);
            continue;
        }
        if (item.kind != K::Command)
            continue;
        // With no commandEnabled callback set, a command starts out enabled. The block and
        // clipboard conditions below can only narrow this answer, never turn a refused command
        // back on.
        bool enabled = !state.commandEnabled || state.commandEnabled(item.id);
        if (IsBlockCommand(item.id))
            enabled = enabled && blockItems;
        else if (item.id == ctxcmd::kPaste)
            enabled = enabled && state.clipboardBitmap;
        item.enabled = enabled;
    }
}

} // namespace

// The transfer commands number the other views and skip the view's own kind. With ownKind 2, the
// commands kTransferFirst + 0, 1, 2 give the kinds 0, 1, 3. The menu names its entries through
// this mapping, so code that carries out a command needs the same ownKind to reach the view the
// label named.
int TransferTargetKind(UINT id, int ownKind)
{
    // The range test has to come before the subtraction, since the ids are unsigned and a smaller
    // one would wrap around. The -1 tells callers that the id is no transfer command.
    if (id < ctxcmd::kTransferFirst || id > ctxcmd::kTransferLast)
        return -1;
    const int below = int(id - ctxcmd::kTransferFirst);
    return below < ownKind ? below : below + 1;
}

void SetMachineViews(ContextMenuState& state, int machineType)
{
    state.machineType = machineType;
    for (int k = 0; k < int(state.viewPresent.size()); ++k)
        state.viewPresent[std::size_t(k)] = GetViewAvailability(machineType, k) != 0;
    // Emptied first so that a state used again for another machine keeps no names of the previous
    // one.
    state.viewNames.clear();
    GetViewNames(state.viewNames, machineType);
}

// Without a document or a tool, the tool fields keep their defaults. commandEnabled and
// clipboardBitmap are not filled here, so a caller that wants them to count has to set them before
// building the menu.
ContextMenuState ContextMenuStateOf(const IInputView& view)
{
    ContextMenuState state;
    state.viewKind = view.Kind();
    if (const CSockDoc* doc = view.Document())
        if (const CMoveTool* tool = doc->GetTool()) {
            state.toolType = tool->m_nToolType;
            state.floatingBlock = tool->HasFloatingBitmap();
            // Only the rectangle selection has a keep-source flag; for other tools the cast gives
            // null and keepSource keeps its default.
            if (const auto* selection = dynamic_cast<const CSelMove*>(tool))
                state.keepSource = selection->m_bKeepSource != 0;
        }
    LoadStringList(state.copySwitchTexts, IDS_COPY_SWITCH_NAMES);
    SetMachineViews(state, DocumentShell().CurrentMachineType());
    state.stripColumn = int(GetToolSettings()->m_nStripColumn);
    state.hasMachine = DocumentShell().CurrentMachineType() >= 0;
    state.lastControlColumn = DocumentShell().LastControlColumn();
    return state;
}

std::vector<ContextMenuItem> BuildViewContextMenu(const ContextMenuState& state)
{
    // Each call works on a fresh tree, so the removals and new labels below don't carry over to
    // the next menu.
    std::vector<ContextMenuItem> menu = MenuResource();

    // The block items serve the rectangle selection holding a floating block.
    const bool blockItems = state.toolType == tooltype::kSelMove && state.floatingBlock;
    // This pass goes by id over the full tree, so commandEnabled is also asked about commands that
    // later steps remove.
    Fit(menu, state, blockItems);

    // The copy switch says what choosing it does: stop copying while the block is copied.
    if (blockItems && state.copySwitchTexts.size() == 2)
        for (ContextMenuItem& item : menu)
            if (item.kind == K::Command && item.id == ctxcmd::kCopySwitch)
                item.text = state.copySwitchTexts[state.keepSource ? 1 : 0];

    // Re-colouring works on the main layer only.
    if (state.viewKind != 0)
        std::erase_if(menu, [](const ContextMenuItem& item) {
            // Only Repeat Colour goes; Replace Colour and Swap Colours stay for every view kind.
            // The search covers the top level alone, which is where the item sits.
            return item.kind == K::Command && item.id == ctxcmd::kRepeatColour;
        });

    // The last submenu names the machine's other views; the views it lacks are left out.
    for (auto it = menu.rbegin(); it != menu.rend(); ++it) {
        // Searching from the end finds the transfer submenu without knowing its position, so it
        // has to remain the last submenu of MenuResource.
        if (it->kind != K::Popup)
            continue;
        for (ContextMenuItem& item : it->items) {
            const int k = TransferTargetKind(item.id, state.viewKind);
            QString name;
            // The bounds are tested before the lookup: k is -1 for an id outside the transfer
            // range, and the step over the own kind can carry it past the last view.
            if (k >= 0 && k < int(state.viewPresent.size()) && state.viewPresent[std::size_t(k)]) {
                name = state.viewNames.value(k);
                if (name.isEmpty())
                    name = GetDefaultViewName(state.machineType, k);
            }
            // An empty name marks the entry for the removal below, as when the machine lacks the
            // view.
            item.text = name;
        }
        std::erase_if(it->items, [](const ContextMenuItem& item) { return item.text.isEmpty(); });
        // Stops after the transfer submenu; going on would clear the labels of the rotate, flip
        // and mirror entries and remove them.
        break;
    }

    // The strip's own commands: which column drawing there fills.
    if (state.viewKind == kControlStripKind) {
        std::vector<ContextMenuItem> columns;
        for (UINT id : kStripColumnCommands) {
            ContextMenuItem item{K::Command, id, StripColumnCommandLabel(id), true, true, false, {}};
            // Fit has already run and did not see these items, so commandEnabled is applied here,
            // together with the limits set by the machine and its last control column.
            item.enabled = (!state.commandEnabled || state.commandEnabled(id))
                           && IsStripColumnCommandEnabled(id, state.hasMachine, state.lastControlColumn);
            item.checked = StripColumnOfCommand(id) == state.stripColumn;
            columns.push_back(std::move(item));
        }
        columns.push_back(Sep());
        // Placed at the front, with the separator dividing the column commands from the general
        // ones.
        menu.insert(menu.begin(), columns.begin(), columns.end());
    }
    return menu;
}

// Searches depth first and returns the first command with the id, or null when there is none. Only
// commands are compared, as separators and submenus carry id 0. The pointer leads into the
// caller's menu, so it lasts only while that vector lives and is not changed.
const ContextMenuItem* FindContextItem(const std::vector<ContextMenuItem>& menu, UINT id)
{
    for (const ContextMenuItem& item : menu) {
        if (item.kind == K::Command && item.id == id)
            return &item;
        if (item.kind == K::Popup)
            if (const ContextMenuItem* found = FindContextItem(item.items, id))
                return found;
    }
    return nullptr;
}
