// Zooming and scrolling arithmetic of the cell views.
#include "document/ViewNavigation.h"

#include <algorithm>
#include <climits>

// Pure arithmetic behind zooming and scrolling: each function takes a snapshot of positions and
// sizes, returns new values and keeps no state between calls. For a zoom, NextCellSize picks the
// size, ZoomScrollsFor picks the scroll origin for each kind of view, and ZoomAtAnchor turns these
// into scroll positions and a cursor place through KeepAtCentre, once per axis where both can
// scroll. NavigationTarget and AutoScrollStep stand apart and handle move codes and drags. Unset
// optionals mean that a direction stays as it is.
int NextCellSize(int z, int code)
{
    switch (code) {
    case navcode::kZoomIn:
        if (z < kMinCellSize)
            return kMinCellSize;
        if (z >= kMaxCellSize)
            return z;
        // Sizes above 1 grow by 2, so an odd size stays odd until the cap: 17 gives 19, then 21 is
        // cut to 20.
        return std::min(z == 1 ? 2 : z + 2, kMaxCellSize);
    case navcode::kZoomOut:
        if (z > kMaxCellSize)
            return kMaxCellSize;
        if (z <= kMinCellSize)
            return z;
        return std::max(z == 2 ? 1 : z - 2, kMinCellSize);
    case navcode::kZoomToggle:
        return z == 1 ? kMaxCellSize : kMinCellSize;
    default:
        return z;
    }
}

namespace {

// One direction of the zoom: the anchor's new pixel position p within a canvas of pixels, shown in
// a window of extent with the anchor wanted at centre. Sets the scroll position (unless the
// canvas fits) and returns where the anchor lies in the window.
int KeepAtCentre(int p, int pixels, int extent, int centre, std::optional<int>& scroll)
{
    // With no scrolling needed, the canvas position doubles as the window position, which counts
    // from scroll 0.
    if (extent >= pixels)
        return p;
    if (p < centre) {
        scroll = 0;
        return p;
    }
    // Near the far end the scroll stops at its maximum and the anchor moves off centre. With 1000
    // pixels, extent 200 and centre 100, p = 950 scrolls to 800 and returns 150, while p = 500
    // scrolls to 400 and returns 100.
    if (p > pixels - centre) {
        scroll = pixels - extent;
        return p - *scroll;
    }
    scroll = p - centre;
    return centre;
}

} // namespace

ZoomResult ZoomAtAnchor(const ZoomInput& input)
{
    ZoomResult result;
    result.cursor = input.anchor;
    // Sizes of at least 1 keep the divisions below from dividing by zero.
    const int oldZ = std::max(input.oldCellSize, 1);
    const int newZ = std::max(input.newCellSize, 1);
    if (newZ == oldZ)
        return result;
    // The division drops the offset inside the cell, so the anchor becomes the cell's top-left
    // corner: x 105 with scroll 200 at size 10 is column 30, which lies at pixel 360 at size 12.
    const int col = std::max((input.anchor.x() + input.zoomScroll.x()) / oldZ, 0);
    const int row = std::max((input.anchor.y() + input.zoomScroll.y()) / oldZ, 0);
    // Multiplied in 64 bits and then capped, because a large layer times the cell size could
    // overflow an int.
    const qint64 pixelW64 = qint64(input.layerCells.width()) * newZ;
    const qint64 pixelH64 = qint64(input.layerCells.height()) * newZ;
    const int pixelW = int(std::min<qint64>(pixelW64, INT_MAX));
    const int pixelH = int(std::min<qint64>(pixelH64, INT_MAX));
    const int px = col * newZ;
    const int py = row * newZ;

    // The control strip keeps the anchor where the pattern view keeps it.
    int height = input.client.height();
    int cy = height / 2;
    if (input.controlStrip && input.centreY >= 0) {
        cy = input.centreY;
        if (input.centreHeight >= 0)
            height = input.centreHeight;
    }
    result.cursor.setY(KeepAtCentre(py, pixelH, height, cy, result.scrollY));

    // The strip never gets a horizontal scroll from here; scrollX stays unset and only the cursor
    // follows the column's new place.
    if (input.controlStrip)
        result.cursor.setX(px - input.scroll.x());
    else
        result.cursor.setX(KeepAtCentre(px, pixelW, input.client.width(), input.client.width() / 2, result.scrollX));
    result.cursorX = input.moveCursor;
    return result;
}

