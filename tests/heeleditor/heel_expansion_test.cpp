// Heel expansion and collapse: the cases of the settings pane and the hand-over, and the round
// trip an unedited heel picture must survive.
#include "heeleditor/HeelExpansion.h"
#include "tests/tools/CellPictures.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstddef>
#include <iterator>
#include <random>
#include <string>
#include <vector>

using namespace kelvary;

namespace {

// An unpadded picture: one char per cell as in CellPictures ('.' 0, R G B Y K W 1..6, 7 8 9).
struct Pic
{
    int w = 0;
    int h = 0;
    std::vector<BYTE> cells;
};

Pic FromText(const std::string& text)
{
    Pic p;
    for (size_t start = 0; start < text.size();) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        p.w = int(end - start);
        for (size_t i = start; i < end; ++i) p.cells.push_back(BYTE(cellpictures::IndexOf(text[i])));
        ++p.h;
        start = end + 1;
    }
    return p;
}

std::string ToText(const std::vector<BYTE>& cells, int w)
{
    static const std::string kLetters = ".RGBYKW789";
    std::string out;
    for (size_t i = 0; i < cells.size(); ++i) {
        out += cells[i] < kLetters.size() ? kLetters[cells[i]] : '?';
        if ((i + 1) % size_t(w) == 0) out += '\n';
    }
    return out;
}

// A picture of blank rows with rows[i] placed at row at + i.
std::string Rows(int height, int at, const std::vector<std::string>& rows, int width)
{
    std::string out;
    for (int y = 0; y < height; ++y) {
        const int i = y - at;
        out += (i >= 0 && i < int(rows.size()) ? rows[size_t(i)] : std::string(size_t(width), '.')) + "\n";
    }
    return out;
}

std::string Expand(const std::string& text, int leftGap, int rightGap)
{
    const Pic p = FromText(text);
    HeelSettings s;
    s.leftGap = leftGap;
    s.rightGap = rightGap;
    std::vector<BYTE> out(p.cells.size(), 7); // the destination is cleared first
    EXPECT_TRUE(ExpandHeel(out.data(), p.cells.data(), p.w, p.h, s));
    return ToText(out, p.w);
}

std::string Collapse(const std::string& text)
{
    const Pic p = FromText(text);
    std::vector<BYTE> out(p.cells.size(), 7);
    EXPECT_TRUE(CollapseHeel(p.cells.data(), out.data(), p.w, p.h));
    return ToText(out, p.w);
}

HeelSettings Gaps(int left, int right)
{
    HeelSettings s;
    s.leftGap = left;
    s.rightGap = right;
    return s;
}

} // namespace

struct ExpandCase
{
    const char* name;
    int leftGap;
    int rightGap;
    std::string compact;
    std::string expanded;
};

TEST(HeelExpansion, Cases)
{
    const std::vector<ExpandCase> cases = {
        {"one area: its rows with a mark 9 right gap + 1 left of it and a mark 8 left gap + 1 right of it", 1, 2,
         "........\n"
         "...RR...\n"
         "..RRR...\n",
         "........\n"
         "9..RR.8.\n"
         "..RRR.8.\n"}, // the mark 9 of the last row would fall before the row
        {"gap 0 places no mark of that side", 0, 1,
         "..RR....\n",
         "9.RR....\n"},
        {"a mark past the row's end is not placed", 5, 0,
         "..RR....\n",
         "..RR....\n"},
        {"marks only: no runs, all zero", 1, 1,
         "89..\n"
         "..98\n",
         "....\n"
         "....\n"},
        {"side by side: the right area is stacked below the left one", 0, 0,
         "....\n"
         "RRGG\n"
         "R.GG\n"
         "....\n"
         "....\n"
         "....\n",
         "....\n"
         "RR..\n"
         "R...\n"
         "..GG\n"
         "..GG\n"
         "....\n"},
        {"a stacked band that runs past the last row is cut there", 0, 0,
         "....\n"
         "RRGG\n"
         "RRGG\n"
         "....\n",
         "....\n"
         "RR..\n"
         "RR..\n"
         "..GG\n"},
        {"an area touching the last row is kept", 0, 0,
         "....\n"
         "..RR\n"
         "..RR\n",
         "....\n"
         "..RR\n"
         "..RR\n"},
        {"side-by-side areas touching the last row: the right one is cut, the left one kept", 0, 0,
         "....\n"
         "....\n"
         "....\n"
         "RBB.\n",
         "....\n"
         "....\n"
         "....\n"
         "R...\n"},
        {"a later block starts at its own row when the stack has not reached it", 0, 0,
         "RG..\n"
         "....\n"
         "....\n"
         "....\n"
         ".B..\n",
         "R...\n"
         ".G..\n"
         "....\n"
         "....\n"
         ".B..\n"},
        {"a later block is pushed down by the stack above it", 0, 0,
         "RG..\n"
         "RG..\n"
         "....\n"
         "B...\n"
         "....\n"
         "....\n",
         "R...\n"
         "R...\n"
         ".G..\n"
         ".G..\n"
         "B...\n"
         "....\n"},
        {"huge gaps place no mark and write nothing outside the row", INT_MAX, INT_MAX,
         "..R.\n",
         "..R.\n"},
        {"negative gaps place no mark", -3, INT_MIN,
         "..R.\n",
         "..R.\n"},
    };
    for (const ExpandCase& c : cases) EXPECT_EQ(Expand(c.compact, c.leftGap, c.rightGap), c.expanded) << c.name;
}

