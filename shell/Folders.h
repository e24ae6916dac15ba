// Where the pattern editor keeps and looks for its files besides the program folder: the backup
// folder for saves to removable drives and its per-day sub-folders, the chain-template folders,
// the client of the current machine that names the default folders, and the valve names and
// help text of the installation.
#pragma once

#include "common/LanguageCodes.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>

class CSettingsStore;

// The section that holds the program's own values ("Language", "UsbBackupDir", ...).
inline constexpr char kSettingsSection[] = "Settings";
// The section of the chain-template folder list.
inline constexpr char kTemplateSection[] = "Template";
// Most template folders read from the settings, whatever "tpl.count" says.
constexpr int kMaxTemplateDirs = 256;

// The folder of the program's executable and its file name.
QString GetProgramFolder();
QString GetProgramFileName();
// The folder the brush-shape files are loaded from: program folder + "pattern/".
QString GetPatternFolder();

// The client index of the current machine's client; without a current machine (or client) that
// of the machine of type 5; 37 when neither is known.
int GetCurrentClientId();

// The backup root for saves to removable drives, ending with '/': "UsbBackupDir" when it names
// an existing folder, else the current client's default backup folder, else the backup drive +
// "Velta/USB Backup/".
QString GetBackupDir(const CSettingsStore& settings);
// Stores GetBackupDir into the global tool settings; creates the folder with its parents unless
// it exists or lies on a network drive, and on success writes it as "UsbBackupDir". False only
// when the folder had to be created and could not be.
bool EnsureBackupDir(CSettingsStore& settings);
// Takes a folder the user chose as the backup folder: false (nothing stored) when it is not an
// existing folder; otherwise it is written as "UsbBackupDir" and the global tool settings take
// GetBackupDir again.
bool ResetBackupDir(CSettingsStore& settings, const QString& chosen);
// The open-backup-folder command: the backup folder is made when it is missing (EnsureBackupDir);
// when it cannot be made, chooseFolder lets the user choose another. The backup folder is then
// handed to openFolder when it is an existing folder. True when it was opened.
bool OpenBackupFolder(CSettingsStore& settings, const std::function<void()>& chooseFolder,
                      const std::function<bool(const QString& folder)>& openFolder);
// The reset-backup-folder command with the folder the user chose (empty: the browser was
// cancelled, nothing changes): Cancelled, Stored (see ResetBackupDir) or NotAFolder (nothing is
// stored; the command reports it).
enum class BackupFolderReset { Cancelled, Stored, NotAFolder };
BackupFolderReset ResetBackupFolder(CSettingsStore& settings, const QString& chosen);
// Hands a folder to the desktop's file manager; false when it could not be handed over.
bool OpenFolderInFileManager(const QString& folder);

// The day's backup sub-folder under root, ending with '/': root + a folder name + "/" + the date
// stamp + "/". The folder name is the chosen machine's display name in the language for PAT, COL
// and CAM files and the file type's extension for any other type, made fit to name a folder.
QString GetBackupFolder(const QString& root, LCID language, int fileType, const QDate& date);
QString GetBackupFolder(const QString& root, LCID language, int fileType);

// Empties dirs and fills it from "tpl.count" and "tpl.<n>" (empty values skipped); with a count
// of 0 the list holds the single default folder: backup drive + the current client's folder +
// "/Template/". Returns the number of folders.
int LoadTemplateDirs(const CSettingsStore& settings, QStringList& dirs);
// Writes "tpl.count" and "tpl.1" .. "tpl.<count>" in list order.
void SaveTemplateDirs(CSettingsStore& settings, const QStringList& dirs);
// The folder chain templates are looked for in first: "tpl.last" when it names an existing
// folder, else the first folder of the list read anew, else backup drive + "Velta/Template/".
QString GetTemplateDir(const CSettingsStore& settings);

// The valve names of the selected machine in the interface language (see LoadValveNames of
// common/InstallPaths.h).
int LoadValveNames(QStringList& list);
// Opens the help text faq.txt of the program folder with the desktop's viewer; false when it
// could not be handed over. A missing file is said so in a message.
bool OpenFaqFile();
