// The chain printout: byte for byte against a printout written out by hand, and the edges of
// its columns, valve positions, state names and needle rows.
#include "ChainTestSupport.h"

#include "chain/ChainPrintout.h"
#include "platform/Cp936.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace chaintest;

namespace {

// The printout tests take every label and name list from here, so a changed text alters the result
// compared with the fixture file. Labels are spelled out, while the four ChainStringList lists
// come from the string table.
ChainPrintTexts Texts()
{
    ChainPrintTexts t;
    t.partType = U("部    位:");
    t.size = U("尺    寸:");
    t.speed = U("速    度:");
    t.rubber = U("橡    筋:");
    t.cylinderDensity = U("针筒密度:");
    t.edgeDensity = U("棱角密度:");
    t.pattern = U("花型设置:");
    t.heelCentre = U("打跟中心:");
    t.heelOffset = U("打跟偏移:");
    t.heelExtra = U("附    加:");
    t.cy = QStringLiteral("CY");
    t.action = U("动作");
    t.loops = U("圈数");
    t.feature = U("特征");
    t.setting = U("设置");
    t.valve = U("气阀");
    t.position = U("位置");
    t.state = U("状态");
    t.invalid = U("无效");
    t.immediate = U("立即");
    t.selection = U("选针资料");
    t.gradual = U("渐近");
    t.plain = U("常规");
    t.patternSettings = ChainStringList(Strings(), 673);
    t.partTypes = ChainStringList(Strings(), 564);
    t.features = ChainStringList(Strings(), 182);
    t.states = ChainStringList(Strings(), 747);
    // Only two command names and three valve names are given, so higher numbers reach the branches
    // for entries without a name.
    t.commandNames = {QStringLiteral("C1"), U("主速度")};
    t.valveNames = {QStringLiteral("1"), QStringLiteral("2"), U("3:剪刀")};
    // The init-capture copies the state list into the callback, which therefore stays valid after
    // the local t is gone. It reads t.states at this point, so that list has to be filled first.
    // Code 9 gets a two-entry list, so state 3 has no text there.
    t.commandStates = [states = t.states, onOff = QStringList{U("开"), U("关")}](int code) {
        return code == 9 ? onOff : states;
    };
    return t;
}

// Start and end part, one circle row and one command in the start part, two valve rows in
// action 1, 80 needles with three bits set.
PatternMainBlock SmallChain()
{
    PatternMainBlock block = MakeChain({kPartStart, kPartEnd}, 80);
    ChainPart& start = block.parts[0];
    // 0x85 is the gradual bit 0x80 plus the start value 5.
    start.rubberStart = 0x85;
    start.rubberEnd = 7;
    start.cylinderDensityStart = 3;
    start.cylinderDensityEnd = 4;
    SetRows(start, {Row(1, 2, 0)});
    start.commandSetCY[0] = 1;
    // The arguments are command 2, value 15 and state 1. The set is linked to the first circle row
    // by the line above.
    start.commandSets[0][0] = BIT_CMD_UNION::Make(2, 15, 1);
    block.parts[1].usesPattern = 1;
    tagChainAction& a = block.actions[0];
    a.valveCount = 2;
    // This replaces the whole valve word, so it comes before SetValvePosition. That call counts
    // valve rows from 1, whereas the array counts from 0.
    a.valves[0] = 3;
    SetValvePosition(100, a, 1, false);
    a.valveStates = 1;
    SetValvePosition(720, a, 2, false);
    // Each needle is one bit, lowest bit first: byte 0 with 0x01 is needle 0, and byte 9 with 0x80
    // is 9 * 8 + 7 = 79, the last of the 80.
    block.needleSelection[0][0] = 0x01;
    block.needleSelection[0][9] = 0x80;  // needle 79
    block.needleSelection[19][8] = 0x80; // needle 71, the last of the first line
    return block;
}

// Splitting at LF alone leaves the CR on each line, and text that ends in a line break yields an
// empty last element. Callers have to allow for both.
QList<QByteArray> Lines(const QByteArray& text) { return text.split('\n'); }

// The lines of the printout (CR stripped) that start with the text.
QStringList LinesStartingWith(const QByteArray& text, const QString& start)
{
    // Whole lines are returned, not just the matched start, so a caller can count them or compare
    // their full content. Decoding comes before the comparison because the printout is in code
    // page bytes and the search text is a QString.
    QStringList out;
    for (QByteArray line : Lines(text)) {
        line.chop(line.endsWith('\r') ? 1 : 0);
        const QString s = cp936::Decode(line);
        if (s.startsWith(start))
            out << s;
    }
    return out;
}

} // namespace

