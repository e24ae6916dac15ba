// The heel editor's rectangle selection: moving and copying the floating block, its handles,
// rolling, turning, repeating and stretching it, the keys, and the commit through the view's
// double click with undo and redo replaying the committed copy.
#include "heeleditor/DrawSettings.h"
#include "heeleditor/HeelToolFactory.h"
#include "heeleditor/KelvaryDoc.h"
#include "heeleditor/SelMove.h"
#include "tests/tools/CellPictures.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

using namespace kelvary;
using cellpictures::FromPicture;
using cellpictures::ToPicture;

namespace {

CCellLayer Crop(const CCellLayer& layer, int x0, int y0)
{
    CCellLayer out(layer.Width() - x0, layer.Height() - y0, 0);
    for (int y = 0; y < out.Height(); ++y)
        for (int x = 0; x < out.Width(); ++x) out.Set(x, y, static_cast<BYTE>(layer.Get(x0 + x, y0 + y)));
    return out;
}

// The canvas view as far as the selection needs it: the working and base pictures, the undo
// history, and the selection object at cell size 6 (no handle tolerance).
struct SelectionFixture
{
    CHeelCanvas canvas;
    CKelvaryDoc doc;
    CSelMove sel;

    explicit SelectionFixture(std::string_view picture, int cellSize = 6)
    {
        TheDrawSettings() = DrawSettings{};
        canvas.m_working = canvas.m_base = FromPicture(picture);
        doc.SetView(&canvas);
        sel.m_pTarget = &canvas.m_working;
        sel.m_nWidth = canvas.Width();
        sel.m_nHeight = canvas.Height();
        sel.m_nCellSize = cellSize;
    }

    void Drag(POINT from, POINT to)
    {
        sel.OnLButtonDown(nullptr, 0, from.x, from.y);
        if (from.x != to.x || from.y != to.y) sel.OnMouseMove(nullptr, 0, to.x, to.y);
        sel.OnLButtonUp(nullptr, 0, to.x, to.y);
    }

    // The view's double click: the clone is applied to the working picture and kept as the undo
    // entry, the selection is reset. Checks that the preview showed the same cells (also scrolled
    // by one cell) and that undo gives the picture before and redo the committed one again.
    std::string Commit()
    {
        const std::string before = ToPicture(canvas.m_working);
        CCellLayer preview = canvas.m_working;
        sel.DrawPreview(preview);
        CCellLayer scrolled = Crop(canvas.m_working, 1, 1);
        sel.m_nFirstCol = sel.m_nFirstRow = 1;
        sel.DrawPreview(scrolled);
        sel.m_nFirstCol = sel.m_nFirstRow = 0;
        const bool previewed = sel.m_bMoved != 0;

        sel.OnLButtonDblClk(nullptr, 0, 0, 0);
        EXPECT_TRUE(sel.m_bFinished);
        std::unique_ptr<CMoveTool> clone = sel.Clone();
        canvas.ReplayOnWorking(*clone);
        doc.PushUndoEntry(QString(), UndoEntry{0, std::move(clone)});
        sel.ResetSelection();
        const std::string after = ToPicture(canvas.m_working);

        if (previewed) {
            EXPECT_EQ(ToPicture(preview), after);
            EXPECT_EQ(ToPicture(scrolled), ToPicture(Crop(canvas.m_working, 1, 1)));
        }
        doc.Undo();
        EXPECT_EQ(ToPicture(canvas.m_working), before);
        doc.Redo();
        EXPECT_EQ(ToPicture(canvas.m_working), after);
        return after;
    }
};

constexpr std::string_view kBlockPicture = "............\n"
                                           "............\n"
                                           "..RGBY......\n"
                                           "..KWRG......\n"
                                           "..BYKW......\n"
                                           "............\n";

} // namespace

TEST(HeelSelection, FactoryMakesTheSelection)
{
    const std::unique_ptr<CMoveTool> tool = CreateHeelTool(kToolSelMove);
    ASSERT_NE(dynamic_cast<CSelMove*>(tool.get()), nullptr);
    EXPECT_EQ(tool->m_nType, kToolSelMove);
    EXPECT_FALSE(tool->HasSelection());
}

