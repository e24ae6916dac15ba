// The window of an open pattern, driven as a user drives it: a dropped PAT file shows its layers
// as tabs, a tab chosen becomes the draw target, zooming keeps the cell under the mouse, one
// view scrolled takes the others along, and a stroke drawn with the mouse is committed, undone
// and redone.
#include "document/HosmeraDocManager.h"
#include "document/SockDoc.h"
#include "document/ToolFactory.h"
#include "document/widgets/ChildFrame.h"
#include "document/ViewInput.h"
#include "document/widgets/DrawView.h"
#include "machines/ClientNames.h"
#include "machines/Machine.h"
#include "machines/MachineTables.h"
#include "common/ColorTable.h"
#include "document/DocumentFrame.h"
#include "shell/FrameCommands.h"
#include "shell/HelpCommands.h"
#include "shell/widgets/CommandIcons.h"
#include "shell/widgets/ContextHelpMode.h"
#include "shell/widgets/HosmeraDocShell.h"
#include "shell/widgets/MainFrame.h"
#include "tests/shell/ShellTestSupport.h"
#include "tools/ToolIds.h"
#include "tools/ToolSettings.h"

#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QScopeGuard>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>
#include <QMdiArea>
#include <QMimeData>
#include <QScrollBar>
#include <QSplitter>
#include <QTabBar>
#include <QApplication>
#include <QCursor>
#include <QLineEdit>
#include <QTest>
#include <QWheelEvent>
#include <QWhatsThis>
#include <QUrl>

#include <gtest/gtest.h>

// Kept apart from the other test files built into the same translation unit.
namespace document_window_test {

namespace {

constexpr int kWidth = 300;
constexpr int kHeight = 300;
constexpr BYTE kStrokeColour = 3;

// Sets the cells it was moved over, from the press to the release.
class CStrokeTool : public CMoveTool
{
public:
    std::unique_ptr<CMoveTool> Clone() const override
    {
        auto clone = std::make_unique<CStrokeTool>(*this);
        clone->m_cells.clear();
        clone->m_bReady = 0;
        return clone;
    }
    void OnLButtonDown(IToolView* view, UINT flags, int col, int row) override
    {
        CMoveTool::OnLButtonDown(view, flags, col, row);
        m_nClicks = 1;
        m_cells.push_back(POINT{col, row});
    }
    void OnMouseMove(IToolView*, UINT, int col, int row) override
    {
        if (m_nClicks)
            m_cells.push_back(POINT{col, row});
    }
    void OnLButtonUp(IToolView* view, UINT flags, int col, int row) override
    {
        CMoveTool::OnLButtonUp(view, flags, col, row);
        m_bReady = m_nClicks; // only a stroke that was started
        m_nClicks = 0;
    }
    void Apply(CCellLayer& layer) override
    {
        for (const POINT& p : m_cells)
            layer.Set(p.x, p.y, kStrokeColour);
    }
    bool KeepAfterCommit() const override { return true; }

    std::vector<POINT> m_cells;
};

// A PAT file of the client with one cell in each of the layers of kinds 4 (1C), 6 (3C) and 10.
QByteArray PatternFile(const QString& client)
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
    for (int kind : {4, 6, 10})
        data.m_pCells[std::size_t(kind) * kWidth + kind].value[PatternCellByteOfViewKind(kind)] = 1;
    data.m_pszClientName = client;
    QByteArray file;
    EXPECT_TRUE(PatDocHandler()->Write(file, &data, kFileTypePAT, -1, nullptr));
    return file;
}

class DocumentWindowTest : public shelltest::ShellFixture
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
        definition.T2C = 2; // no 3C colour groups: the 3C tab stays hidden
        SetCurrentMachineDefinition(definition);
        SetCurrentMachine(CreateMachine(4));
        SetCurrentFileType(kFileTypePAT);
        RegisterDocHandlers();
        manager.AddDocTemplate(MakeSockDocTemplate());
        SetDocManager(&manager);
        SetDocumentShell(&shell);
        RegisterTool(tooltype::kFreePen, [] { return std::make_unique<CStrokeTool>(); });

