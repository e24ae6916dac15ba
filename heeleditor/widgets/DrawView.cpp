#include "heeleditor/widgets/DrawView.h"

#include "common/StringTable.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QScrollBar>
#include <QToolTip>

#include <algorithm>

namespace kelvary {

namespace {

UINT MouseFlags(const QMouseEvent& event)
{
    // The state the event carries, never a later query of the keyboard or the buttons.
    UINT flags = 0;
    if (event.buttons() & Qt::LeftButton) flags |= MK_LBUTTON;
    if (event.buttons() & Qt::RightButton) flags |= MK_RBUTTON;
    if (event.modifiers() & Qt::ShiftModifier) flags |= MK_SHIFT;
    if (event.modifiers() & Qt::ControlModifier) flags |= MK_CONTROL;
    return flags;
}

// A 32 x 32 cursor: a cross-hair on the hot spot (the cell drawn on) and a small sign of the tool
// to its lower right, black with a white outline so that it shows on every colour.
QCursor DrawnCursor(int type)
{
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    for (int pass = 0; pass < 2; ++pass) {
        QPen pen(pass == 0 ? Qt::white : Qt::black);
        pen.setWidth(pass == 0 ? 3 : 1);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        p.drawLine(7, 0, 7, 5);
        p.drawLine(7, 9, 7, 14);
        p.drawLine(0, 7, 5, 7);
        p.drawLine(9, 7, 14, 7);
        switch (type) {
        case kToolEreaser: p.drawRect(17, 19, 10, 7); break;
        case kToolFreePen: p.drawLine(17, 29, 28, 18); p.drawLine(17, 29, 19, 29); break;
        case kToolLine: p.drawLine(16, 29, 29, 16); break;
        case kToolRectangle: p.drawRect(16, 18, 12, 10); break;
        case kToolInsertNullRow: p.drawLine(16, 20, 29, 20); p.drawLine(16, 26, 29, 26); p.drawLine(22, 17, 22, 29); break;
        case kToolInsertNullCol: p.drawLine(19, 16, 19, 29); p.drawLine(25, 16, 25, 29); p.drawLine(16, 22, 28, 22); break;
        case kToolFillFlood:
            p.drawPolygon(QPolygon({QPoint(17, 22), QPoint(23, 16), QPoint(29, 22), QPoint(23, 28)}));
            p.drawLine(29, 22, 29, 28);
            break;
        default: break;
        }
    }
    return QCursor(pixmap, 7, 7);
}

} // namespace

CDrawView::CDrawView(QWidget* parent) : QAbstractScrollArea(parent)
{
    setObjectName(QStringLiteral("HeelDrawView"));
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::StrongFocus);
    // Every paint covers the whole viewport: nothing to erase first.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    viewport()->setAttribute(Qt::WA_NoSystemBackground);
    viewport()->setAutoFillBackground(false);
    viewport()->setMouseTracking(true);
    setMouseTracking(true);
    // The right button belongs to the tools.
    setContextMenuPolicy(Qt::PreventContextMenu);
    viewport()->setContextMenuPolicy(Qt::PreventContextMenu);
    // Before the initial update the view has no picture and no tool: the arrow.
    viewport()->setCursor(Qt::ArrowCursor);
}

CDrawView::~CDrawView()
{
    DropGrab();
    // The tools must not call back into a half-destroyed window.
    DetachDocument();
}

bool CDrawView::OnInitialUpdate(CKelvaryDoc* doc, int width, int height, const BYTE* cells, qint64 available,
                                int frameToolType)
{
    const bool created = InitialUpdate(doc, width, height, cells, available, frameToolType);
    ScrollSizesChanged();
    viewport()->update();
    return created;
}

// ---------------------------------------------------------------------------------------------
// The window's side of the model

QPoint CDrawView::ScrollPos() const { return QPoint(horizontalScrollBar()->value(), verticalScrollBar()->value()); }

void CDrawView::SetScrollPos(QPoint scroll)
{
    horizontalScrollBar()->setValue(scroll.x());
    verticalScrollBar()->setValue(scroll.y());
}

QSize CDrawView::ClientSize() const { return viewport()->size(); }

bool CDrawView::IsCursorInside() const { return viewport()->rect().contains(viewport()->mapFromGlobal(QCursor::pos())); }

