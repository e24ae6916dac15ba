// The access code dialog of the advanced rights: the typed code is checked against the
// installation's hashed codes when OK is pressed and wiped at once; a wrong code is told and can
// be typed again. The opener learns only whether the rights were granted. A standard dialog:
// Enter presses OK (the code is checked) and Escape leaves it as "退出" does.
#pragma once

#include "chain/ChainEditSession.h"

#include <QDialog>

class QCheckBox;
class QLineEdit;

class CPasswordDlg : public QDialog
{
    Q_OBJECT
public:
    explicit CPasswordDlg(CAccessCodeCheck::Check check, QWidget* parent = nullptr);

    bool IsGranted() const { return m_check.IsGranted(); }
    // The width a window needs to show the caption whole in its title bar.
    static int CaptionWidth(const QString& caption);
    QLineEdit* CodeEdit() const { return m_edit; }

private:
    void OnOK();
    void OnShowCode(bool show);

    CAccessCodeCheck m_check;
    QLineEdit* m_edit;
    QCheckBox* m_show;
};