TEST(HeelSelection, MovedBlockLeavesAHoleUnlessShiftMadeItACopy)
{
    struct Case { bool shift; std::string_view expected; };
    const Case cases[] = {
        {false, "............\n"
                "............\n"
                ".......RGBY.\n"
                ".......KWRG.\n"
                ".......BYKW.\n"
                "............\n"},
        {true, "............\n"
               "............\n"
               "..RGBY.RGBY.\n"
               "..KWRG.KWRG.\n"
               "..BYKW.BYKW.\n"
               "............\n"},
    };
    for (const Case& c : cases) {
        SelectionFixture f(kBlockPicture);
        f.Drag({2, 2}, {5, 4});
        EXPECT_EQ(f.sel.m_settings.selectionMode, 0);
        EXPECT_EQ(f.sel.Block().size(), QSize(4, 3));
        if (c.shift) {
            const ToolKeyMessage shift{WM_KEYDOWN, VK_SHIFT, 0};
            ASSERT_TRUE(f.sel.WantsKey(shift));
            EXPECT_TRUE(f.sel.OnKey(shift, nullptr));
        }
        f.Drag({3, 3}, {8, 3});
        EXPECT_EQ(ToPicture(f.canvas.m_working), kBlockPicture); // nothing placed before the double click
        EXPECT_EQ(f.Commit(), c.expected) << c.shift;
    }
}

TEST(HeelSelection, ClickOutsideAnUncommittedBlockDropsIt)
{
    SelectionFixture f(kBlockPicture);
    f.Drag({2, 2}, {5, 4});
    f.Drag({3, 3}, {8, 3});
    f.Drag({0, 0}, {0, 0}); // a new one-cell rectangle
    EXPECT_EQ(ToPicture(f.canvas.m_working), kBlockPicture);
    EXPECT_EQ(f.sel.Block().size(), QSize(1, 1));
    EXPECT_EQ(f.sel.SelRect().left, 0);
    CCellLayer copy = f.canvas.m_working;
    f.sel.Apply(copy);
    EXPECT_EQ(ToPicture(copy), kBlockPicture);
}

TEST(HeelSelection, HandleToleranceDependsOnTheCellSize)
{
    struct Case { int cellSize; bool rotate; POINT at; int code; int handle; };
    const Case cases[] = {
        {1, false, {2, 2}, 4, 1},   // three cells outside the top-left corner
        {1, false, {1, 1}, 1, 0},   // four cells outside
        {1, false, {11, 11}, 8, 3}, // three outside the bottom-right corner
        {6, false, {4, 4}, 1, 0},   // one cell outside: missed
        {6, false, {5, 5}, 4, 1},
        {6, false, {5, 8}, 10, 2},
        {6, false, {8, 8}, 8, 3},
        {6, false, {8, 5}, 6, 4},
        {6, false, {5, 6}, 11, 5},  // middle of the left edge
        {6, false, {6, 8}, 9, 6},
        {6, false, {8, 6}, 7, 7},
        {6, false, {6, 5}, 5, 8},
        {6, false, {7, 7}, 2, 0},   // the centre cell
        {6, true, {7, 7}, 3, 0},
        {6, false, {7, 6}, 2, 0},   // inside
        {6, false, {9, 9}, 1, 0},
    };
    for (const Case& c : cases) {
        SelectionFixture f("..............\n"
                           "..............\n"
                           "..............\n"
                           "..............\n"
                           "..............\n"
                           "..............\n"
                           "..............\n"
                           "..............\n"
                           "..............\n"
                           "..............\n"
                           "..............\n"
                           "..............\n",
                           c.cellSize);
        f.Drag({5, 5}, {8, 8});
        f.sel.m_settings.selectionFlags[4] = c.rotate ? 1 : 0;
        f.sel.m_nHandle = 0;
        EXPECT_EQ(f.sel.HitTest(c.at.x, c.at.y, true), c.code) << c.cellSize << " " << c.at.x << "," << c.at.y;
        EXPECT_EQ(f.sel.m_nHandle, c.handle) << c.at.x << "," << c.at.y;
        EXPECT_EQ(f.sel.HitTest(c.at.x, c.at.y, false), 1);
    }
}

