/*
 * Resets the chain's fixed-layout records and reads or packs their bit fields. A valve position
 * has ten bits split over two places: the low nine sit above the valve number in the row's word,
 * bit 9 in the action's valveSigns. Reading, storing and packing must keep to the same split.
 */
#include "chain/ChainRecords.h"

#include <cstring>

void ResetChainPart(ChainPart& part)
{
    std::memset(&part, 0, sizeof part);
    // Zero is the type of a start part, so a cleared slot needs 15 to count as empty.
    part.partType = kPartTypeCount;
}

void ResetChainAction(tagChainAction& action)
{
    std::memset(&action, 0, sizeof action);
    for (ChainSelectorEntry& entry : action.selectors) {
        entry.dataIndex = kSelectionRows;
        entry.mode = 0;
    }
}

bool IsHeelPartType(const ChainPart& part)
{
    return part.partType == kPartHeel || part.partType == kPartToe;
}

int CircleControlCount(const ChainPart& part)
{
    // Searching from the end counts gaps: actions in rows 1 and 3 give 3.
    for (int i = kCircleControlRows - 1; i >= 0; --i) {
        const int action = part.circleControl[i].action();
        if (action >= 1 && action <= kChainActions)
            return i + 1;
    }
    return 0;
}

bool EndsWithHeelContinuous(const ChainPart& part)
{
    if (!IsHeelPartType(part))
        return false;
    const int count = CircleControlCount(part);
    return count > 0 && part.circleControl[count - 1].feature() == kFeatureHeelContinuous;
}

WORD GetValvePosition(int rowNumber, const tagChainAction& action)
{
    if (rowNumber < 1 || rowNumber > kValveRows)
        return 0;
    const unsigned low = static_cast<unsigned>(action.valves[rowNumber - 1]) >> 7;
    const unsigned high = (action.valveSigns >> (rowNumber - 1)) & 1u;
    return static_cast<WORD>((high << 9) | (low & 0x1FF));
}

void SetValvePosition(int value, tagChainAction& action, int rowNumber, bool isHeelAction)
{
    if (rowNumber < 1 || rowNumber > kValveRows)
        return;
    // The cap is for ordinary actions only; a heel value must arrive in stored form, 517 for -5.
    if (!isHeelAction && value >= 1000)
        value = 999;
    const unsigned v = static_cast<unsigned>(value) & 0x3FF;
    const WORD word = action.valves[rowNumber - 1];
    // Position 600 puts 88 into the word and sets the row's sign bit; 88 alone must clear a bit
    // left from before.
    action.valves[rowNumber - 1] = static_cast<WORD>((word & 0x7F) | ((v & 0x1FF) << 7));
    const DWORD bit = DWORD{1} << (rowNumber - 1);
    if (v & 0x200)
        action.valveSigns |= bit;
    else
        action.valveSigns &= ~bit;
}

int SignedValvePosition(WORD position10)
{
    const int magnitude = position10 & 0x1FF;
    return (position10 & 0x200) ? -magnitude : magnitude;
}

// Touches no action: the caller merges word and sign bit itself. A row number outside 1..32 still
// packs the word but loses bit 9.
PackedValveRow PackValveRow(const ValveRowEdit& row, bool isHeelAction, int rowNumber)
{
    int position = row.position;
    if (!isHeelAction && position > 999)
        position = 999;
    const unsigned p = static_cast<unsigned>(position) & 0x3FF;
    PackedValveRow packed;
    packed.word = static_cast<WORD>((static_cast<unsigned>(row.valveNumber) & 0x7F) | ((p & 0x1FF) << 7));
    if ((p & 0x200) && rowNumber >= 1 && rowNumber <= kValveRows)
        packed.signBit = DWORD{1} << (rowNumber - 1);
    packed.state = row.state;
    return packed;
}
