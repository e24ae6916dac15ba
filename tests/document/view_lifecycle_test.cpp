// The layers of the pattern views over a document's life: which kinds get layers when their
// views start, a kind that is shown later, what empty layers meet (commits, undo, save), and
// where a committed action goes after a draw-to-view command.
#include "tests/document/DocTestSupport.h"
#include "tests/document/EditingTestSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>

namespace {

using edittest::CCountingView;

bool HasNoLayers(const IDocumentView& view)
{
    return view.Layers().m_bmpBase.IsEmpty() && view.Layers().m_bmpWork.IsEmpty();
}

QSize Size(const CCellLayer& layer) { return QSize(layer.Width(), layer.Height()); }

// One view of every kind, each started by the document and taken out of it again at the end.
class CViewSet
{
public:
    CViewSet()
    {
        for (int kind = 0; kind < kViewKindCount; ++kind)
            m_views[std::size_t(kind)] = std::make_unique<CCountingView>(kind);
    }
    ~CViewSet()
    {
        if (m_doc)
            for (auto& view : m_views)
                m_doc->DetachView(view.get());
    }
    // prepared: as a window starts them, the layers read for all views in one pass first.
    void Start(CSockDoc& doc, bool prepared = false)
    {
        m_doc = &doc;
        if (prepared)
            doc.PrepareViewLayers();
        for (auto& view : m_views)
            doc.InitialiseView(*view);
        if (prepared)
            doc.DropPreparedViewLayers();
    }
    CCountingView& operator[](int kind) { return *m_views[std::size_t(kind)]; }

private:
    CSockDoc* m_doc = nullptr;
    std::array<std::unique_ptr<CCountingView>, kViewKindCount> m_views;
};

class CStripShell : public CFakeDocumentShell
{
public:
    int LastControlColumn() const override { return lastControlColumn; }
    int lastControlColumn = 6;
};

// Files of a type of their own: the program's handlers, which other tests of this runner register
// for good, read PAT files first.
class ViewLifecycle : public doctest::DocumentTest
{
protected:
    ViewLifecycle()
    {
        strip.machineType = 0;
        strip.clientId = 0;
        SetDocumentShell(&strip);
    }

    CSockDoc* Open(const QString& name, std::unique_ptr<CBASEDATA> data)
    {
        doctest::WritePattern(don, Path(name), *data);
        return dynamic_cast<CSockDoc*>(manager.OpenDocumentFile(Path(name)));
    }

