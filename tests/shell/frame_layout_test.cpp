/*
 * Checks how the frame's menus, toolbars, status texts and line-style items are worked out from a
 * machine type, its column map and a string table. Column maps are counted into a ColumnGroupUse,
 * which then goes straight to the toolbar functions or, inside a MenuContext, to BuildMenu. Menus
 * are turned into short strings so that order, nesting and separators can be compared in one step.
 * Texts come from CurrentStringTable(), which is shared state, so tests that replace it open a
 * StateScope first and fill the table before asking for any text.
 */
#include "machines/MachineTables.h"
#include "patterndata/PatternData.h"
#include "shell/FrameCommands.h"
#include "shell/FrameLayout.h"
#include "shell/FrameStrings.h"
#include "tests/shell/ShellTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>

namespace {

// Short name for the unused-column entry, to keep the map tables below readable.
constexpr WORD N = kColumnMapNoColumn;

// A heap copy of exactly the given entries, so that a read past the end is caught.
std::unique_ptr<WORD[]> HeapMap(const std::vector<WORD>& entries)
{
    // For an empty list this still gives a non-null pointer, so the "no map" cases have to pass
    // nullptr themselves.
    auto map = std::make_unique<WORD[]>(entries.size());
    std::copy(entries.begin(), entries.end(), map.get());
    return map;
}

// A full map of g groups: the colour columns numbered, then the base colour and the marker.
std::vector<WORD> FullMap(int groups)
{
    // Six groups give 17 entries, not 18: the last group has only two, which is why code reading
    // groups of three must check the end of the map.
    std::vector<WORD> map(ColumnMapEntryCount(DWORD(groups)));
    for (std::size_t i = 0; i < map.size(); ++i)
        map[i] = WORD(i + 1);
    // The last two entries replace the numbers written above. With 17 entries these are indices 15
    // and 16, the whole of group 5, so that group holds no numbered column.
    map[map.size() - 2] = kColumnMapBaseColour;
    map[map.size() - 1] = kColumnMapEmptyMarker;
    return map;
}

// Takes the map by value, so calls can be nested to empty several groups and the caller's map
// stays as it was.
std::vector<WORD> WithGroupEmpty(std::vector<WORD> map, int group)
{
    // The bound matters for a short last group: group 5 of a 17-entry map covers 15, 16 and 17,
    // and 17 must not be written.
    for (int i = 0; i < 3; ++i)
        if (std::size_t(3 * group + i) < map.size())
            map[std::size_t(3 * group + i)] = N;
    return map;
}

// One digit for each counted group, so a comparison checks the number of groups as well as which
// are used: "101111" is six groups with the second unused.
std::string Used(const ColumnGroupUse& use)
{
    std::string s;
    for (int k = 0; k < use.count; ++k)
        s += use.Used(k) ? '1' : '0';
    return s;
}

TEST(ColumnGroups, GroupsOfThreeReadWithinTheMap)
{
    // Type 10 has six groups and type 48 seven. Without a map every group counts as used, and the
    // last one counts whatever the map holds. For the map {1, 2}, group 0 finds a column, groups 1
    // to 4 lie past the end and count as unused, and group 5 counts as the last: "100001".
    const struct
    {
        const char* name;
        int type;
        bool hasMap;
        std::vector<WORD> map;
        const char* used;
    } cases[] = {
        {"no map", 10, false, {}, "111111"},
        {"no map, seven groups", 48, false, {}, "1111111"},
        {"full six-group map", 10, true, FullMap(6), "111111"},
        {"no 2C columns", 10, true, WithGroupEmpty(FullMap(6), 1), "101111"},
        {"1C and 5C empty", 10, true, WithGroupEmpty(WithGroupEmpty(FullMap(6), 0), 4), "011101"},
        {"the last group always counts", 10, true, {N, N, N, N, N, N, N, N, N, N, N, N, N, N, N, N, N}, "000001"},
        {"type 48, sixth group used", 48, true, FullMap(7), "1111111"},
        {"type 48, sixth group empty", 48, true, WithGroupEmpty(FullMap(7), 5), "1111101"},
        // A six-group map under a seven-group machine: group 5 reads entries 15 and 16 only.
        {"type 48 with a 17-entry map", 48, true, FullMap(6), "1111111"},
        {"type 48 with a 17-entry map, 15 and 16 unused", 48, true, WithGroupEmpty(FullMap(6), 5), "1111101"},
        {"a map of two entries", 10, true, {1, 2}, "100001"},
    };
    for (const auto& c : cases) {
        const auto map = HeapMap(c.map);
        // The length passed is the exact size of the heap block, so a group that starts inside the
        // map and ends outside it has to be cut off at this length.
        const ColumnGroupUse use = CountColumnGroups(c.hasMap ? map.get() : nullptr, DWORD(c.map.size()), c.type);
        EXPECT_EQ(Used(use), c.used) << c.name;
    }
}

TEST(ViewToolbar, ButtonsTheMachineLacksAreRemoved)
{
    // The heap map is freed when the lambda returns, so the ColumnGroupUse must not depend on the
    // map afterwards.
    auto groups = [](int type, const std::vector<WORD>& entries) {
        const auto map = HeapMap(entries);
        return CountColumnGroups(map.get(), DWORD(entries.size()), type);
    };
    const struct
    {
        const char* name;
        int type;
        ColumnGroupUse groups;
        // Expected ids in ascending order. Ids 33214 to 33218 go with groups 0 to 4, so an empty
        // group 1 removes 33215. Id 33219 goes with group 5 of a seven-group machine; the type 10
        // rows lose it even though their own group 5 is used.
        std::vector<UINT> removed;
    } cases[] = {
        {"all groups", 10, groups(10, FullMap(6)), {33219}},
        {"no map", 10, CountColumnGroups(nullptr, 0, 10), {33219}},
        {"no 2C columns", 10, groups(10, WithGroupEmpty(FullMap(6), 1)), {33215, 33219}},
        {"type 48, sixth group used", 48, groups(48, FullMap(7)), {}},
        {"type 48, sixth group empty", 48, groups(48, WithGroupEmpty(FullMap(7), 5)), {33219}},
        {"type 48 without a map", 48, CountColumnGroups(nullptr, 0, 48), {}},
        {"only the last group", 10, groups(10, std::vector<WORD>(17, N)), {33214, 33215, 33216, 33217, 33218, 33219}},
    };
    for (const auto& c : cases) {
        // Compares whole vectors, so an extra id or another order fails too.
        EXPECT_EQ(RemovedViewButtons(c.type, c.groups), c.removed) << c.name;
        const std::vector<ToolbarButton> bar = ResetToolbar(IDR_VIEW_TOOLBAR, c.type, c.groups);
        // Stops the test here, because front() on an empty vector is undefined.
        ASSERT_FALSE(bar.empty());
        EXPECT_EQ(bar.front(), (ToolbarButton{ID_MAP_VIEWS_LABEL, ToolbarButtonKind::Label, 0})) << c.name;
        // The list of removed ids and the finished bar come from two separate calls; this makes
        // sure they agree.
        for (UINT id : c.removed)
            EXPECT_TRUE(std::none_of(bar.begin(), bar.end(), [id](const ToolbarButton& b) { return b.id == id; }))
                << c.name << " " << id;
        // This button must be there exactly once even in the last row, where all of 33214 to 33219
        // are gone, so it does not depend on the groups.
        EXPECT_EQ(std::count_if(bar.begin(), bar.end(), [](const ToolbarButton& b) { return b.id == ID_DRAW_TO_VIEW_1F; }), 1)
            << c.name;
    }
}

TEST(Toolbars, ResetGivesTheButtonsAndTheirReplacements)
{
    using B = ToolbarButton;
    using K = ToolbarButtonKind;
    // Counting without a map marks all groups as used, so no button is missing on account of the
    // groups.
    const ColumnGroupUse all = CountColumnGroups(nullptr, 0, 10);
    // Equality covers all three fields, so a separator in a bar must have id 0 and a last value of
    // 0.
    const B sep{0, K::Separator, 0};
    auto cmd = [](UINT id) { return B{id, K::Command, 0}; };
    // The order is part of the expectation. In the bars compared here only the MenuButton entries
    // have a last value other than 0, such as 33030 for button 2066.
    EXPECT_EQ(ResetToolbar(IDR_MAINFRAME, 10, all),
              (std::vector<B>{cmd(57600), cmd(57601), cmd(57603), sep, cmd(2062), B{2066, K::MenuButton, 33030}, sep,
                              cmd(57635), cmd(57634), cmd(57637), sep, cmd(57643), cmd(57644), sep, cmd(32857),
                              cmd(32858), sep, cmd(32860), sep, cmd(57664), cmd(57669)}));
    EXPECT_EQ(ResetToolbar(IDR_CHAIN_TOOLBAR, 10, all),
              (std::vector<B>{cmd(33063), B{33029, K::MenuButton, 33028}, B{33064, K::ReadOnlyEdit, 0}}));
    EXPECT_EQ(ResetToolbar(IDR_DRAW_SETTINGS_TOOLBAR, 10, all),
              (std::vector<B>{B{2010, K::MenuButton, 294}, sep, cmd(33051), sep, B{32925, K::ShapeMenuButton, 0}, cmd(32927), sep,
                              cmd(33052), cmd(33103), cmd(33104)}));
    const std::vector<B> context = ResetToolbar(IDR_CONTEXT_TOOLBAR, 10, all);
    // The ids 33249 to 33265 are 17 in number, so the size and the two ends together fit a run
    // without gaps. The size is asserted first because front() and back() need a filled vector.
    ASSERT_EQ(context.size(), 17u);
    EXPECT_EQ(context.front().id, 33249u);
    EXPECT_EQ(context.back().id, 33265u);
}

TEST(Toolbars, PictureSetsByMachineAndColourDepth)
{
    using I = ToolbarImages;
    // Types 8 and 38 share one set of view pictures and type 10 has another, while the first
    // picture, 281, is the same for all three.
    EXPECT_EQ(GetToolbarImages(IDR_VIEW_TOOLBAR, 8, true), (I{281, 398, 396, 400}));
    EXPECT_EQ(GetToolbarImages(IDR_VIEW_TOOLBAR, 38, true), (I{281, 398, 396, 400}));
    EXPECT_EQ(GetToolbarImages(IDR_VIEW_TOOLBAR, 10, true), (I{281, 313, 333, 345}));
    EXPECT_EQ(GetToolbarImages(IDR_MAINFRAME, 10, true), (I{128, 151, 0, 302}));
    // 256 colours: the resource bitmaps alone, but the colour context keeps its hot pictures.
    for (UINT bar : {IDR_MAINFRAME, IDR_VIEW_TOOLBAR, IDR_DRAW_SETTINGS_TOOLBAR, IDR_CHAIN_TOOLBAR})
        EXPECT_EQ(GetToolbarImages(bar, 8, false), (I{bar, 0, 0, 0})) << bar;
    // The first picture stays 315 and the last 317; only the two between are 0.
    EXPECT_EQ(GetToolbarImages(IDR_CONTEXT_TOOLBAR, 10, false), (I{315, 0, 0, 317}));
}

// ---------------------------------------------------------------------------------------------

std::string Shape(const std::vector<MenuItemDef>& items)
{
    // Writes a menu as one line: command ids with spaces between them, "-" for a separator, "R"
    // and "T" for the places of the recent files and the toolbar list, and brackets round a popup.
    // A popup holding 33073 and 33074 becomes "[33073 33074]". Labels are not part of the result.
    std::string s;
    for (const MenuItemDef& item : items) {
        // The space goes before every item but the first. A nested popup starts with a string of
        // its own, so none follows the opening bracket.
        if (!s.empty())
            s += ' ';
        switch (item.kind) {
        case MenuItemKind::Separator: s += '-'; break;
        case MenuItemKind::Popup: s += '[' + Shape(item.items) + ']'; break;
        case MenuItemKind::RecentFiles: s += 'R'; break;
        case MenuItemKind::ToolbarList: s += 'T'; break;
        default: s += std::to_string(item.id); break;
        }
    }
    return s;
}

// The same notation for a built menu, so that it can be compared with the strings used for
// definitions. The two versions must be changed together.
std::string Shape(const std::vector<MenuEntry>& items)
{
    std::string s;
    for (const MenuEntry& item : items) {
        if (!s.empty())
            s += ' ';
        switch (item.kind) {
        case MenuItemKind::Separator: s += '-'; break;
        case MenuItemKind::Popup: s += '[' + Shape(item.items) + ']'; break;
        case MenuItemKind::RecentFiles: s += 'R'; break;
        case MenuItemKind::ToolbarList: s += 'T'; break;
        default: s += std::to_string(item.id); break;
        }
    }
    return s;
}

TEST(Menus, DefinitionsHoldTheItemsInOrder)
{
    // The definition is the full list, before BuildMenu leaves anything out for a machine. Its
    // nine outer brackets are the nine popups whose titles are checked below.
    EXPECT_EQ(Shape(MenuDefinition(IDR_PATTERN_MENU)),
              "[57600 57601 - 57603 2062 57604 - 33027 33046 - 33063 - 33279 33047 33209 - 33271 - [R] - 57602 - 57665] "
              "[[T] 59393 33267 33268 33272] [57643 - 33051 57642 32776 57633 - 57635 57634 57637] "
              "[32763 32764 32765 32766 32767 32768 33278 33282 33283 33284 - 32759] "
              "[33050 33056 - 33060 33061 32782 33049 32781 33058 - [33029 33035] 33057 - 33024] [33073 33074] "
              "[33280 33281] [33108 33109] [57667 - 57664 33072]");
    // The smaller menu has five popups. Both counts appear again in the test of the built menus.
    EXPECT_EQ(Shape(MenuDefinition(IDR_MAINFRAME)),
              "[57600 57601 - [R] - 57665] [[T] 59393] [33073 33074] [33108 33109] [57667 - 57664 33072]");
    EXPECT_EQ(Shape(MenuDefinition(IDR_LINE_WIDTH_MENU)), "32671 32672 32673 32674 32675 32676 32677");
    EXPECT_EQ(Shape(MenuDefinition(IDR_CHAIN_EDIT_MENU)), "33029 33035");
    EXPECT_EQ(Shape(MenuDefinition(IDR_BACKUP_MENU)), "2066 33031");

    shelltest::StateScope scope;
    // BuildMenu gets no table as an argument and takes its labels from the current one, so this
    // has to come before the call.
    CurrentStringTable() = shelltest::FrameFragment(QStringLiteral("CHS"));
    QStringList popups;
    for (const MenuEntry& popup : BuildMenu(IDR_PATTERN_MENU, MenuContext{}))
        popups << popup.text;
    // Comparing the whole list checks the number of popups and their order along with the titles.
    EXPECT_EQ(popups, QString::fromUtf8("文件(&F)|视图(&V)|绘图编辑(&E)|选针视图(&C)|花样编辑(&P)|文件编辑(&M)|备份与恢复|"
                                        "语言(&Languages)|帮助(&H)")
                          .split(QLatin1Char('|')));
}

// A context that holds nothing back: every view is available and, as there is no map, every group
// is used. Whatever is then missing from a menu follows from the machine type or from the one
// field a test changes.
MenuContext MachineContext(int type)
{
    MenuContext context;
    context.machineType = type;
    context.groups = CountColumnGroups(nullptr, 0, type);
    for (int k = 0; k < 14; ++k)
        context.viewAvailability[std::size_t(k)] = 1;
    // Each name carries its own index, so a label such as "view 9" shows which entry it was taken
    // from.
    for (int k = 0; k < 13; ++k)
        context.viewNames << QStringLiteral("view %1").arg(k);
    return context;
}

// Looks only at the commands directly inside the top-level popups; an id in a nested popup is not
// found. The result points into the given menu, so the menu must be kept in a variable for as long
// as the pointer is used. Gives null when no popup holds the id.
const MenuEntry* FindPopupHolding(const std::vector<MenuEntry>& menu, UINT id)
{
    for (const MenuEntry& popup : menu)
        if (popup.kind == MenuItemKind::Popup)
            for (const MenuEntry& item : popup.items)
                if (item.kind == MenuItemKind::Command && item.id == id)
                    return &popup;
    return nullptr;
}

// Leaving items out can strand the separators round them. This requires that no separator comes
// first, last or next to another, in the given list and in every popup below it.
void ExpectTidy(const std::vector<MenuEntry>& items, const std::string& where)
{
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (items[i].kind == MenuItemKind::Separator) {
            EXPECT_GT(i, 0u) << where;
            EXPECT_LT(i + 1, items.size()) << where;
            // EXPECT_LT above does not end the function on failure, so the index needs its own
            // guard.
            if (i + 1 < items.size()) {
                EXPECT_NE(items[i + 1].kind, MenuItemKind::Separator) << where;
            }
        }
        // The popup's label is added to the path, so a failure message tells which submenu is
        // untidy.
        if (items[i].kind == MenuItemKind::Popup)
            ExpectTidy(items[i].items, where + "/" + items[i].text.toStdString());
    }
}

