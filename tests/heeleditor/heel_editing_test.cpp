// Editing a heel picture with the real tools through the canvas view's own routing: every kind
// of tool commits once, replays exactly through undo and redo, and the clipboard commands, the
// size-changing tools and the shaping keep the history consistent.
#include "heeleditor/DrawViewModel.h"
#include "heeleditor/HeelClipboard.h"
#include "heeleditor/HeelShaping.h"
#include "heeleditor/InsertTools.h"
#include "tests/tools/CellPictures.h"

#include <gtest/gtest.h>

using namespace kelvary;
using cellpictures::FromPicture;
using cellpictures::ToPicture;

namespace {

class MemoryClipboard : public IHeelClipboard
{
public:
    bool SetImage(const QImage& image) override
    {
        m_image = image;
        return true;
    }
    QImage Image() const override { return m_image; }
    bool HasImage() const override { return !m_image.isNull(); }
    QImage m_image;
};

// The view is declared after the document and so destroyed before it. The clipboard goes first of
// all, which is why TearDown uninstalls it.
struct HeelEditing : ::testing::Test
{
    CKelvaryDoc doc;
    CDrawViewModel view;
    MemoryClipboard clipboard;

    void SetUp() override
    {
        // The settings are shared by the whole process. The expected pictures count on the
        // defaults, which draw in R and use the blank colour as background.
        TheDrawSettings() = DrawSettings{};
        SetHeelClipboard(&clipboard);
        view.SetClientSize(QSize(200, 200));
    }
    void TearDown() override { SetHeelClipboard(nullptr); }

    // Hands the picture over as one byte per cell, row after row without padding.
    void Init(std::string_view picture, int tool)
    {
        const CCellLayer layer = FromPicture(picture);
        std::vector<BYTE> bytes;
        for (int y = 0; y < layer.Height(); ++y)
            for (int x = 0; x < layer.Width(); ++x) bytes.push_back(BYTE(layer.Get(x, y)));
        ASSERT_TRUE(view.InitialUpdate(&doc, layer.Width(), layer.Height(), bytes.data(), qint64(bytes.size()), tool));
    }
    // The centre of a cell in client coordinates. With cells of 10 pixels, column 2 gives 25, less
    // the scroll position. Size and scroll are read at each call, so a point should be computed
    // right before its event.
    QPoint At(int col, int row) const
    {
        const int z = view.CellSize();
        return QPoint(col * z + z / 2, row * z + z / 2) - view.ScrollPos();
    }
    // One complete left drag as the view would receive it: the pointer arrives, presses, moves
    // once to the end cell and releases there. The button flag is set just while the button is
    // down; the extra flags go with all four events.
    void Drag(int x0, int y0, int x1, int y1, UINT flags = 0)
    {
        view.OnMouseMove(flags, At(x0, y0));
        view.OnLButtonDown(MK_LBUTTON | flags, At(x0, y0));
        view.OnMouseMove(MK_LBUTTON | flags, At(x1, y1));
        view.OnLButtonUp(flags, At(x1, y1));
    }
    std::string Working() const { return ToPicture(view.m_working); }
    // Undoing everything and redoing it again gives the same picture.
    void ExpectReplays(const std::string& before)
    {
        const std::string after = Working();
        const int n = doc.UndoPosition();
        doc.Undo(n);
        EXPECT_EQ(Working(), before);
        doc.Redo(n);
        EXPECT_EQ(Working(), after);
    }
};

} // namespace

TEST_F(HeelEditing, PenLineRectangleAndFillCommitOnceAndReplay)
{
    Init(".....\n.....\n.....\n.....\n", kToolFreePen);
    const std::string blank = Working();
    Drag(0, 0, 2, 0);
    EXPECT_EQ(Working(), "RRR..\n.....\n.....\n.....\n");
    view.SelectTool(kToolLine);
    Drag(0, 3, 4, 3);
    view.SelectTool(kToolRectangle);
    Drag(3, 0, 4, 1);
    view.SelectTool(kToolFillFlood);
    view.OnLButtonDown(MK_LBUTTON, At(0, 1)); // committed at the press
    view.OnLButtonUp(0, At(0, 1));
    // The pen, line and rectangle set 3, 5 and 4 cells. The 8 left over are connected, so a fill
    // from (0, 1) reaches them all.
    EXPECT_EQ(Working(), "RRRRR\nRRRRR\nRRRRR\nRRRRR\n");
    // One entry for each tool; the release after the fill's press must not add a fifth.
    EXPECT_EQ(doc.EntryCount(), 4);
    ExpectReplays(blank);
}

