/*
 * Drives the picture import dialog through its own controls, using small image files written to a
 * temporary directory before each test. Selecting a file fills the info label, the size fields and
 * the preview; a level button then reduces the preview to a few palette indices, and Enter in the
 * name field accepts. The outcome is read from Result() and turned into the image to place by
 * PictureToImport(). The tests hold these stages together: preview and import must agree, a level
 * must not leak to a later picture, and a file that fails to load must leave the dialog usable.
 */
#include "dialogs/widgets/PictureImportDlg.h"

#include "common/widgets/PictureControls.h"
#include "tests/dialogs/DialogTestSupport.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSlider>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdint>
#include <set>

namespace {

// GoogleTest builds a new fixture for each test, so the files are written afresh and a test can't
// see what another did in its directory.
class PictureImportDlgTest : public dialogtest::DialogTest
{
protected:
    PictureImportDlgTest()
    {
        // All 72 pixels differ in colour, so a reduction to three levels is plain to see. The
        // factors stay inside a byte: x * 20 ends at 220 and y * 40 at 200.
        QImage photo(12, 6, QImage::Format_RGB32);
        for (int x = 0; x < photo.width(); ++x)
            for (int y = 0; y < photo.height(); ++y)
                photo.setPixel(x, y, qRgb(x * 20, y * 40, 255 - x * 20));
        photo.save(m_dir.filePath(QStringLiteral("photo.png")));
        // The sizes differ from file to file (12, 5, 7 and 120 wide), so a width alone tells a
        // test which picture is loaded.
        QImage other(5, 4, QImage::Format_RGB32);
        other.fill(qRgb(0, 128, 0));
        other.save(m_dir.filePath(QStringLiteral("other.png")));
        QImage palette(7, 3, QImage::Format_Indexed8);
        palette.setColorCount(2);
        palette.setColor(0, qRgb(0, 0, 0));
        palette.setColor(1, qRgb(255, 255, 255));
        palette.fill(1);
        palette.save(m_dir.filePath(QStringLiteral("palette.png")));
        // Photo-like: gradients under a fixed grain, thousands of colours.
        QImage grainy(120, 80, QImage::Format_RGB32);
        // A fixed start value and unsigned arithmetic, which wraps modulo 2^32, give the same
        // pixels on every run.
        std::uint32_t grain = 777;
        for (int y = 0; y < grainy.height(); ++y)
            for (int x = 0; x < grainy.width(); ++x) {
                grain = grain * 1103515245u + 12345u;
                // The remainder 0..40 is shifted to -20..20, and the cast comes before the
                // subtraction so that it can go negative. For the first pixel grain >> 16 is
                // 41700, the remainder is 3 and n is -17.
                const int n = int((grain >> 16) % 41) - 20;
                // The grain can push a channel out of range at the edges, hence the clamps: the
                // first pixel has a red of -17, stored as 0, and x = 119 with n = 20 gives 258,
                // stored as 255.
                grainy.setPixel(x, y, qRgb(std::clamp(x * 2 + n, 0, 255), std::clamp(y * 3 - n, 0, 255),
                                           std::clamp(255 - x - y + n, 0, 255)));
            }
        grainy.save(m_dir.filePath(QStringLiteral("grainy.png")));
        QFile cut(m_dir.filePath(QStringLiteral("cut.png")));
        QFile full(m_dir.filePath(QStringLiteral("photo.png")));
        // Needs photo.png saved above. Its first 40 bytes hold the PNG signature and the whole
        // header chunk (33 bytes) but no pixel data, so the file is recognisable as a PNG and
        // still can't be decoded.
        if (full.open(QIODevice::ReadOnly) && cut.open(QIODevice::WriteOnly)) cut.write(full.readAll().left(40));
    }

    QString Path(const char* name) const { return m_dir.filePath(QString::fromLatin1(name)); }

