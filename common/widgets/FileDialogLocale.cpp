#include "common/widgets/FileDialogLocale.h"

#include "common/QtTranslations.h"
#include "common/StringTable.h"

#include <QApplication>
#include <QDateTime>
#include <QEvent>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLayout>
#include <QListView>
#include <QPointer>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollBar>
#include <QTreeView>

#include <algorithm>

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

int WidestText(const QFontMetrics& metrics, const QStringList& texts)
{
    int widest = 0;
    for (const QString& text : texts) widest = std::max(widest, metrics.horizontalAdvance(text));
    return widest;
}

// Sizes and dates as the default locale writes them at their longest: three digits before the
// point of each unit, and a date and time of two digits each.
QStringList LongestSizesAndDates(int column)
{
    const QLocale locale;
    if (column == CInterfaceLocaleFileModel::kDateColumn)
        return {locale.toString(QDateTime(QDate(2000, 12, 28), QTime(23, 58)), QLocale::ShortFormat)};
    QStringList sizes;
    for (const qint64 size : {qint64(999), qint64(1022976), qint64(1047527424), qint64(1072668082176)})
        sizes << locale.formattedDataSize(size);
    return sizes;
}

// The kinds the dialog's entries show, as far as they are known before the folder is read: a
// folder's, a file's of no known type and those of the files each name filter lets through.
QStringList ExpectedKinds(const QFileDialog& dialog)
{
    QStringList kinds{LoadResString(kIdsFolderKind, QStringLiteral("Folder")),
                      CInterfaceLocaleFileModel::KindOfName(QStringLiteral("file"))};
    static const QRegularExpression patternList(QStringLiteral("\\(([^()]*)\\)\\s*$"));
    for (const QString& filter : dialog.nameFilters()) {
        const QRegularExpressionMatch match = patternList.match(filter);
        const QString list = match.hasMatch() ? match.captured(1) : filter;
        for (const QString& pattern : list.split(QRegularExpression(QStringLiteral("[ ;]")), Qt::SkipEmptyParts))
            if (pattern.startsWith(QStringLiteral("*.")) && pattern.size() > 2 && pattern.indexOf(QLatin1Char('*'), 1) < 0)
                kinds << CInterfaceLocaleFileModel::KindOfName(QStringLiteral("file") + pattern.mid(1));
    }
    return kinds;
}

// The list's columns read whole at the size the dialog opens with: size, kind and date are as
// wide as their longest texts in the language (Qt's widths are made for its English texts,
// "128.88 GB"), and the list and the side bar ask for the room their columns and entries take,
// so that the dialog opens wide enough (as far as the screen has room).
void FitColumns(QFileDialog& dialog)
{
    auto* view = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    if (!view) return;
    QHeaderView* header = view->header();
    const QFontMetrics metrics(view->font());
    // The cell's margins and, in the header, the sort mark.
    const int padding = 4 * metrics.averageCharWidth();
    const auto needed = [&](int column, const QStringList& texts) {
        return std::max(header->sectionSizeHint(column), WidestText(metrics, texts) + padding);
    };
    const int kinds = needed(CInterfaceLocaleFileModel::kTypeColumn, ExpectedKinds(dialog));
    const struct
    {
        int column;
        int width;
    } columns[] = {
        {CInterfaceLocaleFileModel::kSizeColumn, needed(CInterfaceLocaleFileModel::kSizeColumn, LongestSizesAndDates(CInterfaceLocaleFileModel::kSizeColumn))},
        {CInterfaceLocaleFileModel::kTypeColumn, kinds},
        {CInterfaceLocaleFileModel::kDateColumn, needed(CInterfaceLocaleFileModel::kDateColumn, LongestSizesAndDates(CInterfaceLocaleFileModel::kDateColumn))},
    };
    for (const auto& c : columns) header->resizeSection(c.column, c.width);

    // A kind the folder shows that is longer than expected widens its column once it is read.
    if (const auto* files = dialog.findChild<QFileSystemModel*>()) {
        QPointer<QTreeView> watched = view;
        QObject::connect(files, &QFileSystemModel::directoryLoaded, view, [watched] {
            if (!watched) return;
            const int column = CInterfaceLocaleFileModel::kTypeColumn;
            const int hint = static_cast<const QAbstractItemView*>(watched.data())->sizeHintForColumn(column);
            if (watched->header()->sectionSize(column) < hint) watched->header()->resizeSection(column, hint);
        });
    }

    // The name column as Qt first makes it (room for about 26 letters), whatever width it has
    // now; the last column stretches to the list's width, its own text's width counts.
    int nameWidth = metrics.horizontalAdvance(QString(26, QLatin1Char('w')));
    header->resizeSection(0, nameWidth);
    int columnsWidth = 0;
    for (int column = 0; column < header->count(); ++column) {
        if (header->isSectionHidden(column)) continue;
        int width = header->sectionSize(column);
        for (const auto& c : columns)
            if (c.column == column && column == header->count() - 1) width = c.width;
        columnsWidth += width;
    }
    const int chrome = 2 * view->frameWidth() + view->verticalScrollBar()->sizeHint().width();
    view->setMinimumWidth(columnsWidth + chrome);
    if (auto* sidebar = dialog.findChild<QListView*>(QStringLiteral("sidebar")))
        sidebar->setMinimumWidth(sidebar->sizeHintForColumn(0) + 2 * sidebar->frameWidth() + metrics.averageCharWidth());
    // The new minimums reach the dialog's layout at once, not through the layout requests the
    // widgets post: the dialog takes its size before it appears.
    const auto propagate = [&dialog](QWidget* from) {
        for (QWidget* w = from; w && w != &dialog; w = w->parentWidget()) w->updateGeometry();
        if (dialog.layout()) dialog.layout()->invalidate();
    };
    propagate(view);
    if (auto* sidebar = dialog.findChild<QListView*>(QStringLiteral("sidebar"))) propagate(sidebar);

    // A screen too narrow for it all takes room from the names, down to about 16 letters.
    if (QScreen* screen = dialog.screen(); screen && dialog.layout()) {
        const int room = screen->availableGeometry().width() - 2 * metrics.height();
        const int over = dialog.layout()->totalMinimumSize().width() - room;
        const int shrink = std::min(over, nameWidth - metrics.horizontalAdvance(QString(16, QLatin1Char('w'))));
        if (shrink > 0) {
            nameWidth -= shrink;
            header->resizeSection(0, nameWidth);
            view->setMinimumWidth(view->minimumWidth() - shrink);
            propagate(view);
        }
    }
    if (dialog.layout()) dialog.layout()->activate();
}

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
    FitColumns(dialog);
}

void FollowInterfaceLocaleInFileDialogs()
{
    static QPointer<CFileDialogWatch> watch;
    if (watch || !qApp) return;
    watch = new CFileDialogWatch(qApp);
    qApp->installEventFilter(watch);
}
