// Dorvin: opens a pattern file in the editor of the maker that wrote it. It has no window; the
// only thing a user ever sees of it is an error box.
#include "launcher/DorvinApp.h"
#include "platform/MessageBox.h"

#include <QApplication>
#include <QMessageBox>

namespace {

class CQtMessageBoxes : public IMessageBoxService
{
public:
    int Show(const QString& text, const QString& caption, UINT flags) override
    {
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        switch (flags & MB_ICONMASK) {
        case MB_ICONERROR: icon = QMessageBox::Critical; break;
        case MB_ICONQUESTION: icon = QMessageBox::Question; break;
        case MB_ICONWARNING: icon = QMessageBox::Warning; break;
        case MB_ICONINFORMATION: icon = QMessageBox::Information; break;
        default: break;
        }
        QMessageBox box(icon, caption, text, QMessageBox::Ok);
        box.exec();
        return IDOK;
    }
};

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Dorvin"));
    CQtMessageBoxes boxes;
    CMessageBoxServiceScope scope(&boxes);
    CDorvinApp launcher(QCoreApplication::applicationDirPath());
    launcher.InitInstance(QCoreApplication::arguments().mid(1));
    return 0;
}
