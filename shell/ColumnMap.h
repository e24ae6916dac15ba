// The column map the PAT format handler writes into new patterns and files: built from the
// current machine's definition.
#pragma once

#include "machines/MachineDefinition.h"
#include "platform/WinTypes.h"

#include <vector>

// Columns a colour-feed group holds; larger counts in a definition are taken as this many.
constexpr int kColumnsPerGroup = 3;

// The map of a definition: 7 groups for type index 48 or 53, else 6, so 3 × groups − 1 entries,
// all 0xFFFF; the columns of the five colour-feed groups numbered from 1 in order (group g at
// entries 3g .. 3g + count − 1); for type 48 the next three numbers in entries 15 to 17; then the
// base colour 0 and the empty marker 16 in the last two entries. A group never takes more than
// three entries, whatever count the definition gives.
std::vector<WORD> BuildPatColumnMap(const MachineDefinition& definition);

// Replaces the PAT handler's column map by the map of the current machine's definition; FALSE
// only when no PAT handler is registered.
BOOL RebuildPatColumnMap();