        frame = std::make_unique<CMainFrame>();
        ASSERT_TRUE(frame->LoadFrame());
        SetMainWindow(frame.get());
        frame->resize(1280, 800);
        frame->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(frame.get()));
        // The pointer is the process's: a test before may have left it where this window's
        // views lie now, and a zoom takes the cell under the pointer as its anchor. Each
        // test starts with it where a fresh process has it, above and left of every view.
        QCursor::setPos(QPoint(0, 0));
        QApplication::processEvents();
    }

    void TearDown() override
    {
        for (CDocument* doc : manager.Documents())
            doc->SetModifiedFlag(FALSE);
        frame->close();
        frame.reset();
        SetMainWindow(nullptr);
        UnregisterTool(tooltype::kFreePen);
        SetDocumentShell(nullptr);
        SetDocManager(nullptr);
        SetCurrentMachine(nullptr);
        SetCurrentMachineDefinition(MachineDefinition{});
        ShellFixture::TearDown();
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
    CDrawView* View(int kind) const
    {
        return kind == kControlStripKind ? Child()->StripView() : Child()->GetTabbedView()->View(kind);
    }
    // The client point at the middle of a cell of the view.
    static QPoint PointOf(const CDrawView& view, int col, int row)
    {
        const int z = view.CellSize();
        return QPoint(col * z + z / 2, row * z + z / 2) - view.ScrollPos();
    }
    static POINT CellUnderCursor(const CDrawView& view)
    {
        return viewinput::ClientToCell(view, view.viewport()->mapFromGlobal(QCursor::pos()));
    }

    shelltest::StateScope state;
    CHosmeraDocManager manager;
    CHosmeraDocShell shell{&manager};
    std::unique_ptr<CMainFrame> frame;
};

