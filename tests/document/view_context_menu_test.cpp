// The pattern view's context menu as the view fits it: its items in order, the block commands of
// the rectangle selection, the copy switch's text, the re-colour command of the main layer, the
// copy-to-another-view items named by the machine's views, and the commands nothing handles yet.
#include "document/ToolCommands.h"
#include "document/ViewContextMenu.h"
#include "tests/document/ToolDocFixture.h"
#include "tests/document/ViewTestSupport.h"
#include "tools/SelMove.h"
#include "tools/ToolIds.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

using K = ContextItemKind;

// The machine type 4 has the views 0..8 only.
constexpr int kNineViewMachine = 4;

// Builds the state most tests start from: the rectangle selection as the tool, on the nine-view
// machine. The view kind, the clipboard flag and the command filter keep their defaults, so a test
// sets only what it is about. The two switch texts are placeholders that tests of the real wording
// replace.
ContextMenuState SelectionState(bool block, bool keepSource = false)
{
    ContextMenuState state;
    state.toolType = tooltype::kSelMove;
    state.floatingBlock = block;
    state.keepSource = keepSource;
    state.copySwitchTexts = {QStringLiteral("move"), QStringLiteral("copy")};
    SetMachineViews(state, kNineViewMachine);
    return state;
}

// The menu as a line: ids, "-" for separators, "[...]" for submenus.
std::string Outline(const std::vector<ContextMenuItem>& items)
{
    std::string out;
    for (const ContextMenuItem& item : items) {
        // The space goes in front of each item except the first. A submenu starts with its own
        // empty string, so its ids follow the bracket directly, as in "[2059 2060]".
        if (!out.empty())
            out += ' ';
        switch (item.kind) {
        case K::Separator: out += '-'; break;
        case K::Command: out += std::to_string(item.id); break;
        case K::Popup: out += '[' + Outline(item.items) + ']'; break;
        }
    }
    return out;
}

// A missing item records a failure with its id and then counts as disabled. Without that check, an
// EXPECT_FALSE on the result would also pass for an item the menu does not hold.
bool Enabled(const std::vector<ContextMenuItem>& menu, UINT id)
{
    const ContextMenuItem* item = FindContextItem(menu, id);
    EXPECT_TRUE(item) << id;
    return item && item->enabled;
}

TEST(ViewContextMenu, HoldsTheItemsInTheirOrderWithTheirTexts)
{
    viewtest::CStringTableScope strings("CHS", {"document-menu", "machines"});
    ContextMenuState state = SelectionState(true);
    SetMachineViews(state, 48); // a machine with all thirteen views
    const std::vector<ContextMenuItem> menu = BuildViewContextMenu(state);
    std::string expected = "57635 57634 57637 - 32776 - 57642 57632 57633 - 33027 33046 33047 33209 33271 - 2055 2056 "
                           "[2059 2060] [2030 2031 2048] [2057 2058] 2054 33052 33103 33104 - [";
    // Writes the last submenu the way Outline prints it: a space after each id but the last, which
    // gets the closing bracket for the one opened above.
    for (UINT id = ctxcmd::kTransferFirst; id <= ctxcmd::kTransferLast; ++id)
        expected += std::to_string(id) + (id == ctxcmd::kTransferLast ? "]" : " ");
    EXPECT_EQ(Outline(menu), expected);

    EXPECT_EQ(FindContextItem(menu, ctxcmd::kCut)->text, QString::fromUtf8("剪切\tCtrl+X"));
    EXPECT_EQ(FindContextItem(menu, ctxcmd::kSaveSelection)->text, QString::fromUtf8("保存选择花样"));
    EXPECT_EQ(FindContextItem(menu, toolcmd::kRotateLeft)->text, QString::fromUtf8("向左转90度"));
    EXPECT_EQ(FindContextItem(menu, ctxcmd::kRepeatColour)->text, QString::fromUtf8("重色(重吃)"));
    QStringList popups;
    for (const ContextMenuItem& item : menu)
        if (item.kind == K::Popup)
            popups << item.text;
    // The titles stand in menu order, one for each bracketed group in the outline above.
    EXPECT_EQ(popups, (QStringList{QString::fromUtf8("对称绘图"), QString::fromUtf8("旋转"), QString::fromUtf8("翻转"),
                                   QString::fromUtf8("同步到其他视图")}));
}

