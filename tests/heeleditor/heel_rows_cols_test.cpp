// The heel editor's row, column and canvas-size tools: their cells against hand-drawn pictures,
// the replay of every committed tool, and undo and the merge into the base across size changes.
#include "heeleditor/HeelClipboard.h"
#include "heeleditor/HeelColours.h"
#include "heeleditor/HeelToolFactory.h"
#include "heeleditor/InsertTools.h"
#include "heeleditor/KelvaryDoc.h"
#include "tests/tools/CellPictures.h"

#include <gtest/gtest.h>

using namespace kelvary;
using cellpictures::FromPicture;
using cellpictures::ToPicture;

namespace {

class FakeClipboard : public IHeelClipboard
{
public:
    bool SetImage(const QImage& image) override
    {
        m_image = image;
        return true;
    }
    QImage Image() const override { return m_image; }
    // A null image stands for an empty clipboard, so assigning QImage() to m_image empties it.
    bool HasImage() const override { return !m_image.isNull(); }
    QImage m_image;
};

// Installs a fake clipboard for the test's lifetime.
struct ClipboardScope
{
    FakeClipboard clipboard;
    ClipboardScope() { SetHeelClipboard(&clipboard); }
    // The registered pointer refers to a member of this object, so it is cleared before that
    // member is destroyed. It is reset to null, not to an earlier clipboard, so scopes should not
    // be nested.
    ~ClipboardScope() { SetHeelClipboard(nullptr); }
};

// Presses the tool at a cell as the view does: settings, view mode, changed mark, button flag
// and the canvas size of the picture.
void Press(CMoveTool& tool, const CCellLayer& picture, POINT cell, bool left, const SettingsBlock& settings = {})
{
    // Everything is set up before the button event, because the row and column tools finish at the
    // press itself and take their settings and canvas size from what is there at that moment.
    tool.m_settings = settings;
    tool.m_nViewMode = 0;
    tool.MarkChanged(0);
    tool.m_bLeftButton = left ? 1 : 0;
    tool.m_nWidth = picture.Width();
    tool.m_nHeight = picture.Height();
    if (left)
        tool.OnLButtonDown(nullptr, MK_LBUTTON, cell.x, cell.y);
    else
        tool.OnRButtonDown(nullptr, MK_RBUTTON, cell.x, cell.y);
}

// Applies the committed tool to a copy of the picture and checks that its clone replays the same
// change on a fresh copy of the picture before.
std::string Commit(CMoveTool& tool, const CCellLayer& before)
{
    CCellLayer after = before;
    tool.Apply(after);
    CCellLayer replay = before;
    // The clone is taken after the tool has already been applied once, so it also shows that
    // applying leaves nothing behind that alters a later replay.
    tool.Clone()->Apply(replay);
    EXPECT_EQ(ToPicture(replay), ToPicture(after)) << "replay differs";
    CCellLayer again = before;
    tool.Apply(again);
    EXPECT_EQ(ToPicture(again), ToPicture(after)) << "second apply differs";
    return ToPicture(after);
}

// Neighbouring rows differ in colour, so a row shifted by one place shows up in the compared text.
constexpr const char* kTenRows = "RR\nGG\nBB\nYY\nKK\nWW\n77\n88\n99\nRR\n";

// Builds settings for the column pattern over columns c1 to c2, which may come in either order:
// groupWidth columns are left between runs of runWidth inserted or removed ones.
SettingsBlock Pattern(int c1, int c2, int groupWidth, int runWidth)
{
    SettingsBlock s;
    s.columnPattern = 1;
    s.rangeFirstColumn = std::int16_t(c1);
    s.rangeLastColumn = std::int16_t(c2);
    s.groupWidth = std::int16_t(groupWidth);
    s.runWidth = runWidth;
    return s;
}

} // namespace

TEST(HeelRowTool, InsertsOrRemovesOneRowKeepingTheLastRowBlank)
{
    struct Case { int row; bool left; const char* expected; };
    // Inserting at row 0 moves rows 0 to 7 down to 1 to 8; the 99 row and the last RR are lost, as
    // the last row is kept blank. Removing row 2 moves rows 3 to 8 up by one, and the old last row
    // is not pulled up, so two blank rows remain at the bottom.
    const Case cases[] = {
        {0, true, "..\nRR\nGG\nBB\nYY\nKK\nWW\n77\n88\n..\n"},
        {8, false, "RR\nGG\nBB\nYY\nKK\nWW\n77\n88\n..\n..\n"},
        {2, false, "RR\nGG\nYY\nKK\nWW\n77\n88\n99\n..\n..\n"},
        {9, true, "RR\nGG\nBB\nYY\nKK\nWW\n77\n88\n99\n..\n"},
    };
    const CCellLayer before = FromPicture(kTenRows);
    for (const Case& c : cases) {
        CInsertNullRow tool;
        Press(tool, before, POINT{1, c.row}, c.left);
        ASSERT_TRUE(tool.m_bFinished) << c.row;
        EXPECT_EQ(Commit(tool, before), c.expected) << c.row << (c.left ? " insert" : " remove");
        EXPECT_EQ(tool.m_nAppliedHeight, 10);
        // The release clears the finished flag, so a caller has to look at it, and commit, before
        // sending the button up.
        tool.OnLButtonUp(nullptr, 0, 1, c.row);
        EXPECT_FALSE(tool.m_bFinished);
    }
}

