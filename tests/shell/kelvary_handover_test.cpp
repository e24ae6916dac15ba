// The heel-jacquard layer of a type-48 pattern handed from Hosmera's colour bar to the real heel
// editor, which draws and applies (or closes) by a script of its own actions: an applied picture,
// or after a close the layer as it went out, comes back as a floating block at the view's first
// visible cell, and the layer changes only when the designer drops it.
#include "common/CanvasSharedMemory.h"
#include "document/DrawingTools.h"
#include "document/HeelHandover.h"
#include "document/HosmeraDocManager.h"
#include "document/SockDoc.h"
#include "document/ToolFactory.h"
#include "document/widgets/ChildFrame.h"
#include "document/widgets/ColorBar.h"
#include "document/widgets/DrawView.h"
#include "heeleditor/CanvasHandoff.h"
#include "heeleditor/HeelShaping.h"
#include "machines/ClientNames.h"
#include "machines/Machine.h"
#include "machines/MachineTables.h"
#include "shell/ColumnMap.h"
#include "shell/widgets/HosmeraDocShell.h"
#include "shell/widgets/MainFrame.h"
#include "tests/shell/ShellTestSupport.h"
#include "tools/SmallTools.h"
#include "tools/ToolIds.h"
#include "tests/support/TestSupport.h"

#include <QMdiArea>
#include <QMimeData>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

#include <array>
#include <set>

namespace {

constexpr int kWidth = 60;
constexpr int kHeight = 40;
constexpr int kKind = heelhandover::kHeelJacquardKind;

class KelvaryHandOverTest : public shelltest::ShellFixture
{
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        for (const char* name : {kCanvasMappingPrefixEnv, heelhandover::kKelvaryProgramEnv, "HOS_KELVARY_SCRIPT"})
            ASSERT_FALSE(qEnvironmentVariableIsSet(name)) << name;
        qputenv(kCanvasMappingPrefixEnv, QByteArray("hose2e") + QByteArray::number(QCoreApplication::applicationPid()) + "_");
        qputenv(heelhandover::kKelvaryProgramEnv, (testsupport::BinaryDir() + QStringLiteral("/bin/kelvary")).toLocal8Bit());
        ASSERT_TRUE(CurrentStringTable().LoadFile(shelltest::BuiltTablePath(QStringLiteral("CHS"))));
        SetCurrentLanguage(2052);
        SetCurrentFileType(kFileTypePAT);
        RegisterDocHandlers();
        MachineDefinition definition;
        definition.ChineseName = QString::fromUtf8("测试机");
        definition.EnglishName = QStringLiteral("Test Machine");
        definition.T1C = definition.T2C = definition.T3C = definition.T4C = definition.T5C = 3;
        definition.flag = 48;
        SetCurrentMachineDefinition(definition);
        SetCurrentMachine(CreateMachine(48));
        ASSERT_TRUE(RebuildPatColumnMap());
        manager.AddDocTemplate(MakeSockDocTemplate());
        SetDocManager(&manager);
        SetDocumentShell(&shell);
        RegisterDrawingTools();

