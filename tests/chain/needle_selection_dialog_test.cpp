// The needle-selection editor on the offscreen platform: needles toggled by clicks on the strip,
// rows changed by the keys and by the two range copies, confirmed and read back by the opener;
// Cancel and the close box answered No leave the opener's rows alone; without rights a click and
// a key are refused; the strip scrolls only where the needles need it; the chain editor opens the
// editor on its chain and takes a confirmed change into its session.
#include "chain/widgets/ChainEditorDlg.h"
#include "chain/widgets/EditSelDataDlg.h"
#include "common/widgets/GridCtrlExt.h"
#include "platform/MessageBox.h"
#include "tests/chain/ChainTestSupport.h"
#include "tests/support/TestSupport.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

using namespace chaintest;

namespace {

// Needles first..last of row (1-based) of rows as '1' and '0'.
std::string Needles(const NeedleSelectionRows& rows, int row, int first, int last)
{
    std::string text;
    for (int n = first; n <= last; ++n)
        text += (rows[row - 1][(n - 1) / 8] >> ((n - 1) % 8)) & 1 ? '1' : '0';
    return text;
}

QPushButton* Button(QWidget* dialog, int id)
{
    return dialog->findChild<QPushButton*>(QStringLiteral("button%1").arg(id));
}

void ClickNeedle(CEditSelData& dlg, int needle)
{
    QTest::mouseClick(dlg.Strip(), Qt::LeftButton, Qt::NoModifier, dlg.Strip()->NeedlePoint(needle));
}

// Runs work on the next modal dialog of type T once it shows.
template <class T> void OnNextModal(std::function<void(T&)> work)
{
    QTimer::singleShot(0, [work] {
        auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget());
        ASSERT_TRUE(dialog) << "no " << T::staticMetaObject.className();
        work(*dialog);
    });
}

void SetSpin(QSpinBox* spin, int value)
{
    spin->setFocus();
    spin->selectAll();
    QTest::keyClicks(spin, QString::number(value));
}

class NeedleSelectionDialog : public ::testing::Test
{
protected:
    void ShowActive(QDialog& dialog)
    {
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        dialog.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    }

    CScriptedMessageBoxes m_boxes;
    CMessageBoxServiceScope m_scope{&m_boxes};
    NeedleSelectionRows m_rows{};
};

TEST_F(NeedleSelectionDialog, ClicksKeysAndBothCopiesAreConfirmedIntoTheOpenersRows)
{
    m_rows[19][0] = 0x81; // row 20 keeps needles 1 and 8
    bool driven = false;
    OnNextModal<CEditSelData>([&](CEditSelData& dlg) {
        dlg.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dlg));
        ASSERT_EQ(dlg.CurrentRow(), 1);
        // Row 1: needles 1 and 3 clicked, then 1..12 repeated over the row.
        ClickNeedle(dlg, 1);
        ClickNeedle(dlg, 3);
        ClickNeedle(dlg, 5);
        ClickNeedle(dlg, 5);
        QTest::mouseMove(dlg.Strip(), dlg.Strip()->NeedlePoint(5));
        EXPECT_EQ(dlg.Strip()->HoverNeedle(), 5);
        OnNextModal<CDuplicateCopy>([](CDuplicateCopy& copy) {
            EXPECT_EQ(copy.EndEdit()->maximum(), 200) << "no needle beyond the count can be typed";
            SetSpin(copy.StartEdit(), 1);
            SetSpin(copy.EndEdit(), 12);
            QTest::mouseClick(Button(&copy, 1), Qt::LeftButton);
        });
        QTest::mouseClick(Button(&dlg, 1761), Qt::LeftButton);

        // Ctrl+C on row 1, Ctrl+V on row 2 (asked and confirmed). The keys go to the active
        // window, which the closed copy dialog was.
        dlg.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dlg));
        QTest::keyClick(&dlg, Qt::Key_C, Qt::ControlModifier);
        dlg.Grid()->setFocus();
        QTest::keyClick(dlg.Grid(), Qt::Key_Down);
        ASSERT_EQ(dlg.CurrentRow(), 2);
        m_boxes.answers = {IDOK};
        QTest::keyClick(&dlg, Qt::Key_V, Qt::ControlModifier);

        // Row 2: needles 1..3 repeated over 190..200 (the target ends at the last needle).
        OnNextModal<CLocalCopy>([](CLocalCopy& copy) {
            for (int i = 0; i < 4; ++i)
                EXPECT_EQ(copy.Edit(i)->maximum(), 200);
            SetSpin(copy.Edit(0), 1);
            SetSpin(copy.Edit(1), 3);
            SetSpin(copy.Edit(2), 190);
            SetSpin(copy.Edit(3), 200);
            QTest::mouseClick(Button(&copy, 1), Qt::LeftButton);
        });
        QTest::mouseClick(Button(&dlg, 1770), Qt::LeftButton);

        dlg.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dlg));
        // Row 3: Insert fills it; Del answered Cancel leaves it; needle 200 clicked at the
        // end of the scroll range.
        QTest::keyClick(dlg.Grid(), Qt::Key_Down);
        m_boxes.answers = {IDOK, IDCANCEL};
        QTest::keyClick(&dlg, Qt::Key_Insert);
        QTest::keyClick(&dlg, Qt::Key_Delete);
        dlg.ScrollBar()->setValue(dlg.ScrollBar()->maximum());
        EXPECT_EQ(dlg.Strip()->Layout().firstNeedle, 113);
        ClickNeedle(dlg, 200);

        EXPECT_EQ(m_boxes.shown.size(), 3u) << "paste, fill and clear each asked once";
        driven = true;
        QTest::mouseClick(Button(&dlg, 1771), Qt::LeftButton);
    });
    ASSERT_TRUE(RunNeedleSelectionEditor(nullptr, m_rows, 200, true));
    ASSERT_TRUE(driven);

    const std::string unit = "101000000000";
    EXPECT_EQ(Needles(m_rows, 1, 1, 24), unit + unit);
    EXPECT_EQ(Needles(m_rows, 1, 189, 200), "000010100000");
    EXPECT_EQ(Needles(m_rows, 2, 1, 24), unit + unit);
    EXPECT_EQ(Needles(m_rows, 2, 186, 200), "0000" "10110110110") << "needles 190..200 repeat 1..3";
    EXPECT_EQ(Needles(m_rows, 3, 1, 200), std::string(199, '1') + "0");
    EXPECT_EQ(Needles(m_rows, 3, 201, 1024), std::string(824, '0')) << "nothing above the needle count";
    EXPECT_EQ(m_rows[19][0], 0x81);
}