TEST_F(DocumentWindowTest, APatternShowsItsLayersAndItsViewsMoveTogether)
{
    const CMachine* machine = CurrentMachine();
    ASSERT_TRUE(machine && machine->GetClient());
    Drop(Write(QStringLiteral("MOTIF.PAT"), PatternFile(GetClientName(machine->GetClient()->m_nId))));
    ASSERT_TRUE(Child());
    auto* doc = dynamic_cast<CSockDoc*>(Child()->Document());
    ASSERT_TRUE(doc);
    EXPECT_EQ(Child()->windowTitle(), QStringLiteral("MOTIF.PAT"));
    EXPECT_TRUE(Child()->isMaximized());
    // A pattern window shows the pattern icon, which differs from the other types' and the program's.
    const auto picture = [](const QIcon& icon) { return icon.pixmap(16, 16).toImage(); };
    EXPECT_EQ(picture(Child()->windowIcon()), picture(DocumentTypeIcon(131)));
    EXPECT_NE(picture(DocumentTypeIcon(131)), picture(DocumentTypeIcon(132)));
    EXPECT_NE(picture(DocumentTypeIcon(132)), picture(DocumentTypeIcon(133)));
    EXPECT_NE(picture(DocumentTypeIcon(131)), picture(DocumentTypeIcon(129)));

    // The tabs the machine type and the document have: the three of every pattern and the 1C
    // layer that holds a cell; not 3C (no colour groups), not kind 10 (the machine lacks it).
    CTabbedView* tabs = Child()->GetTabbedView();
    EXPECT_EQ(tabs->tabPosition(), QTabWidget::South);
    const std::array<bool, 13> shown = tabs->ShownTabs();
    std::array<bool, 13> expected{};
    for (int kind : {0, 1, 2, 4})
        expected[std::size_t(kind)] = true;
    EXPECT_EQ(shown, expected);
    QStringList names;
    GetViewNames(names, GetCurrentMachineType());
    for (int kind = 0; kind < 13; ++kind)
        EXPECT_EQ(tabs->tabText(kind), names.value(kind)) << kind;
    EXPECT_EQ(Child()->GetTabbedControl()->tabText(0), QString::fromUtf8("控制条"));
    // The control strip starts hidden: the pattern pane has the whole width; shown, the strip
    // takes a fifth of it.
    EXPECT_FALSE(frame->m_bShowControlStrip);
    EXPECT_TRUE(frame->m_bCrossCursor);
    EXPECT_EQ(Child()->Splitter()->sizes().value(1), 0);
    frame->Action(ID_VIEW_CONTROL_STRIP)->trigger();
    const int width = Child()->Splitter()->width();
    EXPECT_EQ(Child()->Splitter()->sizes().value(0), width - width / 5);

    // A tab the user chooses becomes the draw target, unless the target is locked.
    QTabBar* bar = tabs->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(1).center());
    EXPECT_EQ(tabs->currentIndex(), 1);
    EXPECT_EQ(frame->GetActiveDrawView(), View(1));
    EXPECT_EQ(doc->m_drawTargets, std::set<int>{1});
    doc->m_bLockDrawTarget = 1;
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(2).center());
    EXPECT_EQ(doc->m_drawTargets, std::set<int>{1});
    doc->m_bLockDrawTarget = 0;
    // F3 goes to the next shown tab, a digit to the n-th.
    QTest::keyClick(View(2), Qt::Key_F3);
    EXPECT_EQ(tabs->currentIndex(), 4);
    QTest::keyClick(View(4), Qt::Key_1);
    EXPECT_EQ(tabs->currentIndex(), 0);
    EXPECT_EQ(doc->m_drawTargets, std::set<int>{0});

    // Zooming in with the mouse over cell (40, 50) keeps that cell under the mouse.
    CDrawView* view = View(0);
    QTest::mouseMove(view->viewport(), PointOf(*view, 40, 50));
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(view, Qt::Key_F12);
    EXPECT_EQ(view->CellSize(), 6);
    for (int kind : {1, 4, kControlStripKind})
        EXPECT_EQ(View(kind)->CellSize(), 6) << kind;
    const POINT anchor = CellUnderCursor(*view);
    EXPECT_EQ(anchor.x, 40);
    EXPECT_EQ(anchor.y, 50);
    EXPECT_EQ(frame->StatusPane(4)->text(), QStringLiteral("600%"));
    // The keypad's + and - zoom one step each.
    QTest::keyClick(view, Qt::Key_Plus, Qt::KeypadModifier);
    EXPECT_EQ(view->CellSize(), 8);
    QTest::keyClick(view, Qt::Key_Minus, Qt::KeypadModifier);
    EXPECT_EQ(view->CellSize(), 6);

    // The user scrolls one view: the pattern views follow sideways, every view up and down, the
    // control strip never sideways.
    view->horizontalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepAdd);
    view->verticalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepAdd);
    const QPoint position = view->ScrollPos();
    ASSERT_GT(position.x(), 0);
    ASSERT_GT(position.y(), 0);
    for (int kind : {1, 2, 4})
        EXPECT_EQ(View(kind)->ScrollPos(), position) << kind;
    EXPECT_EQ(View(kControlStripKind)->ScrollPos(), QPoint(0, position.y()));
    EXPECT_EQ(View(kControlStripKind)->verticalScrollBar()->maximum(), view->verticalScrollBar()->maximum());
    // PageDown moves every view ten rows down.
    QTest::keyClick(view, Qt::Key_PageDown);
    for (int kind : {0, 1, kControlStripKind})
        EXPECT_EQ(View(kind)->ScrollPos().y(), position.y() + 60) << kind;
    QTest::keyClick(view, Qt::Key_PageUp);
    EXPECT_EQ(View(kControlStripKind)->ScrollPos().y(), position.y());
    // A position the program sets is not forwarded.
    view->SetScrollPos(QPoint(0, 0));
    EXPECT_EQ(View(1)->ScrollPos(), position);
    // Switching the tab brings the place along.
    QTest::keyClick(view, Qt::Key_2);
    EXPECT_EQ(View(1)->ScrollPos(), QPoint(0, 0));
    QTest::keyClick(View(1), Qt::Key_1);
    EXPECT_EQ(tabs->currentIndex(), 0);
}

