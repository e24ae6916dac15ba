// The heel editor's about box (dialog 100): the program's icon, two lines of text (the program
// and its version, the maker's notice), OK, and the link to the maker's site when the
// installation names one.
#pragma once

#include <QDialog>
#include <QUrl>

class QLabel;
class QPushButton;

namespace kelvary {

class CAboutDlg : public QDialog
{
    Q_OBJECT
public:
    // Control ids, as object names "ID_<id>".
    static constexpr int kIcon = 128;
    static constexpr int kVersionText = 1048;
    static constexpr int kNoticeText = 1049;
    static constexpr int kLinkButton = 1041;
    static constexpr int kOkButton = 1;

    // site: where the link goes; empty hides the link.
    explicit CAboutDlg(const QUrl& site, QWidget* parent = nullptr);

    QLabel* Text(int id) const;
    QPushButton* Button(int id) const;
    QUrl Site() const { return m_site; }

private:
    QUrl m_site;
};

} // namespace kelvary