TEST_F(HeelEditing, RightDragWithThePenUsesTheBackgroundColour)
{
    Init("RRR\nRRR\n", kToolFreePen);
    view.OnRButtonDown(MK_RBUTTON, At(0, 0));
    view.OnMouseMove(MK_RBUTTON, At(2, 0));
    view.OnRButtonUp(0, At(2, 0));
    EXPECT_EQ(Working(), "...\nRRR\n");
    EXPECT_EQ(doc.EntryCount(), 1);
}

TEST_F(HeelEditing, SelectionMovesABlockOnDoubleClick)
{
    Init("RGB...\nYKW...\nRGB...\n", kToolSelMove);
    const std::string before = Working();
    Drag(0, 0, 2, 2); // the rectangle
    Drag(1, 1, 3, 1); // the centre cell moves the block two cells right
    EXPECT_EQ(Working(), before) << "nothing changes before the double click";
    // The double click hits the moved block's new centre. The block then covers columns 2 to 4,
    // and the two columns it left are blank.
    view.OnLButtonDblClk(MK_LBUTTON, At(3, 1));
    EXPECT_EQ(Working(), "..RGB.\n..YKW.\n..RGB.\n");
    ASSERT_EQ(doc.EntryCount(), 1);
    ExpectReplays(before);
}

TEST_F(HeelEditing, CutCopyAndPasteGoThroughTheClipboard)
{
    Init("RG..\n....\n", kToolSelMove);
    const std::string before = Working();
    Drag(0, 0, 1, 0);
    ASSERT_TRUE(view.CanCutOrCopy());
    ASSERT_TRUE(view.OnEditCut());
    ASSERT_EQ(clipboard.m_image.size(), QSize(2, 1));
    EXPECT_EQ(Working(), "....\n....\n");
    // The cut ran as a tool of its own, yet the selection tool is the current one again.
    EXPECT_EQ(view.ToolType(), kToolSelMove);

    ASSERT_TRUE(view.CanPaste());
    ASSERT_TRUE(view.OnEditPaste());
    // Dragging the floating block two cells right and one down, then a press places it.
    view.OnLButtonDown(MK_LBUTTON, At(0, 0));
    view.OnMouseMove(MK_LBUTTON, At(2, 1));
    view.OnLButtonUp(0, At(2, 1));
    view.OnLButtonDown(MK_LBUTTON, At(2, 1));
    view.OnLButtonUp(0, At(2, 1));
    EXPECT_EQ(Working(), "....\n..RG\n");
    EXPECT_EQ(doc.EntryCount(), 2);

    // Replays never write the clipboard again.
    clipboard.m_image = QImage();
    ExpectReplays(before);
    EXPECT_TRUE(clipboard.m_image.isNull());
}

TEST_F(HeelEditing, SizeChangesAndShapingStayInTheHistory)
{
    Init("RRR\nRRR\nRRR\n", kToolFreePen);
    const std::string before = Working();
    // Built directly and not by selecting a tool, so its type is set by hand. It makes the canvas
    // 3 wide and 5 high.
    auto resize = std::make_unique<CResize>(3, 5, 0);
    resize->m_nType = kToolResize;
    view.InstallTool(std::move(resize), kToolResize);
    view.Commit();
    EXPECT_EQ(view.CanvasHeight(), 5);
    // Row 4 exists only since the resize, so the redo must restore the size before this stroke can
    // be replayed.
    Drag(0, 4, 2, 4);
    EXPECT_EQ(Working(), "RRR\nRRR\nRRR\n...\nRRR\n");

    HeelSettings settings;
    settings.shapingEnabled = true;
    settings.leftUpStep = 1;
    ApplyHeelShaping(doc, view, settings);
    EXPECT_EQ(doc.EntryCount(), 3);
    // The shaped picture itself is not spelled out; what counts is that redo gives exactly this
    // one again.
    const std::string shaped = Working();
    doc.Undo(1);
    EXPECT_EQ(Working(), "RRR\nRRR\nRRR\n...\nRRR\n");
    doc.Redo(1);
    EXPECT_EQ(Working(), shaped);
    doc.Undo(3);
    EXPECT_EQ(view.CanvasHeight(), 3);
    EXPECT_EQ(Working(), before);
}

TEST_F(HeelEditing, TheSixteenthActionMergesTheOldestIntoTheBase)
{
    Init("................\n", kToolFreePen);
    // Sixteen strokes of one cell each, from left to right, so the picture shows which of them
    // were applied.
    for (int x = 0; x < 16; ++x) Drag(x, 0, x, 0);
    EXPECT_EQ(doc.EntryCount(), 15);
    // The history keeps 15 entries, so the first stroke, at column 0, has moved into the base.
    // Undoing the rest cannot remove it.
    EXPECT_EQ(ToPicture(view.m_base), "R...............\n");
    doc.Undo(15);
    EXPECT_EQ(Working(), "R...............\n");
    EXPECT_FALSE(doc.CanUndo());
}
