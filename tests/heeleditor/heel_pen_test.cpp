// The heel editor's pen and eraser: strokes from the mouse, the pen's keyboard stroke, and replays.
#include "heeleditor/FreePen.h"
#include "heeleditor/HeelColours.h"
#include "heeleditor/HeelToolFactory.h"
#include "heeleditor/KelvaryDoc.h"
#include "tests/tools/CellPictures.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

// Kept apart from the other test files built into the same translation unit.
namespace heel_pen_test {

using namespace kelvary;
using cellpictures::FromPicture;
using cellpictures::ToPicture;

namespace {

// The canvas view as far as the pen needs it: the pointer, the arrow keys, the release message
// and the commit (the finished tool is applied to the picture).
class PenView : public IDrawView
{
public:
    // m_before is a copy taken before the tool can draw, so replays can start from the untouched
    // picture. The tool also learns the canvas size here, which is what lets it judge a press or
    // cell as outside.
    PenView(CCellLayer& picture, CMoveTool& tool) : m_picture(picture), m_before(picture), m_tool(tool)
    {
        m_tool.m_nWidth = picture.Width();
        m_tool.m_nHeight = picture.Height();
        m_tool.m_pTarget = &picture;
    }
    void SetMouseCapture() override { m_capture = true; }
    void ReleaseMouseCapture() override { m_capture = false; }
    bool HasMouseCapture() const override { return m_capture; }
    int PatternWidth() const override { return m_picture.Width(); }
    int PatternHeight() const override { return m_picture.Height(); }
    POINT CursorCell() const override { return m_cursor; }
    void MoveCursorByArrowKey(const ToolKeyMessage& msg) override
    {
        // The default branch stands for the down arrow, so callers must pass arrow keys only; Key
        // checks the range before calling.
        switch (msg.key) {
        case VK_LEFT: --m_cursor.x; break;
        case VK_RIGHT: ++m_cursor.x; break;
        case VK_UP: --m_cursor.y; break;
        default: ++m_cursor.y; break;
        }
    }
    // A stroke that is ended from the keyboard reaches the picture by this route: Key never calls
    // Commit itself, so the release has to go through Up, which does.
    void SendLButtonUp(POINT cell) override { Up(cell.x, cell.y); }

    void Down(int x, int y, UINT flags = 0) { m_tool.OnLButtonDown(this, flags, x, y); Commit(); }
    void Move(int x, int y) { m_tool.OnMouseMove(this, 0, x, y); }
    void Up(int x, int y) { m_tool.OnLButtonUp(this, 0, x, y); Commit(); }
    // A key as the view offers it: to WantsKey, then OnKey; a handled arrow moves the pointer,
    // which the tool sees as a mouse move.
    void Key(UINT message, UINT key, bool repeat = false)
    {
        ToolKeyMessage msg;
        msg.message = message;
        msg.key = key;
        msg.autoRepeat = repeat;
        // A key that the tool declines, at either step, leaves the pointer where it is.
        if (!m_tool.WantsKey(msg) || !m_tool.OnKey(msg, this)) return;
        // The range check relies on the four arrow codes being consecutive, left, up, right, down.
        // Only key-down moves the pointer, and auto-repeated ones count too, so a held arrow moves
        // one cell per message.
        if (message == WM_KEYDOWN && key >= VK_LEFT && key <= VK_DOWN) {
            MoveCursorByArrowKey(msg);
            Move(m_cursor.x, m_cursor.y);
        }
    }
    void Tap(UINT key) { Key(WM_KEYDOWN, key); Key(WM_KEYUP, key); }

    void Commit()
    {
        // A view applies its tool at most once, however often a press or release reports it
        // finished. Setting m_commits beforehand turns the commit off, which the undo test uses.
        if (!m_tool.m_bFinished || m_commits > 0) return;
        m_tool.Apply(m_picture);
        ++m_commits;
    }

