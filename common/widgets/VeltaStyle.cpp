/*
 * Paints the programs' bars, buttons, tabs, headers, dock titles and group boxes over Qt's Fusion
 * style, with images loaded once from the resources and colours and measures from the rules
 * header. The draw functions of the style interface pick a helper by element; a helper returns
 * false when the case is not its own, and the call then goes on to the base style. Widgets are
 * told apart by two dynamic properties, a pane id that is looked up through the parents and a role
 * that belongs to the widget itself. The rectangles and metrics answered at the end must stay in
 * step with the painting, since layouts and helpers both use them.
 */
#include "common/widgets/VeltaStyle.h"

#include "common/widgets/PngResource.h"
#include "common/widgets/VeltaStyleRules.h"

#include <QDockWidget>
#include <QEvent>
#include <QPainter>
#include <QPushButton>
#include <QStyleFactory>
#include <QStyleOption>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>

namespace {

constexpr char kPaneIdProperty[] = "hosPaneId";
constexpr char kRoleProperty[] = "hosVeltaRole";

QColor Colour(COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }
QRect ToQRect(const RECT& r) { return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top); }
// RECT's right and bottom lie one past the last pixel, while QRect::right() is the last pixel
// itself, so width and height are used. QRect(2, 3, 10, 5) becomes {2, 3, 12, 8} and converts back
// to the same rectangle.
RECT ToRect(const QRect& r) { return RECT{r.x(), r.y(), r.x() + r.width(), r.y() + r.height()}; }

// A one-pixel frame just inside r.
void Frame(QPainter* painter, const QRect& r, COLORREF colour)
{
    if (r.width() <= 0 || r.height() <= 0) return;
    painter->save();
    painter->setPen(Colour(colour));
    painter->setBrush(Qt::NoBrush);
    // A one-pixel pen makes drawRect cover one pixel more than the given width and height. For a
    // 10 x 5 rectangle at 0,0 the call gets 9 x 4 and paints columns 0..9 and rows 0..4.
    painter->drawRect(r.adjusted(0, 0, -1, -1));
    painter->restore();
}

bool HasDockAncestor(const QWidget* widget)
{
    // The widget itself counts too, and a null widget gives false.
    for (const QWidget* w = widget; w; w = w->parentWidget())
        if (qobject_cast<const QDockWidget*>(w)) return true;
    return false;
}

constexpr UINT kAllImages[] = {
    IDB_VELTA_PANE_CAPTION, IDB_VELTA_PANE_LINE,    IDB_VELTA_TOOLBOX_SELECTED, IDB_VELTA_PANE_BUTTON_CHECKED,
    IDB_VELTA_COLOURBAR_CAPTION, IDB_VELTA_BUTTON_LEFT, IDB_VELTA_GROUP_LEFT,   IDB_VELTA_GROUP_MIDDLE,
    IDB_VELTA_GROUP_RIGHT,  IDB_VELTA_HEADER_PRESSED, IDB_VELTA_HEADER,       IDB_VELTA_HEADER_HOT,
    IDB_VELTA_BUTTON2,      IDB_VELTA_BUTTON_MIDDLE, IDB_VELTA_BUTTON_RIGHT,  IDB_VELTA_TAB_ROW,
    IDB_VELTA_TAB_ACTIVE,
};

} // namespace

void SetPaneId(QWidget* pane, int id)
{
    if (pane) pane->setProperty(kPaneIdProperty, id);
}

int GetPaneId(const QWidget* widget)
{
    // The nearest widget with an id other than 0 wins, starting with the widget itself. An id of 0
    // counts as unset and the search goes on: a child with 0 inside a pane with 5 gives 5.
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        const QVariant id = w->property(kPaneIdProperty);
        if (id.isValid() && id.toInt() != 0) return id.toInt();
    }
    return 0;
}

// Setting the property does not polish the widget again. TasksPane is read in polish(), so it has
// to be set before the widget is first polished; the button roles are read at each painting.
void SetVeltaRole(QWidget* widget, VeltaRole role)
{
    if (widget) widget->setProperty(kRoleProperty, static_cast<int>(role));
}

