/*
 * Turns widget state and sizes into plain values that a painter can use: an image state, a width,
 * two rectangles, a yes or no, a fill. The functions share no state and call neither each other
 * nor a painter, so they can be called in whatever order.
 */
#include "common/widgets/VeltaStyleRules.h"

int PushButtonImageState(bool enabled, bool pushed, bool mouseOver, bool checked, bool focused)
{
    if (!enabled) return 0;
    if ((pushed && mouseOver) || checked) return 2;
    if (mouseOver || focused) return 1;
    return 0;
}

// Both branches meet at the limit, 66 + 15 = 81, so the band grows without a jump.
int GroupCaptionBandWidth(int textWidth)
{
    return textWidth >= 66 ? textWidth + 15 : 81;
}

SeparatorLines ToolbarSeparatorLines(const RECT& rc, bool horizontalBar, int menuImageWidth)
{
    SeparatorLines lines;
    if (horizontalBar) {
        // A bar 8 wide and 25 high gives columns 3 and 4, with inset 25 / 5 - 1 = 4 and rows 4 up
        // to 21.
        const LONG x1 = rc.left + (rc.right - rc.left) / 2 - 1;
        const LONG inset = (rc.bottom - rc.top) / 5 - 1;
        // Measured from the top and the bottom alike, so the lines stay centred in any row.
        const LONG y1 = rc.top + inset;
        const LONG y2 = rc.bottom - inset;
        if (y2 <= y1) return lines;
        lines.dark = RECT{x1, y1, x1 + 1, y2};
        lines.light = RECT{x1 + 1, y1, x1 + 2, y2};
    } else {
        const LONG y1 = rc.top + (rc.bottom - rc.top) / 2 - 1;
        const LONG x1 = rc.left + menuImageWidth + 12;
        if (rc.right <= x1) return lines;
        lines.dark = RECT{x1, y1, rc.right, y1 + 1};
        lines.light = RECT{x1, y1 + 1, rc.right, y1 + 2};
    }
    return lines;
}

bool TabHasEdgeLine(bool nextIsActive, bool isLast)
{
    return !nextIsActive && !isLast;
}

ToolButtonPaint ChooseToolButtonPaint(bool pressed, bool highlighted, bool checked, bool inPane)
{
    ToolButtonPaint paint;
    if (!pressed && !highlighted && !checked) return paint;
    if (checked) {
        paint.fill = inPane ? ToolButtonFill::PaneImage
                            : highlighted ? ToolButtonFill::CheckedHighlighted : ToolButtonFill::Checked;
    } else {
        // In a pane this has no effect, as the fill is None there.
        paint.shrink = true;
        paint.fill = inPane ? ToolButtonFill::None : pressed ? ToolButtonFill::Pressed : ToolButtonFill::Highlighted;
    }
    paint.border = !inPane;
    return paint;
}
