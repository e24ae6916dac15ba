// A picture file about to be imported as pattern cells, without widgets: the picture as loaded,
// its preview in the program's 256 colours (one ColorTable index per pixel) and the reduction of
// that preview to two to seven colours by k-means clustering. The clustering's seeds follow from
// the settings (level count and slider values), so a reduction can be repeated exactly.
#pragma once

#include "platform/WinTypes.h"

#include <QImage>
#include <QRect>
#include <QSize>
#include <QString>

#include <cstdint>
#include <random>
#include <vector>

// The largest picture taken: as many pixels as the largest pattern has cells.
constexpr qint64 kMaxPictureWidth = 512;
constexpr qint64 kMaxPictureHeight = 65535;
constexpr qint64 kMaxPictureCells = kMaxPictureWidth * kMaxPictureHeight;
// What the image reader may allocate for one picture, in megabytes (the largest picture at 32 bits
// per pixel, with room for the reader's own buffers).
constexpr int kPictureAllocationLimitMB = 512;

constexpr UINT IDS_PICTURE_TOO_LARGE = 48100;  // the picture has more pixels than a pattern cells
constexpr UINT IDS_PICTURE_UNREADABLE = 48101; // damaged, truncated or not a picture
constexpr UINT IDS_PICTURE_NOT_FOUND = 48102;  // the file does not exist

enum class PictureLoadError { None, NotFound, Unreadable, TooLarge };

// The message of a load error (from the string table); empty for None.
QString PictureLoadErrorText(PictureLoadError error);

// The one size rule of pictures taken from outside (the picture import dialog, the import and the
// clipboard): at most 65535 pixels a side and no more pixels than the largest pattern has cells.
bool IsPictureSizeAllowed(qint64 width, qint64 height);

// Reads a picture file as outside input. A BMP is checked before decoding: the size its header
// claims (a top-down one by the height's magnitude) must be allowed, and an uncompressed one must
// hold the pixel rows its header promises. fileBitCount (when given) gets the bits per pixel of
// the file's picture: from the header for BMP and GIF (a GIF is always a palette picture of at
// most 8 bits, whatever Qt decodes it into), else from the decoded image.
PictureLoadError LoadPictureFile(const QString& path, QImage& image, int* fileBitCount = nullptr);

// The ColorTable index nearest to the colour (squared RGB distance, the lowest index on a tie).
int NearestColorTableIndex(COLORREF colour);

// Where a picture of the size is drawn in a client area of the size: scaled down to fit (keeping
// its proportions) when the area is smaller in either direction, else unscaled; centred.
QRect PictureFitRect(QSize picture, QSize client);

class CPictureReduction
{
public:
    CPictureReduction();

    // Loads the picture file; false (and nothing changed) when it does not exist, cannot be read
    // or has more pixels than kMaxPictureCells. LastError says why.
    bool LoadPicture(const QString& path);
    // Reduces the preview to m_nClusters colours (values 1..K) when a reduction is wanted and the
    // picture has more than 8 bits per pixel; true when the preview was reduced. With K = 0 the
    // reduction-wanted flag is cleared.
    bool ApplyColourReduction();

    // The base of the cluster seeds; each clustering seeds its random source from it together
    // with m_nClusters and m_nParams.
    void SetRandomSeed(std::uint32_t seed) { m_nSeed = seed; }

    PictureLoadError LastError() const { return m_error; }
    const QImage& Source() const { return m_source; }   // the loaded picture (24 bits for 32)
    const QImage& Preview() const { return m_preview; } // 8 bits, ColorTable palette
    int Width() const { return m_nWidth; }
    int Height() const { return m_nHeight; }
    int BitCount() const { return m_nBitCount; }
    qint64 PixelCount() const { return m_nPixelCount; }
    // The iterations of the last clustering.
    int LastIterations() const { return m_nIterations; }
    // The cluster of pixel (x, y) after a reduction; -1 before.
    int ClusterAt(int x, int y) const;

    int m_nParams[3] = {50, 50, 50}; // the import dialog's three slider values, kept here
    BOOL m_bReduce = FALSE;           // a reduction is wanted
    int m_nClusters = 0;              // K, 2..7 from the import dialog
    int m_nNewWidth = 0;              // the size the import dialog asks for
    int m_nNewHeight = 0;

private:
    struct PixelEntry
    {
        std::uint8_t colourIndex = 0;
        std::int8_t cluster = -1;
    };

    void ClusterColours();
    qint64 RandomPixel();

    QImage m_source;
    QImage m_preview;
    int m_nWidth = 0;
    int m_nHeight = 0;
    int m_nBitCount = 0;
    qint64 m_nPixelCount = 0;
    std::vector<PixelEntry> m_pixels; // column order: x outer, y inner
    std::uint32_t m_nSeed = 0x5EED1E55u;
    std::mt19937 m_random;
    int m_nIterations = 0;
    PictureLoadError m_error = PictureLoadError::None;
};
