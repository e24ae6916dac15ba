// The colour bar in the main window, driven as a user drives it: colours picked with the mouse and
// typed numbers are drawn with the pen, a swap outlives a change of tabs, the colour context
// toolbar of a lifted block, the legends of the seven-group, the 7F terry and the heel-jacquard
// machine types, and the hand-over of the heel-jacquard layer to a stand-in heel editor.
#include "common/CanvasSharedMemory.h"
#include "document/DrawingTools.h"
#include "document/HeelHandover.h"
#include "document/HosmeraDocManager.h"
#include "document/SockDoc.h"
#include "document/ToolFactory.h"
#include "document/widgets/ChildFrame.h"
#include "document/widgets/ColorBar.h"
#include "document/widgets/DrawView.h"
#include "machines/ClientNames.h"
#include "platform/NamedMapping.h"
#include "machines/Machine.h"
#include "machines/MachineTables.h"
#include "shell/ColumnMap.h"
#include "shell/FrameCommands.h"
#include "shell/TempCopies.h"
#include "shell/widgets/ContextToolbar.h"
#include "shell/widgets/HosmeraDocShell.h"
#include "shell/widgets/MainFrame.h"
#include "tests/shell/ShellTestSupport.h"
#include "tools/SmallTools.h"
#include "tools/ToolIds.h"
#include "tools/ToolSettings.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QMdiArea>
#include <QMimeData>
#include <QPushButton>
#include <QScrollBar>
#include <QStatusBar>
#include <QTabBar>
#include <QTimer>
#include <QTest>
#include <QToolTip>
#include <QUrl>

#include <atomic>
#include <thread>

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace {

constexpr int kWidth = 60;
constexpr int kHeight = 40;

QPoint Centre(const RECT& r) { return QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2); }

class ColourBarWindowTest : public shelltest::ShellFixture
{
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        ASSERT_TRUE(CurrentStringTable().LoadFile(shelltest::BuiltTablePath(QStringLiteral("CHS"))));
        SetCurrentLanguage(2052);
        SetCurrentFileType(kFileTypePAT);
        RegisterDocHandlers();
        UseMachine(4);
        manager.AddDocTemplate(MakeSockDocTemplate());
        SetDocManager(&manager);
        SetDocumentShell(&shell);
        RegisterDrawingTools();
        m_saved = *GetToolSettings();

        frame = std::make_unique<CMainFrame>();
        ASSERT_TRUE(frame->LoadFrame());
        SetMainWindow(frame.get());
        frame->resize(1280, 800);
        frame->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(frame.get()));
        bar = frame->ColorBar();
        ASSERT_TRUE(bar);
    }

    void TearDown() override
    {
        for (CDocument* doc : manager.Documents())
            doc->SetModifiedFlag(FALSE);
        frame->close();
        frame.reset();
        SetMainWindow(nullptr);
        for (int type = 0; type < tooltype::kCount; ++type)
            UnregisterTool(type);
        static_cast<ToolSettings&>(*GetToolSettings()) = m_saved;
        SetDocumentShell(nullptr);
        SetDocManager(nullptr);
        SetCurrentMachine(nullptr);
        SetCurrentMachineDefinition(MachineDefinition{});
        ShellFixture::TearDown();
    }

    // The machine type becomes the current machine, with three columns in every colour group.
    static void UseMachine(int type)
    {
        MachineDefinition definition;
        definition.ChineseName = QString::fromUtf8("测试机");
        definition.EnglishName = QStringLiteral("Test Machine");
        definition.T1C = definition.T2C = definition.T3C = definition.T4C = definition.T5C = 3;
        definition.flag = BYTE(type);
        SetCurrentMachineDefinition(definition);
        SetCurrentMachine(CreateMachine(type));
        ASSERT_TRUE(RebuildPatColumnMap());
    }

    // A PAT file of the current machine's client, written for its type, with one cell of value 1
    // in each of the kinds.
    QString Pattern(const QString& name, std::initializer_list<int> kinds)
    {
        const CMachine* machine = CurrentMachine();
        CBASEDATA data;
        PatternSizeRecord sizes;
        sizes.width = kWidth;
        sizes.height = kHeight;
        sizes.columnGroups = DWORD(GetColorGroupCount(GetCurrentMachineType()));
        sizes.feederMaskCount = 8;
        sizes.heelFeederMaskCount = 8;
        sizes.loopCount = 20;
        EXPECT_TRUE(data.Create(sizes));
        const CBaseDocX* pat = PatDocHandler();
        std::copy(pat->m_pColumnMap.get(), pat->m_pColumnMap.get() + pat->m_nColumnMapCount, data.m_pColumnMap.get());
        for (int kind : kinds)
            data.m_pCells[std::size_t(kind) * kWidth + 2].value[PatternCellByteOfViewKind(kind)] = 1;
        data.m_pszClientName = GetClientName(machine->GetClient()->m_nId);
        QByteArray file;
        EXPECT_TRUE(PatDocHandler()->Write(file, &data, kFileTypePAT, GetCurrentMachineType(), nullptr));
        return Write(name, file);
    }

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
    CSockDoc* Doc() const { return Child() ? dynamic_cast<CSockDoc*>(Child()->Document()) : nullptr; }
    CDrawView* View(int kind) const { return Child()->GetTabbedView()->View(kind); }
    void ChooseTab(int kind)
    {
        QTabBar* tabs = Child()->GetTabbedView()->tabBar();
        ASSERT_TRUE(tabs->isTabVisible(kind)) << kind;
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(kind).center());
        ASSERT_EQ(frame->GetActiveDrawView(), View(kind));
    }
    COLORREF CellColour(int i) const { return COLORREF(bar->Cells().value(i).m_colour.m_crColor); }
    void ClickCell(int i, Qt::MouseButton button = Qt::LeftButton)
    {
        QTest::mouseClick(bar, button, {}, Centre(bar->Cells()[i].m_rcCell));
    }
    // A stroke with the pen along a row of the view (cell size 1), the pen chosen first.
    void Stroke(CDrawView* view, int row, Qt::MouseButton button = Qt::LeftButton)
    {
        Doc()->SetTool(tooltype::kFreePen, false);
        QTest::mouseMove(view->viewport(), QPoint(5, row));
        QTest::mousePress(view->viewport(), button, {}, QPoint(5, row));
        QTest::mouseMove(view->viewport(), QPoint(8, row));
        QTest::mouseRelease(view->viewport(), button, {}, QPoint(8, row));
    }
    static int Cell(CDrawView* view, int col, int row) { return view->Layers().m_bmpWork.Get(col, row); }

    shelltest::StateScope state;
    CHosmeraDocManager manager;
    CHosmeraDocShell shell{&manager};
    std::unique_ptr<CMainFrame> frame;
    CColorBar* bar = nullptr;

