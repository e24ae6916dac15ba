/*
 * A label that replaces QLabel's painting with a plain fill and one line of text, reading its
 * colour, palette and text afresh at each paint.
 */
#include "common/widgets/StaticEx.h"

#include <QApplication>
#include <QPainter>

CBCGPStaticEx::CBCGPStaticEx(QWidget* parent) : CBCGPStaticEx(QString(), parent) {}

CBCGPStaticEx::CBCGPStaticEx(const QString& text, QWidget* parent) : QLabel(text, parent)
{
    // The label paints every pixel itself; nothing is erased beforehand.
    setAutoFillBackground(false);
    // This promises Qt that paintEvent covers the whole rectangle; any part left unfilled would
    // show stale pixels.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void CBCGPStaticEx::SetColour(COLORREF colour)
{
    m_clrText = colour;
    update();
}

void CBCGPStaticEx::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QColor back = m_clrText == CLR_INVALID
                            ? palette().color(QPalette::Window)
                            : QColor(GetRValue(m_clrText), GetGValue(m_clrText), GetBValue(m_clrText));
    painter.fillRect(rect(), back);
    // The application's font is used here, so setFont() on the label does not change the drawn
    // text.
    painter.setFont(QApplication::font());
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextDontClip, text());
}
