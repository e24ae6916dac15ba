/*
 * Feeds argument lists to ParseLauncherCommandLine and checks the record it returns: the document,
 * the command, the printer fields and the flags. Nothing is started or opened, so the files named
 * need not exist. The first argument that is no switch becomes the document, and
 * AsksForUnsupportedVerb sums up whether more than opening was asked for.
 */
#include "launcher/LauncherCommandLine.h"

#include <gtest/gtest.h>

TEST(LauncherCommandLine, SwitchesAndDocument)
{
    using L = LauncherCommandLine;
    struct Case
    {
        QStringList args;
        QString file;
        int command;
        bool unsupported;
    };
    // Switches match whatever their case, and "--" ends them. In the last row the command is still
    // FileOpen, so the unsupported verdict cannot rest on the command alone.
    const Case cases[] = {
        {{}, "", L::FileNew, false},
        {{"/home/u/a b.PAT"}, "/home/u/a b.PAT", L::FileOpen, false}, // a leading '/' is a path
        {{"--", "-odd.PAT"}, "-odd.PAT", L::FileOpen, false},
        {{"-nologo", "a.PAT"}, "a.PAT", L::FileOpen, false},
        {{"a.PAT", "b.PAT"}, "a.PAT", L::FileOpen, false},
        {{"-P", "a.PAT"}, "a.PAT", L::FilePrint, true},
        {{"-dde"}, "", L::FileDDE, true},
        {{"-Register"}, "", L::AppRegister, true},
        {{"-regserver"}, "", L::AppRegister, true},
        {{"-UnregServer"}, "", L::AppUnregister, true},
        {{"-Embedding"}, "", L::FileNothing, true},
        {{"-Automation", "a.PAT"}, "a.PAT", L::FileOpen, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const L line = ParseLauncherCommandLine(c.args);
        EXPECT_EQ(line.fileName, c.file);
        EXPECT_EQ(line.shellCommand, c.command);
        EXPECT_EQ(line.AsksForUnsupportedVerb(), c.unsupported);
    }

    // After -pt the plain arguments are taken by position: document, printer, driver, port.
    const L printTo = ParseLauncherCommandLine({"-pt", "a.PAT", "Printer One", "drv", "LPT1:"});
    EXPECT_EQ(printTo.shellCommand, L::FilePrintTo);
    EXPECT_EQ(printTo.fileName, "a.PAT");
    EXPECT_EQ(printTo.printerName, "Printer One");
    EXPECT_EQ(printTo.driverName, "drv");
    EXPECT_EQ(printTo.portName, "LPT1:");
    EXPECT_TRUE(printTo.AsksForUnsupportedVerb());

    const L both = ParseLauncherCommandLine({"-Embedding", "-Automation"});
    EXPECT_TRUE(both.embedding && both.automation);
    EXPECT_FALSE(both.showSplash);
}
