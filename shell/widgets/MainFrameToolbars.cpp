// The main window's toolbar customisation: the toolbars follow the designer's layout (kept in the
// settings), the control-bar context menu offers the toolbar list and "Customize...", and the
// customisation dialog lists the commands by their menu.
#include "shell/widgets/MainFrame.h"

#include "common/StringTable.h"
#include "common/ToolbarLayout.h"
#include "common/widgets/ToolbarCustomizer.h"
#include "common/widgets/UndoDropDown.h"
#include "platform/SettingsStore.h"
#include "shell/AppContext.h"
#include "shell/Folders.h"
#include "shell/FrameCommands.h"
#include "shell/FrameLayout.h"
#include "shell/widgets/CommandIcons.h"
#include "shell/widgets/ShapeMenu.h"
#include "tools/ToolSettings.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QLineEdit>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>
#include <QWidgetAction>

#include <set>

namespace {

// The settings entry of the toolbar layout, in the workspace section.
constexpr char kToolbarLayoutEntry[] = "ToolbarLayout";
constexpr UINT IDS_CUSTOMIZE_COMMAND = 148;

// The toolbars the designer arranges: every toolbar but the colours to process, whose buttons
// follow the floating block.
bool IsCustomisable(UINT toolbarId) { return toolbarId != IDR_CONTEXT_TOOLBAR; }

bool IsHighColour()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return !screen || screen->depth() > 8;
}

} // namespace

QString CMainFrame::CustomizeText()
{
    return LoadResString(IDS_CUSTOMIZE_COMMAND, QStringLiteral("&Customize..."));
}

void CMainFrame::CreateToolbarCustomizer()
{
    // Buttons with a widget of their own: the view label, the chain name and the undo and redo
    // drop-downs. Each stands on one toolbar at most.
    const auto widgetAction = [this](UINT id, QWidget* widget) {
        auto* action = new QWidgetAction(this);
        action->setObjectName(QStringLiteral("Widget%1").arg(id));
        action->setData(id);
        action->setDefaultWidget(widget);
        m_widgetActions[id] = action;
    };
    widgetAction(ID_MAP_VIEWS_LABEL, m_mapViewsLabel);
    widgetAction(ID_CHAIN_NAME, m_chainName);
    if (m_pUndoButton)
        widgetAction(ID_UNDO, m_pUndoButton);
    if (m_pRedoButton)
        widgetAction(ID_REDO, m_pRedoButton);

    // The shipped buttons of each toolbar as its reset leaves them for this machine, and the
    // kind every button has there.
    const int machineType = GetCurrentMachineType();
    const ColumnGroupUse groups = CurrentColumnGroups();
    std::vector<ToolbarLayoutBar> shipped;
    std::set<UINT> known;
    for (const ToolbarDef& def : FrameToolbars()) {
        if (!IsCustomisable(def.id))
            continue;
        ToolbarLayoutBar bar{def.id, {}, {}};
        for (const ToolbarButton& button : ResetToolbar(def.id, machineType, groups)) {
            if (button.kind != ToolbarButtonKind::Separator && !Action(button.id) && !m_widgetActions.count(button.id))
                continue;
            bar.buttons.push_back(button.kind == ToolbarButtonKind::Separator ? 0 : button.id);
            if (button.kind == ToolbarButtonKind::Separator)
                continue;
            m_buttonKinds.emplace(button.id, ToolbarButtonPlace{button, def.id});
            known.insert(button.id);
            // The picture of its toolbar, also for the buttons shown by a widget (undo, redo).
            if (QAction* action = Action(button.id)) {
                const ToolbarImages images = GetToolbarImages(def.id, machineType, IsHighColour());
                CommandIconOptions options;
                options.terry7F = images.cold == 398;
                options.hot = images.hot != 0;
                action->setIcon(CommandIcon(button.id, options));
            }
        }
        shipped.push_back(std::move(bar));
    }

    // The commands by the menu that holds them, then every command.
    std::vector<ToolbarCommandCategory> categories;
    std::set<UINT> all = known;
    const std::vector<MenuEntry> menu = BuildMenu(IDR_PATTERN_MENU, CurrentMenuContext());
    for (std::size_t place = 0; place < menu.size(); ++place) {
        const MenuEntry& popup = menu[place];
        ToolbarCommandCategory category{StripMenuLabel(popup.text), {}};
        // The menu's name in the language shown when the list is filled.
        category.nameOf = [this, place, fallback = category.name] {
            const std::vector<MenuEntry> now = BuildMenu(IDR_PATTERN_MENU, CurrentMenuContext());
            return place < now.size() ? StripMenuLabel(now[place].text) : fallback;
        };
        for (UINT id : MenuCommandIds(popup.items)) {
            if (!Action(id) || id == ID_VIEW_TOOLBARS || (id >= ID_FILE_MRU_FILE1 && id < ID_FILE_MRU_FILE1 + 16))
                continue;
            if (std::find(category.commands.begin(), category.commands.end(), id) == category.commands.end())
                category.commands.push_back(id);
            all.insert(id);
        }
        if (!category.commands.empty())
            categories.push_back(std::move(category));
    }
    const auto allCommands = [] { return StripMenuLabel(LoadResString(IDS_CUSTOMIZE_ALL_COMMANDS, QStringLiteral("All Commands"))); };
    categories.push_back(ToolbarCommandCategory{allCommands(), std::vector<UINT>(all.begin(), all.end()), allCommands});

    CToolbarLayout layout(
        std::move(shipped), [all](UINT id) { return all.count(id) > 0; },
        {ID_MAP_VIEWS_LABEL, ID_CHAIN_NAME, ID_UNDO, ID_REDO});
    m_customizer = new CToolbarCustomizer(
        this, std::move(layout),
        [this](QToolBar* bar, UINT barId, const std::vector<UINT>& buttons) { FillToolbarButtons(bar, barId, buttons); },
        [](const QByteArray& saved) {
            if (CSettingsStore* settings = AppSettings()) {
                settings->SetValue(QString::fromLatin1(kSettingsSection), QString::fromLatin1(kToolbarLayoutEntry),
                                   QString::fromUtf8(saved));
                settings->Sync();
            }
        });
    for (const ToolbarDef& def : FrameToolbars())
        if (IsCustomisable(def.id))
            m_customizer->AddShippedToolbar(def.id, m_toolbars.at(def.id), [id = def.id] { return ToolbarTitle(id); });
    m_customizer->SetCatalogue(std::move(categories), [this](UINT id) {
        if (const auto it = m_widgetActions.find(id); it != m_widgetActions.end() && (id == ID_MAP_VIEWS_LABEL || id == ID_CHAIN_NAME)) {
            // The boxes are shown in the list by their prompt's tooltip.
            it->second->setText(GetCommandPrompt(id).toolTip.isEmpty() ? QString::number(id) : GetCommandPrompt(id).toolTip);
            return static_cast<QAction*>(it->second);
        }
        return Action(id);
    });

    m_customizeAction = new QAction(CustomizeText(), this);
    m_customizeAction->setObjectName(QStringLiteral("ID_%1").arg(ID_CUSTOMIZE));
    m_customizeAction->setData(ID_CUSTOMIZE);
    connect(m_customizeAction, &QAction::triggered, this, [this] { OnCommand(ID_CUSTOMIZE); });
    SetCommandHandler(ID_CUSTOMIZE, [this] { m_customizer->ShowDialog(); });

    // A saved layout that cannot be used leaves the shipped one, which replaces it in the settings.
    QByteArray saved;
    if (CSettingsStore* settings = AppSettings())
        saved = settings->GetString(QString::fromLatin1(kSettingsSection), QString::fromLatin1(kToolbarLayoutEntry)).toUtf8();
    m_customizer->Load(saved);
    // Buttons made by a later change show their commands' states at once.
    connect(m_customizer, &CToolbarCustomizer::LayoutChanged, this, [this] { UpdateCommandUI(); });
}

