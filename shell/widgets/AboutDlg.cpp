/*
 * Builds the about box from loaded strings and the installation's settings, and can render it to a
 * picture. The constructor names each text and button after its control id, and Text and Button
 * find the widgets again by that name, so the class keeps no pointers to them. RenderAboutBox
 * shows a dialog of its own without exec() and runs the events by hand before it takes the
 * picture.
 */
#include "shell/widgets/AboutDlg.h"

#include "common/InstallPaths.h"
#include "common/ManufactoryIni.h"
#include "common/StringTable.h"
#include "common/widgets/LinkButton.h"
#include "shell/AppContext.h"
#include "shell/Folders.h"
#include "shell/FrameCommandRules.h"
#include "shell/FrameLayout.h"
#include "shell/FrameStrings.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QThread>
#include <QUrl>
#include <QVBoxLayout>

QUrl CAboutDlg::MakerSite() { return ReadAboutSite(GetManufactoryIniPath()); }

namespace {

// Id 1048 becomes "ID_1048". Setting and finding must both use this form, or the lookups return
// null.
QString Name(int id) { return QStringLiteral("ID_%1").arg(id); }

QLabel* MakeText(QWidget* parent, int id, const QString& text)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(Name(id));
    // Without this QLabel guesses the format, and a text that looks like markup would be rendered
    // as such.
    label->setTextFormat(Qt::PlainText);
    return label;
}

} // namespace

CAboutDlg::CAboutDlg(QWidget* parent) : CDialogEx(parent)
{
    setWindowTitle(ProductTitle());
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(MakeText(this, kVersionText, AboutVersionText(MachineDisplayName())));
    // A tab in a static text reads as a wide gap.
    layout->addWidget(MakeText(this, kDateText, AboutDateText().replace(QLatin1Char('\t'), QStringLiteral("    "))));
    QLabel* notice = MakeText(this, kNoticeText,
                              LoadResString(IDS_ABOUT_NOTICE, QStringLiteral("Copyright (C) Veltaworks. All rights reserved.")));
    notice->setWordWrap(false);
    layout->addSpacing(6);
    layout->addWidget(notice);

    QPushButton* link =
        MakeLinkButton(LoadResString(IDS_ABOUT_LINK, QStringLiteral("Visit the Veltaworks web site")), MakerSite(), this);
    link->setObjectName(Name(kLinkButton));

    auto* faq = new QPushButton(LoadResString(IDS_ABOUT_FAQ, QStringLiteral("Version Notes")), this);
    faq->setObjectName(Name(kFaqButton));
    connect(faq, &QPushButton::clicked, this, [] { OpenFaqFile(); });
    auto* ok = new QPushButton(LoadResString(IDS_ABOUT_OK, QStringLiteral("OK")), this);
    ok->setObjectName(Name(kOkButton));
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(link);
    buttons->addStretch(1);
    buttons->addWidget(faq);
    buttons->addWidget(ok);
    layout->addLayout(buttons);
    // The dialog stays at its layout's size hint, so the user cannot resize it and longer texts
    // widen it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

// Null for an unknown id and for a button's id, because findChild matches the type as well as the
// name.
QLabel* CAboutDlg::Text(int id) const { return findChild<QLabel*>(Name(id)); }

QPushButton* CAboutDlg::Button(int id) const
{
    return findChild<QPushButton*>(Name(id));
}

QPixmap RenderAboutBox()
{
    CAboutDlg dlg;
    dlg.show();
    // No event loop runs here, so five rounds with 10 ms pauses let show, layout and paint events
    // arrive before the grab.
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::processEvents();
        QThread::msleep(10);
    }
    QPixmap picture = dlg.grab();
    dlg.hide();
    return picture;
}
