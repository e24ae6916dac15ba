/*
 * Checks the separator added to a folder, the paths derived from the program file and the creation
 * of nested folders. Failures show in two ways: AddBackslash and CreateFolderPath set the last
 * error, which the loops clear before each call, while the module path functions throw
 * std::invalid_argument. One test looks at the running test program itself and needs the built
 * language file in place.
 */
#include "common/PathHelpers.h"
#include "common/StringTable.h"
#include "platform/LastError.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

TEST(AddBackslash, AddsOneSeparatorAndNeverCutsAPath)
{
    struct Case
    {
        QString path;
        QString result;
    };
    const QString long258(258, QLatin1Char('a'));
    const QString long259(259, QLatin1Char('a'));
    // The limit is 259 characters with the separator: 258 still take one, while 259 would grow to
    // 260 and give an empty string.
    const Case cases[] = {
        {QStringLiteral("/home/u/pattern"), QStringLiteral("/home/u/pattern/")},
        {QStringLiteral("/home/u/pattern/"), QStringLiteral("/home/u/pattern/")},
        {QStringLiteral("/"), QStringLiteral("/")},
        {QString(), QString()},
        {long258, long258 + QLatin1Char('/')},
        {long259, QString()}, // 260 characters would not fit
    };
    for (const Case& c : cases) {
        SetLastError(0);
        EXPECT_EQ(AddBackslash(c.path), c.result) << c.path.size();
        // An empty result has two meanings: for an empty path it is correct and sets no error, for
        // any other path it is a failure.
        EXPECT_EQ(GetLastError(), c.result.isEmpty() && !c.path.isEmpty() ? ERROR_FILENAME_EXCED_RANGE : 0u);
    }
}

TEST(ModulePaths, BuiltFromTheModuleFile)
{
    const QString exe = QStringLiteral("/opt/hos/bin/hosmera");
    EXPECT_EQ(GetModuleFolder(exe), QStringLiteral("/opt/hos/bin/"));
    EXPECT_EQ(GetModuleFileTitle(exe), QStringLiteral("hosmera"));
    EXPECT_EQ(GetLanguageFolder(exe), QStringLiteral("/opt/hos/bin/Language/"));
    EXPECT_EQ(GetPatternFolder(exe), QStringLiteral("/opt/hos/bin/pattern/"));
    // The language number picks the ending: 2052 gives CHS, 1033 gives ENU, and 1031 gets LOC.
    EXPECT_EQ(GetLanguageDllPath(2052, exe, QStringLiteral("Hosmera")),
              QStringLiteral("/opt/hos/bin/Language/HosmeraCHS.strings"));
    EXPECT_EQ(GetLanguageDllPath(1033, exe, QStringLiteral("Kelvary")),
              QStringLiteral("/opt/hos/bin/Language/KelvaryENU.strings"));
    EXPECT_EQ(GetLanguageDllPath(1031, exe, QStringLiteral("Hosmera")),
              QStringLiteral("/opt/hos/bin/Language/HosmeraLOC.strings"));
}

TEST(ModulePaths, TooLongModulePathIsAnInvalidArgument)
{
    // One slash, 255 letters and "/exe" make 260 characters, one more than 259.
    const QString exe = QStringLiteral("/") + QString(255, QLatin1Char('d')) + QStringLiteral("/exe");
    EXPECT_THROW(GetModuleFolder(exe), std::invalid_argument);
    EXPECT_THROW(GetModuleFileTitle(exe), std::invalid_argument);
    EXPECT_THROW(GetLanguageFolder(exe), std::invalid_argument);
}

TEST(ModulePaths, RunningProgramFindsItsStringTable)
{
    // Canonical paths make the comparison independent of links and of the closing slash.
    EXPECT_EQ(QDir(GetModuleFolder()).canonicalPath(), QDir(testsupport::BuildBinDir()).canonicalPath());
    CStringTable table;
    EXPECT_TRUE(table.LoadFile(GetLanguageDllPath(2052, {}, QStringLiteral("Hosmera"))));
}

TEST(CreateFolderPath, CreatesParentsAndReportsFailures)
{
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const QString file = tmp.filePath(QStringLiteral("file"));
    ASSERT_TRUE(testsupport::WriteAll(file, "x"));

    struct Case
    {
        const char* name;
        QString path;
        BOOL result;
        DWORD error; // last error after a failure
    };
    // An existing folder counts as success. A file at the path itself and a file in place of a
    // parent folder give different errors.
    const Case cases[] = {
        {"nested", tmp.filePath(QStringLiteral("a/b/c")), TRUE, 0},
        {"existing", tmp.path(), TRUE, 0},
        {"empty", QString(), FALSE, ERROR_BAD_PATHNAME},
        {"fileInTheWay", file, FALSE, ERROR_ALREADY_EXISTS},
        {"belowAFile", file + QStringLiteral("/sub"), FALSE, ERROR_PATH_NOT_FOUND},
        {"tooLong", tmp.filePath(QString(260, QLatin1Char('x'))), FALSE, ERROR_FILENAME_EXCED_RANGE},
    };
    for (const Case& c : cases) {
        SetLastError(0);
        EXPECT_EQ(CreateFolderPath(c.path), c.result) << c.name;
        // The last error is compared only after a failure; success is judged by the folder being
        // there.
        if (c.result) {
            EXPECT_TRUE(QFileInfo(c.path).isDir()) << c.name;
        } else {
            EXPECT_EQ(GetLastError(), c.error) << c.name;
        }
    }
}

} // namespace
