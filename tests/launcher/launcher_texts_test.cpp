/*
 * Covers the launcher's texts and configuration: which language file is chosen, how its strings
 * are read, and how a file name leads to an application and its editor. ScanLanguageFiles maps
 * language ids to files, ChooseLanguageFile picks one and LoadLauncherStrings reads it into the
 * table; other tests check what LoadLauncherTexts makes of Dorvin.ini and the user's locale. Files
 * are written into temporary folders. Tests that override the locale clear it at their end, since
 * later tests would see it.
 */
#include "launcher/LauncherConfig.h"
#include "launcher/LauncherTexts.h"
#include "launcher/DorvinApp.h"
#include "common/LanguageCodes.h"
#include "platform/Cp936.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using testsupport::WriteAll;

TEST(LauncherTexts, SplitBarSeparatedList)
{
    struct Case
    {
        QString text;
        QStringList items;
    };
    const Case cases[] = {
        {QString(), {}},
        {QStringLiteral("PAT"), {QStringLiteral("PAT")}},
        {QStringLiteral("|a||b c|"), {QStringLiteral("a"), QStringLiteral("b c")}},
        {QStringLiteral("Velta.Hosmera|Velta.Kelvary"), {QStringLiteral("Velta.Hosmera"), QStringLiteral("Velta.Kelvary")}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SplitBarSeparatedList(c.text), c.items) << c.text.toStdString();
}

TEST(LauncherTexts, LanguageFilesAndChoice)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folder = dir.filePath(QStringLiteral("Lang"));
    // A language file in UTF-8 carries the byte-order mark.
    ASSERT_TRUE(WriteAll(folder + "/a_chs.ini", "\xEF\xBB\xBF[Language]\nlcid=2052\n[strings]\ncaption_error=错误\n"));
    ASSERT_TRUE(WriteAll(folder + "/b_chs2.INI", "[Language]\nlcid=2052\n")); // same id: the first wins
    ASSERT_TRUE(WriteAll(folder + "/c_enu.ini", "[Language]\nlcid=1033\n"));
    ASSERT_TRUE(WriteAll(folder + "/d_none.ini", "[strings]\ncaption_error=x\n"));
    ASSERT_TRUE(WriteAll(folder + "/e_other.txt", "[Language]\nlcid=1041\n"));

    LanguageIndex index;
    // Five files give three entries: the second 2052 is a duplicate, the .txt is no language file,
    // and the file without an lcid is filed under -1.
    EXPECT_EQ(ScanLanguageFiles(index, folder), 3);
    EXPECT_EQ(index[2052], folder + "/a_chs.ini");
    EXPECT_EQ(index[-1], folder + "/d_none.ini");

    struct Case
    {
        int user;
        int local;
        QString file;
    };
    // The user's id is tried first, then local, then 1033. Row three has a file for neither 1041
    // nor 1049 and ends at c_enu.ini. The -1 rows show that this id is looked up like the others
    // and finds the file without an lcid.
    const Case cases[] = {
        {2052, 1033, "a_chs.ini"}, {1041, 2052, "a_chs.ini"}, {1041, 1049, "c_enu.ini"},
        {1041, -1, "d_none.ini"},  {-1, 1033, "d_none.ini"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ChooseLanguageFile(index, c.user, c.local), folder + "/" + c.file) << c.user << " " << c.local;
    EXPECT_TRUE(ChooseLanguageFile({}, 2052, 2052).isEmpty());
    EXPECT_TRUE(ChooseLanguageFile({{2052, "x"}}, 1041, 1049).isEmpty());

    // A folder without language files, or no folder at all, leaves the index as it was.
    EXPECT_EQ(ScanLanguageFiles(index, dir.filePath("missing")), 0);
    ASSERT_TRUE(QDir().mkpath(dir.filePath("empty")));
    EXPECT_EQ(ScanLanguageFiles(index, dir.filePath("empty")), 0);
    EXPECT_EQ(index.size(), 3u);

    // A file without an error section shows the key names, "Error" without a caption.
    LauncherTextTable table;
    // The count covers the six texts of the table, including those filled by a default, not the
    // strings found in the file.
    EXPECT_EQ(LoadLauncherStrings(folder + "/c_enu.ini", table), 6);
    EXPECT_EQ(table[kCaptionError], "Error");
    EXPECT_EQ(table[kErrorDamagedFile], kErrorDamagedFile);
    EXPECT_EQ(LoadLauncherStrings(folder + "/a_chs.ini", table), 6);
    EXPECT_EQ(table[kCaptionError], QStringLiteral("错误"));
    EXPECT_EQ(LoadLauncherStrings(folder + "/nothing.ini", table), 0);
    EXPECT_EQ(table.size(), 6u);
}

TEST(LauncherTexts, AppNotFoundTextIsNeverAFormat)
{
    struct Case
    {
        QString text;
        QString filled;
    };
    // Both %s in the first row are replaced, as plain text. Other directives such as %n and %d
    // pass through untouched, so a language file's text is not interpreted as a format.
    const Case cases[] = {
        {QStringLiteral("找不到%s对应制版程序!!!\nselected %s file"), QStringLiteral("找不到Lomberg对应制版程序!!!\nselected Lomberg file")},
        {QStringLiteral("%n%s%d%x %"), QStringLiteral("%nLomberg%d%x %")},
        {QStringLiteral("no placeholder"), QStringLiteral("no placeholder")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FillAppNotFoundText(c.text, QStringLiteral("Lomberg")), c.filled);
}

TEST(LauncherTexts, LoadedByLocaleWithBuiltInFallback)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString exe = dir.path() + "/";
    // dir replaces the default folder name Lang, and local names the language tried when the
    // user's own has no file.
    ASSERT_TRUE(WriteAll(exe + "Dorvin.ini", "[language]\ndir=Texts\nlocal=1033\n"));
    // A language file without the byte-order mark is code page 936.
    ASSERT_TRUE(WriteAll(exe + "Texts/zh.ini", "[Language]\nlcid=2052\n[strings]\ncaption_error=" +
                                                   cp936::Encode(QStringLiteral("提示")) + "\n[error]\nerror_damaged_file=" +
                                                   cp936::Encode(QStringLiteral("坏了")) + "\n"));

    SetUserLocaleOverride(QLocale(QLocale::Chinese, QLocale::China));
    CDorvinApp app(dir.path()); // the separator is added
    EXPECT_EQ(app.GetLauncherIniPath(), exe + "Dorvin.ini");
    app.LoadLauncherTexts();
    EXPECT_EQ(LookUpLauncherText(app.Texts(), kErrorDamagedFile, "x"), QStringLiteral("坏了"));
    EXPECT_EQ(LookUpLauncherText(app.Texts(), kCaptionError, "x"), QStringLiteral("提示"));

    // No file for the user's locale, for local or for 1033: the built-in texts.
    SetUserLocaleOverride(QLocale(QLocale::Japanese, QLocale::Japan));
    // The same object loads again, so the Chinese strings of the first load must be replaced in
    // full: 1041 and 1033 have no file here, and the 2052 file is not used in their place.
    app.LoadLauncherTexts();
    EXPECT_EQ(LookUpLauncherText(app.Texts(), kCaptionError, "x"), QStringLiteral("错误提示(Error)"));
    EXPECT_EQ(app.Texts().size(), 6u);
    SetUserLocaleOverride(std::nullopt);
}

TEST(LauncherTexts, LanguageFileOfAnyUserLocale)
{
    // Language files for locales beside the editor's languages: the user's own locale chooses.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString exe = dir.path() + "/";
    const struct
    {
        const char* file;
        int lcid;
    } files[] = {{"de.ini", 1031}, {"zht.ini", 1028}, {"ptb.ini", 1046}, {"enu.ini", 1033}, {"chs.ini", 2052}};
    for (const auto& f : files) {
        // Each caption is its own file's name, so the caption that comes back tells which file was
        // loaded.
        ASSERT_TRUE(WriteAll(exe + "Lang/" + f.file, "[Language]\nlcid=" + QByteArray::number(f.lcid) +
                                                        "\n[strings]\ncaption_error=" + f.file + "\n"));
    }
    // A file must match language and region: de_LI does not take the de_DE file but falls to 1033.
    // No Dorvin.ini is written, so the folder is the default Lang.
    const struct
    {
        const char* locale;
        const char* file;
    } cases[] = {{"de_DE", "de.ini"}, {"de_LI", "enu.ini"}, {"zh_TW", "zht.ini"}, {"zh_CN", "chs.ini"},
                 {"pt_BR", "ptb.ini"}, {"pt_PT", "enu.ini"}, {"fr_FR", "enu.ini"}};
    CDorvinApp app(dir.path());
    for (const auto& c : cases) {
        SetUserLocaleOverride(QLocale(QString::fromLatin1(c.locale)));
        app.LoadLauncherTexts();
        EXPECT_EQ(LookUpLauncherText(app.Texts(), kCaptionError, "x"), QString::fromLatin1(c.file)) << c.locale;
    }
    SetUserLocaleOverride(std::nullopt);
}

TEST(LauncherConfig, FileTypesAndApplications)
{
    struct TypeCase
    {
        const char* path;
        int code;
    };
    // A name without a recognised extension gives 24. Case does not matter, and just what follows
    // the last dot of the file name counts: the dot in "/x.PAT/readme" belongs to a folder, and a
    // bare "PAT" has no dot.
    const TypeCase types[] = {
        {"/x/a.PAT", 12}, {"/x/a.pat", 12}, {"a.col", 14}, {"a.LIA", 3}, {"a.dap", 1}, {"a.MTR", 24},
        {"a.txt", 24},    {"/x.PAT/readme", 24}, {"", 24}, {"PAT", 24}, {"/x/PAT", 24}, {"col", 24},
        {"a.", 24},       {".PAT", 12}, {"a.tar.Col", 14},
    };
    for (const TypeCase& c : types)
        EXPECT_EQ(GetLauncherFileType(QString::fromUtf8(c.path)), c.code) << c.path;

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString ini = dir.filePath("Dorvin.ini");
    ASSERT_TRUE(WriteAll(ini, "[DesignSystem]\nkey=|A.First||B.Second|\n[A.First]\nFileType=PAT|col\n"
                              "[B.Second]\nFileType=PAT|COL|pat\nAttachMode=2\n"));
    struct AppCase
    {
        const char* extension;
        const char* app;
    };
    // Here case does matter, unlike in GetLauncherFileType: COL is listed by B.Second and col by
    // A.First, while Pat is listed by neither. For PAT, listed by both, the first application in
    // key wins. A leading dot is optional.
    const AppCase apps[] = {{".PAT", "A.First"}, {"PAT", "A.First"}, {"COL", "B.Second"}, {"col", "A.First"},
                            {"pat", "B.Second"}, {"Pat", ""},        {"", ""}};
    for (const AppCase& c : apps)
        EXPECT_EQ(FindAppForExtension(ini, c.extension), c.app) << c.extension;
    EXPECT_TRUE(FindAppForExtension(dir.filePath("none.ini"), "PAT").isEmpty());
    EXPECT_EQ(ReadAttachMode(ini, "A.First"), -1);
    EXPECT_EQ(ReadAttachMode(ini, "B.Second"), 2);
    EXPECT_EQ(ReadAttachMode(dir.filePath("none.ini"), "B.Second"), -1);
    // An attach mode that is neither 0 nor 1 names no key layout, so no path results.
    EXPECT_TRUE(FindEditorPath(2, "B.Second", 0).isEmpty());
}
