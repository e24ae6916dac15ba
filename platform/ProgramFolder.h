// The program folder: where a program finds manufactory.ini, the machine-definition files, the
// contact and valve-name files, and where it writes its temporary copies and ini changes.
//
// It is resolved once, in this order:
//   1. the folder named by the environment variable HOS_PROGRAM_DIR (tests), used as it is;
//   2. the executable's folder when it holds a writable manufactory.ini in a writable folder
//      (the build tree, a portable installation);
//   3. the per-user data folder, created when missing and seeded at first start (when it holds no
//      manufactory.ini yet) with a copy of the shipped installation folder.
#pragma once

#include <QString>

// Environment variable that names the program folder outright.
inline constexpr char kProgramFolderEnv[] = "HOS_PROGRAM_DIR";

struct ProgramFolderSources
{
    QString overrideDir;     // from HOS_PROGRAM_DIR; empty when unset
    QString executableDir;   // the folder of the running executable
    QString userDataDir;     // the per-user data folder of the program
    QString installationDir; // the shipped installation folder (read-only), seeds userDataDir
};

enum class ProgramFolderKind
{
    Override,
    Executable,
    UserData,
};

struct ProgramFolderResolution
{
    QString folder;                             // ends with '/'; empty when nothing could be used
    ProgramFolderKind kind = ProgramFolderKind::UserData;
    bool seeded = false;                        // the user folder was filled from the installation
    QString error;                              // why seeding or creating the folder failed
};

// The sources of this process: HOS_PROGRAM_DIR, the executable's folder, the generic data folder
// + programName, and the shipped installation folder given (or, when empty, the first existing
// of <executable>/../share/<program in lower case>/installation and the system data folders'
// <program in lower case>/installation).
ProgramFolderSources DefaultProgramFolderSources(const QString& programName,
                                                 const QString& installationDir = QString());

// Resolves the folder from the sources, creating and seeding the user folder when that is the
// one chosen. Seeding copies the installation's files and folders that the user folder does not
// have yet (never replacing a file, never following a symbolic link), manufactory.ini last, so
// that an interrupted first start seeds again the next time.
ProgramFolderResolution ResolveProgramFolder(const ProgramFolderSources& sources);

// The process's program folder, ending with '/'. Resolved with the sources of "Hosmera" on first
// use unless start-up (or a test) has set it.
QString ProgramFolder();
// Fixes the process's program folder (a '/' is appended when missing); empty resets it so that
// the next ProgramFolder() resolves again.
void SetProgramFolder(const QString& folder);
