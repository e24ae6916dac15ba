/*
 * Runs the document's dialogs and carries values between its request structures and the dialog
 * classes. A typical method creates the dialog over Parent(), copies the request in, runs it
 * modally and copies the answers back only after OK, so a cancelled dialog returns false and
 * leaves the request as it was. The input must be set before DoModal, since dialogs build their
 * controls from it as they open. The chain and action editors get a setup of current shell values
 * and callbacks instead, through which they reach the shell, the document and further dialogs
 * while they work.
 */
#include "dialogs/widgets/DocumentDialogs.h"

#include "chain/widgets/ActionEditorDlg.h"
#include "chain/widgets/ChainEditorDlg.h"
#include "common/widgets/ColourPickerCB.h"
#include "document/SockDoc.h"
#include "document/SockDocChain.h"
#include "machines/ClientNames.h"
#include "dialogs/widgets/ColourDialogs.h"
#include "dialogs/widgets/ColourTransformDlg.h"
#include "dialogs/widgets/ImportDialogs.h"
#include "dialogs/widgets/PictureImportDlg.h"
#include "patterndata/DocHandler.h"

#include "dialogs/widgets/SmallValueDialogs.h"
#include "platform/MessageBox.h"
#include "tools/ToolSettings.h"

#include <QApplication>

#include <algorithm>
#include <cstring>
#include <set>

CDocumentDialogs::CDocumentDialogs(ParentSource parent) : m_parent(std::move(parent)) {}

// The source is asked anew for each dialog, so the parent can change between calls. Without a
// source the active window is used, which is null when the application has none.
QWidget* CDocumentDialogs::Parent() const { return m_parent ? m_parent() : QApplication::activeWindow(); }

bool CDocumentDialogs::RunFileNew(FileNewRequest& request)
{
    CFileNew dlg(Parent());
    // The dialog's fields are unsigned, so a negative size is raised to 0 first; -1 would
    // otherwise become 4294967295.
    dlg.m_nWidth = static_cast<unsigned int>(std::max(request.width, 0));
    dlg.m_nHeight = static_cast<unsigned int>(std::max(request.height, 0));
    if (dlg.DoModal() != IDOK)
        return false;
    request.width = static_cast<int>(dlg.m_nWidth);
    request.height = static_cast<int>(dlg.m_nHeight);
    return true;
}

bool CDocumentDialogs::RunResize(ResizeRequest& request)
{
    CResizeDlg dlg(Parent());
    dlg.m_nWidth = request.width;
    dlg.m_nHeight = request.height;
    if (dlg.DoModal() != IDOK)
        return false;
    request.width = dlg.m_nWidth;
    request.height = dlg.m_nHeight;
    request.stretch = dlg.m_bScale ? 1 : 0;
    return true;
}

bool CDocumentDialogs::RunRubberRatio(int& on, int& off)
{
    CRubberDlg dlg(Parent());
    dlg.m_nMode = 0;
    if (dlg.DoModal() != IDOK)
        return false;
    // The counts come from the global tool settings, not from the dialog object. The incoming
    // values of on and off are not read, and g_pToolSettings must be set.
    on = g_pToolSettings->m_nRubberOn;
    off = g_pToolSettings->m_nRubberOff;
    return true;
}

bool CDocumentDialogs::RunColourChange(ColourChangeRequest& request)
{
    CColorChange dlg(Parent());
    dlg.m_nMode = request.swap ? 1 : 0;
    // GetColourList gives access to the combo's own list, so the assignment replaces its contents
    // before the dialog opens.
    dlg.SourceCombo()->GetColourList() = request.usedColours;
    dlg.TargetCombo()->GetColourList() = request.legend;
    if (dlg.DoModal() != IDOK)
        return false;
    request.first = dlg.m_nSrcColor;
    request.second = dlg.m_nDstColor;
    return true;
}

bool CDocumentDialogs::RunRecolour(RecolourRequest& request)
{
    CChongSeDlg dlg(Parent());
    dlg.SetColorSet(request.colours);
    dlg.m_colors = request.legend;
    dlg.m_columns = request.columns;
    if (dlg.DoModal() != IDOK)
        return false;
    request.colours = dlg.GetColorSet();
    return true;
}

bool CDocumentDialogs::RunLoadChain(LoadChainRequest& request)
{
    CLoadChainDlg dlg(Parent());
    for (int i = 0; i < kChainImportSections; ++i)
        dlg.m_sections[std::size_t(i)] = request.sections[std::size_t(i)];
    dlg.m_nNeedleChoice = request.needleChoice;
    dlg.SetNeedleCounts(request.currentNeedles, request.fileNeedles);
    if (dlg.DoModal() != IDOK)
        return false;
    // The dialog's flags also hold the user's tick. Here each section is reduced to a plain
    // answer, either kChainSectionSupplied or 0, so the request no longer tells a section the user
    // left out from one the file did not have.
    for (int i = 0; i < kChainImportSections; ++i)
        request.sections[std::size_t(i)] = ChainSectionTaken(dlg.m_sections[std::size_t(i)]) ? kChainSectionSupplied : 0;
    // A choice of -1, which hides the needle group, comes back as -1, because the dialog's OnOK
    // leaves it alone.
    request.needleChoice = dlg.m_nNeedleChoice;
    return true;
}

