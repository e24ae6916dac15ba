/*
 * Checks CDibData, a bitmap held as one packed memory block of header, optional masks or colour
 * table, and rows. Most tests build a block with NewPackedDib or by hand, hand it to Attach, and
 * then read back pixels, raw row bytes or the packed block. The helpers supply colours and pixel
 * values that depend only on their index or position, so an expected value can be computed again
 * instead of stored. Besides the conversions to and from pictures, cells and other depths, the
 * tests fix what refused input returns and which last-error code some refusals leave.
 */
#include "platform/LastError.h"
#include "tools/DibData.h"

#include <QImage>
#include <cstring>
#include <gtest/gtest.h>
#include <limits>
#include <vector>

namespace {

// The factor 37 is odd, so the red parts of up to 256 entries all differ and a colour leads back
// to exactly one index. Entry i depends on i alone, which makes a short palette the beginning of a
// longer one.
std::vector<COLORREF> DistinctPalette(int count)
{
    std::vector<COLORREF> p;
    for (int i = 0; i < count; ++i) p.push_back(RGB((i * 37) & 0xFF, (i * 91 + 17) & 0xFF, (255 - i) & 0xFF));
    return p;
}

// Depths above 8 bits store colours directly and get no table: 4 gives 16 entries, 24 gives 0.
int PaletteSize(int bits) { return bits <= 8 ? 1 << bits : 0; }

// A value of pixel (x, y) that uses the whole range of the depth and differs between neighbours.
DibValue PatternValue(int bits, int x, int y)
{
    // The 16-bit values stay within 15 bits, as the 5-5-5 layout leaves the top bit unused. The
    // 32-bit ones stay within 24 bits, so they also fit into a 24-bit DIB.
    const std::uint64_t k = static_cast<std::uint64_t>(x * 7 + y * 13 + x * y);
    switch (bits) {
    case 1: case 2: case 4: case 8: return static_cast<DibValue>(k % (1u << bits));
    case 16: return static_cast<DibValue>((k * 2654435761u) & 0x7FFF);
    case 24: return static_cast<DibValue>((k * 2654435761u) & 0xFFFFFF);
    default: return static_cast<DibValue>((k * 2654435761u) & 0xFFFFFF);
    }
}

// A failed ASSERT leaves only this helper, not the test that called it; the test goes on with a
// partly filled DIB.
void FillPattern(CDibData& dib)
{
    for (int y = 0; y < dib.Height(); ++y)
        for (int x = 0; x < dib.Width(); ++x) ASSERT_TRUE(dib.SetPixelValue(x, y, PatternValue(dib.BitCount(), x, y)));
}

// Everything behind the header is zero: masks, table and pixels. With a size below the header's 40
// bytes only the beginning of the header is copied, which gives a truncated block without writing
// past the vector.
std::vector<BYTE> Block(const BITMAPINFOHEADER& h, std::size_t size)
{
    std::vector<BYTE> b(size, 0);
    std::memcpy(b.data(), &h, std::min(size, sizeof h));
    return b;
}

BITMAPINFOHEADER Header(int w, int h, int bits, DWORD compression = BI_RGB, DWORD clrUsed = 0)
{
    BITMAPINFOHEADER hd;
    hd.biSize = 40;
    hd.biWidth = w;
    hd.biHeight = h;
    hd.biPlanes = 1;
    hd.biBitCount = static_cast<WORD>(bits);
    hd.biCompression = compression;
    hd.biClrUsed = clrUsed;
    return hd;
}

} // namespace

