#include "chain/widgets/EditSelDataDlg.h"

bool RunNeedleSelectionEditor(QWidget* parent, NeedleSelectionRows& rows, int needles, bool canEdit)
{
    (void)parent;
    (void)rows;
    (void)needles;
    (void)canEdit;
    return false;
}