TEST(HeelExpansion, TwoAreasSideBySideInRowsTenToNineteen)
{
    const int w = 12;
    std::vector<std::string> pair(10, "..RRR.GGG...");
    const std::string compact = Rows(32, 10, pair, w);
    std::vector<std::string> bands(10, "9.RRR.8.....");
    bands.insert(bands.end(), 10, "....9.GGG.8.");
    EXPECT_EQ(Expand(compact, 1, 1), Rows(32, 10, bands, w));
    EXPECT_EQ(Collapse(Rows(32, 10, bands, w)), compact);
}

struct CollapseCase
{
    const char* name;
    std::string expanded;
    std::string compact;
};

TEST(HeelCollapse, Cases)
{
    const std::vector<CollapseCase> cases = {
        {"a pair of runs is overlaid, marks dropped", //
         "9RR.8.\n"
         "..9GG8\n"
         "......\n",
         ".RRGG.\n"
         "......\n"
         "......\n"},
        {"a block reaching the last row is kept, its last run to the last row", //
         "......\n"
         "RR....\n"
         "RR....\n"
         "...GG.\n"
         "...GG.\n",
         "......\n"
         "RR.GG.\n"
         "RR.GG.\n"
         "......\n"
         "......\n"},
        {"a row of marks only ends the run but not the block", //
         "RR....\n"
         "9...8.\n"
         "...GG.\n",
         "RR.GG.\n"
         "......\n"
         "......\n"},
        {"a blank row ends the block: the next block starts at its own row", //
         "RR....\n"
         "...G..\n"
         "......\n"
         "B.....\n"
         "...Y..\n",
         "RR.G..\n"
         "......\n"
         "......\n"
         "B..Y..\n"
         "......\n"},
        {"the cell before the centre column is not looked at when the centre cell is set", //
         "RR....\n"
         "..G9..\n"
         "......\n",
         "RR....\n"
         "..G...\n"
         "......\n"},
        {"a second pair starts right after the first pair's second run", //
         "R...\n"
         ".G..\n"
         "..B.\n"
         "...Y\n",
         "RG..\n"
         "..BY\n"
         "....\n"
         "....\n"},
        {"marks only: all zero", //
         "9..8\n"
         "8..9\n",
         "....\n"
         "....\n"},
    };
    for (const CollapseCase& c : cases) EXPECT_EQ(Collapse(c.expanded), c.compact) << c.name;
}

TEST(HeelExpansion, MissingBuffersAndBadSizesAreRefused)
{
    std::vector<BYTE> a(4, 1), b(4, 5);
    const HeelSettings s;
    EXPECT_FALSE(ExpandHeel(nullptr, a.data(), 2, 2, s));
    EXPECT_FALSE(ExpandHeel(b.data(), nullptr, 2, 2, s));
    EXPECT_FALSE(ExpandHeel(b.data(), a.data(), 0, 2, s));
    EXPECT_FALSE(CollapseHeel(nullptr, b.data(), 2, 2));
    EXPECT_FALSE(CollapseHeel(a.data(), nullptr, 2, 2));
    EXPECT_FALSE(CollapseHeel(a.data(), b.data(), 2, -1));
    EXPECT_EQ(b, std::vector<BYTE>(4, 5)); // nothing written

    EXPECT_EQ(ExpandHeelFromBuffer(2, nullptr, 2, s), nullptr);
    EXPECT_EQ(ExpandHeelFromBuffer(0, a.data(), 2, s), nullptr);
    EXPECT_EQ(CollapseHeelFromCanvas(2, a.data(), -2), nullptr);
    EXPECT_EQ(CollapseHeelFromCanvas(INT_MAX, a.data(), INT_MAX), nullptr);

    const Pic p = FromText("RRG.\n....\n");
    const std::unique_ptr<BYTE[]> expanded = ExpandHeelFromBuffer(p.h, p.cells.data(), p.w, Gaps(0, 0));
    ASSERT_NE(expanded, nullptr);
    EXPECT_EQ(ToText(std::vector<BYTE>(expanded.get(), expanded.get() + 8), 4), "RR..\n..G.\n");
    const std::unique_ptr<BYTE[]> collapsed = CollapseHeelFromCanvas(p.h, expanded.get(), p.w);
    ASSERT_NE(collapsed, nullptr);
    EXPECT_EQ(std::vector<BYTE>(collapsed.get(), collapsed.get() + 8), p.cells);
}

