/*
 * Shows the colours of the bound cell view as a row of cells, with the foreground and background
 * swatches beside them, and turns clicks and digit keys into colour choices. SetActiveView binds a
 * view and RebuildCells computes the layout; painting, hit tests, tips and size hints all read
 * that one layout. Which colours the pattern uses is worked out lazily at the next paint after the
 * stale flag was set. A button hands the layer to another program and blocks the main window
 * meanwhile. CColorBarScroller wraps the bar and adds height when it has to scroll.
 */
#include "document/widgets/ColorBar.h"

#include "common/CanvasSharedMemory.h"
#include "common/ColorTable.h"
#include "common/StringTable.h"
#include "common/widgets/PngResource.h"
#include "document/DocumentServices.h"
#include "document/HeelHandover.h"
#include "document/widgets/DrawView.h"
#include "patterndata/DocHandler.h"
#include "tools/ToolSettings.h"

#include <QGuiApplication>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QMainWindow>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QStatusBar>
#include <QToolTip>

#include <vector>

using namespace colourbar;

namespace {

constexpr UINT kIdsHandOver = 875; // "花样编辑"
constexpr UINT kCellFramePng = 354;
constexpr UINT kSeparatorPng = 355;
constexpr UINT kGlyphStripPng = 214;
// The strip image holds two glyphs of this size side by side: reset at x 0 to 10, swap at x 11 to
// 21.
constexpr int kGlyphSize = 11;
// How long a cell's tip stays.
constexpr int kTipShownMs = 5000;
// The texts of the bar.
constexpr int kTextPixels = 11;

// A RECT excludes its right and bottom edge, while a QRect made from two points includes both. {0,
// 0, 10, 5} gives the points (0, 0) and (9, 4), so 10 × 5 pixels.
QRect ToQRect(const RECT& r) { return QRect(QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1)); }

// COLORREF keeps red in its lowest byte and QRgb keeps blue there; without the conversion the two
// would be swapped.
QColor FromColorRef(COLORREF colour) { return QColor::fromRgb(ColorRefToRgb(colour)); }

// Black on light colours, white on dark ones (by their perceived brightness).
QColor TextOn(COLORREF colour)
{
    // The weights add up to 1000, so the result runs from 0 to 255. Pure red gives 76 and takes
    // white text, pure green gives 149 and takes black.
    const int brightness = (299 * GetRValue(colour) + 587 * GetGValue(colour) + 114 * GetBValue(colour)) / 1000;
    return brightness < 140 ? Qt::white : Qt::black;
}

} // namespace

CColorBar::CColorBar(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ColorBar"));
    // Without tracking, moves arrive only with a button held, and the highlight would not follow
    // the cursor.
    setMouseTracking(true);
    // A click gives the bar the focus, which the digit keys need.
    setFocusPolicy(Qt::ClickFocus);
    // Qt no longer clears the background, so paintEvent must fill the whole area itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    QFont small = font();
    small.setPixelSize(kTextPixels);
    setFont(small);
    ReloadSlotNames();
    // An image that fails to load stays null; painting then leaves it out and the bar still works.
    LoadPngFromResource(m_frame, kCellFramePng);
    LoadPngFromResource(m_separator, kSeparatorPng);
    LoadPngFromResource(m_glyphs, kGlyphStripPng);
    m_pHandOver = new QPushButton(this);
    m_pHandOver->setObjectName(QStringLiteral("HandOverButton"));
    // A raised button, so that it reads as one among the colour cells (a flat one shows no frame).
    m_pHandOver->setFlat(false);
    m_pHandOver->setCheckable(true);
    m_pHandOver->setFixedSize(kHandOverButton);
    m_pHandOver->hide();
    connect(m_pHandOver, &QPushButton::clicked, this, &CColorBar::OnEditHeelJacquard);
    RetranslateButton();
    // Supplies the time stamps that go with the digit keys.
    m_clock.start();
}

// The pointer clears itself when the view is destroyed, so callers must expect null.
IInputView* CColorBar::Bound() const { return m_pView.data(); }

void CColorBar::SetActiveView(CDrawView* view)
{
    m_pView = view;
    // The used marks belong to the previous view, so they are worked out again at the next paint.
    m_bUsedStale = true;
    RebuildCells();
    const int type = DocumentShell().CurrentMachineType();
    if (view && ShowsHandOverButton(type, view->Kind())) {
        RetranslateButton();
        m_pHandOver->show();
    } else {
        m_pHandOver->hide();
    }
    // Comes after the button is shown or hidden, because sizeHint adds room for a button that is
    // not hidden.
    updateGeometry();
    update();
}