TEST_F(NeedleSelectionDialog, CancelAndTheCloseBoxAnsweredNoLeaveTheRowsAlone)
{
    m_rows[0][0] = 0x0F;
    const NeedleSelectionRows before = {{0x0F}};
    // Cancel, the close box answered No, the close box answered Cancel and then No.
    for (int way = 0; way < 3; ++way) {
        OnNextModal<CEditSelData>([&](CEditSelData& dlg) {
            ClickNeedle(dlg, 1);
            ClickNeedle(dlg, 7);
            if (way == 0) {
                QTest::mouseClick(Button(&dlg, 2), Qt::LeftButton);
                return;
            }
            m_boxes.shown.clear();
            m_boxes.answers = way == 1 ? std::deque<int>{IDNO} : std::deque<int>{IDCANCEL};
            dlg.close();
            ASSERT_EQ(m_boxes.shown.size(), 1u);
            EXPECT_EQ(m_boxes.shown[0].flags & MB_TYPEMASK, MB_YESNOCANCEL);
            if (way == 2) {
                EXPECT_TRUE(dlg.isVisible()) << "Cancel keeps the editor open";
                m_boxes.answers = {IDNO};
                dlg.close();
            }
        });
        EXPECT_FALSE(RunNeedleSelectionEditor(nullptr, m_rows, 100, true)) << way;
        EXPECT_EQ(std::memcmp(m_rows, before, sizeof m_rows), 0) << way;
    }

    // The close box answered Yes keeps the change; an unchanged editor closes without asking.
    OnNextModal<CEditSelData>([&](CEditSelData& dlg) {
        ClickNeedle(dlg, 2);
        m_boxes.answers = {IDYES};
        dlg.close();
    });
    EXPECT_TRUE(RunNeedleSelectionEditor(nullptr, m_rows, 100, true));
    EXPECT_EQ(m_rows[0][0], 0x0D);
    m_boxes.shown.clear();
    OnNextModal<CEditSelData>([](CEditSelData& dlg) { dlg.close(); });
    EXPECT_FALSE(RunNeedleSelectionEditor(nullptr, m_rows, 100, true));
    EXPECT_TRUE(m_boxes.shown.empty());
}

