/*
 * Modal editors for small parameter tables, each shown as a grid with OK and Cancel. The caller
 * hands the data over first, the grid is filled from it as the dialog opens, and OnOK reads the
 * cells back, checks them and accepts only if nothing is refused. CParamDialog supplies the
 * buttons and the report on an invalid cell, CClearableGridDlg adds clearing for the heel colour
 * and tuck loop tables, and CFeederMaskDlg shows bit masks as check cells for its two subclasses.
 * Cells are found again by row arithmetic, so the code that builds the rows and the code that
 * collects them must agree on the layout.
 */
#include "dialogs/widgets/ParamDialogs.h"

#include "common/GridModel.h"
#include "common/StringTable.h"
#include "common/widgets/VeltaStyleRules.h"
#include "dialogs/SmallDialogStrings.h"
#include "dialogs/widgets/GridFit.h"
#include "machines/MachineTables.h"
#include "platform/MessageBox.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cstring>

namespace {

QString OkText() { return LoadResString(IDS_SMALL_OK, QStringLiteral("OK")); }
QString CancelText() { return LoadResString(IDS_SMALL_CANCEL, QStringLiteral("Cancel")); }

// A push button's text keeps clear of the rounded ends of the button face on either side.
void SetButtonText(QPushButton* button, const QString& text)
{
    button->setText(text);
    // The width is measured from the text just set, so a longer translation widens the button;
    // being a minimum, it still lets the layout stretch it.
    button->setMinimumWidth(button->fontMetrics().horizontalAdvance(text) + 2 * (kVeltaButtonEndWidth + 2));
}

// These three helpers fix the exact type held in the QVariant. It matters because
// RefuseInvalidCell chooses the range it reports by the cell's type: up to 255 for a byte, 65535
// for a 16-bit value and 4294967295 otherwise.
QVariant UIntValue(std::uint32_t v) { return QVariant::fromValue<uint>(v); }
QVariant ByteValue(BYTE v) { return QVariant::fromValue<uchar>(v); }
QVariant UShortValue(WORD v) { return QVariant::fromValue<ushort>(v); }

// A heading cell: grey, read only.
std::unique_ptr<CGridItem> Heading(const QVariant& value, COLORREF colour = kHeadingCellColour)
{
    auto item = std::make_unique<CGridItem>(value);
    item->SetBackgroundColor(colour);
    item->AllowEdit(false);
    item->Enable(false);
    return item;
}

// Fills the columns a row has no value for: read only like a heading, but in the colour of an
// ordinary cell.
std::unique_ptr<CGridItem> Blank() { return Heading(QStringLiteral(" "), kDefaultCellColour); }

std::unique_ptr<CGridItemEx> Number(const QVariant& value)
{
    return std::make_unique<CGridItemEx>(value);
}

// Text that is no number reads as 0, and a number wider than 32 bits keeps only its low 32 bits.
std::uint32_t CellUInt(const CGridModel& model, int row, int column)
{
    return std::uint32_t(model.GetValue(row, column).toULongLong());
}

} // namespace

// ---- check cells and the grid ----

CGridCheckItem::CGridCheckItem(bool checked) : CGridItem(QVariant::fromValue<bool>(checked)) {}

// Draws the box and tick itself instead of the text of the bool, and returns true on each path,
// also when the cell is too small for a box.
bool CGridCheckItem::PaintValue(QPainter& painter, const QRect& rect, const QPalette& palette) const
{
    // The box is at most 13 pixels and leaves 4 pixels of the smaller cell dimension free: a cell
    // 14 high gets a box of 10, and one 6 high would get 2, which is not drawn.
    const int side = std::min(13, std::min(rect.width(), rect.height()) - 4);
    if (side <= 2)
        return true;
    const QRect box(rect.center().x() - side / 2, rect.center().y() - side / 2, side, side);
    painter.fillRect(box, palette.color(QPalette::Base));
    painter.setPen(palette.color(IsEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::Text));
    // A one-pixel pen draws a rectangle's right and bottom edges one pixel beyond its size, so the
    // frame is shrunk by one to stay on the filled box.
    painter.drawRect(box.adjusted(0, 0, -1, -1));
    if (IsChecked()) {
        QPen pen = painter.pen();
        pen.setWidth(2);
        painter.setPen(pen);
        // The tick's corners are fractions of the side, so it scales with the box. In a 13 pixel
        // box they lie about (2.6, 6.5), (5.5, 9.8) and (10.4, 3.3) from its top left corner.
        const QPointF a(box.left() + side * 0.2, box.top() + side * 0.5);
        const QPointF b(box.left() + side * 0.42, box.top() + side * 0.75);
        const QPointF c(box.left() + side * 0.8, box.top() + side * 0.25);
        painter.drawLine(a, b);
        painter.drawLine(b, c);
    }
    return true;
}

CParamGridCtrl::CParamGridCtrl(int gridId, QWidget* parent) : CTipGridCtrl(gridId, parent)
{
    horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
}

// Returns false when the cell is no check cell or is read only, which lets keyPressEvent pass the
// key on. The signal goes out last, so a receiver finds the new state already in the model.
bool CParamGridCtrl::ToggleCheck(int row, int column)
{
    CGridModel* model = GetGridModel();
    auto* item = model->GetItemAs<CGridCheckItem>(row, column);
    if (!item || !item->IsEditable())
        return false;
    model->SetValue(row, column, QVariant::fromValue<bool>(!item->IsChecked()));
    item->SetChanged(true);
    emit checkToggled(row, column);
    return true;
}

