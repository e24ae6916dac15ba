// The heel editor's line and rectangle: gestures, Shift, caps, the rectangle's modes and replays.
#include "heeleditor/HeelColours.h"
#include "heeleditor/HeelToolFactory.h"
#include "heeleditor/KelvaryDoc.h"
#include "heeleditor/LineRect.h"
#include "tests/tools/CellPictures.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace kelvary;
using cellpictures::FromPicture;
using cellpictures::ToPicture;

namespace {

struct Step
{
    char what; // d down, m move, u up
    int x, y;
    UINT flags = 0;
};

// Runs a gesture as the view forwards it and commits the finished tool onto the picture.
void RunGesture(CShapeTool& tool, CCellLayer& picture, const std::vector<Step>& steps)
{
    tool.m_nWidth = picture.Width();
    tool.m_nHeight = picture.Height();
    for (const Step& s : steps) {
        if (s.what == 'd') tool.OnLButtonDown(nullptr, s.flags, s.x, s.y);
        else if (s.what == 'm') tool.OnMouseMove(nullptr, s.flags, s.x, s.y);
        else tool.OnLButtonUp(nullptr, s.flags, s.x, s.y);
    }
    if (tool.m_bFinished) tool.Apply(picture);
}

// Replaying the committed tool on the picture before gives the same picture.
void ExpectReplays(CMoveTool& tool, const CCellLayer& before, const CCellLayer& after)
{
    CCellLayer again = before;
    tool.Apply(again);
    EXPECT_EQ(ToPicture(again), ToPicture(after));
}

std::vector<Step> Drag(POINT from, POINT to, UINT flags = 0)
{
    return {{'d', int(from.x), int(from.y), flags}, {'m', int(to.x), int(to.y), flags}, {'u', int(to.x), int(to.y), flags}};
}

} // namespace

TEST(HeelLine, FactoryMakesBothShapeTools)
{
    auto line = CreateHeelTool(kToolLine);
    auto rect = CreateHeelTool(kToolRectangle);
    ASSERT_TRUE(dynamic_cast<CLine*>(line.get()));
    ASSERT_TRUE(dynamic_cast<CRectangle*>(rect.get()));
    EXPECT_EQ(rect->m_nType, kToolRectangle);
    // Their clones are idle and draw nothing.
    CCellLayer picture(3, 3);
    CLine done;
    RunGesture(done, picture, Drag({0, 0}, {2, 2}));
    CCellLayer blank(3, 3);
    done.Clone()->Apply(blank);
    EXPECT_EQ(ToPicture(blank), "...\n...\n...\n");
}

TEST(HeelLine, ShiftSnapsTheLineToThirtyDegrees)
{
    // (2, 2) released at (12, 5) with Shift: the 30-degree line of the same length ends at (11, 7).
    CCellLayer picture(14, 9);
    CLine line;
    RunGesture(line, picture, Drag({2, 2}, {12, 5}, MK_SHIFT));
    EXPECT_EQ(ToPicture(picture), "..............\n"
                                  "..............\n"
                                  "..R...........\n"
                                  "...RR.........\n"
                                  ".....RR.......\n"
                                  ".......RR.....\n"
                                  ".........RR...\n"
                                  "...........R..\n"
                                  "..............\n");
    ExpectReplays(line, CCellLayer(14, 9), picture);

    // Without Shift it ends at (12, 5); the Shift state of the release decides.
    CCellLayer plain(14, 9);
    CLine unshifted;
    RunGesture(unshifted, plain, {{'d', 2, 2, MK_SHIFT}, {'m', 12, 5, MK_SHIFT}, {'u', 12, 5, 0}});
    EXPECT_EQ(plain.Get(12, 5), 1);
    EXPECT_EQ(plain.Get(11, 7), 0);
    EXPECT_EQ(plain.Get(2, 2), 1);
}

