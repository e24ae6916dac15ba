#include "machines/Machine.h"

#include <cstdint>
#include <iterator>
#include <new>

namespace {

// The five ways a machine class leaves columns unused.
enum class Unused { k36, kNone, k367, k3456, k3 };

// One machine type of the catalogue: its client, the type its object reports and the columns
// it leaves unused.
struct TypeRow
{
    int client;
    int reportedType;
    Unused unused;
};

constexpr TypeRow kTypes[kMachineTypeCount] = {
    { 0,  0, Unused::k36},   //  0 CMacLombergStd
    { 0,  1, Unused::kNone}, //  1 CMacLomberg2lu
    { 1,  2, Unused::k36},   //  2 CMacPravikNettraStd
    { 1,  3, Unused::kNone}, //  3 CMacPravikNettra2lu
    { 2,  4, Unused::k36},   //  4 CMacCorvane_6F
    { 2,  5, Unused::k36},   //  5 CMacCorvane_TwoFeeder
    { 3,  6, Unused::k36},   //  6 CMacTormelStd
    { 3,  7, Unused::k36},   //  7 CMacTormelAnyTerry
    { 4,  8, Unused::k3456}, //  8 CMacCramel7FTerry
    { 5,  9, Unused::k36},   //  9 CMacStelmoFlat
    { 6, 10, Unused::k36},   // 10 CMacVeltaFlat
    { 7, 11, Unused::k36},   // 11 CMacNettraTerry
    { 8, 12, Unused::k36},   // 12 CMacQuarelStd
    { 9, 13, Unused::k36},   // 13 CMacArdenoTerry
    {10, 14, Unused::k36},   // 14 CMacVimbraStd
    {11, 15, Unused::k3},    // 15 CMacOstrinStd
    {12, 16, Unused::k36},   // 16 CMacVeltaDouble
    {13, 17, Unused::kNone}, // 17 CMacPalmaroStd
    {13, 18, Unused::kNone}, // 18 CMacPalmaroDouble
    {13, 19, Unused::kNone}, // 19 CMacPalmaroTerry
    {14, 20, Unused::k36},   // 20 CMacTrevikStd
    {15, 21, Unused::k36},   // 21 CMacHollinStd
    {16, 22, Unused::k3},    // 22 CMacBriscaStd
    {16, 23, Unused::k3},    // 23 CMacBriscaPtt
    {17, 24, Unused::k36},   // 24 CMacNettraD
    {10, 14, Unused::k36},   // 25 CMacVimbraTerry
    {18, 26, Unused::k36},   // 26 CMacBarlexStd
    {19, 27, Unused::k36},   // 27 CMacMarnecStd
    {20, 28, Unused::k36},   // 28 CMacDervoStd
    {20, 28, Unused::k36},   // 29 CMacDervo2lu
    { 2, 30, Unused::k36},   // 30 CMacCorvane_SelectedTerry
    {21, 31, Unused::k36},   // 31 CMacKesmorFlat
    {22, 32, Unused::k36},   // 32 CMacGlanto_Terry
    {23, 33, Unused::k3},    // 33 CMacFerrowStd
    { 5, 34, Unused::k36},   // 34 CMacStelmoAnyTerry
    {21, 35, Unused::k36},   // 35 CMacKesmorTerry
    { 7, 36, Unused::k36},   // 36 CMacPravikNettraAnyTerry
    {24, 37, Unused::k36},   // 37 CMacLusko2lu
    {25, 38, Unused::k3456}, // 38 CMacBriscaTe7F
    {26, 39, Unused::k36},   // 39 CMacOrvaneAnyTerry
    {27, 40, Unused::k36},   // 40 CMacSelmicStd
    {28, 41, Unused::k36},   // 41 CMacTandroStd
    {18, 42, Unused::k36},   // 42 CMacBarlexAnyTerry
    {13, 43, Unused::kNone}, // 43 CMacPalmaro_6Fx
    {29, 44, Unused::k36},   // 44 CMacMovrelStd
    {30, 45, Unused::k36},   // 45 CMacPellin_Std
    {30, 46, Unused::k36},   // 46 CMacPellin_DoubleRubber
    {31, 47, Unused::k3},    // 47 CMacGrevan_Std
    {32, 48, Unused::k367},  // 48 CMacTormel7F
    {33,  0, Unused::kNone}, // 49 CMac_SolvikYiTi
    {34, 50, Unused::k36},   // 50 CMacBrisca_Narv_Single
    {34, 51, Unused::k36},   // 51 CMacBrisca_Narv_Double
    {35, 52, Unused::k36},   // 52 CMacCorvane_7F
};

// The type with the extra sixth colour-feed group (columns 16..18) and its own command order.
constexpr int kSixGroupType = 48;
// The type whose control strip is 33 columns wide.
constexpr int kWideStripType = 16;

bool UnusedColumn(Unused unused, int column)
{
    switch (unused) {
    case Unused::k36: return column == 3 || column == 6;
    case Unused::kNone: return false;
    case Unused::k367: return column == 3 || column == 6 || column == 7;
    case Unused::k3456: return column >= 3 && column <= 6;
    case Unused::k3: return column == 3;
    }
    return true;
}

// The order in which the chain editor lists the commands of type 48.
constexpr int kSixGroupCmdOrder[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 23, 31, 13, 14,
                                     18, 15, 16, 17, 24, 25, 26, 27, 28, 29, 30, 21, 22};

bool IsAnyTerryMachine(int type)
{
    switch (type) {
    case 7: case 30: case 34: case 36: case 39: case 42: case 52: return true;
    default: return false;
    }
}

} // namespace

