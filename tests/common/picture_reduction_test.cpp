#include "common/ColorTable.h"
#include "common/PictureReduction.h"

#include <QColor>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <set>

namespace {

class PictureReductionTest : public ::testing::Test
{
protected:
    QString Path(const QString& name) const { return m_dir.filePath(name); }

    QString SavePng(const QImage& image, const QString& name)
    {
        const QString path = Path(name);
        EXPECT_TRUE(image.save(path, "PNG"));
        return path;
    }

    QString WriteBytes(const QByteArray& bytes, const QString& name)
    {
        const QString path = Path(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    // A 24-bit picture of vertical stripes, one stripe per colour.
    static QImage Stripes(const std::vector<QRgb>& colours, int stripeWidth, int height)
    {
        QImage image(int(colours.size()) * stripeWidth, height, QImage::Format_RGB32);
        for (int x = 0; x < image.width(); ++x)
            for (int y = 0; y < height; ++y)
                image.setPixel(x, y, colours[size_t(x / stripeWidth)]);
        return image;
    }

    QTemporaryDir m_dir;
};

TEST(PictureGeometry, FitsAndCentres)
{
    EXPECT_EQ(PictureFitRect({100, 50}, {400, 400}), QRect(150, 175, 100, 50));
    EXPECT_EQ(PictureFitRect({800, 200}, {400, 400}), QRect(0, 150, 400, 100));
    EXPECT_EQ(PictureFitRect({200, 800}, {400, 400}), QRect(150, 0, 100, 400));
    EXPECT_EQ(PictureFitRect({0, 0}, {400, 400}), QRect());
}

TEST(PictureGeometry, NearestTableColour)
{
    for (int i = 0; i < kColorTableSize; ++i)
        EXPECT_EQ(ColorTable[NearestColorTableIndex(ColorTable[i])], ColorTable[i]) << i;
    EXPECT_EQ(NearestColorTableIndex(RGB(250, 250, 250)), 0);
}

TEST_F(PictureReductionTest, LoadsAPictureIntoThePaletteAndTheColumnOrderTable)
{
    const QImage image = Stripes({qRgb(255, 0, 0), qRgb(0, 0, 0)}, 3, 4);
    CPictureReduction picture;
    ASSERT_TRUE(picture.LoadPicture(SavePng(image, QStringLiteral("two.png"))));
    EXPECT_EQ(picture.Width(), 6);
    EXPECT_EQ(picture.Height(), 4);
    EXPECT_EQ(picture.BitCount(), 24);
    EXPECT_EQ(picture.PixelCount(), 24);
    ASSERT_EQ(picture.Preview().format(), QImage::Format_Indexed8);
    EXPECT_EQ(picture.Preview().pixelIndex(0, 0), 1);  // red
    EXPECT_EQ(picture.Preview().pixelIndex(5, 3), 32); // black
    EXPECT_EQ(picture.Source().width(), 6);
    EXPECT_EQ(picture.Source().depth(), 24);
}

// Levels 2..7 on a picture of seven far-apart colours, with a fixed random source: the preview
// holds only 1..K, every pixel shows its cluster + 1, one colour stays in one cluster.
TEST_F(PictureReductionTest, ReducesToTwoToSevenLevels)
{
    const std::vector<QRgb> colours = {qRgb(255, 255, 255), qRgb(0, 0, 0),     qRgb(255, 0, 0),  qRgb(0, 255, 0),
                                       qRgb(0, 0, 255),     qRgb(255, 255, 0), qRgb(0, 255, 255)};
    const QString path = SavePng(Stripes(colours, 2, 3), QStringLiteral("seven.png"));
    for (int k = 2; k <= 7; ++k) {
        CPictureReduction picture;
        picture.SetRandomSeed(1234);
        ASSERT_TRUE(picture.LoadPicture(path));
        picture.m_nClusters = k;
        picture.m_bReduce = TRUE;
        ASSERT_TRUE(picture.ApplyColourReduction()) << k;
        std::set<int> values;
        for (int x = 0; x < picture.Width(); ++x) {
            for (int y = 0; y < picture.Height(); ++y) {
                const int value = picture.Preview().pixelIndex(x, y);
                values.insert(value);
                EXPECT_EQ(value, picture.ClusterAt(x, y) + 1);
                EXPECT_EQ(picture.ClusterAt(x, y), picture.ClusterAt(x - x % 2, 0)) << "one colour, one cluster";
            }
        }
        EXPECT_GE(*values.begin(), 1) << k;
        EXPECT_LE(*values.rbegin(), k) << k;
        EXPECT_GE(values.size(), 2u) << k;
        EXPECT_LT(picture.LastIterations(), 100) << k;

        // The same seed gives the same reduction.
        CPictureReduction again;
        again.SetRandomSeed(1234);
        ASSERT_TRUE(again.LoadPicture(path));
        again.m_nClusters = k;
        again.m_bReduce = TRUE;
        ASSERT_TRUE(again.ApplyColourReduction());
        EXPECT_EQ(again.Preview(), picture.Preview()) << k;
    }
}

// A photo-like picture of 120 x 80 pixels: smooth gradients under a fixed pseudo-random grain,
// thousands of colours.
QImage PhotoLike()
{
    QImage image(120, 80, QImage::Format_RGB32);
    std::uint32_t grain = 12345;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            grain = grain * 1103515245u + 12345u;
            const int n = int((grain >> 16) % 41) - 20;
            image.setPixel(x, y, qRgb(std::clamp(x * 2 + n, 0, 255), std::clamp(y * 3 - n, 0, 255),
                                      std::clamp(255 - x - y + n, 0, 255)));
        }
    return image;
}

// The same picture with the same settings is reduced the same way every time: by one picture
// object reducing again and by a new one, whatever the level count or slider values.
TEST_F(PictureReductionTest, APhotoIsReducedTheSameWayEveryTime)
{
    const QImage photo = PhotoLike();
    std::set<QRgb> colours;
    for (int y = 0; y < photo.height(); ++y)
        for (int x = 0; x < photo.width(); ++x)
            colours.insert(photo.pixel(x, y));
    ASSERT_GT(colours.size(), 5000u);
    const QString path = SavePng(photo, QStringLiteral("photo.png"));
    struct Case
    {
        int levels;
        int params[3];
    };
    const Case cases[] = {{2, {0, 0, 0}}, {3, {0, 0, 0}}, {3, {10, -20, 50}}, {5, {-50, 0, 0}}, {7, {0, 0, 0}}};
    for (const Case& c : cases) {
        const auto reduce = [&](CPictureReduction& picture) {
            picture.m_nClusters = c.levels;
            picture.m_bReduce = TRUE;
            std::copy(std::begin(c.params), std::end(c.params), picture.m_nParams);
            EXPECT_TRUE(picture.ApplyColourReduction()) << c.levels;
            return picture.Preview().copy();
        };
        CPictureReduction first;
        ASSERT_TRUE(first.LoadPicture(path));
        const QImage once = reduce(first);
        std::set<int> values;
        for (int x = 0; x < once.width(); ++x)
            for (int y = 0; y < once.height(); ++y)
                values.insert(once.pixelIndex(x, y));
        EXPECT_EQ(int(values.size()), c.levels) << "every cluster has pixels";
        EXPECT_EQ(reduce(first), once) << c.levels << ": reduced again";
        ASSERT_TRUE(first.LoadPicture(path));
        EXPECT_EQ(reduce(first), once) << c.levels << ": loaded again";
        CPictureReduction second;
        ASSERT_TRUE(second.LoadPicture(path));
        EXPECT_EQ(reduce(second), once) << c.levels << ": another picture object";
    }
}

// The bits per pixel named for a picture are those of its file: a PNG of three 16-bit channels
// has 48, whatever Qt decodes it into.
TEST_F(PictureReductionTest, BitCountIsTheFilesOwn)
{
    struct Case
    {
        QImage::Format format;
        int bits;
    };
    const Case cases[] = {{QImage::Format_RGB888, 24},  {QImage::Format_ARGB32, 32},     {QImage::Format_RGBX64, 48},
                          {QImage::Format_RGBA64, 64},  {QImage::Format_Grayscale8, 8}, {QImage::Format_Grayscale16, 16}};
    for (const Case& c : cases) {
        QImage image(4, 3, c.format);
        image.fill(QColor(10, 200, 30, 128));
        const QString path = SavePng(image, QStringLiteral("depth%1.png").arg(int(c.format)));
        CPictureReduction picture;
        ASSERT_TRUE(picture.LoadPicture(path)) << c.bits;
        EXPECT_EQ(picture.BitCount(), c.bits) << "format " << int(c.format);
    }
}

TEST_F(PictureReductionTest, TwoColoursAndOneColour)
{
    // Black and white with K = 2 part into exactly two clusters, whatever the seeds.
    const QString two = SavePng(Stripes({qRgb(255, 255, 255), qRgb(0, 0, 0)}, 4, 4), QStringLiteral("bw.png"));
    for (std::uint32_t seed = 1; seed <= 20; ++seed) {
        CPictureReduction picture;
        picture.SetRandomSeed(seed);
        ASSERT_TRUE(picture.LoadPicture(two));
        picture.m_nClusters = 2;
        picture.m_bReduce = TRUE;
        ASSERT_TRUE(picture.ApplyColourReduction());
        EXPECT_NE(picture.ClusterAt(0, 0), picture.ClusterAt(7, 0)) << seed;
    }

    // One colour: two iterations, every pixel in cluster 0.
    CPictureReduction single;
    single.SetRandomSeed(7);
    ASSERT_TRUE(single.LoadPicture(SavePng(Stripes({qRgb(10, 200, 30)}, 5, 5), QStringLiteral("one.png"))));
    single.m_nClusters = 3;
    single.m_bReduce = TRUE;
    ASSERT_TRUE(single.ApplyColourReduction());
    EXPECT_EQ(single.LastIterations(), 2);
    for (int x = 0; x < 5; ++x)
        for (int y = 0; y < 5; ++y)
            EXPECT_EQ(single.Preview().pixelIndex(x, y), 1);
}

TEST_F(PictureReductionTest, NoReductionWithoutItsConditions)
{
    CPictureReduction none;
    none.m_nClusters = 3;
    none.m_bReduce = TRUE;
    EXPECT_FALSE(none.ApplyColourReduction()) << "no preview";

    QImage palette(4, 4, QImage::Format_Indexed8);
    palette.setColorCount(2);
    palette.setColor(0, qRgb(0, 0, 0));
    palette.setColor(1, qRgb(255, 255, 255));
    palette.fill(1);
    CPictureReduction indexed;
    ASSERT_TRUE(indexed.LoadPicture(SavePng(palette, QStringLiteral("pal.png"))));
    EXPECT_LE(indexed.BitCount(), 8);
    indexed.m_nClusters = 2;
    indexed.m_bReduce = TRUE;
    EXPECT_FALSE(indexed.ApplyColourReduction()) << "palette picture";
    EXPECT_EQ(indexed.Preview().pixelIndex(0, 0), 0) << "shown in the palette";

    CPictureReduction rgb;
    ASSERT_TRUE(rgb.LoadPicture(SavePng(Stripes({qRgb(255, 0, 0)}, 2, 2), QStringLiteral("red.png"))));
    rgb.m_bReduce = FALSE;
    rgb.m_nClusters = 2;
    EXPECT_FALSE(rgb.ApplyColourReduction()) << "not wanted";
    rgb.m_bReduce = TRUE;
    rgb.m_nClusters = 0;
    EXPECT_FALSE(rgb.ApplyColourReduction());
    EXPECT_FALSE(rgb.m_bReduce) << "K = 0 clears the wish";
}

// Files that are missing, empty, cut short, not pictures, or claim a huge size are refused with
// their reason, and the picture loaded before stays.
TEST_F(PictureReductionTest, HostileAndTruncatedFilesRefused)
{
    QByteArray png;
    {
        const QString path = SavePng(Stripes({qRgb(255, 0, 0), qRgb(0, 0, 255)}, 8, 8), QStringLiteral("good.png"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        png = file.readAll();
    }
    // A BMP header that claims 100000 x 100000 pixels of 24 bits and holds none.
    QByteArray bmp(54, '\0');
    auto put32 = [&bmp](int at, quint32 v) {
        for (int i = 0; i < 4; ++i)
            bmp[at + i] = char((v >> (8 * i)) & 0xFF);
    };
    bmp[0] = 'B';
    bmp[1] = 'M';
    put32(2, 54);
    put32(10, 54);
    put32(14, 40);
    put32(18, 100000);
    put32(22, 100000);
    bmp[26] = 1;
    bmp[28] = 24;
    // A BMP just over the largest pattern: 513 x 65535.
    QByteArray wide = bmp;
    for (int i = 0; i < 4; ++i) {
        wide[18 + i] = char((513u >> (8 * i)) & 0xFF);
        wide[22 + i] = char((65535u >> (8 * i)) & 0xFF);
    }

    struct Case
    {
        const char* name;
        QByteArray bytes;
        PictureLoadError error;
    };
    const Case cases[] = {
        {"empty.png", QByteArray(), PictureLoadError::Unreadable},
        {"cut.png", png.left(png.size() / 2), PictureLoadError::Unreadable},
        {"header.png", png.left(20), PictureLoadError::Unreadable},
        {"noise.bmp", QByteArray(300, '\x5A'), PictureLoadError::Unreadable},
        {"huge.bmp", bmp, PictureLoadError::None}, // refused, as too large or as unreadable
        {"wide.bmp", wide, PictureLoadError::TooLarge},
    };
    CPictureReduction picture;
    ASSERT_TRUE(picture.LoadPicture(WriteBytes(png, QStringLiteral("kept.png"))));
    const QImage kept = picture.Preview();
    for (const Case& c : cases) {
        EXPECT_FALSE(picture.LoadPicture(WriteBytes(c.bytes, QString::fromLatin1(c.name)))) << c.name;
        if (c.error != PictureLoadError::None) {
            EXPECT_EQ(picture.LastError(), c.error) << c.name;
        }
        EXPECT_FALSE(PictureLoadErrorText(picture.LastError()).isEmpty()) << c.name;
        EXPECT_EQ(picture.Preview(), kept) << c.name;
        EXPECT_EQ(picture.Width(), 16) << c.name;
    }
    EXPECT_FALSE(picture.LoadPicture(Path(QStringLiteral("missing.png"))));
    EXPECT_EQ(picture.LastError(), PictureLoadError::NotFound);
    EXPECT_FALSE(picture.LoadPicture(m_dir.path())) << "a folder";
}

} // namespace

namespace {

// A BMP header (file and info header, 54 bytes) claiming the size and depth, pixels at 54.
QByteArray BmpHeader(qint32 width, qint32 height, int bits, quint32 fileSize)
{
    QByteArray bmp(54, '\0');
    auto put32 = [&bmp](int at, quint32 v) {
        for (int i = 0; i < 4; ++i)
            bmp[at + i] = char((v >> (8 * i)) & 0xFF);
    };
    bmp[0] = 'B';
    bmp[1] = 'M';
    put32(2, fileSize);
    put32(10, 54);
    put32(14, 40);
    put32(18, quint32(width));
    put32(22, quint32(height));
    bmp[26] = 1;
    bmp[28] = char(bits);
    return bmp;
}

// A GIF of 2 x 1 pixels with a 256-colour table (an 8-bit palette picture).
QByteArray EightBitGif()
{
    QByteArray gif("GIF89a");
    gif += QByteArray::fromHex("02000100F70000");
    QByteArray table(768, '\0');
    table[0] = char(255); // entry 0 red
    table[5] = char(255); // entry 1 blue
    gif += table;
    gif += QByteArray::fromHex("2C00000000020001000008050001040808003B");
    return gif;
}

} // namespace

// Pictures from outside are refused before decoding when their headers promise more than the file
// holds or more pixels than any pattern; one size rule for every picture; a GIF is a palette
// picture of 8 bits, whatever Qt decodes it into.
TEST_F(PictureReductionTest, OutsidePicturesAreCheckedBeforeDecoding)
{
    // A BMP cut inside its pixel rows: its missing rows would be read from nowhere.
    QByteArray whole;
    {
        QImage image(30, 40, QImage::Format_RGB888);
        image.fill(qRgb(10, 200, 30));
        const QString path = Path(QStringLiteral("whole.bmp"));
        ASSERT_TRUE(image.save(path, "BMP"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        whole = file.readAll();
    }
    struct Case
    {
        const char* name;
        QByteArray bytes;
        PictureLoadError error;
    };
    const Case cases[] = {
        {"cut.bmp", whole.left(whole.size() - 200), PictureLoadError::Unreadable},
        {"rows.bmp", BmpHeader(30000, 1000, 24, 4096) + QByteArray(4096 - 54, '\0'), PictureLoadError::Unreadable},
        // Top-down (negative height): the size it claims counts as well.
        {"topdown.bmp", BmpHeader(30000, -30000, 24, 4096) + QByteArray(4096 - 54, '\0'), PictureLoadError::TooLarge},
        {"topdown-cut.bmp", BmpHeader(30, -40, 24, 4096) + QByteArray(200, '\0'), PictureLoadError::Unreadable},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QImage image;
        EXPECT_EQ(LoadPictureFile(WriteBytes(c.bytes, QString::fromLatin1(c.name)), image), c.error);
        EXPECT_TRUE(image.isNull());
    }
    QImage image;
    int bits = 0;
    EXPECT_EQ(LoadPictureFile(WriteBytes(whole, QStringLiteral("good.bmp")), image, &bits), PictureLoadError::None);
    EXPECT_EQ(image.size(), QSize(30, 40));
    EXPECT_EQ(bits, 24);

    // One size rule: 65536 x 1 has few pixels but a side no pattern has.
    CPictureReduction picture;
    EXPECT_FALSE(picture.LoadPicture(SavePng(QImage(65536, 1, QImage::Format_RGB32), QStringLiteral("long.png"))));
    EXPECT_EQ(picture.LastError(), PictureLoadError::TooLarge);
    EXPECT_TRUE(IsPictureSizeAllowed(65535, 512));
    EXPECT_FALSE(IsPictureSizeAllowed(65535, 513));

    // The GIF's depth comes from the file: no reduction is offered for it.
    ASSERT_TRUE(picture.LoadPicture(WriteBytes(EightBitGif(), QStringLiteral("eight.gif"))));
    EXPECT_EQ(picture.Width(), 2);
    EXPECT_EQ(picture.BitCount(), 8);
    picture.m_bReduce = TRUE;
    picture.m_nClusters = 2;
    EXPECT_FALSE(picture.ApplyColourReduction());
}