TEST(ChainPrintout, MatchesTheHandWrittenPrintout)
{
    // The file is opened without text mode, so its line ends arrive untranslated and take part in
    // the comparison.
    QFile golden(testsupport::SourceDir() + QStringLiteral("/tests/fixtures/chain/printout-start-end.txt"));
    ASSERT_TRUE(golden.open(QIODevice::ReadOnly));
    const QByteArray expected = golden.readAll();
    const QByteArray actual = BuildChainPrintout(SmallChain(), Texts(), 0);
    EXPECT_EQ(actual.size(), expected.size());
    // The line loop exists for a readable failure: it stops at the first differing line and shows
    // it decoded. It runs only to the shorter list, so extra lines are caught by the size check
    // and the final byte comparison.
    const QList<QByteArray> a = Lines(actual), e = Lines(expected);
    for (qsizetype i = 0; i < std::min(a.size(), e.size()); ++i)
        ASSERT_EQ(cp936::Decode(a[i]), cp936::Decode(e[i])) << "line " << i + 1;
    EXPECT_EQ(actual, expected);
}

// Widths are measured in encoded bytes, not characters: two Chinese characters take 4 bytes, so a
// column of 6 gets 2 more. Text longer than the column is never cut.
TEST(ChainPrintout, ColumnsCountCodePageBytes)
{
    struct Case
    {
        const char* text;
        int width;
        int bytes;
    };
    const Case cases[] = {
        {"abc", 6, 6},
        {"动作", 6, 6},        // two bytes a character
        {"动作:1", 6, 6},
        {"123456", 6, 6},      // exactly the width: no space
        {"1234567", 6, 7},     // longer: whole, nothing added
        {"", 4, 4},
    };
    for (const Case& c : cases) {
        const QByteArray col = PrintColumn(U(c.text), c.width);
        EXPECT_EQ(col.size(), c.bytes) << c.text;
        EXPECT_TRUE(col.startsWith(cp936::Encode(U(c.text)))) << c.text;
    }
}

TEST(ChainPrintout, LongPartFieldIsFollowedDirectlyByTheNextColumn)
{
    ChainPrintTexts texts = Texts();
    // The 34-character name plus "[0:" and "]" makes 38 bytes, and the next label then follows the
    // bracket with no padding between.
    texts.partTypes[0] = QStringLiteral("A-very-long-part-type-name-over-36");
    const QStringList lines = LinesStartingWith(BuildChainPrintout(SmallChain(), texts, 0), U("部    位:[0:"));
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(lines[0], U("部    位:[0:A-very-long-part-type-name-over-36]尺    寸:10"));
}

TEST(ChainPrintout, ValvePositionsOfHeelAndOrdinaryActions)
{
    // Action 4 is a heel action (used by the heel part); action 1 is ordinary.
    PatternMainBlock block = MakeChain({kPartStart, kPartHeel, kPartHeel, 7, kPartEnd}, 200);
    // Both heel parts get their own rows and centre, and action 4 is the first row of the second
    // one. The two assertions below confirm the classification that the cases rely on.
    SetRows(block.parts[0], {Row(1)});
    SetRows(block.parts[1], {Row(2), Row(3, 0, kFeatureHeelContinuous)});
    SetRows(block.parts[2], {Row(4), Row(5)});
    block.parts[1].heelCentre = 100;
    block.parts[2].heelCentre = 150;
    ASSERT_TRUE(IsHeelAction(block, 4, 0));
    ASSERT_FALSE(IsHeelAction(block, 1, 0));

    struct Case
    {
        int action;
        int valve;
        int stored; // the 10-bit stored form
        const char* name;
        const char* position;
    };
    // The same stored number reads differently by kind of action. In a heel action bit 512 marks a
    // negative position, so 512 | 12 prints -12, and 400 already prints as immediate; an ordinary
    // action prints 719 as a number and 720 as immediate.
    const Case cases[] = {
        {4, 1, 512 | 12, "1", "-12"},
        {4, 2, 400, "2", "立即"},
        {4, 1, 359, "1", "359"},
        {1, 2, 719, "2", "719"},
        {1, 2, 720, "2", "立即"},
        {1, 0, 5, "0:(无效)", "5"},
        {1, 4, 5, "4:(无效)", "5"}, // beyond the name list
    };
    for (const Case& c : cases) {
        // A fresh copy for each case keeps one case's valve row out of the next.
        PatternMainBlock b = block;
        tagChainAction& a = b.actions[c.action - 1];
        a.valveCount = 1;
        a.valves[0] = WORD(c.valve);
        SetValvePosition(c.stored, a, 1, true);
        const QByteArray text = BuildChainPrintout(b, Texts(), 0);
        // The columns are padded as encoded bytes and decoded afterwards, since padding depends on
        // the byte length. The full line is counted because a start such as "1" can match
        // unrelated lines.
        const QString expected = cp936::Decode(PrintColumn(U(c.name), 24) + PrintColumn(U(c.position), 24)) + U("退");
        EXPECT_EQ(LinesStartingWith(text, U(c.name)).count(expected), 1) << c.action << " " << c.stored;
    }
}

