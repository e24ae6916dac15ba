// Drawing in the main window as a designer does it, through the real widgets: tools picked in the
// tool box, strokes and blocks drawn with the mouse in a pattern view, actions undone and redone
// from the drop-downs, the pattern saved and opened again; and the tool-options pane that follows
// the chosen tool.
#include "chain/ChainBlock.h"
#include "chain/MainLoopTable.h"
#include "common/WaitCursor.h"
#include "common/widgets/ToolbarComboButtons.h"
#include "common/widgets/UndoDropDown.h"
#include "document/DrawingTools.h"
#include "document/HosmeraDocManager.h"
#include "document/LayerExchange.h"
#include "document/SockDoc.h"
#include "document/ToolFactory.h"
#include "document/widgets/ChildFrame.h"
#include "document/widgets/DrawView.h"
#include "machines/ClientNames.h"
#include "machines/Machine.h"
#include "shell/FrameCommands.h"
#include "shell/ToolOptionsContent.h"
#include "shell/widgets/HosmeraDocShell.h"
#include "shell/widgets/MainFrame.h"
#include "shell/widgets/ShapeMenu.h"
#include "shell/widgets/ToolBox.h"
#include "shell/widgets/ToolOptionsPane.h"
#include "tests/chain/ChainTestSupport.h"
#include "tests/shell/ShellTestSupport.h"
#include "tools/MoveMove.h"
#include "tools/SelMove.h"
#include "tools/SmallTools.h"
#include "tools/ToolIds.h"
#include "tools/ToolSettings.h"

#include <QComboBox>
#include <QDockWidget>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenu>
#include <QMimeData>
#include <QStyleOptionToolButton>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QUrl>

#include <gtest/gtest.h>

#include <cstring>

// Kept apart from the other test files built into the same translation unit.
namespace drawing_window_test {

namespace {

using namespace tooltype;

constexpr int kWidth = 40;
constexpr int kHeight = 30;

class DrawingWindowTest : public shelltest::ShellFixture
{
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        ASSERT_TRUE(CurrentStringTable().LoadFile(shelltest::BuiltTablePath(QStringLiteral("CHS"))));
        SetCurrentLanguage(2052);
        MachineDefinition definition;
        definition.ChineseName = QString::fromUtf8("测试机");
        definition.EnglishName = QStringLiteral("Test Machine");
        definition.T1C = 2;
        SetCurrentMachineDefinition(definition);
        SetCurrentMachine(CreateMachine(4));
        SetCurrentFileType(kFileTypePAT);
        RegisterDocHandlers();
        RegisterDrawingTools();
        manager.AddDocTemplate(MakeSockDocTemplate());
        SetDocManager(&manager);
        SetDocumentShell(&shell);

        frame = std::make_unique<CMainFrame>();
        ASSERT_TRUE(frame->LoadFrame());
        SetMainWindow(frame.get());
        frame->resize(1280, 800);
        frame->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(frame.get()));
    }

    void TearDown() override
    {
        for (CDocument* doc : manager.Documents())
            doc->SetModifiedFlag(FALSE);
        frame->close();
        frame.reset();
        SetMainWindow(nullptr);
        static_cast<ToolSettings&>(*GetToolSettings()) = savedSettings;
        GetToolSettings()->m_nDashOn = savedSettings.m_nDashOn;
        SetDocumentShell(nullptr);
        SetDocManager(nullptr);
        SetCurrentMachine(nullptr);
        SetCurrentMachineDefinition(MachineDefinition{});
        ShellFixture::TearDown();
    }

    // An empty pattern of the machine's client that passes the checks before a save: a chain of
    // its width and the pattern-loop table of its height.
    QString PatternPath()
    {
        RegisterDocHandlers();
        CBASEDATA data;
        PatternSizeRecord sizes;
        sizes.width = kWidth;
        sizes.height = kHeight;
        sizes.columnGroups = 6;
        sizes.feederMaskCount = 8;
        sizes.heelFeederMaskCount = 8;
        sizes.loopCount = 20;
        EXPECT_TRUE(data.Create(sizes));
        MainLoopTable table{};
        InitMainLoopTable(&table, kHeight);
        std::memcpy(data.m_pLoopTable.get(), table.entries, sizeof(table));
        *data.m_pMainBlock = chaintest::MakeChain({0, 5, 5, 12}, kWidth);
        data.m_pMainBlock->cylinderDensity[0] = 10;
        UpdateChainChecksum(*data.m_pMainBlock);
        data.m_pszClientName = GetClientName(CurrentMachine()->GetClient()->m_nId);
        QByteArray file;
        EXPECT_TRUE(PatDocHandler()->Write(file, &data, kFileTypePAT, -1, nullptr));
        return Write(QStringLiteral("DRAW.PAT"), file);
    }

