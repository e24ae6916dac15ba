// The catalogue of machine types (index 0..52): the machine object of each type with its client,
// its column flags and its chain command set, the factories and the predicates on the type index.
#pragma once

#include "machines/Client.h"
#include "machines/MachineDefinition.h"
#include "platform/WinTypes.h"

#include <array>
#include <memory>
#include <set>
#include <vector>

// Number of machine types (type index 0..52).
inline constexpr int kMachineTypeCount = 53;
// Number of column flags: column 0 the base column, 1-3 .. 13-15 colour-feed groups 1 to 5,
// 16-18 a sixth group that only type 48 has, 19 the last column.
inline constexpr int kColumnFlagCount = 20;

// One machine of the catalogue. Built only by CreateMachine and CreateMachineFromDefinition;
// the caller owns it, and it owns its client.
class CMachine
{
public:
    CMachine(const CMachine&) = delete;
    CMachine& operator=(const CMachine&) = delete;
    virtual ~CMachine();

    virtual BOOL IsValid() const;
    // Whether the machine leaves that column (0..19) unused; any other column counts as unused.
    virtual BOOL IsColumnUnused(int column) const;

    // Fills m_bColumnUsed from IsColumnUnused: columns 16..18 only for type 48.
    void InitColumnFlags();

    // Replaces the set with the chain commands 1..31 whose bit n - 1 is set in m_Definition.Cmd.
    // A machine without a client object leaves the set as it was.
    void GetCmdSet(std::set<int>& commands) const;

    // The client object, or NULL when its allocation failed.
    CClient* GetClient() const { return m_pClient.get(); }

    // Resource id of the machine's own window icon; 0 for none (the catalogue's machines have
    // none, so the main window keeps its default icon).
    int GetIconResourceId() const { return 0; }

    int m_nType = 0;                     // the type index the machine reports (25, 29, 49 report 14, 28, 0)
    std::unique_ptr<CClient> m_pClient;  // owned; NULL only when its allocation failed
    int m_nLastControlColumn = 6;        // the control strip is this + 1 columns wide (7, or 33 for type 16)
    std::array<BYTE, kColumnFlagCount> m_bColumnUsed{}; // 1 for each column the machine uses
    MachineDefinition m_Definition;      // the definition it was built from; empty from CreateMachine

private:
    friend std::unique_ptr<CMachine> CreateMachine(int typeIndex);
    explicit CMachine(int typeIndex); // typeIndex in 0..kMachineTypeCount - 1

    int m_nClassType = 0; // the catalogue entry the machine was built from
};

// A new machine of that type index; NULL for an index outside 0..52 or when memory runs out.
std::unique_ptr<CMachine> CreateMachine(int typeIndex);

// The machine of the definition's type with its column flags rebuilt from the group sizes (each
// group holds at most three columns) and a copy of the definition; NULL when the type is unknown.
std::unique_ptr<CMachine> CreateMachineFromDefinition(const MachineDefinition& definition);

// TRUE when for every column i = 1..18 the machine's flag i is set exactly when entry i - 1 is
// present. FALSE when either is missing.
BOOL MatchColumns(const ColumnEntries* entries, const CMachine* machine);

// Clears the vector and fills it with the chain commands in the order the chain editor shows
// them: type 48 has a fixed order, whatever the set holds; every other type lists the members of
// the set among 1..31 in ascending order.
void GetCmdOrder(const std::set<int>& commands, int machineType, std::vector<int>& order);
inline std::vector<int> GetCmdOrder(const std::set<int>& commands, int machineType)
{
    std::vector<int> order;
    GetCmdOrder(commands, machineType, order);
    return order;
}

// The selectable-terry machines 7, 30, 34, 36, 39, 42 and 52. The argument is the machine type
// index minus 7 (0..45); anything outside that range gives FALSE.
BOOL IsAnyTerryType(int typeMinus7);
// TRUE only for chain command code 21 on a selectable-terry machine type.
BOOL IsAnyTerryCode21(int machineType, int commandCode);
// The 7F terry machines, types 8 and 38.
BOOL Is7FTerryType(int machineType);
