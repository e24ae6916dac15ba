#include "document/widgets/DrawView.h"

#include "common/ColorTable.h"
#include "common/StringTable.h"
#include "document/ColourCommands.h"
#include "document/ControlStrip.h"
#include "document/DocumentStrings.h"
#include "document/LayerExchange.h"
#include "document/SockDoc.h"
#include "document/ToolOptionCommands.h"
#include "document/UndoHistory.h"
#include "document/ViewContextMenu.h"
#include "document/ViewPainter.h"
#include "document/widgets/ChildFrame.h"
#include "platform/MessageBox.h"
#include "tools/Cutout.h"
#include "tools/MoveTool.h"
#include "tools/ToolIds.h"
#include "tools/ToolSettings.h"

#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>

namespace {

// One notch of a mouse wheel.
constexpr int kWheelNotch = 120;
// The machine type whose control strip shows its own rubber column.
constexpr int kOwnRubberColumnType = 16;

// Where the mouse was last seen over a view (global), while the document knows it is inside.
QPoint g_lastMouseGlobal;
bool g_hasLastMouse = false;

// Whether QCursor::pos() asks a window system for the pointer; the offscreen and minimal
// platforms only keep the last place it was set to.
bool PointerIsQueried()
{
    static const bool queried = [] {
        const QString platform = QGuiApplication::platformName();
        return platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
    }();
    return queried;
}

void NoteMouse(const QMouseEvent& event)
{
    g_lastMouseGlobal = event.globalPosition().toPoint();
    g_hasLastMouse = true;
}

void FillContextMenu(QMenu* menu, const std::vector<ContextMenuItem>& items)
{
    for (const ContextMenuItem& item : items) {
        switch (item.kind) {
        case ContextItemKind::Separator:
            menu->addSeparator();
            break;
        case ContextItemKind::Popup:
            FillContextMenu(menu->addMenu(item.text), item.items);
            break;
        case ContextItemKind::Command: {
            QAction* action = menu->addAction(item.text);
            action->setObjectName(QStringLiteral("ID_%1").arg(item.id));
            action->setData(item.id);
            action->setEnabled(item.enabled);
            action->setCheckable(item.checkable);
            action->setChecked(item.checked);
            break;
        }
        }
    }
}

} // namespace

CDrawView::CDrawView(int kind, QWidget* parent) : QAbstractScrollArea(parent), m_nKind(kind)
{
    setObjectName(QStringLiteral("DrawView%1").arg(kind));
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::StrongFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Every paint covers the whole viewport with the picture: nothing to erase first.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    viewport()->setAttribute(Qt::WA_NoSystemBackground);
    viewport()->setAutoFillBackground(false);
    viewport()->setMouseTracking(true);
    setMouseTracking(true);
    // A right press opens the view's own menu (or goes to the tool); the windows around the view
    // offer none of theirs.
    setContextMenuPolicy(Qt::PreventContextMenu);
    viewport()->setContextMenuPolicy(Qt::PreventContextMenu);
    // Only what the user does with a scroll bar is forwarded to the other views; a position the
    // program sets is not.
    connect(horizontalScrollBar(), &QAbstractSlider::actionTriggered, this,
            [this] { emit UserScrolled(this, true, horizontalScrollBar()->sliderPosition()); });
    connect(verticalScrollBar(), &QAbstractSlider::actionTriggered, this,
            [this] { emit UserScrolled(this, false, verticalScrollBar()->sliderPosition()); });
    OnMessage(VIEWMSG_CATMAPPATTERN, [this](WPARAM, LPARAM) -> LRESULT {
        if (m_pDoc)
            Invalidate();
        return 0;
    });
}

CDrawView::~CDrawView()
{
    DropGrab();
    if (m_pDoc)
        m_pDoc->DetachView(this);
}

// ---------------------------------------------------------------------------------------------
// Document and layer

void CDrawView::OnInitialUpdate(CSockDoc* doc)
{
    if (!doc)
        return;
    m_pDoc = doc;
    doc->InitialiseView(*this);
    m_legend = BuildLegend(m_nKind);
    const CBASEDATA* data = doc->m_pData.get();
    m_nLayerWidth = m_nKind == kControlStripKind ? doc->StripColumnCount()
                                                  : data ? int(std::min<DWORD>(data->m_nWidth, kMaxPatternWidth)) : 0;
    m_nLayerHeight = data ? int(std::min<DWORD>(data->m_nHeight, kMaxPatternHeight)) : 0;
    m_nPixelWidth = m_nLayerWidth * m_nCellSize;
    m_nPixelHeight = m_nLayerHeight * m_nCellSize;
    m_bInitialised = 1;
    OnUpdate();
}

