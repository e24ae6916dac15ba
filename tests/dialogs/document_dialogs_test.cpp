// The dialogs the program installs for the document: File > New through the real new-canvas
// dialog, the canvas size and the custom rubber ratio, each driven by keys while it is modal.
#include "DialogTestSupport.h"

#include "common/ColorTable.h"
#include "dialogs/SmallValueChecks.h"
#include "dialogs/widgets/ColourTransformDlg.h"
#include "dialogs/widgets/DocumentDialogs.h"
#include "dialogs/widgets/SmallValueDialogs.h"
#include "document/DocumentDoubles.h"
#include "document/HosmeraDocManager.h"
#include "document/SockDoc.h"
#include "patterndata/DocHandlers.h"
#include "tools/ToolSettings.h"

#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QTimer>

#include <functional>

using namespace dialogtest;

namespace {

// Runs drive on the dialog of type Dialog once it is open and modal; a dialog that drive left
// open is cancelled, so that a failing test does not hang.
template <class Dialog>
void WhenOpen(const std::function<void(Dialog&)>& drive)
{
    // The timer fires after WhenOpen has returned, so drive is captured by copy. It waits for the
    // event loop of the modal call that follows, so queue it right before that call.
    QTimer::singleShot(0, [drive] {
        auto* dlg = qobject_cast<Dialog*>(QApplication::activeModalWidget());
        // qobject_cast gives null both when nothing is modal and when another type of dialog is
        // open.
        if (!dlg) {
            ADD_FAILURE() << "no modal " << Dialog::staticMetaObject.className();
            return;
        }
        drive(*dlg);
        // Also reached when an ASSERT in drive fails, since that leaves only the lambda; reject()
        // then lets the blocked caller go on.
        if (dlg->isVisible()) {
            ADD_FAILURE() << "the dialog stayed open";
            dlg->reject();
        }
    });
}

QLineEdit* Field(QDialog& dlg, const char* name) { return dlg.findChild<QLineEdit*>(QString::fromLatin1(name)); }

// Installs a shell, the document dialogs, scripted file dialogs and a manager as the global ones
// for one test, and puts back the settings that an accepted rubber dialog changes.
class InstalledDialogs : public DialogTest
{
protected:
    // The settings are copied before the body runs, so the destructor can restore them after a
    // test has written its own ratio into the global object.
    InstalledDialogs() : m_savedOn(g_pToolSettings->m_nRubberOn), m_savedOff(g_pToolSettings->m_nRubberOff),
                        m_savedCounts(LastRubberStripeCounts())
    {
        RegisterDocHandlers();
        shell.machineType = 0;
        SetDocumentShell(&shell);
        SetDocumentDialogs(&installed);
        SetPatternFileDialogs(&files);
        SetDocManager(&manager);
        manager.AddDocTemplate(MakeSockDocTemplate());
    }
    ~InstalledDialogs() override
    {
        // The globals are cleared here, before the members they point to are destroyed, so no
        // dangling pointer reaches the next test.
        SetDocManager(nullptr);
        SetPatternFileDialogs(nullptr);
        SetDocumentDialogs(nullptr);
        SetDocumentShell(nullptr);
        g_pToolSettings->m_nRubberOn = m_savedOn;
        g_pToolSettings->m_nRubberOff = m_savedOff;
        LastRubberStripeCounts() = m_savedCounts;
    }

