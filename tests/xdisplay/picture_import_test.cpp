// Picture import through the window system: a photo-like picture chosen in the picture dialog
// opened from the File menu, reduced to three levels by a click, shown so in the preview, taken
// with OK through the colour transform dialog, placed with Return and saved with Ctrl+S; the
// saved cells are the preview's reduction. A level chosen for a picture and cleared by a palette
// picture chosen next reduces the first picture no more when it is chosen again: the import is
// what the panel shows.
#include "common/ColorTable.h"
#include "common/PictureReduction.h"
#include "tests/xdisplay/Driver.h"
#include "tests/xdisplay/Patterns.h"

#include <QDir>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <set>

// Kept apart from the other test files built into the same translation unit.
namespace picture_import_test {

namespace {

using namespace xdisplay;

constexpr int kWidth = 160;
constexpr int kHeight = 100;

// Gradients under a fixed grain: thousands of colours, as a photo has.
QImage PhotoLike()
{
    QImage image(120, 80, QImage::Format_RGB32);
    std::uint32_t grain = 4242;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            grain = grain * 1103515245u + 12345u;
            const int n = int((grain >> 16) % 41) - 20;
            image.setPixel(x, y, qRgb(std::clamp(x * 2 + n, 0, 255), std::clamp(y * 3 - n, 0, 255),
                                      std::clamp(255 - x - y + n, 0, 255)));
        }
    return image;
}

// Six upright stripes of six colours.
QImage SixStripes()
{
    static const QRgb colours[6] = {qRgb(230, 20, 20), qRgb(20, 200, 20), qRgb(20, 20, 230),
                                    qRgb(230, 230, 20), qRgb(20, 220, 220), qRgb(220, 20, 220)};
    QImage image(120, 80, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, colours[x / 20]);
    return image;
}

class PictureImportThroughX : public XDisplayTest
{
protected:
    // Clicks the first place of area that shows text; false when it shows none.
    bool ClickText(const QRect& area, const QString& text)
    {
        std::optional<QPoint> at;
        WaitUntil([&] { return (at = FindText(area, text)).has_value(); }, kWaitMs);
        if (!at) return false;
        X().Click(*at);
        return true;
    }

    // Opens File > Import Bitmap by the mouse once the 160 x 100 pattern shows, and goes to the
    // folder by its path typed into the name field; the picture dialog.
    std::optional<TopWindow> OpenPictureDialog(qint64 pid, const TopWindow& main, const QString& folder)
    {
        if (!WaitUntil([&] { return ShowsText(main.rect, QStringLiteral("W = 160, H = 100")); }, kWaitMs)) {
            ADD_FAILURE() << "the pattern did not open";
            return std::nullopt;
        }
        Focus(main);
        const QRect bar(main.rect.topLeft(), QSize(main.rect.width(), 22));
        // (The title's F is underlined for its mnemonic.)
        if (!ClickText(bar, QStringLiteral("ile"))) {
            ADD_FAILURE() << "no File menu title";
            return std::nullopt;
        }
        const std::optional<TopWindow> menu = WaitForPopup(pid);
        if (!menu) {
            ADD_FAILURE() << "the File menu did not open";
            return std::nullopt;
        }
        Steady(menu->rect);
        if (!ClickText(menu->rect, QStringLiteral("Import Bitmap"))) {
            ADD_FAILURE() << "the File menu shows no Import Bitmap";
            return std::nullopt;
        }
        std::optional<TopWindow> dialog = WaitForDialog(pid, qint64(main.id));
        if (!dialog || !WaitUntil([&] { return X().FocusedTopWindow() == dialog->id; }, kWaitMs)) {
            ADD_FAILURE() << "no picture dialog with the focus";
            return std::nullopt;
        }
        dialog = Settled(*dialog);
        X().Type(folder);
        X().Key(QStringLiteral("Return"));
        return dialog;
    }

    // Clicks name in the dialog's list until the panel tells the picture's width (info): under
    // load the list may still be filling when the name is first clicked.
    bool ChoosePicture(const TopWindow& dialog, const QString& name, const QString& info)
    {
        return WaitUntil(
            [&] {
                if (ShowsText(dialog.rect, info)) return true;
                if (const std::optional<QPoint> at = FindText(dialog.rect, name)) X().Click(*at);
                return WaitUntil([&] { return ShowsText(dialog.rect, info); }, 2000);
            },
            30000);
    }

    // The picture in the file reduced to three levels with the sliders where they start, as the
    // preview is to show it; false when it cannot be read or reduced.
    static bool ReduceToThreeLevels(CPictureReduction& reduction, const QString& path)
    {
        if (!reduction.LoadPicture(path))
            return false;
        reduction.m_nClusters = 3;
        reduction.m_bReduce = TRUE;
        std::fill(std::begin(reduction.m_nParams), std::end(reduction.m_nParams), 0);
        return reduction.ApplyColourReduction();
    }

