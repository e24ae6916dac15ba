// The chain editor's windows on the offscreen platform: the access code dialog refuses a wrong or
// empty code and lets it be typed again, keeps the text when the code is shown and hidden; the
// editor follows the advanced rights and shows an invalid action number in red.
#include "chain/widgets/ActionEditorDlg.h"
#include "chain/widgets/ChainEditorDlg.h"
#include "chain/widgets/PasswordDlg.h"
#include "common/StringTable.h"
#include "common/widgets/GridCtrlExt.h"
#include "platform/MessageBox.h"
#include "tests/chain/ChainTestSupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFontMetrics>
#include <QHeaderView>
#include <QStyle>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

using namespace chaintest;

namespace {

class ChainDialogsTest : public ::testing::Test
{
protected:
    CScriptedMessageBoxes m_boxes;
    CMessageBoxServiceScope m_scope{&m_boxes};
};

TEST_F(ChainDialogsTest, TheAccessCodeDialogRefusesAWrongCodeAndTakesTheRightOne)
{
    CPasswordDlg dlg([](const QString& code) { return code == QStringLiteral("4711"); });
    dlg.show();
    auto* ok = dlg.findChild<QPushButton*>(QStringLiteral("button1"));
    auto* show = dlg.findChild<QCheckBox*>(QStringLiteral("check32777"));
    ASSERT_TRUE(ok && show);

    for (const char* wrong : {"", "1234"}) {
        m_boxes.shown.clear();
        QTest::keyClicks(dlg.CodeEdit(), QString::fromLatin1(wrong));
        QTest::mouseClick(ok, Qt::LeftButton);
        EXPECT_EQ(m_boxes.shown.size(), 1u) << wrong;
        EXPECT_TRUE(dlg.isVisible()) << wrong;
        EXPECT_FALSE(dlg.IsGranted());
        EXPECT_TRUE(dlg.CodeEdit()->text().isEmpty()) << "the typed code is not kept";
    }

    // Showing and hiding the code keeps the text and its selection.
    QTest::keyClicks(dlg.CodeEdit(), QStringLiteral("4711"));
    dlg.CodeEdit()->setSelection(1, 2);
    QTest::mouseClick(show, Qt::LeftButton);
    EXPECT_EQ(dlg.CodeEdit()->echoMode(), QLineEdit::Normal);
    QTest::mouseClick(show, Qt::LeftButton);
    EXPECT_EQ(dlg.CodeEdit()->echoMode(), QLineEdit::Password);
    EXPECT_EQ(dlg.CodeEdit()->text(), QStringLiteral("4711"));
    EXPECT_EQ(dlg.CodeEdit()->selectionStart(), 1);
    EXPECT_EQ(dlg.CodeEdit()->selectionLength(), 2);

    QTest::mouseClick(ok, Qt::LeftButton);
    EXPECT_TRUE(dlg.IsGranted());
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_TRUE(dlg.CodeEdit()->text().isEmpty());
}

// A standard dialog: Enter in the code presses OK (a wrong code is told and the dialog stays),
// Escape leaves it without the right.
TEST_F(ChainDialogsTest, TheAccessCodeDialogTakesEnterAsOkAndEscapeAsExit)
{
    {
        CPasswordDlg dlg([](const QString& code) { return code == QStringLiteral("4711"); });
        dlg.show();
        QApplication::setActiveWindow(&dlg);
        dlg.CodeEdit()->setFocus();
        QTest::keyClicks(dlg.CodeEdit(), QStringLiteral("1234"));
        m_boxes.shown.clear();
        QTest::keyClick(dlg.CodeEdit(), Qt::Key_Return);
        EXPECT_EQ(m_boxes.shown.size(), 1u) << "the wrong code is told";
        EXPECT_TRUE(dlg.isVisible());
        EXPECT_FALSE(dlg.IsGranted());
        dlg.CodeEdit()->setFocus();
        QTest::keyClicks(dlg.CodeEdit(), QStringLiteral("4711"));
        QTest::keyClick(dlg.CodeEdit(), Qt::Key_Enter);
        EXPECT_TRUE(dlg.IsGranted());
        EXPECT_FALSE(dlg.isVisible());
        EXPECT_EQ(dlg.result(), QDialog::Accepted);
    }
    {
        CPasswordDlg dlg([](const QString&) { return true; });
        dlg.show();
        QApplication::setActiveWindow(&dlg);
        dlg.CodeEdit()->setFocus();
        QTest::keyClicks(dlg.CodeEdit(), QStringLiteral("4711"));
        QTest::keyClick(dlg.CodeEdit(), Qt::Key_Escape);
        EXPECT_FALSE(dlg.isVisible());
        EXPECT_EQ(dlg.result(), QDialog::Rejected);
        EXPECT_FALSE(dlg.IsGranted());
    }
}

// The caption "Please enter the access password..." is longer than the controls: the dialog is
// wide enough for it beside the title bar's icon and buttons, in both languages.
TEST_F(ChainDialogsTest, TheAccessCodeDialogIsAsWideAsItsCaption)
{
    const CStringTable saved = CurrentStringTable();
    for (const char* language : {"CHS", "ENU"}) {
        SCOPED_TRACE(language);
        const QString table = CStringTable::TablePath(QDir(testsupport::BuildBinDir()).filePath("Language"),
                                                      QStringLiteral("Hosmera"), QString::fromLatin1(language));
        ASSERT_TRUE(CurrentStringTable().LoadFile(table));
        CPasswordDlg dlg({});
        dlg.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
        QFont bold = QApplication::font();
        bold.setBold(true);
        const int caption = QFontMetrics(bold).horizontalAdvance(dlg.windowTitle());
        EXPECT_GE(dlg.width(), caption + 100) << dlg.windowTitle().toStdString();
    }
    CurrentStringTable() = saved;
}

TEST_F(ChainDialogsTest, TheEditorFollowsTheRightsAndMarksAnInvalidAction)
{
    PatternMainBlock block = MakeChain({0, 5, 12});
    SetRows(block.parts[0], {Row(0), Row(3)});
    for (bool advanced : {false, true}) {
        ChainEditorSetup setup;
        setup.advanced = advanced;
        CControlData dlg(block, setup);
        dlg.show();
        EXPECT_EQ(dlg.findChild<QLineEdit*>(QStringLiteral("edit32689"))->isReadOnly(), !advanced);
        EXPECT_EQ(dlg.findChild<QLineEdit*>(QStringLiteral("edit1748"))->isEnabled(), advanced);
        EXPECT_EQ(dlg.findChild<QPushButton*>(QStringLiteral("button32729"))->isVisible(), !advanced);
        EXPECT_EQ(dlg.Tree()->topLevelItemCount(), 3);
        // Row 1 runs action 0: shown in red.
        EXPECT_EQ(dlg.ActionEdit()->text(), QStringLiteral("0"));
        EXPECT_EQ(dlg.ActionEdit()->palette().color(QPalette::Text), QColor(255, 0, 0));
    }
}

// Made as narrow as it goes, in either language, the editor still shows every column of its valve
// and selector grids whole (no horizontal scroll bar), even with their vertical scroll bars; the
// needle picture of a chain of many needles may scroll.
TEST_F(ChainDialogsTest, TheActionGridsKeepTheirColumnsWholeAtTheNarrowestEditor)
{
    const CStringTable saved = CurrentStringTable();
    for (const char* language : {"CHS", "ENU"}) {
        for (const int needles : {200, 800}) {
            SCOPED_TRACE(testing::Message() << language << ", " << needles << " needles");
            const QString table = CStringTable::TablePath(QDir(testsupport::BuildBinDir()).filePath("Language"),
                                                          QStringLiteral("Hosmera"), QString::fromLatin1(language));
            ASSERT_TRUE(CurrentStringTable().LoadFile(table));
            PatternMainBlock block = MakeChain({0, 5, 12});
            SetChainTotalNeedles(block, needles);
            CControlData dlg(block, ChainEditorSetup{});
            dlg.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
            dlg.resize(dlg.minimumSizeHint().width(), dlg.height());
            QApplication::processEvents();
            for (CTipGridCtrl* grid : {dlg.ValveGrid(), dlg.SelectorGrid()}) {
                const QHeaderView* header = grid->horizontalHeader();
                int columns = 0;
                for (int c = 0; c + 1 < header->count(); ++c)
                    columns += header->sectionSize(c);
                const int last = header->sectionSize(header->count() - 1);
                // Beside a vertical scroll bar, as with more rows than the grid shows.
                const int scrollBar = grid->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, grid);
                const int room = grid->width() - 2 * grid->frameWidth() - scrollBar;
                EXPECT_GE(room, columns + std::min(last, 200)) << grid->objectName().toStdString();
            }
        }
    }
    CurrentStringTable() = saved;
}

