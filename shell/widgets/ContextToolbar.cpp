/*
 * Holds a toolbar at its full length through the minimum size it reports to the layout, and paints
 * two-state colour swatches independently of any toolbar instance.
 */
#include "shell/widgets/ContextToolbar.h"

#include "common/ColorTable.h"

#include <QPainter>
#include <QPixmap>

CContextToolbar::CContextToolbar(const QString& title, QWidget* parent) : QToolBar(title, parent) {}

void CContextToolbar::SetExpand(bool expand)
{
    m_bExpand = expand;
    // The layout may hold the old minimum size, so it must be told to ask again.
    updateGeometry();
}

QSize CContextToolbar::minimumSizeHint() const
{
    // The docking row cannot squeeze the bar below its full length.
    return m_bExpand ? sizeHint() : QToolBar::minimumSizeHint();
}

QIcon CContextToolbar::ColourIcon(COLORREF colour)
{
    QIcon icon;
    for (const int size : {16, 22}) {
        for (const bool on : {true, false}) {
            QPixmap picture(size, size);
            picture.fill(Qt::transparent);
            QPainter p(&picture);
            p.setRenderHint(QPainter::Antialiasing, true);
            const qreal m = size / 8.0;
            // At size 16, m is 2 and the square runs from 2.5 to 13.5, so the 1-pixel outline
            // falls on whole pixels.
            const QRectF swatch(m + 0.5, m + 0.5, size - 2 * m - 1, size - 2 * m - 1);
            QColor fill = QColor::fromRgb(ColorRefToRgb(colour));
            if (!on)
                fill.setAlpha(70);
            p.setPen(QPen(on ? QColor(0x40, 0x40, 0x40) : QColor(0x90, 0x90, 0x90), 1));
            p.setBrush(fill);
            p.drawRect(swatch);
            if (!on) {
                p.setPen(QPen(QColor(0xC0, 0x20, 0x20), size / 8.0, Qt::SolidLine, Qt::RoundCap));
                p.drawLine(swatch.topLeft(), swatch.bottomRight());
                p.drawLine(swatch.topRight(), swatch.bottomLeft());
            }
            p.end();
            // The checked state of the button selects On or Off; the Active copy keeps the same
            // picture under the pointer.
            icon.addPixmap(picture, QIcon::Normal, on ? QIcon::On : QIcon::Off);
            icon.addPixmap(picture, QIcon::Active, on ? QIcon::On : QIcon::Off);
        }
    }
    return icon;
}
