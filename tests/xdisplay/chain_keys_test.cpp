// The chain editor's part clipboard through the window system: the editor opened with F2, the
// second part's speed typed, the part copied from the tree's menu and pasted over the third part
// by the mouse, OK; both parts carry the new speed in the saved file, the first keeps its own.
// The print button asks for a file in the save dialog and writes the chain there. Parts
// appended behind the end part by double clicks in the part-type picker are listed, can be
// selected, take a typed speed, Del removes the one selected, and the saved file holds them where
// the tree shows them with the chain's own parts as they were; a part file of no known part type
// is refused.
#include "shell/FrameCommands.h"
#include "tests/xdisplay/Driver.h"
#include "tests/xdisplay/Patterns.h"

#include <QFileInfo>
#include <QThread>

// Kept apart from the other test files built into the same translation unit.
namespace chain_keys_test {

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
        return XDisplayTest::OtherDialog(Pid(hosmera), qint64(main->id), qint64(editor.id));
    }

    // Right-clicks at point, then clicks the entry of the menu that shows text.
    bool ChooseFromMenu(QPoint point, const QString& text) const
    {
        return XDisplayTest::ChooseFromMenu(Pid(hosmera), point, text);
    }

    // Waits for a dialog of the program other than the main window and the editor, and for it
    // to take the keys.
    std::optional<TopWindow> WaitForOtherDialog(const TopWindow& editor, int timeoutMs = 10000)
    {
        std::optional<TopWindow> found;
        if (!WaitUntil([&] { return (found = OtherDialog(editor)).has_value(); }, timeoutMs))
            return std::nullopt;
        WaitUntil([&] { return X().FocusedTopWindow() == found->id; }, kWaitMs);
        return Settled(*found);
    }

    // Opens the chain editor with F2 over the pattern in file.
    std::optional<TopWindow> OpenEditor(const QString& file)
    {
        main = StartHosmera(&hosmera, {file}, QStringLiteral("en_US.UTF-8"));
        if (!main)
            return std::nullopt;
        Focus(*main);
        X().Key(QStringLiteral("F2"));
        const std::optional<TopWindow> editor = WaitForDialog(Pid(hosmera), qint64(main->id));
        if (editor)
            Steady(editor->rect);
        return editor;
    }

    static QRect TreeOf(const TopWindow& editor)
    {
        return QRect(editor.rect.topLeft(), QSize(editor.rect.width() / 5, editor.rect.height()));
    }
    static QRect FieldsOf(const TopWindow& editor)
    {
        return QRect(editor.rect.topLeft() + QPoint(editor.rect.width() / 5, 0), QSize(editor.rect.width() / 2, 220));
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

TEST_F(ChainKeysThroughX, PartsAppendedBehindTheEndPartAreListedSelectedAndSaved)
{
    const QString file = WriteSavablePattern(Path(QStringLiteral("docs/APPEND.PAT")), kWidth, kHeight);
    const QByteArray before = testsupport::ReadAll(file);
    const std::optional<TopWindow> editor = OpenEditor(file);
    ASSERT_TRUE(editor) << "F2 opened no chain editor";
    const QRect tree = TreeOf(*editor);
    const QRect fields = FieldsOf(*editor);
    const std::optional<QPoint> end = FindText(tree, QStringLiteral("4.End"));
    ASSERT_TRUE(end) << "no end part";
    X().Click(*end);
    ASSERT_TRUE(WaitUntil([&] { return X().FocusedTopWindow() == editor->id; }, kWaitMs)) << "the editor took no focus";

    // Append opens the picker; two double clicks on Leg append two legs.
    ASSERT_TRUE(ChooseFromMenu(*end, QStringLiteral("Append"))) << "no Append in the tree's menu";
    const std::optional<TopWindow> picker = WaitForOtherDialog(*editor);
    ASSERT_TRUE(picker) << "Append opened no picker";
    Steady(picker->rect);
    const std::optional<QPoint> leg = FindText(picker->rect, QStringLiteral("Leg"));
    ASSERT_TRUE(leg) << "the picker does not list Leg";
    for (int twice = 0; twice < 2; ++twice) {
        X().MoveTo(*leg);
        X().Click(*leg);
        QThread::msleep(40);
        X().Click(*leg);
        QThread::msleep(800); // the next press starts a double click of its own
    }
    X().CloseWindow(picker->id);
    ASSERT_TRUE(WaitForWindowGone(picker->id, kWaitMs)) << "the picker stayed open";
    Steady(editor->rect);
    // "5.Leg" and "6.Leg" look like "2.Leg" and "3.Leg" to the picture search, which finds the
    // first of them from the top (a click there would select an original leg): the rows behind
    // the end part are looked for below it, a row's height apart, the height taken from the
    // second row and the end part's row two below it.
    const std::optional<QPoint> second = FindText(tree, QStringLiteral("2.Leg"));
    ASSERT_TRUE(second && second->y() < end->y()) << "the tree does not list the leg above the end part";
    const int rowHeight = (end->y() - second->y()) / 2;
    ASSERT_GT(rowHeight, 8);
    const QRect behindEnd(tree.left(), end->y() + 4, tree.width(), 3 * rowHeight + 8);
    ASSERT_TRUE(ShowsText(behindEnd, QStringLiteral("5.Leg")) && ShowsText(behindEnd, QStringLiteral("6.Leg")))
        << "the appended parts are not listed after the end part";
    const QPoint fifth(end->x(), end->y() + rowHeight);
    const QPoint sixth(end->x(), end->y() + 2 * rowHeight);

    // The first part's speed field (100) is where every part shows its speed.
    const std::optional<QPoint> speed = FindText(fields, QStringLiteral("100"));
    ASSERT_TRUE(speed) << "no speed field showing 100";

    // The fifth part selected, a speed typed into it; Tab ends the edit.
    X().Click(fifth);
    ASSERT_TRUE(WaitUntil([&] { return !ShowsText(fields, QStringLiteral("100")); }, kWaitMs)) << "the fifth part is not shown";
    X().Click(*speed);
    X().Key(QStringLiteral("ctrl+a"));
    X().Type(QStringLiteral("77"));
    X().Key(QStringLiteral("Tab"));
    ASSERT_TRUE(WaitUntil([&] { return ShowsText(fields, QStringLiteral("77")); }, kWaitMs)) << "the typed speed is not shown";

    // The sixth part selected and removed with Del, its question answered with OK.
    X().Click(sixth);
    ASSERT_TRUE(WaitUntil([&] { return !ShowsText(fields, QStringLiteral("77")); }, kWaitMs)) << "the sixth part is not shown";
    X().Key(QStringLiteral("Delete"));
    const std::optional<TopWindow> question = WaitForOtherDialog(*editor);
    ASSERT_TRUE(question) << "Del asked nothing";
    X().Key(QStringLiteral("Return"));
    ASSERT_TRUE(WaitForWindowGone(question->id, kWaitMs));
    Steady(editor->rect);
    // The fifth part is selected again (light text on blue), with its speed.
    EXPECT_TRUE(WaitUntil([&] { return ShowsText(fields, QStringLiteral("77")); }, kWaitMs)) << "the fifth part is not shown";
    EXPECT_FALSE(ShowsText(behindEnd, QStringLiteral("6.Leg"))) << "the sixth part stayed";

    // OK; every question after it takes its default.
    X().Click(editor->rect.bottomRight() - QPoint(137, 22));
    ASSERT_TRUE(WaitUntil(
        [&] {
            if (const std::optional<TopWindow> box = OtherDialog(*editor)) {
                X().Key(QStringLiteral("Return"));
                WaitForWindowGone(box->id, 3000);
            }
            return WaitForWindowGone(editor->id, 200);
        },
        20000))
        << "the editor stayed open";
    Focus(*main);
    X().Key(QStringLiteral("ctrl+s"));
    ASSERT_TRUE(WaitForSavedPattern(Pid(hosmera), qint64(main->id), file, before)) << "the pattern was not saved";
    const std::unique_ptr<CBASEDATA> read = ReadPattern(file, kFileTypePAT);
    ASSERT_TRUE(read && read->m_pMainBlock);
    // The chain's own parts are as they were; the fifth part holds its speed, the sixth is gone.
    const int types[] = {0, 5, 5, 12, 5};
    const int speeds[] = {100, 100, 100, 100, 77};
    for (int slot = 0; slot < 5; ++slot) {
        EXPECT_EQ(read->m_pMainBlock->parts[slot].partType, types[slot]) << "slot " << slot;
        EXPECT_EQ(read->m_pMainBlock->parts[slot].speed, speeds[slot]) << "slot " << slot;
    }
    EXPECT_EQ(read->m_pMainBlock->parts[5].partType, kPartTypeCount) << "the removed part is still in the file";
    while (const std::optional<TopWindow> box = WaitForDialog(Pid(hosmera), qint64(main->id), 2000)) {
        X().Key(QStringLiteral("Return"));
        ASSERT_TRUE(WaitForWindowGone(box->id, 3000));
    }
    EXPECT_FILE_MENU_OPENS(*main);
}

TEST_F(ChainKeysThroughX, APartFileOfNoKnownPartTypeIsRefusedAndTheChainStays)
{
    const QString file = WriteSavablePattern(Path(QStringLiteral("docs/TSP.PAT")), kWidth, kHeight);
    const QString part = Path(QStringLiteral("docs/BAD.TSP"));
    ASSERT_TRUE(testsupport::WriteAll(part, QByteArray(int(sizeof(ChainPart)), char(0xFF))));
    const std::optional<TopWindow> editor = OpenEditor(file);
    ASSERT_TRUE(editor) << "F2 opened no chain editor";
    const QRect tree = TreeOf(*editor);
    const std::optional<QPoint> second = FindText(tree, QStringLiteral("2.Leg"));
    ASSERT_TRUE(second) << "the tree does not list the leg";
    X().Click(*second);
    ASSERT_TRUE(WaitUntil([&] { return X().FocusedTopWindow() == editor->id; }, kWaitMs)) << "the editor took no focus";

    ASSERT_TRUE(ChooseFromMenu(*second, QStringLiteral("Import"))) << "no Import in the tree's menu";
    const std::optional<TopWindow> chooser = WaitForOtherDialog(*editor);
    ASSERT_TRUE(chooser) << "Import opened no file dialog";
    X().Type(part);
    X().Key(QStringLiteral("Return"));
    ASSERT_TRUE(WaitForWindowGone(chooser->id, kWaitMs)) << "the file dialog stayed";

    // One message, no question; the part stays listed.
    const std::optional<TopWindow> message = WaitForOtherDialog(*editor);
    ASSERT_TRUE(message) << "the part file was taken without a word";
    // Read where the box stands once placed and painted; a loaded machine may still move it or
    // draw its text after it took the keys.
    EXPECT_TRUE(WaitUntil([&] { return ShowsText(Settled(*message).rect, QStringLiteral("65535")); }, kWaitMs))
        << "the message does not name the part type";
    X().Key(QStringLiteral("Return"));
    ASSERT_TRUE(WaitForWindowGone(message->id, kWaitMs));
    EXPECT_FALSE(WaitUntil([&] { return OtherDialog(*editor).has_value(); }, 2000)) << "a question followed the refusal";
    Steady(editor->rect);
    EXPECT_TRUE(ShowsText(tree, QStringLiteral("2.Leg")));
    EXPECT_TRUE(ShowsText(tree, QStringLiteral("4.End")));

    // Nothing changed: OK closes the editor without asking whether to keep changes.
    X().Click(editor->rect.bottomRight() - QPoint(137, 22));
    EXPECT_TRUE(WaitForWindowGone(editor->id, kWaitMs)) << "OK asked about changes or left the editor open";
    EXPECT_FILE_MENU_OPENS(*main);
}

} // namespace

} // namespace chain_keys_test
