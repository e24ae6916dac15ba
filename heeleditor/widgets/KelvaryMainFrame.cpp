/*
 * Builds the editor's main window round the drawing view and connects menus, toolbar, dock panes
 * and status bar to it. A command is one QAction kept by id in m_actions; menus, buttons,
 * shortcuts and RunCommand share that action, and UpdateCommandUI refreshes its state from a timer
 * and after commands. The document comes only with InitialUpdate, after construction, so code that
 * uses it tests m_pDoc first. The picture goes from the canvas state into the view there, is
 * edited in the view, and is handed back by OnApply.
 */
#include "heeleditor/widgets/KelvaryMainFrame.h"

#include "common/ManufactoryIni.h"
#include "common/StringTable.h"
#include "common/widgets/AutoHidePanes.h"
#include "common/widgets/VeltaStyle.h"
#include "heeleditor/DrawSettings.h"
#include "heeleditor/HeelShaping.h"
#include "heeleditor/InsertTools.h"
#include "heeleditor/KelvaryDoc.h"
#include "heeleditor/KelvaryFrameRules.h"
#include "heeleditor/KelvaryStrings.h"
#include "heeleditor/widgets/ColorBar.h"
#include "heeleditor/widgets/DrawView.h"
#include "common/InstallPaths.h"
#include "heeleditor/widgets/HeelDialogs.h"
#include "heeleditor/widgets/KelvaryAboutDlg.h"
#include "heeleditor/widgets/KelvaryFrameIcons.h"
#include "heeleditor/widgets/ToolBoxBarEx.h"
#include "heeleditor/widgets/WorkspaceBar.h"
#include "platform/MessageBox.h"
#include "platform/SettingsStore.h"
#include "platform/x11/KeyboardLocks.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QStyleFactory>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