// The status bar's cell pane follows the cell under the mouse when the wheel scrolls the view
// under it, and names no cell once the document is closed.
TEST_F(DocumentWindowTest, TheCellPaneFollowsWheelScrollingAndClosing)
{
    const CMachine* machine = CurrentMachine();
    Drop(Write(QStringLiteral("WHEEL.PAT"), PatternFile(GetClientName(machine->GetClient()->m_nId))));
    ASSERT_TRUE(Child());
    CDrawView* view = View(0);
    QTest::keyClick(view, Qt::Key_F12); // cell size 2
    ASSERT_EQ(view->CellSize(), 2);
    const QPoint at = PointOf(*view, 5, 7);
    QTest::mouseMove(view->viewport(), PointOf(*view, 4, 6));
    QTest::mouseMove(view->viewport(), at);
    ASSERT_TRUE(frame->StatusPane(1)->text().startsWith(QStringLiteral("(6,8) "))) << frame->StatusPane(1)->text().toStdString();
    ASSERT_GT(view->PixelSize().height(), view->ClientSize().height());

    QWheelEvent wheel(QPointF(at), QPointF(view->viewport()->mapToGlobal(at)), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(view->viewport(), &wheel);
    ASSERT_GT(view->ScrollPos().y(), 0);
    const POINT now = viewinput::ClientToCell(*view, at);
    EXPECT_TRUE(frame->StatusPane(1)->text().startsWith(QStringLiteral("(6,%1) ").arg(now.y + 1)))
        << frame->StatusPane(1)->text().toStdString();

    frame->Action(ID_FILE_CLOSE)->trigger();
    QApplication::processEvents();
    ASSERT_FALSE(Child());
    EXPECT_TRUE(frame->StatusPane(1)->text().isEmpty());
}

// After a language switch the cell pane names the cell under the mouse in the new language at
// once, without the mouse moving.
TEST_F(DocumentWindowTest, TheCellPaneFollowsALanguageSwitch)
{
    const CMachine* machine = CurrentMachine();
    Drop(Write(QStringLiteral("LANG.PAT"), PatternFile(GetClientName(machine->GetClient()->m_nId))));
    ASSERT_TRUE(Child());
    CDrawView* view = View(0);
    QTest::keyClick(view, Qt::Key_F12); // cell size 2
    const QPoint at = PointOf(*view, 5, 7);
    QTest::mouseMove(view->viewport(), PointOf(*view, 4, 6));
    QTest::mouseMove(view->viewport(), at);
    const QString chinese = frame->StatusPane(1)->text();
    ASSERT_TRUE(chinese.startsWith(QStringLiteral("(6,8) "))) << chinese.toStdString();
    const QString cellName = chinese.mid(6);
    ASSERT_FALSE(cellName.isEmpty());

    const auto switchTo = [&](const char* abbrev, LCID language) {
        frame->SetLanguageSwitcher([=](int, QString*) {
            SetCurrentLanguage(language);
            EXPECT_TRUE(CurrentStringTable().LoadFile(shelltest::BuiltTablePath(QString::fromLatin1(abbrev))));
            return LanguageSwitch::Switched;
        });
        frame->Action(ID_LANGUAGE_FIRST + (language == 1033 ? 1 : 0))->trigger();
    };
    // The bars take other widths in English: the cell under the pointer may be another one now.
    const auto cellUnderPointer = [&] {
        const POINT cell = viewinput::ClientToCell(*view, view->CursorPos());
        return QStringLiteral("(%1,%2) ").arg(cell.x + 1).arg(cell.y + 1);
    };
    switchTo("ENU", 1033);
    const QString english = frame->StatusPane(1)->text();
    EXPECT_TRUE(english.startsWith(cellUnderPointer())) << english.toStdString();
    const QString name = english.mid(cellUnderPointer().size());
    EXPECT_FALSE(name.isEmpty()) << english.toStdString();
    for (const QChar c : name)
        EXPECT_LT(c.unicode(), 0x2E80) << "a Chinese character in " << english.toStdString();

    // Back in Chinese, the name of the cell in Chinese again.
    switchTo("CHS", 2052);
    const QString again = frame->StatusPane(1)->text();
    EXPECT_TRUE(again.startsWith(cellUnderPointer())) << again.toStdString();
    EXPECT_EQ(again.mid(cellUnderPointer().size()), cellName) << again.toStdString();
}

TEST_F(DocumentWindowTest, AStrokeDrawnWithTheMouseIsCommittedUndoneAndRedone)
{
    const CMachine* machine = CurrentMachine();
    Drop(Write(QStringLiteral("MOTIF.PAT"), PatternFile(GetClientName(machine->GetClient()->m_nId))));
    ASSERT_TRUE(Child());
    frame->Action(ID_VIEW_CONTROL_STRIP)->trigger(); // the strip starts hidden
    auto* doc = dynamic_cast<CSockDoc*>(Child()->Document());
    ASSERT_TRUE(doc);
    doc->SetTool(tooltype::kFreePen, false);
    CDrawView* view = View(0);
    QTest::keyClick(view, Qt::Key_F12); // cell size 2
    ASSERT_EQ(view->CellSize(), 2);

    QTest::mouseMove(view->viewport(), PointOf(*view, 5, 7));
    QTest::mousePress(view->viewport(), Qt::LeftButton, {}, PointOf(*view, 5, 7));
    QTest::mouseMove(view->viewport(), PointOf(*view, 6, 7));
    QTest::mouseMove(view->viewport(), PointOf(*view, 7, 8));
    QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, PointOf(*view, 7, 8));
    EXPECT_FALSE(view->HasMouseCapture());

    const CCellLayer& work = view->Layers().m_bmpWork;
    const std::vector<POINT> stroke{{5, 7}, {6, 7}, {7, 8}};
    for (const POINT& p : stroke)
        EXPECT_EQ(work.Get(p.x, p.y), kStrokeColour) << p.x << "," << p.y;
    EXPECT_EQ(view->GetUndoNames(), QStringList{tooltype::Label(tooltype::kFreePen)});
    EXPECT_TRUE(doc->IsModified());
    // The status bar names the cell under the mouse.
    EXPECT_TRUE(frame->StatusPane(1)->text().startsWith(QStringLiteral("(8,9) ")));

    EXPECT_EQ(doc->Undo(1), 1);
    for (const POINT& p : stroke)
        EXPECT_EQ(work.Get(p.x, p.y), 0);
    EXPECT_EQ(doc->Redo(1), 1);
    for (const POINT& p : stroke)
        EXPECT_EQ(work.Get(p.x, p.y), kStrokeColour);

    // The control strip refuses a code its drawing column does not take, in a message box.
    ToolSettingsEx& settings = *GetToolSettings();
    const ToolSettings saved = settings;
    settings.m_nStripColumn = 0; // speed: 0..3
    settings.m_crFore = ColorTable[4];
    CDrawView* strip = View(kControlStripKind);
    QTest::mouseMove(strip->viewport(), PointOf(*strip, 0, 3));
    QTest::mouseClick(strip->viewport(), Qt::LeftButton, {}, PointOf(*strip, 0, 3));
    static_cast<ToolSettings&>(settings) = saved;
    ASSERT_FALSE(m_boxes.shown.empty());
    EXPECT_EQ(m_boxes.shown.back().text, LoadResString(167));
    EXPECT_EQ(strip->Layers().m_bmpWork.Get(0, 3), 0);
    EXPECT_EQ(view->GetUndoNames().size(), 1);

    // Hiding the control strip gives the pattern pane the whole width; the strip keeps the
    // cell size while hidden.
    frame->Action(ID_VIEW_CONTROL_STRIP)->trigger();
    EXPECT_EQ(Child()->Splitter()->sizes().value(1), 0);
    QTest::keyClick(view, Qt::Key_F12);
    EXPECT_EQ(View(kControlStripKind)->CellSize(), view->CellSize());
    frame->Action(ID_VIEW_CONTROL_STRIP)->trigger();
    EXPECT_GT(Child()->Splitter()->sizes().value(1), 0);
}

} // namespace

