#include "common/widgets/FileDialogLocale.h"

#include "common/QtTranslations.h"

#include <QApplication>
#include <QDateTime>
#include <QEvent>
#include <QFileDialog>
#include <QFontMetrics>
#include <QHeaderView>
#include <QPointer>
#include <QTreeView>

namespace {

// Gives each file dialog the model as it is shown: by then its widgets exist.
class CFileDialogWatch : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && watched->isWidgetType())
            if (auto* dialog = qobject_cast<QFileDialog*>(watched)) UseInterfaceLocale(*dialog);
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

void UseInterfaceLocale(QFileDialog& dialog)
{
    if (dialog.proxyModel()) return;
    auto* model = new CInterfaceLocaleFileModel(&dialog);
    dialog.setProxyModel(model);
    // The system's own dialog takes no model.
    if (dialog.proxyModel() != model) {
        delete model;
        return;
    }
    // Qt sizes the columns for English texts of its own ("128.88 GB"); the size and the date as
    // the language writes them at their longest are not cut off.
    auto* view = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    if (!view) return;
    const QFontMetrics metrics(view->font());
    const QLocale locale;
    const struct
    {
        int column;
        QString longest;
    } columns[] = {
        {CInterfaceLocaleFileModel::kSizeColumn, locale.formattedDataSize(999)},
        {CInterfaceLocaleFileModel::kDateColumn,
         locale.toString(QDateTime(QDate(2000, 12, 28), QTime(23, 58)), QLocale::ShortFormat)},
    };
    for (const auto& c : columns) {
        const int needed = metrics.horizontalAdvance(c.longest) + 4 * metrics.averageCharWidth();
        if (view->header()->sectionSize(c.column) < needed) view->header()->resizeSection(c.column, needed);
    }
}

void FollowInterfaceLocaleInFileDialogs()
{
    static QPointer<CFileDialogWatch> watch;
    if (watch || !qApp) return;
    watch = new CFileDialogWatch(qApp);
    qApp->installEventFilter(watch);
}