void CDrawView::DetachDocument()
{
    ReleaseMouseCapture();
    if (m_pDoc)
        m_pDoc->DetachView(this);
    m_pDoc = nullptr;
    viewport()->update();
}

void CDrawView::RebuildLegend()
{
    m_legend = BuildLegend(m_nKind);
    viewport()->update();
}

bool CDrawView::IsLayerBlank() const
{
    const CCellLayer& layer = m_layers.m_bmpWork;
    for (int r = 0; r < layer.Height(); ++r) {
        const BYTE* row = layer.Row(r);
        if (std::any_of(row, row + layer.Width(), [](BYTE cell) { return cell != 0; }))
            return false;
    }
    return true;
}

int CDrawView::CollectLayerColours(QList<COLORREF>& found) const
{
    return ::CollectLayerColours(m_layers.m_bmpWork, m_legend, found);
}

bool CDrawView::ResetWorkFromBase()
{
    const CCellLayer& base = m_layers.m_bmpBase;
    const CCellLayer& work = m_layers.m_bmpWork;
    const bool resized = base.Width() != work.Width() || base.Height() != work.Height();
    m_layers.ResetWorkFromBase();
    if (resized)
        UpdateLayerSize();
    return resized;
}

QStringList CDrawView::GetUndoNames() const { return m_pDoc ? m_pDoc->Editing().UndoNames() : QStringList(); }

QStringList CDrawView::GetRedoNames() const { return m_pDoc ? m_pDoc->Editing().RedoNames() : QStringList(); }

void CDrawView::UpdateLayerSize()
{
    const CCellLayer& work = m_layers.m_bmpWork;
    if (!work.IsEmpty()) {
        m_nLayerWidth = work.Width();
        m_nLayerHeight = work.Height();
        if (m_nKind == 0 && m_pDoc && m_pDoc->m_pData) {
            if (m_pDoc->m_pData->m_nWidth != DWORD(m_nLayerWidth))
                m_pDoc->SetPatternWidth(m_nLayerWidth);
            if (m_pDoc->m_pData->m_nHeight != DWORD(m_nLayerHeight))
                m_pDoc->SetPatternHeight(m_nLayerHeight);
        }
    }
    m_nPixelWidth = m_nLayerWidth * m_nCellSize;
    m_nPixelHeight = m_nLayerHeight * m_nCellSize;
    OnUpdate();
}

void CDrawView::Invalidate() { viewport()->update(); }

int CDrawView::MergedKind() const
{
    const bool usable = m_pDoc && m_nKind != kControlStripKind && m_nMergeView >= 0 && m_nMergeView < kViewKindCount;
    return usable && m_nMergeView != m_nKind ? m_nMergeView : -1;
}

int CDrawView::ShownDrawTargetKind() const
{
    if (!m_pDoc || m_nKind == kControlStripKind)
        return -1;
    const int target = m_pDoc->GetFirstDrawTarget();
    return target != 255 && target != m_nKind && !m_pDoc->IsDrawTarget(m_nKind) ? target : -1;
}

int CDrawView::DerivedRubberKind() const
{
    // The strip's rubber column follows the rubber view's layer, except on the machine type that
    // stores a rubber column of its own.
    return m_pDoc && m_nKind == kControlStripKind && DocumentShell().CurrentMachineType() != kOwnRubberColumnType ? 2 : -1;
}

bool CDrawView::ShowsLayer(int kind) const
{
    return kind == m_nKind || kind == MergedKind() || kind == ShownDrawTargetKind() || kind == DerivedRubberKind();
}

// ---------------------------------------------------------------------------------------------
// Scrolling and zooming

void CDrawView::OnUpdate()
{
    const QSize client = viewport()->size();
    const int z = std::max(1, m_nCellSize);
    QScrollBar* h = horizontalScrollBar();
    QScrollBar* v = verticalScrollBar();
    int verticalMax = std::max(0, m_nPixelHeight - client.height());
    if (m_nKind == kControlStripKind)
        if (const CChildFrame* frame = Frame())
            if (const CDrawView* pattern = frame->GetActivePatternView(); pattern && pattern->IsInitialised())
                verticalMax = pattern->verticalScrollBar()->maximum();
    h->setRange(0, std::max(0, m_nPixelWidth - client.width()));
    h->setPageStep(10 * z);
    h->setSingleStep(z);
    v->setRange(0, verticalMax);
    v->setPageStep(10 * z);
    v->setSingleStep(z);
    viewport()->update();
    emit RangeChanged(this);
}

