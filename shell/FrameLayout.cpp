/*
 * Turns fixed tables of menus, toolbars, panes and status indicators into what the main window
 * shows for one machine. A menu starts as a static definition; BuildMenu resolves its labels into
 * a fresh copy, and FitPopup then removes, renames and tidies entries in that copy by a
 * MenuContext, usually taken from CurrentMenuContext just before. The definitions themselves are
 * never changed, so FrameCommandIds and CommandMenuLabel can read them whatever the machine is.
 * Toolbars follow the same path from ToolbarResource to ResetToolbar. The tables are
 * function-local statics, built on first use, and references and pointers into them stay valid for
 * the rest of the run.
 */
#include "shell/FrameLayout.h"

#include "common/LanguageCodes.h"
#include "common/StringTable.h"
#include "machines/MachineTables.h"
#include "machines/Machine.h"
#include "machines/StringList.h"
#include "patterndata/DocHandler.h"
#include "patterndata/PatternData.h"
#include "document/DocumentFrame.h"
#include "shell/AppContext.h"
#include "shell/FrameCommands.h"
#include "shell/FrameStrings.h"

#include <QRegularExpression>

#include <algorithm>

// ---------------------------------------------------------------------------------------------
// Column groups

ColumnGroupUse CountColumnGroups(const WORD* map, DWORD entries, int machineType)
{
    // Each group owns three consecutive map entries: group k has 3k to 3k+2. A group is in use
    // when at least one of them names a column.
    ColumnGroupUse use;
    use.count = GetColorGroupCount(machineType);
    use.used.fill(false);
    // The groups start as present, so without a map, or with an empty one, the machine is treated
    // as having its full set.
    for (int k = 0; k < use.count; ++k)
        use.used[std::size_t(k)] = true;
    if (!map || entries == 0)
        return use;
    // The last group always counts as present and is not read.
    for (int k = 0; k + 1 < use.count; ++k) {
        // With a count of 3, group 0 is judged by entries 0 to 2 and group 1 by 3 to 5, while
        // entries 6 to 8 are not looked at.
        bool used = false;
        // The second bound guards against a short map: with 4 entries group 1 is judged by entry 3
        // alone, and a group wholly past the end, unless it is the last, counts as unused.
        for (DWORD i = DWORD(3 * k); i < DWORD(3 * k + 3) && i < entries; ++i)
            used = used || map[i] != kColumnMapNoColumn;
        use.used[std::size_t(k)] = used;
    }
    return use;
}

ColumnGroupUse CurrentColumnGroups()
{
    const CBaseDocX* handler = FindColumnMapHandler(CurrentFileType(), GetCurrentMachineType());
    // Passing no map makes CountColumnGroups report the machine's groups as present, so menus and
    // toolbars stay complete while there is no handler to ask.
    if (!handler)
        return CountColumnGroups(nullptr, 0, GetCurrentMachineType());
    return CountColumnGroups(handler->m_pColumnMap.get(), handler->m_nColumnMapCount, GetCurrentMachineType());
}

// ---------------------------------------------------------------------------------------------
// Menu definitions