TEST_F(NeedleSelectionDialog, WithoutRightsClicksAndKeysAreRefusedAndOkStaysOpen)
{
    // The boxes say it in the shipped words.
    const CStringTable saved = CurrentStringTable();
    ASSERT_TRUE(CurrentStringTable().LoadFile(testsupport::SourceDir() + QStringLiteral("/resources/strings/CHS/chain-editor.txt")));
    struct Restore
    {
        const CStringTable& table;
        ~Restore() { CurrentStringTable() = table; }
    } restore{saved};
    m_rows[0][0] = 0x01;
    CEditSelData dlg(m_rows, 200, false);
    ASSERT_NO_FATAL_FAILURE(ShowActive(dlg));
    for (int id : {1761, 1770, 32685, 32686, 32687, 32688})
        EXPECT_FALSE(Button(&dlg, id)->isEnabled()) << id;
    EXPECT_TRUE(Button(&dlg, 1771)->isEnabled());

    ClickNeedle(dlg, 1);
    QTest::keyClick(&dlg, Qt::Key_Insert);
    QTest::keyClick(&dlg, Qt::Key_V, Qt::ControlModifier);
    ASSERT_EQ(m_boxes.shown.size(), 3u);
    for (const auto& box : m_boxes.shown) {
        EXPECT_EQ(box.text, U("您需要更高级的权限才能执行所请求的操作!"));
        EXPECT_EQ(box.caption, dlg.windowTitle());
    }
    EXPECT_FALSE(dlg.Edit().IsChanged());
    EXPECT_TRUE(dlg.Edit().GetBit(1, 1));
}

TEST_F(NeedleSelectionDialog, TheStripScrollsOnlyBeyondEightyEightNeedlesAndOnlyThirtyToFiveHundredTwelveAreEdited)
{
    {
        CEditSelData dlg(m_rows, 80, true);
        ASSERT_NO_FATAL_FAILURE(ShowActive(dlg));
        EXPECT_FALSE(dlg.ScrollBar()->isVisible());
        ClickNeedle(dlg, 81);
        ClickNeedle(dlg, 88);
        EXPECT_FALSE(dlg.Edit().IsChanged()) << "needles 81..88 of the strip are empty";
        EXPECT_TRUE(m_boxes.shown.empty());
    }
    {
        CEditSelData dlg(m_rows, 200, true);
        ASSERT_NO_FATAL_FAILURE(ShowActive(dlg));
        EXPECT_TRUE(dlg.ScrollBar()->isVisible());
        EXPECT_EQ(dlg.ScrollBar()->maximum(), 112);
    }
    {
        CEditSelData dlg(m_rows, 20, true);
        ASSERT_NO_FATAL_FAILURE(ShowActive(dlg));
        EXPECT_FALSE(Button(&dlg, 1771)->isEnabled());
        EXPECT_FALSE(Button(&dlg, 32686)->isEnabled());
        QTest::keyClick(&dlg, Qt::Key_Insert);
        EXPECT_FALSE(dlg.Edit().IsChanged());
        EXPECT_TRUE(m_boxes.shown.empty());
    }
}

// The label names the chain's own count; beyond the needles the editor holds it says so.
TEST_F(NeedleSelectionDialog, TheNeedleLabelNamesTheChainsOwnCount)
{
    const CStringTable saved = CurrentStringTable();
    ASSERT_TRUE(CurrentStringTable().LoadFile(testsupport::SourceDir() + QStringLiteral("/resources/strings/CHS/needle-selection.txt")));
    const struct
    {
        int needles;
        QString shown;
    } cases[] = {
        {200, QStringLiteral("200")},
        {1024, QStringLiteral("1024")},
        {100000, FormatChainText(CurrentStringTable().Get(46393), {QStringLiteral("100000"), QStringLiteral("1024")})},
    };
    for (const auto& c : cases) {
        CEditSelData dlg(m_rows, c.needles, true);
        const auto* label = dlg.findChild<QLabel*>(QStringLiteral("static32684"));
        ASSERT_TRUE(label);
        EXPECT_TRUE(label->text().endsWith(QStringLiteral(": ") + c.shown)) << qPrintable(label->text());
    }
    EXPECT_TRUE(CurrentStringTable().Get(46393).contains(QStringLiteral("%d")));
    CurrentStringTable() = saved;
}

TEST_F(NeedleSelectionDialog, TheChainEditorOpensItWithItsRightsAndTakesAConfirmedChange)
{
    const PatternMainBlock block = MakeChain({0, 5, 12}, 200);
    for (bool advanced : {true, false}) {
        ChainEditorSetup setup;
        setup.advanced = advanced;
        CControlData editor(block, setup);
        editor.show();
        m_boxes.shown.clear();
        OnNextModal<CEditSelData>([&](CEditSelData& dlg) {
            EXPECT_EQ(dlg.Edit().Needles(), 200);
            ClickNeedle(dlg, 4);
            QTest::mouseClick(Button(&dlg, 1771), Qt::LeftButton);
        });
        QTest::mouseClick(Button(&editor, 1773), Qt::LeftButton);
        EXPECT_EQ(editor.Chain().needleSelection[0][0], advanced ? 0x08 : 0x00) << advanced;
        EXPECT_EQ(editor.Session().IsModified(), advanced) << advanced;
        EXPECT_EQ(m_boxes.shown.size(), advanced ? 0u : 1u) << "the click refused without rights";
    }
}

} // namespace
