// Writing runs of cell records that a decoder builds from tables of whole records: each record
// is a 16-byte vector (bytes 14 and 15 zero), ORed from table entries, and runs of eight are
// packed into seven aligned 16-byte stores (ordinary stores: stores that bypass the cache made
// these table decoders slower).
#pragma once

#include "patterndata/PatternData.h"

#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace cellstore {

using CellVector = std::uint64_t __attribute__((vector_size(16)));

struct CellImage
{
    CellVector v = {0, 0};

    void Set(int byte, unsigned value) { v[byte / 8] |= std::uint64_t{value & 0xFF} << (8 * (byte % 8)); }
    CellImage operator|(CellImage o) const { return {v | o.v}; }
};

// Stores the records make(k) for k = 0 .. count - 1 at out[0 .. count - 1]; writes nothing
// beyond the last record.
template <typename Make>
inline void StoreCells(PatternCell* out, std::size_t count, Make make)
{
    static_assert(sizeof(PatternCell) == 14);
    BYTE* at = out->value;
    std::size_t k = 0;
    const auto one = [&](std::size_t i, bool last) {
        const CellImage c = make(i);
        std::memcpy(at + i * sizeof(PatternCell), &c.v, last ? sizeof(PatternCell) : 16);
    };
#if defined(__SSE2__)
    // Up to the first record on a 16-byte boundary (none when the array starts at an odd address).
    while (k < count && (reinterpret_cast<std::uintptr_t>(at + k * sizeof(PatternCell)) & 15) != 0 && k < 8) {
        one(k, k + 1 == count);
        ++k;
    }
    if ((reinterpret_cast<std::uintptr_t>(at + k * sizeof(PatternCell)) & 15) == 0) {
        for (; k + 8 <= count; k += 8) {
            __m128i e[8];
            for (int j = 0; j < 8; ++j) {
                const CellImage c = make(k + static_cast<std::size_t>(j));
                std::memcpy(&e[j], &c.v, 16);
            }
            auto* dst = reinterpret_cast<__m128i*>(at + k * sizeof(PatternCell));
            _mm_store_si128(dst + 0, _mm_or_si128(e[0], _mm_slli_si128(e[1], 14)));
            _mm_store_si128(dst + 1, _mm_or_si128(_mm_srli_si128(e[1], 2), _mm_slli_si128(e[2], 12)));
            _mm_store_si128(dst + 2, _mm_or_si128(_mm_srli_si128(e[2], 4), _mm_slli_si128(e[3], 10)));
            _mm_store_si128(dst + 3, _mm_or_si128(_mm_srli_si128(e[3], 6), _mm_slli_si128(e[4], 8)));
            _mm_store_si128(dst + 4, _mm_or_si128(_mm_srli_si128(e[4], 8), _mm_slli_si128(e[5], 6)));
            _mm_store_si128(dst + 5, _mm_or_si128(_mm_srli_si128(e[5], 10), _mm_slli_si128(e[6], 4)));
            _mm_store_si128(dst + 6, _mm_or_si128(_mm_srli_si128(e[6], 12), _mm_slli_si128(e[7], 2)));
        }
    }
#endif
    for (; k < count; ++k)
        one(k, k + 1 == count);
}

// Orders the grid's stores before anything that follows; call once after the last StoreCells of
// a grid (kept for decoders whose stores bypass the cache).
inline void FinishStores()
{
#if defined(__SSE2__)
    _mm_sfence();
#endif
}

} // namespace cellstore
