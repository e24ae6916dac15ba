// The canvas view's widget driven as the user drives it: drawing with the mouse, undo through the
// document, zoom about the centre, keys, and the picture it paints.
#include "heeleditor/widgets/DrawView.h"
#include "tests/heeleditor/HeelViewTestTools.h"
#include "tests/tools/CellPictures.h"

#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

using namespace kelvary;
using namespace heelviewtest;
using cellpictures::FromPicture;
using cellpictures::ToPicture;

namespace {

class TestDrawView : public CDrawView
{
public:
    std::unique_ptr<CMoveTool> CreateTool(int type) const override { return MakeTestTool(type); }
};

QRgb Rgb(int index) { return HeelColorTableRgb()[index] & 0xFFFFFFu; }

struct HeelViewWidget : ::testing::Test
{
    CKelvaryDoc doc;
    std::unique_ptr<TestDrawView> view;
    void SetUp() override
    {
        TheDrawSettings() = DrawSettings{};
        view = std::make_unique<TestDrawView>();
        view->resize(240, 180);
        view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    }
    void Load(const CCellLayer& picture, int tool)
    {
        std::vector<BYTE> bytes;
        for (int y = 0; y < picture.Height(); ++y)
            for (int x = 0; x < picture.Width(); ++x) bytes.push_back(BYTE(picture.Get(x, y)));
        ASSERT_TRUE(view->OnInitialUpdate(&doc, picture.Width(), picture.Height(), bytes.data(), qint64(bytes.size()), tool));
    }
    QImage Grab() const { return view->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32); }
    static QRgb At(const QImage& image, int x, int y) { return image.pixel(x, y) & 0xFFFFFFu; }
};

} // namespace

TEST_F(HeelViewWidget, MouseDragDrawsTheToolsCellsAndUndoRestores)
{
    Load(CCellLayer(30, 20), kToolFreePen);
    QWidget* vp = view->viewport();
    QTest::mousePress(vp, Qt::LeftButton, {}, QPoint(9, 9));
    QTest::mouseMove(vp, QPoint(15, 9));
    QTest::mouseMove(vp, QPoint(21, 10));
    // The gesture shows in the painted picture before it reaches the picture itself.
    EXPECT_EQ(At(Grab(), 16, 9), Rgb(1));
    EXPECT_EQ(view->m_working.Get(2, 1), 0);
    QTest::mouseRelease(vp, Qt::LeftButton, {}, QPoint(21, 10));
    EXPECT_EQ(view->m_working.Get(1, 1), 1);
    EXPECT_EQ(view->m_working.Get(2, 1), 1);
    EXPECT_EQ(view->m_working.Get(3, 1), 1);
    EXPECT_EQ(view->m_working.Get(4, 1), 0);
    EXPECT_EQ(doc.EntryCount(), 1);
    EXPECT_FALSE(view->HasMouseCapture());
    doc.Undo();
    EXPECT_EQ(view->m_working, CCellLayer(30, 20));
    EXPECT_EQ(At(Grab(), 16, 9), Rgb(0));
    doc.Redo();
    EXPECT_EQ(view->m_working.Get(2, 1), 1);
}

TEST_F(HeelViewWidget, RightDragOfThePenPaintsTheBackgroundColour)
{
    TheDrawSettings().background = HeelColor(4);
    Load(CCellLayer(30, 20), kToolFreePen);
    QWidget* vp = view->viewport();
    QTest::mousePress(vp, Qt::RightButton, {}, QPoint(3, 3));
    QTest::mouseMove(vp, QPoint(9, 3));
    QTest::mouseRelease(vp, Qt::RightButton, {}, QPoint(9, 3));
    EXPECT_EQ(view->m_working.Get(0, 0), 4);
    EXPECT_EQ(view->m_working.Get(1, 0), 4);
}

TEST_F(HeelViewWidget, ZoomCommandsKeepTheCellUnderTheCentre)
{
    Load(CCellLayer(100, 80), kToolFreePen);
    view->SetScrollPos(QPoint(120, 90));
    ASSERT_EQ(view->ScrollPos(), QPoint(120, 90));
    const QPoint centre(view->viewport()->width() / 2, view->viewport()->height() / 2);
    const POINT anchored = ClientToCell(centre, view->ScrollPos(), 6);
    EXPECT_TRUE(view->IsCommandEnabled(kIdZoomIn));
    ASSERT_TRUE(view->RunCommand(kIdZoomIn));
    EXPECT_EQ(view->CellSize(), 7);
    EXPECT_EQ(view->horizontalScrollBar()->maximum(), 700 - view->viewport()->width());
    POINT now = ClientToCell(centre, view->ScrollPos(), 7);
    EXPECT_EQ(now.x, anchored.x);
    EXPECT_EQ(now.y, anchored.y);
    // The frame's zoom message goes the same way back.
    doc.m_ptZoomAnchor = POINT{centre.x(), centre.y()};
    doc.m_ptScrollOrigin = POINT{view->ScrollPos().x(), view->ScrollPos().y()};
    ASSERT_TRUE(view->OnZoom(false, false));
    now = ClientToCell(centre, view->ScrollPos(), 6);
    EXPECT_EQ(now.x, anchored.x);
    EXPECT_EQ(now.y, anchored.y);
    for (int i = 0; i < 12; ++i) view->OnZoom(false, false);
    EXPECT_EQ(view->CellSize(), 1);
    EXPECT_FALSE(view->IsCommandEnabled(kIdZoomOut));
}

