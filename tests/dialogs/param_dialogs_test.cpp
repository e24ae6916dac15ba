// The parameter dialogs as the document opens them, driven by keys: each edits its copy, refuses
// what its check refuses and stays open, stores into the pattern after OK and leaves it as it was
// after Cancel; the document is marked modified only when something changed.
#include "DialogTestSupport.h"

#include "dialogs/widgets/DocumentDialogs.h"
#include "dialogs/widgets/ParamDialogs.h"
#include "document/DocumentDoubles.h"
#include "document/SockDoc.h"
#include "document/ViewLayers.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <cstring>
#include <functional>

// Kept apart from the other test files built into the same translation unit.
namespace param_dialogs_test {

using namespace dialogtest;

namespace {

// Runs drive on the dialog of type Dialog once it is open and modal; a dialog that drive left
// open is cancelled, so that a failing test does not hang.
template <class Dialog>
void WhenOpen(const std::function<void(Dialog&)>& drive)
{
    QTimer::singleShot(0, [drive] {
        auto* dlg = qobject_cast<Dialog*>(QApplication::activeModalWidget());
        if (!dlg) {
            ADD_FAILURE() << "no modal " << Dialog::staticMetaObject.className();
            return;
        }
        dlg->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(dlg));
        drive(*dlg);
        if (dlg->isVisible()) {
            ADD_FAILURE() << "the dialog stayed open";
            dlg->reject();
        }
    });
}

class ParamDialogs : public DialogTest
{
protected:
    ParamDialogs()
    {
        shell.machineType = 0;
        SetDocumentShell(&shell);
        SetDocumentDialogs(&installed);
        doc = std::make_unique<CSockDoc>();
        doc->m_pData = std::make_unique<CBASEDATA>();
        doc->m_pData->Create(PatternSizeRecord{144, 40, 6, 0, 8, 8, 20});
        doc->SetModifiedFlag(FALSE);
    }
    ~ParamDialogs() override
    {
        doc.reset();
        SetDocumentDialogs(nullptr);
        SetDocumentShell(nullptr);
    }
    CBASEDATA& Data() { return *doc->m_pData; }