        frame = std::make_unique<CMainFrame>();
        ASSERT_TRUE(frame->LoadFrame());
        SetMainWindow(frame.get());
        frame->resize(1280, 800);
        frame->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(frame.get()));
        Open(PatternFile());
        ASSERT_TRUE(Doc());
        QTabBar* tabs = Child()->GetTabbedView()->tabBar();
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(kKind).center());
        ASSERT_EQ(frame->GetActiveDrawView(), View());
        ASSERT_TRUE(frame->ColorBar()->HandOverButton()->isVisible());
        m_before = View()->Layers().m_bmpWork;
        m_boxes.shown.clear();
    }

    void TearDown() override
    {
        for (const char* name : {kCanvasMappingPrefixEnv, heelhandover::kKelvaryProgramEnv, "HOS_KELVARY_SCRIPT"})
            qunsetenv(name);
        for (CDocument* doc : manager.Documents())
            doc->SetModifiedFlag(FALSE);
        frame->close();
        frame.reset();
        SetMainWindow(nullptr);
        for (int type = 0; type < tooltype::kCount; ++type)
            UnregisterTool(type);
        SetDocumentShell(nullptr);
        SetDocManager(nullptr);
        SetCurrentMachine(nullptr);
        SetCurrentMachineDefinition(MachineDefinition{});
        ShellFixture::TearDown();
    }

    // A heel-jacquard layer as the heel editor writes it: two colour areas stacked and a single
    // cell, each course with its overlap marks.
    QString PatternFile()
    {
        CBASEDATA data;
        PatternSizeRecord sizes;
        sizes.width = kWidth;
        sizes.height = kHeight;
        sizes.columnGroups = DWORD(GetColorGroupCount(GetCurrentMachineType()));
        sizes.feederMaskCount = 8;
        sizes.heelFeederMaskCount = 8;
        sizes.loopCount = 20;
        EXPECT_TRUE(data.Create(sizes));
        const CBaseDocX* pat = PatDocHandler();
        std::copy(pat->m_pColumnMap.get(), pat->m_pColumnMap.get() + pat->m_nColumnMapCount, data.m_pColumnMap.get());
        const int byte = PatternCellByteOfViewKind(kKind);
        // Rows of colour 1, then as many of colour 3, with their overlap marks at gap 1: 9 left,
        // 8 right.
        for (int y = 4; y < 20; ++y) {
            const int first = y < 12 ? 5 : 15, last = first + 9;
            for (int x = first - 2; x <= last + 2; ++x)
                data.m_pCells[std::size_t(y) * kWidth + std::size_t(x)].value[byte] =
                    BYTE(x == first - 2 ? 9 : x == last + 2 ? 8 : x == first - 1 || x == last + 1 ? 0 : y < 12 ? 1 : 3);
        }
        data.m_pCells[std::size_t(20) * kWidth + 38].value[byte] = 9;
        data.m_pCells[std::size_t(20) * kWidth + 40].value[byte] = 4;
        data.m_pCells[std::size_t(20) * kWidth + 42].value[byte] = 8;
        data.m_pszClientName = GetClientName(CurrentMachine()->GetClient()->m_nId);
        QByteArray file;
        EXPECT_TRUE(PatDocHandler()->Write(file, &data, kFileTypePAT, GetCurrentMachineType(), nullptr));
        return Write(QStringLiteral("HEEL.PAT"), file);
    }

    void Open(const QString& path)
    {
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(path)});
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(frame.get(), &enter);
        QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(frame.get(), &drop);
        QApplication::processEvents();
    }

    CChildFrame* Child() const { return qobject_cast<CChildFrame*>(frame->MdiArea()->activeSubWindow()); }
    CSockDoc* Doc() const { return Child() ? dynamic_cast<CSockDoc*>(Child()->Document()) : nullptr; }
    CDrawView* View() const { return Child()->GetTabbedView()->View(kKind); }
    CClipboardMove* FloatingBlock() const { return dynamic_cast<CClipboardMove*>(Doc()->GetTool()); }

    // The hand-over through the colour bar's button, Kelvary running the script.
    void HandOver(const char* script)
    {
        qputenv("HOS_KELVARY_SCRIPT", QFile::encodeName(Write(QStringLiteral("script.txt"), QByteArray(script))));
        QTest::mouseClick(frame->ColorBar()->HandOverButton(), Qt::LeftButton);
        QApplication::processEvents();
    }

    std::vector<BYTE> LayerBytes() const
    {
        std::vector<BYTE> bytes;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) bytes.push_back(BYTE(m_before.Get(x, y)));
        return bytes;
    }

    shelltest::StateScope state;
    CHosmeraDocManager manager;
    CHosmeraDocShell shell{&manager};
    std::unique_ptr<CMainFrame> frame;
    CCellLayer m_before;
};

