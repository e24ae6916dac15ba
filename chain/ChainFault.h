// The fault records a chain check fills: what went wrong and where (which part, command set,
// circle-control row, action, valve row or selector).
#pragma once

#include <vector>

// A fault of one action record.
struct ActionFault
{
    int kind = 0;           // 1 valve count, 2 count and states disagree, 3 valve row, 4 selector
    int number = 0;         // valve row 1..32 (kind 3) or selector entry 1..6 (kind 4)
    int valveDetail = 0;    // 1 valve number, 2 position, 3 state
    int selectorDetail = 0; // 1 needle-selection row, 2 forced-use setting
};

// A fault of one circle-control row.
struct CircleControlFault
{
    int kind = 0;        // 1 action number, 2 the action's record, 3 loops, 4 feature
    int actionIndex = 0; // action number - 1
    ActionFault actionFault;
};

// A fault of one chain part.
struct PartFault
{
    int code = 0;          // 1..17
    int sub = 0;           // meaning by code
    int densityNumber = 0; // 1 cylinder, 2 edge (code 5)
    int setNumber = 0;     // command set 1..4 (code 14)
    int commandFault = 0;  // code 14
    CircleControlFault circleFault; // code 15
};
static_assert(sizeof(PartFault) == 11 * sizeof(int));
static_assert(sizeof(CircleControlFault) == 6 * sizeof(int));

// A fault of the whole chain block.
struct ChainFault
{
    int errorType = 0;    // 0 none, 1..16
    int partIndex = 0;    // 0-based part slot (type 7)
    int selectionSet = 0; // needle-selection set 1..20 (type 6)
    std::vector<unsigned int> heelParts; // 0-based slots ending with heel continuous (type 16)
    // The numbers the designer sees for partIndex and heelParts (the parts counted with empty
    // slots skipped); 0 or empty when not numbered, and the messages then count the slots.
    int partNumber = 0;
    std::vector<unsigned int> heelNumbers;
    PartFault partFault;  // type 7
};

// Chain error types.
enum ChainErrorType : int
{
    kChainErrNone = 0,
    kChainErrChecksum = 1,
    kChainErrNeedleRange = 2,
    kChainErrNeedleWidth = 3,
    kChainErrNameTooLong = 4,
    kChainErrNameEmpty = 5,
    kChainErrSelectionSet = 6,
    kChainErrPart = 7,
    kChainErrSilent = 8,
    kChainErrFileDamaged = 9,
    kChainErrNoParts = 10,
    kChainErrFirstNotStart = 11,
    kChainErrNoStart = 12,
    kChainErrManyStarts = 13,
    kChainErrNoEnd = 14,
    kChainErrManyEnds = 15,
    kChainErrHeelContinuous = 16,
};
