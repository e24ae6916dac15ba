/*
 * Puts each parameter dialog on the stack with fixed sample data, shows it without a modal loop
 * and returns a grab of it as a pixmap. The data goes in before the dialog is shown, since the
 * dialogs make their grid contents from it as they open. Picture does the showing and grabbing for
 * all but the machine editor, which changes its session after construction and so has to refresh
 * its pages and choose a tab itself.
 */
#include "dialogs/widgets/ParamDialogShots.h"

#include "dialogs/widgets/MacDlg.h"
#include "dialogs/widgets/MacPages.h"
#include "dialogs/widgets/ParamDialogs.h"

#include "common/ColorTable.h"

#include <QCoreApplication>
#include <QTabWidget>
#include <QThread>

namespace {

// Lets a shown or changed dialog lay itself out and paint.
void Settle()
{
    // Handling one round of events can post further ones, such as layout requests and repaints, so
    // there are five rounds with 10 ms pauses, at least 50 ms in all.
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::processEvents();
        QThread::msleep(10);
    }
}

// Uses show rather than exec, so control comes straight back here; the grab has to wait for
// Settle.
QPixmap Picture(QDialog& dlg)
{
    dlg.show();
    Settle();
    QPixmap picture = dlg.grab();
    dlg.hide();
    return picture;
}

// Labels count from 1 and palette indexes from 0: Colours(7) gives entries 0 to 6 labelled "1" to
// "7".
QList<tagCOLOROBJ> Colours(int count)
{
    QList<tagCOLOROBJ> colours;
    for (int i = 0; i < count; ++i)
        colours.append(tagCOLOROBJ(std::int32_t(GetPaletteColor(i)), QString::number(i + 1)));
    return colours;
}

} // namespace

QPixmap RenderHeelColourDialog()
{
    HeelColorGroup groups[4] = {};
    groups[0].code = 12;
    groups[0].steps[0] = {2, 3, 100, 140};
    groups[0].steps[1] = {3, 2, 150, 210};
    groups[1].code = 20;
    groups[1].steps[0] = {1, 4, 60, 90};
    CHeelColorDlg dlg;
    dlg.SetData(groups);
    return Picture(dlg);
}

QPixmap RenderTuckLoopDialog()
{
    WORD loops[4][2][2] = {};
    loops[0][0][0] = 12;
    loops[0][0][1] = 20;
    loops[0][1][0] = 130;
    loops[0][1][1] = 140;
    CTqloopDlg dlg;
    dlg.SetData(144, loops);
    return Picture(dlg);
}

QPixmap RenderHeelTerryDialog()
{
    CWagenMaoDlg dlg;
    dlg.m_nWidth = 144;
    dlg.m_nHeight = 400;
    // Each entry packs two numbers, one above bit 16: 120 and 36 become 0x00780024.
    dlg.m_table[0] = (120u << 16) | 36u;
    dlg.m_table[1] = (180u << 16) | 72u;
    return Picture(dlg);
}

QPixmap RenderMainFeederDialog()
{
    CSetMainSpindle dlg;
    dlg.m_request.colours = Colours(7);
    dlg.m_request.masks = {0x81, 0x02, 0x81, 0x0C, 0x81, 0x81, 0x30, 0x81};
    dlg.m_request.machineType = 0;
    return Picture(dlg);
}

QPixmap RenderHeelFeederDialog()
{
    CTormel7FWgHsDlg dlg;
    dlg.m_request.colours = Colours(10);
    dlg.m_request.masks = {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80};
    dlg.m_request.machineType = 48;
    return Picture(dlg);
}

QPixmap RenderDensityDialog()
{
    CPatDenDlg dlg;
    BYTE cylinder[16] = {10, 20, 30, 40, 50, 60, 70, 80, 90, 99, 0, 0, 0, 0, 0, 5};
    BYTE edge[16] = {15, 25};
    BYTE sinker[16] = {};
    dlg.SetCylinderDensity(cylinder);
    dlg.SetEdgeDensity(edge);
    dlg.SetSinkerMotor(sinker);
    return Picture(dlg);
}

QPixmap RenderMacEditorPage(int page)
{
    MacEditorSetup setup;
    setup.clientIndex = 0;
    setup.machineType = 1;
    setup.accessGranted = true;
    for (int i = 1; i <= 12; ++i)
        setup.valveNames << QStringLiteral("%1:V%1").arg(i);
    for (const char* slot : {"1C", "2C", "3C", "4C", "5C", "1F"})
        setup.slotNames << QString::fromLatin1(slot);
    CMacDlg dlg(setup);
    CMacEditSession& session = dlg.Session();
    session.ChangeNeedleCount(200);
    session.SetMachineWord(kMtwSpeedEnhance, 100);
    for (int i = 0; i < 6; ++i)
        session.SetMachineWord(kMtwActuatorPositions + i, 10 + 30 * i);
    // The samples run from 0 to 440, below the 719 above which a save is stopped.
    for (int i = 0; i < 12; ++i)
        session.SetRubber(i, DWORD(40 * i));
    for (int w = 0; w < kValveValues; ++w)
        session.SetValve(w, w % 14);
    // The values above went straight into the session, so the pages show them only after
    // reloading.
    dlg.TypePage()->Refresh();
    dlg.RubberPage()->Refresh();
    dlg.ValvePage()->Refresh();
    dlg.show();
    Settle();
    // The tab is changed once the dialog is up, and the second Settle lets the newly shown page
    // lay itself out before the grab.
    dlg.Tabs()->setCurrentIndex(page);
    Settle();
    QPixmap picture = dlg.grab();
    dlg.hide();
    return picture;
}
