// Hosmera, the sock-pattern editor.
#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Hosmera"));
    QMainWindow frame;
    frame.setWindowTitle(QStringLiteral("Hosmera"));
    frame.resize(1024, 768);
    frame.showMaximized();
    return app.exec();
}
