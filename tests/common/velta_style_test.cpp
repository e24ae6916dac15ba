// The visual style: its images, and real widgets painted with it checked at a few pixels.
#include "common/widgets/VeltaStyle.h"
#include "common/widgets/VeltaStyleRules.h"

#include <QCursor>
#include <QDialog>
#include <QDockWidget>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

QRgb Rgb(COLORREF c) { return qRgb(GetRValue(c), GetGValue(c), GetBValue(c)); }

class VeltaStyleTest : public ::testing::Test
{
protected:
    // The widget tree under root takes the style (the application's style stays as it is).
    void Apply(QWidget* root)
    {
        root->setPalette(m_style.standardPalette());
        root->setStyle(&m_style);
        for (QWidget* child : root->findChildren<QWidget*>()) child->setStyle(&m_style);
    }
    void Show(QWidget* root)
    {
        Apply(root);
        // Away from the pointer, so that nothing shows as highlighted.
        QCursor::setPos(QPoint(-1000, -1000));
        root->move(200, 200);
        root->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(root));
        QCoreApplication::processEvents();
    }
    QRgb ImagePixel(UINT id, int x, int y) const { return m_style.GetImage(id).pixel(x, y) | 0xFF000000u; }
    // For a stretched image: px is the image's colour in column x at one of the rows next to y.
    bool NearRow(QRgb px, UINT id, int x, int y) const
    {
        const QImage& image = m_style.GetImage(id);
        for (int row = qMax(0, y - 1); row <= qMin(image.height() - 1, y + 1); ++row)
            if ((image.pixel(x, row) | 0xFF000000u) == px) return true;
        return false;
    }
    static QImage Grab(QWidget* w) { return w->grab().toImage().convertToFormat(QImage::Format_RGB32); }

    CVeltaStyle m_style;
};

} // namespace

