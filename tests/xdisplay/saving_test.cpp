// Saving through the window system: Ctrl+S over a pattern our writer made, and Save As into the
// types the file dialog's filter offers, each file read back cell by cell with our readers.
#include "tests/xdisplay/Driver.h"
#include "tests/xdisplay/Patterns.h"
#include "tools/ToolIds.h"

#include <QDir>
#include <QFileInfo>
#include <QThread>

// Kept apart from the other test files built into the same translation unit.
namespace saving_test {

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

    // Save As from the keys into the type whose entry the letter picks in the dialog's type list,
    // the name typed without an extension; without a letter, the type list stays as it is and the
    // name is typed with the extension. The questions before the write are answered. The file
    // written (the extension in either case), empty when none was.
    QString SaveAs(const QString& base, const char* letter, const char* extension)
    {
        Focus(*main);
        X().Key(QStringLiteral("ctrl+shift+s"));
        const std::optional<TopWindow> dialog = WaitForDialog(Pid(hosmera), qint64(main->id));
        if (!dialog) {
            ADD_FAILURE() << "no Save As dialog";
            return {};
        }
        if (!WaitUntil([&] { return X().FocusedTopWindow() == dialog->id; }, kWaitMs))
            {
            ADD_FAILURE() << "the Save As dialog took no focus";
            return {};
        }

        // The type list sits at the bottom of the dialog, the file name above it.
        const QPoint typeList = QPoint(dialog->rect.left() + 207, dialog->rect.bottom() - 25);
        const QPoint fileName = QPoint(dialog->rect.left() + 210, dialog->rect.bottom() - 57);
        if (letter) {
            X().Click(typeList);
            if (!WaitForPopup(Pid(hosmera))) {
                ADD_FAILURE() << "the type list did not open";
                return {};
            }
            X().Key(QString::fromLatin1(letter));
            X().Key(QStringLiteral("Return"));
            if (!WaitForNoPopup(Pid(hosmera))) {
                ADD_FAILURE() << "the type list stayed open";
                return {};
            }
        }
        X().Click(fileName);
        X().Key(QStringLiteral("ctrl+a"));
        X().Type(letter ? base : base + u'.' + QString::fromLatin1(extension));
        X().Key(QStringLiteral("Return"));
        if (!WaitForWindowGone(dialog->id)) {
            ADD_FAILURE() << "the Save As dialog stayed";
            return {};
        }

        const QString target = base + u'.' + QString::fromLatin1(extension);
        QString written;
        const auto exists = [&] {
            for (const QString& candidate : {target, base + u'.' + QString::fromLatin1(extension).toLower()})
                if (QFileInfo::exists(candidate)) written = candidate;
            return !written.isEmpty();
        };
        // The questions before the write are answered here; a box that shows once the file is
        // there is the save's report, left for the caller's wait.
        if (!WaitUntil(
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
            ADD_FAILURE() << "no " << extension << " file was written";
        return written;
    }

    // A new pattern (Ctrl+N, Return) of the size the dialog offers, or of the size typed into
    // it when one is given, waited for in the title.
    void NewPattern(int width = 0, int height = 0)
    {
        Focus(*main);
        X().Key(QStringLiteral("ctrl+n"));
        const std::optional<TopWindow> size = WaitForDialog(Pid(hosmera), qint64(main->id));
        ASSERT_TRUE(size) << "no size dialog";
        ASSERT_TRUE(WaitUntil([&] { return X().FocusedTopWindow() == size->id; }, kWaitMs)) << "the size dialog took no focus";
        if (width > 0 && height > 0) {
            X().Key(QStringLiteral("ctrl+a"));
            X().Type(QString::number(width));
            X().Key(QStringLiteral("Tab"));
            X().Key(QStringLiteral("ctrl+a"));
            X().Type(QString::number(height));
        }
        X().Key(QStringLiteral("Return"));
        ASSERT_TRUE(WaitForWindowGone(size->id));
        main = WaitForMainWindow(Pid(hosmera));
        ASSERT_TRUE(main);
        ASSERT_TRUE(WaitUntil(
            [&] {
                const std::optional<TopWindow> now = MainWindow(Pid(hosmera));
                return now && now->title.contains(QLatin1Char('['));
            },
            kWaitMs))
            << "no new pattern in the title";
        PointerAway();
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
    const QString written = SaveAs(Path(QStringLiteral("docs/saved")), param.letter, param.type);
    ASSERT_FALSE(written.isEmpty());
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

// A seven-group machine (type 48) after a save as DAQ, a format of six groups: the colour bar of
// the pattern shows the machine's groups (1C to 6C with colours 1 to 16, then 1F and the tuck
// feeder, and the foreground's name) before the save, after it and on the next new pattern alike.
TEST_F(SavingThroughX, ASevenGroupMachinesColourBarStaysAsItWasAfterASaveAsDaq)
{
    ASSERT_TRUE(MakeTheTerryMachineType48(ProgramDir()));
    main = StartHosmera(&hosmera, {}, QStringLiteral("en_US.UTF-8"), ShippedMachine::SevenFeederTerry);
    ASSERT_TRUE(main);
    ASSERT_NO_FATAL_FAILURE(NewPattern());

    // The bar lies above the status bar; its group labels name the tuck feeder last.
    const QRect inside = main->rect.adjusted(0, main->rect.height() / 2, 0, -26);
    std::optional<QPoint> tuck;
    ASSERT_TRUE(WaitUntil([&] { return (tuck = FindText(inside, QStringLiteral("Tuck"))).has_value(); }, kWaitMs))
        << "no tuck feeder in the colour bar";
    const QRect bar(QPoint(inside.left(), tuck->y() - 12), inside.bottomRight());
    const QImage before = Steady(bar);

    ASSERT_TRUE(QDir().mkpath(Path(QStringLiteral("docs"))));
    const QString written = SaveAs(Path(QStringLiteral("docs/seven")), "D", "DAQ");
    ASSERT_FALSE(written.isEmpty());
    ASSERT_TRUE(WaitForSaved(written, QByteArray(), kFileTypeDAQ));
    PointerAway();
    ASSERT_TRUE(WaitUntil(
        [&] {
            const std::optional<TopWindow> now = MainWindow(Pid(hosmera));
            return now && now->title.contains(QStringLiteral("seven"), Qt::CaseInsensitive);
        },
        kWaitMs))
        << "the saved file's name is not in the title";
    EXPECT_FALSE(Differ(Steady(bar), before)) << "the bar changed with the save";

    ASSERT_NO_FATAL_FAILURE(NewPattern());
    EXPECT_FALSE(Differ(Steady(bar), before)) << "the next new pattern's bar differs";
    EXPECT_TRUE(ShowsText(bar, QStringLiteral("Tuck")));

    EXPECT_FILE_MENU_OPENS(*main);
}

// A heel drawn on a new pattern of the 7F machine (type 52) and saved as DAQ, which holds no heel
// layer: the save's report box names the heel cells it left out, with their number and the
// layer's name, beside the success; the new pattern's own chain goes unmentioned.
TEST_F(SavingThroughX, ADaqSaveOfADrawnHeelSaysThatTheHeelCellsWereLeftOut)
{
    main = StartHosmera(&hosmera, {}, QStringLiteral("en_US.UTF-8"), ShippedMachine::SevenFeederTerry);
    ASSERT_TRUE(main);
    const qint64 pid = Pid(hosmera);
    ASSERT_NO_FATAL_FAILURE(NewPattern(kWidth, kHeight));
    ASSERT_TRUE(OpenHeelView(pid, *main)) << "no heel jacquard view";
    grid = LocatePattern(*main, kWidth, kHeight);
    ASSERT_TRUE(grid) << "the heel jacquard layer is not shown";

    // A pen stroke of seven cells along row 2.
    ChooseTool(*main, kFreePen);
    X().Drag({grid->At(2, 2), grid->At(8, 2)});
    PointerAway();
    ASSERT_TRUE(WaitUntil(
        [&] {
            const std::vector<Shown> cells = ShownCells(*grid);
            return std::count(cells.begin(), cells.end(), Shown::Empty) == kWidth * kHeight - 7;
        },
        kWaitMs))
        << Describe(ShownCells(*grid), kWidth);

    ASSERT_TRUE(QDir().mkpath(Path(QStringLiteral("docs"))));
    const QString written = SaveAs(Path(QStringLiteral("docs/heel")), "D", "DAQ");
    ASSERT_FALSE(written.isEmpty());
    const std::optional<TopWindow> box = WaitForDialog(pid, qint64(main->id), kLongWaitMs);
    ASSERT_TRUE(box) << "no report of the save";
    const TopWindow report = Settled(*box);
    const QString named = QStringLiteral(" cells of the layer \"1C-5C Heel\"");
    const QString seven = QStringLiteral("7") + named;
    const std::optional<QPoint> line = WaitForText(report.rect, seven);
    EXPECT_TRUE(line) << "the report does not name the heel cells left out";
    if (line) {
        // The number as the line shows it: the search above allows a pixel here and there.
        QStringList counts;
        for (int n = 1; n <= 19; ++n) counts << QString::number(n) + named;
        const int half = TextWidth(QStringLiteral("19") + named) / 2 + 8;
        EXPECT_EQ(ShownTextOf(QRect(line->x() - half, line->y() - 12, 2 * half, 24), counts).toStdString(), seven.toStdString());
    }
    EXPECT_TRUE(ShowsText(report.rect, QStringLiteral("File saved.")));
    EXPECT_FALSE(ShowsText(report.rect, QStringLiteral("The chain was not saved"))) << "a new pattern's chain is the default one";
    PressOn(report);
    ASSERT_TRUE(WaitForWindowGone(report.id));

    // What the report says: the file holds none of the heel.
    const std::unique_ptr<CBASEDATA> saved = ReadPattern(written, kFileTypeDAQ, kMachine7F);
    ASSERT_TRUE(saved);
    ASSERT_EQ(saved->m_nWidth * saved->m_nHeight, DWORD(kWidth * kHeight));
    for (int i = 0; i < kWidth * kHeight; ++i)
        EXPECT_EQ(saved->m_pCells[std::size_t(i)].value[kCellWgColor], 0) << i;

    EXPECT_FILE_MENU_OPENS(*main);
}

// A pattern opened from a PAT file with its chain, a stroke drawn in its main feeder tab and saved
// as HLY through Save As (the name typed with the extension): the file holds neither the main
// feeder layer nor the chain, and the save's report box names both beside the success, the layer
// with its number of cells.
TEST_F(SavingThroughX, AnHlySaveOfTheMainFeederTabSaysThatItsCellsAndTheChainWereLeftOut)
{
    const QString file = WriteSavablePattern(Path(QStringLiteral("docs/FEEDER.PAT")), kWidth, kHeight);
    main = StartHosmera(&hosmera, {file}, QStringLiteral("en_US.UTF-8"));
    ASSERT_TRUE(main);
    const qint64 pid = Pid(hosmera);
    Focus(*main);
    const std::optional<PatternGrid> plating = LocatePattern(*main, kWidth, kHeight);
    ASSERT_TRUE(plating) << "the pattern is not shown";

    // The main feeder tab lies below the pattern.
    const QRect below(main->rect.left(), plating->origin.y() + kHeight * plating->cell, main->rect.width(),
                      main->rect.bottom() - plating->origin.y() - kHeight * plating->cell - 24);
    const std::optional<QPoint> tab = WaitForText(below, QStringLiteral("Main Feeder"));
    ASSERT_TRUE(tab) << "no main feeder tab";
    X().Click(*tab);
    PointerAway();
    grid = LocatePattern(*main, kWidth, kHeight);
    ASSERT_TRUE(grid) << "the main feeder tab shows no pattern";

    // A pen stroke of seven cells along row 2.
    ChooseTool(*main, kFreePen);
    X().Drag({grid->At(2, 2), grid->At(8, 2)});
    PointerAway();
    ASSERT_TRUE(WaitUntil(
        [&] {
            const std::vector<Shown> cells = ShownCells(*grid);
            return std::count(cells.begin(), cells.end(), Shown::Empty) == kWidth * kHeight - 7;
        },
        kWaitMs))
        << Describe(ShownCells(*grid), kWidth);

    const QString written = SaveAs(Path(QStringLiteral("docs/feeder")), nullptr, "HLY");
    ASSERT_FALSE(written.isEmpty());
    const std::optional<TopWindow> box = WaitForDialog(pid, qint64(main->id), kLongWaitMs);
    ASSERT_TRUE(box) << "no report of the save";
    const TopWindow report = Settled(*box);
    const QString named = QStringLiteral(" cells of the layer \"Main Feeder\"");
    const QString seven = QStringLiteral("7") + named;
    const std::optional<QPoint> line = WaitForText(report.rect, seven);
    EXPECT_TRUE(line) << "the report does not name the main feeder cells left out";
    if (line) {
        // The number as the line shows it: the search above allows a pixel here and there.
        QStringList counts;
        for (int n = 1; n <= 19; ++n) counts << QString::number(n) + named;
        const int half = TextWidth(QStringLiteral("19") + named) / 2 + 8;
        EXPECT_EQ(ShownTextOf(QRect(line->x() - half, line->y() - 12, 2 * half, 24), counts).toStdString(), seven.toStdString());
    }
    EXPECT_TRUE(ShowsText(report.rect, QStringLiteral("The chain was not saved"))) << "the report does not name the chain";
    EXPECT_TRUE(ShowsText(report.rect, QStringLiteral("File saved.")));
    PressOn(report);
    ASSERT_TRUE(WaitForWindowGone(report.id));

    // What the report says: the file holds none of the stroke, and a reader gets the default chain.
    const std::unique_ptr<CBASEDATA> saved = ReadPattern(written, kFileTypeHLY);
    ASSERT_TRUE(saved && saved->m_pCells);
    ASSERT_EQ(saved->m_nWidth * saved->m_nHeight, DWORD(kWidth * kHeight));
    for (int i = 0; i < kWidth * kHeight; ++i)
        EXPECT_EQ(saved->m_pCells[std::size_t(i)].value[kCellRingle], 0) << i;
    EXPECT_TRUE(HoldsDefaultChain(*saved));

    EXPECT_FILE_MENU_OPENS(*main);
}

} // namespace

} // namespace saving_test
