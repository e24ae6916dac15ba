/*
 * Checks how INI files are read and written, both through functions that take a path and through
 * CProfileFile, which works on bytes in memory. Most path tests follow one route: put exact bytes
 * on disk, call a profile function, then compare the returned value or the whole file byte for
 * byte. The in-memory tests parse bytes, look up or set values, serialize, and parse again. Two
 * rules run through the tests: a leading byte-order mark alone selects UTF-8 over code page 936,
 * and a write that is refused leaves the file as it was.
 */
#include "platform/Cp936.h"
#include "platform/LastError.h"
#include "platform/PrivateProfile.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// GoogleTest builds a new fixture object for each test, so no test sees files left by another.
class PrivateProfileTest : public ::testing::Test
{
protected:
    // Returns the path even when writing fails, because EXPECT_TRUE records the failure and
    // carries on. Calls that leave out the name reuse test.ini, so a loop replaces the previous
    // case's file and must finish with it first.
    QString Write(const QByteArray& bytes, const QString& name = QStringLiteral("test.ini"))
    {
        const QString path = m_dir.filePath(name);
        EXPECT_TRUE(testsupport::WriteAll(path, bytes));
        return path;
    }
    // Only builds a path and creates nothing, which lets tests name files that must be absent.
    QString PathOf(const QString& name) const { return m_dir.filePath(name); }

    // Owns the folder and deletes it with its contents when the fixture is destroyed.
    QTemporaryDir m_dir;
};

// Holds the awkward cases together: a key that occurs twice in one section, a section name
// repeated in another letter case, a commented-out key, a line without an equals sign, and
// matched, unmatched and mixed quotes. Two tests share it, so a changed line alters both the
// expected values and the expected name lists.
const QByteArray kSample =
    "; installation settings\r\n"
    "[information]\r\n"
    "name = Sock Works \r\n"
    "icon=logo.png\r\n"
    "\r\n"
    "[Machine]\r\n"
    "count=3\r\n"
    "1.xml=a.xml\r\n"
    "3.xml=c.xml\r\n"
    ";2.xml=commented.xml\r\n"
    "quoted=\"  spaced  \"\r\n"
    "single='x'\r\n"
    "half=\"open\r\n"
    "onequote=\"\r\n"
    "mixed='a\"\r\n"
    "empty=\r\n"
    "eq=a=b\r\n"
    "no equals sign here\r\n"
    "count=99\r\n"
    "\r\n"
    "[machine]\r\n"
    "count=7\r\n"
    "second=only here\r\n";

} // namespace

TEST_F(PrivateProfileTest, ReadsValuesAsWindowsDoes)
{
    const QString path = Write(kSample);
    struct Case { const char* section; const char* key; const char* def; QString expected; };
    // "count" occurs as 3, 99 and 7, so the expected 3 proves that the first key of the first
    // matching section wins. "second" exists only in the later [machine] section, and its default
    // proves that sections of the same name are not merged.
    const Case cases[] = {
        {"information", "name", "", QStringLiteral("Sock Works")},         // blanks dropped
        {"INFORMATION", "NAME", "", QStringLiteral("Sock Works")},         // names ignore case
        {"machine", "count", "", QStringLiteral("3")},                     // first key, first section
        {"machine", "second", "dflt", QStringLiteral("dflt")},             // a later same-named section is not read
        {"machine", "2.xml", "none", QStringLiteral("none")},              // a comment is no key
        {"machine", ";2.xml", "none", QStringLiteral("none")},
        {"machine", "quoted", "", QStringLiteral("  spaced  ")},           // matching quotes go
        {"machine", "single", "", QStringLiteral("x")},
        {"machine", "half", "", QStringLiteral("\"open")},                 // unmatched quote stays
        {"machine", "onequote", "", QStringLiteral("\"")},
        {"machine", "mixed", "", QStringLiteral("'a\"")},
        {"machine", "empty", "dflt", QString()},                           // present but empty
        {"machine", "eq", "", QStringLiteral("a=b")},
        {"machine", "no equals sign here", "dflt", QStringLiteral("dflt")},
        {"machine", "missing", "dflt  ", QStringLiteral("dflt")},          // default loses trailing blanks
        {"nosection", "count", "d", QStringLiteral("d")},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GetPrivateProfileString(QString::fromUtf8(c.section), QString::fromUtf8(c.key),
                                          QString::fromUtf8(c.def), path),
                  c.expected)
            << c.section << "/" << c.key;
    }
}

