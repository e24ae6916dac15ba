#include "common/PictureReduction.h"

#include "common/BitmapHelpers.h"
#include "common/ColorTable.h"
#include "common/StringTable.h"

#include <QFileInfo>
#include <QImageReader>

#include <algorithm>
#include <chrono>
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
int FileBitCount(const QImage& image)
{
    switch (image.format()) {
    case QImage::Format_Mono:
    case QImage::Format_MonoLSB:
        return 1;
    case QImage::Format_Indexed8:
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
    default:
        return image.depth();
    }
}

bool TooLarge(qint64 width, qint64 height)
{
    return width > 0 && height > 0 && width * height > kMaxPictureCells;
}

} // namespace

CPictureReduction::CPictureReduction()
    : m_random(static_cast<std::uint32_t>(std::chrono::system_clock::now().time_since_epoch().count()))
{
}

bool CPictureReduction::LoadPicture(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists() || !info.isFile()) {
        m_error = PictureLoadError::NotFound;
        return false;
    }
    QImageReader reader(path);
    reader.setAllocationLimit(kPictureAllocationLimitMB);
    // The size the file claims is checked before any pixel is read.
    const QSize claimed = reader.size();
    if (claimed.isValid() && TooLarge(claimed.width(), claimed.height())) {
        m_error = PictureLoadError::TooLarge;
        return false;
    }
    QImage image;
    if (!reader.read(&image) || image.isNull() || image.width() <= 0 || image.height() <= 0) {
        m_error = PictureLoadError::Unreadable;
        return false;
    }
    if (TooLarge(image.width(), image.height())) {
        m_error = PictureLoadError::TooLarge;
        return false;
    }

    const int bitCount = FileBitCount(image);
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
            const QRgb c = in[x] & 0x00FFFFFFu;
            auto it = nearest.find(c);
            if (it == nearest.end())
                it = nearest.emplace(c, std::uint8_t(NearestColorTableIndex(RgbToColorRef(c)))).first;
            out[x] = it->second;
        }
    }

    std::vector<PixelEntry> pixels;
    qint64 pixelCount = 0;
    if (bitCount > 8) {
        pixelCount = qint64(image.width()) * image.height();
        pixels.resize(size_t(pixelCount));
        size_t n = 0;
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
    if (m_nClusters == 0) {
        m_bReduce = FALSE;
        return false;
    }
    if (!m_bReduce || m_nBitCount <= 8 || m_nPixelCount <= 0 || m_nClusters < 0 || m_nClusters > 127)
        return false;
    ClusterColours();
    size_t n = 0;
    for (int x = 0; x < m_preview.width(); ++x)
        for (int y = 0; y < m_preview.height(); ++y)
            m_preview.scanLine(y)[x] = uchar(m_pixels[n++].cluster + 1);
    return true;
}

int CPictureReduction::ClusterAt(int x, int y) const
{
    if (x < 0 || y < 0 || x >= m_nWidth || y >= m_nHeight || m_pixels.empty()) return -1;
    return m_pixels[size_t(qint64(x) * m_nHeight + y)].cluster;
}

qint64 CPictureReduction::RandomPixel()
{
    std::uniform_int_distribution<qint64> pick(0, m_nPixelCount - 1);
    return pick(m_random);
}

void CPictureReduction::ClusterColours()
{
    struct Centre
    {
        int r = 255, g = 255, b = 255;
    };
    const int k = m_nClusters;
    std::vector<Centre> centres(size_t(std::max(k, 3)));
    auto takePixel = [this](Centre& centre) {
        const COLORREF c = ColorTable[m_pixels[size_t(RandomPixel())].colourIndex];
        centre = Centre{GetRValue(c), GetGValue(c), GetBValue(c)};
    };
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
        difference = previousMean - mean;
        previousMean = mean;
        for (size_t i = 0; i < centres.size(); ++i) {
            if (members[i] > 0)
                centres[i] = Centre{int(sumR[i] / members[i]), int(sumG[i] / members[i]), int(sumB[i] / members[i])};
            else
                takePixel(centres[i]);
        }
    } while (difference > 1.0);
}
