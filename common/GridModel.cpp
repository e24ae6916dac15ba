/*
 * Holds the cells of an editing grid as rows of owned CGridItem objects and offers them to Qt
 * views as a flat table. Every row is kept as long as m_columns, so a check against the column
 * count is enough before a cell is indexed. Each cell also carries a pointer to the model and its
 * own row and column; these must match its place in m_rows, because OnItemChanged turns them into
 * the index to redraw. User edits come in through setData or EditCell and are announced with
 * cellEdited, while SetValue writes from the program without that signal being sent here.
 */
#include "common/GridModel.h"

#include <QColor>

#include <algorithm>

namespace {

// The filler of a cell a row was not given: empty and not editable.
std::unique_ptr<CGridItem> EmptyCell()
{
    auto item = std::make_unique<CGridItem>();
    item->Enable(false);
    return item;
}

} // namespace

CGridModel::CGridModel(int gridId, QObject* parent) : QAbstractTableModel(parent), m_nGridId(gridId) {}

CGridModel::~CGridModel() = default;

int CGridModel::AddColumn(const QString& title, int width, Qt::Alignment alignment)
{
    // The new column goes last, so its index is the count before the push: a grid of 3 columns
    // gets column 3.
    const int column = GetColumnCount();
    beginInsertColumns(QModelIndex(), column, column);
    // The title takes the same alignment as the cells at first; a later SetColumnAlign moves only
    // the cells.
    m_columns.push_back(Column{title, width, alignment, alignment});
    // Rows that already exist grow by one disabled filler each, since GetItem indexes a row after
    // checking only the column count.
    for (std::size_t r = 0; r < m_rows.size(); ++r) {
        m_rows[r].cells.push_back(EmptyCell());
        Adopt(m_rows[r].cells.back().get(), int(r), column);
    }
    endInsertColumns();
    emit columnLayoutChanged();
    return column;
}

void CGridModel::SetColumnTitle(int column, const QString& title)
{
    if (column < 0 || column >= GetColumnCount())
        return;
    m_columns[std::size_t(column)].title = title;
    emit headerDataChanged(Qt::Horizontal, column, column);
}

QString CGridModel::GetColumnTitle(int column) const
{
    return column >= 0 && column < GetColumnCount() ? m_columns[std::size_t(column)].title : QString();
}

void CGridModel::SetColumnWidth(int column, int width)
{
    if (column < 0 || column >= GetColumnCount())
        return;
    m_columns[std::size_t(column)].width = width;
    emit columnLayoutChanged();
}

int CGridModel::GetColumnWidth(int column) const
{
    return column >= 0 && column < GetColumnCount() ? m_columns[std::size_t(column)].width : 0;
}

void CGridModel::SetColumnAlign(int column, Qt::Alignment alignment)
{
    if (column < 0 || column >= GetColumnCount())
        return;
    m_columns[std::size_t(column)].alignment = alignment;
    emit headerDataChanged(Qt::Horizontal, column, column);
    // Without rows there is no valid bottom index to send.
    if (!m_rows.empty())
        emit dataChanged(index(0, column), index(GetRowCount() - 1, column));
}

void CGridModel::SetHeaderAlign(int column, Qt::Alignment alignment)
{
    if (column < 0 || column >= GetColumnCount())
        return;
    m_columns[std::size_t(column)].headerAlignment = alignment;
    emit headerDataChanged(Qt::Horizontal, column, column);
}

Qt::Alignment CGridModel::GetColumnAlign(int column) const
{
    return column >= 0 && column < GetColumnCount() ? m_columns[std::size_t(column)].alignment
                                                    : Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter);
}

// Ties a cell to this model and to its place. It has to run again whenever the place shifts, as
// OnItemChanged passes over cells of another owner and trusts the stored numbers.
void CGridModel::Adopt(CGridItem* item, int row, int column)
{
    item->m_pOwner = this;
    item->m_nRow = row;
    item->m_nColumn = column;
}

void CGridModel::Renumber()
{
    for (std::size_t r = 0; r < m_rows.size(); ++r)
        for (std::size_t c = 0; c < m_rows[r].cells.size(); ++c)
            Adopt(m_rows[r].cells[c].get(), int(r), int(c));
}

