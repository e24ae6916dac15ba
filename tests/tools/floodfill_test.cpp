/*
 * These tests run the flood fill on small layers drawn as text: a picture is parsed into 8-bit
 * cells, filled in place through an engine and turned back into text for comparison. The colour
 * table is a grey ramp, so a requested grey of level v ends up as cell value v and the pictures
 * can be compared directly. Masks, patterns and record limits are set on the engine before the
 * fill call, since that call does all the work. The last tests leave the text form and fill
 * pictures and DIBs of other depths, checking single cells on both sides of a wall.
 */
#include "tools/DibData.h"
#include "tools/FloodFill.h"

#include <QImage>
#include <deque>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

namespace {

// Cell values are written as characters: '.' 0, '#' 5, 'o' 7, 'x' 8, 'R' 1, 'G' 2, '+' 3.
int ValueOf(char c)
{
    // A character outside the list becomes 9, a value that CharOf has no letter for.
    switch (c) {
    case '.': return 0;
    case 'R': return 1;
    case 'G': return 2;
    case '+': return 3;
    case '#': return 5;
    case 'o': return 7;
    case 'x': return 8;
    default: return 9;
    }
}

// The reverse of ValueOf for its listed values. The rest, such as 4, 6 and 9, print as '?', so a
// stray cell value shows up in a failed comparison and is not taken for a known one.
char CharOf(int v)
{
    switch (v) {
    case 0: return '.';
    case 1: return 'R';
    case 2: return 'G';
    case 3: return '+';
    case 5: return '#';
    case 7: return 'o';
    case 8: return 'x';
    default: return '?';
    }
}

// Entry i is the grey of level i. All 256 entries differ, so Grey(v) matches exactly one index, v
// itself.
std::vector<COLORREF> Greys()
{
    std::vector<COLORREF> p;
    for (int i = 0; i < 256; ++i) p.push_back(RGB(i, i, i));
    return p;
}

COLORREF Grey(int v) { return RGB(v, v, v); }

// A layer of cells written as a picture, one line a row.
struct Grid
{
    int width = 0;
    int height = 0;
    std::vector<BYTE> cells;

    // A row is stored only when its '\n' arrives, so a last line without one is dropped, and an
    // empty picture gives a 0 x 0 grid that a test can size by hand. Each row overwrites the
    // width, so all lines must have the same length. "..#\n..#\n" gives width 3, height 2 and six
    // cells.
    explicit Grid(const std::string& picture)
    {
        std::string row;
        for (char c : picture) {
            if (c == '\n') {
                width = static_cast<int>(row.size());
                for (char r : row) cells.push_back(static_cast<BYTE>(ValueOf(r)));
                ++height;
                row.clear();
            } else {
                row += c;
            }
        }
    }

    // Every row ends in '\n', the form the constructor takes, so an untouched grid gives back its
    // own source text.
    std::string Picture() const
    {
        std::string s;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) s += CharOf(cells[static_cast<std::size_t>(y * width + x)]);
            s += '\n';
        }
        return s;
    }

    // The second width is the distance between rows: the cells are packed without padding. The
    // fill changes this grid's own cells.
    int Fill(FloodFillEngine& e, int x, int y, int value)
    {
        return FloodFillCells(e, cells.data(), width, height, width, Greys(), x, y, Grey(value));
    }
};

// Grid and engine are made anew for each call, so no case depends on an earlier one. The result
// code is handed out only when the caller asks for it.
std::string Filled(const std::string& picture, int x, int y, int value, int* result = nullptr)
{
    Grid g(picture);
    FloodFillEngine e;
    const int r = g.Fill(e, x, y, value);
    if (result) *result = r;
    return g.Picture();
}

} // namespace

