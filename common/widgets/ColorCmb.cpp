/*
 * Fills a combo box from a colour list and paints the entries itself, both in the drop-down list
 * and in the closed field. SetColours makes one item per colour in list order, so an item's index
 * is also its index in m_colours. m_crSelected follows index changes through a signal handler, and
 * SetSelectedColour sets it once more after moving the index. DrawEntry does the painting for both
 * the list's delegate and paintEvent.
 */
#include "common/widgets/ColorCmb.h"

#include "common/GridItems.h"

#include <QAbstractItemDelegate>
#include <QAbstractItemView>
#include <QPainter>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <qdrawutil.h>

#include <algorithm>

namespace {

// The list is about 400 pixels tall.
constexpr int kListHeight = 400;

QRect ToQRect(const RECT& r) { return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top); }

class ColourEntryDelegate : public QAbstractItemDelegate
{
public:
    explicit ColourEntryDelegate(CColorCmb* combo) : QAbstractItemDelegate(combo), m_combo(combo) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const QVariant data = index.data(Qt::UserRole);
        // An item without colour data is drawn as CLR_INVALID, which leaves its square in the
        // background colour.
        CColorCmb::DrawEntry(*painter, option.rect, option.palette, data.isValid() ? data.toUInt() : CLR_INVALID,
                             index.data(Qt::DisplayRole).toString(), option.state & QStyle::State_Selected,
                             option.state & QStyle::State_Enabled);
    }

    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override
    {
        return QSize(m_combo->ListWidth(), m_combo->EntryHeight());
    }

private:
    CColorCmb* m_combo;
};

} // namespace

CColorCmb::CColorCmb(QWidget* parent) : QComboBox(parent)
{
    setEditable(false);
    setItemDelegate(new ColourEntryDelegate(this));
    // The signal also comes from clear and addItem, not just from the user, so m_colours must
    // already hold the new list when the items are rebuilt.
    connect(this, &QComboBox::currentIndexChanged, this, [this](int index) {
        m_crSelected = index >= 0 && index < m_colours.size() ? COLORREF(m_colours.at(index).m_crColor) : CLR_INVALID;
    });
}

CColorCmb::~CColorCmb() = default;

void CColorCmb::SetColours(const QList<tagCOLOROBJ>& colours)
{
    // Kept aside because the rebuild overwrites m_crSelected: the first item added to an empty
    // combo becomes the current one.
    const COLORREF selected = m_crSelected;
    m_colours = colours;
    clear();
    for (const tagCOLOROBJ& entry : m_colours)
        addItem(entry.m_strName, QVariant::fromValue<uint>(COLORREF(entry.m_crColor)));
    // With a text height of 16 an entry is 20 high, so 20 entries show; a very large font still
    // leaves one.
    setMaxVisibleItems(std::max(1, kListHeight / EntryHeight()));
    view()->setMinimumWidth(ListWidth());
    SetSelectedColour(selected);
}

void CColorCmb::SetSelectedColour(COLORREF colour)
{
    int index = -1;
    for (int i = 0; i < m_colours.size(); ++i) {
        if (COLORREF(m_colours.at(i).m_crColor) == colour) {
            index = i;
            break;
        }
    }
    setCurrentIndex(index);
    // Needed beside the signal handler: setCurrentIndex emits nothing when the index stays the
    // same, though the colour at that index may have changed.
    m_crSelected = index >= 0 ? colour : CLR_INVALID;
}

int CColorCmb::EntryHeight() const { return fontMetrics().height() + 4; }

int CColorCmb::ListWidth() const
{
    int widest = 0;
    for (const tagCOLOROBJ& entry : m_colours)
        widest = std::max(widest, fontMetrics().horizontalAdvance(entry.m_strName));
    // The sample cell starts at x = 0, so textLeft is the width taken up before the name.
    const ColourCellLayout layout = LayoutColourCell(RECT{0, 0, 1000, EntryHeight()});
    return int(layout.textLeft) + widest + 2 + 6;
}

void CColorCmb::DrawEntry(QPainter& painter, const QRect& rect, const QPalette& palette, COLORREF colour,
                          const QString& name, bool selected, bool enabled)
{
    painter.save();
    const QColor background = palette.color(selected ? QPalette::Highlight : QPalette::Base);
    painter.fillRect(rect, background);
    const ColourCellLayout layout =
        LayoutColourCell(RECT{rect.x(), rect.y(), rect.x() + rect.width(), rect.y() + rect.height()});
    const QRect swatch = ToQRect(layout.swatch);
    if (swatch.isValid()) {
        painter.fillRect(swatch, colour == CLR_INVALID ? background : QColor::fromRgb(ColorRefToRgb(colour)));
        qDrawShadePanel(&painter, swatch, palette, true, 1);
    }
    painter.setPen(palette.color(enabled ? QPalette::Active : QPalette::Disabled,
                                 selected ? QPalette::HighlightedText : QPalette::Text));
    // QRect::right() is x + width - 1, so the 1 is added back to reach the entry's true right
    // edge.
    const QRect text(int(layout.textLeft), rect.y(), rect.right() + 1 - int(layout.textLeft), rect.height());
    painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, name);
    painter.restore();
}

void CColorCmb::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    option.currentText.clear();
    option.currentIcon = QIcon();
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    const QRect field = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
    const int index = currentIndex();
    // Without a selection the field keeps just what the style drew.
    if (index >= 0)
        DrawEntry(painter, field, palette(), m_crSelected, itemText(index), false, isEnabled());
}
