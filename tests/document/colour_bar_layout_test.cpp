// The colour bar without its window: the cells of the main layer grouped by colour feed, the one
// row of the other kinds, the numbers, hits, the typed numbers, and picking colours.
#include "document/ColourBarLayout.h"

#include "machines/MachineTables.h"
#include "tests/document/EditingTestSupport.h"
#include "tests/document/InputViewDouble.h"
#include "tests/document/ViewTestSupport.h"
#include "tools/ToolSettings.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace colourbar;
using viewtest::CStringTableScope;

COLORREF Pal(int i) { return ColorTable[i]; }

// The slot (33-pixel step from the first cell) a cell lies in.
int SlotOf(const tagColorCell& cell) { return (cell.m_rcCell.left - kFirstCell.left) / kSlotWidth; }
int LabelCentre(const tagColorCell& cell) { return (cell.m_rcLabel.left + cell.m_rcLabel.right) / 2; }
int CellCentre(const tagColorCell& cell) { return (cell.m_rcCell.left + cell.m_rcCell.right) / 2; }

class ColourBarLayout : public ::testing::Test
{
protected:
    // The main layer of a machine type with a full map, its legend built as the views build it.
    LayoutInput MainLayer(int machineType, std::vector<WORD> map)
    {
        m_map = std::move(map);
        LayoutInput input;
        input.bound = true;
        input.viewKind = 0;
        input.machineType = machineType;
        input.columnMap = m_map.data();
        input.columnMapCount = int(m_map.size());
        input.slotNames = SlotNames(machineType);
        LegendContext context;
        context.machineType = machineType;
        context.columnMap = m_map.data();
        context.columnMapCount = int(m_map.size());
        context.colourGroups = GroupCount(machineType);
        GetFeederNames(machineType, context.feederNames);
        input.legend = BuildLegend(0, context);
        return input;
    }
    static std::vector<WORD> FullMap(int groups)
    {
        std::vector<WORD> map;
        for (int i = 0; i < 3 * (groups - 1); ++i)
            map.push_back(WORD(i + 1));
        map.push_back(0);
        map.push_back(16);
        return map;
    }

    CStringTableScope strings{"CHS", {"machines", "document-views"}};
    std::vector<WORD> m_map;
};

TEST_F(ColourBarLayout, TheMainLayerOfASixGroupMachine)
{
    LayoutInput input = MainLayer(0, FullMap(6));
    ASSERT_EQ(input.legend.size(), 17);
    input.foreground = Pal(4);
    const Layout layout = RebuildCells(input);
    ASSERT_EQ(layout.cells.size(), 17);
    // Five groups of three cells, each followed by an empty slot and a separator.
    for (int c = 0; c < 15; ++c) {
        const tagColorCell& cell = layout.cells[c];
        const int group = c / 3;
        EXPECT_EQ(cell.m_nIndex, c);
        EXPECT_EQ(cell.m_colour, input.legend[c + 1]) << c;
        EXPECT_EQ(SlotOf(cell), c + group) << c;
        EXPECT_EQ(cell.m_rcCell.bottom - cell.m_rcCell.top, 33);
        EXPECT_EQ(cell.m_strLabel, input.slotNames[group]) << c;
        // The label is centred over the group's middle cell.
        EXPECT_NEAR(LabelCentre(cell), CellCentre(layout.cells[3 * group + 1]), 1) << c;
        EXPECT_EQ(CellNumber(0, c, 17), c + 1);
    }
    ASSERT_EQ(layout.separators.size(), 6u);
    for (int g = 0; g < 5; ++g)
        EXPECT_EQ(layout.separators[std::size_t(g)], unsigned(layout.cells[3 * g + 2].m_rcCell.right + 16)) << g;
    EXPECT_EQ(layout.separators[5], 0u);
    // Then the background and the empty marker, labelled and without numbers.
    EXPECT_EQ(layout.cells[15].m_colour, input.legend[0]);
    EXPECT_EQ(layout.cells[15].m_strLabel, QString::fromUtf8("1F"));
    EXPECT_EQ(layout.cells[16].m_colour, input.legend[16]);
    EXPECT_EQ(layout.cells[16].m_strLabel, QString::fromUtf8("集圈"));
    EXPECT_EQ(SlotOf(layout.cells[15]), 20);
    EXPECT_NEAR(LabelCentre(layout.cells[16]), CellCentre(layout.cells[16]), 1);
    EXPECT_EQ(CellNumber(0, 15, 17), -1);
    EXPECT_EQ(CellNumber(0, 16, 17), -1);
    // The foreground's cell is highlighted.
    EXPECT_EQ(layout.highlight, layout.cells[3].m_rcCell);

    // Hits: a cell, the empty slot after a group, the label above a cell.
    const RECT first = layout.cells[0].m_rcCell;
    EXPECT_EQ(HitTestCell(layout.cells, POINT{first.left, first.top}), 0);
    EXPECT_EQ(HitTestCell(layout.cells, POINT{first.right - 1, first.bottom - 1}), 0);
    EXPECT_EQ(HitTestCell(layout.cells, POINT{layout.cells[2].m_rcCell.right + 5, first.top + 5}), -1);
    EXPECT_EQ(HitTestCell(layout.cells, POINT{first.left + 5, first.top - 2}), -1);
}

