/*
 * Builds a cascading menu for picking a template shape, with one submenu for each size and in it a
 * grid of buttons that paint their own shapes. BuildShapeMenu makes the submenus empty; MakeGrid
 * fills one when it first opens, and MarkCurrent renews its marks at every opening. A click stores
 * size and shape in the shared tool settings, closes the popups and then calls the chosen
 * callback. The marks are read from those settings each time.
 */
#include "shell/widgets/ShapeMenu.h"

#include "common/StringTable.h"
#include "shell/SettingsCommands.h"
#include "tools/TemplateShapes.h"
#include "tools/ToolSettings.h"

#include <QGridLayout>
#include <QPainter>
#include <QPixmap>
#include <QStyle>
#include <QStyleOption>
#include <QWidgetAction>
#include <qdrawutil.h>

namespace {

// Shape 8, for example, lands in row 8 / 7 = 1 and column 8 % 7 = 1, both counted from zero.
constexpr int kShapesPerRow = 7;
constexpr const char* kGridName = "ShapeGrid";

// The title of a size's submenu: strings 116..127 for sizes 4..15, 132 for 16.
QString SubmenuTitle(int size)
{
    // Size 4 gives 116 + 4 - 4 = 116 and size 15 gives 127. Size 16 would give 128 by the same
    // sum, so it needs its own case.
    const UINT id = size == SHAPE_MAX_SIZE ? 132 : UINT(116 + size - SHAPE_MIN_SIZE);
    return LoadResString(id, QStringLiteral("Shape %1").arg(FormatShapeName(size)));
}

// Every popup from the button up to the one the toolbar opened closes.
void CloseMenus(QWidget* from)
{
    for (QWidget* w = from; w; w = w->parentWidget())
        if (auto* menu = qobject_cast<QMenu*>(w))
            menu->hide();
}

QWidget* MakeGrid(int size, QMenu* submenu, const std::function<void()>& chosen)
{
    auto* grid = new QWidget(submenu);
    grid->setObjectName(QLatin1String(kGridName));
    auto* layout = new QGridLayout(grid);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(0);
    for (int shape = 0; shape < SHAPES_PER_SIZE; ++shape) {
        auto* button = new CShapeMenuButton(size, shape, grid);
        // A new row before every seventh shape.
        layout->addWidget(button, shape / kShapesPerRow, shape % kShapesPerRow);
        // The button connected its own OnClicked in its constructor, so that slot runs first and
        // the settings already hold the new shape when chosen is called.
        QObject::connect(button, &QAbstractButton::clicked, grid, [chosen] {
            if (chosen)
                chosen();
        });
    }
    auto* action = new QWidgetAction(submenu);
    action->setDefaultWidget(grid);
    submenu->addAction(action);
    return grid;
}

// The pressed-in state of every shape of a submenu follows the settings.
void MarkCurrent(QWidget* grid, bool enabled)
{
    const ToolSettingsEx& settings = *GetToolSettings();
    for (CShapeMenuButton* button : grid->findChildren<CShapeMenuButton*>()) {
        button->setEnabled(enabled);
        button->setChecked(IsCurrentTemplateShape(settings, button->m_nSize, button->m_nShape));
    }
}

} // namespace

CShapeMenuButton::CShapeMenuButton(int size, int shape, QWidget* parent)
    : QAbstractButton(parent), m_nSize(size), m_nShape(shape)
{
    setCheckable(true);
    setAttribute(Qt::WA_Hover);
    setFocusPolicy(Qt::NoFocus);
    setObjectName(QStringLiteral("Shape%1_%2").arg(size).arg(shape));
    setToolTip(QStringLiteral("%1 #%2").arg(FormatShapeName(size)).arg(shape + 1));
    connect(this, &QAbstractButton::clicked, this, &CShapeMenuButton::OnClicked);
}

// A click toggles a checkable button, so choosing the current shape again would uncheck it;
// setting it checked undoes that.
void CShapeMenuButton::OnClicked()
{
    // The button shows itself as the current one; the settings take the shape.
    setChecked(true);
    ChooseTemplateShape(*GetToolSettings(), m_nSize, m_nShape);
    CloseMenus(this);
}

void CShapeMenuButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    QRect r = rect().adjusted(1, 1, -1, -1);
    if (isChecked())
        qDrawShadePanel(&p, r, palette(), true, 1);
    else if (underMouse() && isEnabled())
        qDrawShadePanel(&p, r, palette(), false, 1);
    r.adjust(2, 2, -2, -2);
    const QImage shape = CreateShapeBitmap(0xFFFFFF, m_nSize, m_nShape, GetToolSettings()->m_pShapes, 0x000000);
    // With no image only the frame drawn above remains.
    if (shape.isNull())
        return;
    // The shape repeats over the inside, as a pattern brush fills it.
    QPixmap tile = QPixmap::fromImage(shape.convertToFormat(QImage::Format_RGB32));
    p.setBrushOrigin(r.topLeft());
    p.fillRect(r, QBrush(tile));
    // The half-transparent white, 140 of 255, pales the shape of a disabled button.
    if (!isEnabled())
        p.fillRect(r, QColor(255, 255, 255, 140));
}

QMenu* BuildShapeMenu(QWidget* parent, std::function<bool()> enabled, std::function<void()> chosen)
{
    auto* menu = new QMenu(parent);
    menu->setObjectName(QStringLiteral("ShapeMenu"));
    for (int size = SHAPE_MIN_SIZE; size <= SHAPE_MAX_SIZE; ++size) {
        QMenu* submenu = menu->addMenu(SubmenuTitle(size));
        submenu->setObjectName(QStringLiteral("ShapeMenu%1").arg(size));
        submenu->menuAction()->setCheckable(true);
        QObject::connect(submenu, &QMenu::aboutToShow, submenu, [submenu, size, enabled, chosen] {
            QWidget* grid = ShapeMenuGrid(submenu);
            if (!grid)
                grid = MakeGrid(size, submenu, chosen);
            // An empty enabled function counts as enabled.
            MarkCurrent(grid, !enabled || enabled());
        });
    }
    QObject::connect(menu, &QMenu::aboutToShow, menu, [menu] {
        // The titles of the language in force; the submenu of the current size is marked.
        const int current = GetToolSettings()->m_nTemplateSize;
        // The size is counted along with the submenus, so this relies on their having been added
        // in rising order from SHAPE_MIN_SIZE.
        int size = SHAPE_MIN_SIZE;
        for (QAction* action : menu->actions()) {
            if (!action->menu())
                continue;
            action->setText(SubmenuTitle(size));
            action->setChecked(size == current);
            ++size;
        }
    });
    return menu;
}

QWidget* ShapeMenuGrid(QMenu* submenu)
{
    // Null until the submenu has first opened. Only direct children are searched, which suffices
    // because the grid is parented to the submenu itself.
    return submenu ? submenu->findChild<QWidget*>(QLatin1String(kGridName), Qt::FindDirectChildrenOnly) : nullptr;
}
