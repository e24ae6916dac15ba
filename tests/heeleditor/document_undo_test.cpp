// The heel editor's undo history: replay from the base, the 15-entry window and its merge, and
// tools that change the canvas size.
#include "heeleditor/KelvaryDoc.h"
#include "tests/tools/CellPictures.h"

#include <gtest/gtest.h>

using namespace kelvary;
using cellpictures::ToPicture;

namespace {

// Sets one cell (x, 0) to a value; or, with grow set, adds a blank row to the picture.
class CellTool : public CMoveTool
{
public:
    CellTool(int x, BYTE value, bool grow = false) : m_x(x), m_value(value), m_grow(grow) {}
    std::unique_ptr<CMoveTool> Clone() const override { return std::make_unique<CellTool>(*this); }
    void OnMouseMove(IDrawView*, UINT, int, int) override {}
    void Apply(CCellLayer& target) override
    {
        if (m_grow) ResizeLayerCrop(target, target.Width(), target.Height() + 1);
        target.Set(m_x, 0, m_value);
    }
    int m_x;
    BYTE m_value;
    bool m_grow;
};

struct Fixture
{
    CHeelCanvas canvas;
    CKelvaryDoc doc;
    Fixture(int w, int h)
    {
        canvas.Create(w, h);
        doc.SetView(&canvas);
    }
    // Commits as the view does: apply to the working picture, then keep the tool.
    void Commit(std::unique_ptr<CMoveTool> tool, const QString& name = QString())
    {
        canvas.ReplayOnWorking(*tool);
        doc.PushUndoEntry(name, UndoEntry{0, std::move(tool)});
    }
};

} // namespace

TEST(HeelUndo, SixteenActionsMergeTheOldestIntoTheBase)
{
    Fixture f(16, 1);
    for (int i = 0; i < 16; ++i) f.Commit(std::make_unique<CellTool>(i, 1), QString::number(i));
    EXPECT_EQ(f.doc.EntryCount(), 15);
    EXPECT_EQ(f.doc.UndoPosition(), 15);
    EXPECT_EQ(ToPicture(f.canvas.m_base), "R...............\n");
    EXPECT_EQ(f.doc.UndoNames().front(), "15");
    EXPECT_EQ(f.doc.UndoNames().back(), "1");
    f.doc.Undo(15);
    EXPECT_FALSE(f.doc.CanUndo());
    EXPECT_EQ(ToPicture(f.canvas.m_working), "R...............\n");
    f.doc.Redo(15);
    EXPECT_FALSE(f.doc.CanRedo());
    EXPECT_EQ(ToPicture(f.canvas.m_working), "RRRRRRRRRRRRRRRR\n");
}

TEST(HeelUndo, NewActionAfterUndoDropsTheRedoEntries)
{
    Fixture f(6, 1);
    for (int i = 0; i < 5; ++i) f.Commit(std::make_unique<CellTool>(i, 2), QString("a%1").arg(i));
    f.doc.Undo(3);
    EXPECT_EQ(ToPicture(f.canvas.m_working), "GG....\n");
    // The most recently undone first: the first name is the action Redo(1) brings back.
    EXPECT_EQ(f.doc.RedoNames(), (QStringList{"a2", "a3", "a4"}));
    f.doc.Redo(1);
    EXPECT_EQ(ToPicture(f.canvas.m_working), "GGG...\n");
    EXPECT_EQ(f.doc.RedoNames(), (QStringList{"a3", "a4"}));
    EXPECT_TRUE(f.doc.CanRedo());
    f.Commit(std::make_unique<CellTool>(5, 3), "b");
    EXPECT_FALSE(f.doc.CanRedo());
    EXPECT_EQ(f.doc.EntryCount(), 4);
    EXPECT_EQ(f.doc.UndoNames(), (QStringList{"b", "a2", "a1", "a0"}));
    f.doc.Undo(9); // cut to what exists
    EXPECT_EQ(ToPicture(f.canvas.m_working), "......\n");
}

TEST(HeelUndo, SizeChangingToolsReplayAndMergeOnTheRightPicture)
{
    Fixture f(3, 1);
    f.Commit(std::make_unique<CellTool>(0, 1, true));
    f.Commit(std::make_unique<CellTool>(1, 2));
    EXPECT_EQ(f.canvas.Height(), 2);
    f.doc.Undo(2);
    EXPECT_EQ(f.canvas.Height(), 1);
    f.doc.Redo(2);
    EXPECT_EQ(ToPicture(f.canvas.m_working), "RG.\n...\n");
    // Fill the window so that the row insertion is merged into the base.
    for (int i = 0; i < 14; ++i) f.Commit(std::make_unique<CellTool>(2, 3));
    EXPECT_EQ(f.canvas.m_base.Height(), 2);
    EXPECT_EQ(ToPicture(f.canvas.m_base), "R..\n...\n");
    f.doc.Undo(15);
    EXPECT_EQ(ToPicture(f.canvas.m_working), "R..\n...\n");
}

TEST(HeelUndo, EntriesWithoutToolAreSkipped)
{
    Fixture f(2, 1);
    f.doc.PushUndoEntry("", UndoEntry{});
    f.Commit(std::make_unique<CellTool>(1, 4));
    f.doc.Undo(1);
    f.doc.Redo(1);
    EXPECT_EQ(ToPicture(f.canvas.m_working), ".Y\n");
}