// The name field takes every character typed; a name longer than the chain holds is refused
// by OK with the reason, as one of seven Chinese characters is, and the dialog stays.
TEST_F(ChainDialogsTest, TheNameFieldCutsNothingAndOkRefusesANameTooLong)
{
    for (const char* name : {"ABCDEFGHIJKLM", "七个汉字的名称"}) {
        ChainEditorSetup setup;
        setup.advanced = true;
        CControlData dlg(MakeChain({0, 5, 12}), setup);
        dlg.show();
        auto* edit = dlg.findChild<QLineEdit*>(QStringLiteral("edit32689"));
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        // Typed key by key (the Chinese characters as the text of their key events).
        for (const QChar c : QString::fromUtf8(name))
            QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(c), Qt::NoModifier);
        EXPECT_EQ(edit->text(), QString::fromUtf8(name));
        m_boxes.shown.clear();
        m_boxes.answers = {IDYES};
        QTest::mouseClick(dlg.findChild<QPushButton*>(QStringLiteral("button1")), Qt::LeftButton);
        ChainFault fault;
        fault.errorType = kChainErrNameTooLong;
        ASSERT_FALSE(m_boxes.shown.empty()) << name;
        EXPECT_EQ(m_boxes.shown.back().text, dlg.Session().FaultText(fault)) << name;
        EXPECT_TRUE(dlg.isVisible()) << name;
        EXPECT_EQ(edit->text(), QString::fromUtf8(name)) << name;
    }
}