TEST_F(PrivateProfileTest, MissingFileGivesDefaultsAndSetsLastError)
{
    const QString path = PathOf(QStringLiteral("absent.ini"));
    EXPECT_EQ(GetPrivateProfileString(QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("def"), path),
              QStringLiteral("def"));
    // Checked straight after the string read, before another profile call can replace the stored
    // error.
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(GetPrivateProfileInt(QStringLiteral("a"), QStringLiteral("b"), 80, path), 80);
    EXPECT_TRUE(GetPrivateProfileSectionNames(path).isEmpty());
    // Reading must not create the file as a side effect.
    EXPECT_FALSE(QFile::exists(path));
}

TEST_F(PrivateProfileTest, StringValuesAreCutToTheBuffer)
{
    struct Case { int length; int buffer; int expected; };
    // The buffer size includes a terminator, so at most buffer - 1 characters come back: 40
    // characters in 30 give 29. A size of 1 leaves room for the terminator alone, and a size of 0
    // must give an empty string too, not a length of -1.
    const Case cases[] = {
        {258, kProfileBufferChars, 258},
        {259, kProfileBufferChars, 259},
        {260, kProfileBufferChars, 259},
        {1000, kProfileBufferChars, 259},
        {40, 30, 29},
        {5, 1, 0},
        {5, 0, 0},
    };
    for (const Case& c : cases) {
        const QString value(c.length, u'v');
        const QString path = Write("[s]\nk=" + value.toUtf8() + "\n");
        EXPECT_EQ(GetPrivateProfileString(QStringLiteral("s"), QStringLiteral("k"), QString(), path, c.buffer).size(),
                  c.expected)
            << c.length << " in " << c.buffer;
        // Defaults are cut the same way.
        EXPECT_EQ(GetPrivateProfileString(QStringLiteral("s"), QStringLiteral("x"), value, path, c.buffer).size(),
                  c.expected);
    }
    // A cut never leaves half a surrogate pair behind.
    const QString emoji = QString(258, u'a') + QString::fromUtf8("\xF0\x9F\x98\x80");
    // The emoji takes two UTF-16 units, making 260 in all. A plain cut at 259 would keep its first
    // half, so the result drops to 258. The byte-order mark is needed for the four emoji bytes to
    // be read as UTF-8.
    const QString path = Write("\xEF\xBB\xBF[s]\nk=" + emoji.toUtf8() + "\n");
    EXPECT_EQ(GetPrivateProfileString(QStringLiteral("s"), QStringLiteral("k"), QString(), path), QString(258, u'a'));
}

TEST_F(PrivateProfileTest, ReadsNumbersAsWindowsDoes)
{
    struct Case { const char* text; int expected; };
    // Parsing stops at the first character that is no digit, so "12abc" gives 12, while text with
    // no usable digits gives 0 and not the default of 99. Values past the int range wrap at 32
    // bits: 4294967295 becomes -1 and 2147483648 becomes INT_MIN. Quotes are stripped before the
    // number is read.
    const Case cases[] = {
        {"12", 12},       {"-3", -3},   {"+7", 7},         {"0x1F", 31},           {"0b101", 5},
        {"0o17", 15},     {"12abc", 12}, {"abc", 0},       {"4294967295", -1},     {"2147483648", INT_MIN},
        {"-", 0},         {"0x", 0},    {"\"42\"", 42},    {"0", 0},
    };
    for (const Case& c : cases) {
        const QString path = Write(QByteArray("[s]\nk=") + c.text + "\n");
        EXPECT_EQ(GetPrivateProfileInt(QStringLiteral("s"), QStringLiteral("k"), 99, path), c.expected) << c.text;
    }
    const QString path = Write("[s]\nempty=\n");
    // An empty value counts as missing for numbers and gives the default, whereas the string read
    // returns the empty value itself.
    EXPECT_EQ(GetPrivateProfileInt(QStringLiteral("s"), QStringLiteral("empty"), 80, path), 80);
    EXPECT_EQ(GetPrivateProfileInt(QStringLiteral("s"), QStringLiteral("missing"), -5, path), -5);
}

