// The heel editor's clipboard: cut, copy and paste as undoable tool actions, the clipboard access
// itself, and the two idle tools.
#include "heeleditor/ClipboardMove.h"
#include "heeleditor/HeelClipboard.h"
#include "heeleditor/HeelColours.h"
#include "heeleditor/HeelToolFactory.h"
#include "heeleditor/IdleTools.h"
#include "heeleditor/KelvaryDoc.h"
#include "tests/tools/CellPictures.h"

#include <QPainter>
#include <gtest/gtest.h>

using namespace kelvary;
using cellpictures::FromPicture;
using cellpictures::ToPicture;

namespace {

// Keeps the image in memory and counts the calls of SetImage. Tests assign m_image directly to
// stand for another program's copy, which leaves the count alone, so the count shows writes made
// by the editor's code.
class FakeClipboard : public IHeelClipboard
{
public:
    bool SetImage(const QImage& image) override
    {
        ++m_nWrites;
        m_image = image;
        return true;
    }
    QImage Image() const override { return m_image; }
    bool HasImage() const override { return !m_image.isNull(); }
    QImage m_image;
    int m_nWrites = 0;
};

// Records the mouse capture and nothing else, so a test can ask whether a gesture has left it
// held.
class ViewDouble : public IDrawView
{
public:
    void SetMouseCapture() override { m_bCapture = true; }
    void ReleaseMouseCapture() override { m_bCapture = false; }
    bool HasMouseCapture() const override { return m_bCapture; }
    int PatternWidth() const override { return 0; }
    int PatternHeight() const override { return 0; }
    void SendLButtonUp(POINT) override {}
    bool m_bCapture = false;
};

// A fake clipboard installed for each test, the document with its canvas, and the commit as the
// view makes it (only a finished tool becomes an entry).
class HeelClipboardTest : public ::testing::Test
{
protected:
    // The installed pointer refers to a member of the fixture, so TearDown takes it out again
    // before the fixture is destroyed.
    void SetUp() override { SetHeelClipboard(&clipboard); }
    void TearDown() override { SetHeelClipboard(nullptr); }

    // Base and working picture start out equal, so undoing the first entry must lead back to the
    // loaded picture. A test may load more than once, as PasteGestures does for each case.
    void Load(const char* picture)
    {
        const CCellLayer cells = FromPicture(picture);
        canvas.Create(cells.Width(), cells.Height());
        canvas.m_working = canvas.m_base = cells;
        doc.SetView(&canvas);
    }
    // Takes ownership of the tool: an unfinished one is destroyed on return and leaves no entry, a
    // finished one ends up in the document's history. The canvas must have been loaded before.
    bool Commit(std::unique_ptr<CClipboardMove> tool)
    {
        if (!tool->m_bFinished) return false;
        tool->MarkChanged(0);
        // The copy has to be made before the replay, which changes m_working in place.
        const CCellLayer before = canvas.m_working;
        canvas.ReplayOnWorking(*tool);
        // Replaying the committed tool on the picture before gives the same picture again.
        CCellLayer replay = before;
        // The same tool object runs a second time here, on a separate layer. The cut test still
        // expects a single clipboard write, so this repeat must leave the clipboard alone.
        tool->Apply(replay);
        EXPECT_EQ(ToPicture(replay), ToPicture(canvas.m_working));
        doc.PushUndoEntry(QString(), UndoEntry{0, std::move(tool)});
        return true;
    }
    // Builds a paste that has not yet had any mouse input. The tool gets its size from the canvas,
    // so Load must come first.
    std::unique_ptr<CClipboardMove> PasteTool(const QImage& block, POINT firstVisible)
    {
        auto tool = std::make_unique<CClipboardMove>();
        tool->SetPaste(block, firstVisible);
        tool->m_nWidth = canvas.Width();
        tool->m_nHeight = canvas.Height();
        return tool;
    }
    std::string Working() const { return ToPicture(canvas.m_working); }

