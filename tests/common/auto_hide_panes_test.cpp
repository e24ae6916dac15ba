// Panes that hide at their side of a main window: the pin collapses a pane to a tab on its side,
// the tab slides it out over the window, the focus going elsewhere slides it back, and the pin
// docks it again in the place it left (its tab group or beside its neighbour).
#include "common/widgets/AutoHidePanes.h"

#include <QApplication>
#include <QDockWidget>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QTest>
#include <QToolBar>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// Waits (handling events) until done holds; false when it does not within timeoutMs.
bool WaitFor(const std::function<bool()>& done, int timeoutMs = 5000)
{
    // The condition is tested before the clock, so one that already holds returns at once. It is
    // called again about every 10 ms, so it should only look at state and not change it.
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QTest::qWait(10);
    }
    return true;
}

// Builds a window with two tabbed panes on the right, merge and chain, and two stacked on the
// left, tools above options. Options is never handed to CAutoHidePanes; it is the plain neighbour
// that shows whether tools returns to its old place.
class AutoHidePanes : public ::testing::Test
{
protected:
    void SetUp() override
    {
        window = std::make_unique<QMainWindow>();
        window->resize(900, 600);
        // Stands in for the views: giving it the focus is how the tests move the focus out of a
        // pane.
        centre = new QLineEdit(window.get());
        centre->setObjectName(QStringLiteral("Centre"));
        window->setCentralWidget(centre);
        merge = MakeDock(QStringLiteral("Merge"));
        chain = MakeDock(QStringLiteral("Chain"));
        tools = MakeDock(QStringLiteral("Tools"));
        options = MakeDock(QStringLiteral("Options"));
        window->addDockWidget(Qt::RightDockWidgetArea, merge);
        window->addDockWidget(Qt::RightDockWidgetArea, chain);
        // Both docks must already be in the window before they can be tabbed together; this group
        // is what a pane pinned again has to return to.
        window->tabifyDockWidget(merge, chain);
        window->addDockWidget(Qt::LeftDockWidgetArea, tools);
        window->splitDockWidget(tools, options, Qt::Vertical);
    }

    QDockWidget* MakeDock(const QString& title)
    {
        // The title is also the object name and the prefix of the label's and field's names, so
        // the tests find them as "ChainLabel" or "ChainField".
        auto* dock = new QDockWidget(title, window.get());
        dock->setObjectName(title);
        auto* content = new QWidget(dock);
        auto* rows = new QVBoxLayout(content);
        auto* label = new QLabel(title, content);
        label->setObjectName(title + QStringLiteral("Label"));
        rows->addWidget(label);
        auto* field = new QLineEdit(content);
        field->setObjectName(title + QStringLiteral("Field"));
        rows->addWidget(field);
        rows->addStretch(1);
        dock->setWidget(content);
        return dock;
    }

    // Call it first in each test, since panes stays null until then. The arguments choose whether
    // merge and chain start docked or collapsed; tools always starts docked.
    void Make(bool mergeStartsPinned = false, bool chainStartsPinned = false)
    {
        const unsigned leftRight = PaneSideBit(PaneSide::Left) | PaneSideBit(PaneSide::Right);
        // Each pane is given its key in the saved state, the sides it may use, its start side,
        // whether it starts pinned, and its width. Chain may only go left or right, and tools only
        // left.
        panes = new CAutoHidePanes(window.get(),
                                   {{merge, {QStringLiteral("merge"), kAllPaneSides, PaneSide::Right, mergeStartsPinned, 150}},
                                    {chain, {QStringLiteral("chain"), leftRight, PaneSide::Right, chainStartsPinned, 300}},
                                    {tools, {QStringLiteral("tools"), PaneSideBit(PaneSide::Left), PaneSide::Left, true, 120}}},
                                   QStringLiteral("Auto Hide"));
        // With both timings at zero, the tests can mostly read the shown pane straight after a
        // click or a focus change.
        panes->SetTimings(0, 0);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        // Focus changes between widgets count only in the active window, and the sliding back
        // depends on them.
        QApplication::setActiveWindow(window.get());
    }