TEST(ChainPrintout, StateWithoutAListEntryPrintsItsNumber)
{
    PatternMainBlock block = SmallChain();
    block.parts[0].commandSets[0][1] = BIT_CMD_UNION::Make(9, 0, 3); // on/off has two entries
    // The name list here has two entries, so there is no entry 14 to fall back on either, and the
    // command prints as its number.
    block.parts[0].commandSets[0][2] = BIT_CMD_UNION::Make(7, 1, 0); // no name of its own
    const QByteArray text = BuildChainPrintout(block, Texts(), 0);
    EXPECT_EQ(LinesStartingWith(text, QStringLiteral("9 ")), QStringList{cp936::Decode(PrintColumn(QStringLiteral("9"), 24) + PrintColumn(QStringLiteral("0"), 24)) + QStringLiteral("3")});
    EXPECT_EQ(LinesStartingWith(text, QStringLiteral("7 ")).size(), 1);
    // The printout runs on to the last needle row.
    EXPECT_EQ(LinesStartingWith(text, U("选针资料:20")).size(), 1);
}

TEST(ChainPrintout, CommandNameFallsBackToEntryFourteen)
{
    ChainPrintTexts texts = Texts();
    texts.commandNames.clear();
    // Fifteen names, N0 to N14, make index 14 exist; command 20 lies past the end of the list and
    // takes that last one.
    for (int i = 0; i < 15; ++i)
        texts.commandNames << QStringLiteral("N%1").arg(i);
    PatternMainBlock block = SmallChain();
    block.parts[0].commandSets[0][0] = BIT_CMD_UNION::Make(20, 3, 0);
    EXPECT_EQ(LinesStartingWith(BuildChainPrintout(block, texts, 0), QStringLiteral("N14 ")).size(), 1);
}

TEST(ChainPrintout, SixCircleRowsGiveSixLinesAndFourSets)
{
    PatternMainBlock block = MakeChain({kPartStart, kPartEnd}, 80);
    SetRows(block.parts[0], {Row(1), Row(2), Row(3), Row(4), Row(5), Row(6)});
    const QByteArray text = BuildChainPrintout(block, Texts(), 0);
    EXPECT_EQ(LinesStartingWith(text, QStringLiteral("CY#:CY-")).size(), 6);
    // The match is anchored at the line start, so the six "CY#:CY-" lines are not counted again.
    // Four set headings appear although no command was stored.
    EXPECT_EQ(LinesStartingWith(text, QStringLiteral("CY-")).size(), 4);
}

TEST(ChainPrintout, NeedleRowsBreakAfterTheSeventySecondNeedle)
{
    struct Case
    {
        DWORD needles;
        // A row breaks once at most: 200 needles give 72 and then all the remaining 128 on one
        // line.
        std::vector<int> lengths; // the digit lines after each heading
    };
    const Case cases[] = {
        {0, {}},
        {30, {30}},
        {72, {72}},
        {73, {72, 1}},
        {200, {72, 128}},
        {5000, {72, 1024 - 72}}, // a count no row can hold prints one row's bits
    };
    for (const Case& c : cases) {
        PatternMainBlock block = MakeChain({kPartStart, kPartEnd});
        block.totalNeedles = c.needles;
        const QByteArray text = BuildChainPrintout(block, Texts(), 0);
        // Including the line break in the search ties it to row 1, as the headings of rows 10 to
        // 19 begin with the same text.
        const qsizetype at = text.indexOf(cp936::Encode(U("选针资料:1\r\n")));
        ASSERT_GE(at, 0);
        QList<QByteArray> rows = text.mid(at).split('\n');
        rows.removeLast(); // after the final line break
        // Each of the 20 rows has one heading plus its digit lines, so 200 needles give 20 * 3 =
        // 60 lines and 0 needles leave the 20 headings. Index 0 is the first heading, hence the +
        // 1 below.
        ASSERT_EQ(rows.size(), qsizetype(20 * (1 + c.lengths.size()))) << c.needles;
        for (std::size_t i = 0; i < c.lengths.size(); ++i) {
            const QByteArray& digits = rows[qsizetype(i) + 1];
            EXPECT_EQ(digits.size(), c.lengths[i] + 1) << c.needles; // with its CR
            EXPECT_TRUE(digits.endsWith('\r'));
        }
    }
}

// A successful write is checked first, byte for byte against BuildChainPrintout. The failing write
// must then return false, fill the error text and leave what stood at the path in place.
TEST(ChainPrintout, FailedWriteIsReportedAndKeepsTheOldFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("chain.TXT"));
    ASSERT_TRUE(WriteChainPrintout(path, SmallChain(), Texts(), 0));
    QFile written(path);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), BuildChainPrintout(SmallChain(), Texts(), 0));
    written.close();

    // A folder in the file's place cannot be replaced.
    const QString folder = dir.filePath(QStringLiteral("taken.TXT"));
    ASSERT_TRUE(QDir().mkdir(folder));
    QString error;
    EXPECT_FALSE(WriteChainPrintout(folder, SmallChain(), Texts(), 0, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(QFileInfo(folder).isDir());
}