TEST(Menus, ItemsNeverShownAreLeftOutAndTheRestKept)
{
    for (UINT menu : {IDR_MAINFRAME, IDR_PATTERN_MENU}) {
        for (int type : {-1, 4, 48, 52}) {
            const std::vector<MenuEntry> built = BuildMenu(menu, MachineContext(type));
            const std::vector<UINT> ids = MenuCommandIds(built);
            // Both menus are tried with each type, because these four commands must be missing
            // whatever the machine is.
            for (UINT never : {ID_COLOUR_SCHEME, ID_WORK_FILE, ID_UPDATE_HISTORY, ID_RESTORE})
                EXPECT_EQ(std::count(ids.begin(), ids.end(), never), 0) << menu << " " << type << " " << never;
            // Every popup stays, the file-editing and backup popups with their one useful item.
            EXPECT_EQ(built.size(), menu == IDR_PATTERN_MENU ? 9u : 5u);
            EXPECT_NE(FindPopupHolding(built, ID_MACHINE_FILE), nullptr);
            if (menu == IDR_PATTERN_MENU) {
                EXPECT_NE(FindPopupHolding(built, ID_BACKUP_SETTINGS), nullptr) << type;
            }
            ExpectTidy(built, std::to_string(menu));
        }
    }
}

// The import items are relabelled "import" and what they import, and keep the access keys of
// their own labels; the pattern import's key reaches it alone in the File menu.
TEST(Menus, RelabelledImportItemsKeepTheirAccessKeys)
{
    const struct
    {
        const char* language;
        const char* pattern;
        const char* chain;
    } cases[] = {
        {"CHS", "导入花样(&I)", "导入链条(&T)"},
        {"ENU", "&Import Pattern", "Impor&t Chain"},
    };
    shelltest::StateScope scope;
    for (const auto& c : cases) {
        CurrentStringTable() = shelltest::FrameFragment(QString::fromLatin1(c.language));
        const std::vector<MenuEntry> built = BuildMenu(IDR_PATTERN_MENU, MachineContext(4));
        const MenuEntry* file = FindPopupHolding(built, ID_IMPORT_PATTERN);
        ASSERT_NE(file, nullptr) << c.language;
        // Counts the commands of the File menu that answer to I. Two would mean that the key no
        // longer reaches the pattern import directly.
        int reaching = 0;
        for (const MenuEntry& item : file->items) {
            if (item.kind != MenuItemKind::Command)
                continue;
            if (item.id == ID_IMPORT_PATTERN) {
                EXPECT_EQ(item.text, QString::fromUtf8(c.pattern)) << c.language;
            }
            if (item.id == ID_IMPORT_CHAIN_TEMPLATE) {
                EXPECT_EQ(item.text, QString::fromUtf8(c.chain)) << c.language;
            }
            // The letter after the first "&" is the key, in either case, and a "&" at the very end
            // has none. In "Impor&t Chain" the mark is at 5 and the key is T, so it is not
            // counted; "导入花样(&I)" also has it at 5, with I, and is.
            const qsizetype at = item.text.indexOf(QLatin1Char('&'));
            if (at >= 0 && at + 1 < item.text.size() && item.text.at(at + 1).toUpper() == QLatin1Char('I'))
                ++reaching;
        }
        EXPECT_EQ(reaching, 1) << c.language;
    }
}

