/*
 * Paints the tool box's button pictures in code and supplies its caption, title and button labels.
 * ToolBoxPicture clears an image, adds a plate for the states other than Normal, and lets
 * DrawGlyph choose the drawing routine by tool id. The routines share one painter with fixed
 * coordinates centred near (15, 15); each sets the pen and brush it needs, and those that turn or
 * clip the painter restore it. Labels travel as one text with a line per button, so a line's
 * position ties it to its tool id.
 */
#include "shell/ToolBoxContent.h"

#include "common/StringTable.h"
#include "shell/FrameStrings.h"
#include "tools/ToolIds.h"

#include <QPainter>
#include <QPainterPath>

#include <functional>

namespace {

const QColor kInk(0x3C, 0x3F, 0x48);
const QColor kBlue(0x2F, 0x6F, 0xC4);
const QColor kLightBlue(0xBF, 0xD8, 0xF2);
const QColor kRed(0xC8, 0x3A, 0x32);
const QColor kGreen(0x2E, 0x9B, 0x4E);
const QColor kOrange(0xF0, 0x9A, 0x3E);
const QColor kYellow(0xF5, 0xC8, 0x2A);
const QColor kPink(0xF2, 0x8B, 0xA8);
const QColor kSkin(0xF3, 0xD2, 0xB0);
const QColor kWhite(0xFF, 0xFF, 0xFF);

QPen Pen(const QColor& colour, double width = 1.5, Qt::PenStyle style = Qt::SolidLine)
{
    QPen pen(colour, width, style, Qt::RoundCap, Qt::RoundJoin);
    return pen;
}

// Dash lengths count in pen widths: at width 1.5 the pattern gives dashes of 3 and gaps of 2.25.
// Flat caps matter, as round ones would lengthen each dash by 0.75 at both ends and nearly close
// the gaps.
QPen Dashed(const QColor& colour = kInk)
{
    QPen pen(colour, 1.5, Qt::CustomDashLine, Qt::FlatCap, Qt::MiterJoin);
    pen.setDashPattern({2.0, 1.5});
    return pen;
}

// The two rear corners lie size away from the tip, 30 degrees to either side of the reverse
// direction. A tip at (15, 6) with angle 90 gets corners near (12.75, 9.9) and (17.25, 9.9), so
// the head points up. The caller's pen and brush are used.
void ArrowHead(QPainter& p, QPointF tip, double angleDegrees, double size = 4.5)
{
    // A filled head pointing along angleDegrees (0 = right, counter-clockwise on the screen).
    QLineF back = QLineF::fromPolar(size, angleDegrees + 180 - 30).translated(tip);
    QLineF back2 = QLineF::fromPolar(size, angleDegrees + 180 + 30).translated(tip);
    QPolygonF head;
    head << tip << back.p2() << back2.p2();
    p.drawPolygon(head);
}

// Leaves its own pen and brush set on the painter; whatever is drawn after an arrow has to choose
// its own. QLineF's angle runs counter-clockwise, as ArrowHead expects.
void Arrow(QPainter& p, QPointF from, QPointF to, const QColor& colour)
{
    p.setPen(Pen(colour, 1.8));
    p.setBrush(colour);
    p.drawLine(from, to);
    ArrowHead(p, to, QLineF(from, to).angle());
}

void Hand(QPainter& p)
{
    p.setPen(Pen(kInk, 1.2));
    p.setBrush(kSkin);
    for (int i = 0; i < 4; ++i) {
        // The outer two fingers start 2.5 lower than the middle two. With a step of 3.3 the four
        // span 8.5 to 21.6, the width of the palm drawn below.
        const double top = i == 0 || i == 3 ? 7.5 : 5;
        p.drawRoundedRect(QRectF(8.5 + 3.3 * i, top, 3.2, 12), 1.6, 1.6);
    }
    QPainterPath thumb;
    thumb.moveTo(8.5, 18);
    thumb.lineTo(4.5, 13.5);
    thumb.quadTo(3.5, 11.5, 5.5, 11.5);
    thumb.lineTo(9, 15);
    p.drawPath(thumb);
    p.drawRoundedRect(QRectF(8.5, 14, 13.2, 11), 4, 4);
    p.setPen(Qt::NoPen);
    // A strip without outline, painted last, hides the palm's upper edge and the finger outlines
    // there, so that fingers and palm join.
    p.drawRect(QRectF(9.2, 13, 11.8, 3));
}

void LetterA(QPainter& p)
{
    p.setPen(Pen(kInk, 3.2));
    p.setBrush(Qt::NoBrush);
    p.drawLine(QPointF(7, 25), QPointF(15, 5));
    p.drawLine(QPointF(15, 5), QPointF(23, 25));
    p.setPen(Pen(kInk, 2.4));
    p.drawLine(QPointF(10.5, 18), QPointF(19.5, 18));
}

void Pencil(QPainter& p)
{
    p.save();
    p.translate(15, 15);
    // The pencil is laid out along the x axis with its point at (-13, 0). Turned by -45 degrees
    // about (15, 15), the point lands near (5.8, 24.2), at the lower left.
    p.rotate(-45);
    p.setPen(Pen(kInk, 1.2));
    p.setBrush(kOrange);
    p.drawRect(QRectF(-8, -3, 14, 6));
    p.setBrush(kPink);
    p.drawRect(QRectF(6, -3, 4, 6));
    p.setBrush(kSkin);
    QPolygonF tip;
    tip << QPointF(-8, -3) << QPointF(-13, 0) << QPointF(-8, 3);
    p.drawPolygon(tip);
    p.setBrush(kInk);
    QPolygonF lead;
    lead << QPointF(-11, -1.2) << QPointF(-13, 0) << QPointF(-11, 1.2);
    p.drawPolygon(lead);
    p.restore();
}

void Eraser(QPainter& p)
{
    p.setPen(Pen(kInk, 1.2));
    // The ground line is drawn before the painter is turned, so it stays level under the tilted
    // eraser.
    p.drawLine(QPointF(5, 25.5), QPointF(25, 25.5));
    p.save();
    p.translate(15, 14);
    p.rotate(-40);
    p.setBrush(kWhite);
    p.drawRect(QRectF(-10, -5, 20, 10));
    p.setBrush(kPink);
    // Painted over the left 8 of the white block's 20 units; the turn brings this end down towards
    // the line.
    p.drawRect(QRectF(-10, -5, 8, 10));
    p.restore();
}

void Bucket(QPainter& p)
{
    p.setPen(Pen(kInk, 1.3));
    p.setBrush(kLightBlue);
    QPolygonF body;
    body << QPointF(5, 13) << QPointF(14, 4) << QPointF(24, 14) << QPointF(15, 23);
    p.drawPolygon(body);
    p.setBrush(kBlue);
    QPainterPath paint;
    paint.moveTo(5, 13);
    paint.quadTo(2, 18, 4, 22);
    paint.quadTo(6, 25, 7, 20);
    paint.lineTo(8, 16);
    paint.closeSubpath();
    p.drawPath(paint);
    p.setBrush(Qt::NoBrush);
    // Qt takes arc angles in sixteenths of a degree: the handle starts at 30 degrees and sweeps
    // 150, ending at 180.
    p.drawArc(QRectF(10, 1, 10, 10), 30 * 16, 150 * 16);
    p.setPen(Qt::NoPen);
    p.setBrush(kBlue);
    p.drawEllipse(QRectF(21, 21, 5, 6));
}

void Shape(QPainter& p, int type)
{
    p.setPen(Pen(kInk, 2.0));
    p.setBrush(Qt::NoBrush);
    switch (type) {
    case tooltype::kRectangle: p.drawRect(QRectF(5, 8, 20, 14)); break;
    case tooltype::kEllipse: p.drawEllipse(QRectF(4, 7, 22, 16)); break;
    case tooltype::kRoundRect: p.drawRoundedRect(QRectF(5, 7, 20, 16), 5, 5); break;
    // The rhomb has no case of its own; DrawGlyph passes just the four outline types, so it is the
    // one that arrives here.
    default: {
        QPolygonF rhomb;
        rhomb << QPointF(15, 4) << QPointF(26, 15) << QPointF(15, 26) << QPointF(4, 15);
        p.drawPolygon(rhomb);
        break;
    }
    }
}

void Line(QPainter& p)
{
    p.setPen(Pen(kBlue, 2.2));
    p.drawLine(QPointF(7, 23), QPointF(23, 7));
    p.setPen(Pen(kInk, 1.0));
    p.setBrush(kWhite);
    // The end handles come after the line, so their white fill covers its ends at (7, 23) and (23,
    // 7).
    p.drawRect(QRectF(4.5, 21.5, 4, 4));
    p.drawRect(QRectF(21.5, 4.5, 4, 4));
}

void Rows(QPainter& p)
{
    p.setPen(Pen(kInk, 1.0));
    p.setBrush(kLightBlue);
    // A step of 5 with a height of 4 leaves a gap of 1 between the rows. The green plus and the
    // red minus beside them are built from plain strokes.
    for (int i = 0; i < 4; ++i)
        p.drawRect(QRectF(3.5, 5.5 + 5 * i, 12, 4));
    p.setPen(Pen(kGreen, 2.4));
    p.drawLine(QPointF(19, 10), QPointF(27, 10));
    p.drawLine(QPointF(23, 6), QPointF(23, 14));
    p.setPen(Pen(kRed, 2.4));
    p.drawLine(QPointF(19, 21), QPointF(27, 21));
}

void Picker(QPainter& p)
{
    p.setPen(Pen(kInk, 1.2));
    p.setBrush(kWhite);
    QPolygonF tube;
    tube << QPointF(6, 24) << QPointF(17, 11) << QPointF(19, 13) << QPointF(8, 26);
    p.drawPolygon(tube);
    p.setBrush(kInk);
    p.drawEllipse(QRectF(18, 4, 8, 8));
    // This stroke crosses the top of the tube at a right angle to it and forms the collar between
    // tube and bulb.
    p.drawLine(QPointF(15.5, 9.5), QPointF(21.5, 15.5));
    p.setPen(Qt::NoPen);
    p.setBrush(kRed);
    p.drawEllipse(QRectF(2.5, 24, 4, 5));
}

void Mesh(QPainter& p)
{
    p.setPen(Pen(kInk, 1.2));
    p.setBrush(kWhite);
    p.drawRect(QRectF(4.5, 4.5, 21, 21));
    p.save();
    // The diagonals run past the frame, for example from (21, 5) to (41, 25) at k = 16, and the
    // clip cuts them off just inside it. The restore below also removes the clip.
    p.setClipRect(QRectF(5, 5, 20, 20));
    p.setPen(Pen(kGreen, 1.6));
    for (int k = -20; k <= 20; k += 6) {
        p.drawLine(QPointF(5 + k, 5), QPointF(25 + k, 25));
        p.drawLine(QPointF(25 + k, 5), QPointF(5 + k, 25));
    }
    p.restore();
}

void MultipleCopy(QPainter& p)
{
    p.setPen(Pen(kInk, 1.2));
    for (int i = 0; i < 3; ++i) {
        // The squares are 10 wide but step by 6.5, so each covers a corner of the one before; the
        // last, in the darker blue, lies on top.
        p.setBrush(i == 2 ? kBlue : kLightBlue);
        p.drawRect(QRectF(3.5 + 6.5 * i, 3.5 + 6.5 * i, 10, 10));
    }
}

void SelectCopy(QPainter& p)
{
    p.setPen(Dashed());
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(3.5, 3.5, 11, 11));
    p.setPen(Pen(kInk, 1.2));
    p.setBrush(kLightBlue);
    p.drawRect(QRectF(15.5, 15.5, 11, 11));
    p.setBrush(kLightBlue.darker(115));
    p.drawRect(QRectF(5.5, 5.5, 7, 7));
    // Drawn last because Arrow changes the pen and brush, and so that it lies over both squares.
    Arrow(p, QPointF(14, 9), QPointF(21, 13), kGreen);
}