TEST(FloodFill, RegionShapes)
{
    struct Case { const char* what; const char* before; int x, y; const char* after; };
    // The fill value 7 is in none of the starting pictures, so each 'o' was set by the fill. In
    // the corner case (1, 1) and (2, 2) meet only diagonally and the lower region stays '.', which
    // pins the fill to 4 neighbours.
    const Case cases[] = {
        {"a ring: inside only", ".....\n.###.\n.#.#.\n.###.\n.....\n", 2, 2, ".....\n.###.\n.#o#.\n.###.\n.....\n"},
        {"a ring: outside only", ".....\n.###.\n.#.#.\n.###.\n.....\n", 0, 0, "ooooo\no###o\no#.#o\no###o\nooooo\n"},
        {"a comb from one tooth", "........\n.#.#.#.#\n.#.#.#.#\n.#.#.#..\n", 6, 3,
         "oooooooo\no#o#o#o#\no#o#o#o#\no#o#o#oo\n"},
        {"a comb hanging down", "#.#.#.#.\n#.#.#.#.\n#.#.#.#.\n........\n", 1, 0,
         "#o#o#o#o\n#o#o#o#o\n#o#o#o#o\noooooooo\n"},
        {"a U from one arm", ".##.\n.##.\n.##.\n....\n", 0, 0, "o##o\no##o\no##o\noooo\n"},
        {"regions touching at a corner", "..##\n..##\n##..\n##..\n", 0, 0, "oo##\noo##\n##..\n##..\n"},
        {"a spiral", "......\n#####.\n......\n.###.#\n.#...#\n.#####\n", 2, 4,
         "oooooo\n#####o\noooooo\no###o#\no#ooo#\no#####\n"},
        {"a single cell", "###\n#.#\n###\n", 1, 1, "###\n#o#\n###\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int r = 1;
        EXPECT_EQ(Filled(c.before, c.x, c.y, 7, &r), c.after);
        EXPECT_EQ(r, FLOODFILL_DONE);
    }
}

TEST(FloodFill, AColumnStopsTheFill)
{
    Grid grid("");
    grid.width = 10;
    grid.height = 10;
    grid.cells.assign(100, 0);
    // The wall runs through all ten rows, so there is no way round it: columns 0 to 3 become 7,
    // column 4 keeps 5 and columns 5 to 9 keep 0.
    for (int y = 0; y < 10; ++y) grid.cells[static_cast<std::size_t>(y * 10 + 4)] = 5;
    FloodFillEngine e;
    EXPECT_EQ(grid.Fill(e, 0, 0, 7), FLOODFILL_DONE);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x) EXPECT_EQ(grid.cells[static_cast<std::size_t>(y * 10 + x)], x < 4 ? 7 : x == 4 ? 5 : 0);
}

TEST(FloodFill, NothingToDo)
{
    const std::string pic = "..#\n..#\n";
    struct Case { const char* what; int x, y; COLORREF colour; int result; };
    // The picture is 3 wide, so x = 3 is the first column outside it, and y = -1 is the row just
    // above. Both must be turned down before a cell is read.
    const Case cases[] = {
        {"own value", 0, 0, Grey(0), FLOODFILL_NOTHING},
        {"seed at the width", 3, 0, Grey(7), FLOODFILL_NOTHING},
        {"seed above", 0, -1, Grey(7), FLOODFILL_NOTHING},
        {"no fill colour", 0, 0, CDibData::NoColor, FLOODFILL_NOTHING},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Grid g(pic);
        FloodFillEngine e;
        // Called directly because Grid::Fill passes its value through Grey and could not hand over
        // NoColor.
        EXPECT_EQ(FloodFillCells(e, g.cells.data(), g.width, g.height, g.width, Greys(), c.x, c.y, c.colour), c.result);
        EXPECT_EQ(g.Picture(), pic);
    }
    FloodFillEngine e;
    QImage none;
    // An image without data and a missing image are told apart from a fill with nothing to do.
    EXPECT_EQ(FloodFill(e, &none, 0, 0, Grey(1)), FLOODFILL_UNREADABLE);
    EXPECT_EQ(FloodFill(e, nullptr, 0, 0, Grey(1)), FLOODFILL_UNREADABLE);
}