VeltaRole GetVeltaRole(const QWidget* widget)
{
    if (!widget) return VeltaRole::None;
    // Unlike the pane id, the role is not looked up through the parents.
    const QVariant role = widget->property(kRoleProperty);
    return role.isValid() ? static_cast<VeltaRole>(role.toInt()) : VeltaRole::None;
}

// QProxyStyle takes ownership of the Fusion style handed to it.
CVeltaStyle::CVeltaStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion")))
{
    setObjectName(QStringLiteral("Velta"));
    for (UINT id : kAllImages) {
        QImage image;
        // An image that fails to load gets no entry; GetImage then answers with a null image and
        // DrawImage paints nothing for it.
        if (LoadPngFromResource(image, id)) m_images.insert(id, image);
    }
}

CVeltaStyle::~CVeltaStyle() = default;

const QImage& CVeltaStyle::GetImage(UINT id) const
{
    // One shared null image stands for every missing id, so callers can read width() and height()
    // without a check and get 0.
    static const QImage none;
    const auto it = m_images.constFind(id);
    return it == m_images.constEnd() ? none : *it;
}

void CVeltaStyle::DrawImage(QPainter* painter, const QRect& target, UINT id, const QRect& source) const
{
    const QImage& image = GetImage(id);
    // isEmpty() is also true for a negative width, so the middle part of a button narrower than
    // its two ends is left out. A null source means the whole image.
    if (image.isNull() || target.isEmpty()) return;
    // Stretched pixel for pixel: the borders of the images stay sharp.
    const bool smooth = painter->testRenderHint(QPainter::SmoothPixmapTransform);
    painter->setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter->drawImage(target, image, source.isNull() ? image.rect() : source);
    painter->setRenderHint(QPainter::SmoothPixmapTransform, smooth);
}

QPalette CVeltaStyle::MakePalette(const QPalette& base)
{
    // Roles not set below, such as the selection colours, keep the values of the base palette.
    QPalette p = base;
    const QColor face = Colour(kVeltaDialogBackground);
    // setColor without a group sets active, inactive and disabled alike. The text roles further
    // down name the group because disabled text differs.
    p.setColor(QPalette::Window, face);
    p.setColor(QPalette::Button, face);
    p.setColor(QPalette::Light, QColor(232, 232, 232));
    p.setColor(QPalette::Midlight, QColor(210, 210, 210));
    p.setColor(QPalette::Mid, QColor(160, 160, 160));
    p.setColor(QPalette::Dark, QColor(135, 135, 135));
    p.setColor(QPalette::Shadow, QColor(96, 96, 96));
    p.setColor(QPalette::Base, Qt::white);
    p.setColor(QPalette::AlternateBase, Colour(kVeltaPaneBackground));
    for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
        p.setColor(QPalette::Active, role, Qt::black);
        p.setColor(QPalette::Inactive, role, Qt::black);
        p.setColor(QPalette::Disabled, role, QColor(128, 128, 128));
    }
    return p;
}

QPalette CVeltaStyle::standardPalette() const
{
    return MakePalette(QProxyStyle::standardPalette());
}

void CVeltaStyle::polish(QPalette& palette)
{
    QProxyStyle::polish(palette);
    // Applying MakePalette to a palette it has already made changes nothing, since it sets
    // constants only; the standard palette may therefore pass through here again.
    palette = MakePalette(palette);
}

void CVeltaStyle::polish(QWidget* widget)
{
    QProxyStyle::polish(widget);
    // The filter lets PaintTabRow draw before the widget paints itself. Installing it again on the
    // same widget moves it and does not double it.
    if (qobject_cast<QTabBar*>(widget) || qobject_cast<QTabWidget*>(widget)) widget->installEventFilter(this);
    // With this attribute Qt repaints the button when the pointer enters or leaves, which the
    // highlighted states depend on.
    if (qobject_cast<QPushButton*>(widget) || qobject_cast<QToolButton*>(widget))
        widget->setAttribute(Qt::WA_Hover);
    if (GetVeltaRole(widget) == VeltaRole::TasksPane) {
        QPalette p = widget->palette();
        p.setColor(QPalette::Window, Colour(kVeltaPaneBackground));
        widget->setPalette(p);
        // A child widget does not paint its Window colour by itself; without this the pane colour
        // would not show.
        widget->setAutoFillBackground(true);
    }
}

