/*
 * Checks how machine definition files are read, how machine names, folder names and contact texts
 * are built, and how the selection profile works on an ini file. A definition is XML whose values
 * are base64 text; GoodXml and GoodDefinition are the same machine as bytes and as the parsed
 * result. Many XML cases are made by altering these two, so that a case states just its
 * difference. Tests that need an ini file use the Installation fixture, which points the shared
 * program folder at a temporary folder. They write the ini before constructing a profile, since
 * the constructor reads it.
 */
#include "common/ManufactoryIni.h"
#include "machines/MacSelectorProfile.h"
#include "machines/MachineFiles.h"
#include "platform/Cp936.h"
#include "platform/ProgramFolder.h"
#include "tests/support/TestSupport.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <ostream>
#include <string>

namespace {

// A number is stored as the base64 of its decimal text, not of its binary value: 52 becomes "NTI="
// and 3 becomes "Mw==".
QByteArray B64(const QByteArray& bytes) { return bytes.toBase64(); }
// Chinese names go through code page 936 before base64, so a reader that took the decoded bytes
// for UTF-8 would fail the name comparisons.
QByteArray B64Gbk(const char* utf8) { return cp936::Encode(QString::fromUtf8(utf8)).toBase64(); }

// A well-formed definition: type 52 with groups 1..5, every command, a Chinese and an English
// name.
QByteArray GoodXml()
{
    // The cases below cut and replace exact pieces of this text, so its spacing and line ends
    // matter to them. The XML declaration with its line feed is 22 bytes, which is why the
    // document type cases start from mid(22). T1C and T5C share the value 1, and T2C and T4C the
    // value 2, so a replacement has to include the tag to hit one element.
    return "<?xml version=\"1.0\"?>\n<factry>\n <machine><T1C>" + B64("1") + "</T1C><T2C>" + B64("2") +
           "</T2C><T3C>" + B64("3") + "</T3C><T4C>" + B64("2") + "</T4C><T5C>" + B64("1") +
           "</T5C></machine>\n <language><chinese>" + B64Gbk("七路机") + "</chinese><english>" + B64("Seven") +
           "</english></language>\n <flag>" + B64("52") + "</flag>\n <Cmd>" + B64("-1") + "</Cmd>\n</factry>\n";
}

// Must stay in step with GoodXml, because the wellFormed case expects one to be read as the other.
MachineDefinition GoodDefinition()
{
    MachineDefinition d;
    d.T1C = 1;
    d.T2C = 2;
    d.T3C = 3;
    d.T4C = 2;
    d.T5C = 1;
    d.flag = 52;
    d.Cmd = -1;
    d.ChineseName = QString::fromUtf8("七路机");
    d.EnglishName = QStringLiteral("Seven");
    return d;
}

// The expected definition is compared for failing statuses too, so it says which values survive a
// fault; empty braces mean that none do.
struct XmlCase
{
    const char* name;
    QByteArray xml;
    MachineDefinitionStatus status;
    MachineDefinition expected;
};

// GoogleTest finds this through the namespace of XmlCase and shows the case name in its messages
// instead of the raw bytes of the struct.
void PrintTo(const XmlCase& c, std::ostream* os) { *os << c.name; }

class MachineDefinitionXml : public ::testing::TestWithParam<XmlCase> {};

TEST_P(MachineDefinitionXml, ReadsWhatTheFileHoldsAndReportsFaults)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("m.xml"));
    ASSERT_TRUE(testsupport::WriteAll(path, GetParam().xml));
    MachineDefinitionStatus status = MachineDefinitionStatus::Ok;
    QString detail;
    const MachineDefinition d = ReadMachineDefinition(path, &status, &detail);
    EXPECT_EQ(status, GetParam().status) << detail.toStdString();
    EXPECT_EQ(d, GetParam().expected);
    // Status and detail text must agree: a status other than Ok comes with an explanation, and Ok
    // leaves the text empty.
    EXPECT_EQ(status == MachineDefinitionStatus::Ok, detail.isEmpty());
}

// Takes a plain function pointer, so a lambda passed here can't capture anything. The change is
// made to a fresh copy of the good definition.
MachineDefinition With(void (*change)(MachineDefinition&))
{
    MachineDefinition d = GoodDefinition();
    change(d);
    return d;
}

