// The row-and-column tool, the colour change and the re-colour in a document: through the view's
// routing or the colour commands, and through undo, redo and the fold of the oldest action.
#include "document/ColourCommands.h"
#include "tests/document/ToolDocFixture.h"
#include "tools/ColourTools.h"
#include "tools/InsertRows.h"

#include <gtest/gtest.h>

namespace edittest {
namespace {

// Each row is 12 cells and a newline, so row r starts at character r * 13, which the substr calls
// below count on. Row 6 is empty and leaves room for the spare cells painted to move an action
// through the history.
constexpr const char* kPattern = "RRRRRRRRRRRR\n"
                                 "GGGGGGGGGGGG\n"
                                 "BBBBBBBBBBBB\n"
                                 "YYYYYYYYYYYY\n"
                                 "KKKKKKKKKKKK\n"
                                 "RGBRGBRGBRGB\n"
                                 "............\n"
                                 "W..........W\n";

class RowsColoursTools : public ToolDocFixture
{
protected:
    // Columns 0 works on rows and 1 on columns, count is how many go in or out at one click, and
    // single 1 limits the click to the layer of the clicked view.
    void RowSettings(int columns, int count, int single)
    {
        ToolSettingsEx& settings = *GetToolSettings();
        settings.m_bColumns = BYTE(columns);
        settings.m_nInsertCount = BYTE(count);
        settings.m_bSingleView = single;
    }
    // Every layer of kinds 0..13 with its kind's picture.
    void FillAll()
    {
        for (int kind = 0; kind < kViewKindCount; ++kind)
            SetStrip(kind);
    }
    void SetStrip(int kind)
    {
        // The control strip has 7 columns but as many rows as the pattern. The right and bottom of
        // this RECT are exclusive, so the copy takes columns 0..6 and rows 0..7.
        CCellLayer layer = cellpictures::FromPicture(kPattern);
        if (kind == kControlStripKind)
            layer = layer.Copy(RECT{0, 0, 7, 8});
        // Working copy and base start equal, so a later difference between them can only come from
        // the actions of the test.
        View(kind).Layers().m_bmpWork = layer;
        View(kind).Layers().m_bmpBase = layer;
    }
    void TearDown() override
    {
        // Back to one row in all layers, so that the settings of one test do not reach the next.
        RowSettings(0, 1, 0);
    }
};

TEST_F(RowsColoursTools, RowInsertShiftsEveryLayerAndTheStripRowsAndReplaysTheSame)
{
    FillAll();
    RowSettings(0, 2, 0);
    Choose(tooltype::kInsertNullRow, 0);
    // The left button inserts at the clicked row: two empty rows go in at row 1, the old rows 1..5
    // move to 3..7, and the old rows 6 and 7 drop off the bottom because the height stays 8.
    Down(3, 1);
    Up(3, 1);
    ASSERT_EQ(UndoCount(), 1);
    const std::string shifted = "RRRRRRRRRRRR\n............\n............\nGGGGGGGGGGGG\n"
                                "BBBBBBBBBBBB\nYYYYYYYYYYYY\nKKKKKKKKKKKK\nRGBRGBRGBRGB\n";
    for (int kind : {0, 4, 12})
        EXPECT_EQ(Picture(kind), shifted) << kind;
    // The control strip's rows are the pattern's courses: they shift with them.
    EXPECT_EQ(Picture(kControlStripKind), "RRRRRRR\n.......\n.......\nGGGGGGG\nBBBBBBB\nYYYYYYY\nKKKKKKK\nRGBRGBR\n");
    ExpectReplaysSame(kPattern, POINT{11, 6});
    // The fold shifted the strip's base as its working copy: what it shows did not change.
    EXPECT_EQ(BasePicture(kControlStripKind), Picture(kControlStripKind));
    // The comparison of base and working copy would also pass if both had been shifted twice. The
    // written-out picture shows that the rows moved once.
    EXPECT_EQ(Picture(kControlStripKind), "RRRRRRR\n.......\n.......\nGGGGGGG\nBBBBBBB\nYYYYYYY\nKKKKKKK\nRGBRGBR\n");
}

TEST_F(RowsColoursTools, ColumnRemovalLeavesTheStripAndSingleViewOnlyTheClickedLayer)
{
    FillAll();
    RowSettings(1, 3, 0);
    Choose(tooltype::kInsertNullRow, 0);
    // The right button removes. Columns 1..3 go, the rest closes up to the left and three empty
    // cells come in at the right. Row 5 repeats every three cells, so it reads RGBRGBRGB again
    // before the empty ones.
    RightDown(1, 0);
    ASSERT_EQ(UndoCount(), 1);
    EXPECT_EQ(Picture(5).substr(0, 13), "RRRRRRRRR...\n");
    EXPECT_EQ(Picture(0).substr(5 * 13, 13), "RGBRGBRGB...\n");
    // The strip's columns are not those of the pattern, so a column action passes it by, while a
    // row action shifts it.
    EXPECT_EQ(Picture(kControlStripKind), cellpictures::ToPicture(cellpictures::FromPicture(kPattern).Copy(RECT{0, 0, 7, 8})));
    ExpectReplaysSame(kPattern, POINT{11, 6});

    MakeDocument(kDefaultWidth, kDefaultHeight);
    FillAll();
    RowSettings(0, 1, 1);
    Choose(tooltype::kInsertNullRow, 4);
    // With the single view set, the click on view 4 takes row 0 out of that layer alone, and the
    // green row 1 comes to the top.
    RightDown(0, 0, 4);
    EXPECT_EQ(Picture(4).substr(0, 13), "GGGGGGGGGGGG\n");
    EXPECT_EQ(Picture(0), kPattern);
    EXPECT_EQ(Picture(5), kPattern);
    ExpectReplaysSame(kPattern, POINT{11, 6}, 4);
}

TEST_F(RowsColoursTools, AClickOutsideThePatternCommitsNothing)
{
    RowSettings(0, 1, 0);
    Choose(tooltype::kInsertNullRow, 0);
    // Columns run 0..11 and rows 0..7. The insert is tried one column too far right, the removal
    // one row too far down.
    Down(12, 3);
    RightDown(2, 8);
    EXPECT_EQ(UndoCount(), 0);
}

TEST_F(RowsColoursTools, ReplaceAndSwapThroughTheColourCommandInTheSelectionOrTheWholeLayer)
{
    ASSERT_TRUE(IsColourChangeEnabled(&View(0)));
    SetLayer(kPattern);
    Choose(tooltype::kSelMove, 0);
    // The selection covers columns 1..4 of rows 4 and 5. In row 5 these are G B R G, which
    // swapping red and green turns into R B G R. The red at column 0 and the cells from column 5
    // on lie outside and stay.
    Drag({{1, 4}, {4, 5}});
    ASSERT_TRUE(ChangeColours(View(0), 1, ColorTable[1], ColorTable[2]));
    EXPECT_EQ(doc->Editing().UndoNames().value(0), tooltype::Label(tooltype::kReplaceColor));
    const std::string swapped = "RRRRRRRRRRRR\nGGGGGGGGGGGG\nBBBBBBBBBBBB\nYYYYYYYYYYYY\n"
                                "KKKKKKKKKKKK\nRRBGRBRGBRGB\n............\nW..........W\n";
    EXPECT_EQ(Picture(), swapped);
    ExpectReplaysSame(kPattern, POINT{11, 6});

    // Without a selection: the whole layer of the view.
    SetLayer(kPattern);
    // SetLayer writes the cells without an undo entry, so the entries of the first half are
    // dropped to let the second half start from a bare history.
    doc->Editing().ClearHistory();
    Choose(tooltype::kFreePen, 0);
    // Mode 0 replaces one way, where mode 1 above swapped both. White is colour 6 and blue colour
    // 3, so the two ends of row 7 turn blue.
    ASSERT_TRUE(ChangeColours(View(0), 0, ColorTable[6], ColorTable[3]));
    EXPECT_EQ(Picture().substr(7 * 13), "B..........B\n");
    EXPECT_EQ(Picture().substr(0, 13), "RRRRRRRRRRRR\n");
    ExpectReplaysSame(kPattern, POINT{5, 6});
}

TEST_F(RowsColoursTools, ReplaceGoesToTheLayerTheActionRecordsAndStaysThereAfterTheFold)
{
    // The draw target is locked on kind 4; a replace sent to the main view goes there, now, in
    // the replays and in the fold alike, and the main layer keeps its cells.
    SetLayer(kPattern, 0);
    SetLayer(kPattern, 4);
    doc->SetDrawTarget(4);
    doc->m_bLockDrawTarget = TRUE;
    Choose(tooltype::kFreePen, 0);
    ASSERT_TRUE(ChangeColours(View(0), 0, ColorTable[1], ColorTable[3]));
    EXPECT_EQ(Picture(0), kPattern);
    const std::string after = Picture(4);
    EXPECT_NE(after, kPattern);
    for (int i = 0; i < 15; ++i)
        PaintSpareCell(POINT{11, 6}, BYTE(1 + i % 5), 4);
    // The replace and fifteen paints make sixteen actions. Fifteen can be undone, and the replace,
    // being the oldest, has gone into the base. The painted cell was empty before, so the layer is
    // back at the picture taken after the replace.
    EXPECT_EQ(doc->Undo(15), 15);
    EXPECT_EQ(Picture(4), after);
    EXPECT_EQ(BasePicture(4), after);
    EXPECT_EQ(Picture(0), kPattern);
    EXPECT_EQ(BasePicture(0), kPattern);
}

// The re-colour dialog answers with fixed layer flags.
class CRecolourDialogs : public IDocumentDialogs
{
public:
    bool RunRecolour(RecolourRequest& request) override
    {
        // The offer is kept before the answer overwrites the same field. An empty answer stands
        // for Cancel and returns false.
        offered = request.colours;
        ++runs;
        request.colours = answer;
        return !answer.empty();
    }
    std::vector<ColourViewSelection> offered;
    std::vector<ColourViewSelection> answer;
    int runs = 0;
};

class Recolour : public RowsColoursTools
{
protected:
    Recolour() { SetDocumentDialogs(&dialogs); }
    // The registered dialogs are a member of this fixture, so they are withdrawn before that
    // member is destroyed.
    ~Recolour() override { SetDocumentDialogs(nullptr); }
    void Answer(COLORREF colour, std::initializer_list<int> kinds)
    {
        ColourViewSelection s{std::int32_t(colour), {}};
        // Flag 0 belongs to kind 3, so kind 5 sets flag 2. Kinds below 3 have no flag and must not
        // be passed.
        for (int k : kinds)
            s.flags[std::size_t(k - 3)] = 1;
        dialogs.answer.push_back(s);
    }
    std::vector<std::string> Layers()
    {
        std::vector<std::string> pictures;
        for (int k = 0; k < kViewKindCount; ++k)
            pictures.push_back(Picture(k));
        return pictures;
    }
    CRecolourDialogs dialogs;
};

TEST_F(Recolour, MarksTheLayersThroughUndoRedoAndTheFold)
{
    SetLayer(kPattern, 0);
    // A marked cell takes the colour of the second legend entry: 51 in layer 5 and 4, shown as Y,
    // in layer 3. View 1 gets a legend too, yet must stay unchanged because no answer names it.
    View(5).legend = {tagCOLOROBJ(std::int32_t(ColorTable[0]), "0"), tagCOLOROBJ(std::int32_t(ColorTable[51]), "1")};
    View(3).legend = {tagCOLOROBJ(std::int32_t(ColorTable[0]), "0"), tagCOLOROBJ(std::int32_t(ColorTable[4]), "1")};
    View(1).legend = View(3).legend;
    Answer(ColorTable[1], {3, 5});
    Answer(ColorTable[6], {3});
    Choose(tooltype::kFreePen, 0);
    const std::vector<std::string> before = Layers();
    ASSERT_TRUE(RecolourView(View(0)));
    EXPECT_EQ(dialogs.runs, 1);
    EXPECT_EQ(UndoCount(), 1);
    EXPECT_EQ(doc->Editing().UndoNames().value(0), tooltype::Label(tooltype::kChongSe));
    // Red marks row 0 and every third cell of row 5, and white marks both ends of row 7. Layer 5
    // was chosen for red only, so its cell (0, 7) stays 0.
    EXPECT_EQ(Picture(3), "YYYYYYYYYYYY\n............\n............\n............\n"
                          "............\nY..Y..Y..Y..\n............\nY..........Y\n");
    EXPECT_EQ(View(5).Layers().m_bmpWork.Get(0, 0), 51);
    EXPECT_EQ(View(5).Layers().m_bmpWork.Get(3, 5), 51);
    EXPECT_EQ(View(5).Layers().m_bmpWork.Get(1, 5), 0);
    EXPECT_EQ(View(5).Layers().m_bmpWork.Get(0, 7), 0);
    for (int k : {0, 1, 2, 4, 13})
        EXPECT_EQ(Picture(k), before[std::size_t(k)]) << k;
    const std::vector<std::string> after = Layers();

    EXPECT_EQ(doc->Undo(1), 1);
    EXPECT_EQ(Layers(), before);
    EXPECT_EQ(doc->Redo(1), 1);
    EXPECT_EQ(Layers(), after);
    // The main layer changes after the re-colour: the fold must not read it again.
    for (int i = 0; i < 15; ++i)
        PaintSpareCell(POINT{i % 12, 6}, BYTE(1), 0);
    // The paints put red into row 6 of the main layer. Were it read again, that row would be
    // marked in layers 3 and 5.
    EXPECT_EQ(doc->Undo(15), 15);
    EXPECT_EQ(Layers(), after);
    for (int k : {3, 5})
        EXPECT_EQ(BasePicture(k), after[std::size_t(k)]) << k;
    // Undoing again gives nothing more: the re-colour is in the bases for good.
    EXPECT_EQ(doc->Undo(1), 0);
    EXPECT_EQ(Layers(), after);
}

TEST_F(Recolour, OnlyTheMarkedColoursOfTheSelectionAreOfferedAndCancelChangesNothing)
{
    SetLayer(kPattern, 0);
    Choose(tooltype::kSelMove, 0);
    Drag({{0, 4}, {2, 5}});
    doc->m_bColourMarked.fill(0);
    EXPECT_FALSE(RecolourView(View(0)));
    EXPECT_EQ(dialogs.runs, 0) << "no marked colour: no dialog";
    doc->m_bColourMarked[5] = 1;
    doc->m_bColourMarked[2] = 1;
    EXPECT_FALSE(RecolourView(View(0))); // the dialog is cancelled
    ASSERT_EQ(dialogs.runs, 1);
    ASSERT_EQ(dialogs.offered.size(), 2u);
    // The selection holds black in row 4 and red, green and blue in row 5. Only the marked black
    // and green are offered, black first although its table index is higher.
    EXPECT_EQ(dialogs.offered[0].colour, std::int32_t(ColorTable[5]));
    EXPECT_EQ(dialogs.offered[1].colour, std::int32_t(ColorTable[2]));
    EXPECT_EQ(UndoCount(), 0);
    EXPECT_FALSE(IsRecolourEnabled(&View(4)));
}

} // namespace
} // namespace edittest