    // Drops the file on the main window, as from a file manager.
    void Drop(const QString& path)
    {
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(path)});
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(frame.get(), &enter);
        QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(frame.get(), &drop);
        QApplication::processEvents();
    }

    CChildFrame* Child() const { return qobject_cast<CChildFrame*>(frame->MdiArea()->activeSubWindow()); }
    CSockDoc* Doc() const { return Child() ? Child()->SockDocument() : nullptr; }
    CDrawView* MainView() const { return Child()->GetTabbedView()->View(0); }
    CPropertiesViewBar* Options() const { return frame->PropertiesBar(); }

    void ChooseTool(int id) { QTest::mouseClick(frame->ToolBox()->GetPage(0)->GetButton(id), Qt::LeftButton); }

    // The middle of a cell of the view, in viewport coordinates.
    static QPoint At(const CDrawView& view, int col, int row)
    {
        const int z = view.CellSize();
        return QPoint(col * z + z / 2, row * z + z / 2) - view.ScrollPos();
    }
    void Press(int col, int row)
    {
        QTest::mouseMove(MainView()->viewport(), At(*MainView(), col, row));
        QTest::mousePress(MainView()->viewport(), Qt::LeftButton, {}, At(*MainView(), col, row));
    }
    void MoveTo(int col, int row) { QTest::mouseMove(MainView()->viewport(), At(*MainView(), col, row)); }
    void Release(int col, int row) { QTest::mouseRelease(MainView()->viewport(), Qt::LeftButton, {}, At(*MainView(), col, row)); }
    void Drag(std::initializer_list<POINT> cells)
    {
        const POINT first = *cells.begin();
        Press(first.x, first.y);
        POINT last = first;
        for (const POINT& p : cells) {
            MoveTo(p.x, p.y);
            last = p;
        }
        Release(last.x, last.y);
    }
    // Press and release on one cell.
    void Click(int col, int row)
    {
        Press(col, row);
        Release(col, row);
    }

    // The cells of the main layer, row by row.
    std::vector<BYTE> Cells() const
    {
        const CCellLayer& layer = MainView()->Layers().m_bmpWork;
        std::vector<BYTE> cells;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                cells.push_back(layer.Get(x, y));
        return cells;
    }
    BYTE Cell(int col, int row) const { return MainView()->Layers().m_bmpWork.Get(col, row); }

    // Opens a drop-down at its arrow, moves to name i and releases there.
    static void ApplyFromDropDown(CUndoButton* button, int i)
    {
        QStyleOptionToolButton option;
        option.initFrom(button);
        option.features = QStyleOptionToolButton::MenuButtonPopup;
        option.subControls = QStyle::SC_ToolButton | QStyle::SC_ToolButtonMenu;
        const QPoint arrow =
            button->style()->subControlRect(QStyle::CC_ToolButton, &option, QStyle::SC_ToolButtonMenu, button).center();
        QTest::mouseClick(button, Qt::LeftButton, {}, arrow);
        ASSERT_TRUE(button->DropDown()->isVisible());
        CUndoListBox* list = button->DropDown()->Bar()->ListBox();
        ASSERT_GT(list->count(), i);
        const QPoint item = list->visualItemRect(list->item(i)).center();
        QTest::mouseMove(list->viewport(), item);
        QTest::mousePress(list->viewport(), Qt::LeftButton, {}, item);
        QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, item);
        EXPECT_FALSE(button->DropDown()->isVisible());
    }

    shelltest::StateScope state;
    const ToolSettings savedSettings = *GetToolSettings();
    CHosmeraDocManager manager;
    CHosmeraDocShell shell{&manager};
    std::unique_ptr<CMainFrame> frame;
};

