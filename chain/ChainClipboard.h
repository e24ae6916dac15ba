// The clipboard blocks of copied chain rows: command rows of a command set and valve rows of an
// action, each under its own format name so that rows copied in one editor, or in another running
// copy of the program, paste in the other. A block is an int32 count followed by the items.
// Blocks come from outside (any program may put data under these names): a block is read only
// when its count is not negative, not above what a grid can hold, and covered by the block's
// bytes, and each item fits the record it goes into.
#pragma once

#include "chain/ChainRecords.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

#pragma pack(push, 1)
// One valve row as it travels: the valve number, the 10-bit position in stored form (for a heel
// action the nine-bit magnitude with bit 9 set when negative) and the state index.
struct tagValveRowData
{
    std::int32_t valveNumber;
    std::int32_t position;
    std::int32_t stateIndex;
};
#pragma pack(pop)
static_assert(sizeof(tagValveRowData) == 12);

// The registered format names.
QString CommandRowsFormat();
QString ValveRowsFormat();
// The companion format that says whether the valve rows came from a heel action: the stored
// form alone cannot tell a heel row's sign bit from an ordinary position of 512 or more.
QString ValveRowsKindFormat();
// A whole part of the part tree, so that a part copied in one editor pastes in another.
QString PartFormat();

constexpr int kMaxClipCommandRows = kCommandSetWords;
constexpr int kMaxClipValveRows = kValveRows;

// 2 n + 6 bytes (two zero bytes after the items) and 12 n + 4 bytes.
QByteArray EncodeCommandRows(const std::vector<BIT_CMD_UNION>& rows);
QByteArray EncodeValveRows(const std::vector<tagValveRowData>& rows);
// The kind block: int32 1 for rows of a heel action, 0 for an ordinary one.
QByteArray EncodeValveRowsKind(bool fromHeelAction);

// The part block: int32 count 1 and the 124-byte part record.
QByteArray EncodePart(const ChainPart& part);
// The part of a block; nothing unless the block is exactly one part of a known type.
std::optional<ChainPart> DecodePart(const QByteArray& block);

// The rows of a block; nothing when the block is refused. An empty list is a block of count 0
// (nothing to paste).
std::optional<std::vector<BIT_CMD_UNION>> DecodeCommandRows(const QByteArray& block);
std::optional<std::vector<tagValveRowData>> DecodeValveRows(const QByteArray& block);
// 1 heel, 0 ordinary; nothing when there is no kind block or it is not one of those.
std::optional<bool> DecodeValveRowsKind(const QByteArray& block);

// Pastes m command rows into a set of r rows at row s (s = r appends): the rows from s on move
// down. Refused, the set unchanged, when the set would pass its eight rows (rows would be lost)
// or s lies outside 0..r. Returns the new row count.
std::optional<int> InsertCommandRows(BIT_CMD_UNION (&words)[kCommandSetWords], int r, int s,
                                     const std::vector<BIT_CMD_UNION>& rows);

// Pastes valve rows into an action of r rows at row s (s = r appends): rows from s on move down
// with their state and sign bits, a row pushed past row 32 falls off, clipboard rows past row 32
// are ignored, and valveCount becomes min(r + m, 32). An ordinary action's position of 1,000 or
// more is stored as 999. When the rows' kind is known and differs from the target's, each
// position is carried over by its value (a heel row of -12 pastes as -12 is impossible in an
// ordinary action): a value the target kind cannot hold refuses the whole paste, the action
// unchanged. False when refused.
bool InsertValveRows(tagChainAction& action, int r, int s, const std::vector<tagValveRowData>& rows,
                     bool targetIsHeel, std::optional<bool> sourceIsHeel);
