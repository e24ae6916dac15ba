/*
 * A button widget that owns a combo box, places it by a layout rule and paints only the caption
 * itself. OnMove is the centre: resizing, a new parent and a toolbar turning round all lead to it,
 * and it stores the result in m_layout, which painting and GetComboRect then read. The derived
 * font classes differ in the combo they pass in and in its fixed place from the top.
 */
#include "common/widgets/ToolbarComboButtons.h"

#include <QComboBox>
#include <QEnterEvent>
#include <QFontComboBox>
#include <QFontDatabase>
#include <QLineEdit>
#include <QPainter>
#include <QToolBar>

namespace {

// RECT's right and bottom lie one past the last pixel, while QRect::right() is the last pixel
// itself, hence x + width. A QRect at 10 that is 50 wide gives left 10 and right 60, and ToQRect
// turns that back into width 50.
RECT ToRect(const QRect& r) { return RECT{r.x(), r.y(), r.x() + r.width(), r.y() + r.height()}; }
QRect ToQRect(const RECT& r) { return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top); }

QComboBox* MakeCombo(bool editable)
{
    auto* combo = new QComboBox;
    combo->setEditable(editable);
    return combo;
}

} // namespace

CBCGPToolbarComboBoxButtonEx::CBCGPToolbarComboBoxButtonEx(UINT id, int width, bool editable, QWidget* parent)
    : CBCGPToolbarComboBoxButtonEx(id, width, MakeCombo(editable), ComboButtonTop::LowerHalf, parent)
{
}

CBCGPToolbarComboBoxButtonEx::CBCGPToolbarComboBoxButtonEx(UINT id, int width, QComboBox* combo, ComboButtonTop top,
                                                           QWidget* parent)
    : QWidget(parent), m_nID(id), m_nWidth(width), m_pCombo(combo), m_top(top)
{
    // The button becomes the combo's Qt parent and so deletes it, which is why the destructor has
    // nothing to do.
    m_pCombo->setParent(this);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    setAttribute(Qt::WA_Hover);
    FollowToolbar();
}

CBCGPToolbarComboBoxButtonEx::~CBCGPToolbarComboBoxButtonEx() = default;

void CBCGPToolbarComboBoxButtonEx::SetText(const QString& text)
{
    m_strText = text;
    updateGeometry();
    update();
}

void CBCGPToolbarComboBoxButtonEx::SetTextBelow(bool below)
{
    m_bTextBelow = below;
    updateGeometry();
    update();
}

void CBCGPToolbarComboBoxButtonEx::OnSize(int width)
{
    m_nWidth = qMax(0, width);
    updateGeometry();
    resize(m_nWidth, height());
    // Placed explicitly because resize() sends no event when the size stays the same, and delays
    // it while the widget is hidden.
    OnMove();
}

QRect CBCGPToolbarComboBoxButtonEx::GetComboRect() const
{
    return m_layout.placed ? ToQRect(m_layout.combo) : QRect();
}

// The lower-half rule doubles the height so that half of it holds combo and caption: a combo of 24
// and a caption line of 16 give 2 * 40 = 80. The fixed rule adds only the top offset, so with 7
// pixels the same parts give 47. A hidden caption counts as 0.
QSize CBCGPToolbarComboBoxButtonEx::sizeHint() const
{
    const int comboHeight = m_pCombo->sizeHint().height();
    const int caption = ShowsCaption() ? fontMetrics().height() : 0;
    // Tall enough for the combo at its place and the caption's line below it.
    const int height = m_top == ComboButtonTop::LowerHalf ? 2 * (comboHeight + caption)
                                                          : kFontComboTopOffset + comboHeight + caption;
    return QSize(m_nWidth, height);
}

bool CBCGPToolbarComboBoxButtonEx::IsHorizontal() const
{
    const auto* bar = qobject_cast<const QToolBar*>(parentWidget());
    // A button outside a toolbar counts as horizontal, so its combo can still be placed.
    return !bar || bar->orientation() == Qt::Horizontal;
}

void CBCGPToolbarComboBoxButtonEx::FollowToolbar()
{
    // The unique connection keeps a repeated call for the same toolbar from running OnMove twice
    // per turn. Qt can compare only member function slots this way, so a lambda would not do here.
    if (auto* bar = qobject_cast<QToolBar*>(parentWidget()))
        connect(bar, &QToolBar::orientationChanged, this, &CBCGPToolbarComboBoxButtonEx::OnMove,
                Qt::UniqueConnection);
}

