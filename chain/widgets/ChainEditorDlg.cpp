/*
 * Runs the chain editor: the part tree, the fields of the current part, its command sets and
 * circle-control rows, and the grids of the current action. The session holds the edited chain,
 * and the widgets just show it. A handler hands the typed value to the session and then shows what
 * the session holds, so a refused value goes back to the old one. The Show and Fill methods copy
 * from session to widgets; m_bFilling keeps the tree and circle grid signals they cause from being
 * taken as user input, and Later puts off refills asked for from inside a cell edit. LeavePart,
 * OnPartEdited and OnChainEdited are the points where the docked pane passes edits on to its
 * document.
 */
#include "chain/widgets/ChainEditorDlg.h"

#include "chain/ChainText.h"
#include "chain/JacquardRows.h"
#include "chain/widgets/ActionGrids.h"
#include "chain/widgets/EditSelDataDlg.h"
#include "chain/widgets/PasswordDlg.h"
#include "common/GridItems.h"
#include "common/StringTable.h"
#include "common/widgets/GridCtrlExt.h"
#include "common/widgets/TabWndEx.h"
#include "machines/Machine.h"
#include "machines/MachineTables.h"
#include "platform/MessageBox.h"

#include <QCloseEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <QStyle>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cstring>

namespace {

using namespace chaingrids;

constexpr UINT IDS_TITLE = 130;
constexpr UINT IDS_TITLE_ADVANCED = 637;
constexpr UINT IDS_TREE_TIP = 546;
constexpr UINT IDS_GRADUAL_TIP = 672;
constexpr UINT IDS_VALVE_COUNT = 584;

QString S(UINT id, const char* fallback) { return LoadResString(id, QString::fromUtf8(fallback)); }
QString MenuText(UINT id, const char* fallback) { return S(id, fallback).replace(QLatin1Char('\t'), QStringLiteral("\t")); }

// The set is sorted, so its first element is the topmost selected row; OnGridMenu relies on that.
std::set<int> SelectedRows(CTipGridCtrl* grid)
{
    std::set<int> rows;
    CGridCtrlExt::GetSelectedRowSet(*grid, rows);
    return rows;
}

long long CellNumber(const CGridItem* cell)
{
    return cell ? cell->GetValue().toLongLong() : 0;
}

} // namespace

CControlData::CControlData(const PatternMainBlock& chain, ChainEditorSetup setup, QWidget* parent)
    : CDialogEx(parent), m_session(setup.machineType), m_setup(std::move(setup))
{
    setObjectName(QStringLiteral("CControlData"));
    // The session is loaded before the layout is built, because BuildLayout takes the width of the
    // needle picture from its total needles.
    m_session.Load(chain, m_setup.patternHeight, m_setup.advanced);
    for (int code : m_setup.commandCodes)
        m_allowedCodes.push_back(WORD(code));
    for (int code : GetCmdOrder(m_setup.commandCodes, m_setup.machineType))
        m_codeOrder.push_back(WORD(code));
    // A negative machine type means no machine, and the command names stay empty.
    if (m_setup.machineType >= 0)
        GetCmdNames(m_setup.machineType, m_cmdNames);
    // The texts are read once here, so a language switch needs a newly built editor.
    m_features = ChainStringList(CurrentStringTable(), 182);
    m_states = ChainStringList(CurrentStringTable(), 747);
    BuildLayout();
    InstallKeyRouting();
    ApplyTreeLook();
    m_session.SetCaption(windowTitle());
    // Comes last: it writes to the widgets BuildLayout has made and uses the lists filled above.
    RefreshAll();
}

CControlData::~CControlData() = default;

// Gives null for a field without an edit. ShowFields uses the result unchecked for the second
// values and the heel fields, so BuildLayout has to make an edit for each of them.
QLineEdit* CControlData::FieldEdit(PartField field) const
{
    for (const auto& [f, edit] : m_fieldEdits)
        if (f == field)
            return edit;
    return nullptr;
}

bool CControlData::OnInitDialog()
{
    CDialogEx::OnInitDialog();
    // The docked pane calls the base class past this override, so that it does not take the focus
    // from the main window.
    m_nameEdit->setFocus();
    return true;
}

// The work runs on a later turn of the event loop, so it has to check again any row or state it
// relies on. With this as context, Qt drops it when the editor is destroyed first.
void CControlData::Later(std::function<void()> work)
{
    // Grids are refilled after the cell edit that asked for it has ended.
    QTimer::singleShot(0, this, std::move(work));
}

