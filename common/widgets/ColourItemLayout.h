// How an item of the colour picker combo is laid out: a swatch in the left third, the colour's
// name beside it.
#pragma once

#include "platform/WinTypes.h"

struct ColourItemLayout
{
    RECT swatch{};   // the item shrunk by 2 on each side, its right edge at one third of the width
    POINT text{};    // top-left of the name: one third of the width plus 2, 2 below the top
};

ColourItemLayout LayoutColourItem(const RECT& item);

// The text colour of a selected item: the window-text colour with its 24 colour bits inverted.
constexpr COLORREF SelectedItemTextColour(COLORREF windowText) { return ~windowText & 0x00FFFFFF; }
