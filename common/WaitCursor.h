// The wait cursor over the whole program while a long command runs: a guard that shows it for its
// lifetime (nested guards share one), and a pause that gives a message box or dialog shown in the
// middle of such a command the ordinary arrow again until it is answered. A window shown modally
// while a guard lives pauses the wait cursor by itself for as long as it is shown.
//
// The program's cursor is one entry of its own on the toolkit's override-cursor stack, whose shape
// follows from the guards and pauses alive, whatever the order they go in (a guard held until the
// queued work is done may go inside a box's event loop): the arrow while the newest of them is a
// pause, the wait cursor while it is a guard, no entry when no guard lives.
#pragma once

#include <cstdint>

// Shows the wait cursor until the guard goes, whatever the way out of the command (returns,
// message boxes, exceptions). Without a GUI application it only counts.
class CWaitCursor
{
public:
    CWaitCursor();
    ~CWaitCursor();
    CWaitCursor(const CWaitCursor&) = delete;
    CWaitCursor& operator=(const CWaitCursor&) = delete;

    // A wait cursor guard is alive and not paused: the program shows the wait cursor.
    static bool IsShown();
    // How often the wait cursor went up in this run (nested guards count once).
    static int TimesShown();
    // Keeps the wait cursor up after the command has returned, until the event loop has handled
    // what is queued by then (the layout and first paint of a window the command showed).
    static void HoldUntilQueuedWorkIsDone();

private:
    std::uint64_t m_serial;
};

// The arrow instead of the wait cursor while a box waits for the designer; nothing when no wait
// cursor is shown. A guard made while the pause lives (work the box starts) shows the wait cursor
// again until it goes.
class CWaitCursorPause
{
public:
    CWaitCursorPause();
    ~CWaitCursorPause();
    CWaitCursorPause(const CWaitCursorPause&) = delete;
    CWaitCursorPause& operator=(const CWaitCursorPause&) = delete;

private:
    std::uint64_t m_serial;
};
