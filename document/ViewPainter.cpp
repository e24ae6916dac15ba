#include "document/ViewPainter.h"

#include "common/ColorTable.h"
#include "document/ViewLayers.h" // kControlStripKind

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <array>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace {

constexpr QRgb kFineLine = 0xFFDCDCDC;
constexpr QRgb kTensLine = 0xFF969696;
constexpr QRgb kQuarterLine = 0xFFFF8080;
// The cross-hair is the grey pen XORed into the picture (alpha stays opaque).
constexpr QRgb kCrossHairXor = 0x00808080;
// Inverting a pixel keeps it opaque.
constexpr QRgb kInvert = 0x00FFFFFF;
const QString kTipBlanks = QStringLiteral("     ");

// The table colours as the image stores them, one per cell index.
const std::array<QRgb, 256>& TableRgb()
{
    static const std::array<QRgb, 256> table = [] {
        std::array<QRgb, 256> t{};
        for (int i = 0; i < 256; ++i)
            t[std::size_t(i)] = ColorRefToRgb(ColorTable[i]);
        return t;
    }();
    return table;
}

// The table index nearest to a colour: the smallest sum of channel distances, the lower index on
// a tie (the metric of the bitmap helper's nearest-index search).
BYTE NearestTableIndex(int red, int green, int blue)
{
    int best = 0;
    int bestDistance = INT_MAX;
    for (int i = 0; i < kColorTableSize; ++i) {
        const COLORREF c = ColorTable.m_colors[i];
        const int d = std::abs(int(GetRValue(c)) - red) + std::abs(int(GetGValue(c)) - green) +
                      std::abs(int(GetBValue(c)) - blue);
        if (d < bestDistance) {
            best = i;
            bestDistance = d;
            if (d == 0)
                break;
        }
    }
    return BYTE(best);
}

// The blend results of every pair (own, merged), computed on first use.
struct BlendLookup
{
    BlendLookup()
    {
        // own at 128/255 over merged, rounded.
        const auto mix = [](int s, int d) { return (s * 128 + d * 127 + 127) / 255; };
        for (int own = 0; own < 256; ++own) {
            const COLORREF a = ColorTable.m_colors[own];
            for (int merged = 0; merged < 256; ++merged) {
                const COLORREF b = ColorTable.m_colors[merged];
                index[std::size_t(own * 256 + merged)] =
                    NearestTableIndex(mix(GetRValue(a), GetRValue(b)), mix(GetGValue(a), GetGValue(b)),
                                      mix(GetBValue(a), GetBValue(b)));
            }
        }
    }
    BYTE operator()(BYTE own, BYTE merged) const { return index[std::size_t(own) * 256 + merged]; }
    std::array<BYTE, 256 * 256> index{};
};

const BlendLookup& Blend()
{
    static const BlendLookup table;
    return table;
}

// The part of the canvas that the viewport shows and painting may touch, in canvas pixels
// (half-open), with the scroll position that maps it into the image.
struct PaintArea
{
    qint64 sx = 0, sy = 0;
    qint64 x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    qint64 z = 1;
    bool IsEmpty() const { return x0 >= x1 || y0 >= y1; }
};

// Direct access to the pixels of an RGB32 image.
struct Pixels
{
    explicit Pixels(QImage& image)
        : bits(image.bits()), stride(image.bytesPerLine()), width(image.width()), height(image.height())
    {
    }
    QRgb* Line(qint64 y) const { return reinterpret_cast<QRgb*>(bits + y * stride); }
    uchar* bits;
    qint64 stride;
    int width;
    int height;
};

// Builds the image rows of the visible cells: each pixel row of a cell row once, copied to the
// other rows of that cell row.
void PaintCells(const Pixels& px, const PaintArea& a, const VisibleCells& vc, const CCellLayer& layer,
                const CCellLayer* work)
{
    const auto& rgb = TableRgb();
    const qint64 z = a.z;
    const qint64 firstCol = a.x0 / z;
    const qint64 lastCol = (a.x1 - 1) / z;
    const qint64 firstRow = a.y0 / z;
    const qint64 lastRow = (a.y1 - 1) / z;
    for (qint64 r = firstRow; r <= lastRow; ++r) {
        const BYTE* cells = work ? work->Row(r - vc.row0) : layer.Row(r);
        if (!cells)
            continue;
        if (!work)
            cells += vc.col0;
        const qint64 py0 = std::max(r * z, a.y0);
        const qint64 py1 = std::min((r + 1) * z, a.y1);
        QRgb* line = px.Line(py0 - a.sy);
        QRgb* out = line;
        if (z == 1) {
            const BYTE* src = cells + (firstCol - vc.col0);
            for (qint64 n = a.x1 - a.x0; n > 0; --n)
                *out++ = rgb[*src++];
        } else {
            for (qint64 c = firstCol; c <= lastCol; ++c) {
                const qint64 n = std::min((c + 1) * z, a.x1) - std::max(c * z, a.x0);
                out = std::fill_n(out, n, rgb[cells[c - vc.col0]]);
            }
        }
        const std::size_t bytes = std::size_t(a.x1 - a.x0) * sizeof(QRgb);
        for (qint64 y = py0 + 1; y < py1; ++y)
            std::memcpy(px.Line(y - a.sy), line, bytes);
    }
}

// The "x" as coverage values (black text), offsets from its text box's top-left corner.
struct MarkGlyph
{
    struct Dot
    {
        int dx, dy;
        quint32 keep; // how much of the pixel under it stays, 0..256
    };
    std::vector<Dot> dots;
    int width = 0;  // text length × average character width
    int height = 0; // text height
    int minDx = 0, maxDx = -1, minDy = 0, maxDy = -1;
};

MarkGlyph RenderMarkGlyph(const QFont& font)
{
    MarkGlyph glyph;
    const QString text = QStringLiteral("x");
    const QFontMetrics fm(font);
    glyph.width = int(text.size()) * fm.averageCharWidth();
    glyph.height = fm.height();
    const int pad = fm.maxWidth() + 2;
    QImage image(fm.horizontalAdvance(text) + 2 * pad, glyph.height + 2 * pad, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return glyph;
    image.fill(Qt::transparent);
    {
        QPainter p(&image);
        p.setFont(font);
        p.setPen(Qt::black);
        p.drawText(pad, pad + fm.ascent(), text);
    }
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if (const int alpha = qAlpha(line[x]); alpha > 0) {
                const int dx = x - pad, dy = y - pad;
                glyph.dots.push_back({dx, dy, quint32(((255 - alpha) * 256 + 127) / 255)});
                if (glyph.maxDx < glyph.minDx) {
                    glyph.minDx = glyph.maxDx = dx;
                    glyph.minDy = glyph.maxDy = dy;
                }
                glyph.minDx = std::min(glyph.minDx, dx);
                glyph.maxDx = std::max(glyph.maxDx, dx);
                glyph.minDy = std::min(glyph.minDy, dy);
                glyph.maxDy = std::max(glyph.maxDy, dy);
            }
    }
    return glyph;
}

// Black ink of the given coverage over a pixel.
inline QRgb Darken(QRgb p, quint32 keep)
{
    return 0xFF000000u | ((((p & 0xFF00FFu) * keep) >> 8) & 0xFF00FFu) | ((((p & 0x00FF00u) * keep) >> 8) & 0x00FF00u);
}

// An "x" over every visible cell whose cell in the target layer is coloured.
void PaintTargetMarks(const Pixels& px, const PaintArea& a, const CCellLayer& target, const QFont& font)
{
    const qint64 z = a.z;
    const qint64 firstCol = a.x0 / z;
    const qint64 lastCol = std::min<qint64>((a.x1 - 1) / z, target.Width() - 1);
    const qint64 firstRow = a.y0 / z;
    const qint64 lastRow = std::min<qint64>((a.y1 - 1) / z, target.Height() - 1);
    if (firstCol > lastCol || firstRow > lastRow)
        return;
    // The glyph is rendered once per font, not on every paint.
    thread_local QString glyphFont;
    thread_local MarkGlyph glyph;
    thread_local bool rendered = false;
    if (const QString key = font.key(); !rendered || key != glyphFont) {
        glyph = RenderMarkGlyph(font);
        glyphFont = key;
        rendered = true;
    }
    if (glyph.dots.empty())
        return;
    // Pixel offsets of the dots from the text box's corner, for marks that lie wholly inside.
    const qint64 pitch = px.stride / qint64(sizeof(QRgb));
    thread_local std::vector<qint64> offsets;
    offsets.clear();
    for (const MarkGlyph::Dot& dot : glyph.dots)
        offsets.push_back(dot.dy * pitch + dot.dx);
    auto* base = reinterpret_cast<QRgb*>(px.bits);
    for (qint64 r = firstRow; r <= lastRow; ++r) {
        const BYTE* cells = target.Row(r);
        const qint64 top = r * z + z / 2 - glyph.height / 2;
        const bool rowInside = top + glyph.minDy >= a.y0 && top + glyph.maxDy < a.y1;
        for (qint64 c = firstCol; c <= lastCol; ++c) {
            if (cells[c] == 0)
                continue;
            const qint64 left = c * z + z / 2 - glyph.width / 2;
            if (rowInside && left + glyph.minDx >= a.x0 && left + glyph.maxDx < a.x1) {
                QRgb* corner = base + (top - a.sy) * pitch + (left - a.sx);
                for (std::size_t i = 0; i < offsets.size(); ++i) {
                    QRgb& p = corner[offsets[i]];
                    p = Darken(p, glyph.dots[i].keep);
                }
                continue;
            }
            for (const MarkGlyph::Dot& dot : glyph.dots) {
                const qint64 x = left + dot.dx;
                const qint64 y = top + dot.dy;
                if (x < a.x0 || x >= a.x1 || y < a.y0 || y >= a.y1)
                    continue;
                QRgb& p = px.Line(y - a.sy)[x - a.sx];
                p = Darken(p, dot.keep);
            }
        }
    }
}

void FillSpan(const Pixels& px, const PaintArea& a, qint64 y, qint64 x0, qint64 x1, QRgb colour)
{
    x0 = std::max(x0, a.x0);
    x1 = std::min(x1, a.x1);
    if (y < a.y0 || y >= a.y1 || x0 >= x1)
        return;
    QRgb* line = px.Line(y - a.sy);
    std::fill(line + (x0 - a.sx), line + (x1 - a.sx), colour);
}

struct ColumnLine
{
    qint64 x; // image column
    QRgb colour;
};

// Vertical lines over the painted rows, row by row.
void PaintColumns(const Pixels& px, const PaintArea& a, const std::vector<ColumnLine>& columns)
{
    if (columns.empty())
        return;
    for (qint64 y = a.y0; y < a.y1; ++y) {
        QRgb* line = px.Line(y - a.sy);
        for (const ColumnLine& c : columns)
            line[c.x] = c.colour;
    }
}

void PaintPatternGrid(const Pixels& px, const PaintArea& a, int layerWidth, GridClasses g)
{
    const qint64 z = a.z;
    for (qint64 r = (a.y0 + z - 1) / z; r * z < a.y1; ++r) {
        const QRgb colour = g.tens && r % 10 == 0 ? kTensLine : g.fine ? kFineLine : 0;
        if (colour)
            FillSpan(px, a, r * z, a.x0, a.x1, colour);
    }
    const qint64 q1 = layerWidth / 4, q2 = layerWidth / 2, q3 = (qint64(3) * layerWidth) / 4;
    std::vector<ColumnLine> columns;
    for (qint64 c = (a.x0 + z - 1) / z; c * z < a.x1; ++c) {
        const QRgb colour = g.quarter && (c == q1 || c == q2 || c == q3) ? kQuarterLine
                            : g.tens && c % 10 == 0                      ? kTensLine
                            : g.fine                                     ? kFineLine
                                                                         : 0;
        if (colour)
            columns.push_back({c * z - a.sx, colour});
    }
    PaintColumns(px, a, columns);
}

// The lines that close a pattern view's grid at its right edge (x = W * z) and its bottom edge
// (y = H * z): one pixel beyond the last cell, over the background, where the viewport shows them.
// Each reaches the other's corner.
void PaintClosingGridLines(const Pixels& px, const PaintArea& a, int layerWidth, int layerHeight, GridClasses g)
{
    const qint64 z = a.z;
    const qint64 right = qint64(layerWidth) * z, bottom = qint64(layerHeight) * z;
    const qint64 viewRight = a.sx + px.width, viewBottom = a.sy + px.height;
    const qint64 c = layerWidth, r = layerHeight;
    const QRgb rowColour = g.tens && r % 10 == 0 ? kTensLine : g.fine ? kFineLine : 0;
    if (rowColour && bottom >= a.sy && bottom < viewBottom)
        for (qint64 x = std::max(a.x0, a.sx); x < std::min(viewRight, right + 1); ++x)
            px.Line(bottom - a.sy)[x - a.sx] = rowColour;
    const qint64 q1 = c / 4, q2 = c / 2, q3 = (3 * c) / 4;
    const QRgb columnColour = g.quarter && (c == q1 || c == q2 || c == q3) ? kQuarterLine
                              : g.tens && c % 10 == 0                      ? kTensLine
                              : g.fine                                     ? kFineLine
                                                                           : 0;
    if (columnColour && right >= a.sx && right < viewRight)
        for (qint64 y = std::max(a.y0, a.sy); y < std::min(viewBottom, bottom + 1); ++y)
            px.Line(y - a.sy)[right - a.sx] = columnColour;
}

// The strip: lines between its rows, and from cell size 6 between its columns (on the last pixel
// column of each cell).
void PaintStripGrid(const Pixels& px, const PaintArea& a, int layerWidth, int layerHeight, int stripColumns,
                    GridClasses g)
{
    const qint64 z = a.z;
    const qint64 columnCount = stripColumns > 0 ? std::min(stripColumns, layerWidth) : layerWidth;
    const qint64 right = columnCount * z;
    for (qint64 r = std::max<qint64>(1, (a.y0 + z - 1) / z); r < layerHeight && r * z < a.y1; ++r) {
        const QRgb colour = g.tens && r % 10 == 0 ? kTensLine : g.fine ? kFineLine : 0;
        if (colour)
            FillSpan(px, a, r * z, a.x0, right, colour);
    }
    if (!g.fine)
        return;
    std::vector<ColumnLine> columns;
    for (qint64 c = std::max<qint64>(1, a.x0 / z + 1); c < columnCount && c * z - 1 < a.x1; ++c)
        columns.push_back({c * z - 1 - a.sx, kFineLine});
    PaintColumns(px, a, columns);
}

// The grid as the fast path bakes it into the rows of cells: the vertical lines (image columns,
// drawn on every painted row) and, per cell row, the horizontal line on its top pixel row.
struct GridLines
{
    const std::vector<ColumnLine>* columns = nullptr;
    GridClasses classes;
    bool strip = false;
    qint64 layerHeight = 0;
    qint64 stripRight = 0; // the strip's lines end at its last column
    // The colour of the line on the top pixel row of cell row r (0: none) and its canvas span.
    QRgb RowColour(qint64 r) const
    {
        if (strip && (r < 1 || r >= layerHeight))
            return 0;
        return classes.tens && r % 10 == 0 ? kTensLine : classes.fine ? kFineLine : 0;
    }
};

// The grid lines of a pattern view's visible columns (image columns), in the order the plain
// path draws them.
void PatternGridColumns(const PaintArea& a, int layerWidth, GridClasses g, std::vector<ColumnLine>& columns)
{
    columns.clear();
    const qint64 z = a.z;
    const qint64 q1 = layerWidth / 4, q2 = layerWidth / 2, q3 = (qint64(3) * layerWidth) / 4;
    for (qint64 c = (a.x0 + z - 1) / z; c * z < a.x1; ++c) {
        const QRgb colour = g.quarter && (c == q1 || c == q2 || c == q3) ? kQuarterLine
                            : g.tens && c % 10 == 0                      ? kTensLine
                            : g.fine                                     ? kFineLine
                                                                         : 0;
        if (colour)
            columns.push_back({c * z - a.sx, colour});
    }
}

void StripGridColumns(const PaintArea& a, qint64 columnCount, GridClasses g, std::vector<ColumnLine>& columns)
{
    columns.clear();
    if (!g.fine)
        return;
    const qint64 z = a.z;
    for (qint64 c = std::max<qint64>(1, a.x0 / z + 1); c < columnCount && c * z - 1 < a.x1; ++c)
        columns.push_back({c * z - 1 - a.sx, kFineLine});
}

// Cells of Z pixels each (Z known when compiled, so the fill becomes a few stores).
template <int Z>
QRgb* FillCells(QRgb* out, const BYTE* cells, qint64 count, const std::array<QRgb, 256>& rgb)
{
    for (qint64 i = 0; i < count; ++i) {
        const QRgb colour = rgb[cells[i]];
        for (int k = 0; k < Z; ++k)
            out[k] = colour;
        out += Z;
    }
    return out;
}

using FillCellsFn = QRgb* (*)(QRgb*, const BYTE*, qint64, const std::array<QRgb, 256>&);

FillCellsFn FillCellsFor(qint64 z)
{
    static constexpr std::array<FillCellsFn, 21> table = {
        nullptr,         &FillCells<1>,  &FillCells<2>,  &FillCells<3>,  &FillCells<4>,  &FillCells<5>,
        &FillCells<6>,   &FillCells<7>,  &FillCells<8>,  &FillCells<9>,  &FillCells<10>, &FillCells<11>,
        &FillCells<12>,  &FillCells<13>, &FillCells<14>, &FillCells<15>, &FillCells<16>, &FillCells<17>,
        &FillCells<18>,  &FillCells<19>, &FillCells<20>};
    return z >= 1 && z <= 20 ? table[std::size_t(z)] : nullptr;
}

// One pixel row of a cell row into out (the painted columns a.x0 .. a.x1).
void BuildCellLine(QRgb* out, const PaintArea& a, const BYTE* cells, qint64 col0, const std::array<QRgb, 256>& rgb)
{
    const qint64 z = a.z;
    const qint64 firstCol = a.x0 / z;
    const qint64 lastCol = (a.x1 - 1) / z;
    const BYTE* src = cells + (firstCol - col0);
    if (z == 1) {
        for (qint64 n = a.x1 - a.x0; n > 0; --n)
            *out++ = rgb[*src++];
        return;
    }
    // A first and a last cell cut by the viewport's edges, whole cells between.
    qint64 c = firstCol;
    const qint64 headCut = a.x0 - c * z;
    if (headCut > 0) {
        const qint64 n = std::min((c + 1) * z, a.x1) - a.x0;
        out = std::fill_n(out, n, rgb[*src++]);
        ++c;
    }
    qint64 whole = lastCol - c + 1;
    const bool tailCut = (lastCol + 1) * z > a.x1 && whole > 0;
    if (tailCut)
        --whole;
    if (whole > 0) {
        if (const FillCellsFn fill = FillCellsFor(z)) {
            out = fill(out, src, whole, rgb);
        } else {
            for (qint64 i = 0; i < whole; ++i)
                out = std::fill_n(out, z, rgb[src[i]]);
        }
        src += whole;
        c += whole;
    }
    if (tailCut)
        std::fill_n(out, a.x1 - c * z, rgb[*src]);
}

// The visible cells and (when grid is set) the grid, each image pixel of the painted area written
// once: every cell row is built once with its vertical lines (into its first pixel row, or a
// scratch row when that one takes a horizontal line) and copied to its other pixel rows; its top
// pixel row takes its horizontal line, with the vertical lines over it.
void PaintCellsFast(const Pixels& px, const PaintArea& a, const VisibleCells& vc, const CCellLayer& layer,
                    const CCellLayer* work, const GridLines* grid)
{
    const auto& rgb = TableRgb();
    const qint64 z = a.z;
    const qint64 firstRow = a.y0 / z;
    const qint64 lastRow = (a.y1 - 1) / z;
    const qint64 width = a.x1 - a.x0;
    const std::size_t bytes = std::size_t(width) * sizeof(QRgb);
    thread_local std::vector<QRgb> scratch;
    if (scratch.size() < std::size_t(width))
        scratch.resize(std::size_t(width));
    QRgb* line = scratch.data();
    const qint64 dx = a.x0 - a.sx; // image column of the painted area's first pixel
    for (qint64 r = firstRow; r <= lastRow; ++r) {
        const BYTE* cells = work ? work->Row(r - vc.row0) : layer.Row(r);
        if (!cells)
            continue;
        const qint64 py0 = std::max(r * z, a.y0);
        const qint64 py1 = std::min((r + 1) * z, a.y1);
        const QRgb colour = grid && py0 == r * z ? grid->RowColour(r) : 0;
        // Built straight into the first pixel row unless that one takes a horizontal line.
        QRgb* built = colour ? line : px.Line(py0 - a.sy) + dx;
        BuildCellLine(built, a, cells, work ? vc.col0 : 0, rgb);
        if (grid && grid->columns)
            for (const ColumnLine& c : *grid->columns)
                built[c.x - dx] = c.colour;
        for (qint64 y = colour ? py0 : py0 + 1; y < py1; ++y)
            std::memcpy(px.Line(y - a.sy) + dx, built, bytes);
        if (!colour)
            continue;
        const qint64 x0 = a.x0;
        const qint64 x1 = grid->strip ? std::min(a.x1, grid->stripRight) : a.x1;
        if (x0 >= x1)
            continue;
        QRgb* out = px.Line(py0 - a.sy);
        std::fill(out + (x0 - a.sx), out + (x1 - a.sx), colour);
        if (grid->columns)
            for (const ColumnLine& c : *grid->columns)
                out[c.x] = c.colour;
    }
}

// The background outside the painted area (the whole image when that is empty).
void FillBackgroundAround(QImage& image, const Pixels& px, const PaintArea* a)
{
    if (!a || a->IsEmpty()) {
        image.fill(kViewBackground);
        return;
    }
    const qint64 top = a->y0 - a->sy, bottom = a->y1 - a->sy;
    const qint64 left = a->x0 - a->sx, right = a->x1 - a->sx;
    for (qint64 y = 0; y < px.height; ++y) {
        QRgb* line = px.Line(y);
        if (y < top || y >= bottom) {
            std::fill(line, line + px.width, kViewBackground);
            continue;
        }
        std::fill(line, line + left, kViewBackground);
        std::fill(line + right, line + px.width, kViewBackground);
    }
}

// Inverts one canvas row across the painted columns.
void InvertRow(const Pixels& px, const PaintArea& a, qint64 y)
{
    if (y < a.y0 || y >= a.y1)
        return;
    QRgb* line = px.Line(y - a.sy);
    for (qint64 x = a.x0; x < a.x1; ++x)
        line[x - a.sx] ^= kInvert;
}

void PaintPartRows(const Pixels& px, const PaintArea& a, const std::vector<tagCATMAP>& ranges)
{
    for (const tagCATMAP& range : ranges) {
        const qint64 top = qint64(range.firstRow) * a.z;
        const qint64 bottom = top + qint64(range.rowCount) * a.z - 1;
        if (top > 0)
            InvertRow(px, a, top);
        if (bottom > 0)
            InvertRow(px, a, bottom);
    }
}

void PaintCrossHair(const Pixels& px, QPoint cursor)
{
    if (cursor.x() >= 0 && cursor.x() < px.width)
        for (int y = 0; y < px.height; ++y)
            px.Line(y)[cursor.x()] ^= kCrossHairXor;
    if (cursor.y() >= 0 && cursor.y() < px.height) {
        QRgb* line = px.Line(cursor.y());
        for (int x = 0; x < px.width; ++x)
            line[x] ^= kCrossHairXor;
    }
}

int Saturate(qint64 v) { return int(std::clamp<qint64>(v, INT_MIN, INT_MAX)); }

} // namespace

