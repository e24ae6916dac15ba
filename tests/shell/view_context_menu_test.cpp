// The pattern view's context menu in the main window, through the real widgets: a right click in
// a view with the rectangle selection opens it, its block commands follow the block, and the
// commands that choose a block tool leave that tool current with its preset.
#include "chain/ChainBlock.h"
#include "chain/MainLoopTable.h"
#include "common/WindowMessages.h"
#include "document/DrawingTools.h"
#include "document/HosmeraDocManager.h"
#include "document/LayerExchange.h"
#include "document/SockDoc.h"
#include "document/ToolCommands.h"
#include "document/ToolFactory.h"
#include "document/ViewContextMenu.h"
#include "document/widgets/ChildFrame.h"
#include "document/widgets/DrawView.h"
#include "machines/ClientNames.h"
#include "machines/Machine.h"
#include "shell/FrameCommands.h"
#include "shell/ToolOptionsContent.h"
#include "shell/widgets/HosmeraDocShell.h"
#include "shell/widgets/MainFrame.h"
#include "shell/widgets/ToolBox.h"
#include "shell/widgets/ToolOptionsPane.h"
#include "tests/chain/ChainTestSupport.h"
#include "tests/document/StandInTool.h"
#include "tests/shell/ShellTestSupport.h"
#include "tools/SelMove.h"
#include "tools/ToolIds.h"
#include "tools/ToolSettings.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMdiArea>
#include <QMenu>
#include <QMimeData>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>

