// Stand-in for the pattern-loop table header while the chain model is written.
#pragma once

#include "platform/WinTypes.h"

// One pattern-loop entry: rows 1-based in memory.
struct MainLoopEntry
{
    WORD loopStart;
    WORD loopEnd;
    WORD loopCount;
};

struct MainLoopTable
{
    MainLoopEntry entries[20];
};

static_assert(sizeof(MainLoopEntry) == 6);
static_assert(sizeof(MainLoopTable) == 120);

// Zeroes the table and sets entry 0 to {1, height, height}; nothing for a NULL table.
void InitMainLoopTable(MainLoopTable* table, int height);