TEST_F(ColourBarLayout, MissingColumnsHiddenGroupsAndTheOtherMachineTypes)
{
    // The first group lacks its third column: two cells, the next group one slot earlier.
    std::vector<WORD> map = FullMap(6);
    map[2] = kColumnMapNoColumn;
    Layout layout = RebuildCells(MainLayer(0, map));
    ASSERT_EQ(layout.cells.size(), 16);
    EXPECT_EQ(SlotOf(layout.cells[1]), 1);
    EXPECT_EQ(SlotOf(layout.cells[2]), 3);
    EXPECT_NEAR(LabelCentre(layout.cells[0]), (CellCentre(layout.cells[0]) + CellCentre(layout.cells[1])) / 2, 1);

    // Type 24: the third group is neither drawn nor hit, yet counted.
    LayoutInput input = MainLayer(24, FullMap(6));
    layout = RebuildCells(input);
    ASSERT_EQ(layout.cells.size(), 17);
    for (int c = 6; c <= 8; ++c) {
        EXPECT_TRUE(IsEmpty(layout.cells[c].m_rcCell)) << c;
        EXPECT_EQ(layout.cells[c].m_colour, input.legend[c + 1]) << c;
        EXPECT_EQ(HitTestCell(layout.cells, POINT{kFirstCell.left + (c + 2) * kSlotWidth + 5, kFirstCell.top + 5}), -1);
    }
    EXPECT_EQ(layout.separators[2], 0u);
    EXPECT_EQ(SlotOf(layout.cells[9]), 9 + 3);
    EXPECT_EQ(CellNumber(0, 9, 17), 10);

    // The 7F terry types end with their tuck feeder, named by itself.
    for (int type : {8, 38}) {
        input = MainLayer(type, FullMap(6));
        layout = RebuildCells(input);
        ASSERT_EQ(layout.cells.size(), 18) << type;
        EXPECT_EQ(layout.cells[17].m_colour, input.legend[17]);
        EXPECT_EQ(layout.cells[17].m_strLabel, input.legend[17].m_strName);
        EXPECT_EQ(layout.cells[16].m_strLabel, QString::fromUtf8("主吃集圈"));
        EXPECT_EQ(SlotOf(layout.cells[17]), 22);
    }

    // Type 48: seven groups, the tail named after the inserted 6C.
    input = MainLayer(48, FullMap(7));
    layout = RebuildCells(input);
    ASSERT_EQ(layout.cells.size(), 20);
    EXPECT_EQ(layout.cells[15].m_strLabel, QString::fromUtf8("6C"));
    EXPECT_EQ(layout.cells[18].m_strLabel, QString::fromUtf8("1F"));
    EXPECT_EQ(layout.cells[19].m_strLabel, QString::fromUtf8("集圈"));
    EXPECT_EQ(layout.separators.size(), 7u);
}