    CFakeDocumentShell shell;
    CDocumentDialogs installed;
    std::unique_ptr<CSockDoc> doc;
};

TEST_F(ParamDialogs, HeelColourChangeRefusesAFeederTooWideThenStoresTheEntry)
{
    Data().m_heelColor[0].reserved = 0x5A;
    Data().m_heelColor[0].steps[0].mainFeeder = 2;
    WhenOpen<CHeelColorDlg>([this](CHeelColorDlg& dlg) {
        EXPECT_EQ(dlg.windowTitle(), QStringLiteral("袜跟换色"));
        EXPECT_EQ(dlg.ClearAllButton()->text(), QStringLiteral("清空所有方法"));
        CGridModel* model = dlg.Grid()->GetGridModel();
        ASSERT_EQ(model->GetRowCount(), 24);
        EXPECT_EQ(model->GetValue(6, 0).toString(), QStringLiteral("方法 1:"));
        EXPECT_EQ(model->GetValue(1, 1).toUInt(), 2u);
        TypeInCell(dlg.Grid(), 1, 1, QStringLiteral("16"));
        dlg.OkButton()->click();
        EXPECT_TRUE(dlg.isVisible());
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_TRUE(boxes.shown[0].text.contains(QStringLiteral("主梭不可超出8"))) << qPrintable(boxes.shown[0].text);
        TypeInCell(dlg.Grid(), 1, 1, QStringLiteral("5"));
        TypeInCell(dlg.Grid(), 2 * kHeelRowsPerMethod + 5, 1, QStringLiteral("30")); // start course of method 2
        dlg.OkButton()->click();
    });
    doc->OnHeelColourChange();
    EXPECT_EQ(Data().m_heelColor[0].steps[0].mainFeeder, 5);
    EXPECT_EQ(Data().m_heelColor[2].code, 30);
    EXPECT_EQ(Data().m_heelColor[0].reserved, 0x5A);
    EXPECT_TRUE(doc->IsModified());
}

TEST_F(ParamDialogs, HeelColourClearAllThenCancelLeavesThePattern)
{
    Data().m_heelColor[1].code = 9;
    boxes.answers = {IDYES};
    WhenOpen<CHeelColorDlg>([this](CHeelColorDlg& dlg) {
        dlg.ClearAllButton()->click();
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_EQ(boxes.shown[0].text, QStringLiteral("确定要清空所有方法?"));
        EXPECT_EQ(dlg.Grid()->GetGridModel()->GetValue(kHeelRowsPerMethod + 5, 1).toUInt(), 0u);
        dlg.CancelButton()->click();
    });
    EXPECT_FALSE(doc->OnHeelColourChange());
    EXPECT_EQ(Data().m_heelColor[1].code, 9);
    EXPECT_FALSE(doc->IsModified());

    // OK without a change stores nothing and leaves the document unmodified.
    WhenOpen<CHeelColorDlg>([](CHeelColorDlg& dlg) { dlg.OkButton()->click(); });
    EXPECT_FALSE(doc->OnHeelColourChange());
    EXPECT_FALSE(doc->IsModified());
}

TEST_F(ParamDialogs, TuckLoopRefusesANeedleAboveTheWidthAndClearsASide)
{
    Data().m_tuckLoop[0][1][0] = 7;
    Data().m_tuckLoop[0][1][1] = 8;
    boxes.answers = {IDOK, IDYES};
    WhenOpen<CTqloopDlg>([this](CTqloopDlg& dlg) {
        EXPECT_EQ(dlg.windowTitle(), QStringLiteral("挑揿循环"));
        EXPECT_EQ(dlg.WidthLabel()->text(), QStringLiteral("花型针数:\t144"));
        TypeInCell(dlg.Grid(), 4, 2, QStringLiteral("145")); // method 1, left, press
        dlg.OkButton()->click();
        EXPECT_TRUE(dlg.isVisible());
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_EQ(boxes.shown[0].caption, QStringLiteral("挑揿循环"));
        TypeInCell(dlg.Grid(), 4, 2, QStringLiteral("144"));
        dlg.Grid()->SetCurrentCell(2, 1); // method 0, right
        EXPECT_EQ(dlg.SelectionLabel(), QStringLiteral("方法0右"));
        EXPECT_TRUE(dlg.ClearSelection());
        ASSERT_EQ(boxes.shown.size(), 2u);
        EXPECT_EQ(boxes.shown[1].text, QStringLiteral("确定要清除方法0右?"));
        dlg.OkButton()->click();
    });
    EXPECT_TRUE(doc->OnTuckPressLoop());
    EXPECT_EQ(Data().m_tuckLoop[1][0][1], 144);
    EXPECT_EQ(Data().m_tuckLoop[0][1][0], 0);
    EXPECT_EQ(Data().m_tuckLoop[0][1][1], 0);
    EXPECT_TRUE(doc->IsModified());
}

// A cell clicked right after Return moved there, and typed into at once, takes the value.
TEST_F(ParamDialogs, TuckLoopTakesAValueTypedRightAfterAClick)
{
    WhenOpen<CTqloopDlg>([](CTqloopDlg& dlg) {
        CGridCtrlExt* grid = dlg.Grid();
        TypeInCell(grid, 1, 1, QStringLiteral("5")); // method 0, left, tuck; Return goes on to press
        ASSERT_EQ(grid->GetCurrentCell(), (GridCellPos{1, 2}));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                          grid->visualRect(grid->GetGridModel()->index(1, 2)).center());
        QTest::keyClick(QApplication::focusWidget(), '6');
        Key(Qt::Key_Return);
        dlg.OkButton()->click();
    });
    EXPECT_TRUE(doc->OnTuckPressLoop());
    EXPECT_EQ(Data().m_tuckLoop[0][0][0], 5);
    EXPECT_EQ(Data().m_tuckLoop[0][0][1], 6);
}

