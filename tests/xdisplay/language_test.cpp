// The interface language through the window system: switched from the Languages menu by the
// keyboard, and the message box of the Chinese interface that asks before a changed pattern is
// closed, its question and Qt's own buttons in Chinese (found on the screen as the text draws).
#include "common/StringTable.h"
#include "document/DocumentStrings.h"
#include "tests/shell/ShellTestSupport.h"
#include "tests/support/TestSupport.h"
#include "tests/xdisplay/Driver.h"
#include "tests/xdisplay/Patterns.h"
#include "tools/ToolIds.h"

#include <QRegularExpression>

// Kept apart from the other test files built into the same translation unit.
namespace language_test {

namespace {

using namespace xdisplay;

constexpr int kWidth = 40;
constexpr int kHeight = 30;

bool HasChinese(const QString& text)
{
    static const QRegularExpression han(QStringLiteral("[\\x{4E00}-\\x{9FFF}]"));
    return text.contains(han);
}

class LanguageThroughX : public XDisplayTest
{
};

TEST_F(LanguageThroughX, SwitchedToChineseTheTitleFollowsAndTheCloseQuestionIsChinese)
{
    const QString file = WriteSavablePattern(Path(QStringLiteral("docs/LANG.PAT")), kWidth, kHeight);
    QProcess* hosmera = nullptr;
    std::optional<TopWindow> main = StartHosmera(&hosmera, {file}, QStringLiteral("en_US.UTF-8"));
    ASSERT_TRUE(main);
    const qint64 pid = Pid(hosmera);
    EXPECT_FALSE(HasChinese(main->title)) << "an English system starts in English: " << main->title.toStdString();

    // Languages, its first entry (Chinese).
    Focus(*main);
    X().Key(QStringLiteral("alt+l"));
    ASSERT_TRUE(WaitForPopup(pid)) << "the Languages menu did not open";
    X().Key(QStringLiteral("Return"));
    ASSERT_TRUE(WaitForNoPopup(pid));
    ASSERT_TRUE(WaitUntil([&] { return (main = MainWindow(pid)) && HasChinese(main->title); }, kWaitMs))
        << "the title stayed " << (main ? main->title.toStdString() : std::string());

    // A stroke, then the document window's close button (the right end of the menu bar): the
    // question whether to save comes.
    const std::optional<PatternGrid> grid = LocatePattern(*main, kWidth, kHeight);
    ASSERT_TRUE(grid);
    ChooseTool(*main, tooltype::kFreePen);
    X().Drag({grid->At(2, 2), grid->At(8, 2)});
    PointerAway();
    X().Click(QPoint(main->rect.right() - 10, main->rect.top() + 9));
    const std::optional<TopWindow> box = WaitForDialog(pid, qint64(main->id));
    ASSERT_TRUE(box) << "no question before closing a changed pattern";
    // In the words of the Chinese table, and Qt's own buttons in Chinese as well.
    CStringTable chinese;
    ASSERT_TRUE(chinese.LoadFile(shelltest::BuiltTablePath(QStringLiteral("CHS"))));
    ASSERT_TRUE(chinese.Has(kIdsAskToSave)) << "the Chinese table has no close question";
    const QString question = chinese.Get(kIdsAskToSave).arg(QStringLiteral("LANG.PAT"));
    EXPECT_TRUE(WaitForText(box->rect, question)) << "the box does not ask " << question.toStdString();
    for (const char* english : {"Save changes to LANG.PAT?", "Yes", "Cancel"})
        EXPECT_FALSE(ShowsText(box->rect, QString::fromLatin1(english))) << "the box shows " << english;
    // Escape keeps the pattern open.
    ASSERT_TRUE(WaitUntil([&] { return X().FocusedTopWindow() == box->id; }, kWaitMs)) << "the question took no focus";
    X().Key(QStringLiteral("Escape"));
    EXPECT_TRUE(WaitForWindowGone(box->id));
    EXPECT_FILE_MENU_OPENS(*main);
}

// A Chinese system, the interface switched to English: the open dialog's own texts and the size
// of a file in it are English, where Qt's file model would write the size as the system does.
TEST_F(LanguageThroughX, SwitchedToEnglishTheOpenDialogWritesSizesInEnglish)
{
    const QString folder = Path(QStringLiteral("sizes"));
    ASSERT_TRUE(testsupport::WriteAll(folder + QStringLiteral("/SIZE.PAT"), QByteArray(539, 'x')));
    QProcess* hosmera = nullptr;
    std::optional<TopWindow> main = StartHosmera(&hosmera);
    ASSERT_TRUE(main);
    const qint64 pid = Pid(hosmera);
    ASSERT_TRUE(HasChinese(main->title)) << "a Chinese system starts in Chinese: " << main->title.toStdString();

    // Languages, its second entry (English).
    Focus(*main);
    X().Key(QStringLiteral("alt+l"));
    ASSERT_TRUE(WaitForPopup(pid)) << "the Languages menu did not open";
    X().Key(QStringLiteral("Down"));
    X().Key(QStringLiteral("Return"));
    ASSERT_TRUE(WaitForNoPopup(pid));
    ASSERT_TRUE(WaitUntil([&] { return (main = MainWindow(pid)) && !main->title.isEmpty() && !HasChinese(main->title); },
                          kWaitMs))
        << "the title stayed " << (main ? main->title.toStdString() : std::string());

    X().Key(QStringLiteral("ctrl+o"));
    const std::optional<TopWindow> chooser = WaitForDialog(pid, qint64(main->id));
    ASSERT_TRUE(chooser) << "no open dialog";
    ASSERT_TRUE(WaitUntil([&] { return X().FocusedTopWindow() == chooser->id; }, kWaitMs));
    // Into the folder of the file.
    X().Type(folder);
    X().Key(QStringLiteral("Return"));
    // The list scrolled to its size column: from the file name field back to the list, whose
    // arrow keys scroll it sideways.
    const TopWindow shown = Settled(*chooser);
    X().Key(QStringLiteral("shift+Tab"));
    for (int i = 0; i < 40; ++i) X().Key(QStringLiteral("Right"));
    // "539 bytes", its unit whole (the list spaces the words as the text search does not, so
    // the unit is looked for alone; cut off, the column would show "539…tes").
    EXPECT_TRUE(WaitForText(shown.rect, QStringLiteral("bytes"))) << "the size is not written in English, or cut off";
    EXPECT_FALSE(ShowsText(shown.rect, QString::fromUtf8("字节"))) << "the size is written as the system writes it";
    EXPECT_TRUE(ShowsText(shown.rect, QStringLiteral("Look in:"))) << "Qt's own texts are not English";
    X().Key(QStringLiteral("Escape"));
    EXPECT_TRUE(WaitForWindowGone(chooser->id));
    EXPECT_FILE_MENU_OPENS(*main);
}

} // namespace

} // namespace language_test
