#include "document/ViewPainter.h"

VisibleCells ComputeVisibleCells(int, int, int, QPoint, QSize) { return {}; }

GridClasses GridClassesFor(int) { return {}; }

BYTE BlendedIndex(BYTE own, BYTE) { return own; }

CellTipPlacement PlaceCellTip(QPoint, QSize, const QRect&) { return {}; }

void PaintCellView(QImage& image, const ViewPaintInput& input)
{
    if (image.size() != input.viewport || image.format() != QImage::Format_RGB32)
        image = QImage(input.viewport, QImage::Format_RGB32);
    image.fill(kViewBackground);
}
