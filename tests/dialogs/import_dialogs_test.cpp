// The import conversion dialog and the chain import selection dialog, as the document opens them
// through the installed dialogs: the parts offered per file type, the colour rows and the map
// they give, the chain sections and the needle choice.
#include "DialogTestSupport.h"

#include "dialogs/ImportDialogRules.h"
#include "dialogs/widgets/DocumentDialogs.h"
#include "dialogs/widgets/ImportDialogs.h"
#include "common/widgets/ColourPickerCB.h"
#include "patterndata/DocHandler.h"
#include "patterndata/FileTypes.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTimer>

#include <functional>

// Kept apart from the other test files built into the same translation unit.
namespace import_dialogs_test {

using namespace dialogtest;

namespace {

template <class Dialog>
void WhenOpen(const std::function<void(Dialog&)>& drive)
{
    QTimer::singleShot(0, [drive] {
        auto* dlg = qobject_cast<Dialog*>(QApplication::activeModalWidget());
        if (!dlg) {
            ADD_FAILURE() << "no modal " << Dialog::staticMetaObject.className();
            return;
        }
        drive(*dlg);
        if (dlg->isVisible()) {
            ADD_FAILURE() << "the dialog stayed open";
            dlg->reject();
        }
    });
}

// The rows of the part grid that have a check box.
std::vector<int> OfferedRows(const QTableWidget& grid)
{
    std::vector<int> rows;
    for (int r = 0; r < grid.rowCount(); ++r)
        if (grid.item(r, 1)->flags() & Qt::ItemIsUserCheckable)
            rows.push_back(r);
    return rows;
}

QList<tagCOLOROBJ> Legend(int count)
{
    QList<tagCOLOROBJ> legend;
    for (int k = 0; k < count; ++k)
        legend.append(tagCOLOROBJ(std::int32_t(ColorTable[k]), QStringLiteral("C%1").arg(k)));
    return legend;
}

class ImportDialogs : public DialogTest
{
protected:
    CDocumentDialogs installed{[] { return static_cast<QWidget*>(nullptr); }};
};

TEST_F(ImportDialogs, PartsOfferedPerFileType)
{
    struct Case
    {
        int fileType;
        int machineType;
        std::vector<int> rows;
    };
    std::vector<int> all(16);
    for (int i = 0; i < 16; ++i)
        all[std::size_t(i)] = i;
    std::vector<int> patNoT1 = all;
    patNoT1.erase(patNoT1.begin() + 9);
    const Case cases[] = {
        {kFileTypePAT, -1, patNoT1},
        {kFileTypePAT, 7, all},
        {kFileTypePAT, 52, all},
        {kFileTypeDAQ, 0, {0, 1, 2, 3, 4, 5, 6, 7, 8, 10, 11, 14}},
        {kFileTypeHLY, 0, {0, 2, 3, 4, 5, 6, 7, 8, 10, 11}},
        {kFileTypeDAP, 0, {0, 1, 2, 10, 11, 14}},
        {kFileTypeDAT, 7, {0, 1, 2, 10, 11, 14}},
        {kFileTypeCOL, 7, {0, 1, 2, 10, 11, 14}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fileType * 100 + c.machineType);
        LoadConformRequest request;
        request.fileType = c.fileType;
        request.machineType = c.machineType;
        WhenOpen<CLoadConform>([&](CLoadConform& dlg) {
            EXPECT_EQ(OfferedRows(*dlg.PartGrid()), c.rows);
            EXPECT_EQ(dlg.PartGrid()->rowCount(), 16);
            EXPECT_EQ(dlg.PartGrid()->item(10, 2)->text(), QStringLiteral("控制条"));
            // A row not offered cannot be switched on.
            if (c.rows.size() < 16) {
                EXPECT_FALSE(dlg.PartGrid()->item(9, 1)->flags() & Qt::ItemIsEnabled);
            }
            QTest::mouseClick(dlg.OkButton(), Qt::LeftButton);
        });
        ASSERT_TRUE(installed.RunLoadConform(request));
        for (int row = 0; row < 16; ++row)
            EXPECT_EQ(request.rowFlags[std::size_t(row)] != 0,
                      std::find(c.rows.begin(), c.rows.end(), row) != c.rows.end()) << row;
    }
}

TEST_F(ImportDialogs, ColourRowsGiveTheMap)
{
    LoadConformRequest request;
    request.fileType = kFileTypePAT;
    request.usedColours[0] = request.usedColours[3] = request.usedColours[7] = 1;
    request.sourceColours = Legend(10);
    request.targetColours = Legend(10);
    request.targetColours.append(tagCOLOROBJ(std::int32_t(ColorTable[32]), QStringLiteral("Empty")));
    WhenOpen<CLoadConform>([&](CLoadConform& dlg) {
        QTableWidget& grid = *dlg.ColourGrid();
        ASSERT_EQ(grid.rowCount(), 3);
        for (int r = 0; r < 3; ++r)
            EXPECT_EQ(grid.item(r, 1)->text(), QString::number(r + 1));
        EXPECT_EQ(grid.item(1, 0)->text(), QStringLiteral("C3"));
        // Colour 3 becomes the table's entry 32, colour 7 stays; part 1 is left out.
        auto* second = qobject_cast<CColourPickerCB*>(grid.cellWidget(1, 2));
        ASSERT_TRUE(second);
        EXPECT_EQ(second->currentIndex(), 3);
        second->setCurrentIndex(10);
        dlg.PartGrid()->item(1, 1)->setCheckState(Qt::Unchecked);
        QTest::mouseClick(dlg.OkButton(), Qt::LeftButton);
    });
    ASSERT_TRUE(installed.RunLoadConform(request));
    EXPECT_EQ(request.colourMap[0], 0);
    EXPECT_EQ(request.colourMap[3], 19);
    EXPECT_EQ(request.colourMap[7], 7);
    EXPECT_EQ(request.colourMap[5], 0);
    EXPECT_EQ(request.rowFlags[0], 1);
    EXPECT_EQ(request.rowFlags[1], 0);

    // Without targets every used colour maps to -1; Cancel leaves the request untouched.
    EXPECT_EQ(ConformColourIndex({}, ColorTable[3]), -1);
    EXPECT_EQ(ConformColourIndex(Legend(2), ColorTable[3]), -1);
    LoadConformRequest cancelled;
    cancelled.usedColours[1] = 1;
    WhenOpen<CLoadConform>([](CLoadConform& dlg) { QTest::mouseClick(dlg.CancelButton(), Qt::LeftButton); });
    EXPECT_FALSE(installed.RunLoadConform(cancelled));
    EXPECT_EQ(cancelled.rowFlags, (std::array<BYTE, 16>{}));
}

// A file colour the legend does not have is shown as itself and keeps its value (-1), unless the
// designer picks a legend colour for it.
TEST_F(ImportDialogs, ColoursMissingFromTheLegendKeepTheirValue)
{
    LoadConformRequest request;
    request.fileType = kFileTypePAT;
    request.usedColours[1] = request.usedColours[12] = request.usedColours[15] = 1;
    request.sourceColours = Legend(4);
    request.targetColours = Legend(4);
    WhenOpen<CLoadConform>([&](CLoadConform& dlg) {
        QTableWidget& grid = *dlg.ColourGrid();
        ASSERT_EQ(grid.rowCount(), 3);
        for (int r : {1, 2}) {
            auto* combo = qobject_cast<CColourPickerCB*>(grid.cellWidget(r, 2));
            ASSERT_TRUE(combo);
            EXPECT_EQ(combo->GetItemColour(combo->currentIndex()), ColorTable[r == 1 ? 12 : 15]) << r;
        }
        auto* third = qobject_cast<CColourPickerCB*>(grid.cellWidget(2, 2));
        third->setCurrentIndex(2);
        QTest::mouseClick(dlg.OkButton(), Qt::LeftButton);
    });
    ASSERT_TRUE(installed.RunLoadConform(request));
    EXPECT_EQ(request.colourMap[1], 1);
    EXPECT_EQ(request.colourMap[12], -1) << "not turned into the first legend colour";
    EXPECT_EQ(request.colourMap[15], 2);
}

TEST_F(ImportDialogs, ChainSectionsAndNeedleChoice)
{
    // A CAM file supplies the two density tables; equal needle counts hide the needle choice.
    LoadChainRequest cam;
    cam.sections = {kChainSectionSupplied, kChainSectionSupplied, 0, 0, 0};
    cam.needleChoice = -1;
    cam.currentNeedles = cam.fileNeedles = 200;
    WhenOpen<CLoadChainDlg>([](CLoadChainDlg& dlg) {
        ASSERT_EQ(dlg.Grid()->rowCount(), 2);
        EXPECT_EQ(dlg.Grid()->item(1, 2)->text(), QStringLiteral("棱角密度"));
        EXPECT_FALSE(dlg.NeedleGroup()->isVisible());
        EXPECT_FALSE(dlg.InfoLabel()->isVisible());
        QTest::mouseClick(dlg.OkButton(), Qt::LeftButton);
    });
    ASSERT_TRUE(installed.RunLoadChain(cam));
    EXPECT_EQ(cam.needleChoice, -1);
    EXPECT_EQ(cam.sections, (std::array<WORD, 5>{kChainSectionSupplied, kChainSectionSupplied, 0, 0, 0}));

    // A PAT file supplies all five; the heel colour change is left out and the count adapted.
    LoadChainRequest pat;
    pat.sections.fill(kChainSectionSupplied);
    pat.needleChoice = 0;
    pat.currentNeedles = 144;
    pat.fileNeedles = 200;
    WhenOpen<CLoadChainDlg>([](CLoadChainDlg& dlg) {
        ASSERT_EQ(dlg.Grid()->rowCount(), 5);
        EXPECT_TRUE(dlg.NeedleGroup()->isVisible());
        EXPECT_TRUE(dlg.KeepButton()->isChecked());
        EXPECT_EQ(dlg.InfoLabel()->text(), QStringLiteral("当前总针数\t:144\r\n文件总针数\t:200"));
        EXPECT_EQ(dlg.Grid()->item(2, 2)->text(), QStringLiteral("袜跟换色"));
        dlg.Grid()->item(2, 1)->setCheckState(Qt::Unchecked);
        Click(dlg.ChangeButton());
        QTest::mouseClick(dlg.OkButton(), Qt::LeftButton);
    });
    ASSERT_TRUE(installed.RunLoadChain(pat));
    EXPECT_EQ(pat.needleChoice, 1);

    // A count no chain can have is named as the file holds it, never as a clamped one.
    LoadChainRequest huge = pat;
    huge.needleChoice = 0;
    huge.fileNeedles = 0xFFFFFFFFLL;
    WhenOpen<CLoadChainDlg>([](CLoadChainDlg& dlg) {
        EXPECT_EQ(dlg.InfoLabel()->text(), QStringLiteral("当前总针数\t:144\r\n文件总针数\t:4294967295"));
        dlg.reject();
    });
    EXPECT_FALSE(installed.RunLoadChain(huge));
    EXPECT_EQ(pat.sections, (std::array<WORD, 5>{kChainSectionSupplied, kChainSectionSupplied, 0,
                                                  kChainSectionSupplied, kChainSectionSupplied}));

    LoadChainRequest cancelled = pat;
    WhenOpen<CLoadChainDlg>([](CLoadChainDlg& dlg) { QTest::mouseClick(dlg.CancelButton(), Qt::LeftButton); });
    EXPECT_FALSE(installed.RunLoadChain(cancelled));
    EXPECT_EQ(cancelled.sections, pat.sections);
}

} // namespace

} // namespace import_dialogs_test
