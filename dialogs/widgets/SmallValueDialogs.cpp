/*
 * Implements a family of small modal dialogs on top of CSmallValueDialog, which builds the form
 * and the buttons and fixes the order of calls. A caller sets the public members and calls
 * DoModal; the first show runs OnInitDialog to fill the fields, and the OK button runs OnOK, which
 * checks them, writes the members and accepts. A refused field leaves OnOK early, so the dialog
 * stays open and the members keep their values. CRubberDlg differs: its counts live in the object
 * behind LastRubberStripeCounts() and are also stored in the global tool settings.
 */
#include "dialogs/widgets/SmallValueDialogs.h"

#include "common/StringTable.h"
#include "dialogs/SmallDialogStrings.h"
#include "platform/MessageBox.h"
#include "tools/ToolSettings.h"

#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

constexpr int kEditWidth = 96;
constexpr int kQuestionWidth = 360;

QString OkText() { return LoadResString(IDS_SMALL_OK, QStringLiteral("OK")); }
QString CancelText() { return LoadResString(IDS_SMALL_CANCEL, QStringLiteral("Cancel")); }

} // namespace

// ---------------------------------------------------------------------------------------------
// The family

CSmallValueDialog::CSmallValueDialog(QWidget* parent, const QString& caption) : QDialog(parent)
{
    setWindowTitle(caption);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    auto* layout = new QVBoxLayout(this);
    // The dialog always takes the size its layout asks for: the user cannot resize it, and it
    // adapts when OnInitDialog sets a longer text.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // Empty at this point; the derived constructors fill it through Form() or AddNumberRow. Adding
    // it to the outer layout hands over its ownership.
    m_form = new QGridLayout;
    m_form->setHorizontalSpacing(8);
    layout->addLayout(m_form);
    layout->addSpacing(6);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_ok = new QPushButton(OkText(), this);
    m_ok->setObjectName(QStringLiteral("IDOK"));
    m_ok->setDefault(true);
    m_cancel = new QPushButton(CancelText(), this);
    m_cancel->setObjectName(QStringLiteral("IDCANCEL"));
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    layout->addLayout(buttons);
    // OnOK is virtual, so the click reaches the derived dialog's checks. Cancel goes straight to
    // reject() and never writes a member.
    connect(m_ok, &QPushButton::clicked, this, [this] { OnOK(); });
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
}

int CSmallValueDialog::DoModal() { return exec() == QDialog::Accepted ? IDOK : IDCANCEL; }

// The field has no validator and takes any text; what was typed is judged only when OnOK runs.
QLineEdit* CSmallValueDialog::MakeNumberEdit(const QString& objectName)
{
    auto* edit = new QLineEdit(this);
    edit->setObjectName(objectName);
    edit->setMinimumWidth(kEditWidth);
    return edit;
}

QLineEdit* CSmallValueDialog::AddNumberRow(int row, const QString& label, const QString& objectName)
{
    QLineEdit* edit = MakeNumberEdit(objectName);
    auto* text = new QLabel(label, this);
    // The buddy link lets a mnemonic in the label's text move the focus to the field.
    text->setBuddy(edit);
    m_form->addWidget(text, row, 0);
    m_form->addWidget(edit, row, 1);
    return edit;
}

// The message comes first, and focus and selection follow once it returns, so the next keystroke
// replaces the refused text. Being void, it can be returned directly from OnOK, which then ends
// without accept().
void CSmallValueDialog::RefuseField(QLineEdit* edit, NumberRange range)
{
    HosMessageBox(RangeMessage(range), RangeMessageCaption(), MB_OK | MB_ICONEXCLAMATION);
    edit->setFocus(Qt::OtherFocusReason);
    edit->selectAll();
}

void CSmallValueDialog::showEvent(QShowEvent* event)
{
    // The fields cannot be filled in the constructor: the derived part does not exist yet and the
    // caller has not set the members. The flag limits this to the first show, so hiding and
    // showing the dialog again keeps what was typed.
    if (!m_initialised) {
        m_initialised = true;
        OnInitDialog();
    }
    QDialog::showEvent(event);
}

