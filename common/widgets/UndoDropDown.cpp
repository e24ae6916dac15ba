/*
 * Drives the split undo and redo button from the press on its arrow to the applied actions. The
 * press opens a popup menu whose one widget action holds a bar with the list and the label strip.
 * On opening, the button asks its source for the names and hands them to the bar, which also
 * clears the label. From then on the list alone reads the pointer: a move selects the first n
 * names and signals the bar to redraw the label, and a left release signals the button, which
 * applies n and closes the menu.
 */
#include "common/widgets/UndoDropDown.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionToolButton>
#include <QWidgetAction>
#include <qdrawutil.h>

// --- CUndoListBox -------------------------------------------------------------------------------

CUndoListBox::CUndoListBox(QWidget* parent) : QListWidget(parent)
{
    setSelectionMode(QAbstractItemView::MultiSelection);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    setFocusPolicy(Qt::NoFocus);
    // Moves must arrive with no button held. The viewport gets the mouse events of a scroll area,
    // so it needs tracking as well.
    setMouseTracking(true);
    viewport()->setMouseTracking(true);
}

void CUndoListBox::SelectFirst(int n)
{
    // An n of 0 clears the selection and an n above count() selects every name. MultiSelection is
    // needed here: with single selection each setSelected(true) would drop the name before it.
    for (int i = 0; i < count(); ++i)
        item(i)->setSelected(i < n);
}

int CUndoListBox::SelectedCount() const
{
    return int(selectedItems().size());
}

int CUndoListBox::ItemAt(const QPoint& pos) const
{
    // indexAt expects viewport coordinates, which the list's mouse events already carry. Below the
    // last name there is no index, hence -1.
    const QModelIndex index = indexAt(pos);
    return index.isValid() ? index.row() : -1;
}

void CUndoListBox::mousePressEvent(QMouseEvent* event)
{
    // Swallowed: the selection follows the pointer only.
    event->accept();
}

void CUndoListBox::mouseDoubleClickEvent(QMouseEvent* event)
{
    event->accept();
}

void CUndoListBox::mouseMoveEvent(QMouseEvent* event)
{
    event->accept();
    const int n = UndoSelectionCount(ItemAt(event->position().toPoint()), count());
    // Off the names, the last selection and its label stay as they were.
    if (n == 0)
        return;
    SelectFirst(n);
    emit Hovered(n);
}

void CUndoListBox::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    if (event->button() != Qt::LeftButton)
        return;
    const int n = UndoSelectionCount(ItemAt(event->position().toPoint()), count());
    if (n == 0)
        return; // outside every name: nothing
    SelectFirst(n);
    emit Released(SelectedCount());
}

// --- CUndoBar ------------------------------------------------------------------------------------

CUndoBar::CUndoBar(QWidget* parent) : QWidget(parent), m_pList(new CUndoListBox(this))
{
    // The size is fixed before Layout() because the rectangles are cut from rect(). A hidden
    // widget gets its resize event only when it is shown, so the first layout is made here.
    setFixedSize(sizeHint());
    Layout();
    connect(m_pList, &CUndoListBox::Hovered, this, &CUndoBar::OnHovered);
}

void CUndoBar::SetNames(const QStringList& names)
{
    m_pList->clear();
    m_pList->addItems(names);
    m_strLabel.clear();
    update();
}

void CUndoBar::OnHovered(int n)
{
    m_strLabel = UndoLabelText(m_strFormat, n);
    // Painted at once, not queued, so the label keeps pace with the pointer.
    repaint(m_rectLabel);
}

void CUndoBar::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    Layout();
}

void CUndoBar::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // The strip's height comes from the font, and a new parent can bring another inherited font.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::ParentChange)
        Layout();
}

void CUndoBar::Layout()
{
    m_nLabelHeight = fontMetrics().height() + 2;
    const QRect inner = rect().adjusted(5, 5, -5, -5);
    // QRect::bottom() is the last row inside, hence the + 1. In the 160 x 115 bar, inner spans x
    // 5..154 and y 5..109; with a font 16 high the strip is 18 high at y 92..109, and the list
    // gets 92 - 5 - 5 = 82 rows, y 5..86, leaving a gap of 5.
    m_rectLabel = QRect(inner.left(), inner.bottom() + 1 - m_nLabelHeight, inner.width(), m_nLabelHeight);
    m_pList->setGeometry(QRect(inner.left(), inner.top(), inner.width(), m_rectLabel.top() - 5 - inner.top()));
}

void CUndoBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().button());
    // Shadow above and left, highlight below and right.
    qDrawShadeRect(&painter, m_rectLabel, palette(), true, 1);
    painter.setPen(palette().color(QPalette::ButtonText));
    painter.setFont(font());
    painter.drawText(m_rectLabel.adjusted(1, 1, -1, -1), Qt::AlignHCenter | Qt::AlignTop, m_strLabel);
}

// --- CUndoMenu -----------------------------------------------------------------------------------

CUndoMenu::CUndoMenu(QWidget* parent) : QMenu(parent), m_pBar(new CUndoBar)
{
    auto* action = new QWidgetAction(this);
    // The action takes ownership of the bar, which was made without a parent.
    action->setDefaultWidget(m_pBar);
    addAction(action);
}

void CUndoMenu::mousePressEvent(QMouseEvent* event)
{
    const QPoint global = event->globalPosition().toPoint();
    // Qt sends a press that closed a popup on to the widget below unless this attribute is set, so
    // it is set before the base class closes the menu. The two widgets are separate windows, hence
    // the comparison in screen coordinates.
    if (m_pNoReplay && !rect().contains(event->position().toPoint())
        && QRect(m_pNoReplay->mapToGlobal(QPoint(0, 0)), m_pNoReplay->size()).contains(global))
        setAttribute(Qt::WA_NoMouseReplay);
    QMenu::mousePressEvent(event);
}

// --- CUndoButton ---------------------------------------------------------------------------------

CUndoButton::CUndoButton(QAction* action, UndoMode mode, QWidget* parent)
    : QToolButton(parent), m_mode(mode), m_pMenu(new CUndoMenu(this))
{
    setDefaultAction(action);
    setMenu(m_pMenu);
    setPopupMode(QToolButton::MenuButtonPopup);
    m_pMenu->SetNoReplayFor(this);
    SetLabelFormat(UndoLabelFormat(mode));
    connect(m_pMenu->Bar()->ListBox(), &CUndoListBox::Released, this, &CUndoButton::OnReleased);
    // However the drop-down opens, it lists the names of that moment.
    connect(m_pMenu, &QMenu::aboutToShow, this, &CUndoButton::FillDropDown);
    // However it closes, the button is ready for the next click: the release of the press that
    // opened the list went to the list (the popup takes the mouse), so it is not waited for, and
    // the button is not left drawn pressed.
    connect(m_pMenu, &QMenu::aboutToHide, this, &CUndoButton::OnDropDownClosed);
}

void CUndoButton::OnDropDownClosed()
{
    m_bArrowPressed = false;
    setDown(false);
    update();
}

void CUndoButton::SetLabelFormat(const QString& format)
{
    m_pMenu->Bar()->SetLabelFormat(format);
}

bool CUndoButton::OpenDropDown()
{
    if (!isEnabled())
        return false;
    // popup() emits aboutToShow, which fills the list, and returns without waiting for a choice.
    m_pMenu->popup(mapToGlobal(QPoint(0, height())));
    return true;
}

void CUndoButton::FillDropDown()
{
    m_nCount = 0;
    m_listNames = m_names ? m_names() : QStringList();
    m_pMenu->Bar()->SetNames(m_listNames);
}

bool CUndoButton::IsOnArrow(const QPoint& pos) const
{
    QStyleOptionToolButton option;
    initStyleOption(&option);
    // The style is asked with the button's own option, so the hit area is the arrow as it is laid
    // out.
    return style()->subControlRect(QStyle::CC_ToolButton, &option, QStyle::SC_ToolButtonMenu, this).contains(pos);
}

void CUndoButton::mousePressEvent(QMouseEvent* event)
{
    // The arrow opens the drop-down at once and without a nested event loop; the rest of the
    // button is an ordinary tool button.
    m_bArrowPressed = false;
    if (event->button() == Qt::LeftButton && IsOnArrow(event->position().toPoint())) {
        // The flag ties this press to its release: neither reaches QToolButton, so the arrow does
        // not trigger the action.
        m_bArrowPressed = true;
        OpenDropDown();
        event->accept();
        return;
    }
    QToolButton::mousePressEvent(event);
}

void CUndoButton::mouseReleaseEvent(QMouseEvent* event)
{
    if (m_bArrowPressed) {
        m_bArrowPressed = false;
        event->accept();
        return;
    }
    QToolButton::mouseReleaseEvent(event);
}

void CUndoButton::OnReleased(int n)
{
    // The count is stored before the call, so the apply function can already read it. The menu
    // closes afterwards, even when no function is set.
    m_nCount = n;
    if (m_apply)
        m_apply(n);
    m_pMenu->close();
}
