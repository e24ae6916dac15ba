// Where a combo button of a toolbar puts its combo box and its caption. The combo sits in the
// lower half of a tall button (the option lists of the tool-options pane) or 7 pixels below the
// button's top (the font name and size combos); the caption is drawn in the band below it.
#pragma once

#include "platform/WinTypes.h"

enum class ComboButtonTop
{
    LowerHalf, // top + height / 2
    Fixed,     // top + kFontComboTopOffset
};

constexpr int kFontComboTopOffset = 7;

struct ComboButtonLayout
{
    bool placed = false; // false: the button is empty or not laid out horizontally
    RECT combo{};        // the combo box; empty when not placed
};

// The combo's rectangle in a button of the given rectangle: 1 pixel in from the left, 2 pixels
// narrower than the button, comboHeight high, its top by the rule of top.
ComboButtonLayout PlaceComboButton(const RECT& button, bool horizontal, ComboButtonTop top, int comboHeight);

// The band the caption is drawn in: from halfway between the combo's bottom and the button's
// bottom less one text height, down to the button's bottom.
RECT ComboCaptionBand(const RECT& button, const RECT& combo, int textHeight);
