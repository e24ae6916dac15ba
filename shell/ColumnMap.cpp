/*
 * Turns the column counts of a machine definition into the PAT handler's table of column numbers,
 * then hands that table to the registered handler. The map is a snapshot, so it has to be rebuilt
 * after the current definition changes.
 */
#include "shell/ColumnMap.h"

#include "patterndata/DocHandler.h"
#include "patterndata/FileTypes.h"
#include "patterndata/PatternData.h"
#include "shell/AppContext.h"

#include <algorithm>

std::vector<WORD> BuildPatColumnMap(const MachineDefinition& definition)
{
    const int type = definition.flag;
    const int groups = (type == 48 || type == 53) ? 7 : 6;
    std::vector<WORD> map(ColumnMapEntryCount(static_cast<DWORD>(groups)), kColumnMapNoColumn);
    const BYTE counts[5] = {definition.T1C, definition.T2C, definition.T3C, definition.T4C, definition.T5C};
    WORD number = 1;
    for (int g = 0; g < 5; ++g) {
        // The counts come from a machine file: a group owns three entries and no more.
        const int count = std::min<int>(counts[g], kColumnsPerGroup);
        // Numbering runs on across groups while unused entries stay empty: counts 2 and 3 give 1,
        // 2, none, 3, 4, 5.
        for (int i = 0; i < count; ++i)
            map[static_cast<std::size_t>(g * kColumnsPerGroup + i)] = number++;
    }
    // Entries 0 to 14 belong to the five feeds, and type 48's 20 entries leave 18 and 19 for the
    // closing pair.
    if (type == 48) {
        for (int i = 15; i <= 17; ++i)
            map[static_cast<std::size_t>(i)] = number++;
    }
    map[map.size() - 2] = kColumnMapBaseColour;
    map[map.size() - 1] = kColumnMapEmptyMarker;
    return map;
}

BOOL RebuildPatColumnMap()
{
    CBaseDocX* handler = FindDocHandler(kFileTypePAT);
    if (!handler) return FALSE;
    const std::vector<WORD> map = BuildPatColumnMap(CurrentMachineDefinition());
    handler->SetColumnMap(map.data(), static_cast<DWORD>(map.size()));
    return TRUE;
}
