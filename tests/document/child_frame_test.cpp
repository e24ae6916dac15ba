// The document window's layer tabs and the draw target: the tab at the front is where the next
// action goes, also when hiding a layer brings another tab to the front.
#include "document/widgets/ChildFrame.h"

#include "document/DocumentDoubles.h"
#include "document/SockDoc.h"
#include "tests/document/EditingTestSupport.h"

#include <gtest/gtest.h>

namespace {

using namespace edittest;

// A shell whose document window follows the shown views as the main window makes it.
class CFrameShell : public CFakeDocumentShell
{
public:
    void OnShownViewsChanged(CSockDoc&) override
    {
        if (frame)
            frame->GetTabbedView()->UpdateTabStates();
    }
    CChildFrame* frame = nullptr;
};

class ChildFrameTest : public ::testing::Test
{
protected:
    ChildFrameTest()
    {
        SetDocumentShell(&shell);
        shell.machineType = 0;
        doc = std::make_unique<CSockDoc>();
        doc->m_pData = std::make_unique<CBASEDATA>();
        doc->m_pData->Create(PatternSizeRecord{12, 8, 6, 0, 8, 8, 20});
        frame = std::make_unique<CChildFrame>(doc.get());
        shell.frame = frame.get();
    }
    ~ChildFrameTest() override
    {
        shell.frame = nullptr;
        frame->DetachDocument();
        frame.reset();
        doc.reset();
        SetDocumentShell(nullptr);
    }

    CTabbedView& Tabs() { return *frame->GetTabbedView(); }
    // One pen action committed in the view at the front: a cell in the colour 5.
    void StrokeInFront()
    {
        CDrawView* front = Tabs().ActiveView();
        ASSERT_TRUE(front);
        doc->SetTool(tooltype::kFreePen, false);
        auto* pen = dynamic_cast<CTestPen*>(doc->GetTool());
        ASSERT_TRUE(pen);
        pen->m_nViewKind = front->Kind();
        pen->m_nColour = 5;
        pen->m_points = {POINT{2, 3}};
        pen->m_bReady = 1;
        ASSERT_TRUE(viewinput::CommitToolAction(*front));
    }

    CTestToolScope tools;
    CFrameShell shell;
    std::unique_ptr<CSockDoc> doc;
    std::unique_ptr<CChildFrame> frame;
};

TEST_F(ChildFrameTest, HidingTheFrontLayerMakesTheNewFrontTabTheDrawTarget)
{
    doc->ToggleView(3);
    ASSERT_TRUE(Tabs().ShownTabs()[3]);
    Tabs().setCurrentIndex(3);
    ASSERT_EQ(doc->GetFirstDrawTarget(), 3);

    doc->ToggleView(3);
    EXPECT_FALSE(Tabs().ShownTabs()[3]);
    CDrawView* front = Tabs().ActiveView();
    ASSERT_TRUE(front);
    ASSERT_NE(front->Kind(), 3);
    EXPECT_EQ(doc->GetFirstDrawTarget(), front->Kind());

    // The next stroke in the tab now at the front lands in its own layer, the hidden one keeps
    // its cells.
    const CCellLayer hidden = frame->GetTabbedView()->View(3)->Layers().m_bmpWork;
    StrokeInFront();
    EXPECT_EQ(front->Layers().m_bmpWork.Get(2, 3), 5);
    EXPECT_EQ(frame->GetTabbedView()->View(3)->Layers().m_bmpWork, hidden);
}

TEST_F(ChildFrameTest, TheLockKeepsTheDrawTargetWhenTheFrontTabMoves)
{
    doc->ToggleView(3);
    Tabs().setCurrentIndex(3);
    doc->m_bLockDrawTarget = 1;
    doc->ToggleView(3);
    ASSERT_NE(Tabs().ActiveView()->Kind(), 3);
    EXPECT_EQ(doc->GetFirstDrawTarget(), 3);
    // Showing a tab moves nothing: the target stays, unlocked too.
    doc->m_bLockDrawTarget = 0;
    Tabs().setCurrentIndex(1);
    ASSERT_EQ(doc->GetFirstDrawTarget(), 1);
    doc->ToggleView(3);
    EXPECT_EQ(Tabs().ActiveView()->Kind(), 1);
    EXPECT_EQ(doc->GetFirstDrawTarget(), 1);
}

// A view the program activates (the target of a copy to another layer) comes to the front, so
// that the designer sees the cells that arrived; a hidden tab is not brought up.
TEST_F(ChildFrameTest, AViewTheProgramActivatesComesToTheFront)
{
    doc->ToggleView(3);
    ASSERT_TRUE(Tabs().ShownTabs()[3]);
    Tabs().setCurrentIndex(0);
    Tabs().View(3)->Activate();
    EXPECT_EQ(Tabs().currentIndex(), 3);
    EXPECT_EQ(frame->GetActivePatternView(), Tabs().View(3));

    ASSERT_FALSE(Tabs().ShownTabs()[5]);
    Tabs().View(5)->Activate();
    EXPECT_EQ(Tabs().currentIndex(), 3);
}

} // namespace
