/*
 * Builds the check-box tree of mergeable layers, applies clicks to it and turns a click into the
 * merged kind of a view. The tree starts from the view's current merge; a click changes its ticks
 * in place and returns a request. Each view kind is then tested against that request, and only the
 * parent kind can receive a layer.
 */
#include "document/ViewMergeList.h"

#include "machines/MachineTables.h"

#include <QStringList>

namespace {

bool IsPatternKind(int kind) { return kind >= 0 && kind <= 12; }

QString ViewName(const QStringList& names, int machineType, int kind)
{
    return kind < names.size() ? names.at(kind) : GetDefaultViewName(machineType, kind);
}

} // namespace

ViewMergeTree BuildViewMergeTree(int listKind, const std::set<int>& presentKinds, int activeKind, int mergedKind,
                                 int machineType)
{
    ViewMergeTree tree;
    if (!IsPatternKind(listKind) || presentKinds.empty())
        return tree;
    QStringList names;
    GetViewNames(names, machineType);
    tree.hasRoot = true;
    tree.root.kind = listKind;
    tree.root.name = ViewName(names, machineType, listKind);
    // With list kind 2, active kind 2 and merged kind 5, the root and child 5 are ticked; with
    // active kind 3 nothing is.
    tree.root.checked = activeKind == listKind && IsPatternKind(mergedKind);
    for (int kind : presentKinds) {
        if (kind == listKind)
            continue;
        tree.children.push_back({kind, ViewName(names, machineType, kind), tree.root.checked && kind == mergedKind});
    }
    return tree;
}

ViewMergeClick ClickViewMergeItem(ViewMergeTree& tree, int child)
{
    ViewMergeClick click;
    if (!tree.hasRoot)
        return click;
    click.parentKind = tree.root.kind;
    if (child < 0 || tree.children.empty()) {
        // The root: whatever its state, no layer is chosen, so the view ends without a merge.
        click.merged = tree.root.checked;
        tree.root.checked = !tree.root.checked;
        return click;
    }
    if (std::size_t(child) >= tree.children.size())
        return {};
    // Read before the loop overwrites the ticks. Clicking an unticked child moves the single tick
    // to it; clicking it again clears all, leaving childKind at -1.
    const bool ticking = !tree.children[std::size_t(child)].checked;
    for (std::size_t i = 0; i < tree.children.size(); ++i)
        tree.children[i].checked = i == std::size_t(child) && ticking;
    if (ticking)
        click.childKind = tree.children[std::size_t(child)].kind;
    click.merged = ticking;
    tree.root.checked = ticking;
    return click;
}

int MergedKindFor(const ViewMergeClick& request, int viewKind)
{
    // A root click can carry merged as true with childKind -1, so the range check on the child is
    // what ends the merge there.
    if (request.merged && viewKind == request.parentKind && IsPatternKind(request.parentKind)
        && IsPatternKind(request.childKind))
        return request.childKind;
    return -1;
}
