// The main window's drawing-tool parts: the tool box, the tool-options pane with its commands,
// the undo and redo drop-downs, and the commands that work the rectangle selection.
#include "shell/widgets/MainFrame.h"

#include "common/StringTable.h"
#include "common/widgets/UndoDropDown.h"
#include "document/DocumentServices.h"
#include "document/SelectionCommands.h"
#include "document/SockDoc.h"
#include "document/ToolCommands.h"
#include "document/ToolSelection.h"
#include "document/UndoHistory.h"
#include "document/widgets/ChildFrame.h"
#include "document/widgets/DrawView.h"
#include "document/widgets/WorkTreeBar.h"
#include "shell/AppContext.h"
#include "platform/MessageBox.h"
#include "shell/FrameCommands.h"
#include "shell/FrameLayout.h"
#include "shell/ToolBoxContent.h"
#include "shell/ToolOptionsContent.h"
#include "shell/widgets/ToolBox.h"
#include "shell/widgets/ToolOptionIcons.h"
#include "shell/widgets/ToolOptionsPane.h"
#include "tools/ToolSettings.h"

#include <QDockWidget>
#include <QLineEdit>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <QToolBar>

#include <algorithm>

namespace {

// The option commands that take their value from a combo box or an edit box; choosing their
// action alone does nothing.
bool TakesValue(UINT id)
{
    // RegisterToolHandlers gives these ids an empty command, and their values arrive through
    // RunOptionValue instead. An id left out here would run without a value whenever its action is
    // triggered.
    switch (id) {
    case toolopt::kLineAngleCombo:
    case toolopt::kDashCombo:
    case toolopt::kDashLengthEdit:
    case toolopt::kFontName:
    case toolopt::kFontSize:
    case toolopt::kTextEdit:
    case toolopt::kRotationCombo:
    case settingscmd::kRatioCombo:
    case settingscmd::kCountEdit: return true;
    default: return false;
    }
}

// Every command id the options toolbars show.
std::vector<UINT> OptionButtonIds()
{
    // Keeps the first place of an id that stands on several toolbars. Zero and
    // kUnnamedOptionButton are left out, because neither can serve as the key of an action.
    std::vector<UINT> ids;
    for (UINT bar : OptionsToolbarIds())
        for (UINT id : OptionsToolbarButtons(bar))
            if (id != 0 && id != kUnnamedOptionButton && std::find(ids.begin(), ids.end(), id) == ids.end())
                ids.push_back(id);
    return ids;
}

// The tool-options pane's caption: a thin strip to take the pane by, drawn as the style draws
// the caption of a pane without a title (a 2-pixel line along its top).
class CPaneGrip : public QWidget
{
public:
    using QWidget::QWidget;
    // Only the height counts: 4 pixels are asked for, and the zero width leaves the pane's width
    // to the dock and its content.
    QSize sizeHint() const override { return QSize(0, 4); }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        QStyleOptionDockWidget option;
        option.initFrom(this);
        option.rect = rect();
        option.title.clear();
        // The grip's parent, the dock it was made with, is given to the style as the widget being
        // drawn, while the option's rectangle and state come from the grip.
        style()->drawControl(QStyle::CE_DockWidgetTitle, &option, &painter, parentWidget());
    }
};

// Checkable is set before checked, because the check mark has a meaning only on a checkable
// action.
void ApplyState(QAction& action, const CommandState& state)
{
    action.setEnabled(state.enabled);
    action.setCheckable(state.checkable);
    action.setChecked(state.checked);
}

// The main window as the tool commands use it.
class CFrameToolCommandHost : public IToolCommandHost
{
public:
    // Keeps just a reference to the frame. RegisterToolCommands makes a host on the stack for each
    // command, so it lives no longer than that one call.
    explicit CFrameToolCommandHost(CMainFrame& frame) : m_frame(frame) {}

