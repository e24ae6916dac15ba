/*
 * Runs two modal colour dialogs whose public members carry both the input and the answer.
 * CColorChange reads its mode at the first show, fills two colour combos, and writes the chosen
 * pair back only once it is valid. CChongSeDlg turns its colour set into numbered rows with one
 * check box per layer column, then replaces the set with the result built from the ticks. Its
 * rows, ticks and grid share one row order, and layer columns start at grid column 2. DoModal maps
 * the Qt result to IDOK or IDCANCEL in both.
 */
#include "dialogs/widgets/ColourDialogs.h"

#include "common/StringTable.h"
#include "common/widgets/ColourPickerCB.h"
#include "dialogs/ColourDialogs.h"
#include "dialogs/SmallDialogStrings.h"
#include "platform/MessageBox.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

QString OkText() { return LoadResString(IDS_SMALL_OK, QStringLiteral("OK")); }
QString CancelText() { return LoadResString(IDS_SMALL_CANCEL, QStringLiteral("Cancel")); }

// A swatch of the colour for a grid cell.
QIcon Swatch(COLORREF colour)
{
    QPixmap pixmap(28, 14);
    pixmap.fill(QColor::fromRgb(ColorRefToRgb(colour)));
    QPainter painter(&pixmap);
    painter.setPen(Qt::black);
    // A one-pixel pen draws a rectangle one pixel wider and higher than its size, so 27 by 13
    // keeps the right and bottom edges inside the 28 by 14 pixmap.
    painter.drawRect(0, 0, pixmap.width() - 1, pixmap.height() - 1);
    return QIcon(pixmap);
}