TEST(FloodFill, MatchesASimpleReferenceOnRandomGrids)
{
    // The fixed seed repeats the same grids on each run, so a reported round number can be
    // reproduced.
    std::mt19937 rng(12345);
    for (int round = 0; round < 300; ++round) {
        const int w = 1 + static_cast<int>(rng() % 40), h = 1 + static_cast<int>(rng() % 10);
        Grid g("");
        g.width = w;
        g.height = h;
        // Half the rounds are sparse walls in a large region (long runs), half are speckled.
        const bool sparse = round % 2 == 0;
        // Cells are 0 or 1 in sparse rounds and 0 to 2 in speckled ones. The fill value 7 never
        // occurs, so each round has work to do and must return FLOODFILL_DONE.
        for (int i = 0; i < w * h; ++i) g.cells.push_back(static_cast<BYTE>(sparse ? (rng() % 8 == 0) : rng() % 3));
        const int sx = static_cast<int>(rng() % static_cast<unsigned>(w)), sy = static_cast<int>(rng() % static_cast<unsigned>(h));
        // Breadth-first reference over 4-neighbours.
        std::vector<BYTE> expect = g.cells;
        const BYTE seed = expect[static_cast<std::size_t>(sy * w + sx)];
        std::deque<std::pair<int, int>> queue{{sx, sy}};
        // A cell is marked when it is queued, not when it is taken out. It then no longer equals
        // the seed value, so it cannot be queued twice and the loop ends.
        expect[static_cast<std::size_t>(sy * w + sx)] = 7;
        while (!queue.empty()) {
            auto [x, y] = queue.front();
            queue.pop_front();
            const int nx[] = {x - 1, x + 1, x, x}, ny[] = {y, y, y - 1, y + 1};
            for (int k = 0; k < 4; ++k) {
                // Both coordinates are checked before the index is formed: x = -1 in row 1 would
                // otherwise give w - 1, the last cell of row 0.
                if (nx[k] < 0 || nx[k] >= w || ny[k] < 0 || ny[k] >= h) continue;
                BYTE& c = expect[static_cast<std::size_t>(ny[k] * w + nx[k])];
                if (c != seed) continue;
                c = 7;
                queue.emplace_back(nx[k], ny[k]);
            }
        }
        FloodFillEngine e;
        ASSERT_EQ(g.Fill(e, sx, sy, 7), FLOODFILL_DONE);
        ASSERT_EQ(g.cells, expect) << "round " << round;
    }
}

