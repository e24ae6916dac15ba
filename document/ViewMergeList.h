// The choices of the view merge list: which layer of the document the active pattern view shows
// merged under its own cells. The tree's root is the list's view kind, its children the other
// layers of the document; every item carries its view kind, so that two layers with the same
// display name stay apart.
#pragma once

#include <QString>

#include <set>
#include <vector>

struct ViewMergeItem
{
    int kind = -1;
    QString name;
    bool checked = false;
};

// The tree as the list shows it; empty (no root) when there is nothing to choose.
struct ViewMergeTree
{
    bool hasRoot = false;
    ViewMergeItem root;
    std::vector<ViewMergeItem> children; // ascending kinds
};

// The tree for the list's kind (0..12, else empty), the kinds the document holds (empty without
// an active view), the active view's kind and merged kind, with the view names of the machine
// type.
ViewMergeTree BuildViewMergeTree(int listKind, const std::set<int>& presentKinds, int activeKind, int mergedKind,
                                 int machineType);

// What a click on an item's check box asks for: the merge request and the check states that
// the tree shows afterwards.
struct ViewMergeClick
{
    int parentKind = -1;
    int childKind = -1; // -1: no layer chosen
    bool merged = false;
};

// A click on the check box of the root (child -1) or of child index; the tree's states are those
// before the click and are updated to those after it.
ViewMergeClick ClickViewMergeItem(ViewMergeTree& tree, int child);

// The merged kind the view takes from a request: the child kind when the view is the document's
// view of the parent kind, merging is asked and both kinds are 0..12; else -1 (no merge).
int MergedKindFor(const ViewMergeClick& request, int viewKind);