TEST(HeelLine, WidthsAndCaps)
{
    struct Case { int width; int cap; const char* after; };
    const Case cases[] = {
        // Width 1 holds both end cells whatever the caps.
        {1, 0, ".........\n.........\n.........\n...RRR...\n.........\n.........\n.........\n"},
        {5, 0, ".........\n...RRR...\n...RRR...\n...RRR...\n...RRR...\n...RRR...\n.........\n"},
        {5, 1, ".........\n.RRRRRRR.\n.RRRRRRR.\n.RRRRRRR.\n.RRRRRRR.\n.RRRRRRR.\n.........\n"},
        {5, 2, ".........\n..RRRRR..\n.RRRRRRR.\n.RRRRRRR.\n.RRRRRRR.\n..RRRRR..\n.........\n"},
        {5, 7, ".........\n...RRR...\n...RRR...\n...RRR...\n...RRR...\n...RRR...\n.........\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "width " << c.width << " cap " << c.cap);
        CCellLayer picture(9, 7);
        CLine line;
        line.m_settings.penWidth = std::int16_t(c.width);
        line.m_settings.capStyle = c.cap;
        RunGesture(line, picture, Drag({3, 3}, {5, 3}));
        EXPECT_EQ(ToPicture(picture), c.after);
    }
}

TEST(HeelLine, GestureEdges)
{
    // A press outside the canvas starts nothing.
    CCellLayer picture(5, 3);
    CLine outside;
    RunGesture(outside, picture, Drag({5, 1}, {1, 1}));
    EXPECT_EQ(outside.m_bFinished, 0);
    EXPECT_EQ(outside.m_nPressCount, 0);
    // A release outside ends the gesture there; the line is cut at the edge.
    CLine line;
    line.m_crFore = HeelColor(2); // a right-button line: the view hands over the background colour
    RunGesture(line, picture, {{'d', 1, 1}, {'m', 3, 1}, {'u', 9, 1}});
    EXPECT_EQ(line.m_bFinished, 1);
    EXPECT_EQ(line.m_nPressCount, 0);
    EXPECT_EQ(ToPicture(picture), ".....\n.GGGG\n.....\n");
    // A second press before the release moves the end; the release still finishes.
    CCellLayer two(5, 3);
    CLine twice;
    RunGesture(twice, two, {{'d', 0, 0}, {'d', 2, 2}, {'u', 4, 0}});
    EXPECT_EQ(twice.m_bFinished, 1);
    EXPECT_EQ(ToPicture(two), "RRRRR\n.....\n.....\n");
    // The preview follows the pointer once it moved, shifted by the first visible cell.
    CLine preview;
    preview.m_nWidth = preview.m_nHeight = 10;
    preview.OnLButtonDown(nullptr, 0, 4, 4);
    CCellLayer visible(3, 2);
    preview.m_nFirstCol = 3;
    preview.m_nFirstRow = 4;
    preview.DrawPreview(visible);
    EXPECT_EQ(ToPicture(visible), "...\n...\n");
    preview.OnMouseMove(nullptr, 0, 5, 4);
    preview.DrawPreview(visible);
    EXPECT_EQ(ToPicture(visible), ".RR\n...\n");
}

TEST(HeelRectangle, CornersModesAndSquares)
{
    struct Case {
        const char* name;
        POINT from, to;
        UINT flags;
        int fillMode, centre, width;
        RECT crop; // the cells shown; every cell outside must stay 0
        const char* after;
    };
    const Case cases[] = {
        {"outline from (10, 10) to (13, 12)", {10, 10}, {13, 12}, 0, 0, 0, 1, {9, 9, 15, 14},
         "......\n.RRRR.\n.R..R.\n.RRRR.\n......\n"},
        {"centre mode covers columns 7..13, rows 8..12", {10, 10}, {13, 12}, 0, 0, 1, 1, {6, 7, 15, 14},
         ".........\n.RRRRRRR.\n.R.....R.\n.R.....R.\n.R.....R.\n.RRRRRRR.\n.........\n"},
        {"Shift makes the square of the smaller side", {0, 0}, {6, 2}, MK_SHIFT, 0, 0, 1, {0, 0, 7, 4},
         "RRR....\nR.R....\nRRR....\n.......\n"},
        {"Shift square upwards and to the left", {4, 4}, {3, 0}, MK_SHIFT, 0, 0, 1, {0, 0, 6, 6},
         "......\n......\n......\n...RR.\n...RR.\n......\n"},
        {"mode 1 fills with the foreground", {1, 1}, {3, 2}, 0, 1, 0, 1, {0, 0, 5, 4},
         ".....\n.RRR.\n.RRR.\n.....\n"},
        {"mode 2 fills with the background and outlines", {1, 1}, {4, 3}, 0, 2, 0, 1, {0, 0, 6, 5},
         "......\n.RRRR.\n.RGGR.\n.RRRR.\n......\n"},
        {"mode 3 draws nothing", {1, 1}, {4, 3}, 0, 3, 0, 1, {0, 0, 6, 5},
         "......\n......\n......\n......\n......\n"},
        // A wide outline is centred on the corner cells; an even width's extra cell lies on the
        // upper and left side.
        {"outline two cells wide", {2, 2}, {5, 5}, 0, 0, 0, 2, {0, 0, 8, 8},
         "........\n.RRRRR..\n.RRRRR..\n.RR.RR..\n.RRRRR..\n.RRRRR..\n........\n........\n"},
        {"outline three cells wide", {2, 2}, {6, 6}, 0, 0, 0, 3, {0, 0, 9, 9},
         ".........\n.RRRRRRR.\n.RRRRRRR.\n.RRRRRRR.\n.RRR.RRR.\n.RRRRRRR.\n.RRRRRRR.\n.RRRRRRR.\n.........\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CCellLayer picture(16, 14);
        CRectangle rect;
        rect.m_crBack = HeelColor(2);
        rect.m_settings.rectangleFillMode = BYTE(c.fillMode);
        rect.m_settings.centreMode = BYTE(c.centre);
        rect.m_settings.penWidth = std::int16_t(c.width);
        RunGesture(rect, picture, Drag(c.from, c.to, c.flags));
        EXPECT_EQ(rect.m_bFinished, 1); // even mode 3 is committed
        const CCellLayer shown = picture.Copy(c.crop);
        EXPECT_EQ(ToPicture(shown), c.after);
        CCellLayer outside = picture;
        for (LONG y = c.crop.top; y < c.crop.bottom; ++y)
            for (LONG x = c.crop.left; x < c.crop.right; ++x) outside.Set(x, y, 0);
        EXPECT_EQ(outside, CCellLayer(16, 14));
        ExpectReplays(rect, CCellLayer(16, 14), picture);
    }
}

TEST(HeelRectangle, GestureEdgesAndUndo)
{
    CHeelCanvas canvas;
    canvas.Create(5, 4);
    CKelvaryDoc doc;
    doc.SetView(&canvas);
    // A press outside starts nothing.
    CRectangle outside;
    RunGesture(outside, canvas.m_working, Drag({-1, 0}, {2, 2}));
    EXPECT_EQ(outside.m_bFinished, 0);
    EXPECT_EQ(outside.m_nPressCount, 0);
    // The release does not move the corner: the last pointer move does; outside it is cut off.
    auto rect = std::make_unique<CRectangle>();
    CCellLayer scratch = canvas.m_working;
    RunGesture(*rect, scratch, {{'d', 1, 1}, {'m', 7, 7}, {'u', 2, 2}});
    ASSERT_TRUE(rect->m_bFinished);
    canvas.ReplayOnWorking(*rect);
    doc.PushUndoEntry(QString(), UndoEntry{0, std::move(rect)});
    EXPECT_EQ(ToPicture(canvas.m_working), ".....\n.RRRR\n.R...\n.R...\n");
    doc.Undo(1);
    EXPECT_EQ(ToPicture(canvas.m_working), ".....\n.....\n.....\n.....\n");
    doc.Redo(1);
    EXPECT_EQ(ToPicture(canvas.m_working), ".....\n.RRRR\n.R...\n.R...\n");
}
