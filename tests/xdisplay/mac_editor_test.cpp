// The machine parameter file editor through the window system: opened from its menu with the
// mouse behind the access code, a file opened with Ctrl+O, a field edited with the keys and an
// actuator cell with the mouse, the tabs switched by clicks, saved with Ctrl+S and read back.
#include "tests/xdisplay/Driver.h"

#include <QFileInfo>
#include <QThread>
#include "tests/xdisplay/Patterns.h"

#include "patterndata/MacDoc.h"
#include "patterndata/MacEditSession.h"

namespace {

using namespace xdisplay;

CClient BuildClient()
{
    const std::unique_ptr<CClient> client = CreateClient(kBuildClientIndex);
    return client ? *client : CClient();
}

// A block that passes the editor's checks, with values that show once on the machine page.
MachineParamBlock SoundBlock()
{
    MachineParamBlock block;
    InitMachineParamBlock(block);
    WORD* w = block.m_MachineType;
    w[kMtwMachineType] = 1;
    w[kMtwTotalNeedles] = 200;
    w[kMtwSpeedEnhance] = 100;
    w[kMtwLcdTime] = 77;
    w[kMtw1FEnforcement] = 1;
    const WORD actuators[6] = {12, 34, 56, 78, 93, 101};
    for (int i = 0; i < 6; ++i)
        w[kMtwActuatorPositions + i] = actuators[i];
    for (int i = 0; i < 5; ++i)
        w[kMtwYarnChangePositions + i] = WORD(140 + 40 * i);
    block.m_Chain.part.size = 10;
    block.m_Chain.part.speed = 100;
    return block;
}

class MacEditorThroughX : public XDisplayTest
{
protected:
    // Clicks the text inside area; false when it is not shown.
    bool ClickText(const QRect& area, const QString& text)
    {
        const std::optional<QPoint> at = FindText(area, text);
        EXPECT_TRUE(at) << "no " << qPrintable(text);
        if (!at)
            return false;
        X().Click(*at);
        return true;
    }

    // Waits for a dialog above the editor and answers it with Return.
    void AnswerBox(const TopWindow& over)
    {
        const std::optional<TopWindow> box = WaitForDialog(Pid(hosmera), qint64(over.id), 10000);
        ASSERT_TRUE(box) << "no message box";
        X().Key(QStringLiteral("Return"));
        ASSERT_TRUE(WaitForWindowGone(box->id, 10000));
    }

    // Hosmera started; the editor opened from its menu by the mouse behind the access code, and
    // the file opened in it with Ctrl+O.
    void OpenEditorOn(const QString& file)
    {
        main = StartHosmera(&hosmera, {}, QStringLiteral("en_US.UTF-8"));
        ASSERT_TRUE(main);
        Focus(*main);

        // Machine Files, Machine File by the mouse; the access code; the editor.
        ASSERT_TRUE(ClickText(QRect(main->rect.topLeft(), QSize(main->rect.width(), 30)), QStringLiteral("Machine Files")));
        const std::optional<TopWindow> menu = WaitForPopup(Pid(hosmera));
        ASSERT_TRUE(menu) << "the Machine Files menu did not open";
        Steady(menu->rect);
        ASSERT_TRUE(ClickText(menu->rect, QStringLiteral("Machine File")));
        const std::optional<TopWindow> code = WaitForDialog(Pid(hosmera), qint64(main->id));
        ASSERT_TRUE(code) << "no access code dialog";
        ASSERT_TRUE(WaitUntil([&] { return X().FocusedTopWindow() == code->id; }, 10000)) << "the dialog took no focus";
        X().Type(QStringLiteral("31946"));
        // OK and Exit side by side in the bottom-right corner. The code is checked against its
        // salted hash, which takes a while in a sanitised build.
        const std::optional<QPoint> ok = WaitForButton(Pid(hosmera), *code, 1);
        ASSERT_TRUE(ok) << "no OK in the access code dialog";
        X().Click(*ok);
        ASSERT_TRUE(WaitForWindowGone(code->id, 60000)) << "the code was not taken";
        editor = WaitForDialog(Pid(hosmera), qint64(main->id));
        ASSERT_TRUE(editor) << "no machine file editor after the code";
        ASSERT_TRUE(WaitUntil([&] { return X().FocusedTopWindow() == editor->id; }, 10000));
        ASSERT_TRUE(ShowsText(editor->rect, QStringLiteral("1.Machine type")));

        // Ctrl+O: the file typed into the file dialog.
        X().Key(QStringLiteral("ctrl+o"));
        const std::optional<TopWindow> chooser = WaitForDialog(Pid(hosmera), qint64(editor->id));
        ASSERT_TRUE(chooser) << "no file dialog";
        ASSERT_TRUE(WaitUntil([&] { return X().FocusedTopWindow() == chooser->id; }, 10000));
        X().Type(file);
        X().Key(QStringLiteral("Return"));
        ASSERT_TRUE(WaitForWindowGone(chooser->id, 10000)) << "the file dialog stayed";
        ASSERT_TRUE(WaitUntil([&] { return ShowsText(editor->rect, QStringLiteral("93")); }, 10000)) << "the file's values are not shown";
    }