    CStripShell strip;
    doctest::CTestDocX don{kFileTypeDON, 0x1111};
};

TEST_F(ViewLifecycle, ALargeNewPatternMakesLayersOnlyForTheKindsItShows)
{
    dialogs.fileNew = FileNewRequest{512, 65535};
    auto* doc = dynamic_cast<CSockDoc*>(manager.OnFileNew());
    ASSERT_TRUE(doc);
    CViewSet views;
    views.Start(*doc);

    // Machine type 0 shows kinds 0..2 in a new pattern; the strip is seven columns wide.
    qint64 bytes = 0;
    for (int kind = 0; kind < kViewKindCount; ++kind) {
        const CViewLayers& layers = views[kind].Layers();
        bytes += layers.m_bmpBase.ByteCount() + layers.m_bmpWork.ByteCount();
        if (kind <= 2) {
            EXPECT_EQ(Size(layers.m_bmpWork), QSize(512, 65535)) << kind;
        } else if (kind != kControlStripKind) {
            EXPECT_TRUE(HasNoLayers(views[kind])) << kind;
        }
    }
    EXPECT_EQ(Size(views[kControlStripKind].Layers().m_bmpBase), QSize(7, 65535));
    EXPECT_EQ(bytes, 2 * (3 * 512LL * 65535 + 8LL * 65535));
    for (int kind = 3; kind <= 12; ++kind)
        EXPECT_FALSE(doc->IsViewShown(kind)) << kind;

    // Shown, a kind gets blank layers of the pattern's size; hidden again, it keeps them.
    CCountingView& colour = views[5];
    const int updates = colour.sizeUpdates;
    doc->ToggleView(5);
    EXPECT_EQ(Size(colour.Layers().m_bmpBase), QSize(512, 65535));
    EXPECT_EQ(Size(colour.Layers().m_bmpWork), QSize(512, 65535));
    EXPECT_EQ(colour.Layers().m_bmpWork.Get(511, 65534), 0);
    EXPECT_EQ(colour.sizeUpdates, updates + 1);
    EXPECT_GT(colour.invalidations, 0);
    colour.Layers().m_bmpWork.Set(3, 3, 1);
    doc->ToggleView(5);
    EXPECT_EQ(colour.Layers().m_bmpWork.Get(3, 3), 1);
    doc->ToggleView(5);
    EXPECT_EQ(colour.Layers().m_bmpWork.Get(3, 3), 1);
}

TEST_F(ViewLifecycle, LayersReadInOnePassAreTheLayersEachViewReadsForItself)
{
    const auto pattern = [] {
        auto data = doctest::MakeGoodPattern(61, 37);
        for (std::size_t i = 0; i < 61 * 37; ++i) {
            data->m_pCells[i].value[0] = BYTE(i % 5);
            data->m_pCells[i].value[2] = BYTE(i % 3 == 0);
        }
        data->m_pCells[61 * 37 - 1].value[5] = 2;  // kind 5, only in the last cell
        data->m_pCells[100].value[10] = 1;        // kind 9, which machine type 0 lacks
        data->m_pCells[7].value[9] = 4;           // the byte no kind shows
        data->m_pRows[3].value[kRowFeed2] = 2;
        return data;
    };
    // Each view reading its own layer, as the views of a headless document do.
    std::array<CViewLayers, kViewKindCount> each;
    std::array<bool, kViewKindCount> shown{};
    {
        CSockDoc* alone = Open("alone.don", pattern());
        ASSERT_TRUE(alone);
        CViewSet views;
        views.Start(*alone);
        for (int kind = 0; kind < kViewKindCount; ++kind) {
            each[std::size_t(kind)] = views[kind].Layers();
            shown[std::size_t(kind)] = alone->IsViewShown(kind) != FALSE;
        }
    }
    CSockDoc* together = Open("together.don", pattern());
    ASSERT_TRUE(together);
    CViewSet once;
    once.Start(*together, true);
    for (int kind = 0; kind < kViewKindCount; ++kind) {
        SCOPED_TRACE(kind);
        const CViewLayers& alone = each[std::size_t(kind)];
        EXPECT_EQ(once[kind].Layers().m_bmpWork, alone.m_bmpWork);
        EXPECT_EQ(once[kind].Layers().m_bmpBase, alone.m_bmpBase);
        EXPECT_EQ(HasNoLayers(once[kind]), alone.m_bmpBase.IsEmpty() && alone.m_bmpWork.IsEmpty());
        EXPECT_EQ(together->IsViewShown(kind) != FALSE, shown[std::size_t(kind)]);
    }
    EXPECT_EQ(once[5].Layers().m_bmpWork.Get(60, 36), 2);
    EXPECT_TRUE(together->IsViewShown(5));
    EXPECT_TRUE(HasNoLayers(once[4]));
    // Base and working copy share their cells until one is drawn on.
    EXPECT_TRUE(once[0].Layers().m_bmpWork.IsShared());
}

TEST_F(ViewLifecycle, UsedKindsAreLoadedAndShownWhereTheMachineHasThem)
{
    auto data = doctest::MakeGoodPattern(144, 40);
    data->m_pCells[77].value[5] = 2;  // kind 5
    data->m_pCells[5].value[10] = 1;  // kind 9, which machine type 0 lacks
    data->m_pRows[3].value[kRowFeed2] = 2;
    CSockDoc* doc = Open("used.don", std::move(data));
    ASSERT_TRUE(doc);
    strip.lastControlColumn = 32;
    CViewSet views;
    views.Start(*doc);

    EXPECT_EQ(views[5].Layers().m_bmpWork.Get(77, 0), 2);
    EXPECT_EQ(views[5].Layers().m_bmpBase.Get(77, 0), 2);
    EXPECT_TRUE(doc->IsViewShown(5));
    EXPECT_EQ(views[9].Layers().m_bmpWork.Get(5, 0), 1);
    EXPECT_FALSE(doc->IsViewShown(9));
    EXPECT_TRUE(HasNoLayers(views[4]));
    EXPECT_FALSE(doc->IsViewShown(4));
    const CCellLayer& strip33 = views[kControlStripKind].Layers().m_bmpWork;
    EXPECT_EQ(Size(strip33), QSize(33, 40));
    EXPECT_EQ(strip33.Get(6, 3), 2);

    EXPECT_FALSE(doc->IsKindBlankInData(5));
    EXPECT_TRUE(doc->IsKindBlankInData(4));
    EXPECT_FALSE(doc->IsKindBlankInData(kControlStripKind));
    EXPECT_EQ(doc->StripColumnCount(), 33);
    CSockDoc empty;
    EXPECT_TRUE(empty.IsKindBlankInData(0));

    // The cell tip passes over the kinds without layers.
    EXPECT_EQ(doc->GetCellInfoText(0, 0), QStringLiteral("(x= 1,y= 1)"));
}

TEST_F(ViewLifecycle, KindsWithoutLayersKeepTheirFileBytesAcrossSave)
{
    auto data = doctest::MakeGoodPattern(144, 40);
    for (DWORD i = 0; i < 144 * 40; ++i) {
        data->m_pCells[i].value[9] = 0x99; // shown by no view
        data->m_pCells[i].value[0] = BYTE(i % 3);
    }
    data->m_pCells[300].value[10] = 1; // kind 9, which machine type 0 lacks
    data->m_pCells[301].value[6] = 1;  // kind 6
    const std::vector<PatternCell> before(data->m_pCells.get(), data->m_pCells.get() + 144 * 40);
    CSockDoc* doc = Open("keep.don", std::move(data));
    ASSERT_TRUE(doc);
    CViewSet views;
    views.Start(*doc);
    views[0].Layers().m_bmpWork.Set(0, 0, 7);
    ASSERT_TRUE(doc->DoSave(Path("keep2.don")));

    const QByteArray image = doctest::ReadAll(Path("keep2.don"));
    auto saved = don.Read(std::span<const BYTE>(reinterpret_cast<const BYTE*>(image.constData()), std::size_t(image.size())), 12, 0);
    ASSERT_TRUE(saved);
    std::vector<PatternCell> expected = before;
    expected[0].value[0] = 7;
    EXPECT_EQ(std::memcmp(saved->m_pCells.get(), expected.data(), expected.size() * sizeof(PatternCell)), 0);
}

// --- a document with the test tools, for commits onto layers of every kind

class CColourBarShell : public edittest::CEditingShell
{
public:
    void UpdateColorBar(IDocumentView* view) override { bound.push_back(view); }
    std::vector<IDocumentView*> bound;
};

class ViewCommits : public ::testing::Test
{
protected:
    static constexpr int kWidth = 40;
    static constexpr int kHeight = 30;

