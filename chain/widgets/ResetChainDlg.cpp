#include "chain/widgets/ResetChainDlg.h"

#include <utility>

CResetChainDlg::CResetChainDlg(ChainEditorSetup setup, QWidget* parent)
    : CControlData(PatternMainBlock{}, std::move(setup), parent)
{
    InitMacChainSection(m_section);
}

void CResetChainDlg::SetSection(const MacChainSection& section, int totalNeedles)
{
    m_section = section;
    m_nTotalNeedles = totalNeedles;
}

MacChainSection CResetChainDlg::Section() const
{
    return m_section;
}

bool CResetChainDlg::CommitCurrentEdits()
{
    return true;
}
