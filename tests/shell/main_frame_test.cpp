#include "document/DocFramework.h"
#include "machines/Machine.h"
#include "machines/MachineTables.h"
#include "patterndata/DocHandler.h"
#include "patterndata/PatternData.h"
#include "platform/MessageBox.h"
#include "shell/FrameCommands.h"
#include "shell/FrameLayout.h"
#include "shell/FrameStrings.h"
#include "shell/RecentFileList.h"
#include "shell/widgets/ContextToolbar.h"
#include "shell/widgets/InfoBar.h"
#include "shell/widgets/LineStyleMenuItem.h"
#include "shell/widgets/AboutDlg.h"
#include "common/widgets/AutoHidePanes.h"
#include "shell/widgets/MainFrame.h"
#include "common/ToolbarLayout.h"
#include "common/widgets/ToolbarCustomizer.h"
#include "common/widgets/UndoDropDown.h"
#include "platform/SettingsStore.h"
#include "common/StringTable.h"
#include "common/widgets/VeltaStyle.h"
#include "common/widgets/VeltaStyleRules.h"
#include "shell/AppContext.h"
#include "tests/shell/ShellTestSupport.h"

#include <QDockWidget>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QStatusBar>
#include <QTest>
#include <QApplication>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <QFile>
#include <QListWidget>
#include <QTemporaryDir>

#include "common/InstallPaths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

// Kept apart from the other test files built into the same translation unit.
namespace main_frame_test {

namespace {

// A document that opens any path and may refuse to be closed.
class CFakeDocument : public CDocument
{
public:
    BOOL SaveModified() override { return refuseClose ? FALSE : TRUE; }
    static inline bool refuseClose = false;

protected:
    BOOL LoadDocument(const QString& path) override { return !path.contains(QStringLiteral("missing")); }
    BOOL StoreDocument(const QString&) override { return TRUE; }
};

// One document at a time, as the pattern editor's manager keeps them; records what it is asked.
class CFakeManager : public CDocManager
{
public:
    CDocument* OpenDocumentFile(const QString& path) override
    {
        opened.push_back(path);
        for (CDocument* doc : Documents()) {
            if (!doc->SaveModified())
                return nullptr;
            doc->OnCloseDocument();
        }
        return Templates().front()->OpenDocumentFile(path);
    }
    BOOL DoPromptFileName(QString& name, UINT, DWORD, BOOL, CDocTemplate*) override
    {
        ++prompts;
        name = answer;
        return answer.isEmpty() ? FALSE : TRUE;
    }

    std::vector<QString> opened;
    QString answer;
    int prompts = 0;
};

// A format handler that only carries the column map of the current file type.
class CMapHandler : public CBaseDocX
{
public:
    explicit CMapHandler(int fileType) : CBaseDocX(fileType) {}
};

constexpr int kTestFileType = 20;
constexpr WORD N = kColumnMapNoColumn;

std::vector<WORD> FullMap(int groups)
{
    std::vector<WORD> map(ColumnMapEntryCount(DWORD(groups)));
    for (std::size_t i = 0; i < map.size(); ++i)
        map[i] = WORD(i + 1);
    map[map.size() - 2] = kColumnMapBaseColour;
    map[map.size() - 1] = kColumnMapEmptyMarker;
    return map;
}

bool LoadBuiltTable(const QString& abbrev) { return CurrentStringTable().LoadFile(shelltest::BuiltTablePath(abbrev)); }

class MainFrameTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(LoadBuiltTable(QStringLiteral("CHS")));
        SetCurrentLanguage(2052);
        manager.AddDocTemplate(std::make_unique<CDocTemplate>([] { return std::make_unique<CFakeDocument>(); }));
        SetDocManager(&manager);
        SetRecentFileList(&recent);
        UseMachine(4, FullMap(6));
        CFakeDocument::refuseClose = false;
    }

    void TearDown() override
    {
        frame.reset();
        for (CDocument* doc : manager.Documents())
            doc->OnCloseDocument();
        SetDocManager(nullptr);
        SetRecentFileList(nullptr);
        SetMainWindow(nullptr);
        SetCurrentMachine(nullptr);
        SetCurrentMachineDefinition(MachineDefinition{});
    }

    void UseMachine(int type, const std::vector<WORD>& map)
    {
        MachineDefinition definition;
        definition.ChineseName = QString::fromUtf8("测试机");
        definition.EnglishName = QStringLiteral("Test Machine");
        SetCurrentMachineDefinition(definition);
        SetCurrentMachine(CreateMachine(type));
        handler.SetColumnMap(map.data(), DWORD(map.size()));
        SetCurrentFileType(kTestFileType);
    }

    CMainFrame& Frame()
    {
        if (!frame) {
            frame = std::make_unique<CMainFrame>();
            EXPECT_TRUE(frame->LoadFrame());
            SetMainWindow(frame.get());
        }
        return *frame;
    }

    CMainFrame& ShownFrame()
    {
        CMainFrame& f = Frame();
        f.resize(1280, 800);
        f.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&f));
        return f;
    }

    bool OnToolbar(UINT bar, UINT id) { return Frame().ToolBar(bar)->actions().contains(Frame().Action(id)); }

    QMenu* PopupHolding(UINT id)
    {
        QAction* action = Frame().Action(id);
        std::function<QMenu*(QMenu*)> search = [&](QMenu* menu) -> QMenu* {
            for (QAction* a : menu->actions()) {
                if (a == action)
                    return menu;
                if (a->menu())
                    if (QMenu* found = search(a->menu()))
                        return found;
            }
            return nullptr;
        };
        for (QAction* top : Frame().menuBar()->actions())
            if (QMenu* found = search(top->menu()))
                return found;
        return nullptr;
    }

    shelltest::StateScope state;
    CScriptedMessageBoxes boxes;
    CMessageBoxServiceScope boxScope{&boxes};
    CFakeManager manager;
    VIRecentFileList recent;
    CMapHandler handler{kTestFileType};
    std::unique_ptr<CMainFrame> frame;
};

