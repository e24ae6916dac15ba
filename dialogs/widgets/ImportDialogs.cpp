/*
 * Lets the user choose which parts of an imported pattern or chain to take, and how the file's
 * colours map to the legend. Both dialogs follow the same path: the constructor builds empty grids
 * and buttons, the caller sets the public fields, the first showing fills the rows from them, and
 * OnOK reads the widgets back into the fields before accepting. The caller then reads the fields
 * after DoModal returns IDOK. Each dialog keeps a list that ties grid rows to table indices
 * (m_colourRows, m_rowSections), and OnOK relies on it matching the grid. The helpers at the top
 * make the cells, titles and buttons they share.
 */
#include "dialogs/widgets/ImportDialogs.h"

#include "common/StringTable.h"
#include "common/widgets/ColourPickerCB.h"
#include "dialogs/SmallDialogStrings.h"
#include "machines/StringList.h"
#include "platform/MessageBox.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// drawRect with a one-pixel pen covers one pixel more than its width and height, hence the - 1: a
// 19 x 11 rectangle borders the 20 x 12 pixmap exactly. The black border keeps a light colour
// visible against a light cell.
QIcon Swatch(COLORREF colour)
{
    QPixmap pixmap(20, 12);
    pixmap.fill(QColor::fromRgb(ColorRefToRgb(colour)));
    QPainter painter(&pixmap);
    painter.setPen(Qt::black);
    painter.drawRect(0, 0, pixmap.width() - 1, pixmap.height() - 1);
    return QIcon(pixmap);
}

// The name the list gives a colour, else its colour-table index.
QString ColourName(const QList<tagCOLOROBJ>& colours, COLORREF colour, int index)
{
    // The first match wins, so when two entries share a colour, the later one's name is not shown.
    for (const tagCOLOROBJ& entry : colours)
        if (COLORREF(entry.m_crColor) == colour)
            return entry.m_strName;
    return QString::number(index);
}

// Pads the loaded titles to at least three, one for each grid column. A column without a title
// would show its number as the header; an empty string leaves it blank.
QStringList GridTitles()
{
    QStringList titles;
    LoadStringList(titles, kIdsImportGridTitles);
    while (titles.size() < 3)
        titles.append(QString());
    return titles;
}

// Enabled is the only flag, so the cell looks normal but can be neither selected nor edited. The
// table takes ownership once the item is set in it.
QTableWidgetItem* FixedItem(const QString& text)
{
    auto* item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsEnabled);
    return item;
}

// Hands the buttons back through the references and leaves them unconnected, so that each dialog
// can route OK through its own OnOK. OK is the default button and answers the Enter key.
void AddOkCancel(QDialog* dialog, QVBoxLayout* layout, QPushButton*& ok, QPushButton*& cancel)
{
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    ok = new QPushButton(LoadResString(IDS_SMALL_OK, QStringLiteral("OK")), dialog);
    cancel = new QPushButton(LoadResString(IDS_SMALL_CANCEL, QStringLiteral("Cancel")), dialog);
    ok->setObjectName(QStringLiteral("ok"));
    cancel->setObjectName(QStringLiteral("cancel"));
    ok->setDefault(true);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
}

} // namespace

// ---------------------------------------------------------------------------------------------

CLoadConform::CLoadConform(QWidget* parent) : CDialogEx(parent)
{
    setWindowTitle(LoadResString(kIdsConformCaption, QStringLiteral("Select")));
    auto* layout = new QVBoxLayout(this);
    auto* grids = new QHBoxLayout;
    m_partGrid = new QTableWidget(this);
    m_partGrid->setObjectName(QStringLiteral("partGrid"));
    m_colourGrid = new QTableWidget(this);
    m_colourGrid->setObjectName(QStringLiteral("colourGrid"));
    for (QTableWidget* grid : {m_partGrid, m_colourGrid}) {
        grid->verticalHeader()->hide();
        grid->setSelectionMode(QAbstractItemView::NoSelection);
        grid->setMinimumHeight(290);
        grids->addWidget(grid);
    }
    m_partGrid->setMinimumWidth(240);
    m_colourGrid->setMinimumWidth(320);
    layout->addLayout(grids);
    AddOkCancel(this, layout, m_ok, m_cancel);
    // OK goes to OnOK rather than straight to accept, since the choices must be collected from the
    // grids first. Cancel skips that and leaves the result fields unset by the user.
    connect(m_ok, &QPushButton::clicked, this, [this] { OnOK(); });
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
}