namespace kelvary {

namespace {

// Ids of the bars, as the frame names them.
constexpr int kToolBoxId = 108;
// Four refreshes a second: this picks up changes that send the frame no signal, such as a lock key
// pressed.
constexpr int kIdleUpdateMs = 250;

// The menu text of a command: what follows the first line break of its string (the part before
// it is the status bar's prompt), or the whole string without one.
QString MenuText(UINT id, const QString& fallback)
{
    const QString text = LoadResString(id, fallback);
    const qsizetype nl = text.indexOf(QLatin1Char('\n'));
    return nl < 0 ? text : text.mid(nl + 1);
}

// Counterpart of MenuText: "Use the current pattern\nApply" gives the prompt "Use the current
// pattern" here and the menu text "Apply" there. A string without a line break gives an empty
// prompt, and AddCommand then sets no status tip.
QString TipText(UINT id, const QString& fallback)
{
    const QString text = LoadResString(id, fallback);
    const qsizetype nl = text.indexOf(QLatin1Char('\n'));
    return nl < 0 ? QString() : text.left(nl);
}

// Despite the name, this store keeps the auto-hide state of the panes as well as the look.
CSettingsStore LookSettings()
{
    return CSettingsStore(QString::fromLatin1(kSettingsCompany), QString::fromLatin1(kSettingsProgram));
}

} // namespace

// The order of the steps matters. The view comes first because command states are asked of it; the
// actions come before the menus and toolbar, which look them up by id; the bars come before the
// auto-hide panes that wrap them. CreateBars already selects a tool, which can lead to
// UpdateCommandUI, so actions and status bar must exist by then.
CMainFrame::CMainFrame(CanvasState& canvas, HeelSettings& heel, QWidget* parent)
    : QMainWindow(parent), m_canvas(canvas), m_heel(heel)
{
    setObjectName(QStringLiteral("KelvaryMainFrame"));
    // The look of the last run.
    m_nLook = NormaliseLook(LookSettings().GetInt(QStringLiteral("Settings"), QString::fromLatin1(kLookSettingName), int(kIdLookDefault)));
    // Done before the child widgets are made, so that they start out in the final style instead of
    // being polished twice.
    ApplyLookStyle();
    m_strProfileFolder = CSockDirs(0).ProfileFolder();

    m_pView = new CDrawView(this);
    m_pView->setObjectName(QStringLiteral("HeelDrawView"));
    setCentralWidget(m_pView);

    CreateCommands();
    CreateMenus();
    CreateToolBar();
    CreateStatusBar();
    CreateBars();
    CreateAutoHidePanes();

    connect(m_pView, &CDrawView::ToolBoxTypeRequested, this, [this](int type) {
        // The view chose the tool already (after a cut or copy): the tool box only shows it.
        m_nCurrentToolType = type;
        if (QToolButton* b = m_pToolBox->ToolButton(type)) b->setChecked(true);
    });
    connect(m_pView, &CDrawView::UndoListModified, this, &CMainFrame::UpdateCommandUI);

    auto* idle = new QTimer(this);
    connect(idle, &QTimer::timeout, this, &CMainFrame::UpdateCommandUI);
    idle->start(kIdleUpdateMs);
    UpdateCommandUI();
}

// The view is a child widget and is deleted by the base class after this body has run, so the
// document has to be detached here, while both still exist.
CMainFrame::~CMainFrame()
{
    // The view lets go of the document before either goes.
    if (m_pView) m_pView->DetachDocument();
}

// Makes the action, owned by the frame, and files it under its id, where Action and
// UpdateCommandUI find it. With a null handler nothing is connected; such a command is kept
// disabled by UpdateCommandUI.
QAction* CMainFrame::AddCommand(UINT id, const QString& fallback, std::function<void()> handler)
{
    auto* action = new QAction(MenuText(id, fallback), this);
    action->setObjectName(QStringLiteral("ID_%1").arg(id));
    action->setData(id);
    const QString tip = TipText(id, fallback);
    if (!tip.isEmpty()) action->setStatusTip(tip);
    action->setIcon(FrameCommandIcon(id));
    if (handler) connect(action, &QAction::triggered, this, std::move(handler));
    m_actions.insert(id, action);
    return action;
}

void CMainFrame::CreateCommands()
{
    AddCommand(kIdApply, QStringLiteral("Use the current pattern\nApply"), [this] { OnApply(); });
    AddCommand(kIdAdjustHeight, QStringLiteral("Adjust Height"), [this] { OnAdjustHeight(); });
    AddCommand(kIdLineMode, QStringLiteral("Line Mode"), [this] { OnLineMode(); });
    // Commands without behaviour: shown where the toolbar and the menus have them, but disabled.
    AddCommand(kIdSavePattern, QStringLiteral("Save the current pattern\nSave"), nullptr);
    AddCommand(kIdNewPattern, QStringLiteral("Create a new pattern\nNew"), nullptr);
    AddCommand(kIdImportBmp, QStringLiteral("B&MP Picture"), nullptr);
    // This only closes the frame; the application's CQuitOnClose sees it hide and then ends the
    // event loop.
    AddCommand(kIdAppExit, QStringLiteral("Exit"), [this] { close(); });
    AddCommand(kIdAppAbout, QStringLiteral("Show the program's version\n&Version"), [this] { OnAbout(); });

    // The view's commands.
    for (UINT id : {kIdEditCut, kIdEditCopy, kIdEditPaste, kIdZoomIn, kIdZoomOut}) {
        // The state is asked again at the moment of use, because the enabled flag can be up to 250
        // ms old when a shortcut arrives.
        QAction* a = AddCommand(id, CDrawView::CommandText(id), [this, id] {
            if (m_pView->IsCommandEnabled(id)) m_pView->RunCommand(id);
            UpdateCommandUI();
        });
        // The view's wording replaces the text AddCommand took from the string table; the status
        // tip set there stays.
        a->setText(CDrawView::CommandText(id));
    }
    m_actions.value(kIdEditCut)->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_X));
    m_actions.value(kIdEditCopy)->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
    m_actions.value(kIdEditPaste)->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_V));
    // A shortcut works only while its action belongs to a widget. These three are in no menu, so
    // the frame holds them itself.
    for (UINT id : {kIdEditCut, kIdEditCopy, kIdEditPaste}) addAction(m_actions.value(id));

    AddCommand(kIdEditUndo, QStringLiteral("Undo"), [this] {
        if (m_pDoc && m_pDoc->CanUndo()) m_pDoc->Undo(1);
        UpdateCommandUI();
    });
    AddCommand(kIdEditRedo, QStringLiteral("Redo"), [this] {
        if (m_pDoc && m_pDoc->CanRedo()) m_pDoc->Redo(1);
        UpdateCommandUI();
    });
    // The keys work wherever the buttons are: the toolbar shows the drop-down buttons in place of
    // the two actions, so the frame itself holds them.
    m_actions.value(kIdEditUndo)->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    m_actions.value(kIdEditRedo)->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Y));
    for (UINT id : {kIdEditUndo, kIdEditRedo}) addAction(m_actions.value(id));

    m_pLooks = new QActionGroup(this);
    m_pLooks->setExclusive(true);
    // Indexed by id - kIdLookFirst, so the names must stand in id order: the first id takes entry
    // 0, the next entry 1. The id range must not grow beyond these ten entries, or the loop reads
    // past the table.
    static const char* const kLookNames[] = {"Office 2000", "Office XP", "Office 2003", "Windows XP", "VS 2005",
                                             "Office 2007 (Blue)", "Office 2007 (Black)", "Office 2007 (Silver)",
                                             "Office 2007 (Aqua)", "VS 2008"};
    for (UINT id = kIdLookFirst; id <= kIdLookLast; ++id) {
        QAction* a = AddCommand(id, QString::fromLatin1(kLookNames[id - kIdLookFirst]), [this, id] { SetLook(int(id)); });
        a->setCheckable(true);
        m_pLooks->addAction(a);
    }
}