private:
    ToolSettings m_saved;
};

TEST_F(ColourBarWindowTest, ColoursPickedWithTheMouseAndTypedNumbersAreDrawnWithThePen)
{
    Drop(Pattern(QStringLiteral("PICK.PAT"), {}));
    ASSERT_TRUE(Doc());
    CDrawView* view = View(0);
    ASSERT_EQ(bar->ActiveView(), view);
    ASSERT_EQ(bar->Cells().size(), view->Legend().size());
    ASSERT_EQ(bar->Cells().size(), 17);
    ToolSettingsEx& settings = *GetToolSettings();

    // A left click picks the foreground, a right click the background.
    ClickCell(4);
    ClickCell(0, Qt::RightButton);
    EXPECT_EQ(settings.m_crFore, CellColour(4));
    EXPECT_EQ(settings.m_crBack, CellColour(0));
    EXPECT_EQ(view->ForeLegendPos(), 5);
    Stroke(view, 3);
    Stroke(view, 6, Qt::RightButton);
    EXPECT_EQ(Cell(view, 6, 3), GetPaletteIndex(CellColour(4)));
    EXPECT_EQ(Cell(view, 6, 6), GetPaletteIndex(CellColour(0)));

    // Typed while the bar has the focus: 1 then 2 picks cell 12.
    QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(80, 8));
    ASSERT_TRUE(bar->hasFocus());
    QTest::keyClick(bar, Qt::Key_1);
    QTest::keyClick(bar, Qt::Key_2);
    EXPECT_EQ(settings.m_crFore, CellColour(11));
    Stroke(view, 10);
    EXPECT_EQ(Cell(view, 7, 10), GetPaletteIndex(CellColour(11)));
    // The red marks follow the colours the layer now holds.
    EXPECT_TRUE(bar->UsedColours().contains(CellColour(4)));
    EXPECT_TRUE(bar->UsedColours().contains(CellColour(11)));
    EXPECT_FALSE(bar->UsedColours().contains(CellColour(7)));
    Doc()->Undo(1);
    EXPECT_FALSE(bar->UsedColours().contains(CellColour(11)));

    // The pointer over a cell highlights it and its tip names the colour.
    QTest::mouseMove(bar, Centre(bar->Cells()[3].m_rcCell));
    const RECT hovered = bar->Cells()[3].m_rcCell;
    EXPECT_EQ(bar->HighlightRect(), QRect(QPoint(hovered.left, hovered.top), QPoint(hovered.right - 1, hovered.bottom - 1)));
    QHelpEvent tip(QEvent::ToolTip, Centre(hovered), bar->mapToGlobal(Centre(hovered)));
    QApplication::sendEvent(bar, &tip);
    EXPECT_EQ(QToolTip::text(), view->Legend()[4].m_strName);

    // A language change names the cells in the new language.
    ASSERT_TRUE(CurrentStringTable().LoadFile(shelltest::BuiltTablePath(QStringLiteral("ENU"))));
    frame->OnLanguageChanged();
    EXPECT_EQ(bar->Cells()[16].m_strLabel, QStringLiteral("Tuck"));
    EXPECT_EQ(bar->Cells()[0].m_colour.m_strName, QStringLiteral("1C-1"));
}

