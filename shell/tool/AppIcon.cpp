#include "shell/tool/AppIcon.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace {

// The drawing is laid out on a 256 × 256 grid and scaled.
constexpr qreal kGrid = 256.0;

QPainterPath SockOutline()
{
    QPainterPath sock;
    sock.moveTo(92, 34);
    sock.lineTo(162, 34);
    sock.lineTo(162, 140);
    // Instep down to the toe.
    sock.cubicTo(170, 156, 196, 164, 214, 172);
    sock.cubicTo(236, 182, 236, 222, 206, 224);
    // Sole back to the heel.
    sock.lineTo(122, 224);
    sock.cubicTo(86, 224, 72, 196, 80, 170);
    sock.cubicTo(86, 152, 92, 146, 92, 128);
    sock.closeSubpath();
    return sock;
}

} // namespace

QImage DrawHosmeraIcon(int size)
{
    size = std::max(1, size);
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / kGrid, size / kGrid);

    // Tile: a rounded square in deep teal.
    QPainterPath tile;
    tile.addRoundedRect(QRectF(8, 8, 240, 240), 44, 44);
    QLinearGradient back(0, 8, 0, 248);
    back.setColorAt(0, QColor(0x16, 0x75, 0x86));
    back.setColorAt(1, QColor(0x0B, 0x3C, 0x49));
    p.fillPath(tile, back);

    // The knitting grid: one line per needle and course, faint.
    if (size >= 32) {
        p.save();
        p.setClipPath(tile);
        p.setPen(QPen(QColor(255, 255, 255, 34), 2));
        for (int v = 24; v < 248; v += 16) {
            p.drawLine(QPointF(v, 8), QPointF(v, 248));
            p.drawLine(QPointF(8, v), QPointF(248, v));
        }
        p.restore();
    }

    const QPainterPath sock = SockOutline();
    p.fillPath(sock, QColor(0xF5, 0xF1, 0xE6));

    p.save();
    p.setClipPath(sock);
    const QColor accent(0xE9, 0xA2, 0x3B);
    const QColor red(0xCF, 0x3F, 0x3A);
    // Ribbed cuff.
    p.fillRect(QRectF(80, 34, 90, 26), accent);
    p.setPen(QPen(QColor(0xB9, 0x78, 0x22), 3));
    for (int x = 100; x < 162; x += 12)
        p.drawLine(QPointF(x, 36), QPointF(x, 58));
    // A jacquard band of cells: two rows of diamonds.
    p.setPen(Qt::NoPen);
    constexpr int cell = 10;
    for (int row = 0; row < 5; ++row) {
        for (int col = 0; col < 8; ++col) {
            const int d = std::abs(col % 4 - 2) + std::abs(row - 2);
            if (d == 2 || (row == 2 && col % 4 == 2)) {
                p.fillRect(QRectF(88 + col * cell, 78 + row * cell, cell - 1, cell - 1), red);
            }
        }
    }
    // Heel and toe in the cuff's colour.
    p.setBrush(accent);
    p.drawEllipse(QPointF(84, 214), 34, 34);
    p.drawEllipse(QPointF(226, 210), 30, 30);
    p.restore();

    // Outline.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(0x08, 0x2A, 0x33), size >= 48 ? 5 : 8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(sock);
    p.end();
    return image;
}
