// The launcher's command line: the document and the standard shell switches. Switches start
// with '-' (a leading '/' begins a path here) and compare without regard to letter case; "--"
// ends the switches.
#pragma once

#include <QString>
#include <QStringList>

struct LauncherCommandLine
{
    enum ShellCommand {
        FileNothing = -1,
        FileNew = 0,
        FileOpen = 1,
        FilePrint = 2,
        FilePrintTo = 3,
        FileDDE = 4,
        AppRegister = 5,
        AppUnregister = 6,
    };

    QString fileName;
    int shellCommand = FileNew;
    QString printerName;
    QString driverName;
    QString portName;
    bool embedding = false;  // -Embedding
    bool automation = false; // -Automation
    bool showSplash = true;  // cleared by either of the two

    // True for the requests that have no meaning here: printing, DDE, registering, and starting
    // as an embedded or automation server.
    bool AsksForUnsupportedVerb() const;
};

// Parses the arguments (without the program name): -p, -pt (file, printer, driver, port
// follow), -dde, -Embedding, -Automation, -Register or -RegServer, -Unregister or -UnregServer;
// other switches are ignored. The first other argument is the document (open).
LauncherCommandLine ParseLauncherCommandLine(const QStringList& arguments);