    bool SelectToolBoxButton(int toolType) override
    {
        return m_frame.ToolBox() && m_frame.ToolBox()->SetSelected(toolType);
    }
    UINT OptionsPaneToolbar() const override
    {
        // Zero stands for no options pane at all.
        return m_frame.PropertiesBar() ? m_frame.PropertiesBar()->ToolbarId() : 0;
    }
    void CreatePropertiesBar(UINT toolbarId, UINT cold, UINT disabled, UINT hot) override
    {
        m_frame.CreatePropertiesBar(toolbarId, cold, disabled, hot);
    }
    void SelectTool(int toolType) override { m_frame.SelectTool(toolType); }
    CSockDoc* Document() const override { return m_frame.ActiveSockDoc(); }

private:
    CMainFrame& m_frame;
};

} // namespace

// Makes the content for the three panes known here and returns null for any other id. The widgets
// are made without a parent, so the caller has to place them in the dock; the frame keeps plain
// pointers for its later updates.
QWidget* CMainFrame::MakeToolPaneContent(UINT paneId, QDockWidget* dock)
{
    if (paneId == ID_TOOL_BOX) {
        m_pToolBox = new CToolBoxBarEx;
        connect(m_pToolBox, &CToolBoxBarEx::ToolClicked, this, &CMainFrame::OnToolBox);
        return m_pToolBox;
    }
    if (paneId == ID_VIEW_MERGE_LIST) {
        m_pWorkTreeBar = new CWorkTreeBar;
        // The bar asks this function for its data, so it reads the view active at that moment.
        // Without a view that has a document, only the machine type is filled in and the other
        // fields keep their defaults.
        m_pWorkTreeBar->SetSource([this] {
            CWorkTreeBar::Source source;
            source.machineType = GetCurrentMachineType();
            if (const CDrawView* view = GetActiveDrawView(); view && view->Document()) {
                source.presentKinds = view->Document()->m_presentViews;
                source.activeKind = view->m_nKind;
                source.mergedKind = view->m_nMergeView;
            }
            return source;
        });
        m_pWorkTreeBar->SetMergeHandler(
            [this](int parent, int child, bool merged) { SetViewMerge(parent, child, merged); });
        return m_pWorkTreeBar;
    }
    if (paneId != ID_TOOL_OPTIONS)
        return nullptr;
    // The actions are made before any options toolbar, because CreatePropertiesBar gives each new
    // pane a function that finds its actions by id.
    CreateOptionActions();
    // A thin grip instead of a caption.
    dock->setTitleBarWidget(new CPaneGrip(dock));
    // The first pane has no toolbar.
    m_pPropertiesBar = new CPropertiesViewBar(ToolOptionsBar{}, {});
    return m_pPropertiesBar;
}

// Makes one action for each id from three lists: the toolbar buttons, the document's option
// commands and the settings commands. The lists may overlap, since an id met again finds the
// action already stored in m_actions.
void CMainFrame::CreateOptionActions()
{
    std::vector<UINT> ids = OptionButtonIds();
    for (UINT id : ToolOptionCommandIds())
        ids.push_back(id);
    for (UINT id : CSettingsCommands::Ids())
        ids.push_back(id);
    for (UINT id : ids) {
        QAction* action = m_actions.value(id);
        // An action that already exists keeps its name, data and connection. It gets an icon only
        // if it has none, so an icon set earlier stays.
        if (!action) {
            action = new QAction(this);
            action->setObjectName(QStringLiteral("ID_%1").arg(id));
            action->setData(id);
            connect(action, &QAction::triggered, this, [this, id] { OnCommand(id); });
            m_actions.insert(id, action);
        }
        if (action->icon().isNull())
            action->setIcon(ToolOptionIcon(id));
    }
}

