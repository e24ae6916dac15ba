// The action editor: the 50 actions of a chain in a tree, the shown action's valve and selector
// rows in the grids the chain editor uses, the total needles, the action number and its valve
// count, and the parts that use it. Everything it shows comes from its session
// (chain/widgets/ActionEditSession.h) and every edit goes there.
#pragma once

#include "chain/widgets/ActionEditSession.h"
#include "chain/widgets/GridClipboard.h"
#include "common/widgets/DialogEx.h"

class CTipGridCtrl;
class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

// What the opener gives the editor besides the chain.
struct ActionEditorSetup
{
    int machineType = -1;
    QStringList valveNames; // numbered: "n" or "n:name"
    int firstAction = 1;
    bool editRight = false;
    CAccessCodeCheck::Check accessCheck; // for the edit-right button
    // The edit-right button granted the right: the opener keeps it for the rest of the run.
    std::function<void()> rightGranted;
    // The opener holds a right granted earlier in the run: the button takes it without asking.
    std::function<bool()> rightHeld;
};

class CActEditDlg : public CDialogEx
{
    Q_OBJECT
public:
    CActEditDlg(const PatternMainBlock& chain, ActionEditorSetup setup, QWidget* parent = nullptr);
    ~CActEditDlg() override;

    CActionEditSession& Session() { return m_session; }
    QTreeWidget* Tree() const { return m_tree; }
    CTipGridCtrl* ValveGrid() const { return m_valveGrid; }
    CTipGridCtrl* SelectorGrid() const { return m_selGrid; }
    QLabel* InfoLabel() const { return m_info; }
    QLabel* UsageLabel() const { return m_usage; }

protected:
    bool OnInitDialog() override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildLayout();
    void FillTree();
    void ApplyRight();
    void Refresh();
    void Later(std::function<void()> work);
    std::vector<int> CheckedActions() const;
    void OnTreeCurrent(QTreeWidgetItem* current, QTreeWidgetItem* previous);
    void OnTreeMenu(const QPoint& pos);
    void OnGridMenu(CTipGridCtrl* grid, const QPoint& pos);
    void OnValveCell(int row, int column);
    // A row command of the valve grid's menu or keys.
    void RunValveGridCommand(GridClipCommand command);
    void OnSelectorCell(int row, int column);
    void OnImport();
    void OnExport();
    // The action file to read or write (a name without extension gets "TSA"); empty: cancelled.
    QString AskActionFile(bool open);
    void OnNeedleData();
    void OnRightButton();
    void OnOK();

    CActionEditSession m_session;
    ActionEditorSetup m_setup;
    QStringList m_states;
    bool m_bFilling = false;

    QTreeWidget* m_tree = nullptr;
    CTipGridCtrl* m_valveGrid = nullptr;
    CTipGridCtrl* m_selGrid = nullptr;
    QLabel* m_info = nullptr;
    QLabel* m_usage = nullptr;
    QPushButton* m_rightButton = nullptr;
};

// Opens the editor modally on the chain's actions: true after OK, with the edited actions and
// needle-selection rows in chain; Cancel or a close without keeping leaves chain as it was.
bool RunActionEditorDialog(QWidget* parent, PatternMainBlock& chain, ActionEditorSetup setup);
