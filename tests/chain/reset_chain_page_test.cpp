// The reset chain page on the offscreen platform, as the machine parameter file editor hosts it:
// a child page in a tab control with the chain's extras hidden, edits typed into a part field
// and the action grids reaching the section on commit, a refused commit that keeps the section,
// the eight actions, the selector rows per machine type, the host's keys from a focused grid and
// a section shown again for another needle count, the needle-selection editor on the section's
// rows.
#include "chain/widgets/EditSelDataDlg.h"
#include "chain/widgets/ResetChainDlg.h"
#include "common/StringTable.h"
#include "common/widgets/DialogEx.h"
#include "common/widgets/GridCtrlExt.h"
#include "platform/MessageBox.h"
#include "tests/chain/ChainTestSupport.h"
#include "tests/support/KeyInput.h"
#include "tests/support/TestSupport.h"

#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <utility>
#include <vector>

using namespace chaintest;

namespace {

// Each action's first selector holds the action's own number (k + 1), so a grid showing 8 there
// proves that action 8 was loaded. The first circle row runs action 2, which is why edits made
// right after SetSection land in actions[1].
MacChainSection MadeSection(int storedType = kPartFastReset)
{
    MacChainSection section;
    InitMacChainSection(section);
    section.part.partType = WORD(storedType);
    section.part.size = 17;
    SetRows(section.part, {Row(2, 3), Row(5, 1)});
    for (int k = 0; k < kMacChainActions; ++k)
        section.actions[k].selectors[0].dataIndex = BYTE(k + 1);
    // The low four bits mark needles 1 to 4, which leaves bit 0x10 free for the test that clicks
    // needle 5.
    section.needleSelection[0][0] = 0x0F;
    return section;
}

// Compares every byte of the section, so a change in a field that no test names still shows up.
bool Same(const MacChainSection& a, const MacChainSection& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

using testsupport::Key;
using testsupport::TypeInCell;

// A host as the machine file editor is one: a dialog whose accelerators are Ctrl+O, Ctrl+S and
// Ctrl+Shift+S; it records the keys that reach them.
class CKeyHost : public CDialogEx
{
public:
    // Filled in the order the keys arrive, so a test can check the sequence as well as the count.
    std::vector<std::pair<int, Qt::KeyboardModifiers>> seen;

protected:
    void CreateAccelerators() override
    {
        // Builds one handler per shortcut. The inner lambda holds its own copies of key and
        // modifiers, since record is gone by the time a shortcut fires.
        const auto record = [this](int key, Qt::KeyboardModifiers modifiers) {
            return [this, key, modifiers] { seen.emplace_back(key, modifiers); };
        };
        AddAccelerator(QKeySequence(Qt::CTRL | Qt::Key_O), record(Qt::Key_O, Qt::ControlModifier));
        AddAccelerator(QKeySequence(Qt::CTRL | Qt::Key_S), record(Qt::Key_S, Qt::ControlModifier));
        AddAccelerator(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S),
                       record(Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier));
    }
};

class ResetChainPage : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The string table is shared by the whole process, so a copy is kept here and put back in
        // TearDown; otherwise the Chinese texts would leak into later tests.
        m_saved = CurrentStringTable();
        CurrentStringTable().LoadFile(CStringTable::TablePath(QDir(testsupport::BuildBinDir()).filePath(QStringLiteral("Language")),
                                                             QStringLiteral("Hosmera"), QStringLiteral("CHS")));
        // A fatal failure here skips the test body, while TearDown still runs and restores the
        // table.
        ASSERT_FALSE(CurrentStringTable().Get(564).isEmpty()) << "the built Chinese table";
    }
    void TearDown() override
    {
        // The window goes first, so the page is destroyed while the table it was built with is
        // still current.
        m_host.reset();
        CurrentStringTable() = m_saved;
    }

    // The page on the fourth tab of a window of its own (host, or a plain window), shown and
    // active.
    CResetChainDlg& Open(int machineType = 0, bool advanced = true, std::unique_ptr<QWidget> host = nullptr)
    {
        // Opening again destroys the previous window together with its page, so a page reference
        // from an earlier call must not be used afterwards.
        m_host = host ? std::move(host) : std::make_unique<QWidget>();
        auto* lay = new QVBoxLayout(m_host.get());
        auto* tabs = new QTabWidget(m_host.get());
        lay->addWidget(tabs);
        for (int i = 0; i < 3; ++i)
            tabs->addTab(new QWidget, QString::number(i + 1));
        ChainEditorSetup setup;
        setup.machineType = machineType;
        setup.advanced = advanced;
        setup.valveNames = QStringList{QStringLiteral("1"), QStringLiteral("2")};
        // The page starts as a child of the host and addTab moves it into the tab widget. Qt's
        // parent tree deletes it with the host, so m_page only points to it.
        m_page = new CResetChainDlg(setup, m_host.get());
        tabs->addTab(m_page, QStringLiteral("复位链条"));
        tabs->setCurrentWidget(m_page);
        m_host->resize(1400, 800);
        m_host->show();
        m_host->activateWindow();
        // Focus and typed keys reach the page only while its window is active. This is an EXPECT
        // because the ASSERT macros return without a value, which a function returning a reference
        // can't do.
        EXPECT_TRUE(QTest::qWaitForWindowActive(m_host.get()));
        return *m_page;
    }

    CStringTable m_saved;
    CScriptedMessageBoxes m_boxes;
    // Declared after m_boxes because it takes its address: members are destroyed in reverse order,
    // so the scope ends before the boxes it points to.
    CMessageBoxServiceScope m_scope{&m_boxes};
    std::unique_ptr<QWidget> m_host;
    CResetChainDlg* m_page = nullptr;
};

