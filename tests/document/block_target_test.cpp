// A floating block placed into the layer of another view (the locked draw target, a draw-to-view
// command): only colours that layer holds land there, as only such colours reach the pen; a
// block with another colour is refused with a message and goes on floating, the layer unchanged
// and no action recorded. Within its own layer a block places whatever it holds. And every colour
// a view offers is what the saved file gives back.
#include "document/LayerExchange.h"
#include "patterndata/PatFile.h"
#include "document/ToolSelection.h"
#include "machines/MachineTables.h"
#include "platform/MessageBox.h"
#include "tests/document/ToolDocFixture.h"
#include "tools/SelMove.h"
#include "tools/SmallTools.h"

#include <QMimeData>

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

// Kept apart from the other test files built into the same translation unit.
namespace block_target_test {

namespace {

using namespace edittest;

constexpr int kPlating = 0;
constexpr int kMainFeeder = 1;
constexpr int kTuck = 32; // the plating layer's tuck colour
constexpr int kMachine6F = 4;

// How the block comes to float: lifted by the rectangle selection and dragged, or copied,
// pasted into the same tab and dragged (the clipboard tool).
enum class Way
{
    Selection,
    Paste,
};

class BlockIntoTargetLayer : public ToolDocFixture
{
protected:
    BlockIntoTargetLayer() { Fresh(); }

    // A new blank document whose plating and main feeder views offer the colours of a six-group
    // machine's layers: the plating background, fifteen feeder colours and the tuck; the main
    // feeder's seven.
    void Fresh()
    {
        MakeDocument(kDefaultWidth, kDefaultHeight);
        LegendContext plating;
        plating.machineType = kMachine6F;
        plating.columnMap = kColumnMap;
        plating.columnMapCount = int(std::size(kColumnMap));
        plating.colourGroups = 6;
        GetFeederNames(kMachine6F, plating.feederNames);
        View(kPlating).legend = BuildLegend(kPlating, plating);
        View(kMainFeeder).legend = BuildLegend(kMainFeeder, LegendContext{});
        boxes.shown.clear();
        GetToolSettings()->m_setUnmarked.clear();
        GetToolSettings()->m_setMarked.clear();
    }

    // Sets a cell of a layer in both copies.
    void Put(int kind, int x, int y, int value)
    {
        View(kind).Layers().m_bmpWork.Set(x, y, BYTE(value));
        View(kind).Layers().m_bmpBase.Set(x, y, BYTE(value));
    }
    std::vector<int> Cells(int kind) const
    {
        const CCellLayer& layer = views[std::size_t(kind)]->Layers().m_bmpWork;
        std::vector<int> cells;
        for (int y = 0; y < layer.Height(); ++y)
            for (int x = 0; x < layer.Width(); ++x)
                cells.push_back(layer.Get(x, y));
        return cells;
    }
    static void Set(std::vector<int>& cells, int x, int y, int value) { cells[std::size_t(y * kDefaultWidth + x)] = value; }

    // The block of the source view's cells (2..4, 0..1) floats at (5..7, 4..5).
    void Float(Way way, int source)
    {
        Choose(tooltype::kSelMove, source);
        Drag({POINT{2, 0}, POINT{4, 1}}, source);
        ASSERT_TRUE(Tool()->HasFloatingBitmap());
        if (way == Way::Selection) {
            // Taken by the cell beyond the block's corner (its every own cell is a handle), the
            // block follows the mouse until the next press.
            Down(5, 2, source);
            Up(5, 2, source);
            Move(8, 6, source, 0);
            return;
        }
        std::unique_ptr<QMimeData> clipboard;
        ASSERT_TRUE(exchange::CopyOrCutSelection(View(source), false, [&](std::unique_ptr<QMimeData> data) {
            clipboard = std::move(data);
            return true;
        }));
        ASSERT_EQ(exchange::PasteIntoView(View(source), clipboard.get()), exchange::PasteResult::Placed);
        ASSERT_TRUE(ToolAs<CClipboardMove>());
        // Pasted at the first cell shown, then dragged and let go.
        Down(1, 0, source);
        Move(6, 4, source);
        Up(6, 4, source);
    }
    // Where the block floats now.
    RECT Floating()
    {
        RECT r{};
        Tool()->GetSelRect(&r);
        return r;
    }