// Makes the undo and redo drop-downs from the actions of the main toolbar's commands. If the
// toolbar or an action is absent, that button's member is left untouched, and
// CreateToolbarCustomizer tests both members before using them.
void CMainFrame::CreateUndoButtons()
{
    QToolBar* bar = ToolBar(IDR_MAINFRAME);
    for (const UndoMode mode : {UndoMode::Undo, UndoMode::Redo}) {
        QAction* action = Action(mode == UndoMode::Undo ? ID_UNDO : ID_REDO);
        if (!bar || !action)
            continue;
        auto* button = new CUndoButton(action, mode);
        button->setObjectName(mode == UndoMode::Undo ? QStringLiteral("UndoButton") : QStringLiteral("RedoButton"));
        button->setAutoRaise(true);
        // These are the toolbar's values of the moment. The two connections below carry later
        // changes over, because the toolbar adjusts only the buttons it makes itself.
        button->setIconSize(bar->iconSize());
        button->setToolButtonStyle(bar->toolButtonStyle());
        // The names are fetched from the document active when they are asked for, so the button
        // needs no notice when another document comes to the front.
        button->SetNamesSource([this, mode] {
            CSockDoc* doc = ActiveSockDoc();
            if (!doc)
                return QStringList{};
            return mode == UndoMode::Undo ? doc->Editing().UndoNames() : doc->Editing().RedoNames();
        });
        // n is the number of steps to take in one go; the plain ID_UNDO and ID_REDO handlers use
        // OnEditUndo and OnEditRedo, which take no count.
        button->SetApply([this, mode](int n) {
            if (CSockDoc* doc = ActiveSockDoc())
                mode == UndoMode::Undo ? doc->Undo(n) : doc->Redo(n);
            UpdateCommandUI();
        });
        // The action stays the window's for the menus and the shortcuts; the toolbar shows the
        // button in its place (CreateToolbarCustomizer).
        connect(bar, &QToolBar::iconSizeChanged, button, &QToolButton::setIconSize);
        connect(bar, &QToolBar::toolButtonStyleChanged, button, &QToolButton::setToolButtonStyle);
        (mode == UndoMode::Undo ? m_pUndoButton : m_pRedoButton) = button;
    }
}

void CMainFrame::RegisterToolHandlers()
{
    for (UINT id : ToolOptionCommandIds()) {
        CommandFunction command = [this, id] {
            RunToolOptionCommand(ActiveSockDoc(), id);
            UpdateCommandUI();
        };
        // Only the command is emptied. The update callback below is still registered, so the box's
        // action goes on following the enabled state.
        if (TakesValue(id))
            command = [] {};
        SetCommandHandler(id, std::move(command),
                          [this, id](QAction& a) { ApplyState(a, ToolOptionCommandState(ActiveSockDoc(), id)); });
    }
    // The settings commands get a fresh SettingsContext for each run and each state query, so they
    // see the document, view and tool of that moment.
    for (UINT id : CSettingsCommands::Ids()) {
        CommandFunction command = [this, id] {
            m_settingsCommands.Run(id, SettingsContext());
            UpdateCommandUI();
        };
        if (TakesValue(id))
            command = [] {};
        SetCommandHandler(id, std::move(command),
                          [this, id](QAction& a) { ApplyState(a, CSettingsCommands::State(id, SettingsContext())); });
    }

    // Undo and redo of the active document.
    SetCommandHandler(
        ID_UNDO,
        [this] {
            if (CSockDoc* doc = ActiveSockDoc())
                doc->Editing().OnEditUndo(*doc);
            UpdateCommandUI();
        },
        [this](QAction& a) {
            CSockDoc* doc = ActiveSockDoc();
            a.setEnabled(doc && doc->Editing().CanUndo());
        });
    SetCommandHandler(
        ID_REDO,
        [this] {
            if (CSockDoc* doc = ActiveSockDoc())
                doc->Editing().OnEditRedo(*doc);
            UpdateCommandUI();
        },
        [this](QAction& a) {
            CSockDoc* doc = ActiveSockDoc();
            a.setEnabled(doc && doc->Editing().CanRedo());
        });

    // The rectangle selection: all of the active view's layer, and moving or copying the block.
    SetCommandHandler(
        ID_EDIT_SELECT_ALL,
        [this] {
            if (CDrawView* view = GetActiveDrawView(); view && view->Document())
                SelectAllInView(*view);
            UpdateCommandUI();
        },
        [this](QAction& a) {
            const CDrawView* view = GetActiveDrawView();
            a.setEnabled(view && view->Document());
        });
    SetCommandHandler(
        ID_COPY_SWITCH,
        [this] {
            if (CSockDoc* doc = ActiveSockDoc())
                ToggleCopySwitch(*doc);
            UpdateCommandUI();
        },
        [this](QAction& a) {
            const CSockDoc* doc = ActiveSockDoc();
            // The menu text changes with the state of the block. When the command does not apply,
            // or CopySwitchText gives nothing, the ordinary menu label is put back so that no old
            // text remains.
            const bool applies = doc && CanToggleCopySwitch(*doc);
            a.setEnabled(applies);
            const QString text = applies ? CopySwitchText(*doc) : QString();
            a.setText(text.isEmpty() ? CommandMenuLabel(ID_COPY_SWITCH) : text);
        });

    RegisterToolCommands();
}