    // Picks the file in the list and presses Enter in the name field.
    static void ChooseByName(CFileDialogEx& dlg, const QString& name)
    {
        // These are the object names Qt's own file dialog gives its widgets; a native dialog would
        // have neither, and both pointers would be null. A failed ASSERT leaves only this helper,
        // so callers check dlg.result() afterwards.
        auto* edit = dlg.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        auto* buttons = dlg.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
        ASSERT_NE(edit, nullptr);
        ASSERT_NE(buttons, nullptr);
        dlg.selectFile(name); // the file picked in the list
        edit->setFocus();
        ASSERT_EQ(dlg.selectedFiles().size(), 1);
        ASSERT_TRUE(buttons->button(QDialogButtonBox::Open)->isEnabled());
        QTest::keyClick(edit, Qt::Key_Return);
    }

    // Collects palette indices, not colours, so the preview has to be an indexed image. The set is
    // sorted: *begin() is the lowest index and *rbegin() the highest, which callers may read only
    // once a picture is loaded, as the set is empty otherwise.
    static std::set<int> PreviewValues(const CFileDialogEx& dlg)
    {
        std::set<int> values;
        const QImage& preview = dlg.PreviewControl()->Picture().Preview();
        for (int x = 0; x < preview.width(); ++x)
            for (int y = 0; y < preview.height(); ++y)
                values.insert(preview.pixelIndex(x, y));
        return values;
    }

    // Removes the directory when the fixture is destroyed, after the dialogs local to the test
    // body are gone.
    QTemporaryDir m_dir;
};

TEST_F(PictureImportDlgTest, PreviewsAPictureAndReducesItToTheChosenLevels)
{
    CFileDialogEx dlg(nullptr, QString());
    dlg.setDirectory(m_dir.path());
    dlg.show();
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("加载位图文件"));
    // The filter is named in the interface language.
    EXPECT_EQ(dlg.nameFilters(), QStringList{QString::fromUtf8("图片(*.BMP *.JPG *.JPEG *.TIF *.TIFF *.PNG *.GIF)")});
    EXPECT_TRUE(dlg.testOption(QFileDialog::DontUseNativeDialog));
    EXPECT_FALSE(dlg.LevelButton(0)->isEnabled());

    dlg.OnFileSelected(Path("photo.png"));
    EXPECT_EQ(dlg.InfoLabel()->text(), QStringLiteral("图片大小: \n宽 12 X 高 6\n\n图片颜色: 24 位"));
    EXPECT_EQ(dlg.NewWidthEdit()->text(), QStringLiteral("12"));
    EXPECT_EQ(dlg.NewHeightEdit()->text(), QStringLiteral("6"));
    ASSERT_TRUE(dlg.LevelButton(1)->isEnabled());
    EXPECT_TRUE(dlg.Slider(0)->isEnabled());

    // Seeded before the click, because the click is what runs the reduction.
    dlg.PreviewControl()->Picture().SetRandomSeed(5);
    QTest::mouseClick(dlg.LevelButton(1), Qt::LeftButton); // 三值变换
    EXPECT_EQ(dlg.LevelButton(1)->text(), QStringLiteral("三值变换"));
    std::set<int> values = PreviewValues(dlg);
    // Level indices start at 1, so three levels use 1 to 3. Only the bounds are checked; the
    // reduction may use fewer.
    EXPECT_GE(*values.begin(), 1);
    EXPECT_LE(*values.rbegin(), 3);
    // A slider moved: reduced again, its parameter stored.
    dlg.Slider(2)->setFocus();
    QTest::keyClick(dlg.Slider(2), Qt::Key_PageUp);
    // The parameter is the slider position less 50: position 50 stores 0, position 60 stores 10.
    EXPECT_EQ(dlg.PreviewControl()->Picture().m_nParams[2], dlg.Slider(2)->value() - 50);
    values = PreviewValues(dlg);
    EXPECT_LE(*values.rbegin(), 3);

    // A palette picture: no level offered, none checked.
    dlg.OnFileSelected(Path("palette.png"));
    EXPECT_FALSE(dlg.LevelButton(1)->isEnabled());
    EXPECT_FALSE(dlg.LevelButton(1)->isChecked());
    EXPECT_FALSE(dlg.Slider(0)->isEnabled());

