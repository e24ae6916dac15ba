/*
 * Builds the about box in its constructor and gives the controls object names made from their ids.
 * Text() and Button() keep no pointers but search the children by those same names, so a control
 * is reachable only while its name is set through Name().
 */
#include "heeleditor/widgets/KelvaryAboutDlg.h"

#include "common/StringTable.h"
#include "common/widgets/LinkButton.h"
#include "heeleditor/KelvaryFrameRules.h"
#include "heeleditor/KelvaryStrings.h"
#include "heeleditor/widgets/HeelIcons.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace kelvary {

namespace {

QString Name(int id) { return QStringLiteral("ID_%1").arg(id); }

} // namespace

CAboutDlg::CAboutDlg(const QUrl& site, QWidget* parent) : QDialog(parent), m_site(site)
{
    setObjectName(QStringLiteral("KelvaryAboutDlg"));
    setWindowTitle(LoadResString(IDS_ABOUT_TITLE, QStringLiteral("About Heel Jacquard")));
    auto* layout = new QHBoxLayout(this);
    auto* icon = new QLabel(this);
    icon->setObjectName(Name(kIcon));
    // Asks for the size that KelvaryProgramIcon draws without scaling its 32-unit shape.
    icon->setPixmap(KelvaryProgramIcon().pixmap(32, 32));
    icon->setAlignment(Qt::AlignTop);
    layout->addWidget(icon);

    auto* column = new QVBoxLayout;
    auto* version = new QLabel(LoadResString(IDS_ABOUT_VERSION, QStringLiteral("Heel Jacquard, Version 1.0")), this);
    version->setObjectName(Name(kVersionText));
    // Plain text keeps the label from reading markup into a loaded string; tags would show as
    // typed.
    version->setTextFormat(Qt::PlainText);
    auto* notice = new QLabel(LoadResString(IDS_ABOUT_NOTICE, QStringLiteral("Copyright (C) Veltaworks")), this);
    notice->setObjectName(Name(kNoticeText));
    notice->setTextFormat(Qt::PlainText);
    column->addWidget(version);
    column->addWidget(notice);

    QPushButton* link = MakeLinkButton(LoadResString(IDS_ABOUT_LINK, QStringLiteral("Visit the Veltaworks web site")), site, this);
    link->setObjectName(Name(kLinkButton));
    // The button is always there; without a maker's address in manufactory.ini it leads nowhere.
    link->setVisible(true);
    // Disabled rather than removed, the button keeps its place, so the layout is the same with or
    // without a site.
    link->setEnabled(!site.isEmpty());
    auto* ok = new QPushButton(LoadResString(IDS_OK, QStringLiteral("OK")), this);
    ok->setObjectName(Name(kOkButton));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(link);
    buttons->addStretch(1);
    buttons->addWidget(ok);
    column->addSpacing(8);
    column->addLayout(buttons);
    layout->addLayout(column);
    // Ties the dialog to its layout's preferred size: it fits longer loaded texts, and the user
    // cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

// The type counts as well as the id: Text(kIcon) finds the icon's label, while Text(kOkButton)
// returns null because that child is a button.
QLabel* CAboutDlg::Text(int id) const { return findChild<QLabel*>(Name(id)); }

QPushButton* CAboutDlg::Button(int id) const { return findChild<QPushButton*>(Name(id)); }

} // namespace kelvary
