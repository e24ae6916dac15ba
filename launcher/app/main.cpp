// Dorvin: opens a pattern file in the editor of the maker that wrote it. It has no window; the
// only thing a user ever sees of it is an error box.
#include "common/QtTranslations.h"
#include "common/widgets/QtMessageBoxes.h"
#include "launcher/DorvinApp.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Dorvin"));
    // The button of its boxes in the user's language.
    InstallQtTranslations(QLocale::system());
    CQtMessageBoxes boxes;
    CMessageBoxServiceScope scope(&boxes);
    CDorvinApp launcher(QCoreApplication::applicationDirPath());
    launcher.InitInstance(QCoreApplication::arguments().mid(1));
    return 0;
}