void CColorBar::OnEditHeelJacquard()
{
    // A checkable button toggles on each click; this puts it back so that it does not stay
    // pressed.
    m_pHandOver->setChecked(false);
    CDrawView* view = m_pView.data();
    if (!view) return;
    // The bar and its view stay while Hosmera waits: no input reaches the windows meanwhile (it
    // is dropped, never delivered afterwards). The main window shows that it waits: disabled,
    // with the wait cursor and a status text. Kelvary is told Hosmera's window, to stay above it.
    QPointer<QWidget> main = view->window();
    const QStringList parent = {QLatin1String(kParentWindowOption), QString::number(main->winId())};
    // Passed to HandOverLayer as the way to run the program. The window is held by a guarded
    // pointer, and the status bar, a child of it, is touched afterwards only if the window still
    // exists.
    const auto waitForKelvary = [main](const QString& program, const QStringList& arguments) {
        auto* window = qobject_cast<QMainWindow*>(main.data());
        QStatusBar* status = window ? window->statusBar() : nullptr;
        main->setEnabled(false);
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        if (status)
            status->showMessage(LoadResString(heelhandover::IDS_HANDOVER_WAITING,
                                              QStringLiteral("Waiting for the heel editor to close...")));
        const ProcessRunResult result = RunProcessAndWait(program, arguments);
        // Outside the test for the window: the override cursor belongs to the application, and
        // each one set needs its own restore.
        QGuiApplication::restoreOverrideCursor();
        if (main) {
            main->setEnabled(true);
            if (status) status->clearMessage();
            main->activateWindow();
        }
        return result;
    };
    heelhandover::HandOverLayer(*view, DocumentShell().CurrentMachineType(), waitForKelvary, parent);
    // The layer may have come back with other colours, so the used marks are worked out anew.
    m_bUsedStale = true;
    update();
}

int CColorBar::ReloadSlotNames()
{
    m_slotNames = SlotNames(DocumentShell().CurrentMachineType());
    return int(m_slotNames.size());
}

void CColorBar::RebuildCells()
{
    ReloadSlotNames();
    LayoutInput input;
    const IInputView* view = Bound();
    // Without a view, kind and legend keep their defaults, and the layout is still computed for an
    // unbound bar.
    input.bound = view != nullptr;
    if (view) {
        input.viewKind = view->Kind();
        input.legend = view->Legend();
    }
    if (const CBaseDocX* handler =
            FindColumnMapHandler(DocumentShell().FileType(), DocumentShell().CurrentMachineType())) {
        // The map stays owned by the handler and is borrowed for this call. Without a map the
        // count is 0, whatever the handler says.
        input.columnMap = handler->m_pColumnMap.get();
        input.columnMapCount = input.columnMap ? int(handler->m_nColumnMapCount) : 0;
    }
    input.machineType = DocumentShell().CurrentMachineType();
    input.slotNames = m_slotNames;
    input.foreground = GetToolSettings()->m_crFore;
    // Replaces the whole layout, highlight and separators included, so cell indices taken earlier
    // no longer hold. The namespace must be written out, as the member of the same name hides the
    // free function.
    m_layout = colourbar::RebuildCells(input);
    update();
}

int CColorBar::HitTestCell(QPoint point) const
{
    return colourbar::HitTestCell(m_layout.cells, POINT{point.x(), point.y()});
}

bool CColorBar::SetForegroundColour(COLORREF colour)
{
    // The swatches are painted from the tool settings, so a repaint is enough to show the new
    // choice; the cells stay as they are.
    colourbar::SetForegroundColour(Bound(), colour);
    update();
    return true;
}

bool CColorBar::SetBackgroundColour(COLORREF colour)
{
    colourbar::SetBackgroundColour(Bound(), colour);
    update();
    return true;
}

void CColorBar::OnLayersChanged()
{
    // Just marks the list. Several changes between two paints cost one evaluation.
    m_bUsedStale = true;
    update();
}

QRect CColorBar::HighlightRect() const
{
    return IsEmpty(m_layout.highlight) ? QRect() : ToQRect(m_layout.highlight);
}