    // A damaged file: the reason shown, the picture before kept.
    dlg.OnFileSelected(Path("cut.png"));
    // 7 is the width of palette.png, so the failed load has not replaced it.
    EXPECT_EQ(dlg.PreviewControl()->Picture().Width(), 7);
    EXPECT_FALSE(dlg.InfoLabel()->text().isEmpty());
    EXPECT_NE(dlg.InfoLabel()->text(), QStringLiteral("图片大小: \n宽 7 X 高 3\n\n图片颜色: 1 位"));
}

// With the preview off nothing is loaded on selection, yet OK hands back the chosen file.
TEST_F(PictureImportDlgTest, OkTakesTheChosenFileEvenWithoutPreview)
{
    CFileDialogEx dlg(nullptr, QString());
    dlg.setDirectory(m_dir.path());
    dlg.show();
    dlg.OnFileSelected(Path("photo.png"));
    dialogtest::Click(dlg.NoPreviewCheck());
    ASSERT_TRUE(dlg.NoPreviewCheck()->isChecked());
    EXPECT_TRUE(dlg.InfoLabel()->text().isEmpty());
    EXPECT_EQ(dlg.PreviewControl()->Text(), QStringLiteral("处于非预览状态"));

    dlg.selectFile(Path("other.png"));
    // Still photo.png, 12 wide, although other.png is now selected.
    EXPECT_EQ(dlg.PreviewControl()->Picture().Width(), 12) << "nothing loaded without preview";
    ChooseByName(dlg, QStringLiteral("other.png"));
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    const PictureImportResult& result = dlg.Result();
    EXPECT_EQ(QFileInfo(result.path).fileName(), QStringLiteral("other.png"));
    // The picture comes from the file accepted, so OK itself has to load it when the preview did
    // not.
    EXPECT_EQ(result.picture.size(), QSize(5, 4));
    EXPECT_EQ(result.width, 5);
    EXPECT_EQ(result.bitCount, 24);
    EXPECT_EQ(result.levels, 0);
    // The new-size fields were filled by photo.png and not refreshed for other.png, so the result
    // pairs a width of 5 with a new width of 12.
    EXPECT_EQ(result.newWidth, 12) << "the fields as they stood";
}

// The second choice is made in the same dialog, which shows that a refusal leaves nothing behind
// that would block or alter a later OK.
TEST_F(PictureImportDlgTest, OkRefusesADamagedFileAndStaysOpen)
{
    CFileDialogEx dlg(nullptr, QString());
    dlg.setDirectory(m_dir.path());
    dlg.show();
    ChooseByName(dlg, QStringLiteral("cut.png"));
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_NE(dlg.result(), QDialog::Accepted);

    ChooseByName(dlg, QStringLiteral("photo.png"));
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.Result().picture.size(), QSize(12, 6));
    EXPECT_EQ(dlg.Result().newWidth, 12);
    EXPECT_EQ(dlg.Result().newHeight, 6);
}

// A chosen level is handed on: the import takes the reduced picture. The clustering reruns when a
// slider drag ends, not on each of its steps.
TEST_F(PictureImportDlgTest, TheReducedPictureIsHandedOnAndSlidersReduceOnRelease)
{
    CFileDialogEx dlg(nullptr, QString());
    dlg.setDirectory(m_dir.path());
    dlg.show();
    dlg.OnFileSelected(Path("photo.png"));
    CPictureReduction& picture = dlg.PreviewControl()->Picture();
    picture.SetRandomSeed(5);
    QTest::mouseClick(dlg.LevelButton(1), Qt::LeftButton); // three levels
    ASSERT_LE(*PreviewValues(dlg).rbegin(), 3);

    // While the slider is held the preview stays; on release it is reduced again (to the count
    // the picture holds now).
    picture.m_nClusters = 6;
    // The six clusters set above act as a probe: a reduction that runs from here on can produce
    // indices above 3, while an untouched preview stays at 3 or below.
    QSlider* slider = dlg.Slider(0);
    slider->setSliderDown(true);
    for (int v = 51; v <= 60; ++v)
        slider->setValue(v);
    EXPECT_LE(*PreviewValues(dlg).rbegin(), 3) << "no clustering during the drag";
    slider->setSliderDown(false); // emits the release
    EXPECT_GT(*PreviewValues(dlg).rbegin(), 3);
    EXPECT_EQ(picture.m_nParams[0], 10);
    // Back to the count of the checked button before OK, since the checks below expect three
    // levels.
    picture.m_nClusters = 3;

    ChooseByName(dlg, QStringLiteral("photo.png"));
    ASSERT_EQ(dlg.result(), QDialog::Accepted);
    const PictureImportResult& result = dlg.Result();
    EXPECT_EQ(result.levels, 3);
    const QImage taken = PictureToImport(result);
    ASSERT_EQ(taken.size(), QSize(12, 6));
    // Counts colours instead of indices, so the check doesn't depend on the pixel format of the
    // image taken.
    std::set<QRgb> colours;
    for (int y = 0; y < taken.height(); ++y)
        for (int x = 0; x < taken.width(); ++x)
            colours.insert(taken.pixel(x, y));
    EXPECT_LE(colours.size(), 3u) << "the reduced picture, not the photo";
    EXPECT_EQ(result.picture.size(), QSize(12, 6));
}