namespace {

// The layers a view paints besides its own, which decide what a change repaints: the merged
// layer, the layer drawn into while the view is no draw target, and the strip's rubber column,
// derived from the rubber view's layer.
TEST_F(DocumentWindowTest, AViewNamesTheOtherLayersItPaints)
{
    const CMachine* machine = CurrentMachine();
    Drop(Write(QStringLiteral("MOTIF.PAT"), PatternFile(GetClientName(machine->GetClient()->m_nId))));
    ASSERT_TRUE(Child());
    auto* doc = dynamic_cast<CSockDoc*>(Child()->Document());
    ASSERT_TRUE(doc);
    CDrawView* main = View(0);
    CDrawView* strip = View(kControlStripKind);
    ASSERT_TRUE(main && strip);
    const auto shows = [](const CDrawView* view, std::initializer_list<int> kinds) {
        std::vector<int> shown;
        for (int k = 0; k < kViewKindCount; ++k)
            if (view->ShowsLayer(k))
                shown.push_back(k);
        return shown == std::vector<int>(kinds);
    };
    doc->SetDrawTarget(0);
    EXPECT_TRUE(shows(main, {0}));
    EXPECT_TRUE(shows(strip, {2, kControlStripKind}));
    main->m_nMergeView = 2;
    EXPECT_TRUE(shows(main, {0, 2}));
    doc->SetDrawTarget(3);
    EXPECT_TRUE(shows(main, {0, 2, 3}));
    main->m_nMergeView = -1;
    EXPECT_TRUE(shows(main, {0, 3}));
    EXPECT_TRUE(shows(strip, {2, kControlStripKind})) << "the strip shows no merged layer or draw target";
}

TEST_F(DocumentWindowTest, DigitKeysChooseALayerTabOnlyFromAPatternView)
{
    const CMachine* machine = CurrentMachine();
    ASSERT_TRUE(machine && machine->GetClient());
    Drop(Write(QStringLiteral("MOTIF.PAT"), PatternFile(GetClientName(machine->GetClient()->m_nId))));
    ASSERT_TRUE(Child());
    CTabbedView* tabs = Child()->GetTabbedView();
    tabs->setCurrentIndex(0);
    QApplication::processEvents();

    // A digit typed while another box has the focus chooses no tab.
    QLineEdit* box = frame->ChainNameBox();
    box->setFocus();
    QTest::keyClick(box, Qt::Key_2);
    EXPECT_EQ(tabs->currentIndex(), 0);

    // From the pattern view the second shown tab (kind 1), then the fourth (kind 4).
    CDrawView* view = View(0);
    view->setFocus();
    QTest::keyClick(view, Qt::Key_2);
    EXPECT_EQ(tabs->currentIndex(), 1);
    QTest::keyClick(View(1), Qt::Key_4, Qt::KeypadModifier);
    EXPECT_EQ(tabs->currentIndex(), 4);
    QTest::keyClick(View(4), Qt::Key_2, Qt::ControlModifier);
    EXPECT_EQ(tabs->currentIndex(), 4) << "not with Ctrl";
}

} // namespace

