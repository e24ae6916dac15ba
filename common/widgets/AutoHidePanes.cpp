/*
 * Lets the dock panes of a main window be unpinned: an unpinned pane leaves the dock layout, moves
 * into one slider frame that lies over the window, and is reached by a tab in a tool bar at its
 * side. The layout object holds each pane's side, extent and pinned state and which pane is out,
 * and the widgets are brought in line with it. SetPinned and Restore go through Collapse and Dock,
 * then PlaceSideBars rebuilds the tabs. A click on a tab, or the pointer resting there, leads to
 * SlideOut; focus changes, the leave timer and presses elsewhere lead to SlideBack.
 */
#include "common/widgets/AutoHidePanes.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QDockWidget>
#include <QEnterEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>
#include <QStyleOptionButton>
#include <QTabBar>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Padding in pixels at each end of the tab's text. The two times are how long the pointer must
// rest on a tab before its pane slides out, and how long after the pointer or focus has left
// before the pane is checked for going back.
constexpr int kTabPadding = 8;
constexpr int kDefaultHoverMs = 400;
constexpr int kLeaveCheckMs = 250;

// Right is the fallback after the switch, so the function returns a valid area for whatever value
// it gets.
Qt::DockWidgetArea AreaOf(PaneSide side)
{
    switch (side) {
    case PaneSide::Left: return Qt::LeftDockWidgetArea;
    case PaneSide::Top: return Qt::TopDockWidgetArea;
    case PaneSide::Bottom: return Qt::BottomDockWidgetArea;
    case PaneSide::Right: break;
    }
    return Qt::RightDockWidgetArea;
}

// The inverse of AreaOf, except that an area which is none of the four sides, such as
// NoDockWidgetArea, gives nullopt. Callers use that to tell whether a pane has a place in the
// window at all.
std::optional<PaneSide> SideOf(Qt::DockWidgetArea area)
{
    switch (area) {
    case Qt::LeftDockWidgetArea: return PaneSide::Left;
    case Qt::RightDockWidgetArea: return PaneSide::Right;
    case Qt::TopDockWidgetArea: return PaneSide::Top;
    case Qt::BottomDockWidgetArea: return PaneSide::Bottom;
    default: return std::nullopt;
    }
}

Qt::ToolBarArea BarAreaOf(PaneSide side)
{
    switch (side) {
    case PaneSide::Left: return Qt::LeftToolBarArea;
    case PaneSide::Top: return Qt::TopToolBarArea;
    case PaneSide::Bottom: return Qt::BottomToolBarArea;
    case PaneSide::Right: break;
    }
    return Qt::RightToolBarArea;
}

// True for the sides where a pane's extent is its width; at the top and bottom the extent is its
// height.
bool Across(PaneSide side) { return side == PaneSide::Left || side == PaneSide::Right; }

} // namespace

// The pin is drawn once, upright, and turned by the painter for the unpinned state. The turn maps
// a point (x, y) to (16 - y, x), so the needle from (7, 9) to (7, 14) comes to run from (7, 7) to
// (2, 7), pointing left.
QImage PanePinPicture(bool pinned)
{
    QImage picture(16, 16, QImage::Format_ARGB32);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing, false);
    if (!pinned) {
        // Lying with its point to the left.
        painter.translate(16, 0);
        painter.rotate(90);
    }
    painter.setPen(QColor(40, 40, 40));
    painter.setBrush(QColor(250, 250, 250));
    painter.drawRect(5, 1, 5, 7);  // the head
    painter.drawLine(9, 2, 9, 7);  // its shadow side
    painter.drawLine(3, 8, 12, 8); // the collar
    painter.drawLine(7, 9, 7, 14); // the needle
    return picture;
}

// ---------------------------------------------------------------------------------------------
// Tab

CAutoHideTab::CAutoHideTab(const QString& title, PaneSide side, QWidget* parent) : QAbstractButton(parent), m_side(side)
{
    setText(title);
    setFocusPolicy(Qt::NoFocus);
    setCheckable(true);
    setAttribute(Qt::WA_Hover);
}

// The side decides both the direction of the text and the marked edge, so the size hint has to be
// asked for again as well as the tab repainted.
void CAutoHideTab::SetSide(PaneSide side)
{
    m_side = side;
    updateGeometry();
    update();
}

// The length follows the text and the thickness the font; at the left and right they swap places.
// Text 60 wide in a font 14 high gives 76 by 22 at the top and 22 by 76 at the left.
QSize CAutoHideTab::sizeHint() const
{
    const QFontMetrics metrics(font());
    const int length = metrics.horizontalAdvance(text()) + 2 * kTabPadding;
    const int thickness = metrics.height() + 8;
    return Vertical() ? QSize(thickness, length) : QSize(length, thickness);
}

