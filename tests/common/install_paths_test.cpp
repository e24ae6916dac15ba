/*
 * Checks how paths below a program folder are put together and how manufactory.ini, the contact
 * file and the valve name files are read and changed. Most tests walk a table of cases: a row
 * writes an ini file into a temporary folder, calls the function under test and compares the
 * result with the row's expected value. Rows of one table share the same file on disk, so a row
 * must replace or remove what the row before it left. The program folder set with SetProgramFolder
 * outlives a single test and has to be put back by the test that sets it.
 */
#include "common/InstallPaths.h"
#include "common/ManufactoryIni.h"
#include "platform/PrivateProfile.h"
#include "tests/support/TestSupport.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// GoogleTest builds a new fixture object for each test, so every TEST_F here starts with its own
// empty temporary folder, which goes away with m_dir.
class InstallPathsTest : public ::testing::Test
{
protected:
    // The closing slash lets the tests append a file name with a plain +.
    QString Folder() const { return m_dir.path() + u'/'; }
    QString Ini() const { return Folder() + "manufactory.ini"; }
    // A failed ASSERT_TRUE leaves only this helper: the failure is recorded, but the calling test
    // runs on.
    void WriteIni(const QByteArray& bytes) { ASSERT_TRUE(testsupport::WriteAll(Ini(), bytes)); }

    QTemporaryDir m_dir;
};

} // namespace

TEST_F(InstallPathsTest, ResolvesInstallationFilesInsideTheProgramFolder)
{
    // Nothing here creates this folder, so the expected results must come from the text of the
    // path alone.
    const QString f = QStringLiteral("/opt/hos/");
    struct Case { const char* relative; QString expected; };
    // A backslash separates like a slash, and empty or "." parts drop out. A path that names the
    // folder itself, starts at a root or climbs out gives an empty string: "a/../../x.ini" goes
    // down one level and up two, so it ends above the folder. Dots inside a name, as in "a..b", do
    // not climb. QString() compares equal to any empty string, so null and empty are not told
    // apart.
    const Case cases[] = {
        {"a.xml", f + "a.xml"},
        {"valve\\valveCHS.ini", f + "valve/valveCHS.ini"},
        {"valve//./x.ini", f + "valve/x.ini"},
        {"", QString()},
        {".", QString()},
        {"/etc/passwd", QString()},
        {"\\etc\\passwd", QString()},
        {"..\\x.ini", QString()},
        {"a/../../x.ini", QString()},
        {"a..b/x.ini", f + "a..b/x.ini"},
    };
    for (const Case& c : cases) EXPECT_EQ(ResolveInstallFile(QString::fromUtf8(c.relative), f), c.expected) << c.relative;
    // A folder given without its closing slash leads to the same path.
    EXPECT_EQ(ResolveInstallFile(QStringLiteral("a.xml"), QStringLiteral("/opt/hos")), f + "a.xml");
}

TEST_F(InstallPathsTest, BuildsTheFixedPaths)
{
    EXPECT_EQ(GetManufactoryIniPath(QStringLiteral("/p/")), QStringLiteral("/p/manufactory.ini"));
    EXPECT_EQ(GetManufactoryIniPath(QStringLiteral("/p")), QStringLiteral("/p/manufactory.ini"));
    EXPECT_EQ(GetMachineConfigPath(QStringLiteral("m1.xml"), QStringLiteral("/p/")), QStringLiteral("/p/m1.xml"));
    // No file name must give no path, not the path of the folder itself.
    EXPECT_EQ(GetMachineConfigPath(QString(), QStringLiteral("/p/")), QString());
    EXPECT_EQ(GetProgramPatternFolder(QStringLiteral("/p/")), QStringLiteral("/p/pattern/"));
    EXPECT_EQ(GetFaqFilePath(QStringLiteral("/p/")), QStringLiteral("/p/faq.txt"));

    // Called without a folder, the path functions fall back on the one set here.
    SetProgramFolder(QStringLiteral("/process/folder"));
    EXPECT_EQ(GetManufactoryIniPath(), QStringLiteral("/process/folder/manufactory.ini"));
    // Later tests run in the same process and would otherwise still get "/process/folder".
    SetProgramFolder(QString());
}

