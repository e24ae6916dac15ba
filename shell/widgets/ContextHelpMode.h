// The context help of the main window: after the context-help command the cursor shows a
// question mark, and the next click on a command (a menu item, a toolbar button), a pane or a
// control of the window shows that item's prompt text instead of running it. Escape leaves the
// mode without a click; clicks on the menu bar still open its menus.
#pragma once

#include "platform/WinTypes.h"

#include <QObject>
#include <QPointer>
#include <QString>

class QAction;
class QWidget;

class CContextHelpMode : public QObject
{
    Q_OBJECT
public:
    // Works on the clicks into window and the menus that open from it.
    explicit CContextHelpMode(QWidget* window);
    ~CContextHelpMode() override;

    void Enter();
    void Leave();
    bool IsActive() const { return m_bActive; }
    // The text the last click showed.
    QString LastText() const { return m_strLastText; }

    // The prompt text of what widget shows at local (a toolbar button's command, a menu item's
    // command, the control's own prompt, the pane it lies in); empty when nothing there has one.
    static QString HelpTextAt(QWidget* widget, const QPoint& local);
    // The prompt text of an action's command.
    static QString HelpTextOf(const QAction* action);

signals:
    // A click showed text (the mode has ended).
    void textShown(const QString& text);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool IsOurs(const QWidget* widget) const;
    void Show(const QString& text, const QPoint& global);

    QPointer<QWidget> m_window;
    bool m_bActive = false;
    bool m_bEatRelease = false;
    QString m_strLastText;
};
