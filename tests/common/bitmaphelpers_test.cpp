/*
 * Checks the bitmap helpers on images of a few pixels, small enough to work out expected bytes and
 * strides by hand. Most tests start from an indexed image made by CreatePaletteDIB, write
 * colour-table indices into its scan lines, and pass it to the copying, converting or
 * colour-collecting functions. Colours are mostly compared as COLORREF, 0x00BBGGRR, so
 * RgbToColorRef stands between a QRgb and the expected constant.
 */
#include "common/BitmapHelpers.h"
#include "common/ColorTable.h"

#include <gtest/gtest.h>

namespace {

TEST(PaletteBitmap, RowsPaddedToFourBytes)
{
    struct Case
    {
        int width, height;
        bool valid;
        qint64 stride, imageSize;
    };
    // One byte per pixel, rounded up to a multiple of 4: width 5 gives a stride of 8, and 3 rows
    // give 24 bytes.
    const Case cases[] = {
        {1, 1, true, 4, 4},       {3, 2, true, 4, 8},   {4, 3, true, 4, 12}, {5, 3, true, 8, 24},
        {0, 5, false, 0, 0},      {5, 0, false, 0, 0},  {-3, 2, false, 0, 0},
        {100000, 100000, false, 0, 0}, // more than an image can hold
    };
    for (const Case& c : cases) {
        const auto info = CreatePaletteBitmapInfo(c.width, c.height);
        // A mismatch ends the test here, so info surely holds a value wherever it is dereferenced
        // below.
        ASSERT_EQ(info.has_value(), c.valid) << c.width << "x" << c.height;
        const QImage image = CreatePaletteDIB(c.width, c.height);
        EXPECT_EQ(image.isNull(), !c.valid);
        if (!c.valid) continue;
        EXPECT_EQ(info->stride, c.stride);
        EXPECT_EQ(info->imageSize, c.imageSize);
        EXPECT_EQ(info->colors, ColorTableRgb());
        EXPECT_EQ(image.bytesPerLine(), c.stride);
    }
}

TEST(PaletteBitmap, EightBitCellsWithTheColourTable)
{
    QImage image = CreatePaletteDIB(3, 2);
    ASSERT_EQ(image.format(), QImage::Format_Indexed8);
    ASSERT_EQ(image.colorCount(), 256);
    EXPECT_EQ(RgbToColorRef(image.color(51)), 0xE8A200u);
    EXPECT_EQ(RgbToColorRef(image.color(0)), 0xFFFFFFu);
    EXPECT_EQ(RgbToColorRef(image.color(255)), 0x808080u);
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 3; ++x) EXPECT_EQ(image.pixelIndex(x, y), 0);
    }
    // Row 0 is the top row of the layer.
    image.scanLine(0)[2] = 51;
    EXPECT_EQ(image.pixelIndex(2, 0), 51);
    EXPECT_EQ(RgbToColorRef(image.pixel(2, 0)), 0xE8A200u);
}

TEST(BitmapCopies, KeepPixelsInTheirFormats)
{
    QImage cells = CreatePaletteDIB(3, 2);
    cells.scanLine(0)[0] = 51; // 0xE8A200
    cells.scanLine(1)[2] = 1;  // red

    const QImage copy = CopyBitmap(cells);
    EXPECT_EQ(copy, cells);
    cells.scanLine(0)[1] = 2;
    EXPECT_EQ(copy.pixelIndex(1, 0), 0); // a copy, not a shared image

    const QImage bgr = CopyBitmapTo24Bit(copy);
    ASSERT_FALSE(bgr.isNull());
    // Three pixels take 9 bytes; the other 3 are padding.
    EXPECT_EQ(bgr.bytesPerLine(), 12); // ((3 * 24 + 31) / 32) * 4
    const uchar* row0 = bgr.constScanLine(0);
    EXPECT_EQ(row0[0], 0xE8); // blue, green, red
    EXPECT_EQ(row0[1], 0xA2);
    EXPECT_EQ(row0[2], 0x00);
    const uchar* row1 = bgr.constScanLine(1);
    // Pixel 2 starts at byte 2 * 3 = 6, so byte 8 is its red.
    EXPECT_EQ(row1[6], 0x00);
    EXPECT_EQ(row1[8], 0xFF);

    const QImage screen = CopyBitmapToScreenFormat(copy);
    EXPECT_EQ(screen.format(), QImage::Format_RGB32);
    EXPECT_EQ(RgbToColorRef(screen.pixel(2, 1)), 0x0000FFu);

    EXPECT_TRUE(CopyBitmap(QImage()).isNull());
    EXPECT_TRUE(CopyBitmapTo24Bit(QImage()).isNull());
    EXPECT_TRUE(CopyBitmapToScreenFormat(QImage()).isNull());
    EXPECT_TRUE(CreateScreenBitmap(0, 4).isNull());
    EXPECT_EQ(CreateScreenBitmap(2, 4).format(), QImage::Format_RGB32);
}

TEST(CollectBitmapColors, DistinctColoursAsColorRefs)
{
    QImage cells = CreatePaletteDIB(4, 2);
    cells.scanLine(0)[1] = 51;
    cells.scanLine(1)[3] = 1;
    // The set starts with a colour the image lacks, which shows that the call replaces the
    // contents instead of adding to them.
    std::set<COLORREF> colors{0x123456};
    // Six of the eight cells stay at index 0, white; with indices 51 and 1 that makes three
    // colours.
    EXPECT_EQ(CollectBitmapColors(cells, colors), 3);
    EXPECT_EQ(colors, (std::set<COLORREF>{0xFFFFFF, 0x0000FF, 0xE8A200}));

    // Alpha is not part of the colour.
    QImage argb(2, 1, QImage::Format_ARGB32);
    argb.setPixel(0, 0, qRgba(1, 2, 3, 0));
    argb.setPixel(1, 0, qRgba(1, 2, 3, 255));
    EXPECT_EQ(CollectBitmapColors(argb, colors), 1);
    EXPECT_EQ(colors, (std::set<COLORREF>{RGB(1, 2, 3)}));

    // The set still holds RGB(1, 2, 3) here; a null image must empty it too.
    EXPECT_EQ(CollectBitmapColors(QImage(), colors), 0);
    EXPECT_TRUE(colors.empty());
}

TEST(CollectBitmapColors, OneBitImageHasTwoColours)
{
    // A 1-bit image has at most two colours: the scan ends as soon as both were seen.
    QImage mono(64, 64, QImage::Format_Mono);
    mono.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    mono.fill(0);
    // Both colours now lie in the first two pixels of row 0.
    mono.setPixel(1, 0, 1);
    std::set<COLORREF> colors;
    EXPECT_EQ(CollectBitmapColors(mono, colors), 2);
    EXPECT_EQ(colors, (std::set<COLORREF>{0x000000, 0xFFFFFF}));
}

} // namespace