// ---------------------------------------------------------------------------------------------
// New pattern

CFileNew::CFileNew(QWidget* parent)
    : CSmallValueDialog(parent, LoadResString(IDS_FILE_NEW_CAPTION, QStringLiteral("New")))
{
    setObjectName(QStringLiteral("FileNew"));
    m_widthEdit = AddNumberRow(0, LoadResString(IDS_CANVAS_WIDTH, QStringLiteral("Width (needles):")), QStringLiteral("edit1779"));
    m_heightEdit = AddNumberRow(1, LoadResString(IDS_CANVAS_HEIGHT, QStringLiteral("Height (courses):")), QStringLiteral("edit1780"));
}

void CFileNew::OnInitDialog()
{
    m_widthEdit->setText(QString::number(m_nWidth));
    m_heightEdit->setText(QString::number(m_nHeight));
    m_widthEdit->setFocus();
    m_widthEdit->selectAll();
}

// Both fields are checked before either member is written: with a good width and a refused height,
// m_nWidth also keeps its old value. The width is checked first, so it is the one reported when
// both are wrong.
void CFileNew::OnOK()
{
    const std::optional<int> width = CheckedField(m_widthEdit->text(), kCanvasWidthRange);
    if (!width)
        return RefuseField(m_widthEdit, kCanvasWidthRange);
    const std::optional<int> height = CheckedField(m_heightEdit->text(), kCanvasHeightRange);
    if (!height)
        return RefuseField(m_heightEdit, kCanvasHeightRange);
    m_nWidth = static_cast<unsigned int>(*width);
    m_nHeight = static_cast<unsigned int>(*height);
    accept();
}

// ---------------------------------------------------------------------------------------------
// Canvas size

CResizeDlg::CResizeDlg(QWidget* parent)
    : CSmallValueDialog(parent, LoadResString(IDS_RESIZE_CAPTION, QStringLiteral("Canvas Size")))
{
    setObjectName(QStringLiteral("ResizeDlg"));
    m_widthEdit = AddNumberRow(0, LoadResString(IDS_CANVAS_WIDTH, QStringLiteral("Width (needles):")), QStringLiteral("edit1781"));
    m_heightEdit = AddNumberRow(1, LoadResString(IDS_CANVAS_HEIGHT, QStringLiteral("Height (courses):")), QStringLiteral("edit1782"));
    m_scaleCheck = new QCheckBox(LoadResString(IDS_RESIZE_SCALE, QStringLiteral("Scale the pattern")), this);
    m_scaleCheck->setObjectName(QStringLiteral("check1736"));
    // Spans the label and the edit column, below the two number rows.
    Form()->addWidget(m_scaleCheck, 2, 0, 1, 2);
}

void CResizeDlg::OnInitDialog()
{
    m_widthEdit->setText(QString::number(m_nWidth));
    m_heightEdit->setText(QString::number(m_nHeight));
    // Any nonzero BOOL counts as checked; OnOK writes back exactly TRUE or FALSE.
    m_scaleCheck->setChecked(m_bScale != FALSE);
    m_widthEdit->setFocus();
    m_widthEdit->selectAll();
}

void CResizeDlg::OnOK()
{
    const std::optional<int> width = CheckedField(m_widthEdit->text(), kCanvasWidthRange);
    if (!width)
        return RefuseField(m_widthEdit, kCanvasWidthRange);
    const std::optional<int> height = CheckedField(m_heightEdit->text(), kCanvasHeightRange);
    if (!height)
        return RefuseField(m_heightEdit, kCanvasHeightRange);
    // Reached only when both sizes have passed, so size and scale choice change together or not at
    // all.
    m_nWidth = *width;
    m_nHeight = *height;
    m_bScale = m_scaleCheck->isChecked() ? TRUE : FALSE;
    accept();
}

// ---------------------------------------------------------------------------------------------
// Total needle count change

