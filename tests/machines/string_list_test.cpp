/*
 * Checks the functions that fill a string list from text, from the current string table and from
 * the section names of an INI file. The lists start with an old entry in most tests, because each
 * function must replace the contents and return the new count. The INI cases write their bytes to
 * a temporary file first, which lets them cover encodings and line endings exactly.
 */
#include "common/StringTable.h"
#include "machines/StringList.h"
#include "tests/support/TestSupport.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <ostream>
#include <string>

namespace {

struct SplitCase
{
    const char* text;
    QStringList lines;
};

void PrintTo(const SplitCase& c, std::ostream* os)
{
    *os << '"';
    // Shows line breaks as escapes, so a failure message stays on one line and a carriage return
    // is visible.
    for (const char* p = c.text; *p; ++p) *os << (*p == '\n' ? "\\n" : *p == '\r' ? "\\r" : std::string(1, *p));
    *os << '"';
}

class SplitLinesCases : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitLinesCases, SplitsAtLineFeedsOnly)
{
    QStringList list{QStringLiteral("old")};
    const SplitCase& c = GetParam();
    EXPECT_EQ(SplitLines(list, QString::fromUtf8(c.text)), c.lines.size());
    EXPECT_EQ(list, c.lines);
}

// A final line feed ends the last line and does not start an empty one: "A\nB\n" gives two lines
// and "\n" gives one empty line. Carriage returns stay in the text.
INSTANTIATE_TEST_SUITE_P(
    Texts, SplitLinesCases,
    ::testing::Values(SplitCase{"", {}}, SplitCase{"A\nB\n", {"A", "B"}}, SplitCase{"A\n\nB", {"A", "", "B"}},
                      SplitCase{"\n", {""}}, SplitCase{"A", {"A"}}, SplitCase{"A\r\nB\r", {"A\r", "B\r"}},
                      SplitCase{"\n\nA", {"", "", "A"}}),
    [](const auto& info) { return "text" + std::to_string(info.index); });

TEST(LoadStringList, ReadsTheCurrentTable)
{
    // The table is shared by the whole process, so it is cleared before use and again at the end.
    CurrentStringTable().Clear();
    CurrentStringTable().Set(1000, QStringLiteral("x\ny\n"));
    QStringList list{QStringLiteral("old")};
    EXPECT_EQ(LoadStringList(list, 1000), 2);
    EXPECT_EQ(list, (QStringList{"x", "y"}));
    // An id that is not in the table empties the list and gives 0.
    EXPECT_EQ(LoadStringList(list, 1001), 0);
    EXPECT_TRUE(list.isEmpty());
    CurrentStringTable().Clear();
}

struct IniCase
{
    const char* name;
    QByteArray bytes;
    QStringList sections;
};

void PrintTo(const IniCase& c, std::ostream* os) { *os << c.name; }

class IniSectionNames : public ::testing::TestWithParam<IniCase> {};

TEST_P(IniSectionNames, InFileOrder)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.ini"));
    ASSERT_TRUE(testsupport::WriteAll(path, GetParam().bytes));
    QStringList list{QStringLiteral("old")};
    EXPECT_EQ(GetIniSectionNames(list, path), GetParam().sections.size());
    EXPECT_EQ(list, GetParam().sections);
}

// Writes the byte order mark FF FE, then each 16-bit unit with its low byte first: '[' becomes 5B
// 00.
QByteArray utf16le(const QString& s)
{
    QByteArray out("\xFF\xFE", 2);
    for (QChar c : s) {
        out.append(static_cast<char>(c.unicode() & 0xFF));
        out.append(static_cast<char>(c.unicode() >> 8));
    }
    return out;
}

// Spaces around a header are dropped and the name runs to the last bracket, so "[a]b]" gives
// "a]b". A header without a closing bracket and one behind a semicolon give nothing. Empty names,
// repeats and names differing only in case are all kept.
INSTANTIATE_TEST_SUITE_P(
    Files, IniSectionNames,
    ::testing::Values(
        IniCase{"plain", "k=v\n[machine]\ncount=2\r\n  [TMP] \r\n;[comment]\n[]\n[a]b]\n[open\n[Zeta]", {"machine", "TMP", "", "a]b", "Zeta"}},
        IniCase{"repeated_and_empty", "[]\n[A]\n[]\n[a]\n", {"", "A", "", "a"}},
        IniCase{"empty", "", {}},
        IniCase{"cp936", "[\xBB\xFA\xD0\xCD]\n", {QString::fromUtf8("机型")}},
        // UTF-16 files are not read: they give no sections.
        IniCase{"utf16", utf16le(QString::fromUtf8("[CHS]\r\n1.name=名\r\n[ENU]\r\n")), {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(IniSectionNamesFile, MissingFileGivesNothing)
{
    QTemporaryDir dir;
    QStringList list{QStringLiteral("old")};
    EXPECT_EQ(GetIniSectionNames(list, dir.filePath(QStringLiteral("none.ini"))), 0);
    EXPECT_TRUE(list.isEmpty());
    // A folder in place of a file also gives 0.
    EXPECT_EQ(GetIniSectionNames(list, dir.path()), 0);
}

} // namespace