TEST_F(DrawingWindowTest, StrokesBlocksUndoAndRedoSurviveSavingAndOpeningAgain)
{
    const QString path = PatternPath();
    Drop(path);
    ASSERT_TRUE(Doc());
    CSockDoc* doc = Doc();
    // Cells large enough that a press inside a block never takes a handle.
    while (MainView()->CellSize() < 5)
        QTest::keyClick(MainView(), Qt::Key_F12);

    // The pen from the tool box draws a stroke.
    ChooseTool(kFreePen);
    ASSERT_EQ(doc->GetTool()->m_nToolType, kFreePen);
    EXPECT_EQ(shell.ToolBoxToolId(), kFreePen);
    Drag({{2, 2}, {3, 2}, {4, 2}, {5, 2}, {6, 2}, {7, 2}, {8, 2}});
    const BYTE ink = Cell(2, 2);
    ASSERT_NE(ink, 0);
    for (int x = 2; x <= 8; ++x)
        EXPECT_EQ(Cell(x, 2), ink) << x;

    // The eraser takes out the middle of it.
    ChooseTool(kEreaser);
    Drag({{4, 2}, {5, 2}});
    EXPECT_EQ(Cell(4, 2), 0);
    EXPECT_EQ(Cell(5, 2), 0);
    EXPECT_EQ(Cell(3, 2), ink);
    EXPECT_EQ(Cell(6, 2), ink);
    const std::vector<BYTE> afterErasing = Cells();

    // The rectangle selection lifts columns 1..3 of rows 1..3 (the start of the stroke) and moves
    // them five rows down. The blocks are grabbed at their middle cell, where no handle is.
    ChooseTool(kSelMove);
    Drag({{1, 1}, {3, 3}});
    auto* selection = dynamic_cast<CSelMove*>(doc->GetTool());
    ASSERT_TRUE(selection);
    EXPECT_EQ(selection->m_bKeepSource, 0) << "a lifted block moves";
    Click(2, 2); // grabs the block
    MoveTo(2, 7);
    Click(2, 7); // the next press drops it
    EXPECT_EQ(Cell(2, 2), ink) << "the layer is untouched until the block is committed";
    Click(30, 20); // outside the moved block: committed
    EXPECT_EQ(Cell(2, 2), 0);
    EXPECT_EQ(Cell(3, 2), 0);
    EXPECT_EQ(Cell(2, 7), ink);
    EXPECT_EQ(Cell(3, 7), ink);
    EXPECT_EQ(Cell(6, 2), ink);
    const std::vector<BYTE> afterMoving = Cells();

    // Columns 6..8 are copied with the copy switch three columns to the right, then the pen is
    // chosen: the floating block is dropped and the pen follows everywhere.
    Drag({{6, 1}, {8, 3}});
    frame->UpdateCommandUI();
    ASSERT_TRUE(frame->Action(ID_COPY_SWITCH)->isEnabled());
    frame->Action(ID_COPY_SWITCH)->trigger();
    selection = dynamic_cast<CSelMove*>(doc->GetTool());
    ASSERT_TRUE(selection);
    EXPECT_EQ(selection->m_bKeepSource, 1);
    Click(7, 2);
    MoveTo(10, 2);
    Click(10, 2);
    ChooseTool(kFreePen);
    EXPECT_EQ(doc->GetTool()->m_nToolType, kFreePen) << "the document follows the clicked tool";
    EXPECT_EQ(frame->ToolBox()->GetSelected(), kFreePen);
    EXPECT_EQ(frame->CurrentTool(), kFreePen);
    EXPECT_EQ(Options()->ToolbarId(), 0u);
    for (int x = 6; x <= 11; ++x)
        EXPECT_EQ(Cell(x, 2), ink) << x;
    EXPECT_EQ(MainView()->GetUndoNames().size(), 4);

    // Three undone from the drop-down at once, two redone: the layer as it was after the move.
    frame->UpdateCommandUI();
    ApplyFromDropDown(frame->UndoButton(UndoMode::Undo), 2);
    EXPECT_EQ(MainView()->GetUndoNames().size(), 1);
    frame->UpdateCommandUI();
    ApplyFromDropDown(frame->UndoButton(UndoMode::Redo), 1);
    EXPECT_EQ(MainView()->GetUndoNames().size(), 3);
    EXPECT_EQ(Cells(), afterMoving);
    EXPECT_NE(Cells(), afterErasing);

    // Saved and opened again: the same cells.
    m_boxes.shown.clear();
    ASSERT_TRUE(doc->DoFileSave());
    ASSERT_EQ(m_boxes.shown.size(), 1u);
    EXPECT_EQ(m_boxes.shown[0].flags & MB_ICONMASK, MB_ICONINFORMATION) << m_boxes.shown[0].text.toStdString();
    frame->Action(ID_FILE_CLOSE)->trigger();
    ASSERT_TRUE(manager.Documents().empty());
    Drop(path);
    ASSERT_TRUE(Doc());
    EXPECT_EQ(Cells(), afterMoving);
}

