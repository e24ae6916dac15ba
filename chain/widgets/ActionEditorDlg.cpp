/*
 * Shows the action editor's window: a tree of actions, the valve and selector grids of the current
 * one, and the menus, keys and buttons that work on them. User input goes to m_session, which
 * checks and holds the data, and Refresh then redraws labels and grids from it, so the widgets are
 * not the source of truth. m_bFilling marks changes the code itself makes to the tree, so that
 * OnTreeCurrent does not take them for a choice by the user. RunActionEditorDialog runs the window
 * and copies the result into the caller's chain when it was accepted.
 */
#include "chain/widgets/ActionEditorDlg.h"

#include "chain/widgets/ActionGrids.h"
#include "chain/widgets/EditSelDataDlg.h"
#include "chain/widgets/GridClipboard.h"
#include "chain/widgets/PasswordDlg.h"
#include "chain/ChainText.h"
#include "common/GridItems.h"
#include "common/StringTable.h"
#include "common/widgets/GridCtrlExt.h"
#include "platform/MessageBox.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cstring>

namespace {

constexpr UINT IDS_TITLE = 751;
constexpr UINT IDS_TREE_TIP = 546;
constexpr UINT IDS_TREE_TIP_CHECK = 754;
constexpr UINT IDS_ACTION_FILE = 535;

QString S(UINT id, const char* fallback) { return LoadResString(id, QString::fromUtf8(fallback)); }

// The action rows are tall enough for their check boxes with a pixel of room above and below
// each, however short the font's line is.
class CActionRowDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // The base height is kept when it is larger: with a 16 pixel check box a 17 pixel line
        // grows to 20, while a 24 pixel line stays. The view's own style is asked first, since it
        // may differ from the application's.
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        const QWidget* view = option.widget;
        const QStyle* style = view ? view->style() : QApplication::style();
        size.setHeight(std::max(size.height(), style->pixelMetric(QStyle::PM_IndicatorHeight, &option, view) + 4));
        return size;
    }
};

} // namespace

CActEditDlg::CActEditDlg(const PatternMainBlock& chain, ActionEditorSetup setup, QWidget* parent)
    : CDialogEx(parent), m_session(setup.machineType), m_setup(std::move(setup))
{
    setObjectName(QStringLiteral("CActEditDlg"));
    setWindowTitle(S(IDS_TITLE, "Action Management"));
    m_session.SetCaption(windowTitle());
    // The session is loaded before the widgets are built because BuildLayout asks it for the
    // needle count and FillTree for the current action. ApplyRight follows FillTree since it works
    // on the items made there.
    m_session.Load(chain, m_setup.firstAction, m_setup.editRight);
    m_states = ChainStringList(CurrentStringTable(), 747);
    BuildLayout();
    FillTree();
    ApplyRight();
    Refresh();
}

CActEditDlg::~CActEditDlg() = default;