VisibleCells ComputeVisibleCells(int layerWidth, int layerHeight, int cellSize, QPoint scroll, QSize viewport)
{
    if (layerWidth <= 0 || layerHeight <= 0 || cellSize <= 0 || viewport.width() <= 0 || viewport.height() <= 0 ||
        scroll.x() < 0 || scroll.y() < 0)
        return {};
    const qint64 z = cellSize;
    const qint64 col0 = scroll.x() / z;
    const qint64 row0 = scroll.y() / z;
    if (col0 >= layerWidth || row0 >= layerHeight)
        return {};
    const qint64 lastCol = std::min<qint64>((qint64(scroll.x()) + viewport.width() - 1) / z, layerWidth - 1);
    const qint64 lastRow = std::min<qint64>((qint64(scroll.y()) + viewport.height() - 1) / z, layerHeight - 1);
    return {int(col0), int(row0), int(lastCol - col0 + 1), int(lastRow - row0 + 1)};
}

GridClasses GridClassesFor(int cellSize) { return {cellSize >= 6, cellSize >= 4, cellSize >= 2}; }

BYTE BlendedIndex(BYTE own, BYTE merged) { return Blend()(own, merged); }

CellTipPlacement PlaceCellTip(QPoint cursor, QSize textSize, const QRect& visible)
{
    const qint64 w = std::max(0, textSize.width());
    const qint64 h = std::max(0, textSize.height());
    qint64 left = qint64(cursor.x()) - w;
    qint64 top = qint64(cursor.y()) - h;
    CellTipPlacement placement;
    if (left < visible.left()) {
        left += w;
        placement.blanksFirst = true;
    }
    if (top < visible.top())
        top += h;
    placement.rect = QRect(Saturate(left), Saturate(top), int(w), int(h));
    return placement;
}

