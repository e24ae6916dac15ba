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

// The reasons said under a refusal, after the document's path: what exactly made Dorvin refuse
// it. They come from the string table of the interface language (UseReasonTextsOf).
inline constexpr unsigned kLauncherReasonFirst = 49100;
inline constexpr unsigned kLauncherReasonLast = 49119;
inline constexpr unsigned IDS_LAUNCHER_ONLY_OPENS = 49100;      // printing, DDE, registering asked for
inline constexpr unsigned IDS_LAUNCHER_NO_FILE = 49101;         // nothing at the path
inline constexpr unsigned IDS_LAUNCHER_NO_EXTENSION = 49102;    // a name without an extension
inline constexpr unsigned IDS_LAUNCHER_NOT_PATTERN_TYPE = 49103; // an extension of no pattern file type (%1)
inline constexpr unsigned IDS_LAUNCHER_TYPE_NOT_SENT = 49104;   // a pattern file type Dorvin sends to no editor (%1)
inline constexpr unsigned IDS_LAUNCHER_HEADER_SHORT = 49105;    // image of %1 bytes, header of %2
inline constexpr unsigned IDS_LAUNCHER_NO_MAKER_TAG = 49106;    // an empty maker tag
inline constexpr unsigned IDS_LAUNCHER_UNKNOWN_MAKER = 49107;   // a tag (%1) of no known maker
inline constexpr unsigned IDS_LAUNCHER_TYPE_HAS_NO_MAKER = 49108; // DAQ and MAC files carry no tag (%1)
inline constexpr unsigned IDS_LAUNCHER_NO_APPLICATION = 49109;  // no application of %1 lists extension %2
inline constexpr unsigned IDS_LAUNCHER_BAD_ATTACH_MODE = 49110; // AttachMode %1 of application %2
inline constexpr unsigned IDS_LAUNCHER_NO_EDITOR = 49111;       // no editor registered for %1 (application) and %2 (maker)
inline constexpr unsigned IDS_LAUNCHER_EDITOR_MISSING = 49112;  // the registered editor %1 is not there
inline constexpr unsigned IDS_LAUNCHER_NOT_STARTED = 49113;     // the editor %1 did not start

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

// A refusal as the box shows it: the key's message, then the document's path (when there is
// one) and the reason on lines of their own.
QString RefusalText(const QString& message, const QString& path, const QString& reason);
