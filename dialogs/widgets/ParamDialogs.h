// The parameter dialogs of a pattern, on the program's dialog base and its editing grids:
// CHeelColorDlg (heel colour change) and CTqloopDlg (tuck/press loops), CWagenMaoDlg (heel
// terry), CSetMainSpindle (main feeder) and CTormel7FWgHsDlg (face-needle heel feeders), and
// CPatDenDlg (the three density tables). What they edit and check is in dialogs/ParamDialogs.h.
#pragma once

#include "common/ColorTable.h"
#include "common/GridItems.h"
#include "common/widgets/DialogEx.h"
#include "common/widgets/GridCtrlExt.h"
#include "dialogs/ParamDialogs.h"

#include <QList>

#include <array>
#include <optional>

#include <vector>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

// A check box cell: a boolean value drawn as a box, toggled by a click or the space bar.
class CGridCheckItem : public CGridItem
{
public:
    explicit CGridCheckItem(bool checked);
    bool IsChecked() const { return m_varValue.toBool(); }
    QString FormatItem() const override { return QString(); }
    bool TextToVar(const QString&) override { return false; }
    bool PaintValue(QPainter& painter, const QRect& rect, const QPalette& palette) const override;
};

// The grid of the parameter dialogs: a check cell never opens an editor; a click on it or the
// space bar while it is current toggles it.
class CParamGridCtrl : public CTipGridCtrl
{
    Q_OBJECT
public:
    explicit CParamGridCtrl(int gridId, QWidget* parent = nullptr);
    // Toggles the check cell; false for any other cell.
    bool ToggleCheck(int row, int column);

signals:
    void checkToggled(int row, int column);

protected:
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
};

// The base of the parameter dialogs: the OK and Cancel buttons under the content.
class CParamDialog : public CDialogEx
{
    Q_OBJECT
public:
    explicit CParamDialog(QWidget* parent = nullptr);
    int DoModal();
    QPushButton* OkButton() const { return m_ok; }
    QPushButton* CancelButton() const { return m_cancel; }

protected:
    // Adds a row of buttons with OK and Cancel at the right under the content; extra buttons go
    // to the left.
    void AddButtonRow(class QVBoxLayout* layout, QPushButton* extra = nullptr);
    virtual void OnOK() = 0;
    // A grid cell that is invalid (a text it refused, a value outside its range): the range
    // message (by default that of the cell's type) and the cell made current; false when all pass.
    bool RefuseInvalidCell(CGridCtrlExt& grid, std::optional<NumberRange> range = std::nullopt);

    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
};

// ---------------------------------------------------------------------------------------------

// A parameter dialog on one grid whose rows can be cleared one at a time from the grid's context
// menu or all at once with a button, each after a question.
class CClearableGridDlg : public CParamDialog
{
    Q_OBJECT
public:
    CParamGridCtrl* Grid() const { return m_grid; }
    QPushButton* ClearAllButton() const { return m_clearAll; }
    // The context menu's clear of the current cell's row (as if chosen from the menu at that
    // cell); false when the menu would not show.
    bool ClearSelection();
    // The label the context menu names for the current cell; empty when there is none.
    QString SelectionLabel() const;

protected:
    CClearableGridDlg(const QString& gridName, QWidget* parent);
    // The label of the clear item for a cell's row; empty: the row offers none.
    virtual QString CellLabel(int row, int column) const = 0;
    virtual void BuildRows() = 0;
    // Moves the grid's cells into the session.
    virtual void Collect() = 0;
    virtual void ClearSessionRow(int row) = 0;
    virtual void ClearSessionAll() = 0;
    virtual void MarkModified() = 0;
    // What OK does before its own check: the edit in progress ended, an invalid cell refused
    // (false), the cells collected.
    bool CollectForOK();

    CParamGridCtrl* m_grid = nullptr;
    QPushButton* m_clearAll = nullptr;
    QString m_lastClear = QStringLiteral(" "); // the text of the last clear asked for

private:
    void OnClearAll();
    void ShowContextMenu(const QPoint& pos);
};

class CHeelColorDlg : public CClearableGridDlg
{
    Q_OBJECT
public:
    explicit CHeelColorDlg(QWidget* parent = nullptr);
    void SetData(const HeelColorGroup (&groups)[4]) { m_session.SetData(groups); }
    bool GetData(HeelColorGroup (&groups)[4]) const
    {
        m_session.GetData(groups);
        return true;
    }
    bool IsModified() const { return m_session.IsModified(); }

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    QString CellLabel(int row, int column) const override;
    void BuildRows() override;
    void Collect() override;
    void ClearSessionRow(int row) override { m_session.ClearRow(row); }
    void ClearSessionAll() override { m_session.ClearAll(); }
    void MarkModified() override { m_session.SetModified(); }

private:
    CHeelColourSession m_session;
};