void CAutoHideTab::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // drawRect with a one-pixel pen reaches one pixel beyond the rectangle's width and height, so
    // the box is made smaller by one to keep the right and bottom lines inside the widget.
    const QRect box = rect().adjusted(0, 0, -1, -1);
    const QPalette& pal = palette();
    QColor ground = pal.color(QPalette::Button);
    if (isChecked())
        ground = pal.color(QPalette::Base);
    else if (m_bHot || isDown())
        ground = ground.lighter(112);
    painter.fillRect(box, ground);
    painter.setPen(pal.color(QPalette::Mid));
    painter.drawRect(box);
    if (isChecked()) {
        // The edge towards the views is marked while the pane is out.
        painter.setPen(QPen(pal.color(QPalette::Highlight), 2));
        switch (m_side) {
        case PaneSide::Left: painter.drawLine(box.topRight(), box.bottomRight()); break;
        case PaneSide::Right: painter.drawLine(box.topLeft(), box.bottomLeft()); break;
        case PaneSide::Top: painter.drawLine(box.bottomLeft(), box.bottomRight()); break;
        case PaneSide::Bottom: painter.drawLine(box.topLeft(), box.topRight()); break;
        }
    }
    painter.setPen(pal.color(QPalette::ButtonText));
    if (Vertical()) {
        // Written downwards, read with the head turned to the right.
        painter.translate(width(), 0);
        // After the shift and the turn the painter's x axis runs down the tab, so the text
        // rectangle takes the height as its width. For a tab 22 by 76 the corner (0, 0) lands at
        // (22, 0) and (76, 22) at (0, 76), which covers the tab exactly.
        painter.rotate(90);
        painter.drawText(QRect(0, 0, height(), width()), Qt::AlignCenter, text());
    } else {
        painter.drawText(rect(), Qt::AlignCenter, text());
    }
}

// The signal only announces that the pointer came in. The delay before the pane slides out belongs
// to the hover timer of CAutoHidePanes, which the signal starts.
void CAutoHideTab::enterEvent(QEnterEvent* event)
{
    m_bHot = true;
    update();
    emit hovered();
    QAbstractButton::enterEvent(event);
}

void CAutoHideTab::leaveEvent(QEvent* event)
{
    m_bHot = false;
    update();
    QAbstractButton::leaveEvent(event);
}

// ---------------------------------------------------------------------------------------------
// Title bar

CPaneTitleBar::CPaneTitleBar(QDockWidget* dock) : QWidget(dock)
{
    setObjectName(QStringLiteral("PaneTitleBar"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, pal.color(QPalette::Window).darker(108));
    setPalette(pal);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(4, 1, 1, 1);
    row->setSpacing(2);
    m_pCaption = new QLabel(dock->windowTitle(), this);
    m_pCaption->setObjectName(QStringLiteral("PaneCaption"));
    m_pCaption->setMinimumWidth(0);
    // With the Ignored policy the label does not impose its text width on the row; the width the
    // caption needs is enforced on the dock instead, by FitDock.
    m_pCaption->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    row->addWidget(m_pCaption, 1);
    m_pPin = new QToolButton(this);
    m_pPin->setObjectName(QStringLiteral("PinButton"));
    m_pPin->setAutoRaise(true);
    m_pPin->setFocusPolicy(Qt::NoFocus);
    m_pPin->setIconSize(QSize(16, 16));
    row->addWidget(m_pPin);
    ShowPinned(true);
    connect(dock, &QDockWidget::windowTitleChanged, this, [this](const QString& text) {
        m_pCaption->setText(text);
        FitDock();
    });
    FitDock();
}

void CPaneTitleBar::ShowPinned(bool pinned)
{
    m_pPin->setIcon(QIcon(QPixmap::fromImage(PanePinPicture(pinned))));
    m_pPin->setProperty("pinned", pinned);
}

// The fixed 12 covers the row's side margins (4 and 1) and its spacing (2) with a little to spare;
// the 2 added to the button's height are the top and bottom margins.
QSize CPaneTitleBar::sizeHint() const
{
    const int height = std::max(fontMetrics().height() + 4, m_pPin->sizeHint().height() + 2);
    return QSize(fontMetrics().horizontalAdvance(m_pCaption->text()) + m_pPin->sizeHint().width() + 12, height);
}

// The whole caption stays readable: the pane is never narrower than its title bar wants.
QSize CPaneTitleBar::minimumSizeHint() const { return sizeHint(); }

// Raises the dock's minimum width to what the caption needs and lowers it again when the title
// gets shorter, but never below the minimum the dock had at first. Runs on construction and after
// each change of title.
void CPaneTitleBar::FitDock()
{
    auto* dock = qobject_cast<QDockWidget*>(parentWidget());
    if (!dock)
        return;
    // The dock's own minimum is read once, before this method first changes it, and kept plus one
    // so that 0 can mean "not read yet". A dock with minimum 0 stores 1; a title wanting 120 then
    // sets 120, and a later one wanting 80 sets 80, because the comparison is with 0 and not with
    // the earlier 120.
    if (!m_nOwnMinimumWidth)
        m_nOwnMinimumWidth = dock->minimumWidth() + 1;
    dock->setMinimumWidth(std::max(m_nOwnMinimumWidth - 1, sizeHint().width()));
}

// ---------------------------------------------------------------------------------------------
// Slider

CAutoHideSlider::CAutoHideSlider(QWidget* parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("AutoHideSlider"));
    setFrameStyle(QFrame::Panel | QFrame::Raised);
    setLineWidth(1);
    setAutoFillBackground(true);
    // Is given the focus when it slides out, so that the keys reach the pane at once; a click on
    // a label or the margin of the pane leaves the focus in the field that has it.
    setFocusPolicy(Qt::NoFocus);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(0);
    hide();
}