TEST_F(MainFrameTest, ViewToolbarFollowsTheMachinesColumnGroups)
{
    std::vector<WORD> no2C = FullMap(6);
    no2C[3] = no2C[4] = no2C[5] = N;
    std::vector<WORD> no6C = FullMap(7);
    no6C[15] = no6C[16] = no6C[17] = N;
    const struct
    {
        const char* name;
        int type;
        std::vector<WORD> map;
        std::vector<UINT> absent;
    } cases[] = {
        {"all colour groups", 4, FullMap(6), {33219}},
        {"no 2C columns", 4, no2C, {33215, 33219}},
        {"type 48", 48, FullMap(7), {}},
        {"type 48 without 6C columns", 48, no6C, {33219}},
        // The handler's map is shorter than the machine's seven groups: read within its length.
        {"type 48 with a six-group map", 48, FullMap(6), {}},
    };
    for (const auto& c : cases) {
        frame.reset();
        UseMachine(c.type, c.map);
        for (UINT id = ID_DRAW_TO_VIEW_FIRST; id <= ID_DRAW_TO_VIEW_6C; ++id) {
            const bool absent = std::find(c.absent.begin(), c.absent.end(), id) != c.absent.end();
            EXPECT_EQ(OnToolbar(IDR_VIEW_TOOLBAR, id), !absent) << c.name << " " << id;
        }
        EXPECT_EQ(Frame().ToolBar(IDR_VIEW_TOOLBAR)->widgetForAction(Frame().ToolBar(IDR_VIEW_TOOLBAR)->actions().front()),
                  Frame().findChild<QLabel*>(QStringLiteral("MapViewsLabel")));
        EXPECT_EQ(Frame().findChild<QLabel*>(QStringLiteral("MapViewsLabel"))->text(), QString::fromUtf8("映射视图:"));
    }
}

TEST_F(MainFrameTest, ToolbarsPanesAndTheirPlaces)
{
    CMainFrame& f = ShownFrame();
    const struct
    {
        UINT id;
        const char* title;
        Qt::ToolBarAreas areas;
    } bars[] = {
        {IDR_MAINFRAME, "标准", Qt::AllToolBarAreas},
        {IDR_VIEW_TOOLBAR, "视图", Qt::AllToolBarAreas},
        {IDR_DRAW_SETTINGS_TOOLBAR, "绘图设置", Qt::AllToolBarAreas},
        {IDR_CONTEXT_TOOLBAR, "处理颜色", Qt::RightToolBarArea},
        {IDR_CHAIN_TOOLBAR, "链条", Qt::AllToolBarAreas},
    };
    for (const auto& b : bars) {
        QToolBar* bar = f.ToolBar(b.id);
        ASSERT_NE(bar, nullptr) << b.id;
        EXPECT_EQ(bar->windowTitle(), QString::fromUtf8(b.title)) << b.id;
        EXPECT_EQ(bar->allowedAreas(), b.areas) << b.id;
        EXPECT_EQ(bar->isHidden(), b.id == IDR_CONTEXT_TOOLBAR) << b.id;
    }
    EXPECT_EQ(f.ToolBar(IDR_CONTEXT_TOOLBAR), f.ContextToolbar());

    const struct
    {
        UINT id;
        const char* caption;
        Qt::DockWidgetAreas areas;
        bool closable;
    } panes[] = {
        {ID_INFO_BAR, "针位信息", Qt::NoDockWidgetArea, true},
        {ID_TOOL_BOX, "工具箱", Qt::LeftDockWidgetArea, false},
        {ID_TOOL_OPTIONS, "", Qt::LeftDockWidgetArea, false},
        {ID_COLOUR_BAR, "颜色条", Qt::BottomDockWidgetArea, false},
        {ID_VIEW_MERGE_LIST, "视图合并", Qt::AllDockWidgetAreas, false},
        {ID_CHAIN_PANE, "链条编辑", Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea, false},
    };
    for (const auto& p : panes) {
        QDockWidget* pane = f.Pane(p.id);
        ASSERT_NE(pane, nullptr) << p.id;
        EXPECT_EQ(pane->windowTitle(), QString::fromUtf8(p.caption)) << p.id;
        EXPECT_EQ(pane->allowedAreas(), p.areas) << p.id;
        EXPECT_EQ(pane->features().testFlag(QDockWidget::DockWidgetClosable), p.closable) << p.id;
    }
    EXPECT_EQ(f.dockWidgetArea(f.Pane(ID_COLOUR_BAR)), Qt::BottomDockWidgetArea);
    EXPECT_EQ(f.dockWidgetArea(f.Pane(ID_TOOL_OPTIONS)), Qt::LeftDockWidgetArea);
    // The view merge list and the chain editor start collapsed to tabs on the right side; the
    // panes that may hide there have pins on their captions, the others none.
    CAutoHidePanes* hide = f.AutoHidePanes();
    ASSERT_TRUE(hide);
    for (UINT id : {ID_VIEW_MERGE_LIST, ID_CHAIN_PANE}) {
        EXPECT_FALSE(hide->IsPinned(f.Pane(id))) << id;
        EXPECT_EQ(f.dockWidgetArea(f.Pane(id)), Qt::NoDockWidgetArea) << id;
        ASSERT_TRUE(hide->Tab(f.Pane(id))) << id;
        EXPECT_EQ(hide->Tab(f.Pane(id))->Side(), PaneSide::Right) << id;
        EXPECT_EQ(hide->Tab(f.Pane(id))->text(), f.Pane(id)->windowTitle()) << id;
    }
    for (UINT id : {ID_TOOL_BOX, ID_COLOUR_BAR}) {
        EXPECT_TRUE(hide->IsPinned(f.Pane(id))) << id;
        EXPECT_TRUE(hide->PinButton(f.Pane(id))) << id;
    }
    for (UINT id : {ID_INFO_BAR, ID_TOOL_OPTIONS})
        EXPECT_FALSE(hide->PinButton(f.Pane(id))) << id;
    EXPECT_EQ(hide->PinButton(f.Pane(ID_CHAIN_PANE))->toolTip(), QString::fromUtf8("自动隐藏"));
    // Pinned, the chain editor docks at the right side beside the view merge list.
    hide->SetPinned(f.Pane(ID_VIEW_MERGE_LIST), true);
    QTest::qWait(20);
    EXPECT_LT(f.Pane(ID_VIEW_MERGE_LIST)->width(), 300);
    hide->SetPinned(f.Pane(ID_CHAIN_PANE), true);
    EXPECT_EQ(f.dockWidgetArea(f.Pane(ID_CHAIN_PANE)), Qt::RightDockWidgetArea);
    EXPECT_TRUE(f.tabifiedDockWidgets(f.Pane(ID_CHAIN_PANE)).contains(f.Pane(ID_VIEW_MERGE_LIST)));
    // The tool-options pane keeps little height below the tool box; the chain editor takes its
    // working width when its tab comes to the front.
    EXPECT_LT(f.Pane(ID_TOOL_OPTIONS)->height(), f.Pane(ID_TOOL_BOX)->height() / 4);
    f.Pane(ID_CHAIN_PANE)->raise();
    for (int i = 0; i < 250 && f.Pane(ID_CHAIN_PANE)->width() < 600; ++i)
        QTest::qWait(20);
    EXPECT_GE(f.Pane(ID_CHAIN_PANE)->width(), 600);

    // The replaced buttons carry their menus.
    auto* backup = qobject_cast<QToolButton*>(f.ToolBar(IDR_MAINFRAME)->widgetForAction(f.Action(ID_OPEN_BACKUP_FOLDER)));
    ASSERT_TRUE(backup && backup->menu());
    EXPECT_EQ(backup->menu()->actions(), (QList<QAction*>{f.Action(ID_OPEN_BACKUP_FOLDER), f.Action(ID_RESET_BACKUP_FOLDER)}));
    auto* chain = qobject_cast<QToolButton*>(f.ToolBar(IDR_CHAIN_TOOLBAR)->widgetForAction(f.Action(ID_CHAIN_COMMAND_EDIT)));
    ASSERT_TRUE(chain && chain->menu());
    EXPECT_EQ(chain->menu()->actions(), (QList<QAction*>{f.Action(ID_CHAIN_COMMAND_EDIT), f.Action(ID_CHAIN_ACTION_EDIT)}));
    EXPECT_TRUE(f.ChainNameBox()->isReadOnly());
    f.SetChainName(QString());
    EXPECT_EQ(f.ChainNameBox()->text(), QStringLiteral("NO CAT"));
    f.SetChainName(QStringLiteral("SOCK-1"));
    EXPECT_EQ(f.ChainNameBox()->text(), QStringLiteral("SOCK-1"));

    // Commands of later issues are in their places, disabled; the few served here are enabled.
    f.UpdateCommandUI();
    for (UINT id : {ID_FILE_SAVE, ID_UNDO, ID_REDO, ID_ZOOM_IN, ID_PATTERN_LOOPS})
        EXPECT_FALSE(f.Action(id)->isEnabled()) << id;
    for (UINT id : {ID_FILE_NEW, ID_FILE_OPEN, ID_APP_EXIT, ID_VIEW_STATUS_BAR, ID_NEEDLE_INFO, ID_LANGUAGE_FIRST, ID_LINE_WIDTH, ID_MACHINE_FILE,
                    ID_APP_ABOUT})
        EXPECT_TRUE(f.Action(id)->isEnabled()) << id;
    EXPECT_FALSE(f.Action(ID_FILE_CLOSE)->isEnabled());
    EXPECT_EQ(f.Action(ID_FILE_OPEN)->toolTip(), QString::fromUtf8("打开"));
    EXPECT_EQ(f.Action(ID_FILE_OPEN)->statusTip(), QString::fromUtf8("打开一个花样文件"));
}

