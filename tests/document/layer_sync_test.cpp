// The fast write of the views' layers into the cell records against the plain one, the one-pass
// read of the layers out of the records against the records cell by cell, and the test of which
// record bytes are in use.
#include "document/SockDocSync.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <random>
#include <vector>

namespace {

CCellLayer RandomLayer(std::mt19937& rng, int width, int height)
{
    CCellLayer layer(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            layer.Set(x, y, BYTE(rng()));
    return layer;
}

std::vector<PatternCell> RandomCells(std::mt19937& rng, std::size_t count)
{
    std::vector<PatternCell> cells(count);
    for (PatternCell& cell : cells)
        for (BYTE& b : cell.value)
            b = BYTE(rng());
    return cells;
}

struct SyncCase
{
    const char* name;
    int width;
    int height;
    // Layer sizes relative to the records: 0 the same, -1 smaller, +1 larger (width, height).
    int dw;
    int dh;
    bool allBytes; // every byte but the reserved one has a layer; else some have none
};

class LayerSync : public ::testing::TestWithParam<SyncCase>
{};

TEST_P(LayerSync, FastWriteMatchesPlain)
{
    const SyncCase& c = GetParam();
    std::mt19937 rng(unsigned(c.width * 7919 + c.height * 31 + c.dw * 3 + c.dh + (c.allBytes ? 1 : 0)));
    std::vector<CCellLayer> layers;
    std::vector<int> bytes;
    for (int kind = 0; kind < 13; ++kind) {
        if (!c.allBytes && kind % 3 == 1)
            continue;
        // Some layers differ in size from the records, the others match them.
        const bool odd = kind % 2 == 0;
        const int w = std::max(0, c.width + (odd ? c.dw * (kind % 5 + 1) : 0));
        const int h = std::max(0, c.height + (odd ? c.dh * (kind % 4 + 1) : 0));
        layers.push_back(RandomLayer(rng, w, h));
        bytes.push_back(PatternCellByteOfViewKind(kind));
    }
    // A second layer for byte 0 after the first, half as wide: it wins where it reaches.
    layers.push_back(RandomLayer(rng, c.width / 2, c.height));
    bytes.push_back(0);
    std::vector<CellLayerSource> sources;
    for (std::size_t i = 0; i < layers.size(); ++i)
        sources.push_back(CellLayerSource{&layers[i], bytes[i]});

    const std::size_t count = std::size_t(c.width) * c.height;
    std::vector<PatternCell> plain = RandomCells(rng, count);
    std::vector<PatternCell> fast = plain;
    WriteLayersToCellsPlain(plain.data(), DWORD(c.width), DWORD(c.height), sources);
    WriteLayersToCells(fast.data(), DWORD(c.width), DWORD(c.height), sources);
    ASSERT_EQ(std::memcmp(plain.data(), fast.data(), count * sizeof(PatternCell)), 0);
}

// Each layer holds its byte of the records where both have the cell, 0 elsewhere and in the
// row padding; the records are not changed.
TEST_P(LayerSync, OnePassReadGivesEveryLayerItsByte)
{
    const SyncCase& c = GetParam();
    std::mt19937 rng(unsigned(c.width * 131 + c.height * 17 + c.dw * 5 + c.dh + (c.allBytes ? 1 : 0)));
    const std::size_t count = std::size_t(c.width) * c.height;
    std::vector<PatternCell> cells = RandomCells(rng, count);
    // No record byte is 0xEE, the value the layers start with, so that every cell left unwritten shows.
    for (PatternCell& cell : cells)
        for (BYTE& b : cell.value)
            b = BYTE(b % 0xEE);
    std::vector<CCellLayer> layers;
    std::vector<int> bytes;
    for (int kind = 0; kind < 13; ++kind) {
        if (!c.allBytes && kind % 3 == 1)
            continue;
        const bool odd = kind % 2 == 0;
        const int w = std::max(0, c.width + (odd ? c.dw * (kind % 5 + 1) : 0));
        const int h = std::max(0, c.height + (odd ? c.dh * (kind % 4 + 1) : 0));
        layers.push_back(CCellLayer(w, h, 0xEE));
        bytes.push_back(PatternCellByteOfViewKind(kind));
    }
    std::vector<CellLayerTarget> targets;
    for (std::size_t i = 0; i < layers.size(); ++i)
        targets.push_back(CellLayerTarget{&layers[i], bytes[i]});
    const std::vector<PatternCell> before = cells;
    ReadCellsToLayers(cells.data(), DWORD(c.width), DWORD(c.height), targets);
    ASSERT_EQ(std::memcmp(cells.data(), before.data(), count * sizeof(PatternCell)), 0);
    for (std::size_t i = 0; i < layers.size(); ++i) {
        const CCellLayer& layer = layers[i];
        for (int y = 0; y < layer.Height(); ++y) {
            const BYTE* row = layer.Row(y);
            for (int x = 0; x < layer.Stride(); ++x) {
                const bool covered = x < c.width && y < c.height && x < layer.Width();
                const BYTE want = covered ? cells[std::size_t(y) * c.width + std::size_t(x)].value[bytes[i]] : 0;
                ASSERT_EQ(row[x], want) << "layer " << i << " cell " << x << ", " << y;
            }
        }
    }

    // The bytes in use: every byte of random records, and only the bytes set in a blank grid.
    std::vector<PatternCell> blank(count);
    EXPECT_EQ(CellBytesInUse(blank.data(), count), 0u);
    if (count > 0) {
        blank[count - 1].value[13] = 1;
        blank[count / 2].value[4] = 9;
        EXPECT_EQ(CellBytesInUse(blank.data(), count), (1u << 13) | (1u << 4));
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, LayerSync,
                         ::testing::Values(SyncCase{"width1", 1, 40, 0, 0, true},
                                           SyncCase{"height1", 512, 1, 0, 0, true},
                                           SyncCase{"odd", 37, 23, 0, 0, true},
                                           SyncCase{"oddSparse", 33, 17, 0, 0, false},
                                           SyncCase{"full512", 512, 9, 0, 0, true},
                                           SyncCase{"smallerLayers", 512, 12, -1, -1, false},
                                           SyncCase{"largerLayers", 48, 10, 1, 1, true},
                                           SyncCase{"blockEdge", 16, 3, 0, 0, true},
                                           SyncCase{"blockEdgePlusOne", 17, 1, 0, 0, true},
                                           SyncCase{"doubleBlock", 32, 5, 0, 0, true},
                                           SyncCase{"doubleBlockAndTail", 47, 4, 0, 0, false},
                                           SyncCase{"doubleBlockBlockAndTail", 63, 3, 0, 0, true},
                                           SyncCase{"wideOddSmallerLayers", 511, 6, -1, -1, true}),
                         [](const ::testing::TestParamInfo<SyncCase>& info) { return std::string(info.param.name); });

TEST(LayerSyncEdges, NoSourcesOrNoCellsLeaveRecordsAlone)
{
    std::mt19937 rng(5);
    std::vector<PatternCell> cells = RandomCells(rng, 64);
    const std::vector<PatternCell> before = cells;
    WriteLayersToCells(cells.data(), 8, 8, {});
    CCellLayer empty;
    const CellLayerSource none[] = {{&empty, 0}};
    WriteLayersToCells(cells.data(), 8, 8, none);
    WriteLayersToCells(nullptr, 8, 8, none);
    EXPECT_EQ(std::memcmp(cells.data(), before.data(), 64 * sizeof(PatternCell)), 0);
}

} // namespace
