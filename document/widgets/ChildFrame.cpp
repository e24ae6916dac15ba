/*
 * Builds the window of a pattern document from two tab widgets in a splitter and keeps their cell
 * views in step. The constructor creates the views, registers them for shared scrolling, connects
 * their signals and fills them from the document; the tab states follow after that. A tab change
 * runs through OnCurrentChanged, which passes on the scroll position, the draw target, the active
 * view and the colour bar. The pattern tabs find frame and document by walking up their parents,
 * so either can be null. Closing asks to save, detaches the views and then closes the document.
 */
#include "document/widgets/ChildFrame.h"

#include "common/StringTable.h"
#include "document/ChildFrameRules.h"
#include "document/DocFramework.h"
#include "document/SockDoc.h"
#include "document/ViewNavigation.h"
#include "document/widgets/DrawView.h"
#include "machines/MachineTables.h"

#include <QCloseEvent>
#include <QScrollBar>
#include <QSplitter>
#include <QTabBar>

namespace {

constexpr UINT kIdsControlStripTab = 522; // "控制条"
// The arrays of 13 in ShownTabs and UpdateTabStates are indexed up to this count, so the two must
// change together.
constexpr int kPatternTabCount = 13;

std::function<QIcon(int)>& TypeIconSource()
{
    // Built on the first call, so the source can be set before a window exists; until then the
    // function is empty and tests false.
    static std::function<QIcon(int)> source;
    return source;
}

CChildFrame* FrameOf(const QWidget* widget)
{
    // Starts at the parent, so a frame passed in does not find itself. A tab widget that is not
    // yet inside a frame gets null.
    for (QWidget* w = widget ? widget->parentWidget() : nullptr; w; w = w->parentWidget())
        if (auto* frame = qobject_cast<CChildFrame*>(w))
            return frame;
    return nullptr;
}

CSockDoc* DocumentOf(const QWidget* widget)
{
    const CChildFrame* frame = FrameOf(widget);
    return frame ? frame->SockDocument() : nullptr;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Pattern tabs

CTabbedView::CTabbedView(QWidget* parent) : QTabWidget(parent)
{
    setObjectName(QStringLiteral("TabbedView"));
    setTabPosition(QTabWidget::South);
    setDocumentMode(true);
    tabBar()->setElideMode(Qt::ElideNone);
    tabBar()->setUsesScrollButtons(true);
    // Adding the first tab already makes it current. The signal is connected after this loop, so
    // m_pShown stays null until UpdateTabStates first calls OnCurrentChanged.
    for (int kind = 0; kind < kPatternTabCount; ++kind)
        addTab(new CDrawView(kind), QString());
    RelabelTabs();
    connect(this, &QTabWidget::currentChanged, this, [this] { OnCurrentChanged(); });
    // From here on a tab change counts as the user's choice, except while UpdateTabStates sets the
    // flag again.
    m_bUpdating = false;
}

CDrawView* CTabbedView::View(int kind) const { return qobject_cast<CDrawView*>(widget(kind)); }

CDrawView* CTabbedView::ActiveView() const
{
    // The index is -1 without a current tab; a current tab that is hidden counts as none too.
    const int index = currentIndex();
    return index >= 0 && isTabVisible(index) ? View(index) : nullptr;
}

std::array<bool, 13> CTabbedView::ShownTabs() const
{
    std::array<bool, 13> shown{};
    for (int i = 0; i < kPatternTabCount && i < count(); ++i)
        shown[std::size_t(i)] = isTabVisible(i);
    return shown;
}

void CTabbedView::UpdateTabStates()
{
    CSockDoc* doc = DocumentOf(this);
    if (!doc)
        return;
    const IDocumentShell& shell = DocumentShell();
    // Entry k belongs to view kind 4 + k, so the five entries cover the colour kinds 4 to 8.
    std::array<int, 5> groups{};
    for (int k = 0; k < 5; ++k)
        groups[std::size_t(k)] = shell.ColourGroupCountOfView(4 + k);
    const std::array<bool, 13> states = ComputeTabStates(doc->m_presentViews, groups, shell.CurrentMachineType());
    // Hiding the front tab makes Qt choose another and emit currentChanged inside the loop. The
    // flag marks those changes as the program's own.
    m_bUpdating = true;
    for (int i = 0; i < kPatternTabCount && i < count(); ++i) {
        const bool shown = states[std::size_t(i)];
        if (shown) {
            CDrawView* view = View(i);
            // A kind that is shown now gets its layer.
            if (view && view->Layers().m_bmpWork.IsEmpty()) {
                // The layer is made before the tab is shown, so a view that comes to the front
                // already has its cells. If the layer stays empty, the size update is skipped.
                doc->EnsureViewLayers(i);
                if (!view->Layers().m_bmpWork.IsEmpty())
                    view->UpdateLayerSize();
            }
        }
        if (isTabVisible(i) != shown)
            setTabVisible(i, shown);
    }
    // Called directly because the loop may have changed no index, as on the first run. It returns
    // at once if the front view is already known, and it must run before the flag is cleared.
    OnCurrentChanged();
    m_bUpdating = false;
}

void CTabbedView::RelabelTabs()
{
    QStringList names;
    const int machineType = DocumentShell().CurrentMachineType();
    GetViewNames(names, machineType);
    // A name list shorter than the tab count is filled up with default names: with 10 names, tabs
    // 10 to 12 take the default.
    for (int i = 0; i < std::min(count(), kPatternTabCount); ++i)
        setTabText(i, i < names.size() ? names[i] : GetDefaultViewName(machineType, i));
}

void CTabbedView::RebuildLegends()
{
    for (int i = 0; i < count(); ++i)
        if (CDrawView* view = View(i))
            view->RebuildLegend();
}

void CTabbedView::OnCurrentChanged()
{
    CDrawView* view = ActiveView();
    if (view == m_pShown)
        return;
    CDrawView* previous = m_pShown;
    // Stored even when null. After all tabs were hidden, the next view to appear therefore has no
    // previous one and takes over no scroll position.
    m_pShown = view;
    if (!view)
        return;
    // The tab that comes to the front shows the place the pattern views share.
    if (previous && previous->IsInitialised())
        view->SetScrollPos(previous->ScrollPos());
    // The draw target follows the tab at the front: the tab the designer chose, and the tab the
    // tab states bring to the front when they hide the one that was there, so that the next
    // stroke never goes into a hidden layer. The lock keeps the target where it is.
    CSockDoc* doc = DocumentOf(this);
    // Needs the flag as it stood during the change: the first argument tells a user's choice from
    // a change made by UpdateTabStates.
    if (doc && FrontTabTakesDrawTarget(!m_bUpdating, previous != nullptr, doc->m_bLockDrawTarget != 0))
        doc->SetDrawTarget(view->Kind());
    if (CChildFrame* frame = FrameOf(this))
        frame->SetActiveView(view);
    if (view->IsInitialised())
        DocumentShell().UpdateColorBar(view);
    DocumentShell().UpdateViewMergeList();
}

// ---------------------------------------------------------------------------------------------
// Control tab

CTabbedControl::CTabbedControl(QWidget* parent) : QTabWidget(parent)
{
    setObjectName(QStringLiteral("TabbedControl"));
    setTabPosition(QTabWidget::South);
    setDocumentMode(true);
    tabBar()->setElideMode(Qt::ElideNone);
    addTab(new CDrawView(kControlStripKind), QString());
    RelabelTab();
}

CDrawView* CTabbedControl::View() const { return qobject_cast<CDrawView*>(widget(0)); }

void CTabbedControl::RelabelTab()
{
    if (count() > 0)
        setTabText(0, LoadResString(kIdsControlStripTab, QStringLiteral("Control Strip")));
}

// ---------------------------------------------------------------------------------------------
// Frame

CChildFrame::CChildFrame(CDocument* document, QWidget* parent) : QMdiSubWindow(parent), m_pDocument(document)
{
    setObjectName(QStringLiteral("DocumentWindow"));
    // An accepted close deletes the window, so pointers to it end there.
    setAttribute(Qt::WA_DeleteOnClose);
    m_pSplitter = new QSplitter(Qt::Horizontal);
    m_pSplitter->setObjectName(QStringLiteral("DocumentSplitter"));
    m_pSplitter->setChildrenCollapsible(true);
    m_pTabbedView = new CTabbedView;
    m_pTabbedControl = new CTabbedControl;
    m_pSplitter->addWidget(m_pTabbedView);
    m_pSplitter->addWidget(m_pTabbedControl);
    m_pSplitter->setStretchFactor(0, 1);
    m_pSplitter->setStretchFactor(1, 0);
    setWidget(m_pSplitter);

    std::vector<CDrawView*> views;
    for (int kind = 0; kind < kPatternTabCount; ++kind)
        views.push_back(m_pTabbedView->View(kind));
    // The strip goes last. While the pattern views are initialised it is not yet initialised
    // itself, and OnRangeChanged leaves it alone.
    views.push_back(StripView());
    CSockDoc* doc = SockDocument();
    // The views' layers are read from the pattern's cells in one pass, not one pass a view.
    if (doc)
        doc->PrepareViewLayers();
    for (CDrawView* view : views) {
        // Registered and connected before the initial update, so signals sent during it already
        // reach the frame.
        m_sync.AddView(view);
        connect(view, &CDrawView::UserScrolled, this, &CChildFrame::OnUserScrolled);
        connect(view, &CDrawView::RangeChanged, this, &CChildFrame::OnRangeChanged);
        view->OnInitialUpdate(doc);
    }
    if (doc)
        doc->DropPreparedViewLayers();
    // Set directly because no tab change has been handled yet. UpdateTabStates below calls
    // SetActiveView, which returns early if the front tab is still this one.
    m_pActiveView = m_pTabbedView->ActiveView();
    if (m_pActiveView)
        m_pActiveView->SetActive(true);
    m_pTabbedView->UpdateTabStates();
    Retitle();
    SetTypeIcon();
}

CChildFrame::~CChildFrame()
{
    // The views go with the window: nothing they report may reach it any more.
    for (CDrawView* view : findChildren<CDrawView*>()) {
        // QWidget deletes the child views after the members of this class, m_sync among them, are
        // gone. A signal sent that late would reach a half-destroyed frame.
        view->disconnect(this);
        m_sync.RemoveView(view);
    }
}

// Null both without a document and for a document of another class, so callers have to test it.
CSockDoc* CChildFrame::SockDocument() const { return dynamic_cast<CSockDoc*>(m_pDocument); }

void CChildFrame::DetachDocument()
{
    // The views let go first, then the frame. Afterwards closeEvent finds no document and closes
    // without asking to save.
    for (CDrawView* view : findChildren<CDrawView*>())
        view->DetachDocument();
    m_pDocument = nullptr;
}

void CChildFrame::Retitle()
{
    if (m_pDocument)
        setWindowTitle(m_pDocument->GetTitle());
}

CDrawView* CChildFrame::GetActivePatternView() const { return m_pTabbedView ? m_pTabbedView->ActiveView() : nullptr; }

CDrawView* CChildFrame::StripView() const { return m_pTabbedControl ? m_pTabbedControl->View() : nullptr; }

void CChildFrame::SetActiveView(CDrawView* view)
{
    if (m_pActiveView == view)
        return;
    // The old view is switched off before the new one is switched on, so the two are not active
    // together. Null is allowed and leaves no active view.
    if (m_pActiveView)
        m_pActiveView->SetActive(false);
    m_pActiveView = view;
    if (view)
        view->SetActive(true);
}

void CChildFrame::SetTypeIcon()
{
    const int iconId = DocumentTypeIconId(DocumentShell().FileType());
    // Without a source, or with a null icon from it, the window keeps the icon it has.
    if (const std::function<QIcon(int)>& source = TypeIconSource()) {
        const QIcon icon = source(iconId);
        if (!icon.isNull()) {
            setWindowIcon(icon);
            update();
        }
    }
}

void CChildFrame::SetTypeIconSource(std::function<QIcon(int)> source) { TypeIconSource() = std::move(source); }

void CChildFrame::RefreshViewTabs()
{
    m_pTabbedView->RelabelTabs();
    m_pTabbedView->RebuildLegends();
    m_pTabbedControl->RelabelTab();
}

void CChildFrame::ApplyPaneWidths()
{
    if (isMinimized())
        return;
    const int w = m_pSplitter->width();
    const int available = std::max(0, w - m_pSplitter->handleWidth());
    // The handle takes part of the splitter's width. If the rule asks for all 1000 pixels and the
    // handle is 5 wide, the pattern pane gets 995 and the strip 0, never a negative size.
    const int pattern = std::min(PatternPaneWidth(w, DocumentShell().IsControlStripShown()), available);
    m_pSplitter->setSizes({pattern, available - pattern});
}

void CChildFrame::resizeEvent(QResizeEvent* event)
{
    QMdiSubWindow::resizeEvent(event);
    ApplyPaneWidths();
}

void CChildFrame::BroadcastMoveZoom(int code, bool flag, QPoint cursorGlobal)
{
    CDrawView* active = GetActivePatternView();
    CDrawView* strip = StripView();
    // The place every view starts from: the pattern pane's active view (every pattern view
    // shares its position), or the strip's own when the zoom anchor was taken over the strip.
    const QPoint patternScroll = active ? active->ScrollPos() : m_pTabbedView->View(0)->ScrollPos();
    const CSockDoc* doc = SockDocument();
    const QPoint anchor = doc ? QPoint(doc->m_ptZoomAnchor.x, doc->m_ptZoomAnchor.y) : QPoint();
    const bool anchorInStrip = strip && m_pActiveView == strip;
    // Both starting positions are fixed before a view moves. Read inside the loop, they could
    // already contain the movement of an earlier view.
    const ZoomScrolls from = ZoomScrollsFor(anchor, anchorInStrip, patternScroll,
                                            active ? active->ClientSize() : QSize(), strip ? strip->ScrollPos() : QPoint());
    const bool inPatternPane = m_pTabbedView->rect().contains(m_pTabbedView->mapFromGlobal(cursorGlobal));
    // Hidden tabs are moved too, so that a tab brought forward later has the same cell size. The
    // flag reaches the active view alone, and then just with the cursor over the pattern pane.
    for (int kind = 0; kind < kPatternTabCount; ++kind) {
        CDrawView* view = m_pTabbedView->View(kind);
        view->SetZoomScroll(from.pattern);
        view->OnMoveZoom(code, view == active && flag && inPatternPane);
    }
    // The control strip keeps the pattern's cell size even while its pane is hidden.
    if (strip) {
        // A pane collapsed by the splitter can have width 0, which must not count as being under
        // the cursor.
        const bool inControlPane = m_pTabbedControl->isVisible() && m_pTabbedControl->width() > 0 &&
                                   m_pTabbedControl->rect().contains(m_pTabbedControl->mapFromGlobal(cursorGlobal));
        strip->SetZoomScroll(from.strip);
        strip->OnMoveZoom(code, inControlPane);
        strip->Invalidate();
    }
}

void CChildFrame::OnUserScrolled(CDrawView* view, bool horizontal, int value)
{
    if (view)
        m_sync.OnUserScroll(*view, horizontal, value);
}

void CChildFrame::OnRangeChanged(CDrawView* view)
{
    // The control strip reaches as far down as the pattern pane's active view.
    CDrawView* strip = StripView();
    // Signals from the strip itself fail this test, so its OnUpdate cannot call itself again
    // through RangeChanged.
    if (view && strip && view != strip && view == GetActivePatternView() && strip->IsInitialised())
        strip->OnUpdate();
}

void CChildFrame::closeEvent(QCloseEvent* event)
{
    if (m_pDocument) {
        // A refused save leaves window, views and document as they were.
        if (!m_pDocument->SaveModified()) {
            event->ignore();
            return;
        }
        // DetachDocument clears m_pDocument, so the pointer is kept here. Detaching comes first
        // because the views must not reach the document once it closes.
        CDocument* document = m_pDocument;
        DetachDocument();
        document->OnCloseDocument();
        if (m_closed)
            m_closed();
    }
    QMdiSubWindow::closeEvent(event);
}