// A width of 13 ends inside a byte at 1, 2 and 4 bits and needs row padding at 24 bits (39 bytes
// in a stride of 40).
TEST(DibData, EveryDepthReadsTheSameBottomUpAndTopDown)
{
    for (int bits : {1, 2, 4, 8, 16, 24, 32}) {
        SCOPED_TRACE(bits);
        const auto palette = DistinctPalette(PaletteSize(bits));
        CDibData up, down;
        ASSERT_TRUE(up.Attach(CDibData::NewPackedDib(13, 5, bits, palette, false)));
        ASSERT_TRUE(down.Attach(CDibData::NewPackedDib(13, 5, bits, palette, true)));
        // Row(y) counts from the top of the picture in both layouts, so equal y means equal
        // picture row although the two lie in opposite order in memory.
        FillPattern(up);
        // The top-down copy gets the same picture written row by row in memory order.
        for (int y = 0; y < 5; ++y) std::memcpy(down.Row(y), up.Row(y), static_cast<std::size_t>(up.Stride()));
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 13; ++x) {
                EXPECT_EQ(up.GetPixelValue(x, y), PatternValue(bits, x, y));
                EXPECT_EQ(down.GetPixelValue(x, y), up.GetPixelValue(x, y));
            }
        // Bottom-up: the top row is the last one in memory.
        const BYTE* bitsStart = reinterpret_cast<const BYTE*>(up.Header()) + GetBitsOffset(*up.Header());
        EXPECT_EQ(up.Row(4), bitsStart);
        EXPECT_EQ(up.GetPixelValue(13, 0), -1);
        EXPECT_EQ(up.GetPixelValue(0, 5), -1);
        EXPECT_FALSE(up.SetPixelValue(13, 0, 1));
        EXPECT_FALSE(up.SetPixelValue(0, 5, 1));
    }
}

TEST(DibData, DepthConversionsRoundTrip)
{
    // Every depth into each depth that can hold its colours, and back, gives the same values.
    // Palettes of deeper indexed DIBs start with the entries of the shallower ones.
    auto lossless = [](int a, int b) {
        // Indexed colours use all 8 bits of a channel, so they don't survive 16 bits, where a
        // channel has 5. Going from 32 down to 24 loses nothing only because the pattern leaves
        // the top byte zero.
        if (a <= 8 && b <= 8) return b >= a;
        if (a <= 8) return b >= 24;
        return b >= a || (a == 32 && b == 24);
    };
    const int depths[] = {1, 2, 4, 8, 16, 24, 32};
    for (int from : depths)
        for (int to : depths) {
            if (!lossless(from, to)) continue;
            SCOPED_TRACE(testing::Message() << from << " -> " << to);
            const auto pa = DistinctPalette(PaletteSize(from));
            const auto pb = DistinctPalette(PaletteSize(to));
            CDibData a, b, back;
            ASSERT_TRUE(a.Attach(CDibData::NewPackedDib(9, 4, from, pa)));
            // The middle DIB is top-down and, at 32 bits, has bit fields, so the round trip also
            // crosses row orders and mask layouts.
            ASSERT_TRUE(b.Attach(CDibData::NewPackedDib(9, 4, to, pb, true, to == 32)));
            ASSERT_TRUE(back.Attach(CDibData::NewPackedDib(9, 4, from, pa)));
            FillPattern(a);
            ASSERT_TRUE(b.CopyPixelsFrom(a));
            ASSERT_TRUE(back.CopyPixelsFrom(b));
            for (int y = 0; y < 4; ++y)
                for (int x = 0; x < 9; ++x) ASSERT_EQ(back.GetPixelValue(x, y), a.GetPixelValue(x, y)) << x << "," << y;
        }
}