    ViewCommits()
    {
        shell.machineType = 0;
        SetDocumentShell(&shell);
        doc = std::make_unique<CSockDoc>();
        doc->m_pData = std::make_unique<CBASEDATA>();
        doc->m_pData->Create(PatternSizeRecord{kWidth, kHeight, 6, 0, 8, 8, 20});
        for (int i = 0; i < kWidth * kHeight; ++i) {
            doc->m_pData->m_pCells[std::size_t(i)].value[0] = BYTE(i % 5);
            doc->m_pData->m_pCells[std::size_t(i)].value[3] = BYTE(i % 2);
        }
        views.Start(*doc);
    }
    ~ViewCommits() override { SetDocumentShell(nullptr); }

    // A pen stroke across the first row in its own colour, committed from a view of the kind.
    void Stroke(BYTE colour, int viewKind, int type = tooltype::kFreePen)
    {
        doc->SetTool(type, false);
        auto* pen = dynamic_cast<edittest::CTestPen*>(doc->GetTool());
        ASSERT_TRUE(pen);
        pen->m_points = {POINT{0, 0}, POINT{9, 0}};
        pen->m_nColour = colour;
        ASSERT_TRUE(doc->Editing().CommitToolAction(*doc, viewKind));
    }
    void Resize(int width, int height)
    {
        doc->SetTool(tooltype::kResize, false);
        auto* resize = dynamic_cast<edittest::CTestResize*>(doc->GetTool());
        ASSERT_TRUE(resize);
        resize->m_nNewWidth = width;
        resize->m_nNewHeight = height;
        ASSERT_TRUE(doc->Editing().CommitToolAction(*doc, 0));
    }
    int Cell(int kind, int x = 5, int y = 0) { return views[kind].Layers().m_bmpWork.Get(x, y); }

