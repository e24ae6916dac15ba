// The colour legends of the view kinds, the colour lookups and the colours of a layer that the
// colour bar marks as used.
#include "document/ColourLegend.h"

#include "document/ControlStrip.h"

#include "tests/document/DocTestSupport.h"
#include "tests/document/ViewTestSupport.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

// Kept apart from the other test files built into the same translation unit.
namespace colour_legend_test {

namespace {

using viewtest::CStringTableScope;

COLORREF Pal(int i) { return GetPaletteColor(i); }

std::vector<COLORREF> Colours(const ColourLegend& legend)
{
    std::vector<COLORREF> colours;
    for (const tagCOLOROBJ& entry : legend)
        colours.push_back(COLORREF(entry.m_crColor));
    return colours;
}

QStringList Names(const ColourLegend& legend)
{
    QStringList names;
    for (const tagCOLOROBJ& entry : legend)
        names << entry.m_strName;
    return names;
}

class ColourLegendTest : public ::testing::Test
{
protected:
    CStringTableScope strings{"CHS", {"machines", "document-views"}};
};

TEST_F(ColourLegendTest, LegendsOfTheLayerKinds)
{
    LegendContext context;
    context.machineType = 0;
    EXPECT_EQ(Names(BuildLegend(1, context)), (QStringList{"1", "2", "3", "4", "5", "6", "7"}));
    EXPECT_EQ(Colours(BuildLegend(1, context)), (std::vector<COLORREF>{Pal(0), Pal(1), Pal(2), Pal(3), Pal(4), Pal(5), Pal(6)}));
    const QString background = QString::fromUtf8("底色");
    EXPECT_EQ(Names(BuildLegend(2, context)),
              (QStringList{background, QString::fromUtf8("橡筋-1"), QString::fromUtf8("橡筋-2"), QString::fromUtf8("橡筋-3")}));
    EXPECT_EQ(Colours(BuildLegend(2, context)), (std::vector<COLORREF>{Pal(0), Pal(1), Pal(2), Pal(3)}));
    for (int kind : {3, 4, 5, 6, 7, 8, 9, 10, 12}) {
        EXPECT_EQ(Names(BuildLegend(kind, context)), (QStringList{background, "1#"})) << kind;
        EXPECT_EQ(Colours(BuildLegend(kind, context)), (std::vector<COLORREF>{Pal(0), Pal(1)})) << kind;
    }
    const ColourLegend digits = BuildLegend(11, context);
    ASSERT_EQ(digits.size(), 10);
    EXPECT_EQ(digits[9], tagCOLOROBJ(std::int32_t(Pal(9)), "9"));
    for (int kind : {13, 14, -1})
        EXPECT_TRUE(BuildLegend(kind, context).isEmpty()) << kind;

    context.machineType = 48;
    EXPECT_EQ(BuildLegend(1, context).size(), 4);

    // The layers whose marked cells the PAT reader stores as the marker colour: the 1F layer of
    // types 22 and 23, the 7F layer of types 8 and 38.
    struct Marker
    {
        int kind;
        int machineType;
        COLORREF second;
    };
    for (const Marker& m : {Marker{3, 22, kMarkerColor}, Marker{3, 23, kMarkerColor}, Marker{4, 8, kMarkerColor},
                            Marker{4, 38, kMarkerColor}, Marker{4, 22, Pal(1)}, Marker{3, 8, Pal(1)},
                            Marker{5, 38, Pal(1)}, Marker{4, 4, Pal(1)}}) {
        context.machineType = m.machineType;
        EXPECT_EQ(Colours(BuildLegend(m.kind, context)), (std::vector<COLORREF>{Pal(0), m.second}))
            << m.kind << " " << m.machineType;
    }
}

TEST_F(ColourLegendTest, MainLayerFromTheColumnMap)
{
    QStringList feeders;
    for (int i = 0; i < 17; ++i)
        feeders << QStringLiteral("F%1").arg(i);
    std::vector<WORD> map(17);
    for (int i = 0; i < 17; ++i)
        map[std::size_t(i)] = WORD(i);
    LegendContext context;
    context.machineType = 0;
    context.columnMap = map.data();
    context.columnMapCount = int(map.size());
    context.colourGroups = 6;
    context.feederNames = feeders;

    // Every column present: background, the fifteen feeder columns and the empty marker.
    ColourLegend legend = BuildLegend(0, context);
    ASSERT_EQ(legend.size(), 17);
    std::vector<COLORREF> expected{Pal(0)};
    for (int i = 1; i <= 15; ++i)
        expected.push_back(Pal(i));
    expected.push_back(Pal(32));
    EXPECT_EQ(Colours(legend), expected);
    EXPECT_EQ(Names(legend), feeders);

    // Column 3 missing: the next column takes palette 3, with its own name.
    map[2] = kColumnMapNoColumn;
    legend = BuildLegend(0, context);
    ASSERT_EQ(legend.size(), 16);
    EXPECT_EQ(legend[3], tagCOLOROBJ(std::int32_t(Pal(3)), "F4"));
    EXPECT_EQ(legend[15], tagCOLOROBJ(std::int32_t(Pal(32)), "F16"));

    // A map shorter than the machine's groups lacks the columns past its end (and is not read
    // beyond it).
    context.columnMapCount = 5;
    legend = BuildLegend(0, context);
    EXPECT_EQ(Names(legend), (QStringList{"F1", "F2", "F4", "F5"}));
    context.columnMap = nullptr;
    EXPECT_TRUE(BuildLegend(0, context).isEmpty());

    // The 7F types add the tuck feeder after the marker.
    context.columnMap = map.data();
    context.columnMapCount = int(map.size());
    context.machineType = 8;
    legend = BuildLegend(0, context);
    EXPECT_EQ(legend.back(), tagCOLOROBJ(std::int32_t(Pal(15)), "F4"));
    context.feederNames = QStringList{"a", "b"};
    EXPECT_EQ(BuildLegend(0, context).back(), tagCOLOROBJ(std::int32_t(Pal(15)), "2C Tuck"));
}

TEST_F(ColourLegendTest, LegendOfTheCurrentMachineAndFileType)
{
    CFakeDocumentShell shell;
    shell.machineType = 48; // seven groups: twenty columns
    // A file type of its own, which the program's handlers (registered by other tests) lack.
    shell.fileType = kFileTypeDON;
    SetDocumentShell(&shell);
    doctest::CTestDocX handler(kFileTypeDON, 0x1111);
    ColourLegend legend = BuildLegend(0);
    ASSERT_EQ(legend.size(), 20);
    QStringList feeders;
    GetFeederNames(48, feeders);
    EXPECT_EQ(legend[0].m_strName, feeders[0]);
    EXPECT_EQ(legend[19], tagCOLOROBJ(std::int32_t(Pal(32)), feeders.back()));
    shell.machineType = 8;
    EXPECT_EQ(COLORREF(BuildLegend(4)[1].m_crColor), kMarkerColor);
    shell.machineType = 48;
    // A file type without a handler gives the main layer no feeder columns.
    shell.fileType = kFileTypeSEL;
    EXPECT_TRUE(BuildLegend(0).isEmpty());
    SetDocumentShell(nullptr);
}

TEST_F(ColourLegendTest, LookupsTakeTheFirstEntry)
{
    const ColourLegend legend{{std::int32_t(Pal(0)), "bg"}, {std::int32_t(Pal(15)), "feeder"}, {std::int32_t(Pal(15)), "tuck"}};
    EXPECT_EQ(FindLegendPos(legend, Pal(15)), 1);
    EXPECT_EQ(GetLegendName(legend, Pal(15)), "feeder");
    EXPECT_EQ(FindLegendPos(legend, Pal(7)), -1);
    EXPECT_EQ(GetLegendName(legend, Pal(7)), QString());
    EXPECT_EQ(GetLegendName(legend, CLR_INVALID), QString());
    EXPECT_EQ(FindLegendPos({}, Pal(0)), -1);
}

TEST_F(ColourLegendTest, CellNames)
{
    CStringTableScope texts("CHS", {"machines", "document", "document-views"});
    LegendContext context;
    const ColourLegend rubber = BuildLegend(2, context);
    CCellLayer layer(3, 2, 0);
    layer.Set(1, 0, 2);
    layer.Set(2, 1, 9);
    EXPECT_EQ(GetCellText(2, layer, rubber, 0, 0, 6), QString::fromUtf8("底色"));
    EXPECT_EQ(GetCellText(2, layer, rubber, 1, 0, 6), QString::fromUtf8("橡筋-2"));
    EXPECT_EQ(GetCellText(2, layer, rubber, 2, 1, 6), QString::fromUtf8("无效"));
    EXPECT_EQ(GetCellText(2, layer, rubber, 3, 0, 6), QString());
    EXPECT_EQ(GetCellText(2, CCellLayer(), rubber, 0, 0, 6), QString());
    // The control strip names its cells by column and course.
    CCellLayer strip(7, 12, 0);
    strip.Set(stripcol::kBlow, 11, 1);
    EXPECT_EQ(GetCellText(13, strip, {}, stripcol::kBlow, 11, 6), QString::fromUtf8("12行,吹气 开"));
}

TEST_F(ColourLegendTest, UsedColoursCountOnlyLegendColours)
{
    // Colours outside the legend come first; the legend's colour 1 is still found.
    CCellLayer layer(4, 3, 7);
    layer.Set(0, 0, 5);
    layer.Set(1, 0, 6);
    layer.Set(0, 2, 1);
    const ColourLegend twoColours{{std::int32_t(Pal(0)), "bg"}, {std::int32_t(Pal(1)), "1#"}};
    QList<COLORREF> found{Pal(9)};
    EXPECT_EQ(CollectLayerColours(layer, twoColours, found), 1);
    EXPECT_EQ(found, QList<COLORREF>{Pal(1)});

    // Listed once each, in legend order; the marker colour is met by its table position.
    layer.Set(3, 2, 0);
    layer.Set(2, 1, BYTE(kMarkerColorIndex));
    const ColourLegend marked{{std::int32_t(kMarkerColor), "1#"}, {std::int32_t(Pal(0)), "bg"}, {std::int32_t(Pal(1)), "x"},
                              {std::int32_t(Pal(0)), "again"}};
    EXPECT_EQ(CollectLayerColours(layer, marked, found), 3);
    EXPECT_EQ(found, (QList<COLORREF>{kMarkerColor, Pal(0), Pal(1)}));

    // The strip has no legend; an empty layer holds nothing.
    EXPECT_EQ(CollectLayerColours(layer, {}, found), 0);
    EXPECT_TRUE(found.isEmpty());
    EXPECT_EQ(CollectLayerColours(CCellLayer(), twoColours, found), 0);
}

// The cache reads a layer again once its cells or the legend changed, and gives back what it read
// for cells that come back (an undo and its redo).
TEST_F(ColourLegendTest, UsedColourCacheFollowsCellsAndLegend)
{
    const ColourLegend legend{{std::int32_t(Pal(0)), "bg"}, {std::int32_t(Pal(1)), "1#"}, {std::int32_t(Pal(2)), "2#"}};
    CCellLayer before(5, 4, 0);
    CUsedColourCache cache;
    EXPECT_EQ(cache.Get(before, legend), QList<COLORREF>{Pal(0)});
    CCellLayer after = before;
    after.Set(2, 2, 2);
    EXPECT_EQ(cache.Get(after, legend), (QList<COLORREF>{Pal(0), Pal(2)}));
    EXPECT_EQ(cache.Get(before, legend), QList<COLORREF>{Pal(0)});
    const ColourLegend reordered{legend[2], legend[1], legend[0]};
    EXPECT_EQ(cache.Get(after, reordered), (QList<COLORREF>{Pal(2), Pal(0)}));
    after.Fill(1);
    EXPECT_EQ(cache.Get(after, legend), QList<COLORREF>{Pal(1)});
    for (int i = 0; i < 6; ++i) {
        CCellLayer other(3, 3, BYTE(i % 3));
        EXPECT_EQ(cache.Get(other, legend), QList<COLORREF>{Pal(i % 3)});
    }
    EXPECT_EQ(cache.Get(before, legend), QList<COLORREF>{Pal(0)});
}

// The scan that passes over blocks of known values finds what a look at every cell finds: random
// layers of few and of many distinct values, in runs and cell by cell, at edge widths, with the
// wanted colours one at the very end of the layer.
TEST(CollectLayerColours, MatchesCellByCellScanOnRandomLayers)
{
    std::mt19937 random(20261215);
    const std::vector<int> widths{1, 3, 15, 16, 17, 33, 63, 64, 65, 511, 512};
    const std::vector<int> heights{1, 2, 7, 40};
    int cases = 0;
    for (int width : widths)
        for (int height : heights)
            for (int distinct : {1, 3, 8, 9, 30, 256})
                for (bool runs : {false, true}) {
                    CCellLayer layer(width, height, 0);
                    std::uniform_int_distribution<int> value(0, distinct - 1);
                    std::uniform_int_distribution<int> runLength(1, 40);
                    BYTE current = 0;
                    int left = 0;
                    for (int y = 0; y < height; ++y)
                        for (int x = 0; x < width; ++x) {
                            if (!runs || left-- <= 0) {
                                current = BYTE(value(random) * 7 % 256);
                                left = runLength(random);
                            }
                            layer.Set(x, y, current);
                        }
                    // Now and then one rare value in the last cell.
                    if (cases % 3 == 0)
                        layer.Set(width - 1, height - 1, BYTE(201));
                    ColourLegend legend;
                    std::uniform_int_distribution<int> index(0, 255);
                    for (int i = 0; i < 12; ++i)
                        legend.push_back({std::int32_t(Pal(index(random))), "c"});
                    legend.push_back({std::int32_t(Pal(201)), "rare"});
                    legend.push_back({std::int32_t(Pal(0)), "bg"});

                    QList<COLORREF> expected;
                    for (const tagCOLOROBJ& entry : legend) {
                        const int wanted = GetPaletteIndex(COLORREF(entry.m_crColor));
                        bool present = false;
                        for (int y = 0; y < height && !present; ++y)
                            for (int x = 0; x < width && !present; ++x)
                                present = layer.Get(x, y) == wanted;
                        if (present && !expected.contains(COLORREF(entry.m_crColor)))
                            expected.append(COLORREF(entry.m_crColor));
                    }
                    QList<COLORREF> found;
                    EXPECT_EQ(CollectLayerColours(layer, legend, found), int(expected.size()));
                    EXPECT_EQ(found, expected) << width << " x " << height << ", " << distinct << " values";
                    ++cases;
                }
}

} // namespace

} // namespace colour_legend_test
