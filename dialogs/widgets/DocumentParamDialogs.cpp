// The parameter dialogs as the document opens them.
#include "dialogs/widgets/DocumentDialogs.h"

#include "dialogs/widgets/ParamDialogs.h"
#include "platform/MessageBox.h"

#include <cstring>

// The groups are edited in the dialog's own data and read back only after OK. changed is also
// written only then, so a caller that looks at it after a cancel must have set it beforehand.
bool CDocumentDialogs::RunHeelColour(HeelColorGroup (&groups)[4], bool& changed)
{
    CHeelColorDlg dlg(Parent());
    dlg.SetData(groups);
    if (dlg.DoModal() != IDOK)
        return false;
    dlg.GetData(groups);
    changed = dlg.IsModified();
    return true;
}

bool CDocumentDialogs::RunTuckLoop(int width, WORD (&loops)[4][2][2], bool& changed)
{
    CTqloopDlg dlg(Parent());
    dlg.SetData(width, loops);
    if (dlg.DoModal() != IDOK)
        return false;
    dlg.GetData(loops);
    changed = dlg.IsModified();
    return true;
}

bool CDocumentDialogs::RunHeelTerry(int width, int height, DWORD (&terry)[4])
{
    CWagenMaoDlg dlg(Parent());
    dlg.m_nWidth = width;
    dlg.m_nHeight = height;
    // The byte count comes from the dialog's table, both here and on the way back, so m_table must
    // be exactly as large as the four DWORDs of terry, 16 bytes.
    std::memcpy(dlg.m_table, terry, sizeof dlg.m_table);
    if (dlg.DoModal() != IDOK)
        return false;
    std::memcpy(terry, dlg.m_table, sizeof dlg.m_table);
    return true;
}

bool CDocumentDialogs::RunMainFeeder(FeederMaskRequest& request)
{
    CSetMainSpindle dlg(Parent());
    // The dialog works on its own copy of the whole request, which replaces the caller's in one
    // assignment after OK.
    dlg.m_request = request;
    if (dlg.DoModal() != IDOK)
        return false;
    request = dlg.m_request;
    return true;
}

bool CDocumentDialogs::RunHeelFeeder(FeederMaskRequest& request)
{
    CTormel7FWgHsDlg dlg(Parent());
    dlg.m_request = request;
    if (dlg.DoModal() != IDOK)
        return false;
    request = dlg.m_request;
    return true;
}

bool CDocumentDialogs::RunDensity(DensityRequest& request)
{
    CPatDenDlg dlg(Parent());
    // Only bare pointers are passed, without a length, so the request's arrays must have the size
    // the dialog's setters and getters expect. All three tables are read back together after OK; a
    // cancel changes none of them.
    dlg.SetCylinderDensity(request.cylinder.data());
    dlg.SetEdgeDensity(request.edge.data());
    dlg.SetSinkerMotor(request.sinker.data());
    if (dlg.DoModal() != IDOK)
        return false;
    dlg.GetCylinderDensity(request.cylinder.data());
    dlg.GetEdgeDensity(request.edge.data());
    dlg.GetSinkerMotor(request.sinker.data());
    return true;
}
