#include "common/WaitCursor.h"

#include <QCursor>
#include <QGuiApplication>

namespace {

int g_waits = 0;  // wait cursor guards alive
int g_pauses = 0; // pauses alive that cover them
int g_shown = 0;  // times the first guard went up

bool HasGui() { return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr; }

} // namespace

CWaitCursor::CWaitCursor()
{
    if (g_waits++ != 0) return;
    ++g_shown;
    // The platform sends the cursor to the window system at once, before the command blocks
    // the event loop.
    if (HasGui()) QGuiApplication::setOverrideCursor(Qt::WaitCursor);
}

CWaitCursor::~CWaitCursor()
{
    if (--g_waits == 0 && HasGui()) QGuiApplication::restoreOverrideCursor();
}

bool CWaitCursor::IsShown() { return g_waits > 0 && g_pauses == 0; }

int CWaitCursor::TimesShown() { return g_shown; }

CWaitCursorPause::CWaitCursorPause()
{
    if (g_waits == 0) return;
    m_paused = true;
    if (g_pauses++ == 0 && HasGui()) QGuiApplication::setOverrideCursor(Qt::ArrowCursor);
}

CWaitCursorPause::~CWaitCursorPause()
{
    if (!m_paused) return;
    if (--g_pauses == 0 && HasGui()) QGuiApplication::restoreOverrideCursor();
}