TEST(Menus, LanguageItemsComeFromTheLanguageNames)
{
    // Only the language names are filled in; the machine fields keep their defaults.
    MenuContext context;
    for (int i = 0; i < 13; ++i)
        context.languageNames << QStringLiteral("language %1").arg(i);
    const std::vector<MenuEntry> built = BuildMenu(IDR_MAINFRAME, context);
    const MenuEntry* languages = FindPopupHolding(built, ID_LANGUAGE_FIRST);
    ASSERT_NE(languages, nullptr);
    // Asserted, since the loop below indexes 13 items.
    ASSERT_EQ(languages->items.size(), 13u);
    for (int i = 0; i < 13; ++i) {
        // The ids run on from the first one in the order of the names, so an id less
        // ID_LANGUAGE_FIRST is the index of its language.
        EXPECT_EQ(languages->items[std::size_t(i)].id, ID_LANGUAGE_FIRST + UINT(i));
        EXPECT_EQ(languages->items[std::size_t(i)].text, QStringLiteral("language %1").arg(i));
    }
    // Without the list the two items of the definition stay.
    const std::vector<MenuEntry> withoutNames = BuildMenu(IDR_MAINFRAME, MenuContext{});
    const MenuEntry* plain = FindPopupHolding(withoutNames, ID_LANGUAGE_FIRST);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(Shape(plain->items), "33108 33109");
}