namespace {

using K = MenuItemKind;

MenuItemDef Cmd(UINT id, UINT labelId, const char* fallback) { return {K::Command, id, labelId, fallback, {}}; }
MenuItemDef Sep() { return {K::Separator, 0, 0, "", {}}; }
MenuItemDef Pop(UINT labelId, const char* fallback, std::vector<MenuItemDef> items)
{
    return {K::Popup, 0, labelId, fallback, std::move(items)};
}

MenuItemDef RecentFilesPopup()
{
    // A single entry of its own kind stands for the whole list and carries the first of the ten
    // recent-file ids. Resolve copies it like any other entry and does not expand it.
    return Pop(IDS_MENU_RECENT, "Recent &Files",
               {{K::RecentFiles, ID_FILE_MRU_FILE1, IDS_LABEL_RECENT_FILE, "Recent File", {}}});
}
MenuItemDef ToolbarsPopup()
{
    // As with the recent files, one entry represents a list. Its label id is 0 and its fallback
    // empty, so it resolves to an empty text.
    return Pop(IDS_MENU_TOOLBARS, "&Toolbars", {{K::ToolbarList, ID_VIEW_TOOLBARS, 0, "", {}}});
}
MenuItemDef FileEditingPopup()
{
    return Pop(IDS_MENU_FILE_EDITING, "&Machine Files",
               {Cmd(ID_MACHINE_FILE, 45180, "&Machine File"), Cmd(ID_WORK_FILE, 45181, "&Working File")});
}
MenuItemDef LanguagePopup()
{
    // These two items are what the menu shows when no language names could be loaded. Otherwise
    // FitLanguageItems replaces them with the full set, recognising this popup by
    // ID_LANGUAGE_FIRST.
    return Pop(IDS_MENU_LANGUAGES, "&Languages",
               {Cmd(ID_LANGUAGE_FIRST, 45184, "&Chinese Simplified"), Cmd(ID_LANGUAGE_FIRST + 1, 45185, "&English")});
}
MenuItemDef HelpPopup()
{
    return Pop(IDS_MENU_HELP, "&Help",
               {Cmd(ID_HELP_FINDER, 45186, "Help &Topics"), Sep(), Cmd(ID_APP_ABOUT, 45187, "&Version"),
                Cmd(ID_UPDATE_HISTORY, 45188, "Update &History")});
}

MenuItemDef FileNew() { return Cmd(ID_FILE_NEW, 45101, "&New\tCtrl+N"); }
MenuItemDef FileOpen() { return Cmd(ID_FILE_OPEN, 45102, "&Open...\tCtrl+O"); }
MenuItemDef FileExit() { return Cmd(ID_APP_EXIT, 45115, "E&xit"); }
MenuItemDef StatusBarItem() { return Cmd(ID_VIEW_STATUS_BAR, 45120, "&Status Bar"); }

std::vector<MenuItemDef> MakeDocumentMenu()
{
    // The definition is the full menu, including items that FitPopup takes out again, such as the
    // colour scheme and Restore. Separators may be left dangling by that, as the one before the
    // colour scheme is, and TidySeparators removes them afterwards.
    return {
        Pop(IDS_MENU_FILE, "&File",
            {FileNew(), FileOpen(), Sep(), Cmd(ID_FILE_SAVE, 45103, "&Save\tCtrl+S"),
             Cmd(ID_FILE_SAVE_USB, 45104, "Save to &USB Drive\tCtrl+U"),
             Cmd(ID_FILE_SAVE_AS, 45105, "Save &As...\tCtrl+Shift+S"), Sep(),
             Cmd(ID_IMPORT_PATTERN, 45106, "&Import Pattern"), Cmd(ID_IMPORT_BITMAP, 45107, "Import &Bitmap"), Sep(),
             Cmd(ID_IMPORT_CHAIN_TEMPLATE, 45108, "Import Chain &Template"), Sep(),
             Cmd(ID_EXPORT_PATTERN, 45109, "Expo&rt Pattern"), Cmd(ID_EXPORT_BITMAP, 45110, "Export Bit&map"),
             Cmd(ID_EXPORT_SELECTION, 45111, "&Export Selection as Pattern"), Sep(),
             Cmd(ID_SAVE_PRINT_DOCUMENT, 45112, "Save &Print Document"), Sep(), RecentFilesPopup(), Sep(),
             Cmd(ID_FILE_CLOSE, 45114, "&Close"), Sep(), FileExit()}),
        Pop(IDS_MENU_VIEW, "&View",
            {ToolbarsPopup(), StatusBarItem(), Cmd(ID_VIEW_CONTROL_STRIP, 45121, "Control Strip"),
             Cmd(ID_VIEW_MAX_MIN, 45122, "Zoom to Minimum or Maximum\tF10"),
             Cmd(ID_VIEW_CROSS_CURSOR, 45123, "Cross-hair Cursor\tF9")}),
        Pop(IDS_MENU_EDIT, "&Edit",
            {Cmd(ID_UNDO, 45130, "&Undo\tCtrl+Z"), Sep(), Cmd(ID_BITMAP_TRANSPARENT, 45131, "Transparent Bitmap"),
             Cmd(ID_EDIT_SELECT_ALL, 45132, "Select All\tCtrl+A"), Cmd(ID_COPY_SWITCH, 45137, "Copy Switch\tShift"),
             Cmd(ID_EDIT_CLEAR_ALL, 45133, "Clear Pattern"), Sep(),
             Cmd(ID_EDIT_CUT, 45134, "Cu&t\tCtrl+X"), Cmd(ID_EDIT_COPY, 45135, "&Copy\tCtrl+C"),
             Cmd(ID_EDIT_PASTE, 45136, "&Paste\tCtrl+V")}),
        Pop(IDS_MENU_NEEDLE_VIEWS, "&Colour Views",
            {Cmd(32763, 45140, "1F Main Feed"), Cmd(32764, 45141, "1C Colour"), Cmd(32765, 45142, "2C Colour"),
             Cmd(32766, 45143, "3C Colour"), Cmd(32767, 45144, "4C Colour"), Cmd(32768, 45145, "5C Colour"),
             Cmd(ID_SHOW_VIEW_TERRY, 45146, "Heel Terry"), Cmd(ID_SHOW_VIEW_SINKER, 45147, "Sinker Heel"),
             Cmd(33283, 45148, "Face-Needle Heel Colour Change"), Cmd(ID_SHOW_VIEW_PLAIN, 45149, "Plain Stitch"), Sep(),
             Cmd(ID_SHOW_ALL_VIEWS, 45150, "Open All Views Above")}),
        Pop(IDS_MENU_PATTERN, "&Pattern",
            {Cmd(ID_PATTERN_PROPERTIES, 45160, "Pattern &Properties"), Cmd(ID_PATTERN_LOOPS, 45161, "Pattern &Loops"),
             Sep(), Cmd(ID_HEEL_COLOUR_CHANGE, 45162, "&Heel Colour Change"),
             Cmd(ID_TUCK_PRESS_LOOPS, 45163, "T&uck/Press Loops"), Cmd(ID_HEEL_TERRY, 45164, "Heel Terr&y Pattern"),
             Cmd(ID_MAIN_FEEDER, 45165, "&Main Feeder Setup"),
             Cmd(ID_FACE_HEEL_FEEDERS, 45166, "&Face-Needle Heel Colour Change"),
             Cmd(ID_DENSITY_SETTINGS, 45167, "&Density Settings"), Sep(),
             Pop(IDS_MENU_CHAIN_EDITING, "Chain &Editing",
                 {Cmd(ID_CHAIN_COMMAND_EDIT, 45168, "&Command Level Editing"),
                  Cmd(ID_CHAIN_ACTION_EDIT, 45169, "&Action Level Editing")}),
             Cmd(ID_ACTION_MANAGEMENT, 45170, "Ac&tion Management"), Sep(),
             Cmd(ID_COLOUR_SCHEME, 45171, "&Colours")}),
        FileEditingPopup(),
        Pop(IDS_MENU_BACKUP, "Backup and Restore",
            {Cmd(ID_BACKUP_SETTINGS, 45182, "Backup Settings"), Cmd(ID_RESTORE, 45183, "Restore")}),
        LanguagePopup(),
        HelpPopup(),
    };
}

// The shared popups and items come from the same helpers as in the document menu, so a label or id
// changed there changes in both bars.
std::vector<MenuItemDef> MakeFrameMenu()
{
    return {
        Pop(IDS_MENU_FILE, "&File", {FileNew(), FileOpen(), Sep(), RecentFilesPopup(), Sep(), FileExit()}),
        Pop(IDS_MENU_VIEW, "&View", {ToolbarsPopup(), StatusBarItem()}),
        FileEditingPopup(),
        LanguagePopup(),
        HelpPopup(),
    };
}

std::vector<MenuItemDef> MakeLineWidthMenu()
{
    static const char* const fallbacks[] = {"1 px", "2 px", "3 px", "4 px", "5 px", "6 px", "7 px"};
    std::vector<MenuItemDef> items;
    // Command id, label id and fallback advance together: i = 2 gives command 32673, string 45192
    // and "3 px". Resolve later works the width out from the command id, so the ids must stay
    // consecutive.
    for (UINT i = 0; i < 7; ++i)
        items.push_back({K::LineWidth, ID_LINE_WIDTH_FIRST + i, 45190 + i, fallbacks[i], {}});
    return items;
}

// The labels of string 767 as the table of interface languages gives them.
const char* const kLanguageFallbacks[kLanguageCount] = {
    "简体中文(Chinese Simplified)", "英语(&English)", "Türkçe(Turkish)", "русский(Russian)",
    "عربی(&Arab)", "española(Spanish)", "فارسی(&Farsi)", "français(&French)",
    "한국어(&Korean)", "italiano(&Italian)", "português(&Portuguese)", "ភាសាខ្មែរ(&Khmer)",
    "にほんご(Japanese)",
};

QString Label(const MenuItemDef& def)
{
    // A label id of 0 means the text is not in the string table, and the fallback is used as it
    // is. Fallbacks are UTF-8, because the language names hold non-Latin letters.
    if (def.labelId == 0)
        return QString::fromUtf8(def.fallback);
    return LoadResString(def.labelId, QString::fromUtf8(def.fallback));
}

MenuEntry Resolve(const MenuItemDef& def)
{
    MenuEntry entry;
    entry.kind = def.kind;
    entry.id = def.id;
    entry.text = Label(def);
    // The width in pixels is the position in the id range plus one: 32671 gives 1 and 32677 gives
    // 7.
    if (def.kind == K::LineWidth)
        entry.lineWidth = int(def.id - ID_LINE_WIDTH_FIRST) + 1;
    // Submenus are resolved with their parent, so the copy has the full depth of the definition
    // before any fitting starts.
    for (const MenuItemDef& item : def.items)
        entry.items.push_back(Resolve(item));
    return entry;
}

// Looks at one level only and leaves popups and separators out, as neither has a command id of its
// own. Nested menus are reached by the recursion in FitPopup, not from here.
bool Holds(const std::vector<MenuEntry>& items, UINT id)
{
    return std::any_of(items.begin(), items.end(), [id](const MenuEntry& e) { return e.kind != K::Popup && e.kind != K::Separator && e.id == id; });
}

// The position counts separators and popups too, although neither can be the match. The result is
// -1 when the id is not at this level.
qsizetype IndexOf(const std::vector<MenuEntry>& items, UINT id)
{
    for (std::size_t i = 0; i < items.size(); ++i)
        if (items[i].kind != K::Popup && items[i].kind != K::Separator && items[i].id == id)
            return qsizetype(i);
    return -1;
}

// Removing an absent id is harmless, which lets FitPopup run the same removals on any popup. The
// separators around a removed item stay until TidySeparators runs.
void RemoveId(std::vector<MenuEntry>& items, UINT id)
{
    std::erase_if(items, [id](const MenuEntry& e) { return e.kind != K::Popup && e.kind != K::Separator && e.id == id; });
}

// A missing or empty name falls back to the default of the machine type, so a renamed item doesn't
// end up with a blank text for lack of a loaded name.
QString ViewName(const MenuContext& context, int kind)
{
    const QString name = context.viewNames.value(kind);
    return name.isEmpty() ? GetDefaultViewName(context.machineType, kind) : name;
}

// A kind outside the array counts as unavailable. With no machine the context holds zeros, so the
// answer is then false for any kind.
bool ViewAvailable(const MenuContext& context, int kind)
{
    return kind >= 0 && kind < int(context.viewAvailability.size()) && context.viewAvailability[std::size_t(kind)] != 0;
}

// The new text replaces the whole label, including an access key or a shortcut after a tab.
// RelabelImportItems carries the access key over itself for that reason.
void Relabel(std::vector<MenuEntry>& items, UINT id, const QString& text)
{
    for (MenuEntry& e : items)
        if (e.kind == K::Command && e.id == id)
            e.text = text;
}

// The needle-selection view items follow the views the machine has.
void FitViewItems(std::vector<MenuEntry>& items, const MenuContext& context)
{
    const qsizetype all = IndexOf(items, ID_SHOW_ALL_VIEWS);
    // "Open all" marks the needle-view popup, so other menus leave here untouched. Position 0
    // would mean there are no view items above it. Without a machine the items keep the labels
    // they were defined with.
    if (all <= 0 || context.machineType < 0)
        return;
    const int type = context.machineType;
    // Pairs of command id and whether it stays. The decisions are made first and carried out in
    // one loop below, so an id without a pair, such as "open all", is kept.
    std::vector<std::pair<UINT, bool>> keep;
    // 32764..32768: column groups 0..4 and views 4..8.
    for (int k = 0; k < 5; ++k)
        keep.emplace_back(ID_SHOW_VIEW_1F + 1 + UINT(k), context.groups.Used(k) && ViewAvailable(context, 4 + k));
    keep.emplace_back(ID_SHOW_VIEW_1F, ViewAvailable(context, 3));
    // Type 48 keeps the terry item without its availability being asked. Other types must pass the
    // terry test, which is given the type less 7, and have view 9 as well.
    keep.emplace_back(ID_SHOW_VIEW_TERRY, type == 48 || (IsAnyTerryType(type - 7) && ViewAvailable(context, 9)));
    const bool heelViews = type == 48 || type == 52;
    // Types 48 and 52 share the two heel items, but the plain-stitch item needs type 48. A machine
    // of type 52 can therefore keep 33282 and 33283 and still loses 33284.
    keep.emplace_back(ID_SHOW_VIEW_SINKER, heelViews && ViewAvailable(context, 10));
    keep.emplace_back(ID_SHOW_VIEW_SINKER + 1, heelViews && ViewAvailable(context, 11));
    keep.emplace_back(ID_SHOW_VIEW_PLAIN, type == 48 && ViewAvailable(context, 12));
    for (const auto& [id, stays] : keep)
        if (!stays)
            RemoveId(items, id);
    // Renaming comes after the removals, and an id that is gone is simply not found. The items for
    // views 5 to 8 are not renamed and keep their menu labels.
    Relabel(items, ID_SHOW_VIEW_1F + 1, ViewName(context, 4));
    Relabel(items, ID_SHOW_VIEW_1F, ViewName(context, 3));
    Relabel(items, ID_SHOW_VIEW_TERRY, ViewName(context, 9));
    Relabel(items, ID_SHOW_VIEW_SINKER, ViewName(context, 10));
    Relabel(items, ID_SHOW_VIEW_SINKER + 1, ViewName(context, 11));
    Relabel(items, ID_SHOW_VIEW_PLAIN, ViewName(context, 12));
}

void FitLanguageItems(std::vector<MenuEntry>& items, const MenuContext& context)
{
    // The first language id identifies the languages popup. Without loaded names the items of the
    // definition are kept rather than replaced.
    if (!Holds(items, ID_LANGUAGE_FIRST) || context.languageNames.isEmpty())
        return;
    // The old items must go before the new ones come in, because both use the same ids and would
    // otherwise appear twice.
    std::erase_if(items, [](const MenuEntry& e) {
        return e.kind == K::Command && e.id >= ID_LANGUAGE_FIRST && e.id <= ID_LANGUAGE_LAST;
    });
    std::vector<MenuEntry> languages;
    for (int i = 0; i < kLanguageCount; ++i) {
        MenuEntry entry;
        entry.id = ID_LANGUAGE_FIRST + UINT(i);
        const QString line = context.languageNames.value(i);
        entry.text = line.isEmpty() ? QString::fromUtf8(kLanguageFallbacks[i]) : line;
        languages.push_back(std::move(entry));
    }
    // The languages go in front, so whatever else the popup holds follows them in its old order.
    items.insert(items.begin(), languages.begin(), languages.end());
}

// No separator at either end and none next to another.
void TidySeparators(std::vector<MenuEntry>& items)
{
    // The kept entries are gathered in a second list, whose last element tells whether a separator
    // would lead or double. "sep A sep sep B sep" becomes "A sep B sep" in the loop, and the
    // closing loop drops the last one.
    std::vector<MenuEntry> tidy;
    for (MenuEntry& e : items) {
        if (e.kind == K::Separator && (tidy.empty() || tidy.back().kind == K::Separator))
            continue;
        tidy.push_back(std::move(e));
    }
    while (!tidy.empty() && tidy.back().kind == K::Separator)
        tidy.pop_back();
    items = std::move(tidy);
}

// The access key of a menu text: the character after its single '&' ("&Import", "导入花样(&I)");
// none when it has none.
QChar AccessKey(const QString& text)
{
    // The loop ends one character early, since an '&' at the very end has nothing to mark.
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text.at(i) != QLatin1Char('&'))
            continue;
        if (text.at(i + 1) != QLatin1Char('&'))
            return text.at(i + 1);
        // A doubled '&' is a literal one, so both characters are skipped: "A&&B &C" gives C, not
        // B.
        ++i;
    }
    return {};
}

