// Patterns for the file format tests: every part allocated and every field set.
#pragma once

#include "patterndata/PatternData.h"

#include <QByteArray>

#include <cstdint>
#include <memory>

namespace samples {

// Value of a small deterministic hash, for filling fields.
std::uint32_t Mix(std::uint32_t a, std::uint32_t b = 0);

// A width × height pattern with every part allocated (column map for groups groups, 8 feeder
// masks of each list, 20 loop entries, extraCount extra words) and every field set to varied
// values: cells and rows use the full byte range, the chain block is filled, the client name is
// "客户A".
std::unique_ptr<CBASEDATA> MakeFullPattern(DWORD width, DWORD height, DWORD groups, DWORD extraCount = 5);

// The chain block as bytes.
QByteArray BlockBytes(const PatternMainBlock& block);

// Little-endian 16- and 32-bit values put into a hand-built file image.
inline void Put16(QByteArray& a, int at, unsigned v)
{
    a[at] = static_cast<char>(v);
    a[at + 1] = static_cast<char>(v >> 8);
}

inline void Put32(QByteArray& a, int at, unsigned v)
{
    for (int i = 0; i < 4; ++i)
        a[at + i] = static_cast<char>(v >> (8 * i));
}

// A COL file holding the image: 78 bytes of container with the length at byte 4. (Inline, so
// that the launcher's tests can use it without the rest of the samples.)
inline QByteArray WrapInCol(const QByteArray& image, std::uint32_t lengthField)
{
    QByteArray file(78, '\x5A');
    for (int i = 0; i < 4; ++i)
        file[4 + i] = static_cast<char>(lengthField >> (8 * i));
    return file + image;
}

} // namespace samples