TEST(Menus, NeedleSelectionViewsFollowTheMachine)
{
    // Returns a copy of the popup, since the menu it belongs to ends with the lambda. If the popup
    // is missing the result is an empty entry, whose shape is "" and fails the comparison instead
    // of crashing.
    auto viewItems = [](const MenuContext& context) {
        const std::vector<MenuEntry> menu = BuildMenu(IDR_PATTERN_MENU, context);
        const MenuEntry* popup = FindPopupHolding(menu, ID_SHOW_ALL_VIEWS);
        return popup ? *popup : MenuEntry{};
    };
    const MenuEntry all48 = viewItems(MachineContext(48));
    // With type 48 and every view available this equals the popup in the definition: nothing is
    // dropped.
    EXPECT_EQ(Shape(all48.items), "32763 32764 32765 32766 32767 32768 33278 33282 33283 33284 - 32759");
    // Labelled by the machine's view names: 3 and 4, 9 to 12.
    for (const auto& [id, kind] : std::vector<std::pair<UINT, int>>{{32763, 3}, {32764, 4}, {33278, 9}, {33282, 10}, {33283, 11}, {33284, 12}}) {
        const auto it = std::find_if(all48.items.begin(), all48.items.end(), [id](const MenuEntry& e) { return e.id == id; });
        // The iterator is read on the next line, so a missing item has to stop the test.
        ASSERT_NE(it, all48.items.end()) << id;
        EXPECT_EQ(it->text, QStringLiteral("view %1").arg(kind)) << id;
    }

    // Item 32764 belongs to view 4, so clearing that one entry removes it alone. Type 4 also lacks
    // 33278 and 33282 to 33284, although their views are marked available.
    MenuContext no1C = MachineContext(4);
    no1C.viewAvailability[4] = 0;
    EXPECT_EQ(Shape(viewItems(no1C).items), "32763 32765 32766 32767 32768 - 32759");

    // Here every view is still marked available, and the unused group 1 alone removes 32765. An
    // item therefore has to pass both conditions.
    MenuContext no2C = MachineContext(4);
    no2C.groups.used[1] = false;
    EXPECT_EQ(Shape(viewItems(no2C).items), "32763 32764 32766 32767 32768 - 32759");

    // Selectable terry (type 30) keeps the heel terry view; type 52 the heel views 10 and 11.
    EXPECT_EQ(Shape(viewItems(MachineContext(30)).items), "32763 32764 32765 32766 32767 32768 33278 - 32759");
    EXPECT_EQ(Shape(viewItems(MachineContext(52)).items), "32763 32764 32765 32766 32767 32768 33278 33282 33283 - 32759");

    // Without a machine nothing is fitted.
    EXPECT_EQ(Shape(viewItems(MenuContext{}).items), "32763 32764 32765 32766 32767 32768 33278 33282 33283 33284 - 32759");

    // The face-needle heel item of the pattern menu only for 48 and 52 with view 11.
    for (const auto& [type, kept] : std::vector<std::pair<int, bool>>{{48, true}, {52, true}, {4, false}, {-1, false}}) {
        const std::vector<UINT> ids = MenuCommandIds(BuildMenu(IDR_PATTERN_MENU, MachineContext(type)));
        EXPECT_EQ(std::count(ids.begin(), ids.end(), ID_FACE_HEEL_FEEDERS), kept ? 1 : 0) << type;
    }
}