// The text with the key as its access key, unless it has one: on the key's letter, the first
// that starts a word or else the first anywhere, or after the text as "(&K)" where it lacks the
// letter, as the Chinese menus write it.
QString WithAccessKey(const QString& text, QChar key)
{
    // A text that brings its own access key wins over the one handed in, which keeps a translated
    // mark and avoids a second one.
    if (key.isNull() || !AccessKey(text).isNull())
        return text;
    // The shortcut after the tab is set aside, so that the key is neither searched for in "Ctrl+S"
    // nor appended behind it.
    const qsizetype tab = text.indexOf(QLatin1Char('\t'));
    const QString label = tab < 0 ? text : text.left(tab);
    const QString rest = tab < 0 ? QString() : text.mid(tab);
    qsizetype at = -1;
    for (qsizetype i = 0; i < label.size() && at < 0; ++i)
        if (label.at(i).toUpper() == key.toUpper() && (i == 0 || label.at(i - 1).isSpace()))
            at = i;
    if (at < 0)
        at = label.indexOf(key, 0, Qt::CaseInsensitive);
    if (at >= 0)
        return label.left(at) + QLatin1Char('&') + label.mid(at) + rest;
    return label + QStringLiteral("(&") + key.toUpper() + QLatin1Char(')') + rest;
}