// ---------------------------------------------------------------------------------------------
// Panes

CAutoHidePanes::CAutoHidePanes(QMainWindow* window, std::vector<Pane> panes, const QString& pinToolTip)
    : QObject(window), m_pWindow(window), m_strPinToolTip(pinToolTip)
{
    std::vector<AutoHidePaneDef> defs;
    for (const Pane& pane : panes)
        if (pane.dock)
            defs.push_back(pane.def);
    m_layout = CAutoHideLayout(defs);

    for (PaneSide side : {PaneSide::Left, PaneSide::Right, PaneSide::Top, PaneSide::Bottom}) {
        auto* bar = new QToolBar(window);
        bar->setObjectName(QStringLiteral("AutoHideBar%1").arg(PaneSideLetter(side)));
        bar->setProperty("autoHideBar", true);
        bar->setMovable(false);
        bar->setFloatable(false);
        bar->setAllowedAreas(BarAreaOf(side));
        bar->setContextMenuPolicy(Qt::PreventContextMenu);
        // The main window's own context menu lists tool bars by this action. Hiding it keeps the
        // user from switching a bar on or off there, as PlaceSideBars alone decides whether a bar
        // is visible.
        bar->toggleViewAction()->setVisible(false);
        bar->layout()->setContentsMargins(1, 1, 1, 1);
        bar->layout()->setSpacing(2);
        // On a line of its own, nearest the panes.
        window->addToolBarBreak(BarAreaOf(side));
        window->addToolBar(BarAreaOf(side), bar);
        bar->hide();
        bar->installEventFilter(this);
        m_bars[side] = bar;
    }
    m_pSlider = new CAutoHideSlider(window);
    m_pSlider->installEventFilter(this);
    m_pAnimation = new QPropertyAnimation(m_pSlider, "pos", this);
    m_pAnimation->setEasingCurve(QEasingCurve::OutCubic);
    // The end of a slide out arrives here too, and then the pane must stay. SlideBack clears the
    // shown pane before it starts the animation, so an empty key marks the slide that ends with
    // hiding the slider.
    connect(m_pAnimation, &QPropertyAnimation::finished, this, [this] {
        if (m_layout.Shown().isEmpty())
            m_pSlider->hide();
    });
    m_pHoverTimer = new QTimer(this);
    m_pHoverTimer->setSingleShot(true);
    m_pHoverTimer->setInterval(kDefaultHoverMs);
    // The pointer may have gone, or the tab may have been hidden, while the timer ran, so both are
    // checked again. The pane comes out without the focus, so a mere hover does not take the keys
    // from the view.
    connect(m_pHoverTimer, &QTimer::timeout, this, [this] {
        CAutoHideTab* tab = m_hoveredTab;
        if (!tab || !tab->isVisible() || !tab->rect().contains(tab->mapFromGlobal(QCursor::pos())))
            return;
        for (Entry& entry : m_entries)
            if (entry.tab == tab && ShownPane() != entry.dock)
                SlideOut(entry.dock, false);
    });
    m_pLeaveTimer = new QTimer(this);
    m_pLeaveTimer->setSingleShot(true);
    m_pLeaveTimer->setInterval(kLeaveCheckMs);
    connect(m_pLeaveTimer, &QTimer::timeout, this, &CAutoHidePanes::CheckSlideBack);

    for (const Pane& pane : panes) {
        // Passes over panes without a dock, keys the layout does not know and docks already
        // entered, so that each entry has a state in the layout and a dock belongs to one entry
        // only.
        if (!pane.dock || !m_layout.Find(pane.def.key) || Find(pane.dock))
            continue;
        QDockWidget* dock = pane.dock;
        Entry entry;
        entry.dock = dock;
        entry.key = pane.def.key;
        entry.title = new CPaneTitleBar(dock);
        entry.title->PinButton()->setToolTip(m_strPinToolTip);
        dock->setTitleBarWidget(entry.title);
        entry.features = int(dock->features());
        // The handlers capture the dock and look its entry up when they run; the local entry here
        // is copied into m_entries, and a reference to it would dangle after this pass of the
        // loop.
        connect(entry.title->PinButton(), &QToolButton::clicked, this, [this, dock] { SetPinned(dock, !IsPinned(dock)); });
        connect(dock, &QDockWidget::topLevelChanged, entry.title,
                [title = entry.title](bool floating) { title->PinButton()->setVisible(!floating); });
        connect(dock, &QDockWidget::windowTitleChanged, this, [this, dock](const QString& text) {
            if (CAutoHideTab* tab = Tab(dock)) {
                tab->setText(text);
                tab->updateGeometry();
            }
        });
        m_entries.push_back(entry);
    }
    connect(qApp, &QApplication::focusChanged, this, &CAutoHidePanes::OnFocusChanged);
    window->installEventFilter(this);
    // Presses and leaves can occur on any widget, so the filter sits on the application;
    // eventFilter therefore sees events of all kinds of objects and has to be quick to pass on
    // what does not concern it.
    qApp->installEventFilter(this);

    for (Entry& entry : m_entries)
        if (!State(entry).pinned)
            Collapse(entry);
    PlaceSideBars();
}

