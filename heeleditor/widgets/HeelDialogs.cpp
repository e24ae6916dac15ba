/*
 * Builds the two number dialogs and checks their input when OK is pressed. Each dialog holds its
 * values twice, as members and as text in the edits: the setters write both, typing changes the
 * text alone, and accept() copies text into the members only after every field has passed. A
 * Cancel or a refused OK therefore leaves the getters at their former values.
 */
#include "heeleditor/widgets/HeelDialogs.h"

#include "common/StringTable.h"
#include "heeleditor/KelvaryStrings.h"
#include "platform/MessageBox.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kelvary {

namespace {

QDialogButtonBox* OkCancel(QDialog* dialog)
{
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    buttons->button(QDialogButtonBox::Ok)->setText(LoadResString(IDS_OK, QStringLiteral("OK")));
    buttons->button(QDialogButtonBox::Cancel)->setText(LoadResString(IDS_CANCEL, QStringLiteral("Cancel")));
    // accept is virtual, so this connection through QDialog's member pointer still lands in the
    // override of the dialog passed in, where the fields are checked.
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return buttons;
}

QLineEdit* NumberEdit(QWidget* parent, int id)
{
    auto* edit = new QLineEdit(parent);
    // The id becomes part of the object name, so the height edit, for example, is found as
    // IDC_1055.
    edit->setObjectName(QStringLiteral("IDC_%1").arg(id));
    edit->setMinimumWidth(edit->fontMetrics().horizontalAdvance(QStringLiteral("000000000")));
    return edit;
}

// Reads an edit; on a value out of range shows the range message, selects the text and returns
// nullopt.
std::optional<int> ReadChecked(QDialog* dialog, QLineEdit* edit, const IntRange& range)
{
    if (const auto v = ParseDialogValue(edit->text(), range)) return v;
    HosMessageBox(RangeMessage(range), dialog->windowTitle(), MB_OK | MB_ICONEXCLAMATION);
    // Puts the user back on the refused field, which matters where a dialog has two; with all its
    // text selected, typing replaces the bad value.
    edit->setFocus();
    edit->selectAll();
    return std::nullopt;
}

} // namespace

CDlgHeight::CDlgHeight(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(LoadResString(IDS_HEIGHT_TITLE, QStringLiteral("Set Height")));
    auto* top = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    m_pEdit = NumberEdit(this, IDC_HEIGHT);
    auto* label = new QLabel(LoadResString(IDS_HEIGHT_LABEL, QStringLiteral("Height:")), this);
    label->setBuddy(m_pEdit);
    row->addWidget(label);
    row->addWidget(m_pEdit, 1);
    top->addLayout(row);
    top->addWidget(OkCancel(this));
    // Has to follow the creation of m_pEdit, because SetHeight writes into the edit at once.
    SetHeight(m_nHeight);
}

// The range is not checked here: a height outside it is shown as given and refused only at OK.
void CDlgHeight::SetHeight(int height)
{
    m_nHeight = height;
    m_pEdit->setText(QString::number(height));
}

void CDlgHeight::accept()
{
    const auto v = ReadChecked(this, m_pEdit, kCanvasHeightRange);
    if (!v) return;
    m_nHeight = *v;
    QDialog::accept();
}

CLineMode::CLineMode(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(LoadResString(IDS_LINE_MODE_TITLE, QStringLiteral("Line Style")));
    auto* top = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    m_pType = NumberEdit(this, IDC_LINE_TYPE);
    m_pGap = NumberEdit(this, IDC_LINE_GAP);
    auto* typeLabel = new QLabel(LoadResString(IDS_LINE_TYPE_LABEL, QStringLiteral("Line type:")), this);
    auto* gapLabel = new QLabel(LoadResString(IDS_LINE_GAP_LABEL, QStringLiteral("Gap")), this);
    typeLabel->setBuddy(m_pType);
    gapLabel->setBuddy(m_pGap);
    grid->addWidget(typeLabel, 0, 0);
    grid->addWidget(m_pType, 0, 1);
    grid->addWidget(gapLabel, 0, 2);
    grid->addWidget(m_pGap, 0, 3);
    top->addLayout(grid);
    top->addWidget(OkCancel(this));
    SetValues(0, 0);
}

void CLineMode::SetValues(int lineType, int lineGap)
{
    m_nLineType = lineType;
    m_nLineGap = lineGap;
    m_pType->setText(QString::number(lineType));
    m_pGap->setText(QString::number(lineGap));
}

void CLineMode::accept()
{
    const auto type = ReadChecked(this, m_pType, kLineModeRange);
    if (!type) return;
    // The members wait until both fields have passed. With type 3 and gap 11 the gap is refused,
    // and the 3 is not stored either.
    const auto gap = ReadChecked(this, m_pGap, kLineModeRange);
    if (!gap) return;
    m_nLineType = *type;
    m_nLineGap = *gap;
    QDialog::accept();
}

} // namespace kelvary
