/*
 * Builds a window that shows samples of the styled controls side by side, and can render it to a
 * picture file. Each sample function returns a widget without a parent; the grid in
 * CreateControlGallery makes the gallery its parent, so deleting the gallery deletes them all. The
 * style is applied last, once the widget tree is complete, because it has to be set on every
 * widget singly. RenderControlGallery creates a gallery of its own, lays it out without putting it
 * on the screen, and saves the grabbed image.
 */
#include "common/widgets/ControlGallery.h"

#include "common/ColorTable.h"
#include "common/widgets/ColourPickerCB.h"
#include "common/widgets/StaticEx.h"
#include "common/widgets/TabWndEx.h"
#include "common/widgets/ToolbarComboButtons.h"
#include "common/widgets/VeltaStyle.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QDockWidget>
#include <QFontComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMainWindow>
#include <QPainter>
#include <QPushButton>
#include <QStatusBar>
#include <QTableWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>

namespace {

// One style for every gallery, owned by the application.
CVeltaStyle* GalleryStyle()
{
    // setStyle does not take ownership, so the application object is made the parent, and it must
    // exist before the first call. The QPointer turns null when the application deletes the style,
    // so a later application gets a new one.
    static QPointer<CVeltaStyle> style;
    if (!style) {
        style = new CVeltaStyle;
        style->setParent(qApp);
    }
    return style;
}

// A small glyph for the sample tool buttons: a filled shape per index.
QIcon SampleIcon(int index)
{
    QPixmap pixmap(16, 16);
    // A new pixmap's contents are undefined until filled; the transparent fill lets the button's
    // background show around the shape.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(40, 40, 40), 1.5));
    painter.setBrush(QColor(90, 90, 90));
    // The index wraps after four shapes, so 5 gives the ellipse of 1.
    switch (index % 4) {
    case 0: painter.drawRect(3, 3, 10, 10); break;
    case 1: painter.drawEllipse(3, 3, 10, 10); break;
    case 2: painter.drawLine(2, 13, 13, 2); break;
    default: painter.drawPolygon(QPolygon({QPoint(8, 2), QPoint(14, 13), QPoint(2, 13)})); break;
    }
    return QIcon(pixmap);
}

QToolButton* AddToolButton(QToolBar* bar, int index, bool checked)
{
    QAction* action = bar->addAction(SampleIcon(index), QString());
    action->setCheckable(true);
    action->setChecked(checked);
    // The tool bar creates the button for the action itself, so it has to be asked for it
    // afterwards.
    return qobject_cast<QToolButton*>(bar->widgetForAction(action));
}

QWidget* ButtonsSample()
{
    auto* box = new QGroupBox(QStringLiteral("按钮"));
    auto* row = new QHBoxLayout(box);
    auto* ok = new QPushButton(QStringLiteral("确定"));
    auto* exit = new QPushButton(QStringLiteral("退出"));
    auto* checked = new QPushButton(QStringLiteral("应用"));
    // A button that is not checkable ignores setChecked, so this has to come first.
    checked->setCheckable(true);
    checked->setChecked(true);
    auto* disabled = new QPushButton(QStringLiteral("打印"));
    disabled->setEnabled(false);
    auto* second = new QPushButton(QStringLiteral("编辑动作"));
    SetVeltaRole(second, VeltaRole::SecondKindButton);
    second->setFixedHeight(30);
    for (QPushButton* b : {ok, exit, checked, disabled, second}) row->addWidget(b);
    return box;
}

QWidget* CaptionsSample()
{
    auto* box = new QGroupBox(QStringLiteral("链条编辑"));
    auto* column = new QVBoxLayout(box);
    auto* needles = new CBCGPStaticEx(QStringLiteral("总针数"));
    needles->SetColour(RGB(188, 188, 188));
    auto* part = new CBCGPStaticEx(QStringLiteral("部位名字"));
    part->SetColour(RGB(210, 210, 210));
    auto* chain = new CBCGPStaticEx(QStringLiteral("链条名"));
    chain->SetColour(RGB(188, 188, 188));
    for (QWidget* w : {static_cast<QWidget*>(needles), static_cast<QWidget*>(part), static_cast<QWidget*>(chain)})
        column->addWidget(w);
    return box;
}

QWidget* ColourPickersSample()
{
    auto* box = new QGroupBox(QStringLiteral("颜色替换"));
    auto* row = new QHBoxLayout(box);
    static const char16_t* const names[] = {u"白", u"红", u"绿", u"蓝", u"黄"};
    for (int picker = 0; picker < 2; ++picker) {
        auto* combo = new CColourPickerCB;
        // The bound must match the number of names, and entry i of ColorTable is paired with
        // names[i].
        for (int i = 0; i < 5; ++i)
            combo->GetColourList().append(
                tagCOLOROBJ(static_cast<std::int32_t>(ColorTable[i]), QString::fromUtf16(names[i])));
        // The text has to be exactly CustomEntryText(), since the combo compares it to decide
        // whether to open the dialog.
        combo->GetColourList().append(tagCOLOROBJ(RGB(128, 0, 128), CColourPickerCB::CustomEntryText()));
        // The combo's constructor ran its own fill while the list was still empty, so the items
        // appear only with this call.
        combo->FillColourList();
        // Set after the fill, which selects item 0. The first picker starts at item 1 and the
        // second at item 2, so the two show different colours.
        combo->setCurrentIndex(picker + 1);
        combo->setMinimumWidth(140);
        row->addWidget(combo);
    }
    return box;
}

QWidget* TabsSample()
{
    auto* panel = new QWidget;
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(0, 0, 0, 0);
    auto* commands = new CCmdTabWnd;
    commands->setDocumentMode(true); // the flat tabs of the chain editor
    commands->SetCYLabelId(502);
    commands->SetCYCount(8);
    commands->EnableInPlaceEdit(true);
    // The labels have the form MakeCommandSetLabel gives: "3:CY-3" is the third tab using row 3,
    // "2:NC" the second tab using none.
    for (const char* label : {"1:CY-1", "2:NC", "3:CY-3", "4:NC"}) commands->addTab(new QWidget, QString::fromLatin1(label));
    commands->setFixedHeight(70);
    auto* top = new CTabWndEx;
    for (const char16_t* label : {u"主纱", u"1C", u"2C", u"3C"}) top->addTab(new QWidget, QString::fromUtf16(label));
    top->setCurrentIndex(1);
    top->setFixedHeight(70);
    auto* bottom = new CTabWndEx;
    // Puts the tabs below the pages, so that both tab positions can be seen.
    bottom->setTabPosition(QTabWidget::South);
    for (const char16_t* label : {u"花型", u"链条"}) bottom->addTab(new QWidget, QString::fromUtf16(label));
    bottom->setFixedHeight(70);
    column->addWidget(commands);
    column->addWidget(top);
    column->addWidget(bottom);
    return panel;
}

QWidget* FrameSample()
{
    auto* frame = new QMainWindow;
    // A QMainWindow is a top-level window by default; the plain widget flag lets it sit in the
    // gallery's grid like any other child.
    frame->setWindowFlags(Qt::Widget);

    auto* bar = new QToolBar(QStringLiteral("工具"));
    bar->setMovable(false);
    AddToolButton(bar, 0, false);
    AddToolButton(bar, 1, true);
    bar->addSeparator();
    AddToolButton(bar, 2, false);
    auto* ratio = new CBCGPToolbarComboBoxButtonEx(33226, 90);
    ratio->GetComboBox()->addItems({QStringLiteral("1:1"), QStringLiteral("1:2"), QStringLiteral("2:1")});
    ratio->SetText(QStringLiteral("比例"));
    ratio->SetTextBelow(true);
    bar->addWidget(ratio);
    bar->addSeparator();
    auto* font = new CBCGPToolbarFontComboEx(2013, 150);
    bar->addWidget(font);
    auto* size = new CBCGPToolbarFontSizeComboEx(2014, 60);
    // The sizes are built for the family selected in the font combo, so that combo has to be
    // created first.
    size->RebuildFontSizes(font->GetFontComboBox()->currentFont().family());
    size->GetComboBox()->setEditText(QStringLiteral("12"));
    bar->addWidget(size);
    frame->addToolBar(bar);

    auto* table = new QTableWidget(4, 4);
    table->setHorizontalHeaderLabels({QStringLiteral("#"), QStringLiteral("命令"), QStringLiteral("值"),
                                      QStringLiteral("状态")});
    frame->setCentralWidget(table);

    auto* options = new QDockWidget(QStringLiteral("当前设置"));
    SetPaneId(options, 32803);
    auto* optionsBar = new QToolBar;
    AddToolButton(optionsBar, 0, true);
    AddToolButton(optionsBar, 3, false);
    optionsBar->addSeparator();
    AddToolButton(optionsBar, 1, false);
    options->setWidget(optionsBar);
    frame->addDockWidget(Qt::RightDockWidgetArea, options);

    auto* tools = new QDockWidget(QStringLiteral("画图工具"));
    SetPaneId(tools, kToolBoxPaneId);
    auto* toolPage = new QWidget;
    SetVeltaRole(toolPage, VeltaRole::TasksPane);
    auto* toolGrid = new QGridLayout(toolPage);
    for (int i = 0; i < 4; ++i) {
        auto* button = new QToolButton;
        button->setIcon(SampleIcon(i));
        button->setCheckable(true);
        button->setChecked(i == 1);
        button->setAutoRaise(true);
        button->setFixedSize(41, 41);
        SetVeltaRole(button, VeltaRole::ToolBoxButton);
        // Fills a 2 by 2 grid row by row: button 3 goes to row 1, column 1.
        toolGrid->addWidget(button, i / 2, i % 2);
    }
    tools->setWidget(toolPage);
    frame->addDockWidget(Qt::LeftDockWidgetArea, tools);

    // A pane with neither a title nor a pane id, to show how the style draws that case.
    auto* untitled = new QDockWidget;
    untitled->setWidget(new QLabel(QStringLiteral("  ")));
    frame->addDockWidget(Qt::LeftDockWidgetArea, untitled);

    auto* colours = new QDockWidget(QStringLiteral("颜色"));
    SetPaneId(colours, kColourBarPaneId);
    colours->setWidget(new QLabel);
    // The label is empty and asks for hardly any room, so the minimum height gives the pane a
    // visible body.
    colours->widget()->setMinimumHeight(30);
    frame->addDockWidget(Qt::BottomDockWidgetArea, colours);

    frame->statusBar()->showMessage(QStringLiteral("就绪"));
    frame->setMinimumSize(860, 420);
    return frame;
}

} // namespace

