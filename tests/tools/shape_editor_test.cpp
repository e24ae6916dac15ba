// The template shape editor's logic: which copy a size edits, how painted tiles go back into the
// row words, what a size change keeps, and how the result reaches the settings and the files.
#include "platform/MessageBox.h"
#include "tests/support/TestSupport.h"
#include "tools/ShapeEditor.h"
#include "tools/ToolSettings.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// An editor on default copies of every size, showing the size.
void Open(ShapeEditorModel& editor, int size, int shape = 0)
{
    ShapeSet none;
    CloneShapes(editor.m_pShapeCopies, none);
    editor.m_nSize = size;
    editor.SelectShape(shape);
    editor.BuildTiles(size);
    editor.AssignTiles();
    editor.SelectTile(editor.m_nShape);
}

// Paints a cell of the selected tile as the enlarged control does.
void PaintInk(ShapeEditorModel& editor, int x, int y)
{
    editor.m_hTiles[static_cast<std::size_t>(editor.m_nShape)].setPixel(x, y, 0);
    editor.OnTileEdited();
}

} // namespace

TEST(ShapeEditor, CommitPlacesInkBitsAndUsesTheSizesOwnCopy)
{
    // Ink at x of size N clears the bit of cell x in row word 0; the other cells stay ground.
    struct Case
    {
        int size;
        int x;
        WORD word; // the row word after the commit
    };
    const Case cases[] = {
        {16, 0, 0xFF7F},  // byte 0 = cells 0..7, the leftmost cell its top bit
        {16, 7, 0xFFFE},
        {16, 8, 0x7FFF},
        {16, 15, 0xFEFF},
        {9, 0, 0x807F},   // cells at or beyond N stay 0
        {9, 8, 0x00FF},
        {4, 3, 0x00E0},
    };
    for (const Case& c : cases) {
        ShapeEditorModel editor;
        Open(editor, c.size, 48);
        PaintInk(editor, c.x, 0);
        editor.CommitTileEdits();
        EXPECT_TRUE(editor.m_setEdited.empty());
        const ShapeArray* copy = editor.Copy(c.size);
        ASSERT_TRUE(copy);
        EXPECT_EQ(copy->RowWord(48, 0), c.word) << c.size << " x=" << c.x;
        EXPECT_EQ(copy->RowWord(48, 1), (*MakeDefaultShapes(c.size)).RowWord(48, 1));
        EXPECT_EQ(copy->RowWord(47, 0), (*MakeDefaultShapes(c.size)).RowWord(47, 0));
        // Only the copy of this size changed (size 16 is the last of the 13).
        for (int other = SHAPE_MIN_SIZE; other <= SHAPE_MAX_SIZE; ++other)
            if (other != c.size) {
                EXPECT_EQ(*editor.Copy(other), *MakeDefaultShapes(other)) << other;
            }
    }
}

TEST(ShapeEditor, SelectionAndSizeChanges)
{
    ShapeEditorModel editor;
    editor.SelectShape(49);
    EXPECT_EQ(editor.m_nShape, 0);
    Open(editor, 8, 10);
    EXPECT_EQ(editor.m_nShape, 10);
    EXPECT_EQ(editor.m_hTiles[10].width(), 8);

    // A tile out of range selects nothing; another tile says which one loses its highlight.
    EXPECT_FALSE(editor.SelectTile(49).selected);
    EXPECT_EQ(editor.m_nShape, 10);
    const ShapeEditorModel::Selection moved = editor.SelectTile(3);
    EXPECT_TRUE(moved.selected);
    EXPECT_EQ(moved.unhighlighted, 10);
    EXPECT_EQ(editor.SelectTile(3).unhighlighted, -1);

    // Painting on size 6, switching to 9 and painting there keeps both edits.
    EXPECT_FALSE(editor.ChangeSize(8));
    EXPECT_FALSE(editor.ChangeSize(17));
    ASSERT_TRUE(editor.ChangeSize(6));
    EXPECT_EQ(editor.m_nShape, 0);
    EXPECT_EQ(editor.m_hTiles[0].width(), 6);
    editor.SelectTile(5);
    PaintInk(editor, 0, 0);
    ASSERT_TRUE(editor.ChangeSize(9));
    EXPECT_TRUE(editor.m_setEdited.empty());
    PaintInk(editor, 1, 1);
    editor.CommitTileEdits();
    EXPECT_EQ(editor.Copy(6)->RowWord(5, 0), 0x007C);
    EXPECT_EQ(editor.Copy(9)->RowWord(0, 1), 0x80BF);

    // A size without a copy still shows default tiles; its edits go nowhere at the commit.
    editor.FreeShapes();
    EXPECT_FALSE(editor.Copy(9));
    editor.BuildTiles(9);
    EXPECT_TRUE(editor.SelectTile(0).selected);
    editor.OnTileEdited();
    editor.CommitTileEdits();
    EXPECT_TRUE(editor.m_setEdited.empty());
}

TEST(ShapeEditor, ApplyingTheResultSavesWhereTheUserMayWrite)
{
    ToolSettingsEx settings;
    settings.LoadShapes(QString(), [](const QString&, ShapeSet& shapes) {
        ShapeSet none;
        CloneShapes(shapes, none);
        return true;
    });
    ShapeEditorModel editor;
    Open(editor, 12, 30);
    PaintInk(editor, 11, 11);
    editor.CommitTileEdits();

    // The shapes folder is made on the first save; the settings take the shapes, size and shape.
    QTemporaryDir dir;
    const QString folder = QDir(dir.path()).filePath(QStringLiteral("program/pattern"));
    {
        CScriptedMessageBoxes boxes;
        CMessageBoxServiceScope scope(&boxes);
        EXPECT_TRUE(ApplyShapeEditorResult(settings, editor, folder));
        EXPECT_TRUE(boxes.shown.empty());
    }
    EXPECT_EQ(settings.m_nTemplateSize, 12);
    EXPECT_EQ(settings.m_nTemplateShape, 30);
    EXPECT_EQ(*settings.m_pShapes[8], *editor.Copy(12));
    const ShapeSet loaded = LoadShapeFiles(folder);
    EXPECT_EQ(*loaded[8], *editor.Copy(12));

    // A folder that cannot be made: the user is told, the shapes stay in use, nothing is written.
    const QString blocked = QDir(dir.path()).filePath(QStringLiteral("file"));
    ASSERT_TRUE(testsupport::WriteAll(blocked, "x"));
    PaintInk(editor, 0, 0);
    editor.CommitTileEdits();
    CScriptedMessageBoxes boxes;
    CMessageBoxServiceScope scope(&boxes);
    EXPECT_FALSE(ApplyShapeEditorResult(settings, editor, blocked + QStringLiteral("/pattern")));
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_TRUE(boxes.shown[0].text.contains(QStringLiteral("pattern")));
    EXPECT_EQ(*settings.m_pShapes[8], *editor.Copy(12));
    EXPECT_EQ(testsupport::ReadAll(blocked), QByteArray("x"));
}