void CActEditDlg::BuildLayout()
{
    auto* root = new QHBoxLayout(this);
    m_tree = new QTreeWidget(this);
    m_tree->setObjectName(QStringLiteral("tree1737"));
    m_tree->setHeaderHidden(true);
    m_tree->setRootIsDecorated(false);
    m_tree->setContextMenuPolicy(Qt::CustomContextMenu);
    m_tree->setMinimumWidth(130);
    // setItemDelegate does not take ownership, so the tree is given as the parent that deletes the
    // delegate.
    m_tree->setItemDelegate(new CActionRowDelegate(m_tree));
    // The filter lets eventFilter see Delete in the tree before the tree handles the key itself.
    m_tree->installEventFilter(this);
    // The connection exists before the tree is filled, which is why FillTree has to raise
    // m_bFilling.
    connect(m_tree, &QTreeWidget::currentItemChanged, this, &CActEditDlg::OnTreeCurrent);
    connect(m_tree, &QWidget::customContextMenuRequested, this, &CActEditDlg::OnTreeMenu);
    root->addWidget(m_tree);

    auto* right = new QVBoxLayout;
    auto* labels = new QHBoxLayout;
    m_info = new QLabel(this);
    m_info->setObjectName(QStringLiteral("static1740"));
    m_info->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    labels->addWidget(m_info, 1);
    m_usage = new QLabel(this);
    m_usage->setObjectName(QStringLiteral("static1742"));
    m_usage->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_usage->setWordWrap(true);
    labels->addWidget(m_usage, 1);
    right->addLayout(labels);

    m_valveGrid = MakeValveGrid(this);
    m_valveGrid->setMinimumSize(320, 260);
    // The valve grid is filtered for its clipboard keys and Delete. The selector grid gets no
    // filter, so its keys take their normal course.
    m_valveGrid->installEventFilter(this);
    connect(m_valveGrid->GetGridModel(), &CGridModel::cellEdited, this, [this](int r, int c) { OnValveCell(r, c); });
    connect(m_valveGrid, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) { OnGridMenu(m_valveGrid, p); });
    right->addWidget(m_valveGrid, 2);
    // The needle count is read once here, so the chain must already be loaded.
    m_selGrid = MakeSelectorGrid(this, m_session.TotalNeedles());
    connect(m_selGrid->GetGridModel(), &CGridModel::cellEdited, this, [this](int r, int c) { OnSelectorCell(r, c); });
    connect(m_selGrid, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) { OnGridMenu(m_selGrid, p); });
    right->addWidget(m_selGrid, 1);

    auto* buttons = new QHBoxLayout;
    auto* needles = new QPushButton(S(510, "Needle selection"), this);
    needles->setObjectName(QStringLiteral("button1773"));
    connect(needles, &QPushButton::clicked, this, &CActEditDlg::OnNeedleData);
    buttons->addWidget(needles);
    m_rightButton = new QPushButton(S(32729, "Edit action rights"), this);
    m_rightButton->setObjectName(QStringLiteral("button32729"));
    connect(m_rightButton, &QPushButton::clicked, this, &CActEditDlg::OnRightButton);
    buttons->addWidget(m_rightButton);
    buttons->addStretch();
    auto* ok = new QPushButton(S(46320, "OK"), this);
    ok->setObjectName(QStringLiteral("button1"));
    connect(ok, &QPushButton::clicked, this, &CActEditDlg::OnOK);
    buttons->addWidget(ok);
    auto* cancel = new QPushButton(S(46321, "Cancel"), this);
    cancel->setObjectName(QStringLiteral("button2"));
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(cancel);
    right->addLayout(buttons);
    root->addLayout(right, 1);
    resize(900, 620);
}

bool CActEditDlg::OnInitDialog()
{
    CDialogEx::OnInitDialog();
    // With the focus on the tree, the arrow keys move through the actions as soon as the window
    // opens.
    m_tree->setFocus();
    return true;
}

void CActEditDlg::Later(std::function<void()> work)
{
    // Grids are refilled after the cell edit that asked for it has ended.
    QTimer::singleShot(0, this, std::move(work));
}

void CActEditDlg::FillTree()
{
    // clear and setCurrentItem both emit currentItemChanged. Without the flag, filling the tree
    // would switch the session's action or refresh half-built contents.
    m_bFilling = true;
    m_tree->clear();
    for (int k = 1; k <= kChainActions; ++k) {
        auto* item = new QTreeWidgetItem(m_tree, QStringList(m_session.ActionItemText(k)));
        // The action number travels with the item, so the handlers read it from here and do not
        // depend on the item's text or position.
        item->setData(0, Qt::UserRole, k);
        if (k == m_session.CurrentAction())
            m_tree->setCurrentItem(item);
    }
    m_bFilling = false;
}

void CActEditDlg::ApplyRight()
{
    const bool right = m_session.EditRight();
    // Once the right is held there is nothing left to ask for, so the button goes grey.
    m_rightButton->setEnabled(!right);
    QString tip = S(IDS_TREE_TIP, "Right-click for the edit menu");
    if (right)
        tip += QLatin1Char(' ') + S(IDS_TREE_TIP_CHECK, "To handle several items at once, tick their check boxes");
    m_tree->setToolTip(tip);
    // Check boxes only with the right: several actions are then handled at once.
    m_bFilling = true;
    for (int i = 0; i < m_tree->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = m_tree->topLevelItem(i);
        if (right) {
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            // An item draws a check box once it has check state data, so without the right none
            // appear. Testing for existing data keeps ticks already set if this runs again.
            if (!item->data(0, Qt::CheckStateRole).isValid())
                item->setCheckState(0, Qt::Unchecked);
        }
    }
    m_bFilling = false;
}

