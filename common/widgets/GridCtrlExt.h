// The editing grids of the program: a table of cells (common/GridModel.h) with its own keyboard
// navigation to the next editable cell, an optional background brush, cells drawn in their fault
// colours and edited in place by a line edit, a spin box, an option list or a colour list; and
// the grid with cell tooltips of its own for the chain editors, whose cell texts are often longer
// than their cells.
#pragma once

#include "common/GridModel.h"
#include "common/GridNavigation.h"
#include "platform/WinTypes.h"

#include <QBrush>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QTableView>

#include <optional>
#include <set>

class CGridCtrlExt;
class QLabel;
class QToolBar;

// Draws the cells of a grid and makes their in-place editors.
class CGridItemDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit CGridItemDelegate(CGridCtrlExt* grid);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // The editor made last (null once it is gone).
    QWidget* LastEditor() const { return m_lastEditor; }

protected:
    // Watches the windows of the in-place lists besides the editors.
    bool eventFilter(QObject* object, QEvent* event) override;

private:
    CGridCtrlExt* m_grid;
    mutable QPointer<QWidget> m_lastEditor;
    mutable bool m_bInCommit = false;
};

class CGridCtrlExt : public QTableView
{
    Q_OBJECT
public:
    // gridId: the id the cells' rules know (gridid in common/GridItems.h).
    explicit CGridCtrlExt(int gridId = 0, QWidget* parent = nullptr);
    ~CGridCtrlExt() override;

    CGridModel* GetGridModel() const { return m_pModel; }
    int GetGridId() const { return m_pModel->GetGridId(); }
    CGridItemDelegate* GetItemDelegate() const { return m_pDelegate; }

    // The cell a key moves the current cell to (GetNextGridCell over the editable cells).
    virtual GridCellPos GetNextCell(int row, int column, GridKey key) const;

    // The grid's own background brush (none by default: the style's background).
    void SetBackgroundBrush(const QBrush& brush);
    void ClearBackgroundBrush();
    bool HasBackgroundBrush() const { return m_brBackground.has_value(); }

    // A window that repaints whenever an in-place list of the grid closes (the host the grid
    // lies in).
    void SetRepaintHost(QWidget* host) { m_pRepaintHost = host; }

    void SetCurrentCell(int row, int column);
    GridCellPos GetCurrentCell() const;
    bool IsEditing() const { return state() == QAbstractItemView::EditingState; }

    // The rows of all selected cells.
    static void GetSelectedRowSet(const CGridCtrlExt& grid, std::set<int>& rows);
    // Removes the rows; redraws at once when asked.
    static void RemoveRows(CGridCtrlExt& grid, const std::set<int>& rows, bool redraw);

    // Called by the delegate when an in-place list closed with a choice.
    void OnInPlaceListClosed();

    // Does nothing: typed text goes into cells only.
    void keyboardSearch(const QString& search) override;

    using QTableView::edit;

protected:
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void ApplyColumnLayout();
    void MoveTo(GridCellPos pos);

    // The current cell a click asked to edit, opened once the click's release is handled.
    QPersistentModelIndex m_clickedForEdit;

    CGridModel* m_pModel;
    CGridItemDelegate* m_pDelegate;
    std::optional<QBrush> m_brBackground;
    QPointer<QWidget> m_pRepaintHost;
};

// The grid of the chain editors: a cell whose text is cut off shows it whole in a tip laid over
// the cell, a cell with a range shows the range, a row header shows the row's name.
class CTipGridCtrl : public CGridCtrlExt
{
    Q_OBJECT
public:
    explicit CTipGridCtrl(int gridId = 0, QWidget* parent = nullptr);
    ~CTipGridCtrl() override;

    // Shows or hides the tip for the pointer at point (in the grid's coordinates): nothing while
    // a cell is edited, a popup menu is open or the pointer lies inside the tip.
    virtual void TrackToolTip(const QPoint& point);

    bool IsToolTipVisible() const;
    QString GetToolTipText() const;
    QLabel* ToolTipLabel() const { return m_pTip; }

    using CGridCtrlExt::edit;

protected:
    bool viewportEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void ShowTip(const QString& text, const QRect& globalRect);
    void HideTip();

    QLabel* m_pTip; // a window of its own, owned here
};

// Shows or hides every button of a tool bar whose command id (the action's data) lies in
// [firstId, lastId].
void SetToolbarButtonsVisible(QToolBar* toolBar, UINT firstId, UINT lastId, bool visible);
