// The chain editor's sub-editors for the chain as a whole: the three density tables (through
// the opener's density dialog) and the action manager on the editor's own copy of the chain.
#include "chain/widgets/ActionEditorDlg.h"
#include "chain/widgets/ChainEditorDlg.h"

#include <array>

void CControlData::OnDensityTables()
{
    if (!m_setup.editDensity)
        return;
    const PatternMainBlock& chain = m_session.Chain();
    std::array<BYTE, 16> cylinder = std::to_array(chain.cylinderDensity);
    std::array<BYTE, 16> edge = std::to_array(chain.edgeDensity);
    std::array<BYTE, 16> sinker = std::to_array(chain.sinkerDensity);
    if (m_setup.editDensity(cylinder, edge, sinker))
        StoreDensityTables(cylinder, edge, sinker);
}

void CControlData::StoreDensityTables(const std::array<BYTE, 16>& cylinder, const std::array<BYTE, 16>& edge,
                                      const std::array<BYTE, 16>& sinker)
{
    m_session.SetDensityTables(cylinder, edge, sinker);
}

void CControlData::OnActionManager()
{
    // The rows on screen belong to the current action: they go into the chain first, so the
    // manager shows them; a row that cannot be stored keeps the manager closed.
    if (!m_session.StoreCurrentAction())
        return;
    ActionEditorSetup setup;
    setup.machineType = m_setup.machineType;
    setup.valveNames = m_setup.valveNames;
    setup.firstAction = m_session.CurrentAction() >= 1 ? m_session.CurrentAction() : 1;
    // A right the main window granted meanwhile (in an earlier run of the manager) counts too.
    setup.editRight = m_session.IsAdvanced() || (m_setup.rightHeld && m_setup.rightHeld());
    setup.accessCheck = m_setup.accessCheck;
    setup.rightGranted = m_setup.rightGranted;
    setup.rightHeld = m_setup.rightHeld;
    PatternMainBlock chain = m_session.Chain();
    if (RunActionEditorDialog(this, chain, std::move(setup)))
        m_session.TakeActions(chain);
    FillActionGrids();
}