TEST_F(ColourBarWindowTest, APaneNarrowerThanTheBarScrollsToEveryCell)
{
    Drop(Pattern(QStringLiteral("NARROW.PAT"), {}));
    ASSERT_TRUE(Doc());
    auto* scroller = qobject_cast<CColorBarScroller*>(frame->Pane(ID_COLOUR_BAR)->widget());
    ASSERT_TRUE(scroller);
    ASSERT_EQ(scroller->Bar(), bar);
    const RECT last = bar->Cells().back().m_rcCell;
    EXPECT_FALSE(scroller->Scrolls()) << "the wide window shows the whole bar";
    EXPECT_FALSE(scroller->horizontalScrollBar()->isVisible());

    frame->resize(last.right / 2 + 200, 800);
    QTRY_VERIFY(scroller->width() < last.right);
    EXPECT_TRUE(scroller->Scrolls());
    QTRY_VERIFY(scroller->horizontalScrollBar()->isVisible());
    // The bar keeps its width and its height above the scroll bar.
    EXPECT_GE(bar->width(), int(last.right));
    QTRY_COMPARE(scroller->viewport()->height(), bar->sizeHint().height());

    // Scrolled to its end, the last cell (the tuck feeder) is picked with the mouse.
    scroller->horizontalScrollBar()->setValue(scroller->horizontalScrollBar()->maximum());
    QTRY_VERIFY(bar->mapTo(scroller->viewport(), QPoint(last.right, 0)).x() <= scroller->viewport()->width());
    ClickCell(int(bar->Cells().size()) - 1);
    EXPECT_EQ(GetToolSettings()->m_crFore, CellColour(int(bar->Cells().size()) - 1));
}

TEST_F(ColourBarWindowTest, TheContextToolbarOffersTheColoursOfALiftedBlock)
{
    Drop(Pattern(QStringLiteral("LIFT.PAT"), {}));
    ASSERT_TRUE(Doc());
    CDrawView* view = View(0);
    ClickCell(2);
    Stroke(view, 3);
    const int drawn = GetPaletteIndex(CellColour(2));
    // The selection tool lifts the rows 2..4 of columns 4..9: the stroke's colour and white.
    Doc()->SetTool(tooltype::kSelMove, false);
    QTest::mouseMove(view->viewport(), QPoint(4, 2));
    QTest::mousePress(view->viewport(), Qt::LeftButton, {}, QPoint(4, 2));
    QTest::mouseMove(view->viewport(), QPoint(9, 4));
    QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, QPoint(9, 4));
    ASSERT_TRUE(Doc()->GetTool() && Doc()->GetTool()->HasFloatingBitmap());
    QApplication::processEvents();

    CContextToolbar* context = frame->ContextToolbar();
    EXPECT_TRUE(context->isVisible());
    // One button per colour of the block, in colour order, named by the colour's legend entry.
    const int flags[] = {0, drawn};
    for (int k = 0; k < 17; ++k) {
        QAction* action = frame->Action(ID_CONTEXT_COLOUR_FIRST + UINT(k));
        EXPECT_EQ(action->isVisible(), k < 2) << k;
        if (k < 2) {
            EXPECT_EQ(action->iconText(), GetLegendName(view->Legend(), ColorTable[flags[k]])) << k;
            EXPECT_TRUE(action->isChecked()) << k;
        }
    }
    // Its button leaves the colour out of what the block moves.
    QAction* button = frame->Action(ID_CONTEXT_COLOUR_FIRST + 1);
    QTest::mouseClick(context->widgetForAction(button), Qt::LeftButton);
    EXPECT_EQ(Doc()->m_bColourMarked[std::size_t(drawn)], 0);
    EXPECT_FALSE(button->isChecked());
    EXPECT_TRUE(Doc()->GetTool()->m_settings.m_setUnmarked.count(CellColour(2)));
    EXPECT_FALSE(Doc()->GetTool()->m_settings.m_setMarked.count(CellColour(2)));
}

