/*
 * Passes a canvas's size and cells between processes through two named memory blocks. Writers go
 * through HoldMapping, which keeps a block open in HeldMappings after the call; readers open an
 * existing block just for one read. CanvasMappingName picks the names: the set chosen by
 * SetCanvasBlockNames or CreateHandOverBlocks, otherwise the environment's prefix plus the base
 * name. The names of a hand-over travel as program arguments. The held blocks, the chosen names
 * and the cached pattern are statics without a lock, so calls must not overlap.
 */
#include "common/CanvasSharedMemory.h"

#include "platform/NamedMapping.h"
#include "platform/ProcessRun.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <algorithm>
#include <map>
#include <memory>

namespace {

// The blocks this process wrote, held open as long as the process runs (or until released).
// Destroyed at a normal end of the program, which removes the blocks it created.
std::map<QString, std::unique_ptr<CNamedMapping>>& HeldMappings()
{
    static std::map<QString, std::unique_ptr<CNamedMapping>> held;
    return held;
}

// The held block of the name, or a new one created with size bytes (opened with its own size
// when another process holds one).
CNamedMapping* HoldMapping(const QString& name, qint64 size)
{
    // The size counts only when a new block is made; a block already held and open is handed back
    // as it is. The map owns the block, so the returned pointer lasts until the entry is released
    // or replaced.
    auto& held = HeldMappings();
    if (auto it = held.find(name); it != held.end() && it->second->IsOpen())
        return it->second.get();
    auto mapping = std::make_unique<CNamedMapping>();
    if (!mapping->CreateOrOpen(name, size))
        return nullptr;
    CNamedMapping* raw = mapping.get();
    held[name] = std::move(mapping);
    return raw;
}

bool WriteBlock(const char* baseName, const void* bytes, qint64 count)
{
    if (!bytes || count <= 0) return false;
    CNamedMapping* mapping = HoldMapping(CanvasMappingName(baseName), count);
    return mapping && mapping->Write(0, bytes, count);
}

bool ReadBlock(const char* baseName, void* dest, qint64 count)
{
    if (!dest || count <= 0) return false;
    // The local mapping lives for this one read and opens existing blocks only, so reading fails
    // instead of creating a block when there is none.
    CNamedMapping mapping;
    return mapping.OpenExisting(CanvasMappingName(baseName)) && mapping.Read(0, dest, count);
}

CanvasBlockNames& SetNames()
{
    static CanvasBlockNames names;
    return names;
}

// The environment is read at every call; without the variable the prefix is empty and the base
// names stand alone.
QString Prefix() { return QString::fromLocal8Bit(qgetenv(kCanvasMappingPrefixEnv)); }

// A name as the system keeps it (see CNamedMapping::SystemName), without the slash and the user.
QString Cleaned(const QString& name)
{
    // mid(1) drops the leading slash, and cutting at the last dot drops the user while dots inside
    // the name itself stay.
    QString cleaned = CNamedMapping::SystemName(name).mid(1);
    cleaned.truncate(cleaned.lastIndexOf(u'.'));
    return cleaned;
}

// A hand-over block's name: the prefix, "hos", the process id, '-', serial and random part in hex,
// '-', the base name. The prefix is matched as the system keeps it (see CNamedMapping::SystemName).
const QRegularExpression& HandOverPattern(const QString& prefix)
{
    static QString lastPrefix;
    static QRegularExpression pattern;
    // The compiled pattern is kept between calls, as listing blocks matches one name after
    // another, and is rebuilt when the prefix changes. The prefix is escaped so that a dot in it
    // matches just a dot.
    if (pattern.pattern().isEmpty() || prefix != lastPrefix) {
        lastPrefix = prefix;
        const QString cleaned = Cleaned(prefix);
        pattern = QRegularExpression(QStringLiteral("^%1hos([1-9][0-9]{0,9})-[0-9a-f]{1,24}-(%2|%3)$")
                                         .arg(QRegularExpression::escape(cleaned), QLatin1String(kCanvasSizeMapping),
                                              QLatin1String(kCanvasDibMapping)));
    }
    return pattern;
}

std::uint32_t GetLe32(const BYTE* p)
{
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}

void PutLe32(BYTE* p, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i) p[i] = BYTE(v >> (8 * i));
}

} // namespace