void Mirror(QPainter& p)
{
    p.setPen(Dashed(kRed));
    p.drawLine(QPointF(15, 3), QPointF(15, 27));
    p.setPen(Pen(kInk, 1.2));
    p.setBrush(kBlue);
    QPolygonF left;
    left << QPointF(4, 23) << QPointF(12.5, 23) << QPointF(12.5, 7);
    p.drawPolygon(left);
    p.setBrush(kWhite);
    QPolygonF right;
    // Reflection in the axis x = 15 makes each pair of x values add up to 30: 4 with 26, and 12.5
    // with 17.5. Moving the axis means changing both triangles.
    right << QPointF(26, 23) << QPointF(17.5, 23) << QPointF(17.5, 7);
    p.drawPolygon(right);
}

void Flip(QPainter& p)
{
    p.setPen(Dashed(kRed));
    p.drawLine(QPointF(3, 15), QPointF(27, 15));
    p.setPen(Pen(kInk, 1.2));
    p.setBrush(kBlue);
    QPolygonF top;
    top << QPointF(7, 12.5) << QPointF(23, 12.5) << QPointF(7, 4);
    p.drawPolygon(top);
    p.setBrush(kWhite);
    QPolygonF bottom;
    // The same rule as in Mirror, on y: 12.5 pairs with 17.5 and 4 with 26 about the line y = 15.
    bottom << QPointF(7, 17.5) << QPointF(23, 17.5) << QPointF(7, 26);
    p.drawPolygon(bottom);
}

