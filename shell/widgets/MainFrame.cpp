#include "shell/widgets/MainFrame.h"

#include "chain/widgets/SetMainLoopDlg.h"

#include "common/StringTable.h"
#include "common/WaitCursor.h"
#include "dialogs/widgets/SmallValueDialogs.h"
#include "document/DocFramework.h"
#include "document/DocumentFrame.h"
#include "document/DocumentServices.h"
#include "document/DocumentStrings.h"
#include "document/SockDoc.h"
#include "document/ViewInput.h"
#include "document/ViewNavigation.h"
#include "document/widgets/ChildFrame.h"
#include "document/widgets/ColorBar.h"
#include "document/widgets/DrawView.h"
#include "document/widgets/WorkTreeBar.h"
#include "document/ViewMergeList.h"
#include "machines/Machine.h"
#include "platform/MessageBox.h"
#include "shell/AppContext.h"
#include "shell/Folders.h"
#include "shell/FrameCommands.h"
#include "shell/TempCopies.h"
#include "shell/FrameLayout.h"
#include "shell/FrameStrings.h"
#include "shell/RecentFileList.h"
#include "shell/widgets/CommandIcons.h"
#include "shell/widgets/ContextToolbar.h"
#include "shell/widgets/InfoBar.h"
#include "shell/widgets/LineStyleMenuItem.h"
#include "shell/widgets/ShapeMenu.h"
#include "shell/widgets/ToolBox.h"
#include "shell/widgets/ToolOptionsPane.h"
#include "tools/ToolSettings.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QDragEnterEvent>
#include <QCursor>
#include <QDropEvent>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QScreen>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTabBar>
#include <QScopeGuard>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QWidgetAction>

#include <algorithm>
#include <optional>

namespace {

constexpr int kRecentFileCount = 10;
// How often the command states are brought up to date while the program is idle.
constexpr int kIdleUpdateMs = 250;

// Brings the frame's command states up to date before Qt matches a key of the frame's window
// against the shortcuts (a disabled action's shortcut does not fire).
class CShortcutStateUpdate : public QObject
{
public:
    explicit CShortcutStateUpdate(CMainFrame* frame) : QObject(frame), m_frame(frame) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::ShortcutOverride && watched->isWidgetType()
            && static_cast<QWidget*>(watched)->window() == m_frame)
            m_frame->UpdateCommandUI();
        return QObject::eventFilter(watched, event);
    }

private:
    CMainFrame* m_frame;
};

// The keypad keys of the frame's key table (keypad + and -). Qt matches the window's shortcuts
// without the keypad flag on X11, where keypad + arrives as a plain +, so these keys are no
// shortcuts: the key press is run here, before the widget with the focus sees it, unless that
// widget takes typed text.
class CKeypadAccelerators : public QObject
{
public:
    explicit CKeypadAccelerators(CMainFrame* frame) : QObject(frame), m_frame(frame) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
            return QObject::eventFilter(watched, event);
        const auto* widget = static_cast<QWidget*>(watched);
        const auto* key = static_cast<QKeyEvent*>(event);
        if (!(key->modifiers() & Qt::KeypadModifier) || widget->window() != m_frame
            || widget->testAttribute(Qt::WA_InputMethodEnabled))
            return QObject::eventFilter(watched, event);
        const Qt::KeyboardModifiers mask =
            Qt::KeypadModifier | Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier;
        const QKeyCombination pressed(key->modifiers() & mask, Qt::Key(key->key()));
        for (const Accelerator& accelerator : FrameAccelerators()) {
            if (accelerator.keys != pressed)
                continue;
            m_frame->UpdateCommandUI();
            QAction* action = m_frame->Action(accelerator.id);
            if (!action || !action->isEnabled())
                break;
            action->trigger();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    CMainFrame* m_frame;
};

Qt::ToolBarAreas ToolBarAreas(unsigned sides)
{
    Qt::ToolBarAreas areas;
    if (sides & kDockLeft) areas |= Qt::LeftToolBarArea;
    if (sides & kDockRight) areas |= Qt::RightToolBarArea;
    if (sides & kDockTop) areas |= Qt::TopToolBarArea;
    if (sides & kDockBottom) areas |= Qt::BottomToolBarArea;
    return areas;
}

Qt::DockWidgetAreas DockAreas(unsigned sides)
{
    Qt::DockWidgetAreas areas;
    if (sides & kDockLeft) areas |= Qt::LeftDockWidgetArea;
    if (sides & kDockRight) areas |= Qt::RightDockWidgetArea;
    if (sides & kDockTop) areas |= Qt::TopDockWidgetArea;
    if (sides & kDockBottom) areas |= Qt::BottomDockWidgetArea;
    return areas;
}

Qt::DockWidgetArea DockArea(DockSide side)
{
    switch (side) {
    case kDockLeft: return Qt::LeftDockWidgetArea;
    case kDockTop: return Qt::TopDockWidgetArea;
    case kDockBottom: return Qt::BottomDockWidgetArea;
    default: return Qt::RightDockWidgetArea;
    }
}

// The keys of the navigation codes that move every view of the document window (the zoom codes
// have their commands).
struct NavigationKey
{
    QKeyCombination keys;
    int code;
};
const NavigationKey kNavigationKeys[] = {
    {QKeyCombination(Qt::Key_PageUp), 2},            // up by rows
    {QKeyCombination(Qt::Key_PageDown), 10},         // down by rows
    {Qt::SHIFT | Qt::Key_PageUp, 5},                 // left by columns
    {Qt::SHIFT | Qt::Key_PageDown, 7},               // right by columns
    {QKeyCombination(Qt::Key_Home), 6},              // to the left edge and the top
    {Qt::CTRL | Qt::Key_PageUp, 1},                  // up and left
    {Qt::CTRL | Qt::Key_PageDown, 9},                // down and left
    {Qt::CTRL | Qt::SHIFT | Qt::Key_PageUp, 3},      // up and right
    {Qt::CTRL | Qt::SHIFT | Qt::Key_PageDown, 11},   // down and right
    {Qt::CTRL | Qt::Key_Left, 12},                   // the view under the cursor only
    {Qt::CTRL | Qt::Key_Up, 13},
    {Qt::CTRL | Qt::Key_Right, 14},
    {Qt::CTRL | Qt::Key_Down, 15},
};

std::vector<CDocument*> OpenDocuments()
{
    return DocManager() ? DocManager()->Documents() : std::vector<CDocument*>{};
}

} // namespace

