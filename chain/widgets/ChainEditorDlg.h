// The chain editor dialog: the chain name and total needles above the tree of parts, the
// current part's fields and heel fields, its four command sets on tabs named by the CY row they
// use, its circle-control rows, and the current action with its valve and needle-selector rows.
// Everything it shows comes from its session (chain/ChainEditSession.h), and every edit goes
// there; the dialog only lays out, refills and asks.
#pragma once

#include "chain/ChainEditSession.h"
#include "chain/widgets/GridClipboard.h"
#include "common/widgets/DialogEx.h"
#include "common/widgets/TabWndEx.h"

#include <array>
#include <functional>
#include <set>

class CCmdTabWnd;
class CTipGridCtrl;
class QAction;
class QCheckBox;
class QKeyEvent;
class QMenu;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class QVBoxLayout;

// What the opener gives the editor besides the chain.
struct ChainEditorSetup
{
    int machineType = -1;
    std::set<int> commandCodes;  // the machine's chain commands
    QStringList valveNames;      // numbered: "n" or "n:name"
    int patternHeight = 0;
    bool advanced = false;
    CAccessCodeCheck::Check accessCheck; // for the rights button
    // The pattern views mark the courses of a part (slot + 1) of the block; null: none.
    std::function<void(PatternMainBlock* block, int partNumber)> publishPart;
    // Confirms a new total needle count; scale is the "scale the pattern too" choice.
    std::function<bool(int oldCount, int newCount, bool& scale)> confirmNeedles;
    // The docked editor: only the part area, without the action area and the dialog's buttons.
    bool partAreaOnly = false;
    // Loading a chain from a file: the opener asks for the file and its sections and writes the
    // pattern tables taken into its document; chain is the editor's chain in and the loaded one
    // out, title the file's name. Null: the editor has nothing to load with.
    std::function<bool(PatternMainBlock& chain, QString& title)> loadChainFile;
    QString templateDir; // made before a template is chosen or saved
    QString clientName;  // the maker's name a saved template carries
    // The density tables dialog on the three tables; true after OK with the edited tables.
    // Null: the editor has no density dialog.
    using DensityEditor = std::function<bool(std::array<BYTE, 16>& cylinder, std::array<BYTE, 16>& edge, std::array<BYTE, 16>& sinker)>;
    DensityEditor editDensity;
    // The rights button granted the right: the opener keeps it for the rest of the run.
    std::function<void()> rightGranted;
    // The opener holds a right granted earlier in the run: the rights buttons (the editor's
    // and the action manager's) take it without asking for the code.
    std::function<bool()> rightHeld;
};

class CControlData : public CDialogEx, public CTabWndOwner
{
    Q_OBJECT
public:
    CControlData(const PatternMainBlock& chain, ChainEditorSetup setup, QWidget* parent = nullptr);
    ~CControlData() override;

    CChainEditSession& Session() { return m_session; }
    const PatternMainBlock& Chain() const { return m_session.Chain(); }
    // The user asked to scale the pattern to the new needle count (done by the opener after OK).
    bool ScalePatternWanted() const { return m_bScalePattern; }

    QTreeWidget* Tree() const { return m_tree; }
    QPushButton* LoadChainButton() const { return m_loadButton; }
    QPushButton* SaveTemplateButton() const { return m_saveButton; }
    CTipGridCtrl* CommandGrid(int set) const { return m_cmdGrids[std::size_t(set)]; }
    CTipGridCtrl* CircleGrid() const { return m_circleGrid; }
    CTipGridCtrl* ValveGrid() const { return m_valveGrid; }
    CTipGridCtrl* SelectorGrid() const { return m_selGrid; }
    CCmdTabWnd* CommandTabs() const { return m_tabs; }
    QLineEdit* FieldEdit(PartField field) const;
    QLineEdit* ActionEdit() const { return m_actionEdit; }

    // The grid commands of the keys and the grid menus, on the grid m_nContextGrid names.
    void CopyRows();
    void PasteRows();
    void ClearGrid();
    void SelectAllRows();
    int ContextGrid() const { return m_nContextGrid; }
    void SetContextGrid(int grid) { m_nContextGrid = grid; }
    // Writes the chain being edited as a text file the user chooses.
    void PrintChain();
    // The file chooser of the printout (a save-file dialog unless set); empty: cancelled.
    void SetPrintFileChooser(std::function<QString()> chooser) { m_choosePrintFile = std::move(chooser); }
    // Starts the editor over on the chain it holds, and refills every control.
    virtual void ReloadAll();
    virtual void ResetEditor();

    // The density dialog of OnDensityTables, given after the set-up (the docked pane's own
    // density button; the dialog's button keeps the enabled state of the set-up).
    void SetDensityEditor(ChainEditorSetup::DensityEditor editor) { m_setup.editDensity = std::move(editor); }