TEST_F(DrawingWindowTest, NoWayOfEndingADragLeavesTheWindowGrabbed)
{
    Drop(PatternPath());
    ASSERT_TRUE(Doc());
    CSockDoc* doc = Doc();
    while (MainView()->CellSize() < 5)
        QTest::keyClick(MainView(), Qt::Key_F12);
    QWidget* viewport = MainView()->viewport();
    const auto undoCount = [this] { return MainView()->GetUndoNames().size(); };

    // A pen stroke holds the viewport while the button is down and gives it back at the release;
    // the stroke is one undo entry.
    ChooseTool(kFreePen);
    Press(2, 2);
    MoveTo(6, 2);
    EXPECT_EQ(QWidget::mouseGrabber(), viewport);
    Release(6, 2);
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
    EXPECT_FALSE(MainView()->HasMouseCapture());
    ASSERT_EQ(undoCount(), 1);
    const BYTE ink = Cell(4, 2);
    ASSERT_NE(ink, 0);

    // Strokes cut short: by Escape, by the focus going to another window, by the view being
    // hidden (another tab). Each ends as Escape ends it: nothing drawn, no entry, no grab.
    struct Cut
    {
        const char* name;
        std::function<void()> cut;
    };
    QLineEdit elsewhere(frame.get());
    elsewhere.show();
    QTabBar* tabs = Child()->GetTabbedView()->tabBar();
    const std::vector<Cut> cuts = {
        {"Escape", [&] { QTest::keyClick(MainView(), Qt::Key_Escape); }},
        {"focus lost", [&] { elsewhere.setFocus(Qt::OtherFocusReason); }},
        {"view hidden", [&] { QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center()); }},
    };
    for (const Cut& c : cuts) {
        SCOPED_TRACE(c.name);
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(0).center());
        frame->activateWindow();
        MainView()->setFocus();
        ChooseTool(kFreePen);
        Press(2, 8);
        MoveTo(6, 8);
        ASSERT_EQ(QWidget::mouseGrabber(), viewport);
        c.cut();
        EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
        EXPECT_FALSE(MainView()->HasMouseCapture());
        Release(6, 8);
        EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
        EXPECT_EQ(Cell(4, 8), 0);
        EXPECT_EQ(undoCount(), 1);
    }
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(0).center());

    // The keys go to no window of the program while the button is held (the window system can
    // pass them through none on their way back from a dialog): the pointer stays with the view
    // and the stroke goes on to its release.
    frame->activateWindow();
    MainView()->setFocus();
    ChooseTool(kFreePen);
    Press(2, 9);
    MoveTo(4, 9);
    QApplication::setActiveWindow(nullptr);
    MoveTo(6, 9);
    Release(6, 9);
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
    EXPECT_NE(Cell(5, 9), 0) << "the stroke was cut short";
    EXPECT_EQ(undoCount(), 2);
    QApplication::setActiveWindow(frame.get());
    doc->Editing().Undo(*doc, 1);
    ASSERT_EQ(undoCount(), 1);

    // A selection drag, cut short by the context menu of a right press: the menu opens with the
    // view holding nothing, and the drag ends as Escape ends it.
    ChooseTool(kSelMove);
    Press(1, 1);
    MoveTo(3, 3);
    ASSERT_EQ(QWidget::mouseGrabber(), viewport);
    bool menuSeen = false;
    QTimer::singleShot(0, [&] {
        QWidget* menu = QApplication::activePopupWidget();
        menuSeen = qobject_cast<QMenu*>(menu) != nullptr;
        EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
        EXPECT_FALSE(MainView()->HasMouseCapture());
        if (menu) menu->close();
    });
    QTest::mousePress(viewport, Qt::RightButton, {}, At(*MainView(), 3, 3));
    EXPECT_TRUE(menuSeen);
    QTest::mouseRelease(viewport, Qt::RightButton, {}, At(*MainView(), 3, 3));
    Release(3, 3);
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
    EXPECT_FALSE(doc->GetTool()->HasSelection()) << "the cut selection drag is cancelled";

    // A selection drag, then the block picked up and dropped: no grab after any release.
    Drag({{1, 1}, {3, 3}});
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
    ASSERT_TRUE(doc->GetTool()->HasSelection());
    Click(2, 2);
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
    MoveTo(2, 7);
    Click(2, 7);
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
    Click(30, 20);
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
    EXPECT_EQ(Cell(2, 7), ink);
    EXPECT_EQ(undoCount(), 2);

    // A floating block placed in the view, as a heel comes back from Kelvary: dragged, dropped at
    // the release and committed where it was dropped by a click outside; the window is never
    // left grabbed.
    CCellLayer cells(3, 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            cells.Set(x, y, ink);
    ASSERT_TRUE(exchange::PlaceFloatingBlockAt(*MainView(), CFloatingBlock(cells), POINT{0, 12}));
    ASSERT_TRUE(dynamic_cast<CClipboardMove*>(doc->GetTool()));
    Drag({{1, 12}, {6, 13}, {11, 14}});
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
    MoveTo(30, 22);
    EXPECT_EQ(undoCount(), 2) << "not placed before the click outside";
    Click(35, 25);
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
    EXPECT_EQ(Cell(11, 14), ink);
    EXPECT_EQ(Cell(1, 12), 0);
    EXPECT_EQ(undoCount(), 3);

    // The mouse still reaches the rest of the window: the tool box changes the tool.
    ChooseTool(kFreePen);
    EXPECT_EQ(doc->GetTool()->m_nToolType, kFreePen);
}