TEST(Menus, ViewNamesFallBackToTheBuiltInNames)
{
    // Only the names are cleared; machine and views stay, so the popup has the same items and just
    // the source of the labels changes. The first item, 32763, belongs to view 3, hence the 3
    // passed for the default name.
    MenuContext context = MachineContext(48);
    context.viewNames.clear();
    const std::vector<MenuEntry> menu = BuildMenu(IDR_PATTERN_MENU, context);
    const MenuEntry* popup = FindPopupHolding(menu, ID_SHOW_ALL_VIEWS);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->items.front().text, GetDefaultViewName(48, 3));
}

// ---------------------------------------------------------------------------------------------

TEST(FrameTexts, StatusPanesTitlesAndPrompts)
{
    shelltest::StateScope scope;
    // Empties the table so that only the strings set here can be found. The first FrameTitle check
    // relies on this: without a product title it must end in "Hosmera".
    CurrentStringTable().Clear();
    CurrentStringTable().Set(ID_INDICATOR_SIZE, QString::fromUtf8("尺寸"));
    CurrentStringTable().Set(ID_INDICATOR_ZOOM, QString::fromUtf8("缩放"));
    EXPECT_EQ(StatusSizeText(144, 400), QStringLiteral("W = 144, H = 400"));
    // A zero in either dimension means there is no size to show, and the pane goes back to its
    // indicator text. The zoom pane does the same for nullopt.
    EXPECT_EQ(StatusSizeText(0, 400), QString::fromUtf8("尺寸"));
    EXPECT_EQ(StatusSizeText(144, 0), QString::fromUtf8("尺寸"));
    EXPECT_EQ(StatusZoomText(1.5), QStringLiteral("150%"));
    EXPECT_EQ(StatusZoomText(std::nullopt), QString::fromUtf8("缩放"));

    // The title is the second part of a prompt with exactly two parts. No second part, or a third
    // one, gives the default title.
    EXPECT_EQ(InfoBarTitleFor(QStringLiteral("Show the bar")), QStringLiteral("Detail informations ..."));
    EXPECT_EQ(InfoBarTitleFor(QStringLiteral("Show the bar\nNeedle Info")), QStringLiteral("Needle Info"));
    EXPECT_EQ(InfoBarTitleFor(QStringLiteral("a\nb\nc")), QStringLiteral("Detail informations ..."));
    EXPECT_EQ(InfoBarTitleFor(QString()), QStringLiteral("Detail informations ..."));

    EXPECT_EQ(FrameTitle(QStringLiteral("6F")), QStringLiteral("6F - Hosmera"));
    // Set only now, after the default title has been checked; from here on the product name comes
    // from the table.
    CurrentStringTable().Set(IDS_PRODUCT_TITLE, QStringLiteral("Designer"));
    EXPECT_EQ(FrameTitle(QStringLiteral("6F")), QStringLiteral("6F - Designer"));
    // The document name is joined on with " - "; an empty name must not leave a dangling dash, as
    // the next line checks.
    EXPECT_EQ(FrameWindowText(QStringLiteral("6F - Designer"), QStringLiteral("A")), QStringLiteral("6F - Designer - A"));
    EXPECT_EQ(FrameWindowText(QStringLiteral("6F - Designer"), QString()), QStringLiteral("6F - Designer"));

    const struct
    {
        const char* text;
        const char* status;
        const char* tip;
    } prompts[] = {
        {"Open a file\nOpen", "Open a file", "Open"},
        {"\nZoom In", "", "Zoom In"},
        {"Only a prompt", "Only a prompt", ""},
        {"a\nb\nc", "a", "b"},
    };
    // The first part is the status tip and the second the tool tip, and either may be empty.
    // Unlike the bar title, a third part is simply ignored: "a\nb\nc" gives "a" and "b".
    for (const auto& p : prompts) {
        const CommandPrompt prompt = SplitPrompt(QString::fromUtf8(p.text));
        EXPECT_EQ(prompt.statusTip, QString::fromUtf8(p.status)) << p.text;
        EXPECT_EQ(prompt.toolTip, QString::fromUtf8(p.tip)) << p.text;
    }
    // The shortcut after the tab is cut off, a single "&" goes and "&&" becomes one "&". A bracket
    // holding just the key, as in "(&F)", disappears whole, but "(&English)" is part of the name
    // and keeps its brackets.
    const struct
    {
        const char* label;
        const char* stripped;
    } labels[] = {
        {"&Open...\tCtrl+O", "Open..."}, {"文件(&F)", "文件"}, {"英语(&English)", "英语(English)"},
        {"Backup && Restore", "Backup & Restore"}, {"1 px", "1 px"},
    };
    for (const auto& l : labels)
        EXPECT_EQ(StripMenuLabel(QString::fromUtf8(l.label)), QString::fromUtf8(l.stripped)) << l.label;
}

