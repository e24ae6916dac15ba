// Pictures of the parameter dialogs as they open, in the language of the loaded string table,
// for the screenshots program.
#pragma once

#include <QPixmap>

QPixmap RenderHeelColourDialog();  // CHeelColorDlg with a few entries
QPixmap RenderTuckLoopDialog();    // CTqloopDlg on a 144-needle pattern
QPixmap RenderHeelTerryDialog();   // CWagenMaoDlg on a 144 x 400 pattern
QPixmap RenderMainFeederDialog();  // CSetMainSpindle with seven colours
QPixmap RenderHeelFeederDialog();  // CTormel7FWgHsDlg on machine type 48
QPixmap RenderDensityDialog();     // CPatDenDlg with a few densities
QPixmap RenderMacEditorPage(int page); // CMacDlg on a sample parameter set, page 0..3 shown