int CGridModel::AddRow(Cells cells, const QString& name)
{
    const int row = GetRowCount();
    // Resizing cuts surplus cells and pads a short row with null pointers. The loop below replaces
    // the nulls, also those the caller passed, so no stored cell is null: 3 cells given for 5
    // columns end up with 2 fillers.
    cells.resize(m_columns.size());
    for (std::unique_ptr<CGridItem>& cell : cells)
        if (!cell)
            cell = EmptyCell();
    beginInsertRows(QModelIndex(), row, row);
    m_rows.push_back(GridRow{name, std::move(cells)});
    // The cells get their numbers before endInsertRows, because views may read the new row as soon
    // as that call announces it.
    for (std::size_t c = 0; c < m_rows.back().cells.size(); ++c)
        Adopt(m_rows.back().cells[c].get(), row, int(c));
    endInsertRows();
    return row;
}

bool CGridModel::SetItem(int row, int column, std::unique_ptr<CGridItem> item)
{
    if (!item || row < 0 || row >= GetRowCount() || column < 0 || column >= GetColumnCount())
        return false;
    Adopt(item.get(), row, column);
    // The assignment destroys the cell that was here, so pointers to it from an earlier GetItem
    // are no longer valid.
    m_rows[std::size_t(row)].cells[std::size_t(column)] = std::move(item);
    emit dataChanged(index(row, column), index(row, column));
    return true;
}

void CGridModel::SetRowName(int row, const QString& name)
{
    if (row < 0 || row >= GetRowCount())
        return;
    m_rows[std::size_t(row)].name = name;
    emit headerDataChanged(Qt::Vertical, row, row);
}

QString CGridModel::GetRowName(int row) const
{
    return row >= 0 && row < GetRowCount() ? m_rows[std::size_t(row)].name : QString();
}

void CGridModel::RemoveAll()
{
    // Only the rows go; the columns with their titles and widths stay, and the grid can be
    // refilled with AddRow.
    beginResetModel();
    m_rows.clear();
    endResetModel();
}

void CGridModel::RemoveRows(const std::set<int>& rows)
{
    // Runs from the highest number down, so that a removal does not shift rows still to be
    // removed: for {1, 3} row 3 goes first and row 1 keeps its number. Each row has its own
    // begin/end pair, as the numbers need not be adjacent.
    for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
        const int row = *it;
        if (row < 0 || row >= GetRowCount())
            continue;
        beginRemoveRows(QModelIndex(), row, row);
        m_rows.erase(m_rows.begin() + row);
        endRemoveRows();
    }
    // Rows below a removed one have moved up, so their cells hold old numbers until this pass:
    // with row 1 removed, the cells of old row 3 become row 2.
    Renumber();
}

CGridItem* CGridModel::GetItem(int row, int column) const
{
    if (row < 0 || row >= GetRowCount() || column < 0 || column >= GetColumnCount())
        return nullptr;
    // The model keeps ownership; the pointer lasts until the cell is replaced or its row removed.
    return m_rows[std::size_t(row)].cells[std::size_t(column)].get();
}

QVariant CGridModel::GetValue(int row, int column) const
{
    const CGridItem* item = GetItem(row, column);
    return item ? item->GetValue() : QVariant();
}

bool CGridModel::SetValue(int row, int column, const QVariant& value)
{
    CGridItem* item = GetItem(row, column);
    if (!item)
        return false;
    // IsEditable is not asked here, so the program can also fill cells that the user cannot edit.
    item->SetValue(value);
    return true;
}

bool CGridModel::EditCell(int row, int column, const QString& text)
{
    CGridItem* item = GetItem(row, column);
    if (!item || !item->IsEditable())
        return false;
    // The cell itself decides whether it takes the text. A refused text leaves the changed mark
    // alone and sends no cellEdited, but the grid is still redrawn.
    const bool taken = item->OnEndEdit(text);
    if (taken)
        item->SetChanged(true);
    // A rule may touch other cells (a set number taken from another row): redraw the grid.
    EmitAllChanged();
    if (taken)
        emit cellEdited(row, column);
    return taken;
}

int CGridModel::GetFault(int row, int column) const
{
    const CGridItem* item = GetItem(row, column);
    // A place outside the grid counts as having no fault.
    return item ? item->GetFault() : kFaultNone;
}

