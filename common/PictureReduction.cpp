/*
 * Loads a picture file, maps its pixels to the colours of ColorTable and, on request, groups them
 * into a few clusters. LoadPictureFile checks the file's head and claimed size before decoding;
 * LoadPicture then builds an indexed preview and, above 8 bits per pixel, a list of all pixels.
 * ApplyColourReduction clusters that list and overwrites the preview with cluster numbers. The
 * list runs column by column, an order that LoadPicture, ApplyColourReduction and ClusterAt must
 * share. A failed load changes nothing but m_error.
 */
#include "common/PictureReduction.h"

#include "common/BitmapHelpers.h"
#include "common/ColorTable.h"
#include "common/StringTable.h"
#include "platform/SafeFile.h"

#include <QFileInfo>
#include <QImageReader>

#include <algorithm>
#include <unordered_map>

QString PictureLoadErrorText(PictureLoadError error)
{
    switch (error) {
    case PictureLoadError::None:
        return {};
    case PictureLoadError::NotFound:
        return LoadResString(IDS_PICTURE_NOT_FOUND, QStringLiteral("The picture file does not exist."));
    case PictureLoadError::Unreadable:
        return LoadResString(IDS_PICTURE_UNREADABLE,
                             QStringLiteral("The picture file cannot be read: it is damaged or not a picture."));
    case PictureLoadError::TooLarge:
        return LoadResString(IDS_PICTURE_TOO_LARGE,
                             QStringLiteral("The picture is too large: it may have at most 512 x 65535 pixels."));
    }
    return {};
}

// Compares squared distances, since only their order matters; the largest, 3 * 255 * 255 = 195075,
// fits an int. Of equally near entries the lowest index wins.
int NearestColorTableIndex(COLORREF colour)
{
    const int r = GetRValue(colour), g = GetGValue(colour), b = GetBValue(colour);
    int best = 0;
    int bestDistance = 0x7FFFFFFF;
    for (int i = 0; i < kColorTableSize; ++i) {
        const COLORREF c = ColorTable[i];
        const int dr = int(GetRValue(c)) - r, dg = int(GetGValue(c)) - g, db = int(GetBValue(c)) - b;
        const int distance = dr * dr + dg * dg + db * db;
        if (distance < bestDistance) {
            bestDistance = distance;
            best = i;
            if (distance == 0) break;
        }
    }
    return best;
}

// Centres the picture in the client area and shrinks it, keeping its proportions, only when it
// does not fit; a small one is not enlarged. A 400 x 200 picture in a 200 x 200 area gets the
// factor 0.5 and becomes 200 x 100 at (0, 50).
QRect PictureFitRect(QSize picture, QSize client)
{
    const int w = picture.width(), h = picture.height();
    const int W = client.width(), H = client.height();
    if (w <= 0 || h <= 0) return {};
    if (W < w || H < h) {
        const double f = std::min(double(W) / w, double(H) / h);
        const int sw = int(w * f), sh = int(h * f);
        const int x = sw < W ? W / 2 - sw / 2 : 0;
        const int y = sh < H ? H / 2 - sh / 2 : 0;
        return QRect(x, y, sw, sh);
    }
    return QRect(W / 2 - w / 2, H / 2 - h / 2, w, h);
}