void CControlData::BuildLayout()
{
    auto* root = new QHBoxLayout(this);

    // Left: chain name, total needles, the part tree.
    auto* left = new QVBoxLayout;
    // Kept so that a derived editor can add its own buttons below the tree, as the docked pane
    // does.
    m_treeArea = left;
    auto* head = new QFormLayout;
    m_nameEdit = new QLineEdit(this);
    m_nameEdit->setObjectName(QStringLiteral("edit32689"));
    // A name longer than the chain holds is refused on OK with the reason, never cut while typed.
    m_nameEdit->setMaxLength(260);
    m_needlesEdit = new QLineEdit(this);
    m_needlesEdit->setObjectName(QStringLiteral("edit1748"));
    auto* nameLabel = new QLabel(S(1059, "Chain name"), this);
    // The docked pane finds this label, static1048 and static1058 by object name to colour them,
    // so the names must not change.
    nameLabel->setObjectName(QStringLiteral("static1059"));
    auto* needlesLabel = new QLabel(S(1048, "Total needles"), this);
    needlesLabel->setObjectName(QStringLiteral("static1048"));
    head->addRow(nameLabel, m_nameEdit);
    head->addRow(needlesLabel, m_needlesEdit);
    left->addLayout(head);
    m_tree = new QTreeWidget(this);
    m_tree->setObjectName(QStringLiteral("tree1746"));
    m_tree->setHeaderHidden(true);
    m_tree->setRootIsDecorated(false);
    m_tree->setToolTip(S(IDS_TREE_TIP, "Right-click for the edit menu"));
    m_tree->setContextMenuPolicy(Qt::CustomContextMenu);
    m_tree->setMinimumWidth(150);
    // Sends the tree's key events through eventFilter, which handles Del and F2.
    m_tree->installEventFilter(this);
    left->addWidget(m_tree, 1);
    root->addLayout(left);

    // Middle: part fields, heel fields, command sets and circle-control rows.
    auto* middle = new QVBoxLayout;
    m_partArea = middle;
    auto* partBox = new QGroupBox(S(1057, "Part settings"), this);
    auto* fields = new QGridLayout(partBox);
    m_partLabel = new QLabel(partBox);
    m_partLabel->setObjectName(QStringLiteral("static1058"));
    fields->addWidget(m_partLabel, 0, 0, 1, 4);
    // Each edit made here is entered in m_fieldEdits, where ShowFields refreshes it and FieldEdit
    // finds it. editingFinished also comes when the focus leaves an unchanged edit, so
    // OnFieldEdited compares the values first.
    auto addEdit = [this](PartField field, const QString& name) {
        auto* edit = new QLineEdit(this);
        edit->setObjectName(name);
        edit->setMaximumWidth(70);
        m_fieldEdits.emplace_back(field, edit);
        connect(edit, &QLineEdit::editingFinished, this, [this, field] { OnFieldEdited(field); });
        return edit;
    };
    fields->addWidget(new QLabel(S(1049, "Size"), partBox), 1, 0);
    fields->addWidget(addEdit(PartField::Size, QStringLiteral("edit1749")), 1, 1);
    fields->addWidget(new QLabel(S(1050, "Speed"), partBox), 1, 2);
    fields->addWidget(addEdit(PartField::Speed, QStringLiteral("edit1759")), 1, 3);
    // One entry for each setting with two values and a gradual flag; the second value can be
    // edited only while the flag is on.
    const struct
    {
        UINT label;
        const char* fallback;
        PartField first, second;
        PartFlag flag;
        const char *edit1, *edit2, *button;
    } pairs[] = {
        {1051, "Rubber", PartField::Rubber1, PartField::Rubber2, PartFlag::RubberGradual, "edit1747", "edit1750", "button32751"},
        {1052, "Cylinder density", PartField::CylDensity1, PartField::CylDensity2, PartFlag::CylDensityGradual, "edit1751", "edit1753", "button32752"},
        {1053, "Edge density", PartField::EdgeDensity1, PartField::EdgeDensity2, PartFlag::EdgeDensityGradual, "edit1752", "edit1754", "button32753"},
        {1060, "Sinker motor", PartField::Sinker1, PartField::Sinker2, PartFlag::SinkerGradual, "edit2073", "edit2074", "button33301"},
    };
    // Rows 0 and 1 are taken by the part label and by size and speed.
    int row = 2;
    for (const auto& pair : pairs) {
        auto* line = new QWidget(partBox);
        auto* lay = new QHBoxLayout(line);
        lay->setContentsMargins(0, 0, 0, 0);
        lay->addWidget(addEdit(pair.first, QString::fromLatin1(pair.edit1)));
        lay->addWidget(addEdit(pair.second, QString::fromLatin1(pair.edit2)));
        auto* mode = new QToolButton(line);
        mode->setObjectName(QString::fromLatin1(pair.button));
        mode->setPopupMode(QToolButton::InstantPopup);
        mode->setToolTip(S(IDS_GRADUAL_TIP, "Gradual setting"));
        // Either text stays centred clear of the menu arrow in the button's lower right corner.
        const int arrow = mode->style()->pixelMetric(QStyle::PM_MenuButtonIndicator, nullptr, mode);
        const int text = std::max(mode->fontMetrics().horizontalAdvance(S(32757, "Gradual")),
                                  mode->fontMetrics().horizontalAdvance(S(32758, "Normal")));
        // With a text 50 wide and an arrow of 12 the button needs 50 + 2 * (6 + 4) = 70 pixels;
        // short texts still get 60.
        mode->setMinimumWidth(std::max(60, text + 2 * (arrow / 2 + 4)));
        auto* menu = new QMenu(mode);
        // Copied out because pair refers to a table local to this method, which is gone by the
        // time the menu is used.
        const PartFlag flag = pair.flag;
        menu->addAction(S(32757, "Gradual"), this, [this, flag] {
            // Flag first, then ShowFields, which reads it back to set the button text and to
            // enable the second edit, then the report to a derived editor.
            m_session.SetFlag(flag, true);
            ShowFields();
            OnPartEdited();
        });
        menu->addAction(S(32758, "Normal"), this, [this, flag] {
            m_session.SetFlag(flag, false);
            ShowFields();
            OnPartEdited();
        });
        mode->setMenu(menu);
        lay->addWidget(mode);
        m_modeButtons.emplace_back(flag, mode);
        auto* label = new QLabel(S(pair.label, pair.fallback), partBox);
        fields->addWidget(label, row, 0);
        fields->addWidget(line, row, 1, 1, 3);
        // The sinker row shows for machine types 7 and 48 only. It is hidden rather than left out,
        // so ShowFields can set its edits on any machine.
        if (pair.flag == PartFlag::SinkerGradual) {
            const bool sinker = m_setup.machineType == 7 || m_setup.machineType == 48;
            label->setVisible(sinker);
            line->setVisible(sinker);
            m_sinkerRow = line;
        }
        ++row;
    }
    fields->addWidget(new QLabel(S(1054, "Pattern"), partBox), row, 0);
    m_patternCheck = new QPushButton(partBox);
    m_patternCheck->setObjectName(QStringLiteral("check1734"));
    m_patternCheck->setCheckable(true);
    // clicked comes from the user alone; setChecked in ShowFields does not emit it, so a refresh
    // does not write the flag back.
    connect(m_patternCheck, &QPushButton::clicked, this, [this](bool on) {
        m_session.SetPatternFlag(on);
        ShowFields();
        OnPartEdited();
        Publish();
    });
    fields->addWidget(m_patternCheck, row, 1, 1, 3);
    auto* heelBox = new QGroupBox(S(32716, "Heel settings"), this);
    auto* heel = new QGridLayout(heelBox);
    heel->addWidget(new QLabel(S(32, "Heel centre:"), heelBox), 0, 0);
    heel->addWidget(addEdit(PartField::HeelCentre, QStringLiteral("edit1765")), 0, 1);
    heel->addWidget(new QLabel(S(33, "Heel offset:"), heelBox), 1, 0);
    heel->addWidget(addEdit(PartField::HeelOffset, QStringLiteral("edit1766")), 1, 1);
    heel->addWidget(new QLabel(S(34, "Extra:"), heelBox), 2, 0);
    heel->addWidget(addEdit(PartField::HeelExtra, QStringLiteral("edit1769")), 2, 1);
    auto* fieldsRow = new QHBoxLayout;
    fieldsRow->addWidget(partBox, 2);
    fieldsRow->addWidget(heelBox, 1);
    middle->addLayout(fieldsRow);

    auto* setBox = new QGroupBox(S(553, "Command page"), this);
    auto* setLay = new QVBoxLayout(setBox);
    m_tabs = new CCmdTabWnd(setBox);
    m_tabs->setObjectName(QStringLiteral("tabs19"));
    m_tabs->SetDefaultLabelId(494);
    m_tabs->SetCYLabelId(502);
    m_tabs->SetCYCount(kCircleControlRows);
    m_tabs->EnableInPlaceEdit(true);
    m_tabs->SetOwner(this);
    for (int s = 0; s < kCommandSets; ++s) {
        // The grid ids run on from kCommandSetFirst, one for each command set.
        CTipGridCtrl* grid = MakeGrid(gridid::kCommandSetFirst + s, m_tabs);
        CGridModel* model = grid->GetGridModel();
        model->AddColumn(S(553, "Command page"), 150, Qt::AlignCenter);
        model->AddColumn(S(749, "Setting"), 90, Qt::AlignCenter);
        model->AddColumn(S(505, "State"), 90, Qt::AlignCenter);
        m_cmdGrids[std::size_t(s)] = grid;
        // A first label; FillCommandGrid replaces it with the one made from the set's CY.
        m_tabs->addTab(grid, QStringLiteral("%1:NC").arg(s + 1));
        // s is captured by value, so each grid reports the number of its own set.
        connect(model, &CGridModel::cellEdited, this, [this, s](int r, int c) { OnCommandCell(s, r, c); });
        connect(grid, &QWidget::customContextMenuRequested, this, [this, grid](const QPoint& p) { OnGridMenu(grid, p); });
    }
    setLay->addWidget(m_tabs);
    middle->addWidget(setBox, 1);

    m_circleGrid = MakeGrid(gridid::kCircleRows, this);
    {
        CGridModel* model = m_circleGrid->GetGridModel();
        model->AddColumn(S(502, "CY"), 30, Qt::AlignCenter);
        model->AddColumn(S(529, "Action"), 70, Qt::AlignCenter);
        model->AddColumn(S(506, "Loops"), 70, Qt::AlignCenter);
        model->AddColumn(S(530, "Feature"), 130, Qt::AlignCenter);
        model->AddColumn(S(553, "Command page"), 100, Qt::AlignCenter);
        connect(model, &CGridModel::cellEdited, this, [this](int r, int c) { OnCircleCell(r, c); });
        connect(m_circleGrid, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) { OnGridMenu(m_circleGrid, p); });
        connect(m_circleGrid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
                [this](const QModelIndex& current) {
                    // Skips the changes made by FillCircleGrid itself, a cleared selection, and
                    // the row the session already has.
                    if (m_bFilling || !current.isValid() || current.row() == m_session.SelectedCircleRow())
                        return;
                    const int row = current.row();
                    Later([this, row] {
                        // The row may have gone since the click, and the rows past CircleRowCount
                        // are blank. When the session refuses the row, the refill moves the
                        // selection back to the session's row.
                        if (row < m_session.CircleRowCount() && !m_session.SelectCircleRow(row))
                            FillCircleGrid();
                        // Selecting a circle row can change the session's command set and action,
                        // so the tab and the action grids follow.
                        m_tabs->setCurrentIndex(m_session.CurrentCommandSet());
                        FillActionGrids();
                    });
                });
    }
    m_circleGrid->setMinimumHeight(8 * 24 + 28);
    middle->addWidget(m_circleGrid);
    root->addLayout(middle, 3);

    // Right: the current action.
    auto* right = new QVBoxLayout;
    auto* actionBox = new QGroupBox(S(752, "Action"), this);
    auto* actionLay = new QVBoxLayout(actionBox);
    auto* actionHead = new QHBoxLayout;
    actionHead->addWidget(new QLabel(S(46315, "Action no."), actionBox));
    m_actionEdit = new QLineEdit(actionBox);
    m_actionEdit->setObjectName(QStringLiteral("edit1785"));
    m_actionEdit->setMaximumWidth(60);
    connect(m_actionEdit, &QLineEdit::editingFinished, this, &CControlData::OnActionEdited);
    actionHead->addWidget(m_actionEdit);
    m_valveCount = new QLabel(actionBox);
    m_valveCount->setObjectName(QStringLiteral("static32683"));
    actionHead->addWidget(m_valveCount);
    actionHead->addStretch();
    actionLay->addLayout(actionHead);
    m_valveGrid = MakeValveGrid(actionBox);
    connect(m_valveGrid->GetGridModel(), &CGridModel::cellEdited, this, [this](int r, int c) { OnValveCell(r, c); });
    connect(m_valveGrid, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) { OnGridMenu(m_valveGrid, p); });
    actionLay->addWidget(m_valveGrid, 2);
    // The picture column gets its width from the needle count here; OnNeedlesEdited sets it again
    // when the count changes.
    m_selGrid = MakeSelectorGrid(actionBox, m_session.TotalNeedles());
    connect(m_selGrid->GetGridModel(), &CGridModel::cellEdited, this, [this](int r, int c) { OnSelectorCell(r, c); });
    connect(m_selGrid, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) { OnGridMenu(m_selGrid, p); });
    actionLay->addWidget(m_selGrid, 1);
    right->addWidget(actionBox, 1);
    auto* buttons = new QHBoxLayout;
    m_rightsButton = new QPushButton(S(32729, "Edit action rights"), this);
    m_rightsButton->setObjectName(QStringLiteral("button32729"));
    connect(m_rightsButton, &QPushButton::clicked, this, &CControlData::OnRightsButton);
    auto* ok = new QPushButton(S(46320, "OK"), this);
    ok->setObjectName(QStringLiteral("button1"));
    connect(ok, &QPushButton::clicked, this, &CControlData::OnOK);
    auto* cancel = new QPushButton(S(46321, "Cancel"), this);
    cancel->setObjectName(QStringLiteral("button2"));
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    m_loadButton = new QPushButton(S(1767, "Open template"), this);
    m_loadButton->setObjectName(QStringLiteral("button1767"));
    // Without a load function from the opener there is nothing to run, and the button stays grey.
    m_loadButton->setEnabled(bool(m_setup.loadChainFile));
    connect(m_loadButton, &QPushButton::clicked, this, &CControlData::OnLoadChainFile);
    m_saveButton = new QPushButton(S(1768, "Save template"), this);
    m_saveButton->setObjectName(QStringLiteral("button1768"));
    connect(m_saveButton, &QPushButton::clicked, this, &CControlData::OnSaveTemplate);
    // The chain's needle-selection rows in their own editor, with this editor's rights.
    auto* selection = new QPushButton(S(510, "Needle selection"), this);
    selection->setObjectName(QStringLiteral("button1773"));
    connect(selection, &QPushButton::clicked, this, [this] {
        NeedleSelectionRows rows;
        // The sub-editor works on a copy. sizeof gives the size of the whole table, as rows is a
        // local array and not a pointer.
        std::memcpy(rows, m_session.Chain().needleSelection, sizeof rows);
        // The copy goes back into the session only when the editor returns true; after a cancel it
        // is dropped.
        if (RunNeedleSelectionEditor(this, rows, m_session.TotalNeedles(), m_session.IsAdvanced()))
            m_session.SetNeedleSelection(rows);
        FillActionGrids();
    });
    // Three rows, so that the action column stays as narrow as its grids: the chain's
    // sub-editors, its files, then the rights and the dialog's answers.
    auto* actions = new QPushButton(S(1035, "Action manager"), this);
    actions->setObjectName(QStringLiteral("button1035"));
    connect(actions, &QPushButton::clicked, this, &CControlData::OnActionManager);
    // The density button is named after the tables it opens.
    auto* density = new QPushButton(S(735, "Density Data"), this);
    density->setObjectName(QStringLiteral("button1735"));
    density->setEnabled(bool(m_setup.editDensity));
    connect(density, &QPushButton::clicked, this, &CControlData::OnDensityTables);
    auto* editors = new QHBoxLayout;
    editors->addWidget(selection);
    editors->addWidget(actions);
    editors->addWidget(density);
    right->addLayout(editors);
    auto* tools = new QHBoxLayout;
    tools->addWidget(m_loadButton);
    tools->addWidget(m_saveButton);
    tools->addWidget(MakePrintButton());
    right->addLayout(tools);
    buttons->addWidget(m_rightsButton);
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    right->addLayout(buttons);
    auto* actionArea = new QWidget(this);
    actionArea->setObjectName(QStringLiteral("actionArea"));
    right->setContentsMargins(0, 0, 0, 0);
    actionArea->setLayout(right);
    root->addWidget(actionArea, 2);
    // With partAreaOnly the action area is hidden but still built, so the Fill methods can write
    // to its widgets without asking.
    actionArea->setVisible(!m_setup.partAreaOnly);

    connect(m_tree, &QTreeWidget::currentItemChanged, this, &CControlData::OnTreeSelection);
    connect(m_tree, &QWidget::customContextMenuRequested, this, &CControlData::OnTreeMenu);
    // textEdited comes for typing and not for setText, so RefreshAll does not send the name back.
    // The session gets the name at each keystroke, and the window title follows.
    connect(m_nameEdit, &QLineEdit::textEdited, this, [this](const QString& text) {
        m_session.SetChainNameText(text);
        UpdateCaption();
    });
    connect(m_needlesEdit, &QLineEdit::editingFinished, this, &CControlData::OnNeedlesEdited);
    resize(1280, 700);
}