// The compact pictures the two routines invert exactly, and their expanded pictures:
// - no marks in the compact picture (the collapse drops marks, the expansion never copies them);
// - blocks separated by blank rows; each block is a vertical stack of segments, every segment a pair
//   of two different colours side by side over the segment's rows, the last one possibly a single
//   colour. In every row of a pair both colours occur and the row's first colour cell is the left
//   colour (otherwise the expansion ends the left area there); the cells may interleave freely;
// - a segment's colours both differ from the next segment's left colour (so the runs end there);
// - each block starts at least one blank row below where the expansion of the block above ends, so
//   the expanded blocks stay separated by blank rows and every band lands at the row the stack
//   predicts; the last expanded block may end on the last row;
// - the expanded picture: every segment becomes its left colour's rows followed by its right
//   colour's rows, each row carrying mark 9 right gap + 1 before its first cell and mark 8 left gap
//   + 1 after its last cell where they fall inside the row. Both gaps are the same for both ways.
// The collapse's rule about the cell before the centre column never applies to such a picture: an
// expanded row holds one colour, and a row whose only colour cell is at the centre's left can carry
// a mark on the centre only with a gap of 0, which places no mark.
namespace {

struct Generated
{
    int w = 0;
    int h = 0;
    HeelSettings settings;
    std::vector<BYTE> compact;
    std::vector<BYTE> expanded;
};

struct Segment
{
    BYTE left;
    BYTE right; // 0 for a single colour
    std::vector<std::vector<BYTE>> rows;
};

BYTE RandomColour(std::mt19937& rng, BYTE avoid1, BYTE avoid2, BYTE avoid3)
{
    static const BYTE kColours[] = {1, 2, 3, 4, 5, 6, 7, 10, 16, 32, 200, 255};
    for (;;) {
        const BYTE c = kColours[std::uniform_int_distribution<size_t>(0, std::size(kColours) - 1)(rng)];
        if (c != avoid1 && c != avoid2 && c != avoid3) return c;
    }
}

int RandomGap(std::mt19937& rng, int w)
{
    switch (std::uniform_int_distribution<int>(0, 5)(rng)) {
    case 0:
        return 0;
    case 1:
        return INT_MAX;
    case 2:
        return -std::uniform_int_distribution<int>(1, 5)(rng);
    default:
        return std::uniform_int_distribution<int>(1, w + 1)(rng);
    }
}

void PlaceMarks(BYTE* row, int w, const HeelSettings& s)
{
    int c1 = -1, c2 = -1;
    for (int x = 0; x < w; ++x)
        if (row[x]) {
            if (c1 < 0) c1 = x;
            c2 = x;
        }
    if (c1 < 0) return;
    if (s.rightGap > 0 && qint64(c1) - s.rightGap - 1 >= 0) row[c1 - s.rightGap - 1] = 9;
    if (s.leftGap > 0 && qint64(c2) + s.leftGap + 1 < w) row[c2 + s.leftGap + 1] = 8;
}

Generated Generate(std::mt19937& rng)
{
    auto uniform = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    Generated g;
    g.w = uniform(2, 64);
    g.settings = Gaps(RandomGap(rng, g.w), RandomGap(rng, g.w));
    std::vector<std::pair<int, std::vector<Segment>>> blocks;
    int next = uniform(0, 4);
    int end = 0;
    const int blockCount = uniform(1, 4);
    for (int b = 0; b < blockCount; ++b) {
        std::vector<Segment> segments;
        const int segmentCount = uniform(1, 3);
        BYTE prevLeft = 0, prevRight = 0;
        int expandedRows = 0;
        for (int i = 0; i < segmentCount; ++i) {
            Segment seg;
            const bool single = i == segmentCount - 1 && uniform(0, 3) == 0;
            seg.left = RandomColour(rng, prevLeft, prevRight, 0);
            seg.right = single ? 0 : RandomColour(rng, seg.left, 0, 0);
            const int len = uniform(1, 6);
            for (int r = 0; r < len; ++r) {
                std::vector<BYTE> row(size_t(g.w), 0);
                const int a0 = uniform(0, single ? g.w - 1 : g.w - 2);
                row[size_t(a0)] = seg.left;
                for (int x = a0 + 1; x < g.w; ++x) {
                    const int pick = uniform(0, 2);
                    row[size_t(x)] = pick == 0 ? 0 : (pick == 1 || single) ? seg.left : seg.right;
                }
                if (!single) row[size_t(uniform(a0 + 1, g.w - 1))] = seg.right;
                seg.rows.push_back(row);
            }
            expandedRows += single ? len : 2 * len;
            prevLeft = seg.left;
            prevRight = seg.right;
            segments.push_back(std::move(seg));
        }
        blocks.emplace_back(next, std::move(segments));
        end = next + expandedRows;
        next = end + 1 + uniform(0, 3);
    }
    g.h = end + (uniform(0, 2) == 0 ? 0 : uniform(1, 3));
    g.compact.assign(size_t(g.w) * size_t(g.h), 0);
    g.expanded.assign(g.compact.size(), 0);
    for (const auto& [start, segments] : blocks) {
        int c = start, o = start;
        for (const Segment& seg : segments) {
            for (const std::vector<BYTE>& row : seg.rows)
                std::copy(row.begin(), row.end(), g.compact.begin() + std::ptrdiff_t(c++) * g.w);
            for (const BYTE colour : {seg.left, seg.right}) {
                if (colour == 0) continue;
                for (const std::vector<BYTE>& row : seg.rows) {
                    BYTE* out = g.expanded.data() + size_t(o++) * size_t(g.w);
                    for (int x = 0; x < g.w; ++x)
                        if (row[size_t(x)] == colour) out[x] = colour;
                    PlaceMarks(out, g.w, g.settings);
                }
            }
        }
    }
    return g;
}

} // namespace