namespace {

// The bits per pixel of the file's picture, as far as the loaded image tells.
int DecodedBitCount(const QImage& image)
{
    switch (image.format()) {
    case QImage::Format_Mono:
    case QImage::Format_MonoLSB:
        return 1;
    case QImage::Format_Indexed8:
        // QImage has no 4-bit format, so such pictures arrive as Indexed8 and the number of
        // colours has to tell them apart.
        return image.colorCount() <= 16 ? 4 : 8;
    case QImage::Format_Grayscale8:
    case QImage::Format_Alpha8:
        return 8;
    case QImage::Format_RGB32:
    case QImage::Format_RGB888:
    case QImage::Format_BGR888:
        return 24;
    case QImage::Format_ARGB32:
    case QImage::Format_ARGB32_Premultiplied:
        return image.hasAlphaChannel() ? 32 : 24;
    case QImage::Format_RGBX64: // three channels of 16 bits, stored with a fourth unused one
        return 48;
    default:
        return image.depth();
    }
}

// Each byte goes through uchar, because a signed char of 0x80 or more would spread its sign into
// the higher bits. The caller makes sure that at + 3 lies within the array.
quint32 Le32(const QByteArray& b, int at)
{
    return quint32(uchar(b[at])) | quint32(uchar(b[at + 1])) << 8 | quint32(uchar(b[at + 2])) << 16 |
           quint32(uchar(b[at + 3])) << 24;
}
quint16 Le16(const QByteArray& b, int at) { return quint16(uchar(b[at]) | uchar(b[at + 1]) << 8); }

// The bits per pixel a PNG file's header gives (its bit depth times its channels); 0 when the
// header is not the one a PNG starts with.
int PngHeaderBitCount(const QByteArray& head)
{
    static const char kSignature[] = "\x89PNG\r\n\x1a\n";
    // 26 bytes reach up to the colour type: 8 of signature, 8 of chunk length and name, 8 of width
    // and height, then the depth at 24 and the type at 25.
    if (head.size() < 26 || !head.startsWith(QByteArray(kSignature, 8)) || head.mid(12, 4) != "IHDR")
        return 0;
    const int depth = uchar(head[24]);
    if (depth != 1 && depth != 2 && depth != 4 && depth != 8 && depth != 16)
        return 0;
    // Depth 8 with type 6 gives 32 bits, depth 16 with type 2 gives 48.
    switch (uchar(head[25])) {
    case 0: return depth;     // grey
    case 2: return 3 * depth; // RGB
    case 3: return depth;     // palette
    case 4: return 2 * depth; // grey and alpha
    case 6: return 4 * depth; // RGB and alpha
    default: return 0;
    }
}

// What a BMP file's headers say, checked against the file's length before anything is decoded:
// None when the decoder may read it, else why not. bitCount gets the header's bits per pixel.
PictureLoadError CheckBmpHeaders(const QByteArray& head, qint64 fileSize, int& bitCount)
{
    constexpr int kFileHeader = 14;
    // The info header's size, which tells the header kinds apart, takes bytes 14 to 17.
    if (head.size() < kFileHeader + 4)
        return PictureLoadError::Unreadable;
    const qint64 pixelOffset = Le32(head, 10);
    const quint32 infoSize = Le32(head, 14);
    qint64 width = 0, height = 0;
    quint32 compression = 0;
    if (infoSize == 12) { // the old core header: unsigned 16-bit sizes
        if (head.size() < kFileHeader + 12)
            return PictureLoadError::Unreadable;
        width = Le16(head, 18);
        height = Le16(head, 20);
        bitCount = Le16(head, 24);
    } else if (infoSize >= 40) {
        if (head.size() < kFileHeader + 40)
            return PictureLoadError::Unreadable;
        // The cast to qint32 comes before the widening to 64 bits, so a negative value stays
        // negative; qAbs below then works in 64 bits, where even the lowest 32-bit value has a
        // positive counterpart.
        width = qint32(Le32(head, 18));
        height = qint32(Le32(head, 22)); // negative: the rows run top-down
        bitCount = Le16(head, 28);
        compression = Le32(head, 30);
    } else {
        return PictureLoadError::Unreadable;
    }
    width = qAbs(width);
    height = qAbs(height);
    if (width == 0 || height == 0)
        return PictureLoadError::Unreadable;
    if (!IsPictureSizeAllowed(width, height))
        return PictureLoadError::TooLarge;
    // Uncompressed rows (plain or with bit-field masks): the file must hold every one of them.
    constexpr quint32 kRgb = 0, kBitFields = 3, kAlphaBitFields = 6;
    // For other compressions the data length does not follow from the size, so those files are
    // left to the decoder.
    if (compression == kRgb || compression == kBitFields || compression == kAlphaBitFields) {
        if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 16 && bitCount != 24 && bitCount != 32)
            return PictureLoadError::Unreadable;
        // A 24-bit picture of 100 x 50 with its pixels at offset 54 needs 54 + 300 * 50 = 15054
        // bytes.
        if (pixelOffset + BitmapStride(width, bitCount) * height > fileSize)
            return PictureLoadError::Unreadable;
    }
    return PictureLoadError::None;
}

} // namespace

// The sides are tested before the area, so huge claimed sizes never reach the multiplication. Both
// sides share one limit.
bool IsPictureSizeAllowed(qint64 width, qint64 height)
{
    return width > 0 && height > 0 && width <= kMaxPictureHeight && height <= kMaxPictureHeight &&
           width * height <= kMaxPictureCells;
}

