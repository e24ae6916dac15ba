// The template shape editor driven through its real controls: the size and tile it opens with,
// painting in the enlarged shape, switching sizes, OK and Cancel, and the saved files read back.
#include "common/StringTable.h"
#include "platform/MessageBox.h"
#include "tests/support/TestSupport.h"
#include "tools/ToolSettings.h"
#include "tools/widgets/PatStatic.h"
#include "tools/widgets/ShapeEditorDlg.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class ShapeEditorDialog : public ::testing::Test
{
protected:
    ShapeEditorDialog() : m_savedStrings(CurrentStringTable())
    {
        const QString table = CStringTable::TablePath(QDir(testsupport::BuildBinDir()).filePath("Language"),
                                                      QStringLiteral("Hosmera"), QStringLiteral("CHS"));
        EXPECT_TRUE(CurrentStringTable().LoadFile(table));
        settings.LoadShapes(QString(), [](const QString&, ShapeSet& shapes) {
            ShapeSet none;
            CloneShapes(shapes, none);
            return true;
        });
        settings.m_nTemplateSize = 8;
        settings.m_nTemplateShape = 10;
    }
    ~ShapeEditorDialog() override { CurrentStringTable() = m_savedStrings; }

    // Opens the editor as the main window's command does.
    std::unique_ptr<CShapeEditorDlg> Open()
    {
        auto dlg = std::make_unique<CShapeEditorDlg>();
        dlg->FreeShapes();
        CloneShapes(dlg->m_pShapeCopies, settings.m_pShapes);
        dlg->m_nSize = settings.m_nTemplateSize;
        dlg->SelectShape(settings.m_nTemplateShape);
        dlg->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(dlg.get()));
        return dlg;
    }

    // A press on cell (x, y) of the enlarged shape.
    static void PaintCell(CShapeEditorDlg& dlg, int x, int y)
    {
        const int zoom = CShapeEditorDlg::kEditorZoom;
        QTest::mouseClick(dlg.Editor(), Qt::LeftButton, {}, QPoint(zoom * x + zoom / 2, zoom * y + zoom / 2));
    }

    ToolSettingsEx settings;
    CScriptedMessageBoxes boxes;

private:
    CStringTable m_savedStrings;
    CMessageBoxServiceScope m_boxScope{&boxes};
};

} // namespace