QWidget* CreateControlGallery()
{
    CVeltaStyle* style = GalleryStyle();
    auto* gallery = new QWidget(nullptr, Qt::Window);
    gallery->setWindowTitle(QStringLiteral("Controls"));
    auto* grid = new QGridLayout(gallery);
    grid->addWidget(ButtonsSample(), 0, 0);
    grid->addWidget(ColourPickersSample(), 0, 1);
    grid->addWidget(CaptionsSample(), 1, 0);
    grid->addWidget(TabsSample(), 1, 1);
    // The frame spans both columns below the four smaller samples.
    grid->addWidget(FrameSample(), 2, 0, 1, 2);

    gallery->setPalette(style->standardPalette());
    gallery->setStyle(style);
    // setStyle on a widget does not reach its children, so the style is set on each descendant.
    // This has to follow the last addWidget: a widget added later would keep the application's
    // style.
    const QList<QWidget*> children = gallery->findChildren<QWidget*>();
    for (QWidget* child : children) child->setStyle(style);
    return gallery;
}

bool RenderControlGallery(const QString& folder)
{
    // Deletes the gallery and its samples on every return path; the style stays, as the
    // application owns it.
    std::unique_ptr<QWidget> gallery(CreateControlGallery());
    // Must be set before show(): the widgets are then polished and laid out as if visible, but no
    // window appears.
    gallery->setAttribute(Qt::WA_DontShowOnScreen);
    gallery->show();
    // At least 900 by 700, and larger where the layout asks for it: a hint of 1000 by 650 gives
    // 1000 by 700.
    gallery->resize(gallery->sizeHint().expandedTo(QSize(900, 700)));
    // Lets the pending layout and resize events run, so that the grab sees the final geometry.
    QCoreApplication::processEvents();
    const QImage picture = gallery->grab().toImage();
    gallery->hide();
    // mkpath also succeeds when the folder already exists, so false means it could not be created.
    // A failed save returns false as well.
    if (!QDir().mkpath(folder)) return false;
    return picture.save(QDir(folder).filePath(QStringLiteral("controls.png")), "PNG");
}
