/*
 * Exercises the dialog that picks a knitting machine's definition file, first its geometry,
 * preselection and drag logic on their own, then the real widget. The fixture points the program
 * folder at a temporary directory, so manufactory.ini and the machine files are written there,
 * read when the dialog is created, and the ini is updated by an accepted OK. Message boxes go to a
 * recorder, which lets a test read what was refused and why. A test therefore writes its
 * installation first, then creates the dialog, acts on it, and compares the result, the recorded
 * boxes and often the ini bytes.
 */
#include "common/InstallPaths.h"
#include "common/StringTable.h"
#include "machines/Machine.h"
#include "machines/MachineDlgLayout.h"
#include "machines/MachineFiles.h"
#include "machines/widgets/MachineDlg.h"
#include "platform/MessageBox.h"
#include "platform/PrivateProfile.h"
#include "platform/ProgramFolder.h"
#include "platform/SafeFileSeam.h"
#include "tests/support/TestSupport.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QIcon>
#include <QMouseEvent>
#include <QDirIterator>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace {

RECT R(int l, int t, int r, int b)
{
    RECT rect;
    rect.left = l;
    rect.top = t;
    rect.right = r;
    rect.bottom = b;
    return rect;
}

POINT P(int x, int y)
{
    POINT p;
    p.x = x;
    p.y = y;
    return p;
}

TEST(MachineDlgLayout, RectanglesButtonsAndRadioGrid)
{
    // The other values follow from these: margins of 10 leave x from 10 to 347, the contact text
    // starts one pixel below the header, and the caption one pixel below the contact text with a
    // height of 15. The box starts one pixel below the caption and ends at 346 - 23 - 10 = 313.
    // The two lines at 220 and 221 run through the middle of the caption.
    const MachineDlgLayout layout = ComputeMachineDlgLayout(357, 346, 23);
    // H4 = 86; l = (346 - 23 - 10) * 7 / 10 - 7 = 212.
    EXPECT_EQ(layout.header, R(0, 0, 357, 86));
    EXPECT_EQ(layout.contact, R(10, 87, 347, 212));
    EXPECT_EQ(layout.caption, R(10, 213, 347, 228));
    EXPECT_EQ(layout.box, R(10, 229, 347, 313));
    EXPECT_EQ(layout.upperLineY, 220);
    EXPECT_EQ(layout.lowerLineY, 221);

    SIZE button;
    button.cx = 75;
    button.cy = 23;
    // OK spans 266 to 341, six pixels short of the box's right edge. Exit starts 90 further left,
    // one button width plus 15. Both start 5 below the box and end at 318 + 23 = 341, which leaves
    // 5 to the bottom of the dialog.
    const MachineDlgButtons buttons = PlaceMachineDlgButtons(layout.box, button);
    EXPECT_EQ(buttons.ok, P(266, 318));
    EXPECT_EQ(buttons.exit, P(176, 318));

    SIZE radio;
    radio.cx = 104;
    radio.cy = 16;
    // Columns of 102 pixels from x = 25; rows across the middle of 229..318, or at its thirds.
    EXPECT_EQ(PlaceMachineDlgRadios(layout.box, 318, 2, radio), (std::vector<POINT>{P(24, 265), P(126, 265)}));
    // A radio button is centred in its column, so the first starts at 25 + 51 - 52 = 24. One row
    // sits at 229 + 44 - 8 = 265; two rows sit at 229 + 29 - 8 = 250 and 229 + 59 - 8 = 280. Seven
    // machines still give five places, three above two.
    EXPECT_EQ(PlaceMachineDlgRadios(layout.box, 318, 7, radio),
              (std::vector<POINT>{P(24, 250), P(126, 250), P(228, 250), P(24, 280), P(126, 280)}));
    EXPECT_TRUE(PlaceMachineDlgRadios(layout.box, 318, 0, radio).empty());
}

TEST(MachineDlgLayout, PreselectionTable)
{
    const struct
    {
        BOOL preselect;
        // Zero-based index as remembered from the last choice; it may lie outside the list.
        int stored;
        int machines;
        int selected;
        // The button to check, or -1 when no button stands for the selection.
        int radio;
    } cases[] = {
        {TRUE, 1, 2, 1, 1},  {TRUE, 5, 2, 0, 0},   {TRUE, -1, 2, 0, 0}, {FALSE, 1, 2, -1, -1},
        {TRUE, 6, 7, 6, -1}, {TRUE, 4, 7, 4, 4},   {TRUE, 0, 0, 0, -1},
    };
    for (const auto& c : cases) {
        // A stored index outside the list falls back to the first machine, so 5 of 2 gives 0.
        // Index 6 of 7 stays selected although it has no button, so the selection and the checked
        // button must be kept apart. With preselection off both are -1.
        const int selected = PreselectMachine(c.preselect, c.stored, c.machines);
        EXPECT_EQ(selected, c.selected) << c.stored << " of " << c.machines;
        EXPECT_EQ(RadioForMachine(selected, c.machines), c.radio) << c.stored << " of " << c.machines;
    }
}