// Takes up the actions made by CreateCommands rather than new ones, so that enabled state and
// check marks are the same wherever a command appears.
void CMainFrame::CreateMenus()
{
    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("MenuBar"));
    QMenu* file = bar->addMenu(LoadResString(IDS_MENU_FILE, QStringLiteral("File")));
    file->setObjectName(QStringLiteral("FileMenu"));
    file->addAction(Action(kIdNewPattern));
    file->addSeparator();
    QMenu* looks = file->addMenu(LoadResString(IDS_LOOK_MENU, QStringLiteral("Look")));
    looks->setObjectName(QStringLiteral("LookMenu"));
    for (UINT id = kIdLookFirst; id <= kIdLookLast; ++id) looks->addAction(Action(id));
    file->addSeparator();
    file->addAction(Action(kIdAppExit));

    QMenu* edit = bar->addMenu(LoadResString(IDS_MENU_EDIT, QStringLiteral("Drawing")));
    edit->setObjectName(QStringLiteral("EditMenu"));
    edit->addAction(Action(kIdAdjustHeight));
    edit->addAction(Action(kIdLineMode));

    QMenu* import = bar->addMenu(LoadResString(IDS_MENU_IMPORT, QStringLiteral("Import")));
    import->setObjectName(QStringLiteral("ImportMenu"));
    import->addAction(Action(kIdImportBmp));

    QMenu* help = bar->addMenu(LoadResString(IDS_MENU_HELP, QStringLiteral("&Help")));
    help->setObjectName(QStringLiteral("HelpMenu"));
    help->addAction(Action(kIdAppAbout));

    // Refreshed on opening, so that a menu does not show a state left from the last timer tick.
    for (QMenu* menu : {file, edit, import, looks, help}) connect(menu, &QMenu::aboutToShow, this, &CMainFrame::UpdateCommandUI);
}