void CBCGPToolbarComboBoxButtonEx::OnMove()
{
    // The layout is worked out from the current size and the combo's preferred height. When it
    // reports no place, the combo is hidden and paintEvent draws the caption across the whole
    // button instead.
    m_layout = PlaceComboButton(ToRect(rect()), IsHorizontal(), m_top, m_pCombo->sizeHint().height());
    if (!m_layout.placed) {
        m_pCombo->hide();
        update();
        return;
    }
    m_pCombo->setGeometry(ToQRect(m_layout.combo));
    m_pCombo->show();
    // Only an editable combo has a line edit; a drop-down list returns null here.
    if (QLineEdit* edit = m_pCombo->lineEdit()) edit->selectAll();
    update();
}

void CBCGPToolbarComboBoxButtonEx::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    OnMove();
}

void CBCGPToolbarComboBoxButtonEx::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QPalette& pal = palette();
    // The disabled colour wins over the hover colour, so a disabled button under the pointer does
    // not light up.
    const QColor textColour = !isEnabled()    ? pal.color(QPalette::Disabled, QPalette::WindowText)
                              : m_bHighlighted ? pal.color(QPalette::Active, QPalette::Link)
                                               : pal.color(QPalette::Active, QPalette::WindowText);
    painter.setPen(textColour);
    if (!m_layout.placed) {
        // A vertical toolbar shows the plain button: its caption alone.
        painter.drawText(rect(), Qt::AlignCenter | Qt::TextWordWrap, m_strText);
        return;
    }
    if (!ShowsCaption()) return;
    const RECT band = ComboCaptionBand(ToRect(rect()), m_layout.combo, fontMetrics().height());
    painter.drawText(ToQRect(band), Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, m_strText);
}

void CBCGPToolbarComboBoxButtonEx::enterEvent(QEnterEvent* event)
{
    m_bHighlighted = true;
    update();
    QWidget::enterEvent(event);
}

void CBCGPToolbarComboBoxButtonEx::leaveEvent(QEvent* event)
{
    m_bHighlighted = false;
    update();
    QWidget::leaveEvent(event);
}

bool CBCGPToolbarComboBoxButtonEx::event(QEvent* event)
{
    // QToolBar::addWidget gives the button a new parent after construction, so the toolbar may
    // first be known here. The event arrives once the parent has changed, and parentWidget() is
    // already the new one.
    if (event->type() == QEvent::ParentChange) {
        FollowToolbar();
        OnMove();
    }
    return QWidget::event(event);
}

CBCGPToolbarFontComboEx::CBCGPToolbarFontComboEx(UINT id, int width, QWidget* parent)
    : CBCGPToolbarComboBoxButtonEx(id, width, new QFontComboBox, ComboButtonTop::Fixed, parent)
{
}

QFontComboBox* CBCGPToolbarFontComboEx::GetFontComboBox() const
{
    // The cast holds because the constructor passes a QFontComboBox and the base class offers no
    // way to replace it.
    return static_cast<QFontComboBox*>(GetComboBox());
}

CBCGPToolbarFontSizeComboEx::CBCGPToolbarFontSizeComboEx(UINT id, int width, QWidget* parent)
    : CBCGPToolbarComboBoxButtonEx(id, width, MakeCombo(true), ComboButtonTop::Fixed, parent)
{
}

void CBCGPToolbarFontSizeComboEx::RebuildFontSizes(const QString& family)
{
    QComboBox* combo = GetComboBox();
    // The text is saved first because clear() empties the edit field and adding the first item to
    // an empty combo selects it.
    const QString typed = combo->currentText();
    QList<int> sizes = QFontDatabase::pointSizes(family);
    // A scalable font has no sizes of its own to list, and a family with no known sizes would
    // leave the list empty; both get the standard sizes.
    if (sizes.isEmpty() || QFontDatabase::isSmoothlyScalable(family)) sizes = QFontDatabase::standardSizes();
    combo->clear();
    for (int size : sizes) combo->addItem(QString::number(size), size);
    const int found = combo->findText(typed);
    // A listed size is selected as an item; any other stays as free text, so a typed 13 survives a
    // list that goes from 12 to 14. This needs the editable combo made in the constructor.
    if (found >= 0) combo->setCurrentIndex(found);
    else combo->setEditText(typed);
}
