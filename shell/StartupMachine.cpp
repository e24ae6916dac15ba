/*
 * Finds the document among the command-line arguments, checks that it opens, and derives from its
 * header which machine to start with. ExamineCommandLineFile passes the header's client index to
 * ChooseMachineForClient, which builds listed machines one by one to compare their clients.
 * Failures along the way leave the default choice, so the selection dialog decides.
 */
#include "shell/StartupMachine.h"

#include "platform/SafeFile.h"

#include "common/InstallPaths.h"
#include "machines/MacSelectorProfile.h"
#include "machines/Machine.h"
#include "machines/MachineFiles.h"
#include "patterndata/FileTypes.h"
#include "patterndata/PatParser.h"

#include <QFile>

StartupMachineChoice ChooseMachineForClient(int clientIndex, const QStringList& machineFiles,
                                            const QString& programFolder)
{
    StartupMachineChoice choice;
    for (const QString& file : machineFiles) {
        const QString path = GetMachineConfigPath(file, programFolder);
        if (path.isEmpty()) continue;
        MachineDefinitionStatus status = MachineDefinitionStatus::Missing;
        const MachineDefinition definition = ReadMachineDefinition(path, &status);
        // A file that cannot be read would stand for machine type 0: it says nothing.
        if (status != MachineDefinitionStatus::Ok) continue;
        // The machine is built just to ask for its client and is destroyed at the end of the pass;
        // it does not become the current machine.
        const std::unique_ptr<CMachine> machine = CreateMachine(definition.flag);
        if (!machine || !machine->GetClient() || machine->GetClient()->m_nId != clientIndex) continue;
        if (machine->GetClient()->m_nTypeCount == 1)
            choice.configName = file;
        else
            choice.preselect = FALSE;
        break;
    }
    return choice;
}

QString CommandLineFile(const QStringList& arguments)
{
    // With "-x", "--", "-a.pat" the result is "-a.pat"; without the "--" that name would be
    // skipped as an option. Empty arguments are passed over in both cases.
    bool optionsEnded = false;
    for (const QString& argument : arguments) {
        if (!optionsEnded && argument == QStringLiteral("--")) {
            optionsEnded = true;
            continue;
        }
        if (argument.isEmpty()) continue;
        if (!optionsEnded && argument.startsWith(u'-')) continue;
        return argument;
    }
    return {};
}

CommandLineFileInfo ExamineCommandLineFile(const QString& path, const CMacSelectorProfile& profile,
                                           const QString& programFolder)
{
    CommandLineFileInfo info;
    // The file must open as a regular file (a device or a pipe is refused without waiting on it);
    // the header reader then reads the image through the same guarded read.
    QByteArray head;
    // One byte is enough here, as this read only proves that the file can be opened.
    if (!safefile::ReadFileHead(path, &head, 1, &info.error)) {
        if (info.error.isEmpty())
            info.error = QStringLiteral("The file cannot be opened.");
        return info;
    }
    info.opened = true;
    info.fileType = GetFileTypeFromPath(path);
    if (info.fileType != kFileTypePAT && info.fileType != kFileTypeCOL) return info;
    CPatParser parser;
    const BOOL read = parser.ReadFile(info.fileType, path);
    // An unreadable header keeps the default choice, while opened stays true: the file can be
    // opened even though it names no client.
    if (read) info.choice = ChooseMachineForClient(parser.ClientIndex(), profile.GetMachineFiles(), programFolder);
    return info;
}