TEST(MachineDlgLayout, EveryPointOutsideTheBoxDrags)
{
    const MachineDlgLayout layout = ComputeMachineDlgLayout(357, 346, 23);
    EXPECT_TRUE(IsMachineDlgDragPoint(layout, P(5, 5)));
    EXPECT_TRUE(IsMachineDlgDragPoint(layout, P(100, 150)));
    // The right and bottom edges do not belong to the box. It spans 10 to 347 and 229 to 313, so
    // (346, 312) is its last pixel, while (347, 312) and (100, 313) already drag.
    EXPECT_FALSE(IsMachineDlgDragPoint(layout, P(10, 229)));
    EXPECT_FALSE(IsMachineDlgDragPoint(layout, P(346, 312)));
    EXPECT_TRUE(IsMachineDlgDragPoint(layout, P(347, 312)));
    EXPECT_TRUE(IsMachineDlgDragPoint(layout, P(100, 313)));
}

TEST(MachineDlgLayout, AMoveLastsFromThePressToTheReleaseOrTheFirstMoveWithoutTheButton)
{
    const POINT window = P(100, 100);
    // One object carries the state from check to check, so their order matters: a later block
    // starts from the idle state the one before it left.
    MachineDlgMove move;
    // Only a left press on a drag point starts one.
    EXPECT_FALSE(move.Press(false, true, P(140, 120), window));
    EXPECT_FALSE(move.Press(true, false, P(140, 120), window));
    EXPECT_FALSE(move.Move(P(150, 130), true).has_value());
    // Held: the window keeps the pressed point under the pointer.
    EXPECT_TRUE(move.Press(true, true, P(140, 120), window));
    // The press was 40, 20 inside the window and that offset is kept: 170 - 40 = 130 and 160 - 20
    // = 140.
    const std::optional<POINT> to = move.Move(P(170, 160), true);
    ASSERT_TRUE(to.has_value());
    EXPECT_EQ(to->x, 130);
    EXPECT_EQ(to->y, 140);
    // Another button's release does not end it; the left one's does, wherever the pointer is.
    EXPECT_FALSE(move.Release(false));
    EXPECT_TRUE(move.Active());
    EXPECT_TRUE(move.Release(true));
    EXPECT_FALSE(move.Move(P(300, 300), false).has_value());
    // The move has already ended, so a second release reports that there was nothing to end.
    EXPECT_FALSE(move.Release(true));
    // The release lost: the first move without the button ends it, and the next held move does not
    // bring it back.
    EXPECT_TRUE(move.Press(true, true, P(140, 120), window));
    EXPECT_FALSE(move.Move(P(150, 130), false).has_value());
    EXPECT_FALSE(move.Active());
    EXPECT_FALSE(move.Move(P(160, 140), true).has_value());
    // Hidden or taken over.
    EXPECT_TRUE(move.Press(true, true, P(140, 120), window));
    move.Cancel();
    EXPECT_FALSE(move.Move(P(150, 130), true).has_value());
}

TEST(MachineDlgFonts, ShrinkingStopsAtTheSmallestSize)
{
    // Text this long cannot fit, so the shrinking has to end at the minimum rather than run on
    // towards zero.
    EXPECT_EQ(CMachineDlg::FitFontSize(QString(2000, u'W'), QStringLiteral("Arial"), true, 40, 100, 20),
              kMachineDlgMinFontSize);
    // Text that fits keeps its starting size and is not enlarged to fill the space. A starting
    // size below the minimum, as in the next check, is raised to it.
    EXPECT_EQ(CMachineDlg::FitFontSize(QStringLiteral("a"), QStringLiteral("Arial"), false, 15, 100, 100), 15);
    EXPECT_EQ(CMachineDlg::FitFontSize(QStringLiteral("a"), QStringLiteral("Arial"), false, -3, 100, 100),
              kMachineDlgMinFontSize);
}

// Copies the files below one folder to the same relative places in another and stops at the first
// that cannot be written. Only files are visited, so empty folders are not carried over, and a
// source without files counts as success.
bool CopyTree(const QString& from, const QString& to)
{
    QDirIterator it(from, QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        const QString target = to + u'/' + QDir(from).relativeFilePath(file);
        if (!testsupport::WriteAll(target, testsupport::ReadAll(file))) return false;
    }
    return true;
}

