// The interface languages: the thirteen supported locale ids and their three-letter names; the
// locale id of the user's locale.
#pragma once

#include "platform/WinTypes.h"

#include <QLocale>
#include <QString>
#include <optional>

using LCID = DWORD;

// The user's default locale, as stored before it is resolved.
constexpr LCID LOCALE_USER_DEFAULT = 1024;
// A locale that has no id of its own.
constexpr LCID LOCALE_CUSTOM_UNSPECIFIED = 0x1000;

constexpr int kLanguageCount = 13;
// Supported interface languages in their fixed order: Chinese (PRC), English (US), Turkish,
// Russian, Arabic, Spanish, Persian, French, Korean, Italian, Portuguese (Portugal), Khmer,
// Japanese.
constexpr LCID kLanguageIds[kLanguageCount] = {2052, 1033, 1055, 1049, 1025, 1034, 1065,
                                               1036, 1042, 1040, 2070, 1107, 1041};

// Position of the locale id in kLanguageIds, -1 when it is not supported.
int FindLanguageIndex(LCID lcid);

// The locale id of the user's default locale (the system's QLocale, whatever locale the program
// itself uses), for any locale, not only the interface languages (German 1031, Chinese of Taiwan
// 1028, ...). A territory with no id of its own gives the main locale of its language; a
// language without any id gives LOCALE_CUSTOM_UNSPECIFIED.
LCID GetUserDefaultLCID();

// Stands another locale in for the system's (tests); an empty optional restores the system's.
void SetUserLocaleOverride(const std::optional<QLocale>& locale);

// The three-letter abbreviated language name of a supported locale ("CHS", "ENU", ...);
// LOCALE_USER_DEFAULT is first resolved to the user's locale; "LOC" for any other locale.
// Names the string-table file and the language section of the contact ini file.
QString GetLanguageAbbrev(LCID lcid);

// Keeps a supported id; replaces any other by the user's default locale id, and that by 1033
// when it is not supported either.
void ValidateLanguageId(LCID& lcid);

// The Qt locale a supported interface language stands for (Chinese of China for 2052, ...); the
// C locale for any other id.
QLocale LanguageLocale(LCID lcid);