TEST_F(ResetChainPage, IsAChildPageWithOneDisabledPartAndTheChainExtrasHidden)
{
    CResetChainDlg& page = Open();
    // The stored type is 5, yet the tree must list the part as fast reset, because the page shows
    // that type whatever was stored.
    page.SetSection(MadeSection(5), 200);
    EXPECT_FALSE(page.isWindow());
    EXPECT_TRUE(page.isVisible());
    for (const char* name : {"button1", "button2", "button1735", "button1768", "button1767", "static1059", "edit32689",
                             "button32729", "button57609", "button1035"}) {
        auto* control = page.findChild<QWidget*>(QString::fromLatin1(name));
        // A null pointer has to stop the test here, before isVisible is called on it; it also
        // tells a missing control from a hidden one.
        ASSERT_TRUE(control) << name;
        EXPECT_FALSE(control->isVisible()) << name;
    }
    EXPECT_FALSE(page.Tree()->isEnabled());
    ASSERT_EQ(page.Tree()->topLevelItemCount(), 1);
    EXPECT_EQ(page.Tree()->topLevelItem(0)->text(0), QStringLiteral("1.快速复位"));
    auto* needles = page.findChild<QLineEdit*>(QStringLiteral("edit1748"));
    EXPECT_FALSE(needles->isEnabled());
    EXPECT_EQ(needles->text(), QStringLiteral("200"));
    EXPECT_TRUE(page.NeedleSelectionButton()->isVisible());
    EXPECT_TRUE(page.NeedleSelectionButton()->isEnabled());
    // Escape and Enter leave the page where it is.
    page.FieldEdit(PartField::Size)->setFocus();
    Key(Qt::Key_Escape);
    Key(Qt::Key_Return);
    EXPECT_TRUE(page.isVisible());
}

TEST_F(ResetChainPage, TypedEditsReachTheSectionOnCommit)
{
    CResetChainDlg& page = Open();
    const MacChainSection before = MadeSection(3);
    page.SetSection(before, 200);
    TypeInCell(page.CircleGrid(), 0, 2, QStringLiteral("9"));     // loops of the first row
    // Row 1 is the second selector and the action shown is 2, so the value must end up in
    // actions[1].selectors[1].
    TypeInCell(page.SelectorGrid(), 1, 1, QStringLiteral("6"));   // action 2, selector 2C
    testsupport::Type(page.FieldEdit(PartField::Size), QStringLiteral("33")); // still being typed
    EXPECT_TRUE(Same(page.Section(), before)) << "nothing is stored before the commit";

    ASSERT_TRUE(page.CommitCurrentEdits());
    EXPECT_TRUE(m_boxes.shown.empty());
    const MacChainSection after = page.Section();
    // The section came in with type 3; the commit replaces it with the fast-reset type.
    EXPECT_EQ(after.part.partType, kPartFastReset);
    EXPECT_EQ(after.part.size, 33);
    EXPECT_EQ(after.part.circleControl[0].loops(), 9u);
    EXPECT_EQ(after.actions[1].selectors[1].dataIndex, 6);
    EXPECT_EQ(page.FieldEdit(PartField::Size)->text(), QStringLiteral("33"));
}