// Left to the QObject destructor, the connection would last until after this class's members are
// gone, and a focus change during the teardown would run the handler on them.
CAutoHidePanes::~CAutoHidePanes()
{
    disconnect(qApp, &QApplication::focusChanged, this, &CAutoHidePanes::OnFocusChanged);
}

CAutoHidePanes::Entry* CAutoHidePanes::Find(QDockWidget* dock)
{
    for (Entry& entry : m_entries)
        if (entry.dock == dock)
            return &entry;
    return nullptr;
}

const CAutoHidePanes::Entry* CAutoHidePanes::Find(QDockWidget* dock) const
{
    return const_cast<CAutoHidePanes*>(this)->Find(dock);
}

// A dock that is not managed here counts as pinned, because it can only be an ordinary docked pane
// to this class.
bool CAutoHidePanes::IsPinned(QDockWidget* dock) const
{
    const Entry* entry = Find(dock);
    return !entry || State(*entry).pinned;
}

QToolButton* CAutoHidePanes::PinButton(QDockWidget* dock) const
{
    const Entry* entry = Find(dock);
    return entry ? entry->title->PinButton() : nullptr;
}

CAutoHideTab* CAutoHidePanes::Tab(QDockWidget* dock) const
{
    const Entry* entry = Find(dock);
    return entry ? entry->tab.data() : nullptr;
}

QToolBar* CAutoHidePanes::SideBar(PaneSide side) const
{
    const auto it = m_bars.find(side);
    return it == m_bars.end() ? nullptr : it->second;
}

QDockWidget* CAutoHidePanes::ShownPane() const
{
    for (const Entry& entry : m_entries)
        if (entry.key == m_layout.Shown())
            return entry.dock;
    return nullptr;
}

bool CAutoHidePanes::IsSliding() const { return m_pAnimation->state() == QAbstractAnimation::Running; }

void CAutoHidePanes::SetPinToolTip(const QString& text)
{
    m_strPinToolTip = text;
    for (Entry& entry : m_entries)
        entry.title->PinButton()->setToolTip(text);
}

// Negative times are taken as 0. A slide time of 0 turns the animation off: SlideOut and SlideBack
// then place or hide the slider at once.
void CAutoHidePanes::SetTimings(int hoverMs, int slideMs)
{
    m_pHoverTimer->setInterval(std::max(0, hoverMs));
    m_nSlideMs = std::max(0, slideMs);
}

// Gives back what the layout's own Restore returned. Docking comes first because Collapse reads a
// pane's area, size and tab group from the window, which it can do only while the pane is docked
// there. Unlike SetPinned, this does not emit stateChanged.
bool CAutoHidePanes::Restore(const QString& saved)
{
    // Every pane docks first, then the saved state collapses its panes again.
    SlideBack(false);
    for (Entry& entry : m_entries)
        if (!State(entry).pinned)
            Dock(entry);
    const bool taken = m_layout.Restore(saved);
    for (Entry& entry : m_entries) {
        const AutoHidePaneState& state = State(entry);
        // SideOf gives nullopt for a pane with no area, which compares unequal to any side, so
        // such a pane is put at its saved side too. Collapse then reads the side back from the
        // window and finds the saved one.
        if (state.pinned)
            continue;
        // A pane kept at another side than the one it was made at moves there first.
        if (!entry.dock->isFloating() && SideOf(m_pWindow->dockWidgetArea(entry.dock)) != state.side)
            m_pWindow->addDockWidget(AreaOf(state.side), entry.dock);
        Collapse(entry);
    }
    PlaceSideBars();
    return taken;
}