// A sound machine-definition file of one name (both languages) and a type index.
QByteArray MachineXml(const QByteArray& name, int flag)
{
    // Values are stored as the Base64 of their text, numbers included: a flag of 16 is encoded
    // from the two digits and becomes MTY=, not from a binary 16. An empty name leaves its
    // elements empty.
    QByteArray xml = "<factry><machine>";
    for (const char* tag : {"T1C", "T2C", "T3C", "T4C", "T5C"})
        xml += QByteArray("<") + tag + ">" + QByteArray("3").toBase64() + "</" + tag + ">";
    return xml + "</machine><language><chinese>" + name.toBase64() + "</chinese><english>" + name.toBase64() +
           "</english></language><flag>" + QByteArray::number(flag).toBase64() + "</flag><Cmd>" +
           QByteArray("0").toBase64() + "</Cmd></factry>";
}

// Gives a test an empty program folder and a string table of two entries. Both are reached through
// free functions and outlive the fixture, so TearDown resets them; otherwise a later test would
// start with a folder that has been deleted.
class MachineDlgTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        // Has to come before anything is written, because GetManufactoryIniPath is expected to
        // lead into this folder.
        SetProgramFolder(m_dir.path());
        CurrentStringTable().Clear();
        CurrentStringTable().Set(IDS_SELECT_MACHINE_TYPE, QString::fromUtf8("选择机器类型"));
        CurrentStringTable().Set(IDS_CHOOSE_MACHINE_FIRST, QString::fromUtf8("请先在列表中选择一种机器类型。"));
    }
    void TearDown() override
    {
        SetProgramFolder(QString());
        CurrentStringTable().Clear();
    }

    // Writes machine files m1.xml, m2.xml and so on, and the ini that lists them. The ini numbers
    // its files from 1 while selected counts from 0, so selected=1 means m2.xml. A failed ASSERT
    // leaves only this helper; a caller that must stop as well wraps the call in
    // ASSERT_NO_FATAL_FAILURE.
    void WriteInstallation(int machines, int selected, const QByteArray& title = "Title")
    {
        QByteArray ini = "[information]\nname=" + title + "\n[machine]\ncount=" + QByteArray::number(machines) +
                         "\nselected=" + QByteArray::number(selected) + "\n";
        for (int i = 1; i <= machines; ++i) {
            ini += QByteArray::number(i) + ".xml=m" + QByteArray::number(i) + ".xml\n";
            ASSERT_TRUE(testsupport::WriteAll(m_dir.filePath(QStringLiteral("m%1.xml").arg(i)),
                                              MachineXml("Machine " + QByteArray::number(i), 16)));
        }
        ASSERT_TRUE(testsupport::WriteAll(GetManufactoryIniPath(), ini));
    }

    QTemporaryDir m_dir;
    // Declared before m_scope, which holds its address. Members are destroyed in reverse order, so
    // the scope ends while the recorder still exists.
    CScriptedMessageBoxes m_boxes;
    CMessageBoxServiceScope m_scope{&m_boxes};
};

// The choice goes into manufactory.ini for the next start; when that file does not take it (here
// the rename of its new content fails), the user hears which file, and the run goes on with the
// machine chosen.
TEST_F(MachineDlgTest, AChoiceTheIniFileDoesNotTakeIsSaid)
{
    ASSERT_NO_FATAL_FAILURE(WriteInstallation(2, 0));
    const QByteArray before = testsupport::ReadAll(GetManufactoryIniPath());
    CMachineDlg dlg;
    dlg.SetInterfaceLanguage(1033);
    // Create and show, unlike DoModal, return to the test at once, so it can click the buttons
    // itself.
    ASSERT_TRUE(dlg.Create());
    dlg.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    {
        // Only rename is replaced; the other operations stay the system's, so the save gets as far
        // as putting the new content in place. The block limits the failure to the two clicks, and
        // the checks after it run with normal file access.
        safefile::SafeFileOps ops = safefile::SystemFileOps();
        ops.rename = [](const char*, const char*) {
            errno = EROFS;
            return -1;
        };
        const safefile::ScopedFileOps failing(ops);
        QTest::mouseClick(dlg.GetRadioButton(1), Qt::LeftButton);
        QTest::mouseClick(dlg.GetOkButton(), Qt::LeftButton);
    }
    // The failed save does not cancel the choice: the dialog still ends with OK and keeps machine
    // 1.
    EXPECT_EQ(dlg.result(), IDOK);
    EXPECT_EQ(dlg.GetSelectedMachine(), 1);
    ASSERT_EQ(m_boxes.shown.size(), 1u);
    EXPECT_TRUE(m_boxes.shown[0].text.contains(GetManufactoryIniPath())) << m_boxes.shown[0].text.toStdString();
    EXPECT_TRUE(m_boxes.shown[0].text.startsWith(QStringLiteral("The chosen machine cannot be written into")))
        << m_boxes.shown[0].text.toStdString();
    EXPECT_EQ(m_boxes.shown[0].flags & MB_ICONMASK, MB_ICONWARNING);
    // The old ini must survive byte for byte, neither emptied nor half written.
    EXPECT_EQ(testsupport::ReadAll(GetManufactoryIniPath()), before);
}

