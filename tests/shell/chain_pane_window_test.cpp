// The docked chain editor in the running program, with two patterns open: a field edit reaches
// the active pattern's chain at once, a part change and OK take the whole chain, switching the
// pattern window shows the other pattern's chain, and nothing of one pattern lands in the other.
#include "chain/widgets/CatPaneDlg.h"
#include "chain/widgets/PasswordDlg.h"
#include "document/HosmeraDocManager.h"
#include "document/SockDoc.h"
#include "machines/widgets/MachineDlg.h"
#include "patterndata/DocHandler.h"
#include "shell/FrameCommands.h"
#include "shell/widgets/HosmeraApp.h"
#include "shell/widgets/MainFrame.h"
#include "tests/shell/ShellTestSupport.h"

#include <QApplication>
#include <QDockWidget>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include <cstring>

using namespace shelltest;

namespace {

// A pattern of the client with a chain of start, leg and end at the given speed.
QByteArray PatternWithChain(int speed)
{
    RegisterDocHandlers();
    CBASEDATA data;
    PatternSizeRecord sizes;
    sizes.width = 60;
    sizes.height = 20;
    sizes.columnGroups = 6;
    sizes.feederMaskCount = 8;
    sizes.heelFeederMaskCount = 8;
    sizes.loopCount = 20;
    EXPECT_TRUE(data.Create(sizes));
    const WORD map[17] = {1, 2, 0xFFFF, 3, 4, 0xFFFF, 5, 6, 7, 8, 9, 10, 11, 12, 13, 0, 16};
    std::copy(std::begin(map), std::end(map), data.m_pColumnMap.get());
    data.m_pszClientName = QStringLiteral("Corvane7F");
    auto block = std::make_unique<PatternMainBlock>();
    InitChainBlock(*block);
    for (int slot = 0; slot < 3; ++slot) {
        ChainPart& part = block->parts[slot];
        ResetChainPart(part);
        part.partType = WORD(slot == 0 ? 0 : slot == 1 ? 5 : 12);
        part.size = 10;
        part.speed = WORD(speed);
        part.circleControl[0] = CircleControlWord::Make(3, 2);
    }
    SetChainTotalNeedles(*block, 60);
    SetChainName(QStringLiteral("T"), *block);
    data.m_pMainBlock = std::move(block);
    QByteArray file;
    EXPECT_TRUE(PatDocHandler()->Write(file, &data, kFileTypePAT, -1, nullptr));
    return file;
}

class ChainPaneWindow : public ShellFixture
{
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        InstallShipped();
    }

    static void Type(QLineEdit* edit, const QString& text)
    {
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, Qt::Key_Tab);
        QApplication::processEvents();
    }
    static void Select(CCATPaneDlg* pane, int item)
    {
        pane->Tree()->setCurrentItem(pane->Tree()->topLevelItem(item));
        QApplication::processEvents();
    }
    static bool Same(const PatternMainBlock& a, const PatternMainBlock& b) { return std::memcmp(&a, &b, sizeof a) == 0; }
};