void CAutoHidePanes::SetPinned(QDockWidget* dock, bool pinned)
{
    Entry* entry = Find(dock);
    if (!entry || State(*entry).pinned == pinned)
        return;
    if (pinned)
        Dock(*entry);
    else
        Collapse(*entry);
    PlaceSideBars();
    emit stateChanged();
}

// Docked panes count as well as the one on the slider, so a move of the focus from one pane to
// another is not taken for a move out of the panes.
bool CAutoHidePanes::InPanes(const QWidget* widget) const
{
    if (!widget)
        return false;
    if (widget == m_pSlider || m_pSlider->isAncestorOf(widget))
        return true;
    for (const Entry& entry : m_entries)
        if (widget == entry.dock || entry.dock->isAncestorOf(widget))
            return true;
    return false;
}

// Must run before a pane is hidden or given another parent, while the focus is still inside it;
// otherwise Qt would choose the next focus widget itself. Focus that is outside the panes is left
// alone. The choices, in order, are the widget that had the focus before, the active MDI window
// (its inner focus widget if it has one), and the main window.
void CAutoHidePanes::GiveFocusBack()
{
    if (!InPanes(QApplication::focusWidget()))
        return;
    QWidget* back = m_focusBefore;
    // The remembered widget may since have been hidden or moved to another window or into a pane;
    // the focus would then be lost or stay in the panes.
    if (back && (InPanes(back) || back->window() != m_pWindow || !back->isVisible()))
        back = nullptr;
    if (!back)
        if (auto* area = m_pWindow->findChild<QMdiArea*>())
            if (QMdiSubWindow* sub = area->activeSubWindow())
                back = sub->widget() && sub->widget()->focusWidget() ? sub->widget()->focusWidget() : sub;
    if (back)
        back->setFocus(Qt::OtherFocusReason);
    else
        m_pWindow->setFocus(Qt::OtherFocusReason);
}

// Takes a docked pane out of the window and puts it, hidden, on the slider. The order matters:
// floating ends first, then side, size, tab group and place are read or made while the window
// still holds the pane, and only then is it removed. The caller has to run PlaceSideBars
// afterwards, or the pane has no tab.
void CAutoHidePanes::Collapse(Entry& entry)
{
    GiveFocusBack();
    QDockWidget* dock = entry.dock;
    if (dock->isFloating())
        dock->setFloating(false);
    const Qt::DockWidgetArea area = m_pWindow->dockWidgetArea(dock);
    // The window is the authority on the side, since the user may have dragged the pane elsewhere.
    // With no area the layout's earlier side stands.
    if (const std::optional<PaneSide> side = SideOf(area))
        m_layout.SetSide(entry.key, *side);
    const PaneSide side = State(entry).side;
    // The size it had while docked is the size it slides out with (once the window was laid out).
    if (m_pWindow->isVisible() && dock->isVisible() && SideOf(area))
        m_layout.SetExtent(entry.key, Across(side) ? dock->width() : dock->height());
    m_layout.SetPinned(entry.key, false);

    // An empty pane keeps the place among the docked panes, so that pinning puts the pane back
    // where it was (in its tab group, or above or below its neighbour).
    entry.partners.clear();
    for (QDockWidget* partner : m_pWindow->tabifiedDockWidgets(dock))
        entry.partners.push_back(partner);
    if (!entry.place && SideOf(area)) {
        auto* place = new QDockWidget(m_pWindow);
        // Dock recognises place holders by this prefix and does not take one for a partner, so the
        // two names must change together.
        place->setObjectName(QStringLiteral("AutoHidePlace_%1").arg(entry.key));
        place->toggleViewAction()->setVisible(false);
        place->setAllowedAreas(dock->allowedAreas());
        place->setFeatures(QDockWidget::NoDockWidgetFeatures);
        m_pWindow->tabifyDockWidget(dock, place);
        place->hide();
        entry.place = place;
    }
    m_pWindow->removeDockWidget(dock);
    // Kept for Dock to give back. On the slider the pane has no features, so it cannot be dragged
    // off, floated or closed there.
    entry.features = int(dock->features());
    dock->setFeatures(QDockWidget::NoDockWidgetFeatures);
    dock->setParent(m_pSlider);
    m_pSlider->layout()->addWidget(dock);
    dock->hide();
    entry.title->ShowPinned(false);
}