TEST(HeelRowAndColumnTools, PressesOutsideTheCanvasAreIgnored)
{
    const CCellLayer before = FromPicture("RG\nBY\n");
    // The cells are the first column past the right edge, the first row past the bottom, and a
    // negative column.
    for (POINT cell : {POINT{2, 0}, POINT{0, 2}, POINT{-1, 0}}) {
        CInsertNullRow row;
        Press(row, before, cell, true);
        EXPECT_FALSE(row.m_bFinished);
        CInsertNullCol col;
        Press(col, before, cell, false);
        EXPECT_FALSE(col.m_bFinished);
    }
}

TEST(HeelColumnTool, CellsOfEveryMode)
{
    struct Case
    {
        const char* name;
        const char* before;
        POINT press;
        bool left;
        SettingsBlock settings;
        const char* expected;
    };
    // Counts that do not fit are cut off: three blanks inserted at column 5 of 6 leave room for
    // one.
    SettingsBlock insert3;
    insert3.insertCount = 3;
    SettingsBlock two;
    two.insertCount = 2;
    two.removeCount = 2;
    // The runs grow by one each time: blanks of 1, 2 and 3 columns go before the groups RG, BY and
    // KW.
    SettingsBlock growingRuns = Pattern(0, 5, 2, 1);
    growingRuns.growingRuns = 1;
    // Here the kept groups grow: columns 0, 2, 5 and 9 are removed, leaving groups of 1, 2 and 3
    // between them.
    SettingsBlock growingGroups = Pattern(0, 9, 1, 1);
    growingGroups.growingGroups = 1;
    // Both grow together: column 0 goes and 1 stays, 2 and 3 go and 4 and 5 stay, then 6 to 8 go.
    SettingsBlock bothGrowing = Pattern(0, 9, 1, 1);
    bothGrowing.growingRuns = bothGrowing.growingGroups = 1;
    // Band rows are counted from the bottom of the picture, so band 0 to 0 changes only the last
    // line.
    SettingsBlock bottomBand = Pattern(2, 0, 1, 1); // range in either order
    bottomBand.rowBand = 1;
    bottomBand.bandFirstRow = 0;
    bottomBand.bandLastRow = 0;
    // Index 5 is the K colour. In the first marked case columns 0 and 3 go, holding only K and
    // blanks; column 1 stays because of its B, column 2 because it is blank, and column 5 lies
    // past the range.
    SettingsBlock marked = Pattern(0, 4, 0, 0);
    marked.clipboardPicture = 1;
    marked.markerIndex = 5;
    SettingsBlock markedBand = marked;
    markedBand.rowBand = 1;
    markedBand.bandFirstRow = 2;
    markedBand.bandLastRow = 1;
    SettingsBlock markerZero = marked;
    markerZero.markerIndex = 0;
    SettingsBlock noGroups = Pattern(0, 9, 0, 1);
    SettingsBlock noPeriod = Pattern(0, 9, 0, 0);
    SettingsBlock negativePeriod = Pattern(0, 9, 1, -1);
    // With a pattern the range decides and not the pressed column: the insert pressed at column 13
    // puts blanks before columns 0, 4 and 8. A removal's period is group plus run, so widths 3 and
    // 1 take out columns 0, 4 and 8.
    const Case cases[] = {
        {"plain insert at the last column", "RGBYKW", {5, 0}, true, insert3, "RGBYK."},
        {"plain insert", "RGBYKW\nRGBYKW", {1, 1}, true, two, "R..GBY\nR..GBY"},
        {"plain removal", "RGBYKW", {1, 0}, false, two, "RYKW.."},
        {"plain removal at the last column", "RGBYKW", {5, 0}, false, two, "RGBYK."},
        {"pattern insert m=4 v=1", "RGBYKW789RGBYK", {13, 0}, true, Pattern(0, 9, 4, 1), ".RGBY.KW78.9RG"},
        {"pattern removal m=3 v=1", "RGBYKW789RGB", {0, 0}, false, Pattern(0, 9, 3, 1), "GBYW78RGB..."},
        {"pattern removal keeps columns left of the range", "RGBYKW", {0, 0}, false, Pattern(2, 3, 1, 1), "RGYKW."},
        {"growing runs", "RGBYKW789RGB", {0, 0}, true, growingRuns, ".RG..BY...KW"},
        {"growing groups removal", "RGBYKW789RGB", {0, 0}, false, growingGroups, "GYK789GB...."},
        {"growing runs and groups removal", "RGBYKW789RGB", {0, 0}, false, bothGrowing, "GKWRGB......"},
        {"band of the bottom row", "RGBYKW\nRGBYKW\nRGBYKW", {0, 0}, true, bottomBand, "RGBYKW\nRGBYKW\n.R.G.B"},
        {"marked columns", ".B.KRK\nK..KRK\nKK.KRK", {0, 0}, false, marked, "B.RK..\n..RK..\nK.RK.."},
        {"marked columns in a band", "KRKGG\n.K.GG\nKK.GG\nRRRRR", {0, 0}, false, markedBand, "KRKGG\n.GG..\n.GG..\nRRRRR"},
        {"marker index 0 removes nothing", ".B.KRK\nK..KRK", {0, 0}, false, markerZero, ".B.KRK\nK..KRK"},
        {"group width 0 inserts nothing", "RGBYKW789RGB", {0, 0}, true, noGroups, "RGBYKW789RGB"},
        {"no period removes nothing", "RGBYKW789RGB", {0, 0}, false, noPeriod, "RGBYKW789RGB"},
        {"negative run width removes nothing", "RGBYKW789RGB", {0, 0}, false, negativePeriod, "RGBYKW789RGB"},
        {"range beyond the canvas", "RGBYKW", {0, 0}, true, Pattern(7, 20, 1, 1), "RGBYKW"},
    };
    for (const Case& c : cases) {
        const CCellLayer before = FromPicture(c.before);
        CInsertNullCol tool;
        Press(tool, before, c.press, c.left, c.settings);
        // A press inside the canvas finishes the tool even when its settings end up changing no
        // cell.
        ASSERT_TRUE(tool.m_bFinished) << c.name;
        // The expected text goes through FromPicture and back because the table leaves out the
        // final line break that ToPicture writes.
        EXPECT_EQ(Commit(tool, before), ToPicture(FromPicture(c.expected))) << c.name;
    }
}