CStichChangeDlg::CStichChangeDlg(QWidget* parent)
    : CSmallValueDialog(parent, LoadResString(IDS_PROMPT_CAPTION, QStringLiteral("Prompt")))
{
    setObjectName(QStringLiteral("StichChangeDlg"));
    m_question = new QLabel(this);
    m_question->setObjectName(QStringLiteral("static1742"));
    m_question->setWordWrap(true);
    // A word-wrapped label has no definite height until its width is known; the fixed width
    // settles it for the fixed-size dialog.
    m_question->setFixedWidth(kQuestionWidth);
    m_scaleCheck = new QCheckBox(LoadResString(IDS_NEEDLE_CHANGE_SCALE, QStringLiteral("Scale the pattern with it")), this);
    m_scaleCheck->setObjectName(QStringLiteral("check1736"));
    Form()->addWidget(m_question, 0, 0);
    // Row 1 holds no widget and only separates the question from the check box.
    Form()->setRowMinimumHeight(1, 6);
    Form()->addWidget(m_scaleCheck, 2, 0);
    OkButton()->setText(LoadResString(IDS_NEEDLE_CHANGE_CONTINUE, QStringLiteral("Continue")));
}

void CStichChangeDlg::OnInitDialog()
{
    m_question->setText(LoadResString(IDS_NEEDLE_COUNT_QUESTION,
                                      QStringLiteral("Changing the total needle count changes the command settings and "
                                                     "needle-selection data of the current chain.\n\nDo you want to "
                                                     "change the total needle count?")));
    m_scaleCheck->setChecked(m_bScale != FALSE);
    // With the focus here, Enter or Space continues at once, without a change to the check box.
    OkButton()->setFocus();
}

// There is no field to refuse, so OK always closes the dialog.
void CStichChangeDlg::OnOK()
{
    m_bScale = m_scaleCheck->isChecked() ? TRUE : FALSE;
    accept();
}

// ---------------------------------------------------------------------------------------------
// Rubber stripe counts

CRubberDlg::CRubberDlg(QWidget* parent)
    : CSmallValueDialog(parent, LoadResString(IDS_RUBBER_CAPTION, QStringLiteral("Pattern")))
{
    setObjectName(QStringLiteral("RubberDlg"));
    // Built without AddNumberRow because both label and field pairs share row 0, in columns 0 to
    // 3.
    m_onEdit = MakeNumberEdit(QStringLiteral("edit32739"));
    m_offEdit = MakeNumberEdit(QStringLiteral("edit32740"));
    auto* onLabel = new QLabel(LoadResString(IDS_RUBBER_ON, QStringLiteral("Stripe")), this);
    auto* offLabel = new QLabel(LoadResString(IDS_RUBBER_OFF, QStringLiteral("Gap")), this);
    onLabel->setBuddy(m_onEdit);
    offLabel->setBuddy(m_offEdit);
    Form()->addWidget(onLabel, 0, 0);
    Form()->addWidget(m_onEdit, 0, 1);
    Form()->addWidget(offLabel, 0, 2);
    Form()->addWidget(m_offEdit, 0, 3);
    for (QLineEdit* edit : {m_onEdit, m_offEdit})
        edit->installEventFilter(this);
}

void CRubberDlg::OnInitDialog()
{
    // Replaces the constructor's caption, since m_nMode is set by the caller only after
    // construction.
    setWindowTitle(RubberDialogCaption(m_nMode));
    const RubberStripeCounts& counts = LastRubberStripeCounts();
    m_onEdit->setText(QString::number(counts.on));
    m_offEdit->setText(QString::number(counts.off));
    m_onEdit->setFocus();
}