int CLoadConform::DoModal() { return exec() == QDialog::Accepted ? IDOK : IDCANCEL; }

bool CLoadConform::OnInitDialog()
{
    CDialogEx::OnInitDialog();
    // Choices from before are dropped: the dialog opens with every offered part ticked, and the
    // array stays 0 until OnOK fills it.
    m_partChoices.fill(0);
    const QStringList titles = GridTitles();
    m_partGrid->setColumnCount(3);
    m_partGrid->setHorizontalHeaderLabels(titles.mid(0, 3));
    const QStringList names = ConformRowNames();
    m_partGrid->setRowCount(kConformRowCount);
    for (int row = 0; row < kConformRowCount; ++row) {
        QTableWidgetItem* number = FixedItem(QString::number(row));
        number->setBackground(m_partGrid->palette().base());
        m_partGrid->setItem(row, 0, number);
        auto* box = new QTableWidgetItem;
        // A part that is not offered still has its row, with a cell that cannot be ticked. Row
        // numbers therefore equal part numbers, and OnOK can index m_partChoices by row.
        if (IsConformRowOffered(m_nFileType, m_nMachineType, row)) {
            box->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
            box->setCheckState(Qt::Checked);
        } else {
            box->setFlags(Qt::NoItemFlags); // a disabled blank cell
        }
        m_partGrid->setItem(row, 1, box);
        m_partGrid->setItem(row, 2, FixedItem(names[row]));
    }
    m_partGrid->resizeColumnsToContents();
    m_partGrid->horizontalHeader()->setStretchLastSection(true);

    m_colourGrid->setColumnCount(3);
    m_colourGrid->setHorizontalHeaderLabels({LoadResString(kIdsConformSource, QStringLiteral("Source")),
                                             QStringLiteral("#"),
                                             LoadResString(kIdsConformTarget, QStringLiteral("Convert to"))});
    // Maps each grid row to its colour-table index, which need not be the same. If the list were
    // 1, 3, 7, grid row 1 would show colour 3 and OnOK would store its answer in m_colourMap[3].
    m_colourRows = ConformColourRows(m_usedColours);
    m_colourGrid->setRowCount(int(m_colourRows.size()));
    for (std::size_t r = 0; r < m_colourRows.size(); ++r) {
        const int k = m_colourRows[r];
        const COLORREF colour = ColorTable[k];
        auto* source = new QTableWidgetItem(Swatch(colour), ColourName(m_sourceColours, colour, k));
        source->setFlags(Qt::ItemIsEnabled); // shown in its colour; nothing to edit
        m_colourGrid->setItem(int(r), 0, source);
        // This column counts the rows from 1; it does not show the colour-table index.
        QTableWidgetItem* number = FixedItem(QString::number(r + 1));
        number->setFlags(Qt::NoItemFlags);
        number->setBackground(QColor(210, 210, 210));
        number->setForeground(m_colourGrid->palette().text());
        number->setTextAlignment(Qt::AlignCenter);
        m_colourGrid->setItem(int(r), 1, number);
        auto* target = new CColourPickerCB(m_colourGrid);
        target->GetColourList() = m_targetColours;
        // The target list is assigned first, as the search below runs over the items made from it.
        target->FillColourList();
        int shown = -1;
        // Preselects the first target of the same colour, so a row the user does not touch keeps
        // its colour.
        for (int i = 0; i < target->count(); ++i)
            if (target->GetItemColour(i) == colour) {
                shown = i;
                break;
            }
        if (shown < 0) {
            // A colour the legend does not have is offered as itself: left so, it keeps its
            // value (the map gets -1 for it), instead of silently becoming the first target.
            target->addItem(ColourName(m_sourceColours, colour, k), QVariant::fromValue<uint>(colour));
            shown = target->count() - 1;
        }
        target->setCurrentIndex(shown);
        m_colourGrid->setCellWidget(int(r), 2, target);
    }
    m_colourGrid->resizeColumnsToContents();
    m_colourGrid->horizontalHeader()->setStretchLastSection(true);
    for (int c = 0; c < 3; ++c)
        if (QTableWidgetItem* header = m_colourGrid->horizontalHeaderItem(c))
            header->setTextAlignment(Qt::AlignCenter);
    // These widths are set after resizeColumnsToContents, which would otherwise overwrite them.
    // The first column is at least 110 wide, the second is fixed at 30 and the last takes the
    // rest.
    m_colourGrid->setColumnWidth(0, std::max(m_colourGrid->columnWidth(0), 110));
    m_colourGrid->setColumnWidth(1, 30);
    return true;
}

