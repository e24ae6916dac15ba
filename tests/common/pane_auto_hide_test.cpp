// The layout of panes that hide at their side: start states, pinning and sliding out, and the
// saved line read back, a broken or stale one giving the start layout.
#include "common/PaneAutoHide.h"

#include <gtest/gtest.h>

namespace {

// Gives three panes with different freedom: 32773 may sit at any side, 32779 left or right, and
// 32804 only at the bottom. The flag after the start side is the pinned state, so only 32804
// starts pinned; the last number is the extent. The order matters, because CollapsedAt and the
// saved line list the panes in it.
std::vector<AutoHidePaneDef> TwoPanes()
{
    AutoHidePaneDef merge{QStringLiteral("32773"), kAllPaneSides, PaneSide::Right, false, 150};
    AutoHidePaneDef chain{QStringLiteral("32779"), PaneSideBit(PaneSide::Left) | PaneSideBit(PaneSide::Right),
                          PaneSide::Right, false, 630};
    AutoHidePaneDef colours{QStringLiteral("32804"), PaneSideBit(PaneSide::Bottom), PaneSide::Bottom, true, 95};
    return {merge, chain, colours};
}

TEST(AutoHideLayout, StartsAsTheProgramMadeThePanes)
{
    const CAutoHideLayout layout(TwoPanes());
    ASSERT_EQ(layout.Panes().size(), 3u);
    // Both unpinned panes share the right side and come in definition order. The pinned one is not
    // collapsed, so the bottom list is empty.
    EXPECT_EQ(layout.CollapsedAt(PaneSide::Right), (std::vector<QString>{QStringLiteral("32773"), QStringLiteral("32779")}));
    EXPECT_TRUE(layout.CollapsedAt(PaneSide::Bottom).empty());
    EXPECT_TRUE(layout.Shown().isEmpty());
    EXPECT_EQ(layout.Find(QStringLiteral("32779"))->extent, 630);
}

TEST(AutoHideLayout, LeavesOutPanesItCannotPlace)
{
    // Seven definitions go in and four panes come out: the three good ones and "top". A repeated
    // key, a key with a space and a pane without sides are dropped without spoiling the rest.
    std::vector<AutoHidePaneDef> defs = TwoPanes();
    defs.push_back({QStringLiteral("32773"), kAllPaneSides, PaneSide::Left, true, 100}); // a second 32773
    defs.push_back({QStringLiteral("no sides"), kAllPaneSides, PaneSide::Left, true, 100}); // a space in the key
    defs.push_back({QStringLiteral("x"), 0, PaneSide::Left, true, 100});                   // nowhere to sit
    defs.push_back({QStringLiteral("top"), PaneSideBit(PaneSide::Top), PaneSide::Left, true, 1}); // side not allowed
    const CAutoHideLayout layout(defs);
    ASSERT_EQ(layout.Panes().size(), 4u);
    const AutoHidePaneState* top = layout.Find(QStringLiteral("top"));
    ASSERT_TRUE(top);
    // The start side Left is not among the allowed ones, so the pane moves to the side it may
    // take, and its extent of 1 is raised to the minimum.
    EXPECT_EQ(top->side, PaneSide::Top);
    EXPECT_EQ(top->extent, CAutoHideLayout::kMinExtent);
    // The first definition of a key wins; the second one asked for the left side.
    EXPECT_EQ(layout.Find(QStringLiteral("32773"))->side, PaneSide::Right);
}

TEST(AutoHideLayout, OnlyCollapsedPanesSlideOutAndPinningEndsTheSlide)
{
    CAutoHideLayout layout(TwoPanes());
    EXPECT_FALSE(layout.SlideOut(QStringLiteral("32804"))) << "a pinned pane";
    EXPECT_FALSE(layout.SlideOut(QStringLiteral("unknown")));
    EXPECT_TRUE(layout.SlideOut(QStringLiteral("32773")));
    EXPECT_TRUE(layout.SlideOut(QStringLiteral("32779")));
    EXPECT_EQ(layout.Shown(), QStringLiteral("32779")) << "one pane out at a time";
    // The first argument tells of the focus, the second of the pointer; either one keeps the pane
    // out.
    EXPECT_FALSE(layout.ShouldSlideBack(true, false)) << "it has the focus";
    EXPECT_FALSE(layout.ShouldSlideBack(false, true)) << "the pointer is over it";
    EXPECT_TRUE(layout.ShouldSlideBack(false, false));
    // Pinning the pane that is out clears Shown, so there is nothing left to slide back.
    EXPECT_TRUE(layout.SetPinned(QStringLiteral("32779"), true));
    EXPECT_TRUE(layout.Shown().isEmpty());
    EXPECT_FALSE(layout.ShouldSlideBack(false, false)) << "nothing is out";
    // A forbidden side is refused here, whereas the constructor picks an allowed one.
    EXPECT_FALSE(layout.SetSide(QStringLiteral("32779"), PaneSide::Top)) << "the chain pane docks left or right";
    EXPECT_TRUE(layout.SetSide(QStringLiteral("32779"), PaneSide::Left));
    // Too large an extent is accepted and cut to the maximum, not refused.
    EXPECT_TRUE(layout.SetExtent(QStringLiteral("32779"), 1 << 30));
    EXPECT_EQ(layout.Find(QStringLiteral("32779"))->extent, CAutoHideLayout::kMaxExtent);
}

TEST(AutoHideLayout, TheSavedLineGivesTheSameLayoutBack)
{
    CAutoHideLayout layout(TwoPanes());
    layout.SetPinned(QStringLiteral("32773"), true);
    layout.SetSide(QStringLiteral("32779"), PaneSide::Left);
    layout.SetExtent(QStringLiteral("32779"), 700);
    layout.SetPinned(QStringLiteral("32804"), false);
    layout.SlideOut(QStringLiteral("32804"));
    const QString saved = layout.Serialise();
    // After the leading format number each pane has its key, a side letter, 1 for pinned or 0 for
    // collapsed, and the extent: 32779, moved left, unpinned and 700 wide, becomes 32779=L0,700.
    // The pane that is slid out is not recorded.
    EXPECT_EQ(saved, QStringLiteral("1;32773=R1,150;32779=L0,700;32804=B0,95"));

    CAutoHideLayout read(TwoPanes());
    EXPECT_TRUE(read.Restore(saved));
    EXPECT_EQ(read.Panes(), layout.Panes());
    EXPECT_TRUE(read.Shown().isEmpty()) << "a new run starts with every pane in";
}

TEST(AutoHideLayout, ABrokenOrStaleLineGivesTheStartLayout)
{
    // Most rows spoil one thing in an otherwise good line. Every pane must appear exactly once,
    // and an extent outside the range is refused, not clamped: 39 fails here, while a definition
    // with 1 is raised to the minimum.
    const struct
    {
        const char* line;
        const char* why;
    } cases[] = {
        {"", "empty"},
        {"2;32773=R1,150;32779=R1,630;32804=B1,95", "another format"},
        {"1;32773=R1,150;32779=R1,630", "a pane missing"},
        {"1;32773=R1,150;32779=R1,630;32804=B1,95;9=R1,90", "a pane more"},
        {"1;32773=R1,150;32773=R1,630;32804=B1,95", "a pane twice"},
        {"1;32773=R1,150;32779=R1,630;99999=B1,95", "an unknown pane"},
        {"1;32773=R1,150;32779=T1,630;32804=B1,95", "a side the pane may not take"},
        {"1;32773=X1,150;32779=R1,630;32804=B1,95", "no side"},
        {"1;32773=R2,150;32779=R1,630;32804=B1,95", "no pinned mark"},
        {"1;32773=R1,39;32779=R1,630;32804=B1,95", "too narrow"},
        {"1;32773=R1,99999;32779=R1,630;32804=B1,95", "too wide"},
        {"1;32773=R1,-150;32779=R1,630;32804=B1,95", "a sign"},
        {"1;32773=R1,1e3;32779=R1,630;32804=B1,95", "not digits"},
        {"1;32773=R1,150;32779=R1,630;32804=B1,95;", "an empty part"},
        {"1;32773=R1150;32779=R1,630;32804=B1,95", "no comma"},
        {"1;=R1,150;32779=R1,630;32804=B1,95", "no key"},
        {"1;32773R1,150;32779=R1,630;32804=B1,95", "no equals sign"},
        {"1;32773=R1,\xd9\xa1\xd9\xa5\xd9\xa0;32779=R1,630;32804=B1,95", "digits of another script"},
    };
    for (const auto& c : cases) {
        CAutoHideLayout layout(TwoPanes());
        // Moves the layout away from its start state first. A Restore that merely left things
        // alone after a bad line would then fail the comparison below, since 32804 has to be
        // pinned again.
        layout.SetPinned(QStringLiteral("32804"), false);
        // One row holds digits outside ASCII, so the text has to be read as UTF-8.
        EXPECT_FALSE(layout.Restore(QString::fromUtf8(c.line))) << c.why;
        EXPECT_EQ(layout.Panes(), CAutoHideLayout(TwoPanes()).Panes()) << c.why;
    }
    CAutoHideLayout layout(TwoPanes());
    EXPECT_FALSE(layout.Restore(QString(CAutoHideLayout::kMaxSavedLength + 1, QLatin1Char('1')))) << "too long to read";
}

} // namespace
