#include "common/CanvasSharedMemory.h"

#include "platform/NamedMapping.h"

#include <QByteArray>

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
    CNamedMapping mapping;
    return mapping.OpenExisting(CanvasMappingName(baseName)) && mapping.Read(0, dest, count);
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
    return QString::fromLocal8Bit(qgetenv(kCanvasMappingPrefixEnv)) + QString::fromLatin1(baseName);
}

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

void ReleaseCanvasSharedMemory() { HeldMappings().clear(); }

void RemoveCanvasSharedMemory()
{
    ReleaseCanvasSharedMemory();
    CNamedMapping::Remove(CanvasMappingName(kCanvasSizeMapping));
    CNamedMapping::Remove(CanvasMappingName(kCanvasDibMapping));
}