// The two import items read "import" with what they import, and keep the access keys of their
// own labels (Alt+F, I still imports a pattern).
void RelabelImportItems(std::vector<MenuEntry>& items)
{
    // The prefix brings its own trailing space, as the fallback shows, because the two parts are
    // joined without one.
    const QString import = LoadResString(IDS_IMPORT_PREFIX, QStringLiteral("Import "));
    const auto relabel = [&items](UINT id, const QString& text) {
        // The old text is still needed when the new one is made: its access key is read before the
        // assignment overwrites it. Without this, the keys would follow the new words instead of
        // the defined labels.
        for (MenuEntry& e : items)
            if (e.kind == K::Command && e.id == id)
                e.text = WithAccessKey(text, AccessKey(e.text));
    };
    relabel(ID_IMPORT_CHAIN_TEMPLATE, import + LoadResString(IDS_CHAIN_WORD, QStringLiteral("Chain")));
    relabel(ID_IMPORT_PATTERN, import + LoadResString(IDS_PATTERN_WORD, QStringLiteral("Pattern")));
}

void FitPopup(std::vector<MenuEntry>& items, const MenuContext& context)
{
    // The steps look for their own ids, so the same sequence serves each popup and does nothing
    // where the ids are absent. An item removed here for good must also be in the neverShown list
    // of FrameCommandIds, or it gets a command that no menu offers.
    RelabelImportItems(items);
    FitViewItems(items, context);
    RemoveId(items, ID_COLOUR_SCHEME);
    // The face-needle heel item only for the machines that have that view.
    if (Holds(items, ID_FACE_HEEL_FEEDERS)) {
        const int type = context.machineType;
        // The condition is the one FitViewItems uses for view 11, so the set-up item and the view
        // item come and go together and share the same name.
        if ((type == 48 || type == 52) && ViewAvailable(context, 11))
            Relabel(items, ID_FACE_HEEL_FEEDERS, ViewName(context, 11));
        else
            RemoveId(items, ID_FACE_HEEL_FEEDERS);
    }
    RemoveId(items, ID_WORK_FILE);
    FitLanguageItems(items, context);
    RemoveId(items, ID_UPDATE_HISTORY);
    // "Restore" does nothing; the backup settings beside it stay reachable.
    RemoveId(items, ID_RESTORE);
    // Submenus are fitted with the same context. A popup that lost its last item would still be
    // listed, since popups themselves are not removed.
    for (MenuEntry& e : items)
        if (e.kind == K::Popup)
            FitPopup(e.items, context);
    // This has to come last, because the removals above are what leave separators at the ends or
    // side by side.
    TidySeparators(items);
}

// Ids come out in display order, with a submenu's ids at the place where it stands. An id that
// occurs twice is listed twice.
void CollectIds(const std::vector<MenuEntry>& menu, std::vector<UINT>& ids)
{
    for (const MenuEntry& e : menu) {
        if (e.kind == K::Popup)
            CollectIds(e.items, ids);
        else if (e.kind != K::Separator)
            ids.push_back(e.id);
    }
}

// Searches depth first and returns the first match, so the order of the definition decides when an
// id occurs more than once. The pointer refers into the vector passed in and lives as long as that
// does.
const MenuItemDef* FindDef(const std::vector<MenuItemDef>& menu, UINT id)
{
    for (const MenuItemDef& def : menu) {
        if (def.kind == K::Popup) {
            if (const MenuItemDef* found = FindDef(def.items, id))
                return found;
        } else if (def.kind != K::Separator && def.id == id) {
            return &def;
        }
    }
    return nullptr;
}

} // namespace