    static constexpr WORD kColumnMap[17] = {};
    CScriptedMessageBoxes boxes;
    CMessageBoxServiceScope boxScope{&boxes};
};

TEST_F(BlockIntoTargetLayer, OnlyColoursTheTargetLayerHoldsArePlacedThere)
{
    struct Case
    {
        const char* what;
        int source;
        int target;
        bool locked;
        int top, bottom;       // the block's two rows
        std::set<int> leftOut; // colours the block leaves behind (unmarked)
        bool placed;
    };
    const Case cases[] = {
        {"plating colour 11 and the tuck into the locked main feeder", kPlating, kMainFeeder, true, 11, kTuck, {}, false},
        {"one colour the main feeder lacks refuses the whole block", kPlating, kMainFeeder, true, 3, 11, {}, false},
        {"the next action only, sent to the main feeder", kPlating, kMainFeeder, false, 11, kTuck, {}, false},
        {"plating colours the main feeder holds", kPlating, kMainFeeder, true, 3, 5, {}, true},
        {"a colour the block leaves behind is not asked for", kPlating, kMainFeeder, true, 3, 11, {11}, true},
        {"main feeder colours into the plating layer", kMainFeeder, kPlating, true, 3, 6, {}, true},
        {"in its own layer a block places what it holds", kPlating, kPlating, true, 11, kTuck, {}, true},
    };
    for (const Way way : {Way::Selection, Way::Paste}) {
        for (const Case& c : cases) {
            const std::string what = std::string(c.what) + (way == Way::Selection ? ", selection" : ", pasted");
            Fresh();
            for (int x = 2; x <= 4; ++x) {
                Put(c.source, x, 0, c.top);
                Put(c.source, x, 1, c.bottom);
            }
            for (int colour : c.leftOut)
                GetToolSettings()->m_setUnmarked.insert(ColorTable[colour]);
            doc->m_bLockDrawTarget = c.locked ? 1 : 0;
            doc->SetDrawTarget(c.target);
            const std::vector<int> source = Cells(c.source);
            const std::vector<int> target = Cells(c.target);
            ASSERT_NO_FATAL_FAILURE(Float(way, c.source)) << what;
            const int undo = UndoCount();

            Down(10, 7, c.source); // outside: the block is placed
            Up(10, 7, c.source);
            if (!c.placed) {
                EXPECT_EQ(boxes.shown.size(), 1u) << what << ": one message";
                EXPECT_EQ(Cells(c.target), target) << what;
                EXPECT_EQ(Cells(c.source), source) << what;
                EXPECT_EQ(UndoCount(), undo) << what << ": no action";
                EXPECT_TRUE(HoldsFloatingBlock(Tool())) << what << ": the block goes on floating";
                const RECT r = Floating();
                EXPECT_EQ(r.left, 5) << what;
                EXPECT_EQ(r.top, 4) << what;
                EXPECT_EQ(doc->m_drawTargets, std::set<int>{c.target}) << what;
                continue;
            }
            EXPECT_TRUE(boxes.shown.empty()) << what << ": " << boxes.shown[0].text.toStdString();
            ASSERT_EQ(UndoCount(), undo + 1) << what;
            std::vector<int> want = target;
            if (way == Way::Selection) { // moved: the source rectangle is cleared in the layer drawn to
                for (int x = 2; x <= 4; ++x) {
                    Set(want, x, 0, 0);
                    Set(want, x, 1, 0);
                }
            }
            for (int x = 5; x <= 7; ++x) {
                if (!c.leftOut.count(c.top))
                    Set(want, x, 4, c.top);
                if (!c.leftOut.count(c.bottom))
                    Set(want, x, 5, c.bottom);
            }
            EXPECT_EQ(Cells(c.target), want) << what;
            if (c.source != c.target) {
                EXPECT_EQ(Cells(c.source), source) << what << ": the tab drawn in keeps its cells";
            }
            // Undoable as every action.
            EXPECT_EQ(doc->Undo(1), 1) << what;
            EXPECT_EQ(Cells(c.target), target) << what << ": undo";
            EXPECT_EQ(doc->Redo(1), 1) << what;
            EXPECT_EQ(Cells(c.target), want) << what << ": redo";
        }
    }
}

TEST_F(BlockIntoTargetLayer, EveryWayOfPlacingARefusedBlockLeavesTheLayerAlone)
{
    for (int x = 2; x <= 4; ++x) {
        Put(kPlating, x, 0, 11);
        Put(kPlating, x, 1, kTuck);
    }
    doc->m_bLockDrawTarget = 1;
    doc->SetDrawTarget(kMainFeeder);
    const std::vector<int> feeder = Cells(kMainFeeder);
    const std::vector<int> plating = Cells(kPlating);

    // Enter, the selection's and the pasted block's.
    for (const Way way : {Way::Selection, Way::Paste}) {
        ASSERT_NO_FATAL_FAILURE(Float(way, kPlating));
        boxes.shown.clear();
        Key(VK_RETURN);
        EXPECT_EQ(boxes.shown.size(), 1u);
        EXPECT_TRUE(HoldsFloatingBlock(Tool()));
        EXPECT_EQ(Tool()->m_bReady, 0);
        EXPECT_EQ(Cells(kMainFeeder), feeder);
        EXPECT_EQ(UndoCount(), 0);
        // A press outside again asks again; the block is still where it was dragged.
        Down(10, 7);
        Up(10, 7);
        EXPECT_EQ(boxes.shown.size(), 2u);
        EXPECT_EQ(Floating().left, 5);
    }

    // Choosing another tool, and the save, place a floating block first: refused alike.
    boxes.shown.clear();
    EXPECT_FALSE(CommitFloatingBlock(*doc));
    EXPECT_EQ(boxes.shown.size(), 1u);
    EXPECT_TRUE(HoldsFloatingBlock(Tool()));
    shell.toolBoxId = tooltype::kFreePen;
    EXPECT_FALSE(SelectTool(*doc, tooltype::kFreePen, kPlating));
    EXPECT_EQ(boxes.shown.size(), 2u);
    EXPECT_EQ(Cells(kMainFeeder), feeder);
    EXPECT_EQ(Cells(kPlating), plating);
    EXPECT_EQ(UndoCount(), 0);
}

// A command that needs the block placed (the save, the heel hand-over) stops when it cannot be:
// the block goes on floating and the message ends with the command's own line.
TEST_F(BlockIntoTargetLayer, ACommandThatNeedsARefusedBlockPlacedStops)
{
    for (int x = 2; x <= 4; ++x)
        Put(kPlating, x, 0, 11);
    doc->m_bLockDrawTarget = 1;
    doc->SetDrawTarget(kMainFeeder);
    ASSERT_NO_FATAL_FAILURE(Float(Way::Paste, kPlating));
    const std::vector<int> feeder = Cells(kMainFeeder);
    boxes.shown.clear();
    EXPECT_FALSE(PlaceFloatingBlockBefore(*doc, QStringLiteral("NOT SAVED")));
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_TRUE(boxes.shown[0].text.endsWith(QStringLiteral("\nNOT SAVED"))) << boxes.shown[0].text.toStdString();
    EXPECT_TRUE(HoldsFloatingBlock(Tool()));
    EXPECT_EQ(Cells(kMainFeeder), feeder);

    // A block that can be placed is placed, and the command goes on.
    doc->SetDrawTarget(kPlating);
    boxes.shown.clear();
    EXPECT_TRUE(PlaceFloatingBlockBefore(*doc, QStringLiteral("NOT SAVED")));
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_FALSE(HoldsFloatingBlock(Tool()));
}

TEST_F(BlockIntoTargetLayer, TheMessageNamesTheLayerAndTheColoursItLacks)
{
    for (int x = 2; x <= 4; ++x) {
        Put(kPlating, x, 0, 11);
        Put(kPlating, x, 1, kTuck);
    }
    doc->m_bLockDrawTarget = 1;
    doc->SetDrawTarget(kMainFeeder);
    ASSERT_NO_FATAL_FAILURE(Float(Way::Paste, kPlating));
    Key(VK_RETURN);
    ASSERT_EQ(boxes.shown.size(), 1u);
    QStringList views;
    GetViewNames(views, shell.machineType);
    const QString text = boxes.shown[0].text;
    EXPECT_TRUE(text.contains(views[kMainFeeder])) << text.toStdString();
    // The colours as the plating legend names them.
    EXPECT_TRUE(text.contains(GetLegendName(View(kPlating).legend, ColorTable[11]))) << text.toStdString();
    EXPECT_TRUE(text.contains(GetLegendName(View(kPlating).legend, ColorTable[kTuck]))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("%"))) << text.toStdString();
}

// What a layer may be given is what the file keeps: every colour the view of a layer offers is
// read back from a saved PAT file as it was written (the main feeder in its three bits, two on
// the terry type 48; the plating colours and the tuck in the colour word; the marker colour).
// Left out: the plating layer of the seven-group type 48, whose colours beyond the sixteen of a
// PAT colour word the save names, and the 2C layer of type 8, which a PAT file does not hold.
TEST(LayerColoursInTheFile, EveryColourAViewOffersIsReadBackAsItWasSaved)
{
    // A handler of its own: reading sets up its column map for the machine type.
    CPATDocX handler;
    const std::vector<std::pair<int, int>> leftOut = {{48, 0}, {8, 5}};
    for (const int machineType : {kMachine6F, 8, 22, 48, 52}) {
        const int groups = GetColorGroupCount(machineType);
        std::vector<WORD> map(ColumnMapEntryCount(DWORD(groups)), 0);
        LegendContext context;
        context.machineType = machineType;
        context.columnMap = map.data();
        context.columnMapCount = int(map.size());
        context.colourGroups = groups;
        GetFeederNames(machineType, context.feederNames);
        constexpr int width = 24;
        CBASEDATA data;
        PatternSizeRecord sizes{DWORD(width), DWORD(kViewKindCount), DWORD(groups), 0, 8, 8, 20};
        ASSERT_TRUE(data.Create(sizes));
        // Row k holds the colours of kind k, one a cell.
        std::vector<std::pair<int, std::vector<int>>> written;
        for (int kind = 0; kind < kControlStripKind; ++kind) {
            if (GetViewAvailability(machineType, kind) == 0
                || std::find(leftOut.begin(), leftOut.end(), std::pair(machineType, kind)) != leftOut.end())
                continue;
            std::vector<int> colours;
            for (const tagCOLOROBJ& entry : BuildLegend(kind, context))
                colours.push_back(GetPaletteIndex(COLORREF(entry.m_crColor)));
            ASSERT_LE(int(colours.size()), width);
            for (std::size_t i = 0; i < colours.size(); ++i)
                data.m_pCells[std::size_t(kind * width) + i].value[PatternCellByteOfViewKind(kind)] = BYTE(colours[i]);
            written.emplace_back(kind, colours);
        }
        QByteArray file;
        ASSERT_TRUE(handler.Write(file, &data, kFileTypePAT, machineType, nullptr)) << machineType;
        const std::unique_ptr<CBASEDATA> back = handler.Read(
            std::span<const BYTE>(reinterpret_cast<const BYTE*>(file.constData()), std::size_t(file.size())), kFileTypePAT,
            machineType);
        ASSERT_TRUE(back) << machineType;
        for (const auto& [kind, colours] : written) {
            std::vector<int> read;
            for (std::size_t i = 0; i < colours.size(); ++i)
                read.push_back(back->m_pCells[std::size_t(kind * width) + i].value[PatternCellByteOfViewKind(kind)]);
            EXPECT_EQ(read, colours) << "machine type " << machineType << ", kind " << kind;
        }
    }
}

} // namespace

} // namespace block_target_test