TEST_F(DrawingWindowTest, SelectAllLiftsTheWholeLayerAndTheCopySwitchSaysWhatItWillDo)
{
    Drop(PatternPath());
    ASSERT_TRUE(Doc());
    ChooseTool(kFreePen);
    frame->UpdateCommandUI();
    EXPECT_FALSE(frame->Action(ID_COPY_SWITCH)->isEnabled());

    QTest::keyClick(MainView(), Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(frame->ToolBox()->GetSelected(), kSelMove) << "the tool box follows";
    auto* selection = dynamic_cast<CSelMove*>(Doc()->GetTool());
    ASSERT_TRUE(selection);
    RECT sel{};
    selection->GetSelRect(&sel);
    EXPECT_EQ(sel.left, 0);
    EXPECT_EQ(sel.top, 0);
    EXPECT_EQ(sel.right, kWidth - 1);
    EXPECT_EQ(sel.bottom, kHeight - 1);
    EXPECT_TRUE(selection->HasFloatingBitmap());
    EXPECT_EQ(selection->m_pTarget, &MainView()->Layers().m_bmpWork);
    EXPECT_EQ(selection->m_bKeepSource, 0);

    frame->UpdateCommandUI();
    QAction* copySwitch = frame->Action(ID_COPY_SWITCH);
    ASSERT_TRUE(copySwitch->isEnabled());
    EXPECT_EQ(copySwitch->text(), QString::fromUtf8("开启复制"));
    copySwitch->trigger();
    EXPECT_EQ(selection->m_bKeepSource, 1);
    EXPECT_EQ(copySwitch->text(), QString::fromUtf8("禁止复制"));
    copySwitch->trigger();
    EXPECT_EQ(selection->m_bKeepSource, 0) << "the switch goes both ways";
}

TEST_F(DrawingWindowTest, OpeningAndClearingThePatternWaitWithTheWaitCursorAndGiveItBack)
{
    // Opening: the reading, the window's layers and the first paint of its view under the wait
    // cursor, none left after.
    struct PaintWatch : QObject
    {
        std::vector<bool> waits; // the wait cursor at each paint of a pattern view
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            if (event->type() == QEvent::Paint && qobject_cast<CDrawView*>(watched->parent()))
                waits.push_back(CWaitCursor::IsShown());
            return false;
        }
    } paints;
    qApp->installEventFilter(&paints);
    int shown = CWaitCursor::TimesShown();
    Drop(PatternPath());
    ASSERT_TRUE(Doc());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !paints.waits.empty() && !CWaitCursor::IsShown(); }));
    qApp->removeEventFilter(&paints);
    EXPECT_TRUE(paints.waits.front()) << "the new view was first painted after the wait cursor had gone";
    EXPECT_GT(CWaitCursor::TimesShown(), shown) << "opened without the wait cursor";
    EXPECT_FALSE(QGuiApplication::overrideCursor());

    ChooseTool(kFreePen);
    Drag({{2, 2}, {9, 2}});
    ASSERT_NE(Cell(5, 2), 0);
    QAction* clear = frame->Action(ID_EDIT_CLEAR_ALL);
    ASSERT_TRUE(clear);
    frame->UpdateCommandUI();
    ASSERT_TRUE(clear->isEnabled());

    // Cancelled at the question: no wait at all.
    shown = CWaitCursor::TimesShown();
    m_boxes.answers = {IDCANCEL};
    clear->trigger();
    EXPECT_EQ(CWaitCursor::TimesShown(), shown);
    EXPECT_NE(Cell(5, 2), 0);

    // Confirmed: the question itself is asked before the wait, the clearing waits, and the
    // designer's cursor is back afterwards.
    m_boxes.shown.clear();
    m_boxes.answers = {IDOK};
    clear->trigger();
    ASSERT_EQ(m_boxes.shown.size(), 1u);
    EXPECT_EQ(CWaitCursor::TimesShown(), shown + 1);
    EXPECT_FALSE(QGuiApplication::overrideCursor());
    EXPECT_EQ(Cell(5, 2), 0);
}