TEST_F(ResetChainPage, AnInvalidFieldRefusesTheCommitAndKeepsTheSection)
{
    CResetChainDlg& page = Open();
    const MacChainSection before = MadeSection();
    page.SetSection(before, 200);
    TypeInCell(page.SelectorGrid(), 0, 1, QStringLiteral("4")); // valid, but not stored alone
    // One text is no number; the other is a number too large for the field, which is read back
    // below through a seven-bit mask (0x7F, at most 127).
    for (const char* typed : {"abc", "200"}) {
        // Cleared on each pass so that the count below means exactly one message per refused
        // commit.
        m_boxes.shown.clear();
        testsupport::Type(page.FieldEdit(PartField::Rubber1), QString::fromLatin1(typed));
        EXPECT_FALSE(page.CommitCurrentEdits()) << typed;
        EXPECT_EQ(m_boxes.shown.size(), 1u) << typed;
        // The valid 4 typed into the selector grid must not have slipped in: a commit stores
        // everything or nothing.
        EXPECT_TRUE(Same(page.Section(), before)) << typed;
        EXPECT_EQ(page.FieldEdit(PartField::Rubber1)->text(), QStringLiteral("0")) << typed;
    }
    // Once mended, everything goes in.
    testsupport::Type(page.FieldEdit(PartField::Rubber1), QStringLiteral("100"));
    ASSERT_TRUE(page.CommitCurrentEdits());
    // Only the low seven bits of rubberStart are compared, and 100 fits in them. The selector edit
    // made before the refusals goes in with the same commit.
    EXPECT_EQ(page.Section().part.rubberStart & 0x7F, 100);
    EXPECT_EQ(page.Section().actions[1].selectors[0].dataIndex, 4);
}

TEST_F(ResetChainPage, ActionNineIsNotLoadedAndNothingBeyondEightIsStored)
{
    CResetChainDlg& page = Open();
    const MacChainSection before = MadeSection();
    page.SetSection(before, 200);
    ASSERT_EQ(page.SelectorGrid()->GetGridModel()->GetRowCount(), 6);
    // Nine is the first number past the eight actions. The session accepts it as current, but
    // loads no rows for it and the number turns red.
    testsupport::Type(page.ActionEdit(), QStringLiteral("9"));
    Key(Qt::Key_Return);
    EXPECT_EQ(page.Session().CurrentAction(), 9);
    EXPECT_EQ(page.SelectorGrid()->GetGridModel()->GetRowCount(), 0);
    EXPECT_EQ(page.ValveGrid()->GetGridModel()->GetRowCount(), 0);
    EXPECT_EQ(page.ActionEdit()->palette().color(QPalette::Text), QColor(255, 0, 0));
    // Committing while an unloaded action is current must succeed and leave all eight actions byte
    // for byte as they were; the empty grids must not be written over any of them.
    ASSERT_TRUE(page.CommitCurrentEdits());
    EXPECT_TRUE(std::memcmp(page.Section().actions, before.actions, sizeof before.actions) == 0);

    testsupport::Type(page.ActionEdit(), QStringLiteral("8"));
    Key(Qt::Key_Return);
    ASSERT_EQ(page.SelectorGrid()->GetGridModel()->GetRowCount(), 6);
    // MadeSection gave action 8 the number 8 in its first selector, so this proves the right
    // action was loaded after the empty one.
    EXPECT_EQ(page.SelectorGrid()->GetGridModel()->GetValue(0, 1).toInt(), 8);
}

TEST_F(ResetChainPage, SelectorRowsAreLabelledByTheirOwnIndex)
{
    const struct
    {
        int machineType;
        QStringList labels;
    } cases[] = {
        {0, {"1C", "2C", "3C", "4C", "5C", "1F"}},
        {48, {"1C", "2C", "3C", "4C", "5C", "6C", "1F", "T1"}},
    };
    for (const auto& c : cases) {
        CResetChainDlg& page = Open(c.machineType);
        MacChainSection section = MadeSection();
        // Numbers that name no row are drawn blank.
        section.actions[1].selectors[0].dataIndex = 0;
        // Selector 8 has a row only on machine type 48, which shows eight; type 0 shows six, so
        // there this value stays out of sight.
        section.actions[1].selectors[7].dataIndex = 200;
        page.SetSection(section, 200);
        CGridModel* model = page.SelectorGrid()->GetGridModel();
        QStringList labels;
        for (int r = 0; r < model->GetRowCount(); ++r)
            labels << model->GetValue(r, 0).toString();
        EXPECT_EQ(labels, c.labels) << c.machineType;
        // Rendering the page into a pixmap forces the grids to paint, so the drawing code really
        // runs with the numbers 0 and 200.
        EXPECT_FALSE(page.grab().isNull());
    }
}