// A check cell must not open an editor, or a double click or a typed key would put a text field
// over the bool. Returning false tells the view that no editing began; other cells follow the
// usual path.
bool CParamGridCtrl::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event)
{
    if (index.isValid() && GetGridModel()->GetItemAs<CGridCheckItem>(index.row(), index.column()))
        return false;
    return CTipGridCtrl::edit(index, trigger, event);
}

void CParamGridCtrl::keyPressEvent(QKeyEvent* event)
{
    // Space toggles only while no editor is open, so that it stays an ordinary character in a text
    // being typed. When nothing was toggled, the key goes on to the base class.
    const QModelIndex current = currentIndex();
    if (!IsEditing() && event->key() == Qt::Key_Space && current.isValid()
        && ToggleCheck(current.row(), current.column())) {
        event->accept();
        return;
    }
    CTipGridCtrl::keyPressEvent(event);
}

void CParamGridCtrl::mouseReleaseEvent(QMouseEvent* event)
{
    // The cell is looked up before the base class handles the release, so whatever that does to
    // the view cannot change which cell is toggled. The cell under the pointer at release counts.
    const QModelIndex index = indexAt(event->position().toPoint());
    CTipGridCtrl::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && index.isValid())
        ToggleCheck(index.row(), index.column());
}

// ---- the base ----

CParamDialog::CParamDialog(QWidget* parent) : CDialogEx(parent)
{
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    // The buttons are made here but placed by AddButtonRow, which a subclass calls once it has its
    // own layout.
    m_ok = new QPushButton(OkText(), this);
    m_ok->setObjectName(QStringLiteral("IDOK"));
    m_cancel = new QPushButton(CancelText(), this);
    m_cancel->setObjectName(QStringLiteral("IDCANCEL"));
    // OnOK is called at the time of the click, so the subclass's version runs with its checks and
    // decides whether to accept. Cancel goes directly to reject and checks nothing.
    connect(m_ok, &QPushButton::clicked, this, [this] { OnOK(); });
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Any result other than Accepted comes back as IDCANCEL, so callers need to test for IDOK alone.
int CParamDialog::DoModal() { return exec() == QDialog::Accepted ? IDOK : IDCANCEL; }

// The optional extra button stands at the left end; the stretch keeps OK and Cancel together at
// the right.
void CParamDialog::AddButtonRow(QVBoxLayout* layout, QPushButton* extra)
{
    auto* buttons = new QHBoxLayout;
    if (extra)
        buttons->addWidget(extra);
    buttons->addStretch(1);
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    layout->addLayout(buttons);
}

// True means a cell was refused and the caller has to stop. Only the first invalid cell is
// reported; it becomes the current cell and the grid gets the focus, so the user can correct it at
// once. Without a range from the caller, the limits follow from the type of the cell's value: a
// 16-bit cell reports 0 to 65535.
bool CParamDialog::RefuseInvalidCell(CGridCtrlExt& grid, std::optional<NumberRange> range)
{
    const GridValidity validity = grid.GetGridModel()->GetValidity();
    if (validity.IsValid())
        return false;
    if (!range) {
        // The range of the cell's type: the text it refused does not fit it.
        const GridValueType type = GetGridValueType(grid.GetGridModel()->GetValue(validity.firstInvalidRow, validity.firstInvalidColumn));
        range = NumberRange{0, type == GridValueType::Byte ? 0xFF : type == GridValueType::UShort ? 0xFFFF : 0xFFFFFFFFll};
    }
    HosMessageBox(RangeMessage(*range), RangeMessageCaption(), MB_OK | MB_ICONEXCLAMATION);
    grid.SetCurrentCell(validity.firstInvalidRow, validity.firstInvalidColumn);
    grid.setFocus(Qt::OtherFocusReason);
    return true;
}

// ---------------------------------------------------------------------------------------------
// Grids whose rows can be cleared

CClearableGridDlg::CClearableGridDlg(const QString& gridName, QWidget* parent) : CParamDialog(parent)
{
    m_grid = new CParamGridCtrl(101, this);
    m_grid->setObjectName(gridName);
    m_grid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_grid, &QWidget::customContextMenuRequested, this, &CClearableGridDlg::ShowContextMenu);
    connect(m_grid->GetGridModel(), &CGridModel::cellEdited, this, [this] { MarkModified(); });
    m_clearAll = new QPushButton(this);
    m_clearAll->setObjectName(QStringLiteral("ClearAll"));
    // Qt makes push buttons in a dialog auto-default. Left so, this one could become the default
    // button, and Enter would start clearing the table.
    m_clearAll->setAutoDefault(false);
    connect(m_clearAll, &QPushButton::clicked, this, &CClearableGridDlg::OnClearAll);
}

// An empty label means there is nothing to clear, and callers test for just that. The selection is
// checked as well as the current cell, because a view can have a current cell with nothing
// selected.
QString CClearableGridDlg::SelectionLabel() const
{
    const GridCellPos cell = m_grid->GetCurrentCell();
    if (cell.row < 0 || !m_grid->selectionModel()->hasSelection())
        return {};
    return CellLabel(cell.row, cell.column);
}