QString CanvasMappingName(const char* baseName)
{
    const CanvasBlockNames& set = SetNames();
    // With a chosen set, the base name only tells size from cells, and the prefix is not added
    // again because the set holds full names.
    if (!set.IsEmpty()) return QLatin1String(baseName) == QLatin1String(kCanvasSizeMapping) ? set.size : set.cells;
    return Prefix() + QString::fromLatin1(baseName);
}

void SetCanvasBlockNames(const CanvasBlockNames& names)
{
    SetNames() = names.IsEmpty() ? CanvasBlockNames{} : names;
}

bool HasCanvasBlockNames() { return !SetNames().IsEmpty(); }

QStringList CanvasBlockArguments(const CanvasBlockNames& names)
{
    return {QLatin1String(kSizeBlockOption), names.size, QLatin1String(kCellBlockOption), names.cells};
}

CanvasBlockNames CanvasBlockNamesFromArguments(const QStringList& arguments)
{
    CanvasBlockNames names;
    int sizes = 0, cells = 0;
    // Starts after the program name, and i + 1 < size makes sure a value follows the option. The
    // inner ++i steps over that value, so it is not read as an option itself.
    for (qsizetype i = 1; i + 1 < arguments.size(); ++i) {
        if (arguments[i] == QLatin1String(kSizeBlockOption)) {
            names.size = arguments[++i];
            ++sizes;
        } else if (arguments[i] == QLatin1String(kCellBlockOption)) {
            names.cells = arguments[++i];
            ++cells;
        }
    }
    // Only the blocks of a hand-over, each of its own kind and of one hand-over.
    const QString sizeTail = QStringLiteral("-") + QLatin1String(kCanvasSizeMapping);
    const QString cellTail = QStringLiteral("-") + QLatin1String(kCanvasDibMapping);
    // A missing or repeated option refuses the whole pair. With their tails cut off both names
    // must be equal, so "hos1234-a0000001f" has to stand in front of both; blocks of two different
    // hand-overs are refused.
    if (sizes != 1 || cells != 1 || HandOverBlockOwner(names.size) == 0 || HandOverBlockOwner(names.cells) == 0
        || !names.size.endsWith(sizeTail) || !names.cells.endsWith(cellTail)
        || names.size.chopped(sizeTail.size()) != names.cells.chopped(cellTail.size()))
        return {};
    return names;
}

std::optional<CanvasBlockNames> CreateHandOverBlocks(qint64 cellCount)
{
    if (cellCount <= 0) return std::nullopt;
    static quint32 serial = 0;
    auto& held = HeldMappings();
    // A name in use (a left-over whose process id came back) is never taken: another is drawn.
    for (int attempt = 0; attempt < 8; ++attempt) {
        // Process 1234 with serial 10 and random number 31 gives "hos1234-a0000001f-". Padding the
        // random part to eight digits keeps the boundary to the serial fixed, so different pairs
        // cannot run together into the same tag.
        const QString tag = QStringLiteral("hos%1-%2%3-")
                                .arg(QCoreApplication::applicationPid())
                                .arg(++serial, 0, 16)
                                .arg(QRandomGenerator::system()->generate(), 8, 16, QLatin1Char('0'));
        const CanvasBlockNames names{Prefix() + tag + QLatin1String(kCanvasSizeMapping),
                                     Prefix() + tag + QLatin1String(kCanvasDibMapping)};
        auto size = std::make_unique<CNamedMapping>();
        auto cellBlock = std::make_unique<CNamedMapping>();
        // Both blocks must be new. If the second fails, the first is let go at the end of this
        // round and the next attempt draws a new tag for both.
        if (!size->CreateNew(names.size, kCanvasSizeBytes) || !cellBlock->CreateNew(names.cells, cellCount)) continue;
        held[names.size] = std::move(size);
        held[names.cells] = std::move(cellBlock);
        // From here on the write functions resolve to these names and find the blocks already
        // held.
        SetCanvasBlockNames(names);
        return names;
    }
    return std::nullopt;
}

