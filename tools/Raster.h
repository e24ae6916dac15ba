// The raster engine: lines, shapes, fills, block copies, flips, rotations and text on cell layers.
//
// Every function draws into the layer it is given and writes only cells of that layer: shapes,
// lines and points that reach outside it are clipped. The same call serves a tool's preview (on a
// layer of the visible cells, points shifted by the scroll position) and its commit.
//
// Geometry: cell (x, y) is the unit square centred on the point (x, y). Areas are given as RECTs of
// the cells they cover (right and bottom exclusive). A cell belongs to a filled area when its centre
// lies inside; centres exactly on an edge count for the left and top edges only (the usual
// top-left rule), except where a function says otherwise. Angles are degrees, positive turning
// clockwise on the screen (rows grow downwards). Coordinates beyond ±kCoordLimit draw nothing.
#pragma once

#include "platform/WinTypes.h"
#include "tools/CellLayer.h"

#include <QFont>
#include <QPointF>
#include <QSize>
#include <QString>

#include <array>
#include <bitset>
#include <span>
#include <vector>

namespace raster {

inline constexpr double kCoordLimit = double(1 << 28);
inline constexpr int kMaxPenWidth = 64;

// Line ends, numbered as the tool settings store them (0 flat, 1 square, 2 round).
enum class LineCap { Flat = 0, Square = 1, Round = 2 };
// How a polygon's inside is decided where it crosses itself.
enum class FillRule { EvenOdd, Winding };

// Which cells of a source block a copy leaves out.
struct CopyFilter
{
    int keyIndex = -1;                // cells of this index are left out (colour key); -1 for none
    std::bitset<256> skip;            // indices left out (for instance the unmarked colours)
    const CCellLayer* mask = nullptr; // when set: cells whose mask cell is 0 (or missing) are left out

    bool Keeps(const CCellLayer& source, qint64 x, qint64 y) const;
};

// What a filled area is painted with: one index, or a picture tiled over the layer.
struct Brush
{
    BYTE index = 0;
    const CCellLayer* pattern = nullptr; // tiled picture (not owned); nullptr for a solid brush
    POINT origin{0, 0};                  // the layer cell on which the picture's top-left cell lies
    CopyFilter filter;                   // picture cells left out