TEST(ViewContextMenu, BlockItemsServeOnlyTheSelectionHoldingABlock)
{
    const UINT blockItems[] = {ctxcmd::kDelete, ctxcmd::kCopySwitch, ctxcmd::kCut, ctxcmd::kCopy, ctxcmd::kSaveSelection};
    struct Case
    {
        const char* name;
        int toolType;
        bool block;
        bool enabled;
    };
    // The clipboard and lasso rows hold a block too, so they fail on the tool type alone, while
    // the second row fails on the block alone. Only the first row meets both conditions.
    const Case cases[] = {
        {"selection with a block", tooltype::kSelMove, true, true},
        {"selection without a block", tooltype::kSelMove, false, false},
        {"clipboard block", tooltype::kClipboardMove, true, false},
        {"lasso with a block", tooltype::kCutout, true, false},
        {"no tool", -1, false, false},
    };
    for (const Case& c : cases) {
        ContextMenuState state = SelectionState(c.block);
        state.toolType = c.toolType;
        const std::vector<ContextMenuItem> menu = BuildViewContextMenu(state);
        for (UINT id : blockItems)
            EXPECT_EQ(Enabled(menu, id), c.enabled) << c.name << ' ' << id;
        // The other commands do not depend on the block.
        EXPECT_TRUE(Enabled(menu, ctxcmd::kSelectAll)) << c.name;
        EXPECT_TRUE(Enabled(menu, toolcmd::kRotateRight)) << c.name;
    }
}

TEST(ViewContextMenu, CopySwitchNamesWhatChoosingItDoes)
{
    struct Case
    {
        const char* name;
        bool block;
        bool keepSource;
        QStringList texts;
        QString expected;
    };
    const QString standard = QString::fromUtf8("复制开关\tShift");
    const QStringList two = {QString::fromUtf8("开启复制"), QString::fromUtf8("禁止复制")};
    // The first text is shown while the source is cleared and the second while it is kept. They
    // are used only if there are exactly two, so one or three lines give the standard text. The
    // last row has two valid texts and still gets the standard one, because no block is held.
    const Case cases[] = {
        {"moving", true, false, two, QString::fromUtf8("开启复制")},
        {"copying", true, true, two, QString::fromUtf8("禁止复制")},
        {"three lines", true, true, {"a", "b", "c"}, standard},
        {"one line", true, false, {"a"}, standard},
        {"no block", false, true, two, standard},
    };
    viewtest::CStringTableScope strings("CHS", {"document-menu"});
    for (const Case& c : cases) {
        ContextMenuState state = SelectionState(c.block, c.keepSource);
        state.copySwitchTexts = c.texts;
        // The item found points into the temporary menu, which lives until the end of this full
        // expression. Keeping the pointer for a later statement would leave it dangling.
        EXPECT_EQ(FindContextItem(BuildViewContextMenu(state), ctxcmd::kCopySwitch)->text, c.expected) << c.name;
    }
}

TEST(ViewContextMenu, RepeatColourOnlyInTheMainLayer)
{
    for (int kind = 0; kind <= 12; ++kind) {
        ContextMenuState state = SelectionState(false);
        state.viewKind = kind;
        EXPECT_EQ(FindContextItem(BuildViewContextMenu(state), ctxcmd::kRepeatColour) != nullptr, kind == 0) << kind;
    }
}

TEST(ViewContextMenu, TransferItemsNameTheMachinesOtherViews)
{
    viewtest::CStringTableScope strings("CHS", {"machines"});
    // Kind 3 on a machine with the views 0..8: the items of kinds 0, 1, 2 and 4..8, none of its
    // own.
    ContextMenuState state = SelectionState(false);
    state.viewKind = 3;
    std::vector<ContextMenuItem> menu = BuildViewContextMenu(state);
    const ContextMenuItem& transfer = menu.back();
    // Stops the test here if the last entry is no submenu, as the front and back of its items are
    // read below.
    ASSERT_EQ(transfer.kind, K::Popup);
    std::vector<int> kinds;
    QStringList names;
    for (const ContextMenuItem& item : transfer.items) {
        // The ids run on without a gap while the kinds skip the view's own. With own kind 3, the
        // first id plus 2 means kind 2, plus 3 means kind 4 and plus 7 means kind 8.
        kinds.push_back(TransferTargetKind(item.id, 3));
        names << item.text;
    }
    EXPECT_EQ(kinds, (std::vector<int>{0, 1, 2, 4, 5, 6, 7, 8}));
    EXPECT_EQ(transfer.items.front().id, ctxcmd::kTransferFirst);
    EXPECT_EQ(transfer.items.back().id, ctxcmd::kTransferFirst + 7);
    EXPECT_EQ(names, (QStringList{QString::fromUtf8("添纱"), QString::fromUtf8("主梭"), QString::fromUtf8("橡筋"),
                                  QString::fromUtf8("1C重色"), QString::fromUtf8("2C重色"), QString::fromUtf8("3C重色"),
                                  QString::fromUtf8("4C重色"), QString::fromUtf8("5C重色")}));

    // A name the list lacks is the machine's default name.
    state.viewNames = {QString::fromUtf8("添纱")};
    // Assigning the new menu ends the life of the old items, so the transfer reference above must
    // not be used from here on. The next check goes through the menu again.
    menu = BuildViewContextMenu(state);
    // The second item is kind 1, and the list now holds a name for kind 0 only.
    EXPECT_EQ(menu.back().items[1].text, QStringLiteral("ringle"));
}

