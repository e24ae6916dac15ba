// The about box: the machine's name with the build number, the build date, the maker's notice,
// a link to the maker's web site and the button that opens the help text.
#pragma once

#include "common/widgets/DialogEx.h"

#include <QPixmap>
#include <QUrl>

class QLabel;
class QPushButton;

class CAboutDlg : public CDialogEx
{
    Q_OBJECT
public:
    // The control ids of the dialog's texts and buttons.
    static constexpr int kVersionText = 1048;
    static constexpr int kDateText = 1049;
    static constexpr int kNoticeText = 1050;
    static constexpr int kLinkButton = 1041;
    static constexpr int kFaqButton = 32741;
    static constexpr int kOkButton = 1;

    explicit CAboutDlg(QWidget* parent = nullptr);

    QLabel* Text(int id) const;
    QPushButton* Button(int id) const;

    // Where the link button leads.
    // The maker's web site from the installation; empty (the link hidden) when none is set.
    static QUrl MakerSite();
};

// The about box as the screenshots show it.
QPixmap RenderAboutBox();