TEST_F(InstallPathsTest, BuildsTheContactAndValveNamePaths)
{
    struct Case { QByteArray ini; QString contact; QString valve; };
    const QString f = Folder();
    // The valve path joins valve.folder, valve.file and the language: "valve", "names" and "CHS"
    // give valve/namesCHS.ini. Without valve.file only CHS.ini is left, while a missing
    // contact.file falls back to "contact". A folder key that climbs out or is absolute empties
    // the whole path, even where the file name itself is good.
    const Case cases[] = {
        {"", f + "contact.ini", f + "CHS.ini"},
        {"[contact]\ncontact.file=info\n[machine.valve]\nvalve.file=valve\n", f + "info.ini", f + "valveCHS.ini"},
        {"[contact]\ncontact.folder=data\\contact\ncontact.file=info\n[machine.valve]\nvalve.folder=valve\nvalve.file=names\n",
         f + "data/contact/info.ini", f + "valve/namesCHS.ini"},
        {"[contact]\ncontact.folder=..\\..\\etc\n[machine.valve]\nvalve.folder=/etc\nvalve.file=v\n", QString(), QString()},
    };
    for (const Case& c : cases) {
        // The same file is rewritten for each row, so a value remembered from an earlier row would
        // fail the next one.
        WriteIni(c.ini);
        EXPECT_EQ(GetContactIniPath(f), c.contact) << c.ini.constData();
        EXPECT_EQ(GetValveNamesIniPath(QStringLiteral("CHS"), f), c.valve) << c.ini.constData();
    }
}

TEST_F(InstallPathsTest, LoadsTheSelectedMachinesValveNames)
{
    // Section valves-a has no key 2, which makes the gap in the second case.
    const QByteArray valveFile = "[valves-a]\n1=Yarn 1\n3=Yarn 3\n[valves-b]\n1=B1\n2=B2\n";
    ASSERT_TRUE(testsupport::WriteAll(Folder() + "valve/namesCHS.ini", valveFile));
    const QByteArray common = "[machine.valve]\nvalve.folder=valve\nvalve.file=names\n";
    struct Case { const char* name; QByteArray ini; const char* abbrev; QStringList expected; };
    // The selection counts from 0 but the keys from 1, so selected=1 reads 2.valve and gets B1 and
    // B2. A missing section or language file still gives valve.count names, all empty. In the last
    // case the count is cut to kMaxValveNames, and the key number for the selection, one more than
    // 2147483647, would not fit a 32-bit int.
    const Case cases[] = {
        {"no manufactory.ini: 80 empty names", QByteArray(), "CHS", QStringList(80, QString())},
        {"gaps in the numbered keys stay empty", common + "valve.count=4\n[machine]\nselected=0\n1.valve=valves-a\n", "CHS",
         {"Yarn 1", "", "Yarn 3", ""}},
        {"the section of the selected machine", common + "valve.count=2\n[machine]\nselected=1\n1.valve=valves-a\n2.valve=valves-b\n",
         "CHS", {"B1", "B2"}},
        {"no section named for the selected machine", common + "valve.count=2\n[machine]\nselected=2\n1.valve=valves-a\n", "CHS",
         {"", ""}},
        {"no file for the language", common + "valve.count=2\n[machine]\n1.valve=valves-a\n", "ENU", {"", ""}},
        {"a count of 0 or below makes no names", common + "valve.count=-3\n[machine]\n1.valve=valves-a\n", "CHS", {}},
        {"a huge count is bounded", common + "valve.count=2147483647\n[machine]\nselected=2147483647\n", "CHS",
         QStringList(kMaxValveNames, QString())},
    };
    for (const Case& c : cases) {
        // A null array stands for no file at all, which differs from an empty file.
        if (c.ini.isNull()) QFile::remove(Ini());
        else WriteIni(c.ini);
        // The old entry shows that the list is replaced, not added to, even when no names result.
        QStringList names{QStringLiteral("old")};
        EXPECT_EQ(LoadValveNames(names, QString::fromUtf8(c.abbrev), Folder()), c.expected.size()) << c.name;
        EXPECT_EQ(names, c.expected) << c.name;
    }
}

