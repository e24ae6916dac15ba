// The toolbar customisation on a window: toolbars follow the layout, the designer's toolbars come
// and go, drops of commands and of moved buttons land where they are dropped, Alt takes a button
// for moving instead of running it, every change is saved, and a saved layout that cannot be used
// leaves the shipped buttons.
#include "common/widgets/ToolbarCustomizer.h"

#include "platform/MessageBox.h"

#include <QAction>
#include <QApplication>
#include <QDataStream>
#include <QLabel>
#include <QLayout>
#include <QMainWindow>
#include <QMenu>
#include <QMimeData>
#include <QTabWidget>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QWidgetAction>
#include <QWindow>
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

namespace {

constexpr UINT kBar = 128;
constexpr UINT kBox = 900; // a command shown by a widget of its own

class ToolbarCustomizerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        window = std::make_unique<QMainWindow>();
        for (UINT id : {1u, 2u, 3u, 4u}) {
            auto* action = new QAction(QStringLiteral("Command %1").arg(id), window.get());
            action->setData(id);
            QObject::connect(action, &QAction::triggered, [this, id] { triggered.push_back(id); });
            actions[id] = action;
        }
        box = new QWidgetAction(window.get());
        box->setData(kBox);
        box->setDefaultWidget(new QLabel(QStringLiteral("box")));
        bar = new QToolBar(QStringLiteral("Standard"), window.get());
        window->addToolBar(bar);
        CToolbarLayout layout({{kBar, {}, {1, 2, 0, kBox}}}, [](UINT id) { return (id >= 1 && id <= 4) || id == kBox; }, {kBox});
        customizer = new CToolbarCustomizer(
            window.get(), std::move(layout),
            [this](QToolBar* target, UINT, const std::vector<UINT>& buttons) {
                for (UINT id : buttons) {
                    if (id == 0)
                        target->addSeparator();
                    else if (id == kBox)
                        target->addAction(box);
                    else
                        target->addAction(actions.at(id));
                }
            },
            [this](const QByteArray& data) { saved = data; });
        customizer->AddShippedToolbar(kBar, bar, [] { return QStringLiteral("Standard"); });
        customizer->SetCatalogue({{QStringLiteral("File"), {1, 2, 3, 4}}}, [this](UINT id) {
            const auto it = actions.find(id);
            return it == actions.end() ? nullptr : it->second;
        });
        window->resize(800, 300);
    }

    void Show()
    {
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }

    static std::vector<UINT> Ids(const QToolBar* target)
    {
        std::vector<UINT> ids;
        for (QAction* action : target->actions())
            ids.push_back(action->isSeparator() ? 0 : action->data().toUInt());
        return ids;
    }

    // A drop of data at pos of the toolbar, as the window system delivers it.
    void Drop(QToolBar* target, QMimeData* data, QPoint pos)
    {
        QDragEnterEvent enter(pos, Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        EXPECT_TRUE(enter.isAccepted());
        QDropEvent drop(QPointF(pos), Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &drop);
        // The change runs after the drop; then the toolbar lays its new buttons out.
        QApplication::processEvents();
        QApplication::sendPostedEvents();
        target->layout()->activate();
        delete data;
    }

    static QMimeData* CommandData(UINT id)
    {
        auto* data = new QMimeData;
        data->setData(QString::fromLatin1(kCommandMimeType), QByteArray::number(id));
        return data;
    }

    static QMimeData* ButtonData(UINT barId, int index)
    {
        QByteArray bytes;
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out << quint32(barId) << qint32(index);
        auto* data = new QMimeData;
        data->setData(QString::fromLatin1(kToolbarButtonMimeType), bytes);
        return data;
    }

    // The left edge of a toolbar button.
    QPoint Before(QToolBar* target, UINT id)
    {
        for (QAction* action : target->actions())
            if (!action->isSeparator() && action->data().toUInt() == id)
                return target->actionGeometry(action).center() - QPoint(target->actionGeometry(action).width() / 2 - 1, 0);
        ADD_FAILURE() << "no button " << id;
        return {};
    }

    std::unique_ptr<QMainWindow> window;
    std::map<UINT, QAction*> actions;
    QWidgetAction* box = nullptr;
    QToolBar* bar = nullptr;
    CToolbarCustomizer* customizer = nullptr;
    QByteArray saved;
    std::vector<UINT> triggered;
    CScriptedMessageBoxes boxes;
    CMessageBoxServiceScope boxScope{&boxes};
};