void CLoadConform::OnOK()
{
    for (int row = 0; row < kConformRowCount; ++row) {
        const QTableWidgetItem* box = m_partGrid->item(row, 1);
        const bool offered = IsConformRowOffered(m_nFileType, m_nMachineType, row);
        // The offer is checked again with the same file and machine type, so a part that was not
        // offered always gives 0. Both types must therefore stay unchanged while the dialog is
        // open.
        m_partChoices[std::size_t(row)] = offered && box && box->checkState() == Qt::Checked ? 1 : 0;
    }
    for (std::size_t r = 0; r < m_colourRows.size(); ++r) {
        const auto* target = qobject_cast<CColourPickerCB*>(m_colourGrid->cellWidget(int(r), 2));
        // A row without a colour combo gives CLR_INVALID as its chosen colour instead of
        // dereferencing a null pointer.
        const COLORREF chosen = target ? target->GetItemColour(target->currentIndex()) : CLR_INVALID;
        // The result is stored under the colour-table index, not the grid row. Entries of
        // m_colourMap for colours without a row are not touched here.
        m_colourMap[std::size_t(m_colourRows[r])] = ConformColourIndex(m_targetColours, chosen);
    }
    accept();
}

// ---------------------------------------------------------------------------------------------

CLoadChainDlg::CLoadChainDlg(QWidget* parent) : QDialog(parent)
{
    // A start value only, in force until the caller sets the sections; RunLoadChain replaces them
    // all before the dialog opens.
    m_sections.fill(0x0101);
    setWindowTitle(LoadResString(kIdsChainImportCaption, QStringLiteral("Import Chain")));
    auto* layout = new QVBoxLayout(this);
    m_grid = new QTableWidget(this);
    m_grid->setObjectName(QStringLiteral("sectionGrid"));
    m_grid->verticalHeader()->hide();
    m_grid->setSelectionMode(QAbstractItemView::NoSelection);
    m_grid->setMinimumSize(330, 175);
    layout->addWidget(m_grid);
    m_group = new QGroupBox(LoadResString(kIdsChainNeedleGroup, QStringLiteral("Needles")), this);
    auto* groupLayout = new QVBoxLayout(m_group);
    m_keep = new QRadioButton(LoadResString(kIdsChainKeepNeedles, QStringLiteral("Import without changing the total needle count")), m_group);
    m_change = new QRadioButton(LoadResString(kIdsChainChangeNeedles, QStringLiteral("Change the needle count, then import")), m_group);
    // The ids 0 and 1 match the values of m_nNeedleChoice, though OnOK reads the m_change button
    // directly.
    auto* radios = new QButtonGroup(this);
    radios->addButton(m_keep, 0);
    radios->addButton(m_change, 1);
    m_info = new QLabel(m_group);
    groupLayout->addWidget(m_keep);
    groupLayout->addWidget(m_change);
    groupLayout->addWidget(m_info);
    layout->addWidget(m_group);
    AddOkCancel(this, layout, m_ok, m_cancel);
    connect(m_ok, &QPushButton::clicked, this, [this] { OnOK(); });
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
}

