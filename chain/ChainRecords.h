// The fixed-layout records of a chain: a knitting part, an action, a command row and a
// circle-control row. They are stored byte for byte in pattern files, chain templates, part and
// action files and the machine parameter file, so sizes and offsets never change. Copy them
// with memcpy; never read them through a cast of an unaligned byte pointer.
#pragma once

#include "platform/WinTypes.h"

#include <cstddef>

#pragma pack(push, 1)

// One command row of a command set: bits 0-4 the command code (0 = empty row, 1..31),
// bits 5-13 the value (0..511), bits 14-15 the state (index into the code's state list).
struct BIT_CMD_UNION
{
    WORD raw;

    int code() const { return raw & 0x1F; }
    int value() const { return (raw >> 5) & 0x1FF; }
    int state() const { return (raw >> 14) & 0x3; }
    void setCode(int c) { raw = static_cast<WORD>((raw & ~0x001F) | (c & 0x1F)); }
    void setValue(int v) { raw = static_cast<WORD>((raw & ~0x3FE0) | ((v & 0x1FF) << 5)); }
    void setState(int s) { raw = static_cast<WORD>((raw & ~0xC000) | ((s & 0x3) << 14)); }

    static BIT_CMD_UNION Make(int code, int value, int state = 0)
    {
        BIT_CMD_UNION w{};
        w.setCode(code);
        w.setValue(value);
        w.setState(state);
        return w;
    }
};

// One circle-control row: bits 0-6 the action number (1..50, 0 = none), bits 7-12 the loops,
// bits 13-15 the feature (7 = heel continuous: the heel/toe part runs on into the next one).
struct CircleControlWord
{
    WORD raw;

    int action() const { return raw & 0x7F; }
    int loops() const { return (raw >> 7) & 0x3F; }
    int feature() const { return (raw >> 13) & 0x7; }
    void setAction(int a) { raw = static_cast<WORD>((raw & ~0x007F) | (a & 0x7F)); }
    void setLoops(int l) { raw = static_cast<WORD>((raw & ~0x1F80) | ((l & 0x3F) << 7)); }
    void setFeature(int f) { raw = static_cast<WORD>((raw & ~0xE000) | ((f & 0x7) << 13)); }

    static CircleControlWord Make(int action, int loops = 0, int feature = 0)
    {
        CircleControlWord w{};
        w.setAction(action);
        w.setLoops(loops);
        w.setFeature(feature);
        return w;
    }
};

// One knitting part (start, welt, leg, heel, foot, toe, end, ...) of the chain.
struct ChainPart
{
    WORD partType;              // 0..14 (list 564); 15 = empty slot
    WORD size;                  // courses knitted by the part
    WORD speed;                 // 5..400
    BYTE rubberStart;           // bits 0-6 value 0..100, bit 7 gradual
    BYTE rubberEnd;
    BYTE cylinderDensityStart;  // bits 0-6 value 0..16, bit 7 gradual
    BYTE cylinderDensityEnd;
    BYTE edgeDensityStart;      // bits 0-6 value 0..16, bit 7 gradual
    BYTE edgeDensityEnd;
    BYTE sinkerMotorStart;      // bits 0-6 value, bit 7 gradual
    BYTE sinkerMotorEnd;
    BYTE reserved14[2];
    WORD usesPattern;           // 0 = no pattern; any other value knits the pattern
    WORD reserved18;            // kept as read
    WORD heelCentre;            // needle of the heel centre (heel/toe parts)
    BYTE heelOffset;
    BYTE heelExtra;
    BYTE commandSetCY[4];       // circle-control row 1..8 each set belongs to; 0 = unused set
    BIT_CMD_UNION commandSets[4][10]; // rows 1..8 used, words 9 and 10 reserved
    CircleControlWord circleControl[8];
};

// One selector entry of an action: the needle-selection row it uses and how.
struct ChainSelectorEntry
{
    BYTE dataIndex; // number 1..20 of the needle-selection row (20 after a reset)
    BYTE mode;      // 0 plain, 1 forced use, 2 upper-needle jacquard, 3 retreat-needle jacquard
};

// One action called by the circle-control rows: eight selectors and up to 32 valve rows.
struct tagChainAction
{
    ChainSelectorEntry selectors[8];
    WORD valves[32];  // bits 0-6 valve number 1..80, bits 7-15 low nine bits of the position
    DWORD valveStates; // bit i-1: row i is on
    DWORD valveCount;  // rows in use, 0..32
    DWORD valveSigns;  // bit i-1: bit 9 of row i's position
};