ZoomScrolls ZoomScrollsFor(QPoint anchor, bool anchorInStrip, QPoint patternScroll, QSize patternClient,
                           QPoint stripScroll)
{
    if (!anchorInStrip)
        return ZoomScrolls{patternScroll, patternScroll};
    // Measured from here, the strip's anchor x names the pattern views' centre column.
    const QPoint pattern(patternScroll.x() + patternClient.width() / 2 - anchor.x(), patternScroll.y());
    // ZoomAtAnchor adds the anchor back: scroll 300, width 400 and anchor 50 give 450, and 450 +
    // 50 is the centre, 500.
    return ZoomScrolls{pattern, QPoint(stripScroll.x(), patternScroll.y())};
}

std::optional<QPoint> NavigationTarget(const NavigationInput& input)
{
    const int z = std::max(input.cellSize, 1);
    const int rows = z * input.scrollRows;
    const int cols = z * input.scrollCols;
    const bool pattern = input.patternView;
    const bool scrollX = input.window.width() < input.pixelSize.width();
    const bool scrollY = input.window.height() < input.pixelSize.height();

    int x = input.scroll.x();
    int y = input.scroll.y();
    bool moved = false;
    // A move counts even when x is already 0, so the caller then gets the unchanged position
    // rather than an unset result.
    const auto left = [&](bool when) {
        if (when) {
            x = std::max(x - cols, 0);
            moved = true;
        }
    };
    const auto right = [&](bool when) {
        if (when) {
            x += cols;
            moved = true;
        }
    };
    const auto up = [&](bool when) {
        if (when) {
            y = std::max(y - rows, 0);
            moved = true;
        }
    };
    const auto down = [&](bool when) {
        if (when) {
            y += rows;
            moved = true;
        }
    };

    // Codes 12 to 15 depend on the flag alone, without the checks for view kind or canvas size;
    // the zoom codes 0, 4 and 8 fall to the default and move nothing.
    switch (input.code) {
    case 1: up(true); left(pattern); break;
    case 2: up(true); break;
    case 3: up(scrollY); right(pattern && scrollX); break;
    case 5: left(pattern); break;
    case 6:
        if (pattern && scrollX) {
            x = 0;
            moved = true;
        }
        if (scrollY) {
            y = 0;
            moved = true;
        }
        break;
    case 7: right(pattern && scrollX); break;
    case 9: left(pattern); down(scrollY); break;
    case 10: down(scrollY); break;
    case 11: right(pattern && scrollX); down(scrollY); break;
    case 12: left(input.flag); break;
    case 13: up(input.flag); break;
    case 14: right(input.flag); break;
    case 15: down(input.flag); break;
    default: break;
    }
    if (!moved)
        return std::nullopt;
    return QPoint(x, y);
}

AutoScrollResult AutoScrollStep(const AutoScrollInput& input)
{
    AutoScrollResult result;
    const int z = std::max(input.cellSize, 1);
    const QPoint canvas = input.point + input.scroll;
    if (canvas.x() < 0 || canvas.y() < 0 || canvas.x() >= input.pixelSize.width()
        || canvas.y() >= input.pixelSize.height())
        return result;
    const auto step = [z](int p, int extent, int position, int total, std::optional<int>& out) {
        int next = position;
        // The near edge is tested first, so it wins in a window too small to keep both edge zones
        // apart.
        if (p < z)
            next = position - z;
        else if (extent - p < z)
            next = position + z;
        // A step that would leave the range is dropped, not shortened: from position 4 with cell
        // size 10, going back would give -6, so nothing is set.
        if (next != position && next >= 0 && next <= total)
            out = next;
    };
    step(input.point.x(), input.client.width(), input.scroll.x(), input.total.width(), result.x);
    step(input.point.y(), input.client.height(), input.scroll.y(), input.total.height(), result.y);
    return result;
}
