// The chain editor and the access code dialog through the window system: the editor opened with F2
// on a pattern our writer made, a field edited by mouse and keys and confirmed with OK, the chain
// read back from the saved file; a chain as a new pattern has it (no name, no parts) built without
// the access code and kept by OK; the access code dialog refusing a wrong code; after each
// scenario the mouse still opens the File menu.
#include "shell/FrameCommands.h"
#include "shell/widgets/CommandIcons.h"
#include "tests/xdisplay/Driver.h"
#include "tests/xdisplay/Patterns.h"

#include <QThread>

// Kept apart from the other test files built into the same translation unit.
namespace chain_test {

namespace {

using namespace xdisplay;

constexpr int kWidth = 40;
constexpr int kHeight = 30;

class ChainThroughX : public XDisplayTest
{
protected:
    void Open(const QString& name)
    {
        file = WriteSavablePattern(Path(QStringLiteral("docs/") + name), kWidth, kHeight);
        before = testsupport::ReadAll(file);
        main = StartHosmera(&hosmera, {file}, QStringLiteral("en_US.UTF-8"));
        ASSERT_TRUE(main);
        Focus(*main);
    }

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

    // Appends a part of the given type (its row in the picker, 0..14): the tree's menu at point, a
    // double click in the picker, the picker closed once the tree lists the part as listed. The
    // row is found between the first and the last one, whose texts no other row resembles.
    void AppendPart(const TopWindow& editor, QPoint point, int type, const QString& listed)
    {
        ASSERT_TRUE(ChooseFromMenu(point, QStringLiteral("Append"))) << "no Append in the tree's menu";
        std::optional<TopWindow> picker;
        ASSERT_TRUE(WaitUntil([&] { return (picker = OtherDialog(editor)).has_value(); }, kWaitMs)) << "Append opened no picker";
        WaitUntil([&] { return X().FocusedTopWindow() == picker->id; }, kWaitMs);
        picker = Settled(*picker);
        const std::optional<QPoint> first = WaitForText(picker->rect, QStringLiteral("Start"));
        const std::optional<QPoint> last = WaitForText(picker->rect, QStringLiteral("Blank Block"));
        ASSERT_TRUE(first && last && last->y() > first->y()) << "the picker does not list the part types";
        const QPoint entry(first->x(), first->y() + type * (last->y() - first->y()) / 14);
        X().MoveTo(entry);
        X().Click(entry);
        QThread::msleep(40);
        X().Click(entry);
        // The picker stays for further parts until its close box.
        const QRect tree(editor.rect.topLeft(), QSize(editor.rect.width() / 5, editor.rect.height()));
        EXPECT_TRUE(WaitUntil([&] { return ShowsText(tree, listed); }, kWaitMs)) << listed.toStdString() << " is not listed";
        X().CloseWindow(picker->id);
        ASSERT_TRUE(WaitForWindowGone(picker->id, kWaitMs)) << "the picker stayed open";
    }

    // Selects the part listed at item and types size and speed into it: the size edit follows the
    // tree in the tab order, the speed edit the size edit.
    void TypeSizeAndSpeed(const TopWindow& editor, QPoint item, const QString& size, const QString& speed)
    {
        X().Click(item);
        const QRect fields(editor.rect.topLeft() + QPoint(editor.rect.width() / 5, 0), QSize(editor.rect.width() / 2, 220));
        // A part just appended shows 0 in every field.
        ASSERT_TRUE(WaitUntil([&] { return !ShowsText(fields, QStringLiteral("77")); }, kWaitMs)) << "the part is not shown";
        X().Key(QStringLiteral("Tab"));
        X().Key(QStringLiteral("ctrl+a"));
        X().Type(size);
        X().Key(QStringLiteral("Tab"));
        X().Key(QStringLiteral("ctrl+a"));
        X().Type(speed);
        X().Key(QStringLiteral("Tab"));
        ASSERT_TRUE(WaitUntil([&] { return ShowsText(fields, speed) && ShowsText(fields, size); }, kWaitMs))
            << "the typed size and speed are not shown";
    }