TEST_F(DrawingWindowTest, OptionsPaneIsMadeAgainOnlyForAnotherToolbarOrLanguage)
{
    Drop(PatternPath());
    ASSERT_TRUE(Doc());
    QDockWidget* dock = frame->Pane(ID_TOOL_OPTIONS_PANE);
    ASSERT_EQ(dock->widget(), Options());
    EXPECT_EQ(Options()->ToolbarId(), 0u) << "the first pane has no toolbar";
    EXPECT_LE(dock->height(), 30);

    ChooseTool(kEllipse);
    CPropertiesViewBar* shapes = Options();
    EXPECT_EQ(shapes->ToolbarId(), 2021u);
    EXPECT_EQ(dock->widget(), shapes);
    EXPECT_EQ(frame->GetToolOptionFlags(), 8u);
    ChooseTool(kRectangle);
    EXPECT_EQ(Options(), shapes) << "the same toolbar keeps its pane";
    // The shape buttons in their toolbar's order, each the main window's command.
    std::vector<UINT> ids;
    for (QWidget* item : shapes->ToolBar()->Items())
        ids.push_back(item->objectName().mid(6).toUInt());
    EXPECT_EQ(ids, (std::vector<UINT>{2025, 2023, 2024, 32925}));
    frame->UpdateCommandUI();
    QToolButton* foreground = shapes->Button(2023);
    ASSERT_TRUE(foreground && foreground->isEnabled());
    QTest::mouseClick(foreground, Qt::LeftButton);
    EXPECT_EQ(GetToolSettings()->m_nFillMode, 1);
    EXPECT_TRUE(foreground->isChecked());

    ChooseTool(kLine);
    EXPECT_EQ(Options()->ToolbarId(), 2000u);
    EXPECT_GT(dock->height(), 30) << "the pane grows to show its toolbar";
    ChooseTool(kFreePen);
    EXPECT_EQ(Options()->ToolbarId(), 0u) << "the pen has no options";

    // A language switch makes the pane again in the new language.
    ChooseTool(kRotate);
    CPropertiesViewBar* chinese = Options();
    ASSERT_TRUE(chinese->Combo(2029));
    EXPECT_EQ(chinese->Combo(2029)->itemText(0), QString::fromUtf8("不旋转"));
    frame->SetLanguageSwitcher([](int index, QString*) {
        SetCurrentLanguage(1033);
        EXPECT_TRUE(CurrentStringTable().LoadFile(shelltest::BuiltTablePath(QStringLiteral("ENU"))));
        return index == 1 ? LanguageSwitch::Switched : LanguageSwitch::Unchanged;
    });
    frame->Action(ID_LANGUAGE_FIRST + 1)->trigger();
    ASSERT_NE(Options(), chinese);
    EXPECT_EQ(Options()->ToolbarId(), 2028u);
    QComboBox* rotation = Options()->Combo(2029);
    ASSERT_TRUE(rotation);
    QStringList texts;
    for (int i = 0; i < rotation->count(); ++i)
        texts << rotation->itemText(i);
    EXPECT_EQ(texts, (QStringList{"No Rotation", "Rotate Right 30", "Rotate Right 45", "Rotate Right 90", "Rotate 180",
                                  "Rotate Left 90", "Rotate Left 45", "Rotate Left 30", "Rotate Right"}));
    EXPECT_EQ(frame->Pane(ID_TOOL_BOX)->windowTitle(), QStringLiteral("Tools"));
    EXPECT_EQ(frame->ToolBox()->GetPage(0)->GetButton(kFreePen)->GetLabel(), QStringLiteral("Pen"));
    // The caption of the boxes that bring none of their own (the save question) follows too.
    EXPECT_EQ(ApplicationName(), MachineDisplayName());
}