TEST_F(HeelViewWidget, PaintsCellsWithGridAboveCellSizeFourAndTheCrossHair)
{
    Load(FromPicture("RG..\n.B..\n....\n"), kToolFreePen);
    QImage image = Grab();
    const QRgb grey = 0x808080u;
    EXPECT_EQ(At(image, 0, 0), grey);    // grid
    EXPECT_EQ(At(image, 6, 3), grey);    // grid between the first two cells
    EXPECT_EQ(At(image, 24, 3), grey);   // the closing line of the canvas
    EXPECT_EQ(At(image, 3, 3), Rgb(1));  // cell (0, 0)
    EXPECT_EQ(At(image, 11, 5), Rgb(2)); // cell (1, 0)
    EXPECT_EQ(At(image, 9, 9), Rgb(3));  // cell (1, 1)
    EXPECT_EQ(At(image, 3, 9), Rgb(0));  // cell (0, 1)
    EXPECT_EQ(At(image, 100, 100), grey); // the background beyond the canvas

    // At cell size 4 there is no grid; cells are 4 pixels wide.
    view->OnZoom(false, false);
    view->OnZoom(false, false);
    ASSERT_EQ(view->CellSize(), 4);
    image = Grab();
    EXPECT_EQ(At(image, 0, 0), Rgb(1));
    EXPECT_EQ(At(image, 3, 3), Rgb(1));
    EXPECT_EQ(At(image, 4, 0), Rgb(2));
    EXPECT_EQ(At(image, 16, 0), grey);

    // The cross-hair XORs grey into the picture through the pointer.
    QTest::mouseMove(view->viewport(), QPoint(14, 30));
    image = Grab();
    EXPECT_EQ(At(image, 1, 30), grey ^ grey);
    EXPECT_EQ(At(image, 1, 2), Rgb(1));
    EXPECT_EQ(At(image, 14, 2), Rgb(0) ^ grey);
    EXPECT_EQ(view->CurrentTip(), "");
    QTest::mouseMove(view->viewport(), QPoint(1, 1));
    EXPECT_EQ(view->CurrentTip(), "(1,1)");
}

TEST_F(HeelViewWidget, KeysReachTheToolDownAndUp)
{
    Load(CCellLayer(30, 20), kToolFreePen);
    auto* pen = static_cast<StrokeTool*>(view->Tool());
    QTest::mouseMove(view->viewport(), QPoint(9, 9));
    const int moves = pen->m_nMoves;
    QTest::keyClick(view.get(), Qt::Key_Right);
    // The key-down is told the tool before the window's shortcuts could take it, then comes as
    // the key; then the key-up.
    ASSERT_EQ(pen->m_keys.size(), 3u);
    for (int i : {0, 1}) {
        EXPECT_EQ(pen->m_keys[std::size_t(i)].message, WM_KEYDOWN);
        EXPECT_EQ(pen->m_keys[std::size_t(i)].key, VK_RIGHT);
    }
    EXPECT_EQ(pen->m_keys[2].message, WM_KEYUP);
    // The handled arrow moved the pointer one cell on, and the pen saw it.
    EXPECT_GE(pen->m_nMoves, moves + 1);
    EXPECT_EQ(view->CurrentTip(), "(3,2)");
}

// The pen's arrow keys move the pointer a cell at a time. On a busy machine a key can come before
// the window system's echo of the move the key before made, and echoes may come merged: a late
// echo never takes the pointer back, and the next key steps on from the last step.
TEST_F(HeelViewWidget, LateEchoesOfTheArrowKeysPointerMovesTakeNothingBack)
{
    // Holds back the viewport's pointer moves; the test hands them over late.
    struct HoldMoves : QObject
    {
        bool eventFilter(QObject*, QEvent* event) override { return event->type() == QEvent::MouseMove; }
    } hold;
    auto keysWithEchoesHeld = [&](int count) {
        view->viewport()->installEventFilter(&hold);
        for (int i = 0; i < count; ++i) QTest::keyClick(view.get(), Qt::Key_Right);
        QCoreApplication::processEvents();
        view->viewport()->removeEventFilter(&hold);
    };
    Load(CCellLayer(30, 20), kToolFreePen);
    QTest::mouseMove(view->viewport(), QPoint(9, 9));
    ASSERT_EQ(view->CurrentTip(), "(2,2)");
    keysWithEchoesHeld(2);
    EXPECT_EQ(view->CurrentTip(), "(4,2)");
    // The echo of the first move comes after the second key.
    QTest::mouseMove(view->viewport(), QPoint(15, 9));
    EXPECT_EQ(view->CurrentTip(), "(4,2)");
    keysWithEchoesHeld(1);
    EXPECT_EQ(view->CurrentTip(), "(5,2)");
    // The echoes of the second and third come merged into one.
    QTest::mouseMove(view->viewport(), QPoint(27, 9));
    EXPECT_EQ(view->CurrentTip(), "(5,2)");
    // A key whose echo comes in time.
    QTest::keyClick(view.get(), Qt::Key_Right);
    QCoreApplication::processEvents();
    EXPECT_EQ(view->CurrentTip(), "(6,2)");
    // Then the pointer is the designer's again.
    QTest::mouseMove(view->viewport(), QPoint(9, 9));
    EXPECT_EQ(view->CurrentTip(), "(2,2)");
}

TEST_F(HeelViewWidget, CursorFollowsTheToolType)
{
    Load(CCellLayer(4, 4), kToolSelMove);
    EXPECT_EQ(view->viewport()->cursor().shape(), Qt::CrossCursor);
    view->ChooseToolFromToolBox(kToolFreePen);
    EXPECT_EQ(view->viewport()->cursor().shape(), Qt::BitmapCursor);
    view->ChooseToolFromToolBox(kToolDesign);
    EXPECT_EQ(view->viewport()->cursor().shape(), Qt::ArrowCursor);
}