TEST_F(PrivateProfileTest, ListsSectionsAndKeysInFileOrder)
{
    const QString path = Write(kSample);
    // Names keep the letter case of the file, and a repeated section is listed again instead of
    // being folded into the first.
    EXPECT_EQ(GetPrivateProfileSectionNames(path),
              (QStringList{QStringLiteral("information"), QStringLiteral("Machine"), QStringLiteral("machine")}));
    // The list comes from the first matching section only, so "second" is absent. The duplicate
    // "count" stays in its place at the end, and the comment and the line without an equals sign
    // are left out.
    EXPECT_EQ(GetPrivateProfileKeyNames(QStringLiteral("MACHINE"), path),
              (QStringList{"count", "1.xml", "3.xml", "quoted", "single", "half", "onequote", "mixed", "empty", "eq",
                           "count"}));
    EXPECT_TRUE(GetPrivateProfileKeyNames(QStringLiteral("none"), path).isEmpty());
}

TEST_F(PrivateProfileTest, WritesChangeOnlyTheLinesConcerned)
{
    // The last line deliberately has no line break, and two blank lines precede [last]. The cases
    // below depend on both to show where new text goes and how much a deletion takes.
    const QByteArray base =
        "; top comment\r\n"
        "[TMP]\r\n"
        "  timegap = 5000   ; not a comment\r\n"
        "filename=TMP_2024-05-01.TMP\r\n"
        "\r\n"
        "; about machines\r\n"
        "[machine]\r\n"
        "selected=1\r\n"
        "count=2\r\n"
        "\r\n"
        "\r\n"
        "[last]\r\n"
        "x=1";
    // Deletions are separate operations with their own functions, so a null value in the table
    // does not stand for a delete.
    enum class Op { Write, DeleteKey, DeleteSection };
    // The key and value are null where the operation has no use for them. The switch below
    // converts only the fields its own branch needs.
    struct Case { const char* name; Op op; const char* section; const char* key; const char* value; QByteArray expected; };
    // Text after a semicolon on a key line is part of the value, so replacing timegap drops "; not
    // a comment" as well. A new key goes directly after count=2, ahead of the blank lines.
    // Deleting [machine] takes its trailing blank lines up to [last], but leaves "; about
    // machines", which stands before the header and so belongs to [TMP]. Deleting a key that is
    // not there still succeeds and changes nothing.
    const Case cases[] = {
        {"in place", Op::Write, "machine", "selected", "0",
         QByteArray(base).replace("selected=1", "selected=0")},
        {"in place, other letter case, spacing kept before the key", Op::Write, "tmp", "TIMEGAP", "0",
         QByteArray(base).replace("  timegap = 5000   ; not a comment", "  timegap=0")},
        {"new key after the section's last line", Op::Write, "machine", "1.valve", "v1",
         QByteArray(base).replace("count=2\r\n", "count=2\r\n1.valve=v1\r\n")},
        {"new key in the last section, which had no line break", Op::Write, "last", "y", "2",
         QByteArray(base) + "\r\ny=2\r\n"},
        {"new section at the end", Op::Write, "contact", "contact.file", "contact",
         QByteArray(base) + "\r\n[contact]\r\ncontact.file=contact\r\n"},
        {"same value: nothing changes", Op::Write, "machine", "count", "2", base},
        {"delete a key", Op::DeleteKey, "TMP", "filename", nullptr,
         QByteArray(base).replace("filename=TMP_2024-05-01.TMP\r\n", "")},
        {"delete a missing key", Op::DeleteKey, "TMP", "createTime", nullptr, base},
        {"delete a section", Op::DeleteSection, "Machine", nullptr, nullptr,
         QByteArray(base).replace("[machine]\r\nselected=1\r\ncount=2\r\n\r\n\r\n", "")},
    };
    for (const Case& c : cases) {
        // Each case starts from a freshly written base, so an earlier edit cannot affect a later
        // one.
        const QString path = Write(base);
        const QString section = QString::fromUtf8(c.section);
        bool ok = false;
        switch (c.op) {
        case Op::Write:
            ok = WritePrivateProfileString(section, QString::fromUtf8(c.key), QString::fromUtf8(c.value), path);
            break;
        case Op::DeleteKey: ok = DeletePrivateProfileKey(section, QString::fromUtf8(c.key), path); break;
        case Op::DeleteSection: ok = DeletePrivateProfileSection(section, path); break;
        }
        EXPECT_TRUE(ok) << c.name;
        // Comparing the whole file, not just the value, also catches changes to line breaks,
        // comments or spacing elsewhere.
        EXPECT_EQ(testsupport::ReadAll(path), c.expected) << c.name;
    }
}

