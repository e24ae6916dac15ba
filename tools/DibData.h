// Pixel-level access to a bitmap held as a packed device-independent bitmap (header, channel
// masks, colour table, bits) in a buffer of our own, with a table of row pointers. Serves 1, 2,
// 4, 8, 16, 24 and 32 bits per pixel; layers are 8-bit and take the 8-bit paths. Bitmaps come
// in and go out as QImage, raw 8-bit cell rows, or packed DIB blocks (pictures, clipboard).
#pragma once

#include "platform/WinTypes.h"

#include <QByteArray>
#include <QImage>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#pragma pack(push, 1)
struct BITMAPINFOHEADER
{
    DWORD biSize = 0;
    LONG biWidth = 0;
    LONG biHeight = 0; // positive: bottom-up rows, negative: top-down
    WORD biPlanes = 0;
    WORD biBitCount = 0;
    DWORD biCompression = 0;
    DWORD biSizeImage = 0;
    LONG biXPelsPerMeter = 0;
    LONG biYPelsPerMeter = 0;
    DWORD biClrUsed = 0;
    DWORD biClrImportant = 0;
};

struct RGBQUAD
{
    BYTE rgbBlue = 0;
    BYTE rgbGreen = 0;
    BYTE rgbRed = 0;
    BYTE rgbReserved = 0;
};
#pragma pack(pop)
static_assert(sizeof(BITMAPINFOHEADER) == 40);
static_assert(offsetof(BITMAPINFOHEADER, biCompression) == 16);
static_assert(offsetof(BITMAPINFOHEADER, biClrUsed) == 32);
static_assert(sizeof(RGBQUAD) == 4);

constexpr DWORD BI_RGB = 0;
constexpr DWORD BI_RLE8 = 1;
constexpr DWORD BI_RLE4 = 2;
constexpr DWORD BI_BITFIELDS = 3;


// The layout of a packed DIB, computed from its header.
struct DibLayout
{
    int bitCount = 0;            // rounded to 1, 2, 4, 8, 16, 24 or 32; 0 when unusable
    std::int64_t stride = 0;     // bytes per row, a multiple of four
    std::int64_t imageSize = 0;  // the header's image size, or stride x |height| when that is 0
    std::int64_t rowsSize = 0;   // stride x |height|: what the rows really occupy
    std::int64_t maskOffset = 0; // offset of the three masks, 0 when there are none
    std::int64_t colorOffset = 0;
    std::int64_t colorCount = 0; // colour-table entries
    std::int64_t bitsOffset = 0;
    std::int64_t totalSize = 0;  // header + masks + colour table + rows
};

// Computes the layout; false (layout zeroed) when the header describes nothing usable.
bool ComputeLayout(const BITMAPINFOHEADER& header, DibLayout* layout);
// Offset of the pixel bits from the start of a packed DIB with this header.
std::int64_t GetBitsOffset(const BITMAPINFOHEADER& header);

// A pixel's raw value; -1 means none (outside, empty). 64 bits so that any 32-bit pixel is a value.
using DibValue = std::int64_t;

class CDibData
{
public:
    // The COLORREF that stands for "no colour" in conversions.
    static constexpr COLORREF NoColor = 0xFFFFFFFFu;

    CDibData() = default;
    ~CDibData() { DeleteObject(); }
    CDibData(const CDibData&) = delete;
    CDibData& operator=(const CDibData&) = delete;

    // Builds the DIB from a picture (Indexed8, Mono and the 16, 24 and 32-bit formats keep their
    // depth, other formats come in as 32 bits). 1 or 0 with the last error set.
    BOOL CreateFromBitmap(const QImage& bitmap);
    BOOL CreateFromHandle(const QImage& bitmap) { return CreateFromBitmap(bitmap); }
    // Writes the DIB into the picture, converting to the picture's format, as many rows and
    // columns as both have. 0 when empty or the picture is null (ERROR_INVALID_HANDLE).
    BOOL CopyToBitmap(QImage* bitmap) const;
    BOOL CopyToHandle(QImage* bitmap) const { return CopyToBitmap(bitmap); }

