// The random keys that scramble the chain template and machine parameter files. A key only
// scrambles; it gives no secrecy. Writers draw every key through a key source, so that tests can
// fix the keys.
#pragma once

#include "platform/WinTypes.h"

#include <cstddef>
#include <functional>

// Fills n key bytes at key.
using ScrambleKeySource = std::function<void(BYTE* key, std::size_t n)>;

// The standard key source: clears the buffer, seeds the C library's generator with the current
// time in seconds and sets each byte to the low 8 bits of the next random number.
void FillRandomBytes(BYTE* buffer, std::size_t n);

namespace scramblekey {

// XORs byte i of the data with key[i mod keyLength] for i = 0..size-1; nothing for an empty key.
void XorWithKey(BYTE* data, std::size_t size, const BYTE* key, std::size_t keyLength);

} // namespace scramblekey
