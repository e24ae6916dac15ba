// The heel editor's toolbar customisation: the standard toolbar and the designer's own toolbars
// follow the layout kept in the settings; the toolbar's customise button and the bars' context
// menu open the customisation dialog.
#include "heeleditor/widgets/KelvaryMainFrame.h"

#include "common/StringTable.h"
#include "common/ToolbarLayout.h"
#include "common/widgets/ToolbarCustomizer.h"
#include "heeleditor/KelvaryStrings.h"
#include "heeleditor/KelvaryToolbar.h"
#include "platform/SettingsStore.h"

#include <QAction>
#include <QMenu>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QWidgetAction>

#include <set>

namespace kelvary {

namespace {

constexpr char kToolbarLayoutEntry[] = "ToolbarLayout";

CSettingsStore ToolbarSettings()
{
    return CSettingsStore(QString::fromLatin1(kSettingsCompany), QString::fromLatin1(kSettingsProgram));
}

} // namespace

// Needs the undo and redo buttons and the standard toolbar to exist already. The widget actions,
// the catalogue and the customise command are all made before the saved layout is loaded, since
// FillToolbarButtons looks them up by id.
void CMainFrame::CreateToolbarCustomizer()
{
    for (QToolButton* button : {m_pUndoButton, m_pRedoButton}) {
        const UINT id = button == m_pUndoButton ? kIdEditUndo : kIdEditRedo;
        auto* action = new QWidgetAction(this);
        action->setObjectName(QStringLiteral("Widget%1").arg(id));
        action->setData(id);
        // The action takes ownership of the button. As there is just one button behind it, it can
        // appear in one toolbar at a time.
        action->setDefaultWidget(button);
        m_widgetActions.insert(id, action);
    }

    // The commands by their menu, then every command.
    const auto title = [](UINT id, const char* fallback) {
        QString text = LoadResString(id, QString::fromUtf8(fallback));
        // Drops the ampersand that marks the shortcut letter in a menu text, so "&File" gives
        // "File".
        return text.remove(QLatin1Char('&'));
    };
    std::vector<UINT> fileCommands{kIdNewPattern};
    for (UINT id = kIdLookFirst; id <= kIdLookLast; ++id)
        fileCommands.push_back(id);
    fileCommands.push_back(kIdAppExit);
    std::vector<ToolbarCommandCategory> categories{
        {title(IDS_MENU_FILE, "File"), fileCommands},
        {title(IDS_MENU_EDIT, "Drawing"), {kIdAdjustHeight, kIdLineMode}},
        {title(IDS_MENU_IMPORT, "Import"), {kIdImportBmp}},
    };
    // The set drops commands found both on the shipped toolbar and in a category, and sorts the
    // full list by id. Id 0 stands for a separator and is left out.
    std::set<UINT> all;
    for (UINT id : ShippedToolbarButtons())
        if (id != 0)
            all.insert(id);
    for (const ToolbarCommandCategory& category : categories)
        all.insert(category.commands.begin(), category.commands.end());
    categories.push_back({title(IDS_CUSTOMIZE_ALL_COMMANDS, "All Commands"), std::vector<UINT>(all.begin(), all.end())});

    // The filter holds its own copy of the set, because the layout is moved into the customizer
    // and is still used after this function's local set is gone.
    CToolbarLayout layout({ToolbarLayoutBar{kStandardToolbarId, {}, ShippedToolbarButtons()}},
                          [all](UINT id) { return all.count(id) > 0; }, {kIdEditUndo, kIdEditRedo});
    m_pCustomizer = new CToolbarCustomizer(
        this, std::move(layout),
        [this](QToolBar* bar, UINT barId, const std::vector<UINT>& buttons) { FillToolbarButtons(bar, barId, buttons); },
        [](const QByteArray& saved) {
            // Opens the store for this one save and syncs at once. The layout is kept as UTF-8
            // text and turned back into bytes for the load below.
            CSettingsStore settings = ToolbarSettings();
            settings.SetValue(QStringLiteral("Settings"), QString::fromLatin1(kToolbarLayoutEntry), QString::fromUtf8(saved));
            settings.Sync();
        });
    m_pCustomizer->AddShippedToolbar(kStandardToolbarId, m_pToolBar,
                                     [] { return LoadResString(IDS_TOOLBAR_TITLE, QStringLiteral("Standard")); });
    m_pCustomizer->SetCatalogue(std::move(categories), [this](UINT id) { return Action(id); });

    // Registered before the load so that the standard toolbar finds its customise action when it
    // is filled.
    QAction* customize = AddCommand(kIdCustomize, QStringLiteral("&Customize..."), [this] { m_pCustomizer->ShowDialog(); });
    customize->setIcon(style()->standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton));

    m_pCustomizer->Load(ToolbarSettings().GetString(QStringLiteral("Settings"), QString::fromLatin1(kToolbarLayoutEntry)).toUtf8());
}

// Adds exactly one action for each list entry, so positions in the bar match positions in the
// list: a list of 3 entries with a 0 in the middle gives button, separator, button. The bar is not
// cleared here, so actions it already holds stay in front.
void CMainFrame::FillToolbarButtons(QToolBar* bar, UINT barId, const std::vector<UINT>& buttons)
{
    for (UINT id : buttons) {
        if (id == 0) {
            bar->addSeparator();
        } else if (QWidgetAction* widget = m_widgetActions.value(id)) {
            // Looked up before the plain commands, so undo and redo appear as their drop-down
            // buttons even if an ordinary action has the same id.
            bar->addAction(widget);
        } else if (QAction* action = Action(id)) {
            bar->addAction(action);
        } else {
            bar->addSeparator(); // keeps one action per button
        }
    }
    // The standard toolbar ends in its customise button.
    if (barId == kStandardToolbarId)
        if (QAction* customize = Action(kIdCustomize))
            bar->addAction(customize);
}

// Qt asks for this menu on a right click on a bar, and the caller takes over the new menu. Before
// the customizer exists the toolbar list is simply left out.
QMenu* CMainFrame::createPopupMenu()
{
    // The bars' context menu: the list of toolbars and the customisation.
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("BarContextMenu"));
    if (m_pCustomizer)
        m_pCustomizer->FillToolbarList(menu);
    if (QAction* customize = Action(kIdCustomize)) {
        menu->addSeparator();
        menu->addAction(customize);
    }
    return menu;
}

} // namespace kelvary