TEST_F(MainFrameTest, TitleIconAndStatusPanes)
{
    CMainFrame& f = Frame();
    EXPECT_EQ(f.windowTitle(), QString::fromUtf8("测试机 - Hosmera 花型设计系统"));
    EXPECT_FALSE(f.windowIcon().isNull());
    EXPECT_TRUE(f.acceptDrops());

    const int widths[] = {100, 100, 120, 120, 60};
    for (int i = 0; i < 5; ++i)
        EXPECT_GE(f.StatusPane(i)->minimumWidth(), widths[i]) << i;
    EXPECT_EQ(f.StatusPane(5)->frameShape(), QFrame::NoFrame);
    EXPECT_EQ(f.StatusPane(0)->text(), QString::fromUtf8("测试机"));
    EXPECT_EQ(f.StatusPane(3)->text(), QString::fromUtf8("尺寸"));
    EXPECT_EQ(f.StatusPane(4)->text(), QString::fromUtf8("缩放"));

    // Prompts go to the free pane.
    QStatusTipEvent tip(QStringLiteral("a prompt"));
    QApplication::sendEvent(&f, &tip);
    EXPECT_EQ(f.StatusPane(5)->text(), QStringLiteral("a prompt"));

    // The status bar command hides and shows the bar.
    f.Action(ID_VIEW_STATUS_BAR)->trigger();
    EXPECT_TRUE(f.statusBar()->isHidden());
    f.UpdateCommandUI();
    EXPECT_FALSE(f.Action(ID_VIEW_STATUS_BAR)->isChecked());
    f.Action(ID_VIEW_STATUS_BAR)->trigger();
    EXPECT_FALSE(f.statusBar()->isHidden());
}

TEST_F(MainFrameTest, MenuBarFollowsTheOpenDocument)
{
    CMainFrame& f = ShownFrame();
    EXPECT_EQ(f.CurrentMenuId(), IDR_MAINFRAME);
    EXPECT_EQ(f.menuBar()->actions().size(), 5);

    manager.answer = QStringLiteral("/patterns/RED.PAT");
    f.Action(ID_FILE_OPEN)->trigger();
    EXPECT_EQ(manager.prompts, 1);
    ASSERT_EQ(manager.opened, std::vector<QString>{QStringLiteral("/patterns/RED.PAT")});
    EXPECT_EQ(f.CurrentMenuId(), IDR_PATTERN_MENU);
    EXPECT_EQ(f.menuBar()->actions().size(), 9);
    ASSERT_EQ(f.MdiArea()->subWindowList().size(), 1);
    EXPECT_EQ(f.MdiArea()->subWindowList().front()->windowTitle(), QStringLiteral("RED.PAT"));
    EXPECT_EQ(f.windowTitle(), QString::fromUtf8("测试机 - Hosmera 花型设计系统 - [RED.PAT]"));
    f.MdiArea()->subWindowList().front()->showNormal();
    QTest::qWait(10);
    EXPECT_EQ(f.windowTitle(), QString::fromUtf8("测试机 - Hosmera 花型设计系统 - RED.PAT"));
    f.MdiArea()->subWindowList().front()->showMaximized();
    QTest::qWait(10);
    EXPECT_EQ(f.windowTitle(), QString::fromUtf8("测试机 - Hosmera 花型设计系统 - [RED.PAT]"));
    f.UpdateCommandUI();
    EXPECT_TRUE(f.Action(ID_FILE_CLOSE)->isEnabled());

    // Opening another file replaces the document and its window.
    manager.answer = QStringLiteral("/patterns/BLUE.PAT");
    f.Action(ID_FILE_OPEN)->trigger();
    QTest::qWait(10);
    ASSERT_EQ(f.MdiArea()->subWindowList().size(), 1);
    EXPECT_EQ(f.MdiArea()->subWindowList().front()->windowTitle(), QStringLiteral("BLUE.PAT"));

    // A document that refuses to close keeps its window.
    CFakeDocument::refuseClose = true;
    f.Action(ID_FILE_CLOSE)->trigger();
    EXPECT_EQ(manager.Documents().size(), 1u);
    EXPECT_EQ(f.CurrentMenuId(), IDR_PATTERN_MENU);
    CFakeDocument::refuseClose = false;

    f.Action(ID_FILE_CLOSE)->trigger();
    EXPECT_TRUE(manager.Documents().empty());
    EXPECT_EQ(f.CurrentMenuId(), IDR_MAINFRAME);
    EXPECT_EQ(f.menuBar()->actions().size(), 5);
    QTest::qWait(10);
    EXPECT_TRUE(f.MdiArea()->subWindowList().isEmpty());
    EXPECT_EQ(f.windowTitle(), QString::fromUtf8("测试机 - Hosmera 花型设计系统"));

    // Cancelling the file dialog opens nothing.
    manager.answer.clear();
    f.Action(ID_FILE_OPEN)->trigger();
    EXPECT_EQ(manager.opened.size(), 2u);
}

