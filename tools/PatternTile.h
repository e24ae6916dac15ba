// What the pattern tile control does without a window: the cell under a point of the enlarged
// grid, painting a cell of the shown bitmap, and the enlarged picture with its grid lines.
//
// The control shows a small pattern bitmap that its owner keeps: tiled (mode 0, with a sunken
// edge when the edge flag is set; mode 1 without) or enlarged by the cell size as an editable
// grid (mode 2), where a press or a drag sets a cell to black and a double click sets it white.
#pragma once

#include "platform/WinTypes.h"

#include <QImage>
#include <vector>

class CPatTileLogic
{
public:
    enum Mode
    {
        ModeTile = 0,    // tiled fill, sunken edge when the edge flag is set
        ModePreview = 1, // tiled fill
        ModeEnlarged = 2 // enlarged editable grid
    };

    int m_nMode = ModeTile;
    int m_nCellSize = 1;  // enlargement of mode 2, pixels per cell
    BYTE m_bEdge = FALSE; // mode 0 draws the sunken edge
    BYTE m_bModified = FALSE;

    // Keeps the bitmap (not owned; the owner keeps it alive and frees it) and takes its size in
    // cells (0 x 0 without one). TRUE when a bitmap was given.
    BOOL SetBitmap(QImage* bitmap);
    QImage* Bitmap() const { return m_pBitmap; }
    bool HasBitmap() const { return m_pBitmap && !m_pBitmap->isNull(); }
    int Width() const { return m_nWidth; }
    int Height() const { return m_nHeight; }

    // Mode 2: (0, 0, cell size x width, cell size x height); otherwise the client rectangle.
    RECT GetPatternRect(const RECT& client) const;

    // The cell under a point of the enlarged grid. Only in mode 2 and inside the pattern
    // rectangle (right and bottom edges excluded). A grid line (the first pixel of cells 1 and
    // on) belongs to the cell left of it, or above it; the left and top pixel rows belong to
    // cell 0. (-1, -1) and false otherwise.
    bool HitTestCell(POINT point, POINT* cell) const;

    // Sets the cell under the point to the colour (the nearest entry of the bitmap's colours)
    // when it shows another colour; TRUE when the cell changed.
    BOOL SetCellColor(POINT point, COLORREF colour);

    // Mouse in mode 2: a press or a drag with the left button paints black, a double click
    // white; a change sets the modified flag. True when a cell changed.
    bool OnLButtonDown(POINT point) { return Paint(point, RGB(0, 0, 0)); }
    bool OnMouseDrag(POINT point) { return Paint(point, RGB(0, 0, 0)); }
    bool OnLButtonDblClk(POINT point) { return Paint(point, RGB(255, 255, 255)); }

    // The bitmap enlarged by the cell size with whole cells kept sharp.
    QImage ScaleBitmap() const;
    // The enlarged bitmap with its grid: a black border along the right and bottom edge, and
    // the inner grid lines inverting the pixels they cover.
    QImage DrawZoomed() const;

    // Positions of the inner grid lines: k x cell size for k = 1 .. count - 1.
    static std::vector<int> GridLines(int count, int cellSize);

private:
    bool Paint(POINT point, COLORREF colour);

    QImage* m_pBitmap = nullptr;
    int m_nWidth = 0;
    int m_nHeight = 0;
};