TEST_F(ColourBarWindowTest, ASwapOutlivesAChangeOfTabs)
{
    Drop(Pattern(QStringLiteral("SWAP.PAT"), {}));
    ASSERT_TRUE(Doc());
    ToolSettingsEx& settings = *GetToolSettings();
    ClickCell(2);
    ClickCell(5, Qt::RightButton);
    const COLORREF fore = CellColour(2);
    const COLORREF back = CellColour(5);
    const RECT swap = colourbar::Placed(colourbar::kSwapGlyph);
    QTest::mouseClick(bar, Qt::LeftButton, {}, Centre(swap));
    EXPECT_EQ(settings.m_crFore, back);
    EXPECT_EQ(settings.m_crBack, fore);

    ChooseTab(1);
    EXPECT_EQ(bar->ActiveView(), View(1));
    EXPECT_EQ(bar->Cells().size(), View(1)->Legend().size());
    EXPECT_NE(settings.m_crFore, back);
    ChooseTab(0);
    EXPECT_EQ(settings.m_crFore, back);
    EXPECT_EQ(settings.m_crBack, fore);

    // The reset glyph brings red and white back.
    QTest::mouseClick(bar, Qt::LeftButton, {}, Centre(colourbar::Placed(colourbar::kResetGlyph)));
    EXPECT_EQ(settings.m_crFore, ColorTable[1]);
    EXPECT_EQ(settings.m_crBack, ColorTable[0]);

    // The last document closing unbinds the bar; the glyphs then change only the settings.
    frame->Action(ID_FILE_CLOSE)->trigger();
    QApplication::processEvents();
    EXPECT_EQ(bar->ActiveView(), nullptr);
    EXPECT_TRUE(bar->Cells().isEmpty());
    QTest::mouseClick(bar, Qt::LeftButton, {}, Centre(swap));
    EXPECT_EQ(settings.m_crFore, ColorTable[0]);
}

TEST_F(ColourBarWindowTest, TheBarOffersTheColoursOfTheLayerTheStrokesGoTo)
{
    Drop(Pattern(QStringLiteral("LOCK.PAT"), {}));
    ASSERT_TRUE(Doc());
    CDrawView* plating = View(0);
    CDrawView* feeder = View(1);
    ToolSettingsEx& settings = *GetToolSettings();

    // Locked to the main feeder view: every stroke in the plating tab goes there, in a colour
    // picked among the main feeder's, and the bar stays with the main feeder after each.
    frame->Action(ID_LOCK_MAPPING)->trigger();
    frame->Action(ID_DRAW_TO_VIEW_FIRST + 1)->trigger();
    ASSERT_EQ(Doc()->m_bLockDrawTarget, 1);
    ASSERT_EQ(bar->ActiveView(), feeder);
    ClickCell(3);
    const int picked = GetPaletteIndex(CellColour(3));
    for (int row : {3, 6, 9}) {
        Stroke(plating, row);
        EXPECT_EQ(bar->ActiveView(), feeder) << row;
        EXPECT_EQ(bar->Cells().size(), feeder->Legend().size()) << row;
        EXPECT_EQ(settings.m_crFore, GetPaletteColor(picked)) << row;
    }
    for (int row : {3, 6, 9}) {
        EXPECT_EQ(Cell(feeder, 6, row), picked) << row;
        EXPECT_EQ(Cell(plating, 6, row), 0) << row;
    }
    // A tab chosen under the lock leaves the bar with the layer the strokes still go to.
    ChooseTab(1);
    ChooseTab(0);
    EXPECT_EQ(bar->ActiveView(), feeder);
    EXPECT_EQ(Doc()->m_drawTargets, std::set<int>{1});

    // Unlocked, the plating tab takes the target back with its next stroke, and the bar with it.
    frame->Action(ID_LOCK_MAPPING)->trigger();
    Stroke(plating, 12);
    EXPECT_EQ(Cell(feeder, 6, 12), picked);
    EXPECT_EQ(bar->ActiveView(), plating);

    // A stroke in the control strip keeps the colours of the pattern view on offer: another code
    // can be picked at once.
    frame->Action(ID_VIEW_CONTROL_STRIP)->trigger();
    CDrawView* strip = Child()->StripView();
    ASSERT_TRUE(strip && strip->isVisible());
    int two = -1;
    for (int i = 0; i < bar->Cells().size() && two < 0; ++i)
        if (GetPaletteIndex(CellColour(i)) == 2)
            two = i;
    ASSERT_GE(two, 0);
    ClickCell(two);
    Doc()->SetTool(tooltype::kFreePen, false);
    QTest::mouseMove(strip->viewport(), QPoint(0, 4));
    QTest::mousePress(strip->viewport(), Qt::LeftButton, {}, QPoint(0, 4));
    QTest::mouseMove(strip->viewport(), QPoint(0, 9));
    QTest::mouseRelease(strip->viewport(), Qt::LeftButton, {}, QPoint(0, 9));
    EXPECT_EQ(Cell(strip, 0, 4), 2);
    EXPECT_EQ(Cell(strip, 0, 9), 2);
    EXPECT_EQ(bar->ActiveView(), plating);
    EXPECT_EQ(bar->Cells().size(), plating->Legend().size());
    ClickCell(1);
    EXPECT_EQ(settings.m_crFore, CellColour(1));
}