TEST_F(MachineDlgTest, ShippedInstallationChoosesAndBuildsTheMachine)
{
    ASSERT_TRUE(CopyTree(testsupport::SourceDir() + QStringLiteral("/resources/install"), m_dir.path()));
    CMachineDlg dlg;
    dlg.SetInterfaceLanguage(2052);
    ASSERT_TRUE(dlg.Create());
    dlg.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));

    const int machines = dlg.GetProfile().GetMachineCount();
    // With at least two machines, the last differs from the one checked at the start, so the click
    // below really changes something. The upper limit makes sure the last machine has a button to
    // click.
    ASSERT_GE(machines, 2);
    ASSERT_LE(machines, kMachineDlgRadioCount);
    for (int i = 0; i < kMachineDlgRadioCount; ++i) {
        EXPECT_EQ(dlg.GetRadioButton(i)->isVisible(), i < machines) << i;
        if (i < machines) {
            EXPECT_FALSE(dlg.GetRadioButton(i)->text().isEmpty()) << i;
        }
    }
    EXPECT_TRUE(dlg.GetRadioButton(0)->isChecked());
    EXPECT_FALSE(dlg.windowTitle().isEmpty());
    EXPECT_TRUE(dlg.GetProfile().GetContactText().contains(QString::fromUtf8("电话")));
    EXPECT_EQ(dlg.GetCaptionText(), QString::fromUtf8("选择机器类型"));
    (void)dlg.grab(); // paints header, caption and contact text
    EXPECT_GE(dlg.GetHeaderFontSize(), kMachineDlgMinFontSize);
    EXPECT_EQ(dlg.GetHeaderIcon().size(), QSize(48, 48));

    // The last machine is the 7F one.
    const int last = machines - 1;
    QTest::mouseClick(dlg.GetRadioButton(last), Qt::LeftButton);
    QTest::mouseClick(dlg.GetOkButton(), Qt::LeftButton);
    EXPECT_EQ(dlg.result(), IDOK);
    EXPECT_TRUE(m_boxes.shown.empty());
    EXPECT_EQ(dlg.GetSelectedMachine(), last);
    // The default of -1 can never equal a real index, so a missing key fails the check.
    EXPECT_EQ(GetPrivateProfileInt(QStringLiteral("machine"), QStringLiteral("selected"), -1, GetManufactoryIniPath()), last);

    // Starts as Missing so that a status the reader never set cannot pass for Ok.
    MachineDefinitionStatus status = MachineDefinitionStatus::Missing;
    // From here the chosen file name goes the whole way: to a path, to a definition, to a machine
    // object.
    const MachineDefinition definition = ReadMachineDefinition(GetMachineConfigPath(dlg.GetSelectedMachineFile()), &status);
    ASSERT_EQ(status, MachineDefinitionStatus::Ok);
    const auto machine = CreateMachineFromDefinition(definition);
    ASSERT_TRUE(machine);
    EXPECT_EQ(machine->m_nType, 52);
    EXPECT_EQ(dlg.GetRadioButton(last)->text(), definition.ChineseName);

    // The chosen machine's valve names come from its section of the valve-name ini.
    QStringList valves;
    EXPECT_EQ(LoadValveNames(valves, QStringLiteral("CHS")), 80);
    EXPECT_EQ(valves.value(0), QString::fromUtf8("1F主吃"));
    // The list from the first load is reused. The first entry turning English shows that a load
    // replaces the names and does not append to them.
    EXPECT_EQ(LoadValveNames(valves, QStringLiteral("ENU")), 80);
    EXPECT_EQ(valves.value(0), QStringLiteral("1F main"));
}