bool CDrawView::WarpCursor(QPoint client)
{
    CDrawViewModel::WarpCursor(client);
    // Some platforms (Wayland) cannot move the pointer; the view then goes on from the point it
    // keeps itself.
    constexpr std::size_t kMaxPendingWarps = 64;
    if (m_pendingWarps.size() >= kMaxPendingWarps) m_pendingWarps.pop_front();
    m_pendingWarps.push_back(client);
    QCursor::setPos(viewport()->mapToGlobal(client));
    return true;
}

void CDrawView::Repaint()
{
    viewport()->update();
    ShowTip();
}

void CDrawView::ScrollSizesChanged()
{
    const QSize client = viewport()->size();
    const QSize scroll = ScrollSize();
    const int step = std::max(1, CellSize());
    QScrollBar* h = horizontalScrollBar();
    QScrollBar* v = verticalScrollBar();
    h->setRange(0, std::max(0, scroll.width() - client.width()));
    v->setRange(0, std::max(0, scroll.height() - client.height()));
    // Lines and pages are one cell.
    h->setSingleStep(step);
    h->setPageStep(step);
    v->setSingleStep(step);
    v->setPageStep(step);
    viewport()->update();
}

void CDrawView::ToolChanged() { viewport()->setCursor(CursorForTool(ToolType())); }

void CDrawView::FrameToolRequested(int type) { emit ToolBoxTypeRequested(type); }

void CDrawView::UndoListChanged() { emit UndoListModified(); }

void CDrawView::SetMouseCapture()
{
    CDrawViewModel::SetMouseCapture();
    if (!m_bGrabbed && m_heldButtons != Qt::NoButton && isVisible()) {
        viewport()->grabMouse();
        m_bGrabbed = true;
    }
}

void CDrawView::ReleaseMouseCapture()
{
    CDrawViewModel::ReleaseMouseCapture();
    DropGrab();
}

void CDrawView::DropGrab()
{
    if (m_bGrabbed) viewport()->releaseMouse();
    m_bGrabbed = false;
}

void CDrawView::focusOutEvent(QFocusEvent* event)
{
    DropGrab();
    m_heldButtons = Qt::NoButton;
    QAbstractScrollArea::focusOutEvent(event);
}

void CDrawView::hideEvent(QHideEvent* event)
{
    DropGrab();
    m_heldButtons = Qt::NoButton;
    QAbstractScrollArea::hideEvent(event);
}

void CDrawView::ShowTip()
{
    const QString tip = CurrentTip();
    if (tip == m_strShownTip) return;
    m_strShownTip = tip;
    if (tip.isEmpty())
        QToolTip::hideText();
    else if (viewport()->isVisible())
        QToolTip::showText(viewport()->mapToGlobal(CursorClientPos() + QPoint(16, 16)), tip, viewport());
}

QCursor CDrawView::CursorForTool(int type)
{
    switch (type) {
    case kToolMoveMove: return QCursor(Qt::OpenHandCursor);
    case kToolSelMove: return QCursor(Qt::CrossCursor);
    case kToolEreaser:
    case kToolFreePen:
    case kToolLine:
    case kToolRectangle:
    case kToolInsertNullRow:
    case kToolInsertNullCol:
    case kToolFillFlood: return DrawnCursor(type);
    default: return QCursor(Qt::ArrowCursor);
    }
}

// ---------------------------------------------------------------------------------------------
// Commands

bool CDrawView::IsCommandEnabled(UINT id) const
{
    switch (id) {
    case kIdZoomIn: return CanZoomInNow();
    case kIdZoomOut: return CanZoomOutNow();
    case kIdEditCut:
    case kIdEditCopy: return CanCutOrCopy();
    case kIdEditPaste: return CanPaste();
    default: return false;
    }
}

bool CDrawView::RunCommand(UINT id)
{
    switch (id) {
    case kIdZoomIn: return ZoomAboutCentre(true, IsCursorInside());
    case kIdZoomOut: return ZoomAboutCentre(false, IsCursorInside());
    case kIdEditCut: return OnEditCut();
    case kIdEditCopy: return OnEditCopy();
    case kIdEditPaste: return OnEditPaste();
    default: return false;
    }
}

QString CDrawView::CommandText(UINT id)
{
    switch (id) {
    case kIdZoomIn: return LoadResString(id, QStringLiteral("Zoom In"));
    case kIdZoomOut: return LoadResString(id, QStringLiteral("Zoom Out"));
    case kIdEditCut: return LoadResString(id, QStringLiteral("Cut"));
    case kIdEditCopy: return LoadResString(id, QStringLiteral("Copy"));
    case kIdEditPaste: return LoadResString(id, QStringLiteral("Paste"));
    default: return QString();
    }
}