GridValidity CGridModel::GetValidity() const
{
    GridValidity validity;
    for (int r = 0; r < GetRowCount(); ++r) {
        for (int c = 0; c < GetColumnCount(); ++c) {
            switch (GetFault(r, c)) {
            case kFaultEmpty: ++validity.empty; break;
            case kFaultAtLimit: ++validity.atLimit; break;
            case kFaultInvalid:
                // The test sees the count before the increment, so only the first invalid cell is
                // recorded. The scan goes row by row: with invalid cells at {2, 1} and {1, 4}, the
                // position kept is {1, 4} and the count is 2.
                if (validity.invalid++ == 0) {
                    validity.firstInvalidRow = r;
                    validity.firstInvalidColumn = c;
                }
                break;
            default: break;
            }
        }
    }
    return validity;
}

void CGridModel::OnItemChanged(const CGridItem* item)
{
    // A cell that this model has not adopted, or whose row number lies outside the grid, is passed
    // over without a signal.
    if (item && item->GetOwner() == this && item->GetRow() >= 0 && item->GetRow() < GetRowCount()) {
        const QModelIndex at = index(item->GetRow(), item->GetColumn());
        emit dataChanged(at, at);
    }
}

void CGridModel::EmitAllChanged()
{
    if (GetRowCount() > 0 && GetColumnCount() > 0)
        emit dataChanged(index(0, 0), index(GetRowCount() - 1, GetColumnCount() - 1));
}

// Cells have no children, so a valid parent must give 0, as Qt expects of a table model.
int CGridModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : GetRowCount(); }

int CGridModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : GetColumnCount(); }

QVariant CGridModel::data(const QModelIndex& index, int role) const
{
    const CGridItem* item = GetItem(index.row(), index.column());
    if (!item)
        return QVariant();
    switch (role) {
    case Qt::DisplayRole: return item->GetLabel();
    case Qt::EditRole: return item->FormatItem();
    case Qt::BackgroundRole: {
        const COLORREF colour = item->GetCellBackground();
        // An empty variant leaves the background to the view instead of painting a fixed default
        // colour.
        return colour == kDefaultCellColour ? QVariant() : QVariant(QColor::fromRgb(ColorRefToRgb(colour)));
    }
    case Qt::TextAlignmentRole: return QVariant::fromValue(GetColumnAlign(index.column()));
    case ValueRole: return item->GetValue();
    case FaultRole: return item->GetFault();
    case SwatchRole: {
        const std::optional<COLORREF> swatch = item->GetSwatchColour();
        // Having no swatch is told by an empty variant, not by 0, because 0 is a real colour
        // (black).
        return swatch ? QVariant::fromValue<uint>(*swatch) : QVariant();
    }
    case EditorRole: return int(item->GetEditorKind());
    case TooltipRole: return item->GetValueTooltip(item->IsTruncated());
    default: return QVariant();
    }
}

bool CGridModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    CGridItem* item = GetItem(index.row(), index.column());
    if (!item)
        return false;
    if (role == Qt::EditRole)
        return EditCell(index.row(), index.column(), value.toString());
    if (role == ValueRole) {
        // A value chosen from a list in place (a colour).
        if (!item->IsEditable())
            return false;
        // Unlike the text path through EditCell, the value is stored without asking OnEndEdit. The
        // changed mark is set before cellEdited, so that slots already see it.
        item->SetValue(value);
        item->SetChanged(true);
        emit cellEdited(index.row(), index.column());
        return true;
    }
    return false;
}

Qt::ItemFlags CGridModel::flags(const QModelIndex& index) const
{
    const CGridItem* item = GetItem(index.row(), index.column());
    if (!item)
        return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    // The flag follows the kind of editor alone; IsEditable is asked when the edit arrives, in
    // EditCell or setData.
    if (item->GetEditorKind() != GridEditor::None)
        flags |= Qt::ItemIsEditable;
    return flags;
}

QVariant CGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal) {
        if (section < 0 || section >= GetColumnCount())
            return QVariant();
        if (role == Qt::DisplayRole)
            return m_columns[std::size_t(section)].title;
        if (role == Qt::TextAlignmentRole)
            return QVariant::fromValue(m_columns[std::size_t(section)].headerAlignment);
        return QVariant();
    }
    if (role == Qt::DisplayRole && section >= 0 && section < GetRowCount()) {
        const QString& name = m_rows[std::size_t(section)].name;
        // A row without a name shows its number counted from 1, so section 0 reads 1.
        return name.isEmpty() ? QVariant(section + 1) : QVariant(name);
    }
    return QAbstractTableModel::headerData(section, orientation, role);
}
