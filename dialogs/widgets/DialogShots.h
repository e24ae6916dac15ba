// Pictures of the small value dialogs as they open, in the language of the loaded string table,
// for the screenshots program. Each is a null picture when the dialog could not be shown.
#pragma once

#include <QPixmap>

QPixmap RenderFileNewDialog();      // CFileNew with its first size
QPixmap RenderResizeDialog();       // CResizeDlg on a 144 x 400 pattern
QPixmap RenderStitchChangeDialog(); // CStichChangeDlg
QPixmap RenderRubberDialog();       // CRubberDlg for the rubber tool's custom ratio
QPixmap RenderTempCopyDialog();     // CTmpCfgDlg with copies every 5 minutes
QPixmap RenderColourChangeDialog(); // CColorChange replacing, with a few legend colours
QPixmap RenderRecolourDialog();     // CChongSeDlg with three colours and the layer columns
QPixmap RenderPictureImportDialog();   // the picture import dialog previewing a picture, 3 levels
QPixmap RenderColourTransformDialog(); // CCrTransformDlg for a small picture and a legend
QPixmap RenderImportConversionDialog(); // CLoadConform for a PAT file using four colours
QPixmap RenderChainImportDialog();      // CLoadChainDlg for a PAT file of another needle count