CMainFrame::CMainFrame(QWidget* parent) : QMainWindow(parent), m_switchLanguage(&SwitchInterfaceLanguage)
{
    // The temporary copies of the active view's pattern; the interval of an earlier run starts them.
    m_tempCopies = new CTempCopies(this);
    m_tempCopies->SetDocumentSource([this]() -> CSockDoc* {
        const CDrawView* view = GetActiveDrawView();
        return view ? view->Document() : nullptr;
    });
    m_tempCopies->StartFromSettings();
}

CMainFrame::~CMainFrame()
{
    // The bars and panes outlive this part of the object: nothing they signal may reach it.
    if (m_idleTimer)
        m_idleTimer->stop();
    if (m_mdiArea)
        m_mdiArea->disconnect(this);
    for (const auto& [id, pane] : m_panes)
        pane->disconnect(this);
    if (m_pToolBox)
        m_pToolBox->disconnect(this);
    // The options pane's boxes hand their values to this window: they go first.
    delete m_pPropertiesBar;
    m_pPropertiesBar = nullptr;
    for (const auto& [doc, window] : m_documentWindows)
        if (window)
            window->DetachDocument();
    SetDocumentCloseObserver(nullptr);
    GetToolSettings()->FreeShapes();
    if (GetMainWindow() == this)
        SetMainWindow(nullptr);
}

bool CMainFrame::LoadFrame()
{
    setObjectName(QStringLiteral("MainFrame"));
    m_mdiArea = new QMdiArea(this);
    m_mdiArea->setObjectName(QStringLiteral("MdiArea"));
    setCentralWidget(m_mdiArea);
    connect(m_mdiArea, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* window) {
        OnChildActivated(window);
        UpdateTitle();
        UpdateCommandUI();
    });
    // A document that closes takes its window's views with it.
    SetDocumentCloseObserver([this](CDocument* document) { OnDocumentClosing(document); });
    CChildFrame::SetTypeIconSource([](int iconId) { return DocumentTypeIcon(iconId); });

    // The template shapes the fills and the template popup draw with.
    GetToolSettings()->LoadShapes(GetPatternFolder());
    CreateActions();
    CreateNavigationActions();
    CreateToolbars();
    CreateUndoButtons();
    CreateToolbarCustomizer();
    CreateStatusBar();
    CreatePanes();
    CreateAutoHidePanes();
    RegisterHandlers();
    RegisterHelpHandlers();
    RegisterToolHandlers();
    RetranslateActions();
    BuildMenuBar();
    UpdateToolbarTitles();
    RefreshInfoBar();
    setAcceptDrops(true);
    for (const auto& [id, bar] : m_toolbars)
        if (!bar)
            return false;
    for (const auto& [id, pane] : m_panes)
        if (!pane)
            return false;

    m_idleTimer = new QTimer(this);
    m_idleTimer->setInterval(kIdleUpdateMs);
    connect(m_idleTimer, &QTimer::timeout, this, &CMainFrame::UpdateCommandUI);
    m_idleTimer->start();
    // A key of this window is matched against the command states as they are now, not as the
    // last idle update left them: Ctrl+S right after a stroke saves it.
    qApp->installEventFilter(new CShortcutStateUpdate(this));
    qApp->installEventFilter(new CKeypadAccelerators(this));

    UpdateTitle();
    SetMachineIcon();
    FitPropertiesPane();
    UpdateCommandUI();
    return true;
}

// ---------------------------------------------------------------------------------------------
// Actions

void CMainFrame::CreateActions()
{
    std::vector<UINT> ids = FrameCommandIds();
    for (int i = 1; i < kRecentFileCount; ++i)
        ids.push_back(ID_FILE_MRU_FILE1 + UINT(i));
    for (UINT id : ids) {
        if (id == ID_CHAIN_NAME)
            continue; // a box, not a command
        auto* action = new QAction(this);
        action->setObjectName(QStringLiteral("ID_%1").arg(id));
        action->setData(id);
        connect(action, &QAction::triggered, this, [this, id] { OnCommand(id); });
        m_actions.insert(id, action);
        // Shortcuts of actions that no visible bar holds still reach the window.
        addAction(action);
    }
    for (UINT id : {ID_VIEW_STATUS_BAR, ID_VIEW_CONTROL_STRIP, ID_VIEW_CROSS_CURSOR})
        m_actions.value(id)->setCheckable(true);
    for (UINT id : kStripColumnCommands)
        m_actions.value(id)->setCheckable(true);
    for (UINT id = ID_LANGUAGE_FIRST; id <= ID_LANGUAGE_LAST; ++id)
        m_actions.value(id)->setCheckable(true);
    for (UINT id = ID_LINE_WIDTH_FIRST; id <= ID_LINE_WIDTH_LAST; ++id)
        m_actions.value(id)->setCheckable(true);

    QHash<UINT, QList<QKeySequence>> shortcuts;
    for (const Accelerator& accelerator : FrameAccelerators())
        if (!(accelerator.keys.keyboardModifiers() & Qt::KeypadModifier)) // see CKeypadAccelerators
            shortcuts[accelerator.id].append(QKeySequence(accelerator.keys));
    // Ctrl+G switches the grid as its button does.
    shortcuts[ID_TOGGLE_GRID].append(QKeySequence(Qt::CTRL | Qt::Key_G));
    for (auto it = shortcuts.begin(); it != shortcuts.end(); ++it)
        if (QAction* action = m_actions.value(it.key()))
            action->setShortcuts(it.value());

    m_mapViewsLabel = new QLabel;
    m_mapViewsLabel->setObjectName(QStringLiteral("MapViewsLabel"));
    m_mapViewsLabel->setContentsMargins(4, 0, 4, 0);
    m_chainName = new QLineEdit;
    m_chainName->setObjectName(QStringLiteral("ChainName"));
    m_chainName->setReadOnly(true);
    m_chainName->setFocusPolicy(Qt::ClickFocus);
    m_chainName->setFixedWidth(120);
}

void CMainFrame::RetranslateActions()
{
    const CommandPrompt recent = GetCommandPrompt(ID_FILE_MRU_FILE1);
    for (auto it = m_actions.begin(); it != m_actions.end(); ++it) {
        const UINT id = it.key();
        QAction* action = it.value();
        if (id >= ID_FILE_MRU_FILE1 && id < ID_FILE_MRU_FILE1 + UINT(kRecentFileCount)) {
            action->setStatusTip(recent.statusTip);
            continue; // the texts are the files' names
        }
        const CommandPrompt prompt = GetCommandPrompt(id);
        QString label = CommandMenuLabel(id);
        const QString tip = prompt.toolTip.isEmpty() ? StripMenuLabel(label) : prompt.toolTip;
        if (label.isEmpty())
            label = tip;
        action->setText(label);
        action->setIconText(tip);
        action->setToolTip(tip);
        action->setStatusTip(prompt.statusTip);
    }
    const CommandPrompt chain = GetCommandPrompt(ID_CHAIN_NAME);
    m_chainName->setToolTip(chain.toolTip);
    m_chainName->setStatusTip(chain.statusTip);
    m_mapViewsLabel->setText(MapViewsLabel());
}

