// Starting another program and waiting until it ends, standing in for CreateProcess followed by
// an unbounded wait. While it waits the caller's event loop keeps running for everything but user
// input: windows repaint and timers fire, but every click, key, wheel turn, drop and close request
// made meanwhile is dropped (never delivered later, when the wait is over), and no message box is
// shown (see CMessageBoxHold): one could not be answered.
#pragma once

#include <QString>
#include <QStringList>

struct ProcessRunResult
{
    bool started = false;  // the program could be started
    bool crashed = false;  // it ended through a signal
    int exitCode = -1;     // its exit code when it ended normally
    QString error;         // why it could not be started
    bool EndedNormally() const { return started && !crashed; }
};

// Starts program with arguments (no shell: the arguments go to the program as they are), the
// caller's environment and current folder, and waits without a time limit until it ends.
ProcessRunResult RunProcessAndWait(const QString& program, const QStringList& arguments = {});

// Whether a process of this id runs (one of another user counts as running); false for ids
// below 1.
bool IsProcessRunning(qint64 pid);
// Whether a wait of RunProcessAndWait is dropping the user's input now.
bool IsDroppingInput();
