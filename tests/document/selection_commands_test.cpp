// Delete and "clear pattern" on a lifted block, through the view's Delete key: the cells the block
// was lifted from lose their marked colours (every colour when none is marked) in one undoable
// action, and the block is placed nowhere; for the rectangle, the lasso and the magic wand alike.
#include "document/ColourCommands.h"
#include "document/LayerExchange.h"
#include "document/SelectionCommands.h"
#include "platform/MessageBox.h"
#include "tests/document/ToolDocFixture.h"

#include <gtest/gtest.h>

namespace {

using namespace edittest;

constexpr const char* kMotif = "............\n"
                               ".RGB........\n"
                               ".G.R........\n"
                               "............\n"
                               "............\n"
                               "............\n"
                               "............\n"
                               "............\n";

class SelectionCommands : public ToolDocFixture
{
protected:
    SelectionCommands()
    {
        // The view reads the block's colours for the colour toolbar as it lifts it.
        shell.mainWindow = true;
        View(0).readFloatingColours = true;
        View(0).runDeletes = true;
    }

    CScriptedMessageBoxes boxes;
    CMessageBoxServiceScope boxScope{&boxes};
};

TEST_F(SelectionCommands, DeleteErasesTheMarkedColoursOfTheLiftedCells)
{
    enum Lift { kRectangle, kLasso, kWand };
    struct Case
    {
        const char* name;
        Lift lift;
        bool transparent; // bitmap transparency: white is not marked
        int unmark;       // colour unmarked in the colour toolbar, -1 none
        const char* rows; // rows 1 and 2 afterwards
    };
    const Case cases[] = {
        {"rectangle", kRectangle, false, -1, "............\n............\n"},
        {"rectangle, white not marked", kRectangle, true, -1, "............\n............\n"},
        {"rectangle, green not marked", kRectangle, false, 2, "..G.........\n.G..........\n"},
        {"lasso, white not marked", kLasso, true, -1, "............\n............\n"},
        {"lasso, red not marked", kLasso, false, 1, ".R..........\n...R........\n"},
        {"wand", kWand, false, -1, "..GB........\n.G.R........\n"},
        {"wand, white not marked", kWand, true, -1, "..GB........\n.G.R........\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetLayer(kMotif);
        doc->Editing().ClearHistory();
        GetToolSettings()->m_bBitmapTransparent = c.transparent ? 1 : 0;
        switch (c.lift) {
        case kRectangle:
            Choose(tooltype::kSelMove);
            Drag({POINT{1, 1}, POINT{3, 2}});
            break;
        case kLasso:
            Choose(tooltype::kCutout);
            Drag({POINT{1, 1}, POINT{4, 1}, POINT{4, 3}, POINT{1, 3}});
            break;
        case kWand:
            Choose(tooltype::kMagicWand);
            Down(1, 1);
            Up(1, 1);
            break;
        }
        ASSERT_TRUE(Tool()->HasFloatingBitmap());
        if (c.unmark >= 0) {
            ASSERT_TRUE(ToggleContextColour(*doc, c.unmark, false));
        }
        const std::set<COLORREF> marked = GetToolSettings()->m_setMarked;

        EXPECT_TRUE(Key(VK_DELETE));
        EXPECT_EQ(View(0).deletes, 1);
        View(0).deletes = 0;
        EXPECT_EQ(Picture(), std::string("............\n") + c.rows + std::string(kMotif).substr(13 * 3));
        EXPECT_EQ(doc->Editing().UndoNames(), QStringList{tooltype::Label(tooltype::kClear)});
        EXPECT_FALSE(Tool()->HasFloatingBitmap()) << "the block is placed nowhere";
        EXPECT_EQ(GetToolSettings()->m_setMarked, marked);
        EXPECT_EQ(doc->Undo(1), 1);
        EXPECT_EQ(Picture(), kMotif);
    }
}

TEST_F(SelectionCommands, DeleteAfterAMoveErasesTheSourceOnly)
{
    SetLayer(kMotif);
    Choose(tooltype::kMagicWand);
    Down(1, 1);
    Up(1, 1);
    Down(1, 1); // grabs the block, the next press drops it
    Up(1, 1);
    Move(6, 5, 0, 0);
    Down(6, 5);
    Up(6, 5);
    EXPECT_TRUE(Key(VK_DELETE));
    EXPECT_EQ(Picture(), "............\n"
                         "..GB........\n"
                         ".G.R........\n"
                         "............\n"
                         "............\n"
                         "............\n"
                         "............\n"
                         "............\n");
    // A pasted picture does not come from the layer: Delete only drops it.
    Choose(tooltype::kSelMove);
    ASSERT_TRUE(exchange::PlaceFloatingBlock(View(0), CFloatingBlock(cellpictures::FromPicture("RR\n"))));
    const int undo = UndoCount();
    EXPECT_FALSE(exchange::DeleteInView(View(0)));
    EXPECT_FALSE(Tool()->HasFloatingBitmap());
    EXPECT_EQ(UndoCount(), undo);
}

TEST_F(SelectionCommands, ClearPatternWithWhiteNotMarkedClearsTheLayer)
{
    SetLayer(kMotif);
    GetToolSettings()->m_bBitmapTransparent = 1;
    Choose(tooltype::kSelMove);
    boxes.answers = {IDOK};
    EXPECT_TRUE(exchange::ClearInView(View(0)));
    EXPECT_EQ(UndoCount(), 1);
    const CCellLayer& work = View(0).Layers().m_bmpWork;
    for (int y = 0; y < work.Height(); ++y)
        for (int x = 0; x < work.Width(); ++x)
            ASSERT_EQ(work.Get(x, y), 0) << x << "," << y;
}

} // namespace