namespace {

using namespace tooltype;

constexpr int kWidth = 30;
constexpr int kHeight = 20;

// What the menu showed of an item.
struct ShownItem
{
    QString text;
    bool enabled = false;
};

class ViewContextMenuTest : public shelltest::ShellFixture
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
        SetDocumentShell(nullptr);
        SetDocManager(nullptr);
        SetCurrentMachine(nullptr);
        SetCurrentMachineDefinition(MachineDefinition{});
        ShellFixture::TearDown();
    }

    // A pattern of the machine's client with a motif of colours 1..5 in its main layer at
    // columns 4..6 of rows 4..6, opened by dropping it on the window; cells of 8 pixels.
    //   1 2 3
    //   0 0 4
    //   0 0 5
    void OpenPattern()
    {
        CBASEDATA data;
        PatternSizeRecord sizes;
        sizes.width = kWidth;
        sizes.height = kHeight;
        sizes.columnGroups = 6;
        sizes.feederMaskCount = 8;
        sizes.heelFeederMaskCount = 8;
        sizes.loopCount = 20;
        ASSERT_TRUE(data.Create(sizes));
        MainLoopTable table{};
        InitMainLoopTable(&table, kHeight);
        std::memcpy(data.m_pLoopTable.get(), table.entries, sizeof(table));
        *data.m_pMainBlock = chaintest::MakeChain({0, 5, 5, 12}, kWidth);
        UpdateChainChecksum(*data.m_pMainBlock);
        for (const auto& [x, y, v] : {std::tuple{4, 4, 1}, {5, 4, 2}, {6, 4, 3}, {6, 5, 4}, {6, 6, 5}})
            data.m_pCells[std::size_t(y) * kWidth + std::size_t(x)].value[0] = BYTE(v);
        data.m_pszClientName = GetClientName(CurrentMachine()->GetClient()->m_nId);
        QByteArray file;
        ASSERT_TRUE(PatDocHandler()->Write(file, &data, kFileTypePAT, -1, nullptr));
        QMimeData mime;
        mime.setUrls({QUrl::fromLocalFile(Write(QStringLiteral("MENU.PAT"), file))});
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(frame.get(), &enter);
        QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(frame.get(), &drop);
        QApplication::processEvents();
        ASSERT_TRUE(Doc());
        while (MainView()->CellSize() < 8)
            QTest::keyClick(MainView(), Qt::Key_F12);
    }

    CChildFrame* Child() const { return qobject_cast<CChildFrame*>(frame->MdiArea()->activeSubWindow()); }
    CSockDoc* Doc() const { return Child() ? Child()->SockDocument() : nullptr; }
    CDrawView* MainView() const { return Child()->GetTabbedView()->View(0); }
    QWidget* Viewport() const { return MainView()->viewport(); }

    void ChooseTool(int id) { QTest::mouseClick(frame->ToolBox()->GetPage(0)->GetButton(id), Qt::LeftButton); }

    static QPoint At(const CDrawView& view, int col, int row)
    {
        const int z = view.CellSize();
        return QPoint(col * z + z / 2, row * z + z / 2) - view.ScrollPos();
    }
    // A rectangle lifted with the selection tool.
    void Select(int x1, int y1, int x2, int y2)
    {
        QTest::mouseMove(Viewport(), At(*MainView(), x1, y1));
        QTest::mousePress(Viewport(), Qt::LeftButton, {}, At(*MainView(), x1, y1));
        QTest::mouseMove(Viewport(), At(*MainView(), x2, y2));
        QTest::mouseRelease(Viewport(), Qt::LeftButton, {}, At(*MainView(), x2, y2));
    }

    // A right click on a cell; work runs on the menu once it is open (the press stays in the
    // menu until it closes). Whatever work leaves open is closed without a choice.
    void RightClick(int col, int row, const std::function<void(QMenu*)>& work)
    {
        bool ran = false;
        QPointer<QTimer> timer = new QTimer(frame.get());
        timer->setInterval(0);
        QObject::connect(timer, &QTimer::timeout, timer, [&ran, &work, timer] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu)
                return; // not open yet
            timer->stop();
            ran = true;
            work(menu);
            while (QWidget* popup = QApplication::activePopupWidget())
                popup->close();
        });
        QTest::mouseMove(Viewport(), At(*MainView(), col, row));
        timer->start();
        QTest::mousePress(Viewport(), Qt::RightButton, {}, At(*MainView(), col, row));
        QTest::mouseRelease(Viewport(), Qt::RightButton, {}, At(*MainView(), col, row));
        delete timer.data();
        EXPECT_TRUE(ran) << "the right click opened no menu";
    }

    // The items of the menu and its submenus by command id.
    static std::map<UINT, ShownItem> Items(const QMenu* menu)
    {
        std::map<UINT, ShownItem> items;
        for (const QAction* action : menu->actions()) {
            if (const QMenu* sub = action->menu())
                items.merge(Items(sub));
            else if (!action->isSeparator())
                items[action->data().toUInt()] = ShownItem{action->text(), action->isEnabled()};
        }
        return items;
    }

    // Chooses the command's item with the keyboard, opening its submenu first.
    static void Choose(QMenu* menu, UINT id)
    {
        for (QAction* action : menu->actions()) {
            if (!action->menu() && action->data().toUInt() == id) {
                menu->setActiveAction(action);
                QTest::keyClick(menu, Qt::Key_Return);
                return;
            }
            if (QMenu* sub = action->menu())
                for (QAction* item : sub->actions())
                    if (item->data().toUInt() == id) {
                        menu->setActiveAction(action);
                        QTest::keyClick(menu, Qt::Key_Right);
                        ASSERT_TRUE(sub->isVisible());
                        sub->setActiveAction(item);
                        QTest::keyClick(sub, Qt::Key_Return);
                        return;
                    }
        }
        ADD_FAILURE() << "no item " << id;
    }

    // The cells of the main layer in the smallest rectangle that holds every non-empty cell, row
    // by row.
    std::vector<std::vector<int>> Motif() const
    {
        const CCellLayer& layer = MainView()->Layers().m_bmpWork;
        int left = kWidth, top = kHeight, right = -1, bottom = -1;
        for (int y = 0; y < layer.Height(); ++y)
            for (int x = 0; x < layer.Width(); ++x)
                if (layer.Get(x, y) != 0) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
        std::vector<std::vector<int>> rows;
        for (int y = top; y <= bottom; ++y) {
            rows.emplace_back();
            for (int x = left; x <= right; ++x)
                rows.back().push_back(layer.Get(x, y));
        }
        return rows;
    }

    shelltest::StateScope state;
    const ToolSettings savedSettings = *GetToolSettings();
    CHosmeraDocManager manager;
    CHosmeraDocShell shell{&manager};
    std::unique_ptr<CMainFrame> frame;
};

const UINT kBlockItems[] = {ctxcmd::kCut, ctxcmd::kCopy, ctxcmd::kDelete, ctxcmd::kCopySwitch, ctxcmd::kSaveSelection};