    edittest::CTestToolScope tools;
    CColourBarShell shell;
    std::unique_ptr<CSockDoc> doc;
    CViewSet views; // destroyed before the document
};

TEST_F(ViewCommits, EmptyLayersTakeNoActionAndFollowTheHistoryOnceShown)
{
    ASSERT_TRUE(HasNoLayers(views[5]));
    Resize(20, 10);
    Stroke(4, 0, tooltype::kInsertNullRow); // the row tool acts on every pattern layer
    EXPECT_TRUE(HasNoLayers(views[5]));
    EXPECT_EQ(Size(views[3].Layers().m_bmpWork), QSize(20, 10));

    // Shown now: the base copy at the main layer's base size, the working copy at its size.
    doc->ToggleView(5);
    EXPECT_EQ(Size(views[5].Layers().m_bmpBase), QSize(kWidth, kHeight));
    EXPECT_EQ(Size(views[5].Layers().m_bmpWork), QSize(20, 10));
    for (int undo = 1; undo <= 2; ++undo) {
        doc->Undo(1);
        EXPECT_EQ(Size(views[5].Layers().m_bmpWork), Size(views[0].Layers().m_bmpWork)) << undo;
    }
    EXPECT_EQ(Size(views[5].Layers().m_bmpWork), QSize(kWidth, kHeight));
    doc->Redo(2);
    EXPECT_EQ(Size(views[5].Layers().m_bmpWork), QSize(20, 10));
    EXPECT_EQ(Cell(5), 4); // the row tool's replay reaches the layer now
}

TEST_F(ViewCommits, AFoldedResizeLeavesEmptyLayersEmpty)
{
    Resize(20, 10);
    for (int i = 0; i < kUndoDepth; ++i)
        Stroke(BYTE(10 + i), 0);
    EXPECT_EQ(Size(views[0].Layers().m_bmpBase), QSize(20, 10)); // the resize is folded in
    EXPECT_TRUE(HasNoLayers(views[6]));
    doc->ToggleView(6);
    EXPECT_EQ(Size(views[6].Layers().m_bmpBase), QSize(20, 10));
    EXPECT_EQ(Size(views[6].Layers().m_bmpWork), QSize(20, 10));
}

TEST_F(ViewCommits, DrawToViewSendsTheNextActionOrEveryActionWhenLocked)
{
    const int invalidations = views[7].invalidations;
    doc->OnDrawToView(1);
    EXPECT_GT(views[7].invalidations, invalidations); // every view updates

    // Unlocked: the next stroke made in kind 0 lands in kind 1, then kind 0 is the target.
    const int before = Cell(0);
    Stroke(21, 0);
    EXPECT_EQ(Cell(1), 21);
    EXPECT_EQ(Cell(0), before);
    EXPECT_EQ(doc->m_drawTargets, std::set<int>{0});
    ASSERT_FALSE(shell.bound.empty());
    EXPECT_EQ(shell.bound.back(), &views[0]);
    Stroke(22, 0);
    EXPECT_EQ(Cell(0), 22);
    EXPECT_EQ(Cell(1), 21);

    // Locked: every stroke lands in kind 1.
    doc->OnToggleLockDrawTarget();
    doc->OnDrawToView(1);
    Stroke(23, 0);
    Stroke(24, 0);
    EXPECT_EQ(Cell(1), 24);
    EXPECT_EQ(Cell(0), 22);
    EXPECT_EQ(doc->m_drawTargets, std::set<int>{1});

    // The strip never becomes a target; a commit without a view binds no colour bar.
    doc->OnToggleLockDrawTarget();
    Stroke(25, kControlStripKind);
    EXPECT_EQ(doc->m_drawTargets, std::set<int>{1});
    EXPECT_EQ(shell.bound.back(), &views[kControlStripKind]);
    const std::size_t bindings = shell.bound.size();
    Stroke(26, -1);
    EXPECT_EQ(doc->m_drawTargets, std::set<int>{1});
    EXPECT_EQ(shell.bound.size(), bindings);
}

} // namespace