TEST_F(MainFrameTest, ExitClosesTheDocumentsUnlessOneRefuses)
{
    CMainFrame& f = ShownFrame();
    manager.OpenDocumentFile(QStringLiteral("/patterns/RED.PAT"));
    f.OnDocumentsChanged();
    CFakeDocument::refuseClose = true;
    f.Action(ID_APP_EXIT)->trigger();
    EXPECT_TRUE(f.isVisible());
    EXPECT_EQ(manager.Documents().size(), 1u);
    CFakeDocument::refuseClose = false;
    f.Action(ID_APP_EXIT)->trigger();
    EXPECT_FALSE(f.isVisible());
    EXPECT_TRUE(manager.Documents().empty());
}

// The menu bar as command ids and popups, without texts.
QString Structure(const QMenu* menu)
{
    QStringList parts;
    for (const QAction* action : menu->actions()) {
        if (action->isSeparator())
            parts << QStringLiteral("-");
        else if (action->menu())
            parts << QStringLiteral("[%1]").arg(Structure(action->menu()));
        else if (action->data().isValid())
            parts << action->data().toString();
        else
            parts << QStringLiteral("T"); // a toolbar's show/hide item
    }
    return parts.join(QLatin1Char(' '));
}

QStringList BarStructure(const QMenuBar* bar)
{
    QStringList popups;
    for (const QAction* top : bar->actions())
        popups << Structure(top->menu());
    return popups;
}

QStringList BarTitles(const QMenuBar* bar)
{
    QStringList titles;
    for (const QAction* top : bar->actions())
        titles << top->text();
    return titles;
}

TEST_F(MainFrameTest, LanguageSwitchRebuildsTheMenusWithEveryPopup)
{
    CMainFrame& f = ShownFrame();
    int switches = 0;
    f.SetLanguageSwitcher([&switches](int index, QString*) {
        if (index == CurrentLanguageIndex())
            return LanguageSwitch::Unchanged;
        ++switches;
        SetCurrentLanguage(kLanguageIds[index]);
        LoadBuiltTable(GetLanguageAbbrev(kLanguageIds[index]));
        return LanguageSwitch::Switched;
    });
    for (bool withDocument : {false, true}) {
        if (withDocument) {
            manager.answer = QStringLiteral("/patterns/RED.PAT");
            f.Action(ID_FILE_OPEN)->trigger();
        }
        const QStringList before = BarStructure(f.menuBar());
        ASSERT_EQ(before.size(), withDocument ? 9 : 5);
        const QStringList chineseTitles = BarTitles(f.menuBar());
        for (int round = 0; round < 2; ++round) {
            f.Action(ID_LANGUAGE_FIRST + 1)->trigger(); // English
            EXPECT_EQ(BarStructure(f.menuBar()), before) << round;
            EXPECT_EQ(BarTitles(f.menuBar()).front(), QStringLiteral("&File"));
            EXPECT_EQ(f.ToolBar(IDR_MAINFRAME)->windowTitle(), QStringLiteral("Standard"));
            EXPECT_EQ(f.Pane(ID_COLOUR_BAR)->windowTitle(), QStringLiteral("Colour Bar"));
            EXPECT_EQ(f.InfoBar()->windowTitle(), QStringLiteral("Needle Information"));
            EXPECT_EQ(f.Action(ID_FILE_OPEN)->toolTip(), QStringLiteral("Open"));
            EXPECT_EQ(f.StatusPane(0)->text(), QStringLiteral("Test Machine"));
            EXPECT_TRUE(f.windowTitle().startsWith(QStringLiteral("Test Machine - Hosmera Pattern Designer")));
            f.UpdateCommandUI();
            EXPECT_TRUE(f.Action(ID_LANGUAGE_FIRST + 1)->isChecked());
            EXPECT_FALSE(f.Action(ID_LANGUAGE_FIRST)->isChecked());

            f.Action(ID_LANGUAGE_FIRST)->trigger(); // back to Chinese
            EXPECT_EQ(BarStructure(f.menuBar()), before) << round;
            EXPECT_EQ(BarTitles(f.menuBar()), chineseTitles) << round;
        }
    }
    EXPECT_EQ(switches, 8);
    // The language popup lists the thirteen languages of string 767.
    QMenu* languages = PopupHolding(ID_LANGUAGE_FIRST);
    ASSERT_NE(languages, nullptr);
    ASSERT_EQ(languages->actions().size(), 13);
    EXPECT_EQ(languages->actions()[1]->text(), QString::fromUtf8("英语(&English)"));
    // Choosing the language in force does nothing.
    f.Action(ID_LANGUAGE_FIRST)->trigger();
    EXPECT_EQ(switches, 8);
    EXPECT_TRUE(boxes.shown.empty());
}

// A pattern made before a language switch is named "untitled" in the language switched to, in
// the document and the window titles; one with a file keeps its file name.
TEST_F(MainFrameTest, AnUntitledDocumentIsRenamedInTheNewLanguage)
{
    CMainFrame& f = ShownFrame();
    f.SetLanguageSwitcher([](int index, QString*) {
        if (index == CurrentLanguageIndex())
            return LanguageSwitch::Unchanged;
        SetCurrentLanguage(kLanguageIds[index]);
        LoadBuiltTable(GetLanguageAbbrev(kLanguageIds[index]));
        return LanguageSwitch::Switched;
    });
    f.Action(ID_FILE_NEW)->trigger();
    ASSERT_EQ(manager.Documents().size(), 1u);
    CDocument* doc = manager.Documents().front();
    const QString chinese = doc->GetTitle();
    ASSERT_EQ(chinese, LoadResString(61440));
    ASSERT_NE(chinese, QStringLiteral("Untitled"));

    f.Action(ID_LANGUAGE_FIRST + 1)->trigger(); // English
    EXPECT_EQ(doc->GetTitle(), QStringLiteral("Untitled"));
    EXPECT_TRUE(f.windowTitle().contains(QStringLiteral("Untitled"))) << f.windowTitle().toStdString();
    EXPECT_FALSE(f.windowTitle().contains(chinese)) << f.windowTitle().toStdString();
    for (QMdiSubWindow* window : f.MdiArea()->subWindowList())
        EXPECT_FALSE(window->windowTitle().contains(chinese)) << window->windowTitle().toStdString();
    f.Action(ID_LANGUAGE_FIRST)->trigger(); // back to Chinese
    EXPECT_EQ(doc->GetTitle(), chinese);

    manager.answer = QStringLiteral("/patterns/RED.PAT");
    f.Action(ID_FILE_OPEN)->trigger();
    ASSERT_EQ(manager.Documents().size(), 1u);
    f.Action(ID_LANGUAGE_FIRST + 1)->trigger();
    EXPECT_EQ(manager.Documents().front()->GetTitle(), QStringLiteral("RED.PAT"));
}