TEST(HeelSelection, BlockMovedOffTheCanvasComesBackAgainstTheEdge)
{
    struct Case { POINT to; RECT rect; std::string_view expected; };
    const Case cases[] = {
        {{23, 3}, {8, 2, 12, 5}, "............\n"
                                 "............\n"
                                 "........RGBY\n"
                                 "........KWRG\n"
                                 "........BYKW\n"
                                 "............\n"},
        {{-17, 3}, {0, 2, 4, 5}, "............\n"
                                 "............\n"
                                 "RGBY........\n"
                                 "KWRG........\n"
                                 "BYKW........\n"
                                 "............\n"},
        {{3, 23}, {2, 3, 6, 6}, "............\n"
                                "............\n"
                                "............\n"
                                "..RGBY......\n"
                                "..KWRG......\n"
                                "..BYKW......\n"},
        {{3, -20}, {2, 0, 6, 3}, "..RGBY......\n"
                                 "..KWRG......\n"
                                 "..BYKW......\n"
                                 "............\n"
                                 "............\n"
                                 "............\n"},
        // Partly off the canvas is allowed: the cells beyond the edge are cut.
        {{10, 3}, {9, 2, 13, 5}, "............\n"
                                 "............\n"
                                 ".........RGB\n"
                                 ".........KWR\n"
                                 ".........BYK\n"
                                 "............\n"},
    };
    for (const Case& c : cases) {
        SelectionFixture f(kBlockPicture);
        f.Drag({2, 2}, {5, 4});
        f.Drag({3, 3}, c.to);
        const RECT r = f.sel.SelRect();
        EXPECT_EQ(r.left, c.rect.left) << c.to.x << "," << c.to.y;
        EXPECT_EQ(r.top, c.rect.top);
        EXPECT_EQ(r.right, c.rect.right);
        EXPECT_EQ(r.bottom, c.rect.bottom);
        EXPECT_EQ(f.Commit(), c.expected) << c.to.x << "," << c.to.y;
    }
}

TEST(HeelSelection, RollMovesTheCellsCyclicallyInsideTheRectangle)
{
    struct Case { int direction; POINT from, to; std::string_view expected; };
    const Case cases[] = {
        {1, {2, 0}, {7, 0}, "YRGB..\nGKWR..\n"}, // five to the right on a four-wide block: one
        {1, {2, 0}, {1, 0}, "GBYR..\nWRGK..\n"}, // one to the left
        {2, {2, 1}, {2, 0}, "KWRG..\nRGBY..\n"}, // one up
        {3, {2, 0}, {3, 1}, "GKWR..\nYRGB..\n"}, // one right and one down
        {0, {2, 0}, {3, 1}, "RGBY..\nKWRG..\n"}, // no direction: nothing rolls
    };
    for (const Case& c : cases) {
        SelectionFixture f("RGBY..\nKWRG..\n");
        f.Drag({0, 0}, {3, 1});
        SetSelectionMode(f.sel.m_settings, 5);
        f.sel.m_settings.selectionFlags[2] = static_cast<BYTE>(c.direction);
        f.Drag(c.from, c.to);
        EXPECT_EQ(f.sel.m_settings.selectionFlags[1], 0);
        EXPECT_EQ(f.Commit(), c.expected) << c.direction << " " << c.to.x << "," << c.to.y;
    }
}