TEST_F(ColourBarWindowTest, TheLegendsOfTheSevenGroupThe7FAndTheHeelJacquardTypes)
{
    struct Case
    {
        int type;
        int mainCells;
        int handOverKind; // -1: no hand-over button
    };
    for (const Case& c : {Case{48, 20, 11}, Case{8, 18, -1}, Case{52, 17, 11}}) {
        SCOPED_TRACE(c.type);
        UseMachine(c.type);
        Drop(Pattern(QStringLiteral("T%1.PAT").arg(c.type), {4, 11}));
        ASSERT_TRUE(Doc());
        ASSERT_EQ(bar->ActiveView(), View(0));
        EXPECT_EQ(bar->Cells().size(), c.mainCells);
        EXPECT_FALSE(bar->HandOverButton()->isVisible());
        QStringList names;
        GetColorSlotNames(names, c.type);
        const int groups = colourbar::GroupCount(c.type);
        EXPECT_EQ(bar->Cells()[3 * (groups - 1)].m_strLabel, names[groups - 1]);
        if (c.type == 8) {
            // The 7F layer's marked cells hold the marker colour, which its legend names.
            EXPECT_EQ(bar->Cells().back().m_colour, View(0)->Legend().back());
            ChooseTab(4);
            EXPECT_EQ(CellColour(1), kMarkerColor);
            EXPECT_TRUE(bar->UsedColours().contains(kMarkerColor));
        }
        if (c.handOverKind >= 0) {
            ChooseTab(c.handOverKind);
            EXPECT_EQ(bar->Cells().size(), 10);
            EXPECT_TRUE(bar->HandOverButton()->isVisible());
            EXPECT_EQ(bar->HandOverButton()->text(), QString::fromUtf8("花样编辑"));
            EXPECT_FALSE(bar->HandOverButton()->isFlat()) << "the button shows its frame";
            ChooseTab(0);
            EXPECT_FALSE(bar->HandOverButton()->isVisible());
        }
        frame->Action(ID_FILE_CLOSE)->trigger();
        QApplication::processEvents();
        ASSERT_FALSE(Doc());
    }
}

// The heel-jacquard layer of a type-48 pattern goes through the bar's button to a stand-in heel
// editor (tests/support/FakeKelvary.cpp), which does what HOS_FAKE_KELVARY_MODE says.
class HeelHandOverTest : public ColourBarWindowTest
{
protected:
    void SetUp() override
    {
        ColourBarWindowTest::SetUp();
        for (const char* name : {kCanvasMappingPrefixEnv, heelhandover::kKelvaryProgramEnv, "HOS_FAKE_KELVARY_MODE"})
            ASSERT_FALSE(qEnvironmentVariableIsSet(name)) << name;
        qputenv(kCanvasMappingPrefixEnv, QByteArray("hostest") + QByteArray::number(QCoreApplication::applicationPid()) + "_");
        qputenv(heelhandover::kKelvaryProgramEnv, (testsupport::BinaryDir() + QStringLiteral("/bin/fake_kelvary")).toLocal8Bit());
        UseMachine(48);
        Drop(Pattern(QStringLiteral("HEEL.PAT"), {11}));
        ASSERT_TRUE(Doc());
        ChooseTab(11);
        ASSERT_TRUE(bar->HandOverButton()->isVisible());
        m_before = View(11)->Layers().m_bmpWork;
        ASSERT_EQ(m_before.Width(), kWidth);
        ASSERT_EQ(m_before.Value(2, 11), 1);
        m_boxes.shown.clear();
    }

    void TearDown() override
    {
        for (const char* name : {kCanvasMappingPrefixEnv, heelhandover::kKelvaryProgramEnv, "HOS_FAKE_KELVARY_MODE",
                                 "HOS_FAKE_KELVARY_GO", "HOS_FAKE_KELVARY_RECORD"})
            qunsetenv(name);
        ColourBarWindowTest::TearDown();
    }

    void HandOver(const char* mode)
    {
        qputenv("HOS_FAKE_KELVARY_MODE", mode);
        QTest::mouseClick(bar->HandOverButton(), Qt::LeftButton);
        QApplication::processEvents();
    }

    CClipboardMove* FloatingBlock() const { return dynamic_cast<CClipboardMove*>(Doc()->GetTool()); }
    // The layer is as it was and nothing floats; the blocks of the hand-over are gone.
    void ExpectUnchanged() const
    {
        EXPECT_EQ(View(11)->Layers().m_bmpWork, m_before);
        EXPECT_FALSE(Doc()->GetTool() && Doc()->GetTool()->HasFloatingBitmap());
        EXPECT_EQ(CanvasDibMappingSize(), -1);
        EXPECT_TRUE(ExistingHandOverBlocks().isEmpty());
        EXPECT_FALSE(Doc()->IsModified());
    }

    CCellLayer m_before;
};