    FakeClipboard clipboard;
    CHeelCanvas canvas;
    CKelvaryDoc doc;
    ViewDouble view;
};

// Indices follow the letters of the cell pictures: R is 1, G 2, B 3, Y 4, K 5 and W 6.
QRgb Table(int index) { return HeelColorTableRgb()[index]; }

// A block of table colours; -1 is a colour the table does not hold, -2 a transparent pixel.
QImage Block(std::initializer_list<std::initializer_list<int>> rows)
{
    // The width comes from the first row, so there must be at least one row, and the others must
    // not be longer or setPixel would leave the image.
    const int h = int(rows.size()), w = int(rows.begin()->size());
    QImage image(w, h, QImage::Format_ARGB32);
    int y = 0;
    for (const auto& row : rows) {
        int x = 0;
        for (int v : row) {
            image.setPixel(x++, y, v == -1 ? qRgb(1, 2, 3) : v == -2 ? qRgba(0, 0, 0, 0) : Table(v));
        }
        ++y;
    }
    return image;
}

// Each row is the one above shifted by one, so the letter at (x, y) is number (x + y) % 6 of
// RGBYKW. A block taken one column or row off would therefore show other colours.
constexpr const char* kPicture = "RGBYKW\nGBYKWR\nBYKWRG\nYKWRGB\nKWRGBY\n";

} // namespace

TEST_F(HeelClipboardTest, CutPutsTheBlockOnTheClipboardOnceAndClearsItsCells)
{
    Load(kPicture);
    // Right and bottom are exclusive: columns 2 to 4 and rows 2 to 3, hence the block of 3 x 2
    // pixels expected below.
    const CCellRegion region = CCellRegion::FromRect(RECT{2, 2, 5, 4});
    auto tool = std::make_unique<CClipboardMove>();
    // The block is taken from the working picture now, while the cells still hold their colours;
    // the commit clears them.
    tool->SetCut(region, BlockFromCells(canvas.m_working, region), true);
    ASSERT_TRUE(Commit(std::move(tool)));
    ASSERT_EQ(clipboard.m_image.size(), QSize(3, 2));
    EXPECT_EQ(clipboard.m_image.pixel(0, 0), Table(5)); // K at (2, 2)
    EXPECT_EQ(clipboard.m_image.pixel(2, 1), Table(2)); // G at (4, 3)
    EXPECT_EQ(Working(), "RGBYKW\nGBYKWR\nBY...G\nYK...B\nKWRGBY\n");
    EXPECT_EQ(clipboard.m_nWrites, 1);

    // The designer copies something else; neither undo nor redo overwrites it.
    clipboard.m_image = Block({{4}});
    doc.Undo(1);
    EXPECT_EQ(Working(), kPicture);
    doc.Redo(1);
    EXPECT_EQ(Working(), "RGBYKW\nGBYKWR\nBY...G\nYK...B\nKWRGBY\n");
    EXPECT_EQ(clipboard.m_nWrites, 1);
    // Another write of the cut block would have made this 3 x 2 again.
    EXPECT_EQ(clipboard.m_image.size(), QSize(1, 1));
}

TEST_F(HeelClipboardTest, CopyChangesNothingButIsAnEntry)
{
    Load(kPicture);
    auto tool = std::make_unique<CClipboardMove>();
    tool->SetCopy(BlockFromRect(canvas.m_working, RECT{0, 0, 2, 1}));
    ASSERT_TRUE(Commit(std::move(tool)));
    EXPECT_EQ(Working(), kPicture);
    EXPECT_EQ(doc.EntryCount(), 1);
    ASSERT_EQ(clipboard.m_image.size(), QSize(2, 1));
    EXPECT_EQ(clipboard.m_image.pixel(1, 0), Table(2));
    // A clone of the committed copy does not write the clipboard either.
    clipboard.m_image = QImage();
    CCellLayer picture = canvas.m_working;
    // Applied to a local copy, so the canvas keeps its picture whatever the clone does.
    doc.Entry(0).tool->Clone()->Apply(picture);
    EXPECT_TRUE(clipboard.m_image.isNull());
}