PictureLoadError LoadPictureFile(const QString& path, QImage& image, int* fileBitCount)
{
    const QFileInfo info(path);
    if (!info.exists() || !info.isFile())
        return PictureLoadError::NotFound;
    QByteArray head;
    // 64 bytes cover the 54 the BMP check reads at most and the 26 the PNG check needs.
    if (!safefile::ReadFileHead(path, &head, 64))
        return PictureLoadError::Unreadable;
    int headerBits = 0;
    if (head.startsWith("BM")) {
        const PictureLoadError error = CheckBmpHeaders(head, info.size(), headerBits);
        if (error != PictureLoadError::None)
            return error;
    } else if (head.startsWith("GIF8")) {
        // A GIF counts as 8 bits whatever its palette size, so LoadPicture builds no pixel list
        // for it.
        headerBits = 8;
    } else {
        headerBits = PngHeaderBitCount(head);
    }
    QImageReader reader(path);
    // In Qt this setting is static: it applies to the program's other image readers as well.
    reader.setAllocationLimit(kPictureAllocationLimitMB);
    // The size the file claims is checked before any pixel is read.
    const QSize claimed = reader.size();
    // The reader may not know the size in advance; such a picture passes here and is tested after
    // decoding.
    if (claimed.width() > 0 && claimed.height() > 0 && !IsPictureSizeAllowed(claimed.width(), claimed.height()))
        return PictureLoadError::TooLarge;
    QImage read;
    if (!reader.read(&read) || read.isNull() || read.width() <= 0 || read.height() <= 0)
        return PictureLoadError::Unreadable;
    if (!IsPictureSizeAllowed(read.width(), read.height()))
        return PictureLoadError::TooLarge;
    // The header's value goes first because decoding can change the depth. Both outputs are
    // written only after the last check, so a failure leaves the caller's variables alone.
    if (fileBitCount)
        *fileBitCount = headerBits > 0 ? headerBits : DecodedBitCount(read);
    image = std::move(read);
    return PictureLoadError::None;
}

CPictureReduction::CPictureReduction() = default;

bool CPictureReduction::LoadPicture(const QString& path)
{
    // The results are collected in locals and moved to the members at the end, so the previous
    // picture survives a failed load.
    QImage image;
    int bitCount = 0;
    if (const PictureLoadError error = LoadPictureFile(path, image, &bitCount); error != PictureLoadError::None) {
        m_error = error;
        return false;
    }

    QImage source = image.depth() == 32 ? CopyBitmapTo24Bit(image) : image;
    QImage preview = CreatePaletteDIB(image.width(), image.height());
    if (source.isNull() || preview.isNull()) {
        m_error = PictureLoadError::TooLarge;
        return false;
    }
    // Every pixel takes the nearest table colour; a photo repeats its colours, so each colour is
    // looked up once.
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    if (rgb.isNull()) {
        m_error = PictureLoadError::TooLarge;
        return false;
    }
    std::unordered_map<QRgb, std::uint8_t> nearest;
    for (int y = 0; y < rgb.height(); ++y) {
        const QRgb* in = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        uchar* out = preview.scanLine(y);
        for (int x = 0; x < rgb.width(); ++x) {
            // Drops the alpha byte, so the map's key is the colour alone.
            const QRgb c = in[x] & 0x00FFFFFFu;
            auto it = nearest.find(c);
            if (it == nearest.end())
                it = nearest.emplace(c, std::uint8_t(NearestColorTableIndex(RgbToColorRef(c)))).first;
            out[x] = it->second;
        }
    }

    std::vector<PixelEntry> pixels;
    qint64 pixelCount = 0;
    // Pictures of 8 bits or fewer get no list; ClusterAt then gives -1 and ApplyColourReduction
    // refuses them.
    if (bitCount > 8) {
        pixelCount = qint64(image.width()) * image.height();
        pixels.resize(size_t(pixelCount));
        size_t n = 0;
        // Column by column, top to bottom: with a height of 10, the pixel (2, 3) is entry 2 * 10 +
        // 3 = 23.
        for (int x = 0; x < preview.width(); ++x)
            for (int y = 0; y < preview.height(); ++y)
                pixels[n++] = PixelEntry{preview.constScanLine(y)[x], -1};
    }

    m_source = std::move(source);
    m_preview = std::move(preview);
    m_nWidth = image.width();
    m_nHeight = image.height();
    m_nBitCount = bitCount;
    m_pixels = std::move(pixels);
    m_nPixelCount = pixelCount;
    m_nIterations = 0;
    m_error = PictureLoadError::None;
    return true;
}

bool CPictureReduction::ApplyColourReduction()
{
    if (m_preview.isNull()) return false;
    // No clusters means no reduction: the switch itself is turned off and stays so until it is set
    // again.
    if (m_nClusters == 0) {
        m_bReduce = FALSE;
        return false;
    }
    // The upper limit keeps the cluster numbers, 0 to 126, within the signed byte that stores
    // them.
    if (!m_bReduce || m_nBitCount <= 8 || m_nPixelCount <= 0 || m_nClusters < 0 || m_nClusters > 127)
        return false;
    ClusterColours();
    // Cluster 0 becomes preview value 1, cluster 126 value 127. The table indices stay in
    // m_pixels, so a later run with other settings starts from the picture's colours and not from
    // this result.
    size_t n = 0;
    for (int x = 0; x < m_preview.width(); ++x)
        for (int y = 0; y < m_preview.height(); ++y)
            m_preview.scanLine(y)[x] = uchar(m_pixels[n++].cluster + 1);
    return true;
}

