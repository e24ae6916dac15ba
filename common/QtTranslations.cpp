#include "common/QtTranslations.h"

#include "common/StringTable.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFileSystemModel>
#include <QLibraryInfo>
#include <QMimeDatabase>
#include <QPointer>
#include <QTranslator>

namespace {

// The translator of the language in force; it belongs to the application object and ends with it.
QPointer<QTranslator>& InstalledTranslator()
{
    static QPointer<QTranslator> translator;
    return translator;
}

CInterfaceLocaleFileModel::OwnKinds& InstalledOwnKinds()
{
    static CInterfaceLocaleFileModel::OwnKinds kinds;
    return kinds;
}

} // namespace

void CInterfaceLocaleFileModel::SetOwnKinds(const OwnKinds& kinds) { InstalledOwnKinds() = kinds; }

QString CInterfaceLocaleFileModel::KindOfName(const QString& path)
{
    if (const OwnKinds& own = InstalledOwnKinds(); own.ofPath) {
        const QString kind = own.ofPath(path);
        if (!kind.isEmpty())
            return kind;
    }
    // As Qt's file model names a file's kind: the comment of its type, in the default locale.
    return QMimeDatabase().mimeTypeForFile(path, QMimeDatabase::MatchExtension).comment();
}

QString QtTranslationsFolder() { return QLibraryInfo::path(QLibraryInfo::TranslationsPath); }

bool InstallQtTranslations(const QLocale& locale)
{
    QLocale::setDefault(locale);
    QPointer<QTranslator>& installed = InstalledTranslator();
    if (installed) {
        QCoreApplication::removeTranslator(installed);
        delete installed.data();
    }
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) return false;
    auto* translator = new QTranslator(app);
    // qtbase holds the texts of the message boxes, button boxes and file dialogs.
    if (!translator->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"), QtTranslationsFolder())) {
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    installed = translator;
    return true;
}

QVariant CInterfaceLocaleFileModel::data(const QModelIndex& index, int role) const
{
    const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
    if (!files || role != Qt::DisplayRole
        || (index.column() != kSizeColumn && index.column() != kTypeColumn && index.column() != kDateColumn))
        return QIdentityProxyModel::data(index, role);
    const QModelIndex source = mapToSource(index);
    // Qt's translations leave the kind of a folder in English; the kinds of other files come
    // from the system's file types, in its languages, where the program has no name of its own
    // for them (the system may know a pattern file's extension as something else entirely).
    if (index.column() == kTypeColumn) {
        if (files->isDir(source))
            return LoadResString(kIdsFolderKind, QStringLiteral("Folder"));
        if (const OwnKinds& own = InstalledOwnKinds(); own.ofPath) {
            const QString kind = own.ofPath(files->filePath(source));
            if (!kind.isEmpty())
                return kind;
        }
        return QIdentityProxyModel::data(index, role);
    }
    if (index.column() == kDateColumn) return QLocale().toString(files->lastModified(source), QLocale::ShortFormat);
    // A folder shows no size, as in Qt's own model.
    if (files->isDir(source)) return QIdentityProxyModel::data(index, role);
    return QLocale().formattedDataSize(files->size(source));
}