TEST_F(HeelClipboardTest, PasteGestures)
{
    struct Case
    {
        const char* name;
        std::vector<std::pair<char, POINT>> steps; // 'p' press, 'm' move, 'u' release, 'd' double click
        const char* expected;                      // nullptr: cancelled, nothing committed
    };
    // The block appears at the first visible cell (1, 1); its pixel (1, 1) is foreign and its
    // pixel (0, 1) transparent: neither changes its cell.
    const Case cases[] = {
        {"click outside places it where it appeared", {{'p', {5, 4}}, {'u', {5, 4}}},
         "......\n.RG...\n......\n......\n......\n"},
        {"drag 4 right and press again", {{'p', {1, 1}}, {'u', {1, 1}}, {'m', {3, 1}}, {'m', {5, 1}}, {'p', {5, 1}}, {'u', {5, 1}}},
         "......\n.....R\n......\n......\n......\n"},
        {"double click inside places it", {{'d', {2, 2}}, {'u', {2, 2}}}, "......\n.RG...\n......\n......\n......\n"},
        {"double click outside cancels", {{'d', {0, 0}}, {'u', {0, 0}}}, nullptr},
    };
    // In the drag case the moves follow a release, yet the block still goes by the press at (1,
    // 1). Moving to (5, 1) shifts it by 4, so R lands in column 5 and G would land in column 6,
    // outside the six columns, and is dropped.
    for (const Case& c : cases) {
        Load("......\n......\n......\n......\n......\n");
        auto tool = PasteTool(Block({{1, 2}, {-2, -1}}), POINT{1, 1});
        // The document lives through all cases and collects their entries, so each case compares
        // the difference.
        const int entries = doc.EntryCount();
        bool committed = false;
        for (const auto& [kind, cell] : c.steps) {
            switch (kind) {
            case 'p': tool->OnLButtonDown(&view, MK_LBUTTON, cell.x, cell.y); break;
            case 'm': tool->OnMouseMove(&view, MK_LBUTTON, cell.x, cell.y); break;
            case 'd': tool->OnLButtonDblClk(&view, MK_LBUTTON, cell.x, cell.y); break;
            case 'u':
                // The view commits a finished tool after the release and releases the capture.
                tool->OnLButtonUp(&view, 0, cell.x, cell.y);
                if (tool->m_bFinished) committed = Commit(std::move(tool));
                view.ReleaseMouseCapture();
                break;
            }
            // A committed tool has been moved away and the pointer is null, so no further step may
            // run.
            if (committed) break;
        }
        EXPECT_EQ(committed, c.expected != nullptr) << c.name;
        EXPECT_EQ(doc.EntryCount() - entries, c.expected ? 1 : 0) << c.name;
        // A cancelled case has a null picture, which must not be compared with a string.
        if (c.expected) {
            EXPECT_EQ(Working(), c.expected) << c.name;
        }
        EXPECT_FALSE(view.m_bCapture) << c.name;
    }
}

TEST_F(HeelClipboardTest, PreviewFollowsTheDragInVisibleCells)
{
    Load("......\n......\n......\n");
    auto tool = PasteTool(Block({{3, 4}}), POINT{0, 0});
    tool->OnLButtonDown(&view, MK_LBUTTON, 0, 0);
    EXPECT_TRUE(tool->m_bMoved);
    EXPECT_FALSE(tool->m_bFinished);
    // The block was grabbed at its first cell, so it now covers columns 3 and 4 of row 2. With the
    // first visible cell at (1, 1) these are columns 2 and 3 of visible row 1.
    tool->OnMouseMove(&view, MK_LBUTTON, 3, 2);
    tool->m_nFirstCol = 1;
    tool->m_nFirstRow = 1;
    CCellLayer visible(4, 2);
    tool->DrawPreview(visible);
    EXPECT_EQ(ToPicture(visible), "....\n..BY\n");
}

TEST_F(HeelClipboardTest, OversizePasteIsClippedToTheCanvas)
{
    Load("....\n....\n....\n");
    QImage large(50, 40, QImage::Format_ARGB32);
    large.fill(Table(6));
    auto tool = PasteTool(large, POINT{2, 1});
    // The block starts at (2, 1), so this press is outside it and finishes the paste without a
    // release. Of the 50 x 40 pixels, the cells in columns 2 to 3 and rows 1 to 2 remain.
    tool->OnLButtonDown(&view, MK_LBUTTON, 0, 0);
    ASSERT_TRUE(Commit(std::move(tool)));
    EXPECT_EQ(Working(), "....\n..WW\n..WW\n");
}

TEST_F(HeelClipboardTest, PastedBlockHasAFrame)
{
    Load("........\n........\n");
    auto paste = PasteTool(Block({{1, 1}}), POINT{1, 0});
    QImage screen(60, 20, QImage::Format_ARGB32);
    screen.fill(Qt::transparent);
    {
        // The inner scope ends the painter before the image is compared.
        QPainter painter(&screen);
        paste->DrawFrame(painter, 6);
    }
    EXPECT_NE(screen, [] { QImage empty(60, 20, QImage::Format_ARGB32); empty.fill(Qt::transparent); return empty; }());
    // After the paste is placed the corners are still the block's rectangle.
    paste->OnLButtonDown(&view, MK_LBUTTON, 7, 1);
    // Two pixels wide from column 1: the left edge is 1 and the exclusive right edge 3.
    EXPECT_EQ(paste->SelectionRect().left, 1);
    EXPECT_EQ(paste->SelectionRect().right, 3);
}

