// The machine parameter file editor driven by keys: each page edited, the tabs switched, a page
// that refuses its edits keeps the editor on it, saves read back through the MAC layer, a save
// the report refuses writes nothing, and the close question never loses an edit.
#include "DialogTestSupport.h"

#include "chain/widgets/ResetChainDlg.h"
#include "dialogs/widgets/MacDlg.h"
#include "dialogs/widgets/MacPages.h"
#include "common/GridModel.h"
#include "patterndata/MacDoc.h"
#include "platform/SafeFileSeam.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QListView>
#include <QTimer>
#include <QLabel>
#include <QMenuBar>
#include <QTabWidget>
#include <QTemporaryDir>

#include <cerrno>
#include <cstring>

using namespace dialogtest;

namespace {

constexpr int kMachineType = 1;

fileimage::KeyGenerator CountingKeys()
{
    return [](std::span<BYTE> key) {
        for (std::size_t i = 0; i < key.size(); ++i)
            key[i] = static_cast<BYTE>(3 + 11 * i);
    };
}

CClient Client(int index)
{
    const std::unique_ptr<CClient> client = CreateClient(index);
    return client ? *client : CClient();
}

QStringList ValveNames()
{
    QStringList names;
    for (int i = 1; i <= 20; ++i)
        names << QStringLiteral("%1:V%1").arg(i);
    return names;
}

MacEditorSetup EditorSetup(int clientIndex = 0, bool granted = true)
{
    MacEditorSetup setup;
    setup.editionClient = Client(0);
    setup.clientIndex = clientIndex;
    setup.machineType = kMachineType;
    setup.accessGranted = granted;
    setup.valveNames = ValveNames();
    setup.slotNames = {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D"), QStringLiteral("E"),
                       QStringLiteral("F")};
    setup.keys = CountingKeys();
    return setup;
}

// A block that passes the report, as a controller would have it.
MachineParamBlock GoodBlock()
{
    MachineParamBlock block;
    InitMachineParamBlock(block);
    WORD* w = block.m_MachineType;
    w[kMtwMachineType] = 1;
    w[kMtwTotalNeedles] = 200;
    w[kMtwSpeedEnhance] = 100;
    w[kMtwLcdTime] = 60;
    for (int i = 0; i < 6; ++i)
        w[kMtwActuatorPositions + i] = WORD(10 + 20 * i);
    for (int i = 0; i < 5; ++i)
        w[kMtwYarnChangePositions + i] = WORD(30 + 40 * i);
    for (int i = 0; i < kValveValues; ++i)
        block.m_Valve[i] = WORD(i % 20 + 1);
    block.m_Rubber[15] = 0x12345678; // not shown, kept
    return block;
}

void WriteMac(const QString& path, const MachineParamBlock& block)
{
    CMacDoc doc(Client(0), CountingKeys());
    ASSERT_TRUE(doc.SetData(BuildMacImage(block)));
    ASSERT_TRUE(doc.Save(path, nullptr));
}

MachineParamBlock ReadMac(const QString& path)
{
    CMacEditSession session(Client(0), 0, kMachineType, CountingKeys());
    EXPECT_TRUE(session.Load(path).ok) << qPrintable(path);
    return session.Block();
}

// The number in column 1 of a grid row.
std::uint32_t CellNumber(const CGridModel& model, int row)
{
    return std::uint32_t(model.GetValue(row, 1).toULongLong());
}

class MacDlgTest : public DialogTest
{
protected:
    MacDlgTest() { EXPECT_TRUE(dir.isValid()); }

    // The editor shown, its file chooser answering with the paths queued (empty: cancelled).
    std::unique_ptr<CMacDlg> Open(MacEditorSetup setup = EditorSetup())
    {
        auto dlg = std::make_unique<CMacDlg>(std::move(setup));
        dlg->SetFileChooser([this](bool save, const QString&) {
            chooserCalls.push_back(save);
            if (chosen.empty())
                return QString();
            const QString path = chosen.front();
            chosen.pop_front();
            return path;
        });
        dlg->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(dlg.get()));
        return dlg;
    }
    QString PathOf(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
    QString LastBox() const { return boxes.shown.empty() ? QString() : boxes.shown.back().text; }

    QTemporaryDir dir;
    std::deque<QString> chosen;
    std::vector<bool> chooserCalls;
};

TEST_F(MacDlgTest, OpensOnlyWithAnAcceptedCode)
{
    for (const auto& [client, granted] : {std::pair{0, false}, std::pair{-1, true}}) {
        CMacDlg dlg(EditorSetup(client, granted));
        EXPECT_FALSE(dlg.CanOpen());
        EXPECT_EQ(dlg.DoModal(), -1);
        EXPECT_FALSE(dlg.isVisible());
    }
    EXPECT_TRUE(CMacDlg(EditorSetup()).CanOpen());
}

TEST_F(MacDlgTest, WindowMenuAndTabs)
{
    auto dlg = Open();
    EXPECT_EQ(dlg->windowTitle(), QString::fromUtf8("[无文件打开] - 机器文件"));
    const QStringList items = {"新建", "打开", "保存", "另存为..."};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(dlg->MenuAction(i)->text(), QString::fromUtf8(items[i].toUtf8()));
        EXPECT_EQ(dlg->MenuAction(i)->isEnabled(), i > 0) << i;
    }
    ASSERT_EQ(dlg->Tabs()->count(), 4);
    const char* titles[4] = {"机器参数", "橡筋设置", "气阀设置", "复位链条"};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(dlg->Tabs()->tabText(i), QString::fromUtf8(titles[i]));
    EXPECT_EQ(dlg->Tabs()->currentIndex(), 0);
    // Ctrl+N does nothing.
    dlg->TypePage()->Edit(kMtwLcdTime)->setFocus();
    Key(Qt::Key_N, Qt::ControlModifier);
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_TRUE(chooserCalls.empty());
}

