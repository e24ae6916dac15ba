/*
 * Paints the toolbar pictures as shapes at run time instead of loading images. FrameCommandIcon
 * first turns away ids without a picture, then has Draw paint the same shapes into a pixmap at
 * single and at double size and gathers both in one icon. The helpers work in a square of 16 units
 * whatever the pixel size, and Sheet and Magnifier leave their last pen and brush set on the
 * painter.
 */
#include "heeleditor/widgets/KelvaryFrameIcons.h"

#include "heeleditor/DrawViewModel.h"
#include "heeleditor/KelvaryFrameRules.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPolygonF>

namespace kelvary {

namespace {

// Side of the drawing square in logical units; Arrow also mirrors across this width, so the
// coordinates below depend on it.
constexpr int kSize = 16;
const QColor kInk(40, 40, 40);
const QColor kPaper(255, 255, 255);

// Callers pass edges at half units: a pen 1 wide centred on 1.5 covers exactly 1 to 2, which keeps
// the outline crisp under antialiasing.
void Sheet(QPainter& p, QRectF r, const QColor& fill = kPaper)
{
    p.setPen(QPen(kInk, 1));
    p.setBrush(fill);
    p.drawRect(r);
}

void Magnifier(QPainter& p, bool plus)
{
    p.setPen(QPen(kInk, 1.4));
    p.setBrush(QColor(220, 236, 250));
    p.drawEllipse(QRectF(1.5, 1.5, 9, 9));
    p.setPen(QPen(kInk, 2.6, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(9.5, 9.5), QPointF(14, 14));
    p.setPen(QPen(kInk, 1.3));
    p.drawLine(QPointF(3.8, 6), QPointF(8.2, 6));
    if (plus) p.drawLine(QPointF(6, 3.8), QPointF(6, 8.2));
}

void Arrow(QPainter& p, bool undo)
{
    // A curved arrow turning back to the left (undo) or on to the right (redo).
    p.save();
    // Redo is the undo arrow mirrored: x becomes 16 - x, so the tip at 1 lands at 15. The restore
    // at the end takes the mirroring off again.
    if (!undo) {
        p.translate(kSize, 0);
        p.scale(-1, 1);
    }
    QPainterPath path;
    path.moveTo(4, 6);
    path.cubicTo(9, 2, 15, 5, 13, 11);
    path.lineTo(12, 13.5);
    p.setPen(QPen(QColor(30, 90, 170), 2.2, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(30, 90, 170));
    p.drawPolygon(QPolygonF({QPointF(1, 6.5), QPointF(7, 2), QPointF(7.5, 9.5)}));
    p.restore();
}

void Draw(QPainter& p, UINT id)
{
    switch (id) {
    case kIdApply: // a green tick on a sheet: the picture goes back
        Sheet(p, QRectF(1.5, 1.5, 10, 13));
        p.setPen(QPen(QColor(20, 140, 40), 2.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPolyline(QPolygonF({QPointF(5, 9), QPointF(8, 12.5), QPointF(14.5, 4)}));
        break;
    case kIdEditCut: // scissors
        p.setPen(QPen(kInk, 1.3));
        p.drawLine(QPointF(4, 1), QPointF(10, 10));
        p.drawLine(QPointF(12, 1), QPointF(6, 10));
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(QColor(190, 30, 30), 1.5));
        p.drawEllipse(QRectF(1.5, 9.5, 5, 5));
        p.drawEllipse(QRectF(9.5, 9.5, 5, 5));
        break;
    case kIdEditCopy: // two sheets
        Sheet(p, QRectF(1.5, 1.5, 8, 10));
        Sheet(p, QRectF(6.5, 4.5, 8, 10));
        break;
    case kIdEditPaste: // a clipboard with a sheet
        Sheet(p, QRectF(1.5, 2.5, 10, 12), QColor(200, 150, 80));
        // The outline pen is still the one Sheet set; only the fill changes for the clip.
        p.setBrush(QColor(120, 120, 120));
        p.drawRect(QRectF(4.5, 1.5, 4, 2));
        Sheet(p, QRectF(7.5, 6.5, 7, 8));
        break;
    case kIdEditUndo: Arrow(p, true); break;
    case kIdEditRedo: Arrow(p, false); break;
    case kIdZoomIn: Magnifier(p, true); break;
    case kIdZoomOut: Magnifier(p, false); break;
    case kIdSavePattern: // a disk
        p.setPen(QPen(kInk, 1));
        p.setBrush(QColor(60, 90, 160));
        p.drawRect(QRectF(1.5, 1.5, 13, 13));
        p.setBrush(kPaper);
        p.drawRect(QRectF(4.5, 1.5, 7, 5));
        p.setBrush(QColor(200, 200, 200));
        p.drawRect(QRectF(4.5, 9.5, 7, 5));
        break;
    case kIdNewPattern: { // a sheet with a folded corner
        QPolygonF sheet({QPointF(2.5, 1.5), QPointF(10, 1.5), QPointF(13.5, 5), QPointF(13.5, 14.5), QPointF(2.5, 14.5)});
        p.setPen(QPen(kInk, 1));
        p.setBrush(kPaper);
        p.drawPolygon(sheet);
        p.drawPolyline(QPolygonF({QPointF(10, 1.5), QPointF(10, 5), QPointF(13.5, 5)}));
        break;
    }
    default: break;
    }
}

} // namespace

QIcon FrameCommandIcon(UINT id)
{
    // An id drawn in Draw must be listed here too, or it gets no picture. Returning early gives a
    // null icon rather than one holding blank pixmaps.
    switch (id) {
    case kIdApply:
    case kIdEditCut:
    case kIdEditCopy:
    case kIdEditPaste:
    case kIdEditUndo:
    case kIdEditRedo:
    case kIdZoomIn:
    case kIdZoomOut:
    case kIdSavePattern:
    case kIdNewPattern: break;
    default: return QIcon();
    }
    QIcon icon;
    for (int scale : {1, 2}) {
        QPixmap pixmap(kSize * scale, kSize * scale);
        // Set before the painter opens, so that at scale 2 the 32 x 32 pixels are still addressed
        // as 16 x 16 units and Draw needs no scaling.
        pixmap.setDevicePixelRatio(scale);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing, true);
        Draw(p, id);
        // Painting must be over before the pixmap is handed to the icon.
        p.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

} // namespace kelvary