void CControlData::UpdateCaption()
{
    const QString title = m_session.IsAdvanced() ? S(IDS_TITLE_ADVANCED, "Chain advanced editing") : S(IDS_TITLE, "Chain editing");
    const QString name = GetChainName(m_session.Chain());
    setWindowTitle(name.isEmpty() ? title : QStringLiteral("%1 - [%2]").arg(title, name));
    // The session keeps its own caption, so it has to be told whenever the title changes.
    m_session.SetCaption(windowTitle());
}

// Covers the widgets outside the grids. Valve and selector cells take the right when they are
// built, so a change of right also needs FillActionGrids, as in OnRightsButton.
void CControlData::ApplyRights()
{
    const bool advanced = m_session.IsAdvanced();
    m_nameEdit->setReadOnly(!advanced);
    m_needlesEdit->setEnabled(advanced);
    m_saveButton->setEnabled(advanced);
    m_rightsButton->setVisible(!advanced);
    UpdateCaption();
}

// Shows the session's whole state again, as after a refused OK or a close that was called off. The
// tree is filled before ShowPart, which writes into the current tree item.
void CControlData::RefreshAll()
{
    m_nameEdit->setText(m_session.ChainName());
    m_needlesEdit->setText(QString::number(m_session.TotalNeedles()));
    ApplyRights();
    FillTree();
    ShowPart();
}

