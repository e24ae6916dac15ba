#include "common/LanguageCodes.h"

#include <QLocale>

namespace {

struct LanguageEntry
{
    LCID lcid;
    QLocale::Language language;
    QLocale::Territory territory;
    const char* abbrev;
};

// Our own names for the supported locales, and the Qt locale each one stands for.
constexpr LanguageEntry kLanguages[kLanguageCount] = {
    {2052, QLocale::Chinese, QLocale::China, "CHS"},
    {1033, QLocale::English, QLocale::UnitedStates, "ENU"},
    {1055, QLocale::Turkish, QLocale::Turkey, "TRK"},
    {1049, QLocale::Russian, QLocale::Russia, "RUS"},
    {1025, QLocale::Arabic, QLocale::SaudiArabia, "ARA"},
    {1034, QLocale::Spanish, QLocale::Spain, "ESP"},
    {1065, QLocale::Persian, QLocale::Iran, "FAR"},
    {1036, QLocale::French, QLocale::France, "FRA"},
    {1042, QLocale::Korean, QLocale::SouthKorea, "KOR"},
    {1040, QLocale::Italian, QLocale::Italy, "ITA"},
    {2070, QLocale::Portuguese, QLocale::Portugal, "PTG"},
    {1107, QLocale::Khmer, QLocale::Cambodia, "KHM"},
    {1041, QLocale::Japanese, QLocale::Japan, "JPN"},
};

static_assert(kLanguages[0].lcid == kLanguageIds[0] && kLanguages[12].lcid == kLanguageIds[12]);

std::optional<QLocale>& UserLocaleOverride()
{
    static std::optional<QLocale> locale;
    return locale;
}

} // namespace

void SetUserLocaleOverride(const std::optional<QLocale>& locale)
{
    UserLocaleOverride() = locale;
}

int FindLanguageIndex(LCID lcid)
{
    for (int i = 0; i < kLanguageCount; ++i) {
        if (kLanguageIds[i] == lcid) return i;
    }
    return -1;
}

LCID GetUserDefaultLCID()
{
    const QLocale locale = UserLocaleOverride().value_or(QLocale::system());
    // The C locale of a bare system is plain US English.
    if (locale.language() == QLocale::C) return 1033;
    for (const LanguageEntry& e : kLanguages) {
        if (e.language == locale.language() && e.territory == locale.territory()) return e.lcid;
    }
    return LOCALE_CUSTOM_UNSPECIFIED;
}

QString GetLanguageAbbrev(LCID lcid)
{
    if (lcid == LOCALE_USER_DEFAULT) lcid = GetUserDefaultLCID();
    const int index = FindLanguageIndex(lcid);
    if (index < 0) return QStringLiteral("LOC");
    return QString::fromLatin1(kLanguages[index].abbrev);
}

void ValidateLanguageId(LCID& lcid)
{
    if (FindLanguageIndex(lcid) >= 0) return;
    lcid = GetUserDefaultLCID();
    if (FindLanguageIndex(lcid) < 0) lcid = 1033;
}
