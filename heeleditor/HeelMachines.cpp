/*
 * Builds machine descriptions from a fixed table of six types and finds a type again from its
 * column flags. BuildMachine turns a row into a full CMachine, and CClient::FindType rebuilds each
 * candidate in the client's type range to compare it. The type number is the row's position in the
 * table, so reordering rows renumbers the machines.
 */
#include "heeleditor/HeelMachines.h"

#include <initializer_list>

namespace kelvary {

namespace {

struct MachineRow
{
    const char* className;
    const char* modelCode;
    CClient client;
    std::initializer_list<int> unusedColumns;
    bool featuresOff18To22;
    int count;
};

const MachineRow& Row(int type)
{
    static const MachineRow kRows[6] = {
        {"CLombergNormal", "L001", CClient(0, 2, 0, 1), {3, 6}, false, 4},
        {"CLomberg2lu", "L002", CClient(0, 2, 0, 1), {3, 6}, false, 4},
        {"CPravikNormal", "R001", CClient(1, 2, 2, 3), {3, 6}, true, 4},
        {"CPravik2lu", "R002", CClient(1, 2, 2, 3), {}, true, 4},
        {"CCorvaneNormal", "C001", CClient(2, 2, 4, 5), {3, 6}, false, 4},
        {"CCorvane2lu", "C002", CClient(2, 2, 4, 5), {3, 7, 8, 9}, false, 5},
    };
    return kRows[type];
}

} // namespace

CMachine::CMachine()
{
    // The default description: every column unused, every feature on.
    m_columnFlags.fill(FALSE);
    m_featureFlags.fill(TRUE);
}

BOOL CMachine::IsColumnUnused(int column) const
{
    // Outside the range a column counts as unused, while IsFeatureOff reports an unknown feature
    // as not off.
    if (column < 0 || column >= kColumnCount) return TRUE;
    return !m_columnFlags[size_t(column)];
}

BOOL CMachine::IsFeatureOff(int index) const
{
    if (index < 0 || index >= kFeatureCount) return FALSE;
    return !m_featureFlags[size_t(index)];
}

bool BuildMachine(int type, CMachine& target)
{
    // Row indexes its array unchecked, so this test must come first; target stays untouched on
    // failure.
    if (type < 0 || type > 5) return false;
    const MachineRow& row = Row(type);
    CMachine m;
    m.m_strModelCode = QString::fromLatin1(row.modelCode);
    m.m_nType = type;
    m.m_client = row.client;
    m.m_nCount = row.count;
    // Starts from all columns used, the reverse of the constructor, then clears the listed ones:
    // type 5 clears 3, 7, 8 and 9.
    m.m_columnFlags.fill(TRUE);
    for (int c : row.unusedColumns) m.m_columnFlags[size_t(c)] = FALSE;
    m.m_featureFlags.fill(TRUE);
    if (row.featuresOff18To22)
        for (int i = 18; i <= 22; ++i) m.m_featureFlags[size_t(i)] = FALSE;
    target = m;
    return true;
}

const char* MachineClassName(int type) { return type >= 0 && type <= 5 ? Row(type).className : ""; }

int CClient::FindType(const std::array<int, 15>& columnFlags) const
{
    for (int type = m_nFirstType; type <= m_nLastType; ++type) {
        CMachine machine;
        if (!BuildMachine(type, machine)) continue;
        bool match = true;
        // Entry 0 of columnFlags is column 1 and entry 14 is column 15; column 0 is not compared.
        for (int column = 1; column <= 15 && match; ++column)
            match = (machine.m_columnFlags[size_t(column)] != FALSE) == (columnFlags[size_t(column - 1)] != 0);
        // The lowest matching type wins: types 0 and 1 have equal columns, so a range holding both
        // gives 0.
        if (match) return type;
    }
    return -1;
}

} // namespace kelvary
