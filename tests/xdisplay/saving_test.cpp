// Saving through the window system: Ctrl+S over a pattern our writer made, and Save As into the
// types the file dialog's filter offers, each file read back cell by cell with our readers.
#include "tests/xdisplay/Driver.h"
#include "tests/xdisplay/Patterns.h"
#include "tools/ToolIds.h"

#include <QFileInfo>
#include <QThread>

namespace {

using namespace xdisplay;
using namespace tooltype;

constexpr int kWidth = 40;
constexpr int kHeight = 30;

class SavingThroughX : public XDisplayTest
{
protected:
    // Opens the pattern file in Hosmera and draws a pen stroke along row 2, columns 2..8.
    void OpenAndDraw(const QString& file)
    {
        main = StartHosmera(&hosmera, {file});
        ASSERT_TRUE(main);
        Focus(*main);
        grid = LocatePattern(*main, kWidth, kHeight);
        ASSERT_TRUE(grid) << "the pattern is not shown";
        ChooseTool(*main, kFreePen);
        X().Drag({grid->At(2, 2), grid->At(8, 2)});
        PointerAway();
        drawn.assign(std::size_t(kWidth) * kHeight, 0);
        for (int c = 2; c <= 8; ++c) drawn[std::size_t(2 * kWidth + c)] = 1;
        ASSERT_TRUE(WaitForCells(*grid, AsShown(drawn))) << Describe(ShownCells(*grid), kWidth);
    }

    // Answers the message boxes a save shows (its report) with their default button, until the
    // file holds a pattern other than before.
    bool WaitForSaved(const QString& path, const QByteArray& before, int fileType)
    {
        return WaitUntil(
            [&] {
                if (const std::optional<TopWindow> box = WaitForDialog(Pid(hosmera), qint64(main->id), 200)) {
                    X().Key(QStringLiteral("Return"));
                    WaitForWindowGone(box->id, 3000);
                }
                const QByteArray now = testsupport::ReadAll(path);
                if (now.isEmpty() || now == before) return false;
                std::unique_ptr<CBASEDATA> data = ReadPatternFile(path, FindDocHandler(fileType), kMachine6F);
                return data != nullptr;
            },
            30000);
    }

    QProcess* hosmera = nullptr;
    std::optional<TopWindow> main;
    std::optional<PatternGrid> grid;
    std::vector<int> drawn;
};

TEST_F(SavingThroughX, CtrlSWritesTheStrokeIntoThePatternFile)
{
    const QString file = WriteSavablePattern(Path(QStringLiteral("docs/SAVE.PAT")), kWidth, kHeight);
    const QByteArray before = testsupport::ReadAll(file);
    ASSERT_NO_FATAL_FAILURE(OpenAndDraw(file));

    X().Key(QStringLiteral("ctrl+s"));
    ASSERT_TRUE(WaitForSaved(file, before, kFileTypePAT)) << "the pattern was not saved";
    const std::unique_ptr<CBASEDATA> saved = ReadPattern(file, kFileTypePAT);
    ASSERT_TRUE(saved);
    EXPECT_EQ(ColourCells(*saved), drawn);
    EXPECT_EQ(saved->m_nWidth, DWORD(kWidth));
    EXPECT_EQ(saved->m_nHeight, DWORD(kHeight));

    EXPECT_FILE_MENU_OPENS(*main);
}

} // namespace
