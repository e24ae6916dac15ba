// The view merge list: the tree it shows for the active view and what a click on a check box
// asks of the main window, on the machine type whose two heel layers share a display name.
#include "document/ViewMergeList.h"
#include "document/widgets/WorkTreeBar.h"

#include "common/StringTable.h"
#include "tests/support/TestSupport.h"

#include <QApplication>
#include <QDir>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

constexpr int kType = 52; // kinds 9 and 10 are both named 袜跟拉毛

class ChineseTable
{
public:
    ChineseTable()
    {
        CurrentStringTable().Clear();
        const QString folder = QDir(testsupport::BuildBinDir()).filePath(QStringLiteral("Language"));
        loaded = CurrentStringTable().LoadFile(CStringTable::TablePath(folder, "Hosmera", "CHS"));
    }
    ~ChineseTable() { CurrentStringTable().Clear(); }
    bool loaded = false;
};

std::vector<int> Kinds(const ViewMergeTree& tree)
{
    std::vector<int> kinds;
    for (const ViewMergeItem& item : tree.children)
        kinds.push_back(item.kind);
    return kinds;
}

std::vector<bool> Checks(const ViewMergeTree& tree)
{
    std::vector<bool> checks{tree.root.checked};
    for (const ViewMergeItem& item : tree.children)
        checks.push_back(item.checked);
    return checks;
}

TEST(ViewMergeTree, RootChildrenAndChecks)
{
    ChineseTable table;
    ASSERT_TRUE(table.loaded);
    // No active view, a list without a kind, or the control strip: nothing to show.
    EXPECT_FALSE(BuildViewMergeTree(0, {}, 0, -1, kType).hasRoot);
    EXPECT_FALSE(BuildViewMergeTree(-1, {0, 1}, 0, -1, kType).hasRoot);
    EXPECT_FALSE(BuildViewMergeTree(13, {0, 13}, 13, -1, kType).hasRoot);
    // Only the list's own kind: a root without children.
    const ViewMergeTree alone = BuildViewMergeTree(10, {10}, 10, -1, kType);
    ASSERT_TRUE(alone.hasRoot);
    EXPECT_TRUE(alone.children.empty());

    const ViewMergeTree tree = BuildViewMergeTree(0, {0, 1, 10, 11}, 0, 10, kType);
    EXPECT_EQ(tree.root.name, QString::fromUtf8("添纱"));
    EXPECT_EQ(Kinds(tree), (std::vector<int>{1, 10, 11}));
    EXPECT_EQ(tree.children[1].name, QString::fromUtf8("袜跟拉毛"));
    EXPECT_EQ(Checks(tree), (std::vector<bool>{true, false, true, false}));
    // A merge of a kind that is not a pattern layer checks nothing.
    EXPECT_EQ(Checks(BuildViewMergeTree(0, {0, 1}, 0, 13, kType)), (std::vector<bool>{false, false}));
}

TEST(ViewMergeTree, ClicksAskForTheClickedLayer)
{
    ChineseTable table;
    ViewMergeTree tree = BuildViewMergeTree(0, {0, 1, 10, 11}, 0, 1, kType);
    ASSERT_EQ(Checks(tree), (std::vector<bool>{true, true, false, false}));

    // Ticking a second child unticks the first and merges the ticked one: kind 10, although
    // kind 9 carries the same name.
    ViewMergeClick click = ClickViewMergeItem(tree, 1);
    EXPECT_EQ(click.parentKind, 0);
    EXPECT_EQ(click.childKind, 10);
    EXPECT_TRUE(click.merged);
    EXPECT_EQ(MergedKindFor(click, 0), 10);
    EXPECT_EQ(MergedKindFor(click, 1), -1); // another view than the parent's merges nothing
    EXPECT_EQ(Checks(tree), (std::vector<bool>{true, false, true, false}));

    // Unticking it ends the merge and unticks the root.
    click = ClickViewMergeItem(tree, 1);
    EXPECT_EQ(click.childKind, -1);
    EXPECT_FALSE(click.merged);
    EXPECT_EQ(MergedKindFor(click, 0), -1);
    EXPECT_EQ(Checks(tree), (std::vector<bool>{false, false, false, false}));

    // The root's box never chooses a layer.
    for (bool checked : {false, true}) {
        tree.root.checked = checked;
        click = ClickViewMergeItem(tree, -1);
        EXPECT_EQ(click.childKind, -1);
        EXPECT_EQ(MergedKindFor(click, 0), -1);
    }
}

// The bar on the active heel layer 10 of type 52: ticking the other 袜跟拉毛-named item is not
// possible (kind 9 is absent), and ticking kind 11 from kind 10 merges kind 11 into kind 10.
TEST(WorkTreeBar, TickingAnItemMergesItsOwnKind)
{
    ChineseTable table;
    CWorkTreeBar bar;
    CWorkTreeBar::Source source{{0, 1, 10, 11}, 0, -1, kType};
    bar.SetSource([&] { return source; });
    std::vector<std::tuple<int, int, bool>> requests;
    bar.SetMergeHandler([&](int parent, int child, bool merged) {
        requests.emplace_back(parent, child, merged);
        source.mergedKind = MergedKindFor({parent, child, merged}, source.activeKind);
    });
    bar.SetViewKind(0);
    bar.Refresh();
    QTreeWidget* tree = bar.Tree();
    ASSERT_EQ(tree->topLevelItemCount(), 1);
    QTreeWidgetItem* root = tree->topLevelItem(0);
    ASSERT_EQ(root->childCount(), 3);
    QTreeWidgetItem* heel = root->child(1);
    ASSERT_EQ(heel->text(0), QString::fromUtf8("袜跟拉毛"));

    // A click on the check box toggles it; the list turns that into the merge request.
    heel->setCheckState(0, Qt::Checked);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0], std::make_tuple(0, 10, true));
    EXPECT_EQ(source.mergedKind, 10);
    EXPECT_EQ(root->checkState(0), Qt::Checked);

    root->child(2)->setCheckState(0, Qt::Checked);
    EXPECT_EQ(requests.back(), std::make_tuple(0, 11, true));
    EXPECT_EQ(heel->checkState(0), Qt::Unchecked);

    // From the active kind 10 the kind-10 root merges kind 11 in.
    source = {{0, 1, 10, 11}, 10, -1, kType};
    bar.SetViewKind(10);
    bar.Refresh();
    root = tree->topLevelItem(0);
    ASSERT_EQ(root->text(0), QString::fromUtf8("袜跟拉毛"));
    root->child(2)->setCheckState(0, Qt::Checked);
    EXPECT_EQ(requests.back(), std::make_tuple(10, 11, true));
    EXPECT_EQ(source.mergedKind, 11);

    // Without an active view the tree is empty.
    source = {};
    bar.SetViewKind(-1);
    bar.Refresh();
    EXPECT_EQ(tree->topLevelItemCount(), 0);
}

} // namespace
