// Folder and module paths. Paths use '/' as separator. A path is never cut short: one that would
// need kMaxPathChars characters or more is an error.
#pragma once

#include "common/LanguageCodes.h"
#include "platform/WinTypes.h"

#include <QString>

// The platform's path buffer: a path and its terminator fit in this many characters.
constexpr int kMaxPathChars = 260;

// The path with a trailing '/' added when it has none. An empty path stays empty; a result that
// would need kMaxPathChars characters or more gives an empty string with
// ERROR_FILENAME_EXCED_RANGE as the last error.
QString AddBackslash(const QString& path);

// The module is named by its file path; an empty path means the running program.
// Folder of the module's file with the trailing '/'. A path that cannot be found, or that needs
// kMaxPathChars characters or more, throws std::invalid_argument.
QString GetModuleFolder(const QString& moduleFile = {});
// The module's file name with its extension; fails as GetModuleFolder does.
QString GetModuleFileTitle(const QString& moduleFile = {});

// GetModuleFolder + "Language/".
QString GetLanguageFolder(const QString& moduleFile = {});
// The program's interface-language string table: GetLanguageFolder + the program's name (as the
// application knows it, QCoreApplication::applicationName(), unless given) + the language's
// three-letter abbreviation ("LOC" when it has none) + ".strings".
QString GetLanguageDllPath(LCID lcid, const QString& moduleFile = {}, const QString& program = {});
// GetModuleFolder + "pattern/"; empty when the module folder is empty.
QString GetPatternFolder(const QString& moduleFile = {});

// Creates the folder with all missing parents. TRUE when the folder exists afterwards. An empty
// path gives FALSE with ERROR_BAD_PATHNAME; a path of kMaxPathChars characters or more FALSE with
// ERROR_FILENAME_EXCED_RANGE; a failed creation FALSE with its error as the last error.
BOOL CreateFolderPath(const QString& path);
