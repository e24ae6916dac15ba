// The interface language through the window system: switched from the Languages menu by the
// keyboard, and the message box of the Chinese interface that asks before a changed pattern is
// closed, its question and Qt's own buttons in Chinese (found on the screen as the text draws).
#include "common/StringTable.h"
#include "document/DocumentStrings.h"
#include "tests/shell/ShellTestSupport.h"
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

} // namespace

} // namespace language_test
