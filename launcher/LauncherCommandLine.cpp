/*
 * Turns the argument list into one LauncherCommandLine in a single pass from left to right, after
 * which AsksForUnsupportedVerb tells whether the request must be refused. Between arguments the
 * pass carries the shell command so far, whether "--" was seen, and how many plain arguments were
 * stored. The decision path parses first and asks about the verb before it looks at the file name.
 */
#include "launcher/LauncherCommandLine.h"

bool LauncherCommandLine::AsksForUnsupportedVerb() const
{
    // The two flags are tested by themselves because -Embedding with a document leaves the command
    // at FileOpen, which would otherwise pass.
    return embedding || automation || (shellCommand != FileNothing && shellCommand != FileNew && shellCommand != FileOpen);
}

LauncherCommandLine ParseLauncherCommandLine(const QStringList& arguments)
{
    LauncherCommandLine line;
    bool switchesEnded = false;
    int printToParams = 0;
    for (const QString& argument : arguments) {
        if (!switchesEnded && argument == QLatin1String("--")) {
            switchesEnded = true;
            continue;
        }
        // A lone "-" is too short for a switch and counts as a plain argument.
        if (!switchesEnded && argument.size() > 1 && argument.startsWith(QLatin1Char('-'))) {
            const QString name = argument.mid(1).toLower();
            if (name == QLatin1String("pt"))
                line.shellCommand = LauncherCommandLine::FilePrintTo;
            else if (name == QLatin1String("p"))
                line.shellCommand = LauncherCommandLine::FilePrint;
            else if (name == QLatin1String("dde"))
                line.shellCommand = LauncherCommandLine::FileDDE;
            else if (name == QLatin1String("register") || name == QLatin1String("regserver"))
                line.shellCommand = LauncherCommandLine::AppRegister;
            else if (name == QLatin1String("unregister") || name == QLatin1String("unregserver"))
                line.shellCommand = LauncherCommandLine::AppUnregister;
            else if (name == QLatin1String("embedding")) {
                line.embedding = true;
                line.showSplash = false;
            } else if (name == QLatin1String("automation")) {
                line.automation = true;
                line.showSplash = false;
            }
            continue;
        }
        // printToParams is the next place to fill: "-pt a.pat P D L" stores file, printer, driver
        // and port in turn. Without -pt, plain arguments after the first are dropped.
        if (line.fileName.isEmpty() && printToParams == 0) {
            line.fileName = argument;
            // Only the default command becomes open, so "-p a.pat" stays a print request and is
            // refused although it names a document.
            if (line.shellCommand == LauncherCommandLine::FileNew)
                line.shellCommand = LauncherCommandLine::FileOpen;
            printToParams = 1;
        } else if (line.shellCommand == LauncherCommandLine::FilePrintTo && printToParams == 1) {
            line.printerName = argument;
            printToParams = 2;
        } else if (line.shellCommand == LauncherCommandLine::FilePrintTo && printToParams == 2) {
            line.driverName = argument;
            printToParams = 3;
        } else if (line.shellCommand == LauncherCommandLine::FilePrintTo && printToParams == 3) {
            line.portName = argument;
            printToParams = 4;
        }
    }
    if ((line.embedding || line.automation) && line.shellCommand == LauncherCommandLine::FileNew)
        line.shellCommand = LauncherCommandLine::FileNothing;
    return line;
}
