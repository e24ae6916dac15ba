/*
 * Translates between Windows locale ids, Qt locales and three-letter abbreviations. kLanguages
 * holds the interface languages and kLocaleIds the ids of further locales. GetUserDefaultLCID
 * takes the override if one is set, else the system locale, and may return an id that is no
 * interface language; ValidateLanguageId narrows such an id down to a supported one. The override
 * is a plain static without a lock, so setting it must not overlap with lookups on other threads.
 */
#include "common/LanguageCodes.h"

#include <QLocale>

namespace {

// The position of an entry counts: FindLanguageIndex searches kLanguageIds, and its result is used
// to index kLanguages. Both lists must hold the same ids in the same order.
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

// Compares only the two ends of the lists; the entries between them have to be kept in step by
// hand.
static_assert(kLanguages[0].lcid == kLanguageIds[0] && kLanguages[12].lcid == kLanguageIds[12]);

// Locale ids of the other locales, keyed "language-Script-TERRITORY" or "language-TERRITORY" by
// the ISO codes Qt gives. The first entry of a language (of a language and script) is its main
// locale, which stands in for a territory that has no id of its own.
struct LocaleIdEntry
{
    const char* tag;
    LCID lcid;
};

// The prefix searches take the first match, so a new territory belongs after the main locale of
// its language. German in a territory not listed gets 0x0407 because "de-DE" stands before the
// other "de-" entries.
constexpr LocaleIdEntry kLocaleIds[] = {
    {"af-ZA", 0x0436}, {"am-ET", 0x045E}, {"ar-SA", 0x0401}, {"ar-IQ", 0x0801}, {"ar-EG", 0x0C01},
    {"ar-LY", 0x1001}, {"ar-DZ", 0x1401}, {"ar-MA", 0x1801}, {"ar-TN", 0x1C01}, {"ar-OM", 0x2001},
    {"ar-YE", 0x2401}, {"ar-SY", 0x2801}, {"ar-JO", 0x2C01}, {"ar-LB", 0x3001}, {"ar-KW", 0x3401},
    {"ar-AE", 0x3801}, {"ar-BH", 0x3C01}, {"ar-QA", 0x4001}, {"as-IN", 0x044D}, {"az-Latn-AZ", 0x042C},
    {"az-Cyrl-AZ", 0x082C}, {"ba-RU", 0x046D}, {"be-BY", 0x0423}, {"bg-BG", 0x0402}, {"bn-IN", 0x0445},
    {"bn-BD", 0x0845}, {"bo-CN", 0x0451}, {"br-FR", 0x047E}, {"bs-Latn-BA", 0x141A}, {"bs-Cyrl-BA", 0x201A},
    {"ca-ES", 0x0403}, {"ckb-IQ", 0x0492}, {"co-FR", 0x0483}, {"cs-CZ", 0x0405}, {"cy-GB", 0x0452},
    {"da-DK", 0x0406}, {"de-DE", 0x0407}, {"de-CH", 0x0807}, {"de-AT", 0x0C07}, {"de-LU", 0x1007},
    {"de-LI", 0x1407}, {"dsb-DE", 0x082E}, {"dv-MV", 0x0465}, {"el-GR", 0x0408},
    {"en-GB", 0x0809}, {"en-AU", 0x0C09}, {"en-CA", 0x1009}, {"en-NZ", 0x1409}, {"en-IE", 0x1809},
    {"en-ZA", 0x1C09}, {"en-JM", 0x2009}, {"en-BZ", 0x2809}, {"en-TT", 0x2C09}, {"en-ZW", 0x3009},
    {"en-PH", 0x3409}, {"en-HK", 0x3C09}, {"en-IN", 0x4009}, {"en-MY", 0x4409}, {"en-SG", 0x4809},
    {"es-MX", 0x080A}, {"es-GT", 0x100A}, {"es-CR", 0x140A}, {"es-PA", 0x180A}, {"es-DO", 0x1C0A},
    {"es-VE", 0x200A}, {"es-CO", 0x240A}, {"es-PE", 0x280A}, {"es-AR", 0x2C0A}, {"es-EC", 0x300A},
    {"es-CL", 0x340A}, {"es-UY", 0x380A}, {"es-PY", 0x3C0A}, {"es-BO", 0x400A}, {"es-SV", 0x440A},
    {"es-HN", 0x480A}, {"es-NI", 0x4C0A}, {"es-PR", 0x500A}, {"es-US", 0x540A}, {"et-EE", 0x0425},
    {"eu-ES", 0x042D}, {"fa-AF", 0x048C}, {"fi-FI", 0x040B}, {"fil-PH", 0x0464}, {"fo-FO", 0x0438},
    {"fr-BE", 0x080C}, {"fr-CA", 0x0C0C}, {"fr-CH", 0x100C}, {"fr-LU", 0x140C}, {"fr-MC", 0x180C},
    {"fy-NL", 0x0462}, {"ga-IE", 0x083C}, {"gd-GB", 0x0491}, {"gl-ES", 0x0456}, {"gsw-FR", 0x0484},
    {"gu-IN", 0x0447}, {"ha-NG", 0x0468}, {"haw-US", 0x0475}, {"he-IL", 0x040D}, {"hi-IN", 0x0439},
    {"hr-HR", 0x041A}, {"hr-BA", 0x101A}, {"hsb-DE", 0x042E}, {"hu-HU", 0x040E}, {"hy-AM", 0x042B},
    {"id-ID", 0x0421}, {"ig-NG", 0x0470}, {"ii-CN", 0x0478}, {"is-IS", 0x040F}, {"it-CH", 0x0810},
    {"ka-GE", 0x0437}, {"kk-KZ", 0x043F}, {"kl-GL", 0x046F}, {"kn-IN", 0x044B}, {"kok-IN", 0x0457},
    {"ky-KG", 0x0440}, {"lb-LU", 0x046E}, {"lo-LA", 0x0454}, {"lt-LT", 0x0427}, {"lv-LV", 0x0426},
    {"mi-NZ", 0x0481}, {"mk-MK", 0x042F}, {"ml-IN", 0x044C}, {"mn-MN", 0x0450}, {"mr-IN", 0x044E},
    {"ms-MY", 0x043E}, {"ms-BN", 0x083E}, {"mt-MT", 0x043A}, {"my-MM", 0x0455}, {"nb-NO", 0x0414},
    {"ne-NP", 0x0461}, {"ne-IN", 0x0861}, {"nl-NL", 0x0413}, {"nl-BE", 0x0813}, {"nn-NO", 0x0814},
    {"nso-ZA", 0x046C}, {"oc-FR", 0x0482}, {"om-ET", 0x0472}, {"or-IN", 0x0448}, {"pa-Guru-IN", 0x0446},
    {"pa-Arab-PK", 0x0846}, {"pl-PL", 0x0415}, {"ps-AF", 0x0463}, {"pt-BR", 0x0416}, {"rm-CH", 0x0417},
    {"ro-RO", 0x0418}, {"ru-MD", 0x0819}, {"rw-RW", 0x0487}, {"sa-IN", 0x044F}, {"sah-RU", 0x0485},
    {"sd-Arab-PK", 0x0859}, {"se-NO", 0x043B}, {"se-SE", 0x083B}, {"se-FI", 0x0C3B}, {"si-LK", 0x045B},
    {"sk-SK", 0x041B}, {"sl-SI", 0x0424}, {"so-SO", 0x0477}, {"sq-AL", 0x041C}, {"sr-Cyrl-RS", 0x281A},
    {"sr-Latn-RS", 0x241A}, {"sr-Cyrl-ME", 0x301A}, {"sr-Latn-ME", 0x2C1A}, {"sr-Cyrl-BA", 0x1C1A},
    {"sr-Latn-BA", 0x181A}, {"st-ZA", 0x0430}, {"sv-SE", 0x041D}, {"sv-FI", 0x081D}, {"sw-KE", 0x0441},
    {"syr-SY", 0x045A}, {"ta-IN", 0x0449}, {"ta-LK", 0x0849}, {"te-IN", 0x044A}, {"tg-TJ", 0x0428},
    {"th-TH", 0x041E}, {"ti-ET", 0x0473}, {"ti-ER", 0x0873}, {"tk-TM", 0x0442}, {"tn-ZA", 0x0432},
    {"ts-ZA", 0x0431}, {"tt-RU", 0x0444}, {"ug-CN", 0x0480}, {"uk-UA", 0x0422}, {"ur-PK", 0x0420},
    {"ur-IN", 0x0820}, {"uz-Latn-UZ", 0x0443}, {"uz-Cyrl-UZ", 0x0843}, {"vi-VN", 0x042A}, {"wo-SN", 0x0488},
    {"xh-ZA", 0x0434}, {"yo-NG", 0x046A}, {"zh-Hant-TW", 0x0404}, {"zh-Hans-CN", 0x0804},
    {"zh-Hant-HK", 0x0C04}, {"zh-Hans-SG", 0x1004}, {"zh-Hant-MO", 0x1404}, {"zu-ZA", 0x0435},
};

// The id of a locale that is none of the interface languages: the entry of its language, script
// and territory, else of its language and territory. A territory with no id of its own takes the
// main locale of its language and script, else of its language (an interface language first);
// LOCALE_CUSTOM_UNSPECIFIED for a language that has no id at all.
LCID FindOtherLocaleId(const QLocale& locale)
{
    const QString language = QLocale::languageToCode(locale.language());
    if (language.isEmpty()) return LOCALE_CUSTOM_UNSPECIFIED;
    const QString withScript = language + u'-' + QLocale::scriptToCode(locale.script()) + u'-';
    // The closing hyphen keeps a short code from matching a longer one: "fi-" does not match
    // "fil-PH".
    const QString plain = language + u'-';
    const QString territory = QLocale::territoryToCode(locale.territory());
    // The form with the script goes first, to tell "sr-Latn-RS" from "sr-Cyrl-RS". Tags without a
    // script are found in the second round: for German in Austria "de-Latn-AT" matches nothing,
    // then "de-AT" gives 0x0C07.
    for (const QString& tag : {withScript + territory, plain + territory}) {
        for (const LocaleIdEntry& e : kLocaleIds) {
            if (tag == QLatin1String(e.tag)) return e.lcid;
        }
    }
    // The script outweighs the language alone, so Serbian in Latin script from a territory not
    // listed gets "sr-Latn-RS" and not the Cyrillic entry that stands first.
    for (const LocaleIdEntry& e : kLocaleIds) {
        if (QLatin1String(e.tag).startsWith(withScript)) return e.lcid;
    }
    // This has to come before the last search: English from a territory not listed becomes 1033
    // here, where the table would give "en-GB".
    for (const LanguageEntry& e : kLanguages) {
        if (e.language == locale.language()) return e.lcid;
    }
    for (const LocaleIdEntry& e : kLocaleIds) {
        if (QLatin1String(e.tag).startsWith(plain)) return e.lcid;
    }
    return LOCALE_CUSTOM_UNSPECIFIED;
}

// The static inside the function is built on the first call, so it is ready even when used during
// the start-up of other globals. The reference lets SetUserLocaleOverride write to it.
std::optional<QLocale>& UserLocaleOverride()
{
    static std::optional<QLocale> locale;
    return locale;
}

} // namespace