TEST_F(DocumentWindowTest, TheLockButtonTogglesTheDocumentsLockAndShowsItsState)
{
    const CMachine* machine = CurrentMachine();
    ASSERT_TRUE(machine && machine->GetClient());
    Drop(Write(QStringLiteral("LOCK.PAT"), PatternFile(GetClientName(machine->GetClient()->m_nId))));
    ASSERT_TRUE(Child());
    auto* doc = dynamic_cast<CSockDoc*>(Child()->Document());
    ASSERT_TRUE(doc);
    QAction* lock = frame->Action(ID_LOCK_MAPPING);
    ASSERT_TRUE(lock);
    frame->UpdateCommandUI();
    ASSERT_TRUE(lock->isEnabled());
    const QImage open = lock->icon().pixmap(16, 16).toImage();
    EXPECT_EQ(lock->iconText(), doc->LockStateText());
    lock->trigger();
    frame->UpdateCommandUI();
    EXPECT_TRUE(doc->m_bLockDrawTarget);
    EXPECT_TRUE(lock->isChecked());
    EXPECT_EQ(lock->iconText(), QString::fromUtf8("锁定状态"));
    EXPECT_NE(lock->icon().pixmap(16, 16).toImage(), open);
    lock->trigger();
    frame->UpdateCommandUI();
    EXPECT_FALSE(doc->m_bLockDrawTarget);
    EXPECT_EQ(lock->iconText(), QString::fromUtf8("解锁状态"));
    EXPECT_EQ(lock->icon().pixmap(16, 16).toImage(), open);
}

