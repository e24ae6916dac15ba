#include "dialogs/widgets/DialogShots.h"

#include "dialogs/widgets/SmallValueDialogs.h"

#include <QCoreApplication>
#include <QThread>

namespace {

QPixmap Picture(QDialog& dlg)
{
    dlg.show();
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::processEvents();
        QThread::msleep(10);
    }
    QPixmap picture = dlg.grab();
    dlg.hide();
    return picture;
}

} // namespace

QPixmap RenderFileNewDialog()
{
    CFileNew dlg;
    return Picture(dlg);
}

QPixmap RenderResizeDialog()
{
    CResizeDlg dlg;
    dlg.m_nWidth = 144;
    dlg.m_nHeight = 400;
    return Picture(dlg);
}

QPixmap RenderStitchChangeDialog()
{
    CStichChangeDlg dlg;
    return Picture(dlg);
}

QPixmap RenderRubberDialog()
{
    CRubberDlg dlg;
    dlg.m_nMode = 0;
    return Picture(dlg);
}

QPixmap RenderTempCopyDialog()
{
    CTmpCfgDlg dlg;
    dlg.m_nInterval = 5 * kMillisecondsPerMinute;
    return Picture(dlg);
}
