// Where the keys and clicks go that come for a window that has just closed. The window system
// addressed them to it while it still had the keyboard or the pointer (a busy program reads them
// only after the click or key that closed it); they go where they would have gone had they come
// one by one, after the window had closed.
#pragma once

class QPointF;
class QWindow;

// The window the keys go to: the modal window the program still shows, else the first shown
// window of returnTo and the windows it stands over (its transient parents): the window the
// designer is returned to. None when nothing of the program is shown there.
QWindow* LateKeysTarget(const QWindow* closed, QWindow* returnTo);

// The window a click at global (on the screen) goes to: the shown window of the program under
// the pointer, none when there is none but the closed one.
QWindow* LateClickTarget(const QWindow* closed, const QPointF& global);