TEST_F(ChainPaneWindow, EditsGoIntoTheActivePatternsChainAndFollowTheWindowSwitch)
{
    const QString first = Write(QStringLiteral("first.PAT"), PatternWithChain(100));
    const QString second = Write(QStringLiteral("second.PAT"), PatternWithChain(200));
    CHosmeraApp app(&m_boxes);
    app.SetMachineDialogRunner([](CMachineDlg&) { return IDCANCEL; });
    ASSERT_TRUE(app.InitInstance({first}));
    CMainFrame* frame = app.MainFrame();
    ASSERT_TRUE(frame);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame));
    auto* one = dynamic_cast<CSockDoc*>(frame->ActiveDocument());
    ASSERT_TRUE(one && one->GetChainBlock());
    // The open command keeps one pattern at a time; the document template opens a second beside
    // it, as the new-pattern command does.
    auto* two = dynamic_cast<CSockDoc*>(app.DocManager()->Templates().front()->OpenDocumentFile(second));
    frame->OnDocumentsChanged();
    QApplication::processEvents();
    ASSERT_EQ(frame->ActiveDocument(), two);
    ASSERT_TRUE(two && two != one && two->GetChainBlock());
    one->SetModifiedFlag(FALSE);
    two->SetModifiedFlag(FALSE);

    // The pane is docked beside the pattern and shows the active pattern's chain.
    QDockWidget* dock = frame->Pane(ID_CHAIN_PANE);
    ASSERT_TRUE(dock);
    dock->show();
    dock->raise();
    QApplication::processEvents();
    ASSERT_TRUE(frame->CatPane() && frame->CatPane()->Dialog());
    CCATPaneDlg* pane = frame->CatPane()->Dialog();
    EXPECT_TRUE(pane->isVisible());
    EXPECT_FALSE(pane->findChild<QWidget*>(QStringLiteral("actionArea"))->isVisible()) << "no action area";
    ASSERT_EQ(pane->Tree()->topLevelItemCount(), 3);
    EXPECT_TRUE(Same(pane->Chain(), *two->GetChainBlock()));

    // A click on the pane's dock gives it its working width again.
    frame->ResizeCatPane();
    QApplication::processEvents();
    const int working = dock->width();
    frame->resizeDocks({dock}, {working / 2}, Qt::Horizontal);
    QApplication::processEvents();
    ASSERT_LT(dock->width(), working);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(2, 30), dock->mapToGlobal(QPointF(2, 30)), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(dock, &release);
    for (int i = 0; i < 100 && dock->width() != working; ++i)
        QTest::qWait(10);
    EXPECT_EQ(dock->width(), working);

    // A speed edit of the leg reaches the second pattern at once.
    Select(pane, 1);
    Type(pane->FieldEdit(PartField::Speed), QStringLiteral("123"));
    EXPECT_EQ(two->GetChainBlock()->parts[1].speed, 123);
    EXPECT_TRUE(two->IsModified());
    // A sinker change waits for the next part change.
    Type(pane->FieldEdit(PartField::Sinker1), QStringLiteral("7"));
    EXPECT_EQ(two->GetChainBlock()->parts[1].sinkerMotorStart & 0x7F, 0);
    Select(pane, 2);
    EXPECT_EQ(two->GetChainBlock()->parts[1].sinkerMotorStart & 0x7F, 7);

    // The other pattern's window: the pane shows its chain, and an edit lands there only.
    frame->ActivateDocument(one);
    QApplication::processEvents();
    ASSERT_EQ(frame->ActiveDocument(), one);
    EXPECT_TRUE(Same(pane->Chain(), *one->GetChainBlock()));
    EXPECT_EQ(pane->Session().CurrentItem(), 0);
    Type(pane->FieldEdit(PartField::Size), QStringLiteral("44"));
    EXPECT_EQ(one->GetChainBlock()->parts[0].size, 44);
    EXPECT_EQ(two->GetChainBlock()->parts[0].size, 10);
    EXPECT_TRUE(one->IsModified());

    // An appended part reaches the pattern with OK.
    ASSERT_TRUE(pane->Session().AppendPart(3));
    QTest::mouseClick(pane->findChild<QPushButton*>(QStringLiteral("paneButton1")), Qt::LeftButton);
    EXPECT_EQ(one->GetChainBlock()->parts[3].partType, 3);
    EXPECT_EQ(two->GetChainBlock()->parts[3].partType, kPartTypeCount);

    frame->ActivateDocument(two);
    QApplication::processEvents();
    EXPECT_TRUE(Same(pane->Chain(), *two->GetChainBlock()));
    EXPECT_EQ(pane->Chain().parts[1].speed, 123);
    EXPECT_EQ(one->GetChainBlock()->parts[1].speed, 100);

    // Del on a part asks without an icon; Cancel keeps the part.
    Select(pane, 1);
    m_boxes.answers = {IDCANCEL};
    const std::size_t boxes = m_boxes.shown.size();
    pane->Tree()->setFocus();
    QTest::keyClick(pane->Tree(), Qt::Key_Delete);
    ASSERT_EQ(m_boxes.shown.size(), boxes + 1);
    EXPECT_EQ(m_boxes.shown.back().flags & MB_ICONMASK, 0u);
    EXPECT_EQ(pane->Tree()->topLevelItemCount(), 3);

    // "编辑动作" is the action-level chain command: it asks for the access code first.
    bool asked = false;
    QTimer::singleShot(50, frame, [&] {
        if (auto* dlg = qobject_cast<CPasswordDlg*>(QApplication::activeModalWidget())) {
            asked = true;
            dlg->reject();
        }
    });
    QTest::mouseClick(pane->findChild<QPushButton*>(QStringLiteral("paneButton32729")), Qt::LeftButton);
    EXPECT_TRUE(asked);

    // A language switch builds the pane again with the same chain.
    frame->OnLanguageChanged();
    pane = frame->CatPane()->Dialog();
    ASSERT_TRUE(pane);
    EXPECT_TRUE(Same(pane->Chain(), *two->GetChainBlock()));
    EXPECT_EQ(pane->Tree()->topLevelItemCount(), 3);

    // Closing the active pattern leaves the pane on the other one, never on the closed one.
    two->SetModifiedFlag(FALSE);
    frame->Action(ID_FILE_CLOSE)->trigger();
    QApplication::processEvents();
    QApplication::processEvents();
    EXPECT_EQ(frame->ActiveDocument(), one);
    EXPECT_TRUE(Same(pane->Chain(), *one->GetChainBlock()));
}

} // namespace
