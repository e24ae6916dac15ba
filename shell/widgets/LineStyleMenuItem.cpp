/*
 * Draws a command as a menu entry with a sample line and runs that command when the entry is
 * chosen. The menu item holds the command and the thickness, and makes a widget for each menu it
 * is put in. The widget keeps no copy of the state: it reads the command at each paint and
 * repaints when the command signals a change.
 */
#include "shell/widgets/LineStyleMenuItem.h"

#include "shell/FrameLayout.h"

#include <QFontMetrics>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <qdrawutil.h>

namespace {

class CLineStyleItemWidget : public QWidget
{
public:
    CLineStyleItemWidget(CLineStyleMenuItem* item, QWidget* parent) : QWidget(parent), m_item(item)
    {
        setMouseTracking(true);
        setAttribute(Qt::WA_Hover);
        setFocusPolicy(Qt::StrongFocus);
        connect(item->Command(), &QAction::changed, this, [this] { update(); });
    }

    QSize sizeHint() const override { return m_item->ItemSize(fontMetrics()); }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        const QAction* command = m_item->Command();
        const bool enabled = command->isEnabled();
        // A disabled item is not highlighted, even under the mouse or with the focus.
        const bool highlighted = enabled && (underMouse() || hasFocus());
        const QPalette& pal = palette();
        const QRect inside = rect().adjusted(1, 1, -1, -1);
        p.fillRect(inside, highlighted ? pal.color(QPalette::Midlight) : pal.color(QPalette::Window));

        // ItemSize measures this same string; using another one here could cut the label off.
        const QString text = command->iconText();
        const LineItemPlaces places = LineStyleItemPlaces(inside, fontMetrics().averageCharWidth(),
                                                          fontMetrics().horizontalAdvance(text), m_item->GetThickness());
        p.setPen(pal.color(enabled ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
        p.drawText(places.text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
        if (!places.line.isEmpty())
            p.fillRect(places.line, pal.color(enabled ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));

        // The tick wins over the highlight: a ticked item stays sunken under the mouse, and only
        // an unticked one is raised.
        if (command->isChecked())
            qDrawShadeRect(&p, inside, pal, true, 1);
        else if (highlighted)
            qDrawShadeRect(&p, inside, pal, false, 1);
    }

    void enterEvent(QEnterEvent*) override { update(); }
    void leaveEvent(QEvent*) override { update(); }

    // Releasing the button outside the item chooses nothing, so a press can be taken back by
    // dragging away.
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            Choose();
    }

    // Other keys go to the base class, which lets them travel on to the menu.
    void keyPressEvent(QKeyEvent* event) override
    {
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space)
            Choose();
        else
            QWidget::keyPressEvent(event);
    }

private:
    // Walks up through all parents because the item may sit in a submenu: each menu on the way is
    // closed, not just the nearest.
    void Choose()
    {
        QAction* command = m_item->Command();
        if (!command->isEnabled())
            return;
        // Close the menus the item sits in before the command runs.
        for (QWidget* w = parentWidget(); w; w = w->parentWidget())
            if (auto* menu = qobject_cast<QMenu*>(w))
                menu->close();
        command->trigger();
    }

    CLineStyleMenuItem* m_item;
};

} // namespace

CLineStyleMenuItem::CLineStyleMenuItem(QAction* command, int thickness, QObject* parent)
    : QWidgetAction(parent), m_command(command), m_nThickness(thickness)
{
    setText(command->text());
    // Only the enabled state is mirrored onto this item; the tick and the label are read from the
    // command while painting.
    connect(command, &QAction::changed, this, [this] { setEnabled(m_command->isEnabled()); });
    setEnabled(command->isEnabled());
}

QSize CLineStyleMenuItem::ItemSize(const QFontMetrics& metrics) const
{
    const LineItemSize size = LineStyleItemSize(metrics.averageCharWidth(), metrics.height(), m_nThickness);
    // The text is never cut off, whatever the font.
    const int text = metrics.horizontalAdvance(m_command->iconText());
    // The text needs its own width plus 60 pixels: a 100-pixel label makes the item at least 160
    // wide, even if the size computed from the average character width is smaller.
    return {std::max(size.width, text + 50 + 10), size.height};
}

QWidget* CLineStyleMenuItem::createWidget(QWidget* parent) { return new CLineStyleItemWidget(this, parent); }
