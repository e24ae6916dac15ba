// The main window's panes that hide at their side: which panes get a pin, where they start, and
// the state kept in the user's settings from one run to the next.
#include "shell/widgets/MainFrame.h"

#include "common/StringTable.h"
#include "common/widgets/AutoHidePanes.h"
#include "platform/SettingsStore.h"
#include "shell/AppContext.h"
#include "shell/FrameCommands.h"
#include "shell/FrameLayout.h"
#include "shell/FrameStrings.h"

#include <QDockWidget>

namespace {

constexpr char kAutoHideSection[] = "Panes";
constexpr char kAutoHideEntry[] = "AutoHide";

PaneSide SideOf(DockSide side)
{
    switch (side) {
    case kDockLeft: return PaneSide::Left;
    case kDockTop: return PaneSide::Top;
    case kDockBottom: return PaneSide::Bottom;
    default: return PaneSide::Right;
    }
}

QString PinToolTip() { return LoadResString(IDS_AUTO_HIDE, QStringLiteral("Auto Hide")); }

} // namespace

void CMainFrame::CreateAutoHidePanes()
{
    std::vector<CAutoHidePanes::Pane> panes;
    for (const PaneDef& def : FramePanes()) {
        QDockWidget* dock = Pane(def.id);
        if (!def.autoHide || !dock)
            continue;
        AutoHidePaneDef hide;
        hide.key = QString::number(def.id);
        // The frame's side bits are the layout's.
        hide.sides = def.sides & kAllPaneSides;
        hide.side = SideOf(def.startSide);
        hide.pinned = !def.startsCollapsed;
        const bool across = def.startSide == kDockLeft || def.startSide == kDockRight;
        hide.extent = def.id == ID_CHAIN_PANE ? kChainPaneExtent : (across ? def.width : def.height);
        panes.push_back({dock, hide});
    }
    m_pAutoHide = new CAutoHidePanes(this, std::move(panes), PinToolTip());
    if (const CSettingsStore* settings = AppSettings()) {
        const QString saved = settings->GetString(QString::fromLatin1(kAutoHideSection), QString::fromLatin1(kAutoHideEntry));
        if (!saved.isEmpty())
            m_pAutoHide->Restore(saved);
    }
    connect(m_pAutoHide, &CAutoHidePanes::stateChanged, this, &CMainFrame::SaveAutoHideState);
    connect(m_pAutoHide, &CAutoHidePanes::stateChanged, this, &CMainFrame::FollowToolBoxWithOptions);
    FollowToolBoxWithOptions();
}

void CMainFrame::FollowToolBoxWithOptions()
{
    // The options pane belongs under the tool box: while the tool box hides at its side, the
    // options pane goes with it instead of leaving an empty column; pinned again, both are back.
    QDockWidget* toolBox = Pane(ID_TOOL_BOX);
    QDockWidget* options = Pane(ID_TOOL_OPTIONS);
    if (!toolBox || !options || !m_pAutoHide)
        return;
    if (!m_pAutoHide->IsPinned(toolBox)) {
        options->hide();
        return;
    }
    if (!options->isVisibleTo(this)) {
        // Hidden, it kept its place under the tool box.
        options->show();
        FitPropertiesPane();
    }
}

void CMainFrame::SaveAutoHideState()
{
    CSettingsStore* settings = AppSettings();
    if (!settings || !m_pAutoHide)
        return;
    settings->SetValue(QString::fromLatin1(kAutoHideSection), QString::fromLatin1(kAutoHideEntry), m_pAutoHide->Save());
    settings->Sync();
}

void CMainFrame::RetranslateAutoHidePanes()
{
    if (m_pAutoHide)
        m_pAutoHide->SetPinToolTip(PinToolTip());
}
