// Build tool: writes the program's icon as PNG files of the desktop's icon theme layout,
// <folder>/hicolor/<n>x<n>/apps/hosmera.png, one for each size given.
#include "shell/tool/AppIcon.h"

#include <QDir>
#include <QString>

#include <cstdio>

// Checks the arguments, then draws and saves one PNG per size, in the order given. The first bad
// size or failed write ends the run, and the pictures saved before it stay on disk. The exit code
// is 2 for bad arguments, 1 for a folder or file that cannot be written.
int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s <output folder> <size>...\n", argv[0]);
        return 2;
    }
    const QString root = QString::fromLocal8Bit(argv[1]);
    for (int i = 2; i < argc; ++i) {
        bool ok = false;
        const int size = QString::fromLocal8Bit(argv[i]).toInt(&ok);
        if (!ok || size < 1 || size > 1024) {
            std::fprintf(stderr, "not an icon size: %s\n", argv[i]);
            return 2;
        }
        // One arg() call fills both %2 places, so size 48 gives hicolor/48x48/apps.
        const QString folder = QStringLiteral("%1/hicolor/%2x%2/apps").arg(root).arg(size);
        if (!QDir().mkpath(folder)) {
            std::fprintf(stderr, "cannot create %s\n", qPrintable(folder));
            return 1;
        }
        if (!DrawHosmeraIcon(size).save(folder + QStringLiteral("/hosmera.png"), "PNG")) {
            std::fprintf(stderr, "cannot write the %d pixel icon\n", size);
            return 1;
        }
    }
    return 0;
}
