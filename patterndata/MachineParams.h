// The machine parameter block that the machine's controller keeps (positions in degrees,
// polarities, speeds, the rubber and valve tables, one chain part with eight actions and its
// needle-selection rows), its defaults, its range checks and the needle-count change of its
// chain section.
#pragma once

#include "chain/ChainRecords.h"
#include "platform/WinTypes.h"

#include <cstddef>
#include <cstdint>
#include <vector>

inline constexpr int kMachineTypeWords = 48;
inline constexpr int kRubberValues = 20;
inline constexpr int kCheckedRubberValues = 12;
inline constexpr int kValveValues = 99;
inline constexpr int kMacChainActions = 8;
inline constexpr int kMacExtensionBytes = 452;
inline constexpr int kMacKeyBytes = 52;

// The chain section: one part, its eight actions and the 20 needle-selection rows; 3,420 bytes,
// aligned to 4 bytes in the block.
struct alignas(4) MacChainSection
{
    ChainPart part;
    tagChainAction actions[kMacChainActions];
    BYTE needleSelection[kSelectionRows][kSelectionRowBytes];
};

static_assert(sizeof(MacChainSection) == 3420);
static_assert(offsetof(MacChainSection, actions) == 124);
static_assert(offsetof(MacChainSection, needleSelection) == 860);

// The block in memory, copied as a whole. A 2-byte gap lies between m_Valve and m_Chain.
struct MachineParamBlock
{
    WORD m_MachineType[kMachineTypeWords]; // the machine-type section (word meanings below)
    DWORD m_Rubber[kRubberValues];         // the first 12 are checked (<= 719)
    WORD m_Valve[kValveValues];            // each checked (<= 80)
    MacChainSection m_Chain;
    BYTE m_Extension[kMacExtensionBytes];  // further machine data, carried unchanged
    BYTE m_ClientTag[8];
    DWORD m_nChecksum;
    BYTE m_Key[kMacKeyBytes];
};

static_assert(sizeof(MachineParamBlock) == 4312);
static_assert(offsetof(MachineParamBlock, m_Rubber) == 96);
static_assert(offsetof(MachineParamBlock, m_Valve) == 176);
static_assert(offsetof(MachineParamBlock, m_Chain) == 376);
static_assert(offsetof(MachineParamBlock, m_Extension) == 3796);
static_assert(offsetof(MachineParamBlock, m_ClientTag) == 4248);
static_assert(offsetof(MachineParamBlock, m_nChecksum) == 4256);
static_assert(offsetof(MachineParamBlock, m_Key) == 4260);

// Words of the machine-type section that the checks and defaults name.
enum MachineTypeWord : int {
    kMtwMachineType = 0,  // machine type of the controller
    kMtwTotalNeedles = 1,
    kMtwZeroPosition = 2,
    kMtwHeelLeft = 3,
    kMtwHeelRight = 4,
    kMtwHeelRight2 = 5,
    kMtwCutPosition = 6,
    kMtwHeelEnhance = 7,
    kMtw1FDelay = 8,
    kMtwMainYarnPolarity = 9,
    kMtwMDPolarity = 10,
    kMtwSpeedEnhance = 11,
    kMtwLcdTime = 12,
    kMtwStopPosition = 13,
    kMtwBtsr = 14,
    kMtwSockSuctionAlarm = 15,
    kMtw1FEnforcement = 16,
    kMtwPressPickerCount = 17,
    kMtwCamMotor = 18,
    kMtwTwoColourHeel = 19,
    kMtwActuatorPolarity = 24,
    kMtwActuatorPositions = 25, // 6 words
    kMtwYarnChangeAdvanced = 32,
    kMtwYarnChangeSlowDown1 = 33,
    kMtwYarnChangeSlowDown2 = 34,
    kMtwYarnChangePositions = 35, // 5 words
};

// One finding of a check.
struct tag_CHECK_CODE
{
    BYTE m_nLevel = 0;        // 1 warning, 2 error
    std::int32_t m_nCode = 0; // check code
    std::int32_t m_nDetail = 0; // 1 in general; code 1: 2 unknown machine type, 1 invalid;
                                // codes 22 and 26: the flags of CheckAscendingValues
};

inline constexpr BYTE kCheckWarning = 1;
inline constexpr BYTE kCheckError = 2;

// Flags of CheckAscendingValues.
inline constexpr int kAscendingAtLeast360 = 1;
inline constexpr int kAscendingRepeated = 2;
inline constexpr int kAscendingDescending = 4;

// The defaults: the machine-type defaults, tables 0, a reset chain section, extension, tag,
// checksum and key 0.
void InitMachineParamBlock(MachineParamBlock& block);
// All 48 words 0, then word 0 = 1, 1 = 144, 7 = 1, 10 = 1, 11 = 140, 12 = 100, 13 = 120.
void InitMachineTypeParams(WORD (&section)[kMachineTypeWords]);
// A reset part of type 13, eight reset actions and cleared needle-selection rows.
void InitMacChainSection(MacChainSection& section);

// Each empties the findings first, then appends them in code order.
void CheckMachineTypeParams(const WORD (&section)[kMachineTypeWords], std::vector<tag_CHECK_CODE>& findings);
void CheckRubberParams(const DWORD (&rubber)[kRubberValues], std::vector<tag_CHECK_CODE>& findings);
void CheckValveParams(const WORD (&valves)[kValveValues], std::vector<tag_CHECK_CODE>& findings);
// The flags of the non-zero values (zeros are skipped): kAscendingDescending when one is smaller
// than the one before, kAscendingRepeated when values repeat, kAscendingAtLeast360 when one is
// 360 or more before any descent. 0 for NULL or count 0.
int CheckAscendingValues(const WORD* values, int count);

// Moves the chain section from oldCount to newCount total needles: both must lie in 30..512
// (FALSE otherwise, nothing changed); equal counts give TRUE. The needle-selection rows are
// resampled, then the part's commands rescaled on a copy that replaces the part only when that
// succeeds. FALSE when the rescaling fails (the rows keep their new form), else whether the rows
// were resampled.
BOOL ChangeMacNeedleCount(int machineType, MacChainSection& section, int newCount, int oldCount);
