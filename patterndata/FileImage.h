// Helpers shared by the pattern, chain and machine parameter file readers and writers:
// little-endian access to a file image that reads missing bytes as 0, the XOR scrambling with a
// key stored in the file, the source of new keys, and the rule that bounds what a reader may
// allocate for a file.
#pragma once

#include "platform/WinTypes.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>

namespace fileimage {

// Little-endian values at an offset of an image; bytes beyond its end read as 0.
BYTE ByteAt(std::span<const BYTE> image, std::uint64_t offset);
WORD WordAt(std::span<const BYTE> image, std::uint64_t offset);
DWORD DwordAt(std::span<const BYTE> image, std::uint64_t offset);
// Copies up to count bytes from offset into out, zero-filling what lies beyond the image.
void CopyFrom(std::span<const BYTE> image, std::uint64_t offset, void* out, std::size_t count);

void PutWord(BYTE* at, WORD value);
void PutDword(BYTE* at, DWORD value);

// XORs every byte i of data with key[i mod key size]; nothing for an empty key.
void XorWithKey(std::span<BYTE> data, std::span<const BYTE> key);

// Unsigned byte sum.
DWORD ByteSum(std::span<const BYTE> bytes);

// Fills a new scrambling key. Any generator will do: readers take the key from the file, and a
// key only scrambles, it gives no secrecy. Every writer draws its keys through one, so that
// tests can fix the keys.
using KeyGenerator = std::function<void(std::span<BYTE> key)>;
// The standard generator: the C library generator seeded with the current time in seconds,
// one value per byte, each truncated to a byte.
void TimeSeededKey(std::span<BYTE> key);
// Fills key with the generator, or with the standard one when the generator is empty.
void DrawKey(const KeyGenerator& generator, std::span<BYTE> key);

// Where a writer draws its new keys from: the standard generator unless one is set.
class KeySource
{
public:
    explicit KeySource(KeyGenerator generator = {}) : m_keyGenerator(std::move(generator)) {}
    // Replaces the source of new keys (tests fix it); an empty generator restores the standard one.
    void SetKeyGenerator(KeyGenerator generator) { m_keyGenerator = std::move(generator); }
    // Fills key with a new key.
    void DrawNewKey(std::span<BYTE> key) const { DrawKey(m_keyGenerator, key); }

private:
    KeyGenerator m_keyGenerator;
};

// What a reader may allocate for the pattern of a file: a bounded multiple of the file's own
// length plus a small allowance, so that a short file that claims a huge pattern is refused
// instead of costing memory. A complete file of any format stays far inside the bound; a file
// cut short keeps the parts it holds only while it still justifies them.
constexpr std::uint64_t kAllocBytesPerFileByte = 16;
constexpr std::uint64_t kAllocAllowance = std::uint64_t{64} << 10;
bool FileJustifies(std::uint64_t allocationBytes, std::uint64_t fileLength);

} // namespace fileimage

// The machine parameter editor's name for the standard generator: n bytes of key at buffer.
inline void FillRandomBytes(BYTE* buffer, std::size_t n)
{
    if (buffer && n)
        fileimage::TimeSeededKey(std::span<BYTE>(buffer, n));
}