// ---------------------------------------------------------------------------------------------
// Events

void CDrawView::paintEvent(QPaintEvent*)
{
    const QImage picture = RenderClient();
    QPainter painter(viewport());
    if (!picture.isNull()) painter.drawImage(0, 0, picture);
}

void CDrawView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    ScrollSizesChanged();
}

void CDrawView::scrollContentsBy(int, int)
{
    // The picture is made anew from the cells, never moved.
    viewport()->update();
}

void CDrawView::mousePressEvent(QMouseEvent* event)
{
    m_heldButtons = event->buttons();
    const QPoint point = event->position().toPoint();
    if (event->button() == Qt::LeftButton)
        OnLButtonDown(MouseFlags(*event), point);
    else if (event->button() == Qt::RightButton)
        OnRButtonDown(MouseFlags(*event), point);
    event->accept();
}

void CDrawView::mouseMoveEvent(QMouseEvent* event)
{
    m_heldButtons = event->buttons();
    if (m_heldButtons == Qt::NoButton) DropGrab();
    const QPoint point = event->position().toPoint();
    const auto echo = std::find(m_pendingWarps.begin(), m_pendingWarps.end(), point);
    if (echo != m_pendingWarps.end()) {
        // The echo of a pointer move the view made itself and has handled already (and of
        // those before it, when the platform merged their echoes into this one).
        m_pendingWarps.erase(m_pendingWarps.begin(), echo + 1);
        event->accept();
        return;
    }
    m_pendingWarps.clear();
    OnMouseMove(MouseFlags(*event), point);
    event->accept();
}

void CDrawView::mouseReleaseEvent(QMouseEvent* event)
{
    m_heldButtons = event->buttons();
    const QPoint point = event->position().toPoint();
    if (event->button() == Qt::LeftButton)
        OnLButtonUp(MouseFlags(*event), point);
    else if (event->button() == Qt::RightButton)
        OnRButtonUp(MouseFlags(*event), point);
    if (m_heldButtons == Qt::NoButton) DropGrab();
    event->accept();
}

void CDrawView::mouseDoubleClickEvent(QMouseEvent* event)
{
    // A double click takes the place of the second press.
    if (event->button() == Qt::LeftButton) OnLButtonDblClk(MouseFlags(*event), event->position().toPoint());
    event->accept();
}

namespace {

ToolKeyMessage KeyMessageOf(const QKeyEvent& event, bool keyDown)
{
    ToolKeyMessage msg = HeelKeyMessage(event.key(), event.modifiers(), keyDown);
    msg.autoRepeat = event.isAutoRepeat();
    return msg;
}

bool IsModifierKey(int key)
{
    return key == Qt::Key_Control || key == Qt::Key_Shift || key == Qt::Key_Alt || key == Qt::Key_AltGr
        || key == Qt::Key_Meta;
}

} // namespace

void CDrawView::keyPressEvent(QKeyEvent* event)
{
    if (OnKeyMessage(KeyMessageOf(*event, true)))
        event->accept();
    else
        event->ignore(); // on to the window, never to the scroll area's own arrow-key scrolling
}

void CDrawView::keyReleaseEvent(QKeyEvent* event)
{
    if (OnKeyMessage(KeyMessageOf(*event, false)))
        event->accept();
    else
        event->ignore();
}

bool CDrawView::event(QEvent* event)
{
    // Every key press comes here first; one that a shortcut takes (Ctrl+Z, Ctrl+Y, Ctrl+C ...)
    // never comes as a key press. The tool hears of it all the same; the shortcut stays the
    // window's (the event is left unaccepted).
    if (event->type() == QEvent::ShortcutOverride) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (!IsModifierKey(key->key())) OnShortcutKey(KeyMessageOf(*key, true));
    }
    return QAbstractScrollArea::event(event);
}

bool CDrawView::viewportEvent(QEvent* event)
{
    switch (event->type()) {
    case QEvent::Leave:
        OnMouseLeave();
        break;
    case QEvent::Enter:
        ToolChanged();
        break;
    default:
        break;
    }
    return QAbstractScrollArea::viewportEvent(event);
}

} // namespace kelvary
