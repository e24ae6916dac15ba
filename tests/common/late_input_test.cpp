// Input that comes for a window that has just closed: which window takes it, the X key events
// addressed anew, and the router that hands keys and clicks on in the program.
#include "common/LateInput.h"
#include "common/widgets/InputGate.h"
#include "platform/x11/XcbKeyEvents.h"

#include <QAction>
#include <QDialog>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include <memory>

#include <xcb/xproto.h>

namespace {

// A main window with two windows over it.
struct Windows
{
    QWindow main;
    QWindow dialog;
    QWindow inner; // over the dialog
    QWindow modal;

    Windows()
    {
        main.setGeometry(100, 100, 300, 200);
        dialog.setTransientParent(&main);
        inner.setTransientParent(&dialog);
        modal.setTransientParent(&main);
        modal.setModality(Qt::ApplicationModal);
    }
};

TEST(LateInputTarget, KeysGoToTheShownModalWindowElseTheWindowTheClosedOneStoodOver)
{
    struct Case
    {
        const char* what;
        bool mainShown, dialogShown, modalShown;
        QWindow Windows::*want; // null: none
    };
    const Case cases[] = {
        {"the window below shows", true, true, false, &Windows::dialog},
        {"the window below is gone too: the one under it", true, false, false, &Windows::main},
        {"a modal window shows", true, true, true, &Windows::modal},
        {"nothing shows", false, false, false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Windows w;
        w.main.setVisible(c.mainShown);
        w.dialog.setVisible(c.dialogShown);
        w.modal.setVisible(c.modalShown);
        QWindow* want = c.want ? &(w.*c.want) : nullptr;
        EXPECT_EQ(LateKeysTarget(&w.inner, &w.dialog), want);
    }
    // The closed window itself, still counted as the modal one while it hides, takes nothing.
    Windows w;
    w.main.show();
    w.modal.show();
    ASSERT_EQ(QGuiApplication::modalWindow(), &w.modal);
    EXPECT_EQ(LateKeysTarget(&w.modal, &w.main), &w.main);
}

TEST(LateInputTarget, AClickGoesToTheShownWindowUnderThePointer)
{
    Windows w;
    w.main.show();
    EXPECT_EQ(LateClickTarget(&w.dialog, QPointF(150, 150)), &w.main);
    EXPECT_EQ(LateClickTarget(&w.dialog, QPointF(20, 20)), nullptr) << "no window there";
    EXPECT_EQ(LateClickTarget(&w.main, QPointF(150, 150)), nullptr) << "the closed window itself";
}

xcb_key_press_event_t KeyEvent(uint8_t type, xcb_window_t window)
{
    xcb_key_press_event_t event{};
    event.response_type = type;
    event.event = window;
    event.child = 77;
    return event;
}

TEST(XKeyEvents, KeyPressesAndReleasesAreReadAndAddressedAnew)
{
    struct Case
    {
        const char* what;
        uint8_t type;
        QByteArray eventType;
        unsigned long want;
    };
    const Case cases[] = {
        {"a key press", XCB_KEY_PRESS, "xcb_generic_event_t", 42},
        {"a key release", XCB_KEY_RELEASE, "xcb_generic_event_t", 42},
        {"a key press another client sent", XCB_KEY_PRESS | 0x80, "xcb_generic_event_t", 42},
        {"a button press", XCB_BUTTON_PRESS, "xcb_generic_event_t", 0},
        {"no X event", XCB_KEY_PRESS, "windows_generic_MSG", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        xcb_key_press_event_t event = KeyEvent(c.type, 42);
        EXPECT_EQ(XKeyEventWindow(c.eventType, &event), c.want);
    }
    EXPECT_EQ(XKeyEventWindow("xcb_generic_event_t", nullptr), 0u);
    xcb_key_press_event_t event = KeyEvent(XCB_KEY_PRESS, 42);
    ReaddressXKeyEvent(&event, 99);
    EXPECT_EQ(event.event, 99u);
    EXPECT_EQ(event.child, xcb_window_t(XCB_NONE));
    EXPECT_EQ(event.response_type, XCB_KEY_PRESS);
}

// The program's main window with a window shortcut (Ctrl+S) and a button, and the router.
class InputGateTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        main.setGeometry(100, 100, 400, 300);
        save = new QAction(&main);
        save->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
        main.addAction(save);
        QObject::connect(save, &QAction::triggered, [this] { ++saves; });
        button = new QPushButton(QStringLiteral("Button"), &main);
        button->setGeometry(10, 10, 120, 30);
        QObject::connect(button, &QPushButton::clicked, [this] { ++clicks; });
        main.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    }

    CInputGate router;
    QWidget main;
    QAction* save = nullptr;
    QPushButton* button = nullptr;
    int saves = 0;
    int clicks = 0;
};

TEST_F(InputGateTest, KeysForAClosedModalDialogReachTheMainWindowsShortcutsOnceTheDialogHasReturned)
{
    QDialog dialog(&main);
    bool returned = false;
    int savesBeforeReturn = -1;
    QObject::connect(save, &QAction::triggered, [&] {
        if (!returned)
            savesBeforeReturn = saves;
    });
    // OK, and Ctrl+S for the dialog's window while its own loop still runs.
    QTimer::singleShot(0, &dialog, [&] {
        QWindow* window = dialog.windowHandle();
        dialog.accept();
        QTest::keyClick(window, Qt::Key_S, Qt::ControlModifier);
    });
    dialog.exec();
    returned = true;
    EXPECT_EQ(saves, 0) << "the key was handed on before the dialog had returned";
    EXPECT_TRUE(QTest::qWaitFor([&] { return saves == 1; }, 5000)) << "Ctrl+S did not reach the main window";
    EXPECT_EQ(savesBeforeReturn, -1);
    EXPECT_EQ(QApplication::activeWindow(), &main) << "the main window does not have the keys";
}

TEST_F(InputGateTest, AClickForAClosedMenuGoesToTheWindowUnderThePointer)
{
    QMenu popup(&main);
    popup.addAction(QStringLiteral("Item"));
    popup.popup(main.geometry().topLeft());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&popup));
    QWindow* window = popup.windowHandle();
    popup.hide();
    // Over the main window's button, in the closed popup's coordinates.
    const QPoint over = window->mapFromGlobal(button->mapToGlobal(button->rect().center()));
    QTest::mouseClick(window, Qt::LeftButton, {}, over);
    EXPECT_EQ(clicks, 1);
}