void CControlData::FillTree()
{
    // clear and setCurrentItem both emit currentItemChanged, which OnTreeSelection would otherwise
    // take for a choice by the user.
    m_bFilling = true;
    m_tree->clear();
    for (int i = 0; i < m_session.ItemCount(); ++i) {
        auto* item = new QTreeWidgetItem(m_tree, QStringList{m_session.ItemText(i)});
        // The session's item index; OnTreeSelection reads it back from here.
        item->setData(0, Qt::UserRole, i);
    }
    if (m_session.CurrentItem() >= 0)
        m_tree->setCurrentItem(m_tree->topLevelItem(m_session.CurrentItem()));
    m_bFilling = false;
}

void CControlData::ShowPart()
{
    m_partLabel->setText(m_session.ItemText(m_session.CurrentItem()));
    // Without a current item (-1) topLevelItem gives null and the tree is left alone.
    if (QTreeWidgetItem* item = m_tree->topLevelItem(m_session.CurrentItem()))
        item->setText(0, m_session.ItemText(m_session.CurrentItem()));
    ShowFields();
    for (int s = 0; s < kCommandSets; ++s)
        FillCommandGrid(s);
    m_tabs->setCurrentIndex(m_session.CurrentCommandSet());
    FillCircleGrid();
    FillActionGrids();
}