// The result tells whether there was a row to ask about, not whether it was cleared: answering No
// also returns true.
bool CClearableGridDlg::ClearSelection()
{
    const QString label = SelectionLabel();
    if (label.isEmpty())
        return false;
    m_lastClear = ClearItemText(label);
    if (HosMessageBox(ClearQuestion(m_lastClear), windowTitle(), MB_YESNO | MB_ICONQUESTION) != IDYES)
        return true;
    const GridCellPos cell = m_grid->GetCurrentCell();
    // The cells go into the session before the row is cleared, because BuildRows makes every row
    // anew from the session; without this step, edits made in other rows would be lost.
    Collect();
    ClearSessionRow(cell.row);
    BuildRows();
    // The rebuild replaced all rows, so the position is set again. Column 0 holds the row
    // headings, hence at least column 1.
    m_grid->SetCurrentCell(cell.row, std::max(1, cell.column));
    return true;
}

void CClearableGridDlg::ShowContextMenu(const QPoint& pos)
{
    // A right click outside the selection first moves to the clicked cell, so the menu names what
    // was clicked; one inside the selection leaves it alone.
    const QModelIndex index = m_grid->indexAt(pos);
    if (index.isValid() && !m_grid->selectionModel()->isSelected(index))
        m_grid->SetCurrentCell(index.row(), index.column());
    const QString label = SelectionLabel();
    if (label.isEmpty())
        return;
    QMenu menu(this);
    QAction* clear = menu.addAction(ClearItemText(label));
    // The position is relative to the viewport, not the whole grid with its headers. A dismissed
    // menu returns null, which does not match the action.
    if (menu.exec(m_grid->viewport()->mapToGlobal(pos)) == clear)
        ClearSelection();
}

