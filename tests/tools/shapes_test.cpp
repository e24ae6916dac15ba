/*
 * Saves shape sets to folders, loads them back and draws them as bitmaps, checking the stored
 * bytes, the fallback to full squares and what the user is told. A set has one slot per size, so
 * size N is at index N - SHAPE_MIN_SIZE. The tests mostly build a marked set, pass it through
 * SaveShapeFiles and LoadShapeFiles in a temporary folder and compare arrays or raw bytes. Message
 * boxes go to a scripted recorder, which must be installed before the call that may report,
 * because the tests count what it has collected.
 */
#include "common/SaveOutcome.h"
#include "platform/LastError.h"
#include "platform/MessageBox.h"
#include "platform/SafeFileSeam.h"
#include "tests/support/TestSupport.h"
#include "common/StringTable.h"
#include "tools/ShapeEditor.h"
#include "tools/TemplateShapes.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cerrno>
#include <gtest/gtest.h>

namespace {

QByteArray HeaderBytes(int width, int height)
{
    // Width and height sit in the low bytes of little-endian words, which is enough for sizes up
    // to 16: size 10 gives the bytes 10, 0.
    const char h[14] = {0, 0, static_cast<char>(width), 0, static_cast<char>(height), 0, 2, 0, 1, 1, 0, 0, 0, 0};
    // The length is passed because the header starts with a zero byte, where a plain C string
    // would end.
    return QByteArray(h, 14);
}

// A set with one recognisable shape per size: shape 3 has its top-left cell inked and its last
// row all ink.
ShapeSet MarkedSet()
{
    ShapeSet set;
    ShapeSet none;
    // Cloning from an empty set fills every size with its default shapes, so the loop below can
    // dereference each slot.
    CloneShapes(set, none);
    for (int n = SHAPE_MIN_SIZE; n <= SHAPE_MAX_SIZE; ++n) {
        ShapeArray& a = *set[static_cast<std::size_t>(n - SHAPE_MIN_SIZE)];
        // False means ink. For size 10 the row word goes from 0xC0FF to 0xC07F, since cell 0 is
        // the top bit of the low byte.
        a.SetCell(3, 0, 0, false);
        a.SetRowWord(3, n - 1, 0);
    }
    return set;
}

// Tries a real write instead of reading the permission bits, because some accounts and file
// systems do not enforce them. A probe that was created is removed again, so the folder stays as
// it was.
bool FolderRefusesWrites(const QString& folder)
{
    QFile probe(QDir(folder).filePath("probe"));
    const bool ok = probe.open(QIODevice::WriteOnly);
    if (ok) probe.remove();
    return !ok;
}

} // namespace

TEST(TemplateShapes, WithoutFilesEveryShapeIsAFullSquare)
{
    QTemporaryDir dir;
    CScriptedMessageBoxes boxes;
    CMessageBoxServiceScope scope(&boxes);
    const ShapeSet set = LoadShapeFiles(dir.path());
    for (int n = SHAPE_MIN_SIZE; n <= SHAPE_MAX_SIZE; ++n) {
        const ShapeArray* a = set[static_cast<std::size_t>(n - SHAPE_MIN_SIZE)].get();
        ASSERT_NE(a, nullptr);
        ASSERT_EQ(a->Size(), n);
        for (int i = 0; i < SHAPES_PER_SIZE; ++i)
            for (int y = 0; y < n; ++y)
                for (int x = 0; x < n; ++x) ASSERT_TRUE(a->IsGround(i, x, y));
        // Bits beyond N stay 0.
        EXPECT_EQ(a->RowWord(0, 0) & ~[n] { WORD w = 0; for (int x = 0; x < n; ++x) w |= ShapeArray::CellBit(x); return w; }(), 0);
        // The first colour is for ground and the last for ink, so a full square comes out entirely
        // white. Shape 48 is the last valid index.
        const QImage bmp = CreateShapeBitmap(RGB(255, 255, 255), n, 48, set, RGB(0, 0, 0));
        ASSERT_EQ(bmp.width(), n);
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) ASSERT_EQ(bmp.pixel(x, y), qRgb(255, 255, 255));
    }
    // Missing files are a normal state: they give defaults without a message.
    EXPECT_TRUE(boxes.shown.empty());
    // The low byte holds cells 0 to 7 from its top bit down, the high byte cells 8 to 15. Four
    // cells give 0x00F0; twelve fill the low byte and the top half of the high one, 0xF0FF.
    EXPECT_EQ(MakeDefaultShapes(4)->RowWord(0, 0), 0x00F0);
    EXPECT_EQ(MakeDefaultShapes(12)->RowWord(0, 0), 0xF0FF);
}

