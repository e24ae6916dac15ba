/*
 * Fills key buffers from the C library's generator and applies a key by repeating XOR, so a second
 * XorWithKey call with the same key and the same starting offset restores the data.
 */
#include "patterndata/ScrambleKey.h"

#include <cstdlib>
#include <cstring>
#include <ctime>

void FillRandomBytes(BYTE* buffer, std::size_t n)
{
    if (!buffer || n == 0)
        return;
    std::memset(buffer, 0, n);
    std::srand(static_cast<unsigned>(std::time(nullptr)));
    for (std::size_t i = 0; i < n; ++i)
        buffer[i] = static_cast<BYTE>(std::rand() & 0xFF);
}

namespace scramblekey {

void XorWithKey(BYTE* data, std::size_t size, const BYTE* key, std::size_t keyLength)
{
    if (!data || !key || keyLength == 0)
        return;
    for (std::size_t i = 0; i < size; ++i)
        data[i] = static_cast<BYTE>(data[i] ^ key[i % keyLength]);
}

} // namespace scramblekey