TEST_F(ParamDialogs, HeelTerryRefusesANeedleAboveTheWidthAndMarksTheDocument)
{
    Data().m_heelTerry[2] = (5u << 16) | 3u;
    WhenOpen<CWagenMaoDlg>([this](CWagenMaoDlg& dlg) {
        EXPECT_EQ(dlg.windowTitle(), QStringLiteral("袜跟拉毛圈数设置"));
        CGridModel* model = dlg.Grid()->GetGridModel();
        EXPECT_EQ(model->GetColumnTitle(1), QStringLiteral("起始针数"));
        EXPECT_EQ(model->GetValue(2, 1).toString(), QStringLiteral("3"));
        EXPECT_EQ(model->GetValue(2, 2).toString(), QStringLiteral("5"));
        TypeInCell(dlg.Grid(), 1, 1, QStringLiteral("145"));
        dlg.OkButton()->click();
        EXPECT_TRUE(dlg.isVisible());
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_EQ(boxes.shown[0].text, QStringLiteral("起始针超出总针数!"));
        TypeInCell(dlg.Grid(), 1, 1, QStringLiteral("144"));
        TypeInCell(dlg.Grid(), 1, 2, QStringLiteral("40"));
        dlg.OkButton()->click();
    });
    EXPECT_TRUE(doc->OnHeelTerry());
    EXPECT_EQ(Data().m_heelTerry[1], (40u << 16) | 144u);
    EXPECT_EQ(Data().m_heelTerry[2], (5u << 16) | 3u);
    EXPECT_TRUE(doc->IsModified());

    doc->SetModifiedFlag(FALSE);
    WhenOpen<CWagenMaoDlg>([](CWagenMaoDlg& dlg) {
        TypeInCell(dlg.Grid(), 0, 1, QStringLiteral("9"));
        dlg.CancelButton()->click();
    });
    EXPECT_FALSE(doc->OnHeelTerry());
    EXPECT_EQ(Data().m_heelTerry[0], 0u);
    EXPECT_FALSE(doc->IsModified());
}

TEST_F(ParamDialogs, MainFeederTogglesBoxesByKeysAndRefusesALeadOutOfRange)
{
    CLayerView ringle(1);
    doc->AttachView(&ringle);
    for (int i = 0; i < 8; ++i)
        Data().m_pFeederMasks[std::size_t(i)] = 0x81;
    Data().m_nFeederLead = 10;
    Data().m_nFeederOverlap = 20;
    WhenOpen<CSetMainSpindle>([this](CSetMainSpindle& dlg) {
        CGridModel* model = dlg.Grid()->GetGridModel();
        EXPECT_EQ(dlg.windowTitle(), QStringLiteral("主梭配置"));
        ASSERT_EQ(model->GetColumnCount(), 9);
        EXPECT_EQ(model->GetColumnTitle(1), QStringLiteral("R1"));
        ASSERT_EQ(model->GetRowCount(), 7);
        EXPECT_EQ(dlg.LeadEdit()->text(), QStringLiteral("10"));
        dlg.Grid()->setFocus();
        dlg.Grid()->SetCurrentCell(0, 1);
        Key(Qt::Key_Space); // R1 of colour 1 off
        Key(Qt::Key_Right);
        Key(Qt::Key_Space); // R2 of colour 1 on
        dlg.Grid()->SetCurrentCell(6, 3);
        Key(Qt::Key_Space); // R3 of colour 7 on
        Type(dlg.LeadEdit(), QStringLiteral("4"));
        dlg.OkButton()->click();
        EXPECT_TRUE(dlg.isVisible());
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_EQ(boxes.shown[0].text, RangeMessage(kFeederLeadRange));
        Type(dlg.LeadEdit(), QStringLiteral("12"));
        dlg.OkButton()->click();
    });
    EXPECT_TRUE(doc->OnMainFeederConfig());
    EXPECT_EQ(Data().m_pFeederMasks[0], 0x82);
    EXPECT_EQ(Data().m_pFeederMasks[6], 0x85);
    EXPECT_EQ(Data().m_pFeederMasks[7], 0x81);
    EXPECT_EQ(Data().m_nFeederLead, 12);
    EXPECT_EQ(Data().m_nFeederOverlap, 20);
    EXPECT_TRUE(doc->IsModified());
    doc->DetachView(&ringle);
}