TEST_F(KelvaryHandOverTest, ThePictureDrawnAndAppliedInKelvaryFloatsAtTheFirstVisibleCell)
{
    // What the designer sees in Kelvary, with the stroke that the script draws: colour 2 along
    // row 30 from column 8 to 20; then the apply's steps give the layer that must come back.
    std::optional<std::vector<BYTE>> display = kelvary::DisplayFromCanvas(LayerBytes(), kWidth, kHeight);
    ASSERT_TRUE(display);
    for (int x = 8; x <= 20; ++x) (*display)[std::size_t(30) * kWidth + std::size_t(x)] = 2;
    kelvary::HeelSettings heel;
    kelvary::InferGapsFromCanvas(LayerBytes(), kWidth, kHeight, heel);
    const std::optional<std::vector<BYTE>> expected = kelvary::CanvasFromDisplay(*display, kWidth, kHeight, heel);
    ASSERT_TRUE(expected);
    ASSERT_NE(*expected, LayerBytes());

    // Zoomed in and scrolled away from the top: the block goes to the first cell shown.
    View()->SetCellSize(40);
    View()->SetScrollPos(QPoint(0, 20 * 40));
    const int top = View()->ScrollPos().y() / View()->CellSize();
    ASSERT_GT(top, 0);
    HandOver("# the pen in green\n"
             "tool 3\n"
             "fore 2\n"
             "press 8 30\n"
             "move 14 30\n"
             "move 20 30\n"
             "release 20 30\n"
             "command 32859\n");
    ASSERT_TRUE(m_boxes.shown.empty()) << m_boxes.shown[0].text.toStdString();
    CClipboardMove* tool = FloatingBlock();
    ASSERT_TRUE(tool && tool->HasFloatingBitmap());
    const CCellLayer& block = tool->m_hBlock.m_cells;
    ASSERT_EQ(block.Width(), kWidth);
    ASSERT_EQ(block.Height(), kHeight);
    std::vector<BYTE> got;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) got.push_back(BYTE(block.Get(x, y)));
    EXPECT_EQ(got, *expected);
    RECT where;
    tool->GetSelRect(&where);
    EXPECT_EQ(where.left, 0);
    EXPECT_EQ(where.top, top);
    // The layer changes only when the designer drops the block; the blocks are gone.
    EXPECT_EQ(View()->Layers().m_bmpWork, m_before);
    EXPECT_EQ(CanvasDibMappingSize(), -1);
}

