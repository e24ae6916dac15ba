// The program's own dialogs for the document: after start-up a new pattern is made through the
// real new-canvas dialog over the main window, and shut-down takes the dialogs away again.
#include "dialogs/SmallValueChecks.h"
#include "dialogs/widgets/DocumentDialogs.h"
#include "dialogs/widgets/SmallValueDialogs.h"
#include "document/HosmeraDocManager.h"
#include "document/SockDoc.h"
#include "machines/widgets/MachineDlg.h"
#include "shell/widgets/HosmeraApp.h"
#include "shell/widgets/MainFrame.h"
#include "tests/shell/ShellTestSupport.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

using namespace shelltest;

namespace {

class AppDialogs : public ShellFixture
{
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        InstallShipped();
    }
};

// Ctrl+A selects what the field holds, so the typed keys replace it instead of adding to it. A
// null edit fails the assertion and leaves only this helper; the caller runs on.
void TypeInto(QLineEdit* edit, const QString& text)
{
    ASSERT_TRUE(edit);
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(edit, text);
}

TEST_F(AppDialogs, FileNewRunsTheNewCanvasDialogOverTheMainWindow)
{
    const QString pattern = Write(QStringLiteral("seven.PAT"), PatFileFor(QStringLiteral("Corvane7F")));
    CHosmeraApp app(&m_boxes);
    // Answers any machine dialog with Cancel at once, so none waits for input during the test.
    app.SetMachineDialogRunner([](CMachineDlg&) { return IDCANCEL; });
    ASSERT_TRUE(app.InitInstance({pattern}));
    EXPECT_TRUE(dynamic_cast<CDocumentDialogs*>(&DocumentDialogs()));

    bool seen = false;
    // Queued before OnFileNew because that call does not return while the modal dialog is up; the
    // timer fires inside the dialog's own event loop. If no CFileNew is active then, seen stays
    // false and the check after the call fails.
    QTimer::singleShot(0, [&] {
        auto* dlg = qobject_cast<CFileNew*>(QApplication::activeModalWidget());
        if (!dlg)
            return;
        seen = true;
        EXPECT_EQ(dlg->parentWidget(), app.MainFrame());
        auto* width = dlg->findChild<QLineEdit*>(QStringLiteral("edit1779"));
        auto* height = dlg->findChild<QLineEdit*>(QStringLiteral("edit1780"));
        // 70000 is outside the height range: Return shows one message and the dialog stays open
        // for the next try.
        TypeInto(height, QStringLiteral("70000"));
        QTest::keyClick(height, Qt::Key_Return);
        EXPECT_TRUE(dlg->isVisible());
        ASSERT_EQ(m_boxes.shown.size(), 1u);
        EXPECT_EQ(m_boxes.shown[0].text, RangeMessage(kCanvasHeightRange));
        TypeInto(width, QStringLiteral("96"));
        TypeInto(height, QStringLiteral("250"));
        QTest::keyClick(height, Qt::Key_Return);
        // A dialog still open here would keep OnFileNew from returning, so it is rejected and the
        // test fails below instead of hanging.
        if (dlg->isVisible())
            dlg->reject();
    });
    auto* doc = dynamic_cast<CSockDoc*>(app.DocManager()->OnFileNew());
    EXPECT_TRUE(seen);
    ASSERT_TRUE(doc && doc->m_pData);
    EXPECT_EQ(doc->m_pData->m_nWidth, 96u);
    EXPECT_EQ(doc->m_pData->m_nHeight, 250u);
    // New keeps the pattern that was open.
    EXPECT_EQ(app.DocManager()->Documents().size(), 2u);

    app.ExitInstance();
    // The cast that succeeded after InitInstance must fail now: ExitInstance has taken the
    // program's dialogs out of DocumentDialogs().
    EXPECT_FALSE(dynamic_cast<CDocumentDialogs*>(&DocumentDialogs()));
}

} // namespace
