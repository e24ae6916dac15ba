// The document window beside its views: the steps when a window becomes active or the last one
// goes, the tab keys and the control-strip column commands.
#include "document/DocumentFrame.h"

#include "tests/document/EditingTestSupport.h"

#include <gtest/gtest.h>

namespace {

using namespace edittest;

// Checks what happens when a document window becomes active or the last one closes, and the
// lookups behind the tab keys and strip commands. The window tests pass documents to a free
// function and then read what the shell was told, since each override here stores its arguments or
// raises a counter. The fixture installs the shell before it makes the documents and removes it
// after they are gone. The key tests need neither: they pass plain values and compare the results.
class CFrameShell : public CEditingShell
{
public:
    bool IsLoopDialogVisible() const override { return loopDialog; }
    void SendMainLoopData(CSockDoc* store, CSockDoc* load) override { loopData.emplace_back(store, load); }
    void SetChainName(const QString& name) override { chainNames << name; }
    void UpdateCatPane() override { ++catPaneUpdates; }
    void UpdateColorBar(IDocumentView* view) override { colourBarViews.push_back(view); }
    void UpdateViewMergeList() override { ++mergeListUpdates; }

    bool loopDialog = false;
    // One pair per call, in call order, so a test sees that the old table is stored before the new
    // one is loaded; the half a call does not use is null.
    std::vector<std::pair<CSockDoc*, CSockDoc*>> loopData;
    QStringList chainNames;
    int catPaneUpdates = 0;
    // Null is recorded like a view, so unbinding the bar shows as one null entry and differs from
    // no call.
    std::vector<IDocumentView*> colourBarViews;
    int mergeListUpdates = 0;
};

class DocumentFrame : public ::testing::Test
{
protected:
    DocumentFrame()
    {
        SetDocumentShell(&shell);
        shell.toolBoxId = tooltype::kLine;
        gaining = std::make_unique<CSockDoc>();
        losing = std::make_unique<CSockDoc>();
    }
    ~DocumentFrame() override
    {
        // The members would outlive this body, so the documents are reset by hand while the shell
        // is still installed.
        gaining.reset();
        losing.reset();
        SetDocumentShell(nullptr);
    }

    CTestToolScope tools;
    CFrameShell shell;
    std::unique_ptr<CSockDoc> gaining;
    std::unique_ptr<CSockDoc> losing;
};

TEST_F(DocumentFrame, TheWindowThatBecomesActiveTakesTheToolBoxToolAndItsChain)
{
    shell.loopDialog = true;
    OnDocumentWindowActivated(gaining.get(), losing.get());
    ASSERT_TRUE(gaining->GetTool());
    EXPECT_EQ(gaining->GetTool()->m_nToolType, tooltype::kLine);
    // The loop dialog stores its table back into the document it had, then loads the new one's.
    EXPECT_EQ(shell.loopData, (std::vector<std::pair<CSockDoc*, CSockDoc*>>{{losing.get(), nullptr},
                                                                            {nullptr, gaining.get()}}));
    EXPECT_EQ(shell.chainNames, QStringList{gaining->GetChainName()});
    EXPECT_EQ(shell.catPaneUpdates, 1);
    EXPECT_EQ(shell.mergeListUpdates, 1);
}

TEST_F(DocumentFrame, TheLastWindowReleasesTheLockAndUnbindsTheColourBar)
{
    gaining->m_bLockDrawTarget = 1;
    gaining->SetDrawTarget(5);
    OnLastDocumentWindowClosing(gaining.get());
    EXPECT_EQ(gaining->m_bLockDrawTarget, 0);
    EXPECT_EQ(gaining->m_drawTargets, std::set<int>{0});
    EXPECT_EQ(shell.chainNames, QStringList{QString()});
    EXPECT_EQ(shell.colourBarViews, std::vector<IDocumentView*>{nullptr});
    EXPECT_EQ(shell.colourBarRepaints, 1);
    OnLastDocumentWindowClosing(nullptr); // a window without a pattern document
    // Counts both calls: closing with a null document still updates the pane.
    EXPECT_EQ(shell.catPaneUpdates, 2);
}

TEST(DocumentFrameKeys, F3AndTheDigitsChooseShownTabs)
{
    // Tabs 0, 1, 2 and 9 shown.
    std::array<bool, 13> shown{};
    for (int i : {0, 1, 2, 9})
        shown[std::size_t(i)] = true;
    EXPECT_EQ(NextShownTab(shown, 0), 1);
    EXPECT_EQ(NextShownTab(shown, 2), 9);
    EXPECT_EQ(NextShownTab(shown, 9), -1); // no wrap-around
    EXPECT_EQ(TabForDigit(shown, 1), 0);
    // A digit counts the shown tabs from 1, so 4 means the fourth shown tab, which is tab 9.
    EXPECT_EQ(TabForDigit(shown, 4), 9);
    EXPECT_EQ(TabForDigit(shown, 5), -1);
    EXPECT_EQ(TabForDigit(shown, 0), -1);
    // Fewer shown tabs than the digit: the tab at its position, when shown.
    shown[9] = false;
    shown[4] = true;
    // Tabs 0, 1, 2 and 4 are shown, one fewer than the digit, so 5 falls back to index 5 - 1 = 4.
    // Digit 6 falls back to index 5, which is hidden.
    EXPECT_EQ(TabForDigit(shown, 5), 4);
    EXPECT_EQ(TabForDigit(shown, 6), -1);
}

TEST(DocumentFrameKeys, StripColumnCommands)
{
    struct Case
    {
        UINT id;
        int column;
        bool enabledAt6;
        bool enabledAt4;
    };
    const Case cases[] = {
        {ID_STRIP_SPEED, 0, true, true},  {ID_STRIP_BLOW, 1, true, true},   {ID_STRIP_KNIFE1, 2, true, true},
        {ID_STRIP_KNIFE2, 3, true, true}, {ID_STRIP_RUBBER, 4, true, true}, {ID_STRIP_FEED2, 6, true, false},
        {33069, -1, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(StripColumnOfCommand(c.id), c.column) << c.id;
        EXPECT_EQ(IsStripColumnCommandEnabled(c.id, true, 6), c.enabledAt6) << c.id;
        EXPECT_EQ(IsStripColumnCommandEnabled(c.id, true, 4), c.enabledAt4) << c.id;
        // At 3 even column 0 is disabled, so the rule is more than comparing the column with this
        // number.
        EXPECT_FALSE(IsStripColumnCommandEnabled(c.id, true, 3)) << c.id;
        EXPECT_FALSE(IsStripColumnCommandEnabled(c.id, false, 6)) << c.id;
    }
}

} // namespace