void CControlData::ShowFields()
{
    // Without a part slot the fields still show the session's values, but all of them are
    // disabled.
    const bool part = m_session.CurrentSlot() >= 0;
    for (const auto& [field, edit] : m_fieldEdits) {
        edit->setText(QString::number(m_session.Field(field)));
        edit->setEnabled(part);
    }
    for (const auto& [flag, button] : m_modeButtons) {
        const bool on = m_session.Flag(flag);
        button->setText(on ? S(32757, "Gradual") : S(32758, "Normal"));
        button->setEnabled(part);
        // Finds the edit that the flag governs. The last branch stands for the sinker flag, so a
        // new flag needs a branch of its own before it.
        const PartField second = flag == PartFlag::RubberGradual        ? PartField::Rubber2
                                 : flag == PartFlag::CylDensityGradual  ? PartField::CylDensity2
                                 : flag == PartFlag::EdgeDensityGradual ? PartField::EdgeDensity2
                                                                        : PartField::Sinker2;
        // With rubber set to "Normal", for example, just the first rubber value can be edited.
        FieldEdit(second)->setEnabled(part && on);
    }
    const bool heel = m_session.HeelFieldsEnabled();
    // Runs after the loop over all edits, which has enabled the heel edits for any part; here they
    // are narrowed to the parts the session allows.
    for (PartField f : {PartField::HeelCentre, PartField::HeelOffset, PartField::HeelExtra})
        FieldEdit(f)->setEnabled(part && heel);
    const QStringList words = ChainStringList(CurrentStringTable(), 673);
    const int state = m_session.PatternState();
    m_patternCheck->setChecked(state != 0);
    // State 0 shows the first word and any other state the last one, whatever the length of the
    // list.
    m_patternCheck->setText(state == 0 ? words.value(0) : words.value(words.size() - 1));
    m_patternCheck->setEnabled(part);
}

void CControlData::FillCommandGrid(int set)
{
    CTipGridCtrl* grid = m_cmdGrids[std::size_t(set)];
    CGridModel* model = grid->GetGridModel();
    model->RemoveAll();
    const QString invalid = S(590, "Invalid");
    const QString empty = S(591, "Empty");
    for (const CommandRow& r : m_session.CommandRows(set)) {
        const int machine = m_session.MachineType();
        // The range, the state list and the read-only marks depend on the command code, so a row
        // has to be rebuilt when its code changes.
        const CommandValueRange range = m_session.CommandRange(set, r.code);
        // Clamped so that the cast to 16 bits cannot wrap: a stored 65536 shows as 65535, not 0.
        auto value = std::make_unique<CGridItemEx>(QVariant::fromValue<ushort>(ushort(std::clamp<long long>(r.value, 0, 0xFFFF))),
                                                   range.minimum, range.maximum);
        value->SetReadOnly(CommandHasNoValue(machine, r.code));
        const QStringList& states = m_session.StateLists().ForCode(r.code, machine);
        model->AddRow(CGridModel::Row(
            std::make_unique<CCmdGridItem>(WORD(r.code), m_allowedCodes, m_codeOrder, m_cmdNames, invalid, empty),
            std::move(value), OptionCell(states, r.state, CommandHasNoState(machine, r.code))));
    }
    m_tabs->setTabText(set, CommandSetTabLabel(set, m_session.CommandSetCY(set)));
}

void CControlData::FillCircleGrid()
{
    // RemoveAll and SetCurrentCell move the current row, which the selection handler must not take
    // for a click.
    m_bFilling = true;
    CGridModel* model = m_circleGrid->GetGridModel();
    model->RemoveAll();
    QStringList setNames;
    for (int s = 1; s <= kCommandSets; ++s)
        setNames << QString::number(s);
    // Goes together with setNames: value 1 has the name "1", and so on.
    const std::vector<BYTE> setValues{1, 2, 3, 4};
    for (int i = 0; i < kCircleControlRows; ++i) {
        // The grid keeps a fixed number of rows; those the part does not use hold a number and
        // nothing else. The model's row count therefore does not tell how many rows the part has,
        // CircleRowCount does.
        if (i >= m_session.CircleRowCount()) {
            model->AddRow(CGridModel::Row(HeadingCell(i + 1)));
            continue;
        }
        const CircleRow& r = m_session.CircleRows()[std::size_t(i)];
        // The clamps just fit a stored number into the cell's type, while the limits of an edit
        // are 1 to MaxAction for the action and 0 to 63 for the loops. A stored 70 loops therefore
        // still shows as 70.
        model->AddRow(CGridModel::Row(
            HeadingCell(i + 1),
            std::make_unique<CGridItemEx>(QVariant::fromValue<ushort>(ushort(std::clamp<long long>(r.action, 0, 0xFFFF))), 1, m_session.MaxAction()),
            std::make_unique<CGridItemEx>(QVariant::fromValue<ushort>(ushort(std::clamp<long long>(r.loops, 0, 0xFFFF))), 0, 63),
            OptionCell(m_features, r.feature, false),
            std::make_unique<CISGridItem>(BYTE(m_session.LinkedSet(i)), setValues, setNames, S(590, "Invalid"),
                                          S(494, "NC"))));
    }
    if (m_session.SelectedCircleRow() >= 0)
        m_circleGrid->SetCurrentCell(m_session.SelectedCircleRow(), 1);
    // The tab labels name the circle rows a set belongs to, so a change in these rows can alter
    // any of them.
    for (int s = 0; s < kCommandSets; ++s)
        m_tabs->setTabText(s, CommandSetTabLabel(s, m_session.CommandSetCY(s)));
    m_bFilling = false;
}

// Shares its name with the free function of ActionGrids.h, hence the :: in the call that fills the
// two grids.
void CControlData::FillActionGrids()
{
    const int action = m_session.CurrentAction();
    const bool valid = m_session.InActionRange(action);
    m_actionEdit->setText(QString::number(action));
    QPalette palette = m_actionEdit->palette();
    // A number outside the action range is shown in red instead of being replaced. The normal
    // colour comes from the dialog's palette, as the edit's own may still be red from the last
    // number.
    palette.setColor(QPalette::Text, valid ? this->palette().color(QPalette::Text) : QColor(255, 0, 0));
    m_actionEdit->setPalette(palette);
    // The count is padded to three places, and an action out of range counts 0 valves.
    m_valveCount->setText(QStringLiteral("%1:%2").arg(S(IDS_VALVE_COUNT, "Valves")).arg(valid ? int(m_session.ValveRows().size()) : 0, 3));
    ::FillActionGrids(m_valveGrid, m_selGrid, m_session, m_setup.valveNames, m_states);
}