TEST(HeelColumnTool, ClipboardPictureIsTakenAtThePress)
{
    ClipboardScope scope;
    // Two columns by two rows; one pixel is a colour the table does not hold.
    QImage picture(2, 2, QImage::Format_RGB32);
    picture.setPixel(0, 0, HeelColorTableRgb()[4]);
    picture.setPixel(1, 0, qRgb(1, 2, 3));
    picture.setPixel(0, 1, HeelColorTableRgb()[5]);
    picture.setPixel(1, 1, HeelColorTableRgb()[3]);
    const CCellLayer before = FromPicture("RGWWWW\nR.WWWW");
    struct Case { int mask; const char* expected; };
    // Each run of two columns shows the whole picture, and the pixel with the unknown colour
    // becomes blank. With mask 1 the picture is left out where the cell after the run is blank: in
    // the lower row column 1 is blank, so its run stays empty.
    for (const Case& c : {Case{0, "Y.RY.G\nKBRKB."}, Case{1, "Y.RY.G\nKBR..."}}) {
        // The picture is put back for each pass, since the pass before emptied the clipboard.
        scope.clipboard.m_image = picture;
        SettingsBlock s = Pattern(0, 1, 1, 2);
        s.clipboardPicture = 1;
        s.pictureMask = c.mask;
        CInsertNullCol tool;
        Press(tool, before, POINT{0, 0}, true, s);
        // Whatever the clipboard holds later does not change the committed action.
        scope.clipboard.m_image = QImage();
        EXPECT_EQ(Commit(tool, before), ToPicture(FromPicture(c.expected))) << c.mask;
    }
}

TEST(HeelResizeTool, CropsOrPadsFromTheTopLeft)
{
    struct Case { int width, height, mode; const char* expected; };
    const Case cases[] = {
        {3, 1, 0, "RG.\n"},
        {1, 3, 0, "R\nB\n.\n"},
        {2, 2, 0, "RG\nBY\n"},
        {0, 2, 0, "RG\nBY\n"}, // no cells: the picture stays
        {3, 3, 1, "RG\nBY\n"}, // other modes do nothing
    };
    const CCellLayer before = FromPicture("RG\nBY\n");
    for (const Case& c : cases) {
        // This tool needs no press: it is finished as soon as it is constructed, whatever its size
        // or mode.
        CResize tool(c.width, c.height, c.mode);
        EXPECT_TRUE(tool.m_bFinished);
        EXPECT_TRUE(tool.m_bSizeChanging);
        EXPECT_EQ(Commit(tool, before), c.expected) << c.width << "x" << c.height << " mode " << c.mode;
    }
}

