// The course of a press that takes a toolbar button for moving: where its release comes before a
// drag it is a click or a drop, an Escape before the drag cancels the whole press, and a drag
// that became due starts only if neither came first.
#include "common/ToolbarButtonPress.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Move = CToolbarButtonPress::Move;
using Release = CToolbarButtonPress::Release;

constexpr int kDistance = 10;

// One piece of input and what the press makes of it.
struct Step
{
    enum Kind
    {
        MoveHeld,
        MoveLetGo,
        ReleaseAt,
        Escape,
        StartDrag, // the due drag's turn comes
    } kind;
    QPoint at = {};
    int want = 0; // the Move or Release answer, or 1/0 for Escape and StartDrag
};

struct Case
{
    const char* name;
    std::vector<Step> steps;
};

TEST(ToolbarButtonPress, EachPieceOfInputEndsOrContinuesThePressAsItWould)
{
    const QPoint start(100, 20);
    const QPoint near = start + QPoint(3, 2);
    const QPoint far = start + QPoint(0, 160);
    const std::vector<Case> cases = {
        {"released where pressed: a click", {{Step::ReleaseAt, near, int(Release::Click)}}},
        {"released away, the moves dropped by the platform: a drop", {{Step::ReleaseAt, far, int(Release::Drop)}}},
        {"a small move, released there: a click",
         {{Step::MoveHeld, near, int(Move::Taken)}, {Step::ReleaseAt, near, int(Release::Click)}}},
        {"gone far with the button held: the drag starts once",
         {{Step::MoveHeld, far, int(Move::DragDue)},
          {Step::MoveHeld, far + QPoint(5, 0), int(Move::Taken)},
          {Step::StartDrag, {}, 1},
          {Step::StartDrag, {}, 0},
          {Step::ReleaseAt, far, int(Release::Ignored)}}},
        {"the move made up at a queued release: the release ends it before the drag could start",
         {{Step::MoveHeld, far, int(Move::DragDue)}, {Step::ReleaseAt, far, int(Release::Drop)}, {Step::StartDrag, {}, 0}}},
        {"Escape before the drag started: the rest of the press does nothing",
         {{Step::MoveHeld, far, int(Move::DragDue)},
          {Step::Escape, {}, 1},
          {Step::StartDrag, {}, 0},
          {Step::MoveHeld, far + QPoint(0, 20), int(Move::Taken)},
          {Step::Escape, {}, 1},
          {Step::ReleaseAt, far, int(Release::Taken)},
          {Step::Escape, {}, 0}}},
        {"Escape before any move, released away: no drop",
         {{Step::Escape, {}, 1}, {Step::ReleaseAt, far, int(Release::Taken)}}},
        {"the button let go unseen: the press has ended",
         {{Step::MoveLetGo, far, int(Move::Lost)}, {Step::StartDrag, {}, 0}, {Step::ReleaseAt, far, int(Release::Ignored)}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CToolbarButtonPress press;
        press.Press(start);
        for (std::size_t i = 0; i < c.steps.size(); ++i) {
            SCOPED_TRACE("step " + std::to_string(i));
            const Step& step = c.steps[i];
            switch (step.kind) {
            case Step::MoveHeld:
            case Step::MoveLetGo:
                EXPECT_EQ(int(press.MoveTo(step.at, step.kind == Step::MoveHeld, kDistance)), step.want);
                break;
            case Step::ReleaseAt:
                EXPECT_EQ(int(press.ReleaseAt(step.at, kDistance)), step.want);
                break;
            case Step::Escape:
                EXPECT_EQ(int(press.Escape()), step.want);
                break;
            case Step::StartDrag:
                EXPECT_EQ(int(press.TakeDrag()), step.want);
                break;
            }
        }
        EXPECT_FALSE(press.UnderWay());
    }
}

TEST(ToolbarButtonPress, WithoutAPressNothingIsTakenAndANewPressStartsAfresh)
{
    CToolbarButtonPress press;
    EXPECT_EQ(press.MoveTo({0, 90}, true, kDistance), Move::Ignored);
    EXPECT_EQ(press.ReleaseAt({0, 90}, kDistance), Release::Ignored);
    EXPECT_FALSE(press.Escape());
    EXPECT_FALSE(press.TakeDrag());

    // A cancelled press whose release went elsewhere: the next press is a press of its own.
    press.Press({0, 0});
    EXPECT_TRUE(press.Escape());
    press.Press({50, 0});
    EXPECT_FALSE(press.Cancelled());
    EXPECT_EQ(press.Start(), QPoint(50, 0));
    EXPECT_EQ(press.MoveTo({50, 40}, true, kDistance), Move::DragDue);
    EXPECT_TRUE(press.TakeDrag());
}

} // namespace
