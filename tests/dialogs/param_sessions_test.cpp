// What the parameter dialogs edit and check, without their windows: the heel colour table keeps
// what it does not edit and refuses values too wide for their fields, the clears touch only what
// they name, the heel terry check reads whole numbers, the feeder masks keep the bits the dialog
// does not show and the density cells are where the numbers say.
#include "DialogTestSupport.h"

#include "dialogs/ParamDialogs.h"

#include <cstring>

using namespace dialogtest;

namespace {

// Each test works on a session object or a free function directly, so no window is opened and no
// key is sent. A table goes in through SetData or the Store calls, is judged by Check or altered
// by a clear, and is then read back by accessors or by GetData into a separate buffer. The
// expected texts are Chinese, so the tests depend on that interface language being active. The
// fixture adds nothing of its own to DialogTest.
class ParamSessions : public DialogTest
{
};

// Each value is non-zero and varies with the group or the step, so a zero found later can only
// come from a clear, and a mixed-up index shows as a wrong number. The clear test relies on this.
void FillHeelTable(HeelColorGroup (&groups)[4])
{
    // The parameter is a reference to the whole array, so sizeof covers all four groups; a plain
    // pointer parameter would clear only a pointer's worth of bytes.
    std::memset(groups, 0, sizeof groups);
    for (int g = 0; g < 4; ++g) {
        groups[g].code = BYTE(10 + g);
        groups[g].reserved = BYTE(0xA0 + g);
        for (int k = 0; k < 4; ++k)
            groups[g].steps[k] = HeelColorStep{BYTE(1 + k), BYTE(20 + g), WORD(100 + k), WORD(200 + g)};
    }
}

TEST_F(ParamSessions, HeelTableComesBackWithItsUneditedBytesAndItsFieldsMasked)
{
    HeelColorGroup groups[4];
    FillHeelTable(groups);
    // These three values carry bits above their fields. 0x25 must read as 5 (bit 5 dropped),
    // 0xFC05 as 5 (bits 10 to 15 dropped) and 0x0401 as 1 (bit 10 dropped).
    groups[1].steps[2].mainFeeder = 0x25;
    groups[3].steps[0].in = 0xFC05;
    groups[2].steps[3].out = 0x0401;
    CHeelColourSession session;
    session.SetData(groups);
    EXPECT_EQ(session.Entry(1, 2).feeder, 5u);
    EXPECT_EQ(session.Entry(3, 0).in, 5u);
    EXPECT_EQ(session.Entry(2, 3).out, 1u);
    EXPECT_EQ(session.Start(2), 12);
    HeelColorGroup out[4];
    // The filler differs from every expected value, so a byte GetData fails to write shows up as
    // 0xEE; the reserved bytes can only match if the session carried them.
    std::memset(out, 0xEE, sizeof out);
    session.GetData(out);
    for (int g = 0; g < 4; ++g)
        EXPECT_EQ(out[g].reserved, 0xA0 + g) << g;
    EXPECT_EQ(out[1].steps[2].mainFeeder, 0x05);
    EXPECT_EQ(out[3].steps[0].in, 5);
    EXPECT_EQ(out[2].steps[3].out, 1);
    EXPECT_EQ(out[0].steps[1].loops, 20);
    // The masking changed three fields on the way through, yet loading alone must not count as an
    // edit.
    EXPECT_FALSE(session.IsModified());
}

TEST_F(ParamSessions, HeelCheckRefusesValuesWiderThanTheirFieldsInsteadOfTheirLowBits)
{
    const struct
    {
        const char* name;
        HeelEntryValues entry;
        std::uint32_t start;
        bool ok;
        // What Entry gives back after StoreEntry. 9 fits the field and returns as 9; 16 returns as
        // 15, not wrapped round to 0, which would look like a valid entry.
        std::uint32_t feederStored;
    } cases[] = {
        {"largest accepted values", {8, 512, 512, 255}, 99, true, 8},
        {"feeder 9", {9, 0, 0, 0}, 0, false, 9},
        {"feeder 16 is not taken as 0", {16, 0, 0, 0}, 0, false, 15},
        {"IN 1030 is not taken as 6", {0, 1030, 0, 0}, 0, false, 0},
        {"OUT 513", {0, 0, 513, 0}, 0, false, 0},
        {"start course 100", {0, 0, 0, 0}, 100, false, 0},
    };
    // SetData is not called here, so the accepted case also shows that methods nobody filled in
    // pass the check.
    for (const auto& c : cases) {
        CHeelColourSession session;
        session.StoreEntry(2, 1, c.entry);
        session.StoreStart(2, c.start);
        QString message;
        EXPECT_EQ(session.Check(message), c.ok) << c.name;
        // The message doubles as a result: empty on acceptance, filled on refusal.
        EXPECT_EQ(message.isEmpty(), c.ok) << c.name;
        if (!c.ok) {
            EXPECT_TRUE(message.contains(QStringLiteral("袜跟换色方法2"))) << c.name << qPrintable(message);
        }
        EXPECT_EQ(session.Entry(2, 1).feeder, c.feederStored) << c.name;
    }
}

TEST_F(ParamSessions, HeelClearsTouchOnlyTheRowTheyName)
{
    HeelColorGroup groups[4];
    FillHeelTable(groups);
    // A method takes six rows: offset 0 is the group row, 1 to 4 are the entries and 5 is the
    // start course. Row 3 * 6 + 3 = 21 therefore means the entry with index 2 in method 3.
    const struct
    {
        int row;
        int method;
        bool entriesCleared; // all four entries of the method
        int entryCleared;    // -1: none alone
        bool startCleared;
    } cases[] = {
        {2 * kHeelRowsPerMethod + 5, 2, false, -1, true}, // the start row of method 2
        {1 * kHeelRowsPerMethod, 1, true, -1, true},      // the group row of method 1
        {3 * kHeelRowsPerMethod + 3, 3, false, 2, false}, // entry 3 of method 3
    };
    for (const auto& c : cases) {
        CHeelColourSession session;
        session.SetData(groups);
        ASSERT_TRUE(session.ClearRow(c.row)) << c.row;
        EXPECT_TRUE(session.IsModified());
        for (int g = 0; g < 4; ++g) {
            for (int k = 0; k < 4; ++k) {
                // Comparing the two conditions for equality checks both directions: what the row
                // names must be zero, and everything else must still hold its filled value.
                const bool cleared = g == c.method && (c.entriesCleared || k == c.entryCleared);
                EXPECT_EQ(session.Word(g, k) == 0, cleared) << c.row << " " << g << " " << k;
            }
            EXPECT_EQ(session.Start(g) == 0, g == c.method && c.startCleared) << c.row << " " << g;
        }
    }
    CHeelColourSession session;
    // Four methods of six rows end at row 23, so 24 is the first row outside; it is refused
    // without setting the modified flag.
    EXPECT_FALSE(session.ClearRow(24));
    EXPECT_FALSE(session.IsModified());
}

TEST_F(ParamSessions, SelectionLabelsNameTheMethodAndTheRow)
{
    EXPECT_EQ(HeelSelectionLabel(0, QStringLiteral("方法 0:")), QStringLiteral("方法0"));
    // Row 8 is 6 + 2, an entry of method 1, and its cell text is appended. With a blank cell the
    // entry's number stands in, so row 9 gives 3; the start row uses its own name.
    EXPECT_EQ(HeelSelectionLabel(8, QStringLiteral("35")), QStringLiteral("方法1-35"));
    EXPECT_EQ(HeelSelectionLabel(9, QString()), QStringLiteral("方法1-3"));
    EXPECT_EQ(HeelSelectionLabel(11, QStringLiteral(" ")), QStringLiteral("方法1-起始圈"));
    EXPECT_EQ(HeelSelectionLabel(24, QString()), QString());
    EXPECT_EQ(TuckSelectionLabel(3), QStringLiteral("方法1"));
    // Tuck rows come in threes, header, left and right: 7 = 2 * 3 + 1 is the left side of method
    // 2.
    EXPECT_EQ(TuckSelectionLabel(7), QStringLiteral("方法2左"));
    EXPECT_EQ(TuckSelectionLabel(11), QStringLiteral("方法3右"));
    EXPECT_EQ(ClearAllText(), QStringLiteral("清空所有方法"));
    EXPECT_EQ(ClearQuestion(ClearItemText(QStringLiteral("方法0"))), QStringLiteral("确定要清除方法0?"));
}

TEST_F(ParamSessions, TuckLoopsPassUpToTheWidthAndClearBySide)
{
    WORD loops[4][2][2] = {};
    for (int g = 0; g < 4; ++g)
        for (int s = 0; s < 2; ++s)
            loops[g][s][0] = loops[g][s][1] = WORD(10 * g + s + 1);
    CTuckLoopSession session;
    session.SetData(144, loops);
    QString message;
    session.Store(1, 1, 144, 144);
    EXPECT_TRUE(session.Check(message));
    // One value above the width of 144 is enough for a refusal. Check does not correct it: 145 is
    // still in the session further down.
    session.Store(1, 1, 144, 145);
    EXPECT_FALSE(session.Check(message));
    EXPECT_TRUE(message.contains(QStringLiteral("挑揿循环方法1的右设置"))) << qPrintable(message);
    ASSERT_TRUE(session.ClearRow(1 * kTuckRowsPerMethod + 1)); // method 1, left
    EXPECT_EQ(session.Value(1, 0, 0), 0);
    EXPECT_EQ(session.Value(1, 0, 1), 0);
    EXPECT_EQ(session.Value(1, 1, 1), 145);
    EXPECT_EQ(session.Value(0, 0, 0), 1);
    session.ClearAll();
    WORD out[4][2][2];
    session.GetData(out);
    const WORD zero[4][2][2] = {};
    EXPECT_EQ(std::memcmp(out, zero, sizeof out), 0);
}

TEST_F(ParamSessions, HeelTerryReadsWholeNumbersAndTheFirstRefusalDecides)
{
    using Texts = std::array<std::array<QString, 2>, 4>;
    // Every row but the chosen one holds the valid pair 1 and 1, so a refusal can only come from
    // that row.
    const auto texts = [](const QString& needle, const QString& course, int row = 0) {
        Texts t;
        for (auto& r : t)
            r = {QStringLiteral("1"), QStringLiteral("1")};
        t[std::size_t(row)] = {needle, course};
        return t;
    };
    const struct
    {
        const char* name;
        Texts texts;
        bool ok;
        UINT message;
        int method;
        // The course sits in the high word and the needle in the low word. Rows ahead of a refused
        // one are already written: with row 2 refused, row 0 holds (1 << 16) | 1.
        DWORD stored0;
    } cases[] = {
        {"width and height", texts(QStringLiteral("144"), QStringLiteral("40")), true, 0, -1, (40u << 16) | 144u},
        {"one needle more", texts(QStringLiteral("145"), QStringLiteral("0")), false, IDS_TERRY_NEEDLE_TOO_BIG, 0, 0},
        {"a negative needle", texts(QStringLiteral("-5"), QStringLiteral("0")), false, IDS_TERRY_NEEDLE_TOO_BIG, 0, 0},
        {"65536 is not taken as 0", texts(QStringLiteral("65536"), QStringLiteral("0")), false, IDS_TERRY_NEEDLE_TOO_BIG, 0, 0},
        {"no digits read as 0", texts(QStringLiteral("abc"), QStringLiteral("")), true, 0, -1, 0},
        {"one course more", texts(QStringLiteral("3"), QStringLiteral("41"), 2), false, IDS_TERRY_COURSE_TOO_BIG, 2, (1u << 16) | 1u},
    };
    for (const auto& c : cases) {
        DWORD terry[4] = {0, 0, 0, 0};
        const HeelTerryCheck check = CheckHeelTerry(c.texts, 144, 40, terry);
        EXPECT_EQ(check.ok, c.ok) << c.name;
        EXPECT_EQ(check.message, c.message) << c.name;
        EXPECT_EQ(check.method, c.method) << c.name;
        EXPECT_EQ(terry[0], c.stored0) << c.name;
    }
    // A course refused in row 0 decides before a needle refused in row 1.
    Texts both = texts(QStringLiteral("1"), QStringLiteral("99"));
    both[1] = {QStringLiteral("999"), QStringLiteral("1")};
    DWORD terry[4] = {};
    EXPECT_EQ(CheckHeelTerry(both, 144, 40, terry).message, IDS_TERRY_COURSE_TOO_BIG);
}

TEST_F(ParamSessions, FeederMasksKeepTheBitsNotShownAndTheRowsFollowColoursAndMasks)
{
    // The first check is bit 0, and bits beyond the list stay as they were: on, off, on, off turns
    // 0xF0 into 0xF5. An empty list changes nothing.
    EXPECT_EQ(MaskFromChecks(0xF0, {true, false, true, false}), 0xF5);
    EXPECT_EQ(MaskFromChecks(0x81, {}), 0x81);
    EXPECT_EQ(MaskFromChecks(0xFF, std::vector<bool>(8, false)), 0x00);
    // MaskBit counts from 1, so 0x81 has bits 1 and 8 set.
    EXPECT_TRUE(MaskBit(0x81, 1));
    EXPECT_TRUE(MaskBit(0x81, 8));
    EXPECT_FALSE(MaskBit(0x81, 2));
    const struct
    {
        // The row count is the smallest of the colours, the masks and 7: 9 colours with 8 masks
        // give 7 rows.
        int colours, masks, rows;
    } rows[] = {{0, 8, 0}, {9, 8, 7}, {5, 8, 5}, {7, 3, 3}, {7, 0, 0}};
    for (const auto& r : rows)
        EXPECT_EQ(MainFeederRowCount(r.colours, r.masks), r.rows) << r.colours << " " << r.masks;
    EXPECT_EQ(HeelFeederRowCount(8), 8);
    EXPECT_EQ(HeelFeederRowCount(12), 8);
    EXPECT_EQ(HeelFeederRowCount(3), 3);
    EXPECT_EQ(MainFeederColumnTitles(48).join(QLatin1Char(' ')), QStringLiteral("R2 R3 R4 R5 R2' R3' R4' R5'"));
    EXPECT_EQ(MainFeederColumnTitles(0).join(QLatin1Char(' ')), QStringLiteral("R1 R2 R3 R4 R5 R6 R7 R8"));
    const BYTE twelve[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    // At most eight masks are taken however many are offered, and a null table gives none even
    // with a count of 8.
    EXPECT_EQ(FeederMasksOf(twelve, 12).size(), 8u);
    EXPECT_EQ(FeederMasksOf(twelve, 3).size(), 3u);
    EXPECT_TRUE(FeederMasksOf(nullptr, 8).empty());
}

TEST_F(ParamSessions, DensityNumbersSitInTheirCellsAndValuesAbove99AreFound)
{
    // Label rows 0 and 2 sit above value rows 1 and 3, eight numbers to a row. For 9, (9 - 1) / 8
    // = 1 selects the second pair, hence row 3, column 1.
    EXPECT_EQ(DensityCellOf(1).row, 1);
    EXPECT_EQ(DensityCellOf(1).column, 1);
    EXPECT_EQ(DensityCellOf(8).column, 8);
    EXPECT_EQ(DensityCellOf(9).row, 3);
    EXPECT_EQ(DensityCellOf(9).column, 1);
    EXPECT_EQ(DensityCellOf(16).column, 8);
    EXPECT_EQ(DensityLabel(0, 1), QStringLiteral("-1-"));
    EXPECT_EQ(DensityLabel(2, 8), QStringLiteral("-16-"));
    DensityRequest tables;
    tables.sinker[15] = 99;
    EXPECT_FALSE(FindDensityFault(tables));
    // The fault reports the number as the grid labels it, counted from 1, so index 8 comes back as
    // 9.
    tables.edge[8] = 100;
    const auto fault = FindDensityFault(tables);
    ASSERT_TRUE(fault);
    EXPECT_EQ(fault->table, 1);
    EXPECT_EQ(fault->number, 9);
}

} // namespace
