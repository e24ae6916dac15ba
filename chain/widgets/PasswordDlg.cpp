/*
 * Takes an access code in a small dialog and leaves the verdict in m_check, where IsGranted reads
 * it. The constructor builds the controls and wires OK to OnOK, the exit button straight to reject
 * and the check box to OnShowCode. OnOK moves the typed text out of the edit and hands it to
 * m_check: a match closes the dialog as accepted, a mismatch keeps it open with an empty, focused
 * edit.
 */
#include "chain/widgets/PasswordDlg.h"

#include "common/StringTable.h"
#include "platform/MessageBox.h"

#include <QApplication>
#include <QCheckBox>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>

namespace {
constexpr UINT IDS_WRONG_CODE = 635;
constexpr UINT IDS_ENTER_CODE = 636;
constexpr UINT IDS_CODE_LABEL = 46311;
constexpr UINT IDS_SHOW_CODE = 46312;
constexpr UINT IDS_EXIT = 46313;
constexpr UINT IDS_OK = 46320;

// Beside its caption a title bar holds the window's icon and its buttons.
constexpr int kTitleBarChrome = 120;
} // namespace

// Adds a fixed allowance to the text width in the bold application font: a caption measured at 300
// pixels needs 300 + 120 = 420. The constructor uses the result as a lower bound for the dialog's
// width.
int CPasswordDlg::CaptionWidth(const QString& caption)
{
    // Window managers draw captions in a bold face of the desktop's font.
    QFont font = QApplication::font();
    font.setBold(true);
    return QFontMetrics(font).horizontalAdvance(caption) + kTitleBarChrome;
}

CPasswordDlg::CPasswordDlg(CAccessCodeCheck::Check check, QWidget* parent)
    : QDialog(parent), m_check(std::move(check)), m_edit(new QLineEdit(this)), m_show(new QCheckBox(this))
{
    setObjectName(QStringLiteral("CPasswordDlg"));
    setWindowTitle(LoadResString(IDS_ENTER_CODE, QStringLiteral("Please enter the access password...")));
    m_edit->setObjectName(QStringLiteral("edit32728"));
    m_edit->setEchoMode(QLineEdit::Password);
    m_edit->setMinimumWidth(200);
    m_show->setObjectName(QStringLiteral("check32777"));
    m_show->setText(LoadResString(IDS_SHOW_CODE, QStringLiteral("Show password")));
    auto* ok = new QPushButton(LoadResString(IDS_OK, QStringLiteral("OK")), this);
    ok->setObjectName(QStringLiteral("button1"));
    ok->setDefault(true);
    auto* exit = new QPushButton(LoadResString(IDS_EXIT, QStringLiteral("Exit")), this);
    exit->setObjectName(QStringLiteral("button2"));

    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(LoadResString(IDS_CODE_LABEL, QStringLiteral("Password:")), this), 0, 0);
    grid->addWidget(m_edit, 0, 1);
    grid->addWidget(m_show, 1, 1, Qt::AlignLeft);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(exit);
    grid->addLayout(buttons, 2, 0, 1, 2);

    connect(ok, &QPushButton::clicked, this, &CPasswordDlg::OnOK);
    connect(exit, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_show, &QCheckBox::toggled, this, &CPasswordDlg::OnShowCode);
    m_edit->setFocus();
    // The caption is longer than the controls below it in some languages: it is read whole.
    setMinimumWidth(std::max(minimumSizeHint().width(), CaptionWidth(windowTitle())));
}

void CPasswordDlg::OnOK()
{
    // The text is taken out first because the edit is emptied before the check runs, so it is
    // blank after a right and a wrong code alike.
    QString typed = m_edit->text();
    // Setting the text (not clearing it) also drops the edit's undo history of the code.
    m_edit->setText(QString());
    if (m_check.Try(typed)) {
        accept();
        return;
    }
    HosMessageBox(LoadResString(IDS_WRONG_CODE, QStringLiteral("Wrong password!")), windowTitle(), MB_OK | MB_ICONERROR);
    m_edit->setFocus();
}

void CPasswordDlg::OnShowCode(bool show)
{
    // Selection and cursor are noted before the echo mode changes and put back afterwards, so that
    // typing goes on at the same place.
    const int start = m_edit->selectionStart();
    const int length = m_edit->selectionLength();
    const int cursor = m_edit->cursorPosition();
    m_edit->setEchoMode(show ? QLineEdit::Normal : QLineEdit::Password);
    // selectionStart gives -1 when nothing is selected, and then the cursor alone is restored.
    // With start 2 and length 3 the selection covers positions 2 to 4 and the cursor ends at 5.
    if (start >= 0)
        m_edit->setSelection(start, length);
    else
        m_edit->setCursorPosition(cursor);
    m_edit->setFocus();
}