    // Clicks "3 levels" (looked for right of "2 levels", which the text search takes for it too).
    bool ChooseThreeLevels(const TopWindow& dialog)
    {
        const std::optional<QPoint> two = FindText(dialog.rect, QStringLiteral("2 levels"));
        if (!two) return false;
        const QRect rightOfTwo(QPoint(two->x() + 40, two->y() - 12), QPoint(dialog.rect.right(), two->y() + 12));
        return ClickText(rightOfTwo, QStringLiteral("3 levels"));
    }

    // Takes the chosen picture with Open (Alt+O, else its button); the colour transform dialog
    // that comes next, with the focus, and the centre of its OK button (above Cancel in the
    // bottom-right corner) in *ok.
    std::optional<TopWindow> OpenPicture(qint64 pid, const TopWindow& main, const TopWindow& dialog, QPoint* ok)
    {
        X().Key(QStringLiteral("alt+o"));
        if (!WaitForWindowGone(dialog.id, kWaitMs) && (!ClickText(dialog.rect, QStringLiteral("Open")) || !WaitForWindowGone(dialog.id, kWaitMs))) {
            ADD_FAILURE() << "the picture dialog stayed";
            return std::nullopt;
        }
        std::optional<TopWindow> transform = WaitForDialog(pid, qint64(main.id));
        if (!transform || !WaitUntil([&] { return X().FocusedTopWindow() == transform->id; }, kWaitMs)) {
            ADD_FAILURE() << "no colour transform dialog with the focus";
            return std::nullopt;
        }
        transform = Settled(*transform);
        std::vector<QPoint> okLine;
        for (int fromBottom = 34; fromBottom <= 44 && okLine.empty(); fromBottom += 2)
            okLine = ButtonsRightToLeft(pid, *transform, fromBottom);
        if (okLine.empty()) {
            ADD_FAILURE() << "the colour transform dialog shows no OK button";
            return std::nullopt;
        }
        *ok = okLine.front();
        return transform;
    }
};

TEST_F(PictureImportThroughX, TheImportedPictureIsTheReductionThePreviewShowed)
{
    const QString file = WriteSavablePattern(Path(QStringLiteral("docs/PHOTO.PAT")), kWidth, kHeight);
    const QByteArray before = testsupport::ReadAll(file);
    const QString pictures = Path(QStringLiteral("pictures"));
    ASSERT_TRUE(QDir().mkpath(pictures));
    const QString photo = pictures + QStringLiteral("/photo.png");
    ASSERT_TRUE(PhotoLike().save(photo));

    // The reduction the preview is to show: three levels, the sliders where they start.
    CPictureReduction reduction;
    ASSERT_TRUE(ReduceToThreeLevels(reduction, photo));
    const QImage expected = reduction.Preview().convertToFormat(QImage::Format_ARGB32);

    QProcess* hosmera = nullptr;
    const std::optional<TopWindow> main = StartHosmera(&hosmera, {file}, QStringLiteral("en_US.UTF-8"));
    ASSERT_TRUE(main);
    const qint64 pid = Pid(hosmera);

    // File > Import Bitmap, by the mouse; the picture clicked in the pictures' folder: the
    // preview shows it.
    const std::optional<TopWindow> dialog = OpenPictureDialog(pid, *main, pictures);
    ASSERT_TRUE(dialog);
    ASSERT_TRUE(ChoosePicture(*dialog, QStringLiteral("photo.png"), QStringLiteral("width 120")))
        << "clicking photo.png in the list previewed no picture of 120 x 80";

    // Three levels: the preview shows the reduction, cell for cell.
    ASSERT_TRUE(ChooseThreeLevels(*dialog)) << "no 3 levels button";
    std::optional<QPoint> shown;
    EXPECT_TRUE(WaitUntil([&] { return (shown = FindPicture(expected, dialog->rect)).has_value(); }, kWaitMs))
        << "the preview does not show the three-level reduction";

    // Open; the colour transform dialog proposes a colour for each level.
    QPoint ok;
    const std::optional<TopWindow> transform = OpenPicture(pid, *main, *dialog, &ok);
    ASSERT_TRUE(transform);
    // Return and Escape go to the grid: neither runs OK nor cancels, and the dialog stays up.
    X().Key(QStringLiteral("Return"));
    X().Key(QStringLiteral("Escape"));
    Steady(transform->rect);
    const auto stillShown = [&] {
        for (const TopWindow& w : X().Windows(pid))
            if (w.id == transform->id)
                return true;
        return false;
    };
    ASSERT_TRUE(stillShown()) << "Return or Escape closed the colour transform dialog";
    // The click on OK still converts.
    X().Click(ok);
    ASSERT_TRUE(WaitForWindowGone(transform->id, kWaitMs)) << "OK did not confirm the colour transform dialog";

    // The block floats at the top-left of the view, one pixel a cell: inside its dashed outline
    // every level shows one colour of its own.
    const auto sameLevelsAs = [&](const std::function<QRgb(int, int)>& colourAt) {
        std::map<int, QRgb> colourOfLevel;
        for (int y = 2; y < reduction.Height() - 2; ++y)
            for (int x = 2; x < reduction.Width() - 2; ++x) {
                const auto [it, fresh] = colourOfLevel.emplace(reduction.Preview().pixelIndex(x, y), colourAt(x, y));
                if (!fresh && it->second != colourAt(x, y)) return false;
            }
        std::set<QRgb> distinct;
        for (const auto& [level, colour] : colourOfLevel) distinct.insert(colour);
        return colourOfLevel.size() == 3 && distinct.size() == 3;
    };
    PointerAway();
    std::optional<QPoint> block;
    QImage blockShown;
    EXPECT_TRUE(WaitUntil(
        [&] {
            // The view's first cell: the top-left of the pattern area right of the tool box.
            const QImage screen = X().Grab(main->rect);
            for (int y = 60; y < 140 && !block; ++y)
                for (int x = 150; x < 260 && !block; ++x)
                    if (screen.pixel(x, y) != screen.pixel(x - 1, y) && screen.pixel(x, y) != screen.pixel(x, y - 1)) {
                        const QImage candidate = screen.copy(x, y, reduction.Width(), reduction.Height());
                        if (sameLevelsAs([&](int cx, int cy) { return candidate.pixel(cx, cy); })) {
                            block = QPoint(x, y);
                            blockShown = candidate;
                        }
                    }
            return block.has_value();
        },
        10000))
        << "the placed block does not show the preview's three levels";

    // A click inside the block (taken and dropped where it is); choosing the pen in the tool box
    // places it where it floats, as a click outside would; Ctrl+S saves.
    ASSERT_TRUE(block);
    X().Click(main->rect.topLeft() + *block + QPoint(reduction.Width() / 2, reduction.Height() / 2));
    ChooseTool(*main, 5);
    const std::unique_ptr<CBASEDATA> saved = SaveAndReadPattern(pid, *main, file, before, 3000);
    ASSERT_TRUE(saved);
    ASSERT_EQ(int(saved->m_nWidth), kWidth);
    const std::vector<int> cells = ColourCells(*saved);

    // Each level became one colour, the three colours differ, and every cell of the picture
    // has its level's colour.
    std::map<int, int> colourOfLevel;
    int wrong = 0;
    for (int y = 0; y < reduction.Height(); ++y)
        for (int x = 0; x < reduction.Width(); ++x) {
            const int level = reduction.Preview().pixelIndex(x, y);
            const int colour = cells[std::size_t(y) * kWidth + x];
            const auto [it, fresh] = colourOfLevel.emplace(level, colour);
            if (!fresh && it->second != colour) ++wrong;
        }
    EXPECT_EQ(wrong, 0) << "cells whose colour is not their level's";
    ASSERT_EQ(colourOfLevel.size(), 3u);
    EXPECT_NE(colourOfLevel[1], colourOfLevel[2]);
    EXPECT_NE(colourOfLevel[1], colourOfLevel[3]);
    EXPECT_NE(colourOfLevel[2], colourOfLevel[3]);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            if (x >= reduction.Width() || y >= reduction.Height()) {
                ASSERT_EQ(cells[std::size_t(y) * kWidth + x], 0) << "outside the picture at " << x << "," << y;
            }

    EXPECT_FILE_MENU_OPENS(*main);
}

TEST_F(PictureImportThroughX, ALevelClearedByAPalettePictureReducesTheFirstPictureNoMore)
{
    const QString file = WriteSavablePattern(Path(QStringLiteral("docs/STRIPES.PAT")), kWidth, kHeight);
    const QByteArray before = testsupport::ReadAll(file);
    const QString pictures = Path(QStringLiteral("pictures"));
    ASSERT_TRUE(QDir().mkpath(pictures));
    const QString stripes = pictures + QStringLiteral("/stripes.png");
    ASSERT_TRUE(SixStripes().save(stripes));
    QImage palette(60, 40, QImage::Format_Indexed8);
    palette.setColorCount(2);
    palette.setColor(0, qRgb(0, 0, 0));
    palette.setColor(1, qRgb(255, 255, 255));
    palette.fill(1);
    ASSERT_TRUE(palette.save(pictures + QStringLiteral("/palette.png")));

    CPictureReduction reduction;
    ASSERT_TRUE(ReduceToThreeLevels(reduction, stripes));
    const QImage reduced = reduction.Preview().convertToFormat(QImage::Format_ARGB32);

    QProcess* hosmera = nullptr;
    const std::optional<TopWindow> main = StartHosmera(&hosmera, {file}, QStringLiteral("en_US.UTF-8"));
    ASSERT_TRUE(main);
    const qint64 pid = Pid(hosmera);
    const std::optional<TopWindow> dialog = OpenPictureDialog(pid, *main, pictures);
    ASSERT_TRUE(dialog);

    // The stripes reduced to three levels, shown so.
    ASSERT_TRUE(ChoosePicture(*dialog, QStringLiteral("stripes.png"), QStringLiteral("width 120"))) << "stripes.png previewed no 120 x 80 picture";
    ASSERT_TRUE(ChooseThreeLevels(*dialog)) << "no 3 levels button";
    ASSERT_TRUE(WaitUntil([&] { return FindPicture(reduced, dialog->rect).has_value(); }, kWaitMs))
        << "the preview does not show the three-level reduction";

    // The palette picture (the levels clear and grey out), then the stripes again: no level is
    // checked, and the preview shows the six stripes, not the reduction.
    ASSERT_TRUE(ChoosePicture(*dialog, QStringLiteral("palette.png"), QStringLiteral("width 60"))) << "palette.png previewed no 60 x 40 picture";
    ASSERT_TRUE(ChoosePicture(*dialog, QStringLiteral("stripes.png"), QStringLiteral("width 120"))) << "stripes.png previewed no 120 x 80 picture";
    Steady(dialog->rect);
    EXPECT_FALSE(FindPicture(reduced, dialog->rect).has_value()) << "the preview still shows the three-level reduction";

    QPoint ok;
    const std::optional<TopWindow> transform = OpenPicture(pid, *main, *dialog, &ok);
    ASSERT_TRUE(transform);
    X().Click(ok);
    ASSERT_TRUE(WaitForWindowGone(transform->id, kWaitMs)) << "OK did not confirm the colour transform dialog";

    // The block floats at the top-left of the view: six stripes of six colours.
    const QImage source = SixStripes();
    const auto sixStripes = [&](const QImage& candidate) {
        std::map<QRgb, QRgb> shownFor;
        for (int y = 2; y < source.height() - 2; ++y)
            for (int x = 2; x < source.width() - 2; ++x) {
                if (x % 20 < 2 || x % 20 > 17) continue; // the dashed outline may cross a seam
                const auto [it, fresh] = shownFor.emplace(source.pixel(x, y), candidate.pixel(x, y));
                if (!fresh && it->second != candidate.pixel(x, y)) return false;
            }
        std::set<QRgb> distinct;
        for (const auto& [from, to] : shownFor) distinct.insert(to);
        return distinct.size() == 6;
    };
    PointerAway();
    std::optional<QPoint> block;
    EXPECT_TRUE(WaitUntil(
        [&] {
            const QImage screen = X().Grab(main->rect);
            for (int y = 60; y < 140 && !block; ++y)
                for (int x = 150; x < 260 && !block; ++x)
                    if (screen.pixel(x, y) != screen.pixel(x - 1, y) && screen.pixel(x, y) != screen.pixel(x, y - 1)
                        && sixStripes(screen.copy(x, y, source.width(), source.height())))
                        block = QPoint(x, y);
            return block.has_value();
        },
        10000))
        << "the placed block does not show six stripes";
    ASSERT_TRUE(block);
    X().Click(main->rect.topLeft() + *block + QPoint(source.width() / 2, source.height() / 2));
    X().Key(QStringLiteral("Return"));
    const std::unique_ptr<CBASEDATA> saved = SaveAndReadPattern(pid, *main, file, before, 3000);
    ASSERT_TRUE(saved);
    const std::vector<int> cells = ColourCells(*saved);
    // Each stripe one colour of its own: six, not the three levels.
    std::set<int> colours;
    for (int stripe = 0; stripe < 6; ++stripe) {
        const int colour = cells[std::size_t(40) * kWidth + stripe * 20 + 10];
        colours.insert(colour);
        for (int y = 0; y < source.height(); ++y)
            for (int x = stripe * 20; x < stripe * 20 + 20; ++x)
                ASSERT_EQ(cells[std::size_t(y) * kWidth + x], colour) << "stripe " << stripe << " at " << x << "," << y;
    }
    EXPECT_EQ(colours.size(), 6u) << "the stripes were imported reduced";

    EXPECT_FILE_MENU_OPENS(*main);
}

} // namespace

} // namespace picture_import_test