TEST_F(HeelClipboardTest, ClipboardImageIsReadAsArgbAndRefusedWhenHuge)
{
    QImage rgb(3, 2, QImage::Format_RGB888);
    rgb.fill(QColor(255, 0, 0));
    clipboard.m_image = rgb;
    EXPECT_TRUE(HeelClipboardHasImage());
    const QImage read = HeelClipboardImage();
    EXPECT_EQ(read.format(), QImage::Format_ARGB32);
    EXPECT_EQ(read.pixel(2, 1), qRgb(255, 0, 0));
    // A 1-bit picture keeps the allocation small while claiming more pixels than the editor takes.
    QImage huge(16384, 4097, QImage::Format_Mono);
    // If the allocation had failed, the null result expected below would prove nothing.
    ASSERT_FALSE(huge.isNull());
    clipboard.m_image = huge;
    EXPECT_TRUE(HeelClipboardImage().isNull());
    EXPECT_FALSE(HeelClipboardSetImage(QImage()));
    // The null image was refused before it reached the installed clipboard.
    EXPECT_EQ(clipboard.m_nWrites, 0);
}

TEST(HeelSystemClipboard, ImageGoesThereAndBack)
{
    SetHeelClipboard(nullptr);
    QImage block(2, 1, QImage::Format_ARGB32);
    block.setPixel(0, 0, qRgba(10, 20, 30, 255));
    block.setPixel(1, 0, qRgba(1, 1, 1, 0));
    ASSERT_TRUE(HeelClipboardSetImage(block));
    ASSERT_TRUE(HeelClipboardHasImage());
    const QImage read = HeelClipboardImage();
    ASSERT_EQ(read.size(), QSize(2, 1));
    EXPECT_EQ(read.pixel(0, 0), qRgba(10, 20, 30, 255));
    // The colour of a fully transparent pixel need not survive the trip, so its alpha alone is
    // compared.
    EXPECT_EQ(qAlpha(read.pixel(1, 0)), 0);
}

TEST(HeelIdleTools, NeverFinishAndDrawNothing)
{
    ViewDouble view;
    CMoveMove move;
    move.OnLButtonDown(&view, MK_LBUTTON, 2, 3);
    EXPECT_EQ(move.m_nPressCount, 1);
    EXPECT_EQ(move.m_ptPress.x, 2);
    move.OnMouseMove(&view, MK_LBUTTON, 4, 5);
    EXPECT_EQ(move.m_ptCur.y, 5);
    move.OnLButtonUp(&view, 0, 4, 5);
    EXPECT_EQ(move.m_nPressCount, 0);
    // No button is down any more, so the current point stays at (4, 5) from the drag.
    move.OnMouseMove(&view, 0, 7, 7);
    EXPECT_EQ(move.m_ptCur.x, 4);
    EXPECT_FALSE(move.m_bFinished);
    EXPECT_FALSE(view.m_bCapture);
    EXPECT_EQ(move.Clone()->m_nPressCount, 0);

    CDesign design;
    design.OnLButtonDown(&view, MK_LBUTTON, 1, 1);
    design.OnMouseMove(&view, MK_LBUTTON, 2, 2);
    // Unlike the tool above, this one does not even record the press: the point is still -1.
    EXPECT_EQ(design.m_ptPress.x, -1);
    EXPECT_FALSE(design.m_bFinished);
    EXPECT_FALSE(view.m_bCapture);

    // A clipboard tool fresh from the factory has been given no cut, copy or paste, so applying it
    // must leave the picture as it is, just like the idle tools.
    for (int type : {kToolMoveMove, kToolDesign, kToolClipboardMove}) {
        auto tool = CreateHeelTool(type);
        ASSERT_TRUE(tool) << type;
        EXPECT_EQ(tool->m_nType, type);
        EXPECT_FALSE(tool->IsDrawingTool()) << type;
        EXPECT_EQ(tool->Clone()->m_nType, type);
        CCellLayer picture = FromPicture("RG\n");
        tool->Apply(picture);
        EXPECT_EQ(ToPicture(picture), "RG\n") << type;
    }
}
