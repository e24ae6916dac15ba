/*
 * Checks the settings record that a tool copies from a shared global object: its defaults, what an
 * assignment carries over, and how the setters change colour sets, texts, ratios and shape sets.
 * Apart from the last test, which looks at the global pointer, the tests use local objects, so
 * none of them depends on another having run. Where one rule has several inputs, a table of cases
 * runs through a loop and the input is streamed into the failure message.
 */
#include "tools/ToolSettings.h"

#include <gtest/gtest.h>

namespace {

TEST(ToolSettings, Defaults)
{
    const ToolSettings s;
    EXPECT_EQ(s.m_nScrollRows, 10);
    EXPECT_EQ(s.m_nTemplateSize, 4);
    EXPECT_EQ(s.m_crKeep, CLR_INVALID);
    EXPECT_EQ(s.m_bOutline, 1);
    EXPECT_EQ(s.m_dLineAngle, 45.0);
    EXPECT_EQ(s.m_nPivot, 4);
    EXPECT_EQ(s.m_nMoveDir, 3);
    // A COLORREF keeps red in its lowest byte, so 0x0000FF is red and not blue.
    EXPECT_EQ(s.m_crFore, 0x0000FFu);
    EXPECT_EQ(s.m_crBack, 0xFFFFFFu);
    EXPECT_TRUE(s.Text().isEmpty());
    EXPECT_EQ(s.m_lf.lfHeight, -11);
    EXPECT_EQ(s.m_lf.lfWeight, 400);
    EXPECT_EQ(s.m_lf.lfQuality, 2);
    EXPECT_EQ(s.m_lf.lfPitchAndFamily, 18);
    EXPECT_EQ(s.m_lf.FaceName(), QStringLiteral("Times New Roman"));
    EXPECT_EQ(s.m_crText, CLR_INVALID);
    EXPECT_EQ(s.m_crTextBack, CLR_INVALID);

    const ToolSettingsEx ex;
    // The set runs in ascending order, and this order gives the indexes that the
    // RotationAngleIndex test expects: 0 at 0, 90 at 3 and 330 at 7.
    EXPECT_EQ(ex.m_setRotationAngles, (std::set<WORD>{0, 30, 45, 90, 180, 270, 315, 330}));
    EXPECT_EQ(ex.m_setLineAngles, (std::set<WORD>{30, 45, 60}));
    EXPECT_EQ(ex.m_arrDashPairs, (std::vector<std::pair<int, int>>{{1, 1}, {1, 2}, {1, 3}, {2, 1}, {2, 2}}));
    EXPECT_EQ(ex.m_bShowGrid, 1);
    EXPECT_EQ(ex.m_bShapesLoaded, 0);
}

TEST(ToolSettings, AssignmentCopiesTheRecordButNotTheExtension)
{
    ToolSettingsEx global;
    global.m_nLineWidth = 5;
    global.m_crFore = ColorTable[51];
    global.m_setMarked = {0xFFFFFF, 0x0000FF};
    global.m_setSavedUnmarked = {0x00FF00};
    global.SetText(QString::fromUtf8("袜子"));
    global.m_lf.lfWeight = 700;
    global.m_bShowGrid = 0;
    global.m_strBackupDir = QStringLiteral("/backup/");

    // A tool takes a copy of the global record.
    ToolSettings tool;
    tool = global;
    EXPECT_TRUE(tool == static_cast<const ToolSettings&>(global));
    global.m_setMarked.insert(0xFF0000); // the sets are the tool's own
    EXPECT_EQ(tool.m_setMarked, (std::set<COLORREF>{0xFFFFFF, 0x0000FF}));
    EXPECT_EQ(tool.Text(), QString::fromUtf8("袜子"));

    // Assigning into another global-style object leaves its extension alone.
    ToolSettingsEx other;
    // The cast hands over the base record alone, so m_bShowGrid keeps its default 1 although
    // global holds 0.
    other = static_cast<const ToolSettings&>(global);
    EXPECT_EQ(other.m_nLineWidth, 5);
    EXPECT_EQ(other.m_bShowGrid, 1);
    EXPECT_TRUE(other.m_strBackupDir.isEmpty());
}

TEST(ToolSettings, TextKeepsItsTerminator)
{
    ToolSettings s;
    s.SetText(QString(5000, QLatin1Char('x')));
    // One of the kTextCapacity places stays for the terminator, so the longer text is cut to one
    // character less.
    EXPECT_EQ(s.Text().size(), kTextCapacity - 1);
    s.m_lf.SetFaceName(QString(40, QLatin1Char('f')));
    EXPECT_EQ(s.m_lf.FaceName().size(), LF_FACESIZE - 1);
    s.InitTextSettings();
    EXPECT_TRUE(s.Text().isEmpty());
    EXPECT_EQ(s.m_lf.FaceName(), QStringLiteral("Times New Roman"));
}

TEST(ToolSettings, BitmapTransparentMovesWhite)
{
    ToolSettings s;
    s.m_setMarked = {0x0000FF};
    s.SetBitmapTransparent(true);
    EXPECT_EQ(s.m_setUnmarked, (std::set<COLORREF>{0xFFFFFF}));
    s.SetBitmapTransparent(false);
    // White ends up marked, even though it was not marked before.
    EXPECT_EQ(s.m_setMarked, (std::set<COLORREF>{0xFFFFFF, 0x0000FF}));
    EXPECT_TRUE(s.m_setUnmarked.empty());
}

TEST(ToolSettings, MarkColoursFromABlock)
{
    struct Case
    {
        bool transparent;
        std::set<COLORREF> marked, unmarked;
    };
    // White, red, a markable colour (19) and a colour beyond the markable ones (51).
    const std::set<COLORREF> block{0xFFFFFF, 0x0000FF, ColorTable[19], ColorTable[51]};
    const Case cases[] = {
        {false, {0xFFFFFF, 0x0000FF, ColorTable[19]}, {}},
        {true, {0x0000FF, ColorTable[19]}, {0xFFFFFF}},
    };
    for (const Case& c : cases) {
        ToolSettings s;
        // Set directly, because SetBitmapTransparent would itself move white between the sets
        // before the call under test.
        s.m_bBitmapTransparent = c.transparent;
        // Colours that the block does not name: the expected sets do not list them, so the marks
        // are replaced and not added to.
        s.m_setMarked = {ColorTable[5]};
        s.m_setUnmarked = {ColorTable[6]};
        s.MarkColorsFromBlock(block);
        EXPECT_EQ(s.m_setMarked, c.marked) << c.transparent;
        EXPECT_EQ(s.m_setUnmarked, c.unmarked) << c.transparent;
    }
}

TEST(ToolSettings, SwapColourSets)
{
    ToolSettingsEx s;
    s.m_setMarked = {1};
    s.m_setUnmarked = {2, 3};
    s.SwapColorSets();
    EXPECT_EQ(s.m_setMarked, (std::set<COLORREF>{2, 3}));
    EXPECT_EQ(s.m_setUnmarked, (std::set<COLORREF>{1}));
}

TEST(ToolSettings, RubberRatioPresets)
{
    struct Case
    {
        int preset;
        BYTE ratio, on, off;
    };
    // Presets 0 to 7 bring their own on and off values. Preset 8 is stored as the ratio but leaves
    // the value 9 in place, and 9 and -1 give ratio 0.
    const Case cases[] = {{0, 0, 1, 1}, {3, 3, 1, 4}, {4, 4, 2, 1}, {7, 7, 4, 1}, {8, 8, 9, 9}, {9, 0, 9, 9}, {-1, 0, 9, 9}};
    for (const Case& c : cases) {
        ToolSettings s;
        s.m_nRubberOn = 9;
        s.m_nRubberOff = 9;
        s.SetRubberRatioPreset(c.preset);
        if (c.preset >= 0 && c.preset < 8) {
            EXPECT_EQ(s.m_nRubberOn, c.on) << c.preset;
            EXPECT_EQ(s.m_nRubberOff, c.off) << c.preset;
        } else {
            EXPECT_EQ(s.m_nRubberOn, 9) << c.preset;
        }
        EXPECT_EQ(s.m_nRubberRatio, c.ratio) << c.preset;
    }
}

TEST(ToolSettings, RotationAngleIndex)
{
    const ToolSettingsEx s;
    // 60 is a default line angle but no rotation angle, and 360 is not taken as 0, so both give
    // -1.
    const std::pair<WORD, int> cases[] = {{0, 0}, {90, 3}, {330, 7}, {60, -1}, {360, -1}};
    for (const auto& [angle, index] : cases) EXPECT_EQ(s.GetRotationAngleIndex(angle), index) << angle;
}

TEST(ToolSettings, FontHeightFromSize)
{
    struct Case
    {
        int twips, dpi;
        LONG height;
    };
    // The heights fit sizes cut to whole points and then rounded to pixels: 190 twips are 9.5
    // points, cut to 9, and 9 * 96 / 72 is 12; 220 twips are 11 points, which make 14.67 and so
    // 15.
    const Case cases[] = {{180, 96, -12}, {180, 120, -15}, {190, 96, -12}, {210, 96, -13}, {220, 96, -15}, {0, 96, 0}};
    for (const Case& c : cases) EXPECT_EQ(FontHeightFromTwips(c.twips, c.dpi), c.height) << c.twips << "@" << c.dpi;
}

TEST(ToolSettings, ShapesLoadOnceAndFree)
{
    ToolSettingsEx s;
    int calls = 0;
    // A loader that fails leaves the flag at 0, so the next call asks a loader again.
    EXPECT_EQ(s.LoadShapes(QStringLiteral("/nowhere"), [&](const QString&, ShapeSet&) { ++calls; return false; }), 0);
    EXPECT_EQ(s.m_bShapesLoaded, 0);
    QString seen;
    const ShapeSetLoader load = [&](const QString& folder, ShapeSet&) {
        ++calls;
        seen = folder;
        return true;
    };
    EXPECT_EQ(s.LoadShapes(QStringLiteral("/opt/hos/bin/"), load), 1);
    EXPECT_EQ(s.LoadShapes(QStringLiteral("/opt/hos/bin/"), load), 1);
    // One failed call and one successful one: the second request for the loaded shapes did not
    // reach the loader.
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(seen, QStringLiteral("/opt/hos/bin/"));
    EXPECT_EQ(s.m_bShapesLoaded, 1);
    EXPECT_EQ(s.FreeShapes(), 1);
    EXPECT_EQ(s.m_bShapesLoaded, 0);
    EXPECT_EQ(s.LoadShapes(QStringLiteral("/opt/hos/bin/"), load), 1);
    EXPECT_EQ(calls, 3);
}

TEST(ToolSettings, OneGlobalObject)
{
    ASSERT_NE(g_pToolSettings, nullptr);
    EXPECT_EQ(GetToolSettings(), g_pToolSettings);
}

} // namespace
