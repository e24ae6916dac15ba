// The pattern's size in the running program: the pattern properties command and a double click
// on the status bar's size pane run the real canvas-size dialog over the open pattern, and the
// pattern, its views and the undo history follow the answer.
#include "chain/ChainBlock.h"
#include "dialogs/widgets/SmallValueDialogs.h"
#include "document/SockDoc.h"
#include "document/widgets/DrawView.h"
#include "machines/widgets/MachineDlg.h"
#include "shell/FrameCommands.h"
#include "shell/widgets/HosmeraApp.h"
#include "shell/widgets/MainFrame.h"
#include "tests/shell/ShellTestSupport.h"
#include "tools/ToolIds.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include <optional>

using namespace shelltest;

namespace {

class PatternSize : public ShellFixture
{
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        InstallShipped();
    }

    // Answers the next canvas-size dialog: the size it was opened with is noted, then the
    // fields are typed and the scale box set (no answer: Cancel).
    void AnswerNextDialog(std::optional<QSize> answer, bool scale = false)
    {
        m_shown.reset();
        QTimer::singleShot(0, [this, answer, scale] {
            auto* dlg = qobject_cast<CResizeDlg*>(QApplication::activeModalWidget());
            if (!dlg)
                return;
            auto* width = dlg->findChild<QLineEdit*>(QStringLiteral("edit1781"));
            auto* height = dlg->findChild<QLineEdit*>(QStringLiteral("edit1782"));
            auto* check = dlg->findChild<QCheckBox*>(QStringLiteral("check1736"));
            if (!width || !height || !check) {
                dlg->reject();
                return;
            }
            m_shown = QSize(width->text().toInt(), height->text().toInt());
            if (!answer) {
                QTest::keyClick(dlg, Qt::Key_Escape);
                return;
            }
            Type(width, QString::number(answer->width()));
            Type(height, QString::number(answer->height()));
            if (check->isChecked() != scale)
                QTest::mouseClick(check, Qt::LeftButton, {}, QPoint(6, check->height() / 2));
            QTest::keyClick(height, Qt::Key_Return);
            if (dlg->isVisible())
                dlg->reject();
        });
    }
    static void Type(QLineEdit* edit, const QString& text)
    {
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(edit, text);
    }

    std::optional<QSize> m_shown;
};

TEST_F(PatternSize, TheCommandAndTheSizePaneResizeThePatternThroughTheDialog)
{
    const QString pattern = Write(QStringLiteral("size.PAT"), PatFileFor(QStringLiteral("Corvane7F"), 40, 20));
    CHosmeraApp app(&m_boxes);
    app.SetMachineDialogRunner([](CMachineDlg&) { return IDCANCEL; });
    ASSERT_TRUE(app.InitInstance({pattern}));
    CMainFrame* frame = app.MainFrame();
    ASSERT_TRUE(frame);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame));
    auto* doc = dynamic_cast<CSockDoc*>(frame->ActiveDocument());
    ASSERT_TRUE(doc && doc->m_pData);
    CDrawView* view = frame->GetActiveDrawView();
    ASSERT_TRUE(view);
    IDocumentView* strip = doc->GetView(kControlStripKind);
    ASSERT_TRUE(strip);
    const int stripColumns = strip->Layers().m_bmpWork.Width();
    ASSERT_GT(stripColumns, 0);

    // The menu command: cropped and extended to 50 × 30.
    frame->UpdateCommandUI();
    QAction* properties = frame->Action(ID_PATTERN_PROPERTIES);
    ASSERT_TRUE(properties && properties->isEnabled());
    AnswerNextDialog(QSize(50, 30));
    properties->trigger();
    EXPECT_EQ(m_shown, QSize(40, 20)) << "the dialog shows the pattern's size";
    EXPECT_EQ(doc->m_pData->m_nWidth, 50u);
    EXPECT_EQ(doc->m_pData->m_nHeight, 30u);
    EXPECT_EQ(view->Layers().m_bmpWork.Width(), 50);
    EXPECT_EQ(view->Layers().m_bmpWork.Height(), 30);
    EXPECT_EQ(strip->Layers().m_bmpWork.Width(), stripColumns) << "the strip keeps its columns";
    EXPECT_EQ(strip->Layers().m_bmpWork.Height(), 30);
    EXPECT_EQ(view->GetUndoNames(), QStringList{tooltype::Label(tooltype::kResize)});
    EXPECT_TRUE(doc->IsModified());
    frame->UpdateCommandUI();
    EXPECT_EQ(frame->StatusPane(3)->text(), QStringLiteral("W = 50, H = 30"));

    // A double click on the size pane: stretched to the chain's needle count, which clears the
    // needle state; Cancel and the same size change nothing.
    ASSERT_TRUE(doc->GetChainBlock());
    SetChainTotalNeedles(*doc->GetChainBlock(), 60);
    doc->m_nNeedleState = 2;
    AnswerNextDialog(QSize(60, 30), true);
    QTest::mouseDClick(frame->StatusPane(3), Qt::LeftButton);
    EXPECT_EQ(m_shown, QSize(50, 30));
    EXPECT_EQ(doc->m_pData->m_nWidth, 60u);
    EXPECT_EQ(doc->m_nNeedleState, 0);
    EXPECT_EQ(view->GetUndoNames().size(), 2);
    for (std::optional<QSize> answer : {std::optional<QSize>(), std::optional<QSize>(QSize(60, 30))}) {
        AnswerNextDialog(answer);
        properties->trigger();
        EXPECT_EQ(m_shown, QSize(60, 30));
        EXPECT_EQ(view->GetUndoNames().size(), 2);
    }

    // Undone: the pattern and its views have their former size again.
    doc->Undo(2);
    EXPECT_EQ(doc->m_pData->m_nWidth, 40u);
    EXPECT_EQ(doc->m_pData->m_nHeight, 20u);
    EXPECT_EQ(view->Layers().m_bmpWork.Width(), 40);

    doc->SetModifiedFlag(FALSE);
    app.ExitInstance();
}

} // namespace