void CClearableGridDlg::OnClearAll()
{
    m_lastClear = m_clearAll->text();
    if (HosMessageBox(ClearQuestion(m_lastClear), windowTitle(), MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    // Collecting first also keeps the session in step with the cells, should clearing leave any of
    // its values alone.
    Collect();
    ClearSessionAll();
    BuildRows();
}

// The order matters: text still in an editor must reach its cell before validity is tested, and
// the session takes the values only when no cell is refused. On false the dialog stays open and
// the session has not been touched.
bool CClearableGridDlg::CollectForOK()
{
    if (m_grid->IsEditing())
        m_grid->setFocus(Qt::OtherFocusReason); // ends the edit in progress
    if (RefuseInvalidCell(*m_grid))
        return false;
    Collect();
    return true;
}

// ---------------------------------------------------------------------------------------------
// Heel colour change

CHeelColorDlg::CHeelColorDlg(QWidget* parent) : CClearableGridDlg(QStringLiteral("HeelColourGrid"), parent)
{
    setObjectName(QStringLiteral("CHeelColorDlg"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_grid, 1);
    AddButtonRow(layout, m_clearAll);
    CGridModel* model = m_grid->GetGridModel();
    // Columns are made once, without titles; OnInitDialog puts the texts in. Rebuilding the rows
    // leaves the columns standing.
    static const int widths[5] = {65, 70, 67, 67, 67};
    for (int c = 0; c < 5; ++c)
        model->AddColumn(QString(), widths[c], c == 0 ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignRight | Qt::AlignVCenter);
}

bool CHeelColorDlg::OnInitDialog()
{
    CDialogEx::OnInitDialog();
    setWindowTitle(LoadResString(IDS_HEEL_COLOUR_CAPTION, QStringLiteral("Heel colour change")));
    SetButtonText(m_clearAll, ClearAllText());
    CGridModel* model = m_grid->GetGridModel();
    for (int c = 0; c < 5; ++c)
        model->SetColumnTitle(c, ParamListEntry(IDS_HEEL_COLOUR_COLUMNS, c));
    BuildRows();
    // Room for all 24 rows, four methods of six, which is why the vertical scroll bar can be
    // switched off.
    FitGrid(*m_grid, 24, GridFitWidth::Minimum);
    m_grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Row 0 is the heading of the first method and column 0 holds labels, so this is the first
    // cell that takes a value.
    m_grid->SetCurrentCell(1, 1);
    m_grid->setFocus(Qt::OtherFocusReason);
    adjustSize();
    return true;
}

// Lays out six rows per method: its heading, four entries and the start loop. Collect finds the
// values by this order, so a row added or moved here has to be followed there. Painting is held
// back until all rows are in.
void CHeelColorDlg::BuildRows()
{
    m_grid->setUpdatesEnabled(false);
    CGridModel* model = m_grid->GetGridModel();
    model->RemoveAll();
    const QString method = ParamListEntry(IDS_TUCK_COLUMNS, 0);
    for (int g = 0; g < 4; ++g) {
        model->AddRow(CGridModel::Row(Heading(QStringLiteral("%1 %2:").arg(method).arg(g), kDefaultCellColour), Blank(),
                                      Blank(), Blank(), Blank()));
        for (int k = 0; k < 4; ++k) {
            // Feeder, in and out become 32-bit cells, while the loops value becomes a byte cell,
            // so the two kinds report different limits when they refuse a text.
            const HeelEntryValues v = m_session.Entry(g, k);
            model->AddRow(CGridModel::Row(Heading(QVariant(k + 1)), Number(UIntValue(v.feeder)), Number(UIntValue(v.in)),
                                          Number(UIntValue(v.out)), Number(ByteValue(BYTE(v.loops)))));
        }
        model->AddRow(CGridModel::Row(Heading(LoadResString(IDS_HEEL_COLOUR_START, QStringLiteral("Start loop"))),
                                      Number(ByteValue(m_session.Start(g))), Blank(), Blank(), Blank()));
    }
    m_grid->setUpdatesEnabled(true);
}

// Reads the cells back by the layout of BuildRows; kHeelRowsPerMethod has to match its six rows.
// For method 1, base is 6: the entries are in rows 7 to 10 and the start loop in row 11.
void CHeelColorDlg::Collect()
{
    const CGridModel& model = *m_grid->GetGridModel();
    for (int g = 0; g < 4; ++g) {
        const int base = g * kHeelRowsPerMethod;
        for (int k = 0; k < 4; ++k) {
            const int row = base + 1 + k;
            m_session.StoreEntry(g, k, {CellUInt(model, row, 1), CellUInt(model, row, 2), CellUInt(model, row, 3),
                                        CellUInt(model, row, 4)});
        }
        m_session.StoreStart(g, CellUInt(model, base + 5, 1));
    }
}

// Checks in two stages: first that each cell holds a value of its type, then the session's own
// check of the collected table. If the second fails, the session already has the new values, but
// the dialog stays open with them for correction.
void CHeelColorDlg::OnOK()
{
    if (!CollectForOK())
        return;
    QString message;
    if (!m_session.Check(message)) {
        HosMessageBox(message, LoadResString(IDS_HEEL_COLOUR_CAPTION, QStringLiteral("Heel colour change")),
                      MB_OK | MB_ICONERROR);
        return;
    }
    accept();
}

// The row and the text of the cell together give the label; a position without an item counts as
// empty text.
QString CHeelColorDlg::CellLabel(int row, int column) const
{
    const CGridItem* item = m_grid->GetGridModel()->GetItem(row, column);
    return HeelSelectionLabel(row, item ? item->GetLabel() : QString());
}

// ---------------------------------------------------------------------------------------------
// Tuck and press loops

CTqloopDlg::CTqloopDlg(QWidget* parent) : CClearableGridDlg(QStringLiteral("TuckLoopGrid"), parent)
{
    setObjectName(QStringLiteral("CTqloopDlg"));
    m_width = new QLabel(this);
    m_width->setObjectName(QStringLiteral("PatternNeedles"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_width);
    layout->addWidget(m_grid, 1);
    AddButtonRow(layout, m_clearAll);
    CGridModel* model = m_grid->GetGridModel();
    // As in the heel colour dialog, the columns start without titles and OnInitDialog names them.
    for (int c = 0; c < 3; ++c)
        model->AddColumn(QString(), c == 0 ? 90 : 80, c == 0 ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignRight | Qt::AlignVCenter);
}

bool CTqloopDlg::OnInitDialog()
{
    CDialogEx::OnInitDialog();
    setWindowTitle(LoadResString(IDS_TUCK_CAPTION, QStringLiteral("Tuck/press loop")));
    // The needle count is read from the session here, so SetData has to come before the dialog
    // opens.
    m_width->setText(ParamCountLabel(IDS_PARAM_NEEDLES, QStringLiteral("Needles"), m_session.Width()));
    SetButtonText(m_clearAll, ClearAllText());
    CGridModel* model = m_grid->GetGridModel();
    for (int c = 0; c < 3; ++c)
        model->SetColumnTitle(c, ParamListEntry(IDS_TUCK_COLUMNS, c));
    BuildRows();
    // Four methods of three rows make 12, all of them visible without a scroll bar.
    FitGrid(*m_grid, 12, GridFitWidth::Minimum);
    m_grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_grid->SetCurrentCell(1, 1);
    m_grid->setFocus(Qt::OtherFocusReason);
    adjustSize();
    return true;
}

// Lays out three rows per method: its heading, then one for each of the two sides with two 16-bit
// values. Collect depends on this order.
void CTqloopDlg::BuildRows()
{
    m_grid->setUpdatesEnabled(false);
    CGridModel* model = m_grid->GetGridModel();
    model->RemoveAll();
    const QString method = ParamListEntry(IDS_TUCK_COLUMNS, 0);
    for (int g = 0; g < 4; ++g) {
        model->AddRow(CGridModel::Row(Heading(QStringLiteral("%1 %2:").arg(method).arg(g), kDefaultCellColour), Blank(), Blank()));
        for (int side = 0; side < 2; ++side)
            model->AddRow(CGridModel::Row(Heading(ParamListEntry(IDS_TUCK_SIDES, side)),
                                          Number(UShortValue(m_session.Value(g, side, 0))),
                                          Number(UShortValue(m_session.Value(g, side, 1)))));
    }
    m_grid->setUpdatesEnabled(true);
}

void CTqloopDlg::Collect()
{
    const CGridModel& model = *m_grid->GetGridModel();
    for (int g = 0; g < 4; ++g)
        for (int side = 0; side < 2; ++side) {
            // The 1 skips the method's heading. With three rows per method, method 3 and side 1
            // give 3 * 3 + 1 + 1 = 11, the last row.
            const int row = g * kTuckRowsPerMethod + 1 + side;
            m_session.Store(g, side, WORD(CellUInt(model, row, 1)), WORD(CellUInt(model, row, 2)));
        }
}

void CTqloopDlg::OnOK()
{
    if (!CollectForOK())
        return;
    QString message;
    // The cells have passed their type check by now; this one judges the collected values in the
    // session, which also supplies the message. A refusal leaves the dialog open.
    if (!m_session.Check(message)) {
        HosMessageBox(message, LoadResString(IDS_TUCK_CAPTION, QStringLiteral("Tuck/press loop")), MB_OK | MB_ICONERROR);
        return;
    }
    accept();
}

// ---------------------------------------------------------------------------------------------
// Heel terry

CWagenMaoDlg::CWagenMaoDlg(QWidget* parent) : CParamDialog(parent)
{
    setObjectName(QStringLiteral("CWagenMaoDlg"));
    m_widthLabel = new QLabel(this);
    m_widthLabel->setObjectName(QStringLiteral("PatternNeedles"));
    m_heightLabel = new QLabel(this);
    m_heightLabel->setObjectName(QStringLiteral("PatternHeight"));
    m_grid = new CParamGridCtrl(101, this);
    m_grid->setObjectName(QStringLiteral("HeelTerryGrid"));
    auto* labels = new QHBoxLayout;
    labels->addWidget(m_widthLabel);
    labels->addSpacing(20);
    labels->addWidget(m_heightLabel);
    labels->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(labels);
    layout->addWidget(m_grid, 1);
    AddButtonRow(layout);
    CGridModel* model = m_grid->GetGridModel();
    for (int c = 0; c < 3; ++c)
        model->AddColumn(QString(), c == 0 ? 80 : 110, c == 0 ? Qt::AlignCenter : Qt::AlignRight | Qt::AlignVCenter);
}

bool CWagenMaoDlg::OnInitDialog()
{
    CDialogEx::OnInitDialog();
    setWindowTitle(LoadResString(IDS_TERRY_CAPTION, QStringLiteral("Heel terry loops")));
    m_widthLabel->setText(ParamCountLabel(IDS_PARAM_NEEDLES, QStringLiteral("Needles"), m_nWidth));
    m_heightLabel->setText(ParamCountLabel(IDS_PARAM_HEIGHT, QStringLiteral("Height"), m_nHeight));
    CGridModel* model = m_grid->GetGridModel();
    for (int c = 0; c < 3; ++c)
        model->SetColumnTitle(c, ParamListEntry(IDS_TERRY_COLUMNS, c));
    // One row per method and no heading rows, so the row index is the method index; OnOK relies on
    // this in both directions. Each packed entry is split into its needle and its course.
    for (int m = 0; m < 4; ++m) {
        // The values go in as text rather than as numbers, so they are judged only in OnOK, by
        // CheckHeelTerry.
        auto needle = std::make_unique<CGridItem>(QString::number(TerryNeedle(m_table[m])));
        auto course = std::make_unique<CGridItem>(QString::number(TerryCourse(m_table[m])));
        model->AddRow(CGridModel::Row(Heading(QString::number(m), kDefaultCellColour), std::move(needle), std::move(course)));
    }
    FitGrid(*m_grid, 4, GridFitWidth::Minimum);
    m_grid->SetCurrentCell(0, 1);
    m_grid->setFocus(Qt::OtherFocusReason);
    adjustSize();
    return true;
}

void CWagenMaoDlg::OnOK()
{
    // Moving the focus to the grid ends an open edit; otherwise the text being typed would be
    // missing from the texts read below.
    if (m_grid->IsEditing())
        m_grid->setFocus(Qt::OtherFocusReason);
    const CGridModel& model = *m_grid->GetGridModel();
    std::array<std::array<QString, 2>, 4> texts;
    // Column 0 is the method number, so the texts start one column further on: texts[2][1] comes
    // from row 2, column 2.
    for (int m = 0; m < 4; ++m)
        for (int c = 0; c < 2; ++c)
            texts[std::size_t(m)][std::size_t(c)] = model.GetValue(m, c + 1).toString();
    // The check is given a copy filled with the present entries, and m_table is overwritten only
    // once it succeeds. A refused input therefore leaves the caller's table as it was.
    DWORD table[4];
    std::memcpy(table, m_table, sizeof table);
    const HeelTerryCheck check = CheckHeelTerry(texts, m_nWidth, m_nHeight, table);
    if (!check.ok) {
        const QString fallback = check.message == IDS_TERRY_NEEDLE_TOO_BIG
                                     ? QStringLiteral("The start needle exceeds the total needle count!")
                                     : QStringLiteral("The start course exceeds the pattern height!");
        HosMessageBox(LoadResString(check.message, fallback), windowTitle(), MB_OK | MB_ICONWARNING);
        // The check names the method and column at fault, and these serve directly as the grid
        // position.
        m_grid->SetCurrentCell(check.method, check.column);
        m_grid->setFocus(Qt::OtherFocusReason);
        return;
    }
    std::memcpy(m_table, table, sizeof table);
    accept();
}

// ---------------------------------------------------------------------------------------------
// Feeder masks

CFeederMaskDlg::CFeederMaskDlg(QWidget* parent) : CParamDialog(parent)
{
    m_grid = new CParamGridCtrl(1, this);
    m_grid->setObjectName(QStringLiteral("FeederGrid"));
    m_leadLabel = new QLabel(LoadResString(IDS_MAIN_FEEDER_LEAD, QStringLiteral("Lead:")), this);
    m_overlapLabel = new QLabel(LoadResString(IDS_MAIN_FEEDER_OVERLAP, QStringLiteral("Overlap:")), this);
    m_lead = new QLineEdit(this);
    m_lead->setObjectName(QStringLiteral("Lead"));
    m_overlap = new QLineEdit(this);
    m_overlap->setObjectName(QStringLiteral("Overlap"));
    m_leadLabel->setBuddy(m_lead);
    m_overlapLabel->setBuddy(m_overlap);
    // Both fields are made for every feeder dialog; OnInitDialog hides them, labels included,
    // where the dialog does not edit them.
    for (QLineEdit* edit : {m_lead, m_overlap})
        edit->setMaximumWidth(80);
    auto* fields = new QHBoxLayout;
    fields->addWidget(m_leadLabel);
    fields->addWidget(m_lead);
    fields->addSpacing(20);
    fields->addWidget(m_overlapLabel);
    fields->addWidget(m_overlap);
    fields->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_grid, 1);
    layout->addLayout(fields);
    AddButtonRow(layout);
}

// Caption, column titles and row count come from the subclass, whose overrides a base class
// constructor cannot reach, so the grid is put together here. The titles also depend on the
// machine type, so m_request must be filled before the dialog opens.
bool CFeederMaskDlg::OnInitDialog()
{
    CDialogEx::OnInitDialog();
    setWindowTitle(Caption());
    const bool lead = EditsLead();
    for (QWidget* w : {static_cast<QWidget*>(m_leadLabel), static_cast<QWidget*>(m_overlapLabel),
                       static_cast<QWidget*>(m_lead), static_cast<QWidget*>(m_overlap)})
        w->setVisible(lead);
    m_lead->setText(QString::number(m_request.lead));
    m_overlap->setText(QString::number(m_request.overlap));

    CGridModel* model = m_grid->GetGridModel();
    model->RemoveAll();
    const QStringList titles = ColumnTitles();
    // RemoveAll takes away the rows but not the columns, so these are added only the first time; a
    // second opening would otherwise double them.
    if (model->GetColumnCount() == 0) {
        model->AddColumn(QStringLiteral("ID"), 30, Qt::AlignCenter);
        for (const QString& title : titles)
            model->AddColumn(title, 35, Qt::AlignCenter);
    }
    const int rows = RowCount();
    for (int r = 0; r < rows; ++r) {
        // The row heading carries the yarn colour. A row past the end of the colour list, or any
        // row when the list is empty, gets the heading grey.
        const COLORREF colour = m_request.colours.isEmpty() ? kHeadingCellColour
                                : r < m_request.colours.size() ? COLORREF(m_request.colours.at(r).m_crColor)
                                                               : kHeadingCellColour;
        CGridModel::Cells cells;
        // Rows are numbered from 1 where lead and overlap are edited and from 0 otherwise. This
        // affects the label only; the mask is indexed by r in both cases.
        cells.push_back(Heading(QString::number(EditsLead() ? r + 1 : r), colour));
        const BYTE mask = m_request.masks[std::size_t(r)];
        // The number j is both the grid column and the position asked of MaskBit; it starts at 1
        // because column 0 is the row heading.
        for (int j = 1; j <= int(titles.size()); ++j)
            cells.push_back(std::make_unique<CGridCheckItem>(MaskBit(mask, j)));
        model->AddRow(std::move(cells));
    }
    // The grid keeps room for at least four rows, so it does not collapse when there are few or
    // none.
    FitGrid(*m_grid, std::max(rows, 4), GridFitWidth::Minimum);
    if (rows > 0)
        m_grid->SetCurrentCell(0, titles.isEmpty() ? 0 : 1);
    m_grid->setFocus(Qt::OtherFocusReason);
    adjustSize();
    return true;
}

// Both fields are checked before either is stored, so a refused overlap does not leave a new lead
// behind in m_request. No open edit has to be ended in the grid, as its check cells never open an
// editor.
void CFeederMaskDlg::OnOK()
{
    if (EditsLead()) {
        const std::optional<int> lead = CheckedField(m_lead->text(), kFeederLeadRange);
        if (!lead) {
            HosMessageBox(RangeMessage(kFeederLeadRange), RangeMessageCaption(), MB_OK | MB_ICONEXCLAMATION);
            m_lead->setFocus(Qt::OtherFocusReason);
            m_lead->selectAll();
            return;
        }
        const std::optional<int> overlap = CheckedField(m_overlap->text(), kFeederOverlapRange);
        if (!overlap) {
            HosMessageBox(RangeMessage(kFeederOverlapRange), RangeMessageCaption(), MB_OK | MB_ICONEXCLAMATION);
            m_overlap->setFocus(Qt::OtherFocusReason);
            m_overlap->selectAll();
            return;
        }
        m_request.lead = *lead;
        m_request.overlap = *overlap;
    }
    const CGridModel& model = *m_grid->GetGridModel();
    for (int r = 0; r < model.GetRowCount(); ++r) {
        std::vector<bool> checks;
        for (int c = 1; c < model.GetColumnCount(); ++c) {
            // A cell that is no check cell counts as unchecked. The list starts with column 1, so
            // checks[0] belongs to the first title.
            const auto* item = model.GetItemAs<CGridCheckItem>(r, c);
            checks.push_back(item && item->IsChecked());
        }
        // The former mask goes in along with the checks, so the result is worked out from both.
        // Row r belongs to masks[r], as it did when the rows were built.
        m_request.masks[std::size_t(r)] = MaskFromChecks(m_request.masks[std::size_t(r)], checks);
    }
    accept();
}

QString CSetMainSpindle::Caption() const
{
    return LoadResString(IDS_MAIN_FEEDER_CAPTION, QStringLiteral("Main Feeder Setup"));
}

QStringList CSetMainSpindle::ColumnTitles() const { return MainFeederColumnTitles(m_request.machineType); }

// Takes both sizes into account, the colours and the masks; the rows must not outnumber the masks,
// which are indexed by row.
int CSetMainSpindle::RowCount() const
{
    return MainFeederRowCount(int(m_request.colours.size()), int(m_request.masks.size()));
}

QString CTormel7FWgHsDlg::Caption() const
{
    QStringList names;
    GetViewNames(names, m_request.machineType);
    // Index 11 needs a list of at least 12 names; with a shorter one the default name for the
    // machine type is the caption.
    return names.size() > 11 ? names.at(11) : GetDefaultViewName(m_request.machineType, 11);
}

QStringList CTormel7FWgHsDlg::ColumnTitles() const
{
    QStringList names;
    GetFeederPairNames(names, m_request.machineType);
    return names;
}

// Only the number of masks counts here; the colours merely tint the row headings.
int CTormel7FWgHsDlg::RowCount() const { return HeelFeederRowCount(int(m_request.masks.size())); }

// ---------------------------------------------------------------------------------------------
// Density tables

CPatDenDlg::CPatDenDlg(QWidget* parent) : CParamDialog(parent)
{
    setObjectName(QStringLiteral("CPatDenDlg"));
    auto* layout = new QVBoxLayout(this);
    static const int ids[3] = {gridid::kDensityFirst, gridid::kDensitySecond, gridid::kDensityThird};
    static const char* const names[3] = {"CylinderGrid", "EdgeGrid", "SinkerGrid"};
    // The three tables have the same shape, so one loop builds them, and their place in it (0
    // cylinder, 1 edge, 2 sinker) is the index used by Table, Fill and Collect.
    for (int t = 0; t < 3; ++t) {
        auto* box = new QGroupBox(this);
        auto* inner = new QVBoxLayout(box);
        auto* grid = new CParamGridCtrl(ids[t], box);
        grid->setObjectName(QLatin1String(names[t]));
        grid->horizontalHeader()->hide();
        CGridModel* model = grid->GetGridModel();
        model->AddColumn(QStringLiteral("#"), 21, Qt::AlignCenter);
        for (int d = 1; d <= 8; ++d)
            model->AddColumn(QStringLiteral("-%1-").arg(d), 60, Qt::AlignCenter);
        // Rows 0 and 2 are read-only labels, rows 1 and 3 take the values: twice eight columns
        // hold the 16 bytes of a table.
        for (int row = 0; row < 4; ++row) {
            CGridModel::Cells cells;
            if (row % 2 == 0) {
                cells.push_back(Heading(QStringLiteral("#")));
                for (int d = 1; d <= 8; ++d)
                    cells.push_back(Heading(DensityLabel(row, d)));
            } else {
                cells.push_back(Heading(QString()));
                // The cells are byte values limited to kDensityRange, the same range OnOK names
                // when it refuses one.
                for (int d = 1; d <= 8; ++d)
                    cells.push_back(std::make_unique<CGridItemEx>(ByteValue(0), int(kDensityRange.min), int(kDensityRange.max)));
            }
            model->AddRow(std::move(cells));
        }
        grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        FitGrid(*grid, 4, GridFitWidth::Minimum);
        inner->addWidget(grid);
        layout->addWidget(box);
        m_boxes[std::size_t(t)] = box;
        m_grids[std::size_t(t)] = grid;
    }
    AddButtonRow(layout);
}

// Gives a writable reference, through which Collect stores. Any number other than 0 and 1 selects
// the sinker table.
std::array<BYTE, 16>& CPatDenDlg::Table(int table)
{
    return table == 0 ? m_tables.cylinder : table == 1 ? m_tables.edge : m_tables.sinker;
}

// Copies 16 bytes, so the array passed must have that many; null changes nothing. The copy in
// m_initial is what closeEvent compares with to see whether anything was edited. The setters for
// edge and sinker work the same way.
void CPatDenDlg::SetCylinderDensity(const BYTE* table)
{
    if (!table)
        return;
    std::memcpy(m_tables.cylinder.data(), table, 16);
    m_initial.cylinder = m_tables.cylinder;
}

void CPatDenDlg::SetEdgeDensity(const BYTE* table)
{
    if (!table)
        return;
    std::memcpy(m_tables.edge.data(), table, 16);
    m_initial.edge = m_tables.edge;
}

void CPatDenDlg::SetSinkerMotor(const BYTE* table)
{
    if (!table)
        return;
    std::memcpy(m_tables.sinker.data(), table, 16);
    m_initial.sinker = m_tables.sinker;
}

// Writes 16 bytes into the caller's buffer; for null it returns FALSE and writes nothing. The
// other two getters follow the same rule.
BOOL CPatDenDlg::GetCylinderDensity(BYTE* table) const
{
    if (!table)
        return FALSE;
    std::memcpy(table, m_tables.cylinder.data(), 16);
    return TRUE;
}

BOOL CPatDenDlg::GetEdgeDensity(BYTE* table) const
{
    if (!table)
        return FALSE;
    std::memcpy(table, m_tables.edge.data(), 16);
    return TRUE;
}

BOOL CPatDenDlg::GetSinkerMotor(BYTE* table) const
{
    if (!table)
        return FALSE;
    std::memcpy(table, m_tables.sinker.data(), 16);
    return TRUE;
}

bool CPatDenDlg::OnInitDialog()
{
    CDialogEx::OnInitDialog();
    setWindowTitle(LoadResString(IDS_DENSITY_CAPTION, QStringLiteral("Density Data")));
    m_boxes[0]->setTitle(LoadResString(IDS_PARAM_CYLINDER, QStringLiteral("Cylinder density")));
    m_boxes[1]->setTitle(LoadResString(IDS_PARAM_EDGE, QStringLiteral("Edge density")));
    m_boxes[2]->setTitle(LoadResString(IDS_PARAM_SINKER, QStringLiteral("Sinker density")));
    // Only titles and focus are set here; the values arrive in showEvent.
    m_grids[0]->setFocus(Qt::OtherFocusReason);
    adjustSize();
    return true;
}

// Filling at this point picks up tables that were set after the constructor built the empty grids.
void CPatDenDlg::showEvent(QShowEvent* event)
{
    CParamDialog::showEvent(event);
    Fill();
}

void CPatDenDlg::Fill()
{
    for (int t = 0; t < 3; ++t) {
        CGridModel* model = m_grids[std::size_t(t)]->GetGridModel();
        // Densities are numbered from 1 and bytes from 0, so number 16 is byte 15. DensityCellOf
        // gives the cell, and Collect uses it too, so the two always agree on the place.
        for (int number = 1; number <= 16; ++number) {
            const DensityCell cell = DensityCellOf(number);
            model->SetValue(cell.row, cell.column, ByteValue(Table(t)[std::size_t(number - 1)]));
        }
    }
    // A position is chosen only when there is none yet, so filling again leaves the user's cell
    // alone.
    if (m_grids[0]->GetCurrentCell().row < 0)
        m_grids[0]->SetCurrentCell(1, 1);
}

// The reverse of Fill: copies the cells of all three grids into m_tables without checking them.
// OnOK therefore tests validity first.
void CPatDenDlg::Collect()
{
    for (int t = 0; t < 3; ++t) {
        const CGridModel& model = *m_grids[std::size_t(t)]->GetGridModel();
        for (int number = 1; number <= 16; ++number) {
            const DensityCell cell = DensityCellOf(number);
            Table(t)[std::size_t(number - 1)] = BYTE(model.GetValue(cell.row, cell.column).toUInt());
        }
    }
}

// Has to run before the cells are read or their validity is tested, since text in an open editor
// is not in the model yet.
void CPatDenDlg::EndEdits()
{
    for (CParamGridCtrl* grid : m_grids)
        if (grid->IsEditing())
            grid->setFocus(Qt::OtherFocusReason); // the editor gives its text to the cell
}

void CPatDenDlg::OnOK()
{
    EndEdits();
    // All three grids are tested before anything is collected, so one refused cell keeps every
    // table from being stored.
    for (CParamGridCtrl* grid : m_grids)
        if (RefuseInvalidCell(*grid, kDensityRange))
            return;
    Collect();
    accept();
}

void CPatDenDlg::closeEvent(QCloseEvent* event)
{
    // A value still being typed is an edit like a committed one; a text its cell refused is a
    // change too (Yes then shows the range, as OK does).
    EndEdits();
    // Brings m_tables up to date with the cells, so that it can be compared with m_initial.
    Collect();
    // Refused text is not part of the collected values, so comparing the tables alone would miss
    // it and close without asking.
    const bool refused = std::any_of(m_grids.begin(), m_grids.end(),
                                     [](const CParamGridCtrl* grid) { return !grid->GetGridModel()->GetValidity().IsValid(); });
    if (!refused && SameDensities(m_tables, m_initial)) {
        event->accept();
        // This override does not call the base class, so it ends the dialog itself; reject makes
        // DoModal return IDCANCEL.
        reject();
        return;
    }
    const int answer = HosMessageBox(LoadResString(IDS_PARAM_ASK_SAVE, QStringLiteral("The data has changed. Save the changes?")),
                                     windowTitle(), MB_YESNOCANCEL | MB_ICONQUESTION);
    if (answer == IDCANCEL) {
        event->ignore();
        return;
    }
    // The close request is turned down even for Yes and No, because OnOK or reject ends the
    // dialog. After Yes, a cell that OnOK refuses thus leaves the window open for correction.
    event->ignore();
    if (answer == IDYES)
        OnOK();
    else
        reject();
}