void CVeltaStyle::unpolish(QWidget* widget)
{
    if (qobject_cast<QTabBar*>(widget) || qobject_cast<QTabWidget*>(widget)) widget->removeEventFilter(this);
    QProxyStyle::unpolish(widget);
}

bool CVeltaStyle::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Paint) {
        // The row is painted first and the event is then passed on, so the widget's own painting
        // lands on top of it.
        if (auto* widget = qobject_cast<QWidget*>(watched)) PaintTabRow(widget);
    }
    return QProxyStyle::eventFilter(watched, event);
}

void CVeltaStyle::PaintTabRow(QWidget* widget) const
{
    // The row behind the tabs gets image 389 stretched over it: over the whole width of a tab
    // widget, or over a tab bar of its own.
    QRect row;
    if (auto* tabs = qobject_cast<QTabWidget*>(widget)) {
        const QTabBar* bar = tabs->tabBar();
        if (!bar || !bar->isVisible()) return;
        // The geometry is in the tab widget's coordinates, the same as the painter's. For a tab
        // widget 300 wide with tabs in a bar of 120 x 24 at the top, the row is 300 x 24; with
        // tabs at the side it runs over the full height instead.
        const QRect g = bar->geometry();
        row = (tabs->tabPosition() == QTabWidget::North || tabs->tabPosition() == QTabWidget::South)
                  ? QRect(0, g.y(), tabs->width(), g.height())
                  : QRect(g.x(), 0, g.width(), tabs->height());
    } else if (auto* bar = qobject_cast<QTabBar*>(widget)) {
        if (qobject_cast<QTabWidget*>(bar->parentWidget())) return; // painted by its tab widget
        row = bar->rect();
    } else {
        return;
    }
    QPainter painter(widget);
    DrawImage(&painter, row, IDB_VELTA_TAB_ROW);
}

// ---- primitives

bool CVeltaStyle::DrawSeparator(const QStyleOption* option, QPainter* painter, const QWidget* widget) const
{
    // Separators anywhere below the tool options pane are left to Fusion, because the id is looked
    // up through the parents.
    if (GetPaneId(widget) == kToolOptionsPaneId) return false;
    // The flag describes the toolbar, not the line: on a horizontal bar the separator stands
    // upright.
    const bool horizontalBar = option->state & State_Horizontal;
    const SeparatorLines lines =
        ToolbarSeparatorLines(ToRect(option->rect), horizontalBar, pixelMetric(PM_SmallIconSize, option, widget));
    painter->fillRect(ToQRect(lines.dark), Colour(kVeltaSeparatorDark));
    painter->fillRect(ToQRect(lines.light), Colour(kVeltaSeparatorLight));
    return true;
}

bool CVeltaStyle::DrawToolButtonPanel(const QStyleOption* option, QPainter* painter, const QWidget* widget) const
{
    const bool enabled = option->state & State_Enabled;
    const bool checked = option->state & State_On;
    if (GetVeltaRole(widget) == VeltaRole::ToolBoxButton) {
        // An unchecked tool box button paints nothing and still returns true, which keeps Fusion's
        // panel away.
        if (checked) DrawImage(painter, option->rect, IDB_VELTA_TOOLBOX_SELECTED);
        return true;
    }
    const QToolBar* bar = widget ? qobject_cast<const QToolBar*>(widget->parentWidget()) : nullptr;
    // Only a button lying directly on a toolbar is painted here; other tool buttons keep Fusion's
    // panel.
    if (!bar) return false;
    const ToolButtonPaint paint = ChooseToolButtonPaint(option->state & State_Sunken,
                                                        enabled && (option->state & State_MouseOver), checked,
                                                        HasDockAncestor(bar));
    QRect r = option->rect;
    if (paint.shrink) r.adjust(1, 1, -1, -1);
    COLORREF fill = 0;
    // There is no default branch: a new ToolButtonFill value needs a case here, or fill stays 0
    // and the button is painted black.
    switch (paint.fill) {
    case ToolButtonFill::None: return true;
    // The image covers the full rectangle and ignores the shrink that applies to the plain fills
    // and their border.
    case ToolButtonFill::PaneImage: DrawImage(painter, option->rect, IDB_VELTA_PANE_BUTTON_CHECKED); return true;
    case ToolButtonFill::Pressed: fill = kVeltaPressedButton; break;
    case ToolButtonFill::Highlighted: fill = kVeltaHighlightedButton; break;
    case ToolButtonFill::Checked: fill = kVeltaCheckedButton; break;
    case ToolButtonFill::CheckedHighlighted: fill = kVeltaCheckedHighlightedButton; break;
    }
    painter->fillRect(r, Colour(fill));
    if (paint.border) Frame(painter, r, kVeltaButtonBorder);
    return true;
}

void CVeltaStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                                const QWidget* widget) const
{
    // A return means the element is finished; a break leaves it to Fusion after the switch.
    switch (element) {
    case PE_PanelStatusBar:
        painter->fillRect(option->rect, Colour(kVeltaBarBackground));
        Frame(painter, option->rect, kVeltaFrame);
        return;
    case PE_FrameStatusBarItem:
        return; // status panes have no border
    case PE_PanelToolBar:
    case PE_PanelMenuBar:
        painter->fillRect(option->rect, Colour(kVeltaBarBackground));
        return;
    case PE_IndicatorToolBarSeparator:
        if (DrawSeparator(option, painter, widget)) return;
        break;
    case PE_PanelButtonTool:
        if (DrawToolButtonPanel(option, painter, widget)) return;
        break;
    case PE_FrameButtonTool:
        // Buttons on a toolbar inside a dock widget get no frame from Fusion either, so only the
        // panel painted above shows.
        if (widget && HasDockAncestor(widget) && qobject_cast<const QToolBar*>(widget->parentWidget())) return;
        break;
    default:
        break;
    }
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}

// ---- controls

bool CVeltaStyle::DrawPushButtonBevel(const QStyleOption* option, QPainter* painter, const QWidget* widget) const
{
    const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option);
    // Flat buttons are left to Fusion, here, in the label and in CE_PushButton; the three tests
    // must agree, or a button would get its face from one style and its text from the other.
    if (!button || (button->features & QStyleOptionButton::Flat)) return false;
    const State s = option->state;
    // The state is the number of a row: each button image holds its states one below the other, so
    // state n starts at n times the height of one state.
    const int state = PushButtonImageState(s & State_Enabled, s & State_Sunken, s & State_MouseOver, s & State_On,
                                           s & State_HasFocus);
    const QRect r = option->rect;
    // The face may be lower than the button, so the rest is filled with the dialog colour first.
    painter->fillRect(r, Colour(kVeltaDialogBackground));
    if (GetVeltaRole(widget) == VeltaRole::SecondKindButton) {
        const QImage& image = GetImage(IDB_VELTA_BUTTON2);
        // This kind is one image stretched over the whole button, with no separate ends.
        DrawImage(painter, r, IDB_VELTA_BUTTON2,
                  QRect(0, kVeltaButton2StateHeight * state, image.width(), kVeltaButton2StateHeight));
        return true;
    }
    const int end = kVeltaButtonEndWidth;
    const int h = kVeltaButtonStateHeight;
    const QRect source(0, h * state, end, h);
    // A button taller than the face shows it centred, around its label.
    const int top = r.y() + std::max(0, (r.height() - h) / 2);
    DrawImage(painter, QRect(r.x(), top, end, h), IDB_VELTA_BUTTON_LEFT, source);
    DrawImage(painter, QRect(r.x() + r.width() - end, top, end, h), IDB_VELTA_BUTTON_RIGHT, source);
    // The ends keep their width and only the middle is stretched, which leaves the rounded or
    // framed sides undistorted at any button width.
    DrawImage(painter, QRect(r.x() + end, top, r.width() - 2 * end, h), IDB_VELTA_BUTTON_MIDDLE, source);
    return true;
}