TEST(HeelStructureTools, FactoryTypesAndDrawingFlags)
{
    struct Case { int type; bool drawing; bool sizeChanging; };
    // The row tool counts as size changing although its result keeps the canvas height; the column
    // tool does not.
    for (const Case& c : {Case{kToolInsertNullRow, true, true}, Case{kToolInsertNullCol, true, false},
                          Case{kToolResize, false, true}}) {
        auto tool = CreateHeelTool(c.type);
        ASSERT_TRUE(tool) << c.type;
        EXPECT_EQ(tool->m_nType, c.type);
        EXPECT_EQ(tool->IsDrawingTool(), c.drawing) << c.type;
        EXPECT_EQ(tool->m_bSizeChanging != 0, c.sizeChanging) << c.type;
        // Every view mode marks mode 0.
        tool->MarkChanged(2);
        EXPECT_TRUE(tool->IsChanged(0));
        EXPECT_FALSE(tool->IsChanged(2));
    }
}

namespace {

struct DocFixture
{
    CHeelCanvas canvas;
    CKelvaryDoc doc;
    explicit DocFixture(const char* picture)
    {
        const CCellLayer cells = FromPicture(picture);
        canvas.Create(cells.Width(), cells.Height());
        canvas.m_working = cells;
        // Base and working layer start out equal, as they must while no tool has been committed.
        canvas.m_base = cells;
        doc.SetView(&canvas);
    }
    void Commit(std::unique_ptr<CMoveTool> tool)
    {
        // Replay first, then push: the undo entry takes ownership of the tool.
        canvas.ReplayOnWorking(*tool);
        doc.PushUndoEntry(QString(), UndoEntry{0, std::move(tool)});
    }
};

std::unique_ptr<CMoveTool> PressedTool(int type, const CCellLayer& picture, POINT cell, bool left,
                                       const SettingsBlock& settings = {})
{
    auto tool = CreateHeelTool(type);
    Press(*tool, picture, cell, left, settings);
    return tool;
}

} // namespace

TEST(HeelStructureTools, UndoReturnsToTheOldSize)
{
    DocFixture f("RG\nBY\n..\n");
    f.Commit(std::make_unique<CResize>(3, 4));
    // The tool is pressed on the working layer as resized by the line before, so it takes 3 by 4
    // as its canvas size.
    f.Commit(PressedTool(kToolInsertNullRow, f.canvas.m_working, POINT{0, 0}, true));
    EXPECT_EQ(ToPicture(f.canvas.m_working), "...\nRG.\nBY.\n...\n");
    f.doc.Undo(1);
    EXPECT_EQ(ToPicture(f.canvas.m_working), "RG.\nBY.\n...\n...\n");
    f.doc.Undo(1);
    EXPECT_EQ(ToPicture(f.canvas.m_working), "RG\nBY\n..\n");
    f.doc.Redo(2);
    EXPECT_EQ(ToPicture(f.canvas.m_working), "...\nRG.\nBY.\n...\n");
}

TEST(HeelStructureTools, RowInsertionMergesIntoTheBase)
{
    DocFixture f("RGBYKW789RGBYKWR\nGBYKW789RGBYKWRG\nBYKW789RGBYKWRGB\n................\n");
    // The reference gets every tool applied directly, without the document, and serves as the
    // result that commits, undo and redo are measured against.
    CCellLayer reference = f.canvas.m_working;
    auto first = PressedTool(kToolInsertNullRow, reference, POINT{3, 1}, true);
    first->Apply(reference);
    const std::string afterFirst = ToPicture(reference);
    f.Commit(std::move(first));
    // Fifteen column removals push the row insertion out of the undo window.
    SettingsBlock s;
    for (int i = 0; i < 15; ++i) {
        auto tool = PressedTool(kToolInsertNullCol, reference, POINT{i % 5, 0}, false, s);
        // The tool is applied to the reference before the move, as it belongs to the document
        // afterwards.
        tool->Apply(reference);
        f.Commit(std::move(tool));
    }
    // Sixteen tools were committed and the oldest is now part of the base, so fifteen remain that
    // can be undone.
    EXPECT_EQ(ToPicture(f.canvas.m_base), afterFirst);
    EXPECT_EQ(ToPicture(f.canvas.m_working), ToPicture(reference));
    f.doc.Undo(15);
    // Undoing all fifteen stops at the picture after the row insertion, because that step has been
    // merged and cannot be taken back.
    EXPECT_EQ(ToPicture(f.canvas.m_working), afterFirst);
    f.doc.Redo(15);
    EXPECT_EQ(ToPicture(f.canvas.m_working), ToPicture(reference));
}
