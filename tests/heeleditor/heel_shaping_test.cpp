// The heel shaping: the staircase of each half, its passes and modes, the bounds of large steps,
// and the shaping as one undo entry.
#include "heeleditor/HeelShaping.h"
#include "heeleditor/KelvaryDoc.h"
#include "tests/tools/CellPictures.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

using namespace kelvary;
using cellpictures::FromPicture;
using cellpictures::ToPicture;

namespace {

// A left area whose inner edge lies furthest out in rows 3 and 4 (column 0); centre column 4.
const char* const kLeft = "RR.......\n"
                          "RR.......\n"
                          "RR.......\n"
                          "R........\n"
                          "R........\n"
                          "RR.......\n"
                          "RR.......\n"
                          "RR.......\n";

// The mirror image on the right.
const char* const kRight = ".......GG\n"
                           ".......GG\n"
                           ".......GG\n"
                           "........G\n"
                           "........G\n"
                           ".......GG\n"
                           ".......GG\n"
                           ".......GG\n";

// Builds the settings of one shaping run. All four passes share one mode, and a step of 0 leaves
// its pass out, so a case can exercise a single pass; the other fields keep their defaults.
HeelSettings Steps(int leftUp, int leftDown, int rightUp, int rightDown, int mode = 0, bool enabled = true)
{
    HeelSettings s;
    s.shapingEnabled = enabled;
    s.leftUpStep = leftUp;
    s.leftDownStep = leftDown;
    s.rightUpStep = rightUp;
    s.rightDownStep = rightDown;
    s.leftUpMode = s.leftDownMode = s.rightUpMode = s.rightDownMode = mode;
    return s;
}

// Runs ShapeHeel on a picture given as text and returns the result as text, so cases compare whole
// pictures and a change outside the expected rows fails too.
std::string Shape(const std::string& picture, const HeelSettings& s)
{
    const CCellLayer layer = FromPicture(picture);
    const int w = layer.Width(), h = layer.Height();
    std::vector<BYTE> cells(size_t(w) * size_t(h)); // exactly the picture, so a stray write shows
    // Copied row by row because the buffer must hold exactly w bytes per row, whatever the spacing
    // of the layer's rows.
    for (int y = 0; y < h; ++y) std::memcpy(cells.data() + size_t(y) * size_t(w), layer.Row(y), size_t(w));
    const std::unique_ptr<BYTE[]> out = ShapeHeel(cells.data(), w, h, s);
    // A null result becomes a text that no picture can equal, so a refused call shows as a
    // mismatch.
    if (!out) return "(none)";
    CCellLayer result(w, h);
    result.Assign(w, h, out.get(), w, qint64(w) * h);
    return ToPicture(result);
}

// The picture with rows replaced: {row, text}.
std::string With(std::string picture, const std::vector<std::pair<int, std::string>>& rows)
{
    // The row length includes the line break: in a picture nine wide, row 7 starts at 70 and nine
    // characters are replaced. A text of another length would shift the rows after it.
    const size_t w = picture.find('\n') + 1;
    for (const auto& [y, text] : rows) picture.replace(size_t(y) * w, w - 1, text);
    return picture;
}

struct ShapeCase
{
    const char* name;
    const char* picture;
    HeelSettings settings;
    std::string expected;
};

} // namespace

