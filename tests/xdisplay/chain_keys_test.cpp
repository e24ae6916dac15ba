// The chain editor's part clipboard through the window system: the editor opened with F2, the
// second part's speed typed, the part copied from the tree's menu and pasted over the third part
// by the mouse, OK; both parts carry the new speed in the saved file, the first keeps its own.
// The print button asks for a file in the save dialog and writes the chain there.
#include "shell/FrameCommands.h"
#include "tests/xdisplay/Driver.h"
#include "tests/xdisplay/Patterns.h"

#include <QFileInfo>

namespace {

using namespace xdisplay;

constexpr int kWidth = 40;
constexpr int kHeight = 30;

class ChainKeysThroughX : public XDisplayTest
{
protected:
    // A window of the program other than the main window and the editor.
    std::optional<TopWindow> OtherDialog(const TopWindow& editor) const
    {
        for (const TopWindow& w : X().Windows(Pid(hosmera)))
            if (w.id != editor.id && w.id != main->id && w.types.contains(QStringLiteral("DIALOG")))
                return w;
        return std::nullopt;
    }

    // Right-clicks at item, then clicks the entry of the menu that shows text.
    bool ChooseFromMenu(QPoint item, const QString& text)
    {
        X().Click(item, 3);
        const std::optional<TopWindow> popup = WaitForPopup(Pid(hosmera));
        if (!popup)
            return false;
        Steady(popup->rect);
        const std::optional<QPoint> entry = WaitForText(popup->rect, text);
        if (!entry) {
            X().Key(QStringLiteral("Escape"));
            return false;
        }
        X().Click(*entry);
        return WaitForNoPopup(Pid(hosmera));
    }

