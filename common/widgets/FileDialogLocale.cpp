#include "common/widgets/FileDialogLocale.h"

#include "common/QtTranslations.h"

#include <QApplication>
#include <QEvent>
#include <QFileDialog>
#include <QPointer>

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
    if (dialog.proxyModel() != model) delete model;
}

void FollowInterfaceLocaleInFileDialogs()
{
    static QPointer<CFileDialogWatch> watch;
    if (watch || !qApp) return;
    watch = new CFileDialogWatch(qApp);
    qApp->installEventFilter(watch);
}
