// The course of one press on a toolbar button that the customisation takes for moving, as the
// input reports it: the button is dragged once the pointer has gone far enough with the mouse
// button still held; a release before the drag has started ends the press where it comes (a click
// where the button was pressed, a drop where the pointer has gone); an Escape before the drag has
// started cancels it, and the rest of the press (its moves and its release) does nothing.
//
// Input that was queued while the program was busy comes in one go: the platform may drop the
// moves between the press and the release and make one up just before the release, with the
// button still held. A drag is therefore only due at a move; it starts once the input queued with
// that move has been read, and only if no release or Escape has come meanwhile.
#pragma once

#include <QPoint>

class CToolbarButtonPress
{
public:
    enum class Move
    {
        Ignored,  // no press is under way: the move is not the customisation's
        Taken,    // part of the press; the move goes no further
        DragDue,  // the pointer has gone far enough: start the drag once the queued input is read
        Lost,     // the button is no longer held (its release went elsewhere): the press has ended
    };
    enum class Release
    {
        Ignored, // no press is under way
        Click,   // released where it was pressed: nothing moves
        Drop,    // released where the pointer has gone: the button is dropped there
        Taken,   // the end of a cancelled press
    };

    // A press that takes a button, at a point of the screen. A press under way before is given up.
    void Press(QPoint at);
    Move MoveTo(QPoint at, bool held, int dragDistance);
    Release ReleaseAt(QPoint at, int dragDistance);
    // An Escape: true when it belongs to the press (it cancels it, or comes while a cancelled
    // press is still held) and goes no further.
    bool Escape();
    // The due drag starts now: true once for a drag that is still due; the press is then over
    // (the drag follows the rest of it).
    bool TakeDrag();
    // The press has ended unseen: another press came before its release.
    void Reset() { m_state = State::Idle; }

    bool UnderWay() const { return m_state != State::Idle; }
    bool Cancelled() const { return m_state == State::Cancelled; }
    QPoint Start() const { return m_start; }

private:
    enum class State
    {
        Idle,
        Pressed,
        DragDue,
        Cancelled,
    };
    State m_state = State::Idle;
    QPoint m_start;
};