    // Builds an 8-bit top-down DIB from cell rows (one byte a cell, stride bytes a row) with the
    // given palette as colour table (at most 256 entries).
    BOOL CreateFromCells(const BYTE* cells, int width, int height, std::ptrdiff_t stride,
                         std::span<const COLORREF> palette);
    // Writes the DIB's values back into cell rows of the same size (8-bit DIBs only).
    BOOL CopyToCells(BYTE* cells, int width, int height, std::ptrdiff_t stride) const;

    // Takes a packed DIB block; it is validated against its real size before use.
    BOOL Attach(std::vector<BYTE> block);
    BOOL Attach(const QByteArray& block);
    // A packed DIB block shaped like the picture, bits filled in; empty on failure.
    std::vector<BYTE> CreatePackedDib(const QImage& bitmap, bool* bitsCopied = nullptr) const;
    // A new zeroed packed DIB of the given depth (1, 2, 4, 8, 16, 24 or 32) with the palette as
    // colour table (depths up to 8; missing entries are black); 16 and 32 bits get BI_BITFIELDS
    // with the default masks when bitFields is set. Empty on a bad argument.
    static std::vector<BYTE> NewPackedDib(int width, int height, int bitCount,
                                          std::span<const COLORREF> palette = {}, bool topDown = false,
                                          bool bitFields = false);
    // A copy of the held packed DIB (for the clipboard); empty when the object is empty.
    QByteArray GetPackedDib() const;
    // Converts every pixel that both hold from another DIB of any depth through its colours.
    BOOL CopyPixelsFrom(const CDibData& source);

    BOOL DeleteObject();
    bool IsEmpty() const { return m_pHeader == nullptr; }

    DibValue GetPixelValue(int x, int y) const;
    BOOL SetPixelValue(int x, int y, DibValue value);
    BOOL SetPixelColor(int x, int y, COLORREF colour);
    DibValue ColorToValue(COLORREF colour) const;
    COLORREF ValueToColor(DibValue value) const;

    BOOL FillRun(int x1, int x2, int y, DibValue value);
    int ScanRightWhileEqual(int x, int y, int x2, DibValue value) const;
    int ScanRightUntilEqual(int x, int y, int x2, DibValue value) const;
    int ScanLeftWhileEqual(int x, int y, int x1, DibValue value) const;
    int ScanLeftUntilEqual(int x, int y, int x1, DibValue value) const;

    BOOL GetColorTableEntry(int index, RGBQUAD* out) const;
    int GetNearestIndex(BYTE blue, BYTE green, BYTE red) const;

    int Width() const { return m_pHeader ? m_pHeader->biWidth : 0; }
    int Height() const { return static_cast<int>(m_nHeight); }
    int BitCount() const { return m_nBitCount; }
    int ColorCount() const { return m_nColors; }
    const BITMAPINFOHEADER* Header() const { return m_pHeader; }
    DWORD Mask(int channel) const { return m_dwMask[channel]; }
    // First byte of row y (0 = top row); null outside.
    BYTE* Row(int y) const { return y >= 0 && y < m_nHeight ? m_pRows[static_cast<std::size_t>(y)] : nullptr; }
    std::ptrdiff_t Stride() const { return m_nStride; }

private:
    void SetDefaultMasks();
    void SetMasks(DWORD red, DWORD green, DWORD blue);
    bool HasBitFields() const;
    // Scans need a held DIB, a start and an end inside the row, a row inside the bitmap and a value.
    bool ValidScanInput(int x, int y, int end, DibValue value) const
    {
        const int w = Width();
        return m_pHeader && x >= 0 && x < w && y >= 0 && y < m_nHeight && value != -1 && end >= 0 && end < w;
    }

    std::vector<BYTE> m_hDib;                 // the packed DIB: header, masks, colour table, bits
    BITMAPINFOHEADER* m_pHeader = nullptr;    // at the start of m_hDib
    BYTE* m_pBits = nullptr;
    std::vector<BYTE*> m_pRows;               // row y = 0 is the top row for either orientation
    RGBQUAD* m_pColors = nullptr;
    WORD m_nBitCount = 0;
    std::int32_t m_nColors = 0;
    DWORD m_dwMask[3] = {0, 0, 0};
    std::int16_t m_nShift[3] = {0, 0, 0};
    std::int16_t m_nLoss[3] = {0, 0, 0};
    std::int32_t m_nHeight = 0;
    std::ptrdiff_t m_nStride = 0;
};