void CMainFrame::CreateNavigationActions()
{
    for (const NavigationKey& key : kNavigationKeys) {
        auto* action = new QAction(this);
        action->setObjectName(QStringLiteral("Navigate%1").arg(key.code));
        action->setShortcut(QKeySequence(key.keys));
        const int code = key.code;
        connect(action, &QAction::triggered, this, [this, code] { BroadcastMoveZoom(code, true); });
        addAction(action);
    }
}

QAction* CMainFrame::Action(UINT id) const { return m_actions.value(id); }

void CMainFrame::SetCommandHandler(UINT id, CommandFunction command, UpdateFunction update)
{
    m_handlers[id] = Handler{std::move(command), std::move(update)};
}

void CMainFrame::OnCommand(UINT id)
{
    const auto it = m_handlers.find(id);
    if (it == m_handlers.end() || !it->second.command)
        return;
    // The handler may replace itself: run a copy.
    const CommandFunction command = it->second.command;
    command();
}

bool CMainFrame::IsCommandEnabled(UINT id)
{
    const auto it = m_handlers.find(id);
    if (it == m_handlers.end() || !it->second.command)
        return false;
    if (!it->second.update)
        return true;
    // The update function keeps the command's action, where it has one, as the menus show it.
    if (QAction* action = Action(id)) {
        it->second.update(*action);
        return action->isEnabled();
    }
    QAction scratch;
    it->second.update(scratch);
    return scratch.isEnabled();
}

void CMainFrame::UpdateCommandUI()
{
    for (auto it = m_actions.begin(); it != m_actions.end(); ++it) {
        const auto handler = m_handlers.find(it.key());
        if (handler == m_handlers.end())
            it.value()->setEnabled(false);
        else if (handler->second.update)
            handler->second.update(*it.value());
        else
            it.value()->setEnabled(true);
    }
    UpdateToolPanes();
    UpdateStatusPanes();
}

void CMainFrame::RegisterHandlers()
{
    SetCommandHandler(ID_FILE_NEW,
                      [this] {
                          if (DocManager() && DocManager()->OnFileNew())
                              OnDocumentsChanged();
                      },
                      [](QAction& a) { a.setEnabled(DocManager() != nullptr); });
    // Temporary-copy settings: the dialog on the interval; ticked while the copies are on.
    SetCommandHandler(ID_BACKUP_SETTINGS,
                      [this] {
                          m_tempCopies->OnSettingsCommand(
                              [this](int& interval) { return RunTempCopySettings(this, interval); });
                      },
                      [this](QAction& a) {
                          a.setEnabled(true);
                          a.setCheckable(true);
                          a.setChecked(m_tempCopies->IsSettingsChecked());
                      });
    SetCommandHandler(ID_FILE_OPEN, [this] { OnFileOpen(); },
                      [](QAction& a) { a.setEnabled(DocManager() != nullptr); });
    SetCommandHandler(ID_FILE_CLOSE, [this] { OnFileClose(); },
                      [this](QAction& a) { a.setEnabled(ActiveDocument() != nullptr); });
    SetCommandHandler(ID_APP_EXIT, [this] { close(); });
    SetCommandHandler(ID_VIEW_STATUS_BAR, [this] { statusBar()->setHidden(!statusBar()->isHidden()); },
                      [this](QAction& a) {
                          a.setEnabled(true);
                          a.setChecked(!statusBar()->isHidden());
                      });
    SetCommandHandler(ID_NEEDLE_INFO, [this] { OnToggleInfoBar(); });
    for (UINT id = ID_LANGUAGE_FIRST; id <= ID_LANGUAGE_LAST; ++id)
        SetCommandHandler(id, [this, id] { OnLanguage(id); }, [id](QAction& a) {
            a.setEnabled(true);
            a.setChecked(int(id - ID_LANGUAGE_FIRST) == CurrentLanguageIndex());
        });
    for (int i = 0; i < kRecentFileCount; ++i)
        SetCommandHandler(ID_FILE_MRU_FILE1 + UINT(i), [this, i] { OnOpenRecentFile(i); }, [i](QAction& a) {
            const VIRecentFileList* list = RecentFileList();
            const std::vector<VIRecentFileList::MenuItem> items =
                list ? list->MenuItems(QDir::currentPath() + QLatin1Char('/'))
                     : VIRecentFileList(QString(), QString(), 0).MenuItems(QString());
            const bool shown = std::size_t(i) < items.size();
            a.setVisible(shown);
            a.setEnabled(shown && items[std::size_t(i)].enabled);
            if (shown)
                a.setText(items[std::size_t(i)].text);
        });
    // Zooming and the views of the document window.
    for (const bool in : {true, false})
        SetCommandHandler(in ? ID_ZOOM_IN : ID_ZOOM_OUT,
                          [this, in] {
                              if (CDrawView* view = MouseDrawView())
                                  viewinput::ZoomCommand(*view, in);
                          },
                          [this, in](QAction& a) {
                              const CDrawView* view = GetActiveDrawView();
                              a.setEnabled(view && view->Document() && viewinput::CanZoom(*view, in));
                          });
    SetCommandHandler(ID_VIEW_MAX_MIN, [this] { OnMaxMinView(); },
                      [this](QAction& a) { a.setEnabled(GetActiveDrawView() != nullptr); });
    SetCommandHandler(ID_VIEW_CROSS_CURSOR,
                      [this] {
                          m_bCrossCursor = !m_bCrossCursor;
                          if (CChildFrame* child = ActiveChildFrame())
                              for (CDrawView* view : child->findChildren<CDrawView*>())
                                  view->Invalidate();
                      },
                      [this](QAction& a) {
                          a.setEnabled(true);
                          a.setChecked(m_bCrossCursor);
                      });
    SetCommandHandler(ID_VIEW_CONTROL_STRIP, [this] { OnShowControlStrip(); }, [this](QAction& a) {
        a.setEnabled(ActiveDocument() != nullptr);
        a.setChecked(m_bShowControlStrip);
    });
    for (UINT id : kStripColumnCommands)
        SetCommandHandler(id, [id] { g_pToolSettings->m_nStripColumn = BYTE(StripColumnOfCommand(id)); },
                          [id](QAction& a) {
                              const CMachine* machine = CurrentMachine();
                              a.setEnabled(IsStripColumnCommandEnabled(id, machine != nullptr,
                                                                       machine ? machine->m_nLastControlColumn : 0));
                              a.setChecked(int(g_pToolSettings->m_nStripColumn) == StripColumnOfCommand(id));
                          });
    // The line-width button carries its menu and shows the width in use.
    SetCommandHandler(ID_LINE_WIDTH, [] {}, [](QAction& a) {
        a.setEnabled(true);
        a.setIconText(LineWidthButtonText(g_pToolSettings->m_nLineWidth));
    });
    RegisterColourHandlers();
    RegisterExchangeHandlers();
    RegisterFileHandlers();
    RegisterClipboardHandlers();
    RegisterFrameCommands();
}