TEST(VeltaStyleRules, PushButtonState)
{
    struct Case { bool enabled, pushed, over, checked, focused; int state; };
    const Case cases[] = {
        {true, false, false, false, false, 0}, {true, true, true, false, false, 2},
        {true, false, false, true, false, 2},  {true, true, false, false, false, 0},
        {true, false, true, false, false, 1},  {true, false, false, false, true, 1},
        {true, true, false, false, true, 1},   {false, true, true, true, true, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PushButtonImageState(c.enabled, c.pushed, c.over, c.checked, c.focused), c.state)
            << c.enabled << c.pushed << c.over << c.checked << c.focused;
}

TEST(VeltaStyleRules, GroupCaptionBandWidth)
{
    const std::pair<int, int> cases[] = {{0, 81}, {40, 81}, {65, 81}, {66, 81}, {67, 82}, {100, 115}};
    for (const auto& [text, band] : cases) EXPECT_EQ(GroupCaptionBandWidth(text), band) << text;
}

TEST(VeltaStyleRules, SeparatorLines)
{
    // A horizontal bar: two vertical lines at the middle, a fifth of the height less one from
    // the top and from the bottom.
    SeparatorLines lines = ToolbarSeparatorLines(RECT{0, 0, 8, 25}, true, 16);
    EXPECT_EQ(lines.dark, (RECT{3, 4, 4, 21}));
    EXPECT_EQ(lines.light, (RECT{4, 4, 5, 21}));
    // In a lower row of the same bar the lines are the same length.
    lines = ToolbarSeparatorLines(RECT{0, 30, 8, 55}, true, 16);
    EXPECT_EQ(lines.dark, (RECT{3, 34, 4, 51}));
    // A vertical bar: horizontal lines from the menu image width + 12 to the right edge.
    lines = ToolbarSeparatorLines(RECT{0, 0, 100, 6}, false, 16);
    EXPECT_EQ(lines.dark, (RECT{28, 2, 100, 3}));
    EXPECT_EQ(lines.light, (RECT{28, 3, 100, 4}));
    EXPECT_TRUE(IsRectEmpty(ToolbarSeparatorLines(RECT{0, 0, 24, 6}, false, 16).dark));
}

TEST(VeltaStyleRules, TabEdgeLines)
{
    EXPECT_TRUE(TabHasEdgeLine(false, false));
    EXPECT_FALSE(TabHasEdgeLine(true, false)); // just left of the active tab
    EXPECT_FALSE(TabHasEdgeLine(false, true)); // the last tab
}

TEST(VeltaStyleRules, ToolButtonPaint)
{
    using F = ToolButtonFill;
    struct Case { bool pressed, highlighted, checked, inPane; F fill; bool shrink, border; };
    const Case cases[] = {
        {false, false, false, false, F::None, false, false},
        {false, false, false, true, F::None, false, false},
        {false, true, false, false, F::Highlighted, true, true},
        {true, true, false, false, F::Pressed, true, true},
        {false, false, true, false, F::Checked, false, true},
        {true, true, true, false, F::CheckedHighlighted, false, true},
        {false, true, false, true, F::None, true, false}, // unchecked in a pane: no fill
        {false, false, true, true, F::PaneImage, false, false},
        {true, true, true, true, F::PaneImage, false, false},
    };
    for (const Case& c : cases) {
        const ToolButtonPaint p = ChooseToolButtonPaint(c.pressed, c.highlighted, c.checked, c.inPane);
        const auto where = ::testing::Message() << c.pressed << c.highlighted << c.checked << c.inPane;
        EXPECT_EQ(p.fill, c.fill) << where;
        EXPECT_EQ(p.shrink, c.shrink) << where;
        EXPECT_EQ(p.border, c.border) << where;
    }
}

TEST_F(VeltaStyleTest, DialogPushButtonsAndGroupBoxes)
{
    QDialog dialog;
    auto* layout = new QVBoxLayout(&dialog);
    layout->setContentsMargins(20, 20, 20, 20);
    auto* plain = new QPushButton(QStringLiteral("确定"));
    auto* checked = new QPushButton(QStringLiteral("应用"));
    checked->setCheckable(true);
    checked->setChecked(true);
    auto* disabled = new QPushButton(QStringLiteral("退出"));
    disabled->setEnabled(false);
    auto* second = new QPushButton(QStringLiteral("编辑动作"));
    SetVeltaRole(second, VeltaRole::SecondKindButton);
    auto* shortCaption = new QGroupBox(QStringLiteral("ab"));
    auto* longCaption = new QGroupBox(QStringLiteral("链条名和部位名字"));
    auto* untitled = new QGroupBox;
    for (QWidget* w : std::initializer_list<QWidget*>{plain, checked, disabled, second, shortCaption, longCaption,
                                                      untitled}) {
        w->setFocusPolicy(Qt::NoFocus);
        w->setMinimumSize(200, 30);
        layout->addWidget(w);
    }
    for (QGroupBox* box : {shortCaption, longCaption, untitled}) box->setMinimumHeight(60);
    Show(&dialog);

    EXPECT_EQ(Grab(&dialog).pixel(2, 2), Rgb(kVeltaDialogBackground));

    // Push buttons, first kind: the ends and the stretched middle of the state's row.
    const std::pair<QPushButton*, int> states[] = {{plain, 0}, {checked, 2}, {disabled, 0}};
    for (const auto& [button, state] : states) {
        const QImage image = Grab(button);
        const int w = button->width();
        // A button taller than the images' 24 rows shows them centred, around the centred text.
        const int top = (button->height() - 24) / 2;
        ASSERT_GT(top, 0);
        // Left of the centred text.
        EXPECT_EQ(image.pixel(20, top + 12), ImagePixel(IDB_VELTA_BUTTON_MIDDLE, 6, 24 * state + 12)) << state;
        EXPECT_EQ(image.pixel(5, top + 12), ImagePixel(IDB_VELTA_BUTTON_LEFT, 5, 24 * state + 12)) << state;
        EXPECT_EQ(image.pixel(w - 6, top + 12), ImagePixel(IDB_VELTA_BUTTON_RIGHT, 7, 24 * state + 12)) << state;
        EXPECT_EQ(image.pixel(20, top), ImagePixel(IDB_VELTA_BUTTON_MIDDLE, 6, 24 * state)) << state;
        // Above and below the face the button is the dialog grey.
        EXPECT_EQ(image.pixel(w / 2, top - 1), Rgb(kVeltaDialogBackground)) << state;
        EXPECT_EQ(image.pixel(w / 2, top + 24), Rgb(kVeltaDialogBackground)) << state;
    }
    // The second kind is image 378 stretched whole.
    {
        const QImage image = Grab(second);
        ASSERT_EQ(second->height(), 30);
        EXPECT_EQ(image.pixel(second->width() / 2, 15), ImagePixel(IDB_VELTA_BUTTON2, 71, 15));
        EXPECT_EQ(image.pixel(second->width() / 2, 0), ImagePixel(IDB_VELTA_BUTTON2, 71, 0));
    }

    // Group boxes: body and frame, and a caption band whose width follows the caption.
    for (QGroupBox* box : {shortCaption, longCaption}) {
        const QImage image = Grab(box);
        const int band = GroupCaptionBandWidth(box->fontMetrics().horizontalAdvance(box->title()));
        EXPECT_EQ(image.pixel(band - 3, 20), ImagePixel(IDB_VELTA_GROUP_RIGHT, 16, 20)) << band;
        EXPECT_EQ(image.pixel(band + 2, 20), Rgb(kVeltaGroupBody)) << band;
        EXPECT_EQ(image.pixel(box->width() - 1, box->height() / 2), Rgb(kVeltaGroupFrame));
        EXPECT_EQ(image.pixel(box->width() / 2, 40), Rgb(kVeltaGroupBody));
    }
    EXPECT_EQ(GroupCaptionBandWidth(shortCaption->fontMetrics().horizontalAdvance(QStringLiteral("ab"))), 81);
    const QImage plainBox = Grab(untitled);
    EXPECT_EQ(plainBox.pixel(10, 10), Rgb(kVeltaGroupBody));
    EXPECT_EQ(plainBox.pixel(0, 10), Rgb(kVeltaGroupFrame));
}

TEST_F(VeltaStyleTest, BarsPanesAndToolButtons)
{
    QMainWindow frame;
    auto* bar = new QToolBar;
    bar->setMovable(false);
    QAction* plain = bar->addAction(QStringLiteral("A"));
    QAction* separator = bar->addSeparator();
    QAction* checked = bar->addAction(QStringLiteral("B"));
    checked->setCheckable(true);
    checked->setChecked(true);
    frame.addToolBar(bar);
    frame.setCentralWidget(new QLabel);

    auto* titled = new QDockWidget(QStringLiteral("当前设置"));
    auto* paneBar = new QToolBar;
    QAction* paneChecked = paneBar->addAction(QStringLiteral("C"));
    paneChecked->setCheckable(true);
    paneChecked->setChecked(true);
    titled->setWidget(paneBar);
    auto* untitled = new QDockWidget;
    untitled->setWidget(new QLabel(QStringLiteral("x")));
    auto* colours = new QDockWidget(QStringLiteral("颜色"));
    SetPaneId(colours, kColourBarPaneId);
    colours->setWidget(new QLabel(QStringLiteral("y")));
    auto* toolBox = new QDockWidget(QStringLiteral("画图工具"));
    auto* page = new QWidget;
    SetVeltaRole(page, VeltaRole::TasksPane);
    auto* tool = new QToolButton(page);
    tool->setGeometry(10, 10, 41, 41);
    tool->setCheckable(true);
    tool->setChecked(true);
    SetVeltaRole(tool, VeltaRole::ToolBoxButton);
    page->setMinimumSize(80, 80);
    toolBox->setWidget(page);
    frame.addDockWidget(Qt::RightDockWidgetArea, toolBox);
    frame.addDockWidget(Qt::LeftDockWidgetArea, titled);
    frame.addDockWidget(Qt::LeftDockWidgetArea, untitled);
    frame.addDockWidget(Qt::BottomDockWidgetArea, colours);
    frame.statusBar()->showMessage(QStringLiteral("就绪"));
    frame.resize(600, 400);
    Show(&frame);

    // Status bar: bar grey framed in RGB 116.
    const QImage status = Grab(frame.statusBar());
    EXPECT_EQ(status.pixel(0, status.height() / 2), Rgb(kVeltaFrame));
    EXPECT_EQ(status.pixel(status.width() * 3 / 4, 1), Rgb(kVeltaBarBackground));
    EXPECT_EQ(status.pixel(status.width() * 3 / 4, 0), Rgb(kVeltaFrame));

    // Toolbar: bar grey, the separator's dark and light lines, a checked button's fill.
    const QImage toolbar = Grab(bar);
    QWidget* sep = bar->widgetForAction(separator);
    ASSERT_NE(sep, nullptr);
    const SeparatorLines lines = ToolbarSeparatorLines(RECT{0, 0, sep->width(), sep->height()}, true, 16);
    const QPoint at = sep->pos();
    const int midY = (lines.dark.top + lines.dark.bottom) / 2;
    EXPECT_EQ(toolbar.pixel(at.x() + lines.dark.left, at.y() + midY), Rgb(kVeltaSeparatorDark));
    EXPECT_EQ(toolbar.pixel(at.x() + lines.light.left, at.y() + midY), Rgb(kVeltaSeparatorLight));
    EXPECT_EQ(toolbar.pixel(at.x() + lines.dark.left, at.y() + lines.dark.top - 1), Rgb(kVeltaBarBackground));
    const QWidget* plainButton = bar->widgetForAction(plain);
    EXPECT_EQ(toolbar.pixel(plainButton->x() + 2, plainButton->y() + 2), Rgb(kVeltaBarBackground));
    const QWidget* checkedButton = bar->widgetForAction(checked);
    EXPECT_EQ(toolbar.pixel(checkedButton->x() + checkedButton->width() / 2, checkedButton->y() + 3),
              Rgb(kVeltaCheckedButton));
    // Inside a pane a checked button is image 353.
    QWidget* paneButton = paneBar->widgetForAction(paneChecked);
    const QImage pane = Grab(paneButton);
    EXPECT_EQ(pane.pixel(paneButton->width() / 2, 0), ImagePixel(IDB_VELTA_PANE_BUTTON_CHECKED, 17, 0));

    // The tool box: a tasks pane's flat grey, image 352 behind its selected button.
    const QImage box = Grab(page);
    EXPECT_EQ(box.pixel(page->width() - 3, page->height() - 3), Rgb(kVeltaPaneBackground));
    EXPECT_EQ(box.pixel(10 + 20, 10), ImagePixel(IDB_VELTA_TOOLBOX_SELECTED, 20, 0));
    EXPECT_EQ(box.pixel(10 + 20, 10 + 20), ImagePixel(IDB_VELTA_TOOLBOX_SELECTED, 20, 20));

    // Pane captions: image 347 with a title, a 2-pixel line (image 349) without one, and the
    // colour bar's frame.
    const QImage withTitle = Grab(titled);
    for (int y : {0, 29}) EXPECT_EQ(withTitle.pixel(withTitle.width() / 2, y), ImagePixel(IDB_VELTA_PANE_CAPTION, 110, y));
    const QImage noTitle = Grab(untitled);
    EXPECT_EQ(noTitle.pixel(noTitle.width() / 2, 0), ImagePixel(IDB_VELTA_PANE_LINE, 110, 0));
    EXPECT_EQ(noTitle.pixel(noTitle.width() / 2, 1), ImagePixel(IDB_VELTA_PANE_LINE, 110, 1));
    EXPECT_EQ(noTitle.pixel(noTitle.width() / 2, 2), Rgb(kVeltaBarBackground));
    const QImage colourBar = Grab(colours);
    EXPECT_EQ(colourBar.pixel(0, 10), Rgb(kVeltaFrame));
    EXPECT_EQ(colourBar.pixel(colourBar.width() / 2, 0), Rgb(kVeltaFrame));
    EXPECT_EQ(colourBar.pixel(colourBar.width() / 2, 1), Rgb(kVeltaBarBackground));
}

TEST_F(VeltaStyleTest, TabRowsAndGridHeaders)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* tabs = new QTabWidget;
    for (const char* label : {"1C", "2C", "3C"}) tabs->addTab(new QWidget, QString::fromLatin1(label));
    auto* grid = new QTableWidget(2, 2);
    layout->addWidget(tabs);
    layout->addWidget(grid);
    window.resize(500, 300);
    Show(&window);

    // The tab row right of the tabs shows image 389; the active tab image 390.
    const QImage image = Grab(tabs);
    const QTabBar* bar = tabs->tabBar();
    const int y = bar->y() + bar->height() / 2;
    EXPECT_TRUE(NearRow(image.pixel(tabs->width() - 5, y), IDB_VELTA_TAB_ROW, 100, bar->height() / 2 * 26 / bar->height()));
    const QRect first = bar->tabRect(0).translated(bar->pos());
    const int offset = first.center().y() - (first.top() - 3);
    EXPECT_TRUE(NearRow(image.pixel(first.center().x(), first.center().y()), IDB_VELTA_TAB_ACTIVE, 24,
                        offset * 26 / (first.height() + 3)));

    const QImage header = Grab(grid->horizontalHeader());
    EXPECT_TRUE(NearRow(header.pixel(header.width() / 4, 2), IDB_VELTA_HEADER, 10, 2));
}
