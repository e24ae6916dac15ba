/*
 * Shows a layer-merge model as a check-box tree and turns the user's ticks into calls of the merge
 * handler. Refresh asks the source for the current state, builds the model from it and fills the
 * tree; a tick runs through the model, which decides the states shown, and then reaches the
 * handler. Items carry their layer kind as user data, and rows stand in model order, so tree and
 * model must be rebuilt together.
 */
#include "document/widgets/WorkTreeBar.h"

#include <QSignalBlocker>
#include <QTreeWidget>

namespace {

constexpr int kTreeId = 32772;

void SetChecked(QTreeWidgetItem* item, bool checked) { item->setCheckState(0, checked ? Qt::Checked : Qt::Unchecked); }

} // namespace

CWorkTreeBar::CWorkTreeBar(QWidget* parent) : QWidget(parent)
{
    m_tree = new QTreeWidget(this);
    m_tree->setObjectName(QStringLiteral("ViewMergeTree%1").arg(kTreeId));
    m_tree->setHeaderHidden(true);
    m_tree->setRootIsDecorated(true);
    m_tree->setColumnCount(1);
    // The tree keeps its size; the bar does not stretch it.
    m_tree->setGeometry(0, 0, 150, 480);
    setMinimumSize(40, 20);
    connect(m_tree, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int) { OnItemChanged(item); });
}

void CWorkTreeBar::Refresh()
{
    m_tree->setUpdatesEnabled(false);
    {
        // Filling the tree emits itemChanged, which would otherwise reach OnItemChanged and pass
        // for the user's ticks.
        const QSignalBlocker blocker(m_tree);
        m_tree->clear();
        // A kind outside 0 to 12, such as -1, or an unset source gives the empty Source, whose
        // kinds are all -1.
        const Source source = m_source && m_nViewKind >= 0 && m_nViewKind <= 12 ? m_source() : Source{};
        m_model = BuildViewMergeTree(m_nViewKind, source.presentKinds, source.activeKind, source.mergedKind,
                                     source.machineType);
        if (m_model.hasRoot) {
            auto* root = new QTreeWidgetItem(m_tree, {m_model.root.name});
            root->setData(0, Qt::UserRole, m_model.root.kind);
            root->setFlags(root->flags() | Qt::ItemIsUserCheckable);
            for (const ViewMergeItem& child : m_model.children) {
                auto* item = new QTreeWidgetItem(root, {child.name});
                item->setData(0, Qt::UserRole, child.kind);
                item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            }
            root->setExpanded(true);
            ShowStates();
        }
    }
    m_tree->setUpdatesEnabled(true);
    m_tree->viewport()->update();
}

void CWorkTreeBar::ShowStates()
{
    QTreeWidgetItem* root = m_tree->topLevelItem(0);
    if (!root)
        return;
    const QSignalBlocker blocker(m_tree);
    SetChecked(root, m_model.root.checked);
    // Row i is child i of the model, as Refresh added them.
    for (int i = 0; i < root->childCount() && std::size_t(i) < m_model.children.size(); ++i)
        SetChecked(root->child(i), m_model.children[std::size_t(i)].checked);
}

void CWorkTreeBar::OnItemChanged(QTreeWidgetItem* item)
{
    QTreeWidgetItem* root = m_tree->topLevelItem(0);
    if (!item || !root || !m_model.hasRoot)
        return;
    // The item's own kind tells which layer was worked; its text is never looked up.
    int child = -1;
    // For the root, child stays -1.
    if (item != root) {
        const int kind = item->data(0, Qt::UserRole).toInt();
        for (std::size_t i = 0; i < m_model.children.size(); ++i)
            if (m_model.children[i].kind == kind)
                child = int(i);
        if (child < 0)
            return;
    }
    m_tree->setCurrentItem(item);
    const ViewMergeClick click = ClickViewMergeItem(m_model, child);
    // The model's states replace the tick just made, with signals blocked so this doesn't come
    // back here.
    ShowStates();
    if (m_merge)
        m_merge(click.parentKind, click.childKind, click.merged);
}
