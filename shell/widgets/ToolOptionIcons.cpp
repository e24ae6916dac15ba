/*
 * Supplies icons for command ids by painting them as small vector drawings. ToolOptionIcon asks
 * GlyphFor for a paint function and hands it to GlyphIcon; an id without a function goes to
 * CommandIcon instead. The paint functions are mostly short calls to shared helpers for arrows,
 * letters, bars, borders and the turned or mirrored F, which draw from one set of colours. Most
 * helpers leave their pen and brush set on the painter, so a drawing step has to choose its own
 * before it relies on them.
 */
#include "shell/widgets/ToolOptionIcons.h"

#include "shell/widgets/CommandIcons.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <functional>

namespace {

// Glyphs are drawn on a 16 x 16 grid and scaled to the size asked for.
using Glyph = std::function<void(QPainter&)>;

// The glyph functions run after GlyphFor has returned; they can use these colours without
// capturing them because the constants live as long as the program.
const QColor kInk(0x40, 0x40, 0x48);
const QColor kPaper(0xFF, 0xFF, 0xFF);
const QColor kBlue(0x2F, 0x6F, 0xC4);
const QColor kLightBlue(0xBF, 0xD8, 0xF2);
const QColor kRed(0xC8, 0x3A, 0x32);
const QColor kGrey(0xA8, 0xAC, 0xB4);
const QColor kReflection(0x86, 0xA8, 0xDE); // the mirror image of a shape

// Round caps reach half the pen width past each end of a line, so a 1.4 wide line is 0.7 longer at
// both ends. Dashed, dotted and square-ended lines build their QPen directly instead.
QPen Pen(const QColor& colour, double width = 1.0)
{
    QPen pen(colour, width);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    return pen;
}

// Fills a triangle whose point is at tip. The angle is in degrees, counter-clockwise from the
// right as QLineF counts it, and the two rear corners lie size units back, 32 degrees to either
// side. For angle 0, tip (14, 8) and size 3.2 they are near (11.3, 6.3) and (11.3, 9.7).
void ArrowHead(QPainter& p, QPointF tip, double angle, const QColor& colour, double size = 3.2)
{
    QLineF a = QLineF::fromPolar(size, angle + 180 - 32).translated(tip);
    QLineF b = QLineF::fromPolar(size, angle + 180 + 32).translated(tip);
    QPolygonF head;
    head << tip << a.p2() << b.p2();
    p.setPen(Pen(colour, 0.8));
    p.setBrush(colour);
    p.drawPolygon(head);
}

void Arrow(QPainter& p, QPointF from, QPointF to, const QColor& colour, bool both = false)
{
    p.setPen(Pen(colour, 1.4));
    p.drawLine(from, to);
    // The head takes its direction from the line itself: (2, 8) to (14, 8) gives 0 degrees, and
    // (8, 2) to (8, 14) gives 270 because y grows downwards. The second head uses the reversed
    // line to point the other way.
    ArrowHead(p, to, QLineF(from, to).angle(), colour);
    if (both)
        ArrowHead(p, from, QLineF(to, from).angle(), colour);
}

void Letter(QPainter& p, const QString& text, bool bold, bool italic, QRectF box = QRectF(0, 0, 16, 16), int px = 13)
{
    QFont font(QStringLiteral("Serif"));
    // The size is set in pixels, here grid units, so the letter scales with the glyph and does not
    // depend on the screen's resolution as a point size would.
    font.setPixelSize(px);
    font.setBold(bold);
    font.setItalic(italic);
    p.setFont(font);
    p.setPen(kInk);
    p.drawText(box, Qt::AlignCenter, text);
}

// A small "F": a shape that shows which way it is turned or flipped.
void ShapeF(QPainter& p, QTransform placement, const QColor& colour = kBlue)
{
    p.save();
    // The placement is combined with the transform already on the painter; replacing it would lose
    // the scaling from the grid to the icon size. The F itself covers 4.5 by 7 units from its
    // origin.
    p.setTransform(placement, true);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawRect(QRectF(0, 0, 1.6, 7));
    p.drawRect(QRectF(0, 0, 4.5, 1.6));
    p.drawRect(QRectF(0, 2.9, 3.4, 1.5));
    p.restore();
}

// The outline of a selection with the pivot point marked at (px, py) in 0..1 of its size.
void Pivot(QPainter& p, double px, double py)
{
    const QRectF box(3.5, 3.5, 9, 9);
    p.setPen(QPen(kInk, 1.0, Qt::DashLine));
    p.setBrush(Qt::NoBrush);
    p.drawRect(box);
    // Turns the fractions into a point on the box: (1, 0) gives (12.5, 3.5), the top right corner,
    // and (0.5, 0.5) gives the centre (8, 8).
    const QPointF c(box.left() + px * box.width(), box.top() + py * box.height());
    p.setPen(Pen(kRed, 1.0));
    p.setBrush(kRed);
    p.drawEllipse(c, 2.0, 2.0);
}

void Dropper(QPainter& p)
{
    p.save();
    // The dropper is drawn upright around its own origin. Moving first and rotating second turns
    // it about (10, 6), which brings its tip from (0, 7) to about (5, 11), inside the front swatch
    // of the glyphs that use it.
    p.translate(10, 6);
    p.rotate(45);
    p.setPen(Pen(kInk, 0.9));
    p.setBrush(kGrey);
    p.drawRoundedRect(QRectF(-1.8, -5, 3.6, 3.2), 1, 1);
    p.setBrush(kPaper);
    p.drawRect(QRectF(-1.2, -1.8, 2.4, 7));
    p.drawLine(QPointF(0, 5.2), QPointF(0, 7));
    p.restore();
}

void Bars(QPainter& p, bool columns)
{
    p.setPen(Pen(kInk, 0.8));
    for (int i = 0; i < 3; ++i) {
        // The bars start at 1.5, 5 and 8.5 on the running axis, each 2.5 thick with a gap of 1
        // between them.
        const QRectF bar = columns ? QRectF(1.5 + 3.5 * i, 2.5, 2.5, 11) : QRectF(1.5, 2.5 + 3.5 * i, 11, 2.5);
        p.setBrush(i == 1 ? kBlue : kLightBlue);
        p.drawRect(bar);
    }
    // The plus sign comes last so that it stays on top where it touches the ends of the bars.
    p.setPen(Pen(kRed, 1.6));
    const QPointF c(13, 12.5);
    p.drawLine(c - QPointF(2.5, 0), c + QPointF(2.5, 0));
    p.drawLine(c - QPointF(0, 2.5), c + QPointF(0, 2.5));
}

void Border(QPainter& p, bool top, bool bottom, bool left, bool right)
{
    const QRectF box(2.5, 2.5, 11, 11);
    p.setPen(QPen(kGrey, 1.0, Qt::DotLine));
    p.setBrush(kPaper);
    p.drawRect(box);
    // The chosen sides are drawn over the dotted frame. Square caps let two neighbouring sides
    // fill their common corner, which flat caps would leave notched.
    p.setPen(QPen(kBlue, 2.2, Qt::SolidLine, Qt::SquareCap));
    if (top) p.drawLine(box.topLeft(), box.topRight());
    if (bottom) p.drawLine(box.bottomLeft(), box.bottomRight());
    if (left) p.drawLine(box.topLeft(), box.bottomLeft());
    if (right) p.drawLine(box.topRight(), box.bottomRight());
}

void Squares(QPainter& p, int columns, int rows)
{
    p.setPen(Pen(kInk, 0.8));
    p.setBrush(kLightBlue);
    const double size = 3.6;
    const double gap = 1.2;
    // The block is centred on the grid: three squares take 3 * 3.6 + 2 * 1.2 = 13.2 units and
    // start at 1.4. Four would need 18 and run off the glyph.
    const double w = columns * size + (columns - 1) * gap;
    const double h = rows * size + (rows - 1) * gap;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
            p.drawRect(QRectF((16 - w) / 2 + c * (size + gap), (16 - h) / 2 + r * (size + gap), size, size));
    // The first square is painted a second time in the darker blue to set it apart from the
    // others.
    p.setBrush(kBlue);
    p.drawRect(QRectF((16 - w) / 2, (16 - h) / 2, size, size));
}

void ShapeRect(QPainter& p, const QColor& fill)
{
    p.setPen(Pen(kInk, 1.4));
    // An invalid colour stands for no fill, so the inside of the rectangle stays transparent
    // rather than white.
    if (fill.isValid())
        p.setBrush(fill);
    else
        p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(2.5, 3.5, 11, 9));
}

