// The arithmetic of zooming and scrolling a cell view: the cell-size steps, keeping the cell
// under the cursor in place while zooming, the navigation codes the main window sends, and the
// scrolling while a drag nears the window's edge. Headless; the view applies the results.
#pragma once

#include <QPoint>
#include <QSize>

#include <optional>

// The private move/zoom message's codes (0 zoom in, 4 toggle 1 <-> 20, 8 zoom out; the others
// move the view).
namespace navcode {
constexpr int kZoomIn = 0;
constexpr int kZoomToggle = 4;
constexpr int kZoomOut = 8;
} // namespace navcode

constexpr int kMinCellSize = 1;
constexpr int kMaxCellSize = 20;

// The cell size after a zoom code: in 1 -> 2 -> 4 -> ... -> 20; out the reverse, 2 -> 1; toggle 1
// -> 20 and anything else -> 1. Other codes and sizes at their limit give z unchanged.
int NextCellSize(int z, int code);

struct ZoomInput
{
    QPoint anchor;        // the cursor in the view's client coordinates when the zoom was asked
    QPoint zoomScroll;    // the scroll position of the pattern pane's first view at that moment
    int oldCellSize = 1;
    int newCellSize = 1;
    QSize layerCells;     // layer size in cells
    QSize client;         // the view's client size
    QPoint scroll;        // the view's own scroll position now
    bool controlStrip = false;
    // Control strip: the vertical centre to keep the anchor at (the pattern view's centre);
    // -1: the view's own.
    int centreY = -1;
    // Control strip with centreY: the pattern view's client height, whose scroll range the strip
    // follows; -1: the strip's own.
    int centreHeight = -1;
    bool moveCursor = false; // the view is the one under the cursor
};
struct ZoomResult
{
    std::optional<int> scrollX; // new scroll positions (unset: leave as is)
    std::optional<int> scrollY;
    QPoint cursor;              // where the anchor cell now lies, client coordinates
    bool cursorX = false;       // the horizontal part of cursor is meaningful (moveCursor)
};
// Where the view scrolls so that the anchor cell stays under the cursor (at the client centre
// when the canvas is larger than the window, else clamped and the cursor moves instead).
ZoomResult ZoomAtAnchor(const ZoomInput& input);

// The scroll positions that the zoom anchor is measured from (ZoomInput::zoomScroll) when every
// view of a document window zooms. The anchor is the cursor in the client coordinates of the view
// the mouse made active. From a pattern view: every view measures from the pattern pane's place
// (the pattern views share it, the strip follows it up and down). From the control strip: the
// strip measures from its own place, and the pattern views, which have no cell under the mouse
// sideways, keep the column at their centre.
struct ZoomScrolls
{
    QPoint pattern; // for the pattern views
    QPoint strip;   // for the control strip
};
ZoomScrolls ZoomScrollsFor(QPoint anchor, bool anchorInStrip, QPoint patternScroll, QSize patternClient,
                           QPoint stripScroll);

struct NavigationInput
{
    int code = 0;
    bool flag = false;       // the message's wParam: the view is the active one under the cursor
    bool patternView = true; // kinds 0..12 (false: the control strip)
    int cellSize = 1;
    int scrollRows = 10;     // settings: rows and columns per step
    int scrollCols = 10;
    QPoint scroll;           // current position
    QSize window;            // the view's window size
    QSize pixelSize;         // layer size × cell size
};
// The scroll position after a move code (decreases stop at 0; increases are limited by the
// scrolling itself); unset when the code does not move this view.
std::optional<QPoint> NavigationTarget(const NavigationInput& input);

struct AutoScrollInput
{
    QPoint point;    // the cursor, client coordinates
    QPoint scroll;
    QSize client;
    QSize pixelSize; // the canvas
    QSize total;     // the total scroll size
    int cellSize = 1;
};
struct AutoScrollResult
{
    std::optional<int> x; // new positions to set; unset: no change in that direction
    std::optional<int> y;
};
// Scrolling by one cell while a drag is within one cell of the client's edge, only while the
// cursor lies on the canvas.
AutoScrollResult AutoScrollStep(const AutoScrollInput& input);