TEST_F(HeelHandOverTest, AnAppliedResultFloatsAtTheFirstVisibleCell)
{
    // Zoomed in and scrolled away from the top-left: the block's top-left is the first cell shown.
    View(11)->SetCellSize(40);
    View(11)->SetScrollPos(QPoint(2 * 40, 20 * 40));
    const QPoint scroll = View(11)->ScrollPos();
    const QPoint first(scroll.x() / View(11)->CellSize(), scroll.y() / View(11)->CellSize());
    ASSERT_GT(first.x(), 0);
    ASSERT_GT(first.y(), 0);
    HandOver("apply");
    EXPECT_TRUE(m_boxes.shown.empty());
    CClipboardMove* tool = FloatingBlock();
    ASSERT_TRUE(tool);
    ASSERT_TRUE(tool->HasFloatingBitmap());
    const CCellLayer& block = tool->m_hBlock.m_cells;
    ASSERT_EQ(block.Width(), kWidth);
    ASSERT_EQ(block.Height(), kHeight);
    for (int y = 0; y < kHeight; ++y)
        EXPECT_EQ(block.Value(0, y), m_before.Value(0, y) + 1) << y;
    EXPECT_EQ(block.Value(2, 11), 1);
    RECT where;
    tool->GetSelRect(&where);
    EXPECT_EQ(where.left, first.x());
    EXPECT_EQ(where.top, first.y());
    // Floating only: the layer changes when the designer drops the block.
    EXPECT_EQ(View(11)->Layers().m_bmpWork, m_before);
    EXPECT_EQ(CanvasDibMappingSize(), -1);
}

TEST_F(HeelHandOverTest, WhileKelvaryRunsTheWindowWaitsAndWhatIsDoneThereMeanwhileIsDropped)
{
    // The stand-in applies once the test has looked at the waiting window and clicked into it.
    const QString go = Path(QStringLiteral("go"));
    const QString record = Path(QStringLiteral("arguments"));
    qputenv("HOS_FAKE_KELVARY_GO", QFile::encodeName(go));
    qputenv("HOS_FAKE_KELVARY_RECORD", QFile::encodeName(record));
    Doc()->SetTool(tooltype::kFreePen, false);
    bool looked = false;
    QTimer::singleShot(50, [&] {
        looked = true;
        EXPECT_FALSE(frame->isEnabled());
        ASSERT_TRUE(QGuiApplication::overrideCursor());
        EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
        EXPECT_EQ(frame->statusBar()->currentMessage(), CurrentStringTable().Get(heelhandover::IDS_HANDOVER_WAITING));
        EXPECT_FALSE(frame->statusBar()->currentMessage().isEmpty());
        // A pen stroke in the layer and keys: none of them does anything.
        QWidget* viewport = View(11)->viewport();
        QTest::mousePress(viewport, Qt::LeftButton, {}, QPoint(3, 3));
        QTest::mouseMove(viewport, QPoint(30, 3));
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, QPoint(30, 3));
        QTest::keyClick(View(11), Qt::Key_Delete);
        QTest::keyClick(frame.get(), Qt::Key_Z, Qt::ControlModifier);
        ASSERT_TRUE(testsupport::WriteAll(go, QByteArray()));
    });
    HandOver("wait");
    EXPECT_TRUE(looked);
    EXPECT_TRUE(frame->isVisible());
    EXPECT_TRUE(frame->isEnabled());
    EXPECT_FALSE(QGuiApplication::overrideCursor());
    EXPECT_TRUE(frame->statusBar()->currentMessage().isEmpty());
    QApplication::processEvents();
    // The result floats, the layer is as it was and no stroke became an undo entry.
    ASSERT_TRUE(FloatingBlock() && FloatingBlock()->HasFloatingBitmap());
    EXPECT_EQ(View(11)->Layers().m_bmpWork, m_before);
    EXPECT_TRUE(Doc()->Editing().UndoNames().isEmpty());
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);

    // Kelvary was told the hand-over's own blocks and the window to stay above.
    const QStringList arguments = QString::fromUtf8(testsupport::ReadAll(record)).split(u'\n');
    const CanvasBlockNames names = CanvasBlockNamesFromArguments(arguments);
    ASSERT_FALSE(names.IsEmpty()) << arguments.join(u' ').toStdString();
    EXPECT_EQ(HandOverBlockOwner(names.cells), QCoreApplication::applicationPid());
    const qsizetype parent = arguments.indexOf(QLatin1String(kParentWindowOption));
    ASSERT_GT(parent, 0);
    ASSERT_LT(parent + 1, arguments.size());
    EXPECT_EQ(arguments[parent + 1], QString::number(frame->winId()));
    // The next hand-over has blocks of its own; none is left behind.
    EXPECT_TRUE(ExistingHandOverBlocks().isEmpty());
    Doc()->SetTool(tooltype::kMoveMove, false);
    HandOver("apply");
    const CanvasBlockNames next =
        CanvasBlockNamesFromArguments(QString::fromUtf8(testsupport::ReadAll(record)).split(u'\n'));
    ASSERT_FALSE(next.IsEmpty());
    EXPECT_NE(next.cells, names.cells);
    EXPECT_NE(next.size, names.size);
    EXPECT_TRUE(ExistingHandOverBlocks().isEmpty());
}