TEST(DibData, PicturesRoundTripThroughTheirFormats)
{
    struct Case { QImage::Format format; int bits; };
    const Case cases[] = {{QImage::Format_Mono, 1},    {QImage::Format_Indexed8, 8}, {QImage::Format_RGB555, 16},
                          {QImage::Format_RGB16, 16},  {QImage::Format_BGR888, 24},  {QImage::Format_RGB888, 24},
                          {QImage::Format_RGB32, 32},  {QImage::Format_ARGB32, 32}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        QImage img(11, 6, c.format);
        if (c.bits <= 8) {
            QList<QRgb> table;
            for (COLORREF col : DistinctPalette(1 << c.bits)) table.push_back(qRgb(GetRValue(col), GetGValue(col), GetBValue(col)));
            // The table has to be there before the pixels are set, because QImage refuses an index
            // that its colour table doesn't have.
            img.setColorTable(table);
        }
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 11; ++x) {
                if (c.bits <= 8)
                    img.setPixel(x, y, static_cast<uint>(PatternValue(c.bits, x, y)));
                else
                    img.setPixel(x, y, qRgba((x * 40) & 0xF8, (y * 50) & 0xF8, ((x + y) * 23) & 0xF8, 255));
            }
        CDibData dib;
        ASSERT_TRUE(dib.CreateFromBitmap(img));
        EXPECT_EQ(dib.BitCount(), c.bits);
        QImage out(11, 6, c.format);
        out.setColorTable(img.colorTable());
        // A new QImage has undefined contents; filling it gives pixels that CopyToBitmap might
        // miss a known value.
        out.fill(0);
        ASSERT_TRUE(dib.CopyToBitmap(&out));
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 11; ++x) ASSERT_EQ(out.pixel(x, y), img.pixel(x, y)) << x << "," << y;
    }
    // Alpha survives a 32-bit round trip (cells without a colour in pictures are transparent).
    QImage a(2, 1, QImage::Format_ARGB32);
    a.setPixel(0, 0, qRgba(1, 1, 1, 0));
    a.setPixel(1, 0, qRgba(200, 10, 20, 255));
    CDibData dib;
    ASSERT_TRUE(dib.CreateFromBitmap(a));
    QImage out(2, 1, QImage::Format_ARGB32);
    ASSERT_TRUE(dib.CopyToBitmap(&out));
    EXPECT_EQ(out.pixel(0, 0), qRgba(1, 1, 1, 0));
    EXPECT_EQ(dib.ValueToColor(dib.GetPixelValue(1, 0)), RGB(200, 10, 20));
}

TEST(DibData, A32BitPictureBecomesBitFieldsWithTheMasksBehindTheHeader)
{
    QImage img(3, 2, QImage::Format_RGB32);
    img.fill(qRgb(10, 20, 30));
    CDibData dib;
    ASSERT_TRUE(dib.CreateFromBitmap(img));
    const QByteArray packed = dib.GetPackedDib();
    BITMAPINFOHEADER h;
    std::memcpy(&h, packed.constData(), sizeof h);
    EXPECT_EQ(h.biCompression, BI_BITFIELDS);
    DWORD masks[3];
    std::memcpy(masks, packed.constData() + 40, 12);
    EXPECT_EQ(masks[0], 0xFF0000u);
    EXPECT_EQ(masks[1], 0x00FF00u);
    EXPECT_EQ(masks[2], 0x0000FFu);
    // 40 bytes of header plus three masks of 4 bytes each.
    EXPECT_EQ(GetBitsOffset(h), 52);
    EXPECT_EQ(dib.ValueToColor(dib.GetPixelValue(2, 1)), RGB(10, 20, 30));
    // The value has red in its high byte (10 is 0x0A, 20 is 0x14, 30 is 0x1E), the reverse of a
    // COLORREF, which keeps red in the low byte.
    EXPECT_EQ(dib.ColorToValue(RGB(10, 20, 30)), 0x0A141E);
}

TEST(DibData, SubBytePixelsAndNeighbours)
{
    CDibData four, one;
    ASSERT_TRUE(four.Attach(CDibData::NewPackedDib(4, 1, 4, DistinctPalette(16))));
    ASSERT_TRUE(one.Attach(CDibData::NewPackedDib(10, 1, 1, DistinctPalette(2))));
    four.SetPixelValue(0, 0, 0xA);
    four.SetPixelValue(1, 0, 0x3);
    // The leftmost pixel sits in the highest bits of a byte. Overwriting it must clear its old
    // bits first: 0xA3 becomes 0x53, not a mixture of 0xA and 0x5.
    EXPECT_EQ(four.Row(0)[0], 0xA3);
    four.SetPixelValue(0, 0, 0x5);
    EXPECT_EQ(four.Row(0)[0], 0x53);
    one.SetPixelValue(0, 0, 1);
    one.SetPixelValue(9, 0, 1);
    EXPECT_EQ(one.Row(0)[0], 0x80);
    // Pixel 9 is the second pixel of the second byte, hence bit 6.
    EXPECT_EQ(one.Row(0)[1], 0x40);
    one.SetPixelValue(0, 0, 0);
    EXPECT_EQ(one.Row(0)[0], 0x00);
    EXPECT_EQ(one.GetPixelValue(9, 0), 1);
}