void CDrawView::SetCellSize(int cellSize)
{
    m_nCellSize = std::clamp(cellSize, 1, 20);
    m_nPixelWidth = m_nLayerWidth * m_nCellSize;
    m_nPixelHeight = m_nLayerHeight * m_nCellSize;
    OnUpdate();
}

QPoint CDrawView::ScrollPos() const { return {horizontalScrollBar()->value(), verticalScrollBar()->value()}; }

void CDrawView::SetScrollPos(QPoint position)
{
    horizontalScrollBar()->setValue(position.x());
    verticalScrollBar()->setValue(position.y());
}

QSize CDrawView::ClientSize() const { return viewport()->size(); }

void CDrawView::OnMoveZoom(int code, bool flag)
{
    viewinput::OnMoveZoom(*this, code, flag);
    viewport()->repaint();
}

void CDrawView::SetLegendPos(bool foreground, int position)
{
    (foreground ? m_nForeLegendPos : m_nBackLegendPos) = position;
}

std::optional<QSize> CDrawView::PatternPaneClient() const
{
    const CChildFrame* frame = Frame();
    const CDrawView* pattern = frame ? frame->GetActivePatternView() : nullptr;
    if (!pattern)
        return std::nullopt;
    return pattern->ClientSize();
}

// ---------------------------------------------------------------------------------------------
// The window side of the routing

CChildFrame* CDrawView::Frame() const
{
    for (QWidget* w = parentWidget(); w; w = w->parentWidget())
        if (auto* frame = qobject_cast<CChildFrame*>(w))
            return frame;
    return nullptr;
}

CDrawView* CDrawView::Partner() const
{
    const CChildFrame* frame = Frame();
    if (!frame)
        return nullptr;
    return m_nKind == kControlStripKind ? frame->GetActivePatternView() : frame->StripView();
}

void CDrawView::SetActive(bool active)
{
    if (m_bActive == int(active))
        return;
    m_bActive = active ? 1 : 0;
    viewport()->update();
}

void CDrawView::Activate()
{
    // A view the program makes active (the target of a layer copy) comes to the front of the
    // pattern pane as well.
    if (CChildFrame* frame = Frame()) {
        if (CTabbedView* tabs = frame->GetTabbedView()) {
            const int index = tabs->indexOf(this);
            if (index >= 0 && tabs->isTabVisible(index) && tabs->currentIndex() != index)
                tabs->setCurrentIndex(index);
        }
        frame->SetActiveView(this);
    }
    if (!hasFocus())
        setFocus(Qt::MouseFocusReason);
}

void CDrawView::RepaintWithPartner()
{
    if (!m_pDoc || !m_pDoc->m_bTrackingMouse)
        return;
    viewport()->update();
    if (CDrawView* partner = Partner(); partner && partner != this)
        partner->viewport()->update();
}

QPoint CDrawView::CursorPos() const
{
    // A window system with a pointer is asked where it is: a mouse event still queued, or one Qt
    // made up after a layout change, can name a place the pointer has left since (a zoom warps
    // it). Without one (offscreen), the last mouse event over a view is all there is.
    const bool lastEvent = !PointerIsQueried() && m_pDoc && m_pDoc->m_bTrackingMouse && g_hasLastMouse;
    return viewport()->mapFromGlobal(lastEvent ? g_lastMouseGlobal : QCursor::pos());
}

void CDrawView::MoveCursorTo(QPoint client)
{
    const QPoint global = viewport()->mapToGlobal(client);
    QCursor::setPos(global);
    g_lastMouseGlobal = global;
    g_hasLastMouse = true;
}

void CDrawView::ShowStringMessage(UINT stringId)
{
    HosMessageBox(LoadResString(stringId), LoadResString(kIdsPrompt, QStringLiteral("Prompt")), MB_OK);
}

void CDrawView::RefreshFloatingColours()
{
    if (m_pDoc)
        ::RefreshFloatingColours(*m_pDoc, m_nKind);
}

void CDrawView::EndTextEdit()
{
    // The text box of the text tool's options (command 2020), wherever the window shows it.
    if (QWidget* top = window())
        for (QLineEdit* edit : top->findChildren<QLineEdit*>(QStringLiteral("Option%1").arg(toolopt::kTextEdit)))
            edit->clear();
}