TEST(FrameTexts, EveryCommandHasItsTextsInBothLanguages)
{
    for (const char* abbrev : {"CHS", "ENU"}) {
        const CStringTable table = shelltest::FrameFragment(QString::fromLatin1(abbrev));
        for (UINT id : FrameCommandIds()) {
            // The tool tip is the part after the line break, so a text with only a status prompt
            // fails here.
            const CommandPrompt prompt = SplitPrompt(table.Get(id));
            EXPECT_FALSE(prompt.toolTip.isEmpty()) << abbrev << " prompt of " << id;
        }
        // A lambda cannot name itself, so it is handed itself as an argument to walk the submenus.
        // The written return type is needed because the recursive call comes before one could be
        // deduced.
        auto labels = [&](auto&& self, const std::vector<MenuItemDef>& menu) -> void {
            for (const MenuItemDef& def : menu) {
                // A labelId of 0 means that the entry has no text to look up.
                if (def.labelId) {
                    EXPECT_FALSE(table.Get(def.labelId).isEmpty()) << abbrev << " label " << def.labelId;
                }
                self(self, def.items);
            }
        };
        for (UINT menu : {IDR_MAINFRAME, IDR_PATTERN_MENU, IDR_LINE_WIDTH_MENU, IDR_CHAIN_EDIT_MENU, IDR_BACKUP_MENU,
                          IDR_STRIP_COLUMN_MENU})
            labels(labels, MenuDefinition(menu));
        for (UINT id : {101u, 131u, 653u, 315u, 540u, 130u, 133u, 149u, 150u, 565u, 669u, 173u, 174u, 175u, 178u, 650u,
                        147u, IDS_NO_RECENT_FILES, IDS_NO_CHAIN_NAME})
            EXPECT_FALSE(table.Get(id).isEmpty()) << abbrev << " " << id;
        // One name to a line; 13 is also the number of language items the menu test expects.
        EXPECT_EQ(table.Get(IDS_LANGUAGE_NAMES).split(QLatin1Char('\n')).size(), 13) << abbrev;
        // The placeholder is where QString::arg would insert a value; a translation without it
        // would lose that value.
        EXPECT_TRUE(table.Get(IDS_FILE_NOT_LOADED).contains(QStringLiteral("%1"))) << abbrev;
        // Two parts are the form from which InfoBarTitleFor takes a title.
        EXPECT_EQ(table.Get(ID_NEEDLE_INFO).split(QLatin1Char('\n')).size(), 2) << abbrev;
    }
}