TEST_F(ResetChainPage, TheNeedleSelectionEditorWorksOnTheSectionsRowsForItsCount)
{
    CResetChainDlg& page = Open();
    MacChainSection before = MadeSection();
    page.SetSection(before, 300);
    bool opened = false;
    // Queued before the click, because the click opens a modal dialog and returns only once that
    // closes. The timer fires inside the dialog's own event loop, where the dialog can be found
    // and worked.
    QTimer::singleShot(0, [&] {
        auto* dlg = qobject_cast<CEditSelData*>(QApplication::activeModalWidget());
        // A fatal failure leaves only this lambda, not the test, so the opened flag is checked
        // again after the click.
        ASSERT_TRUE(dlg);
        opened = true;
        EXPECT_EQ(dlg->Edit().Needles(), 300);
        // Needle 5 is bit 4 of the row's first byte: 0x0F with 0x10 added gives the 0x1F expected
        // below.
        QTest::mouseClick(dlg->Strip(), Qt::LeftButton, Qt::NoModifier, dlg->Strip()->NeedlePoint(5));
        QTest::mouseClick(dlg->findChild<QPushButton*>(QStringLiteral("button1771")), Qt::LeftButton);
    });
    QTest::mouseClick(page.NeedleSelectionButton(), Qt::LeftButton);
    ASSERT_TRUE(opened);
    ASSERT_TRUE(page.CommitCurrentEdits());
    EXPECT_EQ(page.Section().needleSelection[0][0], 0x0F | 0x10);
    before.needleSelection[0][0] = 0x1F;
    before.part.partType = kPartFastReset;
    EXPECT_TRUE(Same(page.Section(), before)) << "nothing else changes";
}

TEST_F(ResetChainPage, TheHostsKeysReachItFromAFocusedGrid)
{
    // The fixture takes ownership through the unique_ptr; this raw pointer is kept to read the
    // recorded keys and is valid until the window is replaced or torn down.
    auto* host = new CKeyHost;
    CResetChainDlg& page = Open(0, true, std::unique_ptr<QWidget>(host));
    page.SetSection(MadeSection(), 200);
    const std::vector<std::pair<int, Qt::KeyboardModifiers>>& seen = host->seen;
    page.CommandGrid(0)->setFocus();
    Key(Qt::Key_S, Qt::ControlModifier);
    page.SelectorGrid()->setFocus();
    Key(Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    page.FieldEdit(PartField::Size)->setFocus();
    Key(Qt::Key_O, Qt::ControlModifier);
    Key(Qt::Key_C, Qt::ControlModifier); // the page's own
    // An extra modifier must not count as Ctrl+O. Together with Ctrl+C this makes two of the five
    // key presses that must not reach the host, hence the count of three.
    Key(Qt::Key_O, Qt::ControlModifier | Qt::AltModifier);
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0], std::make_pair(int(Qt::Key_S), Qt::KeyboardModifiers(Qt::ControlModifier)));
    EXPECT_EQ(seen[1], std::make_pair(int(Qt::Key_S), Qt::KeyboardModifiers(Qt::ControlModifier | Qt::ShiftModifier)));
    EXPECT_EQ(seen[2].first, int(Qt::Key_O));
}

TEST_F(ResetChainPage, ASectionShownForAnotherNeedleCountIsDrawnForIt)
{
    CResetChainDlg& page = Open();
    const struct
    {
        int needles;
        int width;
        // The picture column follows the needle count but is never narrower than 200 here: 120 and
        // 20 both give 200. The selection button is off for 20 and 600 and on for the counts
        // between them.
        bool selection;
    } cases[] = {{200, 200, true}, {400, 400, true}, {120, 200, true}, {600, 600, false}, {20, 200, false}};
    for (const auto& c : cases) {
        // The same page is reused, with counts going up and down, so a width or picture left from
        // the previous count would fail the next pass.
        page.SetSection(MadeSection(), c.needles);
        EXPECT_EQ(page.TotalNeedles(), c.needles);
        CGridModel* model = page.SelectorGrid()->GetGridModel();
        EXPECT_EQ(page.SelectorGrid()->columnWidth(2), c.width) << c.needles;
        ASSERT_GT(model->GetRowCount(), 0);
        EXPECT_EQ(model->GetValue(0, 2).toInt(), c.needles) << "the picture drawn for the count";
        EXPECT_EQ(page.findChild<QLineEdit*>(QStringLiteral("edit1748"))->text(), QString::number(c.needles));
        EXPECT_EQ(page.NeedleSelectionButton()->isEnabled(), c.selection) << c.needles;
    }
}

} // namespace
