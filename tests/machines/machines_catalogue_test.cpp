/*
 * Checks the machine and client catalogues against hand-written tables, then the functions built
 * on them. The parameterized tests take one row at a time and compare what CreateMachine or
 * CreateClient returns with that row. The column tests turn a machine's column flags into entries
 * with EntriesFor and feed them to MatchColumns and FindType, so their results rest on the flags
 * that the type table checks first. The remaining tests build machines from a MachineDefinition to
 * check flags and command sets, and call the command order and type predicates directly.
 */
#include "machines/Client.h"
#include "machines/Machine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace {

// ---- the machine types, row by row as the catalogue lists them ----

struct TypeCase
{
    int type;
    int client;
    // What the machine stores in m_nType. It equals the requested type except in three rows: 25
    // reports 14, 29 reports 28 and 49 reports 0.
    int reportedType;
    // Columns for which IsColumnUnused is true; an empty list means none. Columns 16 to 18 are not
    // listed even where their used flag is 0, because the test derives that case from the type.
    std::vector<int> unusedColumns;
    // 6 in every row except type 16, which has 32.
    int lastControlColumn;
};

// A new machine type needs a row here, since EveryTypeIsListed compares the number of rows with
// kMachineTypeCount.
const TypeCase kTypeCases[] = {
    {0, 0, 0, {3, 6}, 6},         {1, 0, 1, {}, 6},             {2, 1, 2, {3, 6}, 6},
    {3, 1, 3, {}, 6},             {4, 2, 4, {3, 6}, 6},         {5, 2, 5, {3, 6}, 6},
    {6, 3, 6, {3, 6}, 6},         {7, 3, 7, {3, 6}, 6},         {8, 4, 8, {3, 4, 5, 6}, 6},
    {9, 5, 9, {3, 6}, 6},         {10, 6, 10, {3, 6}, 6},       {11, 7, 11, {3, 6}, 6},
    {12, 8, 12, {3, 6}, 6},       {13, 9, 13, {3, 6}, 6},       {14, 10, 14, {3, 6}, 6},
    {15, 11, 15, {3}, 6},         {16, 12, 16, {3, 6}, 32},     {17, 13, 17, {}, 6},
    {18, 13, 18, {}, 6},          {19, 13, 19, {}, 6},          {20, 14, 20, {3, 6}, 6},
    {21, 15, 21, {3, 6}, 6},      {22, 16, 22, {3}, 6},         {23, 16, 23, {3}, 6},
    {24, 17, 24, {3, 6}, 6},      {25, 10, 14, {3, 6}, 6},      {26, 18, 26, {3, 6}, 6},
    {27, 19, 27, {3, 6}, 6},      {28, 20, 28, {3, 6}, 6},      {29, 20, 28, {3, 6}, 6},
    {30, 2, 30, {3, 6}, 6},       {31, 21, 31, {3, 6}, 6},      {32, 22, 32, {3, 6}, 6},
    {33, 23, 33, {3}, 6},         {34, 5, 34, {3, 6}, 6},       {35, 21, 35, {3, 6}, 6},
    {36, 7, 36, {3, 6}, 6},       {37, 24, 37, {3, 6}, 6},      {38, 25, 38, {3, 4, 5, 6}, 6},
    {39, 26, 39, {3, 6}, 6},      {40, 27, 40, {3, 6}, 6},      {41, 28, 41, {3, 6}, 6},
    {42, 18, 42, {3, 6}, 6},      {43, 13, 43, {}, 6},          {44, 29, 44, {3, 6}, 6},
    {45, 30, 45, {3, 6}, 6},      {46, 30, 46, {3, 6}, 6},      {47, 31, 47, {3}, 6},
    {48, 32, 48, {3, 6, 7}, 6},   {49, 33, 0, {}, 6},           {50, 34, 50, {3, 6}, 6},
    {51, 34, 51, {3, 6}, 6},      {52, 35, 52, {3, 6}, 6},
};

// Googletest finds this overload by argument type and uses it in failure messages; without it the
// parameter would be shown as raw bytes.
void PrintTo(const TypeCase& c, std::ostream* os) { *os << "type " << c.type; }

class MachineTypeTable : public ::testing::TestWithParam<TypeCase> {};