TEST_F(MainFrameTest, FailedLanguageSwitchKeepsEveryText)
{
    CMainFrame& f = Frame();
    f.SetLanguageSwitcher([](int, QString* path) {
        *path = QStringLiteral("/opt/hosmera/Language/HosmeraTRK.strings");
        return LanguageSwitch::Failed;
    });
    const QStringList titles = BarTitles(f.menuBar());
    const QString open = f.Action(ID_FILE_OPEN)->text();
    f.Action(ID_LANGUAGE_FIRST + 2)->trigger();
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, QString::fromUtf8("无法完成语言切换!\n文件 /opt/hosmera/Language/HosmeraTRK.strings 不存在,或加载失败!\n"));
    EXPECT_EQ(boxes.shown[0].caption, f.windowTitle());
    EXPECT_EQ(boxes.shown[0].flags & MB_ICONMASK, MB_ICONERROR);
    EXPECT_EQ(BarTitles(f.menuBar()), titles);
    EXPECT_EQ(f.Action(ID_FILE_OPEN)->text(), open);
    f.UpdateCommandUI();
    EXPECT_TRUE(f.Action(ID_LANGUAGE_FIRST)->isChecked());
    EXPECT_FALSE(f.Action(ID_LANGUAGE_FIRST + 2)->isChecked());
}

TEST_F(MainFrameTest, InformationBarIsHiddenUntilTheCommandShowsIt)
{
    CMainFrame& f = ShownFrame();
    CInfoBar* bar = f.InfoBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->isHidden());
    EXPECT_TRUE(bar->isFloating());
    EXPECT_TRUE(f.ContextToolbar()->isHidden());
    EXPECT_EQ(bar->windowTitle(), QString::fromUtf8("针位信息"));

    f.Action(ID_NEEDLE_INFO)->trigger();
    EXPECT_FALSE(bar->isHidden());
    EXPECT_TRUE(bar->isFloating());
    EXPECT_GE(bar->width(), 100);
    f.SetInfoText(QStringLiteral("row 3, column 7"));
    EXPECT_EQ(bar->GetInfoText(), QStringLiteral("row 3, column 7"));
    (void)bar->grab();
    f.RefreshInfoBar();
    EXPECT_TRUE(bar->GetInfoText().isEmpty());
    f.Action(ID_NEEDLE_INFO)->trigger();
    EXPECT_TRUE(bar->isHidden());

    // A string 177 of one line leaves the default title.
    CurrentStringTable().Set(ID_NEEDLE_INFO, QStringLiteral("Show the bar"));
    f.RefreshInfoBar();
    EXPECT_EQ(bar->windowTitle(), QStringLiteral("Detail informations ..."));
}

TEST_F(MainFrameTest, RecentFileItemsOpenTheirFiles)
{
    CMainFrame& f = Frame();
    for (int i = 10; i >= 1; --i)
        recent.Add(QStringLiteral("/patterns/P%1.PAT").arg(i));
    recent.Add(QStringLiteral("/patterns/A&B.PAT"));
    QMenu* menu = PopupHolding(ID_FILE_MRU_FILE1);
    ASSERT_NE(menu, nullptr);
    emit menu->aboutToShow();
    QList<QAction*> shown;
    for (QAction* a : menu->actions())
        if (a->isVisible())
            shown << a;
    ASSERT_EQ(shown.size(), 10);
    EXPECT_EQ(shown[0]->text(), QStringLiteral("&1 /patterns/A&&B.PAT"));
    EXPECT_EQ(shown[9]->text(), QStringLiteral("&0 /patterns/P9.PAT"));
    EXPECT_TRUE(std::all_of(shown.begin(), shown.end(), [](QAction* a) { return a->isEnabled(); }));

    shown[2]->trigger();
    ASSERT_EQ(manager.opened.size(), 1u);
    EXPECT_EQ(manager.opened.back(), QStringLiteral("/patterns/P2.PAT"));
    EXPECT_EQ(f.CurrentMenuId(), IDR_PATTERN_MENU);

    // A file that cannot be opened leaves the list.
    recent.Add(QStringLiteral("/patterns/missing.PAT"));
    menu = PopupHolding(ID_FILE_MRU_FILE1);
    emit menu->aboutToShow();
    f.Action(ID_FILE_MRU_FILE1)->trigger();
    EXPECT_EQ(manager.opened.back(), QStringLiteral("/patterns/missing.PAT"));
    EXPECT_EQ(recent.Count(), 9);
    EXPECT_NE(recent[0], QStringLiteral("/patterns/missing.PAT"));

    // An empty list: one disabled item.
    while (recent.Count() > 0)
        recent.Remove(0);
    emit menu->aboutToShow();
    EXPECT_TRUE(f.Action(ID_FILE_MRU_FILE1)->isVisible());
    EXPECT_FALSE(f.Action(ID_FILE_MRU_FILE1)->isEnabled());
    EXPECT_EQ(f.Action(ID_FILE_MRU_FILE1)->text(), QStringLiteral("NO recent files"));
    for (UINT id = ID_FILE_MRU_FILE1 + 1; id < ID_FILE_MRU_FILE1 + 10; ++id)
        EXPECT_FALSE(f.Action(id)->isVisible()) << id;
}

TEST_F(MainFrameTest, DroppedFilesOpenTheFirst)
{
    CMainFrame& f = ShownFrame();
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QStringLiteral("/patterns/ONE.PAT")), QUrl::fromLocalFile(QStringLiteral("/patterns/TWO.PAT"))});
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&f, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&f, &drop);
    EXPECT_EQ(manager.opened, std::vector<QString>{QStringLiteral("/patterns/ONE.PAT")});
    EXPECT_EQ(f.CurrentMenuId(), IDR_PATTERN_MENU);

    QMimeData text;
    text.setText(QStringLiteral("not a file"));
    QDragEnterEvent refused(QPoint(10, 10), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    refused.setAccepted(false);
    QApplication::sendEvent(&f, &refused);
    EXPECT_FALSE(refused.isAccepted());
}