const QList<COLORREF>& CColorBar::UsedColours()
{
    const IInputView* view = Bound();
    // The view is compared as well as the flag: when the bound view is destroyed, Bound() turns
    // null without a call to SetActiveView, and the old list must go.
    if (m_bUsedStale || view != m_pUsedFor) {
        m_used.clear();
        if (view)
            m_used = m_usedCache.Get(view->Layers().m_bmpWork, view->Legend());
        m_pUsedFor = view;
        m_bUsedStale = false;
    }
    return m_used;
}

QSize CColorBar::sizeHint() const
{
    // Starts from the swatches, so a bar without cells still has room for them. Labels count too,
    // as they can reach beyond their cells.
    int right = kSwatchArea.right + kSwatchOffset.x;
    for (const tagColorCell& cell : m_layout.cells)
        right = std::max<int>(right, std::max(cell.m_rcCell.right, cell.m_rcLabel.right));
    // Asks for isHidden rather than visibility, because before the window is shown the button is
    // not visible even if it is meant to be.
    if (!m_pHandOver->isHidden())
        right += 3 * kHandOverButton.width();
    return QSize(right + 8, kSwatchArea.bottom + kSwatchOffset.y + 2);
}

// Equal to the preferred size, so the scroll area scrolls the bar instead of squeezing it.
QSize CColorBar::minimumSizeHint() const { return sizeHint(); }

void CColorBar::RetranslateButton()
{
    m_pHandOver->setText(LoadResString(kIdsHandOver, QStringLiteral("Edit Pattern")));
}

// ---------------------------------------------------------------------------------------------
// Painting

void CColorBar::PaintSwatch(QPainter& painter, const RECT& placed, COLORREF colour) const
{
    const QRect outer = ToQRect(placed);
    painter.fillRect(outer, QColor(192, 192, 192));
    // Leaves a grey rim one pixel wide. With CLR_INVALID the inside stays grey as well.
    const QRect inner = outer.adjusted(1, 1, -1, -1);
    if (colour != CLR_INVALID)
        painter.fillRect(inner, FromColorRef(colour));
    painter.setPen(Qt::white);
    painter.setBrush(Qt::NoBrush);
    // A one-pixel pen draws one pixel beyond the rectangle's width and height; the reduction keeps
    // the white line inside the rim.
    painter.drawRect(inner.adjusted(0, 0, -1, -1));
}