    CCellLayer& m_picture;
    const CCellLayer m_before;
    CMoveTool& m_tool;
    POINT m_cursor{0, 0};
    bool m_capture = false;
    int m_commits = 0;
};

// Replaying the committed tool (and the pen's clone) on the picture before gives the same picture.
void ExpectReplays(CMoveTool& tool, const CCellLayer& before, const CCellLayer& after)
{
    // Apply writes into the layer it is given, so each replay gets its own copy of the earlier
    // picture.
    CCellLayer again = before;
    tool.Apply(again);
    EXPECT_EQ(ToPicture(again), ToPicture(after));
    // An eraser gets only the first replay check; cloning is compared for pens alone.
    if (dynamic_cast<CFreePen*>(&tool)) {
        CCellLayer cloned = before;
        tool.Clone()->Apply(cloned);
        EXPECT_EQ(ToPicture(cloned), ToPicture(after));
    }
}

enum class Kind { Pen, Eraser };

std::unique_ptr<CStrokeTool> MakeTool(Kind kind)
{
    if (kind == Kind::Pen) return std::make_unique<CFreePen>();
    return std::make_unique<CEreaser>();
}

} // namespace

TEST(HeelPen, FactoryMakesBothFreehandTools)
{
    auto eraser = CreateHeelTool(kToolEreaser);
    auto pen = CreateHeelTool(kToolFreePen);
    // These two are assertions that stop the test, because the lines below dereference pen.
    ASSERT_TRUE(dynamic_cast<CEreaser*>(eraser.get()));
    ASSERT_TRUE(dynamic_cast<CFreePen*>(pen.get()));
    EXPECT_EQ(pen->m_nType, kToolFreePen);
    EXPECT_TRUE(pen->IsDrawingTool());
}

TEST(HeelPen, MouseStrokes)
{
    // The letter picks the mouse event: d for press, m for move, and anything else is treated as a
    // release.
    struct Step { char what; int x, y; };
    struct Case {
        const char* name;
        Kind kind;
        const char* before;
        std::vector<Step> steps;
        int finished;
        const char* after;
        // The last two fields have defaults so that most rows can leave them out; a row that sets
        // a colour must give the width as well.
        int penWidth = 1;
        COLORREF fore = HeelColor(1);
    };
    // Some rows worked out: a width of 3 from (2,2) to (4,2) fills columns 1 to 5 and rows 1 to 3,
    // one cell beyond the line on every side. On the canvas four cells wide, the drag from (1,1)
    // to (6,1) keeps columns 1 to 3, and its next leg up column 6 adds nothing. A press at x = 4
    // there is already one column too far.
    const Case cases[] = {
        {"pen click without a move colours one cell", Kind::Pen, ".....\n.....\n.....\n",
         {{'d', 2, 1}, {'u', 2, 1}}, 1, ".....\n..R..\n.....\n"},
        {"a wide pen's click is still one cell", Kind::Pen, ".....\n.....\n.....\n",
         {{'d', 2, 1}, {'u', 2, 1}}, 1, ".....\n..R..\n.....\n", 3},
        {"eraser click without a move changes nothing", Kind::Eraser, "GGGGG\nGGGGG\n",
         {{'d', 2, 1}, {'u', 2, 1}}, 1, "GGGGG\nGGGGG\n"},
        // Both end cells of every line are drawn; repeated cells add nothing.
        {"pen stroke round a corner", Kind::Pen, ".....\n.....\n.....\n.....\n",
         {{'d', 1, 0}, {'m', 3, 0}, {'m', 3, 0}, {'m', 3, 2}, {'u', 3, 2}}, 1, ".RRR.\n...R.\n...R.\n.....\n"},
        {"eraser stroke clears its end cell too", Kind::Eraser, "GGGGG\nGGGGG\n",
         {{'d', 0, 1}, {'m', 2, 1}, {'u', 2, 1}}, 1, "GGGGG\n...GG\n"},
        {"a colour outside the table draws its nearest entry", Kind::Pen, "....\n",
         {{'d', 0, 0}, {'m', 1, 0}, {'u', 1, 0}}, 1, "GG..\n", 1, RGB(3, 250, 1)},
        {"press outside the canvas starts nothing", Kind::Pen, "....\n....\n",
         {{'d', 4, 0}, {'m', 2, 0}, {'u', 2, 0}}, 0, "....\n....\n"},
        {"press on a negative cell starts nothing", Kind::Eraser, "GG\n",
         {{'d', -1, 0}, {'m', 1, 0}, {'u', 1, 0}}, 0, "GG\n"},
        {"a drag leaving the canvas is cut off at the edge", Kind::Pen, "....\n....\n",
         {{'d', 1, 1}, {'m', 6, 1}, {'m', 6, -3}, {'u', 6, -3}}, 1, "....\n.RRR\n"},
        {"a wide pen's stroke has round ends", Kind::Pen, ".......\n.......\n.......\n.......\n.......\n",
         {{'d', 2, 2}, {'m', 4, 2}, {'u', 4, 2}}, 1, ".......\n.RRRRR.\n.RRRRR.\n.RRRRR.\n.......\n", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CCellLayer picture = FromPicture(c.before);
        auto tool = MakeTool(c.kind);
        // Width and colour are set before the first press, so the whole stroke is drawn with them.
        tool->m_settings.penWidth = std::int16_t(c.penWidth);
        tool->m_crFore = c.fore;
        PenView view(picture, *tool);
        for (const Step& s : c.steps) {
            if (s.what == 'd') view.Down(s.x, s.y);
            else if (s.what == 'm') view.Move(s.x, s.y);
            else view.Up(s.x, s.y);
        }
        EXPECT_EQ(tool->m_bFinished, c.finished);
        // This must hold for rejected presses too: a stroke that never starts may not leave the
        // mouse captured.
        EXPECT_FALSE(view.m_capture);
        EXPECT_EQ(ToPicture(picture), c.after);
        // Unfinished tools were never applied to the picture, so there is no committed result to
        // replay.
        if (c.finished) ExpectReplays(*tool, view.m_before, picture);
    }
}

TEST(HeelPen, DragOutsideKeepsTheCellsAndTheBoundingBoxWidens)
{
    CCellLayer picture(4, 4);
    CFreePen pen;
    // With this setting on, m_ptPress and m_ptCur end up as the corners of the stroke's bounding
    // box instead of its press and current cells.
    pen.m_settings.strokeBoundingBox = 1;
    PenView view(picture, pen);
    view.Down(2, 2);
    view.Move(9, 1);
    view.Move(0, 3);
    view.Up(0, 3);
    // Press and two moves give three points; the release on the last cell adds none. The points
    // are stored unclipped, so x = 9 survives on a canvas four cells wide.
    ASSERT_EQ(pen.m_stroke.size(), 3u);
    EXPECT_EQ(pen.m_stroke[1].x, 9);
    // The box spans the points (2,2), (9,1) and (0,3): the smallest x and y are 0 and 1, the
    // largest 9 and 3.
    EXPECT_EQ(pen.m_ptPress.x, 0);
    EXPECT_EQ(pen.m_ptPress.y, 1);
    EXPECT_EQ(pen.m_ptCur.x, 9);
    EXPECT_EQ(pen.m_ptCur.y, 3);
}

TEST(HeelPen, PreviewIsShiftedByTheFirstVisibleCellOnceMoved)
{
    CFreePen pen;
    // No PenView is used here, so the canvas size is set by hand and the handlers get a null view.
    pen.m_nWidth = pen.m_nHeight = 10;
    pen.OnLButtonDown(nullptr, 0, 5, 5);
    CCellLayer visible(3, 2);
    pen.m_nFirstCol = 4;
    pen.m_nFirstRow = 5;
    pen.DrawPreview(visible);
    EXPECT_EQ(ToPicture(visible), "...\n...\n"); // nothing before the pointer moved
    pen.OnMouseMove(nullptr, 0, 6, 5);
    pen.DrawPreview(visible);
    // Cells (5,5) and (6,5) less the first visible column 4 and row 5 land at (1,0) and (2,0). The
    // same layer serves both previews, which works because the first one left it blank.
    EXPECT_EQ(ToPicture(visible), ".RR\n...\n");
}

TEST(HeelPen, KeyboardStroke)
{
    struct Key { UINT message; UINT key; bool repeat; };
    constexpr UINT D = WM_KEYDOWN, U = WM_KEYUP;
    struct Case {
        const char* name;
        std::vector<Key> keys;
        int finished;
        // This flag stays 1 after the stroke has finished, so it tells how the stroke was started
        // and not whether it is still running.
        int keyboardStroke;
        const char* after;
    };
    // A stroke starts or ends when Ctrl comes up with no other key pressed in between, so Ctrl+Z
    // and Ctrl+C do neither. In the last row the pointer goes from (1,1) by one press and one
    // repeat to (-1,1), and only columns 1 and 0 are on the canvas.
    const Case cases[] = {
        {"Ctrl, three times right, Ctrl: four cells from the pointer",
         {{D, VK_CONTROL, false}, {U, VK_CONTROL, false}, {D, VK_RIGHT, false}, {U, VK_RIGHT, false},
          {D, VK_RIGHT, false}, {U, VK_RIGHT, false}, {D, VK_RIGHT, false}, {U, VK_RIGHT, false},
          {D, VK_CONTROL, false}, {U, VK_CONTROL, false}},
         1, 1, "......\n.RRRR.\n......\n"},
        {"Ctrl+Z with the pen current draws nothing",
         {{D, VK_CONTROL, false}, {D, 'Z', false}, {U, 'Z', false}, {U, VK_CONTROL, false}}, 0, 0,
         "......\n......\n......\n"},
        {"Ctrl+C, Ctrl released first, draws nothing",
         {{D, VK_CONTROL, false}, {D, 'C', false}, {U, VK_CONTROL, false}, {U, 'C', false}}, 0, 0,
         "......\n......\n......\n"},
        {"a held Ctrl repeating starts one stroke only",
         {{D, VK_CONTROL, false}, {D, VK_CONTROL, true}, {D, VK_CONTROL, true}, {D, VK_CONTROL, true},
          {U, VK_CONTROL, false}},
         0, 1, "......\n......\n......\n"},
        {"Ctrl+Z during a keyboard stroke does not end it",
         {{D, VK_CONTROL, false}, {U, VK_CONTROL, false}, {D, VK_DOWN, false}, {D, VK_CONTROL, false},
          {D, 'Z', false}, {U, VK_CONTROL, false}},
         0, 1, "......\n......\n......\n"},
        {"a held arrow key keeps moving the pointer",
         {{D, VK_CONTROL, false}, {U, VK_CONTROL, false}, {D, VK_LEFT, false}, {D, VK_LEFT, true},
          {U, VK_LEFT, false}, {D, VK_CONTROL, false}, {D, VK_CONTROL, true}, {U, VK_CONTROL, false}},
         1, 1, "......\nRR....\n......\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CCellLayer picture(6, 3);
        CFreePen pen;
        PenView view(picture, pen);
        // Keyboard strokes begin at the pointer, so this cell is where every expected picture's
        // stroke starts.
        view.m_cursor = POINT{1, 1};
        for (const Key& k : c.keys) view.Key(k.message, k.key, k.repeat);
        EXPECT_EQ(pen.m_bFinished, c.finished);
        EXPECT_EQ(pen.m_bKeyboardStroke, c.keyboardStroke);
        // Strokes still open leave the picture blank even if the pointer has moved, since only a
        // finished tool is applied.
        EXPECT_EQ(ToPicture(picture), c.after);
        if (c.finished) ExpectReplays(pen, view.m_before, picture);
    }
}

TEST(HeelPen, KeyboardTapsOnlyForThePenAndNotOffTheCanvas)
{
    CCellLayer picture(3, 3);
    {
        CFreePen pen;
        PenView view(picture, pen);
        // Ctrl held for a click is no tap.
        view.Key(WM_KEYDOWN, VK_CONTROL);
        // The click falls between Ctrl going down and coming up, so the release may not count as a
        // second press; the press count stays at 1.
        view.Down(0, 0, MK_CONTROL);
        view.Key(WM_KEYUP, VK_CONTROL);
        EXPECT_EQ(pen.m_bKeyboardStroke, 0);
        EXPECT_EQ(pen.m_nPressCount, 1);
    }
    {
        CFreePen pen;
        PenView view(picture, pen);
        view.m_cursor = POINT{-1, -1}; // the view cannot tell where the pointer is
        view.Tap(VK_CONTROL);
        EXPECT_EQ(pen.m_bKeyboardStroke, 0);
        view.m_cursor = POINT{2, 2};
        view.Tap(VK_CONTROL); // the next tap starts the stroke rather than ending none
        EXPECT_EQ(pen.m_bKeyboardStroke, 1);
        // A count of 1 shows that the tap made off the canvas was not recorded as a press.
        EXPECT_EQ(pen.m_nPressCount, 1);
    }
    CEreaser eraser;
    // The first check uses the message a new ToolKeyMessage starts with, the second a key release;
    // the eraser must refuse both, for Ctrl and for arrows.
    for (UINT key : {UINT(VK_CONTROL), UINT(VK_RIGHT)}) {
        ToolKeyMessage msg;
        msg.key = key;
        EXPECT_FALSE(eraser.WantsKey(msg));
        msg.message = WM_KEYUP;
        EXPECT_FALSE(eraser.WantsKey(msg));
    }
}

TEST(HeelPen, CommittedStrokesUndoAndRedo)
{
    CHeelCanvas canvas;
    canvas.Create(4, 2);
    CKelvaryDoc doc;
    doc.SetView(&canvas);
    auto commit = [&](std::unique_ptr<CStrokeTool> tool, int x0, int x1, int y) {
        PenView view(canvas.m_working, *tool);
        view.m_commits = 1; // the document commits, not the view
        view.Down(x0, y);
        view.Move(x1, y);
        view.Up(x1, y);
        // Inside the lambda a failed assertion leaves only the lambda, so the rest of the test
        // still runs.
        ASSERT_TRUE(tool->m_bFinished);
        // The replay has to come before the push, because the push moves the tool into the undo
        // entry and leaves the pointer empty.
        canvas.ReplayOnWorking(*tool);
        doc.PushUndoEntry(QString(), UndoEntry{0, std::move(tool)});
    };
    commit(std::make_unique<CFreePen>(), 0, 3, 0);
    commit(std::make_unique<CEreaser>(), 1, 2, 0);
    EXPECT_EQ(ToPicture(canvas.m_working), "R..R\n....\n");
    // Undoing the eraser alone must bring back the two pen cells it cleared in columns 1 and 2.
    doc.Undo(1);
    EXPECT_EQ(ToPicture(canvas.m_working), "RRRR\n....\n");
    doc.Redo(1);
    EXPECT_EQ(ToPicture(canvas.m_working), "R..R\n....\n");
}

} // namespace heel_pen_test
