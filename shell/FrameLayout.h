// What the main window is made of, without any widget: the menu trees of the two menu bars and
// the toolbar menus, the toolbars' buttons with the buttons each machine keeps, the docking
// panes, the status-bar panes and their texts, the titles, and the commands' prompts.
#pragma once

#include "platform/WinTypes.h"

#include <QRect>
#include <QString>
#include <Qt>
#include <QStringList>

#include <array>
#include <optional>
#include <vector>

// ---------------------------------------------------------------------------------------------
// Column groups of the current pattern file type: which colour views the machine has.

inline constexpr int kMaxColumnGroupsShown = 7;

struct ColumnGroupUse
{
    int count = 6; // 7 for machine types 48 and 53, else 6
    std::array<bool, kMaxColumnGroupsShown> used{true, true, true, true, true, true, true};
    bool Used(int group) const { return group >= 0 && group < count && used[std::size_t(group)]; }
};

// Reads the map in groups of three entries: a group is used when one of its entries is not
// kColumnMapNoColumn. Reads stay inside the map's own entries (an entry beyond them counts as
// unused) and the last group is not read: it always counts as used. Without a map every group
// counts as used.
ColumnGroupUse CountColumnGroups(const WORD* map, DWORD entries, int machineType);
// The same for the column map of the format handler of the current file type.
ColumnGroupUse CurrentColumnGroups();

// ---------------------------------------------------------------------------------------------
// Menus.

enum class MenuItemKind
{
    Command,
    Separator,
    Popup,
    RecentFiles, // the place of the recent-file items (command 57616)
    ToolbarList, // the place of the list of toolbars (command 32771)
    LineWidth,   // a line-width item drawn with its line (commands 32671..32677)
};

// One item of a menu as its definition gives it.
struct MenuItemDef
{
    MenuItemKind kind = MenuItemKind::Command;
    UINT id = 0;              // the command id; 0 for separators and popups
    UINT labelId = 0;         // the string-table entry of the label
    const char* fallback = ""; // the English label when the table lacks the entry (UTF-8)
    std::vector<MenuItemDef> items; // a popup's items
};

// The definition of menu 128 (no document), 129 (document), 294 (line widths), 33028 (chain
// editing) or 33030 (backup folder); empty for any other id.
const std::vector<MenuItemDef>& MenuDefinition(UINT menuId);

// One item of a menu as it is shown.
struct MenuEntry
{
    MenuItemKind kind = MenuItemKind::Command;
    UINT id = 0;
    QString text;
    std::vector<MenuEntry> items;
    int lineWidth = 0; // LineWidth items: the thickness in pixels
};

// What the menus are fitted to.
struct MenuContext
{
    int machineType = -1; // -1: no current machine
    ColumnGroupUse groups;
    std::array<int, 14> viewAvailability{}; // GetViewAvailability per view kind
    QStringList viewNames;                  // the machine's names of view kinds 0..12
    QStringList languageNames;              // the lines of string 767
};
// The context of the current machine, file type and language.
MenuContext CurrentMenuContext();

// The menu as the menu bar shows it: the labels of the loaded language, then every popup fitted
// by command id: the language items replaced by the 13 languages, the needle-selection view
// items kept for the views the machine has (and named by the machine), the items that are never
// shown removed (33024, 33074, 33072, 33281), and separators tidied.
std::vector<MenuEntry> BuildMenu(UINT menuId, const MenuContext& context);

// The label of a command in the first menu that holds it (129, 128, then the toolbar menus);
// empty when no menu holds it.
QString CommandMenuLabel(UINT id);
// Every command id in a menu tree, depth first (separators and popups left out).
std::vector<UINT> MenuCommandIds(const std::vector<MenuEntry>& menu);

// The label without mnemonic marks and without the accelerator text after a tab.
QString StripMenuLabel(const QString& label);

// ---------------------------------------------------------------------------------------------
// Commands.

// A command's prompt: the status-bar text, a line feed, and the tooltip.
struct CommandPrompt
{
    QString statusTip;
    QString toolTip;
};
CommandPrompt SplitPrompt(const QString& text);
CommandPrompt GetCommandPrompt(UINT id);

// Every command id that a menu or toolbar of the frame shows.
std::vector<UINT> FrameCommandIds();

// The accelerator table of the main window.
struct Accelerator
{
    QKeyCombination keys;
    UINT id;
};
const std::vector<Accelerator>& FrameAccelerators();

// ---------------------------------------------------------------------------------------------
// Toolbars.

enum DockSide : unsigned
{
    kDockNone = 0,
    kDockLeft = 1,
    kDockRight = 2,
    kDockTop = 4,
    kDockBottom = 8,
    kDockAny = 15,
};

struct ToolbarDef
{
    UINT id;            // resource id
    UINT titleId;       // string-table entry of the title
    const char* fallback;
    unsigned sides;     // DockSide bits
};
// The five toolbars in the order the frame creates them: standard, view, drawing settings,
// colour context, chain.
const std::vector<ToolbarDef>& FrameToolbars();
const ToolbarDef* FindToolbar(UINT toolbarId);
QString ToolbarTitle(UINT toolbarId);