void CMainFrame::CreateToolBar()
{
    m_pToolBar = addToolBar(LoadResString(IDS_TOOLBAR_TITLE, QStringLiteral("Standard")));
    m_pToolBar->setObjectName(QStringLiteral("StandardToolBar"));
    m_pToolBar->setIconSize(QSize(16, 16));
    m_pToolBar->setToolButtonStyle(Qt::ToolButtonIconOnly);

    // Plain undo and redo buttons: this toolbar has no drop-downs of action names.
    for (const UINT id : {kIdEditUndo, kIdEditRedo}) {
        auto* button = new QToolButton;
        // The button takes icon, tooltip and enabled state from the action, so UpdateCommandUI
        // reaches it without knowing the button.
        button->setDefaultAction(Action(id));
        button->setObjectName(id == kIdEditUndo ? QStringLiteral("UndoButton") : QStringLiteral("RedoButton"));
        button->setAutoRaise(true);
        button->setIconSize(m_pToolBar->iconSize());
        (id == kIdEditUndo ? m_pUndoButton : m_pRedoButton) = button;
    }
    // The buttons follow the designer's layout (KelvaryToolbars.cpp).
    CreateToolbarCustomizer();
}

void CMainFrame::CreateBars()
{
    m_pColorBar = new CColorBar(LoadResString(IDS_COLOUR_CAPTION, QStringLiteral("Colours")), this);
    m_pColorBar->setAllowedAreas(Qt::BottomDockWidgetArea);
    // Movable only: without the closable feature the bar has no close button, and the designer
    // cannot lose it.
    m_pColorBar->setFeatures(QDockWidget::DockWidgetMovable);
    addDockWidget(Qt::BottomDockWidgetArea, m_pColorBar);
    connect(m_pColorBar, &CColorBar::colourChosen, this, &CMainFrame::OnColourChosen);

    m_pToolBox = new CToolBoxBarEx(kToolBoxId, LoadResString(IDS_TOOLBOX_CAPTION, QStringLiteral("Drawing Tools")), this);
    m_pToolBox->setAllowedAreas(Qt::LeftDockWidgetArea);
    m_pToolBox->setFeatures(QDockWidget::DockWidgetMovable);
    m_pToolBox->SetTools(KelvaryToolNames());
    addDockWidget(Qt::LeftDockWidgetArea, m_pToolBox);
    // Connected before SelectTool runs at the end, so that a choice signalled there already
    // reaches OnToolChosen.
    connect(m_pToolBox, &CToolBoxBarEx::toolChosen, this, &CMainFrame::OnToolChosen);

    m_pSettings = new CWorkspaceBar(LoadResString(IDS_SETTINGS_CAPTION, QStringLiteral("Current Settings")), m_heel,
                                    m_canvas.originalShown, this);
    m_pSettings->setAllowedAreas(Qt::AllDockWidgetAreas);
    m_pSettings->setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable);
    // On the right: below the tool box it would make the window taller than a small screen.
    addDockWidget(Qt::RightDockWidgetArea, m_pSettings);
    // The same width as the extent given for this pane in CreateAutoHidePanes; change both
    // together.
    resizeDocks({m_pSettings}, {220}, Qt::Horizontal);
    connect(m_pSettings->Form(), &CDlgActions::shapingRequested, this, &CMainFrame::OnShaping);

    // The first tool, "no operation", is chosen.
    m_pToolBox->SelectTool(kToolMoveMove);
}

void CMainFrame::CreateAutoHidePanes()
{
    // Every pane starts docked; the tool box stays on the left, the colour bar at the bottom.
    const auto def = [](const char* key, unsigned sides, PaneSide side, int extent) {
        AutoHidePaneDef d;
        d.key = QString::fromLatin1(key);
        d.sides = sides;
        d.side = side;
        d.extent = extent;
        return d;
    };
    // The permitted sides repeat the dock areas allowed in CreateBars: left only, bottom only, and
    // any side for the settings.
    std::vector<CAutoHidePanes::Pane> panes = {
        {m_pToolBox, def("ToolBox", PaneSideBit(PaneSide::Left), PaneSide::Left, 120)},
        {m_pColorBar, def("ColourBar", PaneSideBit(PaneSide::Bottom), PaneSide::Bottom, 95)},
        {m_pSettings, def("Settings", kAllPaneSides, PaneSide::Right, 220)},
    };
    m_pAutoHide = new CAutoHidePanes(this, std::move(panes), LoadResString(IDS_AUTO_HIDE, QStringLiteral("Auto Hide")));
    const QString saved = LookSettings().GetString(QStringLiteral("Panes"), QStringLiteral("AutoHide"));
    if (!saved.isEmpty())
        m_pAutoHide->Restore(saved);
    // Connected after Restore, so that putting the saved state back does not write it out again at
    // once.
    connect(m_pAutoHide, &CAutoHidePanes::stateChanged, this, &CMainFrame::SaveAutoHideState);
}

