// The small value dialogs: the size of a new pattern (CFileNew), a new canvas size (CResizeDlg),
// the confirmation of a total needle count change (CStichChangeDlg), the two counts of the rubber
// stripe (CRubberDlg) and the interval of the periodic temporary copy (CTmpCfgDlg).
//
// They are plain modal dialogs of one family: a few fields above OK and Cancel, Enter presses OK
// and Escape cancels. The members are set before DoModal and hold the results after IDOK; the
// fields show the members when the dialog first opens. OK checks every field and closes only
// when all of them pass; a refused field shows the message of its range and gets the focus with
// its text selected.
#pragma once

#include "dialogs/SmallValueChecks.h"
#include "platform/WinTypes.h"

#include <QDialog>

class QCheckBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;

// The family's frame: the form grid, the buttons and the refusal of a field.
class CSmallValueDialog : public QDialog
{
    Q_OBJECT
public:
    // Shows the dialog modally; IDOK or IDCANCEL.
    int DoModal();

    QPushButton* OkButton() const { return m_ok; }
    QPushButton* CancelButton() const { return m_cancel; }

protected:
    CSmallValueDialog(QWidget* parent, const QString& caption);

    QGridLayout* Form() const { return m_form; }
    // A number field with its label in a row of the form.
    QLineEdit* AddNumberRow(int row, const QString& label, const QString& objectName);
    QLineEdit* MakeNumberEdit(const QString& objectName);
    // The range message; the field takes the focus with its text selected.
    void RefuseField(QLineEdit* edit, NumberRange range);

    // Fills the fields from the members (when the dialog first opens).
    virtual void OnInitDialog() {}
    // Checks and stores the fields; accept() when they pass.
    virtual void OnOK() = 0;

    void showEvent(QShowEvent* event) override;

private:
    QGridLayout* m_form = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
    bool m_initialised = false;
};

// The size of a new pattern.
class CFileNew : public CSmallValueDialog
{
    Q_OBJECT
public:
    explicit CFileNew(QWidget* parent = nullptr);

    unsigned int m_nWidth = 144;
    unsigned int m_nHeight = 400;

protected:
    void OnInitDialog() override;
    void OnOK() override;

private:
    QLineEdit* m_widthEdit = nullptr;  // 1779
    QLineEdit* m_heightEdit = nullptr; // 1780
};

// A new canvas size, optionally scaling the pattern into it.
class CResizeDlg : public CSmallValueDialog
{
    Q_OBJECT
public:
    explicit CResizeDlg(QWidget* parent = nullptr);

    int m_nWidth = 30;
    int m_nHeight = 1;
    BOOL m_bScale = FALSE;

protected:
    void OnInitDialog() override;
    void OnOK() override;

private:
    QLineEdit* m_widthEdit = nullptr;  // 1781
    QLineEdit* m_heightEdit = nullptr; // 1782
    QCheckBox* m_scaleCheck = nullptr; // 1736
};

// The question before the total needle count changes, with the choice to scale the pattern.
class CStichChangeDlg : public CSmallValueDialog
{
    Q_OBJECT
public:
    explicit CStichChangeDlg(QWidget* parent = nullptr);

    BOOL m_bScale = FALSE;

protected:
    void OnInitDialog() override;
    void OnOK() override;

private:
    QLabel* m_question = nullptr;      // 1742
    QCheckBox* m_scaleCheck = nullptr; // 1736
};

// The two counts of the rubber stripe; they go into the global tool settings and are offered
// again the next time in the same run.
class CRubberDlg : public CSmallValueDialog
{
    Q_OBJECT
public:
    explicit CRubberDlg(QWidget* parent = nullptr);

    int m_nMode = -1; // 0: the rubber tool's custom ratio

protected:
    void OnInitDialog() override;
    void OnOK() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* m_onEdit = nullptr;  // 32739
    QLineEdit* m_offEdit = nullptr; // 32740
};

// The interval of the periodic temporary copy, in milliseconds (0 = off).
class CTmpCfgDlg : public CSmallValueDialog
{
    Q_OBJECT
public:
    explicit CTmpCfgDlg(QWidget* parent = nullptr);

    int m_nInterval = 0;

protected:
    void OnInitDialog() override;
    void OnOK() override;

private:
    QCheckBox* m_enableCheck = nullptr; // 2071
    QLineEdit* m_minutesEdit = nullptr; // 2072
};

// The temporary-copy settings on an interval; true after OK with the new interval.
bool RunTempCopySettings(QWidget* parent, int& interval);
