/*
 * Lists colours as combo items and lets one of them take its colour from a dialog. FillColourList
 * turns the colour list into items, and from then on an item's data is what GetItemColour and the
 * painting read. A user's choice arrives in OnSelChange, which runs the replaceable m_colourDialog
 * for the custom entry and writes the result into that item's data. DrawItem paints both the
 * list's items, through the delegate, and the closed field, through paintEvent.
 */
#include "common/widgets/ColourPickerCB.h"

#include "common/widgets/ColourItemLayout.h"

#include <QAbstractItemDelegate>
#include <QAbstractItemView>
#include <QColorDialog>
#include <QPainter>
#include <QStyleOptionComboBox>
#include <QStylePainter>

namespace {

QColor FromColorRef(COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }
COLORREF ToColorRef(const QColor& c) { return RGB(c.red(), c.green(), c.blue()); }
// RECT's right and bottom lie one past the last pixel, so they are built from x + width and y +
// height; QRect::right() would be one short.
RECT ToRect(const QRect& r) { return RECT{r.x(), r.y(), r.x() + r.width(), r.y() + r.height()}; }
QRect ToQRect(const RECT& r) { return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top); }

// Paints the list's items the way the combo paints its current one.
class ColourItemDelegate : public QAbstractItemDelegate
{
public:
    using QAbstractItemDelegate::QAbstractItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const QVariant data = index.data(Qt::UserRole);
        const COLORREF colour = data.isValid() ? data.toUInt() : CLR_INVALID;
        // An item counts as enabled when both the view's state and the item's own flags say so.
        CColourPickerCB::DrawItem(*painter, option.rect, option.palette, index.data(Qt::DisplayRole).toString(),
                                  colour, true, option.state & QStyle::State_Selected,
                                  option.state & QStyle::State_HasFocus,
                                  (option.state & QStyle::State_Enabled) &&
                                      (index.flags() & Qt::ItemIsEnabled));
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override
    {
        return QSize(option.rect.width(), option.fontMetrics.height() + 4);
    }
};

std::optional<COLORREF> SystemColourDialog(QWidget* parent)
{
    const QColor chosen = QColorDialog::getColor(QColor(), parent);
    // A cancelled dialog returns an invalid QColor, which becomes "nothing chosen".
    if (!chosen.isValid()) return std::nullopt;
    return ToColorRef(chosen);
}

} // namespace

CColourPickerCB::CColourPickerCB(QWidget* parent) : QComboBox(parent), m_colourDialog(SystemColourDialog)
{
    setItemDelegate(new ColourItemDelegate(this));
    // activated comes from user choices only, so setCurrentIndex never opens the dialog. It also
    // comes when the current item is chosen again, so the custom colour can be picked anew.
    connect(this, &QComboBox::activated, this, &CColourPickerCB::OnSelChange);
    FillColourList();
}

CColourPickerCB::~CColourPickerCB() = default;

void CColourPickerCB::FillColourList()
{
    // Items are appended to those already there; a second call without clear() would list the
    // colours twice.
    for (const tagCOLOROBJ& entry : m_arrColors)
        addItem(entry.m_strName, QVariant::fromValue<uint>(static_cast<COLORREF>(entry.m_crColor)));
    setCurrentIndex(count() > 0 ? 0 : -1);
}

COLORREF CColourPickerCB::GetItemColour(int index) const
{
    if (index < 0 || index >= count()) return CLR_INVALID;
    const QVariant data = itemData(index);
    return data.isValid() ? data.toUInt() : CLR_INVALID;
}

void CColourPickerCB::OnSelChange(int index)
{
    // The custom entry is known by its text, not its position, so it may stand anywhere in the
    // list.
    if (index < 0 || itemText(index) != CustomEntryText() || !m_colourDialog) return;
    const std::optional<COLORREF> chosen = m_colourDialog(this);
    if (!chosen) return;
    // Only the item changes; m_arrColors keeps the earlier colour, and a refill from it brings
    // that one back.
    setItemData(index, QVariant::fromValue<uint>(*chosen));
    update();
}

void CColourPickerCB::DrawItem(QPainter& painter, const QRect& rect, const QPalette& palette, const QString& text,
                               COLORREF colour, bool hasItem, bool selected, bool focused, bool enabled)
{
    painter.save();
    const COLORREF windowText = ToColorRef(palette.color(QPalette::Active, QPalette::Text));
    // Black window text (0x000000) becomes white (0xFFFFFF) on a selected item.
    const QColor textColour = selected ? FromColorRef(SelectedItemTextColour(windowText)) : FromColorRef(windowText);
    painter.fillRect(rect, palette.color(QPalette::Active, selected ? QPalette::Highlight : QPalette::Base));
    if (focused) {
        painter.setPen(QPen(palette.color(QPalette::Active, QPalette::Text), 1, Qt::DotLine));
        // drawRect with a 1 pixel pen covers one pixel more than the rectangle's width and height,
        // so both are reduced by 1 to stay inside.
        painter.drawRect(rect.adjusted(0, 0, -1, -1));
    }
    if (hasItem) {
        const ColourItemLayout layout = LayoutColourItem(ToRect(rect));
        const QColor disabled = palette.color(QPalette::Disabled, QPalette::Text);
        // A disabled item loses its own colour: the swatch takes the disabled text colour.
        const QColor swatchColour = enabled ? FromColorRef(colour) : disabled;
        const QRect swatch = ToQRect(layout.swatch);
        if (swatch.isValid()) {
            painter.fillRect(swatch, swatchColour);
            painter.setPen(Qt::black);
            painter.drawRect(swatch.adjusted(0, 0, -1, -1));
        }
        // Disabled takes precedence over selected for the name's colour.
        painter.setPen(enabled ? textColour : disabled);
        const QRect textRect(layout.text.x, layout.text.y, rect.right() + 1 - layout.text.x,
                             rect.bottom() + 1 - layout.text.y);
        painter.drawText(textRect, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
    }
    painter.restore();
}

void CColourPickerCB::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    option.currentText.clear();
    option.currentIcon = QIcon();
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    const QRect edit = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
    const int index = currentIndex();
    // While the list is open the field is drawn plain, and the highlight shows in the list alone.
    const bool focused = hasFocus() && !view()->isVisible();
    // With index -1, hasItem is false, so the background and perhaps the focus frame are painted,
    // without swatch or name.
    DrawItem(painter, edit, palette(), index >= 0 ? itemText(index) : QString(), GetItemColour(index), index >= 0,
             focused, focused, isEnabled());
}