TEST_F(MachineDlgTest, OkWithoutAChoiceIsRefused)
{
    // The stored selection is valid on purpose: the unchecked buttons below can then come only
    // from SetPreselect.
    WriteInstallation(2, 1);
    const QByteArray before = testsupport::ReadAll(GetManufactoryIniPath());
    CMachineDlg dlg;
    // Set before Create, which is where the stored choice would be applied to the buttons.
    dlg.SetPreselect(FALSE);
    ASSERT_TRUE(dlg.Create());
    dlg.show();
    EXPECT_FALSE(dlg.GetRadioButton(0)->isChecked());
    EXPECT_FALSE(dlg.GetRadioButton(1)->isChecked());
    QTest::mouseClick(dlg.GetOkButton(), Qt::LeftButton);
    ASSERT_EQ(m_boxes.shown.size(), 1u);
    EXPECT_EQ(m_boxes.shown[0].text, QString::fromUtf8("请先在列表中选择一种机器类型。"));
    EXPECT_EQ(m_boxes.shown[0].caption, QString::fromUtf8("选择机器类型"));
    EXPECT_TRUE(dlg.isVisible());
    // A result of 0 is neither IDOK nor IDCANCEL: the refused OK has not ended the dialog.
    EXPECT_EQ(dlg.result(), 0);
    EXPECT_EQ(testsupport::ReadAll(GetManufactoryIniPath()), before);

    // The Return key must not slip past the missing choice and close the dialog.
    QTest::keyClick(&dlg, Qt::Key_Return);
    EXPECT_TRUE(dlg.isVisible());
    QTest::mouseClick(dlg.GetExitButton(), Qt::LeftButton);
    EXPECT_EQ(dlg.result(), IDCANCEL);
    EXPECT_EQ(dlg.GetSelectedMachineFile(), QString());

    dlg.show();
    dlg.close();
    EXPECT_EQ(dlg.result(), IDCANCEL);
}

TEST_F(MachineDlgTest, OnlyFiveMachinesAreOffered)
{
    WriteInstallation(7, 6);
    CMachineDlg dlg;
    dlg.SetInterfaceLanguage(1033);
    ASSERT_TRUE(dlg.Create());
    dlg.show();
    // The stored choice of the seventh machine is kept although it has no button, which is why
    // none of the five is checked.
    EXPECT_EQ(dlg.GetSelectedMachine(), 6);
    for (int i = 0; i < kMachineDlgRadioCount; ++i) {
        EXPECT_TRUE(dlg.GetRadioButton(i)->isVisible());
        EXPECT_FALSE(dlg.GetRadioButton(i)->isChecked());
    }
    EXPECT_EQ(dlg.GetRadioButton(4)->text(), QStringLiteral("Machine 5"));
}

TEST_F(MachineDlgTest, NoMachineListedIsToldAndCannotRun)
{
    // SetUp leaves the folder empty, so this dialog finds no manufactory.ini at all, while the
    // next one finds an ini with a count of 0. Both give -1 and one message each.
    CMachineDlg missing;
    EXPECT_EQ(missing.DoModal(), -1);
    WriteInstallation(0, 0);
    CMachineDlg empty;
    EXPECT_EQ(empty.DoModal(), -1);
    ASSERT_EQ(m_boxes.shown.size(), 2u);
    EXPECT_FALSE(m_boxes.shown[0].text.isEmpty());
}

TEST_F(MachineDlgTest, AManufactoryIniThatListsNothingIsNamedWithWhatIsWrong)
{
    const QString ini = GetManufactoryIniPath();
    const QString shown = QDir::toNativeSeparators(ini);
    const QString notRegular = shown + QStringLiteral(" cannot be read: This is not a regular file.");
    std::vector<std::pair<std::optional<testsupport::SpecialFile>, QString>> cases;
    // The special kinds share one expected message; only the binary file, which can be read, is
    // told that it lists no machine.
    for (testsupport::SpecialFile kind : testsupport::kSpecialFiles) cases.emplace_back(kind, notRegular);
    // Bytes that are no ini text at all.
    cases.emplace_back(std::nullopt, shown + QStringLiteral(" lists no machine"));
    for (const auto& [kind, says] : cases) {
        SCOPED_TRACE(kind ? testsupport::SpecialFileName(*kind) : "binary");
        m_boxes.shown.clear();
        QFile::remove(ini);
        // QFile::remove does not delete a folder, so this covers a path that the previous case
        // left as one.
        QDir(ini).removeRecursively();
        // The length is given because the bytes contain zeros: taken as a C string, the array
        // would end after 8 of the 20 bytes.
        const QByteArray binary("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\xff\xfe\0\x01", 20);
        if (kind) {
            ASSERT_TRUE(testsupport::MakeSpecialFile(*kind, ini));
        } else {
            ASSERT_TRUE(testsupport::WriteAll(ini, binary));
        }
        CMachineDlg dlg;
        int result = 0;
        // Opening a pipe for reading can wait for a writer that never comes. The call therefore
        // runs through RunFreeingFifo, and its result is checked as well as the dialog's.
        EXPECT_TRUE(testsupport::RunFreeingFifo(ini, [&] { result = dlg.DoModal(); }));
        EXPECT_EQ(result, -1);
        ASSERT_EQ(m_boxes.shown.size(), 1u);
        EXPECT_TRUE(m_boxes.shown[0].text.contains(says)) << m_boxes.shown[0].text.toStdString();
        // Left as it was.
        if (!kind) {
            EXPECT_EQ(testsupport::ReadAll(ini), binary);
        }
    }
    QFile::remove(ini);
}

