/*
 * Pins the values that depend on the machine type, for types 0 to 52: which view kinds are
 * available and how views, colour slots, feeders and commands are named. Expected values are
 * written out or given as differences from a common list, so a change to the tables under test has
 * to be repeated here. Many names come from the current string table, which the tests share, so
 * they set its content through TableScope before asking for names. Some names have built-in texts
 * for when that table is empty.
 */
#include "common/StringTable.h"
#include "machines/MachineTables.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <gtest/gtest.h>
#include <map>
#include <ostream>
#include <string>
#include <vector>

// Kept apart from the other test files built into the same translation unit.
namespace machine_tables_test {

namespace {

QString U(const char* utf8) { return QString::fromUtf8(utf8); }

QStringList L(std::initializer_list<const char*> items)
{
    QStringList out;
    for (const char* s : items) out.append(U(s));
    return out;
}

// Loads the built Chinese table as the current one, or leaves the current table empty; the
// table is emptied again afterwards.
class TableScope
{
public:
    // Clears first, so texts left by an earlier test can't show up. The Chinese table is read from
    // the Language folder of the build output, so it has to be built before the tests run. A
    // failed load doesn't end the test here; callers check loaded.
    explicit TableScope(bool chinese)
    {
        CurrentStringTable().Clear();
        if (chinese) {
            const QString folder = QDir(testsupport::BuildBinDir()).filePath(QStringLiteral("Language"));
            loaded = CurrentStringTable().LoadFile(CStringTable::TablePath(folder, "Hosmera", "CHS"));
        }
    }
    // Also runs when a failed ASSERT leaves the test early, so no texts reach the next test.
    ~TableScope() { CurrentStringTable().Clear(); }
    // Stays false when no table was asked for, which lets the view tests compare it directly with
    // the chinese flag of the case.
    bool loaded = false;
};

// Availability of view kinds 0..12, one row per machine type.
const char* const kAvailability[53] = {
    "1112222220000", // 0
    "1112222220000", // 1
    "1112222220000", // 2
    "1112222220000", // 3
    "1112222220000", // 4
    "1112222220000", // 5
    "1112222220000", // 6
    "1112222222000", // 7
    "1111222220000", // 8
    "1112222220000", // 9
    "1112222220000", // 10
    "1112222220000", // 11
    "1112222220000", // 12
    "1112222220000", // 13
    "1112222220000", // 14
    "1112222220000", // 15
    "1112222220000", // 16
    "1112222220000", // 17
    "1112222220000", // 18
    "1112222220000", // 19
    "1112222220000", // 20
    "1112222220000", // 21
    "1112222220000", // 22
    "1112222220000", // 23
    "1112222220000", // 24
    "1112222220000", // 25
    "1112222220000", // 26
    "1112222220000", // 27
    "1112222220000", // 28
    "1112222220000", // 29
    "1112222222000", // 30
    "1112222220000", // 31
    "1112222220000", // 32
    "1112222220000", // 33
    "1112222222000", // 34
    "1112222220000", // 35
    "1112222222000", // 36
    "1112222220000", // 37
    "1111222220000", // 38
    "1112222222000", // 39
    "1112222220000", // 40
    "1112222220000", // 41
    "1112222222000", // 42
    "1112222220000", // 43
    "1112222220000", // 44
    "1112222220000", // 45
    "1112222220000", // 46
    "1112222220000", // 47
    "1112222222221", // 48
    "1112222220000", // 49
    "1112222220000", // 50
    "1112222220000", // 51
    "1112222220220", // 52
};

// The position in a row is the view kind and the digit there is the answer. Row 52, 1112222220220,
// gives 0 for kinds 9 and 12 and 2 for kinds 10 and 11.
TEST(ViewAvailability, MatchesTableForEveryType)
{
    for (int type = 0; type < 53; ++type) {
        QString got;
        // Relies on answers of one digit; a longer one would shift the positions after it and fail
        // the comparison.
        for (int kind = 0; kind <= 12; ++kind) got.append(QString::number(GetViewAvailability(type, kind)));
        EXPECT_EQ(got, QLatin1String(kAvailability[type])) << "machine type " << type;
    }
}

TEST(ViewAvailabilityKinds, OutsidePatternKindsAnswerSafely)
{
    // Kind 13 lies past the rows above and gives 2 for these four types, while the other kinds
    // outside the rows give 0. A kind as large as 1 << 30 would reach far outside a table if it
    // were used as an index unchecked.
    for (int type : {-1, 0, 48, 52}) {
        EXPECT_EQ(GetViewAvailability(type, 13), 2) << type;
        for (int kind : {-1, 14, 255, 1 << 30}) EXPECT_EQ(GetViewAvailability(type, kind), 0) << type << " " << kind;
    }
    // No current machine: the rules for "every other type".
    EXPECT_EQ(GetViewAvailability(-1, 3), 2);
    // Types such as 7 and 48 give 2 for this kind; the common row gives 0.
    EXPECT_EQ(GetViewAvailability(-1, 9), 0);
}

struct ViewNamesCase
{
    int type;
    bool chinese;
    QStringList names;
};

void PrintTo(const ViewNamesCase& c, std::ostream* os)
{
    *os << "type " << c.type << (c.chinese ? " with" : " without") << " the Chinese table";
}

class ViewNames : public ::testing::TestWithParam<ViewNamesCase> {};

TEST_P(ViewNames, PerTypeAndTable)
{
    const ViewNamesCase& c = GetParam();
    TableScope table(c.chinese);
    // Stops a Chinese case whose table didn't load, which would otherwise be compared with the
    // built-in texts.
    ASSERT_EQ(table.loaded, c.chinese);
    QStringList names;
    EXPECT_EQ(GetViewNames(names, c.type), 13);
    EXPECT_EQ(names, c.names);
}

// Shared by types 8 and 38. Index 4 is 7F, where types 42, 48 and 52 have 1C.
const QStringList kEnglish7F = L({"add yarn", "ringle", "rubber", "1F", "7F", "2C", "3C", "4C", "5C",
                                  "heel pattern", "sinker", "Wg Color", "ping"});

// The position in a list is the view kind: type 48 has 6C at kind 9, and type 42 has "any Terry"
// at kind 10 even with the Chinese table. The generated test name includes the table, because
// types such as 8 appear twice and test names must be unique.
INSTANTIATE_TEST_SUITE_P(
    Types, ViewNames,
    ::testing::Values(
        ViewNamesCase{8, true, L({"添纱", "主梭", "橡筋", "1F主吃", "7F重色", "2C重色", "3C重色", "4C重色", "5C重色",
                                  "袜跟拉毛", "生克", "袜跟换色", "平针"})},
        ViewNamesCase{8, false, kEnglish7F},
        ViewNamesCase{38, true, L({"添纱", "主梭", "橡筋", "1F主吃", "7F重色", "2C重色", "3C重色", "4C重色", "5C重色",
                                   "袜跟拉毛", "生克", "袜跟换色", "平针"})},
        ViewNamesCase{38, false, kEnglish7F},
        ViewNamesCase{7, true, L({"添纱", "主梭", "橡筋", "1F主吃", "生克选针", "2C重色", "3C重色", "4C重色", "5C重色",
                                  "袜跟拉毛", "生克", "袜跟换色", "平针"})},
        ViewNamesCase{42, true, L({"添纱", "主梭", "橡筋", "1F主吃", "1C重色", "2C重色", "3C重色", "4C重色", "5C重色",
                                   "袜跟拉毛", "any Terry", "袜跟换色", "平针"})},
        ViewNamesCase{42, false, L({"add yarn", "ringle", "rubber", "1F", "1C", "2C", "3C", "4C", "5C", "heel pattern",
                                    "any Terry", "Wg Color", "ping"})},
        ViewNamesCase{48, true, L({"添纱", "主梭", "橡筋", "1F主吃", "1C重色", "2C重色", "3C重色", "4C重色", "5C重色",
                                   "6C重色", "袜跟生克", "面针袜跟换色", "袜身生克"})},
        ViewNamesCase{48, false, L({"add yarn", "ringle", "rubber", "1F", "1C", "2C", "3C", "4C", "5C", "6C", "sinker",
                                    "Wg Color", "ping"})},
        ViewNamesCase{52, true, L({"添纱", "主梭", "橡筋", "1F主吃", "1C重色", "2C重色", "3C重色", "4C重色", "5C重色",
                                   "袜跟拉毛", "袜跟拉毛", "1C-5C打跟", "平针"})},
        ViewNamesCase{52, false, L({"add yarn", "ringle", "rubber", "1F", "1C", "2C", "3C", "4C", "5C", "heel pattern",
                                    "sinker", "Wg Color", "ping"})}),
    [](const auto& info) {
        return "type" + std::to_string(info.param.type) + (info.param.chinese ? "_chs" : "_builtin");
    });

TEST(ViewNamesList, AppendsBehindExistingItemsAndUsesLoadedTexts)
{
    // Starting from an empty table, the two texts set by hand show which text number a view name
    // is taken from.
    TableScope table(false);
    CurrentStringTable().Set(871, QStringLiteral("Terry"));
    CurrentStringTable().Set(518, QStringLiteral("C5-5"));
    QStringList names{QStringLiteral("x")};
    // The result is the size of the whole list, one existing item plus 13 names, not the number
    // added.
    EXPECT_EQ(GetViewNames(names, 42), 14);
    EXPECT_EQ(names.front(), QStringLiteral("x"));
    EXPECT_EQ(names[1 + 10], QStringLiteral("Terry"));
    names.clear();
    GetViewNames(names, 48);
    // The 6C name is made from text 518 by turning its fives into sixes, here C5-5 into C6-6.
    EXPECT_EQ(names[9], QStringLiteral("C6-6"));
}

TEST(DefaultViewName, KindsOutsideTheViewsAreEmpty)
{
    // Kind 13 has a default name although GetViewNames stops at kind 12.
    EXPECT_EQ(GetDefaultViewName(0, 13), QStringLiteral("ctrl"));
    EXPECT_EQ(GetDefaultViewName(0, 14), QString());
    EXPECT_EQ(GetDefaultViewName(0, -1), QString());
}

TEST(SlotAndFeederNames, PerType)
{
    TableScope table(true);
    ASSERT_TRUE(table.loaded);
    // Unlike GetViewNames, these functions replace the list, so this item must be gone after the
    // first call.
    QStringList list{QStringLiteral("old")};
    EXPECT_EQ(GetColorSlotNames(list, 0), 15);
    EXPECT_EQ(list, L({"1C", "2C", "3C", "4C", "5C", "1F", "集圈", "主梭", "橡筋", "1F主吃", "1C", "2C", "3C", "4C", "5C"}));
    EXPECT_EQ(GetColorSlotNames(list, 38), 15);
    EXPECT_EQ(list, L({"1C", "2C", "3C", "4C", "5C", "1F", "主吃集圈", "主梭", "橡筋", "1F主吃", "7F", "2C", "3C", "4C", "5C"}));
    EXPECT_EQ(GetColorSlotNames(list, 48), 16);
    // The 6C slot goes in behind 5C and moves the later slots up by one, which makes 16 instead of
    // 15.
    EXPECT_EQ(list.mid(4, 3), L({"5C", "6C", "1F"}));

    // One main feeder, three each for 1C to 5C and one at the end: 1 + 5 * 3 + 1 = 17.
    EXPECT_EQ(GetFeederNames(0, list), 17);
    EXPECT_EQ(list, L({"1F主吃", "1C-1", "1C-2", "1C-3", "2C-1", "2C-2", "2C-3", "3C-1", "3C-2", "3C-3", "4C-1", "4C-2",
                       "4C-3", "5C-1", "5C-2", "5C-3", "集圈"}));
    // Type 8 differs from type 0 at index 4 and at the last index.
    EXPECT_EQ(GetFeederNames(8, list), 17);
    EXPECT_EQ(list, L({"1F主吃", "1C-1", "1C-2", "1C-3", "2C集圈", "2C-2", "2C-3", "3C-1", "3C-2", "3C-3", "4C-1", "4C-2",
                       "4C-3", "5C-1", "5C-2", "5C-3", "主吃集圈"}));
    // Three more for 6C make 20, so mid(15) holds the last five.
    EXPECT_EQ(GetFeederNames(48, list), 20);
    EXPECT_EQ(list.mid(15), L({"5C-3", "6C-1", "6C-2", "6C-3", "集圈"}));
}

TEST(SlotAndFeederNames, TypeFortyEightWithoutTable)
{
    TableScope table(false);
    QStringList list;
    // Texts that the table lacks are left out, not added as empty items. Only the 6C names remain,
    // so without a table an index no longer tells the slot.
    EXPECT_EQ(GetColorSlotNames(list, 48), 1);
    EXPECT_EQ(list, L({"6C"}));
    EXPECT_EQ(GetFeederNames(48, list), 3);
    EXPECT_EQ(list, L({"6C-1", "6C-2", "6C-3"}));
    EXPECT_EQ(GetCmdNames(0, list), 0);
}

TEST(CmdNames, EveryTypeDiffersFromDefaultOnlyAtItsPositions)
{
    TableScope table(true);
    ASSERT_TRUE(table.loaded);
    const QStringList base = L({"R-1", "R-2", "R-3", "R-4", "R-5", "R-6", "R-7", "R-8", "M-D", "毛刀-1", "毛刀-2",
                                "毛刀-3", "针筒密度", "棱角密度", "主梭换色", "风门", "低速", "附吃-1", "附吃-2",
                                "附吃-3", "附吃开启", "附吃禁止", "橡筋梭", "花型暂停", "占时附加", "袜跟换色",
                                "挑揿循环", "强制附加", "吹气", "添纱禁止", "附加动作"});
    using Diff = std::map<int, const char*>;
    // Keys are positions counted from 1, as in R-1 for position 1. Key 18 of type 7 therefore
    // replaces 附吃-1 at index 17 of the common list.
    const Diff rubber2{{31, "橡筋梭2"}};
    const Diff heel{{21, "袜跟花型"}};
    const Diff heelRubber2{{21, "袜跟花型"}, {31, "橡筋梭2"}};
    const std::map<int, Diff> diffs{
        {0, rubber2}, {28, rubber2}, {29, rubber2}, {4, rubber2}, {5, rubber2}, {50, rubber2}, {51, rubber2},
        {6, rubber2}, {45, rubber2}, {46, rubber2},
        {7, {{18, "生克密度"}, {21, "袜跟花型"}, {31, "橡筋梭2"}}},
        {8, {{20, "机头允许"}}}, {38, {{20, "机头允许"}}},
        {13, {{21, "袜跟提花"}}},
        {24, {{21, "附吃-4"}, {22, "附吃-5"}}},
        {30, heelRubber2}, {34, heel}, {36, heel}, {39, heel},
        {41, {{16, "风门半打"}, {21, "附吃-4"}, {22, "风门全打"}, {31, "橡筋梭2"}}},
        {42, {{21, "袜跟任意毛"}, {31, "橡筋梭2"}}},
        {48, {{10, "橡筋刀"}, {18, "生克密度"}, {21, "生克提花"}, {22, "面针袜跟换色"}, {23, "橡筋梭-1"}, {31, "橡筋梭-2"}}},
        {52, {{21, "袜跟花型"}, {22, "1C-5C打跟"}, {31, "橡筋梭2"}}},
    };
    // Types without an entry in diffs are checked too and must give the common list unchanged, so
    // a new difference needs its entry there.
    for (int type = 0; type < 53; ++type) {
        QStringList expected = base;
        if (auto it = diffs.find(type); it != diffs.end())
            for (const auto& [pos, name] : it->second) expected[pos - 1] = U(name);
        QStringList got{QStringLiteral("old")};
        EXPECT_EQ(GetCmdNames(type, got), 31) << "machine type " << type;
        EXPECT_EQ(got, expected) << "machine type " << type;
    }
}

// Loads no string table, since these names don't need one. A type without pairs gives 0 and an
// emptied list, not the content of the call before.
TEST(FeederPairNames, PerType)
{
    QStringList list{QStringLiteral("old")};
    EXPECT_EQ(GetFeederPairNames(list, 48), 8);
    EXPECT_EQ(list, L({"R1", "R2", "R3", "R4", "R1'", "R2'", "R3'", "R4'"}));
    EXPECT_EQ(GetFeederPairNames(list, 52), 4);
    EXPECT_EQ(list, L({"R2", "R3", "R4", "R5"}));
    EXPECT_EQ(GetFeederPairNames(list, 8), 0);
    EXPECT_TRUE(list.isEmpty());
}

} // namespace

} // namespace machine_tables_test
