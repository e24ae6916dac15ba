/*
 * Turns copied parts, command rows and valve rows into byte blocks and back, and inserts pasted
 * rows into a command set or an action. Encoding writes a count and then the raw records, in the
 * machine's own byte order; decoding tests size and count before it copies, so a refused block
 * gives no value rather than a partial list. The two insert functions work on stored records and
 * decide about refusal before they change anything, so a refused paste leaves its target as it
 * was.
 */
#include "chain/ChainClipboard.h"

#include <algorithm>
#include <cstring>

namespace {

// The largest block a grid can fill, with room for padding; a larger one is not ours.
constexpr qsizetype kMaxBlockBytes = 4 + kMaxClipValveRows * qsizetype(sizeof(tagValveRowData)) + 16;

// The caller must already know that four bytes exist at this position; nothing is checked here.
std::int32_t ReadInt32(const QByteArray& block, qsizetype at)
{
    std::int32_t v = 0;
    std::memcpy(&v, block.constData() + at, sizeof v);
    return v;
}

// The count of a block of items of itemSize bytes, checked against the block and the cap.
std::optional<int> CheckedCount(const QByteArray& block, qsizetype itemSize, int cap)
{
    if (block.size() < 4 || block.size() > kMaxBlockBytes)
        return std::nullopt;
    const std::int64_t count = ReadInt32(block, 0);
    // The cap is tested before the product is formed, so the sum stays small. Two valve rows need
    // 4 + 2 * 12 = 28 bytes; a longer block passes and its tail is ignored.
    if (count < 0 || count > cap || 4 + count * itemSize > block.size())
        return std::nullopt;
    return int(count);
}

QByteArray Header(int count)
{
    const std::int32_t n = count;
    return QByteArray(reinterpret_cast<const char*>(&n), sizeof n);
}

} // namespace

QString CommandRowsFormat()
{
    return QStringLiteral("application/x-qt-windows-mime;value=\"ChainCommandSetClipboardFormat\"");
}
QString ValveRowsFormat()
{
    return QStringLiteral("application/x-qt-windows-mime;value=\"ChainValveRowClipboardFormat\"");
}
QString ValveRowsKindFormat()
{
    return QStringLiteral("application/x-qt-windows-mime;value=\"ChainValveRowKindClipboardFormat\"");
}

QString PartFormat()
{
    return QStringLiteral("application/x-qt-windows-mime;value=\"ChainPartClipboardFormat\"");
}

QByteArray EncodePart(const ChainPart& part)
{
    QByteArray block = Header(1);
    block.append(reinterpret_cast<const char*>(&part), sizeof part);
    return block;
}

std::optional<ChainPart> DecodePart(const QByteArray& block)
{
    // The size test comes first, so the count is not read from a block shorter than four bytes.
    if (block.size() != 4 + qsizetype(sizeof(ChainPart)) || ReadInt32(block, 0) != 1)
        return std::nullopt;
    ChainPart part;
    std::memcpy(&part, block.constData() + 4, sizeof part);
    if (part.partType >= kPartTypeCount)
        return std::nullopt;
    return part;
}

QByteArray EncodeCommandRows(const std::vector<BIT_CMD_UNION>& rows)
{
    QByteArray block = Header(int(rows.size()));
    for (const BIT_CMD_UNION& w : rows)
        block.append(reinterpret_cast<const char*>(&w.raw), sizeof w.raw);
    block.append(2, '\0');
    return block;
}

QByteArray EncodeValveRows(const std::vector<tagValveRowData>& rows)
{
    QByteArray block = Header(int(rows.size()));
    for (const tagValveRowData& r : rows)
        block.append(reinterpret_cast<const char*>(&r), sizeof r);
    return block;
}

QByteArray EncodeValveRowsKind(bool fromHeelAction) { return Header(fromHeelAction ? 1 : 0); }

std::optional<std::vector<BIT_CMD_UNION>> DecodeCommandRows(const QByteArray& block)
{
    const auto count = CheckedCount(block, sizeof(BIT_CMD_UNION), kMaxClipCommandRows);
    if (!count)
        return std::nullopt;
    std::vector<BIT_CMD_UNION> rows(static_cast<std::size_t>(*count));
    // Each word takes two bytes after the count, so row 3 starts at byte 10.
    for (int i = 0; i < *count; ++i)
        std::memcpy(&rows[std::size_t(i)].raw, block.constData() + 4 + 2 * i, 2);
    return rows;
}