TEST_F(DrawingWindowTest, CombosShowTheSettingsAndEditsReachTheTool)
{
    Drop(PatternPath());
    ASSERT_TRUE(Doc());
    ToolSettingsEx& settings = *GetToolSettings();

    // A line angle and a dash chosen, the tool changed and chosen again: the combos show them.
    ChooseTool(kLine);
    QComboBox* angle = Options()->Combo(2005);
    QComboBox* dash = Options()->Combo(2006);
    ASSERT_TRUE(angle && dash);
    EXPECT_EQ(angle->currentText(), QStringLiteral(" 45"));
    EXPECT_EQ(dash->currentText(), QString::fromUtf8("无间隔"));
    frame->UpdateCommandUI();
    EXPECT_FALSE(angle->isEnabled()) << "the angle is for fixed-angle lines";
    QTest::mouseClick(Options()->Button(2004), Qt::LeftButton);
    EXPECT_EQ(settings.m_nLineKind, 3);
    ASSERT_TRUE(angle->isEnabled());
    angle->setFocus();
    QTest::keyClick(angle, Qt::Key_Down);
    EXPECT_EQ(settings.m_dLineAngle, 60.0);
    dash->setFocus();
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(dash, Qt::Key_Down);
    EXPECT_EQ(settings.m_nDashStyle, 5);
    EXPECT_EQ(settings.m_nDashOn, 1);
    EXPECT_EQ(settings.m_nDashOff, 3);
    ChooseTool(kFreePen);
    ChooseTool(kLine);
    EXPECT_EQ(Options()->Combo(2005)->currentText(), QStringLiteral(" 60"));
    EXPECT_EQ(Options()->Combo(2006)->currentText(), QStringLiteral(" 1 X 3"));

    // The rubber ratio.
    settings.SetRubberRatioPreset(6);
    ChooseTool(kRubber);
    ASSERT_TRUE(Options()->Combo(33226));
    EXPECT_EQ(Options()->Combo(33226)->currentText(), QStringLiteral("3:1"));
    EXPECT_EQ(Options()->Combo(33226)->count(), 8);

    // The text typed into the text tool's box reaches the settings and the tool in use (a stand-in
    // tool of the text kind).
    RegisterTool(kText, [] { return std::make_unique<CMoveMove>(); });
    ChooseTool(kText);
    ASSERT_TRUE(Doc()->GetTool());
    QLineEdit* text = Options()->Edit(2020);
    ASSERT_TRUE(text);
    text->setFocus();
    QTest::sendKeyEvent(QTest::Click, text, Qt::Key_unknown, QString::fromUtf8("袜子"), Qt::NoModifier);
    QTest::keyClick(text, Qt::Key_Return);
    EXPECT_EQ(settings.Text(), QString::fromUtf8("袜子"));
    EXPECT_EQ(Doc()->GetTool()->m_settings.Text(), QString::fromUtf8("袜子"));
    UnregisterTool(kText);

    // The count box takes 0..100; a larger count is refused with one message and shown again.
    ChooseTool(kInsertNullRow);
    QLineEdit* count = Options()->Edit(33237);
    ASSERT_TRUE(count);
    count->setFocus();
    count->selectAll();
    QTest::keyClicks(count, QStringLiteral("150"));
    QTest::keyClick(count, Qt::Key_Return);
    ASSERT_EQ(m_boxes.shown.size(), 1u);
    EXPECT_EQ(m_boxes.shown[0].text, QString::fromUtf8("行数和列数最大值为100！"));
    EXPECT_EQ(count->text(), QString::number(settings.m_nInsertCount));
    count->selectAll();
    QTest::keyClicks(count, QStringLiteral("200"));
    QTest::keyClick(count, Qt::Key_Return);
    EXPECT_EQ(m_boxes.shown.size(), 1u) << "the message shows once";
    count->selectAll();
    QTest::keyClicks(count, QStringLiteral("100"));
    QTest::keyClick(count, Qt::Key_Return);
    EXPECT_EQ(settings.m_nInsertCount, 100);
}

