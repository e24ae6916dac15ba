// Byte-level helpers of the DAP, DAQ, HLY and HMY readers and writers: little-endian access to a
// file image that reads missing bytes as 0, and the rule that bounds what a reader may allocate
// for the pattern a file claims.
#pragma once

#include "platform/WinTypes.h"

#include <cstdint>
#include <span>

namespace compactfile {

inline BYTE ByteAt(std::span<const BYTE> image, std::uint64_t offset)
{
    return offset < image.size() ? image[static_cast<std::size_t>(offset)] : BYTE{0};
}

inline WORD WordAt(std::span<const BYTE> image, std::uint64_t offset)
{
    return static_cast<WORD>(ByteAt(image, offset) | (ByteAt(image, offset + 1) << 8));
}

inline DWORD DwordAt(std::span<const BYTE> image, std::uint64_t offset)
{
    return DWORD{WordAt(image, offset)} | (DWORD{WordAt(image, offset + 2)} << 16);
}

inline void PutWord(BYTE* at, WORD value)
{
    at[0] = static_cast<BYTE>(value);
    at[1] = static_cast<BYTE>(value >> 8);
}

inline void PutDword(BYTE* at, DWORD value)
{
    PutWord(at, static_cast<WORD>(value));
    PutWord(at + 2, static_cast<WORD>(value >> 16));
}

// A reader allocates at most this multiple of the file's length plus a small allowance: a
// complete file of any of these formats stays well inside it, while a short file that claims a
// huge pattern is refused before anything is allocated.
constexpr std::uint64_t kAllocBytesPerFileByte = 16;
constexpr std::uint64_t kAllocAllowance = std::uint64_t{64} << 10;

inline bool FileJustifies(std::uint64_t allocationBytes, std::uint64_t fileLength)
{
    return allocationBytes <= fileLength * kAllocBytesPerFileByte + kAllocAllowance;
}

} // namespace compactfile
