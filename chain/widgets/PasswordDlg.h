// The access code dialog of the advanced rights: the typed code is checked against the
// installation's hashed codes when OK is pressed and wiped at once; a wrong code is told and can
// be typed again. The opener learns only whether the rights were granted.
#pragma once

#include "chain/ChainEditSession.h"
#include "common/widgets/DialogEx.h"

class QCheckBox;
class QLineEdit;

class CPasswordDlg : public CDialogEx
{
    Q_OBJECT
public:
    explicit CPasswordDlg(CAccessCodeCheck::Check check, QWidget* parent = nullptr);

    bool IsGranted() const { return m_check.IsGranted(); }
    QLineEdit* CodeEdit() const { return m_edit; }

private:
    void OnOK();
    void OnShowCode(bool show);

    CAccessCodeCheck m_check;
    QLineEdit* m_edit;
    QCheckBox* m_show;
};