// The option lists sit in the lower half of their tall buttons and the font combos 7 pixels below
// the top, each with the command's short name under it; the rotation's angle button reads "Angle"
// whatever the tool's angle.
TEST_F(DrawingWindowTest, OptionCombosSitInTheirButtonsWithTheirCaptionsBelow)
{
    Drop(PatternPath());
    ASSERT_TRUE(Doc());
    struct Case
    {
        int tool;
        UINT id;
        const char* caption;
        bool lowerHalf;
    };
    const Case cases[] = {
        {kLine, 2005, "直线角度", true}, {kLine, 2006, "线型", true},  {kRubber, 33226, "比例", true},
        {kRotate, 2029, "常用角度", true}, {kText, 2013, "字体", false}, {kText, 2014, "字号", false},
    };
    for (const Case& c : cases) {
        ChooseTool(c.tool);
        QApplication::processEvents();
        CBCGPToolbarComboBoxButtonEx* button = Options()->ComboButton(c.id);
        ASSERT_TRUE(button) << c.id;
        ASSERT_EQ(Options()->Combo(c.id), button->GetComboBox()) << c.id;
        EXPECT_EQ(button->GetText(), QString::fromUtf8(c.caption)) << c.id;
        EXPECT_TRUE(button->IsTextBelow()) << c.id;
        const QRect combo = button->GetComboBox()->geometry();
        EXPECT_EQ(combo.top(), c.lowerHalf ? button->height() / 2 : 7) << c.id;
        EXPECT_EQ(combo.left(), 1) << c.id;
        EXPECT_EQ(combo.width(), button->width() - 2) << c.id;
        // The caption's line fits under the combo.
        EXPECT_GE(button->height() - combo.bottom() - 1, button->fontMetrics().height()) << c.id;
        EXPECT_TRUE(button->isVisible()) << c.id;
    }

    ChooseTool(kRotate);
    ASSERT_TRUE(Doc()->GetTool());
    Doc()->GetTool()->m_fAngle = 45;
    frame->UpdateCommandUI();
    ASSERT_TRUE(Options()->Button(2041));
    EXPECT_EQ(Options()->Button(2041)->text(), QStringLiteral("Angle"));
}

TEST_F(DrawingWindowTest, TemplatePopupChoosesTheShapeAndTheTemplateFill)
{
    Drop(PatternPath());
    ASSERT_TRUE(Doc());
    ToolSettingsEx& settings = *GetToolSettings();
    settings.m_nFillMode = 0;
    ChooseTool(kRectangle);
    frame->UpdateCommandUI();
    auto* button = qobject_cast<QToolButton*>(
        frame->ToolBar(IDR_DRAW_SETTINGS_TOOLBAR)->widgetForAction(frame->Action(ID_TEMPLATE_FILL)));
    ASSERT_TRUE(button && button->menu());
    ASSERT_TRUE(button->isEnabled());
    QMenu* menu = button->menu();
    menu->popup(button->mapToGlobal(QPoint(0, button->height())));
    ASSERT_EQ(menu->actions().size(), kShapeMenuSubmenus);
    EXPECT_EQ(menu->actions()[0]->text(), QString::fromUtf8("花型4x4"));
    EXPECT_EQ(menu->actions()[12]->text(), QString::fromUtf8("花型16x16"));
    EXPECT_TRUE(menu->actions()[0]->isChecked()) << "the current size";
    QMenu* eight = menu->actions()[4]->menu();
    eight->popup(QPoint(0, 0));
    QWidget* grid = ShapeMenuGrid(eight);
    ASSERT_TRUE(grid);
    const QList<CShapeMenuButton*> shapes = grid->findChildren<CShapeMenuButton*>();
    ASSERT_EQ(shapes.size(), 49);
    // Seven to a row.
    EXPECT_EQ(shapes[6]->y(), shapes[0]->y());
    EXPECT_GT(shapes[7]->y(), shapes[0]->y());
    EXPECT_EQ(shapes[7]->x(), shapes[0]->x());
    QTest::mouseClick(shapes[10], Qt::LeftButton);
    EXPECT_EQ(settings.m_nTemplateSize, 8);
    EXPECT_EQ(settings.m_nTemplateShape, 10);
    EXPECT_EQ(settings.m_nFillMode, 4);
    EXPECT_EQ(settings.m_bFilled, 1);
    EXPECT_EQ(settings.m_bOutline, 1);
    EXPECT_FALSE(menu->isVisible());
    // Opened again, only that shape is pressed in.
    eight->popup(QPoint(0, 0));
    for (CShapeMenuButton* shape : shapes)
        EXPECT_EQ(shape->isChecked(), shape->m_nShape == 10) << shape->m_nShape;
    eight->hide();

    // Without a shape tool the shapes take no click.
    ChooseTool(kFreePen);
    frame->UpdateCommandUI();
    EXPECT_FALSE(button->isEnabled());
}

} // namespace

} // namespace drawing_window_test
