// The row-and-column tool and the two colour tools on small layers.
#include "tests/tools/CellPictures.h"
#include "tools/ColourTools.h"
#include "tools/InsertRows.h"

#include <gtest/gtest.h>

#include <string>

using cellpictures::FromPicture;
using cellpictures::ToPicture;

namespace {

// Rows are told apart by their colour, columns by theirs.
constexpr const char* kRows = "RRR\nGGG\nBBB\nYYY\nKKK\n";
constexpr const char* kCols = "RGBYK\nRGBYK\n";

// Button 1 inserts and 2 removes; columns picks columns (1) or rows (0); at is the pressed cell as
// column and row. Only one coordinate of it decides the result: the row when rows are shifted, the
// column when columns are.
struct RowCase
{
    const char* name;
    const char* layer;
    int button, columns, count;
    POINT at;
    const char* expected;
};

class InsertRowsCases : public ::testing::TestWithParam<RowCase>
{
};

TEST_P(InsertRowsCases, ShiftsAndFillsWithinTheLayer)
{
    const RowCase& c = GetParam();
    CCellLayer layer = FromPicture(c.layer);
    CInsertNullRow tool;
    tool.m_nLayerWidth = layer.Width();
    tool.m_nLayerHeight = layer.Height();
    tool.m_settings.m_nButton = c.button;
    tool.m_settings.m_bColumns = BYTE(c.columns);
    tool.m_settings.m_nInsertCount = BYTE(c.count);
    tool.OnLButtonDown(nullptr, 0, c.at.x, c.at.y);
    ASSERT_EQ(tool.m_bReady, 1);
    tool.Apply(layer);
    EXPECT_EQ(ToPicture(layer), c.expected);
}

// Counts are cut to what lies between the pressed line and the far edge. Inserting 9 rows at row 4
// of 5 has room for one, so just row 4 is emptied. Removing 3 at row 3 takes rows 3 and 4 and
// finds nothing below to move up. Removing 2 columns at column 1 of RGBYK drops G and B and shifts
// Y and K to columns 1 and 2.
INSTANTIATE_TEST_SUITE_P(
    Cases, InsertRowsCases,
    ::testing::Values(RowCase{"InsertTopPushesBottomOut", kRows, 1, 0, 2, {1, 0}, "...\n...\nRRR\nGGG\nBBB\n"},
                      RowCase{"InsertMiddle", kRows, 1, 0, 1, {0, 2}, "RRR\nGGG\n...\nBBB\nYYY\n"},
                      RowCase{"InsertLastRowMoreThanFit", kRows, 1, 0, 9, {0, 4}, "RRR\nGGG\nBBB\nYYY\n...\n"},
                      RowCase{"RemoveTop", kRows, 2, 0, 2, {0, 0}, "BBB\nYYY\nKKK\n...\n...\n"},
                      RowCase{"RemoveNearBottomMovesNothing", kRows, 2, 0, 3, {0, 3}, "RRR\nGGG\nBBB\n...\n...\n"},
                      RowCase{"RemoveMiddle", kRows, 2, 0, 1, {2, 1}, "RRR\nBBB\nYYY\nKKK\n...\n"},
                      RowCase{"InsertColumnsLeft", kCols, 1, 1, 2, {0, 1}, "..RGB\n..RGB\n"},
                      RowCase{"InsertColumnsSecondToLast", kCols, 1, 1, 5, {3, 0}, "RGB..\nRGB..\n"},
                      RowCase{"RemoveColumnsMiddle", kCols, 2, 1, 2, {1, 0}, "RYK..\nRYK..\n"},
                      RowCase{"RemoveLastColumn", kCols, 2, 1, 3, {4, 0}, "RGBY.\nRGBY.\n"},
                      RowCase{"CountZeroDoesNothing", kRows, 1, 0, 0, {0, 1}, kRows}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(InsertRows, PressOutsideThePatternIsNoOperationAndReleaseEndsIt)
{
    CInsertNullRow tool;
    tool.m_nLayerWidth = 3;
    tool.m_nLayerHeight = 5;
    for (POINT p : {POINT{3, 0}, POINT{0, 5}, POINT{-1, 2}}) {
        tool.OnRButtonDown(nullptr, 0, p.x, p.y);
        EXPECT_EQ(tool.m_bReady, 0) << p.x << "," << p.y;
    }
    tool.OnRButtonDown(nullptr, 0, 2, 4);
    EXPECT_EQ(tool.m_bReady, 1);
    tool.OnRButtonUp(nullptr, 0, 2, 4);
    EXPECT_EQ(tool.m_bReady, 0);
}

TEST(InsertRows, RemovalCountsAgainstThePatternButNeverWritesPastAShorterLayer)
{
    // The pattern is ten rows high, the layer only three (a row removal at row 1 of 4 rows).
    CCellLayer layer = FromPicture("RRR\nGGG\nBBB\n");
    // Rows 5 to 9 of the pattern would move up to rows 1 to 5, but the layer ends at row 2 and has
    // nothing to supply, so its rows 1 and 2 become empty.
    CInsertNullRow::RemoveRows(layer, 1, 4, 10, 0);
    EXPECT_EQ(ToPicture(layer), "RRR\n...\n...\n");
    // A pattern lower than the layer: the rows below it stay.
    layer = FromPicture(kRows);
    CInsertNullRow::RemoveRows(layer, 0, 1, 3, 0);
    EXPECT_EQ(ToPicture(layer), "GGG\nBBB\n...\nYYY\nKKK\n");
}

// --- replace and swap

constexpr const char* kColours = "RGRG\nGRGR\nRRGG\n";

// Each call works on a fresh copy of kColours, so calls do not build on each other. Mode 0 turns
// from into to; mode 1 also turns to into from. A refused change shows as the unchanged picture.
std::string Changed(int mode, COLORREF from, COLORREF to, std::optional<CCellRegion> region)
{
    CCellLayer layer = FromPicture(kColours);
    CReplaceColor tool;
    tool.m_nLayerWidth = layer.Width();
    tool.m_nLayerHeight = layer.Height();
    tool.SetSelRgn(region);
    tool.m_crFrom = from;
    tool.m_crTo = to;
    tool.m_nMode = mode;
    tool.Apply(layer);
    return ToPicture(layer);
}

TEST(ReplaceColor, ReplacesOrSwapsInsideTheRegionOnly)
{
    // Right and bottom are exclusive here: columns 1 and 2, rows 0 and 1. In the top row RGRG that
    // covers G and R, so replacing red by green gives RGGG and swapping gives RRGG.
    const CCellRegion box = CCellRegion::FromRect(RECT{1, 0, 3, 2});
    EXPECT_EQ(Changed(0, ColorTable[1], ColorTable[2], box), "RGGG\nGGGR\nRRGG\n");
    EXPECT_EQ(Changed(1, ColorTable[1], ColorTable[2], box), "RRGG\nGGRR\nRRGG\n");
    // The whole layer, and a region reaching past it (cut to the layer).
    EXPECT_EQ(Changed(1, ColorTable[1], ColorTable[2], CCellRegion::FromRect(RECT{0, 0, 4, 3})),
              "GRGR\nRGRG\nGGRR\n");
    EXPECT_EQ(Changed(0, ColorTable[2], ColorTable[3], CCellRegion::FromRect(RECT{2, 1, 40, 30})),
              "RGRG\nGRBR\nRRBB\n");
    // A lasso region: only its cells.
    CCellLayer mask = FromPicture("R.\n.R\n");
    EXPECT_EQ(Changed(0, ColorTable[1], ColorTable[3], CCellRegion::FromMask(mask, POINT{0, 0})),
              "BGRG\nGBGR\nRRGG\n");
}

TEST(ReplaceColor, RefusedPairsAndMissingRegionChangeNothing)
{
    const CCellRegion all = CCellRegion::FromRect(RECT{0, 0, 4, 3});
    EXPECT_EQ(Changed(0, ColorTable[1], ColorTable[1], all), kColours);
    EXPECT_EQ(Changed(0, CLR_INVALID, ColorTable[1], all), kColours);
    EXPECT_EQ(Changed(1, ColorTable[1], 0x123457, all), kColours); // not a table colour
    // Without a region the tool changes nothing; it does not fall back to the whole layer, which
    // has to be passed as a rectangle.
    EXPECT_EQ(Changed(0, ColorTable[1], ColorTable[2], std::nullopt), kColours);
}

// --- re-colour

class ChongSe : public ::testing::Test
{
protected:
    ChongSe()
    {
        main = FromPicture("RGB\nRRG\nBGR\n");
        for (int k = 0; k < 13; ++k)
            layers[std::size_t(k)] = FromPicture("...\n...\n...\n");
        for (int k = 0; k < 13; ++k)
            set[std::size_t(k)] = &layers[std::size_t(k)];
        // Must follow the loop, which has just put layers[0] into slot 0; the tool reads the
        // colours from this slot.
        set[0] = &main;
        tool.m_nLayerWidth = 3;
        tool.m_nLayerHeight = 3;
        tool.m_marks.fill(1);
    }
    // Flag 0 belongs to layer kind 3, so kind 5 sets flag 2. Kinds below 3 have no flag: k - 3
    // would wrap to a huge index.
    void Give(COLORREF colour, std::initializer_list<int> kinds)
    {
        ColourSetEntry entry{colour, {}};
        for (int k : kinds)
            entry.flags[std::size_t(k - 3)] = 1;
        tool.m_colourSets.push_back(entry);
    }
    std::string Layer(int k) { return ToPicture(layers[std::size_t(k)]); }

    CCellLayer main;
    std::array<CCellLayer, 13> layers;
    std::array<CCellLayer*, CMoveTool::kLayerSetSize> set{};
    CChongSe tool;
};

TEST_F(ChongSe, MarksTheCellsOfEachLayersColoursAndNothingElse)
{
    Give(ColorTable[1], {3, 5});
    Give(ColorTable[3], {5});
    tool.m_marks[5] = 4;
    // A cell is marked in a layer when its colour in main is flagged for that kind, using the
    // kind's own mark value. Kind 5 has red and blue flagged and mark 4, so the row RGB becomes
    // Y.Y. The returned bits name the layers written: 8 + 32 for kinds 3 and 5.
    const unsigned written = tool.ApplyLayerSet(set);
    EXPECT_EQ(written, (1u << 3) | (1u << 5));
    EXPECT_EQ(Layer(3), "R..\nRR.\n..R\n");
    EXPECT_EQ(Layer(5), "Y.Y\nYY.\nY.Y\n");
    for (int k : {1, 2, 4, 6, 12})
        EXPECT_EQ(Layer(k), "...\n...\n...\n") << k;
    EXPECT_EQ(ToPicture(main), "RGB\nRRG\nBGR\n");
}

TEST_F(ChongSe, KeepsToTheRegionAndSkipsLayersWithoutMarkValueOrLayer)
{
    Give(ColorTable[1], {3, 4, 6});
    tool.SetSelRgn(CCellRegion::FromRect(RECT{0, 1, 2, 3}));
    tool.m_marks[4] = -1;  // no view of kind 4 when it was set up
    set[std::size_t(6)] = nullptr;
    tool.ApplyLayerSet(set);
    EXPECT_EQ(Layer(3), "...\nRR.\n...\n");
    EXPECT_EQ(Layer(4), "...\n...\n...\n");
}

TEST(ChongSeMarks, MarkValueFromTheLegend)
{
    // A legend with one entry gives 1, although its colour is table entry 7. With two entries the
    // result is the table index of the second, 51.
    EXPECT_EQ(CChongSe::MarkValue({}), 0);
    EXPECT_EQ(CChongSe::MarkValue({tagCOLOROBJ(std::int32_t(ColorTable[7]), "a")}), 1);
    EXPECT_EQ(CChongSe::MarkValue({tagCOLOROBJ(0, "a"), tagCOLOROBJ(std::int32_t(ColorTable[51]), "b")}), 51);
    EXPECT_EQ(CChongSe::MarkValue({tagCOLOROBJ(0, "a"), tagCOLOROBJ(0x123457, "b"), tagCOLOROBJ(0, "c")}), 255);
}

} // namespace
