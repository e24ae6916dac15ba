// The picture of the controls for the screenshots.
#include "common/widgets/ControlGallery.h"

#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(ControlGallery, RendersAPicture)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The shots folder does not exist yet, so the call has to create it; a missing picture would
    // load with width 0.
    ASSERT_TRUE(RenderControlGallery(dir.filePath(QStringLiteral("shots"))));
    const QImage picture(dir.filePath(QStringLiteral("shots/controls.png")));
    EXPECT_GE(picture.width(), 900);
    EXPECT_GE(picture.height(), 600);
}