void CControlData::Publish()
{
    const int slot = m_session.CurrentSlot();
    // Slots count from 0 and published parts from 1: slot 4 goes out as part 5. Without a handler
    // or a part nothing is published.
    if (m_setup.publishPart && slot >= 0)
        m_setup.publishPart(const_cast<PatternMainBlock*>(&m_session.Chain()), slot + 1);
}

// --- part tree

void CControlData::OnTreeSelection(QTreeWidgetItem* current, QTreeWidgetItem* previous)
{
    if (m_bFilling)
        return;
    const int item = current ? current->data(0, Qt::UserRole).toInt() : -1;
    // Also ends the round after a refused change, when the tree goes back to the item the session
    // never left.
    if (item == m_session.CurrentItem())
        return;
    // LeavePart moves the session to the new item when it succeeds, so ShowPart below already
    // reads the new part. On refusal the session stays where it was.
    if (!LeavePart(item)) {
        // The part cannot be left: the old item stays selected.
        Later([this, previous] {
            m_bFilling = true;
            m_tree->setCurrentItem(previous);
            m_bFilling = false;
        });
        return;
    }
    ShowPart();
    Publish();
}

// The picker stays open after a double click, so chosen can run several times before the user
// closes it. The type handed over is the row in the list, which follows the order of
// PartTypeNames.
void CControlData::RunPartPicker(const std::function<void(int type)>& chosen)
{
    CDialogEx picker(this);
    picker.setObjectName(QStringLiteral("CActionPos"));
    picker.setWindowTitle(S(46310, "Knitting part"));
    auto* lay = new QVBoxLayout(&picker);
    auto* list = new QListWidget(&picker);
    list->setObjectName(QStringLiteral("list1763"));
    list->addItems(m_session.PartTypeNames());
    lay->addWidget(list);
    connect(list, &QListWidget::itemDoubleClicked, &picker, [&](QListWidgetItem* item) { chosen(list->row(item)); });
    picker.resize(220, 420);
    picker.exec();
}

void CControlData::OnTreeMenu(const QPoint& pos)
{
    // However the menu ends, what its command changed is reported once it is done.
    struct Done
    {
        CControlData* editor;
        ~Done() { editor->OnChainEdited(); }
    } done{this};
    // Comes before the entries are worked out, because HasClipPart decides whether pasting is
    // offered.
    TakeClipboardPart();
    // Selects the part under the mouse through OnTreeSelection, so the change can be refused like
    // any other.
    if (QTreeWidgetItem* hit = m_tree->itemAt(pos))
        m_tree->setCurrentItem(hit);
    const PartTreeMenuEntries entries =
        PartTreeMenu(m_tree->currentItem() != nullptr, m_session.ItemCount(), m_session.HasClipPart(), m_setup.partAreaOnly);
    QMenu menu(this);
    // An entry that is not offered stays null. It cannot match below, since a null choice returns
    // before the comparisons.
    QAction* append = entries.append ? menu.addAction(S(33038, "Append")) : nullptr;
    QAction* remove = entries.remove ? menu.addAction(MenuText(33039, "Delete\tDel")) : nullptr;
    QAction *blank = nullptr, *copied = nullptr, *fresh = nullptr;
    if (entries.insertMenu) {
        QMenu* insert = menu.addMenu(S(46314, "Insert"));
        blank = insert->addAction(S(33040, "Insert blank block"));
        copied = entries.insertCopied ? insert->addAction(S(33070, "Insert copied part")) : nullptr;
        fresh = insert->addAction(S(33071, "Insert new part"));
    }
    QAction* copy = entries.copy ? menu.addAction(S(33041, "Copy")) : nullptr;
    QAction* paste = entries.paste ? menu.addAction(S(33042, "Paste")) : nullptr;
    QAction* change = entries.change ? menu.addAction(MenuText(33043, "Change\tF2")) : nullptr;
    QAction* import = entries.import ? menu.addAction(S(33036, "Import")) : nullptr;
    QAction* exportPart = entries.exportPart ? menu.addAction(S(33037, "Export")) : nullptr;
    QAction* chosen = menu.exec(m_tree->viewport()->mapToGlobal(pos));
    if (!chosen)
        return;
    // Taken from the session and not from the tree: after a refused change of part the tree may
    // still show the other item.
    const int item = m_session.CurrentItem();
    // Import and export return at once, so the refill and the publishing at the end do not run for
    // them.
    if (chosen == import) {
        OnImportPart();
        return;
    }
    if (chosen == exportPart) {
        OnExportPart();
        return;
    }
    if (chosen == append) {
        RunPartPicker([this](int type) {
            m_session.AppendPart(type);
            // Refilled after each pick, so the tree behind the open picker keeps up; the fields
            // follow once the picker is closed.
            FillTree();
        });
    } else if (chosen == remove) {
        m_session.RemovePart(item);
    } else if (chosen == blank) {
        m_session.InsertBlankPart(item);
    } else if (chosen == copied) {
        m_session.InsertCopiedPart(item);
    } else if (chosen == fresh) {
        RunPartPicker([this](int type) {
            // Asks for the current item on each pick instead of using item, as an earlier pick in
            // the same picker may have moved it.
            m_session.InsertNewPart(m_session.CurrentItem(), type);
            FillTree();
        });
    } else if (chosen == copy) {
        // The system clipboard is left as it is when the session has copied nothing.
        if (m_session.CopyPart())
            PutPartOnClipboard();
    } else if (chosen == paste) {
        m_session.PastePart();
    } else if (chosen == change) {
        RunPartPicker([this](int type) {
            m_session.RetypePart(m_session.CurrentItem(), type);
            FillTree();
        });
    }
    // Runs for a refused command too, so that tree, fields and pattern view match the session
    // again.
    FillTree();
    ShowPart();
    Publish();
}

