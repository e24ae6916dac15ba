// Where the launcher finds an editor: the document's type, the editor application that Dorvin.ini
// names for an extension, and the editor's executable registered under "App Paths".
//
// The "App Paths" keys live in a system ini file: one section per key path below the local
// machine's root (backslashes, letter case not significant, e.g.
// [SOFTWARE\Microsoft\Windows\CurrentVersion\App Paths\Hosmera\Lomberg]), its default value
// under the key "@".
#pragma once

#include <QString>
#include <QStringList>

// The launcher's file-type codes: the first 24 entries of the file-type table; no match.
inline constexpr int kLauncherFileTypeCount = 24;
inline constexpr int kLauncherFileTypeUnknown = 24;

// The environment variable that names another App Paths file (tests), and the default file.
inline constexpr const char* kAppPathsFileEnv = "HOS_APP_PATHS_FILE";
inline constexpr const char* kDefaultAppPathsFile = "/etc/xdg/Velta/AppPaths.ini";
// The key below which the editors are registered.
inline constexpr const char* kAppPathsKey = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths";

// The code of the file name's extension (the text after its last '.'), compared without regard
// to letter case; kLauncherFileTypeUnknown when none is equal or the name has no '.' (a file
// named just "PAT" included).
int GetLauncherFileType(const QString& documentPath);

// The document's extension without the dot ("" when the file name has none).
QString GetDocumentExtension(const QString& documentPath);

// [DesignSystem] key and [<application>] FileType of the ini file as lists; both empty the list
// first and return its length, 0 when there is no file at iniPath.
int ReadDesignSystemApps(QStringList& list, const QString& iniPath);
int ReadAppFileTypes(QStringList& list, const QString& iniPath, const QString& application);

// The first application in [DesignSystem] key whose FileType list holds the extension (the text
// after its last '.'), letter case included; empty when none does.
QString FindAppForExtension(const QString& iniPath, const QString& extension);

// The application's AttachMode (-1, the default, counts as 0); -1 without an ini file.
int ReadAttachMode(const QString& iniPath, const QString& application);

// The App Paths file in force: the file HOS_APP_PATHS_FILE names; else the first existing of
// AppPathsFileCandidates; else the default file.
QString AppPathsFilePath();
// Where an App Paths file is looked for: the one of the installation the launcher belongs to
// (its configuration folder, found from the executable's folder), then the default file.
QStringList AppPathsFileCandidates(const QString& executableFolder);

// The default value of the key at keyPath (below the local machine's root); empty when the key
// or the value is missing or empty.
QString ReadAppPathValue(const QString& keyPath);

// The registered editor: per maker (mode 0), per application (mode 1), none for any other mode.
QString FindEditorPath(int attachMode, const QString& application, int clientIndex);
// App Paths\<base name>\<maker's folder>; clients 1, 7 and 17 also try "Hexley", then "Pravik".
QString FindEditorByMaker(int clientIndex, const QString& application);
// App Paths\<base name>\.
QString FindEditorByApp(const QString& application);