// ---------------------------------------------------------------------------------------------
// Menus

void CMainFrame::BuildMenuBar()
{
    m_nMenuId = OpenDocuments().empty() ? IDR_MAINFRAME : IDR_PATTERN_MENU;
    menuBar()->clear();
    for (const QPointer<QMenu>& menu : m_barMenus)
        if (menu)
            menu->deleteLater();
    m_barMenus.clear();
    for (const MenuEntry& popup : BuildMenu(m_nMenuId, CurrentMenuContext())) {
        auto* menu = new QMenu(popup.text, this);
        FillMenu(menu, popup);
        menuBar()->addMenu(menu);
        m_barMenus.append(menu);
    }
}

void CMainFrame::FillMenu(QMenu* menu, const MenuEntry& popup)
{
    connect(menu, &QMenu::aboutToShow, this, &CMainFrame::UpdateCommandUI);
    for (const MenuEntry& entry : popup.items) {
        switch (entry.kind) {
        case MenuItemKind::Separator:
            menu->addSeparator();
            break;
        case MenuItemKind::Popup:
            FillMenu(menu->addMenu(entry.text), entry);
            break;
        case MenuItemKind::Command:
            if (QAction* action = Action(entry.id)) {
                action->setText(entry.text);
                menu->addAction(action);
            }
            break;
        case MenuItemKind::RecentFiles:
            for (int i = 0; i < kRecentFileCount; ++i)
                menu->addAction(Action(ID_FILE_MRU_FILE1 + UINT(i)));
            break;
        case MenuItemKind::ToolbarList:
            FillToolbarMenu(menu);
            break;
        case MenuItemKind::LineWidth:
            if (QAction* action = Action(entry.id))
                menu->addAction(new CLineStyleMenuItem(action, entry.lineWidth, menu));
            break;
        }
    }
}

QMenu* CMainFrame::BuildPopupMenu(UINT menuId, QWidget* parent)
{
    MenuEntry popup;
    popup.kind = MenuItemKind::Popup;
    popup.items = BuildMenu(menuId, CurrentMenuContext());
    auto* menu = new QMenu(parent);
    menu->setObjectName(QStringLiteral("Menu%1").arg(menuId));
    FillMenu(menu, popup);
    return menu;
}

// ---------------------------------------------------------------------------------------------
// Toolbars

void CMainFrame::CreateToolbars()
{
    for (const ToolbarDef& def : FrameToolbars()) {
        QToolBar* bar = nullptr;
        if (def.id == IDR_CONTEXT_TOOLBAR) {
            m_contextToolbar = new CContextToolbar(ToolbarTitle(def.id), this);
            m_contextToolbar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
            bar = m_contextToolbar;
        } else {
            bar = new QToolBar(ToolbarTitle(def.id), this);
        }
        bar->setObjectName(QStringLiteral("ToolBar%1").arg(def.id));
        bar->setAllowedAreas(ToolBarAreas(def.sides));
        bar->setIconSize(QSize(16, 16));
        m_toolbars[def.id] = bar;
    }
    // The colours to process are filled here; the other toolbars follow the designer's layout
    // (CreateToolbarCustomizer).
    FillToolbar(m_contextToolbar, IDR_CONTEXT_TOOLBAR);
    // Standard, drawing settings and chain share the first row; the view toolbar has its own.
    addToolBar(Qt::TopToolBarArea, m_toolbars.at(IDR_MAINFRAME));
    addToolBar(Qt::TopToolBarArea, m_toolbars.at(IDR_DRAW_SETTINGS_TOOLBAR));
    addToolBar(Qt::TopToolBarArea, m_toolbars.at(IDR_CHAIN_TOOLBAR));
    addToolBarBreak(Qt::TopToolBarArea);
    addToolBar(Qt::TopToolBarArea, m_toolbars.at(IDR_VIEW_TOOLBAR));
    // The colours to process appear on the right while a floating block holds colours.
    addToolBar(Qt::RightToolBarArea, m_contextToolbar);
    m_contextToolbar->hide();
}

void CMainFrame::FillToolbar(QToolBar* bar, UINT resourceId)
{
    std::vector<UINT> ids;
    for (const ToolbarButton& button : ResetToolbar(resourceId, GetCurrentMachineType(), CurrentColumnGroups()))
        ids.push_back(button.kind == ToolbarButtonKind::Separator ? 0 : button.id);
    bar->clear();
    FillToolbarButtons(bar, resourceId, ids);
}

QToolBar* CMainFrame::ToolBar(UINT resourceId) const
{
    const auto it = m_toolbars.find(resourceId);
    return it == m_toolbars.end() ? nullptr : it->second;
}

void CMainFrame::UpdateToolbarTitles()
{
    for (const auto& [id, bar] : m_toolbars)
        bar->setWindowTitle(ToolbarTitle(id));
}

// ---------------------------------------------------------------------------------------------
// Status bar

void CMainFrame::CreateStatusBar()
{
    QStatusBar* bar = statusBar();
    bar->setObjectName(QStringLiteral("StatusBar"));
    for (int i = 0; i < kStatusPaneCount; ++i) {
        const StatusPaneDef& def = StatusPanes()[std::size_t(i)];
        auto* pane = new QLabel(bar);
        pane->setObjectName(QStringLiteral("StatusPane%1").arg(i));
        if (def.width > 0) {
            pane->setMinimumWidth(def.width);
            pane->setFrameStyle(QFrame::Panel | QFrame::Sunken);
            pane->setContentsMargins(2, 0, 2, 0);
            bar->addWidget(pane, 0);
        } else {
            pane->setFrameStyle(QFrame::NoFrame);
            bar->addWidget(pane, 1);
        }
        m_statusPanes[std::size_t(i)] = pane;
    }
    // The machine's name and the size and zoom texts are black.
    for (int i : {0, 3, 4}) {
        QPalette pal = m_statusPanes[std::size_t(i)]->palette();
        pal.setColor(QPalette::WindowText, Qt::black);
        m_statusPanes[std::size_t(i)]->setPalette(pal);
    }
}

