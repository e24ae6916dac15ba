// File types by extension and the file dialog filter texts.
#include "patterndata/FileTypes.h"

#include <gtest/gtest.h>

namespace {

TEST(FileTypes, GetFileTypeFromPath)
{
    struct Case {
        const char* path;
        int code;
    };
    const Case cases[] = {
        {"pattern.pat", 12},
        {"A.B.PAT", 12},
        {"PAT", 12},
        {"/home/u/socks/x.HmY", 26},
        {"x.dat", 0},
        {"x.lia", 3}, // the first of the two LIA entries wins
        {"x.col", 14},
        {"x.tmp", 18},
        {"x.txt", 27},
        {"x.", 27},
        {"", 27},
        {"noext", 27},
        {"/home/u/my.pat/file", 27}, // the dot of a folder is no extension
        {"x.pa", 27},
        {"x.patt", 27},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetFileTypeFromPath(QString::fromUtf8(c.path)), c.code) << c.path;
    // Only ASCII letters fold: the long s upper-cases to S in Unicode, but "ſel" is no SEL file.
    EXPECT_EQ(GetFileTypeFromPath(QStringLiteral("x.\u017Fel")), 27);
    for (int code = 0; code < kFileTypeCount; ++code)
        EXPECT_EQ(GetFileTypeFromPath(QString::fromLatin1(FileTypeExtensions[code])), code == 8 ? 3 : code);
}

TEST(FileTypes, Filters)
{
    struct Case {
        QStringList list;
        const char* patterns;
        const char* combined;
        const char* separate;
    };
    const Case cases[] = {
        {{"PAT", "COL"}, "*.PAT;*.COL", "(*.PAT;*.COL)|*.PAT;*.COL||",
         "PAT files(*.PAT)|*.PAT|COL files(*.COL)|*.COL||"},
        {{"a.pat"}, "*.PAT", "(*.PAT)|*.PAT||", "PAT files(*.PAT)|*.PAT||"},
        {{"PAT", "x.", "dap"}, "*.PAT;*.DAP", "(*.PAT;*.DAP)|*.PAT;*.DAP||",
         "PAT files(*.PAT)|*.PAT|DAP files(*.DAP)|*.DAP||"},
        {{}, "", "", ""},
        {{"x.", ""}, "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.list.join(QLatin1Char(',')).toStdString());
        EXPECT_EQ(MakeFilterPatterns(c.list), QString::fromLatin1(c.patterns));
        EXPECT_EQ(MakeCombinedFilter(c.list), QString::fromLatin1(c.combined));
        EXPECT_EQ(MakeSeparateFilters(c.list), QString::fromLatin1(c.separate));
    }
}

TEST(FileTypes, ImportExtensions)
{
    QStringList list{QStringLiteral("old")};
    EXPECT_EQ(GetImportExtensions(list), 6);
    EXPECT_EQ(list, (QStringList{"PAT", "COL", "DAQ", "DAP", "DAT", "HLY"}));
}

} // namespace
