/*
 * Supplies the default block, the checks of its values and the move of its chain section to
 * another needle count. Simple limits sit in tables that one template walks, and the two position
 * lists go through CheckAscendingValues between those tables. The checks only read their section
 * and hand findings back in the caller's vector. The needle-count change, in contrast, writes into
 * the section it is given and can leave it partly converted.
 */
#include "patterndata/MachineParams.h"

#include "chain/ChainBlock.h"
#include "chain/CommandRules.h"
#include "chain/JacquardRows.h"

#include <cstring>
#include <set>

namespace {

// A check of one word: a finding with the code when the word lies outside minimum..maximum.
struct WordRange
{
    int word;
    int code;
    // Both limits are inclusive: a needle count of 30 or 512 passes, 29 or 513 does not.
    int minimum;
    int maximum;
};

// Codes 2 to 21, in code order (code 18, the press picker count, is not checked).
constexpr WordRange kWordChecksBeforeActuators[] = {
    {kMtwTotalNeedles, 2, 30, 512},      {kMtwZeroPosition, 3, 0, 359},
    {kMtwHeelLeft, 4, 0, 359},           {kMtwHeelRight, 5, 0, 359},
    {kMtwHeelRight2, 6, 0, 359},         {kMtwCutPosition, 7, 0, 359},
    {kMtwHeelEnhance, 8, 0, 1},          {kMtw1FDelay, 9, 0, 1},
    {kMtwMainYarnPolarity, 10, 0, 1},    {kMtwMDPolarity, 11, 0, 1},
    {kMtwSpeedEnhance, 12, 60, 140},     {kMtwLcdTime, 13, 30, 200},
    {kMtwStopPosition, 14, 0, 359},      {kMtwBtsr, 15, 0, 1},
    {kMtwSockSuctionAlarm, 16, 0, 1},    {kMtw1FEnforcement, 17, 0, 32},
    {kMtwCamMotor, 19, 0, 1},            {kMtwTwoColourHeel, 20, 0, 1},
    {kMtwActuatorPolarity, 21, 0, 1},
};

// Kept apart from the first table because the actuator positions, code 22, are checked between
// codes 21 and 23.
constexpr WordRange kWordChecksBeforeYarnPositions[] = {
    {kMtwYarnChangeAdvanced, 23, 0, 200},
    {kMtwYarnChangeSlowDown1, 24, 0, 200},
    {kMtwYarnChangeSlowDown2, 25, 0, 200},
};

// The detail must not be 0, since the report drops a finding without detail flags.
void Append(std::vector<tag_CHECK_CODE>& findings, BYTE level, int code, int detail)
{
    tag_CHECK_CODE finding;
    finding.m_nLevel = level;
    finding.m_nCode = code;
    finding.m_nDetail = detail;
    findings.push_back(finding);
}

template <std::size_t N>
void CheckWords(const WORD (&section)[kMachineTypeWords], const WordRange (&checks)[N],
                std::vector<tag_CHECK_CODE>& findings)
{
    for (const WordRange& check : checks) {
        // The unsigned word is widened to int, so it is never negative: 65535 fails on the
        // maximum, and a minimum of 0 never triggers.
        const int value = section[check.word];
        if (value < check.minimum || value > check.maximum)
            Append(findings, kCheckError, check.code, 1);
    }
}

} // namespace

void InitMachineTypeParams(WORD (&section)[kMachineTypeWords])
{
    // The parameter is a reference to the array, so sizeof gives all 96 bytes; with a plain
    // pointer it would give only the pointer's size.
    std::memset(section, 0, sizeof section);
    // These defaults pass CheckMachineTypeParams. Needle count, speed and LCD time could not stay
    // 0, because their ranges start at 30, 60 and 30.
    section[kMtwMachineType] = 1;
    section[kMtwTotalNeedles] = 144;
    section[kMtwHeelEnhance] = 1;
    section[kMtwMDPolarity] = 1;
    section[kMtwSpeedEnhance] = 140;
    section[kMtwLcdTime] = 100;
    section[kMtwStopPosition] = 120;
}

void InitMacChainSection(MacChainSection& section)
{
    ResetChainPart(section.part);
    section.part.partType = kPartFastReset;
    for (tagChainAction& action : section.actions)
        ResetChainAction(action);
    std::memset(section.needleSelection, 0, sizeof section.needleSelection);
}