void Rotate(QPainter& p)
{
    p.save();
    p.translate(15, 15);
    p.rotate(20);
    p.setPen(Pen(kInk, 1.2));
    p.setBrush(kLightBlue);
    p.drawRect(QRectF(-5, -5, 10, 10));
    // Ends the 20-degree turn of the square, so the arc and its head below use plain image
    // coordinates.
    p.restore();
    p.setPen(Pen(kGreen, 1.8));
    p.setBrush(Qt::NoBrush);
    p.drawArc(QRectF(3, 3, 24, 24), 100 * 16, 250 * 16);
    p.setBrush(kGreen);
    // The arc's rectangle is 24 wide, so a radius of 12 from (15, 15) puts this point exactly on
    // the arc, at its 100-degree end.
    const QPointF end = QLineF::fromPolar(12, 100).translated(QPointF(15, 15)).p2();
    ArrowHead(p, end, 190);
}

void Roll(QPainter& p)
{
    p.setPen(Dashed());
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(2.5, 2.5, 25, 25));
    const QPointF c(15, 15);
    // Four arrows of length 9 leave the centre. The dashed frame has to come first, since Arrow
    // replaces the dashed pen.
    Arrow(p, c, QPointF(15, 6), kInk);
    Arrow(p, c, QPointF(15, 24), kInk);
    Arrow(p, c, QPointF(6, 15), kInk);
    Arrow(p, c, QPointF(24, 15), kInk);
}

