/*
 * Creates, copies and converts QImages for palette layers and for the screen, and collects the
 * colours an image uses. The creating functions test the size with SizeFits before they allocate
 * and test for a null image afterwards, since QImage reports a failed allocation that way.
 * CreatePaletteBitmapInfo describes the same 8-bit layout without allocating pixels.
 */
#include "common/BitmapHelpers.h"

#include "common/ColorTable.h"

#include <limits>
#include <vector>

namespace {

// What one image may hold (QImage addresses its bytes with a signed 32-bit size).
constexpr qint64 kMaxImageBytes = std::numeric_limits<int>::max();

// Counts padded rows, not bare pixels. At 8 bits 46340 x 46340 fits with 2147395600 bytes, while
// 46341 x 46341 has a stride of 46344 and is refused.
bool SizeFits(qint64 width, qint64 height, int bitsPerPixel)
{
    return width > 0 && height > 0 && BitmapStride(width, bitsPerPixel) * height <= kMaxImageBytes;
}

// Gives the next listed depth: 12 becomes 16, and whatever is above 16, such as 32, becomes 24.
int RoundedDepth(int depth)
{
    for (int d : {1, 2, 4, 8, 16}) {
        if (depth <= d) return d;
    }
    return 24;
}

} // namespace

std::optional<PaletteBitmapInfo> CreatePaletteBitmapInfo(int width, int height)
{
    if (!SizeFits(width, height, 8)) return std::nullopt;
    PaletteBitmapInfo info;
    info.width = width;
    info.height = height;
    info.stride = BitmapStride(width, 8);
    info.imageSize = info.stride * height;
    info.colors = ColorTableRgb();
    return info;
}

QImage CreatePaletteDIB(int width, int height)
{
    if (!SizeFits(width, height, 8)) return {};
    QImage image(width, height, QImage::Format_Indexed8);
    if (image.isNull()) return {};
    image.setColorTable(ColorTableRgb());
    // QImage leaves new pixel memory uninitialised, so the cells must be filled before use.
    image.fill(0);
    return image;
}

QImage CreateScreenBitmap(int width, int height)
{
    if (!SizeFits(width, height, 32)) return {};
    QImage image(width, height, QImage::Format_RGB32);
    if (image.isNull()) return {};
    image.fill(Qt::black);
    return image;
}

QImage CopyBitmap(const QImage& bitmap)
{
    if (bitmap.isNull()) return {};
    // copy() duplicates the pixels at once, where a plain assignment would share them until one
    // side is written.
    return bitmap.copy();
}

QImage CopyBitmapTo24Bit(const QImage& bitmap)
{
    if (bitmap.isNull() || bitmap.width() <= 0 || bitmap.height() <= 0) return {};
    if (!SizeFits(bitmap.width(), bitmap.height(), 24)) return {};
    return bitmap.convertToFormat(QImage::Format_BGR888);
}

QImage CopyBitmapToScreenFormat(const QImage& bitmap)
{
    if (bitmap.isNull()) return {};
    return bitmap.convertToFormat(QImage::Format_RGB32);
}

int CollectBitmapColors(const QImage& bitmap, std::set<COLORREF>& colors)
{
    colors.clear();
    if (bitmap.isNull()) return 0;
    // An 8-bit image gives a limit of 256. No more distinct colours can turn up once it is
    // reached, so the scan can end early.
    const qint64 limit = qint64(1) << RoundedDepth(bitmap.depth());

    // 32-bit images are read as stored (the alpha byte ignored); others through a 32-bit copy.
    const QImage::Format f = bitmap.format();
    const bool raw = f == QImage::Format_RGB32 || f == QImage::Format_ARGB32 ||
                     f == QImage::Format_ARGB32_Premultiplied;
    const QImage image = raw ? bitmap : bitmap.convertToFormat(QImage::Format_RGB32);
    if (image.isNull()) return 0;

    // One flag for each 24-bit colour spares a set lookup for repeated pixels. The COLORREF is the
    // index, so its high byte must be clear to stay below 2 to the power of 24.
    std::vector<bool> seen(std::size_t(1) << 24, false);
    for (int y = 0; y < image.height(); ++y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const COLORREF c = RgbToColorRef(row[x]);
            if (seen[c]) continue;
            seen[c] = true;
            colors.insert(c);
            if (static_cast<qint64>(colors.size()) >= limit) return static_cast<int>(colors.size());
        }
    }
    return static_cast<int>(colors.size());
}