namespace {

// The six column commands of the control strip: on the drop-down of the strip's toolbar button
// and on the strip's context menu, the one of the column drawing fills checked; drawing then
// fills the column chosen, wherever in the strip the press is.
TEST_F(DocumentWindowTest, TheStripColumnIsChosenFromTheStripButtonOrMenuAndDrawingFillsIt)
{
    const CMachine* machine = CurrentMachine();
    Drop(Write(QStringLiteral("MOTIF.PAT"), PatternFile(GetClientName(machine->GetClient()->m_nId))));
    ASSERT_TRUE(Child());
    frame->Action(ID_VIEW_CONTROL_STRIP)->trigger();
    auto* doc = dynamic_cast<CSockDoc*>(Child()->Document());
    ASSERT_TRUE(doc);
    ToolSettingsEx& settings = *GetToolSettings();
    const ToolSettings saved = settings;
    settings.m_nStripColumn = 0;

    auto* button = qobject_cast<QToolButton*>(
        frame->ToolBar(IDR_VIEW_TOOLBAR)->widgetForAction(frame->Action(ID_VIEW_CONTROL_STRIP)));
    ASSERT_TRUE(button);
    EXPECT_EQ(button->popupMode(), QToolButton::MenuButtonPopup);
    ASSERT_TRUE(button->menu());
    std::vector<UINT> ids;
    for (QAction* a : button->menu()->actions())
        ids.push_back(a->data().toUInt());
    EXPECT_EQ(ids, std::vector<UINT>(kStripColumnCommands.begin(), kStripColumnCommands.end()));
    EXPECT_EQ(button->menu()->actions().value(0)->text(), QString::fromUtf8("设置速度"));
    EXPECT_EQ(button->menu()->actions().value(5)->text(), QString::fromUtf8("设置附吃"));
    frame->UpdateCommandUI();
    for (UINT id : kStripColumnCommands) {
        EXPECT_TRUE(frame->Action(id)->isEnabled()) << id;
        EXPECT_EQ(frame->Action(id)->isChecked(), id == ID_STRIP_SPEED) << id;
    }

    // The drop-down chooses the blow column.
    button->menu()->actions().value(1)->trigger();
    EXPECT_EQ(settings.m_nStripColumn, 1);
    frame->UpdateCommandUI();
    EXPECT_TRUE(frame->Action(ID_STRIP_BLOW)->isChecked());
    EXPECT_FALSE(frame->Action(ID_STRIP_SPEED)->isChecked());

    // A click in the speed column draws into the blow column.
    doc->SetTool(tooltype::kFreePen, false);
    settings.m_crFore = ColorTable[1];
    CDrawView* strip = View(kControlStripKind);
    QTest::mouseMove(strip->viewport(), PointOf(*strip, 0, 3));
    QTest::mouseClick(strip->viewport(), Qt::LeftButton, {}, PointOf(*strip, 0, 3));
    EXPECT_TRUE(m_boxes.shown.empty());
    EXPECT_EQ(strip->Layers().m_bmpWork.Get(1, 3), kStrokeColour);
    EXPECT_EQ(strip->Layers().m_bmpWork.Get(0, 3), 0);

    // The strip's context menu starts with the same commands, blow checked; one chosen there
    // runs as from the button.
    std::unique_ptr<QMenu> menu(strip->CreateContextMenu(nullptr));
    const QList<QAction*> items = menu->actions();
    ASSERT_GE(items.size(), 7);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(items[i]->data().toUInt(), kStripColumnCommands[std::size_t(i)]) << i;
        EXPECT_TRUE(items[i]->isCheckable()) << i;
        EXPECT_EQ(items[i]->isChecked(), i == 1) << i;
        EXPECT_TRUE(items[i]->isEnabled()) << i;
    }
    EXPECT_TRUE(items[6]->isSeparator());
    EXPECT_EQ(items[4]->text(), QString::fromUtf8("设置橡筋"));
    // The pattern views' menus do not hold them.
    std::unique_ptr<QMenu> patternMenu(View(0)->CreateContextMenu(nullptr));
    for (QAction* a : patternMenu->actions())
        EXPECT_EQ(StripColumnOfCommand(a->data().toUInt()), -1) << a->data().toUInt();
    static_cast<ToolSettings&>(settings) = saved;
}

// Help Topics and F1 hand the installation's help document to the desktop, or say that none is
// installed; the context help shows the prompt of the button clicked instead of running it.
TEST_F(DocumentWindowTest, HelpOpensTheDocumentOrSaysNoneIsInstalled)
{
    std::vector<QUrl> opened;
    bool accept = true;
    SetHelpUrlOpener([&](const QUrl& url) {
        opened.push_back(url);
        return accept;
    });
    const auto restore = qScopeGuard([] { SetHelpUrlOpener({}); });
    frame->UpdateCommandUI();
    ASSERT_TRUE(frame->Action(ID_HELP_FINDER)->isEnabled());
    ASSERT_TRUE(frame->Action(ID_HELP));
    EXPECT_TRUE(frame->Action(ID_HELP)->shortcuts().contains(QKeySequence(Qt::Key_F1)));

    // No document installed: the menu item and F1 say so.
    frame->Action(ID_HELP_FINDER)->trigger();
    ASSERT_EQ(m_boxes.shown.size(), 1u);
    EXPECT_EQ(m_boxes.shown.back().text, QString::fromUtf8("没有安装帮助文件。"));
    frame->activateWindow();
    QTest::keyClick(frame.get(), Qt::Key_F1);
    EXPECT_EQ(m_boxes.shown.size(), 2u);
    EXPECT_TRUE(opened.empty());

    // A folder of the name is no document; a file is handed over as a local URL.
    ASSERT_TRUE(QDir().mkpath(ProgramDir() + QStringLiteral("/Hosmera.chm")));
    const QString pdf = ProgramDir() + QStringLiteral("/Hosmera.pdf");
    {
        QFile file(pdf);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("%PDF-1.4\n");
    }
    frame->RunCommand(ID_HELP_FINDER);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened.back(), QUrl::fromLocalFile(QFileInfo(pdf).absoluteFilePath()));
    EXPECT_EQ(m_boxes.shown.size(), 2u);
    // The desktop refuses it: said, with the document's name.
    accept = false;
    frame->RunCommand(ID_HELP);
    ASSERT_EQ(m_boxes.shown.size(), 3u);
    EXPECT_TRUE(m_boxes.shown.back().text.contains(QStringLiteral("Hosmera.pdf"))) << m_boxes.shown.back().text.toStdString();
}