std::vector<int> CActEditDlg::CheckedActions() const
{
    std::vector<int> out;
    for (int i = 0; i < m_tree->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = m_tree->topLevelItem(i);
        // An item without check state data reports Unchecked, so without the right the list is
        // empty and the session falls back to the current action. The numbers come in tree order.
        if ((item->flags() & Qt::ItemIsUserCheckable) && item->checkState(0) == Qt::Checked)
            out.push_back(item->data(0, Qt::UserRole).toInt());
    }
    return out;
}

void CActEditDlg::Refresh()
{
    // Nothing is stored here: labels and grids are drawn from the session's rows, including
    // pending edits. A cell whose value was refused therefore goes back to what the session holds.
    m_info->setText(m_session.InfoText());
    m_usage->setText(m_session.UsageText());
    FillActionGrids(m_valveGrid, m_selGrid, m_session.Rows(), m_setup.valveNames, m_states);
}

void CActEditDlg::OnTreeCurrent(QTreeWidgetItem* current, QTreeWidgetItem* previous)
{
    // The tree reports a null current item when it loses its last one, and there is no action to
    // show then.
    if (m_bFilling || !current)
        return;
    if (!m_session.SelectAction(current->data(0, Qt::UserRole).toInt())) {
        // The shown action's rows could not be stored: it stays selected with its edits.
        Later([this, previous] {
            // Moving the mark back emits currentItemChanged again, and the flag keeps that from
            // becoming another switch. The move waits until the tree has finished the change that
            // is being reported.
            m_bFilling = true;
            if (previous)
                m_tree->setCurrentItem(previous);
            m_bFilling = false;
        });
        return;
    }
    Refresh();
}

void CActEditDlg::OnValveCell(int row, int column)
{
    // An accepted value is already on screen, so the grid is refilled after a refusal alone. The
    // refill waits because this runs inside the cell's own edit signal.
    if (!m_session.SetValveCell(row, column, ValveCellValue(m_valveGrid, row, column)))
        Later([this] { Refresh(); });
}

void CActEditDlg::OnSelectorCell(int row, int column)
{
    if (column != 1)
        return;
    // The result is not needed: the refill shows the new index when it was accepted and the old
    // one when it was refused.
    m_session.SetSelectorDataIndex(row, SelectorCellValue(m_selGrid, row, column));
    Later([this] { Refresh(); });
}

void CActEditDlg::OnTreeMenu(const QPoint& pos)
{
    // Making the clicked item current runs OnTreeCurrent, so the action is switched before the
    // menu opens and the commands meet the action under the mouse.
    if (QTreeWidgetItem* hit = m_tree->itemAt(pos))
        m_tree->setCurrentItem(hit);
    // A click below the last item hits nothing, which leaves the menu empty, and it is not shown.
    const bool selected = m_tree->currentItem() != nullptr && m_tree->currentItem() == m_tree->itemAt(pos);
    QMenu menu(this);
    QAction* remove = nullptr;
    QAction* copy = nullptr;
    QAction* paste = nullptr;
    QAction* import = nullptr;
    QAction* exportAction = nullptr;
    if (selected) {
        remove = menu.addAction(S(33039, "Delete\tDel"));
        copy = menu.addAction(S(33041, "Copy"));
        if (m_session.HasClipActions())
            paste = menu.addAction(S(33042, "Paste"));
        // An action file holds one action, so import and export are left out once two or more are
        // ticked. Both work on the current action.
        if (CheckedActions().size() <= 1) {
            import = menu.addAction(S(33036, "Import"));
            exportAction = menu.addAction(S(33037, "Export"));
        }
    }
    if (menu.isEmpty())
        return;
    QAction* chosen = menu.exec(m_tree->viewport()->mapToGlobal(pos));
    if (!chosen)
        return;
    // Commands that were not offered are still null. They cannot match, because a dismissed menu
    // has already returned above.
    if (chosen == remove && m_session.RemoveActions(CheckedActions()))
        Refresh();
    else if (chosen == copy)
        m_session.CopyActions(CheckedActions());
    else if (chosen == paste && m_session.PasteActions())
        Refresh();
    else if (chosen == import)
        OnImport();
    else if (chosen == exportAction)
        OnExport();
}