TEST_F(PrivateProfileTest, WrittenValuesReadBack)
{
    const QString path = PathOf(QStringLiteral("new.ini"));
    const QString chinese = QString::fromUtf8("选择机器类型");
    // The file does not exist yet, so this first write has to create it. The second then adds a
    // new section to a file that already has a mark.
    ASSERT_TRUE(WritePrivateProfileString(QStringLiteral("information"), QStringLiteral("name"), chinese, path));
    ASSERT_TRUE(WritePrivateProfileString(QStringLiteral("machine"), QStringLiteral("selected"), QStringLiteral("2"), path));
    // A new file is UTF-8 with the byte-order mark and Windows line breaks.
    EXPECT_EQ(testsupport::ReadAll(path),
              QByteArray("\xEF\xBB\xBF[information]\r\nname=") + chinese.toUtf8() + "\r\n[machine]\r\nselected=2\r\n");
    EXPECT_EQ(GetPrivateProfileString(QStringLiteral("information"), QStringLiteral("name"), QString(), path), chinese);
    EXPECT_EQ(GetPrivateProfileInt(QStringLiteral("machine"), QStringLiteral("selected"), 0, path), 2);
}

TEST_F(PrivateProfileTest, RefusesNamesAndValuesThatWouldNotReadBack)
{
    const QByteArray base = "[s]\nk=1\n";
    struct Case { QString section; QString key; QString value; };
    // Each entry would change meaning once written. A line break in the value would start new
    // lines, here a whole [evil] section; "]" would end the section name early, and "=" would end
    // the key early. A leading ";" would make the line a comment, a leading "[" a header, and a
    // leading blank would be trimmed on reading.
    const Case cases[] = {
        {QStringLiteral("s"), QStringLiteral("k"), QStringLiteral("1\n[evil]\nx=2")},
        {QStringLiteral("s"), QStringLiteral("k"), QStringLiteral("a\rb")},
        {QStringLiteral("s"), QStringLiteral("k"), QStringLiteral("a") + QChar(0) + QStringLiteral("b")},
        {QStringLiteral("s]x"), QStringLiteral("k"), QStringLiteral("1")},
        {QStringLiteral("s\n"), QStringLiteral("k"), QStringLiteral("1")},
        {QStringLiteral("s"), QStringLiteral("a=b"), QStringLiteral("1")},
        {QStringLiteral("s"), QStringLiteral(";k"), QStringLiteral("1")},
        {QStringLiteral("s"), QStringLiteral("[k"), QStringLiteral("1")},
        {QStringLiteral("s"), QStringLiteral(" k"), QStringLiteral("1")},
        {QStringLiteral("s"), QString(), QStringLiteral("1")},
    };
    for (const Case& c : cases) {
        const QString path = Write(base);
        EXPECT_FALSE(WritePrivateProfileString(c.section, c.key, c.value, path)) << c.section.toStdString() << "/"
                                                                                   << c.key.toStdString();
        // A refusal has to come before the file is modified, so the bytes must equal the base
        // exactly.
        EXPECT_EQ(testsupport::ReadAll(path), base);
    }
}