TEST(TemplateShapes, SaveAndLoadRoundTrip)
{
    QTemporaryDir dir;
    const ShapeSet set = MarkedSet();
    ASSERT_TRUE(SaveShapeFiles(set, dir.path()));
    const ShapeSet loaded = LoadShapeFiles(dir.path());
    for (int i = 0; i < SHAPE_SIZE_COUNT; ++i) EXPECT_EQ(*loaded[static_cast<std::size_t>(i)], *set[static_cast<std::size_t>(i)]);

    // The stored bytes: little-endian header, then the row words byte for byte, cell 0 = MSB.
    const QByteArray file = testsupport::ReadAll(QDir(dir.path()).filePath("10x10.SHP"));
    // Each of the 49 shapes stores one 2-byte word per row, hence 98 bytes for each row of the
    // size: 14 + 980 = 994 bytes here.
    ASSERT_EQ(file.size(), 14 + 10 * 98);
    EXPECT_EQ(file.left(14), HeaderBytes(10, 10));
    // Shape i starts at 14 + 2 * N * i, so shape 3 of size 10 starts at byte 74 and its last row
    // at 74 + 18 = 92.
    const int shape3 = 14 + 2 * 10 * 3;
    EXPECT_EQ(static_cast<BYTE>(file[shape3]), 0x7F);     // cells 1..7 ground, cell 0 ink
    EXPECT_EQ(static_cast<BYTE>(file[shape3 + 1]), 0xC0); // cells 8, 9 ground
    EXPECT_EQ(static_cast<BYTE>(file[shape3 + 2 * 9]), 0x00);
    // Shape 0 is unmarked, so its first row still has cells 8 and 9 as ground.
    EXPECT_EQ(static_cast<BYTE>(file[14 + 1]), 0xC0);

    // The shape's bitmap: ink at the top-left, ground beside it, the bottom row ink.
    const QImage bmp = CreateShapeBitmap(RGB(255, 255, 255), 10, 3, loaded, RGB(0, 0, 255));
    EXPECT_EQ(bmp.pixel(0, 0), qRgb(0, 0, 255));
    EXPECT_EQ(bmp.pixel(1, 0), qRgb(255, 255, 255));
    EXPECT_EQ(bmp.pixel(9, 0), qRgb(255, 255, 255));
    EXPECT_EQ(bmp.pixel(5, 9), qRgb(0, 0, 255));
    // Index 1 of the colour table is ground and index 0 is ink, matching the bits of the row
    // words.
    EXPECT_EQ(bmp.pixelIndex(1, 0), 1);
}

