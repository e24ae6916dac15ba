// Qt's own texts in the interface language: the buttons of message boxes ("Yes", "Cancel") and
// the labels of file dialogs ("Look in", "File name") come from Qt's translations (Debian's
// qt6-translations-l10n), loaded for the language the program shows.
#pragma once

#include <QIdentityProxyModel>
#include <QLocale>
#include <QString>

// The folder Qt's translations are read from (Qt's own translations path).
QString QtTranslationsFolder();

// Installs Qt's translations for the locale in place of those installed before, and makes the
// locale the default one, so that what Qt writes by the default locale (the kinds of files in
// the file dialogs, numbers in its fields) follows as well. False when Qt has no translations
// for it (or no application object exists): Qt's texts are then its English ones.
bool InstallQtTranslations(const QLocale& locale);

// The kind the file dialogs show for a folder.
inline constexpr unsigned kIdsFolderKind = 61491;

// The model the file dialogs show their entries through: Qt's file model writes the sizes
// ("539 bytes") and the dates of the entries in the system's locale, whatever language the
// program shows; this one writes them in the default locale, the interface language's. The
// source is a QFileSystemModel. A folder's kind comes from the string table (Qt's translations
// lack it), the kind of a file the program names itself from the program's names (SetOwnKinds);
// every other column and role is the source's.
class CInterfaceLocaleFileModel : public QIdentityProxyModel
{
public:
    // The program's own kinds of files: the name of the kind of the file at the path ("PAT
    // file"), or an empty text where the system's name stands.
    struct OwnKinds
    {
        QString (*ofPath)(const QString& path) = nullptr;
    };
    static void SetOwnKinds(const OwnKinds& kinds);
    // The kind the model shows for a file at the path: the program's, else the system's by
    // the name alone (without reading the file).
    static QString KindOfName(const QString& path);

    // The columns of Qt's file model.
    static constexpr int kSizeColumn = 1;
    static constexpr int kTypeColumn = 2;
    static constexpr int kDateColumn = 3;

    using QIdentityProxyModel::QIdentityProxyModel;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
};
