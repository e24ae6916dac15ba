// The colour picker combo: its items, the custom entry and the swatches it paints.
#include "common/widgets/ColourItemLayout.h"
#include "common/widgets/ColourPickerCB.h"

#include <QAbstractItemView>
#include <QStyleOptionComboBox>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// A shown and focused combo with three entries: a named colour, one without a name, and the custom
// entry. The colour dialog is replaced by a function that counts its calls and returns answer, so
// no real dialog blocks the test.
struct Picker
{
    CColourPickerCB combo;
    int dialogs = 0;
    // Empty at first, which the combo takes as a cancelled dialog.
    std::optional<COLORREF> answer; // what the scripted colour dialog gives

    Picker()
    {
        combo.GetColourList() = {tagCOLOROBJ(static_cast<std::int32_t>(RGB(255, 0, 0)), QStringLiteral("红")),
                                 tagCOLOROBJ(static_cast<std::int32_t>(RGB(0, 0, 255)), QString()),
                                 tagCOLOROBJ(static_cast<std::int32_t>(RGB(10, 20, 30)),
                                             CColourPickerCB::CustomEntryText())};
        combo.FillColourList();
        // The function keeps a pointer to this Picker, so a Picker must stay where it was built
        // and not be copied or moved.
        combo.SetColourDialog([this](QWidget* parent) {
            EXPECT_EQ(parent, &combo);
            ++dialogs;
            return answer;
        });
        combo.resize(180, combo.sizeHint().height());
        combo.show();
        // Key and mouse events are sent only after the window is really on screen.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&combo));
        combo.setFocus();
    }
};

} // namespace

TEST(ColourItemLayout, SwatchInTheLeftThirdTextBesideIt)
{
    const ColourItemLayout layout = LayoutColourItem(RECT{0, 10, 120, 30});
    // Two pixels of margin on the left, top and bottom, and the right edge at a third of the
    // width: 120 / 3 = 40. The text starts two pixels after that.
    EXPECT_EQ(layout.swatch, (RECT{2, 12, 40, 28}));
    EXPECT_EQ(layout.text, (POINT{42, 12}));
    EXPECT_EQ(SelectedItemTextColour(RGB(0, 0, 0)), RGB(255, 255, 255));
    // Each channel is inverted, for example 0xFF - 0x12 = 0xED, and the top byte is dropped.
    EXPECT_EQ(SelectedItemTextColour(0xFF123456), 0x00EDCBA9u);
}

TEST(ColourPickerCB, FillColourListAddsEveryEntryAndSelectsTheFirst)
{
    Picker p;
    ASSERT_EQ(p.combo.count(), 3);
    EXPECT_EQ(p.combo.currentIndex(), 0);
    EXPECT_EQ(p.combo.itemText(1), QString());
    EXPECT_EQ(p.combo.GetItemColour(0), RGB(255, 0, 0));
    EXPECT_EQ(p.combo.GetItemColour(1), RGB(0, 0, 255));
    EXPECT_EQ(p.combo.GetItemColour(3), CLR_INVALID);
    // A refill after the caller emptied the combo lists the new entries only.
    p.combo.clear();
    // clear() empties the combo's items but not the colour list, so the list is shortened
    // separately, by its custom entry.
    p.combo.GetColourList().removeLast();
    p.combo.FillColourList();
    EXPECT_EQ(p.combo.count(), 2);
    EXPECT_EQ(p.combo.currentIndex(), 0);
}

TEST(ColourPickerCB, CustomEntryTakesTheDialogsColour)
{
    Picker p;
    // Choosing an ordinary colour opens nothing.
    QTest::keyClick(&p.combo, Qt::Key_Down);
    EXPECT_EQ(p.combo.currentIndex(), 1);
    EXPECT_EQ(p.dialogs, 0);

    // Cancelled: the custom item keeps its colour.
    QTest::keyClick(&p.combo, Qt::Key_Down);
    EXPECT_EQ(p.dialogs, 1);
    EXPECT_EQ(p.combo.GetItemColour(2), RGB(10, 20, 30));

    // Chosen again through the list, accepted: the colour changes, the text stays.
    p.answer = RGB(1, 2, 3);
    p.combo.showPopup();
    QAbstractItemView* view = p.combo.view();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view->window()));
    const QRect item = view->visualRect(p.combo.model()->index(2, 0));
    // Item 2 is already the current one, so the index does not change with this click. The dialog
    // must open all the same, which a reaction to index changes alone would miss.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, item.center());
    EXPECT_EQ(p.dialogs, 2);
    EXPECT_EQ(p.combo.GetItemColour(2), RGB(1, 2, 3));
    EXPECT_EQ(p.combo.itemText(2), QStringLiteral("Custom..."));
}

TEST(ColourPickerCB, PaintsTheSwatchOfTheCurrentItem)
{
    Picker p;
    p.combo.clearFocus();
    // The item without a name (blue) still shows its swatch.
    for (int index : {0, 1}) {
        p.combo.setCurrentIndex(index);
        const QImage image = p.combo.grab().toImage();
        // Built by hand because the combo's own initStyleOption is protected; the style needs it
        // to say where the edit field lies.
        const QStyleOptionComboBox option = [&] {
            QStyleOptionComboBox o;
            o.initFrom(&p.combo);
            o.editable = false;
            o.subControls = QStyle::SC_All;
            return o;
        }();
        const QRect edit = p.combo.style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                            QStyle::SC_ComboBoxEditField, &p.combo);
        // A sixth of the width is the middle of the left third, where the swatch is painted, well
        // away from its edges.
        const QPoint inSwatch(edit.x() + edit.width() / 6, edit.center().y());
        const COLORREF c = p.combo.GetItemColour(index);
        EXPECT_EQ(image.pixelColor(inSwatch), QColor(GetRValue(c), GetGValue(c), GetBValue(c))) << index;
    }
}
