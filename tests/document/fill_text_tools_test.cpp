// The flood fill and the text through the views' routing: a fill of each source and flood mode,
// the clicks that fill nothing and leave no undo entry, a fill into a locked draw target other
// than the clicked view, a text placed with a click; each one replays to the same cells.
#include "tests/document/ToolDocFixture.h"
#include "tools/FillFlood.h"
#include "tools/Text.h"

namespace {

using edittest::ToolDocFixture;

// Drives the flood fill and the text tool through the fixture's mouse and key routing and compares
// whole layers written as pictures, one letter per cell. A test sets the layer and the tool
// settings, chooses the tool, sends the messages and then checks the number of undo entries and
// the picture. Where an action should leave a mark, ExpectReplaysSame or explicit undo steps check
// the history; where it should not, both the count and the picture must stay as they were. The
// fill makes its entry on the press, the text on the release or on Enter.
class FillTextDoc : public ToolDocFixture
{
protected:
    // Twelve columns by eight rows, with '.' for index 0 and 'R' for index 1. Column 4 and the
    // full row 6 separate three areas: left, right and the bottom row. The left one winds through
    // the gap at (3, 1) into (2, 2) and (3, 2), the right one through (5, 1) into the room below
    // it.
    static constexpr std::string_view kRooms = "....R.......\n"
                                               ".RR.R.RRRR..\n"
                                               ".R..R....R..\n"
                                               ".RRRR....R..\n"
                                               "....RRRRRR..\n"
                                               "....R.......\n"
                                               "RRRRRRRRRRRR\n"
                                               "............\n";
};

TEST_F(FillTextDoc, AColourFillThroughTheRoutingReplaysSame)
{
    SetLayer(kRooms);
    GetToolSettings()->m_crFore = ColorTable[3];
    Choose(tooltype::kFillFlood);
    Down(0, 0);
    Up(0, 0);
    ASSERT_EQ(UndoCount(), 1);
    EXPECT_EQ(Tool()->m_nToolType, tooltype::kFillFlood) << "the tool box's tool again";
    EXPECT_EQ(Picture(), "BBBBR.......\n"
                         "BRRBR.RRRR..\n"
                         "BRBBR....R..\n"
                         "BRRRR....R..\n"
                         "BBBBRRRRRR..\n"
                         "BBBBR.......\n"
                         "RRRRRRRRRRRR\n"
                         "............\n");
    // Cell (0, 7) lies below the wall in row 6, outside the filled area.
    ExpectReplaysSame(kRooms, POINT{0, 7});
}

TEST_F(FillTextDoc, FloodModesAndClicksThatFillNothing)
{
    struct Case
    {
        const char* name;
        // Mode 0 compares the clicked cell with the foreground, index 1 in these cases. Mode 1
        // compares it with the kept colour instead, so (4, 0), an 'R' that mode 0 turns down,
        // gives an entry there.
        int mode;
        COLORREF keep;
        POINT cell;
        bool entry;
    };
    const Case cases[] = {
        {"mode 0 on the foreground colour", 0, CLR_INVALID, {4, 0}, false},
        {"mode 0 elsewhere", 0, CLR_INVALID, {5, 0}, true},
        {"mode 1 on the kept colour", 1, ColorTable[0], {5, 0}, false},
        {"mode 1 on another colour", 1, ColorTable[0], {4, 0}, true},
        {"beyond the last column", 0, CLR_INVALID, {12, 0}, false},
    };
    for (const Case& c : cases) {
        // Each case gets a new document, so the count starts at 0 and an entry of one case cannot
        // hide in the next.
        MakeDocument(kDefaultWidth, kDefaultHeight);
        SetLayer(kRooms);
        ToolSettingsEx& settings = *GetToolSettings();
        settings.m_crFore = ColorTable[1];
        settings.m_nFloodMode = BYTE(c.mode);
        settings.m_crKeep = c.keep;
        Choose(tooltype::kFillFlood);
        // There is no release in this loop: the entry is expected from the press alone.
        Down(c.cell.x, c.cell.y);
        EXPECT_EQ(UndoCount(), c.entry ? 1 : 0) << c.name;
        if (!c.entry) {
            EXPECT_EQ(Picture(), kRooms) << c.name;
        }
    }
}

TEST_F(FillTextDoc, APictureFillFromTheClipboardReplaysSame)
{
    SetLayer(kRooms);
    ToolSettingsEx& settings = *GetToolSettings();
    settings.m_nFillSource = 1;
    Choose(tooltype::kFillFlood);
    // Without a picture on the clipboard the fill does not start.
    Down(5, 0);
    Up(5, 0);
    EXPECT_EQ(UndoCount(), 0);

    // The 2 x 2 picture repeats over the layer, cell (x, y) taking picture cell (x % 2, y % 2).
    // The clicked cell (5, 0) takes (1, 0) and becomes B; a picture laid on the clicked cell would
    // have made it G.
    View().clipboardPicture = cellpictures::FromPicture("GB\nYK\n");
    Down(5, 0);
    Up(5, 0);
    ASSERT_EQ(UndoCount(), 1);
    // The picture lies on the layer's top-left cell, not on the clicked one.
    EXPECT_EQ(Picture(), "....RBGBGBGB\n"
                         ".RR.RKRRRRYK\n"
                         ".R..RBGBGRGB\n"
                         ".RRRRKYKYRYK\n"
                         "....RRRRRRGB\n"
                         "....RKYKYKYK\n"
                         "RRRRRRRRRRRR\n"
                         "............\n");
    // Another picture on the clipboard later does not change the replays.
    View().clipboardPicture = cellpictures::FromPicture("W\n");
    ExpectReplaysSame(kRooms, POINT{0, 7});
}

TEST_F(FillTextDoc, AFillInALockedDrawTargetFindsAndWritesThatLayer)
{
    SetLayer(kRooms, 0);
    const std::string before = "............\n"
                               "..GGGG......\n"
                               "..G..G......\n"
                               "..GGGG......\n"
                               "............\n"
                               "............\n"
                               "............\n"
                               "............\n";
    SetLayer(before, 3);
    doc->SetDrawTarget(3);
    doc->m_bLockDrawTarget = 1;
    GetToolSettings()->m_crFore = ColorTable[4];
    Choose(tooltype::kFillFlood, 0);
    // The two layers differ around this cell. On layer 3 it lies in a ring that encloses just (3,
    // 2) and (4, 2), on layer 0 in the large left area, so the picture shows which layer was
    // searched as well as which was written.
    Down(3, 2);
    Up(3, 2);
    ASSERT_EQ(UndoCount(), 1);
    EXPECT_EQ(Picture(3), "............\n"
                          "..GGGG......\n"
                          "..GYYG......\n"
                          "..GGGG......\n"
                          "............\n"
                          "............\n"
                          "............\n"
                          "............\n")
        << "the area is the draw target's";
    EXPECT_EQ(Picture(0), kRooms) << "the clicked view is untouched";
    ExpectReplaysSame(before, POINT{11, 7}, 3);
    EXPECT_EQ(Picture(0), kRooms);
}

TEST_F(FillTextDoc, ATextPlacedWithAClickReplaysSame)
{
    // The default document of 12 x 8 cells is too low for a text of height 12, so the text tests
    // use a larger one.
    MakeDocument(40, 24);
    ToolSettingsEx& settings = *GetToolSettings();
    settings.SetText(QStringLiteral("Hi"));
    settings.m_lf.lfHeight = -12;
    settings.m_crFore = ColorTable[2];
    Choose(tooltype::kText);
    const std::string before = Picture();
    Move(3, 2, 0, 0);
    EXPECT_EQ(Tool()->m_bShowBlock, 1) << "the text follows the mouse";
    Down(3, 2);
    // Unlike the fill, the text is not placed by the press; the entry comes with the release.
    EXPECT_EQ(UndoCount(), 0);
    Up(3, 2);
    ASSERT_EQ(UndoCount(), 1);
    const std::string after = Picture();
    EXPECT_NE(after, before);
    // Only the foreground index, and only from the anchor on.
    const CCellLayer& layer = View().Layers().m_bmpWork;
    // The layer starts blank, so an index other than 0 and 2, or a 2 left of column 3 or above row
    // 2, would come from the text.
    for (int y = 0; y < layer.Height(); ++y)
        for (int x = 0; x < layer.Width(); ++x) {
            const int v = layer.Get(x, y);
            EXPECT_TRUE(v == 0 || (v == 2 && x >= 3 && y >= 2)) << x << "," << y;
        }
    // The next text goes on from the same anchor with the same settings.
    auto* next = ToolAs<CText>();
    ASSERT_TRUE(next);
    EXPECT_EQ(next->m_ptAnchor.x, 3);
    EXPECT_EQ(next->m_settings.Text(), QStringLiteral("Hi"));
    // A right press resets the next text and ends the text box's edit.
    RightDown(8, 8);
    EXPECT_EQ(View().textEditEnds, 1);
    EXPECT_EQ(UndoCount(), 1);
    // The replays draw what the record holds, whatever the text box says now.
    settings.SetText(QStringLiteral("Other"));
    settings.m_lf.lfHeight = -20;
    // The text and height set just above differ from the placed ones, so a replay that read the
    // current settings would give other cells. (39, 23) is the bottom-right cell, away from the
    // text.
    ExpectReplaysSame(before, POINT{39, 23});
}

TEST_F(FillTextDoc, EnterCommitsAnEmptyTextNever)
{
    MakeDocument(40, 24);
    ToolSettingsEx& settings = *GetToolSettings();
    settings.SetText(QString());
    Choose(tooltype::kText);
    Move(3, 2, 0, 0);
    Down(3, 2);
    Up(3, 2);
    Key(VK_RETURN);
    EXPECT_EQ(UndoCount(), 0);
    // The tool is not chosen again: a text typed while the tool is in use must reach it before
    // Enter.
    settings.SetText(QStringLiteral("A"));
    Move(4, 4, 0, 0);
    Key(VK_RETURN);
    EXPECT_EQ(UndoCount(), 1) << "Enter places a non-empty text where it is";
}

TEST_F(FillTextDoc, EscapeAndARightClickEmptyTheTextSoTheNextClickPlacesNothing)
{
    MakeDocument(40, 24);
    ToolSettingsEx& settings = *GetToolSettings();
    settings.m_lf.lfHeight = -12;
    const std::string before = Picture();
    for (const bool escape : {true, false}) {
        SCOPED_TRACE(escape ? "Escape" : "right press");
        settings.SetText(QStringLiteral("Hi"));
        Choose(tooltype::kText);
        Move(3, 2, 0, 0);
        // Reset after the tool is chosen and moved, so that only the ending caused by Escape or
        // the right press is counted.
        View().textEditEnds = 0;
        if (escape)
            EXPECT_TRUE(Key(VK_ESCAPE));
        else
            RightDown(3, 2);
        EXPECT_EQ(View().textEditEnds, 1) << "the text box on screen is emptied";
        EXPECT_TRUE(settings.Text().isEmpty());
        // The tool holds its own copy of the settings. Both must be empty, or the click below
        // could still place the old text.
        EXPECT_TRUE(Tool()->m_settings.Text().isEmpty());
        Move(5, 4, 0, 0);
        Down(5, 4);
        Up(5, 4);
        EXPECT_EQ(UndoCount(), 0) << "nothing is placed";
        EXPECT_EQ(Picture(), before);
    }
}

TEST_F(FillTextDoc, ATextThatPlacesNoCellMakesNoUndoEntry)
{
    MakeDocument(40, 24);
    ToolSettingsEx& settings = *GetToolSettings();
    settings.m_lf.lfHeight = -12;
    const std::string before = Picture();
    struct Case
    {
        const char* what;
        QString text;
        COLORREF fore;
        COLORREF back;
    };
    const Case cases[] = {
        {"no text", QString(), ColorTable[2], ColorTable[0]},
        {"blanks only", QStringLiteral("   "), ColorTable[2], ColorTable[0]},
        {"foreground the background colour", QStringLiteral("Hi"), ColorTable[0], ColorTable[0]},
    };
    // All cases share one document, so the count has to stay 0 throughout and the 1 at the end
    // belongs to the last text alone. In the third case the text has a shape, but writing index 0
    // on a blank layer changes no cell.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        settings.SetText(c.text);
        settings.m_crFore = c.fore;
        settings.m_crBack = c.back;
        Choose(tooltype::kText);
        Move(3, 2, 0, 0);
        Down(3, 2);
        Up(3, 2);
        Key(VK_RETURN);
        EXPECT_EQ(UndoCount(), 0) << "an undo entry that changes nothing";
        EXPECT_EQ(Picture(), before);
    }
    // The tool still places a text that has cells.
    settings.SetText(QStringLiteral("Hi"));
    // Only the foreground has to be set again, since the last case left the background at
    // ColorTable[0].
    settings.m_crFore = ColorTable[2];
    Choose(tooltype::kText);
    Move(3, 2, 0, 0);
    Down(3, 2);
    Up(3, 2);
    EXPECT_EQ(UndoCount(), 1);
    EXPECT_NE(Picture(), before);
}