TEST_F(MachineDlgTest, AMachineFileThatCannotBeUsedIsNamedByItsFileAndNotTaken)
{
    const QString brokenPath = m_dir.filePath(QStringLiteral("m2.xml"));
    const struct
    {
        const char* name;
        // Returns false when the file could not be prepared, so a case that was not set up fails
        // instead of testing a sound file.
        std::function<bool()> spoil; // turns machine 2's file into the case
        QString label;               // what its radio button shows
        QString says;                // what OK on it is told
    } cases[] = {
        {"missing", [&] { return QFile::remove(brokenPath); }, QStringLiteral("m2.xml"), QStringLiteral("the file does not exist")},
        {"damaged", [&] { return testsupport::WriteAll(brokenPath, "<factry><machine>"); }, QStringLiteral("m2.xml"),
         QStringLiteral("its content is incomplete or damaged")},
        {"too large",
         [&] {
             // Opening for writing empties the file, and resize then makes it one byte larger than
             // the limit, the smallest size that is refused.
             QFile file(brokenPath);
             return file.open(QIODevice::WriteOnly) && file.resize(kMaxMachineDefinitionBytes + 1);
         },
         QStringLiteral("m2.xml"), QStringLiteral("the file is too large")},
        {"a pipe",
         [&] { return QFile::remove(brokenPath) && testsupport::MakeSpecialFile(testsupport::SpecialFile::Fifo, brokenPath); },
         QStringLiteral("m2.xml"), QStringLiteral("it is not a regular file")},
        {"unknown type", [&] { return testsupport::WriteAll(brokenPath, MachineXml("Odd", 99)); }, QStringLiteral("Odd"),
         QStringLiteral("names the machine type 99,")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_boxes.shown.clear();
        // Writes machine 2's file afresh, so a case starts from a sound installation and not from
        // the damage of the one before.
        WriteInstallation(3, 0);
        ASSERT_TRUE(c.spoil());
        // Read after the installation is written and before OK, as the state a refused choice must
        // leave untouched.
        const QByteArray ini = testsupport::ReadAll(GetManufactoryIniPath());
        CMachineDlg dlg;
        dlg.SetInterfaceLanguage(1033);
        EXPECT_TRUE(testsupport::RunFreeingFifo(brokenPath, [&] {
            ASSERT_TRUE(dlg.Create());
            dlg.show();
            EXPECT_EQ(dlg.GetRadioButton(0)->text(), QStringLiteral("Machine 1"));
            // A file that yields no name is shown by its file name. The one with the unknown type
            // can be read, so its button says Odd and the fault shows only when it is chosen.
            EXPECT_EQ(dlg.GetRadioButton(1)->text(), c.label);
            EXPECT_EQ(dlg.GetRadioButton(2)->text(), QStringLiteral("Machine 3"));

            // Chosen, it is refused with its file and what is wrong; the dialog stays.
            // On its circle: a short name leaves the middle of the button outside its label.
            QTest::mouseClick(dlg.GetRadioButton(1), Qt::LeftButton, {}, QPoint(6, dlg.GetRadioButton(1)->height() / 2));
            QTest::mouseClick(dlg.GetOkButton(), Qt::LeftButton);
        }));
        ASSERT_EQ(m_boxes.shown.size(), 1u);
        const QString& text = m_boxes.shown[0].text;
        EXPECT_TRUE(text.contains(QDir::toNativeSeparators(brokenPath))) << text.toStdString();
        EXPECT_TRUE(text.contains(c.says)) << text.toStdString();
        EXPECT_TRUE(text.endsWith(QStringLiteral("Choose another machine."))) << text.toStdString();
        EXPECT_TRUE(dlg.isVisible());
        // The same dialog goes on after the refusal, so its result must still be 0 before the
        // third machine is accepted.
        EXPECT_EQ(dlg.result(), 0);
        EXPECT_EQ(testsupport::ReadAll(GetManufactoryIniPath()), ini);

        // Another machine is taken as ever.
        QTest::mouseClick(dlg.GetRadioButton(2), Qt::LeftButton);
        QTest::mouseClick(dlg.GetOkButton(), Qt::LeftButton);
        EXPECT_EQ(dlg.result(), IDOK);
        EXPECT_EQ(dlg.GetSelectedMachineFile(), QStringLiteral("m3.xml"));
        // The next round writes to this path again, and a pipe left here would not take the
        // content as a regular file does.
        QFile::remove(brokenPath);
    }
}

// The names manufactory.ini gives its machine files: a file whose machine has no name is offered
// by its file's name, whole on its button; a whole path is refused for what it is, even when it
// leads into the program folder.
TEST_F(MachineDlgTest, MachinesAreOfferedAndRefusedByTheNamesOfTheirFiles)
{
    ASSERT_TRUE(QDir(m_dir.path()).mkpath(QStringLiteral("machine")));
    ASSERT_TRUE(testsupport::WriteAll(m_dir.filePath(QStringLiteral("machine/corvane-terry.xml")), MachineXml("", 16)));
    ASSERT_TRUE(testsupport::WriteAll(m_dir.filePath(QStringLiteral("machine/named.xml")), MachineXml("Named", 16)));
    // The file exists and is sound, so its refusal can rest only on the way it is named.
    const QString absolute = m_dir.filePath(QStringLiteral("machine/named.xml"));
    // The ini uses backslashes as separators, doubled here for C++. The third name goes down into
    // machine and up twice, ending one level above the program folder. No file is made there, yet
    // the expected message speaks of the path and not of a missing file.
    const QByteArray ini = "[information]\nname=T\n[machine]\ncount=3\nselected=0\n"
                           "1.xml=machine\\corvane-terry.xml\n2.xml=" + absolute.toUtf8() + "\n3.xml=machine\\..\\..\\named.xml\n";
    ASSERT_TRUE(testsupport::WriteAll(GetManufactoryIniPath(), ini));
    CMachineDlg dlg;
    dlg.SetInterfaceLanguage(1033);
    ASSERT_TRUE(dlg.Create());
    dlg.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));

    const struct
    {
        QString label;
        QString says; // when chosen: empty, it is taken
    } cases[] = {
        {QStringLiteral("corvane-terry.xml"), QString()},
        {absolute.section(u'/', -1), QStringLiteral("the name is a whole path, while machine files are named relative to the program folder")},
        {QStringLiteral("named.xml"), QStringLiteral("the name leads outside the program folder")},
    };
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        QRadioButton* radio = dlg.GetRadioButton(i);
        EXPECT_EQ(radio->text(), cases[i].label);
        // Whole on its button: the text it needs fits the button it has.
        EXPECT_LE(radio->sizeHint().width(), radio->width());
        // The first machine is only checked for its label; the two others are chosen and must be
        // refused.
        if (cases[i].says.isEmpty()) continue;
        m_boxes.shown.clear();
        QTest::mouseClick(radio, Qt::LeftButton, {}, QPoint(6, radio->height() / 2));
        QTest::mouseClick(dlg.GetOkButton(), Qt::LeftButton);
        ASSERT_EQ(m_boxes.shown.size(), 1u);
        EXPECT_TRUE(m_boxes.shown[0].text.contains(cases[i].says)) << m_boxes.shown[0].text.toStdString();
        EXPECT_TRUE(dlg.isVisible());
    }
}

