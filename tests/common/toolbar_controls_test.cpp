// The toolbar combo buttons and the caption label, driven as the main frame uses them.
#include "common/widgets/ComboButtonLayout.h"
#include "common/widgets/StaticEx.h"
#include "common/widgets/ToolbarComboButtons.h"

#include <QComboBox>
#include <QFontComboBox>
#include <QTest>
#include <QToolBar>
#include <gtest/gtest.h>

TEST(ComboButtonLayout, ComboSitsInTheLowerHalfOrSevenPixelsDown)
{
    // A 150-pixel button: 1 pixel in, 148 wide, top at the vertical middle (or 7 below the top).
    const RECT button{10, 20, 160, 80};
    const ComboButtonLayout half = PlaceComboButton(button, true, ComboButtonTop::LowerHalf, 22);
    ASSERT_TRUE(half.placed);
    EXPECT_EQ(half.combo, (RECT{11, 50, 159, 72}));
    const ComboButtonLayout font = PlaceComboButton(button, true, ComboButtonTop::Fixed, 22);
    EXPECT_EQ(font.combo, (RECT{11, 27, 159, 49}));
    // Odd heights round the middle down.
    EXPECT_EQ(PlaceComboButton(RECT{0, 0, 150, 45}, true, ComboButtonTop::LowerHalf, 20).combo.top, 22);

    // Nothing is placed in an empty button or a vertical toolbar.
    for (const auto& [rc, horizontal] : {std::pair{RECT{0, 0, 0, 40}, true}, std::pair{RECT{0, 0, 150, 40}, false}}) {
        const ComboButtonLayout none = PlaceComboButton(rc, horizontal, ComboButtonTop::LowerHalf, 22);
        EXPECT_FALSE(none.placed);
        EXPECT_TRUE(IsRectEmpty(none.combo));
    }
    // A button narrower than its margins gives an empty combo, never a negative width.
    EXPECT_EQ(PlaceComboButton(RECT{0, 0, 1, 40}, true, ComboButtonTop::LowerHalf, 22).combo.right, 1);
}

TEST(ComboButtonLayout, CaptionBandLiesBelowTheCombo)
{
    const RECT button{0, 0, 150, 80};
    const RECT combo{1, 40, 149, 62};
    EXPECT_EQ(ComboCaptionBand(button, combo, 16), (RECT{0, 63, 150, 80}));
}

TEST(ToolbarComboButtons, ComboIsPlacedInsideTheButton)
{
    QToolBar bar;
    auto* ratio = new CBCGPToolbarComboBoxButtonEx(33226, 60);
    ratio->GetComboBox()->addItems({QStringLiteral("1:1"), QStringLiteral("1:2")});
    ratio->SetText(QStringLiteral("比例"));
    ratio->SetTextBelow(true);
    auto* font = new CBCGPToolbarFontComboEx(2013, 180);
    auto* size = new CBCGPToolbarFontSizeComboEx(2014, 60);
    bar.addWidget(ratio);
    bar.addWidget(font);
    bar.addWidget(size);
    bar.resize(600, 80);
    bar.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&bar));

    ratio->OnSize(150);
    QCoreApplication::processEvents();
    const QRect combo = ratio->GetComboBox()->geometry();
    EXPECT_EQ(ratio->width(), 150);
    EXPECT_EQ(combo.x(), 1);
    EXPECT_EQ(combo.width(), 148);
    EXPECT_EQ(combo.y(), ratio->height() / 2);
    // The caption's line fits below the combo.
    EXPECT_GE(ratio->height() - (combo.y() + combo.height()), ratio->fontMetrics().height());

    for (CBCGPToolbarComboBoxButtonEx* b : {static_cast<CBCGPToolbarComboBoxButtonEx*>(font),
                                            static_cast<CBCGPToolbarComboBoxButtonEx*>(size)}) {
        EXPECT_EQ(b->GetComboBox()->geometry(), QRect(1, 7, b->width() - 2, b->GetComboBox()->sizeHint().height()));
        EXPECT_TRUE(b->GetComboBox()->isVisible());
    }
    EXPECT_EQ(font->GetFontComboBox(), font->GetComboBox());
    size->RebuildFontSizes(font->GetFontComboBox()->currentFont().family());
    EXPECT_GT(size->GetComboBox()->count(), 0);

    // A vertical toolbar shows no combo.
    bar.setOrientation(Qt::Vertical);
    QCoreApplication::processEvents();
    EXPECT_FALSE(ratio->GetComboBox()->isVisible());
    EXPECT_TRUE(ratio->GetComboRect().isNull());
    bar.setOrientation(Qt::Horizontal);
    QCoreApplication::processEvents();
    EXPECT_TRUE(ratio->GetComboBox()->isVisible());
}

TEST(StaticEx, PaintsItsColourBehindTheText)
{
    CBCGPStaticEx label(QStringLiteral("部位名字"));
    label.resize(120, 24);
    label.SetColour(RGB(210, 200, 190));
    QImage image = label.grab().toImage();
    EXPECT_EQ(image.pixelColor(118, 2), QColor(210, 200, 190));
    // The text is drawn on it, left-aligned.
    bool inked = false;
    for (int x = 0; x < 40 && !inked; ++x)
        for (int y = 0; y < 24 && !inked; ++y) inked = image.pixelColor(x, y) != QColor(210, 200, 190);
    EXPECT_TRUE(inked);
    // Without a colour of its own it takes the window colour.
    label.SetColour(CLR_INVALID);
    image = label.grab().toImage();
    EXPECT_EQ(image.pixelColor(118, 2), label.palette().color(QPalette::Window));
}