bool CVeltaStyle::DrawPushButtonLabel(const QStyleOption* option, QPainter* painter, const QWidget* widget) const
{
    const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option);
    if (!button || (button->features & QStyleOptionButton::Flat)) return false;
    QStyleOptionButton copy = *button;
    const COLORREF text = !(option->state & State_Enabled) ? kVeltaButtonTextDisabled
                          : GetVeltaRole(widget) == VeltaRole::SecondKindButton ? kVeltaButtonText2
                                                                                 : kVeltaButtonText;
    // The option is const, so the colour travels in a copy. It is set for all colour groups and
    // therefore holds for a disabled button too.
    copy.palette.setColor(QPalette::ButtonText, Colour(text));
    // The base class is called directly; going through this style's drawControl would lead back
    // here without end.
    QProxyStyle::drawControl(CE_PushButtonLabel, &copy, painter, widget);
    return true;
}

bool CVeltaStyle::DrawDockTitle(const QStyleOption* option, QPainter* painter, const QWidget* widget) const
{
    const auto* dock = qstyleoption_cast<const QStyleOptionDockWidget*>(option);
    // A title bar that runs down the side is left to Fusion.
    if (!dock || dock->verticalTitleBar) return false;
    const QRect r = option->rect;
    painter->save();
    // The captions have fixed heights and could reach below a lower title bar; the clip holds them
    // inside.
    painter->setClipRect(r);
    painter->fillRect(r, Colour(kVeltaBarBackground));
    // The colour bar comes first because it has its frame with or without a title. Other panes
    // without a title get just the line image, in its own height.
    if (GetPaneId(widget) == kColourBarPaneId) {
        Frame(painter, QRect(r.x(), r.y(), r.width(), kVeltaColourBarCaptionHeight), kVeltaFrame);
    } else if (dock->title.isEmpty()) {
        const QImage& line = GetImage(IDB_VELTA_PANE_LINE);
        DrawImage(painter, QRect(r.x(), r.y(), r.width(), line.height()), IDB_VELTA_PANE_LINE);
    } else {
        DrawImage(painter, QRect(r.x(), r.y(), r.width(), kVeltaPaneCaptionHeight), IDB_VELTA_PANE_CAPTION);
    }
    if (!dock->title.isEmpty()) {
        // The text rectangle comes from the style, so it matches the place the dock widget's
        // layout reckons with, and a longer title is shortened with an ellipsis.
        const QRect text = subElementRect(SE_DockWidgetTitleBarText, option, widget);
        painter->setPen(Qt::black);
        painter->drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                          option->fontMetrics.elidedText(dock->title, Qt::ElideRight, text.width()));
    }
    painter->restore();
    return true;
}

bool CVeltaStyle::DrawTabShape(const QStyleOption* option, QPainter* painter) const
{
    const auto* tab = qstyleoption_cast<const QStyleOptionTab*>(option);
    if (!tab || tab->documentMode) return false;
    const bool top = tab->shape == QTabBar::RoundedNorth || tab->shape == QTabBar::TriangularNorth;
    const bool bottom = tab->shape == QTabBar::RoundedSouth || tab->shape == QTabBar::TriangularSouth;
    // Tabs at the left or right side, like those in document mode, are left to Fusion.
    if (!top && !bottom) return false;
    const QRect r = tab->rect;
    const bool isLast = tab->position == QStyleOptionTab::End || tab->position == QStyleOptionTab::OnlyOneTab;
    painter->save();
    // The line on the right edge goes first, so the face of a selected tab is painted over it.
    if (TabHasEdgeLine(tab->selectedPosition == QStyleOptionTab::NextIsSelected, isLast))
        painter->fillRect(QRect(r.x() + r.width() - 1, r.y() + 3, 1, r.height() - 6), Colour(kVeltaTabDark));
    // Other tabs get no face at all: the row image painted earlier by PaintTabRow shows through
    // them.
    if (tab->state & State_Selected) {
        if (top) {
            // The active tab stands 3 pixels higher than its rectangle and 1 to the right: a tab
            // of 60 x 20 at 10,3 gets the image at 11,0 in 60 x 23.
            DrawImage(painter, QRect(r.x() + 1, r.y() - 3, r.width(), r.height() + 3), IDB_VELTA_TAB_ACTIVE);
        } else {
            painter->fillRect(QRect(r.x(), r.y() - 1, r.width(), r.height() + 1), tab->palette.color(QPalette::Base));
            const QColor black = Colour(kVeltaTabBlack);
            const int left = r.x(), right = r.x() + r.width() - 1, bottomY = r.y() + r.height() - 1;
            // The side lines start 2 pixels above the tab and end on its last row. For a tab at y
            // 2 and 20 high, bottomY is 21 and the line is 21 - 2 + 3 = 22 long, rows 0..21.
            painter->fillRect(QRect(left, r.y() - 2, 1, bottomY - r.y() + 3), black);
            painter->fillRect(QRect(right, r.y() - 2, 1, bottomY - r.y() + 3), black);
            painter->fillRect(QRect(left, bottomY, right - left + 1, 1), black);
        }
    }
    painter->restore();
    return true;
}

