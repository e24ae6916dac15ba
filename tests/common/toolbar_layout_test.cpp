// The toolbar layout the customisation edits: button changes, the designer's own toolbars, reset,
// and the saved form, which is used only when every part of it is sound.
#include "common/ToolbarLayout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Buttons = std::vector<UINT>;

// The JSON literals further down spell these ids out as 128 and 33064, so a changed value here has
// to be changed there too.
constexpr UINT kStandard = 128;
constexpr UINT kChain = 248;
constexpr UINT kSingle = 33064; // a command with a widget of its own

// Each call builds a fresh layout, so tests also use it as the reference for the shipped state.
// 57664 is a known command that stands on no shipped toolbar, which lets tests insert it as a
// newcomer. The entry 0 is not in the known list, yet the layout accepts it, and more than once on
// a toolbar.
CToolbarLayout MakeLayout()
{
    std::vector<ToolbarLayoutBar> shipped{
        {kStandard, {}, {57600, 57601, 0, 57603}},
        {kChain, {}, {33063, kSingle}},
    };
    const auto known = [](UINT id) { return id == 57600 || id == 57601 || id == 57603 || id == 33063 || id == kSingle || id == 57664; };
    return CToolbarLayout(std::move(shipped), known, {kSingle});
}

// Returns a copy, so a list taken before an edit can be compared afterwards. An id that is not
// found gives an empty list, the same as a toolbar without buttons.
Buttons ButtonsOf(const CToolbarLayout& layout, UINT id)
{
    const ToolbarLayoutBar* bar = layout.Find(id);
    return bar ? bar->buttons : Buttons{};
}

TEST(ToolbarLayout, InsertRemoveAndMoveKeepTheOrderTheDesignerDropsIn)
{
    CToolbarLayout layout = MakeLayout();
    EXPECT_TRUE(layout.InsertButton(kStandard, 0, 57664));
    EXPECT_EQ(ButtonsOf(layout, kStandard), (Buttons{57664, 57600, 57601, 0, 57603}));
    // Position -1 means the end.
    EXPECT_TRUE(layout.InsertButton(kStandard, -1, 0));
    EXPECT_EQ(ButtonsOf(layout, kStandard).back(), 0u);
    // The two insertions made six entries, so index 5 is the 0 just appended.
    EXPECT_TRUE(layout.RemoveButton(kStandard, 5));
    EXPECT_TRUE(layout.IsChanged(kStandard));
    EXPECT_FALSE(layout.IsChanged(kChain));

    // Positions count the buttons as they stand before the move.
    EXPECT_TRUE(layout.MoveButton(kStandard, 0, kStandard, 3));
    // Before the move the list was 57664, 57600, 57601, 0, 57603. Position 3 means in front of the
    // 0, and once 57664 has left index 0 that place is index 2.
    EXPECT_EQ(ButtonsOf(layout, kStandard), (Buttons{57600, 57601, 57664, 0, 57603}));
    // Moving towards the front needs no such shift: 57603 leaves index 4 and lands exactly at 0.
    EXPECT_TRUE(layout.MoveButton(kStandard, 4, kStandard, 0));
    EXPECT_EQ(ButtonsOf(layout, kStandard), (Buttons{57603, 57600, 57601, 57664, 0}));
    // Onto itself or just after itself: nothing moves.
    EXPECT_FALSE(layout.MoveButton(kStandard, 1, kStandard, 1));
    // Position 2 is the gap right behind index 1, so the order would stay the same, and false
    // reports that nothing changed.
    EXPECT_FALSE(layout.MoveButton(kStandard, 1, kStandard, 2));
    // Onto another toolbar, at its end.
    EXPECT_TRUE(layout.MoveButton(kStandard, 3, kChain, -1));
    EXPECT_EQ(ButtonsOf(layout, kChain), (Buttons{33063, kSingle, 57664}));
    EXPECT_EQ(ButtonsOf(layout, kStandard), (Buttons{57603, 57600, 57601, 0}));
}