TEST_F(ViewContextMenuTest, BlockCommandsFollowTheSelectionsBlock)
{
    OpenPattern();
    ChooseTool(kSelMove);
    Select(4, 4, 6, 6);
    auto* selection = dynamic_cast<CSelMove*>(Doc()->GetTool());
    ASSERT_TRUE(selection && selection->HasFloatingBitmap());
    const int undo = int(MainView()->GetUndoNames().size());

    std::map<UINT, ShownItem> shown;
    RightClick(5, 5, [&](QMenu* menu) { shown = Items(menu); });
    for (UINT id : kBlockItems) {
        ASSERT_TRUE(shown.contains(id)) << id;
        // Each is offered as far as the window has its command.
        EXPECT_EQ(shown[id].enabled, frame->IsCommandEnabled(id)) << id;
    }
    EXPECT_TRUE(shown[ctxcmd::kCopySwitch].enabled);
    EXPECT_EQ(shown[ctxcmd::kCopySwitch].text, QString::fromUtf8("开启复制")) << "the block moves";
    EXPECT_EQ(shown[ctxcmd::kSaveSelection].text, QString::fromUtf8("保存选择花样"));
    EXPECT_TRUE(shown[toolcmd::kRotateLeft].enabled);
    EXPECT_TRUE(shown.contains(ctxcmd::kRepeatColour)) << "the main layer's view";
    // The copy submenu names the machine's other views: kinds 1..8 of machine type 4.
    for (UINT id = ctxcmd::kTransferFirst; id <= ctxcmd::kTransferLast; ++id)
        EXPECT_EQ(shown.contains(id), id < ctxcmd::kTransferFirst + 8) << id;
    EXPECT_EQ(shown[ctxcmd::kTransferFirst].text, QString::fromUtf8("主梭"));
    // Nothing chosen: nothing happened.
    EXPECT_EQ(Doc()->GetTool(), selection);
    EXPECT_TRUE(selection->HasFloatingBitmap());
    EXPECT_EQ(int(MainView()->GetUndoNames().size()), undo);

    // The copy switch chosen from the menu: the block is copied, and the menu says so.
    RightClick(5, 5, [](QMenu* menu) { Choose(menu, ctxcmd::kCopySwitch); });
    EXPECT_EQ(selection->m_bKeepSource, 1);
    RightClick(5, 5, [&](QMenu* menu) { shown = Items(menu); });
    EXPECT_EQ(shown[ctxcmd::kCopySwitch].text, QString::fromUtf8("禁止复制"));

    // A fresh selection tool holds no block: the block items are grey.
    ChooseTool(kSelMove);
    ASSERT_FALSE(Doc()->GetTool()->HasFloatingBitmap());
    RightClick(20, 15, [&](QMenu* menu) { shown = Items(menu); });
    for (UINT id : kBlockItems)
        EXPECT_FALSE(shown[id].enabled) << id;
    EXPECT_TRUE(shown[ctxcmd::kSelectAll].enabled);
}

TEST_F(ViewContextMenuTest, RotateLeftLeavesTheRotateToolWithItsAngle)
{
    edittest::CStandInToolScope standIn{kRotate};
    // The angle does not follow the mouse: the preset stays what the menu made it.
    GetToolSettings()->m_bManualRotate = 0;
    OpenPattern();
    ChooseTool(kSelMove);
    Select(4, 4, 6, 6);
    RightClick(5, 5, [](QMenu* menu) { Choose(menu, toolcmd::kRotateLeft); });
    CMoveTool* tool = Doc()->GetTool();
    ASSERT_TRUE(tool);
    EXPECT_EQ(tool->m_nToolType, kRotate);
    EXPECT_EQ(tool->m_fAngle, 270.0f);
    EXPECT_TRUE(tool->HasFloatingBitmap()) << "the block went over";
    EXPECT_EQ(frame->ToolBox()->GetSelected(), kRotate);
    EXPECT_EQ(frame->CurrentTool(), kRotate);
    EXPECT_EQ(frame->PropertiesBar()->ToolbarId(), 2028u);
}