// Within one English menu no two items share a mnemonic, so that Alt and the letter reach one item.
TEST(FrameTexts, EnglishMenuItemsHaveTheirOwnMnemonics)
{
    const CStringTable table = shelltest::FrameFragment(QStringLiteral("ENU"));
    auto check = [&](auto&& self, const std::vector<MenuItemDef>& menu) -> void {
        // Made anew for each call, so keys are compared only within one menu level and may be used
        // again in another popup.
        std::map<QChar, QString> taken;
        for (const MenuItemDef& def : menu) {
            const QString text = def.labelId ? table.Get(def.labelId) : QString();
            const qsizetype at = text.indexOf(QLatin1Char('&'));
            // Skips "&&", which stands for a plain ampersand and not a key.
            if (at >= 0 && at + 1 < text.size() && text[at + 1] != QLatin1Char('&')) {
                const QChar key = text[at + 1].toLower();
                // emplace leaves an existing entry alone and returns it, so on a clash the message
                // can show both labels.
                const auto [it, fresh] = taken.emplace(key, text);
                EXPECT_TRUE(fresh) << qPrintable(text) << " and " << qPrintable(it->second);
            }
            self(self, def.items);
        }
    };
    for (UINT menu : {IDR_MAINFRAME, IDR_PATTERN_MENU})
        check(check, MenuDefinition(menu));
}