TEST_F(PrivateProfileTest, Cp936FileIsReadAndWrittenBackInCp936)
{
    const QString title = QString::fromUtf8("袜机制版");
    const QString chosen = QString::fromUtf8("电脑袜机");
    // A comment line with a byte pair that is no character must survive untouched too.
    const QByteArray original = "[information]\r\nname=" + cp936::Encode(title) + "\r\n;\x81\x20 odd\r\n" +
                                "[" + cp936::Encode(QString::fromUtf8("机器")) + "]\r\nselected=0\r\n";
    const QString path = Write(original);
    EXPECT_EQ(GetPrivateProfileString(QStringLiteral("information"), QStringLiteral("name"), QString(), path), title);
    EXPECT_EQ(GetPrivateProfileSectionNames(path), (QStringList{QStringLiteral("information"), QString::fromUtf8("机器")}));

    // The section name is given as Unicode but stored in code page 936, so finding it requires
    // decoding the header first.
    ASSERT_TRUE(WritePrivateProfileString(QString::fromUtf8("机器"), QStringLiteral("selected"), QStringLiteral("1"), path));
    ASSERT_TRUE(WritePrivateProfileString(QStringLiteral("information"), QStringLiteral("name"), chosen, path));
    // The expected bytes are the original with two replacements, so the odd comment line has to
    // come through both writes without being decoded and encoded again.
    QByteArray expected = original;
    expected.replace("selected=0", "selected=1");
    expected.replace(cp936::Encode(title), cp936::Encode(chosen));
    EXPECT_EQ(testsupport::ReadAll(path), expected);
    EXPECT_EQ(GetPrivateProfileString(QStringLiteral("information"), QStringLiteral("name"), QString(), path), chosen);
}

TEST_F(PrivateProfileTest, OnlyTheByteOrderMarkMakesAFileUtf8)
{
    const QString chinese = QString::fromUtf8("电话");
    struct Case { const char* name; QByteArray bytes; QString value; };
    // The bytes C3 A9 would be U+00E9 in UTF-8, but without a mark they are one code page 936
    // character, U+8305. In the opposite case, B0 A1 after a mark is not valid UTF-8, and each of
    // the two bytes becomes its own U+FFFD instead of switching the file to code page 936.
    const Case cases[] = {
        {"mark", "\xEF\xBB\xBF[s]\nk=" + chinese.toUtf8() + "\n", chinese},
        {"code page 936", "[s]\nk=" + cp936::Encode(chinese) + "\n", chinese},
        // Text that happens to be valid UTF-8 is still code page 936 without the mark.
        {"UTF-8 without the mark", "[s]\nk=\xC3\xA9\n", QString(QChar(0x8305))},
        {"mark, then bytes that are no UTF-8", "\xEF\xBB\xBF[s]\nk=\xB0\xA1\n", QString(2, QChar(0xFFFD))},
    };
    for (const Case& c : cases) {
        const QString path = Write(c.bytes);
        EXPECT_EQ(GetPrivateProfileString(QStringLiteral("s"), QStringLiteral("k"), QString(), path), c.value) << c.name;
    }
}

TEST_F(PrivateProfileTest, WritingAValueNeverChangesHowOtherLinesRead)
{
    // B reads as code page 936 because of the file's rule, not because A holds a byte that is no
    // UTF-8: replacing A must leave B as it was.
    const QString path = Write("[S]\r\nA=\xB0\xA1\r\nB=\xC3\xA9\r\n");
    const QString b = GetPrivateProfileString(QStringLiteral("S"), QStringLiteral("B"), QString(), path);
    EXPECT_EQ(b, QString(QChar(0x8305)));
    // This removes the only bytes that are invalid as UTF-8. What remains would pass as UTF-8, so
    // a reader that guessed from content would now see B differently.
    ASSERT_TRUE(WritePrivateProfileString(QStringLiteral("S"), QStringLiteral("A"), QStringLiteral("1"), path));
    EXPECT_EQ(GetPrivateProfileString(QStringLiteral("S"), QStringLiteral("B"), QString(), path), b);
    EXPECT_EQ(testsupport::ReadAll(path), QByteArray("[S]\r\nA=1\r\nB=\xC3\xA9\r\n"));
}

