/*
 * Paints the editor's icons in code, so no image files are loaded. Each public function fills a
 * pixmap with transparency, opens a painter on it and draws with fixed coordinates, so only the
 * drawn shapes cover what lies behind the icon. The strip and the tool images use whole pixels of
 * their final size, while the program icon is one shape scaled to several sizes.
 */
#include "heeleditor/widgets/HeelIcons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygon>

namespace kelvary {

namespace {

void DrawResetIcon(QPainter& p)
{
    // Small red foreground square over a white background square: the default colours.
    p.setPen(QColor(64, 64, 64));
    // The background square goes first so that the foreground square covers the corner they share.
    // With the one-pixel outline a size of 6 spans 7 pixels, so this square covers 4 to 10 and
    // ends on the last row of the 11-pixel strip.
    p.setBrush(Qt::white);
    p.drawRect(4, 4, 6, 6);
    p.setBrush(QColor(255, 0, 0));
    p.drawRect(0, 0, 6, 6);
}

void DrawSwapIcon(QPainter& p)
{
    // A bent arrow with a head at each end, from the top-left to the bottom-right.
    p.setPen(QPen(QColor(32, 32, 32), 1));
    p.setBrush(Qt::NoBrush);
    // Coordinates count from the left edge of the whole strip, not from the swap icon's own half,
    // so the drawing begins at x 12.
    p.drawLine(13, 1, 18, 1);
    p.drawLine(18, 1, 20, 3);
    p.drawLine(20, 3, 20, 8);
    p.setBrush(QColor(32, 32, 32));
    p.drawPolygon(QPolygon({QPoint(14, -1), QPoint(14, 3), QPoint(12, 1)}));
    p.drawPolygon(QPolygon({QPoint(18, 8), QPoint(22, 8), QPoint(20, 10)}));
}

// Square caps and mitred joins keep line ends and corners sharp, which shows at these small sizes.
QPen Ink(int width = 1) { return QPen(QColor(24, 24, 24), width, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin); }

// The case numbers are the tool types that ToolBoxIcon passes on. Each case sets the pen, and the
// brush where a closed shape needs one, so none depends on what another left in the painter.
void DrawTool(QPainter& p, int type)
{
    p.setRenderHint(QPainter::Antialiasing, false);
    switch (type) {
    case 0: { // no operation: an arrow pointer
        p.setPen(Ink());
        p.setBrush(Qt::white);
        p.drawPolygon(QPolygon({QPoint(6, 3), QPoint(6, 18), QPoint(10, 14), QPoint(13, 20), QPoint(15, 19),
                                QPoint(12, 13), QPoint(17, 13)}));
        break;
    }
    case 1: { // rectangle selection: a dashed frame
        QPen pen = Ink();
        pen.setStyle(Qt::DashLine);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        p.drawRect(3, 5, 16, 12);
        break;
    }
    case 2: { // clear pattern: an eraser block
        p.setPen(Ink());
        p.setBrush(QColor(240, 160, 170));
        p.drawPolygon(QPolygon({QPoint(3, 14), QPoint(11, 6), QPoint(19, 14), QPoint(13, 20), QPoint(9, 20)}));
        // The white part is painted over the pink block and shares its three lower-left corners;
        // (7, 10) is the midpoint of the block's upper-left edge, so the two outlines meet there.
        p.setBrush(Qt::white);
        p.drawPolygon(QPolygon({QPoint(3, 14), QPoint(7, 10), QPoint(14, 17), QPoint(13, 20), QPoint(9, 20)}));
        break;
    }
    case 3: { // pen: a slanted pencil
        p.setPen(Ink());
        p.setBrush(QColor(250, 200, 60));
        p.drawPolygon(QPolygon({QPoint(15, 3), QPoint(19, 7), QPoint(8, 18), QPoint(4, 14)}));
        // The tip reuses the body's end points (4, 14) and (8, 18), so the two shapes join without
        // a gap.
        p.setBrush(QColor(60, 60, 60));
        p.drawPolygon(QPolygon({QPoint(4, 14), QPoint(8, 18), QPoint(3, 19)}));
        break;
    }
    case 4: // line
        p.setPen(Ink(2));
        p.drawLine(4, 18, 18, 4);
        break;
    case 5: // rectangle
        p.setPen(Ink(2));
        p.setBrush(Qt::NoBrush);
        p.drawRect(4, 6, 14, 11);
        break;
    case 6: { // add or remove rows: rows with an up/down arrow
        p.setPen(Ink());
        // Draws four rows, at y 5, 9, 13 and 17, and stops at x 13 to leave room for the arrow.
        for (int y = 5; y <= 17; y += 4) p.drawLine(3, y, 13, y);
        p.drawLine(17, 4, 17, 18);
        p.setBrush(QColor(24, 24, 24));
        p.drawPolygon(QPolygon({QPoint(14, 7), QPoint(20, 7), QPoint(17, 3)}));
        p.drawPolygon(QPolygon({QPoint(14, 15), QPoint(20, 15), QPoint(17, 19)}));
        break;
    }
    // The same drawing as case 6 with x and y exchanged in every coordinate; a change to one needs
    // the same change in the other to keep them a pair.
    case 7: { // add or remove columns: columns with a left/right arrow
        p.setPen(Ink());
        for (int x = 5; x <= 17; x += 4) p.drawLine(x, 3, x, 13);
        p.drawLine(4, 17, 18, 17);
        p.setBrush(QColor(24, 24, 24));
        p.drawPolygon(QPolygon({QPoint(7, 14), QPoint(7, 20), QPoint(3, 17)}));
        p.drawPolygon(QPolygon({QPoint(15, 14), QPoint(15, 20), QPoint(19, 17)}));
        break;
    }
    case 8: { // fill: a tipped bucket pouring a drop
        p.setPen(Ink());
        p.setBrush(Qt::white);
        p.drawPolygon(QPolygon({QPoint(4, 10), QPoint(10, 4), QPoint(17, 11), QPoint(11, 17)}));
        p.setBrush(QColor(0, 90, 220));
        p.drawEllipse(QRect(16, 13, 4, 6));
        break;
    }
    default:
        break;
    }
}

} // namespace

QPixmap ColorBarIconStrip()
{
    QPixmap strip(22, 11);
    strip.fill(Qt::transparent);
    QPainter p(&strip);
    DrawResetIcon(p);
    DrawSwapIcon(p);
    return strip;
}

QIcon ToolBoxIcon(int toolType)
{
    // The upper bound matches the last case in DrawTool, so a new tool type needs both a case
    // there and a higher limit here.
    if (toolType < 0 || toolType > 8) return QIcon();
    QPixmap pm(kToolIconSize, kToolIconSize);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    DrawTool(p, toolType);
    // Painting ends before the icon takes its copy, so the pixmap is no longer in use by a painter
    // when it is shared.
    p.end();
    return QIcon(pm);
}

QIcon KelvaryProgramIcon()
{
    QIcon icon;
    for (const int size : {16, 32, 48}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        // The shape is laid out on a 32-unit grid and scaled by 0.5, 1 or 1.5. The pen scales too:
        // 1.5 units become 0.75 pixels in the 16-pixel icon and 2.25 in the 48-pixel one.
        p.scale(size / 32.0, size / 32.0);
        // The leg coming down, the heel turning to the right into the foot.
        QPainterPath sock;
        sock.moveTo(6, 2);
        sock.lineTo(17, 2);
        sock.lineTo(17, 17);
        sock.lineTo(27, 20);
        sock.quadTo(31, 22, 29, 27);
        sock.quadTo(27, 30, 22, 29);
        sock.lineTo(11, 27);
        sock.quadTo(4, 25, 5, 17);
        sock.closeSubpath();
        p.setPen(QPen(QColor(40, 40, 90), 1.5));
        p.setBrush(QColor(235, 235, 245));
        p.drawPath(sock);
        // Jacquard bands across the heel.
        p.setClipPath(sock);
        p.setPen(Qt::NoPen);
        const QColor bands[] = {QColor(200, 30, 30), QColor(30, 110, 200), QColor(240, 180, 20)};
        // The bands start at y 16, 20 and 24 and are 2.5 high, leaving 1.5 between them. They run
        // the full 32 units wide, and the clip path cuts them to the sock.
        for (int i = 0; i < 3; ++i) {
            p.setBrush(bands[i]);
            p.drawRect(QRectF(0, 16 + 4 * i, 32, 2.5));
        }
        p.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

} // namespace kelvary