// What is placed is what the preview showed, and the same picture with the same settings gives
// the same reduction in every dialog.
TEST_F(PictureImportDlgTest, TheImportTakesExactlyThePreviewedReduction)
{
    QImage previews[2];
    QImage taken[2];
    for (int run = 0; run < 2; ++run) {
        CFileDialogEx dlg(nullptr, QString());
        dlg.setDirectory(m_dir.path());
        dlg.show();
        // No seed is set here, unlike in the tests above: the two runs can only match if a new
        // dialog starts its reduction from the same state.
        dlg.OnFileSelected(Path("grainy.png"));
        ASSERT_EQ(dlg.PreviewControl()->Picture().Width(), 120);
        QTest::mouseClick(dlg.LevelButton(1), Qt::LeftButton); // three levels
        // A deep copy, independent of the dialog, which is destroyed at the end of the pass.
        previews[run] = dlg.PreviewControl()->Picture().Preview().copy();
        ASSERT_EQ(PreviewValues(dlg), (std::set<int>{1, 2, 3}));
        ChooseByName(dlg, QStringLiteral("grainy.png"));
        ASSERT_EQ(dlg.result(), QDialog::Accepted);
        EXPECT_EQ(dlg.Result().levels, 3);
        taken[run] = PictureToImport(dlg.Result());
        EXPECT_EQ(taken[run], previews[run]) << run << ": the picture taken is the one previewed";
    }
    EXPECT_EQ(previews[1], previews[0]) << "the same reduction in a second dialog";
}

// A level chosen for one picture, then a palette picture (the levels clear and grey out), then
// the first picture again: no level is checked, so neither the preview nor the import is reduced.
TEST_F(PictureImportDlgTest, LevelsClearedByAPalettePictureReduceNoLaterPicture)
{
    CFileDialogEx dlg(nullptr, QString());
    dlg.setDirectory(m_dir.path());
    dlg.show();
    dlg.OnFileSelected(Path("grainy.png"));
    QTest::mouseClick(dlg.LevelButton(1), Qt::LeftButton); // three levels
    ASSERT_EQ(PreviewValues(dlg), (std::set<int>{1, 2, 3}));
    dlg.OnFileSelected(Path("palette.png"));
    ASSERT_FALSE(dlg.LevelButton(1)->isChecked());
    dlg.OnFileSelected(Path("grainy.png"));
    for (int i = 0; i < 6; ++i)
        EXPECT_FALSE(dlg.LevelButton(i)->isChecked()) << i;
    // More than three indices means that the level chosen earlier was not applied when the picture
    // was loaded again.
    EXPECT_GT(PreviewValues(dlg).size(), 3u) << "the preview shows the picture unreduced";
    ChooseByName(dlg, QStringLiteral("grainy.png"));
    ASSERT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.Result().levels, 0);
    EXPECT_EQ(PictureToImport(dlg.Result()), dlg.Result().picture) << "the picture as loaded is imported";
}

} // namespace
