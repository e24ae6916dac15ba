#include "tools/widgets/PatStatic.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QRegion>

namespace {

POINT ToPoint(const QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    return POINT{p.x(), p.y()};
}

} // namespace

CPatStatic::CPatStatic(QWidget* parent) : QWidget(parent)
{
    // Every pixel is painted: nothing needs to be erased first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

QSize CPatStatic::sizeHint() const
{
    if (m_nMode == ModeEnlarged) return QSize(m_nCellSize * Width(), m_nCellSize * Height());
    return QSize(32, 32);
}

void CPatStatic::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (!HasBitmap()) {
        painter.fillRect(rect(), palette().button());
        return;
    }
    QRect area = rect();
    if (m_nMode == ModeEnlarged) {
        const QImage zoomed = DrawZoomed();
        const QRect pattern(0, 0, zoomed.width(), zoomed.height());
        // What lies outside the enlarged pattern takes the face colour of the dialog.
        for (const QRect& r : QRegion(area).subtracted(QRegion(pattern)))
            painter.fillRect(r, palette().button());
        painter.drawImage(0, 0, zoomed);
        return;
    }
    if (m_nMode == ModeTile && m_bEdge) {
        // A sunken edge: shadow along the top and left, light along the bottom and right.
        painter.setPen(palette().dark().color());
        painter.drawLine(area.topLeft(), area.topRight());
        painter.drawLine(area.topLeft(), area.bottomLeft());
        painter.setPen(palette().light().color());
        painter.drawLine(area.bottomLeft(), area.bottomRight());
        painter.drawLine(area.topRight(), area.bottomRight());
        area.adjust(1, 1, -1, -1);
    }
    // The bitmap repeated from the control's corner.
    painter.setBrushOrigin(0, 0);
    painter.fillRect(area, QBrush(QPixmap::fromImage(*Bitmap())));
}

void CPatStatic::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        const bool changed = OnLButtonDown(ToPoint(event));
        if (changed) update(QRect(0, 0, m_nCellSize * Width(), m_nCellSize * Height()));
        emit clicked();
    }
    QWidget::mousePressEvent(event);
}

void CPatStatic::mouseMoveEvent(QMouseEvent* event)
{
    if (event->buttons() & Qt::LeftButton) {
        if (OnMouseDrag(ToPoint(event))) {
            update(QRect(0, 0, m_nCellSize * Width(), m_nCellSize * Height()));
            emit dragPainted();
        }
    }
    QWidget::mouseMoveEvent(event);
}

void CPatStatic::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        if (OnLButtonDblClk(ToPoint(event))) update(QRect(0, 0, m_nCellSize * Width(), m_nCellSize * Height()));
        emit doubleClicked();
    }
    // Not the base's handling: it would take the double click for another press.
    event->accept();
}