void CDrawView::RunDeleteCommand()
{
    if (m_pDoc)
        exchange::DeleteInView(*this);
}

bool CDrawView::TakeClipboardFillPicture(CCellLayer& picture)
{
    return exchange::ClipboardFillPicture(*this, QGuiApplication::clipboard()->mimeData(), picture);
}

QMenu* CDrawView::CreateContextMenu(QWidget* parent)
{
    ContextMenuState state = ContextMenuStateOf(*this);
    const QMimeData* clipboard = QGuiApplication::clipboard()->mimeData();
    state.clipboardBitmap = exchange::OffersPicture(clipboard);
    state.commandEnabled = [](UINT id) { return DocumentShell().IsCommandEnabled(id); };
    auto* menu = new QMenu(parent);
    menu->setObjectName(QStringLiteral("ViewContextMenu"));
    FillContextMenu(menu, BuildViewContextMenu(state));
    return menu;
}

void CDrawView::ShowContextMenu(QPoint client)
{
    if (!m_pDoc)
        return;
    // The main window's commands work on the active view.
    Activate();
    // The menu takes the mouse: a left drag in progress ends as Escape ends it, and the view
    // keeps no capture or grab while the menu is open (the release goes to the menu).
    if (m_heldButtons & Qt::LeftButton)
        viewinput::CancelToolDrag(*this);
    ReleaseMouseCapture();
    m_heldButtons = Qt::NoButton;
    QPointer<CDrawView> self(this);
    QMenu* menu = CreateContextMenu(this);
    const QAction* chosen = menu->exec(viewport()->mapToGlobal(client));
    if (!self)
        return; // the menu went with the view
    const UINT id = chosen ? chosen->data().toUInt() : 0;
    delete menu;
    if (id != 0)
        DocumentShell().RunCommand(id);
}

void CDrawView::SetMouseCapture()
{
    m_bCaptured = true;
    // The grab goes to the viewport, which receives the mouse events: a grab on the scroll area
    // itself would swallow them, release included. Only during a press: a grab without a button
    // held would keep every other window from the mouse.
    if (!m_bGrabbed && m_heldButtons != Qt::NoButton && isVisible()) {
        viewport()->grabMouse();
        m_bGrabbed = true;
    }
}

void CDrawView::ReleaseMouseCapture()
{
    m_bCaptured = false;
    DropGrab();
}

void CDrawView::DropGrab()
{
    if (m_bGrabbed)
        viewport()->releaseMouse();
    m_bGrabbed = false;
}

void CDrawView::LoseMouse()
{
    if (m_bCaptured && m_heldButtons != Qt::NoButton)
        viewinput::CancelToolDrag(*this);
    ReleaseMouseCapture();
    m_heldButtons = Qt::NoButton;
}

void CDrawView::SetToolCursor(int shape)
{
    m_nToolCursor = shape;
    UpdateCursorShape();
}

void CDrawView::UpdateCursorShape()
{
    switch (viewinput::CursorFor(*this)) {
    case viewinput::ViewCursor::Arrow:
        // Only the selection tool asks for handle cursors; another tool shows the arrow.
        switch (m_pDoc && m_pDoc->GetTool() && m_pDoc->GetTool()->m_nToolType == tooltype::kSelMove ? m_nToolCursor : 0) {
        case kToolCursorSizeAll: viewport()->setCursor(Qt::SizeAllCursor); break;
        case kToolCursorSizeNWSE: viewport()->setCursor(Qt::SizeFDiagCursor); break;
        case kToolCursorSizeNESW: viewport()->setCursor(Qt::SizeBDiagCursor); break;
        case kToolCursorSizeNS: viewport()->setCursor(Qt::SizeVerCursor); break;
        case kToolCursorSizeWE: viewport()->setCursor(Qt::SizeHorCursor); break;
        default: viewport()->setCursor(Qt::ArrowCursor); break;
        }
        break;
    case viewinput::ViewCursor::Forbidden:
        viewport()->setCursor(Qt::ForbiddenCursor);
        break;
    case viewinput::ViewCursor::Default:
        viewport()->unsetCursor();
        break;
    }
}

UINT CDrawView::MouseFlags(const QMouseEvent& event) const
{
    // The state the event carries, never a later query of the keyboard or the buttons.
    UINT flags = 0;
    if (event.buttons() & Qt::LeftButton)
        flags |= MK_LBUTTON;
    if (event.buttons() & Qt::RightButton)
        flags |= MK_RBUTTON;
    if (event.modifiers() & Qt::ShiftModifier)
        flags |= MK_SHIFT;
    if (event.modifiers() & Qt::ControlModifier)
        flags |= MK_CONTROL;
    return flags;
}