void CMainFrame::RegisterToolCommands()
{
    for (const ToolCommandRow& row : ToolCommandTable()) {
        // The id is copied out of the row, so the handler holds no reference into the table.
        const UINT id = row.id;
        SetCommandHandler(id, [this, id] {
            CFrameToolCommandHost host(*this);
            RunToolCommand(id, host);
            UpdateCommandUI();
        });
    }
}

// Receives the values chosen in the options pane, through the run service set in
// CreatePropertiesBar. Handles decides the route: settings commands go to m_settingsCommands, the
// rest to the active document, which may be null.
void CMainFrame::RunOptionValue(UINT id, const ToolOptionValue& value)
{
    if (CSettingsCommands::Handles(id)) {
        const SettingsCommandResult result = m_settingsCommands.Run(id, SettingsContext(), value);
        if (result == SettingsCommandResult::CustomRatio) {
            // The dialog keeps the two counts in the settings.
            int on = 0;
            int off = 0;
            // The custom ratio is applied only if the dialog returns true.
            if (DocumentDialogs().RunRubberRatio(on, off))
                CSettingsCommands::ApplyCustomRatio(SettingsContext());
        }
        // Any result but Done puts the stored count back into the box, so that it shows the value
        // in force and not the refused entry. Only a count that is too large also brings the
        // message and returns the focus to the box.
        if (id == settingscmd::kCountEdit && result != SettingsCommandResult::Done) {
            if (m_pPropertiesBar)
                m_pPropertiesBar->ShowCount(GetToolSettings()->m_nInsertCount);
            if (result == SettingsCommandResult::CountTooLarge) {
                HosMessageBox(LoadResString(settingscmd::IDS_INSERT_COUNT_LIMIT,
                                            QStringLiteral("The most rows or columns is 100!")),
                              windowTitle(), MB_OK);
                if (QLineEdit* edit = m_pPropertiesBar ? m_pPropertiesBar->Edit(settingscmd::kCountEdit) : nullptr)
                    edit->setFocus();
            }
        }
    } else {
        RunToolOptionCommand(ActiveSockDoc(), id, value);
    }
    UpdateCommandUI();
}

// Gathers the state of the moment. doc may be null, and hasActiveView asks for a view that also
// has a document, so the two can be tested apart.
SettingsCommandContext CMainFrame::SettingsContext() const
{
    SettingsCommandContext context;
    context.doc = ActiveSockDoc();
    context.toolBoxToolId = m_nCurrentTool;
    const CDrawView* view = GetActiveDrawView();
    context.hasActiveView = view && view->Document();
    return context;
}

// Gives null both when no document is active and when the active one is of another type, which is
// why the callers test the result.
CSockDoc* CMainFrame::ActiveSockDoc() const
{
    return dynamic_cast<CSockDoc*>(ActiveDocument());
}

void CMainFrame::OnToolBox(int toolId)
{
    // Stored first for two reasons. SelectTool returns early when no child window is open, and the
    // choice must still be remembered; and a rebuild of the options refreshes the commands, whose
    // SettingsContext reads this member.
    m_nCurrentTool = toolId;
    UpdateToolOptions(toolId, false);
    SelectTool(toolId);
    UpdateCommandUI();
}

// Without a child window and its tabbed view nothing changes, not even the current tool. With them
// the tool is stored before the document is looked for, so it is kept even if the active view has
// none.
void CMainFrame::SelectTool(int toolId)
{
    CChildFrame* child = ActiveChildFrame();
    if (!child || !child->GetTabbedView())
        return;
    m_nCurrentTool = toolId;
    CDrawView* view = child->GetActivePatternView();
    CSockDoc* doc = view ? view->Document() : nullptr;
    if (!doc)
        return;
    // A moved block is dropped first; the document then goes on with the chosen tool, so that
    // the document, the tool box and the options agree.
    ::SelectTool(*doc, toolId, view->Kind());
}