    static Brush Solid(BYTE index) { return Brush{index, nullptr, {0, 0}, {}}; }
    static Brush Tiled(const CCellLayer& pattern, POINT origin, const CopyFilter& filter = {})
    {
        return Brush{0, &pattern, origin, filter};
    }
};

// How a line is drawn.
struct Pen
{
    BYTE index = 0;
    int width = 1; // cells; values below 1 draw as 1, above kMaxPenWidth as kMaxPenWidth
    LineCap startCap = LineCap::Flat;
    LineCap endCap = LineCap::Flat;
    // Dashes in cells along the line, counted from its start; gaps are left untouched. Solid
    // unless both are positive.
    int dashOn = 0;
    int dashOff = 0;
    // For closed outlines: the stroke lies inside the outline instead of centred on it.
    bool inset = false;
};

// --- Lines -------------------------------------------------------------------------------------

// A straight line from a to b. Width 1 is a Bresenham line holding both end cells (the caps make no
// difference); wider lines cover the cells whose centres lie within the pen's band (width cells
// across; for even widths the extra row or column is on the upper or left side), extended by half
// the width at a square end and rounded at a round end.
void DrawLine(CCellLayer& layer, QPointF a, QPointF b, const Pen& pen);
inline void DrawLine(CCellLayer& layer, POINT a, POINT b, const Pen& pen)
{
    DrawLine(layer, QPointF(a.x, a.y), QPointF(b.x, b.y), pen);
}
// A line of the given length from start in the direction degrees (0 = right, 90 = down).
void DrawLineAtAngle(CCellLayer& layer, QPointF start, double length, double degrees, const Pen& pen);

// Connected lines through the points (closed: back to the first). Wide lines are joined round; the
// pen's caps apply at the two free ends. With pen.inset and closed, a width above 1 is drawn as a
// band of that many cells inside the polygon (the outline cells included).
void DrawPolyline(CCellLayer& layer, std::span<const QPointF> points, const Pen& pen, bool closed = false);
void DrawPolyline(CCellLayer& layer, std::span<const POINT> points, const Pen& pen, bool closed = false);

// The dashed cell line of the line tool: a Bresenham walk from the end with the smaller column, each
// cell taking fore when (dashOn + dashOff) is 0 or its counter mod (dashOn + dashOff) < dashOn, and
// back otherwise (back -1: gap cells keep their index). Widths of 2 or more repeat each cell's
// index on width cells downwards (lines stepping along columns) or to the right (lines stepping
// along rows). A steep upward line counts its dashes from its upper end.
void DrawDashedCellLine(CCellLayer& layer, POINT a, POINT b, int width, BYTE fore, int back, int dashOn, int dashOff);

// --- Shapes ------------------------------------------------------------------------------------

// The cells of box.
void FillRect(CCellLayer& layer, const RECT& box, const Brush& brush);
// A frame width cells wide inside box.
void FrameRect(CCellLayer& layer, const RECT& box, int width, const Brush& brush);

// The ellipse inscribed in box (box's outer edges touch it): cells whose centres lie inside or on it.
void FillEllipse(CCellLayer& layer, const RECT& box, const Brush& brush);
// Its outline, a ring width cells wide inside box.
void FrameEllipse(CCellLayer& layer, const RECT& box, int width, const Brush& brush);

// A rectangle with corners rounded by quarters of a corner.cx × corner.cy ellipse (cells).
void FillRoundRect(CCellLayer& layer, const RECT& box, SIZE corner, const Brush& brush);
void FrameRoundRect(CCellLayer& layer, const RECT& box, SIZE corner, int width, const Brush& brush);

// The eight points of a rhombus in box, clockwise from the top: a box an even number of cells wide
// (high) gets tips two cells wide, so the rhombus is symmetric on the cell grid.
std::array<POINT, 8> RhombusPoints(const RECT& box);
// The rhombus of box, edge cells included (it touches all four sides of the box).
void FillRhombus(CCellLayer& layer, const RECT& box, const Brush& brush);
// Its outline, width cells wide inside it.
void FrameRhombus(CCellLayer& layer, const RECT& box, int width, const Brush& brush);

// A polygon's inside (top-left rule: cells on its right and bottom edges are not covered; draw the
// outline as well to cover them).
void FillPolygon(CCellLayer& layer, std::span<const QPointF> points, FillRule rule, const Brush& brush);
void FillPolygon(CCellLayer& layer, std::span<const POINT> points, FillRule rule, const Brush& brush);

// Whether a point lies inside a polygon (edges count as inside).
bool PointInPolygon(QPointF point, std::span<const QPointF> polygon, FillRule rule = FillRule::EvenOdd);

// --- Splines -----------------------------------------------------------------------------------

// A cardinal spline through the points (tension 0.5 is the usual curve; 0 gives straight lines),
// flattened into short straight pieces; closed joins the last point back to the first smoothly.
std::vector<QPointF> CardinalSpline(std::span<const QPointF> points, double tension = 0.5, bool closed = false);
// The spline drawn with a pen, and a closed spline filled.
void DrawCurve(CCellLayer& layer, std::span<const QPointF> points, const Pen& pen, double tension = 0.5);
void DrawCurve(CCellLayer& layer, std::span<const POINT> points, const Pen& pen, double tension = 0.5);
void FillClosedCurve(CCellLayer& layer, std::span<const QPointF> points, FillRule rule, const Brush& brush,
                     double tension = 0.5);

// --- Blocks ------------------------------------------------------------------------------------

// Copies source with its top-left cell at `at`, leaving out the cells the filter names.
void CopyBlock(CCellLayer& layer, POINT at, const CCellLayer& source, const CopyFilter& filter = {});
// The block mirrored: flip bit 0 left to right, bit 1 top to bottom (both: a half turn).
CCellLayer Flipped(const CCellLayer& source, int flip);
// A point turned about a pivot.
QPointF RotateAbout(QPointF point, QPointF pivot, double degrees);
// Draws source placed with its top-left cell at `at` and turned about pivot (layer coordinates) by
// degrees. Each cell of the layer under the turned block takes the source cell its centre falls in
// (nearest cell, so only the source's indices appear); the filter leaves cells out. Multiples of
// 90 degrees turn the cells exactly.
void DrawRotatedBlock(CCellLayer& layer, const CCellLayer& source, POINT at, QPointF pivot, double degrees,
                      const CopyFilter& filter = {});
// The four corners of the turned block (outer cell edges), clockwise from the top-left; for hit tests
// with PointInPolygon.
std::array<QPointF, 4> RotatedBlockCorners(const CCellLayer& source, POINT at, QPointF pivot, double degrees);

// --- Text --------------------------------------------------------------------------------------
// These need a QGuiApplication (fonts).

// The text's size in cells: the measured width and height plus one, cut to whole cells.
QSize MeasureText(const QString& text, const QFont& font);
// The text rendered without smoothing into a MeasureText-sized mask: 1 where a glyph covers the
// cell, 0 elsewhere. Empty for an empty text or a size beyond 16384 cells a side or 2^24 cells.
CCellLayer RenderTextMask(const QString& text, const QFont& font);
// Draws the text in index with its top-left cell at anchor, flipped by flip (bits as Flipped) and
// turned about the anchor by degrees. With index == keyIndex nothing is drawn (the colour key).
void DrawText(CCellLayer& layer, const QString& text, const QFont& font, POINT anchor, double degrees, int flip,
              BYTE index, int keyIndex = -1);

} // namespace raster