void CColorBar::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().window());
    const ToolSettingsEx& settings = *GetToolSettings();
    const QList<COLORREF> used = UsedColours();

    if (!m_glyphs.isNull()) {
        const RECT reset = Placed(kResetGlyph);
        const RECT swap = Placed(kSwapGlyph);
        painter.drawImage(QPoint(reset.left, reset.top), m_glyphs, QRect(0, 0, kGlyphSize, kGlyphSize));
        painter.drawImage(QPoint(swap.left, swap.top), m_glyphs, QRect(kGlyphSize, 0, kGlyphSize, kGlyphSize));
    }
    PaintSwatch(painter, Placed(kBackSwatch), settings.m_crBack);
    // Painted after the background swatch, so it lies on top wherever the two overlap.
    PaintSwatch(painter, Placed(kForeSwatch), settings.m_crFore);

    painter.setPen(palette().color(QPalette::WindowText));
    // The name appears only if the foreground colour is among the cells. One that fits kForeName
    // is centred; a longer one starts at the left, so that its beginning stays readable.
    if (const int fore = FindCell(m_layout.cells, settings.m_crFore); fore >= 0) {
        const QString name = m_layout.cells[fore].m_colour.m_strName;
        const int width = fontMetrics().horizontalAdvance(name);
        const bool fits = width <= kForeName.right - kForeName.left;
        painter.drawText(ToQRect(ForegroundNameRect(width, kFirstCell.left - 2)),
                         (fits ? Qt::AlignCenter : Qt::AlignLeft | Qt::AlignVCenter) | Qt::TextSingleLine, name);
    }

    const int kind = m_pView ? m_pView->Kind() : -1;
    const int count = int(m_layout.cells.size());
    for (int i = 0; i < count; ++i) {
        const tagColorCell& cell = m_layout.cells[i];
        // Cells without a place are skipped but keep their index, so numbers and digit keys still
        // refer to positions in the full list.
        if (IsEmpty(cell.m_rcCell))
            continue;
        const COLORREF colour = COLORREF(cell.m_colour.m_crColor);
        const POINT frame = FrameOrigin(cell.m_rcCell);
        if (!m_frame.isNull())
            painter.drawImage(QPoint(frame.x, frame.y), m_frame);
        painter.fillRect(ToQRect(ColourRect(cell.m_rcCell)), FromColorRef(colour));
        if (const int number = CellNumber(kind, i, count); number >= 0) {
            painter.setPen(TextOn(colour));
            painter.drawText(ToQRect(NumberRect(cell.m_rcCell)), Qt::AlignCenter | Qt::TextSingleLine,
                             QString::number(number));
        }
        if (used.contains(colour)) {
            painter.setPen(QColor(255, 0, 0));
            painter.setBrush(QColor(255, 0, 0));
            // Smooths the dot alone. Smoothing and brush are switched off again so that the next
            // cells and lines stay sharp and unfilled.
            painter.setRenderHint(QPainter::Antialiasing, true);
            const RECT mark = UsedMarkRect(cell.m_rcCell);
            painter.drawEllipse(QRectF(mark.left + 0.5, mark.top + 0.5, 6, 6));
            painter.setRenderHint(QPainter::Antialiasing, false);
            painter.setBrush(Qt::NoBrush);
        }
    }
    // The group labels, each once; a long one next to another moves right rather than overlap it.
    std::vector<const tagColorCell*> labelled;
    // Compares with the last label taken, which works because cells of one group follow each
    // other: A, A, B gives A and B. The same text at another left edge counts as a new label.
    for (const tagColorCell& cell : m_layout.cells)
        if (!IsEmpty(cell.m_rcCell) && !cell.m_strLabel.isEmpty()
            && (labelled.empty() || labelled.back()->m_rcLabel.left != cell.m_rcLabel.left
                || labelled.back()->m_strLabel != cell.m_strLabel))
            labelled.push_back(&cell);
    std::vector<std::pair<int, int>> places;
    // Each place is the centre of a label and its measured text width, in the order of labelled,
    // so lefts[i] below belongs to labelled[i].
    for (const tagColorCell* cell : labelled)
        places.emplace_back((cell->m_rcLabel.left + cell->m_rcLabel.right) / 2,
                            fontMetrics().horizontalAdvance(cell->m_strLabel));
    const std::vector<int> lefts = SpreadLabels(places, 6);
    painter.setPen(Qt::black);
    for (std::size_t i = 0; i < labelled.size(); ++i) {
        const RECT& r = labelled[i]->m_rcLabel;
        painter.drawText(QRect(lefts[i], r.top, places[i].second + 1, r.bottom - r.top),
                         Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, labelled[i]->m_strLabel);
    }

    // A position of 0 stands for no separator.
    for (unsigned x : m_layout.separators)
        if (x != 0 && !m_separator.isNull())
            painter.drawImage(QRect(int(x), 0, 2, height()), m_separator);

    // Drawn last so that no cell covers it. Light at the top and left, dark at the bottom and
    // right makes the cell look raised.
    if (!IsEmpty(m_layout.highlight)) {
        const QRect r = ToQRect(m_layout.highlight);
        painter.setPen(palette().color(QPalette::Light));
        painter.drawLine(r.topLeft(), r.topRight());
        painter.drawLine(r.topLeft(), r.bottomLeft());
        painter.setPen(palette().color(QPalette::Dark));
        painter.drawLine(r.bottomLeft(), r.bottomRight());
        painter.drawLine(r.topRight(), r.bottomRight());
    }
}

// ---------------------------------------------------------------------------------------------
// Events

bool CColorBar::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        const int cell = HitTestCell(help->pos());
        const QString name = cell >= 0 ? m_layout.cells[cell].m_colour.m_strName : QString();
        if (name.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), name, this, ToQRect(m_layout.cells[cell].m_rcCell), kTipShownMs);
        return true;
    }
    return QWidget::event(event);
}

void CColorBar::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Runs while the button is hidden too, so it is in place when it appears.
    m_pHandOver->setGeometry(ToQRect(HandOverButtonRect(size())));
}

void CColorBar::mousePressEvent(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    const POINT point{p.x(), p.y()};
    if (event->button() == Qt::LeftButton) {
        // The glyphs are tested before the cells. They change the settings directly, not through
        // the two setters, so they have to ask for the repaint themselves.
        if (Holds(Placed(kResetGlyph), point)) {
            ResetColours(Bound());
            update();
        } else if (Holds(Placed(kSwapGlyph), point)) {
            SwapColours(Bound());
            update();
        } else if (const int cell = HitTestCell(p); cell >= 0) {
            SetForegroundColour(COLORREF(m_layout.cells[cell].m_colour.m_crColor));
        }
    } else if (event->button() == Qt::RightButton) {
        if (const int cell = HitTestCell(p); cell >= 0)
            SetBackgroundColour(COLORREF(m_layout.cells[cell].m_colour.m_crColor));
    }
    event->accept();
}