const std::vector<MenuItemDef>& MenuDefinition(UINT menuId)
{
    // The definitions hold label ids rather than texts, so they can be kept for the run while
    // BuildMenu looks the labels up each time.
    static const std::vector<MenuItemDef> document = MakeDocumentMenu();
    static const std::vector<MenuItemDef> frame = MakeFrameMenu();
    static const std::vector<MenuItemDef> lineWidths = MakeLineWidthMenu();
    static const std::vector<MenuItemDef> chainEditing = {
        Cmd(ID_CHAIN_COMMAND_EDIT, 45168, "&Command Level Editing"),
        Cmd(ID_CHAIN_ACTION_EDIT, 45169, "&Action Level Editing")};
    static const std::vector<MenuItemDef> backup = {Cmd(ID_OPEN_BACKUP_FOLDER, 45199, "Open Backup Folder"),
                                                    Cmd(ID_RESET_BACKUP_FOLDER, 45200, "Reset Backup Folder")};
    static const std::vector<MenuItemDef> stripColumns = [] {
        // The labels are the second parts of the commands' prompts, as the strip's context menu
        // shows them.
        static const char* const fallbacks[] = {"Set Speed", "Set Blow", "Set PH-1", "Set PH-2", "Set Rubber", "Set Feed-2"};
        std::vector<MenuItemDef> items;
        // Command, label id and fallback are matched by index. The fallback array must be at least
        // as long as kStripColumnCommands, or a longer command list would read past its end.
        for (std::size_t i = 0; i < kStripColumnCommands.size(); ++i)
            items.push_back(Cmd(kStripColumnCommands[i], kStripColumnLabelFirst + UINT(i), fallbacks[i]));
        return items;
    }();
    // An unknown menu id yields this empty list, so callers can loop over the result without a
    // test.
    static const std::vector<MenuItemDef> none;
    switch (menuId) {
    case IDR_PATTERN_MENU: return document;
    case IDR_MAINFRAME: return frame;
    case IDR_LINE_WIDTH_MENU: return lineWidths;
    case IDR_CHAIN_EDIT_MENU: return chainEditing;
    case IDR_BACKUP_MENU: return backup;
    case IDR_STRIP_COLUMN_MENU: return stripColumns;
    default: return none;
    }
}

MenuContext CurrentMenuContext()
{
    MenuContext context;
    context.machineType = GetCurrentMachineType();
    context.groups = CurrentColumnGroups();
    // A negative type stands for no machine. The availability is then set to 0 without asking the
    // tables, and the view names are left empty.
    for (int k = 0; k < int(context.viewAvailability.size()); ++k)
        context.viewAvailability[std::size_t(k)] = context.machineType < 0 ? 0 : GetViewAvailability(context.machineType, k);
    if (context.machineType >= 0)
        GetViewNames(context.viewNames, context.machineType);
    // The language names do not depend on the machine, so they are loaded even without one.
    LoadStringList(context.languageNames, IDS_LANGUAGE_NAMES);
    return context;
}

std::vector<MenuEntry> BuildMenu(UINT menuId, const MenuContext& context)
{
    // The menu is a new copy each time. After a change of machine or language it must be built
    // again, as an existing one does not follow.
    std::vector<MenuEntry> menu;
    for (const MenuItemDef& def : MenuDefinition(menuId))
        menu.push_back(Resolve(def));
    // A menu bar's entries are popups, each fitted on its own; a popup menu is fitted as one.
    const bool bar = std::all_of(menu.begin(), menu.end(), [](const MenuEntry& e) { return e.kind == K::Popup; });
    // For an unknown id the list is empty, which all_of accepts as a bar, and the result is an
    // empty menu. The backup menu holds plain commands, so it takes the other branch and is fitted
    // as one popup.
    if (bar) {
        for (MenuEntry& popup : menu)
            FitPopup(popup.items, context);
    } else {
        FitPopup(menu, context);
    }
    return menu;
}

QString CommandMenuLabel(UINT id)
{
    // The document menu is searched first and so decides the label of an id that several menus
    // share. The label comes from the definition, not from a fitted menu, and doesn't carry the
    // names of the machine's views.
    for (UINT menu : {IDR_PATTERN_MENU, IDR_MAINFRAME, IDR_CHAIN_EDIT_MENU, IDR_BACKUP_MENU, IDR_LINE_WIDTH_MENU,
                      IDR_STRIP_COLUMN_MENU})
        if (const MenuItemDef* def = FindDef(MenuDefinition(menu), id))
            return Label(*def);
    // The first two languages are already found in the menu definitions, so this serves 33110 to
    // 33120. The range test also keeps the index within the 13 built-in names: 33110 gives 2 and
    // 33120 gives 12.
    if (id >= ID_LANGUAGE_FIRST && id <= ID_LANGUAGE_LAST) {
        QStringList names;
        LoadStringList(names, IDS_LANGUAGE_NAMES);
        const int index = int(id - ID_LANGUAGE_FIRST);
        const QString line = names.value(index);
        return line.isEmpty() ? QString::fromUtf8(kLanguageFallbacks[index]) : line;
    }
    // An id that stands in no menu, such as the zoom commands of the toolbar, has no menu label.
    return {};
}

// Applied to the result of BuildMenu, this gives the commands that are really on offer for the
// machine, unlike FrameCommandIds, which goes through the definitions.
std::vector<UINT> MenuCommandIds(const std::vector<MenuEntry>& menu)
{
    std::vector<UINT> ids;
    CollectIds(menu, ids);
    return ids;
}

QString StripMenuLabel(const QString& label)
{
    // The shortcut goes first, so that "(&S)\tCtrl+S" ends with its parenthesis when the trailing
    // pattern is applied: "&Save\tCtrl+S" gives "Save".
    const QString text = label.section(QLatin1Char('\t'), 0, 0);
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != QLatin1Char('&')) {
            out += text[i];
        } else if (i + 1 < text.size() && text[i + 1] == QLatin1Char('&')) {
            out += QLatin1Char('&'); // "&&" shows one "&"
            ++i;
        }
    }
    // A mnemonic written after the text in parentheses, "文件(F)", goes with its marks.
    static const QRegularExpression trailing(QStringLiteral("\\([A-Za-z]\\)$"));
    // This must follow the removal of the '&' marks, because the pattern expects "(I)" and would
    // not match "(&I)". It takes one letter only, so "(&English)" merely becomes "(English)".
    out.remove(trailing);
    return out;
}

// ---------------------------------------------------------------------------------------------
// Commands

CommandPrompt SplitPrompt(const QString& text)
{
    const qsizetype lf = text.indexOf(QLatin1Char('\n'));
    // A text without a line break is all prompt, and the tooltip stays empty.
    if (lf < 0)
        return {text, {}};
    // The tooltip ends at the next line break, so "a\nb\nc" gives the prompt "a" and the tooltip
    // "b".
    return {text.left(lf), text.mid(lf + 1).section(QLatin1Char('\n'), 0, 0)};
}