    QProcess* hosmera = nullptr;
    std::optional<TopWindow> main;
    std::optional<TopWindow> editor;
};

TEST_F(MacEditorThroughX, AFieldAndAnActuatorEditedInTheEditorAreInTheSavedFile)
{
    const QString file = Path(QStringLiteral("docs/MACHINE.MAC"));
    ASSERT_TRUE(QDir().mkpath(Path(QStringLiteral("docs"))));
    {
        CMacDoc doc(BuildClient());
        ASSERT_TRUE(doc.SetData(BuildMacImage(SoundBlock())));
        ASSERT_TRUE(doc.Save(file, nullptr));
    }
    ASSERT_NO_FATAL_FAILURE(OpenEditorOn(file));

    // The backlight time by the keys, an actuator position by the mouse and the keys.
    ASSERT_TRUE(ClickText(editor->rect, QStringLiteral("77")));
    X().Key(QStringLiteral("ctrl+a"));
    X().Type(QStringLiteral("88"));
    X().Key(QStringLiteral("Tab"));
    Steady(editor->rect);
    // The cell of row 5C (the fifth row) under the position column's title.
    const std::optional<QPoint> column = FindText(editor->rect, QStringLiteral("Selector position"));
    ASSERT_TRUE(column) << "no actuator grid";
    const QPoint cell(column->x(), column->y() + 19 + 4 * 20);
    const QRect cellRect(cell - QPoint(30, 6), QSize(60, 12));
    // The pointer comes to rest on the cell (its range tip shows over it) before the click.
    X().MoveTo(cell);
    QThread::msleep(300);
    const QImage unselected = Steady(cellRect);
    X().Click(cell);
    // The cell shows its selection before the keys go to it.
    ASSERT_TRUE(WaitUntil([&] { return X().Grab(cellRect) != unselected; }, 10000)) << "the clicked cell shows no selection";
    Steady(editor->rect);
    X().Type(QStringLiteral("95"));
    X().Key(QStringLiteral("Return"));
    EXPECT_TRUE(WaitUntil([&] { return ShowsText(editor->rect, QStringLiteral("95")); }, 5000)) << "the typed position is not shown";

    // The rubber and valve tabs by clicks, then back to the machine page.
    const QRect tabs(editor->rect.topLeft(), QSize(editor->rect.width(), 70));
    ASSERT_TRUE(ClickText(tabs, QStringLiteral("Rubber")));
    EXPECT_TRUE(WaitUntil([&] { return ShowsText(editor->rect, QStringLiteral("Rubber work")); }, 5000)) << "no rubber page";
    ASSERT_TRUE(ClickText(tabs, QStringLiteral("Valves")));
    EXPECT_TRUE(WaitUntil([&] { return ShowsText(editor->rect, QStringLiteral("Pick-up valves")); }, 5000)) << "no valve page";

    // The reset chain by a click on its tab: the part's size typed over after a click into it.
    ASSERT_TRUE(ClickText(tabs, QStringLiteral("Reset chain")));
    // Under load the page takes a while to show its fields.
    ASSERT_TRUE(WaitUntil([&] { return ShowsText(editor->rect, QStringLiteral("Cylinder density")); }, 30000)) << "no reset chain page";
    Steady(editor->rect);
    const std::optional<QPoint> sizeLabel = FindText(editor->rect, QStringLiteral("Size"));
    ASSERT_TRUE(sizeLabel) << "no Size field";
    // The edit's blinking cursor stands right after the value: looked for until it is off.
    std::optional<QPoint> sizeValue;
    ASSERT_TRUE(WaitUntil(
        [&] {
            sizeValue = FindText(QRect(*sizeLabel, QSize(200, 28)).translated(0, -14), QStringLiteral("10"));
            return sizeValue.has_value();
        },
        5000))
        << "the part's size is not shown beside its label";
    X().Click(*sizeValue);
    X().Key(QStringLiteral("ctrl+a"));
    X().Type(QStringLiteral("25"));
    X().Key(QStringLiteral("Tab"));
    EXPECT_TRUE(WaitUntil([&] { return ShowsText(editor->rect, QStringLiteral("25")); }, 5000)) << "the typed size is not shown";

    ASSERT_TRUE(ClickText(tabs, QStringLiteral("Machine")));
    EXPECT_TRUE(WaitUntil([&] { return ShowsText(editor->rect, QStringLiteral("88")); }, 5000)) << "the typed time is not shown";

    // Ctrl+S saves to the file open; its message is answered.
    X().Key(QStringLiteral("ctrl+s"));
    ASSERT_NO_FATAL_FAILURE(AnswerBox(*editor));
    CMacEditSession session(BuildClient(), kBuildClientIndex, kMachine6F);
    ASSERT_TRUE(session.Load(file).ok);
    EXPECT_EQ(session.Block().m_MachineType[kMtwLcdTime], 88);
    EXPECT_EQ(session.Block().m_MachineType[kMtwActuatorPositions + 4], 95);
    EXPECT_EQ(session.Block().m_MachineType[kMtwActuatorPositions + 3], 78) << "the other positions are as they were";
    EXPECT_EQ(session.Block().m_Chain.part.size, 25);
    EXPECT_EQ(session.Block().m_Chain.part.speed, 100);
    EXPECT_EQ(session.Block().m_Chain.part.partType, 13);
}

// Save As with a name typed with another extension: the file written is the .MAC one, so the
// question names it when it is there; No keeps it and the editor's file as they were.
TEST_F(MacEditorThroughX, SaveAsAsksAboutTheMacFileItWrites)
{
    const QString file = Path(QStringLiteral("docs/MACHINE.MAC"));
    const QString other = Path(QStringLiteral("docs/OTHER.MAC"));
    ASSERT_TRUE(QDir().mkpath(Path(QStringLiteral("docs"))));
    for (const QString& path : {file, other}) {
        CMacDoc doc(BuildClient());
        ASSERT_TRUE(doc.SetData(BuildMacImage(SoundBlock())));
        ASSERT_TRUE(doc.Save(path, nullptr));
    }
    const QByteArray before = testsupport::ReadAll(other);
    ASSERT_NO_FATAL_FAILURE(OpenEditorOn(file));

    // Save As in the editor's menu bar, by the mouse.
    ASSERT_TRUE(ClickText(editor->rect, QStringLiteral("77")));
    X().Key(QStringLiteral("ctrl+shift+s"));
    const std::optional<TopWindow> chooser = WaitForDialog(Pid(hosmera), qint64(editor->id));
    ASSERT_TRUE(chooser) << "no file dialog";
    ASSERT_TRUE(WaitUntil([&] { return X().FocusedTopWindow() == chooser->id; }, 10000));
    Steady(chooser->rect);
    X().Key(QStringLiteral("ctrl+a"));
    X().Type(Path(QStringLiteral("docs/OTHER.txt")));
    X().Key(QStringLiteral("Return"));
    ASSERT_TRUE(WaitForWindowGone(chooser->id, 10000)) << "the file dialog stayed";
    const std::optional<TopWindow> question = WaitForDialog(Pid(hosmera), qint64(editor->id), 10000);
    ASSERT_TRUE(question) << "no question about the existing file";
    ASSERT_TRUE(WaitUntil([&] { return ShowsText(question->rect, QStringLiteral("OTHER.MAC")); }, 5000))
        << "the question does not name the .MAC file";
    ASSERT_TRUE(WaitUntil([&] { return X().FocusedTopWindow() == question->id; }, 10000));
    X().Key(QStringLiteral("alt+n"));
    ASSERT_TRUE(WaitForWindowGone(question->id, 10000)) << "the question stayed";
    EXPECT_FALSE(WaitForDialog(Pid(hosmera), qint64(editor->id), 2000)) << "something was saved after No";
    EXPECT_EQ(testsupport::ReadAll(other), before);
    EXPECT_FALSE(QFileInfo::exists(Path(QStringLiteral("docs/OTHER.txt"))));
}

} // namespace
