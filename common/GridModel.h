// The content of an editing grid: titled columns and rows of cells (GridItems.h), built from
// code, read and written by row and column, with the validation state of its cells. The grid
// control (common/widgets/GridCtrlExt.h) shows and edits it.
#pragma once

#include "common/GridItems.h"

#include <QAbstractTableModel>

#include <memory>
#include <set>
#include <vector>

// What the faults of a grid's cells add up to.
struct GridValidity
{
    int invalid = 0;  // cells with fault 3
    int empty = 0;    // cells with fault 1
    int atLimit = 0;  // cells with fault 2
    int firstInvalidRow = -1;
    int firstInvalidColumn = -1;
    bool IsValid() const { return invalid == 0; }
};

class CGridModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    using Cells = std::vector<std::unique_ptr<CGridItem>>;

    // The model's own roles besides Qt's.
    enum Role
    {
        ValueRole = Qt::UserRole + 1, // the cell's value (setData: from the program or a colour list)
        FaultRole,                    // the fault shown (int)
        SwatchRole,                   // the swatch colour of a colour cell (COLORREF as uint)
        EditorRole,                   // GridEditor as int
        TooltipRole,                  // the cell's tooltip for its last drawing
    };

    explicit CGridModel(int gridId = 0, QObject* parent = nullptr);
    ~CGridModel() override;

    int GetGridId() const { return m_nGridId; }

    // Columns: title, width in pixels and the alignment of the cells and the title.
    int AddColumn(const QString& title, int width = 80, Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter);
    int GetColumnCount() const { return int(m_columns.size()); }
    void SetColumnTitle(int column, const QString& title);
    QString GetColumnTitle(int column) const;
    void SetColumnWidth(int column, int width);
    int GetColumnWidth(int column) const;
    void SetColumnAlign(int column, Qt::Alignment alignment);
    Qt::Alignment GetColumnAlign(int column) const;
    // The alignment of the title alone (the column's alignment until set).
    void SetHeaderAlign(int column, Qt::Alignment alignment);

    // Adds a row of cells (a row shorter than the columns is filled with empty disabled cells,
    // cells beyond the columns are dropped); gives the new row's index.
    int AddRow(Cells cells, const QString& name = QString());
    // The cells of a row from the arguments: Row(std::make_unique<CGridItemEx>(...), ...).
    template <class... Items> static Cells Row(std::unique_ptr<Items>... items)
    {
        Cells cells;
        (cells.push_back(std::move(items)), ...);
        return cells;
    }
    // Puts a cell in place of the one at {row, column}; false outside the grid.
    bool SetItem(int row, int column, std::unique_ptr<CGridItem> item);
    int GetRowCount() const { return int(m_rows.size()); }
    void SetRowName(int row, const QString& name);
    QString GetRowName(int row) const;
    void RemoveAll();
    // Removes the rows of the set (numbers outside the grid are passed over).
    void RemoveRows(const std::set<int>& rows);

    // The cell at {row, column}; null outside the grid.
    CGridItem* GetItem(int row, int column) const;
    template <class T> T* GetItemAs(int row, int column) const { return dynamic_cast<T*>(GetItem(row, column)); }
    QVariant GetValue(int row, int column) const;
    // Sets a value from the program; false outside the grid.
    bool SetValue(int row, int column, const QVariant& value);
    // Ends an in-place edit of the cell with the text, as the grid does; false when the cell is
    // not editable or refused the text.
    bool EditCell(int row, int column, const QString& text);

    int GetFault(int row, int column) const;
    GridValidity GetValidity() const;

    // Called by the cells.
    void OnItemChanged(const CGridItem* item);
    void OnSelectorRowEdited(int row, int dataIndex) { emit selectorRowChanged(row, dataIndex); }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

signals:
    // An in-place edit of the cell was taken.
    void cellEdited(int row, int column);
    // In the selector grid: the data index of a row was edited; the row's picture shows data row
    // dataIndex (value - 1).
    void selectorRowChanged(int row, int dataIndex);
    // Columns were added or their widths changed.
    void columnLayoutChanged();

private:
    struct Column
    {
        QString title;
        int width = 80;
        Qt::Alignment alignment;
        Qt::Alignment headerAlignment;
    };
    struct GridRow
    {
        QString name;
        Cells cells;
    };
    void Adopt(CGridItem* item, int row, int column);
    void Renumber();
    void EmitAllChanged();

    int m_nGridId;
    std::vector<Column> m_columns;
    std::vector<GridRow> m_rows;
    bool m_bInEdit = false;
};
