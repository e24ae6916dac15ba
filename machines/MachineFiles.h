// The machine-definition XML files of an installation and the small list helpers around
// manufactory.ini and the contact ini: the machine file list, numbered lists for the valve
// names, the contact entries.
//
// A machine-definition file:
//   <factry>
//     <machine><T1C>..</T1C> .. <T5C>..</T5C></machine>
//     <language><chinese>..</chinese><english>..</english></language>
//     <flag>..</flag>
//     <Cmd>..</Cmd>
//   </factry>
// Every value is Base64: numbers of their decimal digits, names of their code page 936 bytes.
// Under each parent the first element of a name counts; the value starts right after the
// opening tag. The files are outside input: their size and nesting are bounded, and a file that
// is missing, unreadable, not well-formed or incomplete is reported, never trusted.
#pragma once

#include "machines/MachineDefinition.h"
#include "platform/WinTypes.h"

#include <QString>
#include <QStringList>
#include <vector>

// Largest machine-definition file read (the files are a few hundred bytes).
constexpr qint64 kMaxMachineDefinitionBytes = 256 * 1024;
// Deepest element nesting accepted in a machine-definition file.
constexpr int kMaxMachineDefinitionDepth = 32;
// Highest machine type index a definition may name.
constexpr int kMaxMachineDefinitionFlag = 52;

// How reading a machine-definition file went; anything but Ok means the definition must not be
// taken for the machine the file was meant to describe.
enum class MachineDefinitionStatus
{
    Ok,
    Missing,      // no file at the path
    Unreadable,   // the file cannot be opened or read
    TooLarge,     // over kMaxMachineDefinitionBytes
    Malformed,    // not well-formed XML, or nested deeper than kMaxMachineDefinitionDepth
    Incomplete,   // an element of the format is missing (or sits under the wrong parent)
    BadValue,     // a value is not valid Base64
    UnknownType,  // flag names no machine type (negative, above kMaxMachineDefinitionFlag or past the
                  // 32-bit range); the detail is the number as the file writes it
};

// Reads one machine-definition file. The definition holds what could be read: the empty one for
// a file that is missing, unreadable, too large or malformed; for a missing element its number 0
// or its name empty; for a malformed Base64 value what was decoded before the fault. status
// (when given) says whether the file was sound; detail (when given) describes the first fault.
MachineDefinition ReadMachineDefinition(const QString& path, MachineDefinitionStatus* status = nullptr,
                                        QString* detail = nullptr);
// The same from the file's content (the bytes of the whole file).
MachineDefinition ParseMachineDefinition(const QByteArray& bytes, MachineDefinitionStatus* status = nullptr,
                                         QString* detail = nullptr);

// String ids of what can be wrong with a machine-definition file, as phrases for the messages
// that name the file ("... cannot be used: %2.").
constexpr UINT IDS_MACHINE_REASON_MISSING = 20707;     // "the file does not exist"
constexpr UINT IDS_MACHINE_REASON_UNREADABLE = 20708;  // "the file cannot be read"
constexpr UINT IDS_MACHINE_REASON_DAMAGED = 20709;     // "its content is incomplete or damaged"
constexpr UINT IDS_MACHINE_REASON_OUTSIDE = 20710;     // "the name leads outside the program folder"
constexpr UINT IDS_MACHINE_REASON_TOO_LARGE = 20711;   // "the file is too large"
constexpr UINT IDS_MACHINE_REASON_NOT_REGULAR = 20712; // "it is not a regular file"
constexpr UINT IDS_MACHINE_REASON_ABSOLUTE = 20731;    // an absolute path where a relative one belongs
constexpr UINT IDS_MACHINE_REASON_NO_FILE_NAME = 20732; // a name that gives no file (".", "\\")

// What is wrong with the machine-definition file at path that read with status (not Ok, not
// UnknownType, which has a message of its own): a phrase in the interface language.
QString MachineDefinitionReason(MachineDefinitionStatus status, const QString& path);

// Why a machine file name of manufactory.ini gives no path in the program folder (the names are
// relative to it): an absolute path, a step up out of it, or no file at all; a phrase in the
// interface language. Empty for a name that gives a path.
QString MachineFileNameReason(const QString& configName);

// The text a machine is offered by when its file gives no name: the file's own name, without
// the folders of the name in manufactory.ini ("machine\\corvane-6f.xml" gives
// "corvane-6f.xml"; both separators count).
QString MachineFileLabel(const QString& configName);

// The two names of one machine-definition file.
tagMachineName ReadMachineNames(const QString& path);

// Empties names and stores the names of paths[i] at names[i]; FALSE (names untouched) when the
// list is empty.
BOOL ReadMachineNameArray(const QStringList& paths, std::vector<tagMachineName>& names);

// Appends to out (not cleared; nothing when out is null) one name per path in list order: the
// Chinese names when the primary language of the language id is Chinese, else the English ones.
void GetMachineNameList(const QStringList& paths, QStringList* out, WORD language);

// A machine's display name made fit to name a folder: path separators, control characters and
// the characters Windows refuses in file names become '_', no ".." remains, no leading dot or
// blank, at most kMaxMachineFolderNameChars characters; "_" for a name with nothing left.
constexpr int kMaxMachineFolderNameChars = 64;
QString MakeMachineFolderName(const QString& displayName);

// When list is given, the file exists and count is positive: empties the list and appends the
// non-empty values of [machine] "<n>.xml" for n = 1 .. count (at most kMaxNumberedListCount keys
// are looked at). TRUE when at least one name was found.
BOOL ReadMachineFileList(QStringList* list, const QString& path, int count);

// When in holds items: empties out and appends "n" for an empty n-th item, "n:item" otherwise
// (n from 1); returns the count. An empty in returns 0 and leaves out as it was.
int MakeNumberedList(QStringList& out, const QStringList& in);

// TRUE when the file has a section named exactly (letter case included) section.
BOOL IniHasSection(const QString& section, const QString& path);

// Empties the list and appends the ";"-separated pieces of text, empty pieces left out.
void SplitSemicolonList(QStringList& list, const QString& text);

// One contact entry: the name, then for each non-empty value "\t:\t" and the value, every value
// after the first on a new line indented by two spaces per code page 936 byte of the name, and a
// closing line feed. Empty when the name is empty or the list holds no values.
QString FormatContactEntry(const QString& name, const QStringList& values);

// The contact entries "<n>.name" / "<n>.text" for n = 1 .. count (at most
// kMaxNumberedListCount) of a section of the contact ini, separated by line feeds, followed by
// one line feed.
QString ReadContactSection(const QString& path, int count, const QString& section);