// Another process of the user resizes the cell block between 0 and its full size while Hosmera
// reads the result back (a thread with a descriptor of its own, as that process would have),
// many hand-overs in a row: none crashes; each either floats what came back or is refused with
// the message that the pattern was not changed, and the layer stays as it was.
TEST_F(HeelHandOverTest, ACellBlockResizedDuringTheReadBackIsRefusedAndNeverCrashes)
{
    std::atomic<bool> stop{false};
    std::atomic<int> cycles{0};
    std::thread resizer;
    int fd = -1;
    // Stands in for Kelvary: it ends at once, leaving the resizing process behind.
    const heelhandover::ProcessRunner run = [&](const QString&, const QStringList&) {
        fd = ::shm_open(CNamedMapping::SystemName(CanvasMappingName(kCanvasDibMapping)).toLatin1().constData(), O_RDWR, 0);
        const qint64 full = CanvasDibMappingSize();
        stop = false;
        cycles = 0;
        resizer = std::thread([&stop, &cycles, fd, full] {
            unsigned seed = 11;
            // Mostly short, now and then whole again.
            while (!stop && fd >= 0) {
                for (int i = 0; i < 3; ++i) {
                    seed = seed * 1103515245u + 12345u;
                    if (::ftruncate(fd, off_t(seed % (full + 1))) != 0) return;
                }
                if (::ftruncate(fd, off_t(full)) != 0) return;
                ++cycles;
            }
        });
        // The read-back starts once the other process is at it.
        while (cycles == 0 && fd >= 0) std::this_thread::yield();
        ProcessRunResult result;
        result.started = true;
        result.exitCode = 0;
        return result;
    };
    int refused = 0;
    for (int i = 0; i < 60; ++i) {
        m_boxes.shown.clear();
        const heelhandover::Outcome outcome = heelhandover::HandOverLayer(*View(11), 48, run);
        stop = true;
        if (resizer.joinable()) resizer.join();
        if (fd >= 0) ::close(fd);
        fd = -1;
        ASSERT_TRUE(outcome == heelhandover::Outcome::BadResult || outcome == heelhandover::Outcome::NotApplied
                    || outcome == heelhandover::Outcome::Placed)
            << int(outcome);
        EXPECT_EQ(View(11)->Layers().m_bmpWork, m_before);
        if (outcome == heelhandover::Outcome::BadResult) {
            ++refused;
            ASSERT_EQ(m_boxes.shown.size(), 1u);
            EXPECT_TRUE(m_boxes.shown[0].text.endsWith(QString::fromUtf8("花样未改变。"))) << m_boxes.shown[0].text.toStdString();
            EXPECT_FALSE(Doc()->GetTool() && Doc()->GetTool()->HasFloatingBitmap());
        } else {
            EXPECT_TRUE(m_boxes.shown.empty());
            Doc()->SetTool(tooltype::kMoveMove, false); // the floating block goes
        }
        EXPECT_TRUE(ExistingHandOverBlocks().isEmpty());
    }
    EXPECT_GT(refused, 0);
}

// A temporary copy made while Kelvary runs, of a heel layer whose boundary check fails: the copy
// is written and shows nothing (a box there could never be answered, and the wait would hold the
// window for good); once Kelvary ends the window takes input again and the result floats.
TEST_F(HeelHandOverTest, ATemporaryCopyDuringTheWaitShowsNoBoxAndTheWindowComesBack)
{
    // A row with a 9 before any 8 that bounds no colour: refused by a save.
    View(11)->Layers().m_bmpWork.Row(4)[0] = 9;
    View(11)->Layers().m_bmpWork.Row(4)[1] = 8;
    m_before = View(11)->Layers().m_bmpWork;
    CTempCopies* copies = frame->TempCopies();
    ASSERT_TRUE(copies);
    copies->SetFolders(Path(QStringLiteral("copies")), Path(QStringLiteral("user")));
    ASSERT_TRUE(QDir().mkpath(Path(QStringLiteral("copies"))));
    const QString go = Path(QStringLiteral("go"));
    qputenv("HOS_FAKE_KELVARY_GO", QFile::encodeName(go));
    CTempCopies::CopyResult copied = CTempCopies::CopyResult::Busy;
    QTimer::singleShot(50, [&] {
        EXPECT_FALSE(frame->isEnabled());
        // What the copy timer does at its tick.
        copied = copies->WriteCopy();
        ASSERT_TRUE(testsupport::WriteAll(go, QByteArray()));
    });
    HandOver("wait");
    EXPECT_EQ(copied, CTempCopies::CopyResult::Written);
    EXPECT_TRUE(QFileInfo::exists(copies->LastCopyPath())) << copies->LastCopyPath().toStdString();
    EXPECT_TRUE(m_boxes.shown.empty()) << m_boxes.shown.front().text.toStdString();
    EXPECT_TRUE(frame->isEnabled());
    EXPECT_TRUE(frame->statusBar()->currentMessage().isEmpty());
    ASSERT_TRUE(FloatingBlock() && FloatingBlock()->HasFloatingBitmap());
    EXPECT_EQ(View(11)->Layers().m_bmpWork, m_before);
}

