// The tool box in its docking pane, driven with the mouse: a click chooses a tool, the labels
// follow the language, and each of the 23 buttons has its own pictures.
#include "shell/ToolBoxContent.h"
#include "shell/widgets/ToolBox.h"
#include "tests/shell/ShellTestSupport.h"

#include <QDockWidget>
#include <QEnterEvent>
#include <QMainWindow>
#include <QSignalSpy>
#include <QTest>

namespace {

using shelltest::BuiltTablePath;
using shelltest::StateScope;

// Decodes the literal's bytes as UTF-8, so that the Chinese texts expected below compare correctly
// with the QString labels and titles.
QString Chs(const char* utf8) { return QString::fromUtf8(utf8); }

class ToolBox : public ::testing::Test
{
protected:
    // Builds the box inside a dock of the frame and waits until the window is exposed. The dock
    // title is read from the string table here, once, so a test that needs a given language calls
    // Load first. A failed ASSERT leaves only this helper; the test body runs on.
    void Show()
    {
        box = new CToolBoxBarEx;
        dock = new QDockWidget(ToolBoxCaption(), &frame);
        dock->setWidget(box);
        frame.addDockWidget(Qt::LeftDockWidgetArea, dock);
        frame.resize(600, 500);
        frame.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    }
    // Changes the shared current string table, not the widgets already built: after a second Load
    // a test has to renew their texts itself.
    void Load(const char* abbrev) { ASSERT_TRUE(CurrentStringTable().LoadFile(BuiltTablePath(QLatin1String(abbrev)))); }
    CBCGPToolBoxButtonEx* Button(int i) const { return box->GetPage(0)->GetButton(i); }

