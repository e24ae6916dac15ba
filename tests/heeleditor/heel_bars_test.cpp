// The heel editor's string table, colour bar and tool box: the table Kelvary loads instead of
// Hosmera's, the bar's hit-testing and which colour changes it announces, and the tool box's
// choice, driven through the real widgets.
#include "heeleditor/ColorBarModel.h"
#include "heeleditor/DrawSettings.h"
#include "heeleditor/HeelColours.h"
#include "heeleditor/widgets/ColorBar.h"
#include "heeleditor/widgets/ToolBoxBarEx.h"
#include "tests/heeleditor/KelvaryTable.h"

#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include <vector>

using namespace kelvary;

namespace {

// Decodes the literal as UTF-8, so the Chinese expectations compare character by character with
// the QStrings from the table.
QString U(const char* utf8) { return QString::fromUtf8(utf8); }

// Integer midpoint: colour cell 0 spans x 102 to 135, which gives 118. The result stays clear of
// the right and bottom edges, which hit-testing counts as outside.
QPoint Centre(const RECT& r) { return QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2); }
// The same midpoint as a POINT, which the model takes; the widget tests need the QPoint form for
// QTest.
POINT CentrePt(const RECT& r) { return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

// ---- string table ----

TEST(KelvaryStrings, BothLanguagesLoadFromTheProgramsLanguageFolder)
{
    struct Case
    {
        const char* abbrev;
        UINT id;
        const char* text;
    };
    // Entry 103 packs nine tool names into one text, one per line; the ninth is the name the later
    // tests expect at index 8. The %d of 106 and 107 comes back unformatted.
    const Case cases[] = {
        {"CHS", 103, "无操作\n矩形选择\n清空花样\n画笔\n直线\n矩形\n加减行\n加减列\n填充"},
        {"CHS", 104, "画图工具"},
        {"CHS", 106, "撤消%d个动作"},
        {"CHS", 107, "恢复%d个动作"},
        {"CHS", 110, "当前设置"},
        {"CHS", 123, "袜跟提花"},
        {"CHS", 149, "颜色"},
        {"CHS", IDS_HEIGHT_TITLE, "设置高度"},
        {"CHS", IDS_LINE_GAP_LABEL, "隔"},
        {"CHS", FormLabelId(1065), "常规袜跟设置"},
        {"ENU", 123, "Heel Jacquard"},
        {"ENU", 110, "Current Settings"},
        {"ENU", IDS_HEIGHT_LABEL, "Height:"},
    };
    for (const Case& c : cases) {
        // One scope per case: the current table is emptied before each load and after each check,
        // so a text left from CHS can't satisfy an ENU case.
        KelvaryTableScope table(c.abbrev);
        ASSERT_TRUE(table.loaded) << c.abbrev;
        EXPECT_EQ(LoadResString(c.id), U(c.text)) << c.abbrev << " " << c.id;
    }
    EXPECT_TRUE(KelvaryLanguageFolder(QStringLiteral("/opt/k")).endsWith(QStringLiteral("/opt/k/cotton/Language")));
}

TEST(KelvaryStrings, EveryChineseEntryHasAnEnglishOne)
{
    // Two local tables, because the comparison needs both languages loaded at once.
    CStringTable chs, enu;
    const QString folder = KelvaryLanguageFolder(testsupport::BuildBinDir());
    ASSERT_TRUE(chs.LoadFile(KelvaryTablePath(folder, QStringLiteral("CHS"))));
    ASSERT_TRUE(enu.LoadFile(KelvaryTablePath(folder, QStringLiteral("ENU"))));
    // Equal counts close the gap the loop leaves: the loop only finds Chinese ids with no English
    // entry, while an extra English entry shows up here.
    EXPECT_EQ(chs.Count(), enu.Count());
    // The counter must be wider than 16 bits, or the condition would hold for every value and the
    // loop would never end.
    for (UINT id = 0; id <= 0xFFFF; ++id)
        if (chs.Has(id)) {
            EXPECT_TRUE(enu.Has(id)) << id;
        }
}

TEST(KelvaryStrings, AMissingTableKeepsTheCurrentOne)
{
    KelvaryTableScope table("CHS");
    ASSERT_TRUE(table.loaded);
    // The failed load has to come after a successful one: entry 123 must still give the Chinese
    // text, so a load that empties the table first would fail here.
    EXPECT_FALSE(LoadKelvaryStringTable(QStringLiteral("XYZ"), KelvaryLanguageFolder(testsupport::BuildBinDir())));
    EXPECT_EQ(LoadResString(123), U("袜跟提花"));
    EXPECT_EQ(KelvaryToolNames().value(8), U("填充"));
    // Emptied while the scope is still alive; its destructor just clears the table once more.
    CurrentStringTable().Clear();
    // Without a table the tool box still gets nine English names.
    EXPECT_EQ(KelvaryToolNames().size(), 9);
    EXPECT_EQ(KelvaryToolNames().value(3), QStringLiteral("Pen"));
}

// ---- colour bar model ----

TEST(ColorBarModel, CellsAndPlacedRectangles)
{
    CColorBarModel bar(HeelColor(1), HeelColor(0));
    EXPECT_EQ(bar.CellAt(POINT{110, 30}), -1); // no cells before the rebuild
    bar.RebuildCells();
    // Cells are 33 wide and share their edges: cell 0 runs from 102 to 135, cell 1 from 135 to
    // 168.
    for (int i = 0; i < CColorBarModel::kCellCount; ++i) {
        const tagColorCell& c = bar.Cells()[static_cast<size_t>(i)];
        EXPECT_EQ(c.m_nIndex, i);
        EXPECT_EQ(c.m_color, HeelColor(i));
        EXPECT_EQ(c.m_strName, QString::number(i));
        EXPECT_EQ(c.m_rcCell.left, 102 + 33 * i);
        EXPECT_EQ(c.m_rcCell.right, 135 + 33 * i);
    }
    // Right and bottom edges are outside: x 135 is cell 1, y 56 no cell.
    EXPECT_EQ(bar.CellAt(POINT{134, 23}), 0);
    EXPECT_EQ(bar.CellAt(POINT{135, 55}), 1);
    EXPECT_EQ(bar.CellAt(POINT{135, 56}), -1);
    EXPECT_EQ(bar.CellAt(POINT{101, 30}), -1);
    // Cell 9 ends at 135 + 33 * 9 = 432, so this x is the first one past the row, as 101 is the
    // last one before it.
    EXPECT_EQ(bar.CellAt(POINT{432, 30}), -1);
    const RECT reset = CColorBarModel::Placed(CColorBarModel::kResetButton);
    EXPECT_EQ(reset.left, 5);
    EXPECT_EQ(reset.top, 53);
}

TEST(ColorBarModel, ClicksAnnounceOnlyChanges)
{
    using C = ColourChange;
    const COLORREF red = HeelColor(1), white = HeelColor(0), green = HeelColor(2);
    // The starting colours differ from both defaults, so the first reset has two changes to
    // announce.
    CColorBarModel bar(green, HeelColor(7));
    bar.RebuildCells();
    const POINT reset = CentrePt(CColorBarModel::Placed(CColorBarModel::kResetButton));
    const POINT swap = CentrePt(CColorBarModel::Placed(CColorBarModel::kSwapButton));

    // The vectors are compared in order: the foreground change has to come before the background
    // change.
    EXPECT_EQ(bar.LeftClick(reset), (std::vector<C>{{ColourSlot::Foreground, red}, {ColourSlot::Background, white}}));
    EXPECT_EQ(bar.Foreground(), red);
    EXPECT_EQ(bar.Background(), white);
    EXPECT_TRUE(bar.LeftClick(reset).empty()); // already the defaults

    EXPECT_EQ(bar.LeftClick(swap), (std::vector<C>{{ColourSlot::Foreground, white}, {ColourSlot::Background, red}}));
    EXPECT_EQ(bar.Foreground(), white);

    // Picking the cell of the current foreground announces nothing but picks it.
    EXPECT_TRUE(bar.LeftClick(CentrePt(CColorBarModel::CellRect(0))).empty());
    EXPECT_EQ(bar.PickedName(), QStringLiteral("0"));
    EXPECT_EQ(bar.LeftClick(CentrePt(CColorBarModel::CellRect(4))), (std::vector<C>{{ColourSlot::Foreground, HeelColor(4)}}));
    EXPECT_EQ(bar.PickedIndex(), 4);
    // Right click sets only the background and leaves the picked cell.
    EXPECT_EQ(bar.RightClick(CentrePt(CColorBarModel::CellRect(9))), (std::vector<C>{{ColourSlot::Background, HeelColor(9)}}));
    EXPECT_EQ(bar.PickedIndex(), 4);
    EXPECT_TRUE(bar.RightClick(reset).empty()); // the buttons answer the left button only
    // x 80 lies left of the first cell at 102 and the point is on neither button, so nothing
    // changes.
    EXPECT_TRUE(bar.LeftClick(POINT{80, 5}).empty());
    EXPECT_EQ(bar.Foreground(), HeelColor(4));
}

TEST(ColorBarModel, HoverSetsTheHotCellAndTooltip)
{
    CColorBarModel bar(0, 0);
    bar.RebuildCells();
    // MouseMove returns whether the hot cell changed, not whether the pointer is over a cell:
    // leaving cell 7 for empty space below also gives true.
    EXPECT_TRUE(bar.MouseMove(CentrePt(CColorBarModel::CellRect(7))));
    EXPECT_EQ(bar.HotCell(), 7);
    EXPECT_EQ(bar.ToolTip(), QStringLiteral("7"));
    EXPECT_FALSE(bar.MouseMove(POINT{CColorBarModel::CellRect(7).left, 23})); // same cell
    EXPECT_TRUE(bar.MouseMove(POINT{20, 20}));
    EXPECT_EQ(bar.HotCell(), -1);
    EXPECT_TRUE(bar.ToolTip().isEmpty());
}

// ---- colour bar widget ----

struct ColorBarFixture : ::testing::Test
{
    ColorBarFixture()
    {
        // The drawing settings outlive a single test and the bar takes its colours from them, so
        // they are reset before the bar is built.
        TheDrawSettings() = DrawSettings{};
        bar = std::make_unique<CColorBar>(QStringLiteral("Colours"));
        bar->resize(900, 95);
        bar->BindView(&view);
        bar->show();
        strip = bar->Strip();
    }
    // Declared before the bar, so it is destroyed after the bar that is bound to it.
    QWidget view;
    std::unique_ptr<CColorBar> bar;
    // Borrowed from the bar and valid only while the bar lives; the fixture doesn't delete it.
    CColorBarStrip* strip = nullptr;
};

TEST_F(ColorBarFixture, MouseButtonsPickForegroundAndBackground)
{
    // Each signal carries the slot first (0 foreground, 1 background) and then the colour.
    QSignalSpy spy(bar.get(), &CColorBar::colourChosen);
    EXPECT_EQ(bar->Model().Foreground(), HeelColor(1)); // taken from the drawing settings
    QTest::mouseClick(strip, Qt::LeftButton, {}, Centre(CColorBarModel::CellRect(3)));
    QTest::mouseClick(strip, Qt::RightButton, {}, Centre(CColorBarModel::CellRect(5)));
    // An ASSERT, because the lines after it index into the spy and need both entries to exist.
    ASSERT_EQ(spy.count(), 2);
    EXPECT_EQ(spy[0][0].toInt(), 0);
    EXPECT_EQ(spy[0][1].toUInt(), HeelColor(3));
    EXPECT_EQ(spy[1][0].toInt(), 1);
    EXPECT_EQ(spy[1][1].toUInt(), HeelColor(5));

    spy.clear();
    // The clicks above left colours 3 and 5, so going back to 1 and 0 changes both slots and gives
    // two signals.
    QTest::mouseClick(strip, Qt::LeftButton, {}, Centre(CColorBarModel::Placed(CColorBarModel::kResetButton)));
    EXPECT_EQ(bar->Model().Foreground(), HeelColor(1));
    EXPECT_EQ(bar->Model().Background(), HeelColor(0));
    ASSERT_EQ(spy.count(), 2);
    spy.clear();
    QTest::mouseClick(strip, Qt::LeftButton, {}, Centre(CColorBarModel::Placed(CColorBarModel::kSwapButton)));
    ASSERT_EQ(spy.count(), 2);
    EXPECT_EQ(spy[0][1].toUInt(), HeelColor(0));
    EXPECT_EQ(spy[1][1].toUInt(), HeelColor(1));
    spy.clear();
    // The frame's echo of a change announces nothing further.
    bar->SetForeground(HeelColor(0));
    // The swap already made colour 0 the foreground, so this click changes no colour.
    QTest::mouseClick(strip, Qt::LeftButton, {}, Centre(CColorBarModel::CellRect(0)));
    EXPECT_EQ(spy.count(), 0);
}

TEST_F(ColorBarFixture, HoverShowsTheCellName)
{
    QTest::mouseMove(strip, Centre(CColorBarModel::CellRect(7)));
    EXPECT_EQ(bar->Model().HotCell(), 7);
    EXPECT_EQ(strip->toolTip(), QStringLiteral("7"));
    // Left of the first cell and below the row, so no cell is hot and the tooltip is emptied.
    QTest::mouseMove(strip, QPoint(70, 80));
    EXPECT_TRUE(strip->toolTip().isEmpty());
    // The hint must reach the right edge of cell 9, x 432, or a layout could cut off the last
    // colours.
    EXPECT_GE(strip->minimumSizeHint().width(), CColorBarModel::CellRect(9).right);
}

// ---- tool box ----

TEST(ToolBox, ChoosingAToolAnnouncesItsTypeWithTheBarId)
{
    // Loaded before the box is built, because both the caption and the tool names are read from
    // the current table.
    KelvaryTableScope table("CHS");
    CToolBoxBarEx box(108, LoadResString(IDS_TOOLBOX_CAPTION));
    box.SetTools(KelvaryToolNames());
    box.show();
    ASSERT_EQ(box.ToolCount(), 9);
    EXPECT_EQ(box.ToolButton(8)->toolTip(), U("填充"));
    // Attached after the set-up, so only the choices below are counted.
    QSignalSpy spy(&box, &CToolBoxBarEx::toolChosen);
    // A choice made by code is announced like a click; it is the first of the three signals.
    box.SelectTool(0);
    QTest::mouseClick(box.ToolButton(4), Qt::LeftButton);
    QTest::mouseClick(box.ToolButton(8), Qt::LeftButton);
    // Valid indices are 0 to 8. This call must neither signal nor disturb the choice of tool 8.
    box.SelectTool(9); // no such tool
    ASSERT_EQ(spy.count(), 3);
    EXPECT_EQ(spy[0][1].toInt(), 0);
    // The first argument is the id given to the constructor, the second the tool's index.
    EXPECT_EQ(spy[1][0].toInt(), 108);
    EXPECT_EQ(spy[1][1].toInt(), 4);
    EXPECT_EQ(spy[2][1].toInt(), 8);
    EXPECT_EQ(box.SelectedTool(), 8);
    EXPECT_EQ(box.SelectedPage(), 0);
    // Exclusive: only the last choice stays pressed.
    int checked = 0;
    for (int i = 0; i < 9; ++i) checked += box.ToolButton(i)->isChecked() ? 1 : 0;
    EXPECT_EQ(checked, 1);
    EXPECT_TRUE(box.ToolButton(8)->isChecked());
}

} // namespace
