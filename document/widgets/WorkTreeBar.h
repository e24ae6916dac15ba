// The view merge list: a check-box tree whose root is the active view's layer and whose children
// are the document's other layers. Ticking a child merges that layer into the active view.
#pragma once

#include "document/ViewMergeList.h"

#include <QWidget>

#include <functional>

class QTreeWidget;
class QTreeWidgetItem;

class CWorkTreeBar : public QWidget
{
    Q_OBJECT
public:
    // What the list shows for the active pattern view.
    struct Source
    {
        std::set<int> presentKinds; // empty without an active view or document
        int activeKind = -1;
        int mergedKind = -1;
        int machineType = -1;
    };
    using SourceFunction = std::function<Source()>;
    // Parent kind, child kind (-1 none), merged.
    using MergeFunction = std::function<void(int, int, bool)>;

    explicit CWorkTreeBar(QWidget* parent = nullptr);

    void SetSource(SourceFunction source) { m_source = std::move(source); }
    void SetMergeHandler(MergeFunction merge) { m_merge = std::move(merge); }

    // The kind whose merge choices the tree shows; -1 when there is no active view.
    int ViewKind() const { return m_nViewKind; }
    void SetViewKind(int kind) { m_nViewKind = kind; }

    // Rebuilds the tree from the source.
    void Refresh();

    QTreeWidget* Tree() const { return m_tree; }

private:
    void OnItemChanged(QTreeWidgetItem* item);
    void ShowStates();

    QTreeWidget* m_tree = nullptr;
    int m_nViewKind = 0;
    ViewMergeTree m_model;
    SourceFunction m_source;
    MergeFunction m_merge;
};