// ---------------------------------------------------------------------------------------------
// Events

bool CDrawView::event(QEvent* event)
{
    if (event->type() == QEvent::ShortcutOverride) {
        // Escape, Enter, Delete and the keys the tool wants reach the view before the window's
        // shortcuts.
        const auto* key = static_cast<QKeyEvent*>(event);
        if (viewinput::TakesKeyFirst(*this, viewinput::KeyMessageFromQt(key->key(), key->modifiers()))) {
            event->accept();
            return true;
        }
    }
    return QAbstractScrollArea::event(event);
}

void CDrawView::keyPressEvent(QKeyEvent* event)
{
    const bool used = viewinput::OnKeyDown(*this, viewinput::KeyMessageFromQt(event->key(), event->modifiers()));
    // Escape never leaves the window grabbed, whether or not the tool could cancel.
    if (event->key() == Qt::Key_Escape)
        DropGrab();
    if (used)
        event->accept();
    else
        event->ignore(); // on to the window (tab keys), never to the scroll area's own scrolling
}

void CDrawView::focusOutEvent(QFocusEvent* event)
{
    // Another window, a dialog or a menu took the keys: the drag cannot go on. A window of
    // another program, or none, taking them while a button is held leaves the pointer with this
    // view until its release (the window system's hand-over of the keyboard after a dialog can
    // pass through no window at all): the stroke goes on.
    const bool keysLeftTheProgram = event->reason() == Qt::ActiveWindowFocusReason && !QApplication::activeWindow();
    if (!keysLeftTheProgram || m_heldButtons == Qt::NoButton)
        LoseMouse();
    QAbstractScrollArea::focusOutEvent(event);
}

void CDrawView::hideEvent(QHideEvent* event)
{
    LoseMouse();
    QAbstractScrollArea::hideEvent(event);
}

bool CDrawView::viewportEvent(QEvent* event)
{
    switch (event->type()) {
    case QEvent::Leave:
        viewinput::OnMouseLeave(*this);
        viewport()->update();
        if (CDrawView* partner = Partner(); partner && partner != this)
            partner->viewport()->update();
        break;
    case QEvent::Enter:
        UpdateCursorShape();
        break;
    default:
        break;
    }
    return QAbstractScrollArea::viewportEvent(event);
}

void CDrawView::mousePressEvent(QMouseEvent* event)
{
    NoteMouse(*event);
    m_heldButtons = event->buttons();
    const QPoint point = event->position().toPoint();
    if (event->button() == Qt::LeftButton)
        viewinput::OnLButtonDown(*this, MouseFlags(*event), point);
    else if (event->button() == Qt::RightButton)
        viewinput::OnRButtonDown(*this, MouseFlags(*event), point);
    UpdateCursorShape();
    event->accept();
}

void CDrawView::mouseMoveEvent(QMouseEvent* event)
{
    NoteMouse(*event);
    m_heldButtons = event->buttons();
    if (m_heldButtons == Qt::NoButton)
        DropGrab();
    viewinput::OnMouseMove(*this, MouseFlags(*event), event->position().toPoint());
    UpdateCursorShape();
    event->accept();
}

void CDrawView::mouseReleaseEvent(QMouseEvent* event)
{
    NoteMouse(*event);
    m_heldButtons = event->buttons();
    const QPoint point = event->position().toPoint();
    if (event->button() == Qt::LeftButton)
        viewinput::OnLButtonUp(*this, MouseFlags(*event), point);
    else if (event->button() == Qt::RightButton)
        viewinput::OnRButtonUp(*this, MouseFlags(*event), point);
    // The last button is up: the window system's grab goes, whatever the tool did with its
    // capture (a tool that goes on between clicks keeps its capture flag).
    if (m_heldButtons == Qt::NoButton)
        DropGrab();
    UpdateCursorShape();
    event->accept();
}

void CDrawView::mouseDoubleClickEvent(QMouseEvent* event)
{
    // A double click is only a double click: its press was delivered before.
    NoteMouse(*event);
    m_heldButtons = event->buttons();
    if (event->button() == Qt::LeftButton)
        viewinput::OnLButtonDblClk(*this, MouseFlags(*event), event->position().toPoint());
    event->accept();
}