class CTqloopDlg : public CClearableGridDlg
{
    Q_OBJECT
public:
    explicit CTqloopDlg(QWidget* parent = nullptr);
    void SetData(int width, const WORD (&loops)[4][2][2]) { m_session.SetData(width, loops); }
    void GetData(WORD (&loops)[4][2][2]) const { m_session.GetData(loops); }
    bool IsModified() const { return m_session.IsModified(); }
    QLabel* WidthLabel() const { return m_width; }

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    QString CellLabel(int row, int) const override { return TuckSelectionLabel(row); }
    void BuildRows() override;
    void Collect() override;
    void ClearSessionRow(int row) override { m_session.ClearRow(row); }
    void ClearSessionAll() override { m_session.ClearAll(); }
    void MarkModified() override { m_session.SetModified(); }

private:
    CTuckLoopSession m_session;
    QLabel* m_width = nullptr;
};

class CWagenMaoDlg : public CParamDialog
{
    Q_OBJECT
public:
    explicit CWagenMaoDlg(QWidget* parent = nullptr);
    int m_nWidth = 0;
    int m_nHeight = 0;
    DWORD m_table[4] = {};
    CParamGridCtrl* Grid() const { return m_grid; }

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    CParamGridCtrl* m_grid = nullptr;
    QLabel* m_widthLabel = nullptr;
    QLabel* m_heightLabel = nullptr;
};

// The main feeder dialog and the face-needle heel feeder dialog share their window: a grid of a
// number column and check columns, and the lead and overlap fields (hidden in the face-needle
// dialog, whose values pass through unchanged).
class CFeederMaskDlg : public CParamDialog
{
    Q_OBJECT
public:
    explicit CFeederMaskDlg(QWidget* parent = nullptr);
    FeederMaskRequest m_request;
    CParamGridCtrl* Grid() const { return m_grid; }
    QLineEdit* LeadEdit() const { return m_lead; }
    QLineEdit* OverlapEdit() const { return m_overlap; }

protected:
    // The caption, the check columns' titles and the number of rows.
    virtual QString Caption() const = 0;
    virtual QStringList ColumnTitles() const = 0;
    virtual int RowCount() const = 0;
    virtual bool EditsLead() const = 0;
    bool OnInitDialog() override;
    void OnOK() override;

private:
    CParamGridCtrl* m_grid = nullptr;
    QLabel* m_leadLabel = nullptr;
    QLabel* m_overlapLabel = nullptr;
    QLineEdit* m_lead = nullptr;
    QLineEdit* m_overlap = nullptr;
};

class CSetMainSpindle : public CFeederMaskDlg
{
    Q_OBJECT
public:
    using CFeederMaskDlg::CFeederMaskDlg;

protected:
    QString Caption() const override;
    QStringList ColumnTitles() const override;
    int RowCount() const override;
    bool EditsLead() const override { return true; }
};

class CTormel7FWgHsDlg : public CFeederMaskDlg
{
    Q_OBJECT
public:
    using CFeederMaskDlg::CFeederMaskDlg;

protected:
    QString Caption() const override;
    QStringList ColumnTitles() const override;
    int RowCount() const override;
    bool EditsLead() const override { return false; }
};

class CPatDenDlg : public CParamDialog
{
    Q_OBJECT
public:
    explicit CPatDenDlg(QWidget* parent = nullptr);
    void SetCylinderDensity(const BYTE* table);
    void SetEdgeDensity(const BYTE* table);
    void SetSinkerMotor(const BYTE* table);
    BOOL GetCylinderDensity(BYTE* table) const;
    BOOL GetEdgeDensity(BYTE* table) const;
    BOOL GetSinkerMotor(BYTE* table) const;
    const DensityRequest& Tables() const { return m_tables; }
    // Grid 0 cylinder, 1 edge, 2 sinker.
    CParamGridCtrl* Grid(int table) const { return m_grids[std::size_t(table)]; }

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void Fill();
    void Collect();
    // Ends the edit in progress in any grid.
    void EndEdits();
    std::array<BYTE, 16>& Table(int table);

    DensityRequest m_tables;
    DensityRequest m_initial;
    std::array<CParamGridCtrl*, 3> m_grids{};
    std::array<QGroupBox*, 3> m_boxes{};
};