TEST(HeelSelection, RotationAboutTheCentreKeepsItsAngleWithThePointerOnTheCentre)
{
    SelectionFixture f(".....\n.....\n.RGB.\n.....\n.....\n");
    f.Drag({1, 2}, {3, 2});
    f.sel.m_settings.selectionFlags[4] = 1; // rotate mode
    f.Drag({4, 2}, {2, 4});                 // from the right of the centre (2, 2) to below it
    EXPECT_EQ(f.sel.m_nRotationAngle, 90);
    EXPECT_EQ(f.sel.m_nRotationBase, 90);
    EXPECT_TRUE(f.sel.m_bRotated);

    f.Drag({4, 2}, {2, 2}); // onto the centre: no direction, the angle stays
    EXPECT_EQ(f.sel.m_nRotationAngle, 90);
    EXPECT_EQ(f.sel.m_nRotationBase, 90);

    // Turned clockwise about the centre of the destination: the left end goes up.
    EXPECT_EQ(f.Commit(), ".....\n.R...\n.G...\n.B...\n.....\n");
}

TEST(HeelSelection, RotationAnglesAddUpModulo360)
{
    SelectionFixture f(".....\n.....\n..R..\n.....\n.....\n");
    f.Drag({1, 1}, {3, 3});
    f.sel.m_settings.selectionFlags[4] = 1;
    f.Drag({4, 2}, {2, 0}); // a quarter turn back: 270
    EXPECT_EQ(f.sel.m_nRotationBase, 270);
    f.Drag({2, 4}, {4, 2}); // another quarter back: 180
    EXPECT_EQ(f.sel.m_nRotationBase, 180);
    f.Drag({2, 0}, {4, 2}); // from 270 to 0 on a base of 180: -90, that is 270
    EXPECT_EQ(f.sel.m_nRotationBase, 270);
}

TEST(HeelSelection, RepeatAlongALineOrAGridAndStretchReachCornerB)
{
    struct Case
    {
        const char* name;
        int kind;
        std::string_view picture;
        POINT a, b;       // the rectangle drawn first
        POINT handle, to; // the handle dragged and where it goes
        std::string_view expected;
    };
    constexpr std::string_view kRg = "RG.....\n.......\n.......\n.......\n";
    const Case cases[] = {
        {"grid 3x3", 2, kRg, {0, 0}, {1, 0}, {1, 0}, {4, 2}, "RGRGRG.\nRGRGRG.\nRGRGRG.\n.......\n"},
        {"grid 2x2", 2, kRg, {0, 0}, {1, 0}, {1, 0}, {3, 1}, "RGRG...\nRGRG...\n.......\n.......\n"},
        {"grid up-left", 2, ".......\n.......\n....RG.\n.......\n", {4, 2}, {5, 2}, {4, 2}, {1, 1},
         ".......\nRGRGRG.\nRGRGRG.\n.......\n"},
        {"line row", 1, kRg, {0, 0}, {1, 0}, {1, 0}, {5, 1}, "RGRGRG.\n.......\n.......\n.......\n"},
        {"line column", 1, kRg, {0, 0}, {1, 0}, {1, 0}, {2, 3}, "RG.....\nRG.....\nRG.....\nRG.....\n"},
        {"line diagonal", 1, kRg, {0, 0}, {1, 0}, {1, 0}, {4, 2}, "RG.....\n..RG...\n....RG.\n.......\n"},
        {"line diagonal up-left", 1, ".......\n.......\n....RG.\n.......\n", {4, 2}, {5, 2}, {4, 2}, {0, 0},
         "RG.....\n..RG...\n....RG.\n.......\n"},
        {"stretch", 3, kRg, {0, 0}, {1, 0}, {1, 0}, {3, 1}, "RRGG...\nRRGG...\n.......\n.......\n"},
    };
    for (const Case& c : cases) {
        SelectionFixture f(c.picture);
        f.Drag(c.a, c.b);
        SetSelectionMode(f.sel.m_settings, 6);
        f.sel.m_settings.selectionFlags[3] = static_cast<BYTE>(c.kind);
        f.Drag(c.handle, c.to);
        EXPECT_EQ(f.sel.Block().size(), QSize(2, 1)) << c.name; // not captured again
        EXPECT_EQ(f.Commit(), c.expected) << c.name;
    }
}