void CDrawView::wheelEvent(QWheelEvent* event)
{
    const QPoint angle = event->angleDelta();
    const bool sideways = angle.y() == 0 && angle.x() != 0;
    const bool shift = sideways || (event->modifiers() & Qt::ShiftModifier);
    // One step per notch; finer wheels add up to a notch.
    m_nWheelRest += sideways ? angle.x() : angle.y();
    while (std::abs(m_nWheelRest) >= kWheelNotch) {
        const int step = m_nWheelRest > 0 ? kWheelNotch : -kWheelNotch;
        m_nWheelRest -= step;
        viewinput::OnMouseWheel(*this, step, shift);
    }
    event->accept();
}

void CDrawView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    OnUpdate();
}

void CDrawView::scrollContentsBy(int /*dx*/, int /*dy*/)
{
    // The picture is made anew from the cells, never moved.
    viewport()->update();
}

void CDrawView::paintEvent(QPaintEvent* /*event*/)
{
    ViewPaintInput input;
    input.layer = &m_layers.m_bmpWork;
    input.kind = m_nKind;
    input.cellSize = std::max(1, m_nCellSize);
    input.scroll = ScrollPos();
    input.viewport = viewport()->size();
    input.pixelWidth = m_nPixelWidth;
    input.pixelHeight = m_nPixelHeight;
    input.scrollSize = QSize(m_nPixelWidth, m_nPixelHeight);
    input.font = font();
    input.showGrid = GetToolSettings()->m_bShowGrid != 0;

    CSockDoc* doc = m_pDoc;
    const bool strip = m_nKind == kControlStripKind;
    const IDocumentShell& shell = DocumentShell();
    const CCellLayer* rubber = nullptr;
    int rubberBackground = 0;
    if (doc) {
        if (const int merged = MergedKind(); merged >= 0)
            if (const IDocumentView* view = doc->GetView(merged))
                input.merged = &view->Layers().m_bmpWork;
        if (const int target = ShownDrawTargetKind(); target >= 0)
            if (const IDocumentView* view = doc->GetView(target))
                input.drawTarget = &view->Layers().m_bmpWork;
        if (strip) {
            input.stripColumns = doc->StripColumnCount();
            if (const int rubberKind = DerivedRubberKind(); rubberKind >= 0) {
                input.overrideColumn = stripcol::kRubber;
                if (const IInputView* rubberView = InputViewOf(*doc, rubberKind); rubberView && !rubberView->Legend().isEmpty()) {
                    rubber = &rubberView->Layers().m_bmpWork;
                    rubberBackground = GetPaletteIndex(COLORREF(rubberView->Legend().front().m_crColor));
                }
                input.overrideValue = [rubber, rubberBackground](int row) {
                    return DerivedRubberValue(rubber, rubberBackground, row);
                };
            }
        }
        if (doc->m_bCatStale) {
            doc->RefreshCatMap();
            doc->m_bCatStale = 0;
        }
        input.partRows = &doc->m_catMap;
        if (CMoveTool* tool = doc->GetTool(); tool && tool->m_nToolType != tooltype::kNone) {
            if (IsToolForView(m_nKind, *tool)) {
                const int z = input.cellSize;
                input.preview = [tool, z, strip](CCellLayer& overlay, QPoint first) {
                    tool->m_ptScroll = POINT{first.x(), first.y()};
                    tool->m_nCellSize = z;
                    tool->DrawPreview(overlay);
                    // The outline of a free-form selection goes on top of its block.
                    if (strip)
                        return;
                    if (const auto* cutout = dynamic_cast<const CCutout*>(tool))
                        cutout->DrawPolygon(overlay);
                    else if (const auto* wand = dynamic_cast<const CMagicWand*>(tool))
                        wand->DrawOutline(overlay);
                };
            }
            // The marquee belongs to the layer the block or the selection lies in.
            if (!strip && (tool->m_nViewKind < 0 || tool->m_nViewKind == m_nKind))
                input.frame = [tool](QPainter& painter, int cellSize) { tool->DrawFrame(painter, cellSize); };
        }
        if (doc->m_bTrackingMouse) {
            input.cursor = CursorPos();
            input.crossHair = shell.IsCrossCursorOn();
            if (m_bActive && input.cursor.x() >= 0 && input.cursor.y() >= 0) {
                const POINT cell = viewinput::ClientToCell(*this, input.cursor);
                input.tipText = strip ? GetCellText(cell.x, cell.y)
                                      : QStringLiteral("%1,%2").arg(cell.x + 1).arg(cell.y + 1);
            }
        }
    }
    PaintCellView(m_image, input);
    QPainter painter(viewport());
    painter.drawImage(0, 0, m_image);
}
