// The rules of a pattern's document window: tabs offered, pane widths and the window icon.
#include "document/ChildFrameRules.h"

#include "patterndata/FileTypes.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

TEST(ChildFrameRules, TabShownWhenPresentColouredAndAvailable)
{
    const std::array<int, 5> groups{1, 1, 1, 1, 1};
    std::set<int> all;
    for (int kind = 0; kind <= 12; ++kind)
        all.insert(kind);
    // Machine type 0 has no kinds 9..12, even when the document holds them.
    std::array<bool, 13> shown = ComputeTabStates(all, groups, 0);
    for (int kind = 0; kind <= 12; ++kind)
        EXPECT_EQ(shown[std::size_t(kind)], kind <= 8) << kind;
    // Type 48 has them all.
    shown = ComputeTabStates(all, groups, 48);
    for (int kind = 0; kind <= 12; ++kind)
        EXPECT_TRUE(shown[std::size_t(kind)]) << kind;
    // No colour groups for kind 6 (T3C 0) hides it although it is present and available.
    shown = ComputeTabStates(all, {1, 2, 0, 1, 1}, 0);
    EXPECT_FALSE(shown[6]);
    EXPECT_TRUE(shown[5] && shown[7]);
    // A kind the document does not hold is hidden.
    shown = ComputeTabStates({0, 1, 2, 5}, groups, 48);
    EXPECT_EQ(std::count(shown.begin(), shown.end(), true), 4);
    EXPECT_TRUE(shown[5]);
    EXPECT_FALSE(shown[3]);
}

TEST(ChildFrameRules, PaneWidthAndIcon)
{
    EXPECT_EQ(PatternPaneWidth(1000, true), 800);
    EXPECT_EQ(PatternPaneWidth(1000, false), 1000);
    EXPECT_EQ(PatternPaneWidth(999, true), 800);

    struct Case
    {
        int type;
        int icon;
    };
    for (const Case& c : {Case{kFileTypePAT, 131}, Case{kFileTypeCOL, 131}, Case{kFileTypeDAP, 133},
                          Case{kFileTypeDAQ, 132}, Case{kFileTypeCAM, 129}, Case{kFileTypeDAT, 129},
                          Case{kFileTypeUnknown, 129}})
        EXPECT_EQ(DocumentTypeIconId(c.type), c.icon) << c.type;
}

} // namespace