TEST_F(DocumentWindowTest, ContextHelpShowsThePromptOfWhatIsClickedInsteadOfRunningIt)
{
    CContextHelpMode* mode = frame->ContextHelp();
    ASSERT_TRUE(mode);
    QAction* grid = frame->Action(ID_TOGGLE_GRID);
    auto* gridButton = qobject_cast<QToolButton*>(frame->ToolBar(IDR_MAINFRAME)->widgetForAction(grid));
    ASSERT_TRUE(gridButton);
    int gridRuns = 0;
    QObject::connect(grid, &QAction::triggered, [&] { ++gridRuns; });
    // The context-help button itself is on the standard toolbar.
    ASSERT_TRUE(frame->ToolBar(IDR_MAINFRAME)->widgetForAction(frame->Action(ID_CONTEXT_HELP)));

    frame->UpdateCommandUI();
    ASSERT_TRUE(frame->Action(ID_CONTEXT_HELP)->isEnabled());
    EXPECT_TRUE(frame->Action(ID_CONTEXT_HELP)->shortcuts().contains(QKeySequence(Qt::SHIFT | Qt::Key_F1)));
    frame->Action(ID_CONTEXT_HELP)->trigger();
    ASSERT_TRUE(mode->IsActive());
    ASSERT_TRUE(QApplication::overrideCursor());
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WhatsThisCursor);
    frame->UpdateCommandUI();
    QTest::mouseClick(gridButton, Qt::LeftButton);
    EXPECT_EQ(gridRuns, 0);
    EXPECT_FALSE(mode->IsActive());
    EXPECT_FALSE(QApplication::overrideCursor());
    EXPECT_EQ(mode->LastText(), ContextHelpText(ID_TOGGLE_GRID));
    EXPECT_FALSE(mode->LastText().isEmpty());
    EXPECT_EQ(frame->StatusPane(5)->text(), mode->LastText());
    QWhatsThis::hideText();
    // Out of the mode the button runs its command again.
    QTest::mouseClick(gridButton, Qt::LeftButton);
    EXPECT_EQ(gridRuns, 1);

    // Escape leaves the mode without a click.
    frame->Action(ID_CONTEXT_HELP)->trigger();
    ASSERT_TRUE(mode->IsActive());
    QTest::keyClick(frame.get(), Qt::Key_Escape);
    EXPECT_FALSE(mode->IsActive());
    EXPECT_FALSE(QApplication::overrideCursor());
    QTest::mouseClick(gridButton, Qt::LeftButton);
    EXPECT_EQ(gridRuns, 2);

    // What a click shows: a menu item's command, a pane's prompt, nothing on a bare place.
    QMenu menu;
    menu.addAction(frame->Action(ID_FILE_NEW));
    menu.show();
    EXPECT_EQ(CContextHelpMode::HelpTextAt(&menu, menu.actionGeometry(menu.actions().front()).center()),
              ContextHelpText(ID_FILE_NEW));
    EXPECT_FALSE(ContextHelpText(ID_FILE_NEW).isEmpty());
    QDockWidget* toolBox = frame->Pane(ID_TOOL_BOX);
    ASSERT_TRUE(toolBox);
    // The tool box has no prompt of its own: its caption stands for it.
    EXPECT_EQ(CContextHelpMode::HelpTextAt(toolBox, QPoint(2, 2)), toolBox->windowTitle());
    EXPECT_FALSE(toolBox->windowTitle().isEmpty());
    EXPECT_EQ(ContextHelpText(33065), QString::fromUtf8("在控制条绘图时，只填写速度这一列"));
}

} // namespace

} // namespace document_window_test