TEST_F(InstallPathsTest, ReadsAndWritesTheManufactoryKeys)
{
    // CRLF line ends, a comment line and several sections are there so that the byte comparisons
    // below notice any rewriting of untouched lines.
    const QByteArray original =
        "[information]\r\nname=Sock Works\r\nicon=logo.ico\r\n"
        "; machines of this installation\r\n"
        "[machine]\r\ncount=2\r\nselected=1\r\n1.xml=a.xml\r\n2.xml=b.xml\r\n2.valve=valves-b\r\n"
        "[TMP]\r\ntimegap=60000\r\nfilename=TMP_2024-05-01.TMP\r\ncreateTime=2024-05-01\r\n";
    WriteIni(original);
    const QString ini = Ini();
    EXPECT_EQ(ReadProfileName(ini), QStringLiteral("Sock Works"));
    EXPECT_EQ(ReadProfileIcon(ini), QStringLiteral("logo.ico"));
    // The file has no contact or valve count keys, so these three reads return their defaults.
    EXPECT_EQ(ReadContactFile(ini), QStringLiteral("contact"));
    EXPECT_EQ(ReadContactFolder(ini), QString());
    EXPECT_EQ(ReadValveCount(ini), 80);
    EXPECT_EQ(ReadSelectedValveFile(ini), QStringLiteral("valves-b"));
    EXPECT_EQ(ReadAutoSaveFileName(ini), QStringLiteral("TMP_2024-05-01.TMP"));
    EXPECT_EQ(ReadAutoSaveCreateTime(ini), QStringLiteral("2024-05-01"));

    // Writing the selection and the interval keeps every other line as it was.
    ASSERT_TRUE(WriteSelectedMachine(ini, -4));
    // A negative selection is stored as 0. The replace works on a copy because it changes the
    // array in place.
    EXPECT_EQ(testsupport::ReadAll(ini), QByteArray(original).replace("selected=1", "selected=0"));
    // Setting the selection back to 1 leaves the missing timegap line as the only difference from
    // the original: an interval of 0 removes the key instead of storing 0.
    ASSERT_TRUE(WriteSelectedMachine(ini, 1));
    ASSERT_TRUE(WriteAutoSaveInterval(ini, 0));
    EXPECT_EQ(testsupport::ReadAll(ini), QByteArray(original).replace("timegap=60000\r\n", ""));
    ASSERT_TRUE(WriteAutoSaveInterval(ini, 120000));
    // The default of 0 proves that 120000 was read from the file, where the key had to be added
    // again.
    EXPECT_EQ(GetPrivateProfileInt(QStringLiteral("TMP"), QStringLiteral("timegap"), 0, ini), 120000);
}

TEST_F(InstallPathsTest, ReadsContactKeysAndNumberedLists)
{
    const QString contact = Folder() + "contact.ini";
    ASSERT_TRUE(testsupport::WriteAll(contact, "[contact]\ncontact.count=2\n[CHS]\n1.name=x\n"));
    EXPECT_EQ(ReadContactCount(contact), 2);
    EXPECT_EQ(ReadContactLocale(contact), QStringLiteral("ENU"));

    const QString list = Folder() + "list.ini";
    // Longer than a list entry may be: of these 300 characters 259 come back.
    const QString longValue(300, u'n');
    ASSERT_TRUE(testsupport::WriteAll(list, "[s]\n2=b\n1=a\n4=" + longValue.toUtf8() + "\n"));
    struct Case { const char* name; QString path; QString section; int count; int result; QStringList expected; };
    const QStringList untouched{QStringLiteral("keep")};
    // With a file, a section name and a positive count, the list becomes exactly count entries,
    // empty where a key or the whole section is missing. In the other cases the result is 0 and
    // the caller's list keeps its content.
    const Case cases[] = {
        {"keys in any order, gaps empty, long values cut", list, "s", 4, 4, {"a", "b", "", QString(259, u'n')}},
        {"a missing section gives empty entries", list, "t", 2, 2, {"", ""}},
        {"count 0", list, "s", 0, 0, untouched},
        {"negative count", list, "s", -1, 0, untouched},
        {"no section name", list, "", 2, 0, untouched},
        {"missing file", Folder() + "none.ini", "s", 2, 0, untouched},
    };
    for (const Case& c : cases) {
        QStringList out = untouched;
        EXPECT_EQ(ReadIniNumberedList(&out, c.path, c.section, c.count), c.result) << c.name;
        EXPECT_EQ(out, c.expected) << c.name;
    }
    // The other arguments would give two entries, so the 0 comes from the null list alone.
    EXPECT_EQ(ReadIniNumberedList(nullptr, list, QStringLiteral("s"), 2), 0);
}

TEST(ManufactoryIni, TheAboutSiteIsOnlyAWebAddress)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString ini = dir.filePath(QStringLiteral("manufactory.ini"));
    // Only http and https addresses under [about] come through; other schemes, plain paths and a
    // key in another section give an empty URL.
    const struct
    {
        const char* content; // null: no file
        const char* site;    // empty: no link
    } cases[] = {
        {nullptr, ""},
        {"[about]\r\nsite=https://www.example.com/maker\r\n", "https://www.example.com/maker"},
        {"[about]\r\nsite=http://example.com\r\n", "http://example.com"},
        {"[about]\r\nsite=file:///etc/passwd\r\n", ""},
        {"[about]\r\nsite=javascript:alert(1)\r\n", ""},
        {"[about]\r\nsite=/usr/bin/xterm\r\n", ""},
        {"[about]\r\nsite=\r\n", ""},
        {"[other]\r\nsite=https://www.example.com\r\n", ""},
    };
    for (const auto& c : cases) {
        // Clears the file of the previous row, so that a row with null content really runs without
        // one.
        QFile::remove(ini);
        if (c.content) {
            // The file object ends with this block, which closes and flushes it before
            // ReadAboutSite opens the file.
            QFile file(ini);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(c.content);
        }
        EXPECT_EQ(ReadAboutSite(ini).toString(), QString::fromLatin1(c.site)) << (c.content ? c.content : "(none)");
    }
}