    QProcess* hosmera = nullptr;
    std::optional<TopWindow> main;
};

TEST_F(ChainKeysThroughX, APartCopiedFromTheTreeMenuPastesOverAnotherAndIsSaved)
{
    const QString file = WriteSavablePattern(Path(QStringLiteral("docs/PARTS.PAT")), kWidth, kHeight);
    const QByteArray before = testsupport::ReadAll(file);
    main = StartHosmera(&hosmera, {file}, QStringLiteral("en_US.UTF-8"));
    ASSERT_TRUE(main);
    Focus(*main);
    X().Key(QStringLiteral("F2"));
    const std::optional<TopWindow> editor = WaitForDialog(Pid(hosmera), qint64(main->id));
    ASSERT_TRUE(editor) << "F2 opened no chain editor";
    Steady(editor->rect);

    // The tree lists Start, Leg, Leg, End on the left.
    const QRect tree(editor->rect.topLeft(), QSize(editor->rect.width() / 5, editor->rect.height()));
    // The first part is selected (light text on blue); the two legs look alike on the screen,
    // so the third row is found halfway between the second and the last.
    const std::optional<QPoint> second = WaitForText(tree, QStringLiteral("2.Leg"));
    const std::optional<QPoint> last = WaitForText(tree, QStringLiteral("4.End"));
    ASSERT_TRUE(second && last && last->y() > second->y()) << "the tree does not list Leg and End";
    const std::optional<QPoint> third = QPoint(second->x(), (second->y() + last->y()) / 2);
    X().Click(*second);
    ASSERT_TRUE(WaitUntil([&] { return X().FocusedTopWindow() == editor->id; }, kWaitMs)) << "the editor took no focus";

    // The second part's speed (100) typed over.
    const QRect fields(editor->rect.topLeft() + QPoint(tree.width(), 0), QSize(editor->rect.width() / 2, 220));
    const std::optional<QPoint> speed = WaitForText(fields, QStringLiteral("100"));
    ASSERT_TRUE(speed) << "no speed field showing 100";
    X().Click(*speed);
    X().Key(QStringLiteral("ctrl+a"));
    X().Type(QStringLiteral("123"));
    X().Key(QStringLiteral("Tab"));
    ASSERT_TRUE(WaitUntil([&] { return ShowsText(fields, QStringLiteral("123")); }, kWaitMs)) << "the typed speed is not shown";

    ASSERT_TRUE(ChooseFromMenu(*second, QStringLiteral("Copy"))) << "no Copy in the tree's menu";
    ASSERT_TRUE(ChooseFromMenu(*third, QStringLiteral("Paste"))) << "no Paste in the tree's menu after a copy";
    // "Do you want to change the current content?" answered with its default, OK.
    std::optional<TopWindow> question;
    ASSERT_TRUE(WaitUntil([&] { return (question = OtherDialog(*editor)).has_value(); }, kWaitMs)) << "the paste asked nothing";
    ASSERT_TRUE(WaitUntil([&] { return X().FocusedTopWindow() == question->id; }, kWaitMs)) << "the question took no focus";
    X().Key(QStringLiteral("Return"));
    ASSERT_TRUE(WaitForWindowGone(question->id, kWaitMs));
    EXPECT_TRUE(WaitUntil([&] { return ShowsText(fields, QStringLiteral("123")); }, kWaitMs)) << "the pasted part is not shown";

    // OK left of Cancel in the bottom-right corner; any question after it takes its default.
    X().Click(editor->rect.bottomRight() - QPoint(137, 22));
    ASSERT_TRUE(WaitUntil(
        [&] {
            if (const std::optional<TopWindow> box = OtherDialog(*editor)) {
                PressOn(*box);
                WaitForWindowGone(box->id, kWaitMs);
            }
            return WaitForWindowGone(editor->id, 200);
        },
        kWaitMs))
        << "the editor stayed open";

    Focus(*main);
    X().Key(QStringLiteral("ctrl+s"));
    const bool saved = WaitForSavedPattern(Pid(hosmera), qint64(main->id), file, before);
    ASSERT_TRUE(saved) << "the pattern was not saved";
    const std::unique_ptr<CBASEDATA> read = ReadPattern(file, kFileTypePAT);
    ASSERT_TRUE(read && read->m_pMainBlock);
    EXPECT_EQ(read->m_pMainBlock->parts[0].speed, 100) << "the first part is as it was";
    EXPECT_EQ(read->m_pMainBlock->parts[1].speed, 123);
    EXPECT_EQ(read->m_pMainBlock->parts[2].speed, 123) << "the pasted part is not in the saved chain";
    EXPECT_EQ(read->m_pMainBlock->parts[2].partType, 5);
    while (const std::optional<TopWindow> box = WaitForDialog(Pid(hosmera), qint64(main->id), 2000)) {
        PressOn(*box);
        ASSERT_TRUE(WaitForWindowGone(box->id, kWaitMs));
    }

    EXPECT_FILE_MENU_OPENS(*main);
}

TEST_F(ChainKeysThroughX, ThePrintButtonWritesTheChainIntoTheFileTypedInTheDialog)
{
    const QString file = WriteSavablePattern(Path(QStringLiteral("docs/PRINT.PAT")), kWidth, kHeight);
    main = StartHosmera(&hosmera, {file}, QStringLiteral("en_US.UTF-8"));
    ASSERT_TRUE(main);
    Focus(*main);
    X().Key(QStringLiteral("F2"));
    const std::optional<TopWindow> editor = WaitForDialog(Pid(hosmera), qint64(main->id));
    ASSERT_TRUE(editor) << "F2 opened no chain editor";
    Steady(editor->rect);

    // Print is the last of the file buttons above OK and Cancel.
    std::vector<QPoint> tools;
    ASSERT_TRUE(WaitUntil([&] { return (tools = ButtonsRightToLeft(Pid(hosmera), *editor, 57)).size() == 3u; }, kWaitMs))
        << "the editor's file buttons were not found";
    X().Click(tools[0]);
    std::optional<TopWindow> chooser;
    ASSERT_TRUE(WaitUntil([&] { return (chooser = OtherDialog(*editor)).has_value(); }, kWaitMs)) << "Print opened no file dialog";
    ASSERT_TRUE(WaitUntil([&] { return X().FocusedTopWindow() == chooser->id; }, kWaitMs)) << "the file dialog took no focus";
    // The file name field has the focus; the extension is added.
    const QString printed = Path(QStringLiteral("docs/chain"));
    X().Type(printed);
    X().Key(QStringLiteral("Return"));
    ASSERT_TRUE(WaitForWindowGone(chooser->id, kWaitMs)) << "the file dialog stayed";
    const QString written = printed + QStringLiteral(".TXT");
    ASSERT_TRUE(WaitUntil([&] { return QFileInfo(written).size() > 0; }, kWaitMs)) << "no printout at " << written.toStdString();
    const QByteArray text = testsupport::ReadAll(written);
    EXPECT_TRUE(text.endsWith("\r\n"));
    EXPECT_TRUE(text.contains(QByteArray(72, '-') + "\r\n")) << "no separator line";
    EXPECT_FALSE(OtherDialog(*editor)) << "a message followed the printout";

    // Cancel leaves the editor; the pattern is not touched.
    X().Click(editor->rect.bottomRight() - QPoint(50, 22));
    ASSERT_TRUE(WaitForWindowGone(editor->id, kWaitMs)) << "Cancel did not close the editor";
    EXPECT_FILE_MENU_OPENS(*main);
}

} // namespace
