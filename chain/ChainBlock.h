// The chain block: the fixed 16,384-byte image of a chain (72 parts, 50 actions, 20
// needle-selection rows, three density tables, total needles, checksum, name). It is the first
// block of a pattern image and is copied whole, with memcpy.
#pragma once

#include "chain/ChainFault.h"
#include "chain/ChainRecords.h"

#include <QString>
#include <QStringList>

#include <cstddef>
#include <vector>

#pragma pack(push, 1)

struct PatternMainBlock
{
    ChainPart parts[kChainPartSlots];             // slot n at 124 n; part number n + 1
    tagChainAction actions[kChainActions];        // action k at 8928 + 92 (k - 1)
    BYTE needleSelection[kSelectionRows][kSelectionRowBytes]; // one bit per needle
    BYTE cylinderDensity[16];
    BYTE edgeDensity[16];
    BYTE sinkerDensity[16];
    BYTE reserved[228];
    DWORD totalNeedles; // 30..512
    DWORD checksum;     // byte sum of bytes 0..16367
    BYTE chainName[12]; // code page 936, zero padded; no terminator when all 12 bytes are used
};

#pragma pack(pop)

static_assert(sizeof(PatternMainBlock) == 16384);
static_assert(offsetof(PatternMainBlock, parts) == 0);
static_assert(offsetof(PatternMainBlock, actions) == 8928);
static_assert(offsetof(PatternMainBlock, needleSelection) == 13528);
static_assert(offsetof(PatternMainBlock, cylinderDensity) == 16088);
static_assert(offsetof(PatternMainBlock, edgeDensity) == 16104);
static_assert(offsetof(PatternMainBlock, sinkerDensity) == 16120);
static_assert(offsetof(PatternMainBlock, reserved) == 16136);
static_assert(offsetof(PatternMainBlock, totalNeedles) == 16364);
static_assert(offsetof(PatternMainBlock, checksum) == 16368);
static_assert(offsetof(PatternMainBlock, chainName) == 16372);

constexpr int kMinChainNeedles = 30;
constexpr int kMaxChainNeedles = 512;
constexpr int kChainNameBytes = 12;
constexpr std::size_t kChainChecksumBytes = 16368;

// A total needle count a chain can have (kMinChainNeedles..kMaxChainNeedles).
constexpr bool NeedleCountInRange(int needles)
{
    return needles >= kMinChainNeedles && needles <= kMaxChainNeedles;
}

// The machine types with eight selectors (seven or eight actuator rows); the others have six.
bool HasEightSelectors(int machineType);

// The one initialiser of a chain block: every part and action reset, rows, density tables and
// reserved bytes zero, total needles 30, an empty name, and the checksum stored.
void InitChainBlock(PatternMainBlock& block);

int GetChainTotalNeedles(const PatternMainBlock& block);
void SetChainTotalNeedles(PatternMainBlock& block, int needles);

// Byte sum of bytes 0..16367.
DWORD ChainChecksum(const PatternMainBlock& block);
void UpdateChainChecksum(PatternMainBlock& block);

// Number of bytes of the text in code page 936.
int GbkByteLength(const QString& text);
// 4 (chain error "name too long") when the name takes more than 12 bytes in code page 936,
// the block unchanged; otherwise writes it zero padded and returns 0. An empty name, and a name
// with a character that code page 936 cannot hold, is stored as "default".
int SetChainName(const QString& name, PatternMainBlock& block);
// The 12 name bytes up to the first zero byte.
QString GetChainName(const PatternMainBlock& block);

// Any non-zero byte in the cylinder or edge density table.
bool HasDensityData(const PatternMainBlock& block);

// The number of parts that make up the chain (0..72): up to the last filled slot, or up to
// the later of the first end part and the first fast-reset part when the chain has either.
int ChainPartCount(const PatternMainBlock& block);
// The number the designer sees for a slot (0-based): the parts are numbered 1, 2, 3 ... over the
// slots that hold a part, empty slots skipped. An empty slot gets the number of the part that
// follows it.
int ChainPartNumber(const PatternMainBlock& block, int slot);
// Part numbers (1-based) of the start parts among the chain's parts, of the end and of the
// fast-reset parts among all 72 slots.
void CollectStartParts(std::vector<int>& list, const PatternMainBlock& block);
void CollectEndParts(std::vector<int>& list, const PatternMainBlock& block);
void CollectFastResetParts(std::vector<int>& list, const PatternMainBlock& block);

// Inserts a circle-control row at 0-based position index, moving the later rows down (the
// eighth falls off), and returns index. Refused without change: -2 (with fault kind 1 when a
// fault record is given) for an action number outside 0..50, 8 when the part already has
// eight rows, -1 for an index outside 0..7.
int InsertCircleControlWord(CircleControlFault* faultOut, int index, ChainPart& part, CircleControlWord word);

// The distinct actions of the part's used circle-control rows, ascending.
int CollectPartActions(const ChainPart& part, std::vector<unsigned int>& actions);
// 0-based slots of the chain's heel/toe parts that end with heel continuous.
int CollectHeelContinuousParts(std::vector<unsigned int>& slotNumbers, const PatternMainBlock& block);
// The actions that work as heel actions (signed valve positions), ascending.
int CollectHeelActions(std::vector<unsigned int>& actions, const PatternMainBlock& block, int machineType);
bool IsHeelAction(const PatternMainBlock& block, int action, int machineType);
// The action is used in a heel/toe part of the chain and is not a heel action.
bool IsPlainActionInHeelPart(const PatternMainBlock& block, int action, int machineType);
// The action is the last used row of a heel/toe part of the chain that does not run on.
bool IsHeelClosingAction(const PatternMainBlock& block, int action);
// The heel centre governing a heel/toe part: that of the first part of its heel run.
WORD GetHeelRunCentre(int partIndex, const PatternMainBlock& block);

// The valve number shown in a valve cell ("12" or "12:name"), at most 127; 0 when there is
// no number.
int ParseValveNumber(const QString& text);
// Position of the first entry equal to the text, 0 when none.
int FindStringIndex(const QStringList& list, const QString& text);

// For the action manager: 50 texts (index k - 1 for action k) of the parts using each
// action, "%d:%s" of part number and part-type name, separated by tabs.
void BuildActionUsage(const PatternMainBlock& block, QStringList& usage, const QStringList& partTypeNames);
