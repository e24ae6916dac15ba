// The machine parameter file editor through the window system: opened from its menu with the
// mouse behind the access code, a file opened with Ctrl+O, a field edited with the keys and an
// actuator cell with the mouse, the tabs switched by clicks, saved with Ctrl+S and read back; on
// type 48 the plating lead typed shows in the T1 selector row and is the value saved.
#include "tests/xdisplay/Driver.h"

#include <QDir>
#include <QFileInfo>
#include <utility>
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

// The client of the machines of a type, whose editor takes their files without a warning.
CClient ClientOfType(int machineType)
{
    const std::unique_ptr<CMachine> machine = CreateMachine(machineType);
    const std::unique_ptr<CClient> client =
        CreateClient(machine && machine->GetClient() ? machine->GetClient()->m_nId : kBuildClientIndex);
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
        const std::optional<QPoint> at = WaitForText(area, text);
        EXPECT_TRUE(at) << "no " << qPrintable(text);
        if (!at)
            return false;
        X().Click(*at);
        return true;
    }

    // The editor takes the keys again: once its file dialog has closed, the keys go nowhere
    // until the editor has handled the click that activates it.
    void ExpectEditorFocused()
    {
        ASSERT_TRUE(WaitUntil([&] { return X().FocusedTopWindow() == editor->id; }, kWaitMs)) << "the editor took no focus";
    }

    // Waits for a dialog above the editor and answers it with Return.
    void AnswerBox(const TopWindow& over)
    {
        const std::optional<TopWindow> box = WaitForDialog(Pid(hosmera), qint64(over.id), kWaitMs);
        ASSERT_TRUE(box) << "no message box";
        PressOn(*box);
        ASSERT_TRUE(WaitForWindowGone(box->id, kWaitMs));
    }

    // Hosmera started; the editor opened from its menu by the mouse behind the access code, and
    // the file opened in it with Ctrl+O.
    void OpenEditorOn(const QString& file, ShippedMachine machine = ShippedMachine::SixFeeder)
    {
        main = StartHosmera(&hosmera, {}, QStringLiteral("en_US.UTF-8"), machine);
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
        ASSERT_TRUE(WaitUntil([&] { return X().FocusedTopWindow() == code->id; }, kWaitMs)) << "the dialog took no focus";
        X().Type(QStringLiteral("31946"));
        // OK and Exit side by side in the bottom-right corner. The code is checked against its
        // salted hash, which takes a while in a sanitised build.
        const std::optional<QPoint> ok = WaitForButton(Pid(hosmera), *code, 1);
        ASSERT_TRUE(ok) << "no OK in the access code dialog";
        X().Click(*ok);
        ASSERT_TRUE(WaitForWindowGone(code->id, kLongWaitMs)) << "the code was not taken";
        editor = WaitForDialog(Pid(hosmera), qint64(main->id));
        ASSERT_TRUE(editor) << "no machine file editor after the code";
        ASSERT_TRUE(WaitUntil([&] { return X().FocusedTopWindow() == editor->id; }, kWaitMs));
        ASSERT_TRUE(WaitForText(editor->rect, QStringLiteral("1.Machine type")));

        // Ctrl+O: the file typed into the file dialog.
        X().Key(QStringLiteral("ctrl+o"));
        const std::optional<TopWindow> chooser = WaitForDialog(Pid(hosmera), qint64(editor->id));
        ASSERT_TRUE(chooser) << "no file dialog";
        ASSERT_TRUE(WaitUntil([&] { return X().FocusedTopWindow() == chooser->id; }, kWaitMs));
        X().Type(file);
        X().Key(QStringLiteral("Return"));
        ASSERT_TRUE(WaitForWindowGone(chooser->id, kWaitMs)) << "the file dialog stayed";
        ASSERT_TRUE(WaitUntil([&] { return ShowsText(editor->rect, QStringLiteral("93")); }, kWaitMs)) << "the file's values are not shown";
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
    ASSERT_NO_FATAL_FAILURE(ExpectEditorFocused());
    X().Key(QStringLiteral("ctrl+a"));
    X().Type(QStringLiteral("88"));
    X().Key(QStringLiteral("Tab"));
    Steady(editor->rect);
    // The cell of row 5C (the fifth row) under the position column's title.
    const std::optional<QPoint> column = WaitForText(editor->rect, QStringLiteral("Selector position"));
    ASSERT_TRUE(column) << "no actuator grid";
    const QPoint cell(column->x(), column->y() + 19 + 4 * 20);
    const QRect cellRect(cell - QPoint(30, 6), QSize(60, 12));
    // The pointer comes to rest on the cell (its range tip shows over it) before the click.
    X().MoveTo(cell);
    QThread::msleep(300);
    const QImage unselected = Steady(cellRect);
    X().Click(cell);
    // The cell shows its selection before the keys go to it.
    ASSERT_TRUE(WaitUntil([&] { return X().Grab(cellRect) != unselected; }, kWaitMs)) << "the clicked cell shows no selection";
    Steady(editor->rect);
    X().Type(QStringLiteral("95"));
    X().Key(QStringLiteral("Return"));
    EXPECT_TRUE(WaitUntil([&] { return ShowsText(editor->rect, QStringLiteral("95")); }, kWaitMs)) << "the typed position is not shown";

    // The rubber and valve tabs by clicks, then back to the machine page.
    const QRect tabs(editor->rect.topLeft(), QSize(editor->rect.width(), 70));
    ASSERT_TRUE(ClickText(tabs, QStringLiteral("Rubber")));
    EXPECT_TRUE(WaitUntil([&] { return ShowsText(editor->rect, QStringLiteral("Rubber work")); }, kWaitMs)) << "no rubber page";
    ASSERT_TRUE(ClickText(tabs, QStringLiteral("Valves")));
    EXPECT_TRUE(WaitUntil([&] { return ShowsText(editor->rect, QStringLiteral("Pick-up valves")); }, kWaitMs)) << "no valve page";

    // The reset chain by a click on its tab: the part's size typed over after a click into it.
    ASSERT_TRUE(ClickText(tabs, QStringLiteral("Reset chain")));
    ASSERT_TRUE(WaitUntil([&] { return ShowsText(editor->rect, QStringLiteral("Cylinder density")); }, kWaitMs)) << "no reset chain page";
    Steady(editor->rect);
    const std::optional<QPoint> sizeLabel = WaitForText(editor->rect, QStringLiteral("Size"));
    ASSERT_TRUE(sizeLabel) << "no Size field";
    // The edit's blinking cursor stands right after the value: looked for until it is off.
    std::optional<QPoint> sizeValue;
    ASSERT_TRUE(WaitUntil(
        [&] {
            sizeValue = FindText(QRect(*sizeLabel, QSize(200, 28)).translated(0, -14), QStringLiteral("10"));
            return sizeValue.has_value();
        },
        kWaitMs))
        << "the part's size is not shown beside its label";
    X().Click(*sizeValue);
    X().Key(QStringLiteral("ctrl+a"));
    X().Type(QStringLiteral("25"));
    X().Key(QStringLiteral("Tab"));
    EXPECT_TRUE(WaitUntil([&] { return ShowsText(editor->rect, QStringLiteral("25")); }, kWaitMs)) << "the typed size is not shown";

    ASSERT_TRUE(ClickText(tabs, QStringLiteral("Machine")));
    EXPECT_TRUE(WaitUntil([&] { return ShowsText(editor->rect, QStringLiteral("88")); }, kWaitMs)) << "the typed time is not shown";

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

// On type 48 the plating lead and the T1 selector row hold one word: the lead typed with the keys
// shows in the T1 row at once, and Ctrl+S writes it.
TEST_F(MacEditorThroughX, OnType48ThePlatingLeadTypedIsTheValueSaved)
{
    ASSERT_TRUE(MakeTheTerryMachineType48(ProgramDir()));
    const QString file = Path(QStringLiteral("docs/SEVEN.MAC"));
    ASSERT_TRUE(QDir().mkpath(Path(QStringLiteral("docs"))));
    {
        CMacDoc doc(ClientOfType(48));
        ASSERT_TRUE(doc.SetData(BuildMacImage(SoundBlock()))); // the lead and the T1 row at 0
        ASSERT_TRUE(doc.Save(file, nullptr));
    }
    ASSERT_NO_FATAL_FAILURE(OpenEditorOn(file, ShippedMachine::SevenFeederTerry));

    // The lead's edit stands right of its label, under the selector grid's position column.
    const std::optional<QPoint> column = WaitForText(editor->rect, QStringLiteral("Selector position"));
    const std::optional<QPoint> label = WaitForText(editor->rect, QStringLiteral("Plating lead"));
    ASSERT_TRUE(column && label);
    X().Click(QPoint(column->x(), label->y()));
    ASSERT_NO_FATAL_FAILURE(ExpectEditorFocused());
    X().Key(QStringLiteral("ctrl+a"));
    X().Type(QStringLiteral("55"));
    // The T1 row, the grid's last (rows 20 pixels apart), shows the lead: its cell lies about 30
    // pixels above the lead's label, under the 1F row (whose 56 would pass for 55).
    const QRect t1(QPoint(column->x() - 40, label->y() - 39), QPoint(column->x() + 40, label->y() - 21));
    EXPECT_TRUE(WaitUntil([&] { return ShowsText(t1, QStringLiteral("55")); }, kWaitMs)) << "the T1 row does not show the lead";

    X().Key(QStringLiteral("ctrl+s"));
    ASSERT_NO_FATAL_FAILURE(AnswerBox(*editor));
    CMacEditSession session(ClientOfType(48), kBuildClientIndex, 48);
    ASSERT_TRUE(session.Load(file).ok);
    EXPECT_EQ(session.Block().m_MachineType[kMtwYarnChangeAdvanced], 55);
    EXPECT_EQ(session.Block().m_MachineType[kMtwActuatorPositions + 4], 93) << "the other rows are as they were";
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
    ASSERT_NO_FATAL_FAILURE(ExpectEditorFocused());
    X().Key(QStringLiteral("ctrl+shift+s"));
    const std::optional<TopWindow> chooser = WaitForDialog(Pid(hosmera), qint64(editor->id));
    ASSERT_TRUE(chooser) << "no file dialog";
    ASSERT_TRUE(WaitUntil([&] { return X().FocusedTopWindow() == chooser->id; }, kWaitMs));
    Steady(chooser->rect);
    X().Key(QStringLiteral("ctrl+a"));
    X().Type(Path(QStringLiteral("docs/OTHER.txt")));
    X().Key(QStringLiteral("Return"));
    ASSERT_TRUE(WaitForWindowGone(chooser->id, kWaitMs)) << "the file dialog stayed";
    const std::optional<TopWindow> question = WaitForDialog(Pid(hosmera), qint64(editor->id), kWaitMs);
    ASSERT_TRUE(question) << "no question about the existing file";
    ASSERT_TRUE(WaitUntil([&] { return ShowsText(question->rect, QStringLiteral("OTHER.MAC")); }, kWaitMs))
        << "the question does not name the .MAC file";
    ASSERT_TRUE(WaitUntil([&] { return X().FocusedTopWindow() == question->id; }, kWaitMs));
    X().Key(QStringLiteral("alt+n"));
    ASSERT_TRUE(WaitForWindowGone(question->id, kWaitMs)) << "the question stayed";
    EXPECT_FALSE(WaitForDialog(Pid(hosmera), qint64(editor->id), 2000)) << "something was saved after No";
    EXPECT_EQ(testsupport::ReadAll(other), before);
    EXPECT_FALSE(QFileInfo::exists(Path(QStringLiteral("docs/OTHER.txt"))));
}

// A file whose stored needle count is outside the range does not hold the editor: leaving the
// field asks nothing, the tabs switch, Ctrl+O opens another file and the close box closes it.
TEST_F(MacEditorThroughX, AFileWithACountOutsideTheRangeDoesNotHoldTheEditor)
{
    const QString wide = Path(QStringLiteral("docs/WIDE.MAC"));
    const QString other = Path(QStringLiteral("docs/OTHER.MAC"));
    ASSERT_TRUE(QDir().mkpath(Path(QStringLiteral("docs"))));
    MachineParamBlock wideBlock = SoundBlock();
    wideBlock.m_MachineType[kMtwTotalNeedles] = 600;
    for (const auto& [path, block] : {std::pair{wide, wideBlock}, std::pair{other, SoundBlock()}}) {
        CMacDoc doc(BuildClient());
        ASSERT_TRUE(doc.SetData(BuildMacImage(block)));
        ASSERT_TRUE(doc.Save(path, nullptr));
    }
    const QByteArray before = testsupport::ReadAll(wide);
    ASSERT_NO_FATAL_FAILURE(OpenEditorOn(wide));
    ASSERT_TRUE(WaitUntil([&] { return ShowsText(editor->rect, QStringLiteral("600")); }, kWaitMs)) << "the stored count is not shown";

    // Into the count and out of it by the keys: nothing is asked.
    ASSERT_TRUE(ClickText(editor->rect, QStringLiteral("600")));
    X().Key(QStringLiteral("Tab"));
    EXPECT_FALSE(WaitForDialog(Pid(hosmera), qint64(editor->id), 2000)) << "leaving the unchanged count asked";

    // The tabs switch by clicks, and back.
    const QRect tabs(editor->rect.topLeft(), QSize(editor->rect.width(), 70));
    ASSERT_TRUE(ClickText(tabs, QStringLiteral("Rubber")));
    EXPECT_TRUE(WaitUntil([&] { return ShowsText(editor->rect, QStringLiteral("Rubber work")); }, kWaitMs)) << "the tab was refused";
    ASSERT_TRUE(ClickText(tabs, QStringLiteral("Machine")));
    ASSERT_TRUE(WaitUntil([&] { return ShowsText(editor->rect, QStringLiteral("600")); }, kWaitMs)) << "no machine page";

    // Ctrl+O opens the other file at once: nothing was changed, so nothing is asked.
    X().Key(QStringLiteral("ctrl+o"));
    const std::optional<TopWindow> chooser = WaitForDialog(Pid(hosmera), qint64(editor->id));
    ASSERT_TRUE(chooser) << "no file dialog";
    ASSERT_TRUE(WaitUntil([&] { return X().FocusedTopWindow() == chooser->id; }, kWaitMs));
    X().Type(other);
    X().Key(QStringLiteral("Return"));
    ASSERT_TRUE(WaitForWindowGone(chooser->id, kWaitMs)) << "the file dialog stayed";
    ASSERT_TRUE(WaitUntil([&] { return ShowsText(editor->rect, QStringLiteral("200")); }, kWaitMs)) << "the other file is not shown";

    // The close box closes the editor without a question; the file is as it was.
    X().CloseWindow(editor->id);
    EXPECT_TRUE(WaitForWindowGone(editor->id, kWaitMs)) << "the editor stayed open";
    EXPECT_EQ(testsupport::ReadAll(wide), before);
}

} // namespace