CommandPrompt GetCommandPrompt(UINT id) { return SplitPrompt(LoadResString(id)); }

std::vector<UINT> FrameCommandIds()
{
    std::vector<UINT> ids;
    // Drops the 0 that stands for a toolbar separator, and ids already listed. Many commands are
    // in a menu, on a toolbar and on a key at once, and the first place found sets their position.
    auto add = [&ids](UINT id) {
        if (id != 0 && std::find(ids.begin(), ids.end(), id) == ids.end())
            ids.push_back(id);
    };
    // Items the menus never show have no action.
    const UINT neverShown[] = {ID_COLOUR_SCHEME, ID_WORK_FILE, ID_UPDATE_HISTORY, ID_RESTORE, ID_VIEW_TOOLBARS};
    // A lambda cannot call itself by name, so it is handed to itself as the first argument to
    // descend into popups.
    auto collect = [&](auto&& self, const std::vector<MenuItemDef>& menu) -> void {
        for (const MenuItemDef& def : menu) {
            if (def.kind == K::Popup)
                self(self, def.items);
            else if (def.kind != K::Separator && std::find(std::begin(neverShown), std::end(neverShown), def.id) == std::end(neverShown))
                add(def.id);
        }
    };
    // The definitions are walked instead of a built menu, so the list doesn't depend on the
    // machine and covers items that the current one hides.
    for (UINT menu : {IDR_PATTERN_MENU, IDR_MAINFRAME, IDR_CHAIN_EDIT_MENU, IDR_BACKUP_MENU, IDR_LINE_WIDTH_MENU,
                      IDR_STRIP_COLUMN_MENU})
        collect(collect, MenuDefinition(menu));
    // The menu definitions hold two languages only; this adds the rest of the range that
    // FitLanguageItems can show.
    for (UINT i = ID_LANGUAGE_FIRST; i <= ID_LANGUAGE_LAST; ++i)
        add(i);
    // Toolbars add the commands that have no menu item, such as zoom and grid. The "map views"
    // label is left out because ResetToolbar makes it a text, not a button.
    for (const ToolbarDef& bar : FrameToolbars())
        for (UINT id : ToolbarResource(bar.id))
            if (id != ID_MAP_VIEWS_LABEL)
                add(id);
    // Commands that only a key carries (F1).
    for (const Accelerator& accelerator : FrameAccelerators())
        add(accelerator.id);
    return ids;
}

const std::vector<Accelerator>& FrameAccelerators()
{
    // One command may have several keys: zoom in answers to keypad plus, F12 and '='. The keypad
    // modifier is part of a combination, so the keypad keys need rows of their own. Shortcuts
    // written in the menu labels are plain text, so a key changed here has to be changed in its
    // label too.
    static const std::vector<Accelerator> table = {
        {Qt::CTRL | Qt::Key_A, ID_EDIT_SELECT_ALL},
        {Qt::CTRL | Qt::Key_C, ID_EDIT_COPY},
        {Qt::CTRL | Qt::Key_X, ID_EDIT_CUT},
        {Qt::CTRL | Qt::Key_V, ID_EDIT_PASTE},
        {Qt::CTRL | Qt::Key_Y, ID_REDO},
        {Qt::CTRL | Qt::Key_Z, ID_UNDO},
        {Qt::CTRL | Qt::Key_N, ID_FILE_NEW},
        {Qt::CTRL | Qt::Key_O, ID_FILE_OPEN},
        {Qt::CTRL | Qt::Key_S, ID_FILE_SAVE},
        {Qt::CTRL | Qt::Key_U, ID_FILE_SAVE_USB},
        {Qt::CTRL | Qt::SHIFT | Qt::Key_S, ID_FILE_SAVE_AS},
        {QKeyCombination(Qt::Key_F1), ID_HELP},
        {Qt::SHIFT | Qt::Key_F1, ID_CONTEXT_HELP},
        {Qt::KeypadModifier | Qt::Key_Plus, ID_ZOOM_IN},
        {QKeyCombination(Qt::Key_F12), ID_ZOOM_IN},
        {QKeyCombination(Qt::Key_Equal), ID_ZOOM_IN},
        {QKeyCombination(Qt::Key_Minus), ID_ZOOM_OUT},
        {QKeyCombination(Qt::Key_F11), ID_ZOOM_OUT},
        {Qt::KeypadModifier | Qt::Key_Minus, ID_ZOOM_OUT},
        {QKeyCombination(Qt::Key_F10), ID_VIEW_MAX_MIN},
        {QKeyCombination(Qt::Key_F9), ID_VIEW_CROSS_CURSOR},
    };
    return table;
}

// ---------------------------------------------------------------------------------------------
// Toolbars

const std::vector<ToolbarDef>& FrameToolbars()
{
    // FrameCommandIds and FindToolbar both go through this table, so a toolbar missing here
    // contributes no commands and has no title, even if ToolbarResource knows its buttons.
    static const std::vector<ToolbarDef> bars = {
        {IDR_MAINFRAME, IDS_TITLE_STANDARD_TOOLBAR, "Standard", kDockAny},
        {IDR_VIEW_TOOLBAR, IDS_TITLE_VIEW_TOOLBAR, "Views", kDockAny},
        {IDR_DRAW_SETTINGS_TOOLBAR, IDS_TITLE_DRAW_SETTINGS_TOOLBAR, "Drawing Settings", kDockAny},
        {IDR_CONTEXT_TOOLBAR, IDS_TITLE_CONTEXT_TOOLBAR, "Colours to Process", kDockRight},
        {IDR_CHAIN_TOOLBAR, IDS_TITLE_CHAIN_TOOLBAR, "Chain", kDockAny},
    };
    return bars;
}

const ToolbarDef* FindToolbar(UINT toolbarId)
{
    for (const ToolbarDef& bar : FrameToolbars())
        if (bar.id == toolbarId)
            return &bar;
    return nullptr;
}

QString ToolbarTitle(UINT toolbarId)
{
    const ToolbarDef* bar = FindToolbar(toolbarId);
    // An unknown toolbar gets an empty title instead of a null access.
    return bar ? LoadResString(bar->titleId, QString::fromUtf8(bar->fallback)) : QString();
}

