/*
 * Drives the modal colour transform dialog with simulated key and mouse events and checks what it
 * shows and returns. Both tests feed it the same 3 x 2 picture and three targets from the fixture.
 * The first builds the dialog by hand, with the targets set before the picture, and reads the
 * image left in m_hResult after OK. The second goes through the static Run, which blocks, so the
 * click has to be queued beforehand.
 */
#include "dialogs/widgets/ColourTransformDlg.h"

#include "common/widgets/ColourPickerCB.h"
#include "tests/dialogs/DialogTestSupport.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>

namespace {

class ColourTransformDlgTest : public dialogtest::DialogTest
{
protected:
    // Red-ish, white-ish and the key colour.
    static QImage Picture()
    {
        QImage image(3, 2, QImage::Format_RGB32);
        for (int y = 0; y < 2; ++y) {
            // A COLORREF keeps red in its low byte and a QRgb in its third, so the values are
            // converted before setPixel: 0x1010F0 is red 240, green 16, blue 16.
            image.setPixel(0, y, ColorRefToRgb(0x1010F0));
            image.setPixel(1, y, ColorRefToRgb(0xF0F0F0));
            image.setPixel(2, y, ColorRefToRgb(g_KeyColor));
        }
        return image;
    }
    static QList<tagCOLOROBJ> Targets()
    {
        // The order counts: the proposed red sits at index 1, so one Key_Down in the combo box
        // reaches black at index 2.
        return {tagCOLOROBJ(0xFFFFFF, QStringLiteral("W")), tagCOLOROBJ(0x0000FF, QStringLiteral("R")),
                tagCOLOROBJ(0x000000, QStringLiteral("K"))};
    }
};

TEST_F(ColourTransformDlgTest, ShowsTheProposalAndConvertsWithTheEditedRow)
{
    CCrTransformDlg dlg;
    dlg.SetTargetColors(Targets());
    ASSERT_TRUE(dlg.SetSourceBitmap(Picture()));
    dlg.Model().m_nDstWidth = 144;
    dlg.Model().m_nDstHeight = 400;
    dlg.show();
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("颜色转换"));
    QTableWidget* grid = dlg.Grid();
    ASSERT_EQ(grid->rowCount(), 2);
    EXPECT_EQ(grid->horizontalHeaderItem(0)->text(), QStringLiteral("源色"));
    EXPECT_EQ(grid->horizontalHeaderItem(2)->text(), QStringLiteral("转换成"));
    EXPECT_EQ(grid->item(1, 1)->text(), QStringLiteral("2"));
    EXPECT_EQ(dlg.SourceInfo()->text(), QStringLiteral("源图\n花型针数:\t3\n花型高度:\t2\n颜色数:\t2"));
    EXPECT_EQ(dlg.TargetInfo()->text(), QStringLiteral("目标视图\n花型针数:\t144\n花型高度:\t400\n可显示颜色:\t3"));

    // Row 1 is the red-ish colour (0x1010F0 < 0xF0F0F0), proposed red; the user picks black.
    auto* combo = qobject_cast<CColourPickerCB*>(grid->cellWidget(0, 2));
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->GetItemColour(combo->currentIndex()), 0x0000FFu);
    combo->setFocus();
    QTest::keyClick(combo, Qt::Key_Down);
    EXPECT_EQ(combo->GetItemColour(combo->currentIndex()), 0x000000u);

    // Escape does not close the dialog.
    QTest::keyClick(&dlg, Qt::Key_Escape);
    EXPECT_TRUE(dlg.isVisible());

    QTest::mouseClick(dlg.OkButton(), Qt::LeftButton);
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    ASSERT_FALSE(dlg.m_hResult.isNull());
    EXPECT_EQ(RgbToColorRef(dlg.m_hResult.pixel(0, 1)), 0x000000u);
    EXPECT_EQ(RgbToColorRef(dlg.m_hResult.pixel(1, 0)), 0xFFFFFFu);
    EXPECT_EQ(RgbToColorRef(dlg.m_hResult.pixel(2, 0)), ColorTable[0]) << "the key colour is not mapped";
}

TEST_F(ColourTransformDlgTest, RunGivesTheResultOnOkNothingOnCancelAndRefusesNoTargets)
{
    // Run blocks in its own event loop; a zero timer set before the call fires inside that loop,
    // when the dialog is the active modal widget.
    auto clickLater = [](bool ok) {
        QTimer::singleShot(0, [ok] {
            auto* dlg = qobject_cast<CCrTransformDlg*>(QApplication::activeModalWidget());
            ASSERT_NE(dlg, nullptr);
            QTest::mouseClick(ok ? dlg->OkButton() : dlg->CancelButton(), Qt::LeftButton);
        });
    };
    QImage result;
    clickLater(true);
    ASSERT_TRUE(CCrTransformDlg::Run(nullptr, Picture(), {}, Targets(), {}, 10, 10, result));
    EXPECT_EQ(RgbToColorRef(result.pixel(0, 0)), 0x0000FFu);

    QImage none;
    clickLater(false);
    EXPECT_FALSE(CCrTransformDlg::Run(nullptr, Picture(), {}, Targets(), {}, 10, 10, none));
    EXPECT_TRUE(none.isNull());
    EXPECT_TRUE(boxes.shown.empty());

    // No click is queued here: the call has to return by itself after one message box, since an
    // opened dialog would wait for ever.
    EXPECT_FALSE(CCrTransformDlg::Run(nullptr, Picture(), {}, {}, {}, 10, 10, none));
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_TRUE(none.isNull());
}

} // namespace