    bool Docked(QDockWidget* dock) const
    {
        // A collapsed pane fails this test even while it is slid out and visible, so being visible
        // and being docked are separate questions.
        return dock->parentWidget() == window.get() && window->dockWidgetArea(dock) != Qt::NoDockWidgetArea;
    }

    std::unique_ptr<QMainWindow> window;
    QLineEdit* centre = nullptr;
    QDockWidget* merge = nullptr;
    QDockWidget* chain = nullptr;
    QDockWidget* tools = nullptr;
    QDockWidget* options = nullptr;
    CAutoHidePanes* panes = nullptr;
};

TEST_F(AutoHidePanes, PanesThatStartCollapsedSitAsTabsOnTheirSide)
{
    Make();
    EXPECT_FALSE(Docked(merge));
    EXPECT_FALSE(Docked(chain));
    EXPECT_FALSE(merge->isVisible());
    QToolBar* right = panes->SideBar(PaneSide::Right);
    ASSERT_TRUE(right);
    EXPECT_TRUE(right->isVisible());
    EXPECT_EQ(window->toolBarArea(right), Qt::RightToolBarArea);
    ASSERT_TRUE(panes->Tab(merge) && panes->Tab(chain));
    EXPECT_EQ(panes->Tab(chain)->text(), QStringLiteral("Chain"));
    EXPECT_GT(panes->Tab(chain)->height(), panes->Tab(chain)->width()) << "written downwards";
    EXPECT_FALSE(panes->SideBar(PaneSide::Left)->isVisible()) << "no collapsed pane on the left";
    EXPECT_TRUE(Docked(tools));
    EXPECT_EQ(panes->PinButton(tools)->toolTip(), QStringLiteral("Auto Hide"));
    // The pin sits in a title bar of its own that replaces the dock's usual one.
    EXPECT_EQ(tools->titleBarWidget(), panes->PinButton(tools)->parentWidget());
}

TEST_F(AutoHidePanes, ATabSlidesThePaneOutAndTheFocusGoingToTheViewsSlidesItBack)
{
    Make();
    QTest::mouseClick(panes->Tab(chain), Qt::LeftButton);
    ASSERT_EQ(panes->ShownPane(), chain);
    EXPECT_TRUE(chain->isVisible());
    EXPECT_TRUE(panes->Slider()->isVisible());
    EXPECT_TRUE(panes->Tab(chain)->isChecked());
    const QRect slider = panes->Slider()->geometry();
    const QRect bar = panes->SideBar(PaneSide::Right)->geometry();
    // QRect::right() is the last column inside the rectangle, so one is added: a slider 300 wide
    // starting at x = 580 ends at 879 and touches a bar whose left is 880.
    EXPECT_EQ(slider.right() + 1, bar.left()) << "beside its tab bar";
    // This is the width Make gave chain, not one worked out from its content.
    EXPECT_EQ(slider.width(), 300);
    EXPECT_TRUE(slider.intersects(centre->geometry())) << "over the views";

    // A click in it works: its field takes the keys.
    auto* field = chain->findChild<QLineEdit*>(QStringLiteral("ChainField"));
    ASSERT_TRUE(field);
    field->setFocus();
    QTest::keyClicks(field, QStringLiteral("abc"));
    EXPECT_EQ(field->text(), QStringLiteral("abc"));
    EXPECT_EQ(panes->ShownPane(), chain);

    // Another tab shows its own pane instead.
    QTest::mouseClick(panes->Tab(merge), Qt::LeftButton);
    // One pane is out at a time, so showing merge hides chain without the focus going to the views
    // first.
    EXPECT_EQ(panes->ShownPane(), merge);
    EXPECT_FALSE(chain->isVisible());

    // This point lies left of the slider, so the pointer is over the views and not over the pane
    // when the focus leaves.
    QCursor::setPos(window->mapToGlobal(QPoint(300, 300)));
    centre->setFocus();
    EXPECT_EQ(panes->ShownPane(), nullptr);
    EXPECT_FALSE(panes->Slider()->isVisible());
    EXPECT_FALSE(Docked(merge)) << "still collapsed";
}