#pragma pack(pop)

static_assert(sizeof(BIT_CMD_UNION) == 2);
static_assert(sizeof(CircleControlWord) == 2);
static_assert(sizeof(ChainSelectorEntry) == 2);

static_assert(sizeof(ChainPart) == 124);
static_assert(offsetof(ChainPart, partType) == 0);
static_assert(offsetof(ChainPart, size) == 2);
static_assert(offsetof(ChainPart, speed) == 4);
static_assert(offsetof(ChainPart, rubberStart) == 6);
static_assert(offsetof(ChainPart, rubberEnd) == 7);
static_assert(offsetof(ChainPart, cylinderDensityStart) == 8);
static_assert(offsetof(ChainPart, cylinderDensityEnd) == 9);
static_assert(offsetof(ChainPart, edgeDensityStart) == 10);
static_assert(offsetof(ChainPart, edgeDensityEnd) == 11);
static_assert(offsetof(ChainPart, sinkerMotorStart) == 12);
static_assert(offsetof(ChainPart, sinkerMotorEnd) == 13);
static_assert(offsetof(ChainPart, reserved14) == 14);
static_assert(offsetof(ChainPart, usesPattern) == 16);
static_assert(offsetof(ChainPart, reserved18) == 18);
static_assert(offsetof(ChainPart, heelCentre) == 20);
static_assert(offsetof(ChainPart, heelOffset) == 22);
static_assert(offsetof(ChainPart, heelExtra) == 23);
static_assert(offsetof(ChainPart, commandSetCY) == 24);
static_assert(offsetof(ChainPart, commandSets) == 28);
static_assert(offsetof(ChainPart, circleControl) == 108);

static_assert(sizeof(tagChainAction) == 92);
static_assert(offsetof(tagChainAction, selectors) == 0);
static_assert(offsetof(tagChainAction, valves) == 16);
static_assert(offsetof(tagChainAction, valveStates) == 80);
static_assert(offsetof(tagChainAction, valveCount) == 84);
static_assert(offsetof(tagChainAction, valveSigns) == 88);

// Number of part slots, actions and needle-selection rows of a chain.
constexpr int kChainPartSlots = 72;
constexpr int kChainActions = 50;
constexpr int kSelectionRows = 20;
constexpr int kSelectionRowBytes = 128;
constexpr int kCircleControlRows = 8;
constexpr int kCommandSets = 4;
constexpr int kCommandSetWords = 10;
constexpr int kCommandSetRows = 8; // rows checked and shown; words 9 and 10 are reserved
constexpr int kValveRows = 32;

// Part types of list 564 that the chain logic looks at.
enum ChainPartType : int
{
    kPartStart = 0,
    kPartHeel = 6,
    kPartToe = 9,
    kPartEnd = 12,
    kPartFastReset = 13,
    kPartTypeCount = 15, // 15 = empty slot
};

constexpr int kFeatureReserved6 = 6;
constexpr int kFeatureHeelContinuous = 7;

// A reset part: all zero with type 15 (empty).
void ResetChainPart(ChainPart& part);
// A reset action: every selector {20, plain}, everything else zero.
void ResetChainAction(tagChainAction& action);

// Type 6 (heel) or 9 (toe).
bool IsHeelPartType(const ChainPart& part);
// Rows 1..8: the position of the last row whose action lies in 1..50, 0 when there is none.
int CircleControlCount(const ChainPart& part);
// A heel/toe part whose last used circle-control row has feature 7.
bool EndsWithHeelContinuous(const ChainPart& part);

// The 10-bit position of valve row 1..32 (0 for another row number).
WORD GetValvePosition(int rowNumber, const tagChainAction& action);
// Stores a 10-bit position into row 1..32, keeping the valve number; an ordinary action's
// value of 1,000 or more is stored as 999. Other row numbers are ignored.
void SetValvePosition(int value, tagChainAction& action, int rowNumber, bool isHeelAction);
// A heel action's signed position: minus the nine-bit magnitude when bit 9 is set.
int SignedValvePosition(WORD position10);

// One edited valve row and its stored form.
struct ValveRowEdit
{
    int valveNumber = 0;
    int position = 0; // the 10-bit stored form
    int state = 0;
};
struct PackedValveRow
{
    WORD word = 0;
    DWORD signBit = 0; // the row's bit of valveSigns when bit 9 of the position is set
    int state = 0;
};
PackedValveRow PackValveRow(const ValveRowEdit& row, bool isHeelAction, int rowNumber);