    QString file;
    QByteArray before;
    QProcess* hosmera = nullptr;
    std::optional<TopWindow> main;
};

TEST_F(ChainThroughX, ASpeedEditedInTheEditorOpenedWithF2IsInTheSavedFile)
{
    ASSERT_NO_FATAL_FAILURE(Open(QStringLiteral("CHAIN.PAT")));
    X().Key(QStringLiteral("F2"));
    const std::optional<TopWindow> editor = WaitForDialog(Pid(hosmera), qint64(main->id));
    ASSERT_TRUE(editor) << "F2 opened no chain editor";

    // The first part is shown: its speed field (100) clicked, a new speed typed.
    const QRect fields(editor->rect.topLeft(), QSize(editor->rect.width() * 2 / 3, 220));
    const std::optional<QPoint> speed = WaitForText(fields, QStringLiteral("100"));
    ASSERT_TRUE(speed) << "no speed field showing 100";
    X().Click(*speed);
    // Keys sent before the editor has the focus would go nowhere.
    ASSERT_TRUE(WaitUntil([&] { return X().FocusedTopWindow() == editor->id; }, kWaitMs)) << "the editor took no focus";
    X().Key(QStringLiteral("ctrl+a"));
    X().Type(QStringLiteral("123"));
    X().Key(QStringLiteral("Tab"));
    EXPECT_TRUE(WaitUntil([&] { return ShowsText(fields, QStringLiteral("123")); }, kWaitMs)) << "the typed speed is not shown";

    // OK left of Cancel in the editor's bottom-right corner (light text on dark buttons).
    const QPoint ok = editor->rect.bottomRight() - QPoint(137, 22);
    X().Click(ok);
    ASSERT_TRUE(AnswerUntilGone(Pid(hosmera), qint64(main->id), *editor)) << "the editor stayed open";

    Focus(*main);
    X().Key(QStringLiteral("ctrl+s"));
    const bool saved = WaitForSavedPattern(Pid(hosmera), qint64(main->id), file, before);
    ASSERT_TRUE(saved) << "the pattern was not saved";
    const std::unique_ptr<CBASEDATA> read = ReadPattern(file, kFileTypePAT);
    ASSERT_TRUE(read && read->m_pMainBlock);
    EXPECT_EQ(read->m_pMainBlock->parts[0].speed, 123);
    EXPECT_EQ(read->m_pMainBlock->parts[1].speed, 100) << "the other parts are as they were";
    // The report of the save goes away.
    while (const std::optional<TopWindow> box = WaitForDialog(Pid(hosmera), qint64(main->id), 2000)) {
        PressOn(*box);
        ASSERT_TRUE(WaitForWindowGone(box->id, kWaitMs));
    }

    EXPECT_FILE_MENU_OPENS(*main);
}

// A new pattern's chain has no name and no parts, and without the access code no name can be
// typed: the parts appended and sized are kept by OK under the name "default", the welt made the
// start part, and the saved file holds them.
TEST_F(ChainThroughX, AChainWithoutANameIsBuiltWithoutTheCodeAndKeptByOk)
{
    file = WriteSavablePattern(Path(QStringLiteral("docs/NOCAT.PAT")), kWidth, kHeight, 6, -1, [](CBASEDATA& data) {
        InitChainBlock(*data.m_pMainBlock);
        SetChainTotalNeedles(*data.m_pMainBlock, kWidth);
        data.m_pMainBlock->cylinderDensity[0] = 10;
    });
    before = testsupport::ReadAll(file);
    main = StartHosmera(&hosmera, {file}, QStringLiteral("en_US.UTF-8"));
    ASSERT_TRUE(main);
    Focus(*main);
    X().Key(QStringLiteral("F2"));
    std::optional<TopWindow> editor = WaitForDialog(Pid(hosmera), qint64(main->id));
    ASSERT_TRUE(editor) << "F2 opened no chain editor";
    editor = Settled(*editor);
    ASSERT_TRUE(WaitUntil([&] { return X().FocusedTopWindow() == editor->id; }, kWaitMs)) << "the editor took no focus";

    // A welt appended to the empty tree, selected, its speed and size typed.
    const QRect tree(editor->rect.topLeft(), QSize(editor->rect.width() / 5, editor->rect.height()));
    ASSERT_NO_FATAL_FAILURE(AppendPart(*editor, tree.center(), 1, QStringLiteral("1.Welt")));
    const std::optional<QPoint> welt = WaitForText(tree, QStringLiteral("1.Welt"));
    ASSERT_TRUE(welt) << "the welt is not listed";
    ASSERT_NO_FATAL_FAILURE(TypeSizeAndSpeed(*editor, *welt, QStringLiteral("77"), QStringLiteral("100")));
    // An end part behind it, sized too.
    ASSERT_NO_FATAL_FAILURE(AppendPart(*editor, *welt, 12, QStringLiteral("2.End")));
    const std::optional<QPoint> end = WaitForText(tree, QStringLiteral("2.End"));
    ASSERT_TRUE(end) << "the end part is not listed";
    ASSERT_NO_FATAL_FAILURE(TypeSizeAndSpeed(*editor, *end, QStringLiteral("10"), QStringLiteral("100")));

    // OK: keep the changes, make the welt the start part; the editor closes.
    X().Click(editor->rect.bottomRight() - QPoint(137, 22));
    ASSERT_TRUE(AnswerUntilGone(Pid(hosmera), qint64(main->id), *editor)) << "the editor stayed open";

    Focus(*main);
    const std::unique_ptr<CBASEDATA> read = SaveAndReadPattern(Pid(hosmera), *main, file, before);
    ASSERT_TRUE(read && read->m_pMainBlock);
    const PatternMainBlock& chain = *read->m_pMainBlock;
    EXPECT_EQ(GetChainName(chain), QStringLiteral("default"));
    EXPECT_EQ(chain.parts[0].partType, kPartStart);
    EXPECT_EQ(chain.parts[0].size, 77);
    EXPECT_EQ(chain.parts[0].speed, 100);
    EXPECT_EQ(chain.parts[1].partType, 12);
    EXPECT_EQ(chain.parts[1].size, 10);

    EXPECT_FILE_MENU_OPENS(*main);
}

TEST_F(ChainThroughX, TheAccessCodeDialogRefusesAWrongCodeAndIsLeftWithExit)
{
    ASSERT_NO_FATAL_FAILURE(Open(QStringLiteral("CODE.PAT")));
    // Pattern, Chain Editing, Action Level Editing by their access keys.
    X().Key(QStringLiteral("alt+p"));
    ASSERT_TRUE(WaitForPopup(Pid(hosmera))) << "the Pattern menu did not open";
    X().Key(QStringLiteral("e"));
    X().Key(QStringLiteral("a"));
    const std::optional<TopWindow> dialog = WaitForDialog(Pid(hosmera), qint64(main->id));
    ASSERT_TRUE(dialog) << "no access code dialog";
    ASSERT_TRUE(WaitUntil([&] { return X().FocusedTopWindow() == dialog->id; }, kWaitMs)) << "the dialog took no focus";

    // A wrong code: the box says so, and the dialog stays for another try.
    // OK and Exit side by side in the bottom-right corner.
    X().Type(QStringLiteral("1"));
    // Where the dialog stands once it has been placed and painted (a busy machine may move it
    // after it first shows).
    const auto placed = [&] {
        Steady(dialog->rect);
        for (const TopWindow& w : X().Windows(Pid(hosmera)))
            if (w.id == dialog->id) {
                Steady(w.rect);
                return w.rect;
            }
        return dialog->rect;
    };
    QRect at = placed();
    X().Click(at.bottomRight() - QPoint(138, 22));
    std::optional<TopWindow> box;
    ASSERT_TRUE(WaitUntil(
        [&] {
            for (const TopWindow& w : X().Windows(Pid(hosmera)))
                if (w.id != dialog->id && w.id != main->id && w.types.contains(QStringLiteral("DIALOG"))) box = w;
            return box.has_value();
        },
        // A wrong code is checked against the salted hashes too, which takes a while in a
        // sanitised build.
        kLongWaitMs))
        << "a wrong code was not refused";
    box = Settled(*box);
    EXPECT_TRUE(WaitForText(box->rect, QStringLiteral("Wrong password!"))) << "the box does not say the code is wrong";
    PressOn(*box);
    ASSERT_TRUE(WaitForWindowGone(box->id, kWaitMs));
    std::vector<TopWindow> shown = X().Windows(Pid(hosmera));
    EXPECT_TRUE(std::any_of(shown.begin(), shown.end(), [&](const TopWindow& w) { return w.id == dialog->id; }))
        << "the dialog closed after a wrong code";

    // Exit: no editor follows.
    at = placed();
    X().Click(at.bottomRight() - QPoint(50, 22));
    ASSERT_TRUE(WaitForWindowGone(dialog->id, kWaitMs)) << "Exit did not close the dialog";
    EXPECT_FALSE(WaitForDialog(Pid(hosmera), qint64(main->id), 1500)) << "a window followed Exit";

    EXPECT_FILE_MENU_OPENS(*main);
}

} // namespace

} // namespace chain_test
