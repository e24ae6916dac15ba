/*
 * Shows a text in a dock pane. The bar holds the string and the inner panel reads it back at each
 * paint, so a new text needs only storing and a repaint request.
 */
#include "shell/widgets/InfoBar.h"

#include <QPainter>
#include <QPaintEvent>
#include <qdrawutil.h>

namespace {

// The panel inside the bar: paints the bar's text.
class CInfoPanel : public QWidget
{
public:
    explicit CInfoPanel(const CInfoBar* bar) : QWidget(nullptr), m_bar(bar)
    {
        // This promises Qt that each paint covers the whole panel, so the fill must stay ahead of
        // the early return for an empty text.
        setAttribute(Qt::WA_OpaquePaintEvent);
        setMinimumSize(60, 40);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        const QPalette& pal = palette();
        p.fillRect(rect(), pal.color(QPalette::Light));
        qDrawShadeRect(&p, rect(), pal, true, 1);
        const QString& text = m_bar->GetInfoText();
        if (text.isEmpty())
            return;
        p.setPen(pal.color(QPalette::ButtonText));
        p.setFont(font());
        const QRect inner = rect().adjusted(2, 2, -2, -2);
        const QRect measured = p.boundingRect(inner, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, text);
        p.drawText(measured, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, text);
    }

private:
    const CInfoBar* m_bar;
};

} // namespace

CInfoBar::CInfoBar(const QString& caption, QWidget* parent) : QDockWidget(caption, parent)
{
    // The dock takes ownership of the panel, which therefore goes with the bar it points to.
    setWidget(new CInfoPanel(this));
}

void CInfoBar::SetInfoText(const QString& text)
{
    m_strInfo = text;
    if (QWidget* panel = widget())
        panel->update();
}
