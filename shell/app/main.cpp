// Hosmera, the sock-pattern editor.
#include "common/PointerMoves.h"
#include "common/widgets/LateInputRouter.h"
#include "common/widgets/QtMessageBoxes.h"
#include "common/widgets/VeltaStyle.h"
#include "shell/widgets/HosmeraApp.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Hosmera"));
    QApplication::setStyle(new CVeltaStyle);
    // A stroke drawn while the program was busy is drawn as the designer made it, move by move.
    DeliverEveryPointerMove();
    // Keys and clicks for a window that has just closed reach the window the designer is back in.
    CLateInputRouter lateInput;
    CQtMessageBoxes boxes;
    CHosmeraApp hosmera(&boxes);
    int code = 1;
    if (hosmera.InitInstance(QCoreApplication::arguments().mid(1))) code = app.exec();
    hosmera.ExitInstance();
    return code;
}
