// Which machine the editor starts for when a pattern file is named on the command line: the
// file's header names the client that wrote it, and the listed machines of the installation are
// examined in list order; the first machine of that client decides.
#pragma once

#include "platform/WinTypes.h"

#include <QString>
#include <QStringList>

class CMacSelectorProfile;

struct StartupMachineChoice
{
    QString configName;    // the machine taken without asking; empty: the selection dialog decides
    BOOL preselect = TRUE; // the dialog opens with the stored machine checked
};

// The first listed machine (machine files relative to the program folder) whose client is the
// given client decides: when that client makes exactly one machine type, that machine is
// taken; when it makes several, the dialog opens with nothing checked. A machine file that
// cannot be read soundly, or whose machine or client cannot be built, is skipped; with no
// machine of the client the dialog opens as usual.
StartupMachineChoice ChooseMachineForClient(int clientIndex, const QStringList& machineFiles,
                                            const QString& programFolder);

// The document named on the command line: the first argument that is not an option (options
// begin with '-'; after "--" every argument is a name). Empty when there is none.
QString CommandLineFile(const QStringList& arguments);

// What the command-line file told.
struct CommandLineFileInfo
{
    bool opened = false;  // the file could be opened for reading
    QString error;        // why not
    int fileType = 12;    // its file-type code
    StartupMachineChoice choice;
};

// Opens the file for reading and takes its file-type code; for a PAT or COL file whose header
// can be read, chooses the machine of the file's client among the profile's machines.
CommandLineFileInfo ExamineCommandLineFile(const QString& path, const CMacSelectorProfile& profile,
                                           const QString& programFolder);