// A right the opener already holds (granted by the main window earlier in the run) is taken by
// the editor's rights button and by the action manager it opens, without the code dialog.
TEST_F(ChainDialogsTest, TheRightsButtonsTakeARightTheOpenerHoldsWithoutAsking)
{
    int codeChecks = 0;
    ChainEditorSetup setup;
    setup.advanced = false;
    setup.accessCheck = [&](const QString&) { return ++codeChecks, true; };
    setup.rightHeld = [] { return true; };
    CControlData dlg(MakeChain({0, 5, 12}), setup);
    dlg.show();

    bool actionEditorHadTheRight = false;
    int otherDialogs = 0;
    // Whatever opens modally: the action editor is looked at and closed, anything else counted.
    std::function<void()> watch = [&] {
        if (QWidget* modal = QApplication::activeModalWidget(); modal && modal != &dlg) {
            if (auto* actions = qobject_cast<CActEditDlg*>(modal)) {
                actionEditorHadTheRight = actions->Session().EditRight();
                QTest::mouseClick(actions->findChild<QPushButton*>(QStringLiteral("button32729")), Qt::LeftButton);
                actions->reject();
            } else {
                ++otherDialogs;
                static_cast<QDialog*>(modal)->reject();
            }
        }
    };
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, watch);
    timer.start(10);

    auto* rights = dlg.findChild<QPushButton*>(QStringLiteral("button32729"));
    QTest::mouseClick(dlg.findChild<QPushButton*>(QStringLiteral("button1035")), Qt::LeftButton);
    EXPECT_TRUE(actionEditorHadTheRight);
    QTest::mouseClick(rights, Qt::LeftButton);
    EXPECT_TRUE(dlg.Session().IsAdvanced());
    EXPECT_FALSE(rights->isVisible());
    EXPECT_EQ(otherDialogs, 0) << "the code was asked for";
    EXPECT_EQ(codeChecks, 0);
}

TEST_F(ChainDialogsTest, CancelLeavesTheChainAsItWasAfterEdits)
{
    PatternMainBlock block = MakeChain({0, 5, 12});
    const PatternMainBlock before = block;
    bool edited = false;
    QTimer::singleShot(0, [&] {
        auto* dlg = qobject_cast<CControlData*>(QApplication::activeModalWidget());
        ASSERT_TRUE(dlg);
        dlg->Tree()->setCurrentItem(dlg->Tree()->topLevelItem(1));
        QLineEdit* speed = dlg->FieldEdit(PartField::Speed);
        speed->setFocus();
        QTest::keyClick(speed, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(speed, QStringLiteral("55"));
        QTest::keyClick(speed, Qt::Key_Return);
        edited = dlg->Session().CurrentPart().speed == 55;
        QTest::mouseClick(dlg->findChild<QPushButton*>(QStringLiteral("button2")), Qt::LeftButton);
    });
    const std::function<void(const PatternMainBlock*)> closing = [](const PatternMainBlock*) {};
    EXPECT_FALSE(RunChainEditorDialog(nullptr, block, ChainEditorSetup{}, nullptr, closing));
    EXPECT_TRUE(edited);
    EXPECT_EQ(std::memcmp(&before, &block, sizeof block), 0);
}

} // namespace