bool CVeltaStyle::DrawHeader(const QStyleOption* option, QPainter* painter) const
{
    const QImage& image = GetImage(IDB_VELTA_HEADER);
    // Without the image the header is left to Fusion, so it does not stay blank.
    if (image.isNull()) return false;
    const QRect r = option->rect;
    DrawImage(painter, r, IDB_VELTA_HEADER,
              QRect(0, 0, qMin(kVeltaHeaderImageWidth, image.width()), qMin(r.height(), image.height())));
    // The grid's own line between two columns (or rows).
    if (const auto* header = qstyleoption_cast<const QStyleOptionHeader*>(option)) {
        // The line lies on the section's last column or row and stops 3 pixels short of both ends.
        // An option that is not a header option gets the image without a line.
        const QRect line = header->orientation == Qt::Horizontal ? QRect(r.x() + r.width() - 1, r.y() + 3, 1, r.height() - 6)
                                                                 : QRect(r.x() + 3, r.y() + r.height() - 1, r.width() - 6, 1);
        painter->fillRect(line, Colour(kVeltaGroupFrame));
    }
    return true;
}

void CVeltaStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                              const QWidget* widget) const
{
    switch (element) {
    case CE_ToolBar:
    case CE_MenuBarEmptyArea:
        painter->fillRect(option->rect, Colour(kVeltaBarBackground));
        return;
    case CE_MenuBarItem:
        if (const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option)) {
            QStyleOptionMenuItem copy = *item;
            // Fusion still draws the item, but on the bar's own background colour, so the items do
            // not stand out from the empty part of the bar.
            copy.palette.setColor(QPalette::Window, Colour(kVeltaBarBackground));
            QProxyStyle::drawControl(element, &copy, painter, widget);
            return;
        }
        break;
    case CE_PushButton:
        if (const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option);
            button && !(button->features & QStyleOptionButton::Flat)) {
            // The image state shows the focus; no focus frame on top.
            proxy()->drawControl(CE_PushButtonBevel, option, painter, widget);
            QStyleOptionButton label = *button;
            // The label is limited to the contents rectangle, while the bevel above uses the whole
            // button.
            label.rect = subElementRect(SE_PushButtonContents, option, widget);
            proxy()->drawControl(CE_PushButtonLabel, &label, painter, widget);
            return;
        }
        break;
    case CE_PushButtonBevel:
        if (DrawPushButtonBevel(option, painter, widget)) return;
        break;
    case CE_PushButtonLabel:
        if (DrawPushButtonLabel(option, painter, widget)) return;
        break;
    case CE_DockWidgetTitle:
        if (DrawDockTitle(option, painter, widget)) return;
        break;
    case CE_TabBarTabShape:
        if (DrawTabShape(option, painter)) return;
        break;
    case CE_HeaderSection:
    case CE_HeaderEmptyArea:
        if (DrawHeader(option, painter)) return;
        break;
    default:
        break;
    }
    QProxyStyle::drawControl(element, option, painter, widget);
}

// ---- group boxes