TEST_F(AutoHidePanes, APressOnThePaneKeepsItOutAndAPressElsewhereInTheWindowSlidesItBack)
{
    Make();
    auto* toolbar = window->addToolBar(QStringLiteral("Bar"));
    toolbar->addAction(QStringLiteral("Act"));
    // The new toolbar shifts the layout, so pending events are handled before any position is
    // worked out from it.
    QApplication::processEvents();
    panes->SlideOut(chain, true, false);
    ASSERT_EQ(panes->ShownPane(), chain);
    auto* field = chain->findChild<QLineEdit*>(QStringLiteral("ChainField"));
    field->setFocus();
    // Labels and the pane's margin take no press: it goes on to the pane's parents, the window
    // among them. Pressed with the pointer over the pane, as it is when a designer clicks.
    auto* label = chain->findChild<QLabel*>(QStringLiteral("ChainLabel"));
    ASSERT_TRUE(label);
    // The casts give both elements the same type, which the braced list needs. The two cover a
    // child that ignores the press and the bare content widget around it.
    for (QWidget* pressed : {static_cast<QWidget*>(label), static_cast<QWidget*>(chain->widget())}) {
        const QPoint at = pressed->rect().center();
        QCursor::setPos(pressed->mapToGlobal(at));
        QTest::mouseClick(pressed, Qt::LeftButton, {}, at);
        // Lets anything the press has queued run first, so a pane that slid back late would be
        // noticed.
        QApplication::processEvents();
        EXPECT_EQ(panes->ShownPane(), chain) << pressed->metaObject()->className();
    }
    // Neither press took the focus from the field, so typing could go on.
    EXPECT_TRUE(field->hasFocus());

    // The toolbar takes no focus; its press sends the pane back all the same.
    QWidget* button = toolbar->widgetForAction(toolbar->actions().front());
    ASSERT_TRUE(button);
    QCursor::setPos(button->mapToGlobal(button->rect().center()));
    QTest::mouseClick(button, Qt::LeftButton);
    // Here the focus never moves, so the pane goes back through event handling after the press,
    // and the test waits for that rather than checking at once.
    EXPECT_TRUE(WaitFor([&] { return panes->ShownPane() == nullptr; })) << "a press on the toolbar kept the pane out";
}

TEST_F(AutoHidePanes, TheFocusInAMenuOrDialogOfThePaneKeepsItOut)
{
    Make();
    panes->SlideOut(chain, true, false);
    ASSERT_EQ(panes->ShownPane(), chain);
    // A second window without a parent takes both the activation and the focus. The focus has then
    // left the main window altogether, and the pane must stay out.
    QMainWindow other;
    auto* elsewhere = new QLineEdit(&other);
    other.setCentralWidget(elsewhere);
    other.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&other));
    QApplication::setActiveWindow(&other);
    elsewhere->setFocus();
    EXPECT_EQ(panes->ShownPane(), chain);
}

