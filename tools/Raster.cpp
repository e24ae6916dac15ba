/*
 * Draws lines, frames, fills, splines, cell blocks and text into a CCellLayer of byte cells, with
 * cell centres at whole coordinates and drawing clipped to the layer. Fills and frames are worked
 * out row by row as column ranges and end in PaintSpan, which applies the solid or patterned
 * brush. Curves are first flattened to points and then go the way of polylines or polygons, while
 * text becomes a 0/1 mask that is drawn as a rotated block. The calls share no state: the dash
 * position is handed from one piece of an outline to the next as a phase. Lines and shapes with a
 * non-finite or too large coordinate are dropped as a whole.
 */
#include "tools/Raster.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

namespace raster {
namespace {

// Tiny offsets of the sample point inside a cell: a centre lying exactly on an edge then belongs to
// the shape on the edge's lower or right side, so left and top edges are covered, right and bottom
// ones are not. The two differ so that diagonal edges get the same treatment.
constexpr double kBiasX = 1e-6;
constexpr double kBiasY = 1.3e-6;
// Slack in cells for the "inside or on" tests, so that a centre computed a rounding error away
// from an edge still counts as lying on it.
constexpr double kEps = 1e-7;

// The limit also bounds what is later cast to qint64, because casting a double that does not fit
// is undefined. NaN and infinity fail the first test.
bool Sane(double v) { return std::isfinite(v) && std::fabs(v) <= kCoordLimit; }
bool Sane(QPointF p) { return Sane(p.x()) && Sane(p.y()); }
bool Sane(POINT p) { return Sane(double(p.x)) && Sane(double(p.y)); }
bool SaneRect(const RECT& r) { return Sane(double(r.left)) && Sane(double(r.top)) && Sane(double(r.right)) && Sane(double(r.bottom)); }

// The remainder of a negative number is negative in C++, so it is shifted up: Mod(-1, 8) is 7.
// Patterns and dashes thereby run on evenly to the left of their origin. n must be positive.
qint64 Mod(qint64 a, qint64 n) { const qint64 r = a % n; return r < 0 ? r + n : r; }
// Halves go up on both sides of zero: 2.5 becomes 3 and -2.5 becomes -2, so the rounding does not
// change its direction at the layer's origin.
qint64 RoundCell(double v) { return static_cast<qint64>(std::floor(v + 0.5)); }
int PenWidth(int w) { return std::clamp(w, 1, kMaxPenWidth); }

// Lets the copy loops skip Keeps for a filter that would refuse nothing. It leaves out the bounds
// check in Keeps as well, so the callers must already have source coordinates inside the source.
bool TrivialFilter(const CopyFilter& f) { return f.keyIndex < 0 && f.mask == nullptr && f.skip.none(); }

// Paints cells x0..x1 (inclusive) of row y, clipped to the layer.
void PaintSpan(CCellLayer& layer, qint64 y, qint64 x0, qint64 x1, const Brush& brush)
{
    BYTE* row = layer.Row(y);
    if (!row) return;
    x0 = std::max<qint64>(x0, 0);
    x1 = std::min<qint64>(x1, layer.Width() - 1);
    // Callers may pass empty ranges with x0 past x1, for instance between two close polygon
    // crossings. Without this test the length given to memset would wrap to a huge size.
    if (x0 > x1) return;
    if (!brush.pattern) {
        std::memset(row + x0, brush.index, static_cast<size_t>(x1 - x0 + 1));
        return;
    }
    const CCellLayer& pat = *brush.pattern;
    // An empty pattern would make Mod divide by zero below.
    if (pat.IsEmpty()) return;
    const qint64 py = Mod(y - brush.origin.y, pat.Height());
    const bool trivial = TrivialFilter(brush.filter);
    const BYTE* src = pat.Row(py);
    const qint64 pw = pat.Width();
    // Taken from the clipped x0, so the pattern stays fixed to brush.origin wherever a span
    // starts. With pattern width 8, origin 3 and x0 = 1, px is Mod(-2, 8) = 6.
    qint64 px = Mod(x0 - brush.origin.x, pw);
    for (qint64 x = x0; x <= x1; ++x) {
        // A pattern cell that the filter refuses leaves the layer's cell as it was.
        if (trivial || brush.filter.Keeps(pat, px, py)) row[x] = src[px];
        if (++px == pw) px = 0;
    }
}

void PaintCell(CCellLayer& layer, qint64 x, qint64 y, const Brush& brush)
{
    if (layer.Contains(x, y)) PaintSpan(layer, y, x, x, brush);
}

// A dash pattern counted in steps along a line. Unless both lengths are positive it is inactive
// and the line is solid. With on = 3 and off = 2, steps 0 to 2 are drawn, 3 and 4 are left out,
// and step 5 starts the next dash.
struct Dash
{
    int on = 0;
    int off = 0;
    bool Active() const { return on > 0 && off > 0; }
    // Whether the cell at step k along the line lies in a dash.
    bool On(qint64 k) const { return !Active() || Mod(k, qint64(on) + off) < on; }
};

// Bresenham line with both end cells; steps outside the layer along the major axis are skipped
// without walking them. Dash steps are counted from phase. Returns the number of steps.
qint64 ThinLine(CCellLayer& layer, qint64 x0, qint64 y0, qint64 x1, qint64 y1, const Brush& brush,
                const Dash& dash, qint64 phase, bool skipFirst)
{
    const qint64 dx = x1 - x0, dy = y1 - y0;
    const qint64 adx = dx < 0 ? -dx : dx, ady = dy < 0 ? -dy : dy;
    const int sx = dx < 0 ? -1 : 1, sy = dy < 0 ? -1 : 1;
    // A perfect diagonal counts as x-major. The choice makes minor at most major, so the line
    // advances exactly one cell per step on its major axis and leaves no gaps.
    const bool xMajor = adx >= ady;
    const qint64 major = xMajor ? adx : ady, minor = xMajor ? ady : adx;
    // Range of steps whose major coordinate lies in the layer.
    const qint64 start = xMajor ? x0 : y0;
    const int dir = xMajor ? sx : sy;
    const qint64 limit = (xMajor ? layer.Width() : layer.Height()) - 1;
    qint64 lo, hi;
    // Solves 0 <= start + dir * j <= limit for j. A line going left from start = 10 in a layer 8
    // wide (limit 7) gets lo = 3 and hi = 10, so the three steps outside are not visited.
    if (dir > 0) { lo = -start; hi = limit - start; }
    else { lo = start - limit; hi = start; }
    // In a polyline the shared corner was already handled as the last step of the piece before, so
    // the next piece starts at step 1.
    lo = std::max<qint64>({lo, 0, skipFirst ? 1 : 0});
    hi = std::min<qint64>(hi, major);
    for (qint64 j = lo; j <= hi; ++j) {
        // j counts from the true start of the line and not from the clipped one, so dashes do not
        // shift when part of the line lies outside the layer.
        if (!dash.On(phase + j)) continue;
        // Rounds j * minor / major to the nearest cell, halves going away from the start. With
        // major 4 and minor 2, steps 0 to 4 give offsets 0, 1, 1, 2, 2. A single-point line has
        // major 0 and must not reach the division.
        const qint64 m = major == 0 ? 0 : (2 * j * minor + major) / (2 * major);
        const qint64 x = xMajor ? x0 + sx * j : x0 + sx * m;
        const qint64 y = xMajor ? y0 + sy * m : y0 + sy * j;
        PaintCell(layer, x, y, brush);
    }
    // The full length is returned even when steps were clipped, because the caller adds it to the
    // phase of the next piece.
    return major;
}

// A cell (offset px, py from the end point; s across the line) in the round end of radius r of a
// wide line whose band covers -r <= s < r: inside the circle, or on it where the band would take
// the cell, so that a tie is broken alike at both ends of the line.
bool RoundEndHit(double px, double py, double s, double r)
{
    // Works on squared distances to save the root. The tolerance grows with the radius, as the
    // rounding error of the squares does.
    const double d2 = px * px + py * py, r2 = r * r;
    const double tie = 1e-9 * std::max(r2, 1.0);
    if (d2 < r2 - tie) return true;
    if (d2 > r2 + tie) return false;
    // On the circle itself the half-open band decides: for r = 1 a cell at s = -1 is taken and one
    // at s = 1 is not.
    return s >= -r - kEps && s < r - kEps;
}

// The x range [xa, xb] of the part of segment a-b that lies within reach of row y; false when no
// part of it does.
bool SegmentSpanNearRow(QPointF a, QPointF b, double y, double reach, double* xa, double* xb)
{
    const double vx = b.x() - a.x(), vy = b.y() - a.y();
    // A nearly level segment would divide by almost zero below. It is either within reach over its
    // full length or not at all.
    if (std::fabs(vy) < 1e-12) {
        if (std::fabs(y - a.y()) > reach) return false;
        *xa = std::min(a.x(), b.x());
        *xb = std::max(a.x(), b.x());
        return true;
    }
    // t0 and t1 are where the segment meets the lines y - reach and y + reach, then cut to the
    // segment's own 0..1. From (0,0) to (10,10) with y = 5 and reach = 2 they are 0.3 and 0.7,
    // which gives x from 3 to 7.
    double t0 = (y - reach - a.y()) / vy, t1 = (y + reach - a.y()) / vy;
    if (t0 > t1) std::swap(t0, t1);
    t0 = std::max(t0, 0.0);
    t1 = std::min(t1, 1.0);
    if (t0 > t1) return false;
    *xa = a.x() + t0 * vx;
    *xb = a.x() + t1 * vx;
    if (*xa > *xb) std::swap(*xa, *xb);
    return true;
}

// A straight piece of a wide line from a to b: the band of `width` cells around it, extended at a
// square end, rounded at a round end. Dash steps are counted from phase (cells along the line).
void ThickSegment(CCellLayer& layer, QPointF a, QPointF b, int width, LineCap capA, LineCap capB,
                  const Brush& brush, const Dash& dash, double phase)
{
    // Each candidate cell is expressed in the line's own axes, t along it from a and s across it,
    // and tested against the band and then the round ends.
    const double half = width / 2.0;
    const double vx = b.x() - a.x(), vy = b.y() - a.y();
    const double len = std::hypot(vx, vy);
    // A segment of zero length has no direction and is treated as running along x. A single point
    // thus still gives a mark: a disc with round ends, a square with square ones.
    const double ux = len > 0 ? vx / len : 1.0, uy = len > 0 ? vy / len : 0.0;
    // The normal, pointing down (or right for a vertical line), whatever the line's direction.
    double nx = -uy, ny = ux;
    // Fixing the normal's side makes a and b interchangeable for the cells on the band's rim. A
    // level line of width 2 at y = 5 covers rows 4 and 5 whichever way it runs.
    if (ny < 0 || (ny == 0 && nx < 0)) { nx = -nx; ny = -ny; }
    const double extA = capA == LineCap::Square ? half : 0.0;
    const double extB = capB == LineCap::Square ? half : 0.0;
    // The farthest covered point is the corner of a square end, about 1.42 * half from the end
    // point, so 1.5 * half suffices and the extra cell absorbs rounding.
    const double reach = half * 1.5 + 1.0; // every covered centre lies within this of the segment

    const qint64 rowLo = std::max<qint64>(0, static_cast<qint64>(std::floor(std::min(a.y(), b.y()) - reach)));
    const qint64 rowHi = std::min<qint64>(layer.Height() - 1, static_cast<qint64>(std::ceil(std::max(a.y(), b.y()) + reach)));
    for (qint64 y = rowLo; y <= rowHi; ++y) {
        // The part of the segment within reach of this row, widened by reach.
        double xa, xb;
        if (!SegmentSpanNearRow(a, b, double(y), reach, &xa, &xb)) continue;
        const qint64 colLo = std::max<qint64>(0, static_cast<qint64>(std::floor(xa - reach)));
        const qint64 colHi = std::min<qint64>(layer.Width() - 1, static_cast<qint64>(std::ceil(xb + reach)));
        for (qint64 x = colLo; x <= colHi; ++x) {
            const double px = double(x) - a.x(), py = double(y) - a.y();
            const double t = px * ux + py * uy;
            const double s = px * nx + py * ny;
            // The band is half open across the line, so an even width covers exactly that many
            // rows of a level line. Along the line both ends are closed: a flat-ended line from x
            // = 0 to 10 covers columns 0 to 10, as the thin line does.
            bool inside = s >= -half - kEps && s < half - kEps && t >= -extA - kEps && t <= len + extB + kEps;
            if (!inside && capA == LineCap::Round) inside = RoundEndHit(px, py, s, half);
            if (!inside && capB == LineCap::Round) inside = RoundEndHit(double(x) - b.x(), double(y) - b.y(), s, half);
            if (!inside) continue;
            // Inside a start cap t is negative and the pattern runs on backwards. With on = 3, off
            // = 2 and phase 0, step -1 counts as step 4 and stays blank.
            if (dash.Active() && !dash.On(static_cast<qint64>(std::floor(phase + t + 0.5)))) continue;
            PaintSpan(layer, y, x, x, brush);
        }
    }
}

// Projects p onto the segment and measures to the projected point. When a and b coincide t stays 0
// and the result is the distance to a.
double SegmentDistance(QPointF p, QPointF a, QPointF b)
{
    const double vx = b.x() - a.x(), vy = b.y() - a.y();
    const double l2 = vx * vx + vy * vy;
    double t = l2 > 0 ? ((p.x() - a.x()) * vx + (p.y() - a.y()) * vy) / l2 : 0.0;
    // A projection beyond either end is pulled back to that end, otherwise the distance to the
    // endless line would be measured.
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(p.x() - (a.x() + t * vx), p.y() - (a.y() + t * vy));
}

// Winding number and even-odd parity of a point (no edge test).
int Winding(QPointF p, std::span<const QPointF> poly, bool* odd)
{
    int wind = 0;
    bool parity = false;
    const size_t n = poly.size();
    for (size_t i = 0; i < n; ++i) {
        const QPointF a = poly[i], b = poly[(i + 1) % n];
        // An edge counts when exactly one of its ends has y at or above the point's row. A corner
        // passed by two edges is then counted once, and level edges drop out, which keeps the
        // divisor below from being zero.
        if ((a.y() <= p.y()) == (b.y() <= p.y())) continue;
        const double x = a.x() + (p.y() - a.y()) * (b.x() - a.x()) / (b.y() - a.y());
        // Crossings to the right of the point are counted: +1 for an edge going down the layer, -1
        // for one going up.
        if (x > p.x()) {
            parity = !parity;
            wind += b.y() > a.y() ? 1 : -1;
        }
    }
    if (odd) *odd = parity;
    return wind;
}

struct Box
{
    qint64 x0, y0, x1, y1; // inclusive
    bool Empty() const { return x0 > x1 || y0 > y1; }
};

// The points' bounding box widened by grow and cut to the layer. pts must not be empty, since
// pts[0] is read, and the values must have passed AllSane before the casts. A polygon wholly
// outside gives a reversed range, so loops over it do not run.
Box PolygonBox(std::span<const QPointF> pts, const CCellLayer& layer, double grow)
{
    double minX = pts[0].x(), maxX = minX, minY = pts[0].y(), maxY = minY;
    for (const QPointF& p : pts) {
        minX = std::min(minX, p.x()); maxX = std::max(maxX, p.x());
        minY = std::min(minY, p.y()); maxY = std::max(maxY, p.y());
    }
    return Box{std::max<qint64>(0, static_cast<qint64>(std::floor(minX - grow))),
               std::max<qint64>(0, static_cast<qint64>(std::floor(minY - grow))),
               std::min<qint64>(layer.Width() - 1, static_cast<qint64>(std::ceil(maxX + grow))),
               std::min<qint64>(layer.Height() - 1, static_cast<qint64>(std::ceil(maxY + grow)))};
}

bool AllSane(std::span<const QPointF> pts)
{
    return std::all_of(pts.begin(), pts.end(), [](QPointF p) { return Sane(p); });
}

std::vector<QPointF> ToF(std::span<const POINT> pts)
{
    std::vector<QPointF> out;
    out.reserve(pts.size());
    for (const POINT& p : pts) out.emplace_back(p.x, p.y);
    return out;
}

void FillPolygonF(CCellLayer& layer, std::span<const QPointF> pts, FillRule rule, const Brush& brush);

// Columns (merged, ascending, inclusive) of row y lying within reach of some edge of the polygon.
std::vector<std::pair<qint64, qint64>> NearEdges(std::span<const QPointF> pts, qint64 y, double reach, const Box& box)
{
    std::vector<std::pair<qint64, qint64>> spans;
    const size_t n = pts.size();
    for (size_t i = 0; i < n; ++i) {
        const QPointF a = pts[i], b = pts[(i + 1) % n];
        double xa, xb;
        if (!SegmentSpanNearRow(a, b, double(y), reach, &xa, &xb)) continue;
        // SegmentSpanNearRow gives the part of the edge itself, so reach is added again sideways
        // to include cells beside it.
        const qint64 c0 = std::max<qint64>(box.x0, static_cast<qint64>(std::floor(xa - reach)));
        const qint64 c1 = std::min<qint64>(box.x1, static_cast<qint64>(std::ceil(xb + reach)));
        if (c0 <= c1) spans.emplace_back(c0, c1);
    }
    // The merge below compares each span with the last merged one alone, which works only when
    // they come in ascending order of their first column.
    std::sort(spans.begin(), spans.end());
    std::vector<std::pair<qint64, qint64>> merged;
    for (const auto& s : spans) {
        // Touching spans are joined too, so 2..5 and 6..9 become 2..9. No column appears twice,
        // and PolygonCells tests each cell of a row once.
        if (!merged.empty() && s.first <= merged.back().second + 1) merged.back().second = std::max(merged.back().second, s.second);
        else merged.push_back(s);
    }
    return merged;
}

// Cells inside or on the polygon within `width` cells of its outline (width <= 0: all of them). The
// outline runs through the centres of its own cells, so the band reaches width - 1/2 inwards.
void PolygonCells(CCellLayer& layer, std::span<const QPointF> pts, int width, const Brush& brush)
{
    if (pts.empty() || !AllSane(pts) || layer.IsEmpty()) return;
    // The span fill leaves out cells centred on right and bottom edges. The loop below adds those
    // lying on the outline, which makes the filled shape symmetric.
    if (width <= 0 && pts.size() >= 3) FillPolygonF(layer, pts, FillRule::EvenOdd, brush); // then the edges
    const Box box = PolygonBox(pts, layer, 0.0);
    // Width 3 gives 2.5, so along a straight edge the cells at depths 0, 1 and 2 are taken. For a
    // fill the limit shrinks to the outline itself.
    const double limit = width > 0 ? width - 0.5 + kEps : kEps;
    const size_t n = pts.size();
    for (qint64 y = box.y0; y <= box.y1; ++y)
        for (const auto& [x0, x1] : NearEdges(pts, y, limit + 1.0, box))
            for (qint64 x = x0; x <= x1; ++x) {
                const QPointF c{double(x), double(y)};
                double dist = 1e300;
                // The distance to the nearest edge, the closing one from the last point to the
                // first included.
                for (size_t i = 0; i < n; ++i) dist = std::min(dist, SegmentDistance(c, pts[i], pts[(i + 1) % n]));
                if (dist > limit) continue;
                bool odd = false;
                // The distance has no sign, so parity must tell inner cells from outer ones just
                // as near. On the outline parity is unreliable, which is why a distance of about
                // zero is accepted without it.
                Winding(c, pts, &odd);
                if (odd || dist <= kEps) PaintCell(layer, x, y, brush);
            }
}

// The cells of row y covered by a box with corners rounded by ellipse quarters of radii (ra, rb):
// centres inside or on the outline. False when the row holds none.
bool RoundedRowSpan(double l, double t, double r, double b, double ra, double rb, qint64 y, qint64* x0, qint64* x1)
{
    // Outer edges of the box's cells.
    const double L = l - 0.5, T = t - 0.5, R = r - 0.5, B = b - 0.5;
    const double cy = double(y);
    if (cy < T - kEps || cy > B + kEps || R <= L || B <= T) return false;
    // Rows clear of the corners use the box's outer edges: l = 2 and r = 6 give 1.5 to 5.5, so
    // cells 2 to 5. The box's right column is excluded.
    double from = L, to = R;
    if (ra > 0 && rb > 0) {
        double dy = 0.0;
        if (cy < T + rb) dy = T + rb - cy;
        else if (cy > B - rb) dy = cy - (B - rb);
        // dy is how far the row's centre reaches into a corner zone, and hw the ellipse's half
        // width there. For a box 0..10 with both radii 5, row 0 has dy = 4.5, v = 0.19 and hw =
        // 2.18, so the row runs from 2.32 to 6.68 and covers cells 3 to 6.
        if (dy > 0) {
            const double v = 1.0 - (dy / rb) * (dy / rb);
            if (v < -kEps) return false;
            const double hw = ra * std::sqrt(std::max(v, 0.0));
            from = L + ra - hw;
            to = R - ra + hw;
        }
    }
    *x0 = static_cast<qint64>(std::ceil(from - kEps));
    *x1 = static_cast<qint64>(std::floor(to + kEps));
    // Near the tip of a narrow ellipse the outline can pass between two centres, and then the row
    // has no cells.
    return *x0 <= *x1;
}

// Fills (width <= 0) or frames a rounded box; radii in cells.
void RoundedShape(CCellLayer& layer, const RECT& box, double ra, double rb, int width, const Brush& brush)
{
    if (!SaneRect(box) || layer.IsEmpty()) return;
    const double l = box.left, t = box.top, r = box.right, b = box.bottom;
    if (r <= l || b <= t) return;
    const qint64 y0 = std::max<qint64>(box.top, 0), y1 = std::min<qint64>(qint64(box.bottom) - 1, layer.Height() - 1);
    // A hole must remain between both sides, otherwise the frame becomes a solid shape: with width
    // 3 a box 6 cells wide fails 6 < 6 and is filled.
    const bool ring = width > 0 && 2.0 * width < r - l && 2.0 * width < b - t;
    for (qint64 y = y0; y <= y1; ++y) {
        qint64 o0, o1;
        if (!RoundedRowSpan(l, t, r, b, ra, rb, y, &o0, &o1)) continue;
        qint64 i0, i1;
        // The hole is the same kind of shape shrunk by width on each side, its radii shrunk
        // likewise and square once they reach 0. Rows of the top and bottom bars miss the hole and
        // are painted in full below.
        if (ring && RoundedRowSpan(l + width, t + width, r - width, b - width, std::max(ra - width, 0.0),
                                   std::max(rb - width, 0.0), y, &i0, &i1)) {
            // The cuts against o1 and o0 keep both side pieces within the outer outline.
            PaintSpan(layer, y, o0, std::min(o1, i0 - 1), brush);
            PaintSpan(layer, y, std::max(o0, i1 + 1), o1, brush);
        } else {
            PaintSpan(layer, y, o0, o1, brush);
        }
    }
}

void FillPolygonF(CCellLayer& layer, std::span<const QPointF> pts, FillRule rule, const Brush& brush)
{
    if (pts.size() < 3 || !AllSane(pts) || layer.IsEmpty()) return;
    const Box box = PolygonBox(pts, layer, 1.0);
    struct Crossing { double x; int dir; };
    std::vector<Crossing> xs;
    const size_t n = pts.size();
    for (qint64 y = box.y0; y <= box.y1; ++y) {
        // The sample line lies slightly below the row's centre, so a top edge at y = 2 takes in
        // row 2 while a bottom edge at y = 5 leaves out row 5.
        const double sy = double(y) + kBiasY;
        xs.clear();
        for (size_t i = 0; i < n; ++i) {
            const QPointF a = pts[i], b = pts[(i + 1) % n];
            // The same half-open test as in Winding: corners are not counted twice and level edges
            // add no crossing, so the division below is defined.
            if ((a.y() <= sy) == (b.y() <= sy)) continue;
            xs.push_back({a.x() + (sy - a.y()) * (b.x() - a.x()) / (b.y() - a.y()), b.y() > a.y() ? 1 : -1});
        }
        // The winding number is built up from left to right, and even-odd pairs neighbours by
        // position, so both rules depend on this order.
        std::sort(xs.begin(), xs.end(), [](const Crossing& p, const Crossing& q) { return p.x < q.x; });
        int wind = 0;
        for (size_t i = 0; i + 1 < xs.size(); ++i) {
            wind += xs[i].dir;
            const bool in = rule == FillRule::EvenOdd ? (i % 2 == 0) : wind != 0;
            if (!in) continue;
            // Cells whose biased centre lies strictly between the two crossings.
            const double xa = xs[i].x - kBiasX, xb = xs[i + 1].x - kBiasX;
            // Clamping comes before the casts, so that far-off crossings cannot give extreme cell
            // numbers. Crossings at 2 and 5 become 1.999999 and 4.999999, which gives c0 = 2 and
            // c1 = 4: the left edge is covered and the right one is not.
            const qint64 c0 = static_cast<qint64>(std::floor(std::max(xa, -1.0))) + 1;
            const qint64 c1 = static_cast<qint64>(std::ceil(std::min(xb, double(layer.Width())))) - 1;
            PaintSpan(layer, y, c0, c1, brush);
        }
    }
}

} // namespace

// Decides whether a source cell is copied. The coordinates are those of the source, and the mask
// is read with the same ones, so it lines up with the source and not with the layer.
bool CopyFilter::Keeps(const CCellLayer& source, qint64 x, qint64 y) const
{
    const int v = source.Get(x, y);
    // Must come before the skip test, where the cast would turn a negative value into a huge
    // index. It also means that a negative keyIndex matches no cell.
    if (v < 0) return false;
    if (mask && mask->Value(x, y, 0) == 0) return false;
    if (v == keyIndex) return false;
    return !skip.test(static_cast<size_t>(v));
}

// --- Lines ---------------------------------------------------------------------------------------

void DrawLine(CCellLayer& layer, QPointF a, QPointF b, const Pen& pen)
{
    if (!Sane(a) || !Sane(b) || layer.IsEmpty()) return;
    const Brush brush = Brush::Solid(pen.index);
    const Dash dash{pen.dashOn, pen.dashOff};
    // A width of 1 takes the integer line, which rounds both ends to cells and does not use the
    // caps. Wider lines keep the fractional end points.
    const int width = PenWidth(pen.width);
    if (width == 1)
        ThinLine(layer, RoundCell(a.x()), RoundCell(a.y()), RoundCell(b.x()), RoundCell(b.y()), brush, dash, 0, false);
    else
        ThickSegment(layer, a, b, width, pen.startCap, pen.endCap, brush, dash, 0.0);
}

void DrawLineAtAngle(CCellLayer& layer, QPointF start, double length, double degrees, const Pen& pen)
{
    if (!Sane(start) || !std::isfinite(length) || !std::isfinite(degrees)) return;
    // Positive angles turn clockwise on screen, since y grows downwards: 90 degrees leads straight
    // down from start. DrawLine checks the computed end point, so an excessive length draws
    // nothing.
    DrawLine(layer, start, RotateAbout(QPointF(start.x() + length, start.y()), start, degrees), pen);
}

void DrawPolyline(CCellLayer& layer, std::span<const QPointF> points, const Pen& pen, bool closed)
{
    if (points.empty() || !AllSane(points) || layer.IsEmpty()) return;
    const int width = PenWidth(pen.width);
    const Brush brush = Brush::Solid(pen.index);
    // An inset outline is drawn as a band inside the polygon, so the joins, caps and dashes of the
    // normal path do not apply to it.
    if (closed && pen.inset && width > 1 && points.size() >= 3) {
        PolygonCells(layer, points, width, brush);
        return;
    }
    const Dash dash{pen.dashOn, pen.dashOff};
    const size_t n = points.size();
    if (n == 1) {
        DrawLine(layer, points[0], points[0], pen);
        return;
    }
    // A closed outline has one more piece, from the last point back to the first; the index modulo
    // n below supplies its end.
    const size_t segments = closed ? n : n - 1;
    if (width == 1) {
        qint64 phase = 0;
        for (size_t i = 0; i < segments; ++i) {
            const QPointF a = points[i], b = points[(i + 1) % n];
            // The step count carries the dash pattern round corners: after pieces of 4 and 3 steps
            // the third starts at phase 7.
            phase += ThinLine(layer, RoundCell(a.x()), RoundCell(a.y()), RoundCell(b.x()), RoundCell(b.y()), brush,
                              dash, phase, i > 0);
        }
        return;
    }
    // Inner ends are joined round (unless dashed, where a join would fill a gap).
    const LineCap join = dash.Active() ? LineCap::Flat : LineCap::Round;
    double phase = 0.0;
    for (size_t i = 0; i < segments; ++i) {
        const QPointF a = points[i], b = points[(i + 1) % n];
        // The pen's own caps belong to the two free ends of an open line. A closed outline has
        // none, so its pieces use the join at both ends.
        const LineCap capA = (!closed && i == 0) ? pen.startCap : join;
        const LineCap capB = (!closed && i + 1 == segments) ? pen.endCap : join;
        ThickSegment(layer, a, b, width, capA, capB, brush, dash, phase);
        // The true length is added, unrounded, so that rounding errors do not build up over many
        // short pieces such as those of a flattened curve.
        phase += std::hypot(b.x() - a.x(), b.y() - a.y());
    }
}

void DrawPolyline(CCellLayer& layer, std::span<const POINT> points, const Pen& pen, bool closed)
{
    const std::vector<QPointF> f = ToF(points);
    DrawPolyline(layer, f, pen, closed);
}

void DrawDashedCellLine(CCellLayer& layer, POINT a, POINT b, int width, BYTE fore, int back, int dashOn, int dashOff)
{
    if (!Sane(a) || !Sane(b) || layer.IsEmpty()) return;
    // Makes dx zero or positive, so the branches below differ in dy alone. A vertical line is not
    // swapped, but its dashes count from the upper end either way: k is j going down and major - j
    // going up.
    if (a.x > b.x) std::swap(a, b);
    const qint64 x0 = a.x, y0 = a.y, dx = qint64(b.x) - a.x, dy = qint64(b.y) - a.y;
    const int w = PenWidth(width);
    // Unlike Dash, on = 0 with a positive off is a valid pattern here and gives every step the
    // back colour. A period of 0 means a solid line.
    const qint64 on = std::max(dashOn, 0), period = on + std::max(dashOff, 0);
    auto paint = [&](qint64 x, qint64 y, qint64 k, bool alongColumns) {
        int colour = fore;
        if (period != 0 && k % period >= on) colour = back;
        // A back value outside 0..255, such as -1, leaves the gaps untouched.
        if (colour < 0 || colour > 255) return;
        // The width grows down or to the right from the line and is not centred: width 3 on a
        // level line at y = 5 covers rows 5, 6 and 7.
        for (int i = 0; i < w; ++i) {
            if (alongColumns) layer.Set(x, y + i, static_cast<BYTE>(colour));
            else layer.Set(x + i, y, static_cast<BYTE>(colour));
        }
    };
    // Walks `major` + 1 steps; step j advances the minor coordinate (2·j·minor + major) / (2·major)
    // times, as the error term of the classic walk does. Only steps whose major coordinate can touch
    // the layer are visited.
    auto minorAt = [](qint64 j, qint64 major, qint64 minor) { return major == 0 ? 0 : (2 * j * minor + major) / (2 * major); };
    const qint64 W = layer.Width(), H = layer.Height();
    if (dx == dy) {
        for (qint64 j = std::max<qint64>(0, -x0); j <= std::min(dx, W - 1 - x0); ++j) paint(x0 + j, y0 + j, j, true);
    } else if (dy > dx) {
        // Steep downwards: one row per step, width to the right.
        for (qint64 j = std::max<qint64>(0, -y0); j <= std::min(dy, H - 1 - y0); ++j)
            paint(x0 + minorAt(j, dy, dx), y0 + j, j, false);
    } else if (dy > 0) {
        for (qint64 j = std::max<qint64>(0, -x0); j <= std::min(dx, W - 1 - x0); ++j)
            paint(x0 + j, y0 + minorAt(j, dx, dy), j, true);
    } else if (-dy > dx) {
        // Steep upwards: the dash counter runs down to 0 at the upper end.
        const qint64 major = -dy;
        for (qint64 j = std::max<qint64>(0, y0 - (H - 1)); j <= std::min(major, y0); ++j)
            paint(x0 + minorAt(j, major, dx), y0 - j, major - j, false);
    } else {
        // Level lines and the upward diagonal end up here too. The dash counter runs from the left
        // end, in contrast to the steep upward case.
        for (qint64 j = std::max<qint64>(0, -x0); j <= std::min(dx, W - 1 - x0); ++j)
            paint(x0 + j, y0 - minorAt(j, dx, -dy), j, true);
    }
}

// --- Shapes --------------------------------------------------------------------------------------

void FillRect(CCellLayer& layer, const RECT& box, const Brush& brush) { RoundedShape(layer, box, 0, 0, 0, brush); }

// PenWidth lifts the width to at least 1, because RoundedShape would take 0 or less as a request
// to fill. The other frame functions rely on the same step.
void FrameRect(CCellLayer& layer, const RECT& box, int width, const Brush& brush)
{
    RoundedShape(layer, box, 0, 0, PenWidth(width), brush);
}

void FillEllipse(CCellLayer& layer, const RECT& box, const Brush& brush)
{
    // With radii of half the box the four corner quarters meet and form a full ellipse. The sides
    // are widened to double before subtracting, so that the difference cannot overflow LONG.
    RoundedShape(layer, box, (double(box.right) - box.left) / 2.0, (double(box.bottom) - box.top) / 2.0, 0, brush);
}

void FrameEllipse(CCellLayer& layer, const RECT& box, int width, const Brush& brush)
{
    RoundedShape(layer, box, (double(box.right) - box.left) / 2.0, (double(box.bottom) - box.top) / 2.0,
                 PenWidth(width), brush);
}

void FillRoundRect(CCellLayer& layer, const RECT& box, SIZE corner, const Brush& brush)
{
    // corner holds full ellipse axes, hence the halving. An axis longer than the box is cut to it:
    // cx = 8 on a box 6 wide gives ra = 3. Negative axes give square corners.
    const double ra = std::min<double>(std::max<LONG>(corner.cx, 0), double(box.right) - box.left) / 2.0;
    const double rb = std::min<double>(std::max<LONG>(corner.cy, 0), double(box.bottom) - box.top) / 2.0;
    RoundedShape(layer, box, ra, rb, 0, brush);
}

void FrameRoundRect(CCellLayer& layer, const RECT& box, SIZE corner, int width, const Brush& brush)
{
    const double ra = std::min<double>(std::max<LONG>(corner.cx, 0), double(box.right) - box.left) / 2.0;
    const double rb = std::min<double>(std::max<LONG>(corner.cy, 0), double(box.bottom) - box.top) / 2.0;
    RoundedShape(layer, box, ra, rb, PenWidth(width), brush);
}

std::array<POINT, 8> RhombusPoints(const RECT& box)
{
    // Right and bottom are exclusive in the box, so the last cells are one less.
    const LONG b = std::min(box.left, box.right - 1), a = std::max(box.left, box.right - 1);
    const LONG c = std::min(box.top, box.bottom - 1), d = std::max(box.top, box.bottom - 1);
    // Midpoints rounded down, the second one up: for boxes reaching left of or above the layer too,
    // where rounding toward zero would put the second tip point before the first and cross the
    // outline.
    auto floorHalf = [](qint64 v) { return static_cast<LONG>(v >= 0 ? v / 2 : -((-v + 1) / 2)); };
    // An even number of columns has no middle cell, so the tip is two cells wide: columns 0 to 9
    // sum to 9 and give e = 4 and f = 5. With columns 0 to 8 both are 4 and the two points
    // coincide.
    const qint64 sx = qint64(a) + b, sy = qint64(c) + d;
    const LONG e = floorHalf(sx), f = static_cast<LONG>(sx - e);
    const LONG g = floorHalf(sy), h = static_cast<LONG>(sy - g);
    // Clockwise from the upper tip, two points per tip. Consecutive entries must stay neighbours,
    // because the callers connect them in this order.
    return {POINT{e, c}, POINT{f, c}, POINT{a, g}, POINT{a, h}, POINT{f, d}, POINT{e, d}, POINT{b, h}, POINT{b, g}};
}

void FillRhombus(CCellLayer& layer, const RECT& box, const Brush& brush)
{
    // An empty box has to be stopped here, because RhombusPoints would swap its sides and return a
    // shape with cells.
    if (!SaneRect(box) || IsRectEmpty(box)) return;
    const std::vector<QPointF> pts = ToF(RhombusPoints(box));
    PolygonCells(layer, pts, 0, brush);
}

void FrameRhombus(CCellLayer& layer, const RECT& box, int width, const Brush& brush)
{
    if (!SaneRect(box) || IsRectEmpty(box)) return;
    const std::vector<QPointF> pts = ToF(RhombusPoints(box));
    // Width 1 walks the edges as connected thin lines. The default Dash is inactive, so the phase
    // has no effect on what is drawn. Coinciding tip points simply repaint one cell.
    if (PenWidth(width) == 1) {
        const size_t n = pts.size();
        qint64 phase = 0;
        for (size_t i = 0; i < n; ++i)
            phase += ThinLine(layer, RoundCell(pts[i].x()), RoundCell(pts[i].y()), RoundCell(pts[(i + 1) % n].x()),
                              RoundCell(pts[(i + 1) % n].y()), brush, Dash{}, phase, false);
        return;
    }
    PolygonCells(layer, pts, PenWidth(width), brush);
}

void FillPolygon(CCellLayer& layer, std::span<const QPointF> points, FillRule rule, const Brush& brush)
{
    FillPolygonF(layer, points, rule, brush);
}

void FillPolygon(CCellLayer& layer, std::span<const POINT> points, FillRule rule, const Brush& brush)
{
    const std::vector<QPointF> f = ToF(points);
    FillPolygonF(layer, f, rule, brush);
}

bool PointInPolygon(QPointF point, std::span<const QPointF> polygon, FillRule rule)
{
    if (polygon.empty() || !Sane(point) || !AllSane(polygon)) return false;
    const size_t n = polygon.size();
    // Points on the outline count as inside under either rule. They are settled first because
    // Winding does not decide them reliably.
    for (size_t i = 0; i < n; ++i)
        if (SegmentDistance(point, polygon[i], polygon[(i + 1) % n]) <= kEps) return true;
    bool odd = false;
    const int wind = Winding(point, polygon, &odd);
    return rule == FillRule::EvenOdd ? odd : wind != 0;
}

// --- Splines -------------------------------------------------------------------------------------

std::vector<QPointF> CardinalSpline(std::span<const QPointF> points, double tension, bool closed)
{
    std::vector<QPointF> out;
    const size_t n = points.size();
    if (n == 0 || !AllSane(points) || !std::isfinite(tension)) return out;
    out.push_back(points[0]);
    if (n == 1) return out;
    auto at = [&](qint64 i) -> QPointF {
        // A closed curve takes its neighbours round the ends. An open one repeats its first and
        // last point instead, so the end tangents follow the end pieces.
        if (closed) return points[static_cast<size_t>(Mod(i, qint64(n)))];
        return points[static_cast<size_t>(std::clamp<qint64>(i, 0, qint64(n) - 1))];
    };
    // The inner control points lie this fraction of the neighbours' chord away from the ends. For
    // (0,0), (30,0), (60,30) and tension 0.5, k is 1/6 and the first piece gets c1 = (5,0) and c2
    // = (20,-5). Tension 0 gives straight pieces.
    const double k = tension / 3.0;
    const size_t segments = closed ? n : n - 1;
    for (size_t s = 0; s < segments; ++s) {
        const qint64 i = qint64(s);
        const QPointF p0 = at(i), p1 = at(i + 1);
        const QPointF c1 = p0 + (p1 - at(i - 1)) * k;
        const QPointF c2 = p1 - (at(i + 2) - p0) * k;
        // About one piece per cell of the control polygon, within bounds.
        const double length = std::hypot(c1.x() - p0.x(), c1.y() - p0.y()) + std::hypot(c2.x() - c1.x(), c2.y() - c1.y()) +
                              std::hypot(p1.x() - c2.x(), p1.y() - c2.y());
        const int steps = static_cast<int>(std::clamp(std::ceil(length), 1.0, 1024.0));
        // Starts at 1 because p0 is already in the list as the end of the piece before. At j =
        // steps t is exactly 1, so the curve passes through p1 itself.
        for (int j = 1; j <= steps; ++j) {
            const double t = double(j) / steps, u = 1.0 - t;
            out.push_back(p0 * (u * u * u) + c1 * (3 * u * u * t) + c2 * (3 * u * t * t) + p1 * (t * t * t));
        }
    }
    return out;
}

void DrawCurve(CCellLayer& layer, std::span<const QPointF> points, const Pen& pen, double tension)
{
    // Unusable points give an empty list, which DrawPolyline ignores.
    const std::vector<QPointF> flat = CardinalSpline(points, tension, false);
    DrawPolyline(layer, flat, pen, false);
}

void DrawCurve(CCellLayer& layer, std::span<const POINT> points, const Pen& pen, double tension)
{
    const std::vector<QPointF> f = ToF(points);
    DrawCurve(layer, f, pen, tension);
}

void FillClosedCurve(CCellLayer& layer, std::span<const QPointF> points, FillRule rule, const Brush& brush, double tension)
{
    // The closed spline ends on its first point again. The resulting closing edge has no length
    // and adds no crossing to the fill.
    const std::vector<QPointF> flat = CardinalSpline(points, tension, true);
    FillPolygonF(layer, flat, rule, brush);
}

// --- Blocks --------------------------------------------------------------------------------------

void CopyBlock(CCellLayer& layer, POINT at, const CCellLayer& source, const CopyFilter& filter)
{
    if (source.IsEmpty() || layer.IsEmpty()) return;
    // Widened to qint64, so that a block placed near the end of the LONG range does not overflow.
    const qint64 x0 = std::max<qint64>(0, at.x), x1 = std::min<qint64>(layer.Width(), qint64(at.x) + source.Width());
    const qint64 y0 = std::max<qint64>(0, at.y), y1 = std::min<qint64>(layer.Height(), qint64(at.y) + source.Height());
    // Needed for the memcpy below, whose length would otherwise wrap. An empty row range needs no
    // test, as the loop does not run.
    if (x0 >= x1) return;
    const bool trivial = TrivialFilter(filter);
    for (qint64 y = y0; y < y1; ++y) {
        const qint64 sy = y - at.y;
        BYTE* dst = layer.Row(y);
        const BYTE* src = source.Row(sy);
        if (trivial) {
            // memcpy requires separate memory, so source must not be the layer being drawn into.
            std::memcpy(dst + x0, src + (x0 - at.x), static_cast<size_t>(x1 - x0));
            continue;
        }
        for (qint64 x = x0; x < x1; ++x)
            if (filter.Keeps(source, x - at.x, sy)) dst[x] = src[x - at.x];
    }
}

// Bit 1 of flip mirrors left to right and bit 2 top to bottom; both together make a half turn. The
// result is a new layer and the source stays unchanged.
CCellLayer Flipped(const CCellLayer& source, int flip)
{
    CCellLayer out(source.Width(), source.Height());
    const int w = source.Width(), h = source.Height();
    for (int y = 0; y < h; ++y) {
        const BYTE* src = source.Row((flip & 2) ? h - 1 - y : y);
        BYTE* dst = out.Row(y);
        if (flip & 1)
            for (int x = 0; x < w; ++x) dst[x] = src[w - 1 - x];
        else
            std::memcpy(dst, src, static_cast<size_t>(w));
    }
    return out;
}

namespace {
// cos and sin of an angle, exact for multiples of 90 degrees.
void CosSin(double degrees, double* c, double* s)
{
    // fmod keeps the sign, so -90 comes out as -90 and is lifted to 270, where the exact cases
    // below can match it.
    double a = std::fmod(degrees, 360.0);
    if (a < 0) a += 360.0;
    // Computed from pi, the cosine of 90 degrees would be a tiny non-zero number. Exact values
    // keep quarter turns free of such residue.
    if (a == 0.0) { *c = 1; *s = 0; }
    else if (a == 90.0) { *c = 0; *s = 1; }
    else if (a == 180.0) { *c = -1; *s = 0; }
    else if (a == 270.0) { *c = 0; *s = -1; }
    else {
        const double r = a * std::numbers::pi / 180.0;
        *c = std::cos(r);
        *s = std::sin(r);
    }
}
} // namespace

QPointF RotateAbout(QPointF point, QPointF pivot, double degrees)
{
    double c, s;
    CosSin(degrees, &c, &s);
    const double dx = point.x() - pivot.x(), dy = point.y() - pivot.y();
    return QPointF(pivot.x() + dx * c - dy * s, pivot.y() + dx * s + dy * c);
}

std::array<QPointF, 4> RotatedBlockCorners(const CCellLayer& source, POINT at, QPointF pivot, double degrees)
{
    // The block is bounded by its cells' outer edges, half a cell beyond the outer centres: 3
    // columns at x = 0 span -0.5 to 2.5.
    const double l = at.x - 0.5, t = at.y - 0.5, r = l + source.Width(), b = t + source.Height();
    return {RotateAbout(QPointF(l, t), pivot, degrees), RotateAbout(QPointF(r, t), pivot, degrees),
            RotateAbout(QPointF(r, b), pivot, degrees), RotateAbout(QPointF(l, b), pivot, degrees)};
}

namespace {
// The cell whose centre is nearest; a point (almost) exactly between two cells goes to the higher
// one, so that rounding noise cannot decide (angles such as 30 degrees put many centres there).
qint64 NearestCell(double v)
{
    // 2.4 gives 2.9 and so cell 2. A value a hair under 2.5 gives almost 3 and is taken as 3, the
    // same as 2.5 itself.
    const double up = v + 0.5;
    const double whole = std::round(up);
    return static_cast<qint64>(std::fabs(up - whole) < 1e-9 ? whole : std::floor(up));
}
} // namespace

void DrawRotatedBlock(CCellLayer& layer, const CCellLayer& source, POINT at, QPointF pivot, double degrees,
                      const CopyFilter& filter)
{
    if (source.IsEmpty() || layer.IsEmpty() || !Sane(at) || !Sane(pivot) || !std::isfinite(degrees)) return;
    const std::array<QPointF, 4> corners = RotatedBlockCorners(source, at, pivot, degrees);
    if (!AllSane(corners)) return;
    const Box box = PolygonBox(corners, layer, 0.0);
    double c, s;
    // The angle is negated because the loop goes over target cells and looks up the source cell
    // for each. Turning source cells forward would leave holes where two of them round to the same
    // target.
    CosSin(-degrees, &c, &s);
    const bool trivial = TrivialFilter(filter);
    for (qint64 y = box.y0; y <= box.y1; ++y) {
        BYTE* row = layer.Row(y);
        for (qint64 x = box.x0; x <= box.x1; ++x) {
            // The source cell under this cell's centre, turned back.
            const double dx = double(x) - pivot.x(), dy = double(y) - pivot.y();
            // Subtracting at turns layer coordinates into source coordinates.
            const double sx = pivot.x() + dx * c - dy * s - at.x, sy = pivot.y() + dx * s + dy * c - at.y;
            const qint64 cx = NearestCell(sx), cy = NearestCell(sy);
            // The upright box round a turned block has corners the block does not reach, and these
            // cells keep their content.
            if (!source.Contains(cx, cy)) continue;
            if (trivial || filter.Keeps(source, cx, cy)) row[x] = source.Row(cy)[cx];
        }
    }
}

// --- Text ----------------------------------------------------------------------------------------

namespace {
// Limits one side; the area limit applies as well, so 16384 x 1024 just passes and 16384 x 1025
// does not.
constexpr int kMaxTextSide = 1 << 14;
constexpr qint64 kMaxTextCells = qint64(1) << 24; // the ARGB image drawn into stays within 64 MB

// Used for both measuring and drawing, so that the mask's size fits the glyphs put into it.
QFont CellFont(const QFont& font)
{
    QFont f(font);
    f.setStyleStrategy(QFont::NoAntialias);
    return f;
}
} // namespace

QSize MeasureText(const QString& text, const QFont& font)
{
    if (text.isEmpty()) return QSize();
    // Measuring against an image makes the metrics follow an image's resolution, as in
    // RenderTextMask, and not the screen's.
    QImage probe(1, 1, QImage::Format_ARGB32_Premultiplied);
    const QSizeF size = QFontMetricsF(CellFont(font), &probe).size(0, text);
    if (!std::isfinite(size.width()) || !std::isfinite(size.height())) return QSize();
    // Adding 1 before the cast cuts off the fraction leaves room for partial cells: 10.2 becomes
    // 11. The upper bound keeps the cast in range and still exceeds kMaxTextSide, so
    // RenderTextMask can recognise oversized text.
    const double w = std::clamp(size.width() + 1.0, 0.0, double(kMaxTextSide) + 1);
    const double h = std::clamp(size.height() + 1.0, 0.0, double(kMaxTextSide) + 1);
    return QSize(static_cast<int>(w), static_cast<int>(h));
}

// Empty, oversized or unallocatable text gives an empty layer, which DrawText treats as nothing to
// draw.
CCellLayer RenderTextMask(const QString& text, const QFont& font)
{
    const QSize size = MeasureText(text, font);
    if (size.isEmpty() || size.width() > kMaxTextSide || size.height() > kMaxTextSide ||
        qint64(size.width()) * size.height() > kMaxTextCells)
        return CCellLayer();
    CCellLayer mask;
    if (!mask.Create(size.width(), size.height())) return CCellLayer();
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull()) return CCellLayer();
    // A new QImage holds undefined pixels, and leftovers with high alpha would show up as ink.
    image.fill(Qt::transparent);
    {
        // The block ends the painter before the pixels are read below.
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setRenderHint(QPainter::TextAntialiasing, false);
        painter.setFont(CellFont(font));
        painter.setPen(QColor(0, 0, 0));
        painter.drawText(QRectF(0, 0, size.width(), size.height()), Qt::AlignLeft | Qt::AlignTop, text);
    }
    for (int y = 0; y < size.height(); ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        BYTE* row = mask.Row(y);
        // Ink is judged by alpha alone, so the pen's colour does not matter as long as it is
        // opaque.
        for (int x = 0; x < size.width(); ++x) row[x] = qAlpha(line[x]) >= 128 ? 1 : 0;
    }
    return mask;
}

void DrawText(CCellLayer& layer, const QString& text, const QFont& font, POINT anchor, double degrees, int flip,
              BYTE index, int keyIndex)
{
    // Ink in the key colour is not drawn at all.
    if (int(index) == keyIndex || layer.IsEmpty()) return;
    // Mirroring comes before turning, so flip refers to the text's own axes and not to the
    // layer's.
    const CCellLayer mask = Flipped(RenderTextMask(text, font), flip);
    if (mask.IsEmpty()) return;
    // A block filled with the ink colour. The mask picks the cells to copy, which lets text share
    // the rotated block path.
    const CCellLayer ink(mask.Width(), mask.Height(), index);
    CopyFilter filter;
    filter.mask = &mask;
    // The pivot is the centre of the block's top left cell, so that cell stays at the anchor for
    // every angle.
    DrawRotatedBlock(layer, ink, anchor, QPointF(anchor.x, anchor.y), degrees, filter);
}

} // namespace raster
