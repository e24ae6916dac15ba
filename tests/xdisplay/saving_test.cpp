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

    // The file at path holds a pattern other than before, and the save's report was answered.
    bool WaitForSaved(const QString& path, const QByteArray& before, int fileType)
    {
        return WaitForSavedPattern(Pid(hosmera), qint64(main->id), path, before, kLongWaitMs, fileType);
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

    Focus(*main);
    X().Key(QStringLiteral("ctrl+s"));
    ASSERT_TRUE(WaitForSaved(file, before, kFileTypePAT)) << "the pattern was not saved";
    const std::unique_ptr<CBASEDATA> saved = ReadPattern(file, kFileTypePAT);
    ASSERT_TRUE(saved);
    EXPECT_EQ(ColourCells(*saved), drawn);
    EXPECT_EQ(saved->m_nWidth, DWORD(kWidth));
    EXPECT_EQ(saved->m_nHeight, DWORD(kHeight));

    EXPECT_FILE_MENU_OPENS(*main);
}

// Save As into a type chosen in the dialog's filter, the name typed without an extension.
struct SaveAsCase
{
    const char* type;   // the extension the file gets
    int fileType;
    const char* letter; // the key that picks the type's entry in the open type list
};

class SaveAsThroughX : public SavingThroughX, public ::testing::WithParamInterface<SaveAsCase>
{
};

TEST_P(SaveAsThroughX, TheTypeChosenInTheFilterIsWrittenAndReadsBackCellByCell)
{
    const SaveAsCase& param = GetParam();
    const QString file = WriteSavablePattern(Path(QStringLiteral("docs/SOURCE.PAT")), kWidth, kHeight);
    const QByteArray before = testsupport::ReadAll(file);
    ASSERT_NO_FATAL_FAILURE(OpenAndDraw(file));
    Focus(*main);
    X().Key(QStringLiteral("ctrl+shift+s"));
    const std::optional<TopWindow> dialog = WaitForDialog(Pid(hosmera), qint64(main->id));
    ASSERT_TRUE(dialog) << "no Save As dialog";
    ASSERT_TRUE(WaitUntil([&] { return X().FocusedTopWindow() == dialog->id; }, kWaitMs)) << "the Save As dialog took no focus";

    // The type list sits at the bottom of the dialog, the file name above it.
    const QPoint typeList = QPoint(dialog->rect.left() + 207, dialog->rect.bottom() - 25);
    const QPoint fileName = QPoint(dialog->rect.left() + 210, dialog->rect.bottom() - 57);
    X().Click(typeList);
    ASSERT_TRUE(WaitForPopup(Pid(hosmera))) << "the type list did not open";
    X().Key(QString::fromLatin1(param.letter));
    X().Key(QStringLiteral("Return"));
    ASSERT_TRUE(WaitForNoPopup(Pid(hosmera)));
    X().Click(fileName);
    X().Key(QStringLiteral("ctrl+a"));
    const QString base = Path(QStringLiteral("docs/saved"));
    X().Type(base);
    X().Key(QStringLiteral("Return"));
    ASSERT_TRUE(WaitForWindowGone(dialog->id)) << "the Save As dialog stayed";

    const QString target = base + u'.' + QString::fromLatin1(param.type);
    QString written;
    const auto exists = [&] {
        for (const QString& candidate : {target, base + u'.' + QString::fromLatin1(param.type).toLower()})
            if (QFileInfo::exists(candidate)) written = candidate;
        return !written.isEmpty();
    };
    // The questions before the write are answered here; a box that shows once the file is
    // there is the save's report, left for the wait below.
    ASSERT_TRUE(WaitUntil(
        [&] {
            if (exists()) return true;
            if (const std::optional<TopWindow> box = WaitForDialog(Pid(hosmera), qint64(main->id), 200)) {
                if (exists()) return true;
                PressOn(*box);
                WaitForWindowGone(box->id, kWaitMs);
            }
            return exists();
        },
        kLongWaitMs))
        << "no " << param.type << " file was written";
    ASSERT_TRUE(WaitForSaved(written, QByteArray(), param.fileType));
    const std::unique_ptr<CBASEDATA> saved = ReadPattern(written, param.fileType);
    ASSERT_TRUE(saved);
    EXPECT_EQ(ColourCells(*saved), drawn);
    EXPECT_EQ(testsupport::ReadAll(file), before) << "the file opened is left as it was";

    EXPECT_FILE_MENU_OPENS(*main);
}

INSTANTIATE_TEST_SUITE_P(Types, SaveAsThroughX,
                         ::testing::Values(SaveAsCase{"PAT", kFileTypePAT, "P"}, SaveAsCase{"DAQ", kFileTypeDAQ, "D"}),
                         [](const auto& info) { return std::string(info.param.type); });

} // namespace