// Gives -1 outside the picture, without a pixel list, and for pixels not yet clustered.
int CPictureReduction::ClusterAt(int x, int y) const
{
    if (x < 0 || y < 0 || x >= m_nWidth || y >= m_nHeight || m_pixels.empty()) return -1;
    return m_pixels[size_t(qint64(x) * m_nHeight + y)].cluster;
}

// Needs at least one pixel, as the distribution's upper bound must not lie below 0;
// ApplyColourReduction makes sure of that.
qint64 CPictureReduction::RandomPixel()
{
    std::uniform_int_distribution<qint64> pick(0, m_nPixelCount - 1);
    return pick(m_random);
}

// This is k-means: each round assigns every pixel to its nearest centre, then moves each centre to
// the mean of its pixels, until a round gains too little. The cluster numbers are left in
// m_pixels.
void CPictureReduction::ClusterColours()
{
    struct Centre
    {
        int r = 255, g = 255, b = 255;
    };
    // The seeds follow from the settings alone: the same picture with the same level count and
    // slider values is reduced the same way every time, so the picture imported is the one the
    // preview showed.
    std::seed_seq settings{m_nSeed, std::uint32_t(m_nClusters), std::uint32_t(m_nParams[0] + 1000),
                           std::uint32_t(m_nParams[1] + 1000), std::uint32_t(m_nParams[2] + 1000)};
    // Seeding anew for each run also discards the state that earlier runs left in m_random.
    m_random.seed(settings);
    const int k = m_nClusters;
    // At least three, because three centres are always drawn below, even for one or two clusters.
    // The search covers only the first k, so the extra ones get no pixels.
    std::vector<Centre> centres(size_t(std::max(k, 3)));
    auto takePixel = [this](Centre& centre) {
        const COLORREF c = ColorTable[m_pixels[size_t(RandomPixel())].colourIndex];
        centre = Centre{GetRValue(c), GetGValue(c), GetBValue(c)};
    };
    // Centres from the fourth on start white. Being equal, only the first of them can win pixels
    // in the first round; the others are then redrawn as empty.
    for (int i = 0; i < 3; ++i)
        takePixel(centres[size_t(i)]);

    double previousMean = 999999999.9;
    m_nIterations = 0;
    double difference = 0;
    do {
        ++m_nIterations;
        std::vector<double> sumR(centres.size()), sumG(centres.size()), sumB(centres.size());
        std::vector<qint64> members(centres.size());
        struct Memo
        {
            bool known = false;
            int centre = 0;
            double distance = 0;
        };
        // Pixels with the same table index have the same nearest centre within a round, so it is
        // searched once per index. The memo must start afresh each round because the centres move.
        Memo memo[kColorTableSize];
        double total = 0;
        for (PixelEntry& pixel : m_pixels) {
            const COLORREF c = ColorTable[pixel.colourIndex];
            const int r = GetRValue(c), g = GetGValue(c), b = GetBValue(c);
            Memo& m = memo[pixel.colourIndex];
            if (!m.known) {
                double best = 999999999.9;
                int bestCentre = 0;
                for (int i = 0; i < k; ++i) {
                    const Centre& centre = centres[size_t(i)];
                    const double dr = r - centre.r, dg = g - centre.g, db = b - centre.b;
                    const double distance = dr * dr + dg * dg + db * db;
                    // The strict comparison gives a tie to the lower centre number.
                    if (distance < best) {
                        best = distance;
                        bestCentre = i;
                    }
                }
                m = Memo{true, bestCentre, best};
            }
            pixel.cluster = std::int8_t(m.centre);
            sumR[size_t(m.centre)] += r;
            sumG[size_t(m.centre)] += g;
            sumB[size_t(m.centre)] += b;
            ++members[size_t(m.centre)];
            total += m.distance;
        }
        const double mean = total / double(m_nPixelCount);
        // The start value is so large that the first round always counts as a gain. With means of
        // 500, 420 and 419.5 the gains after the first are 80 and 0.5, so the third round is the
        // last. A mean that rises, as it can after a centre is redrawn, gives a negative gain and
        // ends the loop too.
        difference = previousMean - mean;
        previousMean = mean;
        for (size_t i = 0; i < centres.size(); ++i) {
            // The means are cut to whole numbers: red values of 10 and 21 give 15. A centre
            // without pixels has no mean and would divide by zero, so it takes the colour of a
            // random pixel.
            if (members[i] > 0)
                centres[i] = Centre{int(sumR[i] / members[i]), int(sumG[i] / members[i]), int(sumB[i] / members[i])};
            else
                takePixel(centres[i]);
        }
    } while (difference > 1.0);
}
