/*
 * Checks the 256-entry colour table in both directions, index to colour and colour to index,
 * together with its conversion to Qt colours, and then the numeric ids and three-letter names of
 * languages. The table tests need no preparation. The language tests go through a fixture that
 * replaces the user's locale, because the result for LOCALE_USER_DEFAULT and the fallback for
 * unsupported ids depend on it.
 */
#include "common/ColorTable.h"
#include "common/LanguageCodes.h"

#include <QLocale>
#include <gtest/gtest.h>

namespace {

TEST(ColorTable, EveryIndexReadsItsColourFromTheFirstRead)
{
    // The count word covers the whole table before any read.
    EXPECT_EQ(ColorTable.m_nCount, 256u);
    struct Case
    {
        int index;
        COLORREF color;
    };
    // Indices outside 0..255, negative ones included, give CLR_INVALID instead of reading past the
    // table.
    const Case cases[] = {
        {20, 0x00DF00}, {255, 0x808080}, {0, 0xFFFFFF}, {19, 0xDFDF00}, {32, 0x000000},
        {51, 0xE8A200}, {256, CLR_INVALID}, {-1, CLR_INVALID}, {1000, CLR_INVALID},
    };
    // The function and the operator must agree, also on the invalid indices.
    for (const Case& c : cases) {
        EXPECT_EQ(GetPaletteColor(c.index), c.color) << c.index;
        EXPECT_EQ(ColorTable[c.index], c.color) << c.index;
    }
}

TEST(ColorTable, IndexOfEachColourIsItsPosition)
{
    // This also proves that no colour occurs twice: a lookup gives one index per colour, so the
    // second of two equal entries would come back with the wrong one.
    for (int i = 0; i < kColorTableSize; ++i) EXPECT_EQ(GetPaletteIndex(GetPaletteColor(i)), i);
    EXPECT_EQ(GetPaletteIndex(0xFFFFFF), 0);
    EXPECT_EQ(GetPaletteIndex(0x0000FF), 1);
    EXPECT_EQ(GetPaletteIndex(0x123456), -1);
    // The value read for a bad index must not be found as a colour either.
    EXPECT_EQ(GetPaletteIndex(CLR_INVALID), -1);
    EXPECT_EQ(GetPaletteIndex(g_KeyColor), -1);
}

TEST(ColorTable, QtColoursKeepRedGreenBlue)
{
    const QList<QRgb> rgb = ColorTableRgb();
    ASSERT_EQ(rgb.size(), 256);
    EXPECT_EQ(rgb[1], qRgb(0xFF, 0, 0));
    // COLORREF keeps red in the lowest byte and QRgb in bits 16 to 23, so 0xE8A200 becomes red
    // 0x00, green 0xA2, blue 0xE8. A plain copy of the number would swap red and blue.
    EXPECT_EQ(rgb[51], qRgb(0x00, 0xA2, 0xE8));
    EXPECT_EQ(RgbToColorRef(rgb[51]), 0xE8A200u);

    const COLORREF colors[] = {0x0000FF, 0xE8A200};
    EXPECT_EQ(CreatePaletteFromColors(2, colors), (QList<QRgb>{qRgb(0xFF, 0, 0), qRgb(0, 0xA2, 0xE8)}));
    EXPECT_TRUE(CreatePaletteFromColors(0, colors).isEmpty());
    EXPECT_TRUE(CreatePaletteFromColors(2, nullptr).isEmpty());
}

TEST(ColorLegendEntry, DefaultsToNoColour)
{
    const tagCOLOROBJ none;
    // -1 stands for no colour because 0 is already black.
    EXPECT_EQ(none.m_crColor, -1);
    EXPECT_TRUE(none.m_strName.isEmpty());
    const tagCOLOROBJ ground(0xFFFFFF, QString::fromUtf8("底色"));
    EXPECT_EQ(ground.m_crColor, 0xFFFFFF);
    EXPECT_EQ(ground.m_strName, QString::fromUtf8("底色"));
}

// Runs with a given default locale standing for the user's.
class LanguageCodes : public ::testing::Test
{
protected:
    // The override outlives a single test, so it is taken back here to keep one test's locale out
    // of the next.
    void TearDown() override { SetUserLocaleOverride(std::nullopt); }
    static void UserLocale(const char* name) { SetUserLocaleOverride(QLocale(QString::fromLatin1(name))); }
};

TEST_F(LanguageCodes, AbbreviationsOfTheThirteenLanguages)
{
    // In the order of kLanguageIds: the same i picks the id, the expected name and the expected
    // index.
    const char* names[kLanguageCount] = {"CHS", "ENU", "TRK", "RUS", "ARA", "ESP", "FAR",
                                         "FRA", "KOR", "ITA", "PTG", "KHM", "JPN"};
    for (int i = 0; i < kLanguageCount; ++i) {
        EXPECT_EQ(GetLanguageAbbrev(kLanguageIds[i]), QString::fromLatin1(names[i])) << kLanguageIds[i];
        EXPECT_EQ(FindLanguageIndex(kLanguageIds[i]), i);
    }
    // 1031 is German, which is not among the thirteen; it gets the general name LOC, as 0 does.
    EXPECT_EQ(GetLanguageAbbrev(1031), QStringLiteral("LOC"));
    EXPECT_EQ(GetLanguageAbbrev(0), QStringLiteral("LOC"));
    EXPECT_EQ(FindLanguageIndex(1031), -1);
}

TEST_F(LanguageCodes, UserDefaultResolvesToTheUsersLocale)
{
    UserLocale("zh_CN");
    EXPECT_EQ(GetLanguageAbbrev(LOCALE_USER_DEFAULT), QStringLiteral("CHS"));
    UserLocale("km_KH");
    EXPECT_EQ(GetLanguageAbbrev(LOCALE_USER_DEFAULT), QStringLiteral("KHM"));
    UserLocale("de_DE");
    EXPECT_EQ(GetLanguageAbbrev(LOCALE_USER_DEFAULT), QStringLiteral("LOC"));
}

TEST_F(LanguageCodes, UserLocaleIdForAnyLocale)
{
    struct Case
    {
        const char* locale;
        LCID lcid;
    };
    // An id holds the language in its low 10 bits and the regional variant above them: de_AT is 3
    // * 1024 + 7 = 3079, while de_DE is 1 * 1024 + 7 = 1031.
    const Case cases[] = {
        // The interface languages keep their ids.
        {"zh_CN", 2052}, {"en_US", 1033}, {"es_ES", 1034}, {"pt_PT", 2070}, {"km_KH", 1107}, {"C", 1033},
        // Every other locale has its own.
        {"de_DE", 1031}, {"de_AT", 3079}, {"de_CH", 2055}, {"zh_TW", 1028}, {"zh_HK", 3076}, {"zh_SG", 4100},
        {"zh_MO", 5124}, {"en_GB", 2057}, {"fr_CA", 3084}, {"pt_BR", 1046}, {"es_MX", 2058}, {"nl_NL", 1043},
        {"pl_PL", 1045}, {"sv_SE", 1053}, {"nb_NO", 1044}, {"uk_UA", 1058}, {"vi_VN", 1066}, {"th_TH", 1054},
        {"he_IL", 1037}, {"sr_RS", 0x281A}, {"sr_Latn_RS", 0x241A}, {"uz_UZ", 0x0443}, {"pa_PK", 0x0846},
        // A territory without an id takes the main locale of its language (and script).
        {"de_BE", 1031}, {"en_DK", 1033}, {"fr_SN", 1036}, {"es_GQ", 1034}, {"ru_UA", 1049},
        {"sr_Latn_XK", 0x241A},
        // A language without any id.
        {"eo", LOCALE_CUSTOM_UNSPECIFIED},
    };
    for (const Case& c : cases) {
        UserLocale(c.locale);
        EXPECT_EQ(GetUserDefaultLCID(), c.lcid) << c.locale;
        // The editor's own names stay those of the thirteen languages.
        const int index = FindLanguageIndex(c.lcid);
        // Compares two conditions: the name is LOC exactly when the id is not one of the thirteen.
        // zh_TW with 1028 gives LOC, although zh_CN has a name.
        EXPECT_EQ(GetLanguageAbbrev(LOCALE_USER_DEFAULT) == QStringLiteral("LOC"), index < 0) << c.locale;
    }
}

TEST_F(LanguageCodes, ValidateKeepsSupportedIdsAndFallsBack)
{
    struct Case
    {
        const char* userLocale;
        LCID in;
        LCID out;
    };
    // A supported id stays. Otherwise the user's locale is tried, and then 1033: 1031 becomes 2052
    // for a zh_CN user, but 1033 for a de_DE user, whose own 1031 is not supported either.
    const Case cases[] = {
        {"de_DE", 1107, 1107}, {"de_DE", 2052, 2052}, {"zh_CN", 1031, 2052}, {"ko_KR", 1031, 1042},
        {"de_DE", 1031, 1033}, {"zh_TW", 1024, 1033}, {"C", 0, 1033},
    };
    for (const Case& c : cases) {
        UserLocale(c.userLocale);
        // A copy, because ValidateLanguageId changes its argument in place.
        LCID id = c.in;
        ValidateLanguageId(id);
        EXPECT_EQ(id, c.out) << c.userLocale << " " << c.in;
    }
}

} // namespace
