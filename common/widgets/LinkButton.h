// The about boxes' link to the maker's site: a flat, underlined push button with a pointing-hand
// cursor that opens the site in the desktop's browser. It stays hidden when there is no site.
#pragma once

#include <QString>
#include <QUrl>

class QPushButton;
class QWidget;

QPushButton* MakeLinkButton(const QString& text, const QUrl& site, QWidget* parent);