TEST_F(ParamDialogs, FaceNeedleHeelFeedersKeepTheBitsAboveTheMachinesPairs)
{
    shell.machineType = 52;
    for (int i = 0; i < 8; ++i)
        Data().m_pHeelFeederMasks[std::size_t(i)] = 0xF0;
    Data().m_nHeelFeederLead = 3;
    Data().m_nHeelFeederOverlap = 4;
    WhenOpen<CTormel7FWgHsDlg>([](CTormel7FWgHsDlg& dlg) {
        CGridModel* model = dlg.Grid()->GetGridModel();
        ASSERT_EQ(model->GetColumnCount(), 5); // "ID" and R2..R5
        EXPECT_EQ(model->GetColumnTitle(4), QStringLiteral("R5"));
        ASSERT_EQ(model->GetRowCount(), 8);
        EXPECT_FALSE(dlg.LeadEdit()->isVisible());
        QTest::mouseClick(dlg.Grid()->viewport(), Qt::LeftButton, {},
                          dlg.Grid()->visualRect(model->index(3, 2)).center()); // R3 of colour 3 on
        dlg.OkButton()->click();
    });
    EXPECT_TRUE(doc->OnFaceHeelFeeders());
    EXPECT_EQ(Data().m_pHeelFeederMasks[3], 0xF2);
    EXPECT_EQ(Data().m_pHeelFeederMasks[2], 0xF0);
    EXPECT_EQ(Data().m_nHeelFeederLead, 3);
    EXPECT_EQ(Data().m_nHeelFeederOverlap, 4);
}

TEST_F(ParamDialogs, DensityRefuses100AndTheCloseBoxAsksOnlyAfterAChange)
{
    std::memset(Data().m_pMainBlock->sinkerDensity, 0, 16);
    Data().m_pMainBlock->edgeDensity[8] = 40;
    WhenOpen<CPatDenDlg>([this](CPatDenDlg& dlg) {
        EXPECT_EQ(dlg.windowTitle(), QStringLiteral("密度数据"));
        EXPECT_EQ(dlg.Grid(1)->GetGridModel()->GetValue(3, 1).toUInt(), 40u); // density 9
        TypeInCell(dlg.Grid(1), 3, 1, QStringLiteral("100"));
        dlg.OkButton()->click();
        EXPECT_TRUE(dlg.isVisible());
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_EQ(boxes.shown[0].text, RangeMessage(kDensityRange));
        TypeInCell(dlg.Grid(1), 3, 1, QStringLiteral("99"));
        TypeInCell(dlg.Grid(0), 1, 8, QStringLiteral("12")); // cylinder density 8
        dlg.OkButton()->click();
    });
    EXPECT_TRUE(doc->OnDensitySettings());
    EXPECT_EQ(Data().m_pMainBlock->edgeDensity[8], 99);
    EXPECT_EQ(Data().m_pMainBlock->cylinderDensity[7], 12);
    EXPECT_TRUE(doc->IsModified());

    // Edited back and closed with the close box: no question, nothing stored.
    doc->SetModifiedFlag(FALSE);
    boxes.shown.clear();
    WhenOpen<CPatDenDlg>([](CPatDenDlg& dlg) {
        TypeInCell(dlg.Grid(2), 1, 1, QStringLiteral("5"));
        TypeInCell(dlg.Grid(2), 1, 1, QStringLiteral("0"));
        dlg.close();
    });
    EXPECT_FALSE(doc->OnDensitySettings());
    EXPECT_TRUE(boxes.shown.empty());

    // A change closed with the close box asks; No keeps the pattern's tables; the Cancel button
    // never asks.
    boxes.answers = {IDNO};
    WhenOpen<CPatDenDlg>([](CPatDenDlg& dlg) {
        TypeInCell(dlg.Grid(2), 1, 1, QStringLiteral("5"));
        dlg.close();
    });
    EXPECT_FALSE(doc->OnDensitySettings());
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, QStringLiteral("数据已更改，是否保存改动?"));
    WhenOpen<CPatDenDlg>([](CPatDenDlg& dlg) {
        TypeInCell(dlg.Grid(2), 1, 1, QStringLiteral("5"));
        dlg.CancelButton()->click();
    });
    EXPECT_FALSE(doc->OnDensitySettings());
    EXPECT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(Data().m_pMainBlock->sinkerDensity[0], 0);
    EXPECT_FALSE(doc->IsModified());

    // Yes stores as OK does.
    boxes.answers = {IDYES};
    WhenOpen<CPatDenDlg>([](CPatDenDlg& dlg) {
        TypeInCell(dlg.Grid(2), 3, 8, QStringLiteral("7"));
        dlg.close();
    });
    EXPECT_TRUE(doc->OnDensitySettings());
    EXPECT_EQ(Data().m_pMainBlock->sinkerDensity[15], 7);
}