std::optional<std::vector<tagValveRowData>> DecodeValveRows(const QByteArray& block)
{
    const auto count = CheckedCount(block, sizeof(tagValveRowData), kMaxClipValveRows);
    if (!count)
        return std::nullopt;
    std::vector<tagValveRowData> rows(static_cast<std::size_t>(*count));
    for (int i = 0; i < *count; ++i) {
        tagValveRowData& r = rows[std::size_t(i)];
        std::memcpy(&r, block.constData() + 4 + qsizetype(sizeof r) * i, sizeof r);
        // Each field must fit the bits of the valve row it becomes.
        if (r.valveNumber < 0 || r.valveNumber > 0x7F || r.position < 0 || r.position > 0x3FF || r.stateIndex < 0)
            return std::nullopt;
    }
    return rows;
}

std::optional<bool> DecodeValveRowsKind(const QByteArray& block)
{
    if (block.size() != 4)
        return std::nullopt;
    const std::int32_t kind = ReadInt32(block, 0);
    if (kind != 0 && kind != 1)
        return std::nullopt;
    return kind == 1;
}

std::optional<int> InsertCommandRows(BIT_CMD_UNION (&words)[kCommandSetWords], int r, int s,
                                     const std::vector<BIT_CMD_UNION>& rows)
{
    const int m = int(rows.size());
    // Six rows and three pasted ones would make nine, past the eight a set shows, so that paste is
    // refused.
    if (r < 0 || s < 0 || s > r || r + m > kCommandSetRows)
        return std::nullopt;
    // Rows r.. are empty within the eight shown rows, so moving never pushes a row out.
    for (int k = r - 1; k >= s; --k)
        words[k + m] = words[k];
    for (int k = 0; k < m; ++k)
        words[s + k] = rows[std::size_t(k)];
    return r + m;
}

bool InsertValveRows(tagChainAction& action, int r, int s, const std::vector<tagValveRowData>& rows,
                     bool targetIsHeel, std::optional<bool> sourceIsHeel)
{
    r = std::clamp(r, 0, kValveRows);
    s = std::clamp(s, 0, r);
    const int m = int(rows.size());

    // The stored positions for the target kind, checked before anything changes.
    std::vector<int> positions;
    for (const tagValveRowData& row : rows) {
        int p = row.position;
        // Converts only when the source kind is known and differs. A heel row stored as 0x20C
        // means -12 and refuses the paste; an ordinary 512 is refused for a heel action, while 511
        // passes unchanged.
        if (sourceIsHeel && *sourceIsHeel != targetIsHeel) {
            if (*sourceIsHeel) {
                p = SignedValvePosition(WORD(p));
                if (p < 0)
                    return false; // an ordinary action has no negative positions
            } else if (p > 0x1FF) {
                return false; // beyond a heel position's nine-bit magnitude
            }
        }
        positions.push_back(p);
    }

    auto bit = [](DWORD bits, int k) { return (bits >> k) & 1u; };
    auto put = [](DWORD& bits, int k, bool on) {
        bits = on ? (bits | (DWORD{1} << k)) : (bits & ~(DWORD{1} << k));
    };
    // Goes from the last row up, so no row is overwritten before it has moved. With r = 31 and m =
    // 2, row index 30 would land on 32 and is dropped, while 29 lands on 31.
    for (int k = r - 1; k >= s; --k) {
        const int to = k + m;
        if (to >= kValveRows)
            continue;
        action.valves[to] = action.valves[k];
        put(action.valveStates, to, bit(action.valveStates, k));
        put(action.valveSigns, to, bit(action.valveSigns, k));
    }
    action.valveCount = DWORD(std::min(r + m, kValveRows));
    // Stops at the last valve row: five rows pasted at index 30 fill only 30 and 31. PackValveRow
    // gets k + 1 because its rows count from 1.
    for (int k = s; k <= std::min(s + m - 1, kValveRows - 1); ++k) {
        const tagValveRowData& row = rows[std::size_t(k - s)];
        const PackedValveRow packed =
            PackValveRow(ValveRowEdit{row.valveNumber, positions[std::size_t(k - s)], row.stateIndex}, targetIsHeel, k + 1);
        action.valves[k] = packed.word;
        put(action.valveSigns, k, packed.signBit != 0);
        // Any nonzero state index is stored as one set bit.
        put(action.valveStates, k, row.stateIndex != 0);
    }
    return true;
}
