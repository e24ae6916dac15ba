// The thirteen interface languages: the language table, the saved setting, loading the string
// table of a language and switching the language at run time.
#pragma once

#include "common/LanguageCodes.h"

#include <QString>

// First command id of the language items (33108 Chinese .. 33120 Japanese).
constexpr unsigned kLanguageCommandFirst = 33108;

enum class LanguageSwitch
{
    Unchanged, // the language asked for is the one in force: nothing happened
    Failed,    // its string table could not be loaded: the old language stays
    Switched,  // the new language is in force and saved
};

// Switches to the language of table index 0..12. On Failed, tablePath names the file that was
// missing or could not be loaded.
LanguageSwitch SwitchInterfaceLanguage(int index, QString* tablePath = nullptr);