TEST(DibData, FillRunSwapsClipsAndKeepsNeighbours)
{
    struct Case { int bits; int x1, x2; BOOL result; const char* row; };
    // Both ends are inclusive and may come in either order: 5 and 2 fill the four cells 2 to 5. A
    // run partly outside is clipped, one wholly outside returns FALSE. The run 1 to 6 at 4 bits
    // begins and ends in the middle of a byte, with whole bytes between.
    const Case cases[] = {
        {8, 5, 2, TRUE, "..####...."},  {8, -3, 2, TRUE, "###......."}, {8, 10, 14, FALSE, ".........."},
        {8, -5, -1, FALSE, ".........."}, {8, 8, 20, TRUE, "........##"},  {1, 1, 8, TRUE, ".########."},
        {4, 3, 3, TRUE, "...#......"},  {2, 0, 9, TRUE, "##########"},  {4, 1, 6, TRUE, ".######..."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.bits << ": " << c.x1 << ".." << c.x2);
        CDibData dib;
        ASSERT_TRUE(dib.Attach(CDibData::NewPackedDib(10, 2, c.bits, DistinctPalette(1 << c.bits))));
        EXPECT_EQ(dib.FillRun(c.x1, c.x2, 1, 1), c.result);
        std::string row;
        for (int x = 0; x < 10; ++x) row += dib.GetPixelValue(x, 1) == 1 ? '#' : '.';
        EXPECT_EQ(row, c.row);
        for (int x = 0; x < 10; ++x) EXPECT_EQ(dib.GetPixelValue(x, 0), 0);
    }
    CDibData dib;
    ASSERT_TRUE(dib.Attach(CDibData::NewPackedDib(10, 2, 8, DistinctPalette(4))));
    // A value of -1 is refused, and so is row 2 of a DIB two rows high.
    EXPECT_FALSE(dib.FillRun(0, 3, 0, -1));
    EXPECT_FALSE(dib.FillRun(0, 3, 2, 1));
}

TEST(DibData, ScansFindTheEdgesOfRuns)
{
    // Long rows exercise the word-at-a-time paths, short ones the tails.
    for (int bits : {8, 4, 24}) {
        SCOPED_TRACE(bits);
        CDibData dib;
        ASSERT_TRUE(dib.Attach(CDibData::NewPackedDib(40, 1, bits, DistinctPalette(PaletteSize(bits)))));
        dib.FillRun(0, 39, 0, 7);
        dib.SetPixelValue(3, 0, 3);
        dib.SetPixelValue(29, 0, 3);
        // The third argument is the last column examined. A scan returns the first column that
        // stops it, or one past that limit, so 3 here means a stop at column 3, while the next
        // call returns 3 because its limit 2 was passed.
        EXPECT_EQ(dib.ScanRightWhileEqual(0, 0, 3, 7), 3);
        EXPECT_EQ(dib.ScanRightWhileEqual(0, 0, 2, 7), 3);
        EXPECT_EQ(dib.ScanRightWhileEqual(4, 0, 39, 7), 29);
        EXPECT_EQ(dib.ScanRightWhileEqual(30, 0, 39, 7), 40);
        EXPECT_EQ(dib.ScanRightUntilEqual(4, 0, 39, 3), 29);
        EXPECT_EQ(dib.ScanRightUntilEqual(30, 0, 39, 3), 40);
        EXPECT_EQ(dib.ScanLeftWhileEqual(28, 0, 0, 7), 3);
        EXPECT_EQ(dib.ScanLeftWhileEqual(2, 0, 0, 7), -1);
        EXPECT_EQ(dib.ScanLeftUntilEqual(39, 0, 0, 3), 29);
        EXPECT_EQ(dib.ScanLeftUntilEqual(28, 0, 5, 3), 4);
        // Invalid input and ends behind the start.
        EXPECT_EQ(dib.ScanRightWhileEqual(0, 0, 3, -1), 4);
        EXPECT_EQ(dib.ScanRightWhileEqual(0, 0, 40, 7), 41);
        EXPECT_EQ(dib.ScanRightWhileEqual(0, 1, 3, 7), 4);
        EXPECT_EQ(dib.ScanRightWhileEqual(40, 0, 3, 7), 4);
        EXPECT_EQ(dib.ScanLeftWhileEqual(5, 0, -1, 7), -2);
        EXPECT_EQ(dib.ScanRightWhileEqual(5, 0, 2, 7), 5);
        EXPECT_EQ(dib.ScanLeftUntilEqual(5, 0, 9, 3), 5);
    }
}