void InitMachineParamBlock(MachineParamBlock& block)
{
    // Clearing comes first, as it would wipe the defaults set below. It also zeroes the 2-byte gap
    // before the chain section, so the block holds no stray bytes.
    std::memset(&block, 0, sizeof block);
    InitMachineTypeParams(block.m_MachineType);
    InitMacChainSection(block.m_Chain);
}

int CheckAscendingValues(const WORD* values, int count)
{
    if (!values || count <= 0)
        return 0;
    int flags = 0;
    int previous = values[0];
    int nonZero = 0;
    std::set<int> seen;
    for (int i = 0; i < count; ++i) {
        const int value = values[i];
        // A skipped zero leaves previous alone, so 90, 0, 45 is still found to descend.
        if (value == 0)
            continue;
        if (!(flags & kAscendingDescending) && previous > value)
            flags |= kAscendingDescending;
        // A descent hides later values of 360 or more: 100, 50, 400 gives only flag 4, while 400,
        // 50 gives 1 + 4 = 5.
        if (!(flags & (kAscendingAtLeast360 | kAscendingDescending)) && value >= 360)
            flags |= kAscendingAtLeast360;
        seen.insert(value);
        ++nonZero;
        previous = value;
    }
    // Duplicates need this separate count, because the descent test is strict: 90, 90 leaves one
    // value in the set against two counted, and gives only flag 2.
    if (static_cast<int>(seen.size()) < nonZero)
        flags |= kAscendingRepeated;
    return flags;
}

void CheckMachineTypeParams(const WORD (&section)[kMachineTypeWords], std::vector<tag_CHECK_CODE>& findings)
{
    findings.clear();
    const int type = section[kMtwMachineType];
    if (type >= 4 && type <= 10)
        Append(findings, kCheckWarning, 1, 2);
    else if (type > 10)
        Append(findings, kCheckError, 1, 1);
    CheckWords(section, kWordChecksBeforeActuators, findings);
    // Flags of 0 mean the list is in order and skip the finding; otherwise they become its detail.
    if (const int flags = CheckAscendingValues(&section[kMtwActuatorPositions], 6))
        Append(findings, kCheckError, 22, flags);
    CheckWords(section, kWordChecksBeforeYarnPositions, findings);
    if (const int flags = CheckAscendingValues(&section[kMtwYarnChangePositions], 5))
        Append(findings, kCheckError, 26, flags);
}

void CheckRubberParams(const DWORD (&rubber)[kRubberValues], std::vector<tag_CHECK_CODE>& findings)
{
    findings.clear();
    for (int i = 0; i < kCheckedRubberValues; ++i) {
        if (rubber[i] > 719) {
            // Code 36 stands for the whole table and carries no index, so the first bad value
            // settles the result.
            Append(findings, kCheckError, 36, 1);
            return;
        }
    }
}

void CheckValveParams(const WORD (&valves)[kValveValues], std::vector<tag_CHECK_CODE>& findings)
{
    findings.clear();
    for (const WORD value : valves) {
        if (value > 80) {
            Append(findings, kCheckError, 37, 1);
            return;
        }
    }
}

BOOL ChangeMacNeedleCount(int machineType, MacChainSection& section, int newCount, int oldCount)
{
    // This comes before the test for equal counts, so a change from 20 to 20 is refused rather
    // than reported as done.
    if (!NeedleCountInRange(newCount) || !NeedleCountInRange(oldCount))
        return FALSE;
    if (newCount == oldCount)
        return TRUE;
    // The rows are converted in place before the part is tried. A caller that needs all or nothing
    // has to pass a copy of the section and keep it only on TRUE.
    const BOOL resampled = ResampleJacquardRows(oldCount, newCount, section.needleSelection);
    ChainPart part;
    std::memcpy(&part, &section.part, sizeof part);
    if (!ScalePartCommands(part, oldCount, newCount, nullptr, machineType))
        return FALSE;
    std::memcpy(&section.part, &part, sizeof part);
    // By now the new part is already stored, so FALSE here does not mean that the section is
    // unchanged.
    return resampled;
}