// An empty optional removes the override, and GetUserDefaultLCID goes back to the system locale.
// The value is read on each call, so a change takes effect at once.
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
    // Language and territory must both match here. French in Canada therefore falls through to
    // FindOtherLocaleId and gets 0x0C0C, not 1036.
    for (const LanguageEntry& e : kLanguages) {
        if (e.language == locale.language() && e.territory == locale.territory()) return e.lcid;
    }
    return FindOtherLocaleId(locale);
}

QString GetLanguageAbbrev(LCID lcid)
{
    // LOCALE_USER_DEFAULT is a placeholder and not a language, so it is resolved before the
    // lookup.
    if (lcid == LOCALE_USER_DEFAULT) lcid = GetUserDefaultLCID();
    const int index = FindLanguageIndex(lcid);
    // Any id outside the interface languages ends here, also a real one from kLocaleIds such as
    // 0x0407.
    if (index < 0) return QStringLiteral("LOC");
    return QString::fromLatin1(kLanguages[index].abbrev);
}

// Changes the id in place, and only when it is not an interface language.
void ValidateLanguageId(LCID& lcid)
{
    if (FindLanguageIndex(lcid) >= 0) return;
    lcid = GetUserDefaultLCID();
    // The user's own locale may be unsupported too: on a German system the id is 0x0407 at this
    // point and becomes 1033.
    if (FindLanguageIndex(lcid) < 0) lcid = 1033;
}

QLocale LanguageLocale(LCID lcid)
{
    const int index = FindLanguageIndex(lcid);
    // LOCALE_USER_DEFAULT is not resolved here as it is in GetLanguageAbbrev; an id that is not in
    // the list gives the C locale, so run ValidateLanguageId first where a real language is
    // needed.
    if (index < 0) return QLocale::c();
    return QLocale(kLanguages[index].language, kLanguages[index].territory);
}
