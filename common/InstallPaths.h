// Where the programs find the files of their installation: manufactory.ini, the machine
// configuration file, the contact and valve-name ini files, the brush-shape folder and the help
// text, all in the program folder (platform/ProgramFolder.h). Every folder ends with '/'.
//
// File and folder names taken from ini files may use '\' as Windows installations write them;
// they are read with '/'. A name that is absolute or steps out of the program folder with ".."
// is refused: the path built from it is empty, so callers treat the file as missing.
#pragma once

#include "platform/ProgramFolder.h"

#include <QString>
#include <QStringList>

// Most valve names LoadValveNames makes: valve numbers are 7 bits wide.
constexpr int kMaxValveNames = 127;

// programFolder + relative (separators made '/'); empty when relative is empty, absolute or
// holds a ".." component.
QString ResolveInstallFile(const QString& relative, const QString& programFolder = ProgramFolder());

// program folder + "manufactory.ini".
QString GetManufactoryIniPath(const QString& programFolder = ProgramFolder());

// program folder + the machine configuration name (the chosen machine-definition file).
QString GetMachineConfigPath(const QString& configName, const QString& programFolder = ProgramFolder());

// The application's pattern folder (brush-shape files live here): program folder + "pattern/".
QString GetProgramPatternFolder(const QString& programFolder = ProgramFolder());

// program folder + "faq.txt".
QString GetFaqFilePath(const QString& programFolder = ProgramFolder());

// The contact ini: program folder, then manufactory.ini's contact.folder and '/' when that is not
// empty, then contact.file (default "contact") and ".ini".
QString GetContactIniPath(const QString& programFolder = ProgramFolder());

// The valve-name ini of an interface language: program folder, then manufactory.ini's
// valve.folder and '/' when that is not empty, then valve.file, the language's three-letter
// abbreviation (for example "CHS") and ".ini".
QString GetValveNamesIniPath(const QString& languageAbbrev, const QString& programFolder = ProgramFolder());

// Empties list and fills it with valve.count (default 80; none when 0 or negative; at most
// kMaxValveNames) empty names; when the valve-name ini exists and manufactory.ini names a section
// for the selected machine ([machine] "<selected + 1>.valve"), the names become the values of
// the keys "1" to valve.count of that section. Returns the number of names.
int LoadValveNames(QStringList& list, const QString& languageAbbrev, const QString& programFolder = ProgramFolder());