TEST_F(FillTextDoc, TheSameTextPlacedAgainWhereItStandsMakesNoUndoEntry)
{
    MakeDocument(40, 24);
    ToolSettingsEx& settings = *GetToolSettings();
    settings.m_lf.lfHeight = -12;
    settings.SetText(QStringLiteral("Hi"));
    settings.m_crFore = ColorTable[2];
    settings.m_crBack = ColorTable[0];
    const std::string empty = Picture();
    Choose(tooltype::kText);
    Move(3, 2, 0, 0);
    Down(3, 2);
    Up(3, 2);
    ASSERT_EQ(UndoCount(), 1);
    const std::string placed = Picture();
    ASSERT_NE(placed, empty);

    // A second click on the same cell and Enter after it put every cell where it already is.
    Down(3, 2);
    Up(3, 2);
    Key(VK_RETURN);
    EXPECT_EQ(UndoCount(), 1) << "an undo entry that changes nothing";
    EXPECT_EQ(Picture(), placed);
    // The refused text must not leave the tool marked ready, which is the state that asks for a
    // commit.
    EXPECT_TRUE(Tool() && !Tool()->m_bReady);

    // One cell further on it is a new text; one undo takes it away, the next the first one.
    Move(4, 2, 0, 0);
    Down(4, 2);
    Up(4, 2);
    // The shifted text overlaps the first one but changes some cells, which is enough for an entry
    // of its own. The two undo steps then have to pass through the picture with the first text
    // alone.
    EXPECT_EQ(UndoCount(), 2);
    EXPECT_NE(Picture(), placed);
    EXPECT_EQ(doc->Undo(1), 1);
    EXPECT_EQ(Picture(), placed);
    EXPECT_EQ(doc->Undo(1), 1);
    EXPECT_EQ(Picture(), empty);
}

} // namespace
