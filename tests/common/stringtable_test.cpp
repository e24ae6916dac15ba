/*
 * Parses text into a local table, looks up ids through the shared table that LoadResString reads,
 * and loads built table files from disk.
 */
#include "common/StringTable.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <gtest/gtest.h>

TEST(StringTable, ParsesEntriesAndEscapes)
{
    CStringTable t;
    // Four lines survive, with ids 552, 10, 11 and 12. Only the key is trimmed, so id 11 keeps the
    // space after its first equals sign.
    t.LoadText("# comment\n552=\xE6\x8F\x90\xE7\xA4\xBA\n10=A\\nB\\\\n\n  11 = x=y\nbad line\n70000=too big\n12=\r\n");
    EXPECT_EQ(t.Get(552), QString::fromUtf8("提示"));
    EXPECT_EQ(t.Get(10), QStringLiteral("A\nB\\n"));
    EXPECT_EQ(t.Get(11), QStringLiteral(" x=y"));
    EXPECT_TRUE(t.Has(12));
    EXPECT_EQ(t.Get(12), QString());
    EXPECT_FALSE(t.Has(70000));
    EXPECT_EQ(t.Count(), 4);
}

TEST(StringTable, FallbackWhenMissing)
{
    // The shared table outlives this test, so a leftover 552 would hide the fallback.
    CurrentStringTable().Clear();
    EXPECT_EQ(LoadResString(552, QStringLiteral("Prompt")), QStringLiteral("Prompt"));
    CurrentStringTable().Set(552, QStringLiteral("X"));
    EXPECT_EQ(LoadResString(552, QStringLiteral("Prompt")), QStringLiteral("X"));
    CurrentStringTable().Clear();
}

TEST(StringTable, BuiltTablesLoad)
{
    const QString folder = QDir(testsupport::BuildBinDir()).filePath("Language");
    CStringTable zh;
    ASSERT_TRUE(zh.LoadFile(CStringTable::TablePath(folder, "Hosmera", "CHS")));
    EXPECT_EQ(zh.Get(552), QString::fromUtf8("提示"));
    CStringTable missing;
    EXPECT_FALSE(missing.LoadFile(CStringTable::TablePath(folder, "Hosmera", "XXX")));
}
