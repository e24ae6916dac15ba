/*
 * Builds a push button that looks like a link; the click handler keeps its own copy of the
 * address, so the caller's QUrl need not outlive the call.
 */
#include "common/widgets/LinkButton.h"

#include <QDesktopServices>
#include <QPushButton>

QPushButton* MakeLinkButton(const QString& text, const QUrl& site, QWidget* parent)
{
    auto* link = new QPushButton(text, parent);
    link->setFlat(true);
    link->setCursor(Qt::PointingHandCursor);
    QFont underlined = link->font();
    underlined.setUnderline(true);
    link->setFont(underlined);
    link->setVisible(!site.isEmpty());
    QObject::connect(link, &QPushButton::clicked, link, [site] { QDesktopServices::openUrl(site); });
    return link;
}