TEST(HeelSelection, HandleDragCapturesTheNewRectangle)
{
    SelectionFixture f(".....\n.RG..\n.BY..\n...K.\n.....\n");
    f.Drag({1, 1}, {2, 2});
    f.Drag({2, 2}, {3, 3}); // the bottom-right handle
    EXPECT_EQ(f.sel.Block().size(), QSize(3, 3));
    EXPECT_EQ(f.sel.m_ptSrcA.x, 1);
    EXPECT_EQ(f.sel.m_ptSrcB.x, 3);
    EXPECT_EQ(f.sel.m_ptSrcB.y, 3);
    CCellLayer copy = f.canvas.m_working;
    f.sel.Apply(copy); // a resize alone places nothing
    EXPECT_EQ(ToPicture(copy), ToPicture(f.canvas.m_working));

    // The top-left handle dragged past the bottom-right corner: the rectangle turns over.
    f.Drag({1, 1}, {4, 4});
    EXPECT_EQ(f.sel.SelRect().left, 3);
    EXPECT_EQ(f.sel.SelRect().right, 5);
    EXPECT_EQ(f.sel.Block().size(), QSize(2, 2));
    f.Drag({3, 3}, {1, 1}); // its top-left handle to (1, 1): (1, 1)-(4, 4)
    EXPECT_EQ(f.sel.Block().size(), QSize(4, 4));

    // A handle press made the next move a copy: the source stays.
    f.Drag({2, 2}, {3, 2});
    EXPECT_EQ(f.Commit(), ".....\n.RRG.\n.BBY.\n....K\n.....\n");
}

TEST(HeelSelection, ArrowKeysStopWhereNoColumnOrRowWouldStayOnTheCanvas)
{
    SelectionFixture f("RG..\n....\n");
    const auto key = [](UINT vk) { return ToolKeyMessage{WM_KEYDOWN, vk, 0}; };
    EXPECT_FALSE(f.sel.WantsKey(key(VK_LEFT))); // no selection yet
    f.Drag({0, 0}, {1, 0});
    EXPECT_TRUE(f.sel.WantsKey(key(VK_LEFT)));
    EXPECT_FALSE(f.sel.WantsKey(ToolKeyMessage{WM_KEYUP, VK_LEFT, 0}));
    EXPECT_FALSE(f.sel.WantsKey(key(VK_RETURN)));
    EXPECT_TRUE(f.sel.OnKey(key(VK_RETURN), nullptr)); // other keys: handled, no effect
    EXPECT_FALSE(f.sel.m_bBlockChanged);

    f.sel.m_settings.selectionFlags[1] = 0;
    EXPECT_TRUE(f.sel.OnKey(key(VK_LEFT), nullptr));
    EXPECT_EQ(f.sel.SelRect().left, -1);
    EXPECT_TRUE(f.sel.m_bBlockChanged);
    EXPECT_EQ(f.sel.m_settings.selectionFlags[1], 1);
    EXPECT_FALSE(f.sel.OnKey(key(VK_LEFT), nullptr)); // only column 0 is left on the canvas
    EXPECT_FALSE(f.sel.OnKey(key(VK_UP), nullptr)); // one row high, on row 0
    EXPECT_EQ(f.sel.SelRect().top, 0);
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(f.sel.OnKey(key(VK_RIGHT), nullptr)) << i;
    EXPECT_FALSE(f.sel.OnKey(key(VK_RIGHT), nullptr));
    EXPECT_EQ(f.sel.SelRect().left, 3);
    EXPECT_TRUE(f.sel.OnKey(key(VK_DOWN), nullptr));
    EXPECT_FALSE(f.sel.OnKey(key(VK_DOWN), nullptr));
    EXPECT_EQ(f.sel.SelRect().top, 1);
    // The block keeps the cells it was taken with: one cell of it lands in the corner.
    EXPECT_EQ(f.Commit(), "....\n...R\n");
}