// Runs on each change of the panes rather than at exit, so the layout does not depend on how the
// run ends.
void CMainFrame::SaveAutoHideState()
{
    CSettingsStore settings = LookSettings();
    settings.SetValue(QStringLiteral("Panes"), QStringLiteral("AutoHide"), m_pAutoHide->Save());
    settings.Sync();
}

void CMainFrame::CreateStatusBar()
{
    QStatusBar* bar = statusBar();
    bar->setObjectName(QStringLiteral("StatusBar"));
    m_pSizePane = new QLabel(bar);
    m_pSizePane->setObjectName(QStringLiteral("CanvasSizePane"));
    m_pSizePane->setMinimumWidth(140);
    m_pSizePane->setAlignment(Qt::AlignCenter);
    // A permanent widget keeps its place at the right and is not covered when a command's status
    // tip is shown.
    bar->addPermanentWidget(m_pSizePane);
    // The lock panes: each as wide as its text, empty while its lock is off.
    for (UINT id : {kIdIndicatorCaps, kIdIndicatorNum, kIdIndicatorScroll}) {
        auto* pane = new QLabel(bar);
        pane->setObjectName(QStringLiteral("Indicator%1").arg(id));
        pane->setAlignment(Qt::AlignCenter);
        // Measured with the text of the lock switched on, plus 10 pixels, so that the neighbouring
        // panes do not shift when a lock goes on or off.
        pane->setMinimumWidth(pane->fontMetrics().horizontalAdvance(LockPaneText(id, true)) + 10);
        bar->addPermanentWidget(pane);
        m_lockPanes.insert(id, pane);
    }
}

// Null for an id that is not one of the three lock indicators.
QLabel* CMainFrame::LockPane(UINT indicatorId) const { return m_lockPanes.value(indicatorId); }

void CMainFrame::UpdateLockPanes()
{
    const KeyboardLocks locks = QueryKeyboardLocks();
    const std::pair<UINT, bool> states[] = {
        {kIdIndicatorCaps, locks.caps}, {kIdIndicatorNum, locks.num}, {kIdIndicatorScroll, locks.scroll}};
    for (const auto& [id, on] : states)
        if (QLabel* pane = m_lockPanes.value(id)) {
            // The text is set only when it differs; otherwise the timer would make the labels
            // update four times a second for nothing.
            const QString text = LockPaneText(id, on);
            if (pane->text() != text)
                pane->setText(text);
        }
}

void CMainFrame::OnAbout()
{
    CAboutDlg dlg(ReadAboutSite(GetManufactoryIniPath()), this);
    dlg.exec();
}

// Must run before the editor is of use: it gives the view its document, picture and current tool,
// then binds the side bars to the view. False means that the canvas could not be turned into a
// display picture or the view was not ready; the binding is done even then.
bool CMainFrame::InitialUpdate(CKelvaryDoc* doc)
{
    m_pDoc = doc;
    const int w = m_canvas.size.width;
    const int h = m_canvas.size.height;
    const std::optional<std::vector<BYTE>> picture = DisplayFromCanvas(m_canvas.pixels, w, h);
    // Points into the local picture, which is gone when this function returns. Without a picture
    // the view gets null and a count of 0.
    const BYTE* cells = picture ? picture->data() : nullptr;
    const qint64 available = picture ? qint64(picture->size()) : 0;
    const bool viewReady = m_pView->OnInitialUpdate(doc, w, h, cells, available, m_nCurrentToolType);
    // Follows the view's own initialisation, because the width passed here is read from the view.
    m_pSettings->Bind(doc, m_pView, m_pView->CanvasWidth());
    m_pColorBar->BindView(m_pView);
    UpdateCommandUI();
    return viewReady && picture.has_value();
}

