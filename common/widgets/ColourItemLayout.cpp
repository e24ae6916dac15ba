/*
 * Splits an item: {0, 0, 90, 20} gives the swatch {2, 2, 30, 18} and text at (32, 2).
 */
#include "common/widgets/ColourItemLayout.h"

ColourItemLayout LayoutColourItem(const RECT& item)
{
    const LONG third = item.Width() / 3;
    ColourItemLayout layout;
    layout.swatch = RECT{item.left + 2, item.top + 2, item.left + third, item.bottom - 2};
    layout.text = POINT{item.left + third + 2, item.top + 2};
    return layout;
}