bool CControlData::eventFilter(QObject* watched, QEvent* event)
{
    // The editor's own key routing comes first for all watched widgets; a key it takes goes no
    // further.
    if (event->type() == QEvent::KeyPress && RouteKey(watched, static_cast<QKeyEvent*>(event)))
        return true;
    // Del and F2 in the part tree are the tree's own commands, also where a window around the
    // editor (the main window of the docked editor) has a shortcut on the same key.
    if (watched == m_tree && event->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Del on the numeric keypad carries the keypad modifier, which must not count as Ctrl,
        // Shift or Alt.
        const bool plain = (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
        if (plain && (key->key() == Qt::Key_Delete || key->key() == Qt::Key_F2)) {
            // An accepted ShortcutOverride makes Qt send the key on as a normal key press, which
            // the next block handles, instead of firing a shortcut.
            key->accept();
            return true;
        }
    }
    if (watched == m_tree && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        bool handled = false;
        if (key->key() == Qt::Key_Delete) {
            // Without a selected part the removal says it cannot be done.
            m_session.RemovePart(m_session.CurrentItem());
            FillTree();
            ShowPart();
            handled = true;
        } else if (key->key() == Qt::Key_F2) {
            // Without a selected part F2 opens no picker, but the key is still used up.
            if (m_session.CurrentItem() >= 0) {
                RunPartPicker([this](int type) {
                    m_session.RetypePart(m_session.CurrentItem(), type);
                    FillTree();
                });
                ShowPart();
            }
            handled = true;
        }
        // Comes before the return, so that what Del or F2 changed is reported as it is for the
        // menu commands.
        OnChainEdited();
        if (handled)
            return true;
    }
    return CDialogEx::eventFilter(watched, event);
}

// --- fields

void CControlData::OnFieldEdited(PartField field)
{
    QLineEdit* edit = FieldEdit(field);
    if (!edit || m_session.CurrentSlot() < 0)
        return;
    bool ok = false;
    const long long value = edit->text().trimmed().toLongLong(&ok);
    const long long before = m_session.Field(field);
    // Text that is not a number, an unchanged value and a value the session refuses all skip the
    // report, so just real changes reach OnPartEdited.
    if (ok && value != before && m_session.SetField(field, value)) {
        OnPartEdited();
        // A new size is published again unless the part has its heel fields enabled.
        if (field == PartField::Size && !m_session.HeelFieldsEnabled())
            Publish();
    }
    // Shows the session's value whatever happened: "12a" goes back to the old number, and " 12 "
    // loses its blanks.
    edit->setText(QString::number(m_session.Field(field)));
}

void CControlData::OnNeedlesEdited()
{
    bool ok = false;
    const int value = m_needlesEdit->text().trimmed().toInt(&ok);
    const int old = m_session.TotalNeedles();
    if (ok && value != old) {
        bool scale = false;
        // Without a confirm function the change goes ahead and the pattern is not scaled. With
        // one, the opener can decline it or set scale.
        if (!m_setup.confirmNeedles || m_setup.confirmNeedles(old, value, scale)) {
            if (m_session.ChangeNeedles(value)) {
                // The wish to scale is kept only when the session took the new count; a later
                // accepted change replaces it. RunChainEditorDialog hands it to the caller.
                m_bScalePattern = scale;
                m_selGrid->GetGridModel()->SetColumnWidth(2, SelectorColumnWidth(value));
            }
        }
        // Needed after a declined or refused count as well as after a change, and rebuilds the
        // needle pictures for the count in force.
        ShowPart();
    }
    m_needlesEdit->setText(QString::number(m_session.TotalNeedles()));
}

void CControlData::OnActionEdited()
{
    bool ok = false;
    const int value = m_actionEdit->text().trimmed().toInt(&ok);
    // Numbers from 0 to 127 go to the session even when they are outside the chain's action range,
    // which FillActionGrids marks in red. 200 or a text is dropped, and the refill shows the
    // current action again.
    if (ok && value != m_session.CurrentAction() && value >= 0 && value <= 0x7F)
        m_session.SelectAction(value);
    FillActionGrids();
}

// --- grids

void CControlData::OnCommandCell(int set, int row, int column)
{
    CGridModel* model = m_cmdGrids[std::size_t(set)]->GetGridModel();
    const CGridItem* cell = model->GetItem(row, column);
    long long value = CellNumber(cell);
    // The cell shows a command name, so the code comes from the item itself and not from its text.
    if (column == 0)
        if (const auto* code = dynamic_cast<const CCmdGridItem*>(cell))
            value = code->GetNumber();
    // The state is its place in the list of this command's states. A text that gives a negative
    // index counts as 0.
    if (column == 2)
        value = std::max(0, cell ? cell->GetOptionIndex(cell->GetValue().toString()) : 0);
    m_session.SetCommandCell(set, row, column, value);
    // Another code brings another value range and state list, so the rows are built again once the
    // edit has ended.
    if (column == 0)
        Later([this, set] { FillCommandGrid(set); });
}

void CControlData::OnCircleCell(int row, int column)
{
    const CGridItem* cell = m_circleGrid->GetGridModel()->GetItem(row, column);
    long long value = CellNumber(cell);
    // The feature is read from the number its text starts with, unlike the command state, which
    // goes by its place in the list. A negative result counts as 0.
    if (column == 3)
        value = std::max<long long>(0, ParseLeadingNumber(cell ? cell->GetValue().toString() : QString()));
    const bool taken = m_session.SetCircleCell(row, column, value);
    Later([this, taken, column] {
        // A refused value needs the refill to get the old one back. Column 4, the link to a
        // command set, also alters the tab labels.
        if (!taken || column == 4)
            FillCircleGrid();
        m_tabs->setCurrentIndex(m_session.CurrentCommandSet());
        if (column == 1)
            FillActionGrids();
    });
}

void CControlData::OnValveCell(int row, int column)
{
    // A value the session takes is already in the cell, so the grids are built again only after a
    // refusal.
    if (!m_session.SetValveCell(row, column, ValveCellValue(m_valveGrid, row, column)))
        Later([this] { FillActionGrids(); });
}

void CControlData::OnSelectorCell(int row, int column)
{
    if (column != 1)
        return;
    m_session.SetSelectorDataIndex(row, SelectorCellValue(m_selGrid, row, column));
    // Refilled even when the index was taken, because the needle picture beside it has to show the
    // new row.
    Later([this] { FillActionGrids(); });
}

void CControlData::OnGridMenu(CTipGridCtrl* grid, const QPoint& pos)
{
    if (m_session.CurrentSlot() < 0) {
        HosMessageBox(S(606, "No part is selected."), windowTitle(), MB_OK);
        return;
    }
    const QModelIndex hit = grid->indexAt(pos);
    // A right click outside the selection moves the selection to that row. Inside it the selection
    // stays, so Delete can work on several rows.
    if (hit.isValid() && !grid->selectionModel()->isRowSelected(hit.row(), QModelIndex()))
        grid->SetCurrentCell(hit.row(), hit.column());
    const std::set<int> rows = SelectedRows(grid);
    const int current = rows.empty() ? -1 : *rows.begin();
    if (grid == m_selGrid) {
        // Mode 0 means that no row or no mode was chosen, and nothing is toggled.
        if (const int mode = ChooseSelectorMode(m_selGrid, pos, m_session, current, windowTitle()))
            m_session.ToggleSelectorMode(current, mode);
        FillActionGrids();
        return;
    }
    QMenu menu(this);
    int count = 0;
    int limit = 0;
    if (grid == m_valveGrid) {
        count = int(m_session.ValveRows().size());
        limit = kValveRows;
    } else if (grid == m_circleGrid) {
        count = m_session.CircleRowCount();
        limit = kCircleControlRows;
    } else {
        count = int(m_session.CommandRows(m_session.CurrentCommandSet()).size());
        limit = kCommandSetRows;
    }
    QAction* insert = count < limit ? menu.addAction(S(33044, "Insert")) : nullptr;
    // Compared with the count because the circle grid also has blank rows: with 5 rows in use, a
    // click on the seventh offers no Delete.
    QAction* remove = current >= 0 && current < count ? menu.addAction(S(33045, "Delete")) : nullptr;
    // The circle grid gets no clipboard entries; the first flag tells command rows from valve
    // rows.
    if (grid != m_circleGrid)
        AddGridClipItems(menu, grid != m_valveGrid, count, current >= 0 && current < count);
    if (menu.isEmpty())
        return;
    QAction* chosen = menu.exec(grid->viewport()->mapToGlobal(pos));
    // A clipboard entry is carried out by RunGridClipItem, which leaves nothing for the code
    // below.
    if (!chosen || RunGridClipItem(chosen, grid))
        return;
    // With 3 rows in use, row index 1 inserts at 1, while no selection or a click on blank row 6
    // inserts at 3, behind the last.
    const int at = current < 0 ? count : std::min(current, count);
    if (grid == m_valveGrid) {
        if (chosen == insert)
            m_session.InsertValveRow(at);
        else if (chosen == remove)
            m_session.DeleteValveRows(rows);
        FillActionGrids();
    } else if (grid == m_circleGrid) {
        if (chosen == insert)
            m_session.InsertCircleRow(at);
        else if (chosen == remove)
            m_session.DeleteCircleRow(current);
        // Both are refilled, since inserting or deleting a circle row can change the selected row
        // and with it the action shown.
        FillCircleGrid();
        FillActionGrids();
    } else {
        const int set = m_session.CurrentCommandSet();
        if (chosen == insert)
            m_session.InsertCommandRow(set, at);
        else if (chosen == remove)
            m_session.DeleteCommandRows(set, rows);
        FillCommandGrid(set);
    }
}

void CControlData::OnChangeActiveTab(CTabWndEx*, int newTab)
{
    // Leaves out an index of -1, which stands for no tab, and anything past the last set.
    if (newTab >= 0 && newTab < kCommandSets)
        m_session.SetCurrentCommandSet(newTab);
}

int CControlData::OnRenameTab(CTabWndEx*, int tab, const QString& text)
{
    m_session.RenameCommandSetTab(tab, text);
    OnPartEdited();
    // A new tab label can change the links in the circle rows, and FillCircleGrid also writes the
    // label back in its standard form.
    Later([this] { FillCircleGrid(); });
    return 0;
}

// --- rights, OK and close

void CControlData::OnRightsButton()
{
    // The password dialog is handed over as a function, so it can be left out when the right is
    // already held. It counts as granted only when the dialog was accepted and also reports the
    // right.
    const bool granted = RequestAdvancedRight({m_setup.rightHeld,
                                               [this] {
                                                   CPasswordDlg dlg(m_setup.accessCheck, this);
                                                   return dlg.exec() == QDialog::Accepted && dlg.IsGranted();
                                               },
                                               m_setup.rightGranted});
    if (!granted)
        return;
    // The session is set first: ApplyRights and FillActionGrids both read the right from it.
    m_session.SetAdvanced(true);
    ApplyRights();
    FillActionGrids();
}

void CControlData::OnOK()
{
    // An edit that still has the focus ends first.
    if (QWidget* focus = focusWidget())
        focus->clearFocus();
    // Clearing the focus has made a pending edit fire editingFinished, so its value is in the
    // session by now. When OK is refused the dialog stays open and shows the session's state.
    if (m_session.ConfirmOk())
        accept();
    else
        RefreshAll();
}

void CControlData::closeEvent(QCloseEvent* event)
{
    // 0 keeps the editor open, IDOK closes it as OK does, and any other answer closes it as a
    // cancel. The result decides whether RunChainEditorDialog takes over the edited chain.
    const int answer = m_session.ConfirmClose();
    if (answer == 0) {
        event->ignore();
        RefreshAll();
        return;
    }
    event->accept();
    if (answer == IDOK)
        accept();
    else
        reject();
}

bool RunChainEditorDialog(QWidget* parent, PatternMainBlock& chain, ChainEditorSetup setup, bool* scalePattern,
                          const std::function<void(const PatternMainBlock*)>& editorClosing)
{
    CControlData dlg(chain, std::move(setup), parent);
    const bool ok = dlg.exec() == QDialog::Accepted;
    // Called after a cancel too, and before the caller's chain is written. The pointer leads into
    // the dialog, which is destroyed on return, so it must not be kept.
    if (editorClosing)
        editorClosing(&dlg.Chain());
    if (ok)
        chain = dlg.Chain();
    // Written in either case, and false after a cancel even when scaling had been asked for.
    if (scalePattern)
        *scalePattern = ok && dlg.ScalePatternWanted();
    return ok;
}
