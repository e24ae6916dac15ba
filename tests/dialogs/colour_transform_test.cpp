/*
 * Checks the colour mapping without a dialog. Targets are set first, then SetSourceBitmap collects
 * the picture's colours and proposes a target for each in m_colorMap, and Convert makes a new
 * image from a map the caller passes in, which may be an edited copy of the proposal. The key
 * colour and the excluded colours stay out of the map. The pictures are one pixel high, so a
 * colour's position in the list is its x in the result.
 */
#include "dialogs/ColourTransform.h"

#include <QImage>

#include <gtest/gtest.h>

namespace {

// A picture with one pixel per colour, left to right.
QImage Row(const std::vector<COLORREF>& colours)
{
    QImage image(int(colours.size()), 1, QImage::Format_RGB32);
    for (int x = 0; x < image.width(); ++x)
        image.setPixel(x, 0, ColorRefToRgb(colours[size_t(x)]));
    return image;
}

COLORREF At(const QImage& image, int x) { return RgbToColorRef(image.pixel(x, 0)); }

const QList<tagCOLOROBJ> kThreeTargets = {tagCOLOROBJ(0xFFFFFF, QStringLiteral("W")),
                                          tagCOLOROBJ(0x0000FF, QStringLiteral("R")),
                                          tagCOLOROBJ(0x000000, QStringLiteral("K"))};

TEST(ColourTransform, ProposesTheNearestTargetAndConverts)
{
    CColourTransform transform;
    transform.SetTargetColors(kThreeTargets);
    EXPECT_EQ(transform.m_nDstColorCount, 3);
    // Near red, near white, near black, the key colour and an excluded colour.
    const QImage picture = Row({0x1010F0, 0xF0F0F0, 0x202020, g_KeyColor, 0x00FF00});
    ASSERT_TRUE(transform.SetSourceBitmap(picture, {0x00FF00}));
    // Five pixels but three colours: the key colour and the excluded 0x00FF00 are not counted,
    // while the width still covers them.
    EXPECT_EQ(transform.m_nSrcColorCount, 3);
    EXPECT_EQ(transform.m_nSrcWidth, 5);
    EXPECT_EQ(transform.m_colorMap,
              (std::map<COLORREF, COLORREF>{{0x1010F0, 0x0000FF}, {0x202020, 0x000000}, {0xF0F0F0, 0xFFFFFF}}));

    // One row edited to keep its colour; colours not in the map become table colour 0.
    auto map = transform.m_colorMap;
    map[0x202020] = 0x202020;
    // Starts below the percent range, so the final check also fails if the callback is never run.
    int lastPercent = -1;
    const QImage result = transform.Convert(map, [&](int percent) { lastPercent = percent; });
    EXPECT_EQ(At(result, 0), 0x0000FFu);
    EXPECT_EQ(At(result, 1), 0xFFFFFFu);
    EXPECT_EQ(At(result, 2), 0x202020u) << "mapped to itself";
    EXPECT_EQ(At(result, 3), ColorTable[0]) << "key colour";
    EXPECT_EQ(At(result, 4), ColorTable[0]) << "excluded colour";
    EXPECT_EQ(lastPercent, 100);
}

TEST(ColourTransform, TwoTargetsMakeATwoLevelPicture)
{
    CColourTransform transform;
    transform.SetTargetColors({tagCOLOROBJ(0xFFFFFF, QStringLiteral("W")), tagCOLOROBJ(0x0000FF, QStringLiteral("R"))});
    // With two targets nearness does not decide: 0xFEFEFE is almost white, yet only the exact
    // 0xFFFFFF gets white and the other three colours get red.
    ASSERT_TRUE(transform.SetSourceBitmap(Row({0xFFFFFF, 0xFEFEFE, 0x00FF00, 0x000000}), {}));
    for (const auto& [source, target] : transform.m_colorMap)
        EXPECT_EQ(target, source == 0xFFFFFF ? 0xFFFFFFu : 0x0000FFu) << std::hex << source;
}

TEST(ColourTransform, OnlyKeyAndExcludedColoursGiveAnEmptyMapAndACopy)
{
    CColourTransform transform;
    transform.SetTargetColors(kThreeTargets);
    const QImage picture = Row({g_KeyColor, 0x00FF00});
    ASSERT_TRUE(transform.SetSourceBitmap(picture, {0x00FF00}));
    EXPECT_TRUE(transform.m_colorMap.empty());
    // With an empty map the picture comes back as it is, whereas a filled map turns colours it
    // lacks into ColorTable[0].
    const QImage result = transform.Convert(transform.m_colorMap);
    EXPECT_EQ(At(result, 0), g_KeyColor);
    EXPECT_EQ(At(result, 1), 0x00FF00u);
}

// Without a palette match a colour takes a target of the list, however many colours the picture
// has; without targets the picture is refused.
TEST(ColourTransform, NoMatchFallsBackAndEmptyTargetsRefused)
{
    const QList<tagCOLOROBJ> targets = {tagCOLOROBJ(0xFFFFFF, QString()), tagCOLOROBJ(0x000000, QString()),
                                    tagCOLOROBJ(0x0000FF, QString())};
    for (int i = 0; i < 10; ++i) {
        // The palette is empty, so the index picks the target, wrapping round the list: i = 4
        // gives 4 % 3 = 1, black.
        const COLORREF proposed = ProposeTargetColour(0x123456, i, targets, {});
        EXPECT_EQ(proposed, COLORREF(targets[i % 3].m_crColor)) << i;
    }
    EXPECT_EQ(NearestPaletteIndex({}, 0x123456), -1);

    CColourTransform transform;
    EXPECT_FALSE(transform.SetSourceBitmap(Row({0xFFFFFF, 0x0000FF}), {}));
    EXPECT_TRUE(transform.m_colorMap.empty());
    EXPECT_TRUE(transform.Source().isNull());
    // Convert has no source after the refusal, so it gives a null image even for a map with an
    // entry.
    EXPECT_TRUE(transform.Convert({{0xFFFFFF, 0}}).isNull());
    transform.SetTargetColors({});
    EXPECT_FALSE(transform.SetSourceBitmap(Row({0xFFFFFF}), {}));
}

} // namespace
