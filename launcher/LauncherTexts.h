// The launcher's message texts: the six keys, their built-in texts, the language files beside
// the executable that translate them, and the choice of a language file by locale id.
#pragma once

#include <QString>
#include <QStringList>

#include <map>

// Message keys.
inline constexpr const char* kCaptionError = "caption_error";
inline constexpr const char* kErrorInvalidOperation = "error_invalid_operation";
inline constexpr const char* kErrorInvalidFileType = "error_invalid_filetype";
inline constexpr const char* kErrorDamagedFile = "error_damaged_file";
inline constexpr const char* kErrorInvalidClient = "error_invalid_client";
inline constexpr const char* kErrorAppNotFound = "error_app_not_found";

// Key text -> message text. The first text inserted for a key stays.
using LauncherTextTable = std::map<QString, QString>;
// Locale id -> full path of the language file that declares it.
using LanguageIndex = std::map<int, QString>;

// The items of a "|"-separated list in order; empty items are dropped, blanks inside items kept.
QStringList SplitBarSeparatedList(const QString& text);

// Indexes the "*.ini" files directly inside folder by their [Language] lcid (-1 when missing);
// the first file found for an id wins (files are taken in name order). When folder is no
// directory or holds no such file, the index is left as it was and 0 is returned; otherwise the
// number of entries.
int ScanLanguageFiles(LanguageIndex& index, const QString& folder);

// The path for the user's locale id, else the local id, else 1033; empty when none is indexed.
QString ChooseLanguageFile(const LanguageIndex& index, int userLcid, int localLcid);

// Replaces the table by the six texts of the language file at path ("Error" for a missing
// caption, the key's own name for a missing error text) and returns the number of entries; 0,
// with the table untouched, when there is no file at path.
int LoadLauncherStrings(const QString& path, LauncherTextTable& table);

// Replaces the table by the six built-in texts.
void SetDefaultLauncherTexts(LauncherTextTable& table);

// The message for key: the table's text when it has one, else the fallback.
QString LookUpLauncherText(const LauncherTextTable& table, const QString& key, const QString& fallback);

// The "application not found" text with every "%s" replaced by the maker's folder name. The text
// comes from a language file, so it is never used as a format: any other '%' stays as it is.
QString FillAppNotFoundText(const QString& text, const QString& makerFolder);

// The reasons the file checks give (a document that is no regular file ...) in the language of
// the language id: Hosmera's Chinese texts, compiled into the program, for a Chinese id; the
// English ones of the platform layer for any other. The system's own reasons (a file that may not
// be read ...) come in the system's language anyway.
void UseReasonTextsOf(int lcid);