TEST_F(PrivateProfileTest, RefusesWhatTheFilesEncodingCannotHold)
{
    // Without a mark the file is code page 936, which has no Thai letters and no emoji. Section,
    // key and value are each tried, since all three end up in the file.
    const QByteArray base = "[s]\nk=1\n";
    const QString thai = QString::fromUtf8("ทดสอบ");
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");
    // Half of a surrogate pair is not a character, so neither encoding can hold it.
    const QString lone(QChar(0xD800));
    struct Case { QString section; QString key; QString value; };
    const Case cases[] = {
        {QStringLiteral("s"), QStringLiteral("k"), thai}, {QStringLiteral("s"), QStringLiteral("k"), emoji},
        {thai, QStringLiteral("k"), QStringLiteral("1")}, {QStringLiteral("s"), emoji, QStringLiteral("1")},
        {QStringLiteral("s"), QStringLiteral("k"), lone},
    };
    for (const Case& c : cases) {
        const QString path = Write(base);
        // Refusing is stricter than cp936::Encode, which would put "?" in place of the character
        // and lose the text.
        EXPECT_FALSE(WritePrivateProfileString(c.section, c.key, c.value, path)) << c.value.toStdString();
        EXPECT_EQ(testsupport::ReadAll(path), base);
    }
    // A file with the mark takes them, except a broken surrogate.
    const QString path = Write("\xEF\xBB\xBF" + base);
    EXPECT_TRUE(WritePrivateProfileString(QStringLiteral("s"), QStringLiteral("k"), thai + emoji, path));
    EXPECT_EQ(GetPrivateProfileString(QStringLiteral("s"), QStringLiteral("k"), QString(), path), thai + emoji);
    EXPECT_FALSE(WritePrivateProfileString(QStringLiteral("s"), QStringLiteral("k"), lone, path));
}

TEST_F(PrivateProfileTest, RandomFilesReadTheSameAfterAWrite)
{
    // Files of random lines in either encoding, with bytes that are no character in it: after a
    // write of one value, every other key reads as before and the written one as written.
    QRandomGenerator random(6148);
    // Mixes INI punctuation with complete characters, lone lead bytes and bytes that are invalid
    // in one encoding or both. Joined at random, they can form pairs across piece boundaries.
    const QList<QByteArray> pieces = {
        "a", "Key", " ", "=", "\xB0\xA1", "\xC3\xA9", "\xE4\xB8\xAD", "\x81", "\xFF", "\x80", "'", "\"", ";", "]",
        "\xD6\xD0",
    };
    const QStringList values = {QStringLiteral("1"), QString::fromUtf8("中文"), QString::fromUtf8("é"), QString(),
                                QStringLiteral("  x  "), QString::fromUtf8("\xE9\x94\x9F")};
    // The upper bound of bounded is exclusive, so the + 1 lets maxPieces itself occur. Zero pieces
    // are possible too, which yields empty names and values.
    const auto randomText = [&](int maxPieces) {
        QByteArray text;
        for (int i = random.bounded(maxPieces + 1); i > 0; --i) text += pieces[random.bounded(pieces.size())];
        return text;
    };
    for (int n = 0; n < 400; ++n) {
        QByteArray bytes = random.bounded(2) ? QByteArray("\xEF\xBB\xBF") : QByteArray();
        QList<QPair<QString, QString>> keys;
        // Up to 11 lines, numbered downwards. The number goes into the key, which keeps most keys
        // distinct, and two of the four switch outcomes produce a key line.
        for (int line = random.bounded(12); line > 0; --line) {
            switch (random.bounded(4)) {
            case 0: bytes += "[" + randomText(2) + "]"; break;
            case 1: bytes += ";" + randomText(3); break;
            default: bytes += "k" + QByteArray::number(line) + randomText(1) + "=" + randomText(4); break;
            }
            bytes += random.bounded(2) ? "\r\n" : "\n";
        }
        CProfileFile before;
        ASSERT_TRUE(before.Parse(bytes));
        for (const QString& section : before.SectionNames()) {
            // Names are taken from the parsed file, not from the generator, because random bytes
            // can turn an intended key or header into something else.
            for (const QString& key : before.KeyNames(section)) keys.append({section, key});
        }
        // Into an existing key or a new one.
        QString section = QStringLiteral("new");
        QString key = QStringLiteral("k");
        // With keys present, two runs in three overwrite an existing one; the rest add "k" to a
        // section called "new".
        if (!keys.isEmpty() && random.bounded(3)) std::tie(section, key) = keys[random.bounded(keys.size())];
        const QString value = values[random.bounded(values.size())];
        // The write goes to a copy, so "before" still gives the old values to compare with.
        CProfileFile written = before;
        // Some combinations are rightly refused, such as a value the encoding cannot hold. Those
        // runs have nothing to compare.
        if (!written.SetValue(section, key, value)) continue;
        CProfileFile after;
        // Goes through the serialized bytes, so the check covers what a later reader would see and
        // not just the state in memory.
        ASSERT_TRUE(after.Parse(written.Serialize()));
        EXPECT_EQ(after.Encoding(), before.Encoding());
        // Outer blanks do not survive reading, so "  x  " is expected back as "x". The default "-"
        // tells a lost key from one whose value is empty, as "-" is not among the values written.
        EXPECT_EQ(after.GetString(section, key, QStringLiteral("-")), value.trimmed()) << bytes.toHex().constData();
        for (const auto& [s, k] : keys) {
            // Skips the key just written, ignoring case as the lookup does. Duplicates of it in
            // the list resolve to the same entry and would show the new value.
            if (s.compare(section, Qt::CaseInsensitive) == 0 && k.compare(key, Qt::CaseInsensitive) == 0) continue;
            EXPECT_EQ(after.GetString(s, k, QStringLiteral("-")), before.GetString(s, k, QStringLiteral("-")))
                << bytes.toHex().constData() << " " << s.toStdString() << "/" << k.toStdString();
        }
    }
}