TEST_F(ShapeEditorDialog, OpensOnTheCurrentTemplateAndPaints)
{
    auto dlg = Open();
    EXPECT_EQ(dlg->windowTitle(), QStringLiteral("花样编辑"));
    ASSERT_EQ(dlg->SizeList()->count(), 13);
    EXPECT_EQ(dlg->SizeList()->currentItem()->text(), QStringLiteral("8x8"));
    EXPECT_EQ(dlg->m_nSize, 8);
    EXPECT_EQ(dlg->m_nShape, 10);
    EXPECT_TRUE(dlg->Tile(10)->m_bEdge);
    EXPECT_EQ(dlg->Editor()->Bitmap(), &dlg->m_hTiles[10]);
    // Tiles go column by column: tile 1 lies below tile 0, tile 7 right of it.
    EXPECT_GT(dlg->Tile(1)->y(), dlg->Tile(0)->y());
    EXPECT_GT(dlg->Tile(7)->x(), dlg->Tile(0)->x());

    // A press paints ink into the tile, which the tile and the preview show; a double click
    // gives the ground back.
    PaintCell(*dlg, 2, 3);
    EXPECT_EQ(dlg->m_hTiles[10].pixelIndex(2, 3), 0);
    EXPECT_EQ(dlg->m_setEdited, (std::set<int>{10}));
    const QPointF cell(16 * 2 + 8, 16 * 3 + 8);
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonPress,
                              QEvent::MouseButtonDblClick, QEvent::MouseButtonRelease}) {
        const bool down = type != QEvent::MouseButtonRelease;
        QMouseEvent event(type, cell, dlg->Editor()->mapToGlobal(cell), Qt::LeftButton,
                          down ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(dlg->Editor(), &event);
    }
    EXPECT_EQ(dlg->m_hTiles[10].pixelIndex(2, 3), 1);

    // A drag paints every cell it crosses.
    QTest::mousePress(dlg->Editor(), Qt::LeftButton, {}, QPoint(8, 8));
    for (int x = 8; x < 16 * 4; x += 8) {
        QMouseEvent move(QEvent::MouseMove, QPointF(x, 8), dlg->Editor()->mapToGlobal(QPointF(x, 8)), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(dlg->Editor(), &move);
    }
    QTest::mouseRelease(dlg->Editor(), Qt::LeftButton, {}, QPoint(16 * 4 - 8, 8));
    for (int x = 0; x < 4; ++x) EXPECT_EQ(dlg->m_hTiles[10].pixelIndex(x, 0), 0) << x;
    EXPECT_EQ(dlg->m_hTiles[10].pixelIndex(4, 0), 1);

    // Another tile: the highlight moves and the editor shows it.
    QTest::mouseClick(dlg->Tile(3), Qt::LeftButton);
    EXPECT_EQ(dlg->m_nShape, 3);
    EXPECT_TRUE(dlg->Tile(3)->m_bEdge);
    EXPECT_FALSE(dlg->Tile(10)->m_bEdge);
    EXPECT_EQ(dlg->Preview()->Bitmap(), &dlg->m_hTiles[3]);
}

TEST_F(ShapeEditorDialog, OkSavesBothSizesAndCancelChangesNothing)
{
    QTemporaryDir dir;
    const QString folder = QDir(dir.path()).filePath(QStringLiteral("pattern"));
    {
        // Paint on size 6, switch to 9, paint, Cancel: nothing reaches the settings.
        auto dlg = Open();
        dlg->SizeList()->setCurrentRow(6 - 4);
        PaintCell(*dlg, 0, 0);
        QTest::mouseClick(dlg->CancelButton(), Qt::LeftButton);
        EXPECT_EQ(dlg->result(), QDialog::Rejected);
        EXPECT_EQ(*settings.m_pShapes[2], *MakeDefaultShapes(6));
    }

    auto dlg = Open();
    dlg->SizeList()->setCurrentRow(6 - 4);
    EXPECT_EQ(dlg->m_nShape, 0);
    EXPECT_TRUE(dlg->Tile(0)->m_bEdge);
    QTest::mouseClick(dlg->Tile(5), Qt::LeftButton);
    PaintCell(*dlg, 0, 0);
    dlg->SizeList()->setCurrentRow(9 - 4);
    EXPECT_EQ(dlg->m_hTiles[0].width(), 9);
    PaintCell(*dlg, 1, 1);
    QTest::mouseClick(dlg->OkButton(), Qt::LeftButton);
    ASSERT_EQ(dlg->result(), QDialog::Accepted);
    ASSERT_TRUE(ApplyShapeEditorResult(settings, *dlg, folder));
    EXPECT_EQ(settings.m_nTemplateSize, 9);
    EXPECT_EQ(settings.m_nTemplateShape, 0);

    // Read back from the files: both edits are there.
    const ShapeSet loaded = LoadShapeFiles(folder);
    EXPECT_EQ(loaded[2]->RowWord(5, 0), 0x007C);
    EXPECT_EQ(loaded[5]->RowWord(0, 1), 0x80BF);
    EXPECT_EQ(*loaded[2], *settings.m_pShapes[2]);
    EXPECT_TRUE(boxes.shown.empty());

    // A save that fails: a file in place of the 9 x 9 file cannot be replaced. The user is told,
    // the other files are written, and what was in the way is untouched.
    const QString nine = QDir(folder).filePath(QStringLiteral("9x9.SHP"));
    const QByteArray savedSix = testsupport::ReadAll(QDir(folder).filePath(QStringLiteral("6x6.SHP")));
    ASSERT_TRUE(QFile::remove(nine));
    ASSERT_TRUE(testsupport::WriteAll(QDir(nine).filePath(QStringLiteral("kept")), "old"));
    auto again = Open();
    PaintCell(*again, 8, 8);
    QTest::mouseClick(again->OkButton(), Qt::LeftButton);
    EXPECT_FALSE(ApplyShapeEditorResult(settings, *again, folder));
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_TRUE(boxes.shown[0].text.contains(QStringLiteral("9x9.SHP")));
    EXPECT_EQ(testsupport::ReadAll(QDir(nine).filePath(QStringLiteral("kept"))), QByteArray("old"));
    EXPECT_EQ(testsupport::ReadAll(QDir(folder).filePath(QStringLiteral("6x6.SHP"))), savedSix);
    // The edit is in use for this run.
    EXPECT_EQ(settings.m_pShapes[5]->RowWord(0, 8), 0x00FF);
}

TEST_F(ShapeEditorDialog, ReturnIsOkAndEscapeIsCancel)
{
    // The keys as a plain dialog takes them, with the focus in the size list: Return keeps the
    // edit of the shape on show (OK commits it), Escape leaves the shapes as they were.
    for (const bool returnKey : {true, false}) {
        SCOPED_TRACE(returnKey ? "Return" : "Escape");
        auto dlg = Open();
        PaintCell(*dlg, 2, 3);
        dlg->SizeList()->setFocus();
        QTest::keyClick(dlg->SizeList(), returnKey ? Qt::Key_Return : Qt::Key_Escape);
        EXPECT_FALSE(dlg->isVisible());
        ASSERT_EQ(dlg->result(), returnKey ? QDialog::Accepted : QDialog::Rejected);
        const bool edited = !(*dlg->m_pShapeCopies[8 - SHAPE_MIN_SIZE] == *settings.m_pShapes[8 - SHAPE_MIN_SIZE]);
        EXPECT_EQ(edited, returnKey) << "the painted cell reached the copies only through OK";
    }
}