TEST(LineStyleItems, SizeRule)
{
    // The heights fit the larger of the second and third values plus 10: 7 + 10 = 17 and 14 + 10 =
    // 24.
    EXPECT_EQ(LineStyleItemSize(6, 5, 7).height, 17);
    EXPECT_EQ(LineStyleItemSize(6, 14, 7).height, 24);
    EXPECT_EQ(LineStyleItemSize(6, 14, 1).height, 24);
    EXPECT_EQ(LineStyleItemSize(6, 14, 1).width, 74);
}

// The line starts 5 pixels after the text as it is drawn, also where the text is wider than its
// four text units ("7 px" in a wide font), and keeps 5 pixels from the right edge.
TEST(LineStyleItems, TheLineNeverRunsIntoTheText)
{
    struct Case
    {
        int unit;
        int textWidth;
        int thickness;
        int textRight; // the text's last column
    };
    const QRect inside(1, 1, 100, 22); // columns 1..100, rows 1..22
    // The text starts at column 6 and takes the larger of four units and its drawn width. Unit 6
    // with width 20 takes 24 columns and ends at 29; width 31 ends at 36; unit 8 with width 10
    // takes 32 and ends at 37.
    for (const Case& c : {Case{6, 20, 1, 29}, Case{6, 31, 7, 36}, Case{8, 10, 3, 37}}) {
        const LineItemPlaces places = LineStyleItemPlaces(inside, c.unit, c.textWidth, c.thickness);
        EXPECT_EQ(places.text.left(), 6);
        EXPECT_EQ(places.text.right(), c.textRight) << c.textWidth;
        // Five free columns lie between: text ending at 29 leaves 30 to 34 empty and the line
        // starts at 35.
        EXPECT_EQ(places.line.left(), c.textRight + 6) << c.textWidth;
        EXPECT_EQ(places.line.right(), 95);
        EXPECT_EQ(places.line.height(), c.thickness);
        // QRect::center() rounds down, so a line two rows high on rows 10 and 11 reports 10, one
        // less than the centre row 11 of this rectangle.
        EXPECT_EQ(places.line.center().y(), inside.center().y() - (c.thickness % 2 == 0 ? 1 : 0)) << c.thickness;
    }
    // Too narrow for a line: the text alone.
    EXPECT_TRUE(LineStyleItemPlaces(QRect(1, 1, 30, 22), 6, 24, 2).line.isEmpty());
}

} // namespace
