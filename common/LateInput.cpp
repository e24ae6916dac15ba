#include "common/LateInput.h"

#include <QGuiApplication>
#include <QWindow>

QWindow* LateKeysTarget(const QWindow* closed, QWindow* returnTo)
{
    // A window that is being hidden may still stand in the list of modal windows.
    QWindow* modal = QGuiApplication::modalWindow();
    if (modal && modal != closed && modal->isVisible())
        return modal;
    for (QWindow* window = returnTo; window; window = window->transientParent())
        if (window != closed && window->isVisible())
            return window;
    return nullptr;
}

QWindow* LateClickTarget(const QWindow* closed, const QPointF& global)
{
    QWindow* window = QGuiApplication::topLevelAt(global.toPoint());
    return window && window != closed && window->isVisible() ? window : nullptr;
}