CMachine::CMachine(int typeIndex) : m_nClassType(typeIndex)
{
    const TypeRow& row = kTypes[typeIndex];
    m_nLastControlColumn = 6;
    m_nType = row.reportedType;
    m_pClient = CreateClient(row.client); // a machine without its client is still built
    if (typeIndex == kWideStripType) m_nLastControlColumn = 32;
    InitColumnFlags();
}

CMachine::~CMachine() = default;

BOOL CMachine::IsValid() const { return TRUE; }

BOOL CMachine::IsColumnUnused(int column) const
{
    if (column < 0 || column >= kColumnFlagCount) return TRUE;
    return UnusedColumn(kTypes[m_nClassType].unused, column);
}

void CMachine::InitColumnFlags()
{
    m_bColumnUsed.fill(0);
    for (int i = 0; i < kColumnFlagCount; ++i) {
        const bool sixthGroup = i >= 16 && i <= 18;
        const bool unused = IsColumnUnused(i) || (m_nType != kSixGroupType && sixthGroup);
        m_bColumnUsed[static_cast<std::size_t>(i)] = unused ? 0 : 1;
    }
}

void CMachine::GetCmdSet(std::set<int>& commands) const
{
    if (!m_pClient) return;
    commands.clear();
    const auto mask = static_cast<std::uint32_t>(m_Definition.Cmd);
    for (int n = 1; n <= 31; ++n)
        if (mask & (std::uint32_t{1} << (n - 1))) commands.insert(n);
}

std::unique_ptr<CMachine> CreateMachine(int typeIndex)
{
    if (typeIndex < 0 || typeIndex >= kMachineTypeCount) return nullptr;
    return std::unique_ptr<CMachine>(new (std::nothrow) CMachine(typeIndex));
}

std::unique_ptr<CMachine> CreateMachineFromDefinition(const MachineDefinition& definition)
{
    std::unique_ptr<CMachine> machine = CreateMachine(definition.flag);
    if (!machine) return nullptr;

    auto& used = machine->m_bColumnUsed;
    used.fill(0);
    used[0] = 1;
    used[19] = 1;
    // The counts come from a machine-definition file: a group never holds more than its three
    // columns, so a larger count cannot reach into the next group or past the flags.
    const BYTE counts[5] = {definition.T1C, definition.T2C, definition.T3C, definition.T4C, definition.T5C};
    for (int group = 0; group < 5; ++group) {
        const int first = 1 + 3 * group;
        const int count = counts[group] < 3 ? counts[group] : 3;
        for (int k = 0; k < count; ++k) used[static_cast<std::size_t>(first + k)] = 1;
    }
    if (definition.flag == kSixGroupType) used[16] = used[17] = used[18] = 1;

    machine->m_Definition = definition;
    return machine;
}

BOOL MatchColumns(const ColumnEntries* entries, const CMachine* machine)
{
    if (!entries || !machine) return FALSE;
    for (int i = 1; i <= 18; ++i) {
        const bool used = machine->m_bColumnUsed[static_cast<std::size_t>(i)] == 1;
        if (used != IsColumnEntryPresent((*entries)[static_cast<std::size_t>(i - 1)])) return FALSE;
    }
    return TRUE;
}

void GetCmdOrder(const std::set<int>& commands, int machineType, std::vector<int>& order)
{
    order.clear();
    if (machineType == kSixGroupType) {
        order.assign(std::begin(kSixGroupCmdOrder), std::end(kSixGroupCmdOrder));
        return;
    }
    for (int n : commands) // a std::set is ascending
        if (n >= 1 && n <= 31) order.push_back(n);
}

BOOL IsAnyTerryType(int typeMinus7)
{
    if (typeMinus7 < 0 || typeMinus7 > 45) return FALSE;
    return IsAnyTerryMachine(typeMinus7 + 7);
}

BOOL IsAnyTerryCode21(int machineType, int commandCode)
{
    return IsAnyTerryMachine(machineType) && commandCode == 21;
}

BOOL Is7FTerryType(int machineType) { return machineType == 8 || machineType == 38; }