TEST_F(MainFrameTest, LineWidthMenuDrawsItsSevenLines)
{
    CMainFrame& f = Frame();
    auto* button = qobject_cast<QToolButton*>(f.ToolBar(IDR_DRAW_SETTINGS_TOOLBAR)->widgetForAction(f.Action(ID_LINE_WIDTH)));
    ASSERT_TRUE(button && button->menu());
    f.UpdateCommandUI();
    EXPECT_EQ(button->text(), QStringLiteral("1px"));
    const QList<QAction*> items = button->menu()->actions();
    ASSERT_EQ(items.size(), 7);
    for (int i = 0; i < 7; ++i) {
        auto* item = qobject_cast<CLineStyleMenuItem*>(items[i]);
        ASSERT_NE(item, nullptr) << i;
        EXPECT_EQ(item->GetThickness(), i + 1);
        EXPECT_EQ(item->Command(), f.Action(ID_LINE_WIDTH_FIRST + UINT(i)));
        const QSize size = item->ItemSize(button->fontMetrics());
        EXPECT_GE(size.height(), i + 1 + 10);
        EXPECT_GE(size.width(), 4 * button->fontMetrics().averageCharWidth() + 50);
    }
    auto* seventh = static_cast<CLineStyleMenuItem*>(items[6]);
    EXPECT_GE(seventh->ItemSize(QFontMetrics(QFont())).height(), 17);

    // Once its command has a handler the item runs it when clicked.
    int chosen = 0;
    f.SetCommandHandler(ID_LINE_WIDTH_FIRST + 2, [&chosen] { ++chosen; });
    f.UpdateCommandUI();
    QWidget host;
    QWidget* widget = static_cast<QWidgetAction*>(items[2])->requestWidget(&host);
    ASSERT_NE(widget, nullptr);
    widget->resize(widget->sizeHint());
    EXPECT_GE(widget->sizeHint().height(), 13);
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    EXPECT_EQ(chosen, 1);
    // A disabled command is not run.
    QWidget* disabled = static_cast<QWidgetAction*>(items[3])->requestWidget(&host);
    QTest::mouseClick(disabled, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    EXPECT_EQ(chosen, 1);
}

TEST_F(MainFrameTest, PopupsAreFittedToTheMachineType)
{
    // The needle-selection view items of two machine types: the heel-jacquard type 48 has every
    // view and names them itself; type 4 has neither the terry nor the heel views.
    struct Row
    {
        int type;
        std::vector<UINT> shown;
        std::vector<UINT> hidden;
    };
    const Row rows[] = {
        {48, {32763, 32764, 33278, 33282, 33283, 33284, ID_SHOW_ALL_VIEWS}, {}},
        {4, {32763, 32764, ID_SHOW_ALL_VIEWS}, {33278, 33282, 33283, 33284}},
    };
    for (const Row& row : rows) {
        frame.reset();
        UseMachine(row.type, FullMap(row.type == 48 ? 7 : 6));
        CMainFrame& f = ShownFrame();
        manager.answer = QStringLiteral("/patterns/RED.PAT");
        f.Action(ID_FILE_OPEN)->trigger();
        ASSERT_EQ(f.CurrentMenuId(), IDR_PATTERN_MENU);
        QMenu* views = PopupHolding(ID_SHOW_ALL_VIEWS);
        ASSERT_TRUE(views) << row.type;
        emit views->aboutToShow();
        QStringList names;
        GetViewNames(names, row.type);
        for (UINT id : row.shown)
            EXPECT_TRUE(views->actions().contains(f.Action(id))) << row.type << " " << id;
        for (UINT id : row.hidden)
            EXPECT_FALSE(views->actions().contains(f.Action(id))) << row.type << " " << id;
        if (row.type == 48) {
            for (const auto& [id, kind] : {std::pair{33278u, 9}, {33282u, 10}, {33283u, 11}, {33284u, 12}}) {
                EXPECT_EQ(f.Action(id)->text(), names.value(kind).isEmpty() ? GetDefaultViewName(48, kind) : names.value(kind));
            }
        }
        EXPECT_EQ(PopupHolding(ID_FACE_HEEL_FEEDERS) != nullptr, row.type == 48) << row.type;

        // The import items read "import" and what they import, with their access keys; the
        // items never shown are gone, and the backup popup keeps its settings item.
        EXPECT_EQ(f.Action(ID_IMPORT_CHAIN_TEMPLATE)->text(), QString::fromUtf8("导入链条(&T)"));
        EXPECT_EQ(f.Action(ID_IMPORT_PATTERN)->text(), QString::fromUtf8("导入花样(&I)"));
        QMenu* file = PopupHolding(ID_IMPORT_CHAIN_TEMPLATE);
        ASSERT_TRUE(file);
        const qsizetype at = file->actions().indexOf(f.Action(ID_IMPORT_CHAIN_TEMPLATE));
        ASSERT_GE(at, 0);
        EXPECT_TRUE(file->actions().value(at + 1) && file->actions().value(at + 1)->isSeparator());
        for (UINT id : {ID_COLOUR_SCHEME, ID_WORK_FILE, ID_UPDATE_HISTORY, ID_RESTORE})
            EXPECT_EQ(PopupHolding(id), nullptr) << id;
        ASSERT_TRUE(PopupHolding(ID_BACKUP_SETTINGS));
        for (CDocument* doc : manager.Documents())
            doc->OnCloseDocument();
    }
}

TEST_F(MainFrameTest, AboutBoxLinksOnlyToAWebSiteTheInstallationNames)
{
    const QString path = GetManufactoryIniPath();
    QFile original(path);
    const bool existed = original.open(QIODevice::ReadOnly);
    const QByteArray kept = existed ? original.readAll() : QByteArray();
    original.close();
    QFile::remove(path);
    EXPECT_TRUE(CAboutDlg::MakerSite().isEmpty()); // no manufactory.ini entry: no link
    for (const auto& [value, expected] : {std::pair{"https://maker.example/", "https://maker.example/"},
                                          {"http://maker.example/socks", "http://maker.example/socks"},
                                          {"file:///etc/passwd", ""},
                                          {"javascript:alert(1)", ""},
                                          {"not a url", ""}}) {
        QFile ini(GetManufactoryIniPath());
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ini.write(QByteArray("[about]\r\nsite=") + value + "\r\n");
        ini.close();
        EXPECT_EQ(CAboutDlg::MakerSite().toString(), QString::fromLatin1(expected)) << value;
    }
    QFile::remove(path);
    if (existed) {
        QFile restore(path);
        ASSERT_TRUE(restore.open(QIODevice::WriteOnly));
        restore.write(kept);
    }
}

TEST_F(MainFrameTest, AboutBoxNamesTheMachineAndTheBuild)
{
    for (const auto& [language, table, update] : {std::tuple{2052, "CHS", "更新"}, {1033, "ENU", "Update"}}) {
        ASSERT_TRUE(LoadBuiltTable(QString::fromLatin1(table)));
        SetCurrentLanguage(language);
        CMainFrame& f = ShownFrame();
        QTimer::singleShot(0, [&] {
            auto* dlg = qobject_cast<CAboutDlg*>(QApplication::activeModalWidget());
            ASSERT_TRUE(dlg);
            const QString name = language == 2052 ? QString::fromUtf8("测试机") : QStringLiteral("Test Machine");
            EXPECT_EQ(dlg->windowTitle(), ProductTitle());
            EXPECT_EQ(dlg->Text(CAboutDlg::kVersionText)->text(), name + QStringLiteral(" v1428d"));
            EXPECT_TRUE(dlg->Text(CAboutDlg::kDateText)->text().startsWith(QStringLiteral("2016/11/11:1000")));
            EXPECT_TRUE(dlg->Text(CAboutDlg::kDateText)->text().endsWith(QString::fromUtf8(update)));
            EXPECT_FALSE(dlg->Text(CAboutDlg::kNoticeText)->text().isEmpty());
            // No text is cut off.
            for (QLabel* label : dlg->findChildren<QLabel*>())
                EXPECT_GE(label->width(), label->sizeHint().width()) << label->text().toStdString();
            for (QPushButton* button : dlg->findChildren<QPushButton*>())
                if (button->isVisible()) {
                    EXPECT_GE(button->width(), button->sizeHint().width()) << button->text().toStdString();
                }
            ASSERT_TRUE(dlg->Button(CAboutDlg::kLinkButton) && dlg->Button(CAboutDlg::kFaqButton));
            QTest::mouseClick(dlg->Button(CAboutDlg::kOkButton), Qt::LeftButton);
        });
        f.UpdateCommandUI();
        ASSERT_TRUE(f.Action(ID_APP_ABOUT)->isEnabled());
        f.Action(ID_APP_ABOUT)->trigger();
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        frame.reset();
    }
}

TEST(ContextToolbar, KeepsItsLengthOnASharedRow)
{
    QMainWindow window;
    CContextToolbar context(QStringLiteral("colours"));
    QToolBar other(QStringLiteral("other"));
    for (int i = 0; i < 17; ++i) {
        context.addAction(QStringLiteral("colour %1").arg(i));
        other.addAction(QStringLiteral("other %1").arg(i));
    }
    window.addToolBar(Qt::RightToolBarArea, &context);
    window.addToolBar(Qt::RightToolBarArea, &other);
    window.resize(300, 200);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_GE(context.height(), context.sizeHint().height());
    EXPECT_EQ(context.minimumSizeHint(), context.sizeHint());
    context.SetExpand(false);
    EXPECT_LT(context.minimumSizeHint().height(), context.sizeHint().height());
}

} // namespace