// Typed into a cell and not committed (no Enter, the cell's editor still open), then the close
// box: the value counts as an edit, so the box asks as for a committed one.
TEST_F(ParamDialogs, DensityCloseBoxAsksForAValueStillBeingTyped)
{
    std::memset(Data().m_pMainBlock->cylinderDensity, 0, 16);
    const auto typeOpen = [](CParamGridCtrl* grid, int row, int column, const char* text) {
        grid->setFocus();
        grid->SetCurrentCell(row, column);
        for (const char* c = text; *c; ++c)
            QTest::keyClick(QApplication::focusWidget(), *c);
        ASSERT_TRUE(grid->IsEditing());
    };

    // Yes stores the typed value as OK would.
    boxes.answers = {IDYES};
    WhenOpen<CPatDenDlg>([&](CPatDenDlg& dlg) {
        typeOpen(dlg.Grid(0), 1, 3, "37");
        dlg.close();
    });
    EXPECT_TRUE(doc->OnDensitySettings());
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, QStringLiteral("数据已更改，是否保存改动?"));
    EXPECT_EQ(Data().m_pMainBlock->cylinderDensity[2], 37);

    // A value out of range still being typed: the question, then Yes refuses it as OK does and
    // the dialog stays; Cancel on the question keeps it open as well.
    boxes.shown.clear();
    boxes.answers = {IDYES, IDOK, IDCANCEL};
    WhenOpen<CPatDenDlg>([&](CPatDenDlg& dlg) {
        typeOpen(dlg.Grid(1), 3, 2, "100");
        dlg.close();
        EXPECT_TRUE(dlg.isVisible());
        dlg.close();
        EXPECT_TRUE(dlg.isVisible());
        dlg.CancelButton()->click();
    });
    EXPECT_FALSE(doc->OnDensitySettings());
    ASSERT_EQ(boxes.shown.size(), 3u);
    EXPECT_EQ(boxes.shown[0].text, QStringLiteral("数据已更改，是否保存改动?"));
    EXPECT_EQ(boxes.shown[1].text, RangeMessage(kDensityRange));
    EXPECT_EQ(boxes.shown[2].text, QStringLiteral("数据已更改，是否保存改动?"));
    EXPECT_EQ(Data().m_pMainBlock->edgeDensity[9], 0);
}

// A refused value is shown in red with its fault beside it ("100:(无效)"): its column is wide
// enough for the whole text, in the density tables and in the heel colour grid, in both languages.
TEST_F(ParamDialogs, ARefusedValueShowsItsWholeText)
{
    for (const char* language : {"CHS", "ENU"}) {
        UseLanguage(QString::fromLatin1(language));
        const auto fits = [&](CParamGridCtrl& grid, int row, int column, const QString& typed) {
            CGridModel& model = *grid.GetGridModel();
            auto* item = model.GetItemAs<CGridItemEx>(row, column);
            ASSERT_NE(item, nullptr);
            item->OnEndEdit(typed);
            const QString label = item->GetLabel();
            EXPECT_TRUE(label.contains(QStringLiteral(":("))) << language << " " << typed.toStdString() << " shows " << label.toStdString();
            EXPECT_LE(QFontMetrics(grid.font()).horizontalAdvance(label) + 4, grid.columnWidth(column))
                << language << " " << label.toStdString();
        };
        CPatDenDlg density;
        density.show();
        fits(*density.Grid(0), 1, 1, QStringLiteral("100"));
        fits(*density.Grid(2), 3, 8, QStringLiteral("255"));
        CHeelColorDlg heel;
        heel.show();
        fits(*heel.Grid(), 5, 1, QStringLiteral("999"));
    }
}

TEST_F(ParamDialogs, TheDialogsShowTheirTextsInEnglish)
{
    UseLanguage(QStringLiteral("ENU"));
    CHeelColorDlg heel;
    heel.show();
    EXPECT_EQ(heel.windowTitle(), QStringLiteral("Heel colour change"));
    EXPECT_EQ(heel.ClearAllButton()->text(), QStringLiteral("Clear All Methods"));
    EXPECT_EQ(heel.Grid()->GetGridModel()->GetColumnTitle(1), QStringLiteral("Main Feeder"));
    CPatDenDlg density;
    density.show();
    EXPECT_EQ(density.windowTitle(), QStringLiteral("Density Data"));
    CWagenMaoDlg terry;
    terry.show();
    EXPECT_EQ(terry.Grid()->GetGridModel()->GetColumnTitle(2), QStringLiteral("Start course"));
}

} // namespace

} // namespace param_dialogs_test
