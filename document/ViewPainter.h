// Paints what a cell view shows into an image of its viewport: the background, the visible cells
// at the view's cell size (with the tool's preview drawn on a copy of them and a second layer
// blended over them), the marks of the drawing target, the grid, the part-row markers, the tool's
// frame, the cross-hair and the cell tip. Headless: the view only copies the image to the screen.
//
// Coordinates: the canvas is the layer enlarged z times (one z × z square per cell, cell (0, 0) at
// canvas (0, 0)); the viewport shows canvas pixels scroll .. scroll + viewport size. Painting costs
// what the viewport shows, never what the layer holds.
#pragma once

#include "document/SockDoc.h" // tagCATMAP
#include "tools/CellLayer.h"

#include <QFont>
#include <QImage>
#include <QPoint>
#include <QSize>
#include <QString>

#include <functional>
#include <vector>

class QPainter;

// The grey outside the canvas.
constexpr QRgb kViewBackground = 0xFF808080;

// The visible block of cells: first column and row, and how many of each (0 when nothing is
// visible: a negative scroll position, a scroll position beyond the layer, an empty viewport).
struct VisibleCells
{
    int col0 = 0;
    int row0 = 0;
    int columns = 0;
    int rows = 0;
};
VisibleCells ComputeVisibleCells(int layerWidth, int layerHeight, int cellSize, QPoint scroll, QSize viewport);

// Which grid lines a cell size draws: fine lines from 6, every tenth from 4, the quarter columns
// (W / 4, W / 2, 3W / 4) from 2.
struct GridClasses
{
    bool fine = false;
    bool tens = false;
    bool quarter = false;
};
GridClasses GridClassesFor(int cellSize);

// The colour-table index that a cell of index own shows when a cell of index merged lies under it
// at half opacity: the nearest table colour of the even blend of both colours.
BYTE BlendedIndex(BYTE own, BYTE merged);

// Where the cell tip goes: the rectangle of the text (with five blanks after it, or before it when
// it is flipped to the right) whose bottom-right corner is at the cursor, moved right by its width
// when it would start left of the visible area and down by its height when it would start above
// it. cursor and visible are canvas coordinates; textSize is the measured size of the padded text.
struct CellTipPlacement
{
    QRect rect;            // canvas coordinates
    bool blanksFirst = false;
};
CellTipPlacement PlaceCellTip(QPoint cursor, QSize textSize, const QRect& visible);

struct ViewPaintInput
{
    const CCellLayer* layer = nullptr; // the view's working layer (null or empty: background only)
    int kind = 0;                      // view kind 0..12, 13 the control strip
    int cellSize = 1;                  // 1..20
    QPoint scroll;                     // canvas pixel at the viewport's top-left
    QSize viewport;                    // the image size
    // Layer size × cell size (the canvas); painting stays inside these and inside the layer's own
    // size × cell size.
    int pixelWidth = 0;
    int pixelHeight = 0;
    // The total scroll size when larger than the viewport (the background covers it). The image
    // is the viewport, all of it background outside the canvas, so painting needs no more.
    QSize scrollSize;

    // A second layer shown through this one (pattern views only); null: none.
    const CCellLayer* merged = nullptr;
    // The layer of the smallest drawing target, when this view is not itself a target (pattern
    // views only); its coloured cells get an "x" from cell size 6. Null: no marks.
    const CCellLayer* drawTarget = nullptr;
    bool showGrid = true;
    // Control strip: the number of strip columns, and the values shown in one column instead of
    // its own cells (the rubber column); overrideValue(row) gives the value of a visible row.
    int stripColumns = 0;
    int overrideColumn = -1;
    std::function<BYTE(int row)> overrideValue;
    // The pattern-row ranges to mark (first row, row count); null or empty: none.
    const std::vector<tagCATMAP>* partRows = nullptr;

    // The current tool's preview on a copy of the visible cells: overlay cell (0, 0) is layer
    // cell firstCell. Not set: no preview.
    std::function<void(CCellLayer& overlay, QPoint firstCell)> preview;
    // The current tool's frame over the canvas (the painter's origin is canvas (0, 0)).
    std::function<void(QPainter& painter, int cellSize)> frame;

    // The cursor in viewport coordinates (x or y negative: not over the view).
    QPoint cursor{-1, -1};
    // The cross-hair switch of the main window: a vertical line through the cursor's column when
    // that is in the viewport, a horizontal one through its row when that is (so a partner view
    // that shares only the row shows the horizontal line).
    bool crossHair = false;
    QString tipText;               // the cell tip; empty: none (only the active view shows one)
    QFont font;                    // for the tip and the marks
};

// Paints everything the view shows into image (RGB32 of viewport size; made or resized as needed;
// reused between paints without new allocations).
void PaintCellView(QImage& image, const ViewPaintInput& input);
// The same picture, painted step by step (background, cells, grid each over the whole area): the
// reference the fast path is checked against.
void PaintCellViewPlain(QImage& image, const ViewPaintInput& input);
