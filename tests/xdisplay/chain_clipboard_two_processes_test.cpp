// A chain part copied in one running Hosmera and pasted in another on the same display: the first
// copy's chain editor (F2) copies a leg from the tree's menu and is left with Cancel; the second
// copy, started while the first still runs, pastes the part over one of its own legs in the docked
// chain editor, saves with Ctrl+S, and the file holds the part.
#include "shell/FrameCommands.h"
#include "tests/xdisplay/Driver.h"
#include "tests/xdisplay/Patterns.h"

// Kept apart from the other test files built into the same translation unit.
namespace chain_clipboard_two_processes_test {

namespace {

using namespace xdisplay;

constexpr int kWidth = 40;
constexpr int kHeight = 30;
constexpr int kCopiedSpeed = 123;

class ChainClipboardTwoProcesses : public XDisplayTest
{
protected:
    // Answers the boxes of pid over its main window with their default until none comes; each
    // box takes the keys first (a Return sent before it maps is lost).
    void AnswerBoxes(qint64 pid, const TopWindow& main)
    {
        for (int tries = 0; tries < 8; ++tries) {
            const std::optional<TopWindow> box = WaitForDialog(pid, qint64(main.id), 2000);
            if (!box)
                return;
            WaitUntil([&] { return X().FocusedTopWindow() == box->id; }, kWaitMs);
            X().Key(QStringLiteral("Return"));
            WaitForWindowGone(box->id, kWaitMs);
        }
        ADD_FAILURE() << "the boxes over the main window do not go";
    }
};

TEST_F(ChainClipboardTwoProcesses, APartCopiedInOneProgramIsPastedAndSavedInTheOther)
{
    // The first program's pattern: its first leg runs at its own speed.
    const QString from = WriteSavablePattern(Path(QStringLiteral("docs/FROM.PAT")), kWidth, kHeight);
    {
        std::unique_ptr<CBASEDATA> data = ReadPattern(from, kFileTypePAT);
        ASSERT_TRUE(data && data->m_pMainBlock);
        data->m_pMainBlock->parts[1].speed = kCopiedSpeed;
        UpdateChainChecksum(*data->m_pMainBlock);
        QByteArray file;
        ASSERT_TRUE(PatDocHandler()->Write(file, data.get(), kFileTypePAT, -1, nullptr));
        ASSERT_TRUE(testsupport::WriteAll(from, file));
    }
    const QString into = WriteSavablePattern(Path(QStringLiteral("docs/INTO.PAT")), kWidth, kHeight);
    const QByteArray before = testsupport::ReadAll(into);

    // The first program copies its leg in the chain editor.
    QProcess* first = nullptr;
    const std::optional<TopWindow> firstMain = StartHosmera(&first, {from}, QStringLiteral("en_US.UTF-8"));
    ASSERT_TRUE(firstMain);
    Focus(*firstMain);
    X().Key(QStringLiteral("F2"));
    const std::optional<TopWindow> editor = WaitForDialog(Pid(first), qint64(firstMain->id));
    ASSERT_TRUE(editor) << "F2 opened no chain editor";
    Steady(editor->rect);
    const QRect tree(editor->rect.topLeft(), QSize(editor->rect.width() / 5, editor->rect.height()));
    const std::optional<QPoint> leg = WaitForText(tree, QStringLiteral("2.Leg"));
    ASSERT_TRUE(leg) << "the editor's tree lists no leg";
    X().Click(*leg);
    ASSERT_TRUE(WaitUntil([&] { return X().FocusedTopWindow() == editor->id; }, kWaitMs)) << "the editor took no focus";
    const QRect fields(editor->rect.topLeft() + QPoint(tree.width(), 0), QSize(editor->rect.width() / 2, 220));
    ASSERT_TRUE(WaitUntil([&] { return ShowsText(fields, QString::number(kCopiedSpeed)); }, kWaitMs)) << "the leg's speed is not shown";
    ASSERT_TRUE(ChooseFromMenu(Pid(first), *leg, QStringLiteral("Copy"))) << "no Copy in the tree's menu";
    // Cancel leaves the editor; the copied part stays on the clipboard of the running program.
    X().Click(editor->rect.bottomRight() - QPoint(50, 22));
    ASSERT_TRUE(WaitForWindowGone(editor->id, kWaitMs)) << "Cancel did not close the editor";
    ASSERT_EQ(first->state(), QProcess::Running);

    // The second program, on top of the first, shows its docked chain editor.
    QProcess* second = nullptr;
    const std::optional<TopWindow> main = StartHosmera(&second, {into}, QStringLiteral("en_US.UTF-8"));
    ASSERT_TRUE(main);
    ASSERT_NE(Pid(second), Pid(first));
    Focus(*main);
    // The pane slides out over most of a small window.
    const QRect side(main->rect.left(), main->rect.top() + 60, main->rect.width(), main->rect.height() - 60);
    Steady(main->rect);
    if (!ShowsText(side, QStringLiteral("Total needles"))) {
        // Collapsed at the right side, its tab (written downwards) slides it out.
        const QRect strip(main->rect.right() - 60, main->rect.top() + 40, 61, main->rect.height() - 80);
        std::optional<QPoint> tab;
        WaitUntil([&] { return (tab = FindTextDownwards(strip, QStringLiteral("CAT Editor"))).has_value(); }, kWaitMs);
        ASSERT_TRUE(tab) << "no tab of the docked chain editor";
        X().Click(*tab);
    }
    ASSERT_TRUE(WaitUntil([&] { return ShowsText(side, QStringLiteral("Total needles")); }, kWaitMs)) << "the pane is not shown";
    Steady(side);

    // The pane's tree lists Start, Leg, Leg, End; the two legs look alike on the screen, so the
    // third row is found halfway between the second and the last.
    std::optional<QPoint> secondLeg;
    std::optional<QPoint> end;
    ASSERT_TRUE(WaitUntil(
        [&] {
            secondLeg = FindText(side, QStringLiteral("2.Leg"));
            end = FindText(side, QStringLiteral("4.End"));
            return secondLeg && end && end->y() > secondLeg->y();
        },
        kWaitMs))
        << "the pane's tree does not list Leg and End";
    const QPoint thirdLeg(secondLeg->x(), (secondLeg->y() + end->y()) / 2);
    X().Click(thirdLeg);
    ASSERT_TRUE(ChooseFromMenu(Pid(second), thirdLeg, QStringLiteral("Paste")))
        << "no Paste in the pane's tree menu: the part did not come over from the other program";
    // "Do you want to change the current content?" answered with its default, OK.
    const std::optional<TopWindow> question = WaitForDialog(Pid(second), qint64(main->id), kWaitMs);
    ASSERT_TRUE(question) << "the paste asked nothing";
    ASSERT_TRUE(WaitUntil([&] { return X().FocusedTopWindow() == question->id; }, kWaitMs)) << "the question took no focus";
    X().Key(QStringLiteral("Return"));
    ASSERT_TRUE(WaitForWindowGone(question->id, kWaitMs));
    const std::optional<QPoint> speedLabel = WaitForText(side, QStringLiteral("Speed"));
    ASSERT_TRUE(speedLabel);
    const QRect speedField(speedLabel->x(), speedLabel->y() - 14, 130, 28);
    EXPECT_TRUE(WaitUntil([&] { return ShowsText(speedField, QString::number(kCopiedSpeed)); }, kWaitMs))
        << "the pasted part is not shown";

    // Ctrl+S right after the paste saves the pane's chain; the window takes the keys again first
    // (the question that had them is gone).
    Focus(*main);
    X().Key(QStringLiteral("ctrl+s"));
    const bool saved = WaitForSavedPattern(Pid(second), qint64(main->id), into, before);
    ASSERT_TRUE(saved) << "the pattern was not saved";
    const std::unique_ptr<CBASEDATA> read = ReadPattern(into, kFileTypePAT);
    ASSERT_TRUE(read && read->m_pMainBlock);
    EXPECT_EQ(read->m_pMainBlock->parts[1].speed, 100) << "the second program's own leg is as it was";
    EXPECT_EQ(read->m_pMainBlock->parts[2].speed, kCopiedSpeed) << "the pasted part is not in the saved chain";
    EXPECT_EQ(read->m_pMainBlock->parts[2].partType, 5);
    EXPECT_EQ(read->m_pMainBlock->parts[3].partType, 12);
    AnswerBoxes(Pid(second), *main);

    EXPECT_FILE_MENU_OPENS(*main);
}

} // namespace

} // namespace chain_clipboard_two_processes_test