int CLoadChainDlg::DoModal() { return exec() == QDialog::Accepted ? IDOK : IDCANCEL; }

// Only stores the text. The label receives it in OnInitDialog, so this must be called before the
// dialog is first shown.
void CLoadChainDlg::SetNeedleCounts(int current, long long file) { m_strInfo = ChainNeedleInfo(current, file); }

void CLoadChainDlg::showEvent(QShowEvent* event)
{
    // Fills the controls on the first show only. Showing the dialog again after hiding it keeps
    // the user's ticks, but field changes made in between do not reach the grid.
    if (!m_initialised) {
        m_initialised = true;
        OnInitDialog();
    }
    QDialog::showEvent(event);
}

void CLoadChainDlg::OnInitDialog()
{
    (m_nNeedleChoice == 1 ? m_change : m_keep)->setChecked(true);
    const QStringList names = ChainSectionNames();
    const QStringList titles = GridTitles();
    m_grid->setColumnCount(3);
    m_grid->setHorizontalHeaderLabels(titles.mid(0, 3));
    // Only sections the file has get a row, so rows and sections differ. With sections 0, 2 and 5
    // available, row 1 stands for section 2, and OnOK writes its tick back to m_sections[2].
    m_rowSections.clear();
    for (int i = 0; i < kChainImportSections; ++i)
        if (ChainSectionAvailable(m_sections[std::size_t(i)]))
            m_rowSections.push_back(i);
    m_grid->setRowCount(int(m_rowSections.size()));
    for (std::size_t r = 0; r < m_rowSections.size(); ++r) {
        const int section = m_rowSections[r];
        m_grid->setItem(int(r), 0, FixedItem(QString::number(r + 1)));
        auto* box = new QTableWidgetItem;
        box->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        box->setCheckState(ChainSectionChosen(m_sections[std::size_t(section)]) ? Qt::Checked : Qt::Unchecked);
        m_grid->setItem(int(r), 1, box);
        m_grid->setItem(int(r), 2, FixedItem(names[section]));
    }
    // Uses the minimum width, which is known before the layout has settled. With 330, w is 326 and
    // third is 326 * 684 / 1000 = 222, so the first two columns get (326 - 222) / 2 = 52 each and
    // the last one stretches over the rest.
    const int w = m_grid->minimumWidth() - 4; // the grid's client width
    const int third = w * 684 / 1000;
    m_grid->setColumnWidth(0, (w - third) / 2);
    m_grid->setColumnWidth(1, (w - third) / 2);
    m_grid->horizontalHeader()->setStretchLastSection(true);
    // -1 means that there is no needle question to ask: the group is hidden along with its buttons
    // and text.
    const bool needles = m_nNeedleChoice != -1;
    m_group->setVisible(needles);
    m_keep->setVisible(needles);
    m_change->setVisible(needles);
    m_info->setVisible(needles);
    m_info->setText(m_strInfo);
}

void CLoadChainDlg::OnOK()
{
    // The radio buttons count only if the group was shown. Otherwise -1 is kept, so the caller can
    // tell that no choice was made.
    if (m_nNeedleChoice != -1)
        m_nNeedleChoice = m_change->isChecked() ? 1 : 0;
    for (std::size_t r = 0; r < m_rowSections.size(); ++r) {
        // A reference into m_sections, so the assignment below updates the stored flags. Sections
        // without a row keep the flags they came with.
        WORD& section = m_sections[std::size_t(m_rowSections[r])];
        const QTableWidgetItem* box = m_grid->item(int(r), 1);
        section = WithChainSectionChosen(section, box && box->checkState() == Qt::Checked);
    }
    accept();
}
