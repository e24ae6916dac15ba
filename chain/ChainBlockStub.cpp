// Stand-in definitions of the chain block and loop-table functions used by the pattern data.
#include "chain/ChainBlock.h"
#include "chain/MainLoopTable.h"

#include <cstring>

namespace {
constexpr int kTotalNeedlesOffset = 16364;
}

void InitChainBlock(PatternMainBlock& block)
{
    std::memset(&block, 0, sizeof(block));
    // Has to follow the memset, which would wipe the count back to zero.
    SetChainTotalNeedles(block, 30);
}

int GetChainTotalNeedles(const PatternMainBlock& block)
{
    std::int32_t value = 0;
    // Copied as bytes, so the read does not depend on how raw is aligned.
    std::memcpy(&value, block.raw + kTotalNeedlesOffset, sizeof(value));
    return value;
}

void SetChainTotalNeedles(PatternMainBlock& block, int needles)
{
    const std::int32_t value = needles;
    std::memcpy(block.raw + kTotalNeedlesOffset, &value, sizeof(value));
}

void InitMainLoopTable(MainLoopTable* table, int height)
{
    if (!table)
        return;
    std::memset(table, 0, sizeof(*table));
    // Keeps the low 16 bits of the height, so 65,537 would be stored as 1.
    const WORD h = static_cast<WORD>(height);
    table->entries[0] = MainLoopEntry{1, h, h};
}