namespace {

// The settings of the run in a folder of the test's own.
class SettingsScope
{
public:
    SettingsScope() : m_old(qgetenv("HOS_CONFIG_DIR")), m_had(qEnvironmentVariableIsSet("HOS_CONFIG_DIR"))
    {
        qputenv("HOS_CONFIG_DIR", QFile::encodeName(m_dir.path()));
        store = std::make_unique<CSettingsStore>(QStringLiteral("Veltaworks"), QStringLiteral("Corvane/Hosmera"));
        SetAppSettings(store.get());
    }
    ~SettingsScope()
    {
        SetAppSettings(nullptr);
        store.reset();
        if (m_had)
            qputenv("HOS_CONFIG_DIR", m_old);
        else
            qunsetenv("HOS_CONFIG_DIR");
    }
    QString Layout() const { return store->GetString(QStringLiteral("Settings"), QStringLiteral("ToolbarLayout")); }

    std::unique_ptr<CSettingsStore> store;

private:
    QTemporaryDir m_dir;
    QByteArray m_old;
    bool m_had;
};

} // namespace

TEST_F(MainFrameTest, ToolbarsFollowTheSavedLayoutAndTheBarsMenuOpensTheCustomisation)
{
    SettingsScope settings;
    // The designer's layout of the last run: the machine-file command in front of the standard
    // toolbar, and a toolbar of the designer's own with the chain name box moved onto it.
    settings.store->SetValue(QStringLiteral("Settings"), QStringLiteral("ToolbarLayout"),
                             QStringLiteral(R"({"version":1,"toolbars":[{"id":128,"buttons":[33073,57600]},)"
                                            R"({"id":248,"buttons":[33063]},{"id":59432,"name":"Mine","buttons":[33064,57664]}]})"));
    CMainFrame& f = ShownFrame();
    QToolBar* standard = f.ToolBar(IDR_MAINFRAME);
    ASSERT_EQ(standard->actions().size(), 2);
    EXPECT_EQ(standard->actions()[0], f.Action(ID_MACHINE_FILE));
    CToolbarCustomizer* customizer = f.ToolbarCustomizer();
    ASSERT_NE(customizer, nullptr);
    QToolBar* mine = customizer->Toolbar(kFirstUserToolbarId);
    ASSERT_NE(mine, nullptr);
    EXPECT_EQ(mine->widgetForAction(mine->actions().front()), f.ChainNameBox());
    f.SetChainName(QStringLiteral("SOCK-1"));
    EXPECT_EQ(f.ChainNameBox()->text(), QStringLiteral("SOCK-1"));

    // The bars' menu: every toolbar (the designer's too), then "Customize...", which opens the
    // dialog with the commands by their menu.
    std::unique_ptr<QMenu> menu(f.createPopupMenu());
    ASSERT_TRUE(menu);
    EXPECT_TRUE(menu->actions().contains(mine->toggleViewAction()));
    EXPECT_TRUE(menu->actions().contains(f.ToolBar(IDR_CONTEXT_TOOLBAR)->toggleViewAction()));
    QAction* customize = menu->actions().back();
    EXPECT_EQ(customize->text(), QStringLiteral("&Customize..."));
    customize->trigger();
    CToolbarCustomizeDlg* dlg = customizer->Dialog();
    ASSERT_NE(dlg, nullptr);
    EXPECT_TRUE(dlg->isVisible());
    EXPECT_EQ(dlg->Categories()->item(0)->text(), QString::fromUtf8("文件"));
    EXPECT_EQ(dlg->Categories()->item(dlg->Categories()->count() - 1)->text(), QString::fromUtf8("所有命令"));

    // The standard toolbar's reset brings its shipped buttons back, undo and redo drop-downs
    // with them, and the settings keep what changed.
    EXPECT_TRUE(customizer->ResetToolbar(IDR_MAINFRAME));
    EXPECT_TRUE(OnToolbar(IDR_MAINFRAME, ID_FILE_OPEN));
    EXPECT_EQ(standard->widgetForAction(standard->actions()[standard->actions().indexOf(f.Action(ID_EDIT_PASTE)) + 2]),
              f.UndoButton(UndoMode::Undo));
    EXPECT_FALSE(settings.Layout().contains(QStringLiteral("\"id\":128")));
    EXPECT_TRUE(settings.Layout().contains(QStringLiteral("59432")));
    dlg->close();
}