void Border(QPainter& p)
{
    // A pen 4 wide is centred on the rectangle's edge, so the red band reaches 2 units outwards,
    // from 6 to 4. The thin frame at 3.5 then closes against it.
    p.setPen(Pen(kRed, 4.0));
    p.setBrush(kLightBlue);
    p.drawRect(QRectF(6, 6, 18, 18));
    p.setPen(Pen(kInk, 1.0));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(3.5, 3.5, 23, 23));
}

void Lasso(QPainter& p)
{
    p.setPen(Dashed());
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QRectF(4, 3, 22, 14));
    p.setPen(Pen(kInk, 1.5));
    QPainterPath tail;
    tail.moveTo(10, 16);
    tail.cubicTo(6, 20, 14, 22, 9, 27);
    p.drawPath(tail);
    p.setBrush(kOrange);
    // The knot is centred on (10, 16), where the tail begins, and is drawn last to cover the joint
    // with the loop.
    p.drawEllipse(QRectF(8, 14, 4, 4));
}

void Wand(QPainter& p)
{
    p.setPen(Pen(kInk, 3.0));
    p.drawLine(QPointF(5, 25), QPointF(17, 13));
    p.setPen(Pen(kWhite, 1.2));
    // A thin white stroke over the end of the thick dark one makes the wand's bright tip.
    p.drawLine(QPointF(14.5, 15.5), QPointF(17, 13));
    QPolygonF star;
    const QPointF c(21, 9);
    for (int i = 0; i < 10; ++i) {
        // Ten corners 36 degrees apart alternate between radius 6.5 and 2.6, which gives a
        // five-pointed star. The first, at 90 degrees, is the upper point (21, 2.5).
        const double r = i % 2 ? 2.6 : 6.5;
        star << QLineF::fromPolar(r, 90 + 36 * i).translated(c).p2();
    }
    p.setPen(Pen(kInk, 1.0));
    p.setBrush(kYellow);
    p.drawPolygon(star);
}