void CActEditDlg::OnGridMenu(CTipGridCtrl* grid, const QPoint& pos)
{
    const QModelIndex hit = grid->indexAt(pos);
    // A right click on a row outside the selection moves to that row. A click inside it leaves the
    // selection alone, so Delete can still act on several rows.
    if (hit.isValid() && !grid->selectionModel()->isRowSelected(hit.row(), QModelIndex()))
        grid->SetCurrentCell(hit.row(), hit.column());
    const std::set<int> rows = SelectedGridRows(grid);
    // The set is ordered, so this is the topmost selected row, or -1 when none is selected.
    const int current = rows.empty() ? -1 : *rows.begin();
    if (grid == m_selGrid) {
        // Mode 0 means nothing was chosen, and the session is then left alone.
        if (const int mode = ChooseSelectorMode(m_selGrid, pos, m_session.Rows(), current, windowTitle()))
            m_session.ToggleSelectorMode(current, mode);
        Refresh();
        return;
    }
    QMenu menu(this);
    const int count = int(m_session.Rows().ValveRows().size());
    // A full grid of kValveRows rows offers no insert, and the pointer stays null.
    QAction* insert = count < kValveRows ? menu.addAction(S(33044, "Insert")) : nullptr;
    const bool selected = current >= 0 && current < count;
    QAction* remove = selected ? menu.addAction(S(33045, "Delete")) : nullptr;
    AddGridClipItems(menu, false, count, selected);
    QAction* chosen = menu.exec(grid->viewport()->mapToGlobal(pos));
    // The clipboard commands share this menu and are recognised first. They refresh on their own
    // where needed, hence the return.
    if (const GridClipCommand command = GridClipCommandOf(chosen); command != kGridCmdNone) {
        RunValveGridCommand(command);
        return;
    }
    // The test for null matters: a dismissed menu gives null, which would equal an insert that was
    // not offered. With rows 2 and 4 selected the new row goes in at 2; with none selected it goes
    // after the last row.
    if (chosen && chosen == insert)
        m_session.InsertValveRow(current < 0 ? count : current);
    else if (chosen && chosen == remove)
        m_session.DeleteValveRows(rows);
    Refresh();
}

void CActEditDlg::RunValveGridCommand(GridClipCommand command)
{
    switch (command) {
    case kGridCmdCopy:
        // No right needed.
        if (const auto rows = m_session.ValveClipRows(SelectedGridRows(m_valveGrid)))
            PutValveRowsOnClipboard(*rows, m_session.IsHeelAction());
        return;
    case kGridCmdPaste: {
        std::optional<bool> kind;
        // The call also fills kind, telling whether the rows came from a heel action. It stays
        // empty when that is unknown, and the session gets it together with the rows.
        const std::vector<tagValveRowData> rows = ClipboardValveRows(&kind);
        const int count = int(m_session.Rows().ValveRows().size());
        // The right is checked before anything else, also with nothing readable to paste.
        if (m_session.PasteValveRows(GridPasteRow(m_valveGrid, count), rows, kind))
            Refresh();
        return;
    }
    case kGridCmdSelectAll: m_valveGrid->selectAll(); return;
    case kGridCmdClear:
        // The session checks the right and asks the user, so a refusal or a No leaves the grid as
        // drawn.
        if (m_session.ClearGrid(CChainEditSession::kGridValves))
            Refresh();
        return;
    default: return;
    }
}

bool CActEditDlg::eventFilter(QObject* watched, QEvent* event)
{
    // Grid commands are looked up before Delete, so a key that GridKeyCommand claims does not
    // reach the row deletion below.
    if (event->type() == QEvent::KeyPress && watched == m_valveGrid)
        if (const GridClipCommand command = GridKeyCommand(*static_cast<QKeyEvent*>(event), false); command != kGridCmdNone) {
            RunValveGridCommand(command);
            return true;
        }
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
        if (watched == m_tree) {
            if (m_session.RemoveActions(CheckedActions()))
                Refresh();
            // The key is used up even when the user says No, so the tree does not act on it as
            // well.
            return true;
        }
        if (watched == m_valveGrid) {
            if (m_session.DeleteValveRows(SelectedGridRows(m_valveGrid)))
                Refresh();
            return true;
        }
    }
    return CDialogEx::eventFilter(watched, event);
}

