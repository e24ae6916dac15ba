// The colour commands of the views: the floating block's colours and marks (with the marker
// colour of the layers whose cells hold it), a moved block over marker cells, the colours used in
// the selection, the colour context toolbar's buttons, the colour change and re-colouring.
#include "document/ColourCommands.h"

#include "machines/MachineTables.h"
#include "patterndata/PatFile.h"
#include "tests/document/EditingTestSupport.h"
#include "tests/document/InputViewDouble.h"
#include "tests/tools/ToolViewDouble.h"
#include "tools/SelMove.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

// Kept apart from the other test files built into the same translation unit.
namespace colour_commands_test {

namespace {

using namespace edittest;

constexpr int kWidth = 8;
constexpr int kHeight = 6;
constexpr BYTE kMarker = BYTE(kMarkerColorIndex);

COLORREF Pal(int i) { return ColorTable[i]; }

TEST(MarkerColour, TheLayersWhoseCellsHoldIt)
{
    for (int type = 0; type <= 53; ++type)
        for (int kind = 0; kind < kViewKindCount; ++kind) {
            const bool expected = (kind == 3 && (type == 22 || type == 23)) || (kind == 4 && (type == 8 || type == 38));
            EXPECT_EQ(UsesMarkerColour(type, kind), expected) << type << " " << kind;
        }
    EXPECT_EQ(FloatingColourIndex(kMarker, true), 1);
    EXPECT_EQ(FloatingColourIndex(kMarker, false), -1);
    EXPECT_EQ(FloatingColourIndex(19, false), 19);
    EXPECT_EQ(FloatingColourIndex(20, true), -1);
    EXPECT_EQ(FloatingIndexColours(1, true), (QList<COLORREF>{Pal(1), kMarkerColor}));
    EXPECT_EQ(FloatingIndexColours(2, true), (QList<COLORREF>{Pal(2)}));
}

TEST(FloatingColours, PresentAndMarkedColoursOfABlock)
{
    // A 3 × 2 block: red, white, blue; the marker, colour 25 and a cell outside the region.
    CCellLayer cells(3, 2);
    CCellLayer mask(3, 2, 1);
    cells.Set(0, 0, 1);
    cells.Set(2, 0, 3);
    cells.Set(0, 1, kMarker);
    cells.Set(1, 1, 25);
    cells.Set(2, 1, 5);
    mask.Set(2, 1, 0);
    const CFloatingBlock block(cells, mask);
    const CFloatingBlock white(CCellLayer(2, 2, 0));
    struct Case
    {
        const char* name;
        const CFloatingBlock* block;
        bool transparent;
        bool markerLayer;
        std::vector<int> present, marked;
        std::set<COLORREF> markedSet, unmarkedSet;
    };
    const Case cases[] = {
        {"block", &block, false, false, {0, 1, 3}, {0, 1, 3}, {Pal(0), Pal(1), Pal(3)}, {}},
        {"marker layer", &block, false, true, {0, 1, 3}, {0, 1, 3}, {Pal(0), Pal(1), Pal(3), kMarkerColor}, {}},
        {"transparent", &block, true, false, {0, 1, 3}, {1, 3}, {Pal(1), Pal(3)}, {Pal(0)}},
        {"all background, transparent", &white, true, false, {0}, {}, {}, {Pal(0)}},
        {"no block", nullptr, false, false, {}, {}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FloatingColourFlags present, marked;
        present.fill(7);
        marked.fill(7);
        ToolSettings settings;
        settings.m_setMarked = {Pal(9)};
        settings.m_setUnmarked = {Pal(8)};
        settings.m_bBitmapTransparent = c.transparent ? 1 : 0;
        RefreshFloatingColours(present, marked, settings, c.block, c.markerLayer);
        FloatingColourFlags expectPresent{}, expectMarked{};
        for (int i : c.present)
            expectPresent[std::size_t(i)] = 1;
        for (int i : c.marked)
            expectMarked[std::size_t(i)] = 1;
        EXPECT_EQ(present, expectPresent);
        EXPECT_EQ(marked, expectMarked);
        EXPECT_EQ(settings.m_setMarked, c.markedSet);
        EXPECT_EQ(settings.m_setUnmarked, c.unmarkedSet);
    }
}

// The block's colours are read over runs many cells at a time: the same flags and sets as a
// scan cell by cell, for runs broken at every place of a 32-cell step, masks with holes, a mask
// smaller than the cells and mask bytes other than 1.
TEST(FloatingColours, LongRunsGiveTheSameColoursAsACellByCellScan)
{
    const auto plain = [](FloatingColourFlags& present, FloatingColourFlags& marked, ToolSettings& settings,
                          const CFloatingBlock& block, bool markerLayer) {
        present.fill(0);
        marked.fill(0);
        settings.m_setMarked.clear();
        settings.m_setUnmarked.clear();
        for (int y = 0; y < block.Height(); ++y)
            for (int x = 0; x < block.Width(); ++x) {
                const int i = FloatingColourIndex(block.Get(x, y), markerLayer);
                if (i < 0 || present[std::size_t(i)])
                    continue;
                present[std::size_t(i)] = 1;
                marked[std::size_t(i)] = i == 0 && settings.m_bBitmapTransparent ? 0 : 1;
                for (COLORREF colour : FloatingIndexColours(i, markerLayer)) {
                    (marked[std::size_t(i)] ? settings.m_setMarked : settings.m_setUnmarked).insert(colour);
                    (marked[std::size_t(i)] ? settings.m_setUnmarked : settings.m_setMarked).erase(colour);
                }
            }
    };
    std::vector<CFloatingBlock> blocks;
    for (int breakAt = 0; breakAt < 33; ++breakAt) {
        CCellLayer cells(77, 3, 4);
        cells.Set(breakAt, 1, 6);
        cells.Set(76 - breakAt, 2, kMarker);
        blocks.emplace_back(cells);
        CCellLayer holes(77, 3, 1);
        holes.Set(breakAt, 1, 0);   // the new colour lies outside the block
        holes.Set(breakAt + 33, 2, 2); // any byte but 0 belongs
        blocks.emplace_back(cells, holes);
        blocks.emplace_back(cells, CCellLayer(70 - breakAt, 2, 1)); // the mask is smaller
    }
    for (std::size_t b = 0; b < blocks.size(); ++b)
        for (const bool markerLayer : {false, true})
            for (const bool transparent : {false, true}) {
                SCOPED_TRACE(std::to_string(b) + (markerLayer ? " marker layer" : "") + (transparent ? " transparent" : ""));
                FloatingColourFlags present, marked, expectPresent, expectMarked;
                ToolSettings settings, expected;
                settings.m_bBitmapTransparent = expected.m_bBitmapTransparent = transparent ? 1 : 0;
                RefreshFloatingColours(present, marked, settings, &blocks[b], markerLayer);
                plain(expectPresent, expectMarked, expected, blocks[b], markerLayer);
                EXPECT_EQ(present, expectPresent);
                EXPECT_EQ(marked, expectMarked);
                EXPECT_EQ(settings.m_setMarked, expected.m_setMarked);
                EXPECT_EQ(settings.m_setUnmarked, expected.m_setUnmarked);
            }
}

// A block lifted from a layer whose cells hold the marker colour and moved three cells right:
// with the layer's rule its marker cells go along, neither left behind nor lost.
TEST(FloatingColours, AMovedBlockTakesItsMarkerCellsAlong)
{
    CCellLayer layer(6, 2);
    layer.Set(0, 0, kMarker);
    layer.Set(1, 0, kMarker);
    layer.Set(0, 1, kMarker);
    layer.Set(1, 1, 1);
    const auto markers = [](const CCellLayer& l) {
        int n = 0;
        for (int y = 0; y < l.Height(); ++y)
            for (int x = 0; x < l.Width(); ++x)
                n += l.Get(x, y) == kMarker ? 1 : 0;
        return n;
    };
    for (const bool markerLayer : {true, false}) {
        SCOPED_TRACE(markerLayer ? "marker layer" : "without the layer's rule");
        tooltest::CToolViewDouble view(layer.Width(), layer.Height());
        CSelMove tool;
        tool.m_pTarget = &layer;
        tool.m_nLayerWidth = layer.Width();
        tool.m_nLayerHeight = layer.Height();
        tool.m_nCellSize = 5;
        tool.m_nViewKind = 3;
        tool.OnLButtonDown(&view, MK_LBUTTON, 0, 0);
        tool.OnMouseMove(&view, MK_LBUTTON, 1, 1);
        tool.OnLButtonUp(&view, 0, 1, 1);
        FloatingColourFlags present, marked;
        RefreshFloatingColours(present, marked, tool.m_settings, &tool.m_hBlock, markerLayer);
        for (int i = 0; i < 3; ++i)
            tool.OnKey(tooltest::KeyDown(VK_RIGHT), &view);
        CCellLayer moved = layer;
        tool.Apply(moved);
        if (markerLayer) {
            EXPECT_EQ(markers(moved), markers(layer));
            for (const POINT p : {POINT{0, 0}, POINT{1, 0}, POINT{0, 1}, POINT{1, 1}})
                EXPECT_EQ(moved.Get(p.x, p.y), 0) << p.x << "," << p.y;
            EXPECT_EQ(moved.Get(3, 0), kMarker);
            EXPECT_EQ(moved.Get(4, 0), kMarker);
            EXPECT_EQ(moved.Get(3, 1), kMarker);
            EXPECT_EQ(moved.Get(4, 1), 1);
        } else {
            EXPECT_EQ(markers(moved), 2 * markers(layer)) << "the marker cells are copied, not moved";
        }
    }
}

// A colour-change tool that records its set-up and replaces or swaps inside its region.
class CChangeDouble : public CMoveTool
{
public:
    std::unique_ptr<CMoveTool> Clone() const override { return std::make_unique<CChangeDouble>(*this); }
    void OnMouseMove(IToolView*, UINT, int, int) override {}
    void Apply(CCellLayer& layer) override
    {
        const int a = GetPaletteIndex(m_crFrom), b = GetPaletteIndex(m_crTo);
        for (int y = 0; y < layer.Height(); ++y)
            for (int x = 0; x < layer.Width(); ++x)
                if (m_hSelRgn && m_hSelRgn->Contains(x, y)) {
                    const int v = layer.Get(x, y);
                    if (v == a)
                        layer.Set(x, y, BYTE(b));
                    else if (m_nMode == 1 && v == b)
                        layer.Set(x, y, BYTE(a));
                }
    }
    COLORREF m_crFrom = CLR_INVALID;
    COLORREF m_crTo = CLR_INVALID;
    int m_nMode = 0;
};

class ColourCommands : public ::testing::Test
{
protected:
    ColourCommands()
    {
        // Each test starts without the colour change's set-up, whatever ran before in this runner
        // (registering the drawing tools installs it).
        SetColourChangeSetup({});
        SetDocumentShell(&shell);
        shell.machineType = 22;
        m_savedSettings = *GetToolSettings();
        doc = std::make_unique<CSockDoc>();
        doc->m_pData = std::make_unique<CBASEDATA>();
        doc->m_pData->Create(PatternSizeRecord{kWidth, kHeight, 6, 0, 8, 8, 20});
        shell.activeViewDocument = doc.get();
        for (int kind = 0; kind < kViewKindCount; ++kind) {
            views.push_back(std::make_unique<CFakeView>(kind, doc.get(), QSize(kWidth, kHeight), QSize(20, 20)));
            views.back()->legend = {tagCOLOROBJ(int(Pal(0)), QStringLiteral("底色")),
                                    tagCOLOROBJ(int(kind == 3 ? kMarkerColor : Pal(1)), QStringLiteral("1#")),
                                    tagCOLOROBJ(int(Pal(2)), QStringLiteral("二"))};
            doc->AttachView(views.back().get());
        }
        // The main layer: 1 1 2 0 ... in row 0, 3 in row 1, 40 at (7, 5).
        CCellLayer& main = View(0).Layers().m_bmpWork;
        main.Set(0, 0, 1);
        main.Set(1, 0, 1);
        main.Set(2, 0, 2);
        main.Set(0, 1, 3);
        main.Set(7, 5, 40);
        View(0).Layers().m_bmpBase = main;
    }
    ~ColourCommands() override
    {
        SetColourChangeSetup({});
        for (auto& view : views)
            doc->DetachView(view.get());
        doc.reset();
        static_cast<ToolSettings&>(*GetToolSettings()) = m_savedSettings;
        SetDocumentShell(nullptr);
    }

    CFakeView& View(int kind) { return *views[std::size_t(kind)]; }
    // The selection tool holding the rectangle (corners inclusive) of the main layer.
    void Select(int x1, int y1, int x2, int y2)
    {
        doc->SetTool(tooltype::kSelMove, false);
        doc->GetTool()->SetSelection(&View(0).Layers().m_bmpWork, x1, y1, x2, y2);
    }

    CTestToolScope tools;
    CEditingShell shell;
    std::unique_ptr<CSockDoc> doc;
    std::vector<std::unique_ptr<CFakeView>> views;

private:
    ToolSettings m_savedSettings;
};

TEST_F(ColourCommands, UsedColoursOfTheSelectionOrTheLayer)
{
    ColourLegend used;
    EXPECT_EQ(GetUsedColours(View(0), used), 5);
    EXPECT_EQ(used, (ColourLegend{{int(Pal(0)), QStringLiteral("底色")}, {int(Pal(1)), QStringLiteral("1#")},
                                  {int(Pal(2)), QStringLiteral("二")}, {int(Pal(3)), QString()}, {int(Pal(40)), QString()}}));
    Select(1, 0, 2, 0);
    EXPECT_EQ(GetUsedColours(View(0), used), 2);
    EXPECT_EQ(used, (ColourLegend{{int(Pal(1)), QStringLiteral("1#")}, {int(Pal(2)), QStringLiteral("二")}}));
}

TEST_F(ColourCommands, TheFloatingBlockOfTheDocumentAndTheContextButtons)
{
    // A block over the marker cells of the 1F layer of type 22.
    CCellLayer& layer = View(3).Layers().m_bmpWork;
    layer.Set(0, 0, kMarker);
    layer.Set(1, 0, 2);
    doc->SetTool(tooltype::kSelMove, false);
    doc->GetTool()->SetSelection(&layer, 0, 0, 1, 0);
    RefreshFloatingColours(*doc, 3);
    EXPECT_EQ(doc->m_bColourPresent[1], 1);
    EXPECT_EQ(doc->m_bColourPresent[2], 1);
    EXPECT_EQ(doc->m_bColourPresent[0], 0);
    EXPECT_TRUE(GetToolSettings()->m_setMarked.count(kMarkerColor));

    // One button per colour the block holds, in flag order.
    auto buttons = ContextColourButtons(*doc, View(3).Legend(), true);
    EXPECT_TRUE(buttons[0].shown);
    EXPECT_TRUE(buttons[0].marked);
    EXPECT_EQ(buttons[0].flag, 1);
    EXPECT_EQ(buttons[0].colour, kMarkerColor);
    EXPECT_EQ(buttons[0].label, QStringLiteral("1#"));
    EXPECT_EQ(buttons[1].flag, 2);
    EXPECT_EQ(buttons[1].label, QStringLiteral("二"));
    EXPECT_FALSE(buttons[2].shown);

    // A button leaves colour 1 (both its colours) alone, and the tool takes the settings.
    ASSERT_TRUE(ToggleContextColour(*doc, 1, true));
    EXPECT_EQ(doc->m_bColourMarked[1], 0);
    const ToolSettings& settings = doc->GetTool()->m_settings;
    EXPECT_TRUE(settings.m_setUnmarked.count(kMarkerColor) && settings.m_setUnmarked.count(Pal(1)));
    EXPECT_FALSE(settings.m_setMarked.count(kMarkerColor) || settings.m_setMarked.count(Pal(1)));
    EXPECT_TRUE(settings.m_setMarked.count(Pal(2)));
    ASSERT_TRUE(ToggleContextColour(*doc, 1, true));
    EXPECT_TRUE(doc->GetTool()->m_settings.m_setMarked.count(kMarkerColor));

    doc->SetTool(-1, false);
    doc->Editing().SetTool(*doc, 99, false); // no tool at all
    ASSERT_EQ(doc->GetTool(), nullptr);
    EXPECT_FALSE(ToggleContextColour(*doc, 2, false));
    RefreshFloatingColours(*doc, 3);
    EXPECT_EQ(doc->m_bColourPresent, FloatingColourFlags{});
}

// The buttons are named by the legend entry of their colour, not by its position in the legend,
// and the main layer's black tuck colour (palette entry 32) has a button of its own.
TEST_F(ColourCommands, ContextButtonsAreNamedByTheirColoursLegendEntry)
{
    CCellLayer& layer = View(0).Layers().m_bmpWork;
    layer.Set(0, 0, 14);
    layer.Set(1, 0, 15);
    layer.Set(2, 0, BYTE(kTuckColourValue));
    doc->SetTool(tooltype::kSelMove, false);
    doc->GetTool()->SetSelection(&layer, 0, 0, 2, 0);
    RefreshFloatingColours(*doc, 0);
    EXPECT_EQ(doc->m_bColourPresent[kTuckColourFlag], 1);
    EXPECT_TRUE(GetToolSettings()->m_setMarked.count(Pal(kTuckColourValue)));

    ColourLegend legend;
    for (int i = 0; i < 15; ++i)
        legend.append(tagCOLOROBJ(int(Pal(i)), QStringLiteral("C%1").arg(i)));
    legend.append(tagCOLOROBJ(int(Pal(kTuckColourValue)), QStringLiteral("Tuck")));
    const auto buttons = ContextColourButtons(*doc, legend, false);
    ASSERT_TRUE(buttons[0].shown && buttons[1].shown && buttons[2].shown);
    EXPECT_EQ(buttons[0].label, QStringLiteral("C14"));
    EXPECT_EQ(buttons[1].label, QStringLiteral("15")) << "not in the legend: its index";
    EXPECT_EQ(buttons[2].label, QStringLiteral("Tuck"));
    EXPECT_EQ(buttons[2].colour, Pal(kTuckColourValue));
    EXPECT_FALSE(buttons[3].shown);

    // Its button leaves the tuck colour out like any other.
    ASSERT_TRUE(ToggleContextColour(*doc, kTuckColourFlag, false));
    EXPECT_TRUE(doc->GetTool()->m_settings.m_setUnmarked.count(Pal(kTuckColourValue)));
}

TEST_F(ColourCommands, TheColourChangeWorksOnTheSelectionThroughTheColourChangeTool)
{
    RegisterTool(tooltype::kReplaceColor, [] { return std::make_unique<CChangeDouble>(); });
    CCellLayer& main = View(0).Layers().m_bmpWork;
    // Without the tool's set-up nothing is done and the commands stay disabled.
    EXPECT_FALSE(IsColourChangeEnabled(&View(0)));
    EXPECT_FALSE(ChangeColours(View(0), 0, Pal(1), Pal(2)));
    EXPECT_TRUE(doc->Editing().UndoNames().isEmpty());

    SetColourChangeSetup([](CMoveTool& tool, COLORREF from, COLORREF to, int mode) {
        auto& change = dynamic_cast<CChangeDouble&>(tool);
        change.m_crFrom = from;
        change.m_crTo = to;
        change.m_nMode = mode;
    });
    EXPECT_TRUE(IsColourChangeEnabled(&View(0)));
    EXPECT_FALSE(IsColourChangeEnabled(&View(kControlStripKind)));
    // A swap without a selection works on the whole layer.
    ASSERT_TRUE(ChangeColours(View(0), 1, Pal(1), Pal(2)));
    EXPECT_EQ(main.Get(0, 0), 2);
    EXPECT_EQ(main.Get(1, 0), 2);
    EXPECT_EQ(main.Get(2, 0), 1);
    EXPECT_EQ(doc->Editing().UndoNames(), QStringList{tooltype::Label(tooltype::kReplaceColor)});
    // A replacement inside the selection only.
    Select(0, 0, 0, 0);
    ASSERT_TRUE(ChangeColours(View(0), 0, Pal(2), Pal(3)));
    EXPECT_EQ(main.Get(0, 0), 3);
    EXPECT_EQ(main.Get(1, 0), 2);
    EXPECT_EQ(doc->Editing().UndoNames().size(), 2);
    EXPECT_EQ(doc->Undo(2), 2);
    EXPECT_EQ(main.Get(0, 0), 1);
}

TEST_F(ColourCommands, RecolouringCollectsTheMarkedColoursAndShowsTheLayersItGaveColours)
{
    // Without a selection every colour counts, in the order met.
    EXPECT_EQ(CollectRecolourColours(View(0)), (std::vector<COLORREF>{Pal(1), Pal(2), Pal(0), Pal(3), Pal(40)}));
    EXPECT_TRUE(CollectRecolourColours(View(4)).empty());
    // With one, only the colours the document marks.
    Select(0, 0, 2, 1);
    EXPECT_TRUE(CollectRecolourColours(View(0)).empty());
    doc->m_bColourMarked[2] = doc->m_bColourMarked[3] = 1;
    EXPECT_EQ(CollectRecolourColours(View(0)), (std::vector<COLORREF>{Pal(2), Pal(3)}));

    std::array<bool, 13> given{};
    std::vector<int> kinds;
    for (int kind = 3; kind <= 12 && kinds.size() < 2; ++kind)
        if (GetViewAvailability(shell.machineType, kind) != 0 && !doc->IsViewShown(kind))
            kinds.push_back(kind);
    ASSERT_EQ(kinds.size(), 2u);
    for (int kind : kinds)
        given[std::size_t(kind)] = true;
    View(0).SetCellSize(4);
    View(0).SetScrollPos(QPoint(8, 4));
    for (int kind : kinds)
        View(kind).SetCellSize(4);
    ShowRecolouredLayers(View(0), given);
    for (int kind : kinds) {
        EXPECT_TRUE(doc->IsViewShown(kind)) << kind;
        EXPECT_EQ(View(kind).ScrollPos(), QPoint(8, 4)) << kind;
    }
}

} // namespace

} // namespace colour_commands_test
