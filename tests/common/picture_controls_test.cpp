/*
 * Paints both picture controls off screen with grab() and judges the result by single pixels.
 * CPictureEx reads a PNG written to a temporary folder, so its loading is tested along with its
 * painting; CPictureControl is handed an image in memory and must drop it on Reset.
 */
#include "common/widgets/PictureControls.h"

#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The picture is drawn unscaled and centred when it fits, scaled down to the width when it does
// not, on the background colour.
TEST(PictureControls, DrawPictureFittedOnTheBackground)
{
    QTemporaryDir dir;
    struct Case
    {
        QSize picture;
        QPoint inside, outside;
    };
    // The first outside point lies 10 pixels left of the picture. In the second case 800 x 200 is
    // halved, and y = 140 lies 10 pixels above its top edge.
    const Case cases[] = {
        {{100, 50}, {200, 200}, {140, 200}},  // 150..250 x 175..225
        {{800, 200}, {10, 200}, {200, 140}}, // 400 x 100 at (0, 150)
    };
    for (const Case& c : cases) {
        QImage image(c.picture, QImage::Format_RGB32);
        image.fill(qRgb(0, 0, 0));
        // The width keeps the cases' files apart: p100.png and p800.png.
        const QString path = dir.filePath(QStringLiteral("p%1.png").arg(c.picture.width()));
        ASSERT_TRUE(image.save(path));
        CPictureEx control;
        control.m_background = QColor(255, 255, 255);
        control.resize(400, 400);
        ASSERT_TRUE(control.LoadPicture(path));
        const QImage shot = control.grab().toImage();
        EXPECT_EQ(shot.pixel(c.inside), qRgb(0, 0, 0)) << c.picture.width();
        EXPECT_EQ(shot.pixel(c.outside), qRgb(255, 255, 255)) << c.picture.width();
    }

    CPictureControl preview;
    preview.resize(50, 50);
    QImage red(10, 10, QImage::Format_RGB32);
    red.fill(qRgb(255, 0, 0));
    preview.SetPreview(red);
    EXPECT_EQ(preview.grab().toImage().pixel(25, 25), qRgb(255, 0, 0));
    preview.Reset();
    EXPECT_TRUE(preview.Preview().isNull());
    EXPECT_NE(preview.grab().toImage().pixel(25, 25), qRgb(255, 0, 0));
}

} // namespace