TEST_F(ColourBarLayout, ShortLegendsMissingMapsAndUnboundBars)
{
    // A legend shorter than the map's columns: only its own entries, each once.
    LayoutInput input = MainLayer(0, FullMap(6));
    input.legend = input.legend.mid(0, 5);
    Layout layout = RebuildCells(input);
    EXPECT_LE(layout.cells.size(), 5);
    for (qsizetype i = 0; i < layout.cells.size(); ++i) {
        EXPECT_EQ(layout.cells[i].m_nIndex, int(i));
        EXPECT_TRUE(input.legend.contains(layout.cells[i].m_colour)) << i;
    }
    input = MainLayer(0, FullMap(6));
    input.columnMap = nullptr;
    EXPECT_TRUE(RebuildCells(input).cells.isEmpty());
    input = MainLayer(0, FullMap(6));
    input.bound = false;
    EXPECT_TRUE(RebuildCells(input).cells.isEmpty());
    input.bound = true;
    input.legend.clear();
    EXPECT_TRUE(RebuildCells(input).cells.isEmpty());
}

TEST_F(ColourBarLayout, TheOtherKindsInOneRow)
{
    LayoutInput input = MainLayer(0, FullMap(6));
    input.viewKind = 2;
    input.legend = BuildLegend(2, LegendContext{});
    ASSERT_EQ(input.legend.size(), 4);
    const Layout layout = RebuildCells(input);
    ASSERT_EQ(layout.cells.size(), 4);
    EXPECT_TRUE(layout.separators.empty());
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(SlotOf(layout.cells[i]), i);
        EXPECT_EQ(CellNumber(2, i, 4), i);
        EXPECT_EQ(layout.cells[i].m_strLabel, QString::fromUtf8("橡筋"));
        EXPECT_EQ(layout.cells[i].m_rcLabel, layout.cells[0].m_rcLabel);
    }
    EXPECT_NEAR(LabelCentre(layout.cells[0]), (CellCentre(layout.cells[1]) + CellCentre(layout.cells[2])) / 2, 1);
    // Numbers of the other kinds.
    EXPECT_EQ(CellNumber(1, 0, 7), 1);
    EXPECT_EQ(CellNumber(11, 9, 10), 9);
    EXPECT_EQ(CellNumber(4, 21, 30), 1);
    // A kind without a slot name has no label.
    input.viewKind = 11;
    input.legend = BuildLegend(11, LegendContext{});
    EXPECT_EQ(RebuildCells(input).cells[0].m_strLabel, QString());
}

TEST(ColourBarSlotNames, BuiltInNamesWhenTheStringTableLacksThem)
{
    CStringTableScope empty{"CHS", {}};
    const QStringList names = SlotNames(0);
    ASSERT_EQ(names.size(), 15);
    EXPECT_EQ(names[5], QStringLiteral("1F"));
    EXPECT_EQ(names[6], QStringLiteral("Tuck"));
    EXPECT_EQ(SlotNames(48).size(), 16);
    EXPECT_EQ(SlotNames(48)[5], QStringLiteral("6C"));
    EXPECT_EQ(SlotNames(8)[10], QStringLiteral("7F"));
}