TEST_F(MainFrameTest, AStaleSavedToolbarLayoutLeavesTheShippedToolbars)
{
    SettingsScope settings;
    settings.store->SetValue(QStringLiteral("Settings"), QStringLiteral("ToolbarLayout"),
                             QStringLiteral(R"({"version":1,"toolbars":[{"id":128,"buttons":[33073,4242]}]})"));
    CMainFrame& f = Frame();
    EXPECT_TRUE(OnToolbar(IDR_MAINFRAME, ID_FILE_OPEN));
    EXPECT_FALSE(OnToolbar(IDR_MAINFRAME, ID_MACHINE_FILE));
    EXPECT_EQ(f.ToolbarCustomizer()->Toolbar(kFirstUserToolbarId), nullptr);
    EXPECT_TRUE(settings.Layout().isEmpty()) << "the shipped layout replaces the stale one";
}

// The tool-options pane goes with the tool box: while the tool box hides at its side no empty
// options column stays at the left, also in the next run; pinned again, the options pane is back
// under it.
// The tool-options pane, the one pane without a title, is taken by a caption drawn as the style
// draws such a pane's: the 2-pixel line picture along its top over the bar background.
TEST_F(MainFrameTest, TheToolOptionsPaneCaptionIsTheLineOfAPaneWithoutATitle)
{
    CMainFrame& f = ShownFrame();
    QWidget* grip = f.Pane(ID_TOOL_OPTIONS)->titleBarWidget();
    ASSERT_NE(grip, nullptr);
    EXPECT_EQ(grip->sizeHint().height(), 4);
    CVeltaStyle style;
    const QImage& line = style.GetImage(IDB_VELTA_PANE_LINE);
    ASSERT_EQ(line.size(), QSize(220, 2));
    grip->setStyle(&style);
    grip->resize(120, 4);
    QImage expected(grip->size(), QImage::Format_RGB32);
    expected.fill(QColor(204, 204, 204));
    {
        QPainter painter(&expected);
        painter.drawImage(QRect(0, 0, 120, 2), line);
    }
    EXPECT_EQ(grip->grab().toImage().convertToFormat(QImage::Format_RGB32), expected);
    grip->setStyle(nullptr);
}

TEST_F(MainFrameTest, TheToolOptionsPaneHidesWithTheToolBox)
{
    SettingsScope settings;
    {
        CMainFrame& f = ShownFrame();
        QDockWidget* toolBox = f.Pane(ID_TOOL_BOX);
        QDockWidget* options = f.Pane(ID_TOOL_OPTIONS);
        ASSERT_TRUE(options->isVisible());
        f.AutoHidePanes()->SetPinned(toolBox, false);
        QTest::qWait(20);
        EXPECT_FALSE(options->isVisible());
        f.AutoHidePanes()->SetPinned(toolBox, true);
        QTest::qWait(20);
        EXPECT_TRUE(options->isVisible());
        EXPECT_EQ(f.dockWidgetArea(options), Qt::LeftDockWidgetArea);
        // Laid out once the window's layout has run.
        EXPECT_TRUE(QTest::qWaitFor([&] { return options->y() > toolBox->y() + toolBox->height() / 2; }, 2000))
            << "the options pane is not under the tool box: " << options->y() << " vs " << toolBox->y();
        f.AutoHidePanes()->SetPinned(toolBox, false);
    }
    frame.reset();
    CMainFrame& again = ShownFrame();
    EXPECT_FALSE(again.AutoHidePanes()->IsPinned(again.Pane(ID_TOOL_BOX)));
    EXPECT_FALSE(again.Pane(ID_TOOL_OPTIONS)->isVisible()) << "the empty options column came back after the restart";
}

// The customisation opened after a language switch lists the menus and the toolbars by their
// names in the new language.
TEST_F(MainFrameTest, TheCustomisationAfterALanguageSwitchNamesMenusAndToolbarsInTheNewLanguage)
{
    CMainFrame& f = ShownFrame();
    f.SetLanguageSwitcher([](int index, QString*) {
        if (index == CurrentLanguageIndex())
            return LanguageSwitch::Unchanged;
        SetCurrentLanguage(kLanguageIds[index]);
        LoadBuiltTable(GetLanguageAbbrev(kLanguageIds[index]));
        return LanguageSwitch::Switched;
    });
    const auto texts = [](QListWidget* list) {
        QStringList out;
        for (int i = 0; i < list->count(); ++i)
            out << list->item(i)->text();
        return out;
    };
    CToolbarCustomizeDlg* chinese = f.ToolbarCustomizer()->ShowDialog();
    ASSERT_NE(chinese, nullptr);
    EXPECT_TRUE(texts(chinese->Toolbars()).contains(QString::fromUtf8("标准")));
    chinese->close();
    QTest::qWait(20);

    f.Action(ID_LANGUAGE_FIRST + 1)->trigger(); // English
    CToolbarCustomizeDlg* english = f.ToolbarCustomizer()->ShowDialog();
    ASSERT_NE(english, nullptr);
    const QStringList bars = texts(english->Toolbars());
    EXPECT_TRUE(bars.contains(QStringLiteral("Standard"))) << bars.join(u',').toStdString();
    EXPECT_FALSE(bars.contains(QString::fromUtf8("标准"))) << bars.join(u',').toStdString();
    const QStringList menus = texts(english->Categories());
    EXPECT_TRUE(menus.contains(QStringLiteral("File"))) << menus.join(u',').toStdString();
    EXPECT_FALSE(menus.contains(QString::fromUtf8("文件"))) << menus.join(u',').toStdString();
    english->close();
}

} // namespace main_frame_test
