// Shared helpers of the pattern file readers and writers.
#include "patterndata/FileImage.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace fileimage {

BYTE ByteAt(std::span<const BYTE> image, std::uint64_t offset)
{
    // The 64-bit offset is compared before it is narrowed, so a huge one cannot wrap back into the
    // image.
    return offset < image.size() ? image[static_cast<std::size_t>(offset)] : 0;
}

WORD WordAt(std::span<const BYTE> image, std::uint64_t offset)
{
    BYTE b[2] = {};
    // A value cut by the image's end keeps the bytes held: a lone last byte 0x34 reads as 0x0034.
    CopyFrom(image, offset, b, sizeof(b));
    return static_cast<WORD>(b[0] | (b[1] << 8));
}

DWORD DwordAt(std::span<const BYTE> image, std::uint64_t offset)
{
    BYTE b[4] = {};
    CopyFrom(image, offset, b, sizeof(b));
    // Widened before shifting, since a top byte of 0x80 or more would reach the sign bit of an
    // int.
    return DWORD{b[0]} | (DWORD{b[1]} << 8) | (DWORD{b[2]} << 16) | (DWORD{b[3]} << 24);
}

void CopyFrom(std::span<const BYTE> image, std::uint64_t offset, void* out, std::size_t count)
{
    BYTE* dst = static_cast<BYTE*>(out);
    std::size_t present = 0;
    // Checked first because the unsigned subtraction would wrap for an offset past the end. With
    // 10 bytes, offset 8 and count 4, 2 are copied and 2 zeroed.
    if (offset < image.size())
        present = static_cast<std::size_t>(std::min<std::uint64_t>(count, image.size() - offset));
    if (present)
        std::memcpy(dst, image.data() + offset, present);
    if (present < count)
        std::memset(dst + present, 0, count - present);
}

void PutWord(BYTE* at, WORD value)
{
    at[0] = static_cast<BYTE>(value);
    at[1] = static_cast<BYTE>(value >> 8);
}

void PutDword(BYTE* at, DWORD value)
{
    for (int i = 0; i < 4; ++i)
        at[i] = static_cast<BYTE>(value >> (8 * i));
}

void XorWithKey(std::span<BYTE> data, std::span<const BYTE> key)
{
    const std::size_t k = key.size();
    if (k == 0)
        return;
    // Whole key-length blocks first, so the inner loop has a fixed stride the compiler can widen.
    std::size_t i = 0;
    for (; i + k <= data.size(); i += k)
        for (std::size_t j = 0; j < k; ++j)
            data[i + j] ^= key[j];
    // i is a multiple of k here, so the key restarts at its first byte: 10 bytes under a 4-byte
    // key leave bytes 8 and 9 for key[0] and key[1].
    for (std::size_t j = 0; i < data.size(); ++i, ++j)
        data[i] ^= key[j];
}

DWORD ByteSum(std::span<const BYTE> bytes)
{
    DWORD sum = 0;
    for (BYTE b : bytes)
        sum += b;
    return sum;
}

void TimeSeededKey(std::span<BYTE> key)
{
    std::srand(static_cast<unsigned>(std::time(nullptr)));
    for (BYTE& b : key)
        b = static_cast<BYTE>(std::rand());
}

void DrawKey(const KeyGenerator& generator, std::span<BYTE> key)
{
    // Calling an empty std::function would throw, hence the test.
    if (generator)
        generator(key);
    else
        TimeSeededKey(key);
}

bool FileJustifies(std::uint64_t allocationBytes, std::uint64_t fileLength)
{
    // fileLength never exceeds what a file can be, so the product cannot wrap.
    return allocationBytes <= fileLength * kAllocBytesPerFileByte + kAllocAllowance;
}

} // namespace fileimage
