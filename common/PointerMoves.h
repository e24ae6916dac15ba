// The pointer's moves as the designer made them: a stroke drawn while the program is busy reaches
// the tools move by move when the program takes its input again, not as one jump between the
// places the pointer was at then and now.
#pragma once

// Called at start-up, once the application object is made: the window system's queued pointer
// moves are delivered one by one instead of being merged into the last of them.
void DeliverEveryPointerMove();