TEST_F(MachineDlgTest, AnIconThatCannotBeLoadedGivesTheProgramsOwn)
{
    WriteInstallation(1, 0);
    // The 16 by 16 size is the mark of the fallback: a header icon of that size can be told from
    // the 48 by 48 one of the shipped installation.
    QPixmap own(16, 16);
    own.fill(Qt::red);
    // The window icon belongs to the whole application, so it is kept here and put back at the
    // end.
    const QIcon before = QApplication::windowIcon();
    QApplication::setWindowIcon(QIcon(own));
    // A missing icon file, and icon files that are no regular files (never waited on).
    std::vector<std::pair<QString, std::optional<testsupport::SpecialFile>>> icons = {{"none.ico", std::nullopt}};
    // The kind's number goes into the file name, so the special files do not collide in the one
    // folder.
    for (testsupport::SpecialFile kind : testsupport::kSpecialFiles)
        icons.emplace_back(QStringLiteral("%1.ico").arg(static_cast<int>(kind)), kind);
    for (const auto& [name, kind] : icons) {
        SCOPED_TRACE(name.toStdString());
        if (kind) {
            ASSERT_TRUE(testsupport::MakeSpecialFile(*kind, m_dir.filePath(name)));
        }
        // Changes one key of the ini already written, so the machine list stays valid and Create
        // can succeed despite the icon.
        ASSERT_TRUE(WritePrivateProfileString(QStringLiteral("information"), QStringLiteral("icon"), name,
                                              GetManufactoryIniPath()));
        CMachineDlg dlg;
        bool created = false;
        EXPECT_TRUE(testsupport::RunFreeingFifo(m_dir.filePath(name), [&] { created = dlg.Create(); }));
        ASSERT_TRUE(created);
        EXPECT_EQ(dlg.GetHeaderIcon().size(), QSize(16, 16));
    }
    QApplication::setWindowIcon(before);
}

