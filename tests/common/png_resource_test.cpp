// The program's PNG resources.
#include "common/widgets/PngResource.h"

#include <gtest/gtest.h>

TEST(PngResource, LoadsTheStyleImagesAndRefusesMissingOnes)
{
    struct Case { UINT id; int width, height; };
    const Case cases[] = {{369, 13, 72}, {379, 13, 72},  {380, 13, 72}, {378, 143, 90}, {370, 19, 24},
                          {371, 19, 24}, {372, 19, 24},  {347, 221, 30}, {349, 220, 2}, {356, 1148, 20},
                          {389, 178, 26}, {390, 48, 26}, {374, 20, 26}, {352, 41, 41}, {353, 35, 35},
                          {373, 20, 26}, {375, 20, 26}, {354, 24, 24}, {355, 2, 78}, {214, 22, 11}};
    for (const Case& c : cases) {
        QImage image;
        // The assertion ends the test at the first resource that fails to load, so a size is
        // compared only after a successful load.
        ASSERT_TRUE(LoadPngFromResource(image, c.id)) << c.id;
        EXPECT_EQ(image.size(), QSize(c.width, c.height)) << c.id;
    }
    // Starting from a valid 4 x 4 image makes the null check below meaningful: the failed load has
    // to clear it, not just leave it alone.
    QImage image(4, 4, QImage::Format_RGB32);
    EXPECT_FALSE(LoadPngFromResource(image, 9999));
    EXPECT_TRUE(image.isNull());
}