TEST_F(ToolbarCustomizerTest, ToolbarsFollowTheLayoutAndABrokenSavedOneLeavesTheShippedButtons)
{
    EXPECT_EQ(customizer->Load(R"({"version":1,"toolbars":[{"id":128,"buttons":[3,4,900]},{"id":59432,"name":"Mine","buttons":[1]}]})"),
              CToolbarLayout::LoadResult::Loaded);
    EXPECT_EQ(Ids(bar), (std::vector<UINT>{3, 4, kBox}));
    QToolBar* mine = customizer->Toolbar(59432);
    ASSERT_NE(mine, nullptr);
    EXPECT_EQ(mine->windowTitle(), QStringLiteral("Mine"));
    EXPECT_EQ(window->toolBarArea(mine), Qt::TopToolBarArea);
    EXPECT_EQ(Ids(mine), (std::vector<UINT>{1}));

    // A stale layout: command 77 is not known any more.
    EXPECT_EQ(customizer->Load(R"({"version":1,"toolbars":[{"id":128,"buttons":[3,77]}]})"), CToolbarLayout::LoadResult::Refused);
    EXPECT_EQ(Ids(bar), (std::vector<UINT>{1, 2, 0, kBox}));
    QApplication::processEvents();
    EXPECT_EQ(customizer->Toolbar(59432), nullptr);
    EXPECT_TRUE(saved.isEmpty()) << "the shipped layout replaces the refused one in the settings";
}

TEST_F(ToolbarCustomizerTest, ToolbarsOfTheDesignersOwnAreMadeRenamedAndDeletedAndKeepTheWidgetsTheyHeld)
{
    customizer->Load({});
    const std::optional<UINT> id = customizer->CreateToolbar(QStringLiteral("Mine"));
    ASSERT_EQ(id, std::optional<UINT>(kFirstUserToolbarId));
    QToolBar* mine = customizer->Toolbar(*id);
    ASSERT_NE(mine, nullptr);
    EXPECT_FALSE(saved.isEmpty());
    ASSERT_TRUE(customizer->MoveButton(kBar, 3, *id, 0));
    EXPECT_EQ(Ids(mine), (std::vector<UINT>{kBox}));
    EXPECT_TRUE(customizer->RenameToolbar(*id, QStringLiteral("Other")));
    EXPECT_EQ(mine->windowTitle(), QStringLiteral("Other"));

    QMenu menu;
    customizer->FillToolbarList(&menu);
    EXPECT_EQ(menu.actions(), (QList<QAction*>{bar->toggleViewAction(), mine->toggleViewAction()}));

    const QPointer<QWidget> widget = box->defaultWidget();
    EXPECT_TRUE(customizer->DeleteToolbar(*id));
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(customizer->Toolbar(*id), nullptr);
    EXPECT_TRUE(widget) << "the box outlives the toolbar that showed it";
    EXPECT_TRUE(customizer->ResetToolbar(kBar));
    EXPECT_EQ(Ids(bar), (std::vector<UINT>{1, 2, 0, kBox}));
    EXPECT_TRUE(saved.isEmpty());
}

TEST_F(ToolbarCustomizerTest, ACommandDroppedOnAToolbarLandsBeforeTheButtonItIsDroppedOn)
{
    customizer->Load({});
    Show();
    Drop(bar, CommandData(3), Before(bar, 2));
    EXPECT_EQ(Ids(bar), (std::vector<UINT>{1, 3, 2, 0, kBox}));
    // Past the last button: at the end.
    Drop(bar, CommandData(4), QPoint(bar->width() - 2, bar->height() / 2));
    EXPECT_EQ(Ids(bar), (std::vector<UINT>{1, 3, 2, 0, kBox, 4}));
    // A moved button: from the front to before the separator.
    Drop(bar, ButtonData(kBar, 0), bar->actionGeometry(actions[2]).center() + QPoint(2, 0));
    EXPECT_EQ(Ids(bar), (std::vector<UINT>{3, 2, 1, 0, kBox, 4}));
    CToolbarLayout again({{kBar, {}, {1, 2, 0, kBox}}}, [](UINT i) { return (i >= 1 && i <= 4) || i == kBox; }, {kBox});
    EXPECT_EQ(again.Load(saved), CToolbarLayout::LoadResult::Loaded);
    EXPECT_EQ(again.Find(kBar)->buttons, (std::vector<UINT>{3, 2, 1, 0, kBox, 4}));

    // The box stands in one place only: a second one is refused.
    QMimeData* data = CommandData(kBox);
    QDragEnterEvent enter(Before(bar, 1), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(bar, &enter);
    EXPECT_FALSE(enter.isAccepted());
    delete data;
}

TEST_F(ToolbarCustomizerTest, AltTakesAButtonForMovingAndAPlainClickRunsIt)
{
    customizer->Load({});
    Show();
    QWidget* button = bar->widgetForAction(actions[1]);
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton, Qt::AltModifier);
    EXPECT_TRUE(triggered.empty()) << "with Alt the press takes the button, it does not run it";
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(triggered, (std::vector<UINT>{1}));

    // While the dialog is open every press on a button takes it.
    CToolbarCustomizeDlg* dlg = customizer->ShowDialog();
    ASSERT_NE(dlg, nullptr);
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(triggered.size(), 1u);
    dlg->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(customizer->IsCustomizing());
    QTest::mouseClick(bar->widgetForAction(actions[1]), Qt::LeftButton);
    EXPECT_EQ(triggered.size(), 2u);
}