QLabel* CMainFrame::StatusPane(int index) const
{
    return index >= 0 && index < kStatusPaneCount ? m_statusPanes[std::size_t(index)] : nullptr;
}

void CMainFrame::UpdateStatusPanes()
{
    auto set = [](QLabel* pane, const QString& text) {
        if (pane->text() != text)
            pane->setText(text);
    };
    set(m_statusPanes[0], MachineDisplayName());
    int width = 0;
    int height = 0;
    if (const auto* doc = dynamic_cast<const CSockDoc*>(ActiveDocument()); doc && doc->m_pData) {
        width = int(doc->m_pData->m_nWidth);
        height = int(doc->m_pData->m_nHeight);
    }
    set(m_statusPanes[3], StatusSizeText(width, height));
    // The zoom factor comes from the active pattern view.
    const CDrawView* view = GetActiveDrawView();
    set(m_statusPanes[4], StatusZoomText(view ? std::optional<double>(view->CellSize()) : std::nullopt));
}

bool CMainFrame::event(QEvent* event)
{
    // Command prompts go to the stretching pane, beside the panes that keep their texts.
    if (event->type() == QEvent::StatusTip) {
        if (QLabel* pane = m_statusPanes[kStatusPaneCount - 1])
            pane->setText(static_cast<QStatusTipEvent*>(event)->tip());
        return true;
    }
    return QMainWindow::event(event);
}

// ---------------------------------------------------------------------------------------------
// Panes

void CMainFrame::CreatePanes()
{
    for (const PaneDef& def : FramePanes()) {
        QDockWidget* dock = nullptr;
        if (def.id == ID_INFO_BAR) {
            m_infoBar = new CInfoBar(QString::fromUtf8(kInfoBarCaption), this);
            dock = m_infoBar;
        } else if (def.id == ID_COLOUR_BAR) {
            dock = new QDockWidget(PaneCaption(def.id), this);
            m_colorBar = new CColorBar;
            dock->setWidget(new CColorBarScroller(m_colorBar));
        } else {
            dock = new QDockWidget(PaneCaption(def.id), this);
            QWidget* content = def.id == ID_CHAIN_PANE ? MakeCatPane() : MakeToolPaneContent(def.id, dock);
            if (!content) {
                content = new QWidget;
                content->setMinimumSize(40, 20);
            }
            dock->setWidget(content);
        }
        dock->setObjectName(QStringLiteral("Pane%1").arg(def.id));
        QDockWidget::DockWidgetFeatures features;
        if (def.closable) features |= QDockWidget::DockWidgetClosable;
        if (def.floatable) features |= QDockWidget::DockWidgetFloatable | QDockWidget::DockWidgetMovable;
        dock->setFeatures(features);
        dock->setAllowedAreas(DockAreas(def.sides));
        dock->resize(def.width, def.height);
        m_panes[def.id] = dock;
    }
    QDockWidget* merge = m_panes.at(ID_VIEW_MERGE_LIST);
    QDockWidget* chain = m_panes.at(ID_CHAIN_PANE);
    QDockWidget* colours = m_panes.at(ID_COLOUR_BAR);
    QDockWidget* toolBox = m_panes.at(ID_TOOL_BOX);
    QDockWidget* options = m_panes.at(ID_TOOL_OPTIONS);

    setCorner(Qt::TopRightCorner, Qt::RightDockWidgetArea);
    setCorner(Qt::BottomRightCorner, Qt::RightDockWidgetArea);
    addDockWidget(DockArea(FindPane(ID_VIEW_MERGE_LIST)->startSide), merge);
    // The view merge list and the chain editor share their side as tabs; the chain editor
    // takes its working width when its tab comes to the front.
    addDockWidget(DockArea(FindPane(ID_CHAIN_PANE)->startSide), chain);
    tabifyDockWidget(merge, chain);
    merge->raise();
    connect(chain, &QDockWidget::visibilityChanged, this, [this](bool visible) {
        if (visible)
            ResizeCatPane();
    });
    addDockWidget(DockArea(FindPane(ID_COLOUR_BAR)->startSide), colours);
    addDockWidget(DockArea(FindPane(ID_TOOL_BOX)->startSide), toolBox);
    splitDockWidget(toolBox, options, Qt::Vertical);
    resizeDocks({toolBox}, {FindPane(ID_TOOL_BOX)->width}, Qt::Horizontal);
    resizeDocks({merge}, {FindPane(ID_VIEW_MERGE_LIST)->width}, Qt::Horizontal);
    resizeDocks({colours}, {FindPane(ID_COLOUR_BAR)->height}, Qt::Vertical);

    // The information bar floats, hidden until command 177 shows it.
    addDockWidget(Qt::RightDockWidgetArea, m_infoBar);
    m_infoBar->setFloating(true);
    m_infoBar->hide();
}

QDockWidget* CMainFrame::Pane(UINT paneId) const
{
    const auto it = m_panes.find(paneId);
    return it == m_panes.end() ? nullptr : it->second;
}

void CMainFrame::RetitlePanes()
{
    for (const auto& [id, pane] : m_panes)
        if (id != ID_INFO_BAR)
            pane->setWindowTitle(PaneCaption(id));
}

void CMainFrame::FitPaneTabs()
{
    // The tabs of panes that share a side show their whole captions, and the side is wide
    // enough for them.
    for (QTabBar* tabs : findChildren<QTabBar*>(QString(), Qt::FindDirectChildrenOnly)) {
        tabs->setElideMode(Qt::ElideNone);
        tabs->setExpanding(false);
    }
    QDockWidget* merge = Pane(ID_VIEW_MERGE_LIST);
    if (!merge || merge->isFloating() || !merge->isVisible())
        return;
    int needed = FindPane(ID_VIEW_MERGE_LIST)->width;
    for (QTabBar* tabs : findChildren<QTabBar*>(QString(), Qt::FindDirectChildrenOnly))
        if (tabs->isVisible())
            needed = std::max(needed, tabs->sizeHint().width());
    if (merge->width() < needed)
        resizeDocks({merge}, {needed}, Qt::Horizontal);
}

void CMainFrame::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    QMetaObject::invokeMethod(this, &CMainFrame::FitPaneTabs, Qt::QueuedConnection);
}