    // Declared before frame and therefore destroyed after it, when the widgets are already gone.
    StateScope state;
    QMainWindow frame;
    // Both are null until Show; from then on they belong to frame through Qt's parent chain and
    // are deleted with it, so no test deletes them.
    QDockWidget* dock = nullptr;
    CToolBoxBarEx* box = nullptr;
};

TEST_F(ToolBox, AClickReportsTheToolIdAndMarksOnlyThatButton)
{
    Load("CHS");
    Show();
    EXPECT_EQ(box->GetSelected(), 0) << "button 0 is selected at first";
    EXPECT_EQ(box->GetLastClickedButton(), -1);
    QSignalSpy clicked(box, &CToolBoxBarEx::ToolClicked);
    // Tool 7 comes twice with others between, so returning to an earlier tool is covered as well
    // as the last button, 22.
    for (int id : {7, 1, 22, 7}) {
        QTest::mouseClick(Button(id), Qt::LeftButton);
        ASSERT_FALSE(clicked.isEmpty());
        // takeLast removes one record for each click. A tool reported twice would leave a record
        // behind and fail the isEmpty check after the right click.
        EXPECT_EQ(clicked.takeLast().at(0).toInt(), id);
        EXPECT_EQ(box->GetSelected(), id);
        EXPECT_EQ(box->GetLastClickedPage(), 0);
        EXPECT_EQ(box->GetLastClickedButton(), id);
        for (int i = 0; i < kToolBoxButtonCount; ++i)
            EXPECT_EQ(Button(i)->isChecked(), i == id) << i;
    }
    QTest::mouseClick(Button(3), Qt::RightButton);
    EXPECT_TRUE(clicked.isEmpty()) << "the right button chooses nothing";

    // Selecting a tool from elsewhere marks its button without reporting a click.
    EXPECT_TRUE(box->SetSelected(12));
    EXPECT_EQ(box->GetSelected(), 12);
    // Valid indexes run from 0 to 22. The values just outside are refused and leave 12 selected.
    EXPECT_FALSE(box->SetSelected(23));
    EXPECT_FALSE(box->SetSelected(-1));
    EXPECT_EQ(box->GetSelected(), 12);
    EXPECT_TRUE(clicked.isEmpty());

    // Every button lies inside the pane, none over another.
    const QRect page = box->GetPage(0)->rect();
    for (int i = 0; i < kToolBoxButtonCount; ++i) {
        EXPECT_TRUE(page.contains(Button(i)->geometry())) << i;
        // Starting at i + 1 compares each pair once and never a button with itself.
        for (int j = i + 1; j < kToolBoxButtonCount; ++j)
            EXPECT_FALSE(Button(i)->geometry().intersects(Button(j)->geometry())) << i << "," << j;
    }
}

TEST_F(ToolBox, LabelsFollowTheLanguageAndExtraButtonsKeepTheirs)
{
    Load("CHS");
    Show();
    EXPECT_EQ(Button(1)->toolTip(), Chs("矩形选择"));
    EXPECT_EQ(Button(22)->toolTip(), Chs("魔术棒"));
    EXPECT_EQ(box->GetPage(0)->windowTitle(), Chs("绘图工具"));
    EXPECT_EQ(dock->windowTitle(), Chs("工具箱"));

    Load("ENU");
    box->UpdateTexts();
    // UpdateTexts reaches the box and its page; the caption sits on the dock, so it is set
    // separately.
    dock->setWindowTitle(ToolBoxCaption());
    EXPECT_EQ(Button(1)->toolTip(), QStringLiteral("Rectangle Select"));
    EXPECT_EQ(Button(19)->GetLabel(), QStringLiteral("Move"));
    EXPECT_EQ(box->GetPage(0)->windowTitle(), QStringLiteral("Drawing Tools"));
    EXPECT_EQ(dock->windowTitle(), QStringLiteral("Tools"));

    // Twenty lines and a trailing line feed: buttons 20..22 keep their labels.
    QStringList twenty;
    for (int i = 0; i < 20; ++i)
        twenty << QStringLiteral("L%1").arg(i);
    // The text ends in "L19" and a line feed. If that feed opened another, empty line, button 20
    // would lose "Border".
    box->SetToolBoxPageLabels(QStringLiteral("T"), twenty.join(QLatin1Char('\n')) + QLatin1Char('\n'));
    EXPECT_EQ(Button(19)->GetLabel(), QStringLiteral("L19"));
    EXPECT_EQ(Button(20)->GetLabel(), QStringLiteral("Border"));
    EXPECT_EQ(Button(22)->toolTip(), QStringLiteral("Magic Wand"));
    box->SetToolBoxPageLabels(QStringLiteral("T2"), QString());
    EXPECT_EQ(Button(0)->GetLabel(), QStringLiteral("L0")) << "no labels: nothing changes";
    EXPECT_EQ(box->GetPage(0)->windowTitle(), QStringLiteral("T2"));

    // Without a table the English names stand.
    CurrentStringTable().Clear();
    // This also replaces the labels set by hand above: button 5 goes from "L5" back to "Pen".
    box->UpdateTexts();
    EXPECT_EQ(Button(5)->GetLabel(), QStringLiteral("Pen"));
    EXPECT_EQ(ToolBoxCaption(), QStringLiteral("Tools"));

    // One line feed at the end closes the last line, and empty lines before it count: "a\n\n"
    // gives "a" and an empty label, while "a\n" gives just "a".
    const struct { const char* text; QStringList lines; } splits[] = {
        {"", {}}, {"a", {"a"}}, {"a\n", {"a"}}, {"a\n\nb", {"a", "", "b"}}, {"a\n\n", {"a", ""}}};
    for (const auto& s : splits)
        EXPECT_EQ(SplitToolBoxLabels(QLatin1String(s.text)), s.lines) << s.text;
}

TEST_F(ToolBox, ButtonsShowTheirPicturesOnlyInEachState)
{
    // 23 pictures in three states, each one its own.
    for (ToolBoxImage state : {ToolBoxImage::Normal, ToolBoxImage::Selected, ToolBoxImage::Highlighted}) {
        // Begun anew for each state, so pictures are compared here only with others of the same
        // state; the next loop compares across states.
        std::vector<QImage> pictures;
        for (int id = 0; id < kToolBoxButtonCount; ++id) {
            const QImage picture = ToolBoxPicture(id, state);
            ASSERT_EQ(picture.size(), QSize(30, 30)) << id;
            const QImage plate = ToolBoxPicture(-1, state);
            EXPECT_TRUE(plate.isNull());
            for (const QImage& other : pictures)
                EXPECT_NE(picture, other) << id;
            pictures.push_back(picture);
        }
    }
    for (int id = 0; id < kToolBoxButtonCount; ++id) {
        const QImage normal = ToolBoxPicture(id, ToolBoxImage::Normal);
        EXPECT_NE(normal, QImage(30, 30, normal.format())) << id;
        EXPECT_NE(normal, ToolBoxPicture(id, ToolBoxImage::Selected)) << id;
        EXPECT_NE(ToolBoxPicture(id, ToolBoxImage::Selected), ToolBoxPicture(id, ToolBoxImage::Highlighted)) << id;
        // Transparent around the pictogram in the normal state.
        EXPECT_EQ(qAlpha(normal.pixel(0, 0)), 0) << id;
    }
    EXPECT_TRUE(ToolBoxPicture(kToolBoxButtonCount, ToolBoxImage::Normal).isNull());

    Show();
    // Button 4, because button 0 is selected at first and would not show its normal picture.
    CBCGPToolBoxButtonEx* button = Button(4);
    EXPECT_EQ(button->CurrentImage(), ToolBoxImage::Normal);
    // The events are sent directly, so the test does not depend on where the real pointer is;
    // sendEvent takes no ownership, so one event serves several buttons.
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QCoreApplication::sendEvent(button, &enter);
    EXPECT_EQ(button->CurrentImage(), ToolBoxImage::Highlighted);
    QEvent leave(QEvent::Leave);
    // The highlight ends before the click, so the picture checked next comes from the selection.
    QCoreApplication::sendEvent(button, &leave);
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(button->CurrentImage(), ToolBoxImage::Selected);

    // A leave that never came does not keep a button lit once the pointer is over another.
    QCoreApplication::sendEvent(Button(6), &enter);
    QCoreApplication::sendEvent(Button(7), &enter);
    EXPECT_EQ(Button(6)->CurrentImage(), ToolBoxImage::Normal);
    EXPECT_EQ(Button(7)->CurrentImage(), ToolBoxImage::Highlighted);
    // Entering the selected button 4 takes the highlight from button 7. Once left, button 4
    // returns to its selected picture, not the normal one.
    QCoreApplication::sendEvent(button, &enter);
    EXPECT_EQ(Button(7)->CurrentImage(), ToolBoxImage::Normal);
    QCoreApplication::sendEvent(button, &leave);
    EXPECT_EQ(button->CurrentImage(), ToolBoxImage::Selected);

    // The label is not drawn: a long one leaves the button's picture as it was.
    const QImage before = button->grab().toImage();
    button->SetLabel(QStringLiteral("A label far longer than the button"));
    EXPECT_EQ(button->grab().toImage(), before);
    EXPECT_EQ(button->size(), QSize(36, 36));
}

} // namespace