// Selects a tool from code instead of by a click. False means there is no tool box or it did not
// take the tool, and nothing further is done then. True does not promise that a document took the
// tool, since SelectTool may have found none.
bool CMainFrame::ActivateTool(int toolId)
{
    if (!m_pToolBox || !m_pToolBox->SetSelected(toolId))
        return false;
    UpdateToolOptions(toolId, false);
    SelectTool(toolId);
    return true;
}

// The result has two meanings: the toolbar id when the present pane can stay, otherwise 1 or 0 for
// whether a new pane was made. With no pane yet, the current id counts as 0.
int CMainFrame::UpdateToolOptions(int toolId, bool force)
{
    const ToolOptionsBar bar = ToolOptionsBarOf(toolId);
    const UINT current = m_pPropertiesBar ? m_pPropertiesBar->ToolbarId() : 0;
    if (!OptionsPaneNeedsRebuild(current, bar.toolbarId, force))
        return int(bar.toolbarId);
    return CreatePropertiesBar(bar.toolbarId, bar.cold, bar.disabled, bar.hot) ? 1 : 0;
}

// Builds a complete new pane and swaps it into the dock, since a pane is made for one toolbar.
// Returns false, with nothing changed, if the dock does not exist.
bool CMainFrame::CreatePropertiesBar(UINT toolbarId, UINT cold, UINT disabled, UINT hot)
{
    QDockWidget* dock = Pane(ID_TOOL_OPTIONS);
    if (!dock)
        return false;
    // The pane keeps these functions and calls them later, so each looks up the active document
    // when called and captures nothing but the frame.
    OptionsPaneServices services;
    services.action = [this](UINT id) { return Action(id); };
    services.run = [this](UINT id, const ToolOptionValue& value) { RunOptionValue(id, value); };
    services.fontDpiY = [this] {
        const CSockDoc* doc = ActiveSockDoc();
        const auto* view = doc ? dynamic_cast<const CDrawView*>(doc->GetView(0)) : nullptr;
        // Zero means that no view is there to take the resolution from.
        return view ? view->logicalDpiY() : 0;
    };
    const CSockDoc* doc = ActiveSockDoc();
    auto* pane = new CPropertiesViewBar(ToolOptionsBar{toolbarId, cold, disabled, hot}, std::move(services),
                                        doc ? doc->GetTool() : nullptr);
    // The controls show the states of the moment.
    UpdateCommandUI();
    // The height depends on how the controls wrap at the dock's width. The width is taken as at
    // least 1, so a dock that still has width 0 asks for the height at width 1.
    pane->setMinimumHeight(pane->heightForWidth(std::max(dock->width(), 1)));
    // The old pane must be fetched before setWidget, after which the dock returns the new one.
    QWidget* old = dock->widget();
    dock->setWidget(pane);
    pane->show();
    if (old) {
        old->hide();
        // Deletion waits for the event loop, so a call still running inside the old pane can
        // return first.
        old->deleteLater();
    }
    m_pPropertiesBar = pane;
    FitPropertiesPane();
    return true;
}

DWORD CMainFrame::GetToolOptionFlags() const
{
    // The leading :: is needed, because this method hides the free function of the same name.
    return ::GetToolOptionFlags(m_nCurrentTool);
}

// Renews the texts of the tool box, its dock and the undo buttons, each only if it exists. The
// options pane is rebuilt by force, because a change of language leaves its toolbar id the same.
void CMainFrame::RetranslateToolPanes()
{
    if (m_pToolBox)
        m_pToolBox->UpdateTexts();
    if (QDockWidget* dock = Pane(ID_TOOL_BOX))
        dock->setWindowTitle(ToolBoxCaption());
    for (CUndoButton* button : {m_pUndoButton, m_pRedoButton})
        if (button)
            button->SetLabelFormat(UndoLabelFormat(button->Mode()));
    // The combo boxes take the texts of the language.
    UpdateToolOptions(m_nCurrentTool, true);
}

void CMainFrame::UpdateToolPanes()
{
    if (!m_pPropertiesBar)
        return;
    const CSockDoc* doc = ActiveSockDoc();
    // A null document is passed on, so the controls also get their states when nothing is open.
    m_pPropertiesBar->UpdateStates([doc](UINT id) { return ToolOptionCommandState(doc, id); });
}
