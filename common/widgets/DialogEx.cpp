#include "common/widgets/DialogEx.h"

#include <QApplication>
#include <QChildEvent>
#include <QKeyEvent>
#include <QPushButton>
#include <QShortcut>

CDialogEx::CDialogEx(QWidget* parent) : QDialog(parent) {}

CDialogEx::~CDialogEx()
{
    if (qApp) qApp->removeEventFilter(this);
}

bool CDialogEx::OnInitDialog()
{
    CreateAccelerators();
    return true;
}

void CDialogEx::CreateAccelerators()
{
    qDeleteAll(m_hAccel);
    m_hAccel.clear();
    if (qApp) qApp->removeEventFilter(this);
}

QShortcut* CDialogEx::AddAccelerator(const QKeySequence& keys, const std::function<void()>& handler)
{
    auto* shortcut = new QShortcut(keys, this);
    shortcut->setContext(Qt::WindowShortcut);
    connect(shortcut, &QShortcut::activated, this, [handler] {
        if (handler) handler();
    });
    // The dialog watches the keys of its controls while it has accelerators.
    if (m_hAccel.isEmpty() && qApp) qApp->installEventFilter(this);
    m_hAccel.append(shortcut);
    return shortcut;
}

bool CDialogEx::IsAcceleratorKey(const QKeyEvent& key) const
{
    // A key of the number pad also matches the accelerator of the plain key.
    const QKeySequence pressed(key.keyCombination());
    const QKeySequence plain(QKeyCombination(key.modifiers() & ~Qt::KeypadModifier, key.keyCombination().key()));
    for (const QShortcut* shortcut : m_hAccel) {
        if (!shortcut->isEnabled()) continue;
        const QKeySequence wanted = shortcut->key();
        if (wanted.matches(pressed) == QKeySequence::ExactMatch || wanted.matches(plain) == QKeySequence::ExactMatch)
            return true;
    }
    return false;
}

bool CDialogEx::eventFilter(QObject* watched, QEvent* event)
{
    // Before a key press, the focused control is asked whether it wants the key for itself; a
    // text field claims keys such as Ctrl+A or Home, and the accelerator would never run. The
    // question is kept from the controls of this dialog for the keys of its accelerators.
    if (event->type() == QEvent::ShortcutOverride && watched != this && watched->isWidgetType()) {
        const auto* widget = static_cast<QWidget*>(watched);
        if (widget->window() == this && IsAcceleratorKey(*static_cast<QKeyEvent*>(event))) {
            event->ignore();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void CDialogEx::ClearDefaultButtons()
{
    // A push button of a Qt dialog presses itself on Enter while it has the focus or is the
    // default one; here no button answers Enter.
    const QList<QPushButton*> buttons = findChildren<QPushButton*>();
    for (QPushButton* button : buttons) {
        button->setAutoDefault(false);
        button->setDefault(false);
    }
}

void CDialogEx::showEvent(QShowEvent* event)
{
    if (!m_initialised) {
        m_initialised = true;
        OnInitDialog();
    }
    ClearDefaultButtons();
    QDialog::showEvent(event);
}

void CDialogEx::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        // The focused control has had the key; the dialog does not act on it.
        event->accept();
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}

bool CDialogEx::event(QEvent* event)
{
    // Buttons added while the dialog is open lose the default role too.
    if (event->type() == QEvent::ChildPolished && isVisible()) {
        if (auto* button = qobject_cast<QPushButton*>(static_cast<QChildEvent*>(event)->child())) {
            button->setAutoDefault(false);
            button->setDefault(false);
        }
    }
    return QDialog::event(event);
}