const std::vector<UINT>& ToolbarResource(UINT toolbarId)
{
    // In these lists 0 is a separator, which ResetToolbar turns into one. Ids that a machine lacks
    // are listed too and are taken out there.
    static const std::vector<UINT> standard = {
        ID_FILE_NEW, ID_FILE_OPEN, ID_FILE_SAVE, 0, ID_FILE_SAVE_USB, ID_OPEN_BACKUP_FOLDER, 0, ID_EDIT_CUT,
        ID_EDIT_COPY, ID_EDIT_PASTE, 0, ID_UNDO, ID_REDO, 0, ID_ZOOM_IN, ID_ZOOM_OUT, 0, ID_TOGGLE_GRID, 0,
        ID_APP_ABOUT, ID_CONTEXT_HELP};
    static const std::vector<UINT> chain = {ID_IMPORT_CHAIN_TEMPLATE, ID_CHAIN_COMMAND_EDIT, ID_CHAIN_NAME};
    // 33210 to 33219 are the draw-to-view buttons for view kinds 0 to 9, in that order.
    static const std::vector<UINT> view = {
        ID_MAP_VIEWS_LABEL, 33210, 33211, 33212, 33213, 33214, 33215, 33216, 33217, 33218, 33219, 0,
        ID_LOCK_MAPPING, 0, ID_VIEW_CONTROL_STRIP, 0, ID_NEEDLE_INFO};
    static const std::vector<UINT> drawSettings = {ID_LINE_WIDTH, 0, ID_BITMAP_TRANSPARENT, 0, ID_TEMPLATE_FILL,
                                                   ID_EDIT_TEMPLATE, 0, ID_REPEAT_COLOUR, ID_REPLACE_COLOUR,
                                                   ID_SWAP_COLOURS};
    static const std::vector<UINT> context = [] {
        std::vector<UINT> ids;
        // The upper bound is included, which gives 17 buttons, one for each palette colour from 0
        // to 16.
        for (UINT id = ID_CONTEXT_COLOUR_FIRST; id <= ID_CONTEXT_COLOUR_LAST; ++id)
            ids.push_back(id);
        return ids;
    }();
    static const std::vector<UINT> none;
    switch (toolbarId) {
    case IDR_MAINFRAME: return standard;
    case IDR_CHAIN_TOOLBAR: return chain;
    case IDR_VIEW_TOOLBAR: return view;
    case IDR_DRAW_SETTINGS_TOOLBAR: return drawSettings;
    case IDR_CONTEXT_TOOLBAR: return context;
    default: return none;
    }
}

std::vector<UINT> RemovedViewButtons(int machineType, const ColumnGroupUse& groups)
{
    std::vector<UINT> removed;
    // Group k belongs to button 33214 + k, so an unused group 2 removes 33216. Unlike the menu
    // items, the buttons do not depend on the availability of the view.
    for (int k = 0; k < 5; ++k)
        if (!groups.Used(k))
            removed.push_back(ID_DRAW_TO_VIEW_1C + UINT(k));
    // The sixth colour button stays only when both conditions hold: machine type 48 and group 5 in
    // use.
    if (!(machineType == 48 && groups.Used(5)))
        removed.push_back(ID_DRAW_TO_VIEW_6C);
    // The main-feed button depends on the machine's last group, whatever the count.
    // CountColumnGroups doesn't clear that group, so with its result and at least one group the
    // button stays.
    if (!groups.Used(groups.count - 1))
        removed.push_back(ID_DRAW_TO_VIEW_1F);
    return removed;
}

std::vector<ToolbarButton> ResetToolbar(UINT toolbarId, int machineType, const ColumnGroupUse& groups)
{
    std::vector<UINT> removed;
    // The two toolbars with a removal list get theirs here; for the others it stays empty and the
    // resource is taken over in full.
    if (toolbarId == IDR_MAINFRAME)
        removed = {32861, 33107, 32856, 32862, 32863, 32859, 32864, 57607, 57667};
    else if (toolbarId == IDR_VIEW_TOOLBAR)
        removed = RemovedViewButtons(machineType, groups);
    std::vector<ToolbarButton> buttons;
    for (UINT id : ToolbarResource(toolbarId)) {
        // Separators pass this test, as 0 is in neither removal list.
        if (std::find(removed.begin(), removed.end(), id) != removed.end())
            continue;
        ToolbarButton button;
        button.id = id;
        // The chain looks at toolbar and id together, because the same command can be a plain
        // button on one bar and something else on another. The menu id given to a menu button is
        // one that MenuDefinition knows. Buttons that match no branch keep the default kind.
        if (id == 0)
            button.kind = ToolbarButtonKind::Separator;
        else if (toolbarId == IDR_MAINFRAME && id == ID_OPEN_BACKUP_FOLDER)
            button = {id, ToolbarButtonKind::MenuButton, IDR_BACKUP_MENU};
        else if (toolbarId == IDR_CHAIN_TOOLBAR && id == ID_CHAIN_NAME)
            button.kind = ToolbarButtonKind::ReadOnlyEdit;
        else if (toolbarId == IDR_CHAIN_TOOLBAR && id == ID_CHAIN_COMMAND_EDIT)
            button = {id, ToolbarButtonKind::MenuButton, IDR_CHAIN_EDIT_MENU};
        else if (toolbarId == IDR_VIEW_TOOLBAR && id == ID_MAP_VIEWS_LABEL)
            button.kind = ToolbarButtonKind::Label;
        else if (toolbarId == IDR_VIEW_TOOLBAR && id == ID_VIEW_CONTROL_STRIP)
            button = {id, ToolbarButtonKind::MenuButton, IDR_STRIP_COLUMN_MENU};
        else if (toolbarId == IDR_DRAW_SETTINGS_TOOLBAR && id == ID_LINE_WIDTH)
            button = {id, ToolbarButtonKind::MenuButton, IDR_LINE_WIDTH_MENU};
        else if (toolbarId == IDR_DRAW_SETTINGS_TOOLBAR && id == ID_TEMPLATE_FILL)
            button.kind = ToolbarButtonKind::ShapeMenuButton;
        buttons.push_back(button);
    }
    return buttons;
}

ToolbarImages GetToolbarImages(UINT toolbarId, int machineType, bool highColour)
{
    ToolbarImages images;
    // The toolbar's own bitmap is set in any case. The branches below add the further image lists,
    // for most toolbars only in high colour.
    images.bitmap = toolbarId;
    switch (toolbarId) {
    case IDR_MAINFRAME:
        if (highColour)
            images.cold = 151, images.hot = 302;
        break;
    case IDR_VIEW_TOOLBAR:
        if (highColour) {
            // The view toolbar has two sets of three images, and the machine type picks one. The
            // images must therefore be fetched again when the machine changes, not just the
            // buttons.
            const bool terry7F = Is7FTerryType(machineType) != FALSE;
            images.cold = terry7F ? 398 : 313;
            images.disabled = terry7F ? 396 : 333;
            images.hot = terry7F ? 400 : 345;
        }
        break;
    case IDR_DRAW_SETTINGS_TOOLBAR:
        if (highColour)
            images.cold = 303, images.hot = 335;
        break;
    case IDR_CONTEXT_TOOLBAR:
        images.hot = 317; // in any colour depth
        break;
    case IDR_CHAIN_TOOLBAR:
        if (highColour)
            images.cold = 312, images.hot = 344;
        break;
    default:
        break;
    }
    return images;
}