TEST_F(AutoHidePanes, ThePinCollapsesAPaneAndDocksItAgainWhereItWas)
{
    Make(true, true);
    ASSERT_TRUE(Docked(merge) && Docked(chain));
    EXPECT_TRUE(window->tabifiedDockWidgets(merge).contains(chain));
    int changes = 0;
    // Counts state changes: one for collapsing and one for docking again. Sliding the pane out in
    // between adds none, so the total ends at 2.
    QObject::connect(panes, &CAutoHidePanes::stateChanged, [&] { ++changes; });

    QTest::mouseClick(panes->PinButton(chain), Qt::LeftButton);
    EXPECT_FALSE(panes->IsPinned(chain));
    EXPECT_FALSE(Docked(chain));
    EXPECT_TRUE(Docked(merge));
    EXPECT_EQ(changes, 1);
    // In the saved text, R is the side and 0 means collapsed; a docked pane has 1 there.
    EXPECT_EQ(panes->Layout().Serialise().count(QStringLiteral("chain=R0")), 1);

    QTest::mouseClick(panes->Tab(chain), Qt::LeftButton);
    ASSERT_EQ(panes->ShownPane(), chain);
    // The pin is pressed while the pane is slid out. It has to leave the slider and dock in one
    // step, so no pane is shown afterwards.
    QTest::mouseClick(panes->PinButton(chain), Qt::LeftButton);
    EXPECT_TRUE(panes->IsPinned(chain));
    EXPECT_EQ(panes->ShownPane(), nullptr);
    EXPECT_TRUE(Docked(chain));
    EXPECT_EQ(window->dockWidgetArea(chain), Qt::RightDockWidgetArea);
    EXPECT_TRUE(window->tabifiedDockWidgets(chain).contains(merge)) << "back in its tab group";
    // Its tab in front: the other pane of the group is laid aside out of sight.
    EXPECT_TRUE(WaitFor([&] { return chain->x() >= 0 && merge->x() < 0; })) << chain->x() << " " << merge->x();
    EXPECT_FALSE(panes->SideBar(PaneSide::Right)->isVisible());
    // A docked pane has no tab, so Tab returns null; with merge docked as well, the right bar has
    // nothing left to show and hides.
    EXPECT_EQ(panes->Tab(chain), nullptr);
    EXPECT_EQ(changes, 2);

    // The tool box collapsed and pinned again sits above its neighbour, as before.
    QTest::mouseClick(panes->PinButton(tools), Qt::LeftButton);
    EXPECT_TRUE(panes->SideBar(PaneSide::Left)->isVisible());
    EXPECT_FALSE(Docked(tools));
    // Tools was never slid out this time, so it is docked again directly from its collapsed state.
    panes->SetPinned(tools, true);
    EXPECT_TRUE(WaitFor([&] { return tools->isVisible() && options->isVisible(); }));
    EXPECT_EQ(window->dockWidgetArea(tools), Qt::LeftDockWidgetArea);
    // The layout settles through events, so the order is polled: the bottom edge of tools must
    // come to lie above the top of options.
    EXPECT_TRUE(WaitFor([&] { return tools->geometry().bottom() < options->geometry().top(); }))
        << tools->geometry().bottom() << " " << options->geometry().top();
    // No empty place holders are left among the panes.
    EXPECT_TRUE(WaitFor([&] { return window->findChildren<QDockWidget*>().size() == 4; }));
}

TEST_F(AutoHidePanes, AFloatingPaneHasNoPin)
{
    Make(true, true);
    // The pin hides only while the pane floats and must return as soon as it is docked again.
    merge->setFloating(true);
    EXPECT_FALSE(panes->PinButton(merge)->isVisible());
    merge->setFloating(false);
    EXPECT_TRUE(panes->PinButton(merge)->isVisible());
}

TEST_F(AutoHidePanes, ASavedStateIsTakenAndABrokenOneGivesTheStartState)
{
    Make();
    // Each entry reads key=side and pinned flag, then width: merge docks on the right, while chain
    // collapses on the left at 320, though it started on the right. Every pane here ends up
    // different from its start state.
    EXPECT_TRUE(panes->Restore(QStringLiteral("1;merge=R1,150;chain=L0,320;tools=L0,120")));
    EXPECT_TRUE(Docked(merge));
    EXPECT_FALSE(Docked(chain));
    EXPECT_FALSE(Docked(tools));
    ASSERT_TRUE(panes->Tab(chain));
    EXPECT_EQ(panes->Tab(chain)->Side(), PaneSide::Left);
    EXPECT_EQ(panes->Tab(chain)->parentWidget(), panes->SideBar(PaneSide::Left));
    panes->SetPinned(chain, true);
    EXPECT_EQ(window->dockWidgetArea(chain), Qt::LeftDockWidgetArea) << "pinned at the side it was kept at";

    // Chain may not use side T, so the whole text is refused. Even the valid merge=R1 is not
    // applied: merge is collapsed and tools is docked again, as Make() set them up.
    EXPECT_FALSE(panes->Restore(QStringLiteral("1;merge=R1,150;chain=T0,320;tools=L0,120")));
    EXPECT_FALSE(Docked(merge));
    EXPECT_FALSE(Docked(chain));
    EXPECT_TRUE(Docked(tools));
    EXPECT_EQ(panes->Tab(chain)->Side(), PaneSide::Right) << "at its start side";
}

} // namespace
