// Qt's own texts in the interface language: the buttons of message boxes ("Yes", "Cancel") and
// the labels of file dialogs ("Look in", "File name") come from Qt's translations (Debian's
// qt6-translations-l10n), loaded for the language the program shows.
#pragma once

#include <QLocale>
#include <QString>

// The folder Qt's translations are read from (Qt's own translations path).
QString QtTranslationsFolder();

// Installs Qt's translations for the locale in place of those installed before. False when Qt
// has none for it (or no application object exists): Qt's texts are then its English ones.
bool InstallQtTranslations(const QLocale& locale);