    // CTabWndOwner
    void OnChangeActiveTab(CTabWndEx* tabWnd, int newTab) override;
    int OnRenameTab(CTabWndEx* tabWnd, int tab, const QString& text) override;

protected:
    // Refills every control from the session.
    void RefreshAll();
    // The tree leaves the current part for another item (-1: none); false keeps the old one.
    virtual bool LeavePart(int item) { return m_session.SelectItem(item); }
    // A field, mode, pattern word or command-set link of the current part was changed.
    virtual void OnPartEdited() {}
    // A part command of the tree's menu or a key of the tree is done; it may have changed the
    // chain.
    virtual void OnChainEdited() {}
    virtual void OnOK();
    // The column of the part fields, command sets and circle-control rows.
    QVBoxLayout* PartArea() const { return m_partArea; }
    // The column of the chain name, total needles and the part tree.
    QVBoxLayout* TreeArea() const { return m_treeArea; }
    void SetPublishHandler(std::function<void(PatternMainBlock*, int)> publish) { m_setup.publishPart = std::move(publish); }
    // The density tables through the opener's dialog; the edited tables go to StoreDensityTables.
    void OnDensityTables();
    // The tables back from the density dialog: into the session.
    virtual void StoreDensityTables(const std::array<BYTE, 16>& cylinder, const std::array<BYTE, 16>& edge,
                                    const std::array<BYTE, 16>& sinker);
    bool OnInitDialog() override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildLayout();
    void ApplyRights();
    void UpdateCaption();
    void FillTree();
    void ShowPart();
    void ShowFields();
    void FillCommandGrid(int set);
    void FillCircleGrid();
    void FillActionGrids();
    void Later(std::function<void()> work);
    void Publish();

    void OnTreeSelection(QTreeWidgetItem* current, QTreeWidgetItem* previous);
    void OnTreeMenu(const QPoint& pos);
    void OnGridMenu(CTipGridCtrl* grid, const QPoint& pos);
    void OnFieldEdited(PartField field);
    void OnNeedlesEdited();
    void OnActionEdited();
    void OnCommandCell(int set, int row, int column);
    void OnCircleCell(int row, int column);
    void OnValveCell(int row, int column);
    void OnSelectorCell(int row, int column);
    void OnRightsButton();
    void RunPartPicker(const std::function<void(int type)>& chosen);
    // ChainEditorKeys.cpp
    void InstallKeyRouting();
    bool RouteKey(QObject* watched, QKeyEvent* key);
    void ApplyTreeLook();
    void TakeClipboardPart();
    void PutPartOnClipboard();
    QPushButton* MakePrintButton();
    bool RunGridClipItem(QAction* chosen, CTipGridCtrl* grid);
    // A row command on the context grid.
    void RunGridClipCommand(GridClipCommand command);
    int m_nContextGrid = 0;
    std::function<QString()> m_choosePrintFile;
    // The action manager (ChainEditorTables.cpp).
    void OnActionManager();
    // Chain and part files (ChainEditorFiles.cpp).
    void OnLoadChainFile();
    void OnSaveTemplate();
    void OnImportPart();
    void OnExportPart();
    QString AskFileName(bool open, const QString& title, const QString& filter, const QString& extension,
                        const QString& name);

    CChainEditSession m_session;
    ChainEditorSetup m_setup;
    std::vector<WORD> m_allowedCodes;
    std::vector<WORD> m_codeOrder;
    QStringList m_cmdNames;
    QStringList m_features;
    QStringList m_states;
    bool m_bScalePattern = false;
    bool m_bFilling = false;

    QLineEdit* m_nameEdit = nullptr;
    QLineEdit* m_needlesEdit = nullptr;
    QTreeWidget* m_tree = nullptr;
    QLabel* m_partLabel = nullptr;
    std::vector<std::pair<PartField, QLineEdit*>> m_fieldEdits;
    std::vector<std::pair<PartFlag, QToolButton*>> m_modeButtons;
    QWidget* m_sinkerRow = nullptr;
    QPushButton* m_patternCheck = nullptr;
    CCmdTabWnd* m_tabs = nullptr;
    std::array<CTipGridCtrl*, 4> m_cmdGrids{};
    CTipGridCtrl* m_circleGrid = nullptr;
    QLineEdit* m_actionEdit = nullptr;
    QLabel* m_valveCount = nullptr;
    CTipGridCtrl* m_valveGrid = nullptr;
    CTipGridCtrl* m_selGrid = nullptr;
    QPushButton* m_rightsButton = nullptr;
    QVBoxLayout* m_partArea = nullptr;
    QVBoxLayout* m_treeArea = nullptr;
    QPushButton* m_loadButton = nullptr;
    QPushButton* m_saveButton = nullptr;
    QString m_strLoadedTitle; // the last loaded file's name, proposed for a saved template
};

// Opens the editor modally on a copy of the chain: true after OK with the edited chain in
// chain; Cancel or a close without saving leaves chain as it was. The block the views were
// given to mark parts is taken back from them before the editor goes.
bool RunChainEditorDialog(QWidget* parent, PatternMainBlock& chain, ChainEditorSetup setup, bool* scalePattern = nullptr,
                          const std::function<void(const PatternMainBlock*)>& editorClosing = {});