TEST_P(MachineTypeTable, MachineReportsItsCatalogueEntry)
{
    const TypeCase& c = GetParam();
    const auto machine = CreateMachine(c.type);
    // Ends the test on a null machine, so the member reads below have an object to work on.
    ASSERT_TRUE(machine);
    EXPECT_TRUE(machine->IsValid());
    EXPECT_EQ(machine->m_nType, c.reportedType);
    EXPECT_EQ(machine->m_nLastControlColumn, c.lastControlColumn);
    // A machine made from a bare type index carries a default definition; only
    // CreateMachineFromDefinition fills one in.
    EXPECT_EQ(machine->m_Definition, MachineDefinition{});

    ASSERT_TRUE(machine->m_pClient);
    EXPECT_EQ(machine->GetClient(), machine->m_pClient.get());
    // A client made separately from the catalogue serves as the reference, so the machine's own
    // client must agree with it on the count and the range of types.
    const auto client = CreateClient(c.client);
    ASSERT_TRUE(client);
    EXPECT_EQ(machine->m_pClient->m_nId, c.client);
    EXPECT_EQ(machine->m_pClient->m_nTypeCount, client->m_nTypeCount);
    EXPECT_EQ(machine->m_pClient->m_nFirstType, client->m_nFirstType);
    EXPECT_EQ(machine->m_pClient->m_nLastType, client->m_nLastType);

    for (int col = 0; col < kColumnFlagCount; ++col) {
        const bool unused = std::count(c.unusedColumns.begin(), c.unusedColumns.end(), col) != 0;
        // Columns 16 to 18 follow a rule of their own: IsColumnUnused says false for them, yet
        // their used flag is set only for type 48. For type 0, column 17 is therefore neither
        // unused nor flagged as used, while column 3 is unused and has flag 0.
        const bool sixthGroup = col >= 16 && col <= 18;
        EXPECT_EQ(machine->IsColumnUnused(col) != FALSE, unused) << "column " << col;
        EXPECT_EQ(machine->m_bColumnUsed[static_cast<std::size_t>(col)],
                  (!unused && (!sixthGroup || c.type == 48)) ? 1 : 0) << "column " << col;
    }
    // Indices on either side of the flag range count as unused.
    EXPECT_TRUE(machine->IsColumnUnused(-1));
    EXPECT_TRUE(machine->IsColumnUnused(kColumnFlagCount));
}

// The suffix comes from the type number, giving names such as type25. Googletest requires unique
// names, so a type may appear in only one row.
INSTANTIATE_TEST_SUITE_P(AllTypes, MachineTypeTable, ::testing::ValuesIn(kTypeCases),
                         [](const auto& info) { return "type" + std::to_string(info.param.type); });

TEST(MachineCatalogue, EveryTypeIsListed)
{
    ASSERT_EQ(std::size(kTypeCases), static_cast<std::size_t>(kMachineTypeCount));
    EXPECT_FALSE(CreateMachine(-1));
    EXPECT_FALSE(CreateMachine(kMachineTypeCount));
}

// ---- the clients ----

struct ClientCase
{
    int client;
    // Not the size of owned: client 1 has count 1 but owns two types, and client 7 has count 2 but
    // owns fourteen.
    int typeCount;
    // firstType and lastType bound the range that FindType searches. Ownership is separate from
    // it: client 1 has the range 3 to 3 but also owns 36, and client 2 has the range 4 to 30 but
    // owns only 4, 5 and 30.
    int firstType;
    int lastType;
    std::set<int> owned;
};

// Both ends are included, and a last below first gives an empty set.
std::set<int> Range(int first, int last)
{
    std::set<int> s;
    for (int t = first; t <= last; ++t) s.insert(t);
    return s;
}

const ClientCase kClientCases[] = {
    {0, 2, 0, 1, {0, 1}},           {1, 1, 3, 3, {3, 36}},           {2, 3, 4, 30, {4, 5, 30}},
    {3, 3, 6, 7, {6, 7}},           {4, 1, 8, 8, {8}},               {5, 2, 9, 34, {9, 34}},
    {6, 1, 10, 10, {10}},           {7, 2, 11, 24, Range(11, 24)},   {8, 1, 12, 12, {12}},
    {9, 1, 13, 13, {13}},           {10, 2, 14, 25, {14, 25}},       {11, 1, 15, 15, {15}},
    {12, 1, 16, 16, {16}},          {13, 4, 17, 43, {17, 18, 19, 43}}, {14, 1, 20, 20, {20}},
    {15, 1, 21, 21, {21}},          {16, 2, 22, 23, {22, 23}},       {17, 1, 24, 24, {24}},
    {18, 2, 26, 42, {26, 42}},      {19, 1, 27, 27, {27}},           {20, 2, 28, 29, {28, 29}},
    {21, 2, 31, 35, {31, 35}},      {22, 1, 32, 32, {32}},           {23, 1, 33, 33, {33}},
    {24, 1, 37, 37, {37}},          {25, 1, 38, 38, {38}},           {26, 1, 39, 39, {39}},
    {27, 1, 40, 40, {40}},          {28, 1, 41, 41, {41}},           {29, 1, 44, 44, {44}},
    {30, 2, 45, 46, {45, 46}},      {31, 1, 47, 47, {47}},           {32, 1, 48, 48, {48}},
    {33, 1, 49, 49, {49}},          {34, 1, 51, 51, {51}},           {35, 1, 52, 52, {52}},
};