TEST(HeelShaping, Cases)
{
    // In kLeft the up pass works on rows 0 to 2 and the down pass on rows 5 to 7, around the
    // widest rows 3 and 4. The right side mirrors the left about column 4 except in the down pass
    // of mode 1: the left clears a cell in row 5 and leaves row 7 alone, while the right clears
    // one in row 6 and widens row 7 to three cells.
    const std::vector<ShapeCase> cases = {
        {"not enabled: unchanged", kLeft, Steps(1, 1, 1, 1, 1, false), kLeft},
        {"steps of 0 switch every pass off", kLeft, Steps(0, 0, 0, 0, 1), kLeft},
        {"left up, three entries above the widest rows: the last step changes one row", kLeft, Steps(1, 0, 0, 0),
         With(kLeft, {{0, "RRR......"}})},
        {"left up, mode 1 clears the boundary cell of the upper row of each pair", kLeft, Steps(1, 0, 0, 0, 1),
         With(kLeft, {{0, "RRR......"}, {1, "R........"}})},
        {"left down, mode 0", kLeft, Steps(0, 1, 0, 0), With(kLeft, {{7, "RRR......"}})},
        {"left down, mode 1 acts on the first row of each pair", kLeft, Steps(0, 1, 0, 0, 1),
         With(kLeft, {{5, "R........"}})},
        {"right up, mode 1", kRight, Steps(0, 0, 1, 0, 1), With(kRight, {{0, "......GGG"}, {1, "........G"}})},
        {"right down, mode 0", kRight, Steps(0, 0, 0, 1), With(kRight, {{7, "......GGG"}})},
        {"right down, mode 1 acts on the second row of each pair", kRight, Steps(0, 0, 0, 1, 1),
         With(kRight, {{6, "........G"}, {7, "......GGG"}})},
        {"widest row at the top: no up pass, the down pass starts after the last widest row",
         "R........\n"
         "RR.......\n"
         "RR.......\n"
         "RR.......\n"
         "RR.......\n",
         Steps(1, 1, 0, 0),
         "R........\n"
         "RR.......\n"
         "RR.......\n"
         "RRR......\n"
         "RRR......\n"},
        {"huge steps stop at the centre column on the left", kLeft, Steps(INT_MAX, INT_MAX, 0, 0),
         "RRRRR....\n"
         "RRRRR....\n"
         "RRRRR....\n"
         "R........\n"
         "R........\n"
         "RRRRR....\n"
         "RRRRR....\n"
         "RRRRR....\n"},
        {"huge steps stop at the centre column on the right", kRight, Steps(0, 0, INT_MAX, INT_MAX, 1),
         "....GGGGG\n"
         ".....GGGG\n" // mode 1 clears the centre cell of the upper row, the fill stops at the area
         "....GGGGG\n"
         "........G\n"
         "........G\n"
         "....GGGGG\n"
         ".....GGGG\n" // and of the second row of the down pair
         "....GGGGG\n"},
    };
    for (const ShapeCase& c : cases) EXPECT_EQ(Shape(c.picture, c.settings), c.expected) << c.name;
}

// Widths of 1, 2 and 4 leave little or no room between the edge and the centre, and adding
// anything to INT_MAX would overflow an int, so the steps have to be bounded first.
TEST(HeelShaping, LargeStepsOnNarrowPicturesStayInTheirRows)
{
    for (const char* picture : {"R\nR\n.\nR\n", "RG\nR.\n.G\nRG\nRG\n", "9R.8\nR..8\n.R88\nRR.8\nR..8\n"})
        for (int mode : {0, 1}) {
            const HeelSettings s = Steps(INT_MAX, INT_MAX, INT_MAX, INT_MAX, mode);
            const std::string out = Shape(picture, s);
            // The pictures are 8, 15 and 25 characters long, so the six characters of "(none)"
            // fail here as well.
            EXPECT_EQ(out.size(), std::string(picture).size()) << picture;
        }
    EXPECT_EQ(ShapeHeel(nullptr, 2, 2, Steps(1, 1, 1, 1)), nullptr);
    // A real byte, so that the zero width alone causes the refusal.
    const BYTE one = 1;
    EXPECT_EQ(ShapeHeel(&one, 0, 1, Steps(1, 1, 1, 1)), nullptr);
}

TEST(HeelShaping, IsOneUndoEntryThatUndoAndRedoReplay)
{
    CHeelCanvas canvas;
    const CCellLayer before = FromPicture(kLeft);
    canvas.Create(before.Width(), before.Height());
    canvas.m_working = before;
    canvas.m_base = before;
    CKelvaryDoc doc;
    doc.SetView(&canvas);

    // ShapeHeel returns an unchanged copy when shaping is off, but here the call must report false
    // and add no undo entry.
    EXPECT_FALSE(ApplyHeelShaping(doc, canvas, Steps(1, 1, 1, 1, 1, false)));
    EXPECT_EQ(doc.EntryCount(), 0);
    EXPECT_EQ(canvas.m_working, before);

    ASSERT_TRUE(ApplyHeelShaping(doc, canvas, Steps(1, 1, 0, 0, 1)));
    const std::string after = ToPicture(canvas.m_working);
    // Rows 0 and 1 come from the up pass and row 5 from the down pass, the same cells as in the
    // separate mode 1 cases, since the passes touch different rows.
    EXPECT_EQ(after, With(kLeft, {{0, "RRR......"}, {1, "R........"}, {5, "R........"}}));
    EXPECT_EQ(doc.EntryCount(), 1);
    EXPECT_EQ(doc.Entry(0).viewIndex, 0);
    EXPECT_EQ(doc.Entry(0).tool->m_nType, kToolHeelShaping);
    EXPECT_EQ(doc.UndoNames(), QStringList{QString()});

    doc.Undo();
    EXPECT_EQ(canvas.m_working, before);
    doc.Redo();
    EXPECT_EQ(ToPicture(canvas.m_working), after);

    // The committed entry replays on a fresh copy of the picture before it, as the merge does.
    CCellLayer copy = before;
    // Applying a clone keeps the replay off the tool that the undo entry owns.
    doc.Entry(0).tool->Clone()->Apply(copy);
    EXPECT_EQ(ToPicture(copy), after);
}