TEST_F(PrivateProfileTest, Utf8ByteOrderMarkIsKept)
{
    // This file ends its lines with a bare line feed, unlike the CRLF used for a new file, so the
    // added line has to follow the file's own style.
    const QByteArray original = "\xEF\xBB\xBF[CHS]\n1.name=" + QString::fromUtf8("电话").toUtf8() + "\n";
    const QString path = Write(original);
    EXPECT_EQ(GetPrivateProfileSectionNames(path), QStringList{QStringLiteral("CHS")});
    EXPECT_EQ(GetPrivateProfileString(QStringLiteral("chs"), QStringLiteral("1.name"), QString(), path),
              QString::fromUtf8("电话"));
    ASSERT_TRUE(WritePrivateProfileString(QStringLiteral("CHS"), QStringLiteral("1.text"), QString::fromUtf8("一;二"), path));
    // The original bytes come back as a prefix, mark included. The semicolon inside the value is
    // kept as ordinary text.
    EXPECT_EQ(testsupport::ReadAll(path), original + "1.text=" + QString::fromUtf8("一;二").toUtf8() + "\n");
}

TEST_F(PrivateProfileTest, FilesWeDoNotReadGiveDefaultsAndAreNeverWritten)
{
    struct Case { const char* name; QByteArray bytes; };
    QByteArray huge = "[s]\nk=1\n";
    // The eight bytes already there put the file over the limit. They hold a valid k=1, so a
    // reader that merely cut the file at the limit would return 1 instead of the default.
    huge += QByteArray(static_cast<qsizetype>(kMaxProfileFileBytes), ';');
    // The lengths are given because the text contains NUL bytes. The digit 1 is spelled \x31 since
    // \01 would be read as a single octal escape.
    const Case cases[] = {
        {"too large", huge},
        {"UTF-16 little-endian", QByteArray("\xFF\xFE[\0s\0]\0\n\0k\0=\0\x31\0", 16)},
        {"UTF-16 big-endian", QByteArray("\xFE\xFF\0[\0s\0]\0\n\0k\0=\0\x31", 16)},
    };
    for (const Case& c : cases) {
        const QString path = Write(c.bytes);
        EXPECT_EQ(GetPrivateProfileString(QStringLiteral("s"), QStringLiteral("k"), QStringLiteral("d"), path),
                  QStringLiteral("d"))
            << c.name;
        EXPECT_EQ(GetPrivateProfileInt(QStringLiteral("s"), QStringLiteral("k"), 7, path), 7) << c.name;
        EXPECT_FALSE(WritePrivateProfileString(QStringLiteral("s"), QStringLiteral("k"), QStringLiteral("2"), path)) << c.name;
        EXPECT_FALSE(DeletePrivateProfileSection(QStringLiteral("s"), path)) << c.name;
        // Checked after both the write and the section delete, so neither may have replaced a file
        // it could not read.
        EXPECT_EQ(testsupport::ReadAll(path), c.bytes) << c.name;
    }
    // A folder in place of the file, and a file in a folder that does not exist.
    QDir(m_dir.path()).mkdir(QStringLiteral("folder.ini"));
    EXPECT_EQ(GetPrivateProfileString(QStringLiteral("s"), QStringLiteral("k"), QStringLiteral("d"), PathOf("folder.ini")),
              QStringLiteral("d"));
    // A write does not replace a folder, and the next line shows that it does not create missing
    // parent folders either.
    EXPECT_FALSE(WritePrivateProfileString(QStringLiteral("s"), QStringLiteral("k"), QStringLiteral("1"), PathOf("folder.ini")));
    EXPECT_FALSE(WritePrivateProfileString(QStringLiteral("s"), QStringLiteral("k"), QStringLiteral("1"), PathOf("no/such.ini")));
}