void PrintTo(const ClientCase& c, std::ostream* os) { *os << "client " << c.client; }

class ClientTable : public ::testing::TestWithParam<ClientCase> {};

TEST_P(ClientTable, ClientHasItsCatalogueEntry)
{
    const ClientCase& c = GetParam();
    const auto client = CreateClient(c.client);
    ASSERT_TRUE(client);
    EXPECT_TRUE(client->IsValid());
    EXPECT_EQ(client->m_nId, c.client);
    EXPECT_EQ(client->m_nTypeCount, c.typeCount);
    EXPECT_EQ(client->m_nFirstType, c.firstType);
    EXPECT_EQ(client->m_nLastType, c.lastType);
    // Starts below zero and runs past the last type, so indices outside the catalogue must be
    // reported as not owned too.
    for (int t = -2; t <= kMachineTypeCount + 10; ++t)
        EXPECT_EQ(client->OwnsType(t) != FALSE, c.owned.count(t) != 0) << "type " << t;

    // A copy by value behaves as the original.
    const CClient copy = *client;
    for (int t = 0; t < kMachineTypeCount; ++t) EXPECT_EQ(copy.OwnsType(t), client->OwnsType(t));
}

INSTANTIATE_TEST_SUITE_P(AllClients, ClientTable, ::testing::ValuesIn(kClientCases),
                         [](const auto& info) { return "client" + std::to_string(info.param.client); });

TEST(ClientCatalogue, FactoryRefusesIndicesOutsideTheTable)
{
    ASSERT_EQ(std::size(kClientCases), static_cast<std::size_t>(kClientCount));
    // The table has 36 clients, so 36 is the first index past its end.
    for (int index : {-1, 36, 37, 1000}) EXPECT_FALSE(CreateClient(index)) << index;
    // A default-constructed client carries the same values as client 0.
    const CClient def;
    EXPECT_EQ(def.m_nId, 0);
    EXPECT_EQ(def.m_nTypeCount, 2);
    EXPECT_EQ(def.m_nLastType, 1);
}

// ---- column matching and the type search ----

// Entries that describe exactly the columns the machine uses (absent columns alternate between
// the two absent forms).
ColumnEntries EntriesFor(const CMachine& machine)
{
    // Entry k stands for column k + 1, so column 0 has no entry. For type 0, which lacks columns 3
    // and 6, e[0] is 1, e[2] is 0 and e[5] is 0xFFFF.
    ColumnEntries e{};
    for (std::size_t k = 0; k < e.size(); ++k)
        e[k] = machine.m_bColumnUsed[k + 1] ? static_cast<DWORD>(k + 1) : (k % 2 ? DWORD{0xFFFF} : DWORD{0});
    return e;
}

TEST(MatchColumns, EveryMachineMatchesItsOwnColumnsOnly)
{
    for (int t = 0; t < kMachineTypeCount; ++t) {
        const auto machine = CreateMachine(t);
        ASSERT_TRUE(machine);
        ColumnEntries entries = EntriesFor(*machine);
        EXPECT_TRUE(MatchColumns(&entries, machine.get())) << "type " << t;
        // Flips one entry at a time between present and absent. One difference in either direction
        // must be enough to break the match.
        for (std::size_t k = 0; k < entries.size(); ++k) {
            ColumnEntries changed = entries;
            // Zero is one of the absent forms, and 7 stands for a present entry.
            changed[k] = IsColumnEntryPresent(entries[k]) ? 0 : 7;
            EXPECT_FALSE(MatchColumns(&changed, machine.get())) << "type " << t << " entry " << k;
        }
        EXPECT_FALSE(MatchColumns(nullptr, machine.get()));
    }
    const ColumnEntries entries{};
    EXPECT_FALSE(MatchColumns(&entries, nullptr));
}