TEST(ViewContextMenu, TransferItemsNeverNameTheOwnKind)
{
    for (int own = 0; own <= 12; ++own) {
        std::set<int> kinds;
        for (UINT id = ctxcmd::kTransferFirst; id <= ctxcmd::kTransferLast; ++id)
            kinds.insert(TransferTargetKind(id, own));
        // Twelve ids giving twelve different kinds means that no two ids share a target. Together
        // with the missing own kind and the lowest and highest values below, this leaves exactly
        // the other kinds of 0..12.
        EXPECT_EQ(kinds.size(), 12u) << own;
        EXPECT_FALSE(kinds.contains(own)) << own;
        EXPECT_EQ(*kinds.begin(), own == 0 ? 1 : 0) << own;
        EXPECT_EQ(*kinds.rbegin(), own == 12 ? 11 : 12) << own;
    }
    // Ids just outside the transfer range give -1 instead of a kind.
    EXPECT_EQ(TransferTargetKind(ctxcmd::kTransferFirst - 1, 0), -1);
    EXPECT_EQ(TransferTargetKind(ctxcmd::kTransferLast + 1, 0), -1);
}

TEST(ViewContextMenu, PasteWantsAPictureAndEveryCommandItsHandler)
{
    ContextMenuState state = SelectionState(true);
    // No command filter is set yet, so paste is grey here only because the clipboard holds no
    // picture.
    EXPECT_FALSE(Enabled(BuildViewContextMenu(state), ctxcmd::kPaste));
    state.clipboardBitmap = true;
    EXPECT_TRUE(Enabled(BuildViewContextMenu(state), ctxcmd::kPaste));

    // A command that nothing handles is shown grey; the rules above come on top.
    state.commandEnabled = [](UINT id) { return id != ctxcmd::kCut && id != ctxcmd::kPaste && id != toolcmd::kRoll; };
    const std::vector<ContextMenuItem> menu = BuildViewContextMenu(state);
    EXPECT_FALSE(Enabled(menu, ctxcmd::kCut));
    // The clipboard still holds a picture, so this shows that the filter can switch off an item
    // its own rule allows.
    EXPECT_FALSE(Enabled(menu, ctxcmd::kPaste));
    EXPECT_FALSE(Enabled(menu, toolcmd::kRoll));
    EXPECT_TRUE(Enabled(menu, ctxcmd::kCopy));
    // This item sits inside the last submenu, so the lookup has to descend into submenus to find
    // it.
    EXPECT_TRUE(Enabled(menu, ctxcmd::kTransferFirst));
    state.floatingBlock = false;
    EXPECT_FALSE(Enabled(BuildViewContextMenu(state), ctxcmd::kCopy)) << "a handler does not enable a block item alone";
}

// A suite name of its own is needed because GoogleTest does not allow TEST and TEST_F to be mixed
// under one suite name.
class ViewContextMenuDocTest : public edittest::ToolDocFixture
{};

TEST_F(ViewContextMenuDocTest, StateComesFromTheViewAndTheDocumentsTool)
{
    // Set before the state is read, since the views present follow from it: 8 is the last one this
    // machine has and 9 the first it lacks.
    shell.machineType = kNineViewMachine;
    Choose(tooltype::kSelMove, 2);
    ContextMenuState state = ContextMenuStateOf(View(2));
    EXPECT_EQ(state.viewKind, 2);
    EXPECT_EQ(state.toolType, tooltype::kSelMove);
    EXPECT_FALSE(state.floatingBlock);
    EXPECT_FALSE(state.viewPresent[9]);
    EXPECT_TRUE(state.viewPresent[8]);

    // Choosing the tool held no block yet; the drag in the same view lifts one.
    Drag({{1, 1}, {3, 3}}, 2);
    auto* selection = ToolAs<CSelMove>();
    ASSERT_TRUE(selection && selection->HasFloatingBitmap());
    selection->m_bKeepSource = 1;
    // The state is a snapshot, so it is taken again after each change to the tool.
    state = ContextMenuStateOf(View(2));
    EXPECT_TRUE(state.floatingBlock);
    EXPECT_TRUE(state.keepSource);
    selection->m_bKeepSource = 0;
    EXPECT_FALSE(ContextMenuStateOf(View(2)).keepSource);
}

} // namespace