TEST(ToolbarLayout, RefusesUnknownCommandsBadPositionsAndASecondPlaceOfASingleWidget)
{
    CToolbarLayout layout = MakeLayout();
    const Buttons before = ButtonsOf(layout, kStandard);
    EXPECT_FALSE(layout.InsertButton(kStandard, 0, 12345));
    // The toolbar holds four buttons: position 4 would still be the end, 5 is past it.
    EXPECT_FALSE(layout.InsertButton(kStandard, 5, 57600));
    EXPECT_FALSE(layout.InsertButton(999, 0, 57600));
    // Removing needs an existing button, so index 4, valid for an insertion, is refused here, and
    // -1 does not stand for the last button.
    EXPECT_FALSE(layout.RemoveButton(kStandard, 4));
    EXPECT_FALSE(layout.RemoveButton(kStandard, -1));
    EXPECT_FALSE(layout.MoveButton(kStandard, 9, kChain, 0));
    // The target has two buttons, so 3 is past its end and the move is refused although the source
    // index is good.
    EXPECT_FALSE(layout.MoveButton(kStandard, 0, kChain, 3));
    // The command already stands on kChain, and the rule counts all toolbars, not just the one
    // inserted into.
    EXPECT_FALSE(layout.InsertButton(kStandard, 0, kSingle));
    EXPECT_EQ(ButtonsOf(layout, kStandard), before);
    // The single widget may move, and once off every toolbar it may be put back.
    EXPECT_TRUE(layout.MoveButton(kChain, 1, kStandard, 0));
    EXPECT_TRUE(layout.RemoveButton(kStandard, 0));
    EXPECT_TRUE(layout.InsertButton(kChain, -1, kSingle));

    // A toolbar takes at most kMaxToolbarButtons buttons.
    CToolbarLayout full = MakeLayout();
    // Runs until the first refusal, so it ends only because the limit holds. It adds 0 because
    // that entry may repeat, while kSingle could not.
    while (full.InsertButton(kChain, -1, 0)) {
    }
    EXPECT_EQ(int(ButtonsOf(full, kChain).size()), kMaxToolbarButtons);
    EXPECT_FALSE(full.MoveButton(kStandard, 0, kChain, 0));
}

TEST(ToolbarLayout, TenToolbarsOfTheDesignersOwnWithTheLowestFreeIds)
{
    CToolbarLayout layout = MakeLayout();
    // A name of blanks is empty once trimmed, so no toolbar is made and the returned optional is
    // empty.
    EXPECT_FALSE(layout.CreateUserToolbar(QStringLiteral("   ")));
    for (int i = 0; i < kMaxUserToolbars; ++i)
        EXPECT_EQ(layout.CreateUserToolbar(QStringLiteral("Mine %1").arg(i)), kFirstUserToolbarId + UINT(i));
    EXPECT_FALSE(layout.CreateUserToolbar(QStringLiteral("one too many")));
    EXPECT_EQ(layout.UserToolbarCount(), 10);

    EXPECT_TRUE(layout.DeleteUserToolbar(kFirstUserToolbarId + 3));
    EXPECT_FALSE(layout.DeleteUserToolbar(kFirstUserToolbarId + 3));
    EXPECT_FALSE(layout.DeleteUserToolbar(kStandard));
    // Nine toolbars are left and the gap at +3 is the lowest free id, so it is handed out again.
    EXPECT_EQ(layout.CreateUserToolbar(QStringLiteral("again")), kFirstUserToolbarId + 3);

    // Names: one trimmed line, at most kMaxToolbarNameLength characters; shipped toolbars keep
    // their titles.
    EXPECT_TRUE(layout.RenameUserToolbar(kFirstUserToolbarId, QStringLiteral("  two\nlines\t")));
    // The line break inside the name becomes a space, while the blanks and the tab at the ends go.
    EXPECT_EQ(layout.Find(kFirstUserToolbarId)->name, QStringLiteral("two lines"));
    EXPECT_TRUE(layout.RenameUserToolbar(kFirstUserToolbarId, QString(300, QLatin1Char('x'))));
    // A name that is too long is cut to the limit, not refused.
    EXPECT_EQ(layout.Find(kFirstUserToolbarId)->name.size(), kMaxToolbarNameLength);
    EXPECT_FALSE(layout.RenameUserToolbar(kFirstUserToolbarId, QString()));
    EXPECT_FALSE(layout.RenameUserToolbar(kStandard, QStringLiteral("x")));
}

TEST(ToolbarLayout, ResetGivesTheShippedButtonsBackAndTakesASingleWidgetHome)
{
    CToolbarLayout layout = MakeLayout();
    const UINT mine = *layout.CreateUserToolbar(QStringLiteral("Mine"));
    // Index 1 of kChain is kSingle. With 33063 removed next, kChain is empty and its single widget
    // sits on the designer's toolbar.
    ASSERT_TRUE(layout.MoveButton(kChain, 1, mine, 0));
    ASSERT_TRUE(layout.RemoveButton(kChain, 0));
    // A toolbar of the designer's own has no shipped buttons to return to.
    EXPECT_FALSE(layout.ResetToolbar(mine));
    EXPECT_TRUE(layout.ResetToolbar(kChain));
    EXPECT_EQ(ButtonsOf(layout, kChain), (Buttons{33063, kSingle}));
    // Resetting kChain brings kSingle back there, so it has to leave this toolbar, or it would
    // stand in two places.
    EXPECT_TRUE(ButtonsOf(layout, mine).empty());
    layout.ResetAll();
    EXPECT_EQ(layout.UserToolbarCount(), 0);
}