TEST(FindType, SearchesOwnedTypesOfTheRangeAndGivesTheSearchedIndex)
{
    // columnsOfType names the machine whose columns are searched for; it need not belong to the
    // client. expected is the first matching type in the client's range, or -1.
    struct Case { int client; int columnsOfType; int expected; };
    // Types with equal columns resolve to the lowest owned one in the range: type 24 lacks columns
    // 3 and 6 just as type 11 does, so client 7 gives 11. Client 2 finds nothing for the columns
    // of type 15, because 15, 22 and 23 lie within 4 to 30 but are not owned by it.
    const Case cases[] = {
        {7, 11, 11}, {7, 17, 17}, {7, 15, 15}, {7, 24, 11}, {7, 8, -1}, {7, 1, 17},
        {1, 3, 3},   {1, 36, -1}, // client 1 owns type 36 but searches only type 3
        {2, 4, 4},   {2, 30, 4},  {2, 15, -1},
        {20, 29, 28}, {10, 25, 14},
        {33, 49, 49}, // the searched index, not the type 0 that the machine reports
        {34, 50, 51}, // client 34 does not own type 50
        {32, 48, 48}, {0, 1, 1}, {0, 0, 0},
    };
    for (const Case& c : cases) {
        const auto client = CreateClient(c.client);
        const auto machine = CreateMachine(c.columnsOfType);
        ASSERT_TRUE(client && machine);
        const ColumnEntries entries = EntriesFor(*machine);
        EXPECT_EQ(client->FindType(&entries), c.expected) << "client " << c.client << " columns of " << c.columnsOfType;
    }
    EXPECT_EQ(CreateClient(7)->FindType(nullptr), -1);
}

// ---- machines built from a definition ----

TEST(CreateMachineFromDefinition, RebuildsColumnFlagsFromTheGroupSizes)
{
    // counts holds T1C to T5C in order. flags has one digit per column, from 0 to 19.
    struct Case { int flag; BYTE counts[5]; const char* flags; };
    // Each count fills its group of three from the left: T1C covers columns 1 to 3, T2C 4 to 6,
    // and so on up to T5C with 13 to 15. Counts 2, 1, 0, 3, 1 thus give 110, 100, 000, 111 and
    // 100. Columns 0 and 19 stay 1 even with all counts zero, and 16 to 18 are 1 only for type 48.
    // The counts override the unused columns of the type: type 10 gets columns 3 and 6 when its
    // counts are 3.
    const Case cases[] = {
        {48, {3, 3, 3, 3, 3}, "11111111111111111111"},
        {10, {3, 3, 3, 3, 3}, "11111111111111110001"},
        {0, {3, 0, 3, 3, 3}, "11110001111111110001"},  // T2C 0 clears 4..6 though the class uses them
        {1, {0, 0, 0, 0, 0}, "10000000000000000001"},
        {10, {2, 1, 0, 3, 1}, "11101000001111000001"},
        {48, {1, 2, 3, 0, 0}, "11001101110000001111"},
        // Counts above three stay within their own group.
        {10, {4, 0, 0, 0, 255}, "11110000000001110001"},
        {10, {255, 255, 255, 255, 255}, "11111111111111110001"},
    };
    for (const Case& c : cases) {
        MachineDefinition def;
        def.flag = static_cast<BYTE>(c.flag);
        def.T1C = c.counts[0]; def.T2C = c.counts[1]; def.T3C = c.counts[2];
        def.T4C = c.counts[3]; def.T5C = c.counts[4];
        const auto machine = CreateMachineFromDefinition(def);
        ASSERT_TRUE(machine);
        std::string flags;
        for (BYTE f : machine->m_bColumnUsed) flags += f ? '1' : '0';
        EXPECT_EQ(flags, c.flags) << "flag " << c.flag << " counts " << int(c.counts[0]) << "," << int(c.counts[1])
                                  << "," << int(c.counts[2]) << "," << int(c.counts[3]) << "," << int(c.counts[4]);
    }
}

TEST(CreateMachineFromDefinition, KeepsTheDefinitionAndTheClassOfItsType)
{
    MachineDefinition def;
    // Type 29 reports 28, so this shows that the flag goes through the same mapping as
    // CreateMachine while the stored definition keeps 29.
    def.flag = 29;
    def.T1C = 3; def.T2C = 2; def.T5C = 1;
    def.Cmd = 0x12345;
    def.ChineseName = QString::fromUtf8("机型");
    def.EnglishName = QStringLiteral("Machine");
    const auto machine = CreateMachineFromDefinition(def);
    ASSERT_TRUE(machine && machine->m_pClient);
    EXPECT_EQ(machine->m_nType, 28);
    EXPECT_EQ(machine->m_pClient->m_nId, 20);
    EXPECT_EQ(machine->m_Definition, def);
    EXPECT_EQ(machine->m_nLastControlColumn, 6);

    def.flag = 16;
    EXPECT_EQ(CreateMachineFromDefinition(def)->m_nLastControlColumn, 32);
    // 53 is the first value past the last type and 255 the largest a BYTE can hold; both give no
    // machine.
    for (int flag : {53, 255}) {
        def.flag = static_cast<BYTE>(flag);
        EXPECT_FALSE(CreateMachineFromDefinition(def)) << flag;
    }
}

