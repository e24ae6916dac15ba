/*
 * Tracks one press as a small state machine. Press records the start, MoveTo turns a far enough
 * move into a due drag, and TakeDrag claims it once. A release or Escape in between changes the
 * state, so TakeDrag then returns false.
 */
#include "common/ToolbarButtonPress.h"

void CToolbarButtonPress::Press(QPoint at)
{
    m_state = State::Pressed;
    m_start = at;
}

CToolbarButtonPress::Move CToolbarButtonPress::MoveTo(QPoint at, bool held, int dragDistance)
{
    if (m_state == State::Idle)
        return Move::Ignored;
    if (!held) {
        m_state = State::Idle;
        return Move::Lost;
    }
    // Only the first far move reports DragDue; later ones, and moves of a cancelled press, give
    // Taken.
    if (m_state == State::Pressed && (at - m_start).manhattanLength() >= dragDistance) {
        m_state = State::DragDue;
        return Move::DragDue;
    }
    return Move::Taken;
}

CToolbarButtonPress::Release CToolbarButtonPress::ReleaseAt(QPoint at, int dragDistance)
{
    const State state = m_state;
    m_state = State::Idle;
    switch (state) {
    case State::Idle:
        return Release::Ignored;
    case State::Cancelled:
        return Release::Taken;
    case State::DragDue:
        return Release::Drop;
    case State::Pressed:
        break;
    }
    // Distance is measured again because no far move may have been seen.
    return (at - m_start).manhattanLength() >= dragDistance ? Release::Drop : Release::Click;
}

bool CToolbarButtonPress::Escape()
{
    if (m_state == State::Idle)
        return false;
    m_state = State::Cancelled;
    return true;
}

bool CToolbarButtonPress::TakeDrag()
{
    if (m_state != State::DragDue)
        return false;
    m_state = State::Idle;
    return true;
}