void CActEditDlg::OnImport()
{
    // The right is checked before the file dialog, so nobody picks a file just to be turned down
    // afterwards.
    if (!m_session.EditRight()) {
        m_session.ImportAction(QString()); // tells that the right is missing
        return;
    }
    const QString chosen = AskActionFile(true);
    if (!chosen.isEmpty() && m_session.ImportAction(chosen))
        Refresh();
}

void CActEditDlg::OnExport()
{
    if (!m_session.EditRight()) {
        // The empty path is not used: without the right the session shows its message and returns
        // before it touches a file.
        m_session.ExportAction(QString());
        return;
    }
    const QString chosen = AskActionFile(false);
    if (!chosen.isEmpty())
        m_session.ExportAction(chosen);
}

QString CActEditDlg::AskActionFile(bool open)
{
    QFileDialog dialog(this, windowTitle());
    dialog.setObjectName(open ? QStringLiteral("ActionOpenFileDialog") : QStringLiteral("ActionSaveFileDialog"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    dialog.setFileMode(open ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    // The filter becomes the description followed by (*.TSA), the same extension as the default
    // suffix set below.
    dialog.setNameFilter(QStringLiteral("%1(*.%2)").arg(S(IDS_ACTION_FILE, "Chain action file"), QStringLiteral("TSA")));
    // A name typed without its extension stands for the action file of that name.
    dialog.setDefaultSuffix(QStringLiteral("TSA"));
    // An empty string stands for a cancelled dialog, and both callers then do nothing.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

void CActEditDlg::OnNeedleData()
{
    NeedleSelectionRows rows;
    // The editor works on a copy, which goes back to the session when the editor reports success.
    // Cancelling it leaves the chain's rows alone.
    std::memcpy(rows, m_session.Chain().needleSelection, sizeof rows);
    if (RunNeedleSelectionEditor(this, rows, m_session.TotalNeedles(), m_session.EditRight()))
        m_session.SetNeedleSelection(rows);
    Refresh();
}

void CActEditDlg::OnRightButton()
{
    // The main window keeps the right for the rest of the run, so the next opening asks no more.
    const bool granted = RequestAdvancedRight({m_setup.rightHeld,
                                               [this] {
                                                   CPasswordDlg dlg(m_setup.accessCheck, this);
                                                   return dlg.exec() == QDialog::Accepted && dlg.IsGranted();
                                               },
                                               m_setup.rightGranted});
    if (!granted)
        return;
    // The session has to hold the right before ApplyRight runs, since ApplyRight reads it there to
    // enable the check boxes and grey the button.
    m_session.SetEditRight(true);
    ApplyRight();
    Refresh();
}

void CActEditDlg::OnOK()
{
    // An edit that still has the focus ends first.
    if (QWidget* focus = focusWidget())
        focus->clearFocus();
    // When a row cannot be stored the dialog stays open, and the session has told the user why.
    if (m_session.ConfirmOk())
        accept();
}

void CActEditDlg::closeEvent(QCloseEvent* event)
{
    const int answer = m_session.ConfirmClose();
    // 0 means the user chose Cancel or a row could not be stored. Ignoring the event keeps the
    // window and its edits.
    if (answer == 0) {
        event->ignore();
        return;
    }
    event->accept();
    // Closing with Yes has to end as accepted, because RunActionEditorDialog copies the edits back
    // for that result alone.
    if (answer == IDOK)
        accept();
    else
        reject();
}

bool RunActionEditorDialog(QWidget* parent, PatternMainBlock& chain, ActionEditorSetup setup)
{
    CActEditDlg dlg(chain, std::move(setup), parent);
    if (dlg.exec() != QDialog::Accepted)
        return false;
    // The reference points into the dialog's session, so the copying has to happen while dlg still
    // exists.
    const PatternMainBlock& edited = dlg.Session().Chain();
    // Actions and needle-selection rows are all this editor changes, so the rest of the caller's
    // chain is left as it was. After a cancelled dialog nothing is copied.
    std::memcpy(chain.actions, edited.actions, sizeof chain.actions);
    std::memcpy(chain.needleSelection, edited.needleSelection, sizeof chain.needleSelection);
    return true;
}