bool CVeltaStyle::DrawGroupBox(const QStyleOptionComplex* option, QPainter* painter, const QWidget* widget) const
{
    const auto* group = qstyleoption_cast<const QStyleOptionGroupBox*>(option);
    // A checkable group box is left to Fusion entirely. subControlRect makes the same test, and
    // both must change together, or the frame and the contents would follow different styles.
    if (!group || (group->subControls & SC_GroupBoxCheckBox)) return false;
    const QRect r = option->rect;
    painter->save();
    painter->fillRect(r, Colour(kVeltaGroupBody));
    Frame(painter, r, kVeltaGroupFrame);
    if (!group->text.isEmpty()) {
        // The band comes from subControlRect, so the painted caption and the answered label
        // rectangle are the same. It is drawn after the frame and covers the frame's top left
        // part.
        const QRect band = subControlRect(CC_GroupBox, option, SC_GroupBoxLabel, widget);
        const int end = kVeltaGroupEndWidth;
        DrawImage(painter, QRect(band.x(), band.y(), end, band.height()), IDB_VELTA_GROUP_LEFT);
        // As with the push buttons, only the middle stretches: for a band of 100 and ends of 5 it
        // gets 90.
        DrawImage(painter, QRect(band.x() + end, band.y(), band.width() - 2 * end, band.height()),
                  IDB_VELTA_GROUP_MIDDLE);
        DrawImage(painter, QRect(band.x() + band.width() - end, band.y(), end, band.height()), IDB_VELTA_GROUP_RIGHT);
        painter->setPen(Qt::white);
        // The rectangle keeps the band's full width although it is moved by the indent, and
        // clipping is off, so the text is not cut at the band's end.
        painter->drawText(QRect(band.x() + kVeltaGroupTextIndent, band.y(), band.width(), band.height()),
                          Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextDontClip, group->text);
    }
    painter->restore();
    return true;
}

void CVeltaStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                                     const QWidget* widget) const
{
    if (control == CC_GroupBox && DrawGroupBox(option, painter, widget)) return;
    QProxyStyle::drawComplexControl(control, option, painter, widget);
}

QRect CVeltaStyle::subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl sub,
                                  const QWidget* widget) const
{
    if (control == CC_GroupBox) {
        const auto* group = qstyleoption_cast<const QStyleOptionGroupBox*>(option);
        if (group && !(group->subControls & SC_GroupBoxCheckBox)) {
            const QRect r = option->rect;
            const bool caption = !group->text.isEmpty();
            switch (sub) {
            case SC_GroupBoxFrame: return r;
            case SC_GroupBoxLabel:
                // With no caption there is no band, and the label gets a null rectangle.
                if (!caption) return QRect();
                return QRect(r.x(), r.y(), GroupCaptionBandWidth(option->fontMetrics.horizontalAdvance(group->text)),
                             kVeltaGroupBandHeight);
            // The contents leave 1 pixel for the frame, and at the top the band's height when
            // there is a caption. A box of 200 x 100 without one has contents of 198 x 98 at 1,1.
            case SC_GroupBoxContents: return r.adjusted(1, caption ? kVeltaGroupBandHeight : 1, -1, -1);
            default: break;
            }
        }
    }
    return QProxyStyle::subControlRect(control, option, sub, widget);
}

int CVeltaStyle::pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const
{
    if (metric == PM_DockWidgetTitleMargin) {
        if (const auto* dock = qobject_cast<const QDockWidget*>(widget)) {
            // Room for the caption image: 30 pixels, the colour bar's frame 20.
            const int height = GetPaneId(dock) == kColourBarPaneId ? kVeltaColourBarCaptionHeight
                               : dock->windowTitle().isEmpty()       ? 0
                                                                      : kVeltaPaneCaptionHeight;
            // Qt makes the title bar as high as the font plus twice this margin, so the half is
            // rounded up. For a caption of 30, a font of 16 gives 7 and a title of 30; a font of
            // 15 gives 8 and 31, where rounding down would leave 29. A font higher than the
            // caption gives 0, and a pane without a title keeps Fusion's margin.
            if (height > 0) return qMax(0, (height - dock->fontMetrics().height() + 1) / 2);
        }
    }
    return QProxyStyle::pixelMetric(metric, option, widget);
}