void CMainFrame::ResizeCatPane()
{
    QDockWidget* chain = Pane(ID_CHAIN_PANE);
    // Collapsed at its side it slides out with its working width.
    if (!chain || chain->isFloating() || dockWidgetArea(chain) == Qt::NoDockWidgetArea)
        return;
    const Qt::DockWidgetArea area = dockWidgetArea(chain);
    const Qt::Orientation along =
        (area == Qt::LeftDockWidgetArea || area == Qt::RightDockWidgetArea) ? Qt::Horizontal : Qt::Vertical;
    resizeDocks({chain}, {kChainPaneExtent}, along);
}

void CMainFrame::FitPropertiesPane()
{
    QDockWidget* toolBox = Pane(ID_TOOL_BOX);
    QDockWidget* options = Pane(ID_TOOL_OPTIONS);
    if (!toolBox || !options || toolBox->isFloating() || options->isFloating()
        || dockWidgetArea(toolBox) != dockWidgetArea(options))
        return;
    const int height = toolBox->height() + options->height();
    const int kept = std::max(kToolOptionsKeptHeight, options->minimumSizeHint().height());
    if (height < kept + 4)
        return;
    resizeDocks({toolBox, options}, {height - kept, kept}, Qt::Vertical);
}

void CMainFrame::SetInfoText(const QString& text)
{
    if (m_infoBar)
        m_infoBar->SetInfoText(text);
}

void CMainFrame::RefreshInfoBar()
{
    if (!m_infoBar)
        return;
    m_infoBar->setWindowTitle(InfoBarTitle());
    // The pattern views rewrite the text when the mouse moves over them; without one it is empty.
    m_infoBar->SetInfoText(QString());
}

void CMainFrame::OnToggleInfoBar()
{
    if (!m_infoBar->isHidden()) {
        m_infoBar->hide();
        return;
    }
    if (!m_bInfoBarPlaced) {
        // At the right edge of the window, below the toolbars; wide enough for its title.
        const int width = std::max(100, m_infoBar->fontMetrics().horizontalAdvance(m_infoBar->windowTitle()) + 60);
        const QPoint topLeft = mapToGlobal(QPoint(std::max(0, this->width() - width), 180));
        m_infoBar->setGeometry(QRect(topLeft, QSize(width, 170)));
        m_bInfoBarPlaced = true;
    }
    m_infoBar->show();
    m_infoBar->raise();
}

void CMainFrame::SetChainName(const QString& name)
{
    m_chainName->setText(name.isEmpty() ? LoadResString(IDS_NO_CHAIN_NAME, QStringLiteral("NO CAT")) : name);
}

// ---------------------------------------------------------------------------------------------
// Title and icon

void CMainFrame::UpdateTitle()
{
    // A maximised document window adds " - [title]" itself; another one is named here.
    CDocument* doc = ActiveDocument();
    const auto it = m_documentWindows.find(doc);
    const bool maximised = it != m_documentWindows.end() && it->second && it->second->isMaximized();
    const QString title = FrameTitle(MachineDisplayName());
    setWindowTitle(FrameWindowText(title, doc && !maximised ? doc->GetTitle() : QString()));
}

void CMainFrame::SetMachineIcon()
{
    // A machine may name an icon of its own (CMachine::GetIconResourceId); the program ships
    // no machine icons, so the program's own icon stands in for every machine.
    setWindowIcon(DefaultFrameIcon());
}

// ---------------------------------------------------------------------------------------------
// Language

void CMainFrame::OnLanguage(UINT id)
{
    const int index = int(id - ID_LANGUAGE_FIRST);
    QString path;
    switch (m_switchLanguage(index, &path)) {
    case LanguageSwitch::Unchanged:
        return;
    case LanguageSwitch::Failed: {
        QString text = LoadResString(IDS_LANGUAGE_SWITCH_FAILED, QStringLiteral("Unable to switch the language!\n"));
        text += LoadResString(IDS_FILE_NOT_LOADED, QStringLiteral("The file %1 does not exist or could not be loaded!\n"))
                    .replace(QStringLiteral("%1"), path);
        HosMessageBox(text, windowTitle(), MB_OK | MB_ICONERROR);
        return;
    }
    case LanguageSwitch::Switched:
        OnLanguageChanged();
        return;
    }
}

void CMainFrame::OnLanguageChanged()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Message boxes without a caption of their own (the save question) are captioned with the
    // machine's name in the new language.
    if (const QString name = MachineDisplayName(); !name.isEmpty())
        SetApplicationName(name);
    // A pattern not saved yet is named "untitled" in the new language.
    for (CDocument* doc : OpenDocuments())
        doc->RetitleUntitled();
    for (const auto& [doc, window] : m_documentWindows)
        if (window)
            window->Retitle();
    UpdateTitle();
    RetitlePanes();
    UpdateToolbarTitles();
    RefreshInfoBar();
    RetranslateActions();
    RetranslateAutoHidePanes();
    BuildMenuBar();
    RetranslateToolPanes();
    if (m_pLoopDlg) {
        m_pLoopDlg->UpdateTexts();
        m_pLoopDlg->UpdateColumnNames();
    }
    // The layer tabs take the names of the language, the legends its colour names.
    for (const auto& [doc, window] : m_documentWindows)
        if (window)
            window->RefreshViewTabs();
    UpdateColorBar(GetActiveDrawView());
    UpdateViewMergeList();
    ReinitializeCatPane();
    UpdateCommandUI();
    RefreshCellStatus();
    FitPaneTabs();
    QApplication::restoreOverrideCursor();
}

// ---------------------------------------------------------------------------------------------
// Documents

CDocument* CMainFrame::ActiveDocument() const
{
    if (const CChildFrame* child = ActiveChildFrame())
        if (child->Document())
            return child->Document();
    // Before the window is shown no child is active: the one open document counts.
    const std::vector<CDocument*> docs = OpenDocuments();
    return docs.size() == 1 ? docs.front() : nullptr;
}

CChildFrame* CMainFrame::ActiveChildFrame() const
{
    if (!m_mdiArea)
        return nullptr;
    if (auto* child = qobject_cast<CChildFrame*>(m_mdiArea->activeSubWindow()))
        return child;
    // While the main window itself is not active, the window that was active last counts.
    return m_pActiveChild;
}

CDrawView* CMainFrame::GetActiveDrawView() const
{
    const CChildFrame* child = ActiveChildFrame();
    return child ? child->GetActivePatternView() : nullptr;
}

CDrawView* CMainFrame::MouseDrawView() const
{
    const CChildFrame* child = ActiveChildFrame();
    CDrawView* view = child ? child->ActiveView() : nullptr;
    return view ? view : GetActiveDrawView();
}

