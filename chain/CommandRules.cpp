/*
 * Decides by machine type and command code whether a command has a value or a state and how large
 * the value may be, and applies these rules when a chain moves to another needle count.
 * ScalePartCommands asks GetCommandValueRange for the limits under the old and the new count, and
 * leaves alone the codes named by IsFixedValueCommand. ChangeChainNeedleCount drives the whole
 * change: it resamples the needle rows, then scales the part slots. The machine groups are plain
 * number lists, so an unlisted type gets the default behaviour.
 */
#include "chain/CommandRules.h"

#include "chain/ChainBlock.h"
#include "chain/JacquardRows.h"
#include "machines/Machine.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {

bool InGroupA(int machineType)
{
    switch (machineType) {
    case 0: case 4: case 5: case 6: case 7: case 28: case 29: case 30:
    case 42: case 48: case 50: case 51: case 52:
        return true;
    default:
        return false;
    }
}

bool InGroupB(int machineType)
{
    return InGroupA(machineType) || machineType == 41 || machineType == 45 || machineType == 46;
}

bool IsSevenFeederTerry(int machineType)
{
    return machineType == 8 || machineType == 38;
}

bool IsByteFeederType(int machineType)
{
    return machineType == 48 || machineType == 52;
}

bool InRange(int value, const CommandValueRange& range)
{
    return value >= range.minimum && value <= range.maximum;
}

// Rounds value x newN / oldN to the nearest integer, halves up (in tenths, as the machine does).
std::int64_t RescaleRounded(std::int64_t value, std::int64_t newN, std::int64_t oldN)
{
    // Only the first decimal decides: 5 x 3 / 2 gives 75 tenths, so result is 7, the remainder 5
    // is above 4, and 8 is returned. oldN must not be zero; the callers check the counts against
    // the needle range first.
    const std::int64_t t = value * newN * 10 / oldN;
    std::int64_t result = t / 10;
    if (t - result * 10 > 4)
        ++result;
    return result;
}

} // namespace

bool CommandHasNoValue(int machineType, int code)
{
    if (IsSevenFeederTerry(machineType) && code == 20)
        return true;
    switch (code) {
    case 15: case 24: case 30:
        return true;
    case 21:
        return !(machineType == 13 || IsAnyTerryCode21(machineType, code) || IsByteFeederType(machineType));
    case 22:
        return !IsByteFeederType(machineType);
    default:
        return false;
    }
}

bool CommandHasNoState(int machineType, int code)
{
    if (code == 21 && machineType == 13)
        return true;
    if ((code == 21 || code == 22) && IsByteFeederType(machineType))
        return true;
    if (code == 20 && IsSevenFeederTerry(machineType))
        return true;
    switch (code) {
    case 13: case 14: case 15: case 17: case 21: case 22: case 24: case 30:
        return true;
    case 31:
        return !InGroupA(machineType);
    default:
        return false;
    }
}

bool IsFixedValueCommand(int machineType, int code)
{
    switch (code) {
    case 13: case 14: case 15: case 17: case 24: case 26: case 27: case 29: case 30:
        return true;
    case 31:
        return !InGroupA(machineType);
    case 21:
        return !(machineType == 13 || IsByteFeederType(machineType));
    case 22:
        return !IsByteFeederType(machineType);
    default:
        return false;
    }
}

CommandValueRange GetCommandValueRange(int machineType, const CommandContext& context, int code)
{
    // The code whose limit applies, which can differ from the command's own. On type 7, code 18
    // takes the limit 16 of code 13, and in group B code 31 becomes 23 and so falls into the
    // needle-based default.
    int effective = code;
    if (InGroupB(machineType)) {
        if (code == 31)
            effective = 23;
        else if ((code == 21 || code == 22) && IsByteFeederType(machineType))
            effective = 26;
        else if (code == 18 && (machineType == 7 || machineType == 48))
            effective = 13;
    }
    if (machineType == 13 && code == 21)
        effective = 28;

    CommandValueRange range;
    if (IsAnyTerryCode21(machineType, code)) {
        range.maximum = kMaxCommandValue;
        return range;
    }
    const std::int64_t needles = context.needles;
    std::int64_t maximum = 0;
    switch (effective) {
    case 13: case 14: maximum = 16; break;
    case 17: maximum = 80; break;
    case 25: maximum = needles / 4; break;
    case 26: case 27: maximum = kMaxCommandValue; break;
    case 28: maximum = needles <= 30 ? needles : 30; break;
    case 31: maximum = 50; break;
    default:
        // With 100 needles the maximum is 99 without a heel mode, 199 in mode 1, and 149 in mode 2
        // with the centre at 50, each before the cap below.
        if (context.heelMode == 1)
            maximum = 2 * needles - 1;
        else if (context.heelMode == 2)
            maximum = static_cast<std::int64_t>(context.heelCentre) + needles - 1;
        else
            maximum = needles - 1;
        maximum = std::min<std::int64_t>(maximum, kMaxCommandValue);
        break;
    }
    range.maximum = static_cast<int>(std::clamp<std::int64_t>(maximum, INT32_MIN, INT32_MAX));
    return range;
}