TEST(FloodFill, TheMaskLimitsTheCellsSet)
{
    // Checkerboard mask: only cells with (x + y) even are set; the others keep the seed value
    // and still connect the region (the fill must not loop on them).
    const BYTE checker[8] = {0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55};
    Grid g("......#..\n......#..\n......#..\n");
    FloodFillEngine e;
    e.SetMask(checker);
    EXPECT_EQ(g.Fill(e, 1, 1, 7), FLOODFILL_DONE);
    // The top bit of a mask byte belongs to the leftmost cell: 0xAA sets columns 0, 2 and 4 of row
    // 0, and 0x55 sets 1, 3 and 5 of row 1. Columns 7 and 8 lie behind the wall and stay.
    EXPECT_EQ(g.Picture(), "o.o.o.#..\n.o.o.o#..\no.o.o.#..\n");
    // Same value with a mask: nothing to do.
    Grid same("...\n");
    FloodFillEngine e2;
    e2.SetMask(checker);
    EXPECT_EQ(same.Fill(e2, 0, 0, 0), FLOODFILL_NOTHING);
    // A mask row per layer row, repeating every eight rows.
    const BYTE rows[8] = {0xFF, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
    Grid tall("..\n..\n..\n..\n..\n..\n..\n..\n..\n..\n");
    FloodFillEngine e3;
    e3.SetMask(rows);
    EXPECT_EQ(tall.Fill(e3, 1, 5, 7), FLOODFILL_DONE);
    // The seed row 5 has an empty mask byte, so the seed itself is not set, yet the region is
    // still followed to rows 0 and 8. Row 8 uses byte 0 again, as 8 % 8 = 0.
    EXPECT_EQ(tall.Picture(), "oo\n..\n..\n..\n..\n..\n..\n..\noo\n..\n");
}

TEST(FloodFill, APatternSuppliesTheColours)
{
    // A 2 x 2 pattern tiled from the layer's top-left cell: R G / transparent, the seed's own colour.
    CDibData pattern;
    const std::vector<COLORREF> table = {Grey(1), Grey(2), RGB(0, 255, 0), Grey(0)};
    ASSERT_TRUE(pattern.Attach(CDibData::NewPackedDib(2, 2, 8, table, true)));
    pattern.SetPixelValue(0, 0, 0);
    pattern.SetPixelValue(1, 0, 1);
    pattern.SetPixelValue(0, 1, 2);
    pattern.SetPixelValue(1, 1, 3);
    Grid g("#....\n#....\n#..##\n");
    FloodFillEngine e;
    e.SetPattern(&pattern, table[2]);
    // The fill colour is not used with a pattern, even when it is the seed's own.
    EXPECT_EQ(g.Fill(e, 2, 1, 0), FLOODFILL_DONE);
    // In row 0, x = 1 takes pattern cell (1, 0), Grey(2), and x = 2 takes (0, 0), Grey(1). Row 1
    // meets only the transparent entry and the seed's own grey, so it looks untouched, but the
    // fill must pass through it to reach row 2.
    EXPECT_EQ(g.Picture(), "#GRGR\n#....\n#GR##\n");
    // The same through a picture: an indexed layer image.
    QImage img(5, 3, QImage::Format_Indexed8);
    QList<QRgb> greys;
    for (int i = 0; i < 256; ++i) greys.push_back(qRgb(i, i, i));
    img.setColorTable(greys);
    img.fill(0);
    for (int y = 0; y < 3; ++y) img.setPixel(0, y, 5);
    FloodFillEngine e2;
    e2.SetPattern(&pattern, table[2]);
    EXPECT_EQ(FloodFill(e2, &img, 4, 0, Grey(9)), FLOODFILL_DONE);
    EXPECT_EQ(img.pixelIndex(1, 0), 2);
    EXPECT_EQ(img.pixelIndex(2, 0), 1);
    EXPECT_EQ(img.pixelIndex(2, 1), 0);
    EXPECT_EQ(img.pixelIndex(0, 0), 5);
}

TEST(FloodFill, RunningOutOfRecordsKeepsWhatWasFilled)
{
    for (bool masked : {false, true}) {
        SCOPED_TRACE(masked);
        Grid g("........\n.#.#.#.#\n.#.#.#.#\n.#.#.#.#\n");
        const std::vector<BYTE> before = g.cells;
        FloodFillEngine e;
        if (masked) {
            // The one clear bit belongs to row 7 and the grid has four rows, so this mask lets
            // every cell through and the checks below hold for both rounds.
            const BYTE all[8] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFE};
            e.SetMask(all);
        }
        e.m_nRecordLimit = 3;
        EXPECT_EQ(g.Fill(e, 0, 0, 7), FLOODFILL_OUTOFMEMORY);
        // Every cell either kept its value or was filled from the region, nothing else.
        int filled = 0;
        for (std::size_t i = 0; i < before.size(); ++i) {
            if (g.cells[i] == before[i]) continue;
            EXPECT_EQ(before[i], 0);
            EXPECT_EQ(g.cells[i], 7);
            ++filled;
        }
        EXPECT_GT(filled, 0);
    }
    Grid g("...\n");
    FloodFillEngine e;
    e.m_nRecordLimit = 0;
    // With no record allowed the fill fails before it sets a single cell.
    EXPECT_EQ(g.Fill(e, 0, 0, 7), FLOODFILL_OUTOFMEMORY);
    EXPECT_EQ(g.Picture(), "...\n");
}

