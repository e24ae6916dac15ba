/*
 * Paints the colour strip from a shared model and turns mouse input into calls on that model. The
 * dock owns the model and the strip keeps a reference to it, so both see the same colours. Clicks
 * return lists of changes, which the strip emits and the dock relays; colours set through the dock
 * are emitted by it directly. Until a view is bound, only the window background is painted.
 */
#include "heeleditor/widgets/ColorBar.h"

#include "common/ColorTable.h"
#include "heeleditor/DrawSettings.h"
#include "heeleditor/widgets/HeelIcons.h"

#include <QMouseEvent>
#include <QPainter>

namespace kelvary {

namespace {

// RECT's right and bottom are exclusive, so left 10 and right 30 become a QRect of width 20.
QRect ToQRect(const RECT& r) { return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top); }

// Moves each edge inwards without clamping, so a small rectangle can come out empty or inverted.
RECT Shrunk(const RECT& r, int left, int top, int right, int bottom)
{
    return RECT{r.left + left, r.top + top, r.right - right, r.bottom - bottom};
}

QColor ToQColor(COLORREF c) { return QColor::fromRgb(ColorRefToRgb(c)); }

// A rectangle outlined with a white pen and filled with colour, the outline inside the rectangle.
void OutlinedRect(QPainter& p, const RECT& r, COLORREF color)
{
    if (IsRectEmpty(r)) return;
    p.setPen(QPen(Qt::white, 1));
    p.setBrush(ToQColor(color));
    // A one-pixel pen draws one pixel beyond the given width: for left 10 and right 20 the width
    // passed is 9, and the outline covers 10 to 19.
    p.drawRect(QRect(r.left, r.top, r.right - r.left - 1, r.bottom - r.top - 1));
}

void Swatch(QPainter& p, const RECT& r, COLORREF color)
{
    p.fillRect(ToQRect(r), QColor(192, 192, 192));
    OutlinedRect(p, Shrunk(r, 1, 1, 1, 1), color);
}

// A readable name over a cell's colour.
QColor NameColour(COLORREF c)
{
    // The weights add up to 1000, so the brightness stays within 0 to 255. Pure red gives 76 and a
    // white name, pure green 149 and a black one.
    const int lum = (GetRValue(c) * 299 + GetGValue(c) * 587 + GetBValue(c) * 114) / 1000;
    return lum < 110 ? Qt::white : Qt::black;
}

POINT ToPoint(const QPoint& p) { return POINT{p.x(), p.y()}; }

} // namespace

CColorBarStrip::CColorBarStrip(CColorBarModel& model, QWidget* parent)
    : QWidget(parent), m_model(model), m_icons(ColorBarIconStrip())
{
    // Without tracking, Qt sends move events only while a button is held, and hovering would go
    // unnoticed.
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent, false);
}

QSize CColorBarStrip::sizeHint() const { return QSize(900, 68); }

QSize CColorBarStrip::minimumSizeHint() const
{
    const RECT last = CColorBarModel::CellRect(CColorBarModel::kCellCount - 1);
    return QSize(last.right + 4, CColorBarModel::kSwatchArea.bottom + 3);
}