// Used by the script runner. True says that the action was triggered, not that it succeeded: an
// apply the designer declines also returns true, which is why the runner tests Applied()
// separately. The call returns only after the handler has, including any modal dialog it opened.
bool CMainFrame::RunCommand(UINT id)
{
    // Brings the enabled flags up to date first, since the test below relies on them.
    UpdateCommandUI();
    QAction* action = Action(id);
    if (!action || !action->isEnabled()) return false;
    action->trigger();
    return true;
}

// Needs the actions of CreateCommands to exist, as most are used without a null test. It runs
// often, which costs little: setting a flag to the value it already has does nothing in Qt.
void CMainFrame::UpdateCommandUI()
{
    for (UINT id : {kIdEditCut, kIdEditCopy, kIdEditPaste, kIdZoomIn, kIdZoomOut})
        m_actions.value(id)->setEnabled(m_pView->IsCommandEnabled(id));
    m_actions.value(kIdEditUndo)->setEnabled(m_pDoc && m_pDoc->CanUndo());
    m_actions.value(kIdEditRedo)->setEnabled(m_pDoc && m_pDoc->CanRedo());
    for (UINT id : {kIdSavePattern, kIdNewPattern, kIdImportBmp}) m_actions.value(id)->setEnabled(false);
    // setChecked does not emit triggered, so this does not call SetLook again. The exclusive group
    // unchecks the previous look.
    if (QAction* look = Action(UINT(m_nLook))) look->setChecked(true);
    UpdateSizePane();
    UpdateLockPanes();
}

// Already reached during construction, when no document is bound; the pane is blank then.
void CMainFrame::UpdateSizePane()
{
    if (!m_pSizePane) return;
    if (!m_pDoc) {
        m_pSizePane->clear();
        return;
    }
    // The size is asked of the view, so a height changed through OnAdjustHeight shows at the next
    // refresh.
    m_pSizePane->setText(CanvasSizeText(LoadResString(IDS_CANVAS_SIZE, QStringLiteral("Width: %d  Height: %d")),
                                        m_pView->CanvasWidth(), m_pView->CanvasHeight()));
}

// Normalises the id before it is used or stored, and saves it under the key the constructor reads
// at the next start.
void CMainFrame::SetLook(int id)
{
    m_nLook = NormaliseLook(id);
    ApplyLookStyle();
    CSettingsStore settings = LookSettings();
    settings.SetValue(QStringLiteral("Settings"), QString::fromLatin1(kLookSettingName), m_nLook);
    settings.Sync();
    UpdateCommandUI();
    update();
}

void CMainFrame::ApplyLookStyle()
{
    // A style already in force is kept (every window of the program is polished again otherwise);
    // the look's colours are set when they differ.
    QStyle* current = QApplication::style();
    const LookColours look = ColoursOfLook(m_nLook);
    // A CVeltaStyle never matches, whatever name it reports, so leaving the Standard look always
    // installs the new style.
    auto isStyle = [current](const char* name) {
        return qobject_cast<CVeltaStyle*>(current) == nullptr && current->name().compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
    };
    QPalette palette;
    switch (look.style) {
    case LookStyle::Standard: {
        // QApplication takes ownership of the new style and may delete the old one, so "current"
        // must not be used after this; the next line asks for the style afresh.
        if (!qobject_cast<CVeltaStyle*>(current)) QApplication::setStyle(new CVeltaStyle);
        palette = QApplication::style()->standardPalette();
        break;
    }
    case LookStyle::Classic:
        // When Qt cannot create the style, the one in force stays and only the look's colours are
        // applied. The Flat case works the same way.
        if (!isStyle("windows"))
            if (QStyle* style = QStyleFactory::create(QStringLiteral("Windows"))) QApplication::setStyle(style);
        palette = LookPalette(look);
        break;
    case LookStyle::Flat:
        if (!isStyle("fusion"))
            if (QStyle* style = QStyleFactory::create(QStringLiteral("Fusion"))) QApplication::setStyle(style);
        palette = LookPalette(look);
        break;
    }
    if (QApplication::palette() != palette) QApplication::setPalette(palette);
}

