// The thirteen interface languages: the language table, the saved setting, loading the string
// table of a language and switching the language at run time.
//
// Each language's texts come from a data file, Language/Hosmera<ABBREV>.strings, found beside
// the executable or in the installation's data folder. The Chinese table is also built into the
// program, so Chinese always works, file or no file, and it lies beneath every loaded table: a
// text missing from a table is shown in Chinese. Only an id the program does not hold at all
// falls back to the English text in the code. Qt's own texts (message-box buttons, file-dialog
// labels) follow the language as well.
#pragma once

#include "common/LanguageCodes.h"

#include <QString>
#include <QStringList>

class CSettingsStore;
class CStringTable;

// First command id of the language items (33108 Chinese .. 33120 Japanese).
constexpr unsigned kLanguageCommandFirst = 33108;
// The language the program's own texts are in.
constexpr LCID kBuiltInLanguage = 2052;

// String ids of the language switch's message.
constexpr unsigned IDS_LANGUAGE_SWITCH_FAILED = 650; // "无法完成语言切换!\n"
constexpr unsigned IDS_FILE_NOT_LOADED = 147;        // "文件 %1 不存在,或加载失败!\n"

enum class LanguageSwitch
{
    Unchanged, // the language asked for is the one in force: nothing happened
    Failed,    // its string table could not be loaded: the old language stays
    Switched,  // the new language is in force and saved
};

// Switches to the language of table index 0..12, its string table and Qt's own texts. On Failed,
// tablePath names the file that was missing or could not be loaded (the language menu tells the
// user).
LanguageSwitch SwitchInterfaceLanguage(int index, QString* tablePath = nullptr);

// Reads "Language" (default: the user's locale), normalises it to one of the 13 languages and
// makes it the current language. Returns it.
LCID LoadLanguageSetting(const CSettingsStore& settings);

// The folders the string tables are looked for in, in order: the executable's Language folder,
// then the installation's share/hosmera/Language. SetLanguageFolders replaces the list (tests);
// an empty list restores these.
QStringList LanguageFolders();
void SetLanguageFolders(const QStringList& folders);
// The string-table file of a language: in the first folder that has it, else in the first
// folder.
QString LanguageTablePath(LCID lcid);

// Fills table with the built-in Chinese texts; false when the program holds none.
bool LoadBuiltInStringTable(CStringTable& table);
// Makes the table of the language, laid over the built-in Chinese table, the current string
// table. The Chinese file, when it is missing, cannot be read or holds no entry, is replaced by
// the built-in table; any other language must load from its file, else false and the current
// table stays as it was (tablePath names the file).
bool LoadLanguageTable(LCID lcid, QString* tablePath = nullptr);