// ---- chain commands ----

TEST(GetCmdSet, ReplacesTheSetWithTheCommandsOfTheMask)
{
    // Bit n - 1 of the mask stands for command n, so 0x40000004 has bits 2 and 30 set and gives
    // commands 3 and 31. The top bit stands for no command: 0xFFFFFFFF gives the same set as
    // 0x7FFFFFFF.
    struct Case { std::uint32_t cmd; std::set<int> expected; };
    const Case cases[] = {
        {0x80000001u, {1}},
        {0x7FFFFFFFu, Range(1, 31)},
        {0xFFFFFFFFu, Range(1, 31)},
        {0u, {}},
        {0x40000004u, {3, 31}},
    };
    for (const Case& c : cases) {
        MachineDefinition def;
        def.flag = 4;
        def.Cmd = static_cast<std::int32_t>(c.cmd);
        const auto machine = CreateMachineFromDefinition(def);
        // Old contents must disappear, including 2, which would be a valid command number.
        std::set<int> commands{0, 40, 2};
        machine->GetCmdSet(commands);
        EXPECT_EQ(commands, c.expected) << std::hex << c.cmd;
    }
}

TEST(GetCmdSet, MachineWithoutClientLeavesTheSetAlone)
{
    MachineDefinition def;
    def.Cmd = 0x7FFFFFFF;
    const auto machine = CreateMachineFromDefinition(def);
    // GetCmdSet needs the client. Without one it returns before clearing the set, even though the
    // mask has commands.
    machine->m_pClient.reset();
    std::set<int> commands{5, 99};
    machine->GetCmdSet(commands);
    EXPECT_EQ(commands, (std::set<int>{5, 99}));
}

TEST(GetCmdOrder, Type48HasItsFixedOrderOthersAscend)
{
    // The fixed order holds 27 commands and leaves out 11, 12, 19 and 20.
    const std::vector<int> fixed = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 23, 31, 13, 14,
                                    18, 15, 16, 17, 24, 25, 26, 27, 28, 29, 30, 21, 22};
    EXPECT_EQ(fixed.size(), 27u);
    std::vector<int> order{99};
    // For type 48 the given set has no effect: an empty set yields the full list, as does the set
    // of 1 to 31.
    GetCmdOrder({}, 48, order);
    EXPECT_EQ(order, fixed);
    EXPECT_EQ(GetCmdOrder(Range(1, 31), 48), fixed);
    // Other types keep only the commands from 1 to 31, so 0, 32 and -3 are dropped.
    EXPECT_EQ(GetCmdOrder({31, 5, 1, 0, 32, -3}, 10), (std::vector<int>{1, 5, 31}));
    // The vector still holds the fixed order here, so an empty result shows that the output is
    // replaced, not appended to.
    GetCmdOrder({}, 10, order);
    EXPECT_TRUE(order.empty());
    EXPECT_EQ(GetCmdOrder(Range(1, 31), 52), GetCmdOrder(Range(1, 31), 0));
}

// ---- predicates on the type index ----

TEST(TypePredicates, SelectableTerryAnd7FTerryTypes)
{
    const std::set<int> anyTerry = {7, 30, 34, 36, 39, 42, 52};
    for (int type = -5; type <= 60; ++type) {
        // IsAnyTerryType takes the type index less 7, so type 7 is passed as 0 and type 52 as 45.
        // The two other predicates take the index unshifted.
        EXPECT_EQ(IsAnyTerryType(type - 7) != FALSE, anyTerry.count(type) != 0) << "type " << type;
        EXPECT_EQ(Is7FTerryType(type) != FALSE, type == 8 || type == 38) << "type " << type;
        EXPECT_EQ(IsAnyTerryCode21(type, 21) != FALSE, anyTerry.count(type) != 0) << "type " << type;
    }
    EXPECT_TRUE(IsAnyTerryCode21(52, 21));
    EXPECT_FALSE(IsAnyTerryCode21(48, 21));
    // Type 7 qualifies with code 21, so it is the code alone that makes this false.
    EXPECT_FALSE(IsAnyTerryCode21(7, 20));
}

} // namespace