void CMainFrame::OnToolChosen(int, int toolType)
{
    // Recorded even before there is a document: InitialUpdate hands this value to the view, so a
    // tool selected during construction is not lost.
    m_nCurrentToolType = toolType;
    // The view selects the tool, destroying the old one.
    m_pView->ChooseToolFromToolBox(toolType);
    UpdateCommandUI();
}

void CMainFrame::OnColourChosen(int which, quint32 colour)
{
    // The bar holds the colour already; the drawing settings take it for the tools.
    (which == 0 ? TheDrawSettings().foreground : TheDrawSettings().background) = COLORREF(colour);
}

void CMainFrame::OnShaping()
{
    if (m_pDoc) ApplyHeelShaping(*m_pDoc, *m_pView, m_heel);
    // A scroll area paints its contents on the viewport, so that is the widget to repaint, not the
    // view itself.
    m_pView->viewport()->update();
    UpdateCommandUI();
}

void CMainFrame::OnAdjustHeight()
{
    if (!m_pDoc) return;
    CDlgHeight dlg(this);
    dlg.SetHeight(m_pView->CanvasHeight());
    if (dlg.exec() != QDialog::Accepted) return;
    DrawSettings& settings = TheDrawSettings();
    // The width stays as it is and only the height comes from the dialog: a 144 x 400 canvas with
    // 450 entered becomes 144 x 450.
    settings.block.targetWidth = m_pView->CanvasWidth();
    settings.block.targetHeight = dlg.Height();
    // The resize tool, finished with the target size, committed as one action.
    auto resize = std::make_unique<CResize>(settings.block.targetWidth, settings.block.targetHeight, 0);
    resize->m_nType = kToolResize;
    // Ownership of the tool passes to the view here, so "resize" is empty afterwards. It must be
    // installed before Commit, which acts on the view's tool.
    m_pView->InstallTool(std::move(resize), kToolResize);
    m_pView->Commit();
    m_pView->viewport()->update();
    UpdateCommandUI();
}

void CMainFrame::OnLineMode()
{
    DrawSettings& settings = TheDrawSettings();
    CLineMode dlg(this);
    dlg.SetValues(settings.block.lineType, settings.block.lineGap);
    // Cancel leaves both values as they were. On OK they are narrowed to the 16 bits the settings
    // store; no cell of the canvas is changed here.
    if (dlg.exec() != QDialog::Accepted) return;
    settings.block.lineType = std::int16_t(dlg.LineType());
    settings.block.lineGap = std::int16_t(dlg.LineGap());
}

// Snapshot, check, question, store, close, in that order. Each early return after the snapshot
// leaves the editor open with m_bApplied unset, so a script then goes on to its next step.
void CMainFrame::OnApply()
{
    if (!m_pDoc) {
        // No picture to give back: the editor closes without writing.
        close();
        return;
    }
    // One copy serves both the check and the store, so what is written is what was checked,
    // although the question box runs an event loop in between.
    const std::vector<BYTE> picture = m_pView->WorkingPixels();
    const int w = m_pView->CanvasWidth();
    const int h = m_pView->CanvasHeight();
    // Cells that would be cut or a heel that would not reopen as drawn: the designer decides
    // first, and may go back to editing.
    if (const HeelApplyFindings findings = CheckHeelApply(picture, w, h, m_heel, &m_canvas); findings.Any()) {
        // Anything but Yes counts as going back to editing.
        if (HosMessageBox(HeelApplyQuestion(findings), windowTitle(), MB_YESNO | MB_ICONWARNING) != IDYES)
            return;
    }
    StoreFailure reason = StoreFailure::None;
    if (!ApplyHeel(m_canvas, picture, w, h, m_heel, &reason)) {
        // Nothing reached the pattern editor: the designer's work stays in the open editor.
        HosMessageBox(StoreFailureText(reason), windowTitle(), MB_OK | MB_ICONERROR);
        return;
    }
    // Set only once the store has succeeded, and before closing, so that the script runner finds
    // it when RunCommand returns and ends the run.
    m_bApplied = true;
    close();
}

} // namespace kelvary