    CFakeDocumentShell shell;
    CDocumentDialogs installed;
    CScriptedFileDialogs files;
    CHosmeraDocManager manager;

private:
    BYTE m_savedOn;
    BYTE m_savedOff;
    RubberStripeCounts m_savedCounts;
};

TEST_F(InstalledDialogs, FileNewRefusesASizeOutOfRangeAndMakesThePatternOfTheAcceptedOne)
{
    WhenOpen<CFileNew>([this](CFileNew& dlg) {
        QLineEdit* width = Field(dlg, "edit1779");
        QLineEdit* height = Field(dlg, "edit1780");
        EXPECT_EQ(width->text(), QStringLiteral("144"));
        EXPECT_EQ(height->text(), QStringLiteral("400"));
        Type(width, QStringLiteral("600"));
        // 600 is outside the width range: Enter gives one message and leaves the dialog open, so
        // the same run can go on with 200 x 300.
        QTest::keyClick(width, Qt::Key_Return);
        EXPECT_TRUE(dlg.isVisible());
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_EQ(boxes.shown[0].text, RangeMessage(kCanvasWidthRange));
        Type(width, QStringLiteral("200"));
        Type(height, QStringLiteral("300"));
        QTest::keyClick(height, Qt::Key_Return);
    });
    // OnFileNew blocks until the queued lambda has closed the dialog, so the size checks below see
    // the accepted values.
    auto* doc = dynamic_cast<CSockDoc*>(manager.OnFileNew());
    ASSERT_TRUE(doc && doc->m_pData);
    EXPECT_EQ(doc->m_pData->m_nWidth, 200u);
    EXPECT_EQ(doc->m_pData->m_nHeight, 300u);
    EXPECT_EQ(boxes.shown.size(), 1u);

    // Cancel makes no pattern.
    WhenOpen<CFileNew>([](CFileNew& dlg) { QTest::keyClick(Field(dlg, "edit1779"), Qt::Key_Escape); });
    EXPECT_EQ(manager.OnFileNew(), nullptr);
}

TEST_F(InstalledDialogs, ResizeAndRubberRatioReturnWhatTheirDialogsAccepted)
{
    WhenOpen<CResizeDlg>([](CResizeDlg& dlg) {
        EXPECT_EQ(Field(dlg, "edit1781")->text(), QStringLiteral("144"));
        EXPECT_EQ(Field(dlg, "edit1782")->text(), QStringLiteral("400"));
        Click(dlg.findChild<QCheckBox*>(QStringLiteral("check1736")));
        Type(Field(dlg, "edit1782"), QStringLiteral("800"));
        // Enter in a field accepts this dialog. Only the height and the check box were changed, so
        // the width comes back as 144.
        QTest::keyClick(Field(dlg, "edit1782"), Qt::Key_Return);
    });
    // Both input and output: the dialog opens with 144 x 400, and accepting it overwrites the
    // request, with stretch going from 0 to 1.
    ResizeRequest resize{144, 400, 0};
    ASSERT_TRUE(DocumentDialogs().RunResize(resize));
    EXPECT_EQ(resize.width, 144);
    EXPECT_EQ(resize.height, 800);
    EXPECT_EQ(resize.stretch, 1);

    WhenOpen<CRubberDlg>([](CRubberDlg& dlg) {
        EXPECT_EQ(dlg.windowTitle(), QStringLiteral("橡筋"));
        Type(Field(dlg, "edit32739"), QStringLiteral("5"));
        Type(Field(dlg, "edit32740"), QStringLiteral("7"));
        QTest::keyClick(Field(dlg, "edit32740"), Qt::Key_Return);
    });
    int on = 0;
    int off = 0;
    ASSERT_TRUE(DocumentDialogs().RunRubberRatio(on, off));
    EXPECT_EQ(on, 5);
    EXPECT_EQ(off, 7);
    // Accepting also stores the ratio in the global settings, which is why the fixture saves and
    // restores them.
    EXPECT_EQ(g_pToolSettings->m_nRubberOn, 5);
    EXPECT_EQ(g_pToolSettings->m_nRubberOff, 7);

    WhenOpen<CRubberDlg>([](CRubberDlg& dlg) { QTest::keyClick(Field(dlg, "edit32739"), Qt::Key_Escape); });
    // Cleared so that a value left from the accepted run cannot pass for one written after Escape.
    on = off = 0;
    EXPECT_FALSE(DocumentDialogs().RunRubberRatio(on, off));
    EXPECT_EQ(on, 0);
}

} // namespace

namespace {

// The colour transform the views ask for: OK gives the picture in the target legend's colours;
// an empty target list is refused before anything opens.
TEST_F(InstalledDialogs, ColourTransformGivesThePictureInTheTargetColours)
{
    QImage picture(3, 1, QImage::Format_RGB32);
    picture.setPixel(0, 0, qRgb(250, 250, 250));
    picture.setPixel(1, 0, qRgb(230, 20, 20));
    picture.setPixel(2, 0, qRgb(20, 20, 230));
    ColourTransformRequest request;
    request.picture = picture;
    request.targetColours = {tagCOLOROBJ(std::int32_t(ColorTable[0]), QStringLiteral("0")),
                             tagCOLOROBJ(std::int32_t(ColorTable[1]), QStringLiteral("1")),
                             tagCOLOROBJ(std::int32_t(ColorTable[3]), QStringLiteral("3"))};
    request.targetWidth = 144;
    request.targetHeight = 400;
    WhenOpen<CCrTransformDlg>([](CCrTransformDlg& dlg) { dlg.findChild<QPushButton*>(QStringLiteral("IDOK"))->click(); });
    ASSERT_TRUE(installed.RunColourTransform(request));
    // The target size of 144 x 400 does not scale the picture; the result stays 3 x 1.
    ASSERT_EQ(request.result.size(), picture.size());
    // Checks only that each pixel is some legend colour, not which one.
    for (int x = 0; x < 3; ++x) {
        // The top byte, alpha in a QRgb, is masked off on both sides so that only the colour is
        // compared.
        const QRgb c = request.result.pixel(x, 0) & 0xFFFFFF;
        bool inLegend = false;
        for (const tagCOLOROBJ& entry : request.targetColours)
            inLegend = inLegend || (ColorRefToRgb(COLORREF(entry.m_crColor)) & 0xFFFFFF) == c;
        EXPECT_TRUE(inLegend) << x;
    }
}

} // namespace