TEST_F(HeelHandOverTest, ClosedWithoutApplyingTheLayerFloatsUnchangedUntilDropped)
{
    View(11)->SetCellSize(40);
    View(11)->SetScrollPos(QPoint(0, 5 * 40));
    const int top = View(11)->ScrollPos().y() / View(11)->CellSize();
    ASSERT_GT(top, 0);
    HandOver("close");
    EXPECT_TRUE(m_boxes.shown.empty());
    // The layer's own cells float at the first visible cell; the layer itself is untouched.
    CClipboardMove* tool = FloatingBlock();
    ASSERT_TRUE(tool && tool->HasFloatingBitmap());
    EXPECT_EQ(tool->m_hBlock.m_cells, m_before);
    RECT where;
    tool->GetSelRect(&where);
    EXPECT_EQ(where.left, 0);
    EXPECT_EQ(where.top, top);
    EXPECT_EQ(where.right, kWidth - 1);
    EXPECT_EQ(where.bottom, top + kHeight - 1);
    EXPECT_EQ(View(11)->Layers().m_bmpWork, m_before);
    EXPECT_FALSE(Doc()->IsModified());
    EXPECT_EQ(CanvasDibMappingSize(), -1);
    EXPECT_TRUE(ExistingHandOverBlocks().isEmpty());

    // The right button drops the block: nothing changed and nothing to undo.
    tool->OnRButtonDown(nullptr, 0, 0, 0);
    EXPECT_FALSE(tool->HasFloatingBitmap());
    EXPECT_EQ(View(11)->Layers().m_bmpWork, m_before);
    EXPECT_TRUE(Doc()->Editing().UndoNames().isEmpty());
}

TEST_F(HeelHandOverTest, FailuresLeaveTheLayerAndSaySo)
{
    struct Case
    {
        const char* mode;
        UINT text;
    };
    // A result of another size than the layer's, or with cells that are no heel colours, is
    // refused like one that does not fit.
    for (const Case& c : {Case{"hostile", heelhandover::IDS_HANDOVER_BAD_RESULT},
                          Case{"negative", heelhandover::IDS_HANDOVER_BAD_RESULT},
                          Case{"grow", heelhandover::IDS_HANDOVER_BAD_RESULT},
                          Case{"shrink", heelhandover::IDS_HANDOVER_BAD_RESULT},
                          Case{"large", heelhandover::IDS_HANDOVER_BAD_RESULT},
                          Case{"noise", heelhandover::IDS_HANDOVER_BAD_RESULT},
                          Case{"fail", heelhandover::IDS_HANDOVER_ABNORMAL_END},
                          Case{"crash", heelhandover::IDS_HANDOVER_ABNORMAL_END}}) {
        SCOPED_TRACE(c.mode);
        m_boxes.shown.clear();
        HandOver(c.mode);
        ASSERT_EQ(m_boxes.shown.size(), 1u);
        EXPECT_EQ(m_boxes.shown[0].text, CurrentStringTable().Get(c.text));
        ExpectUnchanged();
    }
}

TEST_F(HeelHandOverTest, AMissingHeelEditorIsReported)
{
    const QByteArray missing = QFile::encodeName(Path(QStringLiteral("no-such-kelvary")));
    qputenv(heelhandover::kKelvaryProgramEnv, missing);
    HandOver("apply");
    ASSERT_EQ(m_boxes.shown.size(), 1u);
    EXPECT_TRUE(m_boxes.shown[0].text.contains(QString::fromLocal8Bit(missing))) << m_boxes.shown[0].text.toStdString();
    EXPECT_TRUE(m_boxes.shown[0].text.startsWith(QString::fromUtf8("无法启动袜跟提花编辑程序")));
    ExpectUnchanged();

    // Elsewhere the command does nothing: the main layer, or a machine without the heel layer.
    qputenv(heelhandover::kKelvaryProgramEnv, (testsupport::BinaryDir() + QStringLiteral("/bin/fake_kelvary")).toLocal8Bit());
    qputenv("HOS_FAKE_KELVARY_MODE", "apply");
    m_boxes.shown.clear();
    ChooseTab(0);
    bar->OnEditHeelJacquard();
    EXPECT_TRUE(m_boxes.shown.empty());
    EXPECT_EQ(heelhandover::HandOverLayer(*View(11), 10), heelhandover::Outcome::NotApplicable);
    EXPECT_FALSE(Doc()->GetTool() && Doc()->GetTool()->HasFloatingBitmap());
}

} // namespace