bool ScalePartCommands(ChainPart& part, int oldNeedles, int newNeedles, const PatternMainBlock* block,
                       int machineType)
{
    // This is the only failure, and it comes before the first write, so a false result leaves the
    // part unchanged.
    if (!NeedleCountInRange(oldNeedles) || !NeedleCountInRange(newNeedles))
        return false;
    if (oldNeedles == newNeedles)
        return true;
    for (int s = 0; s < kCommandSets; ++s) {
        const int cy = part.commandSetCY[s];
        // A set without a usable circle-control row counts as action 0, so its commands are still
        // scaled.
        const int action = (cy >= 1 && cy <= kCircleControlRows) ? part.circleControl[cy - 1].action() : 0;
        int heelMode = 0;
        if (block) {
            if (IsPlainActionInHeelPart(*block, action, machineType))
                heelMode = 1;
            if (IsHeelClosingAction(*block, action))
                heelMode = 2;
        }
        // The heel centre is taken as the needle count, so mode 2 has the range of mode 1.
        const CommandContext oldContext{oldNeedles, heelMode, oldNeedles};
        const CommandContext newContext{newNeedles, heelMode, newNeedles};
        for (int r = 0; r < kCommandSetWords; ++r) {
            BIT_CMD_UNION word = part.commandSets[s][r];
            if (IsFixedValueCommand(machineType, word.code()))
                continue;
            const CommandValueRange oldRange = GetCommandValueRange(machineType, oldContext, word.code());
            const CommandValueRange newRange = GetCommandValueRange(machineType, newContext, word.code());
            // Has to be judged with the old value and the old range. From 100 to 50 needles a
            // plain 99 becomes 49.5, rounds to 50 and is cut to 49. A value that was already out
            // of range is scaled but stays uncut unless it exceeds kMaxCommandValue.
            const bool wasValid = InRange(word.value(), oldRange);
            std::int64_t value = RescaleRounded(word.value(), newNeedles, oldNeedles);
            // A value that fitted keeps fitting, and none is cut to the low bits of its field.
            if (value > newRange.maximum && (wasValid || value > kMaxCommandValue))
                value = std::max(newRange.maximum, 0);
            word.setValue(static_cast<int>(std::min<std::int64_t>(value, kMaxCommandValue)));
            part.commandSets[s][r] = word;
        }
    }
    return true;
}

bool ChangeChainNeedleCount(int machineType, PatternMainBlock& block, int newNeedles)
{
    if (!NeedleCountInRange(newNeedles))
        return false;
    const int oldNeedles = GetChainTotalNeedles(block);
    if (oldNeedles == newNeedles)
        return true;
    // A count outside the range comes from a damaged block; nothing can be scaled from it.
    if (!NeedleCountInRange(oldNeedles))
        return false;

    // Everything is done on a copy and stored together, so a failure leaves the block as it was.
    PatternMainBlock scaled;
    std::memcpy(&scaled, &block, sizeof scaled);
    if (!ResampleJacquardRows(oldNeedles, newNeedles, scaled.needleSelection))
        return false;
    // Covers all slots of the block, not just those within the chain's part count.
    for (int n = 0; n < kChainPartSlots; ++n) {
        ChainPart& part = scaled.parts[n];
        // The heel queries look at the chain as it stands; rescaling does not change them.
        if (!ScalePartCommands(part, oldNeedles, newNeedles, &block, machineType))
            return false;
        if (IsHeelPartType(part)) {
            const std::int64_t offset = RescaleRounded(part.heelOffset, newNeedles, oldNeedles);
            // The offset is a single byte, so a larger result is held at 255; without the limit,
            // 256 would be stored as 0.
            part.heelOffset = static_cast<BYTE>(std::min<std::int64_t>(offset, 255));
        }
    }
    scaled.totalNeedles = static_cast<DWORD>(newNeedles);
    std::memcpy(&block, &scaled, sizeof block);
    return true;
}