void CMainFrame::ActivateDocument(CDocument* document)
{
    const auto it = m_documentWindows.find(document);
    if (it != m_documentWindows.end() && it->second)
        m_mdiArea->setActiveSubWindow(it->second);
}

void CMainFrame::OnChildActivated(QMdiSubWindow* window)
{
    // Only a change of the active document window counts: the main window losing and regaining
    // the focus changes nothing.
    auto* child = qobject_cast<CChildFrame*>(window);
    if (!child || child == m_pActiveChild)
        return;
    CSockDoc* losing = m_pActiveChild ? m_pActiveChild->SockDocument() : nullptr;
    m_pActiveChild = child;
    OnDocumentWindowActivated(child->SockDocument(), losing);
    child->GetTabbedView()->UpdateTabStates();
    if (CDrawView* view = child->GetActivePatternView(); view && view->IsInitialised())
        UpdateColorBar(view);
}

void CMainFrame::OnDocumentClosing(CDocument* document)
{
    // The docked chain editor lets go of the document however this ends.
    const auto releaseCatPane = qScopeGuard([this, document] { OnCatDocumentClosing(document); });
    const auto it = m_documentWindows.find(document);
    if (it == m_documentWindows.end() || !it->second)
        return;
    const bool last = std::none_of(m_documentWindows.begin(), m_documentWindows.end(), [&](const auto& entry) {
        return entry.first != document && entry.second && entry.second->Document();
    });
    if (last)
        OnLastDocumentWindowClosing(dynamic_cast<CSockDoc*>(document));
    it->second->DetachDocument();
    if (m_pActiveChild == it->second)
        m_pActiveChild = nullptr;
}

void CMainFrame::OnDocumentsChanged()
{
    // A new document's window makes the layers of its views, seconds on the largest patterns.
    std::optional<CWaitCursor> wait;
    const std::vector<CDocument*> docs = OpenDocuments();
    // Without a document the cell pane names no cell.
    if (docs.empty())
        SetCellStatus(QString(), false, 0, 0);
    // Windows of documents that are gone.
    for (auto it = m_documentWindows.begin(); it != m_documentWindows.end();) {
        // A window that let go of its document is gone even when a new document now lives where
        // the old one did.
        const bool open = std::find(docs.begin(), docs.end(), it->first) != docs.end() && it->second &&
                          it->second->Document() == it->first;
        if (open) {
            ++it;
            continue;
        }
        if (CChildFrame* window = it->second.data()) {
            window->DetachDocument();
            window->close();
        }
        it = m_documentWindows.erase(it);
    }
    for (CDocument* doc : docs) {
        auto it = m_documentWindows.find(doc);
        if (it != m_documentWindows.end()) {
            it->second->Retitle();
            continue;
        }
        if (!wait)
            wait.emplace();
        auto* window = new CChildFrame(doc);
        window->SetClosedCallback([this] {
            QMetaObject::invokeMethod(this, &CMainFrame::OnDocumentsChanged, Qt::QueuedConnection);
        });
        connect(window, &QMdiSubWindow::windowStateChanged, this, &CMainFrame::UpdateTitle, Qt::QueuedConnection);
        m_mdiArea->addSubWindow(window);
        m_documentWindows[doc] = window;
        window->showMaximized();
        // The new pattern counts as the active one at once (its size in the status bar, its
        // colours), not only once the window system gives the main window the focus back after
        // the file dialog; the area activates the window itself then.
        OnChildActivated(window);
    }
    const UINT menuId = docs.empty() ? IDR_MAINFRAME : IDR_PATTERN_MENU;
    if (menuId != m_nMenuId)
        BuildMenuBar();
    UpdateTitle();
    UpdateCommandUI();
    // The new window is laid out and painted once the event loop runs again: that is part of
    // the wait too.
    if (wait)
        CWaitCursor::HoldUntilQueuedWorkIsDone();
}

// ---------------------------------------------------------------------------------------------
// The pattern views

void CMainFrame::BroadcastMoveZoom(int code, bool flag)
{
    if (CChildFrame* child = ActiveChildFrame()) {
        // Where the views last saw the mouse while it is over one of them, else the system's cursor.
        const CDrawView* view = child->GetActivePatternView();
        const QPoint cursor = view ? view->viewport()->mapToGlobal(view->CursorPos()) : QCursor::pos();
        child->BroadcastMoveZoom(code, flag, cursor);
    }
    UpdateStatusPanes();
}

void CMainFrame::OnMaxMinView()
{
    CDrawView* view = MouseDrawView();
    if (!view)
        return;
    viewinput::RecordCursorAnchor(*view);
    BroadcastMoveZoom(navcode::kZoomToggle, true);
}

void CMainFrame::OnShowControlStrip()
{
    m_bShowControlStrip = !m_bShowControlStrip;
    CChildFrame* child = ActiveChildFrame();
    if (!child)
        return;
    child->ApplyPaneWidths();
    CDrawView* strip = child->StripView();
    const CDrawView* pattern = child->GetActivePatternView();
    if (strip && pattern)
        strip->SetScrollPos(QPoint(strip->ScrollPos().x(), pattern->ScrollPos().y()));
}

void CMainFrame::UpdateColorBar(IDocumentView* view)
{
    // The bar offers the colours of the layer the strokes go to (the locked draw target, say),
    // never the colourless control strip.
    if (auto* input = dynamic_cast<IInputView*>(view))
        view = viewinput::ColourBarView(input);
    auto* drawView = dynamic_cast<CDrawView*>(view);
    if (view && !(drawView && drawView->IsInitialised())) {
        RepaintColourBar();
        return;
    }
    // The settings take the view's picked colours (a view without a legend, the control strip,
    // leaves them) and the current tool takes the settings.
    if (drawView)
        viewinput::TakeLegendColours(*drawView);
    if (m_colorBar) {
        m_colorBar->setUpdatesEnabled(false);
        m_colorBar->SetActiveView(drawView);
        m_colorBar->setUpdatesEnabled(true);
        m_colorBar->update();
    }
    // The context toolbar's names are the bound view's.
    if (m_contextToolbar && m_contextToolbar->isVisible())
        UpdateContextToolbar(true);
}

void CMainFrame::UpdateViewMergeList()
{
    if (!m_pWorkTreeBar)
        return;
    const CDrawView* view = GetActiveDrawView();
    m_pWorkTreeBar->SetViewKind(view ? view->m_nKind : -1);
    m_pWorkTreeBar->Refresh();
}