void Flip(QPainter& p, bool horizontal)
{
    p.setPen(QPen(kGrey, 1.0, Qt::DashLine));
    if (horizontal)
        p.drawLine(QPointF(8, 1), QPointF(8, 15));
    else
        p.drawLine(QPointF(1, 8), QPointF(15, 8));
    // The shape and its reflection.
    if (horizontal) {
        ShapeF(p, QTransform::fromTranslate(2, 4.5));
        // This matrix maps x to 14 - x, so the F at 2..6.5 is mirrored to 14..9.5, evenly about
        // the dashed line at 8.
        ShapeF(p, QTransform(-1, 0, 0, 1, 14, 4.5), kReflection);
    } else {
        ShapeF(p, QTransform::fromTranslate(5.5, 0.5));
        // Maps y to 15.5 - y: the F at 0.5..7.5 is mirrored to 15.5..8.5, again about 8.
        ShapeF(p, QTransform(1, 0, 0, -1, 5.5, 15.5), kReflection);
    }
}

// Picks the paint function of an id and draws nothing itself. Cases shared by several ids capture
// id by value, since the function is called after this one has returned.
Glyph GlyphFor(UINT id)
{
    switch (id) {
    // What the flood fill pours.
    case 2068:
        return [](QPainter& p) {
            QPolygonF bucket;
            bucket << QPointF(2, 7) << QPointF(7, 2) << QPointF(12, 7) << QPointF(7, 12);
            p.setPen(Pen(kInk));
            p.setBrush(kLightBlue);
            p.drawPolygon(bucket);
            p.setPen(Qt::NoPen);
            p.setBrush(kRed);
            p.drawEllipse(QRectF(11, 10, 4, 5));
        };
    case 2069:
        return [](QPainter& p) {
            p.setPen(Pen(QColor(0x8A, 0x6A, 0x3A)));
            p.setBrush(QColor(0xD8, 0xB4, 0x78));
            p.drawRoundedRect(QRectF(2.5, 2.5, 11, 12.5), 1.5, 1.5);
            p.setBrush(kPaper);
            p.drawRect(QRectF(4.5, 5, 7, 8));
            p.setBrush(kGrey);
            p.drawRoundedRect(QRectF(5.5, 1, 5, 3), 1, 1);
            p.setPen(Qt::NoPen);
            p.setBrush(kBlue);
            p.drawRect(QRectF(5.5, 9, 2.5, 3));
            p.setBrush(kRed);
            p.drawRect(QRectF(8, 7, 2.5, 5));
        };
    case 2070:
        return [](QPainter& p) {
            for (int r = 0; r < 4; ++r)
                for (int c = 0; c < 4; ++c)
                    p.fillRect(QRectF(2 + 3 * c, 2 + 3 * r, 3, 3), (r + c) % 2 ? kInk : kPaper);
            p.setPen(Pen(kInk));
            p.setBrush(Qt::NoBrush);
            p.drawRect(QRectF(1.5, 1.5, 13, 13));
        };
    // Text.
    case 2015: return [](QPainter& p) { Letter(p, QStringLiteral("B"), true, false); };
    case 2016: return [](QPainter& p) { Letter(p, QStringLiteral("I"), false, true); };
    case 2017:
        return [](QPainter& p) {
            // The box is moved up and shortened so that the letter's centre lies at 6.5 instead of
            // 8, which makes room for the underline at 14.5.
            Letter(p, QStringLiteral("U"), false, false, QRectF(0, -1, 16, 15));
            p.setPen(Pen(kInk, 1.2));
            p.drawLine(QPointF(4, 14.5), QPointF(12, 14.5));
        };
    case 2018:
        return [](QPainter& p) {
            Letter(p, QStringLiteral("S"), false, false);
            p.setPen(Pen(kRed, 1.3));
            p.drawLine(QPointF(2.5, 8.5), QPointF(13.5, 8.5));
        };
    case 2019:
        return [](QPainter& p) {
            // Letters stacked from the top down.
            Letter(p, QStringLiteral("A"), true, false, QRectF(0, 0, 11, 8), 8);
            Letter(p, QStringLiteral("B"), true, false, QRectF(0, 7.5, 11, 8), 8);
            Arrow(p, QPointF(13, 2), QPointF(13, 14), kBlue);
        };
    case 2046:
    case 2047:
        return [id](QPainter& p) {
            if (id == 2046)
                Letter(p, QStringLiteral("A"), true, false, QRectF(3, 3, 10, 10), 9);
            else
                ShapeF(p, QTransform::fromTranslate(6, 4.5));
            // A turning arrow around it.
            p.setPen(Pen(kBlue, 1.4));
            p.setBrush(Qt::NoBrush);
            // Arc angles are in sixteenths of a degree, counter-clockwise from the right. The arc
            // starts at 100 degrees and spans 250, which leaves a gap of 110 degrees at the upper
            // right.
            p.drawArc(QRectF(1.5, 1.5, 13, 13), 100 * 16, 250 * 16);
            ArrowHead(p, QPointF(6.2, 2.0), 170, kBlue, 3.4);
        };
    case 2043:
    case 2044:
        return [id](QPainter& p) { Flip(p, id == 2043); };
    case 2042:
        return [](QPainter& p) {
            ShapeF(p, QTransform::fromTranslate(5.5, 4.5));
            p.setPen(Pen(kRed, 1.3));
            p.setBrush(Qt::NoBrush);
            p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
        };
    // Line kinds.
    case 2001:
        return [](QPainter& p) {
            p.setPen(Pen(kInk, 1.6));
            QPainterPath path;
            path.moveTo(2, 13);
            path.cubicTo(5, 3, 10, 14, 14, 3);
            p.setBrush(Qt::NoBrush);
            p.drawPath(path);
        };
    case 2002:
        return [](QPainter& p) {
            p.setPen(Pen(kInk, 1.8));
            p.drawLine(QPointF(2, 8), QPointF(14, 8));
        };
    case 2003:
        return [](QPainter& p) {
            p.setPen(Pen(kInk, 1.8));
            p.drawLine(QPointF(8, 2), QPointF(8, 14));
        };
    case 2004:
        return [](QPainter& p) {
            p.setPen(Pen(kGrey, 1.0));
            p.drawLine(QPointF(2, 13.5), QPointF(14, 13.5));
            p.setPen(Pen(kInk, 1.8));
            p.drawLine(QPointF(2, 13.5), QPointF(12, 3));
            p.setPen(Pen(kRed, 1.0));
            p.setBrush(Qt::NoBrush);
            // The circle's centre is (2, 13.5), where both lines meet. The slanted line rises 10.5
            // over 10 units, about 46 degrees, so the arc spans just the angle between the lines.
            p.drawArc(QRectF(-4, 7.5, 12, 12), 0, 46 * 16);
        };
    // Shape fills.
    case 2025: return [](QPainter& p) { ShapeRect(p, QColor()); };
    case 2023: return [](QPainter& p) { ShapeRect(p, kInk); };
    case 2024:
        return [](QPainter& p) {
            // The white rectangle is drawn first and the blue one set inside it, so a white rim
            // remains between outline and fill.
            ShapeRect(p, kPaper);
            p.setPen(Qt::NoPen);
            p.setBrush(kLightBlue);
            p.drawRect(QRectF(4, 5, 8, 6));
        };
    // Rows or columns, and the single view.
    case 33235: return [](QPainter& p) { Bars(p, false); };
    case 33236: return [](QPainter& p) { Bars(p, true); };
    case 33300:
        return [](QPainter& p) {
            p.setPen(Pen(kGrey));
            p.setBrush(kPaper);
            p.drawRect(QRectF(5.5, 1.5, 9, 9));
            // The front square is drawn second and covers the corner of the grey one where they
            // overlap.
            p.setPen(Pen(kInk));
            p.setBrush(kLightBlue);
            p.drawRect(QRectF(1.5, 5.5, 9, 9));
            p.setPen(Pen(kBlue, 1.6));
            p.drawLine(QPointF(3.5, 10), QPointF(5.5, 12));
            p.drawLine(QPointF(5.5, 12), QPointF(9, 7.5));
        };
    // The colour picker.
    case 32669:
    case 32670:
        return [id](QPainter& p) {
            p.setPen(Pen(kInk));
            // The two ids differ in which swatch is dark: the rear one for 32670, the front one
            // for 32669. The front swatch is drawn after the rear one, and the dropper over both.
            p.setBrush(id == 32670 ? kInk : kPaper);
            p.drawRect(QRectF(6.5, 8.5, 7, 6));
            p.setBrush(id == 32669 ? kInk : kPaper);
            p.drawRect(QRectF(1.5, 5.5, 7, 6));
            Dropper(p);
        };
    // The rubber tool's shapes and ratios.
    case 33223:
        return [](QPainter& p) {
            p.setPen(Pen(kInk, 0.9));
            // Five lines each way at 2, 5, 8, 11 and 14 make a grid of four by four cells.
            for (int i = 0; i < 5; ++i) {
                p.drawLine(QPointF(2 + 3 * i, 2), QPointF(2 + 3 * i, 14));
                p.drawLine(QPointF(2, 2 + 3 * i), QPointF(14, 2 + 3 * i));
            }
        };
    case 33224:
        return [](QPainter& p) {
            p.setPen(Qt::NoPen);
            // The stripes are 1.8 wide at steps of 3.4, so the last runs from 12.2 to 14 and the
            // row ends as far from the edge as it starts.
            p.setBrush(kInk);
            for (int i = 0; i < 4; ++i)
                p.drawRect(QRectF(2 + 3.4 * i, 2, 1.8, 12));
        };
    case 33225:
        return [](QPainter& p) {
            static const int cells[4][4] = {{1, 0, 1, 1}, {0, 1, 0, 0}, {1, 1, 0, 1}, {0, 0, 1, 0}};
            for (int r = 0; r < 4; ++r)
                for (int c = 0; c < 4; ++c)
                    p.fillRect(QRectF(2 + 3 * c, 2 + 3 * r, 3, 3), cells[r][c] ? kBlue : kLightBlue);
        };
    case 33227:
        return [](QPainter& p) {
            QFont font = p.font();
            // The size is well below that of the single letters because three characters have to
            // fit in the 16 units.
            font.setPixelSize(8);
            font.setBold(true);
            p.setFont(font);
            p.setPen(kInk);
            p.drawText(QRectF(0, 0, 16, 16), Qt::AlignCenter, QStringLiteral("1:2"));
        };
    // Select and copy.
    case 33238: return [](QPainter& p) { Squares(p, 3, 1); };
    case 33239: return [](QPainter& p) { Squares(p, 3, 3); };
    // Mirror: the left half drawn to the right as it is, or mirrored.
    case 33243:
    case 33244:
        return [id](QPainter& p) {
            p.setPen(QPen(kGrey, 1.0, Qt::DashLine));
            p.drawLine(QPointF(8, 1), QPointF(8, 15));
            ShapeF(p, QTransform::fromTranslate(2, 4.5));
            // Both variants put the second F at 9.5..14 and differ only in whether it is mirrored.
            if (id == 33243)
                ShapeF(p, QTransform::fromTranslate(9.5, 4.5), kReflection);
            else
                ShapeF(p, QTransform(-1, 0, 0, 1, 14, 4.5), kReflection);
        };
    // Rotation pivots.
    case 2053: return [](QPainter& p) { Pivot(p, 0.5, 0.5); };
    // Ids 2049 to 2052 go clockwise round the corners from the top left.
    case 2049: return [](QPainter& p) { Pivot(p, 0, 0); };
    case 2050: return [](QPainter& p) { Pivot(p, 1, 0); };
    case 2051: return [](QPainter& p) { Pivot(p, 1, 1); };
    case 2052: return [](QPainter& p) { Pivot(p, 0, 1); };
    // Flipping the shown selection.
    case 2034: return [](QPainter& p) { Flip(p, true); };
    case 2033: return [](QPainter& p) { Flip(p, false); };
    case 33247: return [](QPainter& p) { ShapeF(p, QTransform::fromTranslate(5.5, 4.5)); };
    // The directions a rolled selection moves in.
    case 2037: return [](QPainter& p) { Arrow(p, QPointF(2, 8), QPointF(14, 8), kInk, true); };
    case 2036: return [](QPainter& p) { Arrow(p, QPointF(8, 2), QPointF(8, 14), kInk, true); };
    case 2038:
        return [](QPainter& p) {
            Arrow(p, QPointF(2, 8), QPointF(14, 8), kInk, true);
            Arrow(p, QPointF(8, 2), QPointF(8, 14), kInk, true);
        };
    // Borders.
    case 33273: return [](QPainter& p) { Border(p, true, true, true, true); };
    case 33274: return [](QPainter& p) { Border(p, true, false, false, false); };
    case 33275: return [](QPainter& p) { Border(p, false, true, false, false); };
    case 33276: return [](QPainter& p) { Border(p, false, false, true, false); };
    case 33277: return [](QPainter& p) { Border(p, false, false, false, true); };
    default:
        // An empty function, which ToolOptionIcon tests for before it calls anything.
        return {};
    }
}

} // namespace

QIcon ToolOptionIcon(UINT id)
{
    // The glyphs here go first: an id that has one never reaches the main window's pictures.
    const Glyph glyph = GlyphFor(id);
    if (!glyph)
        return CommandIcon(id); // a command the main window's bars carry as well
    return GlyphIcon(glyph);
}