TEST_F(MacDlgTest, EachPageEditedByKeysIsSavedWithCtrlSFromAGrid)
{
    const QString path = PathOf("edit.MAC");
    WriteMac(path, GoodBlock());
    auto dlg = Open();
    ASSERT_TRUE(dlg->LoadFile(path));
    EXPECT_EQ(dlg->windowTitle(), QStringLiteral("[%1] - %2").arg(QDir::toNativeSeparators(path), QString::fromUtf8("机器文件")));

    // Machine page: an edit, a combo and an actuator cell.
    CMacTypeDlg* page = dlg->TypePage();
    Type(page->Edit(kMtwCutPosition), QStringLiteral("123"));
    page->Combo(kMtwBtsr)->setFocus();
    Key(Qt::Key_Down);
    TypeInCell(page->ActuatorGrid(), 2, 1, QStringLiteral("55"));
    ASSERT_EQ(page->ActuatorGrid()->GetGridModel()->GetRowCount(), 6);

    // Rubber page.
    dlg->Tabs()->setCurrentIndex(CMacDlg::kRubberPage);
    ASSERT_EQ(dlg->Tabs()->currentIndex(), CMacDlg::kRubberPage);
    EXPECT_EQ(dlg->Session().Block().m_MachineType[kMtwCutPosition], 123);
    EXPECT_EQ(dlg->Session().Block().m_MachineType[kMtwBtsr], 1);
    TypeInCell(dlg->RubberPage()->Grid(1), 1, 2, QStringLiteral("450"));

    // Valve page: a choice from a drop-down, stepped with the keys.
    dlg->Tabs()->setCurrentIndex(CMacDlg::kValvePage);
    ASSERT_EQ(dlg->Tabs()->currentIndex(), CMacDlg::kValvePage);
    CTipGridCtrl* pickup = dlg->ValvePage()->Grid(2);
    EXPECT_EQ(pickup->GetGridModel()->GetValue(0, 1).toString(), QStringLiteral("20:V20")); // word 19
    pickup->setFocus();
    pickup->SetCurrentCell(1, 2);
    EXPECT_EQ(pickup->GetGridModel()->GetValue(1, 2).toString(), QStringLiteral("5:V5")); // word 24
    Key(Qt::Key_F2);
    auto* combo = qobject_cast<QComboBox*>(QApplication::focusWidget());
    ASSERT_NE(combo, nullptr);
    Key(Qt::Key_A, Qt::ControlModifier);
    Key(Qt::Key_6);
    Key(Qt::Key_Return);
    EXPECT_EQ(pickup->GetGridModel()->GetValue(1, 2).toString(), QStringLiteral("6:V6"));

    // Ctrl+S while the grid has the focus saves to the file open.
    pickup->setFocus();
    Key(Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(chooserCalls.empty());
    EXPECT_EQ(LastBox(), QString::fromUtf8("文件保存成功!"));
    EXPECT_FALSE(dlg->Session().IsModified());

    const MachineParamBlock back = ReadMac(path);
    EXPECT_EQ(back.m_MachineType[kMtwCutPosition], 123);
    EXPECT_EQ(back.m_MachineType[kMtwBtsr], 1);
    EXPECT_EQ(back.m_MachineType[kMtwActuatorPositions + 2], 55);
    EXPECT_EQ(back.m_Rubber[6 + 3 + 1], 450u);
    EXPECT_EQ(back.m_Valve[24], 6);
    EXPECT_EQ(back.m_Rubber[15], 0x12345678u);
    MachineParamBlock expected = GoodBlock();
    expected.m_MachineType[kMtwCutPosition] = 123;
    expected.m_MachineType[kMtwBtsr] = 1;
    expected.m_MachineType[kMtwActuatorPositions + 2] = 55;
    expected.m_Rubber[10] = 450;
    expected.m_Valve[24] = 6;
    EXPECT_EQ(std::memcmp(back.m_MachineType, expected.m_MachineType, sizeof back.m_MachineType), 0);
    EXPECT_EQ(std::memcmp(back.m_Rubber, expected.m_Rubber, sizeof back.m_Rubber), 0);
    EXPECT_EQ(std::memcmp(back.m_Valve, expected.m_Valve, sizeof back.m_Valve), 0);
    EXPECT_EQ(std::memcmp(&back.m_Chain, &expected.m_Chain, sizeof back.m_Chain), 0);
}

TEST_F(MacDlgTest, ValveFallbackTextsAndUntouchedNumbers)
{
    MachineParamBlock block = GoodBlock();
    block.m_Valve[0] = 0;   // plating
    block.m_Valve[19] = 0;  // pick-up
    block.m_Valve[60] = 70; // reset, beyond the named valves
    const QString path = PathOf("valves.MAC");
    WriteMac(path, block);
    auto dlg = Open();
    ASSERT_TRUE(dlg->LoadFile(path));
    dlg->Tabs()->setCurrentIndex(CMacDlg::kValvePage);
    EXPECT_EQ(dlg->ValvePage()->Grid(0)->GetGridModel()->GetValue(0, 1).toString(), QString::fromUtf8("0:无效"));
    EXPECT_EQ(dlg->ValvePage()->Grid(2)->GetGridModel()->GetValue(0, 1).toString(), QString::fromUtf8("0:(空)"));
    EXPECT_EQ(dlg->ValvePage()->Grid(3)->GetGridModel()->GetValue(0, 2).toString(), QString::fromUtf8("70:(空)"));
    EXPECT_EQ(dlg->ValvePage()->Grid(0)->GetGridModel()->GetValue(0, 0).toString(), QStringLiteral("A"));
    EXPECT_EQ(dlg->ValvePage()->Grid(1)->GetGridModel()->GetValue(2, 0).toString(), QString::fromUtf8("毛刀-3"));
    EXPECT_TRUE(dlg->CommitCurrentPage());
    EXPECT_FALSE(dlg->Session().IsModified());
    EXPECT_EQ(dlg->Session().Block().m_Valve[60], 70);
}

TEST_F(MacDlgTest, AFieldThatIsNotANumberKeepsTheTabAndStopsTheSave)
{
    const QString path = PathOf("refused.MAC");
    WriteMac(path, GoodBlock());
    const QByteArray before = testsupport::ReadAll(path);
    auto dlg = Open();
    ASSERT_TRUE(dlg->LoadFile(path));
    Type(dlg->TypePage()->Edit(kMtwLcdTime), QStringLiteral("x1"));
    dlg->Tabs()->setCurrentIndex(CMacDlg::kRubberPage);
    EXPECT_EQ(dlg->Tabs()->currentIndex(), CMacDlg::kMachinePage);
    EXPECT_EQ(dlg->Tabs()->currentWidget(), dlg->TypePage());
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(LastBox(), QString::fromUtf8("请输入一个介于 0 和 65535 之间的整数。"));
    EXPECT_EQ(QApplication::focusWidget(), dlg->TypePage()->Edit(kMtwLcdTime));

    // Save from the page writes nothing: what is on screen could not be taken.
    Key(Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(boxes.shown.size(), 2u);
    EXPECT_EQ(testsupport::ReadAll(path), before);
    EXPECT_NE(LastBox(), QString::fromUtf8("文件保存成功!"));

    // Mended, the tab changes.
    Type(dlg->TypePage()->Edit(kMtwLcdTime), QStringLiteral("90"));
    dlg->Tabs()->setCurrentIndex(CMacDlg::kRubberPage);
    EXPECT_EQ(dlg->Tabs()->currentIndex(), CMacDlg::kRubberPage);
    EXPECT_EQ(dlg->Session().Block().m_MachineType[kMtwLcdTime], 90);
}

TEST_F(MacDlgTest, ASaveTheReportRefusesWritesNothing)
{
    const QString existing = PathOf("kept.MAC");
    WriteMac(existing, GoodBlock());
    const QByteArray before = testsupport::ReadAll(existing);
    auto dlg = Open();
    ASSERT_TRUE(dlg->LoadFile(existing));
    Type(dlg->TypePage()->Edit(kMtwSpeedEnhance), QStringLiteral("50"));
    Key(Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(LastBox(), QString::fromUtf8("错误  :  速度增益\t无效"));
    EXPECT_EQ(boxes.shown.back().caption, QString::fromUtf8("机器文件"));
    EXPECT_EQ(testsupport::ReadAll(existing), before);
    EXPECT_TRUE(dlg->Session().IsModified());

    // Save As to a new file: refused too, nothing made.
    const QString fresh = PathOf("fresh.MAC");
    chosen.push_back(fresh);
    Key(Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(chooserCalls, std::vector<bool>{true});
    EXPECT_FALSE(QFile::exists(fresh));

    // A rubber value above 719 is taken by its cell and stops the save.
    Type(dlg->TypePage()->Edit(kMtwSpeedEnhance), QStringLiteral("100"));
    dlg->Tabs()->setCurrentIndex(CMacDlg::kRubberPage);
    TypeInCell(dlg->RubberPage()->Grid(0), 0, 1, QStringLiteral("720"));
    EXPECT_EQ(dlg->RubberPage()->Grid(0)->GetGridModel()->GetValue(0, 1).toUInt(), 720u);
    Key(Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(LastBox(), QString::fromUtf8("错误  :  橡筋设置\t无效"));
    EXPECT_EQ(testsupport::ReadAll(existing), before);
}

TEST_F(MacDlgTest, SaveAsAsksForAPathAndMakesItMac)
{
    auto dlg = Open();
    const QString src = PathOf("src.MAC");
    WriteMac(src, GoodBlock());
    ASSERT_TRUE(dlg->LoadFile(src));
    chosen.push_back(PathOf("copy.bak"));
    Key(Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(QFile::exists(PathOf("copy.MAC")));
    EXPECT_FALSE(QFile::exists(PathOf("copy.bak")));
    EXPECT_EQ(dlg->GetPath(), PathOf("copy.MAC"));

    // A write that fails is told with the path, and the file open stays the one the editor has.
    const QString unwritable = PathOf("missing-folder/x.MAC");
    chosen.push_back(unwritable);
    Key(Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_FALSE(boxes.shown.empty());
    EXPECT_TRUE(LastBox().startsWith(QDir::toNativeSeparators(unwritable) + QString::fromUtf8("文件保存失败!"))) << qPrintable(LastBox());
    EXPECT_EQ(boxes.shown.back().flags & MB_ICONMASK, MB_ICONERROR);
    EXPECT_EQ(dlg->GetPath(), PathOf("copy.MAC"));
}

TEST_F(MacDlgTest, NeedleCountIsAskedOnEnterAndFocusOut)
{
    const QString path = PathOf("needles.MAC");
    WriteMac(path, GoodBlock());
    auto dlg = Open();
    ASSERT_TRUE(dlg->LoadFile(path));
    QLineEdit* needles = dlg->TypePage()->Edit(kMtwTotalNeedles);

    // The same count asks nothing.
    Type(needles, QStringLiteral("200"));
    Key(Qt::Key_Return);
    EXPECT_TRUE(boxes.shown.empty());

    // No: the old count comes back.
    boxes.answers = {IDNO};
    Type(needles, QStringLiteral("240"));
    Key(Qt::Key_Return);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_TRUE(LastBox().startsWith(QString::fromUtf8("总针数的变化")));
    EXPECT_EQ(needles->text(), QStringLiteral("200"));
    EXPECT_EQ(dlg->Session().TotalNeedles(), 200);

    // Out of range: refused before any question.
    Type(needles, QStringLiteral("600"));
    Key(Qt::Key_Return);
    ASSERT_EQ(boxes.shown.size(), 2u);
    EXPECT_EQ(LastBox(), QString::fromUtf8("请输入一个介于 30 和 512 之间的整数。"));
    EXPECT_EQ(needles->text(), QStringLiteral("200"));

    // Yes on focus-out: the count and the chain page follow.
    boxes.answers = {IDYES};
    Type(needles, QStringLiteral("240"));
    dlg->TypePage()->Edit(kMtwLcdTime)->setFocus();
    QCoreApplication::processEvents();
    ASSERT_EQ(boxes.shown.size(), 3u);
    EXPECT_EQ(dlg->Session().TotalNeedles(), 240);
    EXPECT_EQ(dlg->ChainPage()->TotalNeedles(), 240);
    const MacChainSection shown = dlg->ChainPage()->Section();
    EXPECT_EQ(std::memcmp(&shown, &dlg->Session().ChainSection(), sizeof shown), 0);
}

// A file whose stored count is outside the range never holds the editor: leaving the field, a
// tab switch, Open and closing take the count as it is; the save's report refuses the save; a
// count typed outside the range is refused and the stored one comes back.
TEST_F(MacDlgTest, AFileWithACountOutsideTheRangeNeverLocksTheEditor)
{
    MachineParamBlock wide = GoodBlock();
    wide.m_MachineType[kMtwTotalNeedles] = 600;
    const QString path = PathOf("wide.MAC");
    WriteMac(path, wide);
    const QByteArray before = testsupport::ReadAll(path);
    const QString good = PathOf("good.MAC");
    WriteMac(good, GoodBlock());
    auto dlg = Open();
    ASSERT_TRUE(dlg->LoadFile(path));
    QLineEdit* needles = dlg->TypePage()->Edit(kMtwTotalNeedles);
    EXPECT_EQ(needles->text(), QStringLiteral("600"));

    needles->setFocus();
    Key(Qt::Key_Return);
    dlg->Tabs()->setCurrentIndex(CMacDlg::kRubberPage);
    EXPECT_EQ(dlg->Tabs()->currentIndex(), CMacDlg::kRubberPage);
    dlg->Tabs()->setCurrentIndex(CMacDlg::kChainPage);
    EXPECT_EQ(dlg->Tabs()->currentIndex(), CMacDlg::kChainPage);
    dlg->Tabs()->setCurrentIndex(CMacDlg::kMachinePage);
    EXPECT_TRUE(boxes.shown.empty()) << qPrintable(LastBox());

    // Save: the report names the count; nothing is written.
    Key(Qt::Key_S, Qt::ControlModifier);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_TRUE(LastBox().contains(QString::fromUtf8("总针数"))) << qPrintable(LastBox());
    EXPECT_EQ(testsupport::ReadAll(path), before);

    // Another count outside the range is refused, and the file's comes back; No to a count in
    // range keeps it too.
    Type(needles, QStringLiteral("700"));
    Key(Qt::Key_Return);
    ASSERT_EQ(boxes.shown.size(), 2u);
    EXPECT_EQ(LastBox(), QString::fromUtf8("请输入一个介于 30 和 512 之间的整数。"));
    EXPECT_EQ(needles->text(), QStringLiteral("600"));
    boxes.answers = {IDNO};
    Type(needles, QStringLiteral("240"));
    Key(Qt::Key_Return);
    ASSERT_EQ(boxes.shown.size(), 3u);
    EXPECT_EQ(needles->text(), QStringLiteral("600"));
    dlg->Tabs()->setCurrentIndex(CMacDlg::kValvePage);
    EXPECT_EQ(dlg->Tabs()->currentIndex(), CMacDlg::kValvePage);
    EXPECT_EQ(boxes.shown.size(), 3u);

    // Another file opens without a question, and the editor closes.
    chosen.push_back(good);
    Key(Qt::Key_O, Qt::ControlModifier);
    EXPECT_EQ(dlg->GetPath(), good);
    EXPECT_EQ(dlg->Session().TotalNeedles(), 200);
    EXPECT_EQ(boxes.shown.size(), 3u);
    ASSERT_TRUE(dlg->LoadFile(path));
    dlg->close();
    EXPECT_FALSE(dlg->isVisible());
    EXPECT_EQ(boxes.shown.size(), 3u);
}

// A page that refuses its edits does not hold the editor open either: closing asks, and No
// leaves without them.
TEST_F(MacDlgTest, ARefusedPageStillLetsTheEditorClose)
{
    const QString path = PathOf("refused.MAC");
    WriteMac(path, GoodBlock());
    const QByteArray before = testsupport::ReadAll(path);
    auto dlg = Open();
    ASSERT_TRUE(dlg->LoadFile(path));
    Type(dlg->TypePage()->Edit(kMtwLcdTime), QStringLiteral("x1"));
    boxes.answers = {IDOK, IDCANCEL};
    dlg->close();
    EXPECT_TRUE(dlg->isVisible());
    ASSERT_EQ(boxes.shown.size(), 2u);
    EXPECT_EQ(LastBox(), QString::fromUtf8("数据已更改，是否保存改动?"));
    boxes.answers = {IDOK, IDNO};
    dlg->close();
    EXPECT_FALSE(dlg->isVisible());
    EXPECT_EQ(testsupport::ReadAll(path), before);
}

TEST_F(MacDlgTest, ChainPageSectionRoundTripsAndIsTakenWhenLeft)
{
    MachineParamBlock block = GoodBlock();
    block.m_Chain.actions[2].valveCount = 3;
    block.m_Chain.actions[2].valves[1] = 9;
    const QString path = PathOf("chain.MAC");
    WriteMac(path, block);
    auto dlg = Open();
    ASSERT_TRUE(dlg->LoadFile(path));
    dlg->Tabs()->setCurrentIndex(CMacDlg::kChainPage);
    ASSERT_EQ(dlg->Tabs()->currentIndex(), CMacDlg::kChainPage);
    EXPECT_EQ(dlg->ChainPage()->TotalNeedles(), 200);
    const MacChainSection shown = dlg->ChainPage()->Section();
    EXPECT_EQ(std::memcmp(&shown, &block.m_Chain, sizeof shown), 0);

    // What the page holds when it is left is the session's.
    MacChainSection edited = dlg->ChainPage()->Section();
    edited.actions[2].valves[1] = 11;
    dlg->ChainPage()->SetSection(edited, 200);
    dlg->Tabs()->setCurrentIndex(CMacDlg::kMachinePage);
    EXPECT_EQ(dlg->Session().ChainSection().actions[2].valves[1], 11);
    EXPECT_TRUE(dlg->Session().IsModified());

    // And saved from the chain page itself.
    dlg->Tabs()->setCurrentIndex(CMacDlg::kChainPage);
    edited.actions[2].valves[1] = 12;
    dlg->ChainPage()->SetSection(edited, 200);
    dlg->ChainPage()->setFocus();
    Key(Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(LastBox(), QString::fromUtf8("文件保存成功!"));
    block.m_Chain.actions[2].valves[1] = 12;
    const MachineParamBlock back = ReadMac(path);
    EXPECT_EQ(std::memcmp(&back.m_Chain, &block.m_Chain, sizeof block.m_Chain), 0);
}

// The chain page is set up with the editor's own valve names; the caller gives them once.
TEST_F(MacDlgTest, ChainPageShowsTheEditorsValveNames)
{
    MachineParamBlock block = GoodBlock();
    block.m_Chain.actions[2].valveCount = 3;
    block.m_Chain.actions[2].valves[1] = 9;
    const QString path = PathOf("valves.MAC");
    WriteMac(path, block);
    auto dlg = Open();
    ASSERT_TRUE(dlg->LoadFile(path));
    dlg->Tabs()->setCurrentIndex(CMacDlg::kChainPage);
    Type(dlg->ChainPage()->ActionEdit(), QStringLiteral("3"));
    Key(Qt::Key_Return);
    const CGridModel& valves = *dlg->ChainPage()->ValveGrid()->GetGridModel();
    ASSERT_EQ(valves.GetRowCount(), 3);
    EXPECT_EQ(valves.GetValue(1, 1).toString(), QStringLiteral("9:V9"));
    EXPECT_EQ(valves.GetItem(1, 1)->GetOptions(), ValveNames());
}

TEST_F(MacDlgTest, CloseQuestionNeverLosesAnEdit)
{
    const QString path = PathOf("close.MAC");
    WriteMac(path, GoodBlock());
    const QByteArray before = testsupport::ReadAll(path);

    {
        // Nothing changed: no question.
        auto dlg = Open();
        ASSERT_TRUE(dlg->LoadFile(path));
        dlg->close();
        EXPECT_FALSE(dlg->isVisible());
        EXPECT_TRUE(boxes.shown.empty());
    }
    {
        // Cancel stays, No closes and writes nothing.
        auto dlg = Open();
        ASSERT_TRUE(dlg->LoadFile(path));
        Type(dlg->TypePage()->Edit(kMtwHeelLeft), QStringLiteral("45"));
        boxes.answers = {IDCANCEL, IDNO};
        dlg->close();
        EXPECT_TRUE(dlg->isVisible());
        EXPECT_EQ(LastBox(), QString::fromUtf8("数据已更改，是否保存改动?"));
        dlg->close();
        EXPECT_FALSE(dlg->isVisible());
        EXPECT_EQ(boxes.shown.size(), 2u);
        EXPECT_EQ(testsupport::ReadAll(path), before);
    }
    boxes.shown.clear();
    {
        // Yes with a save the report refuses keeps the editor and the edit; Yes that saves closes.
        auto dlg = Open();
        ASSERT_TRUE(dlg->LoadFile(path));
        Type(dlg->TypePage()->Edit(kMtwSpeedEnhance), QStringLiteral("50"));
        boxes.answers = {IDYES, IDOK};
        dlg->close();
        EXPECT_TRUE(dlg->isVisible());
        EXPECT_EQ(LastBox(), QString::fromUtf8("错误  :  速度增益\t无效"));
        EXPECT_EQ(dlg->TypePage()->Edit(kMtwSpeedEnhance)->text(), QStringLiteral("50"));
        EXPECT_EQ(testsupport::ReadAll(path), before);
        Type(dlg->TypePage()->Edit(kMtwSpeedEnhance), QStringLiteral("120"));
        boxes.answers = {IDYES, IDOK};
        dlg->close();
        EXPECT_FALSE(dlg->isVisible());
        EXPECT_EQ(ReadMac(path).m_MachineType[kMtwSpeedEnhance], 120);
    }
    {
        // Yes on a never-saved block asks for a path; cancelling it keeps the editor.
        auto dlg = Open();
        Type(dlg->TypePage()->Edit(kMtwHeelLeft), QStringLiteral("45"));
        boxes.answers = {IDYES};
        dlg->close();
        EXPECT_EQ(chooserCalls, std::vector<bool>{true});
        EXPECT_TRUE(dlg->isVisible());
        dlg->Session().AnswerClose(MacCloseAnswer::No);
        boxes.answers = {IDNO};
        dlg->close();
        EXPECT_FALSE(dlg->isVisible());
    }
}

// The file dialog's own overwrite question would name what was typed; the file written always
// carries .MAC, so that is the one asked about, and No writes nothing.
TEST_F(MacDlgTest, SaveAsAsksAboutTheMacFileItWrites)
{
    const QString path = PathOf("edit.MAC");
    const QString other = PathOf("other.MAC");
    WriteMac(path, GoodBlock());
    WriteMac(other, GoodBlock());
    const QByteArray before = testsupport::ReadAll(other);
    CMacDlg dlg(EditorSetup());
    dlg.show();
    ASSERT_TRUE(dlg.LoadFile(path));
    Type(dlg.TypePage()->Edit(kMtwCutPosition), QStringLiteral("321"));

    bool typed = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        auto* name = dialog ? dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")) : nullptr;
        auto* list = dialog ? dialog->findChild<QListView*>(QStringLiteral("listView")) : nullptr;
        // Typed once the dialog has read its folder and selected the loaded file in it, as the
        // user sees it before typing.
        if (!name || !list || !dialog->isVisible() || !list->selectionModel()->hasSelection() || typed)
            return;
        // The name field has the keys as it has for the user (the dialog follows the typing
        // only then).
        if (QApplication::activeWindow() != dialog) {
            dialog->activateWindow();
            return;
        }
        typed = true;
        Type(name, QStringLiteral("other.txt"));
        QTest::keyClick(name, Qt::Key_Return);
    });
    poll.start(10);
    boxes.answers = {IDNO};
    dlg.MenuAction(3)->trigger();
    poll.stop();

    ASSERT_TRUE(typed) << "no file dialog";
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_TRUE(boxes.shown[0].text.contains(QDir::toNativeSeparators(other))) << qPrintable(boxes.shown[0].text);
    EXPECT_EQ(testsupport::ReadAll(other), before);
    EXPECT_FALSE(QFileInfo::exists(PathOf("other.txt")));
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("[%1] - %2").arg(QDir::toNativeSeparators(path), QString::fromUtf8("机器文件")));
}

int UnflushedFolder(int)
{
    errno = EIO;
    return -1;
}

// A save whose file is in place but whose folder could not be flushed names the file as the
// editor's, with a warning instead of the failure.
TEST_F(MacDlgTest, ASaveWhoseFolderIsNotFlushedNamesTheFileWithAWarning)
{
    const QString path = PathOf("flush.MAC");
    WriteMac(path, GoodBlock());
    auto dlg = Open();
    Type(dlg->TypePage()->Edit(kMtwHeelLeft), QStringLiteral("45"));
    chosen.push_back(path);
    safefile::SafeFileOps ops = safefile::CurrentFileOps();
    ops.syncFolder = &UnflushedFolder;
    {
        safefile::ScopedFileOps scoped(ops);
        Key(Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    }
    ASSERT_FALSE(boxes.shown.empty());
    EXPECT_TRUE(LastBox().contains(QString::fromUtf8("已写入"))) << qPrintable(LastBox());
    EXPECT_EQ(boxes.shown.back().flags & MB_ICONMASK, MB_ICONWARNING);
    EXPECT_EQ(dlg->GetPath(), path);
    EXPECT_EQ(dlg->windowTitle(), QStringLiteral("[%1] - %2").arg(QDir::toNativeSeparators(path), QString::fromUtf8("机器文件")));
    EXPECT_EQ(ReadMac(path).m_MachineType[kMtwHeelLeft], 45);
    // Closing asks once more.
    boxes.answers = {IDNO};
    const std::size_t shown = boxes.shown.size();
    dlg->close();
    EXPECT_FALSE(dlg->isVisible());
    EXPECT_EQ(boxes.shown.size(), shown + 1);
}

TEST_F(MacDlgTest, AFailedLoadChangesNothing)
{
    const QString path = PathOf("good.MAC");
    WriteMac(path, GoodBlock());
    const QString broken = PathOf("broken.MAC");
    QFile file(broken);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(100, 'x'));
    file.close();
    auto dlg = Open();
    ASSERT_TRUE(dlg->LoadFile(path));
    EXPECT_FALSE(dlg->LoadFile(broken));
    EXPECT_FALSE(LastBox().isEmpty());
    EXPECT_EQ(dlg->GetPath(), path);
    EXPECT_EQ(dlg->TypePage()->Edit(kMtwTotalNeedles)->text(), QStringLiteral("200"));

    // Open through the menu's key with edits not saved asks first; Cancel keeps them.
    Type(dlg->TypePage()->Edit(kMtwHeelLeft), QStringLiteral("45"));
    boxes.answers = {IDCANCEL};
    Key(Qt::Key_O, Qt::ControlModifier);
    EXPECT_EQ(LastBox(), QString::fromUtf8("数据已更改，是否保存改动?"));
    EXPECT_TRUE(chooserCalls.empty());
    EXPECT_EQ(dlg->Session().Block().m_MachineType[kMtwHeelLeft], 45);
}

TEST_F(MacDlgTest, AirDoorMachinesShowField17AsADirection)
{
    auto dlg = Open(EditorSetup(2));
    CMacTypeDlg* page = dlg->TypePage();
    EXPECT_EQ(page->Edit(kMtw1FEnforcement), nullptr);
    ASSERT_NE(page->Combo(kMtw1FEnforcement), nullptr);
    EXPECT_EQ(page->Combo(kMtw1FEnforcement)->currentText(), QString::fromUtf8("反向"));
    EXPECT_EQ(page->Label(kMtw1FEnforcement)->text(), QString::fromUtf8("17.风门"));
    // The choice stays across tab switches.
    page->Combo(kMtw1FEnforcement)->setFocus();
    Key(Qt::Key_Up);
    dlg->Tabs()->setCurrentIndex(CMacDlg::kRubberPage);
    dlg->Tabs()->setCurrentIndex(CMacDlg::kMachinePage);
    EXPECT_EQ(page->Combo(kMtw1FEnforcement)->currentText(), QString::fromUtf8("正向"));
    EXPECT_EQ(dlg->Session().Block().m_MachineType[kMtw1FEnforcement], 0);
}

TEST_F(MacDlgTest, AMachineKindWithoutAnItemIsKeptAsLoaded)
{
    MachineParamBlock block = GoodBlock();
    block.m_MachineType[kMtwMachineType] = 5;
    const QString path = PathOf("kind.MAC");
    WriteMac(path, block);
    auto dlg = Open();
    ASSERT_TRUE(dlg->LoadFile(path));
    EXPECT_EQ(dlg->TypePage()->Combo(kMtwMachineType)->currentIndex(), -1);
    EXPECT_TRUE(dlg->CommitCurrentPage());
    EXPECT_EQ(dlg->Session().Block().m_MachineType[kMtwMachineType], 5);
    EXPECT_FALSE(dlg->Session().IsModified());
}

// On type 48 the T1 actuator row and the plating lead edit one word: the page shows them as one
// value, so what was typed last in either is on screen in both, saved and opened again. On type
// 52 (seven rows) the two are apart.
TEST_F(MacDlgTest, OnType48TheT1RowAndThePlatingLeadShowOneValue)
{
    MacEditorSetup setup = EditorSetup();
    setup.machineType = 48;
    const QString path = PathOf("seven.MAC");
    WriteMac(path, GoodBlock()); // the T1 row and the lead at 0
    auto dlg = Open(std::move(setup));
    ASSERT_TRUE(dlg->LoadFile(path));
    CMacTypeDlg* page = dlg->TypePage();
    CGridModel* rows = page->ActuatorGrid()->GetGridModel();
    ASSERT_EQ(rows->GetRowCount(), 8);
    EXPECT_EQ(rows->GetValue(5, 0).toString(), QStringLiteral("6C"));
    EXPECT_EQ(rows->GetValue(7, 0).toString(), QStringLiteral("T1"));
    EXPECT_EQ(dlg->Session().ActuatorRowSharingField(kMtwYarnChangeAdvanced), 7);

    // The lead typed with the T1 row left as it was.
    Type(page->Edit(kMtwYarnChangeAdvanced), QStringLiteral("55"));
    EXPECT_EQ(CellNumber(*rows, 7), 55u);
    dlg->OnFileSave();
    EXPECT_EQ(ReadMac(path).m_MachineType[kMtwYarnChangeAdvanced], 55);
    EXPECT_EQ(page->Edit(kMtwYarnChangeAdvanced)->text(), QStringLiteral("55"));

    // The row typed after the lead: the lead shows it.
    Type(page->Edit(kMtwYarnChangeAdvanced), QStringLiteral("5"));
    TypeInCell(page->ActuatorGrid(), 7, 1, QStringLiteral("9"));
    EXPECT_EQ(page->Edit(kMtwYarnChangeAdvanced)->text(), QStringLiteral("9"));
    EXPECT_TRUE(dlg->CommitCurrentPage());
    EXPECT_EQ(dlg->Session().Block().m_MachineType[kMtwYarnChangeAdvanced], 9);

    // Opened again, both show the saved value.
    ASSERT_TRUE(dlg->LoadFile(path));
    EXPECT_EQ(page->Edit(kMtwYarnChangeAdvanced)->text(), QStringLiteral("55"));
    EXPECT_EQ(CellNumber(*rows, 7), 55u);

    MacEditorSetup terry = EditorSetup();
    terry.machineType = 52;
    auto other = Open(std::move(terry));
    CMacTypeDlg* terryPage = other->TypePage();
    ASSERT_EQ(terryPage->ActuatorGrid()->GetGridModel()->GetRowCount(), 7);
    EXPECT_EQ(other->Session().ActuatorRowSharingField(kMtwYarnChangeAdvanced), -1);
    Type(terryPage->Edit(kMtwYarnChangeAdvanced), QStringLiteral("55"));
    EXPECT_EQ(CellNumber(*terryPage->ActuatorGrid()->GetGridModel(), 6), 0u);
}

TEST_F(MacDlgTest, EnglishTexts)
{
    UseLanguage(QStringLiteral("ENU"));
    auto dlg = Open();
    EXPECT_EQ(dlg->Tabs()->tabText(3), QStringLiteral("Reset chain"));
    EXPECT_EQ(dlg->MenuAction(3)->text(), QStringLiteral("Save As..."));
    EXPECT_EQ(dlg->TypePage()->Label(kMtwMachineType)->text(), QStringLiteral("1.Machine type"));
    EXPECT_EQ(dlg->TypePage()->Combo(kMtwMainYarnPolarity)->itemText(1), QStringLiteral("Reverse"));
}

} // namespace
