// The wait cursor over the whole program while a long command runs: a guard that shows it for its
// lifetime (nested guards share one), and a pause that gives a message box or dialog shown in the
// middle of such a command the ordinary arrow again until it is answered.
#pragma once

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
};

// The arrow instead of the wait cursor while a box waits for the designer; nothing when no wait
// cursor is shown.
class CWaitCursorPause
{
public:
    CWaitCursorPause();
    ~CWaitCursorPause();
    CWaitCursorPause(const CWaitCursorPause&) = delete;
    CWaitCursorPause& operator=(const CWaitCursorPause&) = delete;

private:
    bool m_paused = false;
};