TEST_F(InputGateTest, AKeyForANativeWindowThatIsGoneIsAddressedToTheWindowBelow)
{
    auto dialog = std::make_unique<QDialog>(&main);
    dialog->setModal(true);
    dialog->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
    const unsigned long gone = dialog->windowHandle()->winId();
    dialog.reset();
    xcb_key_press_event_t event = KeyEvent(XCB_KEY_PRESS, xcb_window_t(gone));
    QAbstractNativeEventFilter& filter = router;
    EXPECT_FALSE(filter.nativeEventFilter("xcb_generic_event_t", &event, nullptr)) << "the platform handles the key";
    EXPECT_EQ(event.event, xcb_window_t(main.windowHandle()->winId()));
    // A key for a window that shows, or for a window that was no dialog or menu, is left as it is.
    const unsigned long left[] = {static_cast<unsigned long>(main.windowHandle()->winId()), 123456ul};
    for (const unsigned long id : left) {
        xcb_key_press_event_t key = KeyEvent(XCB_KEY_PRESS, xcb_window_t(id));
        filter.nativeEventFilter("xcb_generic_event_t", &key, nullptr);
        EXPECT_EQ(key.event, xcb_window_t(id));
        EXPECT_EQ(key.child, 77u);
    }
}


TEST_F(InputGateTest, AKeyForAWindowAModalDialogStandsOverWaitsForTheDialog)
{
    // The platform would hand it to the blocked window, which drops it; it waits as the X server
    // gave it, to be sent again once the dialog has the keyboard.
    QDialog dialog(&main);
    dialog.setModal(true);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    QAbstractNativeEventFilter& filter = router;
    xcb_key_press_event_t forMain = KeyEvent(XCB_KEY_PRESS, xcb_window_t(main.windowHandle()->winId()));
    EXPECT_TRUE(filter.nativeEventFilter("xcb_generic_event_t", &forMain, nullptr)) << "the key for the blocked window went on";
    dialog.hide();
}

TEST_F(InputGateTest, InputAfterTheClickThatEndsADialogGoesOnInOrderOnceTheDialogHasReturned)
{
    // Clicks and a key for the main window while the ended dialog's loop still runs: none
    // reaches it before the code after the dialog has run, then all do, in the order given.
    std::vector<QString> seen;
    QObject::connect(button, &QPushButton::clicked, [&] { seen.push_back(QStringLiteral("click")); });
    QObject::connect(save, &QAction::triggered, [&] { seen.push_back(QStringLiteral("save")); });
    QWindow* window = main.windowHandle();
    const QPoint over = button->geometry().center();
    QDialog dialog(&main);
    QTimer::singleShot(0, &dialog, [&] {
        dialog.accept();
        QTest::mouseClick(window, Qt::LeftButton, {}, over);
        QTest::keyClick(window, Qt::Key_S, Qt::ControlModifier);
        QTest::mouseClick(window, Qt::LeftButton, {}, over);
    });
    dialog.exec();
    EXPECT_TRUE(seen.empty()) << "input reached the window before the dialog had returned";
    seen.push_back(QStringLiteral("returned"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return seen.size() == 4; }, 5000)) << seen.size() - 1 << " of 3 arrived";
    EXPECT_EQ(seen, (std::vector<QString>{QStringLiteral("returned"), QStringLiteral("click"), QStringLiteral("save"),
                                          QStringLiteral("click")}));
}

TEST_F(InputGateTest, KeysForAClosedModelessDialogReachTheMainWindow)
{
    QDialog dialog(&main); // shown without a loop of its own
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    QWindow* window = dialog.windowHandle();
    dialog.hide();
    QTest::keyClick(window, Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return saves == 1; }, 5000)) << "Ctrl+S for the closed dialog did not reach the main window";
}

} // namespace