TEST(HeelExpansion, RoundTripsOfUneditedHeelPictures)
{
    std::mt19937 rng(20240611);
    for (int i = 0; i < 400; ++i) {
        const Generated g = Generate(rng);
        SCOPED_TRACE(::testing::Message() << "case " << i << ", " << g.w << " x " << g.h << ", gaps "
                                          << g.settings.leftGap << "/" << g.settings.rightGap << "\n"
                                          << ToText(g.compact, g.w));
        std::vector<BYTE> expanded(g.compact.size()), collapsed(g.compact.size()), again(g.compact.size());
        ASSERT_TRUE(ExpandHeel(expanded.data(), g.compact.data(), g.w, g.h, g.settings));
        ASSERT_EQ(ToText(expanded, g.w), ToText(g.expanded, g.w));
        ASSERT_TRUE(CollapseHeel(expanded.data(), collapsed.data(), g.w, g.h));
        ASSERT_EQ(ToText(collapsed, g.w), ToText(g.compact, g.w));
        // The other way round, from the expanded picture as the hand-over returns it.
        ASSERT_TRUE(CollapseHeel(g.expanded.data(), collapsed.data(), g.w, g.h));
        ASSERT_TRUE(ExpandHeel(again.data(), collapsed.data(), g.w, g.h, g.settings));
        ASSERT_EQ(ToText(again, g.w), ToText(g.expanded, g.w));
    }
}

TEST(HeelExpansion, GapsAreReadBackFromTheMarksOfAnExpandedPicture)
{
    // Made with right gap 1 (mark 9 two cells left) and left gap 2 (mark 8 three cells right).
    const Pic p = FromText("..........\n.9.RR..8..\n.9.RR..8..\n..........\n");
    HeelSettings settings;
    InferHeelGaps(p.cells.data(), p.w, p.h, settings);
    EXPECT_EQ(settings.rightGap, 1);
    EXPECT_EQ(settings.leftGap, 2);
    std::vector<BYTE> collapsed(p.cells.size()), again(p.cells.size());
    ASSERT_TRUE(CollapseHeel(p.cells.data(), collapsed.data(), p.w, p.h));
    ASSERT_TRUE(ExpandHeel(again.data(), collapsed.data(), p.w, p.h, settings));
    EXPECT_EQ(ToText(again, p.w), ToText(p.cells, p.w));

    // No marks: the gaps stay as they were.
    const Pic plain = FromText("..RR..\n");
    HeelSettings kept;
    kept.leftGap = 4;
    InferHeelGaps(plain.cells.data(), plain.w, plain.h, kept);
    EXPECT_EQ(kept.leftGap, 4);
    EXPECT_EQ(kept.rightGap, 0);
}