TEST_F(ViewContextMenuTest, RotateASelectionBy90DegreesFromTheMenuAndUndo)
{
    OpenPattern();
    const std::vector<std::vector<int>> before = Motif();
    ASSERT_EQ(before, (std::vector<std::vector<int>>{{1, 2, 3}, {0, 0, 4}, {0, 0, 5}}));
    // Turning by the mouse is on (as it starts): the chosen angle still stands when the mouse
    // moves on.
    GetToolSettings()->m_bManualRotate = 1;
    ChooseTool(kSelMove);
    Select(4, 4, 6, 6);
    RightClick(5, 5, [](QMenu* menu) { Choose(menu, toolcmd::kRotateRight); });
    ASSERT_EQ(Doc()->GetTool()->m_nToolType, kRotate);
    QTest::mouseMove(Viewport(), At(*MainView(), 9, 2));
    QTest::mouseMove(Viewport(), At(*MainView(), 2, 9));
    ASSERT_EQ(Doc()->GetTool()->m_fAngle, 90.0f);
    QTest::keyClick(MainView(), Qt::Key_Return);
    EXPECT_EQ(Motif(), (std::vector<std::vector<int>>{{0, 0, 1}, {0, 0, 2}, {5, 4, 3}})) << "turned clockwise";
    frame->UpdateCommandUI();
    frame->Action(ID_UNDO)->trigger();
    EXPECT_EQ(Motif(), before);
    const CCellLayer& layer = MainView()->Layers().m_bmpWork;
    EXPECT_EQ(layer.Get(4, 4), 1);
    EXPECT_EQ(layer.Get(6, 6), 5);
}

TEST_F(ViewContextMenuTest, PartRowMapChangeRepaintsTheView)
{
    OpenPattern();
    QApplication::processEvents();
    struct PaintCounter : QObject
    {
        int paints = 0;
        bool eventFilter(QObject*, QEvent* event) override
        {
            paints += event->type() == QEvent::Paint;
            return false;
        }
    } counter;
    Viewport()->installEventFilter(&counter);
    QApplication::processEvents();
    counter.paints = 0;
    QApplication::processEvents();
    ASSERT_EQ(counter.paints, 0) << "the view is at rest";
    EXPECT_EQ(SendMessage(MainView(), VIEWMSG_CATMAPPATTERN, 0, 0), 0);
    QApplication::processEvents();
    EXPECT_GE(counter.paints, 1);
    Viewport()->removeEventFilter(&counter);
}

// The options pane a tool command shows is the pane the tool box shows for its tool.
TEST(ToolCommandTable, PanesAreTheToolsOptionsPanes)
{
    for (const ToolCommandRow& row : ToolCommandTable()) {
        const ToolOptionsBar bar = ToolOptionsBarOf(row.toolType);
        EXPECT_EQ((ToolOptionsBar{row.toolbarId, row.cold, row.disabled, row.hot}), bar) << row.id;
    }
}

} // namespace

namespace {

TEST_F(ViewContextMenuTest, CopyAndPasteFromTheMenuRoundTripTheBlock)
{
    OpenPattern();
    QGuiApplication::clipboard()->clear();
    ChooseTool(kSelMove);
    Select(4, 4, 6, 6);
    const CFloatingBlock lifted = Doc()->GetTool()->m_hBlock;
    ASSERT_TRUE(lifted.IsValid());
    std::map<UINT, ShownItem> shown;
    RightClick(5, 5, [&](QMenu* menu) { shown = Items(menu); });
    EXPECT_TRUE(shown[ctxcmd::kCopy].enabled);
    EXPECT_TRUE(shown[ctxcmd::kCut].enabled);
    EXPECT_FALSE(shown[ctxcmd::kPaste].enabled) << "nothing on the clipboard yet";

    RightClick(5, 5, [](QMenu* menu) { Choose(menu, ctxcmd::kCopy); });
    ASSERT_TRUE(exchange::OffersPicture(QGuiApplication::clipboard()->mimeData()));
    EXPECT_EQ(frame->CurrentTool(), kSelMove) << "the selection tool again";

    // A fresh selection tool, then paste from the menu into a layer whose legend holds the
    // motif's colours: the block floats at the first visible cell.
    MainView()->m_legend.clear();
    for (int i = 0; i <= 5; ++i)
        MainView()->m_legend.append(tagCOLOROBJ(std::int32_t(ColorTable[i]), QString::number(i)));
    ChooseTool(kSelMove);
    RightClick(20, 15, [&](QMenu* menu) {
        shown = Items(menu);
        Choose(menu, ctxcmd::kPaste);
    });
    EXPECT_TRUE(shown[ctxcmd::kPaste].enabled);
    CMoveTool* tool = Doc()->GetTool();
    ASSERT_TRUE(tool);
    EXPECT_EQ(tool->m_nToolType, kClipboardMove);
    EXPECT_EQ(tool->m_hBlock, lifted) << "the cells come back exactly";
    const POINT first = viewinput::ClientToCell(*MainView(), QPoint(0, 0));
    RECT r;
    tool->GetSelRect(&r);
    EXPECT_EQ(r.left, first.x);
    EXPECT_EQ(r.top, first.y);
    QGuiApplication::clipboard()->clear();
}

} // namespace
