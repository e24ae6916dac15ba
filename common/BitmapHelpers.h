// Bitmap helpers on QImage. A colour-index layer is an 8-bit palette image, one byte per cell,
// value = colour index, with ColorTable as its palette; rows are top first, each padded to four
// bytes (QImage's own row layout). The caller owns what is returned; a null QImage is the failure.
#pragma once

#include "platform/WinTypes.h"

#include <QImage>
#include <QList>
#include <QRgb>
#include <optional>
#include <set>

// Bytes per row of a bitmap of the given width and depth, rows padded to four bytes.
constexpr qint64 BitmapStride(qint64 width, int bitsPerPixel)
{
    return ((width * bitsPerPixel + 31) / 32) * 4;
}

// The description of an 8-bit palette bitmap: size, row stride, image size and the 256 colours
// of ColorTable.
struct PaletteBitmapInfo
{
    int width = 0;
    int height = 0;
    int bitCount = 8;
    qint64 stride = 0;    // ((width * 8 + 31) / 32) * 4
    qint64 imageSize = 0; // stride * height
    QList<QRgb> colors;   // 256 entries
};

// Empty when the width or height is not positive or the image would exceed what an image can hold.
std::optional<PaletteBitmapInfo> CreatePaletteBitmapInfo(int width, int height);

// An 8-bit palette image of the size with ColorTable as palette and every cell 0 (white); null
// when the width or height is not positive or memory runs out.
QImage CreatePaletteDIB(int width, int height);

// An image in the screen's format (32-bit RGB), black; null for a size that is not positive.
QImage CreateScreenBitmap(int width, int height);

// A copy of the same size and format; null for a null image or when the copy cannot be made.
QImage CopyBitmap(const QImage& bitmap);

// A 24-bit copy (bytes blue, green, red as a 24-bit device-independent bitmap holds them, rows
// padded to four bytes); null for a null or zero-sized image or when the copy cannot be made.
QImage CopyBitmapTo24Bit(const QImage& bitmap);

// A copy in the screen's format (CreateScreenBitmap's); null for a null image.
QImage CopyBitmapToScreenFormat(const QImage& bitmap);

// Empties the set and collects the distinct pixel colours (COLORREF, high byte clear), row by
// row from the top, each row from the left. The image's depth is rounded up to 1, 2, 4, 8, 16 or
// 24 bits (deeper images count as 24) and the scan stops as soon as 2 to the power of that depth
// colours were found. Returns the number of colours; 0 for a null image.
int CollectBitmapColors(const QImage& bitmap, std::set<COLORREF>& colors);
