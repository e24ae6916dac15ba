// The action editor through the window system: the code granted once through the action-level
// command, the editor opened from the Pattern menu with the mouse, a valve position clicked and
// typed, OK, Ctrl+S, and the action read back from the saved file.
#include "shell/FrameCommands.h"
#include "tests/xdisplay/Driver.h"
#include "tests/xdisplay/Patterns.h"

#include <QDateTime>
#include <QFileInfo>

namespace {

using namespace xdisplay;

constexpr int kWidth = 40;
constexpr int kHeight = 30;

class ActionEditorThroughX : public XDisplayTest
{
protected:
    // A savable pattern whose action 1 has one valve row at position 100.
    void Open(const QString& name)
    {
        file = WriteSavablePattern(Path(QStringLiteral("docs/") + name), kWidth, kHeight);
        std::unique_ptr<CBASEDATA> data = ReadPattern(file, kFileTypePAT);
        ASSERT_TRUE(data && data->m_pMainBlock);
        tagChainAction& action = data->m_pMainBlock->actions[0];
        action.valveCount = 1;
        action.valves[0] = WORD(5 | (100 << 7));
        UpdateChainChecksum(*data->m_pMainBlock);
        QByteArray bytes;
        ASSERT_TRUE(PatDocHandler()->Write(bytes, data.get(), kFileTypePAT, -1, nullptr));
        ASSERT_TRUE(testsupport::WriteAll(file, bytes));
        before = bytes;
        main = StartHosmera(&hosmera, {file}, QStringLiteral("en_US.UTF-8"));
        ASSERT_TRUE(main);
        Focus(*main);
    }

    QString file;
    QByteArray before;
    QProcess* hosmera = nullptr;
    std::optional<TopWindow> main;
};

TEST_F(ActionEditorThroughX, AValvePositionEditedInTheEditorOpenedFromTheMenuIsInTheSavedFile)
{
    ASSERT_NO_FATAL_FAILURE(Open(QStringLiteral("ACTIONS.PAT")));

    // The access code once for this run: Pattern, Chain Editing, Action Level Editing; the chain
    // editor that follows is left with Cancel.
    X().Key(QStringLiteral("alt+p"));
    ASSERT_TRUE(WaitForPopup(Pid(hosmera))) << "the Pattern menu did not open";
    X().Key(QStringLiteral("e"));
    X().Key(QStringLiteral("a"));
    const std::optional<TopWindow> code = WaitForDialog(Pid(hosmera), qint64(main->id));
    ASSERT_TRUE(code) << "no access code dialog";
    ASSERT_TRUE(WaitUntil([&] { return X().FocusedTopWindow() == code->id; }, kWaitMs)) << "the dialog took no focus";
    X().Type(QStringLiteral("31946"));
    // OK and Exit side by side in the bottom-right corner. The code is checked against its
    // salted hash, which takes a while in a sanitised build.
    const std::optional<QPoint> ok = WaitForButton(Pid(hosmera), *code, 1);
    ASSERT_TRUE(ok) << "no OK in the access code dialog";
    X().Click(*ok);
    ASSERT_TRUE(WaitForWindowGone(code->id, kLongWaitMs)) << "the code was not taken";
    const std::optional<TopWindow> chainEditor = WaitForDialog(Pid(hosmera), qint64(main->id));
    ASSERT_TRUE(chainEditor) << "no chain editor after the code";
    ASSERT_TRUE(WaitUntil([&] { return X().FocusedTopWindow() == chainEditor->id; }, kWaitMs));
    // Cancel right of OK in the editor's bottom-right corner.
    X().Click(chainEditor->rect.bottomRight() - QPoint(50, 22));
    ASSERT_TRUE(AnswerUntilGone(Pid(hosmera), qint64(main->id), *chainEditor)) << "the chain editor stayed open";

    // The Pattern menu by the mouse, then its Action Management entry.
    Focus(*main);
    ASSERT_TRUE(WaitForNoPopup(Pid(hosmera)));
    const std::optional<QPoint> title = WaitForText(QRect(main->rect.topLeft(), QSize(main->rect.width(), 30)), QStringLiteral("Pattern"));
    ASSERT_TRUE(title) << "no Pattern menu title";
    X().Click(*title);
    const std::optional<TopWindow> menu = WaitForPopup(Pid(hosmera));
    ASSERT_TRUE(menu) << "the Pattern menu did not open";
    Steady(menu->rect);
    const std::optional<QPoint> entry = WaitForText(menu->rect, QStringLiteral("Action Management"));
    ASSERT_TRUE(entry) << "no Action Management entry";
    X().Click(*entry);
    const std::optional<TopWindow> editor = WaitForDialog(Pid(hosmera), qint64(main->id));
    ASSERT_TRUE(editor) << "the menu opened no action editor";
    Steady(editor->rect);

    // Action 1 is shown: its position cell (100) clicked, F2, a new position typed.
    const std::optional<QPoint> cell = WaitForText(editor->rect, QStringLiteral("100"));
    ASSERT_TRUE(cell) << "no valve position showing 100";
    X().Click(*cell);
    ASSERT_TRUE(WaitUntil([&] { return X().FocusedTopWindow() == editor->id; }, kWaitMs)) << "the editor took no focus";
    X().Key(QStringLiteral("F2"));
    X().Key(QStringLiteral("ctrl+a"));
    X().Type(QStringLiteral("150"));
    X().Key(QStringLiteral("Return"));
    const QRect cellRect(*cell - QPoint(40, 10), QSize(80, 20));
    EXPECT_TRUE(WaitUntil([&] { return ShowsText(cellRect, QStringLiteral("150")); }, kWaitMs)) << "the typed position is not shown in its cell";

    // OK left of Cancel in the editor's bottom-right corner.
    const std::optional<QPoint> editorOk = WaitForButton(Pid(hosmera), *editor, 1);
    ASSERT_TRUE(editorOk) << "no OK in the action editor";
    X().Click(*editorOk);
    ASSERT_TRUE(AnswerUntilGone(Pid(hosmera), qint64(main->id), *editor)) << "the editor stayed open";

    Focus(*main);
    const QDateTime written = QFileInfo(file).lastModified();
    X().Key(QStringLiteral("ctrl+s"));
    const bool saved = WaitForSavedPattern(Pid(hosmera), qint64(main->id), file, before);
    ASSERT_TRUE(saved) << "the pattern was not saved; the file was "
                       << (QFileInfo(file).lastModified() == written ? "not written again" : "written again without the edit");
    const std::unique_ptr<CBASEDATA> read = ReadPattern(file, kFileTypePAT);
    ASSERT_TRUE(read && read->m_pMainBlock);
    EXPECT_EQ(GetValvePosition(1, read->m_pMainBlock->actions[0]), 150);
    EXPECT_EQ(read->m_pMainBlock->actions[0].valveCount, 1u);
    while (const std::optional<TopWindow> box = WaitForDialog(Pid(hosmera), qint64(main->id), 2000)) {
        PressOn(*box);
        ASSERT_TRUE(WaitForWindowGone(box->id, kWaitMs));
    }

    EXPECT_FILE_MENU_OPENS(*main);
}

} // namespace
