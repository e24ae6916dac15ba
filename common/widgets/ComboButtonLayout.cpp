/*
 * Computes the rectangles of a toolbar button's combo box and caption.
 */
#include "common/widgets/ComboButtonLayout.h"

#include <algorithm>

ComboButtonLayout PlaceComboButton(const RECT& button, bool horizontal, ComboButtonTop top, int comboHeight)
{
    ComboButtonLayout layout;
    // The returned layout keeps placed false and an empty combo.
    if (IsRectEmpty(button) || !horizontal) return layout;
    const LONG y = top == ComboButtonTop::LowerHalf ? button.top + button.Height() / 2
                                                    : button.top + kFontComboTopOffset;
    // The clamps keep a button narrower than 2 pixels or a negative height from giving an inverted
    // rectangle.
    const LONG width = std::max<LONG>(0, button.Width() - 2);
    layout.combo = RECT{button.left + 1, y, button.left + 1 + width, y + std::max(0, comboHeight)};
    layout.placed = true;
    return layout;
}

RECT ComboCaptionBand(const RECT& button, const RECT& combo, int textHeight)
{
    // Combo bottom 45, button bottom 65 and text height 12 give a top of 49.
    return RECT{button.left, (combo.bottom + button.bottom - textHeight) / 2, button.right, button.bottom};
}