QString MapViewsLabel() { return LoadResString(IDS_MAP_VIEWS, QStringLiteral("Map Views:")); }

// ---------------------------------------------------------------------------------------------
// Docking panes

const std::vector<PaneDef>& FramePanes()
{
    // A caption id of 0 means the text beside it is used as it stands, which leaves the tool
    // options without a caption. The information bar also has 0, but PaneCaption handles it before
    // it reads the table.
    static const std::vector<PaneDef> panes = {
        {ID_INFO_BAR, 0, kInfoBarCaption, kDockNone, kDockNone, 100, 170, true, true, true},
        {ID_TOOL_BOX, IDS_CAPTION_TOOL_BOX, "Tools", kDockLeft, kDockLeft, 200, 200, false, true, false, true, false},
        {ID_TOOL_OPTIONS, 0, "", kDockLeft, kDockLeft, 200, 280, false, true, false},
        {ID_COLOUR_BAR, IDS_CAPTION_COLOUR_BAR, "Colour Bar", kDockBottom, kDockBottom, 900, 95, false, false, false, true, false},
        {ID_VIEW_MERGE_LIST, IDS_CAPTION_VIEW_MERGE, "View Merge", kDockAny, kDockRight, 150, 75, false, true, false, true, true},
        {ID_CHAIN_PANE, IDS_CAPTION_CHAIN_PANE, "CAT Editor", kDockLeft | kDockRight, kDockRight, 570, 570, false,
         true, false, true, true},
    };
    return panes;
}

const PaneDef* FindPane(UINT paneId)
{
    for (const PaneDef& pane : FramePanes())
        if (pane.id == paneId)
            return &pane;
    return nullptr;
}

QString PaneCaption(UINT paneId)
{
    // The information bar takes its caption from the string of the needle-info command, so it is
    // answered before the table lookup.
    if (paneId == ID_INFO_BAR)
        return InfoBarTitle();
    const PaneDef* pane = FindPane(paneId);
    if (!pane)
        return {};
    return pane->captionId ? LoadResString(pane->captionId, QString::fromUtf8(pane->fallback))
                           : QString::fromUtf8(pane->fallback);
}

QString InfoBarTitleFor(const QString& text177)
{
    const QStringList lines = text177.split(QLatin1Char('\n'));
    // Exactly two lines are required: "a\nb" gives "b", while one line or three give the fixed
    // text. This is stricter than SplitPrompt, which accepts further lines and ignores them.
    if (lines.size() == 2)
        return lines[1];
    return QStringLiteral("Detail informations ...");
}

QString InfoBarTitle() { return InfoBarTitleFor(LoadResString(ID_NEEDLE_INFO)); }

// ---------------------------------------------------------------------------------------------
// Status bar

const std::array<StatusPaneDef, kStatusPaneCount>& StatusPanes()
{
    // The array size is fixed by kStatusPaneCount: a row too many does not compile, and a missing
    // one would silently become a pane of zeros. The last row is such a pane on purpose, with
    // neither id nor width.
    static const std::array<StatusPaneDef, kStatusPaneCount> panes = {{
        {ID_INDICATOR_MACHINE, 100},
        {ID_INDICATOR_CELL, 100},
        {ID_INDICATOR_SELECTION, 120},
        {ID_INDICATOR_SIZE, 120},
        {ID_INDICATOR_ZOOM, 60},
        {0, 0},
    }};
    return panes;
}

QString StatusSizeText(int width, int height)
{
    // Both sizes must be non-zero; if either is 0, the pane shows its resting text instead of "W =
    // 0".
    if (width != 0 && height != 0)
        return QStringLiteral("W = %1, H = %2").arg(width).arg(height);
    return LoadResString(ID_INDICATOR_SIZE, QStringLiteral("Size"));
}

QString StatusZoomText(std::optional<double> zoom)
{
    // The optional is tested, not its value, so a zoom of 0 shows "0%" and only a missing one
    // gives the resting text. The percentage is cut off, not rounded: 0.999 shows "99%".
    if (zoom)
        return QStringLiteral("%1%").arg(int(*zoom * 100));
    return LoadResString(ID_INDICATOR_ZOOM, QStringLiteral("Zoom"));
}

// ---------------------------------------------------------------------------------------------
// Title

QString ProductTitle() { return LoadResString(IDS_PRODUCT_TITLE, QStringLiteral("Hosmera")); }

QString FrameTitle(const QString& machineName) { return machineName + QStringLiteral(" - ") + ProductTitle(); }

QString FrameWindowText(const QString& title, const QString& documentTitle)
{
    // The separator is added only together with a document title, so the bare frame title has no
    // trailing dash.
    return documentTitle.isEmpty() ? title : title + QStringLiteral(" - ") + documentTitle;
}

// ---------------------------------------------------------------------------------------------

LineItemSize LineStyleItemSize(int textUnit, int fontHeight, int thickness)
{
    // The height follows the taller of text and line: unit 8, font height 16 and thickness 7 give
    // 82 by 26, while a thickness of 20 gives a height of 30.
    return {4 * textUnit + 50, std::max(fontHeight, thickness) + 10};
}

LineItemPlaces LineStyleItemPlaces(const QRect& inside, int textUnit, int textWidth, int thickness)
{
    LineItemPlaces places;
    // The text column is at least four units wide, so short labels leave their lines starting at
    // the same place. A wider text pushes the line to the right and shortens it.
    places.text = QRect(inside.left() + 5, inside.top(), std::max(4 * textUnit, textWidth), inside.height());
    // QRect::right() is the last pixel inside, hence the extra 1 before the gap of 5. For an inner
    // area of 82 by 26 at 0,0 with unit 8 and a short text, the text covers 5 to 36 and the line
    // starts at 42.
    const int left = places.text.right() + 1 + 5;
    const int right = inside.right() - 5;
    // When the text leaves no room, or the thickness is not positive, the line rectangle keeps its
    // default. In the example above with thickness 7, the line runs from 42 to 76, 35 pixels wide,
    // with its top at 12 - 3 = 9.
    if (right >= left && thickness > 0)
        places.line = QRect(left, inside.center().y() - thickness / 2, right - left + 1, thickness);
    return places;
}
