// Hosmera, the sock-pattern editor.
#include "common/widgets/InputGate.h"
#include "common/widgets/QtMessageBoxes.h"
#include "common/widgets/VeltaStyle.h"
#include "shell/widgets/HosmeraApp.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Hosmera"));
    QApplication::setStyle(new CVeltaStyle);
    // The designer's clicks and keys are taken in the order given, each where it would have gone
    // one by one.
    CInputGate inputGate;
    CQtMessageBoxes boxes;
    CHosmeraApp hosmera(&boxes);
    int code = 1;
    if (hosmera.InitInstance(QCoreApplication::arguments().mid(1))) code = app.exec();
    hosmera.ExitInstance();
    return code;
}