// Input as the platform hands over what it queued while the program was busy: each piece goes
// through the window at once, and nothing is read in between. The moves between the press and the
// release may be gone; the one the platform makes up at the release comes with the button still
// held. An Alt press ends where its release comes, as the drag would have; an Escape before the
// release cancels it; a drag starts only while the button is held, so the next click is a click.
TEST_F(ToolbarCustomizerTest, AnAltPressEndsWhereItsReleaseComesAndAnEscapeBeforeItCancelsIt)
{
    enum Where
    {
        Pressed,      // where the button was pressed
        BehindSecond, // on the toolbar, behind the second button
        Below,        // below the toolbar
    };
    struct Case
    {
        const char* name;
        bool moveFirst;  // a move far enough for a drag comes first
        bool heldAWhile; // the program reads its input before the rest comes
        bool escape;     // pressed before the release
        Where releaseAt;
        std::vector<UINT> want;
    };
    const std::vector<UINT> shipped{1, 2, 0, kBox};
    const std::vector<Case> cases = {
        {"released where pressed: a click", false, false, false, Pressed, shipped},
        {"released behind the next button: moved there", false, false, false, BehindSecond, {2, 1, 0, kBox}},
        {"released below the toolbar: taken off", false, false, false, Below, {2, 0, kBox}},
        {"moved, released below the toolbar: taken off", true, false, false, Below, {2, 0, kBox}},
        {"Escape, then released below the toolbar", false, false, true, Below, shipped},
        {"moved, Escape, then released below the toolbar", true, false, true, Below, shipped},
        {"Escape, then released behind the next button", false, false, true, BehindSecond, shipped},
        // The drag runs (here it ends at once, the button still held: as if cancelled); the
        // release that follows is not a second drop.
        {"moved and held while the program reads it", true, true, false, Below, shipped},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        customizer->Load({});
        Show();
        bar->layout()->activate();
        QWindow* handle = window->windowHandle();
        ASSERT_NE(handle, nullptr);
        const auto mouse = [&](QEvent::Type type, QPoint pos, Qt::MouseButtons held, Qt::MouseButton button, Qt::KeyboardModifiers keys) {
            QTest::lastMouseTimestamp += QTest::mouseDoubleClickInterval;
            qt_handleMouseEvent(handle, pos, handle->mapToGlobal(pos), held, button, type, keys, QTest::lastMouseTimestamp);
        };
        const QByteArray before = saved;
        triggered.clear();
        const auto centre = [&](UINT id) { return bar->mapTo(window.get(), bar->actionGeometry(actions[id]).center()); };
        const QPoint pressed = centre(1);
        const QPoint behindSecond = bar->mapTo(window.get(), bar->actionGeometry(actions[2]).topRight() + QPoint(-2, 4));
        const QPoint released = c.releaseAt == Pressed ? pressed : c.releaseAt == BehindSecond ? behindSecond : pressed + QPoint(0, 160);
        mouse(QEvent::MouseButtonPress, pressed, Qt::LeftButton, Qt::LeftButton, Qt::AltModifier);
        if (c.moveFirst)
            mouse(QEvent::MouseMove, pressed + QPoint(0, 40), Qt::LeftButton, Qt::NoButton, Qt::AltModifier);
        if (c.heldAWhile)
            QApplication::processEvents();
        if (c.escape) {
            qt_handleKeyEvent(handle, QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            qt_handleKeyEvent(handle, QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier);
        }
        mouse(QEvent::MouseButtonRelease, released, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::processEvents();
        QApplication::sendPostedEvents();
        EXPECT_EQ(Ids(bar), c.want);
        EXPECT_TRUE(triggered.empty()) << "the button taken with Alt ran its command";
        if (c.want == shipped) {
            EXPECT_EQ(saved, before) << "the layout was saved again";
        }
        // The next click runs the button it is made on.
        bar->layout()->activate();
        QTest::mouseClick(handle, Qt::LeftButton, Qt::NoModifier, centre(2));
        QApplication::processEvents();
        EXPECT_EQ(triggered, (std::vector<UINT>{2}));
        EXPECT_EQ(Ids(bar), c.want) << "the click was taken as a drop";
    }
}

TEST_F(ToolbarCustomizerTest, TheDialogListsTheCommandsByMenuAndManagesTheToolbars)
{
    customizer->Load({});
    CToolbarCustomizeDlg* dlg = customizer->ShowDialog();
    ASSERT_NE(dlg, nullptr);
    EXPECT_EQ(customizer->ShowDialog(), dlg) << "one dialog at a time";
    ASSERT_EQ(dlg->Categories()->count(), 1);
    // The commands of the menu, then the separator.
    ASSERT_EQ(dlg->Commands()->count(), 5);
    EXPECT_EQ(dlg->Commands()->item(0)->text(), QStringLiteral("Command 1"));
    EXPECT_EQ(dlg->Commands()->item(4)->data(Qt::UserRole).toUInt(), 0u);
    const std::unique_ptr<QMimeData> data(dlg->Commands()->model()->mimeData({dlg->Commands()->model()->index(2, 0)}));
    ASSERT_TRUE(data);
    EXPECT_EQ(data->data(QString::fromLatin1(kCommandMimeType)), QByteArray("3"));

    ASSERT_EQ(dlg->Toolbars()->count(), 1);
    ASSERT_TRUE(customizer->CreateToolbar(QStringLiteral("Mine")));
    EXPECT_EQ(dlg->Toolbars()->count(), 2);
    // Delete asks first; Cancel keeps the toolbar, OK deletes it.
    dlg->Toolbars()->setCurrentRow(1);
    boxes.answers = {IDCANCEL};
    dlg->OnDelete();
    EXPECT_NE(customizer->Toolbar(kFirstUserToolbarId), nullptr);
    dlg->Toolbars()->setCurrentRow(1);
    boxes.answers = {IDOK};
    dlg->OnDelete();
    EXPECT_EQ(customizer->Toolbar(kFirstUserToolbarId), nullptr);
    EXPECT_EQ(dlg->Toolbars()->count(), 1);

    // Unticking a toolbar hides it.
    dlg->Toolbars()->item(0)->setCheckState(Qt::Unchecked);
    EXPECT_TRUE(bar->isHidden());
    dlg->close();
}

// The dialog shows what the window shows now: a toolbar made while the window is up is ticked,
// and the menus' names are taken when the list is filled (after a language switch, the new ones).
TEST_F(ToolbarCustomizerTest, TheDialogShowsANewToolbarTickedAndTheMenusByTheirPresentNames)
{
    QString language = QStringLiteral("File");
    customizer->SetCatalogue({{QStringLiteral("File"), {1, 2}, [&language] { return language; }}}, [this](UINT id) {
        const auto it = actions.find(id);
        return it == actions.end() ? nullptr : it->second;
    });
    customizer->Load({});
    Show();
    language = QStringLiteral("文件");
    CToolbarCustomizeDlg* dlg = customizer->ShowDialog();
    ASSERT_NE(dlg, nullptr);
    ASSERT_EQ(dlg->Categories()->count(), 1);
    EXPECT_EQ(dlg->Categories()->item(0)->text(), QStringLiteral("文件"));

    const std::optional<UINT> id = customizer->CreateToolbar(QStringLiteral("Mine"));
    ASSERT_TRUE(id);
    ASSERT_EQ(dlg->Toolbars()->count(), 2);
    EXPECT_FALSE(customizer->Toolbar(*id)->isHidden());
    EXPECT_EQ(dlg->Toolbars()->item(1)->checkState(), Qt::Checked);
    dlg->close();
}

} // namespace
