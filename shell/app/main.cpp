// Hosmera, the sock-pattern editor.
#include "common/widgets/QtMessageBoxes.h"
#include "common/widgets/VeltaStyle.h"
#include "shell/widgets/HosmeraApp.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Hosmera"));
    QApplication::setStyle(new CVeltaStyle);
    CQtMessageBoxes boxes;
    CHosmeraApp hosmera(&boxes);
    int code = 1;
    if (hosmera.InitInstance(QCoreApplication::arguments().mid(1))) code = app.exec();
    hosmera.ExitInstance();
    return code;
}