// Undoes Collapse and finds the pane's place in three steps: beside a pane of its old tab group,
// else where its place holder stands, else simply at its side. The place holder is removed once it
// has served. As with Collapse, the side bars are the caller's task.
void CAutoHidePanes::Dock(Entry& entry)
{
    GiveFocusBack();
    QDockWidget* dock = entry.dock;
    if (m_layout.Shown() == entry.key) {
        // An animation stopped midway does not report that it finished, so the slider is hidden
        // here and not left to that handler.
        m_pAnimation->stop();
        m_layout.SlideBack();
        m_pSlider->hide();
    }
    m_layout.SetPinned(entry.key, true);
    const AutoHidePaneState& state = State(entry);
    m_pSlider->layout()->removeWidget(dock);
    dock->setParent(m_pWindow);
    dock->setFeatures(QDockWidget::DockWidgetFeatures(entry.features));
    // A docked pane of its old tab group: one it was grouped with, or one that now shares the
    // group with its place holder.
    const auto docked = [this, &state](QDockWidget* p) {
        return p && p->parentWidget() == m_pWindow && !p->isHidden() && !p->isFloating()
               && !p->objectName().startsWith(QStringLiteral("AutoHidePlace_"))
               && m_pWindow->dockWidgetArea(p) == AreaOf(state.side);
    };
    QDockWidget* partner = nullptr;
    for (const QPointer<QDockWidget>& p : entry.partners)
        if (docked(p))
            partner = p;
    if (!partner && entry.place)
        for (QDockWidget* p : m_pWindow->tabifiedDockWidgets(entry.place))
            if (docked(p))
                partner = p;
    if (partner) {
        // Back into its tab group.
        m_pWindow->addDockWidget(AreaOf(state.side), dock);
        dock->show();
        m_pWindow->tabifyDockWidget(partner, dock);
        if (QDockWidget* place = entry.place) {
            m_pWindow->removeDockWidget(place);
            place->deleteLater();
            entry.place = nullptr;
        }
    } else if (entry.place) {
        QDockWidget* place = entry.place;
        place->show();
        m_pWindow->tabifyDockWidget(place, dock);
        m_pWindow->removeDockWidget(place);
        place->deleteLater();
        entry.place = nullptr;
    } else {
        m_pWindow->addDockWidget(AreaOf(state.side), dock);
    }
    dock->show();
    // Its width (or height) once the window has laid the pane out in its place.
    const int extent = state.extent;
    const Qt::Orientation along = Across(state.side) ? Qt::Horizontal : Qt::Vertical;
    // Queued, because the window has not laid the pane out yet and a resize now would be lost. By
    // the time it runs the pane may be destroyed, collapsed again or floating, hence the guarded
    // pointer and the checks. The extent is copied for the same reason; 260 at the left gives a
    // width of 260, at the top a height.
    QMetaObject::invokeMethod(
        this,
        [this, dock = QPointer<QDockWidget>(dock), extent, along] {
            if (dock && dock->parentWidget() == m_pWindow && m_pWindow->dockWidgetArea(dock) != Qt::NoDockWidgetArea
                && !dock->isFloating()) {
                // In a tab group it comes to the front.
                dock->raise();
                for (QTabBar* tabs : m_pWindow->findChildren<QTabBar*>(QString(), Qt::FindDirectChildrenOnly))
                    for (int i = 0; i < tabs->count(); ++i)
                        if (tabs->isVisible() && tabs->tabText(i) == dock->windowTitle())
                            tabs->setCurrentIndex(i);
                m_pWindow->resizeDocks({dock.data()}, {extent}, along);
            }
        },
        Qt::QueuedConnection);
    entry.title->ShowPinned(true);
}

// Rebuilds all tabs from the layout, so it must follow each change of a pinned state or side.
// Pointers to tabs from before the call are no longer valid.
void CAutoHidePanes::PlaceSideBars()
{
    for (auto& [side, bar] : m_bars) {
        // The tabs are made again in the layout's order.
        for (QAction* action : bar->actions()) {
            bar->removeAction(action);
            // The action made by addWidget owns its tab, so deleting it normally deletes the tab
            // too; the loop below removes a tab that is still there.
            delete action;
        }
        for (Entry& entry : m_entries)
            if (entry.tab && entry.tab->Side() == side) {
                delete entry.tab.data();
                entry.tab = nullptr;
            }
        for (const QString& key : m_layout.CollapsedAt(side)) {
            auto it = std::find_if(m_entries.begin(), m_entries.end(), [&](const Entry& e) { return e.key == key; });
            if (it == m_entries.end())
                continue;
            QDockWidget* dock = it->dock;
            // A pane that changed sides can still have its old tab at a bar whose turn comes later
            // in this loop.
            if (it->tab)
                delete it->tab.data();
            auto* tab = new CAutoHideTab(dock->windowTitle(), side, bar);
            tab->setObjectName(QStringLiteral("AutoHideTab_%1").arg(key));
            tab->setChecked(m_layout.Shown() == key);
            tab->installEventFilter(this);
            connect(tab, &CAutoHideTab::clicked, this, [this, dock] { SlideOut(dock, true); });
            connect(tab, &CAutoHideTab::hovered, this, [this, tab] {
                m_hoveredTab = tab;
                m_pHoverTimer->start();
            });
            bar->addWidget(tab);
            it->tab = tab;
        }
        bar->setVisible(!m_layout.CollapsedAt(side).empty());
    }
}

