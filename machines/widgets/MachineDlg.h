// The machine selection dialog: a borderless window with a painted header (the installation's
// icon and title), the contact text, and one radio button per listed machine (at most five).
// OK stores the choice in manufactory.ini. A press anywhere outside the selection box moves the
// window.
#pragma once

#include "common/LanguageCodes.h"
#include "common/widgets/DialogEx.h"
#include "machines/MacSelectorProfile.h"
#include "machines/MachineDlgLayout.h"

#include <QPixmap>
#include <QPoint>
#include <QRgb>
#include <QString>
#include <QStringList>
#include <array>

class QButtonGroup;
class QPainter;
class QLabel;
class QPushButton;
class QRadioButton;

// String ids of the dialog.
constexpr UINT IDS_SELECT_MACHINE_TYPE = 493;   // "选择机器类型"
constexpr UINT IDS_CHOOSE_MACHINE_FIRST = 20604; // OK without a chosen machine
constexpr UINT IDS_MACHINE_DLG_OK = 20602;      // "确定"
constexpr UINT IDS_MACHINE_DLG_EXIT = 20603;    // "退出"
constexpr UINT IDS_CHOSEN_MACHINE_NOT_KEPT = 20608; // "%1" manufactory.ini: the choice was not written

class CMachineDlg : public CDialogEx
{
    Q_OBJECT
public:
    // Control ids of the template.
    static constexpr int IDC_RADIO_FIRST = 1796;

    explicit CMachineDlg(QWidget* parent = nullptr);
    ~CMachineDlg() override;

    // The interface language the names and the contact text are chosen for (the program's
    // interface language; Chinese until start-up sets it).
    void SetInterfaceLanguage(LCID language) { m_nLanguage = language; }
    // TRUE (the default): open with the stored selection checked; FALSE: with nothing checked.
    void SetPreselect(BOOL preselect) { m_bPreselect = preselect; }

    // Loads the installation's profile (manufactory.ini of the program folder), the machine
    // names, the header icon and the contact text. FALSE when no machine file is listed: the
    // dialog cannot be shown.
    BOOL Create();
    // Runs the dialog modally: IDOK after a valid choice, IDCANCEL after Exit, -1 when it could
    // not be created (the user is told that no machine is listed).
    int DoModal();

    // The machine file of the chosen machine; empty when none is chosen.
    QString GetSelectedMachineFile() const;
    int GetSelectedMachine() const { return m_nSelectedMachine; }

    const CMacSelectorProfile& GetProfile() const { return m_profile; }
    const MachineDlgLayout& GetLayout() const { return m_layout; }
    QRadioButton* GetRadioButton(int i) const;
    QPushButton* GetOkButton() const { return m_okButton; }
    QPushButton* GetExitButton() const { return m_exitButton; }
    int GetHeaderFontSize() const { return m_nHeaderFontSize; }
    int GetContactFontSize() const { return m_nContactFontSize; }
    int GetCaptionFontSize() const { return m_nCaptionFontSize; }
    const QString& GetCaptionText() const { return m_strCaption; }
    const QPixmap& GetHeaderIcon() const { return m_headerIcon; }

    // The largest size from start down to kMachineDlgMinFontSize at which the outline of text
    // (lines at line feeds) fits in width x height; kMachineDlgMinFontSize when none does.
    static int FitFontSize(const QString& text, const QString& family, bool bold, int start, double width,
                           double height);

public slots:
    // Closing the window any other way than by OK counts as Exit.
    void reject() override;

protected:
    bool OnInitDialog() override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void OnOK();
    void OnExit();
    void PaintBackground(QPainter& painter);
    void PaintHeaderAndContact(QPainter& painter);
    void LoadHeaderIcon();

    int m_nSelectedMachine = -1;
    BOOL m_bPreselect = TRUE;
    CMacSelectorProfile m_profile;
    QStringList m_machineNames;
    QString m_strContact;
    QPixmap m_headerIcon;
    MachineDlgLayout m_layout;
    // Colours, 0xAARRGGBB; black until the layout is computed.
    QRgb m_backTop = 0xFF000000, m_backBottom = 0xFF000000;
    QRgb m_panelTop = 0xFF000000, m_panelBottom = 0xFF000000;
    QRgb m_upperLine = 0xFF000000, m_lowerLine = 0xFF000000;
    QRgb m_captionColour = 0xFF000000;
    int m_nHeaderFontSize = 40;
    int m_nContactFontSize = 15;
    int m_nCaptionFontSize = 15;
    QString m_strCaption;

    LCID m_nLanguage = 2052;
    bool m_bCreated = false;
    std::array<QRadioButton*, kMachineDlgRadioCount> m_radios{};
    QButtonGroup* m_radioGroup = nullptr;
    QPushButton* m_okButton = nullptr;
    QPushButton* m_exitButton = nullptr;
    QLabel* m_captionStatic = nullptr;
    MachineDlgMove m_move;
};
