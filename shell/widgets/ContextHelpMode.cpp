#include "shell/widgets/ContextHelpMode.h"

#include "shell/HelpCommands.h"

#include <QAction>
#include <QApplication>
#include <QDockWidget>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QStatusTipEvent>
#include <QToolButton>
#include <QWhatsThis>

namespace {

// The pane id a docking pane carries in its object name ("Pane<id>"); 0 for none.
UINT PaneId(const QWidget* widget)
{
    const QString name = widget->objectName();
    if (!name.startsWith(QLatin1String("Pane")))
        return 0;
    bool ok = false;
    const UINT id = name.mid(4).toUInt(&ok);
    return ok ? id : 0;
}

} // namespace

CContextHelpMode::CContextHelpMode(QWidget* window) : QObject(window), m_window(window) {}

CContextHelpMode::~CContextHelpMode()
{
    if (m_bActive)
        QApplication::restoreOverrideCursor();
}

void CContextHelpMode::Enter()
{
    if (m_bActive)
        return;
    m_bActive = true;
    m_bEatRelease = false;
    QApplication::setOverrideCursor(Qt::WhatsThisCursor);
    qApp->installEventFilter(this);
}

void CContextHelpMode::Leave()
{
    if (!m_bActive)
        return;
    m_bActive = false;
    qApp->removeEventFilter(this);
    QApplication::restoreOverrideCursor();
}

QString CContextHelpMode::HelpTextOf(const QAction* action)
{
    if (!action)
        return {};
    bool ok = false;
    const UINT id = action->data().toUInt(&ok);
    QString text = ok && id != 0 ? ContextHelpText(id) : QString();
    if (text.isEmpty())
        text = action->statusTip();
    return text;
}

QString CContextHelpMode::HelpTextAt(QWidget* widget, const QPoint& local)
{
    if (auto* menu = qobject_cast<QMenu*>(widget))
        return HelpTextOf(menu->actionAt(local));
    if (auto* button = qobject_cast<QToolButton*>(widget))
        if (const QString text = HelpTextOf(button->defaultAction()); !text.isEmpty())
            return text;
    // The control's own prompt, else that of the pane it lies in.
    for (QWidget* w = widget; w; w = w->parentWidget()) {
        if (!w->statusTip().isEmpty())
            return w->statusTip();
        if (qobject_cast<QDockWidget*>(w)) {
            // A pane without a prompt of its own is named by its caption.
            const QString text = ContextHelpText(PaneId(w));
            return text.isEmpty() ? w->windowTitle() : text;
        }
        if (w->isWindow())
            break;
    }
    return {};
}

bool CContextHelpMode::IsOurs(const QWidget* widget) const
{
    if (!widget || !m_window)
        return false;
    const QWidget* top = widget->window();
    // The menus that open from the window are windows of their own.
    if (qobject_cast<const QMenu*>(top))
        return true;
    return top == m_window || top->parentWidget() == m_window;
}

void CContextHelpMode::Show(const QString& text, const QPoint& global)
{
    m_strLastText = text;
    if (text.isEmpty())
        return;
    // Shown beside the click and in the status bar's prompt pane.
    QStatusTipEvent tip(text);
    QCoreApplication::sendEvent(m_window, &tip);
    QWhatsThis::showText(global, text, m_window);
    emit textShown(text);
}

bool CContextHelpMode::eventFilter(QObject* watched, QEvent* event)
{
    // After the click that showed a text, its release goes nowhere (the mode has ended then).
    if (!m_bActive) {
        if (m_bEatRelease && event->type() == QEvent::MouseButtonRelease) {
            m_bEatRelease = false;
            qApp->removeEventFilter(this);
            return true;
        }
        return false;
    }
    switch (event->type()) {
    case QEvent::KeyPress:
        if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
            if (qobject_cast<QMenu*>(QApplication::activePopupWidget()))
                return false; // Escape closes the open menu first
            Leave();
            return true;
        }
        return false;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseButtonRelease: {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (!widget || !IsOurs(widget))
            return false;
        auto* mouse = static_cast<QMouseEvent*>(event);
        const QPoint local = mouse->position().toPoint();
        const QPoint global = mouse->globalPosition().toPoint();
        // The menu bar opens its menus as ever.
        if (qobject_cast<QMenuBar*>(widget))
            return false;
        if (auto* menu = qobject_cast<QMenu*>(widget)) {
            QAction* action = menu->actionAt(local);
            // A submenu opens, a separator or the space beside the items does nothing.
            if (!action || action->menu() || action->isSeparator())
                return false;
            // The item runs on the release: the release shows its text instead.
            if (event->type() != QEvent::MouseButtonRelease)
                return true;
            const QString text = HelpTextOf(action);
            // Every open menu closes: the command is not run.
            while (QWidget* popup = QApplication::activePopupWidget())
                popup->close();
            Leave();
            Show(text, global);
            return true;
        }
        if (event->type() == QEvent::MouseButtonRelease)
            return false;
        // The press shows the text and ends the mode; its release is eaten too, so that nothing
        // runs.
        const QString text = HelpTextAt(widget, local);
        Leave();
        m_bEatRelease = true;
        qApp->installEventFilter(this);
        Show(text, global);
        return true;
    }
    default:
        return false;
    }
}