TEST(ToolbarLayout, TheSavedFormBringsTheSameLayoutBack)
{
    CToolbarLayout layout = MakeLayout();
    EXPECT_TRUE(layout.Serialise().isEmpty()) << "the shipped layout needs nothing saved";
    ASSERT_TRUE(layout.InsertButton(kStandard, 1, 57664));
    // The name is not ASCII, so the comparison after loading also covers its encoding in the saved
    // form.
    const UINT mine = *layout.CreateUserToolbar(QString::fromUtf8("我的工具栏"));
    ASSERT_TRUE(layout.InsertButton(mine, 0, 57603));
    // The saved form now has to carry kSingle away from its shipped toolbar: kChain keeps 33063,
    // and the new one holds kSingle, 57603.
    ASSERT_TRUE(layout.MoveButton(kChain, 1, mine, 0));
    const QByteArray saved = layout.Serialise();

    CToolbarLayout again = MakeLayout();
    EXPECT_EQ(again.Load(saved), CToolbarLayout::LoadResult::Loaded);
    EXPECT_EQ(again.Bars(), layout.Bars());
    // Empty input has a result of its own, apart from Refused. The object still holds the layout
    // loaded above, so the next check shows that this call puts the shipped one back.
    EXPECT_EQ(again.Load(QByteArray()), CToolbarLayout::LoadResult::Empty);
    EXPECT_EQ(again.Bars(), MakeLayout().Bars());
}

// A saved layout that is broken or stale in any part leaves the shipped layout in force.
TEST(ToolbarLayout, ABrokenOrStaleSavedLayoutFallsBackToTheShippedOne)
{
    // The binary case passes its length because the zero byte would otherwise end the string
    // early. The user ids run from 59432 to 59441, so 59431 and 59442 lie just outside. In the
    // last case kSingle is written only once, but toolbar 248 is not listed and keeps its shipped
    // buttons, kSingle among them, which makes two places.
    const std::vector<std::pair<const char*, std::string>> cases{
        {"not JSON", "{\"version\":1,\"toolbars\":["},
        {"binary rubbish", std::string("\xff\xfe\x00\x01", 4)},
        {"an array", "[1,2,3]"},
        {"another version", R"({"version":2,"toolbars":[]})"},
        {"no toolbar list", R"({"version":1})"},
        {"a toolbar not an object", R"({"version":1,"toolbars":[128]})"},
        {"an unknown command", R"({"version":1,"toolbars":[{"id":128,"buttons":[57600,4242]}]})"},
        {"a negative command", R"({"version":1,"toolbars":[{"id":128,"buttons":[-1]}]})"},
        {"a fractional command", R"({"version":1,"toolbars":[{"id":128,"buttons":[57600.5]}]})"},
        {"a command as text", R"({"version":1,"toolbars":[{"id":128,"buttons":["57600"]}]})"},
        {"a huge command", R"({"version":1,"toolbars":[{"id":128,"buttons":[1e300]}]})"},
        {"an unknown toolbar", R"({"version":1,"toolbars":[{"id":300,"buttons":[]}]})"},
        {"a user id above the range", R"({"version":1,"toolbars":[{"id":59442,"name":"x","buttons":[]}]})"},
        {"a user id below the range", R"({"version":1,"toolbars":[{"id":59431,"name":"x","buttons":[]}]})"},
        {"a toolbar twice", R"({"version":1,"toolbars":[{"id":128,"buttons":[]},{"id":128,"buttons":[]}]})"},
        {"a user toolbar without a name", R"({"version":1,"toolbars":[{"id":59432,"buttons":[]}]})"},
        {"a user toolbar with a blank name", R"({"version":1,"toolbars":[{"id":59432,"name":"  ","buttons":[]}]})"},
        {"no button list", R"({"version":1,"toolbars":[{"id":128}]})"},
        {"a single widget twice", R"({"version":1,"toolbars":[{"id":128,"buttons":[33064]}]})"},
    };
    for (const auto& [what, text] : cases) {
        CToolbarLayout layout = MakeLayout();
        // The layout is edited first, so a refused load that merely kept the current state would
        // fail the comparison with the shipped bars.
        ASSERT_TRUE(layout.InsertButton(kStandard, 0, 57664));
        EXPECT_EQ(layout.Load(QByteArray::fromStdString(text)), CToolbarLayout::LoadResult::Refused) << what;
        EXPECT_EQ(layout.Bars(), MakeLayout().Bars()) << what;
    }

    // Too many buttons, and a saved form larger than any layout.
    std::string many = R"({"version":1,"toolbars":[{"id":128,"buttons":[)";
    // Counting up to and including the limit gives one entry too many, and only the first goes
    // without a comma.
    for (int i = 0; i <= kMaxToolbarButtons; ++i)
        many += i ? ",0" : "0";
    many += "]}]}";
    CToolbarLayout layout = MakeLayout();
    EXPECT_EQ(layout.Load(QByteArray::fromStdString(many)), CToolbarLayout::LoadResult::Refused);
    // The text is well-formed with a valid version and list, so its size is what gets it refused:
    // the padding alone reaches the limit, and the rest goes over it.
    QByteArray large = R"({"version":1,"toolbars":[],"pad":")";
    large += QByteArray(kMaxSavedToolbarLayoutBytes, 'x') + "\"}";
    EXPECT_EQ(layout.Load(large), CToolbarLayout::LoadResult::Refused);
    EXPECT_EQ(layout.Bars(), MakeLayout().Bars());
}

} // namespace
