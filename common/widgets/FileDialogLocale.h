// The stock file dialogs in the interface language: Qt's own texts come from its translations
// (InstallQtTranslations), the sizes and dates of the entries from CInterfaceLocaleFileModel,
// which every file dialog of the program is given as it is shown.
#pragma once

class QFileDialog;

// Gives the dialog the model that writes sizes and dates in the interface language, unless it
// has a model of its own or is the system's dialog.
void UseInterfaceLocale(QFileDialog& dialog);

// Watches the application, once, so that every file dialog it shows (those made by Qt's static
// functions included) gets that model.
void FollowInterfaceLocaleInFileDialogs();