void CColorBar::mouseMoveEvent(QMouseEvent* event)
{
    const int cell = HitTestCell(event->position().toPoint());
    const RECT highlight = cell >= 0 ? m_layout.cells[cell].m_rcCell : RECT{};
    if (cell < 0)
        QToolTip::hideText();
    // Movement inside one cell leaves the rectangle unchanged and causes no repaint. Off the cells
    // the empty rectangle clears the highlight.
    if (highlight.left != m_layout.highlight.left || highlight.top != m_layout.highlight.top
        || highlight.right != m_layout.highlight.right || highlight.bottom != m_layout.highlight.bottom) {
        m_layout.highlight = highlight;
        update();
    }
    QWidget::mouseMoveEvent(event);
}

void CColorBar::leaveEvent(QEvent* event)
{
    m_layout.highlight = RECT{};
    update();
    QWidget::leaveEvent(event);
}

void CColorBar::mouseReleaseEvent(QMouseEvent* event) { event->accept(); }

// Qt sends this instead of the second press, so the second click of a quick pair chooses no
// colour.
void CColorBar::mouseDoubleClickEvent(QMouseEvent* event) { event->accept(); }

void CColorBar::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    // Digits from the keypad pass, but with Ctrl, Shift or Alt the key is left to the parent
    // widgets, as is any key while no view is bound.
    if (key < Qt::Key_0 || key > Qt::Key_9 || !Bound() || m_layout.cells.isEmpty()
        || (event->modifiers() & ~Qt::KeypadModifier)) {
        event->ignore();
        return;
    }
    const int cell = m_digits.OnDigit(key - Qt::Key_0, m_clock.elapsed(), int(m_layout.cells.size()));
    // A negative result means no cell was chosen; the key is then passed on and the colour stays.
    if (cell < 0) {
        event->ignore();
        return;
    }
    SetForegroundColour(COLORREF(m_layout.cells[cell].m_colour.m_crColor));
    event->accept();
}

// ---------------------------------------------------------------------------------------------
// The docked bar

CColorBarScroller::CColorBarScroller(CColorBar* bar, QWidget* parent) : QScrollArea(parent), m_pBar(bar)
{
    setObjectName(QStringLiteral("ColorBarScroller"));
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The bar fills a wider pane but never gets narrower than its minimum size; below that the
    // area scrolls.
    setWidgetResizable(true);
    // The scroll area becomes the owner of the bar, so m_pBar must not be deleted elsewhere.
    setWidget(bar);
    // The bar's cells change with the bound view: the pane follows its width.
    bar->installEventFilter(this);
}

bool CColorBarScroller::Scrolls() const { return m_pBar->minimumSizeHint().width() > width(); }

QSize CColorBarScroller::sizeHint() const
{
    QSize size = m_pBar->sizeHint();
    // The scroll bar takes its height from the visible area, and vertical scrolling is off, so
    // without the extra height it would cover the lower edge of the cells.
    if (Scrolls())
        size.rheight() += horizontalScrollBar()->sizeHint().height();
    return size;
}

QSize CColorBarScroller::minimumSizeHint() const
{
    const int height = m_pBar->minimumSizeHint().height()
                       + (Scrolls() ? horizontalScrollBar()->sizeHint().height() : 0);
    // Only the swatches set the minimum width, so the pane can be made narrower than the row of
    // cells.
    return QSize(kSwatchArea.right + kSwatchOffset.x, height);
}

bool CColorBarScroller::eventFilter(QObject* watched, QEvent* event)
{
    // Acts only when the need to scroll has changed. Asking for a new geometry at every layout
    // request could cause one request after another.
    if (watched == m_pBar && event->type() == QEvent::LayoutRequest && Scrolls() != m_bScrolled) {
        m_bScrolled = Scrolls();
        updateGeometry();
    }
    return QScrollArea::eventFilter(watched, event);
}

void CColorBarScroller::resizeEvent(QResizeEvent* event)
{
    QScrollArea::resizeEvent(event);
    // A new width can change the need to scroll without a change to the bar, so the same test is
    // made here.
    if (Scrolls() != m_bScrolled) {
        m_bScrolled = Scrolls();
        updateGeometry();
    }
}
