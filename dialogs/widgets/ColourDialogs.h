// The colour replace dialog (CColorChange) and the re-colour dialog (CChongSeDlg).
//
// CColorChange asks for a source colour and the colour that replaces it (mode 0) or with which it
// is exchanged (mode 1). The caller sets m_nMode and the two colour lists before DoModal; after
// IDOK m_nSrcColor and m_nDstColor hold the pair. A pair of equal colours, or a side without a
// colour, is refused with a message and the dialog stays open.
//
// CChongSeDlg shows one row per colour of the selection and one check box column per layer
// kind 3..12: the colour is to be set in the ticked layers as well. OK gives the rows with at
// least one tick; without any it ends as Cancel.
#pragma once

#include "common/ColorTable.h"
#include "common/widgets/DialogEx.h"
#include "document/DocumentServices.h"
#include "platform/WinTypes.h"

#include <QDialog>
#include <QList>

#include <vector>

class CColourPickerCB;
class QLabel;
class QPushButton;
class QTableWidget;

class CColorChange : public QDialog
{
    Q_OBJECT
public:
    explicit CColorChange(QWidget* parent = nullptr);

    // IDOK or IDCANCEL.
    int DoModal();
    // Fills a combo again from its colour list: bit 1 the source, bit 2 the target.
    void RefillCombos(int which);

    int m_nMode = 0;                 // 0 replace, 1 swap
    COLORREF m_nSrcColor = CLR_INVALID;
    COLORREF m_nDstColor = CLR_INVALID;

    CColourPickerCB* SourceCombo() const { return m_cbSource; }
    CColourPickerCB* TargetCombo() const { return m_cbTarget; }
    QLabel* ArrowLabel() const { return m_arrow; }
    QPushButton* OkButton() const { return m_ok; }
    QPushButton* ExitButton() const { return m_exit; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void OnOK();

    CColourPickerCB* m_cbSource = nullptr; // 32744
    CColourPickerCB* m_cbTarget = nullptr; // 32745
    QLabel* m_arrow = nullptr;             // 32746
    QPushButton* m_ok = nullptr;
    QPushButton* m_exit = nullptr;
    bool m_initialised = false;
};

// On the program's dialog base: Enter and Escape do not close it (Enter would run the
// re-colour).
class CChongSeDlg : public CDialogEx
{
    Q_OBJECT
public:
    explicit CChongSeDlg(QWidget* parent = nullptr);

    int DoModal();
    // The colours to offer (their flags are ignored) and, after OK, the result.
    void SetColorSet(const std::vector<ColourViewSelection>& colours) { m_colorSet = colours; }
    std::vector<ColourViewSelection> GetColorSet() const { return m_colorSet; }

    QList<tagCOLOROBJ> m_colors;          // the view's legend: the names of the colour cells
    std::vector<RecolourColumn> m_columns; // the layer columns

    QTableWidget* Grid() const { return m_grid; }
    QPushButton* OkButton() const { return m_ok; }
    QPushButton* CancelButton() const { return m_cancel; }
    // The grid column of a layer kind; -1 when the dialog has none.
    int ColumnOfKind(int kind) const;

protected:
    bool OnInitDialog() override;

private:
    void OnOK();

    std::vector<ColourViewSelection> m_colorSet;
    std::vector<ColourViewSelection> m_rows;
    QTableWidget* m_grid = nullptr; // 100
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
};
