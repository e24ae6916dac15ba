// Hand-built PAT and COL headers for the header reader's tests: a main block with an empty chain,
// an info block with the given size, column map and client tag, both checksums stored, then the
// image scrambled with a fixed key stored at its place.
#pragma once

#include "patterndata/PatParser.h"
#include "patterndata/PatternData.h"
#include "platform/Cp936.h"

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

inline void PutDword(QByteArray& bytes, qint64 offset, DWORD value)
{
    for (int i = 0; i < 4; ++i)
        bytes[offset + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

// The unscrambled image: header followed by `tail` bytes of row and cell words (pattern 0x5A).
inline QByteArray BuildImage(const HeaderFields& fields, qint64 tail = 0)
{
    QByteArray image(kPatHeaderBytes + tail, '\0');
    PatternMainBlock block;
    InitPatternMainBlock(&block);
    block.checksum = static_cast<DWORD>(PatternMainBlockChecksum(&block));
    std::memcpy(image.data(), &block, sizeof(block));

    const qint64 info = kPatMainBlockBytes;
    PutDword(image, info + kPatInfoWidthOffset, fields.width);
    PutDword(image, info + kPatInfoHeightOffset, fields.height);
    for (int i = 0; i < 15; ++i)
        PutDword(image, info + kPatInfoColumnMapOffset + 4 * i, fields.columns[static_cast<std::size_t>(i)]);
    QByteArray tag; // whole characters only, as the writers cut the name
    for (const QChar ch : fields.client) {
        const QByteArray bytes = cp936::Encode(QString(ch));
        if (tag.size() + bytes.size() > 8)
            break;
        tag += bytes;
    }
    std::memcpy(image.data() + info + kPatInfoClientTagOffset, tag.constData(), static_cast<std::size_t>(tag.size()));
    const auto sum = PatternInfoChecksum(reinterpret_cast<const BYTE*>(image.constData() + info));
    PutDword(image, info + kPatInfoChecksumOffset, static_cast<DWORD>(sum));
    for (qint64 i = 0; i < tail; ++i)
        image[kPatHeaderBytes + i] = static_cast<char>(0x5A ^ (i & 0xFF));
    return image;
}

// Scrambles an image as a writer does: XOR with the key over the whole image, zero key area
// included, then the key stored plainly.
inline QByteArray Scramble(QByteArray image, BYTE seed = 0x31)
{
    BYTE key[kPatKeyBytes];
    for (int i = 0; i < kPatKeyBytes; ++i)
        key[i] = static_cast<BYTE>(seed + 37 * i);
    for (qint64 i = 0; i < image.size(); ++i)
        image[i] = static_cast<char>(static_cast<BYTE>(image[i]) ^ key[i % kPatKeyBytes]);
    std::memcpy(image.data() + kPatImageKeyOffset, key, sizeof(key));
    return image;
}

inline QByteArray PatFile(const HeaderFields& fields, qint64 tail = 0)
{
    return Scramble(BuildImage(fields, tail));
}

// A COL container: unused bytes 0..77 (filled with 0xEE), the length field at 4, the image at 78.
inline QByteArray ColFile(const QByteArray& scrambledImage, DWORD lengthField)
{
    QByteArray file(kColImageOffset, static_cast<char>(0xEE));
    PutDword(file, kColLengthOffset, lengthField);
    return file + scrambledImage;
}

} // namespace pathfixture
