// The chain editor's template save through the window system: the editor opened with F2, the
// advanced right granted by its button with a code of the installation, a speed edited, the
// template saved through its file dialog by mouse and keys, and the saved file read back.
#include "machines/AccessLock.h"
#include "patterndata/FileTypes.h"
#include "tests/xdisplay/Driver.h"
#include "tests/xdisplay/Patterns.h"

#include <QFile>
#include <QFileInfo>

namespace {

using namespace xdisplay;

class ChainFilesThroughX : public XDisplayTest
{
protected:
    // The first dialog over the window other than those in known, within the time.
    std::optional<TopWindow> WaitForOther(std::initializer_list<unsigned long> known, int timeoutMs = kWaitMs)
    {
        std::optional<TopWindow> found;
        WaitUntil(
            [&] {
                for (const TopWindow& w : X().Windows(Pid(hosmera)))
                    if (std::find(known.begin(), known.end(), w.id) == known.end() && w.types.contains(QStringLiteral("DIALOG")))
                        found = w;
                return found.has_value();
            },
            timeoutMs);
        if (found) found = Settled(*found);
        return found;
    }

    QProcess* hosmera = nullptr;
};

TEST_F(ChainFilesThroughX, ATemplateSavedFromTheEditorHoldsTheEditedChain)
{
    // One code the installation accepts for every client.
    QFile codes(ProgramDir() + QStringLiteral("/AccessCodes.ini"));
    ASSERT_TRUE(codes.open(QIODevice::WriteOnly | QIODevice::Truncate));
    codes.write("[all]\ncode1=" + accesscode::MakeHashEntry(QStringLiteral("4711"), accesscode::kMinIterations).toLatin1() + "\n");
    codes.close();

    const QString file = WriteSavablePattern(Path(QStringLiteral("docs/TPL.PAT")), 40, 30);
    const std::optional<TopWindow> main = StartHosmera(&hosmera, {file}, QStringLiteral("en_US.UTF-8"));
    ASSERT_TRUE(main);
    Focus(*main);
    X().Key(QStringLiteral("F2"));
    const std::optional<TopWindow> editor = WaitForDialog(Pid(hosmera), qint64(main->id));
    ASSERT_TRUE(editor) << "F2 opened no chain editor";
    Steady(editor->rect);

    // The rights button asks for the code; the right granted, the title says so.
    // The rights button sits left of OK and Cancel; the template buttons in the row above.
    std::vector<QPoint> bottom;
    ASSERT_TRUE(WaitUntil([&] { return (bottom = ButtonsRightToLeft(Pid(hosmera), *editor)).size() == 3u; }, kWaitMs))
        << "the editor's bottom buttons were not found";
    X().Click(bottom[2]);
    const std::optional<TopWindow> password = WaitForOther({main->id, editor->id});
    ASSERT_TRUE(password) << "no access code dialog";
    ASSERT_TRUE(WaitUntil([&] { return X().FocusedTopWindow() == password->id; }, kWaitMs)) << "the code dialog took no focus";
    X().Type(QStringLiteral("4711"));
    // OK and Exit side by side in the bottom-right corner. The code is checked against its
    // salted hash, which takes a while in a sanitised build.
    const std::optional<QPoint> ok = WaitForButton(Pid(hosmera), *password, 1);
    ASSERT_TRUE(ok) << "no OK in the access code dialog";
    X().Click(*ok);
    ASSERT_TRUE(WaitForWindowGone(password->id, kLongWaitMs)) << "the code was not taken";
    const auto titled = [&] {
        for (const TopWindow& w : X().Windows(Pid(hosmera)))
            if (w.id == editor->id) return w.title.contains(QStringLiteral("Chain advanced editing"));
        return false;
    };
    EXPECT_TRUE(WaitUntil(titled, kWaitMs))
        << "the editor's title does not show the right";

    // The first part's speed edited by mouse and keys.
    const QRect fields(editor->rect.topLeft(), QSize(editor->rect.width() * 2 / 3, 220));
    const std::optional<QPoint> speed = WaitForText(fields, QStringLiteral("100"));
    ASSERT_TRUE(speed) << "no speed field showing 100";
    X().Click(*speed);
    ASSERT_TRUE(WaitUntil([&] { return X().FocusedTopWindow() == editor->id; }, kWaitMs)) << "the editor took no focus";
    X().Key(QStringLiteral("ctrl+a"));
    X().Type(QStringLiteral("123"));
    X().Key(QStringLiteral("Tab"));
    ASSERT_TRUE(WaitUntil([&] { return ShowsText(fields, QStringLiteral("123")); }, kWaitMs)) << "the typed speed is not shown";

    // Save template: the file dialog takes a name typed with another extension.
    Steady(editor->rect);
    std::vector<QPoint> tools;
    ASSERT_TRUE(WaitUntil([&] { return (tools = ButtonsRightToLeft(Pid(hosmera), *editor, 57)).size() == 3u; }, kWaitMs))
        << "the editor's file buttons were not found";
    X().Click(tools[1]);
    const std::optional<TopWindow> dialog = WaitForOther({main->id, editor->id});
    ASSERT_TRUE(dialog) << "no file dialog";
    ASSERT_TRUE(WaitUntil([&] { return X().FocusedTopWindow() == dialog->id; }, kWaitMs)) << "the file dialog took no focus";
    const QString chosen = Path(QStringLiteral("SAVED.TXT"));
    X().Key(QStringLiteral("ctrl+a"));
    X().Type(chosen);
    X().Key(QStringLiteral("Return"));
    ASSERT_TRUE(WaitForWindowGone(dialog->id, kWaitMs)) << "the file dialog stayed open";

    // "Keep the changes?" answered Yes with its default button, then the report of the save.
    const QString path = Path(QStringLiteral("SAVED.CAM"));
    const bool saved = WaitUntil(
        [&] {
            if (const std::optional<TopWindow> box = WaitForOther({main->id, editor->id}, 200)) {
                // Keys go to the box only once it has the focus.
                WaitUntil([&] { return X().FocusedTopWindow() == box->id; }, kWaitMs);
                X().Key(QStringLiteral("Return"));
                WaitForWindowGone(box->id, kWaitMs);
            }
            return QFileInfo::exists(path) && ReadPatternFile(path, FindDocHandler(kFileTypeCAM), kMachine6F) != nullptr;
        },
        kLongWaitMs);
    ASSERT_TRUE(saved) << "no template was saved";
    EXPECT_FALSE(QFileInfo::exists(chosen));
    const std::unique_ptr<CBASEDATA> read = ReadPattern(path, kFileTypeCAM);
    ASSERT_TRUE(read && read->m_pMainBlock);
    EXPECT_EQ(read->m_pMainBlock->parts[0].speed, 123);
    EXPECT_EQ(read->m_pMainBlock->parts[1].speed, 100) << "the other parts are as they were";
    // The last report goes away; the editor stays open with the edit.
    while (const std::optional<TopWindow> box = WaitForOther({main->id, editor->id}, 2000)) {
        WaitUntil([&] { return X().FocusedTopWindow() == box->id; }, kWaitMs);
        X().Key(QStringLiteral("Return"));
        ASSERT_TRUE(WaitForWindowGone(box->id, kWaitMs));
    }
    EXPECT_TRUE(WaitForText(fields, QStringLiteral("123")));
}

} // namespace