void CColorBarStrip::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), palette().window());
    // The bound view is held by a QPointer, so the strip also falls back to the bare background
    // once that view is destroyed.
    if (!IsBound()) return;

    if (!m_icons.isNull()) {
        const RECT reset = CColorBarModel::Placed(CColorBarModel::kResetButton);
        const RECT swap = CColorBarModel::Placed(CColorBarModel::kSwapButton);
        p.drawPixmap(ToQRect(reset), m_icons,
                     QRect(CColorBarModel::kResetIconX, 0, reset.right - reset.left, reset.bottom - reset.top));
        p.drawPixmap(ToQRect(swap), m_icons,
                     QRect(CColorBarModel::kSwapIconX, 0, swap.right - swap.left, swap.bottom - swap.top));
    }
    Swatch(p, CColorBarModel::Placed(CColorBarModel::kBackSwatch), m_model.Background());
    // Painted after the background swatch, so the foreground lies on top wherever the two overlap.
    Swatch(p, CColorBarModel::Placed(CColorBarModel::kForeSwatch), m_model.Foreground());

    p.setPen(palette().color(QPalette::WindowText));
    if (!m_model.PickedName().isEmpty())
        p.drawText(ToQRect(CColorBarModel::kCaption), Qt::AlignCenter | Qt::TextSingleLine, m_model.PickedName());

    for (const tagColorCell& cell : m_model.Cells()) {
        if (IsRectEmpty(cell.m_rcCell)) continue;
        // The insets nest: a cell from 0 to 30 across has its grey field at 3 to 26, the outlined
        // colour at 4 to 25 and the text at 6 to 23.
        const RECT grey = Shrunk(cell.m_rcCell, 3, 3, 4, 4);
        p.fillRect(ToQRect(grey), QColor(192, 192, 192));
        const RECT inner = Shrunk(grey, 1, 1, 1, 1);
        OutlinedRect(p, inner, cell.m_color);
        const QRect text = ToQRect(Shrunk(inner, 2, 2, 2, 2));
        p.setPen(NameColour(cell.m_color));
        p.drawText(text, Qt::AlignCenter | Qt::TextSingleLine, cell.m_strName);
        if (!cell.m_strTip.isEmpty()) p.drawText(text, Qt::AlignCenter | Qt::TextSingleLine, cell.m_strTip);
    }

    if (m_model.HotCell() >= 0) {
        // Drawn after the cells so that the highlight is not painted over. Light top and left
        // edges with dark bottom and right ones make the hot cell look raised.
        const QRect hot = ToQRect(m_model.HotRect()).adjusted(0, 0, -1, -1);
        p.setPen(palette().color(QPalette::Light));
        p.drawLine(hot.topLeft(), hot.topRight());
        p.drawLine(hot.topLeft(), hot.bottomLeft());
        p.setPen(palette().color(QPalette::Dark));
        p.drawLine(hot.bottomLeft(), hot.bottomRight());
        p.drawLine(hot.topRight(), hot.bottomRight());
    }
}

void CColorBarStrip::Announce(const std::vector<ColourChange>& changes)
{
    for (const ColourChange& c : changes) emit colourChosen(static_cast<int>(c.slot), c.color);
}

void CColorBarStrip::mousePressEvent(QMouseEvent* event)
{
    const POINT pt = ToPoint(event->position().toPoint());
    if (event->button() == Qt::LeftButton)
        Announce(m_model.LeftClick(pt));
    else if (event->button() == Qt::RightButton)
        Announce(m_model.RightClick(pt));
    // Repaints after every press, even one that announced no colour change.
    update();
}

void CColorBarStrip::HoverAt(POINT point)
{
    // When the model reports nothing new, the tooltip and the picture are left alone, which spares
    // a repaint for such mouse moves.
    if (!m_model.MouseMove(point)) return;
    setToolTip(m_model.ToolTip());
    update();
}

void CColorBarStrip::mouseMoveEvent(QMouseEvent* event) { HoverAt(ToPoint(event->position().toPoint())); }

// A point outside the widget takes the normal hover path, so leaving needs no separate reset.
void CColorBarStrip::leaveEvent(QEvent*) { HoverAt(POINT{-1, -1}); }

CColorBar::CColorBar(const QString& caption, QWidget* parent)
    : QDockWidget(caption, parent),
      m_model(TheDrawSettings().foreground, TheDrawSettings().background)
{
    // QMainWindow identifies docks by object name when it saves and restores its layout.
    setObjectName(QStringLiteral("ColorBar"));
    m_pStrip = new CColorBarStrip(m_model, this);
    setWidget(m_pStrip);
    connect(m_pStrip, &CColorBarStrip::colourChosen, this, &CColorBar::colourChosen);
}

void CColorBar::BindView(QWidget* view)
{
    // The cells are rebuilt before binding, because Bind requests the repaint that shows them.
    m_model.RebuildCells();
    m_pStrip->Bind(view);
}

void CColorBar::SetForeground(COLORREF color)
{
    // Emitted from the dock itself, so the strip's relay is not involved and listeners hear each
    // change once.
    for (const ColourChange& c : m_model.SetForeground(color)) emit colourChosen(static_cast<int>(c.slot), c.color);
    m_pStrip->update();
}

void CColorBar::SetBackground(COLORREF color)
{
    for (const ColourChange& c : m_model.SetBackground(color)) emit colourChosen(static_cast<int>(c.slot), c.color);
    m_pStrip->update();
}

} // namespace kelvary