TEST(DibData, ColoursAndValues)
{
    std::vector<COLORREF> palette = {RGB(255, 255, 255), RGB(255, 0, 0), RGB(0, 0, 255), RGB(250, 0, 0)};
    CDibData eight, sixteen, bitfields;
    ASSERT_TRUE(eight.Attach(CDibData::NewPackedDib(2, 2, 8, palette)));
    ASSERT_TRUE(sixteen.Attach(CDibData::NewPackedDib(2, 2, 16)));
    ASSERT_TRUE(bitfields.Attach(CDibData::NewPackedDib(2, 2, 32, {}, false, true)));
    EXPECT_EQ(eight.ColorToValue(0x0000FF), 1);
    EXPECT_EQ(eight.ColorToValue(RGB(252, 0, 0)), 3); // nearest
    // The arguments run blue, green, red. A red of 253 is 2 away from the 255 of entry 1 and 3
    // away from the 250 of entry 3.
    EXPECT_EQ(eight.GetNearestIndex(0, 0, 253), 1);   // equal distance: the lower index
    EXPECT_EQ(eight.ValueToColor(2), RGB(0, 0, 255));
    // Only the four entries passed in count as colours, even though 8 bits could address 256.
    EXPECT_EQ(eight.ValueToColor(4), CDibData::NoColor);
    EXPECT_EQ(eight.ColorToValue(CDibData::NoColor), -1);
    EXPECT_FALSE(eight.SetPixelColor(0, 0, CDibData::NoColor));
    EXPECT_EQ(sixteen.ColorToValue(0x0000FF), 0x7C00);
    // Five bits widen by a plain shift: 31 becomes 248, not 255.
    EXPECT_EQ(sixteen.ValueToColor(0x7C00), RGB(248, 0, 0));
    for (COLORREF c : {RGB(1, 2, 3), RGB(255, 128, 0)}) EXPECT_EQ(bitfields.ValueToColor(bitfields.ColorToValue(c)), c);
    RGBQUAD q;
    EXPECT_TRUE(eight.GetColorTableEntry(1, &q));
    EXPECT_EQ(q.rgbRed, 255);
    EXPECT_FALSE(eight.GetColorTableEntry(4, &q));
    EXPECT_FALSE(eight.GetColorTableEntry(0, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    CDibData empty;
    EXPECT_FALSE(empty.GetColorTableEntry(0, &q));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    EXPECT_EQ(empty.GetPixelValue(0, 0), -1);
    EXPECT_EQ(empty.GetNearestIndex(0, 0, 0), -1);
}

TEST(DibData, AttachRefusesHeadersThatDoNotFitTheBlock)
{
    const BITMAPINFOHEADER good = Header(10, 4, 8);
    // Header, a full table (biClrUsed 0 means 256 entries at 8 bits), and four rows of 10 bytes
    // padded to 12. Cases that need more room enlarge the block, so that the changed field and not
    // a lack of bytes causes the refusal.
    const std::size_t goodSize = 40 + 256 * 4 + 12 * 4;
    struct Case { const char* what; BITMAPINFOHEADER header; std::size_t size; };
    auto with = [](BITMAPINFOHEADER h, auto change) { change(h); return h; };
    const Case cases[] = {
        {"shorter than a header", good, 39},
        {"header size 12", with(good, [](auto& h) { h.biSize = 12; }), goodSize},
        {"header size 124", with(good, [](auto& h) { h.biSize = 124; }), goodSize + 84},
        {"one byte short of the rows", good, goodSize - 1},
        {"image size smaller than the rows", with(good, [](auto& h) { h.biSizeImage = 4; }), 40 + 1024 + 4},
        {"more table entries than the depth", with(good, [](auto& h) { h.biClrUsed = 257; }), goodSize + 4},
        {"negative width", with(good, [](auto& h) { h.biWidth = -10; }), goodSize},
        {"zero height", with(good, [](auto& h) { h.biHeight = 0; }), goodSize},
        {"most negative height", with(good, [](auto& h) { h.biHeight = std::numeric_limits<LONG>::min(); }), goodSize},
        {"huge width and height", with(good, [](auto& h) { h.biWidth = 0x7FFFFFFF; h.biHeight = 0x7FFFFFFF; }), goodSize},
        {"bit count 0", with(good, [](auto& h) { h.biBitCount = 0; }), goodSize},
        {"bit count 64", with(good, [](auto& h) { h.biBitCount = 64; }), goodSize},
        {"planes times bits above 32", with(good, [](auto& h) { h.biPlanes = 3; h.biBitCount = 16; }), goodSize * 8},
        {"run-length compressed", with(good, [](auto& h) { h.biCompression = BI_RLE8; }), goodSize},
        {"bit fields at 8 bits", with(good, [](auto& h) { h.biCompression = BI_BITFIELDS; }), goodSize + 12},
        {"24-bit table beyond the block", Header(10, 4, 24, BI_RGB, 0x40000000), 40 + 32 * 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CDibData dib;
        // Clears the code left by the previous case, which would otherwise satisfy the check
        // below.
        SetLastError(0);
        EXPECT_FALSE(dib.Attach(Block(c.header, c.size)));
        EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
        EXPECT_TRUE(dib.IsEmpty());
        EXPECT_EQ(dib.GetPixelValue(0, 0), -1);
    }
    CDibData dib;
    EXPECT_FALSE(dib.Attach(std::vector<BYTE>()));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    ASSERT_TRUE(dib.Attach(Block(good, goodSize)));
    EXPECT_TRUE(dib.SetPixelValue(9, 3, 200));
    // A DIB that already holds a block refuses another, even a valid one, and keeps its pixels.
    EXPECT_FALSE(dib.Attach(Block(good, goodSize)));
    EXPECT_EQ(dib.GetPixelValue(9, 3), 200);
}

TEST(DibData, AttachFillsInZeroMasksAndReadsOwnMasks)
{
    CDibData zero;
    ASSERT_TRUE(zero.Attach(Block(Header(2, 2, 16, BI_BITFIELDS), 40 + 12 + 8)));
    EXPECT_EQ(zero.Mask(0), 0x7C00u);
    DWORD stored[3];
    // The defaults must also be written into the block itself, so that a reader of the packed copy
    // finds usable masks.
    std::memcpy(stored, zero.GetPackedDib().constData() + 40, 12);
    EXPECT_EQ(stored[0], 0x7C00u);
    EXPECT_EQ(stored[2], 0x001Fu);

    std::vector<BYTE> b = Block(Header(2, 2, 16, BI_BITFIELDS), 40 + 12 + 8);
    const DWORD m565[3] = {0xF800, 0x07E0, 0x001F};
    std::memcpy(b.data() + 40, m565, 12);
    CDibData own;
    ASSERT_TRUE(own.Attach(std::move(b)));
    EXPECT_EQ(own.ColorToValue(RGB(255, 255, 255)), 0xFFFF);
    // Green has six bits here, so its maximum 63 is shifted by two and gives 252.
    EXPECT_EQ(own.ValueToColor(0x07E0), RGB(0, 252, 0));
}

TEST(DibData, CellsInAndOut)
{
    const BYTE cells[] = {1, 2, 3, 0, 4, 5, 6, 0}; // 3 x 2, stride 4
    const auto palette = DistinctPalette(256);
    CDibData dib;
    ASSERT_TRUE(dib.CreateFromCells(cells, 3, 2, 4, palette));
    EXPECT_EQ(dib.GetPixelValue(0, 1), 4);
    EXPECT_EQ(dib.ColorToValue(palette[200]), 200);
    dib.SetPixelValue(2, 1, 9);
    BYTE out[8] = {};
    ASSERT_TRUE(dib.CopyToCells(out, 3, 2, 4));
    // Row 1, column 2 at stride 4 is byte 6. Byte 3 is padding and stays 0.
    EXPECT_EQ(out[6], 9);
    EXPECT_EQ(out[3], 0);
    // The size has to match the DIB exactly; a smaller target is refused, not clipped.
    EXPECT_FALSE(dib.CopyToCells(out, 2, 2, 4));
    const std::vector<COLORREF> tooMany(257, 0);
    CDibData other;
    EXPECT_FALSE(other.CreateFromCells(cells, 3, 2, 4, tooMany));
}