namespace {

void Paint(QImage& image, const ViewPaintInput& input, bool fast)
{
    const QSize size = input.viewport;
    if (size.width() <= 0 || size.height() <= 0) {
        image = QImage();
        return;
    }
    if (image.size() != size || image.format() != QImage::Format_RGB32)
        image = QImage(size, QImage::Format_RGB32);
    if (image.isNull())
        return;
    const Pixels px(image);
    const bool strip = input.kind == kControlStripKind;

    const CCellLayer* layer = input.layer && !input.layer->IsEmpty() ? input.layer : nullptr;
    const VisibleCells vc = layer ? ComputeVisibleCells(layer->Width(), layer->Height(), input.cellSize, input.scroll, size)
                                  : VisibleCells{};
    PaintArea a;
    if (vc.columns > 0 && vc.rows > 0) {
        a.z = input.cellSize;
        a.sx = input.scroll.x();
        a.sy = input.scroll.y();
        const qint64 canvasWidth = std::min<qint64>(qint64(layer->Width()) * a.z, input.pixelWidth);
        const qint64 canvasHeight = std::min<qint64>(qint64(layer->Height()) * a.z, input.pixelHeight);
        a.x0 = a.sx;
        a.y0 = a.sy;
        a.x1 = std::min<qint64>(a.sx + size.width(), canvasWidth);
        a.y1 = std::min<qint64>(a.sy + size.height(), canvasHeight);
    }
    // The fast path leaves the painted area to the cells, which cover every pixel of it.
    if (fast)
        FillBackgroundAround(image, px, &a);
    else
        image.fill(kViewBackground);
    if (!a.IsEmpty()) {
        // The visible cells as shown: with the tool's preview, the merged layer and the strip's
        // derived column, on a copy when any of them applies.
        const CCellLayer* merged = !strip && input.merged && !input.merged->IsEmpty() ? input.merged : nullptr;
        const bool overrides = strip && input.overrideValue && input.overrideColumn >= vc.col0 &&
                               input.overrideColumn < vc.col0 + vc.columns;
        CCellLayer work;
        if (input.preview || merged || overrides) {
            const RECT block{vc.col0, vc.row0, vc.col0 + vc.columns, vc.row0 + vc.rows};
            work = layer->Copy(block);
            if (input.preview) {
                input.preview(work, QPoint(vc.col0, vc.row0));
                if (work.Width() != vc.columns || work.Height() != vc.rows)
                    work = layer->Copy(block);
            }
            if (merged) {
                const BlendLookup& blend = Blend();
                for (int r = 0; r < vc.rows; ++r) {
                    BYTE* cells = work.Row(r);
                    const BYTE* under = merged->Row(qint64(vc.row0) + r);
                    for (int c = 0; c < vc.columns; ++c) {
                        const qint64 mc = qint64(vc.col0) + c;
                        const BYTE m = under && mc < merged->Width() ? under[mc] : 0;
                        cells[c] = blend(cells[c], m);
                    }
                }
            }
            if (overrides)
                for (int r = 0; r < vc.rows; ++r)
                    work.Set(input.overrideColumn - vc.col0, r, input.overrideValue(vc.row0 + r));
        }
        const CCellLayer* shown = work.IsEmpty() ? nullptr : &work;
        const bool marks = !strip && a.z >= 6 && input.drawTarget && !input.drawTarget->IsEmpty();
        const GridClasses g = GridClassesFor(input.cellSize);
        if (fast) {
            // The grid goes into the rows of cells unless marks lie between them.
            thread_local std::vector<ColumnLine> columns;
            GridLines grid;
            const bool bakeGrid = input.showGrid && !marks;
            if (bakeGrid) {
                grid.classes = g;
                grid.strip = strip;
                grid.layerHeight = layer->Height();
                const qint64 columnCount =
                    input.stripColumns > 0 ? std::min(input.stripColumns, layer->Width()) : layer->Width();
                grid.stripRight = columnCount * a.z;
                if (strip)
                    StripGridColumns(a, columnCount, g, columns);
                else
                    PatternGridColumns(a, layer->Width(), g, columns);
                grid.columns = &columns;
            }
            PaintCellsFast(px, a, vc, *layer, shown, bakeGrid ? &grid : nullptr);
            if (marks)
                PaintTargetMarks(px, a, *input.drawTarget, input.font);
            if (input.showGrid && !bakeGrid) {
                if (strip)
                    PaintStripGrid(px, a, layer->Width(), layer->Height(), input.stripColumns, g);
                else
                    PaintPatternGrid(px, a, layer->Width(), g);
            }
        } else {
            PaintCells(px, a, vc, *layer, shown);
            if (marks)
                PaintTargetMarks(px, a, *input.drawTarget, input.font);
            if (input.showGrid) {
                if (strip)
                    PaintStripGrid(px, a, layer->Width(), layer->Height(), input.stripColumns, g);
                else
                    PaintPatternGrid(px, a, layer->Width(), g);
            }
        }
        if (input.showGrid && !strip)
            PaintClosingGridLines(px, a, layer->Width(), layer->Height(), g);
        if (input.partRows)
            PaintPartRows(px, a, *input.partRows);
    }

    if (input.frame && !strip) {
        QPainter painter(&image);
        painter.translate(-double(input.scroll.x()), -double(input.scroll.y()));
        input.frame(painter, input.cellSize);
    }
    if (input.crossHair)
        PaintCrossHair(px, input.cursor);
    // The tip names a cell: over the grey area beside or below the pattern there is none.
    const qint64 cursorX = qint64(input.cursor.x()) + a.sx, cursorY = qint64(input.cursor.y()) + a.sy;
    const bool overCells = !a.IsEmpty() && cursorX >= a.x0 && cursorX < a.x1 && cursorY >= a.y0 && cursorY < a.y1;
    if (!input.tipText.isEmpty() && input.cursor.x() >= 0 && input.cursor.y() >= 0 && overCells) {
        // Placed in viewport coordinates: the same as in canvas coordinates, moved by the scroll.
        const QFontMetrics fm(input.font);
        const QSize textSize = fm.size(Qt::TextSingleLine, input.tipText + kTipBlanks);
        const CellTipPlacement tip = PlaceCellTip(input.cursor, textSize, QRect(QPoint(0, 0), size));
        QPainter painter(&image);
        painter.setFont(input.font);
        painter.setPen(Qt::black);
        painter.setBackgroundMode(Qt::TransparentMode);
        painter.drawText(tip.rect, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine | Qt::TextDontClip,
                         tip.blanksFirst ? kTipBlanks + input.tipText : input.tipText + kTipBlanks);
    }
}

} // namespace

void PaintCellView(QImage& image, const ViewPaintInput& input) { Paint(image, input, true); }

void PaintCellViewPlain(QImage& image, const ViewPaintInput& input) { Paint(image, input, false); }