bool CRubberDlg::eventFilter(QObject* watched, QEvent* event)
{
    // A field that gets the focus, however it gets it, has its whole text selected; the
    // selection waits until the click that gave the focus has placed the cursor.
    if (event->type() == QEvent::FocusIn && (watched == m_onEdit || watched == m_offEdit)) {
        QLineEdit* edit = watched == m_onEdit ? m_onEdit : m_offEdit;
        // The edit is also the timer's context object: if it is destroyed before the timer fires,
        // the lambda is not called.
        QTimer::singleShot(0, edit, [edit] { edit->selectAll(); });
    }
    // The event is passed on, not consumed, so the field still does its own focus handling.
    return CSmallValueDialog::eventFilter(watched, event);
}

void CRubberDlg::OnOK()
{
    const std::optional<int> on = CheckedField(m_onEdit->text(), kRubberCountRange);
    if (!on)
        return RefuseField(m_onEdit, kRubberCountRange);
    const std::optional<int> off = CheckedField(m_offEdit->text(), kRubberCountRange);
    if (!off)
        return RefuseField(m_offEdit, kRubberCountRange);
    // A reference, so the assignments change the remembered counts themselves, and the next
    // opening shows them. It is taken only after both fields passed, so a refusal never leaves one
    // new and one old count.
    RubberStripeCounts& counts = LastRubberStripeCounts();
    counts.on = *on;
    counts.off = *off;
    // g_pToolSettings is dereferenced without a check and must be set before OK can be pressed.
    StoreRubberStripeCounts(*g_pToolSettings, counts);
    accept();
}

// ---------------------------------------------------------------------------------------------
// Temporary-copy settings

// The caption names the command that opens the dialog.
CTmpCfgDlg::CTmpCfgDlg(QWidget* parent)
    : CSmallValueDialog(parent, LoadResString(IDS_TMP_CAPTION, QStringLiteral("Backup Settings")))
{
    setObjectName(QStringLiteral("TmpCfgDlg"));
    m_enableCheck = new QCheckBox(LoadResString(IDS_TMP_ENABLE, QStringLiteral("enable")), this);
    m_enableCheck->setObjectName(QStringLiteral("check2071"));
    m_minutesEdit = MakeNumberEdit(QStringLiteral("edit2072"));
    auto* gap = new QLabel(LoadResString(IDS_TMP_GAP, QStringLiteral("time gap")), this);
    gap->setBuddy(m_minutesEdit);
    auto* minutes = new QLabel(LoadResString(IDS_TMP_MINUTES, QStringLiteral("min.")), this);
    Form()->addWidget(m_enableCheck, 0, 0, 1, 3);
    Form()->addWidget(gap, 1, 0);
    Form()->addWidget(m_minutesEdit, 1, 1);
    Form()->addWidget(minutes, 1, 2);
    // Keeps the minutes field usable only while the box is checked.
    connect(m_enableCheck, &QCheckBox::toggled, m_minutesEdit, &QWidget::setEnabled);
}

void CTmpCfgDlg::OnInitDialog()
{
    m_enableCheck->setChecked(m_nInterval != 0);
    m_minutesEdit->setText(TempCopyMinutesText(m_nInterval));
    // Not covered by the toggled connection: with interval 0 the box is already unchecked,
    // setChecked sends no signal, and the field would stay enabled.
    m_minutesEdit->setEnabled(m_nInterval != 0);
    m_enableCheck->setFocus();
}

void CTmpCfgDlg::OnOK()
{
    // The box and the text are judged together. No value means the minutes were refused; otherwise
    // the interval is stored as returned.
    const std::optional<int> interval = TempCopyIntervalFromDialog(m_enableCheck->isChecked(), m_minutesEdit->text());
    if (!interval)
        return RefuseField(m_minutesEdit, kTempCopyMinutesRange);
    m_nInterval = *interval;
    accept();
}

// The interval serves as input and output: it fills the dialog first and is overwritten only after
// OK, so Cancel leaves the caller's value alone.
bool RunTempCopySettings(QWidget* parent, int& interval)
{
    CTmpCfgDlg dlg(parent);
    dlg.m_nInterval = interval;
    if (dlg.DoModal() != IDOK)
        return false;
    interval = dlg.m_nInterval;
    return true;
}
