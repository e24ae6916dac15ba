// The block transforms: rotation about each pivot, the angle from the mouse, the press sequence of
// the rotate tool with its stamps, the flips, and the rolls with their directions and colours.
#include "common/ColorTable.h"
#include "tests/tools/CellPictures.h"
#include "tests/tools/ToolViewDouble.h"
#include "tools/Rotate.h"

#include <QFontInfo>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>

using cellpictures::FromPicture;
using cellpictures::ToPicture;
using namespace tooltest;

namespace {

// A 9 × 8 layer with an asymmetric 3 × 2 block at (3, 3)-(5, 4).
constexpr const char* kLayer = "999999999\n"
                               "999999999\n"
                               "999999999\n"
                               "999RGB999\n"
                               "999YKW999\n"
                               "999999999\n"
                               "999999999\n"
                               "999999999";

// One of the three tools on a layer, driven as the view drives it: a press that the tool calls
// outside commits first, and a commit keeps a clone when the tool asks for it.
template <class Tool> class Harness
{
public:
    explicit Harness(const char* picture) : layer(FromPicture(picture)), view(layer.Width(), layer.Height())
    {
        tool = std::make_unique<Tool>();
        Bind();
    }

    Tool& T() { return *tool; }
    // Hands over the rectangle (x1, y1)-(x2, y2) as the tool factory does.
    void Select(int x1, int y1, int x2, int y2) { tool->SetSelection(&layer, x1, y1, x2, y2); }
    // A press as the view routes it; true when it committed.
    bool Press(int col, int row, bool flipRouting = false)
    {
        if (tool->IsClickOutside(col, row, &view)) {
            tool->m_bReady = 1;
            Commit();
            return true;
        }
        tool->OnLButtonDown(&view, MK_LBUTTON, col, row);
        if (!flipRouting || !tool->m_bReady) return false;
        Commit();
        return true;
    }
    void Move(int col, int row, UINT flags = MK_LBUTTON) { tool->OnMouseMove(&view, flags, col, row); }
    void Release(int col, int row)
    {
        tool->m_pTarget = &layer;
        tool->OnLButtonUp(&view, 0, col, row);
    }
    int Key(UINT key)
    {
        const ToolKeyMessage msg = KeyDown(key);
        if (!tool->WantsKey(msg)) return 0;
        const int r = tool->OnKey(msg, &view);
        if (r && tool->m_bReady) Commit();
        return r;
    }
    // The document's commit: the tool applied to the layer, then a clone or a fresh tool.
    void Commit()
    {
        tool->Apply(layer);
        ++commits;
        if (tool->KeepAfterCommit()) {
            std::unique_ptr<CMoveTool> next = tool->Clone();
            tool.reset(static_cast<Tool*>(next.release()));
        } else {
            tool = std::make_unique<Tool>();
        }
        Bind();
    }
    // The layer as a commit would leave it (the layer itself is not touched).
    std::string Committed()
    {
        CCellLayer out = layer;
        tool->Apply(out);
        return ToPicture(out);
    }

    CCellLayer layer;
    CToolViewDouble view;
    std::unique_ptr<Tool> tool;
    int commits = 0;

private:
    void Bind()
    {
        tool->m_pTarget = &layer;
        tool->m_nLayerWidth = layer.Width();
        tool->m_nLayerHeight = layer.Height();
        tool->m_settings.m_bManualRotate = 0;
    }
};

std::map<int, int> CellCounts(const CCellLayer& layer)
{
    std::map<int, int> counts;
    for (int y = 0; y < layer.Height(); ++y)
        for (int x = 0; x < layer.Width(); ++x) ++counts[layer.Get(x, y)];
    return counts;
}

// --- Rotate ----------------------------------------------------------------------------------------

TEST(Rotate, QuarterTurnsAboutEachPivotMoveEveryCellExactly)
{
    // The block's source becomes white; the pivot cell stays where it is.
    struct Case
    {
        int pivot;
        float angle;
        const char* expected;
    };
    const Case cases[] = {
        {0, 90, "999999999\n999999999\n999999999\n99YR..999\n99KG..999\n99WB99999\n999999999\n999999999\n"},
        {0, 180, "999999999\n999999999\n9WKY99999\n9BGR..999\n999...999\n999999999\n999999999\n999999999\n"},
        {0, 270, "999999999\n999BW9999\n999GK9999\n999RY.999\n999...999\n999999999\n999999999\n999999999\n"},
        {1, 90, "999999999\n9999YR999\n9999KG999\n999.WB999\n999...999\n999999999\n999999999\n999999999\n"},
        {1, 180, "999999999\n999999999\n99999WKY9\n999..BGR9\n999...999\n999999999\n999999999\n999999999\n"},
        {2, 90, "999999999\n999999999\n99999YR99\n999..KG99\n999..WB99\n999999999\n999999999\n999999999\n"},
        {2, 180, "999999999\n999999999\n999999999\n999...999\n999..WKY9\n99999BGR9\n999999999\n999999999\n"},
        {2, 270, "999999999\n999999999\n999999999\n999...999\n999.BW999\n9999GK999\n9999RY999\n999999999\n"},
        {3, 90, "999999999\n999999999\n999999999\n999...999\n999YR.999\n999KG9999\n999WB9999\n999999999\n"},
        {4, 90, "999999999\n999999999\n999YR9999\n999KG.999\n999WB.999\n999999999\n999999999\n999999999\n"},
        {4, 180, "999999999\n999999999\n999WKY999\n999BGR999\n999...999\n999999999\n999999999\n999999999\n"},
        {4, 270, "999999999\n999999999\n9999BW999\n999.GK999\n999.RY999\n999999999\n999999999\n999999999\n"},
        {7, 90, "999999999\n999999999\n999YR9999\n999KG.999\n999WB.999\n999999999\n999999999\n999999999\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "pivot " << c.pivot << " angle " << c.angle);
        Harness<CRotate> h(kLayer);
        h.T().m_settings.m_nPivot = c.pivot;
        h.Select(3, 3, 5, 4);
        h.T().m_fAngle = c.angle;
        EXPECT_EQ(h.Committed(), c.expected);
    }
}

TEST(Rotate, AnyAngleGivesOnlyTheBlocksIndicesAndSkipsTheKeyColour)
{
    for (float angle : {30.0f, 137.0f, 333.0f}) {
        SCOPED_TRACE(angle);
        Harness<CRotate> h(kLayer);
        h.layer.Set(4, 3, 0); // a white cell in the block
        h.T().m_settings.m_bBitmapTransparent = 1;
        h.Select(3, 3, 5, 4);
        h.T().m_fAngle = angle;
        CCellLayer out = h.layer;
        h.T().Apply(out);
        int drawn = 0;
        for (int y = 0; y < out.Height(); ++y)
            for (int x = 0; x < out.Width(); ++x) {
                const int v = out.Get(x, y);
                const bool source = x >= 3 && x <= 5 && y >= 3 && y <= 4;
                EXPECT_TRUE(v == 9 || (v >= 1 && v <= 6) || (v == 0 && source)) << x << "," << y << ": " << v;
                if (v >= 1 && v <= 6) ++drawn;
            }
        EXPECT_GE(drawn, 3) << "the block is drawn";
    }
}

TEST(Rotate, ThePreviewIsTheCommitOnTheVisibleCells)
{
    // A lasso region turned by 90 degrees about its top-left cell, seen from scrolled views: only
    // the region's cells are cleared and drawn.
    Harness<CRotate> h(kLayer);
    CCellLayer mask(3, 2);
    mask.Set(0, 0, 1);
    mask.Set(1, 0, 1);
    mask.Set(2, 1, 1);
    h.T().SetSelectionRgn(&h.layer, CCellRegion::FromMask(mask, POINT{3, 3}), 3, 3, 5, 4);
    h.T().m_fAngle = 90;
    h.T().m_settings.m_nPivot = 0;
    const CCellLayer committed = FromPicture(h.Committed().c_str());
    for (POINT scroll : {POINT{0, 0}, POINT{2, 1}, POINT{4, 3}}) {
        h.T().m_ptScroll = scroll;
        CCellLayer overlay = h.layer.Copy(RECT{scroll.x, scroll.y, scroll.x + 4, scroll.y + 4});
        h.T().DrawPreview(overlay);
        EXPECT_EQ(ToPicture(overlay), ToPicture(committed.Copy(RECT{scroll.x, scroll.y, scroll.x + 4, scroll.y + 4})))
            << scroll.x << "," << scroll.y;
    }
    EXPECT_EQ(h.Committed(), "999999999\n999999999\n999999999\n999R.B999\n999GK.999\n99W999999\n999999999\n999999999\n");
}

TEST(Rotate, APressWhileRotatingFixesTheAngleThenDragsThenStamps)
{
    Harness<CRotate> h(kLayer);
    h.Select(3, 3, 5, 4);
    h.T().m_settings.m_bManualRotate = 1;
    h.T().m_settings.m_nPivot = 0;
    h.T().m_bRotating = 1;
    h.Move(3, 7); // straight below the pivot (3, 3)
    EXPECT_FLOAT_EQ(h.T().m_fAngle, 90.0f);

    // Inside the turned block: the press only fixes the angle.
    ASSERT_TRUE(h.T().IsInRotatedBlockRegion(3, 3));
    EXPECT_FALSE(h.Press(3, 3));
    EXPECT_EQ(h.T().m_bRotating, 0);
    EXPECT_EQ(h.T().m_bDragging, 0);
    h.Move(6, 1);
    EXPECT_FLOAT_EQ(h.T().m_fAngle, 90.0f) << "the angle is fixed";

    // The next press inside picks the block up; its top-left follows the mouse.
    EXPECT_FALSE(h.Press(3, 3));
    EXPECT_EQ(h.T().m_bDragging, 1);
    h.Release(3, 3);
    h.Move(7, 6);
    EXPECT_EQ(h.commits, 0);

    // Every later press stamps; the first one also clears the source, the clone does not again.
    EXPECT_TRUE(h.Press(7, 6));
    const char* first = "999999999\n999999999\n999999999\n999...999\n999...999\n999999999\n999999YR9\n999999KG9\n";
    EXPECT_EQ(ToPicture(h.layer), std::string(first));
    EXPECT_EQ(h.T().m_bDragging, 1) << "a clone stays on the mouse";
    EXPECT_FALSE(h.T().HasSelection());
    EXPECT_FLOAT_EQ(h.T().m_fAngle, 90.0f);
    h.layer.Set(4, 3, 8); // something new where the source was
    h.Move(1, 0);
    EXPECT_TRUE(h.Press(1, 0));
    EXPECT_EQ(ToPicture(h.layer),
              "YR9999999\nKG9999999\nWB9999999\n999.8.999\n999...999\n999999999\n999999YR9\n999999KG9\n");
    EXPECT_EQ(h.commits, 2);

    // Escape drops the stamp; the angle follows the mouse again.
    h.T().m_settings.m_bManualRotate = 1;
    EXPECT_EQ(h.Key(VK_ESCAPE), 1);
    EXPECT_FALSE(h.T().HasFloatingBitmap());
    EXPECT_FALSE(h.T().KeepAfterCommit());
    EXPECT_EQ(h.T().m_bRotating, 1);
}

TEST(Rotate, PressesOutsideTheHitRegionCommitAndEnterCommitsInPlace)
{
    // The hit region is the whole block, its last column and row and a block one cell wide too.
    struct Case
    {
        RECT sel;
        POINT press;
        bool outside;
    };
    const Case cases[] = {
        {{3, 3, 5, 4}, {3, 3}, false}, {{3, 3, 5, 4}, {4, 3}, false}, {{3, 3, 5, 4}, {5, 3}, false},
        {{3, 3, 5, 4}, {3, 4}, false}, {{3, 3, 5, 4}, {5, 4}, false}, {{3, 3, 5, 4}, {2, 3}, true},
        {{3, 3, 5, 4}, {6, 3}, true},  {{3, 3, 5, 4}, {4, 5}, true},  {{3, 3, 3, 4}, {3, 3}, false},
        {{3, 3, 5, 3}, {4, 3}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.press.x << "," << c.press.y);
        Harness<CRotate> h(kLayer);
        h.Select(c.sel.left, c.sel.top, c.sel.right, c.sel.bottom);
        EXPECT_EQ(h.Press(c.press.x, c.press.y), c.outside);
    }
    // Turned by 90 about the top-left cell, the region turns with the block.
    Harness<CRotate> h(kLayer);
    h.T().m_settings.m_nPivot = 0;
    h.Select(3, 3, 5, 4);
    h.T().m_fAngle = 90;
    EXPECT_TRUE(h.T().IsInRotatedBlockRegion(3, 4));
    EXPECT_FALSE(h.T().IsInRotatedBlockRegion(4, 3));
    // Without a view nothing is outside (the view decides).
    EXPECT_FALSE(h.T().IsClickOutside(8, 8, nullptr));
    EXPECT_EQ(h.Key(VK_RETURN), 1);
    EXPECT_EQ(h.commits, 1);
    EXPECT_EQ(ToPicture(h.layer), "999999999\n999999999\n999999999\n99YR..999\n99KG..999\n99WB99999\n999999999\n999999999\n");
}

TEST(Rotate, WithoutABlockTheFirstDragSelects)
{
    Harness<CRotate> h(kLayer);
    h.T().m_settings.m_bManualRotate = 1;
    h.T().Reset();
    EXPECT_EQ(h.T().m_bRotating, 1);
    EXPECT_FALSE(h.Press(5, 4));
    h.Move(3, 3);
    h.Move(3, 3);
    h.Release(3, 3);
    ASSERT_TRUE(h.T().HasFloatingBitmap());
    EXPECT_EQ(ToPicture(h.T().m_hBlock.m_cells), "RGB\nYKW\n");
    EXPECT_EQ(h.T().m_bShowBlock, 1);
    EXPECT_FALSE(h.view.HasMouseCapture());
    // A rectangle beyond the pattern is cut to it.
    Harness<CRotate> g(kLayer);
    g.Press(7, 6);
    g.Move(12, 20);
    g.Release(12, 20);
    EXPECT_EQ(ToPicture(g.T().m_hBlock.m_cells), "99\n99\n");
}

TEST(Rotate, TheAngleFollowsTheMouseAboutThePivot)
{
    Harness<CRotate> h(kLayer);
    h.T().m_settings.m_nPivot = 4;
    h.T().m_settings.m_bManualRotate = 1;
    h.Select(3, 3, 5, 5); // pivot (4, 4)
    struct Case
    {
        POINT cell;
        float angle;
    };
    const Case cases[] = {
        {{8, 4}, 0},   {{0, 4}, 180}, {{4, 8}, 90},  {{4, 0}, 270}, {{4, 4}, 0},
        {{6, 6}, 45},  {{2, 6}, 135}, {{2, 2}, 225}, {{6, 2}, 315}, {{7, 5}, 18.434948f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(h.T().AngleFromMouse(c.cell.x, c.cell.y), c.angle, 1e-4) << c.cell.x << "," << c.cell.y;
    h.T().m_settings.m_bManualRotate = 0;
    EXPECT_EQ(h.T().AngleFromMouse(6, 6), 0.0f);

    EXPECT_EQ(CRotate::AngleLabel(90), "+90.0");
    EXPECT_EQ(CRotate::AngleLabel(270), "-90.0");
    EXPECT_EQ(CRotate::AngleLabel(180), "+180.0");
    EXPECT_EQ(CRotate::AngleLabel(359.5f), "-0.5");
}

// The turned outline follows the block; the sector and the label show only with manual rotation.
TEST(Rotate, TheFrameShowsTheSectorAndTheLabelOnlyBeforeTheDrag)
{
    const auto paint = [](CRotate& tool) {
        QImage image(300, 300, QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        tool.DrawFrame(painter, 10);
        painter.end();
        int framePixels = 0, right = -1;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixel(x, y) != 0xFFFFFFFF) {
                    ++framePixels;
                    right = std::max(right, x);
                }
        return std::pair{framePixels, right};
    };
    Harness<CRotate> h(kLayer);
    h.T().m_settings.m_nPivot = 0;
    h.T().m_settings.m_bManualRotate = 1;
    h.Select(3, 3, 5, 4);
    h.T().m_fAngle = 90;
    const auto [withSector, sectorRight] = paint(h.T());
    EXPECT_GE(sectorRight, 3 * 10 + 5 + 99) << "the sector reaches 100 pixels right of the pivot";
    h.T().m_settings.m_bManualRotate = 0;
    const auto [plain, plainRight] = paint(h.T());
    EXPECT_GT(plain, 0);
    EXPECT_LT(plain, withSector);
    EXPECT_LE(plainRight, 3 * 10 + 10) << "turned by 90 about the top-left cell, the block lies left of it";
    h.T().m_settings.m_bManualRotate = 1;
    EXPECT_FALSE(h.Press(3, 3)); // picked up where it lies
    EXPECT_EQ(h.T().m_bDragging, 1);
    EXPECT_EQ(paint(h.T()).first, plain) << "no sector while dragging";
    Harness<CRotate> none(kLayer);
    EXPECT_EQ(paint(none.T()).first, 0);

    // The label's face: Times New Roman where the machine has it, else a serif stand-in.
    const QFontInfo info(CRotate::AngleLabelFont());
    RecordProperty("AngleLabelFont", info.family().toStdString());
    EXPECT_EQ(info.pixelSize(), 12);
}

// --- Flip ------------------------------------------------------------------------------------------

TEST(Flip, EachFlipMirrorsTheBlockInPlace)
{
    struct Case
    {
        int flip;
        const char* expected;
    };
    const Case cases[] = {
        {0, kLayer},
        {1, "999999999\n999999999\n999999999\n999BGR999\n999WKY999\n999999999\n999999999\n999999999"},
        {2, "999999999\n999999999\n999999999\n999YKW999\n999RGB999\n999999999\n999999999\n999999999"},
        {3, "999999999\n999999999\n999999999\n999WKY999\n999BGR999\n999999999\n999999999\n999999999"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flip);
        Harness<CFlip> h(kLayer);
        h.Select(3, 3, 5, 4);
        h.T().m_settings.m_nFlip = c.flip;
        EXPECT_FALSE(h.Press(0, 0, true)) << "a press outside never commits";
        EXPECT_EQ(h.Key(VK_RETURN), 1) << "Enter flips in place";
        EXPECT_EQ(h.commits, 1);
        EXPECT_EQ(ToPicture(h.layer), ToPicture(FromPicture(c.expected)));
    }
}

TEST(Flip, APressOnTheBlockDragsItAndEveryLaterPressStamps)
{
    Harness<CFlip> h(kLayer);
    h.Select(3, 3, 5, 4);
    h.T().m_settings.m_nFlip = 1;
    EXPECT_FALSE(h.Press(5, 4, true)); // the block's top-left jumps to the press
    h.Release(5, 4);
    RECT r;
    EXPECT_EQ(*h.T().GetSelRect(&r), (RECT{5, 4, 7, 5}));
    h.Move(0, 0);
    EXPECT_TRUE(h.Press(0, 0, true));
    EXPECT_EQ(h.T().m_bDragging, 1) << "a clone stays on the mouse";
    h.Move(6, 6);
    EXPECT_TRUE(h.Press(6, 6, true));
    EXPECT_EQ(ToPicture(h.layer), "BGR999999\nWKY999999\n999999999\n999...999\n999...999\n999999999\n999999BGR\n999999WKY\n");
}

// --- Roll ------------------------------------------------------------------------------------------

constexpr const char* kRow = "9RGBY9\n9KW.R9\n999999";

TEST(Roll, DragsShiftTheBlockWithWrapInTheAllowedDirections)
{
    struct Case
    {
        int moveDir;
        POINT from, to;
        const char* expected;
    };
    const Case cases[] = {
        {3, {1, 0}, {6, 0}, "9YRGB9\n9RKW.9\n999999\n"},  // 5 right on 4 columns: 1 with wrap
        {3, {2, 0}, {1, 0}, "9GBYR9\n9W.RK9\n999999\n"},  // 1 left
        {1, {1, 0}, {2, 1}, "9YRGB9\n9RKW.9\n999999\n"},  // left-right only: the row does not change
        {2, {1, 0}, {2, 1}, "9KW.R9\n9RGBY9\n999999\n"},  // up-down only
        {3, {1, 0}, {2, 1}, "9RKW.9\n9YRGB9\n999999\n"},  // both
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.moveDir << " to " << c.to.x << "," << c.to.y);
        Harness<CRoll> h(kRow);
        h.Select(1, 0, 4, 1);
        h.T().m_settings.m_nMoveDir = c.moveDir;
        EXPECT_FALSE(h.Press(c.from.x, c.from.y));
        h.Move(c.to.x, c.to.y);
        h.Move(c.to.x + 1, c.to.y, 0); // no button: no roll
        h.Release(c.to.x, c.to.y);
        if (c.moveDir == 1) {
            EXPECT_EQ(h.T().m_nRollY, 0);
        }
        EXPECT_EQ(h.Committed(), c.expected);
        EXPECT_TRUE(h.Press(0, 2)) << "a press outside after a roll commits";
        EXPECT_EQ(ToPicture(h.layer), c.expected);
    }
}

TEST(Roll, ArrowKeysRollOneCellAndEnterCommits)
{
    Harness<CRoll> h(kRow);
    EXPECT_EQ(h.Key(VK_RIGHT), 0) << "nothing to roll without a block";
    EXPECT_EQ(h.T().m_nRollX, 0);
    h.Select(1, 0, 4, 1);
    EXPECT_EQ(h.Key(VK_LEFT), 1);
    EXPECT_EQ(h.Key(VK_LEFT), 1);
    EXPECT_EQ(h.Key(VK_DOWN), 1);
    EXPECT_EQ(h.T().m_nRollX, -2);
    EXPECT_EQ(h.T().m_nRollY, 1);
    EXPECT_EQ(h.Key(VK_RETURN), 1);
    EXPECT_EQ(ToPicture(h.layer), "9.RKW9\n9BYRG9\n999999\n");
    EXPECT_FALSE(h.T().HasSelection()) << "a fresh tool follows";
}

TEST(Roll, TransparentAndUnmarkedColoursRollLikeAnyOther)
{
    // White with transparency on, and an unmarked colour: the roll moves every cell of the block,
    // so the rectangle keeps exactly its cells.
    Harness<CRoll> h("9R.G.9\n9.BB.9\n999999");
    h.T().m_settings.m_bBitmapTransparent = 1;
    h.T().m_settings.m_setUnmarked = {ColorTable[3]};
    h.T().m_settings.m_setMarked = {ColorTable[1], ColorTable[4]};
    h.Select(1, 0, 4, 1);
    const std::map<int, int> before = CellCounts(h.layer);
    EXPECT_FALSE(h.Press(1, 0));
    h.Move(2, 1);
    h.Release(2, 1);
    EXPECT_EQ(h.Key(VK_RETURN), 1);
    EXPECT_EQ(ToPicture(h.layer), "9..BB9\n9.R.G9\n999999\n");
    EXPECT_EQ(CellCounts(h.layer), before);
}

TEST(Roll, ARegionRollsOnlyItsCellsAndThePreviewMatches)
{
    Harness<CRoll> h("RGB\nYKW\n");
    CCellLayer mask(3, 2);
    mask.Set(0, 0, 1);
    mask.Set(1, 0, 1);
    mask.Set(2, 1, 1);
    h.T().SetSelectionRgn(&h.layer, CCellRegion::FromMask(mask, POINT{0, 0}), 0, 0, 2, 1);
    h.T().m_nRollX = 1;
    // R and G move one right (G onto B's cell, outside the region), W wraps to the front of its row;
    // the region's cell that nothing lands on becomes white.
    EXPECT_EQ(h.Committed(), ".RG\nWK.\n");
    h.T().m_ptScroll = POINT{1, 1};
    CCellLayer overlay = h.layer.Copy(RECT{1, 1, 3, 2});
    h.T().DrawPreview(overlay);
    EXPECT_EQ(ToPicture(overlay), "K.\n");
}

} // namespace