TEST(ColourBarDigits, TwoDigitsWithinHalfASecondMakeOneNumber)
{
    struct Key
    {
        int digit;
        qint64 tick;
        int cell; // expected; -1 not used
    };
    struct Case
    {
        const char* name;
        int cells;
        std::vector<Key> keys;
        int last;
    };
    const Case cases[] = {
        {"1 then 2 with 15 cells", 15, {{1, 1000, 0}, {2, 1300, 11}}, 12},
        {"with 10 cells the 12 is ignored", 10, {{1, 1000, 0}, {2, 1300, -1}}, 1},
        {"slow keys stay single", 15, {{1, 1000, 0}, {2, 1600, 1}}, 2},
        {"three quick digits", 15, {{1, 1000, 0}, {2, 1100, 11}, {3, 1200, -1}}, 12},
        {"0 alone picks nothing, 1 0 is ten", 15, {{0, 1000, -1}, {1, 2000, 0}, {0, 2100, 9}}, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CDigitKeys digits;
        for (const Key& key : c.keys)
            EXPECT_EQ(digits.OnDigit(key.digit, key.tick, c.cells), key.cell) << key.digit;
        EXPECT_EQ(digits.LastNumber(), c.last);
    }
}

TEST(ColourBarPlaces, GlyphsNameAndHandOverButton)
{
    EXPECT_EQ(Placed(kResetGlyph), (RECT{5, 53, 16, 64}));
    EXPECT_EQ(ForegroundNameRect(30, 100), kForeName);
    EXPECT_EQ(ForegroundNameRect(80, 100), (RECT{3, 2, 100, 14}));
    EXPECT_EQ(UsedMarkRect(kFirstCell), (RECT{115, 59, 122, 66}));
    EXPECT_EQ(HandOverButtonRect(QSize(1000, 75)), (RECT{800, 20, 900, 55}));
    // Labels too long for their place move right of the one before instead of overlapping it.
    EXPECT_EQ(SpreadLabels({{100, 20}, {120, 40}, {300, 10}}, 6), (std::vector<int>{90, 116, 295}));
    for (int type : {0, 8, 47, 48, 52})
        for (int kind = 0; kind < 14; ++kind)
            EXPECT_EQ(ShowsHandOverButton(type, kind), (type == 48 || type == 52) && kind == 11) << type << kind;
}

class ColourBarPicking : public ::testing::Test
{
protected:
    ColourBarPicking()
    {
        m_saved = *GetToolSettings();
        SetDocumentShell(&shell);
        doc = std::make_unique<CSockDoc>();
        shell.activeViewDocument = doc.get();
        view = std::make_unique<edittest::CFakeView>(0, doc.get(), QSize(4, 4), QSize(4, 4));
        view->legend = {{int(Pal(0)), "bg"}, {int(Pal(1)), "one"}, {int(Pal(2)), "two"}};
        doc->SetTool(tooltype::kFreePen, false);
    }
    ~ColourBarPicking() override
    {
        doc.reset();
        SetDocumentShell(nullptr);
        static_cast<ToolSettings&>(*GetToolSettings()) = m_saved;
    }

    edittest::CTestToolScope tools;
    edittest::CEditingShell shell;
    std::unique_ptr<CSockDoc> doc;
    std::unique_ptr<edittest::CFakeView> view;

private:
    ToolSettings m_saved;
};

TEST_F(ColourBarPicking, APickedColourReachesTheSettingsTheViewAndTheTool)
{
    ToolSettingsEx& settings = *GetToolSettings();
    SetForegroundColour(view.get(), Pal(2));
    SetBackgroundColour(view.get(), Pal(1));
    EXPECT_EQ(settings.m_crFore, Pal(2));
    EXPECT_EQ(view->fore, 2);
    EXPECT_EQ(view->back, 1);
    ASSERT_TRUE(doc->GetTool());
    EXPECT_EQ(doc->GetTool()->m_settings.m_crFore, Pal(2));
    EXPECT_EQ(doc->GetTool()->m_settings.m_crBack, Pal(1));
    // A colour the legend lacks leaves the position outside it.
    SetForegroundColour(view.get(), Pal(9));
    EXPECT_EQ(view->fore, -1);

    SetForegroundColour(view.get(), Pal(2));
    SwapColours(view.get());
    EXPECT_EQ(settings.m_crFore, Pal(1));
    EXPECT_EQ(settings.m_crBack, Pal(2));
    EXPECT_EQ(view->fore, 1);
    EXPECT_EQ(view->back, 2);
    ResetColours(view.get());
    EXPECT_EQ(settings.m_crFore, Pal(1));
    EXPECT_EQ(settings.m_crBack, Pal(0));
    EXPECT_EQ(view->fore, 1);
    EXPECT_EQ(view->back, 0);

    // Without a bound view the glyphs change the settings only.
    SwapColours(nullptr);
    EXPECT_EQ(settings.m_crFore, Pal(0));
    ResetColours(nullptr);
    EXPECT_EQ(settings.m_crFore, Pal(1));
    SetBackgroundColour(nullptr, Pal(3));
    EXPECT_EQ(settings.m_crBack, Pal(3));
}

} // namespace