// Places the slider right beside its bar, in window coordinates, as long as the bar is. With a
// window 800 wide and a bar 24 wide the room is 768, so an extent of 300 stays and one of 900
// becomes 768. The floor of 20 wins even when the room is smaller.
QRect CAutoHidePanes::SliderRect(PaneSide side, int extent) const
{
    QToolBar* bar = SideBar(side);
    const QRect b = bar->geometry();
    const QRect client = m_pWindow->rect();
    // Never wider than the window leaves beside the bar.
    const int room = Across(side) ? client.width() - b.width() - 8 : client.height() - b.height() - 8;
    const int e = std::max(std::min(extent, room), 20);
    switch (side) {
    // QRect::right() is the last column inside the rectangle, so the 1 is needed to lie next to
    // it: a bar at 0 with width 24 ends at 23 and the slider starts at 24.
    case PaneSide::Left: return QRect(b.right() + 1, b.top(), e, b.height());
    case PaneSide::Right: return QRect(b.left() - e, b.top(), e, b.height());
    case PaneSide::Top: return QRect(b.left(), b.bottom() + 1, b.width(), e);
    case PaneSide::Bottom: return QRect(b.left(), b.top() - e, b.width(), e);
    }
    return {};
}

QRect CAutoHidePanes::HiddenRect(PaneSide side, const QRect& shown) const
{
    // Behind its bar: the bars lie above the slider.
    switch (side) {
    case PaneSide::Left: return shown.translated(-shown.width(), 0);
    case PaneSide::Right: return shown.translated(shown.width(), 0);
    case PaneSide::Top: return shown.translated(0, -shown.height());
    case PaneSide::Bottom: return shown.translated(0, shown.height());
    }
    return shown;
}

// Shows one collapsed pane; a pinned or unknown dock is ignored. If the pane is already out and at
// rest, the slider is not moved, and the call only refreshes the tabs and may give the focus. A
// slide still under way is stopped and begun anew.
void CAutoHidePanes::SlideOut(QDockWidget* dock, bool focus, bool animate)
{
    Entry* entry = Find(dock);
    if (!entry || State(*entry).pinned)
        return;
    m_pHoverTimer->stop();
    const bool already = m_layout.Shown() == entry->key && m_pSlider->isVisible()
                         && m_pAnimation->state() != QAbstractAnimation::Running;
    m_pAnimation->stop();
    // All collapsed panes share the slider's layout, so the others must be hidden or they would
    // appear together.
    for (Entry& other : m_entries)
        if (other.dock != dock && other.dock->parentWidget() == m_pSlider)
            other.dock->hide();
    m_layout.SlideOut(entry->key);
    const AutoHidePaneState& state = State(*entry);
    const QRect shown = SliderRect(state.side, state.extent);
    dock->show();
    if (!already) {
        m_pSlider->setGeometry(animate && m_nSlideMs > 0 ? HiddenRect(state.side, shown) : shown);
        m_pSlider->show();
        m_pSlider->raise();
        for (auto& [side, bar] : m_bars)
            bar->raise();
        // Only the position is animated, as the slider already has its final size. The bars were
        // raised above it, so the pane seems to come out from behind its bar.
        if (animate && m_nSlideMs > 0) {
            m_pAnimation->setDuration(m_nSlideMs);
            m_pAnimation->setStartValue(m_pSlider->pos());
            m_pAnimation->setEndValue(shown.topLeft());
            m_pAnimation->start();
        }
    }
    // A click toggles a checkable tab by itself, so a second click on the tab of the shown pane
    // would clear its mark; this sets it again.
    for (Entry& other : m_entries)
        if (other.tab)
            other.tab->setChecked(other.dock == dock);
    if (focus && !FocusInside())
        m_pSlider->setFocus(Qt::OtherFocusReason);
}

// Safe to call repeatedly: with no pane out it only stops the timers. The focus goes back first,
// while the pane is still visible, and the layout forgets the pane before the animation starts, so
// that the finished handler hides the slider.
void CAutoHidePanes::SlideBack(bool animate)
{
    m_pHoverTimer->stop();
    m_pLeaveTimer->stop();
    QDockWidget* dock = ShownPane();
    if (!dock)
        return;
    GiveFocusBack();
    const AutoHidePaneState& state = State(*Find(dock));
    m_layout.SlideBack();
    for (Entry& entry : m_entries)
        if (entry.tab)
            entry.tab->setChecked(false);
    m_pAnimation->stop();
    if (!animate || m_nSlideMs <= 0 || !m_pSlider->isVisible()) {
        m_pSlider->hide();
        return;
    }
    m_pAnimation->setDuration(m_nSlideMs);
    // Starts from the present position, so a slide out that is interrupted turns back from where
    // it is. A slider at rest at 24 with width 300 ends at -276.
    m_pAnimation->setStartValue(m_pSlider->pos());
    m_pAnimation->setEndValue(HiddenRect(state.side, m_pSlider->geometry()).topLeft());
    m_pAnimation->start();
}