// The buttons of a toolbar resource in order; 0 is a separator.
const std::vector<UINT>& ToolbarResource(UINT toolbarId);

enum class ToolbarButtonKind
{
    Command,
    Separator,
    Label,        // shows a text (the view toolbar's first button)
    ReadOnlyEdit, // the chain name
    MenuButton,   // a button that carries a menu (menuId)
    ShapeMenuButton, // a button that carries the template-shape popup
};
struct ToolbarButton
{
    UINT id = 0;
    ToolbarButtonKind kind = ToolbarButtonKind::Command;
    UINT menuId = 0;
    bool operator==(const ToolbarButton&) const = default;
};

// The view buttons a machine lacks: 33214..33218 for empty groups 0..4, 33219 unless the machine
// type is 48 with group 5 used, 33213 when the last group is empty.
std::vector<UINT> RemovedViewButtons(int machineType, const ColumnGroupUse& groups);
// The buttons of a toolbar after its reset: removed buttons left out, replaced buttons with
// their kind (menu buttons with their menus, the chain name edit box, the view label).
std::vector<ToolbarButton> ResetToolbar(UINT toolbarId, int machineType, const ColumnGroupUse& groups);

// The picture sets of a toolbar: the resource bitmap, and in high colour its cold, disabled and
// hot bitmaps (0 = none).
struct ToolbarImages
{
    UINT bitmap = 0;
    UINT cold = 0;
    UINT disabled = 0;
    UINT hot = 0;
    bool operator==(const ToolbarImages&) const = default;
};
ToolbarImages GetToolbarImages(UINT toolbarId, int machineType, bool highColour);

// The text of the view toolbar's label button (string 133).
QString MapViewsLabel();

// ---------------------------------------------------------------------------------------------
// Docking panes.

struct PaneDef
{
    UINT id;
    UINT captionId;        // 0: the caption comes from elsewhere (information bar) or is empty
    const char* fallback;
    unsigned sides;        // allowed DockSide bits (kDockNone: floating only)
    DockSide startSide;    // kDockNone: starts floating
    int width;
    int height;
    bool closable;
    bool floatable;
    bool startsHidden;
    bool autoHide = false;        // may collapse to a tab at its side (a pin on its caption)
    bool startsCollapsed = false; // starts collapsed at its start side
};
// Information bar, tool box, tool-options pane, colour bar, view merge list, docked chain editor.
const std::vector<PaneDef>& FramePanes();
const PaneDef* FindPane(UINT paneId);
QString PaneCaption(UINT paneId);

// The width the docked chain editor is given along its docking direction.
inline constexpr int kChainPaneExtent = 630;
// The height the tool-options pane keeps below the tool box.
inline constexpr int kToolOptionsKeptHeight = 20;

// The information bar's caption at creation, and its title: the second line of string 177 when
// that string has exactly two lines, else "Detail informations ...".
inline constexpr char kInfoBarCaption[] = "Detail Information ...";
QString InfoBarTitleFor(const QString& text177);
QString InfoBarTitle();

// ---------------------------------------------------------------------------------------------
// Status bar.

struct StatusPaneDef
{
    UINT indicator; // 0: the stretching pane
    int width;      // 0: takes the rest
};
inline constexpr int kStatusPaneCount = 6;
const std::array<StatusPaneDef, kStatusPaneCount>& StatusPanes();

// Pane 3: "W = %d, H = %d" when both are non-zero, else string 175.
QString StatusSizeText(int width, int height);
// Pane 4: "%d%%" of zoom × 100 with a view, else string 174.
QString StatusZoomText(std::optional<double> zoom);

// ---------------------------------------------------------------------------------------------
// Title.

// String 669, or the short English product title.
QString ProductTitle();
// The machine's display name, " - " and the product title.
QString FrameTitle(const QString& machineName);
// The window text: the title, and " - " with the active document's title when there is one.
QString FrameWindowText(const QString& title, const QString& documentTitle);

// ---------------------------------------------------------------------------------------------
// Line-width menu items.

struct LineItemSize
{
    int width;
    int height;
};
// Width 4 text units + 50 pixels; height the larger of the font height and the thickness, + 10.
LineItemSize LineStyleItemSize(int textUnit, int fontHeight, int thickness);
// Where an item draws inside its rectangle (already shrunk by 1): the text 5 pixels in from the
// left, 4 text units wide or as wide as the text is drawn when that is more; the line between the
// text's right edge and the rectangle's right edge, 5 pixels off each, thickness pixels high and
// centred, so it never runs into the text.
struct LineItemPlaces
{
    QRect text;
    QRect line; // empty when the item is too narrow for one
};
LineItemPlaces LineStyleItemPlaces(const QRect& inside, int textUnit, int textWidth, int thickness);