TEST(TemplateShapes, MalformedFilesFallBackToDefaults)
{
    // 402 bytes: a full size 4 body of 392 and 10 to spare. The counting values make a byte loaded
    // from the wrong offset show up.
    const QByteArray body4 = [] {
        QByteArray b;
        for (int i = 0; i < 4 * 98 + 10; ++i) b.append(static_cast<char>(i & 0xFF));
        return b;
    }();
    // fromFile is how many body bytes the loader should take over; the rest must equal the
    // defaults. The body of 101 bytes gives 100, because only whole row words count.
    struct Case { const char* what; const char* name; QByteArray content; int size; int fromFile; };
    const Case cases[] = {
        {"header of another size", "5x5.SHP", HeaderBytes(6, 6) + body4, 5, 0},
        {"shorter than a header", "4x4.SHP", HeaderBytes(4, 4).left(13), 4, 0},
        {"header without body", "4x4.SHP", HeaderBytes(4, 4), 4, 0},
        {"a body of 100 bytes", "4x4.SHP", HeaderBytes(4, 4) + body4.left(100), 4, 100},
        {"an odd body", "4x4.SHP", HeaderBytes(4, 4) + body4.left(101), 4, 100},
        {"extra bytes", "4x4.SHP", HeaderBytes(4, 4) + body4, 4, 4 * 98},
        {"not square", "4x4.SHP", HeaderBytes(4, 5) + body4, 4, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        ASSERT_TRUE(testsupport::WriteAll(QDir(dir.path()).filePath(c.name), c.content));
        const ShapeSet set = LoadShapeFiles(dir.path());
        const QByteArray got = set[static_cast<std::size_t>(c.size - SHAPE_MIN_SIZE)]->ToBytes();
        const QByteArray defaults = MakeDefaultShapes(c.size)->ToBytes();
        // Accepted bytes come back unchanged, even bits beyond N: byte 1 of the body is 0x01, a
        // cell that size 4 does not have.
        EXPECT_EQ(got.left(c.fromFile), body4.left(c.fromFile));
        EXPECT_EQ(got.mid(c.fromFile), defaults.mid(c.fromFile));
    }
}

TEST(TemplateShapes, AnUnreadableFileIsReportedAndDefaulted)
{
    // A name that cannot be opened as a file (a folder of that name).
    QTemporaryDir dir;
    ASSERT_TRUE(testsupport::WriteAll(QDir(dir.path()).filePath("7x7.SHP/inside"), "x"));
    CScriptedMessageBoxes boxes;
    CMessageBoxServiceScope scope(&boxes);
    const ShapeSet set = LoadShapeFiles(dir.path());
    EXPECT_EQ(*set[3], *MakeDefaultShapes(7));
    // Only the unreadable size is reported; the other sizes have no file and stay silent.
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_TRUE(boxes.shown[0].text.contains("7x7.SHP"));
}

TEST(TemplateShapes, SavingKeepsWhatCannotBeReplaced)
{
    // A missing folder: nothing written, false.
    QTemporaryDir dir;
    const QString missing = QDir(dir.path()).filePath("absent");
    EXPECT_FALSE(SaveShapeFiles(MarkedSet(), missing));
    EXPECT_FALSE(QFileInfo::exists(missing));

    // A size without an array keeps its file as it was.
    const QString five = QDir(dir.path()).filePath("5x5.SHP");
    // The 0x11 filling matches nothing a marked set would write, so an overwritten file cannot
    // pass for the old one.
    const QByteArray old = HeaderBytes(5, 5) + QByteArray(5 * 98, '\x11');
    ASSERT_TRUE(testsupport::WriteAll(five, old));
    ShapeSet set = MarkedSet();
    // Index 1 is size 5.
    set[1].reset();
    ASSERT_TRUE(SaveShapeFiles(set, dir.path()));
    EXPECT_EQ(testsupport::ReadAll(five), old);
    EXPECT_TRUE(QFileInfo::exists(QDir(dir.path()).filePath("16x16.SHP")));

    // A file that cannot be replaced (here a folder in its place): reported, false, the other
    // sizes still written.
    QFile::remove(QDir(dir.path()).filePath("6x6.SHP"));
    ASSERT_TRUE(testsupport::WriteAll(QDir(dir.path()).filePath("6x6.SHP/inside"), "x"));
    // Removed so that finding it again below proves the save went on past the failed size 6.
    QFile::remove(QDir(dir.path()).filePath("16x16.SHP"));
    {
        CScriptedMessageBoxes boxes;
        CMessageBoxServiceScope scope(&boxes);
        EXPECT_FALSE(SaveShapeFiles(MarkedSet(), dir.path()));
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_TRUE(boxes.shown[0].text.contains("6x6.SHP"));
        // A headline says what the names are, under the prompt caption.
        EXPECT_TRUE(boxes.shown[0].text.startsWith(LoadResString(IDS_SHAPES_FILES_NOT_SAVED, QString()))) << boxes.shown[0].text.toStdString();
        EXPECT_EQ(boxes.shown[0].caption, LoadResString(IDS_SHAPES_PROMPT, QStringLiteral("Prompt")));
        EXPECT_TRUE(QFileInfo(QDir(dir.path()).filePath("6x6.SHP")).isDir());
        EXPECT_TRUE(QFileInfo::exists(QDir(dir.path()).filePath("16x16.SHP")));
    }
    // The save above wrote size 5 as well, so the old content has to be put back before the next
    // check.
    ASSERT_TRUE(testsupport::WriteAll(five, old));

    // A folder that refuses writes: reported once, false, and the old file is intact.
    QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    // Write permission comes back before the skip too, or the temporary folder could not delete
    // its contents.
    if (!FolderRefusesWrites(dir.path())) {
        QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        GTEST_SKIP() << "permissions are not enforced here";
    }
    CScriptedMessageBoxes boxes;
    CMessageBoxServiceScope scope(&boxes);
    // The result is kept while permissions are restored, so the folder is writable again before
    // the checks and the cleanup.
    const bool saved = SaveShapeFiles(MarkedSet(), dir.path());
    QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    EXPECT_FALSE(saved);
    // One box covers all the sizes that failed, not one box each.
    EXPECT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(testsupport::ReadAll(five), old);
}

// Files renamed into place whose folder could not be flushed are saved: one warning (not an
// error) says so, and the save succeeds unless another size really failed.
TEST(TemplateShapes, FilesWhoseFolderIsNotFlushedAreSavedWithAWarning)
{
    // Only the folder flush is replaced, failing the POSIX way with -1 and errno. Writing and
    // renaming stay real, so the files do arrive on disk.
    safefile::SafeFileOps unflushed = safefile::SystemFileOps();
    unflushed.syncFolder = [](int) {
        errno = EIO;
        return -1;
    };
    const ShapeSet marked = MarkedSet();
    struct Case
    {
        const char* name;
        bool blockSix; // a folder in the place of 6x6.SHP: that size really fails
    };
    const Case cases[] = {{"every file unflushed", false}, {"one size failing besides", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        if (c.blockSix) {
            ASSERT_TRUE(testsupport::WriteAll(QDir(dir.path()).filePath("6x6.SHP/inside"), "x"));
        }
        CScriptedMessageBoxes boxes;
        CMessageBoxServiceScope scope(&boxes);
        bool saved = false;
        {
            // The replacement is confined to the save by this block; the checks and the load run
            // outside it.
            safefile::ScopedFileOps injected(unflushed);
            saved = SaveShapeFiles(marked, dir.path());
        }
        EXPECT_EQ(saved, !c.blockSix);
        // A real failure is shown first and the flush warning last, which is why the checks below
        // use the first and the last box.
        ASSERT_EQ(boxes.shown.size(), c.blockSix ? 2u : 1u);
        if (c.blockSix) {
            EXPECT_TRUE(boxes.shown[0].text.contains("6x6.SHP"));
            EXPECT_EQ(boxes.shown[0].flags & MB_ICONMASK, MB_ICONEXCLAMATION);
        }
        // Check the boxes before the load below: with a folder in place of 6x6.SHP, loading
        // reports a box of its own, which would change the count and might invalidate this
        // reference.
        const auto& warning = boxes.shown.back();
        // The single warning names the path of the smallest size, although the flush failed for
        // the other written files as well.
        EXPECT_EQ(warning.text, FolderNotFlushedText(GetShapeFilePath(SHAPE_MIN_SIZE, dir.path())));
        EXPECT_EQ(warning.flags & MB_ICONMASK, MB_ICONWARNING);
        // The files hold the new shapes.
        const ShapeSet read = LoadShapeFiles(dir.path());
        for (int n = SHAPE_MIN_SIZE; n <= SHAPE_MAX_SIZE; ++n) {
            if (c.blockSix && n == 6) continue;
            const std::size_t i = static_cast<std::size_t>(n - SHAPE_MIN_SIZE);
            EXPECT_EQ(*read[i], *marked[i]) << "size " << n;
        }
    }
}

TEST(TemplateShapes, NamesPathsHeadersAndIds)
{
    QTemporaryDir dir;
    EXPECT_EQ(FormatShapeName(8), "8x8");
    EXPECT_EQ(GetShapeFilePath(8, dir.path()), dir.path() + "/8x8.SHP");
    EXPECT_EQ(GetShapeFilePath(8, dir.path() + "/"), dir.path() + "/8x8.SHP");
    EXPECT_TRUE(GetShapeFilePath(3, dir.path()).isEmpty());
    EXPECT_TRUE(GetShapeFilePath(8, dir.path() + "/absent").isEmpty());
    // Cleared first so that the code read afterwards can only come from this call.
    SetLastError(0);
    EXPECT_TRUE(GetShapeFilePath(8, QString()).isEmpty());
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);

    ShapeFileHeader h;
    EXPECT_FALSE(NewShapeFileHeader(17, &h));
    ASSERT_TRUE(NewShapeFileHeader(9, &h));
    EXPECT_TRUE(IsValidShapeHeader(h));
    h.planes = 2;
    EXPECT_FALSE(IsValidShapeHeader(h));

    ShapeSet set = MarkedSet();
    // One shape past the last, one size past the largest and a negative shape. The set is full, so
    // the refusal comes from the arguments and not from an empty slot.
    for (auto [size, shape] : {std::pair{4, 49}, std::pair{17, 0}, std::pair{4, -1}}) {
        SetLastError(0);
        EXPECT_TRUE(CreateShapeBitmap(0xFFFFFF, size, shape, set, 0).isNull());
        EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    }
    EXPECT_TRUE(CreateMonoBitmap(3, 0, 1).isNull());
    const MonoBitmapInfo info = MakeMonoBitmapInfo(6, RGB(1, 2, 3), RGB(4, 5, 6));
    // DIB rows are padded to 4 bytes, so 6 rows take 24.
    EXPECT_EQ(info.bmiHeader.biSizeImage, 24u);
    // Entry 1 takes the second colour. Checking both red and blue catches a swap, as COLORREF and
    // the DIB colour table order them differently.
    EXPECT_EQ(info.bmiColors[1].rgbRed, 4);
    EXPECT_EQ(info.bmiColors[1].rgbBlue, 6);

    // Each word becomes a 4-byte row with its low byte first: 0xC07F gives 7F C0 and then padding,
    // so two words need 8 bytes.
    const WORD words[2] = {0xC07F, 0x0001};
    BYTE rows[8];
    DibRowsFromWords(words, 2, rows);
    EXPECT_EQ(rows[0], 0x7F);
    EXPECT_EQ(rows[1], 0xC0);
    EXPECT_EQ(rows[3], 0);
    WORD back[2];
    WordsFromDibRows(rows, 2, back);
    EXPECT_EQ(back[0], words[0]);
    EXPECT_EQ(back[1], words[1]);

    int size = 0, shape = 0;
    // The two conversions must be inverses over the whole id range.
    for (UINT id = ID_TEMPLATE_SHAPE_FIRST; id <= ID_TEMPLATE_SHAPE_LAST; ++id) {
        ASSERT_TRUE(ShapeFromCommandId(id, &size, &shape));
        ASSERT_EQ(ShapeCommandId(size, shape), id);
    }
    // Ids run through 49 shapes per size, starting with size 4 at 1097. So 1146 is the first shape
    // of size 5, and 1733 = 1097 + 12 * 49 + 48 is the last shape of size 16.
    ShapeFromCommandId(1146, &size, &shape);
    EXPECT_EQ(size, 5);
    EXPECT_EQ(shape, 0);
    ShapeFromCommandId(1733, &size, &shape);
    EXPECT_EQ(size, 16);
    EXPECT_EQ(shape, 48);
    EXPECT_FALSE(ShapeFromCommandId(1734, &size, &shape));
    EXPECT_FALSE(ShapeFromCommandId(1096, &size, &shape));

    // Copying into a set fills only the sizes present in both.
    ShapeSet partial;
    partial[0] = MakeDefaultShapes(4);
    // The source comes first here, while CloneShapes takes the target first. The result is the
    // number of sizes copied; only size 4 exists in both sets, and the empty slots stay empty.
    EXPECT_EQ(CopyShapes(set, partial), 1);
    EXPECT_EQ(*partial[0], *set[0]);
    EXPECT_EQ(partial[1], nullptr);
}
