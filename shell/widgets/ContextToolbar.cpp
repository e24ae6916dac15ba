#include "shell/widgets/ContextToolbar.h"

CContextToolbar::CContextToolbar(const QString& title, QWidget* parent) : QToolBar(title, parent) {}

void CContextToolbar::SetExpand(bool expand)
{
    m_bExpand = expand;
    updateGeometry();
}

QSize CContextToolbar::minimumSizeHint() const
{
    // The docking row cannot squeeze the bar below its full length.
    return m_bExpand ? sizeHint() : QToolBar::minimumSizeHint();
}