void CMainFrame::FillToolbarButtons(QToolBar* bar, UINT barId, const std::vector<UINT>& buttons)
{
    const int machineType = GetCurrentMachineType();
    for (UINT id : buttons) {
        if (id == 0) {
            bar->addSeparator();
            continue;
        }
        if (const auto it = m_widgetActions.find(id); it != m_widgetActions.end()) {
            bar->addAction(it->second);
            continue;
        }
        QAction* action = Action(id);
        if (!action) {
            bar->addSeparator(); // keeps one action per button
            continue;
        }
        // A button looks and works as on the toolbar it was shipped on.
        const auto place = m_buttonKinds.find(id);
        const ToolbarButton button = place != m_buttonKinds.end() ? place->second.button : ToolbarButton{id, ToolbarButtonKind::Command, 0};
        const UINT home = place != m_buttonKinds.end() ? place->second.toolbarId : barId;
        const ToolbarImages images = GetToolbarImages(home, machineType, IsHighColour());
        CommandIconOptions options;
        options.terry7F = images.cold == 398;
        options.hot = images.hot != 0;
        if (place != m_buttonKinds.end() || action->icon().isNull())
            action->setIcon(CommandIcon(id, options));
        bar->addAction(action);
        auto* tool = qobject_cast<QToolButton*>(bar->widgetForAction(action));
        if (!tool)
            continue;
        if (button.kind == ToolbarButtonKind::ShapeMenuButton) {
            tool->setMenu(BuildShapeMenu(
                tool, [this] { return CSettingsCommands::TemplateShapesEnabled(SettingsContext()); },
                [this] { UpdateCommandUI(); }));
            tool->setPopupMode(QToolButton::MenuButtonPopup);
        } else if (button.kind == ToolbarButtonKind::MenuButton) {
            tool->setMenu(BuildPopupMenu(button.menuId, tool));
            if (button.id == ID_LINE_WIDTH) {
                tool->setPopupMode(QToolButton::InstantPopup);
                tool->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
            } else {
                tool->setPopupMode(QToolButton::MenuButtonPopup);
            }
        }
    }
}

void CMainFrame::FillToolbarMenu(QMenu* menu)
{
    if (m_customizer)
        m_customizer->FillToolbarList(menu);
    menu->addAction(m_toolbars.at(IDR_CONTEXT_TOOLBAR)->toggleViewAction());
}

QMenu* CMainFrame::createPopupMenu()
{
    // The bars' context menu: the list of toolbars and the customisation.
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("BarContextMenu"));
    FillToolbarMenu(menu);
    if (m_customizeAction) {
        m_customizeAction->setText(CustomizeText());
        menu->addSeparator();
        menu->addAction(m_customizeAction);
    }
    return menu;
}