// The first legend entry of the colour gives the name; without a match the name is empty and the
// cell shows the swatch alone.
QString LegendName(const QList<tagCOLOROBJ>& legend, std::int32_t colour)
{
    for (const tagCOLOROBJ& entry : legend)
        if (entry.m_crColor == colour)
            return entry.m_strName;
    return {};
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Colour replace

CColorChange::CColorChange(QWidget* parent) : QDialog(parent)
{
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    auto* layout = new QVBoxLayout(this);
    // The dialog keeps to the layout's size hint and can't be resized by the user.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    auto* form = new QGridLayout;
    form->setHorizontalSpacing(10);
    m_cbSource = new CColourPickerCB(this);
    m_cbSource->setObjectName(QStringLiteral("SourceColour"));
    m_cbTarget = new CColourPickerCB(this);
    m_cbTarget->setObjectName(QStringLiteral("TargetColour"));
    for (CColourPickerCB* combo : {m_cbSource, m_cbTarget})
        combo->setMinimumWidth(150);
    m_arrow = new QLabel(QStringLiteral("--->"), this);
    m_arrow->setObjectName(QStringLiteral("Arrow"));
    m_arrow->setAlignment(Qt::AlignCenter);
    form->addWidget(new QLabel(LoadResString(IDS_COLOUR_SOURCE, QStringLiteral("Source colour")), this), 0, 0);
    form->addWidget(new QLabel(LoadResString(IDS_COLOUR_TARGET, QStringLiteral("Replace with")), this), 0, 2);
    form->addWidget(m_cbSource, 1, 0);
    form->addWidget(m_arrow, 1, 1);
    form->addWidget(m_cbTarget, 1, 2);
    layout->addLayout(form);
    layout->addSpacing(6);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_ok = new QPushButton(OkText(), this);
    m_ok->setObjectName(QStringLiteral("IDOK"));
    m_ok->setDefault(true);
    m_exit = new QPushButton(LoadResString(IDS_COLOUR_EXIT, QStringLiteral("Exit")), this);
    m_exit->setObjectName(QStringLiteral("IDCANCEL"));
    buttons->addWidget(m_ok);
    buttons->addWidget(m_exit);
    layout->addLayout(buttons);
    // OK goes through OnOK instead of straight to accept, because a refused pair has to leave the
    // dialog open.
    connect(m_ok, &QPushButton::clicked, this, [this] { OnOK(); });
    connect(m_exit, &QPushButton::clicked, this, &QDialog::reject);
}

int CColorChange::DoModal() { return exec() == QDialog::Accepted ? IDOK : IDCANCEL; }

void CColorChange::RefillCombos(int which)
{
    // The bits are tested separately, so 3 refills both combos and 0 neither.
    if (which & 1) {
        m_cbSource->clear();
        m_cbSource->FillColourList();
    }
    if (which & 2) {
        m_cbTarget->clear();
        m_cbTarget->FillColourList();
    }
}

void CColorChange::showEvent(QShowEvent* event)
{
    // The caller sets the mode and colour lists after construction, so they can't be used in the
    // constructor. The flag limits this to the first show: a later one keeps the combos as they
    // are, and a mode changed by then no longer alters caption or arrow.
    if (!m_initialised) {
        m_initialised = true;
        setWindowTitle(ColourChangeCaption(m_nMode));
        m_arrow->setText(ColourChangeArrow(m_nMode));
        RefillCombos(3);
    }
    QDialog::showEvent(event);
}

void CColorChange::OnOK()
{
    const COLORREF source = m_cbSource->GetItemColour(m_cbSource->currentIndex());
    const COLORREF target = m_cbTarget->GetItemColour(m_cbTarget->currentIndex());
    if (!IsColourPairValid(source, target)) {
        // Both results are reset so that a pair accepted in an earlier run isn't left behind if
        // the user then leaves with Exit.
        m_nSrcColor = m_nDstColor = CLR_INVALID;
        HosMessageBox(LoadResString(IDS_INVALID_SETTING, QStringLiteral("Invalid setting!")), windowTitle(),
                      MB_OK | MB_ICONERROR);
        return;
    }
    m_nSrcColor = source;
    m_nDstColor = target;
    accept();
}

// ---------------------------------------------------------------------------------------------
// Re-colour

CChongSeDlg::CChongSeDlg(QWidget* parent) : CDialogEx(parent)
{
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setWindowTitle(LoadResString(IDS_RECOLOUR_CAPTION, QStringLiteral("Multiple Needle Selection")));
    auto* layout = new QVBoxLayout(this);
    m_grid = new QTableWidget(this);
    m_grid->setObjectName(QStringLiteral("RecolourGrid"));
    m_grid->verticalHeader()->hide();
    m_grid->setSelectionMode(QAbstractItemView::NoSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    layout->addWidget(m_grid);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_ok = new QPushButton(LoadResString(IDS_RECOLOUR_RUN, QStringLiteral("Run")), this);
    m_ok->setObjectName(QStringLiteral("IDOK"));
    m_cancel = new QPushButton(CancelText(), this);
    m_cancel->setObjectName(QStringLiteral("IDCANCEL"));
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    layout->addLayout(buttons);
    connect(m_ok, &QPushButton::clicked, this, [this] { OnOK(); });
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
}

int CChongSeDlg::DoModal() { return exec() == QDialog::Accepted ? IDOK : IDCANCEL; }

// The number and swatch cells take grid columns 0 and 1, so m_columns[0] answers 2. Hidden columns
// are found as well.
int CChongSeDlg::ColumnOfKind(int kind) const
{
    for (std::size_t i = 0; i < m_columns.size(); ++i)
        if (m_columns[i].kind == kind)
            return int(i) + 2;
    return -1;
}

// Builds the grid from m_colorSet, m_colors and m_columns, so all three have to be set before this
// runs. m_columns must then stay unchanged until OnOK, which finds the check boxes by the same
// indexes.
bool CChongSeDlg::OnInitDialog()
{
    CDialogEx::OnInitDialog();
    // OnOK works on this list, not on m_colorSet; row r of the grid stands for m_rows[r].
    m_rows = RecolourRows(m_colorSet);
    m_grid->setColumnCount(int(m_columns.size()) + 2);
    m_grid->setRowCount(int(m_rows.size()));
    QStringList titles{QStringLiteral("#"), LoadResString(IDS_COLOUR_COLUMN, QStringLiteral("Colour"))};
    for (const RecolourColumn& column : m_columns)
        titles << RecolourColumnTitle(column);
    m_grid->setHorizontalHeaderLabels(titles);
    m_grid->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    m_grid->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_grid->horizontalHeader()->setMinimumSectionSize(20);
    for (int r = 0; r < int(m_rows.size()); ++r) {
        auto* number = new QTableWidgetItem(QString::number(r + 1));
        number->setFlags(Qt::ItemIsEnabled);
        number->setTextAlignment(Qt::AlignCenter);
        number->setBackground(QColor(210, 210, 210));
        m_grid->setItem(r, 0, number);
        const std::int32_t colour = m_rows[std::size_t(r)].colour;
        auto* swatch = new QTableWidgetItem(Swatch(COLORREF(colour)), LegendName(m_colors, colour));
        swatch->setFlags(Qt::ItemIsEnabled); // shown in its colour; nothing to edit
        m_grid->setItem(r, 1, swatch);
        for (int c = 0; c < int(m_columns.size()); ++c) {
            auto* box = new QTableWidgetItem;
            // A check box needs only these two flags to react to clicks; the grid's switched-off
            // edit triggers don't block it.
            box->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
            box->setCheckState(Qt::Unchecked);
            m_grid->setItem(r, c + 2, box);
        }
    }
    // Columns that aren't visible are hidden rather than left out, so the offset of 2 between
    // m_columns and the grid holds for every layer column.
    for (int c = 0; c < int(m_columns.size()); ++c)
        m_grid->setColumnHidden(c + 2, !m_columns[std::size_t(c)].visible);
    m_grid->resizeColumnsToContents();
    // This comes after the fit to contents, which would otherwise undo the 80 pixel minimum of the
    // colour column.
    m_grid->setColumnWidth(1, std::max(m_grid->columnWidth(1), 80));
    // The grid shows every column and up to ten rows without scrolling.
    int width = m_grid->frameWidth() * 2 + 4;
    for (int c = 0; c < m_grid->columnCount(); ++c)
        if (!m_grid->isColumnHidden(c))
            width += m_grid->columnWidth(c);
    // Two rows still get the height of three, and 25 rows get that of ten and scroll.
    const int rows = std::clamp(int(m_rows.size()), 3, 10);
    m_grid->setMinimumSize(std::max(width, 240),
                           m_grid->horizontalHeader()->sizeHint().height() + rows * m_grid->verticalHeader()->defaultSectionSize()
                               + m_grid->frameWidth() * 2 + 4);
    adjustSize();
    return true;
}

void CChongSeDlg::OnOK()
{
    // The arrays start out all false, so columns skipped below count as not ticked.
    std::vector<std::array<bool, 10>> ticks(m_rows.size());
    for (std::size_t r = 0; r < m_rows.size(); ++r) {
        for (std::size_t c = 0; c < m_columns.size(); ++c) {
            const int kind = m_columns[c].kind;
            // Kind 3 uses slot 0 and kind 12 slot 9; any other kind would index outside the ten
            // slots.
            if (kind < 3 || kind > 12 || !m_columns[c].visible)
                continue;
            const QTableWidgetItem* box = m_grid->item(int(r), int(c) + 2);
            ticks[r][std::size_t(kind - 3)] = box && box->checkState() == Qt::Checked;
        }
    }
    // The offered set is overwritten here, so ending without a tick leaves it empty, while the
    // Cancel button leaves it as it was.
    m_colorSet = RecolourResult(m_rows, ticks);
    if (m_colorSet.empty())
        reject();
    else
        accept();
}
