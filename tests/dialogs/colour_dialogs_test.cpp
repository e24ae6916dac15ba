// The colour replace dialog and the re-colour dialog, driven through their real controls.
#include "common/widgets/ColourPickerCB.h"
#include "dialogs/ColourDialogs.h"
#include "dialogs/widgets/ColourDialogs.h"
#include "tests/dialogs/DialogTestSupport.h"

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>

namespace {

using dialogtest::DialogTest;

// Drives the replace dialog and the re-colour dialog with mouse clicks and reads the outcome from
// result(), their public fields and the message boxes recorded by the base fixture. Each test
// fills the colour lists, mode or columns before show(), since the controls are checked as they
// stand once shown. The dialogs are shown rather than run with exec(), so the test keeps control
// between clicks and can look at a dialog that refused to close. A last test calls the rules
// behind the dialogs directly, without any window.
class ColourDialogs : public DialogTest
{
protected:
    // Takes positions in ColorTable, not colour values, and names each colour after its position.
    static QList<tagCOLOROBJ> Colours(std::initializer_list<int> indexes)
    {
        QList<tagCOLOROBJ> list;
        for (int i : indexes)
            list.append(tagCOLOROBJ(std::int32_t(ColorTable[i]), QString::number(i)));
        return list;
    }
    static void Choose(CColourPickerCB* combo, int item) { combo->setCurrentIndex(item); }
    static void Tick(QTableWidget* grid, int row, int column)
    {
        // The rectangle is in viewport coordinates, so the click goes to the viewport and not to
        // the grid. A hidden cell gives an invalid rectangle; the assert then leaves this helper
        // only, and the calling test runs on.
        const QRect cell = grid->visualRect(grid->model()->index(row, column));
        ASSERT_TRUE(cell.isValid());
        // The check box sits at the cell's left (the indicator of an item without text).
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, QPoint(cell.left() + 10, cell.center().y()));
    }
};

TEST_F(ColourDialogs, ReplaceRefusesNoOrTheSameColourAndKeepsTheDialogOpen)
{
    CColorChange dlg;
    dlg.SourceCombo()->GetColourList() = Colours({1, 2});
    dlg.TargetCombo()->GetColourList() = Colours({0, 1, 2});
    dlg.show();
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("颜色替换"));
    EXPECT_EQ(dlg.ArrowLabel()->text(), QStringLiteral("===>"));
    // Showing the dialog selects the first source colour, ColorTable[1], without any choice by the
    // user.
    EXPECT_EQ(dlg.SourceCombo()->currentIndex(), 0);

    // The two lists start at different colours, so item 1 here matches item 0 of the source: both
    // are ColorTable[1]. The refusal has to compare colours, not item numbers.
    Choose(dlg.TargetCombo(), 1); // the same colour as the source
    QTest::mouseClick(dlg.OkButton(), Qt::LeftButton);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, QStringLiteral("无效设置!"));
    EXPECT_EQ(boxes.shown[0].caption, QStringLiteral("颜色替换"));
    EXPECT_TRUE(dlg.isVisible());
    // A refused OK must leave the result field at its unset value.
    EXPECT_EQ(dlg.m_nSrcColor, CLR_INVALID);

    dlg.TargetCombo()->setCurrentIndex(-1); // no colour on one side
    QTest::mouseClick(dlg.OkButton(), Qt::LeftButton);
    EXPECT_EQ(boxes.shown.size(), 2u);
    EXPECT_TRUE(dlg.isVisible());

    Choose(dlg.SourceCombo(), 1);
    Choose(dlg.TargetCombo(), 0);
    QTest::mouseClick(dlg.OkButton(), Qt::LeftButton);
    // The count stays at 2 because a valid pair is accepted without a box.
    EXPECT_EQ(boxes.shown.size(), 2u);
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.m_nSrcColor, ColorTable[2]);
    EXPECT_EQ(dlg.m_nDstColor, ColorTable[0]);
}

TEST_F(ColourDialogs, SwapModeTextsAndExitCancels)
{
    CColorChange dlg;
    dlg.m_nMode = 1;
    dlg.SourceCombo()->GetColourList() = Colours({1});
    dlg.TargetCombo()->GetColourList() = Colours({2});
    dlg.show();
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("颜色交换"));
    EXPECT_EQ(dlg.ArrowLabel()->text(), QStringLiteral("<===>"));
    QTest::mouseClick(dlg.ExitButton(), Qt::LeftButton);
    EXPECT_EQ(dlg.result(), QDialog::Rejected);
    // Leaving by the exit button writes no colour back.
    EXPECT_EQ(dlg.m_nSrcColor, CLR_INVALID);
}

// Ten layer columns, kinds 3 to 12, titled V3 to V12. Kind 3 alone has the first flag set, which
// puts the star before its title, and kind 5 alone lacks the second, which hides its column.
std::vector<RecolourColumn> Columns()
{
    std::vector<RecolourColumn> columns;
    for (int kind = 3; kind <= 12; ++kind)
        columns.push_back(RecolourColumn{kind, QStringLiteral("V%1").arg(kind), kind == 3, kind != 5});
    return columns;
}