TEST(HeelSelection, RestoreResetAndWriteBack)
{
    SelectionFixture f(kBlockPicture);
    EXPECT_FALSE(f.sel.RestoreLastSelection());
    EXPECT_FALSE(f.sel.GetSelectionRegion().has_value());
    f.Drag({5, 4}, {2, 2}); // corners in either order
    const std::optional<CCellRegion> region = f.sel.GetSelectionRegion();
    ASSERT_TRUE(region.has_value());
    EXPECT_EQ(region->Box().left, 2);
    EXPECT_EQ(region->Box().right, 6);
    EXPECT_EQ(region->CellCount(), 12);

    f.Drag({3, 3}, {8, 3});
    f.sel.WriteBackSelectionSettings();
    EXPECT_EQ(TheDrawSettings().block.selectionMode, 0);
    EXPECT_EQ(TheDrawSettings().block.selectionFlags[1], 1);

    ASSERT_TRUE(f.sel.RestoreLastSelection());
    EXPECT_EQ(f.sel.SelRect().left, 2);
    EXPECT_TRUE(f.sel.m_bCaptured);
    EXPECT_TRUE(f.sel.Block().isNull());
    // A move of the restored rectangle takes its cells again.
    f.Drag({3, 3}, {3, 2});
    EXPECT_EQ(f.sel.Block().size(), QSize(4, 3));

    f.sel.ResetSelection();
    EXPECT_FALSE(f.sel.HasSelection());
    EXPECT_TRUE(f.sel.m_bKeepSource);
    EXPECT_TRUE(f.sel.Block().isNull());
    EXPECT_EQ(f.sel.m_settings.selectionFlags[0], 0);

    // A pasted block: no source rectangle, so nothing is cleared.
    f.Drag({0, 0}, {1, 0});
    QImage block(2, 1, QImage::Format_ARGB32);
    block.setPixel(0, 0, qRgb(255, 0, 0) | 0xFF000000u);
    block.setPixel(1, 0, qRgba(1, 1, 1, 0));
    f.sel.SetBlock(block);
    EXPECT_EQ(f.sel.Block().size(), QSize(2, 1));
}

TEST(HeelSelection, HandlesAndFrameFollowTheMove)
{
    SelectionFixture f("......\n......\n......\n......\n......\n......\n");
    f.Drag({2, 3}, {4, 5});
    QImage image(60, 60, QImage::Format_ARGB32);
    const auto draw = [&](bool moving) {
        image.fill(Qt::transparent);
        QPainter painter(&image);
        if (moving) {
            f.sel.OnLButtonDown(nullptr, 0, 3, 4);
            f.sel.OnMouseMove(nullptr, 0, 4, 4);
        }
        f.sel.DrawHandles(painter, 6);
        f.sel.DrawFrame(painter, 6);
    };
    draw(false);
    // Handle 1 on cell (2, 3): white square (12, 18)-(19, 25) with black one pixel outside and inside.
    EXPECT_EQ(image.pixel(12, 18), qRgb(255, 255, 255));
    EXPECT_EQ(image.pixel(11, 17), qRgb(0, 0, 0));
    EXPECT_EQ(image.pixel(13, 19), qRgb(0, 0, 0));
    EXPECT_EQ(qAlpha(image.pixel(14, 20)), 0); // inside the handle, off the frame line
    draw(true);
    EXPECT_EQ(image.pixel(18, 18), qRgb(255, 255, 255)); // one cell to the right
    EXPECT_EQ(qAlpha(image.pixel(12, 18)), 0);
    f.sel.OnLButtonUp(nullptr, 0, 4, 4);

    f.sel.m_settings.selectionFlags[4] = 1; // rotate mode: a round handle on the centre cell (3, 4)
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        f.sel.DrawHandles(painter, 6); // not in rotate mode
        f.sel.DrawRotationHandle(6, painter);
    }
    EXPECT_EQ(qAlpha(image.pixel(19, 18)), 0); // no square handle on (3, 3) after the move
    EXPECT_EQ(image.pixel(24 + 3, 24 + 3), qRgb(128, 128, 128));
}
