// The pattern import conversion dialog (CLoadConform: which parts of another pattern to take and
// what each of its colours becomes) and the chain import selection dialog (CLoadChainDlg: which
// settings travel with an imported chain and whether its needle count is adapted).
#pragma once

#include "common/ColorTable.h"
#include "dialogs/ImportDialogRules.h"
#include "common/widgets/DialogEx.h"
#include "platform/WinTypes.h"

#include <QDialog>
#include <QList>

#include <array>

class QButtonGroup;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QTableWidget;

// On the program's dialog base: Enter and Escape do not close it.
class CLoadConform : public CDialogEx
{
    Q_OBJECT
public:
    explicit CLoadConform(QWidget* parent = nullptr);
    int DoModal();

    // Set by the opener.
    QList<tagCOLOROBJ> m_sourceColours;
    QList<tagCOLOROBJ> m_targetColours;
    std::array<BYTE, kConformColourCount> m_usedColours{};
    int m_nFileType = 0;
    int m_nMachineType = -1;
    // Results after IDOK: one choice per part row, and per used colour index the target index
    // (-1 none); unused indexes stay 0.
    std::array<int, kConformRowCount> m_partChoices{};
    std::array<int, kConformColourCount> m_colourMap{};

    QTableWidget* PartGrid() const { return m_partGrid; }
    QTableWidget* ColourGrid() const { return m_colourGrid; }
    QPushButton* OkButton() const { return m_ok; }
    QPushButton* CancelButton() const { return m_cancel; }

protected:
    bool OnInitDialog() override;

private:
    void OnOK();

    QTableWidget* m_partGrid = nullptr;   // 101
    QTableWidget* m_colourGrid = nullptr; // 102
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
    std::vector<int> m_colourRows; // the colour index of each colour row
};

class CLoadChainDlg : public QDialog
{
    Q_OBJECT
public:
    explicit CLoadChainDlg(QWidget* parent = nullptr);
    int DoModal();

    // The information text from the two total needle counts.
    void SetNeedleCounts(int current, long long file);

    // 0 keep the needle count, 1 change it, -1 no choice (the needle controls are hidden).
    int m_nNeedleChoice = 0;
    // Per section: low byte available, high byte chosen.
    std::array<WORD, kChainImportSections> m_sections;
    QString m_strInfo;

    QTableWidget* Grid() const { return m_grid; }
    QRadioButton* KeepButton() const { return m_keep; }
    QRadioButton* ChangeButton() const { return m_change; }
    QGroupBox* NeedleGroup() const { return m_group; }
    QLabel* InfoLabel() const { return m_info; }
    QPushButton* OkButton() const { return m_ok; }
    QPushButton* CancelButton() const { return m_cancel; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void OnInitDialog();
    void OnOK();

    QTableWidget* m_grid = nullptr; // 101
    QGroupBox* m_group = nullptr;   // 2009
    QRadioButton* m_keep = nullptr;   // 1796
    QRadioButton* m_change = nullptr; // 1797
    QLabel* m_info = nullptr;         // 1048
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
    std::vector<int> m_rowSections; // the section of each grid row
    bool m_initialised = false;
};
