// Hand-built PAT and COL headers for the header reader's tests: a main block with an empty chain,
// an info block with the given size, column map and client tag, both checksums stored, then the
// image scrambled with a fixed key stored at its place.
#pragma once

#include "common/TextHelpers.h"
#include "patterndata/PatFile.h"
#include "patterndata/PatternData.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <cstring>

namespace pathfixture {

struct HeaderFields
{
    DWORD width = 8;
    DWORD height = 4;
    QString client;                          // converted to code page 936, cut to 8 bytes
    std::array<DWORD, 15> columns = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
};

inline void PutDword(QByteArray& bytes, std::size_t offset, DWORD value)
{
    fileimage::PutDword(reinterpret_cast<BYTE*>(bytes.data()) + offset, value);
}

// The unscrambled image: header followed by `tail` bytes of row and cell words (pattern 0x5A).
inline QByteArray BuildImage(const HeaderFields& fields, qint64 tail = 0)
{
    QByteArray image(static_cast<qsizetype>(kPatHeaderBytes) + tail, '\0');
    PatternMainBlock block;
    InitPatternMainBlock(&block);
    block.checksum = static_cast<DWORD>(PatternMainBlockChecksum(&block));
    std::memcpy(image.data(), &block, sizeof(block));

    const std::size_t info = kPatInfoOffset;
    PutDword(image, info + offsetof(PatternInfoBlock, width), fields.width);
    PutDword(image, info + offsetof(PatternInfoBlock, height), fields.height);
    for (std::size_t i = 0; i < fields.columns.size(); ++i)
        PutDword(image, info + offsetof(PatternInfoBlock, columnMap) + 4 * i, fields.columns[i]);
    // Whole characters only, as the writers cut the name.
    WideToGbk(8, image.data() + info + offsetof(PatternInfoBlock, clientTag), fields.client);
    const auto sum = PatternInfoChecksum(reinterpret_cast<const BYTE*>(image.constData() + info));
    PutDword(image, info + offsetof(PatternInfoBlock, checksum), static_cast<DWORD>(sum));
    for (qint64 i = 0; i < tail; ++i)
        image[static_cast<qsizetype>(kPatHeaderBytes) + i] = static_cast<char>(0x5A ^ (i & 0xFF));
    return image;
}

// Scrambles an image as a writer does: XOR with the key over the whole image, zero key area
// included, then the key stored plainly.
inline QByteArray Scramble(QByteArray image, BYTE seed = 0x31)
{
    BYTE key[kPatKeyBytes];
    for (std::size_t i = 0; i < kPatKeyBytes; ++i)
        key[i] = static_cast<BYTE>(seed + 37 * i);
    fileimage::XorWithKey(std::span<BYTE>(reinterpret_cast<BYTE*>(image.data()), static_cast<std::size_t>(image.size())), key);
    std::memcpy(image.data() + kPatKeyOffset, key, sizeof(key));
    return image;
}

inline QByteArray PatFile(const HeaderFields& fields, qint64 tail = 0)
{
    return Scramble(BuildImage(fields, tail));
}

// A COL container: unused bytes 0..77 (filled with 0xEE), the length field at 4, the image at 78.
inline QByteArray ColFile(const QByteArray& scrambledImage, DWORD lengthField)
{
    QByteArray file(static_cast<qsizetype>(kColImageOffset), static_cast<char>(0xEE));
    PutDword(file, kColLengthOffset, lengthField);
    return file + scrambledImage;
}

} // namespace pathfixture