TEST(FloodFill, OtherDepthsAndPictures)
{
    // A 1-bit picture: a ring of ink.
    QImage mono(5, 5, QImage::Format_Mono);
    mono.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    mono.fill(1);
    for (int i = 1; i < 4; ++i) {
        mono.setPixel(i, 1, 0);
        mono.setPixel(i, 3, 0);
        mono.setPixel(1, i, 0);
        mono.setPixel(3, i, 0);
    }
    // One engine serves all the depths below, so nothing from an earlier fill may leak into the
    // next.
    FloodFillEngine e;
    EXPECT_EQ(FloodFill(e, &mono, 0, 0, RGB(0, 0, 0)), FLOODFILL_DONE);
    // (4, 4) is reached only by going round the ring, while (2, 2) is enclosed and stays white.
    EXPECT_EQ(mono.pixelIndex(4, 4), 0);
    EXPECT_EQ(mono.pixelIndex(2, 2), 1);
    // A 32-bit picture.
    QImage rgb(4, 3, QImage::Format_RGB32);
    rgb.fill(qRgb(10, 10, 10));
    rgb.setPixel(1, 0, qRgb(1, 2, 3));
    rgb.setPixel(1, 1, qRgb(1, 2, 3));
    rgb.setPixel(0, 2, qRgb(1, 2, 3));
    EXPECT_EQ(FloodFill(e, &rgb, 3, 0, RGB(200, 0, 0)), FLOODFILL_DONE);
    // The three wall cells form a step: (0, 1) and (1, 2) touch only at a corner, so the two cells
    // at the upper left are cut off.
    EXPECT_EQ(rgb.pixel(0, 0), qRgb(10, 10, 10));
    EXPECT_EQ(rgb.pixel(0, 1), qRgb(10, 10, 10));
    EXPECT_EQ(rgb.pixel(1, 2), qRgb(200, 0, 0));
    EXPECT_EQ(rgb.pixel(3, 0), qRgb(200, 0, 0));
    // A picture with alpha: filled cells are opaque, transparent ones are a region of their own.
    QImage argb(3, 1, QImage::Format_ARGB32);
    // Both kinds of cell have the same red, green and blue, so only the alpha keeps (2, 0) out of
    // the region.
    argb.fill(qRgba(1, 1, 1, 0));
    argb.setPixel(2, 0, qRgba(1, 1, 1, 255));
    EXPECT_EQ(FloodFill(e, &argb, 0, 0, RGB(0, 0, 250)), FLOODFILL_DONE);
    EXPECT_EQ(argb.pixel(1, 0), qRgba(0, 0, 250, 255));
    EXPECT_EQ(argb.pixel(2, 0), qRgba(1, 1, 1, 255));
    // A 4-bit DIB in place.
    std::vector<COLORREF> sixteen;
    for (int i = 0; i < 16; ++i) sixteen.push_back(Grey(i * 16));
    CDibData four;
    ASSERT_TRUE(four.Attach(CDibData::NewPackedDib(7, 2, 4, sixteen)));
    four.SetPixelValue(3, 0, 5);
    four.SetPixelValue(3, 1, 5);
    // Grey(160) is entry 10 of the table, as 10 * 16 = 160. Column 3 is a wall, so the fill from
    // column 6 must not reach column 2.
    EXPECT_EQ(FloodFillDib(e, four, 6, 1, Grey(160)), FLOODFILL_DONE);
    EXPECT_EQ(four.GetPixelValue(4, 0), 10);
    EXPECT_EQ(four.GetPixelValue(2, 0), 0);
}