// Decides whether the keyboard holds the pane out. No focus at all, as when another program is
// active, counts as outside.
bool CAutoHidePanes::FocusInside() const
{
    QWidget* focus = QApplication::focusWidget();
    if (!focus)
        return false;
    if (focus == m_pSlider || m_pSlider->isAncestorOf(focus))
        return true;
    // A menu or a dialog opened from the pane keeps it out.
    return focus->window() != m_pWindow || QApplication::activePopupWidget() || QApplication::activeModalWidget();
}

bool CAutoHidePanes::OnSlider(const QPoint& global) const
{
    return m_pSlider->isVisible() && m_pSlider->rect().contains(m_pSlider->mapFromGlobal(global));
}

// The pane's own tab counts as part of it, so moving the pointer between tab and pane does not
// send the pane back.
bool CAutoHidePanes::PointerOver() const
{
    const QPoint at = QCursor::pos();
    if (OnSlider(at))
        return true;
    if (QDockWidget* dock = ShownPane())
        if (CAutoHideTab* tab = Tab(dock); tab && tab->isVisible() && tab->rect().contains(tab->mapFromGlobal(at)))
            return true;
    return false;
}

// The leave timer and OnFocusChanged both end here, and the layout decides from the two facts
// together. Hence a pane opened by hovering can go back when the pointer leaves, while one being
// typed in can stay.
void CAutoHidePanes::CheckSlideBack()
{
    if (m_layout.ShouldSlideBack(FocusInside(), PointerOver()))
        SlideBack();
}

// Only a step from outside the panes to inside is remembered, so going from pane to pane keeps the
// view's widget for GiveFocusBack. Focus that goes to nothing or to another window, such as a
// dialog, leaves the pane out.
void CAutoHidePanes::OnFocusChanged(QWidget* old, QWidget* now)
{
    if (old && !InPanes(old) && old->window() == m_pWindow && InPanes(now))
        m_focusBefore = old;
    if (m_layout.Shown().isEmpty() || !now || now->window() != m_pWindow)
        return;
    if (now == m_pSlider || m_pSlider->isAncestorOf(now))
        return;
    CheckSlideBack();
    // Still under the pointer: it goes back once the pointer leaves it.
    if (!m_layout.Shown().isEmpty())
        m_pLeaveTimer->start();
}

// Keeps the resting slider beside its bar when the window or a bar changes. During a slide it does
// nothing, since the next animation step would overwrite the position.
void CAutoHidePanes::Follow()
{
    QDockWidget* dock = ShownPane();
    if (!dock || m_pAnimation->state() == QAbstractAnimation::Running)
        return;
    const AutoHidePaneState& state = State(*Find(dock));
    m_pSlider->setGeometry(SliderRect(state.side, state.extent));
}

bool CAutoHidePanes::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        // A press elsewhere in the window (on a view that takes no focus, a toolbar) sends the
        // slid-out pane back as well. It is judged by where it was made, not by the widget that
        // sees it: one that a label or the margin of the pane leaves unhandled is handed on to the
        // pane's parents, the window among them, and was still made on the pane.
        if (!m_layout.Shown().isEmpty() && watched->isWidgetType()) {
            auto* widget = static_cast<QWidget*>(watched);
            // Tabs are left out because their click calls SlideOut itself. The call is queued so
            // that the pressed widget handles the press first; one press may pass here several
            // times on its way up the parents, and the extra calls find no pane shown and return.
            if (widget->window() == m_pWindow && !qobject_cast<CAutoHideTab*>(widget)
                && !OnSlider(static_cast<QMouseEvent*>(event)->globalPosition().toPoint()))
                QMetaObject::invokeMethod(this, [this] { SlideBack(); }, Qt::QueuedConnection);
        }
        break;
    case QEvent::Leave:
        // Leaving a tab before the delay is over cancels the hover. Leaving the tab or the slider
        // starts the short wait, which gives the pointer time to cross from one to the other.
        if (watched == m_pSlider || qobject_cast<CAutoHideTab*>(watched)) {
            if (qobject_cast<CAutoHideTab*>(watched))
                m_pHoverTimer->stop();
            if (!m_layout.Shown().isEmpty())
                m_pLeaveTimer->start();
        }
        break;
    case QEvent::Resize:
    case QEvent::Move:
        // A filter runs before the widget handles the event, so the bars are not laid out for the
        // new size yet; the queued call reads their geometry afterwards.
        if (watched == m_pWindow || qobject_cast<QToolBar*>(watched))
            QMetaObject::invokeMethod(this, &CAutoHidePanes::Follow, Qt::QueuedConnection);
        break;
    default: break;
    }
    // The event is passed on in every case: the filter only watches and does not consume anything
    // itself.
    return QObject::eventFilter(watched, event);
}