void CMainFrame::SetViewMerge(int parentKind, int childKind, bool merged)
{
    CDrawView* view = GetActiveDrawView();
    if (!view)
        return;
    view->m_nMergeView = -1;
    CSockDoc* doc = view->Document();
    if (!doc)
        return;
    ViewMergeClick request{parentKind, childKind, merged};
    if (doc->GetView(parentKind) == view)
        view->m_nMergeView = MergedKindFor(request, parentKind);
    for (int kind = 0; kind < kViewKindCount; ++kind)
        if (auto* other = dynamic_cast<CDrawView*>(doc->GetView(kind)))
            other->Invalidate();
}

void CMainFrame::RepaintColourBar()
{
    if (m_colorBar)
        m_colorBar->OnLayersChanged();
}

void CMainFrame::SetCellStatus(const QString& text, bool coloured, QRgb background, QRgb textColour)
{
    QLabel* pane = m_statusPanes[1];
    if (!pane)
        return;
    pane->setText(text);
    QPalette pal = pane->palette();
    if (coloured) {
        pal.setColor(QPalette::Window, QColor::fromRgb(background));
        pal.setColor(QPalette::WindowText, QColor::fromRgb(textColour));
    } else {
        pal = statusBar()->palette();
    }
    pane->setAutoFillBackground(coloured);
    pane->setPalette(pal);
}

void CMainFrame::RefreshCellStatus()
{
    // The cell under the mouse is named again in the language now in force; a text of a cell the
    // mouse has left would stay in the old one, so it goes.
    QLabel* pane = m_statusPanes[1];
    if (!pane || pane->text().isEmpty())
        return;
    pane->clear();
    if (CDrawView* view = MouseDrawView(); view && view->IsInitialised())
        viewinput::UpdateCellStatus(*view);
    if (pane->text().isEmpty())
        SetCellStatus(QString(), false, 0, 0); // and the pane's ordinary colours
}

void CMainFrame::SetSelectionStatus(const QString& text)
{
    QLabel* pane = m_statusPanes[2];
    if (!pane)
        return;
    if (pane->text() != text)
        pane->setText(text);
    QPalette pal = pane->palette();
    pal.setColor(QPalette::WindowText, Qt::black);
    pane->setPalette(pal);
}

void CMainFrame::OnShownViewsChanged(CSockDoc& doc)
{
    const auto it = m_documentWindows.find(&doc);
    if (it != m_documentWindows.end() && it->second)
        it->second->GetTabbedView()->UpdateTabStates();
    UpdateViewMergeList();
}

void CMainFrame::OnDrawToViewChosen(CSockDoc& doc, int kind)
{
    auto* view = dynamic_cast<CDrawView*>(doc.GetView(kind));
    if (!view)
        return;
    UpdateColorBar(view);
    if (const CDrawView* active = GetActiveDrawView(); active && active != view)
        view->SetScrollPos(active->ScrollPos());
    view->Invalidate();
}

void CMainFrame::OnFileTypeChanged()
{
    for (const auto& [doc, window] : m_documentWindows) {
        if (!window)
            continue;
        window->SetTypeIcon();
        window->RefreshViewTabs();
        window->GetTabbedView()->UpdateTabStates();
    }
    UpdateColorBar(GetActiveDrawView());
}

void CMainFrame::keyPressEvent(QKeyEvent* event)
{
    // The layer tabs of the active document window: F3 the next shown tab, the digits 1 to 9 the
    // n-th shown one while a pattern view has the focus (a digit typed into any other box is
    // only typed). The key goes on either way.
    const CChildFrame* child = ActiveChildFrame();
    CTabbedView* tabs = child ? child->GetTabbedView() : nullptr;
    if (tabs) {
        const QWidget* focus = QApplication::focusWidget();
        const bool viewFocused = focus && (focus == tabs || tabs->isAncestorOf(focus));
        const int tab = LayerTabForKey(event->key(), event->modifiers() & Qt::ControlModifier, viewFocused,
                                       tabs->ShownTabs(), tabs->currentIndex());
        if (tab >= 0)
            tabs->setCurrentIndex(tab);
    }
    QMainWindow::keyPressEvent(event);
}

void CMainFrame::OpenDocumentPath(const QString& path)
{
    if (!DocManager())
        return;
    DocManager()->OpenDocumentFile(path);
    OnDocumentsChanged();
}

void CMainFrame::OnFileOpen()
{
    if (!DocManager())
        return;
    QString name;
    if (!DocManager()->DoPromptFileName(name, kIdsOpenTitle, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST, TRUE, nullptr))
        return;
    OpenDocumentPath(name);
}

void CMainFrame::OnFileClose()
{
    CDocument* doc = ActiveDocument();
    if (!doc)
        return;
    const auto it = m_documentWindows.find(doc);
    if (it != m_documentWindows.end() && it->second) {
        it->second->close();
    } else if (doc->SaveModified()) {
        doc->OnCloseDocument();
    }
    OnDocumentsChanged();
}

void CMainFrame::OnOpenRecentFile(int entry)
{
    VIRecentFileList* list = RecentFileList();
    if (!list || !DocManager() || entry < 0 || entry >= list->Count())
        return;
    const QString path = (*list)[entry];
    // A file that cannot be opened any more leaves the list.
    if (!DocManager()->OpenDocumentFile(path))
        list->Remove(entry);
    OnDocumentsChanged();
}

void CMainFrame::closeEvent(QCloseEvent* event)
{
    const std::vector<CDocument*> docs = OpenDocuments();
    for (CDocument* doc : docs) {
        if (!doc->SaveModified()) {
            event->ignore();
            return;
        }
    }
    for (CDocument* doc : docs)
        doc->OnCloseDocument(); // its window lets go of it first
    OnDocumentsChanged();
    if (m_idleTimer)
        m_idleTimer->stop();
    QMainWindow::closeEvent(event);
}

void CMainFrame::dragEnterEvent(QDragEnterEvent* event)
{
    const QMimeData* data = event->mimeData();
    if (data && data->hasUrls())
        for (const QUrl& url : data->urls())
            if (url.isLocalFile()) {
                event->acceptProposedAction();
                return;
            }
    QMainWindow::dragEnterEvent(event);
}

void CMainFrame::dropEvent(QDropEvent* event)
{
    const QMimeData* data = event->mimeData();
    if (!data || !data->hasUrls())
        return;
    for (const QUrl& url : data->urls()) {
        if (!url.isLocalFile())
            continue;
        event->acceptProposedAction();
        activateWindow();
        OpenDocumentPath(url.toLocalFile());
        return;
    }
}