void DrawGlyph(QPainter& p, int toolId)
{
    switch (toolId) {
    case tooltype::kMoveMove: Hand(p); break;
    case tooltype::kSelMove:
        p.setPen(Dashed());
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(4.5, 6.5, 21, 17));
        break;
    case tooltype::kEreaser: Eraser(p); break;
    case tooltype::kFillFlood: Bucket(p); break;
    case tooltype::kText: LetterA(p); break;
    case tooltype::kFreePen: Pencil(p); break;
    case tooltype::kLine: Line(p); break;
    case tooltype::kRectangle:
    case tooltype::kEllipse:
    case tooltype::kRoundRect:
    case tooltype::kRhomb: Shape(p, toolId); break;
    case tooltype::kInsertNullRow: Rows(p); break;
    case tooltype::kPickMove: Picker(p); break;
    case tooltype::kRubber: Mesh(p); break;
    case tooltype::kMultipleCopy: MultipleCopy(p); break;
    case tooltype::kSelectCopy: SelectCopy(p); break;
    case tooltype::kMirrorV: Mirror(p); break;
    case tooltype::kRotate: Rotate(p); break;
    case tooltype::kFlip: Flip(p); break;
    case tooltype::kRoll: Roll(p); break;
    case tooltype::kBorder: Border(p); break;
    case tooltype::kCutout: Lasso(p); break;
    case tooltype::kMagicWand: Wand(p); break;
    // A tool id without a drawing leaves the picture with its plate alone, or fully transparent in
    // the Normal state.
    default: break;
    }
}

} // namespace

QImage ToolBoxPicture(int toolId, ToolBoxImage state)
{
    // An id outside the button range gives a null image, which callers can tell from a blank
    // picture with isNull.
    if (toolId < 0 || toolId >= kToolBoxButtonCount)
        return QImage();
    QImage image(kToolBoxImageSize, kToolBoxImageSize, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined contents, so it must be cleared before painting with
    // transparency.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    if (state != ToolBoxImage::Normal) {
        // A plate behind the pictogram: light while the pointer is over the button, deeper when
        // the button is the chosen tool.
        const bool selected = state == ToolBoxImage::Selected;
        p.setPen(QPen(selected ? QColor(0x3C, 0x78, 0xB5) : QColor(0x8D, 0xB6, 0xE2), 1.0));
        p.setBrush(selected ? QColor(0xC9, 0xDD, 0xF3) : QColor(0xE8, 0xF1, 0xFB));
        // The half-unit offset puts the 1-wide outline on pixel centres, which keeps its straight
        // edges sharp under antialiasing. The reduced size keeps the outline inside the image.
        p.drawRoundedRect(QRectF(0.5, 0.5, kToolBoxImageSize - 1, kToolBoxImageSize - 1), 3, 3);
    }
    DrawGlyph(p, toolId);
    return image;
}

QString ToolBoxCaption()
{
    return LoadResString(IDS_CAPTION_TOOL_BOX, QStringLiteral("Tools"));
}

QString ToolBoxTitle()
{
    return LoadResString(IDS_TOOL_BOX_TITLE, QStringLiteral("Drawing Tools"));
}

QString ToolBoxLabelsText()
{
    // A loaded label text is taken whole; the built-in labels are not used to fill lines missing
    // from it.
    if (CurrentStringTable().Has(tooltype::kLabelStringId))
        return CurrentStringTable().Get(tooltype::kLabelStringId);
    // The built-in labels of the tool types.
    QStringList labels;
    // Ids run upwards without gaps, so line i of the text is the label of button i, as
    // ApplyToolBoxLabels assumes.
    for (int id = 0; id < kToolBoxButtonCount; ++id)
        labels << tooltype::Label(id);
    return labels.join(QLatin1Char('\n'));
}

QStringList SplitToolBoxLabels(const QString& labels)
{
    // Splitting an empty text would give one empty line, which would then blank the first button's
    // label.
    if (labels.isEmpty())
        return {};
    QStringList lines = labels.split(QLatin1Char('\n'));
    // A final line break ends the last label and does not begin another: "A\nB\n" splits into "A",
    // "B" and "", and the empty tail is dropped. Just one is removed, so "A\n\n" still gives "A"
    // and an empty label.
    if (labels.endsWith(QLatin1Char('\n')))
        lines.removeLast();
    return lines;
}

void ApplyToolBoxLabels(QStringList& buttonLabels, const QString& labels)
{
    const QStringList lines = SplitToolBoxLabels(labels);
    // The shorter list sets the limit: surplus lines are ignored, and buttons without a line keep
    // their present label. An empty line within the text does clear its button's label.
    for (qsizetype i = 0; i < buttonLabels.size() && i < lines.size(); ++i)
        buttonLabels[i] = lines[i];
}