// Reads the process id out of a block's name; 0 means the name is not that of a hand-over. The
// pattern wants a first digit from 1 to 9, so 0 cannot be a real owner.
qint64 HandOverBlockOwner(const QString& name)
{
    const QRegularExpressionMatch match = HandOverPattern(Prefix()).match(Cleaned(name));
    return match.hasMatch() ? match.captured(1).toLongLong() : 0;
}

QStringList ExistingHandOverBlocks()
{
    QStringList found;
    for (const QString& name : CNamedMapping::OwnNames())
        if (HandOverBlockOwner(name) != 0) found << name;
    return found;
}

// Removes blocks whose owner is neither this process nor running, and counts the removals that
// succeeded. A left-over whose process id now belongs to another running process stays.
int RemoveStaleHandOverBlocks()
{
    int removed = 0;
    const qint64 own = QCoreApplication::applicationPid();
    for (const QString& name : ExistingHandOverBlocks()) {
        const qint64 owner = HandOverBlockOwner(name);
        if (owner != own && !IsProcessRunning(owner) && CNamedMapping::Remove(name)) ++removed;
    }
    return removed;
}

bool AreHeelLayerCells(const BYTE* cells, qint64 count)
{
    // An empty layer passes even with null cells, so the count is tested before the pointer.
    if (count <= 0) return true;
    if (!cells) return false;
    // No branch per cell: a layer of 512 x 65535 cells is looked at in a few milliseconds.
    BYTE highest = 0;
    for (qint64 i = 0; i < count; ++i) highest = std::max(highest, cells[i]);
    return highest < kHeelLayerColourCount;
}

// Writes each number with its lowest byte first, whatever the machine's own order: a width of 300
// becomes the bytes 2C 01 00 00. Negative numbers survive the round trip through the unsigned
// casts.
void EncodeCanvasSize(const CanvasSizeBlock& block, BYTE out[8])
{
    PutLe32(out, std::uint32_t(block.width));
    PutLe32(out + 4, std::uint32_t(block.height));
}

CanvasSizeBlock DecodeCanvasSize(const BYTE in[8])
{
    CanvasSizeBlock block;
    block.width = std::int32_t(GetLe32(in));
    block.height = std::int32_t(GetLe32(in + 4));
    return block;
}

bool WriteCanvasSizeToSharedMemory(const CanvasSizeBlock* block)
{
    if (!block) return false;
    BYTE bytes[8];
    EncodeCanvasSize(*block, bytes);
    return WriteBlock(kCanvasSizeMapping, bytes, kCanvasSizeBytes);
}

bool ReadCanvasSizeFromSharedMemory(CanvasSizeBlock* block)
{
    if (!block) return false;
    BYTE bytes[8];
    // The caller's block is written only after a full read, so a failure leaves it unchanged.
    if (!ReadBlock(kCanvasSizeMapping, bytes, kCanvasSizeBytes)) return false;
    *block = DecodeCanvasSize(bytes);
    return true;
}

bool WriteCanvasDibToSharedMemory(const BYTE* bytes, qint64 count)
{
    return WriteBlock(kCanvasDibMapping, bytes, count);
}

bool ReadCanvasDibFromSharedMemory(qint64 count, BYTE* dest)
{
    return ReadBlock(kCanvasDibMapping, dest, count);
}

qint64 CanvasDibMappingSize() { return CNamedMapping::ExistingSize(CanvasMappingName(kCanvasDibMapping)); }

// Drops the held blocks but leaves the chosen names set, so a later write creates or opens blocks
// under the same names.
void ReleaseCanvasSharedMemory() { HeldMappings().clear(); }

void RemoveCanvasSharedMemory()
{
    // The order matters: this process's own holds go first, then the names are removed, and the
    // chosen set is emptied last because CanvasMappingName still needs it for both removals.
    ReleaseCanvasSharedMemory();
    CNamedMapping::Remove(CanvasMappingName(kCanvasSizeMapping));
    CNamedMapping::Remove(CanvasMappingName(kCanvasDibMapping));
    SetCanvasBlockNames({});
}