TEST_F(ColourDialogs, RecolourGivesTheTickedRowsInColourOrderAndHidesUnavailableLayers)
{
    CChongSeDlg dlg;
    // Offered in the order met; shown in colour order.
    dlg.SetColorSet({ColourViewSelection{std::int32_t(ColorTable[3]), {}}, ColourViewSelection{std::int32_t(ColorTable[1]), {}},
                     ColourViewSelection{std::int32_t(ColorTable[0]), {}}});
    dlg.m_columns = Columns();
    dlg.show();
    QTableWidget* grid = dlg.Grid();
    ASSERT_EQ(grid->rowCount(), 3);
    // Layer columns begin at grid column 2, so kind 3 stands in column 2 and kind 4 in column 3.
    EXPECT_EQ(grid->horizontalHeaderItem(2)->text(), QStringLiteral("*V3"));
    EXPECT_EQ(grid->horizontalHeaderItem(3)->text(), QStringLiteral("V4"));
    EXPECT_TRUE(grid->isColumnHidden(dlg.ColumnOfKind(5)));
    EXPECT_EQ(grid->item(2, 0)->text(), QStringLiteral("3"));
    // The rows in ascending colour value.
    std::vector<std::int32_t> order{std::int32_t(ColorTable[3]), std::int32_t(ColorTable[1]), std::int32_t(ColorTable[0])};
    // Sorted as signed 32-bit values, the type the selections hold, so the expected order does not
    // depend on what ColorTable contains.
    std::sort(order.begin(), order.end());

    Tick(grid, 0, dlg.ColumnOfKind(4));
    Tick(grid, 0, dlg.ColumnOfKind(12));
    Tick(grid, 2, dlg.ColumnOfKind(3));
    // A tick put on and taken off again leaves its row out.
    Tick(grid, 1, dlg.ColumnOfKind(6));
    Tick(grid, 1, dlg.ColumnOfKind(6));
    QTest::mouseClick(dlg.OkButton(), Qt::LeftButton);
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    const std::vector<ColourViewSelection> result = dlg.GetColorSet();
    // Row 1 ended with no tick, so the second result is the grid's row 2 and is compared with
    // order[2] below.
    ASSERT_EQ(result.size(), 2u);
    EXPECT_EQ(result[0].colour, order[0]);
    // A flag's place is its kind less 3: kind 4 sets place 1 and kind 12 sets place 9. The hidden
    // kind 5 still keeps its place 2.
    EXPECT_EQ(result[0].flags, (std::array<BYTE, 10>{0, 1, 0, 0, 0, 0, 0, 0, 0, 1}));
    EXPECT_EQ(result[1].colour, order[2]);
    EXPECT_EQ(result[1].flags, (std::array<BYTE, 10>{1, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
}

TEST_F(ColourDialogs, RecolourWithoutTicksOrColoursEndsAsCancel)
{
    // Two ways of having nothing to do, no rows at all and one row left unticked, must both turn
    // OK into a cancel.
    for (bool empty : {true, false}) {
        CChongSeDlg dlg;
        if (!empty)
            dlg.SetColorSet({ColourViewSelection{std::int32_t(ColorTable[1]), {}}});
        dlg.m_columns = Columns();
        dlg.show();
        EXPECT_EQ(dlg.Grid()->rowCount(), empty ? 0 : 1);
        QTest::mouseClick(dlg.OkButton(), Qt::LeftButton);
        EXPECT_EQ(dlg.result(), QDialog::Rejected);
        EXPECT_TRUE(dlg.GetColorSet().empty());
    }
}

TEST_F(ColourDialogs, NoTextIsCutOffInEitherLanguage)
{
    for (const char* language : {"CHS", "ENU"}) {
        // The language is switched before the dialogs are built, so that their texts come from the
        // table under test.
        UseLanguage(QString::fromLatin1(language));
        for (int mode : {0, 1}) {
            CColorChange change;
            change.m_nMode = mode;
            change.SourceCombo()->GetColourList() = Colours({1, 2});
            change.TargetCombo()->GetColourList() = Colours({0, 1});
            CChongSeDlg recolour;
            recolour.SetColorSet({ColourViewSelection{std::int32_t(ColorTable[1]), {}}});
            recolour.m_columns = Columns();
            for (QDialog* dlg : std::initializer_list<QDialog*>{&change, &recolour}) {
                dlg->show();
                // Lets pending layout and show events run, so the widths measured below are the
                // final ones.
                QApplication::processEvents();
                for (QWidget* w : dlg->findChildren<QWidget*>()) {
                    const bool hasText = qobject_cast<QLabel*>(w) || qobject_cast<QAbstractButton*>(w);
                    if (!hasText || !w->isVisible())
                        continue;
                    SCOPED_TRACE(std::string(language) + " " + qPrintable(w->objectName()));
                    EXPECT_GE(w->width(), w->sizeHint().width());
                    EXPECT_TRUE(dlg->rect().contains(w->geometry()));
                }
            }
            // Every layer column of the grid is wide enough for its title.
            QTableWidget* grid = recolour.Grid();
            for (int c = 0; c < grid->columnCount(); ++c) {
                if (!grid->isColumnHidden(c)) {
                    EXPECT_GE(grid->columnWidth(c), grid->horizontalHeader()->sectionSizeHint(c)) << c;
                }
            }
            // The header's length is the sum of its visible sections, so a narrower grid would
            // have to scroll sideways.
            EXPECT_GE(grid->width(), grid->horizontalHeader()->length());
        }
    }
}

TEST(ColourDialogRules, PairsAndResultRows)
{
    EXPECT_FALSE(IsColourPairValid(CLR_INVALID, 0));
    EXPECT_FALSE(IsColourPairValid(5, 5));
    // Zero is a colour like any other; only CLR_INVALID stands for no colour.
    EXPECT_TRUE(IsColourPairValid(0, 5));
    // A mode other than replace (0) or swap (1) has no arrow.
    EXPECT_EQ(ColourChangeArrow(2), QString());
    // Colour 7 is offered twice and 3 once with a flag set: the result is 3 then 7, sorted,
    // without the repeat and with the flag cleared.
    const std::vector<ColourViewSelection> rows = RecolourRows({{7, {}}, {3, {1}}, {7, {}}});
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].colour, 3);
    EXPECT_EQ(rows[0].flags[0], 0) << "offered rows start clear";
}

} // namespace
