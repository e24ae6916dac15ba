// Hosmera, the sock-pattern editor.
#include "platform/MessageBox.h"
#include "shell/widgets/HosmeraApp.h"

#include <QApplication>
#include <QMessageBox>

#include <vector>

namespace {

// LOCAL MESSAGE-BOX SERVICE: stands in until common/widgets/QtMessageBoxes.h provides the shared
// CQtMessageBoxes; replace this class by that one.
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
        struct Choice
        {
            QMessageBox::StandardButton button;
            int id;
        };
        std::vector<Choice> choices;
        switch (flags & MB_TYPEMASK) {
        case MB_OKCANCEL: choices = {{QMessageBox::Ok, IDOK}, {QMessageBox::Cancel, IDCANCEL}}; break;
        case MB_ABORTRETRYIGNORE:
            choices = {{QMessageBox::Abort, IDABORT}, {QMessageBox::Retry, IDRETRY}, {QMessageBox::Ignore, IDIGNORE}};
            break;
        case MB_YESNOCANCEL:
            choices = {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}, {QMessageBox::Cancel, IDCANCEL}};
            break;
        case MB_YESNO: choices = {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}}; break;
        case MB_RETRYCANCEL: choices = {{QMessageBox::Retry, IDRETRY}, {QMessageBox::Cancel, IDCANCEL}}; break;
        default: choices = {{QMessageBox::Ok, IDOK}}; break;
        }
        QMessageBox::StandardButtons buttons;
        for (const Choice& c : choices) buttons |= c.button;
        QMessageBox box(icon, caption, text, buttons, QApplication::activeWindow());
        const std::size_t def = (flags & MB_DEFBUTTON2) && choices.size() > 1 ? 1 : 0;
        box.setDefaultButton(choices[def].button);
        const int pressed = box.exec();
        for (const Choice& c : choices)
            if (pressed == c.button) return c.id;
        // Closed by its window's close box: the box's way out.
        return choices.size() > 1 ? choices.back().id : IDOK;
    }
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Hosmera"));
    CQtMessageBoxes boxes;
    CHosmeraApp hosmera(&boxes);
    int code = 1;
    if (hosmera.InitInstance(QCoreApplication::arguments().mid(1))) code = app.exec();
    hosmera.ExitInstance();
    return code;
}
