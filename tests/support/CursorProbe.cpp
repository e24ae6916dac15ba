// A small window of the real-display tests that shows one of Qt's standard cursors over all of
// itself, so that a test can read from the X server what that cursor looks like on its display
// (the cursor theme installed, or the server's own cursor font where there is none).
// Usage: cursor_probe <shape>, the shape a name of Qt::CursorShape without "Cursor" ("Wait",
// "Arrow", "Busy", ...). Exits 2 on an unknown name; otherwise runs until its window is closed.
#include <QApplication>
#include <QMetaEnum>
#include <QWidget>

#include <cstdio>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    const QByteArray name = (arguments.size() > 1 ? arguments[1] : QString()).toLatin1() + "Cursor";
    bool known = false;
    const int shape = QMetaEnum::fromType<Qt::CursorShape>().keyToValue(name.constData(), &known);
    if (!known || shape < 0 || shape > Qt::LastCursor) {
        std::fprintf(stderr, "cursor_probe: unknown cursor shape %s\n", name.constData());
        return 2;
    }
    QWidget window;
    window.setWindowTitle(QStringLiteral("cursor probe"));
    window.setCursor(QCursor(Qt::CursorShape(shape)));
    window.resize(160, 120);
    window.show();
    return app.exec();
}