TEST_F(KelvaryHandOverTest, KelvaryClosedWithoutApplyingGivesTheLayerBackAsAFloatingBlock)
{
    HandOver("tool 3\n"
             "press 8 30\n"
             "release 20 30\n"
             "command 57665\n");
    EXPECT_TRUE(m_boxes.shown.empty());
    // The stroke drawn in Kelvary is not in it: the layer's own cells float at the first visible
    // cell (the top-left here), and the layer is unchanged until the block is dropped.
    CClipboardMove* tool = FloatingBlock();
    ASSERT_TRUE(tool && tool->HasFloatingBitmap());
    EXPECT_EQ(tool->m_hBlock.m_cells, m_before);
    RECT where;
    tool->GetSelRect(&where);
    EXPECT_EQ(where.left, 0);
    EXPECT_EQ(where.top, 0);
    EXPECT_EQ(View()->Layers().m_bmpWork, m_before);
    EXPECT_FALSE(Doc()->IsModified());
    EXPECT_EQ(CanvasDibMappingSize(), -1);

    // Enter drops it where it floats: the layer is what it was.
    QTest::keyClick(View(), Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_FALSE(FloatingBlock() && FloatingBlock()->HasFloatingBitmap());
    EXPECT_EQ(View()->Layers().m_bmpWork, m_before);
}

// An apply with nothing edited gives the layer back as it went, also the cells of its first
// half-row, which Kelvary's picture does not show.
TEST_F(KelvaryHandOverTest, AnUneditedApplyGivesTheLayerBackInEveryCell)
{
    View()->Layers().m_bmpWork.Row(0)[0] = 2;
    View()->Layers().m_bmpWork.Row(0)[5] = 6;
    m_before = View()->Layers().m_bmpWork;
    HandOver("command 32859\n");
    EXPECT_TRUE(m_boxes.shown.empty()) << m_boxes.shown[0].text.toStdString();
    CClipboardMove* tool = FloatingBlock();
    ASSERT_TRUE(tool && tool->HasFloatingBitmap());
    EXPECT_EQ(tool->m_hBlock.m_cells, m_before);
    EXPECT_EQ(CanvasDibMappingSize(), -1);
}

// A layer holding a value that no heel layer has (12, from a file) is refused by Kelvary at its
// start: it applies nothing, even when its script asks to, and the layer's own cells come back as
// after a close.
TEST_F(KelvaryHandOverTest, ALayerKelvaryRefusesComesBackAsItWent)
{
    View()->Layers().m_bmpWork.Row(30)[7] = 12;
    m_before = View()->Layers().m_bmpWork;
    HandOver("tool 3\n"
             "press 8 30\n"
             "release 20 30\n"
             "command 32859\n");
    EXPECT_TRUE(m_boxes.shown.empty()) << m_boxes.shown[0].text.toStdString();
    CClipboardMove* tool = FloatingBlock();
    ASSERT_TRUE(tool && tool->HasFloatingBitmap());
    EXPECT_EQ(tool->m_hBlock.m_cells, m_before);
    EXPECT_EQ(View()->Layers().m_bmpWork, m_before);
    EXPECT_EQ(CanvasDibMappingSize(), -1);
}

// Whatever the heel editor applies, with any gaps, passes the heel boundary check of a save:
// drawings of one to three areas (rectangles anywhere, some shaped), even and odd widths, gaps from
// 0 to past the width on either side. A boundary drawn wrong in the layer is still found.
TEST(HeelApplyAndBoundaryCheck, EveryAppliedHeelPassesTheCheckAndAWrongBoundaryStillFails)
{
    std::uint32_t seed = 52;
    auto next = [&seed](int n) {
        seed = seed * 1664525u + 1013904223u;
        return int((seed >> 8) % std::uint32_t(n));
    };
    int checked = 0;
    for (int round = 0; round < 400; ++round) {
        const int w = std::array{30, 31, 40, 57, 144}[std::size_t(next(5))];
        const int h = std::array{12, 30, 61}[std::size_t(next(3))];
        std::vector<BYTE> picture(std::size_t(w) * std::size_t(h), 0);
        for (int area = 0, areas = 1 + next(3); area < areas; ++area) {
            const BYTE colour = BYTE(std::array{1, 2, 3, 4, 5, 6, 7, 10}[std::size_t(next(8))]);
            const int x0 = next(w), y0 = next(h);
            const int x1 = std::min(w - 1, x0 + next(w)), y1 = std::min(h - 1, y0 + next(h));
            for (int y = y0; y <= y1; ++y)
                for (int x = x0; x <= x1; ++x) picture[std::size_t(y) * std::size_t(w) + std::size_t(x)] = colour;
        }
        kelvary::HeelSettings settings;
        settings.leftGap = next(w + 3);
        settings.rightGap = next(w + 3);
        if (next(3) == 0) {
            settings.shapingEnabled = true;
            settings.leftUpStep = next(4);
            settings.rightUpStep = next(4);
            settings.leftDownStep = next(4);
            settings.rightDownStep = next(4);
            std::unique_ptr<BYTE[]> shaped = kelvary::ShapeHeel(picture.data(), w, h, settings);
            ASSERT_TRUE(shaped);
            picture.assign(shaped.get(), shaped.get() + picture.size());
        }
        const std::optional<std::vector<BYTE>> layer = kelvary::CanvasFromDisplay(picture, w, h, settings);
        ASSERT_TRUE(layer);
        std::set<int> rows;
        FindHeelBoundaryErrors(rows, *layer, w, h);
        ASSERT_TRUE(rows.empty()) << "round " << round << ": " << w << " x " << h << ", gaps " << settings.leftGap << "/"
                                  << settings.rightGap << ", first row " << *rows.begin() + 1;
        if (std::count(layer->begin(), layer->end(), BYTE(9)) > 0) ++checked;

        // The same layer with one of its 9s moved onto the cell before an 8 of its row: refused.
        std::vector<BYTE> wrong = *layer;
        for (int y = 0; y < h; ++y) {
            BYTE* row = wrong.data() + std::size_t(y) * std::size_t(w);
            BYTE* eight = std::find(row, row + w, BYTE(8));
            if (eight == row + w || eight == row) continue;
            std::replace(row, eight, BYTE(9), BYTE(0));
            eight[-1] = 9;
            FindHeelBoundaryErrors(rows, wrong, w, h);
            EXPECT_TRUE(rows.count(y)) << "round " << round << ", row " << y + 1;
            break;
        }
    }
    EXPECT_GT(checked, 50); // most drawings got marks to check
}

} // namespace
