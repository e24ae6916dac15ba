#include "common/widgets/DialogEx.h"

#include <QChildEvent>
#include <QKeyEvent>
#include <QPushButton>
#include <QShortcut>

CDialogEx::CDialogEx(QWidget* parent) : QDialog(parent) {}

CDialogEx::~CDialogEx() = default;

bool CDialogEx::OnInitDialog()
{
    CreateAccelerators();
    return true;
}

void CDialogEx::CreateAccelerators()
{
    qDeleteAll(m_hAccel);
    m_hAccel.clear();
}

QShortcut* CDialogEx::AddAccelerator(const QKeySequence& keys, const std::function<void()>& handler)
{
    auto* shortcut = new QShortcut(keys, this);
    shortcut->setContext(Qt::WindowShortcut);
    connect(shortcut, &QShortcut::activated, this, [handler] {
        if (handler) handler();
    });
    m_hAccel.append(shortcut);
    return shortcut;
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