bool CDocumentDialogs::RunLoadConform(LoadConformRequest& request)
{
    CLoadConform dlg(Parent());
    dlg.m_sourceColours = request.sourceColours;
    dlg.m_targetColours = request.targetColours;
    dlg.m_usedColours = request.usedColours;
    // The file and machine type decide which part rows can be ticked, and the dialog reads them
    // both when it opens and on OK.
    dlg.m_nFileType = request.fileType;
    dlg.m_nMachineType = request.machineType;
    if (dlg.DoModal() != IDOK)
        return false;
    for (int i = 0; i < kConformRowCount; ++i)
        request.rowFlags[std::size_t(i)] = dlg.m_partChoices[std::size_t(i)] ? 1 : 0;
    request.colourMap = dlg.m_colourMap;
    return true;
}

bool CDocumentDialogs::RunColourTransform(ColourTransformRequest& request)
{
    // The set drops duplicates from the request's list.
    const std::set<COLORREF> leaveOut(request.leaveOut.begin(), request.leaveOut.end());
    QImage result;
    if (!CCrTransformDlg::Run(Parent(), request.picture, request.sourceColours, request.targetColours, leaveOut,
                              request.targetWidth, request.targetHeight, result))
        return false;
    request.result = result;
    // A null converted picture counts as a failure even after OK, though request.result has been
    // written by then.
    return !result.isNull();
}

bool CDocumentDialogs::RunPictureImport(PictureImportRequest& request)
{
    PictureImportResult result;
    if (!CFileDialogEx::Run(Parent(), request.title, QString(), result))
        return false;
    request.path = result.path;
    request.picture = PictureToImport(result);
    // An empty path is reported like a cancel. The request's path and picture have already been
    // replaced at that point.
    return !request.path.isEmpty();
}

bool CDocumentDialogs::RunChainEditor(CSockDoc& doc, PatternMainBlock& block, bool advanced, bool& scalePattern)
{
    const IDocumentShell& shell = DocumentShell();
    ChainEditorSetup setup;
    setup.machineType = shell.CurrentMachineType();
    setup.commandCodes = shell.CurrentCommandCodes();
    setup.valveNames = shell.CurrentValveNames();
    // A document without pattern data gives the editor a height of 0.
    setup.patternHeight = doc.m_pData ? int(doc.m_pData->m_nHeight) : 0;
    setup.advanced = advanced;
    // The access callbacks fetch the shell on each call, so they report the right held at that
    // moment. Other callbacks capture doc by reference or this object, and both must stay alive as
    // long as the editor can call them.
    setup.accessCheck = [](const QString& code) { return DocumentShell().CheckAccessCode(code); };
    setup.rightGranted = [] { DocumentShell().GrantAccess(); };
    setup.rightHeld = [] { return DocumentShell().IsAccessGranted(); };
    setup.templateDir = shell.GetTemplateDir();
    setup.clientName = GetClientName(shell.CurrentClientId());
    setup.loadChainFile = [&doc](PatternMainBlock& chain, QString& title) { return LoadChainForEditor(&doc, chain, &title); };
    // Passes this object on as the source of dialogs, so the density dialogs open over the same
    // parent.
    setup.editDensity = [this](std::array<BYTE, 16>& cylinder, std::array<BYTE, 16>& edge, std::array<BYTE, 16>& sinker) {
        return RunDensityTables(*this, cylinder, edge, sinker);
    };
    // Called with the chain and the part being edited. The document is updated first and the views
    // are invalidated afterwards, so that they repaint from the new state; empty entries in the
    // view list are skipped.
    setup.publishPart = [&doc](PatternMainBlock* chain, int part) {
        doc.SetCatChain(chain, part);
        for (IDocumentView* view : doc.m_pViews)
            if (view)
                view->Invalidate();
    };
    // The two needle counts are not used, as the dialog only asks for consent and whether to
    // scale. scale is written only after OK, so a refusal leaves the editor's value alone.
    setup.confirmNeedles = [this](int, int, bool& scale) {
        CStichChangeDlg dlg(Parent());
        if (dlg.DoModal() != IDOK)
            return false;
        scale = dlg.m_bScale != FALSE;
        return true;
    };
    // The closing callback tells the document which chain is no longer being edited. scalePattern
    // is passed by address, so the editor can write the answer straight into the caller's
    // variable.
    return RunChainEditorDialog(Parent(), block, std::move(setup), &scalePattern,
                                [&doc](const PatternMainBlock* chain) { doc.OnChainEditorClosed(chain); });
}

bool CDocumentDialogs::RunActionEditor(CSockDoc&, PatternMainBlock& block, bool editRight)
{
    const IDocumentShell& shell = DocumentShell();
    ActionEditorSetup setup;
    setup.machineType = shell.CurrentMachineType();
    setup.valveNames = shell.CurrentValveNames();
    // editRight is the right as the caller passes it at the opening, while rightHeld asks the
    // shell again whenever it is called. The document argument is unused here.
    setup.editRight = editRight;
    setup.accessCheck = [](const QString& code) { return DocumentShell().CheckAccessCode(code); };
    setup.rightGranted = [] { DocumentShell().GrantAccess(); };
    setup.rightHeld = [] { return DocumentShell().IsAccessGranted(); };
    return RunActionEditorDialog(Parent(), block, std::move(setup));
}
