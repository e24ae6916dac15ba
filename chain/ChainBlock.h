// Stand-in for the chain block header while the chain model is written: the block is an
// opaque 16,384-byte image reached only through sizeof, memcpy and the functions below.
#pragma once

#include "platform/WinTypes.h"

#pragma pack(push, 1)
struct PatternMainBlock
{
    BYTE raw[16384];
};
#pragma pack(pop)

static_assert(sizeof(PatternMainBlock) == 16384);

// Resets the block to an empty chain.
void InitChainBlock(PatternMainBlock& block);
// The total needle count the chain was made for (32-bit at offset 16,364).
int GetChainTotalNeedles(const PatternMainBlock& block);
void SetChainTotalNeedles(PatternMainBlock& block, int needles);
