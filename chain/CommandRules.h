// The per-machine rules of chain command values (which commands have a value or a state,
// which values follow the needle count, the allowed range) and the change of a chain's total
// needle count. The machine type is the catalogue's type index 0..52.
#pragma once

#include "chain/ChainBlock.h"

// What the range of a command value depends on.
struct CommandContext
{
    int needles = 0;    // total needles of the chain
    int heelMode = 0;   // 0 ordinary, 1 plain action in a heel part, 2 heel closing action
    int heelCentre = 0; // heel centre of the part's heel run
};

struct CommandValueRange
{
    int minimum = 0;
    int maximum = 0;
};

constexpr int kMaxCommandValue = 511; // the nine bits of the value field
constexpr int kMaxCommandCode = 31;   // the five bits of the code field

// The value cell of these commands is read-only and not range-checked.
bool CommandHasNoValue(int machineType, int code);
// The state cell of these commands is not used.
bool CommandHasNoState(int machineType, int code);
// The value of these commands does not follow the needle count.
bool IsFixedValueCommand(int machineType, int code);
CommandValueRange GetCommandValueRange(int machineType, const CommandContext& context, int code);

// Rescales the needle-position command values of the part from oldNeedles to newNeedles.
// FALSE when either count lies outside 30..512. With a block, heel actions of that block give
// the heel ranges. A value that was in range stays in range; none is wrapped into its field.
bool ScalePartCommands(ChainPart& part, int oldNeedles, int newNeedles, const PatternMainBlock* block,
                       int machineType);
// Moves the whole chain to another total needle count: the needle-selection rows are
// resampled, every part's commands and the heel offsets of heel/toe parts rescaled, and the
// count stored. FALSE and the block unchanged for a count outside 30..512 or a block whose
// own count lies outside that range.
bool ChangeChainNeedleCount(int machineType, PatternMainBlock& block, int newNeedles);