// The steps of a pointer over the dialog, and where they leave it: a move lasts from the press
// to the release, wherever the release is, and a move that shows no button held ends it when the
// release never came.
TEST_F(MachineDlgTest, TheDialogFollowsThePointerOnlyWhileTheButtonIsHeld)
{
    WriteInstallation(2, 0);
    CMachineDlg dlg;
    ASSERT_TRUE(dlg.Create());
    dlg.move(100, 100);
    dlg.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    const RECT& box = dlg.GetLayout().box;
    enum Kind { Press, MoveHeld, MoveFree, Release };
    struct Step
    {
        Kind kind;
        // Measured from the first press and not from the previous step, so two steps with the same
        // value leave the pointer in place.
        QPoint by; // from the first press point, on the screen
    };
    const struct
    {
        const char* name;
        QPoint at; // the first press, in the dialog
        std::vector<Step> steps;
        // Where the release is lost, the dialog stops at 10, 5: the first move without the button
        // ends the drag, and the later positions no longer count.
        QPoint moved; // where the dialog ends, from where it started
    } cases[] = {
        {"press, move, release", {40, 20}, {{Press, {}}, {MoveHeld, {30, 40}}, {Release, {30, 40}}, {MoveFree, {90, 90}}}, {30, 40}},
        {"a short click, then the pointer moves", {40, 20}, {{Press, {}}, {Release, {}}, {MoveFree, {50, 60}}}, {0, 0}},
        {"the release lost: the next move shows no button", {150, 120},
         {{Press, {}}, {MoveHeld, {10, 5}}, {MoveFree, {60, 60}}, {MoveFree, {80, 90}}, {Release, {80, 90}}}, {10, 5}},
        {"released far outside the dialog", {40, 20},
         {{Press, {}}, {MoveHeld, {-300, 500}}, {Release, {-300, 500}}, {MoveFree, {-200, 400}}}, {-300, 500}},
        {"a press in the selection box", {box.left + 2, box.top + 2}, {{Press, {}}, {MoveHeld, {30, 40}}, {Release, {30, 40}}}, {0, 0}},
    };
    // The cases share one dialog, so a drag that failed to end would show up in the next case too.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        dlg.move(100, 100);
        const QPoint start = dlg.pos();
        // Fixed once per case. The dialog moves under the pointer, so a screen position worked out
        // again later would drift with it.
        const QPoint global = dlg.mapToGlobal(c.at);
        for (const Step& step : c.steps) {
            // Local points as the window stands now, as the window system reports them.
            const QPoint g = global + step.by;
            // Worked out at each step because the window may have moved. In the first case the
            // held move arrives at local (70, 60); once the dialog has followed by 30, 40, the
            // release at the same screen point is back at (40, 20).
            const QPoint local = dlg.mapFromGlobal(g);
            // Qt reports the buttons still down after the event, so a release no longer includes
            // the left button, and a move names no button as its cause.
            const Qt::MouseButtons held = step.kind == Press || step.kind == MoveHeld ? Qt::LeftButton : Qt::NoButton;
            const QEvent::Type type = step.kind == Press     ? QEvent::MouseButtonPress
                                      : step.kind == Release ? QEvent::MouseButtonRelease
                                                             : QEvent::MouseMove;
            const Qt::MouseButton button = step.kind == Press || step.kind == Release ? Qt::LeftButton : Qt::NoButton;
            QMouseEvent event(type, local, g, button, held, Qt::NoModifier);
            // sendEvent returns after the event has been handled, so the next step already sees
            // the new window position.
            QApplication::sendEvent(&dlg, &event);
        }
        EXPECT_EQ(dlg.pos(), start + c.moved);
    }
}

TEST_F(MachineDlgTest, LongTitleShrinksAndStaysShrunk)
{
    // 250 wide letters are far more than the header can hold at the size of 40 checked below.
    WriteInstallation(1, 0, QByteArray(250, 'W'));
    CMachineDlg dlg;
    ASSERT_TRUE(dlg.Create());
    dlg.show();
    (void)dlg.grab();
    // Read after grab, which paints the dialog, so the size is the one the title was drawn with.
    const int shrunk = dlg.GetHeaderFontSize();
    EXPECT_LT(shrunk, 40);
    EXPECT_GE(shrunk, kMachineDlgMinFontSize);
    (void)dlg.grab();
    // A second paint must start from the same result: the size neither shrinks further nor springs
    // back.
    EXPECT_EQ(dlg.GetHeaderFontSize(), shrunk);
}

} // namespace
