// The block placement tool: the block lands at the corners it was given, is moved by the arrow
// keys or picked up and carried, and a double click or the right button away from it cancels.
#include "tests/tools/CellPictures.h"
#include "tests/tools/ToolViewDouble.h"
#include "tools/Sync.h"

#include <gtest/gtest.h>

#include <string>

using cellpictures::FromPicture;
using cellpictures::ToPicture;
using namespace tooltest;

namespace {

class Sync : public ::testing::Test
{
protected:
    Sync()
    {
        // As the copy-to-view command hands it over: the block, the source selection's corners
        // (given reversed here), the scroll position, ready and shown.
        tool.m_nToolType = 31;
        tool.SetFloatingBitmap(CFloatingBlock(FromPicture("RG\nB.")));
        tool.SetSelRect(4, 3, 3, 2);
        tool.m_bShowBlock = 1;
    }
    std::string Applied()
    {
        CCellLayer out = layer;
        tool.Apply(out);
        return ToPicture(out);
    }

    const CCellLayer layer = FromPicture("......\n"
                                         "......\n"
                                         "......\n"
                                         "....K.\n"
                                         "......");
    CToolViewDouble view{6, 5};
    CSync tool;
};

TEST_F(Sync, TheBlockLandsAtTheSourceCornersWhateverTheScroll)
{
    for (POINT scroll : {POINT{0, 0}, POINT{2, 1}}) {
        tool.m_ptScroll = scroll;
        EXPECT_EQ(Applied(), "......\n"
                             "......\n"
                             "...RG.\n"
                             "...B..\n"
                             "......\n");
        CCellLayer overlay(6, 5);
        tool.DrawPreview(overlay);
        EXPECT_EQ(overlay.Get(3 - scroll.x, 2 - scroll.y), 1) << "the preview sits on the visible cells";
        EXPECT_EQ(overlay.Get(4 - scroll.x, 2 - scroll.y), 2);
    }
    tool.m_settings.m_bBitmapTransparent = 1;
    EXPECT_EQ(Applied(), "......\n"
                         "......\n"
                         "...RG.\n"
                         "...BK.\n"
                         "......\n")
        << "white left out";
    std::unique_ptr<CMoveTool> clone = tool.Clone();
    CCellLayer out = layer;
    clone->Apply(out);
    EXPECT_EQ(ToPicture(out), Applied()) << "a clone places the same block";
}

TEST_F(Sync, ArrowsMoveItAndACarryTakesItAlong)
{
    for (UINT key : {VK_RIGHT, VK_DOWN, VK_DOWN, VK_LEFT, VK_LEFT, VK_UP}) {
        ASSERT_TRUE(tool.WantsKey(KeyDown(key)));
        EXPECT_EQ(tool.OnKey(KeyDown(key), &view), 1);
    }
    EXPECT_EQ(tool.m_bReady, 0);
    EXPECT_EQ(tool.OnKey(KeyDown(VK_RETURN), &view), 1);
    EXPECT_EQ(tool.m_bReady, 1);
    EXPECT_EQ(Applied(), "......\n"
                         "......\n"
                         "......\n"
                         "..RGK.\n"
                         "..B...\n");

    // Picked up inside, carried by (3, 1) with the button up, dropped by the next press.
    tool.m_bReady = 0;
    tool.SetSelRect(0, 0, 1, 1);
    tool.OnLButtonDown(&view, MK_LBUTTON, 1, 0);
    EXPECT_EQ(tool.m_bReady, 0);
    EXPECT_EQ(tool.m_nClicks, 1);
    tool.OnLButtonUp(&view, 0, 1, 0);
    tool.RouteMouseMove(&view, 0, 3, 1);
    tool.RouteMouseMove(&view, 0, 4, 1);
    tool.OnLButtonDown(&view, MK_LBUTTON, 4, 1);
    EXPECT_EQ(tool.m_bReady, 1) << "the drop applies";
    EXPECT_EQ(tool.m_bShowBlock, 0);
    EXPECT_FALSE(view.HasMouseCapture());
    EXPECT_EQ(Applied(), "......\n"
                         "...RG.\n"
                         "...B..\n"
                         "....K.\n"
                         "......\n");
}

TEST_F(Sync, PressesAndDoubleClicksOutsideTheBlock)
{
    // A press outside applies it where it is.
    tool.OnLButtonDown(&view, MK_LBUTTON, 0, 0);
    EXPECT_EQ(tool.m_bReady, 1);
    EXPECT_EQ(Applied(), "......\n"
                         "......\n"
                         "...RG.\n"
                         "...B..\n"
                         "......\n");

    // A double click inside (edges included) applies, outside cancels.
    tool.m_bReady = 0;
    tool.OnLButtonDblClk(&view, MK_LBUTTON, 4, 3);
    EXPECT_EQ(tool.m_bReady, 1);
    tool.m_bReady = 0;
    tool.OnLButtonDblClk(&view, MK_LBUTTON, 5, 3);
    EXPECT_EQ(tool.m_bReady, 0);
    EXPECT_FALSE(tool.HasSelection());
    EXPECT_FALSE(tool.HasFloatingBitmap());
    EXPECT_EQ(Applied(), ToPicture(layer));
    // Without a block Enter does not make it ready.
    EXPECT_EQ(tool.OnKey(KeyDown(VK_RETURN), &view), 0);
    EXPECT_EQ(tool.m_bReady, 0);

    tool.SetFloatingBitmap(CFloatingBlock(FromPicture("R")));
    tool.SetSelRect(1, 1, 1, 1);
    tool.OnRButtonDown(&view, MK_RBUTTON, 1, 1);
    EXPECT_FALSE(tool.HasFloatingBitmap()) << "the right button cancels";
}

} // namespace