// Replaces every occurrence, as with T3C> in both the opening and the closing tag. Text that isn't
// found leaves the XML unchanged without an error, so after an edit to GoodXml the searched pieces
// need checking: a case that expects Ok and GoodDefinition would still pass while testing nothing
// new.
QByteArray Replace(QByteArray xml, const QByteArray& from, const QByteArray& to)
{
    return xml.replace(from, to);
}

// Deep(2) puts two nested a elements into a factry root. The tags balance, which leaves the depth
// as the reason to refuse the text.
QByteArray Deep(int levels)
{
    QByteArray x = "<factry>";
    for (int i = 0; i < levels; ++i) x += "<a>";
    for (int i = 0; i < levels; ++i) x += "</a>";
    return x + "</factry>";
}

// Of repeated elements the first counts: T1C 1 then 3 reads as 1, flag 52 then 7 as 52. T4C and
// the stored flag keep the low eight bits, so 258 reads as 2 and -252 as 4, while Cmd is clamped
// to 2147483647. A broken reference or bad base64 clears that one field, but damage to the
// structure empties the whole definition: left(60) cuts inside the T2C tag, and the complete T1C
// before it is dropped too.
INSTANTIATE_TEST_SUITE_P(
    Files, MachineDefinitionXml,
    ::testing::Values(
        XmlCase{"wellFormed", GoodXml(), MachineDefinitionStatus::Ok, GoodDefinition()},
        XmlCase{"byteOrderMark", "\xEF\xBB\xBF" + GoodXml(), MachineDefinitionStatus::Ok, GoodDefinition()},
        XmlCase{"otherOrderWithExtras",
                "<!-- x --><factry a=\"1\"><Cmd>" + B64("-1") + "</Cmd><flag>" + B64("52") +
                    "</flag><other/><language><english>" + B64("Seven") + "</english><chinese>" +
                    B64Gbk("七路机") + "</chinese></language><machine><T5C>" + B64("1") + "</T5C><T4C>" + B64("2") +
                    "</T4C><T3C>" + B64("3") + "</T3C><T2C>" + B64("2") + "</T2C><T1C>" + B64("1") +
                    "</T1C><T1C>" + B64("3") + "</T1C></machine><flag>" + B64("7") + "</flag></factry>",
                MachineDefinitionStatus::Ok, GoodDefinition()},
        // flag and Cmd belong under factry, not under machine.
        XmlCase{"flagAndCmdInsideMachine",
                Replace(Replace(Replace(GoodXml(), "</T5C></machine>", "</T5C><flag>" + B64("52") + "</flag><Cmd>" + B64("-1") + "</Cmd></machine>"),
                                "<flag>" + B64("52") + "</flag>\n", ""),
                        "<Cmd>" + B64("-1") + "</Cmd>\n", ""),
                MachineDefinitionStatus::Incomplete, With([](MachineDefinition& d) { d.flag = 0; d.Cmd = 0; })},
        XmlCase{"missingEnglish", Replace(GoodXml(), "<english>" + B64("Seven") + "</english>", ""),
                MachineDefinitionStatus::Incomplete, With([](MachineDefinition& d) { d.EnglishName.clear(); })},
        XmlCase{"noRoot", "<factory><flag>" + B64("5") + "</flag></factory>", MachineDefinitionStatus::Incomplete, {}},
        // Element names compare with their letter case.
        XmlCase{"caseOfNames", Replace(GoodXml(), "T3C>", "t3c>"), MachineDefinitionStatus::Incomplete,
                With([](MachineDefinition& d) { d.T3C = 0; })},
        XmlCase{"malformedBase64", Replace(GoodXml(), "<T2C>" + B64("2") + "</T2C>", "<T2C>MQ=</T2C>"),
                MachineDefinitionStatus::BadValue, With([](MachineDefinition& d) { d.T2C = 0; })},
        // A value on its own line starts with white space and reads as 0; not a fault.
        XmlCase{"valueOnItsOwnLine", Replace(GoodXml(), "<T1C>" + B64("1"), "<T1C>\n  " + B64("1") + "\n"),
                MachineDefinitionStatus::Ok, With([](MachineDefinition& d) { d.T1C = 0; })},
        XmlCase{"entityInValue", Replace(GoodXml(), "<T3C>" + B64("3"), "<T3C>&#77;w=="), MachineDefinitionStatus::Ok,
                GoodDefinition()},
        XmlCase{"hexReferenceInValue", Replace(GoodXml(), "<T3C>" + B64("3"), "<T3C>&#x4D;w=="), MachineDefinitionStatus::Ok,
                GoodDefinition()},
        // A machine that gives no name: read, with the name empty (it is offered by its file's name).
        XmlCase{"emptyName", Replace(GoodXml(), "<english>" + B64("Seven") + "</english>", "<english></english>"),
                MachineDefinitionStatus::Ok, With([](MachineDefinition& d) { d.EnglishName.clear(); })},
        // The format declares no entities: a document type, and with it an external entity, makes
        // the file damaged, never a machine with an empty name.
        XmlCase{"externalEntity",
                "<!DOCTYPE factry [<!ENTITY n SYSTEM \"file:///etc/hostname\">]>\n" +
                    Replace(GoodXml().mid(22), "<english>" + B64("Seven"), "<english>&n;"),
                MachineDefinitionStatus::Malformed, {}},
        XmlCase{"documentType", "<!DOCTYPE factry>\n" + GoodXml().mid(22), MachineDefinitionStatus::Malformed, {}},
        XmlCase{"undeclaredEntity", Replace(GoodXml(), "<english>" + B64("Seven"), "<english>&n;"),
                MachineDefinitionStatus::Malformed, With([](MachineDefinition& d) { d.EnglishName.clear(); })},
        XmlCase{"brokenReference", Replace(GoodXml(), "<T3C>" + B64("3"), "<T3C>&#xZZ;w=="),
                MachineDefinitionStatus::Malformed, With([](MachineDefinition& d) { d.T3C = 0; })},
        XmlCase{"unendedReference", Replace(GoodXml(), "<T3C>" + B64("3"), "<T3C>&amp"),
                MachineDefinitionStatus::Malformed, With([](MachineDefinition& d) { d.T3C = 0; })},
        XmlCase{"lowEightBits", Replace(GoodXml(), "<T4C>" + B64("2"), "<T4C>" + B64("258")), MachineDefinitionStatus::Ok,
                GoodDefinition()},
        XmlCase{"saturatedCommandMask", Replace(GoodXml(), "<Cmd>" + B64("-1"), "<Cmd>" + B64("  +99999999999x")),
                MachineDefinitionStatus::Ok, With([](MachineDefinition& d) { d.Cmd = 2147483647; })},
        XmlCase{"unknownType", Replace(GoodXml(), "<flag>" + B64("52"), "<flag>" + B64("53")),
                MachineDefinitionStatus::UnknownType, With([](MachineDefinition& d) { d.flag = 53; })},
        // The type is the number written, not its low byte: none of these is a known type.
        XmlCase{"typeWhoseLowByteIsKnown", Replace(GoodXml(), "<flag>" + B64("52"), "<flag>" + B64("260")),
                MachineDefinitionStatus::UnknownType, With([](MachineDefinition& d) { d.flag = 4; })},
        XmlCase{"negativeType", Replace(GoodXml(), "<flag>" + B64("52"), "<flag>" + B64("-252")),
                MachineDefinitionStatus::UnknownType, With([](MachineDefinition& d) { d.flag = 4; })},
        XmlCase{"typePastTheRange", Replace(GoodXml(), "<flag>" + B64("52"), "<flag>" + B64("99999999999999999999")),
                MachineDefinitionStatus::UnknownType, With([](MachineDefinition& d) { d.flag = 255; })},
        XmlCase{"typeWithBlanksAndSign", Replace(GoodXml(), "<flag>" + B64("52"), "<flag>" + B64(" +052")),
                MachineDefinitionStatus::Ok, GoodDefinition()},
        XmlCase{"nestedWrongly", Replace(GoodXml(), "</T5C></machine>", "</machine></T5C>"), MachineDefinitionStatus::Malformed, {}},
        XmlCase{"truncated", GoodXml().left(60), MachineDefinitionStatus::Malformed, {}},
        XmlCase{"empty", "", MachineDefinitionStatus::Incomplete, {}},
        XmlCase{"tooDeep", Deep(20000), MachineDefinitionStatus::Malformed, {}},
        XmlCase{"quotedBracketDoesNotHideDepth", "<factry x=\">\">" + Deep(40) + "</factry>", MachineDefinitionStatus::Malformed, {}},
        XmlCase{"tooLarge", GoodXml() + QByteArray(kMaxMachineDefinitionBytes, ' '), MachineDefinitionStatus::TooLarge, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// Leaves out the third argument, so the detail text is optional. The status starts as Ok, so the
// expected values have to come from the calls.
TEST(MachineDefinitionFile, MissingFileIsReportedWithTheEmptyDefinition)
{
    QTemporaryDir dir;
    MachineDefinitionStatus status = MachineDefinitionStatus::Ok;
    EXPECT_EQ(ReadMachineDefinition(dir.filePath(QStringLiteral("none.xml")), &status), MachineDefinition{});
    EXPECT_EQ(status, MachineDefinitionStatus::Missing);
    // The folder itself is a path that exists but can't be read as a file, which is told apart
    // from a file that isn't there.
    EXPECT_EQ(ReadMachineDefinition(dir.path(), &status), MachineDefinition{});
    EXPECT_EQ(status, MachineDefinitionStatus::Unreadable);
}

// Both functions give one entry per path, in order. A file that can't be read gives an empty
// entry, so an index into the paths also fits the names.
TEST(MachineNames, ArrayAndListFollowThePaths)
{
    QTemporaryDir dir;
    const QString good = dir.filePath(QStringLiteral("a.xml"));
    ASSERT_TRUE(testsupport::WriteAll(good, GoodXml()));
    const QStringList paths{good, dir.filePath(QStringLiteral("missing.xml"))};

    std::vector<tagMachineName> names{{QStringLiteral("old"), QStringLiteral("old")}};
    // Without paths the result is false and the old entry stays.
    EXPECT_FALSE(ReadMachineNameArray({}, names));
    EXPECT_EQ(names.size(), 1u);
    // True although the second file is missing. The old entry is replaced, not kept in front of
    // the new ones.
    EXPECT_TRUE(ReadMachineNameArray(paths, names));
    ASSERT_EQ(names.size(), 2u);
    EXPECT_EQ(names[0], (tagMachineName{QString::fromUtf8("七路机"), QStringLiteral("Seven")}));
    EXPECT_EQ(names[1], tagMachineName{});

    // Unlike the array function, this one appends: 2052 adds the Chinese names, 1033 the English
    // ones, and a null list is ignored. Two paths read twice behind one kept item give five
    // entries.
    QStringList out{QStringLiteral("kept")};
    GetMachineNameList(paths, &out, 2052);
    GetMachineNameList(paths, &out, 1033);
    GetMachineNameList(paths, nullptr, 2052);
    EXPECT_EQ(out, (QStringList{"kept", QString::fromUtf8("七路机"), "", "Seven", ""}));
}

// In ../../etc the slashes and the first dot of each pair become underscores while the second dot
// stays, which gives _.__._etc. For .. alone that second dot is at the end and is dropped, leaving
// one underscore. The tab that ends the x:y row is replaced, not trimmed away like the blanks
// around .hidden. An empty name still gives a folder name.
TEST(MachineFolderName, HasNoPathSeparatorsOrParentSteps)
{
    const struct
    {
        const char* name;
        const char* folder;
    } cases[] = {
        {"Corvane 7F", "Corvane 7F"}, {"../../etc", "_.__._etc"}, {"a/b\\c", "a_b_c"}, {"..", "_"},
        {"  .hidden ", "_hidden"}, {"", "_"}, {"x:y*?\"<>|\t", "x_y_______"}, {"name.", "name"},
        {"机型/1", "机型_1"},
    };
    for (const auto& c : cases) {
        const QString folder = MakeMachineFolderName(QString::fromUtf8(c.name));
        EXPECT_EQ(folder, QString::fromUtf8(c.folder)) << c.name;
        // Tests the rule itself besides the listed text, so a new row with an unfit expected value
        // fails as well.
        EXPECT_FALSE(folder.contains(u'/') || folder.contains(u'\\') || folder.contains(QStringLiteral("..")));
    }
    // A name over the limit is cut to exactly that length, not refused.
    EXPECT_EQ(MakeMachineFolderName(QString(300, u'x')).size(), kMaxMachineFolderNameChars);
}

// A machine whose file gives no name is offered by the file's own name, without its folders.
TEST(MachineFileNames, LabelAndWhyANameGivesNoFile)
{
    // The label is the last part of the name, with both kinds of slash as separators, and is given
    // even where the reason refuses the name. In the row with two parent steps the path goes one
    // folder down and two up, so it ends one folder above the program folder. A separator at the
    // end is ignored, which makes the dot the label in the last row.
    const struct
    {
        const char* name;
        const char* label;
        const char* reason; // empty: the name gives a file in the program folder
    } cases[] = {
        {"machine\\corvane-terry.xml", "corvane-terry.xml", ""},
        {"machine/corvane-6f.xml", "corvane-6f.xml", ""},
        {"m1.xml", "m1.xml", ""},
        {"/opt/hosmera/machine/m1.xml", "m1.xml", "the name is a whole path, while machine files are named relative to the program folder"},
        {"\\\\server\\share\\m1.xml", "m1.xml", "the name is a whole path, while machine files are named relative to the program folder"},
        {"machine\\..\\..\\m1.xml", "m1.xml", "the name leads outside the program folder"},
        {".\\", ".", "the name gives no file"},
    };
    for (const auto& c : cases) {
        // The checks below don't show the row by themselves, so the trace adds its name to a
        // failure message.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(MachineFileLabel(QString::fromUtf8(c.name)), QString::fromUtf8(c.label));
        EXPECT_EQ(MachineFileNameReason(QString::fromUtf8(c.name)), QString::fromUtf8(c.reason));
    }
}

TEST(NumberedLists, MakeNumberedListNumbersEveryItem)
{
    QStringList out{QStringLiteral("old")};
    // With no items the result is 0 and the old list is left as it was.
    EXPECT_EQ(MakeNumberedList(out, {}), 0);
    EXPECT_EQ(out, QStringList{"old"});
    // With items the list is replaced. An empty item still uses up its number and is written
    // without the colon, so the numbers match the positions.
    EXPECT_EQ(MakeNumberedList(out, {"A", "", "C"}), 3);
    EXPECT_EQ(out, (QStringList{"1:A", "2", "3:C"}));
}

TEST(ContactText, SplitsAndFormatsEntries)
{
    QStringList pieces{QStringLiteral("old")};
    // The old content is replaced, and the empty pieces at the start, in the middle and at the end
    // are dropped.
    SplitSemicolonList(pieces, QStringLiteral(";;a;;b;"));
    EXPECT_EQ(pieces, (QStringList{"a", "b"}));

    // Lines after the first have blanks in place of the label, two per label byte: Tel has three
    // bytes and so gets six. An empty value, as in the next call, gives no line.
    EXPECT_EQ(FormatContactEntry(QStringLiteral("Tel"), {"1", "2"}), QStringLiteral("Tel\t:\t1\n      \t:\t2\n"));
    // Two code page 936 bytes per Chinese character: four spaces each.
    EXPECT_EQ(FormatContactEntry(QString::fromUtf8("电话"), {"1", "", "2"}),
              QString::fromUtf8("电话\t:\t1\n        \t:\t2\n"));
    // A missing label or a list without values gives no text at all, not even a line feed.
    EXPECT_EQ(FormatContactEntry(QString(), {"1"}), QString());
    EXPECT_EQ(FormatContactEntry(QStringLiteral("Tel"), {}), QString());
}

// A program folder of our own with manufactory.ini, the contact ini and machine files.
class Installation : public ::testing::Test
{
protected:
    // The two machine files differ just in the English name, Seven and Third, which lets a test
    // tell which one was read. No ini is written here; a test supplies its own.
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        SetProgramFolder(m_dir.path());
        Write(QStringLiteral("machine/a.xml"), GoodXml());
        Write(QStringLiteral("machine/c.xml"), Replace(GoodXml(), "<english>" + B64("Seven"), "<english>" + B64("Third")));
    }
    // The program folder setting outlives the fixture, so without this reset later tests would
    // point to a folder that has been deleted.
    void TearDown() override { SetProgramFolder(QString()); }

    // ASSERT_TRUE needs a void function and returns from Write alone: the calling test goes on
    // after a failed write.
    void Write(const QString& relative, const QByteArray& bytes)
    {
        ASSERT_TRUE(testsupport::WriteAll(m_dir.filePath(relative), bytes));
    }
    QString Ini() const { return m_dir.filePath(QStringLiteral("manufactory.ini")); }

    // Deletes the folder when the fixture is destroyed, which comes after TearDown.
    QTemporaryDir m_dir;
};

// Keys count from 1 and indexes from 0. Key 2 has no value, so three keys give two machines and
// 3.xml moves to index 1; selected=1 therefore means c.xml.
TEST_F(Installation, GapsInTheMachineKeysAreSkipped)
{
    Write(QStringLiteral("manufactory.ini"),
          "[information]\nname=Title\n[machine]\ncount=3\nselected=1\n1.xml=machine\\a.xml\n2.xml=\n3.xml=machine/c.xml\n");
    const LCID english = 1033;
    CMacSelectorProfile profile(Ini(), &english);
    EXPECT_EQ(profile.GetMachineCount(), 2);
    EXPECT_EQ(profile.GetMachineFile(1), QStringLiteral("machine/c.xml"));
    // An index past the end or below zero gives an empty name.
    EXPECT_EQ(profile.GetMachineFile(2), QString());
    EXPECT_EQ(profile.GetMachineFile(-1), QString());
    EXPECT_EQ(profile.GetSelectedIndex(), 1);
    QStringList names;
    // FALSE asks for the English names. Seven comes from the entry written with a backslash, so
    // the ini may use either separator.
    EXPECT_EQ(profile.GetMachineNames(names, FALSE), 2);
    EXPECT_EQ(names, (QStringList{"Seven", "Third"}));
    // TRUE picks the Chinese name although the profile was made for English: the argument decides
    // here, not the language of the profile.
    EXPECT_EQ(profile.GetMachineFolderName(1, TRUE), QString::fromUtf8("七路机"));
    EXPECT_EQ(profile.GetTitle(), QStringLiteral("Title"));
    // No contact ini: a single line feed.
    EXPECT_EQ(profile.GetContactText(), QStringLiteral("\n"));
}

TEST_F(Installation, LongValuesAreCutAndListedFilesOutsideTheFolderReadAsMissing)
{
    const QByteArray longName(400, 'n');
    // The title has 400 characters and the second file name 304 with its extension. Both are cut
    // to 259, which takes the extension off the file name.
    Write(QStringLiteral("manufactory.ini"), "[information]\nname=" + longName + "\n[machine]\ncount=2\n1.xml=../a.xml\n2.xml=" +
                                                 QByteArray(300, 'x') + ".xml\n");
    CMacSelectorProfile profile(Ini(), nullptr);
    EXPECT_EQ(profile.GetTitle().size(), 259);
    // Fatal on failure, because the lines below use the indexes 0 and 1.
    ASSERT_EQ(profile.GetMachineCount(), 2);
    EXPECT_EQ(profile.GetMachineFile(1).size(), 259);
    // The entry that leads above the program folder still counts as a machine and keeps its place,
    // but its names are empty.
    EXPECT_EQ(profile.GetNameArray()[0], tagMachineName{});
    // A null language makes the profile use 1033.
    EXPECT_EQ(profile.GetLanguage(), 1033u);
}

// Constructing the profile already corrects the ini: with two machines the valid indexes are 0 and
// 1, so a stored 5 becomes 0 and is written to the file.
TEST_F(Installation, SelectionOutsideTheListIsWrittenBackKeepingEveryOtherLine)
{
    // The comment line, the blanks around the title, the empty line and the CR LF ends are there
    // to show that writing changes the one value and leaves the other bytes alone.
    const QByteArray before = "; shipped\r\n[information]\r\nname = Title \r\n\r\n[machine]\r\ncount=2\r\nselected=5\r\n"
                              "1.xml=machine/a.xml\r\n2.xml=machine/c.xml\r\n[TMP]\r\ntimegap=1000\r\n";
    Write(QStringLiteral("manufactory.ini"), before);
    CMacSelectorProfile profile(Ini(), nullptr);
    EXPECT_EQ(profile.GetSelectedIndex(), 0);
    QByteArray expected = before;
    expected.replace("selected=5", "selected=0");
    EXPECT_EQ(testsupport::ReadAll(Ini()), expected);

    // This function gets the path and not the profile, so the profile learns of the new index by
    // loading the file again.
    EXPECT_TRUE(WriteSelectedMachine(Ini(), 1));
    expected.replace("selected=0", "selected=1");
    EXPECT_EQ(testsupport::ReadAll(Ini()), expected);
    EXPECT_TRUE(profile.Load(Ini()));
    EXPECT_EQ(profile.GetSelectedIndex(), 1);
}

// 0 is no valid index in an empty list, yet it stays and the bytes of the file don't change.
TEST_F(Installation, EmptyListKeepsAStoredZeroWithoutWriting)
{
    const QByteArray ini = "[machine]\ncount=0\nselected=0\n";
    Write(QStringLiteral("manufactory.ini"), ini);
    CMacSelectorProfile profile(Ini(), nullptr);
    EXPECT_EQ(profile.GetMachineCount(), 0);
    EXPECT_EQ(testsupport::ReadAll(Ini()), ini);

    // A missing ini doesn't stop construction. The selected index is then -1, and the return value
    // of Load reports the failure.
    CMacSelectorProfile none(m_dir.filePath(QStringLiteral("none.ini")), nullptr);
    EXPECT_EQ(none.GetSelectedIndex(), -1);
    EXPECT_FALSE(none.Load(m_dir.filePath(QStringLiteral("none.ini"))));
}

TEST_F(Installation, ContactTextOfTheLanguageOrTheLocalSection)
{
    // Folder and file name together lead to info/co.ini; the extension is added to the name given
    // here.
    Write(QStringLiteral("manufactory.ini"), "[contact]\ncontact.folder=info\ncontact.file=co\n[machine]\ncount=1\n1.xml=machine/a.xml\n");
    // Entry 2 of [ENU] has a text but no name and is skipped, and the text of entry 3 splits into
    // the single value 3. An empty line follows each entry, hence the double line feeds in the
    // expected text.
    Write(QStringLiteral("info/co.ini"), "[contact]\ncontact.count=3\ncontact.local=ENU\n"
                                         "[chs]\n1.name=电话\n1.text=1\n"
                                         "[ENU]\n1.name=Tel\n1.text=1;2\n2.name=\n2.text=9\n3.name=Fax\n3.text=;;3;\n"
                                         "[TRK]\n1.name=Tel\n1.text=;\n");
    const LCID chinese = 2052;
    CMacSelectorProfile profile(Ini(), &chinese);
    // [chs] is not [CHS]: the local section is used.
    EXPECT_EQ(profile.GetContactText(), QStringLiteral("Tel\t:\t1\n      \t:\t2\n\nFax\t:\t3\n\n"));
    // Shows that the file is found and has the lower-case section, so the fallback above came from
    // the letter case.
    EXPECT_TRUE(IniHasSection(QStringLiteral("chs"), m_dir.filePath(QStringLiteral("info/co.ini"))));
    EXPECT_FALSE(IniHasSection(QStringLiteral("CHS"), m_dir.filePath(QStringLiteral("info/co.ini"))));
    // A section whose entries have no values gives no entries.
    const LCID turkish = 1055;
    // 1055 selects [TRK]. That section exists, so there is no fallback to [ENU] even though its
    // text splits into nothing.
    EXPECT_TRUE(profile.Reload(Ini(), turkish));
    EXPECT_EQ(profile.GetContactText(), QStringLiteral("\n"));
}

TEST_F(Installation, MachineFileListNeedsACountAndAName)
{
    // Key 70000 has a name and would be found if the search ran up to the count passed below.
    Write(QStringLiteral("manufactory.ini"), "[machine]\ncount=2147483647\n1.xml=\n70000.xml=far.xml\n");
    QStringList list{QStringLiteral("old")};
    // The count is taken from the argument, not from the ini. With 0 the list keeps its old
    // content.
    EXPECT_FALSE(ReadMachineFileList(&list, Ini(), 0));
    EXPECT_EQ(list, QStringList{"old"});
    EXPECT_FALSE(ReadMachineFileList(nullptr, Ini(), 2));
    // Keys beyond the cap are not looked at; nothing found.
    EXPECT_FALSE(ReadMachineFileList(&list, Ini(), 2147483647));
    // Unlike the call with a count of 0, a search that finds nothing empties the list.
    EXPECT_TRUE(list.isEmpty());
}

} // namespace