TEST_F(PrivateProfileTest, AnyBytesParseAndComeBackUnchanged)
{
    // Truncated and random files: parsing never fails or crashes, and a file read and written
    // without a change comes back byte for byte.
    QList<QByteArray> inputs = {
        QByteArray("[sec"), QByteArray("[]\n=\n=x\n[\n]\n"), QByteArray("\r\r\n\n\r"), QByteArray("k=\xE4\xB8", 5),
        QByteArray("[s]\nk=a\0b\n", 10), QByteArray("\xEF\xBB\xBF"), QByteArray("\xEF\xBB\xBF\xFF\xFE"),
        QByteArray(kSample).left(77),
    };
    QRandomGenerator random(20241);
    // The array size counts the written \0 and the literal's own terminator, so NUL is twice as
    // likely as the other characters. The lead and trail bytes let broken multibyte sequences
    // arise next to brackets and line breaks.
    const char alphabet[] = "[]=;\r\n \t\"'ab\x81\xD6\xE4\xB8\xAD\0";
    for (int n = 0; n < 300; ++n) {
        QByteArray bytes;
        const int length = random.bounded(200);
        for (int i = 0; i < length; ++i) bytes += alphabet[random.bounded(static_cast<int>(sizeof alphabet))];
        inputs.append(bytes);
    }
    for (const QByteArray& bytes : inputs) {
        CProfileFile file;
        ASSERT_TRUE(file.Parse(bytes));
        // Nothing may be normalized on the way through: stray carriage returns, a missing last
        // line break, invalid bytes and the mark must all be kept.
        EXPECT_EQ(file.Serialize(), bytes);
        for (const QString& section : file.SectionNames()) {
            // Every name that is listed must also be found by lookup, even an odd one made from
            // damaged bytes. The null output pointer asks only whether the key exists.
            for (const QString& key : file.KeyNames(section)) EXPECT_TRUE(file.GetValue(section, key, nullptr));
        }
        // A write into any of them reads back.
        if (file.SetValue(QStringLiteral("new"), QStringLiteral("k"), QStringLiteral("v"))) {
            CProfileFile again;
            // Catches a new section glued onto an unfinished last line, as could happen with an
            // input such as "[sec".
            ASSERT_TRUE(again.Parse(file.Serialize()));
            EXPECT_EQ(again.GetString(QStringLiteral("new"), QStringLiteral("k"), QString()), QStringLiteral("v"));
        }
    }
}

TEST_F(PrivateProfileTest, LargeSectionsAreReadKeyByKeyQuickly)
{
    // A file near the size limit with one huge section, read the way numbered lists are read.
    QByteArray bytes = "[s]\n";
    for (int i = 0; i < 300000; ++i) bytes += "key" + QByteArray::number(i) + "=v\n";
    // Guards the test's own setup: a file over the limit would be refused and the timing would say
    // nothing.
    ASSERT_LT(bytes.size(), kMaxProfileFileBytes);
    CProfileFile file;
    ASSERT_TRUE(file.Parse(bytes));
    QElapsedTimer timer;
    timer.start();
    int found = 0;
    // Each round makes one lookup that misses, since no key is a bare number, and one that hits in
    // another letter case. A miss is the worst case for a linear search: 65536 misses over 300000
    // keys would be about 19.7 billion comparisons.
    for (int i = 1; i <= 65536; ++i) {
        found += file.GetValue(QStringLiteral("S"), QString::number(i), nullptr) ? 1 : 0;
        found += file.GetValue(QStringLiteral("s"), QStringLiteral("KEY%1").arg(i), nullptr) ? 1 : 0;
    }
    // Only the KEY lookups may count, one per round from KEY1 to KEY65536. A higher total would
    // mean a bare number had matched.
    EXPECT_EQ(found, 65536);
    // The 20-second ceiling is generous so that slow machines pass, and it covers only the lookups
    // because the timer starts after parsing.
    EXPECT_LT(timer.elapsed(), 20000);
}
